// The statement engine without widgets, on the adjusting-account statements;
// and its rules in every statement window.
#include "adjustingfixture.h"
#include "everystatement.h"
#include "grab.h"
#include "statementdriver.h"
#include "core/entry/amountgrid.h"
#include "core/entry/statementform.h"
#include "core/entry/statementwindow.h"
#include "core/window/windowregistry.h"
#include "maturity/maturity.h"
#include "statements/adjusting.h"
#include "statements/statements.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <memory>

namespace {
const QDate Dec2014(2014, 12, 31);
enum { Serial, Code, Name, Office, Amount };

QStringList column(const StatementModel &m, int field)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.text(r, field);
    return out;
}

// A credit statement of the branch with its offices, loaded for 31/12/2014.
bool open(StatementModel &m, const QString &branch, const QDate &date = Dec2014)
{
    const auto o = m.offices(branch);
    return o.ok && m.buildRows(branch, o.codes) && m.load(branch, date);
}

} // namespace

class tst_statementform : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void mainBranchGivesOfficeBlocks();
    void officesOfABranch_data();
    void officesOfABranch();
    void ledgerFigure_data();
    void ledgerFigure();
    void loadShowsStoredAmountsAndTheirSum();
    void checks_data();
    void checks();
    void negativeAmountIsRefusedNamingTheRow();
    void saveReplacesOnlyItsOwnSlice();
    void failedSaveKeepsStoredRows_data();
    void failedSaveKeepsStoredRows();
    void amountsStayWithTheirKeys();
    void sameBranchAndDateAgainKeepsTypedAmounts();
    void malformedListIsReported();
    void rowsWithNothingStored_data();
    void rowsWithNothingStored();
    void optionalHooksAndFormats();
    void failedLoadDoesNotPassForTheStatementShownBefore();
    void figuresBelongToTheirOfficeAndDate_data();
    void figuresBelongToTheirOfficeAndDate();
    void amountShowsWhatItCounts_data() { figuresBelongToTheirOfficeAndDate_data(); }
    void amountShowsWhatItCounts();
    void amountTooLargeIsRefusedNamingIt_data() { figuresBelongToTheirOfficeAndDate_data(); }
    void amountTooLargeIsRefusedNamingIt();
    void totalTooLargeIsNeverShown();
    void branchOfBlanks_data();
    void branchOfBlanks();
    void editorOutlivesAMenuOrAnotherProgram_data();
    void editorOutlivesAMenuOrAnotherProgram();
    void pickerButtonTakesTheGridAway_data();
    void pickerButtonTakesTheGridAway();
    void storedRowNeedsItsLedgerFigure_data();
    void storedRowNeedsItsLedgerFigure();

private:
    TestDatabase *m_db = nullptr;
};

void tst_statementform::initTestCase()
{
    registerStatementsWindows(WindowRegistry::instance());
    registerMaturityWindows(WindowRegistry::instance());
}

void tst_statementform::init()
{
    m_db = new TestDatabase;
    seedAdjusting(*m_db);
}

void tst_statementform::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void tst_statementform::mainBranchGivesOfficeBlocks()
{
    StatementModel m(AdjustingStatement(true));
    const auto o = m.offices("00105");
    QVERIFY(o.ok);
    QVERIFY(m.buildRows("00105", o.codes));
    QCOMPARE(m.rowCount(), 9);
    QCOMPARE(column(m, Serial), QString("1 2 3 4 5 6 7 8 9").split(' '));
    // Heads in the order of their number (2 before 10), once per office; debit heads never.
    QCOMPARE(column(m, Code), QString("ADH1 ADH2 ADH10 ADH1 ADH2 ADH10 ADH1 ADH2 ADH10").split(' '));
    QCOMPARE(column(m, Office),
             QString("00105 00105 00105 00201 00201 00201 00202 00202 00202").split(' '));
    QCOMPARE(m.text(2, Name), QStringLiteral("Sundry deposits"));

    StatementModel debit(AdjustingStatement(false));
    QVERIFY(debit.buildRows("00301", {"00301"}));
    QCOMPARE(column(debit, Code), QStringList({"ADH3", "ADH4"}));
}

void tst_statementform::officesOfABranch_data()
{
    QTest::addColumn<QString>("branch");
    QTest::addColumn<int>("kept");          // offices added to those the fixture has
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("no link") << "00301" << 0 << QStringList{"00301"} << QString();
    QTest::newRow("kept office") << "00201" << 0 << QStringList{}
                                 << "This branch don't holds record, Select main branch.";
    // More than four kept offices: every one of them is covered.
    QTest::newRow("six offices") << "00105" << 4
                                 << QStringList{"00105", "00201", "00202", "00401", "00402", "00403", "00404"}
                                 << QString();
}

void tst_statementform::officesOfABranch()
{
    QFETCH(QString, branch);
    QFETCH(int, kept);
    QFETCH(QStringList, codes);
    QFETCH(QString, refusal);
    for (int i = 1; i <= kept; ++i) {
        const QString code = QStringLiteral("0040%1").arg(i);
        seedBranch(*m_db, code, "Office " + code, 3);
        m_db->exec("INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', ?)", {code});
    }
    StatementModel m(AdjustingStatement(true));
    const auto o = m.offices(branch);
    QCOMPARE(o.ok, refusal.isEmpty());
    QCOMPARE(o.message, refusal);
    QCOMPARE(o.codes, codes);
    if (o.ok) {
        QVERIFY(m.buildRows(branch, o.codes));
        QCOMPARE(m.rowCount(), int(codes.size()) * 3);
    }
}

