#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

// Deletes a key's rows and inserts the new ones in one transaction. On a
// failure nothing changes, the user is told, and the answer is false.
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

// Fills an empty table with rows in one transaction; a table that holds any
// row is left as it is. A failure is shown as the database's error.
bool InsertRowsIfEmpty(const QString &table, const QString &insertSql, const QList<QVariantList> &rows);
