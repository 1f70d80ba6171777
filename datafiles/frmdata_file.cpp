#include "frmdata_file.h"

#include "core/db/appstate.h"
#include "core/db/branchtypes.h"
#include "core/values/messages.h"
#include "dataexchange.h"
#include "exchangewords.h"
#include "ui_frmdata_file.h"

#include <QLineEdit>

using namespace DataExchange;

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
        const CreateResult result = createOfficeFiles(db, code, code, *date);
        for (const auto &t : result.tables)
            AddGridRow(ui->MSFlexGrid1, {t.table, ui->TxtClosingDate->text(),
                                         t.written ? QStringLiteral("Yes") : QStringLiteral("No"), code});
        if (const QString said = ExchangeWords::createBox(result, *date); !said.isEmpty())
            Messages::inform(said);
        DbFailure::Failure failure;
        if (!recordStatus(db, result, *date, code, &failure))
            Messages::inform(ExchangeWords::statusNotRecorded(failure));
    } else {
        QStringList offices;
        if (officesUnder(db, code, &offices) && !offices.isEmpty())
            runPoro(offices, code, *date);
    }
    finishRun();
}

// Every office is tried: one refused (its figures, or a file that could not
// be written) is named in the run's last message, and the others go on. A
// failure of the database stops the run: it concerns every office, and each
// would wait for another program's lock again.
void frmData_File::runPoro(const QStringList &offices, const QString &poro, const QDate &date)
{
    DbConnection &db = appState().db;
    startProgress(int(offices.size()));
    QList<CreateResult> results;
    for (int i = 0; i < offices.size(); ++i) {
        results << createOfficeFiles(db, offices[i], poro, date);
        if (results.last().cause == CreateCause::Database) {
            QString details;
            const QString said = ExchangeWords::createStopped(results, date, &details);
            Messages::inform(said, Messages::Icon::Warning, QString(), details);
            return;
        }
        showProgress(i + 1);
    }
    QString details;
    const QString said = ExchangeWords::createRun(offices.size(), results, date, &details);
    Messages::inform(said, Messages::Icon::None, QString(), details);
}
