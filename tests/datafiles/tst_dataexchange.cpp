/*
 * Drives the exchange of an office's figures between two SQLite databases. The sending side is the
 * TestDatabase m_a, reached as appState().db, and createOfficeFiles writes one folder of data
 * files plus a CONTENTS.txt list. The receiving side is m_b, migrated to the same schema, and
 * appendOffice reads that folder back. Each slot seeds rows with the fixture helpers, then alters
 * the written folder, a file, or the state of either database, and checks the returned status, the
 * text MessageLog captured, and that the receiver's rows either equal the sender's or are exactly
 * as before. init rebuilds both databases and an empty incoming root before every slot, and
 * cleanup tears them down. The naming helpers, the DataFile format, the writer's and reader's
 * checksum, the ExchangeWords wording and the clearing of appended folders are also checked on
 * their own.
 */
#include "core/db/appstate.h"
#include "core/db/databasefile.h"
#include "core/db/dbconnection.h"
#include "core/db/recordset.h"
#include "core/db/schema.h"
#include "datafiles/dataexchange.h"
#include "datafiles/datafile.h"
#include "datafiles/exchangewords.h"
#include "datafiles/filewrite.h"
#include "entries/traentries.h"
#include "exchangefixture.h"
#include "testsupport.h"
#include "wholedatafile.h"

#include <QDir>
#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <limits>
#include <optional>
#include <thread>

#include <sqlite3.h>
#include <sys/stat.h>

using namespace DataExchange;

using namespace ExchangeFixture;

namespace {

// The one closing date every slot uses. Folder and file names carry it as day, month and year, and
// database slices compare it in ISO form.
const QDate closing(2014, 12, 31);

} // namespace

// Each private slot is run by QTest as a separate test function. A slot with a _data twin runs
// once per data row, and QFETCH reads that row's columns.
class tst_dataexchange : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init before each test function and cleanup after it, so every slot starts with
    // two new databases and an empty incoming folder.
    void init();
    void cleanup();
    void namesOfFoldersAndFiles();
    void fileFormatKeepsEveryValue();
    void checksumIsSha256_data();
    void checksumIsSha256();
    void roundTripBetweenTwoDatabases();
    void keptOfficeList();
    void mainBranchCarriesItsKeptOffices();
    void headOfficeAndMixedCaseRowUseTheOwnCode();
    void officeWithoutRowsWritesNothing();
    void emptiedTableLosesItsOldFile();
    void emptiedTableTravels_data();
    void emptiedTableTravels();
    void folderTravelsWhole_data();
    void folderTravelsWhole();
    void firstRunStoppedHalfWayIsRefused_data();
    void firstRunStoppedHalfWayIsRefused();
    void unsoundFileRefusesTheFolder_data();
    void unsoundFileRefusesTheFolder();
    void rowsNoWindowHoldsAreRefused_data();
    void rowsNoWindowHoldsAreRefused();
    void shortWriteNeverReplacesAGoodFile_data();
    void shortWriteNeverReplacesAGoodFile();
    void folderTakesItsPlaceWhole_data();
    void folderTakesItsPlaceWhole();
    void createSaysWhy_data();
    void createSaysWhy();
    void databaseFailingMidwayKeepsTheFolder();
    void valueOfTheWrongKindRefusesTheFolder_data();
    void valueOfTheWrongKindRefusesTheFolder();
    void traNumberTheWindowTakesTravels_data();
    void traNumberTheWindowTakesTravels();
    void senderRefusesValueOfTheWrongKind_data();
    void senderRefusesValueOfTheWrongKind();
    void specialFileIsRefusedUnread_data();
    void specialFileIsRefusedUnread();
    void mainBranchFileReplacesOnlyWhatItMay_data();
    void mainBranchFileReplacesOnlyWhatItMay();
    void halfWrittenFileAloneIsRefused();
    void listThatIsNoFileRefusesTheFolder_data();
    void listThatIsNoFileRefusesTheFolder();
    void officeCodesTravelAsTheWindowsHoldThem_data();
    void officeCodesTravelAsTheWindowsHoldThem();
    void folderOfACodeNoWindowStoresIsRefused_data();
    void folderOfACodeNoWindowStoresIsRefused();
    void createMakesNoPathOfACodeThatCannotNameAFolder();
    void appendMakesNoPathOfACodeThatCannotNameAFolder();
    void appendWaitsForAnotherProgram_data();
    void appendWaitsForAnotherProgram();
    void unreadableKeptOfficesStopTheAppend_data();
    void unreadableKeptOfficesStopTheAppend();
    void everyReadOfTheAppendStopsItWhenItFails_data();
    void everyReadOfTheAppendStopsItWhenItFails();
    void refusalHoldsNoLockWhileItIsShown();
    void keptOfficesFolderIsCheckedWhole_data();
    void keptOfficesFolderIsCheckedWhole();
    void clearAppendedFolders();

private:
    // Recreates the receiving database file and brings it to the current schema. init calls it, so
    // the receiver never keeps rows from an earlier slot.
    void openSecond();
    // Sends 00105's folder for the closing date into the incoming root and
    // returns the path of one of its files.
    QString sent(const QString &table);
    // Snapshots every catalogued table of the receiver. Slots compare a snapshot taken before a
    // refused or failed append with one taken after, to show that nothing went in.
    QHash<QString, QList<QVariantList>> receiverRows();
    // The sending database. init creates it and cleanup deletes it. Its exec and count helpers
    // change and count the same rows that createOfficeFiles reads through appState().db.
    TestDatabase *m_a = nullptr;
    // Optional so that init can emplace it and cleanup or a slot can reset it. While it holds a
    // value, incomingRoot() answers m_in; once reset, incomingRoot() falls back to the home
    // folder.
    std::optional<Seam<const QString &>> m_incoming;
    // The receiving database, stored as second.db inside m_dir and opened again for each slot.
    DbConnection m_b;
    // Lives as long as the test object, so its contents survive from slot to slot. init clears out
    // and in itself, and QTemporaryDir removes the whole tree when destroyed.
    QTemporaryDir m_dir;
    // m_out is where some runs write their folder, which a slot then moves by hand. m_in is the
    // incoming root that appendOffice reads, and sent() writes into it directly.
    QString m_out, m_in;
};

void tst_dataexchange::init()
{
    // A new sending database per slot. If it failed to open, QVERIFY ends init and QTest skips the
    // slot.
    m_a = new TestDatabase;
    QVERIFY(m_a->isOpen());
    openSecond();
    m_out = m_dir.filePath("out");
    m_in = m_dir.filePath("in");
    // Removes both folders because m_dir outlives the slot. m_out is left absent on purpose: a run
    // that writes nothing can then be checked to have made no root at all.
    QDir(m_out).removeRecursively();
    QDir(m_in).removeRecursively();
    QDir().mkpath(m_in);
    // Constructs the seam in place with setIncomingRoot and m_in, so that appendOffice looks in
    // m_in for folders.
    m_incoming.emplace(setIncomingRoot, m_in);
}

void tst_dataexchange::cleanup()
{
    // Closes the receiver, deletes the sender, then drops the incoming-root override, leaving
    // nothing open for the next slot's openSecond to collide with.
    m_b.close();
    delete m_a;
    m_a = nullptr;
    m_incoming.reset();
}

QString tst_dataexchange::sent(const QString &table)
{
    // QVERIFY can only return from a void function, so this QString helper stops the whole program
    // with qFatal when the folder cannot be written.
    seedEveryTable(appState().db, {"00105"}, closing, 0);
    if (!createOfficeFiles(appState().db, "00105", "00105", closing, m_in).ok)
        qFatal("the data files could not be written");
    // Builds the path the same way the code under test names things: the office's folder under
    // m_in, then the table's file name for the closing date.
    return QDir(QDir(m_in).filePath(folderName("00105", closing))).filePath(fileName(table, closing));
}

QHash<QString, QList<QVariantList>> tst_dataexchange::receiverRows()
{
    QHash<QString, QList<QVariantList>> out;
    // catalogued() lists the tables the receiver exchanges. rowsOf without a slice filter takes
    // every row of the table.
    for (const QString &t : catalogued(m_b))
        out[t] = rowsOf(m_b, t);
    return out;
}

void tst_dataexchange::openSecond()
{
    const QString file = m_dir.filePath("second.db");
    // Removes the earlier slot's file first, so the database opens empty before migration builds
    // its tables.
    QFile::remove(file);
    QVERIFY(m_b.open(file));
    QString error;
    QVERIFY2(Schema::migrate(m_b, &error), qPrintable(error));
}

void tst_dataexchange::namesOfFoldersAndFiles()
{
    // A folder name is the prefix, the office code and the date with two-digit day and month; a
    // file name is the table, the same date and a .txt extension.
    QCOMPARE(folderName("00105", closing), QStringLiteral("Data_file_00105_31_12_2014"));
    QCOMPARE(fileName("TBL_MATURITY", closing), QStringLiteral("TBL_MATURITY_31_12_2014.txt"));
    // A date typed "5/6/2014" names the folder as the receiving side looks for it.
    QCOMPARE(folderName("00105", QDate(2014, 6, 5)), QStringLiteral("Data_file_00105_05_06_2014"));
    // officeOfFolder reads the code between the prefix and the date whatever the prefix's case,
    // and whatever the code's length, as the next checks show.
    QCOMPARE(officeOfFolder("data_file_00105_31_12_2014"), QStringLiteral("00105"));
    // An older code of another length, and five characters beyond UTF-16's first plane.
    QCOMPARE(officeOfFolder("Data_file_0107_31_12_2014"), QStringLiteral("0107"));
    QCOMPARE(officeOfFolder(QString::fromUtf8("Data_file_0010\xF0\x9D\x9F\x98_31_12_2014")),
             QString::fromUtf8("0010\xF0\x9D\x9F\x98"));
    // The outgoing root sits beside the sending database's file, under the folder name
    // OVL_Data_File.
    QCOMPARE(outgoingRoot(), QDir(m_a->folder()).filePath("OVL_Data_File"));
    // What Create Data File works in, which no receiver reads.
    QVERIFY(isWorkingFolder(".Data_file_00105_31_12_2014.creating"));
    QVERIFY(!isWorkingFolder("Data_file_00105_31_12_2014"));
    // Dropping the seam returns incomingRoot() to its default, a folder of the same name under the
    // user's home folder.
    m_incoming.reset();
    QCOMPARE(incomingRoot(), QDir::home().filePath("OVL_Data_File"));
}

// Round-trips one DataFile through save and load. The rows hold values a text format could lose: a
// near-minimum 64-bit integer, a fraction with no exact binary form, bytes including a NUL and
// 0xff, a null, an empty string, and the fixture's tricky text.
void tst_dataexchange::fileFormatKeepsEveryValue()
{
    DataFile f;
    f.table = "T";
    f.office = "00105";
    f.date = closing;
    f.columns = {"a", "b", "c", "d", "e"};
    f.types = {"TEXT", "INTEGER", "REAL", "BLOB", "TEXT"};
    f.rows << QList<QVariant>{tricky, QVariant::fromValue<qint64>(-9223372036854775807LL), 0.1, QByteArray("\0\x01\xff", 3), QVariant()};
    // Column e holds a null in the first row and the one-letter text N in the second. Each must
    // come back as it was, so a null and a short text are never mistaken for each other.
    f.rows << QList<QVariant>{QString(), QVariant::fromValue<qint64>(0), -1e300, QByteArray(), QStringLiteral("N")};
    const QString path = m_dir.filePath("every value.txt");
    QString error;
    QVERIFY2(f.save(path, &error), qPrintable(error));
    DataFile back;
    QVERIFY2(DataFile::load(path, &back, &error), qPrintable(error));
    QCOMPARE(back.table, f.table);
    QCOMPARE(back.date, f.date);
    QCOMPARE(back.columns, f.columns);
    QCOMPARE(back.rows.size(), 2);
    QCOMPARE(back.rows[0][0].toString(), tricky);
    QCOMPARE(back.rows[0][1].toLongLong(), -9223372036854775807LL);
    QCOMPARE(back.rows[0][2].toDouble(), 0.1);
    QCOMPARE(back.rows[0][3].toByteArray(), QByteArray("\0\x01\xff", 3));
    QVERIFY(back.rows[0][4].isNull());
    // The empty string must load as a non-null value, distinct from the null in the row above.
    QVERIFY(!back.rows[1][0].isNull());
    QCOMPARE(back.rows[1][0].toString(), QString());
    QCOMPARE(back.rows[1][4].toString(), QStringLiteral("N"));
}

void tst_dataexchange::checksumIsSha256_data()
{
    // Zero rows checks a file that is only header and trailer. 40000 rows makes the file larger
    // than one read of the reader, so the hash must be carried across pieces.
    QTest::addColumn<int>("rows");
    QTest::newRow("no rows") << 0;
    QTest::newRow("a few rows") << 3;
    QTest::newRow("larger than the reader's buffer") << 40000;
}

