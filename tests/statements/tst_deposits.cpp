// The deposits analysis window, driven through its widgets.
#include "statementfixture.h"
#include "statements/deposits.h"
#include "statements/frmdepositsanalysis.h"

using namespace Deposits;

namespace {
struct Form : StatementControls
{
    explicit Form(QWidget *w) : StatementControls(w)
    {
        grid = get<AmountGrid>("gridDepositAnalysis");
        editor = get<QLineEdit>("txtGridDepositAnalysis");
        total = get<QLabel>("lbltotaldeposit");
    }
    // Types an amount into a cell.
    void type(int row, int column, const QString &text)
    {
        grid->editCell(row, column);
        QTest::keyClicks(editor, text);
    }
    AmountGrid *grid;
    QLineEdit *editor;
    QLabel *total;
};
} // namespace

class tst_deposits : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsByOfficeAndLedgerByAccount();
    void keyboardWalk();
    void saveStoresAccountsWithALedgerFigure();
    void saveRefusals_data();
    void saveRefusals();

private:
    TestDatabase *m_db = nullptr;
};

void tst_deposits::init()
{
    m_db = new TestDatabase;
    seedRegion(*m_db);
    appState().AnalysisDepositsList = QStringLiteral("'L21','L22'");
    seedAccount(*m_db, "L21", "Deposits", 2, "L1", "N");
    seedAccount(*m_db, "L2102", "Savings deposits", 3, "L21", "Y", "BO");
    seedAccount(*m_db, "L2101", "Current deposits", 3, "L21", "Y", "CO");
    seedAccount(*m_db, "L2103", "Deposits of the head office", 3, "L21", "Y", "HO");
    seedAccount(*m_db, "L2105", "Deposits in transit", 3, "L21", "N", "CO");
    seedAccount(*m_db, "L22", "Term deposits", 2, "L1", "N");
    seedAccount(*m_db, "L2201", "Fixed deposits", 3, "L22", "Y", "CO");
    seedAccount(*m_db, "L2301", "Bills payable", 3, "L23", "Y", "CO");
    seedLedger(*m_db, "L2101", "00301", 50000);
    seedLedger(*m_db, "L2201", "00301", 120050);
    seedLedger(*m_db, "L2301", "00301", 99900);
    seedLedger(*m_db, "L2103", "00018", 700000);
    seedLedger(*m_db, "L2101", "00018", 300000);
}

void tst_deposits::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void tst_deposits::rowsByOfficeAndLedgerByAccount()
{
    MessageLog log;
    frmDepositsAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    QCOMPARE(f.title->text(), QStringLiteral("D E P O S I T S  A N A L Y S I S"));
    QCOMPARE(f.account->text(), QStringLiteral("A/C : L21,L22"));
    QCOMPARE(f.date->text(), QStringLiteral("31/12/2014"));
    QStringList headings;
    for (int c = 0; c < f.grid->columnCount(); ++c)
        headings << f.grid->horizontalHeaderItem(c)->text();
    QCOMPARE(headings, QStringList({"Sl. No.", "Account ID", "Account Description", "Amount in Tk.", "From Banks",
                                    "Other Than Banks", "Difference"}));
    QCOMPARE(tabOrder(&w), QStringList({"txtBRCode", "cmdFind", "TxtClosingDate", "CmdSave", "cmdClear", "cmdExit",
                                        "gridDepositAnalysis"}));

    // A branch lists the accounts common to both kinds of office and its own,
    // by head and then by code; the grid is available before the date.
    f.enterBranch("00301");
    QCOMPARE(f.name->text(), QStringLiteral("Gulshan Branch"));
    QCOMPARE(GridColumn(f.grid, Code), QStringList({"L2101", "L2102", "L2201"}));
    QCOMPARE(GridColumn(f.grid, Serial), QStringList({"1", "2", "3"}));
    QVERIFY(f.grid->isEnabled());
    QVERIFY(f.date->hasFocus());
    f.acceptDate();
    // Each account's own ledger figure, plain; none reads "0".
    QCOMPARE(GridColumn(f.grid, Ledger), QStringList({"500", "0", "1200.5"}));
    QCOMPARE(GridColumn(f.grid, Difference), QStringList({"500.00", "0.00", "1200.50"}));
    QCOMPARE(f.total->text(), QStringLiteral("1700.50"));
    QVERIFY(f.editor->hasFocus());
    QCOMPARE(f.grid->currentRow(), 0);
    QCOMPARE(f.grid->currentColumn(), int(FromBanks));
    f.type(0, FromBanks, "200");
    QCOMPARE(f.grid->text(0, Difference), QStringLiteral("300.00"));

    // The head office lists every account; what was typed for another
    // branch stays on its account only when the question is answered Yes.
    log.answerNo();
    f.enterBranch("00018");
    QCOMPARE(GridColumn(f.grid, Code), QStringList({"L2101", "L2102", "L2103", "L2201"}));
    f.acceptDate();
    QCOMPARE(GridColumn(f.grid, Ledger), QStringList({"3000", "0", "7000", "0"}));
    QCOMPARE(GridColumn(f.grid, FromBanks), QStringList(4, QString()));
    QCOMPARE(f.total->text(), QStringLiteral("10000.00"));
    QCOMPARE(log.texts(), QStringList{"The amounts typed for branch 00301 on 31/12/2014 are not saved. "
                                      "Keep them for branch 00018 on 31/12/2014?"});
}

