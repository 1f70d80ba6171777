/*
 * Drives the MDI main window end to end. Each test gets a fresh test database seeded with accounts
 * and heads, a message log that records every dialog and gives the answers set in advance, and a
 * shown, active frmMDIForm. Tests then trigger menu actions or press Ctrl keys and check which
 * sub-window is active, what the log recorded and what appState holds. initTestCase registers the
 * core windows plus DummyWindow factories, so most menu items open a stub whose builds are counted
 * in built(). The "real ..." names register the actual entry windows for the tests that need their
 * date and amount logic.
 */
#include "core/db/appstate.h"
#include "core/db/configuration.h"
#include "core/entry/entrywindow.h"
#include "core/shell/corewindows.h"
#include "core/shell/frmmdiform.h"
#include "core/shell/mainmenu.h"
#include "core/window/windowregistry.h"
#include "grab.h"
#include "look.h"
#include "entries/frmTraEntries.h"
#include "entries/frmlaclosingentries.h"
#include "statementdriver.h"
#include "statements/frmadjacccrbalance.h"
#include "statements/frmannualclosingreturnloansadvances.h"
#include "statements/frmfixedassetentries.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Stands in for a real child window: a text box to type into, and a count
// of how many times the window was built.
QHash<QString, int> &built()
{
    // The function-local static lives for the whole run, so init clears it and each test counts
    // only the windows it built itself.
    static QHash<QString, int> counts;
    return counts;
}

// A stub child window: counts each construction under its name and holds one QLineEdit named
// "txtBox", which the tests find through focusTextBoxOf.
class DummyWindow : public QWidget
{
public:
    explicit DummyWindow(const QString &name)
    {
        // The count is taken on construction. Tests expect 1 to show that a repeated menu choice
        // reused the window, and 0 to show that a refused pre-check never built it.
        ++built()[name];
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtBox"));
        // This fixed text is what later checks compare against; focusTextBoxOf selects it all, so
        // a Ctrl key that reached the box as cut or delete would change it.
        box->setText(QStringLiteral("12345"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(box);
        resize(300, 120);
    }
};

// Window names that get a DummyWindow factory. HelpAboutZPT is not among them, which is why
// windowItemsOpenFromMenuAndKey skips its build count.
const QStringList dummyNames = {
    "frmLAClosingEntries", "frmIEClosingEntries", "frmTraEntries", "frmAdjAccCrBalance", "frmAdjAccDrBalance",
    "frmAnnualClosingReturnLoansAdvances", "frmAnalysisOfSuspenseAccount", "frmDepositsAnalysis",
    "frmInvestmentAnalysis", "frmInterestSuspenseAnalysis", "frmBillsLCAnalysis", "frmWrittenOffLoanAccAnalysis",
    "frmFixedAssetEntries", "frmMaturityGroupingLoan", "frmMaturityGroupingDeposits", "frmMaturityGroupingBill",
    "frmData_File", "frmFilter", "frmexistingdata", "Users",
};

} // namespace

class tst_mainwindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowItemsOpenFromMenuAndKey_data();
    void windowItemsOpenFromMenuAndKey();
    void menuKeysWorkFromATextBox_data();
    void menuKeysWorkFromATextBox();
    void ctrlWOpensWrittenOffLoansOverAChild();
    void preChecksRefuse_data();
    void preChecksRefuse();
    void preCheckRunsWhenAlreadyOpen();
    void preCheckQueryFailureOpensNothing();
    void reportItemsSetCodeAndTitle_data();
    void reportItemsSetCodeAndTitle();
    void reportWhileFilterOpenKeepsOneFilter();
    void aboutBox();
    void exitClosesWindowsAndConnection_data();
    void exitClosesWindowsAndConnection();
    void menusShowTheirItems();
    void quittingAsksWhileAmountsAreTyped_data();
    void quittingAsksWhileAmountsAreTyped();

private:
    // Finds a menu action by object name anywhere under the main window; on a miss it warns with
    // the name and returns null, so the caller's QVERIFY fails with a hint.
    QAction *action(const QString &name) const;
    // Linear scan of the MDI area; returns the first sub-window whose widget has the given object
    // name, or null if none does.
    QMdiSubWindow *subWindow(const QString &name) const;
    // Opens or raises the window through showChild, then focuses and selects its "txtBox". Returns
    // null if no sub-window of that name appeared.
    QLineEdit *focusTextBoxOf(const QString &window);
    void seedMasterData();

    // Created in init and released in cleanup in a fixed order, so nothing outlives its test.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MessageLog> m_log;
    std::unique_ptr<frmMDIForm> m_main;
};

