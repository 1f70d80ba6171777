#include "core/db/appstate.h"
#include "core/db/connection.h"
#include "core/db/datasource.h"
#include "core/db/programfolder.h"
#include "mountnamespace.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <optional>

// unixODBC fixes its system folder once per process and caches what it read,
// so every registration case runs in a child process of its own, started
// from this program with an argument and the ODBC files of its case, which
// it sets in place of the test sandbox's before its first ODBC call.

namespace {

const char *const ChildArgument = "--registration-case";
const char *const StartArgument = "--start-under-the-sandbox";

// Exit code of a child that refuses to run: its ODBC files or home would
// lie outside the folder of its own.
const int OutsideItsFolder = 5;

// A child registers the data source only inside folder: it says why not otherwise.
bool staysInside(const QString &folder)
{
    const QString why = sandboxEscape(folder);
    if (why.isEmpty())
        return true;
    QTextStream(stderr) << "The child does not run: " << why << '\n';
    return false;
}

// Child: start-up's check and registration, then the connection through the
// data source. Prints what the parent checks, one "key=value" a line.
// Arguments: program folder, answer, system folder, user file, "read-only"
// when the user file can be read but not written, the case's folder (the
// home too), which holds all the others.
int runChild(int argc, char *argv[])
{
    if (argc < 8)
        return 2;
    std::optional<ReadOnlyMount> readOnly;
    if (qstrcmp(argv[6], "read-only") == 0) {
        // Not even root may write it: a read-only mount of its own.
        const QString why = enterOwnMountNamespace();
        if (!why.isEmpty()) {
            QTextStream(stderr) << why << '\n';
            return 3;
        }
        readOnly.emplace(QFile::decodeName(argv[5]));
        if (!readOnly->why().isEmpty()) {
            QTextStream(stderr) << readOnly->why() << '\n';
            return 4;
        }
    }
    qputenv("ODBCSYSINI", argv[4]);
    qputenv("ODBCINI", argv[5]);
    qputenv("HOME", QByteArray(argv[7]) + "/home");
    QCoreApplication app(argc, argv);
    if (!staysInside(app.arguments().at(7)))
        return OutsideItsFolder;
    const QStringList args = app.arguments();
    const Seam folder(ProgramFolder::setPath, args[2], ProgramFolder::path());
    const bool answerYes = args[3] == QLatin1String("yes");

    QTextStream out(stdout);
    out << "before=" << DataSource::SystemDSNs().join(QLatin1Char('|')) << '\n';
    QString whyNot;
    const DataSource::Registration r = DataSource::ensureRegistered(&whyNot);
    static const char *const names[] = {"Present", "System", "User", "Failed"};
    out << "result=" << names[int(r)] << '\n';
    out << "why=" << QString(whyNot).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
    out << "after=" << DataSource::SystemDSNs().join(QLatin1Char('|')) << '\n';
    out << "file=" << DataSource::databaseFile() << '\n';

    int messages = 0;
    const Seam answers(Messages::setHandler, [&](const Messages::Request &req) {
        ++messages;
        out << "message=" << req.text.section(QLatin1Char('\n'), 0, 0) << '\n';
        out << "named=" << req.text.section(QLatin1Char('\n'), 1, 1) << '\n';
        return answerYes ? Messages::Answer::Yes : Messages::Answer::No;
    });
    const bool opened = OpenConnection();
    out << "opened=" << (opened ? 1 : 0) << '\n';
    out << "messages=" << messages << '\n';
    appState().db.close();
    return 0;
}

// Child: what the Login window does at start, under the sandbox every test
// program has, whatever the environment it was started with named.
int runStartUnderTheSandbox(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (!staysInside(sandboxFolder()))
        return OutsideItsFolder;
    // What Qt takes for the home folder: the sandbox's own.
    QTextStream(stdout) << "home=" << QDir::home().absolutePath() << '\n';
    QTemporaryDir program;
    const Seam folder(ProgramFolder::setPath, program.path(), ProgramFolder::path());
    QString whyNot;
    const DataSource::Registration r = DataSource::ensureRegistered(&whyNot);
    QTextStream(stdout) << "file=" << DataSource::databaseFile() << '\n';
    return r == DataSource::Registration::Failed ? 1 : 0;
}

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "absent";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The sections of an ini text, in order, with their entries.
QList<QPair<QString, QStringList>> sections(const QString &text)
{
    QList<QPair<QString, QStringList>> out;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            out.append({line.mid(1, line.size() - 2), {}});
        else if (!line.isEmpty() && !out.isEmpty())
            out.last().second << line;
    }
    return out;
}

} // namespace

