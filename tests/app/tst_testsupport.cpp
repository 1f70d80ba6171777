// What every test relies on in the test support: a seed or a query that
// fails, or a message box that no test answers, stops its test at once, and
// the guards of the message boxes and the branch picker put back the handler
// they found.
#include "core/values/messages.h"
#include "core/window/branchpicker.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const char *const FailingSeedChild = "--failing-seed";
const char *const UnansweredBoxChild = "--unanswered-box";
// What the child's test runs: a tag of failedSeedStopsItsTest's or
// unansweredBoxStopsItsTest's rows.
QByteArray failingCase;

// Runs this program as a child with arguments, its temporary files apart;
// its output, or a failure when it did not end of itself or left a file.
struct ChildRun
{
    QString out;
    int exitCode = 0;
    QString fault;
};

ChildRun runChild(const QStringList &arguments)
{
    QTemporaryDir tmp, runtime;   // Qt's runtime files apart, so that tmp is the test's alone
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", tmp.path());
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    ChildRun run;
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        run.fault = QStringLiteral("the child did not end: ");
    } else if (child.exitStatus() != QProcess::NormalExit) {
        run.fault = QStringLiteral("the child crashed: ");
    }
    run.out = QString::fromLocal8Bit(child.readAll());
    run.exitCode = child.exitCode();
    // Every temporary folder of the child is gone.
    const QStringList left = QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (run.fault.isEmpty() && !left.isEmpty())
        run.fault = QStringLiteral("the child left %1: ").arg(left.join(QStringLiteral(", ")));
    if (!run.fault.isEmpty())
        run.fault += run.out;
    return run;
}

// Closes every modal window that opens while it lives: a real message box
// or picker left open by a fault must fail the test, not hang it.
class ModalCloser
{
public:
    ModalCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        m_timer.start(20);
    }

private:
    QTimer m_timer;
};

} // namespace

// A test whose seed or query fails, run as a child process of its own.
class FailingSeed : public QObject
{
    Q_OBJECT
private slots:
    void seedFails()
    {
        TestDatabase db;
        if (failingCase == "seed")
            db.exec("INSERT INTO TBL_NO_SUCH_TABLE VALUES (?)", {42});
        else if (failingCase == "count")
            QCOMPARE(db.count("TBL_BRANCH", "NO_SUCH_COLUMN = ?", {42}), 0);
        else if (failingCase == "scalar")
            QVERIFY(db.scalar("SELECT NO_SUCH_COLUMN FROM TBL_BRANCH WHERE 42 = ?", {42}).isNull());
        else if (failingCase == "table rows")
            QCOMPARE(tableRows("TBL_NO_SUCH_TABLE", "1"), QStringList());
        else if (failingCase == "query")
            runQuery("SELECT * FROM TBL_NO_SUCH_TABLE WHERE 42 = ?", {42});
        qInfo("the test went on");
    }

private:
    QTemporaryDir m_dir;   // must go too
};

// A test that shows a box it does not answer, run as a child process of its own.
class UnansweredBox : public QObject
{
    Q_OBJECT
private slots:
    void boxAnswered()
    {
        MessageLog log;
        log.answerNo();
        QVERIFY(!Messages::confirm("Answered by the log?"));
        QCOMPARE(log.texts(), QStringList{"Answered by the log?"});
    }
    void boxShown()
    {
        TestDatabase db;
        if (failingCase == "message")
            Messages::inform("Record Saved Properly");
        else if (failingCase == "question")
            Messages::confirm("Clear the screen, Confirm?");
        else
            Messages::confirmKeep("Keep them for branch 00102?");
        qInfo("the test went on");
    }
};

class tst_testsupport : public QObject
{
    Q_OBJECT
private slots:
    void failedSeedStopsItsTest_data();
    void failedSeedStopsItsTest();
    void unansweredBoxStopsItsTest_data();
    void unansweredBoxStopsItsTest();
    void messageLogPutsBackTheHandlerItFound();
    void pickerAnswersPutBackTheHandlerItFound();
};

