#pragma once

// Reads the configuration row into ClosingDate, PrevClosingDate and the
// sixteen lists. An empty table (or an empty column) leaves the values empty
// and says nothing: the windows that need a value report it themselves.
void LoadConfiguration();

// Builds the ledger checks from the lists read by LoadConfiguration.
void BuildCheckSql();

// What the main window does once, when it is created: button colours, the
// branch-type lists, the configuration and the ledger checks.
void MainWindowStart();
