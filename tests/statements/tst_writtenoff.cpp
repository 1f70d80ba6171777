// The written-off loan accounts window, driven through its widgets.
#include "core/db/appstate.h"
#include "core/db/configuration.h"
#include "statements/frmwrittenoffloanaccanalysis.h"
#include "statements/writtenoff.h"
#include "statementdriver.h"
#include "statementfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace {
// Looks up the window's widgets by object name once, so each test can reach them by role; a name
// that the window lacks leaves that pointer null.
struct Form
{
    explicit Form(StatementWindow *w) : w(w)
    {
        branch = w->findChild<QLineEdit *>("txtBRCode");
        date = w->findChild<QLineEdit *>("TxtClosingDate");
        name = w->findChild<QLabel *>("lblBranchName");
        account = w->findChild<QLabel *>("lblaccount");
        title = w->findChild<QLabel *>("Label1");
        ledger = w->findChild<QLabel *>("lblTotalBorrowinledger");
        total = w->findChild<QLabel *>("lblTotalBorrow");
        opening = w->findChild<QLineEdit *>("txtPayable");
        written = w->findChild<QLineEdit *>("txtOthers");
        recovery = w->findChild<QLineEdit *>("txtRecovery");
        suit = w->findChild<QLineEdit *>("txtSuitFieldAmnt");
        save = w->findChild<QPushButton *>("CmdSave");
        append = w->findChild<QPushButton *>("cmdappend");
    }
    void open(const QString &code) { OpenStatement(branch, date, code); }
    // Replaces a box's text as the user does: select it all, type.
    static void type(QLineEdit *box, const QString &text)
    {
        // Focus comes first so that the key events reach this box and its editing slots run as
        // they would for a user.
        box->setFocus();
        // Selecting all makes the typed text replace the loaded value instead of being added to
        // it.
        box->selectAll();
        // keyClicks with an empty string sends no key at all, so a blank box is made by pressing
        // Delete on the selection.
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, text);
    }
    void pressSave()
    {
        save->setFocus();
        QTest::keyClick(save, Qt::Key_Return);
    }
    // The order is opening, written, recovery, suit, which is the order of saveChecks' box list
    // and of its boxes data column.
    QStringList boxes() const { return {opening->text(), written->text(), recovery->text(), suit->text()}; }
    StatementWindow *w;
    QLineEdit *branch, *date, *opening, *written, *recovery, *suit;
    QLabel *name, *account, *title, *ledger, *total;
    QPushButton *save, *append;
};

// Every row of the table, in a fixed order, as "branch date opening written recovery suit".
QStringList storedRows()
{
    // Ordered by the table's first two columns, branch then date, so the expected lists below are
    // written in that order.
    return tableRows("TBL_WRITTEN_OFF_LOAN", "1, 2");
}
} // namespace

class tst_writtenoff : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layoutAndLoad();
    void keyingAndSaving();
    void saveChecks_data();
    void saveChecks();
    void lettersCountAsTheirLeadingNumber();

private:
    // Created in init and deleted in cleanup, so each test function starts from the same freshly
    // seeded database.
    TestDatabase *m_db = nullptr;
};

void tst_writtenoff::init()
{
    m_db = new TestDatabase;
    seedRegion(*m_db);
    // Names A12 as the account the window reports on; layoutAndLoad expects it shown as "A/C :
    // A12".
    appState().WrittenLoanList = QStringLiteral("'A12'");
    BuildCheckSql();
    seedAccount(*m_db, "A12", "Written-off loans", 2, "A1", "N");
    seedAccount(*m_db, "A1201", "Written-off loans, staff", 3, "A12", "Y", "CO");
    seedAccount(*m_db, "A1202", "Written-off loans, others", 3, "A12", "Y", "CO");
    // Amounts are kept in hundredths: 30000 is shown as 300.00 and 12000 as 120.00.
    const QString ledger = "INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, '2014-12-31', ?, 'u', '2015-01-05 10:00:00')";
    // Two child accounts with figures: the first (by account) is the ledger figure, not their sum.
    m_db->exec(ledger, {"A1202", "00301", 5000});
    // For 00301, A1202 is inserted first, yet the expected ledger figure is 300.00 from A1201
    // rather than 50.00 from A1202 or the sum 350.00.
    m_db->exec(ledger, {"A1201", "00301", 30000});
    m_db->exec(ledger, {"A1201", "00201", 12000});   // an office kept by 00105: a statement of its own
}

