// A review, as a new clerk tries it, of what the entry windows promise about
// amounts typed and not saved: the question before a load, what the screen
// then shows and what Save then stores. Functions named finding_* show a
// fault (they fail on purpose); note_* fails on a rule of the window's own
// description that breaks the same promise; the others hold.
#include "everystatement.h"
#include "core/entry/entrywindow.h"
#include "core/window/windowregistry.h"
#include "datafiles/datafiles.h"
#include "entries/closingentrywindow.h"
#include "entries/entries.h"
#include "entries/frmTraEntries.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

namespace {
const QString Branch = QStringLiteral("00301");

QLineEdit *box(QWidget *w, const char *name)
{
    return w->findChild<QLineEdit *>(QLatin1String(name));
}

QAbstractButton *button(QWidget *w, const char *name)
{
    return w->findChild<QAbstractButton *>(QLatin1String(name));
}

void openOn(EntryWindow *w, const QString &code)
{
    OpenStatement(box(w, "txtBRCode"), box(w, "TxtClosingDate"), code);
}

void acceptDateAgain(EntryWindow *w)
{
    QLineEdit *date = box(w, "TxtClosingDate");
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Return);
    QCoreApplication::processEvents();
}

void acceptDate(EntryWindow *w, const QString &text)
{
    box(w, "TxtClosingDate")->setText(text);
    acceptDateAgain(w);
}

std::pair<AmountGrid *, int> firstGrid(EntryWindow *w)
{
    AmountGrid *g = static_cast<ClosingEntryWindow *>(w)->grid(0);
    return {g, g->amountColumns().value(0)};
}

// The row of a code (a closing-entry window's first grid), or the row given.
int rowOf(EntryWindow *w, const QString &code, int row)
{
    if (qobject_cast<StatementWindow *>(w))
        return row;
    return firstGrid(w).first->rowOf(code);
}

void typeAt(EntryWindow *w, int row, int field, const QString &text)
{
    if (auto *s = qobject_cast<StatementWindow *>(w)) {
        typeAmount(s, row, field, text);
        return;
    }
    const auto [g, column] = firstGrid(w);
    g->editCell(row, column);
    QTest::keyClicks(g->editor(), text);
    QTest::keyClick(g->editor(), Qt::Key_Return);
}

// The clerk deletes the figure of a cell: selects it and presses Backspace.
void deleteAt(EntryWindow *w, int row, int field)
{
    QLineEdit *editor = nullptr;
    if (auto *s = qobject_cast<StatementWindow *>(w)) {
        if (AmountGrid *g = s->grid()) {
            g->editCell(row, field);
            editor = g->editor();
        } else {
            editor = box(w, qPrintable(s->model().description().fields[field].objectName));
            editor->setFocus();
            editor->selectAll();
        }
    } else {
        const auto [g, column] = firstGrid(w);
        g->editCell(row, column);
        editor = g->editor();
    }
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
}

QString amountAt(EntryWindow *w, int row, int field)
{
    if (auto *s = qobject_cast<StatementWindow *>(w))
        return s->model().text(row, field);
    const auto [g, column] = firstGrid(w);
    return g->text(row, column);
}

// What a window opened now shows at a row for an office and date.
QString shownThere(const QString &window, const QString &office, const QString &date, int row, int field)
{
    auto w = shownWindow<EntryWindow>(window);
    box(w.get(), "TxtClosingDate")->setText(date);
    openOn(w.get(), office);
    return amountAt(w.get(), row, field);
}

void storeStatement(TestDatabase &db, const QString &window, const QString &figure)
{
    const StatementCase c = statementCase(window);
    if (!c.table.isEmpty())
        db.exec(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(c.table, QString(c.stored).replace(u'?', figure)));
}

// Real message boxes, answered by keys as the clerk presses them: Esc or
// Enter on each in turn (Enter once the list is used up). No facade handler
// is set, so the boxes are the program's own.
class RealBoxes
{
public:
    RealBoxes()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || m_done.contains(box))
                return;
            m_done << box;
            texts << box->text();
            QTest::keyClick(box, keys.isEmpty() ? Qt::Key_Return : Qt::Key(keys.takeFirst()));
        });
        m_timer.start();
    }
    QStringList texts;
    QList<int> keys;

private:
    QTimer m_timer;
    QList<QPointer<QMessageBox>> m_done;
};
} // namespace

Q_DECLARE_METATYPE(QList<Typed>)

