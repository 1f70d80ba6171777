/*
 * Saves windows and other output into the folder ORVALEN_GRAB_DIR names, for a person to look at;
 * both grabForReview and saveForReview go through grabFolder, so an unset variable makes every
 * save do nothing.
 */
#include "grab.h"

#include <QDir>
#include <QWidget>

QString grabFolder()
{
    const QString dir = qEnvironmentVariable("ORVALEN_GRAB_DIR");
    if (!dir.isEmpty())
        QDir().mkpath(dir);
    return dir;
}

void grabForReview(QWidget *widget, const QString &name)
{
    if (!widget)
        return;
    saveForReview(name + QStringLiteral(".png"), [widget](const QString &path) { return widget->grab().save(path); });
}

void saveForReview(const QString &fileName, const std::function<bool(const QString &path)> &write)
{
    const QString dir = grabFolder();
    if (dir.isEmpty())
        return;
    const QString path = QDir(dir).filePath(fileName);
    if (!write(path))
        qWarning("could not save %s for review", qPrintable(path));
}

