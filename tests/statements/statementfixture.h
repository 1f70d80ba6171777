#pragma once

#include "core/db/appstate.h"
#include "core/db/configuration.h"
#include "core/entry/amountgrid.h"
#include "core/entry/statementwindow.h"
#include "core/window/windowregistry.h"
#include "statements/statements.h"
#include "statementdriver.h"
#include "testsupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The region every statement test starts from: 00018 the head office,
// 00105 a main branch keeping 00201, and 00301 and 00302, branches keeping
// none; every branch type taken, the closing date 31/12/2014. The test sets
// its statement's account list and calls BuildCheckSql().
inline void seedRegion(TestDatabase &db)
{
    AppState &s = appState();
    s.BranchTypeList = QStringLiteral("0,1,2,3,4,5,6");
    s.ClosingDate = QDate(2014, 12, 31);
    seedBranch(db, "00018", "Head Office", 5);
    seedBranch(db, "00105", "Motijheel Corporate", 2);
    seedBranch(db, "00201", "Dhaka Regional Office", 3);
    seedBranch(db, "00301", "Gulshan Branch", 0);
    seedBranch(db, "00302", "Banani Branch", 0);
    db.exec("INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', '00201')");
}

inline void seedLedger(TestDatabase &db, const QString &account, const QString &branch, qint64 paise,
                       const QString &date = QStringLiteral("2014-12-31"))
{
    db.exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, ?, ?, 'u', '2015-01-05 10:00:00')",
            {account, branch, date, paise});
}

// The shared controls of a statement window, by their names.
struct StatementControls
{
    explicit StatementControls(QWidget *w) : w(w)
    {
        branch = w->findChild<QLineEdit *>("txtBRCode");
        date = w->findChild<QLineEdit *>("TxtClosingDate");
        name = w->findChild<QLabel *>("lblBranchName");
        account = w->findChild<QLabel *>("lblaccount");
        title = w->findChild<QLabel *>("Label1");
        find = w->findChild<QPushButton *>("cmdFind");
        save = w->findChild<QPushButton *>("CmdSave");
        clear = w->findChild<QPushButton *>("cmdClear");
        exit = w->findChild<QPushButton *>("cmdExit");
    }
    // Types the branch and presses Enter (the focus moves to the date box).
    void enterBranch(const QString &code)
    {
        branch->setFocus();
        branch->selectAll();
        QTest::keyClicks(branch, code);
        QTest::keyClick(branch, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Enter on the date box as it stands.
    void acceptDate()
    {
        date->setFocus();
        QTest::keyClick(date, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void open(const QString &code)
    {
        enterBranch(code);
        acceptDate();
    }
    // Enter on Save, wherever the focus was (a click would leave the date box
    // first, and leaving it accepts the date).
    void pressSave()
    {
        save->setFocus();
        QTest::keyClick(save, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    template <typename T>
    T *get(const char *name) const { return w->findChild<T *>(name); }

    QWidget *w;
    QLineEdit *branch, *date;
    QLabel *name, *account, *title;
    QPushButton *find, *save, *clear, *exit;
};

// The names of the widgets Tab visits, from the branch box on.
inline QStringList tabOrder(QWidget *window)
{
    QStringList out;
    QWidget *first = window->findChild<QWidget *>("txtBRCode");
    QWidget *w = first;
    do {
        if (w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty())
            out << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != first && out.size() < 20);
    return out;
}
