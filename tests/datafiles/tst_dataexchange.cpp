#include "core/appstate.h"
#include "core/dbconnection.h"
#include "core/recordset.h"
#include "core/schema.h"
#include "datafiles/dataexchange.h"
#include "datafiles/datafile.h"
#include "testsupport.h"

#include <QDir>
#include <QCryptographicHash>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace DataExchange;

namespace {

const QDate closing(2014, 12, 31);
const QString tricky = QStringLiteral("O'Brien \"Ltd\"\nline two\ttab \\ back\r ক্যাশ €");

QStringList catalogued(DbConnection &db)
{
    QList<CatalogueRow> rows;
    readCatalogue(db, &rows);
    QStringList out;
    for (const auto &r : rows)
        out << r.table;
    return out;
}

// Two rows for each office given, in every column a value that must travel
// exactly: awkward text, a null, large and negative amounts.
void seedEveryTable(DbConnection &db, const QStringList &offices, const QDate &date, int salt)
{
    for (const QString &table : catalogued(db)) {
        QSqlQuery info(db.handle());
        QVERIFY(info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quotedTable(table))));
        QStringList names, types;
        QList<bool> notNull;
        while (info.next()) {
            names << info.value(1).toString();
            types << info.value(2).toString();
            notNull << info.value(3).toBool();
        }
        for (const QString &office : offices) {
            for (int r = 0; r < 2; ++r) {
                QVariantList values;
                for (int c = 0; c < names.size(); ++c) {
                    const QString n = names[c].toUpper();
                    if (n == "STR_BRANCH_CODE")
                        values << office;
                    else if (n == "DT_CLOSING_DATE")
                        values << date;
                    else if (types[c] == "INTEGER")
                        values << QVariant::fromValue<qint64>(r ? -1999999999999LL - salt : 123456789012345LL + c + salt);
                    else if (r == 1 && !notNull[c] && c % 2)
                        values << QVariant();
                    else
                        values << QStringLiteral("%1 %2 %3").arg(tricky).arg(c).arg(salt);
                }
                QStringList marks(names.size(), QStringLiteral("?"));
                QVERIFY2(db.execute(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quotedTable(table), marks.join(',')),
                                    values),
                         qPrintable(table + db.lastError().text()));
            }
        }
    }
}

// Every row of a table, in a stable order, with the values' stored kinds.
QList<QVariantList> rowsOf(DbConnection &db, const QString &table, const QString &where = QString())
{
    QSqlQuery q(db.handle());
    QList<QVariantList> out;
    const int columns = db.handle().record(table).count();
    QStringList order;
    for (int c = 1; c <= columns; ++c)
        order << QString::number(c);
    if (columns == 0 || !q.exec(QStringLiteral("SELECT * FROM %1 %2 ORDER BY %3").arg(quotedTable(table), where, order.join(','))))
        qFatal("rowsOf %s: %s", qPrintable(table), qPrintable(q.lastError().text()));
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < q.record().count(); ++c)
            row << q.value(c);
        out << row;
    }
    return out;
}

QString sliceWhereText(const QString &office, const QDate &date)
{
    return QStringLiteral("WHERE STR_BRANCH_CODE = '%1' AND DT_CLOSING_DATE = '%2'").arg(office, date.toString(Qt::ISODate));
}

} // namespace

class tst_dataexchange : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void namesOfFoldersAndFiles();
    void fileFormatKeepsEveryValue();
    void roundTripBetweenTwoDatabases();
    void keptOfficeList();
    void mainBranchCarriesItsKeptOffices();
    void headOfficeAndMixedCaseRowUseTheOwnCode();
    void officeWithoutRowsWritesNothing();
    void emptiedTableLosesItsOldFile();
    void unsoundFileRefusesTheFolder_data();
    void unsoundFileRefusesTheFolder();
    void rowsOutsideTheSliceAreRefused();
    void clearAppendedFolders();

private:
    void openSecond();
    TestDatabase *m_a = nullptr;
    DbConnection m_b;
    QTemporaryDir m_dir;
    QString m_out, m_in;
};

void tst_dataexchange::init()
{
    m_a = new TestDatabase;
    QVERIFY(m_a->isOpen());
    openSecond();
    m_out = m_dir.filePath("out");
    m_in = m_dir.filePath("in");
    QDir(m_out).removeRecursively();
    QDir(m_in).removeRecursively();
    QDir().mkpath(m_in);
    setIncomingRoot(m_in);
}

