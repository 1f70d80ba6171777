// A disk that fills up: backups, restores, data files, appends and the
// clean-up after an append meet a real small file system (a tmpfs mounted
// in a mount namespace of this test's own, so nothing outside it sees the
// mounts). Where no such namespace can be made every test fails, naming
// what it needs: a test that cannot run must not pass.
#include "core/db/appstate.h"
#include "core/db/connection.h"
#include "core/db/databasefile.h"
#include "core/db/dbfailure.h"
#include "core/db/diskspace.h"
#include "core/db/programfolder.h"
#include "core/db/schema.h"
#include "core/shell/frmmdiform.h"
#include "core/window/windowregistry.h"
#include "datafiles/databasecopy.h"
#include "datafiles/dataexchange.h"
#include "datafiles/exchangewords.h"
#include "datafiles/datafiles.h"
#include "datafiles/datedeletion.h"
#include "exchangefixture.h"
#include "grab.h"
#include "look.h"
#include "mountnamespace.h"
#include "testsupport.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include <cmath>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace ExchangeFixture;

namespace {

const QDate closing(2014, 12, 31);
// Why this process has no mount namespace of its own; empty when it has.
QString noPrivateMounts;

QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

qint64 freeBytes(const QString &folder)
{
    struct statvfs s;
    return ::statvfs(QFile::encodeName(folder).constData(), &s) == 0 ? qint64(s.f_bavail) * qint64(s.f_frsize) : -1;
}

// A room as a message shows it ("64.0 KB").
QString shown(qint64 bytes)
{
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// The bytes of a room a message shows ("64.0 KB"), to about a tenth of its unit.
qint64 roomOf(const QString &room)
{
    const QStringList parts = room.split(u' ');
    const QStringList units{"bytes", "KB", "MB", "GB"};
    return qint64(parts.value(0).toDouble() * std::pow(1024.0, units.indexOf(parts.value(1))));
}

// An environment variable set while it lives, then as it was.
class Variable
{
public:
    Variable(const char *name, const QByteArray &value) : m_name(name), m_was(qgetenv(name)), m_set(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~Variable()
    {
        if (m_set)
            qputenv(m_name, m_was);
        else
            qunsetenv(m_name);
    }
    Variable(const Variable &) = delete;
    Variable &operator=(const Variable &) = delete;

private:
    const char *m_name;
    QByteArray m_was;
    bool m_set;
};

// The kernel's table of this namespace's mounts: per mount, its ID and
// where it is mounted now (a mount moves with its folder when that is
// renamed: a test that sets a folder aside takes its mount with it).
QHash<int, QString> mountPoints()
{
    QHash<int, QString> points;
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return points;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5)
            continue;
        // Blanks and the like come as three octal digits after a backslash.
        QByteArray point;
        const QByteArray &escaped = fields[4];
        for (qsizetype i = 0; i < escaped.size(); ++i) {
            if (escaped[i] == '\\' && i + 3 < escaped.size()) {
                point += char(escaped.mid(i + 1, 3).toInt(nullptr, 8));
                i += 3;
            } else {
                point += escaped[i];
            }
        }
        points.insert(fields[0].toInt(), QFile::decodeName(point));
    }
    return points;
}

} // namespace

class tst_fulldisk : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void backupOnAFullDiskKeepsTheEarlierOne();
    void restoreOnAFullDiskChangesNothing_data();
    void restoreOnAFullDiskChangesNothing();
    void deleteDateOnAFullDiskDeletesNothing();
    void startOnAFullDisk_data();
    void startOnAFullDisk();
    void dataFilesOnAFullDiskKeepTheEarlierOnes();
    void createNamesWhatItCannotMove_data();
    void createNamesWhatItCannotMove();
    void earlierFolderThatCannotGoIsNamed();
    void appendOnAFullDiskNamesItsOwnCause();
    void failedClearingIsNoSuccess();
    void theDiskNamedIsTheOneFull_data();
    void theDiskNamedIsTheOneFull();
    void sqliteTemporaryFolderAsSQLitePicksIt_data();
    void sqliteTemporaryFolderAsSQLitePicksIt();

