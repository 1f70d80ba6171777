// Creating a folder: the sending office writes its slices and their list.
#include "dataexchange_p.h"

#include "core/db/dbconnection.h"
#include "core/values/columnvalues.h"
#include "core/values/dates.h"
#include "core/values/messages.h"
#include "exchangewords.h"
#include "filewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace DataExchange {

namespace {

// A run stopped before its end (killed, the power gone) left its files
// half written under a temporary name: they go before anything else, so
// that no receiver finds them beside the files of this run. Empty, or why
// one could not be deleted.
QString removeStoppedRunsParts(const QString &folder, bool *changed)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList({u'*' + DataFileWriter::temporarySuffix()}, QDir::Files | QDir::System | QDir::Hidden)) {
        QFile leftover(dir.filePath(name));
        if (!leftover.remove())
            return QStringLiteral("The file %1, left half written by a run of Create Data File that was stopped before "
                                  "its end, could not be deleted: %2. Delete it, then run Create Data File again.")
                .arg(leftover.fileName(), leftover.errorString());
        *changed = true;
    }
    return QString();
}

// A row whose key an earlier row of the file has: why the file is not
// written, or empty.
QString repeatedKey(RowKeys &keys, const DataFileWriter &writer)
{
    const qint64 row = writer.rowCount() + 1;
    const qint64 first = keys.add(row, writer.values());
    return first ? keys.repeated(QStringLiteral("row"), row, first, writer.values()) : QString();
}

// One office's folder for one date, written table by table.
class OfficeFiles
{
public:
    OfficeFiles(DbConnection &db, const QString &office, const QString &codeBox, const QDate &date, const QString &root)
        : m_db(db), m_office(office), m_codeBox(codeBox), m_date(date), m_root(root),
          m_folder(QDir(root).filePath(folderName(office, date))), m_hadFolder(QFileInfo(m_folder).isDir()),
          m_list(listHeader(office, date), listRules())
    {
    }

    CreateResult run();

private:
    bool writeTable(const CatalogueRow &row);
    bool placeholderList();
    void addToList(const QString &table, qint64 rows, const QByteArray &checksum);
    bool syncFolders();
    bool stop(const QString &message);

    DbConnection &m_db;
    const QString m_office, m_codeBox;
    const QDate m_date;
    const QString m_root, m_folder;
    const bool m_hadFolder;
    bool m_changed = false;
    DataFileWriter m_list;
    CreateResult m_result;
};

CreateResult OfficeFiles::run()
{
    QList<CatalogueRow> catalogue;
    if (!readCatalogue(m_db, &catalogue))
        return m_result;
    if (m_hadFolder) {
        if (const QString why = removeStoppedRunsParts(m_folder, &m_changed); !why.isEmpty()) {
            stop(why);
            return m_result;
        }
    }
    for (const CatalogueRow &row : std::as_const(catalogue))
        if (!writeTable(row))
            return m_result;
    // Written last: until it is, the list of an earlier run no longer
    // matches the files, and the folder is refused rather than appended half.
    if (QFileInfo(m_folder).isDir()) {
        const QString path = QDir(m_folder).filePath(contentsFileName());
        m_changed = true;
        if (!m_list.save(path)) {
            stop(QStringLiteral("The list of data files %1 could not be written: %2").arg(path, m_list.error()));
            return m_result;
        }
    }
    m_result.ok = syncFolders();
    return m_result;
}

