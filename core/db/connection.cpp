#include "connection.h"

#include "appstate.h"
#include "databasefile.h"
#include "datasource.h"
#include "schema.h"

#include "core/values/messages.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
DataSourceResolver &resolver()
{
    static DataSourceResolver r;
    return r;
}

// Files a restore that did not finish may have left beside a missing
// database are offered in its place, never an empty database.
enum class Leftovers { None, PutInPlace, Kept };

Leftovers offerLeftovers(const QString &database, const QString &state)
{
    const QString shown = QDir::toNativeSeparators(database);
    const QList<QPair<QString, QString>> candidates{
        {DatabaseFile::previousFile(database), QStringLiteral("the database as it was before a restore")},
        {DatabaseFile::incomingFile(database), QStringLiteral("the copy a restore was putting in its place")}};
    bool found = false;
    for (const auto &[file, what] : candidates) {
        if (!QFileInfo::exists(file))
            continue;
        found = true;
        // A journal or log beside it is part of it.
        QString why;
        bool busy = false;
        if (!DatabaseFile::companions(file).isEmpty() && !DatabaseFile::settle(file, &why, &busy))
            continue;
        if (!DatabaseFile::whyNotADatabase(file).isEmpty())
            continue;
        // SQLite would take a journal or log of the missing database as the
        // new file's own.
        const QStringList orphans = DatabaseFile::companions(database);
        const QString asideFirst =
            orphans.isEmpty() ? QString()
                              : QStringLiteral("What SQLite left beside the missing database is moved aside first, "
                                               "under a name ending in \".set-aside\":\n%1\n\n")
                                    .arg(QDir::toNativeSeparators(orphans.join(u'\n')));
        if (!Messages::confirm(QStringLiteral("The database file\n%1\n%2, but a restore that did not finish "
                                              "left %3:\n%4\n\n%5Put it in place as the database?")
                                   .arg(shown, state, what, QDir::toNativeSeparators(file), asideFirst)))
            continue;
        DatabaseFile::Moves moved;
        bool placed = DatabaseFile::setAside(database, &moved, &why);
        if (placed && std::rename(QFile::encodeName(file).constData(), QFile::encodeName(database).constData()) != 0) {
            why = QString::fromLocal8Bit(std::strerror(errno));
            placed = false;
        }
        if (!placed) {
            // What stays aside belonged to a missing database: it harms nothing there.
            const DatabaseFile::Moves stayed = DatabaseFile::moveBack(moved);
            Messages::critical(QStringLiteral("The file\n%1\ncannot be put in place of the database: %2%3")
                                   .arg(QDir::toNativeSeparators(file), why,
                                        stayed.isEmpty() ? QString()
                                                         : QStringLiteral("\n\nStill moved aside:\n%1")
                                                               .arg(DatabaseFile::movesNamed(stayed))));
            return Leftovers::Kept;
        }
        return Leftovers::PutInPlace;
    }
    if (!found)
        return Leftovers::None;
    Messages::critical(QStringLiteral("The database file\n%1\n%2. The files a restore left beside it are "
                                      "kept as they are, and no new database has been created.")
                           .arg(shown, state));
    return Leftovers::Kept;
}

// Where SQLite finds the file damaged and a restore is offered, text is
// said with that offer: true. Otherwise nothing is said.
bool offerRestore(const QString &file, const QString &text, const QSqlError &error, const RestoreOffer &restore)
{
    if (!restore || !DatabaseFile::isDamage(error.nativeErrorCode().toInt()))
        return false;
    if (Messages::confirm(text + QStringLiteral("\n\nThe file is damaged. Restore a backup in its place, as File, "
                                                "Data Restore does?"),
                          QString(), Messages::Icon::Critical))
        restore(file);
    return true;
}

QString cannotBe(const QString &file, const QString &what, const QString &detail)
{
    return QStringLiteral("The database file\n%1\n%2\n\n%3").arg(QDir::toNativeSeparators(file), what, detail);
}

bool cannotOpen(const QString &file, const QString &what, const QSqlError &error, const QString &detail,
                const RestoreOffer &restore)
{
    const QString text = cannotBe(file, what, detail);
    if (!offerRestore(file, text, error, restore))
        Messages::critical(text);
    return false;
}

bool openConnection(const QString &databaseFile, const QString &namedBy, const RestoreOffer &restore)
{
    DbConnection &db = appState().db;
    db.close();
    const QString shown = QDir::toNativeSeparators(databaseFile);
    const QFileInfo info(databaseFile);
    // One copy of the program per database, for the whole run: taken before
    // anything is asked or opened.
    QString whyNot;
    const QString real = DatabaseFile::resolved(databaseFile);
    if (QFileInfo(real).dir().exists() && !DatabaseFile::lock(databaseFile, &whyNot, namedBy)) {
        Messages::critical(whyNot);
        return false;
    }
    // An empty file holds no database: it is taken for a missing one, and
    // nothing is written into it before the user agrees.
    const bool empty = info.isFile() && info.size() == 0;
    const bool missing = !info.exists() || empty;
    const QString state = empty ? QStringLiteral("is empty (0 bytes)") : QStringLiteral("does not exist");
    const Leftovers leftovers = missing ? offerLeftovers(real, state) : Leftovers::None;
    if (leftovers == Leftovers::Kept)
        return false;
    if (missing && leftovers == Leftovers::None) {
        // A moved folder or a missing share must never turn silently into an
        // empty database.
        if (!Messages::confirmDiscard(QStringLiteral("The database file\n%1\n%2.\n\n"
                                                     "Create a new, empty database there?").arg(shown, state)))
            return false;
        if (!QDir().mkpath(info.absolutePath())) {
            Messages::critical(QStringLiteral("The folder %1 cannot be created.")
                                   .arg(QDir::toNativeSeparators(info.absolutePath())));
            return false;
        }
        if (!DatabaseFile::lock(databaseFile, &whyNot, namedBy)) {
            Messages::critical(whyNot);
            return false;
        }
    } else if (const QFileInfo now(databaseFile); !now.isFile() || !now.isReadable()) {
        Messages::critical(QStringLiteral("The database file\n%1\ncannot be read.").arg(shown));
        return false;
    }
    if (!db.open(databaseFile))
        return cannotOpen(databaseFile, QStringLiteral("cannot be opened."), db.lastError(),
                          dbFailureText(db.lastError()), restore);
    QString error;
    if (!Schema::migrate(db, &error)) {
        const QSqlError cause = db.lastError();
        db.close();
        return cannotOpen(databaseFile, QStringLiteral("cannot be used."), cause, error, restore);
    }
    return true;
}

} // namespace

void setDataSourceResolver(DataSourceResolver r)
{
    resolver() = std::move(r);
}

bool OpenConnection(const RestoreOffer &restore)
{
    QString whyNot;
    const QString file = resolver() ? resolver()(&whyNot) : DataSource::databaseFile(&whyNot);
    if (file.isEmpty()) {
        appState().db.close();
        Messages::critical(whyNot.isEmpty() ? QStringLiteral("The database cannot be found.") : whyNot);
        return false;
    }
    return openConnection(file, DataSource::name(), restore);
}

bool OpenConnectionTo(const QString &databaseFile, const RestoreOffer &restore)
{
    return openConnection(databaseFile, QString(), restore);
}

void ReportReadFailure(const QSqlError &error, const RestoreOffer &restore)
{
    DbConnection &db = appState().db;
    const QString file = db.fileName();
    db.close();
    if (!offerRestore(file, cannotBe(file, QStringLiteral("cannot be read."), dbFailureText(error)), error, restore))
        reportDbFailure(error);
}
