/*
 * Tests deleting one closing date's rows, both through the DateDeletion functions directly and
 * through the "frmtruncate" window shown inside the main MDI form. Before each test, init builds a
 * fresh TestDatabase seeded with a small office tree and one ledger row per office and date, plus
 * a MessageLog that records messages and gives scripted answers, plus a shown frmMDIForm; cleanup
 * destroys them in the reverse order. The helpers in the anonymous namespace turn table contents
 * into "office@date" strings, so the rows expected to survive can be computed from the seed lists.
 * Window collects the window's child widgets by object name, so the tests can drive it with keys
 * and clicks as a clerk would.
 */
#include "core/db/appstate.h"
#include "core/db/databasefile.h"
#include "core/db/dbconnection.h"
#include "core/shell/corewindows.h"
#include "core/shell/frmmdiform.h"
#include "core/window/windowregistry.h"
#include "datafiles/datafiles.h"
#include "grab.h"
#include "datafiles/datedeletion.h"
#include "testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <sqlite3.h>

using DateDeletion::Mode;
// Registers Mode as a metatype so it can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(DateDeletion::Mode)

namespace {

// The order matters: allRowsBut walks this list to build the expected rows, which must match
// rowsLeft's ORDER BY. The codes are zero-padded, so string order equals the listed order. Six
// offices times two dates give the twelve closing rows that the window tests count.
const QStringList offices{"00105", "00106", "00107", "00108", "00200", "00999"};
// ISO strings sort the same way as the dates themselves, so this list order matches ORDER BY
// DT_CLOSING_DATE.
const QStringList dates{"2014-12-31", "2015-12-31"};

// Branch 00105 keeps 00106 and 00107; 00105 and 00108 are under the regional
// office 00200; 00999 belongs to nobody here.
void seedOffices(TestDatabase &db)
{
    seedBranch(db, "00105", "Motijheel Branch", 1, "00200");
    seedBranch(db, "00106", "Motijheel Booth", 5, "00105");
    seedBranch(db, "00107", "Motijheel Sub-branch", 6, "00105");
    seedBranch(db, "00108", "Dilkusha Branch", 2, "00200");
    seedBranch(db, "00200", "Dhaka Region", 3, "00018");
    // Keeper/kept pairs. 00107 is inserted before 00106, yet officeLists expects 00106 first, so
    // the expected list does not follow insertion order.
    db.exec("INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', '00107'), ('00105', '00106')");
}

// One ledger row per office and date, and one adjusting row per office for
// the first date only.
void seedRows(TestDatabase &db)
{
    // Inserts twelve rows in TBL_CLOSING_ENTRIES, with office and date bound positionally into the
    // two placeholders.
    for (const QString &d : dates)
        for (const QString &o : offices)
            db.exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('A0101', ?, ?, 100, 'Karim', '2015-01-02 10:00:00')",
                    {o, d});
    // Six adjusting rows, all on 2014-12-31; failingTableDeletesNothing checks that all six
    // survive.
    for (const QString &o : offices)
        db.exec("INSERT INTO TBL_ADJ_ENTRIES (STR_BRANCH_CODE, DT_CLOSING_DATE) VALUES (?, '2014-12-31')", {o});
}

// "office@date" of the rows left in a table.
QStringList rowsLeft(const QString &table)
{
    QStringList out;
    // Ordering by date and then office makes the result directly comparable, element by element,
    // with allRowsBut.
    QSqlQuery q = runQuery(QStringLiteral("SELECT STR_BRANCH_CODE, DT_CLOSING_DATE FROM %1 "
                                          "ORDER BY DT_CLOSING_DATE, STR_BRANCH_CODE").arg(table));
    while (q.next())
        out << q.value(0).toString() + u'@' + q.value(1).toString();
    return out;
}

// Builds the survivors: every office@date for the dates in from, except those on date whose office
// is in gone. For example, ("2014-12-31", {"00105"}) gives 11 entries: five on 2014-12-31 and all
// six on 2015-12-31. Passing from as {"2014-12-31"} fits TBL_ADJ_ENTRIES, which holds only that
// date.
QStringList allRowsBut(const QString &date, const QStringList &gone, const QStringList &from = dates)
{
    QStringList out;
    for (const QString &d : from)
        for (const QString &o : offices)
            if (d != date || !gone.contains(o))
                out << o + u'@' + d;
    return out;
}

