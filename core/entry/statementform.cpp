#include "statementform.h"

#include "entrywindow.h"

#include "core/db/dbconnection.h"
#include "core/db/recordset.h"
#include "core/values/messages.h"

#include <QSet>

#include <algorithm>

using namespace Statement;

Field Field::text(const QString &heading, Source source, int widthChars, Qt::Alignment align)
{
    Field f;
    f.kind = Kind::Text;
    f.heading = heading;
    f.source = source;
    f.widthChars = widthChars;
    f.align = align;
    return f;
}

Field Field::amount(const QString &heading, const QString &column, int widthChars)
{
    Field f;
    f.kind = Kind::Amount;
    f.heading = heading;
    f.column = column;
    f.widthChars = widthChars;
    f.align = Qt::AlignRight | Qt::AlignVCenter;
    return f;
}

Field Field::box(const QString &objectName, const QString &caption, const QString &column, bool shown)
{
    Field f = amount(caption, column);
    f.objectName = objectName;
    f.shown = shown;
    return f;
}

Field Field::computed(const QString &heading, const Terms &formula, bool fixedFormat, int widthChars)
{
    Field f;
    f.kind = Kind::Computed;
    f.heading = heading;
    f.formula = formula;
    f.fixedFormat = fixedFormat;
    f.widthChars = widthChars;
    f.align = Qt::AlignRight | Qt::AlignVCenter;
    return f;
}

Field Field::ledger(const QString &heading, int widthChars)
{
    Field f;
    f.kind = Kind::Ledger;
    f.heading = heading;
    f.widthChars = widthChars;
    f.align = Qt::AlignRight | Qt::AlignVCenter;
    return f;
}

QList<int> Description::amountFields() const
{
    QList<int> out;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].kind == Field::Kind::Amount)
            out << i;
    return out;
}

int Description::firstAmountField() const
{
    const QList<int> a = amountFields();
    return a.isEmpty() ? -1 : a.first();
}

int Description::firstShownAmountField() const
{
    for (int i : amountFields())
        if (fields[i].shown)
            return i;
    return -1;
}

namespace {
QString sourceText(const StatementModel::Row &r, Source source)
{
    switch (source) {
    case Source::Serial: return r.serial > 0 ? QString::number(r.serial) : QString();
    case Source::Code: return r.code;
    case Source::Name: return r.name;
    case Source::Office: return r.office;
    case Source::Kind: return r.kind;
    case Source::Caption: return r.caption;
    case Source::Extra0: return r.extras.value(0);
    case Source::Extra1: return r.extras.value(1);
    }
    return {};
}
} // namespace

StatementModel::StatementModel(Description desc) : m_desc(std::move(desc))
{
    m_figures.resize(m_desc.comparisons.size());
    if (m_desc.rows == Rows::Single) {
        Row r;
        r.serial = 1;
        m_rows << r;
    } else if (m_desc.rows == Rows::Fixed) {
        // The rows are the window's own: shown before any branch is named.
        buildRows(QString(), {});
    }
}

StatementModel::Offices StatementModel::offices(const QString &branch) const
{
    Offices out;
    if (!m_desc.expandMainBranch) {
        out.ok = true;
        out.codes << branch;
        return out;
    }
    Recordset rs;
    if (!OpenRecordset(rs, QStringLiteral("SELECT STR_MAIN_BR_CODE FROM TBL_MAIN_BRANCH WHERE STR_CTRL_BR_CODE = ?"),
                       {branch}))
        return out;
    if (rs.recordCount() > 0) {
        out.message = m_desc.keptOfficeRefusal;
        return out;
    }
    // Every office the branch keeps, in the order the links were made.
    if (!OpenRecordset(rs, QStringLiteral("SELECT STR_CTRL_BR_CODE FROM TBL_MAIN_BRANCH WHERE STR_MAIN_BR_CODE = ? "
                                          "ORDER BY rowid"), {branch}))
        return out;
    out.codes << branch;
    QSet<QString> seen{branch.toUpper()};
    for (; !rs.eof(); rs.moveNext()) {
        const QString code = rs.text(QStringLiteral("STR_CTRL_BR_CODE")).trimmed();
        if (!code.isEmpty() && !seen.contains(code.toUpper())) {
            seen.insert(code.toUpper());
            out.codes << code;
        }
    }
    out.ok = true;
    return out;
}

