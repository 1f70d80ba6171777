/*
 * Keeps the single AppState for the whole run and returns it to its first values on reset.
 */
#include "appstate.h"

AppState &appState()
{
    // Never destroyed: the connection must not outlive Qt's own statics.
    static AppState *state = new AppState;
    return *state;
}

void AppState::reset()
{
    // The connection is closed before the values the windows read are cleared.
    db.close();
    LoginUserName.clear();
    // An invalid QColor and a null QDate are what a freshly built AppState holds.
    ButtonNormalColour = QColor();
    ButtonPressedColour = QColor();
    BranchTypeList.clear();
    BranchTypeList2.clear();
    ClosingDate = QDate();
    PrevClosingDate = QDate();
    // One loop clears all sixteen lists through pointers; a list added to AppState must be added
    // here too, or it survives a reset.
    for (QString *list : {&AdjCrList, &AdjDrList, &LoansAdvancesList, &SuspenseList, &BorrowGenList,
                          &BorrowSecList, &AnalysisDepositsList, &InvestmentList, &InttSuspenseList,
                          &BillsLcList, &WrittenLoanList, &FixedAssetsList, &FixedLiabilitiesList,
                          &MatLoansList, &MatDepositsList, &MatBillsList})
        list->clear();
    for (LedgerCheck *c : {&CheckSqlAdjCr, &CheckSqlAdjDr, &CheckSqlLoansAdvances, &CheckSqlSuspense,
                           &CheckSqlWrittenLoan, &CheckSqlFixedAssets, &CheckSqlFixedLiabilities, &CheckSqlMatLoans,
                           &CheckSqlMatDeposits, &CheckSqlMatBills, &CheckSqlMatDraft, &CheckSqlBorrowGen,
                           &CheckSqlBorrowSec, &CheckSqlInvestment})
        *c = LedgerCheck();
    SearchResult.clear();
    ReportCode = 0;
    ReportTitle.clear();
}
