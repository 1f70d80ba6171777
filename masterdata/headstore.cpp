/*
 * Holds the four head lists' descriptions and the database work on them. descriptions() builds the
 * fixed table once, and list, nextCode, codeExists and save turn a description's table, prefix and
 * column names into SQL. Table and column names are placed into the text with arg, while codes,
 * names and third values go in as bound parameters. A percentage box is read and shown through
 * readPercent and percentText, both in the C locale.
 */
#include "headstore.h"

#include "core/db/appstate.h"
#include "core/db/dbfailure.h"
#include "core/db/recordset.h"
#include "core/values/messages.h"
#include "core/values/money.h"

#include <QLocale>
#include <QSet>

namespace HeadStore {

const QList<HeadDescription> &descriptions()
{
    using T = HeadDescription::Third;
    // The list is built once and never changed, so the pointers description() returns and the
    // references masterdata.cpp captures stay valid for the whole run.
    static const QList<HeadDescription> list{
        {QStringLiteral("frmAdjustmentHead"), QStringLiteral("Adjustment Head Entries"), QStringLiteral("TBL_ADJ_HEAD"),
         QStringLiteral("ADH"), QStringLiteral("STR_ADJUST_HEAD_CODE"), QStringLiteral("STR_ADJUST_NAME"),
         QStringLiteral("STR_ADJUST_TYPE"), QStringLiteral("Code"), QStringLiteral("A/C Name"), T::Type,
         {QStringLiteral("optDebit"), QStringLiteral("Debit"), QStringLiteral("Dr")},
         {QStringLiteral("optCredit"), QStringLiteral("Credit"), QStringLiteral("Cr")},
         QStringLiteral("^Sl. No.|^Account ID|Account                 |^Type")},
        {QStringLiteral("frmInvestmentHead"), QStringLiteral("Investment Head Entries"),
         QStringLiteral("TBL_INVESTMENT_HEAD"), QStringLiteral("IH"), QStringLiteral("STR_INVEST_HCODE"),
         QStringLiteral("STR_INVEST_HNAME"), QStringLiteral("STR_INVEST_TYPE"), QStringLiteral("Code"),
         QStringLiteral("Description"), T::Type,
         {QStringLiteral("optGovt"), QStringLiteral("Govt."), QStringLiteral("Govt.")},
         {QStringLiteral("optOther"), QStringLiteral("Other"), QStringLiteral("Other")},
         QStringLiteral("^Sl. No.|^Account ID|Account             |^Type     ")},
        {QStringLiteral("frmAssetSubHead"), QStringLiteral("Dead Stock(Furniture & Fixture) Head Entries"),
         QStringLiteral("TBL_ASSET_SUB_HEAD"), QStringLiteral("ASH"), QStringLiteral("STR_ASSET_SUBHEAD_CODE"),
         QStringLiteral("STR_SUBHEAD_DESC"), QStringLiteral("dep_percent"), QStringLiteral("Code"),
         QStringLiteral("A/C Name"), T::Percent, {}, {},
         QStringLiteral("^Sl. No.|^Account ID|Account                  |^dep. Percent ")},
        {QStringLiteral("frmSuspenseHead"), QStringLiteral("Suspense Head Entries"), QStringLiteral("TBL_SUSPENSE_HEAD"),
         QStringLiteral("SH"), QStringLiteral("STR_SUSHEAD_CODE"), QStringLiteral("STR_SUSPEN_HNAME"), QString(),
         QStringLiteral("Code"), QStringLiteral("A/C Name"), T::None, {}, {},
         QStringLiteral("^Sl. No.|^Account ID|Account                            ")},
    };
    return list;
}

const HeadDescription *description(const QString &windowName)
{
    for (const HeadDescription &d : descriptions())
        if (d.windowName == windowName)
            return &d;
    return nullptr;
}

std::optional<QList<HeadRow>> list(const HeadDescription &d)
{
    // With no third column the query selects NULL, so every row still has a third value, a null
    // one.
    const QString third = d.thirdColumn.isEmpty() ? QStringLiteral("NULL") : d.thirdColumn;
    const QString sql = QStringLiteral("SELECT %1 AS code, %2 AS name, %3 AS third FROM %4 ORDER BY %5, rowid")
                            .arg(d.codeColumn, d.nameColumn, third, d.table,
                                 HeadNumberOrder(d.codeColumn, int(d.prefix.size()) + 1));
    Recordset rs;
    if (!OpenRecordset(rs, sql))
        return std::nullopt;
    QList<HeadRow> rows;
    for (; !rs.eof(); rs.moveNext())
        rows.append({rs.text(QStringLiteral("code")), rs.text(QStringLiteral("name")), rs.field(QStringLiteral("third"))});
    return rows;
}

QString nextCode(const HeadDescription &d)
{
    Recordset rs;
    if (!OpenRecordset(rs, QStringLiteral("SELECT %1 AS code FROM %2").arg(d.codeColumn, d.table)))
        return {};
    QSet<QString> used;
    for (; !rs.eof(); rs.moveNext())
        used.insert(rs.text(QStringLiteral("code")).toCaseFolded());
    // The count of heads + 1, as the series runs; where that number is taken
    // (a head removed from the middle), the next free one.
    qint64 n = rs.recordCount() + 1;
    // E.g. with ADH1, ADH2 and ADH4 stored, the count gives 4, which is taken, so ADH5 is
    // returned.
    while (used.contains((d.prefix + QString::number(n)).toCaseFolded()))
        ++n;
    return d.prefix + QString::number(n);
}

bool codeExists(const HeadDescription &d, const QString &code)
{
    Recordset rs;
    // A failed query reads as not existing.
    return OpenRecordset(rs, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(d.table, d.codeColumn), {code})
        && rs.recordCount() > 0;
}

double readPercent(const QString &text)
{
    const QString number = leadingNumber(text);
    if (number.isEmpty())
        return 0.0;
    bool ok = false;
    // The C locale reads '.' as the decimal point whatever the user's locale; a number it cannot
    // parse gives 0.
    const double v = QLocale::c().toDouble(number, &ok);
    return ok ? v : 0.0;
}

QString percentText(double value)
{
    // This is the shortest form in the C locale with no group separators, e.g. 1234.5 gives
    // "1234.5" and 12.50 gives "12.5".
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

bool save(const HeadDescription &d, const HeadRow &row)
{
    DbConnection &db = appState().db;
    Transaction tx(db);
    // Deleting the code first makes save an insert for a new code and a replacement for an
    // existing one, both inside one transaction.
    bool ok = tx.isActive()
        && db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(d.table, d.codeColumn), {row.code});
    if (ok) {
        if (d.thirdColumn.isEmpty())
            ok = db.execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(d.table, d.codeColumn, d.nameColumn),
                            {row.code, row.name});
        else
            ok = db.execute(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                                .arg(d.table, d.codeColumn, d.nameColumn, d.thirdColumn),
                            {row.code, row.name, row.third});
    }
    if (ok)
        ok = tx.commit();
    if (!ok) {
        // The error is read before the rollback, so the message names the failed statement and not
        // the rollback.
        const QSqlError error = db.lastError();
        tx.rollback();
        Messages::critical(DbFailure::after(QStringLiteral("The head was not saved; the heads stored before are kept."),
                                            db, error, DbFailure::Place::Save));
    }
    return ok;
}

} // namespace HeadStore
