// The investment analysis window, driven through its widgets.
#include "statementfixture.h"
#include "entries/closingledger.h"
#include "statements/frminvestmentanalysis.h"
#include "statements/investment.h"

#include <QDateTime>

using namespace Investment;

namespace {
const QDate Dec2014(2014, 12, 31);

// Finds the investment window's own grid, its cell editor and the three figure labels by object
// name. The title, account, date, branch, name, find, save and clear controls and the helpers
// enterBranch, acceptDate, open and pressSave come from StatementControls.
struct Form : StatementControls
{
    explicit Form(QWidget *w) : StatementControls(w)
    {
        grid = get<AmountGrid>("gridAdjAccBalance");
        editor = get<QLineEdit>("txtGridAdjAccBalance");
        ledger = get<QLabel>("lblTotalAdjCrBalance");
        total = get<QLabel>("lblTotalBalance");
        difference = get<QLabel>("lbldifference");
    }
    // Selecting the editor's text first makes the keys replace the cell's amount. A mouse click,
    // as keyingAndSave shows, leaves the caret after the amount, so typing there adds to it.
    void type(int row, const QString &text)
    {
        grid->editCell(row, Amount);
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }
    AmountGrid *grid;
    QLineEdit *editor;
    QLabel *ledger, *total, *difference;
};
} // namespace

class tst_investment : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void headsLedgerAndAvailability();
    void keyingAndSave();
    void saveRefusals_data();
    void saveRefusals();
    void zeroStatementIsStored();
    void governmentSecuritiesFromTheLedgerSave();

private:
    TestDatabase *m_db = nullptr;
};

// Each test gets a fresh database. InvestmentList is set before BuildCheckSql, and the window's
// account label then reads "A/C : A02".
void tst_investment::init()
{
    m_db = new TestDatabase;
    seedRegion(*m_db);
    appState().InvestmentList = QStringLiteral("'A02'");
    BuildCheckSql();
    // The group account A02 is seeded with "N" and its two sub-accounts with "Y"; the ledger rows
    // below sit on the sub-accounts.
    seedAccount(*m_db, "A02", "Investments", 2, "A1", "N");
    seedAccount(*m_db, "A0201", "Government securities", 3, "A02", "Y", "CO");
    seedAccount(*m_db, "A0202", "Shares", 3, "A02", "Y", "CO");
    // Inserted out of order: the number after "IH" orders them.
    m_db->exec("INSERT INTO TBL_INVESTMENT_HEAD VALUES ('IH10', 'Shares and debentures', 'Other')");
    m_db->exec("INSERT INTO TBL_INVESTMENT_HEAD VALUES ('IH2', 'Treasury bills', 'Govt.')");
    m_db->exec("INSERT INTO TBL_INVESTMENT_HEAD VALUES ('IH6', 'Government securities', 'Govt.')");
    // The ledger holds amounts in paise: 150000 + 25050 = 175050 for 00301, shown as 1750.5.
    // Branches 00201 and 00105 get no ledger rows, so their figure reads 0.
    seedLedger(*m_db, "A0201", "00301", 150000);
    seedLedger(*m_db, "A0202", "00301", 25050);
}

void tst_investment::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

