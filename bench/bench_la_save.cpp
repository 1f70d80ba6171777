// Saving the assets and liabilities of a branch with 600 accounts on each
// side must take under 50 ms: the window's Save (checks, replace of the
// ledger rows, investment copy, clear) and the ledger replace alone.
#include "core/db/appstate.h"
#include "core/db/connection.h"
#include "core/db/programfolder.h"
#include "core/values/messages.h"
#include "entries/closingledger.h"
#include "entries/frmlaclosingentries.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {
constexpr int AccountsPerSide = 600;
constexpr int Runs = 15;

bool seed()
{
    DbConnection &db = appState().db;
    Transaction tx(db);
    bool ok = db.execute("INSERT INTO TBL_BRANCH VALUES ('00105', 'Motijheel Branch', 0, '00018', ' ')");
    for (QChar c : {u'A', u'L'}) {
        for (int i = 1; ok && i <= AccountsPerSide; ++i) {
            const QString code = QString(c) + QString::number(1000 + i);
            const QString parent = QString(c) + QStringLiteral("1%1").arg(i / 20, 2, 10, QLatin1Char('0'));
            ok = db.execute("INSERT INTO TBL_ACCOUNT VALUES (?, ?, 3, ?, 'Y', 'CO')",
                            {code, QStringLiteral("Account number %1 of the closing return").arg(i), parent});
        }
    }
    return ok && tx.commit();
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    QStringList shown;
    Messages::setHandler([&](const Messages::Request &r) {
        shown << r.text;
        return r.buttons == Messages::Buttons::YesNo ? Messages::Answer::Yes : Messages::Answer::Ok;
    });
    if (!OpenConnectionTo(ProgramFolder::databaseFile()) || !seed()) {
        std::fprintf(stderr, "cannot prepare the database\n");
        return 1;
    }
    appState().ClosingDate = QDate(2014, 12, 31);
    appState().BranchTypeList = QStringLiteral("0,1,2,3,4,5,6");
    appState().LoginUserName = QStringLiteral("bench");

    frmLAClosingEntries window;
    window.show();
    auto *branch = window.findChild<QLineEdit *>("txtBRCode");
    auto *checkA = window.findChild<QLineEdit *>("txtCheckTotalAssets");
    auto *checkL = window.findChild<QLineEdit *>("txtCheckTotalLA");
    auto *save = window.findChild<QPushButton *>("CmdSave");
    AmountGrid *grids[2] = {window.grid(0), window.grid(1)};

    QList<double> windowTimes;
    for (int run = 0; run < Runs; ++run) {
        branch->setText(QStringLiteral("00105"));
        window.checkBranch();
        window.checkDate();   // from the second run on, this loads the 1200 saved figures
        Money total;
        for (AmountGrid *g : grids) {
            total = Money();
            for (int r = 0; r < g->rowCount(); ++r) {
                const Money a = Money::fromMinor(100000 + r * 101 + run);
                g->setText(r, 2, a.toPlain());
                total += a;
            }
        }
        checkA->setText(total.toPlain());
        checkL->setText(total.toPlain());
        shown.clear();
        QElapsedTimer t;
        t.start();
        save->click();
        windowTimes << t.nsecsElapsed() / 1e6;
        if (shown != QStringList{QStringLiteral("Record Saved Properly")}) {
            std::fprintf(stderr, "the save did not go through: %s\n", qPrintable(shown.join(" | ")));
            return 1;
        }
    }

    QList<ClosingLedger::Figure> figures;
    for (QChar c : {u'L', u'A'})
        for (int i = 1; i <= AccountsPerSide; ++i)
            figures.append({QString(c) + QString::number(1000 + i), Money::fromMinor(100000 + i)});
    QList<double> ledgerTimes;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer t;
        t.start();
        if (ClosingLedger::save("00105", QDate(2014, 12, 31), "AL", figures, "bench", QDateTime::currentDateTime(),
                                true)
            != SaveOutcome::Saved)
            return 1;
        ledgerTimes << t.nsecsElapsed() / 1e6;
    }

    const double windowMedian = median(windowTimes);
    const double windowMax = *std::max_element(windowTimes.begin(), windowTimes.end());
    std::printf("accounts per side: %d, runs: %d\n", AccountsPerSide, Runs);
    std::printf("window Save (checks, replace, investment copy, clear): median %.2f ms, max %.2f ms\n",
                windowMedian, windowMax);
    std::printf("ledger replace alone: median %.2f ms, max %.2f ms\n", median(ledgerTimes),
                *std::max_element(ledgerTimes.begin(), ledgerTimes.end()));
    std::printf("goal: under 50 ms -> %s\n", windowMedian < 50.0 ? "met" : "NOT MET");
    return windowMedian < 50.0 ? 0 : 2;
}
