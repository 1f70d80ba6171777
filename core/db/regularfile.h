#pragma once

#include <QString>

// The files this program reads, copies or locks are regular files, also
// where a link names them. A pipe would block an open or a read for good, a
// device such as /dev/zero would never end a copy: anything else is refused
// by name and never read.
namespace RegularFile {

// Empty when path names a regular file (its links followed) or nothing at
// all; else what it names, for a message: "a folder", "a pipe (FIFO)",
// "a device", "a socket", or "a link to /dev/zero, a device".
QString otherKind(const QString &path);

// Opens path as open(2) does with flags, but without waiting on it, and
// returns the descriptor when it is a regular file. Else -1 and why: the
// system's reason (errno kept as the open left it), or "it is not a regular
// file" (closed again unread; errno 0). size, when given, gets the file's size.
int open(const QString &path, int flags, QString *why, qint64 *size = nullptr);

// Makes the folder path and those above it that are missing. 0 once it is a
// folder; else the system's number for why not, *failed the one not made.
int makeFolder(const QString &path, QString *failed);

} // namespace RegularFile
