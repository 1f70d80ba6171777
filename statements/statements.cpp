#include "statements.h"

#include "core/windowregistry.h"

void registerStatementsWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry);
}
