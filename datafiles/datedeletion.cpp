/*
 * Deletes one closing date's rows from each table named in Backup_Summary, either for all offices
 * or for one set of office codes. closingDates and officeName supply the window's choices.
 * officeList builds the set of codes from TBL_BRANCH and TBL_MAIN_BRANCH. run deletes every
 * catalogued table's slice inside one transaction, so either all the tables lose their rows or
 * none does.
 */
#include "datedeletion.h"

#include "dataexchange.h"

#include "core/db/appstate.h"
#include "core/db/branchtypes.h"
#include "core/db/dbfailure.h"
#include "core/db/recordset.h"
#include "core/values/messages.h"

#include <QFileInfo>

namespace DateDeletion {

std::optional<QList<QDate>> closingDates()
{
    Recordset rs;
    if (!OpenRecordset(rs, QStringLiteral("SELECT DISTINCT DT_CLOSING_DATE FROM TBL_CLOSING_ENTRIES "
                                          "ORDER BY DT_CLOSING_DATE")))
        return std::nullopt;
    QList<QDate> dates;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QDate d = rs.date(QStringLiteral("DT_CLOSING_DATE"));
        // Dates that do not read as valid are left out of the list rather than failing it.
        if (d.isValid())
            dates << d;
    }
    return dates;
}

std::optional<QString> officeName(const QString &code, Mode mode)
{
    // Branch Wise looks the code up among branches, and the other modes among controlling offices.
    return BranchNameOf(code, mode == Mode::BranchWise ? BranchType::Branches : BranchType::Controlling);
}

std::optional<QStringList> officeList(const QString &code, Mode mode)
{
    // A PO/RO run takes the branches it controls, a branch run the branch itself.
    const QString match = mode == Mode::PoroWise ? QStringLiteral("STR_CTRL_BRANCH_CODE")
                                                 : QStringLiteral("STR_BRANCH_CODE");
    // This SELECT is also used as the subquery of the second query, so both queries bind the same
    // single code. For example, a PO/RO code P1 that controls B1 and B2 gives B1 and B2, followed
    // by the offices that TBL_MAIN_BRANCH keeps under either of them.
    const QString offices = QStringLiteral("SELECT STR_BRANCH_CODE FROM TBL_BRANCH WHERE %1 = ? "
                                           "AND N_BRANCH_TYPEID IN (%2)")
                               .arg(match, BranchType::sqlList(BranchType::AllButPoRo));
    QStringList list;
    Recordset rs;
    if (!OpenRecordset(rs, offices + QStringLiteral(" ORDER BY STR_BRANCH_CODE"), {code}))
        return std::nullopt;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        list << rs.text(QStringLiteral("STR_BRANCH_CODE"));
    if (!OpenRecordset(rs, QStringLiteral("SELECT STR_CTRL_BR_CODE FROM TBL_MAIN_BRANCH WHERE STR_MAIN_BR_CODE IN (")
                               + offices + QStringLiteral(") ORDER BY STR_CTRL_BR_CODE"),
                       {code}))
        return std::nullopt;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        list << rs.text(QStringLiteral("STR_CTRL_BR_CODE"));
    // When nothing matched, the code alone is used, so the run still deletes that code's own rows.
    if (list.isEmpty())
        list << code;
    return list;
}

std::optional<QList<TableResult>> run(Mode mode, const QDate &date, const QString &code)
{
    Recordset catalogue;
    // The catalogue is read before the transaction starts, so a failure here returns nullopt with
    // nothing begun.
    if (!OpenRecordset(catalogue, QStringLiteral("SELECT * FROM Backup_Summary")))
        return std::nullopt;
    QStringList offices;
    if (mode != Mode::DateWise) {
        const auto list = officeList(code, mode);
        if (!list)
            return std::nullopt;
        offices = *list;
    }

    DbConnection &db = appState().db;
    // All tables or none: a run that stops half-way would leave the date
    // partly deleted.
    const auto fail = [&db](const QSqlError &error) {
        // Its journal needs room for at most every page of the database.
        const DbFailure::Failure failure = DbFailure::classify(error, db.fileName(), QFileInfo(db.fileName()).size());
        Messages::inform(DbFailure::after(QString(), failure, DbFailure::Place::DeleteDate,
                                          QStringLiteral("Nothing has been deleted.")));
        return std::nullopt;
    };
    Transaction tx(db);
    if (!tx.isActive())
        return fail(db.lastError());
    QList<TableResult> results;
    for (catalogue.moveFirst(); !catalogue.eof(); catalogue.moveNext()) {
        TableResult r{catalogue.text(QStringLiteral("tbl_name"))};
        QString sql = QStringLiteral("DELETE FROM %1 WHERE DT_CLOSING_DATE = ?").arg(DataExchange::quotedTable(r.table));
        QVariantList params{date};
        if (mode != Mode::DateWise) {
            // There is one placeholder per office. The parameters are the date followed by the
            // offices, matching the order of the ? marks.
            sql += QStringLiteral(" AND STR_BRANCH_CODE IN (%1)").arg(SqlPlaceholders(offices.size()));
            for (const QString &o : offices)
                params << o;
        }
        int rows = 0;
        if (!db.execute(sql, params, &rows)) {
            // The error is copied before the rollback, which could replace the connection's last
            // error.
            const QSqlError error = db.lastError();
            tx.rollback();
            return fail(error);
        }
        // A table with no rows for the date still appears in the results, with deleted false.
        r.deleted = rows > 0;
        results << r;
    }
    // A commit that fails has rolled back.
    if (!tx.commit())
        return fail(db.lastError());
    return results;
}

} // namespace DateDeletion
