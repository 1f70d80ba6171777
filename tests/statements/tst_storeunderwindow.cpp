// The store changed under an open window (the ledger saved again elsewhere,
// a received folder appended, the date deleted): accepting the date again
// shows the figures of now with what was typed kept, and a Save that has not
// seen them writes nothing. And typed figures never move or go without a
// question.
#include "anotherprogram.h"
#include "everystatement.h"
#include "grab.h"
#include "core/db/databasefile.h"
#include "core/entry/entrywindow.h"
#include "datafiles/dataexchange.h"
#include "datafiles/datedeletion.h"
#include "entries/closingentrywindow.h"
#include "entries/closingledger.h"
#include "entries/entries.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>

namespace {
const QDate Dec2014(2014, 12, 31);
const QString Branch = QStringLiteral("00301");

// LedgerAdded: the window was opened with no ledger figure, and the ledger
// is saved elsewhere.
enum class Change { SavedElsewhere, Appended, DateDeleted, LedgerAdded };

// Every account of the ledger seed; the last three belong to no statement
// (the closing-entry windows show them).
const QStringList LedgerAccounts{"L2001", "A1501", "L2101", "A0501", "L2609", "L2610", "L3001", "L0101", "L0102",
                                 "A0201", "L1201", "L1301", "L2401", "L2402", "L2501", "L2502", "A0802", "L0802",
                                 "A0906", "A0401", "A0999", "I0101", "E0101"};
const QStringList OwnAccounts{"A0999", "I0101", "E0101"};

// What Save says while the date in its box is not accepted.
const QString DateNotAccepted
    = QStringLiteral("The closing date is not accepted yet: press Enter in the Closing Date box, then save.");

// Save refused for want of a closing date given or accepted.
bool asksForTheDate(const QStringList &said)
{
    return said.contains(QStringLiteral("Provide closing date.")) || said.contains(DateNotAccepted);
}

bool isClosingWindow(const QString &name)
{
    return name == QLatin1String("frmLAClosingEntries") || name == QLatin1String("frmIEClosingEntries");
}

// Replaces what 00301 holds for 31/12/2014 in every catalogued table: each
// ledger account at `ledger` (those of no statement at `own`; none below
// zero) and the window's statement with `figure` for each of its amounts.
void resetStore(TestDatabase &db, const QString &table, const QString &stored, qint64 ledger, qint64 own,
                const QString &figure)
{
    QSqlQuery q = runQuery("SELECT tbl_name FROM Backup_Summary");
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString();
    db.exec("BEGIN");
    for (const QString &t : tables)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE STR_BRANCH_CODE = ? AND DT_CLOSING_DATE = ?").arg(t),
                {Branch, Dec2014});
    for (const QString &a : LedgerAccounts)
        if (ledger >= 0)
            db.exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, '2014-12-31', ?, 'u', '2015-01-05 10:00:00')",
                    {a, Branch, OwnAccounts.contains(a) ? own : ledger});
    if (!stored.isEmpty())
        db.exec(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, QString(stored).replace(u'?', figure)));
    db.exec("COMMIT");
}

