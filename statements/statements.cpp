#include "statements.h"

#include "core/windowregistry.h"
#include "frmadjacccrbalance.h"
#include "frmadjaccdrbalance.h"

void registerStatementsWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("frmAdjAccCrBalance"), [] { return new frmAdjAccCrBalance; });
    registry.add(QStringLiteral("frmAdjAccDrBalance"), [] { return new frmAdjAccDrBalance; });
}
