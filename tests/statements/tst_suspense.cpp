// The suspense account by age, driven through its widgets.
#include "core/db/appstate.h"
#include "core/db/configuration.h"
#include "core/entry/amountgrid.h"
#include "statements/frmanalysisofsuspenseaccount.h"
#include "statements/suspense.h"
#include "statementdriver.h"
#include "statementfixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using namespace Suspense;

namespace {
struct Form
{
    explicit Form(QWidget *w)
    {
        branch = w->findChild<QLineEdit *>("txtBRCode");
        date = w->findChild<QLineEdit *>("TxtClosingDate");
        name = w->findChild<QLabel *>("lblBranchName");
        account = w->findChild<QLabel *>("lblaccount");
        ledger = w->findChild<QLabel *>("lblSusAccInLedger");
        total = w->findChild<QLabel *>("lblTotalInPutSusAcc");
        difference = w->findChild<QLabel *>("lbldifference");
        grid = w->findChild<AmountGrid *>("gridSuspenseAccountAnalysis");
        editor = w->findChild<QLineEdit *>("txtGridSusAcc");
        save = w->findChild<QPushButton *>("CmdSave");
        clear = w->findChild<QPushButton *>("cmdClear");
    }
    // Types the branch and presses Enter, then Enter on the proposed date.
    void open(const QString &code) { OpenStatement(branch, date, code); }
    // Types into the cells of a row, from its first amount.
    void type(int row, const QStringList &amounts)
    {
        for (int i = 0; i < amounts.size(); ++i) {
            grid->editCell(row, Below3Months + i);
            QTest::keyClicks(editor, amounts[i]);
        }
    }
    void pressSave()
    {
        save->setFocus();
        QTest::keyClick(save, Qt::Key_Return);
    }
    QLineEdit *branch, *date, *editor;
    QLabel *name, *account, *ledger, *total, *difference;
    AmountGrid *grid;
    QPushButton *save, *clear;
};

QStringList storedRows()
{
    return tableRows("TBL_SUSPENSE_ENTRIES", "STR_BRANCH_CODE, DT_CLOSING_DATE, STR_OTHER_BRANCH_CODE, STR_SUSHEAD_CODE",
                     "STR_BRANCH_CODE, STR_OTHER_BRANCH_CODE, STR_SUSHEAD_CODE, DT_CLOSING_DATE, CR_AMT_BELOW3MON, "
                     "CR_AMT_BELOW1YEAR, CR_AMT_ABOVE1YEAR");
}
} // namespace

class tst_suspense : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layoutAndRows();
    void keptOfficeIsRefused();
    void keyboardWalk();
    void loadEditAndSave();
    void saveRefusals_data();
    void saveRefusals();

private:
    TestDatabase *m_db = nullptr;
};

void tst_suspense::init()
{
    m_db = new TestDatabase;
    // 00105 keeps 00202 as well.
    seedRegion(*m_db);
    seedBranch(*m_db, "00202", "Dhaka Principal Office", 4);
    m_db->exec("INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', '00202')");
    appState().SuspenseList = QStringLiteral("'A1601'");
    BuildCheckSql();
    // Inserted out of order: the number after "SH" orders them.
    for (const auto &h : QList<QStringList>{{"SH10", "Sundry suspense"}, {"SH2", "Clearing differences"},
                                             {"SH1", "Remittances in transit"}})
        m_db->exec("INSERT INTO TBL_SUSPENSE_HEAD VALUES (?, ?)", {h[0], h[1]});
    // 2000.00 on the suspense account of 00105; its kept office has a figure of its own.
    const QString ledger = "INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, '2014-12-31', ?, 'u', '2015-01-05 10:00:00')";
    m_db->exec(ledger, {"A1601", "00105", 200000});
    m_db->exec(ledger, {"A1601", "00201", 55500});
}

