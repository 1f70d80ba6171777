/*
 * Tests the database layer against real SQLite files. It covers the tables, columns, types and
 * seeded catalogue of the schema; Recordset reading; values bound literally; Transaction rollback
 * and commit; waiting on another program's read lock; order-free comparison of StoredRows; and how
 * opening refuses a file that is not a whole, undamaged database made by this program. Most tests
 * build a TestDatabase and reach its connection through appState().db. The tests on opening point
 * ProgramFolder at a temporary folder through a Seam, call OpenConnectionTo, and answer its
 * questions through MessageLog.
 */
#include "core/db/appstate.h"
#include "core/db/connection.h"
#include "core/db/databasefile.h"
#include "core/db/dbconnection.h"
#include "core/db/programfolder.h"
#include "core/db/recordset.h"
#include "core/db/replacerows.h"
#include "core/db/schema.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>

using Expected = QList<QPair<QString, QStringList>>;

// Every table with its columns in order: data files and positional inserts
// rely on this order, so a change here is a change of the exchange format.
static Expected expectedTables()
{
    // The length of this list is also compared with the number of tables in the file, so a table
    // added to the schema must be added here as well.
    return {
        {"TBL_USERS", {"UserName", "Password", "PasswordCaseless"}},
        {"TBL_ACCOUNT", {"STR_ACCOUNT_CODE", "STR_ACCOUNT_NAME", "SELF_LEVEL", "PARENT_CODE", "TRANSACTION_STATUS", "STR_ACCOUNT_FOR"}},
        {"TBL_BRANCH", {"STR_BRANCH_CODE", "STR_BRANCH_NAME", "N_BRANCH_TYPEID", "STR_CTRL_BRANCH_CODE", "SELECTION"}},
        {"TBL_BRANCH_TYPE", {"N_BRANCH_TYPEID", "STR_BRANCH_TYPENAME"}},
        {"TBL_MAIN_BRANCH", {"STR_MAIN_BR_CODE", "STR_CTRL_BR_CODE"}},
        {"TBL_CONFIGURATION", {"closingdate", "prevclosingdate", "adjcr", "adjdr", "loansadvances", "suspense", "borrowgen",
                               "borrowsec", "analysis_deposits", "investment", "intt_suspense", "bills_lc", "written_loan",
                               "fixed_assets", "fixed_liabilities", "mat_loans", "mat_deposits", "mat_bills"}},
        {"TBL_ADJ_HEAD", {"STR_ADJUST_HEAD_CODE", "STR_ADJUST_NAME", "STR_ADJUST_TYPE"}},
        {"TBL_INVESTMENT_HEAD", {"STR_INVEST_HCODE", "STR_INVEST_HNAME", "STR_INVEST_TYPE"}},
        {"TBL_ASSET_SUB_HEAD", {"STR_ASSET_SUBHEAD_CODE", "STR_SUBHEAD_DESC", "dep_percent"}},
        {"TBL_SUSPENSE_HEAD", {"STR_SUSHEAD_CODE", "STR_SUSPEN_HNAME"}},
        {"tbl_report_notes", {"note", "str_account_code", "head_group_name", "head_sub_group_name", "head_sub_sub_group_name", "cr_dr"}},
        {"TBL_CLOSING_ENTRIES", {"STR_ACCOUNT_CODE", "STR_BRANCH_CODE", "DT_CLOSING_DATE", "CR_ACCOUNT_FIGURE", "STR_USER_NAME", "DT_ENTRY_DATE"}},
        {"TBL_tra", {"tra_type", "DT_CLOSING_DATE", "Originating_date", "Responding_date", "tr_type", "str_branch_code", "tra_no", "amount"}},
        {"TBL_ADJ_ENTRIES", {"STR_BRANCH_CODE", "STR_ADJUST_HEAD_CODE", "STR_ADJUST_TYPE", "DT_CLOSING_DATE", "STR_OTHER_BRANCH_CODE", "CR_BALANCE_AMOUNT"}},
        {"TBL_SUSPENSE_ENTRIES", {"STR_BRANCH_CODE", "STR_SUSHEAD_CODE", "DT_CLOSING_DATE", "STR_OTHER_BRANCH_CODE", "CR_AMT_BELOW3MON", "CR_AMT_BELOW1YEAR", "CR_AMT_ABOVE1YEAR"}},
        {"TBL_LOAN_SECURITIES", {"STR_BRANCH_CODE", "DT_CLOSING_DATE", "CR_LFULLY_SECURED", "CR_LPERSONAL_GUARANTEE", "CR_LPERSONAL_UNDERTAKE",
                                 "CR_LCLASSIFIED_LOAN", "CR_LDUE_EMPLOYEE", "CR_LDUE_COMPANIES", "CR_MAX_ADVAN_EMP", "CR_MAX_ADVAN_COMP",
                                 "CR_DUE_BCOMPANIES", "CR_INTEREST_CREDIT", "CR_PLEDGE_GOODS", "CR_PLEDGE_SECURITY"}},
        {"TBL_INTEREST_SUSPENSE", {"str_branch_code", "str_account_code", "dt_closing_date", "cr_opening_bal", "cr_intsuspense_amt", "cr_recovery_amt", "cr_written_off"}},
        {"TBL_INTEREST_SUSPENSE_2007", {"str_branch_code", "str_account_code", "dt_closing_date", "cr_opening_bal", "cr_intsuspense_amt", "cr_recovery_amt", "cr_written_off"}},
        {"TBL_WRITTEN_OFF_LOAN", {"str_branch_code", "dt_closing_date", "cr_opening_bal", "cr_written_amt", "cr_recovery_amt", "CR_SUIT_AMT"}},
        {"TBL_WRITTEN_OFF_LOAN_2007", {"str_branch_code", "dt_closing_date", "cr_opening_bal", "cr_written_amt", "cr_recovery_amt", "CR_SUIT_AMT"}},
        {"TBL_ANALYSIS_DEPOSITS", {"STR_BRANCH_CODE", "STR_ACCOUNT_CODE", "DT_CLOSING_DATE", "CR_FROM_BANKS", "CR_OTHER"}},
        {"TBL_INVESTMENT_ENTRIES", {"STR_BRANCH_CODE", "STR_INVEST_HCODE", "DT_CLOSING_DATE", "STR_INVEST_TYPE", "CR_INVESTMENT_AMT"}},
        {"TBL_ANALYSIS_BORROW", {"STR_BRANCH_CODE", "DT_CLOSING_DATE", "CR_ON_DEMAND", "CR_OTHER"}},
        {"TBL_BORROW_SECURITY", {"STR_BRANCH_CODE", "DT_CLOSING_DATE", "CR_WITH_SECURITY", "CR_WITHOUT_SECURITY"}},
        {"TBL_BLCREDIT_ANALYSIS", {"STR_BRANCH_CODE", "STR_ACCOUNT_CODE", "Type", "DT_CLOSING_DATE", "CR_DIRECTORS", "CR_GOVERNMENT", "CR_BANKFIN", "CR_OTHERS"}},
        {"TBL_ASSETS_ENTRIES", {"str_branch_code", "str_asset_subhead_code", "dt_closing_date", "str_other_br_code", "cr_open_balance",
                                "cr_addition", "cr_disposal", "dp_open_balance", "dp_disposal", "dp_charge"}},
        {"TBL_ASSETS_ENTRIES_2007", {"str_branch_code", "str_other_br_code", "str_asset_subhead_code", "cr_open_balance", "cr_addition", "cr_disposal", "cr_depr_amount"}},
        {"TBL_MATURITY", {"STR_BRANCH_CODE", "DT_CLOSING_DATE", "STR_MATURITY_FOR", "CR_LPAY_ON_DEMAND", "CR_LBELLOW1_MON", "CR_LUPTO3_MON",
                          "CR_LUPTO6_MON", "CR_LUPTO1_YEAR", "CR_LUPTO5_YEAR", "CR_LUPTO10_YEAR", "CR_LABOVE5_YEAR", "CR_LABOVE10_YEAR"}},
        {"report_profit_loss_branch", {"DT_CLOSING_DATE", "str_branch_code", "note", "head_group_name", "totalsum"}},
        {"f12_cumulative_figure", {"str_branch_code", "type", "Amount", "str_ctrl_branch_code", "n_branch_typeid", "dt_closing_date"}},
        {"data_summary", {"str_branch_code", "str_data_head", "DT_CLOSING_DATE", "n_record_count"}},
        {"tbl_entry_check", {"DT_CLOSING_DATE", "CONTROLING_BRANCH_NAME", "n_branch_typeid", "str_branch_code", "BRANCH_NAME", "f48_figure", "analysis_figure"}},
        {"Backup_Summary", {"tbl_name", "backup_date", "backup_status", "Branch_code"}},
    };
}

