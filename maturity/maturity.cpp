#include "maturity.h"

#include "core/windowregistry.h"

void registerMaturityWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry);
}
