/*
 * Exercises ExistingData against the fixture database: counting each office's entered rows per
 * data set into data_summary, the entry check that sets ledger figures against statement figures
 * in tbl_entry_check, the order of the statement names, the rejection of malformed account lists,
 * and LedgerCheck's per-office figures. Each test starts from a new seeded database and a new
 * MessageLog. The log's count shows how many problems a run reported. The summaryRows and
 * checkRows helpers flatten query results into strings so that whole results can be compared at
 * once.
 */
#include "existingdatafixture.h"

#include "core/db/ledgercheck.h"
#include "reports/existingdata.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// "office label count" of every data_summary row, in stored order.
QStringList summaryRows(const QString &where = QString())
{
    // The where text is pasted into the SQL unchanged. Ordering by rowid keeps the order in which
    // the run inserted the rows.
    QStringList out;
    QSqlQuery q = runQuery(QStringLiteral("SELECT str_branch_code, str_data_head, DT_CLOSING_DATE, n_record_count "
                                          "FROM data_summary %1 ORDER BY rowid").arg(where));
    while (q.next())
        out << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                 q.value(3).toString());
    return out;
}

// "office ledger statement" of every checked office, as the report orders them.
QStringList checkRows()
{
    QStringList out;
    // The check's SQL is bound to the fixture's closing date and read through the same query
    // helper.
    QSqlQuery q = runQuery(ExistingData::entryCheckSql(), {Fixture::Date});
    while (q.next())
        out << QStringLiteral("%1 %2 %3").arg(q.value("str_branch_code").toString(), q.value("f48_figure").toString(),
                                              q.value("analysis_figure").toString());
    return out;
}

} // namespace

// The private slots run in the usual QTest order, with init and cleanup around each one.
class tst_existingdata : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void countsPerDataSet_data();
    void countsPerDataSet();
    void countsFollowTheCatalogue();
    void countsReplaceEveryDate();
    void refusedCountLeavesTheLastRun();
    void statementNamesInOrder();
    void entryCheck_data();
    void entryCheck();
    void entryCheckRows();
    void malformedListIsReported_data();
    void malformedListIsReported();
    void ledgerFiguresByOffice();

private:
    // Both members are rebuilt for every test so that no test sees another's rows or messages.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MessageLog> m_log;
};

void tst_existingdata::init()
{
    // The database must be open before the fixture seeds it. The log is created after seeding, so
    // setup messages are not counted.
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isOpen());
    Fixture::seed(*m_db);
    m_log = std::make_unique<MessageLog>();
}

void tst_existingdata::cleanup()
{
    // The log is released before the database, the reverse of the order in which init created
    // them.
    m_log.reset();
    m_db.reset();
}

void tst_existingdata::countsPerDataSet_data()
{
    QTest::addColumn<QString>("office");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("count");
    // The nine A/L accounts that the fixture gives 00105 on the closing date.
    QTest::newRow("ledger A/L") << "00105" << "A/L" << 9;
    QTest::newRow("ledger I/E") << "00105" << "I/E" << 2;
    QTest::newRow("adjusting credit own") << "00105" << "Adj. Credit" << 2;
    QTest::newRow("main branch's own credit") << "00106" << "Adj. Credit" << 1;
    // The booth's rows are entered by its main branch but counted for the booth.
    QTest::newRow("kept office credit") << "00107" << "Adj. Credit" << 1;
    // 00106's Dr row is for 00107, so the count goes to 00107 and 00106 gets 0.
    QTest::newRow("kept office debit") << "00107" << "Adj. Debit" << 1;
    QTest::newRow("main branch debit") << "00106" << "Adj. Debit" << 0;
    QTest::newRow("kept office suspense") << "00107" << "Susp.Analysis" << 1;
    QTest::newRow("main branch suspense") << "00106" << "Susp.Analysis" << 0;
    QTest::newRow("kept office fixed assets") << "00107" << "Fixed Assets" << 1;
    QTest::newRow("main branch fixed assets") << "00106" << "Fixed Assets" << 0;
    // Both 'O' rows and the 'M' row count, which gives 3.
    QTest::newRow("bills, margin rows too") << "00105" << "Bills & LC" << 3;
    QTest::newRow("deposits") << "00105" << "Dep. Analysis" << 2;
    QTest::newRow("maturity loans") << "00105" << "Mat. Loans & Adv." << 1;
    QTest::newRow("maturity bills") << "00105" << "Mat. Bills" << 1;
    // The head office has a ledger row, so it gets a row for every data set, here with count 0.
    QTest::newRow("nothing entered") << "00018" << "Loans & Adv." << 0;
}

