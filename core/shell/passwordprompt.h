#pragma once

#include <QDialog>
#include <functional>
#include <optional>

namespace Ui {
class PasswordPrompt;
}

// Asks for a password a second time before a user is created at login.
class PasswordPrompt : public QDialog
{
    Q_OBJECT
public:
    explicit PasswordPrompt(const QString &userName, QWidget *parent = nullptr);
    ~PasswordPrompt() override;

    // The password typed again, or nothing when the user cancelled.
    static std::optional<QString> ask(const QString &userName, QWidget *parent = nullptr);

    // Tests answer in place of the dialog; an empty handler restores it.
    using Handler = std::function<std::optional<QString>(const QString &userName)>;
    static void setHandler(Handler handler);

private:
    Ui::PasswordPrompt *ui;
};