private:
    // A file system of about bytes (and of no more than files files, where
    // given) mounted on folder (created) for this test.
    void mountSmallDisk(const QString &folder, qint64 bytes, int files = 0);
    // Moves the database's folder onto a file system of about bytes, and
    // opens the database there again.
    void moveDatabaseToSmallDisk(qint64 bytes);
    // Fills the file system of folder until only about room bytes are free.
    void fill(const QString &folder, qint64 room);

    TestDatabase *m_db = nullptr;
    QList<int> m_mounts;   // by the kernel's ID, which stays when the folder moves
};

void tst_fulldisk::initTestCase()
{
    QVERIFY2(noPrivateMounts.isEmpty(),
             qPrintable(QStringLiteral("This test mounts small file systems in a user and mount namespace of "
                                       "its own, and none can be made here (%1). It needs unprivileged user "
                                       "namespaces: see the README.")
                            .arg(noPrivateMounts)));
}

void tst_fulldisk::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isOpen());
    seedBranch(*m_db, "00105", "Motijheel", 1);
}

void tst_fulldisk::cleanup()
{
    appState().db.close();
    // Where each mount is now: a folder set aside took its mount along, and
    // one left mounted would keep its folder in the temporary folder.
    while (!m_mounts.isEmpty()) {
        const QString point = mountPoints().value(m_mounts.takeLast());
        if (!point.isEmpty())
            ::umount2(QFile::encodeName(point).constData(), MNT_DETACH);
    }
    delete m_db;
    m_db = nullptr;
}

void tst_fulldisk::mountSmallDisk(const QString &folder, qint64 bytes, int files)
{
    QVERIFY(QDir().mkpath(folder));
    const QHash<int, QString> before = mountPoints();
    QByteArray options = "size=" + QByteArray::number(bytes);
    if (files > 0)
        options += ",nr_inodes=" + QByteArray::number(files);
    QVERIFY2(::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0,
             qPrintable(folder));
    // The one mount that was not there before.
    const QString point = QFileInfo(folder).canonicalFilePath();
    int id = -1;
    const QHash<int, QString> after = mountPoints();
    for (auto at = after.cbegin(); at != after.cend(); ++at)
        if (at.value() == point && !before.contains(at.key()))
            id = at.key();
    QVERIFY2(id >= 0, qPrintable(point));
    m_mounts << id;
}

void tst_fulldisk::moveDatabaseToSmallDisk(qint64 bytes)
{
    const QString database = m_db->file();
    const QString kept = QDir(m_db->folder()).filePath("kept.db");
    appState().db.close();
    QVERIFY(QFile::rename(database, kept));
    mountSmallDisk(QFileInfo(database).absolutePath(), bytes);
    QVERIFY(QFile::copy(kept, database));
    QVERIFY(OpenConnection());
}

void tst_fulldisk::fill(const QString &folder, qint64 room)
{
    QFile filler(QDir(folder).filePath(".filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Append));
    const QByteArray block(4096, 'x');
    while (freeBytes(folder) > room && filler.write(block) == block.size())
        filler.flush();
}

void tst_fulldisk::backupOnAFullDiskKeepsTheEarlierOne()
{
    MessageLog log;
    const qint64 size = QFileInfo(m_db->file()).size();
    // Room for the day's earlier backup and half another.
    mountSmallDisk(DatabaseCopy::backupFolder(), size + size / 2);
    QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 1)));
    const QString day = QDir(DatabaseCopy::backupFolder()).filePath("ZPT_01-02-15.db");
    const QByteArray earlier = bytesOf(day);
    log.clear();
    const qint64 room = freeBytes(DatabaseCopy::backupFolder());
    QVERIFY(!DatabaseCopy::backup(QDate(2015, 2, 1)));
    QCOMPARE(log.count(), 1);
    // The cause, the disk that is full named by its folder with its room and
    // about the database's size needed; then SQLite's code; then the way on.
    const QRegularExpression said(
        "^The backup could not be made\\.\n\nA disk it writes to is full\\.\n\nThe disk that holds the folder\n"
        + QRegularExpression::escape(QDir::toNativeSeparators(DatabaseCopy::backupFolder()))
        + "\nis full: it has ([^,]+) free, and about "
        + QRegularExpression::escape(shown(QFileInfo(m_db->file()).size()))
        + " are needed\\.\n\n13    database or disk is full\n\nMake room "
          "on that disk \\(move older backups to another disk, for instance\\), and back up again\\.\n\nThe day's "
          "earlier backup, if there is one, is as it was\\.$");
    const QRegularExpressionMatch match = said.match(log.last());
    QVERIFY2(match.hasMatch(), qPrintable(log.last()));
    // The room it had as the copy failed: no more than before it began.
    QVERIFY2(roomOf(match.captured(1)) <= room, qPrintable(match.captured(1) + " of " + shown(room)));
    QCOMPARE(bytesOf(day), earlier);
    QCOMPARE(QDir(DatabaseCopy::backupFolder()).entryList(QDir::Files), QStringList{"ZPT_01-02-15.db"});
    QVERIFY(appState().db.isOpen());
}