class tst_database : public QObject
{
    Q_OBJECT
private slots:
    void schemaHasEveryTableInColumnOrder();
    void schemaTypesAndCollation();
    void catalogueIsSeeded();
    void newDatabaseHasNoOtherRows();
    void migrationIsIdempotent();
    void recordsetReadsRows();
    void recordsetFailureShowsMessage();
    void valuesAreStoredLiterally_data();
    void valuesAreStoredLiterally();
    void transactionRollsBack();
    void aRunWaitsForAnotherProgramOnce();
    void storedRowsAreTheSameInAnyOrderWritten();
    void folderThatCannotBeMadeIsNamed();
    void missingFileAsksBeforeCreating_data();
    void missingFileAsksBeforeCreating();
    void foreignFileIsRefused();
    void notADatabaseIsRefused_data();
    void notADatabaseIsRefused();
    void schemaLayoutIsNoDifference_data();
    void schemaLayoutIsNoDifference();
    void closedConnectionIsGone();
    void earlierFormIsTakenOnlyForItself_data();
    void earlierFormIsTakenOnlyForItself();
    void missingObjectIsNamed_data();
    void missingObjectIsNamed();
    void damageIsNamedAsDamage_data();
    void damageIsNamedAsDamage();
    void splitStatements();
    void fileGoesBeforeItsJournal_data();
    void fileGoesBeforeItsJournal();
};

void tst_database::schemaHasEveryTableInColumnOrder()
{
    TestDatabase db;
    QVERIFY(db.isOpen());
    for (const auto &[table, columns] : expectedTables()) {
        Recordset rs;
        QVERIFY(OpenRecordset(rs, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table}));
        QStringList actual;
        for (; !rs.eof(); rs.moveNext())
            actual << rs.text("name");
        QCOMPARE(actual, columns);
    }
    // Only entries of type 'table' are counted, so views do not take part in this count.
    QCOMPARE(db.scalar("SELECT count(*) FROM sqlite_master WHERE type='table'").toInt(), int(expectedTables().size()));
    QCOMPARE(Schema::version(appState().db), Schema::latestVersion());
}

