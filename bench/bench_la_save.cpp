// Saving the assets and liabilities of a branch with 600 accounts on each
// side must take under 50 ms: the window's Save (checks, replace of the
// ledger rows, investment copy, clear) and the ledger replace alone. Every
// save must leave the figures typed in the ledger. Run from the build folder:
//   bench/bench_la_save            600 accounts a side, 15 runs; exits 2 when the goal is not met
//   bench/bench_la_save --small    30 accounts a side, 2 runs; no goal
#include "core/db/appstate.h"
#include "core/db/connection.h"
#include "core/db/programfolder.h"
#include "core/db/recordset.h"
#include "core/values/messages.h"
#include "entries/closingledger.h"
#include "entries/frmlaclosingentries.h"

#include "benchsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {
// Accounts seeded on each side, and timed runs of each kind. main sets 30 and 2 for --small before
// seed runs.
int AccountsPerSide = 600;
int Runs = 15;

// Adds office 00105 and, for each of the A and L sides, accounts numbered 1001 upward, in one
// transaction. The first failed insert stops further inserts, and false is returned without a
// commit.
bool seed()
{
    DbConnection &db = appState().db;
    Transaction tx(db);
    bool ok = db.execute("INSERT INTO TBL_BRANCH VALUES ('00105', 'Motijheel Branch', 0, '00018', ' ')");
    for (QChar c : {u'A', u'L'}) {
        for (int i = 1; ok && i <= AccountsPerSide; ++i) {
            const QString code = QString(c) + QString::number(1000 + i);
            // Parents group the accounts by i / 20, padded to two digits. For example, i = 1–19
            // fall under A100 and i = 20–39 under A101.
            const QString parent = QString(c) + QStringLiteral("1%1").arg(i / 20, 2, 10, QLatin1Char('0'));
            ok = db.execute("INSERT INTO TBL_ACCOUNT VALUES (?, ?, 3, ?, 'Y', 'CO')",
                            {code, QStringLiteral("Account number %1 of the closing return").arg(i), parent});
        }
    }
    return ok && tx.commit();
}

// The ledger of 00105 holds the rows and the total expected.
bool ledgerHolds(qint64 rows, Money total, const QString &after)
{
    // Counts and sums 00105's ledger rows at the closing date. The sum comes back in minor units
    // and is compared as Money with the expected total, and both appear grouped in the message on
    // a mismatch.
    Recordset rs;
    if (!OpenRecordset(rs, "SELECT COUNT(*), SUM(CR_ACCOUNT_FIGURE) FROM TBL_CLOSING_ENTRIES WHERE STR_BRANCH_CODE = '00105' "
                           "AND DT_CLOSING_DATE = '2014-12-31'"))
        return false;
    const qint64 n = rs.field(0).toLongLong();
    const Money sum = Money::fromMinor(rs.field(1).toLongLong());
    return Bench::expect(n == rows && sum == total, QStringLiteral("after %1 the ledger holds %2 rows, %3 in all; %4 rows, %5 were saved")
                                                        .arg(after)
                                                        .arg(n)
                                                        .arg(sum.toGrouped())
                                                        .arg(rows)
                                                        .arg(total.toGrouped()));
}
} // namespace

