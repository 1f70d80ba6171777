/*
 * Tests the branches window and BranchStore against a fresh TestDatabase, which init creates and
 * cleanup deletes for every test function and data row. BranchesWindow finds the window's controls
 * by object name and drives them with QTest mouse and key events, as a clerk would. Each test
 * seeds rows with seedBranch, creates a MessageLog before the window to catch the messages shown,
 * then acts through the wrapper. Each test then checks the message texts, where focus lands, the
 * tree's shape, the combos' entries and row counts in TBL_BRANCH and TBL_MAIN_BRANCH.
 */
#include "core/db/appstate.h"
#include "masterdata/branchstore.h"
#include "masterdata/frmbranches.h"
#include "grab.h"
#include "look.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// The tree as "name (code)" lines, two blanks of indent per level.
QStringList outline(const QList<BranchNode> &nodes, int depth = 0)
{
    // Pre-order walk: a node's line comes before its children's lines, e.g. 00018 with child 00100
    // gives "00018" then "  00100"; only the code is written.
    QStringList out;
    for (const BranchNode &n : nodes) {
        out << QString(depth * 2, u' ') + n.code;
        out << outline(n.children, depth + 1);
    }
    return out;
}

// Same pre-order shape over the widget, but each line is the item's column-0 text as shown, e.g.
// "HEAD OFFICE (00018)".
QStringList outline(const QTreeWidget *tree)
{
    QStringList out;
    // A std::function is needed because the lambda calls itself; it appends to out by reference.
    std::function<void(const QTreeWidgetItem *, int)> walk = [&](const QTreeWidgetItem *item, int depth) {
        out << QString(depth * 2, u' ') + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return out;
}

} // namespace

// Drives the window by its controls' names.
struct BranchesWindow
{
    // A member, so the window is built when the wrapper is; the test database must exist by then.
    frmBranches w;
    // findChild searches all descendants by object name and type; it gives null when none matches.
    template <typename T> T *get(const char *name) { return w.findChild<T *>(QString::fromLatin1(name)); }
    QLineEdit *code() { return get<QLineEdit>("txtBranchCode"); }
    QLineEdit *name() { return get<QLineEdit>("txtBranchName"); }
    QComboBox *type() { return get<QComboBox>("cboBranchType"); }
    QComboBox *ctrl() { return get<QComboBox>("cboControllingBranch"); }
    QComboBox *tracked() { return get<QComboBox>("cboTrackedBranch"); }
    QCheckBox *main() { return get<QCheckBox>("chkMainBranch"); }
    QListWidget *kept() { return get<QListWidget>("lstBranches"); }
    QTreeWidget *tree() { return get<QTreeWidget>("Tvbranches"); }
    // A real mouse click at the button's centre, so clicked fires as for a user; QAbstractButton
    // covers push, radio and check buttons.
    void click(const char *button) { QTest::mouseClick(get<QAbstractButton>(button), Qt::LeftButton); }

    BranchesWindow()
    {
        // Showing and activating the window lets focus and key events reach its controls, which
        // the focus checks depend on.
        w.show();
        QApplication::setActiveWindow(&w);
    }
    // Prefix match on the item text, e.g. "00300" finds "00300  -  Sylhet RO"; the first match
    // wins. An empty code gives -1, which clears a combo's selection.
    static int itemOf(QComboBox *combo, const QString &code)
    {
        if (code.isEmpty())
            return -1;
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).startsWith(code))
                return i;
        return -1;
    }
    QStringList codesOf(QComboBox *combo)
    {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i).left(5);
        return out;
    }
    // A type of -1 or an empty controller leaves that combo with no selection, as the "no type"
    // and "no controller" rows of checksBeforeSaving need.
    void fill(const QString &c, const QString &n, int t, const QString &controller)
    {
        code()->setText(c);
        name()->setText(n);
        type()->setCurrentIndex(t);
        ctrl()->setCurrentIndex(itemOf(ctrl(), controller));
    }
    // Picks a candidate as the keyboard does: choose it, press Enter.
    void keep(const QString &c)
    {
        const int i = itemOf(tracked(), c);
        // On failure QVERIFY2 records it and returns from keep only; the calling test carries on.
        QVERIFY2(i >= 0, qPrintable(c));
        tracked()->setFocus();
        tracked()->setCurrentIndex(i);
        // Enter on the closed combo is what keeps the shown office; moving the selection alone
        // keeps nothing.
        QTest::keyClick(tracked(), Qt::Key_Return);
    }
    void clickNode(const QString &c)
    {
        // Matches items ending in "(code)" at any depth; exactly one must match, so a code shown
        // twice fails here.
        const auto found = tree()->findItems(QStringLiteral("(%1)").arg(c), Qt::MatchEndsWith | Qt::MatchRecursive);
        QVERIFY2(found.size() == 1, qPrintable(c));
        // Scrolled into view first, since the click lands at the item's visual rectangle, which
        // must be on screen.
        tree()->scrollToItem(found.first());
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(found.first()).center());
    }
    // setChecked emits toggled but not clicked, so the mode switch must follow toggled.
    void editMode() { get<QRadioButton>("optEdit")->setChecked(true); }
};

