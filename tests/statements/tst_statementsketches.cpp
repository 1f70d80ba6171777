// Further statements described on the engine, to show that it carries them:
// suspense accounts by age (three amounts and a row total per head and
// office, walked across the row), the maturity grouping of bills (boxes, some
// of them hidden, one row per kind), deposits (accounts, each against its own
// ledger figure), interest suspense (fixed rows), written-off loans (a box
// that must not be empty) and investments (every head stored with its type).
#include "core/amountgrid.h"
#include "core/appstate.h"
#include "core/configuration.h"
#include "core/statementwindow.h"
#include "testsupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QVBoxLayout>

using namespace Statement;

namespace {
const QDate Dec2014(2014, 12, 31);

enum { SusSerial, SusCode, SusName, SusOffice, Below3, Below1Y, Above1Y, SusTotal };

Description suspenseStatement()
{
    Description s;
    s.title = QStringLiteral("A N A L Y S I S  OF  S U S P E N S E   A C C O U N T");
    s.accountList = &AppState::SuspenseList;
    s.rows = Rows::Heads;
    s.heads = {QStringLiteral("TBL_SUSPENSE_HEAD"), QStringLiteral("STR_SUSHEAD_CODE"), QStringLiteral("STR_SUSPEN_HNAME"),
               {}, {}, {}, 3};
    s.expandMainBranch = true;
    s.keptOfficeRefusal = QStringLiteral("This branch does not holds record, Select main branch.");
    s.fields = {
        Field::text(QStringLiteral("Sl.No."), Source::Serial, 6, Qt::AlignCenter),
        Field::text(QStringLiteral("Account ID"), Source::Code, 0),
        Field::text(QStringLiteral("Head Description"), Source::Name, 30),
        Field::text(QStringLiteral("Branch"), Source::Office, 8, Qt::AlignCenter),
        Field::amount(QStringLiteral("Below 3 Months"), QStringLiteral("CR_AMT_BELOW3MON")),
        Field::amount(QStringLiteral("Below 1 Year"), QStringLiteral("CR_AMT_BELOW1YEAR")),
        Field::amount(QStringLiteral("Above 1 Year"), QStringLiteral("CR_AMT_ABOVE1YEAR")),
        Field::computed(QStringLiteral("Total"), {{Below3, 1}, {Below1Y, 1}, {Above1Y, 1}}, false),
    };
    Comparison c;
    c.check = &AppState::CheckSqlSuspense;
    c.entered = {{SusTotal, 1}};
    c.message = QStringLiteral("Total balances should be equal");
    c.ledgerLabel = QStringLiteral("lblSusAccInLedger");
    c.totalLabel = QStringLiteral("lblTotalInPutSusAcc");
    c.differenceLabel = QStringLiteral("lbldifference");
    s.comparisons = {c};
    s.storage.table = QStringLiteral("TBL_SUSPENSE_ENTRIES");
    s.storage.officeColumn = QStringLiteral("STR_OTHER_BRANCH_CODE");
    s.storage.codeColumn = QStringLiteral("STR_SUSHEAD_CODE");
    s.keep = {Keep::Rule::Above0, SusTotal, {}, true};
    s.gridName = QStringLiteral("gridSuspenseAccountAnalysis");
    s.editorName = QStringLiteral("txtGridSusAcc");
    s.acrossRows = true;
    return s;
}

enum { OnDemand, OneMonth, ThreeMonths, SixMonths, OneYear, FiveYears, AboveFive };

Description billsMaturity()
{
    Description s;
    s.title = QStringLiteral("M A T U R I T Y   G R O U P I N G (BILLS)");
    s.accountList = &AppState::MatBillsList;
    s.rows = Rows::Single;
    s.fields = {
        Field::box(QStringLiteral("txtPayableOnDemand"), QStringLiteral("Payable on Demand"),
                   QStringLiteral("CR_LPAY_ON_DEMAND"), false),
        Field::box(QStringLiteral("txtBelowOneMonth"), QStringLiteral("Not More One Month"), QStringLiteral("CR_LBELLOW1_MON")),
        Field::box(QStringLiteral("txtUptoThreeMonths"), QStringLiteral("Upto Three Months"), QStringLiteral("CR_LUPTO3_MON")),
        Field::box(QStringLiteral("txtuptosixmonths"), QStringLiteral("Upto Six Months"), QStringLiteral("CR_LUPTO6_MON")),
        Field::box(QStringLiteral("txtuptoOneYear"), QStringLiteral("Upto One Year"), QStringLiteral("CR_LUPTO1_YEAR")),
        Field::box(QStringLiteral("txtUptoFiveYears"), QStringLiteral("Upto Five Years"), QStringLiteral("CR_LUPTO5_YEAR"),
                   false),
        Field::box(QStringLiteral("txtAboveFiveYears"), QStringLiteral("Above Five Years"),
                   QStringLiteral("CR_LABOVE5_YEAR"), false),
    };
    Comparison c;
    c.check = &AppState::CheckSqlMatBills;
    for (int f = OnDemand; f <= AboveFive; ++f)
        c.entered << Term{f, 1};
    c.message = QStringLiteral("Total input value should be equal to the Total Borrow value in ledger");
    c.focusField = OneMonth;
    c.ledgerLabel = QStringLiteral("lblTotalMaturity");
    c.totalLabel = QStringLiteral("lblTotal");
    c.differenceLabel = QStringLiteral("lbldifference");
    s.comparisons = {c};
    s.needsHeads = false;
    s.storage.table = QStringLiteral("TBL_MATURITY");
    s.storage.typeColumn = QStringLiteral("STR_MATURITY_FOR");
    s.storage.typeValue = QStringLiteral("B");
    s.keep = {Keep::Rule::Always, -1, {}, false};
    s.branchEmptiesFigures = false;
    return s;
}

// Deposits: the accounts under the configured heads, each row against its own ledger figure.
enum { DepSerial, DepCode, DepName, DepLedger, FromBanks, OtherBanks, DepDifference };
Description depositsStatement()
{
    Description s;
    s.accountList = &AppState::AnalysisDepositsList;
    s.rows = Rows::Accounts;
    s.accountParents = &AppState::AnalysisDepositsList;
    s.fields = {
        Field::text(QStringLiteral("Sl. No."), Source::Serial, 6, Qt::AlignCenter),
        Field::text(QStringLiteral("Account ID"), Source::Code, 8),
        Field::text(QStringLiteral("Account Description"), Source::Name, 30),
        Field::ledger(QStringLiteral("Amount in Tk.")),
        Field::amount(QStringLiteral("From Banks"), QStringLiteral("CR_FROM_BANKS")),
        Field::amount(QStringLiteral("Other Than Banks"), QStringLiteral("CR_OTHER")),
        Field::computed(QStringLiteral("Difference"), {{DepLedger, 1}, {FromBanks, -1}, {OtherBanks, -1}}, true),
    };
    s.rowChecks = {{DepLedger, {{FromBanks, 1}, {OtherBanks, 1}}, {}, QStringLiteral("Difference Must be 0 ")}};
    s.zeroLedger = ZeroLedger::ClearsBeforeChecks;
    s.needsHeads = false;
    s.storage.table = QStringLiteral("TBL_ANALYSIS_DEPOSITS");
    s.storage.codeColumn = QStringLiteral("STR_ACCOUNT_CODE");
    s.keep = {Keep::Rule::Above0, DepLedger, {}, false};
    return s;
}

// Interest suspense: two fixed rows, each against its account's ledger figure.
enum { IsSerial, IsCode, IsName, IsLedger, Opening, Addition, Recovery, WrittenOff, Closing };
Description interestSuspenseStatement()
{
    Description s;
    s.rows = Rows::Fixed;
    s.fixedRows = {{QStringLiteral("L2609"), QStringLiteral("Interest Reserve"), {}, {}, true},
                   {QStringLiteral("L2610"), QStringLiteral("Interest Reserve Panel Interest"), {}, {}, true}};
    s.fields = {
        Field::text(QStringLiteral("Sl. No."), Source::Serial, 0),
        Field::text(QStringLiteral("Account ID"), Source::Code, 8),
        Field::text(QStringLiteral("Account Description"), Source::Name, 30),
        Field::ledger(QStringLiteral("Amount in Tk.")),
        Field::amount(QStringLiteral("Opening Balance"), QStringLiteral("cr_opening_bal")),
        Field::amount(QStringLiteral("Addition"), QStringLiteral("cr_intsuspense_amt")),
        Field::amount(QStringLiteral("Recovery"), QStringLiteral("cr_recovery_amt")),
        Field::amount(QStringLiteral("Written Off"), QStringLiteral("cr_written_off")),
        Field::computed(QStringLiteral("Closing Balance"),
                        {{Opening, 1}, {Addition, 1}, {Recovery, -1}, {WrittenOff, -1}}, true),
    };
    s.rowChecks = {{IsLedger, {{Closing, 1}}, {}, QStringLiteral("Total Amount should be equal")}};
    s.zeroLedger = ZeroLedger::Saves;
    s.needsHeads = false;
    s.storage.table = QStringLiteral("TBL_INTEREST_SUSPENSE");
    s.storage.branchColumn = QStringLiteral("str_branch_code");
    s.storage.dateColumn = QStringLiteral("dt_closing_date");
    s.storage.codeColumn = QStringLiteral("str_account_code");
    s.storage.onlyOwnCodes = true;
    s.keep = {Keep::Rule::Above0, IsLedger, {}, false};
    return s;
}

// Written-off loans: four boxes, the suit-filed amount required and outside the total.
enum { WoOpening, WoWritten, WoRecovery, WoSuit };
Description writtenOffStatement()
{
    Description s;
    s.accountList = &AppState::WrittenLoanList;
    s.rows = Rows::Single;
    s.fields = {
        Field::box(QStringLiteral("txtPayable"), QStringLiteral("Opening Balance"), QStringLiteral("cr_opening_bal")),
        Field::box(QStringLiteral("txtOthers"), QStringLiteral("Amount During The Year (+)"), QStringLiteral("cr_written_amt")),
        Field::box(QStringLiteral("txtRecovery"), QStringLiteral("Recovery During The Year(-)"), QStringLiteral("cr_recovery_amt")),
        Field::box(QStringLiteral("txtSuitFieldAmnt"), QStringLiteral("Suit Filed Amount"), QStringLiteral("CR_SUIT_AMT")),
    };
    s.fields[WoSuit].requiredMessage = QStringLiteral("Suit Field Amount can not be blank");
    s.fields[WoSuit].notStoredText = QStringLiteral("0");
    Comparison c;
    c.check = &AppState::CheckSqlWrittenLoan;
    c.entered = {{WoOpening, 1}, {WoWritten, 1}, {WoRecovery, -1}};
    c.message = QStringLiteral("Total input value should be equal to the Total Borrow value in ledger");
    c.focusField = WoOpening;
    s.comparisons = {c};
    s.needsHeads = false;
    s.numericBoxes = false;
    s.storage.table = QStringLiteral("TBL_WRITTEN_OFF_LOAN");
    s.storage.branchColumn = QStringLiteral("str_branch_code");
    s.storage.dateColumn = QStringLiteral("dt_closing_date");
    s.storage.emptyWhenNothingStored = true;
    return s;
}

// Investments: every head stored with its type, a zero statement saved like any other.
enum { InSerial, InCode, InName, InType, InAmount };
Description investmentStatement()
{
    Description s;
    s.rows = Rows::Heads;
    s.heads = {QStringLiteral("TBL_INVESTMENT_HEAD"), QStringLiteral("STR_INVEST_HCODE"), QStringLiteral("STR_INVEST_HNAME"),
               {QStringLiteral("STR_INVEST_TYPE")}, {}, {}, 3};
    s.fields = {
        Field::text(QStringLiteral("Sl. No."), Source::Serial, 0),
        Field::text(QStringLiteral("Investment HCode"), Source::Code, 0),
        Field::text(QStringLiteral("Investment HName"), Source::Name, 40),
        Field::text(QStringLiteral("Investment Type"), Source::Extra0, 10),
        Field::amount(QStringLiteral("Amount in Tk."), QStringLiteral("CR_INVESTMENT_AMT")),
    };
    Comparison c;
    c.check = &AppState::CheckSqlInvestment;
    c.entered = {{InAmount, 1}};
    c.message = QStringLiteral("Total balances should be equal");
    s.comparisons = {c};
    s.plainLedger = true;
    s.zeroLedger = ZeroLedger::Saves;
    s.storage.table = QStringLiteral("TBL_INVESTMENT_ENTRIES");
    s.storage.codeColumn = QStringLiteral("STR_INVEST_HCODE");
    s.storage.copied = {{QStringLiteral("STR_INVEST_TYPE"), Source::Extra0}};
    return s;
}

// A window of the described statement, its controls made in code under the
// names the description and the entry roles look for.
class SketchWindow : public StatementWindow
{
public:
    explicit SketchWindow(Description desc) : StatementWindow(desc)
    {
        auto *l = new QVBoxLayout(this);
        auto add = [&](QWidget *w, const QString &name) {
            w->setObjectName(name);
            l->addWidget(w);
        };
        for (const char *box : {"txtBRCode", "TxtClosingDate"})
            add(new QLineEdit, box);
        for (const char *label : {"Label1", "lblBranchName", "lblaccount"})
            add(new QLabel, label);
        for (const Comparison &c : desc.comparisons)
            for (const QString &name : {c.ledgerLabel, c.totalLabel, c.differenceLabel})
                add(new QLabel, name);
        if (!desc.gridName.isEmpty())
            add(new AmountGrid, desc.gridName);
        for (const Field &f : desc.fields) {
            if (f.objectName.isEmpty())
                continue;
            auto *caption = new QLabel(f.heading);
            auto *box = new QLineEdit;
            caption->setBuddy(box);
            l->addWidget(caption);
            add(box, f.objectName);
        }
        for (const Command &c : desc.commands)
            add(new QPushButton(c.objectName), c.objectName);
        add(new QPushButton("..."), "cmdFind");
        add(new QPushButton("&Save"), "CmdSave");
        add(new QPushButton("&Clear"), "cmdClear");
        add(new QPushButton("E&xit"), "cmdExit");
        bind();
    }
    template <typename T>
    T *get(const QString &name) const { return findChild<T *>(name); }
};
} // namespace

