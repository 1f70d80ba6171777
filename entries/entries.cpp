/*
 * Registers the three entry windows by their class names, each with a lambda that creates a new
 * window whenever the registry asks for one.
 */
#include "entries.h"

#include "core/window/windowregistry.h"
#include "frmTraEntries.h"
#include "frmieclosingentries.h"
#include "frmlaclosingentries.h"

void registerEntriesWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("frmLAClosingEntries"), [] { return new frmLAClosingEntries; });
    registry.add(QStringLiteral("frmIEClosingEntries"), [] { return new frmIEClosingEntries; });
    registry.add(QStringLiteral("frmTraEntries"), [] { return new frmTraEntries; });
}