void tst_dataexchange::checksumIsSha256()
{
    // Other offices' builds check the trailer: it is the SHA-256 of every
    // byte before it, also where the reader takes the file in pieces.
    QFETCH(int, rows);
    DataFileHeader header;
    header.table = "TBL_MATURITY";
    header.office = "00105";
    header.date = closing;
    header.columns = QStringList{"STR_BRANCH_CODE", "CR_LUPTO1_YEAR"};
    header.types = QStringList{"TEXT", "INTEGER"};
    DataFileWriter writer(header);
    // Each add appends one value to the open row and endRow closes it. Two values per row match
    // the two header columns.
    for (int r = 0; r < rows; ++r) {
        writer.add(QStringLiteral("branch %1 with a longer text").arg(r));
        writer.add(QVariant::fromValue(qint64(r) * 1000003));
        writer.endRow();
    }
    const QString path = m_dir.filePath("checksum.txt");
    QVERIFY2(writer.save(path), qPrintable(writer.error()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The trailer is the last "end\t" marker followed by 64 lowercase hex digits and a newline.
    // The hash covers every byte before the marker, header included.
    const qsizetype trailer = bytes.lastIndexOf("end\t");
    QVERIFY(trailer > 0);
    const QByteArray expected = QCryptographicHash::hash(bytes.left(trailer), QCryptographicHash::Sha256).toHex();
    QCOMPARE(bytes.mid(trailer), "end\t" + expected + '\n');
    // The writer reports the same digest it wrote, so callers can record it without reading the
    // file back.
    QCOMPARE(writer.checksum(), expected);

    DataFileReader reader;
    QVERIFY2(reader.open(path), qPrintable(reader.error()));
    int read = 0;
    // next() returns false both at the end and on an error, so failed() is checked after the loop
    // to tell the two apart.
    while (reader.next())
        ++read;
    QVERIFY2(!reader.failed(), qPrintable(reader.error()));
    QCOMPARE(read, rows);
    // The reader's running hash, taken over the pieces it read, must equal the one computed over
    // the whole file at once.
    QCOMPARE(reader.checksum(), expected);
}

void tst_dataexchange::roundTripBetweenTwoDatabases()
{
    DbConnection &a = appState().db;
    // The sender holds three slices. Only office 00105 at the closing date may travel: the year
    // before (variant 7) and office 00999 (variant 8) must stay behind.
    seedEveryTable(a, {"00105"}, closing, 0);
    seedEveryTable(a, {"00105"}, closing.addYears(-1), 7);   // another date stays home
    seedEveryTable(a, {"00999"}, closing, 8);                // another office too

    // The receiver holds an older slice of the office, and rows of others.
    seedEveryTable(m_b, {"00105"}, closing, 99);
    // The receiver holds an older 00105 slice (variant 99), which the append must replace, and an
    // 00106 slice (variant 5), which it must leave alone.
    seedEveryTable(m_b, {"00106"}, closing, 5);
    const QStringList tables = catalogued(a);
    // Fourteen catalogued tables; the later checks expect one outcome per table.
    QCOMPARE(tables.size(), 14);
    QHash<QString, QList<QVariantList>> othersBefore;
    for (const QString &t : tables)
        othersBefore[t] = rowsOf(m_b, t, sliceWhereText("00106", closing));

    MessageLog log;
    // Written to m_out, the outgoing side. The folder is then moved into m_in by hand, as a copy
    // would travel.
    const CreateResult created = createOfficeFiles(a, "00105", "00105", closing, m_out);
    QVERIFY(created.ok);
    QVERIFY(created.closingEntriesWritten());
    QCOMPARE(created.tables.size(), tables.size());
    for (const auto &t : created.tables)
        QVERIFY2(t.written, qPrintable(t.table));

    // Carried by hand; the receiving machine spells the names its own way.
    const QString sent = QDir(m_out).filePath("Data_file_00105_31_12_2014");
    const QString received = QDir(m_in).filePath("DATA_FILE_00105_31_12_2014");
    // Renames the folder with an upper-case prefix and one file with a lower-case name and
    // upper-case extension. The append must find both regardless of case.
    QVERIFY(QDir().rename(sent, received));
    QVERIFY(QFile::rename(QDir(received).filePath("TBL_MATURITY_31_12_2014.txt"),
                          QDir(received).filePath("tbl_maturity_31_12_2014.TXT")));

    // The second pass reads the same folder again and must end with the same rows, so an append
    // replaces the office's slice rather than adding to it.
    for (int pass = 0; pass < 2; ++pass) {   // appending twice is appending once
        const AppendResult r = appendOffice(m_b, "00105", "00105", closing);
        QCOMPARE(int(r.status), int(AppendStatus::Appended));
        QCOMPARE(r.tables, tables.size());
        for (const QString &t : tables) {
            QCOMPARE(rowsOf(m_b, t, sliceWhereText("00105", closing)).size(), seededRows(t));
            QCOMPARE(rowsOf(m_b, t, sliceWhereText("00105", closing)), rowsOf(a, t, sliceWhereText("00105", closing)));
            QCOMPARE(rowsOf(m_b, t, sliceWhereText("00106", closing)), othersBefore[t]);
        }
        // Two closing entries for 00105 and two for 00106 make four. The older 00105 slice from
        // variant 99 is gone, not kept beside the new one.
        QCOMPARE(rowsOf(m_b, "TBL_CLOSING_ENTRIES").size(), 4);
    }
    // The log stays empty across both passes: a sound folder is appended without any message.
    QCOMPARE(log.count(), 0);

    // Amounts and text arrive exactly, kinds included.
    const auto rows = rowsOf(m_b, "TBL_LOAN_SECURITIES", sliceWhereText("00105", closing));
    QCOMPARE(rows.size(), 1);
    // 2^53 + 3 has no exact double, so the value must arrive as a 64-bit integer (LongLong) to
    // compare equal.
    QCOMPARE(rows[0][2].typeId(), QMetaType::LongLong);
    QCOMPARE(rows[0][2].toLongLong(), (qint64(1) << 53) + 3);   // above what a double holds exactly
    const auto maturity = rowsOf(m_b, "TBL_MATURITY", sliceWhereText("00105", closing));
    QCOMPARE(maturity[1][3].toLongLong(), -1999999999999LL - 1);
    const auto adj = rowsOf(m_b, "TBL_ADJ_ENTRIES", sliceWhereText("00105", closing));
    QVERIFY(adj[1][1].toString().startsWith(trickyLine));
}

void tst_dataexchange::keptOfficeList()
{
    // TBL_MAIN_BRANCH rows pair a main office with an office it keeps.
    m_a->exec("INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', '00107'), ('00105', '00106')");
    QStringList offices;
    QVERIFY(keptOffices(appState().db, "00105", &offices));
    // The kept offices come first in ascending order, here 00106 before 00107 though inserted the
    // other way round, and the main office itself comes last.
    QCOMPARE(offices, (QStringList{"00106", "00107", "00105"}));
    QVERIFY(keptOffices(appState().db, "00109", &offices));
    // An office with no TBL_MAIN_BRANCH rows keeps only itself.
    QCOMPARE(offices, QStringList{"00109"});
}

void tst_dataexchange::mainBranchCarriesItsKeptOffices()
{
    DbConnection &a = appState().db;
    m_a->exec("INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', '00107'), ('00105', '00106')");
    // 00105 keeps 00106 and 00107; 00108 is seeded too but kept by nobody.
    seedEveryTable(a, {"00105", "00106", "00107", "00108"}, closing, 0);
    QVERIFY(createOfficeFiles(a, "00105", "00105", closing, m_in).ok);
    DataFile f;
    QString error;
    const QString folder = QDir(m_in).filePath(folderName("00105", closing));
    QVERIFY(DataFile::load(QDir(folder).filePath(fileName("TBL_CLOSING_ENTRIES", closing)), &f, &error));
    // Six closing entries, two each for 00105, 00106 and 00107. Only closing entries carry the
    // kept offices: the maturity file below holds just 00105's two rows.
    QCOMPARE(f.rows.size(), 6);
    QVERIFY(DataFile::load(QDir(folder).filePath(fileName("TBL_MATURITY", closing)), &f, &error));
    QCOMPARE(f.rows.size(), 2);

    // The receiver keeps only 00106 under 00105; 00107's closing entries come
    // with the file all the same and are replaced, not doubled, on a second append.
    seed(m_b, "INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', '00106')");
    // The receiver's own rows for 00106 and 00108 use variant 3, so rows that came from the sender
    // can be told apart.
    seedEveryTable(m_b, {"00106", "00108"}, closing, 3);
    MessageLog log;
    for (int pass = 0; pass < 2; ++pass)
        QCOMPARE(int(appendOffice(m_b, "00105", "00105", closing).status), int(AppendStatus::Appended));
    for (const QString office : {"00105", "00106", "00107"})
        QCOMPARE(rowsOf(m_b, "TBL_CLOSING_ENTRIES", sliceWhereText(office, closing)),
                 rowsOf(a, "TBL_CLOSING_ENTRIES", sliceWhereText(office, closing)));
    QCOMPARE(rowsOf(m_b, "TBL_CLOSING_ENTRIES", sliceWhereText("00108", closing)).size(), 2);   // not kept: untouched
    // The kept office's maturity rows are the receiver's two, untouched, since only closing
    // entries travel with the main branch.
    QCOMPARE(rowsOf(m_b, "TBL_MATURITY", sliceWhereText("00106", closing)).size(), 2);
    QCOMPARE(log.count(), 0);
}

void tst_dataexchange::headOfficeAndMixedCaseRowUseTheOwnCode()
{
    DbConnection &a = appState().db;
    // 00018 keeps 00107, so a run for 00018 can carry 00107's rows.
    m_a->exec("INSERT INTO TBL_MAIN_BRANCH VALUES ('00018', '00107')");
    seedEveryTable(a, {"00018", "00107"}, closing, 0);
    QVERIFY(createOfficeFiles(a, "00018", "00018", closing, m_out).ok);
    DataFile f;
    QString error;
    const QString folder = QDir(m_out).filePath(folderName("00018", closing));
    QVERIFY(DataFile::load(QDir(folder).filePath(fileName("TBL_CLOSING_ENTRIES", closing)), &f, &error));
    // Run with its own code as the second argument, the head office writes only its own two
    // closing entries.
    QCOMPARE(f.rows.size(), 2);
    // From a PO/RO run (another code in the box) the head office carries its list.
    QVERIFY(createOfficeFiles(a, "00018", "00200", closing, m_out).ok);
    QVERIFY(DataFile::load(QDir(folder).filePath(fileName("TBL_CLOSING_ENTRIES", closing)), &f, &error));
    QCOMPARE(f.rows.size(), 4);

    // Backup_Summary is the catalogue of exchanged tables. Respelling the closing-entries table in
    // mixed case makes the run name its file with that spelling.
    m_a->exec("UPDATE Backup_Summary SET tbl_name = 'TBL_Closing_Entries' WHERE tbl_name = 'TBL_CLOSING_ENTRIES'");
    QVERIFY(createOfficeFiles(a, "00018", "00200", closing, m_out).ok);
    QVERIFY(DataFile::load(QDir(folder).filePath(fileName("TBL_Closing_Entries", closing)), &f, &error));
    // Under the mixed-case catalogue name, even the run from 00200 writes only the head office's
    // own two rows.
    QCOMPARE(f.rows.size(), 2);
}

void tst_dataexchange::officeWithoutRowsWritesNothing()
{
    DbConnection &a = appState().db;
    // Only 00106 has rows, so a run for 00105 finds nothing to write.
    seedEveryTable(a, {"00106"}, closing, 0);
    const CreateResult r = createOfficeFiles(a, "00105", "00105", closing, m_out);
    QVERIFY(r.ok);
    QVERIFY(!r.closingEntriesWritten());
    // With nothing to write, the run does not even create the outgoing root. init left m_out
    // absent for this check.
    QVERIFY(!QFileInfo::exists(m_out));
    // The status is still recorded: one catalogue row per table, each marked No, for the closing
    // date and 00105.
    QVERIFY(recordStatus(a, r, closing, "00105"));
    QCOMPARE(m_a->count("Backup_Summary"), 14);
    QCOMPARE(m_a->count("Backup_Summary", "backup_status = 'No' AND backup_date = '2014-12-31' AND Branch_code = '00105'"), 14);
    // An office whose code no window stores, without figures now, but with
    // an earlier version's folder: no folder under that code is made again.
    QVERIFY(QDir().mkpath(QDir(m_out).filePath(folderName("00 05", closing))));
    const CreateResult refused = createOfficeFiles(a, "00 05", "00 05", closing, m_out);
    QCOMPARE(int(refused.cause), int(CreateCause::OfficeCode));
    QVERIFY(ExchangeWords::createBox(refused, closing).startsWith("The data files of office 00 05 for 31/12/2014 cannot "
                                                                   "be written: the office's code \"00 05\" holds"));
    // The earlier folder is all the root holds afterwards. No hidden working folder is left beside
    // it.
    QCOMPARE(QDir(m_out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{folderName("00 05", closing)});
    // Refused, it has no rows to record: the catalogue holds the last run's.
    QVERIFY(recordStatus(a, refused, closing, "00 05"));
    // The 00105 rows recorded earlier are still 14, and the refused run added none for its own
    // code.
    QCOMPARE(m_a->count("Backup_Summary", "Branch_code = '00105'"), 14);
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
    // The new run replaces the folder wholly, so the emptied maturity table leaves no stale file
    // from the run before.
    const CreateResult r = createOfficeFiles(a, "00105", "00105", closing, m_out);
    QVERIFY(r.ok);
    QVERIFY(!QFileInfo::exists(maturity));
    DataFile f;
    QString error;
    QVERIFY(DataFile::load(QDir(folder).filePath(fileName("TBL_ADJ_ENTRIES", closing)), &f, &error));
    // The last column of the adjusting entries carries the updated balance, showing that the
    // rewritten file holds the new figures.
    QCOMPARE(f.rows[0].last().toLongLong(), 1);
    // Thirteen tables' files and the folder's list of them.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 14);
}

void tst_dataexchange::emptiedTableTravels_data()
{
    // An empty code deletes every closing entry, so no closing-entries file is written at all.
    // 00107 deletes only the kept office's entries, so the file still holds 00105's own.
    QTest::addColumn<QString>("deleted");   // whose closing entries the main branch deletes
    QTest::newRow("every closing entry it sends") << "";
    QTest::newRow("those of the office it keeps") << "00107";
}

void tst_dataexchange::emptiedTableTravels()
{
    QFETCH(QString, deleted);
    // 00105 keeps 00107 on both sides; its figures are sent and appended.
    DbConnection &a = appState().db;
    m_a->exec("INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', '00107')");
    seed(m_b, "INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', '00107')");
    seedEveryTable(a, {"00105", "00107"}, closing, 0);
    // The receiver's own 00107 rows use variant 5. Its maturity rows must survive every append,
    // because only closing entries come through the main branch.
    seedEveryTable(m_b, {"00107"}, closing, 5);
    QVERIFY(createOfficeFiles(a, "00105", "00105", closing, m_in).ok);
    MessageLog log;
    QCOMPARE(int(appendOffice(m_b, "00105", "00105", closing).status), int(AppendStatus::Appended));
    // After the first append the receiver holds the sender's two adjusting entries for 00105.
    QCOMPARE(rowsOf(m_b, "TBL_ADJ_ENTRIES", sliceWhereText("00105", closing)).size(), 2);
    QCOMPARE(rowsOf(m_b, "TBL_CLOSING_ENTRIES", sliceWhereText("00107", closing)),
             rowsOf(a, "TBL_CLOSING_ENTRIES", sliceWhereText("00107", closing)));
    // Snapshot of the receiver's own 00107 maturity rows, checked in each later pass.
    const auto maturity07 = rowsOf(m_b, "TBL_MATURITY", sliceWhereText("00107", closing));
    QCOMPARE(maturity07.size(), 2);

    // The office deletes its adjusting entries and closing entries it
    // sends, and sends again.
    m_a->exec("DELETE FROM TBL_ADJ_ENTRIES WHERE STR_BRANCH_CODE = '00105'");
    m_a->exec(deleted.isEmpty() ? "DELETE FROM TBL_CLOSING_ENTRIES"
                                : "DELETE FROM TBL_CLOSING_ENTRIES WHERE STR_BRANCH_CODE = '00107'");
    const CreateResult r = createOfficeFiles(a, "00105", "00105", closing, m_in);
    QVERIFY(r.ok);
    const QString folder = QDir(m_in).filePath(folderName("00105", closing));
    // A table with no rows for the office gets no file in the new folder, yet the append below
    // still empties it.
    QVERIFY(!QFileInfo::exists(QDir(folder).filePath(fileName("TBL_ADJ_ENTRIES", closing))));
    QCOMPARE(QFileInfo::exists(QDir(folder).filePath(fileName("TBL_CLOSING_ENTRIES", closing))), !deleted.isEmpty());
    for (int pass = 0; pass < 2; ++pass) {
        const AppendResult appended = appendOffice(m_b, "00105", "00105", closing);
        QCOMPARE(int(appended.status), int(AppendStatus::Appended));
        // All 14 tables count as appended even with files missing: the folder's list names the
        // emptied tables, and the append empties them.
        QCOMPARE(appended.tables, 14);
        // Named once, by the append that deleted them.
        QCOMPARE(appended.emptiedKept, pass == 0 ? QStringList{"00107"} : QStringList());
        // The emptied tables are emptied here too; the others are the sender's.
        QCOMPARE(rowsOf(m_b, "TBL_ADJ_ENTRIES", sliceWhereText("00105", closing)).size(), 0);
        for (const QString &t : catalogued(a))
            QCOMPARE(rowsOf(m_b, t, sliceWhereText("00105", closing)), rowsOf(a, t, sliceWhereText("00105", closing)));
        // A kept office sends nothing of its own: what its main branch no
        // longer carries of its closing entries is gone here too, and only those.
        QCOMPARE(rowsOf(m_b, "TBL_CLOSING_ENTRIES", sliceWhereText("00107", closing)).size(), 0);
        QCOMPARE(rowsOf(m_b, "TBL_MATURITY", sliceWhereText("00107", closing)), maturity07);
    }
    QCOMPARE(log.count(), 0);
}

void tst_dataexchange::folderTravelsWhole_data()
{
    QTest::addColumn<QString>("change");
    // The answer is an empty string when no question is expected, otherwise yes, no or enter as
    // the clerk's reply. said is the text the one message must contain, or an empty string when
    // none is shown.
    QTest::addColumn<QString>("answer");   // to the question on a folder without its list
    QTest::addColumn<bool>("appended");
    QTest::addColumn<QString>("said");
    QTest::newRow("a listed file missing") << "missing" << "" << false << "TBL_MATURITY_31_12_2014.txt";
    QTest::newRow("a file of the earlier run") << "earlier" << "" << false << "TBL_MATURITY_31_12_2014.txt";
    QTest::newRow("a file of a table listed as emptied") << "emptied" << "" << false << "TBL_MATURITY_31_12_2014.txt";
    QTest::newRow("the list altered") << "list" << "" << false << "CONTENTS.txt";
    QTest::newRow("a list of other columns") << "list columns" << "" << false
                                             << "its columns are not those of a list of data files";
    QTest::newRow("a copy of a data file the list does not name")
        << "copy" << "" << false << "TBL_MATURITY_31_12_2014 - Copy.txt";
    QTest::newRow("a data file of a table not exchanged here") << "unknown" << "" << false << "TBL_EXTRA_31_12_2014.txt";
    // A file that is no data file sits beside the data files and must not stop the append.
    QTest::newRow("a note beside the files") << "note" << "" << true << "";
    // A run stopped half way, then a whole one after the table was emptied.
    QTest::newRow("a half-written file of a stopped run, then a whole run") << "stopped" << "" << true << "";
    // An earlier version's Create made its folder in place: whatever else the
    // folder holds, a half-written file says that its run never finished.
    const QString halfWritten
        = "The data file TBL_MATURITY_31_12_2014.txt.part cannot be appended: a run of Create Data File that was "
          "stopped before its end left it half written, so the folder is unfinished. Create the folder again at the "
          "sending office (Create Data File, office 00105, 31/12/2014), and append the new one.\nNothing was appended "
          "from the folder Data_file_00105_31_12_2014.";
    QTest::newRow("a half-written file an earlier version's stopped run left") << "part" << "" << false << halfWritten;
    QTest::newRow("a half-written file shorter than a header") << "short part" << "" << false << halfWritten;
    QTest::newRow("a half-written file beside a listed file missing") << "part missing" << "" << false << halfWritten;
    // Named the same whatever order the folder lists them in: the first by name.
    QTest::newRow("half-written files of several tables")
        << "parts" << "" << false << QString(halfWritten).replace("TBL_MATURITY", "TBL_ADJ_ENTRIES");
    QTest::newRow("a file under several spellings, none the list's")
        << "spellings" << "" << false
        << "The data file TBL_MATURiTY_31_12_2014.txt cannot be appended: the folder's list CONTENTS.txt does not "
           "name it";
    // Read by the sender's list of tables, which is not this database's.
    QTest::newRow("a listed file of a table not exchanged here") << "notexchanged" << "" << true << "";
    // Without its list, a folder is the clerk's choice, whatever went before.
    const QString asked = "The folder Data_file_00105_31_12_2014 has no list of data files CONTENTS.txt";
    QTest::newRow("a folder that lost its list, left out") << "lostlist" << "no" << false << asked;
    QTest::newRow("a folder that lost its list, appended as the clerk says") << "lostlist" << "yes" << true << asked;
    // A folder with no list at all, from an earlier build, is appended only on the clerk's Yes.
    QTest::newRow("an earlier build's folder, without a list") << "nolist" << "yes" << true << asked;
    QTest::newRow("an earlier build's folder, Enter on the question") << "nolist" << "enter" << false << asked;
    QTest::newRow("an earlier build's folder with a half-written file")
        << "nolist part" << "yes" << false << QString(halfWritten).replace("TBL_MATURITY", "TBL_ADJ_ENTRIES");
}

void tst_dataexchange::folderTravelsWhole()
{
    QFETCH(QString, change);
    QFETCH(QString, answer);
    QFETCH(bool, appended);
    QFETCH(QString, said);
    // The ledger and the maturity statement are sent and appended ...
    DbConnection &a = appState().db;
    // The first exchange is clean, so every change below is tested against a receiver that already
    // holds the first run's rows.
    seedEveryTable(a, {"00105"}, closing, 0);
    QVERIFY(createOfficeFiles(a, "00105", "00105", closing, m_in).ok);
    const QString folder = QDir(m_in).filePath(folderName("00105", closing));
    const QString list = QDir(folder).filePath("CONTENTS.txt");
    // For nolist, both runs have no list, so the first append must already pass the question,
    // answered Yes.
    if (change == "nolist")   // a build that writes no lists, from the first folder on
        QVERIFY(QFile::remove(list));
    MessageLog log;
    if (change == "nolist")
        log.answerYes();
    QCOMPARE(int(appendOffice(m_b, "00105", "00105", closing).status), int(AppendStatus::Appended));
    const QString maturity = QDir(folder).filePath(fileName("TBL_MATURITY", closing));
    // A copy of the first run's maturity file, used later as a stale or stray file in the second
    // run's folder.
    const QString earlier = m_dir.filePath("earlier.txt");
    QFile::remove(earlier);
    QVERIFY(QFile::copy(maturity, earlier));

    // ... then both are corrected and sent again.
    m_a->exec("UPDATE TBL_CLOSING_ENTRIES SET CR_ACCOUNT_FIGURE = 1500000");
    m_a->exec("UPDATE TBL_MATURITY SET CR_LUPTO3_MON = 1500000");
    if (change == "emptied")
        m_a->exec("DELETE FROM TBL_MATURITY");
    // A half-written .part left by a killed run, after which the table is emptied. The next run
    // must replace the folder so that the .part is gone too.
    if (change == "stopped") {
        // Killed while writing it; the figures deleted before the next run.
        QVERIFY(QFile::copy(earlier, maturity + ".part"));
        m_a->exec("DELETE FROM TBL_MATURITY");
    } else if (change == "notexchanged") {
        // A table the sender exchanges but the receiver's catalogue lacks. Listed in the sender's
        // CONTENTS.txt, it must be skipped and named, not refused.
        m_a->exec("CREATE TABLE TBL_EXTRA (STR_BRANCH_CODE TEXT, DT_CLOSING_DATE TEXT, CR_AMOUNT INTEGER)");
        m_a->exec("INSERT INTO TBL_EXTRA VALUES ('00105', '2014-12-31', 5000)");
        m_a->exec("INSERT INTO Backup_Summary (tbl_name) VALUES ('TBL_EXTRA')");
    }
    QVERIFY(createOfficeFiles(a, "00105", "00105", closing, m_in).ok);
    // The earlier and emptied changes put the first run's maturity file back in the second run's
    // folder, so its checksum no longer matches the list of the run it now sits in.
    if (change == "missing") {
        QVERIFY(QFile::remove(maturity));
    } else if (change == "earlier" || change == "emptied") {
        QFile::remove(maturity);
        QVERIFY(QFile::copy(earlier, maturity));
    } else if (change == "list") {
        // Rewritten soundly by hand, it no longer matches its own checksum.
        QFile f(list);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // Changes one character in the body of the list in place, same length, leaving its trailer
        // as written, so its checksum no longer matches.
        const qsizetype at = bytes.indexOf("\tI2\t");
        QVERIFY(at > 0);
        bytes[at + 2] = '3';
        QVERIFY(f.seek(0));
        f.write(bytes);
    } else if (change == "list columns") {
        DataFile f;
        QString error;
        QVERIFY(DataFile::load(list, &f, &error));
        // Renames a column and saves again, so the list's checksum is fresh and only its columns
        // reveal that it is not a list of data files.
        f.columns[1] = "ROWS";
        QVERIFY2(f.save(list, &error), qPrintable(error));
    } else if (change == "copy") {
        // The expected text doubles as the stray file's name, so the refusal must name that file.
        QVERIFY(QFile::copy(earlier, QDir(folder).filePath(said)));
    } else if (change == "part" || change == "part missing") {
        QVERIFY(QFile::copy(earlier, maturity + ".part"));
        if (change == "part missing")
            QVERIFY(QFile::remove(maturity));
    } else if (change == "parts") {
        // Eight tables each get a .part. The expected refusal names TBL_ADJ_ENTRIES, the first of
        // them by name, whatever order the directory lists them in.
        for (const char *table : {"TBL_TRA", "TBL_MATURITY", "TBL_SUSPENSE_ENTRIES", "TBL_ADJ_ENTRIES", "TBL_LOAN_SECURITIES",
                                  "TBL_WRITTEN_OFF_LOAN", "TBL_INTEREST_SUSPENSE", "TBL_ASSETS_ENTRIES"})
            QVERIFY(QFile::copy(earlier, QDir(folder).filePath(fileName(table, closing) + ".part")));
    } else if (change == "spellings") {
        // The first by name is taken for the table's file, and the next is one the list does not name.
        QVERIFY(QFile::remove(maturity));
        // In byte order, upper-case letters sort before lower-case, so TBL_MATURITy comes first
        // and is taken as the table's file. TBL_MATURiTY comes next, and the expected refusal
        // names it as the file the list does not name.
        for (const char *name : {"tbl_maturity", "TBL_mATURITY", "TBL_MATURiTY", "tBL_MATURITY", "TBL_MAtURITY",
                                 "TbL_MATURITY", "TBL_MATuRITY", "TBL_MATURITy"})
            QVERIFY(QFile::copy(earlier, QDir(folder).filePath(QString::fromLatin1(name) + "_31_12_2014.txt")));
    } else if (change == "short part") {
        QFile part(maturity + ".part");
        QVERIFY(part.open(QIODevice::WriteOnly));
        // Three bytes, shorter than any header, so the .part cannot be read as a data file at all,
        // yet it still marks the folder as unfinished.
        part.write("ORV");
    } else if (change == "unknown") {
        DataFile extra;
        extra.table = "TBL_EXTRA";
        extra.office = "00105";
        extra.date = closing;
        extra.columns = QStringList{"STR_BRANCH_CODE", "DT_CLOSING_DATE", "CR_AMOUNT"};
        extra.types = QStringList{"TEXT", "TEXT", "INTEGER"};
        // A sound data file of a table the receiver does not exchange and the list does not name.
        extra.rows << QList<QVariant>{"00105", "2014-12-31", QVariant::fromValue<qint64>(5000)};
        QString error;
        QVERIFY2(extra.save(QDir(folder).filePath(said), &error), qPrintable(error));
    } else if (change == "note") {
        QFile note(QDir(folder).filePath("notes.txt"));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write("Sent by Asha on 2 January.\n");
    } else if (change.startsWith("nolist") || change == "lostlist") {
        // Only the tables' files were copied on, the maturity file left out.
        QVERIFY(QFile::remove(list));
        QVERIFY(QFile::remove(maturity));
        if (change == "nolist part")
            QVERIFY(QFile::copy(earlier, QDir(folder).filePath(fileName("TBL_ADJ_ENTRIES", closing) + ".part")));
    }
    // Snapshot after the first append, so a refused second append must leave exactly this.
    const auto before = receiverRows();
    // Cleared so that only the second append's messages and questions are counted.
    log.clear();
    if (answer == "yes")
        log.answerYes();
    else if (answer == "no")
        log.answerNo();
    else if (answer == "enter")
        log.answerEnter();
    const AppendResult r = appendOffice(m_b, "00105", "00105", closing);
    // No expected text means no message. nolist part shows two, the question and then the refusal
    // for its .part file. Every other row shows exactly one.
    QCOMPARE(log.count(), said.isEmpty() ? 0 : change == "nolist part" ? 2 : 1);
    if (!said.isEmpty())
        QVERIFY2(log.last().contains(said), qPrintable(log.last()));
    if (!answer.isEmpty()) {
        // One question, before anything is appended, saying what Yes risks; No by default.
        const Messages::Request &q = log.shown().first();
        QCOMPARE(int(q.buttons), int(Messages::Buttons::YesNo));
        QCOMPARE(int(q.defaultButton), int(Messages::Answer::No));
        QVERIFY2(q.text.contains("A folder made by an earlier version of Orvalen never had one; a folder that has "
                                 "lost its list may be missing files, whose figures would then stay as they are in "
                                 "this database."),
                 qPrintable(q.text));
        QVERIFY2(q.text.endsWith("Append it all the same? No leaves it unappended."), qPrintable(q.text));
    }
    if (!appended) {
        // The status is only required not to be Appended. Refused and the "Nothing was appended"
        // text are required only where no question was asked.
        QVERIFY(r.status != AppendStatus::Appended);
        if (answer.isEmpty()) {
            QCOMPARE(int(r.status), int(AppendStatus::Refused));
            QVERIFY(log.last().contains("Nothing was appended"));
        }
        // A folder refused or left unappended changes nothing in the receiver, not even the tables
        // whose files were sound.
        QCOMPARE(receiverRows(), before);
        return;
    }
    QCOMPARE(int(r.status), int(AppendStatus::Appended));
    QCOMPARE(rowsOf(m_b, "TBL_CLOSING_ENTRIES"), rowsOf(a, "TBL_CLOSING_ENTRIES"));
    // The file of a table this database does not exchange is left unread, and named.
    QCOMPARE(r.notCatalogued, change == "notexchanged" ? QStringList{"TBL_EXTRA"} : QStringList());
    // The whole run replaced the folder, so the killed run's .part is gone with it.
    if (change == "stopped")
        QVERIFY(!QFileInfo::exists(maturity + ".part"));
    if (answer.isEmpty()) {
        // A note is no data file: the folder goes in whole, the note is left.
        QCOMPARE(rowsOf(m_b, "TBL_MATURITY"), rowsOf(a, "TBL_MATURITY"));
        QCOMPARE(QFileInfo::exists(QDir(folder).filePath("notes.txt")), change == "note");
        return;
    }
    // As an earlier build's folder: the table without a file keeps what this database holds.
    QCOMPARE(rowsOf(m_b, "TBL_MATURITY"), before["TBL_MATURITY"]);
}

void tst_dataexchange::firstRunStoppedHalfWayIsRefused_data()
{
    QTest::addColumn<QString>("beside");   // what else the stopped run's folder holds
    QTest::newRow("a whole data file") << "";
    QTest::newRow("a half-written file") << "part";
    QTest::newRow("a half-written file shorter than a header") << "short part";
}

// An earlier version's first run that stopped half way (the disk full
// within its second file) left the list it wrote first, naming no table:
// refused for that cause, never appended half, and created again it is
// appended. A run of this version so stopped leaves no folder at all.
void tst_dataexchange::firstRunStoppedHalfWayIsRefused()
{
    QFETCH(QString, beside);
    DbConnection &a = appState().db;
    seedEveryTable(a, {"00105"}, closing, 0, 40);
    // A probe run into a separate folder only measures the closing-entries file, which is written
    // first.
    const QString whole = m_dir.filePath("whole");
    QVERIFY(createOfficeFiles(a, "00105", "00105", closing, whole).ok);
    const QDir made(QDir(whole).filePath(folderName("00105", closing)));
    const qint64 first = QFileInfo(made.filePath(fileName("TBL_CLOSING_ENTRIES", closing))).size();

    MessageLog log;
    {
        // A write budget of exactly that size lets the first file be written whole and makes the
        // second fail. The block ends the seam before the next run.
        const Seam budget(FileWrite::setWriteBudgetForTests, first, -1);
        QVERIFY(!createOfficeFiles(a, "00105", "00105", closing, m_in).ok);
    }
    // The stopped run leaves nothing in the incoming root, not even a hidden working folder, so
    // the append finds no folder.
    QCOMPARE(QDir(m_in).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(int(appendOffice(m_b, "00105", "00105", closing).status), int(AppendStatus::NoFolder));
    // As the earlier version left it: the first file, and the list it wrote first.
    const QDir half(QDir(m_in).filePath(folderName("00105", closing)));
    QVERIFY(QDir().mkpath(half.path()));
    QVERIFY(QFile::copy(made.filePath(fileName("TBL_CLOSING_ENTRIES", closing)),
                        half.filePath(fileName("TBL_CLOSING_ENTRIES", closing))));
    DataFile list;
    QString error;
    QVERIFY(DataFile::load(made.filePath("CONTENTS.txt"), &list, &error));
    list.rows.clear();
    QVERIFY(list.save(half.filePath("CONTENTS.txt"), &error));
    if (!beside.isEmpty()) {
        // As a kill within the second file leaves it.
        QFile part(half.filePath(fileName("TBL_ADJ_ENTRIES", closing) + ".part"));
        QVERIFY(part.open(QIODevice::WriteOnly));
        // Either 4096 bytes of filler or three bytes shorter than a header. Both must give way to
        // the empty list as the cause named.
        part.write(beside == "part" ? QByteArray(4096, 'x') : QByteArray("ORV"));
    }

    log.clear();
    const auto before = receiverRows();
    QCOMPARE(int(appendOffice(m_b, "00105", "00105", closing).status), int(AppendStatus::Refused));
    // The same single message for all three rows: the empty list is the reason given, even with a
    // .part beside it.
    QCOMPARE(log.texts(),
             QStringList{"The list of data files CONTENTS.txt of the folder names no table: a run of Create Data File "
                         "writes it so as it starts, and this run was stopped before its end, so the folder is "
                         "unfinished. Create the folder again at the sending office (Create Data File, office 00105, "
                         "31/12/2014), and append the new one.\nNothing was appended from the folder "
                         "Data_file_00105_31_12_2014."});
    QCOMPARE(receiverRows(), before);

    // The way on leads to an append.
    QVERIFY(createOfficeFiles(a, "00105", "00105", closing, m_in).ok);
    QCOMPARE(int(appendOffice(m_b, "00105", "00105", closing).status), int(AppendStatus::Appended));
    QCOMPARE(rowsOf(m_b, "TBL_ADJ_ENTRIES"), rowsOf(a, "TBL_ADJ_ENTRIES"));
    QCOMPARE(log.count(), 1);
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
    QTest::newRow("line ends changed in a copy") << "crlf" << "its line ends were changed when it was copied";
    // Every column it has is the table's, but not every column of the table.
    QTest::newRow("a column short") << "column" << "its columns do not match the table TBL_SUSPENSE_ENTRIES";
}

void tst_dataexchange::unsoundFileRefusesTheFolder()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    DbConnection &a = appState().db;
    seedEveryTable(a, {"00105"}, closing, 0);
    QVERIFY(createOfficeFiles(a, "00105", "00105", closing, m_in).ok);
    // Receiver rows of variant 42, which every refusal must leave untouched in every table.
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
        // Cutting 20 bytes breaks the trailer, so the file reads as incomplete.
        bytes.chop(20);
    } else if (damage == "cutrow") {
        // Keeps everything up to the trailer line and drops the trailer itself, as if the file
        // stopped right after its last row.
        bytes = bytes.left(bytes.indexOf("\nend\t") + 1);
    } else if (damage == "alter") {
        // Flips one character in the body after the first tab-I field, leaving the trailer as
        // written, so the stored checksum no longer matches.
        const qsizetype at = bytes.indexOf("\tI") + 2;
        bytes[at] = bytes[at] == '1' ? '2' : '1';
    } else if (damage == "foreign") {
        bytes = "STR_BRANCH_CODE,DT_CLOSING_DATE\n00105,31/12/2014\n";
    } else if (damage == "empty") {
        bytes.clear();
    } else if (damage == "swap") {
        // A sound file of another table under this table's name, caught by the table its header
        // carries.
        QFile other(QDir(folder).filePath(fileName("TBL_ADJ_ENTRIES", closing)));
        QVERIFY(other.open(QIODevice::ReadOnly));
        bytes = other.readAll();
    } else if (damage == "crlf") {
        // Every line end becomes CR LF, as a text-mode copy would make it. The reason names that
        // change rather than a checksum mismatch.
        bytes.replace("\n", "\r\n");
    } else if (damage == "column") {
        DataFile f;
        QString error;
        QVERIFY(DataFile::load(victim, &f, &error));
        // Drops the last column from the header, the types and every row, then serialises with a
        // new checksum, so only the comparison with the table's columns can refuse it.
        f.columns.removeLast();
        f.types.removeLast();
        for (QList<QVariant> &row : f.rows)
            row.removeLast();
        bytes = f.serialise();
    } else if (damage == "version") {
        DataFile f;
        QString error;
        QVERIFY(DataFile::load(victim, &f, &error));
        bytes = f.serialise();
        // Raises the version and recomputes the trailer's SHA-256 by hand, so the file is sound
        // except for being newer than this reader.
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

void tst_dataexchange::rowsNoWindowHoldsAreRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("reason");
    // The tail of every duplicate-key refusal, joined after the key and the line it repeats.
    const QString oneRow = "; the table's window keeps one row for each key. Office 00105 must create the folder again";
    const QString slice = "STR_BRANCH_CODE \"00105\", DT_CLOSING_DATE \"2014-12-31\"";
    QTest::newRow("a row of another office") << "TBL_MATURITY" << "other office"
                                             << "it holds rows of another office or closing date";
    // Re-sealed by hand: the figure of an account twice, which reports would add.
    QTest::newRow("a closing entry repeated") << "TBL_CLOSING_ENTRIES" << "repeat"
                                              << "line 11 is a second row for the key " + slice
                                                     + ", STR_ACCOUNT_CODE \"A0101\" of line 9" + oneRow;
    QTest::newRow("an account code in the other case")
        << "TBL_CLOSING_ENTRIES" << "case" << "line 10 is a second row for the key " + slice
                                                  + ", STR_ACCOUNT_CODE \"a0101\" of line 9" + oneRow;
    // Only the start of the TRA key is checked: its lower-case branch-code column and the ISO
    // date.
    QTest::newRow("a TRA entry repeated with another amount")
        << "TBL_TRA" << "repeat"
        << "line 11 is a second row for the key str_branch_code \"00105\", DT_CLOSING_DATE \"2014-12-31\", tra_type ";
    QTest::newRow("a second row of an office's loan securities")
        << "TBL_LOAN_SECURITIES" << "repeat" << "line 10 is a second row for the key " + slice + " of line 9" + oneRow;
    // As the database compares text: ASCII letters without regard to case, no others.
    QTest::newRow("an account code with Z in the other case")
        << "TBL_CLOSING_ENTRIES" << "case Z0101"
        << "line 10 is a second row for the key " + slice + ", STR_ACCOUNT_CODE \"z0101\" of line 9" + oneRow;
    QTest::newRow("account codes apart in the case of a letter beyond ASCII")
        << "TBL_CLOSING_ENTRIES" << QString::fromUtf8("case \xC3\x89" "0101") << "";
    // What the sender's windows hold travels; a code no window stores does not.
    const auto noWindow = [](const QString &what) {
        // The tail of refusals for an office code that no data-entry window could have stored.
        return "which no window stores: the code holds " + what + ". Office 00105 must create the folder again with "
               "this version of Orvalen, which names the office to correct";
    };
    QTest::newRow("a kept office's code with a trailing blank")
        << "TBL_CLOSING_ENTRIES" << "00107 " << "line 11 holds the office code \"00107 \", " + noWindow("a blank");
    QTest::newRow("a no-break space in an office code")
        << "TBL_CLOSING_ENTRIES" << QString::fromUtf8("00\xC2\xA0""07")
        << QString::fromUtf8("line 11 holds the office code \"00\xC2\xA0""07\", ") + noWindow("a blank (U+00A0)");
    QTest::newRow("an office code longer than the code box took")
        << "TBL_CLOSING_ENTRIES" << "001070010700107001070"
        << "line 11 holds the office code \"001070010700107001070\", "
               + noWindow("21 characters, more than the 20 a code may have");
    // Codes an earlier version stored, which cannot name a folder.
    QTest::newRow("a kept office's code with a slash")
        << "TBL_CLOSING_ENTRIES" << "10/07"
        << "line 11 holds the office code \"10/07\", " + noWindow("'/', which no folder's name can hold");
    QTest::newRow("a kept office's code with a colon")
        << "TBL_CLOSING_ENTRIES" << "10:07"
        << "line 11 holds the office code \"10:07\", "
               + noWindow("':', which a folder's name cannot hold on a USB stick or a Windows share");
    // Codes of other lengths that a window did store: these must travel and be appended.
    QTest::newRow("an older four-character office code") << "TBL_CLOSING_ENTRIES" << "0107" << "";
    QTest::newRow("five characters, one beyond UTF-16's first plane")
        << "TBL_CLOSING_ENTRIES" << QString::fromUtf8("0010\xF0\x9D\x9F\x98") << "";
}

void tst_dataexchange::rowsNoWindowHoldsAreRefused()
{
    QFETCH(QString, table);
    QFETCH(QString, edit);
    QFETCH(QString, reason);
    DbConnection &a = appState().db;
    // 00105 keeps 00107 on both sides: its file carries 00107's closing entries.
    m_a->exec("INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', '00107')");
    seed(m_b, "INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', '00107')");
    seedEveryTable(a, {"00105", "00107"}, closing, 0);
    seedEveryTable(m_b, {"00105", "00107"}, closing, 42);
    QVERIFY(createOfficeFiles(a, "00105", "00105", closing, m_in).ok);
    const auto before = receiverRows();
    // A file rewritten soundly, checksum and all.
    const QString folder = QDir(m_in).filePath(folderName("00105", closing));
    const QString path = QDir(folder).filePath(fileName(table, closing));
    DataFile f;
    QString error;
    QVERIFY(DataFile::load(path, &f, &error));
    // Matched without regard to case because TBL_TRA spells its branch-code column in lower case.
    // The account column is -1 in tables without one.
    const int code = int(f.columns.indexOf(QRegularExpression("STR_BRANCH_CODE", QRegularExpression::CaseInsensitiveOption)));
    const int account = int(f.columns.indexOf("STR_ACCOUNT_CODE"));
    if (edit == "other office") {
        f.rows[1][code] = QStringLiteral("00106");
    } else if (edit == "repeat") {
        // Distinct account codes for the first two rows, so the copy inserted below collides only
        // with the row it copies.
        if (account >= 0) {
            f.rows[0][account] = QStringLiteral("A0101");
            f.rows[1][account] = QStringLiteral("L0201");
        }
        // Copies row 1 for TRA and row 0 otherwise, and changes only its figure to 777. The two
        // rows then differ in amount alone and still share a key.
        QVariantList again = f.rows.value(table == "TBL_TRA" ? 1 : 0);
        const int figure = int(f.columns.indexOf(QRegularExpression("CR_ACCOUNT_FIGURE|amount|CR_LFULLY_SECURED")));
        again[figure] = QVariant::fromValue<qint64>(777);
        f.rows.insert(table == "TBL_LOAN_SECURITIES" ? 1 : 2, again);
    } else if (edit == "case") {
        // Two account codes that differ only in ASCII case collide, because the database compares
        // such text without regard to ASCII case.
        f.rows[0][account] = QStringLiteral("A0101");
        f.rows[1][account] = QStringLiteral("a0101");
    } else if (edit.startsWith("case ")) {
        // Beyond ASCII, the upper- and lower-case forms stay distinct keys, and both rows are
        // appended.
        f.rows[0][account] = edit.mid(5);
        f.rows[1][account] = edit.mid(5).toLower();
    } else {
        QCOMPARE(f.rows[2][code].toString(), QStringLiteral("00107"));
        f.rows[2][code] = f.rows[3][code] = edit;
    }
    // save writes a new trailer, so the file's own checksum holds.
    QVERIFY(f.save(path, &error));
    // The folder's list sealed again to match: only the rows tell.
    DataFile list;
    const QString listPath = QDir(folder).filePath("CONTENTS.txt");
    QVERIFY(DataFile::load(listPath, &list, &error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Each list row names a table, then its row count, then its file's checksum. Updating both
    // here keeps the list consistent with the edited file.
    for (QList<QVariant> &entry : list.rows) {
        if (entry[0].toString() == table) {
            entry[1] = QVariant::fromValue<qint64>(f.rows.size());
            // The 64 hex digits that follow the file's last "end\t" marker are its checksum.
            entry[2] = QString::fromLatin1(bytes.mid(bytes.lastIndexOf("end\t") + 4, 64));
        }
    }
    QVERIFY(list.save(listPath, &error));
    MessageLog log;
    if (reason.isEmpty()) {
        // Rows a window could have stored: appended as the file has them.
        QCOMPARE(int(appendOffice(m_b, "00105", "00105", closing).status), int(AppendStatus::Appended));
        QCOMPARE(log.count(), 0);
        const bool key = edit.startsWith("case ");
        // For the key edits the two rows sit under 00105. For the code edits they sit under the
        // edited code, which must arrive as the file holds it.
        const auto rows = rowsOf(m_b, table, sliceWhereText(key ? "00105" : edit, closing));
        QCOMPARE(rows.size(), 2);
        if (key)
            QCOMPARE(QSet<QString>({rows[0][0].toString(), rows[1][0].toString()}),
                     QSet<QString>({edit.mid(5), edit.mid(5).toLower()}));
        return;
    }
    QCOMPARE(int(appendOffice(m_b, "00105", "00105", closing).status), int(AppendStatus::Refused));
    QCOMPARE(log.count(), 1);
    // The refusal starts with the file's name and the reason, and ends by saying that nothing was
    // appended.
    QVERIFY2(log.last().startsWith("The data file " + QFileInfo(path).fileName() + " cannot be appended: " + reason),
             qPrintable(log.last()));
    QVERIFY(log.last().endsWith("\nNothing was appended from the folder Data_file_00105_31_12_2014."));
    QCOMPARE(receiverRows(), before);
    // No folder for the office and date: nothing happens.
    QCOMPARE(int(appendOffice(m_b, "00106", "00106", closing).status), int(AppendStatus::NoFolder));
    QCOMPARE(log.count(), 1);
}

void tst_dataexchange::shortWriteNeverReplacesAGoodFile_data()
{
    QTest::addColumn<int>("spare");   // bytes the disk takes after the first file; -1: none at all; -2: all but the list
    QTest::newRow("full from the start") << -1;
    QTest::newRow("full within the second file") << 200;
    QTest::newRow("full at the list") << -2;
}

void tst_dataexchange::shortWriteNeverReplacesAGoodFile()
{
    QFETCH(int, spare);
    // A first sound run for the same office, whose files must survive every failed run below byte
    // for byte.
    const QString first = sent("TBL_CLOSING_ENTRIES");
    const QString second = QDir(QFileInfo(first).path()).filePath(fileName("TBL_ADJ_ENTRIES", closing));
    auto bytesOf = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray firstBefore = bytesOf(first), secondBefore = bytesOf(second);
    // Changed figures, so a later run would write different bytes if any of its files took the old
    // ones' place.
    m_a->exec("UPDATE TBL_CLOSING_ENTRIES SET CR_ACCOUNT_FIGURE = CR_ACCOUNT_FIGURE + 1");
    m_a->exec("UPDATE TBL_ADJ_ENTRIES SET CR_BALANCE_AMOUNT = 7");
    qint64 files = 0;   // the bytes of this run's data files
    // A probe run adds up the sizes of this run's data files alone, so the budget below fits them
    // all but not the list.
    if (spare == -2) {
        const QString probe = m_dir.filePath("probe");
        QVERIFY(createOfficeFiles(appState().db, "00105", "00105", closing, probe).ok);
        const QDir made(QDir(probe).filePath(folderName("00105", closing)));
        for (const QFileInfo &f : made.entryInfoList({"TBL_*"}, QDir::Files))
            files += f.size();
    }

    // The budget is the probe's total when only the list must fail, zero when nothing fits, and
    // otherwise the first file's size plus the spare. With a spare of 200, only the first file
    // plus 200 bytes of the second are written.
    const Seam budget(FileWrite::setWriteBudgetForTests, spare == -2 ? files : spare < 0 ? 0 : firstBefore.size() + spare,
                      -1);
    const CreateResult r = createOfficeFiles(appState().db, "00105", "00105", closing, m_in);
    QVERIFY(!r.ok);
    // A full disk at the list is reported as a List cause; every other case as File.
    QCOMPARE(int(r.cause), int(spare == -2 ? CreateCause::List : CreateCause::File));
    const QString said = ExchangeWords::createBox(r, closing);
    const QString what = spare == -2 ? "The list of data files " + QFileInfo(first).path() + "/CONTENTS.txt"
                                     : "The data file " + (spare < 0 ? first : second);
    QVERIFY2(said.startsWith(what + " could not be written: the disk is full (the file could not be written whole).\n"
                               "Nothing of this run was put in place: the office's folder of an earlier run, if there "
                               "is one, is as it was. Once the cause is put right, create the data files again."),
             qPrintable(said));
    // Not even a file read back whole took the place of the earlier one: the
    // folder is the earlier run's, whole, and nothing is left beside it.
    QCOMPARE(r.tables.size(), spare == -1 ? 0 : spare == -2 ? 14 : 1);
    for (const TableOutcome &t : r.tables)
        QVERIFY(!t.written);
    QCOMPARE(bytesOf(first), firstBefore);
    QCOMPARE(bytesOf(second), secondBefore);
    // Only the earlier folder remains in the root, with no working folder or .part left anywhere.
    QCOMPARE(QDir(m_in).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{folderName("00105", closing)});
    QCOMPARE(QDir(QFileInfo(first).path()).entryList({"*.part"}, QDir::Files), QStringList());
}

void tst_dataexchange::folderTakesItsPlaceWhole_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("said");   // why no folder of the run is there ("": it is)
    // The tail of the message when the run's own folder cannot be synced and therefore is never
    // put in place.
    const QString folder = "/Data_file_00105_31_12_2014 could not be written: Input/output error.";
    QTest::newRow("the new folder cannot be synced")
        << "sync" << folder + "\nNothing of this run was put in place: the office's folder of an earlier run, if there is "
                              "one, is as it was. Once the cause is put right, create the data files again.";
    // In place, it is never said not to be written.
    const QString inPlace = " that holds it: Input/output error. Should the power fail before it does, the office's "
                            "earlier folder may be back. Once the cause is put right, create the data files again.";
    QTest::newRow("the root cannot be synced, the new folder in place") << "sync root" << inPlace;
    QTest::newRow("a root made by the run, whose own folder cannot be synced") << "sync new root" << inPlace;
    QTest::newRow("a file system that cannot swap two folders") << "no swap" << "";
    // Removed as a link: what it points to is not the run's to remove.
    QTest::newRow("the earlier folder a link to a folder elsewhere") << "link" << "";
    // The office's figures are read as one snapshot: a change of two tables
    // lands wholly before or after them, never between.
    QTest::newRow("another program changes two tables meanwhile") << "meanwhile" << "";
    // Its list empties what the receiver holds of it.
    QTest::newRow("an office that has deleted all its figures") << "emptied" << "";
    QTest::newRow("an office that has deleted all its figures, its folder set aside by a stopped run")
        << "emptied aside" << "";
}

// A folder counts as made, and its tables as written, once it is in its
// place; until then the earlier one is whole.
void tst_dataexchange::folderTakesItsPlaceWhole()
{
    QFETCH(QString, change);
    QFETCH(QString, said);
    DbConnection &a = appState().db;
    // A first run and append, so the receiver's snapshot holds the earlier folder's figures.
    sent("TBL_MATURITY");
    QCOMPARE(int(appendOffice(m_b, "00105", "00105", closing).status), int(AppendStatus::Appended));
    const auto earlier = receiverRows();
    const QString folder = QDir(m_in).filePath(folderName("00105", closing));
    if (change.startsWith("emptied")) {
        for (const QString &t : catalogued(a))
            m_a->exec(QStringLiteral("DELETE FROM %1").arg(quotedTable(t)));
        // As a run killed between its renames leaves it, on a file system that cannot swap.
        if (change == "emptied aside")
            QVERIFY(QDir().rename(folder, QDir(m_in).filePath("." + folderName("00105", closing) + ".replaced")));
    } else {
        // The new run must differ from the earlier one: changed closing figures and an emptied
        // maturity table.
        m_a->exec("UPDATE TBL_CLOSING_ENTRIES SET CR_ACCOUNT_FIGURE = CR_ACCOUNT_FIGURE + 1");
        m_a->exec("DELETE FROM TBL_MATURITY");
    }
    const QString elsewhere = m_dir.filePath("elsewhere");
    if (change == "link") {
        QDir(elsewhere).removeRecursively();
        QVERIFY(QDir().mkpath(elsewhere));
        // The earlier folder moves elsewhere, and a symbolic link takes its name in the root.
        QVERIFY(QDir().rename(folder, QDir(elsewhere).filePath("earlier")));
        QVERIFY(QFile::link(QDir(elsewhere).filePath("earlier"), folder));
    } else if (change == "sync new root") {
        // Removes the incoming root, so the run must make it. The root's own folder sync is then
        // the one that fails.
        QVERIFY(QDir(m_in).removeRecursively());
    }
    sqlite3 *other = nullptr;
    // A second, separate connection to the sender's file, standing in for another program.
    QCOMPARE(sqlite3_open(QFile::encodeName(m_a->file()).constData(), &other), SQLITE_OK);
    std::function<void(const char *)> meanwhile;
    if (change == "meanwhile")
        meanwhile = [other, done = false](const char *step) mutable {
            if (done || qstrcmp(step, "data file written") != 0)
                return;
            done = true;
            if (sqlite3_exec(other, "BEGIN; UPDATE TBL_CLOSING_ENTRIES SET CR_ACCOUNT_FIGURE = 5; "
                                    "UPDATE TBL_ADJ_ENTRIES SET CR_BALANCE_AMOUNT = 5; COMMIT",
                             nullptr, nullptr, nullptr) != SQLITE_OK)
                sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        };
    CreateResult r;
    {
        // Folder-sync budgets per row, and a file system without swap, alter how the folder is put
        // in place. The step hook runs the other program's change. All three end with the block.
        const Seam syncs(FileWrite::setFolderSyncBudgetForTests,
                         change == "sync" ? 0 : change == "sync root" ? 1 : change == "sync new root" ? 2 : -1, -1);
        const Seam noSwap(FileWrite::setNoSwapForTests, change == "no swap", false);
        const Seam steps(FileWrite::setStepHookForTests, meanwhile);
        r = createOfficeFiles(a, "00105", "00105", closing, m_in);
    }
    sqlite3_close(other);
    // Until the root's change is on the disk, the earlier folder stays aside
    // for the next run: a power cut may bring it back in its place, whole.
    QStringList left{folderName("00105", closing)};
    if (change == "sync root")
        left.prepend("." + folderName("00105", closing) + ".replaced");
    QCOMPARE(QDir(m_in).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), left);
    QCOMPARE(r.ok, said.isEmpty());
    // Only when its own folder cannot be synced is no folder put in place. A failed root sync
    // still counts as made.
    QCOMPARE(r.folder, change != "sync");
    QCOMPARE(r.tables.size(), 14);
    QStringList written;
    for (const TableOutcome &t : r.tables)
        if (t.written)
            written << t.table;
    // Thirteen tables are written, every one but the emptied maturity table, unless the folder
    // never took its place or every table was emptied.
    QCOMPARE(written.size(), change != "sync" && !change.startsWith("emptied") ? 13 : 0);
    QVERIFY(!written.contains("TBL_MATURITY"));
    QVERIFY(recordStatus(a, r, closing, "00105"));
    QCOMPARE(m_a->count("Backup_Summary", "backup_status = 'Yes'"), written.size());
    // recordStatus records nothing when no folder took its place. Otherwise each table is marked
    // Yes if written and No if not.
    QCOMPARE(m_a->count("Backup_Summary", "backup_status = 'No'"), change == "sync" ? 0 : 14 - written.size());
    const QString words = ExchangeWords::createBox(r, closing);
    QVERIFY2(said.isEmpty() ? words.isEmpty() : words.endsWith(said), qPrintable(words));
    if (change.startsWith("sync "))
        QVERIFY2(words.startsWith("The data files of office 00105 for 31/12/2014 are in place in its folder, but the "
                                  "disk did not confirm the change of "),
                 qPrintable(words));
    // Appended in every row. For sync, the earlier folder is still the one in place, so the
    // receiver ends as it was after the first append.
    QCOMPARE(appendOffice(m_b, "00105", "00105", closing).status, AppendStatus::Appended);
    if (change == "sync") {
        QCOMPARE(receiverRows(), earlier);
        return;
    }
    // The new folder, whole, whatever was said of it.
    for (const QString &t : catalogued(a))
        QCOMPARE(rowsOf(m_b, t), rowsOf(a, t));
    if (change.startsWith("emptied")) {
        // A folder of an office with no figures holds only its list. The append empties the
        // office's tables from that list alone.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"CONTENTS.txt"});
        QCOMPARE(rowsOf(m_b, "TBL_CLOSING_ENTRIES").size(), 0);
    }
    if (change == "link")
        QCOMPARE(QDir(QDir(elsewhere).filePath("earlier")).entryList(QDir::Files).size(), 15);
}

void tst_dataexchange::createSaysWhy_data()
{
    QTest::addColumn<int>("cause");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("box");    // Branch wise
    QTest::addColumn<QString>("line");   // in a PO/RO run's last message
    // The tail of every message where nothing of the run was put in place.
    const QString kept = "\nNothing of this run was put in place: the office's folder of an earlier run, if there is "
                         "one, is as it was. Once the cause is put right, create the data files again.";
    // Paths never touched on disk: createBox and createRun only word what the result carries.
    const QString folder = "/p/OVL_Data_File/Data_file_00105_31_12_2014";
    const QString aside = "/p/OVL_Data_File/.Data_file_00105_31_12_2014.creating";
    QTest::newRow("a row no window holds")
        << int(CreateCause::Row) << folder + "/TBL_MATURITY_31_12_2014.txt"
        << "row 2 holds 12.5 in the column CR_LUPTO1_YEAR, where an amount (a whole number of paise) belongs"
        << "The data file " + folder + "/TBL_MATURITY_31_12_2014.txt cannot be written: in the table TBL_MATURITY, "
           "row 2 holds 12.5 in the column CR_LUPTO1_YEAR, where an amount (a whole number of paise) belongs.\nCorrect "
           "the figures of office 00105 for 31/12/2014 first."
        << "in the table TBL_MATURITY, row 2 holds 12.5 in the column CR_LUPTO1_YEAR, where an amount (a whole number "
           "of paise) belongs; correct its figures first.";
    QTest::newRow("a stopped run's folder that cannot be removed")
        << int(CreateCause::Leftover) << aside << aside + "/x: Device or resource busy"
        << "The folder " + aside + ", left by a run of Create Data File that was stopped before its end, could not be "
           "deleted (" + aside + "/x: Device or resource busy). Delete it, then create the data files again."
        << aside + ", left by a run of Create Data File that was stopped before its end, could not be deleted (" + aside
               + "/x: Device or resource busy): delete it.";
    const QString replaced = "/p/OVL_Data_File/.Data_file_00105_31_12_2014.replaced";
    QTest::newRow("an earlier folder set aside that cannot be removed")
        << int(CreateCause::Aside) << replaced << replaced + "/x: Permission denied"
        << "The folder " + replaced + ", the office's folder of an earlier run, which a later run of Create Data File "
           "set aside to put a new folder in its place, could not be deleted (" + replaced + "/x: Permission denied). "
           "Delete it, then create the data files again."
        << replaced + ", its folder of an earlier run, set aside by a later run of Create Data File, could not be "
                      "deleted (" + replaced + "/x: Permission denied): delete it.";
    QTest::newRow("no folder can be made") << int(CreateCause::Folder) << "/p/OVL_Data_File" << "Not a directory"
                                           << "No folder could be made in /p/OVL_Data_File: Not a directory." + kept
                                           << "no folder could be made in /p/OVL_Data_File: Not a directory.";
    QTest::newRow("a data file") << int(CreateCause::File) << folder + "/TBL_MATURITY_31_12_2014.txt"
                                 << "No space left on device"
                                 << "The data file " + folder + "/TBL_MATURITY_31_12_2014.txt could not be written: No "
                                    "space left on device." + kept
                                 << "the data file TBL_MATURITY_31_12_2014.txt could not be written: No space left on "
                                    "device.";
    QTest::newRow("the list") << int(CreateCause::List) << folder + "/CONTENTS.txt" << "No space left on device"
                              << "The list of data files " + folder + "/CONTENTS.txt could not be written: No space left "
                                 "on device." + kept
                              << "its list of data files could not be written: No space left on device.";
    QTest::newRow("the folder's sync") << int(CreateCause::Sync) << folder << "Input/output error"
                                       << "The folder " + folder + " could not be written: Input/output error." + kept
                                       << "the folder " + folder + " could not be written: Input/output error.";
    QTest::newRow("the folder's place") << int(CreateCause::Place) << folder << "Device or resource busy"
                                        << "The folder " + folder + " could not be put in place: Device or resource "
                                           "busy." + kept
                                        << "its folder could not be put in place: Device or resource busy.";
    // In place: what went wrong after, never that it was not written.
    QTest::newRow("in place, the root's sync")
        << int(CreateCause::PlaceNotSynced) << "/p/OVL_Data_File" << "Input/output error"
        << "The data files of office 00105 for 31/12/2014 are in place in its folder, but the disk did not confirm the "
           "change of /p/OVL_Data_File that holds it: Input/output error. Should the power fail before it does, the "
           "office's earlier folder may be back. Once the cause is put right, create the data files again."
        << "the disk did not confirm the change of /p/OVL_Data_File that holds its folder: Input/output error; once "
           "the cause is put right, create its data files again.";
    QTest::newRow("in place, the earlier folder not deleted")
        << int(CreateCause::Earlier) << replaced << replaced + "/x: Permission denied"
        << "The data files of office 00105 for 31/12/2014 are in place in its folder, but the office's folder of an "
           "earlier run, set aside as " + replaced + ", could not be deleted (" + replaced + "/x: Permission denied). "
           "Delete it: until it is gone, no run of Create Data File for the office and date can make its folder."
        << "its folder of an earlier run, set aside as " + replaced + ", could not be deleted (" + replaced
               + "/x: Permission denied): delete it before the office's next run.";
    // A read the append shares said it already; a PO/RO run stops there.
    QTest::newRow("the database, said already") << int(CreateCause::Database) << "" << "" << ""
                                                << "No data file of office 00105 for 31/12/2014 was written.\n\nThe run "
                                                   "stopped there; the folders it made before it stay: 00106.";
}

// The one wording step of Create Data File's outcomes, cause by cause.
void tst_dataexchange::createSaysWhy()
{
    QFETCH(int, cause);
    QFETCH(QString, path);
    QFETCH(QString, problem);
    QFETCH(QString, box);
    QFETCH(QString, line);
    // A finished office's result, with two written tables, to stand beside the failed one in a run
    // of several offices.
    CreateResult made;
    made.office = "00106";
    made.ok = made.folder = true;
    made.tables = {TableOutcome{1, "TBL_CLOSING_ENTRIES", true}, TableOutcome{2, "TBL_MATURITY", true}};
    CreateResult r;
    r.office = "00105";
    r.cause = CreateCause(cause);
    // Only these two causes come after the folder is in place, so only they count as a folder
    // made.
    r.folder = r.cause == CreateCause::PlaceNotSynced || r.cause == CreateCause::Earlier;
    r.path = path;
    r.problem = problem;
    r.table = "TBL_MATURITY";
    QCOMPARE(ExchangeWords::createBox(r, closing), box);
    QString details;
    if (r.cause == CreateCause::Database) {
        // The database cause stops a multi-office run: its line lists the folders made before,
        // here 00106, or says that none were made.
        QCOMPARE(ExchangeWords::createStopped({made, r}, closing, &details), line);
        QCOMPARE(ExchangeWords::createStopped({r}, closing, &details),
                 "No data file of office 00105 for 31/12/2014 was written.\n\nThe run stopped there; it had made no "
                 "folder before it.");
    } else if (r.cause == CreateCause::File) {
        // Many made, few refused: the made named in part, all of them under the details.
        QList<CreateResult> results;
        // Nine finished offices and one failed. The first line names five codes and "4 others",
        // and the details list all nine, one per line.
        QStringList nine;
        for (int i = 1; i <= 9; ++i) {
            results << made;
            results.last().office = nine.emplace_back(QStringLiteral("0020%1").arg(i));
        }
        // The first argument is the total the run counted under the office, 10 here, against 9
        // completed.
        QCOMPARE(ExchangeWords::createRun(10, results << r, closing, &details),
                 "Total Branch under this PO/RO: 10  Data File Complete of 9 Branch.\n\n9 offices got a folder for "
                 "31/12/2014 in this run: 00201, 00202, 00203, 00204, 00205 and 4 others (all 9 under Show Details)."
                 "\n\n1 office got no folder in this run; its folder from an earlier run, if it has one, is left as it "
                 "was, with that run's figures:\n00105: " + line);
        QCOMPARE(details, nine.join('\n'));
        return;
    } else if (r.cause == CreateCause::Folder) {
        QCOMPARE(ExchangeWords::createRun(1, {r}, closing, &details),
                 "Total Branch under this PO/RO: 1  Data File Complete of 0 Branch.\n\nNo office got a folder for "
                 "31/12/2014 in this run.\n\n1 office got no folder in this run; its folder from an earlier run, if it "
                 "has one, is left as it was, with that run's figures:\n00105: " + line);
    } else if (r.folder) {
        // Its folder counts as made, not as complete: it holds no closing entries.
        QCOMPARE(ExchangeWords::createRun(2, {made, r}, closing, &details),
                 "Total Branch under this PO/RO: 2  Data File Complete of 1 Branch.\n\n2 offices got a folder for "
                 "31/12/2014 in this run: 00106, 00105.\n\n1 office's folder is in place, but:\n00105: " + line);
    } else {
        QCOMPARE(ExchangeWords::createRun(2, {made, r}, closing, &details),
                 "Total Branch under this PO/RO: 2  Data File Complete of 1 Branch.\n\n1 office got a folder for "
                 "31/12/2014 in this run: 00106.\n\n1 office got no folder in this run; its folder from an earlier "
                 "run, if it has one, is left as it was, with that run's figures:\n00105: " + line);
    }
    // The details stay empty when the message lists every office in full.
    QCOMPARE(details, QString());
}

// A failure of the database while a table's rows are read (SQLite
// interrupted midway, here) is worded by the one table, and the office's
// folder is as the run found it.
void tst_dataexchange::databaseFailingMidwayKeepsTheFolder()
{
    const QString ledger = sent("TBL_CLOSING_ENTRIES");
    QFile file(ledger);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // Adds 400 closing entries for 00105 with a recursive CTE, so reading that table takes many
    // SQLite steps and an interrupt can land inside it.
    m_a->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
              "INSERT INTO TBL_CLOSING_ENTRIES SELECT printf('B%04d', i), '00105', '2014-12-31', i, 'asha', "
              "'2015-01-02 10:00:00' FROM n");
    // SQLite's steps until the ledger's file is written, counted; then the
    // same run is interrupted within the ledger's rows, which most of them read.
    struct Steps { qint64 done = 0, until = -1, ledger = 0; } steps;
    // SQLite calls the handler about every 10 virtual-machine instructions. Returning nonzero
    // interrupts the running statement.
    sqlite3_progress_handler(appState().db.sqlite(), 10, [](void *s) {
        auto *steps = static_cast<Steps *>(s);
        return int(++steps->done == steps->until);
    }, &steps);
    {
        // The probe run records the count when the ledger's file is done. The next run is
        // interrupted at nine tenths of it: for a count of 1000, at 900, inside the ledger's rows.
        const Seam count(FileWrite::setStepHookForTests, [&steps](const char *step) {
            if (!steps.ledger && qstrcmp(step, "data file written") == 0)
                steps.ledger = steps.done;
        });
        QVERIFY(createOfficeFiles(appState().db, "00105", "00105", closing, m_dir.filePath("probe")).ok);
    }
    // Over 100 callbacks ensures that nine tenths still falls within reading the ledger.
    QVERIFY(steps.ledger > 100);
    steps.done = 0;
    steps.until = steps.ledger * 9 / 10;
    const CreateResult r = createOfficeFiles(appState().db, "00105", "00105", closing, m_in);
    // The handler is removed at once, so no later read in this slot is interrupted.
    sqlite3_progress_handler(appState().db.sqlite(), 0, nullptr, nullptr);
    QCOMPARE(int(r.cause), int(CreateCause::Database));
    // The message quotes SQLite's code 9 (SQLITE_INTERRUPT) with its text.
    QCOMPARE(ExchangeWords::createBox(r, closing), QStringLiteral("No data file of office 00105 for 31/12/2014 was "
                                                                   "written: the database reported a failure.\n\n9    "
                                                                   "interrupted"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QCOMPARE(QDir(m_in).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{folderName("00105", closing)});
    // A catalogued table the database lacks: its slice cannot be read.
    m_a->exec("INSERT INTO Backup_Summary (tbl_name) VALUES ('TBL_NOWHERE')");
    const CreateResult missing = createOfficeFiles(appState().db, "00105", "00105", closing, m_in);
    QCOMPARE(ExchangeWords::createBox(missing, closing),
             QStringLiteral("No data file of office 00105 for 31/12/2014 was written: the database reported a "
                            "failure.\n\n1    no such table: TBL_NOWHERE"));
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    // After both failed runs, the earlier ledger file is still the same bytes.
    QCOMPARE(file.readAll(), before);
}

void tst_dataexchange::valueOfTheWrongKindRefusesTheFolder_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("reason");
    // The tail for any amount that is not a whole number of paise.
    const QString amount = "where an amount (a whole number of paise) belongs";
    QTest::newRow("fraction of a paisa") << "TBL_CLOSING_ENTRIES" << "CR_ACCOUNT_FIGURE" << QVariant(1900186.5)
                                         << "holds 1900186.5 in the column CR_ACCOUNT_FIGURE, " + amount;
    QTest::newRow("text for an amount") << "TBL_SUSPENSE_ENTRIES" << "CR_AMT_BELOW1YEAR" << QVariant("12abc")
                                        << "holds \"12abc\" in the column CR_AMT_BELOW1YEAR, " + amount;
    QTest::newRow("binary for an amount") << "TBL_TRA" << "amount" << QVariant(QByteArray("\x01\x02", 2))
                                          << "holds binary data in the column amount, " + amount;
    QTest::newRow("empty entry time") << "TBL_CLOSING_ENTRIES" << "DT_ENTRY_DATE" << QVariant(QString(""))
                                      << "holds \"\" in the column DT_ENTRY_DATE, where a date and time";
    QTest::newRow("closing date not ISO") << "TBL_MATURITY" << "DT_CLOSING_DATE" << QVariant("31/12/2014")
                                          << "in the column DT_CLOSING_DATE, where a date (YYYY-MM-DD) belongs";
    QTest::newRow("no office") << "TBL_ADJ_ENTRIES" << "STR_BRANCH_CODE" << QVariant()
                               << "holds no value in the column STR_BRANCH_CODE, which must have one";
    QTest::newRow("null in an amount that must have one") << "TBL_MATURITY" << "CR_LUPTO3_MON" << QVariant()
                                                          << "holds no value in the column CR_LUPTO3_MON";
    // The value here is a column name: the slot renames a header column to an existing one instead
    // of changing a row.
    QTest::newRow("a column named twice") << "TBL_CLOSING_ENTRIES" << "STR_USER_NAME" << QVariant("CR_ACCOUNT_FIGURE")
                                          << "its column CR_ACCOUNT_FIGURE appears twice";
    // What no box of the program takes: shown so that the clerk sees it.
    const QString oneLine = "where text without control characters or a leading byte-order mark belongs";
    QTest::newRow("NUL in an account code") << "TBL_CLOSING_ENTRIES" << "STR_ACCOUNT_CODE"
                                            << QVariant(QString::fromUtf8("1001\0X", 6))
                                            << "holds \"1001\\x00X\" in the column STR_ACCOUNT_CODE, " + oneLine;
    QTest::newRow("line break in a head code") << "TBL_ADJ_ENTRIES" << "STR_ADJUST_HEAD_CODE" << QVariant("H01\nH02")
                                               << "holds \"H01\\x0AH02\" in the column STR_ADJUST_HEAD_CODE, " + oneLine;
    QTest::newRow("tab after a user name") << "TBL_CLOSING_ENTRIES" << "STR_USER_NAME" << QVariant("asha\t")
                                           << "holds \"asha\\x09\" in the column STR_USER_NAME, " + oneLine;
    QTest::newRow("C1 control in a TRA type") << "TBL_TRA" << "tr_type" << QVariant(QString::fromUtf16(u"C\u0085"))
                                              << "holds \"C\\x85\" in the column tr_type, " + oneLine;
    QTest::newRow("byte-order mark before an office code")
        << "TBL_ADJ_ENTRIES" << "STR_OTHER_BRANCH_CODE" << QVariant(QChar(0xFEFF) + QStringLiteral("00106"))
        << "holds \"\\uFEFF00106\" in the column STR_OTHER_BRANCH_CODE, " + oneLine;
    QTest::newRow("DEL in a head code") << "TBL_ADJ_ENTRIES" << "STR_ADJUST_HEAD_CODE" << QVariant("H01\x7F")
                                        << "holds \"H01\\x7F\" in the column STR_ADJUST_HEAD_CODE, " + oneLine;
    QTest::newRow("the last C1 control in a user name")
        << "TBL_CLOSING_ENTRIES" << "STR_USER_NAME" << QVariant(QString::fromUtf16(u"asha\u009F"))
        << "holds \"asha\\x9F\" in the column STR_USER_NAME, " + oneLine;
    QTest::newRow("a byte-order mark alone") << "TBL_ADJ_ENTRIES" << "STR_OTHER_BRANCH_CODE" << QVariant(QString(QChar(0xFEFF)))
                                             << "holds \"\\uFEFF\" in the column STR_OTHER_BRANCH_CODE, " + oneLine;
    // The money range runs from -99999999999999999 to 99999999999999999 paise. Both bounds are
    // appended below, and one step past either is refused.
    const QString beyond = "beyond 99999999999999999 paise, the largest amount Orvalen holds";
    QTest::newRow("amount below the money range")
        << "TBL_CLOSING_ENTRIES" << "CR_ACCOUNT_FIGURE" << QVariant::fromValue<qint64>(std::numeric_limits<qint64>::min())
        << "holds -9223372036854775808 in the column CR_ACCOUNT_FIGURE, " + beyond;
    QTest::newRow("amount just above the money range")
        << "TBL_MATURITY" << "CR_LUPTO1_YEAR" << QVariant::fromValue<qint64>(100000000000000000LL)
        << "holds 100000000000000000 in the column CR_LUPTO1_YEAR, " + beyond;
    // A TRA number is no amount: it holds what the TRA window takes.
    const QString traNumber = "where a TRA number (a whole number from 0 to 999999999999999999) belongs";
    QTest::newRow("a TRA number longer than the window takes")
        << "TBL_TRA" << "tra_no" << QVariant::fromValue<qint64>(1000000000000000000LL)
        << "holds 1000000000000000000 in the column tra_no, " + traNumber;
    QTest::newRow("a negative TRA number") << "TBL_TRA" << "tra_no" << QVariant::fromValue<qint64>(-1)
                                           << "holds -1 in the column tra_no, " + traNumber;
    QTest::newRow("text for a TRA number") << "TBL_TRA" << "tra_no" << QVariant("44")
                                           << "holds \"44\" in the column tra_no, " + traNumber;
    // Appended: the bounds of the range, and a mark inside the text.
    QTest::newRow("the largest amount") << "TBL_MATURITY" << "CR_LUPTO1_YEAR"
                                        << QVariant::fromValue<qint64>(99999999999999999LL) << "";
    QTest::newRow("the smallest amount") << "TBL_CLOSING_ENTRIES" << "CR_ACCOUNT_FIGURE"
                                         << QVariant::fromValue<qint64>(-99999999999999999LL) << "";
    QTest::newRow("byte-order mark inside a name") << "TBL_CLOSING_ENTRIES" << "STR_USER_NAME"
                                                   << QVariant(QString::fromUtf16(u"asha\uFEFF rani")) << "";

}

void tst_dataexchange::valueOfTheWrongKindRefusesTheFolder()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, reason);
    const QString path = sent(table);
    // Receiver rows of variant 42, which a refused folder must leave as they are.
    seedEveryTable(m_b, {"00105"}, closing, 42);
    const auto before = receiverRows();

    DataFile f;
    QString error;
    QVERIFY(DataFile::load(path, &f, &error));
    const int at = int(f.columns.indexOf(column));
    QVERIFY(at >= 0);
    MessageLog log;
    // An empty reason means the value is legal. It goes into the sender's last row, a fresh run
    // writes it, and the append must store it exactly.
    if (reason.isEmpty()) {
        // A value the sender's own windows could hold travels as written.
        m_a->exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = (SELECT max(rowid) FROM %1)").arg(table, column),
                  {value});
        QVERIFY(createOfficeFiles(appState().db, "00105", "00105", closing, m_in).ok);
        QCOMPARE(int(appendOffice(m_b, "00105", "00105", closing).status), int(AppendStatus::Appended));
        QCOMPARE(log.count(), 0);
        const auto rows = rowsOf(m_b, table, sliceWhereText("00105", closing));
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[0][at] == value || rows[1][at] == value);
        return;
    }
    // Edited by hand, its checksum made anew: only the values tell.
    if (QTest::currentDataTag() == QByteArray("a column named twice"))
        f.columns[at] = value.toString();
    else
        f.rows[1][at] = value;
    QVERIFY(f.save(path, &error));
    QCOMPARE(int(appendOffice(m_b, "00105", "00105", closing).status), int(AppendStatus::Refused));
    QCOMPARE(log.count(), 1);
    QVERIFY2(log.last().contains(reason), qPrintable(log.last()));
    QVERIFY(log.last().contains(QFileInfo(path).fileName()));
    if (!reason.contains("appears twice"))
        QVERIFY2(log.last().contains("line 10 holds"), qPrintable(log.last()));
    QVERIFY(log.last().contains("Nothing was appended"));
    QCOMPARE(receiverRows(), before);
}

