// The four maturity grouping windows, driven through their widgets.
#include "core/db/appstate.h"
#include "core/db/configuration.h"
#include "core/entry/statementwindow.h"
#include "core/window/windowregistry.h"
#include "maturity/maturity.h"
#include "statementdriver.h"
#include "../statements/statementfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {
// Registry names of the four windows. They also name the rows of the data-driven tests and decide
// which Kind kindOf returns.
const QString Loan = QStringLiteral("frmMaturityGroupingLoan");
const QString Deposits = QStringLiteral("frmMaturityGroupingDeposits");
const QString Bill = QStringLiteral("frmMaturityGroupingBill");
const QString Draft = QStringLiteral("frmMaturityGroupingDraft");

// All nine amount columns of TBL_MATURITY. Each window fills only some of them, and the save
// checks compare every one.
const QStringList AllColumns{"CR_LPAY_ON_DEMAND", "CR_LBELLOW1_MON", "CR_LUPTO3_MON",   "CR_LUPTO6_MON", "CR_LUPTO1_YEAR",
                             "CR_LUPTO5_YEAR",    "CR_LUPTO10_YEAR", "CR_LABOVE5_YEAR", "CR_LABOVE10_YEAR"};

// One amount box of a window: its object name, the caption of its buddy label, the column it is
// stored in, and whether it should be visible.
struct Bucket
{
    QString box;
    QString caption;
    QString column;
    bool shown;
};

// What each window is: its kind, its boxes from top to bottom, and its ledger figure for 00301.
struct Kind
{
    // The STR_MATURITY_FOR value stored with the window's rows: L, D, B or F.
    QString kind;
    QString title;
    // The text expected in lblaccount, or in lblAccountCode for the draft window, which has no
    // lblaccount.
    QString account;
    QList<Bucket> buckets;
    QString ledger;
};

// The ledger figures are the init() closing entries for branch 00301 in minor units: loans 60000 +
// 40000 = 100000 → "1000.00", deposits 150000 + 50050 → "2000.50", bills 30000 + 20000 → "500.00",
// draft 75000 → "750.00". Any name other than Loan, Deposits or Bill gets the draft kind.
Kind kindOf(const QString &window)
{
    if (window == Loan)
        return {"L", "M A T U R I T Y   G R O U P I N G (LOAN)", "A/C : A05",
                {{"txtPayableOnDemand", "Payable on Demand", "CR_LPAY_ON_DEMAND", true},
                 {"txtBelowOneMonth", "Below One Month", "CR_LBELLOW1_MON", true},
                 {"txtUptoThreeMonths", "Upto Three Months", "CR_LUPTO3_MON", true},
                 {"txtuptoOneYear", "Upto One Year", "CR_LUPTO1_YEAR", true},
                 {"txtUptoFiveYears", "Upto Five Years", "CR_LUPTO5_YEAR", true},
                 {"txtAboveFiveYears", "Above Five Years", "CR_LABOVE5_YEAR", true}},
                "1000.00"};
    if (window == Deposits)
        return {"D", "M A T U R I T Y   G R O U P I N G (Deposits)", "A/C : L03,L04",
                {{"txtPayableOnDemand", "Payable on Demand", "CR_LPAY_ON_DEMAND", true},
                 {"txtBelowOneMonth", "Below One Month", "CR_LBELLOW1_MON", true},
                 {"txtUptoThreeMonths", "Upto Three Months", "CR_LUPTO3_MON", true},
                 {"txtuptosixmonths", "Upto Six Months", "CR_LUPTO6_MON", true},
                 {"txtuptoOneYear", "Upto One Year", "CR_LUPTO1_YEAR", true},
                 {"txtUptoFiveYears", "Upto Five Years", "CR_LUPTO5_YEAR", true},
                 {"txtuptotenYears", "Upto Ten Years", "CR_LUPTO10_YEAR", true},
                 {"txtabovetenyears", "Above Ten Years/Unclaimed", "CR_LABOVE10_YEAR", true}},
                "2000.50"};
    if (window == Bill)
        return {"B", "M A T U R I T Y   G R O U P I N G (BILLS)", "A/C : A07",
                {{"txtPayableOnDemand", "Payable on Demand", "CR_LPAY_ON_DEMAND", false},
                 {"txtBelowOneMonth", "Not More One Month", "CR_LBELLOW1_MON", true},
                 {"txtUptoThreeMonths", "Upto Three Months", "CR_LUPTO3_MON", true},
                 {"txtuptosixmonths", "Upto Six Months", "CR_LUPTO6_MON", true},
                 {"txtuptoOneYear", "Upto One Year", "CR_LUPTO1_YEAR", true},
                 {"txtUptoFiveYears", "Upto Five Years", "CR_LUPTO5_YEAR", false},
                 {"txtAboveFiveYears", "Above Five Years", "CR_LABOVE5_YEAR", false}},
                "500.00"};
    return {"F", "MATURITY GROUPING  OF DRAFT PAYABLE A/C", "ACCOUNT_CODE=A0906",
            {{"txtPayableOnDemand", "Payable on Demand", "CR_LPAY_ON_DEMAND", false},
             {"txtBelowOneMonth", "Not More Three Month", "CR_LBELLOW1_MON", false},
             {"txtUptoThreeMonths", "Upto Three Months", "CR_LUPTO3_MON", true},
             {"txtuptoOneYear", "Upto One Year", "CR_LUPTO1_YEAR", true},
             {"txtUptoFiveYears", "Above One Year", "CR_LUPTO5_YEAR", true},
             {"txtAboveFiveYears", "Above Five Years", "CR_LABOVE5_YEAR", false}},
            "750.00"};
}

