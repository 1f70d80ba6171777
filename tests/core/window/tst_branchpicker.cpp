/*
 * Tests the branch search dialog frmSearch and its BranchPicker::pick wrapper against five
 * branches, which init seeds into a fresh TestDatabase for each test. The filter tests combine the
 * field chosen in Combo1 and the match mode chosen in Combo2 with typed text, and count the grid
 * rows left. A pick must leave a six-element appState().SearchResult and mark only the latest pick
 * in TBL_BRANCH.SELECTION. Cancel, the close box and an empty pick must reset SearchResult to one
 * empty string. The modal test drives the dialog from a zero-delay timer because pick() blocks.
 */
#include "core/db/appstate.h"
#include "core/window/branchpicker.h"
#include "core/window/frmsearch.h"
#include "testsupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

class tst_branchpicker : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void filter_data();
    void filter();
    void selectAnswersAndMarks();
    void selectWithoutRow();
    void cancelAndCloseBox();
    void enterInGridSelects();
    void modalPickThroughFacade();

private:
    TestDatabase *m_db = nullptr;
};

void tst_branchpicker::init()
{
    m_db = new TestDatabase;
    // The names mix case, %, _, an apostrophe and *, so the filter rows can test case folding and
    // literal matching; four codes start with "00" and one with "01".
    seedBranch(*m_db, "00018", "HEAD OFFICE", 5, "00018");
    seedBranch(*m_db, "00105", "Motijheel Corporate", 2);
    seedBranch(*m_db, "00106", "Dilkusha 50% Branch", 0);
    seedBranch(*m_db, "00107", "O'Neil_Road *Branch*", 0);
    seedBranch(*m_db, "01234", "motijheel local", 1);
}

void tst_branchpicker::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void tst_branchpicker::filter_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("mode");       // 0 starts with, 1 contains
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("rows");
    // Case is ignored: "Motijheel Corporate" and "motijheel local" both match, giving 2.
    QTest::newRow("name starts, any case") << 1 << 0 << "MOTI" << 2;
    // Both "Dilkusha 50% Branch" and "O'Neil_Road *Branch*" contain "branch" in some case, giving
    // 2.
    QTest::newRow("name contains") << 1 << 1 << "branch" << 2;
    // 00018, 00105, 00106 and 00107 start with "00", but 01234 does not, giving 4; adding "1"
    // drops 00018, giving 3.
    QTest::newRow("code starts") << 0 << 0 << "00" << 4;
    QTest::newRow("code starts longer") << 0 << 0 << "001" << 3;
    QTest::newRow("code contains") << 0 << 1 << "23" << 1;
    QTest::newRow("percent literal") << 1 << 1 << "50%" << 1;
    QTest::newRow("percent not a wildcard") << 1 << 0 << "%" << 0;
    // "l_r" matches "O'Neil_Road" only by its real underscore, with case ignored.
    QTest::newRow("underscore literal") << 1 << 1 << "l_r" << 1;
    QTest::newRow("underscore not a wildcard") << 1 << 1 << "l_x" << 0;
    QTest::newRow("apostrophe") << 1 << 0 << "O'N" << 1;
    QTest::newRow("star literal") << 1 << 1 << "*branch*" << 1;
    QTest::newRow("empty shows all") << 1 << 0 << "" << 5;
    // Text made only of blanks counts as empty, so all 5 rows stay.
    QTest::newRow("blanks show all") << 1 << 1 << "   " << 5;
    QTest::newRow("nothing") << 1 << 1 << "zzz" << 0;
}

void tst_branchpicker::filter()
{
    QFETCH(int, field);
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(int, rows);
    frmSearch picker;
    auto *combo1 = picker.findChild<QComboBox *>("Combo1");
    auto *combo2 = picker.findChild<QComboBox *>("Combo2");
    // Field index 0 is the code and index 1 is the name; the dialog opens on the name.
    QCOMPARE(combo1->currentText(), QStringLiteral("STR_BRANCH_NAME"));
    // The trailing blank is part of the item text.
    QCOMPARE(combo2->itemText(0), QStringLiteral("Starts With "));
    QCOMPARE(combo2->itemText(1), QStringLiteral("Contains"));
    combo1->setCurrentIndex(field);
    combo2->setCurrentIndex(mode);
    QTest::keyClicks(picker.findChild<QLineEdit *>("Txtdata"), typed);
    QCOMPARE(picker.visibleRows(), rows);
}

