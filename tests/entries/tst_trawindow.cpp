#include "anotherprogram.h"
#include "core/db/appstate.h"
#include "core/db/databasefile.h"
#include "core/window/branchpicker.h"
#include "core/window/windowregistry.h"
#include "entries/entries.h"
#include "entries/frmTraEntries.h"
#include "grab.h"
#include "testsupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <memory>

// The window inside a main-window area, driven through its widgets by name.
struct TraScreen
{
    TraScreen()
    {
        area.resize(900, 700);
        w = new frmTraEntries;
        sub = area.addSubWindow(w);
        area.show();
        QApplication::setActiveWindow(&area);
        QCoreApplication::processEvents();
    }
    QLineEdit *box(const char *name) const { return w->findChild<QLineEdit *>(name); }
    QString label(const char *name) const { return w->findChild<QLabel *>(name)->text(); }
    QPushButton *button(const char *name) const { return w->findChild<QPushButton *>(name); }
    bool hasFocus(const char *name) const
    {
        QCoreApplication::processEvents();
        QWidget *f = QApplication::focusWidget();
        return f && f->objectName() == QLatin1String(name);
    }
    // Types into the focused box and presses Enter, as the user walks the window.
    void enter(const QString &text)
    {
        QWidget *f = QApplication::focusWidget();
        QVERIFY(f);
        QTest::keyClicks(f, text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Type, dates and transaction type: the part Clear keeps.
    void head(const QString &type = "1", const QString &trType = "10")
    {
        QTest::keyClicks(box("TxtTraType"), type);   // one valid character moves on by itself
        QVERIFY(hasFocus("TxtClosingDate"));
        enter("31122014");
        QVERIFY(hasFocus("TxtOriginating"));
        enter("15122014");
        QVERIFY(hasFocus("TxtResponding"));
        enter("20/12/2014");
        QVERIFY(hasFocus("TxtTrType"));
        QTest::keyClicks(box("TxtTrType"), trType);  // two valid characters move on
        QVERIFY(hasFocus("txtBRCode"));
    }
    // Enter on Save.
    void pressSave()
    {
        button("CmdSave")->setFocus();
        QTest::keyClick(button("CmdSave"), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Enter on the TRA No. as it stands: the entry is read.
    void readEntry()
    {
        box("TxtTRANo")->setFocus();
        QTest::keyClick(box("TxtTRANo"), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Branch, TRA number and amount, then Enter on Save.
    void entry(const QString &branch, const QString &traNo, const QString &amount)
    {
        enter(branch);
        QVERIFY(hasFocus("TxtTRANo"));
        enter(traNo);
        QVERIFY(hasFocus("TxtAmount"));
        box("TxtAmount")->selectAll();
        enter(amount);
        QVERIFY(hasFocus("CmdSave"));
        QTest::keyClick(button("CmdSave"), Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    QMdiArea area;
    frmTraEntries *w;
    QMdiSubWindow *sub;
};

class tst_trawindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensEmptyOnTraType();
    void addEditAndZero();
    void referenceFiguresAndDifferences_data();
    void referenceFiguresAndDifferences();
    void invalidCodesWhileTyping();
    void saveRefusals_data();
    void saveRefusals();
    void badTraNumbers_data();
    void badTraNumbers();
    void emptyDatesReachNoQuery();
    void badAmountKeepsStoredRow_data();
    void badAmountKeepsStoredRow();
    void branchChangeAndReload_data();
    void branchChangeAndReload();
    void loadedAmountStaysWithItsEntry_data();
    void loadedAmountStaysWithItsEntry();
    void equalAmountIsNoChange_data();
    void equalAmountIsNoChange();
    void noPutsTheEntryBack_data();
    void noPutsTheEntryBack();
    void branchBoxLeftAgain();
    void readWithoutItsDatesForgetsTheEntry();
    void branchRefusedOrUnchecked();
    void clearAndEscape();
    void tabOrder();
    void anotherProgramMeetsAReadOrASave_data();
    void anotherProgramMeetsAReadOrASave();
    void entryUnreadableInTheSave();

private:
    qint64 stored(qint64 traNo = 123);
    // Entry 123 of 00105 stored with 500.00, and shown by the window.
    void loadStoredEntry(TraScreen &s);
    // Entries 44 (250.00) and 45 (300.00) of 00105 stored, 44 shown.
    void loadEntry44(TraScreen &s);
    TestDatabase *m_db = nullptr;
};

void tst_trawindow::init()
{
    m_db = new TestDatabase;
    appState().BranchTypeList = "0,1,2,3,4,5,6";
    appState().ClosingDate = QDate(2014, 12, 31);
    seedBranch(*m_db, "00105", "Motijheel", 0);
    seedBranch(*m_db, "00106", "Gulshan", 1);
    m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('L2642','00105','2014-12-31',100000,'u','2015-01-01')");
    m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('A0919','00105','2014-12-31',40000,'u','2015-01-01')");
    m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('I0126','00105','2014-12-31',25075,'u','2015-01-01')");
    m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('E1110','00105','2014-12-31',50000,'u','2015-01-01')");
}

void tst_trawindow::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

qint64 tst_trawindow::stored(qint64 traNo)
{
    const QVariant v = m_db->scalar("SELECT amount FROM TBL_tra WHERE tra_no = ?", {traNo});
    return v.isNull() ? LLONG_MIN : v.toLongLong();
}

void tst_trawindow::opensEmptyOnTraType()
{
    WindowRegistry registry;
    registerEntriesWindows(registry);
    const std::unique_ptr<QWidget> registered(registry.create("frmTraEntries"));
    QVERIFY(registered);

    MessageLog log;
    TraScreen s;
    QVERIFY(s.hasFocus("TxtTraType"));
    for (const char *name : {"TxtTraType", "TxtClosingDate", "TxtOriginating", "TxtResponding", "TxtTrType",
                             "txtBRCode", "TxtTRANo", "TxtAmount"})
        QCOMPARE(s.box(name)->text(), QString());   // the closing date is not proposed
    QCOMPARE(s.label("lblTitle"), QStringLiteral("T R A   E N T R I E S"));
    QCOMPARE(s.w->windowTitle(), Messages::appTitle());
    // The closing date comes before the branch: entering it asks for nothing.
    QTest::keyClick(s.box("TxtTraType"), Qt::Key_Return);
    QVERIFY(s.hasFocus("TxtClosingDate"));
    QCOMPARE(log.count(), 0);
}

void tst_trawindow::addEditAndZero()
{
    MessageLog log;
    TraScreen s;
    s.head();
    QCOMPARE(s.label("lblTRAType"), QStringLiteral("Profit & Loss"));
    QCOMPARE(s.label("lbltrtype"), QStringLiteral("Credit"));
    s.entry("00105", "123", "600");
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(m_db->count("TBL_tra"), 1);
    QCOMPARE(m_db->scalar("SELECT tra_type || '|' || DT_CLOSING_DATE || '|' || Originating_date || '|' || "
                          "Responding_date || '|' || tr_type || '|' || str_branch_code || '|' || tra_no || '|' || amount "
                          "FROM TBL_tra").toString(),
             QStringLiteral("1|2014-12-31|2014-12-15|2014-12-20|10|00105|123|60000"));
    // What Clear keeps stays; the rest is empty and the branch is next.
    QVERIFY(s.hasFocus("txtBRCode"));
    QCOMPARE(s.box("TxtTraType")->text(), QStringLiteral("1"));
    QCOMPARE(s.box("TxtClosingDate")->text(), QStringLiteral("31/12/2014"));
    QCOMPARE(s.box("TxtResponding")->text(), QStringLiteral("20/12/2014"));
    QCOMPARE(s.box("TxtTrType")->text(), QStringLiteral("10"));
    QCOMPARE(s.label("lbltrtype"), QStringLiteral("Credit"));
    QCOMPARE(s.label("lblAmt1"), QStringLiteral("Liability"));
    for (const char *name : {"lblBranchName", "lblAmount1", "lblAmount2", "lblDiff", "lbldifference"})
        QCOMPARE(s.label(name), QString());
    QCOMPARE(s.box("TxtTRANo")->text(), QString());
    QCOMPARE(s.box("TxtAmount")->text(), QString());
    QVERIFY(!s.w->holdsUnsavedAmounts());   // saved: quitting asks nothing

    // Edit: the stored amount comes back, ready to be changed; a negative one is stored.
    s.enter("00105");
    s.enter("123");
    QCOMPARE(s.box("TxtAmount")->text(), QStringLiteral("600.00"));
    QVERIFY(!s.w->holdsUnsavedAmounts());   // loaded, not typed
    s.box("TxtAmount")->selectAll();
    s.enter("-250.5");
    QTest::keyClick(s.button("CmdSave"), Qt::Key_Return);
    QCOMPARE(m_db->count("TBL_tra"), 1);
    QCOMPARE(stored(), qint64(-25050));

    // The same number as a debit is another entry.
    s.box("TxtTrType")->setText("50");
    QCOMPARE(s.label("lbltrtype"), QStringLiteral("Debit"));
    s.entry("00105", "123", "75");
    QCOMPARE(m_db->count("TBL_tra"), 2);

    // An amount of zero deletes nothing: it is refused.
    log.clear();
    s.box("TxtTrType")->setText("10");
    s.enter("00105");
    s.enter("123");
    QCOMPARE(s.box("TxtAmount")->text(), QStringLiteral("-250.50"));
    s.box("TxtAmount")->setText("0");
    QTest::mouseClick(s.button("CmdSave"), Qt::LeftButton);
    QCOMPARE(log.texts(), QStringList{"Provide Amount."});
    QVERIFY(s.hasFocus("TxtAmount"));
    QCOMPARE(m_db->count("TBL_tra"), 2);
    QCOMPARE(stored(), qint64(-25050));
}

void tst_trawindow::referenceFiguresAndDifferences_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("figures");   // lblAmount1, lblAmount2, lblDiff, lbldifference
    QTest::newRow("profit and loss") << "1" << "00105" << "600" << QStringList{"Liability", "Asset"}
                                     << QStringList{"1000.00", "400.00", "600.00", "0.00"};
    QTest::newRow("ktw interest") << "2" << "00105" << "0.1" << QStringList{"Income", "Expense"}
                                  << QStringList{"250.75", "500.00", "-249.25", "249.35"};
    QTest::newRow("no ledger rows") << "1" << "00106" << "12.5" << QStringList{"Liability", "Asset"}
                                    << QStringList{"0.00", "0.00", "0.00", "12.50"};
}

void tst_trawindow::referenceFiguresAndDifferences()
{
    QFETCH(QString, type);
    QFETCH(QString, branch);
    QFETCH(QString, amount);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, figures);
    MessageLog log;
    TraScreen s;
    s.head(type);
    QCOMPARE(s.label("lblAmt1"), captions[0]);
    QCOMPARE(s.label("lblAmt2"), captions[1]);
    s.enter(branch);
    s.enter("77");
    QCOMPARE(s.label("lblAmount1"), figures[0]);
    QCOMPARE(s.label("lblAmount2"), figures[1]);
    QCOMPARE(s.label("lblDiff"), figures[2]);
    QTest::keyClicks(s.box("TxtAmount"), amount);
    QCOMPARE(s.label("lbldifference"), figures[3]);
    QCOMPARE(log.count(), 0);
}

void tst_trawindow::invalidCodesWhileTyping()
{
    MessageLog log;
    TraScreen s;
    QTest::keyClicks(s.box("TxtTraType"), "1");
    QCOMPARE(s.label("lblTRAType"), QStringLiteral("Profit & Loss"));
    QVERIFY(s.hasFocus("TxtClosingDate"));
    s.box("TxtTraType")->setFocus();
    s.box("TxtTraType")->selectAll();
    QTest::keyClicks(s.box("TxtTraType"), "3");
    QCOMPARE(log.texts(), QStringList{"Invalid Entry"});
    QCOMPARE(s.label("lblTRAType"), QString());
    QCOMPARE(s.box("TxtTraType")->text(), QStringLiteral("3"));   // left for the user to correct
    QVERIFY(s.hasFocus("TxtTraType"));

    s.box("TxtTrType")->setFocus();
    QTest::keyClicks(s.box("TxtTrType"), "2");
    QCOMPARE(log.count(), 1);                                      // one character: not yet read
    QTest::keyClicks(s.box("TxtTrType"), "0");
    QCOMPARE(log.last(), QStringLiteral("Invalid Entry"));
    QCOMPARE(s.label("lbltrtype"), QString());
    QCOMPARE(s.box("TxtTrType")->text(), QStringLiteral("20"));

    // At the save the same codes are refused with the save's own messages.
    log.clear();
    QTest::mouseClick(s.button("CmdSave"), Qt::LeftButton);
    QCOMPARE(log.texts(), QStringList{"Invalid TRA Type."});
    QVERIFY(s.hasFocus("TxtTraType"));
    s.box("TxtTraType")->setText("2");
    s.box("TxtClosingDate")->setText("31/12/2014");
    s.box("TxtOriginating")->setText("1/12/2014");
    s.box("TxtResponding")->setText("2/12/2014");
    QTest::mouseClick(s.button("CmdSave"), Qt::LeftButton);
    QCOMPARE(log.last(), QStringLiteral("Invalid Tr Type."));
    QVERIFY(s.hasFocus("TxtTrType"));
    QCOMPARE(m_db->count("TBL_tra"), 0);
}

void tst_trawindow::saveRefusals_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no type") << "TxtTraType" << "" << "Provide TRA Type code." << "TxtTraType";
    QTest::newRow("no closing date") << "TxtClosingDate" << "" << "Provide closing date." << "TxtClosingDate";
    QTest::newRow("no originating date") << "TxtOriginating" << "" << "Provide originating date." << "TxtClosingDate";
    QTest::newRow("no responding date") << "TxtResponding" << "" << "Provide responding date." << "TxtClosingDate";
    QTest::newRow("no tr type") << "TxtTrType" << "" << "Provide Transaction Type code." << "TxtTrType";
    QTest::newRow("no branch") << "txtBRCode" << "" << "Provide branch code." << "txtBRCode";
    QTest::newRow("no tra no") << "TxtTRANo" << "" << "Provide TRA No." << "TxtTRANo";
    QTest::newRow("no amount") << "TxtAmount" << "" << "Provide Amount." << "TxtAmount";
}

void tst_trawindow::saveRefusals()
{
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    MessageLog log;
    TraScreen s;
    s.head();
    s.enter("00105");
    s.enter("5");
    QTest::keyClicks(s.box("TxtAmount"), "10");
    s.box(box.toLatin1())->setText(value);
    if (box == "txtBRCode") {   // changing the branch empties the number and, asked, the amount typed
        QCOMPARE(log.count(), 1);
        QCOMPARE(s.box("TxtTRANo")->text(), QString());
        QCOMPARE(s.box("TxtAmount")->text(), QString());
        log.clear();
    }
    s.box("TxtAmount")->setText(box == "TxtAmount" ? value : QStringLiteral("10"));
    s.box("TxtTRANo")->setText(box == "TxtTRANo" ? value : QStringLiteral("5"));
    QTest::mouseClick(s.button("CmdSave"), Qt::LeftButton);
    QCOMPARE(log.texts(), QStringList{message});
    QVERIFY(s.hasFocus(focus.toLatin1()));
    QCOMPARE(m_db->count("TBL_tra"), 0);
}

void tst_trawindow::badTraNumbers_data()
{
    QTest::addColumn<QString>("typed");     // through the key filter
    QTest::addColumn<QString>("pasted");    // placed in the box as a paste would
    QTest::addColumn<QString>("shows");
    QTest::addColumn<QString>("refusal");   // on leaving the box; empty: entry 12 is read
    QTest::addColumn<QString>("atSave");
    const QString large = "The TRA No. is too large: it must be a TRA number (a whole number from 0 to "
                          "999999999999999999).";
    QTest::newRow("minus") << "-" << QString() << "-" << "Invalid Entry" << "Invalid TRA No.";
    QTest::newRow("point") << "." << QString() << "." << "Invalid Entry" << "Invalid TRA No.";
    QTest::newRow("minus number") << "-12" << QString() << "-12" << "Invalid Entry" << "Invalid TRA No.";
    QTest::newRow("letters filtered") << "1a2b" << QString() << "12" << QString() << QString();
    QTest::newRow("letters pasted") << QString() << "12ab" << "12ab" << "Invalid Entry" << "Invalid TRA No.";
    QTest::newRow("quote pasted") << QString() << "1 or 1=1" << "1 or 1=1" << "Invalid Entry" << "Invalid TRA No.";
    // Any number of digits is taken; how large a TRA No. may be is decided
    // once, for the window and the data files alike.
    QTest::newRow("nineteen digits, a small number") << "0000000000000000012" << QString() << "0000000000000000012"
                                                     << QString() << QString();
    QTest::newRow("too large") << "1000000000000000000" << QString() << "1000000000000000000" << large << large;
    QTest::newRow("beyond any whole number") << "99999999999999999999" << QString() << "99999999999999999999"
                                             << large << large;
}

void tst_trawindow::badTraNumbers()
{
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, shows);
    QFETCH(QString, refusal);
    QFETCH(QString, atSave);
    MessageLog log;
    m_db->exec("INSERT INTO TBL_tra VALUES ('1','2014-12-31','2014-12-15','2014-12-20','10','00105',12,5000)");
    TraScreen s;
    s.head();
    s.enter("00105");
    QLineEdit *no = s.box("TxtTRANo");
    if (!typed.isEmpty())
        QTest::keyClicks(no, typed);
    else
        no->setText(pasted);
    QCOMPARE(no->text(), shows);
    QTest::keyClick(no, Qt::Key_Return);
    if (refusal.isEmpty()) {
        // A real number: looked up as such.
        QCOMPARE(log.count(), 0);
        QCOMPARE(s.box("TxtAmount")->text(), QStringLiteral("50.00"));
        return;
    }
    QCOMPARE(log.texts(), QStringList{refusal});
    QVERIFY(s.hasFocus("TxtTRANo"));
    QCOMPARE(no->text(), shows);
    QCOMPARE(s.label("lblAmount1"), QString());   // nothing was looked up
    // Leaving by Tab is refused the same way.
    QTest::keyClick(no, Qt::Key_Tab);
    QVERIFY(s.hasFocus("TxtTRANo"));
    QCOMPARE(log.count(), 2);
    s.box("TxtAmount")->setText("10");
    QTest::mouseClick(s.button("CmdSave"), Qt::LeftButton);
    QCOMPARE(log.last(), atSave);
    QCOMPARE(m_db->count("TBL_tra"), 1);
    QCOMPARE(stored(12), qint64(5000));
}

void tst_trawindow::emptyDatesReachNoQuery()
{
    MessageLog log;
    m_db->exec("INSERT INTO TBL_tra VALUES ('1','2014-12-31','2014-12-15','2014-12-20','10','00105',9,5000)");
    TraScreen s;
    QTest::keyClicks(s.box("TxtTraType"), "1");
    // Enter on empty date boxes passes them without moving on.
    QTest::keyClick(s.box("TxtClosingDate"), Qt::Key_Return);
    QVERIFY(s.hasFocus("TxtClosingDate"));
    s.box("TxtTrType")->setText("10");
    s.box("txtBRCode")->setFocus();
    s.enter("00105");
    s.box("TxtAmount")->setText("123");
    s.box("TxtTRANo")->setText("9");
    s.box("TxtTRANo")->setFocus();
    // The database is closed: any query would fail and say so.
    appState().db.close();
    QTest::keyClick(s.box("TxtTRANo"), Qt::Key_Return);
    QCOMPARE(log.count(), 0);
    QCOMPARE(s.label("lblAmount1"), QStringLiteral("0.00"));
    QCOMPARE(s.label("lblDiff"), QStringLiteral("0.00"));
    QCOMPARE(s.box("TxtAmount")->text(), QString());   // no stored entry has empty dates
    QVERIFY(s.hasFocus("TxtAmount"));
    QTest::keyClicks(s.box("TxtAmount"), "50");
    QTest::mouseClick(s.button("CmdSave"), Qt::LeftButton);
    QCOMPARE(log.texts(), QStringList{"Provide closing date."});
    QVERIFY(s.hasFocus("TxtClosingDate"));
    // A wrong date typed in an extra date box is refused when left, and emptied.
    s.box("TxtOriginating")->setFocus();
    QTest::keyClicks(s.box("TxtOriginating"), "31022014");
    QTest::keyClick(s.box("TxtOriginating"), Qt::Key_Tab);
    QCOMPARE(log.last(), QStringLiteral("Wrong date entry"));
    QCOMPARE(s.box("TxtOriginating")->text(), QString());
    QVERIFY(s.hasFocus("TxtOriginating"));
}

void tst_trawindow::badAmountKeepsStoredRow_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::newRow("two points") << "1.2.3" << "Invalid Amount.";
    QTest::newRow("minus inside") << "12-3" << "Invalid Amount.";
    QTest::newRow("minus alone") << "-" << "Provide Amount.";
    QTest::newRow("point alone") << "." << "Provide Amount.";
    QTest::newRow("zero") << "0" << "Provide Amount.";
    QTest::newRow("emptied") << "" << "Provide Amount.";
}

void tst_trawindow::badAmountKeepsStoredRow()
{
    QFETCH(QString, amount);
    QFETCH(QString, message);
    MessageLog log;
    TraScreen s;
    s.head();
    s.entry("00105", "123", "600");
    QCOMPARE(stored(), qint64(60000));
    log.clear();
    s.enter("00105");
    s.enter("123");
    QCOMPARE(s.box("TxtAmount")->text(), QStringLiteral("600.00"));
    s.box("TxtAmount")->clear();
    s.enter(amount);                    // through the key filter
    QCOMPARE(s.box("TxtAmount")->text(), amount);
    QTest::keyClick(s.button("CmdSave"), Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{message});
    QVERIFY(s.hasFocus("TxtAmount"));
    QCOMPARE(m_db->count("TBL_tra"), 1);
    QCOMPARE(stored(), qint64(60000));
    // Exit asks only while the box holds something typed: an emptied box loses nothing.
    log.clear();
    log.answerNo();
    QTest::mouseClick(s.button("cmdExit"), Qt::LeftButton);
    QCOMPARE(log.texts(), amount.isEmpty() ? QStringList()
                                           : QStringList{"The amount typed in this window is not saved. Exit, Confirm?"});
    QCOMPARE(s.sub->isVisible(), !amount.isEmpty());
}

void tst_trawindow::branchChangeAndReload_data()
{
    QTest::addColumn<QString>("traNo");      // the entry the amount 99 is typed for
    QTest::addColumn<QString>("change");     // Enter in the TRA No. box, a TRA No. typed, the branch
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("after");  // branch, TRA No., amount
    const QString typed = "The amount 99 typed for TRA No. 44 of branch 00105 on 31/12/2014 is not saved. ";
    const QString empties = "TRA No. %1 of branch 00105 on 31/12/2014 has no amount stored, so the Amount box is "
                            "emptied. Go on?";
    const QString shows = "TRA No. 45 of branch 00105 on 31/12/2014 has 250.00 stored, which is shown in its place. "
                          "Go on?";
    const QString branch = "Changing the branch empties it and the TRA No. Go on?";
    // Leaving the TRA No. box reads the entry again: over the entry it
    // shows, unchanged, the amount typed stays unasked; another entry's
    // stored amount, or none, takes its place once the question is answered Yes.
    QTest::newRow("read again, nothing asked") << "44" << "Enter" << "Yes" << QString()
                                               << QStringList{"00105", "44", "99"};
    QTest::newRow("a stored entry read again, nothing asked") << "45" << "Enter" << "Yes" << QString()
                                                              << QStringList{"00105", "45", "250.0099"};
    QTest::newRow("another entry, Yes") << "44" << "46" << "Yes" << typed + empties.arg(46)
                                        << QStringList{"00105", "46", ""};
    QTest::newRow("a stored entry, Yes") << "44" << "45" << "Yes" << typed + shows
                                         << QStringList{"00105", "45", "250.00"};
    // Not gone on with, the TRA No. the amount was typed for is named again.
    QTest::newRow("a stored entry, No") << "44" << "45" << "No" << typed + shows
                                        << QStringList{"00105", "44", "99"};
    QTest::newRow("a stored entry, Esc") << "44" << "45" << "Esc" << typed + shows
                                         << QStringList{"00105", "44", "99"};
    // Any change of the branch code empties the TRA No. and the amount; No
    // puts the branch back.
    QTest::newRow("branch typed, Yes") << "44" << "Backspace" << "Yes" << typed + branch
                                       << QStringList{"0010", "", ""};
    QTest::newRow("branch typed, No") << "44" << "Backspace" << "No" << typed + branch
                                      << QStringList{"00105", "44", "99"};
    QTest::newRow("branch picked, Yes") << "44" << "picker" << "Yes" << typed + branch
                                        << QStringList{"00106", "", ""};
    QTest::newRow("branch picked, Esc") << "44" << "picker" << "Esc" << typed + branch
                                        << QStringList{"00105", "44", "99"};
    QTest::newRow("typed without a TRA No.")
        << "" << "Backspace" << "Yes"
        << "The amount 99 typed without a TRA No. is not saved. Changing the branch empties it and the TRA No. Go on?"
        << QStringList{"0010", "", ""};
}

void tst_trawindow::branchChangeAndReload()
{
    QFETCH(QString, traNo);
    QFETCH(QString, change);
    QFETCH(QString, answer);
    QFETCH(QString, question);
    QFETCH(QStringList, after);
    m_db->exec("INSERT INTO TBL_tra VALUES ('1','2014-12-31','2014-12-15','2014-12-20','10','00105',45,25000)");
    MessageLog log;
    TraScreen s;
    s.head();
    s.enter("00105");
    if (!traNo.isEmpty())
        s.enter(traNo);
    s.box("TxtAmount")->setFocus();
    QTest::keyClicks(s.box("TxtAmount"), "99");
    QCOMPARE(log.count(), 0);

    if (answer == "Enter")
        log.answerEnter();
    else if (answer == "Esc")
        log.answerEscape();
    else
        log.answer(answer == "Yes" ? Messages::Answer::Yes : Messages::Answer::No);
    PickerAnswers picker({"00106", "Gulshan", "1", "00018", " ", ""});
    if (change == "Backspace") {
        s.box("txtBRCode")->setFocus();
        QTest::keyClick(s.box("txtBRCode"), Qt::Key_End);
        QTest::keyClick(s.box("txtBRCode"), Qt::Key_Backspace);
    } else if (change == "picker") {
        QTest::mouseClick(s.button("cmdFind"), Qt::LeftButton);
    } else {
        s.box("TxtTRANo")->setFocus();
        s.box("TxtTRANo")->selectAll();
        s.enter(change == "Enter" ? QString() : change);
    }
    QCOMPARE(log.texts(), question.isEmpty() ? QStringList() : QStringList{question});
    QCOMPARE(s.box("txtBRCode")->text(), after[0]);
    QCOMPARE(s.box("TxtTRANo")->text(), after[1]);
    QCOMPARE(s.box("TxtAmount")->text(), after[2]);
    QCOMPARE(s.label("lblBranchName"), QStringLiteral("Motijheel"));   // named only when the branch is accepted
    grabForReview(&s.area, QStringLiteral("tra_") + QLatin1String(QTest::currentDataTag()));
    // What stays typed is still asked for; what a read put there is not.
    const bool typedStays = after[2].endsWith(QLatin1String("99"));
    QCOMPARE(s.w->holdsUnsavedAmounts(), typedStays);
    // Gone on with, nothing more is asked until something is typed again.
    log.clear();
    s.box("txtBRCode")->setFocus();
    QTest::keyClicks(s.box("txtBRCode"), "9");
    QCOMPARE(log.count(), typedStays ? 1 : 0);
}

void tst_trawindow::loadStoredEntry(TraScreen &s)
{
    m_db->exec("INSERT INTO TBL_tra VALUES ('1', '2014-12-31', '2014-12-15', '2014-12-20', '10', '00105', 123, 50000)");
    s.head();
    s.enter("00105");
    s.enter("123");
    QCOMPARE(s.box("TxtAmount")->text(), QStringLiteral("500.00"));
}

void tst_trawindow::loadedAmountStaysWithItsEntry_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");       // typed over the loaded amount first
    QTest::addColumn<QString>("meanwhile");   // another window's write before Save
    QTest::addColumn<QString>("said");        // Save's answer
    QTest::addColumn<QString>("question");    // the remedy's question (or message), when Save refused
    QTest::addColumn<QString>("shown");       // the amount the remedy shows
    QTest::addColumn<QStringList>("rows");    // TBL_tra at the end: date and amount
    const QStringList untouched{"2014-12-31 50000"};
    for (const auto &[box, text] : QList<std::pair<const char *, const char *>>{{"TxtTraType", "2"},
                                                                             {"TxtClosingDate", "31/12/2015"},
                                                                             {"TxtOriginating", "16/12/2014"},
                                                                             {"TxtResponding", "21/12/2014"},
                                                                             {"TxtTrType", "50"},
                                                                             {"TxtTRANo", "124"}})
        QTest::newRow(box) << box << text << QString() << QString() << "Provide Amount." << QString() << QString()
                           << untouched;
    QTest::newRow("txtBRCode") << "txtBRCode" << "00106" << QString() << QString() << "Provide TRA No." << QString()
                               << QString() << untouched;
    QTest::newRow("typed, then another date") << "TxtClosingDate" << "31/12/2015" << "600" << QString()
                                              << "Record Saved Properly" << QString() << QString()
                                              << QStringList{"2014-12-31 50000", "2015-12-31 60000"};
    // Save never writes over a stored amount that was not on screen: one
    // the window never read, or one changed since it was shown. Its "to
    // see them" shows it, once the question naming the amount typed is
    // answered Yes.
    QTest::newRow("typed, then a date holding the entry")
        << "TxtClosingDate" << "31/12/2015" << "600"
        << "INSERT INTO TBL_tra VALUES ('1', '2015-12-31', '2014-12-15', '2014-12-20', '10', '00105', 123, 80000)"
        << "The amount stored for TRA No. 123 of branch 00105 on 31/12/2015 is not on screen, and nothing was saved. "
           "Press Enter in the TRA No. box to see it."
        << "The amount 600 typed for TRA No. 123 of branch 00105 on 31/12/2014 is not saved. TRA No. 123 of branch "
           "00105 on 31/12/2015 has 800.00 stored, which is shown in its place. Go on?"
        << "800.00" << QStringList{"2014-12-31 50000", "2015-12-31 80000"};
    // An entry named like the one shown, but for another part of its key,
    // is named apart from it by that part.
    QTest::newRow("typed, then a Tr. type holding the entry")
        << "TxtTrType" << "50" << "600"
        << "INSERT INTO TBL_tra VALUES ('1', '2014-12-31', '2014-12-15', '2014-12-20', '50', '00105', 123, 80000)"
        << "The amount stored for TRA No. 123 of branch 00105 on 31/12/2014 (Tr. type 50) is not on screen, and "
           "nothing was saved. Press Enter in the TRA No. box to see it."
        << "The amount 600 typed for TRA No. 123 of branch 00105 on 31/12/2014 (Tr. type 10) is not saved. TRA No. 123 "
           "of branch 00105 on 31/12/2014 (Tr. type 50) has 800.00 stored, which is shown in its place. Go on?"
        << "800.00" << QStringList{"2014-12-31 50000", "2014-12-31 80000"};
    QTest::newRow("typed, then a responding date holding the entry")
        << "TxtResponding" << "21/12/2014" << "600"
        << "INSERT INTO TBL_tra VALUES ('1', '2014-12-31', '2014-12-15', '2014-12-21', '10', '00105', 123, 80000)"
        << "The amount stored for TRA No. 123 of branch 00105 on 31/12/2014 (responding date 21/12/2014) is not on "
           "screen, and nothing was saved. Press Enter in the TRA No. box to see it."
        << "The amount 600 typed for TRA No. 123 of branch 00105 on 31/12/2014 (responding date 20/12/2014) is not "
           "saved. TRA No. 123 of branch 00105 on 31/12/2014 (responding date 21/12/2014) has 800.00 stored, which is "
           "shown in its place. Go on?"
        << "800.00" << QStringList{"2014-12-31 50000", "2014-12-31 80000"};
    QTest::newRow("typed, then the entry changed under the window")
        << QString() << QString() << "600" << "UPDATE TBL_tra SET amount = 70000"
        << "The amount stored for TRA No. 123 of branch 00105 on 31/12/2014 has changed since it was shown (saved in "
           "another window, appended or deleted), and nothing was saved. Press Enter in the TRA No. box to see it."
        << "The amount stored for TRA No. 123 of branch 00105 on 31/12/2014 has changed since it was shown: 700.00 is "
           "stored now, and is shown in place of the amount 600 typed."
        << "700.00" << QStringList{"2014-12-31 70000"};
}

// An amount loaded for one entry is emptied when any part of its key
// changes: never saved under another entry unless it was typed. One typed
// is never saved over a stored amount the window did not show.
void tst_trawindow::loadedAmountStaysWithItsEntry()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(QString, meanwhile);
    QFETCH(QString, said);
    QFETCH(QString, question);
    QFETCH(QString, shown);
    QFETCH(QStringList, rows);
    MessageLog log;
    TraScreen s;
    loadStoredEntry(s);
    if (!typed.isEmpty()) {
        s.box("TxtAmount")->selectAll();
        QTest::keyClicks(s.box("TxtAmount"), typed);
    }
    const QString was = box.isEmpty() ? QString() : s.box(qPrintable(box))->text();
    if (!box.isEmpty()) {
        QLineEdit *key = s.box(qPrintable(box));
        key->setFocus();
        key->selectAll();
        QTest::keyClicks(key, text);
        QCOMPARE(s.box("TxtAmount")->text(), typed);
        QCOMPARE(s.label("lblAmount1"), QString());
        QCOMPARE(s.label("lbldifference"), Money::parse(typed).toFixed());   // against no figure
    }
    if (!meanwhile.isEmpty())
        m_db->exec(meanwhile);
    s.pressSave();
    QCOMPARE(log.texts(), QStringList{said});
    if (!question.isEmpty()) {
        // The remedy reads the entry and its ledger figures again. No names
        // again the entry the amount was typed for, as it was shown.
        const QString figure = s.label("lblAmount1");
        m_db->exec("UPDATE TBL_CLOSING_ENTRIES SET CR_ACCOUNT_FIGURE = 120000 WHERE STR_ACCOUNT_CODE = 'L2642'");
        m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('L2642','00105','2015-12-31',120000,'u','2016-01-01')");
        // The entry on screen read again: what changed under the typing is told and shown.
        const bool told = !question.endsWith(QLatin1String("Go on?"));
        for (const auto answer : {Messages::Answer::No, Messages::Answer::Yes}) {
            if (told && answer == Messages::Answer::No)
                continue;
            log.clear();
            log.answer(answer);
            s.readEntry();
            QCOMPARE(log.texts(), QStringList{question});
            const bool yes = answer == Messages::Answer::Yes;
            QCOMPARE(s.box("TxtAmount")->text(), yes ? shown : typed);
            if (!yes) {
                QCOMPARE(s.box(qPrintable(box))->text(), was);
                QCOMPARE(s.label("lblAmount1"), QStringLiteral("1000.00"));
                QLineEdit *key = s.box(qPrintable(box));
                key->setFocus();
                key->selectAll();
                QTest::keyClicks(key, text);
                QCOMPARE(s.label("lblAmount1"), figure);
                continue;
            }
            QCOMPARE(s.label("lblAmount1"), QStringLiteral("1200.00"));
            s.pressSave();
            QCOMPARE(log.last(), QStringLiteral("Record Saved Properly"));
        }
    }
    QCOMPARE(tableRows("TBL_tra", "DT_CLOSING_DATE, amount", "DT_CLOSING_DATE, amount"), rows);
}