void tst_fulldisk::restoreOnAFullDiskChangesNothing_data()
{
    QTest::addColumn<bool>("keptAside");   // the copy of the backup fits, the database kept aside not
    QTest::addColumn<QString>("lead");
    QTest::newRow("no room for the copy of the backup") << false << "The backup cannot be copied beside the database";
    // Where no hard link can be made, the database is kept aside as a copy.
    QTest::newRow("no room to keep the database aside") << true << "The database file cannot be kept aside";
}

void tst_fulldisk::restoreOnAFullDiskChangesNothing()
{
    QFETCH(bool, keptAside);
    QFETCH(QString, lead);
    MessageLog log;
    QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 1)));
    const QString backup = QDir(DatabaseCopy::backupFolder()).filePath("ZPT_01-02-15.db");
    const QString database = m_db->file();
    const QString folder = QFileInfo(database).absolutePath();
    moveDatabaseToSmallDisk(4 << 20);
    m_db->exec("UPDATE TBL_BRANCH SET STR_BRANCH_NAME = 'After the backup'");
    const qint64 size = QFileInfo(database).size();
    fill(folder, keptAside ? QFileInfo(backup).size() + size / 2 : size / 2);
    const Seam noLinks(DatabaseCopy::setLinkForTests, std::function<int(const char *, const char *)>([](const char *, const char *) {
                           errno = EPERM;
                           return -1;
                       }));
    const QByteArray before = bytesOf(database);
    log.clear();
    QVERIFY(!DatabaseCopy::restore(backup));
    QCOMPARE(log.count(), 1);
    // The disk named with its room and about what the copy needs, SQLite's
    // way of saying it, and the way on.
    const QRegularExpression said(
        "^ZPT_01-02-15\\.db could not be restored\\.\n" + QRegularExpression::escape(lead)
        + ": a disk it writes to is full\\.\n\nThe disk that holds the folder\n"
        + QRegularExpression::escape(QDir::toNativeSeparators(folder)) + "\nis full: it has [^,]+ free, and about "
        + QRegularExpression::escape(shown(keptAside ? size : QFileInfo(backup).size()))
        + " are needed\\.\n\n28    No space left on device\n\nMake room on that disk \\(move older backups to "
          "another disk, for instance\\), and restore again\\.\n\nThe database has not been changed\\.$");
    QVERIFY2(said.match(log.last()).hasMatch(), qPrintable(log.last()));
    QCOMPARE(bytesOf(database), before);
    QCOMPARE(m_db->scalar("SELECT STR_BRANCH_NAME FROM TBL_BRANCH").toString(), QStringLiteral("After the backup"));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"zpt.db"});
}

// Delete Data's journal finds no room: the disk named with its room and
// about what the journal may need, and nothing deleted.
void tst_fulldisk::deleteDateOnAFullDiskDeletesNothing()
{
    MessageLog log;
    const QString database = m_db->file();
    const QString folder = QFileInfo(database).absolutePath();
    m_db->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
               "INSERT INTO TBL_CLOSING_ENTRIES SELECT printf('A%04d', i), '00105', '2014-12-31', i, 'Karim', "
               "'2015-01-02 10:00:00' FROM n");
    moveDatabaseToSmallDisk(4 << 20);
    fill(folder, 0);
    QVERIFY(!DateDeletion::run(DateDeletion::Mode::DateWise, closing, QString()));
    QCOMPARE(log.count(), 1);
    const QRegularExpression said(
        "^A disk it writes to is full\\.\n\nThe disk that holds the folder\n"
        + QRegularExpression::escape(QDir::toNativeSeparators(folder)) + "\nis full: it has [^,]+ free, and about "
        + QRegularExpression::escape(shown(QFileInfo(database).size()))
        + " are needed\\.\n\n13    database or disk is full\n\nMake room on that disk \\(move older backups to "
          "another disk, for instance\\), and delete again\\.\n\nNothing has been deleted\\.$");
    QVERIFY2(said.match(log.last()).hasMatch(), qPrintable(log.last()));
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES"), 4000);
}

