#pragma once

#include <QWidget>

namespace Ui {
class frmexistingdata;
}

// Three reports of one closing date: the rows each office holds per data
// set (counted afresh), each office's statement against its ledger for one
// statement, and the counts of the last run again, one line per office.
class frmexistingdata : public QWidget
{
    Q_OBJECT
public:
    explicit frmexistingdata(QWidget *parent = nullptr);
    ~frmexistingdata() override;

    // Runs the chosen report for the date box's date.
    void showReport();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillStatements();

    Ui::frmexistingdata *ui;
};
