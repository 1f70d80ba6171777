#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// The database file and what lies beside it: the check that a file is a
// whole Orvalen database, the lock that keeps a second copy of the program
// off it, the files SQLite keeps beside it, and the files a restore works
// with.
namespace DatabaseFile {

// Empty when file is a whole Orvalen database this program can open: its
// schema is the one this program makes for the file's version (tables with
// their columns and declared types; no trigger, view or index of anyone
// else's), and SQLite's integrity check finds nothing wrong. Else why not.
// A file with a journal or a log beside it is not looked at (see settle).
// Looking changes nothing and leaves no file beside it.
QString whyNotADatabase(const QString &file);

// The file a database path names: links followed, in its folders too.
QString resolved(const QString &path);

// What SQLite keeps beside a database file while a change is under way or
// not yet folded in: its rollback journal, its write-ahead log and the log's
// index (file + "-journal", "-wal", "-shm"), those that exist.
QStringList companions(const QString &file);

// Removes file, then what SQLite keeps beside it (also where file is gone);
// while file cannot be removed, what lies beside it stays with it. Empty
// once all of them are seen gone; else the first still there, with the
// system's reason ("/db/zpt.db.previous: Device or resource busy").
[[nodiscard]] QString removeWithCompanions(const QString &file);

// True where no database is under the name: no file (its links followed),
// or an empty (0-byte) one, which SQLite would take for a new, empty
// database. Such a file is a missing database, asked about before anything
// is written into it, and nothing of it is kept aside.
bool isMissing(const QString &file);

// Whether two paths hold one database: the same file under two names, or
// separate files with the same bytes. Files only (their links followed).
enum class Sameness { Different, SameFile, SameBytes };
Sameness compare(const QString &a, const QString &b);

// Reads file once read-write, as SQLite reads it: a journal a writer that
// stopped left beside it is rolled back, a log is folded into it, and
// SQLite removes them. False with the reason when SQLite cannot read it;
// *busy when another program holds it. What is still beside the file
// afterwards (companions) belongs to a program that holds it open.
bool settle(const QString &file, QString *why, bool *busy);

// Empty when file and what SQLite keeps beside it are regular files (their
// links followed) or missing. Else the first that is not, named with what it
// is ("/db/zpt.db-journal is a pipe (FIFO)"): SQLite must not open it, since
// a pipe would block it for good.
QString notAFile(const QString &file);

// How long a writer's commit is waited for before the file is taken to be
// held by another program: a moment (2 s). Tests make it as short as they need.
int busyWait();
void setBusyWaitForTests(int milliseconds);   // negative: the moment again

// A rename that failed: the file that did not move, and the system's number,
// for the failure table to word.
struct Unmoved
{
    QString file;
    int error = 0;
};

// Renames from over to in one step (a file of that name is replaced); false
// with what did not move.
bool rename(const QString &from, const QString &to, Unmoved *failed);
// For tests: makes every rename of the database's files (rename(2)'s
// arguments, its answer), so that one can fail. An empty function restores rename(2).
void setRenameForTests(std::function<int(const char *from, const char *to)> rename);

// Before a file is put in the place of a database that is missing, what
// SQLite left beside the missing one is moved aside under names of its own
// ("zpt.db-wal" to "zpt.db-wal.set-aside", or "zpt.db-wal.2.set-aside" where
// that is taken): SQLite would take it as part of the new file. The moves
// made are added to *moved; false with what did not move when one cannot be
// made (the others made stay in *moved).
using Moves = QList<QPair<QString, QString>>;   // from, to
bool setAside(const QString &database, Moves *moved, Unmoved *failed);
// Undoes moves, last first; returns the moves that could not be undone.
[[nodiscard]] Moves moveBack(const Moves &moved);
// "a-wal (kept as b)", one a line, for a message naming moves not undone.
QString movesNamed(const Moves &moves);

// True when SQLite finds file damaged or not a database: a failure to read
// it for any other reason (busy, locked, missing, no rights) is not damage.
// Reads the file as it lies, taking no lock and leaving nothing beside it.
bool isDamaged(const QString &file);
// True for the SQLite result codes of damage (SQLITE_CORRUPT, SQLITE_NOTADB).
bool isDamage(int sqliteCode);
// True for those of a file another connection holds (SQLITE_BUSY, SQLITE_LOCKED).
bool isBusy(int sqliteCode);
// True for the SQLite result code of a full disk (SQLITE_FULL).
bool isFull(int sqliteCode);

// Which lock another program holds on a database file now, as SQLite's
// locks are taken (this program's own are seen too: ask when it holds none).
enum class Holder { None, Reader, Writer, Exclusive };
Holder lockHolder(const QString &file);

// Beside the database while a restore runs: the checked copy on its way in,
// and the database as it was until the copy has taken its place.
QString incomingFile(const QString &database);
QString previousFile(const QString &database);

// Takes the lock beside the file the database path names (its links
// resolved) and holds it for the rest of the run (a lock this process holds
// already is kept): a lock of the system on that file, which ends with the
// process; what the file says only names the owner. False, with a message
// that names the database (as namedBy says where that path came from, when
// it is given) and the lock file, while another copy of the program holds
// it, or the lock cannot be made (the failure table's words).
bool lock(const QString &database, QString *whyNot, const QString &namedBy = QString());
// For tests: called as the lock file has been opened, before it is locked,
// so that another copy can let go of its lock there. An empty function ends it.
void setLockStepForTests(std::function<void()> beforeLocking);

} // namespace DatabaseFile
