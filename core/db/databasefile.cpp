#include "databasefile.h"

#include "dbfailure.h"
#include "regularfile.h"
#include "schema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DatabaseFile {

namespace {

QAtomicInt probeCounter;

// Whether name still names the file open as fd.
bool sameFile(int fd, const QByteArray &name)
{
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::lstat(name.constData(), &named) == 0 && open.st_dev == named.st_dev
        && open.st_ino == named.st_ino;
}

std::function<void()> &lockStep()
{
    static std::function<void()> f;
    return f;
}

// This copy's lock: a lock of the system on the lock file, taken through a
// descriptor of its own. It belongs to that open file (flock), so closing
// another descriptor of the file lets nothing go, and it ends with the
// process however the process ends: a kill or a power cut leaves no lock,
// whatever the file holds.
struct HeldLock
{
    QString file;
    int fd = -1;

    void release()
    {
        if (fd < 0)
            return;
        // The name goes while the lock still keeps other copies off it, and
        // only where it is still this file's (a tool's temporary folder may
        // have gone with it).
        const QByteArray name = QFile::encodeName(file);
        if (sameFile(fd, name))
            ::unlink(name.constData());
        ::close(fd);
        fd = -1;
        file.clear();
    }
    ~HeldLock() { release(); }
};

HeldLock &held()
{
    static HeldLock h;
    return h;
}

int &waitSet()
{
    static int ms = -1;
    return ms;
}

std::function<int(const char *, const char *)> &renameFunction()
{
    static std::function<int(const char *, const char *)> f;
    return f;
}

QString notOurs()
{
    return QStringLiteral("The file is not an Orvalen database.");
}

// SQL as a comparison sees it: comments gone, letters in one case outside
// string literals, and a blank only where it parts two words. Layout and
// comments of a script never count; a changed word, type or clause does.
QString normalised(const QString &sql)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    bool blank = false;
    auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
            blank = true;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 1;
            blank = true;
            continue;
        }
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty() && isWord(out.back()) && isWord(c))
            out += u' ';
        blank = false;
        if (c == u'\'') {
            // A string literal stays as it is, doubled quotes and all.
            qsizetype end = i + 1;
            for (; end < n; ++end) {
                if (sql[end] != u'\'')
                    continue;
                if (end + 1 < n && sql[end + 1] == u'\'') {
                    ++end;
                    continue;
                }
                break;
            }
            out += sql.mid(i, end - i + 1);
            i = end;
            continue;
        }
        out += c.toLower();
    }
    return out;
}

// The one-off import reads soa0607, which the user brings into the
// database as a table or a view of their own.
bool isImportSource(const Schema::Object &o)
{
    return o.name.compare(QLatin1String("soa0607"), Qt::CaseInsensitive) == 0
        && (o.type == QLatin1String("table") || o.type == QLatin1String("view"));
}

