/*
 * Tests the report pipeline end to end: JSON layouts are parsed, run against query results, laid
 * out into a paged ReportDocument, and then shown in a ReportViewer, written to PDF or printed.
 * Before every test, init() opens a fresh TestDatabase and a shown main window, and a Seam points
 * ReportViewer at that window's MDI area; cleanup() takes them down in reverse order. Tests that
 * need realistic figures call seedFixture(), then check the built lines, subtotals and page
 * headers against sums recomputed from amountOf(). PDF checks read the files back through the
 * poppler command-line tools, and viewer checks drive its named actions and child widgets.
 */
#include "core/db/appstate.h"
#include "core/db/programfolder.h"
#include "core/report/reportdocument.h"
#include "core/report/reportlayout.h"
#include "core/report/reportpageview.h"
#include "core/report/reportquery.h"
#include "core/report/reportrenderer.h"
#include "core/report/reportviewer.h"
#include "core/report/showreport.h"
#include "core/shell/frmmdiform.h"
#include "core/values/money.h"
#include "grab.h"
#include "reportlines.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QSpinBox>
#include <QAction>
#include <QRegularExpression>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using Kind = ReportLine::Kind;

namespace {

// The PDF tests read the files back with the tools of poppler-utils, which
// the test command installs: without them a test fails, it is never skipped.
const char *const PopplerMissing = "pdftotext and pdfinfo (poppler-utils, installed by scripts/install-deps.sh --tests) "
                                   "are needed";

// The one placeholder takes the closing date. TBL_BRANCH is joined twice so that each row carries
// both its own office's name and its controlling office's name as CTRL_NAME. The LEFT JOIN keeps
// an entry even when its account code has no TBL_ACCOUNT row.
const QString FixtureSql = QStringLiteral(
    "SELECT b.STR_CTRL_BRANCH_CODE, c.STR_BRANCH_NAME AS CTRL_NAME, e.STR_BRANCH_CODE, b.STR_BRANCH_NAME, "
    "       e.STR_ACCOUNT_CODE, a.STR_ACCOUNT_NAME, e.DT_CLOSING_DATE, e.CR_ACCOUNT_FIGURE "
    "FROM TBL_CLOSING_ENTRIES e "
    "JOIN TBL_BRANCH b ON b.STR_BRANCH_CODE = e.STR_BRANCH_CODE "
    "JOIN TBL_BRANCH c ON c.STR_BRANCH_CODE = b.STR_CTRL_BRANCH_CODE "
    "LEFT JOIN TBL_ACCOUNT a ON a.STR_ACCOUNT_CODE = e.STR_ACCOUNT_CODE "
    "WHERE e.DT_CLOSING_DATE = ? "
    // Interleaved offices: the report itself brings each office's rows together.
    "ORDER BY e.STR_ACCOUNT_CODE, e.STR_BRANCH_CODE;");

// One seeded office: its code, its name, and the code of the controlling office it reports to.
struct Office
{
    QString code;
    QString name;
    QString ctrl;
    // How many accounts, counting up from A0001, get a closing entry for this office. The "(N
    // accounts)" texts of the group totals are checked against these counts.
    int accounts;
};

// The index order matters because amountOf and the sum lambdas take an index into this list:
// Agrabad is 0, Motijheel 1 and Dilkusha 2. Together they give 25 + 40 + 35 = 100 entries on the
// report date, which is the rowCount checked later.
const QList<Office> Offices = {
    {"00205", "Agrabad", "00200", 25},
    {"00105", "Motijheel", "00100", 40},
    {"00106", "Dilkusha", "00100", 35},
};

// Closing figure in minor units for the office at this index and this account number. Every row
// gets a different value, so a row counted in the wrong group changes a subtotal.
qint64 amountOf(int office, int account)
{
    // Example: office 1, account 2 gives 2 * 1234567 + 1001 + 10 = 2470145 minor units, that is
    // 24,701.45.
    return qint64(account) * 1234567 + office * 1001 + 10;
}

// Writes the content under this name into the program folder's report directory, creating the
// directory first and replacing any earlier file. A failed open records a failure through QVERIFY
// and returns from this helper only; the calling test keeps running.
void installLayout(const QString &name, const QByteArray &content)
{
    QDir().mkpath(ProgramFolder::reportFilesDir());
    QFile f(QDir(ProgramFolder::reportFilesDir()).filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// Returns the whole file, or an empty array when it cannot be opened. A missing file therefore
// shows up later as a parse error, not here.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The grouped layout kept with the test data in the source tree. Tests install it as
// rptFixtureGroups.json, or as RPTBRANCHES.JSON to test case-blind lookup.
QByteArray fixtureLayout()
{
    return readFile(QStringLiteral(ORVALEN_SOURCE_DIR "/tests/core/report/data/rptFixtureGroups.json"));
}

// The lines below the page headers, in reading order across pages.
QList<ReportLine> body(const ReportDocument &doc)
{
    QList<ReportLine> out;
    for (int p = 0; p < doc.pageCount(); ++p) {
        for (const ReportLine &l : doc.page(p).lines) {
            // Title, parameter and column-header lines are dropped, so the header block that
            // repeats on every page stays out of the outlines. A group header repeated after a
            // page break is still kept here.
            if (l.kind == Kind::Detail || l.kind == Kind::GroupHeader || l.kind == Kind::GroupTotal
                || l.kind == Kind::GrandTotal)
                out << l;
        }
    }
    return out;
}

} // namespace

// A Qt Test case: each private slot is a test, each _data slot supplies rows to the test of the
// same name, and init and cleanup run around every test.
class tst_report : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layoutFileIsFoundWithoutRegardToCase();
    void malformedLayoutsAreRefused_data();
    void malformedLayoutsAreRefused();
    void shippedLayoutsAreValid();
    void columnFormats();
    void groupedReportPageModel();
    void groupedReportAsPdf();
    void pdfInPartsAndPrintRange();
    void groupsOrderTheRows_data();
    void groupsOrderTheRows();
    void wideColumnsAreScaledToFit();
    void everyLayoutIsReadable_data();
    void everyLayoutIsReadable();
    void emptyResultShowsNoReport();
    void failuresAreReported_data();
    void failuresAreReported();
    void viewerNavigatesAndZooms();
    void viewerDrawsOnlyThePagesInSight();
    void branchList();
    void viewerOpensInTheMainWindow();
    void viewerOpensAloneWithItsFirstPage();

private:
    // Fills the database with the offices, accounts and closing entries that FixtureSql reads.
    void seedFixture();
    // Recreated for each test and reset last in cleanup, after the windows that show its data.
    std::unique_ptr<TestDatabase> m_db;
    // Owns the window, and through parenting also m_area.
    std::unique_ptr<QMainWindow> m_main;
    QMdiArea *m_area = nullptr;
    // Reports open in m_area.
    std::optional<Seam<QMdiArea *>> m_viewerArea;
};

// Order matters: the database comes first, then a shown main window sized for the viewer, and last
// the Seam that passes m_area to ReportViewer::setMdiArea.
void tst_report::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isOpen());
    m_main = std::make_unique<QMainWindow>();
    m_area = new QMdiArea(m_main.get());
    m_main->setCentralWidget(m_area);
    m_main->resize(1100, 760);
    m_main->show();
    // emplace builds the Seam in place from the setter and the area. It lives until cleanup resets
    // the optional, or until a test resets it early.
    m_viewerArea.emplace(ReportViewer::setMdiArea, m_area);
}

