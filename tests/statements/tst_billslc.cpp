// The bills and letters of credit analysis, driven through its widgets.
#include "core/db/appstate.h"
#include "core/db/configuration.h"
#include "core/entry/amountgrid.h"
#include "statements/billslc.h"
#include "statements/frmbillslcanalysis.h"
#include "statementdriver.h"
#include "statementfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace BillsLc;

namespace {
struct Form
{
    // Looks up the controls by object name. The editor is the line edit that the grid puts over
    // the current cell, and all typing goes to it.
    explicit Form(StatementWindow *w) : w(w)
    {
        branch = w->findChild<QLineEdit *>("txtBRCode");
        date = w->findChild<QLineEdit *>("TxtClosingDate");
        name = w->findChild<QLabel *>("lblBranchName");
        account = w->findChild<QLabel *>("lblaccount");
        grid = w->findChild<AmountGrid *>("GridBillsLCAnalysis");
        editor = w->findChild<QLineEdit *>("txtGridBillsLCAnalysis");
        save = w->findChild<QPushButton *>("CmdSave");
        clear = w->findChild<QPushButton *>("cmdClear");
    }
    void open(const QString &code) { OpenStatement(branch, date, code); }
    // Types the four parts of a row, Enter after each.
    void typeRow(int row, const QStringList &parts)
    {
        // Starts at Directors. Each part is typed and followed by Enter, which moves on to
        // Government, Bank&Financial Ins and Others. An empty part presses only Enter, so the
        // loaded figure in that cell stays.
        grid->editCell(row, DirectorsCol);
        for (const QString &p : parts) {
            QTest::keyClicks(editor, p);
            QTest::keyClick(editor, Qt::Key_Return);
        }
    }
    QStringList column(int c) const { return GridColumn(grid, c); }
    // Six cells, from the amount through the four parts to the total, as in row(0) = 1500, 1000,
    // 500, 0, 0, 1500.
    QStringList row(int r) const { return GridRow(grid, r, AmountCol, TotalCol); }
    void pressSave() { PressEnterOn(save); }
    StatementWindow *w;
    QLineEdit *branch, *date, *editor;
    QLabel *name, *account;
    AmountGrid *grid;
    QPushButton *save, *clear;
};
} // namespace

class tst_billslc : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layoutAndLoad();
    void keyboardWalk();
    void saveStoresRowsAboveZero();
    void saveRefusals_data();
    void saveRefusals();
    void anotherBranchKeepsOnlyTypedFigures();
    void rowsOfOneCodeNamedApart_data();
    void rowsOfOneCodeNamedApart();

private:
    // Created in init and deleted in cleanup, so every test function and data row starts from the
    // rows seeded in init.
    TestDatabase *m_db = nullptr;
};

void tst_billslc::init()
{
    m_db = new TestDatabase;
    seedRegion(*m_db);
    appState().BillsLcList = QStringLiteral("'L24','L25'");
    BuildCheckSql();
    const QString ledger = "INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, '2014-12-31', ?, 'u', '2015-01-05 10:00:00')";
    // Paise: L2401 is 1500 for 00301. L2501 is 200.5. L2502 has a zero figure. L2401 for 00302 is
    // 100.
    m_db->exec(ledger, {"L2401", "00301", 150000});
    m_db->exec(ledger, {"L2501", "00301", 20050});
    m_db->exec(ledger, {"L2502", "00301", 0});
    m_db->exec(ledger, {"L2401", "00302", 10000});
    // Stored: the outstanding and the margin row of L2401.
    const QString stored = "INSERT INTO TBL_BLCREDIT_ANALYSIS VALUES (?, ?, ?, '2014-12-31', ?, ?, ?, ?)";
    // The Outstanding row's 1000 + 500 matches its ledger of 1500. The Margin row's 100 + 50 gives
    // 150.
    m_db->exec(stored, {"00301", "L2401", "O", 100000, 50000, 0, 0});
    m_db->exec(stored, {"00301", "L2401", "M", 10000, 0, 0, 5000});
}