void tst_statementform::ledgerFigure_data()
{
    QTest::addColumn<bool>("credit");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("shown");
    QTest::newRow("credit of 00105") << true << "00105" << "1000.00";
    QTest::newRow("no ledger row") << true << "00301" << "0";
    QTest::newRow("debit, no ledger row") << false << "00105" << "0";
}

void tst_statementform::ledgerFigure()
{
    QFETCH(bool, credit);
    QFETCH(QString, branch);
    QFETCH(QString, shown);
    MessageLog log;
    StatementModel m(AdjustingStatement(credit));
    QVERIFY(open(m, branch));
    QCOMPARE(m.ledgerText(0), shown);
    QCOMPARE(m.enteredText(0), QStringLiteral("0.00"));
    QCOMPARE(m.differenceText(0), Money::parse(shown).toFixed());
    QCOMPARE(log.count(), 0);
}

void tst_statementform::loadShowsStoredAmountsAndTheirSum()
{
    m_db->exec("INSERT INTO TBL_ADJ_ENTRIES VALUES ('00105','ADH1','Cr','2014-12-31','00105',150000)");
    m_db->exec("INSERT INTO TBL_ADJ_ENTRIES VALUES ('00105','ADH2','Cr','2014-12-31','00201',25050)");
    // A head moved to the other type after it was saved still shows; an unknown head does not.
    m_db->exec("INSERT INTO TBL_ADJ_ENTRIES VALUES ('00105','ADH10','Dr','2014-12-31','00202',700)");
    m_db->exec("INSERT INTO TBL_ADJ_ENTRIES VALUES ('00105','ADH3','Dr','2014-12-31','00105',999)");
    // Another date and another branch.
    m_db->exec("INSERT INTO TBL_ADJ_ENTRIES VALUES ('00105','ADH1','Cr','2015-12-31','00105',1)");
    m_db->exec("INSERT INTO TBL_ADJ_ENTRIES VALUES ('00301','ADH1','Cr','2014-12-31','00301',1)");

    StatementModel m(AdjustingStatement(true));
    QVERIFY(open(m, "00105"));
    QCOMPARE(column(m, Amount), QStringList({"1500", "", "", "", "250.5", "", "", "", "7"}));
    // The entered total is what the rows hold, never the ledger figure.
    QCOMPARE(m.ledgerText(0), QStringLiteral("1000.00"));
    QCOMPARE(m.enteredText(0), QStringLiteral("1757.50"));
    QCOMPARE(m.differenceText(0), QStringLiteral("-757.50"));
    QCOMPARE(m.check().message, QStringLiteral("Total balances should be equal"));
}

void tst_statementform::checks_data()
{
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QStringList>("amounts");   // rows 0, 1, 2 ...
    QTest::addColumn<int>("verdict");           // StatementModel::Verdict::Kind
    QTest::addColumn<QString>("message");
    const int save = int(StatementModel::Verdict::Kind::Save);
    const int refuse = int(StatementModel::Verdict::Kind::Refuse);
    const int clear = int(StatementModel::Verdict::Kind::Clear);
    QTest::newRow("agrees") << "00105" << QStringList{"600", "", "", "400"} << save << QString();
    QTest::newRow("exact at two decimals") << "00105" << QStringList{"999.7", "0.1", "0.2"} << save << QString();
    QTest::newRow("differs") << "00105" << QStringList{"600", "", "", "399.99"} << refuse
                             << "Total balances should be equal";
    QTest::newRow("zero ledger, nothing typed") << "00301" << QStringList{} << clear << QString();
    QTest::newRow("zero ledger, amounts typed") << "00301" << QStringList{"5"} << refuse
                                                << "Total balances should be equal";
    QTest::newRow("zero ledger, amounts cancel") << "00301" << QStringList{"5", "-5"} << clear << QString();
}

void tst_statementform::checks()
{
    QFETCH(QString, branch);
    QFETCH(QStringList, amounts);
    QFETCH(int, verdict);
    QFETCH(QString, message);
    StatementModel m(AdjustingStatement(true));
    QVERIFY(open(m, branch));
    for (int r = 0; r < amounts.size(); ++r)
        m.setAmount(r, Amount, amounts[r]);
    const auto v = m.check();
    QCOMPARE(int(v.kind), verdict);
    QCOMPARE(v.message, message);
    if (v.kind == StatementModel::Verdict::Kind::Save)
        QCOMPARE(m.differenceText(0), QStringLiteral("0.00"));
}

void tst_statementform::negativeAmountIsRefusedNamingTheRow()
{
    StatementModel m(AdjustingStatement(true));
    QVERIFY(open(m, "00105"));
    m.setAmount(0, Amount, "1050");
    m.setAmount(4, Amount, "-50");
    m.setAmount(5, Amount, "0");
    const auto v = m.check();
    QCOMPARE(v.kind, StatementModel::Verdict::Kind::Refuse);
    QCOMPARE(v.message, QStringLiteral("Sl. No. 5 (ADH2, 00201): Amount in Tk. -50.00 is not above zero, and only "
                                       "amounts above zero are saved. Correct the row before saving."));
    QCOMPARE(v.row, 4);
    QCOMPARE(v.field, int(Amount));
}

