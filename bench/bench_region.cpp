// A whole region at once: 1,021 offices (head office, principal and regional
// offices, branches, main branches with the offices they keep), about 550
// ledger rows each and rows in every exchanged table, every value one that a
// window could have stored. Creates every office's data files with the
// program's own functions (PO/RO wise, and branch wise for a sample),
// appends them all into a fresh database, backs it up and
// checks the backup as a restore does, and measures report 21 (Region Wise
// Consolidated, class A) in the viewer and as PDF.
// The append and the report are set against the sqlite3 tool doing the
// same work on the same file system. Each phase runs in a child process of
// its own, so that its peak memory is its own. Run from the build folder:
//   bench/bench_region            the whole region (some minutes)
//   bench/bench_region --small    16 offices, one run of each phase
// It exits non-zero, naming the cause, when a phase fails, when the appended
// rows differ from the created ones, when the sqlite3 tool's rows differ in
// number, or when the report's rows or grand total are not the seeded ones.
#include "core/db/appstate.h"
#include "core/db/connection.h"
#include "core/db/databasefile.h"
#include "core/db/dbconnection.h"
#include "core/db/programfolder.h"
#include "core/db/recordset.h"
#include "core/db/schema.h"
#include "core/report/reportids.h"
#include "core/report/reportviewer.h"
#include "core/report/showreport.h"
#include "core/values/messages.h"
#include "core/values/money.h"
#include "datafiles/databasecopy.h"
#include "datafiles/dataexchange.h"
#include "reports/reportdispatch.h"

#include "benchsupport.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

// environ is passed to posix_spawnp, so each child inherits this process's environment, including
// the QT_QPA_PLATFORM that main may set.
extern char **environ;

