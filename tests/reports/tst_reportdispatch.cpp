/*
 * Checks the report dispatch end to end: `plan()` turns a `Request` (report id, scope, office
 * code, date, ticked boxes) into a `Plan` with a layout file, SQL, bound parameters and a
 * preparation step, and `run()` carries a request through to a `ReportViewer` in the MDI area or a
 * logged message. `init()` opens a fresh database, seeds the fixture, installs the layouts and
 * points `ReportViewer` at a shown window's MDI area through a `Seam`. `cleanup()` tears these
 * down in the reverse order. Results are read back through `lastViewer()` and `cellsOf()`, and
 * messages are read through a `MessageLog` opened before the call.
 */
#include "core/db/appstate.h"
#include "core/report/reportids.h"
#include "core/report/reportlayout.h"
#include "core/report/reportquery.h"
#include "core/report/reportviewer.h"
#include "core/report/showreport.h"
#include "grab.h"
#include "reportfixture.h"
#include "reports/reportdispatch.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace ReportDispatch;
using ReportFixture::closing;

// Lets `Scope` be a `QTest` data column and come back out of `QFETCH` in
// `reportFilesFollowTheChoices`.
Q_DECLARE_METATYPE(ReportDispatch::Scope)

namespace {

// Read once from `reportIds()`; `everyReportHasAQueryAndALayout` checks it holds no id twice.
const QList<int> AllIds = reportIds();
// Every scope a user can pick, with `None` left out; the order matters, since `offeredScopes(243)`
// is compared against this exact list.
const QList<Scope> AllScopes = {Scope::BranchWise, Scope::RegionWise, Scope::RegionConsolidated, Scope::All};

// Used only to label failure messages, e.g. report 21 at `RegionWise` is reported as "21 region".
QString scopeName(Scope s)
{
    switch (s) {
    case Scope::BranchWise: return "branch";
    case Scope::RegionWise: return "region";
    case Scope::RegionConsolidated: return "consolidated";
    case Scope::All: return "all";
    case Scope::None: break;
    }
    return "none";
}

// Builds the request a user's choices would give, always for the fixture's closing date. The code
// becomes the branch only for `BranchWise`, and becomes the controlling office whose branches fill
// `regionList` only for `RegionWise`. The other scopes ignore it.
Request requestFor(int id, Scope scope, const QString &code = QString())
{
    Request r;
    r.reportCode = id;
    r.scope = scope;
    r.date = closing;
    if (scope == Scope::BranchWise)
        r.branch = code;
    if (scope == Scope::RegionWise)
        r.regionList = regionBranchList(code).value_or(QStringList());
    return r;
}

// Every cell of the report's detail, group and total lines, in reading order.
QStringList cellsOf(const ReportDocument &doc)
{
    // Walks every page and line, taking a line's own text before its cells and skipping empty
    // strings, so an "absent" check can never match a blank cell.
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const ReportLine &l : doc.page(p).lines) {
            if (!l.text.isEmpty())
                out << l.text;
            for (const QString &c : l.cells)
                if (!c.isEmpty())
                    out << c;
        }
    return out;
}

} // namespace

// Each slot gets a fresh database, window and MDI area from `init()`, so no report opened by one
// slot is seen by the next.
class tst_reportdispatch : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyReportHasAQueryAndALayout();
    void reportFilesFollowTheChoices_data();
    void reportFilesFollowTheChoices();
    void regionBranchList_data();
    void regionBranchList();
    void profitLossBranchLeavesTheLedgerAlone();
    void f12ProfitLossNeverWritesTheLedger();
    void f12CumulativeFigure();
    void reportsRender_data();
    void reportsRender();
    void missingLayoutIsAnUnexpectedError();
    void noRowsNoReport();
    void accountClassInEitherCase();

private:
    // The viewer of the newest sub-window, or null when no window is open or the newest holds
    // something else.
    ReportViewer *lastViewer() const;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QMainWindow> m_main;
    QMdiArea *m_area = nullptr;
    // Reports open in m_area.
    std::optional<Seam<QMdiArea *>> m_viewerArea;
};

