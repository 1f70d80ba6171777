/*
 * Builds the deposits maturity statement window from the shared StatementWindow and its generated
 * form, binding only after setupUi has run.
 */
#include "frmmaturitygroupingdeposits.h"

#include "maturitygrouping.h"
#include "ui_frmmaturitygroupingdeposits.h"

frmMaturityGroupingDeposits::frmMaturityGroupingDeposits(QWidget *parent)
    : StatementWindow(MaturityStatement(MaturityKind::Deposits), parent), ui(std::make_unique<Ui::frmMaturityGroupingDeposits>())
{
    ui->setupUi(this);
    bind();
}

frmMaturityGroupingDeposits::~frmMaturityGroupingDeposits() = default;
