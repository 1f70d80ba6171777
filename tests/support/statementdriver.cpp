/*
 * Drives the statement window from the keyboard as a user would, and reads an amount grid's texts
 * back by row or by column for comparison.
 */
#include "statementdriver.h"

#include "core/entry/amountgrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

void EnterBranch(QLineEdit *branch, const QString &code)
{
    branch->setFocus();
    branch->clear();
    QTest::keyClicks(branch, code);
    QTest::keyClick(branch, Qt::Key_Return);
    // Events are processed so the window has handled the Enter before the caller goes on.
    QCoreApplication::processEvents();
}

void OpenStatement(QLineEdit *branch, QLineEdit *date, const QString &code)
{
    EnterBranch(branch, code);
    QTest::keyClick(date, Qt::Key_Return);
    QCoreApplication::processEvents();
}

void PressEnterOn(QAbstractButton *button)
{
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
}

void TypeAroundAMenuAndAnotherProgram(QWidget *window, QLineEdit *editor)
{
    // QTRY_COMPARE waits for the focus to arrive; a failed QVERIFY or QTRY_COMPARE returns from
    // this function at once and leaves the remaining steps undone.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor));
    QTest::keyClicks(editor, "12");

    QMenu menu;
    menu.addAction(QStringLiteral("Assets && Liabilities"));
    menu.popup(editor->mapToGlobal(QPoint(0, editor->height())));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QVERIFY(editor->isVisible());
    menu.close();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor));
    QTest::keyClicks(QApplication::focusWidget(), "3");

    // Another top-level window takes the activation, and then the window gets it back; the editor
    // must still be shown and hold the focus.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(editor->isVisible());
    QApplication::setActiveWindow(window);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor));
    QTest::keyClicks(QApplication::focusWidget(), "4");
}

QStringList GridColumn(const AmountGrid *grid, int column)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->text(r, column);
    return out;
}

// Both first and last are included: first 2 and last 4 give three texts.
QStringList GridRow(const AmountGrid *grid, int row, int first, int last)
{
    QStringList out;
    for (int c = first; c <= last; ++c)
        out << grid->text(row, c);
    return out;
}
