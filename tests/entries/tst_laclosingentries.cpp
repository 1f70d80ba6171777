// The assets-and-liabilities window, driven through its widgets; and the
// rules it shares with the income-and-expenditure window.
#include "anotherprogram.h"
#include "closingfixture.h"
#include "core/db/databasefile.h"
#include "core/window/branchpicker.h"
#include "entries/frmieclosingentries.h"
#include "entries/frmlaclosingentries.h"
#include "grab.h"
#include "statementdriver.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <memory>
#include <thread>

namespace {
// A new window, shown and active.
template <typename Window>
std::unique_ptr<Window> shown()
{
    auto w = std::make_unique<Window>();
    w->show();
    QApplication::setActiveWindow(w.get());
    return w;
}

// The window and its controls, found by their names.
struct LA
{
    std::unique_ptr<frmLAClosingEntries> owned;
    frmLAClosingEntries *w;
    QLineEdit *branch, *date, *checkAssets, *checkLiabilities;
    QLabel *branchName, *totalAssets, *totalLiabilities, *diffAssets, *diffLiabilities, *currentAsset;
    AmountGrid *assets, *liabilities;
    QPushButton *save, *clear;

    // A window of its own, shown and active.
    LA() : owned(shown<frmLAClosingEntries>()) { find(owned.get()); }
    // A window that lives elsewhere (in an MDI area).
    explicit LA(frmLAClosingEntries *window) { find(window); }

    void find(frmLAClosingEntries *window)
    {
        w = window;
        branch = w->findChild<QLineEdit *>("txtBRCode");
        date = w->findChild<QLineEdit *>("TxtClosingDate");
        checkAssets = w->findChild<QLineEdit *>("txtCheckTotalAssets");
        checkLiabilities = w->findChild<QLineEdit *>("txtCheckTotalLA");
        branchName = w->findChild<QLabel *>("lblBranchName");
        totalAssets = w->findChild<QLabel *>("lblTotalAssets");
        totalLiabilities = w->findChild<QLabel *>("lblTotalLB");
        diffAssets = w->findChild<QLabel *>("lblDifferenceAssets");
        diffLiabilities = w->findChild<QLabel *>("lblDifferenceLB");
        currentAsset = w->findChild<QLabel *>("lblAssetsSubCategories");
        assets = w->findChild<AmountGrid *>("gridAssets");
        liabilities = w->findChild<AmountGrid *>("gridLiabilites");
        save = w->findChild<QPushButton *>("CmdSave");
        clear = w->findChild<QPushButton *>("cmdClear");
    }
    // Branch, Enter, and (when given) the date, Enter: the editor then stands on the first asset.
    void enter(const QString &code, const QString &dateText = QStringLiteral("31/12/2014"))
    {
        branch->setFocus();
        QTest::keyClicks(branch, code);
        QTest::keyClick(branch, Qt::Key_Return);
        QCoreApplication::processEvents();
        if (!date->hasFocus())
            return;
        date->clear();
        QTest::keyClicks(date, dateText);
        QTest::keyClick(date, Qt::Key_Return);
    }
    QStringList codes(AmountGrid *g) const
    {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << g->text(r, 0);
        return out;
    }
    QString amountOf(AmountGrid *g, const QString &code) const { return g->text(g->rowOf(code), 2); }
    // Walks both grids typing the amounts.
    void keyGrids(const QString &assetAmounts, const QString &liabilityAmounts)
    {
        keyGrid(assets, amounts(assetAmounts));
        keyGrid(liabilities, amounts(liabilityAmounts));
    }
    // The two control totals, then Enter on Save.
    void keyChecksAndSave(const QString &checkA, const QString &checkL)
    {
        QVERIFY(checkAssets->hasFocus());
        keyFocused(checkA);
        QVERIFY(checkLiabilities->hasFocus());
        keyFocused(checkL);
        QVERIFY(save->hasFocus());
        QTest::keyClick(save, Qt::Key_Return);
    }
};

// Either closing-entry window, by the data tag's first word.
std::unique_ptr<ClosingEntryWindow> closingWindow(const QString &which)
{
    if (which == QLatin1String("assets"))
        return shown<frmLAClosingEntries>();
    return shown<frmIEClosingEntries>();
}

// Branch, Enter; then the date, Enter.
void openClosing(QWidget *w, const QString &code, const QString &dateText = QStringLiteral("31/12/2014"))
{
    auto *branch = w->findChild<QLineEdit *>("txtBRCode");
    auto *date = w->findChild<QLineEdit *>("TxtClosingDate");
    branch->setFocus();
    branch->selectAll();
    QTest::keyClicks(branch, code);
    QTest::keyClick(branch, Qt::Key_Return);
    QCoreApplication::processEvents();
    date->setFocus();
    date->setText(dateText);
    QTest::keyClick(date, Qt::Key_Return);
    QCoreApplication::processEvents();
}

QString amountOf(const AmountGrid *g, const QString &code)
{
    return g->text(g->rowOf(code), g->amountColumns().first());
}

// Types into an account's amount through the editor, then Enter.
void typeAmount(AmountGrid *g, const QString &code, const QString &text)
{
    g->editCell(g->rowOf(code), g->amountColumns().first());
    QTest::keyClicks(g->editor(), text);
    QTest::keyClick(g->editor(), Qt::Key_Return);
}

// Every box, label and amount of a window, as the clerk sees them.
QStringList screenOf(const ClosingEntryWindow *w)
{
    QStringList out;
    for (const QLineEdit *box : w->findChildren<QLineEdit *>())
        if (!box->objectName().isEmpty() && !w->grid(0)->isAncestorOf(box) && !w->grid(1)->isAncestorOf(box))
            out << box->objectName() + u'=' + box->text();
    for (const QLabel *label : w->findChildren<QLabel *>())
        if (!label->objectName().isEmpty())
            out << label->objectName() + u'=' + label->text();
    for (int i = 0; i < 2; ++i)
        out << GridColumn(w->grid(i), w->grid(i)->amountColumns().first()).join(u'|');
    out.sort();
    return out;
}

QString ih6(const QString &branch)
{
    QSqlQuery q = runQuery("SELECT STR_INVEST_TYPE, CR_INVESTMENT_AMT FROM TBL_INVESTMENT_ENTRIES WHERE "
                           "STR_BRANCH_CODE = ? AND DT_CLOSING_DATE = '2014-12-31' AND STR_INVEST_HCODE = 'IH6'",
                           {branch});
    QStringList out;
    while (q.next())
        out << q.value(0).toString() + u'=' + q.value(1).toString();
    return out.join(u',');
}
} // namespace

