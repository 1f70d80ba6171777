#pragma once

#include "core/entry/statementform.h"

// The four maturity groupings: one TBL_MATURITY row per branch, closing
// date and kind, split into maturity buckets.
enum class MaturityKind { Loans, Deposits, Bills, Draft };

Statement::Description MaturityStatement(MaturityKind kind);
