#include "loadstate.h"

bool LoadState::Place::is(const QString &o, const std::optional<QDate> &d) const
{
    return office.compare(o.trimmed(), Qt::CaseInsensitive) == 0 && (!d || *d == date);
}

QString LoadState::cell(const QString &rowKey, int field)
{
    return rowKey + QChar(0x1e) + QString::number(field);
}

bool LoadState::stands(const QString &c, const QString &typed, const std::optional<QString> &stored,
                       const QString &office, const QDate &date) const
{
    if (isLastLoad(office, date)) {
        const auto seen = m_shown.constFind(c);
        const std::optional<QString> shown = seen == m_shown.cend() ? std::nullopt : std::optional(*seen);
        return shown == stored;
    }
    return !stored && !typed.isEmpty();
}

void LoadState::loaded(const QString &office, const QDate &date, const QHash<QString, QString> &shown)
{
    m_lastLoad = Place{office.trimmed(), date};
    m_onScreen = true;
    m_shown = shown;
    m_typedFor = *m_lastLoad;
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
    return m_lastLoad && m_lastLoad->is(office, date);
}

void LoadState::type(const QString &c, const QString &text)
{
    m_typed.insert(c, text);
}

void LoadState::untype(const QString &c)
{
    m_typed.remove(c);
}

bool LoadState::holdsTypedFigure(const QString &c) const
{
    return !m_typed.value(c).isEmpty();
}

bool LoadState::hasTypedFigures() const
{
    for (const QString &t : m_typed)
        if (!t.isEmpty())
            return true;
    return false;
}

void LoadState::keepFor(const Place &p, const QStringList &shownInstead)
{
    m_keptFor = p;
    m_keptNamed = shownInstead;
}

bool LoadState::belongTo(const QString &office, const std::optional<QDate> &date, const QStringList &shownInstead) const
{
    if (m_typedFor.is(office, date) && shownInstead.isEmpty())
        return true;
    if (!m_keptFor || !m_keptFor->is(office, date))
        return false;
    for (const QString &r : shownInstead)
        if (!m_keptNamed.contains(r))
            return false;
    return true;
}
