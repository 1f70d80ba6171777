#pragma once

#include <QString>
#include <QStringList>

class QLineEdit;
class QWidget;

// Types the branch code over what the box holds, then Enter: the branch is
// checked, the date not yet accepted.
void EnterBranch(QLineEdit *branch, const QString &code);
// Opens a statement as a user does: types the branch code, Enter, then
// Enter on the closing date the window proposes.
void OpenStatement(QLineEdit *branch, QLineEdit *date, const QString &code);

class AmountGrid;
class QAbstractButton;

// Enter on a button, as the keyboard reaches Save.
void PressEnterOn(QAbstractButton *button);

// With the amount editor focused: types "12", opens a menu over the editor
// and closes it, types "3", makes another window active and comes back,
// types "4" into whatever has the focus. The editor must stay shown
// throughout; where the digits went is the caller's to check.
void TypeAroundAMenuAndAnotherProgram(QWidget *window, QLineEdit *editor);

// The texts of one grid column, top to bottom.
QStringList GridColumn(const AmountGrid *grid, int column);
// The texts of one grid row, from column first to column last.
QStringList GridRow(const AmountGrid *grid, int row, int first, int last);