// Keeps the boxes' top-to-bottom order, so first() is where focus lands after opening and last()
// is the box whose Enter leads to Save.
QList<Bucket> shownOf(const Kind &k)
{
    QList<Bucket> out;
    for (const Bucket &b : k.buckets)
        if (b.shown)
            out << b;
    return out;
}

// The window's controls by their names.
struct Form
{
    // Each control is looked up once by object name, and a name that is not found leaves that
    // member null.
    explicit Form(QWidget *w) : w(w)
    {
        branch = w->findChild<QLineEdit *>("txtBRCode");
        date = w->findChild<QLineEdit *>("TxtClosingDate");
        name = w->findChild<QLabel *>("lblBranchName");
        ledger = w->findChild<QLabel *>("lblTotalMaturity");
        total = w->findChild<QLabel *>("lblTotal");
        difference = w->findChild<QLabel *>("lbldifference");
        save = w->findChild<QPushButton *>("CmdSave");
        clear = w->findChild<QPushButton *>("cmdClear");
        exit = w->findChild<QPushButton *>("cmdExit");
    }
    QLineEdit *box(const QString &n) const { return w->findChild<QLineEdit *>(n); }
    // The cast is unchecked. Tests use it to reach model() and checkBranch() on the registry's
    // windows.
    StatementWindow *window() const { return static_cast<StatementWindow *>(w); }
    // Types the branch and presses Enter, then Enter on the proposed date.
    void open(const QString &code) { OpenStatement(branch, date, code); }
    // Presses Enter on Save instead of clicking it, going through the same helper that open() uses
    // for its keys.
    void pressSave() { PressEnterOn(save); }
    QWidget *w;
    QLineEdit *branch, *date;
    QLabel *name, *ledger, *total, *difference;
    QPushButton *save, *clear, *exit;
};

// Adds the nine columns within each row and then sums over the rows of that kind, returned as a
// minor-unit integer string. A balanced loan statement gives "100000".
QString storedSum(TestDatabase &db, const QString &kind)
{
    return QString::number(db.scalar("SELECT SUM(" + AllColumns.join(" + ") + ") FROM TBL_MATURITY WHERE STR_MATURITY_FOR = ?",
                                     {kind})
                               .toLongLong());
}
} // namespace

class tst_maturitygrouping : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before all tests, so all tests share one registry.
    void initTestCase();
    void init();
    void cleanup();
    void layout_data();
    void layout();
    void keyAndSave_data();
    void keyAndSave();
    void hiddenBoxesLoadAndStore_data();
    void hiddenBoxesLoadAndStore();
    void refusals_data();
    void refusals();
    void zeroLedgerClearsWithoutSaving();
    void amountsAsTyped();
    void twoStoredRowsBecomeOne();
    void newStatementStartsEmpty();
    void clearKeepsDateAndAccount();
    void depositsTabOrder();
    void branchChecks();
    void returningKeepsTheStatement();

private:
    std::unique_ptr<QWidget> create(const QString &name);
    TestDatabase *m_db = nullptr;
    WindowRegistry m_registry;
};

void tst_maturitygrouping::initTestCase()
{
    registerMaturityWindows(m_registry);
    // The names must come back in registration order: loan, deposits, bills, draft.
    QCOMPARE(m_registry.names(), QStringList({Loan, Deposits, Bill, Draft}));
}

std::unique_ptr<QWidget> tst_maturitygrouping::create(const QString &name)
{
    // The registry hands back a raw pointer. Holding it in unique_ptr deletes the window at the
    // end of each test.
    std::unique_ptr<QWidget> w(m_registry.create(name));
    w->show();
    QApplication::setActiveWindow(w.get());
    return w;
}

