#pragma once

#include "core/entry/loadplan.h"

#include <QString>
#include <QStringList>

// A typed cell as the load tables write it: "name|typed|shown|stored", "-"
// for nothing; "|x" after it: the row is not listed.
inline LoadPlan::Cell cellOf(const QString &text)
{
    const QStringList f = text.split(u'|');
    auto value = [&](int i) { return f.value(i) == u"-" ? std::nullopt : std::optional(f.value(i)); };
    LoadPlan::Cell c;
    c.name = f.value(0);
    c.typed = f.value(1);
    c.shown = value(2);
    c.stored = value(3);
    c.listed = f.value(4) != u"x";
    return c;
}
