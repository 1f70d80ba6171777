/*
 * Seeds a test database with offices, an account tree, ledger rows and statement rows for one
 * closing date, plus a few rows on a second date, and then points the shared application state at
 * that date and its account lists. The ledger and adjusting helpers each insert one row, and their
 * dates default to the closing date as an ISO string. Seed calls the helpers and then fills the
 * other statement tables with literal SQL. It must run on a freshly opened database before any
 * counting or checking, because the later tests read its exact sums.
 */
#pragma once

#include "core/db/appstate.h"
#include "testsupport.h"

#include <QDate>

// Offices, ledger and statement rows for the existing-data counts and the
// entry check. The main branch 00106 keeps the booth 00107 and enters its
// adjusting, suspense and fixed-asset rows; 00999's controlling office is
// unknown and it has no ledger row on the date.
namespace Fixture {

// Date is the closing date that most tests count and check. OtherDate carries only one ledger row
// and one adjusting row, both for 00105, so its counts stay at one.
inline const QDate Date(2014, 12, 31);
inline const QDate OtherDate(2014, 6, 30);

// Amounts are in paise. The user and entry time are fixed, and the bound values follow the table's
// column order: account, office, date, amount.
inline void ledger(TestDatabase &db, const QString &office, const QString &account, qint64 paise,
                   const QString &date = QStringLiteral("2014-12-31"))
{
    db.exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, ?, ?, 'tester', '2015-01-02 10:00:00')",
            {account, office, date, paise});
}

// Office is the one that entered the row and other is the office the row is for. The two differ
// only for the booth rows that 00106 enters.
inline void adjusting(TestDatabase &db, const QString &office, const QString &type, const QString &other,
                      qint64 paise, const QString &date = QStringLiteral("2014-12-31"))
{
    db.exec("INSERT INTO TBL_ADJ_ENTRIES VALUES (?, 'H01', ?, ?, ?, ?)", {office, type, date, other, paise});
}

