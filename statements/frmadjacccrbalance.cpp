#include "frmadjacccrbalance.h"

#include "adjusting.h"
#include "ui_frmadjacccrbalance.h"

frmAdjAccCrBalance::frmAdjAccCrBalance(QWidget *parent)
    : StatementWindow(AdjustingStatement(true), parent), ui(std::make_unique<Ui::frmAdjAccCrBalance>())
{
    ui->setupUi(this);
    bind();
}

frmAdjAccCrBalance::~frmAdjAccCrBalance() = default;
