#include "loadplan.h"

#include "core/values/money.h"

namespace LoadPlan {

bool Place::same(const Place &o) const
{
    return office.trimmed().compare(o.office.trimmed(), Qt::CaseInsensitive) == 0 && date == o.date
        && entry == o.entry;
}

bool Place::isOffice(const QString &code) const
{
    return office.trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0;
}

bool sameAmount(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() == b.isEmpty();
    bool okA = true;
    bool okB = true;
    const Money x = Money::parse(a, &okA);
    const Money y = Money::parse(b, &okB);
    return okA && okB ? x == y : a == b;
}

Fate fate(const Cell &c, bool again, bool storedKnown, bool carries)
{
    if (!c.listed)
        return Fate::Drop;
    if (!storedKnown)
        return Fate::Keep;
    if (again)
        return c.shown == c.stored ? Fate::Keep : Fate::Show;
    return carries && !c.stored && !c.typed.isEmpty() ? Fate::Keep : Fate::Show;
}

Plan plan(const Request &r)
{
    Plan p;
    p.again = r.last && r.last->same(r.to);
    // Whether No (every typed amount emptied first) would show another screen than Yes.
    bool othersStay = false;
    auto name = [](QStringList &list, const QString &n) {
        if (!list.contains(n))
            list << n;
    };
    for (const Cell &c : r.cells) {
        const Fate f = fate(c, p.again, r.storedKnown, r.carries);
        p.fates << f;
        switch (f) {
        case Fate::Keep:
            othersStay = othersStay || !sameAmount(c.typed, c.stored.value_or(QString()));
            break;
        case Fate::Drop:
            if (!c.typed.isEmpty())
                name(p.missing, c.name);
            break;
        case Fate::Show:
            // A deletion made for another place is not one for this; an
            // amount equal to the figure shown in its place loses nothing.
            if ((p.again || !c.typed.isEmpty()) && !sameAmount(c.typed, c.stored.value_or(QString())))
                name(p.replaced, c.name);
            break;
        }
    }
    const bool lost = !p.replaced.isEmpty() || !p.missing.isEmpty();
    if (r.keptFor && r.keptFor->same(r.to) && p.missing.isEmpty()) {
        // A Yes given for this place holds for what it named.
        bool named = true;
        for (const QString &n : std::as_const(p.replaced))
            named = named && r.keptNamed.contains(n);
        if (named)
            return p;
    }
    // Typing belongs to the place asked for: the one it began at, or (a
    // branch named only) its office; staying there needs no question.
    const bool own = p.again || r.from.same(r.to) || (r.preview && r.from.isOffice(r.to.office));
    // The same place again: figures changed under typing need telling. Rows
    // it no longer lists are asked for as elsewhere.
    // Only a branch named, its date to follow: that load shows what changed
    // and tells it then, once.
    if (p.again && p.missing.isEmpty())
        p.ask = !lost || r.preview ? Ask::Nothing : othersStay ? Ask::Keep : Ask::Tell;
    else if (own && !lost)
        p.ask = Ask::Nothing;
    else
        p.ask = othersStay ? Ask::Keep : lost ? Ask::GoOn : Ask::Nothing;
    return p;
}

} // namespace LoadPlan
