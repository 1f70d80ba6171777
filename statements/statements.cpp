/*
 * Registers each statement window under a name, with a lambda that creates a new window without a
 * parent. There are twelve names, and each matches the class it builds.
 */
#include "statements.h"

#include "core/window/windowregistry.h"
#include "frmadjacccrbalance.h"
#include "frmadjaccdrbalance.h"
#include "frmanalysisofsuspenseaccount.h"
#include "frmannualclosingreturnloansadvances.h"
#include "frmbillslcanalysis.h"
#include "frmfixedassetentries.h"
#include "frminterestsuspenseanalysis.h"
#include "frmwrittenoffloanaccanalysis.h"
#include "frmborrowinganalysisgensec.h"
#include "frmborrowinganalysissecurities.h"
#include "frmdepositsanalysis.h"
#include "frminvestmentanalysis.h"

void registerStatementsWindows(WindowRegistry &registry)
{
    // For the two adjusting windows, the registered names equal the objectName their constructors
    // set after setupUi, since both share one layout.
    registry.add(QStringLiteral("frmAdjAccCrBalance"), [] { return new frmAdjAccCrBalance; });
    registry.add(QStringLiteral("frmAdjAccDrBalance"), [] { return new frmAdjAccDrBalance; });
    registry.add(QStringLiteral("frmAnalysisOfSuspenseAccount"), [] { return new frmAnalysisOfSuspenseAccount; });
    registry.add(QStringLiteral("frmAnnualClosingReturnLoansAdvances"),
                 [] { return new frmAnnualClosingReturnLoansAdvances; });
    registry.add(QStringLiteral("frmInterestSuspenseAnalysis"), [] { return new frmInterestSuspenseAnalysis; });
    registry.add(QStringLiteral("frmWrittenOffLoanAccAnalysis"), [] { return new frmWrittenOffLoanAccAnalysis; });
    // The three analysis statements that follow are built the same way: setupUi, then bind().
    registry.add(QStringLiteral("frmDepositsAnalysis"), [] { return new frmDepositsAnalysis; });
    registry.add(QStringLiteral("frmInvestmentAnalysis"), [] { return new frmInvestmentAnalysis; });
    registry.add(QStringLiteral("frmBorrowingAnalysisGenSec"), [] { return new frmBorrowingAnalysisGenSec; });
    registry.add(QStringLiteral("frmBorrowingAnalysisSecurities"), [] { return new frmBorrowingAnalysisSecurities; });
    registry.add(QStringLiteral("frmBillsLCAnalysis"), [] { return new frmBillsLCAnalysis; });
    registry.add(QStringLiteral("frmFixedAssetEntries"), [] { return new frmFixedAssetEntries; });
}
