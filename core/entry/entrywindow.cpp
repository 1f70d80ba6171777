#include "entrywindow.h"

#include "core/db/appstate.h"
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
                                  m_leaving = true;
                                  checkBranch();
                                  m_leaving = false;
                              },
                              nullptr, true});
    m_guard->watch(c.date, {[this] { checkDate(); }, [this] { checkDate(); },
                            [this] {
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
    if (c.save)
        connect(c.save, &QAbstractButton::clicked, this, [this] { save(); });
    if (c.date && m_proposeClosingDate)
        c.date->setText(Dates::toDisplay(appState().ClosingDate));
    // Typing that begins belongs to the office accepted (none after a Clear)
    // and the date of its figures on screen, or else the date in the box.
    m_state.setHere([this] {
        const auto &last = m_state.lastLoad();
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
    if (code.isEmpty() || (m_blankBranchIgnored && code.trimmed().isEmpty()))
        return true;
    const std::optional<QString> name = BranchNameOf(code, BranchTypes(m_typeList));
    if (!name)
        return false;
    if (name->isNull()) {
        Messages::inform(QStringLiteral("Please provide proper branch code"));
        focusLater(m_c.branch);
        return false;
    }
    const bool onScreen = m_state.isOnScreen();
    const bool keeps = m_recheckKeepsLoaded || (m_leavingKeepsLoaded && m_leaving);
    if (!keeps || !m_state.lastLoad() || !m_state.lastLoad()->isOffice(code))
        forgetLoaded();
    m_officeKept = false;
    // The name changes with the screen: not while a question about it is open.
    if (!branchFound(code)) {
        if (m_officeKept) // Not gone on: what is on screen is loaded as it was.
            m_state.setOnScreen(onScreen);
        else if (m_c.branchName)
            m_c.branchName->setText(*name);
        focusLater(m_c.branch);
        return false;
    }
    if (m_c.branchName)
        m_c.branchName->setText(*name);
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
    return {branch.trimmed(), date && date->isValid() ? date : std::nullopt, QString()};
}

LoadPlan::Request EntryWindow::loadRequest(const QString &branch, const std::optional<QDate> &date) const
{
    return m_state.request(placeOf(branch, date), date && date->isValid());
}

void EntryWindow::loadFailed()
{
    m_state.forgetLoad();
}

QString EntryWindow::officeAndDate(const QString &branch, const std::optional<QDate> &date)
{
    QString s = branch.trimmed().isEmpty() ? QStringLiteral("no office")
                                           : QStringLiteral("branch %1").arg(branch.trimmed());
    if (date && date->isValid())
        s += QStringLiteral(" on %1").arg(Dates::toDisplay(*date));
    return s;
}

QString EntryWindow::namesJoined(const QStringList &names)
{
    if (names.size() < 2)
        return names.value(0);
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last();
}

bool EntryWindow::askBeforeBranch(LoadPlan::Request request)
{
    request.preview = true;
    if (ask(request, LoadPlan::plan(request)))
        return true;
    if (m_c.branch)
        m_c.branch->setText(m_shownBranch);
    if (m_c.branchName)
        m_c.branchName->setText(m_shownBranchName);
    m_officeKept = true;
    return false;
}

bool EntryWindow::askBeforeLoad(const LoadPlan::Request &request)
{
    if (ask(request, LoadPlan::plan(request)))
        return true;
    // The date of the figures on screen, or of the place typing began at.
    const auto &last = m_state.lastLoad();
    const LoadPlan::Place &shown = m_state.isOnScreen() && last ? *last : m_state.typedFor();
    if (m_c.date)
        m_c.date->setText(shown.date ? Dates::toDisplay(*shown.date) : QString());
    return false;
}

bool EntryWindow::ask(const LoadPlan::Request &r, const LoadPlan::Plan &p)
{
    using LoadPlan::Ask;
    if (p.ask == Ask::Nothing)
        return true;
    const QString to = officeAndDate(r.to.office, r.to.date);
    if (p.again && p.missing.isEmpty()) {
        // Only a branch named: the load of its date that follows shows what
        // changed and tells it then, once.
        if (r.preview)
            return true;
        const QString changed = QStringLiteral("The figures stored for %1 have changed since they were shown, for %2: "
                                               "what is stored now is shown in place of what was typed there.")
                                    .arg(to, namesJoined(p.replaced));
        if (p.ask == Ask::Tell)
            Messages::inform(changed);
        else if (Messages::confirmKeep(changed + QStringLiteral(" Keep the other amounts typed?")))
            m_state.keepFor(r.to, p.replaced);
        else
            dropTypedAmounts();
        return true;
    }
    // Never one place named as both where the amounts come from and where
    // they go: back where typing began, they come from where a Yes kept them.
    const bool back = r.from.same(r.to) && r.last && !r.last->same(r.to);
    const bool here = r.from.same(r.to) && !back;
    const QString from = back ? QStringLiteral("kept for ") + officeAndDate(r.last->office, r.last->date)
                              : QStringLiteral("typed for ") + officeAndDate(r.from.office, r.from.date);
    const QString on = r.to.date ? QStringLiteral(" on ") + Dates::toDisplay(*r.to.date) : QString();
    const QString office = r.to.office.trimmed();
    if (p.ask == Ask::GoOn) {
        QStringList why;
        if (!p.missing.isEmpty())
            why << QStringLiteral("it has no row for %1").arg(namesJoined(p.missing));
        if (!p.replaced.isEmpty())
            why << QStringLiteral("the figures stored for %1%2 are shown in place of what was typed there")
                       .arg(namesJoined(p.replaced), on);
        const QString text = here ? QStringLiteral("The amounts %1 are not saved, and none of them can stay: "
                                                   "%2. Go on?")
                                        .arg(from, why.join(QStringLiteral("; ")))
                                  : QStringLiteral("The amounts %1 are not saved, and none of them can stay "
                                                   "for %2: %3. Go on with %2?")
                                        .arg(from, to, why.join(QStringLiteral("; ")));
        if (!Messages::confirmDiscard(text))
            return false;
        dropTypedAmounts();
        return true;
    }
    QString text = QStringLiteral("The amounts %1 are not saved.").arg(from);
    if (!p.missing.isEmpty())
        text += QStringLiteral(" Branch %1 has no row for %2: what was typed there is dropped.")
                    .arg(office, namesJoined(p.missing));
    if (!p.replaced.isEmpty())
        text += QStringLiteral(" Branch %1 has figures stored for %2%3: they are shown in place of what was typed "
                               "there.")
                    .arg(office, namesJoined(p.replaced), on);
    const bool others = !p.missing.isEmpty() || !p.replaced.isEmpty();
    text += here ? (others ? QStringLiteral(" Keep the others?") : QStringLiteral(" Keep them?"))
                 : (others ? QStringLiteral(" Keep the others for %1?") : QStringLiteral(" Keep them for %1?")).arg(to);
    if (Messages::confirmKeep(text))
        m_state.keepFor(r.to, p.replaced);
    else
        dropTypedAmounts();
    return true;
}

QString EntryWindow::ledgerChangedMessage(const QString &branch, const QDate &date)
{
    return QStringLiteral("The ledger of %1 has changed since it was shown, and nothing was saved. "
                          "The new ledger figures, and the figures stored with them, are on screen: check the "
                          "statement against them and save again.")
        .arg(officeAndDate(branch, date));
}

QString EntryWindow::storedChangedMessage(const QString &branch, const QDate &date, const QString &toSeeThem)
{
    return QStringLiteral("The figures stored for %1 have changed since they were shown (saved in another window, "
                          "appended or deleted), and nothing was saved. %2")
        .arg(officeAndDate(branch, date), toSeeThem);
}

void EntryWindow::closeEvent(QCloseEvent *event)
{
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
    return m_state.isOnScreen() && d && m_state.isLastLoad(branchText(), *d);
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

bool EntryWindow::unlistedRowsMayGo(const QString &rows)
{
    if (rows.isEmpty())
        return true;
    return Messages::confirmDiscard(QStringLiteral("Branch %1 has figures stored on %2 for %3. They are not on screen, "
                                                   "and Save deletes them. Save, Confirm?")
                                        .arg(branchText().trimmed(), Dates::toDisplay(boxDate().value_or(QDate())),
                                             rows));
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
    if (!m_recheckOnActivate || branchText().isEmpty())
        return;
    m_guard->run([this] {
        m_activating = true;
        checkBranch();
        m_activating = false;
    });
}
