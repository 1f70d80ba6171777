#include "connection.h"

#include "appstate.h"
#include "databasefile.h"
#include "datasource.h"
#include "schema.h"

#include "core/values/messages.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
DataSourceResolver &resolver()
{
    static DataSourceResolver r;
    return r;
}

// Files a restore that did not finish may have left beside a missing
// database are offered in its place, never an empty database.
enum class Leftovers { None, PutInPlace, Kept };

Leftovers offerLeftovers(const QString &database)
{
    const QString shown = QDir::toNativeSeparators(database);
    const QList<QPair<QString, QString>> candidates{
        {DatabaseFile::previousFile(database), QStringLiteral("the database as it was before a restore")},
        {DatabaseFile::incomingFile(database), QStringLiteral("the copy a restore was putting in its place")}};
    bool found = false;
    for (const auto &[file, what] : candidates) {
        if (!QFileInfo::exists(file))
            continue;
        found = true;
        // A journal or log beside it is part of it.
        QString why;
        bool busy = false;
        if (!DatabaseFile::companions(file).isEmpty() && !DatabaseFile::settle(file, &why, &busy))
            continue;
        if (!DatabaseFile::whyNotADatabase(file).isEmpty())
            continue;
        // SQLite would take a journal or log of the missing database as the
        // new file's own.
        const QStringList orphans = DatabaseFile::companions(database);
        const QString asideFirst =
            orphans.isEmpty() ? QString()
                              : QStringLiteral("What SQLite left beside the missing database is moved aside first, "
                                               "under a name ending in \".set-aside\":\n%1\n\n")
                                    .arg(QDir::toNativeSeparators(orphans.join(u'\n')));
        if (!Messages::confirm(QStringLiteral("The database file\n%1\ndoes not exist, but a restore that did not finish "
                                              "left %2:\n%3\n\n%4Put it in place as the database?")
                                   .arg(shown, what, QDir::toNativeSeparators(file), asideFirst)))
            continue;
        DatabaseFile::Moves moved;
        bool placed = DatabaseFile::setAside(database, &moved, &why);
        if (placed && std::rename(QFile::encodeName(file).constData(), QFile::encodeName(database).constData()) != 0) {
            why = QString::fromLocal8Bit(std::strerror(errno));
            placed = false;
        }
        if (!placed) {
            DatabaseFile::moveBack(moved);
            Messages::critical(QStringLiteral("The file\n%1\ncannot be put in place of the database: %2")
                                   .arg(QDir::toNativeSeparators(file), why));
            return Leftovers::Kept;
        }
        return Leftovers::PutInPlace;
    }
    if (!found)
        return Leftovers::None;
    Messages::critical(QStringLiteral("The database file\n%1\ndoes not exist. The files a restore left beside it are "
                                      "kept as they are, and no new database has been created.")
                           .arg(shown));
    return Leftovers::Kept;
}

} // namespace

void setDataSourceResolver(DataSourceResolver r)
{
    resolver() = std::move(r);
}

bool OpenConnection()
{
    QString whyNot;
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
    db.close();
    const QString shown = QDir::toNativeSeparators(databaseFile);
    const QFileInfo info(databaseFile);
    // One copy of the program per database, for the whole run: taken before
    // anything is asked or opened.
    QString whyNot;
    const QString real = DatabaseFile::resolved(databaseFile);
    if (QFileInfo(real).dir().exists() && !DatabaseFile::lock(databaseFile, &whyNot)) {
        Messages::critical(whyNot);
        return false;
    }
    const Leftovers leftovers = info.exists() ? Leftovers::None : offerLeftovers(real);
    if (leftovers == Leftovers::Kept)
        return false;
    if (!info.exists() && leftovers == Leftovers::None) {
        // A moved folder or a missing share must never turn silently into an
        // empty database.
        if (!Messages::confirm(QStringLiteral("The database file\n%1\ndoes not exist.\n\n"
                                              "Create a new, empty database there?").arg(shown)))
            return false;
        if (!QDir().mkpath(info.absolutePath())) {
            Messages::critical(QStringLiteral("The folder %1 cannot be created.")
                                   .arg(QDir::toNativeSeparators(info.absolutePath())));
            return false;
        }
        if (!DatabaseFile::lock(databaseFile, &whyNot)) {
            Messages::critical(whyNot);
            return false;
        }
    } else if (const QFileInfo now(databaseFile); !now.isFile() || !now.isReadable()) {
        Messages::critical(QStringLiteral("The database file\n%1\ncannot be read.").arg(shown));
        return false;
    }
    if (!db.open(databaseFile)) {
        Messages::critical(QStringLiteral("The database file\n%1\ncannot be opened.\n\n%2")
                               .arg(shown, dbFailureText(db.lastError())));
        return false;
    }
    QString error;
    if (!Schema::migrate(db, &error)) {
        db.close();
        Messages::critical(QStringLiteral("The database file\n%1\ncannot be used.\n\n%2").arg(shown, error));
        return false;
    }
    return true;
}
