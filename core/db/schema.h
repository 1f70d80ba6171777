#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class DbConnection;

// The database's tables and views, versioned by PRAGMA user_version: script
// N of core/db/schema brings a database from version N-1 to N.
namespace Schema {

int latestVersion();
int version(DbConnection &db);

// Brings an open database up to the latest version, each script in one
// transaction. False (with *error) when a script fails or the file is newer
// than this program.
bool migrate(DbConnection &db, QString *error = nullptr);

// The tables, with their columns in order, that a database of the given
// version has: what a file of that version must hold to be whole.
QList<QPair<QString, QStringList>> tablesOf(int version);

// The statements of one script, split at the ";" that ends a line.
QStringList splitStatements(const QString &script);

} // namespace Schema
