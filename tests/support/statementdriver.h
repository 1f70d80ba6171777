#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QLineEdit;

// Opens a statement as a user does: types the branch code, Enter, then
// Enter on the closing date the window proposes.
void OpenStatement(QLineEdit *branch, QLineEdit *date, const QString &code);

class AmountGrid;
class QAbstractButton;

// Enter on a button, as the keyboard reaches Save.
void PressEnterOn(QAbstractButton *button);

// The texts of one grid column, top to bottom.
QStringList GridColumn(const AmountGrid *grid, int column);
// The texts of one grid row, from column first to column last.
QStringList GridRow(const AmountGrid *grid, int row, int first, int last);

class QWidget;

// Opens the named statement window from the main window as its menu item
// does and checks what a user sees first (lookProblem in look.h); fill then
// works in the window as a user would, with its own checks. Last, the main
// window is grabbed for review under the window's name.
void ShowInMainWindow(const QString &name, const std::function<void(QWidget *)> &fill);
