/*
 * Debit-balance adjusting window; its layout class is only forward-declared and owned by
 * unique_ptr, so the destructor is defined in the .cpp.
 */
#pragma once

#include "core/entry/statementwindow.h"

#include <memory>

namespace Ui {
class frmAdjAccBalance;
}

// The adjusting-account debit balance statement.
class frmAdjAccDrBalance : public StatementWindow
{
    Q_OBJECT
public:
    explicit frmAdjAccDrBalance(QWidget *parent = nullptr);
    ~frmAdjAccDrBalance() override;

private:
    std::unique_ptr<Ui::frmAdjAccBalance> ui;
};
