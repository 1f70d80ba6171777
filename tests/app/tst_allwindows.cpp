#include "app/everywindow.h"
#include "core/db/appstate.h"
#include "core/shell/frmmdiform.h"
#include "core/shell/login.h"
#include "core/shell/mainmenu.h"
#include "core/shell/passwordprompt.h"
#include "core/window/frmsearch.h"
#include "core/window/windowregistry.h"
#include "grab.h"
#include "look.h"
#include "../reports/reportfixture.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTableView>
#include <QTest>

#include <memory>

// Every window of the program, as its user sees it: no caption cut off, no
// access-key sign where an "&" was meant. Grabbed for a look when
// ORVALEN_GRAB_DIR is set.
class tst_allwindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void childWindowsShowTheirCaptionsWhole_data();
    void childWindowsShowTheirCaptionsWhole();
    void otherWindowsShowTheirCaptionsWhole();
    void menuCaptionsShowAsWritten();

private:
    void openMainWindow();

    PickerAnswers m_picker;   // the user cancels it
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MessageLog> m_log;
    std::unique_ptr<frmMDIForm> m_main;
    QFont m_font = QApplication::font();
};

namespace {

} // namespace

void tst_allwindows::initTestCase()
{
    registerEveryWindow(WindowRegistry::instance());

    // The windows only read: one database serves every row.
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isOpen());
    ReportFixture::seed(*m_db);
    ReportFixture::installLayouts();
    m_db->exec("INSERT INTO TBL_ADJ_HEAD VALUES ('AH1', 'Sundry credit', 'Cr'), ('AH2', 'Sundry debit', 'Dr')");
    m_db->exec("INSERT INTO TBL_SUSPENSE_HEAD VALUES ('SH1', 'Suspense')");
    m_db->exec("INSERT INTO TBL_INVESTMENT_HEAD VALUES ('IH1', 'Bonds', 'Govt.')");
    m_db->exec("INSERT INTO TBL_ASSET_SUB_HEAD VALUES ('FA1', 'Furniture', 10)");
}

void tst_allwindows::cleanupTestCase()
{
    m_db.reset();
}

void tst_allwindows::init()
{
    m_log = std::make_unique<MessageLog>();
    openMainWindow();
}

void tst_allwindows::openMainWindow()
{
    // What the main window reads at its start.
    appState().ClosingDate = ReportFixture::closing;
    appState().LoginUserName = QStringLiteral("asha");
    m_main = std::make_unique<frmMDIForm>();
    m_main->resize(1100, 780);
    m_main->show();
    QApplication::setActiveWindow(m_main.get());
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
}

void tst_allwindows::cleanup()
{
    QApplication::setFont(m_font);
    m_main.reset();
    m_log.reset();
}

void tst_allwindows::childWindowsShowTheirCaptionsWhole_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<qreal>("pointSize");
    // Each window item of the menu, and the report filter once for a report
    // of every scope and once for one with a side to choose; in the type of
    // the test platform and in the larger type of many desktops.
    QStringList items;
    for (const MainMenu::Entry &e : MainMenu::entries())
        if (e.kind == MainMenu::Kind::Window)
            items << QString::fromLatin1(e.name);
    items << QStringLiteral("rptdeposit") << QStringLiteral("rptassetliability");
    for (const qreal size : {0.0, 11.0})
        for (const QString &item : items)
            QTest::addRow("%s %s", qPrintable(item), size > 0 ? "11pt" : "default type") << item << size;
}

void tst_allwindows::childWindowsShowTheirCaptionsWhole()
{
    QFETCH(QString, item);
    QFETCH(qreal, pointSize);
    if (pointSize > 0) {
        // The type of a desktop is there before the program starts.
        m_main.reset();
        QFont larger = QApplication::font();
        larger.setPointSizeF(pointSize);
        QApplication::setFont(larger);
        QCoreApplication::processEvents();
        openMainWindow();
    }
    auto *action = m_main->findChild<QAction *>(item);
    QVERIFY(action);
    action->trigger();
    QCoreApplication::processEvents();
    QMdiSubWindow *sub = m_main->mdiArea()->activeSubWindow();
    QVERIFY2(sub, qPrintable(m_log->texts().join('\n')));
    QWidget *w = sub->widget();
    if (item == QLatin1String("rptassetliability")) {
        w->findChild<QRadioButton *>("optregionwise")->click();
        QCoreApplication::processEvents();
    }
    grabForReview(sub, QStringLiteral("window_") + item + (pointSize > 0 ? QStringLiteral("_large") : QString()));
    const QStringList clipped = clippedCaptions(w);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
}

void tst_allwindows::otherWindowsShowTheirCaptionsWhole()
{
    // The start window, the branch picker and the second password question.
    LogIn login;
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    frmSearch picker;
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    PasswordPrompt prompt(QStringLiteral("asha"));
    prompt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&prompt));
    const QList<QPair<QWidget *, QString>> windows{{&login, "login"}, {&picker, "frmsearch"}, {&prompt, "passwordprompt"}};
    for (const auto &[w, name] : windows) {
        grabForReview(w, QStringLiteral("window_") + name);
        const QStringList clipped = clippedCaptions(w);
        QVERIFY2(clipped.isEmpty(), qPrintable(name + ": " + clipped.join('\n')));
    }
}

void tst_allwindows::menuCaptionsShowAsWritten()
{
    // A single "&" before a blank (or at the end) draws as an underlined
    // blank: "Bills & LC" would read "Bills _LC".
    static const QRegularExpression stray(QStringLiteral("(^|[^&])(&&)*&(\\s|$)"));
    for (QAction *a : m_main->findChildren<QAction *>()) {
        if (a->text().isEmpty())
            continue;
        QVERIFY2(!stray.match(a->text()).hasMatch(), qPrintable(a->objectName() + ": " + a->text()));
    }
    QCOMPARE(shownCaption(m_main->findChild<QAction *>("rptbillslc")->text()), QStringLiteral("Bills & LC"));

    // Pictures of the menu bar and of every menu.
    grabForReview(m_main.get(), QStringLiteral("mainwindow"));
    if (grabFolder().isEmpty())
        return;
    for (QMenu *menu : m_main->menuBar()->findChildren<QMenu *>()) {
        if (menu->objectName().isEmpty())
            continue;   // the menu bar's own overflow menu
        menu->popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        grabForReview(menu, QStringLiteral("menu_") + menu->objectName());
        menu->hide();
    }
}

QTEST_MAIN(tst_allwindows)
#include "tst_allwindows.moc"
