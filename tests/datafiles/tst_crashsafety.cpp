// A copy of the program killed at any moment of an append of many offices,
// of a backup or of a restore leaves a database that opens, checks whole and
// holds every office wholly before or wholly after; the day's backup is the
// earlier file or a complete checked copy. The copies killed are this test
// program itself, started again with "--child".
#include "core/db/appstate.h"
#include "core/db/connection.h"
#include "core/db/databasefile.h"
#include "core/db/programfolder.h"
#include "core/db/schema.h"
#include "core/values/messages.h"
#include "datafiles/databasecopy.h"
#include "datafiles/dataexchange.h"
#include "datafiles/filewrite.h"
#include "exchangefixture.h"
#include "mountnamespace.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sqlite3.h>
#include <cstdio>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace ExchangeFixture;

namespace {

const QDate closing(2014, 12, 31);
const QDate backupDay(2015, 2, 1);
constexpr int Offices = 16;
constexpr int Runs = 20;

QStringList officeCodes()
{
    QStringList out;
    for (int i = 0; i < Offices; ++i)
        out << QString::number(10001 + i);
    return out;
}

QString databaseIn(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("database/zpt.db"));
}

QByteArray hashOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

bool replaceFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

// ---- the copy of the program that is killed ---------------------------------

int childMain(const QStringList &args)
{
    const QString mode = args.value(0);
    const Seam folder(ProgramFolder::setPath, args.value(1), ProgramFolder::path());
    const Seam source(setDataSourceResolver, [](QString *) { return ProgramFolder::databaseFile(); });
    const Seam answers(Messages::setHandler, [](const Messages::Request &r) {
        std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
        return r.buttons == Messages::Buttons::Ok ? Messages::Answer::Ok : Messages::Answer::Yes;
    });
    // A restore before a login, of a database that is missing.
    if (mode.startsWith(QLatin1String("restore-missing"))) {
        const QByteArray at = args.value(3).toLatin1();
        const Seam stopAt(DatabaseCopy::setStepHookForTests, [at](const char *name) {
            if (at == name)
                std::raise(SIGKILL);
        });
        return DatabaseCopy::restore(args.value(2), ProgramFolder::databaseFile()) ? 0 : 6;
    }
    if (!OpenConnection())
        return 3;
    if (mode.startsWith(QLatin1String("open"))) {
        std::printf("opened\n");
        return 0;
    }
    // Killed at the step named, in a restore-at run.
    const QByteArray step = mode == QLatin1String("restore-at") ? args.value(3).toLatin1() : QByteArray();
    const Seam stopAt(DatabaseCopy::setStepHookForTests, [step](const char *name) {
        if (step == name)
            std::raise(SIGKILL);
    });
    std::printf("ready\n");
    std::fflush(stdout);
    if (mode == QLatin1String("append")) {
        const QString root = args.value(2);
        for (const QString &folder : DataExchange::receivedFolders(root))
            if (DataExchange::appendOffice(appState().db, DataExchange::officeOfFolder(folder), QString(), closing, root).status
                != DataExchange::AppendStatus::Appended)
                return 4;
        return 0;
    }
    if (mode == QLatin1String("create")) {
        for (const QString &office : officeCodes())
            if (!DataExchange::createOfficeFiles(appState().db, office, office, closing, args.value(2)).ok)
                return 8;
        return 0;
    }
    if (mode == QLatin1String("clear")) {
        const QString root = args.value(2);
        DataExchange::removeStoppedClearing(root);
        for (const DataExchange::Clearing &c : DataExchange::clearAppendedFolders(DataExchange::receivedFolders(root), root))
            if (c.outcome != DataExchange::Clearing::Outcome::Deleted)
                return 9;
        return 0;
    }
    // The first office's folder, killed at the nth time the step is reached.
    if (mode == QLatin1String("create-at")) {
        const QByteArray at = args.value(3).toLatin1();
        int left = args.value(4).toInt();
        const Seam stopAt(FileWrite::setStepHookForTests, [at, &left](const char *name) {
            if (at == name && --left == 0)
                std::raise(SIGKILL);
        });
        const Seam noSwap(FileWrite::setNoSwapForTests, args.value(5) == QLatin1String("no swap"), false);
        DataExchange::createOfficeFiles(appState().db, officeCodes().first(), officeCodes().first(), closing,
                                        args.value(2));
        return 9;
    }
    if (mode == QLatin1String("backup"))
        return DatabaseCopy::backup(backupDay) ? 0 : 5;
    if (mode == QLatin1String("restore") || mode == QLatin1String("restore-at"))
        return DatabaseCopy::restore(args.value(2)) ? 0 : 6;
    if (mode == QLatin1String("hold")) {
        while (std::fgetc(stdin) != EOF) {
        }
        return 0;
    }
    return 2;
}

// The children's temporary files go into the test's own folder: a child
// killed leaves them there, and they go with it.
QString &childTemporaryFolder()
{
    static QString folder;
    return folder;
}

void prepare(QProcess &p)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), childTemporaryFolder());
    p.setProcessEnvironment(env);
}

