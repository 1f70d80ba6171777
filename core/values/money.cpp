/*
 * Reads typed amounts into exact minor units and writes them back as text. leadingNumber cuts a
 * typed text down to its sign, digits and point, and parse turns that into a Money, rounding from
 * the third decimal and refusing more than fifteen whole digits. fromDouble and shownAs both go
 * through parse, so one reading rule serves every path. Money::add and subtract report signed
 * 64-bit overflow, and MoneySum keeps a running total that stays failed once any step overflows.
 */
#include "money.h"

#include <QRegularExpression>

#include <cmath>

namespace {

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

} // namespace

QString leadingNumber(const QString &text)
{
    int i = 0;
    const int n = text.size();
    auto skipBlanks = [&] {
        while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
            ++i;
    };
    QString number;
    bool digits = false;
    skipBlanks();
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        number += text[i++];
    // Blanks are skipped after every digit as well as before the first, so "1 000" gives "1000"
    // and "- 5" gives "-5".
    for (skipBlanks(); i < n && isAsciiDigit(text[i]); skipBlanks()) {
        number += text[i++];
        digits = true;
    }
    // Only one point is taken: in "1.2.3" the second point ends the scan, giving "1.2".
    if (i < n && text[i] == u'.') {
        number += text[i++];
        for (skipBlanks(); i < n && isAsciiDigit(text[i]); skipBlanks()) {
            number += text[i++];
            digits = true;
        }
    }
    // A sign or point with no digit ("-", ".") gives an empty text, which parse reads as 0 with ok
    // left true.
    return digits ? number : QString();
}

Money Money::parse(const QString &text, bool *ok)
{
    if (ok)
        *ok = true;
    const QString number = leadingNumber(text);
    int i = 0;
    const int n = number.size();
    bool negative = false;
    if (i < n && (number[i] == u'-' || number[i] == u'+')) {
        negative = number[i] == u'-';
        ++i;
    }
    qint64 whole = 0;
    int wholeDigits = 0;
    bool overflow = false;
    // Leading zeros do not count toward the fifteen-digit limit, so "000123" has three digits;
    // past fifteen the value stops growing and only the overflow flag is set.
    for (; i < n && number[i] != u'.'; ++i) {
        const int d = number[i].unicode() - '0';
        if (whole > 0 || d > 0)
            ++wholeDigits;
        if (wholeDigits > 15)
            overflow = true;
        else
            whole = whole * 10 + d;
    }
    int frac = 0;      // first two decimals
    int fracDigits = 0;
    bool roundUp = false;
    // With no point, i is already n and the loop does not run. The first two decimals are kept,
    // the third decides rounding, and later ones are ignored: "1.005" gives frac 0 with roundUp,
    // so 101 minor units.
    for (++i; i < n; ++i) {
        const int d = number[i].unicode() - '0';
        if (fracDigits < 2)
            frac = frac * 10 + d;
        else if (fracDigits == 2)
            roundUp = d >= 5;
        ++fracDigits;
    }
    // Pads to two decimals: "7.5" gives frac 5, then 50.
    while (fracDigits < 2) {
        frac *= 10;
        ++fracDigits;
    }
    const qint64 minor = whole * 100 + frac + (roundUp ? 1 : 0);
    // Rounding may carry fifteen nines into a sixteenth digit.
    if (overflow || minor > MaxMinor) {
        if (ok)
            *ok = false;
        return {};
    }
    // Rounding was done on the magnitude and the sign comes last, so "-2.345" becomes -2.35, away
    // from zero.
    return fromMinor(negative ? -minor : minor);
}

std::optional<Money> Money::add(Money a, Money b)
{
    qint64 r = 0;
    // __builtin_add_overflow reports whether the exact sum fits qint64; it does not hold the
    // result to MaxMinor.
    if (__builtin_add_overflow(a.m_minor, b.m_minor, &r))
        return std::nullopt;
    return fromMinor(r);
}

