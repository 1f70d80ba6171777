/*
 * Loads a statement for one branch and date and saves it back. Ledger figures come from the
 * application state's checks, and stored rows come from a table keyed by branch, date, an optional
 * type and optionally the statement's own codes. Stored rows are placed into statement rows by
 * key, and what was typed before the load is kept where the load state's rule allows. At the end
 * of a successful load, m_stored takes a snapshot of the stored rows. A save builds one delete and
 * its inserts for the same key and hands them to ReplaceRowsIfUnchanged, whose recheck compares
 * the ledgers and stored rows against that snapshot before writing.
 */
#include "statementform.h"

#include "core/db/dbconnection.h"
#include "core/db/replacerows.h"
#include "core/db/recordset.h"
#include "core/values/messages.h"

#include <algorithm>

// The statement against the store: its ledger figures, the load of its
// stored rows and the save that replaces them.

using namespace Statement;

// Checks run in comparison order and the first non-empty problem is returned; an empty result
// means no check reported one.
QString StatementModel::ledgerProblem() const
{
    for (const Comparison &c : m_desc.comparisons) {
        const QString p = (appState().*(c.check)).problem();
        if (!p.isEmpty())
            return p;
    }
    return {};
}

// Per-row ledger figures are read only when some row check is declared or some field is of Ledger
// kind.
bool StatementModel::readsRowLedgers() const
{
    bool perRow = !m_desc.rowChecks.isEmpty();
    for (const Field &f : m_desc.fields)
        perRow = perRow || f.kind == Field::Kind::Ledger;
    return perRow;
}

// Figures are returned in comparison order, and rows are index-aligned with the rows passed in.
// Any failed read gives nullopt, so no part of the ledgers is applied. A failed comparison shows a
// message only when it carries problem text.
std::optional<StatementModel::Ledgers> StatementModel::readLedgers(const QString &branch, const QDate &date,
                                                                   const QList<Row> &rows) const
{
    Ledgers out;
    for (const Comparison &c : m_desc.comparisons) {
        const LedgerCheck::Figure f = (appState().*(c.check)).read(branch, date);
        if (!f.ok) {
            if (!f.problem.isEmpty())
                Messages::inform(f.problem);
            return std::nullopt;
        }
        out.figures << Figure{true, f.found, f.value};
    }
    if (!readsRowLedgers())
        return out;
    // A row that reads no ledger still gets a default-constructed Figure, so out.rows keeps one
    // entry per row.
    for (const Row &r : rows) {
        Figure figure;
        if (r.readsLedger) {
            // Each row's own code is read as a one-account check. A failure here returns nullopt
            // without any message.
            const LedgerCheck::Figure f = LedgerCheck::fixed(QStringLiteral("row"), LedgerCheck::Kind::OneAccount,
                                                             {r.code})
                                              .read(branch, date);
            if (!f.ok)
                return std::nullopt;
            figure = {true, f.found, f.value};
        }
        out.rows << figure;
    }
    return out;
}

// Only found and value are compared. A figure beyond m_figures is compared with a default Figure
// from value(i). Rows are compared only when loaded and only up to the shorter list.
bool StatementModel::sameLedgers(const Ledgers &l) const
{
    auto same = [](const Figure &a, const Figure &b) { return a.found == b.found && a.value == b.value; };
    for (int i = 0; i < l.figures.size(); ++i)
        if (!same(l.figures[i], m_figures.value(i)))
            return false;
    for (int r = 0; r < l.rows.size() && r < m_rows.size(); ++r)
        if (l.rows[r].loaded && !same(l.rows[r], {true, m_rows[r].ledgerFound, m_rows[r].ledger}))
            return false;
    return true;
}

// Copying stops at the shorter of each pair of lists. A row whose ledger lacks the figure shows
// "0" as its ledger text.
void StatementModel::applyLedgers(const Ledgers &l)
{
    for (int i = 0; i < l.figures.size() && i < m_figures.size(); ++i)
        m_figures[i] = l.figures[i];
    for (int r = 0; r < l.rows.size() && r < m_rows.size(); ++r) {
        if (!l.rows[r].loaded)
            continue;
        Row &row = m_rows[r];
        row.ledger = l.rows[r].value;
        row.ledgerFound = l.rows[r].found;
        row.ledgerText = row.ledgerFound ? row.ledger.toPlain() : QStringLiteral("0");
    }
}

