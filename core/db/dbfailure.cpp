/*
 * Turns a failed database or file operation into words for the user. classify, lockOn, ofFile and
 * ofRename each build a Failure from a Kind worked out from SQLite's result code, an errno or a
 * lock holder. words then gives that Kind a cause and a way on, ending with the retry phrase of
 * the Place, and text, told and after join the parts into paragraphs. Step objects form a stack
 * shared by the whole process through one static pointer: report words each failure for the
 * innermost Step, or keeps its first error when that Step holds failures.
 */
#include "dbfailure.h"

#include "databasefile.h"
#include "dbconnection.h"
#include "diskspace.h"

#include "core/values/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace DbFailure {

namespace {

// Asks the system whether this user may write the path now; false for a path that does not exist.
bool writable(const QString &path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

QString folderOf(const QString &file)
{
    return QFileInfo(file).absolutePath();
}

// The retry phrase that ends each way on, so the advice names what the user did. The return after
// the switch covers a value outside the listed places.
QString again(Place place)
{
    switch (place) {
    case Place::Read: return QStringLiteral("try again");
    case Place::Save: return QStringLiteral("save again");
    case Place::Append: return QStringLiteral("append again");
    case Place::Create: return QStringLiteral("create the data files again");
    case Place::Backup: return QStringLiteral("back up again");
    case Place::Restore: return QStringLiteral("restore again");
    case Place::DeleteDate: return QStringLiteral("delete again");
    case Place::Start: return QStringLiteral("try again");
    case Place::Delete: return QStringLiteral("delete again");
    case Place::Import: return QStringLiteral("import again");
    case Place::CarryForward: return QStringLiteral("press Append again");
    case Place::Pick: return QStringLiteral("pick the branch again");
    case Place::Open: return QStringLiteral("open the window again");
    }
    return QStringLiteral("try again");
}

// "number, four blanks, words", as SQLite's codes are shown.
QString systemCode(int number, const QString &words)
{
    return QStringLiteral("%1    %2").arg(number).arg(words);
}

// Capitalises only the first letter, so a cause can open the text when no lead comes before it: "a
// disk it writes to is full" becomes "A disk it writes to is full".
QString sentence(QString clause)
{
    if (!clause.isEmpty())
        clause[0] = clause[0].toUpper();
    return clause;
}

// Asks who holds the file's lock at the time of the failure, which may be later than the failure
// itself.
Kind lockKind(const QString &file)
{
    switch (DatabaseFile::lockHolder(file)) {
    case DatabaseFile::Holder::Exclusive: return Kind::Exclusive;
    case DatabaseFile::Holder::Reader: return Kind::Reader;
    // A lock let go since is told as the writer's it most often is.
    case DatabaseFile::Holder::Writer:
    case DatabaseFile::Holder::None: break;
    }
    return Kind::Writer;
}

} // namespace

// f.code is filled before the number is checked, so an error without a numeric native code still
// shows its text, and its kind stays as Failure starts it.
Failure classify(const QSqlError &error, const QString &databaseFile, qint64 needed, const QStringList &written)
{
    Failure f;
    f.code = dbFailureText(error);
    f.file = databaseFile.isEmpty() ? QString() : DatabaseFile::resolved(databaseFile);
    bool numbered = false;
    const int code = error.nativeErrorCode().toInt(&numbered);
    if (!numbered)
        return f;
    // SQLite's extended codes keep the primary code in the low byte, so SQLITE_READONLY_DIRECTORY,
    // for one, takes the SQLITE_READONLY case.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: f.kind = lockKind(f.file); break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        // The folder is tested first because SQLite writes its journal beside the database. A
        // CANTOPEN on an existing file this user can write keeps its starting kind, since no
        // permission explains it.
        if (code == SQLITE_READONLY_DIRECTORY || (!f.file.isEmpty() && !writable(folderOf(f.file))))
            f.kind = Kind::FolderReadOnly;
        else if ((code & 0xff) != SQLITE_CANTOPEN || (QFileInfo::exists(f.file) && !writable(f.file)))
            f.kind = Kind::FileReadOnly;
        break;
    case SQLITE_FULL: {
        f.kind = Kind::DiskFull;
        // The folders the caller wrote to, or else the database's own folder. SQLite's temporary
        // folder is added in either case, since it can fill up as well.
        QStringList folders = written;
        if (folders.isEmpty() && !f.file.isEmpty())
            folders << folderOf(f.file);
        folders << DiskSpace::sqliteTemporaryFolder();
        f.disk = DiskSpace::fullDisk(folders, needed);
        break;
    }
    case SQLITE_IOERR: f.kind = Kind::InputOutput; break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: f.kind = Kind::Damaged; break;
    default: break;
    }
    return f;
}

