/*
 * Builds the loans maturity statement window from the shared StatementWindow and its generated
 * form, binding once the form exists.
 */
#include "frmmaturitygroupingloan.h"

#include "maturitygrouping.h"
#include "ui_frmmaturitygroupingloan.h"

frmMaturityGroupingLoan::frmMaturityGroupingLoan(QWidget *parent)
    : StatementWindow(MaturityStatement(MaturityKind::Loans), parent), ui(std::make_unique<Ui::frmMaturityGroupingLoan>())
{
    ui->setupUi(this);
    bind();
}

frmMaturityGroupingLoan::~frmMaturityGroupingLoan() = default;
