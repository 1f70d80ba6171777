#include "frmbillslcanalysis.h"

#include "billslc.h"
#include "ui_frmbillslcanalysis.h"

frmBillsLCAnalysis::frmBillsLCAnalysis(QWidget *parent)
    : StatementWindow(BillsLcStatement(), parent), ui(std::make_unique<Ui::frmBillsLCAnalysis>())
{
    ui->setupUi(this);
    // The eight rows are there from the start.
    model().buildRows(QString(), {QString()});
    bind();
}

frmBillsLCAnalysis::~frmBillsLCAnalysis() = default;
