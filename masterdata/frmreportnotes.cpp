/*
 * Keeps the report notes and their grid in step. The grid is filled from ReportNotesStore. A
 * clicked row is confirmed and loaded into the boxes, and its stored note and account are kept in
 * m_key. Add, Edit and Delete change the store, then refill the grid and clear the boxes. Edit and
 * Delete do nothing until a row has been loaded and confirmed. Enter walks the boxes in order, and
 * Enter on the side box turns Add on when no row is loaded.
 */
#include "frmreportnotes.h"
#include "ui_frmreportnotes.h"

#include "reportnotesstore.h"

#include "core/values/messages.h"
#include "core/window/childwindow.h"
#include "core/window/modgeneral.h"

#include <QCompleter>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

namespace {

// Gives an empty string for a cell without an item, so a sparse row loads as blanks.
QString cellText(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

FrmReportnotes::FrmReportnotes(QWidget *parent) : QWidget(parent), ui(new Ui::FrmReportnotes)
{
    ui->setupUi(this);
    setWindowTitle(Messages::appTitle());

    // Enter on each of these moves the focus on through eventFilter; the note box also takes
    // digits only.
    const QList<QWidget *> filtered{ui->Txtnote, ui->Txtacccode, ui->Txtgroupname, ui->Txtsubgroupname,
                                    ui->Txtsubsubgroupname, ui->cmbdrcr};
    for (QWidget *w : filtered)
        w->installEventFilter(this);

    connect(ui->Cmdadd, &QPushButton::clicked, this, &FrmReportnotes::addNote);
    connect(ui->Cmdedit, &QPushButton::clicked, this, &FrmReportnotes::editNote);
    connect(ui->Cmddelete, &QPushButton::clicked, this, &FrmReportnotes::deleteNote);
    connect(ui->cmdClear, &QPushButton::clicked, this, &FrmReportnotes::clearWindow);
    connect(ui->CmdBack, &QPushButton::clicked, this, &FrmReportnotes::closeWindow);
    connect(ui->flexgrid, &QTableWidget::cellClicked, this, [this](int row, int) { loadRow(row); });

    FillNotesGrid(ui->flexgrid);
    ui->cmbdrcr->addItem(QStringLiteral("D"));
    ui->cmbdrcr->addItem(QStringLiteral("C"));
    // Index -1 leaves the side combo empty, so no side is preselected.
    ui->cmbdrcr->setCurrentIndex(-1);
    // A side typed in lower case is kept as typed, not completed to an item.
    if (QCompleter *c = ui->cmbdrcr->completer())
        c->setCaseSensitivity(Qt::CaseSensitive);
    OnFirstShow(this, [this] { focusLater(ui->Txtnote); });
}

FrmReportnotes::~FrmReportnotes()
{
    delete ui;
}

void FrmReportnotes::focusLater(QWidget *w)
{
    FocusLater(this, w);
}

void FrmReportnotes::closeWindow()
{
    CloseChildWindow(this);
}

void FrmReportnotes::FillNotesGrid(QTableWidget *grid)
{
    // When the query fails, the grid is left as it was, headings and rows included.
    bool ok = false;
    const QList<ReportNote> notes = ReportNotesStore::list(&ok);
    if (!ok)
        return;
    const QStringList headings{QStringLiteral("Note"), QStringLiteral("Acc Code"), QStringLiteral("Head Gr Name"),
                               QStringLiteral("Head Sub Gr Name"), QStringLiteral("Head Sub Sub Gr Name"),
                               QStringLiteral("Dr/Cr")};
    // clear() drops the header items as well as the cells, so the headings are rebuilt on every
    // fill.
    grid->clear();
    grid->setColumnCount(int(headings.size()));
    for (int c = 0; c < headings.size(); ++c) {
        auto *h = new QTableWidgetItem(headings.at(c));
        h->setTextAlignment(c < 2 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        grid->setHorizontalHeaderItem(c, h);
    }
    // Only what is stored is listed: a grid left over from before would
    // offer rows that no longer exist.
    grid->setRowCount(int(notes.size()));
    for (int r = 0; r < notes.size(); ++r) {
        const ReportNote &n = notes.at(r);
        // The order matches the headings; the note is shown as its number, and loadRow reads it
        // back with toInt.
        const QStringList cells{QString::number(n.note), n.account, n.group, n.subGroup, n.subSubGroup, n.crDr};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            // Columns 0, 1 and 5 (note, account code, side) are centred; the three group names are
            // left aligned.
            item->setTextAlignment(c < 2 || c == 5 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        }
    }
    // The widths as laid out.
    const int total = SetColumnWidthsInTwips(grid, {600, 900, 4000, 2800, 2800, 800});
    // A row is the header font's height plus 8 pixels, e.g. a 16-pixel font gives 24-pixel rows.
    grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(grid->horizontalHeader()->font()).height() + 8);
    // Wide enough to show every column without scrolling sideways.
    grid->setMinimumWidth(total + 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width());
}

// Checks the boxes in screen order and stops at the first empty one, telling the user and putting
// the focus there; the sub-group names and the side may stay empty.
bool FrmReportnotes::validEntry()
{
    if (ui->Txtnote->text().isEmpty()) {
        Messages::inform(QStringLiteral("Provide Note."));
        focusLater(ui->Txtnote);
        return false;
    }
    if (ui->Txtacccode->text().isEmpty()) {
        Messages::inform(QStringLiteral("Provide account code."));
        focusLater(ui->Txtacccode);
        return false;
    }
    if (ui->Txtgroupname->text().isEmpty()) {
        Messages::inform(QStringLiteral("Provide group name."));
        focusLater(ui->Txtgroupname);
        return false;
    }
    return true;
}

void FrmReportnotes::item_enable_disable(int mode)
{
    // Any mode other than 1, such as the 2 that loadRow passes, turns Add off while Edit and
    // Delete are on.
    ui->Cmdadd->setEnabled(mode == 1);
    ui->Cmdedit->setEnabled(mode != 1);
    ui->Cmddelete->setEnabled(mode != 1);
    if (mode == 1)
        focusLater(ui->Cmdadd);
}

void FrmReportnotes::clearWindow()
{
    ClearTaggedControls(this);
    ui->cmbdrcr->setEditText(QString());
    // All three buttons go off and m_key is dropped, so Edit and Delete wait for another loaded
    // row, and Add waits for Enter on the side box.
    ui->Cmdadd->setEnabled(false);
    ui->Cmdedit->setEnabled(false);
    ui->Cmddelete->setEnabled(false);
    m_key.reset();
    focusLater(ui->Txtnote);
}

void FrmReportnotes::addNote()
{
    if (!validEntry())
        return;
    // toInt gives 0 for digits too large for an int, and a note 0 is stored but not listed, since
    // the grid shows only notes above 0.
    ReportNote n{ui->Txtnote->text().toInt(), ui->Txtacccode->text(), ui->Txtgroupname->text(),
                 ui->Txtsubgroupname->text(), ui->Txtsubsubgroupname->text(), ui->cmbdrcr->currentText()};
    // On a failed lookup (nullopt) the boxes are kept; otherwise they are cleared whether the pair
    // was taken, added or the insert failed.
    const auto found = ReportNotesStore::exists(n.note, n.account);
    if (!found)
        return;
    if (*found)
        Messages::inform(QStringLiteral("Record already exists !!"));
    else if (ReportNotesStore::add(n))
        FillNotesGrid(ui->flexgrid);
    clearWindow();
}

void FrmReportnotes::editNote()
{
    if (!m_key || !validEntry())
        return;
    const Key key = *m_key;
    // The loaded pair is looked up again because the grid can be older than the table; a row no
    // longer stored is reported and the boxes cleared.
    const auto stored = ReportNotesStore::exists(key.note, key.account);
    if (!stored)
        return;
    if (!*stored) {
        Messages::inform(QStringLiteral("No Current Record !!"), Messages::Icon::None, QStringLiteral("Record !!!!"));
        clearWindow();
        return;
    }
    ReportNote n{ui->Txtnote->text().toInt(), ui->Txtacccode->text(), ui->Txtgroupname->text(),
                 ui->Txtsubgroupname->text(), ui->Txtsubsubgroupname->text(), ui->cmbdrcr->currentText()};
    // The account compares without case, so changing only its case, e.g. (3, A101) to (3, a101),
    // counts as the same pair and skips the check below.
    const bool samePair = n.note == key.note && n.account.compare(key.account, Qt::CaseInsensitive) == 0;
    if (!samePair) {
        // A changed pair must not land on another stored note: the two rows
        // would then share one key and go together on the next change.
        const auto taken = ReportNotesStore::exists(n.note, n.account);
        if (!taken)
            return;
        if (*taken) {
            Messages::inform(QStringLiteral("Record already exists !!"));
            focusLater(ui->Txtnote);
            return;
        }
    }
    // replace deletes the old pair and inserts n in one transaction, so a failure keeps the old
    // row.
    if (ReportNotesStore::replace(key.note, key.account, n))
        FillNotesGrid(ui->flexgrid);
    clearWindow();
}

void FrmReportnotes::deleteNote()
{
    if (!m_key)
        return;
    const Key key = *m_key;
    const auto stored = ReportNotesStore::exists(key.note, key.account);
    // A failed lookup, a missing row and a declined confirmation all end in a cleared window with
    // nothing removed.
    if (stored && *stored
        && Messages::confirm(QStringLiteral("Delete Confirm?"), QStringLiteral("Delete Confirmation "))) {
        if (ReportNotesStore::remove(key.note, key.account))
            FillNotesGrid(ui->flexgrid);
    }
    clearWindow();
}

void FrmReportnotes::loadRow(int row)
{
    const QTableWidget *g = ui->flexgrid;
    if (row < 0 || row >= g->rowCount())
        return;
    ui->Txtnote->setText(cellText(g, row, 0));
    ui->Txtacccode->setText(cellText(g, row, 1));
    ui->Txtgroupname->setText(cellText(g, row, 2));
    ui->Txtsubgroupname->setText(cellText(g, row, 3));
    ui->Txtsubsubgroupname->setText(cellText(g, row, 4));
    ui->cmbdrcr->setEditText(cellText(g, row, 5));
    // The key comes from the grid cells, not the boxes, so typing in the boxes later does not
    // change which stored row Edit and Delete address.
    const Key key{cellText(g, row, 0).toInt(), cellText(g, row, 1)};
    // The boxes already show the row when the question is asked; declining clears them and leaves
    // m_key unset.
    if (!Messages::confirm(QStringLiteral("Record Exists !! Want to Edit or Delete ? "),
                           QStringLiteral("Record Available"))) {
        clearWindow();
        return;
    }
    m_key = key;
    focusLater(ui->Txtnote);
    // Mode 2 turns Add off and Edit and Delete on; it does not move the focus, which stays on the
    // note box.
    item_enable_disable(2);
}

bool FrmReportnotes::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    if (watched == ui->Txtnote) {
        if (IsEnterKey(k)) {
            if (!ui->Txtnote->text().isEmpty())
                focusLater(ui->Txtacccode);
            // Enter is always swallowed in the note box, and it moves on only when the box holds a
            // note.
            return true;
        }
        // Digits only; keys without a character (arrows, Delete) still work.
        const QString t = k->text();
        // Returning false passes a key on and true drops it; Tab and Backtab carry text, so they
        // are let through by key to keep focus movement.
        if (t.isEmpty() || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
            return false;
        // Only a single digit passes: '7' is typed, while 'a', '-' or several characters in one
        // event are dropped.
        return !(t.size() == 1 && t.at(0) >= u'0' && t.at(0) <= u'9');
    }
    if (!IsEnterKey(k))
        return QWidget::eventFilter(watched, event);
    if (watched == ui->Txtacccode) {
        if (!ui->Txtacccode->text().isEmpty())
            focusLater(ui->Txtgroupname);
    } else if (watched == ui->Txtgroupname) {
        if (!ui->Txtgroupname->text().isEmpty())
            focusLater(ui->Txtsubgroupname);
    } else if (watched == ui->Txtsubgroupname) {
        // The sub-group names are optional, so Enter moves on from them even when they are empty.
        focusLater(ui->Txtsubsubgroupname);
    } else if (watched == ui->Txtsubsubgroupname) {
        focusLater(ui->cmbdrcr);
    } else if (watched == ui->cmbdrcr) {
        // With Edit off no row is loaded, so Enter on the side turns Add on and focuses it; with a
        // row loaded, Enter goes to Edit.
        if (!ui->Cmdedit->isEnabled())
            item_enable_disable(1);
        else
            focusLater(ui->Cmdedit);
    } else {
        return QWidget::eventFilter(watched, event);
    }
    return true;
}
