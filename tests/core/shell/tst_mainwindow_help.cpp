/*
 * Checks the help window, reached through the main menu item and through HtmlHelp calls.
 * installHelp copies the built collection and its documentation file into the program folder, then
 * each test inspects the single HelpWindow found by openedWindow: its tab, browser page, content
 * tree, search engine and keyword index. cleanup closes every help window and spins the event loop
 * once before dropping the log and database. The last test covers a missing collection and one
 * that is not a collection, expecting one message each and a running application.
 */
#include "core/db/appstate.h"
#include "core/db/programfolder.h"
#include "core/shell/frmmdiform.h"
#include "core/shell/helpwindow.h"
#include "core/shell/htmlhelp.h"
#include "grab.h"
#include "testsupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <memory>

class tst_mainwindow_help : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void helpItemOpensContents();
    void searchFindsAPage();
    void topicsAndLookups();
    void answersWhatAClerkAsks_data();
    void answersWhatAClerkAsks();
    void indexHoldsEachWordOnce();
    void missingHelpLeavesTheApplicationRunning();

private:
    bool installHelp();
    HelpWindow *openedWindow() const;

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MessageLog> m_log;
};

void tst_mainwindow_help::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isOpen());
    m_log = std::make_unique<MessageLog>();
}

void tst_mainwindow_help::cleanup()
{
    // qWait(0) lets queued events run, so windows closed here are gone before the next test.
    HelpWindow::closeAll();
    QTest::qWait(0);
    m_log.reset();
    m_db.reset();
}

// The collection built with the program, copied into the test's program
// folder so that its search index is written there.
bool tst_mainwindow_help::installHelp()
{
    // The source folder comes from the build-directory macro compiled into the test.
    const QDir built(QStringLiteral(ORVALEN_BINARY_DIR "/Report Files"));
    QDir(ProgramFolder::path()).mkpath(QStringLiteral("Report Files"));
    // QFile::copy does not overwrite, so a file already at the destination makes this return
    // false.
    for (const QString &name : {QStringLiteral("OVLhelp.qhc"), QStringLiteral("OVLhelp.qch")})
        if (!QFile::copy(built.filePath(name), QDir(ProgramFolder::reportFilesDir()).filePath(name)))
            return false;
    return true;
}

HelpWindow *tst_mainwindow_help::openedWindow() const
{
    const QList<HelpWindow *> open = HelpWindow::openWindows();
    // Null when zero or more than one window is open, so the tests also catch a second window.
    return open.size() == 1 ? open.first() : nullptr;
}

void tst_mainwindow_help::helpItemOpensContents()
{
    QVERIFY(installHelp());
    frmMDIForm main;
    main.show();
    main.findChild<QAction *>("mnuhelpfile")->trigger();
    HelpWindow *w = openedWindow();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    // Compared as canonical paths so that links or relative parts do not matter.
    QCOMPARE(w->collectionFile(), QFileInfo(HtmlHelp::installedHelpFile()).canonicalFilePath());
    QCOMPARE(w->findChild<QTabWidget *>("helpTabs")->currentIndex(), int(HelpWindow::ContentsTab));
    QCOMPARE(w->browser()->source().fileName(), QStringLiteral("index.html"));
    QVERIFY(w->browser()->toPlainText().contains("Orvalen Help"));

    auto *contents = w->findChild<QHelpContentWidget *>("helpContents");
    // The content model fills in after the window opens, so the check retries.
    QTRY_VERIFY(contents->model()->rowCount() == 1);
    const QModelIndex root = contents->model()->index(0, 0);
    QCOMPARE(root.data().toString(), QStringLiteral("Orvalen Help"));
    QStringList topics;
    for (int r = 0; r < contents->model()->rowCount(root); ++r)
        topics << contents->model()->index(r, 0, root).data().toString();
    // Only the first seven topics are pinned, in this order.
    QCOMPARE(topics.mid(0, 7), (QStringList{"Starting Orvalen and logging in", "The menus", "Basic Information",
                                            "Keying a closing return", "Reports", "Data files", "Backup and restore"}));
    grabForReview(w, "help_contents");

    // A second click: a new wrapper, the same window, still at its contents.
    w->browser()->setSource(w->resolve("menus.html"));
    main.findChild<QAction *>("mnuhelpfile")->trigger();
    QCOMPARE(openedWindow(), w);
    QCOMPARE(w->browser()->source().fileName(), QStringLiteral("menus.html"));
    QCOMPARE(m_log->count(), 0);

    // The help closes with the main window and never keeps the program open.
    QVERIFY(!w->testAttribute(Qt::WA_QuitOnClose));
    QPointer<HelpWindow> alive(w);
    main.close();
    // The window is deleted when the main window closes.
    QTRY_VERIFY(!alive);
}

