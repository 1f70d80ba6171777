#include "writtenoff.h"

#include "carryforward.h"

using namespace Statement;

namespace WrittenOff {

Description statement()
{
    Description s;
    s.title = QStringLiteral("W R I T T E N  O F F  L O A N  A N A L Y S I S");
    s.accountList = &AppState::WrittenLoanList;
    s.rows = Rows::Single;
    s.fields = {
        Field::box(QStringLiteral("txtPayable"), QStringLiteral("Opening Balance"), QStringLiteral("cr_opening_bal")),
        Field::box(QStringLiteral("txtOthers"), QStringLiteral("Amount During The Year (+)"),
                   QStringLiteral("cr_written_amt")),
        Field::box(QStringLiteral("txtRecovery"), QStringLiteral("Recovery During The Year(-)"),
                   QStringLiteral("cr_recovery_amt")),
        Field::box(QStringLiteral("txtSuitFieldAmnt"), QStringLiteral("Suit Filed Amount"), QStringLiteral("CR_SUIT_AMT")),
    };
    s.fields[Suit].requiredMessage = QStringLiteral("Suit Field Amount can not be blank");
    s.fields[Suit].notStoredText = QStringLiteral("0");
    s.fields[Suit].fixedFormat = true;

    Comparison c;
    c.check = &AppState::CheckSqlWrittenLoan;
    c.entered = {{Opening, 1}, {Written, 1}, {Recovery, -1}};
    c.message = QStringLiteral("Total input value should be equal to the Total Borrow value in ledger");
    c.focusField = Opening;
    c.ledgerLabel = QStringLiteral("lblTotalBorrowinledger");
    c.totalLabel = QStringLiteral("lblTotalBorrow");
    s.comparisons = {c};
    s.emptyLedgerText = QStringLiteral("0");
    s.zeroLedger = ZeroLedger::ClearsAfterChecks;
    s.needsHeads = false;

    s.storage.table = QStringLiteral("TBL_WRITTEN_OFF_LOAN");
    s.storage.branchColumn = QStringLiteral("str_branch_code");
    s.storage.dateColumn = QStringLiteral("dt_closing_date");
    s.storage.emptyWhenNothingStored = true;
    // Nothing in the ledger: a stored row could only stand against a figure
    // it can never agree with, so it is not read.
    s.storage.storedNeedsLedger = true;
    // One row per branch and date, also when every amount is 0 (negative amounts are stored as typed).
    s.keep = {Keep::Rule::Always, -1, {}, false};

    // The boxes take what is typed; the lenient reading counts it.
    s.numericBoxes = false;
    s.branchEmptiesFigures = false;
    return s;
}

bool carryForward(const QDate &closingDate)
{
    CarryForward c;
    c.table = QStringLiteral("TBL_WRITTEN_OFF_LOAN");
    c.archive = QStringLiteral("TBL_WRITTEN_OFF_LOAN_2007");
    c.added = {QStringLiteral("cr_opening_bal"), QStringLiteral("cr_written_amt")};
    c.subtracted = {QStringLiteral("cr_recovery_amt")};
    c.otherAmounts = {QStringLiteral("cr_written_amt"), QStringLiteral("cr_recovery_amt"), QStringLiteral("CR_SUIT_AMT")};
    return RunCarryForward(c, closingDate);
}

} // namespace WrittenOff