void tst_fulldisk::startOnAFullDisk_data()
{
    QTest::addColumn<bool>("noFileLeft");   // else no byte left
    // The lock is the system's: what its file would say only names this copy.
    QTest::newRow("no room for what the lock file says") << false;
    QTest::newRow("no room for the lock file itself") << true;
}

// The start on a database whose disk is full: it opens it, for reading,
// holding its lock; or where the lock file cannot be made at all, it says so
// in the failure table's words, naming the disk.
void tst_fulldisk::startOnAFullDisk()
{
    QFETCH(bool, noFileLeft);
    MessageLog log;
    const QString folder = QDir(m_db->folder()).filePath("small");
    const QString database = QDir(folder).filePath("zpt.db");
    // The disk itself, the database and one file more.
    mountSmallDisk(folder, 1 << 20, noFileLeft ? 3 : 0);
    QVERIFY(QFile::copy(m_db->file(), database));
    if (noFileLeft) {
        QFile last(QDir(folder).filePath(".last"));
        QVERIFY(last.open(QIODevice::WriteOnly));
        QVERIFY(!QFile(QDir(folder).filePath(".one-more")).open(QIODevice::WriteOnly));
    } else {
        fill(folder, 0);
        QCOMPARE(freeBytes(folder), 0);
    }
    const QString lockFile = database + ".lock";
    if (!noFileLeft) {
        QVERIFY2(OpenConnectionTo(database), qPrintable(log.texts().join('\n')));
        QCOMPARE(log.count(), 0);
        QCOMPARE(m_db->scalar("SELECT STR_BRANCH_NAME FROM TBL_BRANCH").toString(), QStringLiteral("Motijheel"));
        // Held all the same: another copy is kept off.
        const int other = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(other >= 0);
        QCOMPARE(::flock(other, LOCK_EX | LOCK_NB), -1);
        ::close(other);
        return;
    }
    QVERIFY(!OpenConnectionTo(database));
    QCOMPARE(log.count(), 1);
    const QRegularExpression said(
        "^The database file\n" + QRegularExpression::escape(QDir::toNativeSeparators(database))
        + "\ncannot be locked for this copy of Orvalen: a disk it writes to is full\\.\n\nThe disk that holds the "
          "folder\n"
        + QRegularExpression::escape(QDir::toNativeSeparators(folder))
        + "\nhas room for no more files: every file it can hold is there \\(it has [^)]+ free\\)\\.\n\n28    No space "
          "left on device\n\nMake room on that disk \\(move older backups to another disk, for instance\\), and try "
          "again\\.$");
    QVERIFY2(said.match(log.last()).hasMatch(), qPrintable(log.last()));
    QVERIFY(!QFileInfo::exists(lockFile));
    // The way on, followed.
    QVERIFY(QFile::remove(QDir(folder).filePath(".last")));
    log.clear();
    QVERIFY(OpenConnectionTo(database));
    QCOMPARE(log.count(), 0);
}

void tst_fulldisk::dataFilesOnAFullDiskKeepTheEarlierOnes()
{
    MessageLog log;
    const QString root = QDir(m_db->folder()).filePath("outgoing");
    mountSmallDisk(root, 4 << 20);
    seedEveryTable(appState().db, {"00105"}, closing, 0, 50);
    QVERIFY(DataExchange::createOfficeFiles(appState().db, "00105", "00105", closing, root).ok);
    const QDir folder(QDir(root).filePath(DataExchange::folderName("00105", closing)));
    QHash<QString, QByteArray> earlier;
    for (const QString &f : folder.entryList(QDir::Files))
        earlier[f] = bytesOf(folder.filePath(f));
    m_db->exec("UPDATE TBL_CLOSING_ENTRIES SET CR_ACCOUNT_FIGURE = CR_ACCOUNT_FIGURE + 1");
    fill(root, 2048);
    const DataExchange::CreateResult r = DataExchange::createOfficeFiles(appState().db, "00105", "00105", closing, root);
    QVERIFY(!r.ok);
    QVERIFY(r.tables.isEmpty());
    QCOMPARE(log.count(), 0);
    const QString said = ExchangeWords::createBox(r, closing);
    QVERIFY2(said.contains("TBL_CLOSING_ENTRIES_31_12_2014.txt could not be written"), qPrintable(said));
    // The new folder was made beside the earlier one, and goes with the failure.
    QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{".filler", DataExchange::folderName("00105", closing)}));
    for (const QString &f : folder.entryList(QDir::Files))
        QCOMPARE(bytesOf(folder.filePath(f)), earlier.value(f));
    QCOMPARE(folder.entryList(QDir::Files).size(), earlier.size());
}

