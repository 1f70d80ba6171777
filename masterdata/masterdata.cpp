#include "masterdata.h"

#include "frmbranches.h"
#include "frmconfiguration.h"
#include "frmreportnotes.h"

#include "core/windowregistry.h"

void registerMasterdataWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("frmBranches"), [] { return new frmBranches; });
    registry.add(QStringLiteral("FrmConfiguration"), [] { return new FrmConfiguration; });
    registry.add(QStringLiteral("FrmReportnotes"), [] { return new FrmReportnotes; });
}
