/*
 * Validates the configuration lists that name a check's accounts and reads ledger figures for them
 * from TBL_CLOSING_ENTRIES. A LedgerCheck parses its stored list once, when it is constructed.
 * problem() refuses a bad list before any query is built. accountTest binds the account codes and
 * gives the account test, which read and readByOffice extend with offices and the date. Kinds
 * Accounts and Children sum their rows; the other two take a single row in a fixed order.
 */
#include "ledgercheck.h"

#include "recordset.h"

#include <QRegularExpression>

namespace ConfigList {

std::optional<QStringList> parse(const QString &stored)
{
    // The whole text must be quoted codes separated by commas: "'A', 'B'" passes, while "A,B",
    // "'A',,'B'" and an empty text fail. No code may hold a quote or a comma.
    static const QRegularExpression whole(
        QStringLiteral("^\\s*'[^',]+'\\s*(,\\s*'[^',]+'\\s*)*$"));
    if (!whole.match(stored).hasMatch())
        return std::nullopt;
    static const QRegularExpression code(QStringLiteral("'([^',]+)'"));
    QStringList out;
    for (auto it = code.globalMatch(stored); it.hasNext();) {
        // A code of blanks only, such as "' '", passes the pattern but is empty once trimmed, and
        // that refuses the whole list.
        const QString c = it.next().captured(1).trimmed();
        if (c.isEmpty())
            return std::nullopt;
        out << c;
    }
    return out;
}

QString display(const QString &stored)
{
    QString s = stored;
    return s.remove(u'\'');
}

QString problem(const QString &stored, bool exactlyOne)
{
    const auto codes = parse(stored);
    // A blank text is told apart from a malformed one, so the message can say "is empty".
    if (!codes)
        return stored.trimmed().isEmpty()
            ? QStringLiteral("is empty")
            : QStringLiteral("must hold account codes in single quotes, separated by commas");
    if (exactlyOne && codes->size() != 1)
        return QStringLiteral("must hold exactly one account code in single quotes");
    return {};
}

} // namespace ConfigList

LedgerCheck::LedgerCheck(QString name, QString column, Kind kind, QString storedList)
    : m_name(std::move(name)), m_column(std::move(column)), m_kind(kind), m_stored(std::move(storedList))
{
    // A malformed list leaves no accounts; problem() still reports it, since it tests the stored
    // text and not this list.
    m_accounts = ConfigList::parse(m_stored).value_or(QStringList());
}

LedgerCheck LedgerCheck::fixed(QString name, Kind kind, QStringList accounts)
{
    LedgerCheck c;
    c.m_name = std::move(name);
    c.m_kind = kind;
    c.m_accounts = std::move(accounts);
    // A fixed check has no stored list, so problem() skips the list test for it.
    c.m_fixed = true;
    return c;
}

QString LedgerCheck::problem() const
{
    if (m_fixed)
        return {};
    const QString why = ConfigList::problem(m_stored, m_kind == Kind::OneAccount);
    if (why.isEmpty())
        return {};
    return QStringLiteral("The account list \"%1\" of the Basic Configuration %2. "
                          "Correct it in the Basic Configuration window and start Orvalen again.")
        .arg(m_column, why);
}

QString LedgerCheck::accountTest(QVariantList *params) const
{
    // The account codes go into params first, because the account test comes first in every query
    // that uses it.
    const QString marks = SqlPlaceholders(m_accounts.size());
    for (const QString &a : m_accounts)
        *params << a;
    switch (m_kind) {
    case Kind::OneAccount:
    case Kind::Accounts:
        break;
    case Kind::Children:
    case Kind::FirstChildRow:
        // These kinds match the accounts whose PARENT_CODE is a listed code, not the listed codes
        // themselves.
        return QStringLiteral("STR_ACCOUNT_CODE IN (SELECT STR_ACCOUNT_CODE FROM TBL_ACCOUNT "
                              "WHERE PARENT_CODE IN (%1))").arg(marks);
    }
    return QStringLiteral("STR_ACCOUNT_CODE IN (%1)").arg(marks);
}

