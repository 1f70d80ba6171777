/*
 * Turns a report request (report id, scope, branch, closing date, region office list, and the
 * check-box flags) into a plan: a parameterised SELECT, its bound values in mark order, a layout
 * file, and an optional preparation step. A static table pairs each report id with the scopes it
 * offers and a function that fills a Builder, whose helpers produce the one-branch, every-office
 * and region forms. plan() looks the id up and rejects scopes the table does not list. run() then
 * fills a scratch table inside a transaction where the plan asks for one and hands the SQL, values
 * and layout to ShowReport. Database failures go through reportDbFailure and end the call with
 * false or nullopt.
 */
#include "reportdispatch.h"

#include "core/db/appstate.h"
#include "core/db/branchtypes.h"
#include "core/db/recordset.h"
#include "core/report/reportids.h"
#include "core/report/showreport.h"
#include "core/values/messages.h"

#include <QSqlQuery>

#include <span>

namespace ReportDispatch {

namespace {

using Kind = Plan::Kind;

// The marks for a list of offices; an empty list still makes valid SQL (one
// mark, which appendList binds to an empty code).
QString placeholders(qsizetype n)
{
    // For 0 offices qMax raises the count to 1, so the IN list keeps one mark, which appendList
    // pairs with an empty code; for 3 offices the count stays 3.
    return SqlPlaceholders(qMax<qsizetype>(n, 1));
}

// Must be fed the same list that sized the marks, or the bound values and the marks stop matching.
void appendList(QVariantList &params, const QStringList &list)
{
    // Keeps the value count equal to the single mark that placeholders emits for an empty list.
    if (list.isEmpty())
        params << QString();
    for (const QString &code : list)
        params << code;
}

// Holds the request by reference, so a Builder must not outlive it; plan() keeps it local for that
// reason.
struct Builder
{
    const Request &r;
    Plan p;

    // Fills the kept plan and returns a copy; the params are moved in, so callers build them fresh
    // for each call.
    Plan report(const QString &sql, QVariantList params, const QString &file,
                Prepare prepare = Prepare::Nothing)
    {
        p.kind = Kind::Report;
        p.sql = sql;
        p.params = std::move(params);
        p.reportFile = file;
        p.prepare = prepare;
        return p;
    }
    // Returns a default plan, not p, so nothing set on p earlier is carried; run() answers it with
    // the "No Report Available." message.
    Plan notAvailable() { return Plan{}; }

    // Sized from regionList, so it is only correct next to dateRegion or appendList over that same
    // list.
    QString in() const { return placeholders(r.regionList.size()); }
    QVariantList dateAnd(const QVariantList &more = {}) const
    {
        // The date goes first because every query starts its WHERE with DT_CLOSING_DATE = ?;
        // dateAnd({"A", "L"}) gives {date, "A", "L"}.
        QVariantList v{r.date};
        v << more;
        return v;
    }
    // Matches formB's mark order: closing date, then branch code.
    QVariantList dateBranch() const { return {r.date, r.branch}; }
    QVariantList dateRegion(const QVariantList &more = {}) const
    {
        // Extra values sit between the date and the office codes, so their marks must come before
        // the IN list; {kind} with offices B1 and B2 gives {date, kind, B1, B2}.
        QVariantList v{r.date};
        v << more;
        appendList(v, r.regionList);
        return v;
    }

    // The three plain forms: one branch, every office, the offices of a region.
    Plan formB(const QString &view, const QString &file, const QString &order = {})
    {
        // One branch: the view filtered on the closing date and the request's branch code.
        return report("SELECT * FROM " + view + " WHERE DT_CLOSING_DATE = ? AND STR_BRANCH_CODE = ?" + order,
                      dateBranch(), file);
    }
    Plan formA(const QString &view, const QString &file, const QString &order = {})
    {
        // Every office: only the closing date filters the rows.
        return report("SELECT * FROM " + view + " WHERE DT_CLOSING_DATE = ?" + order, dateAnd(), file);
    }
    // The column defaults to STR_BRANCH_CODE; views that carry the office in another column pass
    // that name.
    Plan formR(const QString &view, const QString &file, const QString &column = QStringLiteral("STR_BRANCH_CODE"),
               const QString &order = {})
    {
        return report("SELECT * FROM " + view + " WHERE DT_CLOSING_DATE = ? AND " + column + " IN (" + in() + ")" + order,
                      dateRegion(), file);
    }

