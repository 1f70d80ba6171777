#include "dataexchange.h"

#include "core/db/dbconnection.h"
#include "core/db/programfolder.h"
#include "core/db/recordset.h"
#include "core/values/dates.h"
#include "core/values/messages.h"
#include "datafile.h"
#include "filewrite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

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

QString refusal(const QString &folder, const QString &file, const QString &why);

bool isSliceColumn(const QString &column)
{
    return column.compare(QStringLiteral("STR_BRANCH_CODE"), Qt::CaseInsensitive) == 0
        || column.compare(QStringLiteral("DT_CLOSING_DATE"), Qt::CaseInsensitive) == 0;
}

struct NamedKind
{
    const char *column;
    ValueKind kind;
};

constexpr ValueKind T = ValueKind::Text;
constexpr ValueKind I = ValueKind::Integer;
constexpr ValueKind D = ValueKind::Date;
constexpr ValueKind S = ValueKind::DateTime;

// Every column of the exchanged tables. Amounts are integers (paise), as
// are the counts among them; DT_CLOSING_DATE and the other dates are ISO
// dates; DT_ENTRY_DATE an ISO date and time.
const QHash<QString, QList<NamedKind>> &namedKinds()
{
    static const QHash<QString, QList<NamedKind>> kinds{
        {"TBL_CLOSING_ENTRIES", {{"STR_ACCOUNT_CODE", T}, {"STR_BRANCH_CODE", T}, {"DT_CLOSING_DATE", D},
                                 {"CR_ACCOUNT_FIGURE", I}, {"STR_USER_NAME", T}, {"DT_ENTRY_DATE", S}}},
        {"TBL_TRA", {{"tra_type", T}, {"DT_CLOSING_DATE", D}, {"Originating_date", D}, {"Responding_date", D},
                     {"tr_type", T}, {"str_branch_code", T}, {"tra_no", I}, {"amount", I}}},
        {"TBL_ADJ_ENTRIES", {{"STR_BRANCH_CODE", T}, {"STR_ADJUST_HEAD_CODE", T}, {"STR_ADJUST_TYPE", T},
                             {"DT_CLOSING_DATE", D}, {"STR_OTHER_BRANCH_CODE", T}, {"CR_BALANCE_AMOUNT", I}}},
        {"TBL_SUSPENSE_ENTRIES", {{"STR_BRANCH_CODE", T}, {"STR_SUSHEAD_CODE", T}, {"DT_CLOSING_DATE", D},
                                  {"STR_OTHER_BRANCH_CODE", T}, {"CR_AMT_BELOW3MON", I}, {"CR_AMT_BELOW1YEAR", I},
                                  {"CR_AMT_ABOVE1YEAR", I}}},
        {"TBL_LOAN_SECURITIES", {{"STR_BRANCH_CODE", T}, {"DT_CLOSING_DATE", D}, {"CR_LFULLY_SECURED", I},
                                 {"CR_LPERSONAL_GUARANTEE", I}, {"CR_LPERSONAL_UNDERTAKE", I}, {"CR_LCLASSIFIED_LOAN", I},
                                 {"CR_LDUE_EMPLOYEE", I}, {"CR_LDUE_COMPANIES", I}, {"CR_MAX_ADVAN_EMP", I},
                                 {"CR_MAX_ADVAN_COMP", I}, {"CR_DUE_BCOMPANIES", I}, {"CR_INTEREST_CREDIT", I},
                                 {"CR_PLEDGE_GOODS", I}, {"CR_PLEDGE_SECURITY", I}}},
        {"TBL_INTEREST_SUSPENSE", {{"str_branch_code", T}, {"str_account_code", T}, {"dt_closing_date", D},
                                   {"cr_opening_bal", I}, {"cr_intsuspense_amt", I}, {"cr_recovery_amt", I},
                                   {"cr_written_off", I}}},
        {"TBL_WRITTEN_OFF_LOAN", {{"str_branch_code", T}, {"dt_closing_date", D}, {"cr_opening_bal", I},
                                  {"cr_written_amt", I}, {"cr_recovery_amt", I}, {"CR_SUIT_AMT", I}}},
        {"TBL_ANALYSIS_DEPOSITS", {{"STR_BRANCH_CODE", T}, {"STR_ACCOUNT_CODE", T}, {"DT_CLOSING_DATE", D},
                                   {"CR_FROM_BANKS", I}, {"CR_OTHER", I}}},
        {"TBL_INVESTMENT_ENTRIES", {{"STR_BRANCH_CODE", T}, {"STR_INVEST_HCODE", T}, {"DT_CLOSING_DATE", D},
                                    {"STR_INVEST_TYPE", T}, {"CR_INVESTMENT_AMT", I}}},
        {"TBL_ANALYSIS_BORROW", {{"STR_BRANCH_CODE", T}, {"DT_CLOSING_DATE", D}, {"CR_ON_DEMAND", I}, {"CR_OTHER", I}}},
        {"TBL_BORROW_SECURITY", {{"STR_BRANCH_CODE", T}, {"DT_CLOSING_DATE", D}, {"CR_WITH_SECURITY", I},
                                 {"CR_WITHOUT_SECURITY", I}}},
        {"TBL_BLCREDIT_ANALYSIS", {{"STR_BRANCH_CODE", T}, {"STR_ACCOUNT_CODE", T}, {"Type", T}, {"DT_CLOSING_DATE", D},
                                   {"CR_DIRECTORS", I}, {"CR_GOVERNMENT", I}, {"CR_BANKFIN", I}, {"CR_OTHERS", I}}},
        {"TBL_ASSETS_ENTRIES", {{"str_branch_code", T}, {"str_asset_subhead_code", T}, {"dt_closing_date", D},
                                {"str_other_br_code", T}, {"cr_open_balance", I}, {"cr_addition", I}, {"cr_disposal", I},
                                {"dp_open_balance", I}, {"dp_disposal", I}, {"dp_charge", I}}},
        {"TBL_MATURITY", {{"STR_BRANCH_CODE", T}, {"DT_CLOSING_DATE", D}, {"STR_MATURITY_FOR", T},
                          {"CR_LPAY_ON_DEMAND", I}, {"CR_LBELLOW1_MON", I}, {"CR_LUPTO3_MON", I}, {"CR_LUPTO6_MON", I},
                          {"CR_LUPTO1_YEAR", I}, {"CR_LUPTO5_YEAR", I}, {"CR_LUPTO10_YEAR", I}, {"CR_LABOVE5_YEAR", I},
                          {"CR_LABOVE10_YEAR", I}}},
    };
    return kinds;
}

