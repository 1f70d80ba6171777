#pragma once

#include <QAbstractScrollArea>

class ReportDocument;
class ReportRenderer;

// The pages of a report one below the other, as on a desk: only the pages in
// sight are drawn, each time they come into sight, so a report of thousands of
// pages costs no more to show than one of a single page. Zoom 1.0 is the
// paper's real size on the screen; fit-to-width and whole-page follow the
// window when it is resized.
class ReportPageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    ReportPageView(const ReportDocument &doc, const ReportRenderer &renderer, QWidget *parent = nullptr);

    int pageCount() const;
    int currentPage() const { return m_current; }     // from 1
    void setCurrentPage(int page);

    double zoomFactor() const { return m_zoom; }
    void zoomIn(double step);
    void zoomOut(double step);
    void fitToWidth();
    void fitInView();

    // Pages drawn since the view was made (tests and benchmarks).
    int pagesPainted() const { return m_painted; }

signals:
    void currentPageChanged(int page);
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Fit { None, Width, Page };

    QSizeF pagePixels() const;
    double stride() const;                 // page height and the gap below it
    double fitZoom(Fit fit) const;
    void applyZoom(double zoom, Fit fit);
    void updateScrollBars();
    void setCurrent(int page);

    const ReportDocument &m_doc;
    const ReportRenderer &m_renderer;
    double m_zoom = 1.0;
    Fit m_fit = Fit::Width;
    int m_current = 1;
    bool m_scrolling = false;       // the view itself moves the scroll bars
    int m_painted = 0;
};