LedgerCheck::Figure LedgerCheck::read(const QStringList &branches, const QDate &closingDate) const
{
    Figure f;
    f.problem = problem();
    if (!f.problem.isEmpty())
        return f;
    // With no offices or no valid date there is nothing to compare. The result is then ok with
    // found false, which gives a figure of zero, and no query runs.
    if (branches.isEmpty() || !closingDate.isValid()) {
        f.ok = true;
        return f;
    }
    QVariantList params;
    const QString test = accountTest(&params);
    const QString where = QStringLiteral(" FROM TBL_CLOSING_ENTRIES WHERE %1 AND STR_BRANCH_CODE IN (%2) "
                                         "AND DT_CLOSING_DATE = ?").arg(test, SqlPlaceholders(branches.size()));
    for (const QString &b : branches)
        params << b;
    // Values are bound as the marks appear in the SQL: accounts, then offices, then the date.
    params << closingDate;

    const bool sums = m_kind == Kind::Accounts || m_kind == Kind::Children;
    const QString sql = sums
        ? QStringLiteral("SELECT SUM(CR_ACCOUNT_FIGURE) AS figure") + where
        // One row stands for the figure; a fixed order makes "the first" the same every time.
        : QStringLiteral("SELECT CR_ACCOUNT_FIGURE AS figure") + where
            + QStringLiteral(" ORDER BY STR_ACCOUNT_CODE, rowid LIMIT 1");
    Recordset rs;
    // A failed query leaves ok false; OpenRecordset has already reported it.
    if (!OpenRecordset(rs, sql, params))
        return f;
    f.ok = true;
    // SUM over no rows still gives one row, holding NULL. So a null field, like no row at all,
    // leaves found false.
    if (!rs.eof() && !rs.field(0).isNull()) {
        f.found = true;
        f.value = rs.money(QStringLiteral("figure"));
    }
    return f;
}

LedgerCheck::OfficeFigures LedgerCheck::readByOffice(const QDate &closingDate) const
{
    OfficeFigures f;
    f.problem = problem();
    if (!f.problem.isEmpty())
        return f;
    if (!closingDate.isValid()) {
        f.ok = true;
        return f;
    }
    QVariantList params;
    const QString test = accountTest(&params);
    params << closingDate;
    const bool sums = m_kind == Kind::Accounts || m_kind == Kind::Children;
    // The same figure per office as read() gives for that office alone.
    const QString sql = sums
        ? QStringLiteral("SELECT STR_BRANCH_CODE AS office, SUM(CR_ACCOUNT_FIGURE) AS figure FROM TBL_CLOSING_ENTRIES "
                         "WHERE %1 AND DT_CLOSING_DATE = ? GROUP BY STR_BRANCH_CODE").arg(test)
        : QStringLiteral("SELECT STR_BRANCH_CODE AS office, CR_ACCOUNT_FIGURE AS figure FROM TBL_CLOSING_ENTRIES "
                         "WHERE %1 AND DT_CLOSING_DATE = ? ORDER BY STR_BRANCH_CODE, STR_ACCOUNT_CODE, rowid").arg(test);
    Recordset rs;
    if (!OpenRecordset(rs, sql, params))
        return f;
    QString last;
    for (; !rs.eof(); rs.moveNext()) {
        // Codes compare without regard to case, as the database does.
        const QString office = rs.text(QStringLiteral("office")).toUpper();
        // For a one-row kind, rows arrive sorted by office, account and rowid. The first row of
        // each office is kept and the later ones are skipped, which is the row read() would pick
        // for that office alone.
        if (!sums && office == last)
            continue;
        last = office;
        // A NULL figure leaves the office out, as if it had no rows.
        if (!rs.field(1).isNull())
            f.values.insert(office, rs.money(QStringLiteral("figure")));
    }
    f.ok = true;
    return f;
}