class tst_review28 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void finding_deletedFigureComesBackAtTheSameLoad_data();
    void finding_deletedFigureComesBackAtTheSameLoad();
    void finding_noLeavesALoadedCellEmpty_data();
    void finding_noLeavesALoadedCellEmpty();
    void finding_questionNamesAnOfficeNeverShown_data();
    void finding_questionNamesAnOfficeNeverShown();
    void finding_escOnKeepThemEmptiesTheAmounts_data();
    void finding_escOnKeepThemEmptiesTheAmounts();
    void finding_traBranchChangeEmptiesTheTypedAmount_data();
    void finding_traBranchChangeEmptiesTheTypedAmount();
    void finding_enterOnClearEmptiesWithoutAQuestion_data();
    void finding_enterOnClearEmptiesWithoutAQuestion();
    void note_depositsSaveWithNoLedgerEmptiesTypedAmounts();
    void finding_storedRowHiddenForWantOfALedgerIsReplaced_data();
    void finding_storedRowHiddenForWantOfALedgerIsReplaced();

    void deletedFigureStaysWhenTheSameIsAcceptedAgain_data();
    void deletedFigureStaysWhenTheSameIsAcceptedAgain();
    void yesIntoAKeyWithNothingStored_data();
    void yesIntoAKeyWithNothingStored();
    void yesOverStoredBackAndForth_data();
    void yesOverStoredBackAndForth();
    void pickerAndEmptyBoxAsk_data();
    void pickerAndEmptyBoxAsk();
    void headOfficeAccountMissingForABranch_data();
    void headOfficeAccountMissingForABranch();
    void fixedAssetsCarryForwardUnderATypedAmount();
    void typedOnOpeningOfFixedRows();
    void storedChangedThenDateAcceptedAgainSaves();
    void rowLedgerGainedShowsItsStoredRow();
    void deleteDataEnterAnswersNo();

private:
    TestDatabase *m_db = nullptr;
};

void tst_review28::initTestCase()
{
    registerStatementsWindows(WindowRegistry::instance());
    registerMaturityWindows(WindowRegistry::instance());
    registerEntriesWindows(WindowRegistry::instance());
}

void tst_review28::init()
{
    m_db = new TestDatabase;
    seedAdjusting(*m_db);
    seedEveryStatement(*m_db);
    appState().BranchTypeList2 = appState().BranchTypeList;
    appState().LoginUserName = QStringLiteral("Rahim");
    seedAccount(*m_db, "A0999", "Sundry assets", 3, "A199", "Y", "CO");
    seedAccount(*m_db, "I0101", "Interest on loans", 3, "I101", "Y", "CO");
    seedAccount(*m_db, "E0101", "Interest on deposits", 3, "E101", "Y", "CO");
}

void tst_review28::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

// FINDING. The clerk deletes a stored figure (the cell typed empty), names
// another branch, comes back to 00301 and accepts 31/12/2014: the office and
// date of the last load, accepted again. The deletion should stand ("a cell
// typed empty stays so ... when the branch and date of the last load are
// accepted again"); the stored figure comes back without a word, and Save
// would store it.
void tst_review28::finding_deletedFigureComesBackAtTheSameLoad_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("field");
    QTest::newRow("investment (heads)") << "frmInvestmentAnalysis" << QString() << 0 << 4;
    QTest::newRow("maturity loans (boxes, branch keeps figures)") << "frmMaturityGroupingLoan" << QString() << 0 << 1;
    QTest::newRow("assets and liabilities") << "frmLAClosingEntries" << "A0201" << 0 << 0;
}

void tst_review28::finding_deletedFigureComesBackAtTheSameLoad()
{
    QFETCH(QString, window);
    QFETCH(QString, code);
    QFETCH(int, row);
    QFETCH(int, field);
    storeStatement(*m_db, window, "4321");
    MessageLog log;
    auto w = shownWindow<EntryWindow>(window);
    QVERIFY(w);
    openOn(w.get(), Branch);
    row = rowOf(w.get(), code, row);
    QVERIFY(!amountAt(w.get(), row, field).isEmpty());
    deleteAt(w.get(), row, field);
    QCOMPARE(amountAt(w.get(), row, field), QString());
    EnterBranch(box(w.get(), "txtBRCode"), "00302");
    EnterBranch(box(w.get(), "txtBRCode"), Branch);
    acceptDateAgain(w.get());
    QCOMPARE(log.texts(), QStringList());
    QCOMPARE(amountAt(w.get(), row, field), QString());
}

// FINDING. Windows whose branch check keeps the figures (a branch accepted
// again does not ask for the date): the amount typed over a stored figure of
// 00301 is dropped by No when 00302 is named; back on 00301 the window counts
// 00301 on 31/12/2014 as loaded (Save does not ask for the date) while the
// cell shows neither the stored figure nor anything typed.
void tst_review28::finding_noLeavesALoadedCellEmpty_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("yesFirst");   // Yes at 00302, then No at 00301
    for (bool yesFirst : {false, true}) {
        const char *how = yesFirst ? "Yes, then No on the way back" : "No";
        QTest::addRow("maturity loans, %s", how) << "frmMaturityGroupingLoan" << 0 << 1 << yesFirst;
        QTest::addRow("borrowing gen., %s", how) << "frmBorrowingAnalysisGenSec" << 0 << 1 << yesFirst;
        QTest::addRow("written-off, %s", how) << "frmWrittenOffLoanAccAnalysis" << 0 << 1 << yesFirst;
        QTest::addRow("interest suspense, %s", how) << "frmInterestSuspenseAnalysis" << 0 << 4 << yesFirst;
    }
}

