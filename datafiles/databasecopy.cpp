#include "databasecopy.h"

#include "core/db/appstate.h"
#include "core/db/connection.h"
#include "core/db/databasefile.h"
#include "core/db/dbconnection.h"
#include "core/db/dbfailure.h"
#include "core/db/diskspace.h"
#include "core/db/programfolder.h"
#include "core/db/regularfile.h"
#include "core/db/restoreleftovers.h"
#include "core/db/schema.h"
#include "core/values/messages.h"
#include "filewrite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace DatabaseCopy {

namespace {

std::function<void(const char *)> &stepHook()
{
    static std::function<void(const char *)> hook;
    return hook;
}

void step(const char *name)
{
    if (stepHook())
        stepHook()(name);
}

bool syncFile(const QString &file, QString *why)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *why = QStringLiteral("%1 cannot be read back.").arg(QDir::toNativeSeparators(file));
        return false;
    }
    const bool ok = FileWrite::sync(fd, why);
    ::close(fd);
    return ok;
}

// The schema version in a database file's header (user_version, bytes 60-63).
int copyVersion(const QString &file)
{
    QFile f(file);
    const QByteArray head = f.open(QIODevice::ReadOnly) ? f.read(64) : QByteArray();
    return head.size() == 64 ? qFromBigEndian<qint32>(head.constData() + 60) : -1;
}

// SQLite's locks on a database file, taken without SQLite: a lock of the
// open file description on the bytes SQLite locks (a write lock on them is
// a writer's exclusive lock, a read lock keeps writers out). It needs no
// readable database, so a damaged file can be locked too; and unlike a
// process's own locks it is not let go when the process closes another
// descriptor of the file (a copy of it, its own SQLite connection).
class FileLock
{
public:
    enum Kind { Shared, Exclusive };

    FileLock() = default;
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    ~FileLock() { release(); }

    // False with the reason, and the system's number for it (0: none);
    // *busy when another program holds the file.
    bool take(const QString &file, Kind kind, QString *why, bool *busy, int *error = nullptr)
    {
        release();
        *busy = false;
        int none = 0;
        int &failed = error ? *error : none;
        failed = 0;
        // Never a pipe or a device: opening one could wait for good.
        m_fd = RegularFile::open(file, kind == Exclusive ? O_RDWR : O_RDONLY, why);
        if (m_fd < 0) {
            failed = errno;
            return false;
        }
        // SQLite's pending byte, reserved byte and 510 shared bytes.
        struct flock range = {};
        range.l_type = kind == Exclusive ? F_WRLCK : F_RDLCK;
        range.l_whence = SEEK_SET;
        range.l_start = 0x40000000;
        range.l_len = 512;
        // A writer's commit is waited for a moment, as by the backup.
        QElapsedTimer waited;
        waited.start();
        while (::fcntl(m_fd, F_OFD_SETLK, &range) != 0) {
            const int error = errno;
            if (error != EAGAIN && error != EACCES && error != EINTR) {
                *why = QString::fromLocal8Bit(std::strerror(error));
                failed = error;
                release();
                return false;
            }
            if (waited.elapsed() >= DatabaseFile::busyWait()) {
                *busy = true;
                release();
                return false;
            }
            QThread::msleep(20);
        }
        return true;
    }

    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

// A journal that still holds a change to roll back (its header begins with
// SQLite's magic), or a log with changes in it (more than its header).
bool holdsChanges(const QString &companion)
{
    qint64 size = 0;
    const int fd = RegularFile::open(companion, O_RDONLY, nullptr, &size);
    if (fd < 0)
        return false;
    bool changes = false;
    if (companion.endsWith(QLatin1String("-journal"))) {
        QByteArray head(8, '\0');
        changes = ::read(fd, head.data(), 8) == 8 && head == QByteArray::fromHex("d9d505f920a163d7");
    } else if (companion.endsWith(QLatin1String("-wal"))) {
        changes = size > 32;
    }
    ::close(fd);
    return changes;
}

// Makes file and removes it again: 0 when that can be done, else the
// system's number for why not. A folder that cannot be written is so named
// before SQLite or a copy could only name a file in it.
int cannotMake(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    ::close(fd);
    QFile::remove(file);
    return 0;
}

// What a message adds when a journal or log moved away could not be put back
// beside its file: SQLite would read that file without it.
QString notMovedBack(const DatabaseFile::Moves &stayed)
{
    return stayed.isEmpty() ? QString()
                            : QStringLiteral("\n\nWhat SQLite keeps beside it could not be moved back, and must be "
                                             "before the file is opened again:\n%1")
                                  .arg(DatabaseFile::movesNamed(stayed));
}

// A failure of a file in the table's words, which name the file; where the
// table names no cause, lead says what failed, before the system's code.
QString worded(const DbFailure::Failure &failure, DbFailure::Place place, const QString &lead,
               const QString &tail = QString())
{
    return failure.kind == DbFailure::Kind::Other ? DbFailure::told(lead, failure, place, tail)
                                                  : DbFailure::text(DbFailure::words(failure, place), QString(), tail);
}

// What a refusal of a restore says, unless it says otherwise.
constexpr QLatin1String Unchanged("The database has not been changed.");

std::function<int(const char *, const char *)> &linkFunction()
{
    static std::function<int(const char *, const char *)> f;
    return f;
}

int hardLink(const QString &from, const QString &to)
{
    const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
    return linkFunction() ? linkFunction()(a.constData(), b.constData()) : ::link(a.constData(), b.constData());
}

} // namespace

