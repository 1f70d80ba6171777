#include "messages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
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
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    // The window manager cuts a title that its box is too narrow for: the
    // box is as wide as its title in a bold face, with room for the title
    // bar's icon and buttons. Added last: the box lays itself out anew when
    // its icon or buttons change.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        QFont bold = box.font();
        bold.setBold(true);
        const int width = QFontMetrics(bold).horizontalAdvance(r.title) + 8 * box.fontMetrics().height();
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    const int answer = box.exec();
    if (r.buttons == Buttons::YesNo)
        return answer == QMessageBox::Yes ? Answer::Yes : Answer::No;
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