class tst_statementsketches : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void suspenseRowsAndTotals();
    void suspenseSaveKeepsRowsAboveZero();
    void suspenseWalksAcrossTheRow();
    void totalRowAndWindowHooks();
    void billsCountAndStoreHiddenBoxes();
    void billsChecks_data();
    void billsChecks();
    void billsWindowWalksTheShownBoxes();
    void depositsCheckEachAccount();
    void interestSuspenseKeepsItsOwnAccounts();
    void writtenOffNeedsTheSuitAmount();
    void investmentStoresEveryHead();

private:
    TestDatabase *m_db = nullptr;
};

void tst_statementsketches::init()
{
    m_db = new TestDatabase;
    AppState &s = appState();
    s.BranchTypeList = QStringLiteral("0,1,2,3,4,5,6");
    s.ClosingDate = Dec2014;
    s.SuspenseList = QStringLiteral("'A1601'");
    s.MatBillsList = QStringLiteral("'A07'");
    BuildCheckSql();
    seedBranch(*m_db, "00105", "Motijheel Corporate", 2);
    seedBranch(*m_db, "00201", "Dhaka Regional Office", 3);
    seedBranch(*m_db, "00301", "Gulshan Branch", 0);
    m_db->exec("INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', '00201')");
    for (const auto &h : QList<QStringList>{{"SH10", "Sundry"}, {"SH2", "Clearing"}, {"SH1", "Remittance"}})
        m_db->exec("INSERT INTO TBL_SUSPENSE_HEAD VALUES (?, ?)", {h[0], h[1]});
    seedAccount(*m_db, "A07", "Bills purchased and discounted", 2, "A1", "N");
    seedAccount(*m_db, "A0701", "Inland bills", 3, "A07", "Y", "CO");
    seedAccount(*m_db, "A0702", "Foreign bills", 3, "A07", "Y", "CO");
    const QString ledger = "INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, '2014-12-31', ?, 'u', '2015-01-05 10:00:00')";
    m_db->exec(ledger, {"A1601", "00105", 200000});
    m_db->exec(ledger, {"A0701", "00301", 30000});
    m_db->exec(ledger, {"A0702", "00301", 20000});
}