void tst_database::schemaTypesAndCollation()
{
    TestDatabase db;
    // Money in minor units, text without regard to case.
    QCOMPARE(db.scalar("SELECT type FROM pragma_table_info('TBL_CLOSING_ENTRIES') WHERE name='CR_ACCOUNT_FIGURE'").toString(),
             QStringLiteral("INTEGER"));
    // The code is stored in lower case and then found by 'BR001' with a plain =, which shows the
    // column compares without regard to case.
    QVERIFY(db.exec("INSERT INTO TBL_BRANCH VALUES ('br001', 'Motijheel', 0, '00018', ' ')"));
    QCOMPARE(db.count("TBL_BRANCH", "STR_BRANCH_CODE = ?", {"BR001"}), 1);
    QCOMPARE(db.count("TBL_BRANCH", "STR_BRANCH_NAME LIKE 'MOTI%'"), 1);
    // Lookups by branch and date use an index.
    QVERIFY(db.scalar("EXPLAIN QUERY PLAN SELECT * FROM TBL_CLOSING_ENTRIES WHERE STR_BRANCH_CODE=? AND DT_CLOSING_DATE=?",
                      {"00105", "2014-12-31"}).isValid());
    Recordset plan;
    QVERIFY(OpenRecordset(plan, "EXPLAIN QUERY PLAN SELECT * FROM TBL_CLOSING_ENTRIES WHERE STR_BRANCH_CODE=? AND DT_CLOSING_DATE=?",
                          {"00105", "2014-12-31"}));
    // Only the first row of the plan is checked for index use.
    QVERIFY(plan.text("detail").contains("USING INDEX"));
    // Unfilled buckets of a maturity row count as 0.
    QVERIFY(db.exec("INSERT INTO TBL_MATURITY (STR_BRANCH_CODE, DT_CLOSING_DATE, STR_MATURITY_FOR) VALUES ('00105','2014-12-31','L')"));
    QCOMPARE(db.scalar("SELECT CR_LUPTO10_YEAR FROM TBL_MATURITY").toInt(), 0);
}

// The rows are compared in the order the query returns them, with no ORDER BY, so the seeded order
// is part of what is tested. TBL_TRA matches the table TBL_tra, because SQLite table names ignore
// case.
void tst_database::catalogueIsSeeded()
{
    TestDatabase db;
    Recordset rs;
    QVERIFY(OpenRecordset(rs, "Select * from Backup_Summary"));
    QStringList names;
    for (; !rs.eof(); rs.moveNext())
        names << rs.text("TBL_NAME");
    QCOMPARE(names, (QStringList{"TBL_CLOSING_ENTRIES", "TBL_ADJ_ENTRIES", "TBL_LOAN_SECURITIES", "TBL_SUSPENSE_ENTRIES",
                                 "TBL_ANALYSIS_DEPOSITS", "TBL_INTEREST_SUSPENSE", "TBL_BLCREDIT_ANALYSIS", "TBL_WRITTEN_OFF_LOAN",
                                 "TBL_ASSETS_ENTRIES", "TBL_MATURITY", "TBL_INVESTMENT_ENTRIES", "TBL_ANALYSIS_BORROW",
                                 "TBL_BORROW_SECURITY", "TBL_TRA"}));
    // Every catalogued table is addressed through these two columns.
    for (const QString &t : names)
        QVERIFY2(db.scalar("SELECT count(*) FROM " + t + " WHERE STR_BRANCH_CODE = ? AND DT_CLOSING_DATE = ?", {"x", "y"}).isValid(),
                 qPrintable(t));
    // The exact-case name comparison of the walkers must not match other spellings.
    QCOMPARE(db.count("Backup_Summary", "tbl_name = 'tbl_closing_entries'"), 0);
}

// Backup_Summary is skipped because it is the one table that is seeded with rows.
void tst_database::newDatabaseHasNoOtherRows()
{
    TestDatabase db;
    for (const auto &[table, columns] : expectedTables()) {
        if (table != "Backup_Summary")
            QCOMPARE(db.count(table), 0);
    }
}

void tst_database::migrationIsIdempotent()
{
    TestDatabase db;
    // A row written before migrate lets the test see that migrating a current database neither
    // drops nor recreates the table.
    QVERIFY(db.exec("INSERT INTO TBL_ADJ_HEAD VALUES ('ADH1', 'Sundry', 'Cr')"));
    QString error;
    QVERIFY2(Schema::migrate(appState().db, &error), qPrintable(error));
    QCOMPARE(db.count("TBL_ADJ_HEAD"), 1);
    QVERIFY(OpenConnection());   // reopening an existing file asks nothing and keeps its rows
    QCOMPARE(db.count("TBL_ADJ_HEAD"), 1);
}

