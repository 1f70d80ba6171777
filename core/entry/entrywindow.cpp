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
                                  checkBranch();
                                  if (branchText().isEmpty())
                                      pickBranch(false);
                              },
                              [this] { checkBranch(); }, nullptr, true});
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
        connect(c.clear, &QAbstractButton::clicked, this, [this] {
            if (Messages::confirmDiscard(QStringLiteral("Clear the screen, Confirm?")))
                clearEntry();
        });
        // Enter on Clear clears without asking, as a key on Clear always has.
        ButtonKeys(c.clear, [this] { clearEntry(); });
    }
    if (c.save)
        connect(c.save, &QAbstractButton::clicked, this, [this] { save(); });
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
    if (m_c.branchName)
        m_c.branchName->setText(*name);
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
    forgetLoaded();
    m_typedBranch.clear();
    m_typedDate = QDate();
    if (m_c.branch)
        focusLater(m_c.branch);
}

void EntryWindow::markLoaded(const QString &branch, const QDate &date)
{
    m_loadedBranch = branch;
    m_loadedDate = date;
    m_typedBranch = branch;
    m_typedDate = date;
}

namespace {
QString officeAndDate(const QString &branch, const std::optional<QDate> &date)
{
    QString s = QStringLiteral("branch %1").arg(branch.trimmed());
    if (date && date->isValid())
        s += QStringLiteral(" on %1").arg(Dates::toDisplay(*date));
    return s;
}
} // namespace

void EntryWindow::askToKeepTypedAmounts(const QString &branch, const std::optional<QDate> &date)
{
    if (m_typedBranch.isEmpty() || !holdsUnsavedAmounts())
        return;
    const bool sameBranch = m_typedBranch.compare(branch.trimmed(), Qt::CaseInsensitive) == 0;
    const bool sameDate = !date || *date == m_typedDate;
    if (sameBranch && sameDate)
        return;
    const bool keep = Messages::confirm(QStringLiteral("The amounts typed for %1 are not saved. Keep them for %2?")
                                            .arg(officeAndDate(m_typedBranch, m_typedDate), officeAndDate(branch, date)));
    if (!keep)
        dropTypedAmounts();
    // Asked once: what stays now belongs to the new office and date.
    m_typedBranch = branch.trimmed();
    if (date)
        m_typedDate = *date;
}

void EntryWindow::askToKeepTypedAmountsForBranch(const QString &branch)
{
    if (m_typedBranch.compare(branch.trimmed(), Qt::CaseInsensitive) != 0)
        askToKeepTypedAmounts(branch, boxDate());
}

QString EntryWindow::ledgerChangedMessage(const QString &branch, const QDate &date)
{
    return QStringLiteral("The ledger of %1 has changed since it was shown, and nothing was saved. "
                          "The new ledger figures are on screen: check the statement against them and save again.")
        .arg(officeAndDate(branch, date));
}

QString EntryWindow::storedChangedMessage(const QString &branch, const QDate &date)
{
    return QStringLiteral("The figures stored for %1 have changed since they were shown (saved in another window, "
                          "appended or deleted), and nothing was saved. Accept the closing date again to see them.")
        .arg(officeAndDate(branch, date));
}

void EntryWindow::closeEvent(QCloseEvent *event)
{
    if (holdsUnsavedAmounts()) {
        // The window asking comes to the front first.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            if (QMdiArea *area = sub->mdiArea())
                area->setActiveSubWindow(sub);
        if (!Messages::confirmDiscard(QStringLiteral("The amounts typed in this window are not saved. Exit, Confirm?"))) {
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
}

void EntryWindow::forgetLoaded()
{
    m_loadedBranch.clear();
    m_loadedDate = QDate();
}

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
