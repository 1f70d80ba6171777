#pragma once

#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

class QHelpEngine;
class QHelpContentWidget;
class QHelpIndexWidget;
class QLineEdit;
class QTabWidget;
class QToolButton;

// Shows the pages of a help collection, reading qthelp:// addresses from it.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    HelpBrowser(QHelpEngine *engine, QWidget *parent = nullptr);
    QVariant loadResource(int type, const QUrl &name) override;

private:
    QHelpEngine *m_engine;
};

// The help window of one collection: contents, index and search beside the
// page. One window per collection file; it does not keep the application open.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    enum Tab { ContentsTab, IndexTab, SearchTab };

    // The window of the collection, created on first use. Says why and returns
    // nullptr when the file is missing or is not a help collection.
    static HelpWindow *open(const QString &collectionFile);
    static QList<HelpWindow *> openWindows();
    static void closeAll();

    QString collectionFile() const { return m_file; }
    QHelpEngine *engine() const { return m_engine; }
    HelpBrowser *browser() const { return m_browser; }

    // The start page: the first page of the contents.
    QUrl homeUrl() const;
    void showTab(Tab tab);
    // Shows the page; false (and a note in the page area) when the help lacks it.
    bool showPage(const QUrl &url);
    // The page's address in this help: a file name of the help, or a full address.
    QUrl resolve(const QString &topic) const;
    // Shows the only page found, or the index filtered on the words when there
    // are several or none.
    void showLinks(const QList<QUrl> &urls, const QString &words);
    void syncContents();

    // Runs a search as if typed into the search tab.
    void search(const QString &words);

private:
    HelpWindow(const QString &file, QHelpEngine *engine);
    void bringUp();

    QString m_file;
    QHelpEngine *m_engine;
    QTabWidget *m_tabs;
    QHelpContentWidget *m_contents;
    QHelpIndexWidget *m_index;
    QLineEdit *m_indexFilter;
    HelpBrowser *m_browser;
    QString m_namespace;
    QString m_pendingSearch;
    bool m_indexing = false;
};