void tst_report::cleanup()
{
    // The Seam is dropped before the window that owns m_area, so ReportViewer is not left with a
    // deleted area. The database goes last.
    m_viewerArea.reset();
    m_main.reset();
    m_db.reset();
}

void tst_report::seedFixture()
{
    // Builds a three-level tree: head office 00018 controls itself, two regional offices report to
    // it, and the offices in Offices report to their regional office. The types 5, 3 and 0 are the
    // same numbers branchList names as head, regional and branch office.
    seedBranch(*m_db, "00018", "Head Office", 5, "00018");
    seedBranch(*m_db, "00100", "Dhaka RO", 3, "00018");
    seedBranch(*m_db, "00200", "Chittagong RO", 3, "00018");
    for (const Office &o : Offices)
        seedBranch(*m_db, o.code, o.name, 0, o.ctrl);
    // Forty accounts cover the largest office. Codes are zero-padded to four digits, so A0001 to
    // A0040 sort as text in number order.
    for (int a = 1; a <= 40; ++a)
        seedAccount(*m_db, QStringLiteral("A%1").arg(a, 4, 10, QLatin1Char('0')), QStringLiteral("Account number %1").arg(a),
                    3, "A0000", "Y", "CO");
    // One entry per office and account on the report date, with the amount taken from amountOf
    // using the office's index in Offices.
    for (int o = 0; o < Offices.size(); ++o) {
        for (int a = 1; a <= Offices[o].accounts; ++a)
            QVERIFY(m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, '2014-12-31', ?, 'tester', '2015-01-02 10:00:00')",
                               {QStringLiteral("A%1").arg(a, 4, 10, QLatin1Char('0')), Offices[o].code, amountOf(o, a)}));
    }
    // Another date, which the report leaves out.
    QVERIFY(m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('A0001', '00105', '2013-12-31', 999, 'tester', '2014-01-02 10:00:00')"));
}

// An .rpt name maps to a .json file name, with the extension replaced whatever its case and the
// rest kept as written. A name with no extension has .json added.
void tst_report::layoutFileIsFoundWithoutRegardToCase()
{
    QCOMPARE(ReportLayout::layoutFileName("rptBranches.rpt"), QStringLiteral("rptBranches.json"));
    QCOMPARE(ReportLayout::layoutFileName("RPTENTRYCHECK.RPT"), QStringLiteral("RPTENTRYCHECK.json"));
    QCOMPARE(ReportLayout::layoutFileName("rptF12"), QStringLiteral("rptF12.json"));

    // The file is installed in capitals to show that findLayoutFile matches rptBranches.rpt
    // regardless of case and returns the name as it is on disk.
    installLayout("RPTBRANCHES.JSON", fixtureLayout());
    const QString found = ReportLayout::findLayoutFile(ProgramFolder::reportFilesDir(), "rptBranches.rpt");
    QCOMPARE(QFileInfo(found).fileName(), QStringLiteral("RPTBRANCHES.JSON"));
    ReportLayout layout;
    QString error;
    // load takes the report name in yet another case and still finds and parses the installed
    // fixture.
    QVERIFY2(ReportLayout::load("rptbranches.RPT", &layout, &error), qPrintable(error));
    QCOMPARE(layout.title, QStringLiteral("Closing Figures by Office"));
    QCOMPARE(layout.groups.size(), 2);
    // A near name and an empty name both find nothing.
    QVERIFY(ReportLayout::findLayoutFile(ProgramFolder::reportFilesDir(), "rptBranch.rpt").isEmpty());
    QVERIFY(ReportLayout::findLayoutFile(ProgramFolder::reportFilesDir(), "").isEmpty());
}

// Each row pairs a broken layout with a fragment that the parse error must contain, so the message
// tells the user what is wrong and where.
void tst_report::malformedLayoutsAreRefused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("why");
    // A minimal valid column, reused by rows that break something other than the columns.
    const QByteArray col = R"({ "field": "A", "width": 20 })";
    QTest::newRow("not json") << QByteArray("{ title: x") << "at character";
    QTest::newRow("not an object") << QByteArray("[]") << "not a JSON object";
    QTest::newRow("no title") << QByteArray("{ \"columns\": [" + col + "] }") << "needs a \"title\"";
    QTest::newRow("no columns") << QByteArray(R"({ "title": "T", "columns": [] })") << "list of \"columns\"";
    QTest::newRow("no width") << QByteArray(R"({ "title": "T", "columns": [ { "field": "A" } ] })") << "needs a \"width\"";
    QTest::newRow("bad format") << QByteArray(R"({ "title": "T", "columns": [ { "field": "A", "width": 9, "format": "euro" } ] })")
                                << "unknown format \"euro\"";
    QTest::newRow("misspelt key") << QByteArray(R"({ "title": "T", "columns": [ { "field": "A", "widht": 9 } ] })")
                                  << "unknown entry \"widht\"";
    QTest::newRow("bad orientation") << QByteArray("{ \"title\": \"T\", \"orientation\": \"sideways\", \"columns\": [" + col + "] }")
                                     << "sideways";
    QTest::newRow("total of text") << QByteArray("{ \"title\": \"T\", \"columns\": [" + col + "], "
                                                 "\"grandTotal\": { \"columns\": [\"A\"] } }")
                                   << "not a money column";
    QTest::newRow("total of no column") << QByteArray("{ \"title\": \"T\", \"columns\": [" + col + "], "
                                                      "\"groups\": [ { \"field\": \"A\", \"subtotals\": [\"B\"] } ] }")
                                        << "not a column of the report";
    // A group that keeps the query's order may not sit above a group that sorts; the error says
    // so.
    QTest::newRow("sorted inside query order")
        << QByteArray("{ \"title\": \"T\", \"columns\": [" + col + "], \"groups\": [ { \"field\": \"A\", \"sort\": \"query\" }, "
                      "{ \"field\": \"B\" } ] }")
        << "keeps the query's order";
}

void tst_report::malformedLayoutsAreRefused()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, why);
    ReportLayout layout;
    QString error;
    // parse must return false and leave a reason in error. QVERIFY2 prints that reason when the
    // fragment is missing.
    QVERIFY(!ReportLayout::parse(json, &layout, &error));
    QVERIFY2(error.contains(why), qPrintable(error));
}

void tst_report::shippedLayoutsAreValid()
{
    // Every layout of the source tree parses, and the build put each one in
    // the program folder's "Report Files/".
    const QDir source(QStringLiteral(ORVALEN_SOURCE_DIR "/reports/layouts"));
    const QStringList files = source.entryList({"*.json"}, QDir::Files);
    QVERIFY(files.contains("rptBranches.json"));
    for (const QString &f : files) {
        ReportLayout layout;
        QString error;
        QVERIFY2(ReportLayout::parse(readFile(source.filePath(f)), &layout, &error), qPrintable(f + ": " + error));
        // ORVALEN_BINARY_DIR is where the build places the layouts. A layout added to the source
        // tree but not copied by the build fails here.
        QVERIFY2(QFile::exists(QStringLiteral(ORVALEN_BINARY_DIR "/Report Files/") + f), qPrintable(f));
    }
    // The test fixture is not among the shipped layouts, but it must parse as well.
    ReportLayout layout;
    QString error;
    QVERIFY2(ReportLayout::parse(fixtureLayout(), &layout, &error), qPrintable(error));
}

