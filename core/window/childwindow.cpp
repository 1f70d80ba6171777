/*
 * Gives child windows the same first-show handling and button keys. OnFirstShow attaches a
 * one-shot filter that, on the window's first Show event, centres it, adds a key filter to each
 * push or tool button that has none yet, runs the caller's step and deletes itself. Each key
 * filter is a named child of its button, which is how filterOf finds it and ButtonKeys reuses it
 * instead of stacking a second.
 */
#include "childwindow.h"

#include "modgeneral.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace {
const char *const ButtonKeysName = "orvalenButtonKeys";

class ButtonKeyFilter : public QObject
{
public:
    ButtonKeyFilter(QAbstractButton *button, std::function<void()> onEnter)
        : QObject(button), m_button(button), m_onEnter(std::move(onEnter))
    {
        // The name is what filterOf searches for among the button's direct children.
        setObjectName(QLatin1String(ButtonKeysName));
        button->installEventFilter(this);
    }
    void setOnEnter(std::function<void()> onEnter) { m_onEnter = std::move(onEnter); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_button || event->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(event);
        if (IsEnterKey(k)) {
            // Enter is swallowed even when held down or on a disabled button; only a fresh press
            // on an enabled one acts.
            if (!k->isAutoRepeat() && m_button->isEnabled()) {
                if (m_onEnter)
                    m_onEnter();
                else
                    m_button->click();
            }
            return true;
        }
        switch (k->key()) {
        case Qt::Key_Space:      // the button's own press, on release
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Passed on, so the button still handles Space itself and focus still moves.
            return false;
        default:
            break;
        }
        // A key with Ctrl or Alt is a shortcut of the menus, not typing.
        return !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }

private:
    QAbstractButton *m_button;
    std::function<void()> m_onEnter;
};

ButtonKeyFilter *filterOf(QAbstractButton *button)
{
    return button->findChild<ButtonKeyFilter *>(QLatin1String(ButtonKeysName), Qt::FindDirectChildrenOnly);
}

class FirstShow : public QObject
{
public:
    FirstShow(QWidget *window, std::function<void()> then) : QObject(window), m_window(window), m_then(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::Show)
            return false;
        // Removed first, so a later Show of the same window does nothing more.
        m_window->removeEventFilter(this);
        CentreInMdi(m_window);
        for (QAbstractButton *b : m_window->findChildren<QAbstractButton *>())
            if ((qobject_cast<QPushButton *>(b) || qobject_cast<QToolButton *>(b)) && !filterOf(b))
                ButtonKeys(b);
        if (m_then)
            m_then();
        deleteLater();
        // Returning false lets the Show event go on to the window.
        return false;
    }

private:
    QWidget *m_window;
    std::function<void()> m_then;
};
} // namespace

bool IsEnterKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

void OnFirstShow(QWidget *window, std::function<void()> then)
{
    new FirstShow(window, std::move(then));
}

void ButtonKeys(QAbstractButton *button, std::function<void()> onEnter)
{
    if (!button)
        return;
    if (ButtonKeyFilter *f = filterOf(button))
        f->setOnEnter(std::move(onEnter));
    else
        new ButtonKeyFilter(button, std::move(onEnter));
}