// Parameters are appended in the same order as the placeholders. For example, with a type column
// and fixed codes A, A, B, the params are branch, date, typeValue, A, B. Duplicate codes are
// dropped, so each code takes one placeholder.
QString StatementModel::keyWhere(QVariantList &params, const QString &branch, const QDate &date, bool withType) const
{
    const Storage &s = m_desc.storage;
    QString where = QStringLiteral("%1 = ? AND %2 = ?").arg(s.branchColumn, s.dateColumn);
    params << branch << date;
    if (withType && !s.typeColumn.isEmpty()) {
        where += QStringLiteral(" AND %1 = ?").arg(s.typeColumn);
        params << s.typeValue;
    }
    if (s.onlyOwnCodes && !s.codeColumn.isEmpty()) {
        QStringList codes;
        for (const FixedRow &f : m_desc.fixedRows)
            if (!codes.contains(f.code))
                codes << f.code;
        where += QStringLiteral(" AND %1 IN (%2)").arg(s.codeColumn, SqlPlaceholders(codes.size()));
        for (const QString &c : codes)
            params << c;
    }
    return where;
}

// This is true only when stored rows need the ledger, there is at least one comparison figure, and
// none of them is found. With no figures, the stored rows load normally.
bool StatementModel::nothingInLedger(const Ledgers &ledgers) const
{
    if (!m_desc.storage.storedNeedsLedger || ledgers.figures.isEmpty())
        return false;
    for (const Figure &f : ledgers.figures)
        if (f.found)
            return false;
    return true;
}

// Amounts come back in amountFields() order, the same order fills and save values use.
QList<Money> StatementModel::storedAmounts(const Recordset &rs) const
{
    QList<Money> figures;
    for (int f : m_desc.amountFields())
        figures << rs.money(m_desc.fields[f].column);
    return figures;
}

// Returns the index of the row the current record belongs to, or -1. In a single-row statement
// every record goes to row 0. Otherwise the key is built from the trimmed office (the branch when
// there is no office column), code and kind. A record that matches no row lands in out.unlisted or
// out.unkept, at most once each.
int StatementModel::rowOfStored(const Recordset &rs, const QString &branch, const QList<Row> &rows,
                                StoredRead &out) const
{
    const Storage &s = m_desc.storage;
    if (m_desc.rows == Rows::Single)
        return rows.isEmpty() ? -1 : 0;
    const QString office = s.officeColumn.isEmpty() ? branch : rs.text(s.officeColumn).trimmed();
    const QString code = s.codeColumn.isEmpty() ? QString() : rs.text(s.codeColumn).trimmed();
    const QString kind = s.kindColumn.isEmpty() ? QString() : rs.text(s.kindColumn).trimmed();
    const QString key = rowKey(office, code, kind);
    for (int r = 0; r < rows.size(); ++r)
        if (rows[r].key == key)
            return r;
    // Only rows of the statement's own type are the save's to delete: an
    // office the branch no longer keeps, or a row its own office no longer lists.
    if (!s.typeColumn.isEmpty() && rs.text(s.typeColumn) != s.typeValue)
        return -1;
    // Without an office column, any unmatched record counts as kept. Otherwise the office must
    // match some row's office, ignoring case.
    bool kept = s.officeColumn.isEmpty();
    for (int r = 0; !kept && r < rows.size(); ++r)
        kept = rows[r].office.compare(office, Qt::CaseInsensitive) == 0;
    const StoredRow row{office, code, storedAmounts(rs)};
    QList<StoredRow> &list = kept ? out.unlisted : out.unkept;
    if (!list.contains(row))
        list << row;
    return -1;
}

