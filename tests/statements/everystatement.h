#pragma once

#include "adjustingfixture.h"
#include "statementdriver.h"
#include "core/entry/amountgrid.h"
#include "core/entry/statementwindow.h"
#include "core/window/windowregistry.h"
#include "statements/statements.h"
#include "maturity/maturity.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <memory>

// Every statement window at once: the registry's windows over one seed.

// What every statement window needs beyond the adjusting fixture: the lists,
// heads and accounts, and a ledger figure of 1000.00 on every account for
// 00301 and 00302, on 31/12/2014 and 31/12/2015. Neither office keeps another.
inline void seedEveryStatement(TestDatabase &db)
{
    AppState &s = appState();
    s.SuspenseList = QStringLiteral("'L2101'");
    s.LoansAdvancesList = QStringLiteral("'A105'");
    s.InttSuspenseList = QStringLiteral("'L2609','L2610'");
    s.WrittenLoanList = QStringLiteral("'L30'");
    s.AnalysisDepositsList = QStringLiteral("'L101'");
    s.InvestmentList = QStringLiteral("'A103'");
    s.BorrowGenList = QStringLiteral("'L1201'");
    s.BorrowSecList = QStringLiteral("'L1301'");
    s.BillsLcList = QStringLiteral("'L24','L25'");
    s.FixedAssetsList = QStringLiteral("'A0802'");
    s.FixedLiabilitiesList = QStringLiteral("'L0802'");
    s.MatLoansList = QStringLiteral("'A105'");
    s.MatDepositsList = QStringLiteral("'L101'");
    s.MatBillsList = QStringLiteral("'A104'");
    BuildCheckSql();
    db.exec("BEGIN");   // one write to the disk, not a hundred
    for (const auto &h : QList<QStringList>{{"SH1", "Sundry"}, {"SH2", "Clearing"}})
        db.exec("INSERT INTO TBL_SUSPENSE_HEAD VALUES (?, ?)", {h[0], h[1]});
    for (const auto &h : QList<QStringList>{{"IH1", "Treasury bills", "Govt."}, {"IH2", "Shares", "Other"}})
        db.exec("INSERT INTO TBL_INVESTMENT_HEAD VALUES (?, ?, ?)", {h[0], h[1], h[2]});
    for (const auto &h : QList<QStringList>{{"ASH1", "Furniture"}, {"ASH2", "Vehicles"}})
        db.exec("INSERT INTO TBL_ASSET_SUB_HEAD VALUES (?, ?, 10)", {h[0], h[1]});
    seedAccount(db, "A0801", "Fixed assets", 2, "A1", "N");
    for (const auto &a : QList<QStringList>{{"A0501", "A105"}, {"L3001", "L30"}, {"L0101", "L101"}, {"L0102", "L101"},
                                             {"A0201", "A103"}, {"A0401", "A104"}})
        seedAccount(db, a[0], a[0], 3, a[1], "Y", "CO");
    for (const char *branch : {"00301", "00302"})
        for (const char *date : {"2014-12-31", "2015-12-31"})
            for (const char *account : {"L2001", "A1501", "L2101", "A0501", "L2609", "L2610", "L3001", "L0101",
                                           "L0102", "A0201", "L1201", "L1301", "L2401", "L2402", "L2501", "L2502",
                                           "A0802", "L0802", "A0906", "A0401"})
                db.exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, ?, 100000, 'u', '2015-01-05 10:00:00')",
                        {QString::fromLatin1(account), QString::fromLatin1(branch), QString::fromLatin1(date)});
    db.exec("COMMIT");
}

// A window of the registry, shown and active.
template <typename Window = StatementWindow>
std::unique_ptr<Window> shownWindow(const QString &name)
{
    std::unique_ptr<Window> w(qobject_cast<Window *>(WindowRegistry::instance().create(name)));
    if (w) {
        w->show();
        QApplication::setActiveWindow(w.get());
    }
    return w;
}

