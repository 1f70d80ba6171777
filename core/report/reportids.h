#pragma once

// The reports of the menu, by the id a report item sets in ReportCode and
// the report filter hands on to the dispatch. The numbers follow the menu:
// 22x the adjusting accounts, 24x the analysis statements, 25x the maturity
// groupings.
namespace ReportId {

enum : int {
    BalanceSheet = 11,
    ProfitAndLoss = 12,
    MainGroupwise = 13,
    Groupwise = 14,
    ProfitLoss = 15,
    TraEntries = 16,
    F12AssetLiability = 17,
    F12OffBalanceSheet = 18,
    F12ProfitLoss = 19,
    F12Cumulative = 20,
    AssetLiability = 21,
    IncomeExpenditure = 22,
    LoansAdvances = 23,
    // Region wise, office by office.
    AssetLiabilityByOffice = 30,
    IncomeExpenditureByOffice = 31,
    AdjustingDebit = 221,
    AdjustingCredit = 222,
    Suspense = 241,
    Deposits = 243,
    Investment = 244,
    InterestSuspense = 245,
    BillsLc = 246,
    WrittenOffLoans = 247,
    FixedAssets = 248,
    MaturityLoans = 251,
    MaturityDraftPayable = 252,   // no menu item sets it
    MaturityDeposits = 253,
    MaturityBills = 254,
    BorrowingGeneral = 2421,
    BorrowingSecurity = 2422,
};

} // namespace ReportId