void tst_statementform::saveReplacesOnlyItsOwnSlice()
{
    const QStringList others = {
        "INSERT INTO TBL_ADJ_ENTRIES VALUES ('00105','ADH3','Dr','2014-12-31','00105',5000)",   // debit
        "INSERT INTO TBL_ADJ_ENTRIES VALUES ('00105','ADH1','Cr','2015-12-31','00105',6000)",   // other date
        "INSERT INTO TBL_ADJ_ENTRIES VALUES ('00301','ADH1','Cr','2014-12-31','00301',7000)",   // other branch
    };
    for (const QString &sql : others)
        m_db->exec(sql);
    m_db->exec("INSERT INTO TBL_ADJ_ENTRIES VALUES ('00105','ADH2','Cr','2014-12-31','00105',8000)");
    // A stale row of an office no longer kept goes with the slice.
    m_db->exec("INSERT INTO TBL_ADJ_ENTRIES VALUES ('00105','ADH1','Cr','2014-12-31','00999',9000)");

    StatementModel m(AdjustingStatement(true));
    QVERIFY(open(m, "00105"));
    m.setAmount(1, Amount, "");         // the stored 80.00 is emptied
    m.setAmount(0, Amount, "700.25");
    m.setAmount(5, Amount, "0");
    m.setAmount(8, Amount, "299.75");
    QCOMPARE(m.check().kind, StatementModel::Verdict::Kind::Save);

    const auto plan = m.savePlan("00105", Dec2014);
    QCOMPARE(plan.deleteParams, (QVariantList{"00105", Dec2014, "Cr"}));
    QCOMPARE(plan.rows.size(), 2);
    QCOMPARE(m.save("00105", Dec2014), StatementModel::Seen::Same);

    QCOMPARE(m_db->count("TBL_ADJ_ENTRIES"), 5);
    QSqlQuery q;
    QVERIFY(appState().db.run(q, "SELECT STR_BRANCH_CODE, STR_ADJUST_HEAD_CODE, STR_ADJUST_TYPE, DT_CLOSING_DATE, "
                                 "STR_OTHER_BRANCH_CODE, CR_BALANCE_AMOUNT FROM TBL_ADJ_ENTRIES "
                                 "WHERE STR_ADJUST_TYPE = 'Cr' AND STR_BRANCH_CODE = '00105' "
                                 "AND DT_CLOSING_DATE = '2014-12-31' ORDER BY CR_BALANCE_AMOUNT"));
    QStringList saved;
    while (q.next()) {
        QStringList f;
        for (int i = 0; i < 6; ++i)
            f << q.value(i).toString();
        saved << f.join(',');
    }
    QCOMPARE(saved, QStringList({"00105,ADH10,Cr,2014-12-31,00202,29975", "00105,ADH1,Cr,2014-12-31,00105,70025"}));
    for (const QString &sql : others) {
        const QString values = sql.section("VALUES ", 1);
        QCOMPARE(m_db->count("TBL_ADJ_ENTRIES", "(STR_BRANCH_CODE, STR_ADJUST_HEAD_CODE, STR_ADJUST_TYPE, "
                                                "DT_CLOSING_DATE, STR_OTHER_BRANCH_CODE, CR_BALANCE_AMOUNT) = "
                                                + values),
                 1);
    }
}

void tst_statementform::failedSaveKeepsStoredRows_data()
{
    QTest::addColumn<QString>("table");   // gone as Save begins; empty: the disk fills up on the second row
    QTest::addColumn<QString>("said");    // after the lead
    QTest::newRow("the disk full") << QString() << "database or disk is full";
    // Read again in the save's transaction: told once it has ended, as Save's.
    QTest::newRow("its rows unreadable") << "TBL_ADJ_ENTRIES" << "1    no such table: TBL_ADJ_ENTRIES";
    QTest::newRow("the ledger unreadable") << "TBL_CLOSING_ENTRIES" << "1    no such table: TBL_CLOSING_ENTRIES";
}