// Every amount of a statement window's rows, as shown.
inline QStringList amountTexts(const StatementModel &m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        for (int f : m.description().amountFields())
            out << m.text(r, f);
    return out;
}

// Rows of a table holding the value 43.21 (4321 paise) in any column.
inline int rowsWithTheMarkedFigure(const QString &table, const QString &where)
{
    QSqlQuery q = runQuery(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, where));
    int n = 0;
    while (q.next()) {
        bool marked = false;
        for (int i = 0; i < q.record().count(); ++i)
            marked = marked || q.value(i).toString() == QLatin1String("4321");
        n += marked;
    }
    return n;
}

// Types into an amount as the user does (the editor over a grid cell, or the
// box), then Enter.
inline void typeAmount(StatementWindow *w, int row, int field, const QString &text)
{
    if (AmountGrid *grid = w->grid()) {
        grid->editCell(row, field);
        QTest::keyClicks(grid->editor(), text);
        QTest::keyClick(grid->editor(), Qt::Key_Return);
        return;
    }
    auto *box = w->findChild<QLineEdit *>(w->model().description().fields[field].objectName);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// An amount typed into a statement window.
struct Typed
{
    int row;
    int field;
    QString text;
};

// Amounts typed into one row, field after field from the first.
inline QList<Typed> typedRow(int row, int first, const QStringList &texts)
{
    QList<Typed> out;
    for (int i = 0; i < texts.size(); ++i)
        out.append({row, first + i, texts[i]});
    return out;
}

inline void typeAmounts(StatementWindow *w, const QList<Typed> &amounts)
{
    for (const Typed &t : amounts)
        typeAmount(w, t.row, t.field, t.text);
}

struct StatementCase
{
    const char *window;
    QString table;
    QString stored;     // a statement of 00301 for 31/12/2014; ? stands for its figure
    int row;            // where an amount is typed on no stored figure
    int field;
    // False where the window empties rows nothing is stored for. Where rows
    // belong to an office, the amount typed on the branch's own row follows
    // it to the new branch (the question, answered Yes, keeps it).
    bool typedStays;
    QString noBranch;   // what Save answers before a branch is taken
    // Typed over the stored statement of 43.21s, these make it agree with
    // the ledger (1000.00 on every account).
    QList<Typed> balanced;
};

// Every statement window with its table and a stored statement.
inline QList<StatementCase> EveryStatement()
{
    const QString key = QStringLiteral("'00301', '2014-12-31'");
    const QString buckets = ", ?, ?, ?, ?, ?, ?, ?, ?, ?";
    const QString heads = QStringLiteral("There is no account head");   // a grid of heads asks for them first
    const QString branch = QStringLiteral("Provide branch code.");
    return {
        {"frmAdjAccCrBalance", "TBL_ADJ_ENTRIES", "'00301', 'ADH1', 'Cr', '2014-12-31', '00301', ?", 1, 4, true, heads,
         typedRow(0, 4, {"600"}) + typedRow(1, 4, {"400"})},
        {"frmAdjAccDrBalance", "TBL_ADJ_ENTRIES", "'00301', 'ADH3', 'Dr', '2014-12-31', '00301', ?", 1, 4, true, heads,
         typedRow(0, 4, {"600"}) + typedRow(1, 4, {"400"})},
        {"frmAnalysisOfSuspenseAccount", "TBL_SUSPENSE_ENTRIES", "'00301', 'SH1', '2014-12-31', '00301', ?, ?, ?", 1,
         4, true, heads, typedRow(0, 4, {"600", "0", "0"}) + typedRow(1, 4, {"400"})},
        {"frmAnnualClosingReturnLoansAdvances", "TBL_LOAN_SECURITIES", key + ", ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?", 0,
         4, true, branch, typedRow(0, 0, {"1000", "0", "0", "0"})},
        {"frmInterestSuspenseAnalysis", "TBL_INTEREST_SUSPENSE", "'00301', 'L2609', '2014-12-31', ?, ?, ?, ?", 1, 4,
         false, branch, typedRow(0, 4, {"1000", "0", "0", "0"}) + typedRow(1, 4, {"1000"})},
        {"frmWrittenOffLoanAccAnalysis", "TBL_WRITTEN_OFF_LOAN", key + ", ?, ?, ?, ?", 0, 1, false, branch,
         typedRow(0, 0, {"1000", "0", "0"})},
        {"frmDepositsAnalysis", "TBL_ANALYSIS_DEPOSITS", "'00301', 'L0101', '2014-12-31', ?, ?", 1, 4, false, branch,
         typedRow(0, 4, {"1000", "0"}) + typedRow(1, 4, {"1000"})},
        {"frmInvestmentAnalysis", "TBL_INVESTMENT_ENTRIES", "'00301', 'IH1', '2014-12-31', 'Govt.', ?", 1, 4, true,
         heads, typedRow(0, 4, {"600"}) + typedRow(1, 4, {"400"})},
        {"frmBorrowingAnalysisGenSec", "TBL_ANALYSIS_BORROW", key + ", ?, ?", 0, 1, false, branch,
         typedRow(0, 0, {"1000", "0"})},
        {"frmBorrowingAnalysisSecurities", "TBL_BORROW_SECURITY", key + ", ?, ?", 0, 1, false, branch,
         typedRow(0, 0, {"1000", "0"})},
        {"frmBillsLCAnalysis", "TBL_BLCREDIT_ANALYSIS", "'00301', 'L2401', 'O', '2014-12-31', ?, ?, ?, ?", 1, 4, false,
         branch,
         typedRow(0, 4, {"1000", "0", "0", "0"}) + typedRow(1, 4, {"1000"}) + typedRow(2, 4, {"1000"})
             + typedRow(3, 4, {"1000"})},
        {"frmFixedAssetEntries", "TBL_ASSETS_ENTRIES", "'00301', 'ASH1', '2014-12-31', '00301', ?, ?, ?, ?, ?, ?", 1, 3,
         true, heads, typedRow(0, 3, {"1000", "0", "0"}) + typedRow(0, 8, {"1000", "0", "0"})},
        {"frmMaturityGroupingLoan", "TBL_MATURITY", key + ", 'L'" + buckets, 0, 1, true, branch,
         typedRow(0, 0, {"1000", "0", "0", "0", "0", "0"})},
        {"frmMaturityGroupingDeposits", "TBL_MATURITY", key + ", 'D'" + buckets, 0, 1, true, branch,
         typedRow(0, 0, {"2000", "0", "0", "0", "0", "0", "0", "0"})},
        // The hidden boxes hold 129.63 of the 1000.00.
        {"frmMaturityGroupingBill", "TBL_MATURITY", key + ", 'B'" + buckets, 0, 1, true, branch,
         typedRow(0, 1, {"870.37", "0", "0", "0"})},
        {"frmMaturityGroupingDraft", "TBL_MATURITY", key + ", 'F'" + buckets, 0, 2, true, branch,
         typedRow(0, 2, {"870.37", "0", "0"})},
    };
}

// The row of EveryStatement() of a window.
inline StatementCase statementCase(const QString &window)
{
    for (const StatementCase &c : EveryStatement())
        if (window == QLatin1String(c.window))
            return c;
    return {};
}

// One data row per statement window, its stored statement of 43.21s.
inline void AddEveryStatement()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("row");           // the amount typed, 7, on no stored figure
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("typedStays");
    for (const StatementCase &c : EveryStatement())
        QTest::newRow(c.window) << QString::fromLatin1(c.window) << c.table
                                << QString(c.stored).replace(u'?', QStringLiteral("4321")) << c.row << c.field
                                << c.typedStays;
}
