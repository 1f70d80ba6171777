#include "corewindows.h"

#include "helpaboutzpt.h"
#include "users.h"
#include "windowregistry.h"

// Registers the core windows by name, each with a factory that makes a new one.
void registerCoreWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("Users"), [] { return new Users; });
    registry.add(QStringLiteral("HelpAboutZPT"), [] { return new HelpAboutZPT; });
}
