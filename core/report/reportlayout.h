#pragma once

#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <QVector>

// How one report looks: a JSON file in the program folder's "Report Files/",
// one per report file name that the callers pass ("rptBranches.rpt" is read
// from "rptBranches.json"). The rows come from the caller's query; the layout
// only names its columns.
//
// {
//   "title": "Branch List",
//   "subtitle": "Closing date {DT_CLOSING_DATE:date}",   texts take {field},
//   "orientation": "portrait" | "landscape",             {parameter}, {count}
//   "parameters": [ { "name": "entryname", "label": "Statement" } ],
//   "columns": [ { "field": "CR_AMOUNT", "heading": "Amount", "width": 30,
//                  "format": "money", "thousands": true } ],     width in mm
//   "groups": [ { "field": "STR_BRANCH_CODE", "header": "Office {STR_BRANCH_NAME}",
//                 "footer": "Total of {STR_BRANCH_NAME}", "subtotals": ["CR_AMOUNT"],
//                 "sort": "ascending" | "descending" | "query" } ],
//   "grandTotal": { "label": "Grand Total", "columns": ["CR_AMOUNT"] }
// }

struct ReportColumn
{
    enum class Format { Text, Code, Money, Date, Number };

    QString field;
    QString heading;
    double widthMm = 0;
    Format format = Format::Text;
    bool thousands = false;     // money only: "1,234,567.50"
    int decimals = -1;          // number only: fixed decimals, -1 as stored
};

struct ReportParameter
{
    QString name;               // as the caller passes it, e.g. "entryname"
    QString label;              // shown before the value; none shows the value alone
};

struct ReportGroup
{
    // Rows are brought together by their group, as a report control does;
    // "query" keeps the query's own order (its rows must come grouped).
    enum class Sort { Ascending, Descending, Query };

    QString field;
    Sort sort = Sort::Ascending;
    QString header;             // text template; empty: no header line
    QString footer;             // label of the subtotal line
    QStringList subtotals;      // money columns summed per group
};

struct ReportLayout
{
    QString title;
    QString subtitle;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QVector<ReportParameter> parameters;
    QVector<ReportColumn> columns;
    QVector<ReportGroup> groups;
    bool hasGrandTotal = false;
    QString grandTotalLabel;
    QStringList grandTotals;    // money columns summed over the report

    int columnIndex(const QString &field) const;
    // sql, ordered by the sorted groups; within a group the rows keep the
    // query's order.
    QString querySql(const QString &sql) const;   // -1 when the layout has no such column
    bool declaresParameter(const QString &name) const;

    // Reads a layout from JSON text; on failure returns false and says why.
    static bool parse(const QByteArray &json, ReportLayout *layout, QString *error);
    // Reads the layout of a report file name ("rptBranches.rpt") from the
    // report folder; a missing or malformed file returns false with a
    // description the user can act on.
    static bool load(const QString &reportFile, ReportLayout *layout, QString *error);

    // "rptBranches.rpt" -> "rptBranches.json".
    static QString layoutFileName(const QString &reportFile);
    // The layout file in dir whose name matches without regard to case (an
    // exact match first); empty when there is none.
    static QString findLayoutFile(const QString &dir, const QString &reportFile);
};