void tst_statementform::failedSaveKeepsStoredRows()
{
    QFETCH(QString, table);
    QFETCH(QString, said);
    MessageLog log;
    m_db->exec("INSERT INTO TBL_ADJ_ENTRIES VALUES ('00105','ADH1','Cr','2014-12-31','00105',100000)");
    if (table.isEmpty())
        m_db->exec("CREATE TRIGGER full BEFORE INSERT ON TBL_ADJ_ENTRIES WHEN NEW.STR_ADJUST_HEAD_CODE = 'ADH2' "
                   "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    StatementModel m(AdjustingStatement(true));
    QVERIFY(open(m, "00105"));
    m.setAmount(0, Amount, "600");
    m.setAmount(1, Amount, "400");
    {
        const ChangeAsSaveBegins gone([&] {
            if (!table.isEmpty())
                m_db->exec(QStringLiteral("ALTER TABLE %1 RENAME TO AWAY").arg(table));
        });
        QCOMPARE(m.save("00105", Dec2014), StatementModel::Seen::Failed);
    }
    if (!table.isEmpty())
        m_db->exec(QStringLiteral("ALTER TABLE AWAY RENAME TO %1").arg(table));
    QCOMPARE(log.count(), 1);
    QVERIFY(log.last().startsWith("The record was not saved; the figures stored before are kept."));
    QVERIFY2(log.last().contains(said), qPrintable(log.last()));
    QCOMPARE(m_db->count("TBL_ADJ_ENTRIES"), 1);
    QCOMPARE(m_db->scalar("SELECT CR_BALANCE_AMOUNT FROM TBL_ADJ_ENTRIES").toLongLong(), 100000);
}

void tst_statementform::amountsStayWithTheirKeys()
{
    StatementModel m(AdjustingStatement(true));
    QVERIFY(open(m, "00105"));
    m.setAmount(1, Amount, "20");     // ADH2 of 00105
    m.setAmount(5, Amount, "60");     // ADH10 of 00201
    m.setAmount(7, Amount, "80");     // ADH2 of 00202
    // A new head numbered between the others, and 00201 no longer kept.
    m_db->exec("INSERT INTO TBL_ADJ_HEAD VALUES ('ADH5', 'Interest payable', 'Cr')");
    m_db->exec("DELETE FROM TBL_MAIN_BRANCH WHERE STR_CTRL_BR_CODE = '00201'");
    const auto o = m.offices("00105");
    QVERIFY(m.buildRows("00105", o.codes));
    QCOMPARE(column(m, Code), QString("ADH1 ADH2 ADH5 ADH10 ADH1 ADH2 ADH5 ADH10").split(' '));
    QCOMPARE(column(m, Amount), QStringList({"", "20", "", "", "", "80", "", ""}));
    QCOMPARE(m.entered(0), Money::parse("100"));
}

void tst_statementform::sameBranchAndDateAgainKeepsTypedAmounts()
{
    m_db->exec("INSERT INTO TBL_ADJ_ENTRIES VALUES ('00105','ADH1','Cr','2014-12-31','00105',30000)");
    m_db->exec("INSERT INTO TBL_ADJ_ENTRIES VALUES ('00105','ADH1','Cr','2015-12-31','00105',40000)");
    StatementModel m(AdjustingStatement(true));
    QVERIFY(open(m, "00105"));
    QCOMPARE(m.text(0, Amount), QStringLiteral("300"));
    m.setAmount(0, Amount, "1000");
    // Back to the window: the branch is checked again and the date accepted again.
    m_db->exec("UPDATE TBL_CLOSING_ENTRIES SET CR_ACCOUNT_FIGURE = 120000 WHERE STR_BRANCH_CODE = '00105'");
    QVERIFY(open(m, "00105"));
    QCOMPARE(m.text(0, Amount), QStringLiteral("1000"));
    QCOMPARE(m.ledgerText(0), QStringLiteral("1200.00"));
    // Another date: its stored row shows in place of what was typed (the
    // window has named it), and what was typed there is no longer typed.
    QVERIFY(open(m, "00105", QDate(2015, 12, 31)));
    QCOMPARE(m.text(0, Amount), QStringLiteral("400"));
    QVERIFY(!m.isTyped(0, Amount));
    m.dropTyped();
    QVERIFY(open(m, "00105", QDate(2015, 12, 31)));
    QCOMPARE(m.text(0, Amount), QStringLiteral("400"));
    // After a clear the stored rows are read again.
    m.clear();
    QVERIFY(open(m, "00105"));
    QCOMPARE(m.text(0, Amount), QStringLiteral("300"));
}

void tst_statementform::malformedListIsReported()
{
    MessageLog log;
    appState().AdjCrList = "'L2001','L2002'";
    BuildCheckSql();
    StatementModel m(AdjustingStatement(true));
    QVERIFY(m.ledgerProblem().contains("\"adjcr\""));
    const auto o = m.offices("00105");
    QVERIFY(m.buildRows("00105", o.codes));
    QVERIFY(!m.load("00105", Dec2014));
    QVERIFY(!m.isLoaded());
    QCOMPARE(log.texts(), QStringList{m.ledgerProblem()});
    QCOMPARE(m.ledgerText(0), QString());
}

void tst_statementform::rowsWithNothingStored_data()
{
    QTest::addColumn<bool>("emptied");
    QTest::newRow("kept (the default)") << false;
    QTest::newRow("emptied") << true;
}

void tst_statementform::rowsWithNothingStored()
{
    QFETCH(bool, emptied);
    m_db->exec("INSERT INTO TBL_ADJ_ENTRIES VALUES ('00301','ADH1','Cr','2015-12-31','00301',40000)");
    Statement::Description desc = AdjustingStatement(true);
    desc.storage.emptyWhenNothingStored = emptied;
    desc.fields[Amount].notStoredText = QStringLiteral("0");
    StatementModel m(desc);
    QVERIFY(open(m, "00301"));
    // A column total shows nothing until a row holds a figure (the "0" of a
    // row with nothing stored is one).
    QCOMPARE(m.columnTotalText(Amount), emptied ? QStringLiteral("0.00") : QString());
    m.setAmount(0, Amount, "0.1");
    m.setAmount(1, Amount, "0.2");
    QCOMPARE(m.columnTotalText(Amount), QStringLiteral("0.30"));
    // On another date a stored row shows in place of what was typed; typed
    // amounts stay through the emptying.
    QVERIFY(open(m, "00301", QDate(2015, 12, 31)));
    QCOMPARE(column(m, Amount), emptied ? QStringList({"400", "0.2", "0"}) : QStringList({"400", "0.2", ""}));
}

void tst_statementform::optionalHooksAndFormats()
{
    m_db->exec("INSERT INTO TBL_ADJ_ENTRIES VALUES ('00301','ADH1','Cr','2014-12-31','00301',150000)");
    Statement::Description desc = AdjustingStatement(true);
    // A fifth field: the amount again, plain as loaded and "0.00" once typed in.
    desc.fields << Statement::Field::computed(QStringLiteral("Again"), {{Amount, 1}}, false);
    desc.fields.last().fixedAfterEdit = true;
    desc.fields.last().notStoredText = QStringLiteral("0");
    enum { Again = Amount + 1 };
    desc.storage.emptyWhenNothingStored = true;
    QStringList calls;
    bool refuse = false;
    desc.beforeLoad = [&](StatementModel &, const QString &branch, const QDate &) {
        calls << "before " + branch;
        return !refuse;
    };
    desc.afterLoad = [&](StatementModel &m) {
        calls << "after";
        m.setRowLedger(1, Money::parse("7"));
        m.markField(0, Amount);
    };
    StatementModel m(desc);
    QVERIFY(m.buildRows("00301", {"00301"}));
    QCOMPARE(column(m, Again), QStringList(3, QString()));    // nothing loaded: no "0"
    QVERIFY(m.load("00301", Dec2014));
    QCOMPARE(calls, QStringList({"before 00301", "after"}));
    QCOMPARE(column(m, Again), QStringList({"1500", "0", "0"}));
    QCOMPARE(m.row(1).ledgerText, QStringLiteral("7"));
    QVERIFY(m.isMarked(0, Amount));
    m.setAmount(1, Amount, "2.5");
    QCOMPARE(column(m, Again), QStringList({"1500", "2.50", "0"}));
    // Rebuilt for the same branch, the marks and the typed state stay with their rows.
    QVERIFY(m.buildRows("00301", {"00301"}));
    QVERIFY(m.isMarked(0, Amount));
    QCOMPARE(m.text(1, Again), QStringLiteral("2.50"));
    // Another date: nothing loaded for the date before stays, marks go; the
    // amount typed stays.
    QVERIFY(m.load("00301", QDate(2015, 12, 31)));
    QCOMPARE(column(m, Amount), QStringList({"", "2.5", ""}));
    // A refusal before the load stops it: the statement stays as it was.
    refuse = true;
    QVERIFY(!m.load("00301", Dec2014));
    QVERIFY(m.isLoaded());
    QCOMPARE(column(m, Amount), QStringList({"", "2.5", ""}));
    QCOMPARE(calls.size(), 5);
    m.clear();
    QVERIFY(!m.isMarked(0, Amount));
}

void tst_statementform::failedLoadDoesNotPassForTheStatementShownBefore()
{
    m_db->exec("INSERT INTO TBL_ADJ_ENTRIES VALUES ('00301','ADH1','Cr','2014-12-31','00301',150000)");
    Statement::Description desc = AdjustingStatement(true);
    desc.storage.emptyWhenNothingStored = true;
    // A carry-forward that fails once the rows have been emptied for the new date.
    desc.whenNothingStored = [](StatementModel &, const QString &, const QDate &) { return false; };
    StatementModel m(desc);
    QVERIFY(open(m, "00301"));
    QCOMPARE(m.text(0, Amount), QStringLiteral("1500"));
    QVERIFY(!open(m, "00301", QDate(2015, 12, 31)));
    // Back to the first date: its stored amounts are read again, not the
    // emptied rows of the failed load taken for them.
    QVERIFY(open(m, "00301"));
    QCOMPARE(m.text(0, Amount), QStringLiteral("1500"));
}

void tst_statementform::figuresBelongToTheirOfficeAndDate_data()
{
    AddEveryStatement();
}

// No figure loaded for one office or date stays on screen, or is saved,
// under another; an amount typed stays on its own row (the question,
// answered Yes, keeps it), also where the window empties the rows nothing
// is stored for.
void tst_statementform::figuresBelongToTheirOfficeAndDate()
{
    QFETCH(QString, window);
    QFETCH(QString, table);
    QFETCH(QString, stored);
    QFETCH(int, row);
    QFETCH(int, field);
    seedEveryStatement(*m_db);
    m_db->exec(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, stored));
    MessageLog log;
    auto w = shownWindow(window);
    QVERIFY(w);
    auto *branch = w->findChild<QLineEdit *>("txtBRCode");
    auto *date = w->findChild<QLineEdit *>("TxtClosingDate");
    const StatementModel &m = w->model();
    const QString figure = QStringLiteral("43.21");
    auto shows = [&](const QString &text) {
        for (const QString &t : amountTexts(m))
            if (Money::parse(t) == Money::parse(text) && !t.isEmpty())
                return true;
        return false;
    };

    OpenStatement(branch, date, "00301");
    QVERIFY(shows(figure));
    typeAmount(w.get(), row, field, "7");
    QCOMPARE(m.text(row, field), QStringLiteral("7"));

    // Another office: the figures loaded for 00301 go.
    OpenStatement(branch, date, "00302");
    QVERIFY(m.isLoaded());
    QVERIFY2(!shows(figure), qPrintable(amountTexts(m).join(u'|')));
    QCOMPARE(m.text(row, field), QStringLiteral("7"));
    grabForReview(w.get(), window + "_another_office");

    // Another date: the same.
    OpenStatement(branch, date, "00301");
    QVERIFY(shows(figure));
    date->setFocus();
    date->setText("31/12/2015");
    QTest::keyClick(date, Qt::Key_Return);
    QVERIFY(m.isLoaded());
    QVERIFY2(!shows(figure), qPrintable(amountTexts(m).join(u'|')));

    // Whatever Save answers, nothing of 00301's 31/12/2014 is stored elsewhere.
    PressEnterOn(w->findChild<QAbstractButton *>("CmdSave"));
    QCOMPARE(rowsWithTheMarkedFigure(table, "DT_CLOSING_DATE = '2015-12-31' OR STR_BRANCH_CODE = '00302'"), 0);
    OpenStatement(branch, date, "00302");
    PressEnterOn(w->findChild<QAbstractButton *>("CmdSave"));
    QCOMPARE(rowsWithTheMarkedFigure(table, "DT_CLOSING_DATE = '2015-12-31' OR STR_BRANCH_CODE = '00302'"), 0);
    QCOMPARE(rowsWithTheMarkedFigure(table, "1"), 1);
}

