#pragma once

#include <QByteArray>
#include <QString>

// A user and mount namespace of this process's own, entered while it has one
// thread only: from then on its mounts are its alone and go with it. Empty,
// or which step failed and why.
QString enterOwnMountNamespace();

// A folder or file that nobody, not even root, may write while this lives: it
// is mounted on itself read-only. Only in a namespace entered as above.
class ReadOnlyMount
{
public:
    explicit ReadOnlyMount(const QString &path);
    ~ReadOnlyMount();
    ReadOnlyMount(const ReadOnlyMount &) = delete;
    ReadOnlyMount &operator=(const ReadOnlyMount &) = delete;

    // Empty, or why it could not be mounted.
    QString why() const { return m_why; }

private:
    QByteArray m_path;
    QString m_why;
};
