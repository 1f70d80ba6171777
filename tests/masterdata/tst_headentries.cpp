/*
 * Tests the head entry window for every HeadDescription that HeadStore provides, against a fresh
 * test database per test. Window shows one frmHeadEntries built from the description found by
 * window name and reaches its controls by object name. seedHead writes rows straight into the
 * description's table, and headRow reads back the name and third column. Data-driven tests repeat
 * over every description through addWindows, and the description's third kind (Type with two radio
 * options, Percent, or none) decides which extra checks apply. Further tests cover code proposals,
 * numeric ordering, percentage reading, a failed save, tab order, and layout inside the MDI main
 * form.
 */
#include "core/db/appstate.h"
#include "core/values/money.h"
#include "core/shell/frmmdiform.h"
#include "core/window/windowregistry.h"
#include "masterdata/frmheadentries.h"
#include "masterdata/headstore.h"
#include "masterdata/masterdata.h"
#include "statements/suspense.h"
#include "grab.h"
#include "look.h"
#include "testsupport.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

namespace {
// Stops the whole run with qFatal on an unknown window name, so a misspelt name cannot let a test
// pass.
const HeadDescription &desc(const QString &window)
{
    const HeadDescription *d = HeadStore::description(window);
    if (!d)
        qFatal("no description %s", qPrintable(window));
    return *d;
}

struct Window
{
    frmHeadEntries w;
    explicit Window(const QString &name) : w(desc(name))
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    // qFatal on a missing control instead of returning null, so the helpers below can dereference
    // the result directly.
    template<typename T> T *get(const QString &name) const
    {
        T *c = w.findChild<T *>(name);
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }
    QLineEdit *code() const { return get<QLineEdit>("txtCode"); }
    QLineEdit *name() const { return get<QLineEdit>("txtDescription"); }
    QLineEdit *percent() const { return get<QLineEdit>("txtdeppercent"); }
    QTableWidget *grid() const { return get<QTableWidget>("GridList"); }
    void save() const { QTest::mouseClick(get<QPushButton>("CmdSave"), Qt::LeftButton); }
    // A missing item reads as an empty string, so codes and cell also work on the empty row.
    QString cell(int r, int c) const
    {
        const QTableWidgetItem *i = grid()->item(r, c);
        return i ? i->text() : QString();
    }
    // Column 1 holds the code, under the "Account ID" heading. Column 0 is hidden and holds the
    // number after the prefix, column 2 the name and column 3 the third value.
    QStringList codes() const
    {
        QStringList out;
        for (int r = 0; r < grid()->rowCount(); ++r)
            out << cell(r, 1);
        return out;
    }
    // A click on the row the way the user clicks it.
    void clickRow(int r) const
    {
        // Aims at the centre of the row's name cell and clicks the viewport, so the window's own
        // click handling loads the row.
        const QRect rect = grid()->visualRect(grid()->model()->index(r, 2));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void enterName(const QString &text) const
    {
        // Selects everything first so the typed text replaces a name loaded from a clicked row.
        name()->selectAll();
        QTest::keyClicks(name(), text);
    }
};

QVariantList headRow(const HeadDescription &d, const QString &code)
{
    // With no third column, a literal NULL keeps the query at two columns, and the row reads back
    // with an invalid QVariant. This lets tests compare it with QVariant(). Returns an empty list
    // when no row has the code.
    const QString third = d.thirdColumn.isEmpty() ? QStringLiteral("NULL") : d.thirdColumn;
    QSqlQuery q = runQuery(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?").arg(d.nameColumn, third, d.table, d.codeColumn),
                           {code});
    if (!q.next())
        return {};
    return {q.value(0), d.thirdColumn.isEmpty() ? QVariant() : q.value(1)};
}

void seedHead(TestDatabase &db, const HeadDescription &d, const QString &code, const QString &name,
              const QVariant &third = {})
{
    // Writes code and name only, or code, name and third when the description has a third column;
    // the third argument is ignored otherwise.
    if (d.thirdColumn.isEmpty())
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(d.table, d.codeColumn, d.nameColumn),
                {code, name});
    else
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                    .arg(d.table, d.codeColumn, d.nameColumn, d.thirdColumn),
                {code, name, third});
}