void tst_trawindow::loadEntry44(TraScreen &s)
{
    m_db->exec("INSERT INTO TBL_tra VALUES ('1','2014-12-31','2014-12-15','2014-12-20','10','00105',44,25000)");
    m_db->exec("INSERT INTO TBL_tra VALUES ('1','2014-12-31','2014-12-15','2014-12-20','10','00105',45,30000)");
    s.head();
    s.enter("00105");
    s.enter("44");
    QCOMPARE(s.box("TxtAmount")->text(), QStringLiteral("250.00"));
}

void tst_trawindow::equalAmountIsNoChange_data()
{
    QTest::addColumn<QString>("typed");      // over the 250.00 of TRA No. 44
    QTest::addColumn<QString>("retyped");    // typed again once TRA No. 45 is named
    QTest::addColumn<QString>("action");     // Enter in the TRA No. box, Clear or Exit
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QString>("amount");     // in the Amount box afterwards
    // An amount typed equal to the one stored for the entry it was typed
    // for loses nothing, whatever the TRA No. box names since.
    QTest::newRow("equal, another entry read") << "250.00" << QString() << "Enter" << QStringList() << "300.00";
    QTest::newRow("equal as a number, another entry read") << "250" << QString() << "Enter" << QStringList()
                                                          << "300.00";
    QTest::newRow("equal, Clear") << "250.00" << QString() << "Clear" << QStringList{"Clear the screen, Confirm?"}
                                  << "";
    QTest::newRow("equal, Exit") << "250.00" << QString() << "Exit" << QStringList() << "";
    // Nor does an amount erased, or blanks pasted: the box can never be saved.
    QTest::newRow("typed and erased, another entry read") << "99\b\b" << QString() << "Enter" << QStringList()
                                                          << "300.00";
    QTest::newRow("blanks pasted, Exit") << "   " << QString() << "Exit" << QStringList() << "";
    QTest::newRow("pasted with blanks, Clear")
        << " 99 " << QString() << "Clear"
        << QStringList{"The amount 99 typed for TRA No. 44 of branch 00105 on 31/12/2014 is not saved. Clear the "
                       "screen, Confirm?"}
        << "";
    // Typed again while TRA No. 45 is named, the amount is typed for 45.
    QTest::newRow("typed again for the entry named, Clear")
        << "260" << "250" << "Clear"
        << QStringList{"The amount 250 typed for TRA No. 45 of branch 00105 on 31/12/2014 is not saved. Clear the "
                       "screen, Confirm?"}
        << "";
}