void tst_fulldisk::createNamesWhatItCannotMove_data()
{
    QTest::addColumn<QString>("stuck");   // what a file system mounted on it holds in place
    QTest::addColumn<int>("cause");
    QTest::addColumn<QString>("why");
    QTest::newRow("a folder in a stopped run's folder") << ".Data_file_00105_31_12_2014.creating/x"
                                                        << int(DataExchange::CreateCause::Leftover) << "Device or resource busy";
    QTest::newRow("the office's earlier folder") << "Data_file_00105_31_12_2014" << int(DataExchange::CreateCause::Place)
                                                 << "Device or resource busy";
    QTest::newRow("a file where the folders go") << "" << int(DataExchange::CreateCause::Folder) << "Not a directory";
    QTest::newRow("a read-only disk where the folders go") << "read-only" << int(DataExchange::CreateCause::Folder)
                                                           << "Read-only file system";
}

// What Create Data File cannot remove, move or make is named, and the
// office's folder is as the run found it.
void tst_fulldisk::createNamesWhatItCannotMove()
{
    QFETCH(QString, stuck);
    QFETCH(int, cause);
    QFETCH(QString, why);
    seedEveryTable(appState().db, {"00105"}, closing, 0);
    QString root = QDir(m_db->folder()).filePath("outgoing");
    if (stuck.isEmpty()) {
        QFile file(root);
        QVERIFY(file.open(QIODevice::WriteOnly));
        root += "/OVL_Data_File";
    } else if (stuck == "read-only") {
        mountSmallDisk(root, 64 << 10);
        QCOMPARE(::mount("tmpfs", QFile::encodeName(root).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        stuck.clear();
        root += "/OVL_Data_File";
    } else {
        mountSmallDisk(QDir(root).filePath(stuck), 64 << 10);
    }
    const QStringList before = QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const DataExchange::CreateResult r = DataExchange::createOfficeFiles(appState().db, "00105", "00105", closing, root);
    QCOMPARE(int(r.cause), cause);
    const QString said = ExchangeWords::createBox(r, closing);
    QVERIFY2(said.contains(why), qPrintable(said));
    QVERIFY2(said.contains(stuck.isEmpty() ? root : QDir(root).filePath(stuck)), qPrintable(said));
    QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

// The office's earlier folder cannot be deleted once the new one took its
// place (a file system mounted in it here; files of another user, say):
// the new folder is in place and said to be, the earlier one is named where
// it waits, and the next run is refused for what is really there.
void tst_fulldisk::earlierFolderThatCannotGoIsNamed()
{
    seedEveryTable(appState().db, {"00105"}, closing, 0);
    const QString root = QDir(m_db->folder()).filePath("outgoing");
    QVERIFY(DataExchange::createOfficeFiles(appState().db, "00105", "00105", closing, root).ok);
    const QString folder = QDir(root).filePath(DataExchange::folderName("00105", closing));
    mountSmallDisk(QDir(folder).filePath("stuck"), 64 << 10);
    m_db->exec("UPDATE TBL_CLOSING_ENTRIES SET CR_ACCOUNT_FIGURE = CR_ACCOUNT_FIGURE + 1");

    const DataExchange::CreateResult r = DataExchange::createOfficeFiles(appState().db, "00105", "00105", closing, root);
    QVERIFY(r.folder);
    QVERIFY(!r.ok);
    const QString aside = QDir(root).filePath(".Data_file_00105_31_12_2014.replaced");
    QCOMPARE(ExchangeWords::createBox(r, closing),
             "The data files of office 00105 for 31/12/2014 are in place in its folder, but the office's folder of an "
             "earlier run, set aside as " + aside + ", could not be deleted (" + aside + "/stuck: Device or resource "
             "busy). Delete it: until it is gone, no run of Create Data File for the office and date can make its "
             "folder.");
    QVERIFY(!QFileInfo::exists(QDir(folder).filePath("stuck")));
    QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{".Data_file_00105_31_12_2014.replaced", DataExchange::folderName("00105", closing)}));

    const DataExchange::CreateResult next = DataExchange::createOfficeFiles(appState().db, "00105", "00105", closing, root);
    QVERIFY(!next.ok && !next.folder);
    QCOMPARE(ExchangeWords::createBox(next, closing),
             "The folder " + aside + ", the office's folder of an earlier run, which a later run of Create Data File "
             "set aside to put a new folder in its place, could not be deleted (" + aside + "/stuck: Device or "
             "resource busy). Delete it, then create the data files again.");
}

void tst_fulldisk::appendOnAFullDiskNamesItsOwnCause()
{
    MessageLog log;
    // The sending office's folder, and a receiver whose disk is nearly full.
    DbConnection sender;
    QTemporaryDir dir;
    QString error;
    QVERIFY(sender.open(dir.filePath("sender.db")) && Schema::migrate(sender, &error));
    seedEveryTable(sender, {"00105"}, closing, 1, 150);
    const QString incoming = dir.filePath("incoming");
    QVERIFY(DataExchange::createOfficeFiles(sender, "00105", "00105", closing, incoming).ok);
    const QString folder = QFileInfo(m_db->file()).absolutePath();
    moveDatabaseToSmallDisk(8 << 20);
    seedEveryTable(appState().db, {"00105"}, closing, 2, 3);
    const QByteArray before = officeDigests(appState().db, {"00105"}, closing).value("00105");
    fill(folder, 64 << 10);

    QCOMPARE(int(DataExchange::appendOffice(appState().db, "00105", "00105", closing, incoming).status),
             int(DataExchange::AppendStatus::Failed));
    // The commit's own cause, not what a rollback after it said: the disk,
    // in the clerk's words first, and the folder that was not appended. It
    // needs about as much room as the folder's files take, all of them; the
    // room it has is the room after the rollback gave back its journal's.
    qint64 needed = 0;
    for (const QFileInfo &f : QDir(QDir(incoming).filePath(DataExchange::folderName("00105", closing))).entryInfoList(QDir::Files))
        needed += f.size();
    QVERIFY2(needed > freeBytes(folder), qPrintable(shown(needed)));
    QCOMPARE(log.texts().size(), 1);
    QCOMPARE(log.last(), "Nothing was appended from the folder Data_file_00105_31_12_2014: a disk it writes to is "
                         "full.\n\nThe disk that holds the folder\n"
                         + folder + "\nis full: it has " + shown(freeBytes(folder)) + " free, and about " + shown(needed)
                         + " are needed.\n\n13    database or disk is full\n\nMake room on that disk (move older "
                           "backups to another disk, for instance), and append again.");
    QFile::remove(QDir(folder).filePath(".filler"));
    QCOMPARE(officeDigests(appState().db, {"00105"}, closing).value("00105"), before);
    QSqlQuery q;
    QVERIFY(appState().db.run(q, "PRAGMA integrity_check") && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
    q.finish();

    // A change small enough to wait in memory fails only at its commit,
    // which then tells its own cause.
    fill(folder, 64 << 10);
    DbConnection &db = appState().db;
    {
        Transaction tx(db);
        QVERIFY(db.execute("INSERT INTO TBL_BRANCH (STR_BRANCH_CODE, STR_BRANCH_NAME) VALUES ('00999', ?)",
                           {QString(300 << 10, u'x')}));
        QVERIFY(!tx.commit());
    }
    QVERIFY2(dbFailureText(db.lastError()).endsWith("    database or disk is full"), qPrintable(dbFailureText(db.lastError())));
    QCOMPARE(m_db->count("TBL_BRANCH", "STR_BRANCH_CODE = '00999'"), 0);
}

void tst_fulldisk::failedClearingIsNoSuccess()
{
    MessageLog log;
    const QString incoming = QDir(m_db->folder()).filePath("incoming");
    const Seam incomingRoot(DataExchange::setIncomingRoot, incoming);
    appState().ClosingDate = closing;
    seedEveryTable(appState().db, {"00105", "00106", "00107"}, closing, 0);
    for (const QString office : {"00105", "00107"})
        QVERIFY(DataExchange::createOfficeFiles(appState().db, office, office, closing, incoming).ok);
    // Something in the first folder cannot be deleted: here a file system
    // mounted on it. The second cannot leave the list: it is a file system's
    // own folder. The third goes all the same.
    const QString folder = QDir(incoming).filePath(DataExchange::folderName("00105", closing));
    mountSmallDisk(QDir(folder).filePath("stuck"), 64 << 10);
    const QString made = QDir(m_db->folder()).filePath("made");
    QVERIFY(DataExchange::createOfficeFiles(appState().db, "00106", "00106", closing, made).ok);
    const QString mounted = QDir(incoming).filePath(DataExchange::folderName("00106", closing));
    mountSmallDisk(mounted, 1 << 20);
    for (const QFileInfo &f : QDir(QDir(made).filePath(DataExchange::folderName("00106", closing))).entryInfoList(QDir::Files))
        QVERIFY(QFile::copy(f.filePath(), QDir(mounted).filePath(f.fileName())));

    registerDatafilesWindows(WindowRegistry::instance());
    frmMDIForm main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QWidget *w = main.showChild("frmData_extract");
    QVERIFY(w);
    w->findChild<QRadioButton *>("optall")->click();
    QCoreApplication::processEvents();
    QTest::keyClick(w->findChild<QLineEdit *>("TxtClosingDate"), Qt::Key_Return);
    QTest::keyClick(w->findChild<QPushButton *>("cmdextract"), Qt::Key_Return);
    QCOMPARE(log.texts().value(0), QStringLiteral("Append Complete of 3"));
    QCOMPARE(log.count(), 2);
    // It left the root's list in one step: no later run reads what is left.
    const QString aside = QDir(incoming).filePath(".cleared-" + DataExchange::folderName("00105", closing));
    QCOMPARE(log.last(), QStringLiteral("The folder %1 has been appended and set aside as %2, where no run reads it, "
                                        "but could not be deleted whole: %2/stuck: Device or resource busy. Delete "
                                        "what is left of it by hand.\n\nThe folder %3 has been appended, but could not "
                                        "be deleted: Device or resource busy. It stays where it is, and the next All "
                                        "run appends it again; delete it by hand to have it gone.")
                             .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(aside),
                                  QDir::toNativeSeparators(mounted)));
    if (!grabFolder().isEmpty())
        onTheRealBox(log.shown().last(), [](QMessageBox *box) { grabForReview(box, "append_all_not_cleared"); });
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(QFileInfo::exists(aside));
    QCOMPARE(QDir(incoming).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QFileInfo(aside).fileName(), QFileInfo(mounted).fileName()}));
}

