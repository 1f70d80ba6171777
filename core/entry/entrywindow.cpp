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
        auto clearAsked = [this] {
            if (Messages::confirmDiscard(QStringLiteral("Clear the screen, Confirm?")))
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
    m_state.setTypedFor({QString(), boxDate().value_or(QDate())});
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
    const bool onScreen = m_state.isOnScreen();
    if (!m_recheckKeepsLoaded || !m_state.lastLoad() || !m_state.lastLoad()->is(code, std::nullopt))
        forgetLoaded();
    m_officeKept = false;
    if (!branchFound(code)) {
        if (m_officeKept) // Not gone on: what is on screen is loaded as it was.
            m_state.setOnScreen(onScreen);
        focusLater(m_c.branch);
        return false;
    }
    m_shownBranch = code.trimmed();
    m_shownBranchName = *name;
    // Amounts typed from now on are typed under this office (and the date of
    // its last load, or the date in the box); those typed before stay under
    // the office they were typed under until a load takes them.
    const auto &last = m_state.lastLoad();
    if (!holdsTypedAmounts())
        m_state.setTypedFor({m_shownBranch, last && last->is(m_shownBranch, std::nullopt) ? last->date
                                                                                         : boxDate().value_or(QDate())});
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
    // Amounts typed from now on belong to no office.
    m_state.setTypedFor({QString(), boxDate().value_or(QDate())});
    m_state.forgetKept();
    m_shownBranch.clear();
    m_shownBranchName.clear();
    if (m_c.branch)
        focusLater(m_c.branch);
}

void EntryWindow::loadDone(const QString &branch, const QDate &date, const QHash<QString, QString> &shown)
{
    m_state.loaded(branch, date, shown);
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

bool EntryWindow::askToKeepTypedAmounts(const QString &branch, const std::optional<QDate> &date,
                                        const QStringList &missing, bool othersStay, const QStringList &shownInstead)
{
    const QString office = branch.trimmed();
    if ((!holdsTypedAmounts() && shownInstead.isEmpty())
        || (m_state.belongTo(office, date, shownInstead) && missing.isEmpty()))
        return true;
    // Nothing is stored for no office: its load leaves every typed amount as it is.
    if (office.isEmpty())
        return true;
    const QString from = officeAndDate(m_state.typedFor().office, m_state.typedFor().date);
    const QString to = officeAndDate(office, date);
    const QString rows = missing.join(QStringLiteral(", "));
    const QString on = date && date->isValid() ? QStringLiteral(" on ") + Dates::toDisplay(*date) : QString();
    if (date && isLastLoad(office, *date) && m_state.typedFor().is(office, date) && missing.isEmpty()) {
        // The same office and date again: only figures changed since they were shown take the place of typing.
        const QString changed = QStringLiteral("The figures stored for %1 have changed since they were shown, for %2: "
                                               "what is stored now is shown in place of what was typed there.")
                                    .arg(to, namesJoined(shownInstead));
        if (!othersStay) {
            Messages::inform(changed);
        } else if (!Messages::confirmKeep(changed + QStringLiteral(" Keep the other amounts typed?"))) {
            dropTypedAmounts();
        }
        m_state.forgetKept();
        return true;
    }
    const QString instead = shownInstead.isEmpty()
        ? QString()
        : QStringLiteral(" Branch %1 has figures stored for %2%3: they are shown in place of what was typed there.")
              .arg(office, namesJoined(shownInstead), on);
    if (!missing.isEmpty() && !othersStay) {
        if (!Messages::confirmDiscard(QStringLiteral("The amounts typed for %1 are not saved, and branch %2 has no row "
                                                     "for %3: they will be emptied.%4 Go on with %5?")
                                          .arg(from, office, rows, instead, to))) {
            if (m_c.branch)
                m_c.branch->setText(m_shownBranch);
            if (m_c.branchName)
                m_c.branchName->setText(m_shownBranchName);
            m_officeKept = true;
            return false;
        }
        dropTypedAmounts();
        m_state.forgetKept();
        return true;
    }
    const QString question = missing.isEmpty()
        ? QStringLiteral("The amounts typed for %1 are not saved. Keep them for %2?").arg(from, to)
        : QStringLiteral("The amounts typed for %1 are not saved. Branch %2 has no row for %3: what was typed "
                         "there is dropped. Keep the others for %4?")
              .arg(from, office, rows, to);
    if (Messages::confirmKeep(question + instead)) {
        m_state.keepFor({office, date.value_or(QDate())}, shownInstead);
    } else {
        dropTypedAmounts();
        m_state.forgetKept();
    }
    return true;
}

bool EntryWindow::askToKeepTypedAmountsForBranch(const QString &branch, const QStringList &missing, bool othersStay,
                                                 const QStringList &shownInstead)
{
    // The date is asked for when it is accepted; so are figures changed under
    // the office the amounts were typed for.
    if ((m_state.typedFor().is(branch, std::nullopt) || m_state.belongTo(branch, std::nullopt, shownInstead))
        && missing.isEmpty())
        return true;
    return askToKeepTypedAmounts(branch, boxDate(), missing, othersStay, shownInstead);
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

bool EntryWindow::unlistedRowsMayGo(const QString &rows, const QStringList &named)
{
    if (named.isEmpty())
        return true;
    return Messages::confirmDiscard(QStringLiteral("Branch %1 has figures stored on %2 for %3 this window does not "
                                                   "list: %4. They are not on screen, and Save deletes them. Save, "
                                                   "Confirm?")
                                        .arg(branchText().trimmed(), Dates::toDisplay(boxDate().value_or(QDate())),
                                             rows, namesJoined(named)));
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