void tst_statementsketches::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void tst_statementsketches::suspenseRowsAndTotals()
{
    m_db->exec("INSERT INTO TBL_SUSPENSE_ENTRIES VALUES ('00105','SH2','2014-12-31','00201',150000,0,25050)");
    StatementModel m(suspenseStatement());
    const auto o = m.offices("00105");
    QVERIFY(m.buildRows("00105", o.codes));
    QCOMPARE(m.rowCount(), 6);
    QCOMPARE(m.row(4).code + " " + m.row(4).office, QStringLiteral("SH2 00201"));
    QCOMPARE(m.row(5).code, QStringLiteral("SH10"));
    QCOMPARE(m.offices("00201").message, QStringLiteral("This branch does not holds record, Select main branch."));
    QVERIFY(m.load("00105", Dec2014));
    QCOMPARE(m.ledgerText(0), QStringLiteral("2000.00"));
    // Stored amounts and their row total as plain numbers.
    QCOMPARE((QStringList{m.text(4, Below3), m.text(4, Below1Y), m.text(4, Above1Y), m.text(4, SusTotal)}),
             QStringList({"1500", "0", "250.5", "1750.5"}));
    QCOMPARE(m.text(0, SusTotal), QString());
    m.setAmount(0, Below3, "0.1");
    m.setAmount(0, Above1Y, "0.2");
    QCOMPARE(m.text(0, SusTotal), QStringLiteral("0.3"));
    QCOMPARE(m.enteredText(0), QStringLiteral("1750.80"));
    m.setAmount(1, Below1Y, "249.2");
    QCOMPARE(m.differenceText(0), QStringLiteral("0.00"));
    QCOMPARE(m.check().kind, StatementModel::Verdict::Kind::Save);
}

