// The adjusting-account windows, driven through their widgets.
#include "adjustingfixture.h"
#include "statementdriver.h"
#include "core/entry/amountgrid.h"
#include "statements/frmadjacccrbalance.h"
#include "statements/frmadjaccdrbalance.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <memory>

namespace {
// Column index of the amount in the five-column grid; the header check in layoutAndRows finds
// "Amount in Tk." at this index.
enum { Amount = 4 };

// The window's controls by their names.
struct Form
{
    // Looks up each control by object name. Both the credit and the debit window use the same
    // names, so one Form serves either (see clickSelectsInDebitOnly). A name missing from a window
    // leaves its pointer null.
    explicit Form(StatementWindow *w) : w(w)
    {
        branch = w->findChild<QLineEdit *>("txtBRCode");
        date = w->findChild<QLineEdit *>("TxtClosingDate");
        name = w->findChild<QLabel *>("lblBranchName");
        account = w->findChild<QLabel *>("lblaccount");
        // ledger shows the ledger figure of the chosen office, total shows the sum of the amounts
        // in the rows, and difference shows ledger less total. For example, 1000.00 with 250 typed
        // gives 750.00 in layoutAndRows.
        ledger = w->findChild<QLabel *>("lblTotalAdjCrBalance");
        total = w->findChild<QLabel *>("lblTotalBalance");
        difference = w->findChild<QLabel *>("lbldifference");
        grid = w->findChild<AmountGrid *>("gridAdjAccBalance");
        save = w->findChild<QPushButton *>("CmdSave");
        clear = w->findChild<QPushButton *>("cmdClear");
        exit = w->findChild<QPushButton *>("cmdExit");
        // The line editor that the grid puts over the current cell. Keys are sent here, not to the
        // grid, because typing and moving between cells happen in this editor.
        editor = w->findChild<QLineEdit *>("txtGridAdjAccBalance");
    }
    // Types the branch and presses Enter, then Enter on the proposed date.
    void open(const QString &code) { OpenStatement(branch, date, code); }
    StatementWindow *w;
    QLineEdit *branch, *date, *editor;
    QLabel *name, *account, *ledger, *total, *difference;
    AmountGrid *grid;
    QPushButton *save, *clear, *exit;
};
} // namespace

class tst_adjusting : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layoutAndRows();
    void keptOfficeIsRefused();
    void keyboardWalk();
    void escapeClosesFromTheDateBox();
    void saveStoresAndClears();
    void saveRefusals_data();
    void saveRefusals();
    void clickSelectsInDebitOnly_data();
    void clickSelectsInDebitOnly();
    void returningToTheWindowAsksForTheDateAgain();

private:
    // Created in init and deleted in cleanup. QtTest runs these around every test function and
    // every data row, so each one starts from seedAdjusting's rows alone.
    TestDatabase *m_db = nullptr;
};

void tst_adjusting::init()
{
    m_db = new TestDatabase;
    seedAdjusting(*m_db);
}

