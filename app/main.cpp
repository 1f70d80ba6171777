/*
 * Starts the desktop program. It checks that the program folder can be written, fills the window
 * registry with every folder's windows, then shows the login window and runs the Qt event loop
 * until the last window closes.
 */
#include "core/db/programfolder.h"
#include "core/shell/login.h"
#include "core/values/messages.h"
#include "core/window/windowregistry.h"
#include "everywindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(Messages::appTitle());
    QApplication::setApplicationVersion(QStringLiteral("2.00"));

    QString whyNot;
    // When the folder cannot be written, the program exits with status 1 before any window is
    // registered or shown, and the reason is put in front of the message.
    if (!ProgramFolder::isWritable(&whyNot)) {
        Messages::critical(whyNot + QStringLiteral(
            "\n\nOrvalen keeps its database, backups and data files in its program folder. "
            "Install it in a folder you can write to."));
        return 1;
    }

    registerEveryWindow(WindowRegistry::instance());

    // The login is the start window; the main window follows a login.
    LogIn login;
    login.show();
    return app.exec();
}