class tst_branches : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void emptyTablesAreSeeded();
    void treeFollowsControllingOffices();
    void addOfficeOfEachType_data();
    void addOfficeOfEachType();
    void checksBeforeSaving_data();
    void checksBeforeSaving();
    void headOfficeIsNeverWritten();
    void existingCodeRefused();
    void mainBranchKeepsOffices();
    void candidateKeptOnlyWhenChosen();
    void mainBranchRefusedForTypeBeingSaved_data();
    void mainBranchRefusedForTypeBeingSaved();
    void editLoadsStoredValues_data();
    void editLoadsStoredValues();
    void deleteRemovesLinksBothWays();
    void failedSaveWritesNothing();
    void newCodeTakesTheRuleInEitherMode();
    void failedLookUpOfANewCodeIsSaidOnce();

private:
    // Owned by the test; replaced for each test function and data row.
    TestDatabase *m_db = nullptr;
};

void tst_branches::init()
{
    // init runs before every data row too, so rows never see each other's writes.
    m_db = new TestDatabase;
}

void tst_branches::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

// With empty tables, opening the window writes the head office 00018 of type 5 that controls
// itself, and the seven type names.
void tst_branches::emptyTablesAreSeeded()
{
    MessageLog log;
    BranchesWindow b;
    QCOMPARE(outline(b.tree()), QStringList{"HEAD OFFICE (00018)"});
    QCOMPARE(m_db->scalar("SELECT STR_CTRL_BRANCH_CODE FROM TBL_BRANCH WHERE STR_BRANCH_CODE = '00018' "
                          "AND N_BRANCH_TYPEID = 5").toString(),
             QStringLiteral("00018"));
    QCOMPARE(m_db->count("TBL_BRANCH_TYPE"), 7);
    // Type id i must hold BranchStore::typeNames().at(i), e.g. id 3 is the regional office shown
    // at combo index 3.
    for (int id = 0; id < 7; ++id)
        QCOMPARE(m_db->scalar("SELECT STR_BRANCH_TYPENAME FROM TBL_BRANCH_TYPE WHERE N_BRANCH_TYPEID = ?", {id}).toString(),
                 BranchStore::typeNames().at(id));
    QCOMPARE(b.type()->count(), 7);
    QCOMPARE(b.type()->itemText(3), QStringLiteral("REGIONAL OFFICE (RO)"));
    // Seeding shows no message.
    QCOMPARE(log.count(), 0);

    // A second opening adds nothing.
    BranchesWindow again;
    // The second window finds the seeded rows and writes neither another head office nor more
    // types.
    QCOMPARE(m_db->count("TBL_BRANCH"), 1);
    QCOMPARE(m_db->count("TBL_BRANCH_TYPE"), 7);
}

