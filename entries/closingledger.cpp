/*
 * Reads and writes the closing-figure ledger through SQL with bound parameters, using Recordset
 * for reads and RowReplace for writes. accounts and figures clear the caller's container, fill it
 * row by row, and return false when the query fails. parentOf and nameOf share one single-column
 * account lookup. save builds a delete-and-insert pair for the ledger rows of the given classes,
 * and with copyGovtSecurities a second pair for the investment entries. It hands both pairs, with
 * a recheck lambda, to ReplaceRowsIfUnchanged, which decides whether anything is written. figures
 * and save build their class filter with the same classTest, so the read and the delete select the
 * same rows.
 */
#include "closingledger.h"

#include "core/db/recordset.h"
#include "core/entry/entrywindow.h"

namespace ClosingLedger {

namespace {
// "(STR_ACCOUNT_CODE LIKE ? OR ...)" with "A%", "L%"... bound.
QString classTest(const QString &classes, QVariantList &params)
{
    // Builds one LIKE test per character of classes. For "AL" it returns "(STR_ACCOUNT_CODE LIKE ?
    // OR STR_ACCOUNT_CODE LIKE ?)" and appends "A%" and "L%" to params.
    QStringList parts;
    for (QChar c : classes) {
        parts << QStringLiteral("STR_ACCOUNT_CODE LIKE ?");
        // The patterns go after whatever the caller already put in params, so callers must place
        // the returned test after their own placeholders, as figures and save do after branch and
        // date.
        params << QString(c) + u'%';
    }
    return u'(' + parts.join(QStringLiteral(" OR ")) + u')';
}

const QString GovtSecuritiesAccount = QStringLiteral("A0201");
const QString GovtSecuritiesHead = QStringLiteral("IH6");
} // namespace

bool isHeadOffice(const QString &branch)
{
    // The code is trimmed first, so " 00018 " still counts as the head office.
    return branch.trimmed() == QLatin1String(HeadOffice);
}

bool accounts(QChar accountClass, const QString &branch, QList<Account> &out)
{
    out.clear();
    // The first parameter matches the class prefix. The second completes the IN list, so the head
    // office sees 'CO' and 'HO' accounts and every other branch sees 'CO' and 'BO'.
    const QVariantList params{QString(accountClass) + u'%',
                              isHeadOffice(branch) ? QStringLiteral("HO") : QStringLiteral("BO")};
    Recordset rs;
    if (!OpenRecordset(rs,
                       QStringLiteral("SELECT PARENT_CODE, STR_ACCOUNT_CODE, STR_ACCOUNT_NAME FROM TBL_ACCOUNT "
                                      "WHERE STR_ACCOUNT_CODE LIKE ? AND TRANSACTION_STATUS = 'Y' "
                                      "AND STR_ACCOUNT_FOR IN ('CO', ?) "
                                      "ORDER BY PARENT_CODE, STR_ACCOUNT_CODE"),
                       params))
        return false;
    out.reserve(rs.recordCount());
    for (; !rs.eof(); rs.moveNext())
        out.append({rs.text(QStringLiteral("PARENT_CODE")), rs.text(QStringLiteral("STR_ACCOUNT_CODE")),
                    rs.text(QStringLiteral("STR_ACCOUNT_NAME"))});
    return true;
}

bool figures(const QString &branch, const QDate &date, const QString &classes, QHash<QString, Money> &out)
{
    out.clear();
    QVariantList params{branch, date};
    const QString test = classTest(classes, params);
    Recordset rs;
    if (!OpenRecordset(rs,
                       QStringLiteral("SELECT STR_ACCOUNT_CODE, CR_ACCOUNT_FIGURE FROM TBL_CLOSING_ENTRIES "
                                      "WHERE STR_BRANCH_CODE = ? AND DT_CLOSING_DATE = ? AND ")
                           + test + QStringLiteral(" ORDER BY rowid"),
                       params))
        return false;
    // Codes are folded to upper case as keys. If two rows fold to the same code, insert keeps the
    // later row in rowid order.
    for (; !rs.eof(); rs.moveNext())
        out.insert(rs.text(QStringLiteral("STR_ACCOUNT_CODE")).toUpper(), rs.money(QStringLiteral("CR_ACCOUNT_FIGURE")));
    return true;
}

namespace {
// field is spliced into the SQL text rather than bound, so it is only given fixed column names by
// parentOf and nameOf. The result is the first row by rowid, or nullopt both on a failed query and
// on an unknown code.
std::optional<QString> accountField(const QString &code, const QString &field)
{
    Recordset rs;
    if (!OpenRecordset(rs, QStringLiteral("SELECT %1 FROM TBL_ACCOUNT WHERE STR_ACCOUNT_CODE = ? ORDER BY rowid")
                               .arg(field),
                       {code})
        || rs.eof())
        return std::nullopt;
    return rs.text(field);
}
} // namespace

std::optional<QString> parentOf(const QString &code)
{
    return accountField(code, QStringLiteral("PARENT_CODE"));
}

std::optional<QString> nameOf(const QString &code)
{
    return accountField(code, QStringLiteral("STR_ACCOUNT_NAME"));
}

SaveOutcome save(const QString &branch, const QDate &date, const QString &classes, const QList<Figure> &figures,
                 const QString &user, const QDateTime &at, bool copyGovtSecurities,
                 const std::optional<QHash<QString, Money>> &shown)
{
    // Parameter order is branch, date, then the class patterns, matching the placeholders of
    // deleteSql.
    QVariantList deleteParams{branch, date};
    const QString test = classTest(classes, deleteParams);
    RowReplace ledger;
    ledger.deleteSql = QStringLiteral("DELETE FROM TBL_CLOSING_ENTRIES WHERE STR_BRANCH_CODE = ? "
                                      "AND DT_CLOSING_DATE = ? AND ") + test;
    ledger.deleteParams = deleteParams;
    ledger.insertSql = QStringLiteral("INSERT INTO TBL_CLOSING_ENTRIES (STR_ACCOUNT_CODE, STR_BRANCH_CODE, "
                                      "DT_CLOSING_DATE, CR_ACCOUNT_FIGURE, STR_USER_NAME, DT_ENTRY_DATE) "
                                      "VALUES (?, ?, ?, ?, ?, ?)");
    // All inserted rows share one entry timestamp and one closing date value.
    const QVariant when(at);
    const QVariant day(date);
    ledger.rows.reserve(figures.size());
    // Zero and negative figures get no row. Because the delete has already removed the old rows,
    // such accounts end up absent, which the ledger reads as zero.
    for (const Figure &f : figures)
        if (f.amount.isPositive())
            ledger.rows.append({f.code, branch, day, QVariant::fromValue(f.amount), user, when});
    // The ledger pair comes first, so the copy's INSERT ... SELECT reads the figure just stored.
    QList<RowReplace> parts{ledger};
    if (copyGovtSecurities) {
        // The investment statement's government securities follow the
        // figure just stored, or go when none is.
        RowReplace copy;
        copy.deleteSql = QStringLiteral("DELETE FROM TBL_INVESTMENT_ENTRIES WHERE STR_BRANCH_CODE = ? "
                                        "AND DT_CLOSING_DATE = ? AND STR_INVEST_HCODE = ?");
        copy.deleteParams = {branch, date, GovtSecuritiesHead};
        copy.insertSql = QStringLiteral(
            "INSERT INTO TBL_INVESTMENT_ENTRIES (STR_BRANCH_CODE, STR_INVEST_HCODE, DT_CLOSING_DATE, "
            "STR_INVEST_TYPE, CR_INVESTMENT_AMT) "
            "SELECT ?, ?, ?, 'Govt.', CR_ACCOUNT_FIGURE FROM TBL_CLOSING_ENTRIES "
            "WHERE STR_BRANCH_CODE = ? AND DT_CLOSING_DATE = ? AND STR_ACCOUNT_CODE = ? ORDER BY rowid LIMIT 1");
        // The six values bind the insert's branch, head and date, then the select's branch, date
        // and account. If A0201 has no stored row (for example its figure was zero), the select
        // yields nothing and the head is left with no row.
        copy.rows = {{branch, GovtSecuritiesHead, day, branch, day, GovtSecuritiesAccount}};
        parts << copy;
    }
    // Without shown the result is always Same. Otherwise the figures are read again and compared
    // as whole hashes, so a changed amount, an extra account or a missing account each give
    // Changed.
    auto recheck = [&]() -> Recheck {
        if (!shown)
            return Recheck::Same;
        QHash<QString, Money> now;
        if (!ClosingLedger::figures(branch, date, classes, now))
            return Recheck::Failed;
        return now == *shown ? Recheck::Same : Recheck::Changed;
    };
    return ReplaceRowsIfUnchanged(parts, recheck);
}

} // namespace ClosingLedger
