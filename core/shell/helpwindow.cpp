#include "helpwindow.h"

#include "core/values/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

HelpBrowser::HelpBrowser(QHelpEngine *engine, QWidget *parent)
    : QTextBrowser(parent), m_engine(engine)
{
    // External links go to the system's browser; qthelp addresses still load in this view through
    // loadResource.
    setOpenExternalLinks(true);
}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    // Pages, images and style sheets with a qthelp address come from the engine's stored data; any
    // other scheme falls back to QTextBrowser's own loading.
    if (name.scheme() == QLatin1String("qthelp"))
        return m_engine->fileData(name);
    return QTextBrowser::loadResource(type, name);
}

namespace {

QList<QPointer<HelpWindow>> &windows()
{
    // A window that deletes itself on close leaves a null QPointer here rather than a dangling
    // one. Readers skip nulls, and the stale entries stay until closeAll clears the list.
    static QList<QPointer<HelpWindow>> list;
    return list;
}

QString canonical(const QString &file)
{
    const QFileInfo fi(file);
    // An existing file is reduced to its canonical path, with links and ".." resolved, so two
    // spellings of one file compare equal. A missing file still gets an absolute, cleaned path, so
    // the caller can test it and report it.
    return fi.exists() ? fi.canonicalFilePath() : QDir::cleanPath(fi.absoluteFilePath());
}

} // namespace

HelpWindow *HelpWindow::open(const QString &collectionFile)
{
    // The path is made canonical first, so that the search below and the m_file stored in a new
    // window compare like with like.
    const QString file = canonical(collectionFile);
    for (const QPointer<HelpWindow> &w : std::as_const(windows()))
        if (w && w->m_file == file) {
            // The first live window on the same file is raised and returned; no second engine is
            // made.
            w->bringUp();
            return w;
        }

    // The engine would create an empty collection where none exists.
    if (collectionFile.isEmpty() || !QFileInfo(file).isFile()) {
        Messages::warning(QStringLiteral("The help file cannot be found:\n%1")
                              .arg(QDir::toNativeSeparators(collectionFile)));
        return nullptr;
    }
    auto *engine = new QHelpEngine(file);
    // The engine stays read-only, so it never writes into the collection it reads.
    engine->setReadOnly(true);
    if (!engine->setupData() || engine->registeredDocumentations().isEmpty()) {
        // A collection that opens but registers no documentation would give a window with nothing
        // to show, so it fails too. The engine's own error is given as the reason when it has one,
        // and a fixed phrase otherwise.
        const QString why = engine->error().isEmpty() ? QStringLiteral("it holds no help pages") : engine->error();
        // The engine has no parent yet, so it has to be deleted here.
        delete engine;
        Messages::warning(QStringLiteral("The help file cannot be opened:\n%1\n(%2)")
                              .arg(QDir::toNativeSeparators(collectionFile), why));
        return nullptr;
    }
    // From here the window owns the engine, because the constructor reparents it. WA_DeleteOnClose
    // frees both when the window closes.
    auto *w = new HelpWindow(file, engine);
    windows().append(w);
    w->bringUp();
    return w;
}

QList<HelpWindow *> HelpWindow::openWindows()
{
    QList<HelpWindow *> out;
    for (const QPointer<HelpWindow> &w : std::as_const(windows()))
        if (w)
            out << w.data();
    return out;
}

void HelpWindow::closeAll()
{
    // Closes a snapshot of the live windows, then empties the registry so no stale pointers
    // remain.
    for (HelpWindow *w : openWindows())
        w->close();
    windows().clear();
}

