/*
 * Drives the income and expenditure closing window with keys and mouse clicks as a clerk would,
 * then checks its boxes, its grids, the messages it raised and the ledger rows it stored. IE looks
 * up the window's controls by object name, and ShownIE supplies a shown, active window, so that
 * QApplication::focusWidget follows each Enter the way it does for a user. init gives every test
 * function, and every data row, a fresh TestDatabase seeded with the closing chart, and cleanup
 * deletes it. Amounts are typed in taka and stored in paise, so 600 typed becomes 60000 stored.
 */
#include "anotherprogram.h"
#include "closingfixture.h"
#include "core/db/databasefile.h"
#include "entries/frmieclosingentries.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

namespace {
// Pointers to one window's controls, looked up once; any of them is null if the window has no
// child of that name and type.
struct IE
{
    frmIEClosingEntries *w;
    QLineEdit *branch, *date, *checkIncome, *checkExpense, *profit, *loss;
    QLabel *totalIncome, *totalExpense, *diffIncome, *diffExpense;
    AmountGrid *income, *expense;
    QPushButton *save;

    explicit IE(frmIEClosingEntries *window) : w(window)
    {
        branch = w->findChild<QLineEdit *>("txtBRCode");
        date = w->findChild<QLineEdit *>("TxtClosingDate");
        checkIncome = w->findChild<QLineEdit *>("txtCheckTotalIncome");
        checkExpense = w->findChild<QLineEdit *>("txtCheckTotalExpense");
        profit = w->findChild<QLineEdit *>("txtprofit");
        loss = w->findChild<QLineEdit *>("txtloss");
        totalIncome = w->findChild<QLabel *>("lblTotalIncome");
        totalExpense = w->findChild<QLabel *>("lblTotalExpense");
        diffIncome = w->findChild<QLabel *>("lblDifferenceIncome");
        diffExpense = w->findChild<QLabel *>("lblDifferenceExpense");
        income = w->findChild<AmountGrid *>("gridIncome");
        expense = w->findChild<AmountGrid *>("gridExpense");
        save = w->findChild<QPushButton *>("CmdSave");
    }
    // Types a branch code and presses Enter. If that moves the focus to the date box, it presses
    // Enter there too, so the branch is loaded on the closing date already shown.
    void enter(const QString &code)
    {
        branch->setFocus();
        QTest::keyClicks(branch, code);
        QTest::keyClick(branch, Qt::Key_Return);
        // Runs queued events, so the focus change made by the branch's Enter is seen before the
        // date box is checked.
        QCoreApplication::processEvents();
        if (date->hasFocus())
            QTest::keyClick(date, Qt::Key_Return);
    }
    // Account codes in grid order; column 1 holds the code.
    QStringList codes(AmountGrid *g) const
    {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << g->text(r, 1);
        return out;
    }
    // Types into a control-total box as a user does: entering it works out the profit or loss.
    void typeCheck(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        // Selecting first makes the typed text replace what the box held, and makes Backspace
        // empty it.
        box->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClicks(box, text);
    }
};
// A window of its own, shown and active, and its controls.
struct ShownIE
{
    // The window has to be shown and active before keys are sent; otherwise nothing takes the
    // focus and keyGrid's focus checks fail.
    ShownIE()
    {
        window.show();
        QApplication::setActiveWindow(&window);
    }
    frmIEClosingEntries window;
    // Declared after window, so it is constructed after the window exists, and its findChild
    // lookups find the window's controls.
    IE ie{&window};
};
} // namespace

class tst_ieclosingentries : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keyReturn_data();
    void keyReturn();
    void refusals_data();
    void refusals();
    void loadShowsProfitOrLossBox();
    void failedWriteKeepsOldRows();
    void branchTypeList2_data();
    void branchTypeList2();
    void missingExpenseAccounts();
    void sameBranchAndDateAgainKeepsProfitOrLoss_data();
    void sameBranchAndDateAgainKeepsProfitOrLoss();
    void profitFollowsTheAmountsOnScreen_data();
    void profitFollowsTheAmountsOnScreen();
    void anotherProgramMeetsALoadOrASave_data();
    void anotherProgramMeetsALoadOrASave();

