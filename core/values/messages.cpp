#include "messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>

#include <utility>

namespace Messages {

namespace {
Handler &handler()
{
    static Handler h;
    return h;
}

// Where a text names more than this many, it names the first few and how many others.
constexpr int WholeListAtMost = 8;
constexpr int NamedOfALongList = 5;

QRect available(const QMessageBox &box)
{
    const QScreen *screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

// The room a box has: the screen it shows on, less the window's frame.
QRect room(const QMessageBox &box)
{
    const int frame = box.fontMetrics().height();
    return available(box).adjusted(frame, 3 * frame, -frame, -frame);
}

// The details open below the buttons: the box keeps room for them.
int detailsRoom(const QMessageBox &box)
{
    return 10 * box.fontMetrics().height();
}

// The text of a box too tall for its screen: its first `keep` characters, up
// to a blank, and its last paragraph where that is short (it asks the question).
QString shortened(const QString &text, qsizetype keep)
{
    const qsizetype split = text.lastIndexOf(QStringLiteral("\n\n"));
    const bool questionLast = split > 0 && text.size() - split <= 400;
    const QString body = questionLast ? text.left(split) : text;
    QString head = body.left(keep);
    const qsizetype blank = head.lastIndexOf(u' ');
    if (keep < body.size() && blank > keep - 30)
        head.truncate(blank);
    return head + QStringLiteral(" ... (the whole text under Show Details)")
        + (questionLast ? text.mid(split) : QString());
}

// Lays the box out as it would show, without showing it, and returns whether it fits.
bool fits(QMessageBox &box, int width, int height)
{
    box.setAttribute(Qt::WA_DontShowOnScreen, true);
    box.show();
    const bool fit = box.width() <= width && box.height() <= height;
    box.hide();
    box.setAttribute(Qt::WA_DontShowOnScreen, false);
    return fit;
}

// A run of characters without a blank longer than a line gets places to
// break: a zero-width space every so often.
QString breakable(const QString &text)
{
    constexpr int Run = 40;
    QString out;
    out.reserve(text.size() + text.size() / Run);
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > Run) {
            out += QChar(0x200B);
            run = 1;
        }
        out += c;
    }
    return out;
}

// Moves a box that has grown (its details opened) back inside its screen.
void keepOnScreen(QMessageBox &box)
{
    const QRect screen = available(box);
    QRect at = box.frameGeometry();
    if (at.bottom() > screen.bottom())
        at.moveBottom(screen.bottom());
    if (at.top() < screen.top())
        at.moveTop(screen.top());
    if (at.topLeft() != box.frameGeometry().topLeft())
        box.move(at.topLeft());
}

void fitToScreen(QMessageBox &box, const Request &r)
{
    // After the box's own handling of a click, which opens or closes the details.
    if (auto *buttons = box.findChild<QDialogButtonBox *>())
        QObject::connect(buttons, &QDialogButtonBox::clicked, &box, [&box] { keepOnScreen(box); });
    const QRect space = room(box);
    const int height = space.height() - detailsRoom(box);
    // A title the box is too narrow for is cut by the window manager: the box
    // is as wide as its title in a bold face, with room for the title bar's
    // icon and buttons; a title wider than the box can be is cut short here.
    // Added last: the box lays itself out anew when its icon or buttons change.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        QFont bold = box.font();
        bold.setBold(true);
        const QFontMetrics fm(bold);
        const int titleBar = 8 * box.fontMetrics().height();
        const QMargins margins = grid->contentsMargins();
        auto *spacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
        grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
        const auto titleUpTo = [&](int width) {
            const QString title = fm.horizontalAdvance(r.title) + titleBar <= width
                ? r.title
                : fm.elidedText(r.title, Qt::ElideRight, width - titleBar);
            box.setWindowTitle(title);
            spacer->changeSize(fm.horizontalAdvance(title) + titleBar - margins.left() - margins.right(), 0,
                               QSizePolicy::Minimum, QSizePolicy::Minimum);
            grid->invalidate();
        };
        titleUpTo(space.width());
        // The box has a widest of its own, narrower than a wide screen.
        fits(box, space.width(), height);
        if (box.width() < space.width())
            titleUpTo(box.width());
    }
    if (fits(box, space.width(), height))
        return;
    // A word wider than the screen breaks where it must.
    QString text = box.width() > space.width() ? breakable(r.text) : r.text;
    box.setText(text);
    if (fits(box, space.width(), height))
        return;
    box.setDetailedText(r.details.isEmpty() ? r.text : r.text + QStringLiteral("\n\n") + r.details);
    qsizetype low = 0;
    qsizetype high = text.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        box.setText(shortened(text, mid));
        if (fits(box, space.width(), height))
            low = mid;
        else
            high = mid - 1;
    }
    box.setText(shortened(text, low));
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
    if (!r.details.isEmpty())
        box.setDetailedText(r.details);
    // The details button is a button too: Esc is told which one it presses.
    if (r.buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(r.defaultButton == Answer::No ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(r.escapeButton == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    fitToScreen(box, r);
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

NamedList nameList(const QStringList &names, const QString &separator)
{
    if (names.size() <= WholeListAtMost)
        return {names.join(separator), QString()};
    return {QStringLiteral("%1 and %2 others (all %3 under Show Details)")
                .arg(names.mid(0, NamedOfALongList).join(separator))
                .arg(names.size() - NamedOfALongList)
                .arg(names.size()),
            names.join(u'\n')};
}

void inform(const QString &text, Icon icon, const QString &title, const QString &details)
{
    Request r{text, title, icon, Buttons::Ok};
    r.details = details;
    show(r);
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

bool confirmDiscard(const QString &text, const QString &title, const QString &details)
{
    return show({text, title, Icon::Question, Buttons::YesNo, Answer::No, Answer::No, details}) == Answer::Yes;
}

bool confirmKeep(const QString &text, const QString &title)
{
    return show({text, title, Icon::Question, Buttons::YesNo, Answer::Yes, Answer::Yes}) == Answer::Yes;
}

} // namespace Messages
