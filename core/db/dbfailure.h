#pragma once

#include <QSqlError>
#include <QString>
#include <QStringList>

class DbConnection;

// One table turns a failure of the database into what the clerk is told:
// the cause in words, SQLite's code, and the way on from the place where it
// was met. Every place that reads or writes the database asks here, so that
// a new place gets the table's words, not words of its own.
namespace DbFailure {

enum class Kind {
    Writer,           // another program holds the write lock: it is changing the database
    Reader,           // another program is reading: a change waits until it has finished
    Exclusive,        // another program keeps the database locked for itself
    FileReadOnly,     // the database file cannot be written
    FolderReadOnly,   // its folder cannot be written: SQLite keeps its journal there
    DiskFull,
    InputOutput,      // the disk failed a read or a write
    Damaged,          // damaged, or not a database
    FileUnreadable,   // a file this user may not read
    NotLocked,        // the system did not lock a file (a disk that locks none)
    Other,            // a fault of the program's own (a statement, a table): the code says it
};

// Where the failure was met: what the clerk does again once the cause is gone.
enum class Place {
    Read,
    Save,
    Append,
    Create,
    Backup,
    Restore,
    DeleteDate,
    Start,
    Delete,         // a window's Delete of a row
    Import,         // File, Fox Data Import
    CarryForward,   // a statement window's Append: last year's figures carried in
    Pick,           // the branch picker's Select
    Open,           // a window that writes its first rows as it opens
};
// Every place, for what goes over them all.
inline constexpr Place Places[] = {
    Place::Read,   Place::Save,   Place::Append, Place::Create,       Place::Backup, Place::Restore, Place::DeleteDate,
    Place::Start,  Place::Delete, Place::Import, Place::CarryForward, Place::Pick,   Place::Open,
};

struct Failure
{
    Kind kind = Kind::Other;
    QString code;       // "5    database is locked": SQLite's number and words
    QString file;       // the database file (the one a link names)
    QString disk;       // a full disk: which, the room it has and about how much is needed
    QString held;       // a lock's: what the cause calls the file held; empty: "the database"
    QString what;       // what file is where it is not the database file ("the lock file"); empty: the database
    bool renamed = false;   // the file was to be renamed in its folder, not made there
};

// Finds what error was, looking at the database file as it is now: which
// lock another program holds on it, whether it or its folder may be written,
// the room on the disks the write used (written: those folders in the order
// the write used them; none: the database's and SQLite's temporary folder;
// needed: about how many bytes the write needed). Ask it after the
// transaction has been rolled back, so that no lock of this program's own is
// taken for another's.
Failure classify(const QSqlError &error, const QString &databaseFile, qint64 needed = 0,
                 const QStringList &written = {});

// A lock another program holds on file, as found without SQLite (a lock
// the restore could not take): which kind, and SQLite's code for a file
// another connection holds. held is what the cause calls the file ("the
// backup ZPT_01-02-15.db"); empty: the database.
Failure lockOn(const QString &file, const QString &held = QString());

// A failure of the system (errno error) to make, open or write file, which
// what names ("the lock file"; empty: the database file): its folder or the
// file that this user may not write, a file it may not read, a full disk
// (the disk of file's folder, about needed bytes), a disk that failed, a
// lock the system does not keep there; else Other. Its code is the system's
// number and words.
Failure ofFile(int error, const QString &file, const QString &what = QString(), qint64 needed = 0);
// The same for a rename of file that failed: a rename writes the folder,
// so no right of the file's own is its cause.
Failure ofRename(int error, const QString &file, const QString &what = QString());

struct Words
{
    QString cause;    // a clause, lower case first: "another program ... changing it"
    QString detail;   // a paragraph of its own (a full disk's room), or empty
    QString code;     // SQLite's number and words
    QString wayOn;    // a sentence: what to do, and then what to do again
};

// The table itself: no file is looked at.
Words words(const Failure &failure, Place place);

// "Cause.\n\n[detail\n\n]code\n\nWay on.[\n\ntail]"; with a lead, it begins
// "<lead>: cause." ("Nothing was appended from the folder ...: another program ...").
QString text(const Words &words, const QString &lead = QString(), const QString &tail = QString());

// "<lead>: cause." and the rest as text() gives them; a failure the table
// names no cause for, "<lead>.", then its code (and tail).
QString told(const QString &lead, const Failure &failure, Place place, const QString &tail = QString());

// A place's own message around the table's words: its lead, a sentence of
// what failed and, where it says so, what was kept ("The record was not
// saved; the figures stored before are kept."), then a paragraph each for
// the cause, the detail, SQLite's code and the way on, then tail (what was
// kept, where the lead does not say it). A fault of a statement (Other)
// gives SQLite's "number, four blanks, description" alone between them.
QString after(const QString &lead, const Failure &failure, Place place, const QString &tail = QString());
// The same for a failure on db, classified after its transaction has ended.
QString after(const QString &lead, const DbConnection &db, const QSqlError &error, Place place,
              const QString &tail = QString());

// The clerk's step a read of the database belongs to, for what its failure
// says: within a window's Save, that the record was not saved (its lead)
// and to save again; outside every step, a read's words. The innermost
// step counts. A step that holds its reads' failures shows none of them:
// it keeps the first, for its owner to tell once its transaction has ended.
class Step
{
public:
    enum class Failures { Shown, Held };
    explicit Step(Place place, QString lead = QString(), Failures failures = Failures::Shown);
    ~Step();
    Step(const Step &) = delete;
    Step &operator=(const Step &) = delete;

    // The first failure a holding step met; an invalid error when none.
    QSqlError held() const { return m_held; }

    // Tells a failed read of db as the innermost step words it, or hands
    // it to that step when it holds them.
    static void report(const DbConnection &db, const QSqlError &error);

private:
    Place m_place;
    QString m_lead;
    Failures m_failures;
    QSqlError m_held;
    Step *m_outer;
};

} // namespace DbFailure