std::optional<Money> Money::subtract(Money a, Money b)
{
    qint64 r = 0;
    if (__builtin_sub_overflow(a.m_minor, b.m_minor, &r))
        return std::nullopt;
    return fromMinor(r);
}

QString Money::shownAs(const QString &text)
{
    if (text.isEmpty())
        return text;
    bool ok = true;
    const Money counted = parse(text, &ok);
    if (!ok)
        return text;
    // A plain number (sign, digits without leading zeros, point, digits)
    // whose decimals beyond the second are zeros says exactly what is counted.
    static const QRegularExpression plain(QStringLiteral("^-?((0|[1-9]\\d*)(\\.\\d*)?|\\.\\d+)$"));
    // Leading zeros fail the pattern, so "007" is shown as "7".
    const QRegularExpressionMatch m = plain.match(text);
    if (m.hasMatch()) {
        const qsizetype point = text.indexOf(u'.');
        bool extraDecimals = false;
        // Decimals from the third on must all be zero: "0.500" is kept as typed, "100.555" becomes
        // "100.56".
        if (point >= 0)
            for (qsizetype i = point + 3; i < text.size(); ++i)
                extraDecimals = extraDecimals || text[i] != u'0';
        if (!extraDecimals)
            return text;
    }
    return counted.toPlain();
}

void MoneySum::add(Money m)
{
    // Once a step has overflowed, the sum is frozen and every later add or subtract is ignored, so
    // fits stays false.
    if (!m_fits)
        return;
    const auto r = Money::add(m_sum, m);
    m_fits = r.has_value();
    if (r)
        m_sum = *r;
}

void MoneySum::subtract(Money m)
{
    if (!m_fits)
        return;
    const auto r = Money::subtract(m_sum, m);
    m_fits = r.has_value();
    if (r)
        m_sum = *r;
}

Money Money::fromDouble(double value, bool *ok)
{
    // Round the decimal the user sees, not the binary residue: 1.005 is
    // stored as 1.00499999..., so go through the shortest decimal text.
    if (!std::isfinite(value)) {
        if (ok)
            *ok = false;
        return {};
    }
    // Six fixed decimals: 1.005 prints as "1.005000", which parse rounds up to 1.01; a value past
    // fifteen whole digits fails in parse and clears *ok.
    return parse(QString::number(value, 'f', 6), ok);
}

Money Money::fromWhole(qint64 units, bool *ok)
{
    // MaxMinor / 100 is the largest whole count whose minor units stay within MaxMinor, so units *
    // 100 cannot overflow.
    const bool fits = units >= -(MaxMinor / 100) && units <= MaxMinor / 100;
    if (ok)
        *ok = fits;
    return fits ? fromMinor(units * 100) : Money();
}

QString Money::toFixed() const
{
    const qint64 a = m_minor < 0 ? -m_minor : m_minor;
    return QStringLiteral("%1%2.%3")
        .arg(m_minor < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(int(a % 100), 2, 10, QLatin1Char('0'));
}

QString Money::toPlain() const
{
    const qint64 a = m_minor < 0 ? -m_minor : m_minor;
    QString s = (m_minor < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100);
    const int cents = int(a % 100);
    if (cents != 0) {
        s += u'.';
        // The tens digit of the cents is always written, the units digit only when not zero: 5
        // cents gives ".05", 50 gives ".5", 25 gives ".25".
        s += QString::number(cents / 10);
        if (cents % 10)
            s += QString::number(cents % 10);
    }
    return s;
}

QString Money::toGrouped() const
{
    const qint64 a = m_minor < 0 ? -m_minor : m_minor;
    QString whole = QString::number(a / 100);
    // Commas go in from the right, so earlier positions stay valid: "1234567" gets one at 4, then
    // at 1, giving "1,234,567".
    for (int pos = whole.size() - 3; pos > 0; pos -= 3)
        whole.insert(pos, u',');
    return QStringLiteral("%1%2.%3")
        .arg(m_minor < 0 ? QStringLiteral("-") : QString(), whole)
        .arg(int(a % 100), 2, 10, QLatin1Char('0'));
}