// Every row of every catalogued table.
QStringList everyStoredRow()
{
    QSqlQuery tables = runQuery("SELECT tbl_name FROM Backup_Summary ORDER BY tbl_name");
    QStringList out;
    while (tables.next()) {
        QSqlQuery q = runQuery("SELECT * FROM " + tables.value(0).toString());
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

void acceptDate(EntryWindow *w, const QString &text)
{
    w->findChild<QLineEdit *>("TxtClosingDate")->setText(text);
    acceptDateAgain(w);
}

// The next question answered Yes, No, by Enter (its default) or by Esc.
void answerNext(MessageLog &log, const QString &answer)
{
    if (answer == "Yes")
        log.answerYes();
    else if (answer == "No")
        log.answerNo();
    else if (answer == "Esc")
        log.answerEscape();
    else
        log.answerEnter();
}

// A closing-entry window's first grid and its amount column.
std::pair<AmountGrid *, int> firstGrid(EntryWindow *w)
{
    AmountGrid *g = static_cast<ClosingEntryWindow *>(w)->grid(0);
    return {g, g->amountColumns().value(0)};
}

// Types over an amount, then Enter; an empty text deletes the figure the
// cell holds.
void typeAt(EntryWindow *w, int row, int field, const QString &text)
{
    QLineEdit *editor = nullptr;
    auto *s = qobject_cast<StatementWindow *>(w);
    if (s && !s->grid()) {
        editor = w->findChild<QLineEdit *>(s->model().description().fields[field].objectName);
        editor->setFocus();
        editor->selectAll();
    } else {
        const auto [g, column] = s ? std::pair<AmountGrid *, int>{s->grid(), field} : firstGrid(w);
        g->editCell(row, column);
        editor = g->editor();
    }
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Backspace);
    else
        QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

QString amountAt(EntryWindow *w, int row, int field)
{
    if (auto *s = qobject_cast<StatementWindow *>(w))
        return s->model().text(row, field);
    const auto [g, column] = firstGrid(w);
    return g->text(row, column);
}

// The amounts on screen that were not typed, as "row,field=text", and the
// ledger figures a statement shows: what a load wrote there.
QStringList loadedOnScreen(EntryWindow *w)
{
    QStringList out;
    if (auto *s = qobject_cast<StatementWindow *>(w)) {
        const StatementModel &m = s->model();
        for (int r = 0; r < m.rowCount(); ++r)
            for (int f : m.description().amountFields())
                if (!m.text(r, f).isEmpty() && !m.isTyped(r, f))
                    out << QStringLiteral("%1,%2=%3").arg(r).arg(f).arg(m.text(r, f));
        for (int c = 0; c < m.description().comparisons.size(); ++c)
            if (!m.ledgerText(c).isEmpty())
                out << QStringLiteral("ledger %1=%2").arg(c).arg(m.ledgerText(c));
        return out;
    }
    auto *c = static_cast<ClosingEntryWindow *>(w);
    for (int i = 0; i < 2; ++i) {
        const AmountGrid *g = c->grid(i);
        const int column = g->amountColumns().value(0);
        for (int r = 0; r < g->dataRowCount(); ++r)
            if (!g->text(r, column).isEmpty() && !g->isTyped(r, column))
                out << g->key(r) + u'=' + g->text(r, column);
    }
    return out;
}

// The row of an office's head or account (a closing-entry window's first grid).
int rowOf(EntryWindow *w, const QString &office, const QString &code)
{
    if (auto *s = qobject_cast<StatementWindow *>(w))
        return s->model().find(office, code);
    return firstGrid(w).first->rowOf(code);
}

// The window's statement of 00301 for 31/12/2014, stored with its figure.
void storeStatement(TestDatabase &db, const QString &window, const QString &figure)
{
    const StatementCase c = statementCase(window);
    if (!c.table.isEmpty())
        db.exec(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(c.table, QString(c.stored).replace(u'?', figure)));
}

// What a window opened now shows at a row of an office and date.
QString shownThere(const QString &window, const QString &office, const QString &date, int row, int field)
{
    auto w = shownWindow<EntryWindow>(window);
    w->findChild<QLineEdit *>("TxtClosingDate")->setText(date);
    openOn(w.get(), office);
    return amountAt(w.get(), row, field);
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

// What the window shows while each Yes/No question is open; the questions
// are answered by the MessageLog made before it.
class ScreenAtQuestions
{
public:
    explicit ScreenAtQuestions(QWidget *w) : m_w(w)
    {
        m_logged = Messages::setHandler([this](const Messages::Request &r) {
            if (r.buttons == Messages::Buttons::YesNo)
                seen << screen(m_w);
            return m_logged(r);
        });
    }
    ~ScreenAtQuestions() { Messages::setHandler(std::move(m_logged)); }
    ScreenAtQuestions(const ScreenAtQuestions &) = delete;
    ScreenAtQuestions &operator=(const ScreenAtQuestions &) = delete;

    QList<QStringList> seen;

private:
    QWidget *m_w;
    Messages::Handler m_logged;
};

QStringList without(QStringList shown, const QString &prefix)
{
    shown.removeIf([&](const QString &s) { return s.startsWith(prefix); });
    return shown;
}

// Each comparison's Difference as shown and as the statement on screen counts it.
void differenceAgrees(EntryWindow *w)
{
    auto *s = qobject_cast<StatementWindow *>(w);
    if (!s)
        return;
    const QList<Statement::Comparison> &cmps = s->model().description().comparisons;
    for (int c = 0; c < cmps.size(); ++c)
        if (auto *label = w->findChild<QLabel *>(cmps[c].differenceLabel); label && !cmps[c].differenceLabel.isEmpty())
            QCOMPARE(label->text(), s->model().differenceText(c));
}
} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(QList<Typed>)

class tst_storeunderwindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void changedUnderTheWindow_data();
    void changedUnderTheWindow();
    void typedFiguresMeetALoad_data();
    void typedFiguresMeetALoad();
    void typedRowMissingForTheNewOffice_data();
    void typedRowMissingForTheNewOffice();
    void typedOverAStoredFigureIsSaved();
    void mainBranchRowsNamedWithTheirOffice();
    void controlTotalsStayThroughNo();
    void emptiedBesideAChangedFigure_data();
    void emptiedBesideAChangedFigure();
    void sameOfficeNamedWithTheDateEmptied_data();
    void sameOfficeNamedWithTheDateEmptied();
    void storeUnreadableAtALoad_data();
    void storeUnreadableAtALoad();
    void anotherBranchNamedWithoutALoad_data();
    void anotherBranchNamedWithoutALoad();
    void unseenStoredRowsAreAskedFor_data();
    void unseenStoredRowsAreAskedFor();
    void changeUnderTheWindowToldOnce_data();
    void changeUnderTheWindowToldOnce();
    void questionBeforeALoad_data();
    void questionBeforeALoad();
    void noOpensNoPicker_data();
    void noOpensNoPicker();
    void rowListedSinceAsksForTheDate_data();
    void rowListedSinceAsksForTheDate();
    void anotherProgramMeetsALoadOrASave_data();
    void anotherProgramMeetsALoadOrASave();
    void gridWaitsThroughAFailedLoad_data();
    void gridWaitsThroughAFailedLoad();
    void noPutsBackTheDateTypingBeganAt_data();
    void noPutsBackTheDateTypingBeganAt();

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
                                                         {"date deleted", Change::DateDeleted},
                                                         {"ledger added", Change::LedgerAdded}};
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
    const qint64 ledger = change == Change::LedgerAdded ? -1 : 100000;
    auto shown = [&] { resetStore(*m_db, table, stored, ledger, ledger, "4321"); };
    if (change == Change::Appended) {
        // The folder 00301 sent: other figures of its statement and of the
        // accounts no statement checks.
        resetStore(*m_db, table, stored, 100000, 150000, "1234");
        QVERIFY(DataExchange::createOfficeFiles(appState().db, Branch, Branch, Dec2014, received.path()).ok);
    }
    auto changeTheStore = [&] {
        switch (change) {
        case Change::SavedElsewhere:
        case Change::LedgerAdded: {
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

    // Typed twice: on a row with no stored figure, and over one (a
    // closing-entry window's row holds one already).
    struct Cell
    {
        int row, field;
        QString seen;   // what the window showed there when it was typed over
        QString now;    // what a window opened after the change shows there
    };
    QList<Cell> cells{{row, field, {}, {}}};
    if (!isClosingWindow(window))
        cells.append({statementCase(window).balanced.first().row, statementCase(window).balanced.first().field, {}, {}});
    const QString changed = QStringLiteral("The figures stored for branch 00301 on 31/12/2014 have changed since "
                                           "they were shown, for ");
    shown();
    auto w = shownWindow<EntryWindow>(window);
    QVERIFY(w);
    openOn(w.get(), Branch);
    // What a window opened now shows in the typed cells.
    auto lookNow = [&](QString Cell::*into) {
        for (Cell &c : cells)
            c.*into = shownThere(window, Branch, "31/12/2014", c.row, c.field);
    };
    auto typeTheCells = [&] {
        for (const Cell &c : cells)
            typeAt(w.get(), c.row, c.field, "7");
    };
    lookNow(&Cell::seen);
    typeTheCells();
    QVERIFY(changeTheStore());
    lookNow(&Cell::now);
    // A typed amount stays where the figure it was typed over is unchanged;
    // elsewhere the figure of now shows, named first.
    auto showsTheRule = [&] {
        bool anyChanged = false;
        for (const Cell &c : cells) {
            anyChanged = anyChanged || c.seen != c.now;
            QCOMPARE(amountAt(w.get(), c.row, c.field), c.seen == c.now ? QStringLiteral("7") : c.now);
        }
        QCOMPARE(log.texts().join(u'|').contains(changed), anyChanged);
        // The screen is that of a window opened now with the amounts that stand typed.
        auto fresh = shownWindow<EntryWindow>(window);
        openOn(fresh.get(), Branch);
        for (const Cell &c : cells)
            if (c.seen == c.now)
                typeAt(fresh.get(), c.row, c.field, "7");
        acceptDateAgain(fresh.get());
        // The row the editor walked to is named beside the grid: not a figure.
        auto figures = [](QStringList shown) {
            shown.removeIf([](const QString &s) { return s.contains("SubCategories="); });
            return shown;
        };
        QCOMPARE(figures(screen(w.get())), figures(screen(fresh.get())));
    };

    // Accepted again, the date shows the rule.
    log.clear();
    acceptDateAgain(w.get());
    showsTheRule();
    if (QTest::currentTestFailed())
        return;
    grabForReview(w.get(), window + "_accepted_again");

    // Not accepted again, Save writes nothing and says what changed; its
    // remedy shows the rule.
    shown();
    acceptDateAgain(w.get());
    lookNow(&Cell::seen);
    typeTheCells();
    QVERIFY(changeTheStore());
    const QStringList before = everyStoredRow();
    log.clear();
    PressEnterOn(w->findChild<QAbstractButton *>("CmdSave"));
    const bool ledgerOfAStatement = !isClosingWindow(window) && change != Change::Appended;
    QCOMPARE(log.last(), ledgerOfAStatement ? EntryWindow::ledgerChangedMessage(Branch, Dec2014)
                                            : EntryWindow::storedChangedMessage(Branch, Dec2014));
    QCOMPARE(everyStoredRow(), before);
    // The new ledger figures are read again at once; otherwise the message
    // says to accept the date again.
    if (!ledgerOfAStatement)
        acceptDateAgain(w.get());
    showsTheRule();
    if (ledgerOfAStatement) {
        // The new ledger figures are on screen, as a window opened now shows
        // them, and so is every stored row they make visible.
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

void tst_storeunderwindow::typedFiguresMeetALoad_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("answer");
    // The rule itself is the load plan's, tested there; here each kind of
    // window is seen to follow it: a grid of heads (amounts once a date is
    // accepted), a statement of boxes (from the start), a grid of accounts
    // (once a branch is), and a closing-entry window. Typed on a row with
    // nothing stored at 00302 or on 31/12/2015 ("stored office": on the
    // first row, which holds a figure at 00302).
    const QList<std::tuple<const char *, int, int>> windows{{"frmAdjAccCrBalance", 1, 4},
                                                            {"frmMaturityGroupingLoan", 0, 1},
                                                            {"frmDepositsAnalysis", 1, 4},
                                                            {"frmLAClosingEntries", 3, 0}};
    const QList<std::pair<const char *, QStringList>> events{
        {"date", {"Yes", "No"}},              // some typing can stay: asked whether it does
        {"stored office", {"Yes", "No"}},     // none can: asked whether to go on
        {"typed as stored", {"Yes"}},         // nothing differs from what is stored: nothing asked
        {"after clear", {"Yes"}},             // typing of no office
        {"office before its date", {"Yes"}}}; // typing under the office named
    for (const auto &[name, row, field] : windows)
        for (const auto &[event, answers] : events)
            for (const QString &answer : answers)
                // A grid of heads takes no amount before a date is accepted.
                if (QLatin1String(event) != "office before its date" || QLatin1String(name) != "frmAdjAccCrBalance")
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3").arg(name, event, answer)))
                    << QString::fromLatin1(name) << row << field << QString::fromLatin1(event) << answer;
}

void tst_storeunderwindow::typedFiguresMeetALoad()
{
    QFETCH(QString, window);
    QFETCH(int, row);
    QFETCH(int, field);
    QFETCH(QString, event);
    QFETCH(QString, answer);
    MessageLog log;
    const StatementCase c = statementCase(window);
    const bool storedOffice = event == "stored office";
    const bool asStored = event == "typed as stored";
    if (storedOffice || asStored)
        row = 0;
    if (storedOffice && !c.table.isEmpty())   // the closing entries hold a figure there already
        m_db->exec(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                       .arg(c.table, QString(c.stored).replace("'00301'", "'00302'").replace(u'?', "4321")));
    if (asStored)
        storeStatement(*m_db, window, "4321");
    const bool anotherOffice = storedOffice || event == "office before its date" || asStored;
    const QString office = anotherOffice ? "00302" : Branch;
    const QString date = event == "date" ? "31/12/2015" : "31/12/2014";

    auto w = shownWindow<EntryWindow>(window);
    QVERIFY(w);
    auto *branch = w->findChild<QLineEdit *>("txtBRCode");
    openOn(w.get(), Branch);
    // Where the amounts come from, as questions name it.
    QString typedFor = QStringLiteral("typed for branch 00301 on 31/12/2014");
    if (event == "after clear") {
        PressEnterOn(w->findChild<QAbstractButton *>("cmdClear"));
        // Typed while no branch is named, they belong to none.
        typedFor = QStringLiteral("typed before a branch was named");
    } else if (event == "office before its date") {
        // Named before any amount is typed, it is the office they are typed under.
        EnterBranch(branch, office);
        typedFor = QStringLiteral("typed for branch 00302 on 31/12/2014");
    }
    const QString typed = asStored ? amountAt(w.get(), row, field) : QStringLiteral("7");
    QVERIFY(!typed.isEmpty());
    typeAt(w.get(), row, field, typed);
    // The figure shown, typed again, is no change: nothing to ask on Exit.
    QCOMPARE(w->holdsUnsavedAmounts(), !asStored);
    log.clear();
    answerNext(log, answer);
    QString named;
    if (auto *sw = qobject_cast<StatementWindow *>(w.get()))
        named = sw->model().description().rows == Statement::Rows::Single
            ? sw->model().description().fields[field].heading.trimmed()
            : sw->model().row(row).code;
    else
        named = firstGrid(w.get()).first->key(row);
    if (date == "31/12/2015")
        acceptDate(w.get(), date);
    else
        openOn(w.get(), office);
    const QString there = shownThere(window, office, date, row, field);
    if (asStored || (event == "office before its date")) {
        // The office typing began under, or nothing typed: nothing asked.
        QCOMPARE(log.texts(), QStringList());
        QCOMPARE(amountAt(w.get(), row, field), asStored ? there : typed);
        QCOMPARE(w->holdsUnsavedAmounts(), !asStored);
        if (asStored) {
            QTest::mouseClick(w->findChild<QAbstractButton *>("cmdExit"), Qt::LeftButton);
            QVERIFY(!w->isVisible());
            QCOMPARE(log.count(), 0);
        }
        return;
    }
    if (storedOffice) {
        QVERIFY(!there.isEmpty());
        QCOMPARE(log.texts(), QStringList{QStringLiteral("The amounts %1 are not saved, and none of them can "
                                                         "stay for branch 00302 on 31/12/2014: the figures stored for "
                                                         "%2 on 31/12/2014 are shown in place of what was typed there. "
                                                         "Go on with branch 00302 on 31/12/2014?")
                                              .arg(typedFor, named)});
        QCOMPARE(log.shown().last().defaultButton, Messages::Answer::No);
        if (answer == "No") {
            // Not gone on: the office and what was typed for it stay.
            QCOMPARE(branch->text(), Branch);
            QCOMPARE(amountAt(w.get(), row, field), typed);
            QVERIFY(w->holdsUnsavedAmounts());
            return;
        }
        QCOMPARE(amountAt(w.get(), row, field), there);
        QVERIFY(!w->holdsUnsavedAmounts());
    } else {
        QCOMPARE(log.texts(), QStringList{QStringLiteral("The amounts %1 are not saved. Keep them for branch "
                                                         "%2 on %3?")
                                              .arg(typedFor, office, date)});
        QCOMPARE(log.shown().last().defaultButton, Messages::Answer::Yes);
        QCOMPARE(amountAt(w.get(), row, field), answer == "Yes" ? typed : there);
        QCOMPARE(w->holdsUnsavedAmounts(), answer == "Yes");
    }
    // Asked once: accepting the same again asks nothing more.
    acceptDateAgain(w.get());
    QCOMPARE(log.count(), 1);
}

void tst_storeunderwindow::typedRowMissingForTheNewOffice_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("from");       // the office the amounts are typed for
    QTest::addColumn<QStringList>("typed");  // "office code=amount"
    QTest::addColumn<QString>("missing");    // the rows 00301 does not list
    QTest::addColumn<QString>("kept");       // the row of 00301 the first amount stays on; empty: none stays
    QTest::addColumn<QString>("answer");
    // A main branch's kept offices; an account of the head office only.
    const QList<std::tuple<const char *, const char *, QStringList, const char *, const char *>> cases{
        {"frmAdjAccCrBalance", "00105", {"00105 ADH1=7", "00201 ADH1=8"}, "ADH1 of 00201", "00301 ADH1"},
        {"frmAdjAccCrBalance", "00105", {"00201 ADH1=8", "00202 ADH2=9"}, "ADH1 of 00201 and ADH2 of 00202", ""},
        {"frmLAClosingEntries", "00018", {"00018 A0999=7", "00018 A0998=8"}, "A0998", "00301 A0999"},
        {"frmLAClosingEntries", "00018", {"00018 A0998=8"}, "A0998", ""},
    };
    for (const auto &[window, from, typed, missing, kept] : cases)
        for (const char *answer : {"Yes", "No", "Enter", "Esc"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 typed, %3").arg(window).arg(typed.size()).arg(answer)))
                << QString::fromLatin1(window) << QString::fromLatin1(from) << typed << QString::fromLatin1(missing)
                << QString::fromLatin1(kept) << QString::fromLatin1(answer);
}

// Amounts typed on rows the new office does not list cannot stay: the
// question names those rows first. When others can stay, Yes keeps them
// and No empties them all; when none can, it asks whether to go on, and
// No keeps the office and its amounts on screen.
void tst_storeunderwindow::typedRowMissingForTheNewOffice()
{
    QFETCH(QString, window);
    QFETCH(QString, from);
    QFETCH(QStringList, typed);
    QFETCH(QString, missing);
    QFETCH(QString, kept);
    QFETCH(QString, answer);
    seedAccount(*m_db, "A0998", "Treasury assets", 3, "A199", "Y", "HO");
    MessageLog log;
    auto w = shownWindow<EntryWindow>(window);
    QVERIFY(w);
    openOn(w.get(), from);
    const int field = qobject_cast<StatementWindow *>(w.get()) ? 4 : 0;
    for (const QString &t : typed) {
        const int row = rowOf(w.get(), t.section(u' ', 0, 0), t.section(u' ', 1).section(u'=', 0, 0));
        QVERIFY2(row >= 0, qPrintable(t));
        typeAt(w.get(), row, field, t.section(u'=', 1));
    }
    log.clear();
    answerNext(log, answer);
    const QString name = w->findChild<QLabel *>("lblBranchName")->text();
    auto *branch = w->findChild<QLineEdit *>("txtBRCode");
    const QString typedFor = QStringLiteral("branch %1 on 31/12/2014").arg(from);
    if (!kept.isEmpty()) {
        openOn(w.get(), Branch);
        QCOMPARE(log.texts(),
                 QStringList{QStringLiteral("The amounts typed for %1 are not saved. Branch 00301 has no row for %2: "
                                            "what was typed there is dropped. Keep the others for branch 00301 on "
                                            "31/12/2014?")
                                 .arg(typedFor, missing)});
        QCOMPARE(log.shown().last().defaultButton, Messages::Answer::Yes);
        const int row = rowOf(w.get(), Branch, kept.section(u' ', 1));
        QCOMPARE(amountAt(w.get(), row, field), answer == "No" ? QString() : typed.first().section(u'=', 1));
        QCOMPARE(w->holdsUnsavedAmounts(), answer != "No");
        return;
    }
    // Asked as the branch is accepted; no date is accepted after it, so that
    // Save meets what the window keeps for the office it did not leave.
    EnterBranch(branch, Branch);
    QCOMPARE(log.texts(), QStringList{QStringLiteral("The amounts typed for %1 are not saved, and none of them can stay "
                                                     "for branch 00301 on 31/12/2014: it has no row for %2. Go on with "
                                                     "branch 00301 on 31/12/2014?")
                                          .arg(typedFor, missing)});
    QCOMPARE(log.shown().last().defaultButton, Messages::Answer::No);
    if (answer == "Yes") {
        QCOMPARE(branch->text(), Branch);
        QVERIFY(!w->holdsUnsavedAmounts());
        return;
    }
    // Not gone on: the office, its name and what was typed for it stay, and
    // Save still answers for that office.
    QCOMPARE(branch->text(), from);
    QCOMPARE(w->findChild<QLabel *>("lblBranchName")->text(), name);
    for (const QString &t : typed) {
        const int row = rowOf(w.get(), t.section(u' ', 0, 0), t.section(u' ', 1).section(u'=', 0, 0));
        QCOMPARE(amountAt(w.get(), row, field), t.section(u'=', 1));
    }
    log.clear();
    PressEnterOn(w->findChild<QAbstractButton *>("CmdSave"));
    QVERIFY(!asksForTheDate(log.texts()));
}

// A closing-entry window: the figure stored for another date under a typed
// row is shown in place of it, named first; typed over once shown, it is
// saved. A cell typed empty does not empty another date's stored figure.
void tst_storeunderwindow::typedOverAStoredFigureIsSaved()
{
    for (const auto &[account, paise] : QList<std::pair<const char *, int>>{{"I0101", 4321}, {"E0101", 1000}})
        m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, '2015-12-31', ?, 'u', '2016-01-05 10:00:00')",
                   {QString::fromLatin1(account), Branch, paise});
    m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('E0101', ?, '2014-12-31', 2500, 'u', '2015-01-05 10:00:00')",
               {Branch});
    MessageLog log;
    auto w = shownWindow<ClosingEntryWindow>("frmIEClosingEntries");
    QVERIFY(w);
    openOn(w.get(), Branch);
    typeAt(w.get(), 0, 0, "70");
    AmountGrid *expense = w->grid(1);
    const int e0101 = expense->rowOf("E0101");
    QCOMPARE(expense->text(e0101, 3), QStringLiteral("25"));
    expense->editCell(e0101, 3);
    QTest::keyClick(expense->editor(), Qt::Key_Backspace);
    QTest::keyClick(expense->editor(), Qt::Key_Backspace);
    QCOMPARE(expense->text(e0101, 3), QString());
    // Nothing typed can stay (the deletion was made for 31/12/2014 only):
    // whether to go on, and Enter is No, leaving the screen and its date.
    const QString goOn = "The amounts typed for branch 00301 on 31/12/2014 are not saved, and none of them can stay for "
                         "branch 00301 on 31/12/2015: the figures stored for I0101 on 31/12/2015 are shown in place of "
                         "what was typed there. Go on with branch 00301 on 31/12/2015?";
    log.answerEnter();
    acceptDate(w.get(), "31/12/2015");
    QCOMPARE(log.texts(), QStringList{goOn});
    QCOMPARE(w->findChild<QLineEdit *>("TxtClosingDate")->text(), QStringLiteral("31/12/2014"));
    QCOMPARE(amountAt(w.get(), 0, 0), QStringLiteral("70"));
    QCOMPARE(w->findChild<QLabel *>("lblTotalIncome")->text(), QStringLiteral("70.00"));
    log.clear();
    log.answerYes();
    acceptDate(w.get(), "31/12/2015");
    QCOMPARE(log.texts(), QStringList{goOn});
    QCOMPARE(w->grid(0)->key(0), QStringLiteral("I0101"));
    QCOMPARE(amountAt(w.get(), 0, 0), QStringLiteral("43.21"));
    QCOMPARE(expense->text(e0101, 3), QStringLiteral("10"));
    typeAt(w.get(), 0, 0, "70");
    // The control totals: income 70, expenditure 10 and the profit of 60.
    for (const char *name : {"txtCheckTotalIncome", "txtCheckTotalExpense"}) {
        auto *check = w->findChild<QLineEdit *>(name);
        check->setFocus();
        QTest::keyClicks(check, "70");
        QTest::keyClick(check, Qt::Key_Return);
    }
    PressEnterOn(w->findChild<QAbstractButton *>("CmdSave"));
    QCOMPARE(log.last(), QStringLiteral("Record Saved Properly"));
    QCOMPARE(log.count(), 2);
    QCOMPARE(m_db->scalar("SELECT CR_ACCOUNT_FIGURE FROM TBL_CLOSING_ENTRIES WHERE STR_ACCOUNT_CODE = 'I0101' "
                          "AND STR_BRANCH_CODE = ? AND DT_CLOSING_DATE = '2015-12-31'",
                          {Branch})
                 .toLongLong(),
             7000);
}

// Adjusting Credit of main branch 00105 on screen, ADH1 stored for it (5)
// and for the office it keeps, 00201 (6).
static std::unique_ptr<StatementWindow> mainBranchWithAdh1(TestDatabase &db)
{
    for (const auto &[office, paise] : QList<std::pair<const char *, int>>{{"00105", 500}, {"00201", 600}})
        db.exec("INSERT INTO TBL_ADJ_ENTRIES VALUES ('00105', 'ADH1', 'Cr', '2014-12-31', ?, ?)",
                {QString::fromLatin1(office), paise});
    auto w = shownWindow<StatementWindow>("frmAdjAccCrBalance");
    if (w)
        openOn(w.get(), "00105");
    return w;
}

// In a main branch's grid a row is named with its office: every office has
// an ADH1.
void tst_storeunderwindow::mainBranchRowsNamedWithTheirOffice()
{
    MessageLog log;
    auto w = mainBranchWithAdh1(*m_db);
    QVERIFY(w);
    const int own = rowOf(w.get(), "00105", "ADH1");
    const int kept = rowOf(w.get(), "00201", "ADH1");
    QCOMPARE(amountAt(w.get(), kept, 4), QStringLiteral("6"));
    typeAt(w.get(), own, 4, "7");
    typeAt(w.get(), kept, 4, "8");
    m_db->exec("UPDATE TBL_ADJ_ENTRIES SET CR_BALANCE_AMOUNT = 900 WHERE STR_OTHER_BRANCH_CODE = '00201'");
    log.answerYes();
    acceptDateAgain(w.get());
    QCOMPARE(log.texts(), QStringList{"The figures stored for branch 00105 on 31/12/2014 have changed since they were "
                                      "shown, for ADH1 of 00201: what is stored now is shown in place of what was "
                                      "typed there. Keep the other amounts typed?"});
    QCOMPARE(amountAt(w.get(), own, 4), QStringLiteral("7"));
    QCOMPARE(amountAt(w.get(), kept, 4), QStringLiteral("9"));
}

void tst_storeunderwindow::emptiedBesideAChangedFigure_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("Yes") << "Yes";
    QTest::newRow("No") << "No";
}

// The same office and date accepted again: one figure emptied by the clerk,
// another changed in the store under an amount typed. The emptying can stay,
// so the clerk is asked; No brings the emptied figure back.
void tst_storeunderwindow::emptiedBesideAChangedFigure()
{
    QFETCH(QString, answer);
    MessageLog log;
    auto w = mainBranchWithAdh1(*m_db);
    QVERIFY(w);
    const int own = rowOf(w.get(), "00105", "ADH1");
    const int kept = rowOf(w.get(), "00201", "ADH1");
    QCOMPARE(amountAt(w.get(), own, 4), QStringLiteral("5"));
    typeAt(w.get(), own, 4, QString());
    typeAt(w.get(), kept, 4, "8");
    QCOMPARE(amountAt(w.get(), own, 4), QString());
    m_db->exec("UPDATE TBL_ADJ_ENTRIES SET CR_BALANCE_AMOUNT = 900 WHERE STR_OTHER_BRANCH_CODE = '00201'");
    log.clear();
    answerNext(log, answer);
    acceptDateAgain(w.get());
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.shown().last().buttons, Messages::Buttons::YesNo);
    QCOMPARE(amountAt(w.get(), kept, 4), QStringLiteral("9"));
    QCOMPARE(amountAt(w.get(), own, 4), answer == "Yes" ? QString() : QStringLiteral("5"));
    QCOMPARE(w->holdsUnsavedAmounts(), answer == "Yes");
    // Asked once: accepting the same again asks nothing more.
    acceptDateAgain(w.get());
    QCOMPARE(log.count(), 1);
}

