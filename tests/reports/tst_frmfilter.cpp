/*
 * Exercises the report filter window that the main MDI shell shows for a report code and title set
 * in appState() before showChild("frmFilter"). Small helpers find the filter's children by object
 * name, type into its line boxes ending with Return, and list the report viewers now open, so each
 * test can pick a scope, enter an office code and closing date, press OK and inspect the message
 * log and the viewer it opened. init() seeds a fresh database and layouts, queues picker answers
 * and opens the main window; cleanup() deletes the main window, which owns the filter, before the
 * database. Further tests cover the filter staying open behind the preview and following the
 * report chosen from the menu.
 */
#include "core/db/appstate.h"
#include "core/report/reportviewer.h"
#include "core/shell/frmmdiform.h"
#include "core/window/windowregistry.h"
#include "grab.h"
#include "reportfixture.h"
#include "reports/frmfilter.h"
#include "reports/reports.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <optional>

using ReportFixture::closing;

class tst_frmfilter : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void scopesOfferedPerReport_data();
    void scopesOfferedPerReport();
    void choosingAScope();
    void codeLookUpFollowsTheScope();
    void okChecksCodeAndDate();
    void okShowsTheBranchReport();
    void filterStaysOpenBehindThePreview();
    void regionWiseBuildsTheOfficeList();
    void regionOnlyReportWaitsForTheScope();
    void anotherReportFromTheMenu();
    void pickerFillsTheCode();
    void regionWiseIsCompact();