// Names of the tables whose result is flagged deleted, kept in result order.
QStringList deletedTables(const QList<DateDeletion::TableResult> &results)
{
    QStringList out;
    for (const auto &r : results)
        if (r.deleted)
            out << r.table;
    return out;
}

} // namespace

class tst_maintenance_delete : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void officeLists_data();
    void officeLists();
    void deletesOnlyThatDate_data();
    void deletesOnlyThatDate();
    void failingTableDeletesNothing();
    void besideAReaderOneWaitThenNothingDeleted();
    void windowRun();
    void windowRefusals();
    void windowModes();
    void windowKeepsWhatAFailedRunWasGiven();
    void windowNeverDeletesForNoOffice_data();
    void windowNeverDeletesForNoOffice();

private:
    struct Window;
    Window open();

    // Recreated for every test function by init and released by cleanup, so no test sees another
    // test's rows, messages or windows.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MessageLog> m_log;
    std::unique_ptr<frmMDIForm> m_main;
};

// The pointers belong to the widget tree under w and are valid only while the window is open. Each
// one stays null if findChild finds no child of that name, and all of them stay null when
// showChild fails.
struct tst_maintenance_delete::Window
{
    QWidget *w = nullptr;
    QLineEdit *code = nullptr;
    QLabel *caption = nullptr, *name = nullptr;
    QComboBox *date = nullptr;
    QTableWidget *grid = nullptr;
    QPushButton *del = nullptr, *exit = nullptr;
    QRadioButton *all = nullptr, *poro = nullptr, *branch = nullptr;
    QFrame *frame = nullptr;

    // Joins column 0 (table name) and column 1 (the Delete cell) with '=', giving entries such as
    // "TBL_CLOSING_ENTRIES=Yes".
    QStringList gridRows() const
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->item(r, 0)->text() + u'=' + grid->item(r, 1)->text();
        return out;
    }
    QStringList dateItems() const
    {
        QStringList out;
        for (int i = 0; i < date->count(); ++i)
            out << date->itemText(i);
        return out;
    }
    // Return triggers the window's handling of the code. processEvents then delivers what that
    // handling posted before the caller checks the name or the focus.
    void typeCode(const QString &text)
    {
        code->setFocus();
        QTest::keyClicks(code, text);
        QTest::keyClick(code, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

tst_maintenance_delete::Window tst_maintenance_delete::open()
{
    Window x;
    // Opens the window by its registered name, which only works once initTestCase has registered
    // the windows.
    x.w = m_main->showChild("frmtruncate");
    if (!x.w)
        return x;
    x.code = x.w->findChild<QLineEdit *>("txtBRCode");
    x.caption = x.w->findChild<QLabel *>("Label3");
    x.name = x.w->findChild<QLabel *>("lblBranchName");
    x.date = x.w->findChild<QComboBox *>("cmbclosingdate");
    x.grid = x.w->findChild<QTableWidget *>("MSFlexGrid1");
    x.del = x.w->findChild<QPushButton *>("Cmddelete");
    x.exit = x.w->findChild<QPushButton *>("cmdExit");
    x.all = x.w->findChild<QRadioButton *>("optall");
    x.poro = x.w->findChild<QRadioButton *>("optporowise");
    x.branch = x.w->findChild<QRadioButton *>("optbranchwise");
    x.frame = x.w->findChild<QFrame *>("Frame2");
    return x;
}

void tst_maintenance_delete::initTestCase()
{
    // WindowRegistry is a single instance, so these registrations, made once before all tests,
    // last for every test function.
    WindowRegistry &r = WindowRegistry::instance();
    registerCoreWindows(r);
    registerDatafilesWindows(r);
}

void tst_maintenance_delete::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isOpen());
    seedOffices(*m_db);
    seedRows(*m_db);
    m_log = std::make_unique<MessageLog>();
    m_main = std::make_unique<frmMDIForm>();
    m_main->resize(1000, 760);
    m_main->show();
    QApplication::setActiveWindow(m_main.get());
    // A QVERIFY failing in init fails the test before it runs. Waiting for the main window to
    // become active lets the key clicks reach the child window.
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
}

