/*
 * Value rules for whole-number columns and office codes. For whole numbers, fits tests a value
 * against a range per kind, and described names that range for messages. For office codes, examine
 * walks the text one Unicode character at a time and stops at the first character at fault. If
 * none is at fault, it judges the length against the new or the stored rule. described turns the
 * finding into words, and the two free functions reduce it to yes or no.
 */
#include "columnvalues.h"

#include "money.h"

#include <limits>
#include <string_view>

namespace WholeNumbers {

namespace {
// The largest TRA No. the window and the data files take: 18 digits.
constexpr qint64 MaxTraNumber = 999999999999999999LL;
} // namespace

qint64 smallest(Kind kind)
{
    // Only amounts may be negative, in a range symmetric around zero.
    return kind == Kind::Amount ? -Money::MaxMinor : 0;
}

qint64 largest(Kind kind)
{
    switch (kind) {
    case Kind::Amount: return Money::MaxMinor;
    case Kind::TraNumber: return MaxTraNumber;
    case Kind::Count: return std::numeric_limits<qint64>::max();
    }
    // Reached only for a value outside the enum.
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

namespace OfficeCode {

namespace {

// Besides '/', the characters a stick's or a Windows share's names refuse.
constexpr std::u32string_view NotInFolderNames = U"/\\:*?\"<>|";

Fault faultOf(char32_t c)
{
    // Tested first, so a tab or another control character is reported as invisible rather than
    // blank. A lone surrogate half lands here too.
    if (!QChar::isPrint(c))
        return Fault::Invisible;
    if (QChar::isSpace(c))
        return Fault::Blank;
    if (NotInFolderNames.find(c) != std::u32string_view::npos)
        return Fault::FolderName;
    return Fault::None;
}

QString unicodeName(char32_t c)
{
    // At least four upper-case hex digits, so 7 gives "U+0007".
    return QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
}

} // namespace

Finding examine(const QString &code, bool stored)
{
    Finding f;
    f.stored = stored;
    // characters grows once per loop turn, so a surrogate pair, which also advances i, counts as
    // one character.
    for (qsizetype i = 0; i < code.size(); ++i, ++f.characters) {
        char32_t c = code[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < code.size() && code[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(code[i], code[i + 1]);
            ++i;
        }
        if (const Fault fault = faultOf(c); fault != Fault::None) {
            f.fault = fault;
            f.character = c;
            // At a character fault, characters holds only the characters before it, not the full
            // length.
            return f;
        }
    }
    // A new code needs exactly NewLength characters and a stored one 1 to LongestStored. "AB12" is
    // at fault as a new code but passes as a stored one.
    if (stored ? f.characters < 1 || f.characters > LongestStored : f.characters != NewLength)
        f.fault = Fault::Length;
    return f;
}

QString described(const Finding &f)
{
    switch (f.fault) {
    case Fault::None: break;
    case Fault::Length:
        if (f.characters == 0)
            return QStringLiteral("no character");
        // Here a stored code's length can only be too long, since zero was handled above.
        if (f.stored)
            return QStringLiteral("%1 characters, more than the %2 a code may have").arg(f.characters).arg(LongestStored);
        return f.characters == 1 ? QStringLiteral("1 character, not five")
                                 : QStringLiteral("%1 characters, not five").arg(f.characters);
    case Fault::Blank:
        return f.character == u' ' ? QStringLiteral("a blank") : QStringLiteral("a blank (%1)").arg(unicodeName(f.character));
    case Fault::Invisible: return QStringLiteral("an invisible character (%1)").arg(unicodeName(f.character));
    case Fault::FolderName:
        return u'\'' + QString(QChar(f.character))
            + (f.character == u'/' ? QStringLiteral("', which no folder's name can hold")
                                   : QStringLiteral("', which a folder's name cannot hold on a USB stick or a Windows "
                                                    "share"));
    }
    return QString();
}

QString newCodeRule()
{
    QString any;
    for (const char32_t c : NotInFolderNames)
        any += (any.isEmpty() ? QString() : QStringLiteral(" ")) + QChar(char16_t(c));
    static_assert(NewLength == 5, "the words say five");
    return QStringLiteral("five characters, without blanks, invisible characters or any of %1").arg(any);
}

} // namespace OfficeCode

bool isOfficeCode(const QString &code)
{
    return OfficeCode::examine(code, false).fault == OfficeCode::Fault::None;
}

bool isStoredOfficeCode(const QString &code)
{
    return OfficeCode::examine(code, true).fault == OfficeCode::Fault::None;
}
