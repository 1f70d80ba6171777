/*
 * Gives a test process its own user and mount namespace, so it can make paths read-only without
 * privileges. enterOwnMountNamespace runs first; each ReadOnlyMount then binds its path onto
 * itself read-only and undoes the bind when it is destroyed.
 */
#include "mountnamespace.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Writes the whole text to a /proc file in one call; a failed open or a short write counts as
// failure.
bool writeProc(const char *file, const QByteArray &text)
{
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

} // namespace

QString enterOwnMountNamespace()
{
    const auto failed = [](const char *step) {
        // The kernel reports a spent user namespace limit as ENOSPC, whose
        // text speaks of a full disk.
        const QString why = errno == ENOSPC
                                ? QStringLiteral("no user namespace may be made here (user.max_user_namespaces is 0 "
                                                 "or its limit is reached)")
                                : QString::fromLocal8Bit(std::strerror(errno));
        return QStringLiteral("%1 failed: %2").arg(QLatin1String(step), why);
    };
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    // The process becomes root of a new user namespace, mapped only to its own uid and gid; the
    // kernel requires setgroups to be set to deny before an unprivileged process may write
    // gid_map.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return failed("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
    writeProc("/proc/self/setgroups", "deny");
    if (!writeProc("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
        || !writeProc("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
        return failed("mapping the user into the namespace");
    // The mounts are made private, recursively, so mounts made here do not propagate to the
    // namespace the process left.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failed("making the mounts private");
    return QString();
}

ReadOnlyMount::ReadOnlyMount(const QString &path)
    : m_path(QFile::encodeName(path))
{
    // A bind mount cannot be made read-only when it is created, so it is remounted read-only in a
    // second step. If the bind fails, the path is cleared so the destructor unmounts nothing; if
    // only the remount fails, the bind stays and the destructor undoes it.
    if (::mount(m_path.constData(), m_path.constData(), nullptr, MS_BIND, nullptr) != 0) {
        m_why = QStringLiteral("mounting %1 on itself failed: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        m_path.clear();
    } else if (::mount(nullptr, m_path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        m_why = QStringLiteral("making %1 read-only failed: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
}

ReadOnlyMount::~ReadOnlyMount()
{
    if (!m_path.isEmpty())
        ::umount2(m_path.constData(), MNT_DETACH);
}