// Each test gets its own database and freshly set application-state lists.
void tst_maturitygrouping::init()
{
    m_db = new TestDatabase;
    // 00105 keeps 00301 as well.
    seedRegion(*m_db);
    m_db->exec("INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', '00301')");
    AppState &s = appState();
    // The parent account codes for each kind, written as quoted SQL lists. They are set before
    // BuildCheckSql() runs so that it sees them.
    s.MatLoansList = QStringLiteral("'A05'");
    s.MatDepositsList = QStringLiteral("'L03','L04'");
    s.MatBillsList = QStringLiteral("'A07'");
    BuildCheckSql();
    seedAccount(*m_db, "A05", "Loans and advances", 2, "A1", "N");
    seedAccount(*m_db, "A0501", "Cash credit", 3, "A05", "Y", "CO");
    seedAccount(*m_db, "A0502", "Term loans", 3, "A05", "Y", "CO");
    seedAccount(*m_db, "L03", "Current deposits", 2, "L1", "N");
    seedAccount(*m_db, "L0301", "Current accounts", 3, "L03", "Y", "CO");
    seedAccount(*m_db, "L04", "Savings deposits", 2, "L1", "N");
    seedAccount(*m_db, "L0401", "Savings accounts", 3, "L04", "Y", "CO");
    seedAccount(*m_db, "A07", "Bills purchased and discounted", 2, "A1", "N");
    seedAccount(*m_db, "A0701", "Inland bills", 3, "A07", "Y", "CO");
    seedAccount(*m_db, "A0702", "Foreign bills", 3, "A07", "Y", "CO");
    seedAccount(*m_db, "A09", "Other assets", 2, "A1", "N");
    seedAccount(*m_db, "A0906", "Draft payable", 3, "A09", "Y", "CO");
    // Ledger amounts are in minor units, dated 2014-12-31 for every row.
    const QString ledger = "INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, '2014-12-31', ?, 'u', '2015-01-05 10:00:00')";
    for (const auto &l : QList<QPair<QString, int>>{{"A0501", 60000}, {"A0502", 40000}, {"L0301", 150000},
                                                    {"L0401", 50050}, {"A0701", 30000}, {"A0702", 20000},
                                                    {"A0906", 75000}})
        m_db->exec(ledger, {l.first, "00301", l.second});
    // Another branch's figures never count.
    m_db->exec(ledger, {"A0906", "00302", 100});
    m_db->exec(ledger, {"A0501", "00302", 100});
}

void tst_maturitygrouping::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void tst_maturitygrouping::layout_data()
{
    QTest::addColumn<QString>("window");
    for (const QString &w : {Loan, Deposits, Bill, Draft})
        QTest::newRow(qPrintable(w)) << w;
}

void tst_maturitygrouping::layout()
{
    QFETCH(QString, window);
    const Kind k = kindOf(window);
    MessageLog log;
    auto w = create(window);
    Form f(w.get());
    QCOMPARE(w->findChild<QLabel *>("Label1")->text(), k.title);
    // The date box starts at 31/12/2014, the closing date of the seeded ledger rows.
    QCOMPARE(f.date->text(), QStringLiteral("31/12/2014"));
    auto *account = w->findChild<QLabel *>("lblaccount");
    if (window == Draft) {
        QVERIFY(!account);
        QCOMPARE(w->findChild<QLabel *>("lblAccountCode")->text(), k.account);
    } else {
        QCOMPARE(account->text(), k.account);
    }
    // Each box with its caption; hidden boxes hide their captions too.
    for (const Bucket &b : k.buckets) {
        QLineEdit *box = f.box(b.box);
        QVERIFY2(box, qPrintable(b.box));
        QCOMPARE(box->isVisible(), b.shown);
        QLabel *caption = nullptr;
        // The caption is the label whose buddy is this box. If several labels qualify, the last
        // one found wins.
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->buddy() == box)
                caption = l;
        QVERIFY(caption);
        QCOMPARE(caption->text(), b.caption);
        QCOMPARE(caption->isVisible(), b.shown);
    }

    // Tab: branch, "...", date, the shown boxes, Save, Clear, Exit (the
    // deposits window's last two boxes come after Exit).
    QStringList expected{"txtBRCode", "cmdFind", "TxtClosingDate"};
    QStringList after;
    for (const Bucket &b : shownOf(k))
        (window == Deposits && (b.box == "txtabovetenyears" || b.box == "txtuptosixmonths") ? after : expected) << b.box;
    std::reverse(after.begin(), after.end());
    expected << "CmdSave" << "cmdClear" << "cmdExit" << after;
    QStringList walk;
    QWidget *at = f.branch;
    // Follows the focus chain from the branch box and keeps visible widgets that accept Tab focus.
    // It stops when the chain returns to the branch box or after 30 names, so a broken chain
    // cannot loop forever.
    do {
        if (at->isVisible() && at->focusPolicy() & Qt::TabFocus)
            walk << at->objectName();
        at = at->nextInFocusChain();
    } while (at != f.branch && walk.size() < 30);
    QCOMPARE(walk, expected);
    QCOMPARE(log.count(), 0);
}

