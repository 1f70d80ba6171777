/*
 * Drives the report-notes window through QTest keys and clicks against a fresh TestDatabase for
 * each test function, then checks the grid rows, the enabled buttons, the focus, the message texts
 * and the tbl_report_notes counts. NotesWindow wraps a shown FrmReportnotes and finds its controls
 * by object name. Its type() walks the boxes with Enter as a user would, and clickRow() chooses a
 * grid row with a mouse click. Each test seeds rows with m_db->exec before it builds NotesWindow,
 * and the seeded rows then appear in the grid. MessageLog is read for the message texts shown, and
 * answerNo()/answerYes() set how the next question is answered.
 */
#include "masterdata/frmreportnotes.h"
#include "masterdata/reportnotesstore.h"
#include "testsupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// One shown window for each test, made the active window so that focus moves and hasFocus() checks
// behave as they would for a user.
struct NotesWindow
{
    FrmReportnotes w;
    NotesWindow()
    {
        w.show();
        // Without an active window no widget reports focus, so every hasFocus() check in type()
        // and in the tests depends on this call.
        QApplication::setActiveWindow(&w);
    }
    // findChild returns nullptr when no child has that object name, and callers use the result
    // directly.
    QLineEdit *box(const char *name) { return w.findChild<QLineEdit *>(QString::fromLatin1(name)); }
    QComboBox *drcr() { return w.findChild<QComboBox *>("cmbdrcr"); }
    QPushButton *button(const char *name) { return w.findChild<QPushButton *>(QString::fromLatin1(name)); }
    QTableWidget *grid() { return w.findChild<QTableWidget *>("flexgrid"); }
    // Checks Add, Edit and Delete in that fixed order, so an expected list must keep it: a chosen
    // row gives {"Cmdedit", "Cmddelete"}, never the reverse.
    QStringList buttonsOn()
    {
        QStringList on;
        for (const char *b : {"Cmdadd", "Cmdedit", "Cmddelete"})
            if (button(b)->isEnabled())
                on << QString::fromLatin1(b);
        return on;
    }
    // One string per grid row with the cells joined by '|'. A missing item counts as empty text,
    // so "3|L0101|Capital|||C" means the sub and sub-sub group cells are empty.
    QStringList rows()
    {
        QStringList out;
        for (int r = 0; r < grid()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid()->columnCount(); ++c)
                cells << (grid()->item(r, c) ? grid()->item(r, c)->text() : QString());
            out << cells.join(u'|');
        }
        return out;
    }
    // Types a note as the user does, Enter after each box.
    void type(const QString &note, const QString &account, const QString &group, const QString &sub,
              const QString &subSub, const QString &side)
    {
        // The widgets in the order Enter is expected to move through them. The Dr/Cr combo is
        // last, which is why the list holds QWidget pointers.
        const QList<QPair<QWidget *, QString>> steps{{box("Txtnote"), note}, {box("Txtacccode"), account},
                                                     {box("Txtgroupname"), group}, {box("Txtsubgroupname"), sub},
                                                     {box("Txtsubsubgroupname"), subSub}, {drcr(), side}};
        box("Txtnote")->setFocus();
        for (const auto &[widget, text] : steps) {
            // If the previous Enter did not move focus here, the failure names this widget.
            // QVERIFY2 returns only from this helper, so the calling test goes on.
            QVERIFY2(widget->hasFocus(), qPrintable(widget->objectName()));
            QTest::keyClicks(widget, text);
            QTest::keyClick(widget, Qt::Key_Return);
            // Runs posted events before the next focus check, so that any focus move queued by the
            // Enter has taken place.
            QCoreApplication::processEvents();
        }
    }
    void clickRow(int row)
    {
        // Clicks the centre of the row's third cell. visualItemRect is in viewport coordinates, so
        // the click goes to the viewport and not to the table, and the row must have an item in
        // column 2.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualItemRect(grid()->item(row, 2)).center());
    }
};

} // namespace

