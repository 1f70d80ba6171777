#pragma once

#include "reportlayout.h"

#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class QSqlQuery;

// Named values a caller hands to a report, shown where the layout names them
// ("entryname" -> "Deposits Analysis").
using ReportParameters = QMap<QString, QString>;

// One printed line of a report page. Positions are in tenths of a point on
// the page the document was laid out for.
struct ReportLine
{
    enum class Kind : quint8 {
        Title, Subtitle, Parameter, ColumnHeader, Detail, GroupHeader, GroupTotal, GrandTotal
    };

    Kind kind = Kind::Detail;
    quint8 level = 0;       // group level of a group header or subtotal
    bool repeated = false;  // a group header repeated on the page its group goes on to
    float top = 0;
    QString text;           // title, subtitle, parameter, group header, label of a total
    QStringList cells;      // one per column: headings, values, totals ("" where none)
};

struct ReportPage
{
    QVector<ReportLine> lines;
};

// A report laid out in pages: what the renderer draws and what tests read.
// It holds the rows once, as the texts that are printed.
class ReportDocument
{
public:
    // Units: tenths of a point.
    static constexpr double UnitsPerPoint = 10.0;
    static constexpr double Margin = 360;          // half an inch
    static constexpr double FooterHeight = 220;
    static constexpr double CellPadding = 30;
    static double lineHeight(ReportLine::Kind kind);
    static double mmToUnits(double mm) { return mm * 72.0 / 25.4 * UnitsPerPoint; }

    // Lays out the rows of q, which has been run and may stand on its first
    // row already. Returns nullptr with *error when the layout names a field
    // the query does not give, or the query fails while it is read.
    static std::unique_ptr<ReportDocument> build(const ReportLayout &layout, QSqlQuery &q,
                                                 const ReportParameters &parameters, QString *error);

    const ReportLayout &layout() const { return m_layout; }
    QString title() const { return m_title; }
    int pageCount() const { return int(m_pages.size()); }
    const ReportPage &page(int index) const { return m_pages[index]; }
    int rowCount() const { return m_rows; }
    QString footerText(int pageIndex) const;   // "Page N of M"

    // The page the lines are placed on: A4 in the layout's orientation,
    // enlarged by 1/scale() when the columns are wider than the paper.
    QSizeF pageSize() const { return m_pageSize; }
    QSizeF paperSize() const;                   // A4 in points, the layout's orientation
    double scale() const { return m_scale; }
    double tableLeft() const { return m_tableLeft; }
    double tableWidth() const { return m_tableWidth; }
    const QVector<double> &columnLefts() const { return m_columnLeft; }
    const QVector<double> &columnWidths() const { return m_columnWidth; }

    // Lines of every page of a kind (tests and callers that look for a text).
    QList<const ReportLine *> linesOf(ReportLine::Kind kind) const;

private:
    ReportDocument() = default;
    friend class ReportBuilder;

    ReportLayout m_layout;
    QString m_title;
    QVector<ReportPage> m_pages;
    int m_rows = 0;
    QSizeF m_pageSize;
    double m_scale = 1.0;
    double m_tableLeft = 0;
    double m_tableWidth = 0;
    QVector<double> m_columnLeft;
    QVector<double> m_columnWidth;
};