void tst_mainwindow::initTestCase()
{
    WindowRegistry &r = WindowRegistry::instance();
    // The registry is a singleton, so these factories are added once and serve every test in the
    // run.
    registerCoreWindows(r);
    for (const QString &name : dummyNames)
        r.add(name, [name] { return new DummyWindow(name); });
    // Real entry windows, under names of their own.
    r.add("real frmLAClosingEntries", [] { return new frmLAClosingEntries; });
    // The "real " prefix keeps these apart from the dummy of the same window name, so menu tests
    // keep their stubs while exit and quit tests open the true entry logic.
    r.add("real frmAdjAccCrBalance", [] { return new frmAdjAccCrBalance; });
    r.add("real frmAnnualClosingReturnLoansAdvances", [] { return new frmAnnualClosingReturnLoansAdvances; });
    r.add("real frmTraEntries", [] { return new frmTraEntries; });
    r.add("real frmFixedAssetEntries", [] { return new frmFixedAssetEntries; });
}

void tst_mainwindow::init()
{
    // A new database per test, so deletes and drops done by one data row never reach the next.
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isOpen());
    // Seeded before the main window is built, so every pre-check sees the full master data unless
    // a test removes some.
    seedMasterData();
    m_log = std::make_unique<MessageLog>();
    m_main = std::make_unique<frmMDIForm>();
    m_main->show();
    m_main->activateWindow();
    // Key clicks are delivered to the active window; qWaitForWindowActive fails the test if
    // activation never happens.
    QApplication::setActiveWindow(m_main.get());
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    // Cleared last, after the main window exists, so counts reflect only windows opened by the
    // test body.
    built().clear();
}

void tst_mainwindow::cleanup()
{
    // The main window goes first, while the log and database still exist for anything it does as
    // it is destroyed.
    m_main.reset();
    m_log.reset();
    m_db.reset();
}

void tst_mainwindow::seedMasterData()
{
    // Assets and liabilities each get a level-1 "N" group and a level-2 "Y" account; income and
    // expense get only the level-2 account. The pre-check rows rely on this: deleting A0101 leaves
    // only group A1, which is refused.
    seedAccount(*m_db, "L1", "Liabilities", 1, "L1", "N");
    seedAccount(*m_db, "L0101", "Capital", 2, "L1", "Y");
    seedAccount(*m_db, "A1", "Assets", 1, "A1", "N");
    seedAccount(*m_db, "A0101", "Cash", 2, "A1", "Y");
    seedAccount(*m_db, "I0101", "Interest", 2, "I1", "Y");
    seedAccount(*m_db, "E0101", "Salaries", 2, "E1", "Y");
    // One credit and one debit adjustment head, so each adjusting pre-check can be made to fail by
    // deleting its own type alone.
    m_db->exec("INSERT INTO TBL_ADJ_HEAD VALUES ('AH1', 'Sundry credit', 'Cr'), ('AH2', 'Sundry debit', 'Dr')");
    m_db->exec("INSERT INTO TBL_SUSPENSE_HEAD VALUES ('SH1', 'Suspense')");
    m_db->exec("INSERT INTO TBL_INVESTMENT_HEAD VALUES ('IH1', 'Bonds', 'Govt.')");
    m_db->exec("INSERT INTO TBL_ASSET_SUB_HEAD VALUES ('FA1', 'Furniture', 10)");
}

QAction *tst_mainwindow::action(const QString &name) const
{
    auto *a = m_main->findChild<QAction *>(name);
    if (!a)
        qWarning("no menu item %s", qPrintable(name));
    return a;
}

QMdiSubWindow *tst_mainwindow::subWindow(const QString &name) const
{
    for (QMdiSubWindow *sub : m_main->mdiArea()->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == name)
            return sub;
    return nullptr;
}

QLineEdit *tst_mainwindow::focusTextBoxOf(const QString &window)
{
    m_main->showChild(window);
    QMdiSubWindow *sub = subWindow(window);
    if (!sub)
        return nullptr;
    auto *box = sub->widget()->findChild<QLineEdit *>(QStringLiteral("txtBox"));
    box->setFocus();
    box->selectAll();
    return box;
}

