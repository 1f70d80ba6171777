#pragma once

#include "core/entry/statementwindow.h"

#include <memory>

namespace Ui {
class frmBillsLCAnalysis;
}

// The bills and letters of credit analysis.
class frmBillsLCAnalysis : public StatementWindow
{
    Q_OBJECT
public:
    explicit frmBillsLCAnalysis(QWidget *parent = nullptr);
    ~frmBillsLCAnalysis() override;

private:
    std::unique_ptr<Ui::frmBillsLCAnalysis> ui;
};
