/*
 * Writes and places files so that they arrive whole. writeAll retries short writes until every
 * byte is out, sync and syncFolder flush a file's data and a folder's names, and replace and
 * placeFolder move things in one rename. copy chains these: it reads in chunks, writes through
 * writeAll, then syncs. Function-local statics hold the test settings, which writeAll, syncFolder
 * and placeFolder read on every call: a byte budget, a folder-sync budget, a no-swap switch and a
 * step callback. A budget of -1 means no limit.
 */
#include "filewrite.h"

#include "core/db/regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileWrite {

namespace {

// writeAll lowers this by each byte written; at 0 every write is cut to nothing and reported as a
// full disk.
qint64 &budget()
{
    static qint64 bytes = -1;
    return bytes;
}

// syncFolder counts this down and fails with EIO once it reaches 0.
int &syncBudget()
{
    static int syncs = -1;
    return syncs;
}

bool &noSwap()
{
    static bool no = false;
    return no;
}

std::function<void(const char *)> &stepHook()
{
    static std::function<void(const char *)> hook;
    return hook;
}

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Always returns false, so a caller can write "return failed(error, errno)" or "ok ||
// failed(error, errno)".
bool failed(QString *error, int number)
{
    if (error)
        *error = reason(number);
    return false;
}

} // namespace

void setWriteBudgetForTests(qint64 bytes)
{
    budget() = bytes;
}

void setFolderSyncBudgetForTests(int syncs)
{
    syncBudget() = syncs;
}

void setNoSwapForTests(bool no)
{
    noSwap() = no;
}

void setStepHookForTests(std::function<void(const char *step)> hook)
{
    stepHook() = std::move(hook);
}

void step(const char *name)
{
    if (stepHook())
        stepHook()(name);
}

bool writeAll(int fd, const char *data, qint64 size, QString *error)
{
    while (size > 0) {
        // With a budget of 3 and a size of 10, chunk becomes 3; on the next pass the budget is 0,
        // n is 0 without calling write, and the loop reports a full disk.
        qint64 chunk = size;
        if (budget() >= 0)
            chunk = qMin(chunk, budget());
        const ssize_t n = chunk > 0 ? ::write(fd, data, size_t(chunk)) : 0;
        if (n < 0 && errno == EINTR)
            continue;
        // A zero return with no error is taken as a full disk rather than retried, so the loop
        // cannot spin forever.
        if (n <= 0) {
            if (error)
                *error = n < 0 ? reason(errno) : QStringLiteral("the disk is full (the file could not be written whole)");
            return false;
        }
        if (budget() >= 0)
            budget() -= n;
        data += n;
        size -= n;
    }
    return true;
}

bool sync(int fd, QString *error)
{
    if (::fdatasync(fd) == 0)
        return true;
    if (error)
        *error = reason(errno);
    return false;
}

bool syncFolder(const QString &folder, QString *error)
{
    if (syncBudget() == 0)
        return failed(error, EIO);
    if (syncBudget() > 0)
        --syncBudget();
    // O_DIRECTORY makes this fail unless the path is a folder; an fsync on the folder's descriptor
    // makes its entries durable.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = reason(errno);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    if (!ok && error)
        *error = reason(errno);
    ::close(fd);
    return ok;
}

bool replace(const QString &from, const QString &to, QString *error)
{
    // On POSIX, std::rename replaces a file that already stands at to.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = reason(errno);
    return false;
}

bool exists(const QString &path)
{
    struct stat st;
    // lstat rather than stat, so a link whose target is gone still counts as present.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool removeTree(const QString &path, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0) {
        // A missing path, or a parent that is not a folder, counts as already removed; other lstat
        // errors fall through and are reported.
        if (errno == ENOENT || errno == ENOTDIR)
            return true;
    } else if (S_ISDIR(st.st_mode)) {
        // Because lstat does not follow links, a link to a folder is not S_ISDIR here: it is
        // unlinked, not descended into.
        const QDir dir(path);
        for (const QString &entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            if (!removeTree(dir.filePath(entry), error))
                return false;
        if (::rmdir(name.constData()) == 0 || errno == ENOENT)
            return true;
    } else if (::unlink(name.constData()) == 0 || errno == ENOENT) {
        return true;
    }
    // errno is saved before the message is built, since the calls that build it may change it.
    const int e = errno;
    if (error)
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason(e));
    return false;
}

bool placeFolder(const QString &made, const QString &target, const QString &aside, QString *earlier, QString *error)
{
    // earlier is dereferenced unchecked, so the caller must pass one; it stays empty when nothing
    // stood at target.
    earlier->clear();
    const QByteArray from = QFile::encodeName(made), to = QFile::encodeName(target);
    if (!exists(target))
        return std::rename(from.constData(), to.constData()) == 0 || failed(error, errno);
    const QByteArray away = QFile::encodeName(aside);
    // After a successful RENAME_EXCHANGE the earlier folder sits under made's name.
    if (!noSwap() && ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
        step("folders swapped");
        // Under aside's name, which only ever holds an earlier folder.
        *earlier = std::rename(from.constData(), away.constData()) == 0 ? aside : made;
        return true;
    }
    // Where the file system cannot swap (or the swap fails), the earlier
    // folder goes aside first: a failure stops at that rename, and a stop
    // between the two renames leaves no folder.
    if (std::rename(to.constData(), away.constData()) != 0)
        return failed(error, errno);
    step("earlier folder set aside");
    if (std::rename(from.constData(), to.constData()) != 0) {
        const int e = errno;
        // Tries to move the earlier folder back, so that target is as it was when false is
        // returned.
        std::rename(away.constData(), to.constData());
        return failed(error, e);
    }
    *earlier = aside;
    return true;
}

bool copy(const QString &from, const QString &to, QString *error)
{
    const auto fail = [&](const QString &file, const QString &why) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), why);
        return false;
    };
    // Only a regular file is copied: a pipe would block, a device never end.
    QString why;
    const int in = RegularFile::open(from, O_RDONLY, &why);
    if (in < 0)
        return fail(from, why);
    // O_NOFOLLOW makes the open fail when to is a link, and O_TRUNC empties any file already
    // there.
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        return fail(to, reason(e));
    }
    // One buffer of 1 MiB serves every read; only the n bytes read are passed to writeAll.
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    bool ok = true;
    while (ok) {
        const ssize_t n = ::read(in, chunk.data(), size_t(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = fail(from, reason(errno));
            break;
        }
        if (n == 0)
            break;
        if (!writeAll(out, chunk.constData(), n, &why))
            ok = fail(to, why);
    }
    // The copy is synced only when every byte has arrived.
    if (ok && !sync(out, &why))
        ok = fail(to, why);
    ::close(in);
    // close can report a write failure that surfaces late, so its result is checked, but it is
    // recorded only when nothing failed before.
    if (::close(out) != 0 && ok)
        ok = fail(to, reason(errno));
    // Removing the partial copy keeps the promise that nothing is left at to after a failure.
    if (!ok)
        QFile::remove(to);
    return ok;
}

} // namespace FileWrite