// Each office and label must have exactly one summary row on the date, and the run must log
// nothing.
void tst_existingdata::countsPerDataSet()
{
    QFETCH(QString, office);
    QFETCH(QString, label);
    QFETCH(int, count);
    QVERIFY(ExistingData::countData(Fixture::Date));
    QCOMPARE(m_log->count(), 0);
    QCOMPARE(summaryRows(QStringLiteral("WHERE str_branch_code = '%1' AND str_data_head = '%2'").arg(office, label)),
             QStringList{QStringLiteral("%1 %2 2014-12-31 %3").arg(office, label).arg(count)});
}

// 4 offices × 14 data sets gives 56 rows. 00999 is left out because it has no ledger row.
void tst_existingdata::countsFollowTheCatalogue()
{
    QVERIFY(ExistingData::countData(Fixture::Date));
    // Four offices with ledger rows (not 00999, which has statement rows only),
    // fourteen data sets each; the draft-payable and other tables add none.
    QCOMPARE(m_db->count("data_summary"), 4 * 14);
    QCOMPARE(m_db->count("data_summary", "str_branch_code = '00999'"), 0);
    QCOMPARE(m_db->count("data_summary", "str_branch_code = '00105' AND str_data_head LIKE 'Mat.%'"), 3);
    const QStringList first = summaryRows("WHERE str_branch_code = '00018'");
    QCOMPARE(first.first(), QStringLiteral("00018 A/L 2014-12-31 1"));
    QCOMPARE(first.last(), QStringLiteral("00018 Mat. Bills 2014-12-31 0"));

    // Names are compared exactly; a table listed twice is counted once.
    QVERIFY(m_db->exec("UPDATE Backup_Summary SET tbl_name = 'tbl_closing_entries' WHERE tbl_name = 'TBL_CLOSING_ENTRIES'"));
    QVERIFY(m_db->exec("INSERT INTO Backup_Summary (tbl_name) VALUES ('TBL_MATURITY')"));
    QVERIFY(ExistingData::countData(Fixture::Date));
    QCOMPARE(m_db->count("data_summary"), 4 * 12);
    QCOMPARE(m_db->count("data_summary", "str_data_head IN ('A/L', 'I/E')"), 0);

    // An empty catalogue counts nothing and is no failure.
    QVERIFY(m_db->exec("DELETE FROM Backup_Summary"));
    QVERIFY(ExistingData::countData(Fixture::Date));
    QCOMPARE(m_db->count("data_summary"), 0);
    QCOMPARE(m_log->count(), 0);
}

// After the second run, only OtherDate rows remain. 00105's single ledger row and single adjusting
// row each give a count of 1.
void tst_existingdata::countsReplaceEveryDate()
{
    QVERIFY(ExistingData::countData(Fixture::Date));
    QVERIFY(ExistingData::countData(Fixture::OtherDate));
    QCOMPARE(summaryRows("WHERE str_data_head IN ('A/L', 'Adj. Credit')"),
             (QStringList{"00105 A/L 2014-06-30 1", "00105 Adj. Credit 2014-06-30 1"}));
    QCOMPARE(m_db->count("data_summary", "DT_CLOSING_DATE <> '2014-06-30'"), 0);
    // A date without ledger rows leaves the table empty.
    QVERIFY(ExistingData::countData(QDate(2013, 12, 31)));
    QCOMPARE(m_db->count("data_summary"), 0);
}