void tst_branches::treeFollowsControllingOffices()
{
    seedBranch(*m_db, "00018", "HEAD OFFICE", 5, "00018");
    seedBranch(*m_db, "00300", "Regional", 3);
    seedBranch(*m_db, "00100", "Branch B", 0);
    seedBranch(*m_db, "00120", "Branch C", 0, "00300");
    seedBranch(*m_db, "00121", "Under C", 4, "00120");    // below a branch office deeper down: not looked up
    seedBranch(*m_db, "00110", "Under B", 6, "00100");    // a child of a head office's child is shown
    seedBranch(*m_db, "00500", "Orphan", 0, "00999");
    seedBranch(*m_db, "00600", "Self", 3, "00600");
    seedBranch(*m_db, "00600", "Self twin", 3, "00018");  // a repeated code must not loop
    seedBranch(*m_db, "00019", "Second head", 5, "00019");
    seedBranch(*m_db, "00700", "Under second", 1, "00019");
    // Type 5 offices controlling themselves are roots. Rows seeded without a controller land under
    // 00018. Children follow ascending code, not seeding order, so 00100 comes before 00300. 00600
    // shows once, through its twin under 00018. 00121 is missing because it sits below a branch
    // office that is itself deeper down. 00500 is missing because its controller 00999 does not
    // exist.
    const QStringList expected{"00018", "  00100", "    00110", "  00300", "    00120", "  00600", "00019", "  00700"};
    QCOMPARE(outline(BranchStore::loadTree()), expected);

    BranchesWindow b;
    QCOMPARE(b.tree()->topLevelItem(0)->text(0), QStringLiteral("HEAD OFFICE (00018)"));
    // The widget keeps the same shape: child 1 of the head office is 00300, whose first child is
    // 00120.
    QCOMPARE(b.tree()->topLevelItem(0)->child(1)->child(0)->text(0), QStringLiteral("Branch C (00120)"));
}

void tst_branches::addOfficeOfEachType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("controller");
    // Head offices are roots (depth 0); offices under the regional office 00300 sit at depth 2.
    QTest::addColumn<int>("depth");   // where it shows in the tree
    QTest::newRow("branch office") << 0 << "00018" << 1;
    QTest::newRow("local office") << 1 << "00300" << 2;
    QTest::newRow("corporate branch") << 2 << "00018" << 1;
    QTest::newRow("regional office") << 3 << "00018" << 1;
    QTest::newRow("principal office") << 4 << "00300" << 2;
    QTest::newRow("head office") << 5 << "00018" << 0;
    QTest::newRow("GM office") << 6 << "00300" << 2;
}

void tst_branches::addOfficeOfEachType()
{
    QFETCH(int, type);
    QFETCH(QString, controller);
    QFETCH(int, depth);
    seedBranch(*m_db, "00018", "HEAD OFFICE", 5, "00018");
    seedBranch(*m_db, "00300", "Chattogram RO", 3);
    MessageLog log;
    BranchesWindow b;
    // Only the head office and the regional office are offered as controllers; the seeded head
    // office comes first.
    QCOMPARE(b.codesOf(b.ctrl()), (QStringList{"00018", "00300"}));
    b.fill("00401", "New office", type, controller);
    b.click("CmdSave");
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(m_db->count("TBL_BRANCH", "STR_BRANCH_CODE = '00401' AND STR_BRANCH_NAME = 'New office' "
                                       "AND N_BRANCH_TYPEID = ? AND STR_CTRL_BRANCH_CODE = ?",
                         {type, controller}),
             1);
    // The main-branch box stays unticked, so no link rows are written.
    QCOMPARE(m_db->count("TBL_MAIN_BRANCH"), 0);
    // Saved: the window is empty again, the tree and lists show the office.
    QCOMPARE(b.code()->text(), QString());
    QCOMPARE(b.type()->currentIndex(), -1);
    const auto found = b.tree()->findItems("New office (00401)", Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    int d = 0;
    // Counts ancestors, e.g. an office under 00300 under 00018 gives 2.
    for (auto *p = found.first()->parent(); p; p = p->parent())
        ++d;
    QCOMPARE(d, depth);
    // A new office is offered as a controller only for types 3 to 5.
    QCOMPARE(b.itemOf(b.ctrl(), "00401") >= 0, type >= 3 && type <= 5);
    // It is offered as a candidate to keep only for types 3, 4 and 6.
    QCOMPARE(b.itemOf(b.tracked(), "00401") >= 0, type == 3 || type == 4 || type == 6);
}

void tst_branches::checksBeforeSaving_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("controller");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // The empty string in the code column is the missing code.
    QTest::newRow("no code") << "" << "Name" << 0 << "00018" << "Provide branch code." << "txtBranchCode";
    QTest::newRow("no name") << "00401" << "" << 0 << "00018" << "Provide branch name." << "txtBranchName";
    QTest::newRow("no type") << "00401" << "Name" << -1 << "00018" << "Provide branch type." << "cboBranchType";
    QTest::newRow("no controller") << "00401" << "Name" << 0 << "" << "Provide controlling branch."
                                   << "cboControllingBranch";
    // Every window reads the first five characters of an item as the office code,
    // and the office's data files go in a folder named after it.
    const QString fiveCharacters = QStringLiteral("Provide a branch code of five characters, without blanks, invisible "
                                                  "characters or any of / \\ : * ? \" < > |.");
    // The length must be exactly five: seven and four are both refused with the same text.
    QTest::newRow("code of seven characters") << "1234567" << "Name" << 0 << "00018" << fiveCharacters << "txtBranchCode";
    QTest::newRow("code of four characters") << "1234" << "Name" << 0 << "00018" << fiveCharacters << "txtBranchCode";
    // The specific reason comes first, followed by the general five-character rule.
    QTest::newRow("code with a blank") << "0040 " << "Name" << 0 << "00018"
                                       << "A branch code cannot hold a blank. " + fiveCharacters << "txtBranchCode";
    // Pasted, a control character looks like nothing in the box.
    QTest::newRow("code with a control character")
        << QStringLiteral("004\u00071") << "Name" << 0 << "00018"
        << "A branch code cannot hold an invisible character (U+0007). " + fiveCharacters << "txtBranchCode";
    QTest::newRow("code ending in DEL")
        << QStringLiteral("0040\u007F") << "Name" << 0 << "00018"
        << "A branch code cannot hold an invisible character (U+007F). " + fiveCharacters << "txtBranchCode";
    // A byte-order mark counts as invisible even in first place.
    QTest::newRow("code with a byte-order mark")
        << QStringLiteral("\uFEFF0040") << "Name" << 0 << "00018"
        << "A branch code cannot hold an invisible character (U+FEFF). " + fiveCharacters << "txtBranchCode";
    // Shared prefix of the folder-name refusals; each row adds its own character and reason.
    const QString folder = "The office's data files go in a folder named after its code, so a branch code cannot hold ";
    QTest::newRow("code with a slash") << "10/07" << "Name" << 0 << "00018"
                                       << folder + "'/', which no folder's name can hold. " + fiveCharacters
                                       << "txtBranchCode";
    QTest::newRow("code with a colon")
        << "10:07" << "Name" << 0 << "00018"
        << folder + "':', which a folder's name cannot hold on a USB stick or a Windows share. " + fiveCharacters
        << "txtBranchCode";
    QTest::newRow("code with a backslash")
        << "10\\07" << "Name" << 0 << "00018"
        << folder + "'\\', which a folder's name cannot hold on a USB stick or a Windows share. " + fiveCharacters
        << "txtBranchCode";
}

