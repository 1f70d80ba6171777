// The interest suspense window, driven through its widgets.
#include "core/db/appstate.h"
#include "core/db/configuration.h"
#include "core/entry/amountgrid.h"
#include "statements/frminterestsuspenseanalysis.h"
#include "statements/interestsuspense.h"
#include "statementdriver.h"
#include "statementfixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using namespace InterestSuspense;

namespace {
struct Form
{
    explicit Form(StatementWindow *w) : w(w)
    {
        branch = w->findChild<QLineEdit *>("txtBRCode");
        date = w->findChild<QLineEdit *>("TxtClosingDate");
        name = w->findChild<QLabel *>("lblBranchName");
        account = w->findChild<QLabel *>("lblaccount");
        title = w->findChild<QLabel *>("Label1");
        grid = w->findChild<AmountGrid *>("GridInterestSuspenseAnalysis");
        editor = w->findChild<QLineEdit *>("txtGridInterestSuspenseAnalysis");
        save = w->findChild<QPushButton *>("CmdSave");
        clear = w->findChild<QPushButton *>("cmdClear");
        append = w->findChild<QPushButton *>("cmdappend");
    }
    // Types the branch and presses Enter, then Enter on the date box.
    void open(const QString &code) { OpenStatement(branch, date, code); }
    // Types into the cell (the editor laid over it).
    void type(int row, int column, const QString &text)
    {
        grid->editCell(row, column);
        QTest::keyClicks(editor, text);
    }
    void pressSave() { PressEnterOn(save); }
    QStringList row(int r) const { return GridRow(grid, r, Ledger, Closing); }
    StatementWindow *w;
    QLineEdit *branch, *date, *editor;
    QLabel *name, *account, *title;
    AmountGrid *grid;
    QPushButton *save, *clear, *append;
};

// Every row of the table, in a fixed order, as "branch account date opening addition recovery written-off".
QStringList storedRows()
{
    return tableRows("TBL_INTEREST_SUSPENSE", "1, 2, 3");
}
} // namespace

class tst_interestsuspense : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layoutAndLoad();
    void keyingWalksBothRowsAndSaves();
    void saveRefusals_data();
    void saveRefusals();
    void noLedgerFigureStoresNothing();
    void anyBranchIsItsOwnStatement();

private:
    TestDatabase *m_db = nullptr;
};

void tst_interestsuspense::init()
{
    m_db = new TestDatabase;
    seedRegion(*m_db);
    seedBranch(*m_db, "00401", "Uttara Branch", 0);
    appState().InttSuspenseList = QStringLiteral("'L2609','L2610'");
    BuildCheckSql();
    const QString ledger = "INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, '2014-12-31', ?, 'u', '2015-01-05 10:00:00')";
    m_db->exec(ledger, {"L2609", "00301", 100000});
    m_db->exec(ledger, {"L2610", "00301", 25050});
    m_db->exec(ledger, {"L2609", "00201", 40000});
    m_db->exec(ledger, {"L2609", "00105", 70000});   // L2610 of 00105 has no figure
}

void tst_interestsuspense::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void tst_interestsuspense::layoutAndLoad()
{
    m_db->exec("INSERT INTO TBL_INTEREST_SUSPENSE VALUES ('00301', 'L2610', '2014-12-31', 20000, 10050, 5000, 0)");
    MessageLog log;
    frmInterestSuspenseAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    QCOMPARE(f.title->text(), QStringLiteral("I N T E R E S T  S U S P E N S E  A N A L Y S I S"));
    QCOMPARE(f.account->text(), QStringLiteral("A/C : L2609,L2610"));
    QCOMPARE(f.date->text(), QStringLiteral("31/12/2014"));
    QVERIFY(f.append && !f.append->isVisible());
    QStringList headings;
    for (int c = 0; c < f.grid->columnCount(); ++c)
        headings << f.grid->horizontalHeaderItem(c)->text();
    QCOMPARE(headings, QStringList({"Sl. No.", "Account ID", "Account Description", "Amount in Tk.", "Opening Balance",
                                    "Addition", "Recovery", "Written Off", "Closing Balance"}));
    QVERIFY(f.grid->isColumnHidden(Serial) || f.grid->columnWidth(Serial) == 0);
    // The two accounts stand in the grid from the start.
    QCOMPARE(f.grid->rowCount(), 2);
    QCOMPARE(f.grid->text(0, Code) + " " + f.grid->text(0, Name), QStringLiteral("L2609 Interest Reserve"));
    QCOMPARE(f.grid->text(1, Code) + " " + f.grid->text(1, Name),
             QStringLiteral("L2610 Interest Reserve Panel Interest"));

    f.open("00301");
    QCOMPARE(f.name->text(), QStringLiteral("Gulshan Branch"));
    // Each account's own ledger figure; a stored row as stored, its closing balance computed.
    QCOMPARE(f.row(0), QStringList({"1000", "", "", "", "", "0"}));
    QCOMPARE(f.row(1), QStringList({"250.5", "200", "100.5", "50", "0", "250.50"}));
    QVERIFY(f.editor->hasFocus());
    QCOMPARE(f.grid->currentRow(), 0);
    QCOMPARE(f.grid->currentColumn(), int(Opening));
    QCOMPARE(log.count(), 0);
}