void tst_review28::finding_noLeavesALoadedCellEmpty()
{
    QFETCH(QString, window);
    QFETCH(int, row);
    QFETCH(int, field);
    QFETCH(bool, yesFirst);
    storeStatement(*m_db, window, "4321");
    const QString there = shownThere(window, Branch, "31/12/2014", row, field);
    QVERIFY(!there.isEmpty());
    MessageLog log;
    auto w = shownWindow<EntryWindow>(window);
    openOn(w.get(), Branch);
    typeAt(w.get(), row, field, "7");
    if (yesFirst) {
        log.answerYes();
        log.answerNo();
    } else {
        log.answerNo();
    }
    EnterBranch(box(w.get(), "txtBRCode"), "00302");
    EnterBranch(box(w.get(), "txtBRCode"), Branch);
    QCOMPARE(log.count(), yesFirst ? 2 : 1);
    log.clear();
    PressEnterOn(button(w.get(), "CmdSave"));
    QCoreApplication::processEvents();
    // Either the screen is 00301's of now, or Save asks for the date first.
    const bool asksForDate = log.texts().contains("Provide closing date.");
    if (!asksForDate) {
        qInfo() << "Save answered" << log.texts();
        QCOMPARE(amountAt(w.get(), row, field), there);
    }
}

// FINDING (minor). The question names where the amounts were typed (the
// office and date on screen then). After a first Yes at a branch change, the
// next question names that branch and the date in the box, under which
// nothing was ever loaded or shown.
void tst_review28::finding_questionNamesAnOfficeNeverShown_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("then");     // "date": accept 31/12/2015; "back": name 00301 again
    QTest::newRow("adjusting credit, another date") << "frmAdjAccCrBalance" << 1 << 4 << "date";
    QTest::newRow("assets and liabilities, another date") << "frmLAClosingEntries" << 3 << 0 << "date";
    QTest::newRow("maturity loans, back to 00301") << "frmMaturityGroupingLoan" << 0 << 1 << "back";
}

void tst_review28::finding_questionNamesAnOfficeNeverShown()
{
    QFETCH(QString, window);
    QFETCH(int, row);
    QFETCH(int, field);
    QFETCH(QString, then);
    MessageLog log;
    auto w = shownWindow<EntryWindow>(window);
    openOn(w.get(), Branch);
    typeAt(w.get(), row, field, "7");
    EnterBranch(box(w.get(), "txtBRCode"), "00302");
    QCOMPARE(log.texts(), QStringList{"The amounts typed for branch 00301 on 31/12/2014 are not saved. "
                                      "Keep them for branch 00302 on 31/12/2014?"});
    log.clear();
    if (then == "date") {
        acceptDate(w.get(), "31/12/2015");
        QCOMPARE(log.texts(), QStringList{"The amounts typed for branch 00301 on 31/12/2014 are not saved. "
                                          "Keep them for branch 00302 on 31/12/2015?"});
    } else {
        EnterBranch(box(w.get(), "txtBRCode"), Branch);
        // Back where they were typed, over the figures still loaded for it.
        qInfo() << log.texts();
        QCOMPARE(log.texts(), QStringList());
    }
    QCOMPARE(amountAt(w.get(), row, field), QStringLiteral("7"));
}

// FINDING. Esc on "Keep them for ...?" (the real message box) answers No:
// the typed amounts are emptied. Esc is how a clerk backs out of a box; every
// other question whose one answer throws figures away keeps them on Esc.
void tst_review28::finding_escOnKeepThemEmptiesTheAmounts_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("key");
    QTest::newRow("adjusting credit, Enter") << "frmAdjAccCrBalance" << 1 << 4 << int(Qt::Key_Return);
    QTest::newRow("adjusting credit, Esc") << "frmAdjAccCrBalance" << 1 << 4 << int(Qt::Key_Escape);
    QTest::newRow("deposits, Esc") << "frmDepositsAnalysis" << 1 << 4 << int(Qt::Key_Escape);
    QTest::newRow("assets and liabilities, Esc") << "frmLAClosingEntries" << 3 << 0 << int(Qt::Key_Escape);
}

