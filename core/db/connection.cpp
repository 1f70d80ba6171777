#include "connection.h"

#include "appstate.h"
#include "databasefile.h"
#include "datasource.h"
#include "dbfailure.h"
#include "regularfile.h"
#include "restoreleftovers.h"
#include "schema.h"

#include "core/values/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace {
DataSourceResolver &resolver()
{
    static DataSourceResolver r;
    return r;
}

QString native(const QString &file)
{
    return QDir::toNativeSeparators(file);
}

// What the start does with a missing database that has a stopped restore's
// files beside it: one of them put in its place, a new database to be made
// (the files kept), or nothing more (said, or a restore offered).
enum class Leftovers { None, PutInPlace, CreateNew, Stop };

Leftovers offerLeftovers(const QString &database, const QString &state, const RestoreOffer &restore)
{
    using RestoreLeftovers::Kind;
    const QString shown = native(database);
    const QList<RestoreLeftovers::Leftover> found = RestoreLeftovers::beside(database);
    if (found.isEmpty())
        return Leftovers::None;
    // Named with them: what SQLite left beside a database put in place here before.
    const QStringList setAside = RestoreLeftovers::setAsideBeside(database);
    for (const RestoreLeftovers::Leftover &l : found) {
        if (!l.notWhole.isEmpty())
            continue;
        // SQLite would take a journal or log of the missing database as the
        // new file's own.
        const QStringList orphans = DatabaseFile::companions(database);
        const QString asideFirst =
            orphans.isEmpty() ? QString()
                              : QStringLiteral("What SQLite left beside the missing database is moved aside first, "
                                               "under a name ending in \".set-aside\":\n%1\n\n")
                                    .arg(native(orphans.join(u'\n')));
        if (!Messages::confirm(QStringLiteral("The database file\n%1\n%2, but a restore that did not finish "
                                              "left %3:\n%4\n\n%5Put it in place as the database?")
                                   .arg(shown, state,
                                        l.kind == Kind::Previous ? QStringLiteral("the database as it was before it")
                                                                 : QStringLiteral("the copy of a backup it was putting "
                                                                                  "in its place"),
                                        native(l.file), asideFirst)))
            continue;
        DatabaseFile::Moves moved;
        DatabaseFile::Unmoved unmoved;
        const bool placed =
            DatabaseFile::setAside(database, &moved, &unmoved) && DatabaseFile::rename(l.file, database, &unmoved);
        if (!placed) {
            // What stays aside belonged to a missing database: it harms nothing there.
            const DatabaseFile::Moves stayed = DatabaseFile::moveBack(moved);
            Messages::critical(DbFailure::told(
                QStringLiteral("The file\n%1\ncannot be put in place of the database").arg(native(l.file)),
                DbFailure::ofRename(unmoved.error, unmoved.file,
                                    unmoved.file == l.file ? QStringLiteral("the file") : QStringLiteral("the journal")),
                DbFailure::Place::Start,
                stayed.isEmpty() ? QString()
                                 : QStringLiteral("Still moved aside:\n%1").arg(DatabaseFile::movesNamed(stayed))));
            return Leftovers::Stop;
        }
        return Leftovers::PutInPlace;
    }
    // None taken: the ways on there are, the files kept as they are.
    constexpr QLatin1String kept(" The files named are kept as they are.");
    QString text = QStringLiteral("The database file\n%1\n%2. A restore that was stopped left beside it:\n%3")
                       .arg(shown, state, RestoreLeftovers::named(found));
    if (!setAside.isEmpty())
        text += QStringLiteral("\n\nBeside it also lie journals or logs that SQLite had left beside a database file "
                               "that was then replaced, moved aside and never read again by Orvalen:\n%1")
                    .arg(native(setAside.join(u'\n')));
    if (restore) {
        if (!restore.backups().isEmpty()) {
            // The restore makes its own copy under the name of an earlier one.
            const auto copy = std::find_if(found.cbegin(), found.cend(),
                                           [](const RestoreLeftovers::Leftover &l) { return l.kind == Kind::Incoming; });
            const QString keptByRestore =
                copy == found.cend()
                    ? QString(kept)
                    : QStringLiteral(" The files named are kept as they are, but for\n%1\nwhich the restore asks "
                                     "about before it makes its own copy under that name.")
                          .arg(native(copy->file));
            if (Messages::confirm(text + QStringLiteral("\n\nRestore a backup in its place, as File, Data Restore does?")
                                  + keptByRestore)) {
                restore.restore(database);
                return Leftovers::Stop;
            }
            text = QStringLiteral("The database file\n%1\n%2.").arg(shown, state);
        } else {
            text += QStringLiteral("\n\nThere is no backup to restore in its place in\n%1").arg(native(restore.folder()));
        }
    }
    if (!Messages::confirmDiscard(text + QStringLiteral("\n\nCreate a new, empty database there?") + kept))
        return Leftovers::Stop;
    return Leftovers::CreateNew;
}