void tst_writtenoff::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void tst_writtenoff::layoutAndLoad()
{
    // Stored as 100, 50, 30 and 75.50; the expected total of 120.00 is 100 + 50 - 30, so recovery
    // is taken away and suits are left out.
    m_db->exec("INSERT INTO TBL_WRITTEN_OFF_LOAN VALUES ('00201', '2014-12-31', 10000, 5000, 3000, 7550)");
    MessageLog log;
    frmWrittenOffLoanAccAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    QCOMPARE(f.title->text(), QStringLiteral("W R I T T E N  O F F  L O A N  A N A L Y S I S"));
    QCOMPARE(f.account->text(), QStringLiteral("A/C : A12"));
    QCOMPARE(f.date->text(), QStringLiteral("31/12/2014"));
    // Append is checked only for being shown and enabled; it is not in the tab order walked below.
    QVERIFY(f.append->isVisible() && f.append->isEnabled());
    QCOMPARE(f.append->text(), QStringLiteral("Append"));
    QCOMPARE(f.boxes(), QStringList(4, QString()));
    // The tab order of the form.
    QStringList order;
    // Starting from the branch box, each step follows the focus chain and skips widgets that take
    // no Tab focus or are hidden, and it stops after ten names.
    QWidget *at = f.branch;
    for (int i = 0; i < 10; ++i) {
        order << at->objectName();
        // A do-while loop always moves at least once, so the starting widget is never listed
        // twice.
        do
            at = at->nextInFocusChain();
        while (!(at->focusPolicy() & Qt::TabFocus) || !at->isVisibleTo(&w));
    }
    QCOMPARE(order, QStringList({"txtBRCode", "cmdFind", "TxtClosingDate", "txtPayable", "txtOthers", "txtRecovery",
                                 "txtSuitFieldAmnt", "CmdSave", "cmdClear", "cmdExit"}));

    // Nothing stored: empty movement boxes, "0" for suits.
    f.open("00301");
    QCOMPARE(f.name->text(), QStringLiteral("Gulshan Branch"));
    QCOMPARE(f.ledger->text(), QStringLiteral("300.00"));
    QCOMPARE(f.boxes(), QStringList({"", "", "", "0"}));
    QCOMPARE(f.total->text(), QStringLiteral("0.00"));   // what the boxes hold, not the ledger figure
    QTRY_VERIFY(f.opening->hasFocus());
    // A kept office is its own statement; a stored row as stored, suits to two decimals.
    f.open("00201");
    // Opening a kept office raises no message here, unlike the suspense window, which refuses one.
    QCOMPARE(log.count(), 0);
    QCOMPARE(f.ledger->text(), QStringLiteral("120.00"));
    QCOMPARE(f.boxes(), QStringList({"100", "50", "30", "75.50"}));
    QCOMPARE(f.total->text(), QStringLiteral("120.00"));
    // No ledger figure at all.
    f.open("00105");
    // With no ledger figure the label reads "0", not "0.00".
    QCOMPARE(f.ledger->text(), QStringLiteral("0"));
    QCOMPARE(f.boxes(), QStringList({"", "", "", "0"}));
}

