// The store changed under an open window (the ledger saved again elsewhere,
// a received folder appended, the date deleted): accepting the date again
// shows the figures of now with what was typed kept, and a Save that has not
// seen them writes nothing. And typed figures never move or go without a
// question.
#include "everystatement.h"
#include "grab.h"
#include "core/entry/entrywindow.h"
#include "datafiles/dataexchange.h"
#include "datafiles/datedeletion.h"
#include "entries/closingentrywindow.h"
#include "entries/closingledger.h"
#include "entries/entries.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSet>

namespace {
const QDate Dec2014(2014, 12, 31);
const QString Branch = QStringLiteral("00301");

enum class Change { SavedElsewhere, Appended, DateDeleted };

// Every account of the ledger seed; the last three belong to no statement
// (the closing-entry windows show them).
const QStringList LedgerAccounts{"L2001", "A1501", "L2101", "A0501", "L2609", "L2610", "L3001", "L0101", "L0102",
                                 "A0201", "L1201", "L1301", "L2401", "L2402", "L2501", "L2502", "A0802", "L0802",
                                 "A0906", "A0401", "A0999", "I0101", "E0101"};
const QStringList OwnAccounts{"A0999", "I0101", "E0101"};

bool isClosingWindow(const QString &name)
{
    return name == QLatin1String("frmLAClosingEntries") || name == QLatin1String("frmIEClosingEntries");
}

// Replaces what 00301 holds for 31/12/2014 in every catalogued table: each
// ledger account at `ledger` (those of no statement at `own`) and the
// window's statement with `figure` for each of its amounts.
void resetStore(TestDatabase &db, const QString &table, const QString &stored, qint64 ledger, qint64 own,
                const QString &figure)
{
    QSqlQuery q(appState().db.handle());
    QStringList tables;
    q.exec("SELECT tbl_name FROM Backup_Summary");
    while (q.next())
        tables << q.value(0).toString();
    db.exec("BEGIN");
    for (const QString &t : tables)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE STR_BRANCH_CODE = ? AND DT_CLOSING_DATE = ?").arg(t),
                {Branch, Dec2014});
    for (const QString &a : LedgerAccounts)
        db.exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, '2014-12-31', ?, 'u', '2015-01-05 10:00:00')",
                {a, Branch, OwnAccounts.contains(a) ? own : ledger});
    if (!stored.isEmpty())
        db.exec(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, QString(stored).replace(u'?', figure)));
    db.exec("COMMIT");
}

// Every row of every catalogued table.
QStringList everyStoredRow()
{
    QSqlQuery tables(appState().db.handle());
    tables.exec("SELECT tbl_name FROM Backup_Summary ORDER BY tbl_name");
    QStringList out;
    while (tables.next()) {
        QSqlQuery q(appState().db.handle());
        q.exec("SELECT * FROM " + tables.value(0).toString());
        while (q.next()) {
            QStringList values{tables.value(0).toString()};
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            out << values.join(u'|');
        }
    }
    out.sort();
    return out;
}

void openOn(EntryWindow *w, const QString &code)
{
    OpenStatement(w->findChild<QLineEdit *>("txtBRCode"), w->findChild<QLineEdit *>("TxtClosingDate"), code);
}

void acceptDateAgain(EntryWindow *w)
{
    auto *date = w->findChild<QLineEdit *>("TxtClosingDate");
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// A closing-entry window's first grid and its amount column.
std::pair<AmountGrid *, int> firstGrid(EntryWindow *w)
{
    AmountGrid *g = static_cast<ClosingEntryWindow *>(w)->grid(0);
    return {g, g->amountColumns().value(0)};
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

QString amountAt(EntryWindow *w, int row, int field)
{
    if (auto *s = qobject_cast<StatementWindow *>(w))
        return s->model().text(row, field);
    const auto [g, column] = firstGrid(w);
    return g->text(row, column);
}

// What the window shows: its labels, its boxes and every cell of its grids.
QStringList screen(QWidget *w)
{
    QStringList out;
    QSet<QLineEdit *> editors;
    for (AmountGrid *g : w->findChildren<AmountGrid *>()) {
        editors << g->editor();
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = 0; c < g->columnCount(); ++c)
                out << QStringLiteral("%1[%2,%3]=%4").arg(g->objectName()).arg(r).arg(c).arg(g->text(r, c));
    }
    for (QLabel *l : w->findChildren<QLabel *>())
        if (!l->objectName().isEmpty())
            out << l->objectName() + u'=' + l->text();
    for (QLineEdit *e : w->findChildren<QLineEdit *>())
        if (!editors.contains(e))
            out << e->objectName() + u'=' + e->text();
    return out;
}
} // namespace