// "The database file <file> cannot be opened: <the cause>.", then SQLite's
// code, then the way on, as the failure table words them for the start;
// where the database names no cause of the table's, detail says why. Asked
// once the connection is closed: its own locks are gone.
QString cannotBe(const QString &file, const QString &what, const QSqlError &error, const QString &detail)
{
    const QString lead = QStringLiteral("The database file\n%1\n%2").arg(native(file), what);
    const DbFailure::Failure failure = DbFailure::classify(error, file);
    if (failure.kind == DbFailure::Kind::Other)
        return lead + QStringLiteral(".\n\n") + detail;
    return DbFailure::text(DbFailure::words(failure, DbFailure::Place::Start), lead);
}

// Where SQLite finds the file damaged and a restore is offered, text is
// said with that offer, or where there is no backup, with what to do: true.
// Otherwise nothing is said.
bool offerRestore(const QString &file, const QString &text, const QSqlError &error, const RestoreOffer &restore)
{
    if (!restore || !DatabaseFile::isDamage(error.nativeErrorCode().toInt()))
        return false;
    if (restore.backups().isEmpty()) {
        Messages::critical(text + QStringLiteral("\n\nThere is no backup to restore in its place: the folder\n%1\nholds "
                                                 "none. Copy a backup of this database (a file ZPT_<date>.db) into that "
                                                 "folder and press Ok again to restore it; or move the damaged file "
                                                 "away and press Ok again to create a new, empty database.")
                               .arg(native(restore.folder())));
        return true;
    }
    if (Messages::confirm(text + QStringLiteral("\n\nRestore a backup in its place, as File, Data Restore does?"),
                          QString(), Messages::Icon::Critical))
        restore.restore(file);
    return true;
}

bool cannotOpen(const QString &file, const QString &what, const QSqlError &error, const QString &detail,
                const RestoreOffer &restore)
{
    const QString text = cannotBe(file, what, error, detail);
    if (!offerRestore(file, text, error, restore))
        Messages::critical(text);
    return false;
}

