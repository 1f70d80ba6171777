#pragma once

#include "core/entry/statementform.h"

#include <QDate>

// The written-off loan accounts statement: the year's movement of the loans
// a branch has written off, against the ledger figure of those accounts, with
// the amount for which suits are filed beside it.
namespace WrittenOff {
enum Box { Opening, Written, Recovery, Suit };

Statement::Description statement();

// Last year's closing balances become the opening balances of the
// statements of closingDate.
bool carryForward(const QDate &closingDate);
} // namespace WrittenOff
