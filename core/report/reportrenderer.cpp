#include "reportrenderer.h"

#include "reportdocument.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QDir>

namespace {

using Kind = ReportLine::Kind;
using Format = ReportColumn::Format;

const QColor Ink(0x10, 0x10, 0x10);
const QColor Rule(0x40, 0x40, 0x40);
const QColor HeadingBand(0xe6, 0xe9, 0xee);
const QColor GroupInk(0x1d, 0x33, 0x57);
constexpr double GroupIndent = 120;

Qt::Alignment alignmentOf(Format f)
{
    switch (f) {
    case Format::Money:
    case Format::Number: return Qt::AlignRight;
    case Format::Code:
    case Format::Date: return Qt::AlignHCenter;
    case Format::Text: break;
    }
    return Qt::AlignLeft;
}

} // namespace

QFont ReportRenderer::makeFont(int size, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    // Sizes are in tenths of a point; the painter's scale maps them to the
    // device, so glyph metrics must not be rounded to whole device pixels.
    f.setPixelSize(size);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Any letter spacing turns ligatures off, so "Office" stays searchable
    // and copyable in the PDF instead of becoming "O\ufb03ce".
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);
    return f;
}

ReportRenderer::ReportRenderer(const ReportDocument &doc)
    : m_doc(doc),
      m_title(makeFont(140, true)),
      m_subtitle(makeFont(100, false)),
      m_parameter(makeFont(90, false)),
      m_heading(makeFont(80, true)),
      m_detail(makeFont(80, false)),
      m_group(makeFont(90, true)),
      m_total(makeFont(80, true)),
      m_footer(makeFont(75, false))
{
}

double ReportRenderer::baseline(const Style &style, double top, double height) const
{
    return top + (height + style.metrics.ascent() - style.metrics.descent()) / 2;
}

void ReportRenderer::drawCell(QPainter &p, const Style &style, const QString &text, int column,
                              double y, bool elide) const
{
    if (text.isEmpty())
        return;
    const double left = m_doc.columnLefts()[column] + ReportDocument::CellPadding;
    const double room = m_doc.columnWidths()[column] - 2 * ReportDocument::CellPadding;
    QString shown = text;
    double width = style.metrics.horizontalAdvance(shown);
    // Words may be shortened to their column; amounts and dates never are,
    // a shortened figure would be a wrong figure.
    if (elide && width > room) {
        shown = style.metrics.elidedText(text, Qt::ElideRight, room);
        width = style.metrics.horizontalAdvance(shown);
    }
    double x = left;
    const Qt::Alignment a = alignmentOf(m_doc.layout().columns[column].format);
    if (a & Qt::AlignRight)
        x = left + room - width;
    else if (a & Qt::AlignHCenter)
        x = left + (room - width) / 2;
    p.drawText(QPointF(x, y), shown);
}

