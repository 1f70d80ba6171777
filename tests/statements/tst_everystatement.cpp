// What every statement window does alike, one data row per window: shown in
// the main window, Save before a branch and its date are taken, a write the
// database refuses; and the carry-forward of last year's closing balances
// that the interest suspense and written-off windows share.
#include "everystatement.h"
#include "app/everywindow.h"
#include "grab.h"
#include "look.h"
#include "anotherprogram.h"
#include "core/db/databasefile.h"
#include "core/db/dbconnection.h"
#include "core/shell/frmmdiform.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QSet>
#include <QSqlQuery>
#include <functional>
#include <optional>

namespace {
const QDate Dec2014(2014, 12, 31);

// The disk fills up on the row that finds `before` rows of its date in the
// table.
void fillTheDiskAfter(TestDatabase &db, const QString &table, qsizetype before)
{
    db.exec(QStringLiteral("CREATE TRIGGER disk_full BEFORE INSERT ON %1 WHEN (SELECT count(*) FROM %1 "
                           "WHERE DT_CLOSING_DATE = NEW.DT_CLOSING_DATE) = %2 "
                           "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")
                .arg(table)
                .arg(before));
}

QAbstractButton *button(QWidget *w, const char *name)
{
    return w->findChild<QAbstractButton *>(QLatin1String(name));
}

QLineEdit *box(QWidget *w, const char *name)
{
    return w->findChild<QLineEdit *>(QLatin1String(name));
}

// Two data rows per window: a flag off, then on.
void everyWindowTwice(const char *flag, const char *off, const char *on)
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>(flag);
    for (const StatementCase &c : EveryStatement()) {
        QTest::addRow("%s, %s", c.window, off) << QString::fromLatin1(c.window) << false;
        QTest::addRow("%s, %s", c.window, on) << QString::fromLatin1(c.window) << true;
    }
}
} // namespace

class tst_everystatement : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyRegisteredStatementWindowHasARow();
    void everyWindow_data();
    void shownInTheMainWindow_data() { everyWindow_data(); }
    void shownInTheMainWindow();
    void saveNeedsABranchAndItsDate_data();
    void saveNeedsABranchAndItsDate();
    void failedWriteKeepsTheStoredStatement_data();
    void failedWriteKeepsTheStoredStatement();
    void typedAmountsStayThroughLoads_data() { everyWindow_data(); }
    void typedAmountsStayThroughLoads();
    void carryForward_data();
    void carryForwardTouchesOnlyItsDate_data() { carryForward_data(); }
    void carryForwardTouchesOnlyItsDate();
    void carryForwardFailureChangesNothing_data() { carryForward_data(); }
    void carryForwardFailureChangesNothing();
    void carryForwardReadFailureChangesNothing_data();
    void carryForwardReadFailureChangesNothing();
    void carryForwardBesideAReaderWaitsOnce_data();
    void carryForwardBesideAReaderWaitsOnce();

private:
    // The row's statement of 00301 for 31/12/2014, stored with 43.21s.
    StatementCase storeTheStatement();
    // The row's archive of last year, and this year's statements.
    void storeBothYears();
    TestDatabase *m_db = nullptr;
};

void tst_everystatement::initTestCase()
{
    registerStatementsWindows(WindowRegistry::instance());
    registerMaturityWindows(WindowRegistry::instance());
}

void tst_everystatement::init()
{
    m_db = new TestDatabase;
    seedAdjusting(*m_db);
    seedEveryStatement(*m_db);
}

void tst_everystatement::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

// The rows are the program's statement windows: one it registers without a
// row here would escape every test of this file and of EveryStatement().
void tst_everystatement::everyRegisteredStatementWindowHasARow()
{
    MessageLog log;
    const PickerAnswers picker;
    WindowRegistry registry;
    registerEveryWindow(registry);
    QSet<QString> registered;
    for (const QString &name : registry.names()) {
        const std::unique_ptr<QWidget> w(registry.create(name));
        if (qobject_cast<StatementWindow *>(w.get()))
            registered << name;
    }
    QSet<QString> rows;
    for (const StatementCase &c : EveryStatement())
        rows << QString::fromLatin1(c.window);
    const QStringList withoutRow = (registered - rows).values();
    const QStringList notRegistered = (rows - registered).values();
    QVERIFY2(withoutRow.isEmpty(), qPrintable("statement windows without a row: " + withoutRow.join(", ")));
    QVERIFY2(notRegistered.isEmpty(), qPrintable("rows of no registered statement window: " + notRegistered.join(", ")));
}

