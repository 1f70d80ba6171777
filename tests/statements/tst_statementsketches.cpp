// The statement engine through the statements that ship: suspense accounts
// by age (three amounts and a row total per head and office, walked across
// the row), the maturity grouping of bills (boxes, some of them hidden),
// deposits (accounts, each against its own ledger figure), interest suspense
// (fixed rows), written-off loans (a box that must not be empty) and
// investments (every head stored with its type).
#include "core/db/appstate.h"
#include "core/db/configuration.h"
#include "core/entry/amountgrid.h"
#include "core/entry/statementwindow.h"
#include "maturity/frmmaturitygroupingbill.h"
#include "maturity/maturitygrouping.h"
#include "statements/deposits.h"
#include "statements/frmanalysisofsuspenseaccount.h"
#include "statements/interestsuspense.h"
#include "statements/investment.h"
#include "statements/suspense.h"
#include "statements/writtenoff.h"
#include "statementfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using namespace Statement;

namespace {
// The closing date of every ledger figure that init seeds. The tests load and save against it, and
// they use other dates to show what a date with nothing stored gives.
const QDate Dec2014(2014, 12, 31);

namespace Sus = Suspense;
namespace Is = InterestSuspense;
namespace Wo = WrittenOff;

// Indexes of the seven bill maturity amounts, in the order the save plan lays them after its three
// leading values. OnDemand and AboveFive are the boxes the bills window hides, so OneMonth is the
// first shown box.
enum { OnDemand, OneMonth, ThreeMonths, SixMonths, OneYear, FiveYears, AboveFive };

// Builds a new bills description on each call, so each model gets its own.
Description billsMaturity()
{
    return MaturityStatement(MaturityKind::Bills);
}

// Looks up a child widget by type and object name through the whole tree below the widget. It
// returns null when no such child exists.
template <typename T>
T *get(const QWidget *w, const char *name)
{
    return w->findChild<T *>(QLatin1String(name));
}
} // namespace

// QtTest runs init before each slot and cleanup after it, so each test starts on a newly seeded
// database.
class tst_statementsketches : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void suspenseRowsAndTotals();
    void suspenseSaveKeepsRowsAboveZero();
    void suspenseWalksAcrossTheRow();
    void billsCountAndStoreHiddenBoxes();
    void billsChecks_data();
    void billsChecks();
    void billsWindowWalksTheShownBoxes();
    void depositsCheckEachAccount();
    void interestSuspenseKeepsItsOwnAccounts();
    void writtenOffNeedsTheSuitAmount();
    void investmentStoresEveryHead();

private:
    // Owned here: made in init and deleted in cleanup.
    TestDatabase *m_db = nullptr;
};

void tst_statementsketches::init()
{
    m_db = new TestDatabase;
    seedRegion(*m_db);
    AppState &s = appState();
    // The account lists are quoted SQL lists, and they are set before BuildCheckSql runs. The
    // written-off and investment tests keep the same order when they change a list.
    s.SuspenseList = QStringLiteral("'A1601'");
    s.MatBillsList = QStringLiteral("'A07'");
    BuildCheckSql();
    // Inserted as SH10, SH2, SH1, yet the rows come out as SH1, SH2, SH10 within each office. The
    // suspense tests depend on that order.
    for (const auto &h : QList<QStringList>{{"SH10", "Sundry"}, {"SH2", "Clearing"}, {"SH1", "Remittance"}})
        m_db->exec("INSERT INTO TBL_SUSPENSE_HEAD VALUES (?, ?)", {h[0], h[1]});
    // A07 is the bills parent and does not take transactions. Its two children do, so their ledger
    // figures add up to the bills ledger figure of 00301.
    seedAccount(*m_db, "A07", "Bills purchased and discounted", 2, "A1", "N");
    seedAccount(*m_db, "A0701", "Inland bills", 3, "A07", "Y", "CO");
    seedAccount(*m_db, "A0702", "Foreign bills", 3, "A07", "Y", "CO");
    // Amounts are stored in hundredths. For example, 200000 shows as 2000.00 and 30000 + 20000
    // shows as 500.00.
    const QString ledger = "INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, '2014-12-31', ?, 'u', '2015-01-05 10:00:00')";
    // The suspense ledger figure of main branch 00105.
    m_db->exec(ledger, {"A1601", "00105", 200000});
    m_db->exec(ledger, {"A0701", "00301", 30000});
    m_db->exec(ledger, {"A0702", "00301", 20000});
}

