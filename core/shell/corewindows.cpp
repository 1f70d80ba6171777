/*
 * Registers the Users and HelpAboutZPT windows with factories that make each new.
 */
#include "corewindows.h"

#include "helpaboutzpt.h"
#include "users.h"

#include "core/window/windowregistry.h"

void registerCoreWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("Users"), [] { return new Users; });
    registry.add(QStringLiteral("HelpAboutZPT"), [] { return new HelpAboutZPT; });
}