void tst_dataexchange::traNumberTheWindowTakesTravels_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("stored");
    QTest::newRow("eighteen digits") << "100000000000000000" << qint64(100000000000000000LL);
    QTest::newRow("the largest") << "999999999999999999" << qint64(999999999999999999LL);
}

void tst_dataexchange::traNumberTheWindowTakesTravels()
{
    QFETCH(QString, typed);
    QFETCH(qint64, stored);
    // Saved as the TRA window saves it: its checks first.
    TraInput in{"1", "31/12/2014", "01/12/2014", "15/12/2014", "10", "00105", typed, "250"};
    // The check reports nothing for input the window accepts.
    QVERIFY(!TraEntries::check(in));
    const auto key = TraEntries::keyOf(in);
    QVERIFY(key);
    QCOMPARE(key->traNo, stored);
    // Saved through the window's own path, so the row is one a clerk could have keyed.
    QCOMPARE(int(TraEntries::save(*key, Money::parse(in.amount))), int(SaveOutcome::Saved));
    MessageLog log;
    QVERIFY(createOfficeFiles(appState().db, "00105", "00105", closing, m_in).ok);
    QCOMPARE(int(appendOffice(m_b, "00105", "00105", closing).status), int(AppendStatus::Appended));
    QCOMPARE(log.count(), 0);
    const auto rows = rowsOf(m_b, "TBL_TRA");
    QCOMPARE(rows.size(), 1);
    // Index 6 of the received row holds the number, still exact at eighteen digits.
    QCOMPARE(rows[0][6].toLongLong(), stored);
}

