/*
 * Investment analysis window: the layout from setupUi, then bind() over InvestmentStatement(),
 * which names the grid gridAdjAccBalance.
 */
#include "frminvestmentanalysis.h"

#include "investment.h"
#include "ui_frminvestmentanalysis.h"

frmInvestmentAnalysis::frmInvestmentAnalysis(QWidget *parent)
    : StatementWindow(InvestmentStatement(), parent), ui(std::make_unique<Ui::frmInvestmentAnalysis>())
{
    ui->setupUi(this);
    bind();
}

frmInvestmentAnalysis::~frmInvestmentAnalysis() = default;