void tst_storeunderwindow::sameOfficeNamedWithTheDateEmptied_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("field");
    QTest::newRow("closing entries") << "frmLAClosingEntries" << 3 << 0;
    QTest::newRow("grid of accounts") << "frmDepositsAnalysis" << 1 << 4;
    QTest::newRow("statement of boxes") << "frmMaturityGroupingLoan" << 0 << 1;
}

// The date box emptied, the office the amounts were typed for named again:
// its figures are read with a date, so nothing is asked before one is given.
void tst_storeunderwindow::sameOfficeNamedWithTheDateEmptied()
{
    QFETCH(QString, window);
    QFETCH(int, row);
    QFETCH(int, field);
    MessageLog log;
    auto w = shownWindow<EntryWindow>(window);
    QVERIFY(w);
    openOn(w.get(), Branch);
    typeAt(w.get(), row, field, "7");
    auto *date = w->findChild<QLineEdit *>("TxtClosingDate");
    date->setFocus();
    date->clear();
    QTest::keyClick(date, Qt::Key_Return);
    QCoreApplication::processEvents();
    log.clear();
    EnterBranch(w->findChild<QLineEdit *>("txtBRCode"), Branch);
    QCOMPARE(log.texts(), QStringList());
    QCOMPARE(amountAt(w.get(), row, field), QStringLiteral("7"));
    QVERIFY(w->holdsUnsavedAmounts());
}

