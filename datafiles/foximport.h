#pragma once

#include <QDate>

// The one-off import of the older closing table soa0607 (one row per office,
// one column per account) into the closing entries of 30/06/2007.
namespace FoxImport {

QDate importDate();   // 30 June 2007

// Runs the import and says how it ended. Every office the table carries has
// its closing entries of that date replaced, all in one transaction, so a
// second run gives the same ledger as the first. True when it was imported.
bool run();

} // namespace FoxImport
