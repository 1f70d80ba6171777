// Creating a folder: the sending office writes its slices and their list
// where no receiver reads them, and puts the folder in place whole.
#include "dataexchange_p.h"

#include "core/db/dbconnection.h"
#include "core/values/columnvalues.h"
#include "filewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace DataExchange {

namespace {

// Where the new folder is made, and where an earlier one waits to be
// removed: hidden names, which no receiver takes for a data-file folder.
QString workingName(const QString &office, const QDate &date, const char *suffix)
{
    return u'.' + folderName(office, date) + QLatin1String(suffix);
}

// A row whose key an earlier row of the file has: why the file is not
// written, or empty.
QString repeatedKey(RowKeys &keys, const DataFileWriter &writer)
{
    const qint64 row = writer.rowCount() + 1;
    const qint64 first = keys.add(row, writer.values());
    return first ? keys.repeated(QStringLiteral("row"), row, first, writer.values()) : QString();
}

// An office's reads as one snapshot: another program's change lands wholly
// before or after them, and its lock is met (and waited for) once, here.
class Snapshot
{
public:
    explicit Snapshot(DbConnection &db) : m_db(db)
    {
        QSqlQuery first;
        m_open = db.execute(QStringLiteral("BEGIN"))
            && db.run(first, QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1"));
        if (!m_open)
            m_error = db.lastError();
    }
    ~Snapshot() { end(); }
    Snapshot(const Snapshot &) = delete;
    Snapshot &operator=(const Snapshot &) = delete;

    bool isOpen() const { return m_open; }
    QSqlError error() const { return m_error; }
    // A read has nothing to undo; once ended, no lock of ours is held.
    void end()
    {
        if (!m_ended)
            m_db.execute(QStringLiteral("ROLLBACK"));
        m_ended = true;
    }

private:
    DbConnection &m_db;
    bool m_open = false;
    bool m_ended = false;
    QSqlError m_error;
};

// One office's folder for one date, made whole beside its place.
class OfficeFiles
{
public:
    OfficeFiles(DbConnection &db, const QString &office, const QString &codeBox, const QDate &date, const QString &root)
        : m_db(db), m_office(office), m_codeBox(codeBox), m_date(date), m_root(root),
          m_target(QDir(root).filePath(folderName(office, date))),
          m_working(QDir(root).filePath(workingName(office, date, ".creating"))),
          m_aside(QDir(root).filePath(workingName(office, date, ".replaced"))),
          m_list(listHeader(office, date), listRules())
    {
    }

    CreateResult run();

private:
    // The steps: each false once it has set the cause.
    bool removeLeftovers();
    bool writeTable(const CatalogueRow &row);
    bool openSlice(const QString &table, QSqlQuery *slice);
    bool makeFolder();
    bool startFile(const QString &table, const QSqlRecord &record, DataFileHeader *header, QList<ColumnRule> *rules);
    bool addRows(const QString &table, const QStringList &columns, QSqlQuery &slice, DataFileWriter *writer);
    bool saveFile(const QString &table, DataFileWriter &writer);
    bool saveList();
    bool putInPlace();

    void addToList(const QString &table, qint64 rows, const QByteArray &checksum);
    // The path a message names: in the office's folder, as the clerk finds it.
    QString shownPath(const QString &name) const { return QDir(m_target).filePath(name); }
    bool fail(CreateCause cause, const QString &path, const QString &problem);
    bool failDatabase(const QSqlError &error);
    // A read the append shares has shown its failure already.
    bool failShown();

