#include "databasecopy.h"

#include "core/db/appstate.h"
#include "core/db/connection.h"
#include "core/db/databasefile.h"
#include "core/db/programfolder.h"
#include "core/db/schema.h"
#include "core/values/messages.h"
#include "filewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QtEndian>

#include <sqlite3.h>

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

// The file a link names, followed to its end; the path itself when it is no
// link. A restore replaces that file, so the link and whatever else names
// the file see the restored database.
QString linkedFile(const QString &path)
{
    QString file = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(file);
        if (!info.isSymLink())
            break;
        file = info.symLinkTarget();
    }
    return file;
}

// SQLite's exclusive lock on a database file, the one a writer takes:
// while it is held no program can write the file, and taking it rolls back
// what a program that stopped in the middle of a write left in its journal,
// so that the journal can never be applied to another file put in its place.
class WriteLock
{
public:
    WriteLock() = default;
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;
    ~WriteLock() { release(); }

    // False with the reason; *busy when another program holds the file.
    bool take(const QString &file, QString *why, bool *busy)
    {
        *busy = false;
        int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        QByteArray mode;
        if (rc == SQLITE_OK) {
            // A writer's commit is waited for a moment, as by the backup.
            sqlite3_busy_timeout(m_db, 2000);
            rc = sqlite3_exec(
                m_db, "PRAGMA journal_mode = DELETE",
                [](void *out, int, char **values, char **) {
                    *static_cast<QByteArray *>(out) = values[0] ? QByteArray(values[0]).toLower() : QByteArray();
                    return 0;
                },
                &mode, nullptr);
        }
        if (rc == SQLITE_OK && mode != "delete") {
            // Still in write-ahead-log mode: another program has it open.
            *busy = true;
            release();
            return false;
        }
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            *busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
            *why = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
            release();
            return false;
        }
        return true;
    }

    void release()
    {
        if (!m_db)
            return;
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }

private:
    sqlite3 *m_db = nullptr;
};

} // namespace

void setStepHookForTests(std::function<void(const char *step)> hook)
{
    stepHook() = std::move(hook);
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
    QString whyNot = DatabaseFile::whyNotADatabase(backupFile);
    if (!whyNot.isEmpty()) {
        Messages::critical(QStringLiteral("%1 cannot be restored.\n%2\n\nThe database has not been changed.")
                               .arg(shown, whyNot));
        return false;
    }
    const QString target = linkedFile(databaseFileInUse());
    const QString folder = QFileInfo(target).absolutePath();
    const QString incoming = DatabaseFile::incomingFile(target);
    const QString previous = DatabaseFile::previousFile(target);
    WriteLock lock;
    const auto refuse = [&](const QString &why) {
        lock.release();
        QFile::remove(incoming);
        if (!appState().db.isOpen())
            OpenConnection();
        Messages::critical(QStringLiteral("%1 could not be restored.\n%2\n\nThe database has not been changed.")
                               .arg(shown, why));
        return false;
    };

    // The copy is made beside the database, synced and checked there, so a
    // short or failed copy never takes the database's place.
    QFile::remove(incoming);
    if (!FileWrite::copy(backupFile, incoming, &whyNot))
        return refuse(whyNot);
    step("copied");
    whyNot = DatabaseFile::whyNotADatabase(incoming);
    if (!whyNot.isEmpty())
        return refuse(whyNot);
    step("checked");
    // No other program writes the database from here until the copy is in
    // its place. The lock is taken while this program's own connection is
    // still open: it holds no lock while idle, and a refusal leaves it as it was.
    const bool hadDatabase = QFileInfo::exists(target);
    const auto takeLock = [&] {
        bool busy = false;
        if (lock.take(target, &whyNot, &busy))
            return true;
        whyNot = busy ? QStringLiteral("Another program is using the database %1: close it, and restore again.")
                            .arg(QDir::toNativeSeparators(target))
                      : QStringLiteral("The database file cannot be locked: %1").arg(whyNot);
        return false;
    };
    if (hadDatabase) {
        if (!takeLock())
            return refuse(whyNot);
    } else {
        // A journal whose database is gone would be applied to the copy;
        // SQLite discards the journal of an empty database the same way.
        QFile::remove(target + QStringLiteral("-journal"));
    }
    appState().db.close();
    // The database as it is stays under a second name until the copy has
    // replaced it in one step: there is always a whole database file.
    QFile::remove(previous);
    if (hadDatabase && ::link(QFile::encodeName(target).constData(), QFile::encodeName(previous).constData()) != 0) {
        // Without hard links it is copied. Closing the copy's descriptor of
        // the file would let SQLite's lock go unnoticed (POSIX locks belong to
        // the process), so the lock is let go for the copy and taken again.
        lock.release();
        if (!FileWrite::copy(target, previous, &whyNot))
            return refuse(QStringLiteral("The database file cannot be kept aside: %1").arg(whyNot));
        if (!takeLock()) {
            QFile::remove(previous);
            return refuse(whyNot);
        }
    }
    step("kept");
    if (!FileWrite::replace(incoming, target, &whyNot)) {
        QFile::remove(previous);
        return refuse(QStringLiteral("The database file cannot be replaced: %1").arg(whyNot));
    }
    FileWrite::syncFolder(folder);
    step("replaced");
    lock.release();
    if (!OpenConnection()) {
        // The database as it was comes back rather than none at all.
        appState().db.close();
        if (hadDatabase)
            FileWrite::replace(previous, target, &whyNot);
        FileWrite::syncFolder(folder);
        return refuse(QStringLiteral("The restored copy cannot be opened."));
    }
    QFile::remove(previous);
    FileWrite::syncFolder(folder);
    Messages::inform(QStringLiteral("Data restore successfull. "), Messages::Icon::Information, QStringLiteral(""));
    return true;
}

} // namespace DatabaseCopy
