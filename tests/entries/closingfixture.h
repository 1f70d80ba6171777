#pragma once

#include "core/db/appstate.h"
#include "core/entry/amountgrid.h"
#include "testsupport.h"

#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>

// A small chart of accounts: common accounts, one kept by branch offices
// only, one by the head office only, the groups of the fixed sub-totals and
// a contra pair; and a branch office, the head office and a regional office.
inline void seedClosingChart(TestDatabase &db)
{
    appState().ClosingDate = QDate(2014, 12, 31);
    appState().BranchTypeList = QStringLiteral("0,1,2,3,4,5,6");
    appState().BranchTypeList2 = QStringLiteral("0,1,2,3,4,5,6");
    appState().LoginUserName = QStringLiteral("Rahim");
    appState().MatBillsList = QStringLiteral("'A105004001','A105004002'");
    seedBranch(db, "00105", "Motijheel Branch", 0);
    seedBranch(db, "00018", "Head Office", 5);
    seedBranch(db, "00301", "Dhaka Region", 3);

    seedAccount(db, "A1", "Assets", 1, "A1", "N");
    seedAccount(db, "A101", "Cash", 2, "A1", "N");
    seedAccount(db, "A102001", "Balance with local banks", 3, "A102", "N");
    seedAccount(db, "A102002", "Balance with foreign banks", 3, "A102", "N");
    seedAccount(db, "A103", "Investments", 2, "A1", "N");
    seedAccount(db, "A105004001", "Bills purchased", 4, "A105004", "N");
    seedAccount(db, "A105004002", "Bills discounted", 4, "A105004", "N");
    seedAccount(db, "A108", "Acceptances", 2, "A1", "N");
    seedAccount(db, "A0101", "Cash in hand", 3, "A101", "Y", "CO");
    seedAccount(db, "A0102", "Cash with agents", 3, "A101", "Y", "BO");
    seedAccount(db, "A0103", "Treasury cash", 3, "A101", "Y", "HO");
    seedAccount(db, "A0301", "Sonali Bank current account", 4, "A102001", "Y", "CO");
    seedAccount(db, "A0302", "Nostro account in US dollars", 4, "A102002", "Y", "CO");
    seedAccount(db, "A0201", "Government securities", 3, "A103", "Y", "CO");
    seedAccount(db, "A0401", "Inland bills purchased", 5, "A105004001", "Y", "CO");
    seedAccount(db, "A0402", "Foreign bills discounted", 5, "A105004002", "Y", "CO");
    seedAccount(db, "A0601", "Acceptances for customers", 3, "A108", "Y", "CO");

    seedAccount(db, "L1", "Liabilities", 1, "L1", "N");
    seedAccount(db, "L101", "Deposits", 2, "L1", "N");
    seedAccount(db, "L105", "Contra liabilities", 2, "L1", "N");
    seedAccount(db, "L0101", "Current deposits", 3, "L101", "Y", "CO");
    seedAccount(db, "L0102", "Savings deposits", 3, "L101", "Y", "CO");
    seedAccount(db, "L0103", "Capital", 3, "L101", "Y", "HO");
    seedAccount(db, "L2401", "Acceptances (contra)", 3, "L105", "Y", "CO");

    seedAccount(db, "I1", "Income", 1, "I1", "N");
    seedAccount(db, "I101", "Interest income", 2, "I1", "N");
    seedAccount(db, "I102", "Commission", 2, "I1", "N");
    seedAccount(db, "I0101", "Interest on loans", 3, "I101", "Y", "CO");
    seedAccount(db, "I0102", "Interest on bills", 3, "I101", "Y", "CO");
    seedAccount(db, "I0201", "Commission on remittances", 3, "I102", "Y", "BO");
    seedAccount(db, "I0202", "Treasury income", 3, "I102", "Y", "HO");
    seedAccount(db, "E1", "Expenditure", 1, "E1", "N");
    seedAccount(db, "E101", "Interest paid", 2, "E1", "N");
    seedAccount(db, "E102", "Salaries", 2, "E1", "N");
    seedAccount(db, "E0101", "Interest on deposits", 3, "E101", "Y", "CO");
    seedAccount(db, "E0201", "Salaries and allowances", 3, "E102", "Y", "CO");
    seedAccount(db, "E0202", "Directors' fees", 3, "E102", "Y", "HO");
}

// A stored ledger row.
inline void seedFigure(TestDatabase &db, const QString &branch, const QString &code, qint64 paise,
                       const QString &isoDate = QStringLiteral("2014-12-31"))
{
    db.exec(QStringLiteral("INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, ?, ?, 'Karim', '2014-12-30 10:00:00')"),
            {code, branch, isoDate, paise});
}

// "code=paise" for every stored row of a branch and date, in the order stored.
inline QStringList storedFigures(const QString &branch, const QString &isoDate = QStringLiteral("2014-12-31"))
{
    QStringList out;
    QSqlQuery q = runQuery(QStringLiteral("SELECT STR_ACCOUNT_CODE, CR_ACCOUNT_FIGURE FROM TBL_CLOSING_ENTRIES "
                                          "WHERE STR_BRANCH_CODE = ? AND DT_CLOSING_DATE = ? ORDER BY rowid"),
                           {branch, isoDate});
    while (q.next())
        out << q.value(0).toString() + u'=' + q.value(1).toString();
    return out;
}

// "A0101=100;A0102=" as account code -> typed text.
inline QHash<QString, QString> amounts(const QString &typed)
{
    QHash<QString, QString> out;
    for (const QString &pair : typed.split(u';', Qt::SkipEmptyParts))
        out.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    return out;
}

// Types the amounts of every row of the grid whose editor has the focus,
// Enter after each, as a user walks the grid; rows not named stay as they
// are, rows named with no amount are emptied.
inline void keyGrid(AmountGrid *grid, const QHash<QString, QString> &amounts)
{
    for (int r = 0; r < grid->rowCount(); ++r) {
        QWidget *f = QApplication::focusWidget();
        QVERIFY2(f == grid->editor(), qPrintable(QStringLiteral("row %1: the focus is on %2").arg(r).arg(
                                          f ? f->objectName() : QStringLiteral("nothing"))));
        QCOMPARE(grid->currentRow(), r);
        const QString text = amounts.value(grid->key(r));
        if (!text.isEmpty())
            QTest::keyClicks(f, text);
        else if (amounts.contains(grid->key(r)))
            QTest::keyClick(f, Qt::Key_Backspace);   // named empty: the selected amount is deleted
        QTest::keyClick(f, Qt::Key_Return);
    }
}

// Types into the focused box and presses Enter.
inline void keyFocused(const QString &text)
{
    QWidget *f = QApplication::focusWidget();
    QVERIFY(f);
    if (!text.isEmpty())
        QTest::keyClicks(f, text);
    QTest::keyClick(f, Qt::Key_Return);
}
