/*
 * Describes the main menu as one ordered table in which each entry carries its depth as a level
 * number, and checks the data a window needs before it may open. Small builders fill in the kind,
 * the target window and the defaults, so the table reads like the menu itself. Report entries all
 * name frmFilter and carry a report code and title. passes runs the queries for an entry's Check
 * in order, stops at the first that finds no row, and tells the user why.
 */
#include "mainmenu.h"

#include "core/db/recordset.h"
#include "core/report/reportids.h"
#include "core/values/messages.h"

namespace MainMenu {

namespace {

Entry menu(int level, const char *name, const char *caption)
{
    // A submenu heading, with no shortcut key and no window.
    return {level, name, caption, 0, Kind::Menu};
}

Entry sep(int level, const char *name)
{
    // A separator, captioned "-", with no key and no action.
    return {level, name, "-", 0, Kind::Separator};
}

Entry window(int level, const char *name, const char *caption, char key, const char *window,
             Check check = Check::None)
{
    // key is the Ctrl+letter shortcut, or 0 for none. check selects the queries passes runs for
    // this window.
    return {level, name, caption, key, Kind::Window, window, check};
}

Entry report(int level, const char *name, const char *caption, int code, const char *title)
{
    // Every report entry names frmFilter, with the report code and the title the filter compares.
    // Report entries take no shortcut key.
    return {level, name, caption, 0, Kind::Report, "frmFilter", Check::None, code, title};
}

Entry command(int level, const char *name, const char *caption, char key, Command c)
{
    // A command names no window; the action is held in command, and the remaining fields keep the
    // values Entry gives them by default.
    Entry e{level, name, caption, key, Kind::Command};
    e.command = c;
    return e;
}

} // namespace

const QList<Entry> &entries()
{
    // Captions are kept exactly as the users know them, odd blanks and
    // spellings included: the report filter compares the titles.
    static const QList<Entry> table = [] {
        Entry existing = window(1, "mmuexistdata", "Existing Data/Check Data", 0, "frmexistingdata");
        // This entry is an ordinary window entry that also carries a statement title. It is set
        // after construction because window() takes no title.
        existing.title = "Existing Data Statement";
        // Order is display order. In Qt captions "&&" shows a single "&", and "&" before a letter
        // marks that letter as the mnemonic.
        return QList<Entry>{
            menu(0, "mnuFile", "&File"),
            window(1, "mnudatafile", "&Create Data File", 'R', "frmData_File"),
            command(1, "mnubackup", "&Backup Database", 'K', Command::Backup),
            sep(1, "sp9"),
            window(1, "mnuextractdata", "Append Data", 0, "frmData_extract"),
            window(1, "mnutruncate", "Delete Data", 0, "frmtruncate"),
            window(1, "mnurestore", "Data Restore", 0, "frmrestore"),
            command(1, "mnuimport", "Fox Data Import", 0, Command::Import),
            sep(1, "mnuSep1"),
            command(1, "mnuExit", "E&xit", 'X', Command::Exit),

            menu(0, "mnuMasterForm", "&Basic Information"),
            window(1, "mnubasicconfiguration", "Basic Configuration", 0, "FrmConfiguration"),
            window(1, "mnuAccounts", "&Accounts", 0, "frmAccountEntries"),
            window(1, "mnureportnotes", "&Report Notes", 0, "FrmReportnotes"),
            sep(1, "sp8"),
            window(1, "mnuAssSubHead", "Asset Sub-&Head", 0, "frmAssetSubHead"),
            window(1, "mnuInvestmentHead", "&Investment Head", 0, "frmInvestmentHead"),
            window(1, "mnuAdustmentHead", "A&djusting a/c  Head", 0, "frmAdjustmentHead"),
            window(1, "mnuSuspenseHead", "&Suspense Head", 0, "frmSuspenseHead"),
            sep(1, "sp10"),
            window(1, "mnuBranch", "&Branches", 0, "frmBranches"),
            sep(1, "sp2"),
            window(1, "mnuUsers", "Users", 0, "Users"),

            menu(0, "mnuTransactionForm", "&Main Entries"),
            window(1, "mnuLAClosingEntries", "&Assets && Liabilities", 'A', "frmLAClosingEntries",
                   Check::LiabilitiesAndAssets),
            sep(1, "sp3"),
            window(1, "mnuIEClosingEntries", "&Income && Expense", 'I', "frmIEClosingEntries",
                   Check::IncomeAndExpense),
            sep(1, "sp15"),
            window(1, "mnutraentries", "TRA Entries", 'G', "frmTraEntries"),

            menu(0, "mnuAnalysis", "&Analysis"),
            menu(1, "mnuAdjustingAccBalance", "&Adjusting Account Balance"),
            window(2, "mnuAdjAccCrBalance", "&Credit", 'C', "frmAdjAccCrBalance", Check::AdjustmentCredit),
            sep(2, "sp4"),
            window(2, "mnuAdjAccDrBalance", "&Debit", 'D', "frmAdjAccDrBalance", Check::AdjustmentDebit),
            window(1, "mnuAnnualClosingReturnLoansAdvances", "Particulars of Loans && Advances", 'P',
                   "frmAnnualClosingReturnLoansAdvances"),
            sep(1, "sp11"),
            window(1, "mnuAnalysisOfSuspenseAccount", "Suspense Account", 'S', "frmAnalysisOfSuspenseAccount",
                   Check::Suspense),
            menu(1, "mnuBorrowings", "&Borrowings"),
            window(2, "mnuBorrowingAnalysis", "&General", 0, "frmBorrowingAnalysisGenSec"),
            sep(2, "sp5"),
            window(2, "mnuBorrowingAnalysisSecurities", "Securities", 0, "frmBorrowingAnalysisSecurities"),
            window(1, "mnuDepositsAnalysis", "&Deposits", 'E', "frmDepositsAnalysis"),
            window(1, "mnuInvestment", "&Investment", 0, "frmInvestmentAnalysis", Check::Investment),
            window(1, "mnuInterestSuspense", "&Interest Suspense", 'N', "frmInterestSuspenseAnalysis"),
            window(1, "mnuBillsLc", "&Bills and LC", 'L', "frmBillsLCAnalysis"),
            window(1, "mnuWrittenOffFLoanAcc", "&Written Off Loan Account", 'W', "frmWrittenOffLoanAccAnalysis"),
            window(1, "mnuFixedAsset", "Fixed Asset", 'F', "frmFixedAssetEntries", Check::FixedAsset),

            menu(0, "mnuMaturityGrouping", "Maturity &Grouping"),
            window(1, "mnuLoanAdvances", "&Loan && Advances", 'O', "frmMaturityGroupingLoan"),
            window(1, "mnuDeposits", "&Deposits", 'T', "frmMaturityGroupingDeposits"),
            window(1, "mnuBillPurchasedDiscounted", "&Bill Purchased && Discounted", 'U', "frmMaturityGroupingBill"),

            menu(0, "rptmainreport", "&Main Report"),
            report(1, "rptbalancesheet", "Balance Sheet", ReportId::BalanceSheet, "Balance Sheet Statement"),
            report(1, "rptprofitloss", "Profit && Loss", ReportId::ProfitAndLoss, "Profit & Loss Statement"),
            report(1, "rptmaingrouping", "Main Groupwise Report", ReportId::MainGroupwise, "Main Groupwise Report"),
            report(1, "rptgroupwise", "Groupwise Report", ReportId::Groupwise, "Groupwise Report"),
            report(1, "rptprloss", "Profit-Loss", ReportId::ProfitLoss, "Profit-Loss Statement"),
            existing,
            report(1, "rpttraentries", "TRA Entries", ReportId::TraEntries, "TRA Entries Statement"),
            menu(1, "rptf12", "F12 Report"),
            report(2, "rptf12al", "Asset/Liability", ReportId::F12AssetLiability, "F-12, Asset & Liability"),
            report(2, "rptf12offbalancesheet", "Off-Balance Sheet", ReportId::F12OffBalanceSheet, "F-12, Off-Balance Sheet"),
            report(2, "rptf12pl", "Profit/Loss", ReportId::F12ProfitLoss, "F-12, Profit & Loss Statement"),
            report(2, "rptcumulative", "Cumulative figure", ReportId::F12Cumulative, "F-12, Cumulative Figure"),
            report(1, "mnuasslib", "Asset Liability", ReportId::AssetLiabilityByOffice, "Asset Liabilities Stetement"),
            report(1, "mnuincexp", "Income Expenditure", ReportId::IncomeExpenditureByOffice, "Income Expenditure Statement"),

            menu(0, "mnuReports", "&Reports"),
            report(1, "rptassetliability", "Asset && Liability", ReportId::AssetLiability, "Assets & Liability Statement"),
            report(1, "rptincexp", "Income && Expenditure", ReportId::IncomeExpenditure, "Income & Expense Statement"),
            sep(1, "sp12"),
            menu(1, "rptanalysis", "Analysis"),
            menu(2, "mnuadjacbalance", "Adjusting A/C balance"),
            report(3, "mnuadjcr", "Adjusting A/C Credit", ReportId::AdjustingCredit, "Adjusting A/C Credit Statement"),
            sep(3, "sp6"),
            report(3, "mnuadjdr", "Adjusting A/C Debit", ReportId::AdjustingDebit, "Adjusting A/C Debit Statement"),
            report(2, "rptloanadvance", "Particulars of Loans && Advances", ReportId::LoansAdvances,
                   "Particulars of Loans & Advances Statement"),
            report(2, "rptsuspense", "Suspense A/C", ReportId::Suspense, "Suspense A/C Analysis Statement"),
            menu(2, "rptborrow", "Borrowings"),
            report(3, "rptgeneral", "General", ReportId::BorrowingGeneral, "Borrowing General Statement"),
            sep(3, "sp7"),
            report(3, "rptsecurity", "Security", ReportId::BorrowingSecurity, "Borrowing Security Statement"),
            report(2, "rptdeposit", "Deposit", ReportId::Deposits, "Deposit Analysis Statement"),
            report(2, "rptinvestment", "Investment", ReportId::Investment, "Investment Analysis Statement"),
            report(2, "rptinttsuspense", "Interest Suspense", ReportId::InterestSuspense, "Interest Suspense Analysis Statement"),
            report(2, "rptbillslc", "Bills && LC", ReportId::BillsLc, "Bills & LC Analysis Statement"),
            report(2, "rptwriteloan", "Written of Loan A/C", ReportId::WrittenOffLoans, "Written of Loan A/C Analysis Statement"),
            report(2, "rptfixedasset", "Fixed Assets", ReportId::FixedAssets, "Fixed Assets Analysis Statement"),
            sep(1, "sp14"),
            menu(1, "rptgrouping", "Maturity Grouping"),
            report(2, "rptlnadv", "Loans && Advances", ReportId::MaturityLoans, "Maturity Grouping Loans & Advances Statement"),
            report(2, "rptmatdeposit", "Deposit", ReportId::MaturityDeposits, "Maturity Grouping Deposit Statement"),
            report(2, "rptbillsdiscounted", "Bills Discounted && Purchased", ReportId::MaturityBills,
                   "Maturity Grouping Bills Statement"),

            menu(0, "mnuhelp", "&Help"),
            command(1, "mnuhelpfile", "Orvalen Help", 0, Command::Help),
            window(1, "mnuAboutZPT", "&About OVL", 0, "HelpAboutZPT"),
        };
    }();
    return table;
}

} // namespace MainMenu

