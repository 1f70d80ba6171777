#include "deposits.h"

using namespace Statement;

Statement::Description DepositsStatement()
{
    using namespace Deposits;
    Description s;
    s.title = QStringLiteral("D E P O S I T S  A N A L Y S I S");
    s.accountList = &AppState::AnalysisDepositsList;

    // The transactional accounts under the configured heads; the head office
    // lists its own accounts too.
    s.rows = Rows::Accounts;
    s.accountParents = &AppState::AnalysisDepositsList;

    s.fields = {
        Field::text(QStringLiteral("Sl. No."), Source::Serial, 7, Qt::AlignCenter),
        Field::text(QStringLiteral("Account ID"), Source::Code, 10),
        Field::text(QStringLiteral("Account Description"), Source::Name, 34),
        Field::ledger(QStringLiteral("Amount in Tk."), 15),
        Field::amount(QStringLiteral("From Banks"), QStringLiteral("CR_FROM_BANKS"), 15),
        Field::amount(QStringLiteral("Other Than Banks"), QStringLiteral("CR_OTHER"), 16),
        Field::computed(QStringLiteral("Difference"), {{Ledger, 1}, {FromBanks, -1}, {Other, -1}}, true, 14),
    };
    s.columnTotals = {{QStringLiteral("lbltotaldeposit"), Ledger}};

    s.rowChecks = {{Ledger, {{FromBanks, 1}, {Other, 1}}, {}, QStringLiteral("Difference Must be 0 ")}};
    // Nothing in the ledger for any account: the window is cleared, nothing is saved.
    s.zeroLedger = ZeroLedger::ClearsBeforeChecks;
    s.needsHeads = false;

    s.storage.table = QStringLiteral("TBL_ANALYSIS_DEPOSITS");
    s.storage.codeColumn = QStringLiteral("STR_ACCOUNT_CODE");
    s.storage.emptyWhenNothingStored = true;
    // Only accounts with a ledger figure above zero have a split.
    s.keep = {Keep::Rule::Above0, Ledger, {}, false};

    s.gridName = QStringLiteral("gridDepositAnalysis");
    s.editorName = QStringLiteral("txtGridDepositAnalysis");
    s.acrossRows = true;
    s.gridWaitsForDate = false;
    return s;
}
