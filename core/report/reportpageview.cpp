/*
 * Shows a report's pages stacked one below the other in a scroll area, painting only the pages
 * that meet the exposed rectangle and leaving each page's content to the renderer. A page's pixel
 * size comes from the document's paper size, the screen's DPI and the zoom. The stride, a rounded
 * page height plus a gap, turns scroll positions into page indexes and back. Scroll ranges are
 * rebuilt whenever the zoom or size changes, and the current page follows the scroll position
 * unless m_scrolling marks a move the view makes itself.
 */
#include "reportpageview.h"

#include "reportdocument.h"
#include "reportrenderer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace {

constexpr int Gap = 14;             // pixels around and between pages
constexpr double MinZoom = 0.1;
constexpr double MaxZoom = 8.0;
const QColor Desk(0x9a, 0x9d, 0xa3);
const QColor PageShadow(0x5a, 0x5c, 0x60);

} // namespace

ReportPageView::ReportPageView(const ReportDocument &doc, const ReportRenderer &renderer, QWidget *parent)
    : QAbstractScrollArea(parent), m_doc(doc), m_renderer(renderer)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // A bar that came and went with the zoom would change the width that
    // fit-to-width fits.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // paintEvent fills every exposed rectangle with the desk colour itself, so Qt's own background
    // fill would only be painted over.
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
}

int ReportPageView::pageCount() const
{
    return m_doc.pageCount();
}

QSizeF ReportPageView::pagePixels() const
{
    // The paper at the screen's resolution, times the zoom.
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // The paper size is treated as points: at 96 DPI and zoom 1, a 595-point width becomes 595 ×
    // 96 / 72 ≈ 793 pixels.
    return m_doc.paperSize() * (dpi / 72.0) * m_zoom;
}

double ReportPageView::stride() const
{
    // Rounded so that every page starts on a whole pixel: a 1122.5-pixel page gives a stride of
    // 1123 + 14 = 1137.
    return std::round(pagePixels().height()) + Gap;
}

double ReportPageView::fitZoom(Fit fit) const
{
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const QSizeF paper = m_doc.paperSize() * (dpi / 72.0);
    // The room without the vertical scroll bar, which a fitted page needs.
    const double width = viewport()->width() - 2 * Gap;
    const double height = viewport()->height() - 2 * Gap;
    double zoom = width / paper.width();
    if (fit == Fit::Page)
        zoom = qMin(zoom, height / paper.height());
    return qBound(MinZoom, zoom, MaxZoom);
}

void ReportPageView::updateScrollBars()
{
    const QSizeF page = pagePixels();
    const int n = qMax(1, pageCount());
    // There is one gap above the first page, then a page and its gap per stride. An empty document
    // still gets the height of one page.
    const double content = Gap + n * stride();
    QScrollBar *v = verticalScrollBar();
    QScrollBar *h = horizontalScrollBar();
    v->setRange(0, qMax(0, int(std::ceil(content)) - viewport()->height()));
    v->setPageStep(viewport()->height());
    h->setRange(0, qMax(0, int(std::ceil(page.width())) + 2 * Gap - viewport()->width()));
    h->setPageStep(viewport()->width());
}

void ReportPageView::applyZoom(double zoom, Fit fit)
{
    zoom = qBound(MinZoom, zoom, MaxZoom);
    m_fit = fit;
    // The part of the current page at the top stays at the top.
    const double before = stride();
    // This is how far the view's top is into the current page at the old zoom. For example, 300 of
    // 1137 pixels is 0.26, and that fraction of the new stride is restored below.
    const double within = verticalScrollBar()->value() - (m_current - 1) * before;
    const double fraction = before > 0 ? qBound(0.0, within / before, 1.0) : 0;
    m_zoom = zoom;
    // Both the range change and setValue can move the bar and so call scrollContentsBy; the flag
    // stops it from recomputing the current page in between.
    m_scrolling = true;
    updateScrollBars();
    verticalScrollBar()->setValue(int(std::round((m_current - 1 + fraction) * stride())));
    m_scrolling = false;
    viewport()->update();
    emit zoomChanged(m_zoom);
}

void ReportPageView::zoomIn(double step)
{
    applyZoom(m_zoom * step, Fit::None);
}

void ReportPageView::zoomOut(double step)
{
    applyZoom(m_zoom / step, Fit::None);
}

void ReportPageView::fitToWidth()
{
    applyZoom(fitZoom(Fit::Width), Fit::Width);
}

void ReportPageView::fitInView()
{
    applyZoom(fitZoom(Fit::Page), Fit::Page);
}

void ReportPageView::setCurrent(int page)
{
    if (page == m_current)
        return;
    m_current = page;
    emit currentPageChanged(page);
}

void ReportPageView::setCurrentPage(int page)
{
    // The page is clamped to 1..pageCount (1 when empty) and then set current directly, because
    // near the end the bar's range can stop short of the page's top.
    page = qBound(1, page, qMax(1, pageCount()));
    m_scrolling = true;
    verticalScrollBar()->setValue(int(std::round((page - 1) * stride())));
    m_scrolling = false;
    setCurrent(page);
    viewport()->update();
}

void ReportPageView::scrollContentsBy(int, int)
{
    if (!m_scrolling) {
        // The page that fills the upper half of the view.
        const int page = 1 + int((verticalScrollBar()->value() + stride() / 2) / stride());
        setCurrent(qBound(1, page, qMax(1, pageCount())));
    }
    viewport()->update();
}

void ReportPageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_fit != Fit::None)
        applyZoom(fitZoom(m_fit), m_fit);
    else
        updateScrollBars();
}

void ReportPageView::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    p.fillRect(event->rect(), Desk);
    const QSizeF size = pagePixels();
    const int width = int(std::round(size.width()));
    const int height = int(std::round(size.height()));
    const double step = stride();
    const int scrollY = verticalScrollBar()->value();
    // A page narrower than the view is centred and ignores the horizontal bar; a wider one starts
    // a gap from the left, shifted by the bar.
    const int left = width + 2 * Gap < viewport()->width() ? (viewport()->width() - width) / 2
                                                           : Gap - horizontalScrollBar()->value();
    // This is the first page whose stride reaches the exposed area, so long reports skip straight
    // to it instead of walking from page 0.
    const int first = qMax(0, int((scrollY + event->rect().top() - Gap) / step));
    for (int i = first; i < pageCount(); ++i) {
        const int top = Gap + int(std::round(i * step)) - scrollY;
        if (top > event->rect().bottom())
            break;
        const QRect page(left, top, width, height);
        if (!page.intersects(event->rect()))
            continue;
        p.fillRect(page.translated(3, 3), PageShadow);
        p.fillRect(page, Qt::white);
        p.save();
        // The clip keeps the renderer's drawing off the desk and the neighbouring pages;
        // save/restore drops the clip before the next page.
        p.setClipRect(page);
        m_renderer.paintPage(p, i, page);
        p.restore();
        ++m_painted;
    }
}