// The database is opened and seeded before anything runs a query. The `Seam` comes last, once
// `m_area` exists, so that `cleanup()` can drop it first.
void tst_reportdispatch::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isOpen());
    appState().LoginUserName = "asha";
    ReportFixture::seed(*m_db);
    ReportFixture::installLayouts();
    m_main = std::make_unique<QMainWindow>();
    m_area = new QMdiArea(m_main.get());
    m_main->setCentralWidget(m_area);
    m_main->resize(1000, 700);
    m_main->show();
    // While this `Seam` is held, `ReportViewer::setMdiArea` has been given `m_area`, so reports
    // opened by `run()` land where `lastViewer()` looks.
    m_viewerArea.emplace(ReportViewer::setMdiArea, m_area);
}

void tst_reportdispatch::cleanup()
{
    // The `Seam` is dropped before the main window, which owns `m_area`, is destroyed, and the
    // database is closed last.
    m_viewerArea.reset();
    m_main.reset();
    m_db.reset();
}

ReportViewer *tst_reportdispatch::lastViewer() const
{
    // `CreationOrder` makes the last entry the newest window, whichever one happens to be active
    // or on top.
    const auto subs = m_area->subWindowList(QMdiArea::CreationOrder);
    return subs.isEmpty() ? nullptr : qobject_cast<ReportViewer *>(subs.last()->widget());
}

