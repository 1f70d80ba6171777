/*
 * Registers the four maturity grouping windows with the registry, each under its class name, with
 * a factory that creates a new window of that kind.
 */
#include "maturity.h"

#include "core/window/windowregistry.h"
#include "frmmaturitygroupingbill.h"
#include "frmmaturitygroupingdeposits.h"
#include "frmmaturitygroupingdraft.h"
#include "frmmaturitygroupingloan.h"

void registerMaturityWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("frmMaturityGroupingLoan"), [] { return new frmMaturityGroupingLoan; });
    registry.add(QStringLiteral("frmMaturityGroupingDeposits"), [] { return new frmMaturityGroupingDeposits; });
    registry.add(QStringLiteral("frmMaturityGroupingBill"), [] { return new frmMaturityGroupingBill; });
    // Opened by name only: no menu item leads to it.
    registry.add(QStringLiteral("frmMaturityGroupingDraft"), [] { return new frmMaturityGroupingDraft; });
}