// Column names are looked up without regard to case. After the last row, eof is true and fields
// read as null. An unknown column gives index -1.
void tst_database::recordsetReadsRows()
{
    TestDatabase db;
    seedBranch(db, "00105", "Motijheel", 0);
    seedBranch(db, "00106", "Dilkusha", 1);
    seedBranch(db, "00107", "Gulshan", 3);
    Recordset rs;
    QVERIFY(OpenRecordset(rs, "SELECT * FROM TBL_BRANCH WHERE N_BRANCH_TYPEID IN (0, 1) ORDER BY STR_BRANCH_CODE"));
    QVERIFY(rs.isOpen());
    QCOMPARE(rs.recordCount(), 2);
    QVERIFY(!rs.eof());
    QCOMPARE(rs.text("str_branch_code"), QStringLiteral("00105"));
    QCOMPARE(rs.text("STR_BRANCH_NAME"), QStringLiteral("Motijheel"));
    QCOMPARE(rs.integer("n_branch_typeid"), 0);
    rs.moveNext();
    QCOMPARE(rs.text("Str_Branch_Name"), QStringLiteral("Dilkusha"));
    rs.moveNext();
    QVERIFY(rs.eof());
    QVERIFY(rs.field("STR_BRANCH_CODE").isNull());
    QCOMPARE(rs.fieldIndex("no such column"), -1);

    // Reopening a recordset replaces its rows.
    QVERIFY(OpenRecordset(rs, "SELECT * FROM TBL_BRANCH WHERE STR_BRANCH_CODE = ?", {"00107"}));
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.text("STR_BRANCH_NAME"), QStringLiteral("Gulshan"));

    // No row: a closed set is never mistaken for rows.
    QVERIFY(OpenRecordset(rs, "SELECT * FROM TBL_BRANCH WHERE STR_BRANCH_CODE = ?", {"99999"}));
    QCOMPARE(rs.recordCount(), 0);
    QVERIFY(rs.eof());

    // CloseRecordset is also allowed on a recordset that was never opened.
    CloseRecordset(rs);
    QVERIFY(!rs.isOpen());
    QCOMPARE(rs.recordCount(), 0);
    Recordset unused;
    CloseRecordset(unused);
    QVERIFY(!unused.isOpen());
}

void tst_database::recordsetFailureShowsMessage()
{
    TestDatabase db;
    MessageLog log;
    Recordset rs;
    // The first open succeeds, so the failure below has to close an open set, not just leave a
    // closed one closed.
    QVERIFY(OpenRecordset(rs, "SELECT 1"));
    QVERIFY(!OpenRecordset(rs, "SELECT * FROM NO_SUCH_TABLE"));
    QVERIFY(!rs.isOpen());
    QCOMPARE(rs.recordCount(), 0);
    // Exactly one message is shown for the failure, with a single Ok button.
    QCOMPARE(log.count(), 1);
    const Messages::Request &m = log.shown().first();
    QCOMPARE(m.title, QStringLiteral("Orvalen"));
    QCOMPARE(m.buttons, Messages::Buttons::Ok);
    // number, four blanks, description
    QVERIFY2(QRegularExpression("^\\d+    no such table").match(m.text).hasMatch(), qPrintable(m.text));
}

void tst_database::valuesAreStoredLiterally_data()
{
    QTest::addColumn<QString>("name");
    // Each name is bound as a parameter. The "sql" row would end the statement and drop the table
    // if it were pasted into the text.
    QTest::newRow("apostrophe") << "O'Brien's branch";
    QTest::newRow("sql") << "x'); DROP TABLE TBL_BRANCH; --";
    QTest::newRow("quotes") << "\"quoted\" % _ *";
    QTest::newRow("non-ascii") << "ঢাকা শাখা";
}

void tst_database::valuesAreStoredLiterally()
{
    QFETCH(QString, name);
    TestDatabase db;
    // The first five characters of the name serve as the branch code.
    seedBranch(db, name.left(5), name, 0);
    Recordset rs;
    QVERIFY(OpenRecordset(rs, "SELECT * FROM TBL_BRANCH WHERE STR_BRANCH_NAME = ?", {name}));
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.text("STR_BRANCH_NAME"), name);
    // A count of 1 shows that no part of the name ran as SQL.
    QCOMPARE(db.count("TBL_BRANCH"), 1);
}