void tst_review28::finding_escOnKeepThemEmptiesTheAmounts()
{
    QFETCH(QString, window);
    QFETCH(int, row);
    QFETCH(int, field);
    QFETCH(int, key);
    RealBoxes boxes;
    auto w = shownWindow<EntryWindow>(window);
    openOn(w.get(), Branch);
    typeAt(w.get(), row, field, "7");
    boxes.keys << key;
    acceptDate(w.get(), "31/12/2015");
    QCOMPARE(boxes.texts, QStringList{"The amounts typed for branch 00301 on 31/12/2014 are not saved. "
                                      "Keep them for branch 00301 on 31/12/2015?"});
    QCOMPARE(amountAt(w.get(), row, field), QStringLiteral("7"));
}

// FINDING. TRA: an amount typed for an entry is emptied, with no question,
// as soon as the branch box changes (a key, or the picker), also when the
// amount was typed first after a Save.
void tst_review28::finding_traBranchChangeEmptiesTheTypedAmount_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("picker") << "picker";
    QTest::newRow("typed over") << "typed";
    QTest::newRow("amount typed first, after a Save") << "after save";
}

void tst_review28::finding_traBranchChangeEmptiesTheTypedAmount()
{
    QFETCH(QString, how);
    seedBranch(*m_db, "00105", "Motijheel", 0);
    seedBranch(*m_db, "00106", "Gulshan", 1);
    MessageLog log;
    PickerAnswers picker({"00106", "Gulshan", "1", "00018", " ", ""});
    auto *w = new frmTraEntries;
    std::unique_ptr<frmTraEntries> owner(w);
    w->show();
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
    auto enterIn = [&](const char *name, const QString &text) {
        QLineEdit *b = box(w, name);
        b->setFocus();
        b->selectAll();
        QTest::keyClicks(b, text);
        QTest::keyClick(b, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    QTest::keyClicks(box(w, "TxtTraType"), "1");
    enterIn("TxtClosingDate", "31122014");
    enterIn("TxtOriginating", "15122014");
    enterIn("TxtResponding", "20122014");
    QTest::keyClicks(box(w, "TxtTrType"), "10");
    enterIn("txtBRCode", "00105");
    enterIn("TxtTRANo", "44");
    QLineEdit *amount = box(w, "TxtAmount");
    if (how == "after save") {
        enterIn("TxtAmount", "5");
        PressEnterOn(button(w, "CmdSave"));
        QCOMPARE(log.last(), QStringLiteral("Record Saved Properly"));
        QCOMPARE(box(w, "txtBRCode")->text(), QString());
    }
    amount->setFocus();
    amount->selectAll();
    QTest::keyClicks(amount, "99");
    QVERIFY(w->holdsUnsavedAmounts());
    log.clear();
    if (how == "picker") {
        QTest::mouseClick(button(w, "cmdFind"), Qt::LeftButton);
        QCOMPARE(box(w, "txtBRCode")->text(), QStringLiteral("00106"));
    } else {
        box(w, "txtBRCode")->setFocus();
        box(w, "txtBRCode")->selectAll();
        QTest::keyClicks(box(w, "txtBRCode"), "00106");
    }
    // Emptied only after a question.
    if (log.count() == 0)
        QCOMPARE(amount->text(), QStringLiteral("99"));
}

// FINDING. Enter on the focused Clear button empties every typed amount
// without the question a click (or Space, or Alt+C) asks first.
void tst_review28::finding_enterOnClearEmptiesWithoutAQuestion_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("key");
    QTest::newRow("adjusting credit, Space") << "frmAdjAccCrBalance" << 1 << 4 << int(Qt::Key_Space);
    QTest::newRow("adjusting credit, Enter") << "frmAdjAccCrBalance" << 1 << 4 << int(Qt::Key_Return);
    QTest::newRow("borrowing gen., Enter") << "frmBorrowingAnalysisGenSec" << 0 << 1 << int(Qt::Key_Return);
    QTest::newRow("assets and liabilities, Enter") << "frmLAClosingEntries" << 3 << 0 << int(Qt::Key_Return);
}

void tst_review28::finding_enterOnClearEmptiesWithoutAQuestion()
{
    QFETCH(QString, window);
    QFETCH(int, row);
    QFETCH(int, field);
    QFETCH(int, key);
    MessageLog log;
    auto w = shownWindow<EntryWindow>(window);
    openOn(w.get(), Branch);
    typeAt(w.get(), row, field, "7");
    log.clear();
    log.answerNo();
    QAbstractButton *clear = button(w.get(), "cmdClear");
    clear->setFocus();
    QTest::keyClick(clear, Qt::Key(key));
    QCoreApplication::processEvents();
    QCOMPARE(log.texts(), QStringList{"Clear the screen, Confirm?"});
    QCOMPARE(amountAt(w.get(), row, field), QStringLiteral("7"));
}

// NOTE (the Part's own rule: a zero total clears the window at Save, without
// a word). Deposits on a date with no ledger: the amounts typed are emptied
// by Save without a question or a message.
void tst_review28::note_depositsSaveWithNoLedgerEmptiesTypedAmounts()
{
    MessageLog log;
    auto w = shownWindow("frmDepositsAnalysis");
    box(w.get(), "TxtClosingDate")->setText("31/12/2016");
    openOn(w.get(), Branch);
    typeAmount(w.get(), 0, 4, "700");
    log.clear();
    PressEnterOn(button(w.get(), "CmdSave"));
    QCoreApplication::processEvents();
    QCOMPARE(log.texts(), QStringList());
    QCOMPARE(w->model().text(0, 4), QStringLiteral("700"));
}

// FINDING. A stored row that the window does not read because the ledger
// has no figure for it (the whole statement, or its own row) is never shown,
// yet Save deletes or overwrites it with "Record Saved Properly".
void tst_review28::finding_storedRowHiddenForWantOfALedgerIsReplaced_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("account");   // the ledger account taken away
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<Typed>>("typed");
    QTest::newRow("borrowing gen.") << "frmBorrowingAnalysisGenSec" << "L1201" << "TBL_ANALYSIS_BORROW"
                                    << "'00301', '2014-12-31', 60000, 40000" << QList<Typed>{};
    QTest::newRow("borrowing sec.") << "frmBorrowingAnalysisSecurities" << "L1301" << "TBL_BORROW_SECURITY"
                                    << "'00301', '2014-12-31', 60000, 40000" << QList<Typed>{};
    QTest::newRow("bills, one row") << "frmBillsLCAnalysis" << "L2402" << "TBL_BLCREDIT_ANALYSIS"
                                    << "'00301', 'L2402', 'O', '2014-12-31', 60000, 40000, 0, 0"
                                    << typedRow(0, 4, {"1000"}) + typedRow(2, 4, {"1000"}) + typedRow(3, 4, {"1000"});
    QTest::newRow("interest suspense, one row")
        << "frmInterestSuspenseAnalysis" << "L2610" << "TBL_INTEREST_SUSPENSE"
        << "'00301', 'L2610', '2014-12-31', 100000, 0, 0, 0" << typedRow(0, 4, {"1000", "0", "0", "0"});
}

