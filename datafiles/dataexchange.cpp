// The folder and its list: names and roots, the catalogue and the slices
// of the exchanged tables, the kinds of their columns, the list a folder
// carries, and the folders received.
#include "dataexchange_p.h"

#include "core/db/dbconnection.h"
#include "core/db/programfolder.h"
#include "core/db/recordset.h"
#include "core/values/dates.h"
#include "core/values/messages.h"
#include "filewrite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>

#include <algorithm>
#include <functional>

namespace DataExchange {

namespace {

// Holds the incoming root that setIncomingRoot sets, created on first use; while it is empty,
// incomingRoot falls back to the home folder.
QString &incomingOverride()
{
    static QString path;
    return path;
}

// Built once from the UTF-16 constants; isClosingEntries and slicesKeptOffices compare against
// these exactly.
const QString closingTable = QString::fromUtf16(closingEntries);
const QString headOfficeCode = QString::fromUtf16(headOffice);

// The two columns a slice is selected by; rulesFor never marks them nullable, even where the table
// allows null.
bool isSliceColumn(const QString &column)
{
    return column.compare(QStringLiteral("STR_BRANCH_CODE"), Qt::CaseInsensitive) == 0
        || column.compare(QStringLiteral("DT_CLOSING_DATE"), Qt::CaseInsensitive) == 0;
}

// One column's kind for one table; columnKind matches column against a file's column name without
// regard to case.
struct NamedKind
{
    const char *column;
    ValueKind kind;
};

constexpr ValueKind T = ValueKind::Text;
constexpr ValueKind I = ValueKind::Amount;
constexpr ValueKind N = ValueKind::TraNumber;
constexpr ValueKind D = ValueKind::Date;
constexpr ValueKind S = ValueKind::DateTime;

// Every column of the exchanged tables. Amounts are integers (paise), as
// are the counts among them; tra_no is a TRA number; DT_CLOSING_DATE and the other dates are ISO
// dates; DT_ENTRY_DATE an ISO date and time. Every text column is a code, a
// type or a user name keyed on one line: any character but a control
// character (so no line break or tab), and no byte-order mark first. No
// column of the program takes line breaks: the report notes are typed on
// one line too, and do not travel.
const QHash<QString, QList<NamedKind>> &namedKinds()
{
    // Built on the first call and kept; keys are upper-case table names, so columnKind looks up
    // table.toUpper().
    static const QHash<QString, QList<NamedKind>> kinds{
        {"TBL_CLOSING_ENTRIES", {{"STR_ACCOUNT_CODE", T}, {"STR_BRANCH_CODE", T}, {"DT_CLOSING_DATE", D},
                                 {"CR_ACCOUNT_FIGURE", I}, {"STR_USER_NAME", T}, {"DT_ENTRY_DATE", S}}},
        {"TBL_TRA", {{"tra_type", T}, {"DT_CLOSING_DATE", D}, {"Originating_date", D}, {"Responding_date", D},
                     {"tr_type", T}, {"str_branch_code", T}, {"tra_no", N}, {"amount", I}}},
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

// The key each table's windows keep one row for: a save replaces the
// key's rows with one.
const QHash<QString, QList<const char *>> &windowKeys()
{
    // Keyed by upper-case names as RowKeys looks them up; a table missing here yields an empty
    // key, and RowKeys then checks nothing for it.
    static const QHash<QString, QList<const char *>> keys{
        {"TBL_CLOSING_ENTRIES", {"STR_BRANCH_CODE", "DT_CLOSING_DATE", "STR_ACCOUNT_CODE"}},
        {"TBL_TRA", {"str_branch_code", "DT_CLOSING_DATE", "tra_type", "Originating_date", "Responding_date", "tr_type",
                     "tra_no"}},
        {"TBL_ADJ_ENTRIES", {"STR_BRANCH_CODE", "DT_CLOSING_DATE", "STR_ADJUST_TYPE", "STR_OTHER_BRANCH_CODE",
                             "STR_ADJUST_HEAD_CODE"}},
        {"TBL_SUSPENSE_ENTRIES", {"STR_BRANCH_CODE", "DT_CLOSING_DATE", "STR_OTHER_BRANCH_CODE", "STR_SUSHEAD_CODE"}},
        {"TBL_LOAN_SECURITIES", {"STR_BRANCH_CODE", "DT_CLOSING_DATE"}},
        {"TBL_INTEREST_SUSPENSE", {"str_branch_code", "dt_closing_date", "str_account_code"}},
        {"TBL_WRITTEN_OFF_LOAN", {"str_branch_code", "dt_closing_date"}},
        {"TBL_ANALYSIS_DEPOSITS", {"STR_BRANCH_CODE", "DT_CLOSING_DATE", "STR_ACCOUNT_CODE"}},
        {"TBL_INVESTMENT_ENTRIES", {"STR_BRANCH_CODE", "DT_CLOSING_DATE", "STR_INVEST_HCODE"}},
        {"TBL_ANALYSIS_BORROW", {"STR_BRANCH_CODE", "DT_CLOSING_DATE"}},
        {"TBL_BORROW_SECURITY", {"STR_BRANCH_CODE", "DT_CLOSING_DATE"}},
        {"TBL_BLCREDIT_ANALYSIS", {"STR_BRANCH_CODE", "DT_CLOSING_DATE", "STR_ACCOUNT_CODE", "Type"}},
        {"TBL_ASSETS_ENTRIES", {"str_branch_code", "dt_closing_date", "str_other_br_code", "str_asset_subhead_code"}},
        {"TBL_MATURITY", {"STR_BRANCH_CODE", "DT_CLOSING_DATE", "STR_MATURITY_FOR"}},
    };
    return keys;
}

// The folder's list is a data file of its own, in the same format.
const QString listTable = QStringLiteral("CONTENTS");

} // namespace

bool isClosingEntries(const QString &table)
{
    // Exact: a catalogue row in mixed case is an ordinary table.
    return table == closingTable;
}

// Returns the first column equal to name without regard to case, or -1; for example, columns {"a",
// "B"} and name "b" give 1.
int columnIndex(const QStringList &columns, const QString &name)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Only the closing entries, and only when codeBox differs from the head office code, take in the
// kept offices; every other slice is the one office.
bool slicesKeptOffices(const QString &table, const QString &codeBox)
{
    return isClosingEntries(table) && codeBox != headOfficeCode;
}

sqlite3 *sqliteHandle(DbConnection &db)
{
    return db.sqlite();
}

// Wraps the connection's last SQLite message, with its extended error code as the native code
// text.
QSqlError sqliteError(sqlite3 *db)
{
    return QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
                     QString::number(sqlite3_extended_errcode(db)));
}

// The error columnRules reports when the connection gives no SQLite handle; its native code is
// "-1".
QSqlError notSqlite()
{
    return QSqlError(QStringLiteral("The database connection is not an SQLite connection."), QString(),
                     QSqlError::ConnectionError, QStringLiteral("-1"));
}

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
    // The statement is valid and the last step reported no row, so the loop reached the end rather
    // than stopping on an error.
    if (info.isValid() && !row)
        return true;
    *error = sqliteError(db);
    return false;
}

// Walks the file's columns in order and gives each the kind and nullability of its table column; a
// column is nullable unless it is declared NOT NULL or is a slice column. declaredTypes may be
// null. For example, if the table has 6 columns and the file lists 5 of them, all 5 are found, but
// 5 differs from 6 and the file is refused.
bool rulesFor(const QString &table, const QList<TableColumn> &target, const QStringList &columns,
              QList<ColumnRule> *rules, QStringList *declaredTypes, QString *problem)
{
    rules->clear();
    if (declaredTypes)
        declaredTypes->clear();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString &c = columns[i];
        // Checks only the columns before i, so for "A" followed by "a" the second is reported as
        // appearing twice.
        if (columnIndex(columns.mid(0, i), c) >= 0) {
            *problem = QStringLiteral("its column %1 appears twice").arg(c);
            return false;
        }
        const auto t = std::find_if(target.cbegin(), target.cend(),
                                    [&](const TableColumn &tc) { return tc.name.compare(c, Qt::CaseInsensitive) == 0; });
        // An unknown column stops the walk, which leaves rules shorter than columns, and the check
        // below then refuses it.
        if (t == target.cend())
            break;
        *rules << ColumnRule{c, columnKind(table, c, t->type), !t->notNull && !isSliceColumn(c)};
        if (declaredTypes)
            *declaredTypes << t->type;
    }
    // Refuses a table with no columns (table_info returns none for a missing table), an unknown
    // column, or a file that lists fewer columns than the table.
    if (target.isEmpty() || rules->size() != columns.size() || columns.size() != target.size()) {
        *problem = QStringLiteral("its columns do not match the table %1 of this database").arg(table);
        return false;
    }
    return true;
}

