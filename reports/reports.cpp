#include "reports.h"

#include "core/windowregistry.h"

void registerReportsWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry);
}