// Starts a child and waits until it is about to begin its work.
bool startChild(QProcess &p, const QStringList &args)
{
    prepare(p);
    p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + args);
    if (!p.waitForStarted(10000))
        return false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        if (p.canReadLine())
            return p.readLine().trimmed() == "ready";
        if (!p.waitForReadyRead(100) && p.state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

// What a copy of the program that cannot open the database says: its
// messages, empty unless it ended so (exit code 3).
QString refusedCopySays(const QStringList &args)
{
    QProcess copy;
    prepare(copy);
    copy.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + args);
    copy.waitForFinished(30000);
    const QString said = QString::fromLocal8Bit(copy.readAllStandardError());
    if (copy.exitStatus() != QProcess::NormalExit || copy.exitCode() != 3) {
        qWarning("the copy ended with %d: %s", copy.exitCode(), qPrintable(said));
        return QString();
    }
    return said;
}

// A start of the program (the child's mode and its program folder): true
// when it opens the database without a question.
bool startOpens(const QStringList &args)
{
    QProcess p;
    prepare(p);
    p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + args);
    p.waitForFinished(30000);
    const QByteArray err = p.readAllStandardError();
    if (p.exitCode() != 0 || !err.isEmpty())
        qWarning("the start: %s", err.constData());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && err.isEmpty();
}

// The next start of the program on the folder.
bool nextStartOpens(const QString &programFolder)
{
    return startOpens({QStringLiteral("open"), programFolder});
}

} // namespace

class tst_crashsafety : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void appendKilledAtRandom();
    void createKilledAtRandom();
    void clearingKilledAtRandom();
    void createAgainKilledAtEachStep_data();
    void createAgainKilledAtEachStep();
    void backupKilledAtRandom();
    void restoreKilledAtRandom();
    void restoreKilledBetweenItsSteps_data();
    void restoreKilledBetweenItsSteps();
    void restoreBesideKeptDatabaseKilledBetweenItsSteps_data();
    void restoreBesideKeptDatabaseKilledBetweenItsSteps();
    void secondCopyIsRefused_data();
    void secondCopyIsRefused();
    void unreadableDatabaseIsNamed();
    void journalThatCannotBeRolledBackIsNamed();

private:
    // Runs mode once to its end and returns how long its work took, in µs.
    qint64 fullRun(const QStringList &args);
    // Runs mode in a child killed after a random part of span µs.
    void killedRun(const QStringList &args, qint64 span);
    // The state every run starts from.
    void resetFolder();
    QString checkDatabase(QHash<QString, int> *states = nullptr);
    QByteArray contentDigest(const QString &file);

    // Every random choice comes from here. Each test function starts again
    // from the seed, so that one can also be replayed alone.
    quint32 m_seed = 0;
    QRandomGenerator m_random;
    QTemporaryDir m_dir;
    QString m_folder;     // the program folder of the copies killed
    QString m_incoming;
    QString m_initial;    // the database as every run starts
    QHash<QString, QByteArray> m_before, m_after;   // office digests
};

void tst_crashsafety::initTestCase()
{
    const QByteArray given = qgetenv("ORVALEN_CRASH_SEED");
    bool ok = true;
    m_seed = given.isEmpty() ? QRandomGenerator::system()->generate() : given.toUInt(&ok);
    QVERIFY2(ok, "ORVALEN_CRASH_SEED is not a number from 0 to 4294967295");
    qInfo("random seed %u: ORVALEN_CRASH_SEED=%u kills the runs at the same moments again", m_seed, m_seed);
    QVERIFY(m_dir.isValid());
    m_folder = m_dir.filePath("program");
    m_incoming = m_dir.filePath("incoming");
    m_initial = m_dir.filePath("initial.db");
    childTemporaryFolder() = m_dir.filePath("tmp");
    QVERIFY(QDir().mkpath(childTemporaryFolder()));
    QVERIFY(QDir().mkpath(m_folder + "/database"));
    // The sending offices' figures, sent as folders; the receiver holds
    // older figures of every office.
    DbConnection sender, receiver;
    QString error;
    QVERIFY(sender.open(m_dir.filePath("sender.db")) && Schema::migrate(sender, &error));
    QVERIFY(receiver.open(m_initial) && Schema::migrate(receiver, &error));
    seedEveryTable(sender, officeCodes(), closing, 1, 40);
    seedEveryTable(receiver, officeCodes(), closing, 2, 30);
    for (const QString &office : officeCodes())
        QVERIFY(DataExchange::createOfficeFiles(sender, office, office, closing, m_incoming).ok);
    m_after = officeDigests(sender, officeCodes(), closing);
    m_before = officeDigests(receiver, officeCodes(), closing);
    for (const QString &office : officeCodes())
        QVERIFY(m_after[office] != m_before[office]);
}

void tst_crashsafety::init()
{
    m_random.seed(m_seed);
}

void tst_crashsafety::resetFolder()
{
    const QString db = databaseIn(m_folder);
    for (const QString &name : QDir(m_folder + "/database").entryList(QDir::Files | QDir::Hidden))
        QFile::remove(QDir(m_folder + "/database").filePath(name));
    QVERIFY(QFile::copy(m_initial, db));
}

