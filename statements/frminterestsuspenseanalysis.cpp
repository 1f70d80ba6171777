#include "frminterestsuspenseanalysis.h"

#include "core/values/messages.h"
#include "interestsuspense.h"
#include "ui_frminterestsuspenseanalysis.h"

frmInterestSuspenseAnalysis::frmInterestSuspenseAnalysis(QWidget *parent)
    : StatementWindow(InterestSuspense::statement(), parent), ui(std::make_unique<Ui::frmInterestSuspenseAnalysis>())
{
    ui->setupUi(this);
    bind();
    // The carry-forward is run once a year by whoever prepares the new year; users do not see it.
    ui->cmdappend->hide();
    exemptFromValidation(ui->cmdappend);
    connect(ui->cmdappend, &QPushButton::clicked, this, &frmInterestSuspenseAnalysis::carryForward);
}

frmInterestSuspenseAnalysis::~frmInterestSuspenseAnalysis() = default;

void frmInterestSuspenseAnalysis::carryForward()
{
    // The archive holds the statements of 2007: they open the statements of
    // 31/12/2008 and no other, whatever date the window shows.
    const QDate date(2008, 12, 31);
    if (InterestSuspense::carryForward(date))
        ui->cmdappend->setEnabled(false);
}