    // Statement reports: four views by scope, the consolidated one over the
    // region view without an office filter.
    Plan statement(const QString &branchView, const QString &allView, const QString &regionView,
                   const QStringList &files, const QString &regionColumn = QStringLiteral("STR_BRANCH_CODE"),
                   const QString &order = {})
    {
        // The files list is indexed by scope in the order branch, all, region, consolidated, so
        // each caller must pass four entries.
        switch (r.scope) {
        case Scope::BranchWise: return formB(branchView, files[0], order);
        case Scope::All: return formA(allView, files[1], order);
        case Scope::RegionWise: return formR(regionView, files[2], regionColumn, order);
        // Reads the region view with no IN filter, so every office the view holds is included.
        case Scope::RegionConsolidated: return formA(regionView, files[3], order);
        // None is never in a table entry's scopes, so build() stops it first; this break only
        // keeps the switch total.
        case Scope::None: break;
        }
        return notAvailable();
    }

    // assetSide picks the A/L or I/E account classes and the matching layouts; the region scopes
    // read a different view, one class at a time.
    Plan ledger(bool assetSide)
    {
        // Assets & liabilities, or income & expenditure, of the ledger.
        const QVariantList classes = assetSide ? QVariantList{"A", "L"} : QVariantList{"I", "E"};
        // Upper-cases the first character of the account code, so a lower-case "a" code still
        // counts as an asset; the two marks take the classes pair.
        const QString classTest = QStringLiteral(" AND upper(substr(STR_ACCOUNT_CODE, 1, 1)) IN (?, ?)");
        const QString byHead = QStringLiteral(" ORDER BY PARENT_CODE, STR_ACCOUNT_CODE");
        switch (r.scope) {
        case Scope::BranchWise:
            // Bound in order {date, branch, first class, second class}, matching the marks left to
            // right.
            return report("SELECT * FROM qtotalaccchequebranch WHERE DT_CLOSING_DATE = ? AND STR_BRANCH_CODE = ?"
                              + classTest + byHead,
                          QVariantList{r.date, r.branch} << classes,
                          assetSide ? "rptAsset_Liability_Branch.rpt" : "rptIncome_Expense_Branch.rpt");
        // normalReport takes the total-entry check layout for either side; otherwise the side
        // chooses the layout.
        case Scope::All:
            return report("SELECT * FROM QTOTALACCCHEQUE WHERE DT_CLOSING_DATE = ?" + classTest + byHead,
                          dateAnd(classes),
                          r.normalReport ? QStringLiteral("rpttotalAccentrycheck.rpt")
                                         : assetSide ? QStringLiteral("rptAsset_Liability_all.rpt")
                                                     : QStringLiteral("rptIncome_Expense_all.rpt"));
        case Scope::RegionWise:
        case Scope::RegionConsolidated: {
            // One side at a time: liabilities (expenses) when ticked, else assets (income).
            const QString k = assetSide ? (r.liabilityExpense ? "L" : "A") : (r.liabilityExpense ? "E" : "I");
            // Only rows with a positive CR_ACCOUNT_FIGURE reach either region report.
            const QString base = QStringLiteral("SELECT * FROM QHeadWise WHERE DT_CLOSING_DATE = ?"
                                                " AND upper(substr(STR_ACCOUNT_CODE, 1, 1)) = ? AND CR_ACCOUNT_FIGURE > 0");
            // The asset side also groups by parent head within each office; the income side sorts
            // by office and account only.
            const QString order = assetSide ? QStringLiteral(" ORDER BY STR_BRANCH_CODE, PARENT_CODE, STR_ACCOUNT_CODE")
                                            : QStringLiteral(" ORDER BY STR_BRANCH_CODE, STR_ACCOUNT_CODE");
            // Values are {date, k, office codes...}, since the single class mark precedes the IN
            // list.
            if (r.scope == Scope::RegionWise)
                return report(base + " AND STR_BRANCH_CODE IN (" + in() + ")" + order, dateRegion({k}),
                              "rptAccHeadWiseregion.rpt");
            // The consolidated form drops the office filter and always uses the
            // office-then-account order, whichever side is asked.
            return report(base + " ORDER BY STR_BRANCH_CODE, STR_ACCOUNT_CODE", dateAnd({k}),
                          "rptAccHeadWiseconsolidated.rpt");
        }
        case Scope::None: break;
        }
        return notAvailable();
    }