void tst_maintenance_delete::cleanup()
{
    // The main window goes first, then the log, then the database: the reverse of the order init
    // created them.
    m_main.reset();
    m_log.reset();
    m_db.reset();
}

void tst_maintenance_delete::officeLists_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("list");
    QTest::newRow("branch and the offices it keeps") << Mode::BranchWise << "00105"
                                                     << QStringList{"00105", "00106", "00107"};
    QTest::newRow("branch keeping nobody") << Mode::BranchWise << "00108" << QStringList{"00108"};
    // A region lists its branches first (00105, 00108) and only then the offices those branches
    // keep (00106, 00107).
    QTest::newRow("region: its branches, then what they keep")
        << Mode::PoroWise << "00200" << QStringList{"00105", "00108", "00106", "00107"};
    QTest::newRow("unknown code: itself") << Mode::BranchWise << "00999" << QStringList{"00999"};
    QTest::newRow("region of a branch code: itself") << Mode::PoroWise << "00108" << QStringList{"00108"};
    // An empty code is not dropped: the list holds a single empty string.
    QTest::newRow("empty code") << Mode::BranchWise << "" << QStringList{""};
}

void tst_maintenance_delete::officeLists()
{
    QFETCH(Mode, mode);
    QFETCH(QString, code);
    QFETCH(QStringList, list);
    const auto got = DateDeletion::officeList(code, mode);
    // officeList returns an optional-like value; this checks that it holds a list before comparing
    // it.
    QVERIFY(got);
    QCOMPARE(*got, list);
}

void tst_maintenance_delete::deletesOnlyThatDate_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("gone");
    // Date Wise removes every office's rows even though a code is given, so the code does not
    // narrow the delete in that mode.
    QTest::newRow("date wise: every office") << Mode::DateWise << "00105" << offices;
    QTest::newRow("branch wise: the branch and its kept offices")
        << Mode::BranchWise << "00105" << QStringList{"00105", "00106", "00107"};
    // The region's own rows stay: it is not its own controlling office.
    QTest::newRow("PO/RO wise: the region's offices, not its own")
        << Mode::PoroWise << "00200" << QStringList{"00105", "00106", "00107", "00108"};
    QTest::newRow("empty code: nothing") << Mode::BranchWise << "" << QStringList{};
}

void tst_maintenance_delete::deletesOnlyThatDate()
{
    QFETCH(Mode, mode);
    QFETCH(QString, code);
    QFETCH(QStringList, gone);
    // On success run yields one TableResult per Backup_Summary row, in catalogue order, starting
    // with TBL_CLOSING_ENTRIES. Only the closing and adjusting tables were seeded, so only they
    // are expected to be flagged deleted, and neither is flagged when gone is empty.
    const auto results = DateDeletion::run(mode, QDate(2014, 12, 31), code);
    QVERIFY(results);
    // A successful run logs no message.
    QCOMPARE(m_log->count(), 0);
    QCOMPARE(results->size(), m_db->count("Backup_Summary"));
    QCOMPARE(results->first().table, QStringLiteral("TBL_CLOSING_ENTRIES"));
    const QStringList expectedTables = gone.isEmpty() ? QStringList{}
                                                      : QStringList{"TBL_CLOSING_ENTRIES", "TBL_ADJ_ENTRIES"};
    QCOMPARE(deletedTables(*results), expectedTables);
    QCOMPARE(rowsLeft("TBL_CLOSING_ENTRIES"), allRowsBut("2014-12-31", gone));
    // TBL_ADJ_ENTRIES only ever held the first date, so its expected rows are built from that one
    // date.
    QCOMPARE(rowsLeft("TBL_ADJ_ENTRIES"), allRowsBut("2014-12-31", gone, {"2014-12-31"}));
}

