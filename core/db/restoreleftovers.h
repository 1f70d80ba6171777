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

} // namespace RestoreLeftovers
