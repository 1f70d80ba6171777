// The one table that turns a failure of the database into the clerk's words:
// what it says of every kind at every place, and what it finds for each
// failure that can be made here, made as a clerk meets it.
#include "core/db/databasefile.h"
#include "core/db/dbconnection.h"
#include "core/db/dbfailure.h"
#include "mountnamespace.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using DbFailure::Kind;
using DbFailure::Place;

namespace {

const QList<std::pair<Kind, const char *>> kinds{
    {Kind::Writer, "a writer"},
    {Kind::Reader, "a reader"},
    {Kind::Exclusive, "an exclusive lock"},
    {Kind::FileReadOnly, "a read-only file"},
    {Kind::FolderReadOnly, "a read-only folder"},
    {Kind::DiskFull, "a full disk"},
    {Kind::InputOutput, "an I/O error"},
    {Kind::Damaged, "a damaged file"},
    {Kind::FileUnreadable, "a file this user may not read"},
    {Kind::NotLocked, "a file the system did not lock"},
    {Kind::Other, "a fault of a statement"},
};

// Each place, and what its way on names to do again once the cause is gone.
const QMap<Place, std::pair<const char *, QString>> places{
    {Place::Read, {"a read", "try again"}},
    {Place::Save, {"a Save", "save again"}},
    {Place::Append, {"an append", "append again"}},
    {Place::Create, {"Create Data File", "create the data files again"}},
    {Place::Backup, {"the backup", "back up again"}},
    {Place::Restore, {"the restore", "restore again"}},
    {Place::DeleteDate, {"Delete Data", "delete again"}},
    {Place::Start, {"the start", "try again"}},
    {Place::Delete, {"a window's Delete", "delete again"}},
    {Place::Import, {"the one-off import", "import again"}},
    {Place::CarryForward, {"a carry-forward", "press Append again"}},
    {Place::Pick, {"the branch picker", "pick the branch again"}},
    {Place::Open, {"a window opening", "open the window again"}},
};

// A user this test's own namespace does not map: its files are another
// user's there, whatever root may do outside.
constexpr uid_t nobodyMapped = 54321;

// The child's part: in a user namespace of its own, as a clerk who may not
// write what another user owns, it writes to the database and says what the
// table finds ("<kind> <code>").
int childWrites(const QString &file)
{
    DbConnection db;
    if (!db.open(file)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
        return 3;
    }
    if (db.execute("CREATE TABLE t2 (x)")) {
        std::fprintf(stderr, "the write went through\n");
        return 4;
    }
    const QSqlError error = db.lastError();
    const DbFailure::Failure f = DbFailure::classify(error, file);
    std::printf("%d %s\n", int(f.kind), qPrintable(error.nativeErrorCode()));
    return 0;
}

} // namespace

class tst_dbfailure : public QObject
{
    Q_OBJECT
private slots:
    void wordsAtEveryPlace_data();
    void wordsAtEveryPlace();
    void aPlaceLeadsAndKeeps();
    void classifiesWhatIsMadeHere_data();
    void classifiesWhatIsMadeHere();
    void cannotOpenIsNoRightsWhereRightsAreThere();
    void aFileBesideTheDatabaseIsNamedForWhatItIs_data();
    void aFileBesideTheDatabaseIsNamedForWhatItIs();
    void aRenameRefusedIsTheFolders();
};

void tst_dbfailure::wordsAtEveryPlace_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("place");
    for (const auto &[kind, name] : kinds)
        for (const Place place : DbFailure::Places)
            QTest::newRow(qPrintable(QStringLiteral("%1, at %2").arg(QLatin1String(name),
                                                                     QLatin1String(places.value(place).first))))
                << int(kind) << int(place);
}

