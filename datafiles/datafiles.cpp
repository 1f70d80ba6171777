#include "datafiles.h"

#include "core/windowregistry.h"

void registerDatafilesWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry);
}