void tst_maturitygrouping::keyAndSave_data()
{
    layout_data();
}

void tst_maturitygrouping::keyAndSave()
{
    QFETCH(QString, window);
    const Kind k = kindOf(window);
    const QList<Bucket> shown = shownOf(k);
    MessageLog log;
    auto w = create(window);
    Form f(w.get());
    f.open("00301");
    QCOMPARE(f.name->text(), QStringLiteral("Gulshan Branch"));
    QCOMPARE(f.ledger->text(), k.ledger);
    QCOMPARE(f.total->text(), QStringLiteral("0.00"));
    QCOMPARE(f.difference->text(), k.ledger);
    // QTRY waits because focus reaches the first shown box only after the date is accepted.
    QTRY_VERIFY(f.box(shown.first().box)->hasFocus());

    // The ledger figure split over the shown boxes, 1.00 less each, the rest in the last.
    const Money ledger = Money::parse(k.ledger);
    Money typed;
    QHash<QString, Money> expected;
    // Every shown box except the last gets its position number, and the last gets what is left.
    // Loans: 1 + 2 + 3 + 4 + 5 = 15, last 985.00. Deposits: 28, last 1972.50. Bills: 10, last
    // 490.00. Draft: 1 + 2, last 747.00.
    for (int i = 0; i < shown.size(); ++i) {
        const Money amount = i + 1 < shown.size() ? Money::parse(QString::number(i + 1)) : ledger - typed;
        typed += amount;
        expected.insert(shown[i].column, amount);
        QLineEdit *box = f.box(shown[i].box);
        QTRY_VERIFY2(box->hasFocus(), qPrintable(shown[i].box));
        // The trailing "x" must be rejected, leaving the box holding just the amount.
        QTest::keyClicks(box, amount.toPlain() + "x");   // letters never reach the box
        QCOMPARE(box->text(), amount.toPlain());
        QCOMPARE(f.total->text(), typed.toFixed());
        QCOMPARE(f.difference->text(), (ledger - typed).toFixed());
        // Enter moves to the next shown box, and from the last one to Save.
        QTest::keyClick(box, Qt::Key_Return);
    }
    QTRY_VERIFY(f.save->hasFocus());   // Enter in the last shown box
    QTest::keyClick(f.save, Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});

    QCOMPARE(m_db->count("TBL_MATURITY"), 1);
    QCOMPARE(m_db->count("TBL_MATURITY", "STR_BRANCH_CODE = '00301' AND DT_CLOSING_DATE = '2014-12-31' "
                                         "AND STR_MATURITY_FOR = ?", {k.kind}),
             1);
    // A column with no amount typed is compared with a default Money, so hidden and foreign
    // columns must hold that value.
    for (const QString &column : AllColumns)
        QCOMPARE(m_db->scalar("SELECT " + column + " FROM TBL_MATURITY").toLongLong(), expected.value(column).minor());
    // Only the kind's own columns are written; the others keep their default.
    const QString insert = f.window()->model().savePlan("00301", QDate(2014, 12, 31)).insertSql;
    for (const QString &column : AllColumns) {
        bool own = false;
        for (const Bucket &b : k.buckets)
            own = own || b.column == column;
        QVERIFY2(insert.contains(column) == own, qPrintable(column));
    }

    // Cleared for the next branch.
    QCOMPARE(f.branch->text(), QString());
    QCOMPARE(f.name->text(), QString());
    QCOMPARE(f.ledger->text(), QString());
    QCOMPARE(f.total->text(), QString());
    QCOMPARE(f.difference->text(), QString());
    for (const Bucket &b : k.buckets)
        QCOMPARE(f.box(b.box)->text(), QString());
    QCOMPARE(f.date->text(), QStringLiteral("31/12/2014"));
    QTRY_VERIFY(f.branch->hasFocus());
}

void tst_maturitygrouping::hiddenBoxesLoadAndStore_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("bills") << Bill;
    QTest::newRow("draft payable") << Draft;
}