namespace {

// Scale of the synthetic region and of the timed phases. main chooses Full or Small.
struct Size
{
    // runs counts the rounds of the create, plain tool import, backup and report phases.
    int runs;
    int appendRuns;         // the disk's sync times vary: more runs of the closest race
    // Principal offices are coded from 01001, regional offices from 02001 and branches from 10001.
    int principalOffices;
    int regionalOffices;
    int branches;
    int mainBranches;
    int keepingTwo;         // main branches that keep two offices; the others keep one
    int accounts;           // per office, all but one in twelve carry a figure
    int branchWiseSample;   // offices timed in branch-wise mode
};
// Full gives 1 + 8 + 32 + 980 = 1,021 offices including the head office. There are 100 main
// branches, 23 of which keep two offices, 600 accounts, and a branch-wise sample of 100.
constexpr Size Full{3, 5, 8, 32, 980, 100, 23, 600, 100};
// Small gives 1 + 1 + 2 + 12 = 16 offices. Two main branches keep three offices between them.
constexpr Size Small{1, 1, 1, 2, 12, 2, 1, 60, 3};
// Set once in main, from --small; the phases get the flag too.
bool small = false;
// size follows small and is set in main before any phase or the bench reads it.
Size size = Full;

// Every seeded row, created file, backup and report uses this one closing date.
const QDate Closing(2014, 12, 31);
// The head office is the first controller and the controller of every principal office.
const QString HeadOffice = QStringLiteral("00018");

// ---- small helpers ----------------------------------------------------------

QString code(int n)
{
    // Five digits, zero padded. For example, code(1001) gives 01001.
    return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

using Bench::median;

long hwmKb();

// The one line a phase prints for the bench: its figures and its own peak
// memory (VmHWM: ru_maxrss of a spawned process also counts its parent's).
void result(const QString &line)
{
    // Flushes at once, so the line is in the child's output file before the phase goes on to exit.
    std::printf("RESULT %s peak_kb=%ld\n", qPrintable(line), hwmKb());
    std::fflush(stdout);
}

QString readText(const QString &file)
{
    // A file that cannot be opened reads as empty text. firstLine turns that into "?", and spawn's
    // parser finds no values in it.
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A child process (this program with a phase, or the sqlite3 tool): wall
// time, peak memory and what it printed.
struct Child
{
    // ok is true only for a normal exit with status 0.
    bool ok = false;
    double seconds = 0;
    double cpu = 0;   // user and system time
    // ru_maxrss from wait4, in kilobytes on Linux.
    long peakKb = 0;
    QString out;
    QHash<QString, QString> values;   // key=value pairs of its RESULT line
    double value(const QString &k) const { return values.value(k).toDouble(); }
};

// Runs args[0], looked up on PATH, with stdin read from input (or /dev/null) and stdout truncated
// into outFile. It waits for the child to end and fills a Child. stderr is not redirected, so a
// child's errors appear straight away.
Child spawn(const QStringList &args, const QString &input, const QString &outFile)
{
    Child c;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray in = QFile::encodeName(input.isEmpty() ? QStringLiteral("/dev/null") : input);
    const QByteArray out = QFile::encodeName(outFile);
    // These file actions replace descriptors 0 and 1 in the child only. The bench's own stdin and
    // stdout stay as they are.
    posix_spawn_file_actions_addopen(&actions, 0, in.constData(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QList<QByteArray> bytes;
    for (const QString &a : args)
        bytes << QFile::encodeName(a);
    // argv points into bytes, which must outlive the spawn call. The null entry ends the list, as
    // exec requires.
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    // posix_spawnp returns an error number rather than setting errno. If the start fails, the
    // Child comes back with ok false and no output read.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        return c;
    }
    int status = 0;
    rusage usage{};
    // wait4 blocks until this child ends and gives only its own resource usage. seconds is the
    // wall time measured from just before the spawn.
    wait4(pid, &status, 0, &usage);
    c.seconds = t.nsecsElapsed() / 1e9;
    // Processor time is user plus system time. For example, 1 s 500000 µs user and 0 s 250000 µs
    // system give 1.75.
    c.cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    c.peakKb = usage.ru_maxrss;
    c.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const QString how = WIFEXITED(status) ? QStringLiteral("exited with %1").arg(WEXITSTATUS(status))
                                          : QStringLiteral("was killed by signal %1").arg(WTERMSIG(status));
    c.out = readText(outFile);
    // Each "RESULT k=v k=v" line is split into pairs after its 7-character prefix. For example,
    // "rows=42" stores rows as "42". A pair with no "=", or one starting with "=", is skipped.
    for (const QString &line : c.out.split(u'\n')) {
        if (!line.startsWith(QStringLiteral("RESULT ")))
            continue;
        for (const QString &pair : line.mid(7).split(u' ', Qt::SkipEmptyParts)) {
            const qsizetype eq = pair.indexOf(u'=');
            if (eq > 0)
                c.values.insert(pair.left(eq), pair.mid(eq + 1));
        }
    }
    if (!c.ok)
        std::fprintf(stderr, "%s %s, having printed:\n%s\n", qPrintable(args.join(u' ')), qPrintable(how), qPrintable(c.out));
    return c;
}

// Reruns this same executable with --phase and the phase's arguments, appending --small when set,
// so the child sizes the region the same way. Output goes to phase.out in the work folder and is
// overwritten on every call.
Child phase(const QString &work, const QStringList &args)
{
    QStringList all{QCoreApplication::applicationFilePath(), QStringLiteral("--phase")};
    all << args;
    if (small)
        all << QStringLiteral("--small");
    return spawn(all, QString(), QDir(work).filePath(QStringLiteral("phase.out")));
}

// Runs the sqlite3 command-line tool in batch mode on database, feeding it the script file on
// standard input.
Child sqliteTool(const QString &work, const QString &database, const QString &script)
{
    return spawn({QStringLiteral("sqlite3"), QStringLiteral("-batch"), database}, script,
                 QDir(work).filePath(QStringLiteral("tool.out")));
}

// QFile::copy refuses to overwrite an existing file, so the target is removed first.
bool copyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

// ---- the machine --------------------------------------------------------------

QString firstLine(const QString &file, const QString &key)
{
    // Returns the text after the first colon of the first line that starts with key, trimmed, or
    // "?" when no line matches. For example, "MemTotal:  16318440 kB" gives "16318440 kB".
    for (const QString &line : readText(file).split(u'\n'))
        if (line.startsWith(key))
            return line.mid(line.indexOf(u':') + 1).trimmed();
    return QStringLiteral("?");
}

// Prints the processor, memory, the mount, file system and disk under the work folder, and the
// library versions, so the timings can be read against the machine.
void describeMachine(const QString &folder)
{
    std::printf("machine: %s, %ld CPUs, %s memory\n", qPrintable(firstLine("/proc/cpuinfo", "model name")),
                sysconf(_SC_NPROCESSORS_ONLN), qPrintable(firstLine("/proc/meminfo", "MemTotal")));
    // The mount that holds the folder: the longest mount point above it.
    const QString path = QFileInfo(folder).canonicalFilePath();
    QString mountPoint, fsType, source;
    for (const QString &line : readText("/proc/self/mountinfo").split(u'\n')) {
        // In a mountinfo line, field 4 is the mount point, and the file system type and source
        // follow the lone "-" field. Lines too short to hold these are skipped.
        const QStringList f = line.split(u' ');
        const qsizetype dash = f.indexOf(QStringLiteral("-"));
        if (f.size() < 10 || dash < 0 || dash + 2 >= f.size())
            continue;
        const QString point = f[4];
        // A mount point matches when it equals the path or is a whole-directory prefix of it, so
        // /home does not match /homework. The >= test keeps the longest, deepest match.
        if ((path == point || path.startsWith(point.endsWith(u'/') ? point : point + u'/'))
            && point.size() >= mountPoint.size()) {
            mountPoint = point;
            fsType = f[dash + 1];
            source = f[dash + 2];
        }
    }
    QString disk = source;
    const QString dev = QFileInfo(source).fileName();
    // Chops the device name one character at a time until a /sys/block entry exists, so a
    // partition reports its whole disk. For example, sda1 becomes sda, and nvme0n1p2 becomes
    // nvme0n1 after two chops.
    for (QString block = dev; !block.isEmpty(); block.chop(1)) {
        const QString sys = QStringLiteral("/sys/block/%1").arg(block);
        if (!QFileInfo::exists(sys))
            continue;
        const QString model = readText(sys + "/device/model").trimmed();
        const QString rotational = readText(sys + "/queue/rotational").trimmed();
        // The disk is printed as its source, then the model (left out when empty) and whether it
        // is rotational.
        disk = QStringLiteral("%1 (%2%3)").arg(source, model.isEmpty() ? QString() : model + QStringLiteral(", "),
                                               rotational == "1" ? QStringLiteral("rotational")
                                                                 : QStringLiteral("not rotational"));
        break;
    }
    std::printf("work folder: %s on %s, file system %s, disk %s\n", qPrintable(path), qPrintable(mountPoint),
                qPrintable(fsType), qPrintable(disk));
    std::printf("sqlite3 library %s; Qt %s\n\n", sqlite3_libversion(), qVersion());
}

// ---- the synthetic region -------------------------------------------------------

struct Region
{
    QList<QPair<QString, QString>> controllers;   // PO/RO codes (head office too) and their names
    QStringList senders;                          // offices that send a folder of their own
    // Controllers come first, then branches. An office's index in this list is the o that
    // seedFigures, ledgerFigure and expectedReport all use, so their figures agree.
    QStringList allOffices;
    QMap<QString, QStringList> kept;              // main branch -> offices it keeps
};

// Builds the same layout from size on every call, so the seed and create phases and the bench
// agree on codes and order without sharing memory.
Region regionLayout()
{
    Region r;
    r.controllers << qMakePair(HeadOffice, QStringLiteral("Head Office"));
    for (int p = 0; p < size.principalOffices; ++p)
        r.controllers << qMakePair(code(1001 + p), QStringLiteral("Principal Office %1").arg(p + 1));
    for (int g = 0; g < size.regionalOffices; ++g)
        r.controllers << qMakePair(code(2001 + g), QStringLiteral("Regional Office %1").arg(g + 1));
    QStringList branches;
    for (int b = 0; b < size.branches; ++b)
        branches << code(10001 + b);
    // Main branches: every ninth branch; each keeps the next one or two.
    int keptCount = 0;
    QSet<QString> keptSet;
    // Main branch m is branch 9m. The first keepingTwo of them keep the next two branches and the
    // rest keep the next one. For example, 10001 keeps 10002 and 10003.
    for (int m = 0; m < size.mainBranches; ++m) {
        const int at = m * 9;
        const int n = m < size.keepingTwo ? 2 : 1;
        for (int k = 1; k <= n; ++k) {
            r.kept[branches[at]] << branches[at + k];
            keptSet.insert(branches[at + k]);
            ++keptCount;
        }
    }
    for (const auto &c : r.controllers) {
        r.allOffices << c.first;
        r.senders << c.first;
    }
    // Kept branches are offices but send nothing of their own. Full gives 41 controllers + 980
    // branches − 123 kept = 898 senders.
    for (const QString &b : branches) {
        r.allOffices << b;
        if (!keptSet.contains(b))
            r.senders << b;
    }
    return r;
}

struct Column
{
    QString name;
    QString type;
};

QList<Column> columnsOf(DbConnection &db, const QString &table)
{
    QList<Column> out;
    QSqlQuery q(db.handle());
    q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(DataExchange::quotedTable(table)));
    while (q.next())
        out << Column{q.value(1).toString(), q.value(2).toString()};
    return out;
}

// A figure up to crores of taka, never 0.
qint64 amount(quint64 seed, bool mayBeNegative)
{
    // One linear congruential step, then the bits above bit 17 are kept. x % 99999999999 + 1 lands
    // in 1 to 99,999,999,999 paise. When negatives are allowed, one value in thirteen is negated.
    // The same seed always gives the same figure, so any phase can recompute a seeded value.
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    const quint64 x = seed >> 17;
    const qint64 a = qint64(x % 99999999999ULL) + 1;   // up to about 99 crore taka, in paise
    return mayBeNegative && x % 13 == 0 ? -a : a;
}

// Prepares one INSERT with as many placeholders as the first row has values, then runs it for each
// row. It prints the driver's error and stops at the first failure. An empty list inserts nothing
// and returns true.
bool insertRows(DbConnection &db, const QString &table, const QList<QVariantList> &rows)
{
    if (rows.isEmpty())
        return true;
    QSqlQuery q(db.handle());
    if (!q.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                       .arg(DataExchange::quotedTable(table),
                            SqlPlaceholders(rows.first().size()))))
        return false;
    for (const QVariantList &row : rows) {
        for (int i = 0; i < row.size(); ++i)
            q.bindValue(i, row[i]);
        if (!q.exec()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(table), qPrintable(q.lastError().text()));
            return false;
        }
    }
    return true;
}

// A third of the accounts are assets, a third liabilities, the rest income
// and expenditure.
QChar classOf(int account)
{
    return QStringLiteral("AALLIE")[account % 6];
}

QString accountCode(int account)
{
    // For example, account 7 gives A1007 and account 2 gives L1002.
    return QStringLiteral("%1%2").arg(classOf(account)).arg(1000 + account);
}

// The figure of an office (by its place in the region) for an account, if it
// has one: all but one account in twelve. Every 256th office has an asset
// figure above 2^53 paise, which only exact sums keep; the region's totals
// stay within what a box holds.
std::optional<qint64> ledgerFigure(int office, int account)
{
    // An account is skipped when 7 · account + office is a multiple of 12, for example account 1
    // of office 5. Because 7 and 12 share no factor, each office skips one account in every
    // twelve.
    if ((account * 7 + office) % 12 == 0)
        return std::nullopt;
    // Account 1 is class A. Offices 0, 256, 512 and so on get 2^53 plus their index.
    if (account == 1 && office % 256 == 0)
        return (qint64(1) << 53) + office;
    // Uses the seed office · 100003 + account, which seedFigures also uses for the row's entry
    // time.
    return amount(quint64(office) * 100003 + quint64(account), false);
}

// The offices and accounts both sides know.
bool seedMasterData(DbConnection &db, const Region &r)
{
    QList<QVariantList> branches;
    for (int i = 0; i < r.controllers.size(); ++i) {
        const QString c = r.controllers[i].first;
        // The head office gets type 5, principal offices 4 and regional offices 3. Regional index
        // i is controlled by controllers[1 + i % principalOffices]; for example, with 8 principal
        // offices, i = 9 goes to controllers[2].
        const int type = i == 0 ? 5 : i <= size.principalOffices ? 4 : 3;
        const QString ctrl = i == 0 ? HeadOffice : i <= size.principalOffices ? HeadOffice
                                                                        : r.controllers[1 + (i % size.principalOffices)].first;
        branches << QVariantList{c, r.controllers[i].second, type, ctrl, QStringLiteral(" ")};
    }
    QHash<QString, QString> mainOf;
    for (auto it = r.kept.cbegin(); it != r.kept.cend(); ++it)
        for (const QString &k : it.value())
            mainOf.insert(k, it.key());
    for (int b = 0; b < size.branches; ++b) {
        const QString c = code(10001 + b);
        // A kept office's figures travel with its main branch: it is no
        // office of a PO/RO run of its own.
        const QString ctrl = mainOf.contains(c) ? mainOf.value(c) : code(2001 + b % size.regionalOffices);
        // b % 3 sets the third column to 0, 1 and 2 in turn.
        branches << QVariantList{c, QStringLiteral("Branch %1 \"Bazar\"").arg(b + 1), b % 3, ctrl, QStringLiteral(" ")};
    }
    // Each link row pairs a main branch with one office it keeps.
    QList<QVariantList> links;
    for (auto it = r.kept.cbegin(); it != r.kept.cend(); ++it)
        for (const QString &k : it.value())
            links << QVariantList{it.key(), k};
    QList<QVariantList> accounts;
    const QString classes = QStringLiteral("ALIE");
    for (int a = 0; a < size.accounts; ++a) {
        const QChar cls = classOf(a);
        // Leaf accounts sit under a head of their own class, one head per forty accounts. For
        // example, account 45, class L, goes under L0001.
        const QString parent = QStringLiteral("%1%2").arg(cls).arg(a / 40, 4, 10, QLatin1Char('0'));
        accounts << QVariantList{accountCode(a), QStringLiteral("Account %1 of class %2").arg(a).arg(cls),
                                 3, parent, QStringLiteral("Y"), QString()};
    }
    // There are accounts / 40 + 1 heads per class, which covers every leaf's a / 40: 16 heads a
    // class for 600 accounts. Each head's parent is its bare class letter.
    for (int h = 0; h < size.accounts / 40 + 1; ++h)
        for (QChar cls : classes)
            accounts << QVariantList{QStringLiteral("%1%2").arg(cls).arg(h, 4, 10, QLatin1Char('0')),
                                     QStringLiteral("Head %1 of class %2").arg(h).arg(cls), 2, QString(cls), QStringLiteral("N"),
                                     QString()};
    // The && chain stops at the first failed table, leaving the later ones unseeded, and returns
    // false.
    return insertRows(db, QStringLiteral("TBL_BRANCH"), branches) && insertRows(db, QStringLiteral("TBL_MAIN_BRANCH"), links)
        && insertRows(db, QStringLiteral("TBL_ACCOUNT"), accounts);
}

QString entryTime(int row, quint64 seed)
{
    // Times fall on 2015-01-05 at 10:mm:ss, with the minute set to row % 60 and the second to seed
    // % 60. For example, row 61 with seed 125 gives 10:01:05.
    return QStringLiteral("2015-01-05 10:%1:%2").arg(row % 60, 2, 10, QLatin1Char('0')).arg(seed % 60, 2, 10, QLatin1Char('0'));
}

// A value the windows store in a column: office, account and head codes,
// each statement's own kinds, a TRA entry as the TRA window takes it, and
// amounts a box holds. Row is the row's place in the office's slice, so that
// no two rows of a slice share a key; rowOffice is the office the row is
// kept for (a main branch keeps rows of the offices it keeps).
QVariant valueFor(const Column &c, const QString &office, const QString &rowOffice, int row, quint64 seed)
{
    // Column names are compared upper-cased. Named columns are handled first. After them, any
    // INTEGER column gets an amount that may be negative, and any other column gets a head code.
    const QString n = c.name.toUpper();
    // pick cycles through the kinds by row. For example, row 3 of Cr/Dr gives Dr.
    const auto pick = [row](const QStringList &kinds) { return kinds[row % kinds.size()]; };
    if (n == "STR_BRANCH_CODE")
        return office;
    if (n == "STR_OTHER_BRANCH_CODE" || n == "STR_OTHER_BR_CODE")
        return rowOffice;
    if (n == "DT_CLOSING_DATE")
        return Closing.toString(Qt::ISODate);
    if (n == "ORIGINATING_DATE" || n == "RESPONDING_DATE")
        return QDate(2014, 11, 1 + row % 28).toString(Qt::ISODate);
    if (n == "TRA_TYPE")
        return pick({QStringLiteral("1"), QStringLiteral("2")});
    if (n == "TR_TYPE")
        return pick({QStringLiteral("10"), QStringLiteral("50")});
    if (n == "TRA_NO")
        return QVariant::fromValue<qint64>(1 + qint64(seed % 999999));
    if (n == "STR_ADJUST_TYPE")
        return pick({QStringLiteral("Cr"), QStringLiteral("Dr")});
    if (n == "TYPE")
        return pick({QStringLiteral("O"), QStringLiteral("M")});
    if (n == "STR_MATURITY_FOR")
        return pick({QStringLiteral("L"), QStringLiteral("D"), QStringLiteral("B")});
    if (n == "STR_INVEST_TYPE")
        return pick({QStringLiteral("Govt. Securities"), QStringLiteral("Shares & Debentures")});
    // accountCode(2 + 6·row) gives L1002, L1008, L1014 and so on, all class L by classOf.
    if (n == "STR_ACCOUNT_CODE")
        return accountCode(2 + 6 * row);   // a liability: deposits, bills, loans
    if (c.type.compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0)
        return QVariant::fromValue<qint64>(amount(seed, true));
    // A head code as the head lists hold them: "ADJ3", "SUS1".
    return QStringLiteral("%1%2").arg(n.mid(4, 3)).arg(row + 1);
}

// Rows of every exchanged table other than the ledger, per sending office.
int otherRowsOf(const QString &table)
{
    // A table that is not listed gets one row, and the name is upper-cased before the lookup.
    static const QHash<QString, int> n{{"TBL_ADJ_ENTRIES", 4},      {"TBL_LOAN_SECURITIES", 1},  {"TBL_SUSPENSE_ENTRIES", 3},
                                       {"TBL_ANALYSIS_DEPOSITS", 5}, {"TBL_INTEREST_SUSPENSE", 2}, {"TBL_BLCREDIT_ANALYSIS", 2},
                                       {"TBL_WRITTEN_OFF_LOAN", 1},  {"TBL_ASSETS_ENTRIES", 3},   {"TBL_MATURITY", 3},
                                       {"TBL_INVESTMENT_ENTRIES", 2}, {"TBL_ANALYSIS_BORROW", 1}, {"TBL_BORROW_SECURITY", 1},
                                       {"TBL_TRA", 1}};
    return n.value(table.toUpper(), 1);
}

// Inserts the ledger for every office, and for each other catalogue table otherRowsOf rows per
// sender. *rowCount counts every row handed to insert.
bool seedFigures(DbConnection &db, const Region &r, qint64 *rowCount)
{
    QList<DataExchange::CatalogueRow> catalogue;
    if (!DataExchange::readCatalogue(db, &catalogue))
        return false;
    const QSet<QString> senders(r.senders.cbegin(), r.senders.cend());
    *rowCount = 0;
    for (const auto &t : catalogue) {
        const QList<Column> cols = columnsOf(db, t.table);
        const bool ledger = t.table == QStringLiteral("TBL_CLOSING_ENTRIES");
        QSqlQuery q(db.handle());
        if (!q.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                           .arg(DataExchange::quotedTable(t.table), SqlPlaceholders(cols.size()))))
            return false;
        auto insert = [&](const QVariantList &row) {
            for (int i = 0; i < row.size(); ++i)
                q.bindValue(i, row[i]);
            ++*rowCount;
            if (!q.exec()) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(t.table), qPrintable(q.lastError().text()));
                return false;
            }
            return true;
        };
        // o is the office's index in allOffices, the same index that ledgerFigure and
        // expectedReport are given.
        for (int o = 0; o < r.allOffices.size(); ++o) {
            const QString office = r.allOffices[o];
            // Every office, kept ones included, has a ledger of its own, while the other tables
            // hold rows only for senders.
            if (ledger) {
                for (int a = 0; a < size.accounts; ++a) {
                    const std::optional<qint64> figure = ledgerFigure(o, a);
                    if (!figure)
                        continue;
                    const quint64 seed = quint64(o) * 100003 + quint64(a);
                    // Each ledger row holds account code, office, date, figure, a name chosen by a
                    // % 5, and the entry time.
                    if (!insert({accountCode(a), office, Closing.toString(Qt::ISODate), QVariant::fromValue<qint64>(*figure),
                                 a % 5 ? QStringLiteral("Karim") : QStringLiteral("D'Souza"), entryTime(a, seed)}))
                        return false;
                }
            } else if (senders.contains(office)) {
                // A main branch's rows cycle through itself and its kept offices in the
                // other-office columns. For example, with two kept offices, row i uses
                // rowOffices[i % 3].
                const QStringList rowOffices = QStringList{office} + r.kept.value(office);
                for (int i = 0; i < otherRowsOf(t.table); ++i) {
                    QVariantList row;
                    for (int c = 0; c < cols.size(); ++c)
                        row << valueFor(cols[c], office, rowOffices[i % rowOffices.size()], i,
                                        quint64(o) * 7919 + quint64(i) * 31 + quint64(c));
                    if (!insert(row))
                        return false;
                }
            }
        }
    }
    return true;
}