void tst_storeunderwindow::storeUnreadableAtALoad_data()
{
    QTest::addColumn<bool>("branch");   // named again; else the date accepted again
    QTest::newRow("the date accepted again") << false;
    QTest::newRow("the branch named again") << true;
}

// What is stored cannot be read when the date is accepted or the branch
// named again: that is named once, the screen stays as it was, and no
// question claims figures changed that it never read.
void tst_storeunderwindow::storeUnreadableAtALoad()
{
    QFETCH(bool, branch);
    m_db->exec("INSERT INTO TBL_ADJ_ENTRIES VALUES ('00105', 'ADH1', 'Cr', '2014-12-31', '00105', 500)");
    MessageLog log;
    auto w = shownWindow<StatementWindow>("frmAdjAccCrBalance");
    QVERIFY(w);
    openOn(w.get(), "00105");
    const int own = rowOf(w.get(), "00105", "ADH1");
    QCOMPARE(amountAt(w.get(), own, 4), QStringLiteral("5"));
    typeAt(w.get(), own, 4, "7");
    const QStringList before = screen(w.get());
    m_db->exec("ALTER TABLE TBL_ADJ_ENTRIES RENAME TO TBL_ADJ_ENTRIES_AWAY");
    log.clear();
    if (branch)
        EnterBranch(w->findChild<QLineEdit *>("txtBRCode"), "00105");
    else
        acceptDateAgain(w.get());
    QCOMPARE(log.count(), 1);
    for (const QString &said : log.texts())
        QVERIFY2(said.contains("no such table: TBL_ADJ_ENTRIES"), qPrintable(said));
    m_db->exec("ALTER TABLE TBL_ADJ_ENTRIES_AWAY RENAME TO TBL_ADJ_ENTRIES");
    QCOMPARE(screen(w.get()), before);
    QVERIFY(w->holdsUnsavedAmounts());
}

