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

struct Column
{
    QString name;
    QString type;   // as declared
};

// One entry of a database's schema as SQLite keeps it.
struct Object
{
    QString type;   // "table", "index", "view" or "trigger"
    QString name;
    QString sql;
    QList<Column> columns;   // of a table, in order
};

// What a database of the given version holds, in the order the scripts make
// it (SQLite's own objects left out): what a file of that version must be.
QList<Object> objectsOf(int version);

// Objects that builds made under the given version in another form than its
// scripts make them: a change that once went into a script already in use
// instead of a step of its own. A file of that version may hold either form.
QList<Object> alsoMadeAs(int version);

// The statements of one script, split at the ";" that ends a line.
QStringList splitStatements(const QString &script);

} // namespace Schema
