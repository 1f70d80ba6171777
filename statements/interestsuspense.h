#pragma once

#include "core/entry/statementform.h"

#include <QDate>

// The interest suspense statement: the year's movement of the two interest
// reserve accounts, each row against its own account's ledger figure.
namespace InterestSuspense {
enum Column { Serial, Code, Name, Ledger, Opening, Addition, Recovery, WrittenOff, Closing };

Statement::Description statement();

// Last year's closing balances become the opening balances of the
// statements of closingDate.
bool carryForward(const QDate &closingDate);
} // namespace InterestSuspense
