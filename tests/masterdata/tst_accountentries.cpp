/*
 * Qt Test cases for the account-entries window and the code proposals of AccountStore, each run
 * against a new TestDatabase that init opens and cleanup deletes. Most tests seed TBL_ACCOUNT rows
 * with seedAccount first, then build a Window, because the window reads the table, and on an empty
 * table writes the four roots, when it is built. Tests drive controls by object name, read the
 * dialogs through MessageLog, and check the tree and the rows read back by stored. proposalSeries
 * calls AccountStore directly, with no window.
 */
#include "core/db/appstate.h"
#include "core/shell/frmmdiform.h"
#include "core/window/windowregistry.h"
#include "masterdata/accountstore.h"
#include "masterdata/frmaccountentries.h"
#include "masterdata/masterdata.h"
#include "grab.h"
#include "look.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

namespace {
// The window, shown, and the handles the tests drive it by.
struct Window
{
    frmAccountEntries w;
    Window()
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    // Looks a control up by its object name. A missing name stops the whole run with qFatal
    // instead of returning null, so a renamed control is reported by name rather than crashing
    // later in a test.
    template<typename T> T *get(const char *name) const
    {
        T *c = w.findChild<T *>(QString::fromLatin1(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    QLineEdit *code() const { return get<QLineEdit>("Txtacccode"); }
    QLineEdit *name() const { return get<QLineEdit>("txtAccName"); }
    QLineEdit *level() const { return get<QLineEdit>("lblselflevel"); }
    QLineEdit *parent() const { return get<QLineEdit>("lblparentcode"); }
    QTreeWidget *tree() const { return get<QTreeWidget>("Tvaccounts"); }
    QCheckBox *transaction() const { return get<QCheckBox>("chkTransaction"); }
    void press(const char *button) const { QTest::mouseClick(get<QPushButton>(button), Qt::LeftButton); }
    // Clicks the node of code the way the user does.
    void click(const QString &code) const
    {
        QTreeWidgetItem *node = w.nodeByCode(code);
        QVERIFY2(node, qPrintable(code));
        for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
            p->setExpanded(true);
        tree()->scrollToItem(node);
        const QRect r = tree()->visualItemRect(node);
        // The click goes to the viewport at the row's centre, so the form reacts through its own
        // mouse handling, as it does for the user, rather than through a direct call.
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, r.center());
    }
    void edit() const { get<QRadioButton>("optEdit")->click(); }
    void add() const { get<QRadioButton>("optAdd")->click(); }
};

// One TBL_ACCOUNT row as read back. A missing row leaves every field at its default (empty
// strings, level 0, a null accountFor).
struct Stored
{
    QString name;
    int level = 0;
    QString parent, status;
    // Kept as a QVariant so that a NULL STR_ACCOUNT_FOR can be told apart from an empty string, as
    // the root checks do with isNull.
    QVariant accountFor;
};

Stored stored(TestDatabase &db, const QString &code)
{
    // The code is bound as a parameter. The db argument is not used by the query, so the row is
    // read from whatever connection runQuery uses.
    QSqlQuery q = runQuery("SELECT STR_ACCOUNT_NAME, SELF_LEVEL, PARENT_CODE, TRANSACTION_STATUS, STR_ACCOUNT_FOR "
                           "FROM TBL_ACCOUNT WHERE STR_ACCOUNT_CODE = ?", {code});
    Q_UNUSED(db);
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(), q.value(4)};
}

// Returns the first-column texts of the direct children, in tree order, so comparisons also check
// the order of the children.
QStringList childTexts(const QTreeWidgetItem *node)
{
    QStringList out;
    for (int i = 0; i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

// Writes the same four roots, with the same names, that the window writes on an empty table, so
// tests that seed children start from that state.
void seedRoots(TestDatabase &db)
{
    seedAccount(db, "A1", "Assets", 1, "A1", "N");
    seedAccount(db, "L1", "Liabilites", 1, "L1", "N");
    seedAccount(db, "I1", "Income", 1, "I1", "N");
    seedAccount(db, "E1", "Expense", 1, "E1", "N");
}
} // namespace

class tst_accountentries : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void emptyTableSeedsRootsAndProposesA100();
    void treeShowsStoredHierarchy();
    void proposalSeries_data();
    void proposalSeries();
    void proposalCountsStoredGroupChildren();
    void addGroupAccountAndProposeNext();
    void transactionalCodeChecks_data();
    void transactionalCodeChecks();
    void emptyFieldsAndDuplicates();
    void namesStoredLiterally_data();
    void namesStoredLiterally();
    void staleProposalNeverSavedUnderOtherParent();
    void editKeepsNameWithBracketAndRewritesRow();
    void rootCannotBeEdited();
    void failedSaveChangesNothing();
    void clearDeleteAndKeys();
    void tabOrder();
    void registeredAndCentred();

private:
    // Owned by the test object. A new database for each test function keeps rows from leaking
    // between tests; the first test depends on the table starting empty.
    TestDatabase *m_db = nullptr;
};

void tst_accountentries::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isOpen());
}