namespace {
// A statement window of the row's data, open on 00301 for 31/12/2014.
std::unique_ptr<StatementWindow> openWindow(TestDatabase &db)
{
    QFETCH(QString, window);
    QFETCH(QString, table);
    QFETCH(QString, stored);
    seedEveryStatement(db);
    db.exec(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, stored));
    auto w = shownWindow(window);
    if (!w)
        return w;
    OpenStatement(w->findChild<QLineEdit *>("txtBRCode"), w->findChild<QLineEdit *>("TxtClosingDate"), "00301");
    return w;
}

// The amount as its cell or box shows it.
QString shownAmount(StatementWindow *w, int row, int field)
{
    if (AmountGrid *grid = w->grid())
        return grid->text(row, field);
    return w->findChild<QLineEdit *>(w->model().description().fields[field].objectName)->text();
}
} // namespace

// A cell or box left shows what it counts when its text says something
// else; what says exactly the amount counted stays as typed.
void tst_statementform::amountShowsWhatItCounts()
{
    QFETCH(int, row);
    QFETCH(int, field);
    MessageLog log;
    auto w = openWindow(*m_db);
    QVERIFY(w);
    typeAmount(w.get(), row, field, "100.555");
    QCOMPARE(shownAmount(w.get(), row, field), QStringLiteral("100.56"));
    QCOMPARE(w->model().text(row, field), QStringLiteral("100.56"));
    typeAmount(w.get(), row, field, "125000.5");
    QCOMPARE(shownAmount(w.get(), row, field), QStringLiteral("125000.5"));
}

