#pragma once

#include "core/entry/statementwindow.h"

#include <memory>

namespace Ui {
class frmBorrowingAnalysisGenSec;
}

// The general borrowing analysis: payable on demand and others.
class frmBorrowingAnalysisGenSec : public StatementWindow
{
    Q_OBJECT
public:
    explicit frmBorrowingAnalysisGenSec(QWidget *parent = nullptr);
    ~frmBorrowingAnalysisGenSec() override;

private:
    std::unique_ptr<Ui::frmBorrowingAnalysisGenSec> ui;
};
