#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QSqlError;

// What may be offered where the login cannot open the database file: where
// SQLite finds it damaged or not a database, and where it is missing with
// what a stopped restore left beside it.
struct RestoreOffer
{
    // Called with that file when the user accepts; true when a backup has
    // taken its place.
    std::function<bool(const QString &databaseFile)> restore;
    // The backups it would offer (their names), and the folder they are in.
    std::function<QStringList()> backups;
    std::function<QString()> folder;

    explicit operator bool() const { return bool(restore); }
};

// Opens the application's connection (appState().db) on the database file
// that the data source "DSNZPT" names. A data source that is not registered,
// or names no file, gives one clear message. A missing or empty (0-byte)
// file is made a new database, from the schema, only after the user agrees;
// beside it, what a stopped restore left is offered first, then restore
// (when given) or a new database. A file that cannot be opened, or is not an
// Orvalen database, gives one clear message, which offers restore (when
// given, and there is a backup) where SQLite finds the file damaged. True
// when the connection is open and up to date; false after a restore too,
// which leaves it open on the restored database. *leftoversNamed, when
// given, tells whether what a stopped restore left was named beside a
// missing database (and so kept, unless put in place).
bool OpenConnection(const RestoreOffer &restore = {}, bool *leftoversNamed = nullptr);

// The same on a given file (the data source's file).
bool OpenConnectionTo(const QString &databaseFile, const RestoreOffer &restore = {});

// Closes the connection after a failed read on it (the login's, before
// anyone may reach the menus) and says why: where SQLite finds the file
// damaged, with the offer of restore (when given), as an open says it.
void ReportReadFailure(const QSqlError &error, const RestoreOffer &restore);

// What a stopped restore left beside the open database, decided and worded
// as a restore does (RestoreLeftovers): a file that is the database under a
// second name, or a copy with its bytes, is removed; any other is named for
// what it is, with the way to put it in place (restore's backup folder, when
// given), and deleted only when the user answers so. A removal is said once
// it is seen done; one that fails is said with its cause. Called once by the
// start, after the open, unless that open named them beside a missing
// database: what it kept stays kept.
void TidyRestoreLeftovers(const RestoreOffer &restore = {});

// How OpenConnection finds the data source's file: the file, or empty with
// the reason. Tests put their own temporary file here so that they never
// depend on the machine's ODBC configuration; an empty function restores the
// lookup through the driver manager.
using DataSourceResolver = std::function<QString(QString *whyNot)>;
void setDataSourceResolver(DataSourceResolver resolver);
