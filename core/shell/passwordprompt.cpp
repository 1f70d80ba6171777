/*
 * Asks once more for a user's password in a small dialog. When a test handler is set, ask returns
 * the handler's answer and shows nothing.
 */
#include "passwordprompt.h"
#include "ui_passwordprompt.h"

namespace {
PasswordPrompt::Handler &handler()
{
    static PasswordPrompt::Handler h;
    return h;
}
} // namespace

PasswordPrompt::PasswordPrompt(const QString &userName, QWidget *parent)
    : QDialog(parent), ui(new Ui::PasswordPrompt)
{
    ui->setupUi(this);
    ui->lblPrompt->setText(tr("Type the password of \"%1\" again:").arg(userName));
    // Fixed at its natural size, so it cannot be resized.
    setFixedSize(sizeHint());
}

PasswordPrompt::~PasswordPrompt()
{
    delete ui;
}

std::optional<QString> PasswordPrompt::ask(const QString &userName, QWidget *parent)
{
    if (handler())
        return handler()(userName);
    PasswordPrompt dialog(userName, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The typed text is returned as it is, even when empty.
    return dialog.ui->txtConfirmPassword->text();
}

void PasswordPrompt::setHandler(Handler h)
{
    handler() = std::move(h);
}
