#pragma once

#include "core/entry/statementwindow.h"

#include <memory>

namespace Ui {
class frmMaturityGroupingLoan;
}

// The maturity grouping of the loans and advances.
class frmMaturityGroupingLoan : public StatementWindow
{
    Q_OBJECT
public:
    explicit frmMaturityGroupingLoan(QWidget *parent = nullptr);
    ~frmMaturityGroupingLoan() override;

private:
    std::unique_ptr<Ui::frmMaturityGroupingLoan> ui;
};