class tst_laclosingentries : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keyWholeReturn_data();
    void keyWholeReturn();
    void walkTotalsAndDifferences();
    void refusals_data();
    void refusals();
    void unlistedRowsNamed_data();
    void unlistedRowsNamed();
    void failedWriteKeepsOldRows();
    void saveBesideAnotherProgram_data();
    void saveBesideAnotherProgram();
    void failedReadLeavesTheScreenAsItWas_data();
    void failedReadLeavesTheScreenAsItWas();
    void reloadRecheckAndRefill();
    void branchAndDateInput_data();
    void branchAndDateInput();
    void amountInput_data();
    void amountInput();
    void controlTotalShowsWhatItCounts_data();
    void controlTotalShowsWhatItCounts();
    void subTotals_data();
    void subTotals();
    void pickerFillsGrids();
    void figuresBelongToTheirOfficeAndDate_data();
    void figuresBelongToTheirOfficeAndDate();
    void totalTooLargeIsNeverShown();
    void editorOutlivesAMenuOrAnotherProgram_data() { branchOfBlanksIsTakenAsEmpty_data(); }
    void editorOutlivesAMenuOrAnotherProgram();
    void branchOfBlanksIsTakenAsEmpty_data();
    void branchOfBlanksIsTakenAsEmpty();
    void sameOfficeAndDateAgainKeepsTypedFigures_data();
    void sameOfficeAndDateAgainKeepsTypedFigures();
    void figureChangedUnderTypingShows_data() { figuresBelongToTheirOfficeAndDate_data(); }
    void figureChangedUnderTypingShows();
    void noLeavesTheScreenAsItWas_data();
    void noLeavesTheScreenAsItWas();

private:
    TestDatabase *m_db = nullptr;
};

void tst_laclosingentries::init()
{
    m_db = new TestDatabase;
    seedClosingChart(*m_db);
}

void tst_laclosingentries::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void tst_laclosingentries::keyWholeReturn_data()
{
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QStringList>("assetCodes");
    QTest::addColumn<QStringList>("liabilityCodes");
    QTest::addColumn<QString>("assetAmounts");
    QTest::addColumn<QString>("liabilityAmounts");
    QTest::addColumn<QString>("checkTotal");
    QTest::addColumn<QString>("shownTotal");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("investment");

    QTest::newRow("branch office")
        << "00105" << QStringList{"A0101", "A0102", "A0301", "A0302", "A0201", "A0401", "A0402", "A0601"}
        << QStringList{"L0101", "L0102", "L2401"}
        << "A0101=1000.10;A0102=.2;A0301=;A0302=0;A0201=500;A0401=250.5;A0601=300"
        << "L0101=1500.5;L0102=250.3;L2401=300" << "2050.8" << "2050.80"
        << QStringList{"I0101=700000", "L0101=150050", "L0102=25030", "L2401=30000", "A0101=100010",
                       "A0102=20", "A0201=50000", "A0401=25050", "A0601=30000"}
        << "Govt.=50000";
    QTest::newRow("head office")
        << "00018" << QStringList{"A0101", "A0103", "A0301", "A0302", "A0201", "A0401", "A0402", "A0601"}
        << QStringList{"L0101", "L0102", "L0103", "L2401"}
        << "A0103=5000;A0301=;A0601=75.25" << "L0102=1000;L0103=4000;L2401=75.25" << "5075.25" << "5075.25"
        << QStringList{"I0101=700000", "L0102=100000", "L0103=400000", "L2401=7525", "A0103=500000", "A0601=7525"}
        << QString();
}

void tst_laclosingentries::keyWholeReturn()
{
    QFETCH(QString, branch);
    QFETCH(QStringList, assetCodes);
    QFETCH(QStringList, liabilityCodes);
    QFETCH(QString, assetAmounts);
    QFETCH(QString, liabilityAmounts);
    QFETCH(QString, checkTotal);
    QFETCH(QString, shownTotal);
    QFETCH(QStringList, stored);
    QFETCH(QString, investment);

    // Income rows of the branch and date survive; its old asset row goes; so
    // does the investment row when A0201 is no longer stored.
    seedFigure(*m_db, branch, "I0101", 700000);
    seedFigure(*m_db, branch, "A0301", 99900);
    seedFigure(*m_db, branch, "A0301", 11100, "2013-12-31");
    m_db->exec("INSERT INTO TBL_INVESTMENT_ENTRIES VALUES (?, 'IH6', '2014-12-31', 'Govt.', 123)", {branch});

    MessageLog log;
    LA la;
    la.enter(branch);
    QCOMPARE(la.codes(la.assets), assetCodes);
    QCOMPARE(la.codes(la.liabilities), liabilityCodes);
    QVERIFY(!la.branchName->text().isEmpty());
    QCOMPARE(la.amountOf(la.assets, "A0301"), QStringLiteral("999"));   // the saved figure
    QCOMPARE(la.totalAssets->text(), QStringLiteral("999"));
    QVERIFY(la.assets->editor()->hasFocus());
    QCOMPARE(la.assets->editor()->objectName(), QStringLiteral("txtgridasset"));

    la.keyGrids(assetAmounts, liabilityAmounts);
    QCOMPARE(la.totalAssets->text(), shownTotal);
    QCOMPARE(la.totalLiabilities->text(), shownTotal);
    la.keyChecksAndSave(checkTotal, checkTotal);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(storedFigures(branch), stored);
    QCOMPARE(storedFigures(branch, "2013-12-31"), QStringList{"A0301=11100"});
    QCOMPARE(ih6(branch), investment);
    QSqlQuery q;
    QVERIFY(appState().db.run(q, "SELECT DISTINCT STR_USER_NAME, DT_ENTRY_DATE, STR_BRANCH_CODE FROM "
                                 "TBL_CLOSING_ENTRIES WHERE STR_ACCOUNT_CODE LIKE 'L%'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Rahim"));
    QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(q.value(1).toString()).hasMatch());
    QCOMPARE(q.value(2).toString(), branch);
    QVERIFY(!q.next());

    // Cleared for the next branch of the same date.
    QCOMPARE(la.branch->text(), QString());
    QCOMPARE(la.branchName->text(), QString());
    QCOMPARE(la.date->text(), QStringLiteral("31/12/2014"));
    QCOMPARE(la.totalAssets->text(), QString());
    QCOMPARE(la.checkAssets->text(), QString());
    QCOMPARE(la.diffAssets->text(), QString());
    QCOMPARE(la.assets->total(2), Money());
    QCOMPARE(la.liabilities->total(2), Money());
    QCOMPARE(la.codes(la.assets), assetCodes);
    QCoreApplication::processEvents();
    QVERIFY(la.branch->hasFocus());
}