void setStepHookForTests(std::function<void(const char *step)> hook)
{
    stepHook() = std::move(hook);
}

void setLinkForTests(std::function<int(const char *from, const char *to)> link)
{
    linkFunction() = std::move(link);
}

QString backupFolder()
{
    return ProgramFolder::file(QStringLiteral("OVL_DATA_BACKUP"));
}

QString backupFileName(const QDate &day)
{
    return QStringLiteral("ZPT_") + day.toString(QStringLiteral("dd-MM-yy")) + QStringLiteral(".db");
}

QString unfinishedSuffix()
{
    return QStringLiteral(".partial");
}

QString databaseFileInUse()
{
    const DbConnection &db = appState().db;
    return db.isOpen() ? db.fileName() : ProgramFolder::databaseFile();
}

namespace {

// A backup in its steps, each of which fails with why or lets the next begin.
class Backup
{
public:
    explicit Backup(const QDate &today)
        : m_named(QDir(backupFolder()).filePath(backupFileName(today))),
          // A link under the day's name is followed, as SQLite follows it:
          // the backup replaces the file it names, beside which its journal
          // would lie, and the link stays.
          m_linked(QFileInfo(m_named).isSymLink()),
          m_target(m_linked ? DatabaseFile::resolved(m_named) : m_named),
          m_where(QFileInfo(m_target).absolutePath()),
          m_partial(m_target + unfinishedSuffix())
    {
    }

    bool run()
    {
        if (!appState().db.isOpen() && !OpenConnection())
            return false;
        using Step = std::optional<QString> (Backup::*)();
        const std::pair<Step, const char *> steps[] = {{&Backup::makeRoom, nullptr},
                                                       {&Backup::copy, "copied"},
                                                       {&Backup::check, "checked"},
                                                       {&Backup::setAsideEarlier, nullptr},
                                                       {&Backup::replace, nullptr}};
        for (const auto &[take, done] : steps) {
            if (const std::optional<QString> why = (this->*take)())
                return fail(*why);
            if (done)
                step(done);
        }
        return written();
    }

private:
    // The new backup has taken the earlier one's place: no failure from here
    // on may say that the earlier one is as it was.
    bool written()
    {
        if (QString why; !FileWrite::syncFolder(m_where, &why)) {
            Messages::critical(QStringLiteral("The backup has been written as\n%1\nbut the folder holding it could not "
                                              "be written to disk: %2\n\nIt may be lost if the computer stops now: "
                                              "back up again.")
                                   .arg(QDir::toNativeSeparators(m_target), why));
            return false;
        }
        step("replaced");
        QString done = QStringLiteral("Data Backup Completed ..........");
        if (!m_aside.isEmpty()) {
            QStringList names;
            for (const auto &m : std::as_const(m_aside))
                names << m.second;
            done += QStringLiteral("\n\nWhat SQLite had left beside the day's earlier backup has been moved aside:\n%1")
                        .arg(QDir::toNativeSeparators(names.join(u'\n')));
        }
        Messages::inform(done, Messages::Icon::Information, QStringLiteral("       "));
        return true;
    }

