#pragma once

#include "core/entry/statementform.h"

// The particulars of loans and advances of the annual closing return: twelve
// amounts of one branch and date, of which the first four (A to D) must add
// up to the ledger total of the loans-and-advances accounts.
namespace LoansAdvances {
enum Item { A, B, C, D, E, F, G, H, I, J, K, L, Count };
}
Statement::Description LoansAdvancesStatement();
