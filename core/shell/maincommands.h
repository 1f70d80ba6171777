#pragma once

#include <QString>
#include <functional>

// The File menu's own commands, which run without a window of their own.

// Copies the database file into the backup folder, the connection closed
// around the copy.
void DatabaseBackup();

// Fills the closing entries once from the older closing table.
void FoxDataImport();

// What a command says when it is not part of this version.
QString commandNotAvailableText();

// The commands are built by the data-file library, which core does not link
// to: it installs them here. Without one, the command says it is not
// available; an empty function removes it again.
using MainCommand = std::function<void()>;
void setDatabaseBackupCommand(MainCommand command);
void setFoxDataImportCommand(MainCommand command);
