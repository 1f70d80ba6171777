#include "frmadjaccdrbalance.h"

#include "adjusting.h"
#include "ui_frmadjaccdrbalance.h"

frmAdjAccDrBalance::frmAdjAccDrBalance(QWidget *parent)
    : StatementWindow(AdjustingStatement(false), parent), ui(std::make_unique<Ui::frmAdjAccDrBalance>())
{
    ui->setupUi(this);
    bind();
}

frmAdjAccDrBalance::~frmAdjAccDrBalance() = default;
