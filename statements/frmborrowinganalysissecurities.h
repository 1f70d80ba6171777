/*
 * Securities borrowing window; the generated layout class is only forward-declared here and owned
 * by unique_ptr, so the destructor is defined in the .cpp.
 */
#pragma once

#include "core/entry/statementwindow.h"

#include <memory>

namespace Ui {
class frmBorrowingAnalysisSecurities;
}

// The borrowing analysis by securities.
class frmBorrowingAnalysisSecurities : public StatementWindow
{
    Q_OBJECT
public:
    explicit frmBorrowingAnalysisSecurities(QWidget *parent = nullptr);
    ~frmBorrowingAnalysisSecurities() override;

private:
    std::unique_ptr<Ui::frmBorrowingAnalysisSecurities> ui;
};
