/*
 * Builds the draft maturity statement window from the shared StatementWindow and its generated
 * form, binding once the form exists.
 */
#include "frmmaturitygroupingdraft.h"

#include "maturitygrouping.h"
#include "ui_frmmaturitygroupingdraft.h"

frmMaturityGroupingDraft::frmMaturityGroupingDraft(QWidget *parent)
    : StatementWindow(MaturityStatement(MaturityKind::Draft), parent), ui(std::make_unique<Ui::frmMaturityGroupingDraft>())
{
    ui->setupUi(this);
    bind();
}

frmMaturityGroupingDraft::~frmMaturityGroupingDraft() = default;