void addWindows()
{
    QTest::addColumn<QString>("window");
    // One data row per description, named after its window.
    for (const HeadDescription &d : HeadStore::descriptions())
        QTest::newRow(qPrintable(d.windowName)) << d.windowName;
}
} // namespace

class tst_headentries : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void emptyTableProposesFirstCode_data() { addWindows(); }
    void emptyTableProposesFirstCode();
    void addThroughWindow_data() { addWindows(); }
    void addThroughWindow();
    void tenHeadsOrderedByNumber();
    void headsOrderAlikeInEveryList();
    void clickedHeadIsReplaced_data() { addWindows(); }
    void clickedHeadIsReplaced();
    void proposalSkipsStoredCodes_data();
    void proposalSkipsStoredCodes();
    void namesChecksAndLiterals_data();
    void namesChecksAndLiterals();
    void percentageReadsLeniently_data();
    void percentageReadsLeniently();
    void percentageReadsAsAnAmountBoxDoes();
    void failedSaveKeepsHead();
    void tabOrder_data() { addWindows(); }
    void tabOrder();
    void registeredCaptionsAndLayout();

private:
    TestDatabase *m_db = nullptr;
};

void tst_headentries::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isOpen());
}

void tst_headentries::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void tst_headentries::emptyTableProposesFirstCode()
{
    QFETCH(QString, window);
    const HeadDescription &d = desc(window);
    MessageLog log;
    Window win(window);
    // On an empty table the proposal is the prefix plus 1. The code box is read-only, so only a
    // proposal or a row click changes it.
    QCOMPARE(win.code()->text(), d.prefix + "1");
    QVERIFY(win.code()->isReadOnly());
    QCOMPARE(win.w.objectName(), window);
    QCOMPARE(win.get<QLabel>("lblTitle")->text(), d.caption);
    // The grid has three columns, or four when the description has a third column.
    QCOMPARE(win.grid()->columnCount(), d.thirdColumn.isEmpty() ? 3 : 4);
    QVERIFY(win.grid()->isColumnHidden(0));
    QCOMPARE(win.grid()->horizontalHeaderItem(1)->text(), QStringLiteral("Account ID"));
    // Even an empty table shows one row, and clicking it loads nothing and shows no message.
    QCOMPARE(win.grid()->rowCount(), 1);
    QTRY_COMPARE(QApplication::focusWidget(), win.name());
    // A click on the empty row does nothing.
    win.clickRow(0);
    QCOMPARE(win.code()->text(), d.prefix + "1");
    QVERIFY(win.name()->text().isEmpty());
    QCOMPARE(log.count(), 0);
}

