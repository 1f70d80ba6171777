/*
 * Draws laid-out report pages onto any QPainter: the screen view, a printer or a PDF writer.
 * paintPage scales the page's own units into the target rectangle and hands the drawing to a
 * short-lived Page. The Page walks the page's lines by kind, places cells by column position and
 * alignment, and collects text into glyph runs that flush() draws after the fills and rules. When
 * asked, each drawn text is also recorded with its box, kind and column. print() and
 * writePdfPages() call paintPage over a range of pages, and writePdf() can split a long PDF across
 * threads into temporary files that are then joined.
 */
#include "reportrenderer.h"

#include "pdfparts.h"

#include <QDir>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QThread>
#include <memory>
#include <thread>

namespace {

using Kind = ReportLine::Kind;
using Format = ReportColumn::Format;

const QColor Ink(0x10, 0x10, 0x10);
const QColor Rule(0x40, 0x40, 0x40);
const QColor HeadingBand(0xe6, 0xe9, 0xee);
const QColor GroupInk(0x1d, 0x33, 0x57);
constexpr double GroupIndent = ReportDocument::GroupIndent;

// Money and numbers line up on the right, codes and dates are centred, and text is on the left.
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

double baseline(const ReportFace &face, double top, double height)
{
    // This centres the text's ascent-plus-descent box in the band. With top 0, height 100, ascent
    // 40 and descent 10, the baseline falls at 65 and the glyphs span 25 to 75.
    return top + (height + face.ascent() - face.descent()) / 2;
}

} // namespace

// The drawing of one page, in the page's units.
class ReportRenderer::Page
{
public:
    // A Page holds references only and lives for a single paint() call inside paintPage.
    Page(const ReportRenderer &r, QPainter &p, QList<DrawnText> *drawn)
        : m_doc(r.m_doc), m_faces(r.m_faces), m_p(p), m_drawn(drawn)
    {
    }

    void paint(int pageIndex);

private:
    // The texts of a face and colour, drawn together when the page is done:
    // one run of glyphs costs a PDF far less than a text item per cell.
    struct Run
    {
        const ReportFace *face = nullptr;
        QRgb colour = 0;
        // indexes and positions grow together, one position for each glyph index.
        QList<quint32> indexes;
        QList<QPointF> positions;
    };

    void text(const ReportFace &face, double x, double y, const QString &shown, Kind kind, int column = -1,
              const QColor &colour = Ink);
    void flush();
    void cell(const ReportFace &face, const QString &text, int column, double y, Kind kind, bool elide);
    void centred(const ReportFace &face, const QString &text, double top, double height, Kind kind);
    void headings(double top, double height);
    void totals(const ReportLine &line);

    const ReportDocument &m_doc;
    const ReportFaces &m_faces;
    QPainter &m_p;
    QList<DrawnText> *m_drawn;
    std::vector<Run> m_runs;
};

void ReportRenderer::Page::text(const ReportFace &face, double x, double y, const QString &shown, Kind kind, int column,
                                const QColor &colour)
{
    if (shown.isEmpty())
        return;
    // Runs are matched by face address and colour, so the same face in another colour starts a run
    // of its own.
    auto run = std::find_if(m_runs.begin(), m_runs.end(),
                            [&](const Run &r) { return r.face == &face && r.colour == colour.rgb(); });
    if (run == m_runs.end())
        run = m_runs.insert(m_runs.end(), Run{&face, colour.rgb(), {}, {}});
    // When the face gives no glyphs for the text, it is drawn at once with the painter, outside
    // any run.
    if (!face.addGlyphs(QPointF(x, y), shown, &run->indexes, &run->positions)) {
        m_p.setPen(colour);
        face.draw(m_p, QPointF(x, y), shown);
    }
    // The recorded box starts one ascent above the baseline and spans the text's width and the
    // face's height.
    if (m_drawn)
        m_drawn->append({shown, QRectF(x, y - face.ascent(), face.width(shown), face.height()), kind, column});
}

void ReportRenderer::Page::cell(const ReportFace &face, const QString &text, int column, double y, Kind kind, bool elide)
{
    if (text.isEmpty())
        return;
    const double left = m_doc.columnLefts()[column] + ReportDocument::CellPadding;
    const double room = m_doc.columnWidths()[column] - 2 * ReportDocument::CellPadding;
    // Words may be shortened to their column; amounts, dates and numbers
    // never are (their columns are made wide enough for them).
    const QString shown = elide ? face.elided(text, room) : text;
    const double width = face.width(shown);
    double x = left;
    const Qt::Alignment a = alignmentOf(m_doc.layout().columns[column].format);
    // For example, with left 100, room 200 and text 50 wide, right alignment puts the text at 250
    // and centring puts it at 175.
    if (a & Qt::AlignRight)
        x = left + room - width;
    else if (a & Qt::AlignHCenter)
        x = left + (room - width) / 2;
    this->text(face, x, y, shown, kind, column);
}