// Records where each window-key column sits in the file's column order, so add can read a row's
// key directly from its values.
RowKeys::RowKeys(const QString &table, const QStringList &columns)
{
    // If any key column is absent, m_at ends up empty and add returns 0 for every row.
    const QList<const char *> key = windowKeys().value(table.toUpper());
    for (const char *name : key) {
        const int at = columnIndex(columns, QLatin1String(name));
        if (at < 0) {
            // Not the table its window writes: the columns are refused elsewhere.
            m_at.clear();
            m_names.clear();
            return;
        }
        m_at << at;
        m_names << columns[at];
    }
}

// Encodes the row's key columns into one byte string. Each value is written as a type tag, then
// either raw integer or real bytes, or a length followed by the bytes. The length prefix keeps
// "ab","c" apart from "a","bc", and the tag keeps Integer 5 apart from Real 5.0. Returns 0 for a
// key seen for the first time, otherwise the row that first had it. For example, rows 3 and 7 with
// branches "AB1" and "ab1" and the same other key values make add(7, …) return 3.
qint64 RowKeys::add(qint64 row, const QList<FileValue> &values)
{
    if (m_at.isEmpty())
        return 0;
    m_key.clear();
    for (const int at : std::as_const(m_at)) {
        const FileValue &v = values[at];
        // values must hold every index in m_at, which means at least as many values as the file's
        // columns.
        m_key += char(v.type);
        switch (v.type) {
        case FileValue::Null: break;
        case FileValue::Integer: m_key.append(reinterpret_cast<const char *>(&v.integer), sizeof v.integer); break;
        case FileValue::Real: m_key.append(reinterpret_cast<const char *>(&v.real), sizeof v.real); break;
        case FileValue::Text:
        case FileValue::Blob: {
            const qint64 size = v.size;
            m_key.append(reinterpret_cast<const char *>(&size), sizeof size);
            const size_t from = m_key.size();
            m_key.append(v.bytes, size_t(v.size));
            // As the database's NOCASE compares: ASCII letters only.
            if (v.type == FileValue::Text)
                for (size_t i = from; i < m_key.size(); ++i)
                    if (m_key[i] >= 'A' && m_key[i] <= 'Z')
                        m_key[i] = char(m_key[i] - 'A' + 'a');
            break;
        }
        }
    }
    // try_emplace leaves the first row's number in place, so every later repeat reports that same
    // first row.
    const auto [at, added] = m_seen.try_emplace(m_key, row);
    return added ? 0 : at->second;
}

