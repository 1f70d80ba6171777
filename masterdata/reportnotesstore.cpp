/*
 * Reads and writes tbl_report_notes: list and exists query it, while add, replace and remove each
 * run in their own transaction, which finish commits or rolls back. A failed write is shown to the
 * user through Messages::critical and leaves the table as before.
 */
#include "reportnotesstore.h"

#include "core/db/appstate.h"
#include "core/db/dbfailure.h"
#include "core/db/recordset.h"
#include "core/values/messages.h"

namespace ReportNotesStore {

namespace {

// The order of values() below must match these six columns.
const char InsertSql[] = "INSERT INTO tbl_report_notes (note, str_account_code, head_group_name, "
                         "head_sub_group_name, head_sub_sub_group_name, cr_dr) VALUES (?, ?, ?, ?, ?, ?)";
const char DeleteSql[] = "DELETE FROM tbl_report_notes WHERE note = ? AND str_account_code = ?";

QVariantList values(const ReportNote &n)
{
    return {n.note, n.account, n.group, n.subGroup, n.subSubGroup, n.crDr};
}

// Commits when the statements succeeded. On any failure, a failed commit included, it reads the
// error before rolling back and shows it with the given message and place.
bool finish(Transaction &tx, bool ok, const QString &failure, DbFailure::Place place = DbFailure::Place::Save)
{
    if (ok)
        ok = tx.commit();
    if (!ok) {
        DbConnection &db = appState().db;
        const QSqlError error = db.lastError();
        tx.rollback();
        Messages::critical(DbFailure::after(failure, db, error, place));
    }
    return ok;
}

} // namespace

QList<ReportNote> list(bool *ok)
{
    QList<ReportNote> out;
    Recordset rs;
    const bool opened = OpenRecordset(
        rs, QStringLiteral("SELECT * FROM tbl_report_notes WHERE note > 0 ORDER BY note, head_group_name, "
                           "head_sub_group_name, head_sub_sub_group_name, str_account_code"));
    // ok may be null; on a failed query the list comes back empty.
    if (ok)
        *ok = opened;
    for (; opened && !rs.eof(); rs.moveNext()) {
        ReportNote n;
        n.note = int(rs.integer(QStringLiteral("note")));
        n.account = rs.text(QStringLiteral("str_account_code"));
        n.group = rs.text(QStringLiteral("head_group_name"));
        n.subGroup = rs.text(QStringLiteral("head_sub_group_name"));
        n.subSubGroup = rs.text(QStringLiteral("head_sub_sub_group_name"));
        n.crDr = rs.text(QStringLiteral("cr_dr"));
        out.append(n);
    }
    return out;
}

std::optional<bool> exists(int note, const QString &account)
{
    Recordset rs;
    if (!OpenRecordset(rs, QStringLiteral("SELECT note FROM tbl_report_notes WHERE note = ? AND str_account_code = ?"),
                       {note, account}))
        return std::nullopt;
    // Any number of rows with the pair counts as stored.
    return rs.recordCount() > 0;
}

bool add(const ReportNote &n)
{
    DbConnection &db = appState().db;
    Transaction tx(db);
    const bool ok = tx.isActive() && db.execute(QString::fromLatin1(InsertSql), values(n));
    return finish(tx, ok, QStringLiteral("The note was not saved."));
}

bool replace(int keyNote, const QString &keyAccount, const ReportNote &n)
{
    DbConnection &db = appState().db;
    Transaction tx(db);
    // The delete covers every row of the old pair, and the insert runs only after it succeeds,
    // since && stops at the first failure.
    const bool ok = tx.isActive() && db.execute(QString::fromLatin1(DeleteSql), {keyNote, keyAccount})
        && db.execute(QString::fromLatin1(InsertSql), values(n));
    return finish(tx, ok, QStringLiteral("The note was not changed; the row stored before is kept."));
}

bool remove(int note, const QString &account)
{
    DbConnection &db = appState().db;
    Transaction tx(db);
    const bool ok = tx.isActive() && db.execute(QString::fromLatin1(DeleteSql), {note, account});
    return finish(tx, ok, QStringLiteral("The note was not deleted."), DbFailure::Place::Delete);
}

} // namespace ReportNotesStore
