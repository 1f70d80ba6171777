#include "dataexchange.h"

#include "core/dates.h"
#include "core/dbconnection.h"
#include "core/messages.h"
#include "core/programfolder.h"
#include "core/recordset.h"
#include "datafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>

namespace DataExchange {

namespace {

QString &incomingOverride()
{
    static QString path;
    return path;
}

const QString closingTable = QString::fromUtf16(closingEntries);
const QString headOfficeCode = QString::fromUtf16(headOffice);

bool isClosingEntries(const QString &table)
{
    // Exact: a catalogue row in mixed case is an ordinary table.
    return table == closingTable;
}

int columnIndex(const QStringList &columns, const QString &name)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

struct TableColumns
{
    QStringList names;
    QStringList types;
};

bool tableColumns(DbConnection &db, const QString &table, TableColumns *out)
{
    Recordset rs;
    if (!OpenRecordsetOn(db, rs, QStringLiteral("PRAGMA table_info(%1)").arg(quotedTable(table))))
        return false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        out->names << rs.text(QStringLiteral("name"));
        out->types << rs.text(QStringLiteral("type"));
    }
    return true;
}

QString refusal(const QString &folder, const QString &file, const QString &why)
{
    return QStringLiteral("The data file %1 cannot be appended: %2.\nNothing was appended from the folder %3.")
        .arg(QFileInfo(file).fileName(), why, QFileInfo(folder).fileName());
}

} // namespace

QString outgoingRoot()
{
    return ProgramFolder::file(QStringLiteral("OVL_Data_File"));
}

QString incomingRoot()
{
    if (!incomingOverride().isEmpty())
        return incomingOverride();
    return QDir(QDir::homePath()).filePath(QStringLiteral("OVL_Data_File"));
}

void setIncomingRoot(const QString &path)
{
    incomingOverride() = path;
}

QString dateTag(const QDate &date)
{
    return Dates::toDisplay(date).replace(u'/', u'_');
}

QString folderName(const QString &office, const QDate &date)
{
    return QStringLiteral("Data_file_") + office + u'_' + dateTag(date);
}

QString fileName(const QString &table, const QDate &date)
{
    return table + u'_' + dateTag(date) + QStringLiteral(".txt");
}