    // The backup folder, and a file that can be written under the day's name.
    std::optional<QString> makeRoom()
    {
        const QString folder = backupFolder();
        QString failed;
        if (const int error = RegularFile::makeFolder(folder, &failed))
            return DbFailure::told(QStringLiteral("The folder %1 cannot be created").arg(QDir::toNativeSeparators(folder)),
                                   DbFailure::ofFile(error, failed, QStringLiteral("the folder")),
                                   DbFailure::Place::Backup);
        // Only a file is replaced by the day's backup.
        QString kind = RegularFile::otherKind(m_named);
        if (kind.isEmpty() && m_linked && QFileInfo(m_target).isSymLink())
            kind = QStringLiteral("a link that leads round to itself");
        if (!kind.isEmpty())
            return QStringLiteral("In the backup folder,\n%1\nis %2, not a backup file, and the backup cannot be "
                                  "written under its name. Move it away, and back up again.")
                .arg(QDir::toNativeSeparators(m_named), kind);
        QFile::remove(m_partial);
        if (const int error = cannotMake(m_partial)) {
            const DbFailure::Failure failure = DbFailure::ofFile(error, m_partial, QStringLiteral("the new backup"));
            if (failure.kind != DbFailure::Kind::Other)
                return DbFailure::text(DbFailure::words(failure, DbFailure::Place::Backup));
            return m_linked ? DbFailure::told(QStringLiteral("The folder\n%1\nthat the day's backup name\n%2\nlinks to "
                                                             "cannot be written")
                                                  .arg(QDir::toNativeSeparators(m_where), QDir::toNativeSeparators(m_named)),
                                              failure, DbFailure::Place::Backup,
                                              QStringLiteral("Make it writable, or move the link away, and back up again."))
                            : DbFailure::told(QStringLiteral("The backup folder\n%1\ncannot be written")
                                                  .arg(QDir::toNativeSeparators(folder)),
                                              failure, DbFailure::Place::Backup,
                                              QStringLiteral("Make it writable, and back up again."));
        }
        return {};
    }

    // SQLite's own copy: a consistent state of the database, never half of
    // a change another program is making. Another program's lock is waited
    // for a moment, then the backup gives up, as the failure table words it.
    std::optional<QString> copy()
    {
        DbConnection &db = appState().db;
        if (db.execute(QStringLiteral("VACUUM INTO ?"), {m_partial}))
            return {};
        // Named before the copy's room is given back: about the database's
        // size was needed where the copy is written.
        return DbFailure::after(QString(),
                                DbFailure::classify(db.lastError(), db.fileName(), QFileInfo(db.fileName()).size(),
                                                    {m_where}),
                                DbFailure::Place::Backup);
    }

    std::optional<QString> check()
    {
        QString why;
        if (!syncFile(m_partial, &why))
            return why;
        why = DatabaseFile::whyNotADatabase(m_partial);
        if (why.isEmpty() && copyVersion(m_partial) != Schema::version(appState().db))
            why = QStringLiteral("it is not of the database's version.");
        if (!why.isEmpty())
            return QStringLiteral("The copy did not check out: %1").arg(why);
        return {};
    }

