/*
 * Drives ProbeWindow, a small EntryWindow, by keys, clicks and window switches, and checks the
 * entry rules it inherits. A checked branch reaches branchFound, which fills the grid and moves
 * the focus to the date box. An accepted date reaches dateAccepted, which loads the ledger and
 * opens the grid. Save counts only when both still match what is on screen. init gives each test a
 * fresh TestDatabase with three branches and a closing date of 31/12/2014, and cleanup deletes it.
 * MessageLog records each message and can answer the questions, and PickerAnswers answers the
 * branch picker.
 */
#include "core/db/appstate.h"
#include "core/entry/amountgrid.h"
#include "core/entry/entrywindow.h"
#include "testsupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// The smallest window on the shared entry roles.
class ProbeWindow : public EntryWindow
{
public:
    // The default types string accepts every branch type from 0 to 6. The "type not allowed" row
    // passes "0,1,2" so that branch 00106, seeded with type 3, is refused.
    explicit ProbeWindow(const QString &types = QStringLiteral("0,1,2,3,4,5,6"))
    {
        auto *l = new QVBoxLayout(this);
        branch = new QLineEdit;
        branch->setObjectName("txtBRCode");
        // The name label carries the same tag 2 as the branch box. Clear empties both of them and
        // leaves the date box alone.
        branch->setProperty("tag", 2);
        find = new QPushButton("...");
        name = new QLabel;
        name->setProperty("tag", 2);
        date = new QLineEdit;
        date->setObjectName("TxtClosingDate");
        grid = new AmountGrid;
        grid->setColumns({{"Code", 6}, {"Name", 20}, {"Amount", 12, Qt::AlignRight, AmountGrid::Kind::Amount}});
        grid->setEditorName("txtGrid");
        saveButton = new QPushButton("&Save");
        clearButton = new QPushButton("&Clear");
        exitButton = new QPushButton("E&xit");
        for (QWidget *w : std::initializer_list<QWidget *>{branch, find, name, date, grid, saveButton, clearButton, exitButton})
            l->addWidget(w);
        setupEntry({branch, find, name, date, saveButton, clearButton, exitButton}, types);
        // Return on the grid's last cell hands the focus to Save, and walkDownColumn relies on
        // this.
        connect(grid, &AmountGrid::walkedPastEnd, saveButton, [this] { saveButton->setFocus(); });
    }
    // Each call records its code, so tests can count how many checks reached this point. Branch
    // 00107 is refused here even though it is seeded. Every other code gets three rows with empty
    // amounts and a greyed grid until a date is accepted.
    bool branchFound(const QString &code) override
    {
        found << code;
        if (code == "00107")
            return false;
        grid->setRows({{"A1", {"A1", "one", ""}}, {"A2", {"A2", "two", ""}}, {"A3", {"A3", "three", ""}}});
        grid->setAvailable(false);
        // The focus moves only after pending events run. Callers therefore process events before
        // they expect the date box to have focus.
        focusLater(date);
        return true;
    }
    // An invalid QDate is recorded for an empty answer. The ledger is loaded and the grid opened
    // only for a real date, and editing starts at the amount column of the first row.
    void dateAccepted(const std::optional<QDate> &d) override
    {
        dates << (d ? *d : QDate());
        if (d) {
            loadDone(branchText().trimmed(), *d);
            grid->setAvailable(true);
            grid->editCell(0, 2);
        }
    }
    // A save that checkBranchAndDateForSave refuses is not counted, so saves counts only the saves
    // that passed.
    void save() override
    {
        if (checkBranchAndDateForSave())
            ++saves;
    }
    using EntryWindow::checkBranchAndDateForSave;
    // Shown and active, its branch accepted, a date that is none typed in the date box.
    void wrongDateTyped()
    {
        show();
        // Tab and focus checks need an active window.
        QApplication::setActiveWindow(this);
        branch->setText("00105");
        QVERIFY(checkBranch());
        QCoreApplication::processEvents();
        QVERIFY(date->hasFocus());
        // The digits make day 32, which is not a date. They are set without any key, so nothing
        // checks them yet.
        date->setText("32122014");
    }