void tst_dataexchange::senderRefusesValueOfTheWrongKind_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("change");   // SQL on the sender's last row of table
    QTest::addColumn<QString>("reason");
    // In each change, %1 is the table and %2 a WHERE clause that picks the sender's last row.
    QTest::newRow("a fraction of a paisa") << "TBL_CLOSING_ENTRIES" << "UPDATE %1 SET CR_ACCOUNT_FIGURE = 12.5 %2"
                                           << "in the table TBL_CLOSING_ENTRIES, row 2 holds 12.5 in the column "
                                              "CR_ACCOUNT_FIGURE, where an amount (a whole number of paise) belongs.";
    QTest::newRow("a TRA number longer than the window takes")
        << "TBL_TRA" << "UPDATE %1 SET tra_no = 1000000000000000000 %2"
        << "in the table TBL_TRA, row 2 holds 1000000000000000000 in the column tra_no, where a TRA number (a whole "
           "number from 0 to 999999999999999999) belongs.";
    QTest::newRow("DEL in a user name") << "TBL_CLOSING_ENTRIES" << "UPDATE %1 SET STR_USER_NAME = 'asha' || char(127) %2"
                                        << "in the table TBL_CLOSING_ENTRIES, row 2 holds \"asha\\x7F\" in the column "
                                           "STR_USER_NAME, where text without control characters";
    // Copies the first row, so the table holds the same key twice. This change uses only %1, and
    // the WHERE clause is left unused.
    QTest::newRow("a closing entry twice")
        << "TBL_CLOSING_ENTRIES" << "INSERT INTO %1 SELECT * FROM %1 WHERE rowid = (SELECT min(rowid) FROM %1)"
        << "in the table TBL_CLOSING_ENTRIES, row 2 is a second row for the key STR_BRANCH_CODE \"00105\", "
           "DT_CLOSING_DATE \"2014-12-31\", STR_ACCOUNT_CODE \"O'Brien \"Ltd\" \\ back ক্যাশ € 0 0 0\" of row 1;";
}

