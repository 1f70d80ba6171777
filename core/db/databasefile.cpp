#include "databasefile.h"

#include "schema.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <memory>

namespace DatabaseFile {

namespace {

QAtomicInt probeCounter;

struct HeldLock
{
    QString file;
    std::unique_ptr<QLockFile> lock;

    // A lock whose folder has gone with its file (a tool's temporary
    // folder) has nothing left to remove.
    void release()
    {
        if (lock && !QFileInfo::exists(file))
            (void)lock.release();
        lock.reset();
    }
    ~HeldLock() { release(); }
};

HeldLock &held()
{
    static HeldLock h;
    return h;
}

QString notOurs()
{
    return QStringLiteral("The file is not an Orvalen database.");
}

} // namespace

QString incomingFile(const QString &database)
{
    return database + QStringLiteral(".restoring");
}

QString previousFile(const QString &database)
{
    return database + QStringLiteral(".previous");
}

QString whyNotADatabase(const QString &file)
{
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable())
        return QStringLiteral("The file cannot be read.");
    {
        QFile f(file);
        const QByteArray head = f.open(QIODevice::ReadOnly) ? f.read(100) : QByteArray();
        if (head.size() < 100 || !head.startsWith(QByteArray("SQLite format 3", 16)))
            return notOurs();
        // Bytes 18 and 19: 2 for a database in write-ahead-log mode, which
        // would bring files of its own; this program's are never so.
        if (head[18] == 2 || head[19] == 2)
            return QStringLiteral("The file is in write-ahead-log mode, which Orvalen databases never are.");
    }
    const QString name = QStringLiteral("orvalen-probe-%1").arg(probeCounter.fetchAndAddRelaxed(1));
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // Read only and immutable: looking neither changes the file nor
        // leaves a journal beside it.
        QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
        url.setQuery(QStringLiteral("immutable=1"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        if (!db.open()) {
            why = QStringLiteral("The file cannot be opened: %1").arg(db.lastError().text());
        } else {
            QSqlQuery q(db);
            int version = 0;
            if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next() || q.value(0).toString() != QLatin1String("ok")) {
                why = QStringLiteral("The file is damaged or is not an Orvalen database.");
            } else if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next() || (version = q.value(0).toInt()) < 1) {
                why = notOurs();
            } else if (version > Schema::latestVersion()) {
                why = QStringLiteral("The file was made by a newer version of Orvalen.");
            } else {
                // Every table of the file's own version, with every column:
                // an older file is whole too, and is brought up to date when opened.
                for (const auto &[table, columns] : Schema::tablesOf(version)) {
                    QStringList present;
                    q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
                    q.addBindValue(table);
                    if (q.exec())
                        while (q.next())
                            present << q.value(0).toString();
                    for (const QString &c : columns) {
                        if (!present.contains(c, Qt::CaseInsensitive)) {
                            why = present.isEmpty()
                                ? QStringLiteral("The file is not a whole Orvalen database: the table %1 is missing.").arg(table)
                                : QStringLiteral("The file is not a whole Orvalen database: the table %1 has no column %2.")
                                      .arg(table, c);
                            break;
                        }
                    }
                    if (!why.isEmpty())
                        break;
                }
            }
            q.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return why;
}

bool lock(const QString &database, QString *whyNot)
{
    const QString file = QFileInfo(database).absoluteFilePath() + QStringLiteral(".lock");
    if (held().lock && held().file == file)
        return true;
    auto lock = std::make_unique<QLockFile>(file);
    // A lock left by a copy that ended without removing it is taken over.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(100)) {
        const QString shown = QDir::toNativeSeparators(database);
        if (lock->error() == QLockFile::LockFailedError) {
            qint64 pid = 0;
            QString host, application;
            lock->getLockInfo(&pid, &host, &application);
            *whyNot = QStringLiteral("The database file\n%1\nis in use by another copy of Orvalen (process %2 on %3).\n\n"
                                     "Only one copy of the program may work on a database at a time: close the other "
                                     "copy first.")
                          .arg(shown)
                          .arg(pid)
                          .arg(host.isEmpty() ? QStringLiteral("this computer") : host);
        } else {
            *whyNot = QStringLiteral("The database file\n%1\ncannot be locked for this copy of Orvalen: the file %2 "
                                     "cannot be written.")
                          .arg(shown, QDir::toNativeSeparators(file));
        }
        return false;
    }
    // A lock on another database (the data source now names another file) goes.
    held().release();
    held().lock = std::move(lock);
    held().file = file;
    return true;
}

void unlock()
{
    held().release();
}

} // namespace DatabaseFile
