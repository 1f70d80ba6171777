/*
 * Shared branch-and-date handling for the entry windows: setupEntry, called once the controls
 * exist, wires the branch and date boxes to the BoxGuard and connects Find, Exit, Clear and Save.
 * checkBranch looks the code up with BranchNameOf and hands it to the window's branchFound;
 * checkDate validates the box and hands the date to dateAccepted. m_state (a LoadState) records
 * what load is on screen, the last load and the amounts typed since, and the load plan answers in
 * ask read and change it. askBeforeBranch and askBeforeLoad put the previous branch or date back
 * when the clerk does not go on.
 */
#include "entrywindow.h"

#include "loadwords.h"

#include "core/db/appstate.h"
#include "core/db/dbfailure.h"
#include "core/db/recordset.h"
#include "core/values/dates.h"
#include "core/values/messages.h"
#include "core/window/branchpicker.h"
#include "core/window/childwindow.h"
#include "core/window/modgeneral.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>

// Nothing is hooked until the window is first shown; from then on each return to it re-checks the
// branch, and the first focus goes to the widget set by setFirstFocus or else the branch box.
EntryWindow::EntryWindow(QWidget *parent) : QWidget(parent), m_guard(new BoxGuard(this))
{
    OnFirstShow(this, [this] {
        WhenReturnedTo(this, [this] { onActivated(); });
        if (QWidget *first = m_firstFocus ? m_firstFocus.data() : m_c.branch)
            first->setFocus(Qt::OtherFocusReason);
    });
}

void EntryWindow::setupEntry(const Controls &c, const QString &typeList)
{
    m_c = c;
    m_typeList = typeList;
    m_guard->watch(c.branch, {[this] {
                                  // Only a box found empty opens the picker: one
                                  // emptied by a No to the check stays as it was.
                                  const bool empty = branchText().isEmpty();
                                  checkBranch();
                                  if (empty)
                                      pickBranch(false);
                              },
                              [this] {
                                  // m_leaving is true only during this check, so
                                  // setLeavingKeepsLoaded keeps the load for this action and never
                                  // for the other one.
                                  m_leaving = true;
                                  checkBranch();
                                  m_leaving = false;
                              },
                              nullptr, true});
    m_guard->watch(c.date, {[this] { checkDate(); }, [this] { checkDate(); },
                            [this] {
                                // Only with setDateNeedsBranch on, a branch box holding only
                                // blanks counts as empty here too, and the clerk is sent back to
                                // it.
                                if (m_dateNeedsBranch && m_c.branch && branchText().trimmed().isEmpty()) {
                                    Messages::inform(QStringLiteral("Provide branch code"));
                                    focusLater(m_c.branch);
                                }
                            },
                            true});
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
        auto clearAsked = [this] {
            if (Messages::confirmDiscard(clearQuestion()))
                clearEntry();
        };
        connect(c.clear, &QAbstractButton::clicked, this, clearAsked);
        // Enter on Clear clears at once only while no typed amount would be lost.
        ButtonKeys(c.clear, [this, clearAsked] {
            if (holdsUnsavedAmounts())
                clearAsked();
            else
                clearEntry();
        });
    }
    // The Step is in scope for the whole of save(), so any failure inside it is reported as a
    // record not saved.
    if (c.save)
        connect(c.save, &QAbstractButton::clicked, this, [this] {
            // Whatever Save cannot read or write, the record was not saved.
            const DbFailure::Step saving(DbFailure::Place::Save, RecordNotSaved());
            save();
        });
    // The date box starts with the application's closing date, in display form.
    if (c.date && m_proposeClosingDate)
        c.date->setText(Dates::toDisplay(appState().ClosingDate));
    // Typing that begins belongs to the office accepted (none after a Clear)
    // and the date of its figures on screen, or else the date in the box.
    m_state.setHere([this] {
        const auto &last = m_state.lastLoad();
        // The last load's place is returned only when its figures are on screen and it matches the
        // shown branch at its own date; otherwise the place is the shown branch with the box date,
        // or no date if the box holds none.
        if (m_state.isOnScreen() && last && last->same(placeOf(m_shownBranch, last->date)))
            return *last;
        return placeOf(m_shownBranch, boxDate());
    });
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