// Empty when the file's schema (q is open on it) is the one this program
// makes for version: the same tables, not views, with the same columns and
// declared types, and no trigger, view or index of anyone else's. Else the
// first difference. Tables of its own a user added and the import's source
// are left alone.
QString schemaDifference(QSqlQuery &q, int version)
{
    const QList<Schema::Object> reference = Schema::objectsOf(version);
    const QList<Schema::Object> earlierForms = Schema::alsoMadeAs(version);
    if (reference.isEmpty())
        return QStringLiteral("Its version %1 is not one this program can check.").arg(version);
    QHash<QString, Schema::Object> present;   // by name, case-folded
    QList<Schema::Object> order;
    if (!q.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                               "ORDER BY rowid")))
        return QStringLiteral("The file is damaged or is not an Orvalen database.");
    while (q.next()) {
        const Schema::Object o{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), {}};
        present.insert(o.name.toCaseFolded(), o);
        order.append(o);
    }
    const auto altered = [](const QString &what) {
        return QStringLiteral("The database in the file is not as Orvalen makes it: %1.").arg(what);
    };
    for (const Schema::Object &want : reference) {
        const auto found = present.constFind(want.name.toCaseFolded());
        if (found == present.cend()) {
            if (want.type == QLatin1String("table"))
                return QStringLiteral("The file is not a whole Orvalen database: the table %1 is missing.").arg(want.name);
            return altered(QStringLiteral("the %1 %2 is missing").arg(want.type, want.name));
        }
        if (found->type != want.type)
            return altered(QStringLiteral("the %1 %2 is a %3").arg(want.type, want.name, found->type));
        if (want.type == QLatin1String("table")) {
            QList<Schema::Column> columns;
            q.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"));
            q.addBindValue(want.name);
            if (q.exec())
                while (q.next())
                    columns.append({q.value(0).toString(), q.value(1).toString()});
            for (qsizetype i = 0; i < want.columns.size(); ++i) {
                const Schema::Column &c = want.columns[i];
                const auto same = std::find_if(columns.cbegin(), columns.cend(), [&](const Schema::Column &have) {
                    return have.name.compare(c.name, Qt::CaseInsensitive) == 0;
                });
                if (same == columns.cend())
                    return QStringLiteral("The file is not a whole Orvalen database: the table %1 has no column %2.")
                        .arg(want.name, c.name);
                if (same->type.compare(c.type, Qt::CaseInsensitive) != 0)
                    return altered(QStringLiteral("the column %1 of the table %2 is declared %3, where Orvalen declares %4")
                                       .arg(c.name, want.name, same->type.isEmpty() ? QStringLiteral("without a type") : same->type,
                                            c.type));
            }
            for (const Schema::Column &have : std::as_const(columns))
                if (!std::any_of(want.columns.cbegin(), want.columns.cend(), [&](const Schema::Column &c) {
                        return c.name.compare(have.name, Qt::CaseInsensitive) == 0;
                    }))
                    return altered(QStringLiteral("the table %1 has a column %2 that Orvalen does not make").arg(want.name, have.name));
        }
        // Constraints, collations, column order, a view's query, a
        // trigger's action: all in the statement that made it.
        const auto sameAs = [&](const Schema::Object &o) { return normalised(found->sql) == normalised(o.sql); };
        if (!sameAs(want) && std::none_of(earlierForms.cbegin(), earlierForms.cend(), [&](const Schema::Object &o) {
                return o.name.compare(want.name, Qt::CaseInsensitive) == 0 && o.type == want.type && sameAs(o);
            }))
            return altered(QStringLiteral("the %1 %2 is not as Orvalen makes it").arg(want.type, want.name));
    }
    for (const Schema::Object &o : std::as_const(order)) {
        if (o.type == QLatin1String("table") || isImportSource(o))
            continue;
        const bool ours = std::any_of(reference.cbegin(), reference.cend(),
                                      [&](const Schema::Object &want) { return want.name.compare(o.name, Qt::CaseInsensitive) == 0; });
        if (!ours)
            return altered(QStringLiteral("it has the %1 %2, which Orvalen does not make").arg(o.type, o.name));
    }
    return QString();
}

// What the lock file says of its owner: "pid\nprogram\nhost\n", as
// QLockFile writes it, so that an earlier build of Orvalen that meets it
// reads a living owner too.
QByteArray ownerDetails()
{
    const QString program = QCoreApplication::instance()
        ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
        : QStringLiteral("orvalen");
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + QFile::encodeName(program) + '\n'
        + QSysInfo::machineHostName().toUtf8() + '\n';
}

// " (process 4711 on this computer)" for the copy that holds a lock, as its
// file names it; empty where it names none, or a process of this computer
// that has ended (the file may be older than the lock, which only the
// system keeps).
QString ownerNamed(const QByteArray &details)
{
    const QList<QByteArray> lines = details.split('\n');
    bool numbered = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&numbered);
    if (!numbered || pid <= 0)
        return QString();
    const QString host = QString::fromUtf8(lines.value(2).trimmed());
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return QStringLiteral(" (process %1 on %2)").arg(pid).arg(host);
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return QString();
    return QStringLiteral(" (process %1 on this computer)").arg(pid);
}

