#include "core/db/appstate.h"
#include "core/db/connection.h"
#include "core/db/databasefile.h"
#include "core/db/programfolder.h"
#include "core/db/schema.h"
#include "core/shell/corewindows.h"
#include "core/shell/frmmdiform.h"
#include "core/shell/login.h"
#include "core/shell/passwordhash.h"
#include "core/shell/userstore.h"
#include "core/window/windowregistry.h"
#include "datafiles/databasecopy.h"
#include "datafiles/datafiles.h"
#include "datafiles/filewrite.h"
#include "datafiles/frmrestore.h"
#include "grab.h"
#include "look.h"
#include "mountnamespace.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace {

// Why this process has no mount namespace of its own; empty when it has.
QString noPrivateMounts;

QByteArray hashOf(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList branches()
{
    QSqlQuery q = runQuery("SELECT STR_BRANCH_CODE FROM TBL_BRANCH ORDER BY STR_BRANCH_CODE");
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList backupFiles()
{
    return QDir(DatabaseCopy::backupFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList databaseFolderFiles()
{
    return QFileInfo(ProgramFolder::databaseFile()).dir().entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The database and the lock of the copy of the program working on it.
const QStringList databaseAlone{"zpt.db", "zpt.db.lock"};

// Runs statements on a connection of its own to file, as another program would.
void onOtherConnection(const QString &file, const QStringList &statements)
{
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(file);
        QVERIFY(other.open());
        for (const QString &sql : statements)
            QVERIFY2(QSqlQuery(other).exec(sql), qPrintable(sql));
        other.close();
    }
    QSqlDatabase::removeDatabase("other");
}

// The sqlite3 tool as another program working on file: it runs script
// through a small cache, so that its changes reach the file before it
// commits, and is then stopped by a kill or left running.
bool startOtherProgram(QProcess &tool, const QString &file, const QString &script)
{
    const QString path = QStandardPaths::findExecutable("sqlite3");
    if (path.isEmpty()) {
        qWarning("the sqlite3 tool is needed");
        return false;
    }
    tool.start(path, {file});
    if (!tool.waitForStarted())
        return false;
    tool.write(("PRAGMA cache_size = 8;\n" + script + "\nSELECT 'ready';\n").toUtf8());
    // Its answers to the script before, such as a journal mode, are passed over.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        if (!tool.canReadLine())
            tool.waitForReadyRead(100);
        else if (tool.readLine().trimmed() == "ready")
            return true;
    }
    return false;
}

void kill(QProcess &tool)
{
    tool.kill();
    tool.waitForFinished();
}

// Lets the other program end what it began, and end: it leaves nothing to roll back.
void finish(QProcess &tool)
{
    if (tool.state() == QProcess::NotRunning)
        return;
    tool.write("ROLLBACK;\n.quit\n");
    tool.closeWriteChannel();
    if (!tool.waitForFinished(10000))
        kill(tool);
}

// The statement that makes the view QTOTALACCCHEQUE in this version.
QString ledgerTotalNow()
{
    for (const Schema::Object &o : Schema::objectsOf(Schema::latestVersion()))
        if (o.name == "QTOTALACCCHEQUE")
            return o.sql;
    return {};
}

// 20,000 ledger rows of office 00105.
void seedLedger(TestDatabase &db)
{
    db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
            "INSERT INTO TBL_CLOSING_ENTRIES SELECT printf('A%05d', i), '00105', '2014-12-31', i * 100 + 17, "
            "'Karim', '2015-01-02 10:00:00' FROM n");
}

// The Login window as the clerk uses it: Admin and Secret typed, and Enter
// pressed as often as given. A main window it opens stays till the cleanup.
void logInAsAdmin(int enters = 1)
{
    LogIn login;
    login.show();
    login.findChild<QLineEdit *>("txtUserName")->setText("Admin");
    auto *password = login.findChild<QLineEdit *>("txtPassword");
    password->setText("Secret");
    for (int i = 0; i < enters; ++i)
        QTest::keyClick(password, Qt::Key_Return);
}

} // namespace

class tst_maintenance_copy : public QObject
{
    Q_OBJECT
public:
    // Before the application starts a thread.
    static void initMain() { noPrivateMounts = enterOwnMountNamespace(); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void backupFileNames_data();
    void backupFileNames();
    void backupThenRestoreRoundTrip();
    void olderBackupIsRestoredAndBroughtUpToDate_data();
    void olderBackupIsRestoredAndBroughtUpToDate();
    void backupBesideAnotherConnection_data();
    void backupBesideAnotherConnection();
    void leftoversOfABrokenRestoreAreOffered_data();
    void leftoversOfABrokenRestoreAreOffered();
    void leftoverThatCannotBePutInPlaceIsNamed();
    void leftoversBesideAWholeDatabaseAreSaid_data();
    void leftoversBesideAWholeDatabaseAreSaid();
    void keptLeftoversStayKept_data();
    void keptLeftoversStayKept();
    void restoreBesideLeftovers_data();
    void restoreBesideLeftovers();
    void unreadableBackupIsRefusedBeforeAnything();
    void journalLeftUnderARestoresName_data();
    void journalLeftUnderARestoresName();
    void failedBackupKeepsConnection_data();
    void failedBackupKeepsConnection();
    void backupFollowsALinkUnderTheDaysName_data();
    void backupFollowsALinkUnderTheDaysName();
    void restoreListsWhatItCanName();
    void restoreRefusesWhatIsNoDatabase_data();
    void restoreRefusesWhatIsNoDatabase();
    void restoreBesideAnotherProgramsWrite_data();
    void restoreBesideAnotherProgramsWrite();
    void restoreKeepsTheLinkToTheDatabase();
    void restoredCopyThatCannotBeOpenedIsUndone_data();
    void restoredCopyThatCannotBeOpenedIsUndone();
    void restoreWindow();
    void damagedDatabaseIsRestoredAtTheLogin_data();
    void damagedDatabaseIsRestoredAtTheLogin();
    void menuCommands();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MessageLog> m_log;
    // Another program's hold is seen at once, not after a wait for its commit.
    const Seam<int> m_noWait{DatabaseFile::setBusyWaitForTests, 0, -1};
};

void tst_maintenance_copy::initTestCase()
{
    WindowRegistry &r = WindowRegistry::instance();
    registerCoreWindows(r);
    registerDatafilesWindows(r);
}

void tst_maintenance_copy::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isOpen());
    seedBranch(*m_db, "00105", "Motijheel Branch", 1);
    m_log = std::make_unique<MessageLog>();
}

void tst_maintenance_copy::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<frmMDIForm *>(w))
            w->close();
    m_log.reset();
    m_db.reset();
}

void tst_maintenance_copy::backupFileNames_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("name");
    QTest::newRow("two-digit day and month") << QDate(2014, 12, 5) << "ZPT_05-12-14.db";
    QTest::newRow("one-digit day and month") << QDate(2015, 2, 1) << "ZPT_01-02-15.db";
}

void tst_maintenance_copy::backupFileNames()
{
    QFETCH(QDate, day);
    QFETCH(QString, name);
    QCOMPARE(DatabaseCopy::backupFileName(day), name);
}

void tst_maintenance_copy::backupThenRestoreRoundTrip()
{
    const QDate day(2015, 2, 1);
    QVERIFY(DatabaseCopy::backup(day));
    QCOMPARE(m_log->count(), 1);
    QCOMPARE(m_log->last(), QStringLiteral("Data Backup Completed .........."));
    QCOMPARE(m_log->shown().last().title, QStringLiteral("       "));
    QCOMPARE(m_log->shown().last().icon, Messages::Icon::Information);
    QVERIFY(appState().db.isOpen());

    // A second backup the same day replaces the first: one file, the later copy.
    seedBranch(*m_db, "00106", "Dilkusha Branch", 1);
    QVERIFY(DatabaseCopy::backup(day));
    QCOMPARE(backupFiles(), QStringList{"ZPT_01-02-15.db"});

    // Work goes on after the backup ...
    m_db->exec("DELETE FROM TBL_BRANCH WHERE STR_BRANCH_CODE = '00105'");
    seedBranch(*m_db, "00107", "Gulshan Branch", 1);
    QCOMPARE(branches(), (QStringList{"00106", "00107"}));

    // ... and the restore brings back exactly the backup, on an open connection.
    m_log->clear();
    QVERIFY(DatabaseCopy::restore(QDir(DatabaseCopy::backupFolder()).filePath("ZPT_01-02-15.db")));
    QCOMPARE(m_log->texts(), QStringList{"Data restore successfull. "});
    QCOMPARE(m_log->shown().last().icon, Messages::Icon::Information);
    QVERIFY(m_log->shown().last().title.isEmpty());
    QVERIFY(appState().db.isOpen());
    QCOMPARE(appState().db.fileName(), ProgramFolder::databaseFile());
    QCOMPARE(branches(), (QStringList{"00105", "00106"}));
    // It goes on working on it.
    seedBranch(*m_db, "00108", "Banani Branch", 1);
    QCOMPARE(branches().size(), 3);
    // Nothing left over beside the database.
    QCOMPARE(databaseFolderFiles(), databaseAlone);
}

void tst_maintenance_copy::olderBackupIsRestoredAndBroughtUpToDate_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("ledgerTotal");   // the view QTOTALACCCHEQUE as a build made it; empty: as the scripts do
    // As the first builds with the report views made it: names looked up,
    // then added up.
    const QString first = "CREATE VIEW QTOTALACCCHEQUE AS SELECT DT_CLOSING_DATE, STR_ACCOUNT_CODE, "
                          "MAX(STR_ACCOUNT_NAME) AS STR_ACCOUNT_NAME, MAX(PARENT_CODE) AS PARENT_CODE, "
                          "MAX(PARENT_NAME) AS PARENT_NAME, COUNT(DISTINCT STR_BRANCH_CODE) AS N_OFFICES, "
                          "SUM(CR_ACCOUNT_FIGURE) AS CR_ACCOUNT_FIGURE FROM qtotalaccchequebranch "
                          "GROUP BY DT_CLOSING_DATE, STR_ACCOUNT_CODE";
    const QString now = ledgerTotalNow();
    QVERIFY(!now.isEmpty());
    QTest::newRow("the version before this one") << Schema::latestVersion() - 1 << "";
    QTest::newRow("version 4, ledger total as first made") << 4 << first;
    QTest::newRow("version 6, ledger total as first made") << 6 << first;
    QTest::newRow("version 6, ledger total as made later") << 6 << now;
}

void tst_maintenance_copy::olderBackupIsRestoredAndBroughtUpToDate()
{
    QFETCH(int, version);
    QFETCH(QString, ledgerTotal);
    QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 1)));
    // A database as an earlier build made it, holding a branch, the older
    // table the one-off import reads, and SQLite's statistics.
    QStringList statements;
    const QStringList scripts = QDir(":/schema").entryList({"*.sql"}, QDir::Files, QDir::Name);
    QCOMPARE(scripts.size(), Schema::latestVersion());
    for (const QString &script : scripts.mid(0, version)) {
        QFile f(":/schema/" + script);
        QVERIFY(f.open(QIODevice::ReadOnly));
        statements << Schema::splitStatements(QString::fromUtf8(f.readAll()));
    }
    if (!ledgerTotal.isEmpty())
        statements << "DROP VIEW QTOTALACCCHEQUE" << ledgerTotal;
    statements << QStringLiteral("PRAGMA user_version = %1").arg(version)
               << "INSERT INTO TBL_BRANCH VALUES ('00105', 'Motijheel Branch', 1, '00018', ' ')"
               << "CREATE TABLE soa0607 (branch_cd TEXT, A0101 REAL)" << "ANALYZE";
    const QString older = QDir(DatabaseCopy::backupFolder()).filePath("older.db");
    onOtherConnection(older, statements);
    m_log->clear();
    QVERIFY(DatabaseCopy::restore(older));
    QCOMPARE(m_log->texts(), QStringList{"Data restore successfull. "});
    QCOMPARE(Schema::version(appState().db), Schema::latestVersion());
    QCOMPARE(branches(), QStringList{"00105"});
    // Brought up to date, it is backed up as any other.
    QCOMPARE(m_db->scalar("SELECT sql FROM sqlite_master WHERE name = 'QTOTALACCCHEQUE'").toString(), ledgerTotalNow());
    m_log->clear();
    QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 1)));
    QCOMPARE(m_log->texts(), QStringList{"Data Backup Completed .........."});
}

void tst_maintenance_copy::backupBesideAnotherConnection_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<bool>("made");
    QTest::newRow("an uncommitted update: the committed state is copied") << "BEGIN IMMEDIATE" << true;
    QTest::newRow("a lock kept exclusively: no backup, the earlier one kept") << "BEGIN EXCLUSIVE" << false;
}

