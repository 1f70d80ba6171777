/*
 * Holds the File-menu commands that the data-file library installs, each in a function-local
 * static. A command runs only if it was installed; otherwise the call does nothing.
 */
#include "maincommands.h"

namespace {
MainCommand &backupCommand()
{
    static MainCommand c;
    return c;
}

MainCommand &importCommand()
{
    static MainCommand c;
    return c;
}

void runInstalled(const MainCommand &command)
{
    if (command)
        command();
}
} // namespace

void setDatabaseBackupCommand(MainCommand command)
{
    backupCommand() = std::move(command);
}

void setFoxDataImportCommand(MainCommand command)
{
    importCommand() = std::move(command);
}

void DatabaseBackup()
{
    runInstalled(backupCommand());
}

void FoxDataImport()
{
    runInstalled(importCommand());
}
