/*
 * Runs a report's SQL through the sqlite3 C API on the handle taken from the application's Qt
 * connection, keeping one prepared statement that steps row by row. exec() prepares, binds and
 * steps to the first row, and next() steps on from there. The typed accessors read the current row
 * without building a QVariant per field. Failures either go through fail() or set m_error
 * directly. finish() finalizes the statement on a new exec, on failure and on destruction.
 */
#include "reportquery.h"

#include "core/db/dbconnection.h"

#include <QSqlDriver>
#include <sqlite3.h>

ReportQuery::~ReportQuery()
{
    finish();
}

void ReportQuery::finish()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_onRow = false;
}

bool ReportQuery::fail(const QString &what, int code)
{
    // The same error Qt's driver would give, so the user sees the same
    // "number, four blanks, description".
    const QString text = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
    m_error = QSqlError(what, text, QSqlError::StatementError, QString::number(code));
    finish();
    return false;
}

bool ReportQuery::exec(DbConnection &db, const QString &sql, const QVariantList &params)
{
    finish();
    m_columns.clear();
    m_error = QSqlError();
    // The handle is cleared first, so a connection that is closed or is not SQLite leaves none and
    // fails just below.
    m_db = nullptr;
    if (db.isOpen()) {
        const QVariant h = db.handle().driver()->handle();
        // Qt's SQLite driver exposes its handle as a QVariant of type "sqlite3*"; a handle of any
        // other type is refused.
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
            m_db = *static_cast<sqlite3 *const *>(h.constData());
    }
    if (!m_db) {
        m_error = QSqlError(QStringLiteral("The database is not open."), QString(), QSqlError::ConnectionError,
                            QStringLiteral("-1"));
        return false;
    }
    const QByteArray text = sql.toUtf8();
    // The byte length is passed, so the text needs no terminating null. A text holding only blanks
    // or comments prepares without error but yields no statement, which the next check catches.
    int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        return fail(QStringLiteral("Unable to execute statement"), rc);
    if (!m_stmt) {
        m_error = QSqlError(QStringLiteral("Unable to execute statement"), QStringLiteral("The query is empty."),
                            QSqlError::StatementError, QStringLiteral("-1"));
        return false;
    }
    // Every placeholder must get exactly one value: two placeholders with three values fail here
    // instead of binding part of the list.
    if (params.size() != sqlite3_bind_parameter_count(m_stmt)) {
        m_error = QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError,
                            QStringLiteral("-1"));
        finish();
        return false;
    }
    for (int i = 0; i < params.size(); ++i) {
        const QVariant v = DbConnection::toDb(params[i]);
        const int at = i + 1;
        // A null value binds NULL whatever its type. Integer types bind as 64-bit integers, byte
        // arrays as blobs, and everything else as the UTF-8 text of its string form.
        switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
        case QMetaType::UnknownType:
            rc = sqlite3_bind_null(m_stmt, at);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(m_stmt, at, v.toLongLong());
            break;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(m_stmt, at, qint64(v.toULongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, at, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since b and s are destroyed when their
            // case ends.
            rc = sqlite3_bind_blob64(m_stmt, at, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray s = v.toString().toUtf8();
            rc = sqlite3_bind_text64(m_stmt, at, s.constData(), sqlite3_uint64(s.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
        if (rc != SQLITE_OK)
            return fail(QStringLiteral("Unable to bind parameters"), rc);
    }
    const int n = sqlite3_column_count(m_stmt);
    for (int c = 0; c < n; ++c)
        m_columns << QString::fromUtf8(sqlite3_column_name(m_stmt, c));
    // The result is true both when a first row was found and when the query has no rows; callers
    // check isValid() for that first row before calling next().
    return next() || !m_error.isValid();
}

bool ReportQuery::next()
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_onRow = true;
        return true;
    }
    m_onRow = false;
    if (rc != SQLITE_DONE)
        return fail(QStringLiteral("Unable to fetch row"), rc);
    return false;
}

int ReportQuery::indexOf(const QString &name) const
{
    // The search is linear and ignores case; when two columns share a name, the first one wins.
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

// These accessors expect the query to stand on a row and column to be below columnCount().
bool ReportQuery::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

bool ReportQuery::isInteger(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_INTEGER;
}

bool ReportQuery::isReal(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_FLOAT;
}

bool ReportQuery::isText(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_TEXT;
}

qint64 ReportQuery::toInt64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double ReportQuery::toDouble(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QByteArrayView ReportQuery::utf8(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // SQLite gives a null pointer for a NULL field, which becomes an empty view; the length is
    // read after the text so that it counts the UTF-8 bytes.
    return QByteArrayView(text, text ? sqlite3_column_bytes(m_stmt, column) : 0);
}

QVariant ReportQuery::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT: return QVariant(QString::fromUtf8(utf8(column)));
    case SQLITE_BLOB: {
        const void *blob = sqlite3_column_blob(m_stmt, column);
        return QVariant(QByteArray(static_cast<const char *>(blob), sqlite3_column_bytes(m_stmt, column)));
    }
    // A NULL field gives a null QVariant typed as QString.
    default: return QVariant(QMetaType::fromType<QString>());
    }
}
