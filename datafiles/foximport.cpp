#include "foximport.h"

#include "core/db/appstate.h"
#include "core/db/recordset.h"
#include "core/values/messages.h"
#include "core/values/money.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QSqlQuery>

namespace FoxImport {

namespace {

// A cell's figure: numbers as stored, text only when it is wholly a number
// (a figure with letters in it is not guessed at). Null and blank read 0.
std::optional<Money> figureOf(const QVariant &cell)
{
    if (cell.isNull())
        return Money();
    switch (cell.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Money::fromMinor(cell.toLongLong() * 100);
    case QMetaType::Double:
        return Money::fromDouble(cell.toDouble());
    default:
        break;
    }
    const QString text = cell.toString().trimmed();
    if (text.isEmpty())
        return Money();
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = true;
    const Money m = Money::parse(text, &ok);
    if (!ok)
        return std::nullopt;
    return m;
}

} // namespace

QDate importDate()
{
    return QDate(2007, 6, 30);
}

bool run()
{
    DbConnection &db = appState().db;
    const QString read = QStringLiteral("select * from soa0607");
    QSqlQuery q;
    if (!db.run(q, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND name = ? "
                                  "COLLATE NOCASE"),
                {QStringLiteral("soa0607")})) {
        reportDbFailure(db.lastError());
        return false;
    }
    if (!q.next()) {
        // The database's own answer first, then what it means to a clerk.
        q.finish();
        db.run(q, read);
        Messages::inform(dbFailureText(db.lastError())
                         + QStringLiteral("\n\nFox Data Import reads the closing figures of 30/06/2007 from the "
                                          "table soa0607 of the older system: one row per office, with the office "
                                          "code in the column branch_cd and one column named by each account code. "
                                          "The database %1 has no such table; it has to be copied into this "
                                          "database before the import can run.\n\nNothing has been imported.")
                               .arg(QDir::toNativeSeparators(db.fileName())));
        return false;
    }
    q.finish();

    Recordset rs;
    if (!OpenRecordset(rs, read))
        return false;
    const int branchField = rs.fieldIndex(QStringLiteral("branch_cd"));
    if (branchField != 0) {
        Messages::inform(QStringLiteral("The table soa0607 does not begin with the column branch_cd.\n\n"
                                        "Nothing has been imported."));
        return false;
    }

    struct Row
    {
        QString account;
        QString branch;
        Money figure;
    };
    QList<Row> rows;
    for (int column = 1; column < rs.fieldCount(); ++column) {
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QString branch = rs.field(branchField).toString();
            const auto figure = figureOf(rs.field(column));
            if (!figure) {
                Messages::inform(QStringLiteral("The figure \"%1\" of account %2, office %3 in soa0607 is not a "
                                                "number.\n\nNothing has been imported.")
                                     .arg(rs.field(column).toString(), rs.fieldName(column), branch));
                return false;
            }
            if (!figure->isZero())
                rows.append({rs.fieldName(column), branch, *figure});
        }
    }

    const QVariant day(importDate());
    const QVariant entered(QDateTime(importDate(), QTime(0, 0)));
    const QString user = QStringLiteral("Admin");
    Transaction tx(db);
    bool ok = tx.isActive();
    // Each figure the old table carries takes the place of that office's
    // figure of the account on that date; figures keyed for accounts it has
    // no figure for stay.
    for (int i = 0; ok && i < rows.size(); ++i) {
        const Row &r = rows.at(i);
        ok = db.execute(QStringLiteral("DELETE FROM TBL_CLOSING_ENTRIES WHERE STR_BRANCH_CODE = ? "
                                       "AND DT_CLOSING_DATE = ? AND STR_ACCOUNT_CODE = ?"),
                        {r.branch, day, r.account})
            && db.execute(QStringLiteral("INSERT INTO TBL_CLOSING_ENTRIES (STR_ACCOUNT_CODE, STR_BRANCH_CODE, "
                                         "DT_CLOSING_DATE, CR_ACCOUNT_FIGURE, STR_USER_NAME, DT_ENTRY_DATE) "
                                         "VALUES (?, ?, ?, ?, ?, ?)"),
                          {r.account, r.branch, day, QVariant::fromValue(r.figure), user, entered});
    }
    if (!ok || !tx.commit()) {
        const QSqlError error = db.lastError();
        tx.rollback();
        Messages::inform(dbFailureText(error) + QStringLiteral("\n\nNothing has been imported."));
        return false;
    }
    Messages::inform(QStringLiteral("Successfull"));
    return true;
}

} // namespace FoxImport
