#pragma once

#include <QMainWindow>

class QMdiArea;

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

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QMdiArea *m_mdi;
};
