/*
 * Describes statement fields through small factory helpers and implements the row-listing half of
 * StatementModel: which offices a branch covers, the rows read from heads, accounts, fixed
 * descriptions or a single box row, and the key that ties each row's amounts to its office, code
 * and kind. buildRows runs listRows, which reads the rows, then takeRows, which carries typed and
 * loaded amounts onto rows with the same or a moved key and rewrites the load state's typed cells.
 * The remaining helpers build the texts that questions and messages use to name rows, boxes and
 * stored figures.
 */
#include "statementform.h"

#include "loadwords.h"

#include "core/db/dbconnection.h"
#include "core/db/recordset.h"
#include "core/values/messages.h"

#include <QSet>

#include <algorithm>

using namespace Statement;

// Only kind, heading, source, width and alignment are set; every other member keeps its default,
// so column is empty and shown is true.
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

// Amounts are always right-aligned; column names the stored column the figure is read from and
// saved to.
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

// A box is an amount whose heading is the caption, at amount's default width of 14.
Field Field::box(const QString &objectName, const QString &caption, const QString &column, bool shown)
{
    Field f = amount(caption, column);
    f.objectName = objectName;
    f.shown = shown;
    return f;
}

// Like amount fields, computed figures are always right-aligned; they have no column.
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

// A ledger field has no column, source or formula.
Field Field::ledger(const QString &heading, int widthChars)
{
    Field f;
    f.kind = Kind::Ledger;
    f.heading = heading;
    f.widthChars = widthChars;
    f.align = Qt::AlignRight | Qt::AlignVCenter;
    return f;
}

// Indices of the Amount fields, in field order. Position i in this list is the index that amount
// lists such as StoredRow::amounts use, and figuresNamed pairs them that way.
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
    // -1 when the description has no Amount field.
    return a.isEmpty() ? -1 : a.first();
}

// Hidden boxes are skipped, so this can differ from firstAmountField; -1 when no amount is shown.
int Description::firstShownAmountField() const
{
    for (int i : amountFields())
        if (fields[i].shown)
            return i;
    return -1;
}

QString StatementModel::sourceText(const Row &r, Source source)
{
    switch (source) {
    // A serial of zero or less shows as empty text.
    case Source::Serial: return r.serial > 0 ? QString::number(r.serial) : QString();
    case Source::Code: return r.code;
    case Source::Name: return r.name;
    case Source::Office: return r.office;
    case Source::Kind: return r.kind;
    case Source::Caption: return r.caption;
    // value() gives an empty string when the row has fewer extras.
    case Source::Extra0: return r.extras.value(0);
    case Source::Extra1: return r.extras.value(1);
    }
    return {};
}

StatementModel::StatementModel(Description desc) : m_desc(std::move(desc))
{
    // One figure slot per comparison, kept in the same order.
    m_figures.resize(m_desc.comparisons.size());
    // A single-row statement gets its one row at once, with serial 1 and an empty key (rowKey
    // returns empty for Single).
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
    // Without expansion the typed branch alone is accepted and nothing is queried.
    if (!m_desc.expandMainBranch) {
        out.ok = true;
        out.codes << branch;
        return out;
    }
    Recordset rs;
    // A query failure returns ok false with an empty message.
    if (!OpenRecordset(rs, QStringLiteral("SELECT STR_MAIN_BR_CODE FROM TBL_MAIN_BRANCH WHERE STR_CTRL_BR_CODE = ?"),
                       {branch}))
        return out;
    // Any link naming the branch as a kept office refuses it, with ok left false.
    if (rs.recordCount() > 0) {
        out.message = m_desc.keptOfficeRefusal;
        return out;
    }
    // Every office the branch keeps, in the order the links were made.
    if (!OpenRecordset(rs, QStringLiteral("SELECT STR_CTRL_BR_CODE FROM TBL_MAIN_BRANCH WHERE STR_MAIN_BR_CODE = ? "
                                          "ORDER BY rowid"), {branch}))
        return out;
    // The branch comes first. Codes are trimmed, blanks are skipped and duplicates are compared in
    // upper case. Example: branch "a1" with links "A1", " b2 " and "B2" gives ["a1", "b2"].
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
    // Every Single row shares the empty key.
    if (m_desc.rows == Rows::Single)
        return QString();
    // Without an office column the office is left out, so the same code and kind in two offices
    // share one key.
    const QString o = m_desc.storage.officeColumn.isEmpty() ? QString() : office;
    // Parts are joined by the 0x1f separator and upper-cased. Example: office "br1", code "h01",
    // kind "" gives "BR1", separator, "H01", separator.
    return (o + QChar(0x1f) + code + QChar(0x1f) + kind).toUpper();
}