void tst_adjusting::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void tst_adjusting::layoutAndRows()
{
    MessageLog log;
    frmAdjAccCrBalance w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    QCOMPARE(w.findChild<QLabel *>("Label1")->text(),
             QStringLiteral("A D J U S T I N G  A C C O U N T  C R E D I T  B A L A N C E"));
    QCOMPARE(f.date->text(), QStringLiteral("31/12/2014"));
    QCOMPARE(f.account->text(), QStringLiteral("A/C : L2001"));
    frmAdjAccDrBalance debit;
    QCOMPARE(debit.findChild<QLabel *>("Label1")->text(),
             QStringLiteral("A D J U S T I N G  A C C O U N T  D E B I T  B A L A N C E"));
    QCOMPARE(debit.findChild<QLabel *>("lblaccount")->text(), QStringLiteral("A/C : A1501"));
    QCOMPARE(f.grid->columnCount(), 5);
    QCOMPARE(f.grid->horizontalHeaderItem(4)->text(), QStringLiteral("Amount in Tk."));
    // Until a branch is accepted: one empty row, which takes no amount.
    QCOMPARE(f.grid->rowCount(), 1);
    QCOMPARE(f.grid->text(0, 1), QString());
    f.grid->editCell(0, Amount);
    QVERIFY(!f.editor->isVisible());

    f.branch->setFocus();
    QTest::keyClicks(f.branch, "00105");
    QTest::keyClick(f.branch, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(f.name->text(), QStringLiteral("Motijheel Corporate"));
    // Three credit heads times three offices make nine rows: 00105 itself, then 00201 and 00202,
    // which it keeps. Within each office the heads follow the number after the prefix (ADH1, ADH2,
    // ADH10). The saveRefusals message naming row 2 as ADH2 depends on this order.
    QCOMPARE(f.grid->rowCount(), 9);
    QCOMPARE(GridColumn(f.grid, 0), QString("1 2 3 4 5 6 7 8 9").split(' '));
    QCOMPARE(GridColumn(f.grid, 3), QString("00105 00105 00105 00201 00201 00201 00202 00202 00202").split(' '));
    QVERIFY(!f.grid->isEnabled());          // until the date is accepted
    QVERIFY(f.date->hasFocus());

    QTest::keyClick(f.date, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(f.grid->isEnabled());
    // 100000 paise on L2001 for 00105. The 555.00 stored for 00201 is not added, so the ledger
    // figure is that of the typed branch only.
    QCOMPARE(f.ledger->text(), QStringLiteral("1000.00"));
    QCOMPARE(f.total->text(), QStringLiteral("0.00"));
    QCOMPARE(f.difference->text(), QStringLiteral("1000.00"));
    QVERIFY(f.editor->hasFocus());
    QCOMPARE(f.grid->currentRow(), 0);
    QCOMPARE(f.grid->currentColumn(), int(Amount));

    // The branch checked again: the ledger and the total go, the difference stays.
    QTest::keyClicks(f.editor, "250");
    f.branch->setFocus();
    QTest::keyClick(f.branch, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(f.ledger->text(), QString());
    QCOMPARE(f.total->text(), QString());
    // 750.00 is the 1000.00 less the 250 that was on screen before the recheck. The figure is kept
    // although the ledger and the total labels are blanked.
    QCOMPARE(f.difference->text(), QStringLiteral("750.00"));
    // An empty date: no total, and the ledger figure shown (none here) less nothing.
    f.date->clear();
    QTest::keyClick(f.date, Qt::Key_Return);
    QCOMPARE(f.total->text(), QString());
    // With no accepted date the ledger label is blank. The difference is therefore nothing less
    // nothing, and the grid stays enabled.
    QCOMPARE(f.difference->text(), QStringLiteral("0.00"));
    QVERIFY(f.grid->isEnabled());
    QTest::keyClicks(f.date, "31/12/2014");
    QTest::keyClick(f.date, Qt::Key_Return);
    // Accepting the date again brings back 1000.00 − 250. The typed 250 survived both the branch
    // recheck and the empty date.
    QCOMPARE(f.difference->text(), QStringLiteral("750.00"));
    f.date->setFocus();
    f.date->clear();
    QTest::keyClick(f.date, Qt::Key_Return);
    // Clearing the date after it was accepted blanks only the total, so the difference falls back
    // to the whole ledger figure.
    QCOMPARE(f.ledger->text(), QStringLiteral("1000.00"));
    QCOMPARE(f.total->text(), QString());
    QCOMPARE(f.difference->text(), QStringLiteral("1000.00"));
    // No step of this walk may raise a message box.
    QCOMPARE(log.count(), 0);
}

// 00201 is kept by 00105 (TBL_MAIN_BRANCH), so it cannot be chosen itself. Leaving the box with
// Tab runs the same check as Enter. The branch name is still looked up, but the grid keeps its
// single empty row and the focus returns to the branch box.
void tst_adjusting::keptOfficeIsRefused()
{
    MessageLog log;
    frmAdjAccCrBalance w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.branch->setFocus();
    QTest::keyClicks(f.branch, "00201");
    QTest::keyClick(f.branch, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QCOMPARE(log.texts(), QStringList{"This branch don't holds record, Select main branch."});
    QVERIFY(f.branch->hasFocus());
    QCOMPARE(f.name->text(), QStringLiteral("Dhaka Regional Office"));
    QCOMPARE(f.grid->rowCount(), 1);   // still the one empty row
}

void tst_adjusting::keyboardWalk()
{
    MessageLog log;
    frmAdjAccCrBalance w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open("00105");
    QVERIFY(f.editor->hasFocus());
    // Only digits and the point reach the cell. The total follows each key, and the difference is
    // 1000 − 12.5 = 987.50.
    QTest::keyClicks(f.editor, "12a.5");            // letters never reach the amount
    QCOMPARE(f.grid->text(0, Amount), QStringLiteral("12.5"));
    QCOMPARE(f.total->text(), QStringLiteral("12.50"));
    QCOMPARE(f.difference->text(), QStringLiteral("987.50"));
    QTest::keyClick(f.editor, Qt::Key_Return);
    QCOMPARE(f.grid->currentRow(), 1);
    QTest::keyClick(f.editor, Qt::Key_Down);        // Down acts as Enter
    QCOMPARE(f.grid->currentRow(), 2);
    QTest::keyClick(f.editor, Qt::Key_Up);
    QCOMPARE(f.grid->currentRow(), 1);
    QTest::keyClick(f.editor, Qt::Key_Left);        // no move sideways
    QCOMPARE(f.grid->currentColumn(), int(Amount));
    QTest::keyClick(f.editor, Qt::Key_Up);
    // The first Up reaches row 0 and the second stays there.
    QTest::keyClick(f.editor, Qt::Key_Up);          // nothing above the first row
    QCOMPARE(f.grid->currentRow(), 0);
    QTest::keyClicks(f.editor, "7");                // the moved-to text is selected: typing replaces it
    QCOMPARE(f.grid->text(0, Amount), QStringLiteral("7"));
    // Eight Enters take row 0 to row 8, the last of the nine rows.
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(f.editor, Qt::Key_Return);
    QCOMPARE(f.grid->currentRow(), 8);
    QTest::keyClicks(f.editor, "993");
    QTest::keyClick(f.editor, Qt::Key_Return);      // the last row hands the focus to Save
    QTRY_VERIFY(f.save->hasFocus());
    // The 7 on row 0 plus the 993 on row 8 make the full 1000.00.
    QCOMPARE(f.total->text(), QStringLiteral("1000.00"));
    QCOMPARE(f.difference->text(), QStringLiteral("0.00"));
    QTest::keyClick(f.save, Qt::Key_Return);        // Enter on Save saves
    QCOMPARE(log.last(), QStringLiteral("Record Saved Properly"));
    // Only the two rows holding an amount are stored.
    QCOMPARE(m_db->count("TBL_ADJ_ENTRIES"), 2);
}

void tst_adjusting::escapeClosesFromTheDateBox()
{
    MessageLog log;
    QMdiArea area;
    auto *w = new frmAdjAccDrBalance;
    // The sub-window may be deleted when it closes. The QPointer then becomes null, which the
    // check below accepts as well as a hidden window.
    QPointer<QMdiSubWindow> sub = area.addSubWindow(w);
    area.show();
    QApplication::setActiveWindow(&area);
    area.setActiveSubWindow(sub);
    Form f(w);
    f.branch->setFocus();
    QTest::keyClicks(f.branch, "00301");
    QTest::keyClick(f.branch, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(f.date->hasFocus());
    QTest::keyClick(f.date, Qt::Key_Escape);
    QCoreApplication::processEvents();
    // Escape in the date box closes the window even though a branch is already in the box.
    QTRY_VERIFY(!sub || !sub->isVisible());
    QCOMPARE(log.count(), 0);
}

void tst_adjusting::saveStoresAndClears()
{
    MessageLog log;
    // 40000 paise shows as 400 on row 0 (ADH1, 00105). The Dr row does not belong to the credit
    // window and must survive its save unchanged (checked below).
    m_db->exec("INSERT INTO TBL_ADJ_ENTRIES VALUES ('00105','ADH1','Cr','2014-12-31','00105',40000)");
    m_db->exec("INSERT INTO TBL_ADJ_ENTRIES VALUES ('00105','ADH3','Dr','2014-12-31','00105',12300)");
    frmAdjAccCrBalance w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open("00105");
    QCOMPARE(f.grid->text(0, Amount), QStringLiteral("400"));
    // The total is what stands in the rows, not the ledger figure.
    QCOMPARE(f.total->text(), QStringLiteral("400.00"));
    QCOMPARE(f.difference->text(), QStringLiteral("600.00"));
    // Enter moves to row 1 for 0.1, two more Enters reach row 3 for 0.2, and row 8 gets 599.7. The
    // sum is 400 + 0.1 + 0.2 + 599.7 = 1000.00, matching the ledger.
    QTest::keyClick(f.editor, Qt::Key_Return);
    QTest::keyClicks(f.editor, "0.1");
    QTest::keyClick(f.editor, Qt::Key_Return);
    QTest::keyClick(f.editor, Qt::Key_Return);
    QTest::keyClicks(f.editor, "0.2");
    f.grid->editCell(8, Amount);
    QTest::keyClicks(f.editor, "599.7");
    QCOMPARE(f.difference->text(), QStringLiteral("0.00"));
    // A click works here because the focus is in the grid editor, not in the date box.
    QTest::mouseClick(f.save, Qt::LeftButton);
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(m_db->count("TBL_ADJ_ENTRIES", "STR_ADJUST_TYPE = 'Cr'"), 4);
    // The four credit rows sum to 100000 paise, the ledger's 1000.00.
    QCOMPARE(m_db->scalar("SELECT SUM(CR_BALANCE_AMOUNT) FROM TBL_ADJ_ENTRIES WHERE STR_ADJUST_TYPE = 'Cr'").toLongLong(),
             100000);
    QCOMPARE(m_db->count("TBL_ADJ_ENTRIES", "STR_ADJUST_TYPE = 'Dr' AND CR_BALANCE_AMOUNT = 12300"), 1);
    // Cleared for the next branch: the date and the rows stay.
    QCOMPARE(f.branch->text(), QString());
    QCOMPARE(f.name->text(), QString());
    QCOMPARE(f.ledger->text(), QString());
    QCOMPARE(f.total->text(), QString());
    QCOMPARE(f.date->text(), QStringLiteral("31/12/2014"));
    QCOMPARE(f.grid->rowCount(), 9);
    QCOMPARE(GridColumn(f.grid, Amount), QStringList(9, QString()));
    QTRY_VERIFY(f.branch->hasFocus());
}

void tst_adjusting::saveRefusals_data()
{
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("message");
    // 999.99 against a ledger of 1000.00.
    QTest::newRow("mismatch") << "00105" << QStringList{"999.99"} << "Total balances should be equal";
    // 1100 + (−100) equals the ledger, so only the rule against amounts not above zero refuses it.
    QTest::newRow("negative amount")
        << "00105" << QStringList{"1100", "-100"}
        << "Sl. No. 2 (ADH2, 00105): Amount in Tk. -100.00 is not above zero, and only amounts above zero are saved. "
           "Correct the row before saving.";
    // A zero ledger with nothing typed clears the window; the stored rows stay.
    QTest::newRow("zero ledger") << "00301" << QStringList{} << QString();
}

void tst_adjusting::saveRefusals()
{
    QFETCH(QString, branch);
    QFETCH(QStringList, amounts);
    QFETCH(QString, message);
    // Stored for an earlier date. The count of 1 after every case shows that a refused or empty
    // save neither adds rows nor removes this one.
    m_db->exec("INSERT INTO TBL_ADJ_ENTRIES VALUES ('00301','ADH1','Cr','2013-12-31','00301',100)");
    MessageLog log;
    frmAdjAccCrBalance w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open(branch);
    for (int r = 0; r < amounts.size(); ++r) {
        f.grid->editCell(r, Amount);
        QTest::keyClicks(f.editor, amounts[r]);
    }
    // Enter on Save, from wherever the focus is (a click would leave the
    // date box first, and leaving it accepts the date).
    f.save->setFocus();
    QTest::keyClick(f.save, Qt::Key_Return);
    QCOMPARE(log.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(m_db->count("TBL_ADJ_ENTRIES"), 1);
    if (message.isEmpty())
        QCOMPARE(f.branch->text(), QString());
    // The refusal moves the focus to the offending row: Sl. No. 2 is row index 1.
    if (message.startsWith("Sl. No. 2"))
        QTRY_COMPARE(f.grid->currentRow(), 1);
}

void tst_adjusting::clickSelectsInDebitOnly_data()
{
    QTest::addColumn<bool>("credit");
    QTest::newRow("credit") << true;
    QTest::newRow("debit") << false;
}

void tst_adjusting::clickSelectsInDebitOnly()
{
    QFETCH(bool, credit);
    // 150000 paise shows as 1500 on row 0 of either window.
    m_db->exec("INSERT INTO TBL_ADJ_ENTRIES VALUES ('00301','ADH1','Cr','2014-12-31','00301',150000)");
    m_db->exec("INSERT INTO TBL_ADJ_ENTRIES VALUES ('00301','ADH3','Dr','2014-12-31','00301',150000)");
    MessageLog log;
    std::unique_ptr<StatementWindow> w(credit ? static_cast<StatementWindow *>(new frmAdjAccCrBalance)
                                              : new frmAdjAccDrBalance);
    w->show();
    QApplication::setActiveWindow(w.get());
    Form f(w.get());
    f.open("00301");
    // The focus starts outside the grid, so the click itself must move it into the editor.
    f.save->setFocus();
    const QRect cell = f.grid->visualRect(f.grid->model()->index(0, Amount));
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(f.editor->hasFocus());
    QCOMPARE(f.editor->text(), QStringLiteral("1500"));
    // The credit window places the caret without selecting, so a typed 5 appends (15005). The
    // debit window selects the whole text, so the 5 replaces it.
    QCOMPARE(f.editor->selectedText(), credit ? QString() : QStringLiteral("1500"));
    QTest::keyClicks(f.editor, "5");
    QCOMPARE(f.grid->text(0, Amount), credit ? QStringLiteral("15005") : QStringLiteral("5"));
}

void tst_adjusting::returningToTheWindowAsksForTheDateAgain()
{
    MessageLog log;
    QMdiArea area;
    area.resize(1100, 760);
    auto *w = new frmAdjAccCrBalance;
    QMdiSubWindow *sub = area.addSubWindow(w);
    QMdiSubWindow *other = area.addSubWindow(new QWidget);
    area.show();
    QApplication::setActiveWindow(&area);
    area.setActiveSubWindow(sub);
    Form f(w);
    f.open("00105");
    QTest::keyClicks(f.editor, "1000");
    // Leaving the sub-window and coming back drops the accepted date. The ledger and the total are
    // blanked, the grid is disabled, and the focus goes to the date box.
    area.setActiveSubWindow(other);
    area.setActiveSubWindow(sub);
    QCoreApplication::processEvents();
    QCOMPARE(f.ledger->text(), QString());
    QCOMPARE(f.total->text(), QString());
    QVERIFY(!f.grid->isEnabled());
    QTRY_VERIFY(f.date->hasFocus());
    f.save->setFocus();
    // Save is refused until the date is accepted again, and nothing is written.
    QTest::keyClick(f.save, Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{"The closing date is not accepted yet: press Enter in the Closing Date box, "
                                      "then save."});
    QTRY_VERIFY(f.date->hasFocus());
    QCOMPARE(m_db->count("TBL_ADJ_ENTRIES"), 0);
    // The date accepted again: the ledger is read again and the typed amount stays.
    QTest::keyClick(f.date, Qt::Key_Return);
    QCOMPARE(f.grid->text(0, Amount), QStringLiteral("1000"));
    // The reread ledger 1000.00 less the kept 1000 typed before leaving.
    QCOMPARE(f.difference->text(), QStringLiteral("0.00"));
    QTest::mouseClick(f.save, Qt::LeftButton);
    QCOMPARE(log.last(), QStringLiteral("Record Saved Properly"));
    QCOMPARE(m_db->count("TBL_ADJ_ENTRIES"), 1);
}

QTEST_MAIN(tst_adjusting)
#include "tst_adjusting.moc"