class tst_reportnotes : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addNote();
    void addExistingPairRefused();
    void checksBeforeSave_data();
    void checksBeforeSave();
    void noteBoxTakesDigitsOnly();
    void editNote();
    void editCannotDuplicatePair();
    void deleteNote();
    void deleteWithoutRowDoesNothing();

private:
    TestDatabase *m_db = nullptr;
};

// Runs before each test function, so each one starts from its own database and no rows carry over
// between tests.
void tst_reportnotes::init()
{
    m_db = new TestDatabase;
}

void tst_reportnotes::cleanup()
{
    // Runs after each test. Deleting here closes the database the finished test used, and
    // resetting the pointer leaves no dangling value before the next init().
    delete m_db;
    m_db = nullptr;
}

void tst_reportnotes::addNote()
{
    // A note numbered 0 is seeded, so the first check proves that such a row is left out of the
    // grid.
    m_db->exec("INSERT INTO tbl_report_notes VALUES (0, 'A9', 'Hidden', '', '', 'D')");
    MessageLog log;
    NotesWindow n;
    QCOMPARE(n.grid()->rowCount(), 0);            // a note of 0 is never listed
    QCOMPARE(n.buttonsOn(), QStringList());
    // The side is typed as lowercase "d". The grid row and the stored cr_dr both keep it as typed.
    n.type("12", "A0101", "Cash in hand", "Bank's own", "", "d");
    // Enter in Dr/Cr is what makes Save usable, with the focus on it.
    QCOMPARE(n.buttonsOn(), QStringList{"Cmdadd"});
    QVERIFY(n.button("Cmdadd")->hasFocus());
    QTest::keyClick(n.button("Cmdadd"), Qt::Key_Return);
    QCOMPARE(log.count(), 0);
    QCOMPARE(n.rows(), QStringList{"12|A0101|Cash in hand|Bank's own||d"});
    // The doubled quote in 'Bank''s own' is SQL escaping, so this counts the row whose sub group
    // name kept its apostrophe.
    QCOMPARE(m_db->count("tbl_report_notes", "note = 12 AND str_account_code = 'A0101' AND cr_dr = 'd' "
                                             "AND head_sub_group_name = 'Bank''s own'"),
             1);
    // Cleared and idle again.
    QCOMPARE(n.box("Txtnote")->text(), QString());
    QCOMPARE(n.drcr()->currentText(), QString());
    QCOMPARE(n.buttonsOn(), QStringList());

    n.type("3", "L0101", "Capital", "", "", "C");
    n.button("Cmdadd")->click();
    // Rows are ordered by the note as a number: 3 comes before 12, where text order would put "12"
    // first.
    QCOMPARE(n.rows(), (QStringList{"3|L0101|Capital|||C", "12|A0101|Cash in hand|Bank's own||d"}));
}

void tst_reportnotes::addExistingPairRefused()
{
    m_db->exec("INSERT INTO tbl_report_notes VALUES (5, 'A0101', 'Cash', '', '', 'D')");
    MessageLog log;
    NotesWindow n;
    // The account is typed as "a0101" against the stored "A0101". The refusal shows that the
    // existing-pair check ignores case, and the group box is emptied afterwards.
    n.type("5", "a0101", "Other", "", "", "C");
    n.button("Cmdadd")->click();
    QCOMPARE(log.texts(), QStringList{"Record already exists !!"});
    QCOMPARE(m_db->count("tbl_report_notes"), 1);
    QCOMPARE(n.box("Txtgroupname")->text(), QString());
}

void tst_reportnotes::checksBeforeSave_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // Each row leaves one required box empty and names the message expected and the box that
    // should hold focus afterwards.
    QTest::newRow("note") << "" << "A1" << "G" << "Provide Note." << "Txtnote";
    QTest::newRow("account") << "1" << "" << "G" << "Provide account code." << "Txtacccode";
    QTest::newRow("group") << "1" << "A1" << "" << "Provide group name." << "Txtgroupname";
}

