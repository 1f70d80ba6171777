/*
 * Maps window names to factories that create each master-data window; the four head windows come
 * from HeadStore's descriptions, one frmHeadEntries each.
 */
#include "masterdata.h"

#include "frmaccountentries.h"
#include "frmbranches.h"
#include "frmconfiguration.h"
#include "frmheadentries.h"
#include "frmreportnotes.h"
#include "headstore.h"

#include "core/window/windowregistry.h"

void registerMasterdataWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("frmAccountEntries"), [] { return new frmAccountEntries; });
    for (const HeadDescription &d : HeadStore::descriptions())
        registry.add(d.windowName, [&d] { return new frmHeadEntries(d); });
    registry.add(QStringLiteral("frmBranches"), [] { return new frmBranches; });
    registry.add(QStringLiteral("FrmConfiguration"), [] { return new FrmConfiguration; });
    registry.add(QStringLiteral("FrmReportnotes"), [] { return new FrmReportnotes; });
}