void tst_maintenance_copy::backupBesideAnotherConnection()
{
    QFETCH(QString, held);
    QFETCH(bool, made);
    QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 1)));
    const QString dayFile = QDir(DatabaseCopy::backupFolder()).filePath("ZPT_01-02-15.db");
    const QByteArray earlier = hashOf(dayFile);
    m_db->exec("UPDATE TBL_BRANCH SET STR_BRANCH_NAME = 'Committed'");
    QProcess other;
    QVERIFY(startOtherProgram(other, m_db->file(), held + "; UPDATE TBL_BRANCH SET STR_BRANCH_NAME = 'Half done';"));
    m_log->clear();
    QCOMPARE(DatabaseCopy::backup(QDate(2015, 2, 1)), made);
    finish(other);
    QCOMPARE(m_log->count(), 1);
    QVERIFY(appState().db.isOpen());
    QVERIFY(QDir(DatabaseCopy::backupFolder()).entryList(QDir::Files) == QStringList{"ZPT_01-02-15.db"});
    if (!made) {
        // The cause, then SQLite's code, then the way on.
        QCOMPARE(m_log->last(), "The backup could not be made.\n\nAnother program keeps the database locked for "
                                "itself, so that no other program may read or change it.\n\n5    database is locked\n\n"
                                "Close that program, and back up again.\n\nThe day's earlier backup, if there is one, is "
                                "as it was.");
        QCOMPARE(hashOf(dayFile), earlier);
        return;
    }
    QCOMPARE(m_log->last(), QStringLiteral("Data Backup Completed .........."));
    QVERIFY(DatabaseFile::whyNotADatabase(dayFile).isEmpty());
    QSqlDatabase copy = QSqlDatabase::addDatabase("QSQLITE", "copy");
    copy.setDatabaseName(dayFile);
    QVERIFY(copy.open());
    QSqlQuery q(copy);
    QVERIFY(q.exec("SELECT STR_BRANCH_NAME FROM TBL_BRANCH") && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Committed"));
    q.finish();
    copy.close();
    copy = QSqlDatabase();
    QSqlDatabase::removeDatabase("copy");
}

void tst_maintenance_copy::leftoversOfABrokenRestoreAreOffered_data()
{
    QTest::addColumn<QString>("leftover");   // "previous", "restoring", or "broken" (a .previous cut short)
    QTest::addColumn<QString>("beside");     // "journal": a writer killed on the leftover; "log": on the missing
                                             // database ("again": beside one set aside before, "again, a
                                             // dangling link": beside a link set aside before that leads nowhere);
                                             // "set aside before": journals an earlier start set aside;
                                             // "empty database": the database's place holds an empty file
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("backup");        // a backup is there, and the restore is offered
    QTest::newRow("the database as it was, put back") << "previous" << "" << true << false;
    QTest::newRow("the restored copy, put in place") << "restoring" << "" << true << false;
    QTest::newRow("declined: nothing is created") << "previous" << "" << false << false;
    QTest::newRow("declined: what was set aside before is named too") << "previous" << "set aside before" << false << false;
    // The way on there is: a new database, or the restore where there is a backup.
    QTest::newRow("a broken leftover, no backup: a new database, asked") << "broken" << "" << true << false;
    QTest::newRow("a broken leftover, no backup: declined") << "broken" << "" << false << false;
    QTest::newRow("a broken leftover and a backup: restored in its place") << "broken" << "" << true << true;
    // An empty file is a missing database, for the restore the login offers too.
    QTest::newRow("a broken leftover beside an empty database file, and a backup: restored in its place")
        << "broken" << "empty database" << true << true;
    QTest::newRow("the database as it was, read with its journal") << "previous" << "journal" << true << false;
    QTest::newRow("the missing database's log set aside") << "previous" << "log" << true << false;
    // Every name it is set aside under ends so, as the question says.
    QTest::newRow("the log set aside beside one set aside before") << "previous" << "log again" << true << false;
    QTest::newRow("the log set aside beside a link set aside before that leads nowhere")
        << "previous" << "log again, a dangling link" << true << false;
}

void tst_maintenance_copy::leftoversOfABrokenRestoreAreOffered()
{
    QFETCH(QString, leftover);
    QFETCH(QString, beside);
    QFETCH(bool, yes);
    QFETCH(bool, backup);
    if (backup) {
        QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 1)));
        seedBranch(*m_db, "00107", "Gulshan Branch", 1);
    }
    // What a restore killed between its renames left in the old way: no
    // database file, the database beside it under another name.
    const QString database = m_db->file();
    const QString left = database + (leftover == "restoring" ? ".restoring" : ".previous");
    if (beside == "journal")
        seedLedger(*m_db);
    const qint64 sum = m_db->scalar("SELECT SUM(CR_ACCOUNT_FIGURE) FROM TBL_CLOSING_ENTRIES").toLongLong();
    appState().db.close();
    QStringList expectedFiles = databaseAlone;
    QProcess other;
    if (beside.startsWith("log")) {
        // The database gone, the log of a change to it left.
        QVERIFY(QFile::copy(database, left));
        QVERIFY(startOtherProgram(other, database, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
                                                   "UPDATE TBL_BRANCH SET STR_BRANCH_NAME = 'From the log';"));
        kill(other);
        QVERIFY(QFile::remove(database));
        expectedFiles << "zpt.db-shm.set-aside" << "zpt.db-wal.set-aside";
    } else {
        QVERIFY(QFile::rename(database, left));
    }
    if (beside == "empty database") {
        QFile empty(database);
        QVERIFY(empty.open(QIODevice::WriteOnly));
    }
    const QString earlierAside = database + "-wal.set-aside";
    if (beside == "set aside before") {
        for (const QString &name : {earlierAside, database + "-journal.2.set-aside"}) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("earlier") == 7);
        }
    } else if (beside == "log again") {
        QFile f(earlierAside);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("earlier") == 7);
        expectedFiles << "zpt.db-wal.2.set-aside";
    } else if (beside == "log again, a dangling link") {
        QVERIFY(QFile::link(database + ".nowhere", earlierAside));
        // Listed as no file: it leads nowhere.
        expectedFiles.removeOne("zpt.db-wal.set-aside");
        expectedFiles << "zpt.db-wal.2.set-aside";
    }
    if (beside == "journal") {
        QVERIFY(startOtherProgram(other, left, "BEGIN; UPDATE TBL_CLOSING_ENTRIES SET CR_ACCOUNT_FIGURE = "
                                               "CR_ACCOUNT_FIGURE + 7 WHERE rowid % 3 = 0;"));
        kill(other);
        QVERIFY(QFileInfo::exists(left + "-journal"));
    }
    if (leftover == "broken") {
        QFile f(left);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(f.size() / 2));
    }
    m_log->clear();
    m_log->defaultAnswer = yes ? Messages::Answer::Yes : Messages::Answer::No;
    // The login's offer, restoring the day's backup at once.
    const QString dayFile = QDir(DatabaseCopy::backupFolder()).filePath("ZPT_01-02-15.db");
    QStringList restoredOver;
    RestoreOffer offer{[&](const QString &file) {
                           restoredOver << file;
                           return DatabaseCopy::restore(dayFile, file);
                       },
                       &frmrestore::backups, &DatabaseCopy::backupFolder};
    const bool opened = OpenConnection(offer);
    QCOMPARE(opened, yes && !backup);
    if (opened && leftover == "broken") {
        // Asked, the leftover named; a new database, the leftover kept beside it.
        QCOMPARE(m_log->count(), 1);
        QCOMPARE(m_log->shown().first().defaultButton, Messages::Answer::No);
        QVERIFY2(m_log->last().startsWith("The database file\n" + QDir::toNativeSeparators(database)
                                          + "\ndoes not exist. A restore that was stopped left beside it:\n"
                                          + QDir::toNativeSeparators(left)
                                          + "\n(the database as it was before a restore, not a whole database: "),
                 qPrintable(m_log->last()));
        QVERIFY2(m_log->last().endsWith("There is no backup to restore in its place in\n"
                                        + QDir::toNativeSeparators(DatabaseCopy::backupFolder())
                                        + "\n\nCreate a new, empty database there? The files named are kept as "
                                          "they are."),
                 qPrintable(m_log->last()));
        QCOMPARE(branches(), QStringList());
        QCOMPARE(databaseFolderFiles(), (QStringList{"zpt.db", "zpt.db.lock", "zpt.db.previous"}));
        return;
    }
    if (backup) {
        // The restore offered in its place, as for a damaged database.
        QCOMPARE(restoredOver, QStringList{database});
        QVERIFY2(m_log->shown().first().text.endsWith("Restore a backup in its place, as File, Data Restore does? The "
                                                      "files named are kept as they are."),
                 qPrintable(m_log->shown().first().text));
        QCOMPARE(m_log->count(), 2);
        QVERIFY2(m_log->last().startsWith("Data restore successfull. "), qPrintable(m_log->last()));
        QVERIFY2(m_log->last().endsWith(QDir::toNativeSeparators(left) + ", the database as it was before a restore, "
                                        "which an earlier restore that was stopped left, is kept as it was: it may "
                                        "hold figures that the backup lacks."),
                 qPrintable(m_log->last()));
        QVERIFY(appState().db.isOpen());
        QCOMPARE(branches(), QStringList{"00105"});
        QCOMPARE(databaseFolderFiles(), (QStringList{"zpt.db", "zpt.db.lock", "zpt.db.previous"}));
        return;
    }
    if (opened) {
        QCOMPARE(m_log->count(), 1);
        QVERIFY(m_log->last().contains(QDir::toNativeSeparators(left)));
        QVERIFY(m_log->last().endsWith("Put it in place as the database?"));
        if (beside.startsWith("log"))
            QVERIFY2(m_log->last().contains("zpt.db-wal") && m_log->last().contains("under a name ending in \".set-aside\""),
                     qPrintable(m_log->last()));
        if (beside == "log again")
            QCOMPARE(hashOf(earlierAside), QCryptographicHash::hash("earlier", QCryptographicHash::Sha256));
        if (beside == "log again, a dangling link")
            QCOMPARE(QFileInfo(earlierAside).symLinkTarget(), database + ".nowhere");
        QCOMPARE(branches(), QStringList{"00105"});
        QCOMPARE(m_db->scalar("SELECT STR_BRANCH_NAME FROM TBL_BRANCH").toString(), QStringLiteral("Motijheel Branch"));
        QCOMPARE(m_db->scalar("SELECT SUM(CR_ACCOUNT_FIGURE) FROM TBL_CLOSING_ENTRIES").toLongLong(), sum);
        expectedFiles.sort();
        QCOMPARE(databaseFolderFiles(), expectedFiles);
        return;
    }
    // Never an empty database in its place unasked: the leftover stays for the user.
    QCOMPARE(m_log->count(), leftover == "broken" ? 1 : 2);
    QVERIFY2(m_log->last().endsWith("Create a new, empty database there? The files named are kept as they are."),
             qPrintable(m_log->last()));
    // Named with the others: what was set aside beside the database before.
    if (beside == "set aside before")
        QVERIFY2(m_log->last().contains("Beside it also lie journals or logs that SQLite had left beside a database file "
                                        "that was then replaced, moved aside and never read again by Orvalen:\n"
                                        + QDir::toNativeSeparators(database + "-journal.2.set-aside\n" + database
                                                                   + "-wal.set-aside")),
                 qPrintable(m_log->last()));
    QVERIFY(!QFileInfo::exists(database));
    QVERIFY(QFileInfo::exists(left));
}

// The rename that would put it in place fails: the start stops, the cause
// in the failure table's words, and both files stay as they were.
void tst_maintenance_copy::leftoverThatCannotBePutInPlaceIsNamed()
{
    const QString database = m_db->file();
    const QString left = database + ".previous";
    appState().db.close();
    QVERIFY(QFile::rename(database, left));
    const QByteArray target = QFile::encodeName(database);
    const Seam<std::function<int(const char *, const char *)>> noRename(
        DatabaseFile::setRenameForTests, [target](const char *from, const char *to) {
            if (target == to) {
                errno = EIO;
                return -1;
            }
            return std::rename(from, to);
        });
    m_log->clear();
    m_log->defaultAnswer = Messages::Answer::Yes;
    QVERIFY(!OpenConnection());
    QCOMPARE(m_log->last(), "The file\n" + QDir::toNativeSeparators(left) + "\ncannot be put in place of the "
                            "database: the disk that holds the folder " + QDir::toNativeSeparators(QFileInfo(left).absolutePath())
                            + " failed to read or write the file " + QDir::toNativeSeparators(left)
                            + ".\n\n5    Input/output error\n\nSee that this disk (or the network share) is there and "
                              "sound, and try again.");
    QVERIFY(!QFileInfo::exists(database));
    QVERIFY(QFileInfo::exists(left));
}

