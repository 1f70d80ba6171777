#pragma once

#include "loadplan.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// What a load's question says, from values alone: the place the typed
// amounts come from, the rows named, and the kind of box that asks it. The
// windows only ask; the TRA window's words share the phrases below.
namespace LoadWords {

enum class Box {
    None,           // nothing to ask or tell
    Inform,         // told: the load goes on
    ConfirmKeep,    // whether typed amounts stay (No empties them, the load goes on)
    ConfirmDiscard, // whether to go on at all (No leaves the screen as it was)
};

struct Question
{
    Box box = Box::None;
    QString text;
};

// The words of what a plan asks or tells before a load of the request's place.
Question question(const LoadPlan::Request &request, const LoadPlan::Plan &plan);

// "A", "A and B", "A, B and C", as messages name rows.
QString names(const QStringList &names);
// " on 31/12/2014"; empty without a date.
QString onDate(const std::optional<QDate> &date);
// "branch 00301 on 31/12/2014"; "branch 00301" without a date.
QString place(const QString &office, const std::optional<QDate> &date);
// Why figures shown can differ from those stored later.
QString changedElsewhere();

} // namespace LoadWords
