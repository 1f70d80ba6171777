/*
 * Qt Test suite that drives the login window the way a user would, with key events typed into the
 * name and password boxes and Enter to submit. Each test builds its own TestDatabase, seeds users
 * through UserStore, captures message boxes with MessageLog, and judges the result by whether a
 * main window is visible and what appState().LoginUserName holds. Seam objects swap in
 * replacements for the hash iteration count, the second-password prompt and the data-source
 * resolver. cleanup deletes every main window after each run, so each check of mainWindow() sees
 * only what that run opened.
 */
#include "core/db/appstate.h"
#include "core/db/connection.h"
#include "core/shell/frmmdiform.h"
#include "core/shell/login.h"
#include "core/shell/passwordhash.h"
#include "core/shell/passwordprompt.h"
#include "core/shell/userstore.h"
#include "testsupport.h"

#include <QApplication>
#include <QPointer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {

// Expected message texts. In login_data they mark the refused rows, so any other outcome string
// means a successful login under that stored name.
const QString Proper = QStringLiteral("Provide proper user name and password.");
const QString NotCorrect = QStringLiteral("Password is not correct.");

// Types text as the keyboard would, letters beyond Latin-1 too.
void type(QWidget *box, const QString &text)
{
    // Each QChar goes out as a press and release with key code 0 and the character as the event
    // text, so the line edit inserts it from the text, with no Qt::Key value needed for letters
    // such as Σ or ü.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

// Returns the first visible frmMDIForm among the top-level widgets, or nullptr if there is none;
// the tests treat non-null as a successful login.
frmMDIForm *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<frmMDIForm *>(w); m && m->isVisible())
            return m;
    return nullptr;
}

void closeMainWindows()
{
    // Collected first: deleting a main window deletes its menus, which are
    // top-level widgets of the same list.
    QList<QPointer<frmMDIForm>> mains;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<frmMDIForm *>(w))
            mains << m;
    // A QPointer becomes null if its window was already deleted by an earlier deletion, and
    // deleting null does nothing.
    for (const QPointer<frmMDIForm> &m : mains)
        delete m.data();
}

// QVERIFY2 only returns from this helper, so a failed save is recorded as a failure while the
// calling test keeps running.
void addUser(const QString &name, const QString &password)
{
    QString why;
    QVERIFY2(UserStore::save(name, password, &why), qPrintable(why));
}

// A login window on screen with the given text typed, then Enter in the
// password box, as a user would.
struct Attempt
{
    // Members initialise in declaration order, so the window exists before the two findChild
    // lookups below run.
    LogIn window;
    QLineEdit *name = window.findChild<QLineEdit *>("txtUserName");
    QLineEdit *password = window.findChild<QLineEdit *>("txtPassword");

    Attempt()
    {
        window.show();
        window.activateWindow();
        // A failed wait returns from the constructor only; the test then goes on with a window
        // that may not be active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    void run(const QString &typedName, const QString &typedPassword)
    {
        // type() sends straight to the box whatever has focus, but the Return in the name box
        // relies on focus to move on to the password box.
        name->setFocus();
        type(name, typedName);
        QTest::keyClick(name, Qt::Key_Return);
        type(password, typedPassword);
        QTest::keyClick(password, Qt::Key_Return);
    }
};

} // namespace

class tst_login : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void layoutAndKeys();
    void login_data();
    void login();
    void firstUser_data();
    void firstUser();
    void connectionFailureKeepsLoginOpen_data();
    void connectionFailureKeepsLoginOpen();
    void cancelAndCloseBoxEndTheRun_data();
    void cancelAndCloseBoxEndTheRun();
    void passwordsAreNeverStoredAsTyped();

private:
    // Quick hashes; the stored strings carry their own count.
    const Seam<int> m_iterations{PasswordHash::setIterations, 1000, PasswordHash::iterations()};
};

// Qt Test calls this after every test function and after every data row, so each row starts with
// no main window.
void tst_login::cleanup()
{
    closeMainWindows();
}

