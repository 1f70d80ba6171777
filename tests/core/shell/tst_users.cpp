/*
 * Tests the Users window by showing a real one and driving its boxes and buttons with synthetic
 * key and mouse events, each test against its own TestDatabase. Users are seeded through UserStore
 * before a Window is built, since the grid is checked as soon as the window exists. Results are
 * read three ways: the messages MessageLog captured, the rows of TBL_USERS, and UserStore's login
 * check on a fresh load.
 */
#include "core/db/appstate.h"
#include "core/shell/corewindows.h"
#include "core/shell/frmmdiform.h"
#include "core/shell/passwordhash.h"
#include "core/shell/users.h"
#include "core/shell/userstore.h"
#include "core/window/windowregistry.h"
#include "testsupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// The exact text logged after a successful save; checks compares the whole log to it and uses it
// to choose which assertions apply.
const QString Saved = QStringLiteral("Record saved properly");

// Types text as the keyboard would, letters beyond Latin-1 too.
void type(QWidget *box, const QString &text)
{
    // Each QChar goes as its own press and release with key code 0 and the character as event
    // text, so the box inserts it from the text and no Qt::Key value is needed.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

// Seeds a user straight through UserStore, not through the window; on failure the reason in why is
// printed.
void addUser(const QString &name, const QString &password)
{
    QString why;
    QVERIFY2(UserStore::save(name, password, &why), qPrintable(why));
}

// One string per row, serial number and name joined by '|', e.g. "1|Alpha"; every row must have
// items in both columns.
QStringList gridRows(const QTableWidget *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r)
        rows << grid->item(r, 0)->text() + "|" + grid->item(r, 1)->text();
    return rows;
}

// Reloads the users on every call, so the answer reflects what was written, not what the window
// shows; a failed load is reported as Refused.
UserStore::Check loginCheck(const QString &name, const QString &password)
{
    QList<UserRecord> users;
    if (!UserStore::load(&users))
        return UserStore::Check::Refused;
    return UserStore::checkLogin(users, name, password).check;
}

// The window on screen, driven through its boxes as a user would.
struct Window
{
    // Declared first so it is built before the findChild initializers below run, since members
    // initialize in declaration order.
    Users w;
    QLineEdit *name = w.findChild<QLineEdit *>("txtUserName");
    QLineEdit *password = w.findChild<QLineEdit *>("txtPassword");
    QLineEdit *confirm = w.findChild<QLineEdit *>("txtConfirmPassword");
    QPushButton *save = w.findChild<QPushButton *>("CmdSave");
    QTableWidget *grid = w.findChild<QTableWidget *>("GridList");

    // Shown and active before any test types, so focus moves and key clicks reach its boxes.
    Window()
    {
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
    // Types into the three boxes with Enter after each: the focus ends on
    // Save, where a key saves.
    void enter(const QString &n, const QString &p, const QString &c)
    {
        // Each box is cleared and focused first so earlier text and focus don't carry over; the
        // conditional picks n, p or c for the box in hand.
        for (QLineEdit *box : {name, password, confirm}) {
            box->clear();
            box->setFocus();
            type(box, box == name ? n : box == password ? p : c);
            QTest::keyClick(box, Qt::Key_Return);
        }
    }
};

} // namespace

class tst_users : public QObject
{
    Q_OBJECT
private slots:
    void layoutAndGrid();
    void checks_data();
    void checks();
    void saveReplacesTheUser_data();
    void saveReplacesTheUser();
    void failedWriteKeepsTheOldUser();
    void gridClickCopiesTheName();
    void openedFromTheMainWindow();

private:
    // Quick hashes; the stored strings carry their own count.
    const Seam<int> m_iterations{PasswordHash::setIterations, 1000, PasswordHash::iterations()};
};