// The failed run must log one message naming the unreadable table and keep the previous summary
// rows as they were.
void tst_existingdata::refusedCountLeavesTheLastRun()
{
    QVERIFY(ExistingData::countData(Fixture::Date));
    const QStringList before = summaryRows();
    // A catalogued table that can't be read stops the run half-way.
    QVERIFY(m_db->exec("DROP TABLE TBL_MATURITY"));
    QVERIFY(!ExistingData::countData(Fixture::OtherDate));
    QCOMPARE(m_log->count(), 1);
    QVERIFY2(m_log->last().contains("TBL_MATURITY", Qt::CaseInsensitive), qPrintable(m_log->last()));
    QCOMPARE(summaryRows(), before);
}

void tst_existingdata::statementNamesInOrder()
{
    // The positions in this list are the indexes that checkEntries and ledgerCheck take.
    const QStringList names = ExistingData::statementNames();
    QCOMPARE(names.size(), 13);
    QCOMPARE(names.first(), QStringLiteral("Adjusting a/c Credit Balance"));
    QCOMPARE(names.at(6), QStringLiteral("Bills & LC Analysis"));
    QCOMPARE(names.at(9), QStringLiteral("Fixed Assets Analysis(Liabilities)"));
    QCOMPARE(names.last(), QStringLiteral("Maturity Grouping Bills"));
}

void tst_existingdata::entryCheck_data()
{
    // Each row gives the statement position, the office to read back, the expected ledger and
    // statement figures, and extra SQL to run first.
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("office");
    QTest::addColumn<qint64>("ledger");
    QTest::addColumn<qint64>("statement");
    QTest::addColumn<QStringList>("rows");   // added to the fixture for this row
    QTest::newRow("adjusting credit agrees") << 0 << "00105" << qint64(50000) << qint64(50000) << QStringList();
    // The statement side counts what an office entered, its booth's rows too.
    QTest::newRow("adjusting credit differs") << 0 << "00106" << qint64(30000) << qint64(33000) << QStringList();
    // The booth's 8000 sits in the ledger, but its statement row was entered by 00106, so its
    // statement figure is 0.
    QTest::newRow("kept office") << 0 << "00107" << qint64(8000) << qint64(0) << QStringList();
    QTest::newRow("no figures") << 0 << "00018" << qint64(0) << qint64(0) << QStringList();
    // The added A2801 row gives a ledger figure of 900. The statement figure is the 700 Dr row
    // that 00106 entered for its booth.
    QTest::newRow("adjusting debit, the booth's row, no credit row")
        << 1 << "00106" << qint64(900) << qint64(700)
        << QStringList{"INSERT INTO TBL_CLOSING_ENTRIES VALUES ('A2801', '00106', '2014-12-31', 900, 'u', '')"};
    // The ledger figure is A0311 + A0312 = 100000. The statement figure is the loan-securities
    // row's 100.
    QTest::newRow("loans, statement only") << 2 << "00105" << qint64(100000) << qint64(100) << QStringList();
    // The suspense statement's three ages, 100 + 200 + 300, sum to 600, which equals the added
    // A2901 ledger row.
    QTest::newRow("suspense, three ages") << 3 << "00106" << qint64(600) << qint64(600)
        << QStringList{"INSERT INTO TBL_CLOSING_ENTRIES VALUES ('A2901', '00106', '2014-12-31', 600, 'u', '')"};
    QTest::newRow("deposits agree") << 4 << "00105" << qint64(100000) << qint64(100000) << QStringList();
    // The ledger figure is 40000 and the deposits statement gives 39900, so the difference is 100.
    QTest::newRow("deposits differ") << 4 << "00106" << qint64(40000) << qint64(39900) << QStringList();
    // The ledger figure is 10000 + 5000. The statement figure is 10000 + 8000 − 2000 − 1000 =
    // 15000.
    QTest::newRow("interest suspense over two accounts") << 5 << "00105" << qint64(15000) << qint64(15000)
                                                         << QStringList();
    QTest::newRow("bills, outstanding rows only") << 6 << "00105" << qint64(300) << qint64(300) << QStringList();
    // Opening 500 + written off 200 - recovered 100; the suit-filed amount and another date are no part of it.
    QTest::newRow("written-off loans") << 7 << "00105" << qint64(65000) << qint64(60000)
        << QStringList{"INSERT INTO TBL_ACCOUNT VALUES ('A0501', 'Written-off loans', 3, 'A0500', 'Y', NULL)",
                       "INSERT INTO TBL_CLOSING_ENTRIES VALUES ('A0501', '00105', '2014-12-31', 65000, 'u', '')",
                       "INSERT INTO TBL_WRITTEN_OFF_LOAN VALUES ('00105', '2014-12-31', 50000, 20000, 10000, 5000)",
                       "INSERT INTO TBL_WRITTEN_OFF_LOAN VALUES ('00105', '2013-12-31', 1, 1, 0, 0)"};
    // Cost: opening + addition - disposal; depreciation: opening + charge - disposal.
    const QStringList assets{
        "INSERT INTO TBL_CLOSING_ENTRIES VALUES ('A2201', '00105', '2014-12-31', 130000, 'u', '')",
        "INSERT INTO TBL_CLOSING_ENTRIES VALUES ('L2201', '00105', '2014-12-31', 45000, 'u', '')",
        "INSERT INTO TBL_ASSETS_ENTRIES (str_branch_code, str_asset_subhead_code, dt_closing_date, str_other_br_code, "
        "cr_open_balance, cr_addition, cr_disposal, dp_open_balance, dp_charge, dp_disposal) "
        "VALUES ('00105', 'F01', '2014-12-31', '00105', 100000, 50000, 20000, 40000, 10000, 5000)"};
    // Cost is 100000 + 50000 − 20000 = 130000, which equals the A2201 ledger row.
    QTest::newRow("fixed assets, cost side") << 8 << "00105" << qint64(130000) << qint64(130000) << assets;
    // Depreciation is 40000 + 10000 − 5000 = 45000, which equals the L2201 ledger row.
    QTest::newRow("fixed assets, depreciation side") << 9 << "00105" << qint64(45000) << qint64(45000) << assets;
    // The 'L' maturity row's 50000 + 50000 matches the two loan accounts under A0300.
    QTest::newRow("maturity loans") << 10 << "00105" << qint64(100000) << qint64(100000) << QStringList();
    // Only the 'D' row's 1 is read, set against the deposits ledger of 100000.
    QTest::newRow("maturity deposits") << 11 << "00105" << qint64(100000) << qint64(1) << QStringList();
    // Placing A1801 under A1800 lets MatBillsList find the 300 bills ledger figure. Only the 'B'
    // row's 1 counts on the statement side.
    QTest::newRow("maturity bills, the bills rows only")
        << 12 << "00105" << qint64(300) << qint64(1)
        << QStringList{"INSERT INTO TBL_ACCOUNT VALUES ('A1801', 'Inland bills', 3, 'A1800', 'Y', NULL)"};
}

