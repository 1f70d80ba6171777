/*
 * Checks what a user would see in a window. clippedCaptions measures each visible caption against
 * the room its widget's style gives it. lookProblem adds the window's title and its centring in
 * the main window's area. onTheRealBox shows a real message box, hands it to a check, then answers
 * it with a key. shownCaption turns an ampersand-marked caption into the text that is drawn, so
 * the text measured is the text that appears.
 */
#include "look.h"

#include "seam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTest>
#include <QTimer>

namespace {

// Gives the width of the widest line, since a caption of several lines needs only as much room as
// its longest line.
int textWidth(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = qMax(widest, fm.horizontalAdvance(line));
    return widest;
}

// Names a widget by its object name, or by its class name when it has none, followed by the
// caption in quotes.
QString describe(const QWidget *w, const QString &text)
{
    return QStringLiteral("%1 \"%2\"").arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                                      : w->objectName(),
                                           text);
}

} // namespace

// The caption as drawn: "&&" is one "&", a single "&" marks the access key.
QString shownCaption(const QString &caption)
{
    QString out;
    // An ampersand that has a character after it is dropped and that character kept: "&Save" gives
    // "Save" and "A&&B" gives "A&B"; a lone trailing ampersand stays.
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i;
        out += caption.at(i);
    }
    return out;
}

// The captions of window (labels, buttons, group boxes, grid headings) that
// do not fit the room they are given, or lie partly outside their parent.
QStringList clippedCaptions(QWidget *window)
{
    QStringList out;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!w->isVisibleTo(window))
            continue;
        const QFontMetrics fm(w->font());
        QString text;
        int room = 0;
        int height = 0;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            // Wrapped and rich text are skipped, since plain font metrics of the raw text would
            // not match how such text is laid out.
            if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText
                || Qt::mightBeRichText(label->text()))
                continue;
            text = label->text();
            const QRect r = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                           -label->margin());
            room = r.width() - qMax(0, label->indent());
            height = r.height();
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            if (box->title().isEmpty())
                continue;
            text = shownCaption(box->title());
            QStyleOptionGroupBox opt;
            opt.initFrom(box);
            opt.text = box->title();
            opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            opt.lineWidth = 1;
            const QRect r = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
            // The label's room ends at the box's right edge even when the style gives the label a
            // wider rect.
            room = qMin(r.width(), box->width() - r.left());
            height = fm.height();
        } else if (qobject_cast<QPushButton *>(w) || qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            auto *button = static_cast<QAbstractButton *>(w);
            if (button->text().isEmpty())
                continue;
            text = shownCaption(button->text());
            QStyleOptionButton opt;
            opt.initFrom(button);
            opt.text = button->text();
            opt.icon = button->icon();
            opt.iconSize = button->iconSize();
            const QStyle::SubElement contents = qobject_cast<QPushButton *>(w) ? QStyle::SE_PushButtonContents
                                                : qobject_cast<QCheckBox *>(w)  ? QStyle::SE_CheckBoxContents
                                                                                : QStyle::SE_RadioButtonContents;
            const QRect r = button->style()->subElementRect(contents, &opt, button);
            room = r.width();
            // A push button's caption does not touch its frame.
            if (qobject_cast<QPushButton *>(w))
                room -= fm.averageCharWidth();
            height = r.height();
        } else if (auto *box = qobject_cast<QLineEdit *>(w)) {
            if (box->text().isEmpty() || box->echoMode() != QLineEdit::Normal)
                continue;
            text = box->text();
            QStyleOptionFrame opt;
            opt.initFrom(box);
            // The frame width is put into the option so that the contents rect the style returns
            // leaves room for the frame; the box's own text margins are removed after that.
            opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
            const QRect r = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box)
                                .marginsRemoved(box->textMargins());
            room = r.width() - 4;   // the box's own margin on either side of the text
            height = r.height();
        } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
            if (header->orientation() != Qt::Horizontal || !header->model())
                continue;
            const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            // A heading that may wrap is measured wrapped within its section's width, and one that
            // may not is measured on a single line; the 1000-pixel height only leaves room for
            // every line, so the measured height shows how many lines the heading takes.
            const bool wraps = (int(header->defaultAlignment()) & Qt::TextWordWrap) != 0;
            for (int i = 0; i < header->count(); ++i) {
                if (header->isSectionHidden(i))
                    continue;
                const QString heading = header->model()->headerData(i, Qt::Horizontal).toString().trimmed();
                const int width = header->sectionSize(i) - 2 * margin;
                const QRect needed = fm.boundingRect(QRect(0, 0, width, 1000),
                                                     wraps ? Qt::TextWordWrap : Qt::TextSingleLine, heading);
                // A heading counts as cut when it is wider than its section less the margin on
                // each side, or taller than the header; the report names the grid that holds the
                // header.
                if (needed.width() > width || needed.height() > header->height())
                    out << describe(header->parentWidget(), heading) + QStringLiteral(" (heading)");
            }
            continue;
        } else {
            continue;
        }
        const int lines = int(text.count(u'\n')) + 1;
        // Height has one pixel of slack: with a 15-pixel font, a two-line caption needs 30 and
        // still passes in a 29-pixel rect. A caption that fits is then checked against its
        // parent's rect, so each widget is reported at most once.
        if (textWidth(fm, text) > room || fm.height() * lines > height + 1)
            out << describe(w, text);
        else if (w->parentWidget() && !w->parentWidget()->rect().contains(w->geometry()))
            out << describe(w, text) + QStringLiteral(" (outside its frame)");
    }
    return out;
}


// Runs the checks in order and returns the first problem found: the title, being in an MDI area,
// centring, then clipped captions.
QString lookProblem(QWidget *child)
{
    if (child->windowTitle() != QLatin1String("Orvalen"))
        return QStringLiteral("captioned \"%1\"").arg(child->windowTitle());
    auto *sub = qobject_cast<QMdiSubWindow *>(child->parentWidget());
    if (!sub || !sub->mdiArea())
        return QStringLiteral("not in the main window");
    const QRect area = sub->mdiArea()->viewport()->rect();
    const QPoint off = sub->geometry().center() - area.center();
    // A window larger than the area sits at its top left corner.
    if ((sub->width() < area.width() && qAbs(off.x()) > 2) || (sub->height() < area.height() && qAbs(off.y()) > 2))
        return QStringLiteral("not centred: %1,%2 off").arg(off.x()).arg(off.y());
    const QStringList clipped = clippedCaptions(child);
    return clipped.isEmpty() ? QString() : QStringLiteral("clipped: ") + clipped.join(QStringLiteral("; "));
}

Messages::Answer onTheRealBox(const Messages::Request &request, const std::function<void(QMessageBox *)> &look,
                              Qt::Key key)
{
    // The empty handler makes Messages::show put up the real box for the length of this call. The
    // poll starts before show because the box appears within show. The poll stops at the first
    // box, so that box is looked at and pressed only once.
    const Seam realBox(Messages::setHandler, Messages::Handler());
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            poll.stop();
            look(box);
            QTest::keyClick(box, key);
        }
    });
    poll.start();
    return Messages::show(request);
}