QString csvField(const QVariant &v)
{
    // A null becomes an empty field and integers become plain digits. Text containing a comma,
    // quote or line break is quoted with its inner quotes doubled. For example, Branch 5 "Bazar"
    // becomes "Branch 5 ""Bazar""".
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return QString::number(v.toLongLong());
    QString s = v.toString();
    if (s.contains(u',') || s.contains(u'"') || s.contains(u'\n') || s.contains(u'\r'))
        s = u'"' + s.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return s;
}

// The same rows as the data files, as CSV for the sqlite3 tool: one file per
// office and table, and one per table for the plain import. Returns the
// tool's per-office script.
bool writeToolFiles(DbConnection &db, const Region &r, const QString &folder, QString *perOffice, QString *plain)
{
    QList<DataExchange::CatalogueRow> catalogue;
    if (!DataExchange::readCatalogue(db, &catalogue))
        return false;
    const QString pragmas = QStringLiteral("PRAGMA journal_mode=DELETE;\nPRAGMA synchronous=FULL;\nPRAGMA foreign_keys=OFF;\n");
    *perOffice = pragmas;
    *plain = pragmas;
    QHash<QString, QString> allFiles;
    // One open file per table collects every office's CSV for the plain script. The QFile objects
    // are deleted after the final import line is written.
    QHash<QString, QFile *> all;
    for (const auto &t : catalogue) {
        auto *f = new QFile(QDir(folder).filePath(QStringLiteral("all_%1.csv").arg(t.table)));
        if (!f->open(QIODevice::WriteOnly))
            return false;
        all.insert(t.table, f);
    }
    const QString iso = Closing.toString(Qt::ISODate);
    for (const QString &office : r.senders) {
        QString script = QStringLiteral("BEGIN;\n");
        bool any = false;
        for (const auto &t : catalogue) {
            QStringList slice{office};
            // The ledger slice covers the sender and the offices it keeps. Every other table is
            // sliced by the sender alone.
            if (t.table == QStringLiteral("TBL_CLOSING_ENTRIES"))
                slice = r.kept.value(office) + QStringList{office};
            QStringList quoted;
            for (const QString &s : slice)
                quoted << u'\'' + s + u'\'';
            QSqlQuery q(db.handle());
            q.setForwardOnly(true);
            // Selects the slice at the closing date, with the codes quoted inline, for example IN
            // ('10001','10002','10003').
            if (!q.exec(QStringLiteral("SELECT * FROM %1 WHERE STR_BRANCH_CODE IN (%2) AND DT_CLOSING_DATE = '%3'")
                            .arg(DataExchange::quotedTable(t.table), quoted.join(u','), iso)))
                return false;
            QByteArray csv;
            while (q.next()) {
                QStringList fields;
                for (int c = 0; c < q.record().count(); ++c)
                    fields << csvField(q.value(c));
                csv += fields.join(u',').toUtf8() + '\n';
            }
            // A table with no rows for this office gets no file and no script lines. An office
            // with no rows at all gets no BEGIN/COMMIT block.
            if (csv.isEmpty())
                continue;
            any = true;
            const QString file = QDir(folder).filePath(QStringLiteral("%1_%2.csv").arg(office, t.table));
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly) || out.write(csv) != csv.size())
                return false;
            all[t.table]->write(csv);
            // For each table with rows, the office's script deletes its slice and then imports the
            // CSV, all inside the office's one BEGIN … COMMIT.
            script += QStringLiteral("DELETE FROM %1 WHERE STR_BRANCH_CODE IN (%2) AND DT_CLOSING_DATE = '%3';\n")
                          .arg(DataExchange::quotedTable(t.table), quoted.join(u','), iso);
            script += QStringLiteral(".import --csv '%1' %2\n").arg(file, t.table);
        }
        if (any)
            *perOffice += script + QStringLiteral("COMMIT;\n");
    }
    for (const auto &t : catalogue) {
        all[t.table]->close();
        *plain += QStringLiteral(".import --csv '%1' %2\n").arg(all[t.table]->fileName(), t.table);
        delete all[t.table];
    }
    return true;
}