QString RowKeys::repeated(const QString &unit, qint64 row, qint64 first, const QList<FileValue> &values) const
{
    QStringList key;
    for (qsizetype k = 0; k < m_names.size(); ++k)
        key << m_names[k] + u' ' + values[m_at[k]].shown();
    return QStringLiteral("%1 %2 is a second row for the key %3 of %1 %4; the table's window keeps one row for each key")
        .arg(unit)
        .arg(row)
        .arg(key.join(QStringLiteral(", ")))
        .arg(first);
}

// Outgoing folders are made under the program's folder; incoming ones are read from the home
// folder unless setIncomingRoot has named another.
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

// Turns the display date's slashes into underscores, so that if toDisplay gives 05/12/2014, the
// tag is 05_12_2014 and can go in a file name.
QString dateTag(const QDate &date)
{
    return Dates::toDisplay(date).replace(u'/', u'_');
}

// "Data_file_" is ten characters; officeOfFolder skips exactly that many to find the office, as in
// Data_file_12345_05_12_2014.
QString folderName(const QString &office, const QDate &date)
{
    return QStringLiteral("Data_file_") + office + u'_' + dateTag(date);
}

// For example, TBL_TRA_05_12_2014.txt for TBL_TRA with the date above.
QString fileName(const QString &table, const QDate &date)
{
    return table + u'_' + dateTag(date) + QStringLiteral(".txt");
}

QString contentsFileName()
{
    return QStringLiteral("CONTENTS.txt");
}

