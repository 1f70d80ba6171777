#pragma once

#include "core/values/money.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <optional>

class DbConnection;

// The rows of one query, read into memory: an exact row count, a current row
// with end of rows, and fields by name without regard to case.
class Recordset
{
public:
    bool isOpen() const { return m_open; }
    int recordCount() const { return int(m_rows.size()); }
    bool eof() const { return !m_open || m_pos >= m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    void moveFirst() { m_pos = 0; }
    void moveNext() { if (m_pos < m_rows.size()) ++m_pos; }
    void move(int row) { m_pos = row; }
    int position() const { return int(m_pos); }

    int fieldCount() const { return int(m_names.size()); }
    QString fieldName(int index) const { return m_names.value(index); }
    const QStringList &fieldNames() const { return m_names; }
    int fieldIndex(const QString &name) const;   // -1 when absent

    // The current row.
    QVariant field(const QString &name) const { return value(int(m_pos), name); }
    QVariant field(int index) const { return value(int(m_pos), index); }
    QString text(const QString &name) const { return textAt(int(m_pos), name); }
    Money money(const QString &name) const { return moneyAt(int(m_pos), name); }
    QDate date(const QString &name) const { return dateAt(int(m_pos), name); }
    qint64 integer(const QString &name) const { return field(name).toLongLong(); }

    // Any row.
    QVariant value(int row, const QString &name) const { return value(row, fieldIndex(name)); }
    QVariant value(int row, int index) const;
    QString textAt(int row, const QString &name) const;
    Money moneyAt(int row, const QString &name) const;   // stored minor units
    QDate dateAt(int row, const QString &name) const;    // stored ISO text

    void close();

private:
    friend bool OpenRecordset(Recordset &, const QString &, const QVariantList &, bool);
    friend bool OpenRecordsetOn(DbConnection &, Recordset &, const QString &, const QVariantList &, bool);
    bool m_open = false;
    QStringList m_names;
    QHash<QString, int> m_index;          // folded name -> column
    QVector<QVector<QVariant>> m_rows;
    qsizetype m_pos = 0;
};

// Closes rs, then reads sql (values bound) on the application's connection.
// A failure shows "number, four blanks, description" and returns false with
// rs closed, so the caller can stop cleanly. Quiet: nothing is shown (a
// look ahead whose failure the read that follows names).
bool OpenRecordset(Recordset &rs, const QString &sql, const QVariantList &params = {}, bool quiet = false);
bool OpenRecordsetOn(DbConnection &db, Recordset &rs, const QString &sql, const QVariantList &params = {},
                     bool quiet = false);

// Closes rs and releases its rows.
void CloseRecordset(Recordset &rs);

// The marks of n bound values, "?,?,?", as in "IN (%1)".
QString SqlPlaceholders(qsizetype n);

// The name of the office with this code among the given branch types: a
// null text when there is no such office (an office without a name gives an
// empty, not a null, text), nothing when the look-up failed (its message was
// shown).
std::optional<QString> BranchNameOf(const QString &code, const QList<int> &types);

// The SQL that orders heads by the number after their prefix, the number
// starting at position from (1 for the first character): SH2 before SH10.
// Read as a number the way the old val() read it, decimals included.
QString HeadNumberOrder(const QString &codeColumn, int from);