void tst_accountentries::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void tst_accountentries::emptyTableSeedsRootsAndProposesA100()
{
    MessageLog log;
    Window win;
    // Only the four roots exist, written by the window itself when it opened on the empty table.
    QCOMPARE(m_db->count("TBL_ACCOUNT"), 4);
    const QStringList codes{"A1", "L1", "I1", "E1"};
    const QStringList names{"Assets", "Liabilites", "Income", "Expense"};
    for (int i = 0; i < 4; ++i) {
        const Stored s = stored(*m_db, codes[i]);
        QCOMPARE(s.name, names[i]);
        QCOMPARE(s.level, 1);
        QCOMPARE(s.parent, codes[i]);
        QCOMPARE(s.status, QStringLiteral("N"));
        // The roots are written with a NULL office value, unlike the group and transactional rows
        // seeded in other tests.
        QVERIFY(s.accountFor.isNull());
        QCOMPARE(win.tree()->topLevelItem(i)->text(0), names[i]);
    }
    QCOMPARE(win.tree()->topLevelItemCount(), 4);
    // The first root is selected on opening. It has no children yet, so the proposal is A1
    // followed by a zero count, as in the "root, none" row of proposalSeries.
    QCOMPARE(win.code()->text(), QStringLiteral("A100"));
    QVERIFY(win.code()->isReadOnly());
    QCOMPARE(win.level()->text(), QStringLiteral("2"));
    QCOMPARE(win.parent()->text(), QStringLiteral("A1"));
    QCOMPARE(win.get<QLabel>("lblParentAccount")->text(), QStringLiteral("Assets"));
    QCOMPARE(win.get<QLabel>("lblIsTransactional")->text(), QStringLiteral("No"));
    QCOMPARE(win.get<QGroupBox>("Frame2")->title(), QStringLiteral("   Adding Account"));
    QCOMPARE(log.count(), 0);

    // A second opening does not seed again.
    Window again;
    // Opening again finds rows and does not write the roots a second time, so the count stays at
    // four.
    QCOMPARE(m_db->count("TBL_ACCOUNT"), 4);
}

void tst_accountentries::treeShowsStoredHierarchy()
{
    // The table's own root names do not change the roots' texts.
    seedAccount(*m_db, "A1", "Assets of the bank", 1, "A1", "N");
    // Only the root codes are seeded here; the shown root texts come from the window's own fixed
    // names.
    seedAccount(*m_db, "L1", "Liabilities", 1, "L1", "N");
    seedAccount(*m_db, "I1", "Income", 1, "I1", "N");
    seedAccount(*m_db, "E1", "Expense", 1, "E1", "N");
    // A101 is seeded before A100, but the expected child order is by code: A0201, then A100, then
    // A101.
    seedAccount(*m_db, "A101", "Advances", 2, "A1", "N");
    seedAccount(*m_db, "A100", "Cash", 2, "A1", "N");
    seedAccount(*m_db, "A0201", "Investment", 2, "A1", "Y", "CO");
    seedAccount(*m_db, "A100001", "Cash in hand", 3, "A100", "N");
    // The level recorded here is 4 under a level-3 parent; it is shown under A100001 regardless.
    seedAccount(*m_db, "A0101", "Cash in vault", 4, "A100001", "Y", "BO");
    seedAccount(*m_db, "L100", "Capital", 2, "L1", "N");
    // Kept but not shown: too deep, parent absent, code twice, another root.
    seedAccount(*m_db, "A100001001001001", "Deep", 8, "A100001001001", "N");
    seedAccount(*m_db, "A105001", "Orphan", 3, "A105", "N");
    // A duplicate code: the tree keeps a single A100 node, and the node count below stays at ten.
    seedAccount(*m_db, "A100", "Cash again", 2, "A1", "N");
    seedAccount(*m_db, "X1", "Stray root", 1, "X1", "N");

    MessageLog log;
    Window win;
    QCOMPARE(log.count(), 0);
    QTreeWidget *t = win.tree();
    QCOMPARE(t->topLevelItemCount(), 4);
    QCOMPARE(t->topLevelItem(0)->text(0), QStringLiteral("Assets"));
    QCOMPARE(t->topLevelItem(1)->text(0), QStringLiteral("Liabilites"));
    QCOMPARE(childTexts(t->topLevelItem(0)),
             (QStringList{"Investment (A0201)", "Cash (A100)", "Advances (A101)"}));
    QCOMPARE(childTexts(t->topLevelItem(1)), QStringList{"Capital (L100)"});
    QTreeWidgetItem *cash = win.w.nodeByCode("A100");
    QCOMPARE(childTexts(cash), QStringList{"Cash in hand (A100001)"});
    // The transactional A0101 hangs under its stored parent code, not under a node derived from
    // its own code.
    QCOMPARE(childTexts(cash->child(0)), QStringList{"Cash in vault (A0101)"});
    for (const char *hidden : {"A100001001001001", "A105001", "X1"})
        QVERIFY2(!win.w.nodeByCode(hidden), hidden);
    int nodes = 0;
    for (QTreeWidgetItemIterator it(t); *it; ++it)
        ++nodes;
    // Ten nodes: the four roots, A0201, A100 and A101 under Assets, A100001, A0101 and L100. None
    // of the four rows listed above adds a node.
    QCOMPARE(nodes, 10);
}