void tst_login::layoutAndKeys()
{
    TestDatabase db;
    Attempt a;
    QVERIFY(QTest::qWaitForWindowActive(&a.window));
    QCOMPARE(a.window.windowTitle(), QString("Login"));
    QCOMPARE(a.window.findChild<QLabel *>("Label1_0")->text(), QString("User Name:"));
    QCOMPARE(a.window.findChild<QLabel *>("Label1_1")->text(), QString("Password:"));
    auto *ok = a.window.findChild<QPushButton *>("cmdok");
    auto *cancel = a.window.findChild<QPushButton *>("CmdCancel");
    QCOMPARE(ok->text(), QString("&Ok"));
    QCOMPARE(cancel->text(), QString("&Cancel"));
    QCOMPARE(a.password->echoMode(), QLineEdit::Password);
    QVERIFY(a.window.findChild<QWidget *>("Frame1"));

    // Focus starts in the name; Tab runs name, password, Ok, Cancel.
    QCOMPARE(QApplication::focusWidget(), a.name);
    // The list ends with the name box, which checks that Tab wraps from Cancel back to the first
    // box.
    const QList<QWidget *> order{a.password, ok, cancel, a.name};
    for (QWidget *next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }

    // Enter moves from the name to the password; a box taking the focus
    // selects its whole text.
    type(a.password, "pw");
    // The password text is typed before focus arrives there, so the selection checked below comes
    // from gaining focus, not from typing.
    type(a.name, "Admin");
    QTest::keyClick(a.name, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), a.password);
    // QTRY_COMPARE polls until the timeout because the select-all may be applied after the focus
    // change has been handled.
    QTRY_COMPARE(a.password->selectedText(), QString("pw"));
    // A mouse click into the name box should also select its whole text.
    QTest::mouseClick(a.name, Qt::LeftButton);
    QTRY_COMPARE(a.name->selectedText(), QString("Admin"));

    QTest::qWait(50);   // nothing ran from the keys alone
    QVERIFY(a.window.isVisible());
    QVERIFY(!mainWindow());
}

void tst_login::login_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("outcome");   // the stored name of a login, or the message

    QTest::newRow("right name and password") << "Admin" << "Secret" << "Admin";
    // The name match ignores case and the stored spelling is what gets logged in: "aDMIN" gives
    // "Admin".
    QTest::newRow("name in other case: name as stored") << "aDMIN" << "Secret" << "Admin";
    // A password that differs only in case gets its own message, while any other wrong password
    // ("Secret1") gets the general one.
    QTest::newRow("password in other case") << "Admin" << "secret" << NotCorrect;
    QTest::newRow("wrong password") << "Admin" << "Secret1" << Proper;
    QTest::newRow("unknown user") << "Nobody" << "Secret" << Proper;
    QTest::newRow("both boxes empty") << "" << "" << Proper;
    // The name is not trimmed, so "Admin " does not match "Admin".
    QTest::newRow("name with trailing blank is another name") << "Admin " << "Secret" << Proper;
    QTest::newRow("non-ASCII name in other case") << QString::fromUtf8("ΣΟΦΊΑ") << QString::fromUtf8("Päss'wörd")
                                                  << QString::fromUtf8("Σοφία");
    QTest::newRow("non-ASCII password in other case") << QString::fromUtf8("σοφία") << QString::fromUtf8("PÄSS'WÖRD")
                                                      << NotCorrect;
    // Quote-laden input must be taken literally and match nobody.
    QTest::newRow("SQL text in both boxes") << "x' OR '1'='1" << "' OR ''='" << Proper;
    QTest::newRow("apostrophes and SQL stored literally") << "o'brien\"); DROP TABLE TBL_USERS;--" << "a'b\"c"
                                                          << "O'Brien\"); DROP TABLE TBL_USERS;--";
}

