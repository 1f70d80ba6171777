#include "databasecopy.h"

#include "core/appstate.h"
#include "core/connection.h"
#include "core/messages.h"
#include "core/programfolder.h"
#include "core/schema.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace DatabaseCopy {

namespace {

// A copy that either arrives whole or leaves the target as it was.
bool copyFile(const QString &source, const QString &target, QString *whyNot)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *whyNot = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(source), in.errorString());
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        *whyNot = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target), out.errorString());
        return false;
    }
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size())
            break;
    }
    if (in.error() != QFileDevice::NoError) {
        *whyNot = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(source), in.errorString());
        out.cancelWriting();
        out.commit();
        return false;
    }
    if (!out.commit()) {
        *whyNot = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target), out.errorString());
        return false;
    }
    return true;
}

QAtomicInt probeCounter;

} // namespace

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
    const QString source = databaseFileInUse();
    const QString target = QDir(backupFolder()).filePath(backupFileName(today));
    appState().db.close();
    QString whyNot;
    bool copied = false;
    if (!QDir().mkpath(backupFolder()))
        whyNot = QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(backupFolder()));
    else
        copied = copyFile(source, target, &whyNot);
    if (!copied) {
        // The windows rely on the connection being open when the command returns.
        OpenConnection();
        Messages::critical(QStringLiteral("The backup could not be made.\n\n%1").arg(whyNot));
        return false;
    }
    Messages::inform(QStringLiteral("Data Backup Completed .........."), Messages::Icon::Information,
                     QStringLiteral("       "));
    OpenConnection();
    return true;
}

QString whyNotADatabase(const QString &file)
{
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable())
        return QStringLiteral("The file cannot be read.");
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3", 16))
            return QStringLiteral("The file is not an Orvalen database.");
    }
    const QString name = QStringLiteral("orvalen-probe-%1").arg(probeCounter.fetchAndAddRelaxed(1));
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // Looking must not change the file.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            why = QStringLiteral("The file cannot be opened: %1").arg(db.lastError().text());
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next()
                || q.value(0).toString() != QLatin1String("ok")) {
                why = QStringLiteral("The file is damaged or is not an Orvalen database.");
            } else if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next() || q.value(0).toInt() < 1) {
                why = QStringLiteral("The file is not an Orvalen database.");
            } else if (q.value(0).toInt() > Schema::latestVersion()) {
                why = QStringLiteral("The file was made by a newer version of Orvalen.");
            } else if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                                              "('TBL_USERS', 'TBL_BRANCH', 'TBL_CLOSING_ENTRIES', 'Backup_Summary') "
                                              "COLLATE NOCASE"))
                       || !q.next() || q.value(0).toInt() != 4) {
                why = QStringLiteral("The file is not an Orvalen database.");
            }
            q.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return why;
}

bool restore(const QString &backupFile)
{
    const QString shown = QFileInfo(backupFile).fileName();
    QString whyNot = whyNotADatabase(backupFile);
    if (!whyNot.isEmpty()) {
        Messages::critical(QStringLiteral("%1 cannot be restored.\n%2\n\nThe database has not been changed.")
                               .arg(shown, whyNot));
        return false;
    }
    const QString target = databaseFileInUse();
    const QString incoming = target + QStringLiteral(".restoring");
    const QString previous = target + QStringLiteral(".previous");
    const auto refuse = [&](const QString &why) {
        QFile::remove(incoming);
        OpenConnection();
        Messages::critical(QStringLiteral("%1 could not be restored.\n%2\n\nThe database has not been changed.")
                               .arg(shown, why));
        return false;
    };

    appState().db.close();
    // The copy is made beside the database and checked there, so a short or
    // failed copy never takes the database's place.
    if (!copyFile(backupFile, incoming, &whyNot))
        return refuse(whyNot);
    whyNot = whyNotADatabase(incoming);
    if (!whyNot.isEmpty())
        return refuse(whyNot);
    QFile::remove(previous);
    const bool hadDatabase = QFile::exists(target);
    if (hadDatabase && !QFile::rename(target, previous))
        return refuse(QStringLiteral("The database file cannot be replaced."));
    if (!QFile::rename(incoming, target)) {
        if (hadDatabase)
            QFile::rename(previous, target);
        return refuse(QStringLiteral("The database file cannot be replaced."));
    }
    if (!OpenConnection()) {
        // The database as it was comes back rather than none at all.
        appState().db.close();
        if (hadDatabase) {
            QFile::remove(target);
            QFile::rename(previous, target);
        }
        return refuse(QStringLiteral("The restored copy cannot be opened."));
    }
    QFile::remove(previous);
    Messages::inform(QStringLiteral("Data restore successfull. "), Messages::Icon::Information, QStringLiteral(""));
    return true;
}

} // namespace DatabaseCopy
