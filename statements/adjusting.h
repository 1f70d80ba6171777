#pragma once

#include "core/entry/statementform.h"

// The adjusting-account statements: the credit or the debit balance of the
// configured adjusting account, split by head and by office.
Statement::Description AdjustingStatement(bool credit);
