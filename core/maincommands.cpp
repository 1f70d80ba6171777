/*
 * Both File menu commands here only show the not-available message that commandNotAvailableText
 * gives.
 */
#include "maincommands.h"

#include "messages.h"

QString commandNotAvailableText()
{
    return QStringLiteral("This command is not available in this version.");
}

void DatabaseBackup()
{
    Messages::inform(commandNotAvailableText());
}

void FoxDataImport()
{
    Messages::inform(commandNotAvailableText());
}
