#include "closingentrywindow.h"

#include "closingledger.h"
#include "core/db/appstate.h"
#include "core/values/dates.h"
#include "core/values/messages.h"
#include "core/window/childwindow.h"
#include "core/window/modgeneral.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSet>

ClosingEntryWindow::ClosingEntryWindow(QWidget *parent) : EntryWindow(parent) {}

ClosingEntryWindow::~ClosingEntryWindow()
{
    // Closing the window takes the focus from an editor, which would settle
    // its amount into totals already gone.
    for (const Side &s : m_s.sides)
        if (s.grid)
            s.grid->disconnect(this);
}

void ClosingEntryWindow::setupClosing(const Setup &setup)
{
    m_s = setup;
    // These windows write the ledger and show none: coming back to the
    // window re-checks the branch without forcing a reload of its figures.
    setRecheckKeepsLoaded(true);
    setBlankBranchIgnored(true);
    for (int i = 0; i < 2; ++i) {
        const Side &s = m_s.sides[i];
        AmountGrid *g = s.grid;
        g->setLoadState(&loadState());
        g->setColumns(m_s.columns);
        g->stretchColumn(m_s.nameColumn);
        g->setEditorName(s.editorName);
        g->setAvailable(false);
        connect(g, &AmountGrid::amountEdited, this, [this, i] { showTotal(i, true); });
        connect(g, &QTableWidget::cellClicked, this, [this, i](int row, int column) {
            if (column == m_s.nameColumn)
                showSubTotal(i, row);
        });
        connect(g, &QTableWidget::currentCellChanged, this, [this, i](int row) { showCurrentRow(i, row); });
        connect(s.check, &QLineEdit::textChanged, this, [this, i] { recomputeDifference(i, false); });
        s.check->installEventFilter(this);
        ShowCountedWhenLeft(s.check);
    }
    connect(grid(0), &AmountGrid::walkedPastEnd, this, [this] {
        if (grid(1)->isEnabled() && grid(1)->rowCount() > 0)
            grid(1)->editCell(0, m_s.amountColumn);
    });
    connect(grid(1), &AmountGrid::walkedPastEnd, this, [this] { walkedPastSecond(); });
    setupEntry(m_s.entry, m_s.branchTypes);
}

QString ClosingEntryWindow::classes() const
{
    return QString(m_s.sides[0].accountClass) + m_s.sides[1].accountClass;
}

std::optional<Money> ClosingEntryWindow::totalOf(int side) const
{
    return grid(side)->total(m_s.amountColumn);
}

bool ClosingEntryWindow::holdsUnsavedAmounts() const
{
    return grid(0)->hasTypedAmounts() || grid(1)->hasTypedAmounts();
}

Money ClosingEntryWindow::ownPart(int side) const
{
    Q_UNUSED(side);
    return {};
}

std::optional<Money> ClosingEntryWindow::differenceOf(int i) const
{
    const std::optional<Money> total = totalOf(i);
    if (!total)
        return std::nullopt;
    MoneySum d;
    d.add(Money::parse(side(i).check->text()));
    d.subtract(*total);
    d.subtract(ownPart(i));
    return d.result();
}

void ClosingEntryWindow::recomputeDifference(int i, bool fixedForm)
{
    if (m_clearing)
        return;
    const std::optional<Money> d = differenceOf(i);
    side(i).difference->setText(!d ? QString() : fixedForm ? d->toFixed() : d->toPlain());
}

void ClosingEntryWindow::showTotal(int i, bool fixedForm)
{
    // A total too large to hold shows nothing rather than a wrong figure.
    const std::optional<Money> t = totalOf(i);
    side(i).total->setText(!t ? QString() : fixedForm ? t->toFixed() : t->toPlain());
    recomputeDifference(i, false);
}

void ClosingEntryWindow::showCurrentRow(int i, int row)
{
    if (row < 0)
        return;
    side(i).current->setText(grid(i)->text(row, m_s.codeColumn) + QStringLiteral(" - ")
                             + grid(i)->text(row, m_s.nameColumn));
}

void ClosingEntryWindow::subTotalGroup(int i, const QString &parent, QStringList &parents, QString &caption) const
{
    Q_UNUSED(i);
    parents = QStringList{parent};
    // A chart without the parent's own row shows its code.
    caption = ClosingLedger::nameOf(parent).value_or(parent);
}

