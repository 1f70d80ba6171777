/*
 * One window offering three reports for a closing date, chosen with radio buttons. showReport()
 * checks the date box first. For existing data it runs ExistingData::countData, and for the entry
 * check it runs ExistingData::checkEntries with the combo box's position; each runs under a busy
 * cursor, and the report opens only if the run succeeded. The data summary opens straight from
 * what data_summary already holds. The statement combo box is shown only while the entry check is
 * chosen, and it is refilled each time that option is switched on.
 */
#include "frmexistingdata.h"
#include "ui_frmexistingdata.h"

#include "existingdata.h"

#include "core/db/appstate.h"
#include "core/report/showreport.h"
#include "core/values/dates.h"
#include "core/values/messages.h"
#include "core/window/childwindow.h"
#include "core/window/modgeneral.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// The hourglass while a run reads and writes, gone again on every way out.
struct BusyCursor
{
    // The brace blocks in showReport end this object's life, and so the hourglass, before any
    // report is opened.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmexistingdata::frmexistingdata(QWidget *parent) : QWidget(parent), ui(new Ui::frmexistingdata)
{
    ui->setupUi(this);
    setWindowTitle(Messages::appTitle());
    StyleTitleLabel(ui->Label1);
    // Room for the longest statement name, so that choosing it moves nothing.
    ui->cmbEntryCheck->addItems(ExistingData::statementNames());
    // The names are added only to measure the width and are removed again; fillStatements adds
    // them for real.
    ui->cmbEntryCheck->setMinimumWidth(ui->cmbEntryCheck->sizeHint().width());
    ui->cmbEntryCheck->clear();
    QSizePolicy keep = ui->cmbEntryCheck->sizePolicy();
    // Keeps the combo box's place in the layout while it is hidden, so showing it moves nothing
    // else.
    keep.setRetainSizeWhenHidden(true);
    ui->cmbEntryCheck->setSizePolicy(keep);

    if (appState().ClosingDate.isValid())
        ui->TxtClosingDate->setText(Dates::toDisplay(appState().ClosingDate));

    ui->TxtClosingDate->installEventFilter(this);
    ButtonHighlight(ui->cmdExit);
    RoomAroundCaption(ui->cmdshow);

    // Hiding is all this option does; the focus is left where it is.
    connect(ui->optexistdata, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ui->cmbEntryCheck->hide();
    });
    connect(ui->Optdatasummary, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        ui->cmbEntryCheck->hide();
        FocusLater(this, ui->TxtClosingDate);
    });
    connect(ui->OptEntryCheck, &QRadioButton::toggled, this, [this](bool on) {
        // Refilled on every switch to this option, so its index starts at 0 again each time.
        if (on)
            fillStatements();
    });
    connect(ui->cmdshow, &QPushButton::clicked, this, &frmexistingdata::showReport);
    connect(ui->cmdExit, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });

    ui->cmbEntryCheck->hide();
    ui->optexistdata->setChecked(true);
    OnFirstShow(this, [this] { ui->TxtClosingDate->setFocus(Qt::OtherFocusReason); });
}

frmexistingdata::~frmexistingdata()
{
    delete ui;
}

void frmexistingdata::fillStatements()
{
    // Cleared first so that repeated toggles do not add the names twice.
    ui->cmbEntryCheck->clear();
    ui->cmbEntryCheck->addItems(ExistingData::statementNames());
    ui->cmbEntryCheck->setCurrentIndex(0);
    ui->cmbEntryCheck->show();
}

void frmexistingdata::showReport()
{
    if (ui->TxtClosingDate->text().trimmed().isEmpty()) {
        Messages::inform(QStringLiteral("Provide closing date."));
        FocusLater(this, ui->TxtClosingDate);
        return;
    }
    // A date typed but never confirmed is checked here, before any table is touched.
    if (!ValidateDateBox(ui->TxtClosingDate)) {
        FocusLater(this, ui->TxtClosingDate);
        return;
    }
    // The date can still fail to parse after ValidateDateBox; the run then stops without a further
    // message.
    const auto date = Dates::boxDate(ui->TxtClosingDate->text());
    if (!date)
        return;
    const QVariantList params{*date};

    if (ui->optexistdata->isChecked()) {
        bool counted;
        {
            BusyCursor busy;
            counted = ExistingData::countData(*date);
        }
        if (!counted)
            return;
        // Set now, not deferred: a deferred focus would bring this window
        // back over the report.
        ui->TxtClosingDate->setFocus(Qt::OtherFocusReason);
        ShowReport(ExistingData::existingDataSql(), params, QStringLiteral("rptexistingdata.rpt"));
    } else if (ui->OptEntryCheck->isChecked()) {
        // fillStatements set index 0 when the option was chosen, so a statement is normally chosen
        // here.
        const int position = ui->cmbEntryCheck->currentIndex();
        bool checked;
        {
            BusyCursor busy;
            checked = ExistingData::checkEntries(position, *date);
        }
        if (!checked)
            return;
        ShowReport(ExistingData::entryCheckSql(), params, QStringLiteral("rptEntryCheck.rpt"),
                   {{QStringLiteral("entryname"), ui->cmbEntryCheck->currentText()}});
    } else {
        // Its rows may carry no date, so the date comes with the report.
        ShowReport(ExistingData::dataSummarySql(), params, QStringLiteral("rptDataSummary.rpt"),
                   {{QStringLiteral("closingdate"), Dates::toDisplay(*date)}});
    }
}

// Handles key presses in the date box only. Escape closes the window. Enter moves the focus to
// Show only when the date is non-empty and valid, and Enter is consumed either way, so it never
// reaches the box itself. Other keys and other watched objects go to QWidget::eventFilter.
bool frmexistingdata::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    if (watched == ui->TxtClosingDate) {
        if (k->key() == Qt::Key_Escape) {
            CloseChildWindow(this);
            return true;
        }
        if (IsEnterKey(k)) {
            if (!ui->TxtClosingDate->text().trimmed().isEmpty() && ValidateDateBox(ui->TxtClosingDate))
                FocusLater(this, ui->cmdshow);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