void tst_accountentries::proposalSeries_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("children");
    QTest::addColumn<QString>("proposal");
    // Under a root the child count is appended to the parent code as two digits with no increment:
    // 0 gives A100, 9 gives A109, and 100 gives the three digits of A1100.
    QTest::newRow("root, none") << "A1" << 2 << 0 << "A100";
    QTest::newRow("root, 9") << "A1" << 2 << 9 << "A109";
    QTest::newRow("root, 10") << "A1" << 2 << 10 << "A110";
    QTest::newRow("root, 12") << "L1" << 2 << 12 << "L112";
    QTest::newRow("root, 100") << "A1" << 2 << 100 << "A1100";
    // Below level 2 the code is the parent plus the count plus one in three digits: 3 children
    // under L102 give L102004, and 98 under A105 give A105099.
    QTest::newRow("level 2, none") << "L102" << 3 << 0 << "L102001";
    QTest::newRow("level 2, 3") << "L102" << 3 << 3 << "L102004";
    QTest::newRow("level 2, 9") << "A105" << 3 << 9 << "A105010";
    QTest::newRow("level 2, 98") << "A105" << 3 << 98 << "A105099";
    // A 99th child would need 100, which does not fit three digits, so no code is proposed.
    QTest::newRow("level 2, 99") << "A105" << 3 << 99 << "";
    QTest::newRow("level 4") << "A105004" << 4 << 0 << "A105004001";
    QTest::newRow("level 5") << "A105004001" << 5 << 1 << "A105004001002";
    // No group code is proposed for level 6, whatever the count.
    QTest::newRow("level 6") << "A105004001002" << 6 << 0 << "";
}

void tst_accountentries::proposalSeries()
{
    QFETCH(QString, parent);
    QFETCH(int, level);
    QFETCH(int, children);
    QFETCH(QString, proposal);
    QCOMPARE(AccountStore::proposeCode(parent, level, children), proposal);
    // Each non-empty proposal must also pass isGroupCodeOf for the same parent and level, so the
    // two functions agree on the code format.
    if (!proposal.isEmpty())
        QVERIFY(AccountStore::isGroupCodeOf(proposal, parent, level));
}

