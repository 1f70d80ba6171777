/*
 * Copies closing balances from an archive table into the opening balance of a statement table for
 * one closing date. The archive is read in key order, and each office (and account) is reduced to
 * one closing figure. Then, in one transaction, that date's opening balances are zeroed. Each
 * figure is then written by an update, or by an insert when no row matches. Any failure rolls the
 * transaction back and tells the user.
 */
#include "carryforward.h"

#include "core/db/appstate.h"
#include "core/db/dbfailure.h"
#include "core/db/recordset.h"
#include "core/values/messages.h"

#include <QHash>

namespace {
// One archive office (and account, when statements are kept per account) with its closing figure;
// account stays empty for per-office statements.
struct Balance
{
    QString branch;
    QString account;
    Money closing;
};
} // namespace

bool RunCarryForward(const CarryForward &c, const QDate &closingDate)
{
    // An empty accountColumn means one statement per office: no account column is then read,
    // filtered, keyed or written.
    const bool byAccount = !c.accountColumn.isEmpty();
    QStringList columns{QStringLiteral("str_branch_code")};
    if (byAccount)
        columns << c.accountColumn;
    columns << c.added << c.subtracted;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), c.archive);
    QVariantList params;
    if (byAccount) {
        sql += QStringLiteral(" WHERE %1 IN (%2)").arg(c.accountColumn, SqlPlaceholders(c.accounts.size()));
        for (const QString &a : c.accounts)
            params << a;
    }
    // Of two archive rows for one office (and account) the later one stands.
    sql += byAccount ? QStringLiteral(" ORDER BY str_branch_code, %1, rowid").arg(c.accountColumn)
                     : QStringLiteral(" ORDER BY str_branch_code, rowid");
    const QString notCarried = QStringLiteral("The opening balances were not carried forward; the figures stored "
                                              "before are kept.");
    Recordset rs;
    {
        // A read that fails is the command's own failure, with its way on.
        const DbFailure::Step reading(DbFailure::Place::CarryForward, notCarried);
        if (!OpenRecordset(rs, sql, params))
            return false;
    }

    QList<Balance> balances;
    QHash<QString, qsizetype> at;
    for (; !rs.eof(); rs.moveNext()) {
        Balance b;
        b.branch = rs.text(QStringLiteral("str_branch_code")).trimmed();
        if (b.branch.isEmpty())
            continue;
        if (byAccount) {
            // Stored under the account's own spelling, whatever the archive's.
            const QString stored = rs.text(c.accountColumn).trimmed();
            for (const QString &a : c.accounts)
                if (a.compare(stored, Qt::CaseInsensitive) == 0)
                    b.account = a;
        }
        // Closing is the sum of the added columns minus the subtracted ones: with added 100 and 30
        // and subtracted 20, the office carries 110.
        for (const QString &col : c.added)
            b.closing += rs.money(col);
        for (const QString &col : c.subtracted)
            b.closing -= rs.money(col);
        // The unit-separator character keeps branch and account apart in one key, and upper-casing
        // merges offices that differ only by case; a repeat overwrites the earlier entry in place,
        // keeping first-seen order.
        const QString key = (b.branch + QChar(0x1f) + b.account).toUpper();
        if (at.contains(key)) {
            balances[at.value(key)] = b;
        } else {
            at.insert(key, balances.size());
            balances << b;
        }
    }
    CloseRecordset(rs);
    // Returning before the transaction leaves the table untouched when no archive row has an
    // office.
    if (balances.isEmpty())
        return true;

    QString ownRows = QStringLiteral("dt_closing_date = ?");
    QVariantList ownParams{closingDate};
    if (byAccount) {
        ownRows += QStringLiteral(" AND %1 IN (%2)").arg(c.accountColumn, SqlPlaceholders(c.accounts.size()));
        for (const QString &a : c.accounts)
            ownParams << a;
    }
    QStringList insertColumns{QStringLiteral("str_branch_code")};
    if (byAccount)
        insertColumns << c.accountColumn;
    insertColumns << QStringLiteral("dt_closing_date") << QStringLiteral("cr_opening_bal") << c.otherAmounts;
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(c.table, insertColumns.join(QStringLiteral(", ")), SqlPlaceholders(insertColumns.size()));
    // Parameters bind as closing, branch, account (when kept per account), then date, the order
    // the loop below builds them in.
    const QString update = QStringLiteral("UPDATE %1 SET cr_opening_bal = ? WHERE str_branch_code = ? AND %2")
                               .arg(c.table, byAccount ? QStringLiteral("%1 = ? AND dt_closing_date = ?").arg(c.accountColumn)
                                                       : QStringLiteral("dt_closing_date = ?"));

    DbConnection &db = appState().db;
    Transaction tx(db);
    bool ok = tx.isActive();
    // An office without an archive row has no opening balance to carry.
    ok = ok && db.execute(QStringLiteral("UPDATE %1 SET cr_opening_bal = 0 WHERE %2").arg(c.table, ownRows), ownParams);
    for (qsizetype i = 0; ok && i < balances.size(); ++i) {
        const Balance &b = balances[i];
        const QVariant closing = QVariant::fromValue(b.closing);
        QVariantList key{b.branch};
        if (byAccount)
            key << b.account;
        int updated = 0;
        // updated counts the rows touched; zero means the office has no statement of this date
        // yet, so one is inserted.
        ok = db.execute(update, QVariantList{closing} + key + QVariantList{closingDate}, &updated);
        if (ok && updated == 0) {
            QVariantList row = key;
            row << closingDate << closing;
            for (qsizetype z = 0; z < c.otherAmounts.size(); ++z)
                row << QVariant::fromValue(Money());
            ok = db.execute(insert, row);
        }
    }
    // The error is taken before commit and replaced by commit's own when commit fails, so the
    // message reports the step that failed.
    QSqlError error = db.lastError();
    if (ok && !tx.commit()) {
        ok = false;
        error = db.lastError();
    }
    if (!ok) {
        tx.rollback();
        Messages::critical(DbFailure::after(notCarried, db, error, DbFailure::Place::CarryForward));
    }
    return ok;
}
