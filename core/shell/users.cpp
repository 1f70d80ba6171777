/*
 * Lets the clerk add a user or set a new password for one, and lists the stored user names. Save
 * validates the three boxes and passes name and password to UserStore::save. After a good save it
 * clears the boxes and reloads the list. Clicking a row copies its name into the name box.
 */
#include "users.h"
#include "ui_users.h"

#include "userstore.h"

#include "core/values/messages.h"
#include "core/window/childwindow.h"
#include "core/window/modgeneral.h"

#include <QHeaderView>

Users::Users(QWidget *parent)
    : QWidget(parent), ui(new Ui::Users)
{
    ui->setupUi(this);

    QTableWidget *grid = ui->GridList;
    grid->setColumnCount(2);
    grid->setHorizontalHeaderLabels({QStringLiteral("Sl. No."), QStringLiteral("User Name")});
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    // The serial column is as wide as its header text plus 24 pixels, and the name column
    // stretches over the rest.
    grid->setColumnWidth(0, fontMetrics().horizontalAdvance(QStringLiteral("Sl. No.")) + 24);

    // Return moves the focus from name to password, then to the confirmation, then to Save,
    // without saving.
    connect(ui->txtUserName, &QLineEdit::returnPressed, ui->txtPassword, [this] { ui->txtPassword->setFocus(); });
    connect(ui->txtPassword, &QLineEdit::returnPressed, ui->txtConfirmPassword,
            [this] { ui->txtConfirmPassword->setFocus(); });
    connect(ui->txtConfirmPassword, &QLineEdit::returnPressed, ui->CmdSave, [this] { ui->CmdSave->setFocus(); });
    connect(ui->CmdSave, &QPushButton::clicked, this, &Users::CmdSave_Click);
    connect(ui->cmdExit, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
    connect(grid, &QTableWidget::cellClicked, this, &Users::GridList_Click);
    ButtonHighlight(ui->CmdSave);
    ButtonHighlight(ui->cmdExit);

    DisplayGridList();
    OnFirstShow(this);
}

Users::~Users()
{
    delete ui;
}

void Users::DisplayGridList()
{
    QList<UserRecord> users;
    QTableWidget *grid = ui->GridList;
    // Emptied before loading, so a failed load leaves an empty list rather than the old rows.
    grid->clearContents();
    grid->setRowCount(0);
    if (!UserStore::load(&users))
        return;
    grid->setRowCount(int(users.size()));
    for (int i = 0; i < users.size(); ++i) {
        // Serial numbers count from 1 in the order load returns. They are not row ids.
        auto *serial = new QTableWidgetItem(QString::number(i + 1));
        serial->setTextAlignment(Qt::AlignCenter);
        grid->setItem(i, 0, serial);
        grid->setItem(i, 1, new QTableWidgetItem(users[i].userName));
    }
}

bool Users::valiedEntry()
{
    // As typed: a box of blanks is not empty.
    auto refuse = [](const QString &text, QLineEdit *box) {
        Messages::inform(text);
        box->setFocus();
        return false;
    };
    // Boxes are checked in screen order, and the first empty or mismatched one takes the focus.
    // The two passwords must match exactly, letter case included.
    if (ui->txtUserName->text().isEmpty())
        return refuse(QStringLiteral("Provide UserName."), ui->txtUserName);
    if (ui->txtPassword->text().isEmpty())
        return refuse(QStringLiteral("Provide Password."), ui->txtPassword);
    if (ui->txtConfirmPassword->text().isEmpty())
        return refuse(QStringLiteral("Provide Password."), ui->txtConfirmPassword);
    if (ui->txtPassword->text() != ui->txtConfirmPassword->text())
        return refuse(QStringLiteral("Check Password."), ui->txtConfirmPassword);
    return true;
}

void Users::CmdSave_Click()
{
    if (!valiedEntry())
        return;
    QString whyNot;
    // save replaces any stored user whose name matches in any letter case, so saving an existing
    // name changes that user's password.
    if (!UserStore::save(ui->txtUserName->text(), ui->txtPassword->text(), &whyNot)) {
        Messages::critical(QStringLiteral("The user was not saved; the stored user is unchanged.\n\n%1").arg(whyNot));
        return;
    }
    Messages::inform(QStringLiteral("Record saved properly"));
    ClearTaggedControls(this);
    DisplayGridList();
}

void Users::GridList_Click()
{
    const int row = ui->GridList->currentRow();
    // A click with no current row, or on a row without a name item, leaves the box as it is.
    const QTableWidgetItem *name = row >= 0 ? ui->GridList->item(row, 1) : nullptr;
    if (name && !name->text().isEmpty())
        ui->txtUserName->setText(name->text());
}