void tst_laclosingentries::walkTotalsAndDifferences()
{
    MessageLog log;
    LA la;
    la.enter("00105");
    QLineEdit *editor = la.assets->editor();
    QVERIFY(editor->hasFocus());
    QCOMPARE(la.totalAssets->text(), QStringLiteral("0"));
    QCOMPARE(la.currentAsset->text(), QStringLiteral("A0101 - Cash in hand"));
    QTest::keyClick(editor, Qt::Key_Up);   // nothing above the first row
    QCOMPARE(la.assets->currentRow(), 0);
    QTest::keyClicks(editor, "100.5");
    QCOMPARE(la.totalAssets->text(), QStringLiteral("100.50"));
    QCOMPARE(la.diffAssets->text(), QStringLiteral("-100.5"));   // no control total: the total negated
    la.checkAssets->setText("100");
    QCOMPARE(la.diffAssets->text(), QStringLiteral("-0.5"));
    QTest::keyClick(la.checkAssets, Qt::Key_End);
    QCOMPARE(la.diffAssets->text(), QStringLiteral("-0.50"));

    // Down walks like Enter; past the last asset to the first liability.
    la.assets->editCell(la.assets->rowCount() - 1, 2);
    QTest::keyClick(editor, Qt::Key_Down);
    QLineEdit *libEditor = la.liabilities->editor();
    QCOMPARE(libEditor->objectName(), QStringLiteral("txtgridlib"));
    QVERIFY(libEditor->hasFocus());
    QVERIFY(!editor->isVisible());
    QCOMPARE(la.liabilities->currentRow(), 0);
    QTest::keyClick(libEditor, Qt::Key_Up);   // the liabilities do not walk back into the assets
    QVERIFY(libEditor->hasFocus());
    QTest::keyClicks(libEditor, "0.1");
    QTest::keyClick(libEditor, Qt::Key_Return);
    QTest::keyClicks(libEditor, "0.2");
    QCOMPARE(la.totalLiabilities->text(), QStringLiteral("0.30"));
    la.checkLiabilities->setText("0.3");
    QCOMPARE(la.diffLiabilities->text(), QStringLiteral("0"));

    // Tab follows the window's order and opens the grid editors.
    la.date->setFocus();
    QTest::keyClick(la.date, Qt::Key_Tab);   // the date check puts the editor on the first asset
    QVERIFY(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_Tab);
    QVERIFY(libEditor->hasFocus());
    QTest::keyClick(libEditor, Qt::Key_Tab);
    QVERIFY(la.checkAssets->hasFocus());
    QTest::keyClick(la.checkAssets, Qt::Key_Backtab);
    QVERIFY(libEditor->hasFocus());
    QTest::keyClick(libEditor, Qt::Key_Backtab);
    QVERIFY(editor->hasFocus());
    QCOMPARE(log.count(), 0);
}

void tst_laclosingentries::refusals_data()
{
    QTest::addColumn<QString>("assetAmounts");
    QTest::addColumn<QString>("liabilityAmounts");
    QTest::addColumn<QString>("checkAssets");
    QTest::addColumn<QString>("checkLiabilities");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("answer");   // to the question about the row not listed

    const QStringList untouched{"A0103=12300"};
    QTest::newRow("contra pair") << "A0101=500;A0601=500" << "L0101=1000" << "1000" << "1000"
                                 << "Check a/c head A0601 and L2401 must be equal." << "TxtClosingDate" << untouched << "Yes";
    QTest::newRow("unequal totals") << "A0101=500" << "L0101=400" << "500" << "400"
                                    << "Total liabilities and total assets must be equal." << "" << untouched << "Yes";
    QTest::newRow("no control totals") << "A0101=500" << "L0101=500" << "" << ""
                                       << "Check assets entries" << "txtCheckTotalAssets" << untouched << "Yes";
    QTest::newRow("liability control") << "A0101=500" << "L0101=500" << "500" << "50"
                                       << "Check liabilities entries" << "txtCheckTotalLA" << untouched << "Yes";
    QTest::newRow("negative amount") << "A0101=600;A0102=-100" << "L0101=500" << "500" << "500"
                                     << "Amount of a/c head A0102 can not be negative." << "txtgridasset"
                                     << untouched << "Yes";
    QTest::newRow("negative liability") << "A0101=500" << "L0101=600;L2401=-100" << "500" << "500"
                                        << "Check a/c head A0601 and L2401 must be equal." << "TxtClosingDate"
                                        << untouched << "Yes";
    QTest::newRow("negative contra pair") << "A0101=500;A0601=-5" << "L0101=500;L2401=-5" << "495" << "495"
                                          << "Amount of a/c head L2401 can not be negative." << "txtgridlib"
                                          << untouched << "Yes";
    QTest::newRow("sixteen digits") << "A0101=1234567890123456;A0102=100" << "L0101=100" << "100" << "100"
                                    << "Amount of a/c head A0101 is too large." << "txtgridasset" << untouched << "Yes";
    QTest::newRow("nothing typed") << "" << "" << "" << "" << "" << "txtBRCode" << untouched << "Yes";
    QTest::newRow("exact totals") << "A0101=0.1;A0102=0.2" << "L0101=0.3" << "0.3" << ".30"
                                  << "Record Saved Properly" << "txtBRCode"
                                  << QStringList{"L0101=30", "A0101=10", "A0102=20"} << "Yes";
    QTest::newRow("malformed contra amounts") << "A0101=100;A0601=1.2.3" << "L0101=100;L2401=1.2" << "101.2"
                                              << "101.2" << "Record Saved Properly" << "txtBRCode"
                                              << QStringList{"L0101=10000", "L2401=120", "A0101=10000", "A0601=120"} << "Yes";
    QTest::newRow("lone minus in a contra pair") << "A0101=100;A0601=-" << "L0101=100" << "100" << "100"
                                                 << "Record Saved Properly" << "txtBRCode"
                                                 << QStringList{"L0101=10000", "A0101=10000"} << "Yes";
    // The row of the account this office does not list stays unless the clerk says it may go.
    QTest::newRow("row not listed kept") << "A0101=0.1;A0102=0.2" << "L0101=0.3" << "0.3" << "0.3"
                                         << QString() << "" << untouched << "No";
}

void tst_laclosingentries::refusals()
{
    QFETCH(QString, assetAmounts);
    QFETCH(QString, liabilityAmounts);
    QFETCH(QString, checkAssets);
    QFETCH(QString, checkLiabilities);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QStringList, stored);
    QFETCH(QString, answer);

    // A head-office account's row: not on a branch's screen, removed only by
    // a save the clerk has said may remove it.
    seedFigure(*m_db, "00105", "A0103", 12300);
    MessageLog log;
    LA la;
    la.enter("00105");
    keyGrid(la.assets, amounts(assetAmounts));
    keyGrid(la.liabilities, amounts(liabilityAmounts));
    if (QTest::currentTestFailed())
        return;
    la.checkAssets->setText(checkAssets);
    la.checkLiabilities->setText(checkLiabilities);
    answer == "Yes" ? log.answerYes() : log.answerNo();
    QTest::mouseClick(la.save, Qt::LeftButton);
    QCoreApplication::processEvents();
    QStringList said = message.isEmpty() ? QStringList() : QStringList{message};
    if (message == "Record Saved Properly" || answer == "No")
        said.prepend("Branch 00105 has figures stored on 31/12/2014 for accounts this window does not list: "
                     "A0103 123.00. They are not on screen, and Save deletes them. Save, Confirm?");
    QCOMPARE(log.texts(), said);
    if (!focus.isEmpty())
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(storedFigures("00105"), stored);
    // Nothing typed: the window is cleared; not let go: it stays as it was.
    if (message.isEmpty())
        QCOMPARE(la.branch->text(), answer == "Yes" ? QString() : QStringLiteral("00105"));
}

void tst_laclosingentries::unlistedRowsNamed_data()
{
    QTest::addColumn<QStringList>("stored");   // account=paise, besides A0101's
    QTest::addColumn<QString>("named");        // what Save asks about; empty: nothing
    QTest::addColumn<QString>("charted");      // an account added to the chart as written
    // An account stored in other letters is the listed one: on screen, not asked about.
    QTest::newRow("listed, stored in small letters") << QStringList{"a0102=700"} << QString() << QString();
    QTest::newRow("listed in small letters") << QStringList{"A0107=700"} << QString() << "a0107";
    QTest::newRow("four not listed, in code order")
        << QStringList{"A0106=1", "A0104=100", "A0103=12300", "A0105=2"}
        << "A0103 123.00, A0104 1.00, A0105 0.02 and A0106 0.01" << QString();
}