inline void seed(TestDatabase &db)
{
    // The arguments are code, name, type id and controlling office. 00999's controlling office
    // 77777 is never seeded.
    seedBranch(db, "00018", "Head Office", 5, "00018");
    seedBranch(db, "00100", "Dhaka Region", 3, "00018");
    seedBranch(db, "00105", "Mill's Lane", 0, "00100");
    seedBranch(db, "00106", "Motijheel", 1, "00100");
    seedBranch(db, "00107", "Motijheel Booth", 6, "00106");
    seedBranch(db, "00999", "Nowhere", 0, "77777");
    // Only types 5, 3 and 1 get names. Offices of type 0, 2 or 6 have no type name row.
    db.exec("INSERT INTO TBL_BRANCH_TYPE VALUES (5, 'Head Office'), (3, 'Regional Office'), (1, 'Branch')");
    // 00106 is the main branch and 00107 is the office it keeps.
    db.exec("INSERT INTO TBL_MAIN_BRANCH VALUES ('00106', '00107')");

    // Each parent carries "N" and each leaf carries "Y". The lists in the application state refer
    // to parents such as L0100 and A0300.
    seedAccount(db, "L0100", "Deposits", 2, "L0000", "N");
    seedAccount(db, "L0111", "Savings deposits", 3, "L0100", "Y");
    seedAccount(db, "L0112", "Current deposits", 3, "L0100", "Y");
    seedAccount(db, "A0300", "Loans", 2, "A0000", "N");
    seedAccount(db, "A0311", "Term loans", 3, "A0300", "Y");
    seedAccount(db, "A0312", "Overdrafts", 3, "A0300", "Y");

    // 00105's nine asset and liability accounts here give its A/L count of 9. Its I0101 and E0101
    // rows give the I/E count of 2.
    ledger(db, "00018", "A0101", 100000);
    ledger(db, "00105", "A0101", 200000);
    ledger(db, "00105", "L2801", 50000);      // adjusting credit
    ledger(db, "00105", "I0101", 1000);
    ledger(db, "00105", "E0101", 2000);
    ledger(db, "00105", "A1501", 10000);      // interest suspense, two accounts
    ledger(db, "00105", "A1502", 5000);
    ledger(db, "00105", "A1801", 300);        // bills
    ledger(db, "00105", "L0111", 70000);
    ledger(db, "00105", "L0112", 30000);
    ledger(db, "00105", "A0311", 90000);
    ledger(db, "00105", "A0312", 10000);
    // 00106's L0111 figure of 40000 is set against its deposits statement of 39900.
    ledger(db, "00106", "A0101", 300000);
    ledger(db, "00106", "L2801", 30000);
    ledger(db, "00106", "L0111", 40000);
    ledger(db, "00107", "A0101", 10000);
    ledger(db, "00107", "L2801", 8000);
    // This is the only ledger row on OtherDate, so only 00105 has data for that date.
    ledger(db, "00105", "A0101", 1, "2014-06-30");

    // The two rows total 50000, which equals 00105's L2801 ledger figure.
    adjusting(db, "00105", "Cr", "00105", 30000);
    adjusting(db, "00105", "Cr", "00105", 20000);
    // Its own 25000 plus the booth's 8000 gives 33000 on the statement side, against 00106's
    // ledger figure of 30000.
    adjusting(db, "00106", "Cr", "00106", 25000);
    adjusting(db, "00106", "Cr", "00107", 8000);   // entered by the main branch for its booth
    adjusting(db, "00106", "Dr", "00107", 700);
    // 00999 has a statement row but no ledger row on the date.
    adjusting(db, "00999", "Cr", "00999", 100);
    adjusting(db, "00105", "Cr", "00105", 100, "2014-06-30");

    // Entered by 00106 for its booth. The three ages, 100, 200 and 300, sum to 600.
    db.exec("INSERT INTO TBL_SUSPENSE_ENTRIES VALUES ('00106', 'S01', '2014-12-31', '00107', 100, 200, 300)");
    db.exec("INSERT INTO TBL_ASSETS_ENTRIES VALUES ('00106', 'F01', '2014-12-31', '00107', 1, 2, 0, 0, 0, 0)");
    db.exec("INSERT INTO TBL_LOAN_SECURITIES (STR_BRANCH_CODE, DT_CLOSING_DATE, CR_LFULLY_SECURED) "
            "VALUES ('00105', '2014-12-31', 100)");
    // Opening 100 + suspense 80 - recovery 20 - written off 10 = the two ledger accounts' 150.
    db.exec("INSERT INTO TBL_INTEREST_SUSPENSE VALUES ('00105', 'A1501', '2014-12-31', 10000, 8000, 2000, 1000)");
    // The two 'O' rows together hold 300, which matches the A1801 ledger figure. The 'M' row's
    // 5000 is counted as a row but stays out of that sum.
    db.exec("INSERT INTO TBL_BLCREDIT_ANALYSIS VALUES ('00105', 'A1801', 'O', '2014-12-31', 100, NULL, 0, 0), "
            "('00105', 'A1801', 'O', '2014-12-31', 0, 0, 0, 200), "
            "('00105', 'A1801', 'M', '2014-12-31', 5000, 0, 0, 0)");
    // 00105: 20000 + 50000 + 0 + 30000 = 100000, the same as L0111's 70000 plus L0112's 30000.
    db.exec("INSERT INTO TBL_ANALYSIS_DEPOSITS VALUES ('00105', 'L0111', '2014-12-31', 20000, 50000), "
            "('00105', 'L0112', '2014-12-31', 0, 30000), ('00106', 'L0111', '2014-12-31', 0, 39900)");
    // The 'L' row's 50000 + 50000 = 100000 matches the loans ledger, 90000 + 10000. The D and B
    // rows each give 1, and the two F rows give 1 and 2.
    db.exec("INSERT INTO TBL_MATURITY (STR_BRANCH_CODE, DT_CLOSING_DATE, STR_MATURITY_FOR, CR_LPAY_ON_DEMAND, "
            "CR_LUPTO1_YEAR) VALUES ('00105', '2014-12-31', 'L', 50000, 50000), "
            "('00105', '2014-12-31', 'D', 1, 0), ('00105', '2014-12-31', 'B', 1, 0), "
            "('00105', '2014-12-31', 'F', 1, 0), ('00105', '2014-12-31', 'F', 2, 0)");

    // Each list is a quoted, comma-separated string of account codes. Most of them name a parent
    // account whose children hold the ledger rows.
    AppState &s = appState();
    s.ClosingDate = Date;
    s.AdjCrList = "'L2801'";
    s.AdjDrList = "'A2801'";
    s.LoansAdvancesList = "'A0300'";
    s.SuspenseList = "'A2901'";
    s.AnalysisDepositsList = "'L0100'";
    s.InttSuspenseList = "'A1501','A1502'";
    s.BillsLcList = "'A1801'";
    s.WrittenLoanList = "'A0500'";
    s.FixedAssetsList = "'A2201'";
    s.FixedLiabilitiesList = "'L2201'";
    s.MatLoansList = "'A0300'";
    s.MatDepositsList = "'L0100'";
    s.MatBillsList = "'A1800'";
}

} // namespace Fixture
