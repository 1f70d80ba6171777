/*
 * Finds the database as it was before a restore and the incoming copy that lie beside a database
 * file, and words every message about them. beside builds a Leftover for each file found and says
 * whether it is redundant or not a whole database. decide sorts them into what goes unasked, what
 * is asked about and what is kept. question words the one question, and remove deletes each file
 * with its companions. goneNote and stayedNote report the outcome. Callers pass the same database
 * path and Meeting to each step, so the filtering and the wording agree.
 */
#include "restoreleftovers.h"

#include "databasefile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace RestoreLeftovers {

QList<Leftover> beside(const QString &database)
{
    QList<Leftover> found;
    // Nothing is the same as a missing database.
    const bool inUse = !DatabaseFile::isMissing(database);
    for (const Kind kind : {Kind::Previous, Kind::Incoming}) {
        const QString file =
            kind == Kind::Previous ? DatabaseFile::previousFile(database) : DatabaseFile::incomingFile(database);
        // exists follows links and is false for a dangling link; isSymLink keeps such a link on
        // the list so it is still reported.
        if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())
            continue;
        Leftover l{file, kind, {}, {}};
        // A journal or log beside it is part of it.
        QString why;
        bool busy = false;
        // settle runs only when a journal or log lies beside the file. If it fails, its reason
        // becomes notWhole and no comparison is made.
        if (!DatabaseFile::companions(file).isEmpty() && !DatabaseFile::settle(file, &why, &busy)) {
            l.notWhole = why;
        } else {
            // Different also stands for "no database in use"; whyNotADatabase then decides whether
            // the file is whole.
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
        // A redundant reason is given in preference to a notWhole one, and a leftover shows at
        // most one of them.
        if (!l.redundant.isEmpty())
            what += QStringLiteral(", ") + l.redundant;
        else if (!l.notWhole.isEmpty())
            what += QStringLiteral(", not a whole database: ") + l.notWhole;
        lines << QStringLiteral("%1\n(%2)").arg(QDir::toNativeSeparators(l.file), what);
    }
    return lines.join(u'\n');
}

namespace {

QString native(const QString &file)
{
    return QDir::toNativeSeparators(file);
}

// What the start calls them; a restore calls their maker an earlier restore.
QString leftBy(Meeting meeting)
{
    return meeting == Meeting::Start ? QStringLiteral("what a restore that was stopped left")
                                     : QStringLiteral("what an earlier restore that was stopped left");
}

} // namespace

// At the start, anything QFileInfo does not see as a file, or that DatabaseFile::notAFile names,
// lands in no list. A previous file beside a missing database is always kept. Since beside makes
// no comparison for a missing database, an incoming file there has no redundant reason and is
// asked about.
Decision decide(const QString &database, Meeting meeting)
{
    const bool missing = DatabaseFile::isMissing(database);
    Decision d;
    for (const Leftover &l : beside(database)) {
        // The start never touches what is not a regular file of ours.
        if (meeting == Meeting::Start && (!QFileInfo(l.file).isFile() || !DatabaseFile::notAFile(l.file).isEmpty()))
            continue;
        if (l.kind == Kind::Previous && missing)
            d.kept << l;
        else
            (l.redundant.isEmpty() ? d.asked : d.redundant) << l;
    }
    return d;
}

QString question(const QString &database, const QList<Leftover> &asked, Meeting meeting, const QString &backupFolder,
                 const QString &backup)
{
    // Each count-dependent word follows this flag: one leftover gives "it", "lies" and "It may";
    // two give "them", "lie" and "They may".
    const bool one = asked.size() == 1;
    const QString it = one ? QStringLiteral("it") : QStringLiteral("them");
    QString where = leftBy(meeting);
    QString wayOn;
    QString ask;
    if (meeting == Meeting::Restore) {
        where += QStringLiteral(", under the %1 this restore works with").arg(one ? QStringLiteral("name")
                                                                                  : QStringLiteral("names"));
        ask = QStringLiteral("Delete %1, and restore %2? No restores nothing, and keeps %1.").arg(it, backup);
    } else {
        const auto whole = [](const Leftover &l) { return l.notWhole.isEmpty(); };
        // How to put a leftover in place is offered only at the start, and only when at least one
        // asked leftover is a whole database.
        if (std::any_of(asked.cbegin(), asked.cend(), whole))
            wayOn = QStringLiteral(" To put %1 in place of the database in use, move it into the backup folder%2and "
                                   "restore it from File, Data Restore.")
                        .arg(one ? QStringLiteral("it") : QStringLiteral("one that is a whole database"),
                             backupFolder.isEmpty() ? QStringLiteral(" ")
                                                    : QStringLiteral("\n%1\n").arg(native(backupFolder)));
        ask = QStringLiteral("Delete %1 now? No keeps %1, and this is asked again at the next start.").arg(it);
    }
    return QStringLiteral("Beside the database file\n%1\n%2 %3:\n%4\n\n%5 hold figures that the database in use "
                          "lacks.%6\n\n%7")
        .arg(native(database), one ? QStringLiteral("lies") : QStringLiteral("lie"), where, named(asked),
             one ? QStringLiteral("It may") : QStringLiteral("They may"), wayOn, ask);
}

Removal remove(const QList<Leftover> &leftovers)
{
    Removal r;
    for (const Leftover &l : leftovers) {
        // Each removal stands alone: one that fails does not stop the rest.
        if (const QString why = DatabaseFile::removeWithCompanions(l.file); why.isEmpty()) {
            r.gone << l;
        } else {
            r.stayed << l;
            // Appended in step with stayed, so why[i] is the reason for stayed[i].
            r.why << why;
        }
    }
    return r;
}

QString goneNote(const QString &database, const QList<Leftover> &gone, Meeting meeting)
{
    if (gone.isEmpty())
        return QString();
    // A restore gets a short note and does not explain why the files could go.
    if (meeting == Meeting::Restore)
        return QStringLiteral("What an earlier restore that was stopped left has been removed:\n%1").arg(named(gone));
    const bool one = gone.size() == 1;
    return QStringLiteral("Beside the database file\n%1\nlay %2:\n%3\n\n%4 nothing that the database in use lacks, "
                          "and %5 been removed.")
        .arg(native(database), leftBy(meeting), named(gone),
             one ? QStringLiteral("It held") : QStringLiteral("They held"),
             one ? QStringLiteral("has") : QStringLiteral("have"));
}

QString stayedNote(const QString &database, const Removal &removal, Meeting meeting)
{
    if (removal.stayed.isEmpty())
        return QString();
    const bool one = removal.stayed.size() == 1;
    const QString wayOn = meeting == Meeting::Start
        ? (one ? QStringLiteral("It is left where it is, and the next start looks at it again.")
               : QStringLiteral("They are left where they are, and the next start looks at them again."))
        : QStringLiteral("Have %1 removed (its owner or an administrator can), and restore again.")
              .arg(one ? QStringLiteral("it") : QStringLiteral("them"));
    // The reasons follow the names, one per line and in the same order.
    return QStringLiteral("Beside the database file\n%1\n%2 %3, which could not be removed:\n%4\n\n%5\n\n%6")
        .arg(native(database), one ? QStringLiteral("lies") : QStringLiteral("lie"), leftBy(meeting),
             named(removal.stayed), removal.why.join(u'\n'), wayOn);
}

} // namespace RestoreLeftovers
