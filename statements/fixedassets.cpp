/*
 * Holds the fixed-asset statement: a grid of sub-head rows per office with cost and depreciation
 * columns (opening, movements, totals) and a net value. The cost and depreciation totals are each
 * compared with their own ledger check. Opening figures are filled in two ways. importPreviousYear
 * rewrites the import date's rows from the archive table in one transaction, renumbering
 * sub-heads. carryForward fills the grid from the branch's rows of the previous closing date.
 * Loading is refused until the fixed-asset head account exists.
 */
#include "fixedassets.h"

#include "core/db/dbconnection.h"
#include "core/db/dbfailure.h"
#include "core/db/recordset.h"
#include "core/values/messages.h"

using namespace Statement;

namespace FixedAssets {

// The single closing date that importPreviousYear clears and fills; rows of other dates are left
// alone.
QDate importDate()
{
    return QDate(2008, 12, 31);
}

// Archived codes are trimmed and upper-cased before lookup, so " ash3 " gives ASH7; a code that is
// not one of the eight keys, such as ASH9, gives an empty string, and the import skips that row.
QString renumberedSubHead(const QString &archived)
{
    static const QHash<QString, QString> map{
        {QStringLiteral("ASH1"), QStringLiteral("ASH5")}, {QStringLiteral("ASH2"), QStringLiteral("ASH6")},
        {QStringLiteral("ASH3"), QStringLiteral("ASH7")}, {QStringLiteral("ASH4"), QStringLiteral("ASH8")},
        {QStringLiteral("ASH5"), QStringLiteral("ASH9")}, {QStringLiteral("ASH6"), QStringLiteral("ASH10")},
        {QStringLiteral("ASH7"), QStringLiteral("ASH1")}, {QStringLiteral("ASH8"), QStringLiteral("ASH2")},
    };
    return map.value(archived.trimmed().toUpper());
}

// Runs in one transaction: the import date's opening figures are zeroed, then each mapped archive
// row overwrites its opening cost and depreciation or inserts a new row. Each failed step goes
// through fail, which rolls back, tells the user and returns false, so either all rows change or
// none do.
bool importPreviousYear()
{
    DbConnection &db = appState().db;
    Transaction tx(db);
    auto fail = [&](const QSqlError &error) {
        tx.rollback();
        Messages::critical(DbFailure::after(QStringLiteral("The previous year's figures were not imported; nothing "
                                                           "was changed."),
                                            db, error, DbFailure::Place::CarryForward));
        return false;
    };
    // A transaction that did not start is reported the same way, before anything is written.
    if (!tx.isActive())
        return fail(db.lastError());
    const QDate date = importDate();
    // Only the statements of the import date: no other closing date is touched.
    if (!db.execute(QStringLiteral("UPDATE TBL_ASSETS_ENTRIES SET cr_open_balance = 0, dp_open_balance = 0 "
                                   "WHERE dt_closing_date = ?"),
                    {date}))
        return fail(db.lastError());
    Recordset rs;
    {
        // Told as the import's own failure, once the transaction has ended.
        const DbFailure::Step reading(DbFailure::Place::CarryForward, QString(), DbFailure::Step::Failures::Held);
        if (!OpenRecordset(rs, QStringLiteral("SELECT str_branch_code, str_other_br_code, str_asset_subhead_code, "
                                              "cr_open_balance, cr_addition, cr_disposal, cr_depr_amount "
                                              "FROM TBL_ASSETS_ENTRIES_2007 ORDER BY str_other_br_code, "
                                              "str_asset_subhead_code")))
            return fail(reading.held());
    }
    for (; !rs.eof(); rs.moveNext()) {
        const QString subHead = renumberedSubHead(rs.text(QStringLiteral("str_asset_subhead_code")));
        if (subHead.isEmpty())
            continue;
        const QString branch = rs.text(QStringLiteral("str_branch_code")).trimmed();
        const QString office = rs.text(QStringLiteral("str_other_br_code")).trimmed();
        // An empty amount reads 0.
        const Money cost = rs.money(QStringLiteral("cr_open_balance")) + rs.money(QStringLiteral("cr_addition"))
            - rs.money(QStringLiteral("cr_disposal"));
        // The opening cost above is the archive's closing cost, e.g. 1000 opening + 200 added − 50
        // disposed = 1150; depreciation is the archive's cr_depr_amount alone.
        const Money depreciation = rs.money(QStringLiteral("cr_depr_amount"));
        // Key order matches the WHERE placeholders, which follow the two SET values.
        const QVariantList key{branch, office, subHead, date};
        int updated = 0;
        // Additions, disposals and charges already entered stay.
        if (!db.execute(QStringLiteral("UPDATE TBL_ASSETS_ENTRIES SET cr_open_balance = ?, dp_open_balance = ? "
                                       "WHERE str_branch_code = ? AND str_other_br_code = ? "
                                       "AND str_asset_subhead_code = ? AND dt_closing_date = ?"),
                        QVariantList{QVariant::fromValue(cost), QVariant::fromValue(depreciation)} + key, &updated))
            return fail(db.lastError());
        // Zero rows updated means no row exists yet for this office and sub-head; the insert binds
        // branch, sub-head, date and office in its own column order and zeroes the movement
        // columns. When two archive rows share a key, the second updates the row the first
        // inserted, so the later one in the sort order stands.
        if (updated == 0
            && !db.execute(QStringLiteral("INSERT INTO TBL_ASSETS_ENTRIES (str_branch_code, str_asset_subhead_code, "
                                          "dt_closing_date, str_other_br_code, cr_open_balance, cr_addition, cr_disposal, "
                                          "dp_open_balance, dp_disposal, dp_charge) VALUES (?, ?, ?, ?, ?, 0, 0, ?, 0, 0)"),
                           {branch, subHead, date, office, QVariant::fromValue(cost), QVariant::fromValue(depreciation)}))
            return fail(db.lastError());
    }
    if (!tx.commit())
        return fail(db.lastError());
    return true;
}

} // namespace FixedAssets

