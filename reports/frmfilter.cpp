/*
 * Builds a filter window in code for the report chosen in the main menu. It has a scope choice
 * (branch wise, region wise, region consolidated, all), an office code box with a picker and a
 * name label, a closing date, and two check boxes for the side. setupForReport() copies the report
 * code, title and date from AppState and enables the scopes ReportDispatch offers. setupIsStale()
 * compares the stored code with AppState, so the set-up is redone whenever the menu has chosen
 * another report since: on reactivation, on picking a scope, on OK, or on the main window's
 * reportChosen. runReport() checks the entries, builds a ReportDispatch::Request and hands it to
 * ReportDispatch::run.
 */
#include "frmfilter.h"

#include "core/db/appstate.h"
#include "core/db/branchtypes.h"
#include "core/db/recordset.h"
#include "core/shell/frmmdiform.h"
#include "core/values/dates.h"
#include "core/values/messages.h"
#include "core/window/boxguard.h"
#include "core/window/branchpicker.h"
#include "core/window/childwindow.h"
#include "core/window/modgeneral.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The two reports whose region and all scopes have a second form.
bool hasSideChoice(const QString &title)
{
    // Titles are compared exactly, so any other spelling of these titles hides both check boxes.
    return title == QLatin1String("Assets & Liability Statement") || title == QLatin1String("Income & Expense Statement");
}

} // namespace

// The guard exists before buildControls, which registers the boxes and exempt controls with it.
frmFilter::frmFilter(QWidget *parent) : QWidget(parent), m_guard(new BoxGuard(this))
{
    buildControls();
    setupForReport();
    OnFirstShow(this, [this] {
        showCaption();
        // Looked up on the first show, when the window already sits in its subwindow; before that,
        // parentWidget() may not be one.
        m_sub = qobject_cast<QMdiSubWindow *>(parentWidget());
        WhenReturnedTo(this, [this] { onActivated(); });
        // A report item chosen while this window is open (and perhaps
        // active) sets the window up for its report at once; other menu
        // items do not reach it.
        if (auto *main = qobject_cast<frmMDIForm *>(m_sub ? m_sub->window() : nullptr)) {
            connect(main, &frmMDIForm::reportChosen, this, [this] {
                if (setupIsStale())
                    setupForReport();
            });
        }
        // When All was preselected, the date box is the first thing to fill in.
        if (optall->isChecked())
            focusLater(TxtClosingDate);
    });
}

// The report's title, or "Filter" before a report is chosen.
void frmFilter::showCaption()
{
    setWindowTitle(m_setupTitle.isEmpty() ? QStringLiteral("Filter") : m_setupTitle);
}

