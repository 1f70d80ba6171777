#include "frmmdiform.h"

#include "helpwindow.h"
#include "htmlhelp.h"
#include "maincommands.h"
#include "mainmenu.h"

#include "core/db/appstate.h"
#include "core/db/configuration.h"
#include "core/entry/entrywindow.h"
#include "core/values/messages.h"
#include "core/window/modgeneral.h"
#include "core/window/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QWindow>

namespace {

// Text boxes and grids claim Ctrl+A, Ctrl+C, Ctrl+X (and, under X11 desktops,
// Ctrl+E and Ctrl+U) for their own editing before a shortcut is looked up.
// The menu's keys must work from anywhere in the main window, so that claim
// is refused there; other windows (the help, message boxes) keep theirs.
class MenuKeyFilter : public QObject
{
public:
    MenuKeyFilter(frmMDIForm *main) : QObject(main), m_main(main) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const QKeyCombination combo(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key()));
        if (!m_main->menuKeys().contains(combo) || !inMainWindow(watched))
            return false;
        event->ignore();
        return true;
    }

private:
    bool inMainWindow(QObject *watched) const
    {
        if (auto *w = qobject_cast<QWidget *>(watched))
            return w->window() == m_main;
        return watched == m_main->windowHandle();
    }

    frmMDIForm *m_main;
};

} // namespace

frmMDIForm::frmMDIForm(QWidget *parent)
    : QMainWindow(parent), m_mdi(new QMdiArea(this))
{
    setObjectName(QStringLiteral("frmMDIForm"));
    setWindowTitle(Messages::appTitle());
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setBackground(QColor(0x3d, 0x5a, 0x73));
    // Report previews open maximised; the windows behind one keep their own
    // size when they come to the front again, and closing a window brings
    // back the one the user was in before it.
    m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    m_mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(m_mdi);
    MarkAsMainWindow(this);
    resize(1100, 760);

    // The values every window reads, prepared once per run.
    if (appState().db.isOpen())
        MainWindowStart();

    buildMenus();
    releaseMenuKeys(m_mdi);
    qApp->installEventFilter(new MenuKeyFilter(this));
}

frmMDIForm::~frmMDIForm() = default;

void frmMDIForm::buildMenus()
{
    // The menus and sub-menus open at each level, the menu bar at level 0.
    QList<QMenu *> open;
    for (const MainMenu::Entry &e : MainMenu::entries()) {
        const QString name = QString::fromLatin1(e.name);
        const QString caption = QString::fromLatin1(e.caption);
        open.resize(e.level);
        QMenu *into = e.level == 0 ? nullptr : open.value(e.level - 1);
        if (!into && (e.level > 0 || e.kind != MainMenu::Kind::Menu))
            continue;   // a row without its menu: a fault of the table

        if (e.kind == MainMenu::Kind::Menu) {
            QMenu *menu = into ? into->addMenu(caption) : menuBar()->addMenu(caption);
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            open.append(menu);
            continue;
        }
        if (e.kind == MainMenu::Kind::Separator) {
            QAction *sep = into->addSeparator();
            sep->setObjectName(name);
            continue;
        }
        auto *action = new QAction(caption, this);
        action->setObjectName(name);
        if (e.key) {
            const QKeyCombination combo(Qt::ControlModifier, Qt::Key(Qt::Key_A + (e.key - 'A')));
            action->setShortcut(QKeySequence(combo));
            m_menuKeys.append(combo);
        }
        into->addAction(action);
        connect(action, &QAction::triggered, this, [this, e] { run(e); });
    }
}

void frmMDIForm::run(const MainMenu::Entry &e)
{
    AppState &s = appState();
    switch (e.kind) {
    case MainMenu::Kind::Window:
        if (!MainMenu::passes(e.check))
            return;
        if (e.title)
            s.ReportTitle = QString::fromLatin1(e.title);
        showChild(QString::fromLatin1(e.window));
        return;
    case MainMenu::Kind::Report:
        s.ReportTitle = QString::fromLatin1(e.title);
        s.ReportCode = e.reportCode;
        showChild(QString::fromLatin1(e.window));
        emit reportChosen();
        return;
    case MainMenu::Kind::Command:
        switch (e.command) {
        case MainMenu::Command::Backup: DatabaseBackup(); return;
        case MainMenu::Command::Import: FoxDataImport(); return;
        case MainMenu::Command::Exit: close(); return;
        case MainMenu::Command::Help: showHelp(); return;
        case MainMenu::Command::None: return;
        }
        return;
    case MainMenu::Kind::Menu:
    case MainMenu::Kind::Separator:
        return;
    }
}

void frmMDIForm::showHelp()
{
    // A fresh wrapper on every click; the one before is let go.
    m_help = std::make_unique<HtmlHelp>();
    m_help->setHelpFile(HtmlHelp::installedHelpFile());
    m_help->DisplayTocTab();
}

QWidget *frmMDIForm::showChild(const QString &name)
{
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (sub->widget() && sub->widget()->objectName() == name) {
            if (sub->isMinimized())
                sub->showNormal();
            m_mdi->setActiveSubWindow(sub);
            return sub->widget();
        }
    }
    QWidget *child = WindowRegistry::instance().create(name);
    if (!child)
        return nullptr;
    child->setObjectName(name);
    child->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = m_mdi->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    releaseMenuKeys(sub);
    sub->show();
    m_mdi->setActiveSubWindow(sub);
    return child;
}

void frmMDIForm::releaseMenuKeys(QWidget *owner)
{
    auto strip = [this](QList<QKeySequence> keys) {
        keys.removeIf([this](const QKeySequence &k) {
            return k.count() == 1 && m_menuKeys.contains(k[0]);
        });
        return keys;
    };
    QList<QAction *> actions = owner->actions();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(owner); sub && sub->systemMenu())
        actions += sub->systemMenu()->actions();
    for (QAction *a : actions)
        if (!a->shortcuts().isEmpty())
            a->setShortcuts(strip(a->shortcuts()));
    for (QShortcut *s : owner->findChildren<QShortcut *>(Qt::FindDirectChildrenOnly))
        s->setKeys(strip(s->keys()));
}

void frmMDIForm::closeEvent(QCloseEvent *event)
{
    // Quitting never drops typed amounts without a word: each window that
    // holds some comes to the front and asks as it closes; No goes back to it.
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        const auto *entry = qobject_cast<const EntryWindow *>(sub->widget());
        if (entry && entry->holdsUnsavedAmounts() && !sub->close()) {
            event->ignore();
            return;
        }
    }
    m_mdi->closeAllSubWindows();
    if (!m_mdi->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    appState().db.close();
    HelpWindow::closeAll();
    event->accept();
}
