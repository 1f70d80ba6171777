/*
 * Opens the shared connection in appState() on a database file. OpenConnection gets the file from
 * a resolver set by setDataSourceResolver, or from the data source when none is set, and passes it
 * to OpenConnectionTo. That function closes any earlier connection and asks before making the
 * folder of a missing file. It rejects a path that is not a readable file, then opens the file and
 * migrates its schema, closing again if migration fails. Each failure shows one message and
 * returns false; a declined question returns false with no further message.
 */
#include "connection.h"

#include "appstate.h"
#include "datasource.h"
#include "messages.h"
#include "schema.h"

#include <QDir>
#include <QFileInfo>

namespace {
// A function-local static, so it is built on first use; it stays empty until setDataSourceResolver
// stores a function.
DataSourceResolver &resolver()
{
    static DataSourceResolver r;
    return r;
}
} // namespace

void setDataSourceResolver(DataSourceResolver r)
{
    resolver() = std::move(r);
}

bool OpenConnection()
{
    QString whyNot;
    // A set resolver replaces the lookup entirely; an empty one, the default, falls back to the
    // data source.
    const QString file = resolver() ? resolver()(&whyNot) : DataSource::databaseFile(&whyNot);
    if (file.isEmpty()) {
        appState().db.close();
        Messages::critical(whyNot.isEmpty() ? QStringLiteral("The database cannot be found.") : whyNot);
        return false;
    }
    return OpenConnectionTo(file);
}

bool OpenConnectionTo(const QString &databaseFile)
{
    DbConnection &db = appState().db;
    // Closed before any check, so the earlier file's connection is gone even when this open fails.
    db.close();
    const QString shown = QDir::toNativeSeparators(databaseFile);
    const QFileInfo info(databaseFile);
    if (!info.exists()) {
        // A moved folder or a missing share must never turn silently into an
        // empty database.
        if (!Messages::confirm(QStringLiteral("The database file\n%1\ndoes not exist.\n\n"
                                              "Create a new, empty database there?").arg(shown)))
            return false;
        // QDir::mkpath also returns true when the folder already exists, so only a folder that
        // cannot be made stops here.
        if (!QDir().mkpath(info.absolutePath())) {
            Messages::critical(QStringLiteral("The folder %1 cannot be created.")
                                   .arg(QDir::toNativeSeparators(info.absolutePath())));
            return false;
        }
    } else if (!info.isFile() || !info.isReadable()) {
        Messages::critical(QStringLiteral("The database file\n%1\ncannot be read.").arg(shown));
        return false;
    }
    if (!db.open(databaseFile)) {
        Messages::critical(QStringLiteral("The database file\n%1\ncannot be opened.\n\n%2")
                               .arg(shown, dbFailureText(db.lastError())));
        return false;
    }
    QString error;
    // Migration runs on every open, a just-confirmed new file included; on failure the connection
    // is closed so no window works on that file.
    if (!Schema::migrate(db, &error)) {
        db.close();
        Messages::critical(QStringLiteral("The database file\n%1\ncannot be used.\n\n%2").arg(shown, error));
        return false;
    }
    return true;
}
