#pragma once

#include "core/report/reportdocument.h"

#include <QList>

// The lines of a kind on every page of a report, in reading order.
QList<ReportLine> linesOf(const ReportDocument &doc, ReportLine::Kind kind);