QString StatementModel::rowKey(const QString &office, const QString &code, const QString &kind) const
{
    if (m_desc.rows == Rows::Single)
        return QString();
    const QString o = m_desc.storage.officeColumn.isEmpty() ? QString() : office;
    return (o + QChar(0x1f) + code + QChar(0x1f) + kind).toUpper();
}

int StatementModel::find(const QString &office, const QString &code, const QString &kind) const
{
    const QString k = rowKey(office, code, kind);
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].key == k)
            return r;
    return -1;
}

bool StatementModel::readHeads(QList<Row> &out, const QStringList &offices) const
{
    const HeadList &h = m_desc.heads;
    QString sql = QStringLiteral("SELECT %1, %2").arg(h.codeColumn, h.nameColumn);
    for (const QString &c : h.extraColumns)
        sql += QStringLiteral(", ") + c;
    sql += QStringLiteral(" FROM ") + h.table;
    QVariantList params;
    if (!h.typeColumn.isEmpty()) {
        sql += QStringLiteral(" WHERE %1 = ?").arg(h.typeColumn);
        params << h.typeValue;
    }
    sql += QStringLiteral(" ORDER BY %1, rowid").arg(HeadNumberOrder(h.codeColumn, h.numberFrom));
    Recordset rs;
    if (!OpenRecordset(rs, sql, params))
        return false;
    int serial = 0;
    for (const QString &office : offices) {
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            Row r;
            r.office = office;
            r.code = rs.text(h.codeColumn);
            r.name = rs.text(h.nameColumn);
            for (const QString &c : h.extraColumns)
                r.extras << rs.text(c);
            r.serial = ++serial;
            r.key = rowKey(r.office, r.code, r.kind);
            out << r;
        }
    }
    return true;
}

bool StatementModel::readAccounts(QList<Row> &out, const QString &branch) const
{
    const QString stored = m_desc.accountParents ? appState().*(m_desc.accountParents) : QString();
    const auto parents = ConfigList::parse(stored);
    if (!parents) {
        Messages::inform(QStringLiteral("The account list of the Basic Configuration for this statement %1. "
                                        "Correct it in the Basic Configuration window and start Orvalen again.")
                             .arg(ConfigList::problem(stored, false)));
        return false;
    }
    // The head office lists every account; other offices those common to both and their own.
    const QStringList kinds = branch.trimmed() == QLatin1String("00018")
        ? QStringList{QStringLiteral("HO"), QStringLiteral("CO"), QStringLiteral("BO")}
        : QStringList{QStringLiteral("CO"), QStringLiteral("BO")};
    QVariantList params;
    for (const QString &p : *parents)
        params << p;
    for (const QString &k : kinds)
        params << k;
    Recordset rs;
    if (!OpenRecordset(rs, QStringLiteral("SELECT STR_ACCOUNT_CODE, STR_ACCOUNT_NAME FROM TBL_ACCOUNT WHERE PARENT_CODE IN (%1) "
                                          "AND TRANSACTION_STATUS = 'Y' AND STR_ACCOUNT_FOR IN (%2) "
                                          "ORDER BY PARENT_CODE, STR_ACCOUNT_CODE")
                               .arg(SqlPlaceholders(parents->size()), SqlPlaceholders(kinds.size())),
                       params))
        return false;
    int serial = 0;
    for (; !rs.eof(); rs.moveNext()) {
        Row r;
        r.office = branch;
        r.code = rs.text(QStringLiteral("STR_ACCOUNT_CODE"));
        r.name = rs.text(QStringLiteral("STR_ACCOUNT_NAME"));
        r.serial = ++serial;
        r.key = rowKey(r.office, r.code, r.kind);
        out << r;
    }
    return true;
}

std::optional<QList<StatementModel::Row>> StatementModel::listRows(const QString &branch, const QStringList &offices) const
{
    QList<Row> rows;
    switch (m_desc.rows) {
    case Rows::Heads:
        if (!readHeads(rows, offices))
            return std::nullopt;
        break;
    case Rows::Accounts:
        if (!readAccounts(rows, branch))
            return std::nullopt;
        break;
    case Rows::Fixed: {
        int serial = 0;
        for (const FixedRow &f : m_desc.fixedRows) {
            Row r;
            r.office = branch;
            r.code = f.code;
            r.name = f.name;
            r.kind = f.kind;
            r.caption = f.caption;
            r.readsLedger = f.readsLedger;
            r.serial = ++serial;
            r.key = rowKey(r.office, r.code, r.kind);
            rows << r;
        }
        break;
    }
    case Rows::Single: {
        Row r;
        r.office = branch;
        r.serial = 1;
        rows << r;
        break;
    }
    }
    return rows;
}

