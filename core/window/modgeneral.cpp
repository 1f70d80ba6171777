/*
 * Shared helpers that the child windows call one at a time: they colour and size buttons, filter
 * keys and reformat amounts in boxes, total and size grid columns, and place, focus, close and
 * track child windows in the main window's MDI area. Most functions stand alone. There are two
 * shared pieces of state. One is the mark property on the main window, which MainWindowArea reads.
 * The other is the single ActivationTracker per MDI area, which every WhenReturnedTo call on that
 * area connects to. Amount sums go through MoneySum, whose result is empty when the total does not
 * fit.
 */
#include "modgeneral.h"

#include "core/db/appstate.h"
#include "core/db/recordset.h"
#include "core/values/dates.h"
#include "core/values/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QTableWidget>
#include <QTimer>

namespace {
// Tells a child window when the user returns to it from another child
// window. A modal message or dialog is not a return: the area's passing
// "no active window" in between is ignored.
class ActivationTracker : public QObject
{
    Q_OBJECT
public:
    // The tracker starts with the area's current active sub-window as the last one, so that window
    // becoming active again is not reported as a return. The tracker is parented to the area and
    // lives as long as it does.
    explicit ActivationTracker(QMdiArea *area) : QObject(area)
    {
        setObjectName(QStringLiteral("orvalenActivationTracker"));
        m_last = area->activeSubWindow();
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
            // A null window (the area has no active child while a modal box is up) and the same
            // window coming back both return early, so only a switch from one child to a different
            // one emits returnedTo.
            if (!w || w == m_last)
                return;
            m_last = w;
            emit returnedTo(w);
        });
    }
    static ActivationTracker *of(QMdiArea *area)
    {
        // Found by object name among the area's direct children, so every caller on one area
        // shares one tracker and one last window; a second tracker would report each switch again.
        if (auto *t = area->findChild<ActivationTracker *>(QStringLiteral("orvalenActivationTracker"),
                                                           Qt::FindDirectChildrenOnly))
            return t;
        return new ActivationTracker(area);
    }
signals:
    void returnedTo(QMdiSubWindow *w);

private:
    // A QPointer, so a closed sub-window leaves this null instead of dangling.
    QPointer<QMdiSubWindow> m_last;
};
} // namespace

void SetButtonColour(QAbstractButton *button, const QColor &colour)
{
    // An invalid colour, such as an unset colour in the application state, leaves the palette as
    // it is.
    if (!button || !colour.isValid())
        return;
    QPalette p = button->palette();
    p.setColor(QPalette::Button, colour);
    button->setPalette(p);
    button->setAutoFillBackground(true);
}

void ButtonHighlight(QAbstractButton *button)
{
    if (!button)
        return;
    // The button is the connection context, so both connections end when the button is destroyed;
    // each call adds another pair.
    QObject::connect(button, &QAbstractButton::pressed, button,
                     [button] { SetButtonColour(button, appState().ButtonPressedColour); });
    QObject::connect(button, &QAbstractButton::released, button,
                     [button] { SetButtonColour(button, appState().ButtonNormalColour); });
}

void RoomAroundCaption(QAbstractButton *button)
{
    if (!button)
        return;
    // With an average character width of 7 px the button gets 14 px more than its size hint; a
    // larger minimum already set is kept.
    const int room = 2 * button->fontMetrics().averageCharWidth();
    button->setMinimumWidth(qMax(button->minimumWidth(), button->sizeHint().width() + room));
}

int NumericKeyFilter(int keyAscii)
{
    // 8 is Backspace and 13 is Enter.
    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == '.' || keyAscii == '-' || keyAscii == 8)
        return keyAscii;
    if (keyAscii == 13)
        return 13;
    return 0;
}