void tst_trawindow::equalAmountIsNoChange()
{
    QFETCH(QString, typed);
    QFETCH(QString, retyped);
    QFETCH(QString, action);
    QFETCH(QStringList, said);
    QFETCH(QString, amount);
    MessageLog log;
    TraScreen s;
    loadEntry44(s);
    QLineEdit *box = s.box("TxtAmount");
    box->selectAll();
    if (typed.contains(u' '))
        box->insert(typed);   // as a paste: the key filter takes no blank
    else
        QTest::keyClicks(box, typed);
    QLineEdit *no = s.box("TxtTRANo");
    no->setFocus();
    no->selectAll();
    QTest::keyClicks(no, "45");
    if (!retyped.isEmpty()) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, retyped);
    }
    QCOMPARE(log.count(), 0);
    if (action == "Enter") {
        no->setFocus();
        QTest::keyClick(no, Qt::Key_Return);
    } else {
        QTest::mouseClick(s.button(action == "Clear" ? "cmdClear" : "cmdExit"), Qt::LeftButton);
    }
    QCOMPARE(log.texts(), said);
    if (action == "Exit")
        QVERIFY(!s.sub->isVisible());
    else
        QCOMPARE(box->text(), amount);
}

void tst_trawindow::noPutsTheEntryBack_data()
{
    QTest::addColumn<QString>("emptied");   // a key box emptied before the amount is typed
    QTest::addColumn<QString>("box");       // the key box changed after the amount was typed
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("said");      // Save's answer afterwards
    QTest::addColumn<qint64>("amount44");   // then stored for TRA No. 44
    QTest::addColumn<QString>("question");
    const QString typed = "The amount 99 typed for TRA No. 44 of branch 00105 on 31/12/2014";
    const QString none = " has no amount stored, so the Amount box is emptied. Go on?";
    QTest::newRow("TRA No.") << QString() << "TxtTRANo" << "45" << "Record Saved Properly" << qint64(9900)
                             << typed + " is not saved. TRA No. 45 of branch 00105 on 31/12/2014 has 300.00 stored, "
                                        "which is shown in its place. Go on?";
    QTest::newRow("closing date") << QString() << "TxtClosingDate" << "31/12/2015" << "Record Saved Properly"
                                  << qint64(9900)
                                  << typed + " is not saved. TRA No. 44 of branch 00105 on 31/12/2015" + none;
    // The same TRA No., branch and date: the parts that differ tell the two apart.
    QTest::newRow("originating date") << QString() << "TxtOriginating" << "1/12/2014" << "Record Saved Properly"
                                      << qint64(9900)
                                      << typed + " (originating date 15/12/2014) is not saved. TRA No. 44 of branch "
                                                 "00105 on 31/12/2014 (originating date 01/12/2014)"
                                             + none;
    QTest::newRow("TRA type") << QString() << "TxtTraType" << "2" << "Record Saved Properly" << qint64(9900)
                              << typed + " (TRA type 1) is not saved. TRA No. 44 of branch 00105 on 31/12/2014 (TRA "
                                         "type 2)"
                                     + none;
    QTest::newRow("Tr. type") << QString() << "TxtTrType" << "50" << "Record Saved Properly" << qint64(9900)
                              << typed + " (Tr. type 10) is not saved. TRA No. 44 of branch 00105 on 31/12/2014 (Tr. "
                                         "type 50)"
                                     + none;
    // Typed for no entry read, the amount is put back without figures.
    QTest::newRow("typed without a TRA No.")
        << "TxtTRANo" << "TxtTRANo" << "45" << "Provide TRA No." << qint64(25000)
        << "The amount 99 typed without a TRA No. is not saved. TRA No. 45 of branch 00105 on 31/12/2014 has 300.00 "
           "stored, which is shown in its place. Go on?";
}