QString StatementModel::keyUnder(const Row &r, const QString &branch) const
{
    // Amounts typed on the rows of the branch itself follow it to the branch
    // that takes its place (the window has asked whether they should); its
    // other offices' rows keep their own keys.
    if (!m_desc.storage.officeColumn.isEmpty() && !m_branch.isEmpty()
        && m_branch.compare(branch, Qt::CaseInsensitive) != 0 && r.office.compare(m_branch, Qt::CaseInsensitive) == 0)
        return rowKey(branch, r.code, r.kind);
    return r.key;
}

StatementModel::Missing StatementModel::typedMissingFrom(const QList<Row> &rows, const QString &branch) const
{
    Missing out;
    if (m_desc.rows == Rows::Single)
        return out;
    QSet<QString> listed;
    for (const Row &r : rows)
        listed.insert(r.key);
    for (const Row &r : m_rows) {
        if (!r.holdsTypedFigure())
            continue;
        if (listed.contains(r.key) || listed.contains(keyUnder(r, branch)))
            out.othersStay = true;
        else
            out.rows << rowLabel(r);
    }
    return out;
}

QString StatementModel::rowLabel(const Row &r) const
{
    return m_desc.storage.officeColumn.isEmpty() ? r.code : r.code + QStringLiteral(" of ") + r.office;
}

void StatementModel::takeRows(QList<Row> rows, const QString &branch)
{
    // What was typed or loaded stays with its key.
    QHash<QString, const Row *> old;
    QHash<QString, const Row *> moved;
    for (const Row &r : m_rows) {
        old.insert(r.key, &r);
        if (!r.typed.isEmpty() && keyUnder(r, branch) != r.key)
            moved.insert(keyUnder(r, branch), &r);
    }
    for (Row &r : rows) {
        if (const Row *o = old.value(r.key)) {
            r.amounts = o->amounts;
            r.typed = o->typed;
            r.ledgerText = o->ledgerText;
            r.ledger = o->ledger;
            r.ledgerFound = o->ledgerFound;
            r.edited = o->edited;
            r.marked = o->marked;
        } else if (const Row *m = moved.value(r.key)) {
            for (int f : m->typed)
                r.amounts.insert(f, m->amounts.value(f));
            r.typed = m->typed;
            r.edited = true;
        }
    }
    if (m_branch.compare(branch, Qt::CaseInsensitive) != 0)
        m_shownKey.clear();
    m_branch = branch;
    m_rows = rows;
}

bool StatementModel::buildRows(const QString &branch, const QStringList &offices)
{
    std::optional<QList<Row>> rows = listRows(branch, offices);
    if (!rows)
        return false;
    takeRows(std::move(*rows), branch);
    return true;
}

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
    if (f.kind == Field::Kind::Computed)
        return evaluate(row, f.formula);
    return value(row, field);
}

std::optional<Money> StatementModel::columnSum(int field) const
{
    MoneySum sum;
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
        for (const Term &t : f.formula)
            any = any || !text(row, t.field).trimmed().isEmpty();
        if (!any) {
            if (f.fixedAfterEdit && r.edited)
                return Money().toFixed();
            return m_shownKey.isEmpty() ? QString() : f.notStoredText;
        }
        const std::optional<Money> v = evaluate(row, f.formula);
        if (!v)
            return QString();   // too large to show: never a wrong figure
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
    if (f.kind == Field::Kind::Computed)
        return evaluate(row, f.formula).value_or(Money());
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
    r.amounts.insert(field, t);
    if (typed) {
        r.typed.insert(field);
        r.edited = true;
    } else {
        r.typed.remove(field);
    }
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
    return row >= 0 && row < m_rows.size() && m_rows[row].typed.contains(field);
}

bool StatementModel::hasTypedAmounts() const
{
    for (const Row &r : m_rows)
        if (!r.typed.isEmpty())
            return true;
    return false;
}

bool StatementModel::Row::holdsTypedFigure() const
{
    for (int f : typed)
        if (!amounts.value(f).isEmpty())
            return true;
    return false;
}