qint64 tst_crashsafety::fullRun(const QStringList &args)
{
    QProcess p;
    if (!startChild(p, args))
        qFatal("the child did not start: %s", p.readAllStandardError().constData());
    QElapsedTimer t;
    t.start();
    p.waitForFinished(120000);
    const qint64 span = t.nsecsElapsed() / 1000;
    if (p.exitCode() != 0)
        qFatal("the full run failed (%d): %s", p.exitCode(), p.readAllStandardError().constData());
    return span;
}

void tst_crashsafety::killedRun(const QStringList &args, qint64 span)
{
    QProcess p;
    QVERIFY(startChild(p, args));
    // The same share of the work under the same seed, however long it took.
    QThread::usleep(qint64(m_random.generateDouble() * (span + span / 10)));
    p.kill();
    QVERIFY(p.waitForFinished(30000));
}

// Whole, and what each office holds: before (0) or after (1) the append.
QString tst_crashsafety::checkDatabase(QHash<QString, int> *states)
{
    QString why;
    DbConnection db;
    // Opening it plays back what a killed writer left, as the program does.
    if (!db.open(databaseIn(m_folder)))
        return QStringLiteral("the database cannot be opened");
    QSqlQuery q;
    if (!db.run(q, "PRAGMA integrity_check") || !q.next() || q.value(0).toString() != "ok")
        return QStringLiteral("the integrity check fails");
    q.finish();
    const QHash<QString, QByteArray> digests = officeDigests(db, officeCodes(), closing);
    for (const QString &office : officeCodes()) {
        const QByteArray d = digests[office];
        if (d != m_before[office] && d != m_after[office])
            return QStringLiteral("office %1 is partly appended").arg(office);
        if (states)
            states->insert(office, d == m_after[office]);
    }
    return why;
}

QByteArray tst_crashsafety::contentDigest(const QString &file)
{
    DbConnection db;
    if (!db.open(file))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    const QHash<QString, QByteArray> digests = officeDigests(db, officeCodes(), closing);
    for (const QString &office : officeCodes())
        h.addData(digests[office]);
    return h.result();
}

void tst_crashsafety::appendKilledAtRandom()
{
    resetFolder();
    const qint64 span = fullRun({"append", m_folder, m_incoming});
    QHash<QString, int> states;
    QCOMPARE(checkDatabase(&states), QString());
    QCOMPARE(std::count(states.cbegin(), states.cend(), 1), Offices);
    int partly = 0;
    for (int run = 0; run < Runs; ++run) {
        resetFolder();
        killedRun({"append", m_folder, m_incoming}, span);
        states.clear();
        const QString why = checkDatabase(&states);
        QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("run %1: %2").arg(run).arg(why)));
        // The offices go in one after the other, each whole.
        const QStringList offices = officeCodes();
        for (int i = 1; i < offices.size(); ++i)
            QVERIFY(states[offices[i]] <= states[offices[i - 1]]);
        const auto in = std::count(states.cbegin(), states.cend(), 1);
        partly += in > 0 && in < Offices;
        QVERIFY(nextStartOpens(m_folder));
    }
    // The kills did land in the middle of the work.
    QVERIFY2(partly > 0, "no run was killed halfway through");
}

// A Create Data File run killed at any moment leaves every office's folder
// whole or none (what it was making lies aside, under a name no receiver
// reads); the figures of every table but the ledger then deleted, and a
// whole run: every folder is appended, the receiver holds what the sender
// holds, and nothing is left aside.
void tst_crashsafety::createKilledAtRandom()
{
    resetFolder();
    const QString root = m_dir.filePath("created");
    const qint64 span = fullRun({"create", m_folder, root});
    const QString empty = m_dir.filePath("empty.db");
    {
        DbConnection db;
        QString error;
        QVERIFY(db.open(empty) && Schema::migrate(db, &error));
    }
    const QString received = m_dir.filePath("received.db");
    const auto appendAll = [&](const QString &at, const QHash<QString, QByteArray> &sent) {
        QVERIFY(replaceFile(empty, received));
        DbConnection receiver;
        QVERIFY(receiver.open(received));
        MessageLog log;
        QStringList offices;
        for (const QString &office : officeCodes()) {
            const auto status = DataExchange::appendOffice(receiver, office, office, closing, root).status;
            QVERIFY2(status == DataExchange::AppendStatus::Appended || status == DataExchange::AppendStatus::NoFolder,
                     qPrintable(QStringLiteral("%1, office %2: %3").arg(at, office, log.texts().join(' '))));
            if (status == DataExchange::AppendStatus::Appended)
                offices << office;
        }
        const auto digests = officeDigests(receiver, offices, closing);
        for (const QString &office : offices)
            QVERIFY2(digests[office] == sent[office], qPrintable(QStringLiteral("%1, office %2").arg(at, office)));
    };
    int leftAside = 0;
    for (int run = 0; run < Runs / 2; ++run) {
        QDir(root).removeRecursively();
        resetFolder();
        killedRun({"create", m_folder, root}, span);
        leftAside += !QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(QRegularExpression("^\\.")).isEmpty();
        appendAll(QStringLiteral("run %1, killed").arg(run), m_before);
        QHash<QString, QByteArray> sent;
        {
            DbConnection sender;
            QVERIFY(sender.open(databaseIn(m_folder)));
            for (const QString &table : catalogued(sender))
                if (table != QStringLiteral("TBL_CLOSING_ENTRIES"))
                    QVERIFY(sender.execute(QStringLiteral("DELETE FROM %1").arg(DataExchange::quotedTable(table))));
            sent = officeDigests(sender, officeCodes(), closing);
        }
        fullRun({"create", m_folder, root});
        QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), Offices);
        appendAll(QStringLiteral("run %1, then whole").arg(run), sent);
        if (QTest::currentTestFailed())
            return;
    }
    qInfo("%d of %d kills left a folder half made, aside", leftAside, Runs / 2);
    QVERIFY2(leftAside > 0, "no run was killed while it made a folder");
}