void tst_statementsketches::cleanup()
{
    // Nulled so that a later cleanup never deletes it twice.
    delete m_db;
    m_db = nullptr;
}

void tst_statementsketches::suspenseRowsAndTotals()
{
    // A stored row for head SH2 under kept office 00201. The amounts in hundredths are 150000, 0
    // and 25050, so it shows 1500, 0 and 250.5.
    m_db->exec("INSERT INTO TBL_SUSPENSE_ENTRIES VALUES ('00105','SH2','2014-12-31','00201',150000,0,25050)");
    StatementModel m(SuspenseStatement());
    // 00105 lists itself and the office it keeps, 00201.
    const auto o = m.offices("00105");
    QVERIFY(m.buildRows("00105", o.codes));
    // Three heads times two offices gives six rows, grouped by office and then by head: 00105's
    // SH1, SH2, SH10, then 00201's. So row 4 is SH2 of 00201.
    QCOMPARE(m.rowCount(), 6);
    QCOMPARE(m.row(4).code + " " + m.row(4).office, QStringLiteral("SH2 00201"));
    QCOMPARE(m.row(5).code, QStringLiteral("SH10"));
    // 00201 is not a main branch, so it gets this message instead of codes.
    QCOMPARE(m.offices("00201").message, QStringLiteral("This branch does not holds record, Select main branch."));
    QVERIFY(m.load("00105", Dec2014));
    QCOMPARE(m.ledgerText(0), QStringLiteral("2000.00"));
    // Stored amounts and their row total as plain numbers.
    QCOMPARE((QStringList{m.text(4, Sus::Below3Months), m.text(4, Sus::Below1Year), m.text(4, Sus::Above1Year), m.text(4, Sus::Total)}),
             QStringList({"1500", "0", "250.5", "1750.5"}));
    // A row with nothing stored has an empty total, not 0.
    QCOMPARE(m.text(0, Sus::Total), QString());
    m.setAmount(0, Sus::Below3Months, "0.1");
    m.setAmount(0, Sus::Above1Year, "0.2");
    // 0.1 + 0.2 comes out as exactly 0.3, so the amounts are summed as money and not as binary
    // floats.
    QCOMPARE(m.text(0, Sus::Total), QStringLiteral("0.3"));
    // Entered total: 1750.5 from the stored row plus 0.3 typed gives 1750.80.
    QCOMPARE(m.enteredText(0), QStringLiteral("1750.80"));
    // 1750.80 + 249.2 gives 2000.00, which equals the ledger figure, so the difference is zero.
    m.setAmount(1, Sus::Below1Year, "249.2");
    QCOMPARE(m.differenceText(0), QStringLiteral("0.00"));
    QCOMPARE(m.check().kind, StatementModel::Verdict::Kind::Save);
}

void tst_statementsketches::suspenseSaveKeepsRowsAboveZero()
{
    StatementModel m(SuspenseStatement());
    QVERIFY(m.buildRows("00105", m.offices("00105").codes));
    QVERIFY(m.load("00105", Dec2014));
    // Row 0 totals -50 + 100 = 50. Its negative part is kept because the row total is above zero.
    m.setAmount(0, Sus::Below3Months, "-50");
    m.setAmount(0, Sus::Above1Year, "100");       // total 50: stored with its negative part
    m.setAmount(1, Sus::Below3Months, "100");
    m.setAmount(1, Sus::Above1Year, "-150");      // total -50: counted, and the save would drop it
    // The entered total is 50 - 50 + 2000 = 2000 and agrees with the ledger, yet check refuses
    // because row 1's total is below zero.
    m.setAmount(3, Sus::Below1Year, "2000");
    auto v = m.check();
    QCOMPARE(v.kind, StatementModel::Verdict::Kind::Refuse);
    QCOMPARE(v.message, QStringLiteral("Sl. No. 2 (SH2, 00105): Total -50.00 is not above zero, and only amounts above "
                                       "zero are saved. Correct the row before saving."));
    // The verdict points at the refused row and its first amount, so the window can put the editor
    // there.
    QCOMPARE(v.row, 1);
    QCOMPARE(v.field, int(Sus::Below3Months));
    // A total of 0 changes no total: the row is simply not stored.
    m.setAmount(1, Sus::Above1Year, "-100");
    m.setAmount(3, Sus::Below1Year, "1950");
    QCOMPARE(m.check().kind, StatementModel::Verdict::Kind::Save);
    QCOMPARE(m.save("00105", Dec2014), StatementModel::Seen::Same);
    // Read back in rowid order, which is the order the save inserted them. Only rows 0 and 3 are
    // there, in hundredths.
    QSqlQuery q;
    QVERIFY(appState().db.run(q, "SELECT STR_SUSHEAD_CODE, STR_OTHER_BRANCH_CODE, CR_AMT_BELOW3MON, CR_AMT_BELOW1YEAR, "
                                 "CR_AMT_ABOVE1YEAR FROM TBL_SUSPENSE_ENTRIES ORDER BY rowid"));
    QStringList rows;
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toString()}.join(',');
    QCOMPARE(rows, QStringList({"SH1,00105,-5000,0,10000", "SH1,00201,0,195000,0"}));
}