// No to "Go on?" names again the entry the amount was typed for, as it was
// shown: leaving the box asks nothing more, and Save saves it there.
void tst_trawindow::noPutsTheEntryBack()
{
    QFETCH(QString, emptied);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, said);
    QFETCH(qint64, amount44);
    QFETCH(QString, question);
    MessageLog log;
    TraScreen s;
    loadEntry44(s);
    if (!emptied.isEmpty())
        s.box(qPrintable(emptied))->clear();
    s.box("TxtAmount")->setFocus();
    s.box("TxtAmount")->selectAll();
    QTest::keyClicks(s.box("TxtAmount"), "99");
    auto screen = [&] {
        QStringList shown;
        for (const QLineEdit *e : s.w->findChildren<QLineEdit *>())
            shown << e->objectName() + u'=' + e->text();
        for (const QLabel *l : s.w->findChildren<QLabel *>())
            shown << l->objectName() + u'=' + l->text();
        return shown;
    };
    const QStringList before = screen();
    QLineEdit *key = s.box(qPrintable(box));
    key->setFocus();
    key->selectAll();
    QTest::keyClicks(key, text);
    QCoreApplication::processEvents();
    QLineEdit *no = s.box("TxtTRANo");
    no->setFocus();
    log.answerNo();
    QTest::keyClick(no, Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{question});
    QCOMPARE(screen(), before);
    QVERIFY(s.hasFocus("TxtTRANo"));
    QVERIFY(s.w->holdsUnsavedAmounts());
    // Leaving the box reads the entry again, its figures as stored now.
    m_db->exec("UPDATE TBL_CLOSING_ENTRIES SET CR_ACCOUNT_FIGURE = 120000 WHERE STR_ACCOUNT_CODE = 'L2642'");
    log.clear();
    QTest::keyClick(no, Qt::Key_Tab);
    QCOMPARE(log.count(), 0);
    QCOMPARE(s.box("TxtAmount")->text(), QStringLiteral("99"));
    if (emptied.isEmpty())
        QCOMPARE(s.label("lbldifference"), QStringLiteral("-701.00"));   // 99 - (1200 - 400)
    s.button("CmdSave")->setFocus();
    QTest::keyClick(s.button("CmdSave"), Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{said});
    QCOMPARE(stored(44), amount44);
}