void tst_branches::checksBeforeSaving()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QString, controller);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    MessageLog log;
    BranchesWindow b;
    b.fill(code, name, type, controller);
    // Lets the window settle its first focus before the test moves it.
    QCoreApplication::processEvents();   // the window's first focus
    // Focus starts on the controller combo, so the expected focus shows where the refusal put it.
    b.ctrl()->setFocus();                // where the clerk was last
    b.click("CmdSave");
    QCoreApplication::processEvents();
    QCOMPARE(log.texts(), QStringList{message});
    // With no focus widget the name compared is empty.
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
    // The one row is the head office written when the window opened on empty tables.
    QCOMPARE(m_db->count("TBL_BRANCH"), 1);
    // Only when a grab folder is set, and only for the slash row, is the shown box captured as an
    // image.
    if (!grabFolder().isEmpty() && code == "10/07")   // the box as the clerk sees it
        onTheRealBox(log.shown().last(), [](QMessageBox *box) { grabForReview(box, "branches_code_refused"); });
}

void tst_branches::headOfficeIsNeverWritten()
{
    seedBranch(*m_db, "00018", "HEAD OFFICE", 5, "00018");
    seedBranch(*m_db, "00100", "Branch B", 0);
    MessageLog log;
    BranchesWindow b;
    // Even with a leading blank the head-office refusal is what appears, not the blank-code
    // message.
    b.fill(" 00018", "Renamed", 5, "00018");
    b.click("CmdSave");
    QCOMPARE(log.texts(), QStringList{"You can not change this."});
    // Delete in adding mode with the head office's code gets the same refusal.
    b.click("Cmddelete");
    QCOMPARE(log.texts(), (QStringList{"You can not change this.", "You can not change this."}));
    QCOMPARE(m_db->count("TBL_BRANCH", "STR_BRANCH_CODE = '00018' AND STR_BRANCH_NAME = 'HEAD OFFICE'"), 1);

    log.clear();
    b.editMode();
    b.clickNode("00018");
    // In editing mode clicking the head office loads nothing and gives a different text.
    QCOMPARE(log.texts(), QStringList{"You cannot edit Head Office."});
    QCOMPARE(b.code()->text(), QString());
    b.clickNode("00100");
    QCOMPARE(b.code()->text(), QStringLiteral("00100"));
    // In editing mode the code box is disabled, so a loaded office keeps its code.
    QVERIFY(!b.code()->isEnabled());
}

