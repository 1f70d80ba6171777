/*
 * Resolves every application path from one folder. That folder is the executable's, unless setPath
 * has stored another in a function-local static. isWritable tests the folder by creating a
 * temporary file there, which is removed when the probe goes out of scope.
 */
#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace ProgramFolder {

namespace {
QString &overridden()
{
    static QString p;
    return p;
}
} // namespace

QString path()
{
    if (!overridden().isEmpty())
        return overridden();
    return QCoreApplication::applicationDirPath();
}

void setPath(const QString &folder)
{
    // Stored absolute and cleaned, so a relative folder is resolved against the current folder at
    // the time of the call.
    overridden() = QDir::cleanPath(QDir(folder).absolutePath());
}

QString file(const QString &relative)
{
    return QDir(path()).filePath(relative);
}

QString databaseFile()
{
    return file(QStringLiteral("database/zpt.db"));
}

QString reportFilesDir()
{
    return file(QStringLiteral("Report Files"));
}

bool isWritable(QString *whyNot)
{
    const QString folder = path();
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".orvalen-write-test-XXXXXX")));
    if (probe.open())
        return true;
    if (whyNot)
        *whyNot = QStringLiteral("The program folder %1 cannot be written: %2")
                      .arg(QDir::toNativeSeparators(folder), probe.errorString());
    return false;
}

} // namespace ProgramFolder