    // A journal or log beside the day's earlier backup belongs to that file,
    // and SQLite would read it with the new one: it is moved aside first,
    // unless a program still holds that backup.
    std::optional<QString> setAsideEarlier()
    {
        const QStringList beside = DatabaseFile::companions(m_target);
        if (beside.isEmpty())
            return {};
        QString why;
        bool busy = false;
        int error = 0;
        if (QFileInfo::exists(m_target) && !m_earlier.take(m_target, FileLock::Exclusive, &why, &busy, &error)) {
            const QString earlier = QStringLiteral("the day's earlier backup");
            const DbFailure::Failure failure =
                busy ? DbFailure::lockOn(m_target, earlier) : DbFailure::ofFile(error, m_target, earlier);
            return worded(failure, DbFailure::Place::Backup,
                          QStringLiteral("The day's earlier backup\n%1\ncannot be locked").arg(QDir::toNativeSeparators(m_target)),
                                   QStringLiteral("Beside that backup lies %1, which the new one would be read with.")
                                       .arg(QDir::toNativeSeparators(beside.join(QStringLiteral(", ")))));
        }
        if (DatabaseFile::Unmoved unmoved; !DatabaseFile::setAside(m_target, &m_aside, &unmoved))
            return worded(DbFailure::ofRename(unmoved.error, unmoved.file, QStringLiteral("the earlier backup's journal")),
                          DbFailure::Place::Backup,
                          QStringLiteral("%1 cannot be moved aside").arg(QDir::toNativeSeparators(unmoved.file)));
        return {};
    }

    std::optional<QString> replace()
    {
        if (QString why; !FileWrite::replace(m_partial, m_target, &why))
            return why;
        return {};
    }

    bool fail(const QString &why)
    {
        QFile::remove(m_partial);
        Messages::critical(QStringLiteral("The backup could not be made.\n\n%1\n\n"
                                          "The day's earlier backup, if there is one, is as it was.%2")
                               .arg(why, notMovedBack(DatabaseFile::moveBack(m_aside))));
        return false;
    }

    const QString m_named;     // the day's backup as named
    const bool m_linked;
    const QString m_target;    // the file itself, where the name is a link
    const QString m_where;     // its folder
    const QString m_partial;
    FileLock m_earlier;
    DatabaseFile::Moves m_aside;
};

} // namespace

bool backup(const QDate &today)
{
    return Backup(today).run();
}

namespace {

// A refusal of a restore: why, and the state the database is left in.
struct Refusal
{
    QString why;
    QString state = Unchanged;
    // Said already (the user answered No to a question that said what No does).
    bool said = false;
};
using Outcome = std::optional<Refusal>;

// A restore in its stages, each of which refuses or lets the next begin.
class Restore
{
public:
    Restore(const QString &backupFile, const QString &unusableDatabase)
        : m_shown(QFileInfo(backupFile).fileName()),
          m_named(backupFile),
          m_backup(DatabaseFile::resolved(backupFile)),
          m_unusable(unusableDatabase),
          m_target(DatabaseFile::resolved(unusableDatabase.isEmpty() ? databaseFileInUse() : unusableDatabase)),
          m_folder(QFileInfo(m_target).absolutePath()),
          m_incoming(DatabaseFile::incomingFile(m_target)),
          m_previous(DatabaseFile::previousFile(m_target))
    {
    }