void tst_dataexchange::senderRefusesValueOfTheWrongKind()
{
    QFETCH(QString, table);
    QFETCH(QString, change);
    QFETCH(QString, reason);
    const QString path = sent(table);
    // The sound file from the first run, against which the refused run's result is compared byte
    // for byte.
    const QByteArray good = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    m_a->exec(change.arg(table, QStringLiteral("WHERE rowid = (SELECT max(rowid) FROM %1)").arg(table)));
    MessageLog log;
    const CreateResult r = createOfficeFiles(appState().db, "00105", "00105", closing, m_in);
    QVERIFY(!r.ok);
    // Create Data File shows nothing itself. Its result is worded by createBox, checked below.
    QCOMPARE(log.count(), 0);
    const QString said = ExchangeWords::createBox(r, closing);
    QVERIFY2(said.startsWith("The data file " + path + " cannot be written: in the table " + table + ", row "),
             qPrintable(said));
    QVERIFY2(said.contains(reason), qPrintable(said));
    QVERIFY2(said.endsWith("\nCorrect the figures of office 00105 for 31/12/2014 first."), qPrintable(said));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A refused run leaves the earlier file exactly as it was.
    QCOMPARE(f.readAll(), good);
}

void tst_dataexchange::specialFileIsRefusedUnread_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("link to an endless device") << "zero" << "it is not a regular file";
    QTest::newRow("named pipe") << "fifo" << "it is not a regular file";
    QTest::newRow("folder") << "folder" << "it is missing from the folder";
    QTest::newRow("file far beyond an office's size") << "huge" << "it is larger than 256 MB";
}