void tst_laclosingentries::unlistedRowsNamed()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, named);
    QFETCH(QString, charted);
    if (!charted.isEmpty())
        seedAccount(*m_db, charted, "Cash in vault", 3, "A101", "Y", "CO");
    for (const QString &s : stored)
        seedFigure(*m_db, "00105", s.section(u'=', 0, 0), s.section(u'=', 1).toLongLong());
    MessageLog log;
    log.answerNo();
    LA la;
    la.enter("00105");
    keyGrid(la.assets, {{"A0101", "100"}});
    const QString total = la.totalAssets->text();
    keyGrid(la.liabilities, {{"L0101", total}});
    la.checkAssets->setText(total);
    la.checkLiabilities->setText(total);
    log.clear();
    QTest::mouseClick(la.save, Qt::LeftButton);
    QCoreApplication::processEvents();
    if (named.isEmpty()) {
        QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
        return;
    }
    QCOMPARE(log.texts(), QStringList{QStringLiteral("Branch 00105 has figures stored on 31/12/2014 for accounts this "
                                                     "window does not list: %1. They are not on screen, and Save "
                                                     "deletes them. Save, Confirm?")
                                          .arg(named)});
}

void tst_laclosingentries::failedWriteKeepsOldRows()
{
    seedFigure(*m_db, "00105", "A0101", 10000);
    seedFigure(*m_db, "00105", "A0201", 40000);
    seedFigure(*m_db, "00105", "L0101", 50000);
    m_db->exec("INSERT INTO TBL_INVESTMENT_ENTRIES VALUES ('00105', 'IH6', '2014-12-31', 'Govt.', 40000)");
    // The last step of the save fails.
    m_db->exec("CREATE TRIGGER investment_full BEFORE INSERT ON TBL_INVESTMENT_ENTRIES "
               "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");

    MessageLog log;
    LA la;
    la.enter("00105");
    QCOMPARE(la.totalAssets->text(), QStringLiteral("500"));
    la.keyGrids("A0201=300", "L0101=400");
    la.keyChecksAndSave("400", "400");
    QCOMPARE(log.count(), 1);
    QVERIFY(log.last().startsWith("The record was not saved; the figures stored before are kept."));
    QVERIFY(log.last().contains("database or disk is full"));
    QCOMPARE(storedFigures("00105"), (QStringList{"A0101=10000", "A0201=40000", "L0101=50000"}));
    QCOMPARE(ih6("00105"), QStringLiteral("Govt.=40000"));
    // The typed figures stay on screen for another try.
    QCOMPARE(la.branch->text(), QStringLiteral("00105"));
    QCOMPARE(la.amountOf(la.assets, "A0201"), QStringLiteral("300"));

    m_db->exec("DROP TRIGGER investment_full");
    log.clear();
    QTest::mouseClick(la.save, Qt::LeftButton);
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(storedFigures("00105"), (QStringList{"L0101=40000", "A0101=10000", "A0201=30000"}));
    QCOMPARE(ih6("00105"), QStringLiteral("Govt.=30000"));
}

void tst_laclosingentries::saveBesideAnotherProgram_data()
{
    QTest::addColumn<QString>("holds");   // what another program runs on the database
    QTest::addColumn<QString>("when");    // as Save begins, before Save, before the date's Enter
    QTest::addColumn<bool>("ends");       // it ends that within the moment a save waits for it
    QTest::addColumn<QString>("said");    // empty: nothing
    const QString reader = AnotherProgram::Reader;
    const QString writer = AnotherProgram::Writer;
    const QString exclusive = AnotherProgram::Exclusive;
    QTest::newRow("a reader as Save begins, past the moment") << reader << "begins" << false << notSavedBeside(reader);
    QTest::newRow("a reader that finishes within the moment") << reader << "begins" << true << "";
    QTest::newRow("a writer as Save begins, past the moment") << writer << "begins" << false << notSavedBeside(writer);
    QTest::newRow("exclusively as Save begins, past the moment")
        << exclusive << "begins" << false << notSavedBeside(exclusive);
    QTest::newRow("exclusively, let go within the moment") << exclusive << "begins" << true << "";
    // Held already when the clerk presses Save, or Enter on the date.
    for (const QString &holds : {reader, writer, exclusive}) {
        const char *who = whoHolds(holds);
        QTest::addRow("%s before Save", who) << holds << "save" << false << notSavedBeside(holds);
        // Only a program that keeps the database for itself stops a read.
        QTest::addRow("%s before the date's Enter", who)
            << holds << "date" << false
            << (holds == exclusive ? toldOfAnotherProgram(holds, QStringLiteral("try again")) : QString());
    }
}

// Another program's lock met by Save is waited for the moment the start
// waits; past it the clerk is told which lock, SQLite's own code, and to
// save again, and the figures stored before are kept. Met by the load of
// the date, it changes nothing on screen. Once it has gone, the date
// accepted again asks nothing, the typed figures stay, and Save stores them.
void tst_laclosingentries::saveBesideAnotherProgram()
{
    QFETCH(QString, holds);
    QFETCH(QString, when);
    QFETCH(bool, ends);
    QFETCH(QString, said);
    seedFigure(*m_db, "00105", "A0101", 10000);
    seedFigure(*m_db, "00105", "A0201", 40000);
    seedFigure(*m_db, "00105", "L0101", 50000);
    m_db->exec("INSERT INTO TBL_INVESTMENT_ENTRIES VALUES ('00105', 'IH6', '2014-12-31', 'Govt.', 40000)");
    const QStringList before = storedFigures("00105");
    const Seam<int> moment(DatabaseFile::setBusyWaitForTests, ends ? 5000 : 100, -1);
    AnotherProgram other(m_db->file());
    QVERIFY(other.isOpen());
    std::thread ending;
    const ChangeAsSaveBegins lock([&] {
        if (when != "begins")
            return;
        QVERIFY(other.hold(holds));
        if (ends)
            ending = std::thread([&other] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                other.finish();
            });
    });

    MessageLog log;
    LA la;
    la.enter("00105");
    la.keyGrids("A0201=300", "L0101=400");
    la.checkAssets->setText("400");
    la.checkLiabilities->setText("400");
    // What the screen counts, whatever form a figure takes (a load shows
    // totals plain); the row the editor stands on is named beside the grid.
    auto figures = [&la] {
        QStringList shown;
        for (const QString &s : screenOf(la.w)) {
            const QString value = s.section(u'=', 1);
            bool number = false;
            const Money m = Money::parse(value, &number);
            if (!s.contains("SubCategories="))
                shown << s.section(u'=', 0, 0) + u'=' + (number && !value.isEmpty() ? m.toFixed() : value);
        }
        return shown;
    };
    const QStringList typed = figures();
    if (when != "begins")
        QVERIFY(other.hold(holds));
    if (when == "date") {
        la.date->setFocus();
        QTest::keyClick(la.date, Qt::Key_Return);
        QCoreApplication::processEvents();
    } else {
        PressEnterOn(la.save);
    }
    if (ending.joinable())
        ending.join();
    other.letGo();
    if (when == "begins")
        QVERIFY(lock.ran());
    const QStringList saved{"L0101=40000", "A0101=10000", "A0201=30000"};
    if (ends) {
        QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
        QCOMPARE(storedFigures("00105"), saved);
        return;
    }
    QCOMPARE(log.texts(), said.isEmpty() ? QStringList() : QStringList{said});
    QCOMPARE(storedFigures("00105"), before);
    QCOMPARE(ih6("00105"), QStringLiteral("Govt.=40000"));
    // The screen is as it was: the typed figures, the totals and the differences.
    QCOMPARE(figures(), typed);

    log.clear();
    la.date->setFocus();
    QTest::keyClick(la.date, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(log.texts(), QStringList());
    QCOMPARE(figures(), typed);
    PressEnterOn(la.save);
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(storedFigures("00105"), saved);
    QCOMPARE(ih6("00105"), QStringLiteral("Govt.=30000"));
}