void tst_accountentries::proposalCountsStoredGroupChildren()
{
    seedRoots(*m_db);
    // arg with width 2 and a '0' fill writes E100 to E109, ten stored group children of E1.
    for (int i = 0; i < 10; ++i)
        seedAccount(*m_db, QStringLiteral("E1%1").arg(i, 2, 10, QLatin1Char('0')), "Expense group", 2, "E1", "N");
    // Transactional children are not counted.
    seedAccount(*m_db, "E1110", "Salaries", 2, "E1", "Y", "CO");
    // A transactional row whose stored parent is E100, so it is excluded from that parent's count
    // as well.
    seedAccount(*m_db, "E1111", "Rent", 3, "E100", "Y", "CO");
    seedAccount(*m_db, "E100001", "Staff", 3, "E100", "N");

    MessageLog log;
    Window win;
    win.click("E1");
    // Ten group children and one transactional child: only the ten are counted, giving E110 and
    // not E111.
    QCOMPARE(win.code()->text(), QStringLiteral("E110"));
    win.click("E100");
    // Under E100 only the group child E100001 is counted, so the count is 1 and the proposal is 1
    // + 1 = 2, in three digits.
    QCOMPARE(win.code()->text(), QStringLiteral("E100002"));
    QCOMPARE(win.level()->text(), QStringLiteral("3"));
    QCOMPARE(win.parent()->text(), QStringLiteral("E100"));
    // The parent label shows the name and code of the clicked node, while the roots show the name
    // alone.
    QCOMPARE(win.get<QLabel>("lblParentAccount")->text(), QStringLiteral("Expense group (E100)"));
    QCOMPARE(log.count(), 0);
}

void tst_accountentries::addGroupAccountAndProposeNext()
{
    MessageLog log;
    Window win;
    // The first office option is chosen; it is stored as HO, as checked below.
    win.get<QRadioButton>("OptAccountFor_0")->click();
    QTest::keyClicks(win.name(), "Cash");
    QTest::mouseClick(win.get<QPushButton>("CmdSave"), Qt::LeftButton);
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    const Stored s = stored(*m_db, "A100");
    QCOMPARE(s.name, QStringLiteral("Cash"));
    QCOMPARE(s.level, 2);
    QCOMPARE(s.parent, QStringLiteral("A1"));
    QCOMPARE(s.status, QStringLiteral("N"));
    QCOMPARE(s.accountFor.toString(), QStringLiteral("HO"));
    QCOMPARE(childTexts(win.tree()->topLevelItem(0)), QStringList{"Cash (A100)"});
    // The saved node becomes the current item of the tree.
    QCOMPARE(win.tree()->currentItem()->text(0), QStringLiteral("Cash (A100)"));
    // Cleared for the next account; the office option stays.
    QVERIFY(win.code()->text().isEmpty());
    QVERIFY(win.name()->text().isEmpty());
    QVERIFY(win.level()->text().isEmpty());
    QVERIFY(win.get<QRadioButton>("OptAccountFor_0")->isChecked());

    // With A100 now stored, the root has one group child, so the next proposal is A101.
    win.click("A1");
    QCOMPARE(win.code()->text(), QStringLiteral("A101"));
    win.click("A100");
    // The first child under a level-2 parent starts at 001.
    QCOMPARE(win.code()->text(), QStringLiteral("A100001"));
    QTest::keyClicks(win.name(), "Cash in hand");
    win.press("CmdSave");
    QCOMPARE(stored(*m_db, "A100001").level, 3);
    QCOMPARE(stored(*m_db, "A100001").parent, QStringLiteral("A100"));
    QCOMPARE(childTexts(win.w.nodeByCode("A100")), QStringList{"Cash in hand (A100001)"});

    // The tree after a reopen is the same.
    Window again;
    // The new window reads the row back from the table, so the tree built at save time matches a
    // rebuild from storage.
    QCOMPARE(childTexts(again.w.nodeByCode("A100")), QStringList{"Cash in hand (A100001)"});
}

void tst_accountentries::transactionalCodeChecks_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // The first letter must be the parent's letter in upper case; a lower-case a is refused with
    // the same message.
    QTest::newRow("other letter") << "A100" << "L1234" << "First letter of the account must be - A";
    QTest::newRow("lower case letter") << "A100" << "a1234" << "First letter of the account must be - A";
    // The length check counts all five characters, the letter included, so four or six are both
    // refused.
    QTest::newRow("four characters") << "A100" << "A123" << "Please use five digit code.";
    QTest::newRow("six characters") << "A100" << "A12345" << "Please use five digit code.";
    QTest::newRow("not numeric") << "A100" << "A12X4" << "Please use numeric value for last four digits.";
    QTest::newRow("passes") << "A100" << "A0101" << "Record Saved Properly";
    // Under a root the same five-character rule applies, and the row is stored with the root as
    // its parent.
    QTest::newRow("under a root") << "I1" << "I0126" << "Record Saved Properly";
}