void tst_reportdispatch::everyReportHasAQueryAndALayout()
{
    // The dispatch's own table of reports: first and last are there, once each.
    QVERIFY(AllIds.contains(ReportId::BalanceSheet) && AllIds.contains(ReportId::BorrowingSecurity));
    // The set and the list are the same size only when no id repeats.
    QCOMPARE(QSet<int>(AllIds.cbegin(), AllIds.cend()).size(), AllIds.size());
    // Every offered scope of every report: the query runs against the
    // database's views with its values bound, and its layout ships and fits
    // the query. Scopes not offered, and the TRA entries, have no report.
    const QString layouts = QStringLiteral(ORVALEN_SOURCE_DIR "/reports/layouts");
    // One row in every statement, so that every layout meets its query's rows.
    const QStringList seeds = {
        "INSERT INTO TBL_LOAN_SECURITIES VALUES ('00105', '2014-12-31', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)",
        "INSERT INTO TBL_ADJ_ENTRIES VALUES ('00105', 'ADH1', 'Dr', '2014-12-31', '00105', 100), "
        "('00105', 'ADH1', 'Cr', '2014-12-31', '00105', 200)",
        "INSERT INTO TBL_SUSPENSE_ENTRIES VALUES ('00105', 'SH1', '2014-12-31', '00105', 1, 2, 3)",
        "INSERT INTO TBL_ANALYSIS_DEPOSITS VALUES ('00105', 'L0101', '2014-12-31', 1, 2)",
        "INSERT INTO TBL_INVESTMENT_ENTRIES VALUES ('00105', 'IH6', '2014-12-31', 'Govt.', 500)",
        "INSERT INTO TBL_INTEREST_SUSPENSE VALUES ('00105', 'L2609', '2014-12-31', 10, 5, 3, 1)",
        "INSERT INTO TBL_BLCREDIT_ANALYSIS VALUES ('00105', 'A0101', 'B', '2014-12-31', 1, 2, 3, 4)",
        "INSERT INTO TBL_WRITTEN_OFF_LOAN VALUES ('00105', '2014-12-31', 10, 5, 3, 1)",
        "INSERT INTO TBL_ASSETS_ENTRIES VALUES ('00105', 'ASH1', '2014-12-31', '00105', 100, 10, 5, 40, 2, 8)",
        "INSERT INTO TBL_MATURITY (STR_BRANCH_CODE, DT_CLOSING_DATE, STR_MATURITY_FOR, CR_LPAY_ON_DEMAND) "
        "VALUES ('00105', '2014-12-31', 'L', 1), ('00105', '2014-12-31', 'F', 2), ('00105', '2014-12-31', 'D', 3), "
        "('00105', '2014-12-31', 'B', 4)",
        "INSERT INTO TBL_ANALYSIS_BORROW VALUES ('00105', '2014-12-31', 1, 2)",
        "INSERT INTO TBL_BORROW_SECURITY VALUES ('00105', '2014-12-31', 1, 2)",
        "INSERT INTO TBL_tra VALUES ('1', '2014-12-31', '2014-11-01', '2014-11-05', '10', '00105', 7, 150000)",
    };
    // Each seed must insert, or the layout checks below would run against empty tables.
    for (const QString &sql : seeds)
        QVERIFY(m_db->exec(sql));
    // Tries every id in every scope. A `Report` plan must come back exactly where `offeredScopes`
    // lists the scope, and only those plans go on to the layout and query checks.
    for (int id : AllIds) {
        for (Scope s : AllScopes) {
            const QString what = QStringLiteral("%1 %2").arg(id).arg(scopeName(s));
            // Branch scope is given branch 00105; the others are given 00200, which as a region
            // expands to the list in `regionBranchList_data`.
            const Plan p = plan(requestFor(id, s, s == Scope::BranchWise ? "00105" : "00200"));
            const bool expected = offeredScopes(id).contains(s);
            QVERIFY2((p.kind == Plan::Kind::Report) == expected, qPrintable(what));
            if (!expected)
                continue;
            QVERIFY2(!ReportLayout::findLayoutFile(layouts, p.reportFile).isEmpty(), qPrintable(what + " " + p.reportFile));
            // The office code, the date and `#` must not appear in the SQL text, so the values can
            // only reach the query through `p.params`.
            QVERIFY2(!p.sql.contains('#') && !p.sql.contains("'00105'") && !p.sql.contains("2014"), qPrintable(p.sql));
            // Reports with a preparation step get their working table built here first, since this
            // loop runs the plan's SQL directly rather than through `run()`.
            if (p.prepare == Prepare::ProfitLossBranch)
                QVERIFY(buildProfitLossBranch("00105", closing));
            if (p.prepare == Prepare::F12Cumulative)
                QVERIFY(buildF12Cumulative(closing));
            ReportLayout layout;
            QString error;
            QVERIFY2(ReportLayout::load(p.reportFile, &layout, &error), qPrintable(error));
            ReportQuery q;
            // The layout's `querySql` is given the plan's SQL, and the result runs with the plan's
            // parameters bound.
            QVERIFY2(q.exec(appState().db, layout.querySql(p.sql), p.params),
                     qPrintable(what + ": " + q.lastError().text()));
            // A layout that names a column its query lacks is found out here.
            // Only the off-balance-sheet return has no account in the fixture.
            QVERIFY2(q.isValid() != (id == 18), qPrintable(what));
            if (id != 18) {
                // Building the document is where a layout field with no matching column fails,
                // with `error` saying which.
                auto doc = ReportDocument::build(layout, q, {}, &error);
                QVERIFY2(doc, qPrintable(what + ": " + error));
            }
        }
    }
    // Spot checks of the scope table: 30 is region only, 19 is all offices only, and 243 offers
    // every scope.
    QCOMPARE(offeredScopes(30), QList<Scope>{Scope::RegionWise});
    QCOMPARE(offeredScopes(16), (QList<Scope>{Scope::RegionWise, Scope::All}));
    QCOMPARE(offeredScopes(12), (QList<Scope>{Scope::BranchWise, Scope::All}));
    QCOMPARE(offeredScopes(19), QList<Scope>{Scope::All});
    QCOMPARE(offeredScopes(243), AllScopes);
    // An id the table does not hold offers nothing and builds nothing.
    QVERIFY(!AllIds.contains(99));
    QCOMPARE(offeredScopes(99), QList<Scope>{});
    // An id outside the table gives `NotAvailable` in every scope, even with a valid branch code.
    for (Scope s : AllScopes)
        QCOMPARE(plan(requestFor(99, s, "00105")).kind, Plan::Kind::NotAvailable);
}

