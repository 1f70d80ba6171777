/*
 * Deposits analysis window: the layout from setupUi, then bind() over DepositsStatement(), with
 * nothing else configured.
 */
#include "frmdepositsanalysis.h"

#include "deposits.h"
#include "ui_frmdepositsanalysis.h"

frmDepositsAnalysis::frmDepositsAnalysis(QWidget *parent)
    : StatementWindow(DepositsStatement(), parent), ui(std::make_unique<Ui::frmDepositsAnalysis>())
{
    ui->setupUi(this);
    bind();
}

frmDepositsAnalysis::~frmDepositsAnalysis() = default;