void tst_accountentries::transactionalCodeChecks()
{
    QFETCH(QString, parent);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    seedRoots(*m_db);
    seedAccount(*m_db, "A100", "Cash", 2, "A1", "N");
    MessageLog log;
    Window win;
    win.click(parent);
    win.transaction()->click();
    // Ticking the transaction box empties the proposed code and makes it editable, since
    // transactional codes are typed, not proposed.
    QVERIFY(!win.code()->isReadOnly());
    QVERIFY(win.code()->text().isEmpty());
    QCOMPARE(win.get<QLabel>("lblIsTransactional")->text(), QStringLiteral("Yes"));
    QTest::keyClicks(win.code(), typed);
    // Return moves focus from the code to the name, then from the name to Save; Return on Save
    // saves.
    QTest::keyClick(win.code(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), win.name());
    QTest::keyClicks(win.name(), "Ledger account");
    QTest::keyClick(win.name(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), win.get<QPushButton>("CmdSave"));
    QTest::keyClick(win.get<QPushButton>("CmdSave"), Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{message});
    const bool saved = message == QLatin1String("Record Saved Properly");
    // A refused code leaves no row at all under the typed code.
    QCOMPARE(m_db->count("TBL_ACCOUNT", "STR_ACCOUNT_CODE = ?", {typed}), saved ? 1 : 0);
    if (saved) {
        QCOMPARE(stored(*m_db, typed).status, QStringLiteral("Y"));
        QCOMPARE(stored(*m_db, typed).parent, parent);
        // No office option is chosen in this test, yet the row is expected to be stored as CO.
        QCOMPARE(stored(*m_db, typed).accountFor.toString(), QStringLiteral("CO"));
    } else {
        // After a refusal focus goes back to the code field; QTRY waits because the focus may move
        // after the message is shown.
        QTRY_COMPARE(QApplication::focusWidget(), win.code());
    }
}

void tst_accountentries::emptyFieldsAndDuplicates()
{
    seedRoots(*m_db);
    seedAccount(*m_db, "A0101", "Cash in vault", 2, "A1", "Y", "CO");
    MessageLog log;
    Window win;

    // The name is checked before anything else: with a proposal ready, an empty name is what gets
    // reported.
    win.press("CmdSave");
    QCOMPARE(log.last(), QStringLiteral("Provide account name."));
    QTRY_COMPARE(QApplication::focusWidget(), win.name());

    // The next confirmation is answered yes, so the clear goes ahead.
    log.answerYes();
    win.press("cmdClear");
    QCOMPARE(log.last(), QStringLiteral("Clear the screen, Confirm?"));
    win.press("CmdSave");
    // Clearing drops the chosen parent, so a save now asks for a node before any other check.
    QCOMPARE(log.last(), QStringLiteral("Click on parent node."));
    QTRY_COMPARE(QApplication::focusWidget(), win.tree());

    // A root in add mode keeps the name typed; empty code after ticking.
    win.click("A1");
    win.transaction()->click();
    QTest::keyClicks(win.name(), "Vault");
    win.press("CmdSave");
    // With the box ticked the code is empty and must be typed; the root itself is not refused as a
    // parent.
    QCOMPARE(log.last(), QStringLiteral("Provide account code."));

    // The same code in other case is the same code.
    for (const char *dup : {"A0101", "a0101"}) {
        win.code()->setText(QString::fromLatin1(dup));
        win.press("CmdSave");
        // The upper-case copy hits the duplicate check, while the lower-case copy is stopped
        // earlier by the first-letter rule, so neither is saved.
        if (QByteArray(dup) == "A0101")
            QCOMPARE(log.last(), QStringLiteral("This account code already exists."));
        else
            QCOMPARE(log.last(), QStringLiteral("First letter of the account must be - A"));
    }
    // Four roots and the seeded A0101; none of the attempts above wrote a row.
    QCOMPARE(m_db->count("TBL_ACCOUNT"), 5);
    QCOMPARE(stored(*m_db, "A0101").name, QStringLiteral("Cash in vault"));
    QCOMPARE(win.w.nodeByCode("A1")->childCount(), 1);
}

void tst_accountentries::namesStoredLiterally_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("quotes") << "O'Brien's \"loan\" a/c";
    // Text that would break SQL built by string concatenation. It must come back unchanged, and
    // the table must still hold its five rows.
    QTest::newRow("sql") << "x'); DROP TABLE TBL_ACCOUNT; --";
    // Leading and trailing blanks are kept, not trimmed.
    QTest::newRow("blanks kept") << "  Cash  ";
    QTest::newRow("bracket") << "Cash (main) vault";
    QTest::newRow("long") << QString(100, u'N');
}