void tst_maintenance_delete::failingTableDeletesNothing()
{
    // A catalogued table the database lacks, listed after tables that have rows.
    m_db->exec("INSERT INTO Backup_Summary (tbl_name) VALUES ('TBL_NOT_THERE')");
    const QStringList before = rowsLeft("TBL_CLOSING_ENTRIES");
    QVERIFY(!DateDeletion::run(Mode::DateWise, QDate(2014, 12, 31), QString()));
    QCOMPARE(m_log->count(), 1);
    QVERIFY2(m_log->last().contains("no such table: TBL_NOT_THERE"), qPrintable(m_log->last()));
    QVERIFY(m_log->last().endsWith("Nothing has been deleted."));
    QCOMPARE(rowsLeft("TBL_CLOSING_ENTRIES"), before);
    // Six adjusting rows, one per office, all still there.
    QCOMPARE(m_db->count("TBL_ADJ_ENTRIES"), int(offices.size()));
    QVERIFY(!appState().db.inTransaction());
}

// Another program reading the database: every table's delete waits for it
// within one moment, the commit included, and the run then stops with the
// table's words, having deleted nothing.
void tst_maintenance_delete::besideAReaderOneWaitThenNothingDeleted()
{
    // Rows enough in several tables that each delete spills past a small
    // cache, and so meets the reader, before the commit does.
    for (const char *table : {"TBL_CLOSING_ENTRIES", "TBL_ADJ_ENTRIES", "TBL_SUSPENSE_ENTRIES", "TBL_MATURITY"})
        m_db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                  "INSERT INTO %1 (STR_BRANCH_CODE, DT_CLOSING_DATE) SELECT printf('%05d', i), "
                                  "'2014-12-31' FROM n")
                       .arg(table));
    // A ten-page cache forces each delete to write to the file before the commit. Writing needs a
    // lock that the reader's open transaction blocks.
    m_db->exec("PRAGMA cache_size = 10");
    const int before = m_db->count("TBL_CLOSING_ENTRIES");
    sqlite3 *reader = nullptr;
    // A second connection through the raw sqlite3 API, separate from the application's connection.
    QCOMPARE(sqlite3_open(QFile::encodeName(m_db->file()).constData(), &reader), SQLITE_OK);
    // BEGIN plus a SELECT opens a read transaction, which stays held until the ROLLBACK below.
    QCOMPARE(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM TBL_CLOSING_ENTRIES", nullptr, nullptr, nullptr),
             SQLITE_OK);
    // The busy-wait setter gets 500. The check on waited further down expects a single wait of
    // about that length.
    const Seam<int> moment(DatabaseFile::setBusyWaitForTests, 500, -1);
    int waited = 0, waits = 0;
    // Each pause the connection asks for is added to waited and counted in waits.
    const Seam<std::function<void(int)>> pauses(DbConnection::setPauseForTests, [&](int ms) {
        waited += ms;
        ++waits;
    });
    const bool deleted = DateDeletion::run(Mode::DateWise, QDate(2014, 12, 31), QString()).has_value();
    // The reader is released before any check, so it is closed even when a QVERIFY below returns
    // early.
    sqlite3_exec(reader, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    QVERIFY(!deleted);
    // The moment once, and not a pause more.
    QVERIFY2(waited >= 500 && waited <= 520, qPrintable(QString::number(waited)));
    QCOMPARE(m_log->count(), 1);
    // The text holds SQLite's result code and message for a busy database between the explanation
    // and the advice, and still ends with the statement that nothing was deleted.
    QVERIFY2(m_log->last().startsWith("Another program is reading the database, and a change can be written only once "
                                      "it has finished.\n\n5    database is locked\n\nClose that program, or let it "
                                      "finish reading, and delete again.\n\nNothing has been deleted."),
             qPrintable(m_log->last()));
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES"), before);
    QVERIFY(!appState().db.inTransaction());
}