void tst_dataexchange::specialFileIsRefusedUnread()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = sent("TBL_MATURITY");
    seedEveryTable(m_b, {"00105"}, closing, 42);
    const auto before = receiverRows();
    QVERIFY(QFile::remove(path));
    if (kind == "zero") {
        // A link to an endless device: reading it would never end, so the refusal must come before
        // any read.
        QVERIFY(QFile::link("/dev/zero", path));
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "folder") {
        // Found as a file only by its name's case: a folder of that name is no file.
        QVERIFY(QDir().mkdir(path));
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte over the reader's limit. resize leaves it sparse, so it takes no disk space.
        QVERIFY(f.resize(DataFileReader::MaxFileSize + 1));   // sparse: takes no room
    }
    MessageLog log;
    const AppendStatus status = appendOffice(m_b, "00105", "00105", closing).status;
    // A folder of the file's name is not taken for the file the folder's list names.
    QCOMPARE(int(status), int(AppendStatus::Refused));
    QVERIFY2(log.last().contains(reason), qPrintable(log.last()));
    QVERIFY(log.last().contains("TBL_MATURITY_31_12_2014.txt"));
    QCOMPARE(receiverRows(), before);
}

void tst_dataexchange::mainBranchFileReplacesOnlyWhatItMay_data()
{
    QTest::addColumn<QString>("here");       // what the receiver holds of 00107
    QTest::addColumn<bool>("appended");
    QTest::addColumn<QString>("branches");   // the receiver's offices: code and type, code and type ...
    QTest::addColumn<QString>("way");        // what the refusal offers
    QTest::newRow("kept under the sender here") << "kept" << true << "" << "";
    QTest::newRow("none of its rows here") << "none" << true << "" << "";
    QTest::newRow("the very same figures here") << "same" << true << "" << "";
    // Only a step the windows here take: Branches keeps a regional,
    // principal or GM office under a branch; Delete Data deletes a branch's.
    QTest::newRow("other figures, a GM office here") << "other" << false << "00105 1 00107 6"
                                                     << "Key 00107 under 00105 in Branches.";
    // Figures, not a count of rows, decide.
    QTest::newRow("other figures in as many rows, a GM office here") << "other3" << false << "00105 1 00107 6"
                                                                     << "Key 00107 under 00105 in Branches.";
    QTest::newRow("other figures, a branch here")
        << "other" << false << "00105 1 00107 0" << "Delete the data of 00107 for 31/12/2014 first (Delete Data, Branch Wise).";
    QTest::newRow("other figures, kept under another main branch here")
        << "other" << false << "00105 1 00107 6 00110 0"
        << "In Branches, take 00107 off the offices 00110 keeps and key it under 00105.";
    QTest::newRow("other figures, not in Branches here")
        << "other" << false << "00105 1"
        << "Enter 00107 in Branches as a regional, principal or GM office and key it under 00105.";
    QTest::newRow("other figures, a branch that keeps offices here")
        << "other" << false << "00105 1 00107 0 00110 6"
        << "Office 00105 can create the folder again without them, once it no longer keeps 00107 in Branches.";
    // Only a branch keeps offices here: an unknown sender or a PO is offered nothing of Branches.
    QTest::newRow("other figures, a GM office here, the sender not in Branches here")
        << "other" << false << "00107 6"
        << "Office 00105 can create the folder again without them, once it no longer keeps 00107 in Branches.";
    QTest::newRow("other figures, a GM office here, the sender a PO here")
        << "other" << false << "00105 4 00107 6"
        << "Office 00105 can create the folder again without them, once it no longer keeps 00107 in Branches.";
}