// Used when the program finds the lock taken before SQLite reports anything, so the code is made
// to read the way SQLite would word a busy file.
Failure lockOn(const QString &file, const QString &held)
{
    Failure f;
    f.file = DatabaseFile::resolved(file);
    f.kind = lockKind(f.file);
    f.held = held;
    // What SQLite itself says of a file another connection holds.
    f.code = systemCode(SQLITE_BUSY, QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY)));
    return f;
}

// Works the same as classify, but for an errno from the program's own file calls; needed goes to
// the disk search only when the disk is full.
Failure ofFile(int error, const QString &file, const QString &what, qint64 needed)
{
    Failure f;
    f.file = file;
    f.what = what;
    f.code = systemCode(error, QString::fromLocal8Bit(std::strerror(error)));
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        // A missing file that cannot be made points to its folder. Otherwise, whether the file can
        // be read decides between unreadable and read-only.
        if (!QFileInfo::exists(file))
            f.kind = Kind::FolderReadOnly;
        else if (::access(QFile::encodeName(file).constData(), R_OK) != 0)
            f.kind = Kind::FileUnreadable;
        else
            f.kind = Kind::FileReadOnly;
        break;
    case ENOSPC:
    case EDQUOT:
        f.kind = Kind::DiskFull;
        f.disk = DiskSpace::fullDisk({folderOf(file)}, needed);
        break;
    case EIO: f.kind = Kind::InputOutput; break;
    case ENOLCK: f.kind = Kind::NotLocked; break;
    default: break;
    }
    return f;
}

// Renaming changes the folder, not the file, so any file permission kind becomes FolderReadOnly.
// renamed switches the wording from "made" to "renamed".
Failure ofRename(int error, const QString &file, const QString &what)
{
    Failure f = ofFile(error, file, what);
    f.renamed = true;
    if (f.kind == Kind::FileReadOnly || f.kind == Kind::FileUnreadable)
        f.kind = Kind::FolderReadOnly;
    return f;
}

Words words(const Failure &failure, Place place)
{
    const QString file = QDir::toNativeSeparators(failure.file);
    const QString folder = QDir::toNativeSeparators(folderOf(failure.file));
    const QString then = again(place);
    // held and named fall back to the database's own wording when the caller gave no name for the
    // object.
    const QString held = failure.held.isEmpty() ? QStringLiteral("the database") : failure.held;
    // A file beside the database (its lock, a restore's copy) is named for what it is.
    const QString named = (failure.what.isEmpty() ? QStringLiteral("the database file") : failure.what) + u' ' + file;
    Words w;
    w.code = failure.code;
    switch (failure.kind) {
    case Kind::Writer:
        w.cause = QStringLiteral("another program has %1 open and is changing it").arg(held);
        w.wayOn = QStringLiteral("Close that program, or let it finish, and %1.").arg(then);
        break;
    case Kind::Reader:
        w.cause = QStringLiteral("another program is reading %1, and a change can be written only once it has "
                                 "finished")
                      .arg(held);
        w.wayOn = QStringLiteral("Close that program, or let it finish reading, and %1.").arg(then);
        break;
    case Kind::Exclusive:
        w.cause = QStringLiteral("another program keeps %1 locked for itself, so that no other program may read "
                                 "or change it")
                      .arg(held);
        w.wayOn = QStringLiteral("Close that program, and %1.").arg(then);
        break;
    case Kind::FileReadOnly:
        w.cause = QStringLiteral("%1 cannot be written by this user").arg(named);
        w.wayOn = QStringLiteral("Let this user write that file (its owner or an administrator can), and %1.").arg(then);
        break;
    case Kind::FileUnreadable:
        w.cause = QStringLiteral("%1 cannot be read by this user").arg(named);
        w.wayOn = QStringLiteral("Let this user read that file (its owner or an administrator can), and %1.").arg(then);
        break;
    case Kind::NotLocked:
        w.cause = QStringLiteral("the system did not lock %1").arg(named);
        w.wayOn = QStringLiteral("Keep the database and its backups on a disk that locks files (a disk of this "
                                 "computer does), and %1.")
                      .arg(then);
        break;
    case Kind::FolderReadOnly:
        // Without a what, the failing file is the database, and the sentence says why its folder
        // must be writable. With one, it names that file and whether it was being made or renamed
        // there.
        w.cause = failure.what.isEmpty()
            ? QStringLiteral("the folder %1 of the database cannot be written by this user, and SQLite keeps "
                             "its journal there while it changes the database")
                  .arg(folder)
            : QStringLiteral("the folder %1 cannot be written by this user, and %2 %3 is %4 there")
                  .arg(folder, failure.what, QFileInfo(failure.file).fileName(),
                       failure.renamed ? QStringLiteral("renamed") : QStringLiteral("made"));
        w.wayOn = QStringLiteral("Let this user write that folder (its owner or an administrator can), and %1.")
                      .arg(then);
        break;
    case Kind::DiskFull:
        w.cause = QStringLiteral("a disk it writes to is full");
        w.detail = failure.disk;
        w.wayOn = QStringLiteral("Make room on that disk (move older backups to another disk, for instance), and %1.")
                      .arg(then);
        break;
    case Kind::InputOutput:
        w.cause = failure.what.isEmpty()
            ? QStringLiteral("the disk that holds the folder %1 of the database failed to read or write it").arg(folder)
            : QStringLiteral("the disk that holds the folder %1 failed to read or write %2").arg(folder, named);
        w.wayOn = QStringLiteral("See that this disk (or the network share) is there and sound, and %1.").arg(then);
        break;
    case Kind::Damaged:
        w.cause = QStringLiteral("the database file %1 is damaged, or is not a database").arg(file);
        // Before a login File, Data Restore cannot be reached: the start offers the restore itself.
        w.wayOn = place == Place::Start
            ? QStringLiteral("Restore a backup made before the damage in its place.")
            : QStringLiteral("File, Data Restore replaces it with a backup made before the damage.");
        break;
    // Kind::Other leaves wayOn empty, so text adds no advice.
    case Kind::Other:
        w.cause = QStringLiteral("the database reported a failure");
        break;
    }
    return w;
}