void tst_headentries::addThroughWindow()
{
    QFETCH(QString, window);
    const HeadDescription &d = desc(window);
    MessageLog log;
    Window win(window);
    QTest::keyClicks(win.name(), "First head");
    QVariant expected;
    // Type windows start with the first option checked, so the head stores first.value. A Percent
    // head whose box was never touched stores 0.0.
    if (d.third == HeadDescription::Third::Type) {
        QVERIFY(win.get<QRadioButton>(d.first.objectName)->isChecked());
        QCOMPARE(win.get<QRadioButton>(d.second.objectName)->text(), d.second.caption);
        expected = d.first.value;
    } else if (d.third == HeadDescription::Third::Percent) {
        expected = 0.0;   // never entered
    }
    // Enter walks to Save (through the percentage), Enter on Save saves.
    QTest::keyClick(win.name(), Qt::Key_Return);
    if (d.third == HeadDescription::Third::Percent) {
        QCOMPARE(QApplication::focusWidget(), win.percent());
        QTest::keyClick(win.percent(), Qt::Key_Return);
        QCOMPARE(win.percent()->text(), QStringLiteral("0"));
    }
    QCOMPARE(QApplication::focusWidget(), win.get<QPushButton>("CmdSave"));
    QTest::keyClick(win.get<QPushButton>("CmdSave"), Qt::Key_Return);
    QCOMPARE(log.texts(), QStringList{"Record saved properly"});
    QCOMPARE(headRow(d, d.prefix + "1"), (QVariantList{"First head", expected}));

    // Picks the second option before the second head; the option stays checked after the save.
    if (d.third == HeadDescription::Third::Type)
        win.get<QRadioButton>(d.second.objectName)->click();
    // After a save the proposal moves on to the next number and the name box is cleared.
    QCOMPARE(win.code()->text(), d.prefix + "2");
    QVERIFY(win.name()->text().isEmpty());
    QTest::keyClicks(win.name(), "Second head");
    if (d.third == HeadDescription::Third::Percent)
        QTest::keyClicks(win.percent(), "12.5");
    win.save();
    if (d.third == HeadDescription::Third::Type)
        expected = d.second.value;
    else if (d.third == HeadDescription::Third::Percent)
        expected = 12.5;
    QCOMPARE(headRow(d, d.prefix + "2"), (QVariantList{"Second head", expected}));
    QCOMPARE(m_db->count(d.table), 2);
    QCOMPARE(win.codes(), (QStringList{d.prefix + "1", d.prefix + "2"}));
    QCOMPARE(win.cell(1, 2), QStringLiteral("Second head"));
    if (d.third == HeadDescription::Third::Type) {
        QCOMPARE(win.cell(1, 3), d.second.value);
        // The options keep their state after a save.
        QVERIFY(win.get<QRadioButton>(d.second.objectName)->isChecked());
    } else if (d.third == HeadDescription::Third::Percent) {
        // The grid shows 0 and 12.5. The percentage box is cleared after the save, unlike the
        // radio options.
        QCOMPARE(win.cell(0, 3), QStringLiteral("0"));
        QCOMPARE(win.cell(1, 3), QStringLiteral("12.5"));
        QVERIFY(win.percent()->text().isEmpty());
    }
    QCOMPARE(win.code()->text(), d.prefix + "3");
}

void tst_headentries::tenHeadsOrderedByNumber()
{
    const HeadDescription &d = desc("frmAdjustmentHead");
    // Seeded out of order: odd numbers get "Dr" and even numbers "Cr". The proposal ADH11 is one
    // past the highest number, and the grid sorts by number, so ADH10 comes last rather than after
    // ADH1.
    for (int i : {10, 2, 9, 1, 3, 4, 5, 6, 7, 8})
        seedHead(*m_db, d, QStringLiteral("ADH%1").arg(i), QStringLiteral("Head %1").arg(i), i % 2 ? "Dr" : "Cr");
    MessageLog log;
    Window win("frmAdjustmentHead");
    QCOMPARE(win.code()->text(), QStringLiteral("ADH11"));
    QStringList expected;
    for (int i = 1; i <= 10; ++i)
        expected << QStringLiteral("ADH%1").arg(i);
    QCOMPARE(win.codes(), expected);
    QCOMPARE(win.cell(9, 0), QStringLiteral("10"));
    // Ten is even, so the tenth row shows "Cr".
    QCOMPARE(win.cell(9, 3), QStringLiteral("Cr"));
}

// The head list and the statement order heads by the whole number after the
// prefix, however many digits it has.
void tst_headentries::headsOrderAlikeInEveryList()
{
    const HeadDescription &d = desc("frmSuspenseHead");
    // Suffixes from one to five digits. A plain text sort would put SH10 and SH12000 before SH2.
    for (const char *code : {"SH10", "SH12000", "SH2", "SH9999", "SH1"})
        seedHead(*m_db, d, QString::fromLatin1(code), QStringLiteral("Head"));
    const QStringList expected{"SH1", "SH2", "SH10", "SH9999", "SH12000"};
    const auto listed = HeadStore::list(d);
    QVERIFY(listed);
    QStringList codes;
    for (const HeadRow &r : *listed)
        codes << r.code;
    QCOMPARE(codes, expected);
    // The suspense statement built for "00301" must list its heads in the same numeric order as
    // the head list.
    StatementModel statement(SuspenseStatement());
    QVERIFY(statement.buildRows("00301", {"00301"}));
    codes.clear();
    for (int r = 0; r < statement.rowCount(); ++r)
        codes << statement.row(r).code;
    QCOMPARE(codes, expected);
}

