#include "showreport.h"

#include "reportquery.h"
#include "reportviewer.h"

#include "core/db/appstate.h"
#include "core/values/messages.h"


namespace {

void unexpectedError(const QString &description)
{
    Messages::inform(QStringLiteral("Unexpected error.") + u'\r' + description, Messages::Icon::Critical,
                     QStringLiteral("Error"));
}

QString describe(const QSqlError &e)
{
    return e.databaseText().isEmpty() ? e.driverText() : e.databaseText();
}

} // namespace

ReportViewer *ShowReport(const QString &sql, const QVariantList &params, const QString &reportFile,
                         const ReportParameters &parameters)
{
    DbConnection &db = appState().db;
    // The layout is read first because its groups order the rows; a missing
    // one is only reported when there are rows to show.
    ReportLayout layout;
    QString layoutError;
    const bool haveLayout = ReportLayout::load(reportFile, &layout, &layoutError);

    // The rows are read once: the first tells whether there is a report, and
    // the layout streams the rest from the same query.
    // A read that fails, at once or part way, is told one way.
    const auto failedRead = [](const QSqlError &e) {
        reportDbFailure(e);
        unexpectedError(describe(e));
        return nullptr;
    };
    ReportQuery q;
    if (!q.exec(db, haveLayout ? layout.querySql(sql) : sql, params))
        return failedRead(q.lastError());
    if (!q.isValid()) {
        Messages::inform(QStringLiteral("There is no record found."), Messages::Icon::Information,
                         QStringLiteral("No Record found"));
        return nullptr;
    }
    if (!haveLayout) {
        unexpectedError(layoutError);
        return nullptr;
    }
    QString error;
    std::unique_ptr<ReportDocument> doc = ReportDocument::build(layout, q, parameters, &error);
    const QSqlError failed = q.lastError();
    q.finish();
    if (!doc) {
        if (failed.isValid())
            return failedRead(failed);
        unexpectedError(error);
        return nullptr;
    }
    return ReportViewer::open(std::move(doc));
}