// Drives the assets and liabilities window through its named child widgets, as a user would, and
// times each Save click. It then times ClosingLedger::save alone on a fixed list of figures. It
// exits 1 when a save or a ledger check fails, and 2 when the full-size median misses 50 ms.
int main(int argc, char **argv)
{
    const Bench::RuntimeFolder runtime;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool small = Bench::takeSmallFlag(&args);
    if (small) {
        AccountsPerSide = 30;
        Runs = 2;
    }
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    QStringList shown;
    Bench::printMessages(&shown);
    if (!OpenConnectionTo(ProgramFolder::databaseFile()) || !seed()) {
        std::fprintf(stderr, "cannot prepare the database\n");
        return 1;
    }
    // Program state is set before the window is constructed. The closing date is the one
    // ledgerHolds queries.
    appState().ClosingDate = QDate(2014, 12, 31);
    appState().BranchTypeList = QStringLiteral("0,1,2,3,4,5,6");
    appState().LoginUserName = QStringLiteral("bench");

    frmLAClosingEntries window;
    window.show();
    // Widgets are looked up by object name, so these names must match the window's own.
    auto *branch = window.findChild<QLineEdit *>("txtBRCode");
    auto *checkA = window.findChild<QLineEdit *>("txtCheckTotalAssets");
    auto *checkL = window.findChild<QLineEdit *>("txtCheckTotalLA");
    auto *save = window.findChild<QPushButton *>("CmdSave");
    AmountGrid *grids[2] = {window.grid(0), window.grid(1)};

    QList<double> windowTimes;
    for (int run = 0; run < Runs; ++run) {
        // Each run enters the office code and calls the window's office and date checks directly,
        // as typing would, before the figures are filled in.
        branch->setText(QStringLiteral("00105"));
        window.checkBranch();
        window.checkDate();   // from the second run on, this loads the saved figures
        Money total, typed;
        // Amounts vary by row and run, for example 100000 + 3·101 + 1 = 100304 minor units for row
        // 3 of run 1, so every save writes new figures. total restarts for each grid, while typed
        // accumulates both grids.
        for (AmountGrid *g : grids) {
            total = Money();
            for (int r = 0; r < g->rowCount(); ++r) {
                const Money a = Money::fromMinor(100000 + r * 101 + run);
                g->setText(r, 2, a.toPlain());
                total += a;
            }
            typed += total;
        }
        // Both check boxes get the last grid's total. Both grids are filled with the same amounts
        // row by row, so each side's total is that value.
        checkA->setText(total.toPlain());
        checkL->setText(total.toPlain());
        // shown is cleared just before the click, so only the save's own messages are compared.
        shown.clear();
        QElapsedTimer t;
        t.start();
        save->click();
        windowTimes << t.nsecsElapsed() / 1e6;
        // A save counts only when the window showed exactly one message, Record Saved Properly.
        if (shown != QStringList{QStringLiteral("Record Saved Properly")}) {
            std::fprintf(stderr, "the save did not go through\n");
            return 1;
        }
        // Both sides' rows, 2 × AccountsPerSide of them, must be in the ledger with the typed
        // total.
        if (!ledgerHolds(2 * AccountsPerSide, typed, QStringLiteral("the window's Save")))
            return 1;
    }

    // Fixed figures for the replace-only timing, L side first and then A, for example L1001 with
    // 100001 minor units. saved is their total.
    QList<ClosingLedger::Figure> figures;
    Money saved;
    for (QChar c : {u'L', u'A'})
        for (int i = 1; i <= AccountsPerSide; ++i) {
            figures.append({QString(c) + QString::number(1000 + i), Money::fromMinor(100000 + i)});
            saved += figures.last().amount;
        }
    QList<double> ledgerTimes;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer t;
        t.start();
        // Every run uses the same office, date and figures. The check after the loop expects only
        // figures.size() rows, so each run must replace the rows rather than add to them. Any
        // outcome other than Saved stops the bench.
        if (ClosingLedger::save("00105", QDate(2014, 12, 31), "AL", figures, "bench", QDateTime::currentDateTime(),
                                true)
            != SaveOutcome::Saved) {
            std::fprintf(stderr, "the ledger replace did not save\n");
            return 1;
        }
        ledgerTimes << t.nsecsElapsed() / 1e6;
    }
    if (!ledgerHolds(figures.size(), saved, QStringLiteral("the ledger replace")))
        return 1;

    const double windowMedian = Bench::median(windowTimes);
    // Both lists hold Runs entries, which is at least 2, so max_element points at a real value.
    const double windowMax = *std::max_element(windowTimes.begin(), windowTimes.end());
    std::printf("accounts per side: %d, runs: %d\n", AccountsPerSide, Runs);
    std::printf("window Save (checks, replace, investment copy, clear): median %.2f ms, max %.2f ms\n",
                windowMedian, windowMax);
    std::printf("ledger replace alone: median %.2f ms, max %.2f ms\n", Bench::median(ledgerTimes),
                *std::max_element(ledgerTimes.begin(), ledgerTimes.end()));
    std::printf("every save left the figures typed in the ledger\n");
    // --small prints the times but sets no goal, so it exits 0 here.
    if (small)
        return 0;
    // Only the window's median is judged. Exit status 2 keeps a missed goal apart from a failed
    // check's status 1.
    std::printf("goal: under 50 ms -> %s\n", windowMedian < 50.0 ? "met" : "NOT MET");
    return windowMedian < 50.0 ? 0 : 2;
}
