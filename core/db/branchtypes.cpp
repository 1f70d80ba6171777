/*
 * Joins office-type numbers into text, with ", " for SQL and "," for settings; an empty list gives
 * empty text.
 */
#include "branchtypes.h"

#include <QStringList>

namespace BranchType {

namespace {

QString joined(const QList<int> &types, const QString &separator)
{
    QStringList parts;
    for (int t : types)
        parts << QString::number(t);
    return parts.join(separator);
}

} // namespace

QString sqlList(const QList<int> &types)
{
    return joined(types, QStringLiteral(", "));
}

QString settingList(const QList<int> &types)
{
    return joined(types, QStringLiteral(","));
}

} // namespace BranchType
