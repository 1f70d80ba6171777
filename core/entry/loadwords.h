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

// What Save asks before it replaces every stored row of the branch and
// date: rows stored but not on screen, because the ledger holds no figure
// for them, that it deletes (no row of the window keeps them) or replaces
// with the figures on screen; each named with its figures. Empty when
// there are none.
QString unseenRows(const QString &branch, const QDate &date, const QStringList &deleted,
                   const QStringList &replaced);
// What Save asks before it deletes stored rows the window does not list:
// rows of a kind ("accounts", "heads") and rows of offices it no longer
// keeps, each named with its figures. Empty when there are none.
QString unlistedRows(const QString &branch, const QDate &date, const QString &kind, const QStringList &unlisted,
                     const QStringList &unkept = {});

// A row of a grid: the name messages give it (its code, with its office
// where the grid holds several), and the row as the grid shows it.
struct RowName
{
    QString name;
    QString shown;
};
// The grid's rows as messages name them, in order: each by its name, or as
// the grid shows it where the grid has another row of that name (one code
// on two rows).
QStringList rowNames(const QList<RowName> &rows);

// "A", "A and B", "A, B and C", as messages name rows.
QString names(const QStringList &names);
// " on 31/12/2014"; empty without a date.
QString onDate(const std::optional<QDate> &date);
// "branch 00301 on 31/12/2014"; "branch 00301" without a date.
QString place(const QString &office, const std::optional<QDate> &date);
// Why figures shown can differ from those stored later.
QString changedElsewhere();

} // namespace LoadWords
