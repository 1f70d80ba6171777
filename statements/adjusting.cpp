/*
 * Fills the description of the adjusting account's credit or debit statement. Its rows are heads
 * of one type, split by office. The amount column's total is compared with the figure of that
 * side's ledger check. Rows are stored per office and head under the same type value.
 */
#include "adjusting.h"

using namespace Statement;

Statement::Description AdjustingStatement(bool credit)
{
    // The same Cr or Dr value goes into the heads description and into storage.typeValue below, so
    // the two sides stay apart.
    const QString type = credit ? QStringLiteral("Cr") : QStringLiteral("Dr");
    Description s;
    s.title = credit ? QStringLiteral("A D J U S T I N G  A C C O U N T  C R E D I T  B A L A N C E")
                     : QStringLiteral("A D J U S T I N G  A C C O U N T  D E B I T  B A L A N C E");
    // Pointers to AppState members: the credit side reads AdjCrList and CheckSqlAdjCr, the debit
    // side their Dr counterparts.
    s.accountList = credit ? &AppState::AdjCrList : &AppState::AdjDrList;

    s.rows = Rows::Heads;
    s.heads = {QStringLiteral("TBL_ADJ_HEAD"), QStringLiteral("STR_ADJUST_HEAD_CODE"), QStringLiteral("STR_ADJUST_NAME"),
               {}, QStringLiteral("STR_ADJUST_TYPE"), type, 4};
    s.expandMainBranch = true;
    s.keptOfficeRefusal = QStringLiteral("This branch don't holds record, Select main branch.");

    const auto centre = Qt::AlignCenter;
    s.fields = {
        Field::text(QStringLiteral("Sl. No."), Source::Serial, 7, centre),
        Field::text(QStringLiteral("Account ID"), Source::Code, 11),
        Field::text(QStringLiteral("Account Description"), Source::Name, 44),
        Field::text(QStringLiteral("Br. Code"), Source::Office, 9, centre),
        Field::amount(QStringLiteral("Amount in Tk."), QStringLiteral("CR_BALANCE_AMOUNT"), 16),
    };
    // Index of the amount field in the list above (its fifth entry); the comparison and the keep
    // rule both refer to it.
    enum { Amount = 4 };

    Comparison c;
    c.check = credit ? &AppState::CheckSqlAdjCr : &AppState::CheckSqlAdjDr;
    // The entered total is the amount column with weight 1, set against the figure the side's
    // check gives.
    c.entered = {{Amount, 1}};
    c.message = QStringLiteral("Total balances should be equal");
    c.ledgerLabel = QStringLiteral("lblTotalAdjCrBalance");
    c.totalLabel = QStringLiteral("lblTotalBalance");
    c.differenceLabel = QStringLiteral("lbldifference");
    s.comparisons = {c};
    s.emptyLedgerText = QStringLiteral("0");
    s.zeroLedger = ZeroLedger::ClearsAfterChecks;

    s.storage.table = QStringLiteral("TBL_ADJ_ENTRIES");
    s.storage.officeColumn = QStringLiteral("STR_OTHER_BRANCH_CODE");
    s.storage.codeColumn = QStringLiteral("STR_ADJUST_HEAD_CODE");
    s.storage.typeColumn = QStringLiteral("STR_ADJUST_TYPE");
    s.storage.typeValue = type;
    // A head whose type was changed keeps showing its amounts in the window of its new type.
    s.storage.loadAllTypes = true;
    // Only rows whose amount is above zero are kept when storing.
    s.keep = {Keep::Rule::Above0, Amount, {}, true};

    s.gridName = QStringLiteral("gridAdjAccBalance");
    s.editorName = QStringLiteral("txtGridAdjAccBalance");
    // The debit window selects a clicked amount, so typing replaces it.
    s.selectAllOnClick = !credit;
    s.emptyDateShowsLedger = true;
    return s;
}
