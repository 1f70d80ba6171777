#include "masterdata.h"

#include "frmaccountentries.h"
#include "frmheadentries.h"
#include "headstore.h"

#include "core/windowregistry.h"

void registerMasterdataWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("frmAccountEntries"), [] { return new frmAccountEntries; });
    for (const HeadDescription &d : HeadStore::descriptions())
        registry.add(d.windowName, [&d] { return new frmHeadEntries(d); });
}