void tst_login::login()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, outcome);

    TestDatabase db;
    addUser("Admin", "Secret");
    addUser(QString::fromUtf8("Σοφία"), QString::fromUtf8("Päss'wörd"));
    addUser("O'Brien\"); DROP TABLE TBL_USERS;--", "a'b\"c");
    appState().db.close();   // the login opens its own connection
    MessageLog log;

    Attempt a;
    // Snapshot of the global hash counter, so only the work done by this attempt is measured.
    const quint64 before = PasswordHash::iterationsComputed();
    a.run(name, password);

    if (outcome == Proper || outcome == NotCorrect) {
        QCOMPARE(log.texts(), QStringList{outcome});
        // A refusal costs two checks of the stored count whether the name
        // exists or not: its time tells no one which names do.
        QCOMPARE(PasswordHash::iterationsComputed() - before, quint64(2 * 1000));
        QVERIFY(a.window.isVisible());
        QVERIFY(!mainWindow());
        QVERIFY(appState().LoginUserName.isEmpty());
        // Neither box is cleared; the focus stays where it was.
        QCOMPARE(a.name->text(), name);
        QCOMPARE(a.password->text(), password);
        // Enter was pressed in the password box, and a refusal leaves the focus there.
        QCOMPARE(QApplication::focusWidget(), a.password);
    } else {
        QVERIFY(!log.texts().contains(Proper) && !log.texts().contains(NotCorrect));
        QCOMPARE(appState().LoginUserName, outcome);
        QVERIFY(!a.window.isVisible());
        QVERIFY(mainWindow());
    }
    // All three seeded rows survive every row, including the one whose name holds DROP TABLE text.
    QCOMPARE(db.count("TBL_USERS"), 3);
}

void tst_login::firstUser_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("createYes");
    QTest::addColumn<QString>("typedAgain");   // "<cancel>" cancels the second prompt
    QTest::addColumn<bool>("created");
    QTest::addColumn<QStringList>("messages");  // after the question, if asked

    // The question quotes the name that was typed, here "Ünal".
    const QString question = QStringLiteral("No user has been created yet.\n\n"
                                            "Create the user \"Ünal\" with the password you typed?");
    QTest::newRow("created after the password a second time")
        << "p'w" << true << "p'w" << true << QStringList{question};
    QTest::newRow("No creates nothing") << "p'w" << false << "" << false << QStringList{question};
    QTest::newRow("cancelled second prompt") << "p'w" << true << "<cancel>" << false << QStringList{question};
    QTest::newRow("second password differs") << "p'w" << true << "P'W" << false
                                             << QStringList{question, "Check Password."};
    // With an empty password the creation question is never asked, and only the general refusal
    // appears.
    QTest::newRow("empty password asks nothing") << "" << true << "" << false << QStringList{Proper};
}

void tst_login::firstUser()
{
    QFETCH(QString, password);
    QFETCH(bool, createYes);
    QFETCH(QString, typedAgain);
    QFETCH(bool, created);
    QFETCH(QStringList, messages);

    TestDatabase db;
    MessageLog log;
    // The answer MessageLog gives to the creation question: Yes leads on to the second-password
    // prompt.
    log.defaultAnswer = createYes ? Messages::Answer::Yes : Messages::Answer::No;
    QStringList prompted;
    // The handler records the user it was asked about and returns the second password, or nullopt
    // to act as a cancel.
    const Seam prompt(PasswordPrompt::setHandler, [&](const QString &user) -> std::optional<QString> {
        prompted << user;
        if (typedAgain == "<cancel>")
            return std::nullopt;
        return typedAgain;
    });

    Attempt a;
    a.run(QString::fromUtf8("Ünal"), password);

    // Only the leading messages are compared, so any messages that follow them do not fail the
    // row.
    QCOMPARE(log.texts().mid(0, messages.size()), messages);
    // The prompt runs once only when the question was answered Yes and the password was not empty.
    QCOMPARE(prompted.size(), createYes && !password.isEmpty() ? 1 : 0);
    QCOMPARE(db.count("TBL_USERS"), created ? 1 : 0);
    QCOMPARE(bool(mainWindow()), created);
    QCOMPARE(a.window.isVisible(), !created);
    if (created) {
        QCOMPARE(appState().LoginUserName, QString::fromUtf8("Ünal"));
        // The user so made logs in again, in any case of the name.
        QList<UserRecord> users;
        QVERIFY(UserStore::load(&users));
        // A differently cased name such as "üNAL" is accepted for the user just created.
        QCOMPARE(UserStore::checkLogin(users, QString::fromUtf8("üNAL"), password).check,
                 UserStore::Check::Accepted);
    }
}

void tst_login::connectionFailureKeepsLoginOpen_data()
{
    QTest::addColumn<QString>("target");   // "unregistered", "foreign", "missing"
    QTest::newRow("data source not registered") << "unregistered";
    QTest::newRow("file of another kind") << "foreign";
    QTest::newRow("missing file, creation refused") << "missing";
}

