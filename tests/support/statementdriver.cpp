#include "statementdriver.h"

#include "core/amountgrid.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

void OpenStatement(QLineEdit *branch, QLineEdit *date, const QString &code)
{
    branch->setFocus();
    branch->clear();
    QTest::keyClicks(branch, code);
    QTest::keyClick(branch, Qt::Key_Return);
    QCoreApplication::processEvents();
    QTest::keyClick(date, Qt::Key_Return);
    QCoreApplication::processEvents();
}

void PressEnterOn(QAbstractButton *button)
{
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
}

QStringList GridColumn(const AmountGrid *grid, int column)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->text(r, column);
    return out;
}

QStringList GridRow(const AmountGrid *grid, int row, int first, int last)
{
    QStringList out;
    for (int c = first; c <= last; ++c)
        out << grid->text(row, c);
    return out;
}
