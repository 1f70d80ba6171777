#pragma once

#include "reportdocument.h"
#include "reporttext.h"

#include <QList>
#include <QRectF>
#include <QString>

class QIODevice;
class QPainter;
class QPrinter;

// Draws the pages of a laid-out report with QPainter. The same drawing serves
// the viewer, the printer and PDF; a page is scaled to fit whatever paper it
// is drawn on and centred on it. Only the page asked for is made and drawn.
class ReportRenderer
{
public:
    explicit ReportRenderer(const ReportDocument &doc);

    // A text as drawn on a page, in the page's units: what a check of a
    // layout's legibility reads.
    struct DrawnText
    {
        QString text;
        QRectF rect;
        ReportLine::Kind kind = ReportLine::Kind::Detail;
        int column = -1;        // the column of a cell or heading line
    };

    // One page into target, a rectangle in the painter's device coordinates;
    // with drawn, also lists every text drawn.
    void paintPage(QPainter &painter, int pageIndex, const QRectF &target, QList<DrawnText> *drawn = nullptr) const;

    // Every page, or with chosenRange the pages chosen in the print dialog;
    // false when the printer cannot be started.
    bool print(QPrinter *printer, bool chosenRange = true) const;

    // Writes the report as a PDF file, page by page (replacing the file only
    // when complete). A long report is written in parts at once, one thread
    // each, and the parts joined; parts > 0 sets their number.
    bool writePdf(const QString &fileName, QString *error, int parts = 0) const;

    // A4 in the report's orientation, drawn edge to edge (the page carries its
    // own margins).
    static void preparePrinter(const ReportDocument &doc, QPrinter *printer);

private:
    class Page;
    // Pages [from, to) into a PDF written to device.
    bool writePdfPages(QIODevice *device, int from, int to) const;
    const ReportDocument &m_doc;
    ReportFaces m_faces;
};
