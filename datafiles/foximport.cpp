#include "foximport.h"

#include "core/db/appstate.h"
#include "core/db/dbfailure.h"
#include "core/db/recordset.h"
#include "core/values/messages.h"
#include "core/values/money.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>

#include <cmath>
#include <limits>

namespace FoxImport {

namespace {

// Every cell goes through this one conversion: a number as stored, text only
// when it is wholly a number (a figure with letters in it is not guessed
// at); Null and blank read 0. Nothing when the cell holds no amount a
// closing figure can hold: not finite, or beyond fifteen digits of rupees.
std::optional<Money> figureOf(const QVariant &cell)
{
    if (cell.isNull())
        return Money();
    bool ok = false;
    Money m;
    switch (cell.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        m = Money::fromWhole(cell.toLongLong(), &ok);
        break;
    case QMetaType::ULongLong:
        ok = cell.toULongLong() <= quint64(std::numeric_limits<qint64>::max());
        if (ok)
            m = Money::fromWhole(cell.toLongLong(), &ok);
        break;
    case QMetaType::Double:
        m = Money::fromDouble(cell.toDouble(), &ok);
        break;
    default: {
        const QString text = cell.toString().trimmed();
        if (text.isEmpty())
            return Money();
        static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
        if (number.match(text).hasMatch())
            m = Money::parse(text, &ok);
    }
    }
    if (!ok)
        return std::nullopt;
    return m;
}

// A cell as a message shows it.
QString shownCell(const QVariant &cell)
{
    if (cell.typeId() == QMetaType::Double)
        return QString::number(cell.toDouble(), 'g', QLocale::FloatingPointShortest);
    return cell.toString();
}

// The code an office cell stands for: trimmed, and a number padded with
// zeros to the five digits of a branch code. Empty when it cannot be one.
QString codeOf(const QVariant &cell)
{
    if (cell.isNull())
        return QString();
    qint64 number = -1;
    switch (cell.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        number = cell.toLongLong();
        break;
    case QMetaType::Double: {
        const double d = cell.toDouble();
        if (d >= 0 && d < 1e15 && d == std::floor(d))
            number = qint64(d);
        else
            return shownCell(cell);
        break;
    }
    default:
        return cell.toString().trimmed();
    }
    if (number < 0)
        return QString::number(number);
    return QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
}

QString nothingImported()
{
    return QStringLiteral("\n\nNothing has been imported.");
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
    // The office of each row of the older table, looked up once and only for
    // rows that give a figure: no figure is filed under a code that names no
    // office, and no office takes the figures of two rows.
    QHash<int, QString> officeOfRow;
    QHash<QString, int> rowOfOffice;
    auto officeOf = [&](int row, QString *office) {
        if (const auto known = officeOfRow.constFind(row); known != officeOfRow.cend()) {
            *office = *known;
            return true;
        }
        const QVariant cell = rs.field(branchField);
        const QString code = codeOf(cell);
        if (code.isEmpty()) {
            Messages::inform(QStringLiteral("A row of soa0607 has no office code in branch_cd.") + nothingImported());
            return false;
        }
        Recordset branch;
        if (!OpenRecordsetOn(db, branch, QStringLiteral("SELECT STR_BRANCH_CODE FROM TBL_BRANCH WHERE STR_BRANCH_CODE = ?"),
                             {code}))
            return false;
        if (branch.eof()) {
            const QString raw = shownCell(cell);
            Messages::inform(QStringLiteral("The office code \"%1\"%2 in branch_cd of soa0607 is not the code of an office "
                                            "in Branches.")
                                 .arg(raw, raw == code ? QString() : QStringLiteral(" (read as %1)").arg(code))
                             + nothingImported());
            return false;
        }
        *office = branch.field(0).toString();
        const auto other = rowOfOffice.constFind(office->toCaseFolded());
        if (other != rowOfOffice.cend() && *other != row) {
            Messages::inform(QStringLiteral("soa0607 holds the figures of office %1 twice, in two rows whose branch_cd "
                                            "reads as %1.")
                                 .arg(*office)
                             + nothingImported());
            return false;
        }
        rowOfOffice.insert(office->toCaseFolded(), row);
        officeOfRow.insert(row, *office);
        return true;
    };
    for (int column = 1; column < rs.fieldCount(); ++column) {
        int row = 0;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++row) {
            const QVariant cell = rs.field(column);
            const auto figure = figureOf(cell);
            if (!figure) {
                Messages::inform(QStringLiteral("The figure \"%1\" of account %2, office %3 in soa0607 is not an amount: "
                                                "a closing figure is a number of at most 15 digits before the point.")
                                     .arg(shownCell(cell), rs.fieldName(column), rs.field(branchField).toString())
                                 + nothingImported());
                return false;
            }
            if (figure->isZero())
                continue;
            QString office;
            if (!officeOf(row, &office))
                return false;
            rows.append({rs.fieldName(column), office, *figure});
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
        Messages::inform(DbFailure::after(QString(), db, error, DbFailure::Place::Import,
                                          QStringLiteral("Nothing has been imported.")));
        return false;
    }
    Messages::inform(QStringLiteral("Successfull"));
    return true;
}

} // namespace FoxImport
