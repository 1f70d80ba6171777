/*
 * Tests how the configuration row is loaded at start and how its quoted code lists are parsed and
 * turned into ledger checks. ConfigList::parse and ConfigList::problem are tried directly on
 * stored text. The other tests first fill a fresh TestDatabase through seedConfiguration or
 * seedLedger, then call MainWindowStart and read appState(), or build a LedgerCheck and call read.
 * MessageLog records every message shown while it lives, so a count of 0 means the step stayed
 * silent.
 */
#include "core/db/appstate.h"
#include "core/db/configuration.h"
#include "core/db/ledgercheck.h"
#include "testsupport.h"

#include <QTest>

class tst_configuration : public QObject
{
    Q_OBJECT
private slots:
    void listParse_data();
    void listParse();
    void loadReadsTheRow();
    void emptyTableLeavesValuesEmpty();
    void nullColumnsDoNotStop();
    void ledgerChecks_data();
    void ledgerChecks();
    void malformedListIsReportedWhenRead();
    void firstRowHasAFixedOrder();
};

// Each row gives the stored text, the codes it should parse to (an empty list means parse must
// refuse it), and whether it passes as a one-code list. For example "'L2609','L2610'" parses to
// two codes but fails the one-code test.
void tst_configuration::listParse_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("codes");     // empty: malformed
    QTest::addColumn<bool>("oneOk");
    QTest::newRow("one") << "'A0201'" << QStringList{"A0201"} << true;
    QTest::newRow("two") << "'L2609','L2610'" << QStringList{"L2609", "L2610"} << false;
    QTest::newRow("blanks") << " 'L2609' , 'L2610' " << QStringList{"L2609", "L2610"} << false;
    QTest::newRow("empty") << "" << QStringList{} << false;
    QTest::newRow("no quotes") << "A0201" << QStringList{} << false;
    QTest::newRow("missing quote") << "'A0201" << QStringList{} << false;
    QTest::newRow("trailing comma") << "'A0201'," << QStringList{} << false;
    // Text that would close a bracket and add a condition if pasted into an IN list is refused,
    // not read as a code.
    QTest::newRow("sql") << "'A0201') OR (1=1" << QStringList{} << false;
    // Quotes around nothing give no code, so the list is refused.
    QTest::newRow("empty code") << "''" << QStringList{} << false;
}

void tst_configuration::listParse()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, codes);
    QFETCH(bool, oneOk);
    const auto parsed = ConfigList::parse(stored);
    // parse yields a value exactly when the row expects codes.
    QCOMPARE(parsed.has_value(), !codes.isEmpty());
    if (parsed)
        QCOMPARE(*parsed, codes);
    // With true, problem also demands exactly one code. With false, its verdict matches parse's,
    // so the two never disagree about a well-formed list.
    QCOMPARE(ConfigList::problem(stored, true).isEmpty(), oneOk);
    QCOMPARE(ConfigList::problem(stored, false).isEmpty(), !codes.isEmpty());
}

// The insert is positional, so the values follow the table's column order. Each list is written
// with doubled quotes inside an SQL literal, so '''L2801''' stores 'L2801' with its own quotes, as
// the loaded values below show.
static void seedConfiguration(TestDatabase &db)
{
    db.exec("INSERT INTO TBL_CONFIGURATION VALUES ('2014-12-31','2013-12-31','''L2801''','''A1001''','''A105001'',''A105002''',"
            "'''L2901''','''L0401''','''L0402''','''L101''','''A102''','''L2609'',''L2610''','''L2401''','''A111''',"
            "'''A0801''','''L2001''','''A105''','''L101''','''A105004001'',''A105004002''')");
}