// After the check runs, exactly one Qentry_check row must exist for the office, and its difference
// must equal ledger minus statement.
void tst_existingdata::entryCheck()
{
    QFETCH(int, position);
    QFETCH(QString, office);
    QFETCH(qint64, ledger);
    QFETCH(qint64, statement);
    QFETCH(QStringList, rows);
    // The extra rows go in before the check, because the check reads the tables when it runs.
    for (const QString &sql : rows)
        QVERIFY(m_db->exec(sql));
    QVERIFY(ExistingData::checkEntries(position, Fixture::Date));
    QCOMPARE(m_log->count(), 0);
    QSqlQuery q;
    QVERIFY(appState().db.run(q, "SELECT f48_figure, analysis_figure, difference_figure FROM Qentry_check "
                                 "WHERE str_branch_code = ?", {office}));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), ledger);
    QCOMPARE(q.value(1).toLongLong(), statement);
    QCOMPARE(q.value(2).toLongLong(), ledger - statement);
    QVERIFY(!q.next());
}

// The check must replace the rows it left earlier and order the offices it keeps.
void tst_existingdata::entryCheckRows()
{
    // A row for another date is put in to show that the next check leaves it out.
    QVERIFY(m_db->exec("INSERT INTO tbl_entry_check (DT_CLOSING_DATE, str_branch_code) VALUES ('2013-12-31', '00105')"));
    QVERIFY(ExistingData::checkEntries(0, Fixture::Date));
    // Ordered by the controlling office's type, highest first, then by code;
    // the office with an unknown controlling office is left out.
    QCOMPARE(checkRows(), (QStringList{"00018 0 0", "00100 0 0", "00105 50000 50000", "00106 30000 33000",
                                       "00107 8000 0"}));
    // Five rows remain, so the 2013 row is gone.
    QCOMPARE(m_db->count("tbl_entry_check"), 5);
    QSqlQuery q;
    // The view joins the controlling office's name, its type id and its type name. 00105's
    // controlling office is 00100, of type 3.
    QVERIFY(appState().db.run(q, "SELECT CONTROLING_BRANCH_NAME, n_branch_typeid, BRANCH_NAME, STR_BRANCH_TYPENAME "
                                 "FROM Qentry_check WHERE str_branch_code = '00105'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Dhaka Region"));
    QCOMPARE(q.value(1).toInt(), 3);
    QCOMPARE(q.value(2).toString(), QStringLiteral("Mill's Lane"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("Regional Office"));
}

// Each row gives the position, the bad list text, and a phrase the logged message must contain.
void tst_existingdata::malformedListIsReported_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("says");
    QTest::newRow("unclosed quote") << 0 << "'L2801" << "\"adjcr\"";
    QTest::newRow("pasted SQL") << 6 << "'A1801') OR ('1'='1" << "\"bills_lc\"";
    QTest::newRow("two codes for one account") << 3 << "'A2901','A2902'" << "exactly one";
    QTest::newRow("empty") << 12 << "" << "is empty";
}

