#pragma once

#include "core/entry/statementform.h"

// The suspense account by age: the closing balance of the configured suspense
// account split by suspense head and office into amounts outstanding below
// three months, below one year and above one year.
namespace Suspense {
enum Column { Serial, Code, Name, Office, Below3Months, Below1Year, Above1Year, Total };
}
Statement::Description SuspenseStatement();
