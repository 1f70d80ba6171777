#pragma once

#include "core/entry/statementform.h"

// The investment analysis: the investment balance of a branch by investment
// head, every head stored with its type.
namespace Investment {
enum Column { Serial, Code, Name, Type, Amount };
}
Statement::Description InvestmentStatement();
