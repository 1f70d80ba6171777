/*
 * Reads each cell's text by its field's kind, parses or evaluates it to Money, and sums columns
 * and comparisons, with std::nullopt standing for a sum too large to hold all the way up. Amounts
 * put here are mirrored into the shared LoadState under the row's cell, as typed or as loaded.
 * check runs checkSizes first, then the ledger comparisons, row checks, required fields, the
 * zero-ledger clear and the dropped-row check, and returns the first refusal or clear it meets.
 */
#include "statementform.h"

#include <algorithm>

// The figures of a statement: its amounts typed and loaded, the figures
// computed from them, the totals and the checks before a save.

using namespace Statement;

// Terms add or, with a negative sign, subtract: +A −B with A 100 and B 30 gives 70. A term that
// does not fit, or a sum that overflows, makes the whole nullopt.
std::optional<Money> StatementModel::evaluate(int row, const Terms &terms) const
{
    MoneySum sum;
    for (const Term &t : terms) {
        const std::optional<Money> v = checkedValue(row, t.field);
        if (!v)
            return std::nullopt;
        if (t.sign < 0)
            sum.subtract(*v);
        else
            sum.add(*v);
    }
    return sum.result();
}

std::optional<Money> StatementModel::checkedValue(int row, int field) const
{
    const Field &f = m_desc.fields.value(field);
    // Only computed fields can come back nullopt; a stored amount too large reads 0 through value,
    // which checkSizes catches.
    if (f.kind == Field::Kind::Computed)
        return evaluate(row, f.formula);
    return value(row, field);
}

std::optional<Money> StatementModel::columnSum(int field) const
{
    MoneySum sum;
    // One row that does not fit leaves the column without a sum.
    for (int r = 0; r < m_rows.size(); ++r) {
        const std::optional<Money> v = checkedValue(r, field);
        if (!v)
            return std::nullopt;
        sum.add(*v);
    }
    return sum.result();
}

QString StatementModel::text(int row, int field) const
{
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_desc.fields.size())
        return {};
    const Row &r = m_rows[row];
    const Field &f = m_desc.fields[field];
    switch (f.kind) {
    case Field::Kind::Text:
        return sourceText(r, f.source);
    case Field::Kind::Amount:
        return r.amounts.value(field);
    case Field::Kind::Ledger:
        return r.ledgerText;
    case Field::Kind::Computed: {
        // A row with nothing in it shows no total.
        bool any = false;
        // Terms are read through text, so a computed term counts as empty when its own terms are.
        for (const Term &t : f.formula)
            any = any || !text(row, t.field).trimmed().isEmpty();
        if (!any) {
            // An edited row shows a fixed-format zero; otherwise notStoredText while figures are
            // shown, else nothing.
            if (f.fixedAfterEdit && r.edited)
                return Money().toFixed();
            return m_shown ? f.notStoredText : QString();
        }
        const std::optional<Money> v = evaluate(row, f.formula);
        if (!v)
            return QString();   // too large to show: never a wrong figure
        // A fixedAfterEdit field reads plain until the row is edited, fixed after.
        if (f.fixedAfterEdit)
            return r.edited ? v->toFixed() : v->toPlain();
        return f.fixedFormat ? v->toFixed() : v->toPlain();
    }
    }
    return {};
}

Money StatementModel::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_desc.fields.size())
        return {};
    const Field &f = m_desc.fields[field];
    // A sum that does not fit reads 0 here; checkSizes refuses it before any save.
    if (f.kind == Field::Kind::Computed)
        return evaluate(row, f.formula).value_or(Money());
    // A ledger with no text reads 0 whatever figure it holds.
    if (f.kind == Field::Kind::Ledger)
        return m_rows[row].ledgerText.isEmpty() ? Money() : m_rows[row].ledger;
    return Money::parse(text(row, field));
}

void StatementModel::putAmount(int row, int field, const QString &t, bool typed)
{
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_desc.fields.size()
        || m_desc.fields[field].kind != Field::Kind::Amount)
        return;
    Row &r = m_rows[row];
    // The text is kept in the row even where type below takes the cell out of typing, as when it
    // equals the figure shown; so edited can be set while isTyped is false.
    r.amounts.insert(field, t);
    if (typed) {
        m_state->type(cellOf(row, field), t);
        r.edited = true;
    } else {
        // A loaded amount is never typed.
        m_state->untype(cellOf(row, field));
    }
    // Any amount put brings the total row's sums into view.
    m_totalRowShown = true;
}

void StatementModel::setAmount(int row, int field, const QString &t)
{
    putAmount(row, field, t, true);
}

void StatementModel::loadAmount(int row, int field, const QString &t)
{
    putAmount(row, field, t, false);
}

bool StatementModel::isTyped(int row, int field) const
{
    return row >= 0 && row < m_rows.size() && m_state->isTyped(cellOf(row, field));
}

QHash<int, QString> StatementModel::typedOn(const Row &r) const
{
    QHash<int, QString> out;
    // Cells are keyed by the row's key, not its index.
    for (int f : m_desc.amountFields()) {
        const QString c = LoadState::cell(r.key, f);
        if (m_state->isTyped(c))
            out.insert(f, m_state->typedText(c));
    }
    return out;
}

