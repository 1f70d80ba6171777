#pragma once

#include "core/db/connection.h"

#include <QWidget>

namespace Ui {
class LogIn;
}

// The start window: makes sure the data source is registered, checks the
// user's name and password, and hands over to the main window.
class LogIn : public QWidget
{
    Q_OBJECT
public:
    explicit LogIn(QWidget *parent = nullptr);
    ~LogIn() override;

public slots:
    void cmdok_Click();
    void CmdCancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createFirstUser(const QString &name, const QString &password);
    void loggedIn(const QString &storedName);

    Ui::LogIn *ui;
    bool m_loggedIn = false;
    bool m_leftoversSeen = false;
};

// What the login offers where SQLite finds the database file damaged, or
// where it is missing beside what a stopped restore left: a restore, before
// anyone has logged in. The data-file library installs it
// when the application registers its windows; without it, none is offered.
void setLoginRestoreOffer(RestoreOffer offer);
