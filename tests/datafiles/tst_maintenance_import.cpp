#include "core/db/appstate.h"
#include "core/db/databasefile.h"
#include "core/db/dbconnection.h"
#include "datafiles/databasecopy.h"
#include "datafiles/foximport.h"
#include "testsupport.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

#include <functional>
#include <sqlite3.h>

namespace {

// Every ledger row as "account/office/date/paise/user/entered", in key order.
QStringList ledger()
{
    QStringList out;
    QSqlQuery q = runQuery("SELECT STR_ACCOUNT_CODE, STR_BRANCH_CODE, DT_CLOSING_DATE, CR_ACCOUNT_FIGURE, "
                           "STR_USER_NAME, DT_ENTRY_DATE FROM TBL_CLOSING_ENTRIES "
                           "ORDER BY STR_BRANCH_CODE, DT_CLOSING_DATE, STR_ACCOUNT_CODE");
    while (q.next()) {
        QStringList f;
        for (int i = 0; i < 6; ++i)
            f << q.value(i).toString();
        out << f.join(u'/');
    }
    return out;
}

} // namespace

class tst_maintenance_import : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void withoutTheOlderTable();
    void importsNonZeroCellsOnce_data();
    void importsNonZeroCellsOnce();
    void cellThatIsNoNumberImportsNothing();
    void cellsAndCodesAreCheckedBeforeAnythingIsImported_data();
    void cellsAndCodesAreCheckedBeforeAnythingIsImported();
    void twoRowsOfOneOfficeImportNothing();
    void besideAReaderOneWaitThenNothingImported();

private:
    TestDatabase *m_db = nullptr;
    MessageLog *m_log = nullptr;
};

void tst_maintenance_import::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isOpen());
    m_log = new MessageLog;
    seedBranch(*m_db, "00105", "Motijheel Branch", 1);
    seedBranch(*m_db, "00106", "Dilkusha Branch", 1);
    // What the ledger held before: a figure of an account the old table has
    // no column for, one it replaces, a figure a zero cell leaves alone, a row
    // of that office on another date and one of an office it does not carry.
    m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES "
               "('A0999', '00105', '2007-06-30', 4200, 'Karim', '2007-07-01 09:00:00'), "
               "('A0101', '00105', '2007-06-30', 9900, 'Karim', '2007-07-01 09:00:00'), "
               "('A0101', '00106', '2007-06-30', 3300, 'Karim', '2007-07-01 09:00:00'), "
               "('A0101', '00105', '2008-06-30', 100, 'Karim', '2008-07-01 09:00:00'), "
               "('A0101', '00999', '2007-06-30', 700, 'Karim', '2007-07-01 09:00:00')");
}

void tst_maintenance_import::cleanup()
{
    delete m_log;
    delete m_db;
}

void tst_maintenance_import::withoutTheOlderTable()
{
    const QStringList before = ledger();
    QVERIFY(!FoxImport::run());
    QCOMPARE(m_log->count(), 1);
    // The database's answer, then what is missing and where it comes from.
    const QString said = m_log->last();
    QVERIFY2(said.contains(QRegularExpression("^\\d+    no such table: soa0607\n\n")), qPrintable(said));
    QVERIFY2(said.contains("table soa0607 of the older system") && said.contains(m_db->file())
                 && said.endsWith("Nothing has been imported."),
             qPrintable(said));
    QCOMPARE(ledger(), before);
}

void tst_maintenance_import::importsNonZeroCellsOnce_data()
{
    QTest::addColumn<QString>("source");   // what soa0607 is: "table" or "view"
    QTest::newRow("the older table") << "table";
    QTest::newRow("a view of the user's in its place") << "view";
}

