#include "frminvestmentanalysis.h"

#include "investment.h"
#include "core/amountgrid.h"
#include "ui_frminvestmentanalysis.h"

#include <QAbstractButton>

frmInvestmentAnalysis::frmInvestmentAnalysis(QWidget *parent)
    : StatementWindow(InvestmentStatement(), parent), ui(std::make_unique<Ui::frmInvestmentAnalysis>())
{
    ui->setupUi(this);
    bind();
    // The picker's button takes the grid away until a date is accepted, also
    // when the pick is cancelled.
    connect(ui->cmdFind, &QAbstractButton::clicked, this, [this] { grid()->setAvailable(false); });
}

frmInvestmentAnalysis::~frmInvestmentAnalysis() = default;
