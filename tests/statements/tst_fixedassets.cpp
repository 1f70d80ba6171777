// The fixed assets (dead stock) statement, driven through its widgets, with
// its carry-forward and the one-off import of the previous year's figures.
#include "core/db/appstate.h"
#include "core/db/configuration.h"
#include "core/entry/amountgrid.h"
#include "statements/fixedassets.h"
#include "statements/frmfixedassetentries.h"
#include "grab.h"
#include "statementdriver.h"
#include "statementfixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using namespace FixedAssets;

namespace {
const QString Mismatch = QStringLiteral("Total input Fixed Asset should be equal to total Total Assets Entries in ledger");

struct Form
{
    explicit Form(StatementWindow *w) : w(w)
    {
        branch = w->findChild<QLineEdit *>("txtBRCode");
        date = w->findChild<QLineEdit *>("TxtClosingDate");
        name = w->findChild<QLabel *>("lblBranchName");
        grid = w->findChild<AmountGrid *>("gridfixedasset");
        editor = w->findChild<QLineEdit *>("txtGridFixedAsset");
        save = w->findChild<QPushButton *>("CmdSave");
        append = w->findChild<QPushButton *>("cmdappend");
        clear = w->findChild<QPushButton *>("cmdClear");
    }
    QString label(const char *name) const { return w->findChild<QLabel *>(name)->text(); }
    void open(const QString &code) { OpenStatement(branch, date, code); }
    // Types the figures of a row from the cost opening balance on, Enter after each.
    void typeRow(int row, const QStringList &figures)
    {
        grid->editCell(row, CostOpenCol);
        for (const QString &t : figures) {
            QTest::keyClicks(editor, t);
            QTest::keyClick(editor, Qt::Key_Return);
        }
    }
    QStringList row(int r) const { return GridRow(grid, r, CostOpenCol, NetValueCol); }
    void pressSave() { PressEnterOn(save); }
    StatementWindow *w;
    QLineEdit *branch, *date, *editor;
    QLabel *name;
    AmountGrid *grid;
    QPushButton *save, *append, *clear;
};

// The whole table, one line a row, in a fixed order.
QStringList dump(TestDatabase &)
{
    return tableRows("TBL_ASSETS_ENTRIES", "dt_closing_date, str_branch_code, str_other_br_code, str_asset_subhead_code");
}
} // namespace

class tst_fixedassets : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layoutAndRows();
    void keyingFormulasAndTotalRow();
    void saveStoresAndClears();
    void saveRefusals_data();
    void saveRefusals();
    void carryForwardFromThePreviousDate();
    void totalRowOnceFiguresStand();
    void headAccountMissing();
    void importOfThePreviousYear();
    void failedImportChangesNothing_data();
    void failedImportChangesNothing();
    void importButtonIsHiddenAndRunsOnce();

private:
    TestDatabase *m_db = nullptr;
};

void tst_fixedassets::init()
{
    m_db = new TestDatabase;
    seedRegion(*m_db);
    AppState &s = appState();
    s.PrevClosingDate = QDate(2013, 12, 31);
    s.FixedAssetsList = QStringLiteral("'A080101','A080102'");
    s.FixedLiabilitiesList = QStringLiteral("'L290101'");
    BuildCheckSql();
    seedAccount(*m_db, "A08", "Fixed assets", 2, "A1", "N");
    seedAccount(*m_db, "A0801", "Furniture and fixtures", 3, "A08", "N");
    // Out of order: the number after "ASH" orders them.
    for (const auto &h : QList<QStringList>{{"ASH10", "Vehicles", "20"}, {"ASH2", "Furniture", "10"},
                                             {"ASH1", "Computers", "33.33"}})
        m_db->exec("INSERT INTO TBL_ASSET_SUB_HEAD VALUES (?, ?, ?)", {h[0], h[1], h[2].toDouble()});
    // 00105: cost 1150.00 over two accounts, accumulated depreciation 380.00.
    const QString ledger = "INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, '2014-12-31', ?, 'u', '2015-01-05 10:00:00')";
    m_db->exec(ledger, {"A080101", "00105", 100000});
    m_db->exec(ledger, {"A080102", "00105", 15000});
    m_db->exec(ledger, {"L290101", "00105", 38000});
    m_db->exec(ledger, {"A080101", "00201", 99900});   // a kept office's own figure is not counted
}