void tst_maintenance_import::importsNonZeroCellsOnce()
{
    QFETCH(QString, source);
    const QString table = source == "table" ? "soa0607" : "old_closing";
    // Figures as numbers, as text and as integers; empty and zero cells.
    m_db->exec("CREATE TABLE " + table + " (branch_cd TEXT, A0101 REAL, L0101 TEXT, E0101 INTEGER, ZZ999 REAL)");
    if (source == "view")
        m_db->exec("CREATE VIEW soa0607 AS SELECT * FROM old_closing");
    m_db->exec("INSERT INTO " + table + " VALUES "
               "('00105', 1500, '-250.5', NULL, 0.1), "
               "('00106', 0, '', 75, NULL), "
               "('00107', NULL, ' 0 ', 0, NULL)");
    const QStringList expected{
        "A0101/00105/2007-06-30/150000/Admin/2007-06-30 00:00:00",
        "A0999/00105/2007-06-30/4200/Karim/2007-07-01 09:00:00",
        "L0101/00105/2007-06-30/-25050/Admin/2007-06-30 00:00:00",
        "ZZ999/00105/2007-06-30/10/Admin/2007-06-30 00:00:00",
        "A0101/00105/2008-06-30/100/Karim/2008-07-01 09:00:00",
        "A0101/00106/2007-06-30/3300/Karim/2007-07-01 09:00:00",
        "E0101/00106/2007-06-30/7500/Admin/2007-06-30 00:00:00",
        "A0101/00999/2007-06-30/700/Karim/2007-07-01 09:00:00",
    };
    QVERIFY(FoxImport::run());
    QCOMPARE(m_log->texts(), QStringList{"Successfull"});
    QCOMPARE(m_log->shown().last().buttons, Messages::Buttons::Ok);
    QCOMPARE(ledger(), expected);

    // Twice is once.
    QVERIFY(FoxImport::run());
    QCOMPARE(ledger(), expected);
    // The older table is only read.
    QCOMPARE(m_db->count("soa0607"), 3);
    // It is the user's own: the database is backed up with it.
    QVERIFY(DatabaseCopy::backup(QDate(2015, 2, 1)));
    QCOMPARE(m_log->last(), QStringLiteral("Data Backup Completed .........."));
}

void tst_maintenance_import::cellThatIsNoNumberImportsNothing()
{
    m_db->exec("CREATE TABLE soa0607 (branch_cd TEXT, A0101 REAL, L0101 TEXT)");
    m_db->exec("INSERT INTO soa0607 VALUES ('00105', 1500, '0'), ('00106', 200, '12abc')");
    const QStringList before = ledger();
    QVERIFY(!FoxImport::run());
    QCOMPARE(m_log->count(), 1);
    QVERIFY2(m_log->last().contains("\"12abc\" of account L0101, office 00106"), qPrintable(m_log->last()));
    QVERIFY(m_log->last().endsWith("Nothing has been imported."));
    QCOMPARE(ledger(), before);
}

void tst_maintenance_import::cellsAndCodesAreCheckedBeforeAnythingIsImported_data()
{
    QTest::addColumn<QString>("code");    // branch_cd, as an SQL literal
    QTest::addColumn<QString>("cell");    // the figure of A0101, as an SQL literal
    QTest::addColumn<QString>("type");    // the declared type of A0101
    QTest::addColumn<QString>("filed");   // "office/paise", or empty when refused
    QTest::addColumn<QString>("said");    // what the refusal names
    const QString ok = "1500";
    // Amounts at the limits, one check for every kind of cell.
    QTest::newRow("real of sixteen digits") << "'00105'" << "1e15" << "REAL" << "" << "\"1e+15\" of account A0101, office 00105";
    QTest::newRow("real beyond any amount") << "'00105'" << "2e17" << "REAL" << "" << "\"2e+17\" of account A0101";
    QTest::newRow("real infinity") << "'00105'" << "9e999" << "REAL" << "" << "\"inf\" of account A0101";
    QTest::newRow("real minus infinity") << "'00105'" << "-9e999" << "REAL" << "" << "\"-inf\" of account A0101";
    QTest::newRow("integer whose paise overflow")
        << "'00105'" << "92233720368547759" << "INTEGER" << "" << "\"92233720368547759\" of account A0101";
    QTest::newRow("text of sixteen digits")
        << "'00105'" << "'1234567890123456'" << "TEXT" << "" << "\"1234567890123456\" of account A0101";
    QTest::newRow("largest integer") << "'00105'" << "999999999999999" << "INTEGER" << "00105/99999999999999900" << "";
    QTest::newRow("largest text") << "'00105'" << "'-999999999999999.99'" << "TEXT" << "00105/-99999999999999999" << "";
    QTest::newRow("real rounded to the paisa") << "'00105'" << "1.005" << "REAL" << "00105/101" << "";
    // Office codes.
    QTest::newRow("code as a number") << "105" << ok << "INTEGER" << "00105/150000" << "";
    QTest::newRow("code as a real number") << "105.0" << ok << "INTEGER" << "00105/150000" << "";
    QTest::newRow("code with trailing blanks") << "'00105   '" << ok << "INTEGER" << "00105/150000" << "";
    QTest::newRow("code with a leading blank") << "' 00105'" << ok << "INTEGER" << "00105/150000" << "";
    QTest::newRow("no code") << "NULL" << ok << "INTEGER" << "" << "has no office code";
    QTest::newRow("blank code") << "'   '" << ok << "INTEGER" << "" << "has no office code";
    QTest::newRow("code of no office") << "'00999'" << ok << "INTEGER" << "" << "office code \"00999\"";
    QTest::newRow("number of no office") << "999" << ok << "INTEGER" << "" << "office code \"999\" (read as 00999)";
    QTest::newRow("short text code") << "'105'" << ok << "INTEGER" << "" << "office code \"105\"";
}