void tst_mainwindow::windowItemsOpenFromMenuAndKey_data()
{
    QTest::addColumn<QString>("item");
    // A 0 key means the item must have no shortcut, and the test then skips pressing it from a
    // text box.
    QTest::addColumn<int>("key");        // Qt::Key, 0 for none
    QTest::addColumn<QString>("window");
    QTest::newRow("Create Data File") << "mnudatafile" << int(Qt::Key_R) << "frmData_File";
    QTest::newRow("Users") << "mnuUsers" << 0 << "Users";
    QTest::newRow("Assets & Liabilities") << "mnuLAClosingEntries" << int(Qt::Key_A) << "frmLAClosingEntries";
    QTest::newRow("Income & Expense") << "mnuIEClosingEntries" << int(Qt::Key_I) << "frmIEClosingEntries";
    QTest::newRow("TRA Entries") << "mnutraentries" << int(Qt::Key_G) << "frmTraEntries";
    QTest::newRow("Adjusting credit") << "mnuAdjAccCrBalance" << int(Qt::Key_C) << "frmAdjAccCrBalance";
    QTest::newRow("Adjusting debit") << "mnuAdjAccDrBalance" << int(Qt::Key_D) << "frmAdjAccDrBalance";
    QTest::newRow("Loans & Advances") << "mnuAnnualClosingReturnLoansAdvances" << int(Qt::Key_P)
                                      << "frmAnnualClosingReturnLoansAdvances";
    QTest::newRow("Suspense") << "mnuAnalysisOfSuspenseAccount" << int(Qt::Key_S) << "frmAnalysisOfSuspenseAccount";
    QTest::newRow("Deposits") << "mnuDepositsAnalysis" << int(Qt::Key_E) << "frmDepositsAnalysis";
    QTest::newRow("Investment") << "mnuInvestment" << 0 << "frmInvestmentAnalysis";
    QTest::newRow("Interest Suspense") << "mnuInterestSuspense" << int(Qt::Key_N) << "frmInterestSuspenseAnalysis";
    QTest::newRow("Bills and LC") << "mnuBillsLc" << int(Qt::Key_L) << "frmBillsLCAnalysis";
    QTest::newRow("Written Off") << "mnuWrittenOffFLoanAcc" << int(Qt::Key_W) << "frmWrittenOffLoanAccAnalysis";
    QTest::newRow("Fixed Asset") << "mnuFixedAsset" << int(Qt::Key_F) << "frmFixedAssetEntries";
    QTest::newRow("Maturity loans") << "mnuLoanAdvances" << int(Qt::Key_O) << "frmMaturityGroupingLoan";
    QTest::newRow("Maturity deposits") << "mnuDeposits" << int(Qt::Key_T) << "frmMaturityGroupingDeposits";
    QTest::newRow("Maturity bills") << "mnuBillPurchasedDiscounted" << int(Qt::Key_U) << "frmMaturityGroupingBill";
    QTest::newRow("Existing Data") << "mmuexistdata" << 0 << "frmexistingdata";
    // The about window is not a DummyWindow, so its build count is not checked.
    QTest::newRow("About") << "mnuAboutZPT" << 0 << "HelpAboutZPT";
}

// Each item shows its window once; choosing it again (by menu or key) only
// brings the same window to the front.
void tst_mainwindow::windowItemsOpenFromMenuAndKey()
{
    QFETCH(QString, item);
    QFETCH(int, key);
    QFETCH(QString, window);

    QAction *a = action(item);
    QVERIFY(a);
    // Example: Key_R expects Ctrl+R, and a 0 key expects an empty QKeySequence.
    QCOMPARE(a->shortcut(), key ? QKeySequence(Qt::ControlModifier | Qt::Key(key)) : QKeySequence());
    a->trigger();
    QMdiSubWindow *sub = subWindow(window);
    // On failure, prints every logged message joined by '|', which shows the pre-check text that
    // blocked the window.
    QVERIFY2(sub, qPrintable(m_log->texts().join('|')));
    QCOMPARE(m_main->mdiArea()->activeSubWindow(), sub);
    // The seeded data satisfies every pre-check, so opening from the menu must show no message.
    QCOMPARE(m_log->count(), 0);

    if (key) {
        // From inside another child window's text box.
        QLineEdit *box = focusTextBoxOf(window == "Users" ? "frmFilter" : "Users");
        QVERIFY(box);
        // Precondition: focusing the other box really moved activation away from the target.
        QVERIFY(m_main->mdiArea()->activeSubWindow() != sub);
        QTest::keyClick(box, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(m_main->mdiArea()->activeSubWindow(), sub);
        // The box text was fully selected, so an unchanged "12345" shows the Ctrl key went to the
        // menu and not to editing.
        QCOMPARE(box->text(), QStringLiteral("12345"));   // nothing cut from the box
    }
    // A second menu choice must raise the existing window, not build another.
    a->trigger();
    QCOMPARE(m_main->mdiArea()->activeSubWindow(), sub);
    int count = 0;
    // Counts sub-windows with the target name; the sum must be exactly one.
    for (QMdiSubWindow *s : m_main->mdiArea()->subWindowList())
        count += s->widget()->objectName() == window;
    QCOMPARE(count, 1);
    if (window != "HelpAboutZPT")
        QCOMPARE(built().value(window), 1);
    if (window == "frmexistingdata")
        QCOMPARE(appState().ReportTitle, QStringLiteral("Existing Data Statement"));
}

void tst_mainwindow::menuKeysWorkFromATextBox_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("item");
    // Eighteen pairs, matching the menuKeys() size checked in the test, so a shortcut added to the
    // menu fails that check until it is listed here.
    const QList<QPair<Qt::Key, const char *>> keys = {
        {Qt::Key_R, "mnudatafile"}, {Qt::Key_K, "mnubackup"}, {Qt::Key_X, "mnuExit"},
        {Qt::Key_A, "mnuLAClosingEntries"}, {Qt::Key_I, "mnuIEClosingEntries"}, {Qt::Key_G, "mnutraentries"},
        {Qt::Key_C, "mnuAdjAccCrBalance"}, {Qt::Key_D, "mnuAdjAccDrBalance"},
        {Qt::Key_P, "mnuAnnualClosingReturnLoansAdvances"}, {Qt::Key_S, "mnuAnalysisOfSuspenseAccount"},
        {Qt::Key_E, "mnuDepositsAnalysis"}, {Qt::Key_N, "mnuInterestSuspense"}, {Qt::Key_L, "mnuBillsLc"},
        {Qt::Key_W, "mnuWrittenOffFLoanAcc"}, {Qt::Key_F, "mnuFixedAsset"}, {Qt::Key_O, "mnuLoanAdvances"},
        {Qt::Key_T, "mnuDeposits"}, {Qt::Key_U, "mnuBillPurchasedDiscounted"},
    };
    for (const auto &[key, item] : keys)
        QTest::newRow(qPrintable(QStringLiteral("Ctrl+") + QKeySequence(key).toString())) << int(key) << item;
}

