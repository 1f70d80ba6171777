/*
 * Drives the existing-data window of the main MDI shell end to end against a seeded test database,
 * through its radio buttons, statement box, date box and Show button. Each test gets a fresh
 * database, message log and main window from init(), and cleanup() drops them in reverse order.
 * open() finds the window's child widgets by object name into a Window. runReport() clicks Show
 * and returns the report viewer that click added, which the tests then read row by row as joined
 * text.
 */
#include "existingdatafixture.h"

#include "core/db/programfolder.h"
#include "core/report/reportviewer.h"
#include "core/shell/corewindows.h"
#include "core/shell/frmmdiform.h"
#include "core/window/windowregistry.h"
#include "grab.h"
#include "look.h"
#include "reportlines.h"
#include "reports/reports.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using Kind = ReportLine::Kind;

namespace {

// Handles to the existing-data window and its controls; each stays null when open() cannot find
// it, so tests verify them before use.
struct Window
{
    QWidget *w = nullptr;
    QRadioButton *existing = nullptr, *check = nullptr, *summary = nullptr;
    QComboBox *statement = nullptr;
    QLineEdit *date = nullptr;
    QPushButton *show = nullptr, *exit = nullptr;

    // Replaces the box's whole text, since selectAll makes the typed keys overwrite it, then
    // presses Return so the box's own Enter handling runs; processEvents lets any work it posts
    // finish before the caller checks the result.
    void typeDate(const QString &text)
    {
        date->setFocus();
        date->selectAll();
        QTest::keyClicks(date, text);
        QTest::keyClick(date, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    QStringList statements() const
    {
        QStringList out;
        for (int i = 0; i < statement->count(); ++i)
            out << statement->itemText(i);
        return out;
    }
};

// The report viewers open in the main window, newest last.
QList<ReportViewer *> viewers(QMdiArea *area)
{
    QList<ReportViewer *> out;
    for (QMdiSubWindow *s : area->subWindowList(QMdiArea::CreationOrder)) {
        if (auto *v = qobject_cast<ReportViewer *>(s->widget()))
            out << v;
    }
    return out;
}

// Joins each detail line's cells with '|', so one report row compares as one string such as
// "A/L|9".
QStringList detailRows(const ReportDocument &doc)
{
    QStringList out;
    for (const ReportLine &l : linesOf(doc, Kind::Detail))
        out << l.cells.join(u'|');
    return out;
}

// A line without cells gives its text alone; otherwise the text leads the cells. A grand total
// with text "Grand Total" and cells "", "", "", "880.00", "830.00", "50.00" becomes "Grand
// Total||||880.00|830.00|50.00".
QStringList texts(const ReportDocument &doc, Kind kind)
{
    QStringList out;
    for (const ReportLine &l : linesOf(doc, kind))
        out << (l.cells.isEmpty() ? l.text : l.text + u'|' + l.cells.join(u'|'));
    return out;
}

} // namespace

class tst_existingdata_window : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensWithTheClosingDate();
    void statementBoxFollowsTheChoice();
    void dateBoxKeys();
    void refusals();
    void existingDataReport();
    void dataSummaryReport();
    void entryCheckReport();

private:
    Window open();
    ReportViewer *runReport(Window &x);
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MessageLog> m_log;
    std::unique_ptr<frmMDIForm> m_main;
};

// Runs once before all tests, so showChild can build "frmexistingdata" and report viewers by name.
void tst_existingdata_window::initTestCase()
{
    WindowRegistry &r = WindowRegistry::instance();
    registerCoreWindows(r);
    registerReportsWindows(r);
}

// Each test starts from a newly seeded database, with the layout files copied into the report
// folder; QFile::copy never overwrites, so the copy only succeeds where the target file is absent.
void tst_existingdata_window::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isOpen());
    Fixture::seed(*m_db);
    // The shipped layouts, as the build installs them beside the program.
    const QDir source(QStringLiteral(ORVALEN_SOURCE_DIR "/reports/layouts"));
    QDir().mkpath(ProgramFolder::reportFilesDir());
    for (const QString &f : source.entryList({"*.json"}, QDir::Files))
        QVERIFY(QFile::copy(source.filePath(f), QDir(ProgramFolder::reportFilesDir()).filePath(f)));
    m_log = std::make_unique<MessageLog>();
    m_main = std::make_unique<frmMDIForm>();
    m_main->resize(1100, 780);
    m_main->show();
    // The window must be active before any test, because several tests compare
    // QApplication::focusWidget().
    QApplication::setActiveWindow(m_main.get());
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
}