// Builds a document straight from a layout and a query, without ShowReport or a viewer, to check
// how each format turns raw values into cell text and totals.
void tst_report::columnFormats()
{
    ReportLayout layout;
    QString error;
    // {title} is filled from the parameter of that name. The map passed to build spells it TITLE,
    // so parameter names match regardless of case.
    QVERIFY2(ReportLayout::parse(R"({ "title": "Formats {title}", "parameters": [ { "name": "title" } ], "columns": [
        { "field": "t", "width": 30 },
        { "field": "c", "width": 15, "format": "code" },
        { "field": "m", "width": 30, "format": "money", "thousands": true },
        { "field": "p", "width": 30, "format": "money" },
        { "field": "d", "width": 20, "format": "date" },
        { "field": "n", "width": 15, "format": "number" },
        { "field": "r", "width": 15, "format": "number", "decimals": 2 } ],
        "grandTotal": { "label": "{count} rows", "columns": [ "m", "p" ] } })", &layout, &error), qPrintable(error));
    ReportQuery q;
    // Three rows: typical values, NULLs, and values that do not fit their format.
    QVERIFY(q.exec(appState().db,
        "SELECT 'Motijheel' AS t, ' 00105 ' AS c, 123456789 AS m, -75 AS p, '2014-12-31' AS d, 7 AS n, 12.5 AS r "
        "UNION ALL SELECT NULL, NULL, 10, NULL, '2014-06-30 10:11:12', NULL, 3 "
        "UNION ALL SELECT '', 'x', 20, 100000, 'not a date', 2.25, NULL"));
    auto doc = ReportDocument::build(layout, q, {{"TITLE", "of a test"}}, &error);
    QVERIFY2(doc, qPrintable(error));
    QCOMPARE(doc->title(), QStringLiteral("Formats of a test"));
    const QList<ReportLine> rows = linesOf(*doc, Kind::Detail);
    QCOMPARE(rows.size(), 3);
    // Money values are minor units: 123456789 becomes 1,234,567.89 with thousands on, and -75
    // becomes -0.75. The code is trimmed, the date is written day/month/year, and two decimals pad
    // 12.5 to 12.50.
    QCOMPARE(rows[0].cells, (QStringList{"Motijheel", "00105", "1,234,567.89", "-0.75", "31/12/2014", "7", "12.50"}));
    // NULL gives an empty cell, a date with a time keeps only the date, and 3 prints as 3.00 in a
    // two-decimal number column.
    QCOMPARE(rows[1].cells, (QStringList{"", "", "0.10", "", "30/06/2014", "", "3.00"}));
    // Empty text and an unparsable date pass through unchanged. Without thousands, the money
    // column prints 100000 as 1000.00.
    QCOMPARE(rows[2].cells, (QStringList{"", "x", "0.20", "1000.00", "not a date", "2.25", ""}));
    // Totals are exact sums of paise: 0.10 + 0.20 adds no binary dust.
    const QList<ReportLine> grand = linesOf(*doc, Kind::GrandTotal);
    QCOMPARE(grand.size(), 1);
    QCOMPARE(grand[0].text, QStringLiteral("3 rows"));
    // Worked through: 123456789 + 10 + 20 = 123456819 minor units, shown as 1,234,568.19. For the
    // other column, -75 + 100000 = 99925, shown as 999.25 with no grouping, and its NULL adds
    // nothing. {count} in the label became 3.
    QCOMPARE(grand[0].cells, (QStringList{"", "", "1,234,568.19", "999.25", "", "", ""}));
}

// Runs the fixture through ShowReport as the application does and checks the page model: the
// repeated page headers, the footer numbering, how far down lines reach, and the order and sums of
// the groups.
void tst_report::groupedReportPageModel()
{
    seedFixture();
    installLayout("rptFixtureGroups.json", fixtureLayout());
    // Collects every message the report shows, so a count of zero means no message was raised.
    MessageLog log;
    ReportViewer *viewer = ShowReport(FixtureSql, {QDate(2014, 12, 31)}, "rptFixtureGroups.rpt",
                                      {{"entryname", "Deposits Analysis"}});
    QVERIFY2(viewer, qPrintable(log.texts().join(" | ")));
    QCOMPARE(log.count(), 0);
    const ReportDocument &doc = viewer->document();
    // The 2013 entry is filtered out by the date parameter, leaving the 100 entries of Offices.
    QCOMPARE(doc.rowCount(), 100);
    QVERIFY2(doc.pageCount() >= 3, qPrintable(QString::number(doc.pageCount())));

    // Every page: title, subtitle from the first row, the parameter, the
    // column headings, and "Page N of M"; no line runs into the footer.
    const QStringList headings{"A/C Code", "Account Name", "Date", "Amount in Tk."};
    // The lowest point a line may reach: the page height less the bottom margin and the footer
    // band.
    const double bottom = doc.pageSize().height() - ReportDocument::Margin - ReportDocument::FooterHeight;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QVector<ReportLine> lines = doc.page(p).lines;
        QVERIFY(lines.size() > 4);
        QCOMPARE(lines[0].kind, Kind::Title);
        QCOMPARE(lines[0].text, QStringLiteral("Closing Figures by Office"));
        QCOMPARE(lines[1].text, QStringLiteral("Closing date 31/12/2014"));
        QCOMPARE(lines[2].kind, Kind::Parameter);
        QCOMPARE(lines[2].text, QStringLiteral("Statement: Deposits Analysis"));
        QCOMPARE(lines[3].kind, Kind::ColumnHeader);
        QCOMPARE(lines[3].cells, headings);
        QVERIFY(lines[4].kind != Kind::ColumnHeader);
        QCOMPARE(doc.footerText(p), QStringLiteral("Page %1 of %2").arg(p + 1).arg(doc.pageCount()));
        for (const ReportLine &l : lines)
            QVERIFY(l.top + l.height <= bottom + 0.01);
        // A group header never ends a page.
        QVERIFY(lines.last().kind != Kind::GroupHeader);
    }

    // Groups in order, each office's rows together and in the query's order,
    // with exact subtotals and the grand total.
    QStringList outline;
    Money motijheel, dhaka, all;
    QStringList motijheelAccounts;
    QString office;
    // Header texts of the open level-0 and level-1 groups, used to check the text of a continued
    // header.
    QStringList open{"", ""};
    int repeated = 0;
    for (const ReportLine &l : body(doc)) {
        switch (l.kind) {
        case Kind::GroupHeader:
            // A group going on over a page break is named again at the top.
            if (l.repeated) {
                QCOMPARE(l.text, open[l.level] + " (continued)");
                ++repeated;
                break;
            }
            open[l.level] = l.text;
            outline << QStringLiteral("H%1 %2").arg(l.level).arg(l.text);
            if (l.level == 1)
                office = l.text.left(5);
            break;
        case Kind::GroupTotal:
        case Kind::GrandTotal:
            outline << QStringLiteral("T%1 %2 = %3").arg(l.kind == Kind::GrandTotal ? QString("G") : QString::number(l.level),
                                                        l.text, l.cells[3]);
            break;
        case Kind::Detail: {
            // The amount is the fourth cell. Its grouping commas are removed before parsing so the
            // sum stays exact in Money.
            const Money m = Money::parse(QString(l.cells[3]).remove(u','));
            all += m;
            if (office == "00105") {
                motijheel += m;
                motijheelAccounts << l.cells[0];
            }
            if (office == "00105" || office == "00106")
                dhaka += m;
            QCOMPARE(l.cells[2], QStringLiteral("31/12/2014"));
            break;
        }
        default:
            break;
        }
    }
    // Expected total for one office, by index, recomputed from amountOf so that it does not depend
    // on the report.
    auto sum = [](int o) {
        Money m;
        for (int a = 1; a <= Offices[o].accounts; ++a)
            m += Money::fromMinor(amountOf(o, a));
        return m;
    };
    // At least two continued headers, since three or more pages split groups.
    QVERIFY(repeated >= 2);
    QCOMPARE(motijheel, sum(1));
    QCOMPARE(dhaka, sum(1) + sum(2));
    QCOMPARE(all, sum(0) + sum(1) + sum(2));
    QCOMPARE(motijheelAccounts.size(), 40);
    QCOMPARE(motijheelAccounts.first(), QStringLiteral("A0001"));
    QCOMPARE(motijheelAccounts.last(), QStringLiteral("A0040"));
    // Inside the office, rows keep the query's order by account code, even though the query
    // interleaves the offices.
    QVERIFY(std::is_sorted(motijheelAccounts.begin(), motijheelAccounts.end()));
    // Controlling office 00100 comes before 00200 even though Agrabad is first in Offices. Each
    // total follows its group's last detail, and the grand total closes the report.
    const QStringList expected{
        "H0 Controlling office 00100  Dhaka RO",
        "H1 00105  Motijheel",
        "T1 Total of Motijheel (40 accounts) = " + sum(1).toGrouped(),
        "H1 00106  Dilkusha",
        "T1 Total of Dilkusha (35 accounts) = " + sum(2).toGrouped(),
        "T0 Total of Dhaka RO = " + (sum(1) + sum(2)).toGrouped(),
        "H0 Controlling office 00200  Chittagong RO",
        "H1 00205  Agrabad",
        "T1 Total of Agrabad (25 accounts) = " + sum(0).toGrouped(),
        "T0 Total of Chittagong RO = " + sum(0).toGrouped(),
        "TG Grand Total = " + (sum(0) + sum(1) + sum(2)).toGrouped(),
    };
    QCOMPARE(outline, expected);
}

