#pragma once

#include <QString>
#include <QStringList>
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
    // What the text names only in part (the whole of a long list): the box
    // shows it under its details.
    QString details{};
};

using Handler = std::function<Answer(const Request &)>;

// The application's own title, which every box without a title of its own carries.
QString appTitle();

// Replaces the real message box (tests); an empty handler restores it.
// Returns the handler it replaces, for the test to put back.
Handler setHandler(Handler handler);

// A real box fits the screen it shows on, whatever it says: it is never
// wider than the screen, whatever its title, and a text too tall for it keeps
// its beginning and its last paragraph (the question), the whole text going
// to the box's details.
Answer show(const Request &request);

// A list a message names (folders, rows, files): a few names stand whole in
// the text; of more, the first few and how many others, with the whole list,
// one a line, for the box's details.
struct NamedList
{
    QString text;
    QString details;   // empty when the text names them all
};
NamedList nameList(const QStringList &names, const QString &separator = QStringLiteral(", "));

// OK box with the application's title unless one is given.
void inform(const QString &text, Icon icon = Icon::None, const QString &title = QString(),
            const QString &details = QString());
void warning(const QString &text, const QString &title = QString());
void critical(const QString &text, const QString &title = QString());
// Yes/No box; true when the answer is Yes.
bool confirm(const QString &text, const QString &title = QString(), Icon icon = Icon::Question);
// A Yes/No question whose Yes throws figures away: Enter and Esc answer No.
bool confirmDiscard(const QString &text, const QString &title = QString(), const QString &details = QString());
// A Yes/No question whose No throws figures away: Enter and Esc answer Yes.
bool confirmKeep(const QString &text, const QString &title = QString());

} // namespace Messages
