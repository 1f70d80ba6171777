#include "restoreleftovers.h"

#include "databasefile.h"

#include <QDir>
#include <QFileInfo>

namespace RestoreLeftovers {

QList<Leftover> beside(const QString &database)
{
    QList<Leftover> found;
    // An empty file is a missing database: nothing is the same as it.
    const bool inUse = QFileInfo(database).isFile() && QFileInfo(database).size() > 0;
    for (const Kind kind : {Kind::Previous, Kind::Incoming}) {
        const QString file =
            kind == Kind::Previous ? DatabaseFile::previousFile(database) : DatabaseFile::incomingFile(database);
        if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())
            continue;
        Leftover l{file, kind, {}, {}};
        // A journal or log beside it is part of it.
        QString why;
        bool busy = false;
        if (!DatabaseFile::companions(file).isEmpty() && !DatabaseFile::settle(file, &why, &busy)) {
            l.notWhole = why;
        } else {
            switch (inUse ? DatabaseFile::compare(file, database) : DatabaseFile::Sameness::Different) {
            case DatabaseFile::Sameness::SameFile:
                l.redundant = QStringLiteral("which is the database in use under a second name");
                break;
            case DatabaseFile::Sameness::SameBytes:
                l.redundant = QStringLiteral("a copy with the same bytes as the database in use");
                break;
            case DatabaseFile::Sameness::Different:
                l.notWhole = DatabaseFile::whyNotADatabase(file);
                break;
            }
        }
        found.append(l);
    }
    return found;
}

QStringList setAsideBeside(const QString &database)
{
    const QFileInfo info(database);
    QStringList patterns;
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        patterns << info.fileName() + QLatin1String(suffix) + QStringLiteral("*.set-aside");
    QStringList out;
    for (const QString &name : QDir(info.absolutePath()).entryList(patterns, QDir::Files | QDir::System | QDir::Hidden, QDir::Name))
        out << QDir(info.absolutePath()).filePath(name);
    return out;
}

QString named(const QList<Leftover> &leftovers)
{
    QStringList lines;
    for (const Leftover &l : leftovers) {
        QString what = l.kind == Kind::Previous ? QStringLiteral("the database as it was before a restore")
                                                : QStringLiteral("the copy of a backup that a restore was putting in "
                                                                 "its place");
        if (!l.redundant.isEmpty())
            what += QStringLiteral(", ") + l.redundant;
        else if (!l.notWhole.isEmpty())
            what += QStringLiteral(", not a whole database: ") + l.notWhole;
        lines << QStringLiteral("%1\n(%2)").arg(QDir::toNativeSeparators(l.file), what);
    }
    return lines.join(u'\n');
}

} // namespace RestoreLeftovers