    bool run()
    {
        using Stage = Outcome (Restore::*)();
        const std::pair<const char *, Stage> stages[] = {{"read", &Restore::readBackup},
                                                         {"check", &Restore::check},
                                                         {"set aside", &Restore::setAside},
                                                         {"put in place", &Restore::putInPlace},
                                                         {"bring up to date", &Restore::bringUpToDate}};
        for (const auto &[name, stage] : stages) {
            step(name);
            if (const Outcome refused = (this->*stage)())
                return refuse(*refused);
        }
        Messages::inform(QStringLiteral("Data restore successfull. ") + readNote() + asideNote() + m_leftoverNote,
                         Messages::Icon::Information, QStringLiteral(""));
        return true;
    }

private:
    // The backup is copied beside the database with the journal or log
    // another program left beside it (beside the file a link names, where
    // SQLite looks for them), and read there as SQLite reads it. No program
    // writes the backup meanwhile.
    Outcome readBackup()
    {
        // Refused unread: a pipe would block the copy for good, a device
        // such as /dev/zero never end it.
        if (const QString kind = RegularFile::otherKind(m_named); !kind.isEmpty())
            return Refusal{QStringLiteral("It is %1, not a backup file: pick a backup file.").arg(kind)};
        if (const QString strange = DatabaseFile::notAFile(m_backup); !strange.isEmpty())
            return Refusal{QStringLiteral("Beside it, %1, not a file: SQLite would read it as part of the backup and "
                                          "wait on it for good. Restore another backup, or move that away and restore "
                                          "again.")
                               .arg(strange)};
        // Refused before anything is asked or removed.
        QString why;
        const int readable = RegularFile::open(m_backup, O_RDONLY, &why);
        if (readable < 0)
            return Refusal{unreadable(errno)};
        ::close(readable);
        if (const Outcome refused = notReplaceableBeforeLogin())
            return refused;
        if (const Outcome refused = clearEarlierLeftovers())
            return refused;
        // What a kill left beside the name (a journal whose file is gone)
        // goes before a file is made there: SQLite would roll it into the copy.
        if (const QString stayed = DatabaseFile::removeWithCompanions(m_incoming); !stayed.isEmpty())
            return cannotRemove(stayed);
        m_madeCopy = true;
        if (const int error = cannotMake(m_incoming)) {
            const DbFailure::Failure failure =
                DbFailure::ofFile(error, m_incoming, QStringLiteral("the restore's copy of the backup"));
            return Refusal{worded(failure, DbFailure::Place::Restore,
                                  QStringLiteral("Its copy cannot be made in the folder of the database\n%1")
                                      .arg(QDir::toNativeSeparators(m_folder)))};
        }
        bool busy = false;
        int error = 0;
        if (!m_lock.take(m_backup, FileLock::Shared, &why, &busy, &error))
            return Refusal{busy ? heldBy(m_backup, QStringLiteral("the backup")) : unreadable(error)};
        for (const QString &c : DatabaseFile::companions(m_backup))
            if (!c.endsWith(QLatin1String("-shm")))
                m_readWith << c;
        std::copy_if(m_readWith.cbegin(), m_readWith.cend(), std::back_inserter(m_changesIn), holdsChanges);
        qint64 needed = QFileInfo(m_backup).size();
        for (const QString &c : std::as_const(m_readWith))
            needed += QFileInfo(c).size();
        const QString copying = QStringLiteral("The backup cannot be copied beside the database");
        if (!FileWrite::copy(m_backup, m_incoming, &why))
            return Refusal{copyFailed(copying, why, m_incoming, needed)};
        for (const QString &c : std::as_const(m_readWith))
            if (!FileWrite::copy(c, m_incoming + c.mid(m_backup.size()), &why))
                return Refusal{copyFailed(copying, why, m_incoming, needed)};
        m_lock.release();
        if (!m_readWith.isEmpty()) {
            if (!DatabaseFile::settle(m_incoming, &why, &busy))
                return Refusal{QStringLiteral("It cannot be read: %1").arg(why) + readWithNote()};
            // What SQLite did not take as part of the copy is not.
            for (const QString &c : DatabaseFile::companions(m_incoming))
                QFile::remove(c);
        }
        return {};
    }

    // What an earlier restore that was stopped left under the names this one
    // works with, decided and worded as the start does.
    Outcome clearEarlierLeftovers()
    {
        using namespace RestoreLeftovers;
        const Decision found = decide(m_target, Meeting::Restore);
        for (const Leftover &l : found.kept)
            m_leftoverNote += QStringLiteral("\n\n%1, the database as it was before a restore, which an earlier "
                                             "restore that was stopped left, is kept as it was: it may hold figures "
                                             "that the backup lacks.")
                                  .arg(QDir::toNativeSeparators(l.file));
        if (!found.asked.isEmpty()
            && !Messages::confirmDiscard(question(m_target, found.asked, Meeting::Restore, QString(), m_shown)))
            return Refusal{{}, {}, true};
        const Removal removal = remove(found.redundant + found.asked);
        if (!removal.gone.isEmpty())
            m_leftoverNote += QStringLiteral("\n\n") + goneNote(m_target, removal.gone, Meeting::Restore);
        // Refused for its own cause: the restore could not go on under their names.
        if (!removal.stayed.isEmpty())
            return Refusal{stayedNote(m_target, removal, Meeting::Restore)};
        return {};
    }

