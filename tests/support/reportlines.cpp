/*
 * Collects the lines of one kind from every page of a report, page by page and in each page's own
 * order.
 */
#include "reportlines.h"

QList<ReportLine> linesOf(const ReportDocument &doc, ReportLine::Kind kind)
{
    QList<ReportLine> out;
    for (int p = 0; p < doc.pageCount(); ++p) {
        for (ReportLine &l : doc.page(p).lines) {
            if (l.kind == kind)
                out << std::move(l);
        }
    }
    return out;
}
