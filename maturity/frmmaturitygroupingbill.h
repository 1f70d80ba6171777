#pragma once

#include "core/entry/statementwindow.h"

#include <memory>

namespace Ui {
class frmMaturityGroupingBill;
}

// The maturity grouping of the bills purchased and discounted.
class frmMaturityGroupingBill : public StatementWindow
{
    Q_OBJECT
public:
    explicit frmMaturityGroupingBill(QWidget *parent = nullptr);
    ~frmMaturityGroupingBill() override;

private:
    std::unique_ptr<Ui::frmMaturityGroupingBill> ui;
};