void tst_testsupport::failedSeedStopsItsTest_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("named");   // the statement and its error
    QTest::newRow("seed") << "A seed" << "INSERT INTO TBL_NO_SUCH_TABLE VALUES (?) [42]: no such table";
    // A check over a broken query would pass on the 0 or null it read.
    QTest::newRow("count") << "A query" << "SELECT count(*) FROM TBL_BRANCH WHERE NO_SUCH_COLUMN = ? [42]: no such column";
    QTest::newRow("scalar") << "A query" << "SELECT NO_SUCH_COLUMN FROM TBL_BRANCH WHERE 42 = ? [42]: no such column";
    QTest::newRow("table rows") << "A query" << "SELECT * FROM TBL_NO_SUCH_TABLE ORDER BY 1 []: no such table";
    QTest::newRow("query") << "A query" << "SELECT * FROM TBL_NO_SUCH_TABLE WHERE 42 = ? [42]: no such table";
}

void tst_testsupport::failedSeedStopsItsTest()
{
    QFETCH(QString, what);
    QFETCH(QString, named);
    const ChildRun child = runChild({FailingSeedChild, QTest::currentDataTag()});
    QVERIFY2(child.fault.isEmpty(), qPrintable(child.fault));
    QVERIFY2(child.exitCode != 0, qPrintable(child.out));
    QVERIFY2(child.out.contains("FAIL!  : FailingSeed::seedFails() " + what + " failed") && child.out.contains(named),
             qPrintable(child.out));
    QVERIFY2(!child.out.contains("the test went on"), qPrintable(child.out));
}

void tst_testsupport::unansweredBoxStopsItsTest_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("message") << "Record Saved Properly";
    QTest::newRow("question") << "Clear the screen, Confirm?";
    QTest::newRow("question whose No keeps") << "Keep them for branch 00102?";
}

// A real box would wait for a click until ctest gives up; the test fails at
// once instead, naming the box.
void tst_testsupport::unansweredBoxStopsItsTest()
{
    QFETCH(QString, text);
    const ChildRun child = runChild({UnansweredBoxChild, QTest::currentDataTag()});
    QVERIFY2(child.fault.isEmpty(), qPrintable(child.fault));
    QVERIFY2(child.exitCode != 0, qPrintable(child.out));
    QVERIFY2(child.out.contains("FAIL!  : UnansweredBox::boxShown() A message box that no test answers was shown, "
                                "so the test stops: " + text),
             qPrintable(child.out));
    QVERIFY2(!child.out.contains("the test went on"), qPrintable(child.out));
    // The answers of the test's own still count.
    QVERIFY2(child.out.contains("PASS   : UnansweredBox::boxAnswered()"), qPrintable(child.out));
}

void tst_testsupport::messageLogPutsBackTheHandlerItFound()
{
    const ModalCloser closer;
    MessageLog outer;
    {
        MessageLog inner;
        Messages::inform("to the inner log");
        QCOMPARE(inner.texts(), QStringList{"to the inner log"});
    }
    Messages::inform("to the outer log");
    QCOMPARE(outer.texts(), QStringList{"to the outer log"});
}

void tst_testsupport::pickerAnswersPutBackTheHandlerItFound()
{
    const ModalCloser closer;
    TestDatabase db;
    PickerAnswers outer({"00105", "Motijheel"});
    {
        PickerAnswers inner({"00106", "Gulshan"});
        QCOMPARE(BranchPicker::pick(), QStringLiteral("00106"));
    }
    QCOMPARE(BranchPicker::pick(), QStringLiteral("00105"));
    QCOMPARE(outer.opened(), 1);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], FailingSeedChild) == 0) {
        failingCase = argv[2];
        FailingSeed child;
        return runTests(&child, 1, argv);
    }
    if (argc > 2 && qstrcmp(argv[1], UnansweredBoxChild) == 0) {
        failingCase = argv[2];
        UnansweredBox child;
        return runTests(&child, 1, argv);
    }
    tst_testsupport test;
    QTEST_SET_MAIN_SOURCE_PATH
    return runTests(&test, argc, argv);
}

#include "tst_testsupport.moc"
