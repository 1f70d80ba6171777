// The start's lock: only a living copy of the program keeps another off the
// database. Whatever a stopped start or a power cut left in the lock file
// (nothing, half of it, a process that has ended or is another program) is
// taken over; a lock that a living process holds refuses the start, naming
// that process only where its file names one that lives.
#include "core/db/appstate.h"
#include "core/db/connection.h"
#include "core/db/databasefile.h"
#include "core/db/programfolder.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The number of a process that has ended.
qint64 endedProcess()
{
    QProcess p;
    p.start(QStringLiteral("true"), QStringList());
    p.waitForStarted();
    const qint64 pid = p.processId();
    p.waitForFinished();
    return pid;
}

// As QLockFile writes them: an earlier build reads them alike.
QByteArray detailsOf(qint64 pid, const QString &host = QSysInfo::machineHostName(),
                     const QString &program = QStringLiteral("orvalen"))
{
    return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + host.toUtf8() + '\n';
}

QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// How many descriptors of this process are open on file (its name as the
// system shows it: "<file> (deleted)" once it has gone).
int descriptorsOn(const QString &file)
{
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        n += QFile::symLinkTarget(fds.filePath(fd)) == file;
    return n;
}

// What this copy's lock file says.
QByteArray ownDetails()
{
    return detailsOf(QCoreApplication::applicationPid(), QSysInfo::machineHostName(),
                     QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

// A program folder of the test's own, and its database's lock file.
struct Folder
{
    QTemporaryDir dir;
    Seam<const QString &> path{ProgramFolder::setPath, dir.path(), ProgramFolder::path()};
    QString database = ProgramFolder::databaseFile();
    QString lockFile = database + ".lock";

    // The database made, and let go of, by an earlier copy.
    bool made()
    {
        MessageLog log;
        const bool ok = OpenConnectionTo(database) && OpenConnectionTo(dir.filePath("elsewhere.db"));
        appState().reset();
        return ok && !QFile::exists(lockFile);
    }
    // Another copy's lock: a descriptor of its own, as a process of its own has.
    int heldElsewhere() const
    {
        const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    bool lockedElsewhere() const
    {
        const int fd = heldElsewhere();
        if (fd >= 0)
            ::close(fd);
        return fd < 0;
    }
};

} // namespace

class tst_startlock : public QObject
{
    Q_OBJECT
private slots:
    void onlyALivingCopyKeepsTheStartOff_data();
    void onlyALivingCopyKeepsTheStartOff();
    void aCopyLettingGoAsThisOneStarts();
    void noDatabaseIsMadeBesideALivingCopy();
    void aLockFileThatKeepsGoing();
    void theLockGoesWithTheDatabase();
};

void tst_startlock::onlyALivingCopyKeepsTheStartOff_data()
{
    QTest::addColumn<QByteArray>("contents");   // what the lock file holds as the start meets it
    QTest::addColumn<bool>("held");             // a living process holds the system's lock on it
    QTest::addColumn<QString>("owner");         // how the refusal names that process; "-": no refusal
    const qint64 ended = endedProcess();
    const qint64 living = QCoreApplication::applicationPid();
    // A start stopped between making its lock and writing it, or a power
    // cut that left the file's size on the disk but not its bytes.
    QTest::newRow("an empty lock file") << QByteArray() << false << "-";
    QTest::newRow("a lock file of zeros") << QByteArray(16, '\0') << false << "-";
    QTest::newRow("a lock file of no lock's form") << QByteArray("\xff\xfe\x00zz\n\n", 7) << false << "-";
    // A copy killed, or stopped by a power cut, after it wrote its lock.
    QTest::newRow("a lock naming a process that has ended") << detailsOf(ended) << false << "-";
    // Its number now belongs to another program of the same name (this
    // one): only the system's lock tells.
    QTest::newRow("a lock naming a living process that holds no lock")
        << detailsOf(living, QSysInfo::machineHostName(), QFileInfo(QCoreApplication::applicationFilePath()).fileName())
        << false << "-";
    // A copy on another computer that ended: its lock of the system went with it.
    QTest::newRow("a lock of a copy on another computer that holds it no more")
        << detailsOf(4711, "branch-pc-7.motijheel.example.com") << false << "-";
    QTest::newRow("held, naming its process")
        << detailsOf(living) << true << QStringLiteral(" (process %1 on this computer)").arg(living);
    QTest::newRow("held, naming a copy on another computer")
        << detailsOf(4711, "branch-pc-7") << true << " (process 4711 on branch-pc-7)";
    // Its own details not written yet, or written over since.
    QTest::newRow("held, its file empty") << QByteArray() << true << "";
    QTest::newRow("held, its file naming a process that has ended") << detailsOf(ended) << true << "";
    QTest::newRow("held, its file naming no process") << detailsOf(0) << true << "";
}

void tst_startlock::onlyALivingCopyKeepsTheStartOff()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, held);
    QFETCH(QString, owner);
    Folder f;
    QVERIFY(f.made());
    {
        QFile lock(f.lockFile);
        QVERIFY(lock.open(QIODevice::WriteOnly) && lock.write(contents) == contents.size());
    }
    const int other = held ? f.heldElsewhere() : -1;
    QCOMPARE(other >= 0, held);
    MessageLog log;
    const bool opened = OpenConnectionTo(f.database);
    if (owner == "-") {
        QVERIFY2(opened && log.count() == 0, qPrintable(log.texts().join('\n')));
        // Now this copy's: the file names it, and nothing of the earlier one.
        QCOMPARE(readAll(f.lockFile), ownDetails());
        QVERIFY(f.lockedElsewhere());
    } else {
        QVERIFY(!opened);
        QCOMPARE(log.count(), 1);
        QCOMPARE(log.last(), QStringLiteral("The database file\n%1\nis in use by another copy of Orvalen%2.\n\nOnly one "
                                            "copy of the program may work on a database at a time: close the other "
                                            "copy first.\n\nIts lock is the file\n%3\nOnce you know that the other "
                                            "copy is closed, also when it ran on another computer, that file may be "
                                            "deleted.")
                                 .arg(QDir::toNativeSeparators(f.database), owner, QDir::toNativeSeparators(f.lockFile)));
        // Another's lock is read, never written, and let go of.
        QCOMPARE(readAll(f.lockFile), contents);
        QCOMPARE(descriptorsOn(f.lockFile), 1);
        // Its lock ends with it, however it ends.
        ::close(other);
        log.clear();
        QVERIFY(OpenConnectionTo(f.database));
        QCOMPARE(log.count(), 0);
    }
    appState().reset();
}

