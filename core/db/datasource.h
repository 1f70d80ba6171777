#pragma once

#include <QString>
#include <QStringList>

// The ODBC data source through which the application (and any other ODBC
// tool) finds its database file. unixODBC keeps it in odbc.ini; the SQLite
// driver of Debian ("SQLite3") serves it to other tools.
namespace DataSource {

QString name();     // "DSNZPT"
QString driver();   // "SQLite3"

// The names of the system data sources, in the order the driver manager
// returns them; blank names are skipped.
QStringList SystemDSNs();

enum class Registration {
    Present,   // the entry the file is looked up in has exactly that name: left alone
    System,    // registered as a system data source
    User,      // registered for this user (the system file cannot be written,
               // or the user's entry was spelt in another case)
    Failed,
};

// Registers the data source for the program folder's database file unless
// the entry databaseFile() reads (the user's before the system's, as the
// driver manager looks it up) has exactly that name, with case.
Registration ensureRegistered(QString *whyNot = nullptr);

// Registers it, replacing an entry of the same name in any letter case: as a
// system data source, or as a user one where the system file cannot be
// written. Every write is read back before it counts.
Registration Create_dsn(QString *whyNot = nullptr);

// The database file the data source names, looked up as the driver manager
// does (the user's data sources before the system's). Empty when it is not
// registered or names no file; whyNot then says so in the user's words.
QString databaseFile(QString *whyNot = nullptr);

// The odbc.ini files unixODBC uses in this process.
QString systemIniFile();
QString userIniFile();

} // namespace DataSource
