/*
 * Debit-balance window: AdjustingStatement(false) on the layout the credit window shares, then
 * bind().
 */
#include "frmadjaccdrbalance.h"

#include "adjusting.h"
#include "ui_frmadjaccbalance.h"

frmAdjAccDrBalance::frmAdjAccDrBalance(QWidget *parent)
    : StatementWindow(AdjustingStatement(false), parent), ui(std::make_unique<Ui::frmAdjAccBalance>())
{
    ui->setupUi(this);
    // Runs after setupUi, which names the window after the shared layout, so the debit and credit
    // windows end up with different names.
    setObjectName(QStringLiteral("frmAdjAccDrBalance"));
    bind();
}

frmAdjAccDrBalance::~frmAdjAccDrBalance() = default;