enum class Taking { Taken, Held, NotPlain, Failed, NotLocked };

// Takes the lock of the system on the lock file without waiting for it:
// Taken (fd kept), Held by a living process (its details read), NotPlain,
// Failed to open it or NotLocked once open (errno in *error). A file this user may read but not write
// carries the lock all the same: only the details stay unwritten, which only
// name the owner.
Taking takeLock(const QString &file, int *fd, QByteArray *details, int *error)
{
    const QByteArray name = QFile::encodeName(file);
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    // A copy that let go of its lock removes its name before another can
    // lock the file: one taken under a name that has gone since is tried again.
    for (int tries = 0; tries < 8; ++tries) {
        bool writable = true;
        int f = ::open(name.constData(), O_RDWR | O_CREAT | flags, 0644);
        int why = errno;
        if (f < 0 && (why == EACCES || why == EPERM || why == EROFS) && QFileInfo::exists(file)) {
            writable = false;
            f = ::open(name.constData(), O_RDONLY | flags);
            why = errno;
        }
        if (f < 0) {
            *error = why;
            return Taking::Failed;
        }
        struct stat mine;
        if (::fstat(f, &mine) != 0 || !S_ISREG(mine.st_mode)) {
            ::close(f);
            return Taking::NotPlain;
        }
        if (lockStep())
            lockStep()();
        if (::flock(f, LOCK_EX | LOCK_NB) != 0) {
            why = errno;
            if (why != EWOULDBLOCK) {
                ::close(f);
                *error = why;
                return Taking::NotLocked;
            }
            details->resize(512);
            const ssize_t n = ::pread(f, details->data(), size_t(details->size()), 0);
            details->resize(n > 0 ? qsizetype(n) : 0);
            ::close(f);
            return Taking::Held;
        }
        if (!sameFile(f, name)) {
            ::close(f);
            continue;
        }
        if (writable) {
            const QByteArray own = ownerDetails();
            if (::ftruncate(f, 0) == 0)
                (void)::pwrite(f, own.constData(), size_t(own.size()), 0);
        }
        *fd = f;
        return Taking::Taken;
    }
    *error = EAGAIN;
    return Taking::NotLocked;
}

} // namespace

bool isDamage(int sqliteCode)
{
    const int primary = sqliteCode & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isBusy(int sqliteCode)
{
    const int primary = sqliteCode & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool isFull(int sqliteCode)
{
    return (sqliteCode & 0xff) == SQLITE_FULL;
}

namespace {

// A descriptor of a database file to look at its locks through, kept open:
// closing any descriptor of a file lets go every lock this process holds on
// it, its own SQLite connections' among them. One of a file that has since
// been deleted is closed: nobody can reach that file to be kept out of it.
int lookingDescriptor(const QString &file)
{
    static QHash<QPair<quint64, quint64>, int> kept;
    for (auto it = kept.begin(); it != kept.end();) {
        struct stat st;
        if (::fstat(it.value(), &st) == 0 && st.st_nlink > 0) {
            ++it;
            continue;
        }
        ::close(it.value());
        it = kept.erase(it);
    }
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return -1;
    const QPair<quint64, quint64> id{quint64(st.st_dev), quint64(st.st_ino)};
    if (const auto it = kept.constFind(id); it != kept.cend())
        return it.value();
    const int fd = RegularFile::open(file, O_RDONLY, nullptr);
    if (fd >= 0)
        kept.insert(id, fd);
    return fd;
}

} // namespace

Holder lockHolder(const QString &file)
{
    const int fd = lookingDescriptor(resolved(file));
    if (fd < 0)
        return Holder::None;
    // SQLite's pending byte, then its reserved byte, then its 510 shared
    // bytes: a reader holds the shared bytes for reading, a writer the
    // reserved byte, and an exclusive lock the shared bytes for writing.
    // An open file description's probe sees every process's locks, this
    // one's too.
    const auto conflicting = [fd](off_t start, off_t length) {
        struct flock range = {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        range.l_start = start;
        range.l_len = length;
        return ::fcntl(fd, F_OFD_GETLK, &range) == 0 ? range.l_type : F_UNLCK;
    };
    constexpr off_t pending = 0x40000000;
    const int shared = conflicting(pending + 2, 510);
    const int reserved = conflicting(pending + 1, 1);
    if (shared == F_WRLCK)
        return Holder::Exclusive;
    if (reserved != F_UNLCK)
        return Holder::Writer;
    return shared == F_RDLCK ? Holder::Reader : Holder::None;
}

bool isDamaged(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return false;
    // Immutable: no lock is taken, so a lock the caller holds is no hindrance,
    // and nothing is written or left beside it.
    QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    url.setQuery(QStringLiteral("immutable=1"));
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(url.toString(QUrl::FullyEncoded).toUtf8().constData(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    bool damaged = isDamage(rc);
    sqlite3_stmt *check = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW)
            damaged = qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)), "ok") != 0;
        else
            damaged = isDamage(rc);
    } else {
        damaged = damaged || isDamage(rc);
    }
    sqlite3_finalize(check);
    sqlite3_close_v2(db);
    return damaged;
}