void tst_statementsketches::suspenseSaveKeepsRowsAboveZero()
{
    StatementModel m(suspenseStatement());
    QVERIFY(m.buildRows("00105", m.offices("00105").codes));
    QVERIFY(m.load("00105", Dec2014));
    m.setAmount(0, Below3, "-50");
    m.setAmount(0, Above1Y, "100");       // total 50: stored with its negative part
    m.setAmount(1, Below3, "100");
    m.setAmount(1, Above1Y, "-100");      // total 0: it would be dropped
    m.setAmount(3, Below1Y, "1950");
    auto v = m.check();
    QCOMPARE(v.kind, StatementModel::Verdict::Kind::Refuse);
    QCOMPARE(v.message, QStringLiteral("Sl. No. 2 (SH2, 00105): Total 0.00 is not above zero, and only amounts above "
                                       "zero are saved. Correct the row before saving."));
    QCOMPARE(v.row, 1);
    m.setAmount(1, Below3, "");
    m.setAmount(1, Above1Y, "");
    QCOMPARE(m.check().kind, StatementModel::Verdict::Kind::Save);
    QVERIFY(m.save("00105", Dec2014));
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
    MessageLog log;
    SketchWindow w(suspenseStatement());
    w.show();
    QApplication::setActiveWindow(&w);
    auto *branch = w.get<QLineEdit>("txtBRCode");
    auto *date = w.get<QLineEdit>("TxtClosingDate");
    branch->setText("00105");
    QVERIFY(w.checkBranch());
    QVERIFY(!w.grid()->isEnabled());
    QVERIFY(w.checkDate());
    QCOMPARE(w.get<QLabel>("lblSusAccInLedger")->text(), QStringLiteral("2000.00"));
    QLineEdit *e = w.get<QLineEdit>("txtGridSusAcc");
    QVERIFY(e->hasFocus());
    QCOMPARE(w.grid()->currentColumn(), int(Below3));
    QTest::keyClicks(e, "1000");
    QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(w.grid()->currentColumn(), int(Below1Y));
    QTest::keyClicks(e, "500");
    QCOMPARE(w.grid()->text(0, SusTotal), QStringLiteral("1500"));
    QCOMPARE(w.get<QLabel>("lblTotalInPutSusAcc")->text(), QStringLiteral("1500.00"));
    QTest::keyClick(e, Qt::Key_Right);        // Right acts as Enter
    QCOMPARE(w.grid()->currentColumn(), int(Above1Y));
    QTest::keyClick(e, Qt::Key_Left);
    QCOMPARE(w.grid()->currentColumn(), int(Below1Y));
    QTest::keyClick(e, Qt::Key_Return);
    QTest::keyClick(e, Qt::Key_Return);       // past the last amount: the next row
    QCOMPARE(w.grid()->currentRow(), 1);
    QCOMPARE(w.grid()->currentColumn(), int(Below3));
    QTest::keyClick(e, Qt::Key_Left);         // nothing left of the first amount
    QCOMPARE(w.grid()->currentColumn(), int(Below3));
    w.grid()->editCell(5, Above1Y);
    QTest::keyClicks(e, "500");
    QTest::keyClick(e, Qt::Key_Return);       // the last cell hands the focus to Save
    QTRY_VERIFY(w.get<QPushButton>("CmdSave")->hasFocus());
    QCOMPARE(w.get<QLabel>("lbldifference")->text(), QStringLiteral("0.00"));
    QTest::keyClick(w.get<QPushButton>("CmdSave"), Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(m_db->count("TBL_SUSPENSE_ENTRIES"), 2);
    QCOMPARE(date->text(), QStringLiteral("31/12/2014"));
}

void tst_statementsketches::totalRowAndWindowHooks()
{
    m_db->exec("INSERT INTO TBL_SUSPENSE_ENTRIES VALUES ('00105','SH1','2013-12-31','00105',70000,0,30000)");
    Description desc = suspenseStatement();
    // A Total row inside the grid, its sums as plain numbers.
    desc.totalRowCaption = QStringLiteral("             Total");
    desc.totalRowFields = {Below3, Below1Y, Above1Y, SusTotal};
    // Nothing stored for the date: last year's row totals come forward as amounts below three months.
    desc.whenNothingStored = [](StatementModel &m, const QString &branch, const QDate &date) {
        StatementModel last(suspenseStatement());
        if (!last.buildRows(branch, last.offices(branch).codes) || !last.load(branch, date.addYears(-1)))
            return false;
        for (int r = 0; r < last.rowCount(); ++r)
            if (!last.text(r, SusTotal).isEmpty())
                m.setAmount(m.find(last.row(r).office, last.row(r).code), Below3, last.text(r, SusTotal));
        return true;
    };
    desc.extraCheck = [](const StatementModel &m) {
        return m.value(0, Below1Y).isZero() ? QStringLiteral("Below one year is empty") : QString();
    };
    desc.commands = {{QStringLiteral("cmdappend"), [](StatementModel &m) {
                          m.setAmount(2, Above1Y, QStringLiteral("1000"));
                          return true;
                      }}};
    MessageLog log;
    SketchWindow w(desc);
    auto *append = w.get<QPushButton>("cmdappend");
    w.show();
    w.get<QLineEdit>("txtBRCode")->setText("00105");
    QVERIFY(w.checkBranch());
    QVERIFY(w.checkDate());
    QCOMPARE(w.model().text(0, Below3), QStringLiteral("1000"));
    QTest::mouseClick(append, Qt::LeftButton);
    QCOMPARE(w.grid()->text(2, Above1Y), QStringLiteral("1000"));
    QCOMPARE(w.model().totalRowTexts(),
             QStringList({QString(), QString(), "             Total", QString(), "1000", "0", "1000", "2000"}));
    w.grid()->editCell(1, Below1Y);
    QTest::keyClicks(w.grid()->editor(), "0.1");
    w.model().setAmount(3, Below1Y, "0.2");
    QCOMPARE(w.model().totalRowTexts().value(Below1Y), QStringLiteral("0.3"));
    QTest::keyClick(w.get<QPushButton>("CmdSave"), Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{"Total balances should be equal"});
    w.model().setAmount(1, Below1Y, "");
    w.model().setAmount(3, Below1Y, "");
    QTest::keyClick(w.get<QPushButton>("CmdSave"), Qt::Key_Return);
    QCOMPARE(log.last(), QStringLiteral("Below one year is empty"));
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
    QCOMPARE(m.text(0, OnDemand), QStringLiteral("100"));
    QCOMPARE(m.enteredText(0), QStringLiteral("400.00"));
    m.setAmount(0, ThreeMonths, "100");
    QCOMPARE(m.check().kind, StatementModel::Verdict::Kind::Save);
    QVERIFY(m.save("00301", Dec2014));
    QCOMPARE(m_db->count("TBL_MATURITY", "STR_MATURITY_FOR = 'B'"), 1);
    QCOMPARE(m_db->scalar("SELECT CR_LPAY_ON_DEMAND + CR_LBELLOW1_MON + CR_LUPTO3_MON + CR_LUPTO5_YEAR "
                          "FROM TBL_MATURITY WHERE STR_MATURITY_FOR = 'B'").toLongLong(),
             50000);
    QCOMPARE(m_db->count("TBL_MATURITY", "STR_MATURITY_FOR = 'L' AND CR_LPAY_ON_DEMAND = 777"), 1);
}

void tst_statementsketches::billsChecks_data()
{
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("oneMonth");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<int>("field");
    QTest::newRow("agrees") << "00301" << "500" << int(StatementModel::Verdict::Kind::Save) << -1;
    QTest::newRow("differs: the first shown box") << "00301" << "499" << int(StatementModel::Verdict::Kind::Refuse)
                                                  << int(OneMonth);
    QTest::newRow("no ledger, nothing typed") << "00105" << "" << int(StatementModel::Verdict::Kind::Clear) << -1;
}

void tst_statementsketches::billsChecks()
{
    QFETCH(QString, branch);
    QFETCH(QString, oneMonth);
    QFETCH(int, verdict);
    QFETCH(int, field);
    StatementModel m(billsMaturity());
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
        QCOMPARE(plan.rows[0].size(), 3 + 7);
        QCOMPARE(plan.rows[0][3].value<Money>(), Money());
        QCOMPARE(plan.rows[0][4].value<Money>(), Money::parse("500"));
    }
    if (branch == "00105")
        QCOMPARE(m.ledgerText(0), QStringLiteral("0"));
}

