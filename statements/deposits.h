#pragma once

#include "core/entry/statementform.h"

// The deposits analysis: every deposit account of a branch split into what
// is held from banks and from all others, each account against its own
// ledger figure.
namespace Deposits {
enum Column { Serial, Code, Name, Ledger, FromBanks, Other, Difference };
}
Statement::Description DepositsStatement();