// Checks the layout, the order of the heads, when the grid is enabled, and what the picker and a
// branch change do to an amount that has been typed.
void tst_investment::headsLedgerAndAvailability()
{
    MessageLog log;
    frmInvestmentAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    QCOMPARE(f.title->text(), QStringLiteral("I N V E S T M E N T  A N A L Y S I S"));
    QCOMPARE(f.account->text(), QStringLiteral("A/C : A02"));
    QCOMPARE(f.date->text(), QStringLiteral("31/12/2014"));
    QStringList headings;
    for (int c = 0; c < f.grid->columnCount(); ++c)
        headings << f.grid->horizontalHeaderItem(c)->text();
    QCOMPARE(headings, QStringList({"Sl. No.", "Investment HCode", "Investment HName", "Investment Type",
                                    "Amount in Tk."}));
    // The serial and code columns have headings but stay hidden; the code column is still read
    // below to check the order of the heads.
    QVERIFY(f.grid->isColumnHidden(Serial) && f.grid->isColumnHidden(Code));
    QCOMPARE(tabOrder(&w), QStringList({"txtBRCode", "cmdFind", "TxtClosingDate", "gridAdjAccBalance", "CmdSave",
                                        "cmdClear", "cmdExit"}));

    // An office kept by a main branch is taken by itself.
    f.enterBranch("00201");
    QCOMPARE(f.name->text(), QStringLiteral("Dhaka Regional Office"));
    // IH2, IH6, IH10 is numeric order. Plain text order would put IH10 before IH2.
    QCOMPARE(GridColumn(f.grid, Code), QStringList({"IH2", "IH6", "IH10"}));
    QCOMPARE(GridColumn(f.grid, Type), QStringList({"Govt.", "Govt.", "Other"}));
    // The grid stays disabled after a branch is entered, until a date is accepted.
    QVERIFY(!f.grid->isEnabled());
    f.acceptDate();
    QVERIFY(f.grid->isEnabled());
    QCOMPARE(f.ledger->text(), QStringLiteral("0"));
    QCOMPARE(log.count(), 0);

    // The ledger figure is a plain number.
    f.enterBranch("00301");
    f.acceptDate();
    // The ledger label shows the bare number, while the total and the difference show two
    // decimals: 1750.50 − 0.00 = 1750.50.
    QCOMPARE(f.ledger->text(), QStringLiteral("1750.5"));
    QCOMPARE(f.total->text(), QStringLiteral("0.00"));
    QCOMPARE(f.difference->text(), QStringLiteral("1750.50"));
    QVERIFY(f.editor->hasFocus());
    QCOMPARE(f.grid->currentRow(), 0);
    // This 700 must outlast the picker and the branch change that follow.
    f.type(0, "700");

    // The picker's button takes the grid away, also when nothing is picked;
    // a valid date, even an empty one, gives it back and loads nothing.
    PickerAnswers picker;
    QTest::mouseClick(f.find, Qt::LeftButton);
    QVERIFY(!f.grid->isEnabled());
    QCOMPARE(f.branch->text(), QStringLiteral("00301"));
    f.date->clear();
    // An empty date box still counts as accepted here: the grid comes back and 700 is not
    // reloaded.
    f.acceptDate();
    QVERIFY(f.grid->isEnabled());
    QCOMPARE(f.grid->text(0, Amount), QStringLiteral("700"));

    // Another branch: an amount typed stays with its head (only loaded
    // figures belong to a branch and date).
    f.date->setText("31/12/2014");
    f.enterBranch("00105");
    f.acceptDate();
    QCOMPARE(GridColumn(f.grid, Amount), QStringList({"700", "", ""}));
    // The question names where the amount was typed (00301) and where it would go (00105). After
    // it, 700 is still in the first row.
    QCOMPARE(log.texts(), QStringList{"The amounts typed for branch 00301 on 31/12/2014 are not saved. "
                                      "Keep them for branch 00105 on 31/12/2014?"});
}

