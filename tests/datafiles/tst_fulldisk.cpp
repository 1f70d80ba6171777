// A disk that fills up: backups, restores, data files, appends and the
// clean-up after an append meet a real small file system (a tmpfs mounted
// in a mount namespace of this test's own, so nothing outside it sees the
// mounts). Where no such namespace can be made every test fails, naming
// what it needs: a test that cannot run must not pass.
#include "core/db/appstate.h"
#include "core/db/connection.h"
#include "core/db/databasefile.h"
#include "core/db/programfolder.h"
#include "core/db/schema.h"
#include "core/shell/frmmdiform.h"
#include "core/window/windowregistry.h"
#include "datafiles/databasecopy.h"
#include "datafiles/dataexchange.h"
#include "datafiles/exchangewords.h"
#include "datafiles/datafiles.h"
#include "exchangefixture.h"
#include "mountnamespace.h"
#include "testsupport.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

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

} // namespace

class tst_fulldisk : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void backupOnAFullDiskKeepsTheEarlierOne();
    void restoreOnAFullDiskChangesNothing();
    void dataFilesOnAFullDiskKeepTheEarlierOnes();
    void createNamesWhatItCannotMove_data();
    void createNamesWhatItCannotMove();
    void appendOnAFullDiskNamesItsOwnCause();
    void failedClearingIsNoSuccess();

private:
    // A file system of about bytes mounted on folder (created) for this test.
    void mountSmallDisk(const QString &folder, qint64 bytes);
    // Moves the database's folder onto a file system of about bytes, and
    // opens the database there again.
    void moveDatabaseToSmallDisk(qint64 bytes);
    // Fills the file system of folder until only about room bytes are free.
    void fill(const QString &folder, qint64 room);

    TestDatabase *m_db = nullptr;
    QStringList m_mounts;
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
    while (!m_mounts.isEmpty())
        ::umount2(QFile::encodeName(m_mounts.takeLast()).constData(), MNT_DETACH);
    delete m_db;
    m_db = nullptr;
}

void tst_fulldisk::mountSmallDisk(const QString &folder, qint64 bytes)
{
    QVERIFY(QDir().mkpath(folder));
    const QByteArray options = "size=" + QByteArray::number(bytes);
    QVERIFY2(::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0,
             qPrintable(folder));
    m_mounts << folder;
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
    QVERIFY(!DatabaseCopy::backup(QDate(2015, 2, 1)));
    QCOMPARE(log.count(), 1);
    // The disk that is full, named by its folder; then SQLite's code; then the way on.
    const QRegularExpression said(
        "^The backup could not be made\\.\n\nThe disk that holds the folder\n"
        + QRegularExpression::escape(QDir::toNativeSeparators(DatabaseCopy::backupFolder()))
        + "\nis full: it has [^,]+ free, and about [^,]+ are needed\\.\n\n13    database or disk is full\n\nMake room "
          "on that disk \\(move older backups to another disk, for instance\\), and back up again\\.\n\nThe day's "
          "earlier backup, if there is one, is as it was\\.$");
    QVERIFY2(said.match(log.last()).hasMatch(), qPrintable(log.last()));
    QCOMPARE(bytesOf(day), earlier);
    QCOMPARE(QDir(DatabaseCopy::backupFolder()).entryList(QDir::Files), QStringList{"ZPT_01-02-15.db"});
    QVERIFY(appState().db.isOpen());
}

void tst_fulldisk::restoreOnAFullDiskChangesNothing()
{
    MessageLog log;
    QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 1)));
    const QString database = m_db->file();
    const QString folder = QFileInfo(database).absolutePath();
    moveDatabaseToSmallDisk(4 << 20);
    m_db->exec("UPDATE TBL_BRANCH SET STR_BRANCH_NAME = 'After the backup'");
    fill(folder, QFileInfo(database).size() / 2);
    const QByteArray before = bytesOf(database);
    log.clear();
    QVERIFY(!DatabaseCopy::restore(QDir(DatabaseCopy::backupFolder()).filePath("ZPT_01-02-15.db")));
    QCOMPARE(log.count(), 1);
    QVERIFY2(log.last().contains("No space left on device") || log.last().contains("disk is full"), qPrintable(log.last()));
    QVERIFY(log.last().endsWith("The database has not been changed."));
    QCOMPARE(bytesOf(database), before);
    QCOMPARE(m_db->scalar("SELECT STR_BRANCH_NAME FROM TBL_BRANCH").toString(), QStringLiteral("After the backup"));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"zpt.db"});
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
    const QString said = ExchangeWords::notCreated(r, closing);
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
    const QString said = ExchangeWords::notCreated(r, closing);
    QVERIFY2(said.contains(why), qPrintable(said));
    QVERIFY2(said.contains(stuck.isEmpty() ? root : QDir(root).filePath(stuck)), qPrintable(said));
    QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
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
    // in the clerk's words first, and the folder that was not appended.
    QCOMPARE(log.texts().size(), 1);
    const QRegularExpression said(
        QRegularExpression::escape("Nothing was appended from the folder Data_file_00105_31_12_2014: a disk it writes "
                                   "to is full.\n\nThe disk that holds the folder\n" + folder)
        + "\n(is full: it has [^,]+ free, and about [^,]+ are needed|had no room left: it has [^,]+ free now)\\.\n\n"
        + QRegularExpression::escape("13    database or disk is full\n\nMake room on that disk (move older backups to another "
                                   "disk, for instance), and append again."));
    QVERIFY2(said.match(log.last()).hasMatch(), qPrintable(log.last()));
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
    seedEveryTable(appState().db, {"00105"}, closing, 0);
    QVERIFY(DataExchange::createOfficeFiles(appState().db, "00105", "00105", closing, incoming).ok);
    // Something in the folder cannot be deleted: here a file system mounted on it.
    const QString folder = QDir(incoming).filePath(DataExchange::folderName("00105", closing));
    mountSmallDisk(QDir(folder).filePath("stuck"), 64 << 10);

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
    QCOMPARE(log.texts().value(0), QStringLiteral("Append Complete of 1"));
    QCOMPARE(log.count(), 2);
    QCOMPARE(log.last(), QStringLiteral("The folder %1 could not be deleted.").arg(QDir::toNativeSeparators(folder)));
    QVERIFY(QFileInfo::exists(folder));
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
