#pragma once

#include <QString>

// Opens the application's connection (appState().db) on the database file.
// A missing file is created, from the schema, only after the user agrees;
// a file that cannot be opened, or is not an Orvalen database, gives one
// clear message. True when the connection is open and up to date.
bool OpenConnection();

// The same on a given file (the data source's file).
bool OpenConnectionTo(const QString &databaseFile);
