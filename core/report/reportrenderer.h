#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QString>

class QPainter;
class QPrinter;
class ReportDocument;

// Draws the pages of a laid-out report with QPainter. The same drawing serves
// the preview, the printer and PDF; a page is scaled to fit whatever paper it
// is drawn on and centred on it.
class ReportRenderer
{
public:
    explicit ReportRenderer(const ReportDocument &doc);

    // One page into target, a rectangle in the painter's device coordinates.
    void paintPage(QPainter &painter, int pageIndex, const QRectF &target) const;

    // Every page, or with chosenRange the pages chosen in the print dialog;
    // false when the printer cannot be started.
    bool print(QPrinter *printer, bool chosenRange = true) const;

    // Writes the report as a PDF file (replacing it only when complete).
    bool writePdf(const QString &fileName, QString *error) const;

    // A4 in the report's orientation, drawn edge to edge (the page carries its
    // own margins).
    static void preparePrinter(const ReportDocument &doc, QPrinter *printer);

private:
    struct Style
    {
        QFont font;
        QFontMetricsF metrics;
        explicit Style(const QFont &f) : font(f), metrics(f) {}
    };
    static QFont makeFont(int size, bool bold);

    void drawCell(QPainter &p, const Style &style, const QString &text, int column, double baseline,
                  bool elide) const;
    double baseline(const Style &style, double top, double height) const;

    const ReportDocument &m_doc;
    Style m_title, m_subtitle, m_parameter, m_heading, m_detail, m_group, m_total, m_footer;
};
