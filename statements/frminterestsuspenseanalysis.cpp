#include "frminterestsuspenseanalysis.h"

#include "core/messages.h"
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
    const auto date = boxDate();
    if (!date) {
        Messages::inform(QStringLiteral("Provide closing date."));
        focusLater(ui->TxtClosingDate);
        return;
    }
    if (InterestSuspense::carryForward(*date))
        ui->cmdappend->setEnabled(false);
}