void tst_branches::existingCodeRefused()
{
    seedBranch(*m_db, "00018", "HEAD OFFICE", 5, "00018");
    seedBranch(*m_db, "00100", "Branch B", 0);
    MessageLog log;
    BranchesWindow b;
    b.fill("00100", "Another", 1, "00018");
    b.click("CmdSave");
    QCoreApplication::processEvents();
    QCOMPARE(log.texts(), QStringList{"This branch code already exists."});
    // Focus goes back to the code box for the clerk to correct it.
    QVERIFY(b.code()->hasFocus());
    QCOMPARE(m_db->count("TBL_BRANCH", "STR_BRANCH_CODE = '00100'"), 1);
    // The stored office's name is left as it was.
    QCOMPARE(m_db->scalar("SELECT STR_BRANCH_NAME FROM TBL_BRANCH WHERE STR_BRANCH_CODE = '00100'").toString(),
             QStringLiteral("Branch B"));
}

void tst_branches::mainBranchKeepsOffices()
{
    seedBranch(*m_db, "00018", "HEAD OFFICE", 5, "00018");
    seedBranch(*m_db, "00100", "Main B", 0);
    seedBranch(*m_db, "00200", "Main C", 1);
    const QStringList offices{"00301", "00302", "00303", "00304", "00305", "00306"};
    for (int i = 0; i < offices.size(); ++i)
        seedBranch(*m_db, offices[i], QStringLiteral("Office %1").arg(i), i % 2 ? 6 : 3);
    seedBranch(*m_db, "00400", "Other branch", 0);
    MessageLog log;
    BranchesWindow b;
    // Candidates are just the six type 3 and 6 offices, not 00400, the main branches or the head
    // office.
    QCOMPARE(b.codesOf(b.tracked()), offices);

    // The frame is usable only while the box is ticked.
    QVERIFY(!b.get<QFrame>("FrameBranchs")->isEnabled());
    b.editMode();
    b.clickNode("00100");
    b.main()->click();
    QVERIFY(b.get<QFrame>("FrameBranchs")->isEnabled());
    // More than four offices: a main branch keeps as many as it needs.
    for (const QString &o : offices)
        b.keep(o);
    // keep still finds 00301 in the combo, so unsaved choices stay offered; the list still holds
    // it only once.
    b.keep("00301");   // already in the list: not twice
    QCOMPARE(b.kept()->count(), 6);
    b.click("CmdSave");
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    // One TBL_MAIN_BRANCH row per kept office for main branch 00100.
    QCOMPARE(m_db->count("TBL_MAIN_BRANCH", "STR_MAIN_BR_CODE = '00100'"), 6);
    // Saving the links leaves the branch office's type at 0.
    QCOMPARE(m_db->count("TBL_BRANCH", "STR_BRANCH_CODE = '00100' AND N_BRANCH_TYPEID = 0"), 1);
    // A kept office is offered to no other main branch.
    QCOMPARE(b.tracked()->count(), 0);

    // Loaded again: the list holds the kept offices by code and name.
    b.clickNode("00100");
    QVERIFY(b.main()->isChecked());
    QCOMPARE(b.kept()->count(), 6);
    // Loaded links read "code - name" with single blanks.
    QCOMPARE(b.kept()->item(0)->text(), QStringLiteral("00301 - Office 0"));
    // Giving two back offers them again; the save drops their links.
    for (int n = 0; n < 2; ++n) {
        // Item 0 each time, as each give-back shrinks the list; the signal is emitted directly,
        // with no mouse double click.
        QListWidgetItem *item = b.kept()->item(0);
        emit b.kept()->itemDoubleClicked(item);
    }
    // Only the two given back are offered; the four still kept are not.
    QCOMPARE(b.codesOf(b.tracked()), (QStringList{"00301", "00302"}));
    b.click("CmdSave");
    // Saving removes just the two given-back links.
    QCOMPARE(m_db->count("TBL_MAIN_BRANCH", "STR_MAIN_BR_CODE = '00100'"), 4);

    // Moving to another office without saving: the given-back offices are
    // offered, the ones still kept are not.
    b.clickNode("00200");
    QCOMPARE(b.codesOf(b.tracked()), (QStringList{"00301", "00302"}));

    // Clearing the box and saving removes every link of the main branch.
    b.clickNode("00100");
    // Unticking the box empties the list at once.
    b.main()->click();
    QCOMPARE(b.kept()->count(), 0);
    b.click("CmdSave");
    QCOMPARE(m_db->count("TBL_MAIN_BRANCH"), 0);
    // With no links left, all six offices are offered again.
    QCOMPARE(b.codesOf(b.tracked()), offices);
}