// Besides labels and headings, the grid must list users by name, not in the order bravo, Alpha,
// charlie they were added, numbering rows from 1.
void tst_users::layoutAndGrid()
{
    TestDatabase db;
    {
        // Scoped so this window is gone before users are added.
        Window empty;
        QCOMPARE(empty.grid->rowCount(), 0);   // only the heading row
    }
    addUser("bravo", "x");
    addUser("Alpha", "x");
    addUser("charlie", "x");
    Window win;
    QCOMPARE(win.w.findChild<QLabel *>("lblUserName")->text(), QString("User Name"));
    QCOMPARE(win.w.findChild<QLabel *>("lblPassword")->text(), QString("Password"));
    QCOMPARE(win.w.findChild<QLabel *>("lblConfirmPassword")->text(), QString("Confirm Password"));
    QCOMPARE(win.password->echoMode(), QLineEdit::Password);
    QCOMPARE(win.confirm->echoMode(), QLineEdit::Password);
    QCOMPARE(win.save->text(), QString("&Save"));
    QCOMPARE(win.w.findChild<QPushButton *>("cmdExit")->text(), QString("E&xit"));
    QCOMPARE(win.grid->horizontalHeaderItem(0)->text(), QString("Sl. No."));
    QCOMPARE(win.grid->horizontalHeaderItem(1)->text(), QString("User Name"));
    QCOMPARE(win.grid->horizontalHeader()->defaultAlignment(), Qt::AlignCenter);
    QCOMPARE(gridRows(win.grid), (QStringList{"1|Alpha", "2|bravo", "3|charlie"}));
    QCOMPARE(db.count("TBL_USERS"), 3);
}

void tst_users::checks_data()
{
    // Rows give the three typed texts, the single message expected and, for a refusal, the name of
    // the focused box; the saving row leaves focus empty because it is not checked.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");   // the box that has the focus after a refusal

    QTest::newRow("no name") << "" << "a" << "a" << "Provide UserName." << "txtUserName";
    QTest::newRow("no password") << "u" << "" << "a" << "Provide Password." << "txtPassword";
    QTest::newRow("no confirmation") << "u" << "a" << "" << "Provide Password." << "txtConfirmPassword";
    // Password and confirmation are compared with case: Pass against pass is refused.
    QTest::newRow("confirmation differs in case") << "u" << "Pass" << "pass" << "Check Password."
                                                  << "txtConfirmPassword";
    // With all three empty only the name's message is logged, so the name is checked first.
    QTest::newRow("first failure wins") << "" << "" << "" << "Provide UserName." << "txtUserName";
    // Whitespace-only texts pass every check, and the three-space name must be stored unchanged.
    QTest::newRow("blanks are not empty") << "   " << " " << " " << Saved << "";
}

void tst_users::checks()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, confirm);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    TestDatabase db;
    MessageLog log;
    Window win;
    win.enter(name, password, confirm);
    // Enter after each box moves focus along, so after the third it must rest on Save; Return
    // there runs the save.
    QCOMPARE(QApplication::focusWidget(), win.save);
    QTest::keyClick(win.save, Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{message});
    if (message == Saved) {
        QCOMPARE(db.count("TBL_USERS"), 1);
        QCOMPARE(db.scalar("SELECT UserName FROM TBL_USERS").toString(), name);
    } else {
        QCOMPARE(db.count("TBL_USERS"), 0);   // nothing written until every check passes
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }
}

void tst_users::saveReplacesTheUser_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::newRow("same name") << "Admin" << "Admin";
    // Stored and typed names differ only in letter case, yet the save must replace the stored
    // user.
    QTest::newRow("name in other case") << "Admin" << "ADMIN";
    QTest::newRow("non-ASCII name in other case") << QString::fromUtf8("Σοφία") << QString::fromUtf8("ΣΟΦΊΑ");
    // The name holds apostrophes and a statement's text; the count of 2 and Zed's login afterwards
    // show it was stored only as a name.
    QTest::newRow("apostrophes and SQL text") << "O'Brien'; DELETE FROM TBL_USERS;--"
                                              << "o'brien'; DELETE FROM TBL_USERS;--";
}