    // A short or failed copy, or any file that is not a whole Orvalen
    // database, never takes the database's place.
    Outcome check()
    {
        if (const QString why = DatabaseFile::whyNotADatabase(m_incoming); !why.isEmpty())
            return Refusal{why + readWithNote()};
        return {};
    }

    // No other program uses the database from here until the copy is in its
    // place. A writer that stopped has its journal rolled back first, so
    // that the database kept aside is whole and no journal of it is left to
    // be applied to the copy. A database SQLite cannot read is replaced all
    // the same. It stays under a second name until the copy has replaced it
    // in one step: there is always a whole database file.
    Outcome setAside()
    {
        const bool present = QFileInfo::exists(m_target);
        m_hadDatabase = !DatabaseFile::isMissing(m_target);
        bool readable = true;
        QString why;
        bool busy = false;
        const auto inUse = [this] {
            return heldBy(m_target, QStringLiteral("the database %1").arg(QDir::toNativeSeparators(m_target)));
        };
        // SQLite would wait for good on a pipe in its place or beside it.
        if (const QString strange = DatabaseFile::notAFile(m_target); present && !strange.isEmpty())
            return Refusal{QStringLiteral("%1, not a file: SQLite would wait on it for good. Move it away, and restore "
                                          "again.")
                               .arg(strange)};
        if (present) {
            if (!DatabaseFile::companions(m_target).isEmpty() && !DatabaseFile::settle(m_target, &why, &busy)) {
                if (busy)
                    return Refusal{inUse()};
                readable = false;
            }
            step("lock");
            int error = 0;
            if (!m_lock.take(m_target, FileLock::Exclusive, &why, &busy, &error)) {
                if (busy)
                    return Refusal{inUse()};
                // Its lock needs the file opened for writing.
                return Refusal{worded(DbFailure::ofFile(error, m_target), DbFailure::Place::Restore,
                                      QStringLiteral("The database file\n%1\ncannot be locked")
                                          .arg(QDir::toNativeSeparators(m_target)))};
            }
        }
        if (const Outcome refused = notReplaceableBeforeLogin())
            return refused;
        m_beside = DatabaseFile::companions(m_target);
        if (m_hadDatabase && readable && std::any_of(m_beside.cbegin(), m_beside.cend(), holdsChanges))
            return Refusal{QStringLiteral("A program that was changing the database stopped just now and left %1 beside "
                                          "it: restore again.")
                               .arg(QDir::toNativeSeparators(m_beside.join(QStringLiteral(", "))))};
        // The lock stays through a copy made where a hard link cannot be.
        appState().db.close();
        if (m_hadDatabase) {
            // Cleared as the restore began, unless the database was missing then.
            if (QFileInfo::exists(m_previous) || QFileInfo(m_previous).isSymLink())
                return Refusal{QStringLiteral("%1 lies beside the database, which was missing as the restore began: "
                                              "restore again.")
                                   .arg(QDir::toNativeSeparators(m_previous))};
            // What a kill left beside the name goes before a file is made there.
            if (const QString stayed = DatabaseFile::removeWithCompanions(m_previous); !stayed.isEmpty())
                return cannotRemove(stayed);
        }
        if (m_hadDatabase && hardLink(m_target, m_previous) != 0 && !FileWrite::copy(m_target, m_previous, &why))
            return Refusal{copyFailed(QStringLiteral("The database file cannot be kept aside"), why, m_previous,
                                      QFileInfo(m_target).size())};
        return {};
    }