// Same report as the page-model test, but saved as PDF and read back as text with pdftotext, to
// check what a reader of the file actually sees.
void tst_report::groupedReportAsPdf()
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    QVERIFY2(!pdftotext.isEmpty(), PopplerMissing);
    seedFixture();
    installLayout("rptFixtureGroups.json", fixtureLayout());
    MessageLog log;
    ReportViewer *viewer = ShowReport(FixtureSql, {QDate(2014, 12, 31)}, "rptFixtureGroups.rpt",
                                      {{"entryname", "Deposits Analysis"}});
    QVERIFY(viewer);
    const int pages = viewer->document().pageCount();
    QTemporaryDir out;
    const QString pdf = out.filePath("fixture.pdf");
    // saveAsPdfTo returns whether the file was written. The log check after it shows the save
    // raised no message.
    QVERIFY(viewer->saveAsPdfTo(pdf));
    QCOMPARE(log.count(), 0);
    saveForReview("report_fixture.pdf", [&pdf](const QString &path) { return QFile::copy(pdf, path); });

    QProcess proc;
    proc.start(pdftotext, {"-layout", pdf, "-"});
    QVERIFY(proc.waitForFinished(30000));
    QCOMPARE(proc.exitCode(), 0);
    const QString text = QString::fromUtf8(proc.readAllStandardOutput());
    // pdftotext ends each page with a form feed, so splitting gives one piece per page plus an
    // empty one at the end, which is removed here.
    QStringList pageTexts = text.split(u'\f');
    if (pageTexts.last().trimmed().isEmpty())
        pageTexts.removeLast();
    QCOMPARE(pageTexts.size(), pages);
    for (int p = 0; p < pages; ++p) {
        const QString &t = pageTexts[p];
        QVERIFY2(t.contains("Closing Figures by Office"), qPrintable(t));
        QVERIFY(t.contains("Closing date 31/12/2014"));
        QVERIFY(t.contains("Statement: Deposits Analysis"));
        QVERIFY(t.contains("A/C Code"));
        QVERIFY(t.contains("Amount in Tk."));
        QVERIFY(t.contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages)));
    }
    Money motijheel, grand;
    for (int a = 1; a <= 40; ++a)
        motijheel += Money::fromMinor(amountOf(1, a));
    for (int o = 0; o < Offices.size(); ++o) {
        for (int a = 1; a <= Offices[o].accounts; ++a)
            grand += Money::fromMinor(amountOf(o, a));
    }
    // With -layout the label and its figure stay on one line, separated by spaces, hence " +".
    // escape makes the figure's commas and dot match literally.
    QVERIFY(text.contains(QRegularExpression("Total of Motijheel \\(40 accounts\\) +" + QRegularExpression::escape(motijheel.toGrouped()))));
    QVERIFY(text.contains(QRegularExpression("Grand Total +" + QRegularExpression::escape(grand.toGrouped()))));
    // The two spaces in the header may come out as one in the extracted text, so both forms are
    // accepted.
    QVERIFY(text.contains("Controlling office 00200  Chittagong RO") || text.contains("Controlling office 00200 Chittagong RO"));
    QVERIFY(text.contains("31/12/2014"));
}

