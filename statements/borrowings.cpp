#include "borrowings.h"

using namespace Statement;

Statement::Description BorrowingStatement(bool securities)
{
    using namespace Borrowings;
    Description s;
    s.title = securities ? QStringLiteral("B O R R O W I N G  A N A L Y S I S(Sec.)")
                         : QStringLiteral("B O R R O W I N G  A N A L Y S I S(Gen.)");
    s.accountList = securities ? &AppState::BorrowSecList : &AppState::BorrowGenList;
    s.rows = Rows::Single;
    s.fields = securities
        ? QList<Field>{Field::box(QStringLiteral("txtSecurities"), QStringLiteral("With Securities"),
                                  QStringLiteral("CR_WITH_SECURITY")),
                       Field::box(QStringLiteral("txtWithoutSecurities"), QStringLiteral("Without Securities"),
                                  QStringLiteral("CR_WITHOUT_SECURITY"))}
        : QList<Field>{Field::box(QStringLiteral("txtPayable"), QStringLiteral("Payable on Demand"),
                                  QStringLiteral("CR_ON_DEMAND")),
                       Field::box(QStringLiteral("txtOthers"), QStringLiteral("Others"), QStringLiteral("CR_OTHER"))};

    Comparison c;
    c.check = securities ? &AppState::CheckSqlBorrowSec : &AppState::CheckSqlBorrowGen;
    c.entered = {{First, 1}, {Second, 1}};
    c.message = QStringLiteral("Total input value should be equal to the Total Borrow value in ledger");
    c.focusField = First;
    c.ledgerLabel = QStringLiteral("lblTotalBorrowinledger");
    c.totalLabel = QStringLiteral("lblTotalBorrow");
    c.differenceLabel = QStringLiteral("lbldifference");
    s.comparisons = {c};
    // No ledger figure and nothing typed: a row of zeros is stored.
    s.zeroLedger = ZeroLedger::Saves;
    s.needsHeads = false;
    // The boxes take every key; what they hold is read by its leading number.
    s.numericBoxes = false;
    // A branch checked again (coming back to the window, too) shows its name
    // and asks for the date; the figures stay, and Save reads the ledger again.
    s.branchEmptiesFigures = false;

    s.storage.table = securities ? QStringLiteral("TBL_BORROW_SECURITY") : QStringLiteral("TBL_ANALYSIS_BORROW");
    s.storage.emptyWhenNothingStored = true;
    // Nothing in the ledger: the saved row is not read.
    s.storage.storedNeedsLedger = true;
    s.keep = {Keep::Rule::Always, -1, {}, false};
    return s;
}