QString incomingFile(const QString &database)
{
    return database + QStringLiteral(".restoring");
}

QString previousFile(const QString &database)
{
    return database + QStringLiteral(".previous");
}

QString resolved(const QString &path)
{
    const QFileInfo info(path);
    if (const QString real = info.canonicalFilePath(); !real.isEmpty())
        return real;
    // A file still to be made: the link that names it followed to its end,
    // and the folder it is to be made in.
    QString file = info.absoluteFilePath();
    for (int hops = 0; hops < 40 && QFileInfo(file).isSymLink(); ++hops)
        file = QFileInfo(file).symLinkTarget();
    const QFileInfo target(file);
    const QString folder = QFileInfo(target.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? file : QDir(folder).filePath(target.fileName());
}

QStringList companions(const QString &file)
{
    QStringList out;
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QString beside = file + QLatin1String(suffix);
        if (QFileInfo(beside).exists() || QFileInfo(beside).isSymLink())
            out << beside;
    }
    return out;
}

QString removeWithCompanions(const QString &file)
{
    const auto removed = [](const QString &name, QString *why) {
        const QByteArray path = QFile::encodeName(name);
        // Nothing there is nothing to remove: a read-only file system would
        // refuse the unlink all the same.
        struct stat info;
        if ((::lstat(path.constData(), &info) != 0 && errno == ENOENT) || ::unlink(path.constData()) == 0)
            return true;
        *why = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(name),
                                            QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };
    // The file goes first, its journal or log only once it is gone: a kill
    // or a failure between leaves a journal whose file is gone, which nothing
    // reads and this call removes before a file is made under the name again.
    // The other order could leave the file without the journal it needs, to
    // be read as whole while it holds half a change.
    QString why;
    if (!removed(file, &why))
        return why;
    for (const QString &c : companions(file))
        if (!removed(c, &why))
            return why;
    return QString();
}

bool isMissing(const QString &file)
{
    const QFileInfo info(file);
    return !info.isFile() || info.size() == 0;
}

Sameness compare(const QString &a, const QString &b)
{
    struct stat x, y;
    if (::stat(QFile::encodeName(a).constData(), &x) != 0 || ::stat(QFile::encodeName(b).constData(), &y) != 0
        || !S_ISREG(x.st_mode) || !S_ISREG(y.st_mode))
        return Sameness::Different;
    if (x.st_dev == y.st_dev && x.st_ino == y.st_ino)
        return Sameness::SameFile;
    if (x.st_size != y.st_size)
        return Sameness::Different;
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return Sameness::Different;
    while (!fa.atEnd())
        if (fa.read(1 << 20) != fb.read(1 << 20))
            return Sameness::Different;
    return Sameness::SameBytes;
}

