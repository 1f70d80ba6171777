#pragma once

#include <QString>

// The database file and what lies beside it: the check that a file is a
// whole Orvalen database, the lock that keeps a second copy of the program
// off it, and the files a restore works with.
namespace DatabaseFile {

// Empty when file is a whole Orvalen database this program can open: its
// schema is the one this program makes for the file's version (tables with
// their columns and declared types; no trigger, view or index of anyone
// else's). Else why not. Looking changes nothing and leaves no file beside it.
QString whyNotADatabase(const QString &file);

// Beside the database while a restore runs: the checked copy on its way in,
// and the database as it was until the copy has taken its place.
QString incomingFile(const QString &database);
QString previousFile(const QString &database);

// Takes the lock beside the database and holds it for the rest of the run
// (a lock this process holds already is kept). False, with a message that
// names the file, while another copy of the program holds it.
bool lock(const QString &database, QString *whyNot);
// Lets the lock go, for a process that hands its closed database to another.
void unlock();

} // namespace DatabaseFile
