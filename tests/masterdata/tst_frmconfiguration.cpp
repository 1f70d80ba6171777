/*
 * Drives the configuration window through its own widgets against a fresh test database per test,
 * checking what Save writes to TBL_CONFIGURATION, which message it shows and where the focus
 * lands. ConfigWindow wraps one shown FrmConfiguration and finds boxes by object name; list boxes
 * are found by database column through ConfigurationStore::listFields. goodLists supplies a valid
 * value for every list, so a test can spoil just one of them. A saved row reaches the application
 * state only when LoadConfiguration and BuildCheckSql run again, not at the moment of saving.
 */
#include "core/db/appstate.h"
#include "core/db/configuration.h"
#include "masterdata/configurationstore.h"
#include "masterdata/frmconfiguration.h"
#include "testsupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A well-formed value for every list, by column.
QHash<QString, QString> goodLists()
{
    // Fields marked exactlyOne get one quoted code and the others get two. The codes are in lower
    // case so the upper-casing on store can be seen: 'l2609' reads back as 'L2609'.
    QHash<QString, QString> v;
    for (const auto &f : ConfigurationStore::listFields())
        v.insert(QString::fromLatin1(f.column), f.exactlyOne ? QStringLiteral("'l2609'") : QStringLiteral("'A0201', 'a0202'"));
    return v;
}

struct ConfigWindow
{
    // Shown and made active in the constructor so that key clicks and hasFocus checks reach the
    // window.
    FrmConfiguration w;
    ConfigWindow()
    {
        w.show();
        QApplication::setActiveWindow(&w);
    }
    QLineEdit *box(const QString &name) { return w.findChild<QLineEdit *>(name); }
    // Maps a database column to its box's object name through listFields. Returns nullptr for a
    // column not in the list, so every key passed to fill must be a listed column.
    QLineEdit *listBox(const QString &column)
    {
        for (const auto &f : ConfigurationStore::listFields())
            if (column == QLatin1String(f.column))
                return box(QString::fromLatin1(f.box));
        return nullptr;
    }
    // Only the columns present in lists are set; other list boxes keep whatever text they already
    // hold.
    void fill(const QString &closing, const QString &previous, const QHash<QString, QString> &lists)
    {
        box("TxtClosingDate")->setText(closing);
        box("TxtPrevclosingdate")->setText(previous);
        for (auto it = lists.begin(); it != lists.end(); ++it)
            listBox(it.key())->setText(it.value());
    }
    // A real mouse click on the Save button, so the window's own handler runs as it does for a
    // user.
    void save() { QTest::mouseClick(w.findChild<QPushButton *>("CmdSave"), Qt::LeftButton); }
};

} // namespace

class tst_frmconfiguration : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void savedRowIsReadAtNextStart();
    void severalRowsBecomeOne();
    void emptyBoxRefused();
    void malformedListsRefused_data();
    void malformedListsRefused();
    void wrongPreviousDateKeepsRow();
    void closingDateBox();

private:
    // Created in init and deleted in cleanup, so each test starts with an empty TBL_CONFIGURATION.
    TestDatabase *m_db = nullptr;
};

void tst_frmconfiguration::init()
{
    m_db = new TestDatabase;
}