void tst_everystatement::everyWindow_data()
{
    QTest::addColumn<QString>("window");
    for (const StatementCase &c : EveryStatement())
        QTest::newRow(c.window) << QString::fromLatin1(c.window);
}

StatementCase tst_everystatement::storeTheStatement()
{
    QFETCH(QString, window);
    const StatementCase c = statementCase(window);
    m_db->exec(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(c.table, QString(c.stored).replace(u'?', "4321")));
    return c;
}

// Each window opens in the main window as its menu item opens it, looks
// right there, takes a statement and saves it, and Exit closes it.
void tst_everystatement::shownInTheMainWindow()
{
    QFETCH(QString, window);
    const StatementCase c = storeTheStatement();
    MessageLog log;
    frmMDIForm main;
    main.resize(1200, 800);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QApplication::setActiveWindow(&main);
    auto *w = qobject_cast<StatementWindow *>(main.showChild(window));
    QVERIFY(w);
    QCOMPARE(w->objectName(), window);
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), window);
    QCOMPARE(button(w, "CmdSave")->text(), QStringLiteral("&Save"));
    QCOMPARE(button(w, "cmdClear")->text(), QStringLiteral("&Clear"));
    QCOMPARE(button(w, "cmdExit")->text(), QStringLiteral("E&xit"));
    QCOMPARE(button(w, "cmdFind")->text(), QStringLiteral("..."));
    QCOMPARE(lookProblem(w), QString());

    OpenStatement(box(w, "txtBRCode"), box(w, "TxtClosingDate"), "00301");
    typeAmounts(w, c.balanced);
    for (const Statement::Comparison &cmp : w->model().description().comparisons)
        if (!cmp.differenceLabel.isEmpty())
            QCOMPARE(w->findChild<QLabel *>(cmp.differenceLabel)->text(), QStringLiteral("0.00"));
    // The names take the width the grid has to spare; a Total row stands out.
    if (const AmountGrid *g = w->grid()) {
        const Statement::Description &desc = w->model().description();
        for (int i = 0; i < desc.fields.size(); ++i)
            if (desc.fields[i].kind == Statement::Field::Kind::Text && desc.fields[i].source == Statement::Source::Name)
                QCOMPARE(g->horizontalHeader()->sectionResizeMode(i), QHeaderView::Stretch);
        if (!desc.totalRowCaption.isEmpty()) {
            const QTableWidgetItem *total = g->item(g->rowCount() - 1, desc.firstShownAmountField());
            QVERIFY(total && total->font().bold());
        }
    }
    grabForReview(&main, window);
    PressEnterOn(button(w, "CmdSave"));
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QTest::mouseClick(button(w, "cmdExit"), Qt::LeftButton);
    QTRY_VERIFY(main.mdiArea()->subWindowList().isEmpty());
    QCOMPARE(log.count(), 1);
}

void tst_everystatement::saveNeedsABranchAndItsDate_data()
{
    everyWindowTwice("branchTaken", "no branch", "date not accepted");
}

void tst_everystatement::saveNeedsABranchAndItsDate()
{
    QFETCH(QString, window);
    QFETCH(bool, branchTaken);
    const StatementCase c = storeTheStatement();
    MessageLog log;
    auto w = shownWindow(window);
    QVERIFY(w);
    QLineEdit *branch = box(w.get(), "txtBRCode");
    if (branchTaken) {
        branch->setText("00301");
        QVERIFY(w->checkBranch());
    }
    PressEnterOn(button(w.get(), "CmdSave"));
    const QString message = branchTaken ? QStringLiteral("The closing date is not accepted yet: press Enter in the "
                                                         "Closing Date box, then save.")
                                        : c.noBranch;
    QCOMPARE(log.texts(), QStringList{message});
    if (message != c.noBranch || message.startsWith("Provide"))
        QTRY_COMPARE(QApplication::focusWidget()->objectName(),
                     QString::fromLatin1(branchTaken ? "TxtClosingDate" : "txtBRCode"));
    QCOMPARE(branch->text(), branchTaken ? QStringLiteral("00301") : QString());
    QCOMPARE(m_db->count(c.table), 1);
    QCOMPARE(rowsWithTheMarkedFigure(c.table, "1"), 1);
}

void tst_everystatement::failedWriteKeepsTheStoredStatement_data()
{
    everyWindowTwice("changedAsSaveBegins", "disk full", "changed as Save begins");
}

