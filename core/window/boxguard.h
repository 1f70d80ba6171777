#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <functional>

class QWidget;

// The keys and focus of a window's checked boxes: Enter runs the box's Enter
// action, Esc closes the window, and the user leaving the box (Tab, a click,
// a shortcut) runs its check, except when a click goes to an exempt widget
// (Exit, Clear, "..."). Entering a box may run a check of its own. One guard
// per window and one action at a time, so a message box closing never starts
// a second check.
class BoxGuard : public QObject
{
public:
    struct Actions
    {
        std::function<void()> enter;      // Enter or Return; nullptr leaves the key to the box
        std::function<void()> leave;      // the user moves on; nullptr: not checked
        std::function<void()> entered;    // the box gets the focus (not from a message box or popup)
        bool escapeCloses = true;
    };

    explicit BoxGuard(QWidget *window);

    void watch(QWidget *box, Actions actions);
    void exempt(QWidget *w) { m_exempt << w; }
    bool isBusy() const { return m_busy; }
    // Runs f as one action: nothing else starts while it runs (a pick, a
    // re-check on returning to the window). False when an action was running.
    bool run(const std::function<void()> &f);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QHash<QObject *, Actions> m_boxes;
    QList<QWidget *> m_exempt;
    bool m_busy = false;
};
