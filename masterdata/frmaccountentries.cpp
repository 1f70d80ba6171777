/*
 * Window for adding and editing accounts of the chart shown in the Tvaccounts tree. Clicking a
 * node fills the entry boxes through clickNode. In add mode the node becomes the parent of the new
 * account, and a proposed group code is recorded in m_proposedFor. In edit mode the node's own row
 * is shown, and m_rootShown marks a root so save refuses it. save checks the entry with
 * AccountStore::validate, then adds or updates the row and adjusts the tree in place instead of
 * reloading it.
 */
#include "frmaccountentries.h"
#include "ui_frmaccountentries.h"

#include "accountstore.h"

#include "core/values/messages.h"
#include "core/window/childwindow.h"
#include "core/window/modgeneral.h"

#include <QHash>
#include <QKeyEvent>
#include <QTreeWidgetItemIterator>

namespace {
QString keyOf(const QTreeWidgetItem *node)
{
    // Each item holds its account code in column 0 under Qt::UserRole. A null item (a root's
    // parent) gives an empty code.
    return node ? node->data(0, Qt::UserRole).toString() : QString();
}
} // namespace

frmAccountEntries::frmAccountEntries(QWidget *parent)
    : QWidget(parent), ui(new Ui::frmAccountEntries)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmAccountEntries"));
    setWindowTitle(Messages::appTitle());
    StyleTitleLabel(ui->lblTitle);

    for (QAbstractButton *b : {static_cast<QAbstractButton *>(ui->CmdSave), static_cast<QAbstractButton *>(ui->cmdClear),
                               static_cast<QAbstractButton *>(ui->Cmddelete), static_cast<QAbstractButton *>(ui->cmdExit)})
        ButtonHighlight(b);

    // Filtered so that Enter moves the focus from code to name to Save, and acts as a click in the
    // tree.
    for (QWidget *w : {static_cast<QWidget *>(ui->Txtacccode), static_cast<QWidget *>(ui->txtAccName),
                       static_cast<QWidget *>(ui->Tvaccounts)})
        w->installEventFilter(this);

    // Each radio button emits toggled when it is turned off too. Reacting only to "on" runs
    // modeChanged once per switch.
    connect(ui->optAdd, &QRadioButton::toggled, this, [this](bool on) { if (on) modeChanged(); });
    connect(ui->optEdit, &QRadioButton::toggled, this, [this](bool on) { if (on) modeChanged(); });
    connect(ui->chkTransaction, &QCheckBox::toggled, this, &frmAccountEntries::transactionToggled);
    connect(ui->Tvaccounts, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { clickNode(node); });
    connect(ui->CmdSave, &QPushButton::clicked, this, &frmAccountEntries::save);
    connect(ui->cmdClear, &QPushButton::clicked, this, [this] {
        if (Messages::confirm(QStringLiteral("Clear the screen, Confirm?")))
            clearFields();
    });
    // Enter on Clear clears without asking.
    ButtonKeys(ui->cmdClear, [this] { clearFields(); });
    connect(ui->Cmddelete, &QPushButton::clicked, this,
            [] { Messages::inform(QStringLiteral("Development Under Progress")); });
    connect(ui->cmdExit, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });

    // The level and parent boxes only show: grey like the locked code box.
    for (QLineEdit *display : {ui->lblselflevel, ui->lblparentcode}) {
        QPalette p = display->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Window));
        display->setPalette(p);
    }
    setCodeBoxEditable(false);
    viewAccountList();
    // The first root starts out selected, so the boxes are filled from the start.
    if (ui->Tvaccounts->topLevelItemCount() > 0)
        clickNode(ui->Tvaccounts->topLevelItem(0));
    OnFirstShow(this, [this] { focusLater(ui->txtAccName); });
}

frmAccountEntries::~frmAccountEntries()
{
    delete ui;
}

bool frmAccountEntries::addMode() const
{
    return ui->optAdd->isChecked();
}

void frmAccountEntries::viewAccountList()
{
    ui->Tvaccounts->clear();
    // If the roots cannot be seeded, the tree stays empty.
    if (!AccountStore::seedRootsIfEmpty())
        return;
    const auto rows = AccountStore::loadAll();
    QHash<QString, QTreeWidgetItem *> byKey;
    for (const AccountNode &n : AccountStore::treeNodes(rows.value_or(QList<AccountRow>{}))) {
        QTreeWidgetItem *item = nullptr;
        if (n.parent.isEmpty())
            item = new QTreeWidgetItem(ui->Tvaccounts);
        else
            item = new QTreeWidgetItem(byKey.value(n.parent.toCaseFolded()));
        item->setText(0, n.text);
        item->setData(0, Qt::UserRole, n.code);
        byKey.insert(n.code.toCaseFolded(), item);
    }
    for (int i = 0; i < ui->Tvaccounts->topLevelItemCount(); ++i)
        ui->Tvaccounts->topLevelItem(i)->setExpanded(true);
}