// Text boxes claim several Ctrl keys for editing (select all, copy, cut,
// end of line, delete line); in the main window the menu has them.
void tst_mainwindow::menuKeysWorkFromATextBox()
{
    QFETCH(int, key);
    QFETCH(QString, item);
    QCOMPARE(m_main->menuKeys().size(), 18);
    QLineEdit *box = focusTextBoxOf("frmFilter");
    QVERIFY(box);
    // Counting triggered covers items such as backup and Exit, whose effect is not a sub-window.
    QSignalSpy triggered(action(item), &QAction::triggered);
    QTest::keyClick(box, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(triggered.count(), 1);
    // Ctrl+X is Exit and closes the main window, so the box is not checked for that row.
    if (key != Qt::Key_X)
        QCOMPARE(box->text(), QStringLiteral("12345"));
}

// The sub-window's own Close answers Ctrl+W; the menu needs it.
void tst_mainwindow::ctrlWOpensWrittenOffLoansOverAChild()
{
    QLineEdit *box = focusTextBoxOf("frmAdjAccCrBalance");
    QVERIFY(box);
    QMdiSubWindow *first = subWindow("frmAdjAccCrBalance");
    // The key is pressed inside another child's box; the adjusting window must stay open while the
    // written-off window comes to the front.
    QTest::keyClick(box, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(subWindow("frmAdjAccCrBalance"));
    QCOMPARE(m_main->mdiArea()->activeSubWindow(), subWindow("frmWrittenOffLoanAccAnalysis"));
    QAction *close = nullptr;
    // Looks for the sub-window's own Close item by its text in the system menu.
    for (QAction *a : first->systemMenu()->actions())
        if (a->text().contains("Close"))
            close = a;
    QVERIFY(close);
    // shortcuts() lists every binding, so Ctrl+W must be absent from all of them, not just the
    // primary one.
    QVERIFY(!close->shortcuts().contains(QKeySequence(Qt::ControlModifier | Qt::Key_W)));
}

void tst_mainwindow::preChecksRefuse_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("removeSql");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("window");
    QTest::newRow("investment") << "mnuInvestment" << "DELETE FROM TBL_INVESTMENT_HEAD"
                                << "Please enter Investment Account Sub-Heads" << "frmInvestmentAnalysis";
    QTest::newRow("fixed asset") << "mnuFixedAsset" << "DELETE FROM TBL_ASSET_SUB_HEAD"
                                 << "Please enter Fixed Asset Account Sub-Heads" << "frmFixedAssetEntries";
    QTest::newRow("suspense") << "mnuAnalysisOfSuspenseAccount" << "DELETE FROM TBL_SUSPENSE_HEAD"
                              << "Please enter Suspense Account Sub-Heads" << "frmAnalysisOfSuspenseAccount";
    // A debit head does not satisfy the credit statement.
    QTest::newRow("adjusting credit") << "mnuAdjAccCrBalance" << "DELETE FROM TBL_ADJ_HEAD WHERE STR_ADJUST_TYPE = 'Cr'"
                                      << "Please enter Adjustment(Credit) Account Sub-Heads" << "frmAdjAccCrBalance";
    // The mirror case: deleting the 'Dr' rows leaves only the credit head AH1.
    QTest::newRow("adjusting debit") << "mnuAdjAccDrBalance" << "DELETE FROM TBL_ADJ_HEAD WHERE STR_ADJUST_TYPE = 'Dr'"
                                     << "Please enter Adjustment(Debit) Account Sub-Heads" << "frmAdjAccDrBalance";
    // Both classes missing: only the liabilities are named.
    QTest::newRow("no L nor A") << "mnuLAClosingEntries" << "DELETE FROM TBL_ACCOUNT WHERE STR_ACCOUNT_CODE LIKE 'A%' "
                                   "OR STR_ACCOUNT_CODE LIKE 'L%'"
                                << "There is no Liabilities transactional account, provide those at first."
                                << "frmLAClosingEntries";
    // A group account is not transactional.
    QTest::newRow("no transactional A") << "mnuLAClosingEntries" << "DELETE FROM TBL_ACCOUNT WHERE STR_ACCOUNT_CODE = 'A0101'"
                                        << "There is no Assets transactional account, provide those at first."
                                        << "frmLAClosingEntries";
    // I0101 and E0101 are the only income and expense accounts, so each LIKE delete empties its
    // class.
    QTest::newRow("no I") << "mnuIEClosingEntries" << "DELETE FROM TBL_ACCOUNT WHERE STR_ACCOUNT_CODE LIKE 'I%'"
                          << "There is no Income transactional account, provide those at first." << "frmIEClosingEntries";
    QTest::newRow("no E") << "mnuIEClosingEntries" << "DELETE FROM TBL_ACCOUNT WHERE STR_ACCOUNT_CODE LIKE 'E%'"
                          << "There is no Expense transactional account, provide those at first." << "frmIEClosingEntries";
}

void tst_mainwindow::preChecksRefuse()
{
    QFETCH(QString, item);
    QFETCH(QString, removeSql);
    QFETCH(QString, message);
    QFETCH(QString, window);
    // The delete must succeed, or the row would test the full data.
    QVERIFY(m_db->exec(removeSql));
    action(item)->trigger();
    // Exactly one message, compared in full.
    QCOMPARE(m_log->texts(), QStringList{message});
    // The dialog carries the program's title and only an OK button.
    QCOMPARE(m_log->shown().first().title, QStringLiteral("Orvalen"));
    QCOMPARE(m_log->shown().first().buttons, Messages::Buttons::Ok);
    // Refused before the factory ran: no sub-window and no build.
    QVERIFY(!subWindow(window));
    QCOMPARE(built().value(window), 0);
}

void tst_mainwindow::preCheckRunsWhenAlreadyOpen()
{
    // Opens investment, moves the front to deposits, then removes the heads. Triggering investment
    // again must run the check anew even though its window exists.
    action("mnuInvestment")->trigger();
    QVERIFY(subWindow("frmInvestmentAnalysis"));
    action("mnuDepositsAnalysis")->trigger();
    QVERIFY(m_db->exec("DELETE FROM TBL_INVESTMENT_HEAD"));
    action("mnuInvestment")->trigger();
    QCOMPARE(m_log->texts(), QStringList{"Please enter Investment Account Sub-Heads"});
    // Refused: the open window is left where it was.
    QCOMPARE(m_main->mdiArea()->activeSubWindow(), subWindow("frmDepositsAnalysis"));
}

// A check that cannot run shows the query's failure and opens nothing.
void tst_mainwindow::preCheckQueryFailureOpensNothing()
{
    // Dropping the table makes the check's query fail instead of returning no rows.
    QVERIFY(m_db->exec("DROP TABLE TBL_ASSET_SUB_HEAD"));
    action("mnuFixedAsset")->trigger();
    QCOMPARE(m_log->count(), 1);
    // The single message must carry the failed query's error, which names the table.
    QVERIFY(m_log->last().contains("TBL_ASSET_SUB_HEAD"));
    QVERIFY(!subWindow("frmFixedAssetEntries"));
    QCOMPARE(built().value("frmFixedAssetEntries"), 0);
}

void tst_mainwindow::reportItemsSetCodeAndTitle_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("title");
    // The titles exactly as the report filter compares them.
    QTest::newRow("11") << "rptbalancesheet" << 11 << "Balance Sheet Statement";
    QTest::newRow("12") << "rptprofitloss" << 12 << "Profit & Loss Statement";
    QTest::newRow("13") << "rptmaingrouping" << 13 << "Main Groupwise Report";
    QTest::newRow("14") << "rptgroupwise" << 14 << "Groupwise Report";
    QTest::newRow("15") << "rptprloss" << 15 << "Profit-Loss Statement";
    QTest::newRow("16") << "rpttraentries" << 16 << "TRA Entries Statement";
    QTest::newRow("17") << "rptf12al" << 17 << "F-12, Asset & Liability";
    QTest::newRow("18") << "rptf12offbalancesheet" << 18 << "F-12, Off-Balance Sheet";
    QTest::newRow("19") << "rptf12pl" << 19 << "F-12, Profit & Loss Statement";
    QTest::newRow("20") << "rptcumulative" << 20 << "F-12, Cumulative Figure";
    QTest::newRow("21") << "rptassetliability" << 21 << "Assets & Liability Statement";
    QTest::newRow("22") << "rptincexp" << 22 << "Income & Expense Statement";
    QTest::newRow("23") << "rptloanadvance" << 23 << "Particulars of Loans & Advances Statement";
    QTest::newRow("30") << "mnuasslib" << 30 << "Asset Liabilities Stetement";
    QTest::newRow("31") << "mnuincexp" << 31 << "Income Expenditure Statement";
    QTest::newRow("221") << "mnuadjdr" << 221 << "Adjusting A/C Debit Statement";
    QTest::newRow("222") << "mnuadjcr" << 222 << "Adjusting A/C Credit Statement";
    QTest::newRow("241") << "rptsuspense" << 241 << "Suspense A/C Analysis Statement";
    QTest::newRow("243") << "rptdeposit" << 243 << "Deposit Analysis Statement";
    QTest::newRow("244") << "rptinvestment" << 244 << "Investment Analysis Statement";
    QTest::newRow("245") << "rptinttsuspense" << 245 << "Interest Suspense Analysis Statement";
    QTest::newRow("246") << "rptbillslc" << 246 << "Bills & LC Analysis Statement";
    QTest::newRow("247") << "rptwriteloan" << 247 << "Written of Loan A/C Analysis Statement";
    QTest::newRow("248") << "rptfixedasset" << 248 << "Fixed Assets Analysis Statement";
    QTest::newRow("251") << "rptlnadv" << 251 << "Maturity Grouping Loans & Advances Statement";
    QTest::newRow("253") << "rptmatdeposit" << 253 << "Maturity Grouping Deposit Statement";
    QTest::newRow("254") << "rptbillsdiscounted" << 254 << "Maturity Grouping Bills Statement";
    QTest::newRow("2421") << "rptgeneral" << 2421 << "Borrowing General Statement";
    QTest::newRow("2422") << "rptsecurity" << 2422 << "Borrowing Security Statement";
}

