#pragma once

#include "core/entry/statementwindow.h"

#include <memory>

namespace Ui {
class frmAnnualClosingReturnLoansAdvances;
}

// The particulars of loans and advances of one branch and closing date.
class frmAnnualClosingReturnLoansAdvances : public StatementWindow
{
    Q_OBJECT
public:
    explicit frmAnnualClosingReturnLoansAdvances(QWidget *parent = nullptr);
    ~frmAnnualClosingReturnLoansAdvances() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::frmAnnualClosingReturnLoansAdvances> ui;
    QList<QLineEdit *> m_entries;
    bool m_askingForBranch = false;
};