void tst_database::transactionRollsBack()
{
    TestDatabase db;
    DbConnection &c = appState().db;
    QVERIFY(db.exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('A0201','00105','2014-12-31',150000,'admin','2014-12-31 10:00:00')"));
    {
        // The DELETE succeeds and the next insert fails inside the same transaction. Leaving the
        // scope must then undo the DELETE as well.
        Transaction tx(c);
        QVERIFY(tx.isActive());
        QVERIFY(c.execute("DELETE FROM TBL_CLOSING_ENTRIES WHERE STR_BRANCH_CODE = ?", {"00105"}));
        QVERIFY(!c.execute("INSERT INTO NO_SUCH_TABLE VALUES (1)"));
        // leaving the scope without commit keeps the old rows
    }
    QCOMPARE(db.count("TBL_CLOSING_ENTRIES"), 1);
    {
        Transaction tx(c);
        // A QDate, a Money and a QDateTime are bound. They are read back as a date, as money, and
        // as text with a blank between date and time.
        QVERIFY(c.execute("INSERT INTO TBL_CLOSING_ENTRIES VALUES (?,?,?,?,?,?)",
                          {"L2401", "00105", QDate(2014, 12, 31), QVariant::fromValue(Money::parse("12.34")), "admin",
                           QDateTime(QDate(2014, 12, 31), QTime(10, 0))}));
        QVERIFY(tx.commit());
    }
    QCOMPARE(db.count("TBL_CLOSING_ENTRIES"), 2);
    Recordset rs;
    QVERIFY(OpenRecordset(rs, "SELECT * FROM TBL_CLOSING_ENTRIES WHERE STR_ACCOUNT_CODE = 'L2401'"));
    QCOMPARE(rs.money("CR_ACCOUNT_FIGURE"), Money::parse("12.34"));
    QCOMPARE(rs.date("DT_CLOSING_DATE"), QDate(2014, 12, 31));
    QCOMPARE(rs.text("DT_ENTRY_DATE"), QStringLiteral("2014-12-31 10:00:00"));
}

// Beside another program reading the database, a statement outside a
// transaction waits the moment for it; a transaction waits it once for all
// its statements (each of which meets the reader as it outgrows the cache),
// and the next transaction has a moment of its own.
void tst_database::aRunWaitsForAnotherProgramOnce()
{
    TestDatabase db;
    DbConnection &c = appState().db;
    QVERIFY(db.exec("CREATE TABLE t (x)"));
    // 3000 rows of 300 random bytes, together with a cache of 10 pages, make any wide change spill
    // out of the cache. The writer then needs the file itself while the reader holds it.
    QVERIFY(db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                    "INSERT INTO t SELECT randomblob(300) FROM n"));
    QVERIFY(db.exec("PRAGMA cache_size = 10"));
    sqlite3 *reader = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(db.file()).constData(), &reader), SQLITE_OK);
    // BEGIN followed by a read keeps the reader's shared lock until the ROLLBACK at the end.
    QCOMPARE(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM t", nullptr, nullptr, nullptr), SQLITE_OK);
    // The busy wait is set to 100 ms. The pause is swapped for a lambda that only adds the
    // requested milliseconds to waited, so the test does not sleep.
    const Seam<int> moment(DatabaseFile::setBusyWaitForTests, 100, -1);
    int waited = 0;
    const Seam<std::function<void(int)>> pauses(DbConnection::setPauseForTests, [&](int ms) { waited += ms; });
    // aMoment(n) holds when the total waited lies between 100·n and 100·n + 20 ms. For example,
    // two statements outside a transaction give 200.
    const auto aMoment = [&](int times) { return waited >= 100 * times && waited <= 100 * times + 20; };
    // Each DELETE fails on its own after waiting once, so waited reaches 200 with no transaction
    // involved.
    QVERIFY(!c.execute("DELETE FROM t WHERE rowid <= 10"));
    QVERIFY(!c.execute("DELETE FROM t WHERE rowid <= 20"));
    QVERIFY2(aMoment(2), qPrintable(QString::number(waited)));
    for (int run = 0; run < 2; ++run) {
        waited = 0;
        Transaction tx(c);
        QVERIFY(tx.isActive());
        QVERIFY(c.execute("UPDATE t SET x = randomblob(300) WHERE rowid % 2 = 0"));
        QVERIFY(c.execute("UPDATE t SET x = randomblob(300) WHERE rowid % 2 = 1"));
        // The commit fails because the reader still holds its lock, and the whole run has waited
        // only once.
        QVERIFY(!tx.commit());
        QVERIFY2(aMoment(1), qPrintable(QString::number(waited)));
    }
    sqlite3_exec(reader, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    // All 3000 rows remain, since both DELETEs and every transaction failed.
    QCOMPARE(db.count("t"), 3000);
}

void tst_database::storedRowsAreTheSameInAnyOrderWritten()
{
    // A save compares the rows its window showed with those it finds: the
    // same figures written again in another order (an append, another
    // window's save) are no change, and must not refuse the save.
    TestDatabase db;
    const QList<QVariantList> rows = {{"SH1", 100}, {"SH2", 200}, {"SH3", 300}};
    // The lambda clears the table, writes the rows in the given order and reads them back for one
    // branch and date. Equal results therefore mean the comparison ignores row order.
    auto written = [&](const QList<QVariantList> &order) {
        db.exec("DELETE FROM TBL_SUSPENSE_ENTRIES");
        for (const QVariantList &r : order)
            db.exec("INSERT INTO TBL_SUSPENSE_ENTRIES VALUES ('00105', ?, '2014-12-31', '00105', ?, 0, 0)", r);
        return StoredRows("TBL_SUSPENSE_ENTRIES", {"STR_SUSHEAD_CODE", "CR_AMT_BELOW3MON"},
                          "STR_BRANCH_CODE = ? AND DT_CLOSING_DATE = ?", {"00105", QDate(2014, 12, 31)});
    };
    const auto first = written(rows);
    // The first read must test true before it serves as the reference.
    QVERIFY(first);
    QCOMPARE(written({rows[2], rows[0], rows[1]}), first);
    // Changing one figure from 200 to 201 must make the rows differ.
    QVERIFY(written({rows[2], rows[0], {"SH2", 201}}) != first);
}

// A file where the database's folder should be: asked to create the
// database, the start names the folder, and opens nothing.
void tst_database::folderThatCannotBeMadeIsNamed()
{
    QTemporaryDir dir;
    const Seam folder(ProgramFolder::setPath, dir.path(), ProgramFolder::path());
    const QString file = ProgramFolder::databaseFile();
    {
        // A plain file is created where the database's folder would go, so the folder cannot be
        // made.
        QFile blocker(QFileInfo(file).path());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    MessageLog log;
    // Yes is given to the question about creating the database. The refusal must therefore come
    // from the folder.
    log.answerYes();
    QVERIFY(!OpenConnectionTo(file));
    // The message ends with the system's error number and text, four blanks apart, the same form
    // as a failed recordset's message.
    QCOMPARE(log.last(), QStringLiteral("The folder %1 cannot be created.\n\n20    Not a directory")
                             .arg(QDir::toNativeSeparators(QFileInfo(file).path())));
    QVERIFY(!appState().db.isOpen());
    // reset clears the shared application state so that later tests start from nothing.
    appState().reset();
}

void tst_database::missingFileAsksBeforeCreating_data()
{
    QTest::addColumn<bool>("empty");   // a file of 0 bytes in its place
    QTest::addColumn<QString>("state");
    QTest::newRow("missing") << false << "does not exist.";
    QTest::newRow("empty (0 bytes)") << true << "is empty (0 bytes).";
}

void tst_database::missingFileAsksBeforeCreating()
{
    QFETCH(bool, empty);
    QFETCH(QString, state);
    QTemporaryDir dir;
    const Seam folder(ProgramFolder::setPath, dir.path(), ProgramFolder::path());
    const QString file = ProgramFolder::databaseFile();
    if (empty) {
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    {
        // Enter answers No: nothing is written.
        MessageLog log;
        log.answerEnter();
        QVERIFY(!OpenConnectionTo(file));
        QCOMPARE(log.count(), 1);
        QCOMPARE(log.shown().first().buttons, Messages::Buttons::YesNo);
        // No is the default button, which is why an Enter answer writes nothing.
        QCOMPARE(log.shown().first().defaultButton, Messages::Answer::No);
        QVERIFY(log.last().contains(QDir::toNativeSeparators(file) + "\n" + state));
        // The file exists afterwards only if the test made it, and its size stays 0. QFileInfo
        // also reports 0 for a file that does not exist.
        QCOMPARE(QFile::exists(file), empty);
        QCOMPARE(QFileInfo(file).size(), 0);
        QVERIFY(!appState().db.isOpen());
    }
    {
        MessageLog log;
        log.answerYes();
        QVERIFY(OpenConnectionTo(file));
        QCOMPARE(log.count(), 1);
        QVERIFY(QFile::exists(file));
        // Yes creates the file and brings it straight to the latest schema version.
        QCOMPARE(Schema::version(appState().db), Schema::latestVersion());
    }
    appState().reset();
}

void tst_database::foreignFileIsRefused()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("other.db");
    {
        // A valid SQLite file holding only an unrelated table.
        DbConnection other;
        QVERIFY(other.open(file));
        QVERIFY(other.execute("CREATE TABLE someone_elses (x)"));
    }
    MessageLog log;
    // No answer is set, yet exactly one message appears: the file is refused without asking.
    QVERIFY(!OpenConnectionTo(file));
    QCOMPARE(log.count(), 1);
    QVERIFY(log.last().contains("not an Orvalen database"));
    QVERIFY(!appState().db.isOpen());
    DbConnection check;
    QVERIFY(check.open(file));
    Recordset rs;
    QVERIFY(OpenRecordsetOn(check, rs, "SELECT name FROM sqlite_master"));
    // The file still holds only its one table, so the refusal wrote nothing into it.
    QCOMPARE(rs.recordCount(), 1);   // nothing was written into it
}

void tst_database::notADatabaseIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    // The message text is checked from its start: the file's name followed by said. The "text"
    // row's empty said checks only that prefix.
    QTest::addColumn<QString>("said");   // what the message says after the file's name; <file>: its name
    QTest::newRow("text") << "text" << "";
    // Never opened: SQLite would wait on a pipe for good, or read a device.
    const QString wayOn = ", not a file, and SQLite would wait on it for good.\n\nMove it away, and try again.";
    QTest::newRow("a pipe in its place") << "pipe" << "\ncannot be opened: <file> is a pipe (FIFO)" + wayOn;
    QTest::newRow("a pipe beside it as its journal")
        << "pipe as its journal" << "\ncannot be opened: <file>-journal is a pipe (FIFO)" + wayOn;
    QTest::newRow("a link to /dev/zero in its place")
        << "zero" << "\ncannot be opened: <file> is a link to /dev/zero, a device" + wayOn;
}

void tst_database::notADatabaseIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString file = dir.filePath("zpt.db");
    if (kind == "text") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    } else if (kind == "pipe") {
        // A named pipe stands where the file should be.
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (kind == "zero") {
        QVERIFY(QFile::link("/dev/zero", file));
    } else {
        {
            DbConnection other;
            QVERIFY(other.open(file));
            QVERIFY(other.execute("CREATE TABLE someone_elses (x)"));
        }
        // A valid SQLite file is made first, with a pipe beside it under the journal's name. The
        // journal alone is then what must be refused.
        QCOMPARE(::mkfifo(QFile::encodeName(file + "-journal").constData(), 0600), 0);
    }
    MessageLog log;
    QVERIFY(!OpenConnectionTo(file));
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.shown().first().icon, Messages::Icon::Critical);
    QVERIFY2(log.last().startsWith("The database file\n" + QDir::toNativeSeparators(file)
                                   + said.replace("<file>", QDir::toNativeSeparators(file))),
             qPrintable(log.last()));
    QVERIFY(!appState().db.isOpen());
}