namespace MainMenu {

namespace {

struct Query
{
    // One existence check: the SQL, its parameters in placeholder order, and the message shown
    // when the query finds no row.
    QString sql;
    QVariantList params;
    QString refusal;
};

Query transactional(const QString &letter, const QString &refusal)
{
    // Finds any transactional account whose code begins with the letter. For "L" the parameters
    // are "L%" and "Y". LIMIT 1 is enough because only existence matters.
    return {QStringLiteral("SELECT STR_ACCOUNT_CODE, STR_ACCOUNT_NAME FROM TBL_ACCOUNT "
                           "WHERE STR_ACCOUNT_CODE LIKE ? AND TRANSACTION_STATUS = ? LIMIT 1"),
            {letter + QLatin1Char('%'), QStringLiteral("Y")}, refusal};
}

Query adjustment(const QString &type, const QString &refusal)
{
    // Finds any adjustment head of the given type; the callers pass "Cr" or "Dr".
    return {QStringLiteral("SELECT STR_ADJUST_HEAD_CODE, STR_ADJUST_NAME FROM TBL_ADJ_HEAD "
                           "WHERE STR_ADJUST_TYPE = ? LIMIT 1"),
            {type}, refusal};
}

// The queries in order; the first that finds no row refuses.
QList<Query> queriesFor(Check check)
{
    // The two-query cases refuse at the first missing side. With neither Liabilities nor Assets
    // accounts, only the Liabilities message shows.
    switch (check) {
    case Check::None:
        // No queries, so passes accepts at once.
        return {};
    case Check::LiabilitiesAndAssets:
        return {transactional(QStringLiteral("L"), QStringLiteral(
                    "There is no Liabilities transactional account, provide those at first.")),
                transactional(QStringLiteral("A"), QStringLiteral(
                    "There is no Assets transactional account, provide those at first."))};
    case Check::IncomeAndExpense:
        return {transactional(QStringLiteral("I"), QStringLiteral(
                    "There is no Income transactional account, provide those at first.")),
                transactional(QStringLiteral("E"), QStringLiteral(
                    "There is no Expense transactional account, provide those at first."))};
    case Check::AdjustmentCredit:
        return {adjustment(QStringLiteral("Cr"), QStringLiteral("Please enter Adjustment(Credit) Account Sub-Heads"))};
    case Check::AdjustmentDebit:
        return {adjustment(QStringLiteral("Dr"), QStringLiteral("Please enter Adjustment(Debit) Account Sub-Heads"))};
    case Check::Suspense:
        // Suspense, Investment and Fixed Asset each need only some head in their table, whatever
        // its code.
        return {{QStringLiteral("SELECT STR_SUSHEAD_CODE, STR_SUSPEN_HNAME FROM TBL_SUSPENSE_HEAD "
                                "ORDER BY STR_SUSHEAD_CODE LIMIT 1"),
                 {}, QStringLiteral("Please enter Suspense Account Sub-Heads")}};
    case Check::Investment:
        return {{QStringLiteral("SELECT STR_INVEST_HCODE, STR_INVEST_HNAME, STR_INVEST_TYPE FROM TBL_INVESTMENT_HEAD "
                                "ORDER BY STR_INVEST_HCODE LIMIT 1"),
                 {}, QStringLiteral("Please enter Investment Account Sub-Heads")}};
    case Check::FixedAsset:
        return {{QStringLiteral("SELECT STR_ASSET_SUBHEAD_CODE, STR_SUBHEAD_DESC FROM TBL_ASSET_SUB_HEAD LIMIT 1"),
                 {}, QStringLiteral("Please enter Fixed Asset Account Sub-Heads")}};
    }
    // A value the switch does not handle gets no queries and so passes.
    return {};
}

} // namespace

bool passes(Check check)
{
    // Returns true only when every query finds a row; None therefore returns true without touching
    // the database. A query that cannot be opened ends the check with false, and no message is
    // shown here. A query that finds no row shows its refusal and returns false.
    for (const Query &q : queriesFor(check)) {
        Recordset rs;
        if (!OpenRecordset(rs, q.sql, q.params))
            return false;
        // Existence is read from the record count, which LIMIT 1 keeps at 0 or 1.
        const bool found = rs.recordCount() > 0;
        // The result is read before closing, so the recordset is already closed when the refusal
        // is shown or the next query opens.
        CloseRecordset(rs);
        if (!found) {
            Messages::inform(q.refusal);
            return false;
        }
    }
    return true;
}

} // namespace MainMenu
