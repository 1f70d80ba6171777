#include "masterdata.h"

#include "core/windowregistry.h"

void registerMasterdataWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry);
}