void tst_review28::finding_storedRowHiddenForWantOfALedgerIsReplaced()
{
    QFETCH(QString, window);
    QFETCH(QString, account);
    QFETCH(QString, table);
    QFETCH(QString, stored);
    QFETCH(QList<Typed>, typed);
    m_db->exec("DELETE FROM TBL_CLOSING_ENTRIES WHERE STR_ACCOUNT_CODE = ? AND STR_BRANCH_CODE = '00301' "
               "AND DT_CLOSING_DATE = '2014-12-31'",
               {account});
    m_db->exec(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, stored));
    auto rowsOf = [&] {
        QSqlQuery q(appState().db.handle());
        q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
        QStringList out;
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.record().count(); ++i)
                v << q.value(i).toString();
            out << v.join(u' ');
        }
        return out;
    };
    const QStringList storedBefore = rowsOf();
    MessageLog log;
    auto w = shownWindow(window);
    openOn(w.get(), Branch);
    typeAmounts(w.get(), typed);
    const QStringList shown = amountTexts(w->model());
    log.clear();
    PressEnterOn(button(w.get(), "CmdSave"));
    QCoreApplication::processEvents();
    qInfo() << "screen before Save" << shown << "Save answered" << log.texts() << "stored now" << rowsOf();
    // The row of the account (or the statement's one row) is as it was.
    const QString which = table.contains("BORROW") ? Branch : account;
    QCOMPARE(rowsOf().filter(which), storedBefore.filter(which));
}

// Holds: the same deletion, and the office and date of the last load
// accepted again without naming another branch between: the date twice, the
// branch again, the window activated again.
void tst_review28::deletedFigureStaysWhenTheSameIsAcceptedAgain_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("how");
    for (const char *how : {"date", "branch", "activation"}) {
        QTest::addRow("investment, %s", how) << "frmInvestmentAnalysis" << QString() << 0 << 4 << QString(how);
        QTest::addRow("maturity loans, %s", how) << "frmMaturityGroupingLoan" << QString() << 0 << 1 << QString(how);
        QTest::addRow("assets and liabilities, %s", how) << "frmLAClosingEntries" << "A0201" << 0 << 0 << QString(how);
    }
}

void tst_review28::deletedFigureStaysWhenTheSameIsAcceptedAgain()
{
    QFETCH(QString, window);
    QFETCH(QString, code);
    QFETCH(int, row);
    QFETCH(int, field);
    QFETCH(QString, how);
    storeStatement(*m_db, window, "4321");
    MessageLog log;
    auto w = shownWindow<EntryWindow>(window);
    openOn(w.get(), Branch);
    row = rowOf(w.get(), code, row);
    deleteAt(w.get(), row, field);
    if (how == "branch") {
        EnterBranch(box(w.get(), "txtBRCode"), Branch);
    } else if (how == "activation") {
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(w.get());
        QCoreApplication::processEvents();
    }
    acceptDateAgain(w.get());
    acceptDateAgain(w.get());
    QCOMPARE(log.texts(), QStringList());
    QCOMPARE(amountAt(w.get(), row, field), QString());
}

