/*
 * Credit-balance window: AdjustingStatement(true) on the layout the debit window shares, then
 * bind().
 */
#include "frmadjacccrbalance.h"

#include "adjusting.h"
#include "ui_frmadjaccbalance.h"

frmAdjAccCrBalance::frmAdjAccCrBalance(QWidget *parent)
    : StatementWindow(AdjustingStatement(true), parent), ui(std::make_unique<Ui::frmAdjAccBalance>())
{
    ui->setupUi(this);
    // Runs after setupUi, which names the window after the shared layout, so the credit and debit
    // windows end up with different names.
    setObjectName(QStringLiteral("frmAdjAccCrBalance"));
    bind();
}

frmAdjAccCrBalance::~frmAdjAccCrBalance() = default;