void tst_crashsafety::createAgainKilledAtEachStep_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("nth");
    QTest::addColumn<bool>("swap");       // the file system swaps two folders in one step
    QTest::addColumn<QString>("leaves");  // the folder the receiver then finds: "earlier", "new" or "none"
    QTest::newRow("while the first file is written") << "data file under its temporary name" << 1 << true << "earlier";
    QTest::newRow("after the first file") << "data file written" << 1 << true << "earlier";
    QTest::newRow("while a later file is written") << "data file under its temporary name" << 7 << true << "earlier";
    QTest::newRow("after a later file") << "data file written" << 7 << true << "earlier";
    QTest::newRow("after the list") << "list written" << 1 << true << "earlier";
    QTest::newRow("after the folder is synced") << "folder synced" << 1 << true << "earlier";
    QTest::newRow("swapped, the earlier folder not yet set aside") << "folders swapped" << 1 << true << "new";
    QTest::newRow("swapped, the earlier folder not yet removed") << "folder in place" << 1 << true << "new";
    QTest::newRow("no swap: the earlier folder set aside") << "earlier folder set aside" << 1 << false << "none";
    QTest::newRow("no swap: in place, the earlier folder not yet removed") << "folder in place" << 1 << false << "new";
}

// A run of Create Data File over an office's whole folder, killed at each of
// its steps: the receiver finds the earlier whole folder, the new whole one,
// or none, and appends exactly one run's figures; the next run removes what
// the killed one left, and its folder is appended.
void tst_crashsafety::createAgainKilledAtEachStep()
{
    QFETCH(QString, step);
    QFETCH(int, nth);
    QFETCH(bool, swap);
    QFETCH(QString, leaves);
    const QString office = officeCodes().first();
    const QString root = m_dir.filePath("again");
    QDir(root).removeRecursively();
    // The earlier run: the sending figures of the whole test.
    DbConnection earlier;
    QVERIFY(earlier.open(m_dir.filePath("sender.db")));
    QVERIFY(DataExchange::createOfficeFiles(earlier, office, office, closing, root).ok);
    // This run: other figures, a table the office has emptied since.
    resetFolder();
    {
        DbConnection db;
        QVERIFY(db.open(databaseIn(m_folder)));
        QVERIFY(db.execute("DELETE FROM TBL_MATURITY WHERE STR_BRANCH_CODE = ?", {office}));
    }
    DbConnection again;
    QVERIFY(again.open(databaseIn(m_folder)));
    const QHash<QString, QByteArray> digest{{"earlier", m_after[office]},
                                            {"new", officeDigests(again, {office}, closing)[office]}};
    QVERIFY(digest["new"] != m_before[office]);

    QProcess p;
    QVERIFY(startChild(p, {"create-at", m_folder, root, step, QString::number(nth), swap ? "swap" : "no swap"}));
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);

    // What the killed run left aside is under the working names alone.
    QStringList left = QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(left.removeAll(DataExchange::folderName(office, closing)), leaves == QStringLiteral("none") ? 0 : 1);
    const QString working = "." + DataExchange::folderName(office, closing);
    QStringList aside;
    if (leaves != QStringLiteral("new") || step == QStringLiteral("folders swapped"))
        aside << working + ".creating";
    if (!swap || step == QStringLiteral("folder in place"))
        aside << working + ".replaced";
    QCOMPARE(left, aside);
    for (const QString &name : left)
        QVERIFY(DataExchange::isWorkingFolder(name));

    const QString received = m_dir.filePath("received.db");
    QFile::remove(received);
    for (const QString &expected : {leaves, QStringLiteral("new")}) {
        DbConnection receiver;
        QString error;
        QVERIFY(receiver.open(received) && Schema::migrate(receiver, &error));
        MessageLog log;
        const auto status = DataExchange::appendOffice(receiver, office, office, closing, root).status;
        QCOMPARE(log.texts(), QStringList());
        if (expected == QStringLiteral("none")) {
            QCOMPARE(int(status), int(DataExchange::AppendStatus::NoFolder));
        } else {
            QCOMPARE(int(status), int(DataExchange::AppendStatus::Appended));
            QVERIFY2(officeDigests(receiver, {office}, closing)[office] == digest[expected], qPrintable(expected));
        }
        receiver.close();
        QVERIFY(QFile::remove(received));
        // The next run: what the killed one left goes first.
        if (expected == leaves) {
            QVERIFY(DataExchange::createOfficeFiles(again, office, office, closing, root).ok);
            QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{DataExchange::folderName(office, closing)});
        }
    }
}