class tst_datasource : public QObject
{
    Q_OBJECT
private slots:
    void registration_data();
    void registration();
    void aTestRunLeavesTheUsersFilesAlone_data();
    void aTestRunLeavesTheUsersFilesAlone();
    void aChildOutsideItsFolderDoesNotRun_data();
    void aChildOutsideItsFolderDoesNotRun();
};

void tst_datasource::registration_data()
{
    QTest::addColumn<QString>("systemIni");     // initial system odbc.ini; "-" none; "unwritable"
    QTest::addColumn<QString>("userIni");       // initial user odbc.ini; "-" none
    QTest::addColumn<QString>("userFileIs");    // "" as given; "uncreatable"; "read-only"
    QTest::addColumn<QString>("answer");        // to the question whether to create the file
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("resolved");      // "@" the program folder's database file
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("message");       // first line of the one message, if any

    const QString created = QStringLiteral("The database file");
    const QString systemEntry = QStringLiteral("[DSNZPT]\nDriver=SQLite3\nDatabase=%TMP%/system/zpt.db\n");
    const QString userEntry = QStringLiteral("[DSNZPT]\nDriver=SQLite3\nDatabase=%TMP%/user/zpt.db\n");
    QTest::newRow("no data source at all")
        << "-" << "-" << "" << "yes" << "" << "System" << "@" << true << created;
    QTest::newRow("another data source only")
        << "[Accounts]\nDriver=SQLite3\nDatabase=/x/a.db\n" << "-" << "" << "yes" << "Accounts" << "System" << "@"
        << true << created;
    QTest::newRow("existing DSNZPT is left alone")
        << "[DSNZPT]\nDriver=SQLite3\nDatabase=%TMP%/share/zpt.db\n" << "-" << "" << "no" << "DSNZPT" << "Present"
        << "%TMP%/share/zpt.db" << false << created;
    QTest::newRow("lower-case entry is replaced")
        << "[dsnzpt]\nDriver=SQLite3\nDatabase=/old/zpt.db\n\n[Other]\nDriver=SQLite3\nDatabase=/x/o.db\n" << "-"
        << "" << "yes" << "dsnzpt|Other" << "System" << "@" << true << created;
    QTest::newRow("system file cannot be written: user data source")
        << "unwritable" << "-" << "" << "yes" << "" << "User" << "@" << true << created;
    QTest::newRow("nowhere to register: one clear message")
        << "unwritable" << "-" << "uncreatable" << "yes" << "" << "Failed" << "" << false
        << "The data source DSNZPT is not registered, so the database cannot be found.";
    // The driver manager takes a user's entry before the system's: so do
    // registration and the look-up.
    QTest::newRow("user entry before the system's")
        << systemEntry << userEntry << "" << "no" << "DSNZPT" << "Present" << "%TMP%/user/zpt.db" << false << created;
    QTest::newRow("user entry without a system entry")
        << "-" << userEntry << "" << "no" << "" << "Present" << "%TMP%/user/zpt.db" << false << created;
    QTest::newRow("user entry in another case is replaced where it wins")
        << systemEntry << "[dsnzpt]\nDriver=SQLite3\nDatabase=/old/zpt.db\n" << "" << "yes" << "DSNZPT" << "User"
        << "@" << true << created;
    // An entry that cannot be rewritten still names the database: it is
    // used, and the failed registration says why.
    QTest::newRow("user entry in another case that cannot be rewritten")
        << systemEntry << "[dsnzpt]\nDriver=SQLite3\nDatabase=%TMP%/user/zpt.db\n" << "read-only" << "no" << "DSNZPT"
        << "Failed" << "%TMP%/user/zpt.db" << false << created;
}

