#pragma once

#include "core/entry/statementform.h"

// Fixed assets (dead stock) and their depreciation: one row per sub-head and
// office, the cost side checked against the fixed-asset accounts of the
// ledger and the depreciation side against the accumulated-depreciation
// accounts. A date with nothing stored starts from the previous closing
// date's closing figures.
Statement::Description FixedAssetsStatement();

// The grid's columns.
namespace FixedAssets {
enum Column {
    CodeCol, NameCol, OfficeCol,
    CostOpenCol, AdditionCol, CostDisposalCol, CostTotalCol,
    PercentCol,
    DepOpenCol, DepDisposalCol, ChargeCol, DepTotalCol,
    NetValueCol
};

// The closing date of the statements the one-off import fills.
QDate importDate();

// Turns the previous year's archived figures (TBL_ASSETS_ENTRIES_2007) into the
// opening balances of the statements of the import date, renumbering the
// sub-heads. One transaction; running it again gives the same rows. False
// (after saying why) when it failed and nothing was changed.
bool importPreviousYear();

// The sub-head of the import date for a sub-head of the archive, or empty.
QString renumberedSubHead(const QString &archived);
} // namespace FixedAssets