// An All run killed while it deletes the folders it appended leaves each
// folder whole in the root or out of its list: no later run reads, asks
// about or appends half a folder, and the next clearing takes what is left.
void tst_crashsafety::clearingKilledAtRandom()
{
    resetFolder();
    const QString root = m_dir.filePath("clearing");
    const auto receive = [&] {
        QDir(root).removeRecursively();
        for (const QString &folder : DataExchange::receivedFolders(m_incoming)) {
            QVERIFY(QDir().mkpath(QDir(root).filePath(folder)));
            for (const QString &f : QDir(QDir(m_incoming).filePath(folder)).entryList(QDir::Files))
                QVERIFY(QFile::copy(QDir(m_incoming).filePath(folder + u'/' + f), QDir(root).filePath(folder + u'/' + f)));
        }
    };
    receive();
    const qint64 span = fullRun({"clear", m_folder, root});
    QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    int partly = 0;
    for (int run = 0; run < Runs; ++run) {
        receive();
        killedRun({"clear", m_folder, root}, span);
        const QStringList left = DataExchange::receivedFolders(root);
        for (const QString &folder : left) {
            const QDir was(QDir(m_incoming).filePath(folder)), is(QDir(root).filePath(folder));
            QCOMPARE(is.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), was.entryList(QDir::Files));
            for (const QString &f : was.entryList(QDir::Files))
                QCOMPARE(hashOf(is.filePath(f)), hashOf(was.filePath(f)));
        }
        partly += !left.isEmpty() && left.size() < Offices;
        fullRun({"clear", m_folder, root});
        QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
    QVERIFY2(partly > 0, "no run was killed halfway through");
}

void tst_crashsafety::backupKilledAtRandom()
{
    resetFolder();
    const QString day = QDir(m_folder).filePath("OVL_DATA_BACKUP/" + DatabaseCopy::backupFileName(backupDay));
    // The day's earlier backup, of the figures before an append.
    fullRun({"backup", m_folder});
    const QString earlier = m_dir.filePath("earlier.db");
    QVERIFY(replaceFile(day, earlier));
    fullRun({"append", m_folder, m_incoming});
    const QByteArray now = contentDigest(databaseIn(m_folder));
    const QString appended = m_dir.filePath("appended.db");
    QVERIFY(replaceFile(databaseIn(m_folder), appended));
    const qint64 span = fullRun({"backup", m_folder});
    int replaced = 0;
    for (int run = 0; run < Runs; ++run) {
        QVERIFY(replaceFile(earlier, day));
        QVERIFY(replaceFile(appended, databaseIn(m_folder)));
        killedRun({"backup", m_folder}, span);
        QVERIFY(QFileInfo::exists(day));
        if (hashOf(day) != hashOf(earlier)) {
            ++replaced;
            QCOMPARE(DatabaseFile::whyNotADatabase(day), QString());
            QCOMPARE(contentDigest(day), now);
        }
        QCOMPARE(contentDigest(databaseIn(m_folder)), now);
        QVERIFY(nextStartOpens(m_folder));
    }
    qInfo("%d of %d backups finished before the kill", replaced, Runs);
    // A backup after a killed one goes through.
    fullRun({"backup", m_folder});
    QCOMPARE(contentDigest(day), now);
}

void tst_crashsafety::restoreKilledAtRandom()
{
    // The database holds the appended figures; the backup the earlier ones.
    resetFolder();
    const QString backup = m_dir.filePath("before.db");
    QVERIFY(replaceFile(m_initial, backup));
    fullRun({"append", m_folder, m_incoming});
    const QString appended = m_dir.filePath("appended.db");
    QVERIFY(replaceFile(databaseIn(m_folder), appended));
    const qint64 span = fullRun({"restore", m_folder, backup});
    QHash<QString, int> states;
    QCOMPARE(checkDatabase(&states), QString());
    QCOMPARE(std::count(states.cbegin(), states.cend(), 1), 0);
    for (int run = 0; run < Runs; ++run) {
        for (const QString &name : QDir(m_folder + "/database").entryList(QDir::Files | QDir::Hidden))
            QFile::remove(QDir(m_folder + "/database").filePath(name));
        QVERIFY(QFile::copy(appended, databaseIn(m_folder)));
        killedRun({"restore", m_folder, backup}, span);
        // There is always a whole database file: the one before or the one restored.
        QVERIFY2(QFileInfo::exists(databaseIn(m_folder)), qPrintable(QString("run %1").arg(run)));
        states.clear();
        const QString why = checkDatabase(&states);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        const auto in = std::count(states.cbegin(), states.cend(), 1);
        QVERIFY(in == 0 || in == Offices);
        QVERIFY(nextStartOpens(m_folder));
    }
}