void tst_maintenance_copy::leftoversBesideAWholeDatabaseAreSaid_data()
{
    QTest::addColumn<QString>("left");       // what a restore that was stopped left beside the database
    QTest::addColumn<bool>("yes");           // the answer to deleting what may hold figures
    QTest::addColumn<QStringList>("said");   // what the start says, in order
    QTest::addColumn<QStringList>("files");  // the database's folder afterwards
    const QString removed = "Beside the database file\n<db>\nlay what a restore that was stopped left:\n%1\n\nIt held "
                            "nothing that the database in use lacks, and has been removed.";
    const QString asked = "Beside the database file\n<db>\nlies what a restore that was stopped left:\n%1\n\nIt may hold "
                          "figures that the database in use lacks.%2\n\nDelete it now? No keeps it, and this is asked "
                          "again at the next start.";
    const QString wayOn = " To put it in place of the database in use, move it into the backup folder\n<backups>\nand "
                          "restore it from File, Data Restore.";
    const QString previous = "<db>.previous\n(the database as it was before a restore";
    const QString copy = "<db>.restoring\n(the copy of a backup that a restore was putting in its place";
    QTest::newRow("stopped as it copied the backup: the unfinished copy deleted when asked")
        << "copy cut short" << true << QStringList{asked.arg(copy + ", not a whole database: <why>)", "")}
        << databaseAlone;
    QTest::newRow("stopped as it copied the backup: the unfinished copy kept")
        << "copy cut short" << false << QStringList{asked.arg(copy + ", not a whole database: <why>)", "")}
        << (databaseAlone + QStringList{"zpt.db.restoring"});
    QTest::newRow("stopped before its last rename: the second name removed, the copy kept")
        << "copy and second name" << false
        << QStringList{removed.arg(previous + ", which is the database in use under a second name)"),
                       asked.arg(copy + ")", wayOn)}
        << (databaseAlone + QStringList{"zpt.db.restoring"});
    // Kept aside by a copy, where no hard link can be made.
    QTest::newRow("a copy with the database's bytes: removed")
        << "same bytes" << true
        << QStringList{removed.arg(previous + ", a copy with the same bytes as the database in use)")} << databaseAlone;
    QTest::newRow("a copy of the same size with other bytes: kept")
        << "same size, other bytes" << false << QStringList{asked.arg(previous + ")", wayOn)}
        << (databaseAlone + QStringList{"zpt.db.previous"});
    QTest::newRow("stopped after its last rename: the database as it was deleted when asked")
        << "database as it was" << true << QStringList{asked.arg(previous + ")", wayOn)} << databaseAlone;
    QTest::newRow("stopped after its last rename: the database as it was kept")
        << "database as it was" << false << QStringList{asked.arg(previous + ")", wayOn)}
        << (databaseAlone + QStringList{"zpt.db.previous"});
    // A removal is said only once it is seen done.
    const QString stayed = "Beside the database file\n<db>\nlies what a restore that was stopped left, which could not "
                           "be removed:\n%1\n\n<db>.previous: Device or resource busy\n\nIt is left where it is, and "
                           "the next start looks at it again.";
    // Only regular files are looked at: anything else is left alone.
    QTest::newRow("a folder under the copy's name: left alone") << "folder" << true << QStringList() << databaseAlone;
    QTest::newRow("a copy with the database's bytes that cannot be removed: said so")
        << "same bytes, held" << true
        << QStringList{stayed.arg(previous + ", a copy with the same bytes as the database in use)")}
        << (databaseAlone + QStringList{"zpt.db.previous"});
    QTest::newRow("the database as it was, that cannot be deleted on Yes: said so")
        << "database as it was, held" << true << QStringList{asked.arg(previous + ")", wayOn), stayed.arg(previous + ")")}
        << (databaseAlone + QStringList{"zpt.db.previous"});
    const QString sameBytes = ", a copy with the same bytes as the database in use)";
    const QString both = previous + sameBytes + "\n" + copy + sameBytes;
    QTest::newRow("two copies with the database's bytes: both removed")
        << "two same bytes" << true
        << QStringList{"Beside the database file\n<db>\nlay what a restore that was stopped left:\n" + both
                       + "\n\nThey held nothing that the database in use lacks, and have been removed."}
        << databaseAlone;
    QTest::newRow("two copies with the database's bytes that cannot be removed: said so")
        << "two same bytes, held" << true
        << QStringList{"Beside the database file\n<db>\nlie what a restore that was stopped left, which could not be "
                       "removed:\n" + both + "\n\n<db>.previous: Device or resource busy\n<db>.restoring: Device or "
                       "resource busy\n\nThey are left where they are, and the next start looks at them again."}
        << (databaseAlone + QStringList{"zpt.db.previous", "zpt.db.restoring"});
}

// Only what holds nothing the database in use lacks goes unasked; what may
// is named for what it is, never called unneeded, and goes only on Yes.
void tst_maintenance_copy::leftoversBesideAWholeDatabaseAreSaid()
{
    QFETCH(QString, left);
    QFETCH(bool, yes);
    QFETCH(QStringList, said);
    QFETCH(QStringList, files);
    const Seam<int> quickHashes(PasswordHash::setIterations, 1000, PasswordHash::iterations());
    QString why;
    QVERIFY2(UserStore::save("Admin", "Secret", &why), qPrintable(why));
    QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 1)));
    const QString backup = QDir(DatabaseCopy::backupFolder()).filePath("ZPT_01-02-15.db");
    const QString database = m_db->file();
    const QString previous = database + ".previous";
    appState().db.close();
    if (left == "folder") {
        QVERIFY(QDir().mkpath(database + ".restoring/inside"));
    } else if (left.startsWith("two same bytes")) {
        QVERIFY(QFile::copy(database, previous));
        QVERIFY(QFile::copy(database, database + ".restoring"));
    } else if (left.startsWith("copy")) {
        QVERIFY(QFile::copy(backup, database + ".restoring"));
        if (left == "copy cut short")
            QVERIFY(QFile::resize(database + ".restoring", QFileInfo(backup).size() / 2));
        else
            QCOMPARE(::link(QFile::encodeName(database).constData(), QFile::encodeName(previous).constData()), 0);
    } else {
        QVERIFY(QFile::copy(database, previous));
        // The backup had taken the database's place; this was the database.
        if (left.startsWith("database as it was"))
            onOtherConnection(previous, {"DELETE FROM TBL_BRANCH"});
        // The same size, other bytes: a size alone tells nothing.
        if (left == "same size, other bytes")
            onOtherConnection(previous, {"UPDATE TBL_BRANCH SET STR_BRANCH_NAME = 'Motijheel Brancx'"});
        QCOMPARE(QFileInfo(previous).size(), QFileInfo(database).size());
    }
    const QString whyNotWhole = DatabaseFile::whyNotADatabase(database + ".restoring");
    // Mounted on itself, it cannot be removed (not even by root).
    std::optional<ReadOnlyMount> held, alsoHeld;
    if (left.endsWith(", held")) {
        QVERIFY2(noPrivateMounts.isEmpty(), qPrintable(noPrivateMounts));
        held.emplace(previous);
        QVERIFY2(held->why().isEmpty(), qPrintable(held->why()));
        if (left.startsWith("two")) {
            alsoHeld.emplace(database + ".restoring");
            QVERIFY2(alsoHeld->why().isEmpty(), qPrintable(alsoHeld->why()));
        }
    }
    m_log->clear();
    m_log->defaultAnswer = yes ? Messages::Answer::Yes : Messages::Answer::No;
    logInAsAdmin();
    held.reset();
    alsoHeld.reset();
    said.replaceInStrings("<db>", QDir::toNativeSeparators(database));
    said.replaceInStrings("<backups>", QDir::toNativeSeparators(DatabaseCopy::backupFolder()));
    said.replaceInStrings("<why>", whyNotWhole);
    QCOMPARE(m_log->texts(), said);
    // A question that deletes defaults to No; what could not be removed is a warning.
    for (const Messages::Request &r : m_log->shown()) {
        if (r.buttons == Messages::Buttons::YesNo)
            QCOMPARE(r.defaultButton, Messages::Answer::No);
        else
            QCOMPARE(r.icon, r.text.contains("could not be removed") ? Messages::Icon::Warning : Messages::Icon::Information);
    }
    // The login goes on, on the database as it is.
    QCOMPARE(appState().LoginUserName, QStringLiteral("Admin"));
    QCOMPARE(branches(), QStringList{"00105"});
    files.sort();
    QCOMPARE(databaseFolderFiles(), files);
    if (left == "folder")
        QVERIFY(QFileInfo(database + ".restoring/inside").isDir());
}

void tst_maintenance_copy::keptLeftoversStayKept_data()
{
    QTest::addColumn<bool>("restored");   // a backup restored in place of the missing database, else a new one made
    QTest::newRow("a new database made beside them") << false;
    QTest::newRow("a backup restored beside them") << true;
}

// The database missing; beside it the clerk's whole database as it was
// before a restore, and a copy of a backup. No to putting either in place,
// then a new database or a restore: that start keeps them as its question
// said, the next start names them as what they are (never as unneeded), and
// the way on it gives brings the clerk's figures back.
void tst_maintenance_copy::keptLeftoversStayKept()
{
    QFETCH(bool, restored);
    const Seam<int> quickHashes(PasswordHash::setIterations, 1000, PasswordHash::iterations());
    QString why;
    QVERIFY2(UserStore::save("Admin", "Secret", &why), qPrintable(why));
    QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 1)));
    const QString backup = QDir(DatabaseCopy::backupFolder()).filePath("ZPT_01-02-15.db");
    // Figures only the database holds.
    seedBranch(*m_db, "00107", "Gulshan Branch", 1);
    const QString database = m_db->file();
    const QString previous = database + ".previous";
    const QString incoming = database + ".restoring";
    appState().db.close();
    QVERIFY(QFile::rename(database, previous));
    QVERIFY(QFile::copy(backup, incoming));
    const QByteArray previousBytes = hashOf(previous);
    const QByteArray incomingBytes = hashOf(incoming);
    // The login's restore, without its window: the day's backup.
    const Seam<RestoreOffer> offer(setLoginRestoreOffer,
                                   {[&](const QString &file) { return DatabaseCopy::restore(backup, file); },
                                    &frmrestore::backups, &DatabaseCopy::backupFolder},
                                   {&frmrestore::restoreBeforeLogin, &frmrestore::backups, &DatabaseCopy::backupFolder});
    m_log->clear();
    m_log->defaultAnswer = Messages::Answer::No;
    m_log->answerNo();    // the database as it was, put in place?
    m_log->answerNo();    // the copy of a backup, put in place?
    m_log->answer(restored ? Messages::Answer::Yes : Messages::Answer::No);   // a backup restored?
    m_log->answerYes();   // the restore's own copy in place of the earlier one / a new database
    // A restore leaves the login for the next Ok; the new database has no user, and none is made.
    logInAsAdmin(restored ? 2 : 1);
    QStringList said = m_log->texts();
    QCOMPARE(said.size(), 5);
    QVERIFY2(said[2].endsWith("Restore a backup in its place, as File, Data Restore does? The files named are kept as "
                              "they are, but for\n"
                              + QDir::toNativeSeparators(incoming)
                              + "\nwhich the restore asks about before it makes its own copy under that name."),
             qPrintable(said[2]));
    if (restored) {
        QVERIFY2(said[3].endsWith("Delete it, and restore ZPT_01-02-15.db? No restores nothing, and keeps it."),
                 qPrintable(said[3]));
        QVERIFY2(said[4].startsWith("Data restore successfull. "), qPrintable(said[4]));
        QCOMPARE(appState().LoginUserName, QStringLiteral("Admin"));
    } else {
        QVERIFY2(said[3].endsWith("Create a new, empty database there? The files named are kept as they are."),
                 qPrintable(said[3]));
        QVERIFY2(said[4].startsWith("No user has been created yet."), qPrintable(said[4]));
    }
    // Nothing more was said of them in that start, and the clerk's database is as it was.
    QCOMPARE(hashOf(previous), previousBytes);
    QCOMPARE(QFileInfo::exists(incoming), !restored);
    if (!restored)
        QCOMPARE(hashOf(incoming), incomingBytes);

    // The next start names them for what they are, and keeps them on No.
    m_log->clear();
    appState().db.close();
    logInAsAdmin();
    said = m_log->texts();
    QVERIFY(!said.isEmpty());
    const QString named = QDir::toNativeSeparators(previous) + "\n(the database as it was before a restore)";
    QVERIFY2(said[0].contains(named) && said[0].contains("hold figures that the database in use lacks.")
                 && said[0].contains("move it into the backup folder\n"
                                     + QDir::toNativeSeparators(DatabaseCopy::backupFolder())
                                     + "\nand restore it from File, Data Restore."),
             qPrintable(said[0]));
    QCOMPARE(said[0].contains(QDir::toNativeSeparators(incoming)), !restored);
    for (const QString &text : std::as_const(said))
        QVERIFY2(!text.contains("does not need") && !text.contains("have been removed"), qPrintable(text));
    QCOMPARE(hashOf(previous), previousBytes);

    // The way on it names: the clerk's figures in place again.
    m_log->clear();
    m_log->defaultAnswer = Messages::Answer::Yes;
    if (!appState().db.isOpen())
        QVERIFY(OpenConnection());
    const QString moved = QDir(DatabaseCopy::backupFolder()).filePath("zpt.db.previous");
    QVERIFY(QFile::rename(previous, moved));
    QVERIFY(DatabaseCopy::restore(moved));
    QCOMPARE(branches(), (QStringList{"00105", "00107"}));
    QCOMPARE(databaseFolderFiles(), databaseAlone);
}

