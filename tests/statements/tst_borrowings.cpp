// The two borrowing analysis windows (general, and by securities), driven
// through their widgets. Each test runs on both.
#include "statementfixture.h"
#include "statements/frmborrowinganalysisgensec.h"
#include "statements/frmborrowinganalysissecurities.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <memory>

namespace {
// Collects the two amount boxes and three figure labels of either window. The boxes have different
// object names in the two windows, so the securities flag picks which names to look up; the labels
// and the controls inherited from StatementControls have the same names in both.
struct Form : StatementControls
{
    Form(QWidget *w, bool securities) : StatementControls(w)
    {
        first = get<QLineEdit>(securities ? "txtSecurities" : "txtPayable");
        second = get<QLineEdit>(securities ? "txtWithoutSecurities" : "txtOthers");
        ledger = get<QLabel>("lblTotalBorrowinledger");
        total = get<QLabel>("lblTotalBorrow");
        difference = get<QLabel>("lbldifference");
    }
    // Selecting all first makes the typed text replace the box's content instead of adding to it.
    // For an empty text, a single Backspace deletes the selection, since keyClicks with an empty
    // string would send no key and leave the old figure.
    void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClicks(box, text);
    }
    QLineEdit *first, *second;
    QLabel *ledger, *total, *difference;
};

struct Window
{
    // The cast gives both branches of the conditional operator one pointer type, so either window
    // can be held by the same unique_ptr.
    explicit Window(bool securities)
        : w(securities ? static_cast<StatementWindow *>(new frmBorrowingAnalysisSecurities)
                       : new frmBorrowingAnalysisGenSec),
          f(w.get(), securities)
    {
        // Shown and made active so that the focus checks can pass; a hidden or inactive window
        // gives no widget focus.
        w->show();
        QApplication::setActiveWindow(w.get());
    }
    // w must stay declared before f: members are built in declaration order, so Form reads w.get()
    // only after w holds the window. Swapping them would hand Form a null widget.
    std::unique_ptr<StatementWindow> w;
    Form f;
};

// The table each window stores its row in, one row per branch and closing date; stored() and the
// row counts read it.
QString table(bool securities)
{
    return securities ? QStringLiteral("TBL_BORROW_SECURITY") : QStringLiteral("TBL_ANALYSIS_BORROW");
}
// The two amount columns in the order of the first and second box, so stored() returns them as
// "first,second".
QString columns(bool securities)
{
    return securities ? QStringLiteral("CR_WITH_SECURITY, CR_WITHOUT_SECURITY") : QStringLiteral("CR_ON_DEMAND, CR_OTHER");
}
} // namespace

class tst_borrowings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void bothWindows_data();
    // Each of these tests reuses bothWindows_data, so it runs once as "general" and once as
    // "securities".
    void layoutAndLedger_data() { bothWindows_data(); }
    void layoutAndLedger();
    void keyingAndSave_data() { bothWindows_data(); }
    void keyingAndSave();
    void saveRefusals_data();
    void saveRefusals();
    void noLedgerFigure_data() { bothWindows_data(); }
    void noLedgerFigure();
    void returningToTheWindowKeepsTheFigures_data() { bothWindows_data(); }
    void returningToTheWindowKeepsTheFigures();

private:
    // The stored row of a branch as "first,second" in paise, one per row.
    QStringList stored(bool securities, const QString &branch);
    // Created in init and deleted in cleanup, so every test function and every data row starts on
    // a freshly seeded database.
    TestDatabase *m_db = nullptr;
};

void tst_borrowings::init()
{
    m_db = new TestDatabase;
    seedRegion(*m_db);
    // The lists hold quoted, comma separated codes; the account label shows them without quotes,
    // as "L1201,L1202" and "L1301".
    appState().BorrowGenList = QStringLiteral("'L1201','L1202'");
    appState().BorrowSecList = QStringLiteral("'L1301'");
    BuildCheckSql();
    // Ledger amounts are in paise. 100000 + 50000 for L1201 and L1202 give the general window's
    // 1500.00, and 80000 for L1301 gives the securities window's 800.00.
    seedLedger(*m_db, "L1201", "00301", 100000);
    seedLedger(*m_db, "L1202", "00301", 50000);
    seedLedger(*m_db, "L1301", "00301", 80000);
    // A figure on 2013-12-31; the expected 1500.00 shows it is not added to the 2014 closing.
    seedLedger(*m_db, "L1201", "00301", 7, "2013-12-31");
}

