/*
 * Small helpers shared by the master-data windows: title styling, closing a window with its frame,
 * and setting focus that survives a closing message box.
 */
#include "childwindow.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

void StyleTitleLabel(QLabel *label)
{
    QFont f = label->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(0, 4, 0, 8);
}

void CloseChildWindow(QWidget *window)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

void FocusLater(QWidget *owner, QWidget *w)
{
    if (!w)
        return;
    // The guard drops the delayed focus if w is deleted before the queued call runs.
    QPointer<QWidget> p(w);
    w->setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(0, owner, [p] {
        if (p)
            p->setFocus(Qt::OtherFocusReason);
    });
}
