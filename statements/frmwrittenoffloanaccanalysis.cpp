#include "frmwrittenoffloanaccanalysis.h"

#include "core/values/messages.h"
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
    // The archive holds the statements of 2007: they open the statements of
    // 31/12/2008 and no other, whatever date the window shows.
    const QDate date(2008, 12, 31);
    // Once per opening of the window is enough: a second run would change nothing.
    if (WrittenOff::carryForward(date))
        ui->cmdappend->setEnabled(false);
}