bool EntryWindow::checkBranch()
{
    const QString code = branchText();
    // An empty box passes unchecked; a box of blanks passes only with setBlankBranchIgnored on,
    // otherwise it is looked up and refused.
    if (code.isEmpty() || (m_blankBranchIgnored && code.trimmed().isEmpty()))
        return true;
    const std::optional<QString> name = BranchNameOf(code, BranchTypes(m_typeList));
    // No answer at all returns false with nothing said here; a null name means the code was not
    // found within the allowed types.
    if (!name)
        return false;
    if (name->isNull()) {
        Messages::inform(QStringLiteral("Please provide proper branch code"));
        focusLater(m_c.branch);
        return false;
    }
    // Taken before forgetLoaded, so that a branch check the subclass stops with keepScreen can put
    // the on-screen flag back as it was.
    const bool onScreen = m_state.isOnScreen();
    // For example, with only setLeavingKeepsLoaded on, leaving the box on office B1 keeps B1's
    // load on screen, while Enter on the box forgets it.
    const bool keeps = m_recheckKeepsLoaded || (m_leavingKeepsLoaded && m_leaving);
    if (!keeps || !m_state.lastLoad() || !m_state.lastLoad()->isOffice(code))
        forgetLoaded();
    // Reset before branchFound, so only a keepScreen call made during this check counts.
    m_screenKept = false;
    // The name changes with the screen: not while a question about it is open.
    if (!branchFound(code)) {
        if (m_screenKept) // Not gone on: what is on screen is loaded as it was.
            m_state.setOnScreen(onScreen);
        else if (m_c.branchName)
            m_c.branchName->setText(*name);
        focusLater(m_c.branch);
        return false;
    }
    if (m_c.branchName)
        m_c.branchName->setText(*name);
    // Kept trimmed: checkBranchAndDateForSave compares the trimmed box against it.
    m_shownBranch = code.trimmed();
    m_shownBranchName = *name;
    return true;
}

bool EntryWindow::checkDate()
{
    if (!m_c.date)
        return true;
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
            if (m_guard->isBusy())
                checkBranch();
            else
                m_guard->run([this] { checkBranch(); });
        }
    }
}

void EntryWindow::clearEntry()
{
    ClearTaggedControls(this);
    // The last load and the typed amounts are both forgotten, so the next typing belongs to no
    // office until one is accepted.
    m_state.forgetLoad();
    m_state.dropTyped();
    m_shownBranch.clear();
    m_shownBranchName.clear();
    if (m_c.branch)
        focusLater(m_c.branch);
}

void EntryWindow::loadDone(const QString &branch, const QDate &date, const QHash<QString, QString> &shown)
{
    m_state.loaded(placeOf(branch, date), shown);
}

LoadPlan::Place EntryWindow::placeOf(const QString &branch, const std::optional<QDate> &date)
{
    // An invalid date becomes no date, so it never matches the date of a load.
    return {branch.trimmed(), date && date->isValid() ? date : std::nullopt, QString()};
}

bool EntryWindow::askBeforeBranch(LoadPlan::Request request)
{
    // A branch request is always a preview.
    request.preview = true;
    if (ask(request, LoadPlan::plan(request)))
        return true;
    if (m_c.branch)
        m_c.branch->setText(m_shownBranch);
    if (m_c.branchName)
        m_c.branchName->setText(m_shownBranchName);
    // Set after the old branch and name are back in the boxes: checkBranch then restores the
    // on-screen flag instead of showing the new name.
    keepScreen();
    return false;
}

bool EntryWindow::askBeforeLoad(const LoadPlan::Request &request)
{
    if (ask(request, LoadPlan::plan(request)))
        return true;
    // The date of the figures on screen, or of the place typing began at.
    const auto &last = m_state.lastLoad();
    // With no load on screen, the date put back is that of the place where typing began (empty if
    // it has none).
    const LoadPlan::Place &shown = m_state.isOnScreen() && last ? *last : m_state.typedFor();
    if (m_c.date)
        m_c.date->setText(shown.date ? Dates::toDisplay(*shown.date) : QString());
    return false;
}