// No to the question about typed amounts empties them, not the control
// totals typed beside them: they stay as a branch or date accepted leaves them.
void tst_storeunderwindow::controlTotalsStayThroughNo()
{
    MessageLog log;
    auto w = shownWindow<ClosingEntryWindow>("frmLAClosingEntries");
    QVERIFY(w);
    openOn(w.get(), Branch);
    typeAt(w.get(), 3, 0, "7");
    auto *check = w->findChild<QLineEdit *>("txtCheckTotalAssets");
    check->setText("1007");
    log.answerNo();
    acceptDate(w.get(), "31/12/2015");
    QCOMPARE(log.count(), 1);
    QCOMPARE(amountAt(w.get(), 3, 0), QString());
    QCOMPARE(check->text(), QStringLiteral("1007"));
}

void tst_storeunderwindow::anotherBranchNamedWithoutALoad_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("code");     // the row of this account, or
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");    // over 00301's stored figure; empty: the figure deleted
    QTest::addColumn<QString>("then");     // "back": 00301 named again; "date": 31/12/2015 accepted
    QTest::addColumn<QString>("answer");   // to the question at 00302
    // A deletion stays for the office and date of the last load, accepted again.
    QTest::newRow("investment, deleted") << "frmInvestmentAnalysis" << QString() << 0 << 4 << QString() << "back"
                                         << "Yes";
    QTest::newRow("maturity loans, deleted") << "frmMaturityGroupingLoan" << QString() << 0 << 1 << QString()
                                             << "back" << "Yes";
    QTest::newRow("assets and liabilities, deleted") << "frmLAClosingEntries" << "A0201" << 0 << 0 << QString()
                                                     << "back" << "Yes";
    // Back where the amount was typed nothing more is asked; where the
    // branch keeps the figures, the window shows what it counts as loaded.
    for (const char *answer : {"Yes", "No"}) {
        QTest::addRow("maturity loans, %s, back", answer) << "frmMaturityGroupingLoan" << QString() << 0 << 1 << "7"
                                                          << "back" << answer;
        QTest::addRow("borrowing gen., %s, back", answer) << "frmBorrowingAnalysisGenSec" << QString() << 0 << 1
                                                          << "7" << "back" << answer;
        QTest::addRow("written-off, %s, back", answer) << "frmWrittenOffLoanAccAnalysis" << QString() << 0 << 1 << "7"
                                                       << "back" << answer;
        QTest::addRow("interest suspense, %s, back", answer) << "frmInterestSuspenseAnalysis" << QString() << 0 << 4
                                                             << "7" << "back" << answer;
    }
    // Kept for 00302, they are still named where they were typed.
    QTest::newRow("adjusting credit, Yes, date") << "frmAdjAccCrBalance" << QString() << 0 << 4 << "7" << "date"
                                                 << "Yes";
    QTest::newRow("assets and liabilities, Yes, date") << "frmLAClosingEntries" << "A0201" << 0 << 0 << "7" << "date"
                                                       << "Yes";
}

// Another branch named and no date accepted for it: nothing is loaded, so
// the amounts still belong to the office and date of the last load.
void tst_storeunderwindow::anotherBranchNamedWithoutALoad()
{
    QFETCH(QString, window);
    QFETCH(QString, code);
    QFETCH(int, row);
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, then);
    QFETCH(QString, answer);
    storeStatement(*m_db, window, "4321");
    // 00302 holds no figure for the row: what was typed stays there.
    if (then == "date" && !code.isEmpty())
        m_db->exec("DELETE FROM TBL_CLOSING_ENTRIES WHERE STR_BRANCH_CODE = '00302' AND STR_ACCOUNT_CODE = ?", {code});
    MessageLog log;
    auto w = shownWindow<EntryWindow>(window);
    QVERIFY(w);
    auto *branch = w->findChild<QLineEdit *>("txtBRCode");
    openOn(w.get(), Branch);
    if (!code.isEmpty())
        row = rowOf(w.get(), Branch, code);
    const QString there = amountAt(w.get(), row, field);
    QVERIFY(!there.isEmpty());
    typeAt(w.get(), row, field, typed);
    answerNext(log, answer);
    EnterBranch(branch, "00302");
    const QString question = QStringLiteral("The amounts typed for branch 00301 on 31/12/2014 are not saved. "
                                            "Keep them for branch %1?");
    QStringList asked;
    if (!typed.isEmpty())
        asked << question.arg("00302 on 31/12/2014");
    QCOMPARE(log.texts(), asked);
    // Under 00302's name the screen shows none of 00301's figures, and Save
    // asks for 00302's date.
    QCOMPARE(loadedOnScreen(w.get()), QStringList());
    grabForReview(w.get(), QStringLiteral("%1_other_branch_%2").arg(window, answer));
    PressEnterOn(w->findChild<QAbstractButton *>("CmdSave"));
    QCOMPARE(log.texts(), asked << DateNotAccepted);

    if (then == "date") {
        acceptDate(w.get(), "31/12/2015");
        QCOMPARE(log.texts(), asked << question.arg("00302 on 31/12/2015"));
        QCOMPARE(amountAt(w.get(), row, field), typed);
        return;
    }
    EnterBranch(branch, Branch);
    QCOMPARE(log.texts(), asked);
    const QString shown = answer == "No" ? there : typed;
    QCOMPARE(amountAt(w.get(), row, field), shown);
    grabForReview(w.get(), QStringLiteral("%1_back_%2").arg(window, answer));
    // Save checks what is on screen, or asks for the date first where
    // naming a branch asks for it again.
    const auto *s = qobject_cast<StatementWindow *>(w.get());
    const bool branchKeepsFigures = s && !s->model().description().branchEmptiesFigures;
    log.clear();
    PressEnterOn(w->findChild<QAbstractButton *>("CmdSave"));
    QCOMPARE(log.texts().contains(DateNotAccepted), !branchKeepsFigures);
    acceptDateAgain(w.get());
    QCOMPARE(amountAt(w.get(), row, field), shown);
    QVERIFY(!log.texts().join(u' ').contains("Keep them"));
}