// The ticked flag sets both checkbox fields of the request. `classBound` is a value that must be
// among the plan's bound parameters; for example, 21 `RegionWise` binds "A" unticked and "L"
// ticked, while keeping the same layout file.
void tst_reportdispatch::reportFilesFollowTheChoices_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<Scope>("scope");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("classBound");
    QTest::newRow("21 all") << 21 << Scope::All << false << "rptAsset_Liability_all.rpt" << "A";
    // For 21 and 22 at `All`, ticking switches to the entry-check layout but still binds each
    // report's own class.
    QTest::newRow("21 all normal") << 21 << Scope::All << true << "rpttotalAccentrycheck.rpt" << "A";
    QTest::newRow("22 all normal") << 22 << Scope::All << true << "rpttotalAccentrycheck.rpt" << "I";
    QTest::newRow("21 region assets") << 21 << Scope::RegionWise << false << "rptAccHeadWiseregion.rpt" << "A";
    QTest::newRow("21 region liabilities") << 21 << Scope::RegionWise << true << "rptAccHeadWiseregion.rpt" << "L";
    QTest::newRow("22 consolidated income") << 22 << Scope::RegionConsolidated << false << "rptAccHeadWiseconsolidated.rpt" << "I";
    QTest::newRow("22 consolidated expense") << 22 << Scope::RegionConsolidated << true << "rptAccHeadWiseconsolidated.rpt" << "E";
    // 222 and 221 bind `Cr` and `Dr` respectively with nothing ticked, so the class comes from the
    // report id here, not from a checkbox.
    QTest::newRow("222 branch credit") << 222 << Scope::BranchWise << false << "rptadjustbranch.rpt" << "Cr";
    QTest::newRow("221 region debit") << 221 << Scope::RegionWise << false << "rptadjustregion.rpt" << "Dr";
    QTest::newRow("252 draft") << 252 << Scope::All << false << "rptmaturityall.rpt" << "F";
    QTest::newRow("254 bills") << 254 << Scope::RegionConsolidated << false << "rptmaturityregionconsolidated.rpt" << "B";
}

void tst_reportdispatch::reportFilesFollowTheChoices()
{
    QFETCH(int, id);
    QFETCH(Scope, scope);
    QFETCH(bool, ticked);
    QFETCH(QString, file);
    QFETCH(QString, classBound);
    // The same office codes as the full sweep above, so each file name is checked for a request
    // that can actually plan.
    Request r = requestFor(id, scope, scope == Scope::BranchWise ? "00105" : "00200");
    r.liabilityExpense = ticked;
    r.normalReport = ticked;
    const Plan p = plan(r);
    QCOMPARE(p.reportFile, file);
    // The SQL is printed on failure, since it shows which class the plan chose to bind.
    QVERIFY2(p.params.contains(classBound), qPrintable(p.sql));
}

void tst_reportdispatch::regionBranchList_data()
{
    QTest::addColumn<QString>("ctrl");
    QTest::addColumn<QStringList>("list");
    // Direct branches of types 0 to 2 in code order, then the office a main branch keeps.
    QTest::newRow("regional office") << "00200" << QStringList{"00105", "00106", "00107", "00500"};
    // Only direct branches: the RO under the PO is not one.
    QTest::newRow("principal office") << "00400" << QStringList{"00400"};
    // An office with no branches of its own still lists itself.
    QTest::newRow("no branches") << "00300" << QStringList{"00300"};
    // The head office is its own controlling office, and of type 5.
    QTest::newRow("head office") << "00018" << QStringList{"00018", "00601"};
    // An empty code gives one empty entry, not a failed lookup, so a region request for it plans a
    // query that selects no office.
    QTest::newRow("empty code") << "" << QStringList{""};
}

void tst_reportdispatch::regionBranchList()
{
    QFETCH(QString, ctrl);
    QFETCH(QStringList, list);
    // `value_or("failed")` makes a failed lookup show as its own mismatch, distinct from an empty
    // or one-entry list.
    QCOMPARE(ReportDispatch::regionBranchList(ctrl).value_or(QStringList{"failed"}), list);
}

