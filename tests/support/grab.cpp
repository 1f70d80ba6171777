#include "grab.h"

#include <QDir>
#include <QWidget>

QString grabFolder()
{
    return qEnvironmentVariable("ORVALEN_GRAB_DIR");
}

void grabForReview(QWidget *widget, const QString &name)
{
    const QString dir = grabFolder();
    if (dir.isEmpty() || !widget)
        return;
    QDir().mkpath(dir);
    widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}