void tst_branches::candidateKeptOnlyWhenChosen()
{
    seedBranch(*m_db, "00018", "HEAD OFFICE", 5, "00018");
    for (const char *code : {"00301", "00302", "00303"})
        seedBranch(*m_db, code, "Regional", 3);
    BranchesWindow b;
    b.main()->click();
    QComboBox *combo = b.tracked();
    combo->setFocus();
    // Moving over the closed list keeps nothing; Enter keeps the one shown.
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    // Two Down presses reach index 1, so the combo starts with no current item.
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(b.kept()->count(), 0);
    // Enter keeps the office at index 1, 00302.
    QTest::keyClick(combo, Qt::Key_Return);
    QCOMPARE(b.kept()->count(), 1);
    // A click in the open list keeps the office clicked.
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    // QTRY waits because the popup shows and closes through the event loop.
    QTRY_VERIFY(view->isVisible());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, 0)).center());
    QTRY_COMPARE(b.kept()->count(), 2);
    // Offices kept by choosing take the combo's text, with two blanks around the dash.
    QCOMPARE(b.kept()->item(1)->text(), QStringLiteral("00303  -  Regional"));
}

void tst_branches::mainBranchRefusedForTypeBeingSaved_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<int>("type");
    // Types 3, 4 and 6, the ones offered as kept offices, are refused as main branches, whether
    // new or changed in editing mode.
    QTest::newRow("new regional office") << true << 3;
    QTest::newRow("new GM office") << true << 6;
    QTest::newRow("branch office changed to principal office") << false << 4;
}

void tst_branches::mainBranchRefusedForTypeBeingSaved()
{
    QFETCH(bool, adding);
    QFETCH(int, type);
    seedBranch(*m_db, "00018", "HEAD OFFICE", 5, "00018");
    seedBranch(*m_db, "00100", "Main B", 0);
    seedBranch(*m_db, "00301", "Regional", 3);
    MessageLog log;
    BranchesWindow b;
    if (adding) {
        b.fill("00401", "New", type, "00018");
    } else {
        b.editMode();
        b.clickNode("00100");
        b.type()->setCurrentIndex(type);
    }
    b.main()->click();
    b.keep("00301");
    b.click("CmdSave");
    QCOMPARE(log.texts(), QStringList{"Selected Office can't be main branch."});
    // The refusal is shown with the critical icon.
    QCOMPARE(log.shown().first().icon, Messages::Icon::Critical);
    // The window starts over and nothing is written.
    QCOMPARE(b.code()->text(), QString());
    QVERIFY(!b.main()->isChecked());
    QCOMPARE(b.kept()->count(), 0);
    QCOMPARE(m_db->count("TBL_MAIN_BRANCH"), 0);
    QCOMPARE(m_db->count("TBL_BRANCH", "STR_BRANCH_CODE = '00401'"), 0);
    // In the edit case, 00100's change to another type is not stored either.
    QCOMPARE(m_db->count("TBL_BRANCH", "STR_BRANCH_CODE = '00100' AND N_BRANCH_TYPEID = 0"), 1);

    // A new branch office may be a main branch at once.
    log.clear();
    // The added office 00402 is type 0, a branch office, so the same steps now succeed.
    b.get<QRadioButton>("optAdd")->setChecked(true);
    b.fill("00402", "New main", 0, "00018");
    b.main()->click();
    b.keep("00301");
    b.click("CmdSave");
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    // Link rows hold the main branch in STR_MAIN_BR_CODE and the kept office in STR_CTRL_BR_CODE.
    QCOMPARE(m_db->count("TBL_MAIN_BRANCH", "STR_MAIN_BR_CODE = '00402' AND STR_CTRL_BR_CODE = '00301'"), 1);
}