int StatementModel::find(const QString &office, const QString &code, const QString &kind) const
{
    const QString k = rowKey(office, code, kind);
    // A linear scan in which the first matching key wins.
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].key == k)
            return r;
    return -1;
}

// The head table is queried once and replayed for each office with moveFirst. Serials run across
// offices, so 3 heads in 2 offices give serials 1 to 6. Head rows keep an empty kind.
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
    // Rows are ordered by HeadNumberOrder of the code column from numberFrom on; rowid breaks
    // ties.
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
    // accountParents points to a member of appState(); when it is null the stored list is empty.
    const QString stored = m_desc.accountParents ? appState().*(m_desc.accountParents) : QString();
    const auto parents = ConfigList::parse(stored);
    // A list that does not parse is reported to the user and stops the listing.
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
    // Parameters follow the placeholder order: every parent first, then every kind.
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
    // Account rows take the typed branch as their office and an empty kind; serials start at 1.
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

// nullopt comes only from a failed read of heads or accounts. Fixed and Single rows are built from
// the description and always succeed.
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
    // Unlike the constructor's row, this row names the branch as its office; its key stays empty.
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

// Example: with an office column, m_branch "B1" and branch "B2", a row of office "b1" takes the
// key built with "B2", while a row of office "C3" keeps its own key.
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

// True only when an office column exists and at least two rows differ in office, ignoring case; an
// empty list gives false.
bool StatementModel::namesOffices(const QList<Row> &rows) const
{
    if (m_desc.storage.officeColumn.isEmpty())
        return false;
    for (const Row &r : rows)
        if (r.office.compare(rows.first().office, Qt::CaseInsensitive) != 0)
            return true;
    return false;
}

QString StatementModel::gridText(const Row &r) const
{
    // Only shown, non-zero-width Text fields other than Serial count; blank texts are dropped, and
    // the rest are joined by single spaces.
    QStringList texts;
    for (const Field &f : m_desc.fields)
        if (f.kind == Field::Kind::Text && f.source != Source::Serial && f.shown && f.widthChars > 0)
            if (const QString t = sourceText(r, f.source).trimmed(); !t.isEmpty())
                texts << t;
    return texts.join(u' ');
}

QStringList StatementModel::rowLabels(const QList<Row> &rows, bool withOffice) const
{
    // The code where the grid shows it, else the name it shows.
    bool codeShown = true;
    // The last Text field sourced from Code decides; with no such field the code counts as shown.
    for (const Field &f : m_desc.fields)
        if (f.kind == Field::Kind::Text && f.source == Source::Code)
            codeShown = f.shown && f.widthChars > 0;
    QList<LoadWords::RowName> names;
    names.reserve(rows.size());
    for (const Row &r : rows) {
        // A row with a blank name falls back to its code.
        const QString which = codeShown || r.name.trimmed().isEmpty() ? r.code : r.name.trimmed();
        const QString of = withOffice ? QStringLiteral(" of ") + r.office : QString();
        // Each entry pairs the short label with the grid text, both with the office suffix, and
        // LoadWords::rowNames chooses between them.
        names.append({which + of, gridText(r) + of});
    }
    return LoadWords::rowNames(names);
}

QStringList StatementModel::rowsShown(const QList<Row> &rows) const
{
    QList<LoadWords::RowName> names;
    names.reserve(rows.size());
    for (const Row &r : rows)
        names.append({(r.code + u' ' + r.name).trimmed(), gridText(r)});
    return LoadWords::rowNames(names);
}

QString StatementModel::boxName(int field) const
{
    const Field &f = m_desc.fields[field];
    // A box with no item letter is named by its trimmed heading.
    return f.item.isEmpty() ? f.heading.trimmed() : f.item;
}

