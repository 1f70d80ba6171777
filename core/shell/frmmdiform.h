#pragma once

#include <QKeyCombination>
#include <QList>
#include <QMainWindow>
#include <memory>

class HtmlHelp;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
namespace MainMenu { struct Entry; }

// The main window: the menu tree over an MDI area that holds one instance of
// each child window.
class frmMDIForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMDIForm(QWidget *parent = nullptr);
    ~frmMDIForm() override;

    QMdiArea *mdiArea() const { return m_mdi; }

    // Shows the named child window, creating it the first time; a window that
    // is open already only comes to the front. Returns it, or nullptr when no
    // window of that name is built.
    QWidget *showChild(const QString &name);

    // The Ctrl+letter keys of the menu.
    const QList<QKeyCombination> &menuKeys() const { return m_menuKeys; }

signals:
    // A report item set ReportCode and ReportTitle and showed the report filter.
    void reportChosen();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void run(const MainMenu::Entry &entry);
    void showHelp();
    // Takes the menu's keys away from a child window's own shortcuts (the
    // sub-window's Close answers Ctrl+W, which the menu needs).
    void releaseMenuKeys(QWidget *owner);

    QMdiArea *m_mdi;
    QList<QKeyCombination> m_menuKeys;
    std::unique_ptr<HtmlHelp> m_help;
};
