// What every test relies on in the test support: a seed that fails stops
// its test at once, and the guards of the message boxes and the branch
// picker put back the handler they found.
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

// A test whose seed fails, run as a child process of its own.
class FailingSeed : public QObject
{
    Q_OBJECT
private slots:
    void seedFails()
    {
        TestDatabase db;
        db.exec("INSERT INTO TBL_NO_SUCH_TABLE VALUES (?)", {42});
        qInfo("the test went on");
    }

private:
    QTemporaryDir m_dir;   // must go too
};

class tst_testsupport : public QObject
{
    Q_OBJECT
private slots:
    void failedSeedStopsItsTest();
    void messageLogPutsBackTheHandlerItFound();
    void pickerAnswersPutBackTheHandlerItFound();
};

void tst_testsupport::failedSeedStopsItsTest()
{
    QTemporaryDir tmp, runtime;   // Qt's runtime files apart, so that tmp is the test's alone
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", tmp.path());
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {FailingSeedChild});
    QVERIFY(child.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(child.readAll());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() != 0, qPrintable(out));
    QVERIFY2(out.contains("FAIL!  : FailingSeed::seedFails() A seed failed")
                 && out.contains("INSERT INTO TBL_NO_SUCH_TABLE VALUES (?) [42]: no such table"),
             qPrintable(out));
    QVERIFY2(!out.contains("the test went on"), qPrintable(out));
    // Every temporary folder of the child is gone.
    QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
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
    if (argc > 1 && qstrcmp(argv[1], FailingSeedChild) == 0) {
        FailingSeed child;
        return runTests(&child, 1, argv);
    }
    tst_testsupport test;
    QTEST_SET_MAIN_SOURCE_PATH
    return runTests(&test, argc, argv);
}

#include "tst_testsupport.moc"