void tst_deposits::keyboardWalk()
{
    MessageLog log;
    frmDepositsAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open("00301");
    auto at = [&f] { return QPoint(f.grid->currentRow(), f.grid->currentColumn()); };
    QTest::keyClicks(f.editor, "2x00");              // letters never reach the amount
    QCOMPARE(f.grid->text(0, FromBanks), QStringLiteral("200"));
    QTest::keyClick(f.editor, Qt::Key_Return);       // across the row
    QCOMPARE(at(), QPoint(0, Other));
    QTest::keyClicks(f.editor, "300");
    QCOMPARE(f.grid->text(0, Difference), QStringLiteral("0.00"));
    QCOMPARE(f.total->text(), QStringLiteral("1700.50"));   // the ledger total does not move
    QTest::keyClick(f.editor, Qt::Key_Right);        // Right acts as Enter: the next row
    QCOMPARE(at(), QPoint(1, FromBanks));
    QTest::keyClick(f.editor, Qt::Key_Left);         // nothing left of From Banks
    QCOMPARE(at(), QPoint(1, FromBanks));
    QTest::keyClick(f.editor, Qt::Key_Up);
    QTest::keyClick(f.editor, Qt::Key_Up);           // nothing above the first row
    QCOMPARE(at(), QPoint(0, FromBanks));
    QCOMPARE(f.editor->selectedText(), QStringLiteral("200"));
    QTest::keyClick(f.editor, Qt::Key_Down);
    QTest::keyClick(f.editor, Qt::Key_Down);
    QTest::keyClick(f.editor, Qt::Key_Down);         // nothing below the last row
    QCOMPARE(at(), QPoint(2, FromBanks));
    QTest::keyClick(f.editor, Qt::Key_Right);
    QCOMPARE(at(), QPoint(2, Other));
    QTest::keyClick(f.editor, Qt::Key_Left);
    QCOMPARE(at(), QPoint(2, FromBanks));
    QTest::keyClicks(f.editor, "1200.5");
    QTest::keyClick(f.editor, Qt::Key_Return);
    QTest::keyClick(f.editor, Qt::Key_Return);       // the last cell hands the focus to Save
    QTRY_VERIFY(f.save->hasFocus());
    // A click on a figure that is not typed opens nothing.
    const QRect ledgerCell = f.grid->visualRect(f.grid->model()->index(1, Ledger));
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, ledgerCell.center());
    QVERIFY(!f.editor->isVisible());
    QTest::keyClick(f.save, Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(m_db->count("TBL_ANALYSIS_DEPOSITS"), 2);
}