QString StatementModel::figuresNamed(const QList<Money> &amounts) const
{
    const QList<int> fields = m_desc.amountFields();
    // A statement with a single amount field names its figure alone, even when it is zero.
    if (fields.size() == 1)
        return amounts.value(0).toFixed();
    QStringList out;
    // amounts[i] belongs to the i-th amount field. Example: headings "Dr" and "Cr" with amounts 5
    // and 0 give "(Dr " plus the fixed text of 5 plus ")"; when every amount is zero the result is
    // "0.00".
    for (int i = 0; i < fields.size(); ++i)
        if (const Money m = amounts.value(i); !m.isZero())
            out << m_desc.fields[fields[i]].heading.trimmed() + u' ' + m.toFixed();
    return out.isEmpty() ? QStringLiteral("0.00") : u'(' + out.join(QStringLiteral(", ")) + u')';
}

QString StatementModel::hiddenName(const QString &row, const QList<Money> &amounts) const
{
    // Only shown boxes are named, zero figures included; a missing amount is a default Money.
    if (m_desc.rows == Rows::Single) {
        // A statement of boxes: each box with its figure.
        const QList<int> fields = m_desc.amountFields();
        QStringList boxes;
        for (int i = 0; i < fields.size(); ++i)
            if (m_desc.fields[fields[i]].shown)
                boxes << boxName(fields[i]) + u' ' + amounts.value(i).toFixed();
        return LoadWords::names(boxes);
    }
    return row + u' ' + figuresNamed(amounts);
}

QString StatementModel::storedName(const StoredRow &row, bool withOffice) const
{
    return row.code + (withOffice ? QStringLiteral(" of ") + row.office : QString()) + u' '
        + figuresNamed(row.amounts);
}

void StatementModel::takeRows(QList<Row> rows, const QString &branch)
{
    // What was typed stays with its key, and so does what was loaded while
    // the office stays: another office shows none of the figures loaded for
    // this one.
    const bool otherOffice = m_branch.compare(branch, Qt::CaseInsensitive) != 0;
    // Both maps point into m_rows, which is why m_rows is replaced only at the end. moved indexes
    // rows that have typed amounts by the key they take under the new branch.
    QHash<QString, const Row *> old;
    QHash<QString, const Row *> moved;
    for (const Row &r : m_rows) {
        old.insert(r.key, &r);
        if (!typedOn(r).isEmpty() && keyUnder(r, branch) != r.key)
            moved.insert(keyUnder(r, branch), &r);
    }
    QHash<QString, QString> typed;
    for (Row &r : rows) {
        if (const Row *o = old.value(r.key)) {
            const QHash<int, QString> t = typedOn(*o);
            // For another office only the typed texts survive; loaded figures, ledger values and
            // marks are dropped.
            if (otherOffice) {
                for (auto f = t.cbegin(); f != t.cend(); ++f)
                    r.amounts.insert(f.key(), o->amounts.value(f.key()));
                r.edited = !t.isEmpty();
            } else {
                r.amounts = o->amounts;
                r.ledgerText = o->ledgerText;
                r.ledger = o->ledger;
                r.ledgerFound = o->ledgerFound;
                r.edited = o->edited;
                r.marked = o->marked;
            }
            for (auto f = t.cbegin(); f != t.cend(); ++f)
                typed.insert(LoadState::cell(r.key, f.key()), f.value());
        } else if (const Row *m = moved.value(r.key)) {
            const QHash<int, QString> t = typedOn(*m);
            for (auto f = t.cbegin(); f != t.cend(); ++f) {
                r.amounts.insert(f.key(), f.value());
                typed.insert(LoadState::cell(r.key, f.key()), f.value());
            }
            r.edited = true;
        }
    }
    // What was typed lives on the rows now listed.
    for (int r = 0; r < m_rows.size(); ++r)
        for (int f : m_desc.amountFields())
            m_state->untype(cellOf(r, f));
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        m_state->type(it.key(), it.value());
    // A figure loaded for another office must not show here, so the shown state and the figures
    // are reset.
    if (otherOffice) {
        m_shown = false;
        forgetFigures();
    }
    m_branch = branch;
    m_rows = rows;
}

bool StatementModel::buildRows(const QString &branch, const QStringList &offices)
{
    std::optional<QList<Row>> rows = listRows(branch, offices);
    // A failed listing leaves the current rows, branch and typed state untouched.
    if (!rows)
        return false;
    takeRows(std::move(*rows), branch);
    return true;
}