// Holds: Yes into an office and date with no ledger and nothing stored
// (31/12/2016): the typed amount stays, whatever the window's load empties;
// No shows what a window opened there shows.
void tst_review28::yesIntoAKeyWithNothingStored_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("yes");
    for (const StatementCase &c : EveryStatement())
        for (bool yes : {true, false})
            QTest::addRow("%s, %s", c.window, yes ? "Yes" : "No") << QString::fromLatin1(c.window) << 0
                                                                  << c.balanced.first().field << yes;
}

void tst_review28::yesIntoAKeyWithNothingStored()
{
    QFETCH(QString, window);
    QFETCH(int, row);
    QFETCH(int, field);
    QFETCH(bool, yes);
    storeStatement(*m_db, window, "4321");
    const QString there = shownThere(window, "00302", "31/12/2016", row, field);
    MessageLog log;
    auto w = shownWindow<EntryWindow>(window);
    openOn(w.get(), Branch);
    typeAt(w.get(), row, field, "7");
    yes ? log.answerYes() : log.answerNo();
    box(w.get(), "TxtClosingDate")->setText("31/12/2016");
    openOn(w.get(), "00302");
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.texts().first(), QStringLiteral("The amounts typed for branch 00301 on 31/12/2014 are not saved. "
                                                 "Keep them for branch 00302 on 31/12/2016?"));
    QCOMPARE(amountAt(w.get(), row, field), yes ? QStringLiteral("7") : there);
    // Accepted twice, nothing more is asked and nothing moves.
    acceptDateAgain(w.get());
    QCOMPARE(log.count(), 1);
    QCOMPARE(amountAt(w.get(), row, field), yes ? QStringLiteral("7") : there);
}

// Holds: the first scenario of the report, in every window: 00301 has a
// stored figure on 31/12/2014; 700 typed over it; 31/12/2016 then
// 31/12/2014 accepted, each answered Yes (or Enter): 700 stays; Save stores
// the typed statement.
void tst_review28::yesOverStoredBackAndForth_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("answer");
    for (const StatementCase &c : EveryStatement())
        for (const char *answer : {"Yes", "Enter"})
            QTest::addRow("%s, %s", c.window, answer) << QString::fromLatin1(c.window) << QString::fromLatin1(answer);
}

void tst_review28::yesOverStoredBackAndForth()
{
    QFETCH(QString, window);
    QFETCH(QString, answer);
    const StatementCase c = statementCase(window);
    storeStatement(*m_db, window, "4321");
    MessageLog log;
    auto w = shownWindow(window);
    openOn(w.get(), Branch);
    typeAmounts(w.get(), c.balanced);
    for (const char *date : {"31/12/2016", "31/12/2014"}) {
        answer == "Yes" ? log.answerYes() : log.answerEnter();
        acceptDate(w.get(), date);
        for (const Typed &t : c.balanced)
            QCOMPARE(w->model().text(t.row, t.field), t.text);
    }
    QCOMPARE(log.count(), 2);
    PressEnterOn(button(w.get(), "CmdSave"));
    QCOMPARE(log.last(), QStringLiteral("Record Saved Properly"));
    openOn(w.get(), Branch);
    for (const Typed &t : c.balanced)
        QCOMPARE(Money::parse(w->model().text(t.row, t.field)), Money::parse(t.text));
}

// Holds: a branch named through the picker (the button, or Enter in the
// empty box) asks about the amounts typed, naming where they were typed.
void tst_review28::pickerAndEmptyBoxAsk_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("button");
    for (bool b : {true, false}) {
        QTest::addRow("adjusting, %s", b ? "button" : "empty box") << "frmAdjAccCrBalance" << 1 << 4 << b;
        QTest::addRow("borrowing, %s", b ? "button" : "empty box") << "frmBorrowingAnalysisGenSec" << 0 << 1 << b;
        QTest::addRow("assets and liabilities, %s", b ? "button" : "empty box") << "frmLAClosingEntries" << 3 << 0 << b;
    }
}