namespace {
class NumericFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(event);
            const QString text = k->text();
            // Keys without a character (arrows, Delete, Home) are not typing.
            if (text.isEmpty() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                return false;
            const QChar c = text.at(0);
            // Control characters other than Backspace, such as Enter, Tab and Escape, pass
            // untouched so dialogs still receive them.
            if (c.unicode() < 32 && c.unicode() != 8)
                return false;
            // Returning true swallows the key: typing "a" gives 0 from NumericKeyFilter and is
            // eaten, while "5" and Backspace go through.
            if (c.unicode() > 127 || NumericKeyFilter(c.unicode()) == 0)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void InstallNumericKeyFilter(QLineEdit *box)
{
    // The filter is parented to the box, so it is deleted along with it.
    box->installEventFilter(new NumericFilter(box));
}

void ShowCountedWhenLeft(QLineEdit *box, std::function<bool()> typed, std::function<void(const QString &)> shown)
{
    QObject::connect(box, &QLineEdit::editingFinished, box, [box, typed = std::move(typed), shown = std::move(shown)] {
        const QString counted = Money::shownAs(box->text());
        if (counted == box->text() || (typed && !typed()))
            return;
        // setText clears the modified flag, so it is saved and restored; a reformat neither marks
        // nor unmarks the user's edit.
        const bool modified = box->isModified();
        box->setText(counted);
        box->setModified(modified);
        if (shown)
            shown(counted);
    });
}

bool ValidateDateBox(QLineEdit *box)
{
    const Dates::BoxCheck check = Dates::checkBoxText(box->text());
    // The box takes the checked text even when the date is wrong, before the message is shown.
    if (box->text() != check.text)
        box->setText(check.text);
    if (!check.valid) {
        Messages::inform(QStringLiteral("Wrong date entry"));
        return false;
    }
    return true;
}

std::optional<Money> GridColumnTotal(const QTableWidget *grid, int column)
{
    MoneySum sum;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QTableWidgetItem *item = grid->item(r, column);
        // Rows with no item in the column are skipped rather than read as text.
        if (item)
            sum.add(Money::parse(item->text()));
    }
    return sum.result();
}

void ClearTaggedControls(QWidget *window)
{
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (QWidget *w : children) {
        const QVariant tag = w->property("tag");
        // The tag is compared as trimmed text, so " 2" and a numeric 2 both match; widgets of
        // other kinds with that tag are left alone.
        if (!tag.isValid() || tag.toString().trimmed() != QLatin1String("2"))
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->clear();
        else if (auto *label = qobject_cast<QLabel *>(w))
            label->clear();
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            combo->setCurrentIndex(-1);
    }
}

void CentreInMdi(QWidget *child)
{
    QWidget *frame = child;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(child->parentWidget()))
        frame = sub;
    if (auto *area = frame->parentWidget()) {
        QWidget *viewport = area;
        if (auto *mdi = qobject_cast<QMdiArea *>(area->parentWidget()))
            viewport = mdi->viewport();
        // Only a child hosted in a sub-window is moved. Offsets are clamped at 0, so a 300x200
        // frame in an 800x600 viewport goes to (250,200), while a frame larger than the viewport
        // sits at the top left.
        if (frame != child) {
            frame->adjustSize();
            frame->move(qMax(0, (viewport->width() - frame->width()) / 2),
                        qMax(0, (viewport->height() - frame->height()) / 2));
        }
    }
    child->setWindowTitle(Messages::appTitle());
}

namespace {
const char MainWindowMark[] = "orvalenMainWindow";

QMdiArea *areaOfMainWindow(QWidget *w)
{
    auto *main = qobject_cast<QMainWindow *>(w);
    // A main window without the mark, or whose central widget is not an MDI area, yields nullptr,
    // so the search goes on.
    if (!main || !main->property(MainWindowMark).toBool())
        return nullptr;
    return qobject_cast<QMdiArea *>(main->centralWidget());
}
} // namespace

void MarkAsMainWindow(QMainWindow *window)
{
    window->setProperty(MainWindowMark, true);
}

QMdiArea *MainWindowArea()
{
    // The active window is tried first, so that with several marked main windows the one the user
    // is in wins.
    if (QMdiArea *area = areaOfMainWindow(QApplication::activeWindow()))
        return area;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (QMdiArea *area = areaOfMainWindow(w))
            return area;
    }
    return nullptr;
}

int SetColumnWidthsInTwips(QTableView *grid, const QList<int> &twips)
{
    // A logical DPI of zero or less falls back to 96.
    const int dpi = grid->logicalDpiX() > 0 ? grid->logicalDpiX() : 96;
    const QFontMetrics heading(grid->horizontalHeader()->font());
    int total = 0;
    for (int c = 0; c < twips.size(); ++c) {
        const QString h = grid->model() ? grid->model()->headerData(c, Qt::Horizontal).toString() : QString();
        // At 96 dpi, 1440 twips give 96 px; a heading 50 px wide needs 74 px, so the column stays
        // at 96. Columns beyond the list keep their widths.
        const int width = qMax(twips[c] * dpi / 1440, heading.horizontalAdvance(h) + 24);
        grid->setColumnWidth(c, width);
        total += width;
    }
    return total;
}

