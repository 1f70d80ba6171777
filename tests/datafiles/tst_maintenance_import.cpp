#include "core/db/appstate.h"
#include "datafiles/foximport.h"
#include "testsupport.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// Every ledger row as "account/office/date/paise/user/entered", in key order.
QStringList ledger()
{
    QSqlQuery q;
    QStringList out;
    appState().db.run(q, "SELECT STR_ACCOUNT_CODE, STR_BRANCH_CODE, DT_CLOSING_DATE, CR_ACCOUNT_FIGURE, "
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
    void importsNonZeroCellsOnce();
    void cellThatIsNoNumberImportsNothing();

private:
    TestDatabase *m_db = nullptr;
    MessageLog *m_log = nullptr;
};

void tst_maintenance_import::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isOpen());
    m_log = new MessageLog;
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

void tst_maintenance_import::importsNonZeroCellsOnce()
{
    // Figures as numbers, as text and as integers; empty and zero cells.
    m_db->exec("CREATE TABLE soa0607 (branch_cd TEXT, A0101 REAL, L0101 TEXT, E0101 INTEGER, ZZ999 REAL)");
    m_db->exec("INSERT INTO soa0607 VALUES "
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

QTEST_MAIN(tst_maintenance_import)
#include "tst_maintenance_import.moc"