void tst_reportdispatch::profitLossBranchLeavesTheLedgerAlone()
{
    // A head the branch has a figure for keeps it; heads of the always-shown
    // accounts appear with 0; the ledger gains no row, however often it runs.
    const int before = m_db->count("TBL_CLOSING_ENTRIES");
    MessageLog log;
    // Two runs in a row: the report table has to be rebuilt each time, not appended to, and the
    // ledger must not grow.
    for (int run = 0; run < 2; ++run) {
        QVERIFY(ReportDispatch::run(requestFor(12, Scope::BranchWise, "00105")));
        QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES"), before);
        // Every row in the report table belongs to 00105 on the closing date, so the table holds
        // this request alone.
        QCOMPARE(m_db->count("report_profit_loss_branch", "str_branch_code = '00105' AND DT_CLOSING_DATE = '2014-12-31'"),
                 m_db->count("report_profit_loss_branch"));
    }
    QSqlQuery q;
    QVERIFY(appState().db.run(q, "SELECT note, totalsum, SIDE FROM Profitlossbranch WHERE str_branch_code = '00105' ORDER BY note"));
    QList<QVariantList> rows;
    while (q.next())
        rows << QVariantList{q.value(0).toInt(), q.value(1).toLongLong(), q.value(2).toString()};
    // Note 20 carries the branch's 90000 paise. Notes 21 and 30 are there with 0, though the
    // branch has no figure for them.
    QCOMPARE(rows, (QList<QVariantList>{{20, 90000LL, "Income"}, {21, 0LL, "Income"}, {30, 0LL, "Expenditure"}}));
    const QStringList cells = cellsOf(lastViewer()->document());
    // The 90000 paise of note 20 print as "900.00".
    QVERIFY2(cells.contains("900.00") && cells.contains("Commission and exchange"), qPrintable(cells.join('|')));
    QCOMPARE(log.count(), 0);

    // A branch and date with nothing in the ledger: an empty table, no report.
    QVERIFY(!ReportDispatch::run(requestFor(12, Scope::BranchWise, "00300")));
    QCOMPARE(m_db->count("report_profit_loss_branch"), 0);
    QCOMPARE(log.last(), QStringLiteral("There is no record found."));
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES"), before);
}

void tst_reportdispatch::f12ProfitLossNeverWritesTheLedger()
{
    // Adds 40000 paise of expense at branch 00106, next to the fixture's 90000 of income.
    ReportFixture::ledger(*m_db, "E1101", "00106", 40000);
    const int before = m_db->count("TBL_CLOSING_ENTRIES");
    MessageLog log;
    for (int run = 0; run < 2; ++run)
        QVERIFY(ReportDispatch::run(requestFor(19, Scope::All)));
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES"), before);
    // The P-coded totals and any 99999 branch rows are worked out for the report and are never
    // stored in the ledger.
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES", "STR_ACCOUNT_CODE LIKE 'P%' OR STR_BRANCH_CODE = '99999'"), 0);
    // Income 900.00, expenditure 400.00, and the profit.
    const QStringList cells = cellsOf(lastViewer()->document());
    // Traced: income is 90000 paise, printed "900.00", and expenditure is 40000, printed "400.00".
    // The profit is 900.00 − 400.00 = "500.00", each as code, label and amount in nine cells from
    // P0101 on.
    const int p = int(cells.indexOf("P0101"));
    QVERIFY2(p >= 0, qPrintable(cells.join('|')));
    QCOMPARE(cells.mid(p, 9), (QStringList{"P0101", "Total Income", "900.00", "P0102", "Total Expenditure", "400.00",
                                           "P0103", "Profit / Loss (-)", "500.00"}));
}

