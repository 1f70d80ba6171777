#pragma once

#include "dbconnection.h"
#include "ledgercheck.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>

// The values that the windows share for the whole run: the connection, the
// logged-in user, the configured dates and lists, the branch picker's answer
// and the report chosen in the menu. One object, one user-interface thread.
struct AppState
{
    DbConnection db;

    QString LoginUserName;

    QColor ButtonNormalColour;
    QColor ButtonPressedColour;
    QString BranchTypeList;
    QString BranchTypeList2;

    QDate ClosingDate;
    QDate PrevClosingDate;

    // The configuration lists in their stored form ("'A0201','A0202'").
    QString AdjCrList;
    QString AdjDrList;
    QString LoansAdvancesList;
    QString SuspenseList;
    QString BorrowGenList;
    QString BorrowSecList;
    QString AnalysisDepositsList;
    QString InvestmentList;
    QString InttSuspenseList;
    QString BillsLcList;
    QString WrittenLoanList;
    QString FixedAssetsList;
    QString FixedLiabilitiesList;
    QString MatLoansList;
    QString MatDepositsList;
    QString MatBillsList;

    // The ledger checks of the statements, built from the lists at the start.
    LedgerCheck CheckSqlAdjCr;
    LedgerCheck CheckSqlAdjDr;
    LedgerCheck CheckSqlLoansAdvances;
    LedgerCheck CheckSqlSuspense;
    LedgerCheck CheckSqlWrittenLoan;
    LedgerCheck CheckSqlFixedAssets;
    LedgerCheck CheckSqlFixedLiabilities;
    LedgerCheck CheckSqlMatLoans;
    LedgerCheck CheckSqlMatDeposits;
    LedgerCheck CheckSqlMatBills;
    LedgerCheck CheckSqlMatDraft;
    LedgerCheck CheckSqlBorrowGen;
    LedgerCheck CheckSqlBorrowSec;
    LedgerCheck CheckSqlInvestment;

    // The branch picker's answer: element 0 the branch code; one empty text
    // after Cancel.
    QStringList SearchResult;

    int ReportCode = 0;
    QString ReportTitle;

    // Back to a fresh start (tests, and a new login).
    void reset();
};

AppState &appState();