void tst_maintenance_import::cellsAndCodesAreCheckedBeforeAnythingIsImported()
{
    QFETCH(QString, code);
    QFETCH(QString, cell);
    QFETCH(QString, type);
    QFETCH(QString, filed);
    QFETCH(QString, said);
    // Another office's sound figure comes first: it is not imported either
    // when the import is refused.
    m_db->exec(QStringLiteral("CREATE TABLE soa0607 (branch_cd, A0101 %1)").arg(type));
    m_db->exec(QStringLiteral("INSERT INTO soa0607 VALUES ('00106', 25), (%1, %2)").arg(code, cell));
    const QStringList before = ledger();
    const bool imported = FoxImport::run();
    QCOMPARE(m_log->count(), 1);
    if (filed.isEmpty()) {
        QVERIFY(!imported);
        QVERIFY2(m_log->last().contains(said), qPrintable(m_log->last()));
        QVERIFY(m_log->last().endsWith("Nothing has been imported."));
        QCOMPARE(ledger(), before);
        return;
    }
    QVERIFY2(imported, qPrintable(m_log->last()));
    QCOMPARE(m_log->last(), QStringLiteral("Successfull"));
    const QString office = filed.section(u'/', 0, 0);
    const QString row = QStringLiteral("A0101/%1/2007-06-30/%2/Admin/2007-06-30 00:00:00").arg(office, filed.section(u'/', 1));
    QVERIFY2(ledger().contains(row), qPrintable(ledger().join('\n')));
    // Nothing filed under the code as the older table spells it.
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES", "STR_BRANCH_CODE NOT IN ('00105', '00106', '00999')"), 0);
    QCOMPARE(m_db->count("TBL_CLOSING_ENTRIES", "STR_BRANCH_CODE = ? AND DT_CLOSING_DATE = '2007-06-30' "
                                                "AND STR_ACCOUNT_CODE = 'A0101'", {office}), 1);
}

void tst_maintenance_import::twoRowsOfOneOfficeImportNothing()
{
    m_db->exec("CREATE TABLE soa0607 (branch_cd, A0101 INTEGER)");
    m_db->exec("INSERT INTO soa0607 VALUES ('00105', 100), (105, 200)");
    const QStringList before = ledger();
    QVERIFY(!FoxImport::run());
    QCOMPARE(m_log->count(), 1);
    QVERIFY2(m_log->last().contains("office 00105 twice"), qPrintable(m_log->last()));
    QVERIFY(m_log->last().endsWith("Nothing has been imported."));
    QCOMPARE(ledger(), before);
}

// Another program reading the database: the import's many statements wait
// for it within one moment, the commit included, then it stops with the
// table's words, having imported nothing.
void tst_maintenance_import::besideAReaderOneWaitThenNothingImported()
{
    // Figures enough that the import's writes spill past a small cache, and
    // so meet the reader, before the commit does.
    m_db->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
               "INSERT INTO TBL_BRANCH (STR_BRANCH_CODE, STR_BRANCH_NAME, N_BRANCH_TYPEID, STR_CTRL_BRANCH_CODE, "
               "SELECTION) SELECT printf('1%04d', i), 'Office', 1, '', ' ' FROM n");
    m_db->exec("CREATE TABLE soa0607 (branch_cd TEXT, A0101 REAL, L0101 REAL)");
    m_db->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
               "INSERT INTO soa0607 SELECT printf('1%04d', i), i, i + 1 FROM n");
    m_db->exec("PRAGMA cache_size = 10");
    const QStringList before = ledger();
    sqlite3 *reader = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(m_db->file()).constData(), &reader), SQLITE_OK);
    QCOMPARE(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM TBL_CLOSING_ENTRIES", nullptr, nullptr, nullptr),
             SQLITE_OK);
    const Seam<int> moment(DatabaseFile::setBusyWaitForTests, 500, -1);
    int waited = 0;
    const Seam<std::function<void(int)>> pauses(DbConnection::setPauseForTests, [&](int ms) { waited += ms; });
    const bool imported = FoxImport::run();
    sqlite3_exec(reader, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    QVERIFY(!imported);
    // The moment once, and not a pause more.
    QVERIFY2(waited >= 500 && waited <= 520, qPrintable(QString::number(waited)));
    QCOMPARE(m_log->texts(), QStringList{"Another program is reading the database, and a change can be written only "
                                         "once it has finished.\n\n5    database is locked\n\nClose that program, or "
                                         "let it finish reading, and import again.\n\nNothing has been imported."});
    QCOMPARE(ledger(), before);
    QVERIFY(!appState().db.inTransaction());
}

QTEST_MAIN(tst_maintenance_import)
#include "tst_maintenance_import.moc"
