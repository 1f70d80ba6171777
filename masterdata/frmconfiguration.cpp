/*
 * Edits the single configuration row: the closing date, the previous closing date and a set of
 * list boxes found by the object names in ConfigurationStore::listFields(). The constructor clears
 * the tagged controls and then loads the stored row. Save runs saveChecked through the BoxGuard,
 * which checks that every box is filled, checks both dates, then checks each list in screen order,
 * and writes the row only if all of these pass. After a successful save the form is cleared.
 */
#include "frmconfiguration.h"
#include "ui_frmconfiguration.h"

#include "configurationstore.h"

#include "core/values/messages.h"
#include "core/window/childwindow.h"
#include "core/window/modgeneral.h"


FrmConfiguration::FrmConfiguration(QWidget *parent) : QWidget(parent), ui(new Ui::FrmConfiguration), m_guard(new BoxGuard(this))
{
    ui->setupUi(this);
    setWindowTitle(Messages::appTitle());
    // Exit is exempt from the guard, so the window can be left while the date is wrong. The first
    // callback moves focus to the first list only when the date is valid and not empty; the second
    // only rechecks the date.
    m_guard->exempt(ui->cmdExit);
    m_guard->watch(ui->TxtClosingDate, {[this] {
                                            if (checkClosingDate() && !ui->TxtClosingDate->text().isEmpty())
                                                focusLater(ui->TxtAdjCr);
                                        },
                                        [this] { checkClosingDate(); }, nullptr, true});
    connect(ui->CmdSave, &QPushButton::clicked, this, &FrmConfiguration::save);
    connect(ui->cmdExit, &QPushButton::clicked, this, &FrmConfiguration::closeWindow);
    ClearTaggedControls(this);
    DisplayConfiguration();
    OnFirstShow(this, [this] { focusLater(ui->TxtClosingDate); });
}

FrmConfiguration::~FrmConfiguration()
{
    delete ui;
}

// Each box is found by the object name the store gives, so the index of a box matches the index of
// its field and its stored list.
QList<QLineEdit *> FrmConfiguration::listBoxes() const
{
    QList<QLineEdit *> boxes;
    for (const auto &f : ConfigurationStore::listFields())
        boxes << findChild<QLineEdit *>(QString::fromLatin1(f.box));
    return boxes;
}

void FrmConfiguration::focusLater(QWidget *w)
{
    FocusLater(this, w);
}

void FrmConfiguration::closeWindow()
{
    CloseChildWindow(this);
}

void FrmConfiguration::DisplayConfiguration()
{
    const auto row = ConfigurationStore::load();
    if (!row)
        return;
    ui->TxtClosingDate->setText(row->closingDate);
    ui->TxtPrevclosingdate->setText(row->prevClosingDate);
    const QList<QLineEdit *> boxes = listBoxes();
    for (int i = 0; i < boxes.size(); ++i) {
        // value(i) gives an empty string when the stored row has fewer lists than there are boxes.
        // Moving the cursor to 0 shows the start of a long list.
        boxes[i]->setText(row->lists.value(i));
        boxes[i]->setCursorPosition(0);
    }
}

bool FrmConfiguration::valiedEntry()
{
    // Fails on an empty closing date or on any empty list. The previous closing date may still be
    // empty at this point.
    bool filled = !ui->TxtClosingDate->text().isEmpty();
    for (QLineEdit *box : listBoxes())
        filled = filled && !box->text().isEmpty();
    if (!filled) {
        Messages::inform(QStringLiteral("Insufficiant Data"));
        focusLater(ui->TxtClosingDate);
    }
    return filled;
}

bool FrmConfiguration::checkClosingDate()
{
    // On a bad date, focus goes back to the box.
    if (ValidateDateBox(ui->TxtClosingDate))
        return true;
    focusLater(ui->TxtClosingDate);
    return false;
}

void FrmConfiguration::save()
{
    m_guard->run([this] { saveChecked(); });
}

void FrmConfiguration::saveChecked()
{
    if (!valiedEntry())
        return;
    if (!checkClosingDate())
        return;
    // The previous closing date is checked before anything is written, so a
    // wrong one never costs the stored row.
    if (!ValidateDateBox(ui->TxtPrevclosingdate)) {
        focusLater(ui->TxtPrevclosingdate);
        return;
    }
    // The lists are checked top to bottom, as they stand on the screen.
    const QList<QLineEdit *> boxes = listBoxes();
    QList<int> screenOrder;
    // screenOrder maps screen position to an index in boxes: if TxtAdjCr is third in listFields,
    // the first entry is 2.
    for (QObject *o : {ui->TxtAdjCr, ui->TxtAdjDr, ui->TxtLoansAdvances, ui->TxtSuspense, ui->TxtBorrwoSec,
                       ui->TxtBorrwoGen, ui->TxtDepositsAnalysis, ui->TxtInvesment, ui->TxtIntSuspense,
                       ui->TxtBillsLC, ui->TxtWritten, ui->TxtFixedAsset, ui->TxtFixedLiabilities,
                       ui->TxtMatDeposits, ui->TxtMatBills, ui->TxtMatLoans})
        screenOrder << int(boxes.indexOf(static_cast<QLineEdit *>(o)));
    for (int i : screenOrder) {
        // Each list is checked upper-cased but saved exactly as typed.
        const QString why = ConfigurationStore::listProblem(i, boxes[i]->text().toUpper());
        if (!why.isEmpty()) {
            Messages::inform(why);
            focusLater(boxes[i]);
            return;
        }
    }
    ConfigurationStore::Row row;
    row.closingDate = ui->TxtClosingDate->text();
    row.prevClosingDate = ui->TxtPrevclosingdate->text();
    for (QLineEdit *box : boxes)
        row.lists << box->text();
    if (!ConfigurationStore::save(row))
        return;
    Messages::inform(QStringLiteral("Record Saved Properly"));
    // The form is cleared only after a successful save; the stored row is not reloaded into it.
    ClearConfiguration();
}

void FrmConfiguration::ClearConfiguration()
{
    ClearTaggedControls(this);
    focusLater(ui->TxtClosingDate);
}
