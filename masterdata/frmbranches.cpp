/*
 * Keeps the offices through one form: a tree of the stored offices, fields for one office and, for
 * a main branch, a list of the offices it keeps. In edit mode a click on a tree node loads that
 * office into the fields; add mode starts from empty fields with the code box enabled. The
 * tracked-office combo feeds the kept list one pick at a time, and a double click on the list
 * gives an entry back to the combo. Save runs valiedEntry, writes through BranchStore, then
 * rebuilds the tree and clears the form, and each clear refills both combos from the store.
 */
#include "frmbranches.h"
#include "ui_frmbranches.h"

#include "core/db/branchtypes.h"
#include "core/values/messages.h"
#include "core/window/childwindow.h"
#include "core/window/modgeneral.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace {

// Item data role holding an office code on tree items, combo items and list items alike; every
// lookup by code in this file compares it without regard to case.
const int CodeRole = Qt::UserRole;

// Tree label as name, then the code in brackets: a name Main with code 001 gives "Main (001)". The
// code is read back from CodeRole, never from this text.
QString nodeText(const BranchNode &node)
{
    return node.name + QStringLiteral(" (") + node.code + u')';
}

// Runs onPick when an item is chosen in the open list (a click, or Enter),
// not when arrow keys, typing or the wheel move the choice of the closed
// list: passing over candidates must not keep each of them.
class PopupPick : public QObject
{
public:
    // Parented to the combo, so it lives as long as the combo does. The filter goes on both the
    // popup view and its viewport because Qt delivers mouse events to an item view's viewport,
    // while key presses reach the view itself.
    PopupPick(QComboBox *combo, std::function<void()> onPick) : QObject(combo)
    {
        combo->view()->installEventFilter(this);
        combo->view()->viewport()->installEventFilter(this);
        // QComboBox::activated fires for every user choice, including arrow keys on the closed
        // combo. The flag is set only by the popup filter and reset here by std::exchange, so
        // onPick runs only for a choice made in the open popup: an arrow key on the closed combo
        // emits activated with the flag false, and nothing runs.
        connect(combo, &QComboBox::activated, this, [this, onPick = std::move(onPick)] {
            if (std::exchange(m_picked, false))
                onPick();
        });
    }

protected:
    // Only marks that a pick happened. Returning false lets the view still handle the click or
    // Enter, so the popup selects the item and closes as usual.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_picked = true;
        else if (event->type() == QEvent::KeyPress && IsEnterKey(static_cast<QKeyEvent *>(event)))
            m_picked = true;
        return false;
    }

private:
    bool m_picked = false;
};

// Linear search for the first item whose CodeRole data equals code, ignoring case. Returns -1 when
// there is none, which setCurrentIndex takes as no selection.
int indexOfCode(const QComboBox *combo, const QString &code)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i, CodeRole).toString().compare(code, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

frmBranches::frmBranches(QWidget *parent) : QWidget(parent), ui(new Ui::frmBranches)
{
    ui->setupUi(this);
    setWindowTitle(Messages::appTitle());

    for (QAbstractButton *b : {static_cast<QAbstractButton *>(ui->CmdSave), static_cast<QAbstractButton *>(ui->cmdClear),
                               static_cast<QAbstractButton *>(ui->Cmddelete), static_cast<QAbstractButton *>(ui->cmdExit)})
        ButtonHighlight(b);
    // Enter on these four boxes is taken by eventFilter, either to move focus on or to keep a
    // candidate.
    for (QWidget *w : {static_cast<QWidget *>(ui->txtBranchCode), static_cast<QWidget *>(ui->txtBranchName),
                       static_cast<QWidget *>(ui->cboBranchType), static_cast<QWidget *>(ui->cboTrackedBranch)})
        w->installEventFilter(this);

    connect(ui->Tvbranches, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { nodeClicked(item); });
    // Only the switch into add mode acts: it re-enables the code box and clears the form. The
    // other radio button's own handler covers the switch out.
    connect(ui->optAdd, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        ui->txtBranchCode->setEnabled(true);
        clearWindow();
    });
    // In edit mode the code names the stored row, so it cannot be typed over.
    connect(ui->optEdit, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ui->txtBranchCode->setEnabled(false);
    });
    // Picking a branch type in the open list moves focus straight on to the controlling office.
    new PopupPick(ui->cboBranchType, [this] { focusLater(ui->cboControllingBranch); });
    connect(ui->chkMainBranch, &QCheckBox::toggled, this, &frmBranches::mainBranchToggled);
    // Only a real pick from the open list adds the office to the kept list.
    new PopupPick(ui->cboTrackedBranch, [this] { keepCandidate(); });
    connect(ui->lstBranches, &QListWidget::itemDoubleClicked, this, &frmBranches::giveBack);
    connect(ui->CmdSave, &QPushButton::clicked, this, &frmBranches::save);
    connect(ui->cmdClear, &QPushButton::clicked, this, &frmBranches::clearWindow);
    connect(ui->Cmddelete, &QPushButton::clicked, this, &frmBranches::deleteBranch);
    connect(ui->cmdExit, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });

    // The tree is built first, seeding the head office when needed. The type list is then filled
    // and left unselected, so the user must choose a type.
    ViewAccountList();
    ui->cboBranchType->addItems(BranchStore::typeNames());
    ui->cboBranchType->setCurrentIndex(-1);
    fillLists();
    BranchStore::SeedBranchTypes();
    // Focus goes to the code box once the window is first shown.
    OnFirstShow(this, [this] { focusLater(ui->txtBranchCode); });
}