void tst_fulldisk::theDiskNamedIsTheOneFull_data()
{
    QTest::addColumn<QStringList>("folders");   // in the order the write used them: "small", "big"
    QTest::addColumn<qint64>("needed");
    QTest::addColumn<QString>("named");         // the disk named
    QTest::addColumn<bool>("full");             // named as full, else as the one that had no room left
    // The room a failed write took has been given back: the least room is the likeliest cause.
    QTest::newRow("none short of the room needed: the least room, used last") << QStringList{"big", "small"} << 0LL
                                                                              << "small" << false;
    QTest::newRow("none short of the room needed: the least room, used first") << QStringList{"small", "big"} << 0LL
                                                                               << "small" << false;
    QTest::newRow("one short of the room needed") << QStringList{"big", "small"} << qint64(1 << 20) << "small" << true;
    // A disk with no room at all is the least room.
    QTest::newRow("no room at all on the first, used first") << QStringList{"small:full", "big"} << 0LL << "small"
                                                             << false;
    // A folder whose room cannot be told is passed over.
    QTest::newRow("a folder gone, the other with the least room") << QStringList{"gone", "small"} << 0LL << "small"
                                                                  << false;
    QTest::newRow("both short of it: the first the write used") << QStringList{"big", "small"} << qint64(8 << 20)
                                                                << "big" << true;
    // SQLite keeps its temporary files where SQLITE_TMPDIR says, before TMPDIR.
    QTest::newRow("SQLite's temporary folder, as SQLITE_TMPDIR names it") << QStringList{"big", "SQLITE_TMPDIR=small"}
                                                                        << qint64(1 << 20) << "small" << true;
}

