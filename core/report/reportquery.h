#pragma once

#include <QByteArrayView>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class DbConnection;
struct sqlite3;
struct sqlite3_stmt;

// The rows of a report, read straight from SQLite on the application's
// connection: a report of a whole bank has hundreds of thousands of rows, and
// a QVariant per field would cost more than the query itself. Values are
// bound, never pasted; failures carry the same QSqlError the rest of the
// program shows.
class ReportQuery
{
public:
    ReportQuery() = default;
    ~ReportQuery();
    ReportQuery(const ReportQuery &) = delete;
    ReportQuery &operator=(const ReportQuery &) = delete;

    // Prepares sql, binds params (as DbConnection::toDb stores them) and
    // steps to the first row; false with lastError() when that fails.
    bool exec(DbConnection &db, const QString &sql, const QVariantList &params = {});
    // Steps to the next row; false at the end, or on a failure (lastError()).
    bool next();
    // True while the query stands on a row.
    bool isValid() const { return m_onRow; }
    // Ends the statement, releasing its read lock.
    void finish();
    QSqlError lastError() const { return m_error; }

    int columnCount() const { return m_columns.size(); }
    // The column of a field name, without regard to case; -1 when none.
    int indexOf(const QString &name) const;

    // The fields of the current row.
    bool isNull(int column) const;
    bool isInteger(int column) const;
    bool isReal(int column) const;
    bool isText(int column) const;
    qint64 toInt64(int column) const;
    double toDouble(int column) const;
    QByteArrayView utf8(int column) const;        // the text, valid until the next step
    // As Qt's SQLite driver gives it: qlonglong, double, QString, QByteArray
    // or a null QVariant.
    QVariant value(int column) const;

private:
    bool fail(const QString &what, int code);

    sqlite3_stmt *m_stmt = nullptr;
    QStringList m_columns;
    QSqlError m_error;
    bool m_onRow = false;
    sqlite3 *m_db = nullptr;
};