// SQLite's own handle under the connection: the append binds typed values
// straight from the file, without a QVariant per field.
sqlite3 *sqliteHandle(DbConnection &db)
{
    const QVariant v = db.handle().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

QSqlError sqliteError(sqlite3 *db)
{
    return QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
                     QString::number(sqlite3_extended_errcode(db)));
}

class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql) : m_db(db)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    sqlite3_stmt *get() const { return m_stmt; }
    void bindText(int i, const QByteArray &text) { sqlite3_bind_text(m_stmt, i, text.constData(), int(text.size()), SQLITE_TRANSIENT); }
    void bind(int i, const FileValue &v)
    {
        switch (v.type) {
        case FileValue::Null: sqlite3_bind_null(m_stmt, i); break;
        case FileValue::Integer: sqlite3_bind_int64(m_stmt, i, v.integer); break;
        case FileValue::Real: sqlite3_bind_double(m_stmt, i, v.real); break;
        // Bound in place: the bytes stay where they are until the step.
        case FileValue::Text: sqlite3_bind_text(m_stmt, i, v.bytes, int(v.size), SQLITE_STATIC); break;
        case FileValue::Blob: sqlite3_bind_blob(m_stmt, i, v.bytes, int(v.size), SQLITE_STATIC); break;
        }
    }
    // Runs the statement to its end (or to its first row: true with *row).
    bool step(bool *row = nullptr)
    {
        const int rc = sqlite3_step(m_stmt);
        if (row)
            *row = rc == SQLITE_ROW;
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
            if (rc == SQLITE_DONE || !row)
                sqlite3_reset(m_stmt);
            return true;
        }
        sqlite3_reset(m_stmt);
        return false;
    }
    QSqlError error() const { return sqliteError(m_db); }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

struct TableColumn
{
    QString name;
    QString type;
    bool notNull = false;
};

bool tableColumns(sqlite3 *db, const QString &table, QList<TableColumn> *out, QSqlError *error)
{
    out->clear();
    Statement info(db, QStringLiteral("PRAGMA table_info(%1)").arg(quotedTable(table)));
    bool row = false;
    while (info.isValid() && info.step(&row) && row) {
        sqlite3_stmt *st = info.get();
        out->append({QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))),
                     QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2))),
                     sqlite3_column_int(st, 3) != 0});
    }
    if (info.isValid() && !row)
        return true;
    *error = sqliteError(db);
    return false;
}

