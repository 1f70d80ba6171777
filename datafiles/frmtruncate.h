#pragma once

#include "core/window/boxguard.h"

#include "datedeletion.h"

#include <QPointer>
#include <QWidget>

class QMdiSubWindow;

namespace Ui {
class frmtruncate;
}

// Deletes one closing date's rows from every catalogued table: for all
// offices, one branch with the offices it keeps, or the branches under a
// PO/RO. After a run the grid lists each table with "Yes" or "No".
class frmtruncate : public QWidget
{
    Q_OBJECT
public:
    explicit frmtruncate(QWidget *parent = nullptr);
    ~frmtruncate() override;

    DateDeletion::Mode mode() const;
    void setMode(DateDeletion::Mode mode);
    // The office check of the code box; false (the focus back in the box)
    // when the code is not an office of the mode's types.
    bool checkOffice();
    void deleteData();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadClosingDates();
    void grid_settings();
    void grid_show(const QString &table, const QString &status);
    void findOffice();
    void focusLater(QWidget *w);

    Ui::frmtruncate *ui;
    // A code the office check turned down: Delete does not run on it.
    QString m_refusedCode;
    BoxGuard *m_guard;
};
