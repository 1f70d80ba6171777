#pragma once

#include "statementfixture.h"

// The region with 00105 keeping 00202 as well, adjusting heads and a ledger
// for the adjusting-account statements.
inline void seedAdjusting(TestDatabase &db)
{
    seedRegion(db);
    seedBranch(db, "00202", "Dhaka Principal Office", 4);
    db.exec("INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', '00202')");
    AppState &s = appState();
    s.AdjCrList = QStringLiteral("'L2001'");
    s.AdjDrList = QStringLiteral("'A1501'");
    BuildCheckSql();

    // Inserted out of order: the number after the prefix orders them.
    for (const auto &h : QList<QStringList>{{"ADH10", "Sundry deposits", "Cr"},
                                             {"ADH2", "Bills payable", "Cr"},
                                             {"ADH1", "Provision for taxes", "Cr"},
                                             {"ADH3", "Advance rent", "Dr"},
                                             {"ADH4", "Stamps in hand", "Dr"}})
        db.exec("INSERT INTO TBL_ADJ_HEAD VALUES (?, ?, ?)", {h[0], h[1], h[2]});

    // 1000.00 on the credit account of 00105; the debit account has no figure.
    db.exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('L2001', '00105', '2014-12-31', 100000, 'u', '2015-01-05 10:00:00')");
    db.exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('L2001', '00201', '2014-12-31', 55500, 'u', '2015-01-05 10:00:00')");
}