HelpWindow::HelpWindow(const QString &file, QHelpEngine *engine)
    : QWidget(nullptr, Qt::Window), m_file(file), m_engine(engine)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The help never keeps the application running on its own.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("%1 Help").arg(Messages::appTitle()));
    // Giving the engine this window as parent ties its lifetime to the window's.
    engine->setParent(this);
    // The first registered namespace builds the start page address. open refused a collection that
    // registers none, so the list is not empty here.
    m_namespace = engine->registeredDocumentations().value(0);

    m_browser = new HelpBrowser(engine);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));

    // The content, index and search widgets come from the engine. Adding them to the tabs and
    // layouts below reparents them into this window.
    m_contents = engine->contentWidget();
    m_contents->setObjectName(QStringLiteral("helpContents"));
    m_contents->setHeaderHidden(true);
    connect(m_contents, &QHelpContentWidget::linkActivated, this, [this](const QUrl &url) { showPage(url); });
    // The contents model is built after setupData and announces itself here. Only then can the top
    // level be expanded and the tree matched to the page already showing.
    connect(engine->contentModel(), &QHelpContentModel::contentsCreated, this, [this] {
        m_contents->expandToDepth(0);
        syncContents();
    });

    m_index = engine->indexWidget();
    m_index->setObjectName(QStringLiteral("helpIndex"));
    m_indexFilter = new QLineEdit;
    m_indexFilter->setObjectName(QStringLiteral("helpIndexFilter"));
    m_indexFilter->setClearButtonEnabled(true);
    // Each keystroke narrows the index to the matching entries, and Return opens the current one.
    connect(m_indexFilter, &QLineEdit::textChanged, m_index, [this](const QString &text) {
        m_index->filterIndices(text);
    });
    connect(m_indexFilter, &QLineEdit::returnPressed, m_index, &QHelpIndexWidget::activateCurrentItem);
    // A keyword tied to one page raises documentActivated. One tied to several raises
    // documentsActivated, and the first of those pages is shown without asking which.
    connect(m_index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink &link, const QString &) { showPage(link.url); });
    connect(m_index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink> &links, const QString &) {
                if (!links.isEmpty())
                    showPage(links.first().url);
            });
    auto *indexPage = new QWidget;
    auto *indexLayout = new QVBoxLayout(indexPage);
    // The & makes Alt+L a mnemonic, and through the buddy it puts focus in the filter box.
    auto *lookFor = new QLabel(QStringLiteral("&Look for:"));
    lookFor->setBuddy(m_indexFilter);
    indexLayout->addWidget(lookFor);
    indexLayout->addWidget(m_indexFilter);
    indexLayout->addWidget(m_index);

    QHelpSearchEngine *searchEngine = engine->searchEngine();
    QHelpSearchQueryWidget *query = searchEngine->queryWidget();
    query->setObjectName(QStringLiteral("helpSearchQuery"));
    QHelpSearchResultWidget *results = searchEngine->resultWidget();
    results->setObjectName(QStringLiteral("helpSearchResults"));
    // Searches typed in the query widget go through search(), so they are held while the index is
    // still being built.
    connect(query, &QHelpSearchQueryWidget::search, this, [this, query] { search(query->searchInput()); });
    connect(results, &QHelpSearchResultWidget::requestShowLink, this, [this](const QUrl &url) { showPage(url); });
    connect(searchEngine, &QHelpSearchEngine::indexingStarted, this, [this] { m_indexing = true; });
    // std::exchange takes the held words out and leaves m_pendingSearch empty, so the search runs
    // only once. The words are written back into the query box and then searched.
    connect(searchEngine, &QHelpSearchEngine::indexingFinished, this, [this, query] {
        m_indexing = false;
        if (!m_pendingSearch.isEmpty()) {
            const QString words = std::exchange(m_pendingSearch, QString());
            query->setSearchInput(words);
            search(words);
        }
    });
    auto *searchPage = new QWidget;
    auto *searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(query);
    searchLayout->addWidget(results, 1);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("helpTabs"));
    m_tabs->addTab(m_contents, QStringLiteral("&Contents"));
    m_tabs->addTab(indexPage, QStringLiteral("&Index"));
    m_tabs->addTab(searchPage, QStringLiteral("&Search"));

    // Makes a flat tool button that is raised only under the mouse, with an object name, a label
    // and a tip.
    auto button = [this](const QString &name, const QString &text, const QString &tip) {
        auto *b = new QToolButton;
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        return b;
    };
    QToolButton *back = button(QStringLiteral("helpBack"), QStringLiteral("Back"), QStringLiteral("Previous page"));
    QToolButton *forward = button(QStringLiteral("helpForward"), QStringLiteral("Forward"), QStringLiteral("Next page"));
    QToolButton *home = button(QStringLiteral("helpHome"), QStringLiteral("Home"), QStringLiteral("Start page"));
    // Back and Forward start disabled; the browser's history signals enable them as pages are
    // visited.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, this, [this] { showPage(homeUrl()); });
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
    // Every page change, whether by link, history or Home, selects that page in the contents tree
    // again.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] { syncContents(); });

    auto *pagePane = new QWidget;
    auto *pageLayout = new QVBoxLayout(pagePane);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    bar->addWidget(back);
    bar->addWidget(forward);
    bar->addWidget(home);
    bar->addStretch(1);
    pageLayout->addLayout(bar);
    pageLayout->addWidget(m_browser, 1);

    auto *split = new QSplitter;
    split->addWidget(m_tabs);
    split->addWidget(pagePane);
    // Only the page pane grows with the window. The tabs start at 260 pixels and the page at 640.
    split->setStretchFactor(1, 1);
    split->setSizes({260, 640});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split);
    resize(920, 640);

    // Full-text search reads an index of its own beside the collection.
    m_indexing = true;
    searchEngine->reindexDocumentation();
}