bool StatementModel::hasTypedFigures() const
{
    for (const Row &r : m_rows)
        if (r.holdsTypedFigure())
            return true;
    return false;
}

void StatementModel::setRowLedger(int row, const Money &v)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].ledger = v;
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
    for (int r = 0; r < m_rows.size() && !any; ++r)
        any = !text(r, field).trimmed().isEmpty();
    const std::optional<Money> sum = any ? columnSum(field) : std::nullopt;
    return sum ? sum->toFixed() : QString();
}

QString StatementModel::ledgerProblem() const
{
    for (const Comparison &c : m_desc.comparisons) {
        const QString p = (appState().*(c.check)).problem();
        if (!p.isEmpty())
            return p;
    }
    return {};
}

bool StatementModel::readsRowLedgers() const
{
    bool perRow = !m_desc.rowChecks.isEmpty();
    for (const Field &f : m_desc.fields)
        perRow = perRow || f.kind == Field::Kind::Ledger;
    return perRow;
}

std::optional<StatementModel::Ledgers> StatementModel::readLedgers(const QString &branch, const QDate &date) const
{
    Ledgers out;
    for (const Comparison &c : m_desc.comparisons) {
        const LedgerCheck::Figure f = (appState().*(c.check)).read(branch, date);
        if (!f.ok) {
            Messages::inform(f.error);
            return std::nullopt;
        }
        out.figures << Figure{true, f.found, f.value};
    }
    if (!readsRowLedgers())
        return out;
    for (const Row &r : m_rows) {
        Figure figure;
        if (r.readsLedger) {
            const LedgerCheck::Figure f
                = LedgerCheck::fixed(QStringLiteral("row"), LedgerCheck::Kind::OneAccount, {r.code}).read(branch, date);
            if (!f.ok) {
                Messages::inform(f.error);
                return std::nullopt;
            }
            figure = {true, f.found, f.value};
        }
        out.rows << figure;
    }
    return out;
}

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

bool StatementModel::loadLedger(const QString &branch, const QDate &date)
{
    const std::optional<Ledgers> l = readLedgers(branch, date);
    if (!l)
        return false;
    applyLedgers(*l);
    return true;
}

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