void frmFilter::buildControls()
{
    setWindowTitle(QStringLiteral("Filter"));

    Frame3 = new QGroupBox(QStringLiteral("Report Type"), this);
    Frame3->setObjectName("Frame3");
    optbranchwise = new QRadioButton(QStringLiteral("Branch Wise"), Frame3);
    optbranchwise->setObjectName("optbranchwise");
    optregionwise = new QRadioButton(QStringLiteral("Region Wise"), Frame3);
    optregionwise->setObjectName("optregionwise");
    optconsolidate = new QRadioButton(QStringLiteral("Region Wise Consolidated"), Frame3);
    optconsolidate->setObjectName("optconsolidate");
    optall = new QRadioButton(QStringLiteral("All"), Frame3);
    optall->setObjectName("optall");
    auto *scopes = new QHBoxLayout(Frame3);
    scopes->setSpacing(18);
    for (QRadioButton *o : {optbranchwise, optregionwise, optconsolidate, optall})
        scopes->addWidget(o);
    scopes->addStretch();

    Frame2 = new QFrame(this);
    Frame2->setObjectName("Frame2");
    Label1 = new QLabel(Frame2);
    Label1->setObjectName("Label1");
    txtBRCode = new QLineEdit(Frame2);
    txtBRCode->setObjectName("txtBRCode");
    txtBRCode->setMaxLength(10);
    // The box is wide enough for nine digits plus a margin, against a maximum length of 10.
    txtBRCode->setFixedWidth(QFontMetrics(txtBRCode->font()).horizontalAdvance(QStringLiteral("000000000")) + 12);
    cmdFind = new QToolButton(Frame2);
    cmdFind->setObjectName("cmdFind");
    cmdFind->setText(QStringLiteral("..."));
    cmdFind->setFocusPolicy(Qt::ClickFocus);
    lblBranchName = new QLabel(Frame2);
    lblBranchName->setObjectName("lblBranchName");
    lblBranchName->setFrameShape(QFrame::StyledPanel);
    lblBranchName->setMinimumWidth(260);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    Label2 = new QLabel(QStringLiteral("Closing Date"), Frame1);
    Label2->setObjectName("Label2");
    TxtClosingDate = new QLineEdit(Frame1);
    TxtClosingDate->setObjectName("TxtClosingDate");
    TxtClosingDate->setFixedWidth(QFontMetrics(TxtClosingDate->font()).horizontalAdvance(QStringLiteral("00/00/00000")) + 12);

    // Code and date share one column of captions.
    const QFontMetrics fm(Label1->font());
    int captionWidth = 0;
    // Both caption labels take the width of the widest of the three captions, so switching Label1
    // between "Branch Name" and "PO/RO Name" keeps the code and date boxes aligned.
    for (const QString &t : {QStringLiteral("Branch Name"), QStringLiteral("PO/RO Name"), QStringLiteral("Closing Date")})
        captionWidth = qMax(captionWidth, fm.horizontalAdvance(t));
    Label1->setFixedWidth(captionWidth + 8);
    Label2->setFixedWidth(captionWidth + 8);

    auto *codeRow = new QHBoxLayout(Frame2);
    codeRow->setContentsMargins(11, 4, 11, 4);
    codeRow->addWidget(Label1);
    codeRow->addWidget(txtBRCode);
    codeRow->addWidget(cmdFind);
    codeRow->addWidget(lblBranchName, 1);

    chkLE = new QCheckBox(QStringLiteral("Liability/Expense"), this);
    chkLE->setObjectName("chkLE");
    chkwide = new QCheckBox(QStringLiteral("Normal Report"), this);
    chkwide->setObjectName("chkwide");

    auto *dateRow = new QHBoxLayout(Frame1);
    dateRow->setContentsMargins(11, 6, 11, 6);
    dateRow->addWidget(Label2);
    dateRow->addWidget(TxtClosingDate);
    dateRow->addSpacing(24);
    // The two check boxes share one place; at most one is shown.
    dateRow->addWidget(chkLE);
    dateRow->addWidget(chkwide);
    dateRow->addStretch();

    cmdok = new QPushButton(QStringLiteral("OK"), this);
    cmdok->setObjectName("cmdok");
    cmdclose = new QPushButton(QStringLiteral("Close"), this);
    cmdclose->setObjectName("cmdclose");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdok);
    buttons->addWidget(cmdclose);

    auto *main = new QVBoxLayout(this);
    main->addWidget(Frame3);
    main->addWidget(Frame2);
    main->addWidget(Frame1);
    main->addLayout(buttons);

    // Tabbing starts at All and runs through the scopes, code, date, check boxes and buttons.
    setTabOrder(optall, optbranchwise);
    setTabOrder(optbranchwise, optregionwise);
    setTabOrder(optregionwise, optconsolidate);
    setTabOrder(optconsolidate, txtBRCode);
    setTabOrder(txtBRCode, TxtClosingDate);
    setTabOrder(TxtClosingDate, chkLE);
    setTabOrder(chkLE, chkwide);
    setTabOrder(chkwide, cmdok);
    setTabOrder(cmdok, cmdclose);

    // Close, the picker button and another scope do not check a box first.
    for (QWidget *w : QList<QWidget *>{cmdclose, cmdFind, optbranchwise, optregionwise, optconsolidate, optall})
        m_guard->exempt(w);
    m_guard->watch(txtBRCode, {[this] {
                                   checkCode();
                                   if (txtBRCode->text().isEmpty()) {
                                       // Only an empty code opens the picker; a code that was
                                       // typed has just been checked instead.
                                       const QString picked = BranchPicker::pick(this);
                                       if (!picked.isEmpty())
                                           txtBRCode->setText(picked);
                                       // The focus stays here: Enter or leaving the box checks the code.
                                       focusLater(txtBRCode);
                                   }
                               },
                               [this] { checkCode(); }, nullptr, true});
    // The first check moves the focus on to OK once the date is valid; the second only keeps the
    // focus in the box while the date is wrong.
    m_guard->watch(TxtClosingDate, {[this] { checkDate(); },
                                    [this] {
                                        if (!ValidateDateBox(TxtClosingDate))
                                            focusLater(TxtClosingDate);
                                    },
                                    nullptr, true});
    ButtonHighlight(cmdok);
    ButtonHighlight(cmdclose);

    connect(optbranchwise, &QRadioButton::clicked, this, [this] { setScope(Scope::BranchWise); });
    connect(optregionwise, &QRadioButton::clicked, this, [this] { setScope(Scope::RegionWise); });
    connect(optconsolidate, &QRadioButton::clicked, this, [this] { setScope(Scope::RegionConsolidated); });
    connect(optall, &QRadioButton::clicked, this, [this] { setScope(Scope::All); });
    connect(chkLE, &QCheckBox::clicked, this, [this] { focusLater(TxtClosingDate); });
    connect(chkwide, &QCheckBox::clicked, this, [this] { focusLater(TxtClosingDate); });
    connect(cmdFind, &QToolButton::clicked, this, &frmFilter::findCode);
    connect(cmdok, &QPushButton::clicked, this, &frmFilter::runReport);
    connect(cmdclose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
}

