/*
 * Declares the deposits maturity window, a StatementWindow whose generated form is held in a
 * unique_ptr and freed by the out-of-line destructor.
 */
#pragma once

#include "core/entry/statementwindow.h"

#include <memory>

namespace Ui {
class frmMaturityGroupingDeposits;
}

// The maturity grouping of the deposits.
class frmMaturityGroupingDeposits : public StatementWindow
{
    Q_OBJECT
public:
    explicit frmMaturityGroupingDeposits(QWidget *parent = nullptr);
    ~frmMaturityGroupingDeposits() override;

private:
    std::unique_ptr<Ui::frmMaturityGroupingDeposits> ui;
};