void ReportRenderer::paintPage(QPainter &p, int pageIndex, const QRectF &target) const
{
    const ReportPage &page = m_doc.page(pageIndex);
    const QSizeF size = m_doc.pageSize();
    const double s = qMin(target.width() / size.width(), target.height() / size.height());
    const double tableLeft = m_doc.tableLeft();
    const double tableRight = tableLeft + m_doc.tableWidth();
    const double centre = size.width() / 2;
    const int columns = int(m_doc.layout().columns.size());

    p.save();
    p.translate(target.left() + (target.width() - size.width() * s) / 2,
                target.top() + (target.height() - size.height() * s) / 2);
    p.scale(s, s);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const QPen ink(Ink);
    const QPen thin(Rule, 5);
    const QPen firm(Rule, 8);

    auto centred = [&](const Style &st, const QString &text, double top, double height) {
        const QString shown = st.metrics.elidedText(text, Qt::ElideRight, size.width() - 2 * ReportDocument::Margin);
        p.setFont(st.font);
        p.setPen(ink);
        p.drawText(QPointF(centre - st.metrics.horizontalAdvance(shown) / 2, baseline(st, top, height)), shown);
    };

    for (const ReportLine &line : page.lines) {
        const double top = line.top;
        const double h = ReportDocument::lineHeight(line.kind);
        switch (line.kind) {
        case Kind::Title:
            centred(m_title, line.text, top, h);
            break;
        case Kind::Subtitle:
            centred(m_subtitle, line.text, top, h);
            break;
        case Kind::Parameter:
            centred(m_parameter, line.text, top, h);
            break;
        case Kind::ColumnHeader: {
            p.fillRect(QRectF(tableLeft, top, tableRight - tableLeft, h), HeadingBand);
            p.setPen(firm);
            p.drawLine(QPointF(tableLeft, top), QPointF(tableRight, top));
            p.drawLine(QPointF(tableLeft, top + h), QPointF(tableRight, top + h));
            p.setFont(m_heading.font);
            p.setPen(ink);
            const double y = baseline(m_heading, top, h);
            for (int c = 0; c < columns && c < line.cells.size(); ++c)
                drawCell(p, m_heading, line.cells[c], c, y, true);
            break;
        }
        case Kind::Detail: {
            p.setFont(m_detail.font);
            p.setPen(ink);
            const double y = baseline(m_detail, top, h);
            for (int c = 0; c < columns && c < line.cells.size(); ++c) {
                const Format f = m_doc.layout().columns[c].format;
                drawCell(p, m_detail, line.cells[c], c, y, f == Format::Text || f == Format::Code);
            }
            break;
        }
        case Kind::GroupHeader: {
            p.setFont(m_group.font);
            p.setPen(GroupInk);
            const double x = tableLeft + ReportDocument::CellPadding + line.level * GroupIndent;
            const QString shown = m_group.metrics.elidedText(line.text, Qt::ElideRight, tableRight - x);
            p.drawText(QPointF(x, top + h - 50), shown);
            break;
        }
        case Kind::GroupTotal:
        case Kind::GrandTotal: {
            const bool grand = line.kind == Kind::GrandTotal;
            // The label takes the room left of the first total.
            double labelRight = tableRight;
            for (int c = 0; c < columns && c < line.cells.size(); ++c) {
                if (!line.cells[c].isEmpty()) {
                    labelRight = m_doc.columnLefts()[c];
                    break;
                }
            }
            if (grand) {
                p.setPen(firm);
                p.drawLine(QPointF(tableLeft, top + 30), QPointF(tableRight, top + 30));
            }
            p.setPen(thin);
            for (int c = 0; c < columns && c < line.cells.size(); ++c) {
                if (line.cells[c].isEmpty())
                    continue;
                const double l = m_doc.columnLefts()[c] + ReportDocument::CellPadding;
                const double r = l + m_doc.columnWidths()[c] - 2 * ReportDocument::CellPadding;
                if (!grand) {
                    p.drawLine(QPointF(l, top + 15), QPointF(r, top + 15));
                } else {
                    p.drawLine(QPointF(l, top + h - 25), QPointF(r, top + h - 25));
                    p.drawLine(QPointF(l, top + h - 5), QPointF(r, top + h - 5));
                }
            }
            p.setFont(m_total.font);
            p.setPen(ink);
            const double y = baseline(m_total, top + (grand ? 20 : 10), h - (grand ? 40 : 10));
            const double x = tableLeft + ReportDocument::CellPadding + (grand ? 0 : line.level * GroupIndent);
            p.drawText(QPointF(x, y), m_total.metrics.elidedText(line.text, Qt::ElideRight,
                                                                 qMax(0.0, labelRight - x - ReportDocument::CellPadding)));
            for (int c = 0; c < columns && c < line.cells.size(); ++c)
                drawCell(p, m_total, line.cells[c], c, y, false);
            break;
        }
        }
    }

    // Page footer.
    const double footerTop = size.height() - ReportDocument::Margin - ReportDocument::FooterHeight + 80;
    p.setPen(thin);
    p.drawLine(QPointF(tableLeft, footerTop), QPointF(tableRight, footerTop));
    p.setFont(m_footer.font);
    p.setPen(ink);
    const QString footer = m_doc.footerText(pageIndex);
    p.drawText(QPointF(centre - m_footer.metrics.horizontalAdvance(footer) / 2,
                       baseline(m_footer, footerTop, ReportDocument::FooterHeight - 80)),
               footer);
    p.restore();
}

void ReportRenderer::preparePrinter(const ReportDocument &doc, QPrinter *printer)
{
    printer->setFullPage(true);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), doc.layout().orientation, QMarginsF(0, 0, 0, 0)));
    printer->setDocName(doc.title());
    printer->setCreator(QStringLiteral("Orvalen"));
}

bool ReportRenderer::print(QPrinter *printer, bool chosenRange) const
{
    QPainter p;
    if (!p.begin(printer))
        return false;
    int from = 0;
    int to = m_doc.pageCount() - 1;
    if (chosenRange && printer->fromPage() > 0) {
        from = qBound(0, printer->fromPage() - 1, to);
        to = qBound(from, printer->toPage() > 0 ? printer->toPage() - 1 : to, to);
    }
    const QRectF target(0, 0, printer->width(), printer->height());
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer->newPage();
        paintPage(p, i, target);
    }
    return p.end();
}

bool ReportRenderer::writePdf(const QString &fileName, QString *error) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("The file %1 cannot be written: %2").arg(QDir::toNativeSeparators(fileName), file.errorString());
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), m_doc.layout().orientation, QMarginsF(0, 0, 0, 0)));
        writer.setResolution(600);
        writer.setTitle(m_doc.title());
        writer.setCreator(QStringLiteral("Orvalen"));
        QPainter p;
        if (!p.begin(&writer)) {
            *error = QStringLiteral("The file %1 cannot be written.").arg(QDir::toNativeSeparators(fileName));
            return false;
        }
        const QRectF target(0, 0, writer.width(), writer.height());
        for (int i = 0; i < m_doc.pageCount(); ++i) {
            if (i > 0)
                writer.newPage();
            paintPage(p, i, target);
        }
        p.end();
    }
    if (!file.commit()) {
        *error = QStringLiteral("The file %1 cannot be written: %2").arg(QDir::toNativeSeparators(fileName), file.errorString());
        return false;
    }
    return true;
}