// The statement agrees with the ledger, and the database refuses its last
// row, or another window stores the statement anew as Save begins: nothing
// of this window is written, the stored statement stands, and the window
// keeps what was typed until the database takes it.
void tst_everystatement::failedWriteKeepsTheStoredStatement()
{
    QFETCH(QString, window);
    QFETCH(bool, changedAsSaveBegins);
    const StatementCase c = storeTheStatement();
    MessageLog log;
    auto w = shownWindow(window);
    QVERIFY(w);
    OpenStatement(box(w.get(), "txtBRCode"), box(w.get(), "TxtClosingDate"), "00301");
    typeAmounts(w.get(), c.balanced);
    const qsizetype written = w->model().savePlan("00301", Dec2014).rows.size();
    QVERIFY(written > 0);
    QStringList stored = tableRows(c.table, "rowid");
    std::optional<ChangeAsSaveBegins> change;
    if (changedAsSaveBegins) {
        change.emplace([&] {
            m_db->exec("DELETE FROM " + c.table);
            m_db->exec(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(c.table, QString(c.stored).replace(u'?', "1234")));
            stored = tableRows(c.table, "rowid");
        });
    } else {
        fillTheDiskAfter(*m_db, c.table, written - 1);
    }
    PressEnterOn(button(w.get(), "CmdSave"));
    QCOMPARE(log.count(), 1);
    if (changedAsSaveBegins) {
        QVERIFY(change->ran());
        QCOMPARE(log.last(), EntryWindow::storedChangedMessage("00301", Dec2014));
    } else {
        QVERIFY2(log.last().startsWith("The record was not saved; the figures stored before are kept."),
                 qPrintable(log.last()));
        QVERIFY(log.last().contains("database or disk is full"));
    }
    QCOMPARE(tableRows(c.table, "rowid"), stored);

    QCOMPARE(box(w.get(), "txtBRCode")->text(), QStringLiteral("00301"));
    for (const Typed &t : c.balanced)
        QCOMPARE(w->model().text(t.row, t.field), t.text);
    if (changedAsSaveBegins)
        return;
    m_db->exec("DROP TRIGGER disk_full");
    PressEnterOn(button(w.get(), "CmdSave"));
    QCOMPARE(log.last(), QStringLiteral("Record Saved Properly"));
    QCOMPARE(m_db->count(c.table, "DT_CLOSING_DATE = '2014-12-31'"), int(written));
}

