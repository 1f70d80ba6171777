/*
 * Previews one report in a widget: a toolbar above a ReportPageView, with both drawing through a
 * ReportRenderer bound to the owned document. Toolbar actions and the page spin box call into the
 * view. After each change, updateControls copies the view's current page and zoom back into the
 * spin box and zoom label. Printing and PDF output go through the renderer. The static open places
 * a viewer in the MDI area chosen with setMdiArea, else the main window's area, else in a window
 * of its own.
 */
#include "reportviewer.h"

#include "core/values/messages.h"
#include "core/window/modgeneral.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// A function-local static that starts empty; QPointer becomes null once the area it names is
// destroyed.
QPointer<QMdiArea> &chosenArea()
{
    static QPointer<QMdiArea> area;
    return area;
}

// The step handed to both the view's zoomIn and zoomOut.
constexpr double ZoomStep = 1.25;

} // namespace

// m_renderer keeps a reference to *m_doc, so m_doc must stay declared before it in the header for
// this initialisation order to hold.
ReportViewer::ReportViewer(std::unique_ptr<ReportDocument> doc, QWidget *parent)
    : QWidget(parent),
      m_doc(std::move(doc)),
      m_renderer(*m_doc)
{
    setObjectName(QStringLiteral("frmReportViewer"));
    setWindowTitle(m_doc->title());

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tbReport"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolBar->setIconSize(QSize(16, 16));

    // Shortcuts are bound to this viewer and its children, so with several viewers open only the
    // focused one reacts; the tooltip shows the key in the platform's notation.
    auto action = [this](const QString &name, const QString &text, const QKeySequence &key, void (ReportViewer::*slot)()) {
        QAction *a = m_toolBar->addAction(text);
        a->setObjectName(name);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            a->setToolTip(QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
        }
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    action(QStringLiteral("actFirstPage"), QStringLiteral("First"), QKeySequence(Qt::CTRL | Qt::Key_Home), &ReportViewer::firstPage);
    action(QStringLiteral("actPreviousPage"), QStringLiteral("Previous"), QKeySequence(Qt::Key_PageUp), &ReportViewer::previousPage);
    m_toolBar->addWidget(new QLabel(QStringLiteral(" Page "), m_toolBar));
    m_page = new QSpinBox(m_toolBar);
    m_page->setObjectName(QStringLiteral("spnPage"));
    // qMax keeps the range valid for a document without pages, where 1..0 would be empty.
    m_page->setRange(1, qMax(1, m_doc->pageCount()));
    m_page->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_page->setAlignment(Qt::AlignRight);
    // Wide enough for the largest page number, plus 24 pixels for the frame: four digits for a
    // 1,000-page report.
    m_page->setMinimumWidth(m_page->fontMetrics().horizontalAdvance(QString::number(m_doc->pageCount())) + 24);
    // Without keyboard tracking, typing 123 jumps once, on Enter or focus loss, rather than to
    // pages 1 and 12 on the way.
    m_page->setKeyboardTracking(false);
    m_toolBar->addWidget(m_page);
    m_pageCount = new QLabel(QStringLiteral(" of %1 ").arg(m_doc->pageCount()), m_toolBar);
    m_pageCount->setObjectName(QStringLiteral("lblPageCount"));
    m_toolBar->addWidget(m_pageCount);
    action(QStringLiteral("actNextPage"), QStringLiteral("Next"), QKeySequence(Qt::Key_PageDown), &ReportViewer::nextPage);
    action(QStringLiteral("actLastPage"), QStringLiteral("Last"), QKeySequence(Qt::CTRL | Qt::Key_End), &ReportViewer::lastPage);
    m_toolBar->addSeparator();
    action(QStringLiteral("actZoomOut"), QStringLiteral("Zoom Out"), QKeySequence(QKeySequence::ZoomOut), &ReportViewer::zoomOut);
    m_zoom = new QLabel(m_toolBar);
    m_zoom->setObjectName(QStringLiteral("lblZoom"));
    m_zoom->setAlignment(Qt::AlignCenter);
    m_zoom->setMinimumWidth(m_zoom->fontMetrics().horizontalAdvance(QStringLiteral("8888%")) + 8);
    m_toolBar->addWidget(m_zoom);
    action(QStringLiteral("actZoomIn"), QStringLiteral("Zoom In"), QKeySequence(QKeySequence::ZoomIn), &ReportViewer::zoomIn);
    action(QStringLiteral("actFitWidth"), QStringLiteral("Fit Width"), QKeySequence(), &ReportViewer::fitWidth);
    action(QStringLiteral("actFitPage"), QStringLiteral("Whole Page"), QKeySequence(), &ReportViewer::fitPage);
    m_toolBar->addSeparator();
    action(QStringLiteral("actPrint"), QStringLiteral("Print..."), QKeySequence(QKeySequence::Print), &ReportViewer::print);
    action(QStringLiteral("actSavePdf"), QStringLiteral("Save as PDF..."), QKeySequence(QKeySequence::Save), &ReportViewer::saveAsPdf);

    m_preview = new ReportPageView(*m_doc, m_renderer, this);
    m_preview->setObjectName(QStringLiteral("previewReport"));
    connect(m_preview, &ReportPageView::currentPageChanged, this, &ReportViewer::updateControls);
    connect(m_preview, &ReportPageView::zoomChanged, this, &ReportViewer::updateControls);
    connect(m_page, &QSpinBox::valueChanged, this, &ReportViewer::goToPage);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_preview, 1);
    setFocusProxy(m_preview);

    // Fitting before the first updateControls makes the zoom label show the fitted factor from the
    // start.
    m_preview->fitToWidth();
    updateControls();
}

