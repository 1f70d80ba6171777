/*
 * Investment analysis window; the generated layout class is only forward-declared here and owned
 * by unique_ptr, so the destructor is defined in the .cpp.
 */
#pragma once

#include "core/entry/statementwindow.h"

#include <memory>

namespace Ui {
class frmInvestmentAnalysis;
}

// The investment analysis statement.
class frmInvestmentAnalysis : public StatementWindow
{
    Q_OBJECT
public:
    explicit frmInvestmentAnalysis(QWidget *parent = nullptr);
    ~frmInvestmentAnalysis() override;

private:
    std::unique_ptr<Ui::frmInvestmentAnalysis> ui;
};