void tst_interestsuspense::keyingWalksBothRowsAndSaves()
{
    // Rows of another account and of another date are not this statement's.
    m_db->exec("INSERT INTO TBL_INTEREST_SUSPENSE VALUES ('00301', 'L9999', '2014-12-31', 1, 2, 3, 4)");
    m_db->exec("INSERT INTO TBL_INTEREST_SUSPENSE VALUES ('00301', 'L2609', '2013-12-31', 5, 6, 7, 8)");
    MessageLog log;
    frmInterestSuspenseAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open("00301");
    QTest::keyClicks(f.editor, "900");
    QCOMPARE(f.grid->text(0, Closing), QStringLiteral("900.00"));
    QTest::keyClick(f.editor, Qt::Key_Return);
    QCOMPARE(f.grid->currentColumn(), int(Addition));
    QTest::keyClicks(f.editor, "1x50");                // letters never reach the cell
    QCOMPARE(f.grid->text(0, Addition), QStringLiteral("150"));
    QTest::keyClick(f.editor, Qt::Key_Right);          // Right acts as Enter
    QTest::keyClicks(f.editor, "-20");                 // a negative recovery adds
    QCOMPARE(f.grid->text(0, Closing), QStringLiteral("1070.00"));
    QTest::keyClick(f.editor, Qt::Key_Left);
    QCOMPARE(f.grid->currentColumn(), int(Addition));
    QTest::keyClick(f.editor, Qt::Key_Return);
    QTest::keyClicks(f.editor, "30");                  // replaces the selected "-20"
    QTest::keyClick(f.editor, Qt::Key_Return);
    QCOMPARE(f.grid->currentColumn(), int(WrittenOff));
    QTest::keyClicks(f.editor, "20");
    QCOMPARE(f.grid->text(0, Closing), QStringLiteral("1000.00"));
    QTest::keyClick(f.editor, Qt::Key_Up);             // nothing above the first row
    QCOMPARE(f.grid->currentRow(), 0);
    QTest::keyClick(f.editor, Qt::Key_Return);         // past Written Off: the next row's opening balance
    QCOMPARE(f.grid->currentRow(), 1);
    QCOMPARE(f.grid->currentColumn(), int(Opening));
    QTest::keyClick(f.editor, Qt::Key_Left);           // nothing left of the opening balance
    QTest::keyClick(f.editor, Qt::Key_Down);           // nothing below the last row
    QCOMPARE(f.grid->currentRow(), 1);
    QCOMPARE(f.grid->currentColumn(), int(Opening));
    QTest::keyClicks(f.editor, "250.5");
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(f.editor, Qt::Key_Return);
    QTest::keyClick(f.editor, Qt::Key_Return);         // past the last cell: Save
    QTRY_VERIFY(f.save->hasFocus());
    QTest::keyClick(f.save, Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(storedRows(), QStringList({"00301 L2609 2013-12-31 5 6 7 8", "00301 L2609 2014-12-31 90000 15000 3000 2000",
                                       "00301 L2610 2014-12-31 25050 0 0 0", "00301 L9999 2014-12-31 1 2 3 4"}));
    // Cleared for the next branch: the accounts and the date stay.
    QCOMPARE(f.branch->text(), QString());
    QCOMPARE(f.name->text(), QString());
    QCOMPARE(f.row(0), QStringList(6, QString()));
    QCOMPARE(f.grid->text(1, Code), QStringLiteral("L2610"));
    QCOMPARE(f.date->text(), QStringLiteral("31/12/2014"));
    QTRY_VERIFY(f.branch->hasFocus());
}

void tst_interestsuspense::saveRefusals_data()
{
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QStringList>("cells");   // "row column text"
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focusRow");
    QTest::addColumn<QStringList>("stored");
    const QStringList before{"00105 L2609 2014-12-31 1 0 0 0"};
    QTest::newRow("first row differs") << "00301" << QStringList{"1 4 250.5"} << "Total Amount should be equal" << 0
                                       << before;
    QTest::newRow("second row differs") << "00301" << QStringList{"0 4 1000", "1 4 250.49"}
                                        << "Total Amount should be equal" << 1 << before;
    // No ledger figure for L2610 (a reserve fully recovered): its closing
    // balance is that figure's 0, so the row is valid; it is not stored.
    QTest::newRow("amounts against no ledger figure")
        << "00105" << QStringList{"0 4 700", "1 4 500", "1 6 500"} << "Record Saved Properly" << -1
        << QStringList{"00105 L2609 2014-12-31 70000 0 0 0"};
}

void tst_interestsuspense::saveRefusals()
{
    QFETCH(QString, branch);
    QFETCH(QStringList, cells);
    QFETCH(QString, message);
    QFETCH(int, focusRow);
    QFETCH(QStringList, stored);
    m_db->exec("INSERT INTO TBL_INTEREST_SUSPENSE VALUES ('00105', 'L2609', '2014-12-31', 1, 0, 0, 0)");
    MessageLog log;
    frmInterestSuspenseAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open(branch);
    for (const QString &c : cells) {
        const QStringList p = c.split(' ');
        f.type(p[0].toInt(), p[1].toInt(), p[2]);
    }
    f.pressSave();
    QCOMPARE(log.texts(), QStringList{message});
    QCOMPARE(storedRows(), stored);
    if (focusRow >= 0) {
        QTRY_VERIFY(f.editor->hasFocus());
        QCOMPARE(f.grid->currentRow(), focusRow);
    }
}

void tst_interestsuspense::noLedgerFigureStoresNothing()
{
    // A statement of zeros stored earlier for a branch whose ledger has neither account.
    m_db->exec("INSERT INTO TBL_INTEREST_SUSPENSE VALUES ('00401', 'L2609', '2014-12-31', 0, 0, 0, 0)");
    MessageLog log;
    frmInterestSuspenseAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open("00401");
    // No ledger figure: the stored row is not read.
    QCOMPARE(f.row(0), QStringList({"0", "", "", "", "", "0"}));
    QCOMPARE(f.row(1), QStringList({"0", "", "", "", "", "0"}));
    f.pressSave();
    // Nothing clears silently here: the save, asked about the row it does
    // not show, goes through and stores no row.
    QCOMPARE(log.texts(), QStringList({"Branch 00401 has figures stored on 31/12/2014 for L2609 Interest Reserve 0.00. "
                                       "They are not on screen, because the ledger holds no figure for them, and Save "
                                       "deletes them. Save, Confirm?",
                                       "Record Saved Properly"}));
    QCOMPARE(m_db->count("TBL_INTEREST_SUSPENSE"), 0);
}

void tst_interestsuspense::anyBranchIsItsOwnStatement()
{
    m_db->exec("INSERT INTO TBL_INTEREST_SUSPENSE VALUES ('00201', 'L2609', '2014-12-31', 40000, 0, 0, 0)");
    MessageLog log;
    frmInterestSuspenseAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    // An office kept by a main branch is taken like any other, and adds no office.
    f.open("00201");
    QCOMPARE(log.count(), 0);
    QCOMPARE(f.grid->rowCount(), 2);
    QCOMPARE(f.row(0), QStringList({"400", "400", "0", "0", "0", "400.00"}));
    // Another branch and date: what is stored for them replaces what was shown.
    f.branch->clear();
    f.open("00301");
    QCOMPARE(f.row(0), QStringList({"1000", "", "", "", "", "0"}));
    // Amounts typed for a branch whose date was not accepted again are not saved under it.
    f.type(0, Opening, "1000");
    f.branch->setFocus();
    f.branch->clear();
    QTest::keyClicks(f.branch, "00105");
    QTest::keyClick(f.branch, Qt::Key_Return);
    QCoreApplication::processEvents();
    f.pressSave();
    QCOMPARE(log.texts(), QStringList({"The amounts typed for branch 00301 on 31/12/2014 are not saved. "
                                       "Keep them for branch 00105 on 31/12/2014?",
                                       "The closing date is not accepted yet: press Enter in the Closing Date box, "
                                       "then save."}));
    QCOMPARE(m_db->count("TBL_INTEREST_SUSPENSE"), 1);
}

QTEST_MAIN(tst_interestsuspense)
#include "tst_interestsuspense.moc"