void tst_report::pdfInPartsAndPrintRange()
{
    // A long report is written by several threads and the parts joined: the
    // file reads as the one written at once, page for page.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    QVERIFY2(!pdftotext.isEmpty() && !pdfinfo.isEmpty(), PopplerMissing);
    seedFixture();
    ReportLayout layout;
    QString error;
    QVERIFY2(ReportLayout::parse(fixtureLayout(), &layout, &error), qPrintable(error));
    ReportQuery q;
    // The date is bound to the placeholder of the SQL that layout.querySql returns for the fixture
    // query.
    QVERIFY(q.exec(appState().db, layout.querySql(FixtureSql), {QDate(2014, 12, 31)}));
    auto doc = ReportDocument::build(layout, q, {{"entryname", "Deposits Analysis"}}, &error);
    QVERIFY2(doc, qPrintable(error));
    const int pages = doc->pageCount();
    // The fixture fills exactly three pages, which the pdfinfo page check and the print range
    // below rely on.
    QCOMPARE(pages, 3);
    QTemporaryDir out;
    // Runs a poppler tool and returns its standard output through text. It fails on a timeout, on
    // a nonzero exit, or on any text at all on stderr.
    auto run = [](const QString &program, const QStringList &args, QString *text) {
        QProcess proc;
        proc.start(program, args);
        if (!proc.waitForFinished(30000) || proc.exitCode() != 0)
            return false;
        *text = QString::fromUtf8(proc.readAllStandardOutput());
        // Poppler says so on stderr when it has to repair a file.
        return proc.readAllStandardError().trimmed().isEmpty();
    };
    QString whole, info;
    // The last argument is the number of parts. One part writes the file in a single pass, which
    // is the reference text.
    QVERIFY(ReportRenderer(*doc).writePdf(out.filePath("whole.pdf"), &error, 1));
    QVERIFY(run(pdftotext, {"-layout", out.filePath("whole.pdf"), "-"}, &whole));
    for (int parts : {2, 3}) {
        const QString file = out.filePath(QStringLiteral("parts%1.pdf").arg(parts));
        QVERIFY2(ReportRenderer(*doc).writePdf(file, &error, parts), qPrintable(error));
        QString text;
        QVERIFY(run(pdfinfo, {file}, &info));
        // The joined file must report three pages and keep the report title in its metadata.
        QVERIFY2(info.contains(QRegularExpression("Pages: +3\\n")), qPrintable(info));
        QVERIFY2(info.contains("Closing Figures by Office"), qPrintable(info));
        QVERIFY(run(pdftotext, {"-layout", file, "-"}, &text));
        // The text of each joined file must equal the single-pass text exactly.
        QCOMPARE(text, whole);
        if (!grabFolder().isEmpty())
            QFile::copy(file, QDir(grabFolder()).filePath(QFileInfo(file).fileName()));
    }
    QVERIFY(whole.indexOf("Page 1 of 3") < whole.indexOf("Page 2 of 3"));
    QVERIFY(whole.indexOf("Page 2 of 3") < whole.indexOf("Page 3 of 3"));

    // Printing keeps to the pages chosen in the print dialog.
    QPrinter printer(QPrinter::HighResolution);
    ReportRenderer::preparePrinter(*doc, &printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath("printed.pdf"));
    // Pages 2 to 3, as chosen in a dialog. print must honour the range, so page 1 is absent from
    // the output.
    printer.setFromTo(2, 3);
    QVERIFY(ReportRenderer(*doc).print(&printer));
    QString printed;
    QVERIFY(run(pdftotext, {"-layout", out.filePath("printed.pdf"), "-"}, &printed));
    QVERIFY(!printed.contains("Page 1 of 3"));
    QVERIFY(printed.indexOf("Page 2 of 3") >= 0 && printed.indexOf("Page 2 of 3") < printed.indexOf("Page 3 of 3"));
}

void tst_report::groupsOrderTheRows_data()
{
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QStringList>("expected");
    // Rows arrive as b1 a1 B2 a2 c1: groups compare without regard to case,
    // and inside a group the query's order stays.
    QTest::newRow("ascending") << "ascending" << QStringList{"a", "a1", "a2", "b", "b1", "B2", "c", "c1"};
    QTest::newRow("descending") << "descending" << QStringList{"c", "c1", "b", "b1", "B2", "a", "a1", "a2"};
    // query keeps the order the rows arrive in and starts a new group whenever the value changes,
    // so a appears twice and B heads a group of its own.
    QTest::newRow("query") << "query" << QStringList{"b", "b1", "a", "a1", "B", "B2", "a", "a2", "c", "c1"};
}

// Installs a one-column layout with one group whose sort mode comes from the data row, then lists
// the headers and values in the order they appear.
void tst_report::groupsOrderTheRows()
{
    QFETCH(QString, sort);
    QFETCH(QStringList, expected);
    installLayout("rptSorted.json", QStringLiteral(R"({ "title": "Sorted", "columns": [ { "field": "v", "width": 20 } ],
        "groups": [ { "field": "g", "header": "{g}", "sort": "%1" } ] })").arg(sort).toUtf8());
    MessageLog log;
    ReportViewer *viewer = ShowReport("SELECT 'b' AS g, 'b1' AS v UNION ALL SELECT 'a', 'a1' UNION ALL SELECT 'B', 'B2' "
                                      "UNION ALL SELECT 'a', 'a2' UNION ALL SELECT 'c', 'c1';",
                                      {}, "rptSorted.rpt");
    QVERIFY2(viewer, qPrintable(log.texts().join(" | ")));
    QStringList outline;
    for (const ReportLine &l : body(viewer->document()))
        outline << (l.kind == Kind::Detail ? l.cells[0] : l.text);
    QCOMPARE(outline, expected);
}

// Columns wider than the paper: the document scales down so that the whole table fits between the
// margins.
void tst_report::wideColumnsAreScaledToFit()
{
    ReportLayout layout;
    QString error;
    QVERIFY2(ReportLayout::parse(R"({ "title": "Wide", "orientation": "landscape", "columns": [
        { "field": "a", "width": 120 }, { "field": "b", "width": 120 }, { "field": "c", "width": 120 } ] })",
                                 &layout, &error), qPrintable(error));
    ReportQuery q;
    QVERIFY(q.exec(appState().db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                                 "SELECT i AS a, 'b' || i AS b, 'c' AS c FROM n"));
    auto doc = ReportDocument::build(layout, q, {}, &error);
    QVERIFY2(doc, qPrintable(error));
    // 360 mm of columns on 297 mm landscape paper: everything drawn smaller,
    // more rows to a page, the table from margin to margin.
    QCOMPARE(doc->paperSize().toSize(), QSize(842, 595));
    const double table = ReportDocument::mmToUnits(360);
    QVERIFY(doc->scale() < 1.0);
    // The page is as wide as the full-size table plus both margins. Multiplied by scale, it equals
    // the paper width in layout units.
    QVERIFY(qAbs(doc->pageSize().width() - (table + 2 * ReportDocument::Margin)) < 0.5);
    QVERIFY(qAbs(doc->pageSize().width() * doc->scale() - doc->paperSize().width() * ReportDocument::UnitsPerPoint) < 0.5);
    QCOMPARE(doc->tableLeft(), ReportDocument::Margin);
    QCOMPARE(doc->rowCount(), 200);
    saveForReview("report_wide.pdf", [&](const QString &path) { return ReportRenderer(*doc).writePdf(path, &error); });

    // A narrow table on the same paper stays at full size, centred.
    ReportLayout narrow = layout;
    narrow.columns.resize(1);
    QVERIFY(q.exec(appState().db, "SELECT 1 AS a"));
    auto small = ReportDocument::build(narrow, q, {}, &error);
    QVERIFY(small);
    QCOMPARE(small->scale(), 1.0);
    // Centred: twice the left offset plus the table width makes the page width.
    QVERIFY(qAbs(small->tableLeft() * 2 + small->tableWidth() - small->pageSize().width()) < 0.5);
}

void tst_report::everyLayoutIsReadable_data()
{
    QTest::addColumn<QString>("file");
    // One data row per shipped layout, named after its file.
    const QDir source(QStringLiteral(ORVALEN_SOURCE_DIR "/reports/layouts"));
    for (const QString &f : source.entryList({"*.json"}, QDir::Files))
        QTest::newRow(qPrintable(f)) << source.filePath(f);
}