bool settle(const QString &file, QString *why, bool *busy)
{
    *busy = false;
    // SQLite would open a pipe beside it and wait on it for good.
    if (const QString strange = notAFile(file); !strange.isEmpty()) {
        *why = strange + QStringLiteral(", not a file");
        return false;
    }
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        // A writer's commit is waited for a moment.
        sqlite3_busy_timeout(db, busyWait());
        // The first read rolls a journal back, or opens the log; closing
        // the last connection folds the log in.
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        *busy = isBusy(rc);
        *why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    }
    sqlite3_close_v2(db);
    return rc == SQLITE_OK;
}

QString notAFile(const QString &file)
{
    for (const QString &f : QStringList{file} + companions(file))
        if (const QString kind = RegularFile::otherKind(f); !kind.isEmpty())
            return QStringLiteral("%1 is %2").arg(QDir::toNativeSeparators(f), kind);
    return QString();
}

int busyWait()
{
    return waitSet() < 0 ? 2000 : waitSet();
}

void setBusyWaitForTests(int milliseconds)
{
    waitSet() = milliseconds;
}

bool rename(const QString &from, const QString &to, Unmoved *failed)
{
    const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
    if ((renameFunction() ? renameFunction()(a.constData(), b.constData()) : std::rename(a.constData(), b.constData()))
        == 0)
        return true;
    if (failed)
        *failed = {from, errno};
    return false;
}

void setRenameForTests(std::function<int(const char *, const char *)> f)
{
    renameFunction() = std::move(f);
}

bool setAside(const QString &database, Moves *moved, Unmoved *failed)
{
    for (const QString &file : companions(database)) {
        // A name taken, even by a link that leads nowhere, is never renamed over.
        QString aside = file + QStringLiteral(".set-aside");
        for (int n = 2; QFileInfo(aside).exists() || QFileInfo(aside).isSymLink(); ++n)
            aside = file + QStringLiteral(".%1.set-aside").arg(n);
        if (!rename(file, aside, failed))
            return false;
        moved->append({file, aside});
    }
    return true;
}

Moves moveBack(const Moves &moved)
{
    Moves stayed;
    for (auto m = moved.crbegin(); m != moved.crend(); ++m)
        if (!rename(m->second, m->first, nullptr))
            stayed.append(*m);
    return stayed;
}

QString movesNamed(const Moves &moves)
{
    QStringList lines;
    for (const auto &m : moves)
        lines << QStringLiteral("%1 (kept as %2)").arg(QDir::toNativeSeparators(m.first), QDir::toNativeSeparators(m.second));
    return lines.join(u'\n');
}