namespace {
using namespace FixedAssets;

// The rows of this branch on its previous closing date give their closing
// figures as this year's opening figures.
bool carryForward(StatementModel &m, const QString &branch, const QDate &)
{
    // Without a valid previous closing date there is nothing to carry; the grid stays as loaded
    // and loading goes on.
    const QDate previous = appState().PrevClosingDate;
    if (!previous.isValid())
        return true;
    Recordset rs;
    if (!OpenRecordset(rs, QStringLiteral("SELECT * FROM TBL_ASSETS_ENTRIES WHERE str_branch_code = ? "
                                          "AND dt_closing_date = ? ORDER BY rowid"),
                       {branch, previous}))
        return false;
    for (; !rs.eof(); rs.moveNext()) {
        // Rows are matched by office and sub-head; a previous row with no matching grid row is
        // skipped.
        const int r = m.find(rs.text(QStringLiteral("str_other_br_code")).trimmed(),
                             rs.text(QStringLiteral("str_asset_subhead_code")).trimmed());
        if (r < 0)
            continue;
        // Closing cost is opening + addition − disposal, loaded below as the new cost opening.
        const Money cost = rs.money(QStringLiteral("cr_open_balance")) + rs.money(QStringLiteral("cr_addition"))
            - rs.money(QStringLiteral("cr_disposal"));
        // Closing depreciation is opening − disposal + charge, e.g. 300 − 20 + 50 = 330, loaded
        // below as the new depreciation opening.
        const Money depreciation = rs.money(QStringLiteral("dp_open_balance")) - rs.money(QStringLiteral("dp_disposal"))
            + rs.money(QStringLiteral("dp_charge"));
        // Carried forward counts as loaded for the new date.
        m.loadAmount(r, CostOpenCol, cost.toPlain());
        m.loadAmount(r, DepOpenCol, depreciation.toPlain());
        m.markField(r, CostOpenCol);
        m.markField(r, DepOpenCol);
    }
    return true;
}

// The sub-heads hang under the fixed-asset head; without it nothing is loaded.
bool headAccountExists(StatementModel &, const QString &, const QDate &)
{
    Recordset rs;
    // A failed query also returns false and stops the load, without the message below.
    if (!OpenRecordset(rs, QStringLiteral("SELECT PARENT_CODE FROM TBL_ACCOUNT WHERE STR_ACCOUNT_CODE = 'A0801'")))
        return false;
    if (rs.recordCount() == 0) {
        Messages::inform(QStringLiteral("Please first enter the child of Fixed Asset Head A0801 in Account Table"));
        return false;
    }
    return true;
}
} // namespace