void tst_billslc::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void tst_billslc::layoutAndLoad()
{
    MessageLog log;
    frmBillsLCAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    QCOMPARE(w.findChild<QLabel *>("Label1")->text(), QStringLiteral("B I L L S  A N D  L C  A N A L Y S I S"));
    QCOMPARE(f.account->text(), QStringLiteral("A/C : L24,L25"));
    QCOMPARE(f.date->text(), QStringLiteral("31/12/2014"));
    QStringList headings;
    for (int c = 0; c < f.grid->columnCount(); ++c)
        headings << f.grid->horizontalHeaderItem(c)->text();
    QCOMPARE(headings, QStringList({"Type.", "A/C    ID", "Account Description", "Amount in Tk.", "Directors",
                                    "Government", "Bank&Financial Ins", "Others", "Total"}));
    // The eight rows stand from the start.
    QCOMPARE(f.column(TypeCol), QString("Outstanding Outstanding Outstanding Outstanding Margin Margin Margin Margin")
                                    .split(' '));
    QCOMPARE(f.column(AccountCol), QString("L2401 L2402 L2501 L2502 L2401 L2402 L2501 L2502").split(' '));
    QCOMPARE(f.grid->text(3, NameCol), QStringLiteral("Acceptance for Constituents A/C for Bank Gurantee"));
    QCOMPARE(f.column(AmountCol), QStringList(8, QString()));

    f.open("00301");
    QCOMPARE(f.name->text(), QStringLiteral("Gulshan Branch"));
    QCOMPARE(log.count(), 0);
    // Outstanding rows: the ledger figure, "0" without one; margin rows: their stored total.
    QCOMPARE(f.column(AmountCol), QString("1500 0 200.5 0 150 0 0 0").split(' '));
    QCOMPARE(f.row(0), QStringList({"1500", "1000", "500", "0", "0", "1500"}));
    QCOMPARE(f.row(2), QStringList({"200.5", "", "", "", "", "0"}));
    QCOMPARE(f.row(4), QStringList({"150", "100", "0", "0", "50", "150"}));
    QVERIFY(f.editor->hasFocus());
    QCOMPARE(f.grid->currentRow(), 0);
    QCOMPARE(f.grid->currentColumn(), int(DirectorsCol));

    // A key released in a row shows its total in the "0.00" form; the amount column stays.
    f.grid->editCell(4, OthersCol);
    // The 60 replaces the stored 50 in Others. The total becomes 100 + 0 + 0 + 60 = 160.00 while
    // the amount column keeps the loaded 150.
    QTest::keyClicks(f.editor, "60");
    QCOMPARE(f.row(4), QStringList({"150", "100", "0", "0", "60", "160.00"}));
}

void tst_billslc::keyboardWalk()
{
    MessageLog log;
    frmBillsLCAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open("00301");
    QTest::keyClick(f.editor, Qt::Key_Return);
    QCOMPARE(f.grid->currentColumn(), int(GovernmentCol));
    QTest::keyClick(f.editor, Qt::Key_Right);          // Right acts as Enter
    QCOMPARE(f.grid->currentColumn(), int(BankFinCol));
    QTest::keyClick(f.editor, Qt::Key_Left);
    QTest::keyClick(f.editor, Qt::Key_Left);
    // Right took the cell to Bank&Financial Ins. Three Lefts pass Government, reach Directors and
    // then stay there.
    QTest::keyClick(f.editor, Qt::Key_Left);           // nothing left of Directors
    QCOMPARE(f.grid->currentColumn(), int(DirectorsCol));
    QTest::keyClick(f.editor, Qt::Key_Up);             // nothing above the first row
    QCOMPARE(f.grid->currentRow(), 0);
    // From Directors on row 0 the four Enters land in turn on Government, Bank&Financial Ins,
    // Others and then Directors of row 1.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(f.editor, Qt::Key_Return);     // past Others: the next row's Directors
    QCOMPARE(f.grid->currentRow(), 1);
    QCOMPARE(f.grid->currentColumn(), int(DirectorsCol));
    // Nine Downs from row 1 stop at row 7, since there are only eight rows.
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(f.editor, Qt::Key_Down);
    QCOMPARE(f.grid->currentRow(), 7);                 // the last row
    // A click on the total opens no editor.
    const QRect total = f.grid->visualRect(f.grid->model()->index(7, TotalCol));
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, total.center());
    QVERIFY(!f.editor->isVisible());
    f.grid->editCell(7, OthersCol);
    QTest::keyClicks(f.editor, "5x");
    QCOMPARE(f.grid->text(7, OthersCol), QStringLiteral("5"));
    QTest::keyClick(f.editor, Qt::Key_Return);         // the last cell hands the focus to Save, unsaved
    QTRY_VERIFY(f.save->hasFocus());
    QCOMPARE(log.count(), 0);
    // Enter on the last cell moves the focus only. The 5 typed on the Margin L2502 row is not
    // stored.
    QCOMPARE(m_db->count("TBL_BLCREDIT_ANALYSIS", "Type = 'M' AND STR_ACCOUNT_CODE = 'L2502'"), 0);
}