// The main window goes first, before the log and the database it was created after.
void tst_existingdata_window::cleanup()
{
    m_main.reset();
    m_log.reset();
    m_db.reset();
}

// Returns a Window with only w null when the child cannot be shown; the tests' QVERIFY on every
// handle catches that.
Window tst_existingdata_window::open()
{
    Window x;
    x.w = m_main->showChild("frmexistingdata");
    if (!x.w)
        return x;
    x.existing = x.w->findChild<QRadioButton *>("optexistdata");
    x.check = x.w->findChild<QRadioButton *>("OptEntryCheck");
    x.summary = x.w->findChild<QRadioButton *>("Optdatasummary");
    x.statement = x.w->findChild<QComboBox *>("cmbEntryCheck");
    x.date = x.w->findChild<QLineEdit *>("TxtClosingDate");
    x.show = x.w->findChild<QPushButton *>("cmdshow");
    x.exit = x.w->findChild<QPushButton *>("cmdExit");
    QCoreApplication::processEvents();
    return x;
}

// Counts viewers before and after the click, so an old viewer is never taken for a new one; a
// refused run returns null.
ReportViewer *tst_existingdata_window::runReport(Window &x)
{
    const int before = int(viewers(m_main->findChild<QMdiArea *>()).size());
    QTest::mouseClick(x.show, Qt::LeftButton);
    QCoreApplication::processEvents();
    const QList<ReportViewer *> now = viewers(m_main->findChild<QMdiArea *>());
    return now.size() > before ? now.last() : nullptr;
}

void tst_existingdata_window::opensWithTheClosingDate()
{
    Window x = open();
    QVERIFY(x.w && x.existing && x.check && x.summary && x.statement && x.date && x.show && x.exit);
    QCOMPARE(x.date->text(), QStringLiteral("31/12/2014"));
    QVERIFY(x.existing->isChecked());
    QVERIFY(x.statement->isHidden());
    QCOMPARE(x.statement->count(), 0);
    QCOMPARE(lookProblem(x.w), QString());

    // Only one window, however often the menu opens it.
    QCOMPARE(m_main->showChild("frmexistingdata"), x.w);
    x.check->click();
    grabForReview(m_main.get(), "frmexistingdata");
}

void tst_existingdata_window::statementBoxFollowsTheChoice()
{
    Window x = open();
    x.check->click();
    QVERIFY(x.statement->isVisible());
    QCOMPARE(x.statements().size(), 13);
    QCOMPARE(x.statement->currentText(), QStringLiteral("Adjusting a/c Credit Balance"));
    // Index 7 is picked only to show that switching away and back resets the choice to index 0.
    x.statement->setCurrentIndex(7);

    // "Existing Data" hides the box and leaves the focus where it was.
    x.show->setFocus();
    x.existing->click();
    QCoreApplication::processEvents();
    QVERIFY(x.statement->isHidden());
    QCOMPARE(QApplication::focusWidget(), x.show);

    x.check->click();
    QCOMPARE(x.statements().size(), 13);
    QCOMPARE(x.statement->currentIndex(), 0);
    QVERIFY(!x.statement->isEditable());

    // "Data Summary" hides it and puts the focus in the date box.
    x.summary->click();
    QCoreApplication::processEvents();
    QVERIFY(x.statement->isHidden());
    QCOMPARE(QApplication::focusWidget(), x.date);
}

