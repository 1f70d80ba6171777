#pragma once

#include "reportdocument.h"

#include <QString>
#include <QVariantList>

class ReportViewer;

// Shows a report: runs sql (values bound) and, when it returns rows, lays
// them out with the layout of reportFile ("rptBranches.rpt" is read from
// "Report Files/rptBranches.json") in a viewer maximised in the main window.
// No row: "There is no record found." A failure (a refused query, a missing
// or malformed layout, a layout that does not fit the query) is reported as
// "Unexpected error." with its description; the application goes on.
// Returns the viewer, or nullptr when none was shown.
ReportViewer *ShowReport(const QString &sql, const QVariantList &params, const QString &reportFile,
                         const ReportParameters &parameters = {});