void tst_database::schemaLayoutIsNoDifference_data()
{
    QTest::addColumn<QString>("from");   // a piece of the view's statement as Orvalen makes it
    QTest::addColumn<QString>("to");     // what the file holds in its place
    QTest::addColumn<bool>("same");
    const QString made = "QTOTALACCCHEQUE AS\nSELECT g.DT_CLOSING_DATE";
    QTest::newRow("blanks and lines") << made << "QTOTALACCCHEQUE\n\tAS   SELECT\n  g . DT_CLOSING_DATE" << true;
    QTest::newRow("letters in another case") << made << "QTotalAccCheque as\nselect g.dt_closing_date" << true;
    QTest::newRow("a line comment between two words")
        << made << "QTOTALACCCHEQUE AS--made by hand\nSELECT g.DT_CLOSING_DATE" << true;
    QTest::newRow("a block comment between two words")
        << made << "QTOTALACCCHEQUE AS/* made by hand */SELECT g.DT_CLOSING_DATE" << true;
    QTest::newRow("a word added") << made << "QTOTALACCCHEQUE AS\nSELECT DISTINCT g.DT_CLOSING_DATE" << false;
}

// A database whose statements differ from Orvalen's only in layout and
// comments is Orvalen's; a changed word is not.
void tst_database::schemaLayoutIsNoDifference()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, same);
    QTemporaryDir dir;
    const QString file = dir.filePath("zpt.db");
    MessageLog log;
    log.defaultAnswer = Messages::Answer::Yes;
    // A new file is created with Yes, and the SQL text of the view is read back from
    // sqlite_master.
    QVERIFY(OpenConnectionTo(file));
    QString made;
    {
        QSqlQuery q(appState().db.handle());
        QVERIFY(q.exec("SELECT sql FROM sqlite_master WHERE name = 'QTOTALACCCHEQUE'") && q.next());
        made = q.value(0).toString();
    }
    // The connection is closed before another connection edits the same file.
    appState().db.close();
    // The piece must occur in the stored text. Otherwise replace would change nothing and every
    // row would pass.
    QVERIFY2(made.contains(from), qPrintable(made));
    {
        DbConnection other;
        QVERIFY(other.open(file));
        // writable_schema lets the view's stored text be rewritten directly. whyNotADatabase must
        // then judge text that differs only in layout, case or comments as the same.
        QVERIFY(other.execute("PRAGMA writable_schema = ON"));
        QVERIFY(other.execute("UPDATE sqlite_master SET sql = ? WHERE name = 'QTOTALACCCHEQUE'",
                              {QString(made).replace(from, to)}));
    }
    const QString why = DatabaseFile::whyNotADatabase(file);
    if (same)
        QCOMPARE(why, QString());
    else
        QCOMPARE(why, QStringLiteral("The database in the file is not as Orvalen makes it: the view QTOTALACCCHEQUE "
                                     "is not as Orvalen makes it."));
}

