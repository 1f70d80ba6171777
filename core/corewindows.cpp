#include "corewindows.h"

#include "users.h"
#include "windowregistry.h"

void registerCoreWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("Users"), [] { return new Users; });
}