void tst_report::everyLayoutIsReadable()
{
    // Every shipped layout on rows as wide as a whole bank's figures reach and
    // with names longer than any column: no drawn text runs into another, an
    // amount is printed whole inside its column, a heading is never cut.
    QFETCH(QString, file);
    ReportLayout layout;
    QString error;
    QVERIFY2(ReportLayout::parse(readFile(file), &layout, &error), qPrintable(error));

    const QString longName = QStringLiteral("Wwwwwwwww Mmmmmmmmm ").repeated(8).trimmed();
    const qint64 widest = 99999999999999;   // 999,999,999,999.99
    // Every field the query must supply, keyed in upper case, with the format that decides its
    // test value. Group fields and placeholders that are not columns are added below as text.
    QMap<QString, ReportColumn::Format> fields;
    for (const ReportColumn &c : layout.columns)
        fields.insert(c.field.toUpper(), c.format);
    QStringList texts{layout.title, layout.subtitle, layout.grandTotalLabel};
    for (const ReportGroup &g : layout.groups) {
        if (!fields.contains(g.field.toUpper()))
            fields.insert(g.field.toUpper(), ReportColumn::Format::Text);
        texts << g.header << g.footer;
    }
    // Matches {name} or {name:anything}, with capture 1 as the name. Declared parameters and count
    // are skipped, since the query does not supply them.
    static const QRegularExpression place(QStringLiteral("\\{([^}:]+)(:[^}]*)?\\}"));
    for (const QString &t : texts) {
        for (const QRegularExpressionMatch &m : place.globalMatch(t)) {
            const QString name = m.captured(1).trimmed();
            if (!layout.declaresParameter(name) && name.compare("count", Qt::CaseInsensitive) != 0
                && !fields.contains(name.toUpper()))
                fields.insert(name.toUpper(), ReportColumn::Format::Text);
        }
    }
    // Three rows, each its own group at every level: subtotals as wide as
    // the figures, with a negative one among them.
    QStringList rows;
    for (int r = 0; r < 3; ++r) {
        QStringList values;
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            QString v;
            switch (it.value()) {
            // Money gets the widest value, negated on the middle row. Every other field gets a
            // long value, and codes and texts differ from row to row, so each row forms a group of
            // its own.
            case ReportColumn::Format::Money: v = QString::number(r == 1 ? -widest : widest); break;
            case ReportColumn::Format::Number: v = QStringLiteral("99999999"); break;
            case ReportColumn::Format::Date: v = QStringLiteral("'2014-12-31'"); break;
            case ReportColumn::Format::Code: v = QStringLiteral("'WWWWWWWWWWWWWWW%1'").arg(r); break;
            case ReportColumn::Format::Text: v = QStringLiteral("'%1 %2'").arg(r).arg(longName); break;
            }
            // The quoted alias keeps the upper-case name as the column name.
            values << QStringLiteral("%1 AS \"%2\"").arg(v, it.key());
        }
        rows << QStringLiteral("SELECT ") + values.join(", ");
    }
    ReportParameters parameters;
    // Every declared parameter gets the long name, so texts built from parameters are as long as
    // they can be.
    for (const ReportParameter &p : layout.parameters)
        parameters.insert(p.name, longName);
    ReportQuery q;
    // querySql receives the three-row union as the query to run for this layout. A failure prints
    // the database's own error.
    QVERIFY2(q.exec(appState().db, layout.querySql(rows.join(" UNION ALL "))), qPrintable(q.lastError().text()));
    auto doc = ReportDocument::build(layout, q, parameters, &error);
    QVERIFY2(doc, qPrintable(error));
    QCOMPARE(doc->rowCount(), 3);
    // The table must lie within the margins, allowing half a unit either way.
    QVERIFY(doc->tableLeft() >= ReportDocument::Margin - 0.5);
    QVERIFY(doc->tableLeft() + doc->tableWidth() <= doc->pageSize().width() - ReportDocument::Margin + 0.5);

    const ReportRenderer renderer(*doc);
    if (!grabFolder().isEmpty())
        QVERIFY(renderer.writePdf(QDir(grabFolder()).filePath(QFileInfo(file).completeBaseName() + ".pdf"), &error));
    const QSizeF size = doc->pageSize();
    // An amount with or without thousands grouping, an optional minus and exactly two decimals,
    // and nothing else, so a figure cut at either end fails.
    static const QRegularExpression amount(QStringLiteral("^-?\\d{1,3}(,\\d{3})*\\.\\d\\d$|^-?\\d+\\.\\d\\d$"));
    // Text must keep at least the cell padding inside its column, less half a unit of allowance.
    const double pad = ReportDocument::CellPadding - 0.5;
    int amounts = 0;
    for (int p = 0; p < doc->pageCount(); ++p) {
        QImage image(420, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QList<ReportRenderer::DrawnText> drawn;
        // paintPage also fills drawn with each text it draws: its rect, line kind and column
        // index. The checks compare those rects with the page size, not with the image.
        renderer.paintPage(painter, p, QRectF(0, 0, image.width(), image.height()), &drawn);
        QMap<int, QStringList> headings;
        for (int i = 0; i < drawn.size(); ++i) {
            const ReportRenderer::DrawnText &d = drawn[i];
            const QString where = QStringLiteral("page %1: \"%2\"").arg(p + 1).arg(d.text);
            QVERIFY2(d.rect.left() >= -0.5 && d.rect.right() <= size.width() + 0.5, qPrintable(where));
            // Every pair of texts on the page: an overlap of more than half a unit in both
            // directions counts as one running into the other.
            for (int j = i + 1; j < drawn.size(); ++j) {
                const QRectF both = d.rect.intersected(drawn[j].rect);
                QVERIFY2(both.width() <= 0.5 || both.height() <= 0.5,
                         qPrintable(where + " runs into \"" + drawn[j].text + "\""));
            }
            // Texts that belong to no column, such as titles, skip the column checks.
            if (d.column < 0)
                continue;
            const double left = doc->columnLefts()[d.column];
            QVERIFY2(d.rect.left() >= left + pad && d.rect.right() <= left + doc->columnWidths()[d.column] - pad,
                     qPrintable(where + " leaves its column"));
            if (d.kind == Kind::ColumnHeader) {
                // A heading may wrap onto several drawn lines. Joined with spaces in the order
                // drawn, they must give the whole heading, spaces simplified.
                headings[d.column] << d.text;
            } else if (layout.columns[d.column].format == ReportColumn::Format::Money) {
                QVERIFY2(amount.match(d.text).hasMatch(), qPrintable(where));
                ++amounts;
            }
        }
        for (int c = 0; c < layout.columns.size(); ++c)
            QCOMPARE(headings.value(c).join(' '), layout.columns[c].heading.simplified());
    }
    // The figures are there whole: every detail amount and every total.
    const QList<ReportLine> details = linesOf(*doc, Kind::Detail);
    for (const ReportLine &l : details) {
        for (int c = 0; c < layout.columns.size(); ++c) {
            if (layout.columns[c].format == ReportColumn::Format::Money)
                QVERIFY(l.cells[c] == "999,999,999,999.99" || l.cells[c] == "-999,999,999,999.99"
                        || l.cells[c] == "999999999999.99" || l.cells[c] == "-999999999999.99");
        }
    }
    // Counts every non-empty money cell on detail and total lines. The drawn amounts must match
    // that count, so no figure is dropped or drawn twice.
    int expected = 0;
    for (int p = 0; p < doc->pageCount(); ++p) {
        for (const ReportLine &l : doc->page(p).lines) {
            if (l.kind == Kind::Detail || l.kind == Kind::GroupTotal || l.kind == Kind::GrandTotal) {
                for (int c = 0; c < layout.columns.size(); ++c)
                    expected += layout.columns[c].format == ReportColumn::Format::Money && !l.cells[c].isEmpty();
            }
        }
    }
    QCOMPARE(amounts, expected);
}

