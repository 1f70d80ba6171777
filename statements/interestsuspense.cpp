/*
 * Describes the interest suspense statement as data. There are two fixed rows, one per reserve
 * account, each with its ledger figure, the year's movements and a computed closing balance that
 * is checked against that ledger figure. Rows are stored in TBL_INTEREST_SUSPENSE by branch,
 * closing date and account code. carryForward builds a date's opening balances from
 * TBL_INTEREST_SUSPENSE_2007 for the same two accounts.
 */
#include "interestsuspense.h"

#include "carryforward.h"

using namespace Statement;

namespace InterestSuspense {

namespace {
// The fixed rows and the carry-forward both use these two codes, so they always name the same
// accounts.
const QString Reserve = QStringLiteral("L2609");
const QString PanelInterest = QStringLiteral("L2610");
} // namespace

Description statement()
{
    Description s;
    s.title = QStringLiteral("I N T E R E S T  S U S P E N S E  A N A L Y S I S");
    s.accountList = &AppState::InttSuspenseList;
    s.rows = Rows::Fixed;
    s.fixedRows = {{Reserve, QStringLiteral("Interest Reserve"), {}, {}, true},
                   {PanelInterest, QStringLiteral("Interest Reserve Panel Interest"), {}, {}, true}};
    // The field order must follow the Column enum, because Ledger, Opening and Closing index into
    // this list. Closing = Opening + Addition - Recovery - WrittenOff; for example 100 + 40 - 30 -
    // 10 = 100.
    s.fields = {
        Field::text(QStringLiteral("Sl. No."), Source::Serial, 0),
        Field::text(QStringLiteral("Account ID"), Source::Code, 8, Qt::AlignCenter),
        Field::text(QStringLiteral("Account Description"), Source::Name, 28),
        Field::ledger(QStringLiteral("Amount in Tk."), 12),
        Field::amount(QStringLiteral("Opening Balance"), QStringLiteral("cr_opening_bal")),
        Field::amount(QStringLiteral("Addition"), QStringLiteral("cr_intsuspense_amt"), 12),
        Field::amount(QStringLiteral("Recovery"), QStringLiteral("cr_recovery_amt"), 12),
        Field::amount(QStringLiteral("Written Off"), QStringLiteral("cr_written_off"), 12),
        Field::computed(QStringLiteral("Closing Balance"),
                        {{Opening, 1}, {Addition, 1}, {Recovery, -1}, {WrittenOff, -1}}, true),
    };
    // A loaded row with nothing stored shows a closing balance of 0.
    s.fields[Closing].notStoredText = QStringLiteral("0");
    // Each row's closing balance is compared with that row's own ledger figure, not with a total
    // over both rows.
    s.rowChecks = {{Ledger, {{Closing, 1}}, {}, QStringLiteral("Total Amount should be equal")}};
    // A row without a ledger figure passes when its closing balance is 0; nothing clears silently.
    s.zeroLedger = ZeroLedger::Saves;
    s.needsHeads = false;

    s.storage.table = QStringLiteral("TBL_INTEREST_SUSPENSE");
    s.storage.branchColumn = QStringLiteral("str_branch_code");
    s.storage.dateColumn = QStringLiteral("dt_closing_date");
    s.storage.codeColumn = QStringLiteral("str_account_code");
    s.storage.onlyOwnCodes = true;
    s.storage.emptyWhenNothingStored = true;
    // Only a row whose account has a ledger figure above zero is stored; the
    // row check has made sure the closing balance of any other is 0.
    s.keep = {Keep::Rule::Above0, Ledger, {}, false};

    s.gridName = QStringLiteral("GridInterestSuspenseAnalysis");
    s.editorName = QStringLiteral("txtGridInterestSuspenseAnalysis");
    s.acrossRows = true;
    s.branchEmptiesFigures = false;
    s.gridWaitsForDate = false;
    return s;
}

bool carryForward(const QDate &closingDate)
{
    CarryForward c;
    c.table = QStringLiteral("TBL_INTEREST_SUSPENSE");
    c.archive = QStringLiteral("TBL_INTEREST_SUSPENSE_2007");
    c.accountColumn = QStringLiteral("str_account_code");
    c.accounts = {Reserve, PanelInterest};
    // The added and subtracted columns carry the same signs as the Closing field: opening and
    // addition count plus, recovery and written off count minus.
    c.added = {QStringLiteral("cr_opening_bal"), QStringLiteral("cr_intsuspense_amt")};
    c.subtracted = {QStringLiteral("cr_recovery_amt"), QStringLiteral("cr_written_off")};
    c.otherAmounts = {QStringLiteral("cr_intsuspense_amt"), QStringLiteral("cr_recovery_amt"),
                      QStringLiteral("cr_written_off")};
    // The result is passed straight back; the window disables its button when it is true.
    return RunCarryForward(c, closingDate);
}

} // namespace InterestSuspense
