#pragma once

#include <QString>
#include <functional>

// Opens the application's connection (appState().db) on the database file
// that the data source "DSNZPT" names. A data source that is not registered,
// or names no file, gives one clear message. A missing file is created, from the schema, only after the user agrees;
// a file that cannot be opened, or is not an Orvalen database, gives one
// clear message. True when the connection is open and up to date.
bool OpenConnection();

// The same on a given file (the data source's file).
bool OpenConnectionTo(const QString &databaseFile);

// How OpenConnection finds the data source's file: the file, or empty with
// the reason. Tests put their own temporary file here so that they never
// depend on the machine's ODBC configuration; an empty function restores the
// lookup through the driver manager.
using DataSourceResolver = std::function<QString(QString *whyNot)>;
void setDataSourceResolver(DataSourceResolver resolver);