void tst_storeunderwindow::unseenStoredRowsAreAskedFor_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("account");   // taken out of the ledger (or the list): the stored row is not shown
    QTest::addColumn<QString>("rows");      // what the window lists; empty: the row is listed
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<Typed>>("typed");   // the statement made to agree with the ledger left
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shown");
    struct Case
    {
        const char *name, *window, *account, *stored;
        QList<Typed> typed;
        const char *shown;   // what the window shows of them
        const char *rows = "";
    };
    // Statements read only with a ledger figure, and rows read only with their own.
    const QList<Case> cases{
        {"borrowing gen.", "frmBorrowingAnalysisGenSec", "L1201",
         "TBL_ANALYSIS_BORROW VALUES ('00301', '2014-12-31', 60000, 40000)", {},
         "Payable on Demand 600.00 and Others 400.00|replaces them with the figures on screen"},
        {"borrowing sec.", "frmBorrowingAnalysisSecurities", "L1301",
         "TBL_BORROW_SECURITY VALUES ('00301', '2014-12-31', 60000, 40000)", {},
         "With Securities 600.00 and Without Securities 400.00|replaces them with the figures on screen"},
        {"bills", "frmBillsLCAnalysis", "L2402",
         "TBL_BLCREDIT_ANALYSIS VALUES ('00301', 'L2402', 'O', '2014-12-31', 60000, 40000, 0, 0)",
         typedRow(0, 4, {"1000"}) + typedRow(2, 4, {"1000"}) + typedRow(3, 4, {"1000"}),
         "Outstanding L2402 Foreign Bills Lodged (Directors 600.00, Government 400.00)|deletes them"},
        {"interest suspense", "frmInterestSuspenseAnalysis", "L2610",
         "TBL_INTEREST_SUSPENSE VALUES ('00301', 'L2610', '2014-12-31', 100000, 0, 0, 0)",
         typedRow(0, 4, {"1000", "0", "0", "0"}),
         "L2610 Interest Reserve Panel Interest (Opening Balance 1000.00)|deletes them"},
        {"deposits", "frmDepositsAnalysis", "L0102",
         "TBL_ANALYSIS_DEPOSITS VALUES ('00301', 'L0102', '2014-12-31', 60000, 40000)", typedRow(0, 4, {"1000", "0"}),
         "L0102 L0102 (From Banks 600.00, Other Than Banks 400.00)|deletes them"},
        // Rows the window no longer lists: an account that no longer performs
        // transactions, an office its main branch no longer keeps, a head
        // this office does not have (appended from another).
        {"deposits, account not listed", "frmDepositsAnalysis", "L0102",
         "TBL_ANALYSIS_DEPOSITS VALUES ('00301', 'L0102', '2014-12-31', 60000, 40000)", typedRow(0, 4, {"1000", "0"}),
         "L0102 (From Banks 600.00, Other Than Banks 400.00)", "accounts this window does not list"},
        {"adjusting credit, office not kept", "frmAdjAccCrBalance", "",
         "TBL_ADJ_ENTRIES VALUES ('00301', 'ADH1', 'Cr', '2014-12-31', '00302', 4321)",
         typedRow(0, 4, {"600"}) + typedRow(1, 4, {"400"}), "ADH1 of 00302 43.21", "offices it no longer keeps"},
        {"investment, head not listed", "frmInvestmentAnalysis", "",
         "TBL_INVESTMENT_ENTRIES VALUES ('00301', 'IH9', '2014-12-31', 'Govt.', 4321)",
         typedRow(0, 4, {"600"}) + typedRow(1, 4, {"400"}), "IH9 43.21", "heads this window does not list"},
    };
    for (const Case &c : cases)
        for (const char *answer : {"Yes", "No", "Enter", "Esc"})
            QTest::addRow("%s, %s", c.name, answer) << QString::fromLatin1(c.window) << QString::fromLatin1(c.account)
                                                    << QString::fromLatin1(c.rows) << QString::fromLatin1(c.stored)
                                                    << c.typed << QString::fromLatin1(answer)
                                                    << QString::fromLatin1(c.shown);
    // Deleted elsewhere, and the date accepted again: nothing is left to ask about.
    const Case &head = cases.last();
    QTest::newRow("investment, head not listed, deleted elsewhere")
        << QString::fromLatin1(head.window) << QString() << QString::fromLatin1(head.rows)
        << QString::fromLatin1(head.stored) << head.typed << "gone" << QString();
}

// Save replaces every stored row of its key: one the window did not show,
// for want of a ledger figure, is replaced only when the clerk says so.
void tst_storeunderwindow::unseenStoredRowsAreAskedFor()
{
    QFETCH(QString, window);
    QFETCH(QString, account);
    QFETCH(QString, rows);
    QFETCH(QString, stored);
    QFETCH(QList<Typed>, typed);
    QFETCH(QString, answer);
    QFETCH(QString, shown);
    if (rows.isEmpty())
        m_db->exec("DELETE FROM TBL_CLOSING_ENTRIES WHERE STR_ACCOUNT_CODE = ? AND STR_BRANCH_CODE = ? "
                   "AND DT_CLOSING_DATE = '2014-12-31'",
                   {account, Branch});
    else if (!account.isEmpty())
        m_db->exec("UPDATE TBL_ACCOUNT SET TRANSACTION_STATUS = 'N' WHERE STR_ACCOUNT_CODE = ?", {account});
    m_db->exec("INSERT INTO " + stored);
    const QStringList before = everyStoredRow();
    MessageLog log;
    auto w = shownWindow(window);
    QVERIFY(w);
    openOn(w.get(), Branch);
    typeAmounts(w.get(), typed);
    const QStringList onScreen = amountTexts(w->model());
    log.clear();
    if (answer == "gone") {
        m_db->exec("DELETE FROM " + stored.section(u' ', 0, 0));
        acceptDateAgain(w.get());
        PressEnterOn(w->findChild<QAbstractButton *>("CmdSave"));
        QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
        return;
    }
    answerNext(log, answer);
    PressEnterOn(w->findChild<QAbstractButton *>("CmdSave"));
    // Named as the window shows them.
    const QString why = rows.isEmpty()
        ? QStringLiteral("%1. They are not on screen, because the ledger holds no figure for them, and Save %2.")
              .arg(shown.section(u'|', 0, 0), shown.section(u'|', 1))
        : QStringLiteral("%1: %2. They are not on screen, and Save deletes them.").arg(rows, shown);
    QStringList said{QStringLiteral("Branch 00301 has figures stored on 31/12/2014 for %1 Save, Confirm?").arg(why)};
    if (answer == "Yes") {
        QCOMPARE(log.texts(), said << "Record Saved Properly");
        QVERIFY(everyStoredRow() != before);
        return;
    }
    // Not saved: nothing more is said, and the window stays as it was.
    QCOMPARE(log.texts(), said);
    QCOMPARE(everyStoredRow(), before);
    QCOMPARE(amountTexts(w->model()), onScreen);
}

void tst_storeunderwindow::changeUnderTheWindowToldOnce_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("othersTyped");   // an amount typed beside it stays: the question of keeping them
    for (const char *window : {"frmInvestmentAnalysis", "frmLAClosingEntries", "frmBorrowingAnalysisGenSec"})
        for (const bool others : {false, true})
            // The borrowing statement is one row: its figures change together.
            if (!others || QLatin1String(window) != "frmBorrowingAnalysisGenSec")
                QTest::addRow("%s, %s", window, others ? "others typed" : "alone")
                    << QString::fromLatin1(window) << others;
}

