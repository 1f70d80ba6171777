#pragma once

#include <QString>
#include <QStringList>

// Room on the disks a write goes to, for the message of a full disk: SQLite
// says only "database or disk is full", which reads as if the database were.
namespace DiskSpace {

// Bytes this user may still write on the disk that holds path (a folder, or
// a file's folder); -1 when that cannot be told.
qint64 freeBytes(const QString &path);

// The folder where SQLite puts its temporary files, as SQLite picks it
// (SQLITE_TMPDIR, TMPDIR, /var/tmp, /usr/tmp, /tmp): a large sort of a
// backup or an append may fill that disk rather than the target's.
QString sqliteTemporaryFolder();

// The cause of a full disk in the clerk's words: "The disk that holds the
// folder <f> is full: it has 1.2 MB free, and about 3.4 MB are needed."
// It names the first of folders (in the order the write used them) whose
// disk has less room than needed, or room for no more files; else the one
// with the least room.
QString fullDisk(const QStringList &folders, qint64 needed);

} // namespace DiskSpace
