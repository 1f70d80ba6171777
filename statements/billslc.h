#pragma once

#include "core/entry/statementform.h"

// Bills lodged and acceptances under letters of credit and guarantees: four
// accounts, each with an outstanding and a margin row, split by counterparty.
// Only the outstanding rows are checked, each against its account's ledger figure.
Statement::Description BillsLcStatement();

// The grid's columns.
namespace BillsLc {
enum Column { TypeCol, AccountCol, NameCol, AmountCol, DirectorsCol, GovernmentCol, BankFinCol, OthersCol, TotalCol };
}