    // What lies beside the database goes with it (SQLite would take it as
    // the copy's); beside a missing one it is moved aside.
    Outcome putInPlace()
    {
        DatabaseFile::Unmoved unmoved;
        bool movedAll = true;
        if (m_hadDatabase) {
            for (const QString &c : std::as_const(m_beside)) {
                const QString to = m_previous + c.mid(m_target.size());
                if (!DatabaseFile::rename(c, to, &unmoved)) {
                    movedAll = false;
                    break;
                }
                m_moved.append({c, to});
            }
        } else {
            movedAll = DatabaseFile::setAside(m_target, &m_moved, &unmoved);
        }
        if (!movedAll || !DatabaseFile::rename(m_incoming, m_target, &unmoved)) {
            const DatabaseFile::Moves stayed = DatabaseFile::moveBack(m_moved);
            m_moved.clear();
            // What could not go back stays where it is, named.
            // A second name of the database that cannot go is the next start's to remove.
            if (stayed.isEmpty() && m_hadDatabase)
                (void)DatabaseFile::removeWithCompanions(m_previous);
            else
                m_strayed = true;
            const QString what = unmoved.file == m_incoming ? QStringLiteral("the restore's copy of the backup")
                                                            : QStringLiteral("a journal of the database");
            return Refusal{DbFailure::told(QStringLiteral("The database file cannot be replaced"),
                                           DbFailure::ofRename(unmoved.error, unmoved.file, what),
                                           DbFailure::Place::Restore),
                           QString(Unchanged) + notMovedBack(stayed)};
        }
        FileWrite::syncFolder(m_folder);
        return {};
    }

    Outcome bringUpToDate()
    {
        m_lock.release();
        if (OpenConnection()) {
            // One that cannot go the next start names, and asks about.
            if (m_hadDatabase)
                (void)DatabaseFile::removeWithCompanions(m_previous);
            FileWrite::syncFolder(m_folder);
            return {};
        }
        // The database as it was comes back, or none, as before.
        appState().db.close();
        DatabaseFile::Unmoved unmoved;
        const bool putBack =
            m_hadDatabase ? DatabaseFile::rename(m_previous, m_target, &unmoved) : QFile::remove(m_target);
        // What was moved beside the database as it was stays with it while
        // that cannot take its place again.
        DatabaseFile::Moves stayed;
        if (putBack)
            stayed = DatabaseFile::moveBack(m_moved);
        m_strayed = !stayed.isEmpty();
        FileWrite::syncFolder(m_folder);
        QString state = Unchanged;
        if (m_hadDatabase)
            state = putBack ? QStringLiteral("The database as it was has been put back.")
                            : DbFailure::told(QStringLiteral("The database as it was cannot be put back"),
                                              DbFailure::ofRename(unmoved.error, unmoved.file,
                                                                  QStringLiteral("the database as it was")),
                                              DbFailure::Place::Restore,
                                     QStringLiteral("It is kept as\n%1").arg(QDir::toNativeSeparators(m_previous)));
        else if (!putBack)
            state = QStringLiteral("The restored copy cannot be removed: it stands as the database.");
        return Refusal{QStringLiteral("The restored copy cannot be opened."), state + notMovedBack(stayed)};
    }

    bool refuse(const Refusal &refusal)
    {
        m_lock.release();
        // Only this restore's own copy: one an earlier restore left stays
        // where the user kept it.
        if (m_madeCopy)
            (void)DatabaseFile::removeWithCompanions(m_incoming);
        // Opened again on the database as it is; a missing one is not
        // offered to be made anew here, and a damaged one before a login is
        // left to the login.
        if (m_unusable.isEmpty() && !m_strayed && !appState().db.isOpen() && QFileInfo::exists(m_target))
            OpenConnection();
        if (!refusal.said)
            Messages::critical(QStringLiteral("%1 could not be restored.\n%2\n\n%3%4")
                                   .arg(m_shown, refusal.why, refusal.state, m_leftoverNote));
        return false;
    }

    // Before a login nobody may replace a database that the login would
    // open: only one SQLite finds damaged, or a missing (or empty) one.
    Outcome notReplaceableBeforeLogin() const
    {
        if (m_unusable.isEmpty() || DatabaseFile::isMissing(m_target) || DatabaseFile::isDamaged(m_target))
            return {};
        return Refusal{QStringLiteral("Before a login a backup only takes the place of a damaged or missing database, "
                                      "and\n%1\nis not damaged now: log in, and restore from File, Data Restore.")
                           .arg(QDir::toNativeSeparators(m_target))};
    }