// Otherwise ~QWidget would delete the view only after m_renderer and m_doc have already been
// destroyed.
ReportViewer::~ReportViewer()
{
    // The view draws with the renderer; it goes first.
    delete m_preview;
}

void ReportViewer::updateControls()
{
    // Blocked so that setting the value does not emit valueChanged and call goToPage again.
    const QSignalBlocker block(m_page);
    m_page->setValue(m_preview->currentPage());
    m_zoom->setText(QStringLiteral("%1%").arg(qRound(m_preview->zoomFactor() * 100)));
}

void ReportViewer::goToPage(int page)
{
    m_preview->setCurrentPage(page);
    updateControls();
}

void ReportViewer::firstPage() { goToPage(1); }
// Both neighbours are clamped, so Previous on page 1 and Next on the last page stay where they
// are.
void ReportViewer::previousPage() { goToPage(qMax(1, m_preview->currentPage() - 1)); }
void ReportViewer::nextPage() { goToPage(qMin(m_doc->pageCount(), m_preview->currentPage() + 1)); }
void ReportViewer::lastPage() { goToPage(m_doc->pageCount()); }

void ReportViewer::zoomIn()
{
    m_preview->zoomIn(ZoomStep);
    updateControls();
}

void ReportViewer::zoomOut()
{
    m_preview->zoomOut(ZoomStep);
    updateControls();
}

void ReportViewer::fitWidth()
{
    m_preview->fitToWidth();
    updateControls();
}

void ReportViewer::fitPage()
{
    m_preview->fitInView();
    updateControls();
}

void ReportViewer::print()
{
    // Asking the print system for its printers takes time; a report that is
    // only looked at never does.
    if (!m_printer) {
        // Made once and kept, so the next dialog opens with the printer and settings chosen last
        // time.
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        ReportRenderer::preparePrinter(*m_doc, m_printer.get());
    }
    QPrintDialog dialog(m_printer.get(), this);
    // Limits the dialog's page range to the report's pages.
    dialog.setMinMax(1, m_doc->pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // true prints only the range chosen in the dialog.
    m_renderer.print(m_printer.get(), true);
}

void ReportViewer::saveAsPdf()
{
    QString name = m_doc->title().trimmed();
    // Characters Windows forbids in file names become "-": "Sales 1/2" suggests "Sales 1-2.pdf".
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("-"));
    // A blank or all-space title still gives a usable name.
    if (name.isEmpty())
        name = QStringLiteral("Report");
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Save as PDF"),
                                                      QDir::home().filePath(name + QStringLiteral(".pdf")),
                                                      QStringLiteral("PDF files (*.pdf)"));
    if (file.isEmpty())
        return;
    // The extension is compared case-insensitively, so "A.PDF" is kept and "A" becomes "A.pdf".
    saveAsPdfTo(file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? file : file + QStringLiteral(".pdf"));
}

bool ReportViewer::saveAsPdfTo(const QString &fileName)
{
    QString error;
    // The default parts count leaves the split into threads to the renderer.
    if (!m_renderer.writePdf(fileName, &error)) {
        Messages::critical(error);
        return false;
    }
    return true;
}

void ReportViewer::setMdiArea(QMdiArea *area)
{
    chosenArea() = area;
}

QMdiArea *ReportViewer::mdiArea()
{
    // QPointer converts to false once the chosen area is gone, falling back to the main window's
    // area.
    if (chosenArea())
        return chosenArea();
    return MainWindowArea();
}

ReportViewer *ReportViewer::open(std::unique_ptr<ReportDocument> doc)
{
    auto *viewer = new ReportViewer(std::move(doc));
    // The viewer and, below, its sub-window are both deleted on close, so neither outlives the
    // other.
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    if (QMdiArea *area = mdiArea()) {
        QMdiSubWindow *sub = area->addSubWindow(viewer);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
        area->setActiveSubWindow(sub);
    } else {
        // The window system maximises a window later; until then the viewer
        // already has the screen's size, so its first page is drawn whole.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            viewer->resize(screen->availableSize());
        viewer->showMaximized();
    }
    // Focus goes to the view through the focus proxy, so the page and zoom keys work at once.
    viewer->setFocus();
    return viewer;
}