// Tries the exact name first. Otherwise it lists the folder's files or folders, hidden ones
// included, and takes any name equal without regard to case. Several matches such as "a.txt" and
// "A.txt" are sorted so the same one is always chosen. No match gives an empty string.
QString findNoCase(const QString &folder, const QString &name, bool wantFolder)
{
    // One entry of folder, never a path into another.
    if (name.contains(u'/'))
        return QString();
    const QDir dir(folder);
    const QFileInfo exact(dir.filePath(name));
    // An entry of the wrong kind, such as a file where a folder is wanted, falls through to the
    // scan.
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

// Reads the catalogue's rowid and table name in rowid order; rows is cleared first and is left
// empty if the query fails.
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

// Binds code as the query's only parameter and collects the first field of each row.
bool codesOf(DbConnection &db, const QString &sql, const QString &code, QStringList *codes)
{
    codes->clear();
    Recordset rs;
    if (!OpenRecordsetOn(db, rs, sql, {code}))
        return false;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        *codes << rs.field(0).toString();
    return true;
}

// The offices office controls, sorted, followed by office itself last; for example, A controlling
// C and B gives {B, C, A}.
bool keptOffices(DbConnection &db, const QString &office, QStringList *offices)
{
    if (!codesOf(db,
                 QStringLiteral("SELECT STR_CTRL_BR_CODE FROM TBL_MAIN_BRANCH WHERE STR_MAIN_BR_CODE = ? "
                                "ORDER BY STR_CTRL_BR_CODE"),
                 office, offices))
        return false;
    *offices << office;
    return true;
}

// Fills offices with a single office unless slicesKeptOffices widens the slice.
bool sliceOffices(DbConnection &db, const QString &table, const QString &office, const QString &codeBox,
                  QStringList *offices)
{
    if (slicesKeptOffices(table, codeBox))
        return keptOffices(db, office, offices);
    *offices = QStringList{office};
    return true;
}

// Doubles each embedded quote and wraps the name in quotes, so a"b becomes "a""b".
QString quotedTable(const QString &table)
{
    QString t = table;
    return u'"' + t.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Appends the offices and then the date to params, in the order of the placeholders; for three
// offices the IN list has three placeholders. params is appended to, not cleared.
QString sliceWhere(const QStringList &offices, const QDate &date, QVariantList *params)
{
    for (const QString &o : offices)
        *params << o;
    *params << date;
    return QStringLiteral(" WHERE STR_BRANCH_CODE IN (%1) AND DT_CLOSING_DATE = ?")
        .arg(SqlPlaceholders(offices.size()));
}

// A table's own list wins. Otherwise DT_CLOSING_DATE is a date in any table, a declared type of
// exactly INTEGER (any case) is an amount, and every other type, BIGINT included, is text.
ValueKind columnKind(const QString &table, const QString &column, const QString &declaredType)
{
    for (const NamedKind &k : namedKinds().value(table.toUpper()))
        if (column.compare(QLatin1String(k.column), Qt::CaseInsensitive) == 0)
            return k.kind;
    if (column.compare(QStringLiteral("DT_CLOSING_DATE"), Qt::CaseInsensitive) == 0)
        return ValueKind::Date;
    return declaredType.compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0 ? ValueKind::Amount : ValueKind::Text;
}

// Database failures go to reportDbFailure and column mismatches to Messages::inform. error starts
// as notSqlite so that a missing handle has something to report.
bool columnRules(DbConnection &db, const QString &table, const QStringList &columns, QList<ColumnRule> *rules,
                 QStringList *declaredTypes)
{
    sqlite3 *handle = sqliteHandle(db);
    QList<TableColumn> target;
    QSqlError error = notSqlite();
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

// Counts one office's rows for one date, or returns -1 if the query fails.
int countRows(DbConnection &db, const QString &table, const QString &office, const QDate &date)
{
    QVariantList params;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + quotedTable(table) + sliceWhere({office}, date, &params);
    Recordset rs;
    if (!OpenRecordsetOn(db, rs, sql, params))
        return -1;
    return rs.field(0).toInt();
}

// ---- The folder's list ---------------------------------------------------

DataFileHeader listHeader(const QString &office, const QDate &date)
{
    // The list is written as a data file of its own, with three columns: table name, row count and
    // checksum.
    DataFileHeader h;
    h.table = listTable;
    h.office = office;
    h.date = date;
    h.columns = QStringList{QStringLiteral("TABLE_NAME"), QStringLiteral("ROW_COUNT"), QStringLiteral("CHECKSUM")};
    h.types = QStringList{QStringLiteral("TEXT"), QStringLiteral("INTEGER"), QStringLiteral("TEXT")};
    return h;
}

// Only the checksum may be null, which an entry with no rows relies on.
QList<ColumnRule> listRules()
{
    return {{QStringLiteral("TABLE_NAME"), ValueKind::Text, false},
            {QStringLiteral("ROW_COUNT"), ValueKind::Count, false},
            {QStringLiteral("CHECKSUM"), ValueKind::Text, true}};
}

// Accepts the list only when it names CONTENTS, the same office without regard to case, and the
// same date. Each entry is then checked: a negative count, a count above zero without a
// 64-character checksum, or a table named twice in any case (TBL_TRA and tbl_tra) refuses the list
// at that line. Entries are keyed by the case-folded table name.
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
    // Compared exactly and in order, unlike the table name and office above; the declared types
    // are not compared.
    if (h.columns != want.columns) {
        *why = QStringLiteral("its columns are not those of a list of data files");
        return false;
    }
    reader.setRules(listRules());
    while (reader.next()) {
        const QString table = reader.value(0).toVariant().toString();
        Listed entry;
        entry.table = table;
        entry.rows = reader.value(1).integer;
        entry.checksum = reader.value(2).toVariant().toByteArray();
        if (entry.rows < 0 || (entry.rows > 0 && entry.checksum.size() != 64) || listed->contains(table.toCaseFolded())) {
            *why = QStringLiteral("line %1 is not a sound entry").arg(reader.lineNumber());
            return false;
        }
        listed->insert(table.toCaseFolded(), entry);
    }
    // next() also stops on a bad line, so a failure is told apart from the end only here.
    if (reader.failed()) {
        *why = reader.error();
        return false;
    }
    return true;
}

// ---- The folders received ------------------------------------------------

bool isWorkingFolder(const QString &name)
{
    // Names starting with a dot, the .cleared- names among them, are working folders.
    return name.startsWith(u'.');
}

// Lists folders in name order, hidden ones included, except dot-named working folders and names of
// one or two characters.
QStringList receivedFolders(const QString &root)
{
    QStringList out;
    for (const QString &name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
        if (name.size() > 2 && !isWorkingFolder(name))
            out << name;
    return out;
}

// Data_file_12345_05_12_2014 gives 12345, and Data_file_AB_05_12_2014 gives AB. A name without the
// dated ending gives characters 10 to 14, so Data_file_12345x gives 12345.
QString officeOfFolder(const QString &name)
{
    // "_dd_mm_yyyy" last: a code of another length than five is read whole.
    static const QRegularExpression dated(QStringLiteral("^.{10}(.+)_\\d\\d_\\d\\d_\\d{4}$"));
    if (const QRegularExpressionMatch m = dated.match(name); m.hasMatch())
        return m.captured(1);
    return name.mid(10, 5);
}

namespace {

// What an All run has appended leaves the root's list under this hidden
// name first, then goes: a run stopped in between leaves nothing a later
// run lists, asks about or appends.
const QString clearedPrefix = QStringLiteral(".cleared-");

} // namespace

// Removes every entry whose name starts with the cleared prefix, file or folder; failures are not
// reported (nullptr).
void removeStoppedClearing(const QString &root)
{
    const QDir dir(root);
    for (const QString &name : dir.entryList({clearedPrefix + u'*'}, QDir::AllEntries | QDir::Hidden | QDir::System))
        FileWrite::removeTree(dir.filePath(name), nullptr);
}

// Returns one outcome for each received folder in name order, folders that were not appended
// included, whose outcome keeps its default. An appended folder is renamed to its hidden name, the
// rename is synced, and the folder is then removed. A failure before the rename leaves the folder
// listed and gives NotSetAside; after it, aside is set, and because the name starts with a dot, no
// later listing sees it.
QList<Clearing> clearAppendedFolders(const QStringList &appended, const QString &root)
{
    const QDir dir(root);
    QList<Clearing> outcomes;
    for (const QString &name : receivedFolders(root)) {
        Clearing &c = outcomes.emplace_back();
        c.folder = dir.filePath(name);
        if (!appended.contains(name))
            continue;
        const QString cleared = dir.filePath(clearedPrefix + name);
        // A stale set-aside copy under the same name is removed first so that the rename has a
        // free target.
        if (!FileWrite::removeTree(cleared, &c.problem) || !FileWrite::replace(c.folder, cleared, &c.problem)) {
            c.outcome = Clearing::Outcome::NotSetAside;
            continue;
        }
        // The rename is made durable before the removal starts, so a stop during the removal
        // leaves only the hidden name behind.
        FileWrite::syncFolder(root);
        c.aside = cleared;
        c.outcome = FileWrite::removeTree(cleared, &c.problem) ? Clearing::Outcome::Deleted
                                                               : Clearing::Outcome::NotDeleted;
    }
    return outcomes;
}

} // namespace DataExchange