// A figure typed over and changed in the store while the clerk is in another
// window: coming back says nothing; the date accepted again shows the figure
// of now and says so, once. A Yes to keeping the others is not asked again.
void tst_storeunderwindow::changeUnderTheWindowToldOnce()
{
    QFETCH(QString, window);
    QFETCH(bool, othersTyped);
    const bool closing = isClosingWindow(window);
    const StatementCase c = statementCase(window);
    storeStatement(*m_db, window, "6000");
    MessageLog log;
    QMdiArea area;
    area.resize(1100, 760);
    auto *w = qobject_cast<EntryWindow *>(WindowRegistry::instance().create(window));
    QVERIFY(w);
    QMdiSubWindow *sub = area.addSubWindow(w);
    QMdiSubWindow *other = area.addSubWindow(new QWidget);
    area.show();
    QApplication::setActiveWindow(&area);
    area.setActiveSubWindow(sub);
    openOn(w, Branch);
    const int field = closing ? 0 : c.field;
    const QString account = closing ? firstGrid(w).first->key(0) : QString();
    typeAt(w, 0, field, "65");
    if (othersTyped)
        typeAt(w, 1, field, "7");
    if (closing) {
        m_db->exec("DELETE FROM TBL_CLOSING_ENTRIES WHERE STR_ACCOUNT_CODE = ? AND STR_BRANCH_CODE = ? "
                   "AND DT_CLOSING_DATE = '2014-12-31'",
                   {account, Branch});
        m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, '2014-12-31', 7000, 'u', '2015-01-05 10:00:00')",
                   {account, Branch});
    } else {
        m_db->exec(QStringLiteral("DELETE FROM %1 WHERE STR_BRANCH_CODE = ?").arg(c.table), {Branch});
        storeStatement(*m_db, window, "7000");
    }
    log.clear();
    area.setActiveSubWindow(other);
    area.setActiveSubWindow(sub);
    QCoreApplication::processEvents();
    QCOMPARE(log.texts(), QStringList());
    log.answerYes();
    acceptDateAgain(w);
    QCOMPARE(log.count(), 1);
    QVERIFY2(log.last().startsWith("The figures stored for branch 00301 on 31/12/2014 have changed since they were "
                                   "shown, for "),
             qPrintable(log.last()));
    QCOMPARE(log.last().endsWith("Keep the other amounts typed?"), othersTyped);
    QCOMPARE(amountAt(w, 0, field), QStringLiteral("70"));
    if (othersTyped)
        QCOMPARE(amountAt(w, 1, field), QStringLiteral("7"));
    acceptDateAgain(w);
    QCOMPARE(log.count(), 1);
}

void tst_storeunderwindow::questionBeforeALoad_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("typed");   // "office code=amount"; empty: over the stored figure of row 0
    QTest::addColumn<QString>("to");          // "00302": a branch named; "31/12/2015": a date accepted
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("then");        // after No, the box left: "click Save", or "Tab" then Save
    // None can stay where a figure is stored: whether to go on.
    for (const char *window : {"frmAdjAccDrBalance", "frmInvestmentAnalysis", "frmAnnualClosingReturnLoansAdvances",
                               "frmMaturityGroupingLoan", "frmLAClosingEntries"}) {
        for (const char *answer : {"Yes", "No"})
            QTest::addRow("%s, go on, %s", window, answer) << QString::fromLatin1(window) << Branch << QStringList()
                                                           << "00302" << QString::fromLatin1(answer) << "click Save";
        QTest::addRow("%s, go on, No, Tab", window)
            << QString::fromLatin1(window) << Branch << QStringList() << "00302" << "No" << "Tab";
        QTest::addRow("%s, go on at a date, No", window)
            << QString::fromLatin1(window) << Branch << QStringList() << "31/12/2015" << "No" << "click Save";
    }
    // Some can stay, one row is not listed there: whether the others stay.
    for (const char *answer : {"Yes", "No"})
        QTest::addRow("frmAdjAccCrBalance, keep the others, %s", answer)
            << "frmAdjAccCrBalance" << "00105" << QStringList{"00105 ADH1=7", "00201 ADH1=8"} << Branch
            << QString::fromLatin1(answer) << QString();
}

// While the question is open the screen is that of before; No to going on
// leaves it so and the next action works with it (Save with the date shown);
// no Difference is left over amounts an answer emptied.
void tst_storeunderwindow::questionBeforeALoad()
{
    QFETCH(QString, window);
    QFETCH(QString, from);
    QFETCH(QStringList, typed);
    QFETCH(QString, to);
    QFETCH(QString, answer);
    QFETCH(QString, then);
    const StatementCase c = statementCase(window);
    storeStatement(*m_db, window, "4321");
    if (!c.table.isEmpty())
        for (const auto &[what, by] : {std::pair{"'00301'", "'00302'"}, std::pair{"'2014-12-31'", "'2015-12-31'"}})
            m_db->exec(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                           .arg(c.table, QString(c.stored).replace(what, by).replace(u'?', "4321")));
    MessageLog log;
    auto w = shownWindow<EntryWindow>(window);
    QVERIFY(w);
    auto *branch = w->findChild<QLineEdit *>("txtBRCode");
    auto *date = w->findChild<QLineEdit *>("TxtClosingDate");
    const bool atDate = to.contains(u'/');
    QLineEdit *box = atDate ? date : branch;
    openOn(w.get(), from);
    const int field = isClosingWindow(window) ? 0 : c.field;
    if (typed.isEmpty())
        typeAt(w.get(), 0, field, "7");
    for (const QString &t : typed) {
        const int row = rowOf(w.get(), t.section(u' ', 0, 0), t.section(u' ', 1).section(u'=', 0, 0));
        QVERIFY2(row >= 0, qPrintable(t));
        typeAt(w.get(), row, field, t.section(u'=', 1));
    }
    const QStringList before = screen(w.get());
    log.clear();
    answerNext(log, answer);
    {
        const ScreenAtQuestions asked(w.get());
        if (atDate)
            acceptDate(w.get(), to);
        else
            EnterBranch(branch, to);
        QCOMPARE(asked.seen.size(), 1);
        const QString typedInto = box->objectName() + u'=';
        QCOMPARE(without(asked.seen.first(), typedInto), without(before, typedInto));
    }
    QCOMPARE(log.count(), 1);
    // Gone on, or the typed amounts emptied.
    if (answer == "Yes" || !typed.isEmpty()) {
        differenceAgrees(w.get());
        return;
    }
    QCOMPARE(screen(w.get()), before);
    if (then == "Tab")
        grabForReview(w.get(), window + "_after_no");
    // The box is left for Save: Save answers for the branch and date on screen.
    log.clear();
    if (then == "Tab") {
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(log.texts(), QStringList());
        QCOMPARE(screen(w.get()), before);
        PressEnterOn(w->findChild<QAbstractButton *>("CmdSave"));
    } else {
        box->setFocus();
        QTest::mouseClick(w->findChild<QAbstractButton *>("CmdSave"), Qt::LeftButton);
    }
    QVERIFY2(!asksForTheDate(log.texts()), qPrintable(log.texts().join(u'|')));
    QVERIFY(!log.texts().isEmpty());
}

void tst_storeunderwindow::noOpensNoPicker_data()
{
    QTest::addColumn<QString>("window");
    for (const char *window : {"frmAdjAccCrBalance", "frmMaturityGroupingLoan", "frmLAClosingEntries"})
        QTest::newRow(window) << QString::fromLatin1(window);
}

// After a Clear, an amount typed and a branch named that holds a figure
// there: No to going on empties the box as it was, and opens no picker.
void tst_storeunderwindow::noOpensNoPicker()
{
    QFETCH(QString, window);
    storeStatement(*m_db, window, "4321");
    MessageLog log;
    PickerAnswers picker;
    auto w = shownWindow<EntryWindow>(window);
    QVERIFY(w);
    auto *branch = w->findChild<QLineEdit *>("txtBRCode");
    openOn(w.get(), Branch);
    PressEnterOn(w->findChild<QAbstractButton *>("cmdClear"));
    const int field = isClosingWindow(window) ? 0 : statementCase(window).field;
    typeAt(w.get(), 0, field, "7");
    const QStringList before = screen(w.get());
    log.clear();
    log.answerNo();
    EnterBranch(branch, Branch);
    QCOMPARE(log.count(), 1);
    QVERIFY2(log.last().endsWith("Go on with branch 00301 on 31/12/2014?"), qPrintable(log.last()));
    QCOMPARE(picker.opened(), 0);
    QCOMPARE(screen(w.get()), before);
    QCOMPARE(amountAt(w.get(), 0, field), QStringLiteral("7"));
}

void tst_storeunderwindow::rowListedSinceAsksForTheDate_data()
{
    QTest::addColumn<QStringList>("change");   // to the heads while the figures are on screen
    QTest::addColumn<bool>("listsIH3");
    const QString add = QStringLiteral("INSERT INTO TBL_INVESTMENT_HEAD VALUES ('IH3', 'Bonds', 'Govt.')");
    const QString drop = QStringLiteral("DELETE FROM TBL_INVESTMENT_HEAD WHERE STR_INVEST_HCODE = 'IH2'");
    QTest::newRow("a head listed after the others") << QStringList{add} << true;
    QTest::newRow("a head in place of another") << QStringList{drop, add} << true;
    QTest::newRow("a head no longer listed") << QStringList{drop} << false;
}

