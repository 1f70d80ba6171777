#pragma once

#include <QWidget>

namespace Ui {
class Users;
}

// Adds users and changes their passwords. All users are equal; none is
// deleted here.
class Users : public QWidget
{
    Q_OBJECT
public:
    explicit Users(QWidget *parent = nullptr);
    ~Users() override;

    void DisplayGridList();
    bool valiedEntry();

public slots:
    void CmdSave_Click();

private:
    void GridList_Click();

    Ui::Users *ui;
};