bool EntryWindow::ask(const LoadPlan::Request &r, const LoadPlan::Plan &p)
{
    using LoadPlan::Ask;
    // A plan that asks nothing goes on without a word.
    if (p.ask == Ask::Nothing)
        return true;
    const LoadWords::Question q = LoadWords::question(r, p);
    // A repeat load with nothing missing always goes on: it only informs, or keeps or drops the
    // typed amounts by the answer.
    if (p.again && p.missing.isEmpty()) {
        if (q.box == LoadWords::Box::Inform)
            Messages::inform(q.text);
        else if (Messages::confirmKeep(q.text))
            m_state.keepFor(r.to, p.replaced);
        else
            dropTypedAmounts();
        return true;
    }
    if (q.box == LoadWords::Box::ConfirmDiscard) {
        // A No here returns false, so the caller puts back the branch or date shown before.
        if (!Messages::confirmDiscard(q.text))
            return false;
        dropTypedAmounts();
        return true;
    }
    // Any other question goes on either way: Yes keeps the amounts the plan keeps for the target
    // place, No drops them.
    if (Messages::confirmKeep(q.text))
        m_state.keepFor(r.to, p.replaced);
    else
        dropTypedAmounts();
    return true;
}

QString EntryWindow::dateNotAccepted()
{
    return QStringLiteral("The closing date is not accepted yet: press Enter in the Closing Date box, then save.");
}

QString EntryWindow::ledgerChangedMessage(const QString &branch, const QDate &date)
{
    return QStringLiteral("The ledger of %1 has changed since it was shown, and nothing was saved. "
                          "The new ledger figures, and the figures stored with them, are on screen: check the "
                          "statement against them and save again.")
        .arg(LoadWords::place(branch, date));
}

QString EntryWindow::storedChangedMessage(const QString &branch, const QDate &date, const QString &toSeeThem)
{
    return QStringLiteral("The figures stored for %1 have changed since they were shown (%2), and nothing was "
                          "saved. %3")
        .arg(LoadWords::place(branch, date), LoadWords::changedElsewhere(), toSeeThem);
}

void EntryWindow::closeEvent(QCloseEvent *event)
{
    // Closing asks only while the window reports unsaved typed amounts; a No ignores the event and
    // the window stays open.
    if (holdsUnsavedAmounts()) {
        // The window asking comes to the front first.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            if (QMdiArea *area = sub->mdiArea())
                area->setActiveSubWindow(sub);
        if (!Messages::confirmDiscard(m_exitQuestion)) {
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
}

bool EntryWindow::isLoadedForScreen() const
{
    const auto d = boxDate();
    // True only when the box holds a valid date and the last load, still on screen, is of the
    // box's branch and that date.
    return m_state.isOnScreen() && d && m_state.isLastLoad(branchText(), *d);
}

bool EntryWindow::checkBranchAndDateForSave()
{
    if (branchText().isEmpty()) {
        Messages::inform(QStringLiteral("Provide branch code."));
        focusLater(m_c.branch);
        return false;
    }
    if (dateText().isEmpty()) {
        Messages::inform(QStringLiteral("Provide closing date."));
        focusLater(m_c.date);
        return false;
    }
    // A figure shown for another branch or date must never be saved under
    // this one: the step that loads theirs is named.
    if (branchText().trimmed().compare(m_shownBranch, Qt::CaseInsensitive) != 0) {
        Messages::inform(QStringLiteral("The branch code is not accepted yet: press Enter in the Branch Code box, "
                                        "then save."));
        focusLater(m_c.branch);
        return false;
    }
    if (!isLoadedForScreen()) {
        Messages::inform(dateNotAccepted());
        focusLater(m_c.date);
        return false;
    }
    return true;
}

bool EntryWindow::unlistedRowsMayGo(const QString &kind, const QStringList &unlisted, const QStringList &unkept)
{
    // A box without a valid date is passed as a null QDate; an empty question means nothing would
    // be deleted, so the answer is yes without asking.
    const QString question
        = LoadWords::unlistedRows(branchText(), boxDate().value_or(QDate()), kind, unlisted, unkept);
    return question.isEmpty() || Messages::confirmDiscard(question);
}

void EntryWindow::closeWindow()
{
    CloseChildWindow(this);
}

void EntryWindow::focusLater(QWidget *w)
{
    FocusLater(this, w);
}

void EntryWindow::onActivated()
{
    // With the re-check turned off or an empty branch box, returning to the window does nothing.
    if (!m_recheckOnActivate || branchText().isEmpty())
        return;
    m_guard->run([this] {
        // m_activating is true only while this check runs, so recheckingOnActivation reports it to
        // branchFound.
        m_activating = true;
        checkBranch();
        m_activating = false;
    });
}
