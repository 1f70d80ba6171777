/*
 * Checks that a report preview opened from the existing-data window or the filter window, by mouse
 * or by keyboard, becomes the active, topmost, maximized MDI sub-window while the asking window
 * stays unmaximized. It also checks that closing previews gives back the asking window's
 * activation, focus and frame. `initTestCase()` registers the windows once; `init()` builds a
 * fresh database, app state, picker answers, message log and main window for each slot. `open()`
 * sets the report code and title before showing a window, and each `Asker` row pairs that window
 * with a `Drive` that fills it in.
 */
#include "core/db/appstate.h"
#include "core/report/reportviewer.h"
#include "core/shell/corewindows.h"
#include "core/shell/frmmdiform.h"
#include "core/window/windowregistry.h"
#include "grab.h"
#include "reportfixture.h"
#include "reports/reports.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

// A report preview comes in front of the window that asked for it, however the
// user asked; when it closes, the windows behind it are as they were.
class tst_reportpreview : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void reportOpensInFront_data();
    void reportOpensInFront();
    void windowsKeepTheirSizeAfterAPreview();

private:
    QMdiArea *area() const { return m_main->mdiArea(); }
    QWidget *open(const QString &window, int reportCode = 0, const QString &title = QString());
    QList<QMdiSubWindow *> previews() const;
    // Lets the events queued by a press (deferred focus, activations) run out.
    static void settle()
    {
        // Several short waits instead of one, so that events posted while earlier ones are handled
        // still get their turn before the checks.
        for (int i = 0; i < 5; ++i)
            QTest::qWait(1);
    }

    std::unique_ptr<TestDatabase> m_db;
    // Emplaced for each slot and reset in `cleanup()`, so no slot sees answers left over from
    // another.
    std::optional<PickerAnswers> m_picker;
    std::unique_ptr<MessageLog> m_log;
    std::unique_ptr<frmMDIForm> m_main;
};

namespace {

// Looks a child up by object name and warns with that name when there is none.
template <typename T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c)
        qWarning("no %s", name);
    return c;
}

void typeInto(QWidget *w, const char *box, const QString &text, bool enter)
{
    // The box takes the focus and its text is selected, so the typed text replaces what was there.
    // Events are processed afterwards so that handlers for leaving the box have run.
    auto *b = child<QLineEdit>(w, box);
    b->setFocus();
    b->selectAll();
    QTest::keyClicks(b, text);
    if (enter)
        QTest::keyClick(b, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Presses a button as a user does: a click, or Enter once it has the focus.
void press(QWidget *w, const char *button, bool byKey)
{
    auto *b = child<QPushButton>(w, button);
    if (byKey) {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Return);
    } else {
        QTest::mouseClick(b, Qt::LeftButton);
    }
}

using Drive = std::function<void(QWidget *)>;

// One row of `reportOpensInFront`: which window to open, with what report code and title, how to
// drive it, and where the focus is expected afterwards.
struct Asker
{
    QString window;
    int reportCode = 0;
    QString title;
    Drive drive;
    QString focusAfter;   // where the focus is once the report is closed again
};

} // namespace

// Lets `Asker`, with its `std::function`, be a `QTest` data column.
Q_DECLARE_METATYPE(Asker)

void tst_reportpreview::initTestCase()
{
    // Registration is done once for the whole run, since every `init()` builds a new main window
    // from the same registry.
    WindowRegistry &r = WindowRegistry::instance();
    registerCoreWindows(r);
    registerReportsWindows(r);
}

void tst_reportpreview::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isOpen());
    ReportFixture::seed(*m_db);
    ReportFixture::installLayouts();
    AppState &s = appState();
    s.ClosingDate = ReportFixture::closing;
    s.LoginUserName = QStringLiteral("asha");
    s.AdjCrList = QStringLiteral("'L0101'");
    m_picker.emplace();
    m_log = std::make_unique<MessageLog>();
    m_main = std::make_unique<frmMDIForm>();
    m_main->resize(1100, 780);
    m_main->show();
    // The main window must really be active before any slot starts checking focus and activation.
    QApplication::setActiveWindow(m_main.get());
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
}

void tst_reportpreview::cleanup()
{
    // The main window and its windows go first, while the log, picker answers and database they
    // may use still exist.
    m_main.reset();
    m_log.reset();
    m_picker.reset();
    m_db.reset();
}

QWidget *tst_reportpreview::open(const QString &window, int reportCode, const QString &title)
{
    // Both values are in place before `showChild`, so the window finds them when it is created.
    appState().ReportCode = reportCode;
    appState().ReportTitle = title;
    QWidget *w = m_main->showChild(window);
    settle();
    return w;
}

QList<QMdiSubWindow *> tst_reportpreview::previews() const
{
    QList<QMdiSubWindow *> out;
    // Counts only sub-windows holding a `ReportViewer`; the windows that asked for reports are
    // skipped.
    for (QMdiSubWindow *s : area()->subWindowList())
        if (qobject_cast<ReportViewer *>(s->widget()))
            out << s;
    return out;
}

