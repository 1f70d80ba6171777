/*
 * Gives entry windows their shared branch-and-date flow. setupEntry records the form's controls
 * and wires Find, Exit, Clear and Save, and an event filter on the branch and date boxes runs
 * checkBranch or checkDate on Enter or when the clerk leaves the box. checkBranch looks the code
 * up among the allowed branch types, shows its name and hands over to the subclass's branchFound;
 * checkDate validates the box and passes its date to dateAccepted. markLoaded remembers the branch
 * and date last loaded, and a save is refused unless the boxes still name them. m_busy is set
 * around each check so that a message or focus move raised inside one does not start another.
 */
#include "entrywindow.h"

#include "appstate.h"
#include "branchpicker.h"
#include "dates.h"
#include "messages.h"
#include "modgeneral.h"
#include "recordset.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QTimer>

EntryWindow::EntryWindow(QWidget *parent) : QWidget(parent) {}

// Controls left null are skipped throughout, so a form without a Find or Clear button still works;
// the controls are copied, so setupEntry needs the form's widgets to exist already.
void EntryWindow::setupEntry(const Controls &c, const QString &typeList)
{
    m_c = c;
    m_typeList = typeList;
    for (QLineEdit *box : {c.branch, c.date})
        if (box)
            box->installEventFilter(this);
    if (c.find) {
        exemptFromValidation(c.find);
        ButtonHighlight(c.find);
        connect(c.find, &QAbstractButton::clicked, this, [this] { pickBranch(true); });
    }
    if (c.exit) {
        exemptFromValidation(c.exit);
        ButtonHighlight(c.exit);
        connect(c.exit, &QAbstractButton::clicked, this, &EntryWindow::closeWindow);
    }
    if (c.clear) {
        exemptFromValidation(c.clear);
        ButtonHighlight(c.clear);
        c.clear->installEventFilter(this);
        connect(c.clear, &QAbstractButton::clicked, this, [this] {
            if (Messages::confirm(QStringLiteral("Clear the screen, Confirm?")))
                clearEntry();
        });
    }
    if (c.save) {
        c.save->installEventFilter(this);
        connect(c.save, &QAbstractButton::clicked, this, [this] { save(); });
    }
    // The closing date is proposed only if m_proposeClosingDate was set before this call.
    if (c.date && m_proposeClosingDate)
        c.date->setText(Dates::toDisplay(appState().ClosingDate));
}

QString EntryWindow::branchText() const
{
    return m_c.branch ? m_c.branch->text() : QString();
}

QString EntryWindow::dateText() const
{
    return m_c.date ? m_c.date->text() : QString();
}

std::optional<QDate> EntryWindow::boxDate() const
{
    return Dates::boxDate(dateText());
}

// An empty code passes without a lookup. The query gets one placeholder per branch type, e.g.
// three types give IN (?,?,?), with the code bound first and the types after it. A failed open
// returns false without moving the focus.
bool EntryWindow::checkBranch()
{
    const QString code = branchText();
    if (code.isEmpty())
        return true;
    const QList<int> types = BranchTypes(m_typeList);
    QVariantList params{code};
    for (int t : types)
        params << t;
    Recordset rs;
    const QString sql = QStringLiteral("SELECT STR_BRANCH_CODE, STR_BRANCH_NAME FROM TBL_BRANCH WHERE STR_BRANCH_CODE = ? "
                                       "AND N_BRANCH_TYPEID IN (%1)")
                            .arg(QStringList(types.size(), QStringLiteral("?")).join(u','));
    if (!OpenRecordset(rs, sql, params))
        return false;
    if (rs.recordCount() == 0) {
        Messages::inform(QStringLiteral("Please provide proper branch code"));
        focusLater(m_c.branch);
        return false;
    }
    if (m_c.branchName)
        m_c.branchName->setText(rs.text(QStringLiteral("STR_BRANCH_NAME")));
    // The loaded figures stand only when rechecks keep them and the code is the one loaded,
    // compared trimmed and case-insensitively; any other branch forgets them before branchFound
    // runs.
    if (!m_recheckKeepsLoaded || m_loadedBranch.compare(code.trimmed(), Qt::CaseInsensitive) != 0)
        forgetLoaded();
    if (!branchFound(code)) {
        focusLater(m_c.branch);
        return false;
    }
    return true;
}

bool EntryWindow::checkDate()
{
    if (!m_c.date)
        return true;
    // A date that fails validation never reaches dateAccepted.
    if (!ValidateDateBox(m_c.date)) {
        focusLater(m_c.date);
        return false;
    }
    dateAccepted(boxDate());
    return true;
}

void EntryWindow::pickBranch(bool fromButton)
{
    Q_UNUSED(fromButton);
    const QString picked = BranchPicker::pick(this);
    if (!picked.isEmpty() && m_c.branch) {
        m_c.branch->setText(picked);
        // Back from the picker, the window checks the branch it now holds.
        if (m_recheckOnActivate) {
            // The box's focus-out check would otherwise run a second check while this one shows
            // its messages.
            m_busy = true;
            checkBranch();
            m_busy = false;
        }
    }
}