void tst_maturitygrouping::hiddenBoxesLoadAndStore()
{
    QFETCH(QString, window);
    const Kind k = kindOf(window);
    // Brought in from elsewhere: every column of the kind holds an amount,
    // and a row of another kind shares the key.
    QStringList columns;
    // Column i gets (i + 1) * 1000 minor units, so the boxes show "10", "20" and so on as plain
    // numbers.
    QVariantList values{"00301", "2014-12-31", k.kind};
    for (int i = 0; i < k.buckets.size(); ++i) {
        columns << k.buckets[i].column;
        values << (i + 1) * 1000;
    }
    m_db->exec("INSERT INTO TBL_MATURITY (STR_BRANCH_CODE, DT_CLOSING_DATE, STR_MATURITY_FOR, " + columns.join(", ")
                   + ") VALUES (?, ?, ?" + QString(", ?").repeated(columns.size()) + ")",
               values);
    // A deposits row on the same branch and date must be neither loaded nor touched by the bills
    // or draft window.
    m_db->exec("INSERT INTO TBL_MATURITY (STR_BRANCH_CODE, DT_CLOSING_DATE, STR_MATURITY_FOR, CR_LABOVE10_YEAR) "
               "VALUES ('00301', '2014-12-31', 'D', 777)");
    MessageLog log;
    auto w = create(window);
    Form f(w.get());
    f.open("00301");
    Money stored;
    for (int i = 0; i < k.buckets.size(); ++i) {
        QCOMPARE(f.box(k.buckets[i].box)->text(), QString::number((i + 1) * 10));
        stored += Money::fromMinor((i + 1) * 1000);
    }
    // The hidden amounts count in the total and the difference.
    QCOMPARE(f.total->text(), stored.toFixed());
    const Money ledger = Money::parse(k.ledger);
    QCOMPARE(f.difference->text(), (ledger - stored).toFixed());

    // Balance it in the first shown box; Save writes the hidden amounts back unchanged.
    const Bucket first = shownOf(k).first();
    QLineEdit *box = f.box(first.box);
    QTRY_VERIFY(box->hasFocus());
    // The first shown box's value plus the difference balances the statement. Bills: 20 + 500 −
    // 280 = 240. Draft: 30 + 750 − 210 = 570.
    const Money firstAmount = Money::parse(box->text()) + ledger - stored;
    // Selecting everything first makes the typed text replace the loaded amount instead of adding
    // to it.
    box->selectAll();
    QTest::keyClicks(box, firstAmount.toPlain());
    QCOMPARE(f.difference->text(), QStringLiteral("0.00"));
    f.pressSave();
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    // One row of the kind after the save means the stored row was updated and not duplicated.
    QCOMPARE(m_db->count("TBL_MATURITY", "STR_MATURITY_FOR = ?", {k.kind}), 1);
    for (int i = 0; i < k.buckets.size(); ++i) {
        const Bucket &b = k.buckets[i];
        const qint64 want = b.box == first.box ? firstAmount.minor() : (i + 1) * 1000;
        QCOMPARE(m_db->scalar("SELECT " + b.column + " FROM TBL_MATURITY WHERE STR_MATURITY_FOR = ?", {k.kind}).toLongLong(),
                 want);
    }
    QCOMPARE(storedSum(*m_db, k.kind), QString::number(ledger.minor()));
    QCOMPARE(m_db->count("TBL_MATURITY", "STR_MATURITY_FOR = 'D' AND CR_LABOVE10_YEAR = 777"), 1);

    // A new statement stores 0 in its hidden columns; the draft's "Above One Year" goes to CR_LUPTO5_YEAR.
    m_db->exec("DELETE FROM TBL_MATURITY");
    f.open("00301");
    for (const Bucket &b : k.buckets)
        QCOMPARE(f.box(b.box)->text(), QString());
    const Bucket last = shownOf(k).last();
    // keyClicks sends keys to the box given regardless of focus, so the whole ledger goes into the
    // last shown box.
    QTRY_VERIFY(f.box(shownOf(k).first().box)->hasFocus());
    QTest::keyClicks(f.box(last.box), ledger.toPlain());
    f.pressSave();
    QCOMPARE(log.last(), QStringLiteral("Record Saved Properly"));
    QCOMPARE(m_db->scalar("SELECT " + last.column + " FROM TBL_MATURITY").toLongLong(), ledger.minor());
    QCOMPARE(storedSum(*m_db, k.kind), QString::number(ledger.minor()));
    if (window == Draft) {
        QCOMPARE(last.column, QStringLiteral("CR_LUPTO5_YEAR"));
        // The draft's CR_LABOVE5_YEAR is hidden, so a new statement stores 0 there.
        QCOMPARE(m_db->scalar("SELECT CR_LABOVE5_YEAR FROM TBL_MATURITY").toLongLong(), 0);
    }
}

