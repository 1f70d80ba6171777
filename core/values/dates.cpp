/*
 * Parses day-first dates and formats them for display, for ISO storage and for time stamps.
 * checkBoxText normalises a date box's text through parse, and boxDate reads that text back.
 */
#include "dates.h"

#include <QRegularExpression>

namespace Dates {

std::optional<QDate> parse(const QString &text)
{
    // The backreference forces both separators to be the same, so "1.2.2014" matches but
    // "1/2-2014" does not.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})([/.\\-])(\\d{1,2})\\2(\\d{4})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(4).toInt(), m.captured(3).toInt(), m.captured(1).toInt());
    // QDate refuses impossible days such as 31/02/2014. Years below 1000 are refused as well.
    if (!d.isValid() || d.year() < 1000)
        return std::nullopt;
    return d;
}

QString toDisplay(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString toIso(const QDate &date)
{
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

QDate fromIso(const QString &iso)
{
    // Only the first ten characters are read, so a full time stamp yields its date.
    return QDate::fromString(iso.left(10), Qt::ISODate);
}

QString toIsoTimestamp(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

BoxCheck checkBoxText(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {true, QString()};
    if (!text.contains(u'/')) {
        // Without "/", "31122014" becomes "31/12/2014" and "3112014" becomes "31/1/2014", shown as
        // "31/01/2014". "31-12-2014" comes back as "31/12/2014".
        QString candidate = text;
        // The length alone decides how digits are cut, whatever they are.
        if (text.size() == 8)
            candidate = text.mid(0, 2) + u'/' + text.mid(2, 2) + u'/' + text.mid(4, 4);
        else if (text.size() == 7)
            candidate = text.mid(0, 2) + u'/' + text.mid(2, 1) + u'/' + text.mid(3, 4);
        if (const auto d = parse(candidate))
            return {true, toDisplay(*d)};
        return {false, QString()};
    }
    // The trimmed text is kept without reformatting, so "1/2/2014" stays as typed.
    if (parse(text))
        return {true, text};
    return {false, QString()};
}

std::optional<QDate> boxDate(const QString &boxText)
{
    return parse(boxText);
}

} // namespace Dates
