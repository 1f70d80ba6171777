#include "loansadvances.h"

using namespace Statement;

Statement::Description LoansAdvancesStatement()
{
    using namespace LoansAdvances;
    Description s;
    s.title = QStringLiteral("A N N U A L  C L O S I N G  R E T U R N  O F  A D V A N C E S  A N D   L O A N S");
    s.accountList = &AppState::LoansAdvancesList;
    s.rows = Rows::Single;

    const QList<std::pair<const char *, const char *>> items{
        {"CR_LFULLY_SECURED", "A. Loans considered good in respect of which the Bank is fully scured."},
        {"CR_LPERSONAL_GUARANTEE",
         "B. Loans considered good against which the Bank holds no others security than the debtors personal "
         "guarantee."},
        {"CR_LPERSONAL_UNDERTAKE",
         "C. Loans considered good secured by the personal undertaking of one or more parties in addition to the "
         "personal securities of the debter."},
        {"CR_LCLASSIFIED_LOAN", "D. Classified Loan."},
        {"CR_LDUE_EMPLOYEE",
         "E. Loans due by directors or officers of the bank or any of them either everally or jointly with any others "
         "persons."},
        {"CR_LDUE_COMPANIES",
         "F. Loans due by Companies or firms in which the directors of the bank have interested as directors partners "
         "or managing agents of business firm or to incase of private companies as members."},
        {"CR_MAX_ADVAN_EMP",
         "G. Maximum total amount of advances including temporary advances made any time during the year to the "
         "directors or manager of the bank or any of them either severally or jointly with any other persons."},
        {"CR_MAX_ADVAN_COMP",
         "H. Maximum total amount of advances including temporary advancesat any time during the year to the "
         "companies or firms in which the granted of the banking companies are interested as directors or managing "
         "agent or in dues from banking companies."},
        {"CR_DUE_BCOMPANIES", "I. Dues from banking companies."},
        {"CR_INTEREST_CREDIT", "J. Interest Creditable to the interest Suspense A/C."},
        {"CR_PLEDGE_GOODS", "K. Security as Pledge of Goods."},
        {"CR_PLEDGE_SECURITY", "L. Security as Pledge of Security Paper."},
    };
    for (int i = 0; i < items.size(); ++i) {
        const QString caption = QString::fromLatin1(items[i].second);
        s.fields << Field::box(QStringLiteral("txtEntry_%1").arg(i), caption, QString::fromLatin1(items[i].first));
        // Questions name an item by its letter: the captions are too long to list.
        s.fields.last().item = caption.section(u'.', 0, 0);
    }

    // Only A to D are checked against the ledger; E to L are recorded beside them.
    Comparison c;
    c.check = &AppState::CheckSqlLoansAdvances;
    c.entered = {{A, 1}, {B, 1}, {C, 1}, {D, 1}};
    c.message = QStringLiteral("Both total must be equal");
    c.ledgerLabel = QStringLiteral("lblLoanAdvanceBalance");
    c.totalLabel = QStringLiteral("lblTotal");
    c.differenceLabel = QStringLiteral("lbldifference");
    s.comparisons = {c};
    s.emptyLedgerText = QStringLiteral("0.00");
    s.zeroLedger = ZeroLedger::ClearsAfterChecks;
    s.needsHeads = false;

    // One row per branch and date, with all twelve amounts, zeros and negatives included.
    s.storage.table = QStringLiteral("TBL_LOAN_SECURITIES");
    // Nothing in the ledger: a stored row could only stand against a figure
    // it can never agree with, so it is not read.
    s.storage.storedNeedsLedger = true;
    s.keep = {Keep::Rule::Always, -1, {}, false};
    return s;
}
