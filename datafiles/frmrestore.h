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

    // The window on its own, before anyone has logged in, for the database
    // SQLite found damaged: it replaces only that file, and only while it is
    // damaged, and closes once it has. True when it has been restored.
    static bool restoreBeforeLogin(const QString &damagedDatabase);

    void restoreSelected();

signals:
    void restored();

private:
    void listFiles();

    Ui::frmrestore *ui;
    QString m_damagedDatabase;
};
