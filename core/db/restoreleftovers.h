#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a restore that was stopped leaves beside a database, each named for
// what it is. The start and the next restore decide by it what may go: only
// a file that holds nothing the database lacks (the database under a second
// name, or a copy with its bytes) goes unasked, since nothing tells a
// database restored over this one from a new one made beside it.
namespace RestoreLeftovers {

enum class Kind { Previous, Incoming };

struct Leftover
{
    QString file;
    Kind kind = Kind::Previous;
    // Why it is no whole database; empty when it is one (or redundant).
    QString notWhole;
    // Why it holds nothing the database lacks; empty when it may.
    QString redundant;
};

// The ".previous" and ".restoring" that lie beside the database file (links
// resolved), a journal or log beside each read as SQLite reads it, and each
// compared with the database where that is a file.
QList<Leftover> beside(const QString &database);

// The journals and logs moved aside beside the database file
// ("zpt.db-wal.set-aside", "zpt.db-journal.2.set-aside").
QStringList setAsideBeside(const QString &database);

// "<file>\n(<what it is>[, why it is redundant or no whole database])",
// one leftover after the other.
QString named(const QList<Leftover> &leftovers);

// Who meets them: the start, beside the database it has opened, or a
// restore about to work under their names.
enum class Meeting { Start, Restore };

// What becomes of each: what holds nothing the database lacks goes unasked;
// what may hold figures it lacks goes only when the user answers so; beside
// a missing database, the database as it was is in nobody's way, and is
// kept. The start looks at regular files only and leaves the rest alone; a
// restore must have its names free, and asks about whatever is there.
struct Decision
{
    QList<Leftover> redundant;
    QList<Leftover> asked;
    QList<Leftover> kept;
};
Decision decide(const QString &database, Meeting meeting);

// The one question about asked: what they are, that they may hold figures
// the database lacks, and whether to delete them, with what No does there.
// The start says how to put a whole one in place (through backupFolder, when
// given); a restore names the backup it would restore.
QString question(const QString &database, const QList<Leftover> &asked, Meeting meeting,
                 const QString &backupFolder, const QString &backup = QString());

// Removes each, with what SQLite keeps beside it: those seen gone, and
// those still there, each with the file that stayed and the system's reason.
struct Removal
{
    QList<Leftover> gone;
    QList<Leftover> stayed;
    QStringList why;   // one a stayed leftover
};
Removal remove(const QList<Leftover> &leftovers);

// What is said of what a removal is seen to have removed: at the start, of
// those that held nothing the database lacks; at a restore, the note of its
// last message. Empty when nothing went.
QString goneNote(const QString &database, const QList<Leftover> &gone, Meeting meeting);
// What could not be removed, why, and the way on: the start looks at it
// again next time; a restore is refused until it is removed. Empty when
// everything went.
QString stayedNote(const QString &database, const Removal &removal, Meeting meeting);

} // namespace RestoreLeftovers