void tst_datasource::registration()
{
    QFETCH(QString, systemIni);
    QFETCH(QString, userIni);
    QFETCH(QString, userFileIs);
    QFETCH(QString, answer);
    QFETCH(QString, before);
    QFETCH(QString, result);
    QFETCH(QString, resolved);
    QFETCH(bool, opened);
    QFETCH(QString, message);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString program = tmp.filePath("program");
    const QString database = program + "/database/zpt.db";
    QVERIFY(QDir().mkpath(program));
    QFile plain(tmp.filePath("plainfile"));   // a folder below a regular file cannot be made
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    QString systemDir = tmp.filePath("etc");
    QVERIFY(QDir().mkpath(systemDir));
    if (systemIni == "unwritable")
        systemDir = tmp.filePath("plainfile/etc");
    else if (systemIni != "-") {
        QFile f(systemDir + "/odbc.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QString(systemIni).replace("%TMP%", tmp.path()).toUtf8());
    }
    const QString systemFile = systemDir + "/odbc.ini";
    const QString userFile = userFileIs == "uncreatable" ? tmp.filePath("plainfile/odbc.ini") : tmp.filePath("home/.odbc.ini");
    QVERIFY(QDir().mkpath(tmp.filePath("home")));
    if (userIni != "-") {
        QFile f(userFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QString(userIni).replace("%TMP%", tmp.path()).toUtf8());
    }
    const QByteArray systemBefore = fileHash(systemFile);
    const auto userBefore = sections(readText(userFile));
    const QByteArray machineBefore = fileHash("/etc/odbc.ini");

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {ChildArgument, program, answer, systemDir, userFile, userFileIs, tmp.path()});
    QVERIFY(child.waitForFinished(60000));
    QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
    QMap<QString, QStringList> out;
    for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        out[line.section('=', 0, 0)] << line.section('=', 1);

    QCOMPARE(out.value("before").value(0), before);
    QCOMPARE(out.value("result").value(0), result);
    if (result == "Failed")   // says why: the file that could not be written
        QVERIFY2(out.value("why").value(0).contains(QDir::toNativeSeparators(userFile)), qPrintable(out.value("why").value(0)));
    const QString expectedFile = resolved == "@" ? database : QString(resolved).replace("%TMP%", tmp.path());
    QCOMPARE(out.value("file").value(0), expectedFile);
    QCOMPARE(out.value("opened").value(0), QString(opened ? "1" : "0"));
    QCOMPARE(out.value("messages").value(0), QString("1"));
    QCOMPARE(out.value("message").value(0), message);
    if (message == "The database file")   // the question names the file it would create
        QCOMPARE(out.value("named").value(0), QDir::toNativeSeparators(expectedFile));
    QCOMPARE(QFile::exists(expectedFile), opened);   // "No" creates nothing

    if (userIni == "-" && result != "User")   // not even an empty one
        QVERIFY(!QFile::exists(userFile));

    const auto system = sections(readText(systemFile));
    const auto user = sections(readText(userFile));
    if (result == "Present") {
        if (systemBefore == "absent")
            QVERIFY(system.isEmpty());   // unixODBC may leave an empty file
        else
            QCOMPARE(fileHash(systemFile), systemBefore);
        QCOMPARE(user, userBefore);
    } else if (result == "System") {
        // Exactly one entry of that name in any case, spelt "DSNZPT", for the
        // SQLite driver and the absolute path; every other entry kept.
        int ours = 0;
        for (const auto &[name, entries] : system) {
            if (name.compare("DSNZPT", Qt::CaseInsensitive) != 0)
                continue;
            ++ours;
            QCOMPARE(name, QString("DSNZPT"));
            QVERIFY(entries.contains("Driver=SQLite3"));
            QVERIFY(entries.contains("Database=" + database));
        }
        QCOMPARE(ours, 1);
        QCOMPARE(out.value("after").value(0).split('|').contains("DSNZPT"), true);
        for (const QString &other : before.split('|', Qt::SkipEmptyParts))
            if (other.compare("DSNZPT", Qt::CaseInsensitive) != 0)
                QVERIFY(out.value("after").value(0).split('|').contains(other));
        QVERIFY(user.isEmpty());
    } else if (result == "Failed") {
        QCOMPARE(user, userBefore);
    } else if (result == "User") {
        if (systemIni != "unwritable")
            QCOMPARE(fileHash(systemFile), systemBefore);
        QCOMPARE(user.size(), 1);
        QCOMPARE(user[0].first, QString("DSNZPT"));
        QVERIFY(user[0].second.contains("Database=" + database));
    }
    QCOMPARE(fileHash("/etc/odbc.ini"), machineBefore);
}

void tst_datasource::aTestRunLeavesTheUsersFilesAlone_data()
{
    QTest::addColumn<QStringList>("environment");   // "NAME=path below the user's folder"
    // A name alone: the variable is not set at all.
    const QStringList all{"ODBCSYSINI=etc", "ODBCINI=odbc.ini", "HOME=home"};
    QTest::newRow("ODBCSYSINI, ODBCINI and HOME name the user's files") << all;
    QTest::newRow("ODBCSYSINI alone") << QStringList{"ODBCSYSINI=etc"};
    QTest::newRow("HOME alone") << QStringList{"HOME=home"};
    QTest::newRow("no HOME") << QStringList{"ODBCSYSINI=etc", "HOME"};
}

