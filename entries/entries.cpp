#include "entries.h"

#include "core/windowregistry.h"

void registerEntriesWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry);
}