void tst_writtenoff::keyingAndSaving()
{
    // A row for another date of the same branch; both saves below must leave it in place.
    m_db->exec("INSERT INTO TBL_WRITTEN_OFF_LOAN VALUES ('00301', '2013-12-31', 1, 2, 3, 4)");   // another date
    MessageLog log;
    frmWrittenOffLoanAccAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open("00301");
    QTRY_VERIFY(f.opening->hasFocus());
    QTest::keyClicks(f.opening, "200");
    // The total follows each keystroke, before Enter is pressed.
    QCOMPARE(f.total->text(), QStringLiteral("200.00"));
    QTest::keyClick(f.opening, Qt::Key_Return);
    QTRY_VERIFY(f.written->hasFocus());
    QTest::keyClicks(f.written, "150.25");
    QTest::keyClick(f.written, Qt::Key_Return);
    QTRY_VERIFY(f.recovery->hasFocus());
    QTest::keyClicks(f.recovery, "50.25");
    // 200 + 150.25 - 50.25 = 300.00, equal to the ledger figure.
    QCOMPARE(f.total->text(), QStringLiteral("300.00"));
    QTest::keyClick(f.recovery, Qt::Key_Return);
    QTRY_VERIFY(f.suit->hasFocus());
    // The box already holds "0", so it now reads "05"; it is stored as 500, that is 5.00.
    QTest::keyClicks(f.suit, "5");                    // after the "0" shown: suits take no part in the total
    QCOMPARE(f.total->text(), QStringLiteral("300.00"));
    QTest::keyClick(f.suit, Qt::Key_Return);
    QTRY_VERIFY(f.save->hasFocus());
    QTest::keyClick(f.save, Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    // Each figure is saved in hundredths: 150.25 becomes 15025.
    QCOMPARE(storedRows(), QStringList({"00301 2013-12-31 1 2 3 4", "00301 2014-12-31 20000 15025 5025 500"}));
    // Cleared; the date stays.
    QCOMPARE(f.boxes(), QStringList(4, QString()));
    QCOMPARE(f.branch->text(), QString());
    QCOMPARE(f.ledger->text(), QString());
    QCOMPARE(f.total->text(), QString());
    QCOMPARE(f.date->text(), QStringLiteral("31/12/2014"));
    // Saved again from the screen: one row for the key, replaced.
    f.open("00301");
    // On reload, suits come back with two decimals and the other boxes as plain numbers.
    QCOMPARE(f.boxes(), QStringList({"200", "150.25", "50.25", "5.00"}));
    Form::type(f.suit, "0");
    f.pressSave();
    QCOMPARE(log.last(), QStringLiteral("Record Saved Properly"));
    // The same branch and date still give a single row, with its suit now 0.
    QCOMPARE(storedRows(), QStringList({"00301 2013-12-31 1 2 3 4", "00301 2014-12-31 20000 15025 5025 0"}));
}

void tst_writtenoff::saveChecks_data()
{
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QStringList>("boxes");   // opening, written, recovery, suit
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("rows");
    // The row that saveChecks seeds for 00105; every refusal expects it unchanged.
    const QStringList before{"00105 2014-12-31 100 0 0 0"};
    // With empty boxes the total is 0, which differs from the ledger's 300.00, so the save is
    // refused and focus goes to the opening box.
    QTest::newRow("as loaded: nothing typed") << "00301" << QStringList{}
                                              << "Total input value should be equal to the Total Borrow value in ledger"
                                              << "txtPayable" << before;
    // 300 + 0 - 0.01 = 299.99, one hundredth short of 300.00.
    QTest::newRow("total differs") << "00301" << QStringList{"300", "", "0.01", "10"}
                                   << "Total input value should be equal to the Total Borrow value in ledger"
                                   << "txtPayable" << before;
    // The total agrees at 300.00, so the blank suit box is the only thing refused, and focus lands
    // on it.
    QTest::newRow("suits blank") << "00301" << QStringList{"300", "", "", ""}
                                 << "Suit Field Amount can not be blank" << "txtSuitFieldAmnt" << before;
    // The total check comes first, even with the suit box blank.
    QTest::newRow("suits blank, total differs") << "00301" << QStringList{"3", "", "", ""}
                                                << "Total input value should be equal to the Total Borrow value in ledger"
                                                << "txtPayable" << before;
    // -100 + 450 - 50 = 300.00 agrees with the ledger; the suit of -1 is stored as -100.
    QTest::newRow("negative amounts are stored") << "00301" << QStringList{"-100", "450", "50", "-1"}
                                                 << "Record Saved Properly" << "txtBRCode"
                                                 << QStringList{"00105 2014-12-31 100 0 0 0",
                                                                "00301 2014-12-31 -10000 45000 5000 -100"};
    // No ledger figure: the window clears without a word and the stored row stays.
    QTest::newRow("zero ledger") << "00105" << QStringList{"", "", "", "0"} << QString() << "txtBRCode"
                                 << before;
}

void tst_writtenoff::saveChecks()
{
    QFETCH(QString, branch);
    QFETCH(QStringList, boxes);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QStringList, rows);
    // Seeded before the window opens, so when 00105 is opened this row is present but not shown.
    m_db->exec("INSERT INTO TBL_WRITTEN_OFF_LOAN VALUES ('00105', '2014-12-31', 100, 0, 0, 0)");
    MessageLog log;
    frmWrittenOffLoanAccAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open(branch);
    // No ledger figure: the stored row, which could never agree with it, is not shown.
    if (branch == "00105")
        QCOMPARE(f.boxes(), QStringList({"", "", "", "0"}));
    const QList<QLineEdit *> order{f.opening, f.written, f.recovery, f.suit};
    // A shorter list leaves the remaining boxes as they were loaded.
    for (int i = 0; i < boxes.size(); ++i)
        Form::type(order[i], boxes[i]);
    f.pressSave();
    QCOMPARE(log.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(storedRows(), rows);
    // QTRY_ waits while focus moves through queued events; with no focused widget the expected
    // name is compared against an empty string.
    QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
    // After a save, or after the silent clear on a zero ledger, all four boxes are empty.
    if (message.isEmpty() || message == "Record Saved Properly")
        QCOMPARE(f.boxes(), QStringList(4, QString()));
}

void tst_writtenoff::lettersCountAsTheirLeadingNumber()
{
    MessageLog log;
    frmWrittenOffLoanAccAnalysis w;
    w.show();
    QApplication::setActiveWindow(&w);
    Form f(&w);
    f.open("00301");
    // "250abc" counts as 250, "Tk 10" as 0 and "-50x" as -50, so the total is 250 + 0 - (-50) =
    // 300.00, equal to the ledger.
    Form::type(f.opening, "250abc");
    Form::type(f.written, "Tk 10");                   // no leading number: 0
    Form::type(f.recovery, "-50x");
    // The box that still has focus keeps exactly what was typed.
    QCOMPARE(f.recovery->text(), QStringLiteral("-50x"));
    QCOMPARE(f.total->text(), QStringLiteral("300.00"));
    // A box left shows what it counts.
    QCOMPARE(f.opening->text(), QStringLiteral("250"));
    QCOMPARE(f.written->text(), QStringLiteral("0"));
    f.pressSave();
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    // The suit stays at the loaded "0"; recovery is stored as -5000.
    QCOMPARE(storedRows(), QStringList{"00301 2014-12-31 25000 0 -5000 0"});
}

QTEST_MAIN(tst_writtenoff)
#include "tst_writtenoff.moc"