void tst_frmconfiguration::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void tst_frmconfiguration::savedRowIsReadAtNextStart()
{
    MessageLog log;
    // Known values placed in the application state before the window opens, to show later that a
    // save leaves them untouched.
    appState().ClosingDate = QDate(2013, 12, 31);
    appState().AdjCrList = QStringLiteral("'OLD'");
    {
        ConfigWindow c;
        QCOMPARE(c.box("TxtClosingDate")->text(), QString());   // empty table: empty boxes
        // The closing date is typed as bare digits and the previous date with slashes; both are
        // stored as ISO dates, so the box takes either form.
        c.fill("31122014", "31/12/2013", goodLists());
        c.save();
        QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
        // Cleared for the next entry; a second Save finds nothing to save.
        QCOMPARE(c.box("TxtClosingDate")->text(), QString());
        QCOMPARE(c.listBox("adjcr")->text(), QString());
        // After the save the boxes are empty, so this second click is refused as Insufficiant
        // Data.
        c.save();
        QCOMPARE(log.last(), QStringLiteral("Insufficiant Data"));
    }
    // Counted after the window's scope ends: the two saves left exactly one row.
    QCOMPARE(m_db->count("TBL_CONFIGURATION"), 1);
    QCOMPARE(m_db->scalar("SELECT closingdate FROM TBL_CONFIGURATION").toString(), QStringLiteral("2014-12-31"));
    QCOMPARE(m_db->scalar("SELECT prevclosingdate FROM TBL_CONFIGURATION").toString(), QStringLiteral("2013-12-31"));
    // The running application keeps what it read at its start.
    QCOMPARE(appState().ClosingDate, QDate(2013, 12, 31));
    QCOMPARE(appState().AdjCrList, QStringLiteral("'OLD'"));

    // The next start reads the new row, lists upper-cased as stored.
    LoadConfiguration();
    BuildCheckSql();
    QCOMPARE(appState().ClosingDate, QDate(2014, 12, 31));
    QCOMPARE(appState().PrevClosingDate, QDate(2013, 12, 31));
    QCOMPARE(appState().AdjCrList, QStringLiteral("'L2609'"));
    QCOMPARE(appState().MatBillsList, QStringLiteral("'A0201', 'A0202'"));
    QCOMPARE(appState().CheckSqlAdjCr.problem(), QString());
    QCOMPARE(appState().CheckSqlMatBills.accounts(), (QStringList{"A0201", "A0202"}));

    // Opened again, the window shows the stored row.
    ConfigWindow again;
    // Stored ISO dates come back into the boxes as dd/MM/yyyy.
    QCOMPARE(again.box("TxtClosingDate")->text(), QStringLiteral("31/12/2014"));
    QCOMPARE(again.box("TxtPrevclosingdate")->text(), QStringLiteral("31/12/2013"));
    QCOMPARE(again.listBox("suspense")->text(), QStringLiteral("'L2609'"));
}

void tst_frmconfiguration::severalRowsBecomeOne()
{
    // The doubled quotes are SQL escapes, so adjcr holds 'A1' with its quotes. Of two stored rows
    // the window shows the 2012 one, and a save leaves a single row.
    m_db->exec("INSERT INTO TBL_CONFIGURATION (closingdate, adjcr) VALUES ('2012-06-30', '''A1'''), "
               "('2011-06-30', '''A2''')");
    MessageLog log;
    ConfigWindow c;
    QCOMPARE(c.box("TxtClosingDate")->text(), QStringLiteral("30/06/2012"));
    QCOMPARE(c.listBox("adjcr")->text(), QStringLiteral("'A1'"));
    QCOMPARE(c.listBox("adjdr")->text(), QString());    // a null column shows empty
    // A one-digit month is accepted, and an empty previous date is stored as NULL.
    c.fill("30/6/2013", "", goodLists());
    c.save();
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(m_db->count("TBL_CONFIGURATION"), 1);
    QCOMPARE(m_db->scalar("SELECT closingdate FROM TBL_CONFIGURATION").toString(), QStringLiteral("2013-06-30"));
    QVERIFY(m_db->scalar("SELECT prevclosingdate FROM TBL_CONFIGURATION").isNull());
}

void tst_frmconfiguration::emptyBoxRefused()
{
    MessageLog log;
    ConfigWindow c;
    QHash<QString, QString> lists = goodLists();
    // One empty list is enough to refuse the save. The focus goes to the closing date box, not to
    // the empty box or the box that had the focus.
    lists["written_loan"] = QString();
    c.fill("31/12/2014", "", lists);
    c.listBox("mat_loans")->setFocus();
    c.save();
    // Lets a queued focus change take effect before hasFocus is read.
    QCoreApplication::processEvents();
    QCOMPARE(log.texts(), QStringList{"Insufficiant Data"});
    QVERIFY(c.box("TxtClosingDate")->hasFocus());
    QCOMPARE(m_db->count("TBL_CONFIGURATION"), 0);
}

void tst_frmconfiguration::malformedListsRefused_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Each message is the field's caption, then either the one-code or the many-code tail; adjcr,
    // adjdr and suspense take the one-code tail.
    const QString one = QStringLiteral("must hold exactly one account code in single quotes, for example 'L2609'.");
    const QString many = QStringLiteral("must hold account codes in single quotes, separated by commas, "
                                        "for example 'L2609','L2610'.");
    QTest::newRow("two codes compared with =") << "adjcr" << "'L2609','L2610'" << "Adjusting a/c credit head: the list " + one;
    QTest::newRow("debit head unquoted") << "adjdr" << "L2609" << "Adjusting a/c debit head: the list " + one;
    QTest::newRow("suspense two codes") << "suspense" << "'L1','L2'" << "Suspense a/c head: the list " + one;
    QTest::newRow("no quotes") << "loansadvances" << "A0101,A0102" << "Loans & Advances head: the list " + many;
    QTest::newRow("semicolon") << "mat_bills" << "'A1';'A2'" << "Mat. Gr. Bills P. & D. head: the list " + many;
    QTest::newRow("open quote") << "investment" << "'A0201" << "Investment head: the list " + many;
    QTest::newRow("trailing comma") << "bills_lc" << "'A1'," << "Bills & LC head: the list " + many;
    // Text that would close the quote and append SQL is refused as a malformed list before
    // anything is written.
    QTest::newRow("pasted SQL") << "borrowgen" << "'L1') OR 1=1 --" << "Borrowing Gen. head: the list " + many;
    // Blanks alone get their own "is empty" message here, not the Insufficiant Data that an empty
    // box gets.
    QTest::newRow("blanks only") << "fixed_assets" << "   " << "Fixed Asset head(Assets): the list is empty, for example 'L2609','L2610'.";
}