frmBranches::~frmBranches()
{
    delete ui;
}

bool frmBranches::addMode() const
{
    return ui->optAdd->isChecked();
}

void frmBranches::focusLater(QWidget *w)
{
    FocusLater(this, w);
}

void frmBranches::ViewAccountList()
{
    // When seedHeadOffice returns false, the tree is left as it was.
    if (!BranchStore::seedHeadOffice())
        return;
    ui->Tvbranches->clear();
    const QList<BranchNode> roots = BranchStore::loadTree();
    for (const BranchNode &head : roots) {
        // Each root carries its code under CodeRole; its subtree is then added through
        // FillBranchTree.
        auto *item = new QTreeWidgetItem(ui->Tvbranches, QStringList{nodeText(head)});
        item->setData(0, CodeRole, head.code);
        FillBranchTree(item, head.children);
    }
    ui->Tvbranches->expandAll();
}

// Depth-first recursion: each child is added under parent, then its own children under it, so the
// tree mirrors the nesting of BranchNode.
void frmBranches::FillBranchTree(QTreeWidgetItem *parent, const QList<BranchNode> &children)
{
    for (const BranchNode &child : children) {
        auto *item = new QTreeWidgetItem(parent, QStringList{nodeText(child)});
        item->setData(0, CodeRole, child.code);
        FillBranchTree(item, child.children);
    }
}

// Shows "code  -  name" but keeps the bare code as item data, so selection and lookup go by code.
// Ends with nothing selected.
void frmBranches::FillBranchCombo(QComboBox *combo, const QList<OfficeItem> &offices)
{
    combo->clear();
    for (const OfficeItem &o : offices)
        combo->addItem(o.code + QStringLiteral("  -  ") + o.name, o.code);
    combo->setCurrentIndex(-1);
}

void frmBranches::fillLists()
{
    FillBranchCombo(ui->cboControllingBranch, BranchStore::controllingOffices());
    FillBranchCombo(ui->cboTrackedBranch, BranchStore::keepableOffices());
}

void frmBranches::clearWindow()
{
    ClearTaggedControls(this);
    // Unchecking the box, when it was checked, emits toggled and so runs mainBranchToggled, which
    // disables the kept-offices frame.
    ui->chkMainBranch->setChecked(false);
    ui->lstBranches->clear();
    // The lists follow the tables, so an office deleted or kept since they
    // were filled is never offered.
    fillLists();
    // Focus returns to the code box only in add mode, because that box is disabled in edit mode.
    if (addMode())
        focusLater(ui->txtBranchCode);
}

void frmBranches::mainBranchToggled(bool on)
{
    // Turning the box either way starts the kept list afresh. The frame is enabled only for a main
    // branch, and both the combo choice and the list are emptied.
    ui->FrameBranchs->setEnabled(on);
    ui->cboTrackedBranch->setCurrentIndex(-1);
    ui->lstBranches->clear();
}