void tst_laclosingentries::failedReadLeavesTheScreenAsItWas_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("table");     // the one that cannot be read
    QTest::newRow("date accepted again") << "date" << "TBL_CLOSING_ENTRIES";
    QTest::newRow("branch named again") << "branch" << "TBL_CLOSING_ENTRIES";
    QTest::newRow("branch named again, its accounts unread") << "branch" << "TBL_ACCOUNT";
    QTest::newRow("read again by Save in its transaction") << "save" << "TBL_CLOSING_ENTRIES";
}

// The figures or the accounts cannot be read when the date is accepted, the
// branch named again or Save reads them again: the failure is told once
// (Save's: the record was not saved), the screen stays as it was, loaded,
// and no question claims figures it could not read. Once they can be read,
// Save stores what was typed.
void tst_laclosingentries::failedReadLeavesTheScreenAsItWas()
{
    QFETCH(QString, event);
    QFETCH(QString, table);
    seedFigure(*m_db, "00105", "A0101", 100000);
    seedFigure(*m_db, "00105", "L0101", 100000);
    MessageLog log;
    LA la;
    la.enter("00105");
    la.keyGrids("A0101=2500", "L0101=2500");
    la.checkAssets->setText("2500");
    la.checkLiabilities->setText("2500");
    const QStringList before = screenOf(la.w);
    const QString away = QStringLiteral("ALTER TABLE %1 RENAME TO AWAY").arg(table);
    if (event == u"save") {
        const ChangeAsSaveBegins gone([&] { m_db->exec(away); });
        PressEnterOn(la.save);
        QVERIFY(gone.ran());
        QVERIFY2(log.last().startsWith("The record was not saved; the figures stored before are kept."),
                 qPrintable(log.last()));
    } else {
        m_db->exec(away);
        QLineEdit *box = event == u"date" ? la.date : la.branch;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    QCOMPARE(log.count(), 1);
    QVERIFY2(log.last().contains("no such table: " + table), qPrintable(log.last()));
    QCOMPARE(screenOf(la.w), before);
    m_db->exec(QStringLiteral("ALTER TABLE AWAY RENAME TO %1").arg(table));
    log.clear();
    PressEnterOn(la.save);
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QStringList now = storedFigures("00105");
    now.sort();
    QCOMPARE(now, (QStringList{"A0101=250000", "L0101=250000"}));
}

void tst_laclosingentries::reloadRecheckAndRefill()
{
    seedFigure(*m_db, "00105", "A0101", 150000);
    seedFigure(*m_db, "00105", "L0101", 120050);
    // Stored for an account the chart does not hold yet.
    seedFigure(*m_db, "00105", "A0100", 5000);
    MessageLog log;
    QMdiArea area;
    area.resize(1400, 900);
    auto *window = new frmLAClosingEntries;
    QMdiSubWindow *sub = area.addSubWindow(window);
    QMdiSubWindow *other = area.addSubWindow(new QWidget);
    area.show();
    QApplication::setActiveWindow(&area);
    area.setActiveSubWindow(sub);
    LA la(window);
    la.enter("00105");
    // Saved figures and the totals after a load are plain numbers.
    QCOMPARE(la.amountOf(la.assets, "A0101"), QStringLiteral("1500"));
    QCOMPARE(la.amountOf(la.liabilities, "L0101"), QStringLiteral("1200.5"));
    QCOMPARE(la.totalAssets->text(), QStringLiteral("1500"));
    QCOMPARE(la.totalLiabilities->text(), QStringLiteral("1200.5"));

    // Confirming the office and date of the last load again reads nothing
    // again: the typed amounts stay.
    keyGrid(la.assets, {{"A0101", "99"}, {"A0102", "7"}});
    la.date->setFocus();
    QTest::keyClick(la.date, Qt::Key_Return);
    QCOMPARE(la.amountOf(la.assets, "A0101"), QStringLiteral("99"));
    QCOMPARE(la.amountOf(la.assets, "A0102"), QStringLiteral("7"));
    QCOMPARE(la.totalAssets->text(), QStringLiteral("106"));

    // Typed amounts survive the check when the user comes back to the window,
    // and the window saves without the date being confirmed again.
    QTest::keyClicks(la.assets->editor(), "1200.5");
    QCOMPARE(la.totalAssets->text(), QStringLiteral("1207.50"));
    // Meanwhile the chart changed: A0102 is no longer kept, A0100 is new and comes first.
    m_db->exec("DELETE FROM TBL_ACCOUNT WHERE STR_ACCOUNT_CODE = 'A0102'");
    seedAccount(*m_db, "A0100", "Cash in ATMs", 3, "A101", "Y", "CO");
    area.setActiveSubWindow(other);
    area.setActiveSubWindow(sub);
    QCoreApplication::processEvents();
    // What was typed on A0102 cannot stay: the question says so first.
    QCOMPARE(log.texts(), QStringList{"The amounts typed for branch 00105 on 31/12/2014 are not saved. Branch 00105 "
                                      "has no row for A0102: what was typed there is dropped. Keep the others?"});
    log.clear();
    // A0100's stored figure comes with its row: Save never deletes it unseen.
    QCOMPARE(la.assets->text(0, 0), QStringLiteral("A0100"));
    QCOMPARE(la.assets->text(0, 2), QStringLiteral("50"));
    QCOMPARE(la.amountOf(la.assets, "A0101"), QStringLiteral("1200.5"));
    QCOMPARE(la.assets->rowOf("A0102"), -1);
    QCOMPARE(la.totalAssets->text(), QStringLiteral("1250.5"));   // the total follows the refill
    grabForReview(&area, QStringLiteral("la_refilled"));
    // Deleted by the clerk, it goes.
    la.assets->editCell(0, 2);
    QTest::keyClick(la.assets->editor(), Qt::Key_Backspace);
    QCOMPARE(la.totalAssets->text(), QStringLiteral("1200.50"));
    QVERIFY(!la.date->hasFocus());   // not sent back to the date
    la.date->setFocus();   // a date box left by a click on Save is checked, and reads nothing again
    la.checkAssets->setText("1200.5");
    la.checkLiabilities->setText("1200.5");
    QTest::mouseClick(la.save, Qt::LeftButton);
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(storedFigures("00105"), (QStringList{"L0101=120050", "A0101=120050"}));

    // Another branch is not loaded until its date is confirmed.
    log.clear();
    la.branch->setText("00018");
    QVERIFY(window->checkBranch());
    la.assets->editCell(0, 2);   // away from the date box without checking it
    la.assets->setText(la.assets->rowOf("A0101"), 2, "5");
    la.liabilities->setText(la.liabilities->rowOf("L0101"), 2, "5");
    la.checkAssets->setText("5");
    la.checkLiabilities->setText("5");
    QTest::mouseClick(la.save, Qt::LeftButton);
    QCOMPARE(log.texts(), QStringList{"The closing date is not accepted yet: press Enter in the Closing Date box, "
                                      "then save."});
    QCOMPARE(storedFigures("00018"), QStringList());
}

void tst_laclosingentries::branchAndDateInput_data()
{
    QTest::addColumn<QString>("types");
    QTest::addColumn<QString>("chartChange");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("available");

    const QString all = "0,1,2,3,4,5,6";
    const QStringList proper{"Please provide proper branch code"};
    QTest::newRow("quote") << all << "" << "00'05" << "" << proper << "txtBRCode" << false;
    QTest::newRow("quote and or") << all << "" << "' OR '1'='1" << "" << proper << "txtBRCode" << false;
    QTest::newRow("unknown") << all << "" << "99999" << "" << proper << "txtBRCode" << false;
    QTest::newRow("type outside the list") << "0,1,2" << "" << "00301" << "" << proper << "txtBRCode" << false;
    QTest::newRow("no liability account")
        << all << "UPDATE TBL_ACCOUNT SET STR_ACCOUNT_FOR = 'HO' WHERE STR_ACCOUNT_CODE LIKE 'L%'" << "00105" << ""
        << QStringList{"No liabilities accounts available."} << "txtBRCode" << false;
    QTest::newRow("no asset account")
        << all << "UPDATE TBL_ACCOUNT SET STR_ACCOUNT_FOR = 'BO' WHERE STR_ACCOUNT_CODE LIKE 'A%'" << "00018" << ""
        << QStringList{"No assets accounts available."} << "txtBRCode" << false;
    QTest::newRow("wrong date") << all << "" << "00105" << "32/13/2014"
                                << QStringList{"Wrong date entry"} << "TxtClosingDate" << true;
    QTest::newRow("letters for a date") << all << "" << "00105" << "yesterday"
                                        << QStringList{"Wrong date entry"} << "TxtClosingDate" << true;
    QTest::newRow("empty date") << all << "" << "00105" << "" << QStringList() << "txtgridasset" << true;
}

void tst_laclosingentries::branchAndDateInput()
{
    QFETCH(QString, types);
    QFETCH(QString, chartChange);
    QFETCH(QString, branch);
    QFETCH(QString, date);
    QFETCH(QStringList, messages);
    QFETCH(QString, focus);
    QFETCH(bool, available);

    seedFigure(*m_db, "00105", "A0101", 100);
    appState().BranchTypeList = types;
    if (!chartChange.isEmpty())
        m_db->exec(chartChange);
    MessageLog log;
    LA la;
    QCOMPARE(la.date->text(), QStringLiteral("31/12/2014"));
    la.enter(branch, date);
    QCoreApplication::processEvents();
    QCOMPARE(log.texts(), messages);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(la.assets->isEnabled(), available);
    QCOMPARE(la.liabilities->isEnabled(), available);
    if (available)   // nothing loaded for a wrong or empty date
        QCOMPARE(la.amountOf(la.assets, "A0101"), QString());

    // Whatever was typed, Save writes nothing, and names the step missing.
    log.clear();
    if (available) {
        la.assets->setText(0, 2, "10");
        la.liabilities->setText(0, 2, "10");
    }
    QTest::mouseClick(la.save, Qt::LeftButton);
    QCOMPARE(log.last(), available ? QStringLiteral("Provide closing date.")
                                   : QStringLiteral("The branch code is not accepted yet: press Enter in the Branch "
                                                    "Code box, then save."));
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES"), 1);

    // On a fresh window, Save first asks for the branch.
    log.clear();
    la.branch->clear();
    QTest::mouseClick(la.save, Qt::LeftButton);
    QCOMPARE(log.texts(), QStringList{"Provide branch code."});
}

void tst_laclosingentries::amountInput_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QStringList>("stored");

    // A cell left shows what it counts when its text says something else.
    QTest::newRow("lone minus") << "-" << "0" << "0.00" << QStringList();
    QTest::newRow("two points") << "1.2.3" << "1.2" << "1.20" << QStringList{"L0101=120", "A0101=120"};
    QTest::newRow("exponent") << "1e3" << "13" << "13.00" << QStringList{"L0101=1300", "A0101=1300"};
    QTest::newRow("letters") << "12abc" << "12" << "12.00" << QStringList{"L0101=1200", "A0101=1200"};
    QTest::newRow("fifteen digits") << "999999999999999" << "999999999999999" << "999999999999999.00"
                                    << QStringList{"L0101=99999999999999900", "A0101=99999999999999900"};
    QTest::newRow("three decimals") << "0.125" << "0.13" << "0.13" << QStringList{"L0101=13", "A0101=13"};
    QTest::newRow("stays as typed") << "125000.5" << "125000.5" << "125000.50"
                                    << QStringList{"L0101=12500050", "A0101=12500050"};
}

