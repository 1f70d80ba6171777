/*
 * Drives the Create Data File window (frmData_File) and the Append Data window (frmData_extract)
 * under a shown MDI main form, using keystrokes and clicks as a clerk would. Each test checks the
 * grid, the logged messages, the folders on disk and the rows of a fresh database. init seeds six
 * offices, points the incoming root at a temporary directory and shows the main form, and cleanup
 * undoes that in reverse. Append tests usually build folders with createOfficeFiles and then
 * delete the source rows, so only the append can bring the figures back. A raw SQLite connection
 * locks the database to make runs fail, and a lazily opened sender database acts as a distant
 * office whose folders are copied in.
 */
#include "core/db/appstate.h"
#include "core/db/databasefile.h"
#include "core/db/programfolder.h"
#include "core/db/schema.h"
#include "core/shell/frmmdiform.h"
#include "core/window/windowregistry.h"
#include "datafiles/dataexchange.h"
#include "datafiles/filewrite.h"
#include "datafiles/datafiles.h"
#include "grab.h"
#include "look.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include <optional>

#include <sqlite3.h>

using namespace DataExchange;

namespace {
// The closing date every test uses: init writes it into appState().ClosingDate, which the Create
// window proposes in its date box, and damage builds its path from it.
const QDate closing(2014, 12, 31);

// Gives office one TBL_CLOSING_ENTRIES row (account A0101, figure 150050) and one TBL_MATURITY row
// for date, so both tables have rows to export. With closingEntries false only the maturity row is
// seeded, which gives an office whose folder holds no ledger and so is not counted as complete in
// a PO/RO run.
void seedSlice(TestDatabase &db, const QString &office, const QDate &date, bool closingEntries = true)
{
    if (closingEntries)
        db.exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('A0101', ?, ?, 150050, 'asha', '2015-01-02 10:00:00')",
                {office, date});
    // Only four columns of TBL_MATURITY are named, so the rest take their defaults;
    // CR_LPAY_ON_DEMAND 990 tells this row apart from the 'D' rows some tests insert themselves.
    db.exec("INSERT INTO TBL_MATURITY (STR_BRANCH_CODE, DT_CLOSING_DATE, STR_MATURITY_FOR, CR_LPAY_ON_DEMAND) "
            "VALUES (?, ?, 'L', 990)",
            {office, date});
}

// rows closing entries of office, accounts A0101 on, each of figure.
void seedLedger(DbConnection &db, const QString &office, int rows, qint64 figure)
{
    // Accounts are "A" plus 100 + r as four zero-padded digits: r = 1..3 gives A0101, A0102,
    // A0103, so the rows of one office never share an account.
    for (int r = 1; r <= rows; ++r)
        seed(db, "INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, '2014-12-31', ?, 'asha', '2015-01-02 10:00:00')",
             {QStringLiteral("A%1").arg(100 + r, 4, 10, QChar(u'0')), office, figure});
}

// Cuts the end off a data file of office's folder: the folder is refused.
bool damage(const QString &root, const QString &office)
{
    // The path is the office's folder for the closing date plus its maturity file, the file that
    // the expected refusal messages name as incomplete.
    QFile f(QDir(root).filePath(folderName(office, closing) + "/TBL_MATURITY_31_12_2014.txt"));
    // Dropping the last 20 bytes leaves the file cut short, which the Append refuses as
    // incomplete; the result of resize is returned so callers can wrap it in QVERIFY.
    return f.resize(f.size() - 20);
}
} // namespace

// Qt Test fixture whose slots are the test functions (each _data slot supplies the rows of the
// slot it precedes) and whose private helpers and fields carry the open main form, the current
// child window, the picker and incoming-root settings, and the sender database across one test.
class tst_datafilewindows : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after every test function and every data row, so each
    // row starts with a new database, seeded offices and a new main form.
    void init();
    void cleanup();
    void createBranchWise();
    void createOnAFullDisk();
    void codesRefusedByMode();
    void findButtonOpensThePicker();
    void exitButtonCloses_data();
    void exitButtonCloses();
    void createPoroWise();
    void createPoroWiseTriesEveryOffice_data();
    void createPoroWiseTriesEveryOffice();
    void createRefusesAStoredCodeByItsCharacter();
    void createPoroWiseCountsOnlyTheFoldersItMade();
    void createStoppedByTheDatabase_data();
    void createStoppedByTheDatabase();
    void poroWithoutOfficesIsSilent();
    void appendBranchWiseShowsCounts();
    void appendRefusesAStoredCodeByItsCharacter_data();
    void appendRefusesAStoredCodeByItsCharacter();
    void appendAllNamesAFolderByItsCode();
    void lockedDatabaseIsNamedAndTheRunRepeats();
    void appendAll();
    void appendAllWithoutFolders();
    void appendAllNamesACopyWhole();
    void folderWithoutListIsAskedOncePerRun_data();
    void folderWithoutListIsAskedOncePerRun();
    void manyFoldersAreNamedInPart();
    void tableNotExchangedHereIsNamedOnce_data();
    void tableNotExchangedHereIsNamedOnce();
    void keptOfficeFolderWhateverTheOrder_data();
    void keptOfficeFolderWhateverTheOrder();
    void refusedKeptOfficeFolderIsNamedForItsCause_data();
    void refusedKeptOfficeFolderIsNamedForItsCause();
    void refusedFoldersAreSummedUpOnce();
    void runStoppedByTheDatabaseSaysWhatItDid_data();
    void runStoppedByTheDatabaseSaysWhatItDid();
    void deleteDataIsOfferedOnlyWhereItDeletes_data();
    void deleteDataIsOfferedOnlyWhereItDeletes();

private:
    // Shows the child window registered under name in the main form, makes it m_w, and returns it
    // (null when showChild returns null).
    QWidget *open(const QString &name);
    // Appends as the clerk does: "branch" (00105), "poro" (00200) or "all", for 31/12/2014.
    void appendBy(const QString &mode);
    // Creates PO/RO wise as the clerk does, for 31/12/2014.
    void createPoroWise(const QString &poro);
    // box and button search m_w's children by objectName, so they are only valid after open; a
    // missing name yields null, and the callers then crash rather than fail.
    QLineEdit *box(const char *name) const { return m_w->findChild<QLineEdit *>(name); }
    QPushButton *button(const char *name) const { return m_w->findChild<QPushButton *>(name); }
    // Both windows name their result grid "MSFlexGrid1", so one helper serves Create and Append.
    QTableWidget *grid() const { return m_w->findChild<QTableWidget *>("MSFlexGrid1"); }
    // A sending office's database beside this one.
    DbConnection &sender();
    // Pending events are processed first, so a focus change posted by a key handler has landed
    // before focus is read; a null focus widget counts as "not focused".
    bool hasFocus(const char *name) const
    {
        QCoreApplication::processEvents();
        QWidget *f = QApplication::focusWidget();
        return f && f->objectName() == QLatin1String(name);
    }
    // Types text into whichever widget has focus and presses Return on the widget focused after
    // the typing. QVERIFY here only returns from this helper, so a failure is reported and the
    // test then continues.
    void enter(const QString &text)
    {
        QWidget *f = QApplication::focusWidget();
        QVERIFY(f);
        QTest::keyClicks(f, text);
        // Focus is looked up again for the Return, so the key reaches whatever widget holds focus
        // once the text is in.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // click() triggers the radio button's handlers exactly as a mouse click would; events are then
    // processed so the labels, focus and enabled states the handlers change are in place.
    void choose(const char *option)
    {
        m_w->findChild<QRadioButton *>(option)->click();
        QCoreApplication::processEvents();
    }

    // Owned here and deleted in cleanup, after the main form that shows its data.
    TestDatabase *m_db = nullptr;
    // Answers given to the branch picker: init emplaces it empty, so the picker is cancelled
    // unless a test calls answer first; opened() counts how often it was shown.
    std::optional<PickerAnswers> m_picker;
    // Holds setIncomingRoot at m_in's path while a test runs, so the Append window looks for
    // folders in m_in, where the tests create and inspect them.
    std::optional<Seam<const QString &>> m_incoming;
    frmMDIForm *m_main = nullptr;
    // The child window under test; not owned, because it dies with m_main.
    QWidget *m_w = nullptr;
    // Lives as long as the fixture object, across all tests, which is why init empties it each
    // time.
    QTemporaryDir m_in;
    // Opened on demand by sender() in m_senderDir, and closed first in cleanup.
    std::unique_ptr<DbConnection> m_sender;
    QTemporaryDir m_senderDir;
};