void tst_dataexchange::cleanup()
{
    m_b.close();
    delete m_a;
    m_a = nullptr;
    setIncomingRoot(QString());
}

void tst_dataexchange::openSecond()
{
    const QString file = m_dir.filePath("second.db");
    QFile::remove(file);
    QVERIFY(m_b.open(file));
    QString error;
    QVERIFY2(Schema::migrate(m_b, &error), qPrintable(error));
}

void tst_dataexchange::namesOfFoldersAndFiles()
{
    QCOMPARE(folderName("00105", closing), QStringLiteral("Data_file_00105_31_12_2014"));
    QCOMPARE(fileName("TBL_MATURITY", closing), QStringLiteral("TBL_MATURITY_31_12_2014.txt"));
    // A date typed "5/6/2014" names the folder as the receiving side looks for it.
    QCOMPARE(folderName("00105", QDate(2014, 6, 5)), QStringLiteral("Data_file_00105_05_06_2014"));
    QCOMPARE(officeOfFolder("data_file_00105_31_12_2014"), QStringLiteral("00105"));
    QCOMPARE(dateOfFolder("Data_file_00105_31_12_2014"), closing);
    QCOMPARE(outgoingRoot(), QDir(m_a->folder()).filePath("OVL_Data_File"));
    setIncomingRoot(QString());
    QCOMPARE(incomingRoot(), QDir::home().filePath("OVL_Data_File"));
}

void tst_dataexchange::fileFormatKeepsEveryValue()
{
    DataFile f;
    f.table = "T";
    f.office = "00105";
    f.date = closing;
    f.columns = {"a", "b", "c", "d", "e"};
    f.types = {"TEXT", "INTEGER", "REAL", "BLOB", "TEXT"};
    f.rows << QList<QVariant>{tricky, QVariant::fromValue<qint64>(-9223372036854775807LL), 0.1, QByteArray("\0\x01\xff", 3), QVariant()};
    f.rows << QList<QVariant>{QString(), QVariant::fromValue<qint64>(0), -1e300, QByteArray(), QStringLiteral("N")};
    DataFile back;
    QString error;
    QVERIFY2(DataFile::parse(f.serialise(), &back, &error), qPrintable(error));
    QCOMPARE(back.table, f.table);
    QCOMPARE(back.date, f.date);
    QCOMPARE(back.columns, f.columns);
    QCOMPARE(back.rows.size(), 2);
    QCOMPARE(back.rows[0][0].toString(), tricky);
    QCOMPARE(back.rows[0][1].toLongLong(), -9223372036854775807LL);
    QCOMPARE(back.rows[0][2].toDouble(), 0.1);
    QCOMPARE(back.rows[0][3].toByteArray(), QByteArray("\0\x01\xff", 3));
    QVERIFY(back.rows[0][4].isNull());
    QVERIFY(!back.rows[1][0].isNull());
    QCOMPARE(back.rows[1][0].toString(), QString());
    QCOMPARE(back.rows[1][4].toString(), QStringLiteral("N"));
}

