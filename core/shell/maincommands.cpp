#include "maincommands.h"

#include "core/values/messages.h"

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

void runOrSayNotAvailable(const MainCommand &command)
{
    if (command)
        command();
    else
        Messages::inform(commandNotAvailableText());
}
} // namespace

QString commandNotAvailableText()
{
    return QStringLiteral("This command is not available in this version.");
}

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
    runOrSayNotAvailable(backupCommand());
}

void FoxDataImport()
{
    runOrSayNotAvailable(importCommand());
}
