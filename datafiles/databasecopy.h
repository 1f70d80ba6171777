#pragma once

#include <QDate>
#include <QString>

#include <functional>

// The backup and restore of the database file. Both close the application's
// connection for the copy and open it again afterwards.
namespace DatabaseCopy {

// <program>/OVL_DATA_BACKUP
QString backupFolder();
// "ZPT_05-12-14.db" for 5 December 2014: one backup per calendar day.
QString backupFileName(const QDate &day);
// What a backup is called until it is finished: ".partial" after its name.
QString unfinishedSuffix();
// The database file the application works on.
QString databaseFileInUse();

// Copies the database with SQLite's own backup into a temporary file of the
// backup folder, syncs and checks it, and only then renames it over the
// day's backup (the file it names, where that is a link, and beside it), a
// journal or log left beside that moved aside first: a
// failure (a full disk, a lock another program holds on the database or on
// the earlier backup) leaves the day's earlier backup as it was, and says
// so; a failure of the database in the failure table's words.
bool backup(const QDate &today = QDate::currentDate());

// Puts the backup file in place of the database. The backup is read as
// SQLite reads it, with a journal or log left beside it (beside the file a
// link names); a file that is not a whole Orvalen database is refused before
// anything is touched. The copy is made and checked beside the database,
// the database is kept under a second name (a hard link, or a copy), and the
// copy replaces it in one rename: at every moment there is a whole database
// file. While it does, no other program can use the database, readable or
// not; one that is using it makes the restore refuse. Given unusableDatabase
// (before a login), it replaces that file, and only while SQLite finds it
// damaged or it is missing (or empty). Only regular files are read: a pipe,
// device or socket named as the backup, or beside it or the database, is
// refused by name. What an earlier restore that was stopped left is decided
// as the start decides it (RestoreLeftovers): removed, asked about, or,
// beside a missing database, the database as it was kept; a removal is said
// only once it is seen done, and one that fails refuses the restore, naming
// it. Another program's lock is refused in the failure table's words.
bool restore(const QString &backupFile, const QString &unusableDatabase = QString());

// For tests: called with the name of each step of a backup as it is done
// ("copied", "checked", "replaced") and of each stage of a restore as it
// begins ("read", "check", "set aside", "put in place", "bring up to date",
// and within setting aside "lock", as the database is about to be locked),
// so that a test can act or stop the process there.
void setStepHookForTests(std::function<void(const char *step)> hook);
// For tests: makes the hard links of a restore (link(2)'s arguments, its
// answer), as on a file system that has none. An empty function restores link(2).
void setLinkForTests(std::function<int(const char *from, const char *to)> link);

} // namespace DatabaseCopy