void tst_mainwindow::reportItemsSetCodeAndTitle()
{
    QFETCH(QString, item);
    QFETCH(int, code);
    QFETCH(QString, title);
    action(item)->trigger();
    // Each report item stores its code and title in appState and then shows the filter window.
    QCOMPARE(appState().ReportCode, code);
    QCOMPARE(appState().ReportTitle, title);
    QVERIFY(subWindow("frmFilter"));
    // No pre-check applies to report items, so nothing is logged.
    QCOMPARE(m_log->count(), 0);
}

void tst_mainwindow::reportWhileFilterOpenKeepsOneFilter()
{
    action("rptbalancesheet")->trigger();
    action("mnuDepositsAnalysis")->trigger();
    action("rptf12pl")->trigger();
    // The second report overwrites the first one's code and title, while the one filter window is
    // reused and brought back over deposits.
    QCOMPARE(appState().ReportCode, 19);
    QCOMPARE(appState().ReportTitle, QStringLiteral("F-12, Profit & Loss Statement"));
    QCOMPARE(built().value("frmFilter"), 1);
    QCOMPARE(m_main->mdiArea()->activeSubWindow(), subWindow("frmFilter"));
}

void tst_mainwindow::aboutBox()
{
    action("mnuAboutZPT")->trigger();
    QMdiSubWindow *sub = subWindow("HelpAboutZPT");
    QVERIFY(sub);
    QWidget *about = sub->widget();
    // Fixed captions and version are compared as exact text.
    QCOMPARE(about->findChild<QLabel *>("Label1_0")->text(), QStringLiteral("Orvalen"));
    QCOMPARE(about->findChild<QLabel *>("Label1_1")->text(), QStringLiteral("Version: "));
    QCOMPARE(about->findChild<QLabel *>("lblVersion")->text(), QStringLiteral("2.00"));
    QVERIFY(!about->findChild<QLabel *>("Label1_2")->text().isEmpty());
    // lookProblem must return an empty string for the about window.
    QCOMPARE(lookProblem(about), QString());
    // Captures the main window with the about box open, under the name "mainwindow".
    grabForReview(m_main.get(), "mainwindow");
}

