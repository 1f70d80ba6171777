/*
 * Keeps, for one entry window, the place last loaded, the figure it showed in each cell and the
 * texts typed over them, and hands them to LoadPlan as a Request and Cells. loaded replaces the
 * figures shown and ends any Yes kept, so the next load asks afresh; dropTyped ends it too.
 */
#include "loadstate.h"

QString LoadState::cell(const QString &rowKey, int field)
{
    return rowKey + QChar(0x1e) + QString::number(field);
}

LoadPlan::Request LoadState::request(const Place &to, bool storedKnown) const
{
    LoadPlan::Request r;
    r.from = m_typedFor;
    r.last = m_lastLoad;
    r.to = to;
    r.storedKnown = storedKnown;
    r.keptFor = m_keptFor;
    r.keptNamed = m_keptNamed;
    return r;
}

LoadPlan::Cell LoadState::cellFor(const QString &c, const QString &name, const std::optional<QString> &stored,
                                  bool listed) const
{
    LoadPlan::Cell out;
    out.name = name;
    out.typed = m_typed.value(c);
    if (const auto seen = m_shown.constFind(c); seen != m_shown.cend())
        out.shown = *seen;
    out.stored = stored;
    out.listed = listed;
    return out;
}

LoadPlan::Fate LoadState::fateAt(const QString &c, const std::optional<QString> &stored, const Place &to) const
{
    return LoadPlan::fate(cellFor(c, QString(), stored), m_lastLoad && m_lastLoad->same(to), true, true);
}

void LoadState::loaded(const Place &place, const QHash<QString, QString> &shown)
{
    m_lastLoad = place;
    m_lastLoad->office = place.office.trimmed();
    m_onScreen = true;
    m_shown = shown;
    m_keptFor.reset();
    m_keptNamed.clear();
}

void LoadState::forgetLoad()
{
    m_lastLoad.reset();
    m_onScreen = false;
    m_shown.clear();
}

bool LoadState::isLastLoad(const QString &office, const QDate &date) const
{
    return m_lastLoad && m_lastLoad->same(Place{office, date, QString()});
}

void LoadState::type(const QString &c, const QString &text)
{
    // A text that counts the same as the figure shown, such as "100" over "100.00" where both
    // parse equal, takes the cell out of typing; over a cell that showed nothing, an empty text
    // does the same.
    if (isOnScreen() && LoadPlan::sameAmount(text, m_shown.value(c))) {
        m_typed.remove(c);
        return;
    }
    // Only the first amount typed after typing emptied stamps the place; later typing keeps it,
    // wherever the window has moved.
    if (m_typed.isEmpty() && m_here)
        m_typedFor = m_here();
    m_typed.insert(c, text);
}

void LoadState::untype(const QString &c)
{
    m_typed.remove(c);
}

void LoadState::dropTyped()
{
    m_typed.clear();
    m_keptFor.reset();
    m_keptNamed.clear();
}

void LoadState::keepFor(const Place &p, const QStringList &named)
{
    m_keptFor = p;
    m_keptNamed = named;
}