// A good run first fills tbl_entry_check with five rows. The bad list must then make the run fail,
// log one message and leave those rows in place.
void tst_existingdata::malformedListIsReported()
{
    QFETCH(int, position);
    QFETCH(QString, list);
    QFETCH(QString, says);
    QVERIFY(ExistingData::checkEntries(position, Fixture::Date));
    QCOMPARE(m_db->count("tbl_entry_check"), 5);
    AppState &s = appState();
    // The array is indexed by position. Null slots are positions that no data row sets.
    QString *lists[] = {&s.AdjCrList, nullptr, nullptr, &s.SuspenseList, nullptr, nullptr, &s.BillsLcList,
                        nullptr, nullptr, nullptr, nullptr, nullptr, &s.MatBillsList};
    *lists[position] = list;
    QVERIFY(!ExistingData::checkEntries(position, Fixture::Date));
    QCOMPARE(m_log->count(), 1);
    QVERIFY2(m_log->last().contains(says), qPrintable(m_log->last()));
    // The last check stays as it was.
    QCOMPARE(m_db->count("tbl_entry_check"), 5);
}

// Reading every office at once must agree with reading each office alone, both in whether a figure
// was found and in its value.
void tst_existingdata::ledgerFiguresByOffice()
{
    // Each office's figure is the one the statement windows read for it alone.
    for (int position = 0; position < ExistingData::statementNames().size(); ++position) {
        const LedgerCheck check = ExistingData::ledgerCheck(position);
        const LedgerCheck::OfficeFigures all = check.readByOffice(Fixture::Date);
        QVERIFY2(all.ok, qPrintable(all.problem));
        // 00018 is included, which compares the found flag for an office whose ledger row is not
        // in every list.
        for (const QString office : {"00018", "00105", "00106", "00107"}) {
            const LedgerCheck::Figure one = check.read(office, Fixture::Date);
            QVERIFY(one.ok);
            QCOMPARE(all.values.contains(office), one.found);
            QCOMPARE(all.values.value(office).minor(), one.value.minor());
        }
    }
    // With FirstChildRow over L0100, 00105 is expected to read only L0111's 70000, not the 100000
    // of both children. 00106 reads 40000.
    const LedgerCheck first("w", "written_loan", LedgerCheck::Kind::FirstChildRow, "'L0100'");
    const LedgerCheck::OfficeFigures f = first.readByOffice(Fixture::Date);
    QVERIFY(f.ok);
    QCOMPARE(f.values.value("00105").minor(), qint64(70000));
    QCOMPARE(f.values.value("00106").minor(), qint64(40000));
}

// QTEST_MAIN supplies main, and the moc include is needed because the test class declares Q_OBJECT
// in this .cpp file.
QTEST_MAIN(tst_existingdata)
#include "tst_existingdata.moc"