bool openConnection(const QString &databaseFile, const QString &namedBy, const RestoreOffer &restore,
                    bool *leftoversNamed)
{
    DbConnection &db = appState().db;
    db.close();
    const QString shown = native(databaseFile);
    const QFileInfo info(databaseFile);
    const QString real = DatabaseFile::resolved(databaseFile);
    // SQLite would wait for good on a pipe in its place or beside it, and
    // no lock is made beside a device.
    const QString kind = RegularFile::otherKind(databaseFile);
    if (const QString strange = kind.isEmpty() ? DatabaseFile::notAFile(real) : shown + QStringLiteral(" is ") + kind;
        !strange.isEmpty()) {
        Messages::critical(QStringLiteral("The database file\n%1\ncannot be opened: %2, not a file, and SQLite would "
                                          "wait on it for good.\n\nMove it away, and try again.")
                               .arg(shown, strange));
        return false;
    }
    // One copy of the program per database, for the whole run: taken before
    // anything is asked or opened.
    QString whyNot;
    if (QFileInfo(real).dir().exists() && !DatabaseFile::lock(databaseFile, &whyNot, namedBy)) {
        Messages::critical(whyNot);
        return false;
    }
    // Nothing is written into an empty file before the user agrees.
    const bool missing = DatabaseFile::isMissing(databaseFile);
    const QString state = info.isFile() ? QStringLiteral("is empty (0 bytes)") : QStringLiteral("does not exist");
    Leftovers leftovers = missing ? offerLeftovers(real, state, restore) : Leftovers::None;
    if (leftoversNamed)
        *leftoversNamed = leftovers != Leftovers::None;
    if (leftovers == Leftovers::Stop)
        return false;
    // A moved folder or a missing share must never turn silently into an
    // empty database.
    if (missing && leftovers == Leftovers::None) {
        if (!Messages::confirmDiscard(QStringLiteral("The database file\n%1\n%2.\n\n"
                                                     "Create a new, empty database there?").arg(shown, state)))
            return false;
        leftovers = Leftovers::CreateNew;
    }
    if (leftovers == Leftovers::CreateNew) {
        QString failed;
        if (const int error = RegularFile::makeFolder(info.absolutePath(), &failed)) {
            Messages::critical(DbFailure::told(QStringLiteral("The folder %1 cannot be created").arg(native(info.absolutePath())),
                                               DbFailure::ofFile(error, failed, QStringLiteral("the folder")),
                                               DbFailure::Place::Start));
            return false;
        }
        if (!DatabaseFile::lock(databaseFile, &whyNot, namedBy)) {
            Messages::critical(whyNot);
            return false;
        }
    } else if (const QFileInfo now(databaseFile); !now.isFile() || !now.isReadable()) {
        const DbFailure::Failure failure = DbFailure::ofFile(EACCES, real);
        Messages::critical(failure.kind == DbFailure::Kind::FileUnreadable
                               ? DbFailure::text(DbFailure::words(failure, DbFailure::Place::Start),
                                                 QStringLiteral("The database file\n%1\ncannot be opened").arg(shown))
                               : QStringLiteral("The database file\n%1\ncannot be read.").arg(shown));
        return false;
    }
    if (!db.open(databaseFile))
        return cannotOpen(databaseFile, QStringLiteral("cannot be opened"), db.lastError(),
                          dbFailureText(db.lastError()), restore);
    QString error;
    if (!Schema::migrate(db, &error)) {
        const QSqlError cause = db.lastError();
        db.close();
        return cannotOpen(databaseFile, QStringLiteral("cannot be used"), cause, error, restore);
    }
    return true;
}

} // namespace

void setDataSourceResolver(DataSourceResolver r)
{
    resolver() = std::move(r);
}

bool OpenConnection(const RestoreOffer &restore, bool *leftoversNamed)
{
    QString whyNot;
    const QString file = resolver() ? resolver()(&whyNot) : DataSource::databaseFile(&whyNot);
    if (file.isEmpty()) {
        appState().db.close();
        Messages::critical(whyNot.isEmpty() ? QStringLiteral("The database cannot be found.") : whyNot);
        return false;
    }
    return openConnection(file, DataSource::name(), restore, leftoversNamed);
}

bool OpenConnectionTo(const QString &databaseFile, const RestoreOffer &restore)
{
    return openConnection(databaseFile, QString(), restore, nullptr);
}

void ReportReadFailure(const QSqlError &error, const RestoreOffer &restore)
{
    DbConnection &db = appState().db;
    const QString file = db.fileName();
    db.close();
    const QString text = cannotBe(file, QStringLiteral("cannot be read"), error, dbFailureText(error));
    if (!offerRestore(file, text, error, restore))
        Messages::critical(text);
}

void TidyRestoreLeftovers(const RestoreOffer &restore)
{
    using namespace RestoreLeftovers;
    const QString database = DatabaseFile::resolved(appState().db.fileName());
    const Decision found = decide(database, Meeting::Start);
    const Removal unasked = remove(found.redundant);
    QStringList said{goneNote(database, unasked.gone, Meeting::Start), stayedNote(database, unasked, Meeting::Start)};
    said.removeAll(QString());
    if (!said.isEmpty())
        Messages::inform(said.join(QStringLiteral("\n\n")),
                         unasked.stayed.isEmpty() ? Messages::Icon::Information : Messages::Icon::Warning);
    if (found.asked.isEmpty())
        return;
    // Nothing tells the database restored over these from a new one made
    // beside them: they are never called unneeded, and go only when asked.
    const QString backups = restore ? restore.folder() : QString();
    if (!Messages::confirmDiscard(question(database, found.asked, Meeting::Start, backups)))
        return;
    if (const QString stayed = stayedNote(database, remove(found.asked), Meeting::Start); !stayed.isEmpty())
        Messages::warning(stayed);
}
