/*
 * Builds the bills maturity statement window from the shared StatementWindow and its generated
 * form, binding once the form exists.
 */
#include "frmmaturitygroupingbill.h"

#include "maturitygrouping.h"
#include "ui_frmmaturitygroupingbill.h"

frmMaturityGroupingBill::frmMaturityGroupingBill(QWidget *parent)
    : StatementWindow(MaturityStatement(MaturityKind::Bills), parent), ui(std::make_unique<Ui::frmMaturityGroupingBill>())
{
    ui->setupUi(this);
    bind();
}

frmMaturityGroupingBill::~frmMaturityGroupingBill() = default;
