/*
 * Registers the two report windows by name, each call of a factory building a new window.
 */
#include "reports.h"

#include "frmexistingdata.h"
#include "frmfilter.h"

#include "core/window/windowregistry.h"

void registerReportsWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("frmexistingdata"), [] { return new frmexistingdata; });
    registry.add(QStringLiteral("frmFilter"), [] { return new frmFilter; });
}