// Each gives the cause, SQLite's code, and a way on that names what to do
// again at that place; a fault of a statement, its code alone.
void tst_dbfailure::wordsAtEveryPlace()
{
    QFETCH(int, kind);
    QFETCH(int, place);
    DbFailure::Failure f;
    f.kind = Kind(kind);
    f.code = "5    database is locked";
    f.file = "/office/database/zpt.db";
    f.disk = "The disk that holds the folder\n/office/database\nis full: it has 1.0 KB free, and about 2.0 MB are needed.";
    const DbFailure::Words w = DbFailure::words(f, Place(place));
    QCOMPARE(w.code, f.code);
    if (f.kind == Kind::Other) {
        QCOMPARE(w.cause, QStringLiteral("the database reported a failure"));
        QCOMPARE(w.wayOn, QString());
        return;
    }
    // A clause that a lead can take after a colon.
    QVERIFY2(!w.cause.isEmpty() && w.cause[0].isLower() && !w.cause.endsWith(u'.'), qPrintable(w.cause));
    QCOMPARE(w.detail, f.kind == Kind::DiskFull ? f.disk : QString());
    switch (f.kind) {
    case Kind::Writer:
    case Kind::Reader:
    case Kind::Exclusive:
        QVERIFY2(w.cause.startsWith("another program") && w.cause.contains("the database"), qPrintable(w.cause));
        break;
    case Kind::FileReadOnly:
    case Kind::FileUnreadable:
    case Kind::NotLocked:
    case Kind::Damaged:
        QVERIFY2(w.cause.contains(f.file), qPrintable(w.cause));
        break;
    case Kind::FolderReadOnly:
    case Kind::InputOutput:
        QVERIFY2(w.cause.contains("/office/database ") && !w.cause.contains(f.file), qPrintable(w.cause));
        break;
    default:
        break;
    }
    // A damaged file is not mended by doing it again: a backup takes its place.
    if (f.kind == Kind::Damaged)
        QCOMPARE(w.wayOn, Place(place) == Place::Start
                              ? QStringLiteral("Restore a backup made before the damage in its place.")
                              : QStringLiteral("File, Data Restore replaces it with a backup made before the damage."));
    else
        QVERIFY2(w.wayOn.endsWith(", and " + places.value(Place(place)).second + ".") && w.wayOn[0].isUpper(),
                 qPrintable(w.wayOn));
    // A lock on another file names that file.
    f.held = "the backup";
    const QString held = DbFailure::words(f, Place(place)).cause;
    if (f.kind == Kind::Writer || f.kind == Kind::Reader || f.kind == Kind::Exclusive)
        QVERIFY2(held.contains("the backup") && !held.contains("database"), qPrintable(held));
}

// A place's own lead and what it kept around the table's words; a fault of
// a statement keeps SQLite's "number, four blanks, description".
void tst_dbfailure::aPlaceLeadsAndKeeps()
{
    DbFailure::Failure f;
    f.kind = Kind::Reader;
    f.code = "5    database is locked";
    const QString lead = "The record was not saved; the figures stored before are kept.";
    QCOMPARE(DbFailure::after(lead, f, Place::Save),
             lead + "\n\nAnother program is reading the database, and a change can be written only once it has "
                    "finished.\n\n5    database is locked\n\nClose that program, or let it finish reading, and save "
                    "again.");
    QCOMPARE(DbFailure::after(QString(), f, Place::DeleteDate, "Nothing has been deleted."),
             "Another program is reading the database, and a change can be written only once it has finished.\n\n5    "
             "database is locked\n\nClose that program, or let it finish reading, and delete again.\n\nNothing has "
             "been deleted.");
    f.kind = Kind::Other;
    f.code = "1    no such table: TBL_GONE";
    QCOMPARE(DbFailure::after(lead, f, Place::Save), lead + "\n\n1    no such table: TBL_GONE");
    QCOMPARE(DbFailure::after(QString(), f, Place::DeleteDate, "Nothing has been deleted."),
             "1    no such table: TBL_GONE\n\nNothing has been deleted.");
    // Told after a lead that names the file: the cause follows it, or, where
    // the table names none, the system's code.
    f.code = "22    Invalid argument";
    QCOMPARE(DbFailure::told("The backup cannot be locked", f, Place::Backup, "Beside it lies a journal."),
             "The backup cannot be locked.\n\n22    Invalid argument\n\nBeside it lies a journal.");
    f.kind = Kind::NotLocked;
    f.file = "/office/zpt.db";
    QCOMPARE(DbFailure::told("The database cannot be locked", f, Place::Restore),
             "The database cannot be locked: the system did not lock the database file /office/zpt.db.\n\n22    "
             "Invalid argument\n\nKeep the database and its backups on a disk that locks files (a disk of this "
             "computer does), and restore again.");
}