// The cause ends in a full stop and becomes the first paragraph, joined to the lead by a colon
// when there is one. Detail, code, way on and tail follow, each as its own paragraph when it is
// not empty.
QString text(const Words &words, const QString &lead, const QString &tail)
{
    QStringList parts;
    parts << (lead.isEmpty() ? sentence(words.cause) : lead + QStringLiteral(": ") + words.cause) + u'.';
    for (const QString &p : {words.detail, words.code, words.wayOn, tail})
        if (!p.isEmpty())
            parts << p;
    return parts.join(QStringLiteral("\n\n"));
}

// An Other failure has no cause to give, so the lead stands alone as a sentence with SQLite's code
// under it.
QString told(const QString &lead, const Failure &failure, Place place, const QString &tail)
{
    if (failure.kind != Kind::Other)
        return text(words(failure, place), lead, tail);
    QStringList parts{lead + u'.', failure.code};
    if (!tail.isEmpty())
        parts << tail;
    return parts.join(QStringLiteral("\n\n"));
}

// Unlike told, the lead stays a paragraph of its own, and the worded failure follows it without a
// lead.
QString after(const QString &lead, const Failure &failure, Place place, const QString &tail)
{
    QStringList parts;
    if (!lead.isEmpty())
        parts << lead;
    parts << (failure.kind == Kind::Other ? failure.code : text(words(failure, place)));
    if (!tail.isEmpty())
        parts << tail;
    return parts.join(QStringLiteral("\n\n"));
}

QString after(const QString &lead, const DbConnection &db, const QSqlError &error, Place place, const QString &tail)
{
    return after(lead, classify(error, db.fileName()), place, tail);
}

namespace {
// The top of the Step stack. Each Step keeps the one before it in m_outer, so Steps must end in
// the reverse of the order they began.
Step *&innermost()
{
    static Step *step = nullptr;
    return step;
}
} // namespace

Step::Step(Place place, QString lead, Failures failures)
    : m_place(place), m_lead(std::move(lead)), m_failures(failures), m_outer(innermost())
{
    innermost() = this;
}

Step::~Step()
{
    innermost() = m_outer;
}

// A step that holds failures keeps only the first error and shows nothing. With no step active,
// the failure is a notice; inside a step it is a critical message with that step's lead and place.
void Step::report(const DbConnection &db, const QSqlError &error)
{
    Step *step = innermost();
    if (step && step->m_failures == Failures::Held) {
        if (!step->m_held.isValid())
            step->m_held = error;
        return;
    }
    const QString said = after(step ? step->m_lead : QString(), db, error, step ? step->m_place : Place::Read);
    if (step)
        Messages::critical(said);
    else
        Messages::inform(said);
}

} // namespace DbFailure