private:
    TestDatabase *m_db = nullptr;
};

void tst_ieclosingentries::init()
{
    m_db = new TestDatabase;
    seedClosingChart(*m_db);
}

void tst_ieclosingentries::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

// Each row holds a branch, the grid codes it must list, the amounts typed, where the focus lands
// after the last expense row, the profit and loss boxes, one control total typed in both check
// boxes, and the rows stored afterwards.
void tst_ieclosingentries::keyReturn_data()
{
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QStringList>("incomeCodes");
    QTest::addColumn<QStringList>("expenseCodes");
    QTest::addColumn<QString>("incomeAmounts");
    QTest::addColumn<QString>("expenseAmounts");
    QTest::addColumn<QString>("afterLastRow");
    QTest::addColumn<QString>("profit");
    QTest::addColumn<QString>("loss");
    QTest::addColumn<QString>("checkTotal");
    QTest::addColumn<QStringList>("stored");

    // Each branch has an old row of an account the other kind of office keeps:
    // not shown, named by Save, and gone after it.
    QTest::newRow("profit") << "00105" << QStringList{"I0101", "I0102", "I0201"} << QStringList{"E0101", "E0201"}
                            << "I0101=600;I0102=400" << "E0101=800" << "txtprofit" << "200" << "" << "1000"
                            << QStringList{"A0101=5000", "I0101=60000", "I0102=40000", "E0101=80000"};
    // Head office: income 500.5 against expenditure 300.25 + 500 = 800.25 leaves a loss of 299.75,
    // so income plus loss and expenditure both come to 800.25.
    QTest::newRow("loss") << "00018" << QStringList{"I0101", "I0102", "I0202"}
                          << QStringList{"E0101", "E0201", "E0202"} << "I0202=500.5" << "E0201=500;E0202=300.25"
                          << "txtloss" << "" << "299.75" << "800.25"
                          << QStringList{"A0101=5000", "I0202=50050", "E0201=50000", "E0202=30025"};
    // 0.1 + 0.2 equals 0.3 exactly, so there is neither profit nor loss: both boxes stay disabled
    // and the focus goes straight to the income check box. Stored as 10, 20 and 30 paise.
    QTest::newRow("even") << "00105" << QStringList{"I0101", "I0102", "I0201"} << QStringList{"E0101", "E0201"}
                          << "I0101=0.1;I0201=0.2" << "E0201=0.3" << "txtCheckTotalIncome" << "" << "" << "0.3"
                          << QStringList{"A0101=5000", "I0101=10", "I0201=20", "E0201=30"};
}