void tst_headentries::clickedHeadIsReplaced()
{
    QFETCH(QString, window);
    const HeadDescription &d = desc(window);
    const bool typed = d.third == HeadDescription::Third::Type;
    const bool percent = d.third == HeadDescription::Third::Percent;
    // Three heads are seeded. Typed windows store second.value, Percent windows 10, 20 and 30, and
    // the others no third value.
    for (int i = 1; i <= 3; ++i)
        seedHead(*m_db, d, d.prefix + QString::number(i), QStringLiteral("Head %1").arg(i),
                 typed ? QVariant(d.second.value) : percent ? QVariant(10.0 * i) : QVariant());
    MessageLog log;
    Window win(window);
    // Clicking row 1 loads the second head into the boxes. After the save the count stays at 3 and
    // the proposal returns to 4, so the clicked head was overwritten, not added.
    QCOMPARE(win.code()->text(), d.prefix + "4");
    win.clickRow(1);
    QCOMPARE(win.code()->text(), d.prefix + "2");
    QCOMPARE(win.name()->text(), QStringLiteral("Head 2"));
    if (typed)   // the click sets the options from the row
        QVERIFY(win.get<QRadioButton>(d.second.objectName)->isChecked());
    if (percent)
        QCOMPARE(win.percent()->text(), QStringLiteral("20"));
    win.enterName("Renamed");
    win.save();
    QCOMPARE(log.last(), QStringLiteral("Record saved properly"));
    QCOMPARE(m_db->count(d.table), 3);
    // The rewritten head keeps the third value it was loaded with, 20.0 in the Percent case.
    QCOMPARE(headRow(d, d.prefix + "2"),
             (QVariantList{"Renamed", typed ? QVariant(d.second.value) : percent ? QVariant(20.0) : QVariant()}));
    QCOMPARE(headRow(d, d.prefix + "1").value(0), QVariant("Head 1"));
    QCOMPARE(win.code()->text(), d.prefix + "4");
    QCOMPARE(win.codes(), (QStringList{d.prefix + "1", d.prefix + "2", d.prefix + "3"}));
    QCOMPARE(win.cell(1, 2), QStringLiteral("Renamed"));
}

void tst_headentries::proposalSkipsStoredCodes_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("proposals");   // before and after each of three saves
    QTest::newRow("middle head only") << "frmAdjustmentHead" << QStringList{"ADH2"}
                                      << QStringList{"ADH3", "ADH4", "ADH5", "ADH6"};
    QTest::newRow("gap below") << "frmSuspenseHead" << QStringList{"SH1", "SH3"}
                               << QStringList{"SH4", "SH5", "SH6", "SH7"};
    QTest::newRow("first free") << "frmInvestmentHead" << QStringList{"IH6"}
                                << QStringList{"IH2", "IH3", "IH4", "IH5"};
    // The lower-case ash2 counts as a stored code, so proposals start at ASH4.
    QTest::newRow("other case") << "frmAssetSubHead" << QStringList{"ash2", "ASH3"}
                                << QStringList{"ASH4", "ASH5", "ASH6", "ASH7"};
}

void tst_headentries::proposalSkipsStoredCodes()
{
    QFETCH(QString, window);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, proposals);
    const HeadDescription &d = desc(window);
    for (const QString &code : stored)
        seedHead(*m_db, d, code, "Kept " + code, d.third == HeadDescription::Third::Type ? QVariant(d.first.value) : QVariant());
    MessageLog log;
    Window win(window);
    // Checks each proposal, then saves a new head, except after the last one. That makes three
    // saves, hence a row count of stored plus proposals minus one.
    for (int i = 0; i < proposals.size(); ++i) {
        QCOMPARE(win.code()->text(), proposals[i]);
        if (i + 1 == proposals.size())
            break;
        QTest::keyClicks(win.name(), QStringLiteral("New %1").arg(i));
        win.save();
    }
    QCOMPARE(m_db->count(d.table), int(stored.size() + proposals.size() - 1));
    // Seeded heads keep their names through the new saves.
    for (const QString &code : stored)
        QCOMPARE(headRow(d, code).value(0).toString(), "Kept " + code);
}