void tst_reportnotes::checksBeforeSave()
{
    QFETCH(QString, note);
    QFETCH(QString, account);
    QFETCH(QString, group);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    MessageLog log;
    NotesWindow n;
    n.box("Txtnote")->setText(note);
    n.box("Txtacccode")->setText(account);
    n.box("Txtgroupname")->setText(group);
    n.drcr()->setFocus();
    // Enter in Dr/Cr is what enables Save, even though Dr/Cr is left empty here, so the click
    // reaches the checks before saving.
    QTest::keyClick(n.drcr(), Qt::Key_Return);
    n.button("Cmdadd")->click();
    QCoreApplication::processEvents();
    QCOMPARE(log.texts(), QStringList{message});
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(m_db->count("tbl_report_notes"), 0);
}

void tst_reportnotes::noteBoxTakesDigitsOnly()
{
    NotesWindow n;
    QLineEdit *note = n.box("Txtnote");
    note->setFocus();
    QTest::keyClick(note, Qt::Key_Return);      // empty: the focus stays
    QVERIFY(note->hasFocus());
    // Letters, the minus sign and the dot are all dropped, leaving only "12".
    QTest::keyClicks(note, "1a-2.");
    QCOMPARE(note->text(), QStringLiteral("12"));
    // Backspace is also ignored, so the text stays "12".
    QTest::keyClick(note, Qt::Key_Backspace);
    QCOMPARE(note->text(), QStringLiteral("12"));
    // Only the "3" of "345" is taken, because the box stops at three digits.
    QTest::keyClicks(note, "345");
    QCOMPARE(note->text(), QStringLiteral("123"));  // three digits at most
}

void tst_reportnotes::editNote()
{
    m_db->exec("INSERT INTO tbl_report_notes VALUES (5, 'A0101', 'Cash', '', '', 'D'), "
               "(7, 'A0201', 'Investment', 'Govt', '', 'D')");
    MessageLog log;
    NotesWindow n;
    // No to the question: the window clears.
    log.answerNo();
    // Row 1 is note 7. Answering No leaves the boxes empty and all three buttons disabled.
    n.clickRow(1);
    QCOMPARE(log.last(), QStringLiteral("Record Exists !! Want to Edit or Delete ? "));
    QCOMPARE(log.shown().last().title, QStringLiteral("Record Available"));
    QCOMPARE(n.box("Txtnote")->text(), QString());
    QCOMPARE(n.buttonsOn(), QStringList());

    // A second click on the same row is accepted and loads note 7 into the boxes.
    n.clickRow(1);
    QCOMPARE(n.box("Txtnote")->text(), QStringLiteral("7"));
    QCOMPARE(n.box("Txtsubgroupname")->text(), QStringLiteral("Govt"));
    QCOMPARE(n.drcr()->currentText(), QStringLiteral("D"));
    QCOMPARE(n.buttonsOn(), (QStringList{"Cmdedit", "Cmddelete"}));
    // Moving about the grid afterwards does not change which note is edited.
    n.grid()->setCurrentCell(0, 0);
    n.box("Txtnote")->setText("8");
    n.box("Txtgroupname")->setText("Investments");
    n.drcr()->setFocus();
    QTest::keyClick(n.drcr(), Qt::Key_Return);   // changing: Enter goes to Edit
    QVERIFY(n.button("Cmdedit")->hasFocus());
    QTest::keyClick(n.button("Cmdedit"), Qt::Key_Return);
    // Note 7 becomes 8 and its group is renamed, while the count stays 2. The row is updated in
    // place rather than added.
    QCOMPARE(n.rows(), (QStringList{"5|A0101|Cash|||D", "8|A0201|Investments|Govt||D"}));
    QCOMPARE(m_db->count("tbl_report_notes"), 2);
    QCOMPARE(n.buttonsOn(), QStringList());
}