void tst_laclosingentries::amountInput()
{
    QFETCH(QString, typed);
    QFETCH(QString, cell);
    QFETCH(QString, total);
    QFETCH(QStringList, stored);

    MessageLog log;
    LA la;
    la.enter("00105");
    la.keyGrids(QStringLiteral("A0101=") + typed, QStringLiteral("L0101=") + typed);
    QCOMPARE(la.amountOf(la.assets, "A0101"), cell);
    QCOMPARE(la.totalAssets->text(), total);
    QCOMPARE(la.totalLiabilities->text(), total);
    la.keyChecksAndSave(total, total);
    if (stored.isEmpty())
        QCOMPARE(log.count(), 0);   // both totals zero: cleared, nothing written
    else
        QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QCOMPARE(storedFigures("00105"), stored);
}

void tst_laclosingentries::controlTotalShowsWhatItCounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cell");
    QTest::newRow("lone minus") << "-" << "0";
    QTest::newRow("letters") << "12abc" << "12";
    QTest::newRow("exponent") << "1e3" << "1";   // no key filter here: the "e" ends the number
    QTest::newRow("three decimals") << "100.555" << "100.56";
    QTest::newRow("stays as typed") << "125000.5" << "125000.5";
}

// The control totals are amounts too: left, they show what they count.
void tst_laclosingentries::controlTotalShowsWhatItCounts()
{
    QFETCH(QString, typed);
    QFETCH(QString, cell);

    MessageLog log;
    LA la;
    la.enter("00105");
    la.checkAssets->setFocus();
    QTest::keyClicks(la.checkAssets, typed);
    QTest::keyClick(la.checkAssets, Qt::Key_Return);
    QVERIFY(la.checkLiabilities->hasFocus());
    QCOMPARE(la.checkAssets->text(), cell);
    QTest::keyClicks(la.checkLiabilities, typed);
    QTest::keyClick(la.checkLiabilities, Qt::Key_Tab);
    QCOMPARE(la.checkLiabilities->text(), cell);
}