void tst_dataexchange::roundTripBetweenTwoDatabases()
{
    DbConnection &a = appState().db;
    seedEveryTable(a, {"00105"}, closing, 0);
    seedEveryTable(a, {"00105"}, closing.addYears(-1), 7);   // another date stays home
    seedEveryTable(a, {"00999"}, closing, 8);                // another office too

    // The receiver holds an older slice of the office, and rows of others.
    seedEveryTable(m_b, {"00105"}, closing, 99);
    seedEveryTable(m_b, {"00106"}, closing, 5);
    const QStringList tables = catalogued(a);
    QCOMPARE(tables.size(), 14);
    QHash<QString, QList<QVariantList>> othersBefore;
    for (const QString &t : tables)
        othersBefore[t] = rowsOf(m_b, t, sliceWhereText("00106", closing));

    MessageLog log;
    const CreateResult created = createOfficeFiles(a, "00105", "00105", closing, m_out);
    QVERIFY(created.ok);
    QVERIFY(created.closingEntriesHadRows);
    QCOMPARE(created.tables.size(), tables.size());
    for (const auto &t : created.tables)
        QVERIFY2(t.written, qPrintable(t.table));

    // Carried by hand; the receiving machine spells the names its own way.
    const QString sent = QDir(m_out).filePath("Data_file_00105_31_12_2014");
    const QString received = QDir(m_in).filePath("DATA_FILE_00105_31_12_2014");
    QVERIFY(QDir().rename(sent, received));
    QVERIFY(QFile::rename(QDir(received).filePath("TBL_MATURITY_31_12_2014.txt"),
                          QDir(received).filePath("tbl_maturity_31_12_2014.TXT")));

    for (int pass = 0; pass < 2; ++pass) {   // appending twice is appending once
        const AppendResult r = appendOffice(m_b, "00105", "00105", closing);
        QCOMPARE(int(r.status), int(AppendStatus::Appended));
        QCOMPARE(r.tables, tables.size());
        for (const QString &t : tables) {
            QCOMPARE(rowsOf(m_b, t, sliceWhereText("00105", closing)).size(), 2);
            QCOMPARE(rowsOf(m_b, t, sliceWhereText("00105", closing)), rowsOf(a, t, sliceWhereText("00105", closing)));
            QCOMPARE(rowsOf(m_b, t, sliceWhereText("00106", closing)), othersBefore[t]);
        }
        QCOMPARE(rowsOf(m_b, "TBL_CLOSING_ENTRIES").size(), 4);
    }
    QCOMPARE(log.count(), 0);

    // Amounts and text arrive exactly, kinds included.
    const auto rows = rowsOf(m_b, "TBL_LOAN_SECURITIES", sliceWhereText("00105", closing));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1][2].typeId(), QMetaType::LongLong);
    QCOMPARE(rows[1][2].toLongLong(), 123456789012345LL + 2);
    const auto adj = rowsOf(m_b, "TBL_ADJ_ENTRIES", sliceWhereText("00105", closing));
    QVERIFY(adj[1][1].toString().startsWith(tricky));
}

void tst_dataexchange::keptOfficeList()
{
    m_a->exec("INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', '00107'), ('00105', '00106')");
    QStringList offices;
    QVERIFY(keptOffices(appState().db, "00105", &offices));
    QCOMPARE(quotedList(offices), QStringLiteral("'00106','00107','00105'"));
    QVERIFY(keptOffices(appState().db, "00109", &offices));
    QCOMPARE(quotedList(offices), QStringLiteral("'00109'"));
}

void tst_dataexchange::mainBranchCarriesItsKeptOffices()
{
    DbConnection &a = appState().db;
    m_a->exec("INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', '00107'), ('00105', '00106')");
    seedEveryTable(a, {"00105", "00106", "00107", "00108"}, closing, 0);
    QVERIFY(createOfficeFiles(a, "00105", "00105", closing, m_in).ok);
    DataFile f;
    QString error;
    const QString folder = QDir(m_in).filePath(folderName("00105", closing));
    QVERIFY(DataFile::load(QDir(folder).filePath(fileName("TBL_CLOSING_ENTRIES", closing)), &f, &error));
    QCOMPARE(f.rows.size(), 6);
    QVERIFY(DataFile::load(QDir(folder).filePath(fileName("TBL_MATURITY", closing)), &f, &error));
    QCOMPARE(f.rows.size(), 2);

    // The receiver keeps only 00106 under 00105; 00107's closing entries come
    // with the file all the same and are replaced, not doubled, on a second append.
    m_b.execute("INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', '00106')");
    seedEveryTable(m_b, {"00106", "00108"}, closing, 3);
    MessageLog log;
    for (int pass = 0; pass < 2; ++pass)
        QCOMPARE(int(appendOffice(m_b, "00105", "00105", closing).status), int(AppendStatus::Appended));
    for (const QString office : {"00105", "00106", "00107"})
        QCOMPARE(rowsOf(m_b, "TBL_CLOSING_ENTRIES", sliceWhereText(office, closing)),
                 rowsOf(a, "TBL_CLOSING_ENTRIES", sliceWhereText(office, closing)));
    QCOMPARE(rowsOf(m_b, "TBL_CLOSING_ENTRIES", sliceWhereText("00108", closing)).size(), 2);   // not kept: untouched
    QCOMPARE(rowsOf(m_b, "TBL_MATURITY", sliceWhereText("00106", closing)).size(), 2);
    QCOMPARE(log.count(), 0);
}

