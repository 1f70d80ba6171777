#include "login.h"
#include "ui_login.h"

#include "frmmdiform.h"
#include "passwordprompt.h"
#include "userstore.h"

#include "core/db/appstate.h"
#include "core/db/connection.h"
#include "core/db/datasource.h"
#include "core/values/messages.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QSqlError>
#include <QTimer>

namespace {
const QString ProperNameAndPassword = QStringLiteral("Provide proper user name and password.");

RestoreOffer &restoreOffer()
{
    static RestoreOffer offer;
    return offer;
}
} // namespace

void setLoginRestoreOffer(RestoreOffer offer)
{
    restoreOffer() = std::move(offer);
}

LogIn::LogIn(QWidget *parent)
    : QWidget(parent), ui(new Ui::LogIn)
{
    ui->setupUi(this);
    setFixedSize(sizeHint());

    QString whyNot;
    if (DataSource::ensureRegistered(&whyNot) == DataSource::Registration::Failed)
        Messages::warning(whyNot);

    for (QLineEdit *box : {ui->txtUserName, ui->txtPassword})
        box->installEventFilter(this);
    connect(ui->txtUserName, &QLineEdit::returnPressed, ui->txtPassword, [this] { ui->txtPassword->setFocus(); });
    connect(ui->txtPassword, &QLineEdit::returnPressed, this, &LogIn::cmdok_Click);
    connect(ui->cmdok, &QPushButton::clicked, this, &LogIn::cmdok_Click);
    connect(ui->CmdCancel, &QPushButton::clicked, this, &LogIn::CmdCancel_Click);
    ui->txtUserName->setFocus();
}

LogIn::~LogIn()
{
    delete ui;
}

bool LogIn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // After the box has placed the cursor for a click, not before.
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    return QWidget::eventFilter(watched, event);
}

void LogIn::cmdok_Click()
{
    // A new connection on every attempt; its failure has been said already.
    // After a restore offered here the user logs in on the restored database.
    bool leftoversNamed = false;
    const bool opened = OpenConnection(restoreOffer(), &leftoversNamed);
    // What a restore that was stopped left is looked at once a start; where
    // the open named it beside a missing database, it stays as that said.
    m_leftoversSeen = m_leftoversSeen || leftoversNamed;
    if (!opened)
        return;
    if (!m_leftoversSeen) {
        m_leftoversSeen = true;
        TidyRestoreLeftovers(restoreOffer());
    }
    const QString name = ui->txtUserName->text();
    const QString password = ui->txtPassword->text();
    QList<UserRecord> users;
    if (QSqlError failure; !UserStore::load(&users, &failure)) {
        ReportReadFailure(failure, restoreOffer());
        return;
    }
    if (users.isEmpty()) {
        createFirstUser(name, password);
        return;
    }
    const UserStore::LoginResult result = UserStore::checkLogin(users, name, password);
    switch (result.check) {
    case UserStore::Check::Accepted:
        loggedIn(result.storedName);
        break;
    case UserStore::Check::WrongCase:
        Messages::inform(QStringLiteral("Password is not correct."));
        break;
    case UserStore::Check::Refused:
        Messages::inform(ProperNameAndPassword);
        break;
    }
}

void LogIn::createFirstUser(const QString &name, const QString &password)
{
    if (name.isEmpty() || password.isEmpty()) {
        Messages::inform(ProperNameAndPassword);
        return;
    }
    if (!Messages::confirm(QStringLiteral("No user has been created yet.\n\n"
                                          "Create the user \"%1\" with the password you typed?").arg(name)))
        return;
    const std::optional<QString> again = PasswordPrompt::ask(name, this);
    if (!again)
        return;
    if (*again != password) {
        Messages::inform(QStringLiteral("Check Password."));
        ui->txtPassword->setFocus();
        return;
    }
    QString whyNot;
    if (!UserStore::save(name, password, &whyNot, DbFailure::Place::Start)) {
        Messages::critical(QStringLiteral("The user could not be created.\n\n%1").arg(whyNot));
        return;
    }
    loggedIn(name);
}

void LogIn::loggedIn(const QString &storedName)
{
    appState().LoginUserName = storedName;
    m_loggedIn = true;
    // The main window shows before this one closes, so the application
    // never runs out of windows in between.
    auto *main = new frmMDIForm;
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->show();
    close();
}

void LogIn::CmdCancel_Click()
{
    close();
}

void LogIn::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Before a login no other window exists: closing this one ends the run.
    if (!m_loggedIn)
        QCoreApplication::quit();
}