void tst_maturitygrouping::refusals_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("step");   // how far the user got: the date emptied, or accepted
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    const QString mismatch = "Total input value should be equal to the Total Borrow value in ledger";
    // "no date" accepts the branch and then empties the date. The other rows open the statement
    // and type the amount into the first shown box.
    QTest::newRow("date emptied") << Loan << "00301" << "no date" << "" << "Provide closing date." << "TxtClosingDate";
    QTest::newRow("loan mismatch") << Loan << "00301" << "date" << "999.99" << mismatch << "txtPayableOnDemand";
    QTest::newRow("deposits mismatch") << Deposits << "00301" << "date" << "2000" << mismatch << "txtPayableOnDemand";
    QTest::newRow("bills mismatch: first shown box") << Bill << "00301" << "date" << "1" << mismatch << "txtBelowOneMonth";
    QTest::newRow("draft mismatch: first shown box") << Draft << "00301" << "date" << "1" << mismatch
                                                     << "txtUptoThreeMonths";
    // Branch 00105 has no ledger rows, so its ledger is 0, and any typed amount still fails the
    // check.
    QTest::newRow("zero ledger, amount typed") << Loan << "00105" << "date" << "5" << mismatch << "txtPayableOnDemand";
}

void tst_maturitygrouping::refusals()
{
    QFETCH(QString, window);
    QFETCH(QString, branch);
    QFETCH(QString, step);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    const Kind k = kindOf(window);
    // This stored row's 123 in CR_LUPTO1_YEAR must still be there after each refusal, which proves
    // nothing was written or deleted.
    m_db->exec("INSERT INTO TBL_MATURITY (STR_BRANCH_CODE, DT_CLOSING_DATE, STR_MATURITY_FOR, CR_LUPTO1_YEAR) "
               "VALUES (?, '2014-12-31', ?, 123)",
               {branch, k.kind});
    MessageLog log;
    auto w = create(window);
    Form f(w.get());
    if (step == "date") {
        f.open(branch);
        QLineEdit *first = f.box(shownOf(k).first().box);
        first->selectAll();
        QTest::keyClicks(first, amount);
    } else {
        f.branch->setText(branch);
        // checkBranch() accepts the branch without the Enter that would move on to the date.
        QVERIFY(f.window()->checkBranch());
        f.date->clear();
    }
    f.pressSave();
    QCOMPARE(log.texts(), QStringList{message});
    // The move of focus to the named box may be deferred, hence QTRY.
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(m_db->count("TBL_MATURITY"), 1);
    QCOMPARE(m_db->count("TBL_MATURITY", "CR_LUPTO1_YEAR = 123"), 1);
    QCOMPARE(f.branch->text(), branch);   // nothing cleared
}

void tst_maturitygrouping::zeroLedgerClearsWithoutSaving()
{
    // No ledger row: "0", and with nothing typed Save clears without a word.
    m_db->exec("INSERT INTO TBL_MATURITY (STR_BRANCH_CODE, DT_CLOSING_DATE, STR_MATURITY_FOR) VALUES ('00105', '2013-12-31', 'L')");
    MessageLog log;
    auto w = create(Loan);
    Form f(w.get());
    f.open("00105");
    // With no ledger rows, the ledger label shows "0" and not "0.00", while the difference still
    // shows "0.00".
    QCOMPARE(f.ledger->text(), QStringLiteral("0"));
    QCOMPARE(f.difference->text(), QStringLiteral("0.00"));
    f.pressSave();
    QCOMPARE(log.count(), 0);
    QCOMPARE(f.branch->text(), QString());
    QCOMPARE(m_db->count("TBL_MATURITY"), 1);
}

void tst_maturitygrouping::amountsAsTyped()
{
    // Boxes rounded to paise, a negative amount lowering the total, empty boxes as 0.
    MessageLog log;
    auto w = create(Loan);
    Form f(w.get());
    f.open("00301");
    f.box("txtPayableOnDemand")->setFocus();
    // "1100.004" is rounded to 110000 minor units, and "-100" lowers the total to 1000.00, which
    // balances the ledger.
    QTest::keyClicks(f.box("txtPayableOnDemand"), "1100.004");
    QTest::keyClicks(f.box("txtUptoThreeMonths"), "-100");
    QCOMPARE(f.total->text(), QStringLiteral("1000.00"));
    QCOMPARE(f.difference->text(), QStringLiteral("0.00"));
    f.pressSave();
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(m_db->scalar("SELECT CR_LPAY_ON_DEMAND FROM TBL_MATURITY").toLongLong(), 110000);
    QCOMPARE(m_db->scalar("SELECT CR_LUPTO3_MON FROM TBL_MATURITY").toLongLong(), -10000);
    // txtBelowOneMonth was left empty and is stored as 0.
    QCOMPARE(m_db->scalar("SELECT CR_LBELLOW1_MON FROM TBL_MATURITY").toLongLong(), 0);
    // Loaded back as plain numbers.
    f.open("00301");
    QCOMPARE(f.box("txtPayableOnDemand")->text(), QStringLiteral("1100"));
    QCOMPARE(f.box("txtUptoThreeMonths")->text(), QStringLiteral("-100"));
    QCOMPARE(f.box("txtBelowOneMonth")->text(), QStringLiteral("0"));
}

