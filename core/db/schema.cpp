/*
 * Versions the database through SQLite's user_version, using the .sql scripts in the :/schema
 * resource folder. Script i, counting from 0 in name order, brings version i to i+1. migrate runs
 * every script still missing, one transaction each, and records the new version in the same
 * transaction. objectsOf replays the first N scripts into an in-memory database to list what a
 * file of version N must hold, and alsoMadeAs adds the other forms some versions were built in.
 * splitStatements cuts each script into statements that are run one at a time.
 */
#include "schema.h"

#include "dbconnection.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>

static void initSchemaResource()
{
    // Q_INIT_RESOURCE must be called outside any namespace, hence this static helper.
    Q_INIT_RESOURCE(schema);
}

namespace Schema {

namespace {
QStringList scripts()
{
    initSchemaResource();
    // Name order is version order, so script names must sort in the order their steps run.
    QStringList files = QDir(QStringLiteral(":/schema")).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (QString &f : files)
        f.prepend(QStringLiteral(":/schema/"));
    return files;
}
} // namespace

int latestVersion()
{
    // The latest version is simply the number of scripts.
    return int(scripts().size());
}

int version(DbConnection &db)
{
    QSqlQuery q;
    // -1 tells a failed query from a version-0 file.
    if (!db.run(q, QStringLiteral("PRAGMA user_version")) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// Comment and blank lines are skipped only between statements. A trigger's body holds inner ";",
// so a statement that begins with CREATE TRIGGER ends only at a line that reads END;. Other
// statements end at a line ending in ";". For "CREATE TABLE a(x);", then a trigger whose body
// spans three lines and ends in "END;", the result is two statements. A tail with no ";" is still
// returned.
QStringList splitStatements(const QString &script)
{
    QStringList out;
    QString current;
    bool inTrigger = false;
    const QStringList lines = script.split(u'\n');
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (current.isEmpty() && (line.isEmpty() || line.startsWith(QStringLiteral("--"))))
            continue;
        if (current.isEmpty())
            inTrigger = line.startsWith(QStringLiteral("CREATE TRIGGER"), Qt::CaseInsensitive);
        current += raw + u'\n';
        const bool ends = inTrigger ? line.compare(QStringLiteral("END;"), Qt::CaseInsensitive) == 0
                                    : line.endsWith(u';');
        if (ends) {
            out << current.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

namespace {
bool migrateTo(DbConnection &db, QStringList files, QString *error);
}

bool migrate(DbConnection &db, QString *error)
{
    return migrateTo(db, scripts(), error);
}

QList<Object> objectsOf(int version)
{
    QList<Object> out;
    DbConnection db;
    // A version below 1 gives an empty list. A fresh :memory: database is at version 0 and holds
    // nothing, so it passes migrateTo's empty-file check.
    if (version < 1 || !db.open(QStringLiteral(":memory:")) || !migrateTo(db, scripts().mid(0, version), nullptr))
        return out;
    QSqlQuery objects;
    // rowid order follows creation order. The underscore is escaped because _ is a wildcard in
    // LIKE, and unescaped it would also drop names such as "sqliteX".
    if (!db.run(objects, QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' "
                                        "ESCAPE '\\' ORDER BY rowid")))
        return out;
    while (objects.next()) {
        Object o{objects.value(0).toString(), objects.value(1).toString(), objects.value(2).toString(), {}};
        if (o.type == QLatin1String("table")) {
            QSqlQuery info;
            db.run(info, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {o.name});
            while (info.next())
                o.columns.append({info.value(0).toString(), info.value(1).toString()});
        }
        out.append(o);
    }
    return out;
}

QList<Object> alsoMadeAs(int version)
{
    struct Form
    {
        int firstVersion;
        int lastVersion;
        const char *name;
        int asMadeBy;   // the step that makes it so now
    };
    // Builds made versions 4 to 6 with the ledger total as step 7 makes it.
    static const Form forms[] = {{4, 6, "QTOTALACCCHEQUE", 7}};
    QList<Object> out;
    for (const Form &f : forms) {
        if (version < f.firstVersion || version > f.lastVersion)
            continue;
        for (const Object &o : objectsOf(f.asMadeBy))
            if (o.name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
                out.append(o);
    }
    return out;
}

namespace {
bool migrateTo(DbConnection &db, QStringList files, QString *error)
{
    const int current = version(db);
    if (current < 0) {
        if (error)
            *error = dbFailureText(db.lastError());
        return false;
    }
    // files.size() is the version this list of scripts reaches, so a higher version comes from a
    // newer program.
    if (current > files.size()) {
        if (error)
            *error = QStringLiteral("The database was made by a newer version of Orvalen (version %1).").arg(current);
        return false;
    }
    if (current == 0) {
        // Version 0 is a new, empty file; tables without a version belong to
        // some other program, and we do not write into it.
        QSqlQuery q;
        if (!db.run(q, QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next() || q.value(0).toInt() > 0) {
            if (error)
                *error = QStringLiteral("The file is not an Orvalen database.");
            return false;
        }
    }
    for (int v = current; v < files.size(); ++v) {
        QFile f(files[v]);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = f.errorString();
            return false;
        }
        const QString script = QString::fromUtf8(f.readAll());
        // A failed statement returns without a commit. The versions committed by earlier scripts
        // stay, and this script's changes are left uncommitted.
        Transaction tx(db);
        for (const QString &statement : splitStatements(script)) {
            if (!db.execute(statement)) {
                if (error)
                    *error = dbFailureText(db.lastError());
                return false;
            }
        }
        // The version is set in the same transaction as the script's changes, so they commit
        // together or not at all.
        if (!db.execute(QStringLiteral("PRAGMA user_version = %1").arg(v + 1)) || !tx.commit()) {
            if (error)
                *error = dbFailureText(db.lastError());
            return false;
        }
    }
    return true;
}
} // namespace

} // namespace Schema