// Sixteen digits read as 0 would pass for another amount than the one shown.
void tst_statementform::amountTooLargeIsRefusedNamingIt()
{
    QFETCH(int, row);
    QFETCH(int, field);
    MessageLog log;
    auto w = openWindow(*m_db);
    QVERIFY(w);
    typeAmount(w.get(), row, field, "1234567890123456");
    QCOMPARE(shownAmount(w.get(), row, field), QStringLiteral("1234567890123456"));
    QFETCH(QString, table);
    log.clear();
    PressEnterOn(w->findChild<QAbstractButton *>("CmdSave"));
    const QString heading = w->model().description().fields[field].heading.trimmed();
    QCOMPARE(log.count(), 1);
    QVERIFY2(log.last().endsWith(heading + " is too large."), qPrintable(log.last()));
    QCOMPARE(log.last().startsWith("Sl. No. "), w->grid() != nullptr);
    QCOMPARE(rowsWithTheMarkedFigure(table, "1"), 1);   // the stored statement stands
    QCOMPARE(shownAmount(w.get(), row, field), QStringLiteral("1234567890123456"));
}

// A hundred of the largest amounts a cell takes add up to more than a total
// holds: the total shows nothing (never a figure wrapped round) and Save says why.
void tst_statementform::totalTooLargeIsNeverShown()
{
    m_db->exec("BEGIN");
    for (int i = 11; i < 111; ++i)
        m_db->exec("INSERT INTO TBL_ADJ_HEAD VALUES (?, 'Head', 'Cr')", {QStringLiteral("ADH%1").arg(i)});
    m_db->exec("COMMIT");
    MessageLog log;
    auto w = shownWindow("frmAdjAccCrBalance");
    QVERIFY(w);
    OpenStatement(w->findChild<QLineEdit *>("txtBRCode"), w->findChild<QLineEdit *>("TxtClosingDate"), "00301");
    QCOMPARE(w->grid()->rowCount(), 103);
    auto *total = w->findChild<QLabel *>("lblTotalBalance");
    auto *difference = w->findChild<QLabel *>("lbldifference");
    for (int r = 0; r < 103; ++r) {
        QCOMPARE(w->grid()->currentRow(), r);
        QTest::keyClicks(w->grid()->editor(), "999999999999999.99");
        if (r == 91)
            QCOMPARE(total->text(), QStringLiteral("91999999999999999.08"));
        QTest::keyClick(w->grid()->editor(), Qt::Key_Return);
    }
    QCOMPARE(total->text(), QString());
    QCOMPARE(difference->text(), QString());
    QVERIFY(!w->model().entered(0));
    log.clear();
    PressEnterOn(w->findChild<QAbstractButton *>("CmdSave"));
    QCOMPARE(log.texts(), QStringList{"A total is too large to be counted. Correct the amounts before saving."});
    QCOMPARE(m_db->count("TBL_ADJ_ENTRIES"), 0);
}