void tst_maintenance_copy::restoreBesideLeftovers_data()
{
    QTest::addColumn<QString>("left");    // what an earlier restore that was stopped left beside the database
    QTest::addColumn<bool>("yes");        // the answer, where the restore asks
    QTest::addColumn<QString>("named");   // how the restore names it
    QTest::addColumn<bool>("asked");
    const QString previous = "<db>.previous\n(the database as it was before a restore";
    const QString copy = "<db>.restoring\n(the copy of a backup that a restore was putting in its place";
    QTest::newRow("the database as it was: kept on No, nothing restored")
        << "database as it was" << false << previous + ")" << true;
    QTest::newRow("the database as it was: deleted on Yes, restored") << "database as it was" << true << previous + ")"
                                                                      << true;
    QTest::newRow("the database under a second name: removed unasked")
        << "second name" << false << previous + ", which is the database in use under a second name)" << false;
    QTest::newRow("an unfinished copy: kept on No, nothing restored")
        << "copy cut short" << false << copy + ", not a whole database: <why>)" << true;
    QTest::newRow("an unfinished copy: deleted on Yes, restored")
        << "copy cut short" << true << copy + ", not a whole database: <why>)" << true;
    // A removal is said only once it is seen done; one that fails is the cause.
    QTest::newRow("the database under a second name and a copy of its bytes, that cannot be removed: refused for that")
        << "second name, held, and a copy of its bytes held" << false
        << previous + ", which is the database in use under a second name)\n" + copy
               + ", a copy with the same bytes as the database in use)"
        << false;
    QTest::newRow("the database as it was, that cannot be removed on Yes, and an unfinished copy: refused for that")
        << "database as it was, held, and a copy cut short" << true << previous + ")" << true;
    // An empty database file is a missing one: the database as it was is kept, unasked.
    QTest::newRow("the database as it was, beside an empty database file: kept, restored")
        << "database as it was, beside an empty one" << false << "" << false;
}

// File, Data Restore beside what an earlier restore that was stopped left
// under its names: what may hold figures the database lacks goes only on
// Yes, and No leaves everything as it was.
void tst_maintenance_copy::restoreBesideLeftovers()
{
    QFETCH(QString, left);
    QFETCH(bool, yes);
    QFETCH(QString, named);
    QFETCH(bool, asked);
    QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 1)));
    const QString backup = QDir(DatabaseCopy::backupFolder()).filePath("ZPT_01-02-15.db");
    seedBranch(*m_db, "00107", "Gulshan Branch", 1);
    const QString database = m_db->file();
    const QString file = database + (left == "copy cut short" ? ".restoring" : ".previous");
    if (left.startsWith("second name")) {
        QCOMPARE(::link(QFile::encodeName(database).constData(), QFile::encodeName(file).constData()), 0);
    } else if (left == "copy cut short") {
        QVERIFY(QFile::copy(backup, file));
        QVERIFY(QFile::resize(file, QFileInfo(backup).size() / 2));
    } else {
        QVERIFY(QFile::copy(database, file));
        onOtherConnection(file, {"INSERT INTO TBL_BRANCH (STR_BRANCH_CODE, STR_BRANCH_NAME) VALUES ('00109', 'Only here')"});
    }
    named.replace("<db>", QDir::toNativeSeparators(database)).replace("<why>", DatabaseFile::whyNotADatabase(file));
    // Mounted on itself, it cannot be removed (not even by root).
    std::optional<ReadOnlyMount> held;
    // Beside it, one that can go, or one that cannot either.
    const QString copyCutShort = database + ".restoring";
    std::optional<ReadOnlyMount> alsoHeld;
    if (left.endsWith("a copy of its bytes held")) {
        QVERIFY(QFile::copy(database, copyCutShort));
        alsoHeld.emplace(copyCutShort);
        QVERIFY2(alsoHeld->why().isEmpty(), qPrintable(alsoHeld->why()));
    }
    if (left.contains(", held")) {
        QVERIFY2(noPrivateMounts.isEmpty(), qPrintable(noPrivateMounts));
        held.emplace(file);
        QVERIFY2(held->why().isEmpty(), qPrintable(held->why()));
    }
    if (left.endsWith("and a copy cut short")) {
        QVERIFY(QFile::copy(backup, copyCutShort));
        QVERIFY(QFile::resize(copyCutShort, QFileInfo(backup).size() / 2));
    }
    const QString copyNamed = QDir::toNativeSeparators(copyCutShort)
        + "\n(the copy of a backup that a restore was putting in its place, not a whole database: "
        + DatabaseFile::whyNotADatabase(copyCutShort) + ")";
    if (left.endsWith("beside an empty one")) {
        appState().db.close();
        QVERIFY(QFile::resize(database, 0));
    }
    const QByteArray leftBytes = hashOf(file);
    const QByteArray before = hashOf(database);
    m_log->clear();
    m_log->defaultAnswer = yes ? Messages::Answer::Yes : Messages::Answer::No;
    const bool restored = DatabaseCopy::restore(backup);
    held.reset();
    alsoHeld.reset();
    if (left.contains(", held")) {
        // Nothing else was done, and the cause is named with the way on;
        // only what is seen gone is said to be.
        const bool copy = left.endsWith("and a copy cut short");
        const bool two = bool(left.endsWith("a copy of its bytes held"));
        QVERIFY(!restored);
        QCOMPARE(m_log->texts().size(), asked ? 2 : 1);
        if (copy)
            QVERIFY2(m_log->texts().first().contains(named + "\n" + copyNamed), qPrintable(m_log->texts().first()));
        QCOMPARE(m_log->last(), "ZPT_01-02-15.db could not be restored.\nBeside the database file\n"
                                    + QDir::toNativeSeparators(database) + (two ? "\nlie" : "\nlies")
                                    + " what an earlier restore that was stopped left, which could not be removed:\n"
                                    + named + "\n\n" + QDir::toNativeSeparators(file) + ": Device or resource busy\n"
                                    + (two ? QDir::toNativeSeparators(copyCutShort) + ": Device or resource busy\n" : "")
                                    + (two ? "\nHave them removed" : "\nHave it removed")
                                    + " (its owner or an administrator can), and restore again.\n\nThe database has "
                                      "not been changed."
                                    + (copy ? "\n\nWhat an earlier restore that was stopped left has been removed:\n"
                                                  + copyNamed
                                            : QString()));
        QCOMPARE(hashOf(file), leftBytes);
        QCOMPARE(hashOf(database), before);
        QCOMPARE(branches(), (QStringList{"00105", "00107"}));
        QStringList files = databaseAlone + QStringList{QFileInfo(file).fileName()};
        if (two)
            files << QFileInfo(copyCutShort).fileName();
        files.sort();
        QCOMPARE(databaseFolderFiles(), files);
        return;
    }
    if (left.endsWith("beside an empty one")) {
        QCOMPARE(m_log->texts(), QStringList{"Data restore successfull. \n\n" + QDir::toNativeSeparators(file)
                                             + ", the database as it was before a restore, which an earlier restore "
                                               "that was stopped left, is kept as it was: it may hold figures that the "
                                               "backup lacks."});
        QVERIFY(restored);
        QCOMPARE(hashOf(file), leftBytes);
        QCOMPARE(branches(), QStringList{"00105"});
        QCOMPARE(databaseFolderFiles(), (databaseAlone + QStringList{QFileInfo(file).fileName()}));
        return;
    }
    QCOMPARE(restored, yes || !asked);
    QStringList said = m_log->texts();
    if (asked) {
        QCOMPARE(said.value(0), "Beside the database file\n" + QDir::toNativeSeparators(database)
                                    + "\nlies what an earlier restore that was stopped left, under the name this "
                                      "restore works with:\n"
                                    + named
                                    + "\n\nIt may hold figures that the database in use lacks.\n\nDelete it, and "
                                      "restore ZPT_01-02-15.db? No restores nothing, and keeps it.");
        QCOMPARE(m_log->shown().first().defaultButton, Messages::Answer::No);
        said.removeFirst();
    }
    if (!restored) {
        // Nothing more said, nothing changed.
        QCOMPARE(said, QStringList());
        QCOMPARE(hashOf(file), leftBytes);
        QCOMPARE(hashOf(database), before);
        QCOMPARE(branches(), (QStringList{"00105", "00107"}));
        QCOMPARE(databaseFolderFiles(), (databaseAlone + QStringList{QFileInfo(file).fileName()}));
        return;
    }
    QCOMPARE(said.size(), 1);
    QVERIFY2(said[0].startsWith("Data restore successfull. ")
                 && said[0].endsWith("\n\nWhat an earlier restore that was stopped left has been removed:\n" + named),
             qPrintable(said[0]));
    QCOMPARE(branches(), QStringList{"00105"});
    QCOMPARE(databaseFolderFiles(), databaseAlone);
}

// A backup that cannot be read is refused before anything is asked or
// removed: the clerk is never asked to delete what lies beside the
// database for a restore that cannot happen.
void tst_maintenance_copy::unreadableBackupIsRefusedBeforeAnything()
{
    const QString database = m_db->file();
    const QString previous = database + ".previous";
    QVERIFY(QFile::copy(database, previous));
    onOtherConnection(previous, {"INSERT INTO TBL_BRANCH (STR_BRANCH_CODE, STR_BRANCH_NAME) VALUES ('00109', 'Only here')"});
    const QByteArray kept = hashOf(previous);
    // Picked from the list, then gone: the name leads nowhere.
    QVERIFY(QDir().mkpath(DatabaseCopy::backupFolder()));
    const QString gone = QDir(DatabaseCopy::backupFolder()).filePath("ZPT_01-02-15.db");
    QVERIFY(QFile::link(QDir(m_db->folder()).filePath("moved away.db"), gone));
    m_log->clear();
    QVERIFY(!DatabaseCopy::restore(gone));
    QCOMPARE(m_log->texts(), QStringList{"ZPT_01-02-15.db could not be restored.\nIt cannot be read.\n\n2    No such "
                                         "file or directory\n\nThe database has not been changed."});
    QCOMPARE(hashOf(previous), kept);
    QCOMPARE(databaseFolderFiles(), (databaseAlone + QStringList{"zpt.db.previous"}));
}

void tst_maintenance_copy::journalLeftUnderARestoresName_data()
{
    QTest::addColumn<QString>("name");   // the restore's name the journal is left under
    QTest::addColumn<bool>("held");      // it cannot be removed
    QTest::newRow("under the copy's name: removed") << ".restoring" << false;
    QTest::newRow("under the name of the database as it was: removed") << ".previous" << false;
    QTest::newRow("under the copy's name, that cannot be removed: refused for that") << ".restoring" << true;
    QTest::newRow("under the name of the database as it was, that cannot be removed: refused for that")
        << ".previous" << true;
}

