#include "databasecopy.h"

#include "core/db/appstate.h"
#include "core/db/connection.h"
#include "core/db/databasefile.h"
#include "core/db/programfolder.h"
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

    // False with the reason; *busy when another program holds the file.
    bool take(const QString &file, Kind kind, QString *why, bool *busy)
    {
        release();
        *busy = false;
        m_fd = ::open(QFile::encodeName(file).constData(), (kind == Exclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        if (m_fd < 0) {
            *why = QString::fromLocal8Bit(std::strerror(errno));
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
                release();
                return false;
            }
            if (waited.elapsed() > 2000) {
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
    QFile f(companion);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    if (companion.endsWith(QLatin1String("-journal")))
        return f.read(8) == QByteArray::fromHex("d9d505f920a163d7");
    if (companion.endsWith(QLatin1String("-wal")))
        return f.size() > 32;
    return false;
}

void removeWithCompanions(const QString &file)
{
    QFile::remove(file);
    for (const QString &c : DatabaseFile::companions(file))
        QFile::remove(c);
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

QString databaseFileInUse()
{
    const DbConnection &db = appState().db;
    return db.isOpen() ? db.fileName() : ProgramFolder::databaseFile();
}

bool backup(const QDate &today)
{
    const QString folder = backupFolder();
    const QString target = QDir(folder).filePath(backupFileName(today));
    const QString partial = target + QStringLiteral(".partial");
    DbConnection &db = appState().db;
    auto fail = [&](const QString &why) {
        QFile::remove(partial);
        Messages::critical(QStringLiteral("The backup could not be made.\n\n%1\n\n"
                                          "The day's earlier backup, if there is one, is as it was.")
                               .arg(why));
        return false;
    };
    if (!db.isOpen() && !OpenConnection())
        return false;
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(folder)));
    // SQLite's own copy: a consistent state of the database, never half of a
    // change another program is making. It refuses a file that exists.
    QFile::remove(partial);
    int waited = 0;
    {
        QSqlQuery q;
        if (db.run(q, QStringLiteral("PRAGMA busy_timeout")) && q.next())
            waited = q.value(0).toInt();
    }
    // A writer's lock is waited for a moment, then the backup gives up.
    db.execute(QStringLiteral("PRAGMA busy_timeout = 2000"));
    const bool copied = db.execute(QStringLiteral("VACUUM INTO ?"), {partial});
    const QSqlError copyError = db.lastError();
    db.execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(waited));
    if (!copied)
        return fail(dbFailureText(copyError));
    step("copied");
    QString why;
    if (!syncFile(partial, &why))
        return fail(why);
    why = DatabaseFile::whyNotADatabase(partial);
    if (why.isEmpty() && copyVersion(partial) != Schema::version(db))
        why = QStringLiteral("it is not of the database's version.");
    if (!why.isEmpty())
        return fail(QStringLiteral("The copy did not check out: %1").arg(why));
    step("checked");
    if (!FileWrite::replace(partial, target, &why) || !FileWrite::syncFolder(folder, &why))
        return fail(why);
    step("replaced");
    Messages::inform(QStringLiteral("Data Backup Completed .........."), Messages::Icon::Information,
                     QStringLiteral("       "));
    return true;
}

bool restore(const QString &backupFile)
{
    const QString shown = QFileInfo(backupFile).fileName();
    const QString target = DatabaseFile::resolved(databaseFileInUse());
    const QString folder = QFileInfo(target).absolutePath();
    const QString incoming = DatabaseFile::incomingFile(target);
    const QString previous = DatabaseFile::previousFile(target);
    FileLock lock;
    QString whyNot;
    bool busy = false;
    const auto refuse = [&](const QString &why, const QString &state = Unchanged) {
        lock.release();
        removeWithCompanions(incoming);
        // Opened again on the database as it is; a missing one is not
        // offered to be made anew here.
        if (!appState().db.isOpen() && QFileInfo::exists(target))
            OpenConnection();
        Messages::critical(QStringLiteral("%1 could not be restored.\n%2\n\n%3").arg(shown, why, state));
        return false;
    };

    // The backup is copied beside the database with the journal or log
    // another program left beside it, read there as SQLite reads it, and
    // checked: a short or failed copy never takes the database's place.
    // No program writes the backup meanwhile.
    removeWithCompanions(incoming);
    if (!lock.take(backupFile, FileLock::Shared, &whyNot, &busy))
        return refuse(busy ? QStringLiteral("Another program is writing it: close it, and restore again.")
                           : QStringLiteral("It cannot be read: %1").arg(whyNot));
    QStringList leftBeside;
    for (const QString &c : DatabaseFile::companions(backupFile))
        if (!c.endsWith(QLatin1String("-shm")))
            leftBeside << c;
    if (!FileWrite::copy(backupFile, incoming, &whyNot))
        return refuse(whyNot);
    for (const QString &c : std::as_const(leftBeside))
        if (!FileWrite::copy(c, incoming + c.mid(backupFile.size()), &whyNot))
            return refuse(whyNot);
    lock.release();
    step("copied");
    const QString readWith = leftBeside.isEmpty()
                                 ? QString()
                                 : QStringLiteral("\n(It was read together with %1, which a program that changed it "
                                                  "left beside it.)")
                                       .arg(QDir::toNativeSeparators(leftBeside.join(QStringLiteral(", "))));
    if (!leftBeside.isEmpty()) {
        if (!DatabaseFile::settle(incoming, &whyNot, &busy))
            return refuse(QStringLiteral("It cannot be read: %1").arg(whyNot) + readWith);
        // What SQLite did not take as part of the copy is not.
        for (const QString &c : DatabaseFile::companions(incoming))
            QFile::remove(c);
    }
    whyNot = DatabaseFile::whyNotADatabase(incoming);
    if (!whyNot.isEmpty())
        return refuse(whyNot + readWith);
    step("checked");

    // No other program uses the database from here until the copy is in its
    // place. A writer that stopped has its journal rolled back first, so
    // that the database kept aside is whole and no journal of it is left
    // to be applied to the copy. A database SQLite cannot read is replaced
    // all the same.
    const bool hadDatabase = QFileInfo::exists(target);
    bool readable = true;
    const QString inUse = QStringLiteral("Another program is using the database %1: close it, and restore again.")
                              .arg(QDir::toNativeSeparators(target));
    if (hadDatabase) {
        if (!DatabaseFile::companions(target).isEmpty() && !DatabaseFile::settle(target, &whyNot, &busy)) {
            if (busy)
                return refuse(inUse);
            readable = false;
        }
        if (!lock.take(target, FileLock::Exclusive, &whyNot, &busy))
            return refuse(busy ? inUse : QStringLiteral("The database file cannot be locked: %1").arg(whyNot));
    }
    const QStringList beside = DatabaseFile::companions(target);
    if (hadDatabase && readable && std::any_of(beside.cbegin(), beside.cend(), holdsChanges))
        return refuse(QStringLiteral("A program that was changing the database stopped just now and left %1 beside "
                                     "it: restore again.")
                          .arg(QDir::toNativeSeparators(beside.join(QStringLiteral(", ")))));
    // The database as it is stays under a second name until the copy has
    // replaced it in one step: there is always a whole database file. The
    // lock stays through a copy made where a hard link cannot be.
    appState().db.close();
    removeWithCompanions(previous);
    if (hadDatabase && hardLink(target, previous) != 0 && !FileWrite::copy(target, previous, &whyNot))
        return refuse(QStringLiteral("The database file cannot be kept aside: %1").arg(whyNot));
    step("kept");
    // What lies beside the database goes with it (SQLite would take it as
    // the copy's); beside a missing one it is moved aside.
    DatabaseFile::Moves moved;
    bool movedAll = true;
    if (hadDatabase) {
        for (const QString &c : beside) {
            const QString to = previous + c.mid(target.size());
            if (!FileWrite::replace(c, to, &whyNot)) {
                movedAll = false;
                break;
            }
            moved.append({c, to});
        }
    } else {
        movedAll = DatabaseFile::setAside(target, &moved, &whyNot);
    }
    if (!movedAll || !FileWrite::replace(incoming, target, &whyNot)) {
        DatabaseFile::moveBack(moved);
        removeWithCompanions(previous);
        return refuse(QStringLiteral("The database file cannot be replaced: %1").arg(whyNot));
    }
    FileWrite::syncFolder(folder);
    step("replaced");
    lock.release();
    if (!OpenConnection()) {
        // The database as it was comes back, or none, as before.
        appState().db.close();
        const bool putBack = hadDatabase ? FileWrite::replace(previous, target, &whyNot) : QFile::remove(target);
        // What was moved beside the database as it was stays with it while
        // that cannot take its place again.
        if (putBack)
            DatabaseFile::moveBack(moved);
        FileWrite::syncFolder(folder);
        QString state = Unchanged;
        if (hadDatabase)
            state = putBack ? QStringLiteral("The database as it was has been put back.")
                            : QStringLiteral("The database as it was cannot be put back (%1): it is kept as\n%2")
                                  .arg(whyNot, QDir::toNativeSeparators(previous));
        else if (!putBack)
            state = QStringLiteral("The restored copy cannot be removed: it stands as the database.");
        return refuse(QStringLiteral("The restored copy cannot be opened."), state);
    }
    removeWithCompanions(previous);
    FileWrite::syncFolder(folder);
    QString done = QStringLiteral("Data restore successfull. ");
    if (!hadDatabase && !moved.isEmpty()) {
        QStringList aside;
        for (const auto &m : std::as_const(moved))
            aside << m.second;
        done += QStringLiteral("\n\nWhat SQLite had left beside the missing database has been moved aside:\n%1")
                    .arg(QDir::toNativeSeparators(aside.join(u'\n')));
    }
    Messages::inform(done, Messages::Icon::Information, QStringLiteral(""));
    return true;
}

} // namespace DatabaseCopy
