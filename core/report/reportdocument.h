#pragma once

#include "reportlayout.h"

#include <QByteArray>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

class ReportQuery;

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
    bool labelAbove = false;    // a total whose label has a row of its own above the figures
    float top = 0;
    float height = 0;
    QString text;           // title, subtitle, parameter, group header, label of a total
    QStringList cells;      // one per column: headings, values, totals ("" where none)
};

struct ReportPage
{
    QVector<ReportLine> lines;
};

// A report laid out in pages: what the renderer draws and what tests read.
//
// The rows are read once and kept compactly (amounts as paise, texts as their
// UTF-8 bytes); a page's lines and texts are made only when the page is asked
// for. Laying out measures and counts, it paints nothing, so "Page N of M" is
// known before the first page is drawn.
class ReportDocument
{
public:
    // Units: tenths of a point.
    static constexpr double UnitsPerPoint = 10.0;
    static constexpr double Margin = 360;          // half an inch
    static constexpr double FooterHeight = 220;
    static constexpr double CellPadding = 30;
    static constexpr double HeadingLinePitch = 100;
    static constexpr double LabelRowHeight = 120;   // a total's label above its figures
    static constexpr double GroupIndent = 120;      // per group level, of headers and totals
    // The height of a line of a kind; the column headings are at least this
    // tall, and taller where their longest heading needs more lines.
    static double lineHeight(ReportLine::Kind kind);
    static double mmToUnits(double mm) { return mm * 72.0 / 25.4 * UnitsPerPoint; }

    // Lays out the rows of q, which has been run and may stand on its first
    // row already. Returns nullptr with *error when the layout names a field
    // the query does not give, or the query fails while it is read.
    static std::unique_ptr<ReportDocument> build(const ReportLayout &layout, ReportQuery &q,
                                                 const ReportParameters &parameters, QString *error);
    ~ReportDocument();

    const ReportLayout &layout() const { return m_layout; }
    QString title() const { return m_title; }
    int pageCount() const { return int(m_pages.size()); }
    // The lines of a page with their texts.
    ReportPage page(int index) const;
    int rowCount() const { return m_rows; }
    QString footerText(int pageIndex) const;   // "Page N of M"

    // The page the lines are placed on: A4 in the layout's orientation,
    // enlarged by 1/scale() when the columns are wider than the paper.
    QSizeF pageSize() const { return m_pageSize; }
    QSizeF paperSize() const;                   // A4 in points, the layout's orientation
    double scale() const { return m_scale; }
    double tableLeft() const { return m_tableLeft; }
    double tableWidth() const { return m_tableWidth; }
    // Columns are as wide as the layout says, or wider where an amount, a
    // date or a number would not fit.
    const QVector<double> &columnLefts() const { return m_columnLeft; }
    const QVector<double> &columnWidths() const { return m_columnWidth; }
    // Each column's heading broken into the lines it is printed on.
    const QVector<QStringList> &headingLines() const { return m_headingLines; }

private:
    ReportDocument() = default;
    friend class ReportBuilder;

    // What the rows made, in reading order; pages are spans of it.
    struct Entry
    {
        enum Kind : quint8 { Detail, Open, Header, Total, Grand };
        quint32 index = 0;      // detail row, header text or total
        Kind kind = Detail;
        quint8 level = 0;       // group level; for Open the first group opened
    };
    struct Total
    {
        quint32 label = 0;      // text
        quint32 sums = 0;       // first of the sums of the money columns
    };
    struct Page
    {
        quint32 first = 0;
        quint32 end = 0;
        quint32 continued = 0;  // first of its repeated group headers
        quint32 continuedCount = 0;
    };
    struct Continued
    {
        quint32 text = 0;
        quint8 level = 0;
    };

    QString cellText(quint32 row, int column) const;
    QString amountText(int column, qint64 minor) const;
    QStringList totalCells(const Total &t, const QVector<int> &columns) const;

    ReportLayout m_layout;
    QString m_title;
    int m_rows = 0;

    // Rows: per column either an amount or a text.
    QVector<int> m_slot;                // column -> index among its kind
    QVector<bool> m_isMoney;
    int m_textColumns = 0;
    int m_moneyColumns = 0;
    QByteArray m_bytes;                 // every text, UTF-8, one after another
    std::vector<quint32> m_textStart;   // row * textColumns + slot -> its start in m_bytes
    std::vector<qint64> m_money;        // row * moneyColumns + slot

    QStringList m_texts;                // group headers and total labels
    std::vector<qint64> m_sums;
    std::vector<Total> m_totals;
    std::vector<Entry> m_entries;
    QVector<QVector<int>> m_groupTotals;    // money columns summed per group
    QVector<int> m_grandTotals;
    // Totals whose labels find no room left of their figures: per group
    // level, and the grand total.
    QVector<bool> m_groupLabelAbove;
    bool m_grandLabelAbove = false;
    double totalHeight(const Entry &e) const;

    QVector<ReportLine> m_pageHeader;
    double m_headerBottom = 0;
    std::vector<Page> m_pages;
    std::vector<Continued> m_continued;

    QSizeF m_pageSize;
    double m_scale = 1.0;
    double m_tableLeft = 0;
    double m_tableWidth = 0;
    QVector<double> m_columnLeft;
    QVector<double> m_columnWidth;
    QVector<QStringList> m_headingLines;
    double m_columnHeaderHeight = 0;
};