void tst_existingdata_window::dateBoxKeys()
{
    Window x = open();
    // Enter in an empty box stays there and says nothing.
    x.date->setFocus();
    x.date->clear();
    QTest::keyClick(x.date, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), x.date);
    QCOMPARE(m_log->count(), 0);

    // Eight digits become a date and Enter moves on to the button.
    x.typeDate("30062014");
    QCOMPARE(x.date->text(), QStringLiteral("30/06/2014"));
    QCOMPARE(QApplication::focusWidget(), x.show);

    x.date->clear();
    // 31 February does not exist, so the date is refused, logged, cleared, and the focus stays in
    // the box.
    x.typeDate("31022014");
    QCOMPARE(m_log->texts(), QStringList{"Wrong date entry"});
    QVERIFY(x.date->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), x.date);

    // Esc closes the window.
    QTest::keyClick(x.date, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(m_main->findChild<QMdiArea *>()->subWindowList().isEmpty());
}

void tst_existingdata_window::refusals()
{
    Window x = open();
    // A row placed in data_summary ahead of the run shows whether a refused run changes the table.
    QVERIFY(m_db->exec("INSERT INTO data_summary VALUES ('00105', 'A/L', '2014-12-31', 5)"));
    x.date->clear();
    QVERIFY(!runReport(x));
    QCOMPARE(m_log->texts(), QStringList{"Provide closing date."});
    QCOMPARE(QApplication::focusWidget(), x.date);

    // A date typed but not confirmed is checked before any table changes.
    m_log->clear();
    // The text is set directly, without Return, so only the check Show makes can refuse it.
    x.date->setText("45/13/2014");
    QVERIFY(!runReport(x));
    QCOMPARE(m_log->texts(), QStringList{"Wrong date entry"});
    QCOMPARE(m_db->count("data_summary"), 1);

    // A malformed list: said, and no report.
    m_log->clear();
    // A malformed AdjCrList value makes the entry-check run log exactly one message naming
    // "adjcr".
    appState().AdjCrList = "'L2801";
    x.date->setText("31/12/2014");
    x.check->click();
    QVERIFY(!runReport(x));
    QCOMPARE(m_log->count(), 1);
    QVERIFY(m_log->last().contains("\"adjcr\""));

    // A date without rows: nothing to show.
    m_log->clear();
    x.existing->click();
    x.date->setText("31/12/2013");
    QVERIFY(!runReport(x));
    QCOMPARE(m_log->texts(), QStringList{"There is no record found."});
    // The run for a date without rows still emptied data_summary, including the row added above,
    // before it refused.
    QCOMPARE(m_db->count("data_summary"), 0);
}

void tst_existingdata_window::existingDataReport()
{
    Window x = open();
    ReportViewer *v = runReport(x);
    QVERIFY2(v, qPrintable(m_log->texts().join('\n')));
    QCOMPARE(m_log->count(), 0);
    // The report comes in front of the window.
    QCOMPARE(m_main->mdiArea()->activeSubWindow()->widget(), v);
    const ReportDocument &doc = v->document();
    QCOMPARE(doc.title(), QStringLiteral("Existing Data Statement"));
    QCOMPARE(texts(doc, Kind::Subtitle).first(), QStringLiteral("Closing date 31/12/2014"));
    // Four counted offices times 14 data sets each; rows 14 to 17 are the first four sets of the
    // second office.
    QCOMPARE(doc.rowCount(), 4 * 14);
    const QStringList headers = texts(doc, Kind::GroupHeader);
    QVERIFY(headers.contains("00105  Mill's Lane"));
    QVERIFY(headers.contains("00107  Motijheel Booth"));
    const QStringList rows = detailRows(doc);
    // Each office's data sets in the order they are counted.
    QCOMPARE(rows.mid(14, 4), (QStringList{"A/L|9", "I/E|2", "Adj. Credit|2", "Adj. Debit|0"}));
    saveForReview("rptexistingdata.pdf", [v](const QString &path) { return v->saveAsPdfTo(path); });
}