void ReportRenderer::Page::centred(const ReportFace &face, const QString &text, double top, double height, Kind kind)
{
    const double centre = m_doc.pageSize().width() / 2;
    const QString shown = face.elided(text, m_doc.pageSize().width() - 2 * ReportDocument::Margin);
    this->text(face, centre - face.width(shown) / 2, baseline(face, top, height), shown, kind);
}

void ReportRenderer::Page::headings(double top, double height)
{
    const double tableLeft = m_doc.tableLeft();
    const double tableRight = tableLeft + m_doc.tableWidth();
    m_p.fillRect(QRectF(tableLeft, top, tableRight - tableLeft, height), HeadingBand);
    m_p.setPen(QPen(Rule, 8));
    m_p.drawLine(QPointF(tableLeft, top), QPointF(tableRight, top));
    m_p.drawLine(QPointF(tableLeft, top + height), QPointF(tableRight, top + height));
    const ReportFace &face = m_faces.heading;
    const double pitch = ReportDocument::HeadingLinePitch;
    for (int c = 0; c < m_doc.headingLines().size(); ++c) {
        const QStringList &lines = m_doc.headingLines()[c];
        // The lines of each heading are centred in the band as one block.
        double lineTop = top + (height - lines.size() * pitch) / 2;
        for (const QString &line : lines) {
            cell(face, line, c, baseline(face, lineTop, pitch), Kind::ColumnHeader, false);
            lineTop += pitch;
        }
    }
}

void ReportRenderer::Page::totals(const ReportLine &line)
{
    const int columns = int(m_doc.layout().columns.size());
    const double tableLeft = m_doc.tableLeft();
    const double tableRight = tableLeft + m_doc.tableWidth();
    const bool grand = line.kind == Kind::GrandTotal;
    const ReportFace &face = m_faces.total;
    // Subtotal labels are indented by their group level, as group headers are, while the grand
    // total label starts at the table edge.
    const double x = tableLeft + ReportDocument::CellPadding + (grand ? 0 : line.level * GroupIndent);
    double top = line.top;
    double h = line.height;
    // The label takes the room left of the first total, or a row of its own.
    double labelRight = tableRight;
    // With labelAbove the loop does not run and the label may use the whole table width; otherwise
    // the label stops at the left edge of the first column that holds a figure.
    for (int c = 0; c < columns && c < line.cells.size() && !line.labelAbove; ++c) {
        if (!line.cells[c].isEmpty()) {
            labelRight = m_doc.columnLefts()[c];
            break;
        }
    }
    // The room is clamped at zero, so a figure in the first column leaves no room for the label
    // rather than a negative width.
    const QString label = face.elided(line.text, qMax(0.0, labelRight - x - ReportDocument::CellPadding));
    // A subtotal is ruled off above its figures, or above its label when the
    // label has a row of its own; a grand total is ruled across the table and
    // its figures doubly underlined.
    if (grand) {
        m_p.setPen(QPen(Rule, 8));
        m_p.drawLine(QPointF(tableLeft, top + 30), QPointF(tableRight, top + 30));
    }
    m_p.setPen(QPen(Rule, 5));
    for (int c = 0; c < columns && c < line.cells.size(); ++c) {
        if (line.cells[c].isEmpty())
            continue;
        const double l = m_doc.columnLefts()[c] + ReportDocument::CellPadding;
        const double r = l + m_doc.columnWidths()[c] - 2 * ReportDocument::CellPadding;
        if (!grand) {
            m_p.drawLine(QPointF(l, top + 15), QPointF(r, top + 15));
        } else {
            m_p.drawLine(QPointF(l, top + h - 25), QPointF(r, top + h - 25));
            m_p.drawLine(QPointF(l, top + h - 5), QPointF(r, top + h - 5));
        }
    }
    // The label's own row is taken off the top, and the figures are centred in what remains of the
    // line.
    if (line.labelAbove) {
        const double row = ReportDocument::LabelRowHeight;
        text(face, x, baseline(face, top + (grand ? 40 : 20), row - 20), label, line.kind);
        top += row;
        h -= row;
    }
    // Grand totals keep 20 units above and 20 below for their rules; subtotals keep 10 above for
    // theirs.
    const double y = baseline(face, top + (grand ? 20 : 10), h - (grand ? 40 : 10));
    if (!line.labelAbove)
        text(face, x, y, label, line.kind);
    for (int c = 0; c < columns && c < line.cells.size(); ++c)
        cell(face, line.cells[c], c, y, line.kind, false);
}

