#pragma once

#include "core/entry/statementform.h"

// The borrowing analyses: the ledger total of the borrowing accounts of a
// branch split in two, payable on demand and others (general), or with and
// without securities.
namespace Borrowings {
enum Column { First, Second };
}
Statement::Description BorrowingStatement(bool securities);
