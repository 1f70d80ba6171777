/*
 * Builds the entry-form description for one of four maturity groupings: the title, account list,
 * ledger check and kind letter, with one amount box per bucket. buckets() gives each kind's boxes
 * in screen order, each tying a widget name, a caption and a TBL_MATURITY column together.
 * MaturityStatement() turns them into fields, then uses the field positions as the terms of a
 * single comparison. Both loops walk the same list, so field f, term f and bucket f always agree.
 */
#include "maturitygrouping.h"

using namespace Statement;

namespace {
// One amount box of a grouping: its widget name, the caption beside it and the column it is stored
// in. With shown false the box stays off screen but still becomes a field and a term.
struct Bucket
{
    const char *box;
    const char *caption;
    const char *column;
    bool shown = true;
};

// Boxes are returned in screen order, and field positions in MaturityStatement follow it, so
// moving an entry moves its field index. Widget names and columns mean the same in every kind
// (txtBelowOneMonth is always CR_LBELLOW1_MON), while captions may differ, e.g. "Not More One
// Month" for Bills.
QList<Bucket> buckets(MaturityKind kind)
{
    switch (kind) {
    case MaturityKind::Loans:
        return {{"txtPayableOnDemand", "Payable on Demand", "CR_LPAY_ON_DEMAND"},
                {"txtBelowOneMonth", "Below One Month", "CR_LBELLOW1_MON"},
                {"txtUptoThreeMonths", "Upto Three Months", "CR_LUPTO3_MON"},
                {"txtuptoOneYear", "Upto One Year", "CR_LUPTO1_YEAR"},
                {"txtUptoFiveYears", "Upto Five Years", "CR_LUPTO5_YEAR"},
                {"txtAboveFiveYears", "Above Five Years", "CR_LABOVE5_YEAR"}};
    // Deposits has eight buckets and is the only kind using the six-month, ten-year and
    // above-ten-year columns; it has no above-five-years box.
    case MaturityKind::Deposits:
        return {{"txtPayableOnDemand", "Payable on Demand", "CR_LPAY_ON_DEMAND"},
                {"txtBelowOneMonth", "Below One Month", "CR_LBELLOW1_MON"},
                {"txtUptoThreeMonths", "Upto Three Months", "CR_LUPTO3_MON"},
                {"txtuptosixmonths", "Upto Six Months", "CR_LUPTO6_MON"},
                {"txtuptoOneYear", "Upto One Year", "CR_LUPTO1_YEAR"},
                {"txtUptoFiveYears", "Upto Five Years", "CR_LUPTO5_YEAR"},
                {"txtuptotenYears", "Upto Ten Years", "CR_LUPTO10_YEAR"},
                {"txtabovetenyears", "Above Ten Years/Unclaimed", "CR_LABOVE10_YEAR"}};
    // Three of the seven Bills boxes are hidden (payable on demand, up to five years, above five
    // years), so four are keyed, but all seven are written.
    case MaturityKind::Bills:
        return {{"txtPayableOnDemand", "Payable on Demand", "CR_LPAY_ON_DEMAND", false},
                {"txtBelowOneMonth", "Not More One Month", "CR_LBELLOW1_MON"},
                {"txtUptoThreeMonths", "Upto Three Months", "CR_LUPTO3_MON"},
                {"txtuptosixmonths", "Upto Six Months", "CR_LUPTO6_MON"},
                {"txtuptoOneYear", "Upto One Year", "CR_LUPTO1_YEAR"},
                {"txtUptoFiveYears", "Upto Five Years", "CR_LUPTO5_YEAR", false},
                {"txtAboveFiveYears", "Above Five Years", "CR_LABOVE5_YEAR", false}};
    case MaturityKind::Draft:
        // What the user keys as above one year belongs in the up-to-five-years column.
        return {{"txtPayableOnDemand", "Payable on Demand", "CR_LPAY_ON_DEMAND", false},
                {"txtBelowOneMonth", "Not More Three Month", "CR_LBELLOW1_MON", false},
                {"txtUptoThreeMonths", "Upto Three Months", "CR_LUPTO3_MON"},
                {"txtuptoOneYear", "Upto One Year", "CR_LUPTO1_YEAR"},
                {"txtUptoFiveYears", "Above One Year", "CR_LUPTO5_YEAR"},
                {"txtAboveFiveYears", "Above Five Years", "CR_LABOVE5_YEAR", false}};
    }
    // Reached only for a value outside the four enumerators; the empty list then gives a
    // description with no fields and no comparison terms.
    return {};
}
} // namespace

