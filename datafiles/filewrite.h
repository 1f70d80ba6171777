#pragma once

#include <QString>

#include <functional>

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

// Whether anything stands at path: a file, a folder, a link (even one whose
// target is gone).
bool exists(const QString &path);
// Removes what stands at path, a folder with all it holds; a link is removed
// as a link, never what it points to. Nothing there is no failure.
bool removeTree(const QString &path, QString *error);
// Puts the folder made at target's place in one step. Where something stands
// at target already, the two swap places (renameat2's RENAME_EXCHANGE), and
// the earlier one goes on from made to aside; where the file system cannot
// swap (or the swap fails), the earlier one is first renamed to aside, then
// made to target: a stop between the two leaves nothing at target, never a
// mix. *earlier says where the earlier one now is (aside, or made where it
// could not go on) for the caller to remove, and is empty where nothing
// stood at target. False with the reason, and target as it was, when it
// failed.
bool placeFolder(const QString &made, const QString &target, const QString &aside, QString *earlier, QString *error);

// For tests: after bytes more bytes have been written, every write comes up
// short, as on a disk that has just filled up. A negative count ends it.
void setWriteBudgetForTests(qint64 bytes);
// For tests: after syncs more folders have been synced, every folder sync
// fails, as on a disk that fails. A negative count ends it.
void setFolderSyncBudgetForTests(int syncs);
// For tests: placeFolder finds the file system unable to swap two folders.
void setNoSwapForTests(bool noSwap);
// For tests: called with the name of each step of a write that must
// arrive whole, so that a test can stop the program there.
void setStepHookForTests(std::function<void(const char *step)> hook);
// The writers name their steps here.
void step(const char *name);

} // namespace FileWrite