void tst_dbfailure::classifiesWhatIsMadeHere_data()
{
    QTest::addColumn<QString>("made");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("code");   // SQLite's, as the driver gives it
    // Another program, past the moment every statement waits for it.
    QTest::newRow("a writer: its write lock") << "BEGIN IMMEDIATE" << int(Kind::Writer) << "5";
    QTest::newRow("a reader: its open read") << "BEGIN; SELECT count(*) FROM t" << int(Kind::Reader) << "5";
    QTest::newRow("exclusively: its locking mode, after a write")
        << "PRAGMA locking_mode = EXCLUSIVE; INSERT INTO t VALUES (2)" << int(Kind::Exclusive) << "5";
    QTest::newRow("exclusively: BEGIN EXCLUSIVE") << "BEGIN EXCLUSIVE" << int(Kind::Exclusive) << "5";
    // The file itself.
    QTest::newRow("a file that is not a database") << "not a database" << int(Kind::Damaged) << "26";
    QTest::newRow("a damaged database") << "damaged" << int(Kind::Damaged) << "11";
    // As the clerk meets them: root may write anything, so another user's file or folder.
    QTest::newRow("a database file this user may not write") << "read-only file" << int(Kind::FileReadOnly) << "8";
    QTest::newRow("a database folder this user may not write")
        << "read-only folder" << int(Kind::FolderReadOnly) << "1544";
    // Nobody may write there: the file in it neither.
    QTest::newRow("a database folder on a disk mounted read-only")
        << "read-only disk" << int(Kind::FolderReadOnly) << "8";
}