void tst_branches::editLoadsStoredValues_data()
{
    QTest::addColumn<QString>("code");
    // Stored codes that the new-code rule would refuse still load and save in editing mode.
    QTest::newRow("five characters") << "00100";
    // Stored before codes had five characters: it keeps its code and can be changed.
    QTest::newRow("four characters, stored earlier") << "0100";
    // A new office could not take it; one stored earlier is still changed.
    QTest::newRow("a slash, stored earlier") << "10/07";
}

void tst_branches::editLoadsStoredValues()
{
    QFETCH(QString, code);
    seedBranch(*m_db, "00018", "HEAD OFFICE", 5, "00018");
    seedBranch(*m_db, "00300", "Sylhet RO", 3);
    seedBranch(*m_db, "00400", "GM North", 6);
    seedBranch(*m_db, code, "Dhaka (North) Branch", 2, "00300");
    MessageLog log;
    BranchesWindow b;
    b.editMode();
    b.clickNode(code);
    QCOMPARE(b.code()->text(), code);
    QCOMPARE(b.name()->text(), QStringLiteral("Dhaka (North) Branch"));
    QCOMPARE(b.type()->currentIndex(), 2);
    // The controller is shown as its combo item, code and name.
    QCOMPARE(b.ctrl()->currentText(), QStringLiteral("00300  -  Sylhet RO"));
    QVERIFY(!b.main()->isChecked());
    b.click("CmdSave");
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    // Saving in editing mode updates the row; it adds no second row with the same code.
    QCOMPARE(m_db->count("TBL_BRANCH", "STR_BRANCH_CODE = ?", {code}), 1);
    QCOMPARE(m_db->count("TBL_BRANCH", "STR_BRANCH_NAME = 'Dhaka (North) Branch' AND N_BRANCH_TYPEID = 2 "
                                       "AND STR_CTRL_BRANCH_CODE = '00300'"),
             1);
    // Changed: renamed, and made a main branch.
    log.clear();
    b.clickNode(code);
    b.name()->setText("Dhaka North");
    // setChecked alone, with no click, is enough for the kept office to be saved as a link.
    b.main()->setChecked(true);
    b.keep("00400");
    b.click("CmdSave");
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    // filter keeps the rows whose text contains the code, leaving only the edited office's row.
    QCOMPARE(tableRows("TBL_BRANCH", "STR_BRANCH_CODE", "STR_BRANCH_CODE, STR_BRANCH_NAME").filter(code),
             QStringList{code + " Dhaka North"});
    // One link: the edited office as main branch, keeping GM office 00400.
    QCOMPARE(tableRows("TBL_MAIN_BRANCH", "STR_CTRL_BR_CODE"), QStringList{code + " 00400"});
    // Switching to add mode clears the window and enables the code box.
    b.clickNode(code);
    b.get<QRadioButton>("optAdd")->setChecked(true);
    // The code box, disabled in editing mode, is enabled again.
    QVERIFY(b.code()->isEnabled());
    QCOMPARE(b.name()->text(), QString());
}