void ClosingEntryWindow::showSubTotal(int i, int row)
{
    const auto parent = ClosingLedger::parentOf(grid(i)->text(row, m_s.codeColumn));
    if (!parent)
        return;
    QStringList parents;
    QString caption;
    subTotalGroup(i, *parent, parents, caption);
    if (!parents.isEmpty())
        ShowSubTotal(parents, grid(i), caption, m_s.codeColumn, m_s.amountColumn);
}

void ClosingEntryWindow::listMissing(int side)
{
    Q_UNUSED(side);
    grid(0)->setAvailable(false);
    grid(1)->setAvailable(false);
}

ClosingEntryWindow::Lists ClosingEntryWindow::readAccountLists(const QString &branch,
                                                               QList<ClosingLedger::Account> lists[2])
{
    for (int k = 0; k < 2; ++k) {
        const int i = m_s.order[k];
        if (!ClosingLedger::accounts(side(i).accountClass, branch, lists[i]))
            return Lists::Failed;
        if (lists[i].isEmpty()) {
            Messages::inform(side(i).noAccounts);
            listMissing(i);
            return Lists::Missing;
        }
    }
    return Lists::Read;
}

void ClosingEntryWindow::DisplayLAClosingEntries(const QList<ClosingLedger::Account> lists[2])
{
    for (int k = 0; k < 2; ++k) {
        const int i = m_s.order[k];
        QList<AmountGrid::Row> rows;
        rows.reserve(lists[i].size());
        int serial = 0;
        for (const ClosingLedger::Account &a : lists[i]) {
            QStringList texts;
            if (m_s.numbered)
                texts << QString::number(++serial);
            texts << a.code << a.name;
            rows.append({a.code, texts});
        }
        // Amounts stay with their accounts, whatever the new list.
        grid(i)->setRows(rows);
        grid(i)->setAvailable(true);
    }
}

bool ClosingEntryWindow::branchFound(const QString &code)
{
    QList<ClosingLedger::Account> lists[2];
    switch (readAccountLists(code, lists)) {
    case Lists::Failed:
        // Nothing was read: the screen stays as it was.
        keepScreen();
        return false;
    case Lists::Missing:
        m_acceptedBranch.clear();
        forgetLoaded();
        for (int i = 0; i < 2; ++i) {
            side(i).total->clear();
            side(i).check->clear();
        }
        return false;
    case Lists::Read:
        break;
    }
    // Typed amounts of accounts the new lists do not hold cannot stay; those
    // of accounts the office holds a figure for on the date in the box give
    // way to it.
    QSet<QString> listed;
    for (int i = 0; i < 2; ++i)
        for (const ClosingLedger::Account &a : lists[i])
            listed.insert(a.code);
    std::optional<QHash<QString, Money>> saved;
    const auto date = boxDate();
    if (date && holdsUnsavedAmounts()) {
        saved.emplace();
        if (!ClosingLedger::figures(code.trimmed(), *date, classes(), *saved)) {
            keepScreen();
            return false;
        }
    }
    if (!askBeforeBranch(loadRequest(code, date, saved, &listed)))
        return false;
    const Totals before = totals();
    DisplayLAClosingEntries(lists);
    // Another office shows none of the figures loaded for the one before.
    if (const auto &last = loadState().lastLoad(); !last || !last->isOffice(code))
        for (int i = 0; i < 2; ++i)
            grid(i)->clearLoaded();
    // Accounts listed since the last load of this office and date (the chart
    // changed meanwhile) show what that load read for them, as their rows
    // would have: Save must not delete a figure it never showed.
    if (const auto shownDate = boxDate(); m_stored && shownDate && isLastLoad(code, *shownDate))
        for (int i = 0; i < 2; ++i)
            for (int r = 0; r < grid(i)->dataRowCount(); ++r)
                if (const auto it = m_stored->constFind(grid(i)->key(r).toUpper());
                    it != m_stored->cend() && !grid(i)->isTyped(r, m_s.amountColumn)
                    && grid(i)->text(r, m_s.amountColumn).isEmpty())
                    grid(i)->setText(r, m_s.amountColumn, it->toPlain());
    m_acceptedBranch = code.trimmed();
    // A refill can drop accounts: a total on show follows the grid.
    for (int i = 0; i < 2; ++i)
        if (!side(i).total->text().isEmpty() && Money::parse(side(i).total->text()) != totalOf(i))
            showTotal(i, false);
    followTotals(before);
    // Coming back to figures already on screen, the user goes on where they
    // were: leaving the date box would reload the saved figures over theirs.
    if (!(recheckingOnActivation() && isLoadedForScreen()))
        focusLater(controls().date);
    return true;
}