// Each set-up hides and unchecks both check boxes and refills the date from AppState, discarding
// what was typed.
void frmFilter::setupForReport()
{
    const AppState &s = appState();
    m_setupCode = s.ReportCode;
    m_setupTitle = s.ReportTitle;
    showCaption();
    TxtClosingDate->setText(s.ClosingDate.isValid() ? Dates::toDisplay(s.ClosingDate) : QString());

    const QList<Scope> offered = ReportDispatch::offeredScopes(s.ReportCode);
    optbranchwise->setEnabled(offered.contains(Scope::BranchWise));
    optregionwise->setEnabled(offered.contains(Scope::RegionWise));
    optconsolidate->setEnabled(offered.contains(Scope::RegionConsolidated));
    optall->setEnabled(offered.contains(Scope::All));
    chkLE->hide();
    chkwide->hide();
    chkLE->setChecked(false);
    chkwide->setChecked(false);
    // If All is offered it is chosen at once, which also hides the code row; otherwise no scope is
    // checked and the code row stays disabled until one is picked.
    if (offered.contains(Scope::All)) {
        setScope(Scope::All);
    } else {
        // The user picks the scope first.
        for (QRadioButton *o : {optbranchwise, optregionwise, optconsolidate, optall}) {
            // A checked button in an auto-exclusive group cannot be unchecked directly, so
            // exclusivity is turned off around the unchecking.
            o->setAutoExclusive(false);
            o->setChecked(false);
            o->setAutoExclusive(true);
        }
        Frame2->setEnabled(false);
        Label1->clear();
        txtBRCode->clear();
        lblBranchName->clear();
        // With no scope offered at all, the focus goes to the date box.
        focusLater(offered.isEmpty() ? static_cast<QWidget *>(TxtClosingDate) : optregionwise);
    }
}

bool frmFilter::setupIsStale() const
{
    // A report is known by its id: a menu item that is no report may write a
    // title of its own (Existing Data does) and leaves this window as it is.
    return m_setupCode != appState().ReportCode;
}

// None is returned only when no button is checked, as setupForReport leaves them when All is not
// offered.
frmFilter::Scope frmFilter::scope() const
{
    if (optbranchwise->isChecked())
        return Scope::BranchWise;
    if (optregionwise->isChecked())
        return Scope::RegionWise;
    if (optconsolidate->isChecked())
        return Scope::RegionConsolidated;
    if (optall->isChecked())
        return Scope::All;
    return Scope::None;
}

void frmFilter::setScope(Scope scope)
{
    // Another report chosen since, and this window not told: its set-up first.
    if (setupIsStale())
        setupForReport();
    QRadioButton *option = scope == Scope::BranchWise           ? optbranchwise
                           : scope == Scope::RegionWise         ? optregionwise
                           : scope == Scope::RegionConsolidated ? optconsolidate
                                                                : optall;
    // A scope the report does not offer changes nothing: no button is checked and no box is
    // cleared.
    if (!option->isEnabled())
        return;
    option->setChecked(true);
    txtBRCode->clear();
    lblBranchName->clear();
    // Only the check box of the scope is shown, and only for the two reports that have one.
    const bool sideChoice = hasSideChoice(m_setupTitle);
    // For example, Assets & Liability Statement shows Liability/Expense for the two region scopes
    // and Normal Report for All; every other report shows neither.
    chkLE->setVisible(sideChoice && (scope == Scope::RegionWise || scope == Scope::RegionConsolidated));
    chkwide->setVisible(sideChoice && scope == Scope::All);
    switch (scope) {
    case Scope::BranchWise:
    case Scope::RegionWise:
        Frame2->setEnabled(true);
        Label1->setText(scope == Scope::BranchWise ? QStringLiteral("Branch Name") : QStringLiteral("PO/RO Name"));
        focusLater(txtBRCode);
        break;
    case Scope::RegionConsolidated:
    case Scope::All:
    case Scope::None:
        Frame2->setEnabled(false);
        Label1->clear();
        focusLater(TxtClosingDate);
        break;
    }
}

