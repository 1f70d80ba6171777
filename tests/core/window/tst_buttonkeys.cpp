// The keys on a focused button, the same in every window: Enter and Space
// press it, Tab moves on, every other key does nothing.
#include "core/db/appstate.h"
#include "core/shell/corewindows.h"
#include "core/window/windowregistry.h"
#include "masterdata/configurationstore.h"
#include "masterdata/masterdata.h"
#include "statements/statements.h"
#include "testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

template <typename T>
T *get(QWidget *w, const char *name)
{
    return w->findChild<T *>(QLatin1String(name));
}

void setText(QWidget *w, const char *box, const QString &text)
{
    get<QLineEdit>(w, box)->setText(text);
}

// A window with a button to try: what the window holds before the key, and
// what shows whether the button was pressed.
struct Case
{
    // The name the window is registered under in WindowRegistry.
    const char *window;
    // The objectName of the button under test.
    const char *button;
    std::function<void(QWidget *)> fill;
    // A string snapshot that must differ after a real press, either a row count or a box's text.
    std::function<QString(TestDatabase &, QWidget *)> state;
};

// The count is turned into text so every case's state has the same QString type.
QString rows(TestDatabase &db, const char *table)
{
    return QString::number(db.count(QLatin1String(table)));
}

const QList<Case> &cases()
{
    // Built once; the data function and the test both index into this same list.
    static const QList<Case> all = {
        {"Users", "CmdSave",
         [](QWidget *w) {
             setText(w, "txtUserName", "asha");
             setText(w, "txtPassword", "secret");
             setText(w, "txtConfirmPassword", "secret");
         },
         [](TestDatabase &db, QWidget *) { return rows(db, "TBL_USERS"); }},
        {"frmBranches", "CmdSave",
         [](QWidget *w) {
             setText(w, "txtBranchCode", "00401");
             setText(w, "txtBranchName", "New office");
             get<QComboBox>(w, "cboBranchType")->setCurrentIndex(0);
             get<QComboBox>(w, "cboControllingBranch")->setCurrentIndex(0);
         },
         [](TestDatabase &db, QWidget *) { return rows(db, "TBL_BRANCH"); }},
        {"frmBranches", "cmdClear", [](QWidget *w) { setText(w, "txtBranchCode", "00401"); },
         [](TestDatabase &, QWidget *w) { return get<QLineEdit>(w, "txtBranchCode")->text(); }},
        {"FrmConfiguration", "CmdSave",
         [](QWidget *w) {
             setText(w, "TxtClosingDate", "31/12/2014");
             // Each configuration box gets one quoted code where exactlyOne is set, and a list of
             // two quoted codes otherwise.
             for (const auto &f : ConfigurationStore::listFields())
                 setText(w, f.box, f.exactlyOne ? QStringLiteral("'L2609'") : QStringLiteral("'A0201','A0202'"));
         },
         [](TestDatabase &db, QWidget *) { return rows(db, "TBL_CONFIGURATION"); }},
        {"frmWrittenOffLoanAccAnalysis", "CmdSave", [](QWidget *) {},
         [](TestDatabase &db, QWidget *) { return rows(db, "TBL_WRITTEN_OFF_LOAN"); }},
        {"frmWrittenOffLoanAccAnalysis", "cmdClear", [](QWidget *w) { setText(w, "txtBRCode", "00301"); },
         [](TestDatabase &, QWidget *w) { return get<QLineEdit>(w, "txtBRCode")->text(); }},
    };
    return all;
}

} // namespace

class tst_buttonkeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keysOnAFocusedButton_data();
    void keysOnAFocusedButton();

private:
    // The window of the case, shown, filled, its button focused.
    QPushButton *open(const Case &c);

    // Filled once in initTestCase; windows are created from it by name for each open.
    WindowRegistry m_registry;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QWidget> m_window;
};

void tst_buttonkeys::initTestCase()
{
    registerCoreWindows(m_registry);
    registerMasterdataWindows(m_registry);
    registerStatementsWindows(m_registry);
}

void tst_buttonkeys::init()
{
    m_db = std::make_unique<TestDatabase>();
    AppState &s = appState();
    // The app-wide state is reset for each row together with two branches; 00301 is the one the
    // written-off clear case types.
    s.BranchTypeList = QStringLiteral("0,1,2,3,4,5,6");
    s.ClosingDate = QDate(2014, 12, 31);
    s.WrittenLoanList = QStringLiteral("'A12'");
    seedBranch(*m_db, "00018", "Head Office", 5, "00018");
    seedBranch(*m_db, "00301", "Gulshan Branch", 0);
}

void tst_buttonkeys::cleanup()
{
    // The window is destroyed before the database it was opened against.
    m_window.reset();
    m_db.reset();
}

QPushButton *tst_buttonkeys::open(const Case &c)
{
    // reset deletes any earlier window before the new one replaces it.
    m_window.reset(m_registry.create(QLatin1String(c.window)));
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QCoreApplication::processEvents();   // the window's own first focus
    // Filling comes after the window's first focus has settled, and the button is focused last so
    // that it holds focus when the keys arrive.
    c.fill(m_window.get());
    auto *button = get<QPushButton>(m_window.get(), c.button);
    button->setFocus();
    return button;
}

void tst_buttonkeys::keysOnAFocusedButton_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < cases().size(); ++i)
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(cases()[i].window, cases()[i].button))) << i;
}

void tst_buttonkeys::keysOnAFocusedButton()
{
    QFETCH(int, index);
    const Case &c = cases()[index];
    // Collects the messages the window shows, so a refusal also counts as a reaction.
    MessageLog log;

    // Keys that do nothing: neither a message nor a change.
    QPushButton *button = open(c);
    const QString before = c.state(*m_db, m_window.get());
    // Each of these keys must show no message, leave the state unchanged and keep focus on the
    // button.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_A, Qt::Key_1, Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Right}) {
        QTest::keyClick(button, key);
        QCoreApplication::processEvents();
        QVERIFY2(log.count() == 0, qPrintable(QStringLiteral("key %1: %2").arg(key).arg(log.last())));
        QCOMPARE(c.state(*m_db, m_window.get()), before);
        QVERIFY2(button->hasFocus(), qPrintable(QString::number(key)));
    }
    // Tab moves on.
    QTest::keyClick(button, Qt::Key_Tab);
    QVERIFY(!button->hasFocus());
    QCOMPARE(c.state(*m_db, m_window.get()), before);
    QCOMPARE(log.count(), 0);

    // Enter and Space press it.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        // Rows a previous press may have added are removed, and the window is reopened, so each
        // key starts from the same state as before.
        m_db->exec("DELETE FROM TBL_USERS");
        m_db->exec("DELETE FROM TBL_BRANCH WHERE STR_BRANCH_CODE = '00401'");
        m_db->exec("DELETE FROM TBL_CONFIGURATION");
        button = open(c);
        QCOMPARE(c.state(*m_db, m_window.get()), before);
        log.clear();
        QTest::keyClick(button, key);
        QCoreApplication::processEvents();
        // A press counts if the state changed or at least one message was shown.
        QVERIFY2(c.state(*m_db, m_window.get()) != before || log.count() > 0, qPrintable(QString::number(key)));
    }
}

QTEST_MAIN(tst_buttonkeys)
#include "tst_buttonkeys.moc"