QTreeWidgetItem *frmAccountEntries::nodeByCode(const QString &code) const
{
    // Walks the whole tree and returns the first node whose code matches without regard to case.
    for (QTreeWidgetItemIterator it(ui->Tvaccounts); *it; ++it)
        if (keyOf(*it).compare(code, Qt::CaseInsensitive) == 0)
            return *it;
    return nullptr;
}

void frmAccountEntries::setCodeBoxEditable(bool editable)
{
    ui->Txtacccode->setReadOnly(!editable);
    QPalette p = ui->Txtacccode->palette();
    p.setColor(QPalette::Base, editable ? QColor(0xff, 0xff, 0xff) : QColor(0xc0, 0xc0, 0xc0));
    ui->Txtacccode->setPalette(p);
}

void frmAccountEntries::clickNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    if (ui->Tvaccounts->currentItem() != node)
        ui->Tvaccounts->setCurrentItem(node);
    const QString code = keyOf(node);
    const QString text = node->text(0);
    const bool isRootNode = node->parent() == nullptr;
    const std::optional<AccountRow> row = AccountStore::find(code);
    // Level of the clicked node: the stored level, else 1 for a root or 0. The labels below treat
    // the node as the parent of a new account one level deeper; edit mode then overwrites them
    // with the node's own values.
    const int level = row ? row->level : (isRootNode ? 1 : 0);

    m_rootShown = false;
    ui->lblparentcode->setText(code);
    ui->lblParentAccount->setText(text);
    ui->lblselflevel->setText(QString::number(level + 1));
    ui->lblIsTransactional->setText(ui->chkTransaction->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No"));

    if (!addMode()) {
        // The code names the row a save rewrites: it is never typed here.
        setCodeBoxEditable(false);
        m_proposedFor.clear();
        if (isRootNode) {
            ui->Txtacccode->setText(code);
            ui->txtAccName->setText(text);
            ui->lblparentcode->clear();
            ui->lblParentAccount->clear();
            ui->lblselflevel->setText(QStringLiteral("1"));
            ui->lblIsTransactional->setText(QStringLiteral("No"));
            // Marks the shown root, so save refuses before validating.
            m_rootShown = true;
            Messages::inform(QStringLiteral("You cannot edit this Account."));
            return;
        }
        const bool transactional = row && row->status.compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0;
        ui->Txtacccode->setText(row ? row->code : code);
        // The stored name, so a name holding "(" stays whole.
        ui->txtAccName->setText(row ? row->name : text.left(text.lastIndexOf(QStringLiteral(" ("))));
        ui->lblparentcode->setText(keyOf(node->parent()));
        ui->lblselflevel->setText(QString::number(level));
        ui->lblIsTransactional->setText(transactional ? QStringLiteral("Yes") : QStringLiteral("No"));
        // Keeps transactionToggled from running while the box is set to the stored status.
        const QSignalBlocker block(ui->chkTransaction);
        ui->chkTransaction->setChecked(transactional);
        setAccountFor(row ? row->accountFor : QString());
        return;
    }

    if (!isRootNode)
        ui->txtAccName->clear();
    const int newLevel = level + 1;
    // The proposal depends on how many group accounts the parent already has.
    const QString proposal = AccountStore::proposeCode(code, newLevel, AccountStore::groupChildCount(code));
    // Where nothing can be proposed the box is emptied: a code proposed for
    // another parent must never stay behind for this one.
    ui->Txtacccode->setText(proposal);
    // m_proposedFor records which parent the code was proposed for. save compares it with the
    // parent shown.
    m_proposedFor = proposal.isEmpty() ? QString() : code;
    setCodeBoxEditable(false);
    // A transactional account's code is typed freely, so the proposal is dropped.
    if (ui->chkTransaction->isChecked()) {
        ui->Txtacccode->clear();
        m_proposedFor.clear();
        setCodeBoxEditable(true);
    }
}

void frmAccountEntries::modeChanged()
{
    ui->Frame2->setTitle(addMode() ? QStringLiteral("   Adding Account") : QStringLiteral("   Editing Account"));
    ClearTaggedControls(this);
    m_rootShown = false;
    m_proposedFor.clear();
    ui->Txtacccode->setEnabled(true);
    if (!addMode())
        setCodeBoxEditable(false);
}

void frmAccountEntries::transactionToggled()
{
    if (!addMode())
        return;
    ui->Txtacccode->clear();
    m_proposedFor.clear();
    setCodeBoxEditable(false);
    ui->lblIsTransactional->setText(QStringLiteral("No"));
    if (ui->chkTransaction->isChecked()) {
        setCodeBoxEditable(true);
        ui->lblIsTransactional->setText(QStringLiteral("Yes"));
    }
}

void frmAccountEntries::clearFields()
{
    ClearTaggedControls(this);
    m_rootShown = false;
    m_proposedFor.clear();
    if (ui->Txtacccode->isEnabled())
        focusLater(ui->Txtacccode);
}