void tst_fulldisk::theDiskNamedIsTheOneFull()
{
    QFETCH(QStringList, folders);
    QFETCH(qint64, needed);
    QFETCH(QString, named);
    QFETCH(bool, full);
    const QHash<QString, QString> disk{{"small", QDir(m_db->folder()).filePath("small")},
                                       {"big", QDir(m_db->folder()).filePath("big")},
                                       {"gone", QDir(m_db->folder()).filePath("gone")}};
    mountSmallDisk(disk["small"], 256 << 10);
    mountSmallDisk(disk["big"], 4 << 20);
    if (folders.first().endsWith(":full")) {
        folders.first().chop(5);
        fill(disk["small"], 0);
        QCOMPARE(freeBytes(disk["small"]), 0);
    }
    QString said;
    if (folders.last().startsWith("SQLITE_TMPDIR=")) {
        // A full disk as the table finds it: the database's folder, then SQLite's temporary one.
        const Variable sqliteTemporary("SQLITE_TMPDIR", QFile::encodeName(disk[folders.last().mid(14)]));
        const Variable temporary("TMPDIR", QFile::encodeName(disk["big"]));
        QCOMPARE(DiskSpace::sqliteTemporaryFolder(), disk[named]);
        const QSqlError error("", "database or disk is full", QSqlError::StatementError, "13");
        said = DbFailure::classify(error, QDir(disk[folders.first()]).filePath("zpt.db"), needed).disk;
    } else {
        said = DiskSpace::fullDisk({disk[folders.value(0)], disk[folders.value(1)]}, needed);
    }
    const QString free = shown(freeBytes(disk[named]));
    QCOMPARE(said, "The disk that holds the folder\n" + QDir::toNativeSeparators(disk[named])
                       + (full ? "\nis full: it has " + free + " free, and about " + shown(needed) + " are needed."
                               : "\nhad no room left: it has " + free + " free now."));
}

