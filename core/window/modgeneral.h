#pragma once

#include "core/values/money.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QAbstractButton;
class QFocusEvent;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMdiArea;
class QTableView;
class QTableWidget;
class QWidget;

// The small procedures the windows share.

// Colours a button; ButtonHighlight makes it green while held, grey after.
void SetButtonColour(QAbstractButton *button, const QColor &colour);
void ButtonHighlight(QAbstractButton *button);
// Widens a button with a long caption so that the caption keeps clear of
// its frame, as the usual button width leaves a short one, in any type size.
void RoomAroundCaption(QAbstractButton *button);

// The key filter of an amount box: digits, ".", "-" and Backspace pass,
// Enter (13) comes back as 13, every other character becomes 0.
int NumericKeyFilter(int keyAscii);
// Applies NumericKeyFilter to every character typed into the box.
void InstallNumericKeyFilter(QLineEdit *box);
// Once the user leaves an amount box, it shows the amount it counts
// ("100.555" shows "100.56", "12abc" shows "12"); text that says exactly its
// amount stays as typed. typed, when given, says whether the box's text is
// the user's (a loaded figure is left as it is); shown runs after a change.
void ShowCountedWhenLeft(QLineEdit *box, std::function<bool()> typed = {},
                         std::function<void(const QString &shown)> shown = {});

// Trims and checks a closing-date box: seven or eight digits become
// "DD/MM/YYYY", a date typed with "/" stays as typed, an empty box is valid.
// A wrong date empties the box and says "Wrong date entry".
bool ValidateDateBox(QLineEdit *box);

// Sum of a column's amounts over all rows (lenient reading, empty is 0);
// nothing when the sum does not fit.
std::optional<Money> GridColumnTotal(const QTableWidget *grid, int column);

// Empties the window's text boxes and labels whose "tag" property is 2, and
// unselects its combo boxes of that tag.
void ClearTaggedControls(QWidget *window);

// Centres a child window in the main window's area and captions it "Orvalen".
void CentreInMdi(QWidget *child);

// The main window marks itself, so that a window opened from anywhere (a
// report preview) finds its MDI area without knowing the main window.
void MarkAsMainWindow(QMainWindow *window);
// The MDI area of the active window when it is the main window, else of the
// first main window open; nullptr when there is none.
QMdiArea *MainWindowArea();

// Sets a grid's column widths as laid out in twips (1440 to an inch, at the
// screen's resolution), none narrower than its heading; returns their sum.
int SetColumnWidthsInTwips(QTableView *grid, const QList<int> &twips);

// False, after "There is no account head", when the grid's first row holds no code.
bool GridHasAccounts(const QTableWidget *grid, int codeColumn = 1);

// "Sub Total of  <caption> : <sum>" over the grid amounts of the
// transactional accounts directly under the parents; nothing when there is none.
void ShowSubTotal(const QStringList &parents, const QTableWidget *grid, const QString &caption,
                  int codeColumn, int amountColumn);

// True when the focus leaves a box because the user moves on (Tab, a click,
// a shortcut): only then is the box checked. A message box, a popup or a
// window's own focus moves are not leaving.
bool UserLeavesBox(const QFocusEvent *event);

// Calls onReturn whenever the user comes back to a child window from another
// child window of the main window; a modal message or dialog passing by is
// not a return. Call it once the child sits in its sub-window (first show).
void WhenReturnedTo(QWidget *child, std::function<void()> onReturn);

// Gives w the focus now and once more after the events queued so far (a
// message box closing hands the focus back to where it was). A widget that
// is disabled by then, or whose window another child window (a report
// preview) has come in front of, keeps out of it.
void FocusLater(QWidget *owner, QWidget *w);

// Closes a child window, and its frame when it sits in the main window.
void CloseChildWindow(QWidget *window);

// The heading label at the top of a window: bold, larger, centred.
void StyleTitleLabel(QLabel *label);

// The branch types a branch-code box accepts ("0,1,2,3,4,5,6").
QList<int> BranchTypes(const QString &typeList);
