// Two measurements of the report engine. Run by hand:
//   build/bench/bench_report [rows]
//     a grouped report of about a hundred pages: query and layout, PDF, and
//     the viewer up to its first painted page, with the peak memory;
//   build/bench/bench_report region [offices] [runs]
//     the largest report, Region Wise Consolidated assets (about 4,100 pages
//     for 1,021 offices), through ShowReport as the menu runs it: time until
//     the viewer's first page is painted and to the whole PDF, each in a child
//     process of its own for its peak memory, against the sqlite3 tool running
//     the report's SQL on the same file (warm cache, output to /dev/null);
//   build/bench/bench_report --small
//     both, at 400 rows and 6 offices, one run each.
// Each checks the rows it reports and their grand total against the seed.
#include "core/db/appstate.h"
#include "core/db/connection.h"
#include "core/db/programfolder.h"
#include "core/db/schema.h"
#include "core/report/reportdocument.h"
#include "core/report/reportlayout.h"
#include "core/report/reportquery.h"
#include "core/report/reportrenderer.h"
#include "core/report/reportids.h"
#include "core/report/reportviewer.h"
#include "core/report/showreport.h"
#include "core/values/messages.h"
#include "reports/reportdispatch.h"

#include "benchsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QPixmap>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Returns the rest of the first /proc/self/status line that starts with key, with its spacing
// collapsed, so "VmHWM:     51234 kB" gives "51234 kB". It returns "?" when the file cannot be
// read or no line matches, so a missing figure still prints.
QString statusValue(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return QString::fromLatin1(line.mid(qstrlen(key))).simplified();
    }
    return QStringLiteral("?");
}

// The process's peak resident set so far. On Linux ru_maxrss is in kilobytes, which is why callers
// divide by 1024 for MB.
long peakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

using Bench::median;

// True when the picture holds ink: the page was drawn, not just its frame.
bool hasText(const QImage &image)
{
    // Converting to RGB32 lets every scanline be read as QRgb words whatever format grab()
    // produced.
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    int dark = 0;
    // Every second row and column is sampled, a quarter of the pixels. A 1000x760 grab gives 500 x
    // 380 = 190,000 samples, and more than 200 of them must be darker than gray 96.
    for (int y = 0; y < img.height(); y += 2) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); x += 2)
            dark += qGray(line[x]) < 96;
    }
    return dark > 200;
}

// The folder must be set before databaseFile() is asked, since the file name comes from it.
bool openDatabase(const QString &folder)
{
    ProgramFolder::setPath(folder);
    Bench::printMessages(nullptr);   // Yes creates the new database
    return OpenConnectionTo(ProgramFolder::databaseFile());
}

// The database made as the program makes it, but without the program's
// one-copy lock: the phases open it in processes of their own.
bool makeUnlockedDatabase(const QString &folder)
{
    // The steps short-circuit in order, so a failed mkpath skips the open and a failed open skips
    // the migration; the migration's error text is dropped.
    ProgramFolder::setPath(folder);
    const QString file = ProgramFolder::databaseFile();
    QString error;
    return QDir().mkpath(QFileInfo(file).path()) && appState().db.open(file) && Schema::migrate(appState().db, &error);
}

// Two group levels, controlling office then office, each with a subtotal of the amount and a grand
// total over all. The query feeding it must arrive sorted so that equal CTRL values and equal
// branch codes are adjacent.
const char *Layout = R"json({
  "title": "Closing Figures by Office",
  "subtitle": "Closing date {DT_CLOSING_DATE:date}",
  "parameters": [ { "name": "entryname", "label": "Statement" } ],
  "columns": [
    { "field": "STR_ACCOUNT_CODE", "heading": "A/C Code", "width": 22, "format": "code" },
    { "field": "STR_USER_NAME", "heading": "Account Name", "width": 70 },
    { "field": "DT_CLOSING_DATE", "heading": "Date", "width": 26, "format": "date" },
    { "field": "CR_ACCOUNT_FIGURE", "heading": "Amount in Tk.", "width": 40, "format": "money", "thousands": true }
  ],
  "groups": [
    { "field": "CTRL", "header": "Controlling office {CTRL}", "footer": "Total of {CTRL}", "subtotals": [ "CR_ACCOUNT_FIGURE" ] },
    { "field": "STR_BRANCH_CODE", "header": "Office {STR_BRANCH_CODE}", "footer": "Total of {STR_BRANCH_CODE} ({count} accounts)",
      "subtotals": [ "CR_ACCOUNT_FIGURE" ] }
  ],
  "grandTotal": { "label": "Grand Total", "columns": [ "CR_ACCOUNT_FIGURE" ] }
})json";

