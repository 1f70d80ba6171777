#pragma once

// What the folder and its list, the creation of a folder and the append of
// a folder share. Only those three files include it.

#include "dataexchange.h"

#include <QByteArray>
#include <QHash>
#include <QSqlError>

#include <sqlite3.h>

#include <string>
#include <unordered_map>

namespace DataExchange {

bool isClosingEntries(const QString &table);
// Whether table's slice for codeBox's run holds the offices a main branch
// keeps: the closing entries, unless the run is the head office's.
bool slicesKeptOffices(const QString &table, const QString &codeBox);
// Where name is among columns, without regard to case; -1 when it is not.
int columnIndex(const QStringList &columns, const QString &name);
// The codes in the first column of sql, which takes code as its one value.
bool codesOf(DbConnection &db, const QString &sql, const QString &code, QStringList *codes);

// SQLite's own handle under the connection: the append binds typed values
// straight from the file, without a QVariant per field. None when the
// connection is not an SQLite one (notSqlite() says so).
sqlite3 *sqliteHandle(DbConnection &db);
QSqlError notSqlite();
QSqlError sqliteError(sqlite3 *db);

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
    // Runs the statement to its end, with each row given to take; false
    // when a step failed (error() says why), whatever rows came before.
    template<class Take>
    bool each(Take take)
    {
        for (;;) {
            const int rc = sqlite3_step(m_stmt);
            if (rc == SQLITE_ROW) {
                take(m_stmt);
                continue;
            }
            sqlite3_reset(m_stmt);
            return rc == SQLITE_DONE;
        }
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

// The columns of table as this database declares them.
bool tableColumns(sqlite3 *db, const QString &table, QList<TableColumn> *out, QSqlError *error);

// The rules for a file's columns in the table as declared here; false with
// the problem when the columns are not the table's, each once.
bool rulesFor(const QString &table, const QList<TableColumn> &target, const QStringList &columns,
              QList<ColumnRule> *rules, QStringList *declaredTypes, QString *problem);

// The rows of one file by the key its table's window keeps one row for (a
// table's own rule; text compared as the database compares it, without
// regard to case): a key met twice is a row repeated, which a report would
// add twice though the window shows one.
class RowKeys
{
public:
    // For the file's columns; a table whose windows are not known here has
    // no key, and every row passes.
    RowKeys(const QString &table, const QStringList &columns);

    // Adds row (counted from 1) with the key its values (every column of
    // the file, in order) give: the row that had that key before, or 0.
    qint64 add(qint64 row, const QList<FileValue> &values);
    // Why the row is refused: "line 11 is a second row for the key
    // STR_BRANCH_CODE "00105", ... of line 10; ..." (unit: "line", "row").
    QString repeated(const QString &unit, qint64 row, qint64 first, const QList<FileValue> &values) const;

private:
    QStringList m_names;
    QList<int> m_at;
    // By the key's values, typed and length-prefixed so that no two keys
    // run together, their text folded as the database's NOCASE folds it.
    std::unordered_map<std::string, qint64> m_seen;
    std::string m_key;   // the row's, built in place
};

// ---- The folder's list: a data file of its own, in the same format ------

DataFileHeader listHeader(const QString &office, const QDate &date);
QList<ColumnRule> listRules();

// One table as the folder's list gives it.
struct Listed
{
    QString table;         // as the list spells it
    qint64 rows = 0;
    QByteArray checksum;   // hex; none for an emptied table
};

// Reads the folder's list into listed, by table name case-folded; false
// with why when it is not a sound list of office's folder for date.
bool readList(const QString &path, const QString &office, const QDate &date, QHash<QString, Listed> *listed,
              QString *why);

} // namespace DataExchange
