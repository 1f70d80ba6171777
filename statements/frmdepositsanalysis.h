/*
 * Deposits analysis window; the generated layout class is only forward-declared here and owned by
 * unique_ptr, so the destructor is defined in the .cpp.
 */
#pragma once

#include "core/entry/statementwindow.h"

#include <memory>

namespace Ui {
class frmDepositsAnalysis;
}

// The deposits analysis statement.
class frmDepositsAnalysis : public StatementWindow
{
    Q_OBJECT
public:
    explicit frmDepositsAnalysis(QWidget *parent = nullptr);
    ~frmDepositsAnalysis() override;

private:
    std::unique_ptr<Ui::frmDepositsAnalysis> ui;
};
