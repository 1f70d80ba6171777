/*
 * Interest suspense window. The private carryForward is connected to the constructor's hidden
 * cmdappend button. The layout is owned by unique_ptr, so the destructor lives in the .cpp.
 */
#pragma once

#include "core/entry/statementwindow.h"

#include <memory>

namespace Ui {
class frmInterestSuspenseAnalysis;
}

// The interest suspense statement.
class frmInterestSuspenseAnalysis : public StatementWindow
{
    Q_OBJECT
public:
    explicit frmInterestSuspenseAnalysis(QWidget *parent = nullptr);
    ~frmInterestSuspenseAnalysis() override;

private:
    void carryForward();

    std::unique_ptr<Ui::frmInterestSuspenseAnalysis> ui;
};