void tst_dataexchange::headOfficeAndMixedCaseRowUseTheOwnCode()
{
    DbConnection &a = appState().db;
    m_a->exec("INSERT INTO TBL_MAIN_BRANCH VALUES ('00018', '00107')");
    seedEveryTable(a, {"00018", "00107"}, closing, 0);
    QVERIFY(createOfficeFiles(a, "00018", "00018", closing, m_out).ok);
    DataFile f;
    QString error;
    const QString folder = QDir(m_out).filePath(folderName("00018", closing));
    QVERIFY(DataFile::load(QDir(folder).filePath(fileName("TBL_CLOSING_ENTRIES", closing)), &f, &error));
    QCOMPARE(f.rows.size(), 2);
    // From a PO/RO run (another code in the box) the head office carries its list.
    QVERIFY(createOfficeFiles(a, "00018", "00200", closing, m_out).ok);
    QVERIFY(DataFile::load(QDir(folder).filePath(fileName("TBL_CLOSING_ENTRIES", closing)), &f, &error));
    QCOMPARE(f.rows.size(), 4);

    m_a->exec("UPDATE Backup_Summary SET tbl_name = 'TBL_Closing_Entries' WHERE tbl_name = 'TBL_CLOSING_ENTRIES'");
    QVERIFY(createOfficeFiles(a, "00018", "00200", closing, m_out).ok);
    QVERIFY(DataFile::load(QDir(folder).filePath(fileName("TBL_Closing_Entries", closing)), &f, &error));
    QCOMPARE(f.rows.size(), 2);
}

void tst_dataexchange::officeWithoutRowsWritesNothing()
{
    DbConnection &a = appState().db;
    seedEveryTable(a, {"00106"}, closing, 0);
    const CreateResult r = createOfficeFiles(a, "00105", "00105", closing, m_out);
    QVERIFY(r.ok);
    QVERIFY(!r.closingEntriesHadRows);
    QVERIFY(!QFileInfo::exists(m_out));
    QVERIFY(recordStatus(a, r.tables, closing, "00105"));
    QCOMPARE(m_a->count("Backup_Summary"), 14);
    QCOMPARE(m_a->count("Backup_Summary", "backup_status = 'No' AND backup_date = '2014-12-31' AND Branch_code = '00105'"), 14);
}

void tst_dataexchange::emptiedTableLosesItsOldFile()
{
    DbConnection &a = appState().db;
    seedEveryTable(a, {"00105"}, closing, 0);
    QVERIFY(createOfficeFiles(a, "00105", "00105", closing, m_out).ok);
    const QString folder = QDir(m_out).filePath(folderName("00105", closing));
    const QString maturity = QDir(folder).filePath(fileName("TBL_MATURITY", closing));
    QVERIFY(QFileInfo::exists(maturity));
    m_a->exec("DELETE FROM TBL_MATURITY");
    m_a->exec("UPDATE TBL_ADJ_ENTRIES SET CR_BALANCE_AMOUNT = 1");
    const CreateResult r = createOfficeFiles(a, "00105", "00105", closing, m_out);
    QVERIFY(r.ok);
    QVERIFY(!QFileInfo::exists(maturity));
    DataFile f;
    QString error;
    QVERIFY(DataFile::load(QDir(folder).filePath(fileName("TBL_ADJ_ENTRIES", closing)), &f, &error));
    QCOMPARE(f.rows[0].last().toLongLong(), 1);
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 13);
}

void tst_dataexchange::unsoundFileRefusesTheFolder_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("truncated") << "truncate" << "it is incomplete";
    QTest::newRow("cut at a row") << "cutrow" << "it is incomplete";
    QTest::newRow("altered") << "alter" << "checksum";
    QTest::newRow("foreign") << "foreign" << "not an Orvalen data file";
    QTest::newRow("empty") << "empty" << "not an Orvalen data file";
    QTest::newRow("another table") << "swap" << "carries the table TBL_ADJ_ENTRIES";
    QTest::newRow("newer version") << "version" << "newer version";
}

