/*
 * Builds the main window with an MDI area as its central widget and opens child windows in it by
 * object name. showChild first looks through the open subwindows for a widget with that name and
 * only brings it forward; otherwise it asks WindowRegistry to create one. Closing the main window
 * closes all subwindows first and gives up if any stays open; only then is appState's database
 * closed.
 */
#include "frmmdiform.h"

#include "appstate.h"
#include "messages.h"
#include "windowregistry.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

frmMDIForm::frmMDIForm(QWidget *parent)
    : QMainWindow(parent), m_mdi(new QMdiArea(this))
{
    setObjectName(QStringLiteral("frmMDIForm"));
    setWindowTitle(Messages::appTitle());
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setBackground(QColor(0x2f, 0x4f, 0x6f));
    setCentralWidget(m_mdi);
    resize(1100, 760);
}

frmMDIForm::~frmMDIForm() = default;

QWidget *frmMDIForm::showChild(const QString &name)
{
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (sub->widget() && sub->widget()->objectName() == name) {
            sub->showNormal();
            m_mdi->setActiveSubWindow(sub);
            return sub->widget();
        }
    }
    QWidget *child = WindowRegistry::instance().create(name);
    if (!child)
        return nullptr;
    // The name set here is what the search at the top of showChild matches, so a later call finds
    // this window instead of creating another.
    child->setObjectName(name);
    child->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = m_mdi->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    m_mdi->setActiveSubWindow(sub);
    return child;
}

void frmMDIForm::closeEvent(QCloseEvent *event)
{
    m_mdi->closeAllSubWindows();
    if (!m_mdi->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    appState().db.close();
    event->accept();
}