void tst_ieclosingentries::keyReturn()
{
    QFETCH(QString, branch);
    QFETCH(QStringList, incomeCodes);
    QFETCH(QStringList, expenseCodes);
    QFETCH(QString, incomeAmounts);
    QFETCH(QString, expenseAmounts);
    QFETCH(QString, afterLastRow);
    QFETCH(QString, profit);
    QFETCH(QString, loss);
    QFETCH(QString, checkTotal);
    QFETCH(QStringList, stored);

    seedFigure(*m_db, branch, "A0101", 5000);
    // Seeds a figure for an account that only the other kind of office keeps (I0202 for the head
    // office, I0201 for branch offices), so the window neither lists nor shows it.
    seedFigure(*m_db, branch, branch == "00105" ? "I0202" : "I0201", 777);
    MessageLog log;
    ShownIE shown;
    IE &ie = shown.ie;
    QVERIFY(!ie.profit->isEnabled());
    QVERIFY(!ie.loss->isEnabled());
    ie.enter(branch);
    QCOMPARE(ie.codes(ie.income), incomeCodes);
    QCOMPARE(ie.codes(ie.expense), expenseCodes);
    QCOMPARE(ie.income->editor()->objectName(), QStringLiteral("txtGridIncome"));
    keyGrid(ie.income, amounts(incomeAmounts));
    QCOMPARE(ie.expense->editor()->objectName(), QStringLiteral("txtGridExpense"));
    keyGrid(ie.expense, amounts(expenseAmounts));
    // A failed QVERIFY inside keyGrid returns only from keyGrid, so the test has to stop here
    // itself.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(QApplication::focusWidget()->objectName(), afterLastRow);
    QCOMPARE(ie.profit->text(), profit);
    QCOMPARE(ie.loss->text(), loss);
    QCOMPARE(ie.profit->isEnabled(), !profit.isEmpty());
    QCOMPARE(ie.loss->isEnabled(), !loss.isEmpty());
    // With a profit or loss box focused, Enter moves on to the income check box; in the even case
    // the focus is already there.
    if (afterLastRow != "txtCheckTotalIncome")
        keyFocused(QString());   // Enter in the profit or loss box
    QVERIFY(ie.checkIncome->hasFocus());
    keyFocused(checkTotal);
    QCOMPARE(ie.diffIncome->text(), QStringLiteral("0.00"));
    QVERIFY(ie.checkExpense->hasFocus());
    keyFocused(checkTotal);
    QCOMPARE(ie.diffExpense->text(), QStringLiteral("0.00"));
    QVERIFY(ie.save->hasFocus());
    // Arms a Yes for the confirmation that names the unlisted figure (777 paise shown as 7.77).
    log.answerYes();
    QTest::keyClick(ie.save, Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList({QStringLiteral("Branch %1 has figures stored on 31/12/2014 for accounts this "
                                                      "window does not list: %2 7.77. They are not on screen, and "
                                                      "Save deletes them. Save, Confirm?")
                                           .arg(branch, branch == "00105" ? "I0202" : "I0201"),
                                       "Record Saved Properly"}));
    // Only income and expense rows are replaced; the profit or loss is stored nowhere.
    QCOMPARE(storedFigures(branch), stored);
    // The profit or loss is neither added to the closing rows nor written to the investment table.
    QCOMPARE(m_db->count("TBL_INVESTMENT_ENTRIES"), 0);
    QCOMPARE(ie.branch->text(), QString());
    QCOMPARE(ie.profit->text(), QString());
    QCOMPARE(ie.loss->text(), QString());
    QVERIFY(!ie.profit->isEnabled());
    QVERIFY(!ie.loss->isEnabled());
    QCOMPARE(ie.income->total(3), Money());
    // After a save the window is cleared for the next branch, but the closing date stays.
    QCOMPARE(ie.date->text(), QStringLiteral("31/12/2014"));
}

// Each row types amounts and control totals that Save must refuse, with the message it raises and
// the control that should then hold the focus.
void tst_ieclosingentries::refusals_data()
{
    QTest::addColumn<QString>("incomeAmounts");
    QTest::addColumn<QString>("expenseAmounts");
    QTest::addColumn<QString>("checkIncome");
    QTest::addColumn<QString>("checkExpense");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    QTest::newRow("no income total") << "I0101=100" << "E0101=50" << "" << "100"
                                     << "Provide total Income for checking." << "txtCheckTotalIncome";
    QTest::newRow("no expense total") << "I0101=100" << "E0101=50" << "100" << ""
                                      << "Provide total Expense for checking." << "txtCheckTotalExpense";
    QTest::newRow("income side") << "I0101=100" << "E0101=50" << "90" << "100" << "Check Income entries"
                                 << "txtCheckTotalIncome";
    // Expenditure 50 plus a profit of 50 must total 100; a check of 50 leaves the profit out.
    QTest::newRow("expense side without profit") << "I0101=100" << "E0101=50" << "100" << "50"
                                                 << "Check Expense entries" << "txtCheckTotalExpense";
    // Income 50 plus a loss of 50 must total 100, so the income side is refused first.
    QTest::newRow("loss left out") << "I0101=50" << "E0101=100" << "50" << "100" << "Check Income entries"
                                   << "txtCheckTotalIncome";
    // The negative amount is named by its account, and the focus goes back to the grid editor.
    QTest::newRow("negative amount") << "I0101=100;I0102=-10" << "E0101=90" << "90" << "90"
                                     << "Amount of a/c head I0102 can not be negative." << "txtGridIncome";
    // With nothing typed, Save shows no message and sends the focus back to the branch box.
    QTest::newRow("nothing typed") << "" << "" << "" << "" << "" << "txtBRCode";
}