bool frmAccountEntries::valiedEntry()
{
    const AccountStore::Check check =
        AccountStore::validate(ui->lblselflevel->text(), ui->Txtacccode->text(), ui->lblparentcode->text(),
                               ui->txtAccName->text(), ui->chkTransaction->isChecked());
    // validate returns its first failing check; its focus names the box to return to.
    if (check.ok())
        return true;
    Messages::inform(check.message);
    switch (check.focus) {
    case AccountStore::Check::Focus::Tree: focusLater(ui->Tvaccounts); break;
    case AccountStore::Check::Focus::Code: focusLater(ui->Txtacccode); break;
    case AccountStore::Check::Focus::Name: focusLater(ui->txtAccName); break;
    case AccountStore::Check::Focus::None: break;
    }
    return false;
}

QString frmAccountEntries::accountFor() const
{
    if (ui->OptAccountFor_0->isChecked())
        return QStringLiteral("HO");
    if (ui->OptAccountFor_1->isChecked())
        return QStringLiteral("BO");
    // CO is the answer whenever neither HO nor BO is checked.
    return QStringLiteral("CO");
}

void frmAccountEntries::setAccountFor(const QString &value)
{
    if (value.compare(QStringLiteral("HO"), Qt::CaseInsensitive) == 0)
        ui->OptAccountFor_0->setChecked(true);
    else if (value.compare(QStringLiteral("BO"), Qt::CaseInsensitive) == 0)
        ui->OptAccountFor_1->setChecked(true);
    else
        ui->OptAccountFor_2->setChecked(true);
}

void frmAccountEntries::save()
{
    // Checked before validation, so a shown root is refused without other messages.
    if (!addMode() && m_rootShown) {
        Messages::inform(QStringLiteral("You cannot edit this Account."));
        return;
    }
    if (!valiedEntry())
        return;

    AccountRow row;
    row.code = ui->Txtacccode->text();
    row.name = ui->txtAccName->text();
    row.level = ui->lblselflevel->text().toInt();
    row.parent = ui->lblparentcode->text();
    row.status = ui->chkTransaction->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    row.accountFor = accountFor();

    if (addMode()) {
        // A group code is only ever the one proposed for the parent shown.
        if (row.status == QLatin1String("N")
            && (m_proposedFor.compare(row.parent, Qt::CaseInsensitive) != 0
                || !AccountStore::isGroupCodeOf(row.code, row.parent, row.level))) {
            ui->Txtacccode->clear();
            m_proposedFor.clear();
            Messages::inform(QStringLiteral("Provide account code."));
            focusLater(ui->Txtacccode);
            return;
        }
        switch (AccountStore::add(row)) {
        case AccountStore::SaveResult::Saved:
            break;
        case AccountStore::SaveResult::CodeExists:
            Messages::inform(QStringLiteral("This account code already exists."));
            focusLater(ui->Txtacccode);
            return;
        // Other results return without a message here.
        default:
            return;
        }
        Messages::inform(QStringLiteral("Record Saved Properly"));
        QTreeWidgetItem *parentNode = nodeByCode(row.parent);
        // Deeper rows are kept but never shown, here as after a reopen.
        if (parentNode && row.level <= 7) {
            auto *node = new QTreeWidgetItem(parentNode);
            node->setText(0, AccountStore::nodeText(row.name, row.code));
            node->setData(0, Qt::UserRole, row.code);
            parentNode->setExpanded(true);
            // Makes the new node current and fills the boxes from it before the entry is cleared.
            clickNode(node);
        }
        clearFields();
        return;
    }

    switch (AccountStore::update(row)) {
    case AccountStore::SaveResult::Saved:
        break;
    case AccountStore::SaveResult::Root:
        Messages::inform(QStringLiteral("You cannot edit this Account."));
        return;
    case AccountStore::SaveResult::Missing:
        Messages::inform(QStringLiteral("This account no longer exists."));
        return;
    default:
        return;
    }
    Messages::inform(QStringLiteral("Record Saved Properly"));
    // Only a non-root node's text is refreshed; update never rewrites a root.
    if (QTreeWidgetItem *node = ui->Tvaccounts->currentItem(); node && node->parent()) {
        node->setData(0, Qt::UserRole, row.code);
        node->setText(0, AccountStore::nodeText(row.name, row.code));
    }
}

void frmAccountEntries::focusLater(QWidget *w)
{
    FocusLater(this, w);
}

bool frmAccountEntries::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (IsEnterKey(k)) {
            if (watched == ui->Txtacccode) {
                ui->txtAccName->setFocus(Qt::TabFocusReason);
                // Returning true consumes the key, so Enter does nothing else in these widgets.
                return true;
            }
            if (watched == ui->txtAccName) {
                ui->CmdSave->setFocus(Qt::TabFocusReason);
                return true;
            }
            if (watched == ui->Tvaccounts) {
                clickNode(ui->Tvaccounts->currentItem());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