bool writeText(const QString &file, const QString &text)
{
    QFile f(file);
    const QByteArray b = text.toUtf8();
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

// ---- the exact check ----------------------------------------------------------------

// Rows per exchanged table: "TBL_A=12 TBL_B=0 ...".
QString rowCounts(const QString &file)
{
    // Opens the file under a connection name of its own, lists the Backup_Summary tables in rowid
    // order and counts the rows of each. The inner scope ends every QSqlDatabase and QSqlQuery
    // before removeDatabase, which Qt warns about otherwise.
    const QString name = QStringLiteral("bench-count");
    QString out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open())
            return QStringLiteral("cannot open %1").arg(file);
        QSqlQuery q(db);
        QStringList tables;
        q.exec(QStringLiteral("SELECT tbl_name FROM Backup_Summary ORDER BY rowid"));
        while (q.next())
            tables << q.value(0).toString();
        for (const QString &t : tables) {
            q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(DataExchange::quotedTable(t)));
            // A failed count puts the error text where the number would be, so a comparison fails
            // and the message says why.
            out += QStringLiteral("%1=%2 ").arg(t, q.next() ? q.value(0).toString() : q.lastError().text());
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out.trimmed();
}

// What report 21 must show, known from the seed: every positive figure of
// an asset account, of every office.
void expectedReport(const Region &r, qint64 *rows, Money *total)
{
    *rows = 0;
    *total = Money();
    // Recomputes from ledgerFigure, walking offices in allOffices order with the same indexes that
    // seedFigures used. It counts and sums every class-A figure above zero.
    for (int o = 0; o < r.allOffices.size(); ++o)
        for (int a = 0; a < size.accounts; ++a) {
            const std::optional<qint64> figure = ledgerFigure(o, a);
            if (classOf(a) == u'A' && figure && *figure > 0) {
                ++*rows;
                *total += Money::fromMinor(*figure);
            }
        }
}

