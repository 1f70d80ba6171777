#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What a load does to the amounts typed in an entry window, and what the
// clerk must be asked or told first. Decided here alone, from values: no
// widget, no SQL. The windows gather the cells, word the question and ask.
//
// The rule, per typed amount: it stands over what the load finds only where
// that is the figure the clerk saw when typing it (the place of the last load
// again, the figure unchanged since it was shown); loading another place, it
// stays only where nothing is stored there (never where the window does not
// carry typing to another place), and a cell typed empty gives way. What does
// not stand shows the stored figure (or nothing); a row the place asked for
// does not list loses its amount.
//
// A question only where its answers lead to different screens:
// - nothing typed would be lost or could stay elsewhere: nothing is asked;
// - the same place again, figures changed under typing: the clerk is told,
//   or asked whether the other typed amounts stay (No empties them), by the
//   load that shows them (not while only a branch is named); rows it no
//   longer lists are asked for as for another place;
// - another place, some typed amounts can stay: asked whether they stay
//   (not where typing began there, as long as nothing is lost);
// - another place, none can stay and some would be lost: asked whether to go
//   on, and No leaves the screen as it was.
namespace LoadPlan {

// An office and date (and, for a window keyed further, its entry).
struct Place
{
    QString office;              // compared trimmed, without regard to case
    std::optional<QDate> date;   // nothing: no date (a branch named, no date read)
    QString entry;               // the rest of the key where there is one, compared exactly

    bool same(const Place &other) const;
    bool isOffice(const QString &code) const;
};

// One typed amount.
struct Cell
{
    QString name;                    // the row as the window shows it
    QString typed;                   // as typed; empty: a figure deleted
    std::optional<QString> shown;    // what the last load showed there (nothing: nothing was stored)
    std::optional<QString> stored;   // stored there now for the place asked for
    bool listed = true;              // the place asked for has the row
};

struct Request
{
    Place from;                      // where typing began
    std::optional<Place> last;       // the place of the last load, whose figures the cells' shown are
    Place to;                        // the place asked for
    bool storedKnown = true;         // what is stored there was read (not while no date is known)
    bool carries = true;             // typing may stay for another place where nothing is stored there
    // Only a branch named: its figures are read when its date is accepted,
    // which asks then about an office typing began under.
    bool preview = false;
    // A Yes given before for this place, and the rows it named.
    std::optional<Place> keptFor;
    QStringList keptNamed;
    QList<Cell> cells;
};

enum class Fate { Keep, Show, Drop };
enum class Ask { Nothing, Tell, Keep, GoOn };

struct Plan
{
    QList<Fate> fates;      // per cell: what the load does (after Yes, or with nothing asked)
    Ask ask = Ask::Nothing;
    bool again = false;     // the place asked for is that of the last load
    QStringList replaced;   // rows whose stored figure takes the place of what was typed, in the cells' order
    QStringList missing;    // rows not listed there whose typed amounts go
};

// Two amounts as texts count the same (an empty text only as an empty one).
bool sameAmount(const QString &a, const QString &b);
// What one typed amount comes to when the place asked for is loaded.
Fate fate(const Cell &cell, bool again, bool storedKnown, bool carries);
Plan plan(const Request &request);

} // namespace LoadPlan
