/*
 * Deletes the figures of one closing date, either for one office, for every office under a PO/RO,
 * or for the date as a whole. DateDeletion does the work, and the window gathers the mode, office
 * code and date. The radio buttons call setMode, which resets the code, the name and the refused
 * code. checkOffice looks the code up and remembers a code it turned down in m_refusedCode, so
 * that deleteData can stop on it without asking again. Delete is enabled only by Enter on the date
 * box. After a run, deleteData disables it again, lists each table's result in the grid and
 * reloads the dates.
 */
#include "frmtruncate.h"
#include "ui_frmtruncate.h"

#include "core/db/appstate.h"
#include "core/values/dates.h"
#include "core/values/messages.h"
#include "core/window/branchpicker.h"
#include "core/window/childwindow.h"
#include "core/window/modgeneral.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

frmtruncate::frmtruncate(QWidget *parent) : QWidget(parent), ui(new Ui::frmtruncate), m_guard(new BoxGuard(this))
{
    ui->setupUi(this);
    setWindowTitle(Messages::appTitle());
    StyleTitleLabel(ui->Label1);
    QPalette caution = ui->Label2->palette();
    caution.setColor(QPalette::WindowText, QColor(160, 0, 0));
    ui->Label2->setPalette(caution);

    // The office caption changes with the mode; the date caption lines up with it.
    const QFontMetrics fm(ui->Label3->font());
    // The widest of the three office captions and the date caption sets one width for both labels,
    // so the code and date boxes line up whatever the mode.
    int captionWidth = 0;
    for (const QString &t : {QStringLiteral("Branch Code"), QStringLiteral("Branch Name"),
                             QStringLiteral("PO/RO Name"), ui->Label6->text()})
        captionWidth = qMax(captionWidth, fm.horizontalAdvance(t));
    ui->Label3->setFixedWidth(captionWidth + 6);
    ui->Label6->setFixedWidth(captionWidth + 6);
    ui->lblBranchName->setMinimumWidth(200);

    QTableWidget *grid = ui->MSFlexGrid1;
    grid->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignCenter);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The columns, both frame edges and a vertical scroll bar's width together make the least
    // width, so both columns fit without a horizontal scroll bar.
    grid->setMinimumWidth(SetColumnWidthsInTwips(grid, {4250, 2000}) + 2 * grid->frameWidth()
                          + grid->verticalScrollBar()->sizeHint().width());
    grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(grid->font()).height() + 8);
    // This leaves room for eight rows at the row height set just above.
    grid->setMinimumHeight(grid->verticalHeader()->defaultSectionSize() * 8);

    m_guard->exempt(ui->cmdExit);
    m_guard->exempt(ui->cmdFind);
    // The first handler checks the code and, when the box is still empty, offers the branch
    // picker, clears the grid and keeps the focus in the box. The second handler only checks the
    // code.
    m_guard->watch(ui->txtBRCode, {[this] {
                                       checkOffice();
                                       if (ui->txtBRCode->text().isEmpty()) {
                                           const QString picked = BranchPicker::pick(this);
                                           grid_settings();
                                           if (!picked.isEmpty())
                                               ui->txtBRCode->setText(picked);
                                           // The focus stays here: leaving the box checks the code.
                                           focusLater(ui->txtBRCode);
                                       }
                                   },
                                   [this] { checkOffice(); }, nullptr, true});
    // The filter turns Enter on the date box into the one step that enables Delete.
    ui->cmbclosingdate->installEventFilter(this);
    ButtonHighlight(ui->cmdExit);

    connect(ui->optall, &QRadioButton::clicked, this, [this] { setMode(DateDeletion::Mode::DateWise); });
    connect(ui->optbranchwise, &QRadioButton::clicked, this, [this] { setMode(DateDeletion::Mode::BranchWise); });
    connect(ui->optporowise, &QRadioButton::clicked, this, [this] { setMode(DateDeletion::Mode::PoroWise); });
    connect(ui->cmdFind, &QToolButton::clicked, this, &frmtruncate::findOffice);
    connect(ui->Cmddelete, &QPushButton::clicked, this, &frmtruncate::deleteData);
    connect(ui->cmdExit, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
    // A new code is checked afresh.
    connect(ui->txtBRCode, &QLineEdit::textEdited, this, [this] { m_refusedCode.clear(); });

    grid_settings();
    LoadClosingDates();
    // The window starts in branch mode, and setMode also clears the code, name and refused code.
    setMode(DateDeletion::Mode::BranchWise);
    OnFirstShow(this, [this] {
        // Coming back from another window empties the result grid.
        WhenReturnedTo(this, [this] { grid_settings(); });
        ui->txtBRCode->setFocus(Qt::OtherFocusReason);
    });
}

frmtruncate::~frmtruncate()
{
    delete ui;
}

void frmtruncate::focusLater(QWidget *w)
{
    FocusLater(this, w);
}

DateDeletion::Mode frmtruncate::mode() const
{
    // Date mode wins over PO/RO when both read as checked, and with none checked, branch mode is
    // returned.
    if (ui->optall->isChecked())
        return DateDeletion::Mode::DateWise;
    if (ui->optporowise->isChecked())
        return DateDeletion::Mode::PoroWise;
    return DateDeletion::Mode::BranchWise;
}