void tst_ieclosingentries::refusals()
{
    QFETCH(QString, incomeAmounts);
    QFETCH(QString, expenseAmounts);
    QFETCH(QString, checkIncome);
    QFETCH(QString, checkExpense);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    // The head office account is deleted only by a save, so finding it afterwards shows that a
    // refusal wrote nothing.
    seedFigure(*m_db, "00105", "I0202", 777);   // head office account: not on screen, gone only by a save
    MessageLog log;
    ShownIE shown;
    IE &ie = shown.ie;
    ie.enter("00105");
    keyGrid(ie.income, amounts(incomeAmounts));
    keyGrid(ie.expense, amounts(expenseAmounts));
    ie.typeCheck(ie.checkIncome, checkIncome);
    ie.typeCheck(ie.checkExpense, checkExpense);
    // A mouse click, unlike the Enter used elsewhere, so Save's checks run without the focus being
    // passed along by keys.
    QTest::mouseClick(ie.save, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(log.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(storedFigures("00105"), QStringList{"I0202=777"});
}

void tst_ieclosingentries::loadShowsProfitOrLossBox()
{
    // 150000 and 120050 paise load as 1500 and 1200.5.
    seedFigure(*m_db, "00105", "I0101", 150000);
    seedFigure(*m_db, "00105", "E0101", 120050);
    MessageLog log;
    frmIEClosingEntries window;
    // Made large enough that the grid cells the mouse clicks below are visible.
    window.resize(1200, 800);
    window.show();
    QApplication::setActiveWindow(&window);
    IE ie(&window);
    ie.enter("00105");
    // The serial column is there but never seen; amounts are in column 3.
    QCOMPARE(ie.income->columnCount(), 4);
    QVERIFY(ie.income->isColumnHidden(0));
    // The hidden column 0 holds serial numbers counted from 1, so row 2 reads 3.
    QCOMPARE(ie.income->text(2, 0), QStringLiteral("3"));
    QCOMPARE(ie.income->text(0, 3), QStringLiteral("1500"));
    QCOMPARE(ie.totalIncome->text(), QStringLiteral("1500"));
    QCOMPARE(ie.totalExpense->text(), QStringLiteral("1200.5"));
    // The expenditure difference is the empty check box less the expenditure total, 0 - 1200.5.
    QCOMPARE(ie.diffExpense->text(), QStringLiteral("-1200.5"));
    // Income above expense: the profit box is offered, its text untouched until it is entered.
    QVERIFY(ie.profit->isEnabled());
    QVERIFY(!ie.loss->isEnabled());
    QCOMPARE(ie.profit->text(), QString());
    ie.profit->setFocus();
    // Focusing the box fills in 1500 - 1200.5 = 299.5, and the expenditure side then counts it
    // too: 0 - (1200.5 + 299.5) = -1500.
    QCOMPARE(ie.profit->text(), QStringLiteral("299.5"));
    QCOMPARE(ie.diffExpense->text(), QStringLiteral("-1500"));

    // A click on a description shows its parent group's sub-total.
    const QRect cell = ie.expense->visualRect(ie.expense->model()->index(0, 2));
    // Row 0 of the expenditure grid is E0101, whose parent group is E101, Interest paid.
    QTest::mouseClick(ie.expense->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(log.texts(), QStringList{"Sub Total of  Interest paid : 1200.5"});
    QVERIFY(!ie.expense->isEditing());
    QTest::mouseClick(ie.expense->viewport(), Qt::LeftButton, {},
                      ie.expense->visualRect(ie.expense->model()->index(0, 3)).center());
    QVERIFY(ie.expense->editor()->hasFocus());
}

void tst_ieclosingentries::failedWriteKeepsOldRows()
{
    seedFigure(*m_db, "00105", "I0101", 10000);
    seedFigure(*m_db, "00105", "E0101", 5000);
    // The trigger aborts the insert of E0201 only, so the save fails after rows of other accounts
    // may already have been written.
    m_db->exec("CREATE TRIGGER expense_refused BEFORE INSERT ON TBL_CLOSING_ENTRIES "
               "WHEN NEW.STR_ACCOUNT_CODE = 'E0201' BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    MessageLog log;
    ShownIE shown;
    IE &ie = shown.ie;
    ie.enter("00105");
    keyGrid(ie.income, amounts("I0101=300"));
    // E0101 is emptied and E0201 typed: income 300, expenditure 200, profit 100, so both check
    // totals are 300.
    keyGrid(ie.expense, amounts("E0101=;E0201=200"));
    keyFocused(QString());
    keyFocused("300");
    keyFocused("300");
    QTest::keyClick(ie.save, Qt::Key_Return);
    QCOMPARE(log.count(), 1);
    QVERIFY(log.last().startsWith("The record was not saved"));
    // The old rows are still there, so the rows deleted and inserted before the failure did not
    // stay.
    QCOMPARE(storedFigures("00105"), (QStringList{"I0101=10000", "E0101=5000"}));
    // The window is not cleared when the save fails, so the typed entries can be saved again.
    QCOMPARE(ie.branch->text(), QStringLiteral("00105"));
}

void tst_ieclosingentries::branchTypeList2_data()
{
    QTest::addColumn<QString>("list2");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("regional office allowed") << "0,1,2,3,4,5,6" << QStringList();
    QTest::newRow("regional office outside the list")
        << "0,1,2" << QStringList{"Please provide proper branch code"};
}

void tst_ieclosingentries::branchTypeList2()
{
    QFETCH(QString, list2);
    QFETCH(QStringList, messages);
    // Set to exclude type 3, to show that only BranchTypeList2 decides whether the regional office
    // 00301 is accepted.
    appState().BranchTypeList = "0";   // the other list does not apply here
    appState().BranchTypeList2 = list2;
    MessageLog log;
    ShownIE shown;
    IE &ie = shown.ie;
    ie.enter("00301");
    QCOMPARE(log.texts(), messages);
    // The income grid is enabled only when the branch is accepted.
    QCOMPARE(ie.income->isEnabled(), messages.isEmpty());
}

void tst_ieclosingentries::missingExpenseAccounts()
{
    MessageLog log;
    ShownIE shown;
    IE &ie = shown.ie;
    ie.enter("00105");
    QVERIFY(ie.income->isEnabled());
    QVERIFY(ie.expense->isEnabled());
    // Every expenditure account is now kept by the head office only, so a fresh check of branch
    // 00105 finds none.
    m_db->exec("UPDATE TBL_ACCOUNT SET STR_ACCOUNT_FOR = 'HO' WHERE STR_ACCOUNT_CODE LIKE 'E%'");
    // Filled in so that clearing it on refusal can be seen.
    ie.checkIncome->setText("5");
    QVERIFY(!shown.window.checkBranch());
    QCOMPARE(log.texts(), QStringList{"No Expense accounts available."});
    QVERIFY(ie.income->isEnabled());   // the income grid keeps its state
    QVERIFY(!ie.expense->isEnabled());
    QCOMPARE(ie.checkIncome->text(), QString());
    QCOMPARE(ie.totalIncome->text(), QString());
}

void tst_ieclosingentries::sameBranchAndDateAgainKeepsProfitOrLoss_data()
{
    // With 510 typed on each side, 100 against 60 leaves a profit of 40, and 60 against 100 a loss
    // of 40.
    QTest::addColumn<qint64>("income");    // stored for I0102, not typed over
    QTest::addColumn<qint64>("expense");   // stored for E0201, not typed over
    QTest::addColumn<QString>("box");      // the box the excess is in: txtprofit or txtloss
    QTest::addColumn<QString>("other");    // a branch answered No first; empty: none
    QTest::newRow("profit") << qint64(10000) << qint64(6000) << "txtprofit" << "";
    QTest::newRow("profit, after a No to another branch") << qint64(10000) << qint64(6000) << "txtprofit"
                                                          << "00018";
    QTest::newRow("loss") << qint64(6000) << qint64(10000) << "txtloss" << "";
}

// The branch and date accepted again read the same figures: the profit or
// loss worked out from them stays, and Save takes the totals that agree.
void tst_ieclosingentries::sameBranchAndDateAgainKeepsProfitOrLoss()
{
    QFETCH(qint64, income);
    QFETCH(qint64, expense);
    QFETCH(QString, box);
    QFETCH(QString, other);
    seedFigure(*m_db, "00105", "I0102", income);
    seedFigure(*m_db, "00105", "E0201", expense);
    // The head office holds figures where 00105's were typed: none can stay there.
    seedFigure(*m_db, "00018", "I0101", 100);
    seedFigure(*m_db, "00018", "E0101", 100);
    MessageLog log;
    ShownIE shown;
    IE &ie = shown.ie;
    ie.enter("00105");
    keyGrid(ie.income, amounts("I0101=510"));
    keyGrid(ie.expense, amounts("E0101=510"));
    if (QTest::currentTestFailed())
        return;
    QLineEdit *excess = box == "txtprofit" ? ie.profit : ie.loss;
    QVERIFY(excess->hasFocus());
    QCOMPARE(excess->text(), QStringLiteral("40"));
    keyFocused(QString());
    keyFocused("610");   // the income total and the loss, or the income total
    keyFocused("610");
    QCOMPARE(ie.diffIncome->text(), QStringLiteral("0.00"));
    QCOMPARE(ie.diffExpense->text(), QStringLiteral("0.00"));

    if (!other.isEmpty()) {
        ie.branch->setFocus();
        ie.branch->selectAll();
        QTest::keyClicks(ie.branch, other);
        log.answerNo();
        QTest::keyClick(ie.branch, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(log.count(), 1);
        // Because amounts are typed, naming another branch asks first; No keeps 00105 and its
        // entries.
        QVERIFY2(log.last().endsWith(QLatin1String("Go on with branch 00018 on 31/12/2014?")), qPrintable(log.last()));
        QCOMPARE(ie.branch->text(), QStringLiteral("00105"));
        log.clear();
    }
    // Enter on the branch box, then on the date box: the same branch and date.
    ie.branch->setFocus();
    QTest::keyClick(ie.branch, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(ie.date->hasFocus());
    QTest::keyClick(ie.date, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Accepting the same branch and date again asks nothing, and the typed amounts and the profit
    // or loss stay.
    QCOMPARE(log.count(), 0);
    QCOMPARE(excess->text(), QStringLiteral("40"));
    // Stored income plus the typed 510: in the profit row, 10000 + 51000 = 61000 paise, shown as
    // 610.
    QCOMPARE(ie.totalIncome->text(), Money::fromMinor(income + 51000).toPlain());
    QCOMPARE(Money::parse(ie.diffIncome->text()), Money());
    QCOMPARE(Money::parse(ie.diffExpense->text()), Money());

    QTest::mouseClick(ie.save, Qt::LeftButton);
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(storedFigures("00105"), QStringList({"I0101=51000", QStringLiteral("I0102=%1").arg(income),
                                                  "E0101=51000", QStringLiteral("E0201=%1").arg(expense)}));
}

void tst_ieclosingentries::profitFollowsTheAmountsOnScreen_data()
{
    // Each row: figures stored for 00105, amounts typed over them, a change made in the database
    // while the profit is shown, then either the date accepted again or another branch named, and
    // the profit and loss boxes expected afterwards.
    QTest::addColumn<QString>("stored");    // for 00105, in paise
    QTest::addColumn<QString>("typed");     // over them, as the grids are walked
    QTest::addColumn<QString>("change");    // another window's, while the profit is shown
    QTest::addColumn<QString>("then");      // "date": the date accepted again; else the branch named
    QTest::addColumn<QString>("profit");    // as the boxes show them then
    QTest::addColumn<QString>("loss");
    // Income 600 against expenditure 110 makes 490; adding 1.00 to each of the five figures makes
    // 603 against 112, so 491 once the date is accepted again.
    QTest::newRow("every figure changed, the date accepted again")
        << "I0101=10000;I0102=20000;I0201=30000;E0101=5000;E0201=6000" << ""
        << "UPDATE TBL_CLOSING_ENTRIES SET CR_ACCOUNT_FIGURE = CR_ACCOUNT_FIGURE + 100" << "date" << "491" << "";
    // No to keeping the others: the typed amounts go, and so does the
    // figure one of them was typed over.
    QTest::newRow("typed amounts dropped")
        << "I0101=10000;E0101=5000" << "I0101=150;I0102=50"
        << "DELETE FROM TBL_CLOSING_ENTRIES WHERE STR_ACCOUNT_CODE = 'I0101'" << "date" << "" << "50";
    // 00018 has no stored figures, so after loading it both boxes are empty and both totals are
    // zero.
    QTest::newRow("another branch named") << "I0101=10000;E0101=5000" << "" << "" << "00018" << "" << "";
}

// The profit or loss worked out from the amounts on screen follows them
// whenever the window changes them: a load showing other figures, typed
// amounts dropped, another branch's figures emptied.
void tst_ieclosingentries::profitFollowsTheAmountsOnScreen()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, change);
    QFETCH(QString, then);
    QFETCH(QString, profit);
    QFETCH(QString, loss);
    const QHash<QString, QString> figures = amounts(stored);
    for (auto it = figures.cbegin(); it != figures.cend(); ++it)
        seedFigure(*m_db, "00105", it.key(), it.value().toLongLong());
    MessageLog log;
    ShownIE shown;
    IE &ie = shown.ie;
    ie.enter("00105");
    keyGrid(ie.income, amounts(typed));
    // An empty map walks the expenditure rows without changing them, so the focus leaves the grid.
    keyGrid(ie.expense, {});
    ie.checkIncome->setFocus();   // works out the profit or loss
    QVERIFY(!(ie.profit->text() + ie.loss->text()).isEmpty());
    if (!change.isEmpty())
        m_db->exec(change);
    // Answers the question about dropping typed amounts, which is asked only when something was
    // typed.
    log.answerNo();
    if (then == "date") {
        ie.date->setFocus();
        QTest::keyClick(ie.date, Qt::Key_Return);
    } else {
        ie.branch->setFocus();
        ie.branch->selectAll();
        QTest::keyClicks(ie.branch, then);
        QTest::keyClick(ie.branch, Qt::Key_Return);
    }
    QCoreApplication::processEvents();
    QCOMPARE(log.count(), typed.isEmpty() ? 0 : 1);
    QCOMPARE(ie.profit->text(), profit);
    QCOMPARE(ie.loss->text(), loss);
    // What the boxes show agrees with the totals on screen.
    const Money income = Money::parse(ie.totalIncome->text());
    const Money expense = Money::parse(ie.totalExpense->text());
    // Holds in each row: 491 - 0 = 603 - 112, 0 - 50 = 0 - 50, and 0 - 0 = 0 - 0.
    QCOMPARE(Money::parse(profit) - Money::parse(loss), income - expense);
}

void tst_ieclosingentries::anotherProgramMeetsALoadOrASave_data()
{
    QTest::addColumn<QString>("holds");   // what another program holds as the clerk presses Save or Enter
    QTest::addColumn<QString>("when");    // "save": Save; "date": Enter on the date
    QTest::addColumn<QString>("said");    // empty: nothing
    // Adds the data rows for the three columns declared above.
    addAnotherProgramRows(QStringLiteral("date"), "date");
}

// Another program holding the database as the clerk presses Save, or Enter
// on the date: the clerk is told the cause, SQLite's code and the way on,
// and the screen stays as it was, the profit with it. Once it has gone, the
// date accepted again asks nothing, the typed figures stay, and Save stores
// them.
void tst_ieclosingentries::anotherProgramMeetsALoadOrASave()
{
    QFETCH(QString, holds);
    QFETCH(QString, when);
    QFETCH(QString, said);
    // With 300 and 250 typed, income 400 against expenditure 330 leaves a profit of 70, so both
    // check totals are 400.
    seedFigure(*m_db, "00105", "I0102", 10000);
    seedFigure(*m_db, "00105", "E0201", 8000);
    const QStringList before = storedFigures("00105");
    MessageLog log;
    ShownIE shown;
    IE &ie = shown.ie;
    ie.enter("00105");
    keyGrid(ie.income, amounts("I0101=300"));
    keyGrid(ie.expense, amounts("E0101=250"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(ie.profit->text(), QStringLiteral("70"));
    keyFocused(QString());
    keyFocused("400");
    keyFocused("400");
    // Captures everything the clerk sees. Labels are parsed and formatted again, so the comparison
    // does not depend on how a label formats zero.
    auto screen = [&ie] {
        QStringList out;
        for (const QLineEdit *box : {ie.date, ie.checkIncome, ie.checkExpense, ie.profit, ie.loss})
            out << box->objectName() + u'=' + box->text();
        for (const QLabel *label : {ie.totalIncome, ie.totalExpense, ie.diffIncome, ie.diffExpense})
            out << label->objectName() + u'=' + Money::parse(label->text()).toFixed();
        for (const AmountGrid *g : {ie.income, ie.expense})
            for (int r = 0; r < g->rowCount(); ++r)
                out << g->key(r) + u'=' + g->text(r, 3);
        return out;
    };
    const QStringList typed = screen();
    QCOMPARE(ie.diffExpense->text(), QStringLiteral("0.00"));
    // Shortens the time the database waits on the other program's hold to 100 ms through
    // DatabaseFile::setBusyWaitForTests, so each attempt gives up quickly.
    const Seam<int> moment(DatabaseFile::setBusyWaitForTests, 100, -1);
    {
        // Scoped so that the other program is destroyed, and its hold released, before the checks
        // below.
        AnotherProgram other(m_db->file());
        QVERIFY(other.hold(holds));
        if (when == "save") {
            QTest::mouseClick(ie.save, Qt::LeftButton);
        } else {
            ie.date->setFocus();
            QTest::keyClick(ie.date, Qt::Key_Return);
        }
        QCoreApplication::processEvents();
    }
    QCOMPARE(log.texts(), said.isEmpty() ? QStringList() : QStringList{said});
    QCOMPARE(storedFigures("00105"), before);
    // Neither the refused Save nor the refused date Enter changed anything on screen.
    QCOMPARE(screen(), typed);

    log.clear();
    ie.date->setFocus();
    QTest::keyClick(ie.date, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(log.texts(), QStringList());
    QCOMPARE(screen(), typed);
    QTest::mouseClick(ie.save, Qt::LeftButton);
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    // The typed amounts replace their accounts, and the figures that were loaded but not typed
    // over are stored again unchanged.
    QCOMPARE(storedFigures("00105"), (QStringList{"I0101=30000", "I0102=10000", "E0101=25000", "E0201=8000"}));
}

QTEST_MAIN(tst_ieclosingentries)
#include "tst_ieclosingentries.moc"
