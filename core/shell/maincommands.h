#pragma once

#include <functional>

// The File menu's own commands, which run without a window of their own.

// Copies the database file into the backup folder, the connection closed
// around the copy.
void DatabaseBackup();

// Fills the closing entries once from the older closing table.
void FoxDataImport();

// The commands are built by the data-file library, which core does not link
// to: it installs them here when the application registers its windows.
using MainCommand = std::function<void()>;
void setDatabaseBackupCommand(MainCommand command);
void setFoxDataImportCommand(MainCommand command);