void tst_laclosingentries::subTotals_data()
{
    QTest::addColumn<QString>("matBills");
    QTest::addColumn<bool>("liability");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");

    const QString bills = "'A105004001','A105004002'";
    QTest::newRow("bills") << bills << false << "A0401" << "Sub Total of  Bills discounted & purchased : 350.25";
    QTest::newRow("other banks") << bills << false << "A0302"
                                 << "Sub Total of  Balance with other Banks & Financial Institutes : 30";
    QTest::newRow("own parent") << bills << false << "A0101" << "Sub Total of  Cash : 15";
    QTest::newRow("contra liabilities") << bills << true << "L2401" << "Sub Total of  Contra Accounts : 40";
    QTest::newRow("malformed bills list") << "A105004001" << false << "A0402"
                                          << "The account list \"mat_bills\" of the Basic Configuration must hold "
                                             "account codes in single quotes, separated by commas. Correct it in the "
                                             "Basic Configuration window and start Orvalen again.";
}

void tst_laclosingentries::subTotals()
{
    QFETCH(QString, matBills);
    QFETCH(bool, liability);
    QFETCH(QString, code);
    QFETCH(QString, message);

    appState().MatBillsList = matBills;
    MessageLog log;
    LA la;
    la.w->resize(1200, 800);
    la.enter("00105");
    const QHash<QString, QString> typed{{"A0101", "10"}, {"A0102", "5"},   {"A0301", "10"}, {"A0302", "20"},
                                        {"A0401", "100"}, {"A0402", "250.25"}, {"L0101", "1"}, {"L2401", "40"}};
    for (AmountGrid *g : {la.assets, la.liabilities})
        for (int r = 0; r < g->rowCount(); ++r)
            g->setText(r, 2, typed.value(g->key(r)));
    AmountGrid *g = liability ? la.liabilities : la.assets;
    const int row = g->rowOf(code);
    g->scrollToItem(g->item(row, 1));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, 1)).center());
    QCOMPARE(log.texts(), QStringList{message});
    log.clear();
    // A click on the code shows nothing and opens no editor.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, 0)).center());
    QCOMPARE(log.count(), 0);
    QVERIFY(!g->isEditing());
}

void tst_laclosingentries::pickerFillsGrids()
{
    MessageLog log;
    PickerAnswers picker({"00018", "Head Office", "5", "00018", " ", ""});
    LA la;
    la.branch->setFocus();
    QTest::keyClick(la.branch, Qt::Key_Return);
    QCOMPARE(la.branch->text(), QStringLiteral("00018"));
    QCOMPARE(la.branchName->text(), QStringLiteral("Head Office"));
    QVERIFY(la.assets->rowOf("A0103") >= 0);
    QCoreApplication::processEvents();
    QVERIFY(la.date->hasFocus());
    QCOMPARE(log.count(), 0);
}

void tst_laclosingentries::figuresBelongToTheirOfficeAndDate_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("accounts");   // a figure stored on each for 00105; one typed on the last
    QTest::addColumn<QStringList>("checks");     // the two control-total boxes
    QTest::newRow("assets and liabilities") << "assets" << QStringList{"A0101", "L0101", "A0301"}
                                            << QStringList{"txtCheckTotalAssets", "txtCheckTotalLA"};
    QTest::newRow("income and expenditure") << "income" << QStringList{"I0101", "E0101", "I0102"}
                                            << QStringList{"txtCheckTotalIncome", "txtCheckTotalExpense"};
}

// No figure loaded for one office or date stays on screen, or is saved,
// under another; an amount typed stays with its account.
void tst_laclosingentries::figuresBelongToTheirOfficeAndDate()
{
    QFETCH(QString, window);
    QFETCH(QStringList, accounts);
    QFETCH(QStringList, checks);
    seedFigure(*m_db, "00105", accounts[0], 100000);
    seedFigure(*m_db, "00105", accounts[1], 100000);
    MessageLog log;
    auto w = closingWindow(window);
    AmountGrid *first = w->grid(0);
    AmountGrid *second = w->grid(1);
    openClosing(w.get(), "00105");
    QCOMPARE(amountOf(first, accounts[0]), QStringLiteral("1000"));
    QCOMPARE(amountOf(second, accounts[1]), QStringLiteral("1000"));

    // Another office with nothing stored: its control totals typed, Save.
    openClosing(w.get(), "00301");
    QCOMPARE(amountOf(first, accounts[0]), QString());
    QCOMPARE(amountOf(second, accounts[1]), QString());
    QCOMPARE(w->findChild<QLabel *>(window == "assets" ? "lblTotalAssets" : "lblTotalIncome")->text(), "0");
    for (const QString &box : checks) {
        w->findChild<QLineEdit *>(box)->setText("1000");
    }
    PressEnterOn(w->findChild<QPushButton *>("CmdSave"));
    QCOMPARE(storedFigures("00301"), QStringList());
    QCOMPARE(log.count(), 0);   // nothing on screen: cleared without a word

    // Typed for 00105, the amount stays with its account; the loaded ones go with their date.
    openClosing(w.get(), "00105");
    typeAmount(first, accounts[2], "7");
    openClosing(w.get(), "00105", "31/12/2015");
    QCOMPARE(amountOf(first, accounts[0]), QString());
    QCOMPARE(amountOf(second, accounts[1]), QString());
    QCOMPARE(amountOf(first, accounts[2]), QStringLiteral("7"));
    QVERIFY(w->holdsUnsavedAmounts());
    grabForReview(w.get(), window + "_another_date");
}

// A hundred of the largest amounts a cell takes add up to more than a total
// holds: the total and its difference show nothing, never a figure wrapped
// round, and Save says why.
void tst_laclosingentries::totalTooLargeIsNeverShown()
{
    m_db->exec("BEGIN");
    for (int i = 0; i < 100; ++i)
        seedAccount(*m_db, QStringLiteral("A9%1").arg(i, 3, 10, QLatin1Char('0')), "Cash", 3, "A101", "Y", "CO");
    m_db->exec("COMMIT");
    MessageLog log;
    LA la;
    la.enter("00105");
    for (int i = 0; i < 100; ++i)
        typeAmount(la.assets, QStringLiteral("A9%1").arg(i, 3, 10, QLatin1Char('0')), "999999999999999.99");
    QCOMPARE(la.totalAssets->text(), QString());
    QCOMPARE(la.diffAssets->text(), QString());
    QVERIFY(!la.w->totalOf(0));
    QTest::mouseClick(la.save, Qt::LeftButton);
    QCOMPARE(log.texts(), QStringList{"A total is too large to be counted. Correct the amounts before saving."});
    QCOMPARE(storedFigures("00105"), QStringList());
}

// A menu opened over the amount editor, or another program taking the
// focus for a while, leaves the editor where it was: the next digits go into
// the amount, never into the branch box.
void tst_laclosingentries::editorOutlivesAMenuOrAnotherProgram()
{
    QFETCH(QString, window);
    MessageLog log;
    auto w = closingWindow(window);
    openClosing(w.get(), "00105");
    TypeAroundAMenuAndAnotherProgram(w.get(), w->grid(0)->editor());
    QCOMPARE(w->grid(0)->text(0, w->grid(0)->amountColumns().first()), QStringLiteral("1234"));
    QCOMPARE(w->findChild<QLineEdit *>("txtBRCode")->text(), QStringLiteral("00105"));
    QCOMPARE(log.count(), 0);
}

void tst_laclosingentries::branchOfBlanksIsTakenAsEmpty_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("assets and liabilities") << "assets";
    QTest::newRow("income and expenditure") << "income";
}