void tst_branchpicker::selectAnswersAndMarks()
{
    // A new dialog is built for each code, so 00105 is the last pick and the one that should stay
    // marked.
    for (const char *code : {"00106", "00105"}) {
        frmSearch picker;
        auto *combo1 = picker.findChild<QComboBox *>("Combo1");
        combo1->setCurrentIndex(0);
        QTest::keyClicks(picker.findChild<QLineEdit *>("Txtdata"), code);
        QCOMPARE(picker.visibleRows(), 1);
        QTest::mouseClick(picker.findChild<QPushButton *>("Cmdselect"), Qt::LeftButton);
        const QStringList r = appState().SearchResult;
        QCOMPARE(r.size(), 6);      // five columns and one empty element
        QCOMPARE(r[0], QString(code));
        QVERIFY(r[5].isEmpty());
    }
    QCOMPARE(appState().SearchResult[1], QStringLiteral("Motijheel Corporate"));
    // Two picks leave exactly one branch marked.
    QCOMPARE(m_db->count("TBL_BRANCH", "SELECTION = '1'"), 1);
    QCOMPARE(m_db->scalar("SELECT STR_BRANCH_CODE FROM TBL_BRANCH WHERE SELECTION = '1'").toString(), QStringLiteral("00105"));
    QCOMPARE(m_db->count("TBL_BRANCH", "SELECTION = ' '"), 4);
}

void tst_branchpicker::selectWithoutRow()
{
    frmSearch picker;
    QTest::keyClicks(picker.findChild<QLineEdit *>("Txtdata"), "zzz");
    // select() is called with no row shown; it still writes six elements, with an empty code, and
    // marks nothing.
    picker.select();
    const QStringList r = appState().SearchResult;
    QCOMPARE(r.size(), 6);
    QVERIFY(r[0].isEmpty());
    QCOMPARE(m_db->count("TBL_BRANCH", "SELECTION = '1'"), 0);
}

void tst_branchpicker::cancelAndCloseBox()
{
    // A previous result is planted so the check can tell a reset from an untouched value.
    appState().SearchResult = {"00105", "previous"};
    {
        frmSearch picker;
        picker.show();
        QTest::mouseClick(picker.findChild<QPushButton *>("CmdCancel"), Qt::LeftButton);
        QCOMPARE(appState().SearchResult, QStringList{QString()});
    }
    appState().SearchResult = {"00105", "previous"};
    {
        frmSearch picker;
        picker.show();
        picker.close();
        // The close box never hands back the previous pick.
        QCOMPARE(appState().SearchResult, QStringList{QString()});
    }
}

void tst_branchpicker::enterInGridSelects()
{
    frmSearch picker;
    picker.show();
    auto *grid = picker.findChild<QTableView *>("DataGrid1");
    grid->setFocus();
    // The expected code is read from the model at the same index, so the check holds whatever
    // order the grid shows.
    grid->setCurrentIndex(grid->model()->index(2, 0));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(appState().SearchResult.value(0), grid->model()->index(2, 0).data().toString());
    // Enter both selects and hides the dialog.
    QVERIFY(!picker.isVisible());
}

void tst_branchpicker::modalPickThroughFacade()
{
    // The real modal dialog: type a filter and press Enter.
    QTimer::singleShot(0, [] {
        auto *picker = qobject_cast<frmSearch *>(QApplication::activeModalWidget());
        QVERIFY(picker);
        QTest::keyClicks(picker->findChild<QLineEdit *>("Txtdata"), "dilk");
        QTest::keyClick(picker->findChild<QLineEdit *>("Txtdata"), Qt::Key_Return);
    });
    // pick() runs the dialog's modal loop, so the timer queued just before fires inside it; "dilk"
    // leaves only 00106, and Enter in the text box selects it.
    QCOMPARE(BranchPicker::pick(), QStringLiteral("00106"));
    QTimer::singleShot(0, [] {
        auto *picker = qobject_cast<frmSearch *>(QApplication::activeModalWidget());
        QVERIFY(picker);
        QTest::mouseClick(picker->findChild<QPushButton *>("CmdCancel"), Qt::LeftButton);
    });
    // Cancelling the modal dialog returns an empty code and leaves SearchResult as one empty
    // string.
    QCOMPARE(BranchPicker::pick(), QString());
    QCOMPARE(appState().SearchResult, QStringList{QString()});
}

QTEST_MAIN(tst_branchpicker)
#include "tst_branchpicker.moc"