// Typed over the stored statement, the amounts stay on screen when its date
// is accepted again (nothing asked: the figures they were typed over have
// not changed) and through the load of a date with nothing stored (Yes, by
// Enter). Back on the first date from there, its stored figures show in
// place of them, named first; typed again over them, Save stores them.
void tst_everystatement::typedAmountsStayThroughLoads()
{
    QFETCH(QString, window);
    const StatementCase c = storeTheStatement();
    MessageLog log;
    auto w = shownWindow(window);
    QVERIFY(w);
    QLineEdit *date = box(w.get(), "TxtClosingDate");
    OpenStatement(box(w.get(), "txtBRCode"), date, "00301");
    typeAmounts(w.get(), c.balanced);
    QStringList typed;
    for (const Typed &t : c.balanced)
        typed << t.text;
    auto shown = [&] {
        QStringList out;
        for (const Typed &t : c.balanced)
            out << w->model().text(t.row, t.field);
        return out;
    };
    // Answered Yes where a question comes.
    auto accept = [&](const QString &to, bool asked = true) {
        if (asked)
            log.answerYes();
        date->setFocus();
        date->setText(to);
        QTest::keyClick(date, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(w->model().isLoaded());
    };
    for (const QString &to : {QStringLiteral("31/12/2014"), QStringLiteral("31/12/2015")}) {
        accept(to, to.endsWith("2015"));
        QCOMPARE(shown(), typed);
    }
    QCOMPARE(log.texts(), QStringList{"The amounts typed for branch 00301 on 31/12/2014 are not saved. "
                                      "Keep them for branch 00301 on 31/12/2015?"});
    log.clear();
    // Back where typing began, from where a Yes kept them. Where every
    // typed row has a figure there, nothing typed can stay: go on, or No
    // keeps the screen and its date.
    const bool noneStays = window.startsWith("frmMaturity") || window.startsWith("frmBorrowing")
        || window == "frmFixedAssetEntries" || window == "frmWrittenOffLoanAccAnalysis"
        || window == "frmAnnualClosingReturnLoansAdvances";
    if (noneStays) {
        log.answerNo();
        date->setFocus();
        date->setText("31/12/2014");
        QTest::keyClick(date, Qt::Key_Return);
        QCOMPARE(date->text(), QStringLiteral("31/12/2015"));
        QCOMPARE(shown(), typed);
    }
    accept(QStringLiteral("31/12/2014"));
    QCOMPARE(log.count(), noneStays ? 2 : 1);
    QVERIFY2(log.last().startsWith("The amounts kept for branch 00301 on 31/12/2015 are not saved")
                 && log.last().contains(" on 31/12/2014")
                 && log.last().endsWith(noneStays ? "Go on with branch 00301 on 31/12/2014?"
                                                  : "Keep the others for branch 00301 on 31/12/2014?"),
             qPrintable(log.last()));
    // Rows are named as the grid shows them: Fixed Assets shows names, not codes.
    if (window == "frmFixedAssetEntries")
        QVERIFY2(log.last().contains("Furniture") && !log.last().contains("ASH1"), qPrintable(log.last()));
    QVERIFY(amountTexts(w->model()).contains("43.21"));
    QVERIFY(shown() != typed);
    typeAmounts(w.get(), c.balanced);
    accept(QStringLiteral("31/12/2014"), false);
    QCOMPARE(shown(), typed);
    QCOMPARE(log.count(), noneStays ? 2 : 1);
    grabForReview(w.get(), window + "_typed_over_stored");
    PressEnterOn(button(w.get(), "CmdSave"));
    QCOMPARE(log.last(), QStringLiteral("Record Saved Properly"));

    OpenStatement(box(w.get(), "txtBRCode"), date, "00301");
    for (const Typed &t : c.balanced)
        QCOMPARE(Money::parse(w->model().text(t.row, t.field)), Money::parse(t.text));
}

void tst_everystatement::carryForward_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("archive");       // last year's statements
    QTest::addColumn<QStringList>("archived");
    QTest::addColumn<QStringList>("stored");    // this year's, before
    QTest::addColumn<QStringList>("carried");   // and after, ordered by their first three columns
    QTest::addColumn<QString>("branch");        // opened for 31/12/2008 with this ledger figure:
    QTest::addColumn<QString>("ledger");
    QTest::addColumn<QStringList>("opened");    // the amounts of its first row

    // One statement per office and account.
    QTest::newRow("interest suspense")
        << "frmInterestSuspenseAnalysis" << "TBL_INTEREST_SUSPENSE" << "TBL_INTEREST_SUSPENSE_2007"
        << QStringList{"'00301', 'L2609', '2013-12-31', 50000, 30000, 10000, 5000",   // closes at 650.00
                       "'00301', 'l2610', '2013-12-31', 1050, 0, 0, 0",               // spelled in small letters
                       "'00105', 'L2609', '2013-12-31', 100, 0, 0, 0",
                       "'00105', 'L2609', '2013-12-31', 20000, 0, 1, 0",              // the later row stands: 199.99
                       "'00301', 'L9999', '2013-12-31', 777, 0, 0, 0"}                // not this statement's account
        << QStringList{"'00301', 'L2609', '2008-12-31', 99900, 1, 2, 3",
                       "'00301', 'L2609', '2013-12-31', 11100, 0, 0, 0",   // another date
                       "'00401', 'L2609', '2008-12-31', 22200, 5, 0, 0",   // no archive row: no opening balance
                       "'00401', 'L9999', '2008-12-31', 33300, 0, 0, 0"}   // another account
        << QStringList{"00105 L2609 2008-12-31 19999 0 0 0", "00301 L2609 2008-12-31 65000 1 2 3",
                       "00301 L2609 2013-12-31 11100 0 0 0", "00301 L2610 2008-12-31 1050 0 0 0",
                       "00401 L2609 2008-12-31 0 5 0 0",     "00401 L9999 2008-12-31 33300 0 0 0"}
        << "00105" << "'L2609', '00105', '2008-12-31', 19999" << QStringList{"199.99", "0", "0", "0"};
    // One statement per office; suits are not carried.
    QTest::newRow("written off")
        << "frmWrittenOffLoanAccAnalysis" << "TBL_WRITTEN_OFF_LOAN" << "TBL_WRITTEN_OFF_LOAN_2007"
        << QStringList{"'00301', '2013-12-31', 20000, 15025, 5025, 999",   // closes at 300.00
                       "'00105', '2013-12-31', 100, 0, 0, 0",
                       "'00105 ', '2013-12-31', 5000, 0, 10000, 0"}        // the later row stands: -50.00
        << QStringList{"'00301', '2008-12-31', 77700, 1, 2, 3",
                       "'00301', '2015-12-31', 88800, 0, 0, 0",   // another date
                       "'00201', '2008-12-31', 12000, 4, 5, 6"}   // no archive row: no opening balance
        << QStringList{"00105 2008-12-31 -5000 0 0 0", "00201 2008-12-31 0 4 5 6", "00301 2008-12-31 30000 1 2 3",
                       "00301 2015-12-31 88800 0 0 0"}
        << "00301" << "'L3001', '00301', '2008-12-31', 30300" << QStringList{"300", "0.01", "0.02", "0.03"};
}

