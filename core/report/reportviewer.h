#pragma once

#include "reportdocument.h"
#include "reportpageview.h"
#include "reportrenderer.h"

#include <QWidget>
#include <memory>

class QLabel;
class QMdiArea;
class QPrinter;
class QSpinBox;
class QToolBar;

// The preview of one report inside the main window: zoom, page by page
// navigation, print and save as PDF.
class ReportViewer : public QWidget
{
    Q_OBJECT
public:
    explicit ReportViewer(std::unique_ptr<ReportDocument> doc, QWidget *parent = nullptr);
    ~ReportViewer() override;

    const ReportDocument &document() const { return *m_doc; }
    ReportPageView *preview() const { return m_preview; }

    // Where viewers open. By default the MDI area of the application's main
    // window; tests and tools may name another (nullptr: back to the default).
    static void setMdiArea(QMdiArea *area);
    static QMdiArea *mdiArea();

    // Shows doc in a new viewer, maximised in the main window (a window of
    // its own when there is none). The viewer deletes itself when closed.
    static ReportViewer *open(std::unique_ptr<ReportDocument> doc);

public slots:
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void goToPage(int page);
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void fitPage();
    void print();
    void saveAsPdf();

public:
    // Writes the report to fileName; a failure is shown to the user.
    bool saveAsPdfTo(const QString &fileName);

private:
    void updateControls();

    std::unique_ptr<ReportDocument> m_doc;
    ReportRenderer m_renderer;
    std::unique_ptr<QPrinter> m_printer;
    QToolBar *m_toolBar = nullptr;
    ReportPageView *m_preview = nullptr;
    QSpinBox *m_page = nullptr;
    QLabel *m_pageCount = nullptr;
    QLabel *m_zoom = nullptr;
};