    DbConnection &m_db;
    const QString m_office, m_codeBox;
    const QDate m_date;
    const QString m_root, m_target, m_working, m_aside;
    std::optional<Snapshot> m_snapshot;
    bool m_made = false;       // the working folder is there
    bool m_rootMade = false;   // and the root with it
    DataFileWriter m_list;
    QList<TableOutcome> m_placed;   // the tables reached, as they are once the folder is in place
    CreateResult m_result;
};

CreateResult OfficeFiles::run()
{
    m_result.office = m_office;
    // Every path of the run carries the code: none is made of one no window stores.
    if (!isStoredOfficeCode(m_office)) {
        m_result.code = m_office;
        fail(CreateCause::OfficeCode, QString(), QString());
        return m_result;
    }
    m_snapshot.emplace(m_db);
    if (!m_snapshot->isOpen()) {
        failDatabase(m_snapshot->error());
        return m_result;
    }
    QList<CatalogueRow> catalogue;
    if (!readCatalogue(m_db, &catalogue)) {
        failShown();
        return m_result;
    }
    // An earlier folder, in its place or set aside by a stopped run: the
    // receiver may hold its figures, which an emptied office's list empties.
    const bool hadFolder = QFileInfo(m_target).isDir() || QFileInfo(m_aside).isDir();
    bool ok = removeLeftovers()
        && std::all_of(catalogue.cbegin(), catalogue.cend(), [this](const CatalogueRow &row) { return writeTable(row); });
    m_snapshot->end();
    if (ok && (m_made || hadFolder))
        ok = makeFolder() && saveList() && putInPlace();
    if (!ok) {
        // Never read, and removed by the next run at the latest.
        if (m_made)
            FileWrite::removeTree(m_working, nullptr);
        return m_result;
    }
    m_result.ok = true;
    return m_result;
}

// What a stopped run left under the working names: never a receiver's, and
// gone before this run writes. Each name tells what it holds.
bool OfficeFiles::removeLeftovers()
{
    const std::pair<QString, CreateCause> leftovers[] = {{m_working, CreateCause::Leftover},
                                                         {m_aside, CreateCause::Aside}};
    for (const auto &[leftover, cause] : leftovers) {
        QString why;
        if (!FileWrite::removeTree(leftover, &why))
            return fail(cause, leftover, why);
    }
    return true;
}

bool OfficeFiles::writeTable(const CatalogueRow &row)
{
    QSqlQuery slice;
    if (!openSlice(row.table, &slice))
        return false;
    const bool hasRows = slice.next();
    if (!hasRows) {
        if (slice.lastError().isValid())
            return failDatabase(slice.lastError());
        addToList(row.table, 0, {});
    } else {
        DataFileHeader header;
        QList<ColumnRule> rules;
        if (!makeFolder() || !startFile(row.table, slice.record(), &header, &rules))
            return false;
        DataFileWriter writer(header, rules);
        if (!addRows(row.table, header.columns, slice, &writer) || !saveFile(row.table, writer))
            return false;
    }
    m_result.tables << TableOutcome{row.rowId, row.table, false};
    m_placed << TableOutcome{row.rowId, row.table, hasRows};
    return true;
}

bool OfficeFiles::openSlice(const QString &table, QSqlQuery *slice)
{
    QStringList offices;
    if (!sliceOffices(m_db, table, m_office, m_codeBox, &offices))
        return failShown();
    QVariantList params;
    const QString sql = QStringLiteral("SELECT * FROM ") + quotedTable(table) + sliceWhere(offices, m_date, &params);
    return m_db.run(*slice, sql, params) || failDatabase(m_db.lastError());
}

// The folder under its working name, at the first file (or for the list
// alone, of an office that had a folder).
bool OfficeFiles::makeFolder()
{
    if (m_made)
        return true;
    const auto made = [](const QString &folder) { return ::mkdir(QFile::encodeName(folder).constData(), 0755) == 0; };
    m_rootMade = !QFileInfo(m_root).isDir();
    if ((m_rootMade && !made(m_root)) || !made(m_working))
        return fail(CreateCause::Folder, m_root, QString::fromLocal8Bit(std::strerror(errno)));
    m_made = true;
    return true;
}

bool OfficeFiles::startFile(const QString &table, const QSqlRecord &record, DataFileHeader *header,
                            QList<ColumnRule> *rules)
{
    header->table = table;
    header->office = m_office;
    header->date = m_date;
    for (int c = 0; c < record.count(); ++c)
        header->columns << record.fieldName(c);
    return columnRules(m_db, table, header->columns, rules, &header->types) || failShown();
}

// Every row of the slice, each value checked against its column, no key
// twice, and every office code one a window stores: rows come in the
// table's stored order, so a kept office's code may follow the sender's.
bool OfficeFiles::addRows(const QString &table, const QStringList &columns, QSqlQuery &slice, DataFileWriter *writer)
{
    auto refuseRow = [&](const QString &why) {
        m_result.table = table;
        return fail(CreateCause::Row, shownPath(fileName(table, m_date)), why);
    };
    RowKeys keys(table, columns);
    const int codeColumn = columnIndex(columns, QStringLiteral("STR_BRANCH_CODE"));
    const int count = int(columns.size());
    QString soundCode;   // the last code found sound: most rows repeat it
    do {
        if (codeColumn >= 0) {
            const QString code = slice.value(codeColumn).toString();
            if (code != soundCode) {
                if (!isStoredOfficeCode(code)) {
                    m_result.code = code;
                    return fail(CreateCause::OfficeCode, QString(), QString());
                }
                soundCode = code;
            }
        }
        for (int c = 0; c < count; ++c)
            if (!writer->add(slice.value(c)))
                return refuseRow(writer->error());
        if (const QString why = repeatedKey(keys, *writer); !why.isEmpty())
            return refuseRow(why);
        writer->endRow();
    } while (slice.next());
    return !slice.lastError().isValid() || failDatabase(slice.lastError());
}

bool OfficeFiles::saveFile(const QString &table, DataFileWriter &writer)
{
    const QString name = fileName(table, m_date);
    if (!writer.save(QDir(m_working).filePath(name)))
        return fail(CreateCause::File, shownPath(name), writer.error());
    addToList(table, writer.rowCount(), writer.checksum());
    FileWrite::step("data file written");
    return true;
}

bool OfficeFiles::saveList()
{
    if (!m_list.save(QDir(m_working).filePath(contentsFileName())))
        return fail(CreateCause::List, shownPath(contentsFileName()), m_list.error());
    FileWrite::step("list written");
    return true;
}

// Every file and the list are on the disk once their folder is; then the
// folder takes its place in one step, and from then on its tables are
// written, whatever follows.
bool OfficeFiles::putInPlace()
{
    QString why;
    if (!FileWrite::syncFolder(m_working, &why))
        return fail(CreateCause::Sync, m_target, why);
    FileWrite::step("folder synced");
    QString earlier;
    if (!FileWrite::placeFolder(m_working, m_target, m_aside, &earlier, &why))
        return fail(CreateCause::Place, m_target, why);
    m_made = false;
    m_result.earlierKept = false;
    m_result.folder = true;
    m_result.tables = m_placed;
    FileWrite::step("folder in place");
    // Until the root's change is on the disk, the earlier folder may come
    // back after a power cut: it stays for the next run to remove.
    if (!FileWrite::syncFolder(m_root, &why))
        return fail(CreateCause::PlaceNotSynced, m_root, why);
    const QString above = QFileInfo(m_root).absolutePath();
    if (m_rootMade && !FileWrite::syncFolder(above, &why))
        return fail(CreateCause::PlaceNotSynced, above, why);
    // Under a working name, never read.
    if (!earlier.isEmpty() && !FileWrite::removeTree(earlier, &why))
        return fail(CreateCause::Earlier, earlier, why);
    return true;
}

void OfficeFiles::addToList(const QString &table, qint64 rows, const QByteArray &checksum)
{
    m_list.add(table);
    m_list.add(QVariant::fromValue(rows));
    m_list.add(rows > 0 ? QVariant(QString::fromLatin1(checksum)) : QVariant());
    m_list.endRow();
}

bool OfficeFiles::fail(CreateCause cause, const QString &path, const QString &problem)
{
    m_result.cause = cause;
    m_result.path = path;
    m_result.problem = problem;
    return false;
}

bool OfficeFiles::failDatabase(const QSqlError &error)
{
    m_result.database = DbFailure::classify(error, m_db.fileName());
    return fail(CreateCause::Database, QString(), QString());
}

bool OfficeFiles::failShown()
{
    m_result.database.reset();
    return fail(CreateCause::Database, QString(), QString());
}

} // namespace

CreateResult createOfficeFiles(DbConnection &db, const QString &office, const QString &codeBox, const QDate &date,
                               const QString &root)
{
    return OfficeFiles(db, office, codeBox, date, root).run();
}

bool CreateResult::closingEntriesWritten() const
{
    return folder && std::any_of(tables.cbegin(), tables.cend(), [](const TableOutcome &t) {
               return t.written && isClosingEntries(t.table);
           });
}

bool recordStatus(DbConnection &db, const CreateResult &result, const QDate &date, const QString &codeBox,
                  DbFailure::Failure *failure)
{
    if (!result.tablesHold())
        return true;
    QSqlError error;
    {
        Transaction tx(db);
        bool ok = tx.isActive();
        for (const TableOutcome &t : result.tables) {
            if (!ok)
                break;
            ok = db.execute(QStringLiteral("UPDATE Backup_Summary SET backup_date = ?, backup_status = ?, "
                                           "Branch_code = ? WHERE rowid = ?"),
                            {date, t.written ? QStringLiteral("Yes") : QStringLiteral("No"), codeBox, t.catalogueRow});
        }
        if (ok && tx.commit())
            return true;
        error = db.lastError();
    }
    if (failure)
        *failure = DbFailure::classify(error, db.fileName());
    return false;
}

bool officesUnder(DbConnection &db, const QString &poro, QStringList *offices)
{
    return codesOf(db,
                   QStringLiteral("SELECT STR_BRANCH_CODE FROM TBL_BRANCH WHERE STR_CTRL_BRANCH_CODE = ? "
                                  "ORDER BY STR_BRANCH_CODE"),
                   poro, offices);
}
} // namespace DataExchange