Q_DECLARE_METATYPE(Change)

class tst_storeunderwindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void changedUnderTheWindow_data();
    void changedUnderTheWindow();
    void typedFiguresAreAskedFor_data();
    void typedFiguresAreAskedFor();

private:
    TestDatabase *m_db = nullptr;
};

void tst_storeunderwindow::initTestCase()
{
    registerStatementsWindows(WindowRegistry::instance());
    registerMaturityWindows(WindowRegistry::instance());
    registerEntriesWindows(WindowRegistry::instance());
}

void tst_storeunderwindow::init()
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

void tst_storeunderwindow::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void tst_storeunderwindow::changedUnderTheWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("field");
    QTest::addColumn<Change>("change");
    struct Case
    {
        QString window, table, stored;
        int row, field;
    };
    QList<Case> cases;
    for (const StatementCase &c : EveryStatement())
        cases.append({QString::fromLatin1(c.window), c.table, c.stored, c.row, c.field});
    // The typed amount stands on a stored figure here.
    cases.append({"frmLAClosingEntries", "TBL_CLOSING_ENTRIES", QString(), 0, 0});
    cases.append({"frmIEClosingEntries", "TBL_CLOSING_ENTRIES", QString(), 0, 0});
    const QList<std::pair<const char *, Change>> changes{{"saved elsewhere", Change::SavedElsewhere},
                                                         {"appended", Change::Appended},
                                                         {"date deleted", Change::DateDeleted}};
    for (const Case &c : cases)
        for (const auto &[name, change] : changes)
            QTest::newRow(qPrintable(c.window + ", " + name))
                << c.window << c.table << c.stored << c.row << c.field << change;
}

void tst_storeunderwindow::changedUnderTheWindow()
{
    QFETCH(QString, window);
    QFETCH(QString, table);
    QFETCH(QString, stored);
    QFETCH(int, row);
    QFETCH(int, field);
    QFETCH(Change, change);
    MessageLog log;
    QTemporaryDir received;
    auto shown = [&] { resetStore(*m_db, table, stored, 100000, 100000, "4321"); };
    if (change == Change::Appended) {
        // The folder 00301 sent: other figures of its statement and of the
        // accounts no statement checks.
        resetStore(*m_db, table, stored, 100000, 150000, "1234");
        QVERIFY(DataExchange::createOfficeFiles(appState().db, Branch, Branch, Dec2014, received.path()).ok);
    }
    auto changeTheStore = [&] {
        switch (change) {
        case Change::SavedElsewhere: {
            QList<ClosingLedger::Figure> al, ie;
            for (const QString &a : LedgerAccounts)
                (a.startsWith(u'A') || a.startsWith(u'L') ? al : ie).append({a, Money::parse("2000")});
            const QDateTime now = QDateTime::currentDateTime();
            return ClosingLedger::save(Branch, Dec2014, "AL", al, "Karim", now, true) == SaveOutcome::Saved
                && ClosingLedger::save(Branch, Dec2014, "IE", ie, "Karim", now, false) == SaveOutcome::Saved;
        }
        case Change::Appended:
            return DataExchange::appendOffice(appState().db, Branch, Branch, Dec2014, received.path()).status
                == DataExchange::AppendStatus::Appended;
        case Change::DateDeleted:
            return DateDeletion::run(DateDeletion::Mode::BranchWise, Dec2014, Branch).has_value();
        }
        return false;
    };

    // Accepted again, the date shows what a window opened now shows, and
    // the typed amount stays.
    shown();
    auto w = shownWindow<EntryWindow>(window);
    QVERIFY(w);
    openOn(w.get(), Branch);
    typeAt(w.get(), row, field, "7");
    QVERIFY(changeTheStore());
    acceptDateAgain(w.get());
    QCOMPARE(amountAt(w.get(), row, field), QStringLiteral("7"));
    {
        auto fresh = shownWindow<EntryWindow>(window);
        openOn(fresh.get(), Branch);
        typeAt(fresh.get(), row, field, "7");
        acceptDateAgain(fresh.get());
        QCOMPARE(screen(w.get()), screen(fresh.get()));
    }
    grabForReview(w.get(), window + "_accepted_again");

    // Not accepted again, Save writes nothing and says what changed.
    shown();
    acceptDateAgain(w.get());
    QVERIFY(changeTheStore());
    const QStringList before = everyStoredRow();
    log.clear();
    PressEnterOn(w->findChild<QAbstractButton *>("CmdSave"));
    const bool ledgerOfAStatement = !isClosingWindow(window) && change != Change::Appended;
    QCOMPARE(log.texts(), QStringList{ledgerOfAStatement ? EntryWindow::ledgerChangedMessage(Branch, Dec2014)
                                                         : EntryWindow::storedChangedMessage(Branch, Dec2014)});
    QCOMPARE(everyStoredRow(), before);
    QCOMPARE(amountAt(w.get(), row, field), QStringLiteral("7"));
    if (ledgerOfAStatement) {
        // The new ledger figures are on screen, as a window opened now shows them.
        auto fresh = shownWindow<EntryWindow>(window);
        openOn(fresh.get(), Branch);
        const StatementModel &m = static_cast<StatementWindow *>(w.get())->model();
        const StatementModel &now = static_cast<StatementWindow *>(fresh.get())->model();
        for (int c = 0; c < m.description().comparisons.size(); ++c) {
            QCOMPARE(m.ledgerText(c), now.ledgerText(c));
            if (auto *label = w->findChild<QLabel *>(m.description().comparisons[c].ledgerLabel))
                QCOMPARE(label->text(), now.ledgerText(c));
        }
        for (int r = 0; r < m.rowCount(); ++r)
            QCOMPARE(m.row(r).ledgerText, now.row(r).ledgerText);
    }
}