// A connection closed leaves no handle behind, which would keep the file
// open and its name taken for the program's whole run.
void tst_database::closedConnectionIsGone()
{
    QTemporaryDir dir;
    const QStringList before = QSqlDatabase::connectionNames();
    DbConnection db;
    QVERIFY(db.open(dir.filePath("a.db")));
    // Opening adds exactly one named connection to Qt's list, and close must remove it.
    QCOMPARE(QSqlDatabase::connectionNames().size(), before.size() + 1);
    db.close();
    QCOMPARE(QSqlDatabase::connectionNames(), before);
    // Nor one that goes without being closed, or whose file is no database.
    {
        DbConnection gone;
        QVERIFY(gone.open(dir.filePath("b.db")));
    }
    // The connection goes out of scope without close, and still no name may remain.
    QCOMPARE(QSqlDatabase::connectionNames(), before);
    QFile text(dir.filePath("text.db"));
    QVERIFY(text.open(QIODevice::WriteOnly) && text.write(QByteArray(4096, 'x')) == 4096);
    text.close();
    // A file of 4096 'x' bytes is no database. Opening it fails and leaves the connection closed.
    QVERIFY(!db.open(text.fileName()));
    QVERIFY(!db.isOpen());
}

void tst_database::earlierFormIsTakenOnlyForItself_data()
{
    QTest::addColumn<QString>("tail");   // added to the ledger total as a later build makes it
    QTest::addColumn<bool>("taken");
    QTest::newRow("as a later build made it") << "" << true;
    QTest::newRow("altered") << " HAVING SUM(CR_ACCOUNT_FIGURE) > 0" << false;
}

// Builds of versions 4 to 6 made the ledger total as a later step does: a
// file of version 6 holding it so is Orvalen's, but holding another form
// under that name it is not.
void tst_database::earlierFormIsTakenOnlyForItself()
{
    QFETCH(QString, tail);
    QFETCH(bool, taken);
    QString later;
    // The view is taken as schema version 7 defines it.
    for (const Schema::Object &o : Schema::objectsOf(7))
        if (o.name.compare("QTOTALACCCHEQUE", Qt::CaseInsensitive) == 0)
            later = o.sql;
    QVERIFY(!later.isEmpty());
    QTemporaryDir dir;
    const QString file = dir.filePath("older.db");
    {
        DbConnection older;
        QVERIFY(older.open(file));
        // The schema scripts are taken from the resources, sorted by name, and the first six are
        // run. Their names must therefore sort in version order.
        const QStringList scripts = QDir(":/schema").entryList({"*.sql"}, QDir::Files, QDir::Name);
        for (const QString &script : scripts.mid(0, 6)) {
            QFile f(":/schema/" + script);
            QVERIFY(f.open(QIODevice::ReadOnly));
            for (const QString &statement : Schema::splitStatements(QString::fromUtf8(f.readAll())))
                QVERIFY2(older.execute(statement), qPrintable(statement));
        }
        // The view the six scripts made is replaced by the later form, plus the tail, and the file
        // is marked as version 6.
        QVERIFY(older.execute("DROP VIEW QTOTALACCCHEQUE"));
        QVERIFY(older.execute(later + tail));
        QVERIFY(older.execute("PRAGMA user_version = 6"));
    }
    const QString why = DatabaseFile::whyNotADatabase(file);
    if (taken)
        QCOMPARE(why, QString());
    else
        QCOMPARE(why, QStringLiteral("The database in the file is not as Orvalen makes it: the view QTOTALACCCHEQUE "
                                     "is not as Orvalen makes it."));
}