// One row for every window that shows a report, and for each way of asking.
void tst_reportpreview::reportOpensInFront_data()
{
    QTest::addColumn<Asker>("asker");

    // Builds a `Drive` that picks the given option, types the date and presses Show. With `byKey`,
    // the date is confirmed with Enter and Show is pressed by Enter, and otherwise it is clicked.
    auto existing = [](const char *option, bool byKey) {
        return [option, byKey](QWidget *w) {
            child<QRadioButton>(w, option)->click();
            typeInto(w, "TxtClosingDate", "31122014", byKey);
            press(w, "cmdshow", byKey);
        };
    };
    QTest::newRow("Existing Data, clicked")
        << Asker{"frmexistingdata", 0, {}, existing("optexistdata", false), "TxtClosingDate"};
    QTest::newRow("Existing Data, Enter")
        << Asker{"frmexistingdata", 0, {}, existing("optexistdata", true), "TxtClosingDate"};
    // No `focusAfter`, so this row does not close the preview or check focus.
    QTest::newRow("Entry Check") << Asker{"frmexistingdata", 0, {}, existing("OptEntryCheck", false), {}};
    QTest::newRow("Data Summary") << Asker{"frmexistingdata", 0, {}, existing("Optdatasummary", false), {}};

    // The filter: a code typed and OK clicked at once (leaving the code box
    // checks it and moves the focus on), Enter through the boxes, and the
    // scopes without a code.
    QTest::newRow("Filter, Branch Wise, code then OK clicked")
        << Asker{"frmFilter", 21, "Assets & Liability Statement", [](QWidget *w) {
                     child<QRadioButton>(w, "optbranchwise")->click();
                     typeInto(w, "txtBRCode", "00105", false);
                     press(w, "cmdok", false);
                 }, {}};
    QTest::newRow("Filter, Branch Wise, Enter")
        << Asker{"frmFilter", 21, "Assets & Liability Statement", [](QWidget *w) {
                     child<QRadioButton>(w, "optbranchwise")->click();
                     typeInto(w, "txtBRCode", "00105", true);
                     typeInto(w, "TxtClosingDate", "31122014", true);
                     // Enter goes to whatever widget has the focus after the date box, without
                     // naming it.
                     QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                 }, {}};
    QTest::newRow("Filter, Region Wise")
        << Asker{"frmFilter", 21, "Assets & Liability Statement", [](QWidget *w) {
                     child<QRadioButton>(w, "optregionwise")->click();
                     typeInto(w, "txtBRCode", "00200", false);
                     child<QCheckBox>(w, "chkLE")->click();
                     press(w, "cmdok", false);
                 }, {}};
    QTest::newRow("Filter, All, date typed then OK clicked")
        << Asker{"frmFilter", 21, "Assets & Liability Statement", [](QWidget *w) {
                     // The date here is typed with slashes, unlike the other rows.
                     typeInto(w, "TxtClosingDate", "31/12/2014", false);
                     press(w, "cmdok", false);
                 }, {}};
}

void tst_reportpreview::reportOpensInFront()
{
    QFETCH(Asker, asker);
    QWidget *w = open(asker.window, asker.reportCode, asker.title);
    QVERIFY(w);
    // The widget sits inside the sub-window that asked, which must stay unmaximized.
    auto *asking = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    QVERIFY(asking);

    asker.drive(w);
    settle();

    // Exactly one preview, and no message was logged on the way.
    QCOMPARE(previews().size(), 1);
    QVERIFY2(m_log->count() == 0, qPrintable(m_log->texts().join('\n')));
    QMdiSubWindow *preview = previews().first();
    QCOMPARE(area()->activeSubWindow(), preview);
    QCOMPARE(area()->subWindowList(QMdiArea::StackingOrder).last(), preview);
    QVERIFY(preview->isMaximized());
    QVERIFY(!asking->isMaximized());
    // The preview is closed and the focus checked only for rows that name a widget.
    if (!asker.focusAfter.isEmpty()) {
        // Back from the report, the user is where the window put the focus.
        preview->close();
        settle();
        QCOMPARE(area()->activeSubWindow(), asking);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), asker.focusAfter);
    }
}

void tst_reportpreview::windowsKeepTheirSizeAfterAPreview()
{
    QWidget *existing = open("frmexistingdata");
    QWidget *filter = open("frmFilter", 21, "Assets & Liability Statement");
    QVERIFY(existing && filter);
    auto *existingSub = qobject_cast<QMdiSubWindow *>(existing->parentWidget());
    auto *filterSub = qobject_cast<QMdiSubWindow *>(filter->parentWidget());
    // The frames are recorded before any preview, for comparison at the end.
    const QRect existingFrame = existingSub->geometry();
    const QRect filterFrame = filterSub->geometry();

    // A preview from each window, closed again.
    child<QRadioButton>(filter, "optall")->click();
    press(filter, "cmdok", false);
    settle();
    QCOMPARE(previews().size(), 1);
    grabForReview(m_main.get(), QStringLiteral("report_preview"));
    previews().first()->close();
    settle();
    QCOMPARE(area()->activeSubWindow(), filterSub);
    QVERIFY(!filterSub->isMaximized());

    // The existing-data window is made active before its Show button is pressed.
    area()->setActiveSubWindow(existingSub);
    press(existing, "cmdshow", false);
    settle();
    QCOMPARE(previews().size(), 1);
    // A second preview over the first, then both closed.
    area()->setActiveSubWindow(filterSub);
    press(filter, "cmdok", false);
    settle();
    QCOMPARE(previews().size(), 2);
    for (QMdiSubWindow *p : previews()) {
        QVERIFY(p->isMaximized());
        p->close();
        settle();
    }
    QVERIFY(previews().isEmpty());

    // Each window is activated again to check it does not come back maximized, before its frame is
    // compared.
    for (QMdiSubWindow *s : {existingSub, filterSub}) {
        area()->setActiveSubWindow(s);
        settle();
        QVERIFY(!s->isMaximized());
    }
    QCOMPARE(existingSub->geometry(), existingFrame);
    QCOMPARE(filterSub->geometry(), filterFrame);
}

QTEST_MAIN(tst_reportpreview)
#include "tst_reportpreview.moc"