bool OfficeFiles::writeTable(const CatalogueRow &row)
{
    QStringList offices;
    if (!sliceOffices(m_db, row.table, m_office, m_codeBox, &offices))
        return stop(QString());
    QVariantList params;
    const QString sql = QStringLiteral("SELECT * FROM ") + quotedTable(row.table) + sliceWhere(offices, m_date, &params);
    QSqlQuery slice;
    if (!m_db.run(slice, sql, params)) {
        reportDbFailure(m_db.lastError());
        return stop(QString());
    }
    const QString path = QDir(m_folder).filePath(fileName(row.table, m_date));
    TableOutcome outcome{row.rowId, row.table, false};
    if (!slice.next()) {
        if (slice.lastError().isValid()) {
            reportDbFailure(slice.lastError());
            return stop(QString());
        }
        if (QFileInfo::exists(path)) {
            if (!QFile::remove(path))
                return stop(QStringLiteral("The data file %1 of an earlier run could not be removed.").arg(path));
            m_changed = true;
        }
        addToList(row.table, 0, {});
        m_result.tables << outcome;
        return true;
    }
    if (isClosingEntries(row.table))
        m_result.closingEntriesHadRows = true;
    if (!QDir().mkpath(m_folder))
        return stop(QStringLiteral("The folder %1 could not be created.").arg(m_folder));
    if (!placeholderList())
        return false;

    DataFileHeader header;
    header.table = row.table;
    header.office = m_office;
    header.date = m_date;
    const QSqlRecord record = slice.record();
    for (int c = 0; c < record.count(); ++c)
        header.columns << record.fieldName(c);
    QList<ColumnRule> rules;
    if (!columnRules(m_db, row.table, header.columns, &rules, &header.types))
        return stop(QString());
    DataFileWriter writer(header, rules);
    auto refuseRow = [&](const QString &why) {
        return stop(QStringLiteral("The data file %1 cannot be written: in the table %2, %3.\n"
                                   "Correct the figures of office %4 for %5 first.")
                        .arg(path, row.table, why, m_office, Dates::toDisplay(m_date)));
    };
    RowKeys keys(row.table, header.columns);
    const int codeColumn = columnIndex(header.columns, QStringLiteral("STR_BRANCH_CODE"));
    QString soundCode;   // the last code found sound: most rows repeat it
    do {
        if (codeColumn >= 0) {
            const QString code = slice.value(codeColumn).toString();
            if (code != soundCode) {
                if (!isStoredOfficeCode(code))
                    return stop(ExchangeWords::unstorableAtSender(m_office, code, m_date));
                soundCode = code;
            }
        }
        for (int c = 0; c < record.count(); ++c) {
            if (!writer.add(slice.value(c)))
                return refuseRow(writer.error());
        }
        if (const QString why = repeatedKey(keys, writer); !why.isEmpty())
            return refuseRow(why);
        writer.endRow();
    } while (slice.next());
    if (slice.lastError().isValid()) {
        reportDbFailure(slice.lastError());
        return stop(QString());
    }
    slice.finish();
    m_changed = true;
    if (!writer.save(path))
        return stop(QStringLiteral("The data file %1 could not be written: %2").arg(path, writer.error()));
    addToList(row.table, writer.rowCount(), writer.checksum());
    outcome.written = true;
    m_result.tables << outcome;
    return true;
}

// A folder's first run lists nothing until it is done: a run that stops
// half way leaves this list naming no table, and the receiver refuses the
// folder for that cause rather than append it half.
bool OfficeFiles::placeholderList()
{
    const QString listPath = QDir(m_folder).filePath(contentsFileName());
    if (QFileInfo::exists(listPath))
        return true;
    DataFileWriter nothingYet(listHeader(m_office, m_date), listRules());
    m_changed = true;
    if (!nothingYet.save(listPath))
        return stop(QStringLiteral("The list of data files %1 could not be written: %2").arg(listPath, nothingYet.error()));
    return true;
}

void OfficeFiles::addToList(const QString &table, qint64 rows, const QByteArray &checksum)
{
    m_list.add(table);
    m_list.add(QVariant::fromValue(rows));
    m_list.add(rows > 0 ? QVariant(QString::fromLatin1(checksum)) : QVariant());
    m_list.endRow();
}

// The files written so far are on the disk once their folder is: before
// any table is said to be written.
bool OfficeFiles::syncFolders()
{
    QString why;
    if (m_changed
        && (!FileWrite::syncFolder(m_folder, &why) || (!m_hadFolder && !FileWrite::syncFolder(m_root, &why)))) {
        Messages::inform(QStringLiteral("The folder %1 could not be written: %2").arg(m_folder, why));
        for (TableOutcome &t : m_result.tables)
            t.written = false;
        return false;
    }
    return true;
}

// Always false: the office stops, with message shown when there is one.
bool OfficeFiles::stop(const QString &message)
{
    if (!message.isEmpty())
        Messages::inform(message);
    syncFolders();
    return false;
}

} // namespace

CreateResult createOfficeFiles(DbConnection &db, const QString &office, const QString &codeBox, const QDate &date,
                               const QString &root)
{
    return OfficeFiles(db, office, codeBox, date, root).run();
}

bool recordStatus(DbConnection &db, const QList<TableOutcome> &tables, const QDate &date, const QString &codeBox)
{
    Transaction tx(db);
    bool ok = tx.isActive();
    for (qsizetype i = 0; ok && i < tables.size(); ++i) {
        const TableOutcome &t = tables[i];
        ok = db.execute(QStringLiteral("UPDATE Backup_Summary SET backup_date = ?, backup_status = ?, Branch_code = ? "
                                       "WHERE rowid = ?"),
                        {date, t.written ? QStringLiteral("Yes") : QStringLiteral("No"), codeBox, t.catalogueRow});
    }
    if (!ok || !tx.commit()) {
        reportDbFailure(db.lastError());
        return false;
    }
    return true;
}

bool officesUnder(DbConnection &db, const QString &poro, QStringList *offices)
{
    return codesOf(db,
                   QStringLiteral("SELECT STR_BRANCH_CODE FROM TBL_BRANCH WHERE STR_CTRL_BRANCH_CODE = ? "
                                  "ORDER BY STR_BRANCH_CODE"),
                   poro, offices);
}
} // namespace DataExchange