// A query with no rows shows one information message and opens no window.
void tst_report::emptyResultShowsNoReport()
{
    seedFixture();
    installLayout("rptFixtureGroups.json", fixtureLayout());
    MessageLog log;
    QVERIFY(!ShowReport(FixtureSql, {QDate(2020, 12, 31)}, "rptFixtureGroups.rpt"));
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.shown()[0].text, QStringLiteral("There is no record found."));
    QCOMPARE(log.shown()[0].title, QStringLiteral("No Record found"));
    QCOMPARE(log.shown()[0].icon, Messages::Icon::Information);
    // No rows never reaches the layout, even one that does not exist.
    log.clear();
    QVERIFY(!ShowReport(FixtureSql, {QDate(2020, 12, 31)}, "rptNoSuchReport.rpt"));
    QCOMPARE(log.texts(), QStringList{"There is no record found."});
    QVERIFY(m_area->subWindowList().isEmpty());
}

void tst_report::failuresAreReported_data()
{
    QTest::addColumn<QByteArray>("layout");       // empty: no layout file
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("messages");    // starts of the texts shown, in order
    QTest::addColumn<QString>("description");

    const QString good = QStringLiteral("SELECT * FROM TBL_BRANCH");
    const QByteArray layout = R"({ "title": "Offices", "columns": [ { "field": "STR_BRANCH_CODE", "width": 20 } ] })";
    // Each expected text only needs to start the shown message, and the description must appear in
    // the last one.
    QTest::newRow("missing layout") << QByteArray() << good << QStringList{"Unexpected error.\r"}
                                    << "rptFailure.json was not found";
    QTest::newRow("malformed layout") << QByteArray(R"({ "title": "Offices", "columns": )") << good
                                      << QStringList{"Unexpected error.\r"} << "rptFailure.json is not a valid layout";
    QTest::newRow("layout names a field the query lacks")
        << QByteArray(R"({ "title": "Offices", "columns": [ { "field": "STR_NO_SUCH", "width": 20 } ] })") << good
        << QStringList{"Unexpected error.\r"} << "STR_NO_SUCH";
    QTest::newRow("text names a field the query lacks")
        << QByteArray(R"({ "title": "Offices of {STR_REGION}", "columns": [ { "field": "STR_BRANCH_CODE", "width": 20 } ] })")
        << good << QStringList{"Unexpected error.\r"} << "STR_REGION";
    // The query's own message first, then the report's.
    QTest::newRow("bad sql") << layout << QStringLiteral("SELECT * FROM TBL_NO_SUCH_TABLE")
                             << QStringList{"1    no such table", "Unexpected error.\r"} << "no such table: TBL_NO_SUCH_TABLE";
    // The third row cannot be read: told as a read that fails at once.
    QTest::newRow("a read that fails part way")
        << layout
        << QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3) SELECT "
                          "printf('%05d', i) AS STR_BRANCH_CODE, CASE WHEN i = 3 THEN abs(-9223372036854775807 - 1) "
                          "END AS x FROM n")
        << QStringList{"1    integer overflow", "Unexpected error.\r"} << "integer overflow";
}

// Each failure opens no window and ends with a critical "Error" message naming the cause.
// Afterwards a good report still opens.
void tst_report::failuresAreReported()
{
    QFETCH(QByteArray, layout);
    QFETCH(QString, sql);
    QFETCH(QStringList, messages);
    QFETCH(QString, description);
    // One branch, so the good query returns a row and only the layout or SQL can fail.
    seedBranch(*m_db, "00105", "Motijheel", 0, "00100");
    if (!layout.isEmpty())
        installLayout("rptFailure.json", layout);
    MessageLog log;
    // The report name maps to rptFailure.json. In the first row that file was never installed.
    QVERIFY(!ShowReport(sql, {}, "rptFailure.rpt"));
    QCOMPARE(log.count(), messages.size());
    for (int i = 0; i < messages.size(); ++i)
        QVERIFY2(log.shown()[i].text.startsWith(messages[i]), qPrintable(log.shown()[i].text));
    const Messages::Request &last = log.shown().last();
    QCOMPARE(last.title, QStringLiteral("Error"));
    QCOMPARE(last.icon, Messages::Icon::Critical);
    QVERIFY2(last.text.contains(description), qPrintable(last.text));
    QVERIFY(m_area->subWindowList().isEmpty());

    // The application goes on: the next report opens.
    installLayout("rptOffices.json", R"({ "title": "Offices", "columns": [ { "field": "STR_BRANCH_CODE", "width": 20 } ] })");
    log.clear();
    QVERIFY(ShowReport("SELECT * FROM TBL_BRANCH", {}, "rptOffices.rpt"));
    QCOMPARE(log.count(), 0);
    QCOMPARE(m_area->subWindowList().size(), 1);
}

void tst_report::viewerNavigatesAndZooms()
{
    seedFixture();
    installLayout("rptFixtureGroups.json", fixtureLayout());
    MessageLog log;
    ReportViewer *viewer = ShowReport(FixtureSql, {QDate(2014, 12, 31)}, "rptFixtureGroups.rpt",
                                      {{"entryname", "Deposits Analysis"}});
    QVERIFY(viewer);
    QCOMPARE(m_area->subWindowList().size(), 1);
    QMdiSubWindow *sub = m_area->subWindowList().first();
    QCOMPARE(sub->widget(), viewer);
    // A viewer opened in the area fills it maximised, titled after the document.
    QVERIFY(sub->isMaximized());
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Closing Figures by Office"));
    // Lets pending events run before the child widgets are looked up and read.
    QApplication::processEvents();

    ReportPageView *preview = viewer->findChild<ReportPageView *>("previewReport");
    QVERIFY(preview);
    const int pages = viewer->document().pageCount();
    QCOMPARE(preview->pageCount(), pages);
    QCOMPARE(preview->currentPage(), 1);

    // QVERIFY2 inside the lambda returns from the lambda only, so a missing action is recorded as
    // a failure while the test goes on.
    auto trigger = [&](const char *name) {
        QAction *a = viewer->findChild<QAction *>(name);
        QVERIFY2(a, name);
        a->trigger();
    };
    trigger("actNextPage");
    QCOMPARE(preview->currentPage(), 2);
    QCOMPARE(viewer->findChild<QSpinBox *>("spnPage")->value(), 2);
    trigger("actLastPage");
    QCOMPARE(preview->currentPage(), pages);
    // Next on the last page stays on the last page.
    trigger("actNextPage");
    QCOMPARE(preview->currentPage(), pages);
    trigger("actFirstPage");
    QCOMPARE(preview->currentPage(), 1);
    // Changing the spin box moves the view as well.
    viewer->findChild<QSpinBox *>("spnPage")->setValue(3);
    QCOMPARE(preview->currentPage(), 3);
    QCOMPARE(viewer->findChild<QLabel *>("lblPageCount")->text().trimmed(), QStringLiteral("of %1").arg(pages));

    trigger("actFitWidth");
    const qreal fitted = preview->zoomFactor();
    trigger("actZoomIn");
    QVERIFY(preview->zoomFactor() > fitted);
    // Two steps out from one step above fit-width end below it.
    trigger("actZoomOut");
    trigger("actZoomOut");
    QVERIFY(preview->zoomFactor() < fitted);
    trigger("actFitWidth");
    trigger("actFirstPage");
    QApplication::processEvents();
    grabForReview(m_main.get(), "report_viewer");
    QCOMPARE(log.count(), 0);
}