void tst_datasource::aTestRunLeavesTheUsersFilesAlone()
{
    QFETCH(QStringList, environment);
    // The user's own files, each with an entry a registration would rewrite.
    QTemporaryDir user;
    QVERIFY(user.isValid());
    const QString entry = QStringLiteral("[dsnzpt]\nDriver=SQLite3\nDatabase=%1/zpt.db\n\n[Other]\nDriver=SQLite3\n"
                                         "Database=/x/o.db\n")
                              .arg(user.path());
    QVERIFY(QDir().mkpath(user.filePath("etc")) && QDir().mkpath(user.filePath("home")));
    for (const QString &name : {QStringLiteral("etc/odbc.ini"), QStringLiteral("odbc.ini"),
                                QStringLiteral("home/.odbc.ini")}) {
        QFile f(user.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(entry.toUtf8());
    }
    const auto everyFile = [&] {
        QMap<QString, QByteArray> files;
        QDirIterator it(user.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(path, fileHash(path));
        }
        return files;
    };
    const QMap<QString, QByteArray> before = everyFile();
    const QByteArray machineBefore = fileHash("/etc/odbc.ini");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("ODBCSYSINI");
    env.remove("ODBCINI");
    for (const QString &setting : environment) {
        if (setting.contains('='))
            env.insert(setting.section('=', 0, 0), user.filePath(setting.section('=', 1)));
        else
            env.remove(setting);
    }
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {StartArgument});
    QVERIFY(child.waitForFinished(60000));
    QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
    // It registered, and reads, an entry of its own, with a home of its own.
    const QStringList out = QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(out.size(), 2);
    const QString sandbox = QDir::tempPath() + "/orvalen-odbc-";
    QVERIFY2(out[0].startsWith("home=" + sandbox), qPrintable(out[0]));
    QVERIFY2(out[1].startsWith("file=/") && !out[1].startsWith("file=" + user.path()), qPrintable(out[1]));

    QCOMPARE(everyFile(), before);
    QCOMPARE(fileHash("/etc/odbc.ini"), machineBefore);
}

void tst_datasource::aChildOutsideItsFolderDoesNotRun_data()
{
    QTest::addColumn<bool>("systemOutside");
    QTest::addColumn<bool>("userOutside");
    QTest::addColumn<QString>("named");
    QTest::newRow("system folder outside") << true << false << "ODBCSYSINI names";
    QTest::newRow("user file outside") << false << true << "ODBCINI names";
}

// A registration that would write outside the case's folder (the machine's
// files, say) is refused before its first ODBC call.
void tst_datasource::aChildOutsideItsFolderDoesNotRun()
{
    QFETCH(bool, systemOutside);
    QFETCH(bool, userOutside);
    QFETCH(QString, named);
    QTemporaryDir tmp, elsewhere;
    QVERIFY(tmp.isValid() && elsewhere.isValid());
    const QString program = tmp.filePath("program");
    QVERIFY(QDir().mkpath(program) && QDir().mkpath(tmp.filePath("etc")) && QDir().mkpath(tmp.filePath("home")));
    const QString systemDir = systemOutside ? elsewhere.path() : tmp.filePath("etc");
    const QString userFile = userOutside ? elsewhere.filePath("odbc.ini") : tmp.filePath("home/.odbc.ini");
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {ChildArgument, program, "yes", systemDir, userFile, "", tmp.path()});
    QVERIFY(child.waitForFinished(60000));
    const QString why = QString::fromUtf8(child.readAllStandardError());
    QCOMPARE(child.exitCode(), OutsideItsFolder);
    QVERIFY2(why.contains("The child does not run: " + named) && why.contains(elsewhere.path()), qPrintable(why));
    QCOMPARE(child.readAllStandardOutput(), QByteArray());
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QVERIFY(!QFile::exists(program + "/database"));
}

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], ChildArgument) == 0)
        return runChild(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], StartArgument) == 0)
        return runStartUnderTheSandbox(argc, argv);
    QCoreApplication app(argc, argv);
    tst_datasource test;
    return runTests(&test, argc, argv);
}

#include "tst_datasource.moc"
