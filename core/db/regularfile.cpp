/*
 * Lets the program read, copy or lock only regular files. otherKind names what a path is when it
 * is not a regular file, so a message can say so. open opens the path without waiting, then checks
 * the open descriptor with fstat, so the kind it judges is that of the file it will read. A
 * refused descriptor is closed before it is returned to anyone. makeFolder creates a folder by
 * first creating, through its own recursion, each missing folder above it.
 */
#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

// Turns a stat mode into a phrase for a message; any kind not tested here falls back to "not a
// regular file".
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a pipe (FIFO)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

} // namespace

// stat follows links, so info describes the target. lstat is used only to tell whether the name
// itself is a link, and then the message names the resolved target too: a link to /tmp gives "a
// link to /tmp, a folder". When lstat fails, only the plain kind is given.
QString otherKind(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    // A link that leads nowhere names nothing.
    if (::stat(name.constData(), &info) != 0 || S_ISREG(info.st_mode))
        return QString();
    struct stat own;
    if (::lstat(name.constData(), &own) == 0 && S_ISLNK(own.st_mode)) {
        const QString target = QFileInfo(path).canonicalFilePath();
        return QStringLiteral("a link to %1, %2").arg(QDir::toNativeSeparators(target), kindOf(info.st_mode));
    }
    return kindOf(info.st_mode);
}

int open(const QString &path, int flags, QString *why, qint64 *size)
{
    // O_NONBLOCK: a pipe with no writer would block the open itself. It
    // changes nothing for a regular file.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        // strerror and building the QString may change errno, so it is saved first and put back
        // for the caller.
        const int error = errno;
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(error));
        errno = error;
        return -1;
    }
    struct stat info;
    QString refused;
    if (::fstat(fd, &info) != 0)
        refused = QString::fromLocal8Bit(std::strerror(errno));
    else if (!S_ISREG(info.st_mode))
        refused = QStringLiteral("it is not a regular file");
    if (!refused.isEmpty()) {
        ::close(fd);
        if (why)
            *why = refused;
        // An fstat failure also ends here, with errno 0 and its reason only in why.
        errno = 0;
        return -1;
    }
    if (size)
        *size = info.st_size;
    return fd;
}

// Recursion climbs one folder per call until it reaches one that exists, then creates on the way
// back down. For /a/b/c where only /a exists: c finds ENOENT and asks for b; b asks for a, which
// returns 0; b is created, then c. Where a file stands in the way, the error is ENOTDIR.
int makeFolder(const QString &path, QString *failed)
{
    // An absolute, cleaned path gives a parent that is always shorter and lets the root test below
    // end the climb.
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QByteArray name = QFile::encodeName(folder);
    const auto isFolder = [&name] {
        struct stat info;
        return ::stat(name.constData(), &info) == 0 ? (S_ISDIR(info.st_mode) ? 0 : ENOTDIR) : errno;
    };
    int error = isFolder();
    if (error == ENOENT && folder != QDir::rootPath()) {
        // A failure above is passed up unchanged, and *failed keeps the highest folder that could
        // not be made.
        if (const int above = makeFolder(QFileInfo(folder).absolutePath(), failed))
            return above;
        // Another may make it meanwhile.
        error = ::mkdir(name.constData(), 0777) == 0 ? 0 : errno == EEXIST ? isFolder() : errno;
    }
    // *failed is written only on failure.
    if (error)
        *failed = folder;
    return error;
}

} // namespace RegularFile
