// Renders a grouped report of about a hundred pages to PDF and prints the
// time taken and the peak memory. Run by hand:
//   build/bench/bench_report [rows]
#include "core/appstate.h"
#include "core/connection.h"
#include "core/messages.h"
#include "core/programfolder.h"
#include "core/report/reportdocument.h"
#include "core/report/reportlayout.h"
#include "core/report/reportrenderer.h"
#include "core/report/reportviewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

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

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 4400;

    QTemporaryDir dir;
    ProgramFolder::setPath(dir.path());
    Messages::setHandler([](const Messages::Request &) { return Messages::Answer::Yes; });
    if (!OpenConnectionTo(ProgramFolder::databaseFile())) {
        std::fprintf(stderr, "cannot create the database\n");
        return 1;
    }
    DbConnection &db = appState().db;
    {
        Transaction tx(db);
        for (int i = 0; i < rows; ++i) {
            db.execute(QStringLiteral("INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, '2014-12-31', ?, ?, '2015-01-02 10:00:00')"),
                       {QStringLiteral("A%1").arg(i % 400, 4, 10, QLatin1Char('0')),
                        QStringLiteral("%1").arg(100 + i / 400, 5, 10, QLatin1Char('0')),
                        qint64(i) * 104729 % 999999999, QStringLiteral("Account holder number %1").arg(i)});
        }
        tx.commit();
    }
    ReportLayout layout;
    QString error;
    if (!ReportLayout::parse(Layout, &layout, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString sql = layout.querySql(QStringLiteral(
        "SELECT substr(STR_BRANCH_CODE, 1, 4) AS CTRL, * FROM TBL_CLOSING_ENTRIES WHERE DT_CLOSING_DATE = ? "
        "ORDER BY STR_BRANCH_CODE, STR_ACCOUNT_CODE"));
    const QString pdf = dir.filePath(QStringLiteral("bench.pdf"));
    const QString hwmBefore = statusValue("VmHWM:");

    QElapsedTimer total;
    total.start();
    QSqlQuery q;
    if (!db.run(q, sql, {QStringLiteral("2014-12-31")})) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
        return 1;
    }
    auto doc = ReportDocument::build(layout, q, {{QStringLiteral("entryname"), QStringLiteral("Deposits Analysis")}}, &error);
    q.finish();
    if (!doc) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const qint64 laidOut = total.nsecsElapsed();
    ReportRenderer renderer(*doc);
    if (!renderer.writePdf(pdf, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const qint64 done = total.nsecsElapsed();

    std::printf("rows %d, pages %d, PDF %lld KiB\n", doc->rowCount(), doc->pageCount(),
                QFileInfo(pdf).size() / 1024);
    std::printf("query and layout %.1f ms, PDF %.1f ms, total %.1f ms\n", laidOut / 1e6, (done - laidOut) / 1e6,
                done / 1e6);
    std::printf("peak memory (VmHWM) before the report %s, after %s\n", qPrintable(hwmBefore),
                qPrintable(statusValue("VmHWM:")));

    // The preview draws every page once more, into the preview's own pictures.
    const int pages = doc->pageCount();
    QElapsedTimer preview;
    preview.start();
    ReportViewer viewer(std::move(doc));
    viewer.preview()->updatePreview();
    std::printf("preview of %d pages %.1f ms, peak memory (VmHWM) %s\n", pages, preview.nsecsElapsed() / 1e6,
                qPrintable(statusValue("VmHWM:")));
    return 0;
}