// A journal left under a name the restore makes its files under (its file
// gone) holds another file's change: SQLite would roll it into the copy, or
// into the database as it was, kept aside, should the restore be stopped
// before it ends. It goes first; one that cannot go is the cause named.
void tst_maintenance_copy::journalLeftUnderARestoresName()
{
    QFETCH(QString, name);
    QFETCH(bool, held);
    seedLedger(*m_db);
    QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 1)));
    const qint64 backedUp = m_db->scalar("SELECT SUM(CR_ACCOUNT_FIGURE) FROM TBL_CLOSING_ENTRIES").toLongLong();
    m_db->exec("DELETE FROM TBL_CLOSING_ENTRIES WHERE rowid % 2 = 0");
    const qint64 changed = m_db->scalar("SELECT SUM(CR_ACCOUNT_FIGURE) FROM TBL_CLOSING_ENTRIES").toLongLong();
    const QString left = m_db->file() + name;
    QVERIFY(QFile::copy(m_db->file(), left));
    QProcess other;
    QVERIFY(startOtherProgram(other, left, "BEGIN; UPDATE TBL_CLOSING_ENTRIES SET CR_ACCOUNT_FIGURE = 1;"));
    kill(other);
    QVERIFY(QFile::remove(left));
    const QString journal = left + "-journal";
    QVERIFY(QFileInfo::exists(journal));
    std::optional<ReadOnlyMount> mounted;
    if (held) {
        QVERIFY2(noPrivateMounts.isEmpty(), qPrintable(noPrivateMounts));
        mounted.emplace(journal);
        QVERIFY2(mounted->why().isEmpty(), qPrintable(mounted->why()));
    }
    // What a kill would leave as the copy takes the database's place.
    const QString previous = m_db->file() + ".previous";
    bool looked = false;
    const Seam<std::function<void(const char *)>> atStep(DatabaseCopy::setStepHookForTests, [&](const char *step) {
        if (qstrcmp(step, "put in place") == 0) {
            looked = true;
            QVERIFY(QFileInfo::exists(previous));
            QVERIFY(!QFileInfo::exists(previous + "-journal"));
        }
    });
    m_log->clear();
    const bool restored = DatabaseCopy::restore(QDir(DatabaseCopy::backupFolder()).filePath("ZPT_01-02-15.db"));
    mounted.reset();
    QCOMPARE(m_db->scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    if (held) {
        QVERIFY(!restored);
        QCOMPARE(m_log->texts(), QStringList{"ZPT_01-02-15.db could not be restored.\nWhat a restore that was stopped "
                                             "left beside the database could not be removed:\n"
                                             + QDir::toNativeSeparators(journal)
                                             + ": Device or resource busy\n\nHave it removed (its owner or an "
                                               "administrator can), and restore again.\n\nThe database has not been "
                                               "changed."});
        QCOMPARE(m_db->scalar("SELECT SUM(CR_ACCOUNT_FIGURE) FROM TBL_CLOSING_ENTRIES").toLongLong(), changed);
        QCOMPARE(databaseFolderFiles(), (databaseAlone + QStringList{QFileInfo(journal).fileName()}));
        return;
    }
    QVERIFY(restored);
    QVERIFY(looked);
    QCOMPARE(m_log->texts(), QStringList{"Data restore successfull. "});
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES"), 20000);
    QCOMPARE(m_db->scalar("SELECT SUM(CR_ACCOUNT_FIGURE) FROM TBL_CLOSING_ENTRIES").toLongLong(), backedUp);
    QCOMPARE(databaseFolderFiles(), databaseAlone);
}

void tst_maintenance_copy::failedBackupKeepsConnection_data()
{
    QTest::addColumn<QString>("cause");   // what is in the way, or SQL another program ran
    QTest::addColumn<QString>("said");
    QTest::newRow("the backup folder cannot be made")
        << "a file in the folder's place" << "The folder <folder> cannot be created.\n\n20    Not a directory\n\n";
    QTest::newRow("the program folder cannot be written, and holds no backup folder yet")
        << "a read-only program folder"
        << "The folder <folder> cannot be created: the folder <program> cannot be written by this user, and the folder "
           "OVL_DATA_BACKUP is made there.\n\n30    Read-only file system\n\nLet this user write that folder (its "
           "owner or an administrator can), and back up again.";
    // The database this program works on is checked as its backups are.
    QTest::newRow("a trigger another program added")
        << "CREATE TRIGGER doubled AFTER INSERT ON TBL_CLOSING_ENTRIES BEGIN "
           "UPDATE TBL_CLOSING_ENTRIES SET CR_ACCOUNT_FIGURE = CR_ACCOUNT_FIGURE * 2 WHERE rowid = new.rowid; END"
        << "the trigger doubled";
    QTest::newRow("an index another program added")
        << "CREATE INDEX IX_BY_USER ON TBL_CLOSING_ENTRIES (STR_USER_NAME)" << "the index IX_BY_USER";
    // The cause in the clerk's words, then the system's code, and the way on.
    QTest::newRow("a read-only backup folder")
        << "a read-only folder" << "The folder <folder> cannot be written by this user, and the new backup "
                                   "ZPT_01-02-15.db.partial is made there.\n\n30    Read-only file system\n\nLet this "
                                   "user write that folder (its owner or an administrator can), and back up again.";
    QTest::newRow("a folder under the day's backup name")
        << "a folder" << "In the backup folder,\n<day>\nis a folder, not a backup file, and the backup cannot be "
                         "written under its name. Move it away, and back up again.";
    QTest::newRow("a pipe under the day's backup name")
        << "a pipe" << "In the backup folder,\n<day>\nis a pipe (FIFO), not a backup file, and the backup cannot be "
                       "written under its name. Move it away, and back up again.";
    QTest::newRow("a loop of links under the day's backup name")
        << "a loop of links" << "In the backup folder,\n<day>\nis a link that leads round to itself, not a backup file, "
                                "and the backup cannot be written under its name. Move it away, and back up again.";
    QTest::newRow("a link under the day's backup name into a folder that is not there")
        << "a link into no folder" << "The folder\n<folder>/gone\nthat the day's backup name\n<day>\nlinks to cannot be "
                                      "written.\n\n2    No such file or directory\n\nMake it writable, or move the link "
                                      "away, and back up again.";
    QTest::newRow("a damaged database")
        << "damaged" << "The database file <database> is damaged, or is not a database.\n\n11    database disk "
                        "image is malformed\n\nFile, Data Restore replaces it with a backup made before the damage.";
    QTest::newRow("a journal beside the day's backup cannot be moved aside")
        << "a journal not moved aside"
        << "failed to read or write the earlier backup's journal <day>-journal.\n\n5    Input/output error\n\nSee "
           "that this disk (or the network share) is there and sound, and back up again.";
}

void tst_maintenance_copy::failedBackupKeepsConnection()
{
    QFETCH(QString, cause);
    QFETCH(QString, said);
    const QString dayFile = QDir(DatabaseCopy::backupFolder()).filePath("ZPT_01-02-15.db");
    said.replace("<folder>", QDir::toNativeSeparators(DatabaseCopy::backupFolder()))
        .replace("<day>", QDir::toNativeSeparators(dayFile))
        .replace("<database>", QDir::toNativeSeparators(m_db->file()))
        .replace("<program>", QDir::toNativeSeparators(ProgramFolder::path()));
    QByteArray earlier;
    std::optional<ReadOnlyMount> readOnly;
    std::optional<Seam<std::function<int(const char *, const char *)>>> noRename;
    if (cause == "a file in the folder's place") {
        QFile blocker(DatabaseCopy::backupFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else if (cause == "a read-only program folder") {
        QVERIFY2(noPrivateMounts.isEmpty(), qPrintable(noPrivateMounts));
        QVERIFY(!QFileInfo::exists(DatabaseCopy::backupFolder()));
        readOnly.emplace(ProgramFolder::path());
        QVERIFY2(readOnly->why().isEmpty(), qPrintable(readOnly->why()));
    } else if (cause == "a folder") {
        QVERIFY(QDir().mkpath(dayFile));
    } else if (cause == "a pipe") {
        QVERIFY(QDir().mkpath(DatabaseCopy::backupFolder()));
        QCOMPARE(::mkfifo(QFile::encodeName(dayFile).constData(), 0600), 0);
    } else if (cause == "a loop of links") {
        QVERIFY(QDir().mkpath(DatabaseCopy::backupFolder()));
        QVERIFY(QFile::link(dayFile + ".other", dayFile));
        QVERIFY(QFile::link(dayFile, dayFile + ".other"));
    } else if (cause == "a link into no folder") {
        QVERIFY(QDir().mkpath(DatabaseCopy::backupFolder()));
        QVERIFY(QFile::link(DatabaseCopy::backupFolder() + "/gone/ZPT_01-02-15.db", dayFile));
    } else if (cause == "damaged") {
        // The ledger's page overwritten; the connection sees it once opened again.
        const qint64 page = m_db->scalar("SELECT rootpage FROM sqlite_master WHERE name = 'TBL_CLOSING_ENTRIES'").toLongLong();
        const qint64 pageSize = m_db->scalar("PRAGMA page_size").toLongLong();
        appState().db.close();
        QFile f(m_db->file());
        QVERIFY(f.open(QIODevice::ReadWrite) && f.seek((page - 1) * pageSize));
        QCOMPARE(f.write(QByteArray(pageSize, '\xff')), pageSize);
        f.close();
        QVERIFY(OpenConnection());
    } else {
        QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 1)));
        earlier = hashOf(dayFile);
        if (cause == "a read-only folder") {
            QVERIFY2(noPrivateMounts.isEmpty(), qPrintable(noPrivateMounts));
            readOnly.emplace(DatabaseCopy::backupFolder());
            QVERIFY2(readOnly->why().isEmpty(), qPrintable(readOnly->why()));
        } else if (cause == "a journal not moved aside") {
            // A journal of no change, which another program left beside it.
            QFile journal(dayFile + "-journal");
            QVERIFY(journal.open(QIODevice::WriteOnly) && journal.write(QByteArray(512, '\0')) == 512);
            noRename.emplace(DatabaseFile::setRenameForTests, [](const char *from, const char *to) {
                if (QByteArray(to).endsWith(".set-aside")) {
                    errno = EIO;
                    return -1;
                }
                return std::rename(from, to);
            });
        } else {
            onOtherConnection(m_db->file(), {cause});
        }
    }
    m_log->clear();
    QVERIFY(!DatabaseCopy::backup(QDate(2015, 2, 1)));
    QCOMPARE(m_log->count(), 1);
    QVERIFY(m_log->last().startsWith("The backup could not be made."));
    QVERIFY2(m_log->last().contains(said), qPrintable(m_log->last()));
    QVERIFY(m_log->last().endsWith("The day's earlier backup, if there is one, is as it was."));
    if (cause.startsWith("a link") || cause == "a loop of links") {
        QVERIFY(QFileInfo(dayFile).isSymLink());
        QVERIFY(!QFileInfo::exists(dayFile));
    } else if (cause == "a folder" || cause == "a pipe") {
        QVERIFY(!QFileInfo(dayFile).isFile());
        QVERIFY(QFileInfo::exists(dayFile));
    } else {
        QCOMPARE(hashOf(dayFile), earlier);
    }
    if (cause == "a journal not moved aside")
        QCOMPARE(backupFiles(), (QStringList{"ZPT_01-02-15.db", "ZPT_01-02-15.db-journal"}));
    QVERIFY(appState().db.isOpen());
    QCOMPARE(branches(), QStringList{"00105"});
}

void tst_maintenance_copy::backupFollowsALinkUnderTheDaysName_data()
{
    QTest::addColumn<bool>("earlier");   // the link names the day's earlier backup, else a file not yet made
    QTest::newRow("a link to the day's earlier backup elsewhere") << true;
    QTest::newRow("a link to a file not yet made") << false;
}

// As SQLite follows a link, so does the backup: it replaces the file the
// day's name links to, beside it, and the link stays.
void tst_maintenance_copy::backupFollowsALinkUnderTheDaysName()
{
    QFETCH(bool, earlier);
    const QString dayFile = QDir(DatabaseCopy::backupFolder()).filePath("ZPT_01-02-15.db");
    const QString elsewhere = QDir(m_db->folder()).filePath("elsewhere");
    const QString linked = QDir(elsewhere).filePath("zpt-01-02-15.db");
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QDir().mkpath(DatabaseCopy::backupFolder()));
    if (earlier) {
        QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 1)));
        QVERIFY(QFile::rename(dayFile, linked));
    }
    QVERIFY(QFile::link(linked, dayFile));
    seedBranch(*m_db, "00107", "Gulshan Branch", 1);
    m_log->clear();
    QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 1)));
    QCOMPARE(m_log->texts(), QStringList{"Data Backup Completed .........."});
    QCOMPARE(QFileInfo(dayFile).symLinkTarget(), linked);
    QCOMPARE(DatabaseFile::whyNotADatabase(linked), QString());
    QCOMPARE(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), QStringList{"zpt-01-02-15.db"});
    QCOMPARE(backupFiles(), QStringList{"ZPT_01-02-15.db"});
    // The restore reads it through the link: the later figures.
    m_db->exec("DELETE FROM TBL_BRANCH");
    QVERIFY(DatabaseCopy::restore(dayFile));
    QCOMPARE(branches(), (QStringList{"00105", "00107"}));
}

