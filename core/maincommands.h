#pragma once

#include <QString>

// The File menu's own commands, which run without a window of their own.

// Copies the database file into the backup folder, the connection closed
// around the copy.
void DatabaseBackup();

// Fills the closing entries once from the older closing table.
void FoxDataImport();

// What a command says when it is not part of this version.
QString commandNotAvailableText();