    // A copy into the database's folder that failed: where that disk has
    // less room than the copy needs, a full disk in the failure table's
    // words (a short write says no more); else the copy's own reason.
    QString copyFailed(const QString &lead, const QString &why, const QString &to, qint64 needed) const
    {
        const qint64 free = DiskSpace::freeBytes(m_folder);
        if (free < 0 || free >= needed)
            return QStringLiteral("%1: %2").arg(lead, why);
        return DbFailure::text(DbFailure::words(DbFailure::ofFile(ENOSPC, to, QString(), needed),
                                                DbFailure::Place::Restore),
                               lead);
    }

    // The backup that could not be opened or locked for reading (error: the
    // system's number), in the failure table's words.
    QString unreadable(int error) const
    {
        return worded(DbFailure::ofFile(error, m_backup, QStringLiteral("the backup")), DbFailure::Place::Restore,
                      QStringLiteral("It cannot be read"));
    }

    // Another program's lock on file (the backup, or the database), in the
    // failure table's words for the kind of lock it holds.
    static QString heldBy(const QString &file, const QString &held)
    {
        return DbFailure::text(DbFailure::words(DbFailure::lockOn(file, held), DbFailure::Place::Restore));
    }

    // What a kill left under a name the restore makes its files under, which
    // could not be removed: its cause, not the copy's that would follow.
    static Refusal cannotRemove(const QString &stayed)
    {
        return Refusal{QStringLiteral("What a restore that was stopped left beside the database could not be "
                                      "removed:\n%1\n\nHave it removed (its owner or an administrator can), and restore "
                                      "again.")
                           .arg(stayed)};
    }

    QString readWithNote() const
    {
        return m_readWith.isEmpty() ? QString()
                                    : QStringLiteral("\n(It was read together with %1, which a program that changed it "
                                                     "left beside it.)")
                                          .arg(QDir::toNativeSeparators(m_readWith.join(QStringLiteral(", "))));
    }

    // What SQLite did with what lay beside the backup, as it read it.
    QString readNote() const
    {
        QString note;
        for (const QString &c : m_changesIn)
            note += (c.endsWith(QLatin1String("-journal"))
                         ? QStringLiteral("\n\nThe backup was read as SQLite reads it: the change that a program which "
                                          "stopped left unfinished in %1 has been rolled back.")
                         : QStringLiteral("\n\nThe backup was read as SQLite reads it: the changes that a program left "
                                          "in its log %1 have been folded in."))
                        .arg(QDir::toNativeSeparators(c));
        return note;
    }

    QString asideNote() const
    {
        if (m_hadDatabase || m_moved.isEmpty())
            return QString();
        QStringList aside;
        for (const auto &m : m_moved)
            aside << m.second;
        return QStringLiteral("\n\nWhat SQLite had left beside the missing database has been moved aside:\n%1")
            .arg(QDir::toNativeSeparators(aside.join(u'\n')));
    }

    const QString m_shown;
    const QString m_named;      // the backup as named
    const QString m_backup;     // the file itself, where the name is a link
    const QString m_unusable;
    const QString m_target;
    const QString m_folder;
    const QString m_incoming;
    const QString m_previous;
    FileLock m_lock;
    QStringList m_readWith;     // beside the backup, read with it
    QStringList m_changesIn;    // of those, the ones holding changes
    QStringList m_beside;       // beside the database, once locked
    bool m_hadDatabase = false;    // a database (not an empty file) was in place as it was set aside
    DatabaseFile::Moves m_moved;
    bool m_strayed = false;     // a journal or log could not be moved back beside the database
    bool m_madeCopy = false;    // the copy under m_incoming is this restore's own
    QString m_leftoverNote;     // what an earlier restore that was stopped left, and what became of it
};

} // namespace

bool restore(const QString &backupFile, const QString &unusableDatabase)
{
    return Restore(backupFile, unusableDatabase).run();
}

} // namespace DatabaseCopy