// Per office and table: the count and the exact sum() of every integer column,
// and per table an ordered digest of every value with its kind.
bool sameRows(const QString &created, const QString &appended, QString *report)
{
    // Attaches the appended file as schema r to a connection on the created file. For each
    // Backup_Summary table it compares the per-office counts and integer sums, plus a digest over
    // all rows sorted by every column. Differences go to *report.
    const QString name = QStringLiteral("bench-check");
    bool same = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(created);
        if (!db.open())
            return false;
        QSqlQuery q(db);
        // Single quotes in the path are doubled for the SQL literal.
        q.exec(QStringLiteral("ATTACH DATABASE '%1' AS r").arg(QString(appended).replace(u'\'', QStringLiteral("''"))));
        QStringList tables;
        q.exec(QStringLiteral("SELECT tbl_name FROM Backup_Summary ORDER BY rowid"));
        while (q.next())
            tables << q.value(0).toString();
        qint64 rows = 0;
        for (const QString &t : tables) {
            QStringList sums, all;
            QSqlQuery info(db);
            info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(DataExchange::quotedTable(t)));
            int n = 0;
            while (info.next()) {
                ++n;
                all << QString::number(n);
                // Only columns declared exactly INTEGER get a sum() in the grouped query.
                if (info.value(2).toString() == QStringLiteral("INTEGER"))
                    sums << QStringLiteral("sum(%1)").arg(DataExchange::quotedTable(info.value(1).toString()));
            }
            auto grouped = [&](const QString &schema) {
                QStringList out;
                QSqlQuery g(db);
                g.setForwardOnly(true);
                // Produces one line per office, made of code, count and sums joined with |. A
                // failing query yields its error text as the only line, so it never equals a
                // working result.
                if (!g.exec(QStringLiteral("SELECT STR_BRANCH_CODE, count(*)%1 FROM %2.%3 GROUP BY STR_BRANCH_CODE ORDER BY 1")
                                .arg(sums.isEmpty() ? QString() : u',' + sums.join(u','), schema, DataExchange::quotedTable(t)))) {
                    out << g.lastError().text();
                    return out;
                }
                while (g.next()) {
                    QStringList f;
                    for (int c = 0; c < g.record().count(); ++c)
                        f << g.value(c).toString();
                    out << f.join(u'|');
                }
                return out;
            };
            auto digest = [&](const QString &schema, qint64 *count) {
                QCryptographicHash h(QCryptographicHash::Sha256);
                QSqlQuery g(db);
                g.setForwardOnly(true);
                g.exec(QStringLiteral("SELECT * FROM %1.%2 ORDER BY %3").arg(schema, DataExchange::quotedTable(t), all.join(u',')));
                while (g.next()) {
                    ++*count;
                    for (int c = 0; c < n; ++c) {
                        const QVariant v = g.value(c);
                        // A null hashes with kind −1, so a null and an empty string give different
                        // digests.
                        h.addData(QByteArray::number(v.isNull() ? -1 : v.typeId()) + ':' + v.toString().toUtf8() + '\x1f');
                    }
                }
                return h.result();
            };
            const QStringList a = grouped(QStringLiteral("main")), b = grouped(QStringLiteral("r"));
            qint64 na = 0, nb = 0;
            const bool digestsMatch = digest(QStringLiteral("main"), &na) == digest(QStringLiteral("r"), &nb);
            rows += na;
            if (a != b || !digestsMatch || na != nb) {
                same = false;
                int shown = 0;
                // Grouped lines are compared by position. Up to five differing ones are listed,
                // then one summary line per table.
                for (int i = 0; i < qMax(a.size(), b.size()) && shown < 5; ++i)
                    if (a.value(i) != b.value(i)) {
                        *report += QStringLiteral("  %1: created %2, appended %3\n").arg(t, a.value(i), b.value(i));
                        ++shown;
                    }
                *report += QStringLiteral("  %1: %2 rows created, %3 appended%4\n")
                               .arg(t).arg(na).arg(nb).arg(digestsMatch ? QString() : QStringLiteral(", digests differ"));
            }
        }
        *report += QStringLiteral("  %1 rows compared in %2 tables\n").arg(rows).arg(tables.size());
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return same;
}

// ---- phases (child processes) ---------------------------------------------------------

// A phase that cannot go on says why on stderr, below the messages the
// program showed on the way, and exits 1.
int failed(const QString &why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    return 1;
}

// Opens the program folder's database as the program does; every message
// shown is printed and kept in *shown.
bool openProgram(const QString &programFolder, QStringList *shown)
{
    // Messages are hooked before the folder is set and the connection opened, so a message shown
    // while opening also lands in *shown.
    Bench::printMessages(shown);
    ProgramFolder::setPath(programFolder);
    return OpenConnectionTo(ProgramFolder::databaseFile());
}

int cannotOpen()
{
    return failed(QStringLiteral("cannot open the database %1").arg(ProgramFolder::databaseFile()));
}

// Opens the sender's program folder and creates data files in one of two modes. PO/RO wise covers
// every office under each controller. Branch wise covers a spaced sample of senders one at a time,
// recording each run's status. Prints the office count, the total time and the time per office.
int phaseCreate(const QString &programFolder, const QString &root, bool branchWise)
{
    QStringList shown;
    if (!openProgram(programFolder, &shown))
        return cannotOpen();
    DbConnection &db = appState().db;
    const Region r = regionLayout();
    QElapsedTimer t;
    int offices = 0;
    if (branchWise) {
        QStringList sample;
        // The step is senders / sample. For example, 898 / 100 = 8 gives indexes 0, 8, …, 792 and
        // stops at 100 offices.
        for (int i = 0; i < r.senders.size() && sample.size() < size.branchWiseSample; i += r.senders.size() / size.branchWiseSample)
            sample << r.senders[i];
        // The timer starts after the sample is chosen, so only creation is timed.
        t.start();
        for (const QString &office : sample) {
            const auto created = DataExchange::createOfficeFiles(db, office, office, Closing, root);
            if (!created.ok)
                return failed(QStringLiteral("Create Data File stopped at office %1").arg(office));
            if (!DataExchange::recordStatus(db, created, Closing, office))
                return failed(QStringLiteral("the run of office %1 was not recorded").arg(office));
            ++offices;
        }
    } else {
        t.start();
        for (const auto &c : r.controllers) {
            QStringList under;
            // Each office that officesUnder lists is created with its controller as the second
            // argument.
            if (!DataExchange::officesUnder(db, c.first, &under))
                return failed(QStringLiteral("the offices under %1 cannot be read").arg(c.first));
            for (const QString &office : under) {
                if (!DataExchange::createOfficeFiles(db, office, c.first, Closing, root).ok)
                    return failed(QStringLiteral("Create Data File stopped at office %1 of %2").arg(office, c.first));
                ++offices;
            }
        }
    }
    const double ms = t.nsecsElapsed() / 1e6;
    if (!shown.isEmpty())
        return failed(QStringLiteral("Create Data File showed %1 message(s)").arg(shown.size()));
    result(QStringLiteral("offices=%1 ms=%2 ms_per_office=%3").arg(offices).arg(ms).arg(ms / offices));
    return 0;
}

