/*
 * Securities borrowing window: BorrowingStatement(true) describes it, the same builder the general
 * window calls with false. setupUi runs before bind().
 */
#include "frmborrowinganalysissecurities.h"

#include "borrowings.h"
#include "ui_frmborrowinganalysissecurities.h"

frmBorrowingAnalysisSecurities::frmBorrowingAnalysisSecurities(QWidget *parent)
    : StatementWindow(BorrowingStatement(true), parent), ui(std::make_unique<Ui::frmBorrowingAnalysisSecurities>())
{
    ui->setupUi(this);
    bind();
}

frmBorrowingAnalysisSecurities::~frmBorrowingAnalysisSecurities() = default;