void tst_mainwindow::exitClosesWindowsAndConnection_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("exit");
    // An empty "said" uses a dummy window and its text box; otherwise the real window is opened
    // and must first produce exactly this message.
    QTest::addColumn<QString>("said");   // what the window said when its date was accepted
    QTest::newRow("Ctrl+X") << "frmLAClosingEntries" << "Ctrl+X" << QString();
    // Closing, the window says nothing again.
    QTest::newRow("fixed assets without their head account, File > Exit")
        << "real frmFixedAssetEntries" << "File > Exit"
        << "Please first enter the child of Fixed Asset Head A0801 in Account Table";
    // The test clears AdjCrList for every message row, which leaves this window's account list
    // empty.
    QTest::newRow("adjusting credit with an empty account list, main window closed")
        << "real frmAdjAccCrBalance" << "close"
        << "The account list \"adjcr\" of the Basic Configuration is empty. Correct it in the Basic Configuration "
           "window and start Orvalen again.";
}

void tst_mainwindow::exitClosesWindowsAndConnection()
{
    QFETCH(QString, window);
    QFETCH(QString, exit);
    QFETCH(QString, said);
    QLineEdit *box = nullptr;
    if (said.isEmpty()) {
        box = focusTextBoxOf(window);
    } else {
        seedBranch(*m_db, "00105", "Motijheel Branch", 0);
        // The "said" rows need a branch, a closing date and the account lists in appState before
        // the real window opens.
        appState().ClosingDate = QDate(2014, 12, 31);
        appState().AdjCrList.clear();
        // BuildCheckSql runs only after the state above is set; quittingAsksWhileAmountsAreTyped
        // keeps the same order.
        BuildCheckSql();
        m_main->showChild(window);
        QWidget *w = subWindow(window)->widget();
        box = w->findChild<QLineEdit *>("TxtClosingDate");
        // Fills the branch box and accepts the date. For fixed assets, no seeded account lies
        // under head A0801, which produces the expected message.
        OpenStatement(w->findChild<QLineEdit *>("txtBRCode"), box, "00105");
        QCOMPARE(m_log->texts(), QStringList{said});
        QCOMPARE(QApplication::focusWidget(), box);   // the date stays to be corrected
        // Cleared so the final check sees only what was shown while exiting.
        m_log->clear();
    }
    QVERIFY(box);
    // The QPointer turns null once the child widget is deleted.
    QPointer<QWidget> child = subWindow(window)->widget();
    // The three exits: Ctrl+X from the box, the File > Exit action, and closing the main window
    // directly.
    if (exit == "Ctrl+X")
        QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    else if (exit == "File > Exit")
        action("mnuExit")->trigger();
    else
        m_main->close();
    QVERIFY(!m_main->isVisible());
    // Deletion may come later through the event loop, so the check retries.
    QTRY_VERIFY(!child);   // closed and gone with the main window
    // Exiting also closes the database connection held in appState.
    QVERIFY(!appState().db.isOpen());
    // Nothing typed is held, so no question is asked.
    QCOMPARE(m_log->texts(), QStringList());
}