void tst_everystatement::storeBothYears()
{
    QFETCH(QString, table);
    QFETCH(QString, archive);
    QFETCH(QStringList, archived);
    QFETCH(QStringList, stored);
    for (const QString &row : archived)
        m_db->exec(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(archive, row));
    for (const QString &row : stored)
        m_db->exec(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, row));
}

// The archive of 2007 opens the statements of 31/12/2008 and no other, once
// per opening of the window; run again, it gives the same rows.
void tst_everystatement::carryForwardTouchesOnlyItsDate()
{
    QFETCH(QString, window);
    QFETCH(QString, table);
    QFETCH(QString, archive);
    QFETCH(QStringList, carried);
    QFETCH(QString, branch);
    QFETCH(QString, ledger);
    QFETCH(QStringList, opened);
    storeBothYears();
    MessageLog log;
    auto w = shownWindow(window);
    QVERIFY(w);
    auto *append = button(w.get(), "cmdappend");
    QVERIFY(append->isEnabled());
    append->click();   // hidden in one of the windows, but wired
    QCOMPARE(log.count(), 0);
    QCOMPARE(tableRows(table, "1, 2, 3"), carried);
    QVERIFY(!append->isEnabled());
    {
        auto again = shownWindow(window);
        QVERIFY(button(again.get(), "cmdappend")->isEnabled());
        button(again.get(), "cmdappend")->click();
        QCOMPARE(tableRows(table, "1, 2, 3"), carried);
    }

    // The statement of that date now opens with last year's closing balance.
    m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES (" + ledger + ", 'u', '2009-01-05 10:00:00')");
    box(w.get(), "TxtClosingDate")->setText("31/12/2008");
    OpenStatement(box(w.get(), "txtBRCode"), box(w.get(), "TxtClosingDate"), branch);
    QStringList firstRow;
    for (int f : w->model().description().amountFields())
        firstRow << w->model().text(0, f);
    QCOMPARE(firstRow, opened);

    // An empty archive changes nothing.
    m_db->exec("DELETE FROM " + archive);
    auto third = shownWindow(window);
    button(third.get(), "cmdappend")->click();
    QCOMPARE(tableRows(table, "1, 2, 3"), carried);
    QCOMPARE(log.count(), 0);
}

// The disk fills up on the last row the carry-forward adds: every row
// changed before it goes back, and the command stays available.
void tst_everystatement::carryForwardFailureChangesNothing()
{
    QFETCH(QString, window);
    QFETCH(QString, table);
    QFETCH(QStringList, carried);
    storeBothYears();
    const QStringList before = tableRows(table, "1, 2, 3");
    fillTheDiskAfter(*m_db, table, carried.filter("2008-12-31").size() - 1);
    MessageLog log;
    auto w = shownWindow(window);
    QVERIFY(w);
    auto *append = button(w.get(), "cmdappend");
    append->click();
    QCOMPARE(log.count(), 1);
    QVERIFY2(log.last().startsWith("The opening balances were not carried forward; the figures stored before are kept."),
             qPrintable(log.last()));
    QVERIFY(log.last().contains("database or disk is full"));
    QCOMPARE(tableRows(table, "1, 2, 3"), before);
    QVERIFY(append->isEnabled());
}