void tst_crashsafety::restoreKilledBetweenItsSteps_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("restored");
    QTest::newRow("copy made") << "check" << false;
    QTest::newRow("copy checked") << "set aside" << false;
    QTest::newRow("database kept aside") << "put in place" << false;
    QTest::newRow("copy in its place") << "bring up to date" << true;
}

void tst_crashsafety::restoreKilledBetweenItsSteps()
{
    QFETCH(QString, step);
    QFETCH(bool, restored);
    resetFolder();
    const QString backup = m_dir.filePath("before.db");
    QVERIFY(replaceFile(m_initial, backup));
    fullRun({"append", m_folder, m_incoming});
    QProcess p;
    QVERIFY(startChild(p, {"restore-at", m_folder, backup, step}));
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    QVERIFY(QFileInfo::exists(databaseIn(m_folder)));
    QHash<QString, int> states;
    QCOMPARE(checkDatabase(&states), QString());
    QCOMPARE(std::count(states.cbegin(), states.cend(), 1), restored ? 0 : Offices);
    // The next start opens it without a question, and the next restore works.
    QVERIFY(nextStartOpens(m_folder));
    QCOMPARE(fullRun({"restore", m_folder, backup}) > 0, true);
    states.clear();
    QCOMPARE(checkDatabase(&states), QString());
    QCOMPARE(std::count(states.cbegin(), states.cend(), 1), 0);
    QCOMPARE(QDir(m_folder + "/database").entryList(QDir::Files | QDir::Hidden), QStringList{"zpt.db"});
}

void tst_crashsafety::restoreBesideKeptDatabaseKilledBetweenItsSteps_data()
{
    restoreKilledBetweenItsSteps_data();
}

// The database missing, the database as it was before a restore kept beside
// it: a restore in its place, killed at each step and then run again,
// never touches the kept file.
void tst_crashsafety::restoreBesideKeptDatabaseKilledBetweenItsSteps()
{
    QFETCH(QString, step);
    QFETCH(bool, restored);
    resetFolder();
    const QString database = databaseIn(m_folder);
    const QString kept = database + ".previous";
    const QString backup = m_dir.filePath("before.db");
    QVERIFY(replaceFile(m_initial, backup));
    {
        DbConnection db;
        QVERIFY(db.open(database));
        QVERIFY(db.execute("UPDATE TBL_CLOSING_ENTRIES SET CR_ACCOUNT_FIGURE = CR_ACCOUNT_FIGURE + 1"));
    }
    QVERIFY(QFile::rename(database, kept));
    const QByteArray keptBytes = hashOf(kept);
    QProcess p;
    prepare(p);
    p.start(QCoreApplication::applicationFilePath(), {"--child", "restore-missing-at", m_folder, backup, step});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    QCOMPARE(hashOf(kept), keptBytes);
    QCOMPARE(QFileInfo::exists(database), restored);
    // Again, to its end: the copy the killed one left goes (the child answers
    // Yes), the kept file stays; a restored database is not replaced before a login.
    p.start(QCoreApplication::applicationFilePath(), {"--child", "restore-missing", m_folder, backup, "-"});
    QVERIFY(p.waitForFinished(30000));
    QVERIFY2(p.exitCode() == (restored ? 6 : 0), p.readAllStandardError().constData());
    QCOMPARE(hashOf(kept), keptBytes);
    QHash<QString, int> states;
    QCOMPARE(checkDatabase(&states), QString());
    QCOMPARE(std::count(states.cbegin(), states.cend(), 1), 0);
    QCOMPARE(QDir(m_folder + "/database").entryList(QDir::Files | QDir::Hidden), (QStringList{"zpt.db", "zpt.db.previous"}));
}

void tst_crashsafety::secondCopyIsRefused_data()
{
    QTest::addColumn<bool>("throughALink");   // this copy names the database by a link to it
    QTest::addColumn<QString>("lockName");    // what lies under the lock's name in place of a lock, or
                                              // "a read-only folder": the database's, to the copy started
    QTest::newRow("the same path") << false << "";
    QTest::newRow("through a link") << true << "";
    QTest::newRow("a folder under the lock's name") << false << "a folder";
    QTest::newRow("a link under the lock's name") << false << "a link";
    // Never opened: reading it as a lock would wait for good.
    QTest::newRow("a pipe under the lock's name") << false << "a pipe (FIFO)";
    QTest::newRow("the lock cannot be written") << false << "a read-only folder";
    // A copy that ended without removing its lock, which this one may not
    // write: no living copy holds it, so it is taken over.
    QTest::newRow("the lock of an ended copy of another user") << false << "another user's, left";
    QTest::newRow("the lock of an ended copy that cannot be written") << false << "read-only, left";
    // Whether a copy holds it cannot be seen: named, with the way on.
    QTest::newRow("the lock of another user that cannot be read") << false << "another user's, unreadable";
}