void tst_mainwindow::quittingAsksWhileAmountsAreTyped_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("question");
    const QString amounts = "The amounts typed in this window are not saved. Exit, Confirm?";
    QTest::newRow("assets and liabilities") << "frmLAClosingEntries" << amounts;
    QTest::newRow("adjusting credit balance") << "frmAdjAccCrBalance" << amounts;
    QTest::newRow("loans and advances") << "frmAnnualClosingReturnLoansAdvances" << amounts;
    // Its one amount.
    QTest::newRow("TRA entries") << "frmTraEntries" << "The amount typed in this window is not saved. Exit, Confirm?";
}

// Ctrl+X, File, Exit or closing the main window ask first while an entry
// window holds amounts typed and not saved: No goes back to that window,
// with the box as it was; Yes quits.
void tst_mainwindow::quittingAsksWhileAmountsAreTyped()
{
    QFETCH(QString, window);
    QFETCH(QString, question);
    seedBranch(*m_db, "00105", "Motijheel Branch", 0);
    // Puts every seeded account under the same STR_ACCOUNT_FOR value before the real windows open.
    m_db->exec("UPDATE TBL_ACCOUNT SET STR_ACCOUNT_FOR = 'CO'");
    appState().ClosingDate = QDate(2014, 12, 31);
    // The lists hold quoted codes: L0101 and A1 are accounts seeded in init.
    appState().AdjCrList = QStringLiteral("'L0101'");
    appState().LoansAdvancesList = QStringLiteral("'A1'");
    BuildCheckSql();
    const QString childName = "real " + window;
    // showChild returns the child widget; the cast to EntryWindow fails for a dummy, so the real
    // name is required.
    auto *entry = qobject_cast<EntryWindow *>(m_main->showChild(childName));
    QVERIFY(entry);
    QMdiSubWindow *sub = subWindow(childName);
    auto *branch = entry->findChild<QLineEdit *>("txtBRCode");
    auto *date = entry->findChild<QLineEdit *>("TxtClosingDate");
    // Windows with a "TxtAmount" box get it focused directly. Others are opened through
    // OpenStatement, and the focused widget is taken as the amount box. Types "5", or returns null
    // if no box was found.
    auto typeAnAmount = [&] {
        QLineEdit *amount = entry->findChild<QLineEdit *>("TxtAmount");
        if (amount) {
            amount->setFocus();
        } else {
            OpenStatement(branch, date, "00105");
            amount = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        }
        if (amount)
            QTest::keyClicks(amount, "5");
        return amount;
    };
    QVERIFY(!entry->holdsUnsavedAmounts());
    QVERIFY(typeAnAmount());
    QVERIFY(entry->holdsUnsavedAmounts());
    // Cleared, nothing typed is held any more.
    m_log->answerYes();
    // Clear asks for confirmation, which the log answers Yes as set just above.
    QTest::mouseClick(entry->findChild<QAbstractButton *>("cmdClear"), Qt::LeftButton);
    QVERIFY(!entry->holdsUnsavedAmounts());
    QLineEdit *amount = typeAnAmount();
    QVERIFY(amount);
    QVERIFY(entry->holdsUnsavedAmounts());
    // Cleared so the final count holds only the quit questions.
    m_log->clear();

    m_log->answerNo();
    // Answered No: the main window stays and the amount is neither cut nor lost.
    QTest::keyClick(amount, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(m_log->texts(), QStringList{question});
    QVERIFY(m_main->isVisible());
    QCOMPARE(amount->text(), QStringLiteral("5"));   // nothing cut from the box
    QCOMPARE(m_main->mdiArea()->activeSubWindow(), sub);

    // From another window: the question brings this one back.
    focusTextBoxOf("frmFilter");
    m_log->answerNo();
    // Closing the main window with No also keeps it open and raises the entry window again.
    m_main->close();
    QVERIFY(m_main->isVisible());
    QCOMPARE(m_main->mdiArea()->activeSubWindow(), sub);
    m_log->answerYes();
    action("mnuExit")->trigger();
    // One question for each attempt: Ctrl+X, close and File > Exit give three.
    QCOMPARE(m_log->texts(), QStringList(3, question));
    QVERIFY(!m_main->isVisible());
}

// Each menu of the bar opens with every item of the menu tree under it,
// no caption cut short.
void tst_mainwindow::menusShowTheirItems()
{
    QList<QMenu *> menus;
    for (QAction *a : m_main->menuBar()->actions())
        if (a->menu())
            menus << a->menu();
    QVERIFY(!menus.isEmpty());
    for (QMenu *menu : menus) {
        QStringList expected;
        bool under = false;
        // The menu tree is flat with levels. A level-0 entry starts a menu matched by object name,
        // its level-1 captions other than separators are expected, and deeper levels are ignored.
        for (const MainMenu::Entry &e : MainMenu::entries()) {
            if (e.level == 0)
                under = menu->objectName() == QLatin1String(e.name);
            else if (under && e.level == 1 && e.kind != MainMenu::Kind::Separator)
                expected << QString::fromLatin1(e.caption);
        }
        // Opened just below the menu bar so that its item geometry is laid out.
        menu->popup(m_main->menuBar()->mapToGlobal(QPoint(0, m_main->menuBar()->height())));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QStringList shown;
        for (QAction *a : menu->actions()) {
            // Separators and hidden actions are not shown, so they are left out of the comparison.
            if (a->isSeparator() || !a->isVisible())
                continue;
            shown << a->text();
            QString text = a->text();
            text.remove(u'&');
            // The item's rectangle must be wider than its caption with '&' removed; otherwise the
            // text would be cut.
            QVERIFY2(menu->actionGeometry(a).width() > menu->fontMetrics().horizontalAdvance(text), qPrintable(text));
        }
        // Compared as lists, so order matters as well as content.
        QCOMPARE(shown, expected);
        grabForReview(menu, "menu_" + menu->objectName());
        menu->hide();
    }
}

QTEST_MAIN(tst_mainwindow)
#include "tst_mainwindow.moc"