void ReportRenderer::Page::flush()
{
    for (const Run &r : m_runs) {
        // A run is empty when every text of its face and colour fell back to direct drawing.
        if (r.indexes.isEmpty())
            continue;
        QGlyphRun glyphs;
        glyphs.setRawFont(r.face->rawFont());
        glyphs.setGlyphIndexes(r.indexes);
        glyphs.setPositions(r.positions);
        m_p.setPen(QColor::fromRgb(r.colour));
        // The positions are already absolute on the page, so the run is drawn at the origin.
        m_p.drawGlyphRun(QPointF(0, 0), glyphs);
    }
    m_runs.clear();
}

void ReportRenderer::Page::paint(int pageIndex)
{
    const ReportPage page = m_doc.page(pageIndex);
    const QSizeF size = m_doc.pageSize();
    const double tableLeft = m_doc.tableLeft();
    const double tableRight = tableLeft + m_doc.tableWidth();
    const int columns = int(m_doc.layout().columns.size());

    for (const ReportLine &line : page.lines) {
        const double top = line.top;
        const double h = line.height;
        switch (line.kind) {
        case Kind::Title:
            centred(m_faces.title, line.text, top, h, line.kind);
            break;
        case Kind::Subtitle:
            centred(m_faces.subtitle, line.text, top, h, line.kind);
            break;
        case Kind::Parameter:
            centred(m_faces.parameter, line.text, top, h, line.kind);
            break;
        case Kind::ColumnHeader:
            headings(top, h);
            break;
        case Kind::Detail: {
            const double y = baseline(m_faces.detail, top, h);
            // A row with fewer cells than columns leaves the remaining columns blank.
            for (int c = 0; c < columns && c < line.cells.size(); ++c) {
                const Format f = m_doc.layout().columns[c].format;
                cell(m_faces.detail, line.cells[c], c, y, line.kind, f == Format::Text || f == Format::Code);
            }
            break;
        }
        case Kind::GroupHeader: {
            const double x = tableLeft + ReportDocument::CellPadding + line.level * GroupIndent;
            // A group header sits on a baseline 50 units above the bottom of its line, indented by
            // level and elided at the table's right edge.
            text(m_faces.group, x, top + h - 50, m_faces.group.elided(line.text, tableRight - x), line.kind, -1, GroupInk);
            break;
        }
        case Kind::GroupTotal:
        case Kind::GrandTotal:
            totals(line);
            break;
        }
    }

    // Page footer.
    const double footerTop = size.height() - ReportDocument::Margin - ReportDocument::FooterHeight + 80;
    m_p.setPen(QPen(Rule, 5));
    m_p.drawLine(QPointF(tableLeft, footerTop), QPointF(tableRight, footerTop));
    const QString footer = m_doc.footerText(pageIndex);
    const ReportFace &face = m_faces.footer;
    text(face, size.width() / 2 - face.width(footer) / 2, baseline(face, footerTop, ReportDocument::FooterHeight - 80),
         footer, Kind::Detail);
    // The runs are drawn last, so all collected text lands above the heading band and the rules.
    flush();
}

ReportRenderer::ReportRenderer(const ReportDocument &doc)
    : m_doc(doc)
{
}

void ReportRenderer::paintPage(QPainter &p, int pageIndex, const QRectF &target, QList<DrawnText> *drawn) const
{
    const QSizeF size = m_doc.pageSize();
    // One scale for both axes keeps the page's proportions, and the spare room is split evenly on
    // both sides. For example, a 1000 by 1414 page in a 500 by 800 target scales by 0.5 and sits
    // 46.5 down.
    const double s = qMin(target.width() / size.width(), target.height() / size.height());
    p.save();
    p.translate(target.left() + (target.width() - size.width() * s) / 2,
                target.top() + (target.height() - size.height() * s) / 2);
    p.scale(s, s);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // A fresh Page is made on every call, so runs never carry over between pages or painters.
    Page(*this, p, drawn).paint(pageIndex);
    p.restore();
}

