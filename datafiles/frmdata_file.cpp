#include "frmdata_file.h"

#include "core/db/appstate.h"
#include "core/db/branchtypes.h"
#include "core/values/messages.h"
#include "dataexchange.h"
#include "ui_frmdata_file.h"

#include <QLineEdit>
#include <QProgressBar>

frmData_File::frmData_File(QWidget *parent) : ExchangeWindow(parent), ui(std::make_unique<Ui::frmData_File>())
{
    ui->setupUi(this);
    Controls c;
    c.title = ui->Label1;
    c.branchWise = ui->optbranchwise;
    c.poroWise = ui->optporowise;
    c.codeCaption = ui->Label2;
    c.nameCaption = ui->Label3;
    c.code = ui->txtBRCode;
    c.find = ui->cmdFind;
    c.name = ui->lblBranchName;
    c.date = ui->TxtClosingDate;
    c.grid = ui->MSFlexGrid1;
    c.progress = ui->ProgressBar1;
    c.start = ui->cmdDatafile;
    c.exit = ui->cmdExit;
    // Branch, local and corporate offices and the head office; not a GM office.
    setupExchange(c, BranchType::BranchesAndHeadOffice);
    // The grid shows a run of the date in the box, and of no other.
    connect(ui->TxtClosingDate, &QLineEdit::textEdited, this, [this] { gridSettings(); });
}

frmData_File::~frmData_File() = default;

void frmData_File::gridSettings()
{
    SetUpGrid(ui->MSFlexGrid1,
              {QStringLiteral("Table Name"), QStringLiteral("Date"), QStringLiteral("Status"),
               QStringLiteral("Contrl. Office Code")},
              {2700, 1300, 1300, 1800});
}

void frmData_File::run()
{
    const auto date = boxDate();
    if (!date)
        return;
    DbConnection &db = appState().db;
    const QString code = codeText();
    if (mode() == Mode::BranchWise) {
        gridSettings();
        const DataExchange::CreateResult result = DataExchange::createOfficeFiles(db, code, code, *date);
        for (const auto &t : result.tables)
            AddGridRow(ui->MSFlexGrid1, {t.table, ui->TxtClosingDate->text(),
                                         t.written ? QStringLiteral("Yes") : QStringLiteral("No"), code});
        DataExchange::recordStatus(db, result.tables, *date, code);
    } else {
        QStringList offices;
        if (DataExchange::officesUnder(db, code, &offices) && !offices.isEmpty()) {
            ui->ProgressBar1->setRange(0, int(offices.size()));
            ui->ProgressBar1->setValue(0);
            ui->ProgressBar1->show();
            int done = 0;
            bool ok = true;
            for (int i = 0; i < offices.size() && ok; ++i) {
                const DataExchange::CreateResult result = DataExchange::createOfficeFiles(db, offices[i], code, *date);
                ok = result.ok;
                if (result.closingEntriesHadRows)
                    ++done;
                ui->ProgressBar1->setValue(i + 1);
                ui->ProgressBar1->repaint();
            }
            if (ok)
                Messages::inform(QStringLiteral("Total Branch under this PO/RO: %1  Data File Complete of %2 Branch.")
                                     .arg(offices.size())
                                     .arg(done));
        }
    }
    finishRun();
}