// The rules for a file's columns in the table as declared here; false with
// the problem when the columns are not the table's, each once.
bool rulesFor(const QString &table, const QList<TableColumn> &target, const QStringList &columns,
              QList<ColumnRule> *rules, QStringList *declaredTypes, QString *problem)
{
    rules->clear();
    if (declaredTypes)
        declaredTypes->clear();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString &c = columns[i];
        if (columnIndex(columns.mid(0, i), c) >= 0) {
            *problem = QStringLiteral("its column %1 appears twice").arg(c);
            return false;
        }
        const auto t = std::find_if(target.cbegin(), target.cend(),
                                    [&](const TableColumn &tc) { return tc.name.compare(c, Qt::CaseInsensitive) == 0; });
        if (t == target.cend())
            break;
        *rules << ColumnRule{c, columnKind(table, c, t->type), !t->notNull && !isSliceColumn(c)};
        if (declaredTypes)
            *declaredTypes << t->type;
    }
    if (target.isEmpty() || rules->size() != columns.size() || columns.size() != target.size()) {
        *problem = QStringLiteral("its columns do not match the table %1 of this database").arg(table);
        return false;
    }
    return true;
}

QString refusal(const QString &folder, const QString &file, const QString &why)
{
    return QStringLiteral("The data file %1 cannot be appended: %2.\nNothing was appended from the folder %3.")
        .arg(QFileInfo(file).fileName(), why, QFileInfo(folder).fileName());
}

// The folder's list is a data file of its own, in the same format.
const QString listTable = QStringLiteral("CONTENTS");

DataFileHeader listHeader(const QString &office, const QDate &date)
{
    DataFileHeader h;
    h.table = listTable;
    h.office = office;
    h.date = date;
    h.columns = QStringList{QStringLiteral("TABLE_NAME"), QStringLiteral("ROW_COUNT"), QStringLiteral("CHECKSUM")};
    h.types = QStringList{QStringLiteral("TEXT"), QStringLiteral("INTEGER"), QStringLiteral("TEXT")};
    return h;
}

QList<ColumnRule> listRules()
{
    return {{QStringLiteral("TABLE_NAME"), ValueKind::Text, false},
            {QStringLiteral("ROW_COUNT"), ValueKind::Integer, false},
            {QStringLiteral("CHECKSUM"), ValueKind::Text, true}};
}

// One table as the folder's list gives it.
struct Listed
{
    qint64 rows = 0;
    QByteArray checksum;   // hex; none for an emptied table
};