int phaseAppend(const QString &programFolder, const QString &root)
{
    QStringList shown;
    if (!openProgram(programFolder, &shown))
        return cannotOpen();
    DbConnection &db = appState().db;
    QElapsedTimer t;
    t.start();
    // As the All mode does: every folder of the root, the box's date, what
    // would be refused gathered for the run's summary.
    int appended = 0;
    // One Appender serves the whole run. prepare gets every office first, then each office is
    // appended in folder order, and any status other than Appended stops the phase.
    DataExchange::Appender appender(db, QString(), Closing, root, true);
    QStringList offices;
    // Office codes are taken from the folder names under root, in the order receivedFolders lists
    // them.
    const QStringList folders = DataExchange::receivedFolders(root);
    for (const QString &folder : folders)
        offices << DataExchange::officeOfFolder(folder);
    if (!appender.prepare(offices))
        return failed(QStringLiteral("the run could not begin"));
    for (const QString &office : std::as_const(offices)) {
        const auto r = appender.append(office);
        if (r.status != DataExchange::AppendStatus::Appended)
            return failed(QStringLiteral("%1 was not appended (status %2): %3").arg(r.folder).arg(int(r.status)).arg(r.why));
        ++appended;
    }
    const double s = t.nsecsElapsed() / 1e9;
    if (!shown.isEmpty())
        return failed(QStringLiteral("Append Data showed %1 message(s)").arg(shown.size()));
    result(QStringLiteral("folders=%1 s=%2").arg(appended).arg(s));
    return 0;
}

// The region's database backed up as Backup Database does, then the backup
// checked as a restore checks it before it takes the database's place; and
// SQLite's integrity check, the largest part of that check, alone.
int phaseBackup(const QString &programFolder)
{
    QStringList shown;
    if (!openProgram(programFolder, &shown))
        return cannotOpen();
    QElapsedTimer t;
    t.start();
    if (!DatabaseCopy::backup(Closing))
        return failed(QStringLiteral("Backup Database made no backup"));
    const double backup = t.nsecsElapsed() / 1e9;
    const QString file = QDir(DatabaseCopy::backupFolder()).filePath(DatabaseCopy::backupFileName(Closing));
    t.restart();
    const QString why = DatabaseFile::whyNotADatabase(file);
    const double check = t.nsecsElapsed() / 1e9;
    if (!why.isEmpty())
        return failed(QStringLiteral("the backup does not check out: %1").arg(why));
    sqlite3 *db = nullptr;
    QByteArray verdict;
    // Callback for sqlite3_exec that appends each result row's first column, so a sound file
    // leaves exactly "ok".
    const auto keep = [](void *out, int, char **values, char **) {
        *static_cast<QByteArray *>(out) += values[0] ? values[0] : "";
        return 0;
    };
    t.restart();
    const bool ran = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_exec(db, "PRAGMA integrity_check", keep, &verdict, nullptr) == SQLITE_OK;
    const double integrity = t.nsecsElapsed() / 1e9;
    // sqlite3_close accepts a null pointer as well as a handle from a failed open.
    sqlite3_close(db);
    // The size is in MiB, bytes / 1,048,576. The backup is then removed, so the next run starts
    // without it.
    const double mb = QFileInfo(file).size() / 1048576.0;
    QFile::remove(file);
    if (!ran || verdict != "ok")
        return failed(QStringLiteral("the backup's integrity check says: %1").arg(QString::fromUtf8(verdict)));
    result(QStringLiteral("backup_s=%1 check_s=%2 integrity_s=%3 mb=%4").arg(backup).arg(check).arg(integrity).arg(mb));
    return 0;
}

// Holds the first traced statement that mentions QHeadWise. It is set once per process and written
// out by the report phase.
QString capturedSql;

// SQLITE_TRACE_STMT callback, where p is the statement. sqlite3_expanded_sql gives its text with
// the bound values filled in; SQLite allocates it and it is freed here. The callback returns 0, as
// the trace interface asks.
int traceStatement(unsigned, void *, void *p, void *)
{
    auto *stmt = static_cast<sqlite3_stmt *>(p);
    if (char *sql = sqlite3_expanded_sql(stmt)) {
        const QString text = QString::fromUtf8(sql);
        if (capturedSql.isEmpty() && text.contains(QStringLiteral("QHeadWise"), Qt::CaseInsensitive))
            capturedSql = text;
        sqlite3_free(sql);
    }
    return 0;
}

// The VmHWM line reads like "123456 kB", and its first word is the peak in kB. "?" converts to 0.
long hwmKb()
{
    return firstLine(QStringLiteral("/proc/self/status"), QStringLiteral("VmHWM")).split(u' ').first().toLong();
}

// Report 21, Region Wise Consolidated, class A: the time until the viewer
// has painted its first page, and (pdf) until the whole PDF is written.
int phaseReport(const QString &programFolder, bool pdf, const QString &sqlOut)
{
    // Builds the report 21 plan, opens it in the viewer and grabs the first page, and with pdf
    // saves the whole PDF. When sqlOut is given, the report's SQL is traced and written there for
    // the sqlite3 tool.
    QStringList shown;
    if (!openProgram(programFolder, &shown))
        return cannotOpen();
    DbConnection &db = appState().db;
    ReportDispatch::Request request;
    request.reportCode = ReportId::AssetLiability;
    request.scope = ReportDispatch::Scope::RegionConsolidated;
    request.date = Closing;
    const ReportDispatch::Plan plan = ReportDispatch::plan(request);
    if (!sqlOut.isEmpty()) {
        // The Qt SQLite driver's handle is a QVariant holding a sqlite3*. Its data() is cast to
        // reach the raw connection for tracing.
        auto *handle = *static_cast<sqlite3 *const *>(db.handle().driver()->handle().data());
        sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, traceStatement, nullptr);
    }
    QElapsedTimer t;
    t.start();
    ReportViewer *viewer = ShowReport(plan.sql, plan.params, plan.reportFile);
    if (!viewer)
        return failed(QStringLiteral("the report did not open"));
    // One processEvents pass lets the viewer paint before grab captures it. firstPage is measured
    // after the grab.
    QCoreApplication::processEvents();
    const QImage page = viewer->grab().toImage();
    const double firstPage = t.nsecsElapsed() / 1e9;
    const long firstPageHwm = hwmKb();
    // Something was drawn: dark pixels of the page's text.
    int dark = 0;
    // Samples every other pixel in both directions and counts gray values below 96 as dark. A page
    // with no dark pixel fails the phase.
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            dark += qGray(page.pixel(x, y)) < 96;
    const auto *count = viewer->findChild<QLabel *>(QStringLiteral("lblPageCount"));
    // Reads the page count from the viewer's label with "of " removed, so "of 42" gives 42. It is
    // "?" when the label is absent.
    const QString pages = count ? count->text().simplified().remove(QStringLiteral("of ")) : QStringLiteral("?");
    if (!sqlOut.isEmpty()) {
        // Tracing is switched off by passing a zero mask and a null callback.
        sqlite3_trace_v2(*static_cast<sqlite3 *const *>(db.handle().driver()->handle().data()), 0, nullptr, nullptr);
        if (capturedSql.isEmpty())
            return failed(QStringLiteral("the report's SQL was not seen"));
        if (!writeText(sqlOut, capturedSql + QStringLiteral(";\n")))
            return failed(QStringLiteral("cannot write %1").arg(sqlOut));
    }
    if (dark == 0)
        return failed(QStringLiteral("the viewer painted nothing"));
    double whole = 0;
    qint64 pdfBytes = 0;
    if (pdf) {
        const QString file = QDir(programFolder).filePath(QStringLiteral("report21.pdf"));
        if (!viewer->saveAsPdfTo(file))
            return failed(QStringLiteral("the PDF %1 was not written").arg(file));
        whole = t.nsecsElapsed() / 1e9;
        pdfBytes = QFileInfo(file).size();
        QFile::remove(file);
    }
    // The grand total as the last page prints it, for the bench to check.
    const ReportDocument &doc = viewer->document();
    if (!shown.isEmpty())
        return failed(QStringLiteral("the report showed %1 message(s)").arg(shown.size()));
    // grand_total is Bench::grandTotal of CR_ACCOUNT_FIGURE, which runBench compares as text with
    // the seeded total in grouped form.
    result(QStringLiteral("first_page_s=%1 first_page_hwm_kb=%2 pdf_s=%3 pdf_kb=%4 pages=%5 rows=%6 grand_total=%7")
               .arg(firstPage)
               .arg(firstPageHwm)
               .arg(whole)
               .arg(pdfBytes / 1024)
               .arg(pages)
               .arg(doc.rowCount())
               .arg(Bench::grandTotal(doc, QStringLiteral("CR_ACCOUNT_FIGURE"))));
    return 0;
}