void tst_headentries::namesChecksAndLiterals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Only an empty name is refused. Blanks, quotes and SQL-looking text are all saved exactly as
    // typed.
    QTest::newRow("empty") << "" << "Provide description.";
    QTest::newRow("blanks") << "   " << "Record saved properly";
    QTest::newRow("quotes") << "Sundry 'A' \"B\"" << "Record saved properly";
    QTest::newRow("sql") << "x'); DELETE FROM TBL_ADJ_HEAD; --" << "Record saved properly";
}

void tst_headentries::namesChecksAndLiterals()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    const HeadDescription &d = desc("frmAdjustmentHead");
    seedHead(*m_db, d, "ADH1", "Existing", "Dr");
    MessageLog log;
    Window win("frmAdjustmentHead");
    // Credit is chosen first, so the new head stores "Cr" while ADH1 keeps its "Dr".
    win.get<QRadioButton>("optCredit")->click();
    QTest::keyClicks(win.name(), name);
    win.save();
    QCOMPARE(log.texts(), QStringList{message});
    if (name.isEmpty()) {
        QCOMPARE(m_db->count(d.table), 1);
        // QTRY_COMPARE waits, since the focus returns to the name box only once events are
        // processed.
        QTRY_COMPARE(QApplication::focusWidget(), win.name());
        return;
    }
    QCOMPARE(m_db->count(d.table), 2);
    QCOMPARE(headRow(d, "ADH2"), (QVariantList{name, "Cr"}));
    QCOMPARE(headRow(d, "ADH1"), (QVariantList{"Existing", "Dr"}));
}

void tst_headentries::percentageReadsLeniently_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    // Lenient reading: a % sign and inner blanks are skipped, and a second point ends the number,
    // so "1.2.3" reads 1.2. Words or empty text read 0.
    QTest::newRow("plain") << "15" << 15.0;
    QTest::newRow("decimals") << "6.25" << 6.25;
    QTest::newRow("sign") << "7.5%" << 7.5;
    QTest::newRow("blanks inside") << " 1 0 .5" << 10.5;
    QTest::newRow("words") << "ten" << 0.0;
    QTest::newRow("two points") << "1.2.3" << 1.2;
    QTest::newRow("empty") << "" << 0.0;
}

void tst_headentries::percentageReadsLeniently()
{
    QFETCH(QString, typed);
    QFETCH(double, stored);
    // The text is checked first through readPercent itself, then through the window, whose save
    // must store the same value.
    QCOMPARE(HeadStore::readPercent(typed), stored);
    const HeadDescription &d = desc("frmAssetSubHead");
    seedHead(*m_db, d, "ASH1", "Furniture", 10.0);
    MessageLog log;
    Window win("frmAssetSubHead");
    win.clickRow(0);
    // A stored 10.0 is shown as "10", without decimals.
    QCOMPARE(win.percent()->text(), QStringLiteral("10"));
    win.percent()->clear();
    QTest::keyClicks(win.percent(), typed);
    win.save();
    QCOMPARE(log.texts(), QStringList{"Record saved properly"});
    // The head is rewritten, never lost.
    QCOMPARE(m_db->count(d.table), 1);
    QCOMPARE(headRow(d, "ASH1"), (QVariantList{"Furniture", stored}));
    // The grid cell shows percentText of the stored value.
    QCOMPARE(win.cell(0, 3), HeadStore::percentText(stored));
}

void tst_headentries::percentageReadsAsAnAmountBoxDoes()
{
    // One reading for both boxes: the same blanks are skipped, the same
    // number taken; only the decimals beyond the second are kept here.
    const QStringList texts{"12abc", " 1 0 .5", "1\t5", "1\r\n5", QStringLiteral("1\u00a05"), "- 2", "+.5",
                            "7.", "1.2.3", "", "  ", "abc", "-"};
    for (const QString &typed : texts)
        QVERIFY2(HeadStore::readPercent(typed) == Money::parse(typed).toDouble(), qPrintable(typed));
    QCOMPARE(HeadStore::readPercent("12.345"), 12.345);
}