void tst_dbfailure::classifiesWhatIsMadeHere()
{
    QFETCH(QString, made);
    QFETCH(int, kind);
    QFETCH(QString, code);
    const Seam<int> moment(DatabaseFile::setBusyWaitForTests, 50, -1);
    QTemporaryDir dir;
    const QString folder = dir.filePath("database");
    const QString file = QDir(folder).filePath("zpt.db");
    QVERIFY(QDir().mkpath(folder));
    {
        DbConnection seeded;
        QVERIFY(seeded.open(file));
        QVERIFY(seeded.execute("CREATE TABLE t (x)"));
        QVERIFY(seeded.execute("INSERT INTO t VALUES (1)"));
        QSqlQuery q;
        QVERIFY(seeded.run(q, "SELECT rootpage FROM sqlite_master WHERE name = 't'") && q.next());
        QCOMPARE(q.value(0).toInt(), 2);
    }
    QSqlError error;
    if (made == "read-only file" || made == "read-only folder" || made == "read-only disk") {
        const QString owned = made == "read-only file" ? file : folder;
        if (::geteuid() == 0 || made == "read-only disk") {
            // A copy of this test in a user namespace of its own writes it.
            if (made != "read-only disk")
                QCOMPARE(::chown(QFile::encodeName(owned).constData(), nobodyMapped, nobodyMapped), 0);
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {"--child-writes", file, made == "read-only disk" ? "--read-only-folder" : ""});
            QVERIFY(child.waitForFinished(30000));
            const QString err = QString::fromLocal8Bit(child.readAllStandardError());
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(err));
            const QStringList said = QString::fromLocal8Bit(child.readAllStandardOutput()).split(u' ');
            QCOMPARE(QString(said.value(1)).trimmed(), code);
            QCOMPARE(said.value(0).toInt(), kind);
            return;
        }
        QCOMPARE(::chmod(QFile::encodeName(owned).constData(), made == "read-only file" ? 0444 : 0555), 0);
        DbConnection db;
        QVERIFY(db.open(file));
        QVERIFY(!db.execute("CREATE TABLE t2 (x)"));
        error = db.lastError();
        db.close();
        ::chmod(QFile::encodeName(owned).constData(), made == "read-only file" ? 0644 : 0755);
    } else if (made == "not a database" || made == "damaged") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (made == "not a database") {
            QVERIFY(f.resize(0));
            QVERIFY(f.write(QByteArray(4096, 'x')) == 4096);
        } else {
            // The table's page overwritten.
            QVERIFY(f.seek(4096) && f.write(QByteArray(4096, '\xff')) == 4096);
        }
        f.close();
        DbConnection db;
        if (db.open(file)) {
            QVERIFY(!db.execute("SELECT * FROM t"));
            error = db.lastError();
        } else {
            error = db.lastError();
        }
    } else {
        // Another program: a connection of its own, holding what it took.
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
        DbConnection db;
        QVERIFY(db.open(file));
        QCOMPARE(sqlite3_exec(other, made.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        {
            // A reader lets a transaction begin and write, not commit.
            Transaction tx(db);
            if (tx.isActive() && db.execute("INSERT INTO t VALUES (3)"))
                QVERIFY(!tx.commit());
            error = db.lastError();
        }
        // Found with this program's own transaction ended.
        const DbFailure::Failure f = DbFailure::classify(error, file);
        // Looking let go of no lock this process holds: found again, the same.
        QCOMPARE(int(DbFailure::classify(error, file).kind), kind);
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QCOMPARE(error.nativeErrorCode(), code);
        QCOMPARE(int(f.kind), kind);
        QCOMPARE(f.code, dbFailureText(error));
        return;
    }
    QCOMPARE(error.nativeErrorCode(), code);
    const DbFailure::Failure f = DbFailure::classify(error, file);
    QCOMPARE(int(f.kind), kind);
    QCOMPARE(f.file, DatabaseFile::resolved(file));
}

// SQLite cannot open a folder standing in the file's place: nothing there
// is read-only, so no right is named as the cause.
void tst_dbfailure::cannotOpenIsNoRightsWhereRightsAreThere()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("zpt.db");
    QVERIFY(QDir().mkpath(file));
    DbConnection db;
    QVERIFY(!db.open(file));
    QCOMPARE(db.lastError().nativeErrorCode(), QStringLiteral("14"));
    QCOMPARE(int(DbFailure::classify(db.lastError(), file).kind), int(Kind::Other));
}