void tst_storeunderwindow::typedFiguresAreAskedFor_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("answer");
    // Rows where nothing is stored for 00302 or 31/12/2015: what stays is
    // what the answer kept.
    const QList<std::tuple<const char *, int, int>> windows{{"frmAdjAccCrBalance", 1, 4},
                                                             {"frmInvestmentAnalysis", 1, 4},
                                                             {"frmMaturityGroupingLoan", 0, 1},
                                                             {"frmLAClosingEntries", 3, 0}};
    for (const auto &[window, row, field] : windows)
        for (const char *event : {"office", "date", "exit", "clear"})
            for (const char *answer : {"Yes", "No", "Enter"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3").arg(window, event, answer)))
                    << QString::fromLatin1(window) << row << field << QString::fromLatin1(event)
                    << QString::fromLatin1(answer);
}

void tst_storeunderwindow::typedFiguresAreAskedFor()
{
    QFETCH(QString, window);
    QFETCH(int, row);
    QFETCH(int, field);
    QFETCH(QString, event);
    QFETCH(QString, answer);
    MessageLog log;
    auto w = shownWindow<EntryWindow>(window);
    QVERIFY(w);
    openOn(w.get(), Branch);
    typeAt(w.get(), row, field, "7");
    QVERIFY(w->holdsUnsavedAmounts());
    log.clear();
    if (answer == "Yes")
        log.answerYes();
    else if (answer == "No")
        log.answerNo();
    else
        log.answerEnter();

    // Questions whose Yes throws the figures away: Enter answers No.
    if (event == "exit") {
        QTest::mouseClick(w->findChild<QAbstractButton *>("cmdExit"), Qt::LeftButton);
        QCOMPARE(log.texts(), QStringList{"The amounts typed in this window are not saved. Exit, Confirm?"});
        QCOMPARE(w->isVisible(), answer != "Yes");
        return;
    }
    if (event == "clear") {
        QTest::mouseClick(w->findChild<QAbstractButton *>("cmdClear"), Qt::LeftButton);
        QCOMPARE(log.texts(), QStringList{"Clear the screen, Confirm?"});
        QCOMPARE(w->holdsUnsavedAmounts(), answer != "Yes");
        return;
    }
    const bool office = event == "office";
    if (office) {
        openOn(w.get(), "00302");
    } else {
        auto *date = w->findChild<QLineEdit *>("TxtClosingDate");
        date->setFocus();
        date->setText("31/12/2015");
        QTest::keyClick(date, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    QCOMPARE(log.texts(), QStringList{QStringLiteral("The amounts typed for branch 00301 on 31/12/2014 are not saved. "
                                                     "Keep them for %1?")
                                          .arg(office ? "branch 00302 on 31/12/2014" : "branch 00301 on 31/12/2015")});
    // Yes, and Enter, keep them for the new office or date; No empties them.
    QCOMPARE(amountAt(w.get(), row, field), answer == "No" ? QString() : QStringLiteral("7"));
    QCOMPARE(w->holdsUnsavedAmounts(), answer != "No");
    // Asked once: accepting the same again asks nothing more.
    acceptDateAgain(w.get());
    QCOMPARE(log.count(), 1);
}

QTEST_MAIN(tst_storeunderwindow)
#include "tst_storeunderwindow.moc"