void tst_database::missingObjectIsNamed_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("said");
    QTest::newRow("a table") << "DROP TABLE TBL_MATURITY"
                             << "The file is not a whole Orvalen database: the table TBL_MATURITY is missing.";
    QTest::newRow("a view") << "DROP VIEW QTOTALACCCHEQUE"
                            << "The database in the file is not as Orvalen makes it: the view QTOTALACCCHEQUE is missing.";
}

// A table missing is a database cut short; anything else missing, one that
// was altered.
void tst_database::missingObjectIsNamed()
{
    QFETCH(QString, statement);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString file = dir.filePath("zpt.db");
    {
        MessageLog log;
        log.defaultAnswer = Messages::Answer::Yes;
        // The file is made whole first and closed, so that the other connection can remove one
        // object from it.
        QVERIFY(OpenConnectionTo(file));
        appState().db.close();
    }
    {
        DbConnection other;
        QVERIFY(other.open(file));
        QVERIFY(other.execute(statement));
    }
    QCOMPARE(DatabaseFile::whyNotADatabase(file), said);
}

void tst_database::damageIsNamedAsDamage_data()
{
    QTest::addColumn<qint64>("at");   // where garbage is written over the file
    // Byte 100 lies just past SQLite's 100-byte file header, on the first page, which holds the
    // schema.
    QTest::newRow("the page of the schema: nothing can be read") << qint64(100);
    // With 4096-byte pages, byte 4104 lies on the second page, just past a leaf page's 8-byte
    // header.
    QTest::newRow("a page of a table: the check finds it") << qint64(4096 + 8);
}

// A damaged file is named damaged, whether the check itself cannot begin or
// runs and finds the damage: not "cannot be read", which sends the clerk to
// the file's rights.
void tst_database::damageIsNamedAsDamage()
{
    QFETCH(qint64, at);
    QTemporaryDir dir;
    const QString file = dir.filePath("zpt.db");
    {
        DbConnection made;
        QVERIFY(made.open(file));
        // The page size is set before the table is created, so that the second page starts at byte
        // 4096.
        QVERIFY(made.execute("PRAGMA page_size = 4096"));
        QVERIFY(made.execute("CREATE TABLE t (x)"));
        QVERIFY(made.execute("INSERT INTO t VALUES (1)"));
    }
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(at));
        // 64 bytes of 0xff are written over the file at the chosen offset.
        QCOMPARE(f.write(QByteArray(64, '\xff')), qint64(64));
    }
    const QString why = DatabaseFile::whyNotADatabase(file);
    QVERIFY2(why.startsWith("The file is damaged: "), qPrintable(why));
}

void tst_database::splitStatements()
{
    // The comment line is not a statement, the semicolon inside the quoted 'x;y' does not split,
    // and the semicolons within the trigger body stay in one statement up to END;. That gives 3
    // parts.
    const QStringList parts = Schema::splitStatements(
        "-- a comment\nCREATE TABLE a (x);\n\nINSERT INTO a VALUES ('x;y');\n"
        "CREATE TRIGGER t AFTER INSERT ON a BEGIN\n  DELETE FROM a;\n  SELECT 1;\nEND;\n");
    QCOMPARE(parts.size(), 3);
    QVERIFY(parts[2].startsWith("CREATE TRIGGER"));
    // The last part keeps its closing semicolon.
    QVERIFY(parts[2].endsWith("END;"));
}

void tst_database::fileGoesBeforeItsJournal_data()
{
    QTest::addColumn<QString>("file");   // "a file", "gone", or "a folder" (which a file's removal leaves)
    QTest::addColumn<bool>("kept");      // the journal stays
    QTest::newRow("a file and its journal: both go") << "a file" << false;
    QTest::newRow("a journal whose file is gone: it goes") << "gone" << false;
    // Else the file would stay without the journal it needs, read as whole.
    QTest::newRow("a file that cannot be removed: its journal stays beside it") << "a folder" << true;
}

void tst_database::fileGoesBeforeItsJournal()
{
    QFETCH(QString, file);
    QFETCH(bool, kept);
    QTemporaryDir dir;
    const QString name = dir.filePath("zpt.db.previous");
    if (file == "a file") {
        QFile f(name);
        // A small file stands in the database's place.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("SQLite format 3") == 15);
    } else if (file == "a folder") {
        // A folder with something inside takes the database's place, so removing it fails.
        QVERIFY(QDir().mkpath(name + "/in-the-way"));
    }
    QFile journal(name + "-journal");
    QVERIFY(journal.open(QIODevice::WriteOnly) && journal.write("journal") == 7);
    journal.close();
    // It says what stayed, and why; nothing once all are seen gone.
    QCOMPARE(DatabaseFile::removeWithCompanions(name),
             kept ? QDir::toNativeSeparators(name) + ": Is a directory" : QString());
    // The folder remains, and its journal must remain beside it.
    QCOMPARE(QFileInfo::exists(name), file == "a folder");
    QCOMPARE(QFileInfo::exists(name + "-journal"), kept);
}

QTEST_MAIN(tst_database)
#include "tst_database.moc"