// Creates sender/database/zpt.db with the schema, master data and figures, and writes the tool's
// CSV files and both scripts. It then creates receiver.db with master data only and prints the
// seeded row count.
int phaseSeed(const QString &work)
{
    const Region region = regionLayout();
    const QString sender = QDir(work).filePath(QStringLiteral("sender"));
    qint64 rows = 0;
    QString perOfficeScript, plainScript, error;
    QDir().mkpath(sender + QStringLiteral("/database"));
    DbConnection db;
    if (!db.open(QDir(sender).filePath(QStringLiteral("database/zpt.db"))) || !Schema::migrate(db, &error))
        return failed(QStringLiteral("cannot create the sending database: %1").arg(error));
    // All seeding runs in one transaction, and a failed step returns before the commit.
    Transaction tx(db);
    if (!seedMasterData(db, region) || !seedFigures(db, region, &rows) || !tx.commit())
        return failed(QStringLiteral("cannot seed the sending database"));
    const QString csv = QDir(work).filePath(QStringLiteral("csv"));
    QDir().mkpath(csv);
    if (!writeToolFiles(db, region, csv, &perOfficeScript, &plainScript)
        || !writeText(QDir(work).filePath(QStringLiteral("tool_per_office.sql")), perOfficeScript)
        || !writeText(QDir(work).filePath(QStringLiteral("tool_plain.sql")), plainScript))
        return failed(QStringLiteral("cannot write the sqlite3 tool's files into %1").arg(work));
    DbConnection recv;
    if (!recv.open(QDir(work).filePath(QStringLiteral("receiver.db"))) || !Schema::migrate(recv, &error))
        return failed(QStringLiteral("cannot create the receiving database: %1").arg(error));
    Transaction rtx(recv);
    if (!seedMasterData(recv, region) || !rtx.commit())
        return failed(QStringLiteral("cannot seed the receiving database"));
    result(QStringLiteral("rows=%1").arg(rows));
    return 0;
}

// Dispatches on the phase name. A missing argument reads as an empty string, and an unknown name
// exits 2.
int runPhase(const QStringList &a)
{
    const QString name = a.value(0);
    if (name == QStringLiteral("seed"))
        return phaseSeed(a.value(1));
    if (name == QStringLiteral("create-poro") || name == QStringLiteral("create-branch"))
        return phaseCreate(a.value(1), a.value(2), name == QStringLiteral("create-branch"));
    if (name == QStringLiteral("append"))
        return phaseAppend(a.value(1), a.value(2));
    if (name == QStringLiteral("backup"))
        return phaseBackup(a.value(1));
    if (name == QStringLiteral("report-view") || name == QStringLiteral("report-pdf"))
        return phaseReport(a.value(1), name == QStringLiteral("report-pdf"), a.value(2));
    std::fprintf(stderr, "unknown phase %s\n", qPrintable(name));
    return 2;
}

// ---- the whole bench ---------------------------------------------------------------------

QString mb(double kb)
{
    // Converts kB to whole MB, for example 153600 kB to 150 MB.
    return QString::number(kb / 1024.0, 'f', 0) + QStringLiteral(" MB");
}