// Two rows share the key 00301/2014-12-31. The box shows the first of them, 100000 → "1000". After
// the save that key has one row, and the 2013 and 00302 rows make the total 3.
void tst_maturitygrouping::twoStoredRowsBecomeOne()
{
    const QString row = "INSERT INTO TBL_MATURITY (STR_BRANCH_CODE, DT_CLOSING_DATE, STR_MATURITY_FOR, CR_LUPTO1_YEAR) "
                        "VALUES (?, ?, 'L', ?)";
    m_db->exec(row, {"00301", "2014-12-31", 100000});
    m_db->exec(row, {"00301", "2014-12-31", 5});
    m_db->exec(row, {"00301", "2013-12-31", 7});
    m_db->exec(row, {"00302", "2014-12-31", 9});
    MessageLog log;
    auto w = create(Loan);
    Form f(w.get());
    f.open("00301");
    QCOMPARE(f.box("txtuptoOneYear")->text(), QStringLiteral("1000"));   // the first
    QCOMPARE(f.difference->text(), QStringLiteral("0.00"));
    f.pressSave();
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(m_db->count("TBL_MATURITY", "STR_BRANCH_CODE = '00301' AND DT_CLOSING_DATE = '2014-12-31'"), 1);
    QCOMPARE(m_db->count("TBL_MATURITY"), 3);
}

void tst_maturitygrouping::newStatementStartsEmpty()
{
    // The bills of 00301 are stored, partly in hidden boxes; 00302 has none.
    m_db->exec("INSERT INTO TBL_MATURITY (STR_BRANCH_CODE, DT_CLOSING_DATE, STR_MATURITY_FOR, CR_LPAY_ON_DEMAND, "
               "CR_LBELLOW1_MON) VALUES ('00301', '2014-12-31', 'B', 20000, 30000)");
    MessageLog log;
    auto w = create(Bill);
    Form f(w.get());
    f.open("00301");
    // txtPayableOnDemand is hidden for bills, yet it still loads 20000 as "200".
    QCOMPARE(f.box("txtPayableOnDemand")->text(), QStringLiteral("200"));
    f.open("00302");
    // Nothing of 00301 passes into 00302's statement, hidden or shown.
    for (const Bucket &b : kindOf(Bill).buckets)
        QCOMPARE(f.box(b.box)->text(), QString());
    // 00302's ledger rows are for A0906 and A0501, neither of which is a bills account, so its
    // ledger shows "0".
    QCOMPARE(f.ledger->text(), QStringLiteral("0"));
    QCOMPARE(f.total->text(), QStringLiteral("0.00"));
    // Amounts typed for a key stay while the same date is accepted again.
    QTest::keyClicks(f.box("txtBelowOneMonth"), "5");
    // Enter on the same date again does not reload, so the typed "5" stays.
    QTest::keyClick(f.date, Qt::Key_Return);
    QCOMPARE(f.box("txtBelowOneMonth")->text(), QStringLiteral("5"));
    QCOMPARE(log.count(), 0);
}

void tst_maturitygrouping::clearKeepsDateAndAccount()
{
    m_db->exec("INSERT INTO TBL_MATURITY (STR_BRANCH_CODE, DT_CLOSING_DATE, STR_MATURITY_FOR, CR_LPAY_ON_DEMAND) "
               "VALUES ('00301', '2014-12-31', 'B', 20000)");
    MessageLog log;
    auto w = create(Bill);
    Form f(w.get());
    f.open("00301");
    QCOMPARE(f.box("txtPayableOnDemand")->text(), QStringLiteral("200"));
    log.answerNo();
    QTest::mouseClick(f.clear, Qt::LeftButton);
    // No keeps everything, and the count of 2 after Yes shows that each click asked once.
    QCOMPARE(log.texts(), QStringList{"Clear the screen, Confirm?"});
    QCOMPARE(f.branch->text(), QStringLiteral("00301"));
    log.answerYes();
    QTest::mouseClick(f.clear, Qt::LeftButton);
    QCOMPARE(log.count(), 2);
    for (QLabel *l : {f.name, f.ledger, f.total, f.difference})
        QCOMPARE(l->text(), QString());
    QCOMPARE(f.branch->text(), QString());
    QCOMPARE(f.box("txtPayableOnDemand")->text(), QString());   // hidden, emptied too
    QCOMPARE(f.date->text(), QStringLiteral("31/12/2014"));
    // Clear empties the branch, the figures and the boxes, but the date and the account label
    // stay.
    QCOMPARE(w->findChild<QLabel *>("lblaccount")->text(), QStringLiteral("A/C : A07"));
    QTRY_VERIFY(f.branch->hasFocus());
    // Enter on the focused Clear button clears without asking.
    f.open("00301");
    f.clear->setFocus();
    // Enter on the focused Clear button clears with no question, so the count stays at 2.
    QTest::keyClick(f.clear, Qt::Key_Return);
    QCOMPARE(log.count(), 2);
    QCOMPARE(f.branch->text(), QString());
}

