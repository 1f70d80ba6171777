#include "messages.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace Messages {

namespace {
Handler &handler()
{
    static Handler h;
    return h;
}

Answer showReal(const Request &r)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(r.title);
    box.setText(r.text);
    switch (r.icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    if (r.buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(r.defaultButton == Answer::No ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(r.escapeButton == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Answer::Ok;
}
} // namespace

QString appTitle()
{
    return QStringLiteral("Orvalen");
}

Handler setHandler(Handler h)
{
    return std::exchange(handler(), std::move(h));
}

Answer show(const Request &request)
{
    Request r = request;
    if (r.title.isNull())
        r.title = appTitle();
    if (handler())
        return handler()(r);
    return showReal(r);
}

void inform(const QString &text, Icon icon, const QString &title)
{
    show({text, title, icon, Buttons::Ok});
}

void warning(const QString &text, const QString &title)
{
    inform(text, Icon::Warning, title);
}

void critical(const QString &text, const QString &title)
{
    inform(text, Icon::Critical, title);
}

bool confirm(const QString &text, const QString &title, Icon icon)
{
    return show({text, title, icon, Buttons::YesNo}) == Answer::Yes;
}

bool confirmDiscard(const QString &text, const QString &title)
{
    return show({text, title, Icon::Question, Buttons::YesNo, Answer::No, Answer::No}) == Answer::Yes;
}

bool confirmKeep(const QString &text, const QString &title)
{
    return show({text, title, Icon::Question, Buttons::YesNo, Answer::Yes, Answer::Yes}) == Answer::Yes;
}

} // namespace Messages