void tst_configuration::loadReadsTheRow()
{
    TestDatabase db;
    seedConfiguration(db);
    MainWindowStart();
    const AppState &s = appState();
    QCOMPARE(s.ClosingDate, QDate(2014, 12, 31));
    QCOMPARE(s.PrevClosingDate, QDate(2013, 12, 31));
    QCOMPARE(s.AdjCrList, QStringLiteral("'L2801'"));
    QCOMPARE(s.LoansAdvancesList, QStringLiteral("'A105001','A105002'"));
    QCOMPARE(s.InttSuspenseList, QStringLiteral("'L2609','L2610'"));
    QCOMPARE(s.MatBillsList, QStringLiteral("'A105004001','A105004002'"));
    // Neither the branch-type lists nor the colours are columns of the seeded row. The test pins
    // the values the start gives them.
    QCOMPARE(s.BranchTypeList, QStringLiteral("0,1,2,3,4,5,6"));
    QCOMPARE(s.BranchTypeList2, QStringLiteral("0,1,2,3,4,5,6"));
    QCOMPARE(s.ButtonPressedColour, QColor(0, 255, 0));
    QCOMPARE(s.ButtonNormalColour, QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(s.CheckSqlAdjCr.accounts(), QStringList{"L2801"});
    // A0906 appears nowhere in the seeded row, so this check's account comes from the start
    // itself, not from the table.
    QCOMPARE(s.CheckSqlMatDraft.accounts(), QStringList{"A0906"});
    QVERIFY(s.CheckSqlInvestment.problem().isEmpty());
    // A change of the row takes effect at the next start only.
    db.exec("UPDATE TBL_CONFIGURATION SET closingdate = '2015-12-31'");
    QCOMPARE(appState().ClosingDate, QDate(2014, 12, 31));
}

void tst_configuration::emptyTableLeavesValuesEmpty()
{
    TestDatabase db;
    MessageLog log;
    // With no row at all, the start shows nothing and leaves dates invalid and lists empty. The
    // fault is held by each check and is reported only when it is asked for.
    MainWindowStart();
    QVERIFY(!appState().ClosingDate.isValid());
    QVERIFY(appState().AdjCrList.isEmpty());
    QCOMPARE(log.count(), 0);    // nothing said at start
    QVERIFY(!appState().CheckSqlAdjCr.problem().isEmpty());
}

void tst_configuration::nullColumnsDoNotStop()
{
    TestDatabase db;
    // Only closingdate is named, and it is NULL. The other lists must read as empty too, again
    // without a message.
    db.exec("INSERT INTO TBL_CONFIGURATION (closingdate) VALUES (NULL)");
    MessageLog log;
    MainWindowStart();
    QVERIFY(!appState().ClosingDate.isValid());
    QVERIFY(appState().SuspenseList.isEmpty());
    QCOMPARE(log.count(), 0);
}

// Figures are in the ledger's units while the closing entries hold minor units. For example, the
// "listed accounts summed" row gives 10010 + 20020 = 30030, which reads as 300.30. "Children
// summed" gives A0502's 2 + A0501's 1 = 0.03. The 999 row dated 2013 never counts, because every
// read asks for 2014-12-31.
void tst_configuration::ledgerChecks_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("branches");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("figure");
    using K = LedgerCheck::Kind;
    QTest::newRow("one account") << int(K::OneAccount) << "'L2801'" << QStringList{"00105"} << true << "100.10";
    // No matching row is not a failure: found is false, the value is 0 and ok stays true.
    QTest::newRow("one account, no row") << int(K::OneAccount) << "'L2802'" << QStringList{"00105"} << false << "0";
    QTest::newRow("listed accounts summed") << int(K::Accounts) << "'L2801','A1001'" << QStringList{"00105"} << true << "300.30";
    // Only the 500 stored at 00106 counts, which reads as 5.
    QTest::newRow("other branch not counted") << int(K::Accounts) << "'L2801'" << QStringList{"00106"} << true << "5";
    // Both offices are summed: 10010 + 500 = 10510, which reads as 105.10.
    QTest::newRow("branch set summed") << int(K::Accounts) << "'L2801'" << QStringList{"00105", "00106"} << true << "105.10";
    QTest::newRow("children summed") << int(K::Children) << "'A105'" << QStringList{"00105"} << true << "0.03";
    QTest::newRow("children, no row") << int(K::Children) << "'A999'" << QStringList{"00105"} << false << "0";
    QTest::newRow("first child row") << int(K::FirstChildRow) << "'A105'" << QStringList{"00105"} << true << "0.01";
    // Nothing to read is no failed read.
    QTest::newRow("no office") << int(K::Accounts) << "'L2801'" << QStringList() << false << "0";
}