void tst_maintenance_delete::windowRun()
{
    Window x = open();
    QVERIFY(x.w);
    QCOMPARE(x.w->windowTitle(), QStringLiteral("Orvalen"));
    // Dates are shown day first, and the first one is preselected.
    QCOMPARE(x.dateItems(), (QStringList{"31/12/2014", "31/12/2015"}));
    QCOMPARE(x.date->currentText(), QStringLiteral("31/12/2014"));
    QVERIFY(x.branch->isChecked());
    QCOMPARE(x.caption->text(), QStringLiteral("Branch Name"));
    QVERIFY(x.del->isEnabled());
    QCOMPARE(x.grid->horizontalHeaderItem(0)->text(), QStringLiteral("Table Name"));
    QCOMPARE(x.grid->horizontalHeaderItem(1)->text(), QStringLiteral("Delete"));

    // A known branch code fills the name and moves the focus to the date; Enter on the date then
    // moves it to Delete.
    x.typeCode("00105");
    QCOMPARE(x.name->text(), QStringLiteral("Motijheel Branch"));
    QTRY_VERIFY(x.date->hasFocus());
    QTest::keyClick(x.date, Qt::Key_Return);
    QTRY_VERIFY(x.del->hasFocus());

    // No: nothing deleted, back to Branch Wise with an empty code.
    m_log->answerNo();
    QTest::keyClick(x.del, Qt::Key_Return);
    QCOMPARE(m_log->texts(), QStringList{"Confirm to Delete ? "});
    QCOMPARE(m_log->shown().last().title, QStringLiteral("Record Delete"));
    // No is the default button, so pressing Enter at the question deletes nothing.
    QCOMPARE(m_log->shown().last().defaultButton, Messages::Answer::No);   // Enter deletes nothing
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES"), 12);
    QVERIFY(x.branch->isChecked());
    QVERIFY(x.code->text().isEmpty());
    QVERIFY(x.del->isEnabled());

    x.typeCode("00105");
    QTest::keyClick(x.date, Qt::Key_Return);
    m_log->clear();
    m_log->answerYes();
    QTest::mouseClick(x.del, Qt::LeftButton);
    QCOMPARE(m_log->texts(), QStringList{"Confirm to Delete ? "});
    // The grid lists every catalogued table, with Yes only where rows were removed.
    QCOMPARE(x.grid->rowCount(), m_db->count("Backup_Summary"));
    QCOMPARE(x.gridRows().mid(0, 3), (QStringList{"TBL_CLOSING_ENTRIES=Yes", "TBL_ADJ_ENTRIES=Yes",
                                                  "TBL_LOAN_SECURITIES=No"}));
    QCOMPARE(rowsLeft("TBL_CLOSING_ENTRIES"), allRowsBut("2014-12-31", {"00105", "00106", "00107"}));
    QVERIFY(x.branch->isChecked());
    // After a run, Delete is disabled and the focus moves to Exit.
    QVERIFY(!x.del->isEnabled());
    QTRY_VERIFY(x.exit->hasFocus());
    grabForReview(m_main.get(), "frmtruncate-run");

    // A second Delete does nothing until Enter on a date.
    m_log->clear();
    // Clicking the disabled button asks no question and logs nothing.
    QTest::mouseClick(x.del, Qt::LeftButton);
    QCOMPARE(m_log->count(), 0);

    // Date Wise on the last rows of a date: the date leaves the list.
    x.all->click();
    // Date Wise disables the office frame and sends the focus to the date; Enter there enables
    // Delete again and empties the grid.
    QVERIFY(!x.frame->isEnabled());
    QTRY_VERIFY(x.date->hasFocus());
    QTest::keyClick(x.date, Qt::Key_Return);
    QVERIFY(x.del->isEnabled());
    QVERIFY(x.grid->rowCount() == 0);
    QTest::keyClick(x.del, Qt::Key_Return);
    QCOMPARE(rowsLeft("TBL_CLOSING_ENTRIES"), allRowsBut("2014-12-31", offices));
    // No 2014-12-31 rows remain, so that date drops out of the list, and the window goes back to
    // Branch Wise.
    QCOMPARE(x.dateItems(), QStringList{"31/12/2015"});
    QVERIFY(x.branch->isChecked());
    QVERIFY(x.frame->isEnabled());
}

