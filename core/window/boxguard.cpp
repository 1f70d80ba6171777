/*
 * Routes the key and focus events of watched boxes to their actions through one event filter owned
 * by the window. run sets m_busy around each action, and the focus handlers check it, so focus
 * moving while an action's own message box is open starts nothing new.
 */
#include "boxguard.h"

#include "childwindow.h"
#include "modgeneral.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

BoxGuard::BoxGuard(QWidget *window) : QObject(window), m_window(window) {}

void BoxGuard::watch(QWidget *box, Actions actions)
{
    if (!box)
        return;
    // Watching a box again replaces its actions without installing the filter a second time.
    if (!m_boxes.contains(box))
        box->installEventFilter(this);
    m_boxes.insert(box, std::move(actions));
}

bool BoxGuard::run(const std::function<void()> &f)
{
    if (m_busy)
        return false;
    m_busy = true;
    f();
    m_busy = false;
    return true;
}

bool BoxGuard::eventFilter(QObject *watched, QEvent *event)
{
    const auto it = m_boxes.constFind(watched);
    if (it == m_boxes.constEnd())
        return QObject::eventFilter(watched, event);
    const Actions &a = it.value();
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Escape && a.escapeCloses) {
            CloseChildWindow(m_window);
            return true;
        }
        // Enter is consumed even when run refuses because another action is still running.
        if (IsEnterKey(k) && a.enter) {
            run(a.enter);
            return true;
        }
        break;
    }
    case QEvent::FocusOut: {
        if (!a.leave || m_busy)
            break;
        auto *f = static_cast<QFocusEvent *>(event);
        QWidget *next = QApplication::focusWidget();
        // Exempt widgets count only for mouse clicks; tabbing onto one still runs the check.
        const bool exempt = f->reason() == Qt::MouseFocusReason && m_exempt.contains(next);
        // A box hidden with its window (closed, Exit) is not left by the
        // user: Qt only hands the focus on because the box went.
        const bool hidden = !static_cast<QWidget *>(watched)->isVisible();
        if (UserLeavesBox(f) && !exempt && !hidden && next != watched)
            run(a.leave);
        break;
    }
    case QEvent::FocusIn: {
        if (!a.entered || m_busy)
            break;
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus coming back when the window is reactivated or a popup closes is not the user
        // entering the box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            run(a.entered);
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