QString whyNotADatabase(const QString &file)
{
    const QFileInfo info(file);
    if (const QString kind = RegularFile::otherKind(file); !kind.isEmpty())
        return QStringLiteral("The file is %1, not a database file.").arg(kind);
    if (!info.isFile() || !info.isReadable())
        return QStringLiteral("The file cannot be read.");
    if (const QStringList beside = companions(file); !beside.isEmpty())
        return QStringLiteral("The file is not read without %1, which SQLite keeps beside it.")
            .arg(QDir::toNativeSeparators(beside.join(QStringLiteral(", "))));
    {
        QFile f(file);
        const QByteArray head = f.open(QIODevice::ReadOnly) ? f.read(100) : QByteArray();
        if (head.size() < 100 || !head.startsWith(QByteArray("SQLite format 3", 16)))
            return notOurs();
        // Bytes 18 and 19: 2 for a database in write-ahead-log mode, which
        // would bring files of its own; this program's are never so.
        if (head[18] == 2 || head[19] == 2)
            return QStringLiteral("The file is in write-ahead-log mode, which Orvalen databases never are.");
    }
    const QString name = QStringLiteral("orvalen-probe-%1").arg(probeCounter.fetchAndAddRelaxed(1));
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // Read only and immutable: looking neither changes the file nor
        // leaves a journal beside it (and none lies there, see above).
        QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
        url.setQuery(QStringLiteral("immutable=1"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        if (!db.open()) {
            why = QStringLiteral("The file cannot be opened: %1").arg(db.lastError().text());
        } else {
            QSqlQuery q(db);
            int version = 0;
            // The whole check: every page, and every index against its
            // table (a row an index misses reads differently by key and by scan).
            if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next()) {
                const int code = q.lastError().nativeErrorCode().toInt() & 0xff;
                why = (code == SQLITE_CORRUPT || code == SQLITE_NOTADB ? QStringLiteral("The file is damaged: %1")
                                                                        : QStringLiteral("The file cannot be read: %1"))
                          .arg(q.lastError().databaseText());
            } else if (const QString found = q.value(0).toString(); found != QLatin1String("ok")) {
                why = QStringLiteral("The file is damaged: %1").arg(found);
            } else if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next() || (version = q.value(0).toInt()) < 1) {
                why = notOurs();
            } else if (version > Schema::latestVersion()) {
                why = QStringLiteral("The file was made by a newer version of Orvalen.");
            } else {
                why = schemaDifference(q, version);
            }
            q.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return why;
}

void setLockStepForTests(std::function<void()> beforeLocking)
{
    lockStep() = std::move(beforeLocking);
}

bool lock(const QString &database, QString *whyNot, const QString &namedBy)
{
    // Two paths to one file (a link) are one database.
    const QString file = resolved(database) + QStringLiteral(".lock");
    if (held().fd >= 0 && held().file == file)
        return true;
    QString named = QStringLiteral("The database file\n%1\n").arg(QDir::toNativeSeparators(database));
    if (!namedBy.isEmpty())
        named += QStringLiteral("(the file the data source %1 names)\n").arg(namedBy);
    const QString lockShown = QDir::toNativeSeparators(file);
    const auto notPlain = [&](const QString &what) {
        *whyNot = named + QStringLiteral("cannot be locked for this copy of Orvalen: its lock\n%1\nis %2, so it is no "
                                         "lock of Orvalen's. Remove it, then try again.")
                              .arg(lockShown, what);
        return false;
    };
    // Orvalen's lock is always a plain file; anything else under its name
    // would be read as a lock of an unknown owner.
    if (const QFileInfo info(file); info.isSymLink() || (info.exists() && !info.isFile())) {
        const QString kind = RegularFile::otherKind(file);
        return notPlain(info.isSymLink() ? QStringLiteral("a link, not a plain file")
                        : kind.isEmpty() ? QStringLiteral("not a plain file")
                                         : QStringLiteral("%1, not a plain file").arg(kind));
    }
    int fd = -1;
    int error = 0;
    QByteArray details;
    const Taking taking = takeLock(file, &fd, &details, &error);
    switch (taking) {
    case Taking::Taken:
        break;
    case Taking::Held:
        // Only a living process holds a lock of the system.
        *whyNot = named + QStringLiteral("is in use by another copy of Orvalen%1.\n\n"
                                         "Only one copy of the program may work on a database at a time: close the "
                                         "other copy first.\n\nIts lock is the file\n%2\nOnce you know that the "
                                         "other copy is closed, also when it ran on another computer, that file "
                                         "may be deleted.")
                              .arg(ownerNamed(details), lockShown);
        return false;
    case Taking::NotPlain:
        return notPlain(QStringLiteral("not a plain file"));
    case Taking::Failed:
    case Taking::NotLocked:
        DbFailure::Failure failure = DbFailure::ofFile(error, file, QStringLiteral("the lock file"),
                                                       ownerDetails().size());
        // Open, yet not locked: whatever the system's reason, it kept no lock there.
        if (taking == Taking::NotLocked)
            failure.kind = DbFailure::Kind::NotLocked;
        *whyNot = DbFailure::told(named + QStringLiteral("cannot be locked for this copy of Orvalen"), failure,
                                  DbFailure::Place::Start);
        return false;
    }
    // A lock on another database (the data source now names another file) goes.
    held().release();
    held().fd = fd;
    held().file = file;
    return true;
}

} // namespace DatabaseFile