void tst_existingdata_window::dataSummaryReport()
{
    Window x = open();
    // Runs the existing-data report first, since the summary reads the counts that run leaves
    // behind.
    QVERIFY(runReport(x));
    x.summary->click();
    ReportViewer *v = runReport(x);
    QVERIFY2(v, qPrintable(m_log->texts().join('\n')));
    const ReportDocument &doc = v->document();
    QCOMPARE(texts(doc, Kind::Subtitle).first(), QStringLiteral("Closing date 31/12/2014"));
    // Every office, those the run did not count with empty counts.
    const QStringList rows = detailRows(doc);
    // Six offices in all: four with counts and two, such as 00999, whose 14 count columns stay
    // empty.
    QCOMPARE(rows.size(), 6);
    // The first four counts, 9, 2, 2 and 0, match the A/L, I/E, Adj. Credit and Adj. Debit rows of
    // 00105 in the existing-data report.
    QCOMPARE(rows.at(2), QStringLiteral("00105|Mill's Lane|9|2|2|0|1|0|2|1|3|0|0|1|1|1"));
    QCOMPARE(rows.at(4), QStringLiteral("00107|Motijheel Booth|2|0|1|1|0|1|0|0|0|0|1|0|0|0"));
    QCOMPARE(rows.at(5), QStringLiteral("00999|Nowhere||||||||||||||"));
    saveForReview("rptDataSummary.pdf", [v](const QString &path) { return v->saveAsPdfTo(path); });

    // Another date shows only the offices without counts.
    x.date->setText("30/06/2014");
    // No run has counted offices for this date, so only the two offices without counts remain.
    v = runReport(x);
    QVERIFY(v);
    QCOMPARE(detailRows(v->document()).size(), 2);
}

void tst_existingdata_window::entryCheckReport()
{
    Window x = open();
    x.check->click();
    ReportViewer *v = runReport(x);
    QVERIFY2(v, qPrintable(m_log->texts().join('\n')));
    const ReportDocument &doc = v->document();
    QCOMPARE(doc.title(), QStringLiteral("Entry Check"));
    QCOMPARE(texts(doc, Kind::Parameter), QStringList{"Statement: Adjusting a/c Credit Balance"});
    // The last column is the fourth less the fifth, for example 300.00 - 330.00 = -30.00 for
    // 00106.
    QCOMPARE(detailRows(doc), (QStringList{
        "00018|Head Office|Head Office|0.00|0.00|0.00",
        "00100|Dhaka Region|Head Office|0.00|0.00|0.00",
        "00105|Mill's Lane|Dhaka Region|500.00|500.00|0.00",
        "00106|Motijheel|Dhaka Region|300.00|330.00|-30.00",
        "00107|Motijheel Booth|Motijheel|80.00|0.00|80.00"}));
    QCOMPARE(texts(doc, Kind::GroupHeader).first(), QStringLiteral("Controlled by: Head Office"));
    // Grand totals add the detail columns: 500 + 300 + 80 = 880.00, 500 + 330 = 830.00 and -30 +
    // 80 = 50.00.
    QCOMPARE(texts(doc, Kind::GrandTotal), QStringList{"Grand Total||||880.00|830.00|50.00"});
    saveForReview("rptEntryCheck.pdf", [v](const QString &path) { return v->saveAsPdfTo(path); });

    // Another statement, named in the report.
    x.statement->setCurrentIndex(4);
    v = runReport(x);
    QVERIFY(v);
    QCOMPARE(texts(v->document(), Kind::Parameter), QStringList{"Statement: Deposits Analysis"});
    QVERIFY(detailRows(v->document()).contains("00106|Motijheel|Dhaka Region|400.00|399.00|1.00"));
}

QTEST_MAIN(tst_existingdata_window)
#include "tst_existingdata_window.moc"
