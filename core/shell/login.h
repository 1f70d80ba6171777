#pragma once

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
};