// Leaving the branch box again keeps the entry read; another branch
// forgets it, and an amount typed there is asked for before any entry's
// stored amount takes its place.
void tst_trawindow::branchBoxLeftAgain()
{
    MessageLog log;
    TraScreen s;
    loadEntry44(s);
    QLineEdit *branch = s.box("txtBRCode");
    branch->setFocus();
    QTest::keyClick(branch, Qt::Key_Tab);
    QCOMPARE(log.count(), 0);
    s.box("TxtAmount")->setFocus();
    s.box("TxtAmount")->selectAll();
    QTest::keyClicks(s.box("TxtAmount"), "99");
    s.button("CmdSave")->setFocus();
    QTest::keyClick(s.button("CmdSave"), Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(stored(44), qint64(9900));

    // 44 read, then another branch and back: 99 typed before any TRA No.
    log.clear();
    s.enter("00105");
    s.enter("44");
    branch->setFocus();
    QTest::keyClick(branch, Qt::Key_Backspace);
    QTest::keyClicks(branch, "6");
    QTest::keyClick(branch, Qt::Key_Backspace);
    QTest::keyClicks(branch, "5");
    s.box("TxtAmount")->setFocus();
    QTest::keyClicks(s.box("TxtAmount"), "77");
    s.box("TxtTRANo")->setFocus();
    log.answerYes();
    s.enter("44");
    QCOMPARE(log.texts(), QStringList{"The amount 77 typed without a TRA No. is not saved. TRA No. 44 of branch 00105 "
                                      "on 31/12/2014 has 99.00 stored, which is shown in its place. Go on?"});
    QCOMPARE(s.box("TxtAmount")->text(), QStringLiteral("99.00"));
}

// A read without the whole key shows no entry: the one read before is gone
// with its amount, and an amount typed afterwards stands over its stored
// amount only once asked.
void tst_trawindow::readWithoutItsDatesForgetsTheEntry()
{
    MessageLog log;
    TraScreen s;
    loadEntry44(s);
    QLineEdit *originating = s.box("TxtOriginating");
    originating->setFocus();
    originating->selectAll();
    QTest::keyClick(originating, Qt::Key_Backspace);
    QCOMPARE(s.box("TxtAmount")->text(), QString());
    QLineEdit *no = s.box("TxtTRANo");
    no->setFocus();
    QTest::keyClick(no, Qt::Key_Return);
    QCOMPARE(s.label("lblAmount1"), QStringLiteral("1000.00"));
    originating->setFocus();
    QTest::keyClicks(originating, "15/12/2014");
    s.box("TxtAmount")->setFocus();
    QTest::keyClicks(s.box("TxtAmount"), "99");
    no->setFocus();
    log.answerNo();
    QTest::keyClick(no, Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{"The amount 99 typed for TRA No. 44 of branch 00105 on 31/12/2014 is not saved. "
                                      "TRA No. 44 of branch 00105 on 31/12/2014 has 250.00 stored, which is shown in "
                                      "its place. Go on?"});
    QCOMPARE(s.box("TxtAmount")->text(), QStringLiteral("99"));
}

void tst_trawindow::branchRefusedOrUnchecked()
{
    MessageLog log;
    TraScreen s;
    s.head();
    // Unknown branch: refused, the focus stays.
    s.enter("99999");
    QCOMPARE(log.texts(), QStringList{"Please provide proper branch code"});
    QVERIFY(s.hasFocus("txtBRCode"));
    // The TRA number needs a branch first.
    log.clear();
    s.box("txtBRCode")->clear();
    QTest::mouseClick(s.box("TxtTRANo"), Qt::LeftButton);
    QCOMPARE(log.texts(), QStringList{"Provide branch code"});
    QVERIFY(s.hasFocus("txtBRCode"));
    // The picker fills the box; the pick is checked when the box is left.
    log.clear();
    PickerAnswers picker({"00106", "Gulshan", "1", "00018", " ", ""});
    QTest::keyClick(s.box("txtBRCode"), Qt::Key_Return);
    QCOMPARE(s.box("txtBRCode")->text(), QStringLiteral("00106"));
    QTest::keyClick(s.box("txtBRCode"), Qt::Key_Tab);
    QCOMPARE(s.label("lblBranchName"), QStringLiteral("Gulshan"));
    QVERIFY(s.hasFocus("TxtTRANo"));
    // A branch that was never checked (typed, then saved at once) is checked at the save.
    s.box("txtBRCode")->setText("99999");
    s.box("TxtTRANo")->setText("1");
    s.box("TxtAmount")->setText("5");
    s.button("CmdSave")->click();
    QCOMPARE(log.texts(), QStringList{"Please provide proper branch code"});
    QCOMPARE(m_db->count("TBL_tra"), 0);
    s.box("txtBRCode")->setText("00105");
    s.box("TxtTRANo")->setText("1");
    s.box("TxtAmount")->setText("5");
    s.button("CmdSave")->click();
    QCOMPARE(log.last(), QStringLiteral("Record Saved Properly"));
    QCOMPARE(m_db->count("TBL_tra"), 1);
}

void tst_trawindow::clearAndEscape()
{
    MessageLog log;
    TraScreen s;
    s.head("2");
    s.enter("00105");
    s.enter("8");
    QTest::keyClicks(s.box("TxtAmount"), "5");
    log.answerNo();
    QTest::mouseClick(s.button("cmdClear"), Qt::LeftButton);
    QCOMPARE(log.texts(), QStringList{"The amount 5 typed for TRA No. 8 of branch 00105 on 31/12/2014 is not saved. "
                                      "Clear the screen, Confirm?"});
    QCOMPARE(s.box("TxtAmount")->text(), QStringLiteral("5"));
    log.answerYes();
    QTest::mouseClick(s.button("cmdClear"), Qt::LeftButton);
    QCOMPARE(s.box("txtBRCode")->text(), QString());
    QCOMPARE(s.label("lbldifference"), QString());
    QCOMPARE(s.label("lblTRAType"), QStringLiteral("KTW Interest"));
    QCOMPARE(s.box("TxtOriginating")->text(), QStringLiteral("15/12/2014"));
    QVERIFY(s.hasFocus("txtBRCode"));
    QCOMPARE(m_db->count("TBL_tra"), 0);
    // Esc in a date box closes the window.
    s.box("TxtResponding")->setFocus();
    QTest::keyClick(s.box("TxtResponding"), Qt::Key_Escape);
    QVERIFY(!s.sub->isVisible());
}

void tst_trawindow::tabOrder()
{
    TraScreen s;
    QStringList walked;
    QWidget *w = s.box("TxtTraType");
    for (int i = 0; i < 12; ++i) {
        walked << w->objectName();
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || !w->isVisible())
            w = w->nextInFocusChain();
    }
    QCOMPARE(walked, (QStringList{"TxtTraType", "TxtClosingDate", "TxtOriginating", "TxtResponding", "TxtTrType",
                                  "txtBRCode", "cmdFind", "TxtTRANo", "TxtAmount", "CmdSave", "cmdClear", "cmdExit"}));
}

