#include "frmwrittenoffloanaccanalysis.h"

#include "core/messages.h"
#include "ui_frmwrittenoffloanaccanalysis.h"
#include "writtenoff.h"

frmWrittenOffLoanAccAnalysis::frmWrittenOffLoanAccAnalysis(QWidget *parent)
    : StatementWindow(WrittenOff::statement(), parent), ui(std::make_unique<Ui::frmWrittenOffLoanAccAnalysis>())
{
    ui->setupUi(this);
    bind();
    exemptFromValidation(ui->cmdappend);
    connect(ui->cmdappend, &QPushButton::clicked, this, &frmWrittenOffLoanAccAnalysis::carryForward);
}

frmWrittenOffLoanAccAnalysis::~frmWrittenOffLoanAccAnalysis() = default;

void frmWrittenOffLoanAccAnalysis::carryForward()
{
    const auto date = boxDate();
    if (!date) {
        Messages::inform(QStringLiteral("Provide closing date."));
        focusLater(ui->TxtClosingDate);
        return;
    }
    // Once per opening of the window is enough: a second run would change nothing.
    if (WrittenOff::carryForward(*date))
        ui->cmdappend->setEnabled(false);
}