// When loadAllTypes is set, the type filter is left out of this read. Ordering by rowid makes
// "later wins" in fillStored follow insertion order.
std::optional<StatementModel::StoredRead> StatementModel::readStored(const QString &branch, const QDate &date,
                                                                     const QList<Row> &rows,
                                                                     const Ledgers &ledgers) const
{
    const Storage &s = m_desc.storage;
    QVariantList params;
    const QString where = keyWhere(params, branch, date, !s.loadAllTypes);
    Recordset rs;
    if (!OpenRecordset(rs, QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY rowid").arg(s.table, where), params))
        return std::nullopt;
    StoredRead out;
    if (nothingInLedger(ledgers))
        hideStored(rs, branch, rows, out);
    else
        fillStored(rs, branch, rows, ledgers, out);
    return out;
}

// Only the first record hidden for a row is recorded.
void StatementModel::hide(const Recordset &rs, int row, StoredRead &out) const
{
    if (!out.hidden.contains(row))
        out.hidden.insert(row, storedAmounts(rs));
}

void StatementModel::hideStored(Recordset &rs, const QString &branch, const QList<Row> &rows, StoredRead &out) const
{
    // A stored row would stand against a figure it can never agree with. It
    // is not shown (what it hides goes with the read, for a save to name);
    // the statement shows what it shows with nothing stored, and typed
    // amounts stay.
    for (; !rs.eof(); rs.moveNext())
        if (const int r = rowOfStored(rs, branch, rows, out); r >= 0)
            hide(rs, r, out);
    // When nothing can be stored against the ledger, every row is marked emptied if the
    // description asks for that.
    if (m_desc.storage.emptyWhenNothingStored)
        for (int r = 0; r < rows.size(); ++r)
            out.emptied << r;
}

void StatementModel::fillStored(Recordset &rs, const QString &branch, const QList<Row> &rows, const Ledgers &ledgers,
                                StoredRead &out) const
{
    // found reflects any record at all, including ones that match no row or are skipped.
    out.found = rs.recordCount() > 0;
    // A row checked against its own ledger figure reads its stored row only
    // when the ledger holds that figure; otherwise the row stays as it is.
    const bool perRow = readsRowLedgers();
    // ledgers.rows.value(r) yields a default Figure when the ledgers have no entry for r.
    auto skipped = [&](int r) { return perRow && rows[r].readsLedger && !ledgers.rows.value(r).found; };
    // Every stored row goes to the row of its key; of two for one key the
    // later wins, except in a statement of one row, which shows the first.
    for (; !rs.eof() && !(m_desc.rows == Rows::Single && !out.fills.isEmpty()); rs.moveNext()) {
        const int r = rowOfStored(rs, branch, rows, out);
        if (r < 0)
            continue;
        if (skipped(r)) {
            hide(rs, r, out);
            continue;
        }
        // operator[] creates the row's fill, so a matching record always leaves an entry, even one
        // with no amount fields.
        QHash<int, QString> &fill = out.fills[r];
        for (int f : m_desc.amountFields()) {
            const Money v = rs.money(m_desc.fields[f].column);
            // fixedFormat chooses toFixed over toPlain for this field's text.
            fill.insert(f, m_desc.fields[f].fixedFormat ? v.toFixed() : v.toPlain());
        }
    }
    // A row that was skipped keeps its loaded state rather than being emptied.
    if (m_desc.storage.emptyWhenNothingStored)
        for (int r = 0; r < rows.size(); ++r)
            if (!out.fills.contains(r) && !skipped(r))
                out.emptied << r;
}

// Only amount-field entries are removed. Typed values are captured earlier and put back by
// keepTyped.
void StatementModel::emptyLoaded()
{
    const QList<int> amounts = m_desc.amountFields();
    for (Row &r : m_rows) {
        for (int f : amounts)
            r.amounts.remove(f);
        r.ledgerText.clear();
        r.ledger = Money();
        r.ledgerFound = false;
        r.marked.clear();
    }
}

bool StatementModel::load(const QString &branch, const QDate &date)
{
    // A load that stops part way leaves the statement as it was before it:
    // the place of the last load, the figures it showed and what was typed.
    const StatementModel before = *this;
    // m_state points outside the model, so what it points to is saved and restored separately. The
    // copy of the model only restores the pointer.
    const LoadState stateBefore = *m_state;
    if (loadFigures(branch, date))
        return true;
    *this = before;
    *m_state = stateBefore;
    return false;
}

bool StatementModel::loadFigures(const QString &branch, const QDate &date)
{
    // Typed amounts are captured before anything is cleared, because emptyLoaded removes them from
    // the rows.
    QHash<int, QHash<int, QString>> typed;
    for (int r = 0; r < m_rows.size(); ++r)
        typed.insert(r, typedOn(m_rows[r]));
    // Loaded figures are those of now: whatever was loaded before goes first.
    forgetFigures();
    m_shown = false;
    m_stored.reset();
    emptyLoaded();
    // Any false return below leaves the model half-loaded, and load() rolls it back.
    if (m_desc.beforeLoad && !m_desc.beforeLoad(*this, branch, date))
        return false;
    const std::optional<Ledgers> ledgers = readLedgers(branch, date, m_rows);
    if (!ledgers)
        return false;
    applyLedgers(*ledgers);
    const std::optional<StoredRead> stored = readStored(branch, date, m_rows, *ledgers);
    if (!stored)
        return false;
    const QHash<QString, QString> shown = showStored(*stored);
    // The whenNothingStored hook runs only when the read found no record.
    if (!stored->found && m_desc.whenNothingStored && !m_desc.whenNothingStored(*this, branch, date))
        return false;
    // This snapshot, taken with the type filter, is what recheck compares against at save time.
    m_stored = storedRowsNow(branch, date);
    if (!m_stored)
        return false;
    // The place uses the trimmed branch, and its third part is left empty.
    const LoadPlan::Place place{branch.trimmed(), date, QString()};
    keepTyped(typed, shown, place);
    nameUnseen(*stored);
    m_shown = true;
    m_typedDropped = false;
    m_loaded = true;
    // The load state learns of the new place and the shown cells only after every step has
    // succeeded.
    m_state->loaded(place, shown);
    if (m_desc.afterLoad)
        m_desc.afterLoad(*this);
    return true;
}

// Fills are written into rows, and each one is recorded under its cellOf name for keepTyped and
// the load state. Emptied rows get notStoredText but are not added to shown. Any fill at all sets
// m_totalRowShown.
QHash<QString, QString> StatementModel::showStored(const StoredRead &stored)
{
    QHash<QString, QString> shown;
    for (auto r = stored.fills.cbegin(); r != stored.fills.cend(); ++r) {
        for (auto f = r->cbegin(); f != r->cend(); ++f) {
            m_rows[r.key()].amounts.insert(f.key(), f.value());
            shown.insert(cellOf(r.key(), f.key()), f.value());
        }
        m_totalRowShown = true;
    }
    for (int r : stored.emptied)
        for (int f : m_desc.amountFields())
            m_rows[r].amounts.insert(f, m_desc.fields[f].notStoredText);
    return shown;
}

void StatementModel::keepTyped(const QHash<int, QHash<int, QString>> &typed, const QHash<QString, QString> &shown,
                               const LoadPlan::Place &place)
{
    for (Row &r : m_rows)
        r.edited = false;
    // What was typed stays only where the load state's rule keeps it;
    // elsewhere the figure the load wrote is shown.
    for (auto r = typed.cbegin(); r != typed.cend(); ++r) {
        Row &row = m_rows[r.key()];
        for (auto f = r->cbegin(); f != r->cend(); ++f) {
            const QString c = cellOf(r.key(), f.key());
            const auto there = shown.constFind(c);
            // The fate is decided from the value the load showed in that cell, or nullopt when it
            // showed none. Anything other than Keep untypes the cell and leaves the loaded value
            // in place.
            if (m_state->fateAt(c, there == shown.cend() ? std::nullopt : std::optional(*there), place)
                != LoadPlan::Fate::Keep) {
                m_state->untype(c);
                continue;
            }
            row.amounts.insert(f.key(), f.value());
            row.marked.remove(f.key());
            row.edited = true;
        }
    }
}

// Hidden rows are named under their shown labels, computed only when some row is hidden. Duplicate
// names are collapsed. Unkept rows are always named with their office.
void StatementModel::nameUnseen(const StoredRead &stored)
{
    m_hidden.clear();
    m_unlisted.clear();
    m_unkept.clear();
    const QStringList shownAs = stored.hidden.isEmpty() ? QStringList() : rowsShown(m_rows);
    for (auto it = stored.hidden.cbegin(); it != stored.hidden.cend(); ++it)
        m_hidden.insert(it.key(), hiddenName(shownAs.value(it.key()), *it));
    const bool offices = namesOffices(m_rows);
    auto name = [](QStringList &list, const QString &n) {
        if (!list.contains(n))
            list << n;
    };
    for (const StoredRow &r : stored.unlisted)
        name(m_unlisted, storedName(r, offices));
    for (const StoredRow &r : stored.unkept)
        name(m_unkept, storedName(r, true));
}

// Builds a preview of where each typed amount would land for another rows list, branch and date,
// without changing the model. Stored values are looked up only for a valid date whose ledger
// reports no problem. A failed read just leaves storedKnown false.
LoadPlan::Request StatementModel::loadRequest(const QList<Row> &rows, const QString &branch,
                                              const std::optional<QDate> &date) const
{
    const bool dated = date && date->isValid();
    LoadPlan::Request out = m_state->request({branch.trimmed(), dated ? date : std::nullopt, QString()}, dated);
    // Where each typed amount goes, as takeRows() places it.
    QHash<QString, int> listed;
    for (int r = 0; r < rows.size(); ++r)
        listed.insert(rows[r].key, r);
    std::optional<StoredRead> stored;
    // A list the ledger cannot be read with is no failure of a read: the
    // load that needs the ledger names it.
    if (dated && ledgerProblem().isEmpty())
        if (const std::optional<Ledgers> l = readLedgers(branch, *date, rows))
            stored = readStored(branch, *date, rows, *l);
    out.storedKnown = stored.has_value();
    const bool offices = namesOffices(rows);
    // In the order the window shows them.
    QList<std::pair<int, int>> typed;   // the row it goes to, the row shown
    QList<int> gone;
    for (int i = 0; i < m_rows.size(); ++i) {
        const Row &r = m_rows[i];
        if (typedOn(r).isEmpty())
            continue;
        // A row is matched by its own key first, then by keyUnder for the branch. With no match it
        // is gone.
        const int to = m_desc.rows == Rows::Single ? (rows.isEmpty() ? -1 : 0)
                                                   : listed.value(r.key, listed.value(keyUnder(r, branch), -1));
        if (to < 0)
            gone << i;
        else
            typed << std::pair{to, i};
    }
    // The stable sort groups cells by destination row and keeps window order among cells going to
    // the same row.
    std::stable_sort(typed.begin(), typed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    const bool single = m_desc.rows == Rows::Single;
    auto label = [&](const QStringList &names, int row, int f) { return single ? boxName(f) : names.value(row); };
    // Rows it does not list first, named under the offices shown now.
    const QStringList namesNow = gone.isEmpty() || single ? QStringList() : rowLabels(m_rows, namesOffices(m_rows));
    for (int i : std::as_const(gone)) {
        const Row &r = m_rows[i];
        const QHash<int, QString> t = typedOn(r);
        for (int f : m_desc.amountFields())
            if (t.contains(f))
                out.cells << m_state->cellFor(LoadState::cell(r.key, f), label(namesNow, i, f), std::nullopt, false);
    }
    const QStringList names = typed.isEmpty() || single ? QStringList() : rowLabels(rows, offices);
    for (const auto &[to, i] : std::as_const(typed)) {
        const QHash<int, QString> t = typedOn(m_rows[i]);
        const QHash<int, QString> fill = stored ? stored->fills.value(to) : QHash<int, QString>();
        for (int f : m_desc.amountFields()) {
            if (!t.contains(f))
                continue;
            const auto there = fill.constFind(f);
            // The cell the load shows it in: the row listed for the branch.
            LoadPlan::Cell c = m_state->cellFor(LoadState::cell(rows[to].key, f), label(names, to, f),
                                                there == fill.cend() ? std::nullopt : std::optional(*there));
            c.typed = t.value(f);
            out.cells << c;
        }
    }
    return out;
}

void StatementModel::dropTyped()
{
    // This flag stays set once set, until a load or clear resets it.
    m_typedDropped = m_typedDropped || hasTypedAmounts();
    for (Row &r : m_rows) {
        // Only typed entries are removed. Loaded amounts stay.
        for (int f : typedOn(r).keys())
            r.amounts.remove(f);
        r.edited = false;
    }
    m_state->dropTyped();
}

void StatementModel::forgetFigures()
{
    for (Figure &f : m_figures)
        f = Figure();
    m_loaded = false;
}

// Unlike a failed load, this drops typed amounts and tells the load state to forget the last load.
void StatementModel::clear()
{
    for (Row &r : m_rows) {
        r.amounts.clear();
        r.ledgerText.clear();
        r.ledger = Money();
        r.ledgerFound = false;
        r.edited = false;
        r.marked.clear();
    }
    forgetFigures();
    m_state->forgetLoad();
    m_state->dropTyped();
    m_shown = false;
    m_typedDropped = false;
    m_stored.reset();
    m_hidden.clear();
    m_unlisted.clear();
    m_unkept.clear();
    m_totalRowShown = false;
}

StatementModel::SavePlan StatementModel::savePlan(const QString &branch, const QDate &date) const
{
    const Storage &s = m_desc.storage;
    SavePlan plan;
    // withType is always true here, so rows of other types in the table are never deleted. When
    // onlyOwnCodes is set, rows with foreign codes survive as well.
    plan.deleteSql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(s.table, keyWhere(plan.deleteParams, branch, date, true));

    const QStringList columns = storedColumns();
    const QList<int> amounts = m_desc.amountFields();
    plan.insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(s.table, columns.join(QStringLiteral(", ")), SqlPlaceholders(columns.size()));

    for (int r = 0; r < m_rows.size(); ++r) {
        // keeps(r) decides which rows are inserted. Every stored row for the key has already been
        // deleted.
        if (!keeps(r))
            continue;
        const Row &row = m_rows[r];
        // Values are appended in exactly the order storedColumns() lists the columns: branch,
        // date, type, office, code, kind, copied, then amounts.
        QVariantList v{branch, date};
        if (!s.typeColumn.isEmpty())
            v << s.typeValue;
        if (!s.officeColumn.isEmpty())
            v << row.office;
        if (!s.codeColumn.isEmpty())
            v << row.code;
        if (!s.kindColumn.isEmpty())
            v << row.kind;
        for (const auto &c : s.copied)
            v << sourceText(row, c.second);
        for (int f : amounts)
            v << QVariant::fromValue(value(r, f));
        plan.rows << v;
    }
    return plan;
}

// The column order must stay in step with the values built in savePlan.
QStringList StatementModel::storedColumns() const
{
    const Storage &s = m_desc.storage;
    QStringList columns{s.branchColumn, s.dateColumn};
    if (!s.typeColumn.isEmpty())
        columns << s.typeColumn;
    if (!s.officeColumn.isEmpty())
        columns << s.officeColumn;
    if (!s.codeColumn.isEmpty())
        columns << s.codeColumn;
    if (!s.kindColumn.isEmpty())
        columns << s.kindColumn;
    for (const auto &c : s.copied)
        columns << c.first;
    for (int f : m_desc.amountFields())
        columns << m_desc.fields[f].column;
    return columns;
}

std::optional<QStringList> StatementModel::storedRowsNow(const QString &branch, const QDate &date) const
{
    QVariantList params;
    const QString where = keyWhere(params, branch, date, true);
    return StoredRows(m_desc.storage.table, storedColumns(), where, params);
}

StatementModel::Seen StatementModel::recheck(const QString &branch, const QDate &date)
{
    // A changed ledger is applied at once and reported before the stored rows are looked at.
    const std::optional<Ledgers> now = readLedgers(branch, date, m_rows);
    if (!now)
        return Seen::Failed;
    if (!sameLedgers(*now)) {
        applyLedgers(*now);
        return Seen::LedgerChanged;
    }
    const std::optional<QStringList> stored = storedRowsNow(branch, date);
    if (!stored)
        return Seen::Failed;
    // Before any load, m_stored is empty, so a non-empty table counts as changed.
    return *stored == m_stored.value_or(QStringList()) ? Seen::Same : Seen::StoredChanged;
}

StatementModel::Seen StatementModel::save(const QString &branch, const QDate &date)
{
    const SavePlan plan = savePlan(branch, date);
    // The recheck inside the transaction sets seen, which tells the caller which kind of change
    // stopped the save.
    Seen seen = Seen::Same;
    // Read again in the save's own transaction: nothing changes between the
    // last look and the write.
    auto again = [&] {
        seen = recheck(branch, date);
        return seen == Seen::Same ? Recheck::Same : seen == Seen::Failed ? Recheck::Failed : Recheck::Changed;
    };
    switch (ReplaceRowsIfUnchanged({{plan.deleteSql, plan.deleteParams, plan.insertSql, plan.rows}}, again)) {
    case SaveOutcome::Saved:
        return Seen::Same;
    case SaveOutcome::Changed:
        // seen holds LedgerChanged or StoredChanged, whichever the recheck found.
        return seen;
    case SaveOutcome::Failed:
        break;
    }
    return Seen::Failed;
}