void tst_review28::pickerAndEmptyBoxAsk()
{
    QFETCH(QString, window);
    QFETCH(int, row);
    QFETCH(int, field);
    QFETCH(bool, button);
    MessageLog log;
    PickerAnswers picker({"00302", "Banani Branch", "0", "00018", " ", ""});
    auto w = shownWindow<EntryWindow>(window);
    openOn(w.get(), Branch);
    typeAt(w.get(), row, field, "7");
    log.clear();
    if (button) {
        QTest::mouseClick(::button(w.get(), "cmdFind"), Qt::LeftButton);
    } else {
        QLineEdit *b = box(w.get(), "txtBRCode");
        b->setFocus();
        b->clear();
        QTest::keyClick(b, Qt::Key_Return);
    }
    QCoreApplication::processEvents();
    QCOMPARE(picker.opened(), 1);
    QCOMPARE(box(w.get(), "txtBRCode")->text(), QStringLiteral("00302"));
    QCOMPARE(log.texts(), QStringList{"The amounts typed for branch 00301 on 31/12/2014 are not saved. "
                                      "Keep them for branch 00302 on 31/12/2014?"});
    acceptDateAgain(w.get());
    QCOMPARE(log.count(), 1);
    QCOMPARE(amountAt(w.get(), row, field), QStringLiteral("7"));
}

// Holds: deposits, whose rows are the accounts the office keeps: an amount
// typed on a head-office account is named before 00301 is loaded.
void tst_review28::headOfficeAccountMissingForABranch_data()
{
    QTest::addColumn<bool>("others");
    QTest::addColumn<QString>("answer");
    for (bool others : {true, false})
        for (const char *answer : {"Yes", "No"})
            QTest::addRow("%s, %s", others ? "with others" : "alone", answer) << others << QString::fromLatin1(answer);
}

void tst_review28::headOfficeAccountMissingForABranch()
{
    QFETCH(bool, others);
    QFETCH(QString, answer);
    seedAccount(*m_db, "L0103", "Head office deposits", 3, "L101", "Y", "HO");
    MessageLog log;
    auto w = shownWindow("frmDepositsAnalysis");
    openOn(w.get(), "00018");
    const int ho = w->model().find("00018", "L0103");
    QVERIFY(ho >= 0);
    typeAmount(w.get(), ho, 4, "8");
    if (others)
        typeAmount(w.get(), 0, 4, "7");
    log.clear();
    answer == "Yes" ? log.answerYes() : log.answerNo();
    openOn(w.get(), Branch);
    QCOMPARE(log.count(), 1);
    if (others) {
        QCOMPARE(log.texts().first(),
                 QStringLiteral("The amounts typed for branch 00018 on 31/12/2014 are not saved. Branch 00301 has no "
                                "row for L0103: what was typed there is dropped. Keep the others for branch 00301 on "
                                "31/12/2014?"));
        QCOMPARE(w->model().text(0, 4), answer == "Yes" ? QStringLiteral("7") : QString());
        QCOMPARE(w->model().find(Branch, "L0103"), -1);
        return;
    }
    QCOMPARE(log.texts().first(),
             QStringLiteral("The amounts typed for branch 00018 on 31/12/2014 are not saved, and branch 00301 has no "
                            "row for L0103: they will be emptied. Go on with branch 00301 on 31/12/2014?"));
    if (answer == "Yes") {
        QVERIFY(!w->holdsUnsavedAmounts());
    } else {
        QCOMPARE(box(w.get(), "txtBRCode")->text(), QStringLiteral("00018"));
        QCOMPARE(w->model().text(ho, 4), QStringLiteral("8"));
    }
}

// Holds: fixed assets carry the previous year's closing figures forward into
// a date with nothing stored; an amount typed over a carried figure stays
// through another date's carry-forward, and Save stores it.
void tst_review28::fixedAssetsCarryForwardUnderATypedAmount()
{
    appState().PrevClosingDate = QDate(2013, 12, 31);
    m_db->exec("INSERT INTO TBL_ASSETS_ENTRIES VALUES ('00301', 'ASH1', '2013-12-31', '00301', 50000, 0, 0, 30000, 0, 0)");
    const StatementCase c = statementCase("frmFixedAssetEntries");
    MessageLog log;
    auto w = shownWindow("frmFixedAssetEntries");
    openOn(w.get(), Branch);
    QCOMPARE(w->model().text(0, 3), QStringLiteral("500"));
    QVERIFY(w->model().isMarked(0, 3));
    typeAmounts(w.get(), c.balanced);
    log.answerYes();
    acceptDate(w.get(), "31/12/2015");
    QCOMPARE(log.count(), 1);
    for (const Typed &t : c.balanced)
        QCOMPARE(w->model().text(t.row, t.field), t.text);
    QVERIFY(!w->model().isMarked(0, 3));
    PressEnterOn(button(w.get(), "CmdSave"));
    QCOMPARE(log.last(), QStringLiteral("Record Saved Properly"));
    QCOMPARE(m_db->scalar("SELECT cr_open_balance FROM TBL_ASSETS_ENTRIES WHERE str_branch_code = '00301' "
                          "AND dt_closing_date = '2015-12-31' AND str_asset_subhead_code = 'ASH1'")
                 .toLongLong(),
             100000);
}