void frmBranches::keepCandidate()
{
    // With nothing chosen, nothing is added. An office whose code is already in the list (case
    // ignored) is not added twice, and the combo item stays in place.
    const int i = ui->cboTrackedBranch->currentIndex();
    if (i < 0)
        return;
    const QString code = ui->cboTrackedBranch->itemData(i, CodeRole).toString();
    for (int r = 0; r < ui->lstBranches->count(); ++r)
        if (ui->lstBranches->item(r)->data(CodeRole).toString().compare(code, Qt::CaseInsensitive) == 0)
            return;
    auto *item = new QListWidgetItem(ui->cboTrackedBranch->itemText(i), ui->lstBranches);
    item->setData(CodeRole, code);
}

void frmBranches::giveBack(QListWidgetItem *item)
{
    if (!item)
        return;
    const QString code = item->data(CodeRole).toString();
    // The entry goes back to the combo only if the combo lacks its code, for example after
    // clearWindow has refilled it. The current index is put back so the added item does not become
    // the selection.
    if (indexOfCode(ui->cboTrackedBranch, code) < 0) {
        const int current = ui->cboTrackedBranch->currentIndex();
        ui->cboTrackedBranch->addItem(item->text(), code);
        ui->cboTrackedBranch->setCurrentIndex(current);
    }
    // takeItem detaches the item from the list, and delete then frees it.
    delete ui->lstBranches->takeItem(ui->lstBranches->row(item));
}

void frmBranches::nodeClicked(QTreeWidgetItem *item)
{
    // The form is cleared first, so a click in add mode, or on a code with no record, leaves empty
    // fields.
    clearWindow();
    if (addMode() || !item)
        return;
    // The first top-level node is taken as the head office and is refused for editing.
    if (item == ui->Tvbranches->topLevelItem(0)) {
        Messages::inform(QStringLiteral("You cannot edit Head Office."));
        return;
    }
    QList<OfficeItem> kept;
    // load also fills kept with the offices this one keeps. An empty result means no record, and
    // the form stays clear.
    const auto record = BranchStore::load(item->data(0, CodeRole).toString(), &kept);
    if (!record)
        return;
    ui->txtBranchCode->setText(record->code);
    // The stored name, not the node text: a name may hold "(" itself.
    ui->txtBranchName->setText(record->name);
    // A stored type outside the combo's range shows no type rather than a wrong one.
    ui->cboBranchType->setCurrentIndex(record->type >= 0 && record->type < ui->cboBranchType->count() ? record->type : -1);
    // An unknown controlling code gives -1, leaving no controlling office selected.
    ui->cboControllingBranch->setCurrentIndex(indexOfCode(ui->cboControllingBranch, record->ctrlCode));
    if (!kept.isEmpty()) {
        // Checking the box runs mainBranchToggled, which empties the list, so the kept offices
        // must be added only after this line.
        ui->chkMainBranch->setChecked(true);
        for (const OfficeItem &o : kept) {
            auto *li = new QListWidgetItem(o.code + QStringLiteral(" - ") + o.name, ui->lstBranches);
            li->setData(CodeRole, o.code);
        }
    }
}

bool frmBranches::valiedEntry()
{
    // Checks run in order: code, rule for new codes, name, type, controlling office, then
    // main-branch type. The first failure shows its message and returns false.
    if (ui->txtBranchCode->text().isEmpty()) {
        Messages::inform(QStringLiteral("Provide branch code."));
        // The code box is disabled in edit mode, so focus is sent there only when it can be typed
        // in.
        if (ui->txtBranchCode->isEnabled())
            focusLater(ui->txtBranchCode);
        return false;
    }
    // A code not stored yet is new in either mode, and takes the rule; one
    // stored earlier keeps its code.
    if (const QString refused = BranchStore::newCodeRefusal(ui->txtBranchCode->text()); !refused.isEmpty()) {
        bool ok = false;
        const bool stored = BranchStore::exists(ui->txtBranchCode->text(), &ok);
        // If the existence query itself fails, validation stops without a message of its own.
        if (!ok)
            return false;
        if (!stored) {
            Messages::inform(refused);
            if (ui->txtBranchCode->isEnabled())
                focusLater(ui->txtBranchCode);
            return false;
        }
    }
    if (ui->txtBranchName->text().isEmpty()) {
        Messages::inform(QStringLiteral("Provide branch name."));
        focusLater(ui->txtBranchName);
        return false;
    }
    if (ui->cboBranchType->currentIndex() < 0) {
        Messages::inform(QStringLiteral("Provide branch type."));
        focusLater(ui->cboBranchType);
        return false;
    }
    if (ui->cboControllingBranch->currentIndex() < 0) {
        Messages::inform(QStringLiteral("Provide controlling branch."));
        focusLater(ui->cboControllingBranch);
        return false;
    }
    // The type the office is saved with decides, also for an office not yet stored.
    if (ui->chkMainBranch->isChecked() && !BranchType::Branches.contains(ui->cboBranchType->currentIndex())) {
        // A type that cannot be a main branch clears the whole form, not just the check box.
        Messages::critical(QStringLiteral("Selected Office can't be main branch."));
        clearWindow();
        return false;
    }
    return true;
}