void tst_users::saveReplacesTheUser()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);

    TestDatabase db;
    addUser(stored, "old'pw");
    addUser("Zed", "z");
    MessageLog log;
    Window win;
    // The new password holds both kinds of quote mark, and Save is clicked with the mouse rather
    // than pressed.
    win.enter(typed, "New'Pw\"", "New'Pw\"");
    QTest::mouseClick(win.save, Qt::LeftButton);

    QCOMPARE(log.texts(), QStringList{Saved});
    QCOMPARE(win.name->text(), QString());
    QCOMPARE(win.password->text(), QString());
    QCOMPARE(win.confirm->text(), QString());
    // One row for the name, as typed now, with the new password.
    QCOMPARE(db.count("TBL_USERS"), 2);
    QCOMPARE(gridRows(win.grid).size(), 2);
    // Where the typed name lands among the sorted rows depends on how it sorts against Zed, so
    // either row number is accepted.
    QVERIFY(gridRows(win.grid).contains("1|" + typed) || gridRows(win.grid).contains("2|" + typed));
    // The stored spelling logs in with the new password, so names match regardless of case; the
    // old password fails, and the new one in other case gives WrongCase rather than Refused.
    QCOMPARE(loginCheck(stored, "New'Pw\""), UserStore::Check::Accepted);
    QCOMPARE(loginCheck(typed, "old'pw"), UserStore::Check::Refused);
    QCOMPARE(loginCheck(typed, "new'pw\""), UserStore::Check::WrongCase);
    QCOMPARE(loginCheck("Zed", "z"), UserStore::Check::Accepted);
}

void tst_users::failedWriteKeepsTheOldUser()
{
    TestDatabase db;
    addUser("Admin", "old");
    // The delete goes through, the insert fails: the whole save must roll back.
    QVERIFY(db.exec("CREATE TRIGGER refuse BEFORE INSERT ON TBL_USERS BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    MessageLog log;
    Window win;
    win.enter("admin", "new", "new");
    QTest::mouseClick(win.save, Qt::LeftButton);
    // Exactly one message, carrying the trigger's error text instead of the save notice.
    QCOMPARE(log.count(), 1);
    QVERIFY(log.last().contains("disk full"));
    QVERIFY(!log.texts().contains(Saved));
    QCOMPARE(win.name->text(), QString("admin"));   // the typing is kept for another try
    // Still one row and the old password still works, so the delete was undone; the grid keeps the
    // stored spelling Admin.
    QCOMPARE(db.count("TBL_USERS"), 1);
    QCOMPARE(loginCheck("Admin", "old"), UserStore::Check::Accepted);
    QCOMPARE(gridRows(win.grid), QStringList{"1|Admin"});
}

void tst_users::gridClickCopiesTheName()
{
    TestDatabase db;
    addUser("Alpha", "a");
    addUser("Beta", "b");
    Window win;
    win.password->setText("kept");
    // Row 1, column 0 is the second user's serial-number cell, and clicking it still copies that
    // row's name; visualRect is in viewport coordinates, so the click goes to the viewport.
    const QRect cell = win.grid->visualRect(win.grid->model()->index(1, 0));
    QTest::mouseClick(win.grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(win.name->text(), QString("Beta"));
    QCOMPARE(win.password->text(), QString("kept"));
}

void tst_users::openedFromTheMainWindow()
{
    TestDatabase db;
    registerCoreWindows(WindowRegistry::instance());
    frmMDIForm main;
    main.show();
    QWidget *child = main.showChild("Users");
    QVERIFY(qobject_cast<Users *>(child));
    QCOMPARE(main.showChild("Users"), child);   // one instance
    QTest::mouseClick(child->findChild<QPushButton *>("cmdExit"), Qt::LeftButton);
    // QTRY_VERIFY polls because the subwindow list may only empty once events are processed.
    QTRY_VERIFY(main.mdiArea()->subWindowList().isEmpty());
}

QTEST_MAIN(tst_users)
#include "tst_users.moc"