void tst_borrowings::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

QStringList tst_borrowings::stored(bool securities, const QString &branch)
{
    QStringList out;
    // Only rows for closing date 2014-12-31 are read, so a row seeded for another date never
    // appears in the result.
    QSqlQuery q = runQuery(QStringLiteral("SELECT %1 FROM %2 WHERE STR_BRANCH_CODE = ? AND DT_CLOSING_DATE = '2014-12-31'")
                               .arg(columns(securities), table(securities)),
                           {branch});
    // Several rows give several entries; comparing against a one-element list proves Save replaced
    // the row and did not add one.
    while (q.next())
        out << q.value(0).toString() + u',' + q.value(1).toString();
    return out;
}

void tst_borrowings::bothWindows_data()
{
    QTest::addColumn<bool>("securities");
    QTest::newRow("general") << false;
    QTest::newRow("securities") << true;
}

void tst_borrowings::layoutAndLedger()
{
    QFETCH(bool, securities);
    // MessageLog records each message box; a count of 0 at the end proves that loading the branch
    // and date raised none.
    MessageLog log;
    Window win(securities);
    Form &f = win.f;
    QCOMPARE(f.title->text(), securities ? QStringLiteral("B O R R O W I N G  A N A L Y S I S(Sec.)")
                                         : QStringLiteral("B O R R O W I N G  A N A L Y S I S(Gen.)"));
    QCOMPARE(f.account->text(), securities ? QStringLiteral("A/C : L1301") : QStringLiteral("A/C : L1201,L1202"));
    // Captions are found through their buddy box, not by label name.
    QStringList captions;
    for (QLabel *l : win.w->findChildren<QLabel *>())
        if (l->buddy() == f.first || l->buddy() == f.second)
            captions << l->text();
    QCOMPARE(captions, securities ? QStringList({"With Securities", "Without Securities"})
                                  : QStringList({"Payable on Demand", "Others"}));
    QCOMPARE(tabOrder(win.w.get()), QStringList({"txtBRCode", "cmdFind", "TxtClosingDate", f.first->objectName(),
                                                 f.second->objectName(), "CmdSave", "cmdClear", "cmdExit"}));
    f.enterBranch("00301");
    QCOMPARE(f.name->text(), QStringLiteral("Gulshan Branch"));
    QVERIFY(f.date->hasFocus());
    f.acceptDate();
    QCOMPARE(f.ledger->text(), securities ? QStringLiteral("800.00") : QStringLiteral("1500.00"));
    QCOMPARE(f.total->text(), QStringLiteral("0.00"));
    // The difference is ledger minus total; with nothing typed the total is 0.00, so the
    // difference equals the ledger figure.
    QCOMPARE(f.difference->text(), f.ledger->text());
    QTRY_VERIFY(f.first->hasFocus());
    QCOMPARE(log.count(), 0);
}

