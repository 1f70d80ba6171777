/*
 * Reads and writes the chart of accounts in TBL_ACCOUNT: loading rows, finding one by code,
 * arranging them into a tree, proposing and checking new codes, and adding or updating single
 * rows. Four fixed root accounts head the tree; they are inserted when the table is empty, and
 * update refuses them. add and update each run in their own transaction and report a database
 * failure to the user before returning Failed. Codes in the tree are compared after case folding.
 */
#include "accountstore.h"

#include "core/db/appstate.h"
#include "core/db/dbfailure.h"
#include "core/db/recordset.h"
#include "core/db/replacerows.h"
#include "core/values/messages.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

namespace AccountStore {

namespace {
// Case-folded, so codes that differ only in case are one tree node.
QString key(const QString &code)
{
    return code.toCaseFolded();
}

AccountRow rowAt(const Recordset &rs, int r)
{
    AccountRow row;
    row.code = rs.textAt(r, QStringLiteral("STR_ACCOUNT_CODE"));
    row.name = rs.textAt(r, QStringLiteral("STR_ACCOUNT_NAME"));
    row.level = rs.value(r, QStringLiteral("SELF_LEVEL")).toInt();
    row.parent = rs.textAt(r, QStringLiteral("PARENT_CODE"));
    row.status = rs.textAt(r, QStringLiteral("TRANSACTION_STATUS"));
    row.accountFor = rs.textAt(r, QStringLiteral("STR_ACCOUNT_FOR"));
    return row;
}

// After the transaction has ended: no lock of this program's own is taken for another's.
void reportSaveFailure(Transaction &tx)
{
    DbConnection &db = appState().db;
    const QSqlError error = db.lastError();
    tx.rollback();
    Messages::critical(DbFailure::after(QStringLiteral("The account was not saved; nothing was changed."), db, error,
                                        DbFailure::Place::Save));
}
} // namespace

const QList<AccountRow> &roots()
{
    // Each root is its own parent at level 1 with status "N"; treeNodes starts from these, so they
    // are the tree's only top nodes.
    static const QList<AccountRow> r{
        {QStringLiteral("A1"), QStringLiteral("Assets"), 1, QStringLiteral("A1"), QStringLiteral("N"), {}},
        {QStringLiteral("L1"), QStringLiteral("Liabilites"), 1, QStringLiteral("L1"), QStringLiteral("N"), {}},
        {QStringLiteral("I1"), QStringLiteral("Income"), 1, QStringLiteral("I1"), QStringLiteral("N"), {}},
        {QStringLiteral("E1"), QStringLiteral("Expense"), 1, QStringLiteral("E1"), QStringLiteral("N"), {}},
    };
    return r;
}

bool isRoot(const QString &code)
{
    // Case-insensitive, so "a1" counts as a root too.
    for (const AccountRow &r : roots())
        if (r.code.compare(code, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool seedRootsIfEmpty()
{
    // The four roots are inserted only when TBL_ACCOUNT holds no rows; the account-for column is
    // left out.
    QList<QVariantList> rows;
    for (const AccountRow &r : roots())
        rows.append({r.code, r.name, r.level, r.parent, r.status});
    return InsertRowsIfEmpty(QStringLiteral("TBL_ACCOUNT"),
                             QStringLiteral("INSERT INTO TBL_ACCOUNT (STR_ACCOUNT_CODE, STR_ACCOUNT_NAME, SELF_LEVEL, "
                                            "PARENT_CODE, TRANSACTION_STATUS) VALUES (?, ?, ?, ?, ?)"),
                             rows);
}

std::optional<QList<AccountRow>> loadAll()
{
    Recordset rs;
    // A failed query gives nothing; an empty table gives an empty list.
    if (!OpenRecordset(rs, QStringLiteral("SELECT * FROM TBL_ACCOUNT ORDER BY STR_ACCOUNT_CODE")))
        return std::nullopt;
    QList<AccountRow> rows;
    rows.reserve(rs.recordCount());
    for (int r = 0; r < rs.recordCount(); ++r)
        rows << rowAt(rs, r);
    return rows;
}

QString nodeText(const QString &name, const QString &code)
{
    return name + QStringLiteral(" (") + code + u')';
}

QList<AccountNode> treeNodes(const QList<AccountRow> &rows)
{
    QList<AccountNode> nodes;
    QHash<QString, bool> shown;
    // Roots come first and show only their name; every other node shows "name (code)" and names
    // its parent code.
    for (const AccountRow &r : roots()) {
        nodes.append({r.code, r.name, QString()});
        shown.insert(key(r.code), true);
    }
    // Level by level, so that a parent is always shown before its children,
    // and in code order within a parent.
    for (int level = 2; level <= 7; ++level) {
        for (const AccountRow &row : rows) {
            if (row.level != level || row.code.isEmpty())
                continue;
            // A row is skipped when its parent is not yet shown or its code already is, so orphans
            // and rows outside levels 2 to 7 never appear, and of duplicate codes only the first
            // in code order does.
            if (!shown.contains(key(row.parent)) || shown.contains(key(row.code)))
                continue;
            nodes.append({row.code, nodeText(row.name, row.code), row.parent});
            shown.insert(key(row.code), true);
        }
    }
    return nodes;
}

std::optional<AccountRow> find(const QString &code)
{
    Recordset rs;
    // With duplicate codes, the earliest stored row is returned; a failed query and no match both
    // give nothing.
    if (!OpenRecordset(rs, QStringLiteral("SELECT * FROM TBL_ACCOUNT WHERE STR_ACCOUNT_CODE = ? ORDER BY rowid"), {code})
        || rs.recordCount() == 0)
        return std::nullopt;
    return rowAt(rs, 0);
}

int groupChildCount(const QString &parent)
{
    Recordset rs;
    // A root is its own parent but not its own child.
    if (!OpenRecordset(rs, QStringLiteral("SELECT count(*) AS n FROM TBL_ACCOUNT WHERE PARENT_CODE = ? "
                                          "AND TRANSACTION_STATUS = 'N' AND STR_ACCOUNT_CODE <> PARENT_CODE"),
                       {parent}))
        return -1;
    // Counts only status-N children; a failed query returns -1, which proposeCode turns into no
    // proposal.
    return int(rs.integer(QStringLiteral("n")));
}

QString proposeCode(const QString &parent, int newLevel, int groupChildren)
{
    if (groupChildren < 0)
        return {};
    // Level 2 appends the child count as two digits: parent "A1" with 3 children gives "A103".
    // Levels 3 to 5 append count plus one as three digits, so 4 children give parent + "005", and
    // from 99 children on there is no proposal.
    if (newLevel == 2)
        return parent + QStringLiteral("%1").arg(groupChildren, 2, 10, QLatin1Char('0'));
    if (newLevel >= 3 && newLevel <= 5) {
        const int m = groupChildren + 1;
        if (m < 100)
            return parent + QStringLiteral("%1").arg(m, 3, 10, QLatin1Char('0'));
    }
    return {};
}

bool isGroupCodeOf(const QString &code, const QString &parent, int level)
{
    // The code must extend the parent: level 2 needs two or more digits after it, levels 3 to 5
    // exactly three, and other levels never match. "A102001" is a level-3 code of "A102", and
    // "A10203" is not.
    if (parent.isEmpty() || !code.startsWith(parent))
        return false;
    const QString tail = code.mid(parent.size());
    static const QRegularExpression two(QStringLiteral("^[0-9]{2,}$"));
    static const QRegularExpression three(QStringLiteral("^[0-9]{3}$"));
    if (level == 2)
        return two.match(tail).hasMatch();
    if (level >= 3 && level <= 5)
        return three.match(tail).hasMatch();
    return false;
}

bool readsAsNumber(const QString &text)
{
    // Accepts one number with an optional sign, point and exponent, with blanks around it, such as
    // "0123" or "1e10".
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\s*$"));
    return number.match(text).hasMatch();
}

Check validate(const QString &levelText, const QString &code, const QString &parentCode,
               const QString &name, bool transactional)
{
    using F = Check::Focus;
    // Checked in order, returning the first problem and the box to focus; an empty Check means
    // none. The code rules apply only to transactional accounts: the parent's first letter, five
    // characters, and the last four reading as a number, as in "A0601" under "A1".
    if (levelText.isEmpty())
        return {QStringLiteral("Click on parent node."), F::Tree};
    if (code.isEmpty())
        return {QStringLiteral("Provide account code."), F::Code};
    if (transactional) {
        if (code.left(1) != parentCode.left(1))
            return {QStringLiteral("First letter of the account must be - ") + parentCode.left(1), F::Code};
        if (code.size() != 5)
            return {QStringLiteral("Please use five digit code."), F::Code};
        if (!readsAsNumber(code.right(4)))
            return {QStringLiteral("Please use numeric value for last four digits."), F::Code};
    }
    if (name.isEmpty())
        return {QStringLiteral("Provide account name."), F::Name};
    return {};
}

SaveResult add(const AccountRow &row)
{
    DbConnection &db = appState().db;
    Transaction tx(db);
    if (!tx.isActive()) {
        reportSaveFailure(tx);
        return SaveResult::Failed;
    }
    QSqlQuery q;
    // The existence check and the insert share one transaction; a code already present returns
    // CodeExists without inserting.
    if (!db.run(q, QStringLiteral("SELECT count(*) FROM TBL_ACCOUNT WHERE STR_ACCOUNT_CODE = ?"), {row.code})
        || !q.next()) {
        reportSaveFailure(tx);
        return SaveResult::Failed;
    }
    if (q.value(0).toInt() > 0)
        return SaveResult::CodeExists;
    q.finish();
    if (!db.execute(QStringLiteral("INSERT INTO TBL_ACCOUNT (STR_ACCOUNT_CODE, STR_ACCOUNT_NAME, SELF_LEVEL, "
                                   "PARENT_CODE, TRANSACTION_STATUS, STR_ACCOUNT_FOR) VALUES (?, ?, ?, ?, ?, ?)"),
                    {row.code, row.name, row.level, row.parent, row.status, row.accountFor})
        || !tx.commit()) {
        reportSaveFailure(tx);
        return SaveResult::Failed;
    }
    return SaveResult::Saved;
}

SaveResult update(const AccountRow &row)
{
    // Roots are refused before any database work.
    if (isRoot(row.code))
        return SaveResult::Root;
    DbConnection &db = appState().db;
    Transaction tx(db);
    if (!tx.isActive()) {
        reportSaveFailure(tx);
        return SaveResult::Failed;
    }
    QSqlQuery q;
    // Only the first row with the code is updated, located by rowid, even when the code is stored
    // more than once.
    if (!db.run(q, QStringLiteral("SELECT rowid FROM TBL_ACCOUNT WHERE STR_ACCOUNT_CODE = ? ORDER BY rowid LIMIT 1"),
                {row.code})) {
        reportSaveFailure(tx);
        return SaveResult::Failed;
    }
    if (!q.next())
        return SaveResult::Missing;
    const qint64 rowid = q.value(0).toLongLong();
    q.finish();
    if (!db.execute(QStringLiteral("UPDATE TBL_ACCOUNT SET STR_ACCOUNT_CODE = ?, STR_ACCOUNT_NAME = ?, SELF_LEVEL = ?, "
                                   "PARENT_CODE = ?, TRANSACTION_STATUS = ?, STR_ACCOUNT_FOR = ? WHERE rowid = ?"),
                    {row.code, row.name, row.level, row.parent, row.status, row.accountFor, rowid})
        || !tx.commit()) {
        reportSaveFailure(tx);
        return SaveResult::Failed;
    }
    return SaveResult::Saved;
}

} // namespace AccountStore