void tst_deposits::saveStoresAccountsWithALedgerFigure()
{
    m_db->exec("INSERT INTO TBL_ANALYSIS_DEPOSITS VALUES ('00301', 'L2101', '2014-12-31', 10000, 40000)");
    m_db->exec("INSERT INTO TBL_ANALYSIS_DEPOSITS VALUES ('00301', 'L2999', '2014-12-31', 1, 1)");
    m_db->exec("INSERT INTO TBL_ANALYSIS_DEPOSITS VALUES ('00301', 'L2101', '2013-12-31', 500, 500)");
    MessageLog log;
    frmDepositsAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open("00301");
    // The stored split, as plain numbers; an account without one shows empty parts.
    QCOMPARE((QStringList{f.grid->text(0, FromBanks), f.grid->text(0, Other), f.grid->text(0, Difference)}),
             QStringList({"100", "400", "0.00"}));
    QCOMPARE((QStringList{f.grid->text(2, FromBanks), f.grid->text(2, Difference)}), QStringList({"", "1200.50"}));
    // No ledger figure: the parts may cancel out, and the row is not stored.
    f.type(1, FromBanks, "5");
    f.type(1, Other, "-5");
    // Less than half a paisa is no difference.
    f.type(2, FromBanks, "1000.504");
    f.type(2, Other, "200");
    QCOMPARE(f.grid->text(2, Difference), QStringLiteral("0.00"));
    log.clear();
    log.answerYes();
    f.pressSave();
    // An account no longer listed loses its stored split once the clerk says so.
    QCOMPARE(log.texts(), (QStringList{"Branch 00301 has figures stored on 31/12/2014 for accounts this window does "
                                       "not list: L2999 (From Banks 0.01, Other Than Banks 0.01). They are not on screen, and Save deletes them. Save, "
                                       "Confirm?",
                                       "Record Saved Properly"}));
    QCOMPARE(m_db->count("TBL_ANALYSIS_DEPOSITS", "DT_CLOSING_DATE = '2014-12-31'"), 2);
    QCOMPARE(m_db->count("TBL_ANALYSIS_DEPOSITS", "STR_ACCOUNT_CODE = 'L2101' AND DT_CLOSING_DATE = '2014-12-31' "
                                                  "AND CR_FROM_BANKS = 10000 AND CR_OTHER = 40000"), 1);
    QCOMPARE(m_db->count("TBL_ANALYSIS_DEPOSITS", "STR_ACCOUNT_CODE = 'L2201' AND STR_BRANCH_CODE = '00301' "
                                                  "AND CR_FROM_BANKS = 100050 AND CR_OTHER = 20000"), 1);
    QCOMPARE(m_db->count("TBL_ANALYSIS_DEPOSITS", "DT_CLOSING_DATE = '2013-12-31'"), 1);
    // Cleared for the next branch: the date and the account rows stay.
    QCOMPARE(f.branch->text(), QString());
    QCOMPARE(f.name->text(), QString());
    QCOMPARE(f.total->text(), QString());
    QCOMPARE(f.date->text(), QStringLiteral("31/12/2014"));
    QCOMPARE(GridColumn(f.grid, Code), QStringList({"L2101", "L2102", "L2201"}));
    for (int c : {int(Ledger), int(FromBanks), int(Other), int(Difference)})
        QCOMPARE(GridColumn(f.grid, c), QStringList(3, QString()));
    QTRY_VERIFY(f.branch->hasFocus());

    // Saved again unchanged: still one row per account.
    f.open("00301");
    QCOMPARE(f.grid->text(2, FromBanks), QStringLiteral("1000.5"));
    f.pressSave();
    QCOMPARE(log.last(), QStringLiteral("Record Saved Properly"));
    QCOMPARE(m_db->count("TBL_ANALYSIS_DEPOSITS", "DT_CLOSING_DATE = '2014-12-31'"), 2);
}

void tst_deposits::saveRefusals_data()
{
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QStringList>("amounts");   // row, column, text
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focusRow");
    QTest::newRow("a row does not balance")
        << "00301" << QStringList{"0", "4", "500", "0", "5", "0", "2", "5", "1200"} << "Difference Must be 0 " << 2;
    // No ledger figure for any account: cleared without a word, nothing written.
    QTest::newRow("nothing in the ledger") << "00105" << QStringList{"0", "4", "50"} << QString() << -1;
}

void tst_deposits::saveRefusals()
{
    QFETCH(QString, branch);
    QFETCH(QStringList, amounts);
    QFETCH(QString, message);
    QFETCH(int, focusRow);
    m_db->exec("INSERT INTO TBL_ANALYSIS_DEPOSITS VALUES (?, 'L2101', '2014-12-31', 1, 2)", {branch});
    MessageLog log;
    frmDepositsAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open(branch);
    for (int i = 0; i + 2 < amounts.size(); i += 3) {
        f.grid->editCell(amounts[i].toInt(), amounts[i + 1].toInt());
        f.editor->selectAll();
        QTest::keyClicks(f.editor, amounts[i + 2]);
    }
    f.pressSave();
    QCOMPARE(log.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(m_db->count("TBL_ANALYSIS_DEPOSITS"), 1);
    QCOMPARE(m_db->count("TBL_ANALYSIS_DEPOSITS", "CR_FROM_BANKS = 1"), 1);
    if (message.isEmpty())
        QCOMPARE(f.branch->text(), QString());
    if (focusRow >= 0) {
        QTRY_VERIFY(f.editor->hasFocus());
        QCOMPARE(f.grid->currentRow(), focusRow);
    }
}

QTEST_MAIN(tst_deposits)
#include "tst_deposits.moc"