void tst_login::connectionFailureKeepsLoginOpen()
{
    QFETCH(QString, target);
    TestDatabase db;
    addUser("Admin", "Secret");
    // 4096 bytes of 'x' make a file that exists but is no database.
    const QString foreign = db.folder() + "/notes.txt";
    QFile f(foreign);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    MessageLog log;
    // No refuses the offer to create a missing database, which the check for the moved file
    // confirms.
    log.defaultAnswer = Messages::Answer::No;
    Attempt a;
    {
        // To the end of the block the data source names no usable database; then the test's own again.
        const Seam source(
            setDataSourceResolver,
            [&](QString *whyNot) -> QString {
                if (target == "foreign")
                    return foreign;
                if (target == "missing")
                    return db.folder() + "/moved/zpt.db";
                *whyNot = "The data source DSNZPT is not registered, so the database cannot be found.";
                return QString();
            },
            [&](QString *) { return db.file(); });
        a.run("Admin", "Secret");
        // Each kind of failure is reported by exactly one message.
        QCOMPARE(log.count(), 1);
        QVERIFY(a.window.isVisible());
        QVERIFY(!mainWindow());
        QVERIFY(!QFile::exists(db.folder() + "/moved/zpt.db"));
    }

    // A second OK opens a new connection again.
    log.clear();
    // The refused attempt left both boxes filled, so Return in the password box submits
    // "Admin"/"Secret" again, now through the restored resolver.
    QTest::keyClick(a.password, Qt::Key_Return);
    QCOMPARE(log.count(), 0);
    QCOMPARE(appState().LoginUserName, QString("Admin"));
    QVERIFY(mainWindow());
}

void tst_login::cancelAndCloseBoxEndTheRun_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
}

void tst_login::cancelAndCloseBoxEndTheRun()
{
    QFETCH(bool, closeBox);
    TestDatabase db;
    addUser("Admin", "Secret");
    MessageLog log;
    Attempt a;
    type(a.name, "Admin");
    type(a.password, "Secret");
    // Inside the application's own event loop, which must end.
    QTimer::singleShot(0, &a.window, [&] {
        if (closeBox)
            a.window.close();
        else
            QTest::mouseClick(a.window.findChild<QPushButton *>("CmdCancel"), Qt::LeftButton);
    });
    // Guard: if the loop never ends, exit code 1 fails the comparison below instead of hanging the
    // run.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!a.window.isVisible());
    QVERIFY(!mainWindow());
    QVERIFY(appState().LoginUserName.isEmpty());
    QCOMPARE(log.count(), 0);
}

void tst_login::passwordsAreNeverStoredAsTyped()
{
    TestDatabase db;
    MessageLog log;
    // The prompt returns the same password that was typed, so the first login creates the user.
    const Seam prompt(PasswordPrompt::setHandler, [](const QString &) { return std::optional<QString>("Secret"); });
    {
        // The block destroys this login window before users are added directly.
        Attempt first;   // the first user, made at login
        first.run("Admin", "Secret");
        QVERIFY(mainWindow());
    }
    addUser("Second", "Secret");
    addUser("Third", QString::fromUtf8("Päss'wörd"));

    // A stored value must be the pbkdf2-sha256 tag, a decimal field, then two base64 fields, all
    // separated by '$'.
    const QRegularExpression form("^pbkdf2-sha256\\$[0-9]+\\$[A-Za-z0-9+/=]+\\$[A-Za-z0-9+/=]+$");
    QStringList hashes;
    QSqlQuery q;
    // Two columns per row over three users gives six strings.
    QVERIFY(appState().db.run(q, "SELECT Password, PasswordCaseless FROM TBL_USERS"));
    while (q.next()) {
        for (int c = 0; c < 2; ++c) {
            const QString stored = q.value(c).toString();
            QVERIFY2(form.match(stored).hasMatch(), qPrintable(stored));
            for (const QString &typed : {QString("Secret"), QString("secret"), QString::fromUtf8("Päss'wörd")})
                QVERIFY(!stored.contains(typed));
            hashes << stored;
        }
    }
    QCOMPARE(hashes.size(), 6);
    hashes.removeDuplicates();
    QCOMPARE(hashes.size(), 6);   // salted: one password never gives one string twice
    QVERIFY(!PasswordHash::verify("Secret", "Secret"));   // a plain value never counts as a hash
}

// QTEST_MAIN builds the QApplication the widgets need and runs each private slot as a test.
QTEST_MAIN(tst_login)
#include "tst_login.moc"