void tst_maturitygrouping::depositsTabOrder()
{
    MessageLog log;
    auto w = create(Deposits);
    Form f(w.get());
    f.open("00301");
    QLineEdit *last = f.box("txtabovetenyears");
    last->setFocus();
    QTest::keyClick(last, Qt::Key_Return);
    QTRY_VERIFY(f.save->hasFocus());
    f.exit->setFocus();
    // Tab from Exit goes to txtabovetenyears and then to txtuptosixmonths, the tail of the order
    // checked in layout().
    QTest::keyClick(f.exit, Qt::Key_Tab);
    QTRY_VERIFY(last->hasFocus());
    QTest::keyClick(last, Qt::Key_Tab);
    QTRY_VERIFY(f.box("txtuptosixmonths")->hasFocus());
    // Enter walks the boxes in their places.
    QTest::keyClick(f.box("txtUptoThreeMonths"), Qt::Key_Return);
    QTRY_VERIFY(f.box("txtuptosixmonths")->hasFocus());
    QTest::keyClick(f.box("txtuptosixmonths"), Qt::Key_Return);
    QTRY_VERIFY(f.box("txtuptoOneYear")->hasFocus());
    QCOMPARE(log.count(), 0);
}

void tst_maturitygrouping::branchChecks()
{
    MessageLog log;
    auto w = create(Loan);
    Form f(w.get());
    // An office kept by a main branch is accepted by itself.
    f.open("00301");
    QCOMPARE(f.ledger->text(), QStringLiteral("1000.00"));
    QCOMPARE(log.count(), 0);
    f.branch->setFocus();
    // An unknown branch is refused when focus leaves the box, and focus is returned to it.
    f.branch->setText("99999");
    QTest::keyClick(f.branch, Qt::Key_Tab);
    QCOMPARE(log.texts(), QStringList{"Please provide proper branch code"});
    QTRY_VERIFY(f.branch->hasFocus());
    log.clear();
    f.branch->clear();
    // Leaving an empty branch box asks for a branch code and takes focus back.
    f.date->setFocus();
    QCOMPARE(log.texts(), QStringList{"Provide branch code"});
    QTRY_VERIFY(f.branch->hasFocus());
}

void tst_maturitygrouping::returningKeepsTheStatement()
{
    MessageLog log;
    QMdiArea area;
    area.resize(1000, 700);
    QWidget *w = m_registry.create(Loan);
    // The subwindows belong to the area and are deleted with it, so w is not held in a unique_ptr.
    QMdiSubWindow *sub = area.addSubWindow(w);
    QMdiSubWindow *other = area.addSubWindow(new QWidget);
    area.show();
    QApplication::setActiveWindow(&area);
    area.setActiveSubWindow(sub);
    Form f(w);
    f.open("00301");
    QTest::keyClicks(f.box("txtPayableOnDemand"), "1000");
    area.setActiveSubWindow(other);
    // Coming back to the subwindow checks the branch again and puts focus on the date, while the
    // ledger and the typed 1000 stay.
    area.setActiveSubWindow(sub);
    QCoreApplication::processEvents();
    // The branch is checked again; the figures and the amounts stand.
    QTRY_VERIFY(f.date->hasFocus());
    QCOMPARE(f.ledger->text(), QStringLiteral("1000.00"));
    QCOMPARE(f.difference->text(), QStringLiteral("0.00"));
    f.pressSave();
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    // Another branch typed but its date not accepted: the figures on screen are not its own.
    f.branch->setFocus();
    QTest::keyClicks(f.branch, "00302");
    // Enter on the branch alone leaves 00302's date unaccepted. Save is refused and the table
    // keeps only the one row saved earlier.
    QTest::keyClick(f.branch, Qt::Key_Return);
    f.box("txtBelowOneMonth")->setText("1000");
    f.pressSave();
    QCOMPARE(log.last(), QStringLiteral("The closing date is not accepted yet: press Enter in the Closing Date box, "
                                        "then save."));
    QCOMPARE(m_db->count("TBL_MATURITY"), 1);
}

QTEST_MAIN(tst_maturitygrouping)
#include "tst_maturitygrouping.moc"