void tst_branches::deleteRemovesLinksBothWays()
{
    seedBranch(*m_db, "00018", "HEAD OFFICE", 5, "00018");
    seedBranch(*m_db, "00100", "Main B", 0);
    seedBranch(*m_db, "00200", "Main C", 0);
    seedBranch(*m_db, "00301", "Regional", 3);
    seedBranch(*m_db, "00302", "GM", 6);
    // Columns are the main branch then the kept office; 00302 is kept by two main branches.
    m_db->exec("INSERT INTO TBL_MAIN_BRANCH VALUES ('00100', '00301'), ('00200', '00302'), ('00100', '00302')");
    MessageLog log;
    BranchesWindow b;
    b.click("Cmddelete");
    // Delete needs editing mode and an office loaded first.
    QCOMPARE(log.texts(), QStringList{"Select Editing Branch Option"});

    // No: nothing goes, the window is cleared.
    log.clear();
    b.editMode();
    b.clickNode("00302");
    // The next question is answered No.
    log.answerNo();
    b.click("Cmddelete");
    QCOMPARE(log.texts(), QStringList{"Delete Confirm?"});
    // The title ends in a blank.
    QCOMPARE(log.shown().first().title, QStringLiteral("Delete Confirmation "));
    // The window is cleared even when the answer is No.
    QCOMPARE(b.code()->text(), QString());
    QCOMPARE(m_db->count("TBL_BRANCH"), 5);

    // A kept office: its row and every link that keeps it go.
    b.clickNode("00302");
    b.click("Cmddelete");
    // Deleting a kept office removes its row and both links that keep it.
    QCOMPARE(m_db->count("TBL_BRANCH", "STR_BRANCH_CODE = '00302'"), 0);
    QCOMPARE(m_db->count("TBL_MAIN_BRANCH", "STR_CTRL_BR_CODE = '00302'"), 0);
    QVERIFY(b.tree()->findItems("(00302)", Qt::MatchEndsWith | Qt::MatchRecursive).isEmpty());
    // The deleted office is no longer offered as a candidate.
    QCOMPARE(b.itemOf(b.tracked(), "00302"), -1);

    // A main branch: its links go too; the office it kept is offered again.
    b.clickNode("00100");
    b.click("Cmddelete");
    // Deleting main branch 00100 removes its last link; 00200's link went with 00302.
    QCOMPARE(m_db->count("TBL_MAIN_BRANCH"), 0);
    // 00301, kept by nothing now, is offered again.
    QCOMPARE(b.codesOf(b.tracked()), QStringList{"00301"});
}

void tst_branches::failedSaveWritesNothing()
{
    seedBranch(*m_db, "00018", "HEAD OFFICE", 5, "00018");
    seedBranch(*m_db, "00301", "Regional", 3);
    MessageLog log;
    BranchesWindow b;
    b.fill("00100", "Main B", 0, "00018");
    b.main()->click();
    b.keep("00301");
    // The links can't be written: the office row must not stay behind alone.
    m_db->exec("ALTER TABLE TBL_MAIN_BRANCH RENAME TO TBL_MAIN_BRANCH_GONE");
    b.click("CmdSave");
    QCOMPARE(log.count(), 1);
    // One failure message and no success text.
    QVERIFY(log.last().startsWith("The branch was not saved"));
    QVERIFY(!log.texts().contains("Record Saved Properly"));
    // The office row is not left behind without its links.
    QCOMPARE(m_db->count("TBL_BRANCH", "STR_BRANCH_CODE = '00100'"), 0);
    // The window keeps what was typed, so the clerk can try again.
    QCOMPARE(b.code()->text(), QStringLiteral("00100"));
}

// A code typed in adding mode is still new when Editing Branch is chosen
// before Save: no mode stores a new code the rule refuses.
void tst_branches::newCodeTakesTheRuleInEitherMode()
{
    seedBranch(*m_db, "00018", "HEAD OFFICE", 5, "00018");
    MessageLog log;
    BranchesWindow b;
    b.fill("10/07", "Name", 0, "00018");
    b.editMode();
    b.click("CmdSave");
    // Switching to editing mode before saving does not skip the slash check on a code not yet
    // stored.
    QCOMPARE(log.count(), 1);
    QVERIFY2(log.last().contains("cannot hold '/'"), qPrintable(log.last()));
    // Only the head office remains.
    QCOMPARE(m_db->count("TBL_BRANCH"), 1);
}

// Whether a code the rule refuses is stored already cannot be read: the
// failure is said once, and nothing more is checked or written.
void tst_branches::failedLookUpOfANewCodeIsSaidOnce()
{
    seedBranch(*m_db, "00018", "HEAD OFFICE", 5, "00018");
    MessageLog log;
    BranchesWindow b;
    b.fill("10/07", "Name", 0, "00018");
    // Without TBL_BRANCH, checking whether the code exists fails before the code rule is applied.
    m_db->exec("ALTER TABLE TBL_BRANCH RENAME TO TBL_BRANCH_GONE");
    b.click("CmdSave");
    QCOMPARE(log.count(), 1);
    // The message carries the database's own error text.
    QVERIFY2(log.last().contains("no such table: TBL_BRANCH"), qPrintable(log.last()));
    // The table is renamed back so the count below can run.
    m_db->exec("ALTER TABLE TBL_BRANCH_GONE RENAME TO TBL_BRANCH");
    QCOMPARE(m_db->count("TBL_BRANCH"), 1);
}

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot as a test.
QTEST_MAIN(tst_branches)
#include "tst_branches.moc"