void frmtruncate::setMode(DateDeletion::Mode mode)
{
    using DateDeletion::Mode;
    (mode == Mode::DateWise ? ui->optall : mode == Mode::PoroWise ? ui->optporowise : ui->optbranchwise)
        ->setChecked(true);
    // In date mode the office frame is disabled and its caption emptied, as no code takes part.
    ui->Frame2->setEnabled(mode != Mode::DateWise);
    ui->Label3->setText(mode == Mode::BranchWise ? QStringLiteral("Branch Name")
                        : mode == Mode::PoroWise ? QStringLiteral("PO/RO Name")
                                                 : QString());
    ui->lblBranchName->clear();
    ui->txtBRCode->clear();
    m_refusedCode.clear();
    // Branch mode moves no focus, so a focus asked for just before, such as deleteData's on Exit,
    // stands.
    if (mode == Mode::DateWise)
        focusLater(ui->cmbclosingdate);
    else if (mode == Mode::PoroWise)
        focusLater(ui->txtBRCode);
}

void frmtruncate::LoadClosingDates()
{
    // The box is cleared first, so a reload after a deletion drops the deleted date. When the
    // dates cannot be read, the box stays empty.
    ui->cmbclosingdate->clear();
    const auto dates = DateDeletion::closingDates();
    if (!dates)
        return;
    for (const QDate &d : *dates)
        ui->cmbclosingdate->addItem(Dates::toDisplay(d));
    if (ui->cmbclosingdate->count() > 0)
        ui->cmbclosingdate->setCurrentIndex(0);
}

void frmtruncate::grid_settings()
{
    // Only the rows go; the headers and column widths set in the constructor stay.
    ui->MSFlexGrid1->setRowCount(0);
}

void frmtruncate::grid_show(const QString &table, const QString &status)
{
    QTableWidget *grid = ui->MSFlexGrid1;
    const int row = grid->rowCount();
    grid->setRowCount(row + 1);
    grid->setItem(row, 0, new QTableWidgetItem(table));
    auto *s = new QTableWidgetItem(status);
    // Status is centred like its header.
    s->setTextAlignment(Qt::AlignCenter);
    grid->setItem(row, 1, s);
}

bool frmtruncate::checkOffice()
{
    const QString code = ui->txtBRCode->text();
    // An empty box passes unchecked, and deleteData refuses an empty code later.
    if (code.isEmpty())
        return true;
    const auto name = DateDeletion::officeName(code, mode());
    // No value means the lookup itself failed: nothing is remembered and no message is shown here.
    if (!name)
        return false;
    // A null name means there is no such office for the mode, so the code is remembered as
    // refused.
    if (name->isNull()) {
        m_refusedCode = code;
        Messages::inform(QStringLiteral("Please provide proper Branch/PO/RO code"));
        focusLater(ui->txtBRCode);
        return false;
    }
    m_refusedCode.clear();
    ui->lblBranchName->setText(*name);
    focusLater(ui->cmbclosingdate);
    return true;
}

void frmtruncate::findOffice()
{
    const QString picked = BranchPicker::pick(this);
    // The grid is emptied even when the picker returns nothing, and in that case the code is left
    // unchanged.
    grid_settings();
    if (!picked.isEmpty()) {
        ui->txtBRCode->setText(picked);
        m_refusedCode.clear();
    }
    focusLater(ui->cmbclosingdate);
}

void frmtruncate::deleteData()
{
    const QString text = ui->cmbclosingdate->currentText().trimmed();
    if (text.isEmpty()) {
        Messages::inform(QStringLiteral("No Data Found"), Messages::Icon::Information);
        return;
    }
    // This is checked before the date, so a refused code is not reported twice. Editing the box
    // clears m_refusedCode so the code is checked afresh.
    if (mode() != DateDeletion::Mode::DateWise && !m_refusedCode.isEmpty()
        && m_refusedCode == ui->txtBRCode->text()) {
        // The office check has just turned this code down.
        focusLater(ui->txtBRCode);
        return;
    }
    const auto date = Dates::parse(text);
    if (!date) {
        Messages::inform(QStringLiteral("Wrong date entry"));
        focusLater(ui->cmbclosingdate);
        return;
    }
    // No office chosen: a run would delete nothing and call every table "No".
    if (mode() != DateDeletion::Mode::DateWise && ui->txtBRCode->text().trimmed().isEmpty()) {
        Messages::inform(QStringLiteral("Please provide proper Branch/PO/RO code"));
        focusLater(ui->txtBRCode);
        return;
    }
    // A whole date's figures go: Enter answers No.
    if (Messages::confirmDiscard(QStringLiteral("Confirm to Delete ? "), QStringLiteral("Record Delete"))) {
        grid_settings();
        const auto results = DateDeletion::run(mode(), *date, ui->txtBRCode->text());
        // Returning here also skips the reset to branch mode at the end.
        if (!results) {
            // Nothing was deleted: the mode, office and date stay, for Delete
            // again once the cause is put right.
            focusLater(ui->Cmddelete);
            return;
        }
        for (const DateDeletion::TableResult &r : *results)
            grid_show(r.table, r.deleted ? QStringLiteral("Yes") : QStringLiteral("No"));
        LoadClosingDates();
        // Delete stays disabled until Enter on the date box enables it again.
        ui->Cmddelete->setEnabled(false);
        focusLater(ui->cmdExit);
    }
    // This is also reached after a declined confirm, so either answer clears the code and returns
    // to branch mode.
    setMode(DateDeletion::Mode::BranchWise);
}

bool frmtruncate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->cmbclosingdate && event->type() == QEvent::KeyPress
        && IsEnterKey(static_cast<QKeyEvent *>(event))) {
        if (!ui->cmbclosingdate->currentText().trimmed().isEmpty()) {
            grid_settings();
            ui->Cmddelete->setEnabled(true);
            focusLater(ui->Cmddelete);
        }
        // Enter is consumed even when the date is empty, so the combo box never acts on it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
