/*
 * Measures the room on the disks a failed write used and words it for a full-disk message.
 * freeBytes and noFileEntryLeft both ask statvfs about the disk of a path. fullDisk walks the
 * folders in the order given and stops at the first disk that is short. sqliteTemporaryFolder
 * gives a further folder to check, where SQLite's temporary files may have filled another disk.
 */
#include "diskspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <sys/statvfs.h>
#include <unistd.h>

namespace DiskSpace {

namespace {

// One decimal, the C locale and traditional 1024-based units, so 1536 bytes reads "1.5 KB"
// whatever the user's locale.
QString shown(qint64 bytes)
{
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// True where the disk that holds path counts its files and has room for no
// more: a new file cannot be made there, however many bytes are free.
bool noFileEntryLeft(const QString &path)
{
    struct statvfs s;
    // f_files > 0 leaves out file systems that report no file count at all; a failed statvfs
    // counts as room left.
    return ::statvfs(QFile::encodeName(path).constData(), &s) == 0 && s.f_files > 0 && s.f_favail == 0;
}

} // namespace

qint64 freeBytes(const QString &path)
{
    struct statvfs s;
    if (::statvfs(QFile::encodeName(path).constData(), &s) != 0)
        return -1;
    // f_bavail counts the blocks free to an unprivileged user, in units of f_frsize: 1000 blocks
    // of 4096 bytes give 4096000.
    return qint64(s.f_bavail) * qint64(s.f_frsize);
}

QString sqliteTemporaryFolder()
{
    QStringList candidates;
    for (const char *variable : {"SQLITE_TMPDIR", "TMPDIR"})
        if (const QByteArray value = qgetenv(variable); !value.isEmpty())
            candidates << QFile::decodeName(value);
    candidates << QStringLiteral("/var/tmp") << QStringLiteral("/usr/tmp") << QStringLiteral("/tmp");
    // The first candidate that is a folder this process may enter and write wins; when none is,
    // the current folder is used.
    for (const QString &folder : std::as_const(candidates))
        if (QFileInfo(folder).isDir() && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
            return QDir::cleanPath(folder);
    return QDir::currentPath();
}

QString fullDisk(const QStringList &folders, qint64 needed)
{
    QString least;
    qint64 leastFree = -1;
    for (const QString &folder : folders) {
        const qint64 free = freeBytes(folder);
        if (free < 0)
            continue;
        // With needed 0, no disk is short of bytes, so only the file-entry test or the least-room
        // fallback can name a folder.
        if (free < needed)
            return QStringLiteral("The disk that holds the folder\n%1\nis full: it has %2 free, and about %3 are needed.")
                .arg(QDir::toNativeSeparators(folder), shown(free), shown(needed));
        if (noFileEntryLeft(folder))
            return QStringLiteral("The disk that holds the folder\n%1\nhas room for no more files: every file it can "
                                  "hold is there (it has %2 free).")
                .arg(QDir::toNativeSeparators(folder), shown(free));
        if (leastFree < 0 || free < leastFree) {
            least = folder;
            leastFree = free;
        }
    }
    // The room the failed write took has been given back since.
    if (leastFree >= 0)
        return QStringLiteral("The disk that holds the folder\n%1\nhad no room left: it has %2 free now.")
            .arg(QDir::toNativeSeparators(least), shown(leastFree));
    return QStringLiteral("A disk is full.");
}

} // namespace DiskSpace