// Holds: windows of fixed rows take amounts before any branch; the first
// load asks, naming no office, and Yes keeps them over its emptying.
void tst_review28::typedOnOpeningOfFixedRows()
{
    for (const char *window : {"frmBillsLCAnalysis", "frmInterestSuspenseAnalysis"}) {
        storeStatement(*m_db, window, "4321");
        MessageLog log;
        auto w = shownWindow(window);
        typeAmount(w.get(), 1, 4, "7");
        QVERIFY(w->holdsUnsavedAmounts());
        openOn(w.get(), Branch);
        QCOMPARE(log.texts(), QStringList{"The amounts typed for no office on 31/12/2014 are not saved. "
                                          "Keep them for branch 00301 on 31/12/2014?"});
        QCOMPARE(w->model().text(1, 4), QStringLiteral("7"));
        QVERIFY(!w->model().text(0, 4).isEmpty());
    }
}

// Holds: a figure stored elsewhere meanwhile; Save refuses, and following
// its words (accept the date again) shows it and lets the typed amounts save.
void tst_review28::storedChangedThenDateAcceptedAgainSaves()
{
    const StatementCase c = statementCase("frmInvestmentAnalysis");
    MessageLog log;
    auto w = shownWindow("frmInvestmentAnalysis");
    openOn(w.get(), Branch);
    typeAmounts(w.get(), c.balanced);
    storeStatement(*m_db, "frmInvestmentAnalysis", "4321");
    PressEnterOn(button(w.get(), "CmdSave"));
    QCOMPARE(log.last(), EntryWindow::storedChangedMessage(Branch, QDate(2014, 12, 31)));
    acceptDateAgain(w.get());
    PressEnterOn(button(w.get(), "CmdSave"));
    QCOMPARE(log.last(), QStringLiteral("Record Saved Properly"));
    QCOMPARE(m_db->count("TBL_INVESTMENT_ENTRIES", "STR_BRANCH_CODE = '00301'"), 2);
}

// Holds: a row checked against its own ledger figure, hidden while the
// ledger has none; the ledger gains it under the window: Save refuses and
// the stored row is on screen after the refusal, the amount typed kept.
void tst_review28::rowLedgerGainedShowsItsStoredRow()
{
    m_db->exec("DELETE FROM TBL_CLOSING_ENTRIES WHERE STR_ACCOUNT_CODE = 'L2610' AND STR_BRANCH_CODE = '00301' "
               "AND DT_CLOSING_DATE = '2014-12-31'");
    m_db->exec("INSERT INTO TBL_INTEREST_SUSPENSE VALUES ('00301', 'L2610', '2014-12-31', 4321, 4321, 4321, 4321)");
    MessageLog log;
    auto w = shownWindow("frmInterestSuspenseAnalysis");
    openOn(w.get(), Branch);
    QCOMPARE(w->model().row(1).code, QStringLiteral("L2610"));
    QCOMPARE(w->model().text(1, 4), QString());
    typeAmounts(w.get(), typedRow(0, 4, {"1000", "0", "0", "0"}));
    seedLedger(*m_db, "L2610", Branch, 100000);
    log.clear();
    PressEnterOn(button(w.get(), "CmdSave"));
    QCOMPARE(log.texts(), QStringList{EntryWindow::ledgerChangedMessage(Branch, QDate(2014, 12, 31))});
    QCOMPARE(w->model().text(1, 4), QStringLiteral("43.21"));
    QCOMPARE(w->model().text(0, 4), QStringLiteral("1000"));
    QCOMPARE(m_db->count("TBL_INTEREST_SUSPENSE"), 1);
}

// Holds: Delete Data, the real box: Enter on "Confirm to Delete ?" deletes nothing.
void tst_review28::deleteDataEnterAnswersNo()
{
    registerDatafilesWindows(WindowRegistry::instance());
    RealBoxes boxes;
    std::unique_ptr<QWidget> w(WindowRegistry::instance().create("frmtruncate"));
    QVERIFY(w);
    w->show();
    QApplication::setActiveWindow(w.get());
    QCoreApplication::processEvents();
    const int before = m_db->count("TBL_CLOSING_ENTRIES");
    QLineEdit *code = box(w.get(), "txtBRCode");
    code->setFocus();
    QTest::keyClicks(code, Branch);
    QTest::keyClick(code, Qt::Key_Return);
    QCoreApplication::processEvents();
    auto *date = w->findChild<QWidget *>("cmbclosingdate");
    QTRY_VERIFY(date->hasFocus());
    QTest::keyClick(date, Qt::Key_Return);
    auto *del = w->findChild<QAbstractButton *>("Cmddelete");
    QTRY_VERIFY(del->hasFocus());
    QTest::keyClick(del, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(boxes.texts, QStringList{"Confirm to Delete ? "});
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES"), before);
}

QTEST_MAIN(tst_review28)
#include "tst_review28.moc"
