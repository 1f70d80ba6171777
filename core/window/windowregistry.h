#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The child windows of the main window, by their window name. The application
// fills it with every subsystem's windows, so this library links to none.
class WindowRegistry
{
public:
    using Factory = std::function<QWidget *()>;

    static WindowRegistry &instance();

    void add(const QString &name, Factory factory);
    // A new window, or nullptr when no window of that name is built.
    QWidget *create(const QString &name) const;
    QStringList names() const;

private:
    struct Entry { QString name; Factory factory; };
    QList<Entry> m_entries;
};