void tst_mainwindow_help::searchFindsAPage()
{
    QVERIFY(installHelp());
    HtmlHelp help;
    help.setHelpFile(HtmlHelp::installedHelpFile());
    help.DisplaySearchTab();
    HelpWindow *w = openedWindow();
    QVERIFY(w);
    QCOMPARE(w->findChild<QTabWidget *>("helpTabs")->currentIndex(), int(HelpWindow::SearchTab));

    QHelpSearchEngine *engine = w->engine()->searchEngine();
    // The spy is set before typing, so a search finished before the wait still counts.
    QSignalSpy finished(engine, &QHelpSearchEngine::searchingFinished);
    // Typed and started before the index is ready: it runs once it is.
    auto *query = w->findChild<QHelpSearchQueryWidget *>("helpSearchQuery");
    auto *box = query->findChild<QLineEdit *>();
    QVERIFY(box);
    QTest::keyClicks(box, "OVL_DATA_BACKUP");
    QTest::keyClick(box, Qt::Key_Return);
    // Indexing the collection can be slow, hence the long timeout.
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, 20000);
    QStringList pages;
    for (const QHelpSearchResult &r : engine->searchResults(0, engine->searchResultCount()))
        pages << r.url().fileName();
    QVERIFY2(pages.contains("backup.html"), qPrintable(pages.join(',')));
    // The term must not match the reports page, which the second search finds alone.
    QVERIFY(!pages.contains("reports.html"));

    // A second word, on a page of its own.
    engine->search("pdf");
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 2, 20000);
    // "pdf" appears on exactly one page.
    QCOMPARE(engine->searchResultCount(), 1);
    QCOMPARE(engine->searchResults(0, 1).first().url().fileName(), QStringLiteral("reports.html"));
    grabForReview(w, "help_search");
}

void tst_mainwindow_help::topicsAndLookups()
{
    QVERIFY(installHelp());
    HtmlHelp help;
    // A new HtmlHelp starts with no help file.
    QVERIFY(help.HelpFile().isEmpty());
    help.setHelpFile(HtmlHelp::installedHelpFile());
    QCOMPARE(help.HelpFile(), HtmlHelp::installedHelpFile());

    help.DisplayTopic("datafiles.html");
    HelpWindow *w = openedWindow();
    QVERIFY(w);
    QCOMPARE(w->browser()->source().fileName(), QStringLiteral("datafiles.html"));
    QVERIFY(w->browser()->toPlainText().contains("Create Data File"));
    grabForReview(w, "help_topic");

    help.LookupKeyword("restore");
    // The keyword "restore" leads to the backup page, and "reports" to its own page.
    QCOMPARE(w->browser()->source().fileName(), QStringLiteral("backup.html"));
    help.LookupALink("reports");
    QCOMPARE(w->browser()->source().fileName(), QStringLiteral("reports.html"));
    // No such entry: the index, filtered on the word.
    help.LookupKeyword("nothing of the kind");
    // An unknown keyword switches to the index tab with the word in its filter.
    QCOMPARE(w->findChild<QTabWidget *>("helpTabs")->currentIndex(), int(HelpWindow::IndexTab));
    QCOMPARE(w->findChild<QLineEdit *>("helpIndexFilter")->text(), QStringLiteral("nothing of the kind"));
    grabForReview(w, "help_index");

    help.DisplayTopic("no-such-page.html");
    // A missing page is reported inside the browser by its name, with no message box.
    QVERIFY(w->browser()->toPlainText().contains("no-such-page.html"));
    QCOMPARE(m_log->count(), 0);

    QPointer<HelpWindow> alive(w);
    // CloseAll deletes the window, which the QPointer shows.
    help.CloseAll();
    QTRY_VERIFY(!alive);
}

