#pragma once

#include <QString>

// Writing files that must arrive whole: every write is checked for its full
// count (a full disk often shows itself only by a short write), data is
// synced before a file is announced, and a file replaces another in one step.
namespace FileWrite {

// Writes all of size bytes to fd; false with the reason when fewer arrived.
bool writeAll(int fd, const char *data, qint64 size, QString *error);
// Flushes what was written to fd to the disk.
bool sync(int fd, QString *error);
// Makes the names in folder (files created, renamed or removed) durable.
bool syncFolder(const QString &folder, QString *error = nullptr);
// Renames from over to in one step, replacing a file of that name
// (QFile::rename never replaces).
bool replace(const QString &from, const QString &to, QString *error);
// Copies a regular file whole into a new file at to, synced; false (and nothing
// left at to) when anything failed.
bool copy(const QString &from, const QString &to, QString *error);

// For tests: after bytes more bytes have been written, every write comes up
// short, as on a disk that has just filled up. A negative count ends it.
void setWriteBudgetForTests(qint64 bytes);

} // namespace FileWrite