    // The widgets are owned by the layout through the window. These pointers only reach them.
    QLineEdit *branch, *date;
    QPushButton *find, *saveButton, *clearButton, *exitButton;
    QLabel *name;
    AmountGrid *grid;
    QStringList found;
    // One entry per dateAccepted call, in order. It stays empty while a wrong date is refused.
    QList<QDate> dates;
    int saves = 0;
};

class tst_entrywindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void enterOnEmptyBranchOpensPicker();
    void pickerCancelLeavesBoxEmpty();
    void unknownBranchKeepsFocus_data();
    void unknownBranchKeepsFocus();
    void dateWithoutBranch();
    void wrongDateAsksOnce();
    void buttonsLeftForAreNotValidation_data();
    void buttonsLeftForAreNotValidation();
    void walkDownColumn();
    void walkAcrossRows();
    void refillKeepsAmountsWithKeys();
    void saveNeedsLedgerOfScreen();
    void clearAsksAndKeepsDate();
    void activationRechecksBranch();
    void failedReplaceKeepsRows();

private:
    TestDatabase *m_db = nullptr;
};

void tst_entrywindow::init()
{
    // Each test gets a database of its own. cleanup deletes it, so seeds and inserts never carry
    // over.
    m_db = new TestDatabase;
    appState().ClosingDate = QDate(2014, 12, 31);
    seedBranch(*m_db, "00105", "Motijheel", 0);
    seedBranch(*m_db, "00106", "Gulshan RO", 3);
    seedBranch(*m_db, "00107", "Kept office", 3);
}

void tst_entrywindow::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void tst_entrywindow::enterOnEmptyBranchOpensPicker()
{
    MessageLog log;
    // Return on an empty branch box is answered from this list. The test expects it to fill branch
    // 00105 and name Motijheel with no message.
    PickerAnswers picker({"00105", "Motijheel", "0", "00018", " ", ""});
    ProbeWindow w;
    w.show();
    // The date box already shows the closing date from init when the window is shown.
    QCOMPARE(w.date->text(), QStringLiteral("31/12/2014"));
    w.branch->setFocus();
    QTest::keyClick(w.branch, Qt::Key_Return);
    QCOMPARE(picker.opened(), 1);
    QCOMPARE(w.branch->text(), QStringLiteral("00105"));
    QCOMPARE(w.name->text(), QStringLiteral("Motijheel"));
    QCOMPARE(w.found, QStringList{"00105"});
    QCOMPARE(log.count(), 0);
    // Enter on a filled box checks it and opens nothing.
    QTest::keyClick(w.branch, Qt::Key_Return);
    QCOMPARE(picker.opened(), 1);
    QCOMPARE(w.found.size(), 2);
}

void tst_entrywindow::pickerCancelLeavesBoxEmpty()
{
    // With no answers, the picker comes back with nothing. The box stays empty and no branch check
    // is made.
    PickerAnswers picker;
    ProbeWindow w;
    w.show();
    QTest::mouseClick(w.find, Qt::LeftButton);
    QCOMPARE(picker.opened(), 1);
    QCOMPARE(w.branch->text(), QString());
    QVERIFY(w.found.isEmpty());
}

void tst_entrywindow::unknownBranchKeepsFocus_data()
{
    QTest::addColumn<QString>("types");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown") << "0,1,2,3,4,5,6" << "99999" << "Please provide proper branch code";
    // A code holding a quote is refused with the same message as an unknown one.
    QTest::newRow("quote") << "0,1,2,3,4,5,6" << "00'05" << "Please provide proper branch code";
    QTest::newRow("type not allowed") << "0,1,2" << "00106" << "Please provide proper branch code";
}