// The switch sets what differs by kind; everything after it is common to all four. Draft sets no
// accountList, so it keeps whatever Description gives by default.
Statement::Description MaturityStatement(MaturityKind kind)
{
    Description s;
    Comparison c;
    switch (kind) {
    case MaturityKind::Loans:
        s.title = QStringLiteral("M A T U R I T Y   G R O U P I N G (LOAN)");
        s.accountList = &AppState::MatLoansList;
        c.check = &AppState::CheckSqlMatLoans;
        s.storage.typeValue = QStringLiteral("L");
        break;
    case MaturityKind::Deposits:
        s.title = QStringLiteral("M A T U R I T Y   G R O U P I N G (Deposits)");
        s.accountList = &AppState::MatDepositsList;
        c.check = &AppState::CheckSqlMatDeposits;
        s.storage.typeValue = QStringLiteral("D");
        break;
    case MaturityKind::Bills:
        s.title = QStringLiteral("M A T U R I T Y   G R O U P I N G (BILLS)");
        s.accountList = &AppState::MatBillsList;
        c.check = &AppState::CheckSqlMatBills;
        s.storage.typeValue = QStringLiteral("B");
        break;
    case MaturityKind::Draft:
        s.title = QStringLiteral("MATURITY GROUPING  OF DRAFT PAYABLE A/C");
        c.check = &AppState::CheckSqlMatDraft;
        // The entry check in ExistingData knows only the L, D and B rows of this table, so F rows
        // are not compared there.
        s.storage.typeValue = QStringLiteral("F");
        break;
    }

    s.rows = Rows::Single;
    // Each bucket becomes a field in bucket order, and its shown flag passes through to
    // Field::box.
    for (const Bucket &b : buckets(kind))
        s.fields << Field::box(QString::fromLatin1(b.box), QString::fromLatin1(b.caption), QString::fromLatin1(b.column),
                               b.shown);
    // Hidden boxes count like shown ones: the total is the whole row.
    for (int f = 0; f < s.fields.size(); ++f)
        c.entered << Term{f, 1};
    c.message = QStringLiteral("Total input value should be equal to the Total Borrow value in ledger");
    // Taken after the fields exist, since it is chosen among them.
    c.focusField = s.firstShownAmountField();
    c.ledgerLabel = QStringLiteral("lblTotalMaturity");
    c.totalLabel = QStringLiteral("lblTotal");
    c.differenceLabel = QStringLiteral("lbldifference");
    s.comparisons = {c};
    // A ledger with nothing in it is shown as 0.
    s.emptyLedgerText = QStringLiteral("0");
    s.zeroLedger = ZeroLedger::ClearsAfterChecks;
    s.needsHeads = false;

    // All four kinds share this table; the letter in STR_MATURITY_FOR set in the switch keeps
    // their rows apart.
    s.storage.table = QStringLiteral("TBL_MATURITY");
    s.storage.typeColumn = QStringLiteral("STR_MATURITY_FOR");
    // Nothing in the ledger: a stored row could only stand against a figure
    // it can never agree with, so it is not read.
    s.storage.storedNeedsLedger = true;
    // Every bucket is written, zero and negative amounts included.
    s.keep = {Keep::Rule::Always, -1, {}, false};
    // Accepting a branch leaves the figures on screen until the date is accepted.
    s.branchEmptiesFigures = false;
    return s;
}
