#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

// Turns a report id, a scope, a code and a closing date into one query (its
// values bound) and one report file, prepares the working data of the few
// reports that need it, and shows the report.
namespace ReportDispatch {

enum class Scope { None, BranchWise, RegionWise, RegionConsolidated, All };

// Working data a report needs before its query runs.
enum class Prepare { Nothing, ProfitLossBranch, F12Cumulative };

struct Request
{
    int reportCode = 0;
    Scope scope = Scope::None;
    QString branch;           // Branch Wise: the code, trimmed
    QStringList regionList;   // Region Wise: the offices of the PO/RO
    QDate date;
    bool liabilityExpense = false;   // "Liability/Expense" ticked
    bool normalReport = false;       // "Normal Report" ticked
};

struct Plan
{
    enum class Kind {
        Report,        // sql + reportFile
        NotAvailable,  // "No Report Available."
    };
    Kind kind = Kind::NotAvailable;
    QString sql;
    QVariantList params;
    QString reportFile;
    Prepare prepare = Prepare::Nothing;
};

// The id of every report.
QList<int> reportIds();
// The scopes a report offers in the filter; none for an id without a report.
QList<Scope> offeredScopes(int reportCode);

Plan plan(const Request &request);

// The offices of a PO/RO for the Region Wise reports: the branches and head
// office it controls directly, in code order, then the offices that those of
// them which are main branches keep; the PO/RO's own code when that finds none.
// nullopt when a query failed (already reported).
std::optional<QStringList> regionBranchList(const QString &ctrlCode);

// Rebuilds report_profit_loss_branch for one branch and date. The ledger is
// not written: heads of the six always-shown accounts come from the views.
bool buildProfitLossBranch(const QString &branch, const QDate &date);

// Rebuilds f12_cumulative_figure for a date and stamps each row with the
// controlling office and type under which the report shows it.
bool buildF12Cumulative(const QDate &date);

// Prepares and shows the report; false when nothing was shown.
bool run(const Request &request);

} // namespace ReportDispatch
