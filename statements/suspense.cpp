#include "suspense.h"

using namespace Statement;

Statement::Description SuspenseStatement()
{
    using namespace Suspense;
    Description s;
    s.title = QStringLiteral("A N A L Y S I S  OF  S U S P E N S E   A C C O U N T");
    s.accountList = &AppState::SuspenseList;

    s.rows = Rows::Heads;
    // Heads in the order of the number after "SH": SH2 before SH10.
    s.heads = {QStringLiteral("TBL_SUSPENSE_HEAD"), QStringLiteral("STR_SUSHEAD_CODE"), QStringLiteral("STR_SUSPEN_HNAME"),
               {}, {}, {}, 3};
    s.expandMainBranch = true;
    s.keptOfficeRefusal = QStringLiteral("This branch does not holds record, Select main branch.");

    s.fields = {
        Field::text(QStringLiteral("Sl.No."), Source::Serial, 6, Qt::AlignCenter),
        Field::text(QStringLiteral("Account ID"), Source::Code, 0),
        Field::text(QStringLiteral("Head Description"), Source::Name, 30),
        Field::text(QStringLiteral("Branch"), Source::Office, 8, Qt::AlignCenter),
        Field::amount(QStringLiteral("Below 3 Months"), QStringLiteral("CR_AMT_BELOW3MON"), 14),
        Field::amount(QStringLiteral("Below 1 Year"), QStringLiteral("CR_AMT_BELOW1YEAR"), 14),
        Field::amount(QStringLiteral("Above 1 Year"), QStringLiteral("CR_AMT_ABOVE1YEAR"), 14),
        // The row total, as a plain number like the amounts it adds.
        Field::computed(QStringLiteral("Total"), {{Below3Months, 1}, {Below1Year, 1}, {Above1Year, 1}}, false, 14),
    };

    Comparison c;
    c.check = &AppState::CheckSqlSuspense;
    c.entered = {{Total, 1}};
    c.message = QStringLiteral("Total balances should be equal");
    c.ledgerLabel = QStringLiteral("lblSusAccInLedger");
    c.totalLabel = QStringLiteral("lblTotalInPutSusAcc");
    c.differenceLabel = QStringLiteral("lbldifference");
    s.comparisons = {c};
    s.emptyLedgerText = QStringLiteral("0");
    s.zeroLedger = ZeroLedger::ClearsAfterChecks;

    s.storage.table = QStringLiteral("TBL_SUSPENSE_ENTRIES");
    s.storage.officeColumn = QStringLiteral("STR_OTHER_BRANCH_CODE");
    s.storage.codeColumn = QStringLiteral("STR_SUSHEAD_CODE");
    // A row is stored when its total is above zero; one whose amounts the
    // checked total counted but which would not be stored is refused.
    s.keep = {Keep::Rule::Above0, Total, {}, true};

    s.gridName = QStringLiteral("gridSuspenseAccountAnalysis");
    s.editorName = QStringLiteral("txtGridSusAcc");
    s.acrossRows = true;
    // No row until a branch is accepted, which empties every figure.
    s.emptyRowBeforeBranch = false;
    s.branchKeepsDifference = false;
    // A click shows the cell's amount unselected: typing goes on after it.
    s.selectAllOnClick = false;
    return s;
}