bool StatementModel::loadStored(const QString &branch, const QDate &date, bool *found)
{
    const Storage &s = m_desc.storage;
    *found = false;
    // Nothing in the ledger: a stored row would stand against a figure it
    // can never agree with. It is not shown; the statement shows what it
    // shows with nothing stored, and typed amounts stay.
    bool noLedger = false;
    if (s.storedNeedsLedger && !m_figures.isEmpty()) {
        noLedger = true;
        for (const Figure &f : m_figures)
            noLedger = noLedger && !f.found;
    }
    QVariantList params;
    const QString where = keyWhere(params, branch, date, !s.loadAllTypes);
    Recordset rs;
    if (!OpenRecordset(rs, QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY rowid").arg(s.table, where), params))
        return false;
    const QList<int> amounts = m_desc.amountFields();
    if (noLedger) {
        // What it hides is named by the accounts of the ledger it wants.
        if (rs.recordCount() > 0)
            for (const Comparison &c : m_desc.comparisons)
                for (const QString &a : (appState().*(c.check)).accounts())
                    if (!m_hidden.contains(a))
                        m_hidden << a;
        if (s.emptyWhenNothingStored)
            for (Row &r : m_rows)
                for (int f : amounts)
                    if (!r.typed.contains(f))
                        r.amounts.insert(f, m_desc.fields[f].notStoredText);
        return true;
    }
    *found = rs.recordCount() > 0;
    // A row checked against its own ledger figure reads its stored row only
    // when the ledger holds that figure; otherwise the row stays as it is.
    const bool perRow = readsRowLedgers();
    auto skipped = [&](const Row &r) { return perRow && r.readsLedger && !r.ledgerFound; };
    auto fill = [&](Row &r) {
        for (int f : amounts) {
            const Money v = rs.money(m_desc.fields[f].column);
            r.amounts.insert(f, m_desc.fields[f].fixedFormat ? v.toFixed() : v.toPlain());
            r.typed.remove(f);
        }
        m_totalRowShown = true;
    };
    auto empty = [&](Row &r) {
        for (int f : amounts) {
            r.amounts.insert(f, m_desc.fields[f].notStoredText);
            r.typed.remove(f);
        }
    };
    if (m_desc.rows == Rows::Single) {
        if (*found) {
            fill(m_rows[0]);
        } else if (s.emptyWhenNothingStored) {
            empty(m_rows[0]);
        }
        return true;
    }
    // Every stored row goes to the row of its key; of two for one key the later wins.
    QSet<int> filled;
    for (; !rs.eof(); rs.moveNext()) {
        const QString office = s.officeColumn.isEmpty() ? branch : rs.text(s.officeColumn).trimmed();
        const QString code = s.codeColumn.isEmpty() ? QString() : rs.text(s.codeColumn).trimmed();
        const QString kind = s.kindColumn.isEmpty() ? QString() : rs.text(s.kindColumn).trimmed();
        const int r = find(office, code, kind);
        if (r < 0)
            continue;
        if (skipped(m_rows[r])) {
            if (!m_hidden.contains(rowLabel(m_rows[r])))
                m_hidden << rowLabel(m_rows[r]);
            continue;
        }
        fill(m_rows[r]);
        filled.insert(r);
    }
    if (s.emptyWhenNothingStored)
        for (int r = 0; r < m_rows.size(); ++r)
            if (!filled.contains(r) && !skipped(m_rows[r]))
                empty(m_rows[r]);
    return true;
}

void StatementModel::emptyLoaded(bool keepTypedEmpty)
{
    const QList<int> amounts = m_desc.amountFields();
    for (Row &r : m_rows) {
        for (int f : amounts) {
            if (!r.typed.contains(f))
                r.amounts.remove(f);
            else if (r.amounts.value(f).isEmpty() && !keepTypedEmpty)
                r.typed.remove(f);   // nothing typed there to keep
        }
        r.ledgerText.clear();
        r.ledger = Money();
        r.ledgerFound = false;
        r.marked.clear();
    }
}

bool StatementModel::load(const QString &branch, const QDate &date)
{
    forgetFigures();
    const QString key = branch.toUpper() + u'|' + date.toString(Qt::ISODate);
    // Typed amounts stay on their rows over whatever the load fills or
    // empties. A cell typed empty stays so only for the branch and date it
    // was emptied for: elsewhere it shows what is stored there.
    const bool again = key == m_lastLoadKey;
    QHash<int, QHash<int, QString>> typed;
    for (int r = 0; r < m_rows.size(); ++r)
        for (int f : m_rows[r].typed)
            if (again || !m_rows[r].amounts.value(f).isEmpty())
                typed[r].insert(f, m_rows[r].amounts.value(f));
    // Until this load is complete no load stands: a failure never leaves the
    // key of the one before.
    m_shownKey.clear();
    m_lastLoadKey.clear();
    m_stored.reset();
    m_hidden.clear();
    auto fail = [this] {
        forgetFigures();
        return false;
    };
    // Loaded figures are those of now: whatever was loaded before goes first.
    emptyLoaded(again);
    if (m_desc.beforeLoad && !m_desc.beforeLoad(*this, branch, date))
        return fail();
    if (!loadLedger(branch, date))
        return fail();
    bool found = false;
    if (!loadStored(branch, date, &found))
        return fail();
    if (!found && m_desc.whenNothingStored && !m_desc.whenNothingStored(*this, branch, date))
        return fail();
    m_stored = storedRowsNow(branch, date);
    if (!m_stored)
        return fail();
    for (Row &r : m_rows)
        r.edited = false;
    for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
        Row &r = m_rows[it.key()];
        for (auto f = it->cbegin(); f != it->cend(); ++f) {
            r.amounts.insert(f.key(), f.value());
            r.typed.insert(f.key());
            r.marked.remove(f.key());
        }
        r.edited = true;
    }
    m_shownKey = key;
    m_lastLoadKey = key;
    m_typedDropped = false;
    m_loaded = true;
    m_loadedBranch = branch;
    m_loadedDate = date;
    if (m_desc.afterLoad)
        m_desc.afterLoad(*this);
    return true;
}

void StatementModel::dropTyped()
{
    m_typedDropped = m_typedDropped || hasTypedAmounts();
    for (Row &r : m_rows) {
        for (int f : std::as_const(r.typed))
            r.amounts.remove(f);
        r.typed.clear();
        r.edited = false;
    }
}

void StatementModel::forgetFigures()
{
    for (Figure &f : m_figures)
        f = Figure();
    m_loaded = false;
    m_loadedBranch.clear();
    m_loadedDate = QDate();
}

void StatementModel::clear()
{
    for (Row &r : m_rows) {
        r.amounts.clear();
        r.typed.clear();
        r.ledgerText.clear();
        r.ledger = Money();
        r.ledgerFound = false;
        r.edited = false;
        r.marked.clear();
    }
    forgetFigures();
    m_shownKey.clear();
    m_lastLoadKey.clear();
    m_typedDropped = false;
    m_stored.reset();
    m_hidden.clear();
    m_totalRowShown = false;
}

QString StatementModel::ledgerText(int c) const
{
    if (c < 0 || c >= m_figures.size() || !m_figures[c].loaded)
        return {};
    const Figure &f = m_figures[c];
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
    const std::optional<Money> d = e ? Money::subtract(ledger(c), *e) : std::nullopt;
    return d ? d->toFixed() : QString();
}

bool StatementModel::keeps(int row) const
{
    const Keep &k = m_desc.keep;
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
            Money::parse(text(r, f), &ok);
            if (ok)
                continue;
            const QString heading = m_desc.fields[f].heading.trimmed();
            return refusal(m_desc.rows == Rows::Single ? heading + QStringLiteral(" is too large.")
                                                       : rowName(r) + heading + QStringLiteral(" is too large."),
                           r, f);
        }
    }
    bool fits = true;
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
        if (*entered(c) != ledger(c))
            return refuse(cmp.message, cmp.focusField >= 0 ? 0 : -1, cmp.focusField);
    }
    for (const RowCheck &rc : m_desc.rowChecks) {
        for (int r = 0; r < m_rows.size(); ++r) {
            if (!rc.onlyKind.isEmpty() && m_rows[r].kind.compare(rc.onlyKind, Qt::CaseInsensitive) != 0)
                continue;
            if (evaluate(r, rc.entered) != value(r, rc.ledgerField))
                return refuse(rc.message, r, m_desc.firstAmountField());
        }
    }
    for (int f = 0; f < m_desc.fields.size(); ++f) {
        const QString &msg = m_desc.fields[f].requiredMessage;
        if (!msg.isEmpty())
            for (int r = 0; r < m_rows.size(); ++r)
                if (text(r, f).trimmed().isEmpty())
                    return refuse(msg, r, f);
    }
    if (m_desc.zeroLedger == ZeroLedger::ClearsAfterChecks && allLedgersZero())
        return clear;
    if (m_desc.keep.refuseDropped) {
        // A row the save drops whose figure is 0 changes no total; one below
        // zero was counted in the total just checked and would be lost.
        for (int r = 0; r < m_rows.size(); ++r) {
            const Money figure = value(r, m_desc.keep.field);
            if (keeps(r) || !figure.isNegative())
                continue;
            const Field &k = m_desc.fields.value(m_desc.keep.field);
            int focus = -1;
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
    return {};
}

StatementModel::SavePlan StatementModel::savePlan(const QString &branch, const QDate &date) const
{
    const Storage &s = m_desc.storage;
    SavePlan plan;
    plan.deleteSql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(s.table, keyWhere(plan.deleteParams, branch, date, true));

    const QStringList columns = storedColumns();
    const QList<int> amounts = m_desc.amountFields();
    plan.insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(s.table, columns.join(QStringLiteral(", ")), SqlPlaceholders(columns.size()));

    for (int r = 0; r < m_rows.size(); ++r) {
        if (!keeps(r))
            continue;
        const Row &row = m_rows[r];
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
    const std::optional<Ledgers> now = readLedgers(branch, date);
    if (!now)
        return Seen::Failed;
    if (!sameLedgers(*now)) {
        applyLedgers(*now);
        return Seen::LedgerChanged;
    }
    const std::optional<QStringList> stored = storedRowsNow(branch, date);
    if (!stored)
        return Seen::Failed;
    return *stored == m_stored.value_or(QStringList()) ? Seen::Same : Seen::StoredChanged;
}

StatementModel::Seen StatementModel::save(const QString &branch, const QDate &date)
{
    const SavePlan plan = savePlan(branch, date);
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
        return seen;
    case SaveOutcome::Failed:
        break;
    }
    return Seen::Failed;
}