// After a report change only the set-up is redone; otherwise a code already in the box is checked
// again through the guard.
void frmFilter::onActivated()
{
    // Another report chosen in the menu while the window was open.
    if (setupIsStale()) {
        setupForReport();
        return;
    }
    if (!txtBRCode->text().isEmpty())
        m_guard->run([this] { checkCode(); });
}

void frmFilter::focusLater(QWidget *w)
{
    FocusLater(this, w);
}

// An empty code passes. Branch wise accepts an office of any type; the other scopes accept only
// controlling offices. An empty optional fails without a message here, while a null name means no
// such office and is reported.
bool frmFilter::checkCode()
{
    const QString code = txtBRCode->text();
    if (code.isEmpty())
        return true;
    const std::optional<QString> name
        = BranchNameOf(code, scope() == Scope::BranchWise ? BranchType::All : BranchType::Controlling);
    if (!name)
        return false;
    if (name->isNull()) {
        lblBranchName->clear();
        Messages::inform(QStringLiteral("Please provide proper Branch/PO/RO code"));
        focusLater(txtBRCode);
        return false;
    }
    lblBranchName->setText(*name);
    focusLater(TxtClosingDate);
    return true;
}

bool frmFilter::checkDate()
{
    if (!ValidateDateBox(TxtClosingDate)) {
        focusLater(TxtClosingDate);
        return false;
    }
    focusLater(cmdok);
    return true;
}

// Whether or not something was picked, the focus moves to the date when the box is empty or its
// code checks out.
void frmFilter::findCode()
{
    const QString picked = BranchPicker::pick(this);
    if (!picked.isEmpty())
        txtBRCode->setText(picked);
    if (txtBRCode->text().isEmpty() || checkCode())
        focusLater(TxtClosingDate);
}

// A code is required only for branch wise. A date that does not parse is put through
// ValidateDateBox and parsed once more before it is refused.
bool frmFilter::valiedEntry()
{
    if (scope() == Scope::BranchWise && txtBRCode->text().trimmed().isEmpty()) {
        Messages::inform(QStringLiteral("Provide branch code."));
        focusLater(txtBRCode);
        return false;
    }
    if (TxtClosingDate->text().trimmed().isEmpty()) {
        Messages::inform(QStringLiteral("Provide closing date."));
        focusLater(TxtClosingDate);
        return false;
    }
    // A date typed but not yet checked is checked now.
    if (!Dates::boxDate(TxtClosingDate->text().trimmed())) {
        if (ValidateDateBox(TxtClosingDate) && Dates::boxDate(TxtClosingDate->text().trimmed()))
            return true;
        // The message is shown only when the box still holds text.
        if (!TxtClosingDate->text().isEmpty())
            Messages::inform(QStringLiteral("Wrong date entry"));
        focusLater(TxtClosingDate);
        return false;
    }
    return true;
}

// A date that does not parse becomes an invalid QDate. regionList is whatever the last region-wise
// run stored, whatever the scope.
ReportDispatch::Request frmFilter::request() const
{
    ReportDispatch::Request r;
    r.reportCode = appState().ReportCode;
    r.scope = scope();
    r.branch = txtBRCode->text().trimmed();
    r.regionList = m_regionBranchList;
    r.date = Dates::boxDate(TxtClosingDate->text().trimmed()).value_or(QDate());
    r.liabilityExpense = chkLE->isChecked();
    r.normalReport = chkwide->isChecked();
    return r;
}

// A stale set-up is redone and the run stops, so the user sees the new report's choices before
// anything runs. For region wise, the office list is fetched and stored before request() reads it;
// a failed fetch stops the run.
void frmFilter::runReport()
{
    if (setupIsStale()) {
        // The menu chose another report since this window was set up.
        setupForReport();
        return;
    }
    if (!valiedEntry())
        return;
    if (scope() == Scope::None)
        return;
    if (scope() == Scope::RegionWise) {
        const auto list = ReportDispatch::regionBranchList(txtBRCode->text());
        if (!list)
            return;
        m_regionBranchList = *list;
    }
    ReportDispatch::run(request());
}