// The branch on screen, its box left, keeps its figures only while it lists
// the rows they were read for: a head listed since, with a figure stored,
// is read with the date.
void tst_storeunderwindow::rowListedSinceAsksForTheDate()
{
    QFETCH(QStringList, change);
    QFETCH(bool, listsIH3);
    m_db->exec("INSERT INTO TBL_INVESTMENT_ENTRIES VALUES ('00301', 'IH3', '2014-12-31', 'Govt.', 4321)");
    MessageLog log;
    auto w = shownWindow<StatementWindow>("frmInvestmentAnalysis");
    QVERIFY(w);
    auto *branch = w->findChild<QLineEdit *>("txtBRCode");
    openOn(w.get(), Branch);
    QCOMPARE(w->model().find(Branch, "IH3"), -1);
    // Nothing changed: the box left for the grid keeps the figures, and the
    // focus where it went.
    branch->setFocus();
    w->grid()->setFocus(Qt::MouseFocusReason);
    QTest::qWait(0);
    QVERIFY(w->grid()->isAncestorOf(QApplication::focusWidget()) || w->grid()->hasFocus());
    QVERIFY(log.texts().isEmpty());
    for (const QString &sql : change)
        m_db->exec(sql);
    log.clear();
    branch->setFocus();
    QTest::keyClick(branch, Qt::Key_Tab);
    PressEnterOn(w->findChild<QAbstractButton *>("CmdSave"));
    QCOMPARE(log.texts(), QStringList{DateNotAccepted});
    if (!listsIH3)
        return;
    acceptDateAgain(w.get());
    QCOMPARE(amountAt(w.get(), w->model().find(Branch, "IH3"), 4), QStringLiteral("43.21"));
}

void tst_storeunderwindow::anotherProgramMeetsALoadOrASave_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("holds");   // what another program holds as the clerk presses Enter or Save
    QTest::addColumn<QString>("when");    // "save": Save; "date": Enter on the date
    QTest::addColumn<QString>("said");    // empty: nothing
    for (const char *window : {"frmBillsLCAnalysis", "frmMaturityGroupingDeposits"}) {
        for (const QString holds : {AnotherProgram::Reader, AnotherProgram::Writer, AnotherProgram::Exclusive}) {
            const bool exclusive = holds == QLatin1String(AnotherProgram::Exclusive);
            const char *who = whoHolds(holds);
            QTest::addRow("%s, %s before Save", window, who)
                << QString::fromLatin1(window) << holds << "save" << notSavedBeside(holds);
            QTest::addRow("%s, %s before the date's Enter", window, who)
                << QString::fromLatin1(window) << holds << "date"
                << (exclusive ? toldOfAnotherProgram(holds, QStringLiteral("try again")) : QString());
        }
    }
}

// Another program holding the database as the clerk presses Save, or Enter
// on the date: the clerk is told the cause in words, SQLite's code and the
// way on, and the screen stays as it was. Once it has gone, the date
// accepted again asks nothing, the typed figures stay, and Save stores them.
void tst_storeunderwindow::anotherProgramMeetsALoadOrASave()
{
    QFETCH(QString, window);
    QFETCH(QString, holds);
    QFETCH(QString, when);
    QFETCH(QString, said);
    const StatementCase c = statementCase(window);
    storeStatement(*m_db, window, "4321");
    MessageLog log;
    auto w = shownWindow<StatementWindow>(window);
    QVERIFY(w);
    openOn(w.get(), Branch);
    typeAmounts(w.get(), c.balanced);
    const QStringList before = everyStoredRow();
    const QStringList typed = screen(w.get());
    const Seam<int> moment(DatabaseFile::setBusyWaitForTests, 100, -1);
    {
        AnotherProgram other(m_db->file());
        QVERIFY(other.hold(holds));
        if (when == "save")
            PressEnterOn(w->findChild<QAbstractButton *>("CmdSave"));
        else
            acceptDateAgain(w.get());
    }
    QCOMPARE(log.texts(), said.isEmpty() ? QStringList() : QStringList{said});
    QCOMPARE(everyStoredRow(), before);
    QCOMPARE(screen(w.get()), typed);
    grabForReview(w.get(), QString::fromLatin1(QTest::currentDataTag()).remove(u',').remove(u'\'').replace(u' ', u'_'));

    log.clear();
    acceptDateAgain(w.get());
    QCOMPARE(log.texts(), QStringList());
    QCOMPARE(screen(w.get()), typed);
    PressEnterOn(w->findChild<QAbstractButton *>("CmdSave"));
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    auto fresh = shownWindow<StatementWindow>(window);
    openOn(fresh.get(), Branch);
    for (const Typed &t : c.balanced)
        QCOMPARE(Money::parse(fresh->model().text(t.row, t.field)), Money::parse(t.text));
}

void tst_storeunderwindow::gridWaitsThroughAFailedLoad_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("suspense") << "frmAnalysisOfSuspenseAccount";
    QTest::newRow("adjusting") << "frmAdjAccCrBalance";
}

// A grid that waits for the date stays closed while another program stops
// its load: nothing can be typed for figures the window never read. Once
// the program has gone, the date accepted again opens it on the stored figures.
void tst_storeunderwindow::gridWaitsThroughAFailedLoad()
{
    QFETCH(QString, window);
    storeStatement(*m_db, window, "4321");
    MessageLog log;
    auto w = shownWindow<StatementWindow>(window);
    QVERIFY(w && w->grid());
    auto *branch = w->findChild<QLineEdit *>("txtBRCode");
    branch->setFocus();
    QTest::keyClicks(branch, Branch);
    QTest::keyClick(branch, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(!w->grid()->isEnabled());
    const Seam<int> moment(DatabaseFile::setBusyWaitForTests, 100, -1);
    {
        AnotherProgram other(m_db->file());
        QVERIFY(other.hold(AnotherProgram::Exclusive));
        acceptDateAgain(w.get());
    }
    QCOMPARE(log.texts(), QStringList{toldOfAnotherProgram(AnotherProgram::Exclusive, QStringLiteral("try again"))});
    QVERIFY(!w->grid()->isEnabled());
    QVERIFY(w->findChild<QLineEdit *>("TxtClosingDate")->hasFocus());
    grabForReview(w.get(), QStringLiteral("grid_waits_") + QLatin1String(QTest::currentDataTag()));

    log.clear();
    acceptDateAgain(w.get());
    QCOMPARE(log.texts(), QStringList());
    QVERIFY(w->grid()->isEnabled());
    QVERIFY2(loadedOnScreen(w.get()).join(u' ').contains(QLatin1String("=43.21")),
             qPrintable(loadedOnScreen(w.get()).join(u' ')));
}

void tst_storeunderwindow::noPutsBackTheDateTypingBeganAt_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("office");   // named after the load of 00301 on 31/12/2014
    QTest::addColumn<QString>("back");     // the date No puts back
    QTest::newRow("another branch named") << "frmMaturityGroupingLoan" << "00302" << "31/12/2013";
    // The branch's figures stay on screen: typing over them belongs to their date.
    QTest::newRow("the same branch named again, its figures kept")
        << "frmMaturityGroupingLoan" << Branch << "31/12/2014";
    QTest::newRow("the same branch named again, its figures emptied")
        << "frmBillsLCAnalysis" << Branch << "31/12/2013";
}

// Typing begun under a branch named since the last load, at a date not
// accepted (the picker's button leaves the date box unchecked): No to the
// question of another date puts back the date the amounts were typed at,
// never the date of figures no longer on screen.
void tst_storeunderwindow::noPutsBackTheDateTypingBeganAt()
{
    QFETCH(QString, window);
    QFETCH(QString, office);
    QFETCH(QString, back);
    const StatementCase c = statementCase(window);
    m_db->exec(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                   .arg(c.table, QString(c.stored).replace("'00301'", "'" + office + "'")
                                     .replace("'2014-12-31'", "'2015-12-31'").replace(u'?', "4321")));
    MessageLog log;
    auto w = shownWindow<StatementWindow>(window);
    QVERIFY(w);
    auto *date = w->findChild<QLineEdit *>("TxtClosingDate");
    openOn(w.get(), Branch);
    date->setText(QStringLiteral("31/12/2013"));
    EnterBranch(w->findChild<QLineEdit *>("txtBRCode"), office);
    typeAt(w.get(), 0, c.field, "7");
    QCOMPARE(log.texts(), QStringList());
    log.answerNo();
    acceptDate(w.get(), QStringLiteral("31/12/2015"));
    QCOMPARE(log.count(), 1);
    QCOMPARE(date->text(), back);
    QCOMPARE(amountAt(w.get(), 0, c.field), QStringLiteral("7"));
}

QTEST_MAIN(tst_storeunderwindow)
#include "tst_storeunderwindow.moc"
