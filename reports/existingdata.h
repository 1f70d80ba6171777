#pragma once

#include "core/db/ledgercheck.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

// What the database holds for a closing date (the data-set counts kept in
// data_summary) and how each office's statement agrees with its ledger (the
// entry check kept in tbl_entry_check).
namespace ExistingData {

// One counted set of rows of a catalogued table.
struct DataSet
{
    QString table;          // as the catalogue names it, compared exactly
    QString label;          // str_data_head
    QString officeColumn;   // the column naming the office the rows belong to
    QString kindColumn;     // empty: every row of the office and date
    QStringList kinds;      // the values of kindColumn that count
};
const QVector<DataSet> &dataSets();

// Empties data_summary and counts, for every office with ledger rows on the
// date, the rows of each data set of the catalogued tables, in one
// transaction. On a refused query nothing changes, the failure has been
// shown, and the result is false.
bool countData(const QDate &closingDate);

// The statements the entry check knows, in the order of the statement box.
QStringList statementNames();

// The ledger check of a statement (position in statementNames()), built from
// the configured lists.
LedgerCheck ledgerCheck(int position);

// Empties tbl_entry_check and refills it with one row per office of types
// 0 to 6 whose controlling office is known: the ledger figure and the
// statement total for the date, in one transaction. A malformed list or a
// refused query is shown, leaves the last check's rows as they were, and
// gives false.
bool checkEntries(int position, const QDate &closingDate);

// The queries the reports read, with their values.
QString existingDataSql();    // one value: the date
QString dataSummarySql();     // one value: the date
QString entryCheckSql();      // one value: the date

} // namespace ExistingData