void tst_borrowings::keyingAndSave()
{
    QFETCH(bool, securities);
    // A row on another date, so that the count of 2 after saving shows Save touched only the 2014
    // row.
    m_db->exec(QStringLiteral("INSERT INTO %1 VALUES ('00301', '2013-12-31', 1, 6)").arg(table(securities)));
    MessageLog log;
    Window win(securities);
    Form &f = win.f;
    f.open("00301");
    const QString ledger = securities ? "800" : "1500";
    // The boxes take every key; the leading number counts.
    QTest::keyClicks(f.first, "1000abc");
    QCOMPARE(f.first->text(), QStringLiteral("1000abc"));
    QCOMPARE(f.total->text(), QStringLiteral("1000.00"));
    QTest::keyClick(f.first, Qt::Key_Return);
    QTRY_VERIFY(f.second->hasFocus());
    // Worked: general 1000 + 500.25 = 1500.25 against a ledger of 1500 gives -0.25; securities
    // 1000 + -200.25 = 799.75 against 800 gives 0.25.
    QTest::keyClicks(f.second, securities ? "-200.25" : "500.25");
    QCOMPARE(f.difference->text(), securities ? QStringLiteral("0.25") : QStringLiteral("-0.25"));
    // Three Backspaces strip ".25", leaving 500 or -200, so the total meets the ledger and the
    // difference reads 0.00.
    QTest::keyClick(f.second, Qt::Key_Backspace);
    QTest::keyClick(f.second, Qt::Key_Backspace);
    QTest::keyClick(f.second, Qt::Key_Backspace);
    QCOMPARE(f.difference->text(), QStringLiteral("0.00"));
    QTest::keyClick(f.second, Qt::Key_Return);
    QTRY_VERIFY(f.save->hasFocus());
    QTest::keyClick(f.save, Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    // Stored in paise: 1000 becomes 100000, 500 becomes 50000 and -200 becomes -20000.
    QCOMPARE(stored(securities, "00301"), QStringList{securities ? "100000,-20000" : "100000,50000"});
    QCOMPARE(m_db->count(table(securities)), 2);   // the other date stays
    // Cleared: only the date stays.
    for (const QString &t : {f.branch->text(), f.name->text(), f.first->text(), f.second->text(), f.ledger->text(),
                             f.total->text(), f.difference->text()})
        QCOMPARE(t, QString());
    QCOMPARE(f.date->text(), QStringLiteral("31/12/2014"));
    QTRY_VERIFY(f.branch->hasFocus());

    // Loaded again: the stored amounts as plain numbers, the total from the boxes.
    f.open("00301");
    QCOMPARE(f.first->text(), QStringLiteral("1000"));
    QCOMPARE(f.total->text(), ledger + ".00");
    // Saving the same branch and date again must replace its row, as the size of 1 checks.
    f.pressSave();
    QCOMPARE(log.last(), QStringLiteral("Record Saved Properly"));
    QCOMPARE(stored(securities, "00301").size(), 1);
}

void tst_borrowings::saveRefusals_data()
{
    QTest::addColumn<bool>("securities");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("message");
    for (bool sec : {false, true}) {
        const char *w = sec ? "securities: " : "general: ";
        // addRow takes a printf-style format, so the window prefix keeps row names distinct across
        // the two windows.
        QTest::addRow("%sanother branch typed", w)
            << sec << "branch typed"
            << "The branch code is not accepted yet: press Enter in the Branch Code box, then save.";
        QTest::addRow("%sshort by a paisa", w)
            << sec << "short" << "Total input value should be equal to the Total Borrow value in ledger";
    }
}

void tst_borrowings::saveRefusals()
{
    QFETCH(bool, securities);
    QFETCH(QString, step);
    QFETCH(QString, message);
    MessageLog log;
    Window win(securities);
    Form &f = win.f;
    f.open("00301");
    // The branch box changes without Enter being pressed, so the box shows 00105 while 00301 is
    // still the branch the window has accepted.
    if (step == "branch typed")
        f.branch->setText("00105");
    if (step == "short") {
        // Short by one paisa: 799.99 plus an empty box against 800, or 1000 + 499.99 against 1500.
        f.type(f.first, securities ? "799.99" : "1000");
        f.type(f.second, securities ? "" : "499.99");
    }
    f.pressSave();
    QCOMPARE(log.texts(), QStringList{message});
    // The table starts empty in this test, so a count of 0 proves the refusal wrote nothing.
    QCOMPARE(m_db->count(table(securities)), 0);
    if (step == "short")
        QTRY_VERIFY(f.first->hasFocus());
}

void tst_borrowings::noLedgerFigure()
{
    QFETCH(bool, securities);
    MessageLog log;
    Window win(securities);
    Form &f = win.f;
    // Branch 00105 has no ledger rows from init, so its ledger shows 0 while this stored row holds
    // 1.11 and 2.22 in paise.
    m_db->exec(QStringLiteral("INSERT INTO %1 VALUES ('00105', '2014-12-31', 111, 222)").arg(table(securities)));
    f.open("00301");
    f.type(f.first, "300");
    // Another branch with no ledger figure: its saved row is not read, and
    // the boxes keep what was typed.
    f.open("00105");
    QCOMPARE(f.ledger->text(), QStringLiteral("0"));
    QCOMPARE(f.first->text() + u'|' + f.second->text(), QStringLiteral("300|"));
    // 0 minus the kept 300 gives -300.00, so the Save that follows is refused.
    QCOMPARE(f.difference->text(), QStringLiteral("-300.00"));
    f.pressSave();
    QCOMPARE(log.texts(), QStringList({"The amounts typed for branch 00301 on 31/12/2014 are not saved. "
                                       "Keep them for branch 00105 on 31/12/2014?",
                                       "Total input value should be equal to the Total Borrow value in ledger"}));
    log.clear();
    // With the box emptied the total is 0 and equals the ledger of 0, so Save passes the balance
    // check and reaches the question about the stored row.
    f.type(f.first, "");
    f.pressSave();
    // The row saved before is not on screen: Save asks before it replaces it.
    // It names the boxes the window shows.
    QCOMPARE(log.texts(), QStringList({QStringLiteral("Branch 00105 has figures stored on 31/12/2014 for %1. They are "
                                                      "not on screen, because the ledger holds no figure for them, and "
                                                      "Save replaces them with the figures on screen. Save, Confirm?")
                                           .arg(securities ? "With Securities 1.11 and Without Securities 2.22"
                                                           : "Payable on Demand 1.11 and Others 2.22"),
                                       "Record Saved Properly"}));
    // The confirmed save overwrites 111 and 222 with the two empty boxes, stored as 0,0.
    QCOMPARE(stored(securities, "00105"), QStringList{"0,0"});
    // Amounts that cancel out are stored as typed.
    f.open("00105");
    QCOMPARE(f.first->text() + u'|' + f.second->text(), QStringLiteral("|"));
    f.type(f.first, "-100");
    f.type(f.second, "100");
    f.pressSave();
    QCOMPARE(log.last(), QStringLiteral("Record Saved Properly"));
    QCOMPARE(stored(securities, "00105"), QStringList{"-10000,10000"});
}

// Coming back to the window checks the branch again: its name is shown
// anew and the focus goes to the date; the figures stay, and Save checks
// them against the ledger of now.
void tst_borrowings::returningToTheWindowKeepsTheFigures()
{
    QFETCH(bool, securities);
    MessageLog log;
    // The window sits in an MDI area beside a second, empty subwindow, so activation can move away
    // and back again.
    QMdiArea area;
    area.resize(900, 600);
    auto *w = securities ? static_cast<QWidget *>(new frmBorrowingAnalysisSecurities)
                         : static_cast<QWidget *>(new frmBorrowingAnalysisGenSec);
    QMdiSubWindow *sub = area.addSubWindow(w);
    QMdiSubWindow *other = area.addSubWindow(new QWidget);
    area.show();
    QApplication::setActiveWindow(&area);
    area.setActiveSubWindow(sub);
    // Form is built on the inner widget directly, because addSubWindow reparents it and the area,
    // not a unique_ptr, owns it here.
    Form f(w, securities);
    f.open("00301");
    f.type(f.first, securities ? "800" : "1000");
    auto figures = [&] {
        return QStringList{f.ledger->text(), f.first->text(), f.total->text(), f.difference->text()};
    };
    const QStringList shown = figures();
    // Renaming the branch after loading proves the name shown on return is read afresh from the
    // database.
    m_db->exec("UPDATE TBL_BRANCH SET STR_BRANCH_NAME = 'Gulshan Avenue Branch' WHERE STR_BRANCH_CODE = '00301'");
    area.setActiveSubWindow(other);
    area.setActiveSubWindow(sub);
    // Delivers the pending activation events before the name and focus are checked.
    QCoreApplication::processEvents();
    QCOMPARE(f.name->text(), QStringLiteral("Gulshan Avenue Branch"));
    QTRY_VERIFY(f.date->hasFocus());
    QCOMPARE(figures(), shown);
    // Completes the balance: securities 800 + 0 = 800, and general 1000 + 500 = 1500.
    f.type(f.second, securities ? "0" : "500");
    f.pressSave();
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(stored(securities, "00301"), QStringList{securities ? "80000,0" : "100000,50000"});
}

QTEST_MAIN(tst_borrowings)
#include "tst_borrowings.moc"