void HelpWindow::bringUp()
{
    // show alone does not restore a minimized window, so showNormal follows it. raise and
    // activateWindow then bring the window to the front with focus.
    show();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

QUrl HelpWindow::homeUrl() const
{
    const QUrl start(QStringLiteral("qthelp://%1/doc/index.html").arg(m_namespace));
    if (m_engine->findFile(start).isValid())
        return start;
    if (QHelpContentItem *root = m_engine->contentModel()->contentItemAt(m_engine->contentModel()->index(0, 0)))
        return root->url();
    return start;
}

void HelpWindow::showTab(Tab tab)
{
    bringUp();
    // Tab values are tab indexes in the order the constructor added the tabs: contents 0, index 1,
    // search 2. The enum and the addTab calls must change together.
    m_tabs->setCurrentIndex(int(tab));
    if (tab == IndexTab)
        m_indexFilter->setFocus();
    else if (tab == SearchTab)
        m_engine->searchEngine()->queryWidget()->setFocus();
}

QUrl HelpWindow::resolve(const QString &topic) const
{
    const QUrl url(topic);
    if (url.scheme() == QLatin1String("qthelp"))
        return url;
    return homeUrl().resolved(QUrl(topic));
}

bool HelpWindow::showPage(const QUrl &url)
{
    bringUp();
    // The address must map to a file through findFile and also have data. An invalid URL skips the
    // lookup and goes straight to the note.
    const QUrl found = url.isValid() ? m_engine->findFile(url) : QUrl();
    if (!found.isValid() || m_engine->fileData(found).isEmpty()) {
        m_browser->setHtml(QStringLiteral("<p>The help has no page <b>%1</b>.</p>")
                               .arg(url.fileName().toHtmlEscaped()));
        return false;
    }
    // The page already shown is not set again, so it is not reloaded.
    if (m_browser->source() != found)
        m_browser->setSource(found);
    return true;
}

void HelpWindow::showLinks(const QList<QUrl> &urls, const QString &words)
{
    QList<QUrl> distinct;
    // Duplicates are dropped first, since several keywords or spellings can lead to the same page.
    // A single distinct page is then shown directly.
    for (const QUrl &u : urls)
        if (!distinct.contains(u))
            distinct << u;
    if (distinct.size() == 1) {
        showPage(distinct.first());
        return;
    }
    showTab(IndexTab);
    // No pages or several pages open the index tab, filtered on the first ";"-separated word: "
    // Loans ; Deposits" filters on "Loans".
    m_indexFilter->setText(words.section(QLatin1Char(';'), 0, 0).trimmed());
}

void HelpWindow::syncContents()
{
    // When the page has no contents entry, or the tree is not built yet, the selection is left as
    // it was. The contentsCreated handler calls this again once the tree exists.
    const QModelIndex at = m_contents->indexOf(m_browser->source());
    if (at.isValid())
        m_contents->setCurrentIndex(at);
}

void HelpWindow::search(const QString &words)
{
    // The words go into the query box every time, so the search tab shows them. While indexing
    // runs, only the latest request is kept, and it replaces any earlier one.
    m_engine->searchEngine()->queryWidget()->setSearchInput(words);
    if (m_indexing) {
        m_pendingSearch = words;
        return;
    }
    m_engine->searchEngine()->search(words);
}
