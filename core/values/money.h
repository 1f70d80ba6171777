#pragma once

#include <QString>
#include <QMetaType>
#include <QtGlobal>
#include <optional>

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

    // Rounds half away from zero to the minor unit. A value that is not a
    // finite amount within MaxMinor reads 0 and clears *ok.
    static Money fromDouble(double value, bool *ok = nullptr);
    // A whole number of rupees; beyond MaxMinor reads 0 and clears *ok.
    static Money fromWhole(qint64 units, bool *ok = nullptr);

    constexpr qint64 minor() const { return m_minor; }
    double toDouble() const { return double(m_minor) / 100.0; }

    // "0.00" form: "1234.50", "-0.75", "0.00".
    QString toFixed() const;
    // Plain number form: no separators, decimals only as far as not zero
    // ("1500", "1200.5", "0.25").
    QString toPlain() const;
    // "0.00" form with thousands separators ("1,234,567.50").
    QString toGrouped() const;

    constexpr bool isZero() const { return m_minor == 0; }
    constexpr bool isPositive() const { return m_minor > 0; }
    constexpr bool isNegative() const { return m_minor < 0; }

    constexpr Money operator-() const { return fromMinor(-m_minor); }
    constexpr Money operator+(Money o) const { return fromMinor(m_minor + o.m_minor); }
    constexpr Money operator-(Money o) const { return fromMinor(m_minor - o.m_minor); }
    Money &operator+=(Money o) { m_minor += o.m_minor; return *this; }
    Money &operator-=(Money o) { m_minor -= o.m_minor; return *this; }
    constexpr auto operator<=>(const Money &) const = default;

    // Checked arithmetic: the result, or nothing when it does not fit. A
    // total is summed this way, so one that overflows is never shown wrapped.
    static std::optional<Money> add(Money a, Money b);
    static std::optional<Money> subtract(Money a, Money b);

    // What an amount box shows for its text once it is left: the amount
    // counted, in plain form, when the text says something else ("100.555"
    // counts 100.56, "12abc" 12, "1 000" 1000, "-" 0); otherwise the text as
    // typed ("125000.5", "0.50"). Text too large to count stays as it is,
    // for the check before saving to name.
    static QString shownAs(const QString &text);

    // The largest amount a box may hold: fifteen digits before the point.
    static constexpr qint64 MaxMinor = 99999999999999999LL;

private:
    qint64 m_minor = 0;
};

// The longest leading number of a typed text, as the lenient readings of
// amounts and percentages take it: blanks (spaces, tabs, line ends) anywhere
// in it are ignored. Its sign, digits and point without the blanks ("-12.5",
// "+.5", "7."), or an empty text when it has no digit.
QString leadingNumber(const QString &text);

// A running sum of amounts that knows when it no longer fits.
class MoneySum
{
public:
    void add(Money m);
    void subtract(Money m);
    bool fits() const { return m_fits; }
    // The sum, or nothing once it overflowed.
    std::optional<Money> result() const { return m_fits ? std::optional<Money>(m_sum) : std::nullopt; }

private:
    Money m_sum;
    bool m_fits = true;
};

Q_DECLARE_METATYPE(Money)