// What a clerk needs to finish without asking: the index word leads to a
// page that says it.
void tst_mainwindow_help::answersWhatAClerkAsks_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("says");
    QTest::newRow("reports that need notes")
        << "Report Notes" << "reports.html"
        << QStringList{"Balance Sheet", "Profit-Loss", "There is no record found.", "file every asset"};
    QTest::newRow("a region-only report")
        << "Region Wise" << "reports.html" << QStringList{"OK does nothing until you tick Region Wise"};
    QTest::newRow("configuration takes effect next start")
        << "Configuration" << "configuration.html" << QStringList{"take effect the next time Orvalen is started"};
    QTest::newRow("which database is opened")
        << "DSNZPT" << "starting.html"
        << QStringList{"/etc/odbc.ini", "the folder that registered it", "Database="};
    QTest::newRow("where data files are written")
        << "OVL_Data_File" << "datafiles.html" << QStringList{"in its program folder", "in your home folder"};
}

void tst_mainwindow_help::answersWhatAClerkAsks()
{
    QFETCH(QString, keyword);
    QFETCH(QString, page);
    QFETCH(QStringList, says);
    QVERIFY(installHelp());
    HtmlHelp help;
    help.setHelpFile(HtmlHelp::installedHelpFile());
    help.LookupKeyword(keyword);
    HelpWindow *w = openedWindow();
    QVERIFY(w);
    QStringList pages;
    // Lists every page the index gives for the keyword; the expected page must be among them, and
    // is then loaded directly.
    for (const QHelpLink &link : w->engine()->documentsForKeyword(keyword))
        pages << link.url.fileName();
    QVERIFY2(pages.contains(page), qPrintable(pages.join(',')));
    w->browser()->setSource(w->resolve(page));
    ::grabForReview(w, QStringLiteral("help_") + QFileInfo(page).baseName());
    // simplified() joins wrapped lines, so a phrase split across lines still matches.
    const QString text = w->browser()->toPlainText().simplified();
    for (const QString &phrase : says)
        QVERIFY2(text.contains(phrase), qPrintable(phrase));
}

// One entry a word, however its pages spell it, and no table of the
// database, which no window shows the clerk.
void tst_mainwindow_help::indexHoldsEachWordOnce()
{
    QVERIFY(installHelp());
    HtmlHelp help;
    help.setHelpFile(HtmlHelp::installedHelpFile());
    help.DisplayTopic("index.html");
    HelpWindow *w = openedWindow();
    QVERIFY(w);
    QHelpIndexModel *index = w->engine()->indexModel();
    // Waits until the index model has finished building and holds rows.
    QTRY_VERIFY(!index->isCreatingIndex() && index->rowCount() > 0);
    QStringList tables;
    // Case-folded names of the test database's tables and views, compared with the index entries.
    for (QSqlQuery q = runQuery("SELECT name FROM sqlite_master WHERE type IN ('table', 'view')"); q.next();)
        tables << q.value(0).toString().toCaseFolded();
    QHash<QString, QString> seen;
    for (int r = 0; r < index->rowCount(); ++r) {
        const QString entry = index->data(index->index(r, 0), Qt::DisplayRole).toString();
        const QString folded = entry.toCaseFolded();
        // A repeat fails with both spellings of the word.
        QVERIFY2(!seen.contains(folded), qPrintable(seen.value(folded) + " / " + entry));
        QVERIFY2(!tables.contains(folded), qPrintable(entry));
        seen.insert(folded, entry);
    }
}

void tst_mainwindow_help::missingHelpLeavesTheApplicationRunning()
{
    frmMDIForm main;
    main.show();
    main.findChild<QAction *>("mnuhelpfile")->trigger();
    // One message naming the missing collection file, and no window.
    QCOMPARE(m_log->count(), 1);
    QVERIFY(m_log->last().contains("OVLhelp.qhc"));
    QVERIFY(HelpWindow::openWindows().isEmpty());
    // Nothing was created in its place.
    QVERIFY(!QFile::exists(HtmlHelp::installedHelpFile()));

    // A file that is not a help collection.
    QDir(ProgramFolder::path()).mkpath(QStringLiteral("Report Files"));
    QFile junk(HtmlHelp::installedHelpFile());
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a help collection");
    junk.close();
    main.findChild<QAction *>("mnuhelpfile")->trigger();
    // A second message for the file that is not a collection, and still no window.
    QCOMPARE(m_log->count(), 2);
    QVERIFY(HelpWindow::openWindows().isEmpty());

    QVERIFY(main.isVisible());
    // The main window and the database connection outlive both failures.
    QVERIFY(appState().db.isOpen());
}

QTEST_MAIN(tst_mainwindow_help)
#include "tst_mainwindow_help.moc"