void tst_reportdispatch::f12CumulativeFigure()
{
    // Two extra accounts under the heads the expected types below depend on.
    seedAccount(*m_db, "I0301", "Exchange gain", 4, "I103001", "Y");
    seedAccount(*m_db, "L0201", "Fixed deposits", 4, "L102003", "Y");
    ReportFixture::ledger(*m_db, "I0301", "00107", 5000);
    ReportFixture::ledger(*m_db, "L0201", "00601", 7000);
    ReportFixture::ledger(*m_db, "L0201", "00200", 100);
    ReportFixture::ledger(*m_db, "L0201", "00500", 200);
    ReportFixture::ledger(*m_db, "L0201", "00018", 300);
    // This entry is dated the year before the closing date, so no row built for the closing date
    // may include its 400.
    ReportFixture::ledger(*m_db, "L0201", "00105", 400, QDate(2013, 12, 31));
    QVERIFY(buildF12Cumulative(closing));

    // Each row is joined into one string, ordered by branch and type; null columns come out empty,
    // which gives the double space in the 00601 row.
    auto rows = [&](const QString &where) {
        QSqlQuery q = runQuery("SELECT str_branch_code, type, Amount, str_ctrl_branch_code, n_branch_typeid, dt_closing_date "
                               "FROM f12_cumulative_figure WHERE " + where + " ORDER BY str_branch_code, type");
        QStringList out;
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                               q.value(4).toString(), q.value(5).toString()}.join(' ');
        return out;
    };
    // An account under I103001 alone: types D, F and X, none of C or E; the
    // corporate branch ends under its regional office.
    QCOMPARE(rows("str_branch_code = '00107'"),
             (QStringList{"00107 D 5000 00200 3 2014-12-31", "00107 F 5000 00200 3 2014-12-31",
                          "00107 X 5000 00200 3 2014-12-31"}));
    // A branch office under the head office is stamped by nobody.
    QCOMPARE(rows("str_branch_code = '00601'"), QStringList{"00601 A 7000   2014-12-31"});
    // The regional office under the principal office ends under the latter;
    // head and GM offices keep their own.
    QCOMPARE(rows("str_branch_code IN ('00200', '00500', '00018')"),
             (QStringList{"00018 A 300 00018 5 2014-12-31", "00200 A 100 00400 4 2014-12-31", "00500 A 200 00500 6 2014-12-31"}));
    // Types X and Y: every income and expense account of the date.
    QCOMPARE(rows("type IN ('X', 'Y') AND str_branch_code = '00105'"), QStringList{"00105 X 90000 00200 3 2014-12-31"});
    // The date's rows only; a second build replaces the first.
    const int n = m_db->count("f12_cumulative_figure");
    QVERIFY(buildF12Cumulative(closing));
    QCOMPARE(m_db->count("f12_cumulative_figure"), n);
    // A build for a date with no ledger rows leaves the table empty, so a build also clears rows
    // kept for other dates.
    QVERIFY(buildF12Cumulative(QDate(2010, 3, 31)));
    QCOMPARE(m_db->count("f12_cumulative_figure"), 0);

    MessageLog log;
    // The table was last built for 2010 and is empty, so report 20 can only show figures if
    // `run()` rebuilds it for the closing date. Its "50.00" is the 5000 paise of I0301 at 00107.
    QVERIFY(ReportDispatch::run(requestFor(20, Scope::All)));
    const QStringList cells = cellsOf(lastViewer()->document());
    // The joined form also finds the name when it sits inside a longer cell.
    QVERIFY2(cells.contains("Motijheel RO") || cells.join(' ').contains("Motijheel RO"), qPrintable(cells.join('|')));
    QVERIFY(cells.contains("50.00"));
}

