/*
 * Writes a window's rows in one transaction on the application's shared connection. Both
 * ReplaceRows forms end in ReplaceRowsIfUnchanged with no recheck. That function runs the test
 * hook, opens the transaction, optionally rechecks, then deletes and inserts for each replacement
 * in order. It commits only when every step succeeded; otherwise it rolls back and shows one
 * message. StoredRows reads a key's rows in a form two reads can be compared by, and
 * InsertRowsIfEmpty seeds an empty table once.
 */
#include "replacerows.h"

#include "appstate.h"
#include "dbfailure.h"
#include "recordset.h"

#include "core/values/messages.h"

#include <QSqlQuery>

bool ReplaceRows(const QString &deleteSql, const QVariantList &deleteParams, const QString &insertSql,
                 const QList<QVariantList> &rows)
{
    return ReplaceRows(QList<RowReplace>{{deleteSql, deleteParams, insertSql, rows}});
}

bool ReplaceRows(const QList<RowReplace> &replaces)
{
    return ReplaceRowsIfUnchanged(replaces, {}) == SaveOutcome::Saved;
}

namespace {
// A function-local static, so the hook exists on first use; it stays empty unless a test sets it,
// and saves then skip it.
std::function<void()> &beforeSaveTransaction()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

void setBeforeSaveTransactionForTests(std::function<void()> hook)
{
    beforeSaveTransaction() = std::move(hook);
}

QString RecordNotSaved()
{
    return QStringLiteral("The record was not saved; the figures stored before are kept.");
}

SaveOutcome ReplaceRowsIfUnchanged(const QList<RowReplace> &replaces, const std::function<Recheck()> &recheck)
{
    if (beforeSaveTransaction())
        beforeSaveTransaction()();
    DbConnection &db = appState().db;
    Transaction tx(db);
    bool ok = tx.isActive();
    // Taken now, so that a transaction that failed to begin is reported with its own error.
    QSqlError error = db.lastError();
    if (ok && recheck) {
        // A read that fails in here is told with the rest, once the
        // transaction has ended: no box waits while it holds the lock.
        const DbFailure::Step reading(DbFailure::Place::Save, RecordNotSaved(), DbFailure::Step::Failures::Held);
        const Recheck seen = recheck();
        if (seen == Recheck::Changed) {
            // A changed store is not a failure: nothing is shown, and the caller decides what to
            // say.
            tx.rollback();
            return SaveOutcome::Changed;
        }
        if (seen == Recheck::Failed) {
            ok = false;
            // A held database error goes on to the one message below, after the rollback. When no
            // database error was held, the recheck failed some other way and was already told, so
            // no second message is shown.
            error = reading.held();
            // Not a failure of the database: its refusal has been told.
            if (!error.isValid()) {
                tx.rollback();
                return SaveOutcome::Failed;
            }
        }
    }
    // The ok test ends the loop at the first failed step, and a false ok also skips the commit.
    for (int p = 0; ok && p < replaces.size(); ++p) {
        const RowReplace &r = replaces[p];
        // An empty deleteSql makes the replacement insert-only.
        if (!r.deleteSql.isEmpty() && !db.execute(r.deleteSql, r.deleteParams)) {
            ok = false;
            error = db.lastError();
            break;
        }
        if (r.rows.isEmpty())
            continue;
        // Prepared once: a ledger of a thousand accounts saves in milliseconds.
        QSqlQuery q(db.handle());
        if (!q.prepare(r.insertSql)) {
            ok = false;
            error = q.lastError();
            break;
        }
        for (const QVariantList &row : r.rows) {
            // Values are bound by position: the row's i-th value goes to the i-th placeholder,
            // converted by DbConnection::toDb.
            for (int i = 0; i < row.size(); ++i)
                q.bindValue(i, DbConnection::toDb(row[i]));
            if (!q.exec()) {
                ok = false;
                error = q.lastError();
                // This break leaves only the row loop; the false ok then stops the outer loop.
                break;
            }
        }
    }
    if (ok && !tx.commit()) {
        ok = false;
        error = db.lastError();
    }
    if (!ok) {
        tx.rollback();
        Messages::critical(DbFailure::after(RecordNotSaved(), db, error, DbFailure::Place::Save));
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Saved;
}

// table, columns and where are pasted into the SQL as text; only params are bound.
std::optional<QStringList> StoredRows(const QString &table, const QStringList &columns, const QString &where,
                                      const QVariantList &params)
{
    Recordset rs;
    if (!OpenRecordset(rs, QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns.join(QStringLiteral(", ")), table, where),
                       params))
        return std::nullopt;
    QStringList out;
    out.reserve(rs.recordCount());
    for (; !rs.eof(); rs.moveNext()) {
        QStringList values;
        for (int c = 0; c < rs.fieldCount(); ++c) {
            const QVariant v = rs.field(c);
            // NULL is written as \x01 so it differs from an empty text. With the 0x1f separator, a
            // row (1, NULL) becomes "1", 0x1f, \x01.
            values << (v.isNull() ? QStringLiteral("\x01") : v.toString());
        }
        out << values.join(QChar(0x1f));
    }
    // Sorting makes the comparison independent of the order in which rows were written or read.
    out.sort();
    return out;
}

// The table is counted first; a table holding any row answers true without writing. Each row is
// then run through insertSql as its parameters.
bool InsertRowsIfEmpty(const QString &table, const QString &insertSql, const QList<QVariantList> &rows)
{
    Recordset rs;
    if (!OpenRecordset(rs, QStringLiteral("SELECT count(*) AS n FROM %1").arg(table)))
        return false;
    if (rs.integer(QStringLiteral("n")) > 0)
        return true;
    DbConnection &db = appState().db;
    Transaction tx(db);
    bool ok = tx.isActive();
    for (int i = 0; ok && i < rows.size(); ++i)
        ok = db.execute(insertSql, rows[i]);
    if (ok)
        ok = tx.commit();
    if (!ok) {
        // The error is read before the rollback, so the message names the step that failed.
        const QSqlError error = db.lastError();
        tx.rollback();
        Messages::critical(DbFailure::after(QStringLiteral("The first rows of this window's list could not be written; "
                                                           "nothing was changed."),
                                            db, error, DbFailure::Place::Open));
    }
    return ok;
}