private:
    frmFilter *open(int id, const QString &title);
    // Every lookup goes through m_w, so these helpers need open() to have succeeded first.
    QLineEdit *box(const char *name) const { return m_w->findChild<QLineEdit *>(name); }
    QRadioButton *option(const char *name) const { return m_w->findChild<QRadioButton *>(name); }
    QCheckBox *check(const char *name) const { return m_w->findChild<QCheckBox *>(name); }
    QLabel *label(const char *name) const { return m_w->findChild<QLabel *>(name); }
    void ok()
    {
        m_w->findChild<QPushButton *>("cmdok")->click();
        QCoreApplication::processEvents();
    }
    // Processes events before reading the focus, because moving the focus after Enter or a click
    // may happen only once queued events run.
    bool hasFocus(const char *name) const
    {
        QCoreApplication::processEvents();
        QWidget *f = QApplication::focusWidget();
        return f && f->objectName() == QLatin1String(name);
    }
    // Clears the box, types the text and presses Return, so the box's Enter handling (lookup, date
    // check, focus move) runs as a user would trigger it.
    void type(const char *name, const QString &text)
    {
        QLineEdit *b = box(name);
        b->setFocus();
        b->clear();
        QTest::keyClicks(b, text);
        QTest::keyClick(b, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    QList<ReportViewer *> viewers() const
    {
        QList<ReportViewer *> out;
        for (QMdiSubWindow *s : m_main->findChild<QMdiArea *>()->subWindowList())
            if (auto *v = qobject_cast<ReportViewer *>(s->widget()))
                out << v;
        return out;
    }

    TestDatabase *m_db = nullptr;
    // Emplaced in each init() and reset in cleanup(), so answers queued with answer() never reach
    // the next test.
    std::optional<PickerAnswers> m_picker;
    frmMDIForm *m_main = nullptr;
    frmFilter *m_w = nullptr;
};

void tst_frmfilter::init()
{
    m_db = new TestDatabase;
    ReportFixture::seed(*m_db);
    ReportFixture::installLayouts();
    // The filter's date box opens with this closing date, which the tests expect to read as
    // 31/12/2014.
    appState().ClosingDate = closing;
    appState().LoginUserName = "asha";
    m_picker.emplace();
    registerReportsWindows(WindowRegistry::instance());
    m_main = new frmMDIForm;
    m_main->resize(1000, 720);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
}

void tst_frmfilter::cleanup()
{
    delete m_main;
    m_main = nullptr;
    // The filter was a child of the main window and was deleted with it, so the pointer is only
    // cleared.
    m_w = nullptr;
    m_picker.reset();
    delete m_db;
    m_db = nullptr;
}

// The window reads ReportCode and ReportTitle from appState(), so both are set before showChild;
// reopening returns the filter already shown.
frmFilter *tst_frmfilter::open(int id, const QString &title)
{
    appState().ReportCode = id;
    appState().ReportTitle = title;
    m_w = qobject_cast<frmFilter *>(m_main->showChild("frmFilter"));
    QCoreApplication::processEvents();
    return m_w;
}

void tst_frmfilter::scopesOfferedPerReport_data()
{
    QTest::addColumn<int>("id");
    // One character each for branch, region, consolidate and all in that order, with the letter
    // where the option is enabled and '-' where not; "-r-a" for report 16 means only region and
    // all.
    QTest::addColumn<QString>("offered");   // b r c a
    QTest::addColumn<QString>("chosen");
    QTest::newRow("13") << 13 << "---a" << "optall";
    QTest::newRow("20") << 20 << "---a" << "optall";
    QTest::newRow("11") << 11 << "b--a" << "optall";
    QTest::newRow("16") << 16 << "-r-a" << "optall";
    // Report 30 offers only the region scope and checks no option at first, so chosen is empty.
    QTest::newRow("30") << 30 << "-r--" << "";
    QTest::newRow("243") << 243 << "brca" << "optall";
}

void tst_frmfilter::scopesOfferedPerReport()
{
    QFETCH(int, id);
    QFETCH(QString, offered);
    QFETCH(QString, chosen);
    QVERIFY(open(id, "Some Statement"));
    QCOMPARE(m_w->windowTitle(), QStringLiteral("Some Statement"));
    const char *names[] = {"optbranchwise", "optregionwise", "optconsolidate", "optall"};
    QString got;
    QString checked;
    for (int i = 0; i < 4; ++i) {
        // Builds the same four-character string from the live options, to compare it with offered
        // as a whole.
        got += option(names[i])->isEnabled() ? offered[i] : QChar('-');
        if (option(names[i])->isChecked())
            checked = names[i];
    }
    QCOMPARE(got, offered);
    QCOMPARE(checked, chosen);
    QCOMPARE(box("TxtClosingDate")->text(), QStringLiteral("31/12/2014"));
    QVERIFY(check("chkLE")->isHidden());
    QVERIFY(check("chkwide")->isHidden());
}

void tst_frmfilter::choosingAScope()
{
    QVERIFY(open(21, "Assets & Liability Statement"));
    // All: the code cannot be used, "Normal Report" is offered.
    QVERIFY(!box("txtBRCode")->isEnabled());
    QVERIFY(check("chkLE")->isHidden());
    QVERIFY(!check("chkwide")->isHidden());

    option("optbranchwise")->click();
    QCOMPARE(label("Label1")->text(), QStringLiteral("Branch Name"));
    QVERIFY(box("txtBRCode")->isEnabled());
    QVERIFY(hasFocus("txtBRCode"));
    QVERIFY(check("chkLE")->isHidden() && check("chkwide")->isHidden());
    // Enter looks the code up and writes the office's name next to it.
    type("txtBRCode", "00105");
    QCOMPARE(label("lblBranchName")->text(), QStringLiteral("Dilkusha"));

    // Another scope forgets the code and the name.
    option("optregionwise")->click();
    QCOMPARE(label("Label1")->text(), QStringLiteral("PO/RO Name"));
    QVERIFY(box("txtBRCode")->text().isEmpty());
    QVERIFY(label("lblBranchName")->text().isEmpty());
    QVERIFY(!check("chkLE")->isHidden() && check("chkwide")->isHidden());

    option("optconsolidate")->click();
    QVERIFY(!box("txtBRCode")->isEnabled());
    QVERIFY(label("Label1")->text().isEmpty());
    QVERIFY(hasFocus("TxtClosingDate"));
    QVERIFY(!check("chkLE")->isHidden());

    // Other reports show neither box.
    QVERIFY(open(243, "Deposit Analysis Statement"));
    option("optregionwise")->click();
    QVERIFY(check("chkLE")->isHidden());
}

void tst_frmfilter::codeLookUpFollowsTheScope()
{
    QVERIFY(open(243, "Deposit Analysis Statement"));
    MessageLog log;
    option("optbranchwise")->click();
    // Branch scope accepts the code of any office kind, and a correct code moves the focus to the
    // date.
    type("txtBRCode", "00500");   // a GM office is an office too
    QCOMPARE(label("lblBranchName")->text(), QStringLiteral("GM North"));
    QVERIFY(hasFocus("TxtClosingDate"));

    option("optregionwise")->click();
    // Region scope refuses a branch code: one message, the name cleared and the focus left in the
    // code box.
    type("txtBRCode", "00105");   // a branch is no PO/RO
    QCOMPARE(log.texts(), QStringList{"Please provide proper Branch/PO/RO code"});
    QVERIFY(hasFocus("txtBRCode"));
    QVERIFY(label("lblBranchName")->text().isEmpty());
    type("txtBRCode", "00200");
    QCOMPARE(label("lblBranchName")->text(), QStringLiteral("Motijheel RO"));
    // The correct code 00200 added no message, so the log still holds only the refusal.
    QCOMPARE(log.count(), 1);

    // Leaving an empty box says nothing.
    box("txtBRCode")->clear();
    box("txtBRCode")->setFocus();
    QTest::keyClick(box("txtBRCode"), Qt::Key_Tab);
    QCOMPARE(log.count(), 1);
}

void tst_frmfilter::okChecksCodeAndDate()
{
    QVERIFY(open(243, "Deposit Analysis Statement"));
    MessageLog log;
    option("optbranchwise")->click();
    // With branch scope and no code, OK asks for the code before looking at the date.
    ok();
    QCOMPARE(log.last(), QStringLiteral("Provide branch code."));
    QVERIFY(hasFocus("txtBRCode"));

    box("txtBRCode")->setText("00105");
    box("TxtClosingDate")->clear();
    ok();
    QCOMPARE(log.last(), QStringLiteral("Provide closing date."));
    QVERIFY(hasFocus("TxtClosingDate"));

    // A date typed as digits is shown as a date; a wrong one is refused.
    type("TxtClosingDate", "31122014");
    QCOMPARE(box("TxtClosingDate")->text(), QStringLiteral("31/12/2014"));
    QVERIFY(hasFocus("cmdok"));
    // Month 13 makes the date wrong, so the box is cleared and no viewer opens.
    type("TxtClosingDate", "31132014");
    QCOMPARE(log.last(), QStringLiteral("Wrong date entry"));
    QVERIFY(box("TxtClosingDate")->text().isEmpty());
    QVERIFY(viewers().isEmpty());
}

void tst_frmfilter::okShowsTheBranchReport()
{
    QVERIFY(open(21, "Assets & Liability Statement"));
    MessageLog log;
    option("optbranchwise")->click();
    type("txtBRCode", "00105");
    // Blanks are added after the lookup, so only OK sees them; the three rows prove they were
    // trimmed for the query.
    box("txtBRCode")->setText(" 00105 ");   // blanks around the code select the same rows
    type("TxtClosingDate", "31/12/2014");
    ok();
    QCOMPARE(log.count(), 0);
    QCOMPARE(viewers().size(), 1);
    const ReportDocument &doc = viewers().first()->document();
    QCOMPARE(doc.rowCount(), 3);
    QCOMPARE(doc.title(), QStringLiteral("Assets & Liability Statement"));
    // The filter keeps its choices for the next report.
    QCOMPARE(box("txtBRCode")->text(), QStringLiteral(" 00105 "));
    QVERIFY(option("optbranchwise")->isChecked());
}

// As the help says: the preview opens in front, the filter stays open behind
// it with its choices, and comes back to the front when the preview closes
// or the menu chooses a report.
void tst_frmfilter::filterStaysOpenBehindThePreview()
{
    QVERIFY(open(21, "Assets & Liability Statement"));
    QMdiArea *area = m_main->findChild<QMdiArea *>();
    // A QPointer turns null if the sub-window is deleted, so the checks below also prove the
    // filter was never closed.
    const QPointer<QMdiSubWindow> filter = qobject_cast<QMdiSubWindow *>(m_w->parentWidget());
    MessageLog log;
    option("optbranchwise")->click();
    type("txtBRCode", "00105");
    type("TxtClosingDate", "31/12/2014");
    ok();
    QCOMPARE(viewers().size(), 1);
    QCOMPARE(area->activeSubWindow()->widget(), viewers().first());
    // The preview opens maximised, while the filter comes back unmaximised once the preview
    // closes.
    QVERIFY(area->activeSubWindow()->isMaximized());
    QVERIFY(filter && filter->isVisible());
    grabForReview(m_main, "frmfilter_behind_the_preview");

    // Closing the preview brings the filter back, as it was left.
    area->activeSubWindow()->close();
    QCoreApplication::processEvents();
    QVERIFY(viewers().isEmpty());
    QCOMPARE(area->activeSubWindow(), filter.data());
    QVERIFY(option("optbranchwise")->isChecked());
    QCOMPARE(box("txtBRCode")->text(), QStringLiteral("00105"));
    QCOMPARE(box("TxtClosingDate")->text(), QStringLiteral("31/12/2014"));
    QVERIFY(!filter->isMaximized());

    // So does the report's menu item while the preview is open.
    ok();
    QCOMPARE(area->activeSubWindow()->widget(), viewers().first());
    // The report's menu action brings the filter to the front again without opening a second
    // viewer.
    m_main->findChild<QAction *>("rptassetliability")->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(area->activeSubWindow(), filter.data());
    QCOMPARE(box("txtBRCode")->text(), QStringLiteral("00105"));
    QCOMPARE(viewers().size(), 1);
    QCOMPARE(log.count(), 0);
}

void tst_frmfilter::regionWiseBuildsTheOfficeList()
{
    QVERIFY(open(21, "Assets & Liability Statement"));
    MessageLog log;
    option("optregionwise")->click();
    type("txtBRCode", "00200");
    // Ticking chkLE limits the report to liabilities, which leaves two L0101 rows.
    check("chkLE")->click();    // liabilities
    ok();
    // Region 00200 yields these four office codes, including the GM office 00500.
    QCOMPARE(m_w->regionBranchList(), (QStringList{"00105", "00106", "00107", "00500"}));
    QCOMPARE(viewers().size(), 1);
    QCOMPARE(viewers().first()->document().rowCount(), 2);   // L0101 of 00105 and 00106

    // An empty code passes and finds nobody.
    box("txtBRCode")->clear();
    ok();
    // An empty code gives a one-item list holding an empty string, which matches no office.
    QCOMPARE(m_w->regionBranchList(), QStringList{""});
    QCOMPARE(log.last(), QStringLiteral("There is no record found."));
}

void tst_frmfilter::regionOnlyReportWaitsForTheScope()
{
    QVERIFY(open(30, "Asset Liabilities Stetement"));
    MessageLog log;
    // With no scope chosen for this report, OK does nothing and logs nothing.
    ok();
    QCOMPARE(log.count(), 0);
    QVERIFY(viewers().isEmpty());
    option("optregionwise")->click();
    type("txtBRCode", "00200");
    ok();
    QCOMPARE(log.count(), 0);
    QCOMPARE(viewers().size(), 1);
}

void tst_frmfilter::anotherReportFromTheMenu()
{
    QVERIFY(open(243, "Deposit Analysis Statement"));
    option("optbranchwise")->click();
    // The menu chooses a report of all offices only while the filter is open.
    frmFilter *same = open(19, "F-12, Profit & Loss Statement");
    QCOMPARE(same, m_w);
    MessageLog log;
    // The first OK only sets the window up for report 19, as the checks below show; a second OK is
    // needed for the preview.
    ok();
    // OK sets the window up for that report first.
    QCOMPARE(m_w->windowTitle(), QStringLiteral("F-12, Profit & Loss Statement"));
    QVERIFY(!option("optbranchwise")->isEnabled());
    QVERIFY(option("optall")->isChecked());
    QVERIFY(viewers().isEmpty());
    ok();
    QCOMPARE(log.count(), 0);
    QCOMPARE(viewers().size(), 1);
    // After that report's run, TBL_CLOSING_ENTRIES holds no account code starting with 'P'.
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES", "STR_ACCOUNT_CODE LIKE 'P%'"), 0);

    // Through the menu, the window follows at once.
    m_main->findChild<QAction *>("rptdeposit")->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(m_w->windowTitle(), QStringLiteral("Deposit Analysis Statement"));
    QVERIFY(option("optbranchwise")->isEnabled());
    // One filter and one viewer: the menu reconfigured the existing filter instead of adding a
    // window.
    QCOMPARE(m_main->findChild<QMdiArea *>()->subWindowList().size(), 2);
    // And while it is the active window.
    QCOMPARE(m_main->findChild<QMdiArea *>()->activeSubWindow()->widget(), m_w);
    m_main->findChild<QAction *>("rptf12pl")->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(m_w->windowTitle(), QStringLiteral("F-12, Profit & Loss Statement"));
    QVERIFY(!option("optbranchwise")->isEnabled());

    // A menu item that is no report leaves the filter as it is, though it
    // writes a title of its own.
    m_main->findChild<QAction *>("rptassetliability")->trigger();
    QCoreApplication::processEvents();
    option("optbranchwise")->click();
    type("txtBRCode", "00105");
    // This menu item writes "Existing Data Statement" into appState().ReportTitle but must not
    // reconfigure the filter, whose title and choices are checked once it is made active again.
    m_main->findChild<QAction *>("mmuexistdata")->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(appState().ReportTitle, QStringLiteral("Existing Data Statement"));
    m_main->findChild<QMdiArea *>()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(m_w->parentWidget()));
    QCoreApplication::processEvents();
    QCOMPARE(m_w->windowTitle(), QStringLiteral("Assets & Liability Statement"));
    QVERIFY(option("optbranchwise")->isChecked());
    QCOMPARE(box("txtBRCode")->text(), QStringLiteral("00105"));
    QCOMPARE(label("lblBranchName")->text(), QStringLiteral("Dilkusha"));
    grabForReview(m_main, "frmfilter_after_existing_data");
    ok();
    QCOMPARE(log.count(), 0);
    // The second OK opens a second viewer for the filter's own report, not for the title left in
    // appState().
    QCOMPARE(viewers().size(), 2);
    QCOMPARE(viewers().last()->document().title(), QStringLiteral("Assets & Liability Statement"));
    // The report's own title still decides its check boxes.
    m_main->findChild<QMdiArea *>()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(m_w->parentWidget()));
    option("optall")->click();
    QVERIFY(!check("chkwide")->isHidden());
}