// The restore window lists what lies in the backup folder, a pipe too (the
// restore refuses it by name), but never a backup that was stopped before
// it was finished.
void tst_maintenance_copy::restoreListsWhatItCanName()
{
    const QString folder = DatabaseCopy::backupFolder();
    QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 1)));
    {
        // A backup killed before its copy was checked and renamed.
        const Seam<std::function<void(const char *)>> stop(DatabaseCopy::setStepHookForTests, [&](const char *step) {
            if (qstrcmp(step, "copied") == 0)
                QVERIFY(QFile::copy(QDir(folder).filePath("ZPT_02-02-15.db.partial"), QDir(folder).filePath("kept")));
        });
        QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 2)));
    }
    QVERIFY(QFile::rename(QDir(folder).filePath("kept"), QDir(folder).filePath("ZPT_03-02-15.db.partial")));
    QCOMPARE(::mkfifo(QFile::encodeName(QDir(folder).filePath("ZPT_04-02-15.db")).constData(), 0600), 0);
    QCOMPARE(frmrestore::backups(), (QStringList{"ZPT_01-02-15.db", "ZPT_02-02-15.db", "ZPT_04-02-15.db"}));
    m_log->clear();
    QVERIFY(!DatabaseCopy::restore(QDir(folder).filePath("ZPT_04-02-15.db")));
    QVERIFY2(m_log->last().contains("It is a pipe (FIFO), not a backup file: pick a backup file."), qPrintable(m_log->last()));
    // That day's backup is made over what the stopped one left.
    m_log->clear();
    QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 3)));
    QCOMPARE(m_log->texts(), QStringList{"Data Backup Completed .........."});
    QVERIFY(!QFileInfo::exists(QDir(folder).filePath("ZPT_03-02-15.db.partial")));
}

void tst_maintenance_copy::restoreRefusesWhatIsNoDatabase_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");   // what the message names, where it matters
    QTest::newRow("text file") << "text" << "";
    QTest::newRow("empty file") << "empty" << "";
    QTest::newRow("database of another program") << "foreign" << "";
    QTest::newRow("truncated backup") << "truncated" << "";
    QTest::newRow("damaged backup") << "damaged" << "";
    QTest::newRow("backup of a newer version") << "newer" << "";
    QTest::newRow("backup without one of its tables") << "missing table" << "the table TBL_MATURITY is missing";
    QTest::newRow("database in write-ahead-log mode") << "wal" << "";
    QTest::newRow("copy cut short by a full disk") << "short" << "";
    // Altered backups that read as whole databases.
    QTest::newRow("a trigger multiplies later saved figures") << "trigger" << "the trigger tenfold";
    QTest::newRow("the closing entries are a view") << "view" << "the table TBL_CLOSING_ENTRIES is a view";
    QTest::newRow("an amount column declared REAL")
        << "real" << "the column CR_ACCOUNT_FIGURE of the table TBL_CLOSING_ENTRIES is declared REAL";
    QTest::newRow("a report view changed") << "report view" << "the view QTOTALACCCHEQUE";
    QTest::newRow("an index Orvalen does not make") << "index" << "the index IX_ONE_FIGURE";
    // Read by key a window sees one figure, read by a scan a report two.
    QTest::newRow("an index that misses a row") << "index misses a row" << "missing from index IX_CLOSING_ENTRIES_KEY";
    // Refused unread: the lock or the copy would wait on a pipe for good, and
    // copy zeros from the device until the disk is full.
    QTest::newRow("a pipe named as the backup") << "pipe" << "It is a pipe (FIFO), not a backup file";
    QTest::newRow("a link to /dev/zero named as the backup")
        << "zero" << "It is a link to /dev/zero, a device, not a backup file";
    QTest::newRow("a pipe beside the backup as its journal")
        << "pipe as its journal" << "Beside it, <candidate>-journal is a pipe (FIFO), not a file";
    QTest::newRow("a database folder that cannot be written")
        << "read-only database folder"
        << "The folder <folder> cannot be written by this user, and the restore's copy of the backup "
           "zpt.db.restoring is made there.\n\n30    Read-only file system\n\nLet this user write that folder (its "
           "owner or an administrator can), and restore again.";
    QTest::newRow("a pipe beside the database as its journal")
        << "pipe as the database's journal" << "<database>-journal is a pipe (FIFO), not a file";
}

void tst_maintenance_copy::restoreRefusesWhatIsNoDatabase()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 1)));
    const QString good = QDir(DatabaseCopy::backupFolder()).filePath("ZPT_01-02-15.db");
    const QString bad = QDir(DatabaseCopy::backupFolder()).filePath("candidate.db");
    reason.replace("<candidate>", QDir::toNativeSeparators(bad))
        .replace("<database>", QDir::toNativeSeparators(m_db->file()))
        .replace("<folder>", QDir::toNativeSeparators(QFileInfo(m_db->file()).absolutePath()));
    QFile::copy(good, bad);
    QStringList lookedAt{"ZPT_01-02-15.db", "candidate.db"};
    QString pipe;
    QFile f(bad);
    std::optional<Seam<qint64>> shortDisk;
    if (kind == "text") {
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("branch;figure\n00105;1500\n");
    } else if (kind == "empty") {
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    } else if (kind == "foreign") {
        QFile::remove(bad);
        onOtherConnection(bad, {"CREATE TABLE photos (name TEXT)"});
    } else if (kind == "truncated") {
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(f.size() / 2));
    } else if (kind == "damaged") {
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Scribble over the pages after the header.
        f.seek(4096);
        f.write(QByteArray(8192, '\x5a'));
    } else if (kind == "newer") {
        onOtherConnection(bad, {"PRAGMA user_version = 999"});
    } else if (kind == "missing table") {
        onOtherConnection(bad, {"DROP TABLE TBL_MATURITY"});
    } else if (kind == "wal") {
        onOtherConnection(bad, {"PRAGMA journal_mode = WAL"});
    } else if (kind == "short") {
        shortDisk.emplace(FileWrite::setWriteBudgetForTests, 4096, -1);
    } else if (kind == "trigger") {
        onOtherConnection(bad, {"CREATE TRIGGER tenfold AFTER INSERT ON TBL_CLOSING_ENTRIES BEGIN "
                                "UPDATE TBL_CLOSING_ENTRIES SET CR_ACCOUNT_FIGURE = CR_ACCOUNT_FIGURE * 10 "
                                "WHERE rowid = new.rowid; END"});
    } else if (kind == "view") {
        // Saved figures go nowhere.
        onOtherConnection(bad, {"DROP TABLE TBL_CLOSING_ENTRIES",
                                "CREATE TABLE kept_entries (STR_ACCOUNT_CODE TEXT, STR_BRANCH_CODE TEXT, "
                                "DT_CLOSING_DATE TEXT, CR_ACCOUNT_FIGURE INTEGER, STR_USER_NAME TEXT, DT_ENTRY_DATE TEXT)",
                                "CREATE VIEW TBL_CLOSING_ENTRIES AS SELECT * FROM kept_entries",
                                "CREATE TRIGGER swallow INSTEAD OF INSERT ON TBL_CLOSING_ENTRIES BEGIN SELECT 1; END"});
    } else if (kind == "real") {
        // 99999999999999999 paise would read back as 1e+17.
        onOtherConnection(bad, {"DROP TABLE TBL_CLOSING_ENTRIES",
                                "CREATE TABLE TBL_CLOSING_ENTRIES (\n"
                                "    STR_ACCOUNT_CODE TEXT COLLATE NOCASE,\n"
                                "    STR_BRANCH_CODE TEXT COLLATE NOCASE,\n"
                                "    DT_CLOSING_DATE TEXT COLLATE NOCASE,\n"
                                "    CR_ACCOUNT_FIGURE REAL,\n"
                                "    STR_USER_NAME TEXT COLLATE NOCASE,\n"
                                "    DT_ENTRY_DATE TEXT COLLATE NOCASE\n"
                                ")",
                                "CREATE INDEX IX_CLOSING_ENTRIES_KEY ON TBL_CLOSING_ENTRIES (STR_BRANCH_CODE, "
                                "DT_CLOSING_DATE, STR_ACCOUNT_CODE)",
                                "CREATE INDEX IX_CLOSING_ENTRIES_DATE ON TBL_CLOSING_ENTRIES (DT_CLOSING_DATE)"});
    } else if (kind == "report view") {
        onOtherConnection(bad, {"DROP VIEW QTOTALACCCHEQUE",
                                "CREATE VIEW QTOTALACCCHEQUE AS SELECT DT_CLOSING_DATE, STR_ACCOUNT_CODE, "
                                "'' AS STR_ACCOUNT_NAME, '' AS PARENT_CODE, '' AS PARENT_NAME, 1 AS N_OFFICES, "
                                "SUM(CR_ACCOUNT_FIGURE) * 2 AS CR_ACCOUNT_FIGURE FROM TBL_CLOSING_ENTRIES "
                                "GROUP BY DT_CLOSING_DATE, STR_ACCOUNT_CODE"});
    } else if (kind == "index") {
        // One figure per office and date: every save of a second account fails.
        onOtherConnection(bad, {"CREATE UNIQUE INDEX IX_ONE_FIGURE ON TBL_CLOSING_ENTRIES (STR_BRANCH_CODE, "
                                "DT_CLOSING_DATE)"});
    } else if (kind == "pipe" || kind.startsWith("pipe as")) {
        pipe = kind == "pipe" ? bad : kind == "pipe as its journal" ? bad + "-journal" : m_db->file() + "-journal";
        if (kind == "pipe")
            QVERIFY(QFile::remove(bad));
        // The database's, once this program has written it for the last time.
        if (kind != "pipe as the database's journal")
            QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        if (kind == "pipe as its journal")
            lookedAt << "candidate.db-journal";
    } else if (kind == "zero") {
        QVERIFY(QFile::remove(bad));
        QVERIFY(QFile::link("/dev/zero", bad));
    } else if (kind == "index misses a row") {
        // The key index made without the second figure, then given back the
        // statement Orvalen makes it with: the schema is as Orvalen makes it.
        const QString key = "IX_CLOSING_ENTRIES_KEY";
        QString made;
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "schema");
            other.setDatabaseName(bad);
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.exec("SELECT sql FROM sqlite_master WHERE name = '" + key + "'") && q.next());
            made = q.value(0).toString();
            q.finish();
            other.close();
        }
        QSqlDatabase::removeDatabase("schema");
        onOtherConnection(bad, {"INSERT INTO TBL_CLOSING_ENTRIES VALUES ('A0101', '00105', '2014-12-31', 100000, 'Karim', "
                                "'2015-01-02 10:00:00'), ('A0102', '00105', '2014-12-31', 250000, 'Karim', "
                                "'2015-01-02 10:00:00')",
                                "DROP INDEX " + key, made + " WHERE CR_ACCOUNT_FIGURE <> 250000",
                                "PRAGMA writable_schema = ON",
                                "UPDATE sqlite_master SET sql = '" + made + "' WHERE name = '" + key + "'"});
    }
    f.close();

    m_db->exec("UPDATE TBL_BRANCH SET STR_BRANCH_NAME = 'Changed after the backup'");
    const QByteArray before = hashOf(m_db->file());
    if (kind == "pipe as the database's journal")
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    std::optional<ReadOnlyMount> readOnly;
    if (kind == "read-only database folder") {
        QVERIFY2(noPrivateMounts.isEmpty(), qPrintable(noPrivateMounts));
        readOnly.emplace(QFileInfo(m_db->file()).absolutePath());
        QVERIFY2(readOnly->why().isEmpty(), qPrintable(readOnly->why()));
    }
    m_log->clear();
    const bool restored = DatabaseCopy::restore(bad);
    shortDisk.reset();
    readOnly.reset();
    // SQLite would wait on it at the next read of the database.
    if (kind == "pipe as the database's journal")
        QVERIFY(QFile::remove(pipe));
    QVERIFY(!restored);
    QCOMPARE(m_log->count(), 1);
    QVERIFY2(m_log->last().contains("The database has not been changed."), qPrintable(m_log->last()));
    QVERIFY2(m_log->last().contains(reason), qPrintable(m_log->last()));
    QVERIFY(appState().db.isOpen());
    QCOMPARE(hashOf(m_db->file()), before);
    QCOMPARE(m_db->scalar("SELECT STR_BRANCH_NAME FROM TBL_BRANCH").toString(),
             QStringLiteral("Changed after the backup"));
    QCOMPARE(databaseFolderFiles(), databaseAlone);
    // Looking at the file left nothing beside it either.
    QCOMPARE(QDir(DatabaseCopy::backupFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
             lookedAt);
}

