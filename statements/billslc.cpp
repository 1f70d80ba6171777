/*
 * Describes the bills and LC analysis as a fixed grid of eight rows: the four accounts first as
 * outstanding rows, then again as margin rows. Each row's four counterparty amounts add up to its
 * Total. An outstanding row's ledger amount must equal that total. A margin row instead gets its
 * Total copied into its ledger cell after loading. Rows are stored by account code and by the O or
 * M kind.
 */
#include "billslc.h"

using namespace Statement;

Statement::Description BillsLcStatement()
{
    using namespace BillsLc;
    Description s;
    s.title = QStringLiteral("B I L L S  A N D  L C  A N A L Y S I S");
    s.accountList = &AppState::BillsLcList;

    // The rows are the window's own; the configured list is only shown.
    s.rows = Rows::Fixed;
    // Each pair is a code and a description; both loops walk this list, so row i and row i+4 share
    // an account.
    const QList<QPair<QString, QString>> accounts{
        {QStringLiteral("L2401"), QStringLiteral("Inland Bills Lodged")},
        {QStringLiteral("L2402"), QStringLiteral("Foreign Bills Lodged")},
        {QStringLiteral("L2501"), QStringLiteral("Acceptance for Constituents A/C for LC")},
        {QStringLiteral("L2502"), QStringLiteral("Acceptance for Constituents A/C for Bank Gurantee")},
    };
    for (const auto &a : accounts)
        s.fixedRows << FixedRow{a.first, a.second, QStringLiteral("O"), QStringLiteral("Outstanding"), true};
    for (const auto &a : accounts)
        s.fixedRows << FixedRow{a.first, a.second, QStringLiteral("M"), QStringLiteral("Margin"), false};

    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    s.fields = {
        Field::text(QStringLiteral("Type."), Source::Caption, 10),
        Field::text(QStringLiteral("A/C    ID"), Source::Code, 6),
        Field::text(QStringLiteral("Account Description"), Source::Name, 40),
        Field::ledger(QStringLiteral("Amount in Tk."), 10),
        Field::amount(QStringLiteral("Directors"), QStringLiteral("CR_DIRECTORS"), 9),
        Field::amount(QStringLiteral("Government"), QStringLiteral("CR_GOVERNMENT"), 10),
        Field::amount(QStringLiteral("Bank&Financial Ins"), QStringLiteral("CR_BANKFIN"), 14),
        Field::amount(QStringLiteral("Others"), QStringLiteral("CR_OTHERS"), 9),
        Field::computed(QStringLiteral("Total"), {{DirectorsCol, 1}, {GovernmentCol, 1}, {BankFinCol, 1}, {OthersCol, 1}}, false, 9),
    };
    // Indexing s.fields by the BillsLc column constants relies on that enum following the order of
    // the list above.
    s.fields[TotalCol].align = right;
    // Plain as loaded ("0" for a row with nothing stored), "0.00" once typed in.
    s.fields[TotalCol].fixedAfterEdit = true;
    s.fields[TotalCol].notStoredText = QStringLiteral("0");

    // Example: an outstanding row with ledger 500 and splits 100, 200, 150 and 50 has Total 500
    // and passes; margin rows are not checked.
    s.rowChecks = {{AmountCol, {{TotalCol, 1}}, QStringLiteral("O"), QStringLiteral("Total Amount should be equal")}};
    s.zeroLedger = ZeroLedger::Saves;
    s.needsHeads = false;
    // A margin row shows its own total beside it, as it was loaded.
    s.afterLoad = [](StatementModel &m) {
        for (int r = 0; r < m.rowCount(); ++r)
            if (!m.row(r).readsLedger)
                m.setRowLedger(r, m.value(r, TotalCol));
    };

    s.storage.table = QStringLiteral("TBL_BLCREDIT_ANALYSIS");
    s.storage.codeColumn = QStringLiteral("STR_ACCOUNT_CODE");
    s.storage.kindColumn = QStringLiteral("Type");
    s.storage.onlyOwnCodes = true;
    // A row the key holds nothing for is emptied, typed amounts included.
    s.storage.emptyWhenNothingStored = true;
    s.keep = {Keep::Rule::Above0, TotalCol, {}, true};

    s.gridName = QStringLiteral("GridBillsLCAnalysis");
    s.editorName = QStringLiteral("txtGridBillsLCAnalysis");
    s.acrossRows = true;
    s.gridWaitsForDate = false;
    return s;
}