void tst_billslc::saveStoresRowsAboveZero()
{
    // Not this statement's: another account and another date stay.
    m_db->exec("INSERT INTO TBL_BLCREDIT_ANALYSIS VALUES ('00301', 'L9999', 'O', '2014-12-31', 1, 0, 0, 0)");
    m_db->exec("INSERT INTO TBL_BLCREDIT_ANALYSIS VALUES ('00301', 'L2402', 'O', '2013-12-31', 1, 0, 0, 0)");
    MessageLog log;
    frmBillsLCAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open("00301");
    // A 0 in Others keeps the loaded 1000 + 500, which equals the 1500 ledger figure.
    f.typeRow(0, {"", "", "", "0"});                   // 1000 + 500 stays as loaded
    // 100 + 50.25 + 0.25 + 50 = 200.50, matching L2501's ledger figure of 200.5.
    f.typeRow(2, {"100", "50.25", "0.25", "50"});
    // Directors and Others become 0, so the Margin L2401 total is 0. That row is deleted, not
    // stored.
    f.typeRow(4, {"0", "", "", "0"});                  // the margin row emptied: no longer stored
    f.typeRow(6, {"", "", "", "0.1"});
    f.typeRow(7, {"0.2"});
    QCOMPARE(f.row(2).last(), QStringLiteral("200.50"));
    f.pressSave();
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    // Stored: Outstanding L2401, Outstanding L2501, Margin L2501 (0.1) and Margin L2502 (0.2). The
    // L2402 and L2502 Outstanding rows hold nothing and are left out.
    QCOMPARE(m_db->count("TBL_BLCREDIT_ANALYSIS", "DT_CLOSING_DATE = '2014-12-31' AND STR_ACCOUNT_CODE <> 'L9999'"), 4);
    QCOMPARE(m_db->count("TBL_BLCREDIT_ANALYSIS", "STR_ACCOUNT_CODE = 'L2401' AND Type = 'O' AND CR_DIRECTORS = 100000 "
                                                  "AND CR_GOVERNMENT = 50000 AND CR_OTHERS = 0"),
             1);
    QCOMPARE(m_db->count("TBL_BLCREDIT_ANALYSIS", "STR_ACCOUNT_CODE = 'L2501' AND Type = 'O' AND CR_DIRECTORS = 10000 "
                                                  "AND CR_GOVERNMENT = 5025 AND CR_BANKFIN = 25 AND CR_OTHERS = 5000"),
             1);
    QCOMPARE(m_db->count("TBL_BLCREDIT_ANALYSIS", "Type = 'M' AND STR_ACCOUNT_CODE IN ('L2501', 'L2502') "
                                                  "AND STR_BRANCH_CODE = '00301' AND DT_CLOSING_DATE = '2014-12-31'"),
             2);
    QCOMPARE(m_db->count("TBL_BLCREDIT_ANALYSIS", "STR_ACCOUNT_CODE = 'L2401' AND Type = 'M'"), 0);
    QCOMPARE(m_db->count("TBL_BLCREDIT_ANALYSIS", "STR_ACCOUNT_CODE = 'L9999' OR DT_CLOSING_DATE = '2013-12-31'"), 2);
    // Cleared for the next branch; the date and the fixed rows stay.
    QCOMPARE(f.branch->text(), QString());
    QCOMPARE(f.date->text(), QStringLiteral("31/12/2014"));
    QCOMPARE(f.column(AccountCol).size(), 8);
    QCOMPARE(f.column(AmountCol), QStringList(8, QString()));
    QCOMPARE(f.column(TotalCol), QStringList(8, QString()));
    QTRY_VERIFY(f.branch->hasFocus());

    // Saved twice, the same rows.
    f.open("00301");
    // Loaded back, the total shows as 200.5, not in the 200.50 form that a key released in the row
    // gives.
    QCOMPARE(f.row(2), QStringList({"200.5", "100", "50.25", "0.25", "50", "200.5"}));
    f.pressSave();
    QCOMPARE(log.last(), QStringLiteral("Record Saved Properly"));
    // The second save replaces this statement's four rows rather than adding to them: 4 plus the 2
    // foreign rows gives 6.
    QCOMPARE(m_db->count("TBL_BLCREDIT_ANALYSIS"), 6);
}

void tst_billslc::saveRefusals_data()
{
    QTest::addColumn<QString>("branch");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("message");
    // The 200 replaces the 200.5 typed first, leaving row 2 short of its 200.5 ledger figure.
    QTest::newRow("outstanding short of its ledger figure")
        << "00301" << 2 << QStringList{"200"} << "Total Amount should be equal";
    // L2402 has no ledger figure, so 5 is checked against 0.
    QTest::newRow("outstanding without a ledger figure")
        << "00301" << 1 << QStringList{"5"} << "Total Amount should be equal";
    // Counted against nothing, and not above zero: it would be dropped without a word.
    QTest::newRow("margin below zero")
        << "00301" << 5 << QStringList{"-10", "", "", ""}
        << "Sl. No. 6 (L2402, Margin): Total -10.00 is not above zero, and only amounts above zero are saved. "
           "Correct the row before saving.";
    // On 00302 the Margin L2502 row nets 100 − 150 = −50.
    QTest::newRow("margin parts netting below zero")
        << "00302" << 7 << QStringList{"100", "-150"}
        << "Sl. No. 8 (L2502, Margin): Total -50.00 is not above zero, and only amounts above zero are saved. "
           "Correct the row before saving.";
}

