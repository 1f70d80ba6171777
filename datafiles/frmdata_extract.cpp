#include "frmdata_extract.h"

#include "core/db/appstate.h"
#include "core/db/branchtypes.h"
#include "core/values/messages.h"
#include "dataexchange.h"
#include "ui_frmdata_extract.h"

#include <QFileInfo>
#include <QProgressBar>
#include <QSet>

using namespace DataExchange;

namespace {
// A run's completion, and the tables it did not append.
QString withNote(const QString &completion, const Appender &appender)
{
    const QString note = notCataloguedNote(appender.notCatalogued());
    return note.isEmpty() ? completion : completion + u'\n' + note;
}
} // namespace

frmData_extract::frmData_extract(QWidget *parent) : ExchangeWindow(parent), ui(std::make_unique<Ui::frmData_extract>())
{
    ui->setupUi(this);
    Controls c;
    c.title = ui->Label1;
    c.branchWise = ui->optbranchwise;
    c.poroWise = ui->optporowise;
    c.all = ui->optall;
    c.codeCaption = ui->Label2;
    c.nameCaption = ui->Label3;
    c.code = ui->txtBRCode;
    c.find = ui->cmdFind;
    c.name = ui->lblBranchName;
    c.date = ui->TxtClosingDate;
    c.grid = ui->MSFlexGrid1;
    c.progress = ui->ProgressBar1;
    c.start = ui->cmdextract;
    c.exit = ui->cmdExit;
    // GM offices too, unlike the creation window.
    setupExchange(c, BranchType::AllButPoRo);
}

frmData_extract::~frmData_extract() = default;

void frmData_extract::gridSettings()
{
    SetUpGrid(ui->MSFlexGrid1,
              {QStringLiteral("Table Name"), QStringLiteral("Closing Date"), QStringLiteral("Number of Records")},
              {3700, 2100, 1800});
}

void frmData_extract::dateAccepted()
{
    if (mode() == Mode::BranchWise)
        showAppendCounts();
    ExchangeWindow::dateAccepted();
}

void frmData_extract::showAppendCounts()
{
    gridSettings();
    const auto date = boxDate();
    if (!date)
        return;
    DbConnection &db = appState().db;
    QList<CatalogueRow> catalogue;
    if (!readCatalogue(db, &catalogue))
        return;
    for (const CatalogueRow &row : catalogue) {
        const int n = countRows(db, row.table, codeText(), *date);
        if (n < 0)
            return;
        AddGridRow(ui->MSFlexGrid1, {row.table, ui->TxtClosingDate->text(), QString::number(n)});
    }
}

void frmData_extract::run()
{
    const auto date = boxDate();
    if (!date)
        return;
    DbConnection &db = appState().db;
    const QString code = codeText();
    if (mode() == Mode::BranchWise) {
        const AppendResult r = appendOffice(db, code, code, *date);
        if (r.status == AppendStatus::Appended) {
            showAppendCounts();
            if (!r.notCatalogued.isEmpty())
                Messages::inform(notCataloguedNote(r.notCatalogued));
        }
    } else if (mode() == Mode::PoroWise) {
        QStringList offices;
        Appender appender(db, code, *date);
        if (officesUnder(db, code, &offices) && !offices.isEmpty() && appender.askAboutUnlisted(offices)) {
            ui->ProgressBar1->setRange(0, int(offices.size()));
            ui->ProgressBar1->setValue(0);
            ui->ProgressBar1->show();
            int appended = 0;
            bool ok = true;
            for (int i = 0; i < offices.size() && ok; ++i) {
                const AppendResult r = appender.append(offices[i]);
                ok = r.status != AppendStatus::Failed;
                if (r.status == AppendStatus::Appended)
                    ++appended;
                ui->ProgressBar1->setValue(i + 1);
                ui->ProgressBar1->repaint();
            }
            if (ok)
                Messages::inform(withNote(QStringLiteral("Total Branch under this PO/RO: %1  Extract Complete of %2 Branch.")
                                              .arg(offices.size())
                                              .arg(appended),
                                          appender));
        }
    } else {
        runAll(*date);
    }
    finishRun();
}

void frmData_extract::runAll(const QDate &date)
{
    DbConnection &db = appState().db;
    const QStringList folders = receivedFolders();
    if (folders.isEmpty()) {
        Messages::inform(QStringLiteral("No folder found for data"), Messages::Icon::Information);
        return;
    }
    // Every folder of an office leads to its folder of the box's date: that
    // one is appended and counted once.
    QStringList offices;
    QList<bool> firstOfOffice;
    QSet<QString> seen;
    for (const QString &folder : folders) {
        const QString office = officeOfFolder(folder);
        firstOfOffice << !seen.contains(office.toCaseFolded());
        if (firstOfOffice.last()) {
            seen.insert(office.toCaseFolded());
            offices << office;
        }
    }
    Appender appender(db, codeText(), date);
    if (!appender.askAboutUnlisted(offices))
        return;
    ui->ProgressBar1->setRange(0, int(folders.size()));
    ui->ProgressBar1->setValue(0);
    ui->ProgressBar1->show();
    int appended = 0;
    QStringList appendedFolders;
    for (int i = 0; i < folders.size(); ++i) {
        if (firstOfOffice[i]) {
            const AppendResult r = appender.append(officeOfFolder(folders[i]));
            if (r.status == AppendStatus::Failed)
                return;
            if (r.status == AppendStatus::Appended) {
                ++appended;
                appendedFolders << QFileInfo(r.folder).fileName();
            }
        }
        ui->ProgressBar1->setValue(i + 1);
        ui->ProgressBar1->repaint();
    }
    Messages::inform(withNote(QStringLiteral("Append Complete of %1").arg(appended), appender));

    // Only what this run appended is cleared away.
    QStringList missing;
    QString whyNot;
    if (!clearAppendedFolders(appendedFolders, &missing, &whyNot))
        Messages::inform(whyNot);
    else if (missing.isEmpty())
        Messages::inform(QStringLiteral("All folder append successfully"), Messages::Icon::Information);
    else {
        const Messages::NamedList named = Messages::nameList(missing, QStringLiteral(" , "));
        Messages::inform(QStringLiteral("Br/PO/RO code : %1 not append in database").arg(named.text),
                         Messages::Icon::Information, QString(), named.details);
    }
}