void ReportRenderer::preparePrinter(const ReportDocument &doc, QPrinter *printer)
{
    // Full-page mode with zero margins puts the painter's origin at the paper's corner, leaving
    // the document's own margins as the only ones.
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
    // Printer pages count from 1, and 0 means no range was chosen. For example, from 3 to 0 prints
    // index 2 through the last page.
    if (chosenRange && printer->fromPage() > 0) {
        from = qBound(0, printer->fromPage() - 1, to);
        to = qBound(from, printer->toPage() > 0 ? printer->toPage() - 1 : to, to);
    }
    const QRectF target(0, 0, printer->width(), printer->height());
    for (int i = from; i <= to; ++i) {
        // newPage() is called only between pages, because the painter already stands on the first
        // one.
        if (i > from)
            printer->newPage();
        paintPage(p, i, target);
    }
    return p.end();
}

// Here to is exclusive, unlike in print(): from 0 to 10 writes page indexes 0 to 9.
bool ReportRenderer::writePdfPages(QIODevice *device, int from, int to) const
{
    QPdfWriter writer(device);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), m_doc.layout().orientation, QMarginsF(0, 0, 0, 0)));
    writer.setResolution(600);
    writer.setTitle(m_doc.title());
    writer.setCreator(QStringLiteral("Orvalen"));
    QPainter p;
    if (!p.begin(&writer))
        return false;
    const QRectF target(0, 0, writer.width(), writer.height());
    for (int i = from; i < to; ++i) {
        if (i > from)
            writer.newPage();
        paintPage(p, i, target);
    }
    return p.end();
}

bool ReportRenderer::writePdf(const QString &fileName, QString *error, int parts) const
{
    // QSaveFile replaces the target only on commit(), so a failed export leaves any earlier file
    // in place.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("The file %1 cannot be written: %2").arg(QDir::toNativeSeparators(fileName), file.errorString());
        return false;
    }
    const int pages = m_doc.pageCount();
    // Compressing a page costs Qt's writer more than drawing it, and it works
    // on one page at a time: a long report goes faster in parts, each written
    // by a thread of its own with its own fonts.
    if (parts <= 0)
        parts = qBound(1, qMin(QThread::idealThreadCount(), 4), qMax(1, pages / 250));
    // A count the caller passes is held between one and the page count, so no part is empty.
    parts = qBound(1, parts, qMax(1, pages));
    bool written = true;
    QString why;
    if (parts == 1) {
        written = writePdfPages(&file, 0, pages);
    } else {
        // Each part goes to a file of its own, so a long report is never held
        // in memory; the files are mapped to be joined.
        std::vector<std::unique_ptr<QTemporaryFile>> files;
        for (int t = 0; t < parts && written; ++t) {
            files.push_back(std::make_unique<QTemporaryFile>());
            written = files.back()->open();
        }
        // There is one flag per thread; each thread writes only its own flag, and the flags are
        // read after the joins.
        QList<char> done(parts, 0);
        if (written) {
            std::vector<std::thread> threads;
            for (int t = 0; t < parts; ++t) {
                threads.emplace_back([&, t] {
                    // Part t covers pages t·pages/parts up to (t+1)·pages/parts, so 10 pages in 3
                    // parts give 0-2, 3-5 and 6-9; each thread uses its own ReportRenderer over
                    // the same const document.
                    done[t] = ReportRenderer(m_doc).writePdfPages(files[t].get(), pages * t / parts,
                                                                  pages * (t + 1) / parts)
                              && files[t]->flush();
                });
            }
            for (std::thread &t : threads)
                t.join();
        }
        QList<QByteArray> bytes;
        // The loop stops at the first part that failed or could not be mapped, so a shorter list
        // means the parts are not joined.
        for (int t = 0; t < parts && written && done[t]; ++t) {
            const qint64 size = files[t]->size();
            const uchar *data = size > 0 ? files[t]->map(0, size) : nullptr;
            if (!data)
                break;
            // fromRawData does not copy, so the bytes stay valid only while the temporary files
            // stay open and mapped, until this block ends.
            bytes << QByteArray::fromRawData(reinterpret_cast<const char *>(data), size);
        }
        written = bytes.size() == parts && joinPdfParts(bytes, &file, &why);
        // Parts the joiner cannot read (a writer of another make): one pass
        // over every page still gives the whole file.
        if (!written && bytes.size() == parts && file.seek(0) && file.resize(0)) {
            written = writePdfPages(&file, 0, pages);
            why.clear();
        }
    }
    if (!written) {
        *error = QStringLiteral("The file %1 cannot be written%2").arg(QDir::toNativeSeparators(fileName),
                                                                       why.isEmpty() ? QStringLiteral(".") : ": " + why);
        return false;
    }
    if (!file.commit()) {
        *error = QStringLiteral("The file %1 cannot be written: %2").arg(QDir::toNativeSeparators(fileName), file.errorString());
        return false;
    }
    return true;
}