void tst_dataexchange::mainBranchFileReplacesOnlyWhatItMay()
{
    QFETCH(QString, here);
    QFETCH(bool, appended);
    QFETCH(QString, branches);
    QFETCH(QString, way);
    // branches lists pairs of an office code and a type id, read two at a time into TBL_BRANCH
    // under control office 00018.
    const QStringList office = branches.split(' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < office.size(); i += 2)
        seed(m_b, QStringLiteral("INSERT INTO TBL_BRANCH (STR_BRANCH_CODE, STR_BRANCH_NAME, N_BRANCH_TYPEID, "
                                 "STR_CTRL_BRANCH_CODE) VALUES ('%1', 'office %1', %2, '00018')")
                      .arg(office[i], office[i + 1]));
    // 00110 0 makes 00110 a branch that keeps 00107. 00110 6 makes 00107 keep 00110 instead.
    if (branches.contains("00110 0"))
        seed(m_b, "INSERT INTO TBL_MAIN_BRANCH VALUES ('00110', '00107')");
    else if (branches.contains("00110 6"))
        seed(m_b, "INSERT INTO TBL_MAIN_BRANCH VALUES ('00107', '00110')");
    // The sender still keeps 00107 and holds an old copy of its figures.
    DbConnection &a = appState().db;
    m_a->exec("INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', '00107')");
    seedEveryTable(a, {"00105"}, closing, 0);
    // The sender keeps 00107 and holds variant 1 of its figures.
    seedEveryTable(a, {"00107"}, closing, 1, 3);
    QVERIFY(createOfficeFiles(a, "00105", "00105", closing, m_in).ok);

    // The receiver keeps 00108 under 00105, which the file does not carry.
    seed(m_b, "INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', '00108')");
    seedEveryTable(m_b, {"00108"}, closing, 8);
    if (here == "kept") {
        seed(m_b, "INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', '00107')");
        seedEveryTable(m_b, {"00107"}, closing, 7, 30);
    } else if (here == "same") {
        seedEveryTable(m_b, {"00107"}, closing, 1, 3);
        // The same figures but a different user and entry time on every closing entry: only the
        // figures decide whether the rows differ.
        seed(m_b, "UPDATE TBL_CLOSING_ENTRIES SET STR_USER_NAME = 'keyed again', DT_ENTRY_DATE = '2015-02-01 09:00:00'");
    } else if (here == "other") {
        // 00107's own later folder, appended first: 30 accounts.
        seedEveryTable(m_b, {"00107"}, closing, 7, 30);
    } else if (here == "other3") {
        seedEveryTable(m_b, {"00107"}, closing, 7, 3);
    }
    const auto before = receiverRows();
    const QString ledger = "TBL_CLOSING_ENTRIES";
    const auto kept08 = rowsOf(m_b, ledger, sliceWhereText("00108", closing));
    const auto maturity07 = rowsOf(m_b, "TBL_MATURITY", sliceWhereText("00107", closing));

    MessageLog log;
    // The second pass ends like the first: refused again if refused, replacing the same rows if
    // appended.
    for (int pass = 0; pass < 2; ++pass)   // a repeated append goes through as the first did
        QCOMPARE(appendOffice(m_b, "00105", "00105", closing).status == AppendStatus::Appended, appended);
    QCOMPARE(kept08.size(), 2);
    // The main branch's closing entries replace those of every office kept
    // under it here, carried or not.
    QCOMPARE(rowsOf(m_b, ledger, sliceWhereText("00108", closing)), appended ? QList<QVariantList>() : kept08);
    if (appended) {
        QCOMPARE(log.count(), 0);
        for (const QString office : {"00105", "00107"})
            QCOMPARE(rowsOf(m_b, ledger, sliceWhereText(office, closing)), rowsOf(a, ledger, sliceWhereText(office, closing)));
        // Only the closing entries travel with the main branch.
        QCOMPARE(rowsOf(m_b, "TBL_MATURITY", sliceWhereText("00107", closing)), maturity07);
        QCOMPARE(rowsOf(m_b, "TBL_MATURITY", sliceWhereText("00108", closing)).size(), 2);
        return;
    }
    // Two messages, one refusal from each pass.
    QCOMPARE(log.count(), 2);
    QCOMPARE(log.last(), "The data file TBL_CLOSING_ENTRIES_31_12_2014.txt cannot be appended: it carries the closing "
                         "entries of office 00107, which this database does not keep under office 00105 and holds "
                         "other figures for on 31/12/2014. "
                             + way + "\nNothing was appended from the folder Data_file_00105_31_12_2014.");
    // The receiver's 00107 closing entries stay as seeded: 3 rows for other3, 30 otherwise.
    QCOMPARE(rowsOf(m_b, ledger, sliceWhereText("00107", closing)).size(), here == "other3" ? 3 : 30);
    QCOMPARE(receiverRows(), before);
    if (way.startsWith("Key")) {
        // Done as offered, the folder is appended.
        seed(m_b, "INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', '00107')");
        QCOMPARE(int(appendOffice(m_b, "00105", "00105", closing).status), int(AppendStatus::Appended));
        QCOMPARE(rowsOf(m_b, ledger, sliceWhereText("00107", closing)), rowsOf(a, ledger, sliceWhereText("00107", closing)));
    }
}

// An earlier version's first run stopped within its first file: the folder
// holds nothing else, and is refused for that cause, never passed over in silence.
void tst_dataexchange::halfWrittenFileAloneIsRefused()
{
    const QString maturity = sent("TBL_MATURITY");
    const QDir folder(QFileInfo(maturity).path());
    // Every file of the folder is removed, list included, so only the empty .part below is left.
    for (const QString &name : folder.entryList(QDir::Files))
        QVERIFY(QFile::remove(folder.filePath(name)));
    QFile part(maturity + ".part");
    QVERIFY(part.open(QIODevice::WriteOnly));
    MessageLog log;
    QCOMPARE(int(appendOffice(m_b, "00105", "00105", closing).status), int(AppendStatus::Refused));
    QCOMPARE(log.texts(), QStringList{"The data file TBL_MATURITY_31_12_2014.txt.part cannot be appended: a run of "
                                      "Create Data File that was stopped before its end left it half written, so the "
                                      "folder is unfinished. Create the folder again at the sending office (Create "
                                      "Data File, office 00105, 31/12/2014), and append the new one."
                                      "\nNothing was appended from the folder Data_file_00105_31_12_2014."});
}

void tst_dataexchange::listThatIsNoFileRefusesTheFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("what");
    QTest::newRow("a folder") << "folder" << "a folder";
    QTest::newRow("a named pipe") << "fifo" << "a pipe (FIFO)";
    QTest::newRow("a link to a folder") << "link" << "a link to ";
}

// A damaged list refuses its folder by name: it is not a folder without one,
// which the clerk would be asked about.
void tst_dataexchange::listThatIsNoFileRefusesTheFolder()
{
    QFETCH(QString, kind);
    QFETCH(QString, what);
    sent("TBL_MATURITY");
    const QString list = QDir(m_in).filePath(folderName("00105", closing) + "/CONTENTS.txt");
    QVERIFY(QFile::remove(list));
    if (kind == "folder")
        QVERIFY(QDir().mkdir(list));
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(list).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(m_dir.path(), list));
    const auto before = receiverRows();
    MessageLog log;
    QCOMPARE(int(appendOffice(m_b, "00105", "00105", closing).status), int(AppendStatus::Refused));
    QCOMPARE(log.count(), 1);
    QVERIFY2(log.last().startsWith("The list of data files CONTENTS.txt of the folder is " + what), qPrintable(log.last()));
    QVERIFY2(log.last().endsWith(", not a file. Office 00105 must create the folder again, and it must be copied here "
                                 "whole.\nNothing was appended from the folder Data_file_00105_31_12_2014."),
             qPrintable(log.last()));
    QCOMPARE(receiverRows(), before);
}

void tst_dataexchange::officeCodesTravelAsTheWindowsHoldThem_data()
{
    QTest::addColumn<QString>("office");    // the sending office
    QTest::addColumn<QString>("kept");      // an office it keeps
    QTest::addColumn<bool>("keptHere");     // the receiver keeps it too
    QTest::addColumn<QString>("refused");   // what Create Data File says
    QTest::newRow("an older four-character code, kept here too") << "00105" << "0107" << true << "";
    QTest::newRow("an older four-character code, not kept here") << "00105" << "0107" << false << "";
    QTest::newRow("the sender's own older code") << "0105" << "00107" << false << "";
    QTest::newRow("five characters, one beyond UTF-16's first plane")
        << "00105" << QString::fromUtf8("0010\xF0\x9D\x9F\x98") << false << "";
    // The rule for codes that every refusal quotes.
    const QString rule = "five characters, without blanks, invisible characters or any of / \\ : * ? \" < > |";
    const auto kept = [rule](const QString &code, const QString &what) {
        return "The data files of office 00105 for 31/12/2014 cannot be written: it carries the office \"" + code
               + "\", an office it keeps, whose code holds " + what + ". No window stores such a code now, and no "
               "office can append it. In Branches, enter that office again under a code of " + rule + ", keep it under "
               "00105 in place of \"" + code + "\", and key its figures under the new code; then create the folder again.";
    };
    const auto own = [rule](const QString &code, const QString &what) {
        return "The data files of office " + code + " for 31/12/2014 cannot be written: the office's code \"" + code
               + "\" holds " + what + ". No window stores such a code now, and no office can append it. In Branches, "
               "enter the office again under a code of " + rule + ", and key its figures under the new code; then "
               "create its folder again.";
    };
    QTest::newRow("a kept office's code with a blank") << "00105" << "00 07" << false << kept("00 07", "a blank");
    // Its rows come after the sender's, as stored and by code.
    QTest::newRow("a kept office's code with a trailing blank")
        << "00105" << "00107 " << false << kept("00107 ", "a blank");
    QTest::newRow("a kept office's code with a control character")
        << "00105" << "00\x01" "07" << false << kept("00\\x0107", "an invisible character (U+0001)");
    QTest::newRow("the sender's own code with a blank") << "00 05" << "00107" << false << own("00 05", "a blank");
    // Codes an earlier version stored, which cannot name a folder.
    QTest::newRow("a kept office's code with a slash")
        << "00105" << "10/07" << false << kept("10/07", "'/', which no folder's name can hold");
    QTest::newRow("the sender's own code with a colon")
        << "10:05" << "00107" << false
        << own("10:05", "':', which a folder's name cannot hold on a USB stick or a Windows share");
}

// One rule at both ends: what the sender's Branches window holds travels,
// and what no window stores is refused by Create Data File first.
void tst_dataexchange::officeCodesTravelAsTheWindowsHoldThem()
{
    QFETCH(QString, office);
    QFETCH(QString, kept);
    QFETCH(bool, keptHere);
    QFETCH(QString, refused);
    DbConnection &a = appState().db;
    // Bound parameters keep blanks, slashes and control characters in the codes exactly as given.
    m_a->exec("INSERT INTO TBL_MAIN_BRANCH VALUES (?, ?)", {office, kept});
    if (keptHere)
        seed(m_b, "INSERT INTO TBL_MAIN_BRANCH VALUES (?, ?)", {office, kept});
    seedEveryTable(a, {office, kept}, closing, 0);
    MessageLog log;
    const CreateResult created = createOfficeFiles(a, office, office, closing, m_in);
    if (!refused.isEmpty()) {
        QVERIFY(!created.ok);
        QCOMPARE(ExchangeWords::createBox(created, closing), refused);
        QCOMPARE(log.count(), 0);
        // A refused run leaves the incoming root empty, with no folder and no working folder.
        QCOMPARE(QDir(m_in).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        return;
    }
    QVERIFY(created.ok);
    // As an All run reads the office from the folder's name.
    const QString folder = QFileInfo(QDir(m_in).filePath(folderName(office, closing))).fileName();
    QCOMPARE(officeOfFolder(folder), office);
    QCOMPARE(int(appendOffice(m_b, office, "", closing).status), int(AppendStatus::Appended));
    QCOMPARE(log.count(), 0);
    for (const QString &code : {office, kept})
        QCOMPARE(rowsOf(m_b, "TBL_CLOSING_ENTRIES", sliceWhereText(code, closing)),
                 rowsOf(a, "TBL_CLOSING_ENTRIES", sliceWhereText(code, closing)));
}

void tst_dataexchange::folderOfACodeNoWindowStoresIsRefused_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("what");   // what the refusal says is at fault
    QTest::newRow("a blank") << "00 05" << "a blank";
    // A name this computer holds, which a stick or a share refuses.
    QTest::newRow("a colon") << "10:05" << "':', which a folder's name cannot hold on a USB stick or a Windows share";
    QTest::newRow("a pipe") << "10|05" << "'|', which a folder's name cannot hold on a USB stick or a Windows share";
}

// A folder an earlier build wrote for an office whose code no window stores
// now, as an All run reads the code from the folder's name.
void tst_dataexchange::folderOfACodeNoWindowStoresIsRefused()
{
    QFETCH(QString, code);
    QFETCH(QString, what);
    // A single closing entry for 00105, so the folder copied below needs just one file.
    m_a->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('A0101', '00105', '2014-12-31', 100, 'asha', '2015-01-02 10:00:00')");
    QVERIFY(createOfficeFiles(appState().db, "00105", "00105", closing, m_out).ok);
    const QDir made(QDir(m_out).filePath(folderName("00105", closing)));
    // Builds by hand, in m_in, a folder for the code: the ledger with its header office and row
    // code changed, and the list with its office and that file's checksum updated.
    const QDir folder(QDir(m_in).filePath(folderName(code, closing)));
    QVERIFY(QDir().mkpath(folder.path()));
    QString error;
    DataFile ledger, list;
    QVERIFY(DataFile::load(made.filePath(fileName("TBL_CLOSING_ENTRIES", closing)), &ledger, &error));
    ledger.office = code;
    ledger.rows[0][1] = code;
    const QString ledgerPath = folder.filePath(fileName("TBL_CLOSING_ENTRIES", closing));
    QVERIFY(ledger.save(ledgerPath, &error));
    QVERIFY(DataFile::load(made.filePath("CONTENTS.txt"), &list, &error));
    list.office = code;
    QFile saved(ledgerPath);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    for (QList<QVariant> &entry : list.rows)
        if (entry[0].toString() == "TBL_CLOSING_ENTRIES")
            entry[2] = QString::fromLatin1(bytes.mid(bytes.lastIndexOf("end\t") + 4, 64));
    QVERIFY(list.save(folder.filePath("CONTENTS.txt"), &error));
    QCOMPARE(officeOfFolder(QFileInfo(folder.path()).fileName()), code);

    const QString said = "The folder's office code \"" + code + "\" is one no window stores: it holds " + what
        + ". Office \"" + code + "\" must create the folder again with this version of Orvalen, which names the "
          "office to correct.\nNothing was appended from the folder " + folderName(code, closing) + ".";
    MessageLog log;
    // The code is taken from the folder names in m_in, not from an office typed in a box.
    QCOMPARE(int(appendOffice(m_b, code, "", closing, m_in, CodeFrom::FolderNames).status), int(AppendStatus::Refused));
    QCOMPARE(log.texts(), QStringList{said});
    // Without its list, it is refused all the same: no question asks to append it.
    QVERIFY(QFile::remove(folder.filePath("CONTENTS.txt")));
    log.clear();
    QCOMPARE(int(appendOffice(m_b, code, "", closing, m_in, CodeFrom::FolderNames).status), int(AppendStatus::Refused));
    QCOMPARE(log.texts(), QStringList{said});
    QCOMPARE(rowsOf(m_b, "TBL_CLOSING_ENTRIES").size(), 0);
}

// A code that cannot name a folder leads no step of Create into another
// folder: what is there stays, and the code is named as the cause.
void tst_dataexchange::createMakesNoPathOfACodeThatCannotNameAFolder()
{
    m_a->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('A0101', '10/07', '2014-12-31', 100, 'asha', '2015-01-02 10:00:00')");
    // Where the working and earlier folders of "10/07" would lead.
    const QString planted = QDir(m_out).filePath(".Data_file_10/07_31_12_2014.creating");
    const QString earlier = QDir(m_out).filePath("Data_file_10/07_31_12_2014");
    for (const QString &path : {planted, earlier}) {
        QVERIFY(QDir().mkpath(path));
        QFile note(QDir(path).filePath("note.txt"));
        QVERIFY(note.open(QIODevice::WriteOnly));
    }
    MessageLog log;
    const CreateResult r = createOfficeFiles(appState().db, "10/07", "10/07", closing, m_out);
    QVERIFY(!r.ok);
    QCOMPARE(int(r.cause), int(CreateCause::OfficeCode));
    QVERIFY2(ExchangeWords::createBox(r, closing)
                 .startsWith("The data files of office 10/07 for 31/12/2014 cannot be written: the office's code "
                             "\"10/07\" holds '/', which no folder's name can hold."),
             qPrintable(ExchangeWords::createBox(r, closing)));
    QCOMPARE(log.count(), 0);
    // Only the two planted top-level folders are in the out root. The run created nothing beside
    // them.
    QCOMPARE(QDir(m_out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{".Data_file_10", "Data_file_10"}));
    for (const QString &path : {planted, earlier})
        QCOMPARE(QDir(path).entryList(QDir::Files), QStringList{"note.txt"});
}

