/*
 * Runs a query and copies all its rows into memory, so row counts are exact and any row can be
 * read after the query is gone. OpenRecordsetOn fills the column names, a case-folded name index
 * and the rows. It reports a failure unless quiet is set.
 */
#include "recordset.h"

#include "appstate.h"
#include "dbconnection.h"

#include "core/values/dates.h"

#include <QSqlQuery>
#include <QSqlRecord>

int Recordset::fieldIndex(const QString &name) const
{
    // Folded the same way as when the index was built, so "Figure" and "FIGURE" find the same
    // column.
    return m_index.value(name.toCaseFolded(), -1);
}

QVariant Recordset::value(int row, int index) const
{
    // An index out of range, such as a missing name's -1 or a read past the last row, gives an
    // invalid QVariant.
    if (row < 0 || row >= m_rows.size() || index < 0 || index >= m_names.size())
        return {};
    return m_rows[row][index];
}

QString Recordset::textAt(int row, const QString &name) const
{
    const QVariant v = value(row, name);
    return v.isNull() ? QString() : v.toString();
}

Money Recordset::moneyAt(int row, const QString &name) const
{
    // A null or non-numeric value converts to 0 minor units.
    return Money::fromMinor(value(row, name).toLongLong());
}

QDate Recordset::dateAt(int row, const QString &name) const
{
    return Dates::fromIso(textAt(row, name));
}

void Recordset::close()
{
    m_open = false;
    m_names.clear();
    m_index.clear();
    m_rows.clear();
    m_pos = 0;
}

bool OpenRecordsetOn(DbConnection &db, Recordset &rs, const QString &sql, const QVariantList &params, bool quiet)
{
    // Closing first means a failed open always leaves rs closed and empty, never holding an
    // earlier query's rows.
    rs.close();
    QSqlQuery q;
    if (!db.run(q, sql, params)) {
        if (!quiet)
            reportDbFailure(db.lastError());
        return false;
    }
    const QSqlRecord rec = q.record();
    const int columns = rec.count();
    for (int c = 0; c < columns; ++c) {
        rs.m_names << rec.fieldName(c);
        const QString folded = rec.fieldName(c).toCaseFolded();
        if (!rs.m_index.contains(folded))   // the first of two same names wins
            rs.m_index.insert(folded, c);
    }
    while (q.next()) {
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c)
            row[c] = q.value(c);
        rs.m_rows.append(std::move(row));
    }
    // An error met while stepping through the rows discards the rows already read, so a half-read
    // result is never left open.
    if (q.lastError().isValid()) {
        const QSqlError e = q.lastError();
        rs.close();
        if (!quiet)
            reportDbFailure(e);
        return false;
    }
    rs.m_open = true;
    rs.m_pos = 0;
    return true;
}

bool OpenRecordset(Recordset &rs, const QString &sql, const QVariantList &params, bool quiet)
{
    return OpenRecordsetOn(appState().db, rs, sql, params, quiet);
}

void CloseRecordset(Recordset &rs)
{
    rs.close();
}

QString SqlPlaceholders(qsizetype n)
{
    return QStringList(n, QStringLiteral("?")).join(u',');
}

std::optional<QString> BranchNameOf(const QString &code, const QList<int> &types)
{
    QVariantList params{code};
    for (int t : types)
        params << t;
    Recordset rs;
    const QString sql = QStringLiteral("SELECT STR_BRANCH_NAME FROM TBL_BRANCH WHERE STR_BRANCH_CODE = ? "
                                       "AND N_BRANCH_TYPEID IN (%1)")
                            .arg(SqlPlaceholders(types.size()));
    if (!OpenRecordset(rs, sql, params))
        return std::nullopt;
    // No matching row gives a null QString; a NULL name gives an empty one, so a missing office
    // can be told from a nameless one.
    if (rs.isEmpty())
        return QString();
    const QString name = rs.text(QStringLiteral("STR_BRANCH_NAME"));
    return name.isNull() ? QStringLiteral("") : name;
}

QString HeadNumberOrder(const QString &codeColumn, int from)
{
    // With column C and from 3 this gives CAST(substr(C, 3) AS REAL), so "SH10" orders as 10.
    return QStringLiteral("CAST(substr(%1, %2) AS REAL)").arg(codeColumn).arg(from);
}