// Runs each phase as a child, in order: seed, create, append against the tool, backup and report.
// Returns 1 at the first failing child, or at the end when any check failed, and prints timings
// and checks as it goes.
int runBench()
{
    QTemporaryDir dir;
    const QString work = dir.path();
    describeMachine(work);
    if (small)
        std::printf("a small run: every result is checked; its times are too short to set against the goals\n\n");
    const Region region = regionLayout();

    // The sending side: one database holding the whole region, as the head
    // office would have it before sending; the receiving side: the same
    // offices and accounts, no figures.
    const Child seeded = phase(work, {QStringLiteral("seed"), work});
    if (!seeded.ok)
        return 1;
    bool checked = true;   // every check of the results so far
    // The seed's row count comes back as text in its RESULT line, is read as a double and is
    // converted back.
    const qint64 rows = qint64(seeded.value(QStringLiteral("rows")));
    const QString sender = QDir(work).filePath(QStringLiteral("sender"));
    const QString receiverTemplate = QDir(work).filePath(QStringLiteral("receiver.db"));
    const QString toolScript = QDir(work).filePath(QStringLiteral("tool_per_office.sql"));
    const QString plainToolScript = QDir(work).filePath(QStringLiteral("tool_plain.sql"));
    std::printf("region: %lld offices (%lld send a folder, %d main branches keep %d offices), %lld rows, one closing date;"
                " made in %.1f s\n\n",
                qint64(region.allOffices.size()), qint64(region.senders.size()), size.mainBranches, size.mainBranches + size.keepingTwo,
                rows, seeded.seconds);

    // Creation, both modes.
    const QString root = QDir(work).filePath(QStringLiteral("OVL_Data_File"));
    const QString sampleRoot = QDir(work).filePath(QStringLiteral("branchwise"));
    QList<double> poro, branch;
    long poroPeak = 0, branchPeak = 0;
    // Each run recreates the files in the same root and sample folder. The per-office times and
    // peak memory of both modes are kept.
    for (int run = 0; run < size.runs; ++run) {
        const Child a = phase(work, {QStringLiteral("create-poro"), sender, root});
        const Child b = phase(work, {QStringLiteral("create-branch"), sender, sampleRoot});
        if (!a.ok || !b.ok)
            return 1;
        poro << a.value(QStringLiteral("ms_per_office"));
        branch << b.value(QStringLiteral("ms_per_office"));
        poroPeak = qMax(poroPeak, long(a.value(QStringLiteral("peak_kb"))));
        branchPeak = qMax(branchPeak, long(b.value(QStringLiteral("peak_kb"))));
    }
    // Counts the folders the PO/RO runs left under root, after all runs.
    const int folders = int(DataExchange::receivedFolders(root).size());
    std::printf("create data files, PO/RO wise (%d offices):  median %.2f ms per office, peak %s\n", folders,
                median(poro), qPrintable(mb(poroPeak)));
    std::printf("create data files, branch wise (%d offices): median %.2f ms per office, peak %s\n\n",
                size.branchWiseSample, median(branch), qPrintable(mb(branchPeak)));

    // Append: ours and the tool's same work, alternated, each on a fresh copy.
    const QString receiver = QDir(work).filePath(QStringLiteral("receiver"));
    const QString receiverDb = QDir(receiver).filePath(QStringLiteral("database/zpt.db"));
    QDir().mkpath(receiver + QStringLiteral("/database"));
    const QString toolDb = QDir(work).filePath(QStringLiteral("tool.db"));
    QList<double> ours, tool, plain, oursCpu, toolCpu;
    long oursPeak = 0, toolPeak = 0;
    bool exact = true;
    QString checkReport;
    for (int run = 0; run < size.appendRuns; ++run) {
        // Every run starts both sides from fresh copies of the receiving template, so neither
        // appends into a database already filled.
        if (!copyFile(receiverTemplate, receiverDb) || !copyFile(receiverTemplate, toolDb))
            return 1;
        const Child a = phase(work, {QStringLiteral("append"), receiver, root});
        if (!a.ok)
            return 1;
        ours << a.value(QStringLiteral("s"));
        oursCpu << a.cpu;
        oursPeak = qMax(oursPeak, long(a.value(QStringLiteral("peak_kb"))));
        // The tool runs right after ours on the same disk, which alternates the two within each
        // run.
        const Child b = sqliteTool(work, toolDb, toolScript);
        if (!b.ok)
            return 1;
        tool << b.seconds;
        toolCpu << b.cpu;
        toolPeak = qMax(toolPeak, b.peakKb);
        checkReport.clear();
        // Checked on every run, and any failure sticks. checkReport keeps only the last run's
        // lines.
        exact = sameRows(QDir(sender).filePath(QStringLiteral("database/zpt.db")), receiverDb, &checkReport) && exact;
        // The tool's row counts are compared once, on the first run.
        if (run == 0) {
            // The race is fair only if the tool did the same work.
            const QString created = rowCounts(QDir(sender).filePath(QStringLiteral("database/zpt.db")));
            checked = Bench::expect(rowCounts(toolDb) == created,
                                    QStringLiteral("the sqlite3 tool's rows: %1; created: %2").arg(rowCounts(toolDb), created))
                && checked;
        }
    }
    // Times the plain import for information only; its rows are not checked.
    for (int run = 0; run < size.runs; ++run) {
        if (!copyFile(receiverTemplate, toolDb))
            return 1;
        const Child c = sqliteTool(work, toolDb, plainToolScript);
        if (!c.ok)
            return 1;
        plain << c.seconds;
    }
    // The ratio is ours over the tool's, so 12 s against 10 s prints 1.20x.
    const double oursS = median(ours), toolS = median(tool);
    std::printf("append all %d folders (All mode, one transaction per office), %d alternated runs each:\n"
                "  ours: median %.2f s, %.0f rows/s, peak %s\n",
                folders, size.appendRuns, oursS, rows / oursS, qPrintable(mb(oursPeak)));
    std::printf("  sqlite3 tool, same work (per office BEGIN, slice DELETE, .import, COMMIT): median %.2f s, peak %s\n",
                toolS, qPrintable(mb(toolPeak)));
    std::printf("  ratio %.2fx (goal <= 1.0x); processor time (user and system) %.2f s against %.2f s\n", oursS / toolS,
                median(oursCpu), median(toolCpu));
    QStringList pairs;   // the disk's sync times vary with what else runs: each race, to judge the median by
    for (int run = 0; run < ours.size(); ++run)
        pairs << QStringLiteral("%1/%2").arg(ours[run], 0, 'f', 2).arg(tool[run], 0, 'f', 2);
    std::printf("  each run, ours/tool in s: %s\n", qPrintable(pairs.join(u' ')));
    std::printf("  sqlite3 tool, plain .import per table (information): median %.2f s\n", median(plain));
    std::printf("appended rows equal the created ones: %s\n%s\n", exact ? "yes" : "NO", qPrintable(checkReport));
    checked = Bench::expect(exact, QStringLiteral("the appended rows differ from the created ones")) && checked;

    // Backup and the check of a backup, on the appended database.
    QList<double> backups, checks, integrity;
    double backupMb = 0;
    for (int run = 0; run < size.runs; ++run) {
        const Child c = phase(work, {QStringLiteral("backup"), receiver});
        if (!c.ok)
            return 1;
        backups << c.value(QStringLiteral("backup_s"));
        checks << c.value(QStringLiteral("check_s"));
        integrity << c.value(QStringLiteral("integrity_s"));
        backupMb = c.value(QStringLiteral("mb"));
    }
    std::printf("backup of the appended database (%.0f MB), %d runs:\n"
                "  Backup Database (copy, sync, check): median %.2f s\n"
                "  the check of a backup before a restore: median %.2f s, of which PRAGMA integrity_check %.2f s\n\n",
                backupMb, size.runs, median(backups), median(checks), median(integrity));

    // Report 21 on the appended database.
    const QString reports = QDir(receiver).filePath(QStringLiteral("Report Files"));
    QDir().mkpath(reports);
    // Report layouts are copied from the build folder's Report Files into the receiver's program
    // folder before any report phase opens them.
    const QString layouts = QStringLiteral(ORVALEN_BINARY_DIR "/Report Files");
    for (const QString &f : QDir(layouts).entryList(QDir::Files))
        copyFile(QDir(layouts).filePath(f), QDir(reports).filePath(f));
    const QString sqlFile = QDir(work).filePath(QStringLiteral("report21.sql"));
    // This first run traces the report's SQL into report21.sql for the tool. Its timings are not
    // kept.
    if (!phase(work, {QStringLiteral("report-view"), receiver, sqlFile}).ok)   // also warms the cache
        return 1;
    // An untimed tool run of the captured SQL, made before the timed loop.
    sqliteTool(work, receiverDb, sqlFile);
    QList<double> view, pdf, toolReport;
    long viewPeak = 0, pdfPeak = 0;
    QString pages;
    qint64 reportRows = 0;
    Money reportTotal;
    expectedReport(region, &reportRows, &reportTotal);
    for (int run = 0; run < size.runs; ++run) {
        const Child s = sqliteTool(work, receiverDb, sqlFile);
        const Child a = phase(work, {QStringLiteral("report-view"), receiver});
        const Child b = phase(work, {QStringLiteral("report-pdf"), receiver});
        if (!s.ok || !a.ok || !b.ok)
            return 1;
        // The viewer phase and the PDF phase must both show the seeded row count and grand total,
        // with the total compared as grouped text.
        for (const Child *c : {&a, &b})
            checked = Bench::expect(qint64(c->value(QStringLiteral("rows"))) == reportRows
                                        && c->values.value(QStringLiteral("grand_total")) == reportTotal.toGrouped(),
                                    QStringLiteral("report 21 shows %1 rows, grand total %2; the seed makes %3 rows, %4")
                                        .arg(c->values.value(QStringLiteral("rows")), c->values.value(QStringLiteral("grand_total")))
                                        .arg(reportRows)
                                        .arg(reportTotal.toGrouped()))
                && checked;
        toolReport << s.seconds;
        view << a.value(QStringLiteral("first_page_s"));
        pdf << b.value(QStringLiteral("pdf_s"));
        // The viewer's peak is the memory at its first page, and the PDF phase's peak is its
        // whole-process peak.
        viewPeak = qMax(viewPeak, long(a.value(QStringLiteral("first_page_hwm_kb"))));
        pdfPeak = qMax(pdfPeak, long(b.value(QStringLiteral("peak_kb"))));
        pages = b.values.value(QStringLiteral("pages"));
    }
    const double toolR = median(toolReport);
    std::printf("report 21, Region Wise Consolidated, class A (%s pages, %lld rows, grand total %s as seeded: %s):\n",
                qPrintable(pages), reportRows, qPrintable(reportTotal.toGrouped()), checked ? "yes" : "NO");
    std::printf("  sqlite3 tool, the report's SQL to /dev/null: median %.2f s\n", toolR);
    std::printf("  first page painted in the viewer:            median %.2f s, ratio %.2fx (goal <= 1.25x), peak %s (goal <= 120 MB)\n",
                median(view), median(view) / toolR, qPrintable(mb(viewPeak)));
    std::printf("  whole PDF:                                   median %.2f s, ratio %.2fx (goal <= 3x), peak %s\n",
                median(pdf), median(pdf) / toolR, qPrintable(mb(pdfPeak)));
    std::fflush(stdout);
    // Returns 1 when any check failed, even though every phase ran.
    return checked ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Every process, the bench and each phase alike, holds a RuntimeFolder for as long as main
    // runs.
    const Bench::RuntimeFolder runtime;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only the report needs widgets; the other phases, and the bench itself
    // (whose memory its children would otherwise count), do without.
    const bool widgets = argc > 2 && QByteArray(argv[2]).startsWith("report");
    // Called as program --phase name, argv[2] is the phase name, and argc > 2 keeps the read
    // within the arguments.
    std::unique_ptr<QCoreApplication> app(widgets ? new QApplication(argc, argv) : new QCoreApplication(argc, argv));
    QStringList args = QCoreApplication::arguments();
    small = Bench::takeSmallFlag(&args);
    // A line at a time, so that what the bench prints and what a failing
    // phase prints on stderr come in the order they happened.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Set after takeSmallFlag and before any phase or the bench reads size.
    size = small ? Small : Full;
    // A child is recognised by --phase in args[1], and the rest of the list is the phase's own
    // arguments.
    if (args.size() > 2 && args[1] == QStringLiteral("--phase"))
        return runPhase(args.mid(2));
    return runBench();
}
