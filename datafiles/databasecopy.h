#pragma once

#include <QDate>
#include <QString>

// The backup and restore of the database file. Both close the application's
// connection for the copy and open it again afterwards.
namespace DatabaseCopy {

// <program>/OVL_DATA_BACKUP
QString backupFolder();
// "ZPT_05-12-14.db" for 5 December 2014: one backup per calendar day.
QString backupFileName(const QDate &day);
// The database file the application works on.
QString databaseFileInUse();

// Copies the database into the backup folder under the day's name, replacing
// that day's earlier backup only once the new copy is complete. The
// connection is open again afterwards, whether the copy worked or not.
bool backup(const QDate &today = QDate::currentDate());

// Empty when the file is an Orvalen database this program can open; else why not.
QString whyNotADatabase(const QString &file);

// Puts the backup file in place of the database. A file that is not an
// Orvalen database is refused before anything is touched, and the current
// database is kept until the restored copy has been opened.
bool restore(const QString &backupFile);

} // namespace DatabaseCopy