void ClosingEntryWindow::dateAccepted(const std::optional<QDate> &date)
{
    // Figures are read for a branch the window has accepted, never for a
    // code it refused.
    const QString branch = branchText().trimmed();
    const bool reads = date && !m_acceptedBranch.isEmpty() && branch.compare(m_acceptedBranch, Qt::CaseInsensitive) == 0;
    QHash<QString, Money> saved;
    // Figures belong to their office and date: those loaded before go, and
    // the figures stored now are shown; what they take the place of is named
    // first. Not read, or not gone on, the screen stays as it was, its
    // totals with it.
    if (reads && (!ClosingLedger::figures(branch, *date, classes(), saved)
                  || !askBeforeLoad(loadRequest(branch, date, saved))))
        return;
    for (int i = 0; i < 2; ++i) {
        side(i).total->clear();
        recomputeDifference(i, false);
    }
    if (reads)
        IsExistDisplayData(branch, *date, saved);
    if (grid(0)->isEnabled() && grid(0)->rowCount() > 0)
        grid(0)->editCell(0, m_s.amountColumn);
}

LoadPlan::Request ClosingEntryWindow::loadRequest(const QString &branch, const std::optional<QDate> &date,
                                                  const std::optional<QHash<QString, Money>> &saved,
                                                  const QSet<QString> *listed) const
{
    const LoadState &state = loadState();
    LoadPlan::Request out = state.request(placeOf(branch, date), saved.has_value());
    for (int i = 0; i < 2; ++i) {
        const AmountGrid *g = grid(i);
        for (int r = 0; r < g->dataRowCount(); ++r) {
            const QString cell = g->cellOf(r, m_s.amountColumn);
            if (!state.isTyped(cell))
                continue;
            std::optional<QString> stored;
            if (saved)
                if (const auto it = saved->constFind(g->key(r).toUpper()); it != saved->cend())
                    stored = it->toPlain();
            out.cells << state.cellFor(cell, g->key(r), stored, !listed || listed->contains(g->key(r)));
        }
    }
    return out;
}

void ClosingEntryWindow::IsExistDisplayData(const QString &branch, const QDate &date,
                                            const QHash<QString, Money> &saved)
{
    m_stored = saved;
    const Totals before = totals();
    LoadState &state = loadState();
    auto storedAt = [&](const AmountGrid *g, int r) -> std::optional<QString> {
        const auto it = saved.constFind(g->key(r).toUpper());
        return it == saved.cend() ? std::nullopt : std::optional(it->toPlain());
    };
    // What the load does not keep goes first.
    QList<std::pair<AmountGrid *, int>> written;
    for (int k = 0; k < 2; ++k) {
        AmountGrid *g = grid(m_s.order[k]);
        for (int r = 0; r < g->dataRowCount(); ++r) {
            const QString cell = g->cellOf(r, m_s.amountColumn);
            if (state.isTyped(cell)
                && state.fateAt(cell, storedAt(g, r), placeOf(branch, date)) == LoadPlan::Fate::Keep)
                continue;
            state.untype(cell);
            written.append({g, r});
            g->setText(r, m_s.amountColumn, QString());
        }
    }
    // Accounts not listed count too: listed later, they show what this load read.
    QHash<QString, QString> shown;
    for (auto it = saved.cbegin(); it != saved.cend(); ++it)
        shown.insert(LoadState::cell(it.key(), m_s.amountColumn), it->toPlain());
    for (int k = 0; k < 2; ++k) {
        const AmountGrid *g = grid(m_s.order[k]);
        for (int r = 0; r < g->dataRowCount(); ++r)
            if (const auto figure = storedAt(g, r))
                shown.insert(g->cellOf(r, m_s.amountColumn), *figure);
    }
    for (const auto &[g, r] : written)
        g->setText(r, m_s.amountColumn, storedAt(g, r).value_or(QString()));
    loadDone(branch, date, shown);
    showTotal(m_s.order[0], false);
    showTotal(m_s.order[1], false);
    followTotals(before);
    figuresLoaded();
}