void tst_fulldisk::sqliteTemporaryFolderAsSQLitePicksIt_data()
{
    QTest::addColumn<QString>("sqlite");   // SQLITE_TMPDIR: "folder", "file", "gone", or unset
    QTest::addColumn<QString>("tmpdir");   // TMPDIR, the same
    QTest::addColumn<QString>("picked");
    QTest::newRow("SQLITE_TMPDIR first") << "folder" << "other" << "folder";
    QTest::newRow("a file under SQLITE_TMPDIR is passed over") << "file" << "other" << "other";
    QTest::newRow("a folder gone is passed over") << "gone" << "other" << "other";
    QTest::newRow("neither set") << "" << "" << "/var/tmp";
}

// SQLite puts its temporary files in the first of these that is a folder
// it may write: that disk may be the one full.
void tst_fulldisk::sqliteTemporaryFolderAsSQLitePicksIt()
{
    QFETCH(QString, sqlite);
    QFETCH(QString, tmpdir);
    QFETCH(QString, picked);
    QTemporaryDir dir;
    const QHash<QString, QString> path{{"folder", dir.filePath("folder")},
                                       {"other", dir.filePath("other")},
                                       {"file", dir.filePath("file")},
                                       {"gone", dir.filePath("gone")}};
    QVERIFY(QDir().mkpath(path["folder"]) && QDir().mkpath(path["other"]));
    {
        QFile file(path["file"]);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    const Variable sqliteTemporary("SQLITE_TMPDIR", QFile::encodeName(path.value(sqlite)));
    const Variable temporary("TMPDIR", QFile::encodeName(path.value(tmpdir)));
    QCOMPARE(DiskSpace::sqliteTemporaryFolder(), path.value(picked, picked));
}

int main(int argc, char *argv[])
{
    // Before the application starts a thread.
    noPrivateMounts = enterOwnMountNamespace();
    QApplication app(argc, argv);
    tst_fulldisk test;
    QTEST_SET_MAIN_SOURCE_PATH
    return runTests(&test, argc, argv);
}

#include "tst_fulldisk.moc"