void tst_suspense::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void tst_suspense::layoutAndRows()
{
    MessageLog log;
    frmAnalysisOfSuspenseAccount w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    QCOMPARE(w.findChild<QLabel *>("Label1")->text(),
             QStringLiteral("A N A L Y S I S  OF  S U S P E N S E   A C C O U N T"));
    QCOMPARE(f.account->text(), QStringLiteral("A/C : A1601"));
    QCOMPARE(f.date->text(), QStringLiteral("31/12/2014"));
    QStringList headings;
    for (int c = 0; c < f.grid->columnCount(); ++c)
        headings << f.grid->horizontalHeaderItem(c)->text();
    QCOMPARE(headings, QStringList({"Sl.No.", "Account ID", "Head Description", "Branch", "Below 3 Months",
                                    "Below 1 Year", "Above 1 Year", "Total"}));
    QVERIFY(f.grid->isColumnHidden(Code));

    f.branch->setFocus();
    QTest::keyClicks(f.branch, "00105");
    QTest::keyClick(f.branch, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(f.name->text(), QStringLiteral("Motijheel Corporate"));
    // Three heads for the main branch, then for each office it keeps.
    QCOMPARE(GridColumn(f.grid, Serial), QString("1 2 3 4 5 6 7 8 9").split(' '));
    QCOMPARE(GridColumn(f.grid, Code), QString("SH1 SH2 SH10 SH1 SH2 SH10 SH1 SH2 SH10").split(' '));
    QCOMPARE(GridColumn(f.grid, Office), QString("00105 00105 00105 00201 00201 00201 00202 00202 00202").split(' '));
    QCOMPARE(f.grid->text(2, Name), QStringLiteral("Sundry suspense"));
    QVERIFY(!f.grid->isEnabled());
    QVERIFY(f.date->hasFocus());
    QCOMPARE(f.ledger->text(), QString());

    QTest::keyClick(f.date, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(f.grid->isEnabled());
    // The ledger figure is the entering branch's own, not its offices'.
    QCOMPARE(f.ledger->text(), QStringLiteral("2000.00"));
    QCOMPARE(f.total->text(), QStringLiteral("0.00"));
    QCOMPARE(f.difference->text(), QStringLiteral("2000.00"));
    QVERIFY(f.editor->hasFocus());
    QCOMPARE(f.grid->currentRow(), 0);
    QCOMPARE(f.grid->currentColumn(), int(Below3Months));
    QCOMPARE(log.count(), 0);

    // A branch that keeps no office gets one block.
    f.branch->clear();
    f.branch->setFocus();
    QTest::keyClicks(f.branch, "00301");
    QTest::keyClick(f.branch, Qt::Key_Return);
    QCOMPARE(f.grid->rowCount(), 3);
}

void tst_suspense::keptOfficeIsRefused()
{
    MessageLog log;
    frmAnalysisOfSuspenseAccount w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.branch->setFocus();
    QTest::keyClicks(f.branch, "00201");
    QTest::keyClick(f.branch, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QCOMPARE(log.texts(), QStringList{"This branch does not holds record, Select main branch."});
    QTRY_VERIFY(f.branch->hasFocus());
    QCOMPARE(f.name->text(), QStringLiteral("Dhaka Regional Office"));
    QCOMPARE(f.grid->rowCount(), 0);
}

void tst_suspense::keyboardWalk()
{
    MessageLog log;
    frmAnalysisOfSuspenseAccount w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open("00105");
    QVERIFY(f.editor->hasFocus());
    QTest::keyClick(f.editor, Qt::Key_Left);          // nothing left of the first amount
    QTest::keyClick(f.editor, Qt::Key_Up);            // nothing above the first row
    QCOMPARE(f.grid->currentColumn(), int(Below3Months));
    QCOMPARE(f.grid->currentRow(), 0);
    QTest::keyClicks(f.editor, "1x000");              // letters never reach the amount
    QTest::keyClick(f.editor, Qt::Key_Return);
    QCOMPARE(f.grid->currentColumn(), int(Below1Year));
    QTest::keyClicks(f.editor, "500");
    QCOMPARE(f.grid->text(0, Total), QStringLiteral("1500"));
    QCOMPARE(f.total->text(), QStringLiteral("1500.00"));
    QCOMPARE(f.difference->text(), QStringLiteral("500.00"));
    QTest::keyClick(f.editor, Qt::Key_Right);         // Right acts as Enter
    QCOMPARE(f.grid->currentColumn(), int(Above1Year));
    QTest::keyClick(f.editor, Qt::Key_Left);
    QCOMPARE(f.grid->currentColumn(), int(Below1Year));
    QTest::keyClick(f.editor, Qt::Key_Return);
    QTest::keyClick(f.editor, Qt::Key_Return);        // past the row's last amount: the next row
    QCOMPARE(f.grid->currentRow(), 1);
    QCOMPARE(f.grid->currentColumn(), int(Below3Months));
    QTest::keyClick(f.editor, Qt::Key_Down);
    QCOMPARE(f.grid->currentRow(), 2);
    // A click on the row total opens nothing.
    const QRect cell = f.grid->visualRect(f.grid->model()->index(0, Total));
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(!f.editor->isVisible());
    f.grid->editCell(8, Below1Year);
    QTest::keyClick(f.editor, Qt::Key_Down);          // nothing below the last row
    QCOMPARE(f.grid->currentRow(), 8);
    QTest::keyClicks(f.editor, "400");
    QTest::keyClick(f.editor, Qt::Key_Return);
    QTest::keyClicks(f.editor, "100");
    QTest::keyClick(f.editor, Qt::Key_Return);        // the last cell hands the focus to Save
    QTRY_VERIFY(f.save->hasFocus());
    QCOMPARE(f.difference->text(), QStringLiteral("0.00"));
    QTest::keyClick(f.save, Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(storedRows(), QStringList({"00105 00105 SH1 2014-12-31 100000 50000 0",
                                        "00105 00202 SH10 2014-12-31 0 40000 10000"}));
}

void tst_suspense::loadEditAndSave()
{
    // Stored before: a row of an office no longer kept, a row of the other
    // date and a row of another branch.
    const QString row = "INSERT INTO TBL_SUSPENSE_ENTRIES VALUES (?, ?, ?, ?, ?, ?, ?)";
    m_db->exec(row, {"00105", "SH2", "2014-12-31", "00201", 150000, 0, 25050});
    m_db->exec(row, {"00105", "SH1", "2014-12-31", "00999", 1000, 0, 0});
    m_db->exec(row, {"00105", "SH1", "2013-12-31", "00105", 7000, 0, 0});
    m_db->exec(row, {"00301", "SH1", "2014-12-31", "00301", 9000, 0, 0});
    MessageLog log;
    frmAnalysisOfSuspenseAccount w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open("00105");
    // Stored amounts and their sum as plain numbers.
    QCOMPARE((QStringList{f.grid->text(4, Below3Months), f.grid->text(4, Below1Year), f.grid->text(4, Above1Year),
                          f.grid->text(4, Total)}),
             QStringList({"1500", "0", "250.5", "1750.5"}));
    // The entered total is what stands in the rows, not the ledger figure.
    QCOMPARE(f.total->text(), QStringLiteral("1750.50"));
    QCOMPARE(f.difference->text(), QStringLiteral("249.50"));
    QTest::mouseClick(f.save, Qt::LeftButton);
    QCOMPARE(log.texts(), QStringList{"Total balances should be equal"});
    QCOMPARE(m_db->count("TBL_SUSPENSE_ENTRIES"), 4);

    // A negative amount is stored when its row's total is above zero.
    f.type(0, {"-50", "", "300"});
    QCOMPARE(f.grid->text(0, Total), QStringLiteral("250"));
    f.grid->editCell(0, Below1Year);
    QTest::keyClicks(f.editor, "-0.5");
    QCOMPARE(f.grid->text(0, Total), QStringLiteral("249.5"));
    QCOMPARE(f.difference->text(), QStringLiteral("0.00"));
    // A row of 100 and -100 changes no total: it is simply not stored.
    f.type(1, {"100", "", "-100"});
    QCOMPARE(f.grid->text(1, Total), QStringLiteral("0"));
    f.pressSave();
    QCOMPARE(log.last(), QStringLiteral("Record Saved Properly"));
    // The whole key of the branch and date is replaced; other keys stay.
    QCOMPARE(storedRows(), QStringList({"00105 00105 SH1 2013-12-31 7000 0 0",
                                        "00105 00105 SH1 2014-12-31 -5000 -50 30000",
                                        "00105 00201 SH2 2014-12-31 150000 0 25050",
                                        "00301 00301 SH1 2014-12-31 9000 0 0"}));
    // Cleared for the next branch: the date and the head rows stay, the amounts go.
    QCOMPARE(f.branch->text(), QString());
    QCOMPARE(f.name->text(), QString());
    QCOMPARE(f.ledger->text() + f.total->text() + f.difference->text(), QString());
    QCOMPARE(f.date->text(), QStringLiteral("31/12/2014"));
    QCOMPARE(f.grid->rowCount(), 9);
    for (int c : {int(Below3Months), int(Below1Year), int(Above1Year), int(Total)})
        QCOMPARE(GridColumn(f.grid, c), QStringList(9, QString()));
    QTRY_VERIFY(f.branch->hasFocus());
}

void tst_suspense::saveRefusals_data()
{
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QStringList>("firstRow");
    QTest::addColumn<QStringList>("secondRow");
    QTest::addColumn<QString>("message");
    QTest::newRow("totals differ") << "00105" << QStringList{"1999.99"} << QStringList{}
                                   << "Total balances should be equal";
    // 100 below three months and -150 above one year: counted, and a row
    // below zero is not stored.
    QTest::newRow("row total below zero")
        << "00105" << QStringList{"2050"} << QStringList{"100", "", "-150"}
        << "Sl. No. 2 (SH2, 00105): Total -50.00 is not above zero, and only amounts above zero are saved. "
           "Correct the row before saving.";
    // No ledger figure and nothing typed: the window clears, the stored rows stay.
    QTest::newRow("zero ledger") << "00301" << QStringList{} << QStringList{} << QString();
}

void tst_suspense::saveRefusals()
{
    QFETCH(QString, branch);
    QFETCH(QStringList, firstRow);
    QFETCH(QStringList, secondRow);
    QFETCH(QString, message);
    m_db->exec("INSERT INTO TBL_SUSPENSE_ENTRIES VALUES ('00301','SH1','2013-12-31','00301',100,0,0)");
    MessageLog log;
    frmAnalysisOfSuspenseAccount w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open(branch);
    if (branch == "00301")
        QCOMPARE(f.ledger->text(), QStringLiteral("0"));
    f.type(0, firstRow);
    f.type(1, secondRow);
    f.pressSave();
    QCOMPARE(log.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(m_db->count("TBL_SUSPENSE_ENTRIES"), 1);
    QCOMPARE(f.branch->text().isEmpty(), message.isEmpty());
    if (message.startsWith("Sl. No. 2")) {
        QTRY_VERIFY(f.editor->hasFocus());
        QCOMPARE(f.grid->currentRow(), 1);
    }
}

QTEST_MAIN(tst_suspense)
#include "tst_suspense.moc"