void tst_headentries::failedSaveKeepsHead()
{
    const HeadDescription &d = desc("frmInvestmentHead");
    seedHead(*m_db, d, "IH1", "Govt. securities", "Govt.");
    MessageLog log;
    Window win("frmInvestmentHead");
    // Installed after the window has loaded, so only the save's insert is refused.
    m_db->exec("CREATE TRIGGER no_insert BEFORE INSERT ON TBL_INVESTMENT_HEAD BEGIN SELECT RAISE(ABORT, 'refused'); END");
    win.clickRow(0);
    QVERIFY(win.get<QRadioButton>("optGovt")->isChecked());
    win.get<QRadioButton>("optOther")->click();
    win.enterName("Shares");
    win.save();
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.shown().first().icon, Messages::Icon::Critical);
    // IH1 keeps its old name and type after the refused insert, and the database has no
    // transaction left open.
    QCOMPARE(headRow(d, "IH1"), (QVariantList{"Govt. securities", "Govt."}));
    QCOMPARE(m_db->count(d.table), 1);
    // The typed name stays in the box after the failure.
    QCOMPARE(win.name()->text(), QStringLiteral("Shares"));
    QVERIFY(!appState().db.inTransaction());
}

void tst_headentries::tabOrder()
{
    QFETCH(QString, window);
    const HeadDescription &d = desc(window);
    MessageLog log;
    Window win(window);
    QTRY_COMPARE(QApplication::focusWidget(), win.name());
    // The expected walk is name, then the first option or the percentage box, then Save, Exit and
    // the grid, and back to the name. Each pass records the focus and then presses Tab, so the
    // final entry checks the wrap-around.
    QStringList expected{"txtDescription"};
    if (d.third == HeadDescription::Third::Type)
        expected << d.first.objectName;
    else if (d.third == HeadDescription::Third::Percent)
        expected << "txtdeppercent";
    expected << "CmdSave" << "cmdExit" << "GridList" << "txtDescription";
    QStringList walk;
    for (int i = 0; i < expected.size(); ++i) {
        walk << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(walk, expected);
}

void tst_headentries::registeredCaptionsAndLayout()
{
    seedHead(*m_db, desc("frmAdjustmentHead"), "ADH1", "Sundry creditors", "Cr");
    seedHead(*m_db, desc("frmAdjustmentHead"), "ADH2", "Sundry debtors", "Dr");
    seedHead(*m_db, desc("frmInvestmentHead"), "IH1", "Government securities", "Govt.");
    seedHead(*m_db, desc("frmAssetSubHead"), "ASH1", "Furniture and fixtures", 10.0);
    seedHead(*m_db, desc("frmSuspenseHead"), "SH1", "Sundry suspense");
    MessageLog log;
    // Registration comes first so that showChild can open each window by its name.
    registerMasterdataWindows(WindowRegistry::instance());
    frmMDIForm main;
    // A fixed size, so lookProblem and the column widths are judged at one known size.
    main.resize(1200, 800);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    for (const HeadDescription &d : HeadStore::descriptions()) {
        QWidget *w = main.showChild(d.windowName);
        QVERIFY(qobject_cast<frmHeadEntries *>(w));
        QCOMPARE(static_cast<frmHeadEntries *>(w)->description().table, d.table);
        QCOMPARE(lookProblem(w), QString());
        // Every heading fits its column.
        auto *grid = w->findChild<QTableWidget *>("GridList");
        // Starts at 1 because column 0 is hidden.
        for (int c = 1; c < grid->columnCount(); ++c)
            QVERIFY(grid->columnWidth(c)
                    >= grid->horizontalHeader()->fontMetrics().horizontalAdvance(grid->horizontalHeaderItem(c)->text()));
        grabForReview(&main, d.windowName);
        QTest::mouseClick(w->findChild<QPushButton *>("cmdExit"), Qt::LeftButton);
        // Waits for the MDI area to empty, so each window is opened and checked on its own.
        QTRY_VERIFY(main.mdiArea()->subWindowList().isEmpty());
    }
    // No window opened in the loop showed any message.
    QCOMPARE(log.count(), 0);
}

QTEST_MAIN(tst_headentries)
#include "tst_headentries.moc"