void tst_dbfailure::aFileBesideTheDatabaseIsNamedForWhatItIs_data()
{
    QTest::addColumn<int>("error");      // the system's
    QTest::addColumn<bool>("present");   // the file is there
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("said");   // <folder>, <file>: the test's
    QTest::newRow("a lock file that cannot be made")
        << EROFS << false << int(Kind::FolderReadOnly)
        << "The lock file cannot be made: the folder <folder> cannot be written by this user, and the lock file "
           "zpt.db.lock is made there.\n\n30    Read-only file system\n\nLet this user write that folder (its owner "
           "or an administrator can), and try again.";
    QTest::newRow("a lock file that cannot be written")
        << EACCES << true << int(Kind::FileReadOnly)
        << "The lock file cannot be made: the lock file <file> cannot be written by this user.\n\n13    Permission "
           "denied\n\nLet this user write that file (its owner or an administrator can), and try again.";
    QTest::newRow("no room for the lock file")
        << ENOSPC << false << int(Kind::DiskFull)
        << "The lock file cannot be made: a disk it writes to is full.\n\nThe disk that holds the folder\n<folder>\n"
           "is full: it has <room> free, and about 8.0 EB are needed.\n\n28    No space left on device\n\nMake room on "
           "that disk (move older backups to another disk, for instance), and try again.";
    QTest::newRow("a disk that failed")
        << EIO << true << int(Kind::InputOutput)
        << "The lock file cannot be made: the disk that holds the folder <folder> failed to read or write the lock "
           "file <file>.\n\n5    Input/output error\n\nSee that this disk (or the network share) is there and sound, "
           "and try again.";
    QTest::newRow("a disk that keeps no locks")
        << ENOLCK << true << int(Kind::NotLocked)
        << "The lock file cannot be made: the system did not lock the lock file <file>.\n\n37    No locks "
           "available\n\nKeep the database and its backups on a disk that locks files (a disk of this computer "
           "does), and try again.";
    // No cause of the table's: the system's own words alone.
    QTest::newRow("a name too long") << ENAMETOOLONG << false << int(Kind::Other)
                                     << "The lock file cannot be made.\n\n36    File name too long";
}

// A failure of the system on a file beside the database, worded by the
// table for what that file is, with the system's code.
void tst_dbfailure::aFileBesideTheDatabaseIsNamedForWhatItIs()
{
    QFETCH(int, error);
    QFETCH(bool, present);
    QFETCH(int, kind);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString file = dir.filePath("zpt.db.lock");
    if (present) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const DbFailure::Failure f = DbFailure::ofFile(error, file, "the lock file", std::numeric_limits<qint64>::max());
    QCOMPARE(int(f.kind), kind);
    said.replace("<folder>", QDir::toNativeSeparators(dir.path())).replace("<file>", QDir::toNativeSeparators(file));
    QString text = DbFailure::told("The lock file cannot be made", f, Place::Start);
    // The room free as the message was made.
    text.replace(QRegularExpression("it has [^ ]+ [^ ]+ free"), "it has <room> free");
    QCOMPARE(text, said);
}

// A rename writes the folder: refused, it is the folder that is named, even
// where the file itself is this user's to write, and the file is said to be
// renamed there, not made.
void tst_dbfailure::aRenameRefusedIsTheFolders()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("zpt.db.restoring");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const DbFailure::Failure f = DbFailure::ofRename(EACCES, file, "the restore's copy of the backup");
    QCOMPARE(int(f.kind), int(Kind::FolderReadOnly));
    QCOMPARE(DbFailure::told("The database file cannot be replaced", f, Place::Restore),
             "The database file cannot be replaced: the folder " + QDir::toNativeSeparators(dir.path())
                 + " cannot be written by this user, and the restore's copy of the backup zpt.db.restoring is renamed "
                   "there.\n\n13    Permission denied\n\nLet this user write that folder (its owner or an "
                   "administrator can), and restore again.");
}

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--child-writes") == 0) {
        // Before the application starts a thread.
        if (const QString why = enterOwnMountNamespace(); !why.isEmpty()) {
            std::fprintf(stderr, "no user namespace: %s\n", qPrintable(why));
            return 7;
        }
        std::optional<ReadOnlyMount> readOnly;
        if (qstrcmp(argv[3], "--read-only-folder") == 0) {
            readOnly.emplace(QFileInfo(QFile::decodeName(argv[2])).absolutePath());
            if (!readOnly->why().isEmpty()) {
                std::fprintf(stderr, "%s\n", qPrintable(readOnly->why()));
                return 7;
            }
        }
        QCoreApplication app(argc, argv);
        return childWrites(QFile::decodeName(argv[2]));
    }
    QCoreApplication app(argc, argv);
    tst_dbfailure test;
    QTEST_SET_MAIN_SOURCE_PATH
    return runTests(&test, argc, argv);
}

#include "tst_dbfailure.moc"