QString findNoCase(const QString &folder, const QString &name, bool wantFolder)
{
    const QDir dir(folder);
    const QFileInfo exact(dir.filePath(name));
    if (exact.exists() && exact.isDir() == wantFolder)
        return exact.filePath();
    const QDir::Filters filters = (wantFolder ? QDir::Dirs : QDir::Files) | QDir::NoDotAndDotDot | QDir::Hidden;
    for (const QFileInfo &entry : dir.entryInfoList(filters, QDir::Name))
        if (entry.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return entry.filePath();
    return QString();
}

bool readCatalogue(DbConnection &db, QList<CatalogueRow> *rows)
{
    rows->clear();
    Recordset rs;
    if (!OpenRecordsetOn(db, rs, QStringLiteral("SELECT rowid, tbl_name FROM Backup_Summary ORDER BY rowid")))
        return false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        rows->append({rs.field(0).toLongLong(), rs.field(1).toString()});
    return true;
}

bool keptOffices(DbConnection &db, const QString &office, QStringList *offices)
{
    offices->clear();
    Recordset rs;
    if (!OpenRecordsetOn(db, rs,
                         QStringLiteral("SELECT STR_CTRL_BR_CODE FROM TBL_MAIN_BRANCH WHERE STR_MAIN_BR_CODE = ? "
                                        "ORDER BY STR_CTRL_BR_CODE"),
                         {office}))
        return false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        *offices << rs.field(0).toString();
    *offices << office;
    return true;
}

QString quotedList(const QStringList &codes)
{
    QStringList quoted;
    for (const QString &c : codes)
        quoted << u'\'' + c + u'\'';
    return quoted.join(u',');
}

bool sliceOffices(DbConnection &db, const QString &table, const QString &office, const QString &codeBox,
                  QStringList *offices)
{
    if (isClosingEntries(table) && codeBox != headOfficeCode)
        return keptOffices(db, office, offices);
    *offices = QStringList{office};
    return true;
}

QString quotedTable(const QString &table)
{
    QString t = table;
    return u'"' + t.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString sliceWhere(const QStringList &offices, const QDate &date, QVariantList *params)
{
    for (const QString &o : offices)
        *params << o;
    *params << date;
    return QStringLiteral(" WHERE STR_BRANCH_CODE IN (%1) AND DT_CLOSING_DATE = ?")
        .arg(SqlPlaceholders(offices.size()));
}

int countRows(DbConnection &db, const QString &table, const QString &office, const QDate &date)
{
    QVariantList params;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + quotedTable(table) + sliceWhere({office}, date, &params);
    Recordset rs;
    if (!OpenRecordsetOn(db, rs, sql, params))
        return -1;
    return rs.field(0).toInt();
}

// ---- Sending side -------------------------------------------------------

CreateResult createOfficeFiles(DbConnection &db, const QString &office, const QString &codeBox, const QDate &date,
                               const QString &root)
{
    CreateResult result;
    QList<CatalogueRow> catalogue;
    if (!readCatalogue(db, &catalogue))
        return result;
    const QString folder = QDir(root).filePath(folderName(office, date));
    for (const CatalogueRow &row : catalogue) {
        QStringList offices;
        if (!sliceOffices(db, row.table, office, codeBox, &offices))
            return result;
        QVariantList params;
        const QString sql = QStringLiteral("SELECT * FROM ") + quotedTable(row.table) + sliceWhere(offices, date, &params);
        Recordset slice;
        if (!OpenRecordsetOn(db, slice, sql, params))
            return result;
        const QString path = QDir(folder).filePath(fileName(row.table, date));
        TableOutcome outcome{row.rowId, row.table, false};
        if (slice.recordCount() == 0) {
            if (QFileInfo::exists(path) && !QFile::remove(path)) {
                Messages::inform(QStringLiteral("The data file %1 of an earlier run could not be removed.").arg(path));
                return result;
            }
            result.tables << outcome;
            continue;
        }
        if (isClosingEntries(row.table))
            result.closingEntriesHadRows = true;
        if (!QDir().mkpath(folder)) {
            Messages::inform(QStringLiteral("The folder %1 could not be created.").arg(folder));
            return result;
        }
        TableColumns declared;
        if (!tableColumns(db, row.table, &declared))
            return result;
        DataFile file;
        file.table = row.table;
        file.office = office;
        file.date = date;
        file.columns = slice.fieldNames();
        for (const QString &c : file.columns) {
            const int i = columnIndex(declared.names, c);
            file.types << (i >= 0 ? declared.types[i] : QString());
        }
        file.rows.reserve(slice.recordCount());
        for (int r = 0; r < slice.recordCount(); ++r) {
            QList<QVariant> values;
            values.reserve(slice.fieldCount());
            for (int c = 0; c < slice.fieldCount(); ++c)
                values << slice.value(r, c);
            file.rows << values;
        }
        QString error;
        if (!file.save(path, &error)) {
            Messages::inform(QStringLiteral("The data file %1 could not be written: %2").arg(path, error));
            return result;
        }
        outcome.written = true;
        result.tables << outcome;
    }
    result.ok = true;
    return result;
}

bool recordStatus(DbConnection &db, const QList<TableOutcome> &tables, const QDate &date, const QString &codeBox)
{
    for (const TableOutcome &t : tables) {
        if (!db.execute(QStringLiteral("UPDATE Backup_Summary SET backup_date = ?, backup_status = ?, Branch_code = ? "
                                       "WHERE rowid = ?"),
                        {date, t.written ? QStringLiteral("Yes") : QStringLiteral("No"), codeBox, t.catalogueRow})) {
            reportDbFailure(db.lastError());
            return false;
        }
    }
    return true;
}

bool officesUnder(DbConnection &db, const QString &poro, QStringList *offices)
{
    offices->clear();
    Recordset rs;
    if (!OpenRecordsetOn(db, rs,
                         QStringLiteral("SELECT STR_BRANCH_CODE FROM TBL_BRANCH WHERE STR_CTRL_BRANCH_CODE = ? "
                                        "ORDER BY STR_BRANCH_CODE"),
                         {poro}))
        return false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        *offices << rs.field(0).toString();
    return true;
}

// ---- Receiving side -----------------------------------------------------

namespace {
struct TablePlan
{
    QString table;
    QStringList offices;    // the slice replaced
    QString insertSql;
    QList<QList<QVariant>> rows;
};
} // namespace

AppendResult appendOffice(DbConnection &db, const QString &office, const QString &codeBox, const QDate &date,
                          const QString &root)
{
    AppendResult result;
    result.folder = findNoCase(root, QStringLiteral("data_file_") + office + u'_' + dateTag(date), true);
    if (result.folder.isEmpty())
        return result;
    result.status = AppendStatus::Failed;

    QList<CatalogueRow> catalogue;
    if (!readCatalogue(db, &catalogue))
        return result;

    // Every file is read and checked before anything is written.
    QList<TablePlan> plans;
    for (const CatalogueRow &row : catalogue) {
        const QString path = findNoCase(result.folder, fileName(row.table, date), false);
        if (path.isEmpty())
            continue;   // the table keeps what this database holds
        auto refuse = [&](const QString &why) {
            Messages::inform(refusal(result.folder, path, why), Messages::Icon::Warning);
            result.status = AppendStatus::Refused;
            return result;
        };
        DataFile file;
        QString error;
        if (!DataFile::load(path, &file, &error))
            return refuse(error);
        if (file.table.compare(row.table, Qt::CaseInsensitive) != 0
            || file.office.compare(office, Qt::CaseInsensitive) != 0 || file.date != date)
            return refuse(QStringLiteral("it carries the table %1 of office %2 for %3")
                              .arg(file.table, file.office, Dates::toDisplay(file.date)));

        TableColumns target;
        if (!tableColumns(db, row.table, &target))
            return result;
        bool same = !target.names.isEmpty() && target.names.size() == file.columns.size();
        for (const QString &c : file.columns)
            same = same && columnIndex(target.names, c) >= 0;
        if (!same)
            return refuse(QStringLiteral("its columns do not match the table %1 of this database").arg(row.table));

        TablePlan plan;
        plan.table = row.table;
        if (!sliceOffices(db, row.table, office, codeBox, &plan.offices))
            return result;
        const bool listForm = isClosingEntries(row.table) && codeBox != headOfficeCode;
        const int codeCol = columnIndex(file.columns, QStringLiteral("STR_BRANCH_CODE"));
        const int dateCol = columnIndex(file.columns, QStringLiteral("DT_CLOSING_DATE"));
        if (codeCol < 0 || dateCol < 0)
            return refuse(QStringLiteral("it has no office or closing-date column"));
        const QString iso = Dates::toIso(date);
        for (const auto &values : file.rows) {
            const QString code = values[codeCol].toString();
            const bool inSlice = values[dateCol].toString() == iso && !values[codeCol].isNull()
                && (listForm || code.compare(office, Qt::CaseInsensitive) == 0);
            if (!inSlice)
                return refuse(QStringLiteral("it holds rows of another office or closing date"));
            // A main branch's closing entries replace those of every office
            // the file carries, so a second append finds its own rows again.
            bool known = false;
            for (const QString &o : std::as_const(plan.offices))
                known = known || o.compare(code, Qt::CaseInsensitive) == 0;
            if (!known)
                plan.offices << code;
        }
        QStringList quotedColumns;
        for (const QString &c : file.columns)
            quotedColumns << quotedTable(c);
        plan.insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(quotedTable(row.table), quotedColumns.join(QStringLiteral(", ")),
                                  SqlPlaceholders(file.columns.size()));
        plan.rows = std::move(file.rows);
        plans << plan;
    }

    Transaction tx(db);
    if (!tx.isActive()) {
        reportDbFailure(db.lastError());
        return result;
    }
    for (const TablePlan &plan : plans) {
        QVariantList params;
        if (!db.execute(QStringLiteral("DELETE FROM ") + quotedTable(plan.table) + sliceWhere(plan.offices, date, &params),
                        params)) {
            reportDbFailure(db.lastError());
            return result;
        }
        QSqlQuery insert(db.handle());
        if (!insert.prepare(plan.insertSql)) {
            reportDbFailure(insert.lastError());
            return result;
        }
        for (const auto &values : plan.rows) {
            for (int i = 0; i < values.size(); ++i)
                insert.bindValue(i, values[i]);
            if (!insert.exec()) {
                reportDbFailure(insert.lastError());
                return result;
            }
        }
    }
    if (!tx.commit()) {
        reportDbFailure(db.lastError());
        return result;
    }
    result.status = AppendStatus::Appended;
    result.tables = int(plans.size());
    return result;
}

QStringList receivedFolders(const QString &root)
{
    QStringList out;
    for (const QString &name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        if (name.size() > 2)
            out << name;
    return out;
}

QString officeOfFolder(const QString &name)
{
    return name.mid(10, 5);
}

QDate dateOfFolder(const QString &name)
{
    return QDate::fromString(name.mid(16, 10), QStringLiteral("dd_MM_yyyy"));
}

QStringList clearAppendedFolders(DbConnection &db, const QStringList &keep, const QString &root)
{
    QStringList notAppended;
    for (const QString &name : receivedFolders(root)) {
        const QDate date = dateOfFolder(name);
        bool inDatabase = false;
        if (date.isValid() && !keep.contains(name, Qt::CaseInsensitive)) {
            const int n = countRows(db, closingTable, officeOfFolder(name), date);
            if (n < 0)
                return notAppended;
            inDatabase = n > 0;
        }
        if (inDatabase)
            QDir(QDir(root).filePath(name)).removeRecursively();
        else
            notAppended << name.mid(10);
    }
    return notAppended;
}

} // namespace DataExchange