void tst_statementsketches::billsWindowWalksTheShownBoxes()
{
    MessageLog log;
    SketchWindow w(billsMaturity());
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(!w.get<QLineEdit>("txtPayableOnDemand")->isVisible());
    QVERIFY(!w.get<QLineEdit>("txtAboveFiveYears")->isVisible());
    QCOMPARE(w.get<QLabel>("lblaccount")->text(), QStringLiteral("A/C : A07"));
    w.get<QLineEdit>("txtBRCode")->setText("00301");
    QVERIFY(w.checkBranch());
    QVERIFY(w.checkDate());
    QLineEdit *first = w.get<QLineEdit>("txtBelowOneMonth");
    QTRY_VERIFY(first->hasFocus());
    QTest::keyClicks(first, "2a00");
    QCOMPARE(first->text(), QStringLiteral("200"));
    QCOMPARE(w.get<QLabel>("lblTotal")->text(), QStringLiteral("200.00"));
    QCOMPARE(w.get<QLabel>("lbldifference")->text(), QStringLiteral("300.00"));
    QTest::keyClick(first, Qt::Key_Return);
    QTRY_VERIFY(w.get<QLineEdit>("txtUptoThreeMonths")->hasFocus());
    QTest::keyClick(w.get<QLineEdit>("txtUptoThreeMonths"), Qt::Key_Return);
    QTRY_VERIFY(w.get<QLineEdit>("txtuptosixmonths")->hasFocus());
    QTest::keyClick(w.get<QLineEdit>("txtuptosixmonths"), Qt::Key_Return);
    QLineEdit *last = w.get<QLineEdit>("txtuptoOneYear");
    QTRY_VERIFY(last->hasFocus());
    QTest::keyClicks(last, "300");
    QTest::keyClick(last, Qt::Key_Return);   // the last shown box hands the focus to Save
    QTRY_VERIFY(w.get<QPushButton>("CmdSave")->hasFocus());
    QTest::keyClick(w.get<QPushButton>("CmdSave"), Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(m_db->count("TBL_MATURITY", "STR_MATURITY_FOR = 'B' AND CR_LBELLOW1_MON = 20000 AND CR_LUPTO1_YEAR = 30000"),
             1);
    QCOMPARE(first->text(), QString());
}

void tst_statementsketches::depositsCheckEachAccount()
{
    seedBranch(*m_db, "00018", "Head Office", 5);
    seedAccount(*m_db, "L21", "Deposits", 2, "L1", "N");
    seedAccount(*m_db, "L2101", "Current deposits", 3, "L21", "Y", "CO");
    seedAccount(*m_db, "L2102", "Savings deposits", 3, "L21", "Y", "BO");
    seedAccount(*m_db, "L2103", "Deposits of the head office", 3, "L21", "Y", "HO");
    appState().AnalysisDepositsList = "'L21'";
    m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('L2101', '00301', '2014-12-31', 50000, 'u', '2015-01-05')");
    StatementModel head(depositsStatement());
    QVERIFY(head.buildRows("00018", {"00018"}));
    QCOMPARE(head.rowCount(), 3);
    StatementModel m(depositsStatement());
    QVERIFY(m.buildRows("00301", {"00301"}));
    QCOMPARE(m.rowCount(), 2);
    QVERIFY(m.load("00301", Dec2014));
    QCOMPARE((QStringList{m.text(0, DepLedger), m.text(0, DepDifference), m.text(1, DepLedger)}),
             QStringList({"500", "500.00", "0"}));
    auto v = m.check();
    QCOMPARE(v.message, QStringLiteral("Difference Must be 0 "));
    QCOMPARE(v.row, 0);
    m.setAmount(0, FromBanks, "200");
    m.setAmount(0, OtherBanks, "300");
    QCOMPARE(m.check().kind, StatementModel::Verdict::Kind::Save);
    QCOMPARE(m.savePlan("00301", Dec2014).rows.size(), 1);   // accounts with a ledger figure only
    // No ledger figure at all: the window clears before any row is checked.
    QVERIFY(m.load("00301", QDate(2015, 12, 31)));
    QCOMPARE(m.check().kind, StatementModel::Verdict::Kind::Clear);
}

void tst_statementsketches::interestSuspenseKeepsItsOwnAccounts()
{
    m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('L2609', '00301', '2014-12-31', 100000, 'u', '2015-01-05')");
    m_db->exec("INSERT INTO TBL_INTEREST_SUSPENSE VALUES ('00301', 'L2610', '2014-12-31', 1, 0, 0, 0)");
    m_db->exec("INSERT INTO TBL_INTEREST_SUSPENSE VALUES ('00301', 'L9999', '2014-12-31', 2, 0, 0, 0)");
    StatementModel m(interestSuspenseStatement());
    QVERIFY(m.buildRows("00301", {"00301"}));
    QVERIFY(m.load("00301", Dec2014));
    // L2610 has no ledger figure: its stored row is not read.
    QCOMPARE((QStringList{m.text(0, IsLedger), m.text(1, IsLedger), m.text(1, Opening)}), QStringList({"1000", "0", ""}));
    QCOMPARE(m.check().message, QStringLiteral("Total Amount should be equal"));
    m.setAmount(1, Opening, "");
    m.setAmount(0, Opening, "800");
    m.setAmount(0, Addition, "300");
    m.setAmount(0, Recovery, "100");
    QCOMPARE(m.text(0, Closing), QStringLiteral("1000.00"));
    QCOMPARE(m.check().kind, StatementModel::Verdict::Kind::Save);
    QVERIFY(m.save("00301", Dec2014));
    // Only the rows of its own accounts are replaced; a row with no ledger figure is not stored.
    QCOMPARE(m_db->count("TBL_INTEREST_SUSPENSE"), 2);
    QCOMPARE(m_db->count("TBL_INTEREST_SUSPENSE", "str_account_code = 'L2609' AND cr_opening_bal = 80000"), 1);
    QCOMPARE(m_db->count("TBL_INTEREST_SUSPENSE", "str_account_code = 'L9999'"), 1);
}

void tst_statementsketches::writtenOffNeedsTheSuitAmount()
{
    appState().WrittenLoanList = "'A12'";
    BuildCheckSql();
    seedAccount(*m_db, "A12", "Written-off loans", 2, "A1", "N");
    seedAccount(*m_db, "A1201", "Written-off loans, branch", 3, "A12", "Y", "CO");
    m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('A1201', '00301', '2014-12-31', 30000, 'u', '2015-01-05')");
    StatementModel m(writtenOffStatement());
    m.setAmount(0, WoOpening, "99");              // left from an earlier branch
    QVERIFY(m.buildRows("00301", {"00301"}));
    QVERIFY(m.load("00301", Dec2014));
    QCOMPARE(m.ledgerText(0), QStringLiteral("300.00"));
    QCOMPARE((QStringList{m.text(0, WoOpening), m.text(0, WoSuit)}), QStringList({"", "0"}));
    m.setAmount(0, WoOpening, "200");
    m.setAmount(0, WoWritten, "150");
    m.setAmount(0, WoRecovery, "50");
    m.setAmount(0, WoSuit, " ");
    const auto v = m.check();
    QCOMPARE(v.message, QStringLiteral("Suit Field Amount can not be blank"));
    QCOMPARE(v.field, int(WoSuit));
    m.setAmount(0, WoSuit, "75");
    QCOMPARE(m.check().kind, StatementModel::Verdict::Kind::Save);
    QVERIFY(m.save("00301", Dec2014));
    QCOMPARE(m_db->count("TBL_WRITTEN_OFF_LOAN", "cr_opening_bal = 20000 AND CR_SUIT_AMT = 7500"), 1);
}

void tst_statementsketches::investmentStoresEveryHead()
{
    appState().InvestmentList = "'A02'";
    BuildCheckSql();
    m_db->exec("INSERT INTO TBL_INVESTMENT_HEAD VALUES ('IH10', 'Shares', 'Other')");
    m_db->exec("INSERT INTO TBL_INVESTMENT_HEAD VALUES ('IH2', 'Treasury bills', 'Govt.')");
    StatementModel m(investmentStatement());
    QVERIFY(m.buildRows("00301", {"00301"}));
    QCOMPARE(m.text(0, InName), QStringLiteral("Treasury bills"));
    QVERIFY(m.load("00301", Dec2014));
    QCOMPARE(m.ledgerText(0), QStringLiteral("0"));
    // A statement of zeros against no ledger figure is saved, one row per head.
    QCOMPARE(m.check().kind, StatementModel::Verdict::Kind::Save);
    const auto plan = m.savePlan("00301", Dec2014);
    QVERIFY(plan.insertSql.contains("STR_INVEST_TYPE"));
    QCOMPARE(plan.rows.size(), 2);
    QCOMPARE(plan.rows[0][2].toString(), QStringLiteral("IH2"));
    QCOMPARE(plan.rows[0][3].toString(), QStringLiteral("Govt."));
    seedAccount(*m_db, "A02", "Investments", 2, "A1", "N");
    seedAccount(*m_db, "A0201", "Government securities", 3, "A02", "Y", "CO");
    m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('A0201', '00301', '2014-12-31', 150000, 'u', '2015-01-05')");
    QVERIFY(m.load("00301", Dec2014));
    QCOMPARE(m.ledgerText(0), QStringLiteral("1500"));
}

QTEST_MAIN(tst_statementsketches)
#include "tst_statementsketches.moc"