int smallReport(int rows)
{
    // The directory and the database in it are removed when the function returns, on every path.
    QTemporaryDir dir;
    if (!openDatabase(dir.path())) {
        std::fprintf(stderr, "cannot create the database\n");
        return 1;
    }
    DbConnection &db = appState().db;
    Money seeded;
    {
        // All seed rows go in one transaction. The expected total is added up from the same
        // amounts, so the report can be checked against it.
        Transaction tx(db);
        for (int i = 0; i < rows; ++i) {
            // Worked through: row i gets account A followed by i % 400 in four digits and branch
            // 100 + i / 400 in five digits, so rows 0 to 399 are A0000 to A0399 in office 00100,
            // and with 4,400 rows the offices run from 00100 to 00110.
            const qint64 amount = qint64(i) * 104729 % 999999999;
            seeded += Money::fromMinor(amount);
            db.execute(QStringLiteral("INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, '2014-12-31', ?, ?, '2015-01-02 10:00:00')"),
                       {QStringLiteral("A%1").arg(i % 400, 4, 10, QLatin1Char('0')),
                        QStringLiteral("%1").arg(100 + i / 400, 5, 10, QLatin1Char('0')),
                        amount, QStringLiteral("Account holder number %1").arg(i)});
        }
        tx.commit();
    }
    ReportLayout layout;
    QString error;
    if (!ReportLayout::parse(Layout, &layout, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // CTRL is the first four characters of the branch code, so ordering by branch code also orders
    // by CTRL, as the outer group needs. Offices 00100 to 00109 fall under 0010 and 00110 under
    // 0011.
    const QString sql = layout.querySql(QStringLiteral(
        "SELECT substr(STR_BRANCH_CODE, 1, 4) AS CTRL, * FROM TBL_CLOSING_ENTRIES WHERE DT_CLOSING_DATE = ? "
        "ORDER BY STR_BRANCH_CODE, STR_ACCOUNT_CODE"));
    const QString pdf = dir.filePath(QStringLiteral("bench.pdf"));
    // Read before the query starts, so the later figure shows how far the report raised the peak
    // above what seeding had already reached.
    const QString hwmBefore = statusValue("VmHWM:");

    QElapsedTimer total;
    total.start();
    ReportQuery q;
    if (!q.exec(db, sql, {QStringLiteral("2014-12-31")})) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        return 1;
    }
    auto doc = ReportDocument::build(layout, q, {{QStringLiteral("entryname"), QStringLiteral("Deposits Analysis")}}, &error);
    // The query is finished right after the build and before the result is checked, so it is
    // released on the error path as well.
    q.finish();
    if (!doc) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const qint64 laidOut = total.nsecsElapsed();
    {
        // The renderer is scoped so that its destruction falls inside the PDF time taken just
        // below.
        ReportRenderer renderer(*doc);
        if (!renderer.writePdf(pdf, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    const qint64 done = total.nsecsElapsed();

    std::printf("rows %d, pages %d, PDF %lld KiB\n", doc->rowCount(), doc->pageCount(),
                QFileInfo(pdf).size() / 1024);
    std::printf("query and layout %.1f ms, PDF %.1f ms, total %.1f ms\n", laidOut / 1e6, (done - laidOut) / 1e6,
                done / 1e6);
    std::printf("peak memory (VmHWM) before the report %s, after %s\n", qPrintable(hwmBefore),
                qPrintable(statusValue("VmHWM:")));

    const QString grand = Bench::grandTotal(*doc, QStringLiteral("CR_ACCOUNT_FIGURE"));
    // The grand total is compared as text in grouped form, so both sides must be formatted by
    // Money::toGrouped for the comparison to hold.
    if (!Bench::expect(doc->rowCount() == rows && grand == seeded.toGrouped(),
                       QStringLiteral("the report shows %1 rows, grand total %2; the seed makes %3 rows, %4")
                           .arg(doc->rowCount())
                           .arg(grand)
                           .arg(rows)
                           .arg(seeded.toGrouped())))
        return 1;
    // The page count is taken now because doc is moved into the viewer next and is empty
    // afterwards.
    const int pages = doc->pageCount();
    QElapsedTimer shown;
    shown.start();
    ReportViewer viewer(std::move(doc));
    viewer.resize(1000, 760);
    viewer.show();
    // grab() paints the widget on demand, so the time printed next covers building the viewer and
    // drawing its first page.
    const bool painted = hasText(viewer.grab().toImage());
    std::printf("viewer of %d pages, first page painted %.1f ms%s, peak memory (VmHWM) %s\n", pages,
                shown.nsecsElapsed() / 1e6, painted ? "" : " (NOTHING DRAWN)", qPrintable(statusValue("VmHWM:")));
    // The exit code reports whether anything was drawn; the timings are only printed.
    return painted ? 0 : 1;
}

// ---- Region scale -------------------------------------------------------

const QDate Closing(2014, 12, 31);

// The same request the menu makes for this report. The plan carries the SQL, its bound values and
// the layout file name that ShowReport needs.
ReportDispatch::Plan regionPlan()
{
    ReportDispatch::Request r;
    r.reportCode = ReportId::AssetLiability;
    r.scope = ReportDispatch::Scope::RegionConsolidated;
    r.date = Closing;
    return ReportDispatch::plan(r);
}

// A head office, regional offices and branches; every office keeps the same
// ledger of accounts, a third of them assets. *assetRows and *assets: what
// the report must show.
bool seedRegion(int offices, int accounts, qint64 *assetRows, Money *assets)
{
    // Rows are added to *assetRows and *assets, so the caller must start both at zero.
    DbConnection &db = appState().db;
    Transaction tx(db);
    bool ok = true;
    const QStringList kinds{"Deposits", "Advances", "Investments", "Fixed Assets", "Cash in Hand", "Balances with Banks"};
    for (int a = 0; ok && a < accounts; ++a) {
        // Worked through: a = 0 picks A, a = 1 picks I, a = 2 picks E, so the accounts with a % 3
        // == 0 are the asset rows. Out of 550 accounts that is 184 per office.
        const QChar cls = QStringLiteral("ALIE").at(a % 3 == 0 ? 0 : 1 + a % 3);
        const QString code = QString(cls) + QStringLiteral("%1").arg(1000 + a, 4, 10, QLatin1Char('0'));
        ok = db.execute(QStringLiteral("INSERT INTO TBL_ACCOUNT VALUES (?, ?, 3, ?, 'Y', 'CO')"),
                        {code, QStringLiteral("%1 under head %2, account %3").arg(kinds[a % kinds.size()]).arg(a / 20).arg(a),
                         QString(cls) + QStringLiteral("0%1").arg(a / 20, 3, 10, QLatin1Char('0'))});
    }
    for (int o = 0; ok && o < offices; ++o) {
        const QString code = QStringLiteral("%1").arg(10018 + o, 5, 10, QLatin1Char('0'));
        // Office 0 is its own controller. Offices 1 to 40 report to office 0's code. Later offices
        // are spread over offices 1 to 40 by o % 40, so o = 41 goes to 10020, which is office 2,
        // and o = 80 goes to 10019, which is office 1.
        const int type = o == 0 ? 5 : o <= 40 ? 3 : 0;
        const QString ctrl = o == 0 ? code : o <= 40 ? QStringLiteral("10018")
                                                     : QStringLiteral("%1").arg(10018 + 1 + o % 40, 5, 10, QLatin1Char('0'));
        ok = db.execute(QStringLiteral("INSERT INTO TBL_BRANCH VALUES (?, ?, ?, ?, ' ')"),
                        {code, QStringLiteral("Office number %1 of the region").arg(o), type, ctrl});
    }
    // One prepared statement is rebound for every row. With 1,021 offices and 550 accounts that is
    // 561,550 inserts, 187,864 of them asset rows.
    QSqlQuery insert(db.handle());
    ok = ok && insert.prepare(QStringLiteral("INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, '2014-12-31', ?, 'bench', "
                                             "'2015-01-02 10:00:00')"));
    // Each loop also tests ok, so the first failed insert stops seeding and the transaction is
    // left uncommitted.
    for (int o = 0; ok && o < offices; ++o) {
        const QString office = QStringLiteral("%1").arg(10018 + o, 5, 10, QLatin1Char('0'));
        for (int a = 0; ok && a < accounts; ++a) {
            const QChar cls = QStringLiteral("ALIE").at(a % 3 == 0 ? 0 : 1 + a % 3);
            insert.bindValue(0, QString(cls) + QStringLiteral("%1").arg(1000 + a, 4, 10, QLatin1Char('0')));
            insert.bindValue(1, office);
            // Up to crores, now and then far beyond.
            const qint64 amount = 1 + (qint64(o) * 7919 + qint64(a) * 104729) % 5000000000LL
                                  + (a % 97 == 0 ? 1000000000000000LL : 0);
            insert.bindValue(2, amount);
            if (cls == u'A') {
                ++*assetRows;
                *assets += Money::fromMinor(amount);
            }
            ok = insert.exec();
        }
    }
    // The commit runs only when every insert succeeded.
    return ok && tx.commit();
}

// The report's SQL as ShowReport runs it, with its values written in.
QString inlinedSql(const ReportDispatch::Plan &plan)
{
    ReportLayout layout;
    QString error;
    // When the layout cannot be loaded the result is an empty string.
    if (!ReportLayout::load(plan.reportFile, &layout, &error))
        return {};
    // Each ? in the query is replaced by the next bound value in single quotes, with dates written
    // in ISO form and embedded quotes doubled. A date gives '2014-12-31' and O'Hara gives
    // 'O''Hara'. A ? with no value left becomes ''.
    const QString sql = layout.querySql(plan.sql);
    QString out;
    int p = 0;
    for (QChar c : sql) {
        if (c != u'?') {
            out += c;
            continue;
        }
        const QVariant v = plan.params.value(p++);
        const QString text = v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
        out += u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
    }
    return out + u';';
}

bool installLayout(const QString &reportFile)
{
    // The layout is looked up in "Report Files" beside the bench executable's parent folder and
    // copied into the program folder's report directory. A copy already there is kept as it is.
    const QString from = ReportLayout::findLayoutFile(QCoreApplication::applicationDirPath() + QStringLiteral("/../Report Files"),
                                                      reportFile);
    QDir().mkpath(ProgramFolder::reportFilesDir());
    const QString to = QDir(ProgramFolder::reportFilesDir()).filePath(QFileInfo(from).fileName());
    // It fails only when no layout was found or the copy failed.
    return !from.isEmpty() && (QFile::exists(to) || QFile::copy(from, to));
}

// One phase in this process: "first" shows the report and paints its first
// page; "pdf" shows it and writes the whole PDF. Prints "ms pages peakKiB".
int regionPhase(const QString &phase, const QString &folder)
{
    // This runs in a child process started by runPhase, which lets its peak memory stand apart
    // from the parent and from the other phase.
    if (!openDatabase(folder))
        return 1;
    const ReportDispatch::Plan plan = regionPlan();
    if (!installLayout(plan.reportFile))
        return 1;
    // The viewer opens maximised in a main window, as in the program.
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1280, 960);
    main.show();
    ReportViewer::setMdiArea(area);
    // Pending events are handled so the main window is up before the clock starts and before the
    // baseline peak is read.
    QCoreApplication::processEvents();
    const long before = peakKiB();
    QElapsedTimer t;
    t.start();
    // For the pdf phase, shown records the time until ShowReport returned. The last field is then
    // the PDF writing alone. In the first phase shown stays 0 and the last field equals the total.
    ReportViewer *viewer = ShowReport(plan.sql, plan.params, plan.reportFile);
    if (!viewer)
        return 1;
    bool ok = true;
    double shown = 0;
    if (phase == QLatin1String("first")) {
        const QImage shot = viewer->grab().toImage();
        ok = hasText(shot);
        if (!ok)
            std::fprintf(stderr, "the first page shows nothing (%dx%d)\n", shot.width(), shot.height());
    } else {
        shown = t.nsecsElapsed() / 1e6;
        const QString pdf = QDir(folder).filePath(QStringLiteral("region.pdf"));
        ok = viewer->saveAsPdfTo(pdf);
        // The PDF is deleted straight after writing; only its time and success are kept.
        QFile::remove(pdf);
    }
    const double ms = t.nsecsElapsed() / 1e6;
    // Seven fields separated by spaces: total ms, pages, peak KiB, baseline KiB, last-step ms,
    // rows and grand total. runPhase rejects any other count, so the grand total text must contain
    // no space.
    std::printf("%.1f %d %ld %ld %.1f %d %s\n", ms, viewer->document().pageCount(), peakKiB(), before, ms - shown,
                viewer->document().rowCount(), qPrintable(Bench::grandTotal(viewer->document(), QStringLiteral("CR_ACCOUNT_FIGURE"))));
    std::fflush(stdout);
    return ok ? 0 : 1;
}

// The seven fields printed by regionPhase, in the same order.
struct PhaseResult
{
    double ms = 0;
    int pages = 0;
    long peak = 0;
    long before = 0;
    double last = 0;        // the PDF phase: writing the file
    qint64 rows = 0;
    QString grandTotal;
};

bool runPhase(const QString &phase, const QString &folder, PhaseResult *r)
{
    QProcess p;
    // This executable is started again in region-phase mode with the phase and the database
    // folder. It is waited on without a time limit.
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("region-phase"), phase, folder});
    // A crash, a nonzero exit or a wait failure all count as failure, and the child's stderr is
    // shown.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "the %s phase failed: %s\n", qPrintable(phase), p.readAllStandardError().constData());
        return false;
    }
    const QByteArray out = p.readAllStandardOutput();
    // simplified() drops the trailing newline and collapses runs of spaces, so a split on single
    // spaces yields the fields.
    const QList<QByteArray> f = out.simplified().split(' ');
    if (f.size() != 7) {
        std::fprintf(stderr, "the %s phase printed: %s\n", qPrintable(phase), out.constData());
        return false;
    }
    *r = {f[0].toDouble(), f[1].toInt(), f[2].toLong(), f[3].toLong(), f[4].toDouble(), f[5].toLongLong(),
          QString::fromLatin1(f[6])};
    return true;
}

