#include "branchtypes.h"

#include <QStringList>

namespace BranchType {

QString sqlList(const QList<int> &types)
{
    QStringList parts;
    for (int t : types)
        parts << QString::number(t);
    return parts.join(QStringLiteral(", "));
}

} // namespace BranchType