void tst_accountentries::namesStoredLiterally()
{
    QFETCH(QString, name);
    MessageLog log;
    Window win;
    QTest::keyClicks(win.name(), name);
    win.press("CmdSave");
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(stored(*m_db, "A100").name, name);
    QCOMPARE(m_db->count("TBL_ACCOUNT"), 5);
    // The node text is the name, then a space and the code in brackets, even when the name has
    // brackets of its own.
    QCOMPARE(win.w.nodeByCode("A100")->text(0), name + " (A100)");

    // Edited and saved unchanged, the name stays whole.
    win.edit();
    win.click("A100");
    // In edit mode the name is filled from the node whole, so a name holding brackets loses
    // nothing, and saving it unchanged keeps the stored name.
    QCOMPARE(win.name()->text(), name);
    win.press("CmdSave");
    QCOMPARE(stored(*m_db, "A100").name, name);
}

void tst_accountentries::staleProposalNeverSavedUnderOtherParent()
{
    seedRoots(*m_db);
    seedAccount(*m_db, "A100", "Cash", 2, "A1", "N");
    seedAccount(*m_db, "A100001", "Cash l3", 3, "A100", "N");
    seedAccount(*m_db, "A100001001", "Cash l4", 4, "A100001", "N");
    seedAccount(*m_db, "A100001001001", "Cash l5", 5, "A100001001", "N");
    // arg with width 3 and a '0' fill gives L100001 to L100099, 99 group children, the count at
    // which no code is proposed.
    for (int i = 1; i <= 99; ++i)
        seedAccount(*m_db, QStringLiteral("L100%1").arg(i, 3, 10, QLatin1Char('0')), "Group", 3, "L100", "N");
    seedAccount(*m_db, "L100", "Capital", 2, "L1", "N");
    MessageLog log;
    Window win;
    // Opening selects A1, which has one group child (A100), so A101 is proposed.
    QCOMPARE(win.code()->text(), QStringLiteral("A101"));
    for (const char *noProposal : {"A100001001001", "L100"}) {
        win.click("A1");
        QCOMPARE(win.code()->text(), QStringLiteral("A101"));
        // Clicking a node with no proposal empties the code, so the A101 proposed for A1 a moment
        // before is not kept for the new parent.
        win.click(QString::fromLatin1(noProposal));
        QVERIFY2(win.code()->text().isEmpty(), noProposal);
        QTest::keyClicks(win.name(), "Deeper");
        win.press("CmdSave");
        QCOMPARE(log.last(), QStringLiteral("Provide account code."));
    }
    // Four roots, the four-level A chain, the 99 L children and L100, so the failed saves wrote
    // nothing.
    QCOMPARE(m_db->count("TBL_ACCOUNT"), 4 + 4 + 99 + 1);

    // A transactional account can still be added under a deep account.
    win.click("A100001001001");
    win.transaction()->click();
    QTest::keyClicks(win.code(), "A0909");
    QTest::keyClicks(win.name(), "Deep ledger");
    win.press("CmdSave");
    QCOMPARE(log.last(), QStringLiteral("Record Saved Properly"));
    // The transactional row is stored one level below its level-5 parent.
    QCOMPARE(stored(*m_db, "A0909").level, 6);

    // The tick stays after the save; clearing it drops the code until the next click.
    QVERIFY(win.transaction()->isChecked());
    win.click("A1");
    // With the box still ticked, clicking a node proposes nothing and leaves the code editable.
    QVERIFY(win.code()->text().isEmpty());
    QVERIFY(!win.code()->isReadOnly());
    win.transaction()->click();
    QVERIFY(win.code()->text().isEmpty());
    // Unticking makes the code read-only but leaves it empty; a group code is only proposed on the
    // next click.
    QVERIFY(win.code()->isReadOnly());
    QCOMPARE(win.get<QLabel>("lblIsTransactional")->text(), QStringLiteral("No"));
    win.click("A1");
    QCOMPARE(win.code()->text(), QStringLiteral("A101"));
    win.transaction()->click();
    QVERIFY(win.code()->text().isEmpty());
    // Ticking again empties the proposed A101.
    QCOMPARE(win.get<QLabel>("lblIsTransactional")->text(), QStringLiteral("Yes"));
}