bool StatementModel::hasTypedAmounts() const
{
    for (const Row &r : m_rows)
        if (!typedOn(r).isEmpty())
            return true;
    return false;
}

void StatementModel::setRowLedger(int row, const Money &v)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].ledger = v;
    // ledgerText is set too, since value and text read the ledger only where that text is not
    // empty.
    m_rows[row].ledgerText = v.toPlain();
}

void StatementModel::markField(int row, int field)
{
    if (row >= 0 && row < m_rows.size())
        m_rows[row].marked.insert(field);
}

bool StatementModel::isMarked(int row, int field) const
{
    return row >= 0 && row < m_rows.size() && m_rows[row].marked.contains(field);
}

QStringList StatementModel::totalRowTexts() const
{
    QStringList out;
    for (int f = 0; f < m_desc.fields.size(); ++f) {
        if (m_desc.totalRowFields.contains(f)) {
            // Before any amount is put, or where a sum does not fit, the total cell is empty.
            const std::optional<Money> sum = m_totalRowShown ? columnSum(f) : std::nullopt;
            out << (sum ? sum->toPlain() : QString());
        } else if (m_desc.fields[f].kind == Field::Kind::Text && m_desc.fields[f].source == Source::Name) {
            out << m_desc.totalRowCaption;
        } else {
            out << QString();
        }
    }
    return out;
}

QString StatementModel::columnTotalText(int field) const
{
    bool any = false;
    // Empty unless some row shows text in the column; the total shows in fixed form.
    for (int r = 0; r < m_rows.size() && !any; ++r)
        any = !text(r, field).trimmed().isEmpty();
    const std::optional<Money> sum = any ? columnSum(field) : std::nullopt;
    return sum ? sum->toFixed() : QString();
}

QString StatementModel::ledgerText(int c) const
{
    if (c < 0 || c >= m_figures.size() || !m_figures[c].loaded)
        return {};
    const Figure &f = m_figures[c];
    // A comparison whose figure was loaded but not found shows emptyLedgerText.
    if (!f.found)
        return m_desc.emptyLedgerText;
    return m_desc.plainLedger ? f.value.toPlain() : f.value.toFixed();
}

Money StatementModel::ledger(int c) const
{
    return c >= 0 && c < m_figures.size() ? m_figures[c].value : Money();
}

std::optional<Money> StatementModel::entered(int c) const
{
    // Outside the comparisons the entered sum is zero, not nullopt.
    if (c < 0 || c >= m_desc.comparisons.size())
        return Money();
    MoneySum sum;
    for (int r = 0; r < m_rows.size(); ++r) {
        const std::optional<Money> v = evaluate(r, m_desc.comparisons[c].entered);
        if (!v)
            return std::nullopt;
        sum.add(*v);
    }
    return sum.result();
}

QString StatementModel::enteredText(int c) const
{
    if (c < 0 || c >= m_figures.size() || !m_figures[c].loaded)
        return {};
    const std::optional<Money> e = entered(c);
    return e ? e->toFixed() : QString();
}

QString StatementModel::differenceText(int c) const
{
    if (c < 0 || c >= m_figures.size() || !m_figures[c].loaded)
        return {};
    const std::optional<Money> e = entered(c);
    // Ledger less entered: 500 against 450 gives 50; a difference that does not fit leaves it
    // empty.
    const std::optional<Money> d = e ? Money::subtract(ledger(c), *e) : std::nullopt;
    return d ? d->toFixed() : QString();
}

bool StatementModel::keeps(int row) const
{
    const Keep &k = m_desc.keep;
    // Above0 keeps a row whose keep field is over zero; AnyNonZero one with any listed field not
    // zero.
    switch (k.rule) {
    case Keep::Rule::Always:
        return true;
    case Keep::Rule::Above0:
        return value(row, k.field).isPositive();
    case Keep::Rule::AnyNonZero:
        for (int f : k.fields)
            if (!value(row, f).isZero())
                return true;
        return false;
    }
    return true;
}

namespace {
StatementModel::Verdict refusal(const QString &message, int row, int field)
{
    StatementModel::Verdict v;
    v.kind = StatementModel::Verdict::Kind::Refuse;
    v.message = message;
    v.row = row;
    v.field = field;
    return v;
}
} // namespace

QString StatementModel::rowName(int row) const
{
    // row must be in range: it is indexed unchecked. With an office column and no caption, serial
    // 3, code X1, office 002 gives "Sl. No. 3 (X1, 002): ".
    const Row &r = m_rows[row];
    QString which = r.code;
    if (!m_desc.storage.officeColumn.isEmpty())
        which += QStringLiteral(", ") + r.office;
    if (!r.caption.isEmpty())
        which += QStringLiteral(", ") + r.caption;
    return QStringLiteral("Sl. No. %1 (%2): ").arg(r.serial).arg(which);
}