void tst_crashsafety::secondCopyIsRefused()
{
    QFETCH(bool, throughALink);
    QFETCH(QString, lockName);
    resetFolder();
    const QString database = throughALink ? m_dir.filePath("linked/zpt.db") : databaseIn(m_folder);
    if (throughALink) {
        QDir(m_dir.filePath("linked")).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.filePath("linked")));
        QVERIFY(QFile::link(databaseIn(m_folder), database));
    }
    const QString lockFile = databaseIn(m_folder) + ".lock";
    const Seam folder(ProgramFolder::setPath, m_folder, ProgramFolder::path());
    // The path comes from the data source, as in the program.
    const Seam source(setDataSourceResolver, [database](QString *) { return database; });
    MessageLog log;
    if (lockName == "a read-only folder") {
        // Not even root may write there: the copy is given a read-only mount of it.
        const QString said = refusedCopySays({"open-read-only", m_folder});
        // The file given and where it came from, and why the lock cannot be
        // made, in the failure table's words.
        QVERIFY2(said.contains("message: The database file\n" + QDir::toNativeSeparators(database)
                               + "\n(the file the data source DSNZPT names)\ncannot be locked for this copy of "
                                 "Orvalen: the folder "
                               + QDir::toNativeSeparators(QFileInfo(lockFile).path())
                               + " cannot be written by this user, and the lock file zpt.db.lock is made there.\n\n"
                                 "30    Read-only file system\n\nLet this user write that folder (its owner or an "
                                 "administrator can), and try again.\n"),
                 qPrintable(said));
        QVERIFY(!QFileInfo::exists(lockFile));
        QVERIFY(nextStartOpens(m_folder));
        return;
    }
    if (lockName.startsWith("another user's") || lockName.startsWith("read-only")) {
        QProcess first;
        QVERIFY(startChild(first, {"hold", m_folder}));
        first.kill();
        QVERIFY(first.waitForFinished(10000));
        QVERIFY(QFileInfo::exists(lockFile));
        const bool otherUser = lockName.startsWith("another user's");
        if (otherUser && ::chown(QFile::encodeName(lockFile).constData(), 54321, 54321) != 0)
            QSKIP("Only root can give the lock file to another user.");
        const bool unreadable = lockName.endsWith("unreadable");
        if (unreadable)
            QCOMPARE(::chmod(QFile::encodeName(lockFile).constData(), 0600), 0);
        const QStringList copy{otherUser ? "open-in-a-user-namespace" : "open-lock-read-only", m_folder};
        if (!unreadable) {
            QVERIFY(startOpens(copy));
            QVERIFY(nextStartOpens(m_folder));
            return;
        }
        const QString said = refusedCopySays(copy);
        QVERIFY2(said.contains("message: The database file\n" + QDir::toNativeSeparators(database)
                               + "\n(the file the data source DSNZPT names)\ncannot be locked for this copy of Orvalen: "
                                 "the lock file "
                               + QDir::toNativeSeparators(lockFile)
                               + " cannot be read by this user.\n\n13    Permission denied\n\nLet this user read "
                                 "that file (its owner or an administrator can), and try again.\n"),
                 qPrintable(said));
        QVERIFY(!said.contains("in use by another copy"));
        // The way on, followed.
        QCOMPARE(::chmod(QFile::encodeName(lockFile).constData(), 0644), 0);
        QVERIFY(startOpens(copy));
        return;
    }
    if (!lockName.isEmpty()) {
        // Never a lock of a copy of the program: it is named as what it is.
        if (lockName == "a pipe (FIFO)")
            QCOMPARE(::mkfifo(QFile::encodeName(lockFile).constData(), 0600), 0);
        else
            QVERIFY(lockName == "a folder" ? QDir().mkpath(lockFile) : QFile::link(m_dir.filePath("nowhere"), lockFile));
        QVERIFY(!OpenConnection());
        QCOMPARE(log.count(), 1);
        QVERIFY2(log.last().contains(QDir::toNativeSeparators(lockFile) + "\nis " + lockName + ", not a plain file"),
                 qPrintable(log.last()));
        QVERIFY(!log.last().contains("process"));
        QVERIFY(lockName == "a folder" ? QDir(lockFile).removeRecursively() : QFile::remove(lockFile));
        QVERIFY(OpenConnection());
        QTemporaryDir elsewhere;
        QVERIFY(OpenConnectionTo(elsewhere.filePath("zpt.db")));
        appState().db.close();
        return;
    }
    QProcess first;
    QVERIFY(startChild(first, {"hold", m_folder}));
    QVERIFY(!OpenConnection());
    QCOMPARE(log.count(), 1);
    // The file given and where it came from, the other copy, and its lock:
    // what to do once that copy is known to be closed.
    QVERIFY2(log.last().startsWith("The database file\n" + QDir::toNativeSeparators(database)
                                   + "\n(the file the data source DSNZPT names)\n"),
             qPrintable(log.last()));
    QVERIFY(log.last().contains(QStringLiteral("is in use by another copy of Orvalen (process %1").arg(first.processId())));
    QVERIFY2(log.last().endsWith("Its lock is the file\n" + QDir::toNativeSeparators(lockFile)
                                 + "\nOnce you know that the other copy is closed, also when it ran on another "
                                   "computer, that file may be deleted."),
             qPrintable(log.last()));
    QVERIFY(!appState().db.isOpen());
    // Once the first copy has ended, even killed, the database is free.
    first.kill();
    QVERIFY(first.waitForFinished(10000));
    log.clear();
    QVERIFY(OpenConnectionTo(database));
    QCOMPARE(log.count(), 0);
    // Now this copy holds it for the rest of its run.
    QVERIFY(refusedCopySays({"open", m_folder}).contains("is in use by another copy of Orvalen"));
    // Moving on to another database lets this one go.
    QTemporaryDir elsewhere;
    QVERIFY(OpenConnectionTo(elsewhere.filePath("zpt.db")));
    QVERIFY(nextStartOpens(m_folder));
    appState().db.close();
}