void tst_investment::keyingAndSave()
{
    // IH9 is not a row of TBL_INVESTMENT_HEAD, so this one-paisa entry can only be reached through
    // the question Save asks.
    m_db->exec("INSERT INTO TBL_INVESTMENT_ENTRIES VALUES ('00301', 'IH10', '2014-12-31', 'Other', 25050)");
    m_db->exec("INSERT INTO TBL_INVESTMENT_ENTRIES VALUES ('00301', 'IH9', '2014-12-31', 'Other', 1)");
    MessageLog log;
    frmInvestmentAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open("00301");
    // Stored amounts as plain numbers; the total is what stands in the rows.
    QCOMPARE(GridColumn(f.grid, Amount), QStringList({"", "", "250.5"}));
    QCOMPARE(f.total->text(), QStringLiteral("250.50"));
    // The total, 25050 paise (250.50), is taken from the rows; the difference is 1750.50 − 250.50
    // = 1500.00.
    QCOMPARE(f.difference->text(), QStringLiteral("1500.00"));

    // A click puts the caret after the amount: typing adds to it.
    f.save->setFocus();
    const QRect cell = f.grid->visualRect(f.grid->model()->index(2, Amount));
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(f.editor->hasFocus());
    QCOMPARE(f.editor->selectedText(), QString());
    QTest::keyClicks(f.editor, "9");
    // The caret sits at the end, so "9" turns 250.5 into 250.59.
    QCOMPARE(f.grid->text(2, Amount), QStringLiteral("250.59"));
    QTest::keyClick(f.editor, Qt::Key_Backspace);   // erased: the total follows
    QCOMPARE(f.total->text(), QStringLiteral("250.50"));

    f.grid->editCell(0, Amount);
    QTest::keyClicks(f.editor, "1000");
    // 1000 + 250.50 = 1250.50; the total follows every key, not only Enter.
    QCOMPARE(f.total->text(), QStringLiteral("1250.50"));
    QTest::keyClick(f.editor, Qt::Key_Down);          // the arrows stay in the editor
    QTest::keyClick(f.editor, Qt::Key_Up);
    QCOMPARE(f.grid->currentRow(), 0);
    QTest::keyClick(f.editor, Qt::Key_Return);        // Enter walks down
    QCOMPARE(f.grid->currentRow(), 1);
    QTest::keyClicks(f.editor, "500");
    QTest::keyClick(f.editor, Qt::Key_Return);
    // With 500 in row 1, the total is 1000 + 500 + 250.50 = 1750.50, so the difference below reads
    // 0.00.
    QTest::keyClick(f.editor, Qt::Key_Return);        // the last row hands the focus to Save
    QTRY_VERIFY(f.save->hasFocus());
    QCOMPARE(f.difference->text(), QStringLiteral("0.00"));
    log.clear();
    // Yes answers the question about IH9 ahead of the success message.
    log.answerYes();
    QTest::keyClick(f.save, Qt::Key_Return);
    QCOMPARE(log.texts(), (QStringList{"Branch 00301 has figures stored on 31/12/2014 for heads this window does not "
                                       "list: IH9 0.01. They are not on screen, and Save deletes them. Save, Confirm?",
                                       "Record Saved Properly"}));
    // Every head, with its type; a head that is no longer listed goes once the clerk says so.
    QCOMPARE(m_db->count("TBL_INVESTMENT_ENTRIES"), 3);
    // Each stored amount is in paise: 1000 → 100000, 500 → 50000, 250.50 → 25050.
    for (const auto &[head, type, amount] : QList<std::tuple<QString, QString, int>>{
             {"IH2", "Govt.", 100000}, {"IH6", "Govt.", 50000}, {"IH10", "Other", 25050}})
        QVERIFY2(m_db->count("TBL_INVESTMENT_ENTRIES", "STR_BRANCH_CODE = '00301' AND DT_CLOSING_DATE = '2014-12-31' "
                                                       "AND STR_INVEST_HCODE = ? AND STR_INVEST_TYPE = ? "
                                                       "AND CR_INVESTMENT_AMT = ?", {head, type, amount}) == 1,
                 qPrintable(head));
    // Cleared: the heads and the date stay.
    QCOMPARE(f.branch->text(), QString());
    QCOMPARE((QStringList{f.name->text(), f.ledger->text(), f.total->text(), f.difference->text()}),
             QStringList(4, QString()));
    QCOMPARE(GridColumn(f.grid, Amount), QStringList(3, QString()));
    QCOMPARE(GridColumn(f.grid, Name), QStringList({"Treasury bills", "Government securities", "Shares and debentures"}));
    QCOMPARE(f.date->text(), QStringLiteral("31/12/2014"));
}

// In "short", 1500 + 250.49 = 1750.49 against the ledger's 1750.50, which leaves a difference of
// 0.01.
void tst_investment::saveRefusals_data()
{
    QTest::addColumn<bool>("heads");
    QTest::addColumn<QString>("step");   // what is done after the statement is open
    QTest::addColumn<QString>("message");
    QTest::newRow("no heads") << false << "open" << "There is no account head";
    QTest::newRow("branch cleared") << true << "cleared" << "Provide branch code.";
    QTest::newRow("another date typed")
        << true << "date typed"
        << "The closing date is not accepted yet: press Enter in the Closing Date box, then save.";
    QTest::newRow("totals differ by a paisa") << true << "short" << "Total balances should be equal";
}