StatementModel::Verdict StatementModel::checkSizes() const
{
    // An amount too large to hold reads 0: counted so, it would pass for
    // something else than what the box shows.
    for (int r = 0; r < m_rows.size(); ++r) {
        for (int f : m_desc.amountFields()) {
            bool ok = true;
            // parse is called only for its ok flag; the first amount that fails, in row then field
            // order, is refused with the focus on it.
            Money::parse(text(r, f), &ok);
            if (ok)
                continue;
            const QString heading = m_desc.fields[f].heading.trimmed();
            // A single-row statement names the field alone.
            return refusal(m_desc.rows == Rows::Single ? heading + QStringLiteral(" is too large.")
                                                       : rowName(r) + heading + QStringLiteral(" is too large."),
                           r, f);
        }
    }
    bool fits = true;
    // Every comparison's entered sum must fit, then each summed field's column, then each other
    // computed field on every row; one failure refuses without focus.
    for (int c = 0; c < m_desc.comparisons.size(); ++c)
        fits = fits && entered(c).has_value();
    for (int f = 0; f < m_desc.fields.size() && fits; ++f) {
        const bool summed = m_desc.totalRowFields.contains(f)
            || std::any_of(m_desc.columnTotals.cbegin(), m_desc.columnTotals.cend(),
                           [f](const ColumnTotal &t) { return t.field == f; });
        if (summed)
            fits = columnSum(f).has_value();
        else if (m_desc.fields[f].kind == Field::Kind::Computed)
            for (int r = 0; r < m_rows.size() && fits; ++r)
                fits = evaluate(r, m_desc.fields[f].formula).has_value();
    }
    if (!fits)
        return refusal(QStringLiteral("A total is too large to be counted. Correct the amounts before saving."), -1, -1);
    return {};
}

StatementModel::Verdict StatementModel::check() const
{
    const auto refuse = refusal;
    if (const Verdict v = checkSizes(); v.kind != Verdict::Kind::Save)
        return v;
    Verdict clear;
    clear.kind = Verdict::Kind::Clear;

    auto allLedgersZero = [this] {
        for (int c = 0; c < m_desc.comparisons.size(); ++c)
            if (!ledger(c).isZero())
                return false;
        return true;
    };

    // Sums every comparison ledger and every row ledger: 100 and −100 clear even though neither is
    // zero.
    if (m_desc.zeroLedger == ZeroLedger::ClearsBeforeChecks) {
        MoneySum sum;
        for (int c = 0; c < m_desc.comparisons.size(); ++c)
            sum.add(ledger(c));
        for (const Row &r : m_rows)
            sum.add(r.ledger);
        if (sum.result() == Money())
            return clear;
    }
    for (int c = 0; c < m_desc.comparisons.size(); ++c) {
        const Comparison &cmp = m_desc.comparisons[c];
        // entered(c) is dereferenced unchecked because checkSizes already refused any comparison
        // whose sum does not fit; that check must stay before this loop.
        if (*entered(c) != ledger(c))
            return refuse(cmp.message, cmp.focusField >= 0 ? 0 : -1, cmp.focusField);
    }
    for (const RowCheck &rc : m_desc.rowChecks) {
        for (int r = 0; r < m_rows.size(); ++r) {
            if (!rc.onlyKind.isEmpty() && m_rows[r].kind.compare(rc.onlyKind, Qt::CaseInsensitive) != 0)
                continue;
            // The row-check sums are not checked by checkSizes; one that does not fit compares
            // unequal and refuses.
            if (evaluate(r, rc.entered) != value(r, rc.ledgerField))
                return refuse(rc.message, r, m_desc.firstAmountField());
        }
    }
    for (int f = 0; f < m_desc.fields.size(); ++f) {
        const QString &msg = m_desc.fields[f].requiredMessage;
        // A field with a required message refuses the first row whose text is blank.
        if (!msg.isEmpty())
            for (int r = 0; r < m_rows.size(); ++r)
                if (text(r, f).trimmed().isEmpty())
                    return refuse(msg, r, f);
    }
    // Unlike ClearsBeforeChecks, this clears only after every check passed and only where each
    // comparison ledger is itself zero.
    if (m_desc.zeroLedger == ZeroLedger::ClearsAfterChecks && allLedgersZero())
        return clear;
    if (m_desc.keep.refuseDropped) {
        // A row the save drops whose figure is 0 changes no total; one below
        // zero was counted in the total just checked and would be lost.
        for (int r = 0; r < m_rows.size(); ++r) {
            const Money figure = value(r, m_desc.keep.field);
            // Kept rows and rows whose figure is zero or above pass.
            if (keeps(r) || !figure.isNegative())
                continue;
            const Field &k = m_desc.fields.value(m_desc.keep.field);
            int focus = -1;
            // Focus falls on the first amount field not zero, or on none.
            for (int f : m_desc.amountFields())
                if (focus < 0 && !value(r, f).isZero())
                    focus = f;
            return refuse(rowName(r)
                              + QStringLiteral("%1 %2 is not above zero, and only amounts above zero "
                                               "are saved. Correct the row before saving.")
                                    .arg(k.heading.trimmed(), figure.toFixed()),
                          r, focus);
        }
    }
    // The empty verdict is the one check reads as Save at its start.
    return {};
}