void tst_billslc::saveRefusals()
{
    QFETCH(QString, branch);
    QFETCH(int, row);
    QFETCH(QStringList, parts);
    QFETCH(QString, message);
    MessageLog log;
    frmBillsLCAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open(branch);
    // Makes the Outstanding rows agree first, so that only the row under test can refuse. On 00302
    // this is L2401's 100; on 00301 it is L2501's 200.5.
    if (branch == "00302")
        f.typeRow(0, {"100"});
    else
        f.typeRow(2, {"200.5"});
    f.typeRow(row, parts);
    f.pressSave();
    QCOMPARE(log.texts(), QStringList{message});
    // Only the two rows from init remain: a refused save writes nothing.
    QCOMPARE(m_db->count("TBL_BLCREDIT_ANALYSIS"), 2);
    QTRY_VERIFY(f.editor->hasFocus());
    QCOMPARE(f.grid->currentRow(), row);
}

void tst_billslc::anotherBranchKeepsOnlyTypedFigures()
{
    MessageLog log;
    frmBillsLCAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open("00301");
    f.typeRow(3, {"7"});
    // 00302 has stored nothing: none of 00301's loaded figures stays on
    // screen. L2502 has no ledger figure for 00302, so its row is not read:
    // the amount typed there stays.
    f.open("00302");
    // 100 is L2401's ledger figure for 00302. Every other row shows 0 because 00302 has no other
    // figure.
    QCOMPARE(f.column(AmountCol), QString("100 0 0 0 0 0 0 0").split(' '));
    for (int r = 0; r < 8; ++r)
        QCOMPARE(f.row(r).mid(1, 4), r == 3 ? QStringList({"7", "", "", ""}) : QStringList(4, QString()));
    f.typeRow(0, {"60", "40"});
    f.pressSave();
    // The question is logged and answered Yes, so the 7 stays. Against L2502's zero ledger the 7
    // then fails the total check, while row 0's 60 + 40 matches 100.
    QCOMPARE(log.texts(), QStringList({"The amounts typed for branch 00301 on 31/12/2014 are not saved. "
                                       "Keep them for branch 00302 on 31/12/2014?",
                                       "Total Amount should be equal"}));
    f.grid->editCell(3, DirectorsCol);
    // Deleting the 7 leaves row 3 empty, so the next save passes and stores only Outstanding
    // L2401.
    QTest::keyClick(f.editor, Qt::Key_Backspace);
    log.clear();
    f.pressSave();
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(m_db->count("TBL_BLCREDIT_ANALYSIS", "STR_BRANCH_CODE = '00302'"), 1);
}

void tst_billslc::rowsOfOneCodeNamedApart_data()
{
    QTest::addColumn<QStringList>("typed");   // on 00302: "row=Directors amount"
    QTest::addColumn<QString>("replaced");    // the rows 00301's stored figures replace, as named
    QTest::newRow("both rows of L2401") << QStringList{"0=100", "4=5"}
                                        << "Outstanding L2401 Inland Bills Lodged and Margin L2401 Inland Bills Lodged";
    QTest::newRow("the margin row of L2401") << QStringList{"4=5"} << "Margin L2401 Inland Bills Lodged";
}

// The grid lists each code twice, as Outstanding and as Margin: a question
// names the row as the grid shows it.
void tst_billslc::rowsOfOneCodeNamedApart()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, replaced);
    MessageLog log;
    frmBillsLCAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open("00302");
    for (const QString &t : std::as_const(typed))
        f.typeRow(t.section(u'=', 0, 0).toInt(), {t.section(u'=', 1)});
    const QStringList before = f.column(DirectorsCol);
    // A No to the question keeps 00302 on screen, so the Directors column must come back
    // unchanged.
    log.answerNo();
    f.open("00301");
    // 00301 has stored Outstanding and Margin rows for L2401. Each row whose typed figure would be
    // replaced is named by type, code and description, so the two rows of one code can be told
    // apart.
    QCOMPARE(log.texts(),
             QStringList{QStringLiteral("The amounts typed for branch 00302 on 31/12/2014 are not saved, and none of "
                                        "them can stay for branch 00301 on 31/12/2014: the figures stored for %1 on "
                                        "31/12/2014 are shown in place of what was typed there. Go on with branch "
                                        "00301 on 31/12/2014?")
                             .arg(replaced)});
    QCOMPARE(f.column(DirectorsCol), before);
}

QTEST_MAIN(tst_billslc)
#include "tst_billslc.moc"