// Another user's database file, which this one may not read: the start
// names it with the cause, the system's code and the way on, which works.
void tst_crashsafety::unreadableDatabaseIsNamed()
{
    resetFolder();
    const QString database = databaseIn(m_folder);
    if (::chown(QFile::encodeName(database).constData(), 54321, 54321) != 0)
        QSKIP("Only root can give the database file to another user.");
    QCOMPARE(::chmod(QFile::encodeName(database).constData(), 0600), 0);
    const QString shown = QDir::toNativeSeparators(database);
    const QString said = refusedCopySays({"open-in-a-user-namespace", m_folder});
    QVERIFY2(said.contains("message: The database file\n" + shown + "\ncannot be opened: the database file " + shown + " cannot be read by this user.\n\n13    "
                           "Permission denied\n\nLet this user read that file (its owner or an administrator can), and "
                           "try again.\n"),
             qPrintable(said));
    QCOMPARE(::chmod(QFile::encodeName(database).constData(), 0644), 0);
    QVERIFY(startOpens({"open-in-a-user-namespace", m_folder}));
}

// A writer stopped half way left its journal; the start that cannot roll
// it back, its folder being read-only, says so in the failure table's words,
// and the way on works: the next start rolls it back.
void tst_crashsafety::journalThatCannotBeRolledBackIsNamed()
{
    resetFolder();
    const QString database = databaseIn(m_folder);
    {
        // The files as a writer stopped half way leaves them: copied while it writes.
        const QString writing = m_dir.filePath("writing.db");
        QFile::remove(writing);
        QVERIFY(QFile::copy(m_initial, writing));
        sqlite3 *writer = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(writing).constData(), &writer), SQLITE_OK);
        QCOMPARE(sqlite3_exec(writer, "PRAGMA cache_size = 10; BEGIN; DELETE FROM TBL_CLOSING_ENTRIES", nullptr, nullptr,
                              nullptr),
                 SQLITE_OK);
        QVERIFY(QFileInfo(writing + "-journal").size() > 0);
        QVERIFY(replaceFile(writing, database) && replaceFile(writing + "-journal", database + "-journal"));
        sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(writer);
    }
    {
        // Its lock file is there from an earlier start: it is taken, read-only.
        QFile lock(database + ".lock");
        QVERIFY(lock.open(QIODevice::WriteOnly));
    }
    const QString said = refusedCopySays({"open-read-only", m_folder});
    const QString folder = QDir::toNativeSeparators(QFileInfo(database).path());
    QVERIFY2(said.contains("message: The database file\n" + QDir::toNativeSeparators(database) + "\ncannot be opened: "
                           "the folder " + folder + " of the database cannot be written by this user, and SQLite keeps "
                           "its journal there while it changes the database.\n\n776    attempt to write a readonly "
                           "database\n\nLet this user write that folder (its owner or an administrator can), and try "
                           "again.\n"),
             qPrintable(said));
    QVERIFY(QFileInfo::exists(database + "-journal"));
    // Followed: the folder writable, the change is rolled back.
    QVERIFY(nextStartOpens(m_folder));
    QVERIFY(!QFileInfo::exists(database + "-journal"));
    QCOMPARE(checkDatabase(), QString());
}

int main(int argc, char *argv[])
{
    // A copy to which the database's folder is read-only: a mount of its
    // own, made before the application starts a thread.
    // A copy in a user namespace of its own: files of users it does not map
    // are another user's, whatever its rights outside; "open-lock-read-only"
    // also may not write the database's lock.
    std::optional<ReadOnlyMount> readOnly;
    if (argc > 3 && qstrcmp(argv[1], "--child") == 0 && qstrncmp(argv[2], "open-", 5) == 0) {
        QString why = enterOwnMountNamespace();
        const QString database = QFile::decodeName(argv[3]) + QStringLiteral("/database");
        if (why.isEmpty() && qstrcmp(argv[2], "open-read-only") == 0)
            readOnly.emplace(database);
        else if (why.isEmpty() && qstrcmp(argv[2], "open-lock-read-only") == 0)
            readOnly.emplace(database + QStringLiteral("/zpt.db.lock"));
        if (readOnly)
            why = readOnly->why();
        if (!why.isEmpty()) {
            std::fprintf(stderr, "no read-only folder: %s\n", qPrintable(why));
            return 7;
        }
    }
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 2 && args[1] == QLatin1String("--child"))
        return childMain(args.mid(2));
    tst_crashsafety test;
    QTEST_SET_MAIN_SOURCE_PATH
    return runTests(&test, argc, argv);
}

#include "tst_crashsafety.moc"