void tst_entrywindow::unknownBranchKeepsFocus()
{
    QFETCH(QString, types);
    QFETCH(QString, code);
    QFETCH(QString, message);
    MessageLog log;
    ProbeWindow w(types);
    w.show();
    QApplication::setActiveWindow(&w);
    w.branch->setFocus();
    QTest::keyClicks(w.branch, code);
    // Leaving the box by Tab triggers the check. The refusal keeps the focus in the branch box and
    // never reaches branchFound.
    QTest::keyClick(w.branch, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QCOMPARE(log.texts(), QStringList{message});
    QVERIFY(w.branch->hasFocus());
    QVERIFY(w.found.isEmpty());
}

void tst_entrywindow::dateWithoutBranch()
{
    MessageLog log;
    ProbeWindow w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.branch->setFocus();
    QTest::keyClick(w.branch, Qt::Key_Tab);   // empty box: nothing to check
    QVERIFY(w.find->hasFocus());
    // Entering the date box with no branch sends the focus back to the branch box with one
    // message.
    QTest::keyClick(w.find, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QCOMPARE(log.texts(), QStringList{"Provide branch code"});
    QVERIFY(w.branch->hasFocus());
}

void tst_entrywindow::buttonsLeftForAreNotValidation_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("said");
    QTest::newRow("the picker's button") << "find" << QStringList();
    QTest::newRow("Clear, answered No") << "clear" << QStringList{"Clear the screen, Confirm?"};
}

// A date box left for the picker's button or Clear is not checked: a date
// half typed says nothing, and stays as typed.
void tst_entrywindow::buttonsLeftForAreNotValidation()
{
    QFETCH(QString, button);
    QFETCH(QStringList, said);
    MessageLog log;
    PickerAnswers picker;
    ProbeWindow w;
    w.wrongDateTyped();
    // QVERIFY inside wrongDateTyped returns only from that helper, so the test must stop here
    // itself.
    if (QTest::currentTestFailed())
        return;
    // Answering No keeps the screen, so only the confirm question is said and the date stays as
    // typed.
    if (button == "clear")
        log.answerNo();
    QTest::mouseClick(button == "find" ? w.find : w.clearButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(log.texts(), said);
    QCOMPARE(w.date->text(), QStringLiteral("32122014"));
    QVERIFY(w.dates.isEmpty());
}

void tst_entrywindow::wrongDateAsksOnce()
{
    MessageLog log;
    ProbeWindow w;
    w.wrongDateTyped();
    if (QTest::currentTestFailed())
        return;
    // Return on day 32 gives one message, keeps the focus and calls no dateAccepted.
    QTest::keyClick(w.date, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(log.texts(), QStringList{"Wrong date entry"});
    QVERIFY(w.date->hasFocus());
    QVERIFY(w.dates.isEmpty());
    // The wrong text is replaced, not added to. The seven digits are then read as 31/01/2014 with
    // no second message, as the comparisons expect.
    QTest::keyClicks(w.date, "3112014");
    QTest::keyClick(w.date, Qt::Key_Return);
    QCOMPARE(w.date->text(), QStringLiteral("31/01/2014"));
    QCOMPARE(w.dates, QList<QDate>{QDate(2014, 1, 31)});
    QCOMPARE(log.count(), 1);
}

void tst_entrywindow::walkDownColumn()
{
    ProbeWindow w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.branch->setText("00105");
    QVERIFY(w.checkBranch());
    // Accepting the closing date 31/12/2014 reaches dateAccepted, which opens the grid at row 0,
    // column 2 with its editor focused.
    QVERIFY(w.checkDate());
    QLineEdit *editor = w.grid->editor();
    QCOMPARE(editor->objectName(), QStringLiteral("txtGrid"));
    QVERIFY(editor->hasFocus());
    // The amount column drops the letter, so "12a.5" becomes 12.5.
    QTest::keyClicks(editor, "12a.5");
    QCOMPARE(w.grid->text(0, 2), QStringLiteral("12.5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(w.grid->currentRow(), 1);
    QTest::keyClicks(editor, "7");
    QTest::keyClick(editor, Qt::Key_Up);
    QCOMPARE(w.grid->currentRow(), 0);
    QTest::keyClick(editor, Qt::Key_Up);      // nothing above the first row
    QCOMPARE(w.grid->currentRow(), 0);
    QTest::keyClicks(editor, "3");             // the moved-to text is selected: typing replaces it
    // Row 0 now holds 3 and row 1 holds 7.
    QCOMPARE(w.grid->text(0, 2), QStringLiteral("3"));
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Down);
    QCOMPARE(w.grid->currentRow(), 2);
    QTest::keyClick(editor, Qt::Key_Return);   // the last cell hands the focus on
    QVERIFY(w.saveButton->hasFocus());
    // Row 2 was left empty, so column 2 totals 3 + 7 = 10.
    QCOMPARE(w.grid->total(2), Money::parse("10"));
}

void tst_entrywindow::walkAcrossRows()
{
    AmountGrid grid;
    grid.setColumns({{"Code", 6}, {"A", 8, Qt::AlignRight, AmountGrid::Kind::Amount},
                     {"B", 8, Qt::AlignRight, AmountGrid::Kind::Amount}, {"Total", 8, Qt::AlignRight, AmountGrid::Kind::Computed}});
    // Return moves right along the row and then to the next row's first amount column.
    grid.setWalk(AmountGrid::Walk::AcrossRow);
    grid.setRows({{"x", {"x"}}, {"y", {"y"}}});
    grid.show();
    QApplication::setActiveWindow(&grid);
    int past = 0;
    connect(&grid, &AmountGrid::walkedPastEnd, [&] { ++past; });
    grid.editCell(0, 1);
    QLineEdit *e = grid.editor();
    QTest::keyClicks(e, "1.5");
    QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(grid.currentColumn(), 2);
    QTest::keyClicks(e, "2");
    QTest::keyClick(e, Qt::Key_Left);
    QCOMPARE(grid.currentColumn(), 1);
    QTest::keyClick(e, Qt::Key_Right);
    QTest::keyClick(e, Qt::Key_Return);
    // The Computed Total column and the Code column are stepped over, so Return from B lands on
    // row 1, column A.
    QCOMPARE(grid.currentRow(), 1);
    QCOMPARE(grid.currentColumn(), 1);
    // Return goes from A to B on the last row, then past the end, which signals walkedPastEnd
    // exactly once.
    QTest::keyClick(e, Qt::Key_Return);
    QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(past, 1);
}

void tst_entrywindow::refillKeepsAmountsWithKeys()
{
    AmountGrid grid;
    grid.setColumns({{"Code", 6}, {"Amount", 8, Qt::AlignRight, AmountGrid::Kind::Amount}});
    grid.setRows({{"A1", {"A1"}}, {"A2", {"A2"}}, {"A3", {"A3"}}});
    grid.setText(0, 1, "100");
    grid.setText(1, 1, "200");
    grid.setText(2, 1, "300");
    // Another chart: A2 gone, A4 new, order changed.
    grid.setRows({{"A3", {"A3"}}, {"A4", {"A4"}}, {"A1", {"A1"}}});
    QCOMPARE(grid.text(0, 1), QStringLiteral("300"));
    QCOMPARE(grid.text(1, 1), QString());
    QCOMPARE(grid.text(2, 1), QStringLiteral("100"));
    QCOMPARE(grid.key(1), QStringLiteral("A4"));
    QCOMPARE(grid.rowOf("A1"), 2);
    QCOMPARE(grid.total(1), Money::parse("400"));
}

void tst_entrywindow::saveNeedsLedgerOfScreen()
{
    MessageLog log;
    ProbeWindow w;
    w.show();
    w.save();
    QCOMPARE(log.last(), QStringLiteral("Provide branch code."));
    w.branch->setText("00105");
    QVERIFY(w.checkBranch());
    // checkBranch alone loads nothing, because only an accepted date runs loadDone.
    w.save();   // the branch is accepted but its ledger is not loaded
    QCOMPARE(log.last(), QStringLiteral("The closing date is not accepted yet: press Enter in the Closing Date box, "
                                        "then save."));
    QVERIFY(w.checkDate());
    w.save();
    QCOMPARE(w.saves, 1);
    // Another date typed but not accepted: the figures on screen are not its own.
    w.date->setText("31/12/2015");
    w.save();
    QCOMPARE(w.saves, 1);
    QCOMPARE(log.last(), QStringLiteral("The closing date is not accepted yet: press Enter in the Closing Date box, "
                                        "then save."));
    // Another branch typed: the same.
    w.date->setText("31/12/2014");
    w.branch->setText("00106");
    w.save();
    QCOMPARE(w.saves, 1);
}

void tst_entrywindow::clearAsksAndKeepsDate()
{
    MessageLog log;
    ProbeWindow w;
    w.show();
    w.branch->setText("00105");
    QVERIFY(w.checkBranch());
    log.answerNo();
    QTest::mouseClick(w.clearButton, Qt::LeftButton);
    QCOMPARE(log.last(), QStringLiteral("Clear the screen, Confirm?"));
    QCOMPARE(w.branch->text(), QStringLiteral("00105"));
    // Yes clears the branch and its name. The date box keeps the closing date rather than going
    // blank.
    log.answerYes();
    QTest::mouseClick(w.clearButton, Qt::LeftButton);
    QCOMPARE(w.branch->text(), QString());
    QCOMPARE(w.name->text(), QString());
    QCOMPARE(w.date->text(), QStringLiteral("31/12/2014"));
}

void tst_entrywindow::activationRechecksBranch()
{
    MessageLog log;
    QMdiArea area;
    area.resize(900, 700);
    auto *w = new ProbeWindow;
    QMdiSubWindow *sub = area.addSubWindow(w);
    auto *other = new QWidget;
    QMdiSubWindow *otherSub = area.addSubWindow(other);
    area.show();
    QApplication::setActiveWindow(&area);
    area.setActiveSubWindow(sub);
    w->branch->setText("00105");
    QVERIFY(w->checkBranch());
    QCOMPARE(w->found.size(), 1);
    // Switching away and back to the sub-window runs the branch check again, so found grows to 2.
    area.setActiveSubWindow(otherSub);
    area.setActiveSubWindow(sub);
    QCOMPARE(w->found.size(), 2);   // back from another window: checked again
    // A message box is not another window.
    Messages::inform("hello");
    QCOMPARE(w->found.size(), 2);
}

void tst_entrywindow::failedReplaceKeepsRows()
{
    MessageLog log;
    m_db->exec("INSERT INTO TBL_ADJ_ENTRIES VALUES ('00105','ADH1','Cr','2014-12-31','00105',1000)");
    // The insert fails, and the delete that came before it does not stand either. The earlier row
    // is still the only one, and one message begins with "The record was not saved".
    const bool ok = ReplaceRows("DELETE FROM TBL_ADJ_ENTRIES WHERE STR_BRANCH_CODE = ?", {"00105"},
                                "INSERT INTO TBL_ADJ_ENTRIES VALUES (?, ?, ?, ?, ?, ?, ?)",   // one value too many
                                {{"00105", "ADH2", "Cr", QDate(2014, 12, 31), "00105", 5, 6}});
    QVERIFY(!ok);
    QCOMPARE(m_db->count("TBL_ADJ_ENTRIES"), 1);
    QVERIFY(log.last().startsWith("The record was not saved"));
    // The same replacement with six values succeeds. The ADH1 row is gone and ADH2 is the only
    // head code left.
    QVERIFY(ReplaceRows("DELETE FROM TBL_ADJ_ENTRIES WHERE STR_BRANCH_CODE = ?", {"00105"},
                        "INSERT INTO TBL_ADJ_ENTRIES VALUES (?, ?, ?, ?, ?, ?)",
                        {{"00105", "ADH2", "Cr", QDate(2014, 12, 31), "00105", 5}}));
    QCOMPARE(m_db->scalar("SELECT STR_ADJUST_HEAD_CODE FROM TBL_ADJ_ENTRIES").toString(), QStringLiteral("ADH2"));
}

QTEST_MAIN(tst_entrywindow)
#include "tst_entrywindow.moc"