void tst_dataexchange::unsoundFileRefusesTheFolder()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    DbConnection &a = appState().db;
    seedEveryTable(a, {"00105"}, closing, 0);
    QVERIFY(createOfficeFiles(a, "00105", "00105", closing, m_in).ok);
    seedEveryTable(m_b, {"00105"}, closing, 42);
    QHash<QString, QList<QVariantList>> before;
    for (const QString &t : catalogued(m_b))
        before[t] = rowsOf(m_b, t);

    const QString folder = QDir(m_in).filePath(folderName("00105", closing));
    const QString victim = QDir(folder).filePath(fileName("TBL_SUSPENSE_ENTRIES", closing));
    QFile file(victim);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    if (damage == "truncate") {
        bytes.chop(20);
    } else if (damage == "cutrow") {
        bytes = bytes.left(bytes.indexOf("\nend\t") + 1);
    } else if (damage == "alter") {
        const qsizetype at = bytes.indexOf("\tI") + 2;
        bytes[at] = bytes[at] == '1' ? '2' : '1';
    } else if (damage == "foreign") {
        bytes = "STR_BRANCH_CODE,DT_CLOSING_DATE\n00105,31/12/2014\n";
    } else if (damage == "empty") {
        bytes.clear();
    } else if (damage == "swap") {
        QFile other(QDir(folder).filePath(fileName("TBL_ADJ_ENTRIES", closing)));
        QVERIFY(other.open(QIODevice::ReadOnly));
        bytes = other.readAll();
    } else if (damage == "version") {
        DataFile f;
        QString error;
        QVERIFY(DataFile::parse(bytes, &f, &error));
        bytes = f.serialise();
        bytes.replace("version\t1\n", "version\t2\n");
        const qsizetype end = bytes.indexOf("\nend\t") + 1;
        bytes = bytes.left(end) + "end\t" + QCryptographicHash::hash(bytes.left(end), QCryptographicHash::Sha256).toHex() + '\n';
    }
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    MessageLog log;
    QCOMPARE(int(appendOffice(m_b, "00105", "00105", closing).status), int(AppendStatus::Refused));
    QCOMPARE(log.count(), 1);
    QVERIFY2(log.last().contains(reason), qPrintable(log.last()));
    QVERIFY(log.last().contains("TBL_SUSPENSE_ENTRIES_31_12_2014.txt"));
    QVERIFY(log.last().contains("Nothing was appended"));
    for (const QString &t : catalogued(m_b))
        QCOMPARE(rowsOf(m_b, t), before[t]);
}

void tst_dataexchange::rowsOutsideTheSliceAreRefused()
{
    DbConnection &a = appState().db;
    seedEveryTable(a, {"00105"}, closing, 0);
    QVERIFY(createOfficeFiles(a, "00105", "00105", closing, m_in).ok);
    // A file rewritten soundly, but with a row of another office in it.
    const QString folder = QDir(m_in).filePath(folderName("00105", closing));
    const QString path = QDir(folder).filePath(fileName("TBL_MATURITY", closing));
    DataFile f;
    QString error;
    QVERIFY(DataFile::load(path, &f, &error));
    f.rows[1][0] = QStringLiteral("00106");
    QVERIFY(f.save(path, &error));
    MessageLog log;
    QCOMPARE(int(appendOffice(m_b, "00105", "00105", closing).status), int(AppendStatus::Refused));
    QVERIFY(log.last().contains("rows of another office or closing date"));
    QCOMPARE(rowsOf(m_b, "TBL_CLOSING_ENTRIES").size(), 0);
    // No folder for the office and date: nothing happens.
    QCOMPARE(int(appendOffice(m_b, "00107", "00107", closing).status), int(AppendStatus::NoFolder));
    QCOMPARE(log.count(), 1);
}

void tst_dataexchange::clearAppendedFolders()
{
    DbConnection &a = appState().db;
    seedEveryTable(a, {"00105", "00106"}, closing, 0);
    QVERIFY(createOfficeFiles(a, "00105", "00105", closing, m_in).ok);
    QVERIFY(createOfficeFiles(a, "00106", "00106", closing, m_in).ok);
    QDir().mkpath(QDir(m_in).filePath("Data_file_00107_31_12_2014"));
    QVERIFY(appendOffice(m_b, "00105", "", closing).status == AppendStatus::Appended);
    QVERIFY(appendOffice(m_b, "00106", "", closing).status == AppendStatus::Appended);
    // 00106's folder was refused in this run: it stays, and is named.
    const QStringList missing = DataExchange::clearAppendedFolders(m_b, {"Data_file_00106_31_12_2014"}, m_in);
    QCOMPARE(missing, (QStringList{"00106_31_12_2014", "00107_31_12_2014"}));
    QCOMPARE(receivedFolders(m_in), (QStringList{"Data_file_00106_31_12_2014", "Data_file_00107_31_12_2014"}));
}

QTEST_MAIN(tst_dataexchange)
#include "tst_dataexchange.moc"