// A105 is a parent with two level-3 children, and A0502 is inserted before A0501 so that a row
// order based on insertion would show. The extra L2801 row with an earlier date tests the date
// filter.
static void seedLedger(TestDatabase &db)
{
    seedAccount(db, "A105", "Loans", 2, "A1", "N");
    seedAccount(db, "A0502", "Loan two", 3, "A105", "Y", "CO");
    seedAccount(db, "A0501", "Loan one", 3, "A105", "Y", "CO");
    const QString ins = "INSERT INTO TBL_CLOSING_ENTRIES VALUES (?, ?, '2014-12-31', ?, 'u', '2014-12-31 10:00:00')";
    db.exec(ins, {"L2801", "00105", 10010});
    db.exec(ins, {"A1001", "00105", 20020});
    db.exec(ins, {"L2801", "00106", 500});
    db.exec(ins, {"A0502", "00105", 2});
    db.exec(ins, {"A0501", "00105", 1});
    db.exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('L2801', '00105', '2013-12-31', 999, 'u', '')");
}

void tst_configuration::ledgerChecks()
{
    QFETCH(int, kind);
    QFETCH(QString, list);
    QFETCH(QStringList, branches);
    QFETCH(bool, found);
    QFETCH(QString, figure);
    TestDatabase db;
    seedLedger(db);
    // The kind travels through the data table as an int and is cast back here.
    const LedgerCheck check("test", "column", LedgerCheck::Kind(kind), list);
    const LedgerCheck::Figure f = check.read(branches, QDate(2014, 12, 31));
    // Every row expects ok, so a failed read prints its problem text.
    QVERIFY2(f.ok, qPrintable(f.problem));
    QCOMPARE(f.found, found);
    QCOMPARE(f.value, Money::parse(figure));
}

void tst_configuration::malformedListIsReportedWhenRead()
{
    TestDatabase db;
    seedLedger(db);
    // A OneAccount check given two codes fails at read time. Its message names the column and asks
    // for exactly one.
    const LedgerCheck two("CheckSqlAdjCr", "adjcr", LedgerCheck::Kind::OneAccount, "'L2801','A1001'");
    const auto f = two.read("00105", QDate(2014, 12, 31));
    QVERIFY(!f.ok);
    QVERIFY(f.problem.contains("adjcr"));
    QVERIFY(f.problem.contains("exactly one"));
    // This list has no opening quote. The read fails, and problem() on the check itself also names
    // the column, so the fault does not live only in one figure.
    const LedgerCheck bad("CheckSqlBorrowGen", "borrowgen", LedgerCheck::Kind::Accounts, "L0401'");
    QVERIFY(!bad.read("00105", QDate(2014, 12, 31)).ok);
    QVERIFY(bad.problem().contains("borrowgen"));
}

void tst_configuration::firstRowHasAFixedOrder()
{
    TestDatabase db;
    seedLedger(db);
    // A0502 was stored before A0501; the first row is still A0501's.
    const LedgerCheck check("w", "written_loan", LedgerCheck::Kind::FirstChildRow, "'A105'");
    // Reading three times shows that the chosen row does not vary between reads. A0501's 1 minor
    // unit is always the answer.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(check.read("00105", QDate(2014, 12, 31)).value, Money::fromMinor(1));
}

QTEST_MAIN(tst_configuration)
#include "tst_configuration.moc"