void tst_everystatement::carryForwardReadFailureChangesNothing_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QStringList>("archived");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("how");   // how last year's statements cannot be read
    QTest::addColumn<QString>("said");  // what the clerk is told after the lead
    const QString window[] = {"frmInterestSuspenseAnalysis", "frmWrittenOffLoanAccAnalysis"};
    const QString table[] = {"TBL_INTEREST_SUSPENSE", "TBL_WRITTEN_OFF_LOAN"};
    const QStringList archived[] = {{"'00301', 'L2609', '2013-12-31', 50000, 30000, 10000, 5000"},
                                    {"'00301', '2013-12-31', 20000, 15025, 5025, 999"}};
    const QStringList stored[] = {{"'00301', 'L2609', '2008-12-31', 99900, 1, 2, 3"}, {"'00301', '2008-12-31', 77700, 1, 2, 3"}};
    for (int i = 0; i < 2; ++i) {
        QTest::addRow("%s, the archive gone", qPrintable(window[i]))
            << window[i] << table[i] << table[i] + "_2007" << archived[i] << stored[i] << "gone"
            << QStringLiteral("1    no such table: %1_2007").arg(table[i]);
        QTest::addRow("%s, another program keeps the database", qPrintable(window[i]))
            << window[i] << table[i] << table[i] + "_2007" << archived[i] << stored[i] << "exclusive"
            << toldOfAnotherProgram(AnotherProgram::Exclusive, "press Append again");
    }
}

// Last year's statements cannot be read: the command says so after its own
// lead, with the way on from there, changes nothing and stays available.
void tst_everystatement::carryForwardReadFailureChangesNothing()
{
    QFETCH(QString, window);
    QFETCH(QString, table);
    QFETCH(QString, archive);
    QFETCH(QString, how);
    QFETCH(QString, said);
    storeBothYears();
    const QStringList before = tableRows(table, "1, 2, 3");
    MessageLog log;
    auto w = shownWindow(window);
    QVERIFY(w);
    const Seam<int> moment(DatabaseFile::setBusyWaitForTests, 20, -1);
    std::optional<AnotherProgram> other;
    if (how == "gone") {
        m_db->exec("DROP TABLE " + archive);
    } else {
        other.emplace(m_db->file());
        QVERIFY(other->hold(AnotherProgram::Exclusive));
    }
    auto *append = button(w.get(), "cmdappend");
    append->click();
    other.reset();
    QCOMPARE(log.texts(), QStringList{"The opening balances were not carried forward; the figures stored before are "
                                      "kept.\n\n" + said});
    QCOMPARE(tableRows(table, "1, 2, 3"), before);
    QVERIFY(append->isEnabled());
}

void tst_everystatement::carryForwardBesideAReaderWaitsOnce_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("archived");   // one office's archive row, its code "%1"
    QTest::newRow("interest suspense") << "frmInterestSuspenseAnalysis" << "TBL_INTEREST_SUSPENSE"
                                       << "%1, 'L2609', '2013-12-31', 100, 0, 0, 0";
    QTest::newRow("written off") << "frmWrittenOffLoanAccAnalysis" << "TBL_WRITTEN_OFF_LOAN"
                                 << "%1, '2013-12-31', 100, 0, 0, 0";
}

// Another program reading the database: the carry-forward's many statements
// wait for it within one moment, the commit included, then it stops with
// its message, having changed nothing.
void tst_everystatement::carryForwardBesideAReaderWaitsOnce()
{
    QFETCH(QString, window);
    QFETCH(QString, table);
    QFETCH(QString, archived);
    // Offices enough that the writes spill past a small cache, and so meet
    // the reader, before the commit does.
    m_db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                              "INSERT INTO %1_2007 SELECT %2 FROM n")
                   .arg(table, archived.arg("printf('1%04d', i)")));
    m_db->exec("PRAGMA cache_size = 10");
    const QStringList before = tableRows(table, "1, 2, 3");
    MessageLog log;
    auto w = shownWindow(window);
    QVERIFY(w);
    const Seam<int> moment(DatabaseFile::setBusyWaitForTests, 500, -1);
    int waited = 0;
    const Seam<std::function<void(int)>> pauses(DbConnection::setPauseForTests, [&](int ms) { waited += ms; });
    {
        AnotherProgram other(m_db->file());
        QVERIFY(other.hold(AnotherProgram::Reader));
        button(w.get(), "cmdappend")->click();
    }
    // The moment once, and not a pause more.
    QVERIFY2(waited >= 500 && waited <= 520, qPrintable(QString::number(waited)));
    QCOMPARE(log.texts(), QStringList{"The opening balances were not carried forward; the figures stored before are "
                                      "kept.\n\n" + toldOfAnotherProgram(AnotherProgram::Reader, "press Append again")});
    QCOMPARE(tableRows(table, "1, 2, 3"), before);
    QVERIFY(button(w.get(), "cmdappend")->isEnabled());
}

QTEST_MAIN(tst_everystatement)
#include "tst_everystatement.moc"
