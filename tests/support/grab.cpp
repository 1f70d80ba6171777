#include "grab.h"

#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace {
QString grabFolder()
{
    const QString dir = qEnvironmentVariable("ORVALEN_GRAB_DIR");
    if (!dir.isEmpty())
        QDir().mkpath(dir);
    return dir;
}
} // namespace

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

QString lookProblem(QWidget *child)
{
    if (child->windowTitle() != QLatin1String("Orvalen"))
        return QStringLiteral("captioned \"%1\"").arg(child->windowTitle());
    auto *sub = qobject_cast<QMdiSubWindow *>(child->parentWidget());
    if (!sub || !sub->mdiArea())
        return QStringLiteral("not in the main window");
    const QRect area = sub->mdiArea()->viewport()->rect();
    const QPoint off = sub->geometry().center() - area.center();
    // A window larger than the area sits at its top left corner.
    if ((sub->width() < area.width() && qAbs(off.x()) > 2) || (sub->height() < area.height() && qAbs(off.y()) > 2))
        return QStringLiteral("not centred: %1,%2 off").arg(off.x()).arg(off.y());
    for (QLabel *l : child->findChildren<QLabel *>()) {
        if (!l->isVisible() || l->text().isEmpty() || l->wordWrap() || l->textFormat() == Qt::RichText)
            continue;
        QString shown = l->text();
        shown.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
        int need = 0;
        for (const QString &line : shown.split(u'\n'))
            need = qMax(need, l->fontMetrics().horizontalAdvance(line));
        if (l->width() < need)
            return QStringLiteral("caption %1 \"%2\" clipped").arg(l->objectName(), l->text());
    }
    return {};
}