void tst_investment::saveRefusals()
{
    QFETCH(bool, heads);
    QFETCH(QString, step);
    QFETCH(QString, message);
    if (!heads)
        m_db->exec("DELETE FROM TBL_INVESTMENT_HEAD");
    // This single stored row is the baseline: a refused Save must leave the table at one row.
    m_db->exec("INSERT INTO TBL_INVESTMENT_ENTRIES VALUES ('00301', 'IH2', '2014-12-31', 'Govt.', 5)");
    MessageLog log;
    frmInvestmentAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    // "cleared" empties the branch through the Clear button; "date typed" changes the date text
    // without pressing Enter, so the date is not accepted.
    f.open("00301");
    if (step == "cleared")
        QTest::keyClick(f.clear, Qt::Key_Return);
    if (step == "date typed")
        f.date->setText("30/06/2014");
    if (step == "short") {
        f.type(0, "1500");
        f.type(1, "250.49");
    }
    f.pressSave();
    QCOMPARE(log.texts(), QStringList{message});
    QCOMPARE(m_db->count("TBL_INVESTMENT_ENTRIES"), 1);
    if (step == "short") {
        QVERIFY(f.save->hasFocus());   // the focus stays
        QCOMPARE(f.difference->text(), QStringLiteral("0.01"));
    }
}

// 00105 has no ledger rows, so its ledger figure and total are both 0. Save still stores a zero
// row for each of the three heads.
void tst_investment::zeroStatementIsStored()
{
    MessageLog log;
    frmInvestmentAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open("00105");
    QCOMPARE(f.ledger->text(), QStringLiteral("0"));
    f.pressSave();
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(m_db->count("TBL_INVESTMENT_ENTRIES", "STR_BRANCH_CODE = '00105' AND CR_INVESTMENT_AMT = 0"), 3);
}

// ClosingLedger::save is called for the assets-and-liabilities statement with 1500 for A0201; the
// investment window then shows it under IH6.
void tst_investment::governmentSecuritiesFromTheLedgerSave()
{
    // The assets-and-liabilities save copies account A0201 to head IH6.
    auto ledgerSave = [] {
        return ClosingLedger::save("00301", Dec2014, "AL", {{"A0201", Money::parse("1500")}}, "u",
                                   QDateTime::currentDateTime(), true)
            == SaveOutcome::Saved;
    };
    QVERIFY(ledgerSave());
    MessageLog log;
    {
        frmInvestmentAnalysis w;
        w.show();
        QApplication::setActiveWindow(&w);
        Form f(&w);
        f.open("00301");
        QCOMPARE(GridColumn(f.grid, Amount), QStringList({"", "1500", ""}));
        QCOMPARE(f.difference->text(), QStringLiteral("0.00"));
        f.pressSave();
        QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
        // 1500 is stored as 150000 paise, with IH6's own type, Govt.
        QCOMPARE(m_db->count("TBL_INVESTMENT_ENTRIES", "STR_INVEST_HCODE = 'IH6' AND STR_INVEST_TYPE = 'Govt.' "
                                                       "AND CR_INVESTMENT_AMT = 150000"), 1);
    }
    // IH6 no longer a head: the window does not show the copied row, and its save drops it.
    m_db->exec("DELETE FROM TBL_INVESTMENT_HEAD WHERE STR_INVEST_HCODE = 'IH6'");
    // The ledger save runs again after IH6 is gone, so the copied row exists while no grid row can
    // show it.
    QVERIFY(ledgerSave());
    frmInvestmentAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open("00301");
    QCOMPARE(GridColumn(f.grid, Code), QStringList({"IH2", "IH10"}));
    QCOMPARE(f.total->text(), QStringLiteral("0.00"));
    // The first window balanced with 1500 shown, so 1500 typed on IH2 meets the same ledger
    // figure.
    f.type(0, "1500");
    f.pressSave();
    QCOMPARE(log.last(), QStringLiteral("Record Saved Properly"));
    // Two rows remain, IH2 and IH10 (as 0), one for each listed head. The IH6 row written by the
    // ledger save is deleted.
    QCOMPARE(m_db->count("TBL_INVESTMENT_ENTRIES"), 2);
    QCOMPARE(m_db->count("TBL_INVESTMENT_ENTRIES", "STR_INVEST_HCODE = 'IH6'"), 0);
}

QTEST_MAIN(tst_investment)
#include "tst_investment.moc"