Statement::Description FixedAssetsStatement()
{
    Description s;
    s.title = QStringLiteral("DEAD STOCK (FURNITURE AND  FIXTURE) ENTRIES");
    s.accountList = &AppState::FixedAssetsList;

    s.rows = Rows::Heads;
    s.heads = {QStringLiteral("TBL_ASSET_SUB_HEAD"), QStringLiteral("STR_ASSET_SUBHEAD_CODE"),
               QStringLiteral("STR_SUBHEAD_DESC"), {QStringLiteral("dep_percent")}, {}, {}, 4};
    s.expandMainBranch = true;
    s.keptOfficeRefusal = QStringLiteral("This branch does not holds record, Select main branch.");

    const auto centre = Qt::AlignCenter;
    // Every computed figure shares width 9 and the same flag, and shows fixed decimals once
    // edited.
    auto figure = [](const QString &heading, const Terms &terms) {
        Field f = Field::computed(heading, terms, false, 9);
        // Plain as loaded (1500), "0.00" once a key is released in the row.
        f.fixedAfterEdit = true;
        return f;
    };
    s.fields = {
        Field::text(QString(), Source::Code, 0),
        Field::text(QStringLiteral("Account Description "), Source::Name, 20),
        Field::text(QStringLiteral("Br. Code"), Source::Office, 6, centre),
        Field::amount(QStringLiteral("Opening Balance"), QStringLiteral("cr_open_balance"), 9),
        Field::amount(QStringLiteral("Addition"), QStringLiteral("cr_addition"), 9),
        Field::amount(QStringLiteral(" Disposal"), QStringLiteral("cr_disposal"), 9),
        figure(QStringLiteral("Total Balance"), {{CostOpenCol, 1}, {AdditionCol, 1}, {CostDisposalCol, -1}}),
        Field::text(QStringLiteral(" Depreciation(%)"), Source::Extra0, 12, centre),
        Field::amount(QStringLiteral("Opening Balance"), QStringLiteral("dp_open_balance"), 9),
        Field::amount(QStringLiteral("Disposal"), QStringLiteral("dp_disposal"), 9),
        Field::amount(QStringLiteral("Charge"), QStringLiteral("dp_charge"), 9),
        figure(QStringLiteral("Total Balance"), {{DepOpenCol, 1}, {DepDisposalCol, -1}, {ChargeCol, 1}}),
        figure(QStringLiteral("Net Value"), {{CostTotalCol, 1}, {DepTotalCol, -1}}),
    };
    s.fields[NetValueCol].align = centre;
    s.totalRowCaption = QStringLiteral("             Total");
    // The total row sums these nine figure columns; the code, name, office and rate columns are
    // left out.
    s.totalRowFields = {CostOpenCol, AdditionCol, CostDisposalCol, CostTotalCol,
                        DepOpenCol, DepDisposalCol, ChargeCol, DepTotalCol, NetValueCol};

    const QString mismatch = QStringLiteral("Total input Fixed Asset should be equal to total Total Assets Entries in ledger");
    Comparison cost;
    // There are two comparisons: the cost total against CheckSqlFixedAssets and the depreciation
    // total against CheckSqlFixedLiabilities, each shown in its own ledger, total and difference
    // labels.
    cost.check = &AppState::CheckSqlFixedAssets;
    cost.entered = {{CostTotalCol, 1}};
    cost.message = mismatch;
    cost.focusField = CostOpenCol;
    cost.ledgerLabel = QStringLiteral("lblTotalFixedAssetinLedger");
    cost.totalLabel = QStringLiteral("lblTotalAssetValue");
    cost.differenceLabel = QStringLiteral("lbldifference");
    Comparison depreciation;
    depreciation.check = &AppState::CheckSqlFixedLiabilities;
    depreciation.entered = {{DepTotalCol, 1}};
    depreciation.message = mismatch;
    depreciation.focusField = DepOpenCol;
    depreciation.ledgerLabel = QStringLiteral("lblTotalFixedAssetinLedger_liability");
    depreciation.totalLabel = QStringLiteral("lblTotalAssetValue_liability");
    depreciation.differenceLabel = QStringLiteral("lbldifference_liability");
    s.comparisons = {cost, depreciation};
    s.emptyLedgerText = QStringLiteral("0");
    s.zeroLedger = ZeroLedger::ClearsAfterChecks;
    // beforeLoad gates loading on the head account; whenNothingStored hands carryForward the grid
    // to fill opening figures from the previous date.
    s.beforeLoad = headAccountExists;
    s.whenNothingStored = carryForward;

    s.storage.table = QStringLiteral("TBL_ASSETS_ENTRIES");
    // Stored rows are keyed by branch, date, office and sub-head, the same four columns
    // importPreviousYear matches on.
    s.storage.branchColumn = QStringLiteral("str_branch_code");
    s.storage.dateColumn = QStringLiteral("dt_closing_date");
    s.storage.officeColumn = QStringLiteral("str_other_br_code");
    s.storage.codeColumn = QStringLiteral("str_asset_subhead_code");
    // A row is stored when any of its figures is not zero (an opening balance alone shows in its total).
    s.keep = {Keep::Rule::AnyNonZero, -1,
              {AdditionCol, CostDisposalCol, CostTotalCol, DepOpenCol, DepDisposalCol, ChargeCol, DepTotalCol}, false};

    s.gridName = QStringLiteral("gridfixedasset");
    s.editorName = QStringLiteral("txtGridFixedAsset");
    s.acrossRows = true;
    // No row until a branch is accepted, which empties every figure.
    s.emptyRowBeforeBranch = false;
    s.branchKeepsDifference = false;
    return s;
}
