#pragma once

#include "core/db/programfolder.h"
#include "testsupport.h"

#include <QDate>
#include <QDir>
#include <QFile>

// A small bank for the report tests: a head office, a principal office with a
// regional office under it, branches under the regional office (one of them a
// main branch keeping a GM office), a branch under the head office, a few
// accounts with their notes, and ledger figures for one closing date.
namespace ReportFixture {

inline const QDate closing(2014, 12, 31);

// The layouts of the source tree, where the report runner looks for them.
inline void installLayouts()
{
    const QDir source(QStringLiteral(ORVALEN_SOURCE_DIR "/reports/layouts"));
    QDir().mkpath(ProgramFolder::reportFilesDir());
    const QDir target(ProgramFolder::reportFilesDir());
    for (const QString &f : source.entryList({"*.json"}, QDir::Files)) {
        QFile::remove(target.filePath(f));
        QFile::copy(source.filePath(f), target.filePath(f));
    }
}

inline void ledger(TestDatabase &db, const QString &account, const QString &branch, qint64 paise,
                   const QDate &date = closing)
{
    db.exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, ?, ?, 'asha', '2015-01-02 10:00:00')",
            {account, branch, date, paise});
}

inline void seed(TestDatabase &db)
{
    seedBranch(db, "00018", "Head Office", 5, "00018");
    seedBranch(db, "00400", "Dhaka PO", 4, "00018");
    seedBranch(db, "00200", "Motijheel RO", 3, "00400");
    seedBranch(db, "00105", "Dilkusha", 0, "00200");
    seedBranch(db, "00106", "Gulshan", 1, "00200");
    seedBranch(db, "00107", "Banani Corporate", 2, "00200");
    seedBranch(db, "00300", "Sylhet RO", 3, "00018");
    seedBranch(db, "00500", "GM North", 6, "00018");
    seedBranch(db, "00601", "Kawran Bazar", 0, "00018");
    db.exec("INSERT INTO TBL_MAIN_BRANCH VALUES ('00106', '00500')");

    seedAccount(db, "A1", "Assets", 1, "A1", "N");
    seedAccount(db, "A01", "Cash", 2, "A1", "N");
    seedAccount(db, "A0101", "Cash in hand", 3, "A01", "Y");
    seedAccount(db, "A0102", "Cash at bank", 3, "A01", "Y");
    seedAccount(db, "L1", "Liabilites", 1, "L1", "N");
    seedAccount(db, "L01", "Deposits", 2, "L1", "N");
    seedAccount(db, "L0101", "Savings deposits", 3, "L01", "Y");
    seedAccount(db, "I1", "Income", 1, "I1", "N");
    seedAccount(db, "I01", "Interest income", 2, "I1", "N");
    seedAccount(db, "I0101", "Interest on loans", 3, "I01", "Y");
    seedAccount(db, "I0103", "Commission", 3, "I01", "Y");
    seedAccount(db, "E1", "Expense", 1, "E1", "N");
    seedAccount(db, "E11", "Establishment", 2, "E1", "N");
    seedAccount(db, "E1101", "Salaries", 3, "E11", "Y");

    const QVariantList notes[] = {
        {1, "A0101", "Cash", "Cash in hand", "", "D"},
        {1, "A0102", "Cash", "Balance with banks", "", "D"},
        {2, "L0101", "Deposits", "Savings", "", "C"},
        {20, "I0101", "Interest income", "Loans", "", "C"},
        {21, "I0103", "Commission and exchange", "Commission", "", "C"},
        {30, "E1101", "Salaries and allowances", "Salaries", "", "D"},
    };
    for (const QVariantList &n : notes)
        db.exec("INSERT INTO tbl_report_notes VALUES (?, ?, ?, ?, ?, ?)", n);

    ledger(db, "A0101", "00105", 150050);
    ledger(db, "A0102", "00105", 2500000);
    ledger(db, "L0101", "00105", 2650050);
    ledger(db, "I0101", "00105", 90000);
    ledger(db, "A0101", "00106", 70000);
    ledger(db, "L0101", "00106", 70000);
    ledger(db, "A0101", "00601", 12345);
    // Another date, which the reports of the closing date leave out.
    ledger(db, "A0101", "00105", 999, QDate(2013, 12, 31));
}

} // namespace ReportFixture