// The database is missing, and another copy holds its lock (it is making
// it, or restoring it): this copy makes none of its own there.
void tst_startlock::noDatabaseIsMadeBesideALivingCopy()
{
    Folder f;
    QVERIFY(f.made());
    QVERIFY(QFile::remove(f.database));
    {
        QFile lock(f.lockFile);
        QVERIFY(lock.open(QIODevice::WriteOnly) && lock.write(detailsOf(4711, "branch-pc-7")) > 0);
    }
    const int other = f.heldElsewhere();
    QVERIFY(other >= 0);
    MessageLog log;
    log.defaultAnswer = Messages::Answer::Yes;
    QVERIFY(!OpenConnectionTo(f.database));
    QVERIFY2(log.last().contains("is in use by another copy of Orvalen (process 4711 on branch-pc-7)"),
             qPrintable(log.last()));
    QVERIFY(!QFileInfo::exists(f.database));
    ::close(other);
    QVERIFY(OpenConnectionTo(f.database));
    QVERIFY(QFileInfo::exists(f.database));
    appState().reset();
}

// A copy lets go of its lock (its file goes, then the lock) just as this
// one has opened that file: the lock of a file that has lost its name keeps
// nobody off, so this copy takes the one under the name.
void tst_startlock::aCopyLettingGoAsThisOneStarts()
{
    Folder f;
    QVERIFY(f.made());
    {
        QFile lock(f.lockFile);
        QVERIFY(lock.open(QIODevice::WriteOnly) && lock.write(detailsOf(4711)) > 0);
    }
    int other = f.heldElsewhere();
    QVERIFY(other >= 0);
    const Seam<std::function<void()>> lettingGo(DatabaseFile::setLockStepForTests, [&] {
        if (other < 0)
            return;
        QFile::remove(f.lockFile);
        ::close(other);
        other = -1;
    });
    MessageLog log;
    QVERIFY(OpenConnectionTo(f.database));
    QCOMPARE(log.count(), 0);
    QCOMPARE(readAll(f.lockFile), ownDetails());
    QVERIFY(f.lockedElsewhere());
    // The file it locked first, nameless now, is let go of.
    QCOMPARE(descriptorsOn(f.lockFile), 1);
    QCOMPARE(descriptorsOn(f.lockFile + " (deleted)"), 0);
    appState().reset();
}

// A lock file whose name goes each time this copy has opened it: after a
// few tries the start says so, and the next try takes it.
void tst_startlock::aLockFileThatKeepsGoing()
{
    Folder f;
    QVERIFY(f.made());
    int tries = 0;
    std::optional<Seam<std::function<void()>>> going;
    going.emplace(DatabaseFile::setLockStepForTests, [&] {
        ++tries;
        QFile::remove(f.lockFile);
    });
    MessageLog log;
    QVERIFY(!OpenConnectionTo(f.database));
    QCOMPARE(log.texts(), QStringList{QStringLiteral("The database file\n%1\ncannot be locked for this copy of "
                                                     "Orvalen: the system did not lock the lock file %2.\n\n11    "
                                                     "Resource temporarily unavailable\n\nKeep the database and its "
                                                     "backups on a disk that locks files (a disk of this computer does), "
                                                     "and try again.")
                                          .arg(QDir::toNativeSeparators(f.database),
                                               QDir::toNativeSeparators(f.lockFile))});
    QCOMPARE(tries, 8);
    QCOMPARE(descriptorsOn(f.lockFile + " (deleted)"), 0);
    going.reset();
    log.clear();
    QVERIFY(OpenConnectionTo(f.database));
    QCOMPARE(log.count(), 0);
    appState().reset();
}

// Held while the database is in use, through the restore's reopening; let
// go of, and its file removed, once the copy moves to another database.
void tst_startlock::theLockGoesWithTheDatabase()
{
    Folder f;
    MessageLog log;
    QVERIFY(OpenConnectionTo(f.database));
    appState().db.close();
    QVERIFY(OpenConnectionTo(f.database));
    QVERIFY(f.lockedElsewhere());
    const int earlier = ::open(QFile::encodeName(f.lockFile).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(earlier >= 0);
    QVERIFY(OpenConnectionTo(f.dir.filePath("elsewhere.db")));
    QVERIFY(!QFile::exists(f.lockFile));
    // The earlier file, unnamed now, no longer keeps anyone off.
    QCOMPARE(::flock(earlier, LOCK_EX | LOCK_NB), 0);
    ::close(earlier);
    appState().reset();
}

QTEST_MAIN(tst_startlock)
#include "tst_startlock.moc"
