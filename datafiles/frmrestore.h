#pragma once

#include <QStringList>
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
    // the login cannot open: it replaces only that file, and only while SQLite
    // finds it damaged or it is missing, and closes once it has. True when it
    // has been restored.
    static bool restoreBeforeLogin(const QString &unusableDatabase);
    // The backups it lists: the files of the backup folder, by name, but for
    // a backup that was stopped before it was finished.
    static QStringList backups();

    void restoreSelected();

signals:
    void restored();

private:
    void listFiles();

    Ui::frmrestore *ui;
    QString m_unusableDatabase;
};
