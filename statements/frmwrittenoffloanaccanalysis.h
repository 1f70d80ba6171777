/*
 * Written-off loan accounts window. The private carryForward runs when cmdappend is clicked, and
 * this window, unlike the interest suspense one, leaves that button visible.
 */
#pragma once

#include "core/entry/statementwindow.h"

#include <memory>

namespace Ui {
class frmWrittenOffLoanAccAnalysis;
}

// The written-off loan accounts statement.
class frmWrittenOffLoanAccAnalysis : public StatementWindow
{
    Q_OBJECT
public:
    explicit frmWrittenOffLoanAccAnalysis(QWidget *parent = nullptr);
    ~frmWrittenOffLoanAccAnalysis() override;

private:
    void carryForward();

    std::unique_ptr<Ui::frmWrittenOffLoanAccAnalysis> ui;
};
