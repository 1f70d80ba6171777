/*
 * General borrowing window: BorrowingStatement(false) selects this form, and the securities window
 * passes true. setupUi runs before bind().
 */
#include "frmborrowinganalysisgensec.h"

#include "borrowings.h"
#include "ui_frmborrowinganalysisgensec.h"

frmBorrowingAnalysisGenSec::frmBorrowingAnalysisGenSec(QWidget *parent)
    : StatementWindow(BorrowingStatement(false), parent), ui(std::make_unique<Ui::frmBorrowingAnalysisGenSec>())
{
    ui->setupUi(this);
    bind();
}

frmBorrowingAnalysisGenSec::~frmBorrowingAnalysisGenSec() = default;
