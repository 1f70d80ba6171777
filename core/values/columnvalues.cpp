#include "columnvalues.h"

#include "money.h"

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

namespace {

// The characters of code, or -1 where one is a blank or cannot be seen (a
// control character, a lone half of a surrogate pair).
qsizetype codeCharacters(const QString &code)
{
    qsizetype characters = 0;
    for (qsizetype i = 0; i < code.size(); ++i, ++characters) {
        char32_t c = code[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < code.size() && code[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(code[i], code[i + 1]);
            ++i;
        }
        if (QChar::isSpace(c) || !QChar::isPrint(c))
            return -1;
    }
    return characters;
}

} // namespace

bool isOfficeCode(const QString &code)
{
    return codeCharacters(code) == 5;
}

bool isStoredOfficeCode(const QString &code)
{
    const qsizetype characters = codeCharacters(code);
    return characters >= 1 && characters <= 20;
}
