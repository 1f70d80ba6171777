#include "corewindows.h"

#include "windowregistry.h"

void registerCoreWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry);
}
