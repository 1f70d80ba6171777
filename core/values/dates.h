#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// One parser and one formatter for every date of the application. Dates are
// read day first whatever the locale, shown "DD/MM/YYYY" and stored as ISO
// text ('YYYY-MM-DD', time stamps 'YYYY-MM-DD HH:MM:SS').
namespace Dates {

// A typed date: day, month and year separated by "/", "-" or "."; day and
// month of one or two digits, a four-digit year.
std::optional<QDate> parse(const QString &text);

QString toDisplay(const QDate &date);              // "31/12/2014"
QString toIso(const QDate &date);                  // "2014-12-31"
QDate fromIso(const QString &iso);                 // invalid date when not ISO
QString toIsoTimestamp(const QDateTime &moment);   // "2014-12-31 17:05:09"

// The closing-date box rule: the text a box keeps after validation and
// whether it holds a date. Seven or eight digits become "DD/MM/YYYY"; a date
// typed with "/" stays exactly as typed; an empty box is valid.
struct BoxCheck
{
    bool valid = false;
    QString text;          // what the box shows afterwards (empty when invalid)
};
BoxCheck checkBoxText(const QString &typed);

// Same date as the box text means, for queries and storage; nullopt for an
// empty or invalid box.
std::optional<QDate> boxDate(const QString &boxText);

} // namespace Dates
