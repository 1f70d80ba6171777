/*
 * Maps window names to factories in a list that is searched linearly in order. Adding a name that
 * is already present replaces its factory in place, so names() keeps the order of first addition.
 */
#include "windowregistry.h"

WindowRegistry &WindowRegistry::instance()
{
    // Built on first use and shared for the rest of the run.
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::add(const QString &name, Factory factory)
{
    for (Entry &e : m_entries) {
        if (e.name == name) {
            e.factory = std::move(factory);
            return;
        }
    }
    m_entries.append({name, std::move(factory)});
}

QWidget *WindowRegistry::create(const QString &name) const
{
    // The first entry with the name decides; an empty factory gives nullptr.
    for (const Entry &e : m_entries)
        if (e.name == name)
            return e.factory ? e.factory() : nullptr;
    return nullptr;
}

QStringList WindowRegistry::names() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.name;
    return out;
}