// Nor does the append look for the folder of such a code, kept here in
// Branches, inside another folder: the code is named, not a folder.
void tst_dataexchange::appendMakesNoPathOfACodeThatCannotNameAFolder()
{
    m_a->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('A0101', '00107', '2014-12-31', 100, 'asha', '2015-01-02 10:00:00')");
    QVERIFY(createOfficeFiles(appState().db, "00107", "00107", closing, m_out).ok);
    // Where the folder of "10/07" would lead: a sound folder of another office.
    QVERIFY(QDir().mkpath(QDir(m_in).filePath("Data_file_10")));
    QVERIFY(QDir().rename(QDir(m_out).filePath(folderName("00107", closing)),
                          QDir(m_in).filePath("Data_file_10/07_31_12_2014")));
    MessageLog log;
    const AppendResult r = appendOffice(m_b, "10/07", "10/07", closing);
    QCOMPARE(int(r.status), int(AppendStatus::Refused));
    // The refusal names no folder, since none was looked for.
    QCOMPARE(r.folder, QString());
    QCOMPARE(log.count(), 1);
    QVERIFY2(log.last().startsWith("The folder of office 10/07 for 31/12/2014 cannot be appended: the office's code "
                                   "\"10/07\" holds '/', which no folder's name can hold."),
             qPrintable(log.last()));
    QCOMPARE(rowsOf(m_b, "TBL_CLOSING_ENTRIES").size(), 0);
}

void tst_dataexchange::appendWaitsForAnotherProgram_data()
{
    QTest::addColumn<QString>("lock");   // what another program holds
    // -1 means the other program still holds its lock when the wait runs out.
    QTest::addColumn<int>("holds");      // ms it holds it; -1: past the wait
    QTest::addColumn<QString>("said");
    QTest::newRow("another program's write, done within the wait") << "BEGIN IMMEDIATE" << 300 << "";
    QTest::newRow("another program writing past the wait")
        << "BEGIN IMMEDIATE" << -1
        << "another program has the database open and is changing it.\n\n5    database is locked\n\nClose that "
           "program, or let it finish, and append again.";
    // A commit waits for readers as a write waits for a writer.
    QTest::newRow("another program's read, done within the wait") << "BEGIN" << 300 << "";
    QTest::newRow("another program reading past the wait")
        << "BEGIN" << -1
        << "another program is reading the database, and a change can be written only once it has finished.\n\n5    "
           "database is locked\n\nClose that program, or let it finish reading, and append again.";
    QTest::newRow("another program holding it for itself")
        << "BEGIN EXCLUSIVE" << -1
        << "another program keeps the database locked for itself, so that no other program may read or change "
           "it.\n\n5    database is locked\n\nClose that program, and append again.";
}

// Another program holding the database is waited for, as the start waits;
// past the wait the clerk is told which lock it holds first, then SQLite's
// code, then what to do.
void tst_dataexchange::appendWaitsForAnotherProgram()
{
    QFETCH(QString, lock);
    QFETCH(int, holds);
    QFETCH(QString, said);
    sent("TBL_MATURITY");
    // The busy wait is 50 ms when the lock outlasts it and 2000 ms when the lock ends after 300
    // ms.
    const Seam<int> wait(DatabaseFile::setBusyWaitForTests, holds < 0 ? 50 : 2000, -1);
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(m_b.fileName()).constData(), &other), SQLITE_OK);
    // BEGIN with a SELECT holds a read lock, BEGIN IMMEDIATE with an INSERT holds the write lock,
    // and BEGIN EXCLUSIVE keeps the database for itself.
    const QByteArray sql = lock.toLatin1()
        + (lock == "BEGIN" ? "; SELECT count(*) FROM TBL_BRANCH" : "; INSERT INTO TBL_BRANCH (STR_BRANCH_CODE) VALUES ('00999')");
    QCOMPARE(sqlite3_exec(other, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread finish;
    if (holds >= 0)
        finish = std::thread([other, holds] {
            std::this_thread::sleep_for(std::chrono::milliseconds(holds));
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        });
    MessageLog log;
    const AppendResult r = appendOffice(m_b, "00105", "00105", closing);
    // Joined before the connection is touched again, so the thread has committed before the
    // rollback and close.
    if (finish.joinable())
        finish.join();
    // Releases the locks that were never committed. After a commit there is no transaction, and
    // the ROLLBACK does nothing.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    if (holds >= 0) {
        QCOMPARE(log.texts(), QStringList());
        QCOMPARE(int(r.status), int(AppendStatus::Appended));
        QCOMPARE(rowsOf(m_b, "TBL_MATURITY"), rowsOf(appState().db, "TBL_MATURITY"));
        return;
    }
    QCOMPARE(int(r.status), int(AppendStatus::Failed));
    QCOMPARE(log.texts(), QStringList{"Nothing was appended from the folder Data_file_00105_31_12_2014: " + said});
    // A failed append leaves the maturity table empty, as it was.
    QCOMPARE(rowsOf(m_b, "TBL_MATURITY").size(), 0);
}

void tst_dataexchange::unreadableKeptOfficesStopTheAppend_data()
{
    QTest::addColumn<bool>("emptied");   // the main branch's closing entries, listed with no rows
    QTest::newRow("closing entries sent") << false;
    QTest::newRow("closing entries emptied") << true;
}

// A read of the offices a main branch keeps that fails half way is a
// failure of the append, never an office that keeps nobody, and nothing of
// the folder goes in after it.
void tst_dataexchange::unreadableKeptOfficesStopTheAppend()
{
    QFETCH(bool, emptied);
    seedEveryTable(appState().db, {"00105"}, closing, 0);
    if (emptied)
        m_a->exec("DELETE FROM TBL_CLOSING_ENTRIES");
    QVERIFY(createOfficeFiles(appState().db, "00105", "00105", closing, m_in).ok);
    // Its rows cannot be read once the main branch is asked for.
    seed(m_b, "DROP TABLE TBL_MAIN_BRANCH");
    // A view replaces the table. The CASE calls abs on the smallest 64-bit integer, which SQLite
    // rejects with "integer overflow", so reading the kept offices fails.
    seed(m_b, "CREATE VIEW TBL_MAIN_BRANCH (STR_MAIN_BR_CODE, STR_CTRL_BR_CODE) AS "
              "SELECT CASE WHEN abs(-9223372036854775808) THEN '00105' END, '00107'");
    seedEveryTable(m_b, {"00107"}, closing, 3);
    const auto before = receiverRows();
    MessageLog log;
    QCOMPARE(int(appendOffice(m_b, "00105", "00105", closing).status), int(AppendStatus::Failed));
    // The failure carries SQLite's code 1 with its message, and nothing from the folder goes in.
    QCOMPARE(log.texts(), QStringList{"Nothing was appended from the folder Data_file_00105_31_12_2014: the database "
                                      "reported a failure.\n\n1    integer overflow"});
    QCOMPARE(receiverRows(), before);
}

void tst_dataexchange::everyReadOfTheAppendStopsItWhenItFails_data()
{
    QTest::addColumn<int>("action");   // the SQLite action refused
    QTest::addColumn<QString>("what");
    QTest::newRow("the columns of a table") << SQLITE_PRAGMA << "table_info";
    // Looked up to word the refusal of an office the folder carries.
    QTest::newRow("the offices in Branches") << SQLITE_READ << "TBL_BRANCH";
}

// A read of the append that the database refuses (here as SQLite refuses
// what an authorizer forbids) stops it as a failure, said once, and nothing
// of the folder goes in.
void tst_dataexchange::everyReadOfTheAppendStopsItWhenItFails()
{
    QFETCH(int, action);
    QFETCH(QString, what);
    // 00105 carries 00107, of which this database holds other figures.
    m_a->exec("INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', '00107')");
    seedEveryTable(appState().db, {"00105"}, closing, 0);
    seedEveryTable(appState().db, {"00107"}, closing, 1, 3);
    QVERIFY(createOfficeFiles(appState().db, "00105", "00105", closing, m_in).ok);
    seedEveryTable(m_b, {"00107"}, closing, 7, 30);
    const auto before = receiverRows();

    struct Refused { int action; QByteArray what; } refused{action, what.toUtf8()};
    // Denies only the one action whose first argument matches without regard to case, and allows
    // everything else.
    sqlite3_set_authorizer(
        m_b.sqlite(),
        [](void *r, int action, const char *a, const char *, const char *, const char *) {
            const auto *refused = static_cast<const Refused *>(r);
            return action == refused->action && a && refused->what.compare(a, Qt::CaseInsensitive) == 0 ? SQLITE_DENY
                                                                                                           : SQLITE_OK;
        },
        &refused);
    MessageLog log;
    const AppendStatus status = appendOffice(m_b, "00105", "00105", closing).status;
    // Removed before the checks, so that receiverRows and the other helpers read freely.
    sqlite3_set_authorizer(m_b.sqlite(), nullptr, nullptr);
    QCOMPARE(int(status), int(AppendStatus::Failed));
    QCOMPARE(log.count(), 1);
    // Code 23 is SQLITE_AUTH, the error SQLite returns for what the authorizer denied.
    QVERIFY2(log.last().startsWith("Nothing was appended from the folder Data_file_00105_31_12_2014: the database "
                                   "reported a failure.\n\n23    "),
             qPrintable(log.last()));
    QCOMPARE(receiverRows(), before);
}

// The database is let go before the clerk is told why a folder was
// refused: another program waits for no box.
void tst_dataexchange::refusalHoldsNoLockWhileItIsShown()
{
    const QString maturity = sent("TBL_MATURITY");
    {
        QFile f(maturity);
        // Cutting 20 bytes breaks the file's trailer, so the append refuses the folder and shows
        // why.
        QVERIFY(f.resize(f.size() - 20));
    }
    // -1 means the handler never ran, 1 that the lock was free, and 0 that it was held.
    int freeWhileShown = -1;
    const QString file = m_b.fileName();
    // Stands in for the message box. While the refusal is shown, a separate connection tries to
    // take the write lock and gives it back at once.
    const Seam<Messages::Handler> shown(Messages::setHandler, Messages::Handler([&](const Messages::Request &) {
        sqlite3 *other = nullptr;
        sqlite3_open(QFile::encodeName(file).constData(), &other);
        freeWhileShown = sqlite3_exec(other, "BEGIN IMMEDIATE; ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(other);
        return Messages::Answer::Ok;
    }));
    QCOMPARE(int(appendOffice(m_b, "00105", "00105", closing).status), int(AppendStatus::Refused));
    QCOMPARE(freeWhileShown, 1);
}

void tst_dataexchange::keptOfficesFolderIsCheckedWhole_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("whole") << "";
    QTest::newRow("its closing entries cut short") << "cut";
}

// The folder of an office kept here under a main branch brings all but its
// closing entries, which are left for the main branch's folder; they are
// read and checked all the same, since the folder goes in whole or not at all.
void tst_dataexchange::keptOfficesFolderIsCheckedWhole()
{
    QFETCH(QString, damage);
    seed(m_b, "INSERT INTO TBL_MAIN_BRANCH VALUES ('00105', '00107')");
    // The receiver keeps 00107 under 00105 and holds its own closing entries (variant 5), which
    // the append must not replace.
    seedEveryTable(m_b, {"00107"}, closing, 5);
    seedEveryTable(appState().db, {"00107"}, closing, 1);
    QVERIFY(createOfficeFiles(appState().db, "00107", "00107", closing, m_in).ok);
    const QString ledger = QDir(QDir(m_in).filePath(folderName("00107", closing))).filePath(fileName("TBL_CLOSING_ENTRIES", closing));
    if (damage == "cut") {
        QFile f(ledger);
        // Cutting 20 bytes of the closing-entries file breaks its trailer, though those rows would
        // not be appended in any case.
        QVERIFY(f.resize(f.size() - 20));
    }
    const auto before = receiverRows();
    MessageLog log;
    const AppendResult r = appendOffice(m_b, "00107", "00107", closing);
    if (!damage.isEmpty()) {
        QCOMPARE(int(r.status), int(AppendStatus::Refused));
        QVERIFY2(log.last().startsWith("The data file TBL_CLOSING_ENTRIES_31_12_2014.txt cannot be appended"),
                 qPrintable(log.last()));
        QCOMPARE(receiverRows(), before);
        return;
    }
    QCOMPARE(int(r.status), int(AppendStatus::Appended));
    // keptUnder names the main branch that keeps the office here.
    QCOMPARE(r.keptUnder, QStringLiteral("00105"));
    QCOMPARE(log.texts(), QStringList());
    // The closing entries stay the receiver's, and every other table comes from the folder.
    QCOMPARE(rowsOf(m_b, "TBL_CLOSING_ENTRIES"), before["TBL_CLOSING_ENTRIES"]);
    QCOMPARE(rowsOf(m_b, "TBL_MATURITY"), rowsOf(appState().db, "TBL_MATURITY"));
}

void tst_dataexchange::clearAppendedFolders()
{
    DbConnection &a = appState().db;
    seedEveryTable(a, {"00105", "00106", "00108"}, closing, 0);
    QVERIFY(createOfficeFiles(a, "00105", "00105", closing, m_in).ok);
    QVERIFY(createOfficeFiles(a, "00106", "00106", closing, m_in).ok);
    // 00108's folder lies elsewhere; the root holds a link to it.
    const QString elsewhere = m_dir.filePath("elsewhere");
    QVERIFY(createOfficeFiles(a, "00108", "00108", closing, elsewhere).ok);
    const QString linked = QDir(elsewhere).filePath(folderName("00108", closing));
    // A symbolic link in the root stands in for 00108's folder, which lies elsewhere.
    QVERIFY(QFile::link(linked, QDir(m_in).filePath(folderName("00108", closing))));
    // A file under a folder's name is no folder.
    {
        QFile stray(QDir(m_in).filePath(folderName("00109", closing)));
        QVERIFY(stray.open(QIODevice::WriteOnly));
    }
    // A file with a folder's name is not a folder, so the office's append finds none.
    QCOMPARE(int(appendOffice(m_b, "00109", "", closing).status), int(AppendStatus::NoFolder));
    QVERIFY(QFile::remove(QDir(m_in).filePath(folderName("00109", closing))));
    // A copy made by hand, and an empty folder.
    QVERIFY(QDir().mkpath(QDir(m_in).filePath("Data_file_00105_31_12_2014 - Copy")));
    QVERIFY(QDir().mkpath(QDir(m_in).filePath("Data_file_00107_31_12_2014")));
    // An empty folder gives Empty, not Refused.
    QCOMPARE(int(appendOffice(m_b, "00107", "", closing).status), int(AppendStatus::Empty));

    QStringList appended;
    for (const QString office : {"00105", "00106", "00108"}) {
        const AppendResult r = appendOffice(m_b, office, "", closing);
        QCOMPARE(int(r.status), int(AppendStatus::Appended));
        // 00106 is left out of the list, as if refused, so clearing must leave its folder.
        if (office != QStringLiteral("00106"))   // as if refused in this run
            appended << QFileInfo(r.folder).fileName();
    }
    // What a clearing that was stopped left: hidden, never listed, gone with the next.
    const QString stopped = QDir(m_in).filePath(".cleared-Data_file_00109_31_12_2014");
    QVERIFY(QDir().mkpath(stopped));
    QVERIFY(QFile::copy(QDir(linked).filePath(fileName("TBL_MATURITY", closing)), QDir(stopped).filePath("x.txt")));
    // The hidden name of a stopped clearing is never listed as a received folder.
    QVERIFY(!receivedFolders(m_in).contains(QFileInfo(stopped).fileName()));
    removeStoppedClearing(m_in);
    QVERIFY(!QFileInfo::exists(stopped));
    QStringList deleted, missing;
    // One result per received folder in the root: Deleted for each name in the list and
    // NotAppended for the rest, among them a hand-made copy and the empty folder.
    for (const Clearing &c : DataExchange::clearAppendedFolders(appended, m_in)) {
        QCOMPARE(QFileInfo(c.folder).path(), m_in);
        (c.outcome == Clearing::Outcome::Deleted ? deleted : missing) << QFileInfo(c.folder).fileName();
        QCOMPARE(int(c.outcome), int(appended.contains(QFileInfo(c.folder).fileName()) ? Clearing::Outcome::Deleted
                                                                                       : Clearing::Outcome::NotAppended));
    }
    QCOMPARE(deleted, appended);
    QCOMPARE(missing, (QStringList{"Data_file_00105_31_12_2014 - Copy", "Data_file_00106_31_12_2014",
                                   "Data_file_00107_31_12_2014"}));
    QCOMPARE(receivedFolders(m_in), (QStringList{"Data_file_00105_31_12_2014 - Copy", "Data_file_00106_31_12_2014",
                                                 "Data_file_00107_31_12_2014"}));
    // The link went, never what it points to.
    QCOMPARE(QDir(linked).entryList(QDir::Files).size(), 15);
}

// Creates the application object and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_dataexchange)
#include "tst_dataexchange.moc"
