#include "columnvalues.h"

#include "money.h"

#include <algorithm>
#include <limits>

namespace WholeNumbers {

namespace {
// The largest TRA No. the window and the data files take: 18 digits.
constexpr qint64 MaxTraNumber = 999999999999999999LL;
} // namespace

qint64 smallest(Kind kind)
{
    return kind == Kind::Amount ? -Money::MaxMinor : 0;
}

qint64 largest(Kind kind)
{
    switch (kind) {
    case Kind::Amount: return Money::MaxMinor;
    case Kind::TraNumber: return MaxTraNumber;
    case Kind::Count: return std::numeric_limits<qint64>::max();
    }
    return 0;
}

bool fits(Kind kind, qint64 value)
{
    return value >= smallest(kind) && value <= largest(kind);
}

QString described(Kind kind)
{
    switch (kind) {
    case Kind::Amount: return QStringLiteral("an amount (a whole number of paise)");
    case Kind::TraNumber:
        return QStringLiteral("a TRA number (a whole number from 0 to %1)").arg(largest(Kind::TraNumber));
    case Kind::Count: return QStringLiteral("a number of rows (a whole number from 0)");
    }
    return QString();
}

} // namespace WholeNumbers

bool isOfficeCode(const QString &code)
{
    return code.size() == 5 && std::none_of(code.cbegin(), code.cend(), [](QChar c) { return c.isSpace() || !c.isPrint(); });
}