void frmBranches::save()
{
    const QString code = ui->txtBranchCode->text();
    // The head office code is compared after trimming, so " HO " would match a code "HO" here. It
    // is refused before any other check.
    if (code.trimmed() == QLatin1String(BranchStore::HeadOfficeCode)) {
        Messages::inform(QStringLiteral("You can not change this."));
        return;
    }
    if (!valiedEntry())
        return;
    bool ok = false;
    // A failed existence query stops the save.
    const bool found = BranchStore::exists(code, &ok);
    if (!ok)
        return;
    // Only add mode refuses an existing code. In edit mode the disabled box holds the loaded code,
    // and the save goes ahead.
    if (addMode() && found) {
        Messages::inform(QStringLiteral("This branch code already exists."));
        focusLater(ui->txtBranchCode);
        return;
    }
    BranchRecord r;
    r.code = code;
    r.name = ui->txtBranchName->text();
    r.type = ui->cboBranchType->currentIndex();
    // The controlling office is saved by its code from item data, not by the text shown.
    r.ctrlCode = ui->cboControllingBranch->currentData(CodeRole).toString();
    // The kept offices are saved by code, in list order.
    for (int i = 0; i < ui->lstBranches->count(); ++i)
        r.kept << ui->lstBranches->item(i)->data(CodeRole).toString();
    if (!BranchStore::save(r, addMode()))
        return;
    Messages::inform(QStringLiteral("Record Saved Properly"));
    // The tree is rebuilt before the form is cleared, so the saved office shows at once.
    ViewAccountList();
    clearWindow();
}

void frmBranches::deleteBranch()
{
    const QString code = ui->txtBranchCode->text();
    // An empty code means no office has been loaded into the form.
    if (code.isEmpty()) {
        Messages::inform(QStringLiteral("Select Editing Branch Option"));
        return;
    }
    // The head office stands under every other office: it is never removed.
    if (code.trimmed() == QLatin1String(BranchStore::HeadOfficeCode)) {
        Messages::inform(QStringLiteral("You can not change this."));
        return;
    }
    // The tree is rebuilt only when remove reports success. The form is cleared whether or not the
    // user confirmed.
    if (Messages::confirm(QStringLiteral("Delete Confirm?"), QStringLiteral("Delete Confirmation "))) {
        if (BranchStore::remove(code))
            ViewAccountList();
    }
    clearWindow();
}

bool frmBranches::eventFilter(QObject *watched, QEvent *event)
{
    // Only presses of Enter are handled here; every other event goes to the base filter.
    if (event->type() != QEvent::KeyPress || !IsEnterKey(static_cast<QKeyEvent *>(event)))
        return QWidget::eventFilter(watched, event);
    // Enter moves focus from code to name, to type, to controlling office. In the tracked combo it
    // keeps the current choice, so Enter on the closed combo still adds an office even though
    // PopupPick ignores that path.
    if (watched == ui->txtBranchCode)
        focusLater(ui->txtBranchName);
    else if (watched == ui->txtBranchName)
        focusLater(ui->cboBranchType);
    else if (watched == ui->cboBranchType)
        focusLater(ui->cboControllingBranch);
    else if (watched == ui->cboTrackedBranch)
        keepCandidate();
    else
        return QWidget::eventFilter(watched, event);
    // Consuming the event stops the widget from also acting on Enter.
    return true;
}