void tst_maintenance_copy::restoreBesideAnotherProgramsWrite_data()
{
    QTest::addColumn<QString>("file");     // what the other program works on: "database", "backup", or
                                           // "linked backup" (the file a backup's name links to)
    QTest::addColumn<QString>("write");    // its work, for the sqlite3 tool
    QTest::addColumn<QString>("then");     // "killed", "running", "moved away" (killed, then the
                                           // database moved), "truncated", "header overwritten"; either
                                           // of the first two with ", backed up again" (the changed figures);
                                           // "killed as it is locked" (as the restore is about to lock the
                                           // database), "disk full as it is kept aside", "read-only",
                                           // "last rename fails" (the copy's into the database's place;
                                           // ", a journal beside": one of no change, which goes with it)
    QTest::addColumn<bool>("links");       // hard links can be made beside the database
    QTest::addColumn<QString>("refusal");  // what a refusal names (<database>: its file); empty: restored
    const QString deleting = "BEGIN; DELETE FROM TBL_CLOSING_ENTRIES WHERE rowid % 2 = 0;";
    const QString changing = "BEGIN; UPDATE TBL_CLOSING_ENTRIES SET CR_ACCOUNT_FIGURE = CR_ACCOUNT_FIGURE + 7 "
                             "WHERE rowid % 3 = 0;";
    const QString logged = "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
                           "UPDATE TBL_CLOSING_ENTRIES SET CR_ACCOUNT_FIGURE = CR_ACCOUNT_FIGURE + 100000;";
    QTest::newRow("database: killed while deleting rows") << "database" << deleting << "killed" << true << "";
    QTest::newRow("database: killed while changing figures") << "database" << changing << "killed" << true << "";
    // Refused in the failure table's words for the lock it holds, with
    // SQLite's code for it: a change too large for its cache keeps the
    // database for itself.
    const QString exclusively = "Another program keeps <held> locked for itself, so that no other program may read or "
                                "change it.\n\n5    database is locked\n\nClose that program, and restore again.";
    QTest::newRow("database: still writing")
        << "database" << deleting << "running" << true << QString(exclusively).replace("<held>", "the database <database>");
    QTest::newRow("database: a writer's lock, nothing written yet")
        << "database" << "BEGIN IMMEDIATE;" << "running" << true
        << "Another program has the database <database> open and is changing it.\n\n5    database is locked\n\n"
           "Close that program, or let it finish, and restore again.";
    QTest::newRow("database: read by another program")
        << "database" << "BEGIN; SELECT count(*) FROM TBL_CLOSING_ENTRIES;" << "running" << true
        << "Another program is reading the database <database>, and a change can be written only once it has "
           "finished.\n\n5    database is locked\n\nClose that program, or let it finish reading, and restore again.";
    QTest::newRow("database: killed, where no hard link can be made") << "database" << changing << "killed" << false << "";
    QTest::newRow("database: moved away from its log") << "database" << logged << "moved away" << true << "";
    QTest::newRow("database: cut short") << "database" << "" << "truncated" << true << "";
    QTest::newRow("database: header overwritten") << "database" << "" << "header overwritten" << true << "";
    QTest::newRow("database: killed just as the restore locks it")
        << "database" << changing << "killed as it is locked" << true
        << "A program that was changing the database stopped just now and left <database>-journal beside it: "
           "restore again.";
    QTest::newRow("database: no room to keep it aside, where no hard link can be made")
        << "database" << "" << "disk full as it is kept aside" << false << "The database file cannot be kept aside: ";
    // Its lock needs it opened for writing: the way on names the file.
    QTest::newRow("database: read-only")
        << "database" << "" << "read-only" << true
        << "could not be restored.\nThe database file <database> cannot be written by this user.\n\n30    Read-only "
           "file system\n\nLet this user write that file (its owner or an administrator can), and restore again.";
    // The copy cannot take the database's place: nothing the restore moved stays moved.
    QTest::newRow("database: the last rename fails")
        << "database" << "" << "last rename fails" << true
        << "The database file cannot be replaced: the disk that holds the folder <folder> failed to read or write the "
           "restore's copy of the backup <database>.restoring.\n\n5    Input/output error\n\nSee that this disk (or the "
           "network share) is there and sound, and restore again.";
    QTest::newRow("database: the last rename fails, a journal of no change beside it")
        << "database" << "" << "last rename fails, a journal beside" << true
        << "The database file cannot be replaced: the disk that holds the folder <folder> failed to read or write the "
           "restore's copy of the backup <database>.restoring.\n\n5    Input/output error\n\nSee that this disk (or the "
           "network share) is there and sound, and restore again.";
    // The copy never takes its place beside a journal of the database as it was.
    QTest::newRow("database: a journal of no change beside it that cannot go with it")
        << "database" << "" << "journal's rename fails, a journal beside" << true
        << "The database file cannot be replaced: the disk that holds the folder <folder> failed to read or write a "
           "journal of the database <database>-journal.\n\n5    Input/output error\n\nSee that this disk (or the "
           "network share) is there and sound, and restore again.";
    QTest::newRow("backup: killed while changing figures") << "backup" << changing << "killed" << true << "";
    QTest::newRow("backup: killed while deleting rows") << "backup" << deleting << "killed" << true << "";
    QTest::newRow("backup: still writing")
        << "backup" << changing << "running" << true << QString(exclusively).replace("<held>", "the backup");
    QTest::newRow("backup: a writer's lock, nothing written yet")
        << "backup" << "BEGIN IMMEDIATE;" << "running" << true
        << "Another program has the backup open and is changing it.\n\n5    database is locked\n\nClose that "
           "program, or let it finish, and restore again.";
    QTest::newRow("backup: write-ahead-log mode, with its log")
        << "backup" << logged << "killed" << true << "ZPT_01-02-15.db-wal";
    // The day's next backup never lies beside the journal of the earlier one.
    QTest::newRow("backup: killed, then backed up again the same day")
        << "backup" << changing << "killed, backed up again" << true << "";
    QTest::newRow("backup: still writing, then backed up again the same day")
        << "backup" << changing << "running, backed up again" << true
        << QString(exclusively).replace("<held>", "the backup");
    // Read as SQLite reads it: with the journal beside the file the link names.
    QTest::newRow("backup through a link: killed while changing figures")
        << "linked backup" << changing << "killed" << true << "";
}

void tst_maintenance_copy::restoreBesideAnotherProgramsWrite()
{
    QFETCH(QString, file);
    QFETCH(QString, write);
    QFETCH(QString, then);
    QFETCH(bool, links);
    QFETCH(QString, refusal);
    refusal.replace("<database>", QDir::toNativeSeparators(m_db->file()))
        .replace("<folder>", QDir::toNativeSeparators(QFileInfo(m_db->file()).absolutePath()));
    // 20,000 ledger rows backed up, then changed on every page.
    seedLedger(*m_db);
    QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 1)));
    const QString backup = QDir(DatabaseCopy::backupFolder()).filePath("ZPT_01-02-15.db");
    qint64 backedUp = m_db->scalar("SELECT SUM(CR_ACCOUNT_FIGURE) FROM TBL_CLOSING_ENTRIES").toLongLong();
    m_db->exec("UPDATE TBL_CLOSING_ENTRIES SET CR_ACCOUNT_FIGURE = CR_ACCOUNT_FIGURE + 1");
    const qint64 changed = backedUp + 20000;
    const QString database = m_db->file();
    QStringList expectedFiles = databaseAlone;
    QString backupFile = backup;   // the file itself
    if (file == "linked backup") {
        backupFile = QDir(m_db->folder()).filePath("elsewhere/zpt-backup.db");
        QVERIFY(QDir().mkpath(QFileInfo(backupFile).path()));
        QVERIFY(QFile::rename(backup, backupFile));
        QVERIFY(QFile::link(backupFile, backup));
    }

    std::optional<Seam<std::function<int(const char *, const char *)>>> noLinks;
    if (!links)
        noLinks.emplace(DatabaseCopy::setLinkForTests, [](const char *, const char *) {
            errno = EPERM;   // as on a file system without hard links
            return -1;
        });
    if (then == "moved away")
        appState().db.close();   // another program's work, this one not running
    QProcess other;
    if (!write.isEmpty() && then != "killed as it is locked") {
        QVERIFY(startOtherProgram(other, file == "database" ? database : backupFile, write));
        if (!then.startsWith("running"))
            kill(other);
    }
    // Not even root may write it.
    std::optional<ReadOnlyMount> readOnly;
    if (then == "read-only") {
        QVERIFY2(noPrivateMounts.isEmpty(), qPrintable(noPrivateMounts));
        readOnly.emplace(database);
        QVERIFY2(readOnly->why().isEmpty(), qPrintable(readOnly->why()));
    }
    std::optional<Seam<std::function<int(const char *, const char *)>>> noRename;
    if (then.startsWith("last rename fails") || then.startsWith("journal's rename fails")) {
        const QByteArray target = QFile::encodeName(DatabaseFile::resolved(database))
            + (then.startsWith("journal") ? ".previous-journal" : "");
        noRename.emplace(DatabaseFile::setRenameForTests, [target](const char *from, const char *to) {
            if (target == to) {
                errno = EIO;
                return -1;
            }
            return std::rename(from, to);
        });
        if (then.endsWith("a journal beside")) {
            QFile journal(database + "-journal");
            QVERIFY(journal.open(QIODevice::WriteOnly) && journal.write(QByteArray(512, '\0')) == 512);
            expectedFiles << "zpt.db-journal";
        }
    }
    std::optional<Seam<qint64>> fullDisk;
    const Seam<std::function<void(const char *)>> atStep(DatabaseCopy::setStepHookForTests, [&](const char *step) {
        if (then == "killed as it is locked" && qstrcmp(step, "lock") == 0) {
            QVERIFY(startOtherProgram(other, database, write));
            kill(other);
        } else if (then == "disk full as it is kept aside" && qstrcmp(step, "set aside") == 0) {
            fullDisk.emplace(FileWrite::setWriteBudgetForTests, 0, -1);
        }
    });
    if (then.endsWith("backed up again")) {
        // The journal left belongs to the earlier backup: moved aside, or
        // while its program runs, no backup.
        m_log->clear();
        const bool made = DatabaseCopy::backup(QDate(2015, 2, 1));
        QCOMPARE(made, then.startsWith("killed"));
        QVERIFY2(m_log->last().contains(QDir::toNativeSeparators(backup + (made ? "-journal.set-aside" : "-journal"))),
                 qPrintable(m_log->last()));
        if (made)
            backedUp = changed;
        else
            QVERIFY2(m_log->last().startsWith(
                         "The backup could not be made.\n\nAnother program keeps the day's earlier backup locked for "
                         "itself, so that no other program may read or change it.\n\n5    database is locked\n\nClose "
                         "that program, and back up again.\n\nBeside that backup lies "),
                     qPrintable(m_log->last()));
    }
    if (then == "moved away") {
        QVERIFY(QFile::rename(database, QDir(m_db->folder()).filePath("moved.db")));
        expectedFiles << "zpt.db-shm.set-aside" << "zpt.db-wal.set-aside";
    } else if (then == "truncated" || then == "header overwritten") {
        QFile f(database);
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (then == "truncated")
            QVERIFY(f.resize(f.size() / 3));
        else
            QCOMPARE(f.write(QByteArray(100, 'x')), qint64(100));
    }

    m_log->clear();
    const bool restored = DatabaseCopy::restore(backup);
    fullDisk.reset();
    kill(other);
    QVERIFY2(m_log->count() == 1, qPrintable(m_log->texts().join("\n---\n")));
    if (refusal.isEmpty()) {
        QVERIFY2(restored && m_log->last().startsWith("Data restore successfull. "), qPrintable(m_log->last()));
        for (const QString &aside : expectedFiles.mid(2))
            QVERIFY2(m_log->last().contains(aside), qPrintable(m_log->last()));
        // What the other program left unfinished in the backup was rolled back, and is said.
        if (file != "database" && then == "killed")
            QVERIFY2(m_log->last().contains(QDir::toNativeSeparators(backupFile + "-journal") + " has been rolled back"),
                     qPrintable(m_log->last()));
    } else {
        QVERIFY(!restored);
        QVERIFY2(m_log->last().contains(refusal), qPrintable(m_log->last()));
        QVERIFY(m_log->last().contains("The database has not been changed."));
    }
    // Exactly the backup, or exactly the database as it was before the write.
    QVERIFY(appState().db.isOpen());
    QCOMPARE(m_db->scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES"), 20000);
    QCOMPARE(m_db->scalar("SELECT SUM(CR_ACCOUNT_FIGURE) FROM TBL_CLOSING_ENTRIES").toLongLong(),
             refusal.isEmpty() ? backedUp : changed);
    expectedFiles.sort();
    QCOMPARE(databaseFolderFiles(), expectedFiles);
}

