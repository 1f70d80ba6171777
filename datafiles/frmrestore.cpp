#include "frmrestore.h"
#include "ui_frmrestore.h"

#include "databasecopy.h"

#include "core/values/messages.h"
#include "core/window/childwindow.h"
#include "core/window/modgeneral.h"

#include <QDir>
#include <QEventLoop>

frmrestore::frmrestore(QWidget *parent) : QWidget(parent), ui(new Ui::frmrestore)
{
    ui->setupUi(this);
    setWindowTitle(Messages::appTitle());

    // A click on a file, also on the one still selected after a restore,
    // makes Ok available.
    connect(ui->File1, &QListWidget::itemClicked, this, [this] { ui->cmdok->setEnabled(true); });
    connect(ui->File1, &QListWidget::itemSelectionChanged, this, [this] {
        if (!ui->File1->selectedItems().isEmpty())
            ui->cmdok->setEnabled(true);
    });
    connect(ui->cmdok, &QPushButton::clicked, this, &frmrestore::restoreSelected);
    connect(ui->cmdclose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });

    listFiles();
    ui->cmdok->setEnabled(false);
    OnFirstShow(this, [this] { ui->File1->setFocus(Qt::OtherFocusReason); });
}

frmrestore::~frmrestore()
{
    delete ui;
}

QStringList frmrestore::backups()
{
    // No folder yet (no backup made): none. A pipe, device or socket is
    // listed, for the restore to refuse by name; a backup that was stopped
    // before it was finished is none.
    QStringList names =
        QDir(DatabaseCopy::backupFolder()).entryList(QDir::Files | QDir::System, QDir::Name | QDir::IgnoreCase);
    names.removeIf([](const QString &name) { return name.endsWith(DatabaseCopy::unfinishedSuffix()); });
    return names;
}

void frmrestore::listFiles()
{
    ui->File1->clear();
    ui->File1->addItems(backups());
}

bool frmrestore::restoreBeforeLogin(const QString &unusableDatabase)
{
    auto *window = new frmrestore;
    window->m_unusableDatabase = unusableDatabase;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    bool done = false;
    connect(window, &frmrestore::restored, window, [&done] { done = true; });
    QEventLoop loop;
    connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    loop.exec();
    return done;
}

void frmrestore::restoreSelected()
{
    const QList<QListWidgetItem *> selected = ui->File1->selectedItems();
    if (selected.isEmpty())
        return;
    const QString file = QDir(DatabaseCopy::backupFolder()).filePath(selected.first()->text());
    if (!DatabaseCopy::restore(file, m_unusableDatabase))
        return;
    emit restored();
    // Before a login the login goes on, on the restored database.
    if (!m_unusableDatabase.isEmpty()) {
        close();
        return;
    }
    ui->cmdok->setEnabled(false);
    FocusLater(this, ui->cmdclose);
}