void tst_accountentries::editKeepsNameWithBracketAndRewritesRow()
{
    seedRoots(*m_db);
    seedAccount(*m_db, "A100", "Cash (main) account", 2, "A1", "N", "HO");
    seedAccount(*m_db, "A0101", "Vault", 3, "A100", "Y", "BO");
    MessageLog log;
    Window win;
    win.edit();
    // Switching to edit mode changes the frame title and leaves the code empty until a node is
    // clicked.
    QCOMPARE(win.get<QGroupBox>("Frame2")->title(), QStringLiteral("   Editing Account"));
    QVERIFY(win.code()->text().isEmpty());
    win.click("A100");
    QCOMPARE(win.code()->text(), QStringLiteral("A100"));
    QVERIFY(win.code()->isReadOnly());
    QCOMPARE(win.name()->text(), QStringLiteral("Cash (main) account"));
    QCOMPARE(win.parent()->text(), QStringLiteral("A1"));
    QCOMPARE(win.level()->text(), QStringLiteral("2"));
    // The stored HO checks the first office option.
    QVERIFY(win.get<QRadioButton>("OptAccountFor_0")->isChecked());
    win.press("CmdSave");
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(stored(*m_db, "A100").name, QStringLiteral("Cash (main) account"));
    QCOMPARE(win.name()->text(), QStringLiteral("Cash (main) account"));

    win.click("A0101");
    QVERIFY(win.transaction()->isChecked());
    QCOMPARE(win.get<QLabel>("lblIsTransactional")->text(), QStringLiteral("Yes"));
    // The stored BO checks the second option, and the third gives CO when saved.
    QVERIFY(win.get<QRadioButton>("OptAccountFor_1")->isChecked());
    QCOMPARE(win.parent()->text(), QStringLiteral("A100"));
    // The old name is selected first, so the typed text replaces it instead of adding to it.
    win.name()->selectAll();
    QTest::keyClicks(win.name(), "Vault 'B'");
    win.get<QRadioButton>("OptAccountFor_2")->click();
    win.press("CmdSave");
    const Stored s = stored(*m_db, "A0101");
    QCOMPARE(s.name, QStringLiteral("Vault 'B'"));
    QCOMPARE(s.accountFor.toString(), QStringLiteral("CO"));
    QCOMPARE(s.level, 3);
    QCOMPARE(s.parent, QStringLiteral("A100"));
    QCOMPARE(s.status, QStringLiteral("Y"));
    QCOMPARE(win.w.nodeByCode("A0101")->text(0), QStringLiteral("Vault 'B' (A0101)"));
    // Editing rewrote rows in place: still four roots and the two seeded accounts.
    QCOMPARE(m_db->count("TBL_ACCOUNT"), 6);
}

void tst_accountentries::rootCannotBeEdited()
{
    MessageLog log;
    Window win;
    win.edit();
    win.click("L1");
    // A root clicked in edit mode is refused at once, yet its code and level are still loaded.
    QCOMPARE(log.texts(), QStringList{"You cannot edit this Account."});
    QCOMPARE(win.code()->text(), QStringLiteral("L1"));
    QCOMPARE(win.level()->text(), QStringLiteral("1"));
    // The parent field stays empty, although the stored PARENT_CODE of a root is its own code.
    QVERIFY(win.parent()->text().isEmpty());
    QTest::keyClicks(win.name(), " changed");
    win.press("CmdSave");
    // Saving a root is refused again, so the typed name change never reaches the table.
    QCOMPARE(log.last(), QStringLiteral("You cannot edit this Account."));
    const Stored s = stored(*m_db, "L1");
    QCOMPARE(s.name, QStringLiteral("Liabilites"));
    QCOMPARE(s.level, 1);
    QCOMPARE(s.parent, QStringLiteral("L1"));
    QVERIFY(s.accountFor.isNull());
    QVERIFY(!log.texts().contains("Record Saved Properly"));
}

