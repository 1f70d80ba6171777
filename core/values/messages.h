#pragma once

#include <QString>
#include <functional>

class QWidget;

// Every message box of the application goes through here, so that tests can
// read and answer them. The default shows a real QMessageBox.
namespace Messages {

enum class Icon { None, Information, Warning, Critical, Question };
enum class Buttons { Ok, YesNo };
enum class Answer { Ok, Yes, No };

struct Request
{
    QString text;
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    // The button Enter presses.
    Answer defaultButton = Answer::Yes;
    // The button Esc presses.
    Answer escapeButton = Answer::No;
};

using Handler = std::function<Answer(const Request &)>;

// The application's own title, which every box without a title of its own carries.
QString appTitle();

// Replaces the real message box (tests); an empty handler restores it.
// Returns the handler it replaces, for the test to put back.
Handler setHandler(Handler handler);

Answer show(const Request &request);

// OK box with the application's title unless one is given.
void inform(const QString &text, Icon icon = Icon::None, const QString &title = QString());
void warning(const QString &text, const QString &title = QString());
void critical(const QString &text, const QString &title = QString());
// Yes/No box; true when the answer is Yes.
bool confirm(const QString &text, const QString &title = QString(), Icon icon = Icon::Question);
// A Yes/No question whose Yes throws figures away: Enter and Esc answer No.
bool confirmDiscard(const QString &text, const QString &title = QString());
// A Yes/No question whose No throws figures away: Enter and Esc answer Yes.
bool confirmKeep(const QString &text, const QString &title = QString());

} // namespace Messages