void tst_frmconfiguration::malformedListsRefused()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // A stored row is seeded so the test can show that a refused save leaves it as it was.
    m_db->exec("INSERT INTO TBL_CONFIGURATION (closingdate, adjcr) VALUES ('2012-06-30', '''A1''')");
    MessageLog log;
    ConfigWindow c;
    QHash<QString, QString> lists = goodLists();
    lists[column] = text;
    c.fill("31/12/2014", "", lists);
    c.save();
    QCoreApplication::processEvents();
    QCOMPARE(log.texts(), QStringList{message});
    QVERIFY(c.listBox(column)->hasFocus());
    QCOMPARE(c.listBox(column)->text(), text);   // kept for correction
    QCOMPARE(m_db->count("TBL_CONFIGURATION"), 1);
    QCOMPARE(m_db->scalar("SELECT closingdate FROM TBL_CONFIGURATION").toString(), QStringLiteral("2012-06-30"));
}

void tst_frmconfiguration::wrongPreviousDateKeepsRow()
{
    m_db->exec("INSERT INTO TBL_CONFIGURATION (closingdate, adjcr) VALUES ('2012-06-30', '''A1''')");
    MessageLog log;
    ConfigWindow c;
    // 31/02/2014 is not a date, so the save stops at the previous-date box, which takes the focus.
    c.fill("31/12/2014", "31/02/2014", goodLists());
    c.save();
    QCoreApplication::processEvents();
    QCOMPARE(log.texts(), QStringList{"Wrong date entry"});
    QVERIFY(c.box("TxtPrevclosingdate")->hasFocus());
    QCOMPARE(m_db->count("TBL_CONFIGURATION"), 1);
    QCOMPARE(m_db->scalar("SELECT closingdate FROM TBL_CONFIGURATION").toString(), QStringLiteral("2012-06-30"));

    // The database refusing the new row costs the old one nothing either.
    log.clear();
    // From here on every insert into the table aborts, so the save fails inside the database.
    m_db->exec("CREATE TRIGGER refuse BEFORE INSERT ON TBL_CONFIGURATION BEGIN SELECT RAISE(ABORT, 'refused'); END");
    c.fill("31/12/2014", "", goodLists());
    c.save();
    // Exactly one message is shown, and it reports that the row was not saved.
    QCOMPARE(log.count(), 1);
    QVERIFY(log.last().contains("not saved"));
    QCOMPARE(m_db->scalar("SELECT closingdate FROM TBL_CONFIGURATION").toString(), QStringLiteral("2012-06-30"));
}

void tst_frmconfiguration::closingDateBox()
{
    MessageLog log;
    ConfigWindow c;
    QLineEdit *date = c.box("TxtClosingDate");
    date->setFocus();
    // The digits are formatted as dd/MM/yyyy on Return, and Return moves on to the adjcr box,
    // skipping the previous-date box.
    QTest::keyClicks(date, "31122014");
    QTest::keyClick(date, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(date->text(), QStringLiteral("31/12/2014"));
    QVERIFY(c.listBox("adjcr")->hasFocus());   // the previous date is skipped

    // A wrong date leaving the box: said once, the focus stays.
    date->setFocus();
    // An impossible day and month: leaving with Tab clears the box, shows one message and keeps
    // the focus there.
    date->setText("32/13/2014");
    QTest::keyClick(date, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QCOMPARE(log.texts(), QStringList{"Wrong date entry"});
    QVERIFY(date->hasFocus());
    QCOMPARE(date->text(), QString());

    // Esc closes the window, only from the date box.
    QTest::keyClick(c.listBox("adjcr"), Qt::Key_Escape);
    QVERIFY(c.w.isVisible());
    QTest::keyClick(date, Qt::Key_Escape);
    QVERIFY(!c.w.isVisible());
}

QTEST_MAIN(tst_frmconfiguration)
#include "tst_frmconfiguration.moc"
