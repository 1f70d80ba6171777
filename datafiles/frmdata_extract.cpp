/*
 * Appends received data-file folders into the database for one closing date, in one of three modes
 * chosen on the shared ExchangeWindow controls: one office, every office under a PO/RO, or every
 * folder received. run reads the date and code from those controls and drives either
 * DataExchange's appendOffice or an Appender. An Appender must be prepared with the whole office
 * list before its first append. A database failure returns through stayForAnotherTry, which skips
 * finishRun so the window keeps its input. Results are turned into messages by ExchangeWords, and
 * the all-folders path clears only the folders it appended.
 */
#include "frmdata_extract.h"

#include "core/db/appstate.h"
#include "core/db/branchtypes.h"
#include "core/values/messages.h"
#include "dataexchange.h"
#include "exchangewords.h"
#include "ui_frmdata_extract.h"

#include <QFileInfo>
#include <QSet>

using namespace DataExchange;

namespace {

// A run's last message: its own words, then the folders it left with why,
// and the offices whose closing entries a main branch's folder deleted.
void informRunEnd(const QString &said, const QString &saidDetails, const QList<AppendResult> &results,
                  const QDate &date, Messages::Icon icon = Messages::Icon::None)
{
    QString details;
    const QString text = ExchangeWords::runEnd(said, saidDetails, results, date, &details);
    // An empty text means runEnd found nothing to say, so no box is shown at all.
    if (!text.isEmpty())
        Messages::inform(text, icon, QString(), details);
}

// A run that a failure of the database stopped.
void informStopped(const AppendResult &failed, const QList<AppendResult> &before, const QDate &date)
{
    QString details;
    // Unlike a run's end, a stop always shows a warning, and it names the failure after the
    // offices already appended.
    const QString text = ExchangeWords::appendStopped(failed, before, date, &details);
    Messages::inform(text, Messages::Icon::Warning, QString(), details);
}

} // namespace

frmData_extract::frmData_extract(QWidget *parent) : ExchangeWindow(parent), ui(std::make_unique<Ui::frmData_extract>())
{
    ui->setupUi(this);
    // Every field is filled here, the all-folders option included, so the base window can drive
    // mode, code, date, grid and progress.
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
    // Only a single office has counts to show, and they are put in the grid before the base class
    // handles the accepted date.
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
        // A negative count marks a failed query: the loop stops there and keeps the rows already
        // added.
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
        // The office is passed as its own controlling code. Any status other than Failed or
        // Appended ends the run with no message.
        const AppendResult r = appendOffice(db, code, code, *date);
        if (r.status == AppendStatus::Failed)
            return stayForAnotherTry();
        if (r.status == AppendStatus::Appended) {
            showAppendCounts();
            informRunEnd(ExchangeWords::notCataloguedNote(r.notCatalogued), QString(), {r}, *date);
        }
    } else if (mode() == Mode::PoroWise) {
        QStringList offices;
        // Built before the office list is read. With no office under the PO/RO, neither prepare
        // nor append runs and the run finishes silently.
        Appender appender(db, code, *date, incomingRoot(), true);
        if (!officesUnder(db, code, &offices))
            return stayForAnotherTry();
        // prepare takes the whole list before any append, and its failure is reported with no
        // earlier results.
        if (!offices.isEmpty() && !appender.prepare(offices)) {
            informStopped(appender.failure(), {}, *date);
            return stayForAnotherTry();
        }
        if (!offices.isEmpty()) {
            startProgress(int(offices.size()));
            QList<AppendResult> results;
            for (int i = 0; i < offices.size(); ++i) {
                const AppendResult r = appender.append(offices[i]);
                if (r.status == AppendStatus::Failed) {
                    // The results of the offices before the failing one go with the warning.
                    informStopped(r, results, *date);
                    return stayForAnotherTry();
                }
                results << r;
                showProgress(i + 1);
            }
            informRunEnd(ExchangeWords::poroAppended(offices.size(), results, appender.notCatalogued()), QString(),
                         results, *date);
        }
    } else if (!runAll(*date)) {
        return stayForAnotherTry();
    }
    finishRun();
}

bool frmData_extract::runAll(const QDate &date)
{
    DbConnection &db = appState().db;
    removeStoppedClearing();
    const QStringList folders = receivedFolders();
    if (folders.isEmpty()) {
        Messages::inform(QStringLiteral("No folder found for data"), Messages::Icon::Information);
        // No folder is not a failure: true lets run call finishRun.
        return true;
    }
    // Every folder of an office leads to its folder of the box's date: that
    // one is appended and counted once.
    QStringList offices;
    QList<bool> firstOfOffice;
    QSet<QString> seen;
    for (const QString &folder : folders) {
        const QString office = officeOfFolder(folder);
        // Case-folded names decide the first folder of each office. For folders of offices BR01,
        // br01 and BR02, firstOfOffice is true, false, true and offices holds BR01 and BR02.
        firstOfOffice << !seen.contains(office.toCaseFolded());
        if (firstOfOffice.last()) {
            seen.insert(office.toCaseFolded());
            offices << office;
        }
    }
    // Refusals are gathered for the run's last message: no box per folder.
    Appender appender(db, codeText(), date, incomingRoot(), true);
    if (!appender.prepare(offices)) {
        informStopped(appender.failure(), {}, date);
        return false;
    }
    // Progress counts folders rather than offices, so a repeated office's folder still moves the
    // bar.
    startProgress(int(folders.size()));
    QStringList appendedFolders;
    QList<AppendResult> results;
    for (int i = 0; i < folders.size(); ++i) {
        if (firstOfOffice[i]) {
            const AppendResult r = appender.append(officeOfFolder(folders[i]), CodeFrom::FolderNames);
            if (r.status == AppendStatus::Failed) {
                informStopped(r, results, date);
                return false;
            }
            results << r;
            // Only the names of appended folders are kept, and they make up the one list that
            // clearAppendedFolders is given.
            if (r.status == AppendStatus::Appended)
                appendedFolders << QFileInfo(r.folder).fileName();
        }
        showProgress(i + 1);
    }
    Messages::inform(ExchangeWords::allAppended(results, appender.notCatalogued()));

    // Only what this run appended is cleared away.
    QString details;
    bool failed = false;
    const QString cleared = ExchangeWords::clearing(clearAppendedFolders(appendedFolders), &details, &failed);
    // When clearing failed, the icon is left as None rather than Information.
    informRunEnd(cleared, details, results, date, failed ? Messages::Icon::None : Messages::Icon::Information);
    return true;
}
