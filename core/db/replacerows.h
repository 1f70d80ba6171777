#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

// Deletes a key's rows and inserts the new ones in one transaction. On a
// failure nothing changes, the user is told (the failure table's words for
// Save), and the answer is false.
bool ReplaceRows(const QString &deleteSql, const QVariantList &deleteParams,
                 const QString &insertSql, const QList<QVariantList> &rows);

// One key's replacement: its rows deleted, the new rows inserted.
struct RowReplace
{
    QString deleteSql;
    QVariantList deleteParams;
    QString insertSql;
    QList<QVariantList> rows;
};
// Several replacements in one transaction, in order (a save that also
// refreshes a row depending on the rows it wrote): all or nothing.
bool ReplaceRows(const QList<RowReplace> &replaces);

// What a Save that failed says first, at whatever step it failed.
QString RecordNotSaved();

// What a save finds when it reads again, inside its own transaction, the
// figures its window showed: the same, changed by someone else since, or
// unreadable (told by the save, once its transaction has ended).
enum class Recheck { Same, Changed, Failed };
enum class SaveOutcome { Saved, Changed, Failed };
// ReplaceRows that first runs recheck in the transaction: nothing is written
// unless it answers Same, so a figure shown before another window, an append
// or a deletion changed the store is never written over the new one.
SaveOutcome ReplaceRowsIfUnchanged(const QList<RowReplace> &replaces, const std::function<Recheck()> &recheck);
// For tests: runs as a save begins, before its transaction: after any look
// its window took before, and before the one inside the transaction.
void setBeforeSaveTransactionForTests(std::function<void()> hook);

// The rows a key of a table holds, as the texts of the columns named, in an
// order of their own: two reads are equal when the key holds the same
// figures, whatever order they were written in. Nothing when the query failed
// (the failure has been shown).
std::optional<QStringList> StoredRows(const QString &table, const QStringList &columns, const QString &where,
                                      const QVariantList &params);

// Fills an empty table with rows in one transaction, as a window opens; a
// table that holds any row is left as it is. A failure is shown as the
// failure table words it.
bool InsertRowsIfEmpty(const QString &table, const QString &insertSql, const QList<QVariantList> &rows);