void tst_reportnotes::editCannotDuplicatePair()
{
    m_db->exec("INSERT INTO tbl_report_notes VALUES (5, 'A0101', 'Cash', '', '', 'D'), "
               "(7, 'A0201', 'Investment', '', '', 'D')");
    MessageLog log;
    NotesWindow n;
    n.clickRow(1);
    n.box("Txtnote")->setText("5");
    // Note 5 with "a0101" matches the stored 5/A0101 when case is ignored, so the edit is refused
    // and both rows stay as they were.
    n.box("Txtacccode")->setText("a0101");
    n.button("Cmdedit")->click();
    QCOMPARE(log.last(), QStringLiteral("Record already exists !!"));
    QCOMPARE(m_db->count("tbl_report_notes", "note = 5"), 1);
    QCOMPARE(m_db->count("tbl_report_notes", "note = 7 AND str_account_code = 'A0201'"), 1);
    // Still changing the note: corrected, it goes through.
    QCOMPARE(n.buttonsOn(), (QStringList{"Cmdedit", "Cmddelete"}));
    n.box("Txtnote")->setText("6");
    n.button("Cmdedit")->click();
    // Note 6 goes through with the account stored exactly as typed, lowercase "a0101".
    QCOMPARE(n.rows(), (QStringList{"5|A0101|Cash|||D", "6|a0101|Investment|||D"}));
    // The same pair with a new name is a change, not a duplicate.
    n.clickRow(0);
    n.box("Txtacccode")->setText("A0101");
    n.box("Txtgroupname")->setText("Cash in hand");
    n.button("Cmdedit")->click();
    QCOMPARE(n.rows().first(), QStringLiteral("5|A0101|Cash in hand|||D"));
}

void tst_reportnotes::deleteNote()
{
    m_db->exec("INSERT INTO tbl_report_notes VALUES (5, 'A0101', 'Cash', '', '', 'D'), "
               "(7, 'A0201', 'Investment', '', '', 'D')");
    MessageLog log;
    NotesWindow n;
    n.clickRow(0);
    // No at the delete confirmation keeps both rows and returns the buttons to idle.
    log.answerNo();
    n.button("Cmddelete")->click();
    QCOMPARE(log.last(), QStringLiteral("Delete Confirm?"));
    QCOMPARE(log.shown().last().title, QStringLiteral("Delete Confirmation "));
    QCOMPARE(m_db->count("tbl_report_notes"), 2);
    QCOMPARE(n.buttonsOn(), QStringList());

    n.clickRow(0);
    n.button("Cmddelete")->click();
    QCOMPARE(n.rows(), QStringList{"7|A0201|Investment|||D"});
    // The last note deleted: the grid shows no row that is gone.
    n.clickRow(0);
    n.button("Cmddelete")->click();
    QCOMPARE(m_db->count("tbl_report_notes"), 0);
    QCOMPARE(n.grid()->rowCount(), 0);
}

void tst_reportnotes::deleteWithoutRowDoesNothing()
{
    m_db->exec("INSERT INTO tbl_report_notes VALUES (5, 'A0101', 'Cash', '', '', 'D')");
    MessageLog log;
    NotesWindow n;
    // A current cell set in code does not count as a chosen row. Calling deleteNote() and
    // editNote() directly then shows no message, changes nothing and keeps the typed "5".
    n.grid()->setCurrentCell(0, 0);     // a current row, but none chosen
    n.box("Txtnote")->setText("5");
    n.w.deleteNote();
    n.w.editNote();
    QCOMPARE(log.count(), 0);
    QCOMPARE(m_db->count("tbl_report_notes"), 1);
    QCOMPARE(n.box("Txtnote")->text(), QStringLiteral("5"));
}

QTEST_MAIN(tst_reportnotes)
#include "tst_reportnotes.moc"