void EntryWindow::clearEntry()
{
    ClearTaggedControls(this);
    // Forgetting the load means a save after Clear is refused until a branch and date are loaded
    // again.
    forgetLoaded();
    if (m_c.branch)
        focusLater(m_c.branch);
}

void EntryWindow::markLoaded(const QString &branch, const QDate &date)
{
    m_loadedBranch = branch;
    m_loadedDate = date;
}

void EntryWindow::forgetLoaded()
{
    m_loadedBranch.clear();
    m_loadedDate = QDate();
}

// True only when both boxes name the last load: a load of ab01 matches a box holding AB01 with
// trailing spaces on the same date, but a changed date gives false.
bool EntryWindow::isLoadedForScreen() const
{
    const auto d = boxDate();
    return !m_loadedBranch.isEmpty() && d && *d == m_loadedDate
        && m_loadedBranch.compare(branchText().trimmed(), Qt::CaseInsensitive) == 0;
}

bool EntryWindow::checkBranchAndDateForSave()
{
    if (branchText().isEmpty()) {
        Messages::inform(QStringLiteral("Provide branch code."));
        focusLater(m_c.branch);
        return false;
    }
    if (dateText().isEmpty() || !isLoadedForScreen()) {
        // A figure shown for another branch or date must never be saved
        // under this one.
        Messages::inform(QStringLiteral("Provide closing date."));
        focusLater(m_c.date);
        return false;
    }
    return true;
}

void EntryWindow::closeWindow()
{
    CloseChildWindow(this);
}

void EntryWindow::focusLater(QWidget *w)
{
    FocusLater(this, w);
}

void EntryWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The centring, the activation hook and the first focus happen on the first show only;
    // m_firstFocus, when set, takes the place of the branch box.
    if (m_shown)
        return;
    m_shown = true;
    CentreInMdi(this);
    WhenReturnedTo(this, [this] { onActivated(); });
    if (QWidget *first = m_firstFocus ? m_firstFocus.data() : m_c.branch)
        first->setFocus(Qt::OtherFocusReason);
}

// Each return to the window rechecks a filled branch box, unless a check is already running;
// m_activating is true only for the length of that check.
void EntryWindow::onActivated()
{
    if (!m_recheckOnActivate || m_busy || branchText().isEmpty())
        return;
    m_busy = true;
    m_activating = true;
    checkBranch();
    m_activating = false;
    m_busy = false;
}

// Only a mouse click on an exempt control skips the check: tabbing onto Exit still checks the box,
// and focus staying on the box checks nothing.
bool EntryWindow::leavesForCheck(QObject *box, QFocusEvent *event) const
{
    QWidget *next = QApplication::focusWidget();
    // Clicking Exit, Clear or the picker button does not check the box first.
    const bool exempt = event->reason() == Qt::MouseFocusReason && m_exempt.contains(next);
    return UserLeavesBox(event) && !exempt && next != box;
}

bool EntryWindow::eventFilter(QObject *watched, QEvent *event)
{
    const bool isBranch = m_c.branch && watched == m_c.branch;
    const bool isDate = m_c.date && watched == m_c.date;
    if (isBranch || isDate) {
        if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Escape) {
                closeWindow();
                return true;
            }
            // An empty branch passes checkBranch, so Enter there opens the picker instead; the key
            // is consumed either way.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !m_busy) {
                m_busy = true;
                if (isBranch) {
                    checkBranch();
                    if (branchText().isEmpty())
                        pickBranch(false);
                } else {
                    checkDate();
                }
                m_busy = false;
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && !m_busy) {
            if (leavesForCheck(watched, static_cast<QFocusEvent *>(event))) {
                m_busy = true;
                if (isBranch)
                    checkBranch();
                else
                    checkDate();
                m_busy = false;
            }
        } else if (event->type() == QEvent::FocusIn && isDate && m_dateNeedsBranch && !m_busy) {
            auto *f = static_cast<QFocusEvent *>(event);
            // Focus coming back with the window or from a closed popup does not ask for the
            // branch, so switching windows never raises the message.
            if (f->reason() != Qt::ActiveWindowFocusReason && f->reason() != Qt::PopupFocusReason
                && branchText().trimmed().isEmpty() && m_c.branch) {
                m_busy = true;
                Messages::inform(QStringLiteral("Provide branch code"));
                focusLater(m_c.branch);
                m_busy = false;
            }
        }
    } else if ((m_c.save && watched == m_c.save) || (m_c.clear && watched == m_c.clear)) {
        // Enter on a focused button acts like a click (Save saves, Clear
        // clears without asking, as a key on Clear always has).
        if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                if (watched == m_c.save)
                    save();
                else
                    clearEntry();
                return true;
            }
        }
    }
    // Escape and Enter on any other widget fall through to the default handling.
    return QWidget::eventFilter(watched, event);
}