// `seed` is optional extra SQL run first. `expected` and `absent` are cell texts that must, or
// must not, be among the report's cells.
void tst_reportdispatch::reportsRender_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<Scope>("scope");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");
    // Figures are paise in the database and rupees on paper.
    QTest::newRow("assets & liabilities, branch")
        << 21 << Scope::BranchWise << "00105" << "" << QStringList{"A01  Cash", "1,500.50", "25,000.00", "26,500.50"}
        << QStringList{"9.99", "900.00"};
    QTest::newRow("income & expenditure, branch")
        << 22 << Scope::BranchWise << "00105" << "" << QStringList{"I0101", "Interest on loans", "900.00"}
        << QStringList{"1,500.50"};
    // Across all offices, the branch total of 26,500.50 plus 00106's 700.00 gives 27,200.50.
    QTest::newRow("assets & liabilities, all offices")
        << 21 << Scope::All << "" << "" << QStringList{"2,323.95", "27,200.50"} << QStringList{};
    QTest::newRow("assets, region") << 21 << Scope::RegionWise << "00200" << ""
                                    << QStringList{"Office 00105  Dilkusha", "Office 00106  Gulshan", "700.00"}
                                    << QStringList{"123.45"};
    QTest::newRow("region asset & liabilities")
        << 30 << Scope::RegionWise << "00200" << "" << QStringList{"Office 00106  Gulshan", "26,500.50"}
        << QStringList{"123.45"};
    QTest::newRow("balance sheet, branch")
        << 11 << Scope::BranchWise << "00105" << "" << QStringList{"Note 1  Cash", "Cash in hand", "Balance with banks", "26,500.50"}
        << QStringList{};
    // 650050 paise print as 6,500.50 and 2000000 as 20,000.00, together 26,500.50.
    QTest::newRow("deposits, branch")
        << 243 << Scope::BranchWise << "00105"
        << "INSERT INTO TBL_ANALYSIS_DEPOSITS VALUES ('00105', 'L0101', '2014-12-31', 650050, 2000000)"
        << QStringList{"Savings deposits", "6,500.50", "20,000.00", "26,500.50"} << QStringList{};
    // The two branches' rows add up: 650050 + 2000000 + 70000 = 2720050 paise, printed
    // "27,200.50".
    QTest::newRow("deposits, consolidated")
        << 243 << Scope::RegionConsolidated << ""
        << "INSERT INTO TBL_ANALYSIS_DEPOSITS VALUES ('00105', 'L0101', '2014-12-31', 650050, 2000000), "
           "('00106', 'L0101', '2014-12-31', 70000, 0)"
        << QStringList{"L0101  Savings deposits", "27,200.50"} << QStringList{};
    // The credit entry of 12500 paise, printed "125.00", is grouped under the kept office 00500.
    // The debit of 99900, printed "999.00", must not appear on report 222.
    QTest::newRow("adjusting credit, region by kept office")
        << 222 << Scope::RegionWise << "00200"
        << "INSERT INTO TBL_ADJ_ENTRIES VALUES ('00106', 'ADH1', 'Cr', '2014-12-31', '00500', 12500), "
           "('00106', 'ADH1', 'Dr', '2014-12-31', '00500', 99900)"
        << QStringList{"Office 00500  GM North", "125.00"} << QStringList{"999.00"};
    // The three columns of 100, 200 and 300 paise total 600, printed "6.00".
    QTest::newRow("suspense, all")
        << 241 << Scope::All << ""
        << "INSERT INTO TBL_SUSPENSE_ENTRIES VALUES ('00105', 'SH2', '2014-12-31', '00105', 100, 200, 300)"
        << QStringList{"6.00", "Office 00105  Dilkusha"} << QStringList{};
    // The L row's 10000 and 5050 paise give "100.00" and, together, "150.50". The D row's 77700,
    // printed "777.00", must not reach the loans report.
    QTest::newRow("maturity of loans, branch")
        << 251 << Scope::BranchWise << "00105"
        << "INSERT INTO TBL_MATURITY (STR_BRANCH_CODE, DT_CLOSING_DATE, STR_MATURITY_FOR, CR_LPAY_ON_DEMAND, CR_LUPTO1_YEAR) "
           "VALUES ('00105', '2014-12-31', 'L', 10000, 5050), ('00105', '2014-12-31', 'D', 77700, 0)"
        << QStringList{"100.00", "150.50"} << QStringList{"777.00"};
}

