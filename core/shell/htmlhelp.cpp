/*
 * Turns the help commands into HelpWindow calls. Each one opens, or finds, the window for
 * m_helpFile and returns quietly when open refuses the file. The keyword and identifier look-ups
 * split their ";"-separated list, gather every page the engine links to each word, and leave
 * showLinks to choose between one page and the filtered index.
 */
#include "htmlhelp.h"

#include "helpwindow.h"

#include "core/db/programfolder.h"

#include <QDir>
#include <QHelpEngine>
#include <QHelpLink>

namespace {

QStringList words(const QString &list)
{
    QStringList out;
    // Splits on ";", trims each part and drops the blank ones, so " a; ;b " gives "a" and "b".
    for (const QString &w : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!w.trimmed().isEmpty())
            out << w.trimmed();
    return out;
}

QList<QUrl> urls(const QList<QHelpLink> &links)
{
    QList<QUrl> out;
    for (const QHelpLink &l : links)
        out << l.url;
    return out;
}

} // namespace

QString HtmlHelp::installedHelpFile()
{
    return QDir(ProgramFolder::reportFilesDir()).filePath(QStringLiteral("OVLhelp.qhc"));
}

void HtmlHelp::DisplayTocTab()
{
    if (HelpWindow *w = HelpWindow::open(m_helpFile)) {
        w->showTab(HelpWindow::ContentsTab);
        // The start page is loaded only when nothing has been shown yet, so reopening the contents
        // keeps the current page.
        if (!w->browser()->source().isValid())
            w->showPage(w->homeUrl());
    }
}

void HtmlHelp::DisplayIndexTab()
{
    if (HelpWindow *w = HelpWindow::open(m_helpFile))
        w->showTab(HelpWindow::IndexTab);
}

void HtmlHelp::DisplaySearchTab()
{
    if (HelpWindow *w = HelpWindow::open(m_helpFile))
        w->showTab(HelpWindow::SearchTab);
}

void HtmlHelp::DisplayTopic(const QString &strTopic)
{
    if (HelpWindow *w = HelpWindow::open(m_helpFile))
        w->showPage(w->resolve(strTopic));
}

void HtmlHelp::LookupKeyword(const QString &strKeywords)
{
    if (HelpWindow *w = HelpWindow::open(m_helpFile)) {
        QList<QUrl> found;
        for (const QString &k : words(strKeywords)) {
            // Index entries start with a capital; a look-up need not.
            QStringList spellings{k, k.left(1).toUpper() + k.mid(1)};
            // A word that already starts with a capital gives two equal spellings, so the
            // duplicate is removed to save a second look-up.
            spellings.removeDuplicates();
            for (const QString &spelling : spellings)
                found << urls(w->engine()->documentsForKeyword(spelling));
        }
        w->showLinks(found, strKeywords);
    }
}

void HtmlHelp::LookupALink(const QString &strKeywords)
{
    if (HelpWindow *w = HelpWindow::open(m_helpFile)) {
        QList<QUrl> found;
        for (const QString &k : words(strKeywords))
            found << urls(w->engine()->documentsForIdentifier(k));
        w->showLinks(found, strKeywords);
    }
}

void HtmlHelp::DisplayContextHelp(int contextId)
{
    if (HelpWindow *w = HelpWindow::open(m_helpFile)) {
        // The context number is looked up as an identifier string, so 42 is looked up as "42".
        // With no match, the start page is shown.
        const QList<QHelpLink> found = w->engine()->documentsForIdentifier(QString::number(contextId));
        w->showPage(found.isEmpty() ? w->homeUrl() : found.first().url);
    }
}

void HtmlHelp::Sync()
{
    for (HelpWindow *w : HelpWindow::openWindows())
        w->syncContents();
}

void HtmlHelp::CloseAll()
{
    HelpWindow::closeAll();
}