void tst_maintenance_delete::windowRefusals()
{
    Window x = open();
    // A region in Branch Wise is not a branch.
    x.typeCode("00200");
    QCOMPARE(m_log->texts(), QStringList{"Please provide proper Branch/PO/RO code"});
    QTRY_VERIFY(x.code->hasFocus());
    QVERIFY(x.name->text().isEmpty());
    // Leaving the box for Delete checks it again, and Delete does not run on it.
    m_log->clear();
    // The click takes the focus off the code box, which runs the same check again, so the delete
    // never starts.
    QTest::mouseClick(x.del, Qt::LeftButton);
    QCOMPARE(m_log->texts(), QStringList{"Please provide proper Branch/PO/RO code"});
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES"), 12);

    // A typed date that is none.
    m_log->clear();
    x.code->clear();
    // The 31st of February is not a date, so the window refuses it before asking anything.
    x.date->setEditText("31/02/2014");
    QTest::mouseClick(x.del, Qt::LeftButton);
    QCOMPARE(m_log->texts(), QStringList{"Wrong date entry"});
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES"), 12);

    // No date at all.
    m_log->clear();
    x.date->setEditText(QString());
    QTest::mouseClick(x.del, Qt::LeftButton);
    QCOMPARE(m_log->texts(), QStringList{"No Data Found"});
    QCOMPARE(m_log->shown().last().icon, Messages::Icon::Information);

    // A typed date reads day first, as the dates are stored.
    m_log->clear();
    x.all->click();
    // Read day first, "1/12/2015" is 1 December 2015. The update moves 00999's 2015-12-31 row to
    // 2015-12-01, so exactly one row matches: afterwards 00999 keeps only its 2014 row, and the
    // table drops from 12 rows to 11.
    x.date->setEditText("1/12/2015");
    m_db->exec("UPDATE TBL_CLOSING_ENTRIES SET DT_CLOSING_DATE = '2015-12-01' WHERE STR_BRANCH_CODE = '00999' "
               "AND DT_CLOSING_DATE = '2015-12-31'");
    QTest::mouseClick(x.del, Qt::LeftButton);
    QCOMPARE(m_log->texts(), QStringList{"Confirm to Delete ? "});
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES", "STR_BRANCH_CODE = '00999'"), 1);
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES"), 11);
}

void tst_maintenance_delete::windowModes()
{
    Window x = open();
    x.poro->click();
    QCOMPARE(x.caption->text(), QStringLiteral("PO/RO Name"));
    QTRY_VERIFY(x.code->hasFocus());
    x.typeCode("00200");
    QCOMPARE(x.name->text(), QStringLiteral("Dhaka Region"));
    QCOMPARE(m_log->count(), 0);

    // The picker fills the box and moves on to the date, without the check.
    PickerAnswers picker({"00108"});
    // The queued picker answer fills the box and moves the focus on to the date without running
    // the code check, so no message is logged.
    x.w->findChild<QToolButton *>("cmdFind")->click();
    QCOMPARE(x.code->text(), QStringLiteral("00108"));
    QTRY_VERIFY(x.date->hasFocus());

    // Date Wise clears both the caption and the code; going back to Branch Wise restores the
    // caption and the frame.
    x.all->click();
    QCOMPARE(x.caption->text(), QString());
    QVERIFY(x.code->text().isEmpty());
    QVERIFY(!x.frame->isEnabled());
    x.branch->click();
    QCOMPARE(x.caption->text(), QStringLiteral("Branch Name"));
    QVERIFY(x.frame->isEnabled());

    // Enter on an empty code opens the picker; the focus stays in the box.
    picker.answer({"00105"});
    x.code->setFocus();
    // With the box empty, Enter opens the picker instead of checking the code; the Tab afterwards
    // runs the check, which fills in the name.
    QTest::keyClick(x.code, Qt::Key_Return);
    QCOMPARE(x.code->text(), QStringLiteral("00105"));
    QTRY_VERIFY(x.code->hasFocus());
    QTest::keyClick(x.code, Qt::Key_Tab);
    QCOMPARE(x.name->text(), QStringLiteral("Motijheel Branch"));
    QCOMPARE(m_log->count(), 0);

    QTest::keyClick(x.code, Qt::Key_Escape);
    // Escape closes the window, leaving the MDI area with no subwindows.
    QTRY_VERIFY(m_main->mdiArea()->subWindowList().isEmpty());
}