void tst_fixedassets::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void tst_fixedassets::layoutAndRows()
{
    MessageLog log;
    frmFixedAssetEntries w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    QCOMPARE(w.findChild<QLabel *>("Label1")->text(), QStringLiteral("DEAD STOCK (FURNITURE AND  FIXTURE) ENTRIES"));
    QCOMPARE(f.label("lblaccount"), QStringLiteral("A/C : A080101,A080102"));
    QCOMPARE(f.label("lblaccount1"), QStringLiteral("A/C : L290101"));
    QVERIFY(!f.append->isVisible());
    QStringList headings;
    for (int c = 0; c < f.grid->columnCount(); ++c)
        headings << f.grid->horizontalHeaderItem(c)->text();
    QCOMPARE(headings, QStringList({"", "Account Description ", "Br. Code", "Opening Balance", "Addition", " Disposal",
                                    "Total Balance", " Depreciation(%)", "Opening Balance", "Disposal", "Charge",
                                    "Total Balance", "Net Value"}));
    QVERIFY(f.grid->isColumnHidden(CodeCol));
    QCOMPARE(f.grid->rowCount(), 0);   // no row, not even the Total row, before a branch
    grabForReview(&w, "frmFixedAssetEntries_opened");

    f.branch->setFocus();
    QTest::keyClicks(f.branch, "00105");
    QTest::keyClick(f.branch, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(f.name->text(), QStringLiteral("Motijheel Corporate"));
    // The branch's sub-heads, then the kept office's, then the Total row.
    QCOMPARE(f.grid->rowCount(), 7);
    QStringList rows;
    for (int r = 0; r < 7; ++r)
        rows << f.grid->text(r, CodeCol) + ' ' + f.grid->text(r, OfficeCol) + ' ' + f.grid->text(r, PercentCol);
    QCOMPARE(rows, QStringList({"ASH1 00105 33.33", "ASH2 00105 10", "ASH10 00105 20", "ASH1 00201 33.33",
                                "ASH2 00201 10", "ASH10 00201 20", "  "}));
    QCOMPARE(f.grid->text(6, NameCol), QStringLiteral("             Total"));
    QVERIFY(!f.grid->isEnabled());
    QVERIFY(f.date->hasFocus());

    QTest::keyClick(f.date, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(f.label("lblTotalFixedAssetinLedger"), QStringLiteral("1150.00"));
    QCOMPARE(f.label("lblTotalFixedAssetinLedger_liability"), QStringLiteral("380.00"));
    QCOMPARE(f.label("lblTotalAssetValue"), QStringLiteral("0.00"));
    QCOMPARE(f.label("lbldifference"), QStringLiteral("1150.00"));
    QCOMPARE(f.label("lbldifference_liability"), QStringLiteral("380.00"));
    QVERIFY(f.editor->hasFocus());
    QCOMPARE(f.grid->currentRow(), 0);
    QCOMPARE(f.grid->currentColumn(), int(CostOpenCol));
    QCOMPARE(log.count(), 0);

    // An office that a main branch keeps is entered by its main branch.
    f.branch->setFocus();
    f.branch->clear();
    QTest::keyClicks(f.branch, "00201");
    QTest::keyClick(f.branch, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QCOMPARE(log.texts(), QStringList{"This branch does not holds record, Select main branch."});
    QVERIFY(f.branch->hasFocus());
    QCOMPARE(f.name->text(), QStringLiteral("Dhaka Regional Office"));
}

void tst_fixedassets::keyingFormulasAndTotalRow()
{
    MessageLog log;
    frmFixedAssetEntries w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open("00105");
    QTest::keyClicks(f.editor, "1000");
    QCOMPARE(f.row(0).mid(0, 4), QStringList({"1000", "", "", "1000.00"}));
    QTest::keyClick(f.editor, Qt::Key_Return);
    QTest::keyClicks(f.editor, "200");
    QTest::keyClick(f.editor, Qt::Key_Return);
    QTest::keyClicks(f.editor, "50");
    QCOMPARE(f.grid->text(0, CostTotalCol), QStringLiteral("1150.00"));
    QCOMPARE(f.label("lblTotalAssetValue"), QStringLiteral("1150.00"));
    QCOMPARE(f.label("lbldifference"), QStringLiteral("0.00"));
    QTest::keyClick(f.editor, Qt::Key_Return);        // the disposal goes on to the depreciation side
    QCOMPARE(f.grid->currentColumn(), int(DepOpenCol));
    // Left goes one column at a time, onto the shown columns too, where typing changes nothing.
    QTest::keyClick(f.editor, Qt::Key_Left);
    QCOMPARE(f.grid->currentColumn(), int(PercentCol));
    QCOMPARE(f.editor->text(), QStringLiteral("33.33"));
    QTest::keyClicks(f.editor, "9");
    QCOMPARE(f.grid->text(0, PercentCol), QStringLiteral("33.33"));
    QTest::keyClick(f.editor, Qt::Key_Left);
    QCOMPARE(f.grid->currentColumn(), int(CostTotalCol));
    QTest::keyClick(f.editor, Qt::Key_Left);
    QCOMPARE(f.grid->currentColumn(), int(CostDisposalCol));
    QCOMPARE(f.editor->selectedText(), QStringLiteral("50"));   // typing replaces the amount
    QTest::keyClick(f.editor, Qt::Key_Left);
    QTest::keyClick(f.editor, Qt::Key_Left);
    QTest::keyClick(f.editor, Qt::Key_Left);          // and stops at the opening balance
    QCOMPARE(f.grid->currentColumn(), int(CostOpenCol));
    QTest::keyClick(f.editor, Qt::Key_Return);
    QTest::keyClick(f.editor, Qt::Key_Return);
    QTest::keyClick(f.editor, Qt::Key_Right);         // Right acts as Enter
    QCOMPARE(f.grid->currentColumn(), int(DepOpenCol));
    for (const char *t : {"300", "20", "100"}) {
        QTest::keyClicks(f.editor, t);
        QTest::keyClick(f.editor, Qt::Key_Return);
    }
    QCOMPARE(f.row(0), QStringList({"1000", "200", "50", "1150.00", "33.33", "300", "20", "100", "380.00", "770.00"}));
    QCOMPARE(f.label("lblTotalAssetValue_liability"), QStringLiteral("380.00"));
    QCOMPARE(f.label("lbldifference_liability"), QStringLiteral("0.00"));
    // The charge goes on to the next row's opening balance.
    QCOMPARE(f.grid->currentRow(), 1);
    QCOMPARE(f.grid->currentColumn(), int(CostOpenCol));
    // Exact sums in the Total row, plain: 0.1 + 0.2 is 0.3, 2500.50 is 2500.5.
    QTest::keyClicks(f.editor, "0.1");
    f.typeRow(2, {"0.2"});
    f.typeRow(3, {"2500.50"});
    // Amounts with more decimals round half away from zero, typed charges and their totals alike.
    f.typeRow(4, {"", "", "", "", "", "0.125"});
    f.typeRow(5, {"", "", "", "-0.005"});
    QCOMPARE(f.grid->text(4, DepTotalCol), QStringLiteral("0.13"));
    QCOMPARE(f.grid->text(5, NetValueCol), QStringLiteral("0.01"));
    QCOMPARE(f.row(6), QStringList({"3500.8", "200", "50", "3650.8", "", "299.99", "20", "100.13", "380.12", "3270.68"}));
    // The Total row takes no editor, and Down stops at the last sub-head.
    const QRect cell = f.grid->visualRect(f.grid->model()->index(6, AdditionCol));
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(!f.editor->isVisible());
    f.grid->editCell(4, ChargeCol);
    QTest::keyClick(f.editor, Qt::Key_Down);
    QTest::keyClick(f.editor, Qt::Key_Down);
    QCOMPARE(f.grid->currentRow(), 5);
    QTest::keyClick(f.editor, Qt::Key_Return);        // the last sub-head's charge hands the focus to Save
    QTRY_VERIFY(f.save->hasFocus());
    QCOMPARE(log.count(), 0);
}

void tst_fixedassets::saveStoresAndClears()
{
    // Another branch's and another date's rows stay.
    m_db->exec("INSERT INTO TBL_ASSETS_ENTRIES VALUES ('00301','ASH1','2014-12-31','00301',1,0,0,0,0,0)");
    m_db->exec("INSERT INTO TBL_ASSETS_ENTRIES VALUES ('00105','ASH1','2012-12-31','00105',1,0,0,0,0,0)");
    MessageLog log;
    frmFixedAssetEntries w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open("00105");
    f.typeRow(0, {"1000", "200", "50", "300", "20", "100.125"});
    f.typeRow(1, {"500", "", "500"});                 // a cost total of 0 is still a row
    f.typeRow(4, {"0", "", "", "0"});                 // zeros: not stored
    f.typeRow(5, {"", "", "", "", "", "-0.14"});      // negative figures are stored as they are
    f.typeRow(2, {"", "", "", "0.005"});
    QCOMPARE(f.label("lbldifference"), QStringLiteral("0.00"));
    QCOMPARE(f.label("lbldifference_liability"), QStringLiteral("0.00"));
    f.pressSave();
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    const QStringList expected{
        "00105 ASH1 2012-12-31 00105 1 0 0 0 0 0",
        "00105 ASH1 2014-12-31 00105 100000 20000 5000 30000 2000 10013",
        "00105 ASH10 2014-12-31 00105 0 0 0 1 0 0",
        "00105 ASH2 2014-12-31 00105 50000 0 50000 0 0 0",
        "00105 ASH10 2014-12-31 00201 0 0 0 0 0 -14",
        "00301 ASH1 2014-12-31 00301 1 0 0 0 0 0",
    };
    QCOMPARE(dump(*m_db), expected);
    // Cleared for the next branch: the date, the rows and the Total caption stay.
    QCOMPARE(f.branch->text(), QString());
    QCOMPARE(f.label("lblTotalFixedAssetinLedger"), QString());
    QCOMPARE(f.label("lblTotalAssetValue_liability"), QString());
    QCOMPARE(f.date->text(), QStringLiteral("31/12/2014"));
    QCOMPARE(f.grid->rowCount(), 7);
    QCOMPARE(f.row(0), QStringList({"", "", "", "", "33.33", "", "", "", "", ""}));
    QCOMPARE(f.row(6), QStringList(10, QString()));
    QCOMPARE(f.grid->text(6, NameCol), QStringLiteral("             Total"));
    QTRY_VERIFY(f.branch->hasFocus());

    // Loaded again: plain figures, the totals those of the rows; saved again, the same rows.
    f.open("00105");
    QCOMPARE(f.row(0), QStringList({"1000", "200", "50", "1150", "33.33", "300", "20", "100.13", "380.13", "769.87"}));
    QCOMPARE(f.row(6).mid(0, 4), QStringList({"1500", "200", "550", "1150"}));
    QCOMPARE(f.label("lblTotalAssetValue"), QStringLiteral("1150.00"));
    QCOMPARE(f.label("lbldifference"), QStringLiteral("0.00"));
    f.pressSave();
    QCOMPARE(log.last(), QStringLiteral("Record Saved Properly"));
    QCOMPARE(dump(*m_db), expected);
}

void tst_fixedassets::saveRefusals_data()
{
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QStringList>("figures");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focusColumn");
    QTest::newRow("cost differs") << "00105" << QStringList{"1000", "", "", "380"} << Mismatch << int(CostOpenCol);
    QTest::newRow("depreciation differs") << "00105" << QStringList{"1150", "", "", "379.99"} << Mismatch
                                          << int(DepOpenCol);
    // Both ledger figures 0 and nothing typed: cleared, nothing stored.
    QTest::newRow("no ledger") << "00301" << QStringList{} << QString() << -1;
}

void tst_fixedassets::saveRefusals()
{
    QFETCH(QString, branch);
    QFETCH(QStringList, figures);
    QFETCH(QString, message);
    QFETCH(int, focusColumn);
    m_db->exec("INSERT INTO TBL_ASSETS_ENTRIES VALUES ('00301','ASH1','2012-12-31','00301',1,0,0,0,0,0)");
    MessageLog log;
    frmFixedAssetEntries w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open(branch);
    if (!figures.isEmpty())
        f.typeRow(1, figures);
    f.pressSave();
    QCOMPARE(log.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(m_db->count("TBL_ASSETS_ENTRIES"), 1);
    if (focusColumn >= 0) {
        QTRY_VERIFY(f.editor->hasFocus());
        QCOMPARE(f.grid->currentRow(), 0);
        QCOMPARE(f.grid->currentColumn(), focusColumn);
    }
    if (message.isEmpty())
        QCOMPARE(f.branch->text(), QString());
}

void tst_fixedassets::carryForwardFromThePreviousDate()
{
    m_db->exec("INSERT INTO TBL_ASSETS_ENTRIES VALUES ('00105','ASH2','2013-12-31','00201',100000,20000,5000,30000,2000,10000)");
    m_db->exec("INSERT INTO TBL_ASSETS_ENTRIES VALUES ('00105','ASH9','2013-12-31','00105',7,0,0,0,0,0)");
    m_db->exec("INSERT INTO TBL_ASSETS_ENTRIES VALUES ('00301','ASH1','2013-12-31','00105',9,0,0,0,0,0)");
    MessageLog log;
    frmFixedAssetEntries w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    const QStringList carried{"1150", "", "", "1150", "10", "380", "", "", "380", "770"};
    for (int pass = 0; pass < 2; ++pass) {   // accepting the date again gives the same
        f.open("00105");
        QCOMPARE(f.row(4), carried);
        QCOMPARE(f.row(0), QStringList({"", "", "", "", "33.33", "", "", "", "", ""}));
        // A load that found figures shows the Total row in every column.
        QCOMPARE(f.row(6).mid(0, 4), QStringList({"1150", "0", "0", "1150"}));
        QCOMPARE(f.grid->item(4, CostOpenCol)->foreground().color(), QColor(Qt::red));
        QCOMPARE(f.grid->item(4, DepOpenCol)->foreground().color(), QColor(Qt::red));
        QVERIFY(f.grid->item(4, AdditionCol)->foreground().style() == Qt::NoBrush);
    }
    // The input totals are those of the rows: the carried figures against this year's ledger.
    QCOMPARE(f.label("lblTotalAssetValue"), QStringLiteral("1150.00"));
    QCOMPARE(f.label("lbldifference"), QStringLiteral("0.00"));
    f.pressSave();
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(m_db->count("TBL_ASSETS_ENTRIES", "dt_closing_date = '2014-12-31' AND str_other_br_code = '00201' "
                                               "AND str_asset_subhead_code = 'ASH2' AND cr_open_balance = 115000 "
                                               "AND dp_open_balance = 38000 AND cr_addition = 0"),
             1);
    // Stored now: the date shows what was stored, unmarked.
    f.open("00105");
    QCOMPARE(f.row(4), QStringList({"1150", "0", "0", "1150", "10", "380", "0", "0", "380", "770"}));
    QVERIFY(f.grid->item(4, CostOpenCol)->foreground().style() == Qt::NoBrush);
    QCOMPARE(m_db->count("TBL_ASSETS_ENTRIES", "dt_closing_date = '2013-12-31'"), 3);
}

// The Total row is empty until a load finds figures or a key is typed, then
// shows every column's sum ("0" included); a load that finds nothing leaves
// it shown; Clear empties it.
void tst_fixedassets::totalRowOnceFiguresStand()
{
    m_db->exec("INSERT INTO TBL_ASSETS_ENTRIES VALUES ('00105','ASH2','2014-12-31','00105',50000,0,0,0,0,0)");
    MessageLog log;
    frmFixedAssetEntries w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    const QStringList empty(10, QString());
    f.open("00301");   // nothing stored, nothing to carry forward
    QCOMPARE(f.row(3), empty);
    QTest::keyClicks(f.editor, "5");
    QCOMPARE(f.row(3), QStringList({"5", "0", "0", "5", "", "0", "0", "0", "0", "5"}));
    f.date->setFocus();
    f.date->setText("31/12/2015");   // nothing there either: the row stays shown
    QTest::keyClick(f.date, Qt::Key_Return);
    QCOMPARE(f.row(3), QStringList({"5", "0", "0", "5", "", "0", "0", "0", "0", "5"}));
    f.clear->click();   // "Clear the screen, Confirm?": yes
    QCOMPARE(f.row(3), empty);
    f.date->setText("31/12/2014");
    f.open("00105");   // stored figures: the sums of every column
    QCOMPARE(f.row(6), QStringList({"500", "0", "0", "500", "", "0", "0", "0", "0", "500"}));
    QCOMPARE(log.texts(), QStringList({"The amounts typed for branch 00301 on 31/12/2014 are not saved. "
                                       "Keep them for branch 00301 on 31/12/2015?",
                                       "Clear the screen, Confirm?"}));
    grabForReview(&w, "frmFixedAssetEntries_total_row");
}

void tst_fixedassets::headAccountMissing()
{
    m_db->exec("DELETE FROM TBL_ACCOUNT WHERE STR_ACCOUNT_CODE = 'A0801'");
    MessageLog log;
    frmFixedAssetEntries w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open("00105");
    QCOMPARE(log.texts(), QStringList{"Please first enter the child of Fixed Asset Head A0801 in Account Table"});
    QCOMPARE(f.label("lblTotalFixedAssetinLedger"), QString());
    QVERIFY(f.grid->isEnabled());
    f.pressSave();
    QCOMPARE(log.last(), QStringLiteral("The closing date is not accepted yet: press Enter in the Closing Date box, "
                                        "then save."));
}

void tst_fixedassets::importOfThePreviousYear()
{
    const QString stmt = "INSERT INTO TBL_ASSETS_ENTRIES VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // The statement of the import date: an addition already entered, and a row no archive row matches.
    m_db->exec(stmt, {"00105", "ASH1", "2008-12-31", "00105", 5, 4000, 0, 3, 0, 700});
    m_db->exec(stmt, {"00105", "ASH2", "2008-12-31", "00105", 5, 0, 0, 3, 0, 0});
    // Another date, and another branch's row of the same office and sub-head: untouched.
    m_db->exec(stmt, {"00105", "ASH1", "2009-12-31", "00105", 11, 0, 0, 11, 0, 0});
    m_db->exec(stmt, {"00301", "ASH1", "2008-12-31", "00105", 12, 0, 0, 12, 0, 0});
    const QString archive = "INSERT INTO TBL_ASSETS_ENTRIES_2007 VALUES (?, ?, ?, ?, ?, ?, ?)";
    m_db->exec(archive, {"00105", "00105", "ASH7", 100000, 0, 10000, 25000});    // -> ASH1, updated
    m_db->exec(archive, {"00105", "00201", "ash7", 50050, 150, 0, 20000});       // -> ASH1, added
    m_db->exec(archive, {"00105", "00201", "ASH6", 1000, 0, 0, QVariant()});     // -> ASH10, no depreciation
    m_db->exec(archive, {"00105", "00105", "ASH9", 999, 0, 0, 999});              // not renumbered: skipped
    QCOMPARE(renumberedSubHead("ASH3"), QStringLiteral("ASH7"));
    QCOMPARE(renumberedSubHead("ASH11"), QString());
    MessageLog log;
    QVERIFY(importPreviousYear());
    const QStringList expected{
        "00105 ASH1 2008-12-31 00105 90000 4000 0 25000 0 700",
        "00105 ASH2 2008-12-31 00105 0 0 0 0 0 0",
        "00105 ASH1 2008-12-31 00201 50200 0 0 20000 0 0",
        "00105 ASH10 2008-12-31 00201 1000 0 0 0 0 0",
        "00301 ASH1 2008-12-31 00105 0 0 0 0 0 0",
        "00105 ASH1 2009-12-31 00105 11 0 0 11 0 0",
    };
    auto sorted = [](QStringList l) { l.sort(); return l; };
    QCOMPARE(sorted(dump(*m_db)), sorted(expected));
    // Run twice, the same rows.
    QVERIFY(importPreviousYear());
    QCOMPARE(sorted(dump(*m_db)), sorted(expected));
    QCOMPARE(log.count(), 0);
}

void tst_fixedassets::failedImportChangesNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("said");   // after the lead
    QTest::newRow("a row cannot be written") << "CREATE TRIGGER assets_full BEFORE INSERT ON TBL_ASSETS_ENTRIES "
                                                "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"
                                             << "1811    database or disk is full";
    // Read once this year's opening figures are emptied, in the same run.
    QTest::newRow("last year's figures cannot be read")
        << "DROP TABLE TBL_ASSETS_ENTRIES_2007" << "1    no such table: TBL_ASSETS_ENTRIES_2007";
}

void tst_fixedassets::failedImportChangesNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, said);
    m_db->exec("INSERT INTO TBL_ASSETS_ENTRIES VALUES ('00105','ASH2','2008-12-31','00105',5,0,0,3,0,0)");
    m_db->exec("INSERT INTO TBL_ASSETS_ENTRIES_2007 VALUES ('00105','00105','ASH7',100,0,0,50)");
    m_db->exec(fault);
    const QStringList before = dump(*m_db);
    MessageLog log;
    QVERIFY(!importPreviousYear());
    QCOMPARE(log.texts(), QStringList{"The previous year's figures were not imported; nothing was changed.\n\n" + said});
    QCOMPARE(dump(*m_db), before);
    QVERIFY(!appState().db.inTransaction());
}

void tst_fixedassets::importButtonIsHiddenAndRunsOnce()
{
    m_db->exec("INSERT INTO TBL_ASSETS_ENTRIES_2007 VALUES ('00105','00105','ASH8',100,0,0,50)");
    MessageLog log;
    frmFixedAssetEntries w;
    w.show();
    Form f(&w);
    QVERIFY(f.append->isHidden());
    QCOMPARE(f.append->text(), QStringLiteral("Append"));
    f.append->click();
    QVERIFY(!f.append->isEnabled());
    QCOMPARE(dump(*m_db), QStringList{"00105 ASH2 2008-12-31 00105 100 0 0 50 0 0"});
    QCOMPARE(log.count(), 0);
}

QTEST_MAIN(tst_fixedassets)
#include "tst_fixedassets.moc"