// Six thousand rows make over a hundred pages, to check that the view paints only the pages that
// can be seen.
void tst_report::viewerDrawsOnlyThePagesInSight()
{
    installLayout("rptMany.json", R"({ "title": "Many Rows", "columns": [ { "field": "n", "width": 20, "format": "number" },
        { "field": "name", "width": 80 }, { "field": "amount", "width": 40, "format": "money", "thousands": true } ],
        "grandTotal": { "columns": [ "amount" ] } })");
    MessageLog log;
    ReportViewer *viewer = ShowReport("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 6000) "
                                      "SELECT n, 'Account holder ' || n AS name, n * 1001 AS amount FROM r", {}, "rptMany.rpt");
    QVERIFY2(viewer, qPrintable(log.texts().join(" | ")));
    ReportPageView *view = viewer->preview();
    const int pages = viewer->document().pageCount();
    QVERIFY2(pages > 100, qPrintable(QString::number(pages)));
    QCOMPARE(viewer->findChild<QLabel *>("lblPageCount")->text().trimmed(), QStringLiteral("of %1").arg(pages));

    // Grabbing the viewer as soon as it is open draws its first page, and
    // only what is in sight.
    auto ink = [](const QImage &image) {
        int dark = 0;
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2)
                dark += qGray(image.pixel(x, y)) < 96;
        }
        return dark;
    };
    QVERIFY(ink(viewer->grab().toImage()) > 200);
    // pagesPainted counts the pages drawn so far. Grabbing at the first page should paint one
    // page, or two when the next one shows.
    QVERIFY2(view->pagesPainted() >= 1 && view->pagesPainted() <= 2, qPrintable(QString::number(view->pagesPainted())));
    viewer->findChild<QAction *>("actLastPage")->trigger();
    int before = view->pagesPainted();
    QVERIFY(ink(view->grab().toImage()) > 200);
    // Jumping to the last page paints only what is now in sight, measured from the count taken
    // before.
    QVERIFY(view->pagesPainted() - before >= 1 && view->pagesPainted() - before <= 2);
    viewer->findChild<QAction *>("actFitPage")->trigger();
    before = view->pagesPainted();
    view->grab();
    // Fit-page shows a page whole, with at most parts of its neighbours, so at most three pages
    // are painted.
    QVERIFY(view->pagesPainted() - before <= 3);
    QCOMPARE(view->currentPage(), pages);
    QApplication::processEvents();
    grabForReview(m_main.get(), "report_viewer_last_page");
}

void tst_report::branchList()
{
    // The shipped branch list over the installed layout.
    QDir().mkpath(ProgramFolder::reportFilesDir());
    // Uses the copy the build placed in the binary tree, so the test covers the installed layout.
    QVERIFY(QFile::copy(QStringLiteral(ORVALEN_BINARY_DIR "/Report Files/rptBranches.json"),
                        QDir(ProgramFolder::reportFilesDir()).filePath("rptBranches.json")));
    // Names for branch types 0, 3 and 5, so the type column has text.
    QVERIFY(m_db->exec("INSERT INTO TBL_BRANCH_TYPE VALUES (0, 'Branch Office'), (3, 'Regional Office'), (5, 'Head Office')"));
    seedBranch(*m_db, "00018", "HEAD OFFICE", 5, "00018");
    seedBranch(*m_db, "00200", "Chittagong RO", 3, "00018");
    seedBranch(*m_db, "00205", "Agrabad", 0, "00200");
    seedBranch(*m_db, "00100", "Dhaka RO", 3, "00018");
    seedBranch(*m_db, "00105", "Motijheel", 0, "00100");
    seedBranch(*m_db, "00106", "Dilkusha", 0, "00100");
    MessageLog log;
    ReportViewer *viewer = ShowReport("Select * from qbranch", {}, "rptBranches.rpt");
    QVERIFY2(viewer, qPrintable(log.texts().join(" | ")));
    const ReportDocument &doc = viewer->document();
    QCOMPARE(doc.title(), QStringLiteral("Branch List"));
    saveForReview("report_branches.pdf", [viewer](const QString &path) { return viewer->saveAsPdfTo(path); });
    QCOMPARE(doc.pageCount(), 1);
    QStringList outline;
    for (const ReportLine &l : body(doc))
        outline << (l.kind == Kind::Detail ? l.cells.join(" | ") : l.text);
    // Each controlling office groups the offices under it, and the head office controls itself.
    // Each group ends with its count, and the report ends with the total.
    QCOMPARE(outline, (QStringList{
        "Controlling office 00018  HEAD OFFICE",
        "00018 | HEAD OFFICE | Head Office | HEAD OFFICE",
        "00200 | Chittagong RO | Regional Office | HEAD OFFICE",
        "00100 | Dhaka RO | Regional Office | HEAD OFFICE",
        "Offices: 3",
        "Controlling office 00100  Dhaka RO",
        "00105 | Motijheel | Branch Office | Dhaka RO",
        "00106 | Dilkusha | Branch Office | Dhaka RO",
        "Offices: 2",
        "Controlling office 00200  Chittagong RO",
        "00205 | Agrabad | Branch Office | Chittagong RO",
        "Offices: 1",
        "Total offices: 6",
    }));
}

void tst_report::viewerOpensInTheMainWindow()
{
    // Without a chosen area the viewer finds the application's main window.
    m_viewerArea.reset();
    m_main.reset();
    MessageLog log;
    frmMDIForm main;
    main.show();
    seedBranch(*m_db, "00105", "Motijheel", 0, "00100");
    installLayout("rptOffices.json", R"({ "title": "Offices", "columns": [ { "field": "STR_BRANCH_CODE", "width": 20 } ] })");
    ReportViewer *viewer = ShowReport("SELECT * FROM TBL_BRANCH", {}, "rptOffices.rpt");
    QVERIFY(viewer);
    QMdiSubWindow *sub = main.mdiArea()->activeSubWindow();
    QVERIFY(sub);
    QCOMPARE(sub->widget(), viewer);
    QVERIFY(sub->isMaximized());
    // Closing the viewer releases it.
    QPointer<ReportViewer> watch(viewer);
    sub->close();
    QTRY_VERIFY(watch.isNull());
}

void tst_report::viewerOpensAloneWithItsFirstPage()
{
    // With no main window (a tool that shows a report) the viewer is a window
    // of its own, and grabbed at once it already shows its first page whole.
    m_viewerArea.reset();
    m_main.reset();
    installLayout("rptOffices.json", R"({ "title": "Offices", "columns": [ { "field": "STR_BRANCH_CODE", "width": 20 } ] })");
    seedBranch(*m_db, "00105", "Motijheel", 0, "00100");
    MessageLog log;
    // unique_ptr takes ownership, since no MDI area holds this viewer.
    std::unique_ptr<ReportViewer> viewer(ShowReport("SELECT * FROM TBL_BRANCH", {}, "rptOffices.rpt"));
    QVERIFY(viewer);
    QVERIFY(viewer->isWindow());
    const QImage shot = viewer->grab().toImage();
    // A height over 400 shows the window already has a real size when it is first grabbed.
    QVERIFY2(shot.height() > 400, qPrintable(QString::number(shot.height())));
    QVERIFY(viewer->preview()->pagesPainted() >= 1);
}

// Creates the application object that the windows need and runs every private slot of tst_report.
QTEST_MAIN(tst_report)
#include "tst_report.moc"
