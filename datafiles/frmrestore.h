#pragma once

#include <QWidget>

namespace Ui {
class frmrestore;
}

// Lists the files of the backup folder and puts the chosen one in place of
// the database.
class frmrestore : public QWidget
{
    Q_OBJECT
public:
    explicit frmrestore(QWidget *parent = nullptr);
    ~frmrestore() override;

    void restoreSelected();

private:
    void listFiles();

    Ui::frmrestore *ui;
};