void tst_statementsketches::suspenseWalksAcrossTheRow()
{
    // Collects each message the window shows, so the test can compare texts.
    MessageLog log;
    frmAnalysisOfSuspenseAccount w;
    // Shown and activated so that focus moves and key clicks reach the editor.
    w.show();
    QApplication::setActiveWindow(&w);
    auto *branch = get<QLineEdit>(&w, "txtBRCode");
    auto *date = get<QLineEdit>(&w, "TxtClosingDate");
    branch->setText("00105");
    QVERIFY(w.checkBranch());
    // The grid stays closed until a date is accepted.
    QVERIFY(!w.grid()->isEnabled());
    // The date box is never typed into here, yet it ends at 31/12/2014, as the last check shows.
    QVERIFY(w.checkDate());
    QCOMPARE(get<QLabel>(&w, "lblSusAccInLedger")->text(), QStringLiteral("2000.00"));
    QLineEdit *e = get<QLineEdit>(&w, "txtGridSusAcc");
    QVERIFY(e->hasFocus());
    QCOMPARE(w.grid()->currentColumn(), int(Sus::Below3Months));
    // Typed 1000 and then 500 add up to 1500 before any Enter. The entered-total label follows the
    // editor as it types.
    QTest::keyClicks(e, "1000");
    QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(w.grid()->currentColumn(), int(Sus::Below1Year));
    QTest::keyClicks(e, "500");
    QCOMPARE(w.grid()->text(0, Sus::Total), QStringLiteral("1500"));
    QCOMPARE(get<QLabel>(&w, "lblTotalInPutSusAcc")->text(), QStringLiteral("1500.00"));
    // Right arrow moves forward like Enter, and Left moves back.
    QTest::keyClick(e, Qt::Key_Right);        // Right acts as Enter
    QCOMPARE(w.grid()->currentColumn(), int(Sus::Above1Year));
    QTest::keyClick(e, Qt::Key_Left);
    QCOMPARE(w.grid()->currentColumn(), int(Sus::Below1Year));
    QTest::keyClick(e, Qt::Key_Return);
    QTest::keyClick(e, Qt::Key_Return);       // past the last amount: the next row
    QCOMPARE(w.grid()->currentRow(), 1);
    QCOMPARE(w.grid()->currentColumn(), int(Sus::Below3Months));
    QTest::keyClick(e, Qt::Key_Left);         // nothing left of the first amount
    QCOMPARE(w.grid()->currentColumn(), int(Sus::Below3Months));
    // 500 in the last row's last amount brings the entered total to 1500 + 500 = 2000, which is
    // the ledger figure.
    w.grid()->editCell(5, Sus::Above1Year);
    QTest::keyClicks(e, "500");
    QTest::keyClick(e, Qt::Key_Return);       // the last cell hands the focus to Save
    // QTRY waits because the focus reaches Save through the event loop.
    QTRY_VERIFY(get<QPushButton>(&w, "CmdSave")->hasFocus());
    QCOMPARE(get<QLabel>(&w, "lbldifference")->text(), QStringLiteral("0.00"));
    QTest::keyClick(get<QPushButton>(&w, "CmdSave"), Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    // Rows 0 and 5 are stored: one stored row for each row with a total.
    QCOMPARE(m_db->count("TBL_SUSPENSE_ENTRIES"), 2);
    QCOMPARE(date->text(), QStringLiteral("31/12/2014"));
}

void tst_statementsketches::billsCountAndStoreHiddenBoxes()
{
    // Brought in from elsewhere: amounts in columns whose boxes are hidden.
    m_db->exec("INSERT INTO TBL_MATURITY (STR_BRANCH_CODE, DT_CLOSING_DATE, STR_MATURITY_FOR, CR_LPAY_ON_DEMAND, "
               "CR_LBELLOW1_MON, CR_LUPTO5_YEAR) VALUES ('00301', '2014-12-31', 'B', 10000, 25000, 5000)");
    m_db->exec("INSERT INTO TBL_MATURITY (STR_BRANCH_CODE, DT_CLOSING_DATE, STR_MATURITY_FOR, CR_LPAY_ON_DEMAND) "
               "VALUES ('00301', '2014-12-31', 'L', 777)");
    StatementModel m(billsMaturity());
    QVERIFY(m.buildRows("00301", m.offices("00301").codes));
    QCOMPARE(m.rowCount(), 1);
    QVERIFY(m.load("00301", Dec2014));
    QCOMPARE(m.ledgerText(0), QStringLiteral("500.00"));
    // The hidden on-demand amount is still loaded and shown through the model.
    QCOMPARE(m.text(0, OnDemand), QStringLiteral("100"));
    // Entered total: 100 + 250 + 50 = 400.00 against a ledger of 500.00.
    QCOMPARE(m.enteredText(0), QStringLiteral("400.00"));
    // 400 + 100 = 500, so check says Save.
    m.setAmount(0, ThreeMonths, "100");
    QCOMPARE(m.check().kind, StatementModel::Verdict::Kind::Save);
    QCOMPARE(m.save("00301", Dec2014), StatementModel::Seen::Same);
    QCOMPARE(m_db->count("TBL_MATURITY", "STR_MATURITY_FOR = 'B'"), 1);
    // 10000 + 25000 + 10000 + 5000 = 50000: the hidden amounts were written back with the typed
    // one.
    QCOMPARE(m_db->scalar("SELECT CR_LPAY_ON_DEMAND + CR_LBELLOW1_MON + CR_LUPTO3_MON + CR_LUPTO5_YEAR "
                          "FROM TBL_MATURITY WHERE STR_MATURITY_FOR = 'B'").toLongLong(),
             50000);
    QCOMPARE(m_db->count("TBL_MATURITY", "STR_MATURITY_FOR = 'L' AND CR_LPAY_ON_DEMAND = 777"), 1);
    // The hidden amounts of one date never pass into the statement of a date that stores none.
    QVERIFY(m.load("00301", Dec2014));
    QCOMPARE(m.text(0, FiveYears), QStringLiteral("50"));
    // 31/12/2015 has no stored row, so the 2014 amounts, hidden ones included, must not stay on
    // screen.
    QVERIFY(m.load("00301", QDate(2015, 12, 31)));
    QCOMPARE((QStringList{m.text(0, OnDemand), m.text(0, OneMonth), m.text(0, FiveYears)}), QStringList(3, QString()));
}

void tst_statementsketches::billsChecks_data()
{
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("oneMonth");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<int>("field");
    // 500 typed in one month equals the 500.00 ledger, so there is no refused field (-1).
    QTest::newRow("agrees") << "00301" << "500" << int(StatementModel::Verdict::Kind::Save) << -1;
    // 499 is refused, and the verdict points at OneMonth because OnDemand is hidden.
    QTest::newRow("differs: the first shown box") << "00301" << "499" << int(StatementModel::Verdict::Kind::Refuse)
                                                  << int(OneMonth);
    // 00105 has no bills ledger figure and nothing typed, so the verdict is Clear.
    QTest::newRow("no ledger, nothing typed") << "00105" << "" << int(StatementModel::Verdict::Kind::Clear) << -1;
}

void tst_statementsketches::billsChecks()
{
    QFETCH(QString, branch);
    QFETCH(QString, oneMonth);
    QFETCH(int, verdict);
    QFETCH(int, field);
    StatementModel m(billsMaturity());
    // Only the branch itself is passed as its office list.
    QVERIFY(m.buildRows(branch, {branch}));
    QVERIFY(m.load(branch, Dec2014));
    m.setAmount(0, OneMonth, oneMonth);
    const auto v = m.check();
    QCOMPARE(int(v.kind), verdict);
    QCOMPARE(v.field, field);
    if (v.kind == StatementModel::Verdict::Kind::Save) {
        // A new statement stores its hidden boxes as 0.
        const auto plan = m.savePlan(branch, Dec2014);
        QCOMPARE(plan.rows.size(), 1);
        // Three leading values, then the seven amounts in enum order.
        QCOMPARE(plan.rows[0].size(), 3 + 7);
        // Index 3 is OnDemand, a hidden box never loaded, so it is stored as zero Money.
        QCOMPARE(plan.rows[0][3].value<Money>(), Money());
        QCOMPARE(plan.rows[0][4].value<Money>(), Money::parse("500"));
    }
    if (branch == "00105")
        QCOMPARE(m.ledgerText(0), QStringLiteral("0"));
}

void tst_statementsketches::billsWindowWalksTheShownBoxes()
{
    MessageLog log;
    frmMaturityGroupingBill w;
    w.show();
    QApplication::setActiveWindow(&w);
    // The hidden boxes exist but are not visible, so Enter walks only the shown ones.
    QVERIFY(!get<QLineEdit>(&w, "txtPayableOnDemand")->isVisible());
    QVERIFY(!get<QLineEdit>(&w, "txtAboveFiveYears")->isVisible());
    QCOMPARE(get<QLabel>(&w, "lblaccount")->text(), QStringLiteral("A/C : A07"));
    get<QLineEdit>(&w, "txtBRCode")->setText("00301");
    QVERIFY(w.checkBranch());
    QVERIFY(w.checkDate());
    QLineEdit *first = get<QLineEdit>(&w, "txtBelowOneMonth");
    QTRY_VERIFY(first->hasFocus());
    // The letter is dropped, so "2a00" leaves 200 in the box.
    QTest::keyClicks(first, "2a00");
    QCOMPARE(first->text(), QStringLiteral("200"));
    QCOMPARE(get<QLabel>(&w, "lblTotal")->text(), QStringLiteral("200.00"));
    // The difference is 500.00 in the ledger minus the 200.00 typed.
    QCOMPARE(get<QLabel>(&w, "lbldifference")->text(), QStringLiteral("300.00"));
    QTest::keyClick(first, Qt::Key_Return);
    QTRY_VERIFY(get<QLineEdit>(&w, "txtUptoThreeMonths")->hasFocus());
    QTest::keyClick(get<QLineEdit>(&w, "txtUptoThreeMonths"), Qt::Key_Return);
    QTRY_VERIFY(get<QLineEdit>(&w, "txtuptosixmonths")->hasFocus());
    QTest::keyClick(get<QLineEdit>(&w, "txtuptosixmonths"), Qt::Key_Return);
    QLineEdit *last = get<QLineEdit>(&w, "txtuptoOneYear");
    QTRY_VERIFY(last->hasFocus());
    // 200 + 300 = 500, so the statement agrees with the ledger before Save.
    QTest::keyClicks(last, "300");
    QTest::keyClick(last, Qt::Key_Return);   // the last shown box hands the focus to Save
    QTRY_VERIFY(get<QPushButton>(&w, "CmdSave")->hasFocus());
    QTest::keyClick(get<QPushButton>(&w, "CmdSave"), Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    // Stored in hundredths: 200 as 20000 and 300 as 30000.
    QCOMPARE(m_db->count("TBL_MATURITY", "STR_MATURITY_FOR = 'B' AND CR_LBELLOW1_MON = 20000 AND CR_LUPTO1_YEAR = 30000"),
             1);
    // After a save the boxes are emptied.
    QCOMPARE(first->text(), QString());
}

void tst_statementsketches::depositsCheckEachAccount()
{
    // Head office 00018 lists one account more than branch 00301, as the two row counts show.
    seedBranch(*m_db, "00018", "Head Office", 5);
    seedAccount(*m_db, "L21", "Deposits", 2, "L1", "N");
    seedAccount(*m_db, "L2101", "Current deposits", 3, "L21", "Y", "CO");
    seedAccount(*m_db, "L2102", "Savings deposits", 3, "L21", "Y", "BO");
    seedAccount(*m_db, "L2103", "Deposits of the head office", 3, "L21", "Y", "HO");
    appState().AnalysisDepositsList = "'L21'";
    // Only the first account has a ledger figure: 50000, shown as 500.
    m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('L2101', '00301', '2014-12-31', 50000, 'u', '2015-01-05')");
    StatementModel head(DepositsStatement());
    QVERIFY(head.buildRows("00018", {"00018"}));
    QCOMPARE(head.rowCount(), 3);
    StatementModel m(DepositsStatement());
    QVERIFY(m.buildRows("00301", {"00301"}));
    QCOMPARE(m.rowCount(), 2);
    QVERIFY(m.load("00301", Dec2014));
    // Nothing is typed, so row 0's difference is the whole 500.00. Row 1 has no ledger figure and
    // shows "0".
    QCOMPARE((QStringList{m.text(0, Deposits::Ledger), m.text(0, Deposits::Difference), m.text(1, Deposits::Ledger)}),
             QStringList({"500", "500.00", "0"}));
    auto v = m.check();
    QCOMPARE(v.message, QStringLiteral("Difference Must be 0 "));
    QCOMPARE(v.row, 0);
    // 200 + 300 = 500 matches row 0's ledger figure, so check says Save.
    m.setAmount(0, Deposits::FromBanks, "200");
    m.setAmount(0, Deposits::Other, "300");
    QCOMPARE(m.check().kind, StatementModel::Verdict::Kind::Save);
    QCOMPARE(m.savePlan("00301", Dec2014).rows.size(), 1);   // accounts with a ledger figure only
    // The split stored for one date is not shown for another that stores none.
    m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('L2101', '00301', '2013-12-31', 40000, 'u', '2014-01-05')");
    m_db->exec("INSERT INTO TBL_ANALYSIS_DEPOSITS VALUES ('00301', 'L2101', '2013-12-31', 10000, 30000)");
    // Drops the typed 200 and 300, so the 2013 load shows only what is stored.
    m.dropTyped();   // the window's question answered No
    QVERIFY(m.load("00301", QDate(2013, 12, 31)));
    QCOMPARE(m.text(0, Deposits::FromBanks), QStringLiteral("100"));
    // No ledger figure at all: the window clears before any row is checked.
    QVERIFY(m.load("00301", QDate(2015, 12, 31)));
    QCOMPARE((QStringList{m.text(0, Deposits::FromBanks), m.text(0, Deposits::Other)}), QStringList(2, QString()));
    QCOMPARE(m.check().kind, StatementModel::Verdict::Kind::Clear);
}

void tst_statementsketches::interestSuspenseKeepsItsOwnAccounts()
{
    // L2609's ledger figure is 100000, shown as 1000.
    m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('L2609', '00301', '2014-12-31', 100000, 'u', '2015-01-05')");
    // A stored opening balance of 1 shows as 0.01. The L9999 row is not one of this statement's
    // accounts.
    m_db->exec("INSERT INTO TBL_INTEREST_SUSPENSE VALUES ('00301', 'L2609', '2014-12-31', 1, 0, 0, 0)");
    m_db->exec("INSERT INTO TBL_INTEREST_SUSPENSE VALUES ('00301', 'L9999', '2014-12-31', 2, 0, 0, 0)");
    StatementModel m(Is::statement());
    QVERIFY(m.buildRows("00301", {"00301"}));
    QVERIFY(m.load("00301", Dec2014));
    QCOMPARE((QStringList{m.text(0, Is::Ledger), m.text(0, Is::Opening), m.text(1, Is::Ledger)}),
             QStringList({"1000", "0.01", "0"}));
    // Closing 0.01 against the 1000 ledger figure is refused.
    QCOMPARE(m.check().message, QStringLiteral("Total Amount should be equal"));
    m.setAmount(0, Is::Opening, "800");
    m.setAmount(0, Is::Addition, "300");
    m.setAmount(0, Is::Recovery, "100");
    // Closing is 800 + 300 - 100 = 1000.00, equal to the ledger figure.
    QCOMPARE(m.text(0, Is::Closing), QStringLiteral("1000.00"));
    QCOMPARE(m.check().kind, StatementModel::Verdict::Kind::Save);
    QCOMPARE(m.save("00301", Dec2014), StatementModel::Seen::Same);
    // Only the rows of its own accounts are replaced; a row with no ledger figure is not stored.
    QCOMPARE(m_db->count("TBL_INTEREST_SUSPENSE"), 2);
    // The opening of 800 is stored as 80000. L9999's row stays beside it.
    QCOMPARE(m_db->count("TBL_INTEREST_SUSPENSE", "str_account_code = 'L2609' AND cr_opening_bal = 80000"), 1);
    QCOMPARE(m_db->count("TBL_INTEREST_SUSPENSE", "str_account_code = 'L9999'"), 1);
}

void tst_statementsketches::writtenOffNeedsTheSuitAmount()
{
    // The list is set and the check SQL rebuilt before the accounts are seeded.
    appState().WrittenLoanList = "'A12'";
    BuildCheckSql();
    seedAccount(*m_db, "A12", "Written-off loans", 2, "A1", "N");
    seedAccount(*m_db, "A1201", "Written-off loans, branch", 3, "A12", "Y", "CO");
    // 30000 shows as the 300.00 ledger figure.
    m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('A1201', '00301', '2014-12-31', 30000, 'u', '2015-01-05')");
    StatementModel m(Wo::statement());
    m.setAmount(0, Wo::Opening, "99");              // typed before the branch, and kept for it
    QVERIFY(m.buildRows("00301", {"00301"}));
    QVERIFY(m.load("00301", Dec2014));
    QCOMPARE(m.ledgerText(0), QStringLiteral("300.00"));
    // The typed 99 survives the load, while the suit amount loads as 0.
    QCOMPARE((QStringList{m.text(0, Wo::Opening), m.text(0, Wo::Suit)}), QStringList({"99", "0"}));
    m.setAmount(0, Wo::Opening, "200");
    m.setAmount(0, Wo::Written, "150");
    m.setAmount(0, Wo::Recovery, "50");
    // A blank text counts as empty, and the verdict points at the suit field.
    m.setAmount(0, Wo::Suit, " ");
    const auto v = m.check();
    QCOMPARE(v.message, QStringLiteral("Suit Field Amount can not be blank"));
    QCOMPARE(v.field, int(Wo::Suit));
    m.setAmount(0, Wo::Suit, "75");
    QCOMPARE(m.check().kind, StatementModel::Verdict::Kind::Save);
    QCOMPARE(m.save("00301", Dec2014), StatementModel::Seen::Same);
    // Stored in hundredths: 200 as 20000 and 75 as 7500.
    QCOMPARE(m_db->count("TBL_WRITTEN_OFF_LOAN", "cr_opening_bal = 20000 AND CR_SUIT_AMT = 7500"), 1);
}

void tst_statementsketches::investmentStoresEveryHead()
{
    appState().InvestmentList = "'A02'";
    BuildCheckSql();
    // Head IH10 is inserted before IH2, yet row 0 is IH2: codes order by their number, as the
    // suspense heads do.
    m_db->exec("INSERT INTO TBL_INVESTMENT_HEAD VALUES ('IH10', 'Shares', 'Other')");
    m_db->exec("INSERT INTO TBL_INVESTMENT_HEAD VALUES ('IH2', 'Treasury bills', 'Govt.')");
    StatementModel m(InvestmentStatement());
    QVERIFY(m.buildRows("00301", {"00301"}));
    QCOMPARE(m.text(0, Investment::Name), QStringLiteral("Treasury bills"));
    QVERIFY(m.load("00301", Dec2014));
    // No A02 account is seeded yet, so there is no ledger figure.
    QCOMPARE(m.ledgerText(0), QStringLiteral("0"));
    // A statement of zeros against no ledger figure is saved, one row per head.
    QCOMPARE(m.check().kind, StatementModel::Verdict::Kind::Save);
    const auto plan = m.savePlan("00301", Dec2014);
    // Each stored row carries its head's type.
    QVERIFY(plan.insertSql.contains("STR_INVEST_TYPE"));
    QCOMPARE(plan.rows.size(), 2);
    // Value 2 is the head code and value 3 its type, Govt. for IH2.
    QCOMPARE(plan.rows[0][2].toString(), QStringLiteral("IH2"));
    QCOMPARE(plan.rows[0][3].toString(), QStringLiteral("Govt."));
    // The ledger figure is added after the rows were built. A load alone reads it, shown as 1500.
    seedAccount(*m_db, "A02", "Investments", 2, "A1", "N");
    seedAccount(*m_db, "A0201", "Government securities", 3, "A02", "Y", "CO");
    m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('A0201', '00301', '2014-12-31', 150000, 'u', '2015-01-05')");
    QVERIFY(m.load("00301", Dec2014));
    QCOMPARE(m.ledgerText(0), QStringLiteral("1500"));
}

// Supplies main and creates the application object that the window tests need.
QTEST_MAIN(tst_statementsketches)
#include "tst_statementsketches.moc"
