#include "investment.h"

using namespace Statement;

Statement::Description InvestmentStatement()
{
    using namespace Investment;
    Description s;
    s.title = QStringLiteral("I N V E S T M E N T  A N A L Y S I S");
    s.accountList = &AppState::InvestmentList;

    s.rows = Rows::Heads;
    // Ordered by the number after "IH": IH2 before IH10.
    s.heads = {QStringLiteral("TBL_INVESTMENT_HEAD"), QStringLiteral("STR_INVEST_HCODE"),
               QStringLiteral("STR_INVEST_HNAME"), {QStringLiteral("STR_INVEST_TYPE")}, {}, {}, 3};

    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    s.fields = {
        Field::text(QStringLiteral("Sl. No."), Source::Serial, 0, right),
        Field::text(QStringLiteral("Investment HCode"), Source::Code, 0),
        Field::text(QStringLiteral("Investment HName"), Source::Name, 48),
        Field::text(QStringLiteral("Investment Type"), Source::Extra0, 14),
        Field::amount(QStringLiteral("Amount in Tk."), QStringLiteral("CR_INVESTMENT_AMT"), 18),
    };

    Comparison c;
    c.check = &AppState::CheckSqlInvestment;
    c.entered = {{Amount, 1}};
    c.message = QStringLiteral("Total balances should be equal");
    c.ledgerLabel = QStringLiteral("lblTotalAdjCrBalance");
    c.totalLabel = QStringLiteral("lblTotalBalance");
    c.differenceLabel = QStringLiteral("lbldifference");
    s.comparisons = {c};
    s.plainLedger = true;
    // A statement of zeros against no ledger figure is saved like any other.
    s.zeroLedger = ZeroLedger::Saves;

    s.storage.table = QStringLiteral("TBL_INVESTMENT_ENTRIES");
    s.storage.codeColumn = QStringLiteral("STR_INVEST_HCODE");
    s.storage.copied = {{QStringLiteral("STR_INVEST_TYPE"), Source::Extra0}};
    s.keep = {Keep::Rule::Always, -1, {}, false};

    s.gridName = QStringLiteral("gridAdjAccBalance");
    s.editorName = QStringLiteral("txtGridAdjAccBalance");
    // A click puts the caret after the amount; Enter walks down; the arrows stay in the editor.
    s.selectAllOnClick = false;
    s.arrowKeys = false;
    return s;
}
