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
    const QString target = databaseFileInUse();
    const QString folder = QFileInfo(target).absolutePath();
    const QString incoming = DatabaseFile::incomingFile(target);
    const QString previous = DatabaseFile::previousFile(target);
    const auto refuse = [&](const QString &why) {
        QFile::remove(incoming);
        OpenConnection();
        Messages::critical(QStringLiteral("%1 could not be restored.\n%2\n\nThe database has not been changed.")
                               .arg(shown, why));
        return false;
    };

    appState().db.close();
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
    // The database as it is stays under a second name until the copy has
    // replaced it in one step: there is always a whole database file.
    QFile::remove(previous);
    const bool hadDatabase = QFileInfo::exists(target);
    if (hadDatabase && ::link(QFile::encodeName(target).constData(), QFile::encodeName(previous).constData()) != 0
        && !FileWrite::copy(target, previous, &whyNot))
        return refuse(QStringLiteral("The database file cannot be kept aside: %1").arg(whyNot));
    step("kept");
    if (!FileWrite::replace(incoming, target, &whyNot)) {
        QFile::remove(previous);
        return refuse(QStringLiteral("The database file cannot be replaced: %1").arg(whyNot));
    }
    FileWrite::syncFolder(folder);
    step("replaced");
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