void tst_frmfilter::pickerFillsTheCode()
{
    // Queues the code, name and third field the picker will return when it is next opened.
    m_picker->answer({"00106", "Gulshan", ""});
    QVERIFY(open(243, "Deposit Analysis Statement"));
    option("optbranchwise")->click();
    m_w->findChild<QToolButton *>("cmdFind")->click();
    QCoreApplication::processEvents();
    QCOMPARE(box("txtBRCode")->text(), QStringLiteral("00106"));
    QCOMPARE(label("lblBranchName")->text(), QStringLiteral("Gulshan"));
    QVERIFY(hasFocus("TxtClosingDate"));

    // Enter in the empty box opens the picker too.
    box("txtBRCode")->clear();
    // Return in the empty box opens the picker, which fills the same code again.
    type("txtBRCode", "");
    QCOMPARE(box("txtBRCode")->text(), QStringLiteral("00106"));
}

void tst_frmfilter::regionWiseIsCompact()
{
    QVERIFY(open(21, "Assets & Liability Statement"));
    option("optregionwise")->click();
    type("txtBRCode", "00200");
    QCoreApplication::processEvents();
    // Region scope hides the extra controls, so the window must fit within 700 by 400 pixels.
    QVERIFY(m_w->width() < 700 && m_w->height() < 400);
    grabForReview(m_main, "frmfilter");
}

QTEST_MAIN(tst_frmfilter)
#include "tst_frmfilter.moc"