// A run that failed deleted nothing: the window stays as the clerk set it,
// and Delete, once the cause is gone, deletes what the first try would have.
void tst_maintenance_delete::windowKeepsWhatAFailedRunWasGiven()
{
    // The missing table makes the run fail once the deletes for the existing tables have been
    // tried.
    m_db->exec("INSERT INTO Backup_Summary (tbl_name) VALUES ('TBL_NOT_THERE')");
    Window x = open();
    x.poro->click();
    x.typeCode("00200");
    QTRY_VERIFY(x.date->hasFocus());
    QTest::keyClick(x.date, Qt::Key_Return);
    m_log->answerYes();
    QTest::mouseClick(x.del, Qt::LeftButton);
    // Two messages: the confirmation question and the failure report.
    QCOMPARE(m_log->count(), 2);
    QVERIFY2(m_log->last().endsWith("Nothing has been deleted."), qPrintable(m_log->last()));
    QVERIFY(x.poro->isChecked());
    QCOMPARE(x.code->text(), QStringLiteral("00200"));
    QCOMPARE(x.name->text(), QStringLiteral("Dhaka Region"));
    QCOMPARE(x.date->currentText(), QStringLiteral("31/12/2014"));
    QVERIFY(x.del->isEnabled());
    QTRY_VERIFY(x.del->hasFocus());
    // Nothing was deleted: all twelve rows are still there.
    QCOMPARE(rowsLeft("TBL_CLOSING_ENTRIES"), allRowsBut("2014-12-31", {}));
    grabForReview(m_main.get(), "frmtruncate-failed");

    // The cause put right: Delete again.
    m_db->exec("DELETE FROM Backup_Summary WHERE tbl_name = 'TBL_NOT_THERE'");
    m_log->clear();
    m_log->answerYes();
    // Delete stayed enabled after the failure, so Enter on it runs again without going back to the
    // date.
    QTest::keyClick(x.del, Qt::Key_Return);
    QCOMPARE(m_log->texts(), QStringList{"Confirm to Delete ? "});
    // As in the PO/RO case of deletesOnlyThatDate: the offices under 00200 lose their 2014 rows,
    // while 00200 keeps its own.
    QCOMPARE(rowsLeft("TBL_CLOSING_ENTRIES"), allRowsBut("2014-12-31", {"00105", "00106", "00107", "00108"}));
    QCOMPARE(x.gridRows().first(), QStringLiteral("TBL_CLOSING_ENTRIES=Yes"));
}

void tst_maintenance_delete::windowNeverDeletesForNoOffice_data()
{
    QTest::addColumn<QString>("how");   // how the code box came to be empty
    QTest::newRow("Branch Wise, nothing typed") << "branch";
    QTest::newRow("PO/RO Wise, nothing typed") << "poro";
    // No leaves Branch Wise with an empty code and Delete available.
    QTest::newRow("after No to the question") << "no";
    // A run done: Delete is offered again by Enter on a date.
    QTest::newRow("after a run, Enter on the date") << "run";
}

// Branch Wise or PO/RO Wise without an office would delete nothing and
// call every table "No": Delete says that no office is chosen, asks nothing.
void tst_maintenance_delete::windowNeverDeletesForNoOffice()
{
    QFETCH(QString, how);
    Window x = open();
    if (how == "poro")
        x.poro->click();
    if (how == "no" || how == "run") {
        x.typeCode("00108");
        QTest::keyClick(x.date, Qt::Key_Return);
        // The reply is queued before Enter on Delete, so the confirmation question gets it.
        how == "no" ? m_log->answerNo() : m_log->answerYes();
        QTest::keyClick(x.del, Qt::Key_Return);
        QVERIFY(x.code->text().isEmpty());
        // A finished run disables Delete; Enter on the date enables it again with the code still
        // empty.
        if (how == "run") {
            QVERIFY(!x.del->isEnabled());
            x.date->setFocus();
            QTest::keyClick(x.date, Qt::Key_Return);
        }
        m_log->clear();
    }
    const QStringList before = rowsLeft("TBL_CLOSING_ENTRIES");
    QVERIFY(x.del->isEnabled());
    QTest::mouseClick(x.del, Qt::LeftButton);
    // The only message is the refusal, so no confirmation question was asked; the rows, the empty
    // grid and the focus back on the code box show that nothing ran.
    QCOMPARE(m_log->texts(), QStringList{"Please provide proper Branch/PO/RO code"});
    QCOMPARE(rowsLeft("TBL_CLOSING_ENTRIES"), before);
    QCOMPARE(x.grid->rowCount(), 0);
    QTRY_VERIFY(x.code->hasFocus());
}

// QTEST_MAIN creates the QApplication and runs the slots. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(tst_maintenance_delete)
#include "tst_maintenance_delete.moc"