// Reads the folder's list into listed, by table name case-folded; false
// with why when it is not a sound list of office's folder for date.
bool readList(const QString &path, const QString &office, const QDate &date, QHash<QString, Listed> *listed,
              QString *why)
{
    DataFileReader reader;
    if (!reader.open(path)) {
        *why = reader.error();
        return false;
    }
    const DataFileHeader &h = reader.header();
    const DataFileHeader want = listHeader(office, date);
    if (h.table.compare(listTable, Qt::CaseInsensitive) != 0 || h.office.compare(office, Qt::CaseInsensitive) != 0
        || h.date != date) {
        *why = QStringLiteral("it is the list of %1 of office %2 for %3").arg(h.table, h.office, Dates::toDisplay(h.date));
        return false;
    }
    if (h.columns != want.columns) {
        *why = QStringLiteral("its columns are not those of a list of data files");
        return false;
    }
    reader.setRules(listRules());
    while (reader.next()) {
        const QString table = reader.value(0).toVariant().toString();
        Listed entry;
        entry.rows = reader.value(1).integer;
        entry.checksum = reader.value(2).toVariant().toByteArray();
        if (entry.rows < 0 || (entry.rows > 0 && entry.checksum.size() != 64) || listed->contains(table.toCaseFolded())) {
            *why = QStringLiteral("line %1 is not a sound entry").arg(reader.lineNumber());
            return false;
        }
        listed->insert(table.toCaseFolded(), entry);
    }
    if (reader.failed()) {
        *why = reader.error();
        return false;
    }
    return true;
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

QString contentsFileName()
{
    return QStringLiteral("CONTENTS.txt");
}

QString findNoCase(const QString &folder, const QString &name, bool wantFolder)
{
    const QDir dir(folder);
    const QFileInfo exact(dir.filePath(name));
    if (exact.exists() && exact.isDir() == wantFolder)
        return exact.filePath();
    // Names only: a root of a thousand folders is not looked at entry by entry.
    QDirIterator it(folder, (wantFolder ? QDir::Dirs : QDir::Files) | QDir::NoDotAndDotDot | QDir::Hidden);
    QStringList matches;
    while (it.hasNext()) {
        it.next();
        if (it.fileName().compare(name, Qt::CaseInsensitive) == 0)
            matches << it.filePath();
    }
    matches.sort();
    return matches.value(0);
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

ValueKind columnKind(const QString &table, const QString &column, const QString &declaredType)
{
    for (const NamedKind &k : namedKinds().value(table.toUpper()))
        if (column.compare(QLatin1String(k.column), Qt::CaseInsensitive) == 0)
            return k.kind;
    if (column.compare(QStringLiteral("DT_CLOSING_DATE"), Qt::CaseInsensitive) == 0)
        return ValueKind::Date;
    return declaredType.compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0 ? ValueKind::Integer : ValueKind::Text;
}

bool columnRules(DbConnection &db, const QString &table, const QStringList &columns, QList<ColumnRule> *rules,
                 QStringList *declaredTypes)
{
    sqlite3 *handle = sqliteHandle(db);
    QList<TableColumn> target;
    QSqlError error(QStringLiteral("The database connection is not an SQLite connection."), QString(),
                    QSqlError::ConnectionError, QStringLiteral("-1"));
    if (!handle || !tableColumns(handle, table, &target, &error)) {
        reportDbFailure(error);
        return false;
    }
    QString problem;
    if (!rulesFor(table, target, columns, rules, declaredTypes, &problem)) {
        Messages::inform(QStringLiteral("The table %1 cannot be read: %2.").arg(table, problem));
        return false;
    }
    return true;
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
    const bool hadFolder = QFileInfo(folder).isDir();
    bool changed = false;
    // The files written so far are on the disk once their folder is: before
    // any table is said to be written.
    auto syncFolders = [&] {
        QString why;
        if (changed && (!FileWrite::syncFolder(folder, &why) || (!hadFolder && !FileWrite::syncFolder(root, &why)))) {
            Messages::inform(QStringLiteral("The folder %1 could not be written: %2").arg(folder, why));
            for (TableOutcome &t : result.tables)
                t.written = false;
            return false;
        }
        return true;
    };
    auto stop = [&](const QString &message) {
        if (!message.isEmpty())
            Messages::inform(message);
        syncFolders();
        return result;
    };
    DataFileWriter list(listHeader(office, date), listRules());
    auto addToList = [&](const QString &table, qint64 rows, const QByteArray &checksum) {
        list.add(table);
        list.add(QVariant::fromValue(rows));
        list.add(rows > 0 ? QVariant(QString::fromLatin1(checksum)) : QVariant());
        list.endRow();
    };
    for (const CatalogueRow &row : catalogue) {
        QStringList offices;
        if (!sliceOffices(db, row.table, office, codeBox, &offices))
            return stop(QString());
        QVariantList params;
        const QString sql = QStringLiteral("SELECT * FROM ") + quotedTable(row.table) + sliceWhere(offices, date, &params);
        QSqlQuery slice;
        if (!db.run(slice, sql, params)) {
            reportDbFailure(db.lastError());
            return stop(QString());
        }
        const QString path = QDir(folder).filePath(fileName(row.table, date));
        TableOutcome outcome{row.rowId, row.table, false};
        if (!slice.next()) {
            if (slice.lastError().isValid()) {
                reportDbFailure(slice.lastError());
                return stop(QString());
            }
            if (QFileInfo::exists(path)) {
                if (!QFile::remove(path))
                    return stop(QStringLiteral("The data file %1 of an earlier run could not be removed.").arg(path));
                changed = true;
            }
            addToList(row.table, 0, {});
            result.tables << outcome;
            continue;
        }
        if (isClosingEntries(row.table))
            result.closingEntriesHadRows = true;
        if (!QDir().mkpath(folder))
            return stop(QStringLiteral("The folder %1 could not be created.").arg(folder));
        // A folder's first run lists nothing until it is done: a run that
        // stops half way leaves files its list does not name, and the
        // folder is refused rather than appended half.
        const QString listPath = QDir(folder).filePath(contentsFileName());
        if (!QFileInfo::exists(listPath)) {
            DataFileWriter nothingYet(listHeader(office, date), listRules());
            changed = true;
            if (!nothingYet.save(listPath))
                return stop(QStringLiteral("The list of data files %1 could not be written: %2")
                                .arg(listPath, nothingYet.error()));
        }

        DataFileHeader header;
        header.table = row.table;
        header.office = office;
        header.date = date;
        const QSqlRecord record = slice.record();
        for (int c = 0; c < record.count(); ++c)
            header.columns << record.fieldName(c);
        QList<ColumnRule> rules;
        if (!columnRules(db, row.table, header.columns, &rules, &header.types))
            return stop(QString());
        DataFileWriter writer(header, rules);
        do {
            for (int c = 0; c < record.count(); ++c) {
                if (!writer.add(slice.value(c)))
                    return stop(QStringLiteral("The data file %1 cannot be written: in the table %2, %3.\n"
                                               "Correct the figures of office %4 for %5 first.")
                                    .arg(path, row.table, writer.error(), office, Dates::toDisplay(date)));
            }
            writer.endRow();
        } while (slice.next());
        if (slice.lastError().isValid()) {
            reportDbFailure(slice.lastError());
            return stop(QString());
        }
        slice.finish();
        changed = true;
        if (!writer.save(path))
            return stop(QStringLiteral("The data file %1 could not be written: %2").arg(path, writer.error()));
        addToList(row.table, writer.rowCount(), writer.checksum());
        outcome.written = true;
        result.tables << outcome;
    }
    // Written last: until it is, the list of an earlier run no longer
    // matches the files, and the folder is refused rather than appended half.
    if (QFileInfo(folder).isDir()) {
        const QString path = QDir(folder).filePath(contentsFileName());
        changed = true;
        if (!list.save(path))
            return stop(QStringLiteral("The list of data files %1 could not be written: %2").arg(path, list.error()));
    }
    result.ok = syncFolders();
    return result;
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

// An office whose closing entries a main branch's file carries.
struct Carried
{
    QString code;
    bool mustMatch = false;   // replaced only if the file holds exactly what is here
    QStringList before;       // "account, figure" of the rows here
    QStringList carried;      // the same of the file's rows
};

QString figureKey(const QByteArray &account, const QString &figure)
{
    return QString::fromUtf8(account).toUpper() + QChar(0x1f) + figure;
}

QString fileFigure(const FileValue &v)
{
    return v.type == FileValue::Integer ? QString::number(v.integer) : v.shown();
}

// Deletes one office's rows of table for a date.
QString sliceDelete(const QString &table)
{
    return QStringLiteral("DELETE FROM %1 WHERE STR_BRANCH_CODE = ? AND DT_CLOSING_DATE = ?").arg(quotedTable(table));
}

bool sameCode(const FileValue &v, const QByteArray &code)
{
    return v.type == FileValue::Text && qstrnicmp(v.bytes, v.size, code.constData(), code.size()) == 0;
}

} // namespace

// What one run (one code box, one date, one root) reads and prepares once:
// the catalogue, each table's columns and rules, and the statements.
struct Appender::Private
{
    Private(DbConnection &db, const QString &codeBox, const QDate &date, const QString &root)
        : db(db), codeBox(codeBox), date(date), root(root)
    {
    }

    DbConnection &db;
    QString codeBox;
    QDate date;
    QString root;
    sqlite3 *handle = nullptr;
    bool catalogueRead = false;
    QList<CatalogueRow> catalogue;
    QStringList fileNames;   // of the catalogue's tables for the date, case-folded
    struct TablePlan
    {
        QStringList columns;   // the file's columns the plan is for
        QList<ColumnRule> rules;
        Statement *remove = nullptr;
        Statement *insert = nullptr;
        int codeCol = -1, dateCol = -1, accountCol = -1, figureCol = -1;
    };
    QHash<QString, TablePlan> plans;   // by table
    std::map<QString, std::unique_ptr<Statement>> statements;

    Statement *statement(const QString &sql)
    {
        auto &s = statements[sql];
        if (!s)
            s = std::make_unique<Statement>(handle, sql);
        return s->isValid() ? s.get() : nullptr;
    }
};

Appender::Appender(DbConnection &db, const QString &codeBox, const QDate &date, const QString &root)
    : d(std::make_unique<Private>(db, codeBox, date, root))
{
}

Appender::~Appender() = default;

AppendResult appendOffice(DbConnection &db, const QString &office, const QString &codeBox, const QDate &date,
                          const QString &root)
{
    return Appender(db, codeBox, date, root).append(office);
}

AppendResult Appender::append(const QString &office)
{
    DbConnection &db = d->db;
    const QString &codeBox = d->codeBox;
    const QDate &date = d->date;
    const QString &root = d->root;
    AppendResult result;
    // The sender's spelling first: it is the one found almost always.
    result.folder = findNoCase(root, folderName(office, date), true);
    if (result.folder.isEmpty())
        return result;
    result.status = AppendStatus::Failed;

    if (!d->catalogueRead) {
        if (!readCatalogue(db, &d->catalogue))
            return result;
        for (const CatalogueRow &row : std::as_const(d->catalogue))
            d->fileNames << fileName(row.table, date);
        d->catalogueRead = true;
    }
    const QList<CatalogueRow> &catalogue = d->catalogue;
    // The folder's names are read once; each table's file is matched by name
    // without regard to case (the exact spelling first).
    QHash<QString, QStringList> names;
    if (DIR *dir = ::opendir(QFile::encodeName(result.folder).constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (entry->d_type == DT_DIR || entry->d_name[0] == '.'
                || (entry->d_type == DT_UNKNOWN && QFileInfo(result.folder + u'/' + name).isDir()))
                continue;   // a folder is no table's file
            names[name.toCaseFolded()] << name;
        }
        ::closedir(dir);
    }
    auto pathOf = [&](const QString &name) {
        QStringList found = names.value(name.toCaseFolded());
        if (found.isEmpty())
            return QString();
        found.sort();
        return result.folder + u'/' + (found.contains(name) ? name : found.first());
    };
    auto refuseFolder = [&](const QString &message) {
        Messages::inform(message, Messages::Icon::Warning);
        result.status = AppendStatus::Refused;
        return result;
    };
    // A folder with a list travels whole: each listed file must be there and
    // be the one listed; a table listed with 0 rows was emptied by the sender.
    QHash<QString, Listed> listed;
    const QString listPath = pathOf(contentsFileName());
    if (!listPath.isEmpty()) {
        QString why;
        if (!readList(listPath, office, date, &listed, &why))
            return refuseFolder(QStringLiteral("The list of data files %1 of the folder cannot be read: %2.\n"
                                               "Nothing was appended from the folder %3.")
                                    .arg(QFileInfo(listPath).fileName(), why, QFileInfo(result.folder).fileName()));
    }
    struct Work
    {
        QString table;
        QString path;            // none for an emptied table
        const Listed *entry;     // none in a folder without a list
    };
    QList<Work> files;
    for (qsizetype i = 0; i < catalogue.size(); ++i) {
        const QString &name = d->fileNames[i];
        const QString path = pathOf(name);
        if (listPath.isEmpty()) {
            if (!path.isEmpty())   // without a file the table keeps what this database holds
                files.append({catalogue[i].table, path, nullptr});
            continue;
        }
        const auto entry = listed.constFind(catalogue[i].table.toCaseFolded());
        if (entry == listed.cend()) {
            if (path.isEmpty())
                continue;   // not a table of the sender's run
            // A file its run did not write: a run that stopped half way, or
            // a file put into the folder since.
            return refuseFolder(refusal(result.folder, path,
                                        QStringLiteral("the folder's list %1 does not name it, so the file is not "
                                                       "one the folder was made with")
                                            .arg(contentsFileName())));
        }
        if (entry->rows > 0 && path.isEmpty())
            return refuseFolder(refusal(result.folder, name,
                                        QStringLiteral("it is missing from the folder, whose list %1 names it with %2 rows")
                                            .arg(contentsFileName())
                                            .arg(entry->rows)));
        if (entry->rows == 0 && !path.isEmpty())
            return refuseFolder(refusal(result.folder, path,
                                        QStringLiteral("the folder's list %1 gives the table %2 no rows, so the file is "
                                                       "not one the folder was made with")
                                            .arg(contentsFileName(), catalogue[i].table)));
        files.append({catalogue[i].table, path, &*entry});
    }
    if (files.isEmpty()) {
        result.status = AppendStatus::Empty;
        return result;
    }
    if (!d->handle)
        d->handle = sqliteHandle(db);
    sqlite3 *handle = d->handle;
    if (!handle) {
        reportDbFailure(QSqlError(QStringLiteral("The database connection is not an SQLite connection."), QString(),
                                  QSqlError::ConnectionError, QStringLiteral("-1")));
        return result;
    }

    const QByteArray own = office.toUtf8();
    const QByteArray iso = Dates::toIso(date).toUtf8();
    QStringList kept;
    bool keptRead = false;
    int appended = 0;
    // The files are read as they are inserted, inside the office's
    // transaction: a fault found late rolls the whole folder back.
    Transaction tx(db);
    if (!tx.isActive()) {
        reportDbFailure(db.lastError());
        return result;
    }
    for (const Work &work : std::as_const(files)) {
        const QString &table = work.table;
        const QString &path = work.path;
        auto refuse = [&](const QString &why) {
            tx.rollback();
            Messages::inform(refusal(result.folder, path, why), Messages::Icon::Warning);
            result.status = AppendStatus::Refused;
            return result;
        };
        auto failure = [&](const QSqlError &error) {
            tx.rollback();
            reportDbFailure(error);
            return result;
        };
        if (path.isEmpty()) {
            // Emptied by the sender: its own rows go, as a file without rows
            // would take them.
            Statement *remove = d->statement(sliceDelete(table));
            if (!remove)
                return failure(sqliteError(handle));
            remove->bindText(1, own);
            remove->bindText(2, iso);
            if (!remove->step())
                return failure(remove->error());
            ++appended;
            continue;
        }
        DataFileReader reader;
        if (!reader.open(path))
            return refuse(reader.error());
        const DataFileHeader &header = reader.header();
        if (header.table.compare(table, Qt::CaseInsensitive) != 0
            || header.office.compare(office, Qt::CaseInsensitive) != 0 || header.date != date)
            return refuse(QStringLiteral("it carries the table %1 of office %2 for %3")
                              .arg(header.table, header.office, Dates::toDisplay(header.date)));

        // What the table's files need is made once a run, for the columns
        // they carry.
        Private::TablePlan &plan = d->plans[table];
        if (plan.columns != header.columns || !plan.insert) {
            plan = Private::TablePlan();
            QList<TableColumn> target;
            QSqlError error;
            if (!tableColumns(handle, table, &target, &error))
                return failure(error);
            QString problem;
            if (!rulesFor(table, target, header.columns, &plan.rules, nullptr, &problem))
                return refuse(problem);
            QStringList quotedColumns;
            for (const QString &c : header.columns)
                quotedColumns << quotedTable(c);
            plan.remove = d->statement(sliceDelete(table));
            plan.insert = d->statement(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(quotedTable(table), quotedColumns.join(QStringLiteral(", ")),
                         SqlPlaceholders(header.columns.size())));
            if (!plan.remove || !plan.insert) {
                plan = Private::TablePlan();
                return failure(sqliteError(handle));
            }
            plan.codeCol = columnIndex(header.columns, QStringLiteral("STR_BRANCH_CODE"));
            plan.dateCol = columnIndex(header.columns, QStringLiteral("DT_CLOSING_DATE"));
            plan.accountCol = columnIndex(header.columns, QStringLiteral("STR_ACCOUNT_CODE"));
            plan.figureCol = columnIndex(header.columns, QStringLiteral("CR_ACCOUNT_FIGURE"));
            plan.columns = header.columns;
        }
        reader.setRules(plan.rules);
        const int codeCol = plan.codeCol;
        const int dateCol = plan.dateCol;
        const int accountCol = plan.accountCol;
        const int figureCol = plan.figureCol;
        if (codeCol < 0 || dateCol < 0)
            return refuse(QStringLiteral("it has no office or closing-date column"));
        const bool listForm = isClosingEntries(table) && codeBox != headOfficeCode;
        Statement &remove = *plan.remove;
        Statement &insert = *plan.insert;
        auto removeSlice = [&](const QByteArray &code) {
            remove.bindText(1, code);
            remove.bindText(2, iso);
            return remove.step();
        };
        // The sender's own rows go; another office's only when it is seen.
        if (!removeSlice(own))
            return failure(remove.error());

        QList<Carried> carried;
        QHash<QString, int> carriedAt;
        const int columns = int(header.columns.size());
        while (reader.next()) {
            const FileValue &code = reader.value(codeCol);
            const FileValue &day = reader.value(dateCol);
            const bool ownRow = sameCode(code, own);
            if (day.size != iso.size() || std::memcmp(day.bytes, iso.constData(), size_t(iso.size())) != 0
                || (!ownRow && !listForm))
                return refuse(QStringLiteral("it holds rows of another office or closing date"));
            if (!ownRow) {
                const QByteArray codeBytes(code.bytes, code.size);
                const QString key = QString::fromUtf8(codeBytes).toCaseFolded();
                auto at = carriedAt.find(key);
                if (at == carriedAt.end()) {
                    Carried c;
                    c.code = QString::fromUtf8(codeBytes);
                    if (!keptRead && !keptOffices(db, office, &kept)) {
                        tx.rollback();   // the failed query has been shown
                        return result;
                    }
                    keptRead = true;
                    if (!kept.contains(c.code, Qt::CaseInsensitive)) {
                        // Not kept under the sender here: its rows are
                        // replaced only if there are none, or the same.
                        Statement *heldStatement = d->statement(
                            QStringLiteral("SELECT STR_ACCOUNT_CODE, CR_ACCOUNT_FIGURE FROM %1 "
                                           "WHERE STR_BRANCH_CODE = ? AND DT_CLOSING_DATE = ?")
                                .arg(quotedTable(table)));
                        if (!heldStatement)
                            return failure(sqliteError(handle));
                        Statement &held = *heldStatement;
                        held.bindText(1, codeBytes);
                        held.bindText(2, iso);
                        bool row = false;
                        for (;;) {
                            if (!held.step(&row))
                                return failure(held.error());
                            if (!row)
                                break;
                            sqlite3_stmt *st = held.get();
                            const QByteArray account(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                                                     sqlite3_column_bytes(st, 0));
                            const QString figure = sqlite3_column_type(st, 1) == SQLITE_NULL
                                ? QStringLiteral("no value")
                                : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
                            c.before << figureKey(account, figure);
                        }
                        c.mustMatch = !c.before.isEmpty();
                    }
                    if (!removeSlice(codeBytes))
                        return failure(remove.error());
                    at = carriedAt.insert(key, int(carried.size()));
                    carried << c;
                }
                Carried &c = carried[*at];
                if (c.mustMatch) {
                    const QByteArray account = accountCol >= 0 ? QByteArray(reader.value(accountCol).bytes, reader.value(accountCol).size)
                                                               : QByteArray();
                    c.carried << figureKey(account, figureCol >= 0 ? fileFigure(reader.value(figureCol)) : QString());
                }
            }
            for (int i = 0; i < columns; ++i)
                insert.bind(i + 1, reader.value(i));
            if (!insert.step())
                return failure(insert.error());
        }
        if (reader.failed())
            return refuse(reader.error());
        if (work.entry && (header.rows != work.entry->rows || reader.checksum() != work.entry->checksum))
            return refuse(QStringLiteral("it differs from its entry in the folder's list %1, so it is not the file "
                                         "the folder was made with")
                              .arg(contentsFileName()));
        for (Carried &c : carried) {
            if (!c.mustMatch)
                continue;
            std::sort(c.before.begin(), c.before.end());
            std::sort(c.carried.begin(), c.carried.end());
            if (c.before != c.carried)
                return refuse(QStringLiteral("it carries the closing entries of office %1, which this database does "
                                             "not keep under office %2 and holds other figures for on %3. Key %1 "
                                             "under %2 in Branches, or delete the data of %1 for %3 first")
                                  .arg(c.code, office, Dates::toDisplay(date)));
        }
        ++appended;
    }
    if (!tx.commit()) {
        reportDbFailure(db.lastError());
        return result;
    }
    result.status = AppendStatus::Appended;
    result.tables = appended;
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

bool clearAppendedFolders(const QStringList &appended, QStringList *notAppended, QString *whyNot, const QString &root)
{
    // A link is removed as a link: what it points to is not this run's.
    std::function<bool(const QString &)> removeTree = [&](const QString &path) {
        const QFileInfo info(path);
        if (info.isSymLink() || !info.isDir())
            return QFile::remove(path);
        bool ok = true;
        for (const QFileInfo &entry :
             QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            ok = removeTree(entry.filePath()) && ok;
        return ok && QDir().rmdir(path);
    };
    notAppended->clear();
    for (const QString &name : receivedFolders(root)) {
        if (!appended.contains(name)) {
            *notAppended << name.mid(10);
            continue;
        }
        const QString path = QDir(root).filePath(name);
        if (!removeTree(path)) {
            if (whyNot)
                *whyNot = QStringLiteral("The folder %1 could not be deleted.").arg(QDir::toNativeSeparators(path));
            return false;
        }
    }
    return true;
}

} // namespace DataExchange