void tst_datafilewindows::init()
{
    m_db = new TestDatabase;
    appState().ClosingDate = closing;
    // An empty answer set means the branch picker reports a cancel unless a test sets an answer.
    m_picker.emplace();   // the user cancels the picker
    m_incoming.emplace(setIncomingRoot, m_in.path());
    // Directories left by an earlier test, including hidden ones such as a ".cleared-" folder, are
    // removed so that no later run appends or clears them.
    for (const QString &name : QDir(m_in.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(m_in.filePath(name)).removeRecursively();
    registerDatafilesWindows(WindowRegistry::instance());
    // 00105 to 00107 sit under 00200, and 00200, 00300 and 00400 under 00018, so PO/RO 00300 has
    // no office under it. Type 6 (00400) is what codesRefusedByMode calls a GM office, which
    // Create refuses Branch wise.
    seedBranch(*m_db, "00105", "Motijheel", 1, "00200");
    seedBranch(*m_db, "00106", "Gulshan", 1, "00200");
    seedBranch(*m_db, "00107", "Banani", 2, "00200");
    seedBranch(*m_db, "00200", "Dhaka PO", 3, "00018");
    seedBranch(*m_db, "00300", "Sylhet RO", 4, "00018");
    seedBranch(*m_db, "00400", "GM North", 6, "00018");
    m_main = new frmMDIForm;
    m_main->resize(1000, 760);
    // The form must be shown and exposed before focus and key events reach its children; the size
    // keeps the grabbed screenshots the same from run to run.
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
}

void tst_datafilewindows::cleanup()
{
    // The sender connection closes first, then the main form with all its child windows, and only
    // then the database; m_w is cleared because it died with m_main.
    m_sender.reset();
    delete m_main;
    m_main = nullptr;
    m_w = nullptr;
    m_picker.reset();
    m_incoming.reset();
    delete m_db;
    m_db = nullptr;
}

DbConnection &tst_datafilewindows::sender()
{
    // Made once per test: the database file is removed first because m_senderDir outlives the
    // test, and migration gives it this program's schema. qFatal aborts because a
    // reference-returning helper cannot use QVERIFY.
    if (!m_sender) {
        m_sender = std::make_unique<DbConnection>();
        const QString file = m_senderDir.filePath("sender.db");
        QFile::remove(file);
        QString error;
        if (!m_sender->open(file) || !Schema::migrate(*m_sender, &error))
            qFatal("the sender's database: %s", qPrintable(error));
    }
    return *m_sender;
}

QWidget *tst_datafilewindows::open(const QString &name)
{
    m_w = m_main->showChild(name);
    // Making the main form active lets the child's initial focus land, which hasFocus checks right
    // after open.
    QApplication::setActiveWindow(m_main);
    QCoreApplication::processEvents();
    return m_w;
}

void tst_datafilewindows::createBranchWise()
{
    // One office with figures in both tables, so two tables get files and Backup_Summary records
    // two "Yes" rows.
    seedSlice(*m_db, "00105", closing);
    MessageLog log;
    QVERIFY(open("frmData_File"));
    QCOMPARE(lookProblem(m_w), QString());
    QCOMPARE(box("TxtClosingDate")->text(), QStringLiteral("31/12/2014"));
    // Start stays disabled until a code and a date have both been accepted.
    QVERIFY(!button("cmdDatafile")->isEnabled());
    QVERIFY(m_w->findChild<QProgressBar *>("ProgressBar1")->isHidden());
    QVERIFY(hasFocus("txtBRCode"));
    enter("00105");
    QCOMPARE(m_w->findChild<QLabel *>("lblBranchName")->text(), QStringLiteral("Motijheel"));
    // Accepting a code clears the proposed date, so the clerk must type it; "31122014" shows that
    // a date without separators is accepted.
    QCOMPARE(box("TxtClosingDate")->text(), QString());   // the date is typed after the code
    QVERIFY(hasFocus("TxtClosingDate"));
    enter("31122014");
    QVERIFY(button("cmdDatafile")->isEnabled());
    QVERIFY(hasFocus("cmdDatafile"));
    QTest::keyClick(button("cmdDatafile"), Qt::Key_Return);

    // One row per table in the catalogue: 14, matching the 2 "Yes" and 12 "No" rows of
    // Backup_Summary checked below.
    QCOMPARE(grid()->rowCount(), 14);
    QCOMPARE(grid()->horizontalHeaderItem(3)->text(), QStringLiteral("Contrl. Office Code"));
    QCOMPARE(grid()->item(0, 0)->text(), QStringLiteral("TBL_CLOSING_ENTRIES"));
    QCOMPARE(grid()->item(0, 1)->text(), QStringLiteral("31/12/2014"));
    // "Yes" only for the tables that got a file; the row below says "No" because the office has no
    // rows in that table.
    QCOMPARE(grid()->item(0, 2)->text(), QStringLiteral("Yes"));
    QCOMPARE(grid()->item(0, 3)->text(), QStringLiteral("00105"));
    QCOMPARE(grid()->item(1, 2)->text(), QStringLiteral("No"));
    grabForReview(m_main, "frmData_File");
    const QDir folder(ProgramFolder::file("OVL_Data_File/Data_file_00105_31_12_2014"));
    // CONTENTS.txt plus one file per table with rows, each named with the table and the date;
    // tables without rows get no file.
    QCOMPARE(folder.entryList(QDir::Files),
             (QStringList{"CONTENTS.txt", "TBL_CLOSING_ENTRIES_31_12_2014.txt", "TBL_MATURITY_31_12_2014.txt"}));
    QCOMPARE(m_db->count("Backup_Summary", "backup_status = 'Yes' AND Branch_code = '00105' AND backup_date = '2014-12-31'"), 2);
    QCOMPARE(m_db->count("Backup_Summary", "backup_status = 'No'"), 12);
    QCOMPARE(log.count(), 0);

    // Ready for the next run: Branch wise again, no code, the closing date proposed.
    QVERIFY(!button("cmdDatafile")->isEnabled());
    QVERIFY(m_w->findChild<QRadioButton *>("optbranchwise")->isChecked());
    QCOMPARE(box("txtBRCode")->text(), QString());
    QCOMPARE(box("TxtClosingDate")->text(), QStringLiteral("31/12/2014"));
    QVERIFY(hasFocus("txtBRCode"));

    // Into the date box without a code.
    QTest::keyClick(box("txtBRCode"), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(log.last(), QStringLiteral("Provide branch code"));
    QVERIFY(hasFocus("txtBRCode"));
    QCOMPARE(grid()->rowCount(), 14);

    // Another date typed: the grid no longer shows a run of the box's date.
    QTest::keyClick(box("TxtClosingDate"), Qt::Key_Backspace);
    QCOMPARE(grid()->rowCount(), 0);
    QCOMPARE(grid()->horizontalHeaderItem(3)->text(), QStringLiteral("Contrl. Office Code"));
}

void tst_datafilewindows::createOnAFullDisk()
{
    seedSlice(*m_db, "00105", closing);
    // The disk takes the ledger's file, then fills up within the next one.
    QTemporaryDir probe;
    // A run into a throwaway folder measures the size of the closing-entries file; a budget of
    // that size plus 10 lets that file through and then runs out in the maturity file.
    QVERIFY(createOfficeFiles(appState().db, "00105", "00105", closing, probe.path()).ok);
    const qint64 ledger = QFileInfo(probe.filePath("Data_file_00105_31_12_2014/TBL_CLOSING_ENTRIES_31_12_2014.txt")).size();
    MessageLog log;
    QVERIFY(open("frmData_File"));
    enter("00105");
    enter("31/12/2014");
    {
        // The budget is set only inside this block, so it covers the click and nothing after it.
        const Seam budget(FileWrite::setWriteBudgetForTests, ledger + 10, -1);
        QTest::keyClick(button("cmdDatafile"), Qt::Key_Return);
    }

    QCOMPARE(log.count(), 1);
    QVERIFY2(log.last().startsWith("The data file " + ProgramFolder::file("OVL_Data_File/Data_file_00105_31_12_2014/"
                                                                          "TBL_MATURITY_31_12_2014.txt")
                                   + " could not be written: the disk is full"),
             qPrintable(log.last()));
    // No file of the run was put in place: "No" for every table it reached,
    // even the one read back whole, and no folder at all. The catalogue's
    // "No" would say the office has no rows: it is left as it was.
    QCOMPARE(grid()->rowCount(), 9);
    for (int r = 0; r < grid()->rowCount(); ++r)
        QCOMPARE(grid()->item(r, 2)->text(), QStringLiteral("No"));
    // The catalogue keeps its earlier state: a recorded "No" would wrongly say the office has no
    // rows.
    QCOMPARE(m_db->count("Backup_Summary", "backup_status IS NOT NULL OR backup_date IS NOT NULL"), 0);
    // Not even a partial folder is left under OVL_Data_File.
    QCOMPARE(QDir(ProgramFolder::file("OVL_Data_File")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void tst_datafilewindows::codesRefusedByMode()
{
    // Each case names the window, the mode button, the code typed and whether that mode accepts
    // it; the same 00400 is refused by Create but accepted by Append.
    struct Case { const char *window; const char *option; const char *code; bool accepted; };
    const Case cases[] = {
        {"frmData_File", "optbranchwise", "00400", false},   // a GM office sends nothing
        {"frmData_File", "optporowise", "00105", false},
        {"frmData_File", "optporowise", "00300", true},
        {"frmData_extract", "optbranchwise", "00400", true},
        {"frmData_extract", "optall", "00105", false},
        {"frmData_extract", "optporowise", "00200", true},
    };
    // All child windows are closed after each case, so the next open starts from a new window with
    // its default state.
    for (const Case &c : cases) {
        MessageLog log;
        QVERIFY(open(c.window));
        choose(c.option);
        // The code box is focused explicitly because choosing a mode may move focus elsewhere.
        box("txtBRCode")->setFocus();
        enter(c.code);
        const QString what = QStringLiteral("%1 %2 %3").arg(c.window, c.option, c.code);
        if (c.accepted) {
            QVERIFY2(log.count() == 0, qPrintable(what));
            QVERIFY2(hasFocus("TxtClosingDate"), qPrintable(what));
        } else {
            QVERIFY2(log.last() == "Please provide proper Branch/PO/RO code", qPrintable(what));
            QCOMPARE(box("txtBRCode")->text(), QString());
            QVERIFY2(hasFocus("txtBRCode"), qPrintable(what));
        }
        // Whether the code is accepted or refused, the date box stays empty, so the date is always
        // typed after the code.
        QCOMPARE(box("TxtClosingDate")->text(), QString());
        m_main->mdiArea()->closeAllSubWindows();
        QCoreApplication::processEvents();
    }
}

// The "..." button opens the branch picker, whose choice is checked as a
// typed code is.
void tst_datafilewindows::findButtonOpensThePicker()
{
    for (const char *window : {"frmData_File", "frmData_extract"}) {
        MessageLog log;
        // The answer is set before the window opens; opened() is read before and after to prove
        // the click showed the picker exactly once.
        m_picker->answer({"00105", "Motijheel"});
        QVERIFY(open(window));
        const int before = m_picker->opened();
        QTest::mouseClick(m_w->findChild<QAbstractButton *>("cmdFind"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(m_picker->opened(), before + 1);
        QCOMPARE(box("txtBRCode")->text(), QStringLiteral("00105"));
        QCOMPARE(m_w->findChild<QLabel *>("lblBranchName")->text(), QStringLiteral("Motijheel"));
        QCOMPARE(log.count(), 0);
        m_main->mdiArea()->closeAllSubWindows();
        QCoreApplication::processEvents();
    }
}

void tst_datafilewindows::exitButtonCloses_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("Create Data File") << "frmData_File";
    QTest::newRow("Append Data") << "frmData_extract";
}

void tst_datafilewindows::exitButtonCloses()
{
    QFETCH(QString, window);
    QVERIFY(open(window));
    // QPointer turns null if the window is deleted, so the check holds whether Exit deletes the
    // window or only hides it.
    QPointer<QWidget> w = m_w;
    QTest::keyClick(button("cmdExit"), Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(!w || !w->isVisible());
    QVERIFY(m_main->mdiArea()->subWindowList().isEmpty());
}

void tst_datafilewindows::createPoroWise()
{
    seedSlice(*m_db, "00105", closing);
    seedSlice(*m_db, "00106", closing);
    // 00107 has only maturity figures: it gets a folder, but is not counted among the offices that
    // are complete.
    seedSlice(*m_db, "00107", closing, false);   // no closing entries, a maturity row
    MessageLog log;
    QVERIFY(open("frmData_File"));
    choose("optporowise");
    QCOMPARE(m_w->findChild<QLabel *>("Label2")->text(), QStringLiteral("PO/RO Code"));
    QVERIFY(hasFocus("txtBRCode"));
    enter("00200");
    QCOMPARE(m_w->findChild<QLabel *>("lblBranchName")->text(), QStringLiteral("Dhaka PO"));
    enter("31/12/2014");
    QTest::keyClick(button("cmdDatafile"), Qt::Key_Return);
    // 3 offices under 00200 and 2 complete (those with closing entries); all three are listed as
    // having got a folder.
    QCOMPARE(log.texts(), QStringList{"Total Branch under this PO/RO: 3  Data File Complete of 2 Branch.\n\n3 offices "
                                      "got a folder for 31/12/2014 in this run: 00105, 00106, 00107."});
    QCOMPARE(grid()->rowCount(), 0);
    // A PO/RO run leaves Backup_Summary alone; only Branch wise records.
    QCOMPARE(m_db->count("Backup_Summary", "backup_status IS NOT NULL"), 0);   // only a branch-wise run records
    QCOMPARE(QDir(ProgramFolder::file("OVL_Data_File/Data_file_00107_31_12_2014")).entryList(QDir::Files),
             (QStringList{"CONTENTS.txt", "TBL_MATURITY_31_12_2014.txt"}));
    QVERIFY(QFileInfo::exists(ProgramFolder::file("OVL_Data_File/Data_file_00106_31_12_2014/TBL_CLOSING_ENTRIES_31_12_2014.txt")));
    QVERIFY(m_w->findChild<QProgressBar *>("ProgressBar1")->isHidden());
    // After the run the window is back in Branch wise, with the progress bar hidden again.
    QVERIFY(m_w->findChild<QRadioButton *>("optbranchwise")->isChecked());
}

void tst_datafilewindows::createPoroWiseTriesEveryOffice_data()
{
    // Refused codes contain a blank, which createPoroWiseTriesEveryOffice seeds under 00200 with
    // figures.
    QTest::addColumn<QStringList>("refused");   // offices under the PO/RO whose code holds a blank
    QTest::addColumn<bool>("keeps");            // 00106 keeps an office whose code holds one
    QTest::newRow("an office whose code holds a blank") << QStringList{"00 08"} << false;
    QTest::newRow("an office that keeps one whose code holds a blank") << QStringList() << true;
    QStringList nine;
    for (int i = 11; i <= 19; ++i)
        nine << QStringLiteral("00 %1").arg(i);
    QTest::newRow("nine offices refused") << nine << false;
}

// A refused office does not stop the others: each gets its folder, and the
// run's one last message names the refused with why.
void tst_datafilewindows::createPoroWiseTriesEveryOffice()
{
    QFETCH(QStringList, refused);
    QFETCH(bool, keeps);
    seedSlice(*m_db, "00105", closing);
    seedSlice(*m_db, "00106", closing);
    seedSlice(*m_db, "00107", closing, false);
    // An office with no figures at all gets no folder and no line in the message.
    seedBranch(*m_db, "00110", "Idle", 1, "00200");   // no figures: no folder, nothing to say
    for (const QString &code : refused) {
        seedBranch(*m_db, code, "office " + code, 1, "00200");
        seedSlice(*m_db, code, closing);
    }
    if (keeps) {
        // Its rows follow 00106's, as stored and by code.
        m_db->exec("INSERT INTO TBL_MAIN_BRANCH VALUES ('00106', '00109 ')");
        seedSlice(*m_db, "00109 ", closing);
    }
    MessageLog log;
    QVERIFY(open("frmData_File"));
    createPoroWise("00200");

    const QString rule = "five characters, without blanks, invisible characters or any of / \\ : * ? \" < > |";
    const auto own = [rule](const QString &code) {
        return code + ": the office's code \"" + code + "\" holds a blank. No window stores such a code now, and no "
               "office can append it. In Branches, enter the office again under a code of " + rule + ", and key its "
               "figures under the new code; then create its folder again.";
    };
    QStringList lines;
    for (const QString &code : refused)
        lines << own(code);
    if (keeps)
        lines << "00106: it carries the office \"00109 \", an office it keeps, whose code holds a blank. No window "
                 "stores such a code now, and no office can append it. In Branches, enter that office again under a "
                 "code of " + rule + ", keep it under 00106 in place of \"00109 \", and key its figures under the new "
                 "code; then create the folder again.";
    // When 00106 is refused for the office it keeps, only 00105 and 00107 get folders.
    const QStringList made = keeps ? QStringList{"00105", "00107"} : QStringList{"00105", "00106", "00107"};
    // The heading is singular for one refused office and plural otherwise.
    const QString none = lines.size() == 1
        ? "1 office got no folder in this run; its folder from an earlier run, if it has one, is left as it was, with "
          "that run's figures:\n"
        : QString::number(lines.size()) + " offices got no folder in this run; their folders from an earlier run, if "
                                          "they have any, are left as they were, with that run's figures:\n";
    // The total is the four seeded offices under 00200 plus the refused ones: with nine refused,
    // 13 offices; 2 complete, 3 with folders.
    QCOMPARE(log.texts(), QStringList{"Total Branch under this PO/RO: " + QString::number(4 + refused.size())
                                      // Only the offices whose closing entries got a folder are counted.
                                      + "  Data File Complete of " + QString::number(keeps ? 1 : 2)
                                      + " Branch.\n\n" + QString::number(made.size())
                                      + " offices got a folder for 31/12/2014 in this run: " + made.join(", ") + ".\n\n"
                                      + none
                                      + (lines.size() > 8 ? lines.mid(0, 5).join('\n') + "\n... and 4 others (all 9 under "
                                                                                          "Show Details)"
                                                          : lines.join('\n'))});
    // Details carry every line, but only when the text had to be cut.
    QCOMPARE(log.shown().last().details, lines.size() > 8 ? lines.join('\n') : QString());
    // The real message box is only shown and grabbed when a grab folder has been set for the run.
    if (!grabFolder().isEmpty())   // the box as the clerk sees it
        onTheRealBox(log.shown().last(), [](QMessageBox *box) { grabForReview(box, "create_poro_summary"); });
    QStringList folders;
    for (const QString &code : made)
        folders << folderName(code, closing);
    // OVL_Data_File holds exactly the folders of the offices that were made, and nothing for
    // refused ones.
    QCOMPARE(QDir(ProgramFolder::file("OVL_Data_File")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             folders);
    const QProgressBar *bar = m_w->findChild<QProgressBar *>("ProgressBar1");
    QVERIFY(bar->isHidden());
    // The bar is hidden again but full, showing the run went through every office despite the
    // refusals.
    QCOMPARE(bar->value(), bar->maximum());
}

// An office an earlier version stored under a code no folder's name can
// hold: Create names the code and the character, not the folder.
void tst_datafilewindows::createRefusesAStoredCodeByItsCharacter()
{
    // A code containing '/' would make the folder's name a path into a subfolder.
    seedBranch(*m_db, "10/07", "Uttara", 1, "00200");
    seedSlice(*m_db, "10/07", closing);
    MessageLog log;
    QVERIFY(open("frmData_File"));
    enter("10/07");
    QCOMPARE(m_w->findChild<QLabel *>("lblBranchName")->text(), QStringLiteral("Uttara"));
    enter("31122014");
    QTest::keyClick(button("cmdDatafile"), Qt::Key_Return);
    QCOMPARE(log.texts(),
             QStringList{"The data files of office 10/07 for 31/12/2014 cannot be written: the office's code \"10/07\" "
                         "holds '/', which no folder's name can hold. No window stores such a code now, and no office "
                         "can append it. In Branches, enter the office again under a code of five characters, without blanks, invisible characters or any of / \\ : * ? \" < > |, and key its "
                         "figures under the new code; then create its folder again."});
    if (!grabFolder().isEmpty())   // the box as the clerk sees it
        onTheRealBox(log.shown().last(), [](QMessageBox *box) { grabForReview(box, "create_code_refused"); });
    // The refusal comes before anything is written: OVL_Data_File stays empty.
    QCOMPARE(QDir(ProgramFolder::file("OVL_Data_File")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// No office can get a folder (a file stands where the folders go): none is
// counted as complete, whatever closing entries it has.
void tst_datafilewindows::createPoroWiseCountsOnlyTheFoldersItMade()
{
    seedSlice(*m_db, "00105", closing);
    seedSlice(*m_db, "00106", closing);
    seedSlice(*m_db, "00107", closing, false);
    {
        // A plain file named OVL_Data_File stands where the folders go, so no office can get one.
        QFile file(ProgramFolder::file("OVL_Data_File"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    MessageLog log;
    QVERIFY(open("frmData_File"));
    createPoroWise("00200");
    QCOMPARE(log.count(), 1);
    // The message's parts are separated by blank lines: counts, then folders made, then offices
    // refused.
    const QStringList said = log.last().split("\n\n");
    QCOMPARE(said.value(0), QStringLiteral("Total Branch under this PO/RO: 3  Data File Complete of 0 Branch."));
    QCOMPARE(said.value(1), QStringLiteral("No office got a folder for 31/12/2014 in this run."));
    QVERIFY2(said.value(2).startsWith("3 offices got no folder in this run"), qPrintable(log.last()));
    if (!grabFolder().isEmpty())
        onTheRealBox(log.shown().last(), [](QMessageBox *box) { grabForReview(box, "create_poro_no_folder"); });
}

void tst_datafilewindows::createStoppedByTheDatabase_data()
{
    QTest::addColumn<QString>("when");   // another program takes its lock
    QTest::addColumn<QString>("said");
    // SQLite's result code 5 is SQLITE_BUSY, whose text is "database is locked"; the message
    // quotes both.
    const QString exclusive = "No data file of office 00106 for 31/12/2014 was written: another program keeps the "
                              "database locked for itself, so that no other program may read or change it.\n\n5    "
                              "database is locked\n\nClose that program, and create the data files again.";
    // "start" locks before Start is pressed, "first folder" locks once a PO/RO run has put its
    // first folder in place, and "record" locks once the Branch wise folder is in place, before
    // the catalogue is written.
    QTest::newRow("Branch wise") << "start" << exclusive;
    QTest::newRow("PO/RO wise, after a first office")
        << "first folder" << exclusive + "\n\nThe run stopped there; the folders it made before it stay: 00105.";
    QTest::newRow("Branch wise, the run's record")
        << "record" << "Create Data File could not record its run in the catalogue of exchanged tables (Backup_Summary): "
                       "another program has the database open and is changing it.\n\n5    database is locked\n\nClose "
                       "that program, or let it finish, and create the data files again.";
}

// Another program holds the database: Create says so, with SQLite's code and
// the way on; a PO/RO run stops there, naming the folders it made.
void tst_datafilewindows::createStoppedByTheDatabase()
{
    QFETCH(QString, when);
    QFETCH(QString, said);
    const bool poro = when == "first folder";
    seedSlice(*m_db, "00105", closing);
    seedSlice(*m_db, "00106", closing);
    // A short busy wait makes the blocked run give up quickly instead of waiting for the lock.
    const Seam<int> wait(DatabaseFile::setBusyWaitForTests, 50, -1);
    sqlite3 *other = nullptr;
    // A separate connection to the same file, so its lock is held against the program's own
    // connection.
    QCOMPARE(sqlite3_open(QFile::encodeName(m_db->file()).constData(), &other), SQLITE_OK);
    // For itself, or (once the office's figures are read) as a writer.
    const auto lock = [other, when] {
        return sqlite3_exec(other, when == "record" ? "BEGIN IMMEDIATE" : "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    };
    std::optional<Seam<std::function<void(const char *)>>> atFirstFolder;
    if (when != "start")
        atFirstFolder.emplace(FileWrite::setStepHookForTests, [&lock](const char *step) {
            // The hook fires at each named step; taking the lock when a folder is put in place
            // lets that folder finish and blocks whatever comes next.
            if (qstrcmp(step, "folder in place") == 0)
                lock();
        });
    MessageLog log;
    QVERIFY(open("frmData_File"));
    if (poro)
        choose("optporowise");
    // PO/RO 00200 runs 00105 first, so the lock stops it at 00106; Branch wise runs 00106 alone.
    enter(poro ? "00200" : "00106");
    enter("31/12/2014");
    if (when == "start")
        QCOMPARE(lock(), SQLITE_OK);
    QTest::keyClick(button("cmdDatafile"), Qt::Key_Return);
    // The hook is dropped before the rollback, so no later step can lock again; rollback and close
    // release the lock.
    atFirstFolder.reset();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QCOMPARE(log.texts(), QStringList{said});
    // When only the record fails, the grid still shows the run's 14 tables; otherwise it stays
    // empty.
    QCOMPARE(grid()->rowCount(), when == "record" ? 14 : 0);
    // A lock at the start leaves no folder; otherwise the folder put in place before the lock
    // stays: 00105's in PO/RO, 00106's when only the record failed.
    QCOMPARE(QDir(ProgramFolder::file("OVL_Data_File")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             when == "start" ? QStringList() : QStringList{folderName(when == "record" ? "00106" : "00105", closing)});
    QCOMPARE(m_db->count("Backup_Summary", "backup_status IS NOT NULL"), 0);
    QVERIFY(m_w->findChild<QProgressBar *>("ProgressBar1")->isHidden());
}

void tst_datafilewindows::poroWithoutOfficesIsSilent()
{
    MessageLog log;
    QVERIFY(open("frmData_File"));
    // 00300 has no office under it: the run says nothing and creates no OVL_Data_File folder.
    createPoroWise("00300");
    QCOMPARE(log.count(), 0);
    QVERIFY(!button("cmdDatafile")->isEnabled());
    QVERIFY(!QFileInfo::exists(ProgramFolder::file("OVL_Data_File")));
}

void tst_datafilewindows::appendBranchWiseShowsCounts()
{
    seedSlice(*m_db, "00105", closing);
    // A second maturity row, so the folder carries two maturity rows against the one closing
    // entry.
    m_db->exec("INSERT INTO TBL_MATURITY (STR_BRANCH_CODE, DT_CLOSING_DATE, STR_MATURITY_FOR) VALUES ('00105', '2014-12-31', 'D')");
    QVERIFY(createOfficeFiles(appState().db, "00105", "00105", closing, m_in.path()).ok);
    // The database is then changed to the reverse, no maturity rows and two closing entries, so
    // the grid counts show that the append replaces the office's rows for the date.
    m_db->exec("DELETE FROM TBL_MATURITY");
    m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('A0102', '00105', '2014-12-31', 1, 'x', '')");

    MessageLog log;
    QVERIFY(open("frmData_extract"));
    QCOMPARE(lookProblem(m_w), QString());
    QCOMPARE(m_w->findChild<QLabel *>("Label1")->text(), QStringLiteral("D A T A  A P P E N D  W I N D O W"));
    enter("00105");
    enter("31/12/2014");
    // The grid counts rows now in the database: 2 closing entries and 0 maturity rows; after the
    // append they become the folder's 1 and 2.
    QCOMPARE(grid()->rowCount(), 14);
    QCOMPARE(grid()->horizontalHeaderItem(2)->text(), QStringLiteral("Number of Records"));
    QCOMPARE(grid()->item(0, 2)->text(), QStringLiteral("2"));
    QCOMPARE(grid()->item(9, 0)->text(), QStringLiteral("TBL_MATURITY"));
    QCOMPARE(grid()->item(9, 2)->text(), QStringLiteral("0"));
    grabForReview(m_main, "frmData_extract");
    QVERIFY(hasFocus("cmdextract"));
    QTest::keyClick(button("cmdextract"), Qt::Key_Return);
    QCOMPARE(log.count(), 0);
    QCOMPARE(grid()->item(0, 2)->text(), QStringLiteral("1"));
    QCOMPARE(grid()->item(9, 2)->text(), QStringLiteral("2"));
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES"), 1);
    // The remaining closing entry is the folder's 150050, not the 1 inserted here, so the append
    // replaced rather than added to the office's rows.
    QCOMPARE(m_db->scalar("SELECT CR_ACCOUNT_FIGURE FROM TBL_CLOSING_ENTRIES").toLongLong(), 150050);
    // Start is disabled after a run until a new code and date are entered.
    QVERIFY(!button("cmdextract")->isEnabled());
    // Branch Wise keeps the folder.
    QVERIFY(QFileInfo::exists(m_in.filePath("Data_file_00105_31_12_2014")));
}

void tst_datafilewindows::appendRefusesAStoredCodeByItsCharacter_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("said");   // before the refusal
    QTest::newRow("Branch Wise") << "branch" << QString();
    QTest::newRow("PO/RO Wise") << "poro"
                                << "Total Branch under this PO/RO: 4  Extract Complete of 1 Branch.\n\n1 folder was "
                                   "not appended:\n";
}

// An office an earlier version stored under a code no folder's name can
// hold: the append names the code and the character, never a folder it
// did not find, and the way on leads to a code its folder can have.
void tst_datafilewindows::appendRefusesAStoredCodeByItsCharacter()
{
    QFETCH(QString, mode);
    QFETCH(QString, said);
    seedBranch(*m_db, "10/07", "Uttara", 1, "00200");
    seedSlice(*m_db, "00105", closing);
    QVERIFY(createOfficeFiles(appState().db, "00105", "00105", closing, m_in.path()).ok);
    // Where the folder of "10/07" would lead: a sound folder of another office.
    QVERIFY(QDir().mkpath(m_in.filePath("Data_file_10")));
    QVERIFY(QDir().rename(m_in.filePath(folderName("00105", closing)), m_in.filePath("Data_file_10/07_31_12_2014")));
    // 00105 then gets its own folder again, so PO/RO mode has one office it can append.
    QVERIFY(createOfficeFiles(appState().db, "00105", "00105", closing, m_in.path()).ok);
    m_db->exec("DELETE FROM TBL_CLOSING_ENTRIES");

    MessageLog log;
    QVERIFY(open("frmData_extract"));
    if (mode == "branch") {
        enter("10/07");
        QCOMPARE(m_w->findChild<QLabel *>("lblBranchName")->text(), QStringLiteral("Uttara"));
        enter("31/12/2014");
        QTest::keyClick(button("cmdextract"), Qt::Key_Return);
    } else {
        // PO/RO 00200 covers 00105, 00106, 00107 and 10/07: four offices, one appended.
        appendBy(mode);
    }
    QCOMPARE(log.texts(),
             QStringList{said + "The folder of office 10/07 for 31/12/2014 cannot be appended: the office's code "
                                "\"10/07\" holds '/', which no folder's name can hold. No window stores such a code "
                                "now, and no office can append it. In Branches, enter the office again under a code "
                                "of five characters, without blanks, invisible characters or any of / \\ : * ? \" < > "
                                "|, the new code the office takes in its own Branches, and append its folder under "
                                "that code."});
    if (!grabFolder().isEmpty())   // the box as the clerk sees it
        onTheRealBox(log.shown().last(), [&](QMessageBox *box) { grabForReview(box, "append_code_refused_" + mode); });
    // Only 00105's own folder, in PO/RO Wise, was appended.
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES"), mode == "poro" ? 1 : 0);
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES", "STR_BRANCH_CODE = '10/07'"), 0);
}

// The All run meets folders, not offices kept here: a folder whose name
// gives a code no window stores is named for that, and its office is the
// one to create it again.
void tst_datafilewindows::appendAllNamesAFolderByItsCode()
{
    seedSlice(*m_db, "00105", closing);
    QVERIFY(createOfficeFiles(appState().db, "00105", "00105", closing, m_in.path()).ok);
    // A colon in the folder's name gives a code no window stores; nothing in the database can
    // match it.
    QVERIFY(QDir().rename(m_in.filePath(folderName("00105", closing)), m_in.filePath("Data_file_10:05_31_12_2014")));
    m_db->exec("DELETE FROM TBL_CLOSING_ENTRIES");

    MessageLog log;
    QVERIFY(open("frmData_extract"));
    appendBy("all");
    QCOMPARE(log.texts(),
             (QStringList{"Append Complete of 0",
                          "Br/PO/RO code : 10:05_31_12_2014 not append in database\n\n1 folder was not appended:\n"
                          "Data_file_10:05_31_12_2014: the folder's office code \"10:05\" is one no window stores: it "
                          "holds ':', which a folder's name cannot hold on a USB stick or a Windows share. Office "
                          "\"10:05\" must create the folder again with this version of Orvalen, which names the office "
                          "to correct."}));
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES"), 0);
    // The refused folder is left where it is, and nothing is appended from it.
    QVERIFY(QFileInfo::exists(m_in.filePath("Data_file_10:05_31_12_2014")));
}

// Another program keeps the database to itself: the office look-up and the
// run say so in the clerk's words, and the window stays as it was, so that
// Start runs it again once that program is closed.
void tst_datafilewindows::lockedDatabaseIsNamedAndTheRunRepeats()
{
    seedSlice(*m_db, "00105", closing);
    QVERIFY(createOfficeFiles(appState().db, "00105", "00105", closing, m_in.path()).ok);
    m_db->exec("DELETE FROM TBL_CLOSING_ENTRIES");
    // A short busy wait makes the blocked look-up and append give up quickly.
    const Seam<int> wait(DatabaseFile::setBusyWaitForTests, 50, -1);
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(appState().db.fileName()).constData(), &other), SQLITE_OK);
    // The raw connection's EXCLUSIVE transaction blocks both reading and writing until COMMIT.
    auto lock = [other] { QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK); };
    auto unlock = [other] { QCOMPARE(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK); };
    // The shared text starts after the first letter so that the message can begin with "A" as a
    // sentence or continue with "a" after a colon.
    const QString cause = "nother program keeps the database locked for itself, so that no other program may read or "
                          "change it.\n\n5    database is locked\n\nClose that program, and ";

    MessageLog log;
    QVERIFY(open("frmData_extract"));
    lock();
    // The office look-up itself reads the database, so it is already refused while the lock is
    // held.
    enter("00105");
    QCOMPARE(log.texts(), QStringList{"A" + cause + "try again."});
    unlock();
    log.clear();
    box("txtBRCode")->setFocus();
    // Return in the code box repeats the look-up once the lock is gone, without retyping the code.
    QTest::keyClick(box("txtBRCode"), Qt::Key_Return);
    QCOMPARE(m_w->findChild<QLabel *>("lblBranchName")->text(), QStringLiteral("Motijheel"));
    enter("31/12/2014");
    lock();
    QTest::keyClick(button("cmdextract"), Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{"Nothing was appended from the folder Data_file_00105_31_12_2014: a" + cause
                                      + "append again."});
    // A refused run keeps the code, the date and focus on Start, so pressing Start again repeats
    // it.
    QCOMPARE(box("txtBRCode")->text(), QStringLiteral("00105"));
    QCOMPARE(box("TxtClosingDate")->text(), QStringLiteral("31/12/2014"));
    QVERIFY(hasFocus("cmdextract"));
    unlock();
    sqlite3_close(other);
    log.clear();
    QTest::keyClick(button("cmdextract"), Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList());
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES", "STR_BRANCH_CODE = '00105'"), 1);
    QVERIFY(!button("cmdextract")->isEnabled());
}

void tst_datafilewindows::appendAll()
{
    seedSlice(*m_db, "00105", closing);
    seedSlice(*m_db, "00106", closing);
    // 00105 also gets figures and a folder for the year before, whose date the All run does not
    // take.
    seedSlice(*m_db, "00105", closing.addYears(-1));
    DbConnection &db = appState().db;
    for (const QString office : {"00105", "00106"})
        QVERIFY(createOfficeFiles(db, office, office, closing, m_in.path()).ok);
    QVERIFY(createOfficeFiles(db, "00105", "00105", closing.addYears(-1), m_in.path()).ok);
    m_db->exec("DELETE FROM TBL_CLOSING_ENTRIES");
    m_db->exec("DELETE FROM TBL_MATURITY");

    MessageLog log;
    QVERIFY(open("frmData_extract"));
    choose("optall");
    QCOMPARE(m_w->findChild<QLabel *>("Label2")->text(), QString());
    QVERIFY(hasFocus("TxtClosingDate"));
    // Return in the date box accepts the proposed closing date and moves focus to Start.
    QTest::keyClick(box("TxtClosingDate"), Qt::Key_Return);
    QVERIFY(hasFocus("cmdextract"));
    QTest::keyClick(button("cmdextract"), Qt::Key_Return);
    // The folder of another date is neither appended nor counted, and stays.
    QCOMPARE(log.texts(), (QStringList{"Append Complete of 2", "Br/PO/RO code : 00105_31_12_2013 not append in database"}));
    // The result is an Information box, not a warning, although one folder was left.
    QCOMPARE(log.shown().last().icon, Messages::Icon::Information);
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES"), 2);
    QCOMPARE(m_db->count("TBL_MATURITY"), 2);
    QCOMPARE(receivedFolders(), QStringList{"Data_file_00105_31_12_2013"});

    // A folder the run did not append stays, even once its office holds
    // figures of its date: only what a run appended is cleared away.
    m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('A0101', '00105', '2013-12-31', 1, 'x', '')");
    log.clear();
    choose("optall");
    QTest::keyClick(box("TxtClosingDate"), Qt::Key_Return);
    QTest::keyClick(button("cmdextract"), Qt::Key_Return);
    QCOMPARE(log.texts(), (QStringList{"Append Complete of 0", "Br/PO/RO code : 00105_31_12_2013 not append in database"}));
    QCOMPARE(receivedFolders(), QStringList{"Data_file_00105_31_12_2013"});
    // Appended for its own date, it goes.
    log.clear();
    // The mode is chosen again before each run; typing the earlier date makes that folder's run,
    // after which it goes.
    choose("optall");
    box("TxtClosingDate")->clear();
    enter("31/12/2013");
    QTest::keyClick(button("cmdextract"), Qt::Key_Return);
    QCOMPARE(log.texts(), (QStringList{"Append Complete of 1", "All folder append successfully"}));
    QVERIFY(receivedFolders().isEmpty());
}

// A copy of a folder under its name in other letter case: its office and
// date are appended, once, so the copy left is named whole, not as though
// they were not appended.
void tst_datafilewindows::appendAllNamesACopyWhole()
{
    seedSlice(*m_db, "00105", closing);
    QVERIFY(createOfficeFiles(appState().db, "00105", "00105", closing, m_in.path()).ok);
    // The first folder is renamed to lower case and a second made under the usual name, so both
    // names are present, differing only in case.
    QVERIFY(QDir().rename(m_in.filePath("Data_file_00105_31_12_2014"), m_in.filePath("data_file_00105_31_12_2014")));
    QVERIFY(createOfficeFiles(appState().db, "00105", "00105", closing, m_in.path()).ok);
    m_db->exec("DELETE FROM TBL_CLOSING_ENTRIES");

    MessageLog log;
    QVERIFY(open("frmData_extract"));
    appendBy("all");
    // The office and date are appended once; the lower-case copy is left and named whole, not as
    // "not appended".
    QCOMPARE(log.texts(),
             (QStringList{"Append Complete of 1", "Br/PO/RO code : data_file_00105_31_12_2014 not append in database"}));
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES"), 1);
    QCOMPARE(receivedFolders(), QStringList{"data_file_00105_31_12_2014"});
}

// What a stopped clearing left goes with the next All run, also when that
// run finds no folder to append.
void tst_datafilewindows::appendAllWithoutFolders()
{
    // A folder whose name begins ".cleared-" and still holds a data file; the All run removes it,
    // even with nothing to append.
    const QString stopped = m_in.filePath(".cleared-Data_file_00105_31_12_2014");
    QVERIFY(QDir().mkpath(stopped));
    {
        QFile file(QDir(stopped).filePath("TBL_MATURITY_31_12_2014.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    MessageLog log;
    QVERIFY(open("frmData_extract"));
    choose("optall");
    QTest::keyClick(box("TxtClosingDate"), Qt::Key_Return);
    QTest::keyClick(button("cmdextract"), Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{"No folder found for data"});
    QVERIFY(!button("cmdextract")->isEnabled());
    // m_in is left empty, hidden entries included.
    QCOMPARE(QDir(m_in.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void tst_datafilewindows::folderWithoutListIsAskedOncePerRun_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("said");   // after the question
    // 00106 keeps its list: with No only it is appended (complete 1), with Yes all three; Enter
    // takes the default, No.
    QTest::newRow("PO/RO Wise, No") << "poro" << "no"
                                    << QStringList{"Total Branch under this PO/RO: 3  Extract Complete of 1 Branch."};
    QTest::newRow("PO/RO Wise, Yes") << "poro" << "yes"
                                     << QStringList{"Total Branch under this PO/RO: 3  Extract Complete of 3 Branch."};
    QTest::newRow("All, Enter") << "all" << "enter"
                                << QStringList{"Append Complete of 1",
                                               "Br/PO/RO code : 00105_31_12_2014 , 00107_31_12_2014 not append in database"};
    QTest::newRow("All, Yes") << "all" << "yes" << QStringList{"Append Complete of 3", "All folder append successfully"};
}

void tst_datafilewindows::folderWithoutListIsAskedOncePerRun()
{
    QFETCH(QString, mode);
    QFETCH(QString, answer);
    QFETCH(QStringList, said);
    for (const QString office : {"00105", "00106", "00107"}) {
        seedSlice(*m_db, office, closing);
        QVERIFY(createOfficeFiles(appState().db, office, office, closing, m_in.path()).ok);
    }
    // 00105's and 00107's folders come without their lists.
    for (const QString office : {"00105", "00107"})
        QVERIFY(QFile::remove(m_in.filePath(folderName(office, closing) + "/CONTENTS.txt")));
    m_db->exec("DELETE FROM TBL_CLOSING_ENTRIES");
    m_db->exec("DELETE FROM TBL_MATURITY");

    MessageLog log;
    // The log's answer to the question is set before the run.
    answer == "yes" ? log.answerYes() : answer == "no" ? log.answerNo() : log.answerEnter();
    QVERIFY(open("frmData_extract"));
    appendBy(mode);
    // One question for the whole run, however many folders lack a list, then the run's own
    // messages.
    QCOMPARE(log.count(), 1 + int(said.size()));
    const Messages::Request &question = log.shown().first();
    QCOMPARE(question.text,
             QStringLiteral("The folders Data_file_00105_31_12_2014, Data_file_00107_31_12_2014 have no list of data "
                            "files CONTENTS.txt. A folder made by an earlier version of Orvalen never had one; a folder "
                            "that has lost its list may be missing files, whose figures would then stay as they are in "
                            "this database.\n\nAppend them all the same? No leaves them unappended."));
    // No is the default button, so Enter leaves the folders unappended.
    QCOMPARE(int(question.defaultButton), int(Messages::Answer::No));
    QCOMPARE(log.texts().mid(1), said);
    const bool yes = answer == "yes";
    // With Yes all three offices are appended; otherwise only 00106, whose folder has its list.
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES"), yes ? 3 : 1);
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES", "STR_BRANCH_CODE = '00106'"), 1);
    // What was left out stays where it was.
    if (mode == "all")
        QCOMPARE(receivedFolders(), yes ? QStringList()
                                        : (QStringList{"Data_file_00105_31_12_2014", "Data_file_00107_31_12_2014"}));
}

// A box names a few of many folders, with how many, and lists them all in
// its details: it stays on the screen and its buttons in sight.
void tst_datafilewindows::manyFoldersAreNamedInPart()
{
    QStringList folders, offices;
    for (int i = 501; i <= 512; ++i) {
        // arg with width 5 and fill '0' turns 501 into "00501", a code of five characters.
        const QString office = QStringLiteral("%1").arg(i, 5, 10, QChar(u'0'));
        seedSlice(*m_db, office, closing);
        QVERIFY(createOfficeFiles(appState().db, office, office, closing, m_in.path()).ok);
        QVERIFY(QFile::remove(m_in.filePath(folderName(office, closing) + "/CONTENTS.txt")));
        folders << folderName(office, closing);
        offices << office + "_31_12_2014";
    }
    m_db->exec("DELETE FROM TBL_CLOSING_ENTRIES");
    m_db->exec("DELETE FROM TBL_MATURITY");

    MessageLog log;
    log.answerNo();
    QVERIFY(open("frmData_extract"));
    choose("optall");
    QTest::keyClick(box("TxtClosingDate"), Qt::Key_Return);
    QTest::keyClick(button("cmdextract"), Qt::Key_Return);
    // Three messages: the question, the count, and the list of folders left behind.
    QCOMPARE(log.count(), 3);
    const Messages::Request &question = log.shown().at(0);
    // Twelve folders: the text names the first five and counts the other 7; the details list all
    // 12.
    QCOMPARE(question.text,
             QStringLiteral("The folders %1 and 7 others (all 12 under Show Details) have no list of data files "
                            "CONTENTS.txt. A folder made by an earlier version of Orvalen never had one; a folder "
                            "that has lost its list may be missing files, whose figures would then stay as they are "
                            "in this database.\n\nAppend them all the same? No leaves them unappended.")
                 .arg(folders.mid(0, 5).join(", ")));
    QCOMPARE(question.details, folders.join('\n'));
    QCOMPARE(log.shown().at(1).text, QStringLiteral("Append Complete of 0"));
    const Messages::Request &left = log.shown().at(2);
    // Folders left are named by code and date, joined by " , ", cut at five in the same way.
    QCOMPARE(left.text, QStringLiteral("Br/PO/RO code : %1 and 7 others (all 12 under Show Details) not append in "
                                       "database")
                            .arg(offices.mid(0, 5).join(" , ")));
    QCOMPARE(left.details, offices.join('\n'));
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES"), 0);
}

void tst_datafilewindows::tableNotExchangedHereIsNamedOnce_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("said");
    const QString note = "Not appended: the table TBL_EXTRA, which this database does not exchange (its list of "
                         "exchanged tables, Backup_Summary, does not name it).";
    QTest::newRow("Branch Wise") << "branch" << QStringList{note};
    QTest::newRow("PO/RO Wise") << "poro"
                                << QStringList{"Total Branch under this PO/RO: 3  Extract Complete of 2 Branch.\n" + note};
    QTest::newRow("All") << "all" << QStringList{"Append Complete of 2\n" + note, "All folder append successfully"};
    // By name, whatever order the folder's list holds them in.
    QTest::newRow("All, four tables")
        << "all"
        << QStringList{"Append Complete of 2\nNot appended: the tables TBL_EXTRA, TBL_EXTRA_B, TBL_EXTRA_C, TBL_EXTRA_D, "
                       "which this database does not exchange (its list of exchanged tables, Backup_Summary, does not "
                       "name them).",
                       "All folder append successfully"};
}

void tst_datafilewindows::tableNotExchangedHereIsNamedOnce()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, said);
    // The sending offices exchange tables this database does not.
    QStringList extra{"TBL_EXTRA"};
    // The data tag picks the four-table row; every other row uses TBL_EXTRA only.
    if (QByteArray(QTest::currentDataTag()).contains("four"))
        extra << "TBL_EXTRA_D" << "TBL_EXTRA_B" << "TBL_EXTRA_C";
    for (const QString &table : extra) {
        // Each extra table is created and listed in Backup_Summary, so createOfficeFiles exports
        // its rows into the folders.
        m_db->exec("CREATE TABLE " + table + " (STR_BRANCH_CODE TEXT, DT_CLOSING_DATE TEXT, CR_AMOUNT INTEGER)");
        m_db->exec("INSERT INTO Backup_Summary (tbl_name) VALUES (?)", {table});
    }
    for (const QString office : {"00105", "00106"}) {
        seedSlice(*m_db, office, closing);
        for (const QString &table : extra)
            m_db->exec("INSERT INTO " + table + " VALUES (?, '2014-12-31', 5000)", {office});
        QVERIFY(createOfficeFiles(appState().db, office, office, closing, m_in.path()).ok);
    }
    // Then taken out of the catalogue and emptied: the folders now carry tables this database does
    // not exchange.
    for (const QString &table : extra) {
        m_db->exec("DELETE FROM Backup_Summary WHERE tbl_name = ?", {table});
        m_db->exec("DELETE FROM " + table);
    }
    m_db->exec("DELETE FROM TBL_CLOSING_ENTRIES");

    MessageLog log;
    QVERIFY(open("frmData_extract"));
    appendBy(mode);
    // Named once, whatever number of folders carried it; the rest appended.
    QCOMPARE(log.texts(), said);
    // Branch Wise appends 00105 alone; PO/RO and All append 00105 and 00106.
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES"), mode == "branch" ? 1 : 2);
    // The unknown table receives nothing from either folder.
    QCOMPARE(m_db->count("TBL_EXTRA"), 0);
}

void tst_datafilewindows::keptOfficeFolderWhateverTheOrder_data()
{
    // 10003 sorts before 10005 and 10007 after it; GMKAW is a code made of letters.
    QTest::addColumn<QString>("kept");       // kept under 10005 here, before or after it by code, or in letters
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("senderKeeps");   // 10005's file carries its closing entries
    QTest::addColumn<QString>("runs");       // "one" run of both folders, or two: the kept office's "first" or "again"
    for (const char *kept : {"10003", "10007", "GMKAW"})
        for (const char *mode : {"all", "poro", "branch"})
            for (const bool senderKeeps : {false, true})
                for (const char *runs : {"one", "first", "again"}) {
                    // Two runs in either order with one code; the others in one run, letters in two too.
                    const QString code = QString::fromLatin1(kept);
                    // 10007 runs only as one run, and GMKAW never PO/RO wise: 3×3×2×3 = 54
                    // combinations, of which 18 stay for 10003, 6 for 10007 and 12 for GMKAW, 36
                    // rows in all.
                    if ((code == "10007" && qstrcmp(runs, "one") != 0) || (code == "GMKAW" && qstrcmp(mode, "poro") == 0))
                        continue;
                    QTest::addRow("%s, %s, %s, %s", kept, mode, senderKeeps ? "carried" : "not carried", runs)
                        << code << mode << senderKeeps << runs;
                }
}

// A main branch's closing entries replace those of every office kept under
// it here, and the kept office's own closing entries never do, whatever
// else a run holds: its own folder brings its other tables, is named with
// its main branch, and goes as every folder the run appended goes. One run
// and two runs, in either order, end with the same figures, and a later run
// with nothing new changes none. Figures deleted that the main branch's
// file did not carry are named too.
void tst_datafilewindows::keptOfficeFolderWhateverTheOrder()
{
    QFETCH(QString, kept);
    QFETCH(QString, mode);
    QFETCH(bool, senderKeeps);
    QFETCH(QString, runs);
    // 10005 takes type 0 and the kept office type 6, both under 00200, which puts five offices
    // under the PO/RO with 00105 to 00107.
    seedBranch(*m_db, "10005", "Kawran Bazar", 0, "00200");
    seedBranch(*m_db, kept, "Kawran GM", 6, "00200");
    // Codes compare without regard to case, as everywhere in the exchange.
    m_db->exec("INSERT INTO TBL_MAIN_BRANCH VALUES ('10005', ?)", {kept.toLower()});
    // Here the kept office has 3 closing entries at 111 and the seeded maturity row at 990; all
    // must be replaced.
    seedLedger(appState().db, kept, 3, 111);
    seedSlice(*m_db, kept, closing, false);
    DbConnection &s = sender();
    // When the sender keeps the office, 10005's folder carries the kept office's closing entries
    // as well as its own 2 at 500.
    if (senderKeeps)
        seed(s, "INSERT INTO TBL_MAIN_BRANCH VALUES ('10005', ?)", {kept});
    seedLedger(s, "10005", 2, 500);
    // The kept office's own folder carries 6 closing entries at 222 and one 'D' maturity row.
    seedLedger(s, kept, 6, 222);
    seed(s, "INSERT INTO TBL_MATURITY (STR_BRANCH_CODE, DT_CLOSING_DATE, STR_MATURITY_FOR) VALUES (?, '2014-12-31', 'D')",
         {kept});
    // PO/RO wise: a folder for every office under the PO/RO, kept or not.
    const QString out = m_senderDir.filePath("out");
    // Both folders are made in a separate "out" directory of the sender, with 00200 passed as the
    // second argument, so each test step can copy them in when it needs them.
    for (const QString &office : QStringList{"10005", kept})
        QVERIFY(createOfficeFiles(s, office, "00200", closing, out).ok);
    // Copies one office's folder into m_in, replacing any copy left there, so a folder can arrive
    // again after a run removed or kept it.
    auto receive = [&](const QString &office) {
        const QString name = folderName(office, closing);
        QDir(m_in.filePath(name)).removeRecursively();
        QVERIFY(QDir().mkpath(m_in.filePath(name)));
        for (const QString &f : QDir(QDir(out).filePath(name)).entryList(QDir::Files))
            QVERIFY(QFile::copy(QDir(out).filePath(name + u'/' + f), m_in.filePath(name + u'/' + f)));
    };
    const QString where = QStringLiteral("STR_BRANCH_CODE = '%1'").arg(kept);

    MessageLog log;
    QVERIFY(open("frmData_extract"));
    // Runs the append in the row's mode; Branch Wise appends 10005 first and then the kept office,
    // skipping either whose folder is absent.
    auto run = [&] {
        if (mode != "branch")
            return appendBy(mode);
        for (const QString &office : QStringList{"10005", kept}) {
            if (!QFileInfo::exists(m_in.filePath(folderName(office, closing))))
                continue;
            enter(office);
            enter("31/12/2014");
            QTest::keyClick(button("cmdextract"), Qt::Key_Return);
        }
    };
    // "first": the kept office's folder alone is appended in an earlier run; its messages are
    // cleared.
    if (runs == "first") {
        receive(kept);
        run();
        log.clear();
    }
    receive("10005");
    receive(kept);
    // "again": both folders are appended, then only the kept office's folder is made present
    // again, so the final run holds that one folder.
    if (runs == "again") {
        run();
        QDir(m_in.filePath(folderName("10005", closing))).removeRecursively();
        receive(kept);   // the kept office's folder, copied here again
        log.clear();
    }
    run();

    // The main branch's replacement stands; the kept office's own folder
    // brings its maturity figures, and goes where every appended folder goes.
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES", where), senderKeeps ? 6 : 0);
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES", where + " AND CR_ACCOUNT_FIGURE = 222"), senderKeeps ? 6 : 0);
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES", "STR_BRANCH_CODE = '10005'"), 2);
    // Its one maturity row is the 'D' row from its own folder, replacing the 990 row seeded here.
    QCOMPARE(m_db->count("TBL_MATURITY", where), 1);
    QCOMPARE(m_db->count("TBL_MATURITY", where + " AND STR_MATURITY_FOR = 'D'"), 1);
    // Only the All run removes the folders it appended; PO/RO and Branch Wise leave them.
    QCOMPARE(QFileInfo::exists(m_in.filePath(folderName(kept, closing))), mode != "all");
    const QString left = QStringLiteral("The closing entries of 1 folder were not appended:\nData_file_%1_31_12_2014: "
                                        "office %1 is kept under main branch 10005 here, and a kept office's closing "
                                        "entries come only with its main branch's folder, so those of this folder were "
                                        "not taken; its other tables were appended. Should %1 no longer be kept under "
                                        "10005, take it off the offices 10005 keeps in Branches, and ask office %1 for "
                                        "its folder again.")
                             .arg(kept);
    // Said by the run that deleted them: in "again", the first.
    const QString emptied = senderKeeps || runs == "again"
        ? QString()
        : QStringLiteral("The closing entries of office %1 (kept under 10005) for 31/12/2014 were deleted: a main "
                         "branch's closing entries replace those of every office kept under it here, and its folder "
                         "carried none of them.")
              .arg(kept.toLower());   // as this database keeps it
    // Joins the non-empty parts with blank lines, so an absent part leaves no empty paragraph.
    auto joined = [](const QStringList &parts) {
        QStringList kept;
        for (const QString &p : parts)
            if (!p.isEmpty())
                kept << p;
        return kept.join("\n\n");
    };
    // In "again" the final run holds only the kept office's folder; otherwise both.
    const int folders = runs == "again" ? 1 : 2;
    if (mode == "all")
        QCOMPARE(log.texts(), (QStringList{QStringLiteral("Append Complete of %1").arg(folders),
                                           joined({"All folder append successfully", left, emptied})}));
    else if (mode == "poro")
        QCOMPARE(log.texts(), QStringList{joined({QStringLiteral("Total Branch under this PO/RO: 5  Extract Complete of "
                                                                 "%1 Branch.")
                                                      .arg(folders),
                                                  left, emptied})});
    else
        QCOMPARE(log.texts(), (runs == "again" ? QStringList{left} : QStringList{emptied, left}).filter(QRegularExpression(".")));
    // The screenshot and the second run are needed only once, in the All, one-run rows.
    if (mode != "all" || runs != "one")
        return;
    if (!grabFolder().isEmpty() && !senderKeeps)   // the box as the clerk sees it
        onTheRealBox(log.shown().last(), [&](QMessageBox *box) { grabForReview(box, "append_all_kept_" + kept); });

    // A correction keyed here for the kept office outlives the next All run,
    // which has nothing new.
    m_db->exec("UPDATE TBL_MATURITY SET CR_LPAY_ON_DEMAND = 7555 WHERE " + where);
    log.clear();
    run();
    QCOMPARE(log.texts(), QStringList{"No folder found for data"});
    QCOMPARE(m_db->count("TBL_MATURITY", where + " AND CR_LPAY_ON_DEMAND = 7555"), 1);
}

void tst_datafilewindows::refusedKeptOfficeFolderIsNamedForItsCause_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("said");
    const QString refused = "1 folder was not appended:\nData_file_10007_31_12_2014: the data file "
                            "TBL_MATURITY_31_12_2014.txt cannot be appended: it is incomplete.";
    QTest::newRow("All") << "all"
                         << QStringList{"Append Complete of 0",
                                        "Br/PO/RO code : 10007_31_12_2014 not append in database\n\n" + refused};
    QTest::newRow("PO/RO Wise") << "poro"
                                << QStringList{"Total Branch under this PO/RO: 5  Extract Complete of 0 Branch.\n\n"
                                               + refused};
}

// A kept office's folder refused once its closing entries were checked:
// named for what refused it, and nothing of it said to be appended.
void tst_datafilewindows::refusedKeptOfficeFolderIsNamedForItsCause()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, said);
    seedBranch(*m_db, "10005", "Kawran Bazar", 0, "00200");
    seedBranch(*m_db, "10007", "Kawran GM", 6, "00200");
    // 10007 is kept under 10005 here; the sender builds 10007's folder and its maturity file is
    // then cut short.
    m_db->exec("INSERT INTO TBL_MAIN_BRANCH VALUES ('10005', '10007')");
    DbConnection &s = sender();
    seedLedger(s, "10007", 2, 222);
    seed(s, "INSERT INTO TBL_MATURITY (STR_BRANCH_CODE, DT_CLOSING_DATE, STR_MATURITY_FOR) VALUES ('10007', '2014-12-31', 'D')");
    QVERIFY(createOfficeFiles(s, "10007", "00200", closing, m_in.path()).ok);
    QVERIFY(damage(m_in.path(), "10007"));

    MessageLog log;
    QVERIFY(open("frmData_extract"));
    appendBy(mode);
    // Named for the incomplete file; 10007 is not said to be appended, although its closing
    // entries would have been skipped anyway.
    QCOMPARE(log.texts(), said);
    QCOMPARE(m_db->count("TBL_MATURITY"), 0);
    QVERIFY(QFileInfo::exists(m_in.filePath(folderName("10007", closing))));
}

// An All run shows no box per refused folder: its last message names them
// all, with why, a few in its text and all in its details.
void tst_datafilewindows::refusedFoldersAreSummedUpOnce()
{
    QStringList offices, lines;
    for (int i = 501; i <= 512; ++i) {
        const QString office = QStringLiteral("%1").arg(i, 5, 10, QChar(u'0'));
        seedSlice(*m_db, office, closing);
        QVERIFY(createOfficeFiles(appState().db, office, office, closing, m_in.path()).ok);
        // Every one of the twelve folders gets a cut-short maturity file, so all are refused.
        QVERIFY(damage(m_in.path(), office));
        offices << office + "_31_12_2014";
    }
    m_db->exec("DELETE FROM TBL_CLOSING_ENTRIES");
    m_db->exec("DELETE FROM TBL_MATURITY");

    MessageLog log;
    QVERIFY(open("frmData_extract"));
    appendBy("all");
    QCOMPARE(log.count(), 2);
    QCOMPARE(log.texts().first(), QStringLiteral("Append Complete of 0"));
    const Messages::Request &last = log.shown().last();
    const QString why = "the data file TBL_MATURITY_31_12_2014.txt cannot be appended: it is incomplete";
    for (const QString &office : offices)
        lines << QStringLiteral("Data_file_%1: %2.").arg(office, why);
    // The last message has two parts: the codes not appended, and the folders with why.
    const QStringList text = last.text.split("\n\n");
    QCOMPARE(text.size(), 2);
    QCOMPARE(text[0], QStringLiteral("Br/PO/RO code : %1 and 7 others (all 12 under Show Details) not append in "
                                     "database")
                          .arg(offices.mid(0, 5).join(" , ")));
    QVERIFY2(text[1].startsWith("12 folders were not appended:\n" + lines[0]), qPrintable(text[1]));
    // The text holds five reasons and ends with the count of the other 7; the details hold all 12.
    QCOMPARE(text[1].count(why), 5);
    QVERIFY2(text[1].endsWith(lines[4] + "\n... and 7 others (all 12 under Show Details)"), qPrintable(text[1]));
    QCOMPARE(last.details.count(why), 12);
    QVERIFY(last.details.startsWith(offices.join('\n')));
    auto *bar = m_w->findChild<QProgressBar *>("ProgressBar1");
    QCOMPARE(bar->value(), bar->maximum());
    // Refused folders all stay in m_in.
    QCOMPARE(receivedFolders().size(), 12);
}

void tst_datafilewindows::runStoppedByTheDatabaseSaysWhatItDid_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("All") << "all";
    QTest::newRow("PO/RO Wise") << "poro";
}

// A failure of the database stops the run: its one message names the folder
// that failed and why, those appended before it, and those it refused.
void tst_datafilewindows::runStoppedByTheDatabaseSaysWhatItDid()
{
    QFETCH(QString, mode);
    for (const QString office : {"00105", "00106", "00107"}) {
        seedSlice(*m_db, office, closing);
        QVERIFY(createOfficeFiles(appState().db, office, office, closing, m_in.path()).ok);
    }
    // 00106's folder is refused for its cut file, before the database fails.
    QVERIFY(damage(m_in.path(), "00106"));
    m_db->exec("DELETE FROM TBL_CLOSING_ENTRIES");
    m_db->exec("DELETE FROM TBL_MATURITY");
    // The trigger aborts any maturity insert for 00107, so appending 00107's folder fails inside
    // the database.
    m_db->exec("CREATE TRIGGER stop_00107 BEFORE INSERT ON TBL_MATURITY WHEN NEW.STR_BRANCH_CODE = '00107' "
               "BEGIN SELECT RAISE(ABORT, 'refused by a test trigger'); END");

    MessageLog log;
    QVERIFY(open("frmData_extract"));
    appendBy(mode);
    QCOMPARE(log.count(), 1);
    const QStringList text = log.last().split("\n\n");
    // Four parts: the failing folder, the database's own text, what was appended before, and what
    // was refused.
    QCOMPARE(text.size(), 4);
    QCOMPARE(text[0], QStringLiteral("Nothing was appended from the folder Data_file_00107_31_12_2014: the database "
                                     "reported a failure."));
    QVERIFY2(text[1].endsWith("    refused by a test trigger"), qPrintable(text[1]));
    QCOMPARE(text[2], QStringLiteral("The run stopped there. Appended before it, and in the database: "
                                     "Data_file_00105_31_12_2014."));
    QCOMPARE(text[3], QStringLiteral("1 folder was not appended:\nData_file_00106_31_12_2014: the data file "
                                     "TBL_MATURITY_31_12_2014.txt cannot be appended: it is incomplete."));
    QCOMPARE(log.shown().last().icon, Messages::Icon::Warning);
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES"), 1);
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES", "STR_BRANCH_CODE = '00105'"), 1);
    // What a later run appends again is left where it was.
    QCOMPARE(receivedFolders().size(), 3);
}

void tst_datafilewindows::deleteDataIsOfferedOnlyWhereItDeletes_data()
{
    // Type 2 is what the data tag calls a branch here, type 6 a GM office; Delete Data Branch Wise
    // accepts only the first.
    QTest::addColumn<int>("type");   // of 00107 here
    QTest::addColumn<QString>("way");
    QTest::newRow("a branch here") << 2 << "Delete the data of 00107 for 31/12/2014 first (Delete Data, Branch Wise).";
    QTest::newRow("a GM office here") << 6 << "Key 00107 under 00105 in Branches.";
}

// A refusal offers Delete Data only where its Branch Wise run deletes that
// office; followed, the offer leads to the append.
void tst_datafilewindows::deleteDataIsOfferedOnlyWhereItDeletes()
{
    QFETCH(int, type);
    QFETCH(QString, way);
    // Here 00107 is not kept under 00105 and has its own 2 closing entries at 111.
    m_db->exec("UPDATE TBL_BRANCH SET N_BRANCH_TYPEID = ? WHERE STR_BRANCH_CODE = '00107'", {type});
    seedLedger(appState().db, "00107", 2, 111);
    DbConnection &s = sender();
    // The sender keeps 00107 under 00105, so 00105's folder carries 00107's 3 entries at 222.
    seed(s, "INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', '00107')");
    seedLedger(s, "00105", 2, 500);
    seedLedger(s, "00107", 3, 222);
    QVERIFY(createOfficeFiles(s, "00105", "00105", closing, m_in.path()).ok);

    MessageLog log;
    QVERIFY(open("frmData_extract"));
    appendBy("branch");
    QCOMPARE(log.count(), 1);
    // The refusal ends with the way on for this type and states that nothing of 00105's folder was
    // appended.
    QVERIFY2(log.last().endsWith(" " + way + "\nNothing was appended from the folder Data_file_00105_31_12_2014."),
             qPrintable(log.last()));
    QCOMPARE(log.last().contains("Delete Data"), type == 2);

    // Delete Data, Branch Wise, 00107 for the date.
    log.clear();
    log.answerYes();
    // The append window stays open behind the Delete Data window so the test can return to it.
    QWidget *append = m_w;
    QVERIFY(open("frmtruncate"));
    box("txtBRCode")->setFocus();
    enter("00107");
    // A GM office is refused by Delete Data's Branch Wise run, which is why the refusal did not
    // offer it.
    if (type != 2) {
        QCOMPARE(log.texts(), QStringList{"Please provide proper Branch/PO/RO code"});
        return;
    }
    auto *dates = m_w->findChild<QComboBox *>("cmbclosingdate");
    QCOMPARE(dates->currentText(), QStringLiteral("31/12/2014"));
    QTest::keyClick(dates, Qt::Key_Return);
    // log.answerYes confirms the deletion question, and 00107's closing entries for the date are
    // deleted.
    QTest::keyClick(button("Cmddelete"), Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{"Confirm to Delete ? "});
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES", "STR_BRANCH_CODE = '00107'"), 0);

    // Then the folder is appended.
    log.clear();
    m_w = append;
    // The append window's parent is its MDI subwindow; making that active brings it back before
    // its code box is focused.
    m_main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(append->parentWidget()));
    QCoreApplication::processEvents();
    box("txtBRCode")->setFocus();
    appendBy("branch");
    QCOMPARE(log.texts(), QStringList());
    // With 00107's own rows gone, the append goes through and its 3 entries at 222 arrive from
    // 00105's folder.
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES", "STR_BRANCH_CODE = '00107' AND CR_ACCOUNT_FIGURE = 222"), 3);
}

// Drives a PO/RO run as a clerk does: mode, PO/RO code, the closing date typed, then Start.
void tst_datafilewindows::createPoroWise(const QString &poro)
{
    choose("optporowise");
    enter(poro);
    enter("31/12/2014");
    QTest::keyClick(button("cmdDatafile"), Qt::Key_Return);
}

// "branch" types 00105 and "poro" types 00200, each with the closing date; "all" takes the
// proposed date by pressing Return in the date box.
void tst_datafilewindows::appendBy(const QString &mode)
{
    if (mode == "branch") {
        enter("00105");
        enter("31/12/2014");
    } else if (mode == "poro") {
        choose("optporowise");
        enter("00200");
        enter("31/12/2014");
    } else {
        choose("optall");
        QTest::keyClick(box("TxtClosingDate"), Qt::Key_Return);
    }
    QTest::keyClick(button("cmdextract"), Qt::Key_Return);
}

QTEST_MAIN(tst_datafilewindows)
#include "tst_datafilewindows.moc"
