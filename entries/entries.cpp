#include "entries.h"

#include "core/windowregistry.h"
#include "frmTraEntries.h"

void registerEntriesWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("frmTraEntries"), [] { return new frmTraEntries; });
}