bool GridHasAccounts(const QTableWidget *grid, int codeColumn)
{
    // Only the first row is looked at; an empty grid counts as having no accounts.
    const QTableWidgetItem *item = grid->rowCount() > 0 ? grid->item(0, codeColumn) : nullptr;
    if (!item || item->text().isEmpty()) {
        Messages::inform(QStringLiteral("There is no account head"));
        return false;
    }
    return true;
}

void ShowSubTotal(const QStringList &parents, const QTableWidget *grid, const QString &caption,
                  int codeColumn, int amountColumn)
{
    if (parents.isEmpty())
        return;
    Recordset rs;
    QVariantList params;
    for (const QString &p : parents)
        params << p;
    // One placeholder is made per parent and the codes are bound, not pasted into the SQL. A
    // failed query or no matching child account returns without any message.
    if (!OpenRecordset(rs, QStringLiteral("SELECT STR_ACCOUNT_CODE FROM TBL_ACCOUNT WHERE PARENT_CODE IN (%1) "
                                          "AND TRANSACTION_STATUS = 'Y'").arg(SqlPlaceholders(parents.size())), params)
        || rs.recordCount() == 0)
        return;
    MoneySum sum;
    for (; !rs.eof(); rs.moveNext()) {
        const QString code = rs.text(QStringLiteral("STR_ACCOUNT_CODE"));
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QTableWidgetItem *c = grid->item(r, codeColumn);
            const QTableWidgetItem *a = grid->item(r, amountColumn);
            // Each child code is matched against every row without regard to case, and every
            // matching row's amount is added.
            if (c && a && c->text().compare(code, Qt::CaseInsensitive) == 0)
                sum.add(Money::parse(a->text()));
        }
    }
    const std::optional<Money> total = sum.result();
    Messages::inform(QStringLiteral("Sub Total of  ") + caption + QStringLiteral(" : ")
                     + (total ? total->toPlain() : QStringLiteral("too large to be counted")));
}

QList<int> BranchTypes(const QString &typeList)
{
    QList<int> out;
    // "0, 1,,x,3" gives 0, 1 and 3: empty parts are skipped and parts that are not numbers are
    // dropped.
    for (const QString &part : typeList.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int t = part.trimmed().toInt(&ok);
        if (ok)
            out << t;
    }
    return out;
}

void FocusLater(QWidget *owner, QWidget *w)
{
    if (!w)
        return;
    // The QPointer guards against the widget being deleted before the timer fires; owner as the
    // context drops the timer if owner goes first.
    QPointer<QWidget> p(w);
    w->setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(0, owner, [p] {
        if (!p || !p->isEnabled())
            return;
        // A window that came in front since (a report preview) keeps its
        // place: focusing a widget behind it would bring its window back.
        QMdiSubWindow *sub = nullptr;
        // The nearest sub-window ancestor is found; a widget outside any sub-window always gets
        // the second focus.
        for (QWidget *a = p->parentWidget(); a && !sub; a = a->parentWidget())
            sub = qobject_cast<QMdiSubWindow *>(a);
        const QMdiSubWindow *front = sub && sub->mdiArea() ? sub->mdiArea()->activeSubWindow() : nullptr;
        if (front && front != sub)
            return;
        p->setFocus(Qt::OtherFocusReason);
    });
}

void CloseChildWindow(QWidget *window)
{
    // A hosted child closes its sub-window, so the frame goes with it.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

void StyleTitleLabel(QLabel *label)
{
    QFont f = label->font();
    f.setBold(true);
    // A 10 pt font becomes 13 pt.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(0, 4, 0, 8);
}

bool UserLeavesBox(const QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // Popup, active-window and other reasons give false.
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason
        || reason == Qt::ShortcutFocusReason;
}

void WhenReturnedTo(QWidget *child, std::function<void()> onReturn)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(child->parentWidget());
    // Nothing is connected before the child sits in a sub-window, hence the call on first show.
    if (!sub || !sub->mdiArea())
        return;
    // The child is the context, so the connection ends when the child is destroyed; the captured
    // sub-window is compared by pointer.
    QObject::connect(ActivationTracker::of(sub->mdiArea()), &ActivationTracker::returnedTo, child,
                     [sub, onReturn = std::move(onReturn)](QMdiSubWindow *w) {
                         if (w == sub)
                             onReturn();
                     });
}

#include "modgeneral.moc"
