#pragma once

#include <QString>
#include <QMetaType>
#include <QtGlobal>

// An amount of money held exactly, in minor units (paise). Every amount that
// is typed, stored, summed or compared goes through this type, so totals are
// exact: 0.1 + 0.2 equals 0.30.
class Money
{
public:
    constexpr Money() = default;
    static constexpr Money fromMinor(qint64 minor) { Money m; m.m_minor = minor; return m; }

    // The lenient reading of an amount box: the longest leading number is
    // taken, blanks inside it are ignored, anything else (or nothing) reads 0.
    // "12abc" is 12, "1.2.3" is 1.2, "-" is 0. More than two decimals round
    // half away from zero. A number too large to hold reads 0 and clears *ok.
    static Money parse(const QString &text, bool *ok = nullptr);

    // Rounds half away from zero to the minor unit.
    static Money fromDouble(double value);

    constexpr qint64 minor() const { return m_minor; }
    double toDouble() const { return double(m_minor) / 100.0; }

    // "0.00" form: "1234.50", "-0.75", "0.00".
    QString toFixed() const;
    // Plain number form: no separators, decimals only as far as not zero
    // ("1500", "1200.5", "0.25").
    QString toPlain() const;
    // "0.00" form with thousands separators ("1,234,567.50").
    QString toGrouped() const;

    // value * percent / 100, rounded half away from zero.
    Money percentOf(double percent) const;

    constexpr bool isZero() const { return m_minor == 0; }
    constexpr bool isPositive() const { return m_minor > 0; }
    constexpr bool isNegative() const { return m_minor < 0; }

    constexpr Money operator-() const { return fromMinor(-m_minor); }
    constexpr Money operator+(Money o) const { return fromMinor(m_minor + o.m_minor); }
    constexpr Money operator-(Money o) const { return fromMinor(m_minor - o.m_minor); }
    Money &operator+=(Money o) { m_minor += o.m_minor; return *this; }
    Money &operator-=(Money o) { m_minor -= o.m_minor; return *this; }
    constexpr auto operator<=>(const Money &) const = default;

    // The largest amount a box may hold: fifteen digits before the point.
    static constexpr qint64 MaxMinor = 99999999999999999LL;

private:
    qint64 m_minor = 0;
};

Q_DECLARE_METATYPE(Money)
