#pragma once

#include "core/db/dbconnection.h"
#include "core/db/recordset.h"
#include "core/values/dates.h"
#include "datafiles/dataexchange.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// Rows in every exchanged table, and ways to compare them exactly.
namespace ExchangeFixture {

// Text that the file format must carry exactly: quotes, a line break, a
// tab, a backslash, a carriage return and letters beyond ASCII.
inline const QString tricky = QStringLiteral("O'Brien \"Ltd\"\nline two\ttab \\ back\r ক্যাশ €");
// Text a one-line box takes, as the exchanged tables hold it: quotes, a
// backslash and letters beyond ASCII.
inline const QString trickyLine = QStringLiteral("O'Brien \"Ltd\" \\ back ক্যাশ €");

inline QStringList catalogued(DbConnection &db)
{
    QList<DataExchange::CatalogueRow> rows;
    DataExchange::readCatalogue(db, &rows);
    QStringList out;
    for (const auto &r : rows)
        out << r.table;
    return out;
}

// The rows seedEveryTable gives an office in table: one where the table's
// window keeps one row per office and date.
inline int seededRows(const QString &table, int rows = 2)
{
    static const QStringList onePerOffice{"TBL_LOAN_SECURITIES", "TBL_WRITTEN_OFF_LOAN", "TBL_ANALYSIS_BORROW",
                                          "TBL_BORROW_SECURITY"};
    return onePerOffice.contains(table, Qt::CaseInsensitive) ? 1 : rows;
}

// rows rows per office in every catalogued table (one where its window
// keeps one), each value of its column's kind, no key of a window twice:
// awkward text, nulls where a column allows them (in the second row),
// amounts above 2^53 paise and negative ones.
inline void seedEveryTable(DbConnection &db, const QStringList &offices, const QDate &date, int salt, int rows = 2)
{
    Transaction tx(db);
    for (const QString &table : catalogued(db)) {
        QSqlQuery info(db.handle());
        if (!info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(DataExchange::quotedTable(table))))
            failSeed(table + u' ' + info.lastError().text());
        QStringList names, types;
        QList<bool> notNull;
        while (info.next()) {
            names << info.value(1).toString();
            types << info.value(2).toString();
            notNull << info.value(3).toBool();
        }
        QSqlQuery insert(db.handle());
        if (!insert.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                .arg(DataExchange::quotedTable(table), SqlPlaceholders(names.size()))))
            failSeed(table + u' ' + insert.lastError().text());
        for (const QString &office : offices) {
            for (int r = 0; r < seededRows(table, rows); ++r) {
                for (int c = 0; c < names.size(); ++c) {
                    const QString n = names[c].toUpper();
                    const ValueKind kind = DataExchange::columnKind(table, names[c], types[c]);
                    QVariant v;
                    if (n == "STR_BRANCH_CODE")
                        v = office;
                    else if (n == "DT_CLOSING_DATE")
                        v = Dates::toIso(date);
                    else if (kind == ValueKind::Date)
                        v = Dates::toIso(QDate(2014, 11, 1 + salt % 28).addDays(r % 40));
                    else if (kind == ValueKind::DateTime)
                        v = Dates::toIsoTimestamp(QDateTime(date.addDays(3), QTime(10, r % 60, salt % 60)));
                    else if (kind == ValueKind::Amount)
                        v = QVariant::fromValue<qint64>(r % 2 ? -1999999999999LL - salt - r
                                                              : (qint64(1) << 53) + 1 + c + salt + r);
                    else if (kind == ValueKind::TraNumber)
                        v = QVariant::fromValue<qint64>((qint64(1) << 53) + 1 + c + salt + r);
                    else if (r == 1 && !notNull[c] && c % 2)
                        v = QVariant();
                    else
                        v = QStringLiteral("%1 %2 %3 %4").arg(trickyLine).arg(c).arg(salt).arg(r);
                    insert.bindValue(c, v);
                }
                if (!insert.exec())
                    failSeed(table + u' ' + insert.lastError().text());
            }
        }
    }
    if (!tx.commit())
        failSeed(QStringLiteral("COMMIT ") + db.lastError().text());
}

// Every row of a table, in a stable order, with the values' stored kinds.
inline QList<QVariantList> rowsOf(DbConnection &db, const QString &table, const QString &where = QString())
{
    QSqlQuery q(db.handle());
    QList<QVariantList> out;
    const int columns = db.handle().record(table).count();
    QStringList order;
    for (int c = 1; c <= columns; ++c)
        order << QString::number(c);
    if (columns == 0
        || !q.exec(QStringLiteral("SELECT * FROM %1 %2 ORDER BY %3").arg(DataExchange::quotedTable(table), where, order.join(','))))
        qFatal("rowsOf %s: %s", qPrintable(table), qPrintable(q.lastError().text()));
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < q.record().count(); ++c)
            row << q.value(c);
        out << row;
    }
    return out;
}

inline QString sliceWhereText(const QString &office, const QDate &date)
{
    return QStringLiteral("WHERE STR_BRANCH_CODE = '%1' AND DT_CLOSING_DATE = '%2'").arg(office, Dates::toIso(date));
}

// Per office, its rows for a date in every catalogued table, values and
// kinds, as one digest.
inline QHash<QString, QByteArray> officeDigests(DbConnection &db, const QStringList &offices, const QDate &date)
{
    QHash<QString, QByteArray> content;
    for (const QString &table : catalogued(db)) {
        for (const QString &office : offices)
            content[office] += table.toUtf8() + '\n';
        const int columns = db.handle().record(table).count();
        QStringList order{QStringLiteral("STR_BRANCH_CODE")};
        for (int c = 1; c <= columns; ++c)
            order << QString::number(c);
        QSqlQuery q(db.handle());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT * FROM %1 WHERE DT_CLOSING_DATE = '%2' ORDER BY %3")
                        .arg(DataExchange::quotedTable(table), Dates::toIso(date), order.join(','))))
            qFatal("officeDigests %s: %s", qPrintable(table), qPrintable(q.lastError().text()));
        const int code = q.record().indexOf(QStringLiteral("STR_BRANCH_CODE"));
        while (q.next()) {
            QByteArray &out = content[q.value(code).toString()];
            for (int c = 0; c < columns; ++c) {
                const QVariant v = q.value(c);
                out += QByteArray::number(v.isNull() ? -1 : v.typeId()) + ':' + v.toString().toUtf8() + '\x1f';
            }
        }
    }
    QHash<QString, QByteArray> out;
    for (const QString &office : offices)
        out[office] = QCryptographicHash::hash(content.value(office), QCryptographicHash::Sha256);
    return out;
}

} // namespace ExchangeFixture