void tst_statementform::branchOfBlanks_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("refused");
    // Particulars of loans and advances take a box of blanks as empty; every
    // other statement looks it up and refuses it.
    const QStringList windows{"frmAdjAccCrBalance", "frmAdjAccDrBalance", "frmAnalysisOfSuspenseAccount",
                              "frmAnnualClosingReturnLoansAdvances", "frmInterestSuspenseAnalysis",
                              "frmWrittenOffLoanAccAnalysis", "frmDepositsAnalysis", "frmInvestmentAnalysis",
                              "frmBorrowingAnalysisGenSec", "frmBorrowingAnalysisSecurities", "frmBillsLCAnalysis",
                              "frmFixedAssetEntries", "frmMaturityGroupingLoan", "frmMaturityGroupingDeposits",
                              "frmMaturityGroupingBill", "frmMaturityGroupingDraft"};
    for (const QString &name : windows)
        QTest::newRow(qPrintable(name)) << name << (name != "frmAnnualClosingReturnLoansAdvances");
}

void tst_statementform::branchOfBlanks()
{
    QFETCH(QString, window);
    QFETCH(bool, refused);
    seedEveryStatement(*m_db);
    MessageLog log;
    auto w = shownWindow(window);
    QVERIFY(w);
    auto *branch = w->findChild<QLineEdit *>("txtBRCode");
    branch->setFocus();
    QTest::keyClicks(branch, "   ");
    QTest::keyClick(branch, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(log.texts(), refused ? QStringList{"Please provide proper branch code"} : QStringList());
    QCOMPARE(branch->text(), QStringLiteral("   "));
    QVERIFY(branch->hasFocus());
}

void tst_statementform::editorOutlivesAMenuOrAnotherProgram_data()
{
    QTest::addColumn<QString>("window");
    for (const char *name : {"frmAdjAccCrBalance", "frmAdjAccDrBalance", "frmAnalysisOfSuspenseAccount",
                             "frmInterestSuspenseAnalysis", "frmDepositsAnalysis", "frmInvestmentAnalysis",
                             "frmBillsLCAnalysis", "frmFixedAssetEntries"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// A menu opened over the amount editor, or another program taking the
// focus for a while, leaves the editor where it was: the next digits go into
// the amount, never into the branch box.
void tst_statementform::editorOutlivesAMenuOrAnotherProgram()
{
    QFETCH(QString, window);
    seedEveryStatement(*m_db);
    MessageLog log;
    auto w = shownWindow(window);
    QVERIFY(w);
    auto *branch = w->findChild<QLineEdit *>("txtBRCode");
    OpenStatement(branch, w->findChild<QLineEdit *>("TxtClosingDate"), "00301");
    const int row = w->grid()->currentRow();
    const int column = w->grid()->currentColumn();
    TypeAroundAMenuAndAnotherProgram(w.get(), w->grid()->editor());
    QCOMPARE(w->grid()->text(row, column), QStringLiteral("1234"));
    QCOMPARE(branch->text(), QStringLiteral("00301"));
    QCOMPARE(log.count(), 0);
}

void tst_statementform::pickerButtonTakesTheGridAway_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("available");   // after "..." with nothing picked
    QTest::newRow("adjusting, credit") << "frmAdjAccCrBalance" << false;
    QTest::newRow("adjusting, debit") << "frmAdjAccDrBalance" << false;
    QTest::newRow("suspense") << "frmAnalysisOfSuspenseAccount" << false;
    QTest::newRow("investment") << "frmInvestmentAnalysis" << false;
    QTest::newRow("fixed assets") << "frmFixedAssetEntries" << false;
    // Grids that do not wait for the date stay as they are.
    QTest::newRow("deposits") << "frmDepositsAnalysis" << true;
    QTest::newRow("interest suspense") << "frmInterestSuspenseAnalysis" << true;
    QTest::newRow("bills") << "frmBillsLCAnalysis" << true;
}

// "..." makes the grid unavailable until a date is accepted again, also
// when nothing is picked.
void tst_statementform::pickerButtonTakesTheGridAway()
{
    QFETCH(QString, window);
    QFETCH(bool, available);
    seedEveryStatement(*m_db);
    MessageLog log;
    auto w = shownWindow(window);
    QVERIFY(w);
    OpenStatement(w->findChild<QLineEdit *>("txtBRCode"), w->findChild<QLineEdit *>("TxtClosingDate"), "00301");
    QVERIFY(w->grid()->isEnabled());
    {
        PickerAnswers picker;
        QTest::mouseClick(w->findChild<QAbstractButton *>("cmdFind"), Qt::LeftButton);
    }
    QCOMPARE(w->grid()->isEnabled(), available);
    auto *date = w->findChild<QLineEdit *>("TxtClosingDate");
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Return);
    QVERIFY(w->grid()->isEnabled());
    QCOMPARE(log.count(), 0);
}

void tst_statementform::storedRowNeedsItsLedgerFigure_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("stored");        // a statement of 00302 for 31/12/2014 of 43.21s
    QTest::addColumn<QStringList>("accounts");  // no longer in 00302's ledger
    QTest::addColumn<QString>("message");       // what Save answers then
    QTest::addColumn<QString>("unseen");        // the stored rows Save asks about first|what it does to them
    QTest::newRow("deposits") << "frmDepositsAnalysis"
                              << "TBL_ANALYSIS_DEPOSITS VALUES ('00302', 'L0101', '2014-12-31', 4321, 4321)"
                              << QStringList{"L0101", "L0102"} << QString() << QString();   // no deposits at all: cleared
    QTest::newRow("borrowings, general") << "frmBorrowingAnalysisGenSec"
                                         << "TBL_ANALYSIS_BORROW VALUES ('00302', '2014-12-31', 4321, 4321)"
                                         << QStringList{"L1201"} << "Record Saved Properly"
                                         << "Payable on Demand 43.21 and Others 43.21|replaces them with the figures on screen";
    QTest::newRow("borrowings, securities") << "frmBorrowingAnalysisSecurities"
                                            << "TBL_BORROW_SECURITY VALUES ('00302', '2014-12-31', 4321, 4321)"
                                            << QStringList{"L1301"} << "Record Saved Properly"
                                            << "With Securities 43.21 and Without Securities 43.21|replaces them with the figures on screen";
    QTest::newRow("bills") << "frmBillsLCAnalysis"
                           << "TBL_BLCREDIT_ANALYSIS VALUES ('00302', 'L2401', 'O', '2014-12-31', 4321, 4321, 4321, 4321)"
                           << QStringList{"L2401", "L2402", "L2501", "L2502"} << "Record Saved Properly"
                           << "Outstanding L2401 Inland Bills Lodged (Directors 43.21, Government 43.21, Bank&Financial "
                              "Ins 43.21, Others 43.21)|deletes them";
    // One stored row against one ledger figure: with none, the statement
    // loads as with nothing stored, and Save clears it.
    QTest::newRow("written off") << "frmWrittenOffLoanAccAnalysis"
                                 << "TBL_WRITTEN_OFF_LOAN VALUES ('00302', '2014-12-31', 4321, 4321, 4321, 4321)"
                                 << QStringList{"L3001"} << QString() << QString();
    QTest::newRow("loans and advances")
        << "frmAnnualClosingReturnLoansAdvances"
        << "TBL_LOAN_SECURITIES VALUES ('00302', '2014-12-31', 4321, 4321, 4321, 4321, 4321, 4321, 4321, 4321, 4321, "
           "4321, 4321, 4321)"
        << QStringList{"A0501"} << QString() << QString();
    QTest::newRow("maturity of loans")
        << "frmMaturityGroupingLoan"
        << "TBL_MATURITY VALUES ('00302', '2014-12-31', 'L', 4321, 4321, 4321, 4321, 4321, 4321, 4321, 4321, 4321)"
        << QStringList{"A0501"} << QString() << QString();
    QTest::newRow("interest suspense")
        << "frmInterestSuspenseAnalysis" << "TBL_INTEREST_SUSPENSE VALUES ('00302', 'L2609', '2014-12-31', 4321, 0, 0, 0)"
        << QStringList{"L2609", "L2610"} << "Record Saved Properly"
        << "L2609 Interest Reserve (Opening Balance 43.21)|deletes them";
}

// An account the ledger no longer holds shows "0", and its stored split is
// not read: the statement is not refused for figures the user cannot see
// belong to nothing. A save that replaces them asks first (answered Yes).
void tst_statementform::storedRowNeedsItsLedgerFigure()
{
    QFETCH(QString, window);
    QFETCH(QString, stored);
    QFETCH(QStringList, accounts);
    QFETCH(QString, message);
    QFETCH(QString, unseen);
    seedEveryStatement(*m_db);
    m_db->exec("INSERT INTO " + stored);
    for (const QString &a : accounts)
        m_db->exec("DELETE FROM TBL_CLOSING_ENTRIES WHERE STR_BRANCH_CODE = '00302' AND DT_CLOSING_DATE = '2014-12-31' "
                   "AND STR_ACCOUNT_CODE = ?", {a});
    MessageLog log;
    auto w = shownWindow(window);
    QVERIFY(w);
    OpenStatement(w->findChild<QLineEdit *>("txtBRCode"), w->findChild<QLineEdit *>("TxtClosingDate"), "00302");
    QVERIFY(w->model().isLoaded());
    for (const QString &t : amountTexts(w->model()))
        QVERIFY2(Money::parse(t) != Money::parse("43.21"), qPrintable(amountTexts(w->model()).join(u'|')));
    PressEnterOn(w->findChild<QAbstractButton *>("CmdSave"));
    QStringList said;
    if (!unseen.isEmpty())
        said << QStringLiteral("Branch 00302 has figures stored on 31/12/2014 for %1. They are not on screen, because "
                               "the ledger holds no figure for them, and Save %2. Save, Confirm?")
                    .arg(unseen.section(u'|', 0, 0), unseen.section(u'|', 1));
    if (!message.isEmpty())
        said << message;
    QCOMPARE(log.texts(), said);
}

QTEST_MAIN(tst_statementform)
#include "tst_statementform.moc"