    // Defined after the report table, since it needs reportOf.
    Plan build();
};

// What a report builds for a request whose scope it offers.
using Build = Plan (*)(Builder &);

// Every report of the menu, once: its id, the scopes the filter offers, and
// what it builds. An id that is not here has no report.
struct Report
{
    // Matched against the request's reportCode by reportOf; the first entry with the id wins.
    int id;
    // Handed out as-is by offeredScopes; build() refuses any scope not in it.
    QList<Scope> scopes;
    // Called only after the scope check, so each function sees only its listed scopes.
    Build build;
};


// A statement of one kind (a maturity grouping, one side of the adjusting
// accounts): the views q<name>branch, q<name>all and q<name>region, and the
// layouts rpt<name>branch, -all, -region and -regionconsolidated.
Plan ofKind(Builder &b, const QString &name, const QString &kindColumn, const QString &kind,
            const QString &regionColumn)
{
    // The request is read through the builder, so the plan lands in b's kept plan.
    const Request &r = b.r;
    // For name "maturity" and scope All this yields "SELECT * FROM qmaturityall WHERE
    // DT_CLOSING_DATE = ? AND STR_MATURITY_FOR = ?" with {date, kind} and the layout
    // rptmaturityall.rpt.
    const QString view = QStringLiteral("SELECT * FROM q") + name;
    const QString where = QStringLiteral(" WHERE DT_CLOSING_DATE = ? AND ") + kindColumn + QStringLiteral(" = ?");
    const QString file = QStringLiteral("rpt") + name;
    switch (r.scope) {
    case Scope::BranchWise:
        // Marks run date, kind, branch, so the values follow that order.
        return b.report(view + "branch" + where + " AND STR_BRANCH_CODE = ?", {r.date, kind, r.branch},
                        file + "branch.rpt");
    case Scope::All: return b.report(view + "all" + where, {r.date, kind}, file + "all.rpt");
    case Scope::RegionWise:
        // regionColumn names which column holds the office; the kind value goes before the office
        // codes to match the marks.
        return b.report(view + "region" + where + " AND " + regionColumn + " IN (" + b.in() + ")", b.dateRegion({kind}),
                        file + "region.rpt");
    case Scope::RegionConsolidated:
        // Same region view as above but without the IN filter, covering every office in the view.
        return b.report(view + "region" + where, {r.date, kind}, file + "regionconsolidated.rpt");
    case Scope::None: break;
    }
    return b.notAvailable();
}

Plan maturity(Builder &b, const QString &kind)
{
    // Maturity views filter the region scope on STR_BRANCH_CODE.
    return ofKind(b, QStringLiteral("maturity"), QStringLiteral("STR_MATURITY_FOR"), kind, QStringLiteral("STR_BRANCH_CODE"));
}

Plan adjusting(Builder &b, const QString &kind)
{
    // Adjusting views filter the region scope on the other office's code, STR_OTHER_BRANCH_CODE.
    return ofKind(b, QStringLiteral("adjust"), QStringLiteral("STR_ADJUST_TYPE"), kind,
                  QStringLiteral("STR_OTHER_BRANCH_CODE"));
}

// Region wise, office by office: assets and liabilities, or income and expenditure.
Plan byOffice(Builder &b, bool assetSide)
{
    const Request &r = b.r;
    // Unlike dateRegion, the office codes come right after the date, because here the IN list
    // precedes the class test in the SQL.
    QVariantList v{r.date};
    appendList(v, r.regionList);
    // The two class letters fill the last two marks; their order does not matter inside IN.
    v << (assetSide ? QVariantList{"L", "A"} : QVariantList{"I", "E"});
    return b.report("SELECT * FROM qtotalaccchequebranch WHERE DT_CLOSING_DATE = ? AND STR_BRANCH_CODE IN ("
                        + b.in() + ") AND upper(substr(STR_ACCOUNT_CODE, 1, 1)) IN (?, ?) "
                                   "ORDER BY STR_BRANCH_CODE, PARENT_CODE, STR_ACCOUNT_CODE",
                    v,
                    assetSide ? "rptAsset_Liability_Branch_regionwise.rpt" : "rptIncome_Expense_Branch_regionwise.rpt");
}

// Made at its first use: the scope lists are not constants, and another
// file's statics may ask before this file's are made.
std::span<const Report> reports()
{
    // Locals rebuilt on every call, but used only the first time, when they initialise the static
    // table; later calls discard them.
    const QList<Scope> EveryScope = {Scope::BranchWise, Scope::RegionWise, Scope::RegionConsolidated, Scope::All};
    const QList<Scope> AllOnly = {Scope::All};
    const QList<Scope> BranchAndAll = {Scope::BranchWise, Scope::All};
    // Entry order is the order reportIds returns.
    static const Report table[] = {
        {ReportId::BalanceSheet, BranchAndAll,
         [](Builder &b) {
             // The branch form joins TBL_BRANCH to add the office name; the only other offered
             // scope, All, takes the unjoined view below.
             if (b.r.scope == Scope::BranchWise)
                 return b.report("SELECT q.DT_CLOSING_DATE, q.Note, q.Head_Group_Name, q.Head_Sub_Group_Name, "
                                 "q.SumOfCR_ACCOUNT_FIGURE, b.STR_BRANCH_CODE, b.STR_BRANCH_NAME "
                                 "FROM qbalancesheetbranch q JOIN TBL_BRANCH b ON q.STR_BRANCH_CODE = b.STR_BRANCH_CODE "
                                 "WHERE q.DT_CLOSING_DATE = ? AND q.STR_BRANCH_CODE = ? "
                                 "ORDER BY q.Note, q.Head_Sub_Group_Name",
                                 b.dateBranch(), "rptBalancesheetbranch.rpt");
             return b.report("SELECT DT_CLOSING_DATE, Note, Head_Group_Name, Head_Sub_Group_Name, SumOfCR_ACCOUNT_FIGURE "
                             "FROM QBalanceSheetReport WHERE DT_CLOSING_DATE = ? ORDER BY Note, Head_Sub_Group_Name",
                             b.dateAnd(), "rptBalanceSheet.rpt");
         }},
        {ReportId::ProfitAndLoss, BranchAndAll,
         [](Builder &b) {
             // Prepare::ProfitLossBranch makes run() rebuild report_profit_loss_branch for this
             // branch and date before the report is shown.
             if (b.r.scope == Scope::BranchWise)
                 return b.report("SELECT * FROM Profitlossbranch WHERE DT_CLOSING_DATE = ? AND str_branch_code = ? ORDER BY note",
                                 b.dateBranch(), "rptprofitlossbranch.rpt", Prepare::ProfitLossBranch);
             return b.report("SELECT DT_CLOSING_DATE, SIDE, Note, Head_Group_Name, TotalSum FROM QProfitLoss1and2 "
                             "WHERE DT_CLOSING_DATE = ? ORDER BY Note",
                             b.dateAnd(), "rptProfitLoss.rpt");
         }},
        {ReportId::MainGroupwise, AllOnly,
         [](Builder &b) {
             // Only the All scope is offered, so the plain every-office form is enough.
             return b.formA("MainHeadwisegrouping", "rptmainheadgrouping.rpt", " ORDER BY Note, Head_Sub_Group_Name");
         }},
        {ReportId::Groupwise, AllOnly,
         [](Builder &b) {
             return b.formA("Headwisegrouping", "rptheadwisegrouping.rpt",
                            " ORDER BY Note, Head_Sub_Group_Name, Head_Sub_Sub_Group_Name, STR_ACCOUNT_CODE");
         }},
        {ReportId::ProfitLoss, AllOnly,
         [](Builder &b) { return b.formA("MainProfLoss", "rptmainprofloss.rpt", " ORDER BY Note"); }},
        {ReportId::TraEntries, {Scope::RegionWise, Scope::All},
         [](Builder &b) {
             // A report of the TRA entries of the closing date, by office.
             const QString order = QStringLiteral(" ORDER BY STR_BRANCH_CODE, tra_type, tra_no");
             // Only All and RegionWise are offered, so anything that is not All here is the region
             // form.
             if (b.r.scope == Scope::All)
                 return b.formA("qtraentries", "rpttraentries.rpt", order);
             return b.formR("qtraentries", "rpttraentries.rpt", "STR_BRANCH_CODE", order);
         }},
        {ReportId::F12AssetLiability, AllOnly,
         [](Builder &b) {
             // The F-12 asset/liability and off-balance-sheet reports share one view and layout,
             // differing only in the type filter.
             return b.report("SELECT * FROM qf12 WHERE DT_CLOSING_DATE = ? AND type IN ('A', 'L') ORDER BY Sl",
                             b.dateAnd(), "rptF12.rpt");
         }},
        {ReportId::F12OffBalanceSheet, AllOnly,
         [](Builder &b) {
             // Same layout as the asset/liability entry above; only rows of type 'o' are selected.
             return b.report("SELECT * FROM qf12 WHERE DT_CLOSING_DATE = ? AND type IN ('o') ORDER BY Sl", b.dateAnd(),
                             "rptF12.rpt");
         }},
        {ReportId::F12ProfitLoss, AllOnly,
         [](Builder &b) {
             return b.report("SELECT * FROM qf12_pl WHERE DT_CLOSING_DATE = ? ORDER BY Sl", b.dateAnd(), "rptF12pl.rpt");
         }},
        {ReportId::F12Cumulative, AllOnly,
         [](Builder &b) {
             // run() first rebuilds f12_cumulative_figure via Prepare::F12Cumulative; rows sort by
             // office type id descending, then control office and office.
             return b.report("SELECT * FROM qF12_cumulative_figure WHERE dt_closing_date = ? "
                             "ORDER BY n_branch_typeid DESC, str_ctrl_branch_code, str_branch_code",
                             b.dateAnd(), "rpt_f12_cumulative_figure.rpt", Prepare::F12Cumulative);
         }},
        {ReportId::AssetLiability, EveryScope, [](Builder &b) { return b.ledger(true); }},
        {ReportId::IncomeExpenditure, EveryScope, [](Builder &b) { return b.ledger(false); }},
        {ReportId::LoansAdvances, EveryScope,
         [](Builder &b) {
             // A standard four-view statement; region filtering uses the default STR_BRANCH_CODE
             // column.
             return b.statement("Qloansadvancebranch", "Qloansadvanceall", "Qloansadvanceregion",
                                {"rptloansbranch.rpt", "rptloansall.rpt", "rptloansregion.rpt",
                                 "rptloansregionconsolidated.rpt"});
         }},
        {ReportId::AssetLiabilityByOffice, {Scope::RegionWise}, [](Builder &b) { return byOffice(b, true); }},
        {ReportId::IncomeExpenditureByOffice, {Scope::RegionWise}, [](Builder &b) { return byOffice(b, false); }},
        {ReportId::AdjustingDebit, EveryScope, [](Builder &b) { return adjusting(b, QStringLiteral("Dr")); }},
        {ReportId::AdjustingCredit, EveryScope, [](Builder &b) { return adjusting(b, QStringLiteral("Cr")); }},
        {ReportId::Suspense, EveryScope,
         [](Builder &b) {
             // Built with HeadNumberOrder over STR_SUSHEAD_CODE; only the branch and every-office
             // forms below pass it.
             const QString order = QStringLiteral(" ORDER BY ") + HeadNumberOrder(QStringLiteral("STR_SUSHEAD_CODE"), 3);
             switch (b.r.scope) {
             case Scope::BranchWise: return b.formB("qsuspensebranch", "rptsuspensebranch.rpt", order);
             case Scope::All: return b.formA("qsuspenseall", "rptsuspense.rpt", order);
             // The region form filters on STR_OTHER_BRANCH_CODE rather than the office's own code.
             case Scope::RegionWise: return b.formR("qsuspenseregion", "rptsuspenseregion.rpt", "STR_OTHER_BRANCH_CODE");
             case Scope::RegionConsolidated: return b.formA("qsuspenseregion", "rptsuspenseregionconsolidated.rpt");
             case Scope::None: break;
             }
             return b.notAvailable();
         }},
        {ReportId::Deposits, EveryScope,
         [](Builder &b) {
             return b.statement("qdepositbranch", "qdepositall", "qdepositsregion",
                                {"rptdepositbranch.rpt", "rptdepositall.rpt", "rptdepositregion.rpt",
                                 "rptdepositregionconsolidated.rpt"});
         }},
        {ReportId::Investment, EveryScope,
         [](Builder &b) {
             return b.statement("qinvestmentbranch", "qinvestmentall", "qinvestregion",
                                {"rptinvestmentbranch.rpt", "rptinvestmentall.rpt", "rptinvestregion.rpt",
                                 "rptinvestregionconsolidated.rpt"});
         }},
        {ReportId::InterestSuspense, EveryScope,
         [](Builder &b) {
             // Another standard statement; each entry names its own branch, all and region views
             // and four layouts.
             return b.statement("Qinttsuspensebranch", "Qinttsuspenseall", "QInttsuspregion",
                                {"rptinttsuspensebranch.rpt", "rptinttsuspenseall.rpt", "rptinttsuspregion.rpt",
                                 "rptinttsuspregionconsolidated.rpt"});
         }},
        {ReportId::BillsLc, EveryScope,
         [](Builder &b) {
             return b.statement("Qbillslcbranch", "QBillsLcAll", "QBillslcregion",
                                {"rptBillsLCbranch.rpt", "rptBillsLCall.rpt", "rptbillslcregion_new.rpt",
                                 "rptbillslcregionconsolidatted_new.rpt"});
         }},
        {ReportId::WrittenOffLoans, EveryScope,
         [](Builder &b) {
             return b.statement("Qwrittenloanbranch", "Qwrittenofloanall", "Qwrittenregion",
                                {"rptWrittenbranch.rpt", "rptWrittenall.rpt", "rpwrittenregion.rpt",
                                 "rpwrittenregionconsolidated.rpt"});
         }},
        {ReportId::FixedAssets, EveryScope,
         [](Builder &b) {
             // Fixed assets filter the region scope on STR_OTHER_BR_CODE and sort all four forms
             // by head-number order over STR_ASSET_SUBHEAD_CODE.
             return b.statement("Qfixedassetbranch", "Qfixedassetall", "Qfixedassetregion",
                                {"rptfixedassetbranch.rpt", "rptfixedassetall.rpt", "rptfixedassetregion1.rpt",
                                 "rptfixedassetregionconsolidated1.rpt"},
                                QStringLiteral("STR_OTHER_BR_CODE"),
                                QStringLiteral(" ORDER BY ") + HeadNumberOrder(QStringLiteral("STR_ASSET_SUBHEAD_CODE"), 4));
         }},
        {ReportId::MaturityLoans, EveryScope, [](Builder &b) { return maturity(b, QStringLiteral("L")); }},
        {ReportId::MaturityDraftPayable, EveryScope, [](Builder &b) { return maturity(b, QStringLiteral("F")); }},
        {ReportId::MaturityDeposits, EveryScope, [](Builder &b) { return maturity(b, QStringLiteral("D")); }},
        {ReportId::MaturityBills, EveryScope, [](Builder &b) { return maturity(b, QStringLiteral("B")); }},
        {ReportId::BorrowingGeneral, EveryScope,
         [](Builder &b) {
             return b.statement("QBorrowGenbranch", "BorrowGenAll", "qBorrowGenregion",
                                {"rptBorrowGeneralbranch.rpt", "rptBorrowGeneralAll.rpt", "rptBorrowGenregion.rpt",
                                 "rptBorrowGenregionconsolidated.rpt"});
         }},
        {ReportId::BorrowingSecurity, EveryScope,
         [](Builder &b) {
             return b.statement("QBorrowSecbranch", "BorrowSecurityAll", "qBorrowSecregion",
                                {"rptBorrowSecuritybranch.rpt", "rptBorrowSecurityAll.rpt", "rptBorrowSecregion.rpt",
                                 "rptBorrowSecregionconsolidated.rpt"});
         }},
    };
    // The static array converts to a span over all its entries.
    return table;
}

// Linear search of the table; nullptr for an id with no entry.
const Report *reportOf(int id)
{
    for (const Report &report : reports())
        if (report.id == id)
            return &report;
    return nullptr;
}

Plan Builder::build()
{
    const Report *report = reportOf(r.reportCode);
    // Returns not available either for an unknown id or for a scope the entry does not list.
    if (!report || !report->scopes.contains(r.scope))
        return notAvailable();
    return report->build(*this);
}

// Reports the failure itself, so callers only return false; inside a Transaction that early return
// skips commit().
bool exec(DbConnection &db, const QString &sql, const QVariantList &params = {})
{
    if (db.execute(sql, params))
        return true;
    reportDbFailure(db.lastError());
    return false;
}

// The parent codes of the groups of the F-12 cumulative figure.
QStringList series(const QString &root, bool thirdLevel)
{
    // root, then root001 to root009: series("L102", false) gives ten codes, L102 to L102009.
    QStringList codes{root};
    for (int i = 1; i <= 9; ++i)
        codes << root + QStringLiteral("00%1").arg(i);
    if (thirdLevel) {
        // A105 continues under its 004 group, every other root under 001; series("I101", true)
        // adds I101001001 to I101001009, 19 codes in all.
        const QString second = root == QLatin1String("A105") ? root + "004" : root + "001";
        for (int i = 1; i <= 9; ++i)
            codes << second + QStringLiteral("00%1").arg(i);
    }
    return codes;
}

} // namespace

// Ids in table order, one per entry.
QList<int> reportIds()
{
    QList<int> ids;
    for (const Report &report : reports())
        ids << report.id;
    return ids;
}

// An unknown id gets an empty list, so no scope is offered.
QList<Scope> offeredScopes(int reportCode)
{
    const Report *report = reportOf(reportCode);
    return report ? report->scopes : QList<Scope>();
}

// Starts from a default plan, which notAvailable also returns when nothing is built.
Plan plan(const Request &request)
{
    Builder b{request, {}};
    return b.build();
}

// Gathers offices controlled by ctrlCode of the branch and head-office types, then the control
// codes that TBL_MAIN_BRANCH records for ctrlCode's branches. Duplicates across the two queries
// are kept; nullopt follows a failed query.
std::optional<QStringList> regionBranchList(const QString &ctrlCode)
{
    DbConnection &db = appState().db;
    QStringList list;
    // One query object serves both runs; the first result is fully read into list before the
    // second run.
    QSqlQuery q;
    if (!db.run(q, QStringLiteral("SELECT STR_BRANCH_CODE FROM TBL_BRANCH WHERE STR_CTRL_BRANCH_CODE = ? "
                                  "AND N_BRANCH_TYPEID IN (%1) ORDER BY STR_BRANCH_CODE")
                       .arg(BranchType::sqlList(BranchType::BranchesAndHeadOffice)),
                {ctrlCode})) {
        reportDbFailure(db.lastError());
        return std::nullopt;
    }
    while (q.next())
        list << q.value(0).toString();
    if (!db.run(q, QStringLiteral("SELECT STR_CTRL_BR_CODE FROM TBL_MAIN_BRANCH WHERE STR_MAIN_BR_CODE IN "
                                  "(SELECT STR_BRANCH_CODE FROM TBL_BRANCH WHERE STR_CTRL_BRANCH_CODE = ? "
                                  "AND N_BRANCH_TYPEID IN (%1)) ORDER BY STR_CTRL_BR_CODE")
                       .arg(BranchType::sqlList(BranchType::Branches)),
                {ctrlCode})) {
        reportDbFailure(db.lastError());
        return std::nullopt;
    }
    while (q.next())
        list << q.value(0).toString();
    // With no offices found, the region reduces to the control office itself, so the IN list is
    // never empty here.
    if (list.isEmpty())
        list << ctrlCode;
    return list;
}

// Rebuilds report_profit_loss_branch for one branch and date: the whole table is cleared, then
// filled from two views.
bool buildProfitLossBranch(const QString &branch, const QDate &date)
{
    DbConnection &db = appState().db;
    // The delete and insert share one transaction, committed only when both succeed.
    Transaction t(db);
    if (!exec(db, QStringLiteral("DELETE FROM report_profit_loss_branch")))
        return false;
    // UNION, not UNION ALL, so identical rows from the two views collapse into one.
    if (!exec(db, QStringLiteral(
                  "INSERT INTO report_profit_loss_branch (DT_CLOSING_DATE, str_branch_code, note, head_group_name, totalsum) "
                  "SELECT DT_CLOSING_DATE, str_branch_code, note, head_group_name, totalsum FROM QPLTotalbranch "
                  "WHERE DT_CLOSING_DATE = ? AND str_branch_code = ? "
                  "UNION SELECT DT_CLOSING_DATE, str_branch_code, note, head_group_name, totalsum FROM QProfitLoss2branch "
                  "WHERE DT_CLOSING_DATE = ? AND str_branch_code = ?"),
              {date, branch, date, branch}))
        return false;
    // The result is the commit's; a failed commit makes run() skip the report.
    return t.commit();
}

bool buildF12Cumulative(const QDate &date)
{
    DbConnection &db = appState().db;
    const QStringList c = series("I101", true);
    const QStringList g = series("E101", false);
    const QStringList h = series("E102", false);
    // Each letter is a row type; its list holds parent account codes, so "F" binds 21 codes: the
    // 19 of series("I101", true) plus I103001 and I103002.
    const QList<QPair<QString, QStringList>> groups = {
        {"A", series("L102", false)},
        {"B", series("A105", true)},
        {"C", c},
        {"D", {"I103001"}},
        {"E", {"I103002"}},
        {"F", c + QStringList{"I103001", "I103002"}},
        {"G", g},
        {"H", h},
        {"I", g + h},
    };

    // The clearing, every insert and every stamp run in one transaction, committed only at the
    // end.
    Transaction t(db);
    if (!exec(db, QStringLiteral("DELETE FROM f12_cumulative_figure")))
        return false;
    // %1 takes the account filter; values run type, date, then the filter's own. The control code
    // and type id start blank and are stamped below.
    const QString insert = QStringLiteral(
        "INSERT INTO f12_cumulative_figure (str_branch_code, type, Amount, str_ctrl_branch_code, n_branch_typeid, dt_closing_date) "
        "SELECT STR_BRANCH_CODE, ?, SUM(CR_ACCOUNT_FIGURE), '', NULL, DT_CLOSING_DATE FROM TBL_CLOSING_ENTRIES "
        "WHERE DT_CLOSING_DATE = ? AND %1 GROUP BY STR_BRANCH_CODE");
    // Each group adds one summed row per office that has closing entries under any of its parents.
    for (const auto &[type, parents] : groups) {
        QVariantList params{type, date};
        for (const QString &p : parents)
            params << p;
        // parents is never empty here, so the marks always equal the codes bound.
        if (!exec(db, insert.arg("STR_ACCOUNT_CODE IN (SELECT STR_ACCOUNT_CODE FROM TBL_ACCOUNT WHERE PARENT_CODE IN ("
                                 + placeholders(parents.size()) + "))"),
                  params))
            return false;
    }
    // X sums every account whose code starts with I, Y every one starting with E.
    for (const QString &type : {QStringLiteral("X"), QStringLiteral("Y")}) {
        if (!exec(db, insert.arg("upper(substr(STR_ACCOUNT_CODE, 1, 1)) = ?"), {type, date, type == "X" ? "I" : "E"}))
            return false;
    }

    // Each office but a branch office stamps its own rows; a regional or
    // principal office then stamps the branches it controls directly (a
    // branch office's rows only so), and the later types win.
    for (const int type : BranchType::AllButBranchOffice) {
        // Each type's offices are read into a list before any update runs.
        QSqlQuery q;
        // Calls reportDbFailure directly because this query goes through db.run, not exec.
        if (!db.run(q, QStringLiteral("SELECT DISTINCT STR_BRANCH_CODE FROM TBL_BRANCH WHERE N_BRANCH_TYPEID = ?"), {type})) {
            reportDbFailure(db.lastError());
            return false;
        }
        QStringList offices;
        while (q.next())
            offices << q.value(0).toString();
        for (const QString &office : offices) {
            // Each office first stamps its own rows with its code and type.
            if (!exec(db, QStringLiteral("UPDATE f12_cumulative_figure SET str_ctrl_branch_code = ?, n_branch_typeid = ? "
                                         "WHERE str_branch_code = ?"),
                      {office, type, office}))
                return false;
            // A PO/RO type also stamps the rows of offices it directly controls; being later in
            // the type order, these stamps overwrite earlier ones.
            if (BranchType::PoRo.contains(type)
                && !exec(db, QStringLiteral("UPDATE f12_cumulative_figure SET str_ctrl_branch_code = ?, n_branch_typeid = ? "
                                            "WHERE str_branch_code IN (SELECT STR_BRANCH_CODE FROM TBL_BRANCH "
                                            "WHERE STR_CTRL_BRANCH_CODE = ?)"),
                         {office, type, office}))
                return false;
        }
    }
    // All inserts and stamps become visible together, or none on a failed commit.
    return t.commit();
}

bool run(const Request &request)
{
    const Plan p = plan(request);
    // The message is shown here, so callers only see false.
    if (p.kind == Kind::NotAvailable) {
        Messages::inform(QStringLiteral("No Report Available."), Messages::Icon::Information);
        return false;
    }
    // The scratch table is filled before the report opens; a failed fill skips showing it.
    switch (p.prepare) {
    case Prepare::ProfitLossBranch:
        if (!buildProfitLossBranch(request.branch, request.date))
            return false;
        break;
    case Prepare::F12Cumulative:
        if (!buildF12Cumulative(request.date))
            return false;
        break;
    case Prepare::Nothing:
        break;
    }
    // Success means ShowReport returned a non-null result for the SQL, values and layout.
    return ShowReport(p.sql, p.params, p.reportFile) != nullptr;
}

} // namespace ReportDispatch