void tst_maintenance_copy::restoreKeepsTheLinkToTheDatabase()
{
    // The database lies elsewhere; the program folder holds a link to it.
    const QString database = m_db->file();
    const QString real = QDir(m_db->folder()).filePath("shared/zpt-real.db");
    appState().db.close();
    QVERIFY(QDir().mkpath(QFileInfo(real).path()));
    QVERIFY(QFile::rename(database, real));
    QVERIFY(QFile::link(real, database));
    QVERIFY(OpenConnection());
    QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 1)));
    m_db->exec("DELETE FROM TBL_BRANCH");
    seedBranch(*m_db, "00107", "Gulshan Branch", 1);

    m_log->clear();
    QVERIFY(DatabaseCopy::restore(QDir(DatabaseCopy::backupFolder()).filePath("ZPT_01-02-15.db")));
    QCOMPARE(m_log->texts(), QStringList{"Data restore successfull. "});
    QCOMPARE(branches(), QStringList{"00105"});
    // The link stays, and the file it names holds the restored figures.
    QVERIFY(QFileInfo(database).isSymLink());
    QCOMPARE(QFileInfo(database).symLinkTarget(), real);
    {
        QSqlDatabase direct = QSqlDatabase::addDatabase("QSQLITE", "direct");
        direct.setDatabaseName(real);
        QVERIFY(direct.open());
        QSqlQuery q(direct);
        QVERIFY(q.exec("SELECT group_concat(STR_BRANCH_CODE) FROM TBL_BRANCH") && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("00105"));
        q.finish();
        direct.close();
    }
    QSqlDatabase::removeDatabase("direct");
    // The one-copy lock lies beside the file itself.
    QCOMPARE(databaseFolderFiles(), QStringList{"zpt.db"});
    QCOMPARE(QDir(QFileInfo(real).path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"zpt-real.db", "zpt-real.db.lock"}));
}

void tst_maintenance_copy::restoredCopyThatCannotBeOpenedIsUndone_data()
{
    QTest::addColumn<bool>("putBackFails");
    QTest::newRow("put back") << false;
    QTest::newRow("the database as it was cannot be put back") << true;
}

void tst_maintenance_copy::restoredCopyThatCannotBeOpenedIsUndone()
{
    QFETCH(bool, putBackFails);
    QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 1)));
    seedBranch(*m_db, "00107", "Gulshan Branch", 1);
    const QString database = m_db->file();
    // The copy is spoilt the moment it has taken the database's place; a
    // folder in its place cannot be renamed over either.
    const Seam<std::function<void(const char *)>> spoil(DatabaseCopy::setStepHookForTests, [&](const char *step) {
        if (qstrcmp(step, "bring up to date") != 0)
            return;
        if (putBackFails) {
            QVERIFY(QFile::remove(database));
            QVERIFY(QDir().mkpath(database + "/in-the-way"));
            return;
        }
        QFile f(database);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QCOMPARE(f.write(QByteArray(100, 'x')), qint64(100));
    });
    m_log->clear();
    QVERIFY(!DatabaseCopy::restore(QDir(DatabaseCopy::backupFolder()).filePath("ZPT_01-02-15.db")));
    QVERIFY2(m_log->last().startsWith("ZPT_01-02-15.db could not be restored.\nThe restored copy cannot be opened."),
             qPrintable(m_log->last()));
    if (putBackFails) {
        const QString previous = DatabaseFile::previousFile(database);
        QVERIFY2(m_log->last().endsWith("The database as it was cannot be put back.\n\n21    Is a directory\n\nIt is "
                                        "kept as\n" + QDir::toNativeSeparators(previous)),
                 qPrintable(m_log->last()));
        QVERIFY(!appState().db.isOpen());
        QVERIFY(OpenConnectionTo(previous));
        QCOMPARE(branches(), (QStringList{"00105", "00107"}));
        appState().db.close();
        QVERIFY(QDir(database).removeRecursively());
        return;
    }
    QVERIFY(m_log->last().endsWith("The database as it was has been put back."));
    QVERIFY(appState().db.isOpen());
    QCOMPARE(branches(), (QStringList{"00105", "00107"}));
    QCOMPARE(databaseFolderFiles(), databaseAlone);
}

void tst_maintenance_copy::restoreWindow()
{
    QVERIFY(DatabaseCopy::backup(QDate(2014, 12, 5)));
    QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 1)));
    m_db->exec("DELETE FROM TBL_BRANCH");
    m_log->clear();

    frmMDIForm main;
    main.resize(1000, 700);
    main.show();
    QWidget *w = main.showChild("frmrestore");
    QVERIFY(w);
    auto *list = w->findChild<QListWidget *>("File1");
    auto *ok = w->findChild<QPushButton *>("cmdok");
    auto *close = w->findChild<QPushButton *>("cmdclose");
    QVERIFY(list && ok && close);
    QCOMPARE(ok->text(), QStringLiteral("Ok"));
    QCOMPARE(close->text(), QStringLiteral("Close"));
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QStringLiteral("ZPT_01-02-15.db"));
    QVERIFY(!ok->isEnabled());

    QCOMPARE(lookProblem(w), QString());
    grabForReview(&main, "frmrestore");

    QListWidgetItem *item = list->item(1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    QVERIFY(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(m_log->texts(), QStringList{"Data restore successfull. "});
    QCOMPARE(branches(), QStringList{"00105"});
    QVERIFY(!ok->isEnabled());
    QTRY_VERIFY(close->hasFocus());
    // The same file clicked again makes Ok available again.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    QVERIFY(ok->isEnabled());

    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(main.mdiArea()->subWindowList().isEmpty());
}

void tst_maintenance_copy::damagedDatabaseIsRestoredAtTheLogin_data()
{
    QTest::addColumn<QString>("damage");    // "cut short", "header overwritten", "users' page overwritten", "held exclusively"
    QTest::addColumn<bool>("yes");          // the answer to the offer
    QTest::addColumn<bool>("mended");       // the database is whole again when the restore locks it
    QTest::addColumn<QString>("said");      // what the last message says
    QTest::newRow("cut short: restored") << "cut short" << true << false << "Data restore successfull. ";
    QTest::newRow("header overwritten: restored") << "header overwritten" << true << false << "Data restore successfull. ";
    // The file opens; the login's own read finds the damage.
    QTest::newRow("users' page overwritten: restored")
        << "users' page overwritten" << true << false << "Data restore successfull. ";
    QTest::newRow("declined: nothing changes") << "cut short" << false << false << "Restore a backup in its place";
    // Nobody replaces a database the login could open.
    QTest::newRow("mended meanwhile: refused")
        << "header overwritten" << true << true << "is not damaged now: log in, and restore from File, Data Restore.";
    QTest::newRow("held exclusively, not damaged: no offer")
        << "held exclusively" << true << false
        << "cannot be opened: another program keeps the database locked for itself, so that no other program may "
           "read or change it.\n\n5    database is locked\n\nClose that program, and try again.";
    // Nothing to pick from: said, with what to do.
    QTest::newRow("cut short, no backup: no offer")
        << "cut short, no backup" << true << false
        << "cannot be opened: the database file <database> is damaged, or is not a database.\n\n11    database disk "
           "image is malformed\n\nRestore a backup made before the damage in its place.\n\nThere is no backup to "
           "restore in its place: the folder\n<folder>\nholds none.";
}

void tst_maintenance_copy::damagedDatabaseIsRestoredAtTheLogin()
{
    QFETCH(QString, damage);
    QFETCH(bool, yes);
    QFETCH(bool, mended);
    QFETCH(QString, said);
    said.replace("<folder>", QDir::toNativeSeparators(DatabaseCopy::backupFolder()))
        .replace("<database>", QDir::toNativeSeparators(m_db->file()));
    const bool noBackup = damage.endsWith(", no backup");
    const Seam<int> quickHashes(PasswordHash::setIterations, 1000, PasswordHash::iterations());
    QString why;
    QVERIFY2(UserStore::save("Admin", "Secret", &why), qPrintable(why));
    QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 1)));
    seedBranch(*m_db, "00107", "Gulshan Branch", 1);
    const QString database = m_db->file();
    const QString backup = QDir(DatabaseCopy::backupFolder()).filePath("ZPT_01-02-15.db");
    qint64 usersPage = 0, pageSize = 0;
    {
        QSqlQuery q;
        QVERIFY(appState().db.run(q, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                                     "WHERE name = 'TBL_USERS'"));
        QVERIFY(q.next());
        usersPage = q.value(0).toLongLong();
        pageSize = q.value(1).toLongLong();
    }
    appState().db.close();
    QProcess other;
    if (damage == "held exclusively") {
        QVERIFY(startOtherProgram(other, database, "BEGIN EXCLUSIVE;"));
    } else {
        QFile f(database);
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (damage.startsWith("cut short")) {
            QVERIFY(f.resize(f.size() / 2));
        } else if (damage == "users' page overwritten") {
            QVERIFY(usersPage > 1);
            QVERIFY(f.seek((usersPage - 1) * pageSize));
            QCOMPARE(f.write(QByteArray(pageSize, '\xff')), pageSize);
        } else {
            QCOMPARE(f.write(QByteArray(100, 'x')), qint64(100));
        }
    }
    if (noBackup)
        QVERIFY(QFile::remove(backup));
    const QByteArray before = hashOf(database);
    const Seam<std::function<void(const char *)>> mend(DatabaseCopy::setStepHookForTests, [&](const char *step) {
        if (mended && qstrcmp(step, "set aside") == 0) {
            QFile::remove(database);
            QVERIFY(QFile::copy(backup, database));
        }
    });
    // The restore window, once it is there: the backup picked, and Ok.
    bool windowShown = false;
    QTimer pick;
    connect(&pick, &QTimer::timeout, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<frmrestore *>(w);
            if (!window || !window->isVisible() || windowShown)
                continue;
            windowShown = true;
            grabForReview(window, "frmrestore-before-login");
            auto *list = window->findChild<QListWidget *>("File1");
            QVERIFY(list->count() == 1);
            list->setCurrentRow(0);
            const QPointer<frmrestore> open(window);
            QTest::mouseClick(window->findChild<QPushButton *>("cmdok"), Qt::LeftButton);
            // A refusal leaves it open for another pick; Close ends it.
            if (open)
                QTest::mouseClick(window->findChild<QPushButton *>("cmdclose"), Qt::LeftButton);
        }
    });
    pick.start(20);

    LogIn login;
    login.show();
    auto *name = login.findChild<QLineEdit *>("txtUserName");
    auto *password = login.findChild<QLineEdit *>("txtPassword");
    name->setText("Admin");
    password->setText("Secret");
    m_log->clear();
    m_log->defaultAnswer = yes ? Messages::Answer::Yes : Messages::Answer::No;
    QTest::keyClick(password, Qt::Key_Return);
    pick.stop();
    QVERIFY2(m_log->last().contains(said), qPrintable(m_log->texts().join("\n---\n")));
    const Messages::Request &first = m_log->shown().first();
    QVERIFY(first.text.startsWith("The database file\n" + QDir::toNativeSeparators(database)
                                  + (damage == "users' page overwritten" ? "\ncannot be read" : "\ncannot be opened")));
    const bool offered = damage != "held exclusively" && !noBackup;
    QCOMPARE(first.buttons, offered ? Messages::Buttons::YesNo : Messages::Buttons::Ok);
    QCOMPARE(windowShown, yes && offered);
    QVERIFY(login.isVisible());
    finish(other);
    if (!yes || mended || !offered) {
        QCOMPARE(m_log->count(), mended ? 2 : 1);
        QCOMPARE(hashOf(database), mended ? hashOf(backup) : before);
        return;
    }
    // The login goes on, on the restored database.
    QCOMPARE(m_log->count(), 2);
    m_log->clear();
    QTest::keyClick(password, Qt::Key_Return);
    QCOMPARE(m_log->count(), 0);
    QCOMPARE(appState().LoginUserName, QStringLiteral("Admin"));
    QCOMPARE(branches(), QStringList{"00105"});
    QCOMPARE(databaseFolderFiles(), databaseAlone);
}

void tst_maintenance_copy::menuCommands()
{
    frmMDIForm main;
    main.show();
    main.findChild<QAction *>("mnubackup")->trigger();
    QCOMPARE(m_log->texts(), QStringList{"Data Backup Completed .........."});
    QCOMPARE(backupFiles(), QStringList{DatabaseCopy::backupFileName(QDate::currentDate())});
    QVERIFY(appState().db.isOpen());

    // The import needs the older table, which a database of this program
    // does not have: the failed read is said, and what it means.
    m_log->clear();
    const int before = m_db->count("TBL_CLOSING_ENTRIES");
    main.findChild<QAction *>("mnuimport")->trigger();
    QCOMPARE(m_log->count(), 1);
    QVERIFY2(m_log->last().contains(QRegularExpression("^\\d+    no such table: soa0607\n\n.*older system")),
             qPrintable(m_log->last()));
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES"), before);
}

QTEST_MAIN(tst_maintenance_copy)
#include "tst_maintenance_copy.moc"