void tst_trawindow::anotherProgramMeetsAReadOrASave_data()
{
    QTest::addColumn<QString>("holds");   // what another program holds as the clerk presses Enter or Save
    QTest::addColumn<QString>("when");    // "save": Save; "read": Enter on the TRA No.
    QTest::addColumn<QString>("said");    // empty: nothing
    addAnotherProgramRows(QStringLiteral("read"), "TRA No.");
}

// Another program holding the database as the clerk presses Save, or Enter
// on the TRA No.: the clerk is told the cause, SQLite's code and the way on,
// and the window stays as it was. Once it has gone, the entry read again
// asks nothing, the amount typed stays, and Save stores it.
void tst_trawindow::anotherProgramMeetsAReadOrASave()
{
    QFETCH(QString, holds);
    QFETCH(QString, when);
    QFETCH(QString, said);
    MessageLog log;
    TraScreen s;
    loadStoredEntry(s);
    s.box("TxtAmount")->setFocus();
    s.box("TxtAmount")->selectAll();
    QTest::keyClicks(s.box("TxtAmount"), "600");
    const QStringList labels{s.label("lblAmount1"), s.label("lblAmount2"), s.label("lblDiff"),
                             s.label("lbldifference")};
    const Seam<int> moment(DatabaseFile::setBusyWaitForTests, 100, -1);
    {
        AnotherProgram other(m_db->file());
        QVERIFY(other.hold(holds));
        if (when == "save")
            s.pressSave();
        else
            s.readEntry();
    }
    QCOMPARE(log.texts(), said.isEmpty() ? QStringList() : QStringList{said});
    QCOMPARE(stored(), qint64(50000));
    QCOMPARE(s.box("TxtAmount")->text(), QStringLiteral("600"));
    QCOMPARE((QStringList{s.label("lblAmount1"), s.label("lblAmount2"), s.label("lblDiff"), s.label("lbldifference")}),
             labels);

    log.clear();
    s.readEntry();
    QCOMPARE(log.texts(), QStringList());
    QCOMPARE(s.box("TxtAmount")->text(), QStringLiteral("600"));
    s.pressSave();
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(stored(), qint64(60000));
}

// The entry cannot be read again in the save's transaction: Save says so,
// once, as its own failure, and the entry stored before stays.
void tst_trawindow::entryUnreadableInTheSave()
{
    MessageLog log;
    TraScreen s;
    loadStoredEntry(s);
    s.box("TxtAmount")->setFocus();
    s.box("TxtAmount")->selectAll();
    QTest::keyClicks(s.box("TxtAmount"), "600");
    {
        const ChangeAsSaveBegins gone([&] { m_db->exec("ALTER TABLE TBL_tra RENAME TO AWAY"); });
        s.pressSave();
        QVERIFY(gone.ran());
    }
    m_db->exec("ALTER TABLE AWAY RENAME TO TBL_tra");
    QCOMPARE(log.texts(), QStringList{"The record was not saved; the figures stored before are kept.\n\n"
                                      "1    no such table: TBL_tra"});
    QCOMPARE(stored(), qint64(50000));
    QCOMPARE(s.box("TxtAmount")->text(), QStringLiteral("600"));
}

QTEST_MAIN(tst_trawindow)
#include "tst_trawindow.moc"