void tst_reportdispatch::reportsRender()
{
    QFETCH(int, id);
    QFETCH(Scope, scope);
    QFETCH(QString, code);
    QFETCH(QString, seed);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    // Rows with an empty seed use the fixture alone.
    if (!seed.isEmpty())
        QVERIFY(m_db->exec(seed));
    MessageLog log;
    // On failure, the logged messages say why `run()` gave up.
    QVERIFY2(ReportDispatch::run(requestFor(id, scope, code)), qPrintable(log.texts().join('|')));
    ReportViewer *viewer = lastViewer();
    QVERIFY(viewer);
    const QStringList cells = cellsOf(viewer->document());
    for (const QString &e : expected)
        QVERIFY2(cells.contains(e), qPrintable(e + " not in " + cells.join('|')));
    for (const QString &a : absent)
        QVERIFY2(!cells.contains(a), qPrintable(a + " in " + cells.join('|')));
    // Only the maturity row saves a PDF, once in a temporary folder to check that it is not empty,
    // and once through `saveForReview`.
    if (QString(QTest::currentDataTag()).contains("maturity")) {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("maturity.pdf");
        QVERIFY(viewer->saveAsPdfTo(pdf));
        QVERIFY(QFileInfo(pdf).size() > 0);
        saveForReview("maturity-report.pdf", [viewer](const QString &path) { return viewer->saveAsPdfTo(path); });
    }
}

void tst_reportdispatch::missingLayoutIsAnUnexpectedError()
{
    // A report whose layout is not in the report folder says so; the
    // application goes on.
    QFile::remove(QDir(ProgramFolder::reportFilesDir()).filePath("rptAsset_Liability_Branch.json"));
    MessageLog log;
    QVERIFY(!ReportDispatch::run(requestFor(21, Scope::BranchWise, "00105")));
    // One message, starting "Unexpected error.", and no window left open.
    QCOMPARE(log.count(), 1);
    QVERIFY2(log.last().startsWith("Unexpected error."), qPrintable(log.last()));
    QVERIFY(!lastViewer());
}

void tst_reportdispatch::noRowsNoReport()
{
    MessageLog log;
    // Region Wise with an empty code selects nobody.
    QVERIFY(!ReportDispatch::run(requestFor(243, Scope::RegionWise, "")));
    QCOMPARE(log.last(), QStringLiteral("There is no record found."));
    QVERIFY(!ReportDispatch::run(requestFor(16, Scope::All)));
    QVERIFY(!ReportDispatch::run(requestFor(13, Scope::BranchWise, "00105")));
    // Each failed run adds exactly one message, in order.
    QCOMPARE(log.texts(), (QStringList{"There is no record found.", "There is no record found.", "No Report Available."}));
    QVERIFY(!lastViewer());
}

void tst_reportdispatch::accountClassInEitherCase()
{
    // A code keyed in small letters is still income or expense.
    const QString ins = "INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, '00105', ?, ?, 'u', '')";
    // Lower-case i0126 with 100000 paise and E1110 with 40000 give a P0103 figure of 100000 −
    // 40000 = 60000.
    QVERIFY(m_db->exec(ins, {"i0126", "2016-12-31", 100000}));
    QVERIFY(m_db->exec(ins, {"E1110", "2016-12-31", 40000}));
    QCOMPARE(m_db->scalar("SELECT CR_ACCOUNT_FIGURE FROM qf12_pl WHERE Sl = 'P0103' AND DT_CLOSING_DATE = '2016-12-31'").toLongLong(),
             60000LL);
    // The lower-case code counts as income exactly once.
    QCOMPARE(m_db->count("qf12_pl", "type = 'I' AND DT_CLOSING_DATE = '2016-12-31'"), 1);
    QVERIFY(m_db->exec(ins, {"i0126", "2014-12-31", 100000}));
    QVERIFY(m_db->exec(ins, {"E1110", "2014-12-31", 40000}));
    const Plan p = plan(requestFor(22, Scope::All));
    QSqlQuery q;
    // The plan's SQL runs with its own parameters and no layout, so the check sees the raw account
    // codes.
    QVERIFY(appState().db.run(q, p.sql, p.params));
    QStringList codes;
    while (q.next())
        codes << q.value("STR_ACCOUNT_CODE").toString();
    QVERIFY2(codes.contains("i0126") && codes.contains("E1110"), qPrintable(codes.join(' ')));
}

QTEST_MAIN(tst_reportdispatch)
#include "tst_reportdispatch.moc"