// Nothing is looked up for a branch box of blanks: no message, and Enter
// opens no picker (the box is not empty).
void tst_laclosingentries::branchOfBlanksIsTakenAsEmpty()
{
    QFETCH(QString, window);
    MessageLog log;
    PickerAnswers picker;
    auto w = closingWindow(window);
    auto *branch = w->findChild<QLineEdit *>("txtBRCode");
    branch->setFocus();
    QTest::keyClicks(branch, "   ");
    QTest::keyClick(branch, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(log.count(), 0);
    QCOMPARE(picker.opened(), 0);
    QVERIFY(branch->hasFocus());
}

void tst_laclosingentries::sameOfficeAndDateAgainKeepsTypedFigures_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("typed");      // account=amount, over stored figures of 1000
    QTest::addColumn<QString>("refusal");        // what Save answers
    QTest::newRow("assets and liabilities")
        << "assets" << QStringList{"A0101=2500", "A0601=5", "L0101=3000"}
        << "Check a/c head A0601 and L2401 must be equal.";
    QTest::newRow("income and expenditure")
        << "income" << QStringList{"I0101=2500", "E0101=3000"} << "Provide total Income for checking.";
}

// A refused save sends the user back; leaving the date box, or going back
// through it, reads nothing again over what was typed.
void tst_laclosingentries::sameOfficeAndDateAgainKeepsTypedFigures()
{
    QFETCH(QString, window);
    QFETCH(QStringList, typed);
    QFETCH(QString, refusal);
    MessageLog log;
    auto w = closingWindow(window);
    QHash<QString, QString> expected;
    for (const QString &t : typed) {
        const QString code = t.section(u'=', 0, 0);
        seedFigure(*m_db, "00105", code, 100000);
        expected.insert(code, t.section(u'=', 1));
    }
    openClosing(w.get(), "00105");
    auto gridOf = [&](const QString &code) { return w->grid(0)->rowOf(code) >= 0 ? w->grid(0) : w->grid(1); };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        typeAmount(gridOf(it.key()), it.key(), it.value());
    PressEnterOn(w->findChild<QPushButton *>("CmdSave"));
    QCOMPARE(log.texts(), QStringList{refusal});

    // Into the date box and out by a click on the grid; then Shift+Tab and Tab.
    auto *date = w->findChild<QLineEdit *>("TxtClosingDate");
    date->setFocus();
    AmountGrid *g = w->grid(0);
    const QRect cell = g->visualRect(g->model()->index(0, g->amountColumns().first()));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(date));
    QTest::keyClick(date, Qt::Key_Tab);
    QCoreApplication::processEvents();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(amountOf(gridOf(it.key()), it.key()), it.value());
    QCOMPARE(log.count(), 1);
}

// A figure stored anew under an amount typed over it: the date accepted
// again tells it and shows it, and nothing typed is left to lose.
void tst_laclosingentries::figureChangedUnderTypingShows()
{
    QFETCH(QString, window);
    QFETCH(QStringList, accounts);
    seedFigure(*m_db, "00105", accounts[0], 100000);
    MessageLog log;
    auto w = closingWindow(window);
    openClosing(w.get(), "00105");
    typeAmount(w->grid(0), accounts[0], "2500");
    QVERIFY(w->holdsUnsavedAmounts());
    m_db->exec("UPDATE TBL_CLOSING_ENTRIES SET CR_ACCOUNT_FIGURE = 300000 WHERE STR_ACCOUNT_CODE = ?", {accounts[0]});
    log.clear();
    auto *date = w->findChild<QLineEdit *>("TxtClosingDate");
    auto acceptAgain = [&] {
        date->setFocus();
        QTest::keyClick(date, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    // Named again, the branch says nothing yet: the load of its date shows
    // the change and tells it, once.
    auto *branch = w->findChild<QLineEdit *>("txtBRCode");
    branch->setFocus();
    QTest::keyClick(branch, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(log.count(), 0);
    acceptAgain();
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.shown().last().buttons, Messages::Buttons::Ok);
    QCOMPARE(amountOf(w->grid(0), accounts[0]), QStringLiteral("3000"));
    QVERIFY(!w->holdsUnsavedAmounts());
    acceptAgain();
    QCOMPARE(log.count(), 1);
}

void tst_laclosingentries::noLeavesTheScreenAsItWas_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("accounts");   // stored for 00105, and where the load goes
    QTest::addColumn<QStringList>("checks");
    QTest::addColumn<QString>("event");          // another branch named, or another date accepted
    for (const char *event : {"branch", "date"}) {
        QTest::addRow("assets and liabilities, %s", event)
            << "assets" << QStringList{"A0101", "L0101"} << QStringList{"txtCheckTotalAssets", "txtCheckTotalLA"}
            << event;
        QTest::addRow("income and expenditure, %s", event)
            << "income" << QStringList{"I0101", "E0101"}
            << QStringList{"txtCheckTotalIncome", "txtCheckTotalExpense"} << event;
    }
}

// Typed over every figure a load would show, No to going on: every box,
// total and amount stays as it was, and Save stores them for the office
// and date shown.
void tst_laclosingentries::noLeavesTheScreenAsItWas()
{
    QFETCH(QString, window);
    QFETCH(QStringList, accounts);
    QFETCH(QStringList, checks);
    QFETCH(QString, event);
    seedFigure(*m_db, "00105", accounts[0], 100000);
    seedFigure(*m_db, "00105", accounts[1], 100000);
    for (const QString &a : accounts) {
        seedFigure(*m_db, "00301", a, 30000);
        seedFigure(*m_db, "00105", a, 30000, "2015-12-31");
    }
    MessageLog log;
    auto w = closingWindow(window);
    openClosing(w.get(), "00105");
    typeAmount(w->grid(0), accounts[0], "2500");
    typeAmount(w->grid(1), accounts[1], "2500");
    for (const QString &box : checks)
        w->findChild<QLineEdit *>(box)->setText("2500");
    const QStringList before = screenOf(w.get());
    log.answerNo();
    if (event == u"branch") {
        auto *branch = w->findChild<QLineEdit *>("txtBRCode");
        branch->setFocus();
        branch->selectAll();
        QTest::keyClicks(branch, "00301");
        QTest::keyClick(branch, Qt::Key_Return);
    } else {
        auto *date = w->findChild<QLineEdit *>("TxtClosingDate");
        date->setFocus();
        date->setText("31/12/2015");
        QTest::keyClick(date, Qt::Key_Return);
    }
    QCoreApplication::processEvents();
    QCOMPARE(log.count(), 1);
    QVERIFY2(log.texts().value(0).endsWith("?"), qPrintable(log.texts().value(0)));
    QCOMPARE(screenOf(w.get()), before);
    QVERIFY(w->holdsUnsavedAmounts());

    log.clear();
    PressEnterOn(w->findChild<QPushButton *>("CmdSave"));
    QCOMPARE(log.texts(), QStringList{"Record Saved Properly"});
    QStringList stored = storedFigures("00105");
    stored.sort();
    QStringList expected{accounts[0] + "=250000", accounts[1] + "=250000"};
    expected.sort();
    QCOMPARE(stored, expected);
    QCOMPARE(storedFigures("00301").size(), 2);
}

QTEST_MAIN(tst_laclosingentries)
#include "tst_laclosingentries.moc"