void tst_accountentries::failedSaveChangesNothing()
{
    MessageLog log;
    Window win;
    // An SQLite trigger makes every insert into the table fail, so the save reaches the database
    // and fails there.
    m_db->exec("CREATE TRIGGER no_insert BEFORE INSERT ON TBL_ACCOUNT BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QTest::keyClicks(win.name(), "Cash");
    win.press("CmdSave");
    QCOMPARE(log.count(), 1);
    // The failure is reported as one critical message, not as the saved message.
    QCOMPARE(log.shown().first().icon, Messages::Icon::Critical);
    QCOMPARE(m_db->count("TBL_ACCOUNT"), 4);
    QCOMPARE(win.tree()->topLevelItem(0)->childCount(), 0);
    QCOMPARE(win.name()->text(), QStringLiteral("Cash"));
    // No transaction is left open on the shared connection after the failed insert.
    QVERIFY(!appState().db.inTransaction());
}

void tst_accountentries::clearDeleteAndKeys()
{
    MessageLog log;
    Window win;
    QTest::keyClicks(win.name(), "Cash");
    // The clear confirmation is answered no, so the typed name stays.
    log.answerNo();
    win.press("cmdClear");
    QCOMPARE(win.name()->text(), QStringLiteral("Cash"));
    // Delete only shows a message and removes no row.
    win.press("Cmddelete");
    QCOMPARE(log.last(), QStringLiteral("Development Under Progress"));
    QCOMPARE(m_db->count("TBL_ACCOUNT"), 4);
    // Enter on Clear clears without asking.
    log.clear();
    win.get<QPushButton>("cmdClear")->setFocus();
    // Return on the focused Clear button clears with no confirmation, which is why the log stays
    // empty.
    QTest::keyClick(win.get<QPushButton>("cmdClear"), Qt::Key_Return);
    QCOMPARE(log.count(), 0);
    QVERIFY(win.name()->text().isEmpty());
    QVERIFY(win.code()->text().isEmpty());
    // Enter on a node clicks it.
    win.tree()->setFocus();
    // The third root is Income, which has no children, so Return on it proposes I100.
    win.tree()->setCurrentItem(win.tree()->topLevelItem(2));
    QTest::keyClick(win.tree(), Qt::Key_Return);
    QCOMPARE(win.code()->text(), QStringLiteral("I100"));
}

void tst_accountentries::tabOrder()
{
    MessageLog log;
    Window win;
    win.get<QRadioButton>("optAdd")->setFocus();
    QStringList walk;
    // Eleven presses: the last entry repeats the first, which shows that the cycle wraps back to
    // optAdd. OptAccountFor_0 is the only office option the walk reaches.
    for (int i = 0; i < 11; ++i) {
        walk << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(walk, (QStringList{"optAdd", "Tvaccounts", "Txtacccode", "txtAccName", "chkTransaction",
                                "OptAccountFor_0", "CmdSave", "cmdClear", "Cmddelete", "cmdExit", "optAdd"}));
}

void tst_accountentries::registeredAndCentred()
{
    seedRoots(*m_db);
    seedAccount(*m_db, "A100", "Cash and balances with banks", 2, "A1", "N");
    seedAccount(*m_db, "A100001", "Cash in hand", 3, "A100", "N");
    seedAccount(*m_db, "A0101", "Cash in vault", 4, "A100001", "Y", "CO");
    seedAccount(*m_db, "L100", "Capital", 2, "L1", "N");
    MessageLog log;
    // The form is opened by name through the registry, as the main window does it, so it has to be
    // registered first.
    registerMasterdataWindows(WindowRegistry::instance());
    frmMDIForm main;
    // A fixed size gives lookProblem and the grab a repeatable layout.
    main.resize(1200, 800);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QWidget *w = main.showChild("frmAccountEntries");
    QVERIFY(qobject_cast<frmAccountEntries *>(w));
    // An empty string means lookProblem found nothing to report for the shown form.
    QCOMPARE(lookProblem(w), QString());
    // Asking for the same name again returns the open window instead of a second one.
    QCOMPARE(main.showChild("frmAccountEntries"), w);
    // A level-3 node is selected before the grab, so the picture shows a deep, expanded tree and
    // its filled fields.
    static_cast<frmAccountEntries *>(w)->clickNode(static_cast<frmAccountEntries *>(w)->nodeByCode("A100001"));
    grabForReview(&main, "frmAccountEntries");
    QTest::mouseClick(w->findChild<QPushButton *>("cmdExit"), Qt::LeftButton);
    // Exit closes the sub-window; QTRY waits because the MDI area may remove it after the click
    // returns.
    QTRY_VERIFY(main.mdiArea()->subWindowList().isEmpty());
}

QTEST_MAIN(tst_accountentries)
#include "tst_accountentries.moc"