// The SQL file is fed to the tool's stdin and its output is thrown away. The time includes
// starting the tool. It returns -1 when the tool fails or exits nonzero.
double sqliteTool(const QString &tool, const QString &db, const QString &sqlFile)
{
    QProcess p;
    p.setStandardInputFile(sqlFile);
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(tool, {db});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return -1;
    return t.nsecsElapsed() / 1e6;
}

void printMachine(const QString &folder)
{
    QFile cpu(QStringLiteral("/proc/cpuinfo"));
    QString model;
    if (cpu.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : cpu.readAll().split('\n')) {
            // Only the first CPU's model line is used. If none is found the model prints empty.
            if (line.startsWith("model name")) {
                model = QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
                break;
            }
        }
    }
    const QStorageInfo disk(folder);
    std::printf("machine: %s, %d CPUs; %s on %s (%s)\n", qPrintable(model), QThread::idealThreadCount(),
                qPrintable(QSysInfo::prettyProductName()), disk.device().constData(), disk.fileSystemType().constData());
}

int regionReport(int offices, int runs)
{
    // If sqlite3 is not on PATH, the tool runs and the ratio columns are skipped.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    QTemporaryDir dir;
    printMachine(dir.path());
    qint64 assetRows = 0;
    Money assets;
    // 550 accounts per office, so 1,021 offices give the 561,550 closing rows counted above.
    if (!makeUnlockedDatabase(dir.path()) || !seedRegion(offices, 550, &assetRows, &assets)) {
        std::fprintf(stderr, "cannot prepare the database\n");
        return 1;
    }
    const ReportDispatch::Plan plan = regionPlan();
    if (!installLayout(plan.reportFile)) {
        std::fprintf(stderr, "no layout %s\n", qPrintable(plan.reportFile));
        return 1;
    }
    const QString sqlFile = dir.filePath(QStringLiteral("report.sql"));
    {
        QFile f(sqlFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(inlinedSql(plan).toUtf8()) < 0)
            return 1;
    }
    // The parent's connection is closed before the phases, which open the database in processes of
    // their own, and before the sqlite3 tool reads the same file.
    appState().db.close();

    QList<double> toolMs, firstMs, pdfMs, writeMs;
    long firstPeak = 0, pdfPeak = 0, base = 0;
    int pages = 0;
    if (!tool.isEmpty())
        sqliteTool(tool, ProgramFolder::databaseFile(), sqlFile);   // warms the cache
    // Each run times the tool, then the first-page phase, then the PDF phase, in that order. Any
    // failure or any mismatch with the seed ends the benchmark.
    for (int i = 0; i < runs; ++i) {
        if (!tool.isEmpty())
            toolMs << sqliteTool(tool, ProgramFolder::databaseFile(), sqlFile);
        PhaseResult first, pdf;
        if (!runPhase(QStringLiteral("first"), dir.path(), &first) || !runPhase(QStringLiteral("pdf"), dir.path(), &pdf))
            return 1;
        for (const PhaseResult *r : {&first, &pdf})
            if (!Bench::expect(r->rows == assetRows && r->grandTotal == assets.toGrouped(),
                               QStringLiteral("the report shows %1 rows, grand total %2; the seed makes %3 rows, %4")
                                   .arg(r->rows)
                                   .arg(r->grandTotal)
                                   .arg(assetRows)
                                   .arg(assets.toGrouped())))
                return 1;
        firstMs << first.ms;
        pdfMs << pdf.ms;
        writeMs << pdf.last;
        // Times are reported as medians over the runs, while peaks and the baseline take the
        // largest value seen. The page count comes from the last run.
        firstPeak = std::max(firstPeak, first.peak);
        pdfPeak = std::max(pdfPeak, pdf.peak);
        base = std::max(base, first.before);
        pages = first.pages;
    }
    const double sqliteMs = median(toolMs);
    std::printf("report 21 Region Wise Consolidated, class A: %d offices, %d pages; medians of %d runs\n", offices,
                pages, runs);
    if (sqliteMs > 0)
        std::printf("  sqlite3 tool, the report's SQL to /dev/null: %.0f ms\n", sqliteMs);
    // The ratio is shown only when a positive sqlite3 time exists. For example, 900 ms against 300
    // ms prints " = 3.00x".
    auto ratio = [&](double ms) { return sqliteMs > 0 ? QStringLiteral(" = %1x").arg(ms / sqliteMs, 0, 'f', 2) : QString(); };
    std::printf("  first page painted in the viewer: %.0f ms%s, peak memory %ld MB (%ld MB before the report)\n",
                median(firstMs), qPrintable(ratio(median(firstMs))), firstPeak / 1024, base / 1024);
    std::printf("  whole PDF: %.0f ms%s (writing the file %.0f ms), peak memory %ld MB\n", median(pdfMs),
                qPrintable(ratio(median(pdfMs))), median(writeMs), pdfPeak / 1024);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const Bench::RuntimeFolder runtime;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    // The region run happens only if the small report passed.
    if (mode == "--small")
        return smallReport(400) != 0 ? 1 : regionReport(6, 1);
    // This mode is internal: runPhase uses it to start each child, with the phase in argv[2] and
    // the folder in argv[3].
    if (mode == "region-phase" && argc > 3)
        return regionPhase(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (mode == "region")
        return regionReport(argc > 2 ? QByteArray(argv[2]).toInt() : 1021, argc > 3 ? QByteArray(argv[3]).toInt() : 3);
    // Any other first argument is read as a row count, and with no argument 4,400 rows are used.
    return smallReport(argc > 1 ? mode.toInt() : 4400);
}
