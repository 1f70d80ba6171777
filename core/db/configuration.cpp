/*
 * Fills the shared AppState when the main window starts. MainWindowStart first sets the button
 * colours and both branch-type lists, then calls LoadConfiguration to copy the dates and lists
 * from TBL_CONFIGURATION. It then calls BuildCheckSql to turn those lists into ledger checks.
 * BuildCheckSql reads the list fields of AppState, so it must run after LoadConfiguration, or it
 * builds its checks from the empty or older lists.
 */
#include "configuration.h"

#include "appstate.h"
#include "branchtypes.h"
#include "recordset.h"

void LoadConfiguration()
{
    AppState &s = appState();
    Recordset rs;
    // A failed query or a table with no rows returns at once and leaves every value as it was,
    // which is empty after a reset.
    if (!OpenRecordset(rs, QStringLiteral("SELECT * FROM TBL_CONFIGURATION")) || rs.recordCount() < 1)
        return;
    // Each column is fetched by name, so the column order of the table does not matter.
    s.ClosingDate = rs.date(QStringLiteral("closingdate"));
    s.PrevClosingDate = rs.date(QStringLiteral("prevclosingdate"));
    s.AdjCrList = rs.text(QStringLiteral("adjcr"));
    s.AdjDrList = rs.text(QStringLiteral("adjdr"));
    s.LoansAdvancesList = rs.text(QStringLiteral("loansadvances"));
    s.SuspenseList = rs.text(QStringLiteral("suspense"));
    s.BorrowGenList = rs.text(QStringLiteral("borrowgen"));
    s.BorrowSecList = rs.text(QStringLiteral("borrowsec"));
    s.AnalysisDepositsList = rs.text(QStringLiteral("analysis_deposits"));
    s.InvestmentList = rs.text(QStringLiteral("investment"));
    s.InttSuspenseList = rs.text(QStringLiteral("intt_suspense"));
    s.BillsLcList = rs.text(QStringLiteral("bills_lc"));
    s.WrittenLoanList = rs.text(QStringLiteral("written_loan"));
    s.FixedAssetsList = rs.text(QStringLiteral("fixed_assets"));
    s.FixedLiabilitiesList = rs.text(QStringLiteral("fixed_liabilities"));
    s.MatLoansList = rs.text(QStringLiteral("mat_loans"));
    s.MatDepositsList = rs.text(QStringLiteral("mat_deposits"));
    s.MatBillsList = rs.text(QStringLiteral("mat_bills"));
}

void BuildCheckSql()
{
    AppState &s = appState();
    using K = LedgerCheck::Kind;
    // Arguments are the check's own name, the configuration column its list was read from (the
    // same name LoadConfiguration uses), how the list is matched, and the list text.
    s.CheckSqlAdjCr = LedgerCheck(QStringLiteral("CheckSqlAdjCr"), QStringLiteral("adjcr"), K::OneAccount, s.AdjCrList);
    s.CheckSqlAdjDr = LedgerCheck(QStringLiteral("CheckSqlAdjDr"), QStringLiteral("adjdr"), K::OneAccount, s.AdjDrList);
    s.CheckSqlLoansAdvances = LedgerCheck(QStringLiteral("CheckSqlLoansAdvances"), QStringLiteral("loansadvances"),
                                          K::Children, s.LoansAdvancesList);
    s.CheckSqlSuspense = LedgerCheck(QStringLiteral("CheckSqlSuspense"), QStringLiteral("suspense"), K::OneAccount,
                                     s.SuspenseList);
    s.CheckSqlWrittenLoan = LedgerCheck(QStringLiteral("CheckSqlWrittenLoan"), QStringLiteral("written_loan"),
                                        K::FirstChildRow, s.WrittenLoanList);
    s.CheckSqlFixedAssets = LedgerCheck(QStringLiteral("CheckSqlFixedAssets"), QStringLiteral("fixed_assets"),
                                        K::Accounts, s.FixedAssetsList);
    s.CheckSqlFixedLiabilities = LedgerCheck(QStringLiteral("CheckSqlFixedLiabilities"),
                                             QStringLiteral("fixed_liabilities"), K::Accounts, s.FixedLiabilitiesList);
    s.CheckSqlMatLoans = LedgerCheck(QStringLiteral("CheckSqlMatLoans"), QStringLiteral("mat_loans"), K::Children,
                                     s.MatLoansList);
    s.CheckSqlMatDeposits = LedgerCheck(QStringLiteral("CheckSqlMatDeposits"), QStringLiteral("mat_deposits"),
                                        K::Children, s.MatDepositsList);
    s.CheckSqlMatBills = LedgerCheck(QStringLiteral("CheckSqlMatBills"), QStringLiteral("mat_bills"), K::Children,
                                     s.MatBillsList);
    // Only the draft check has no configuration column: LedgerCheck::fixed gets the one-entry list
    // {"A0906"} written here, so the table cannot change it. AnalysisDepositsList,
    // InttSuspenseList and BillsLcList are loaded but get no check.
    s.CheckSqlMatDraft = LedgerCheck::fixed(QStringLiteral("CheckSqlMatDraft"), K::Accounts, {QStringLiteral("A0906")});
    s.CheckSqlBorrowGen = LedgerCheck(QStringLiteral("CheckSqlBorrowGen"), QStringLiteral("borrowgen"), K::Accounts,
                                      s.BorrowGenList);
    s.CheckSqlBorrowSec = LedgerCheck(QStringLiteral("CheckSqlBorrowSec"), QStringLiteral("borrowsec"), K::Accounts,
                                      s.BorrowSecList);
    s.CheckSqlInvestment = LedgerCheck(QStringLiteral("CheckSqlInvestment"), QStringLiteral("investment"),
                                       K::Children, s.InvestmentList);
}

void MainWindowStart()
{
    AppState &s = appState();
    // Pressed is pure green (0, 255, 0) and normal is light grey (192, 192, 192).
    s.ButtonPressedColour = QColor(0x00, 0xFF, 0x00);
    s.ButtonNormalColour = QColor(0xC0, 0xC0, 0xC0);
    // Both lists start as every type, joined with the settings' separator: "0,1,2,3,4,5,6".
    s.BranchTypeList = BranchType::settingList(BranchType::All);
    s.BranchTypeList2 = BranchType::settingList(BranchType::All);
    // Runs after the in-memory defaults, so without a configuration row the colours and branch
    // lists are still set.
    LoadConfiguration();
    BuildCheckSql();
}
