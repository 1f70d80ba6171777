/*
 * Credit-balance adjusting window; its layout class is only forward-declared and owned by
 * unique_ptr, so the destructor is defined in the .cpp.
 */
#pragma once

#include "core/entry/statementwindow.h"

#include <memory>

namespace Ui {
class frmAdjAccBalance;
}

// The adjusting-account credit balance statement.
class frmAdjAccCrBalance : public StatementWindow
{
    Q_OBJECT
public:
    explicit frmAdjAccCrBalance(QWidget *parent = nullptr);
    ~frmAdjAccCrBalance() override;

private:
    std::unique_ptr<Ui::frmAdjAccBalance> ui;
};