bool ClosingEntryWindow::valiedEntry()
{
    if (!checkBranchAndDateForSave())
        return false;
    // Never written over figures stored since the window showed them.
    QHash<QString, Money> now;
    if (!ClosingLedger::figures(branchText(), *boxDate(), classes(), now))
        return false;
    if (now != m_stored) {
        Messages::inform(storedChangedMessage(branchText(), *boxDate()));
        return false;
    }
    if (totalOf(0) == Money() && totalOf(1) == Money()) {
        // Nothing typed: nothing to save, and nothing is deleted.
        clearEntry();
        return false;
    }
    if (!totalOf(0) || !totalOf(1)) {
        Messages::inform(QStringLiteral("A total is too large to be counted. Correct the amounts before saving."));
        return false;
    }
    if (!checkEntries())
        return false;
    return checkAmountsSaved();
}

bool ClosingEntryWindow::checkAmountsSaved()
{
    // The totals counted every amount; the ledger keeps positive figures
    // only. An amount the save would drop is refused rather than lost.
    for (int k = 0; k < 2; ++k) {
        AmountGrid *g = grid(m_s.order[k]);
        for (int r = 0; r < g->rowCount(); ++r) {
            bool ok = true;
            const Money a = Money::parse(g->text(r, m_s.amountColumn), &ok);
            QString why;
            if (!ok)
                why = QStringLiteral("is too large.");
            else if (a.isNegative())
                why = QStringLiteral("can not be negative.");
            if (why.isEmpty())
                continue;
            Messages::inform(QStringLiteral("Amount of a/c head %1 %2").arg(g->key(r), why));
            g->editCell(r, m_s.amountColumn);
            return false;
        }
    }
    return true;
}

bool ClosingEntryWindow::unlistedRowsMayGo()
{
    QSet<QString> listed;
    for (int i = 0; i < 2; ++i)
        for (int r = 0; r < grid(i)->dataRowCount(); ++r)
            listed.insert(grid(i)->key(r).toUpper());
    QStringList unlisted;
    for (auto it = m_stored->cbegin(); it != m_stored->cend(); ++it)
        if (!listed.contains(it.key()))
            unlisted << it.key() + u' ' + it->toFixed();
    unlisted.sort();
    return EntryWindow::unlistedRowsMayGo(QStringLiteral("accounts"), unlisted);
}

void ClosingEntryWindow::save()
{
    if (!valiedEntry() || !unlistedRowsMayGo())
        return;
    QList<ClosingLedger::Figure> figures;
    for (int k = 0; k < 2; ++k) {
        const AmountGrid *g = grid(m_s.order[k]);
        for (int r = 0; r < g->rowCount(); ++r)
            figures.append({g->key(r), g->amount(r, m_s.amountColumn)});
    }
    const QDate date = *boxDate();
    switch (ClosingLedger::save(branchText(), date, classes(), figures, appState().LoginUserName,
                                QDateTime::currentDateTime(), m_s.copyGovtSecurities, m_stored)) {
    case SaveOutcome::Saved:
        Messages::inform(QStringLiteral("Record Saved Properly"));
        clearEntry();
        break;
    case SaveOutcome::Changed:
        Messages::inform(storedChangedMessage(branchText(), date));
        break;
    case SaveOutcome::Failed:
        break;
    }
}

void ClosingEntryWindow::dropTypedAmounts()
{
    // The control totals stay: they are the clerk's own, as a branch or
    // date accepted leaves them.
    const Totals before = totals();
    for (int i = 0; i < 2; ++i) {
        grid(i)->clearTyped();
        showTotal(i, false);
    }
    followTotals(before);
}

ClosingEntryWindow::Totals ClosingEntryWindow::totals() const
{
    return {totalOf(0), totalOf(1)};
}

void ClosingEntryWindow::followTotals(const Totals &before)
{
    // The same totals again leave what the screen agreed with.
    if (totals() != before)
        amountsChanged();
}

void ClosingEntryWindow::clearEntry()
{
    m_clearing = true;
    EntryWindow::clearEntry();
    grid(m_s.order[0])->clearAmounts();
    grid(m_s.order[1])->clearAmounts();
    for (int i = 0; i < 2; ++i)
        side(i).difference->clear();
    m_acceptedBranch.clear();
    m_stored.reset();
    m_clearing = false;
}

void ClosingEntryWindow::enterMovesTo(QWidget *from, QWidget *to)
{
    m_enterTo.insert(from, to);
    from->installEventFilter(this);
}

bool ClosingEntryWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (IsEnterKey(k) && m_enterTo.contains(watched)) {
            m_enterTo.value(watched)->setFocus(Qt::OtherFocusReason);
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease) {
        for (int i = 0; i < 2; ++i)
            if (watched == side(i).check)
                recomputeDifference(i, true);
    }
    return EntryWindow::eventFilter(watched, event);
}
