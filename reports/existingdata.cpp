/*
 * Fills two report tables for a closing date. countData() empties data_summary and writes a row
 * count for each data set whose table the Backup_Summary catalogue lists, for each office with
 * closing entries on the date. checkEntries() empties tbl_entry_check and writes, per office, the
 * ledger figure read through LedgerCheck beside the total summed from the statement's own table.
 * statements() and dataSets() are fixed tables that drive both runs, and office codes are matched
 * in upper case throughout. Each run works in one transaction, and every refused query is reported
 * before false is returned.
 */
#include "existingdata.h"

#include "core/db/appstate.h"
#include "core/db/branchtypes.h"
#include "core/db/recordset.h"
#include "core/values/messages.h"

#include <QHash>

#include <algorithm>
#include <QSet>

namespace ExistingData {

namespace {

// Empty amounts count as 0: a statement total never vanishes because one
// column of one row was left empty.
QString amountSum(const QStringList &plus, const QStringList &minus = {})
{
    // Each term carries its own operator, so they are joined with nothing between them. For
    // example, plus {A, B} and minus {C} give "SUM(COALESCE(A, 0) + COALESCE(B, 0) - COALESCE(C,
    // 0))"; the first plus term has no leading " + ".
    QStringList terms;
    for (const QString &c : plus)
        terms << (terms.isEmpty() ? QString() : QStringLiteral(" + ")) + QStringLiteral("COALESCE(%1, 0)").arg(c);
    for (const QString &c : minus)
        terms << QStringLiteral(" - COALESCE(%1, 0)").arg(c);
    return QStringLiteral("SUM(%1)").arg(terms.join(QString()));
}

// Where a statement's total comes from: the table, the SQL sum built by amountSum, and an optional
// filter of one column against one value.
struct StatementSide
{
    QString table;
    QString sum;            // SQL of the office's total
    QString kindColumn;     // empty: every row of the office and date
    QString kind;
};

// All nine bucket columns of TBL_MATURITY. Every maturity kind sums all of them, whichever boxes
// its form shows.
const QStringList MaturityBuckets = {
    QStringLiteral("CR_LPAY_ON_DEMAND"), QStringLiteral("CR_LBELLOW1_MON"), QStringLiteral("CR_LUPTO3_MON"),
    QStringLiteral("CR_LUPTO6_MON"),     QStringLiteral("CR_LUPTO1_YEAR"),  QStringLiteral("CR_LUPTO5_YEAR"),
    QStringLiteral("CR_LUPTO10_YEAR"),   QStringLiteral("CR_LABOVE5_YEAR"), QStringLiteral("CR_LABOVE10_YEAR"),
};

// One entry of the entry-check statement box: its name, the configuration column and kind of
// ledger check, the AppState member holding its account list, and where its total is read.
struct Statement
{
    QString name;
    QString column;              // configuration column of the ledger accounts
    LedgerCheck::Kind kind;
    // A pointer to member, read from appState() only when ledgerCheck() builds the check, so the
    // list in force at that moment is used.
    QString AppState::*list;
    StatementSide side;
};

// Built once, on the first call. Its order is the order of statementNames() and so of the combo
// box; ledgerCheck() and checkEntries() take positions into this vector.
const QVector<Statement> &statements()
{
    using K = LedgerCheck::Kind;
    static const QVector<Statement> all = {
        {"Adjusting a/c Credit Balance", "adjcr", K::OneAccount, &AppState::AdjCrList,
         {"TBL_ADJ_ENTRIES", amountSum({"CR_BALANCE_AMOUNT"}), "STR_ADJUST_TYPE", "Cr"}},
        {"Adjusting a/c Debit Balance", "adjdr", K::OneAccount, &AppState::AdjDrList,
         {"TBL_ADJ_ENTRIES", amountSum({"CR_BALANCE_AMOUNT"}), "STR_ADJUST_TYPE", "Dr"}},
        {"Particulars of Loans & Advances", "loansadvances", K::Children, &AppState::LoansAdvancesList,
         {"TBL_LOAN_SECURITIES",
          amountSum({"CR_LFULLY_SECURED", "CR_LPERSONAL_GUARANTEE", "CR_LPERSONAL_UNDERTAKE", "CR_LCLASSIFIED_LOAN"}),
          {}, {}}},
        {"Suspense Analysis", "suspense", K::OneAccount, &AppState::SuspenseList,
         {"TBL_SUSPENSE_ENTRIES", amountSum({"CR_AMT_BELOW3MON", "CR_AMT_BELOW1YEAR", "CR_AMT_ABOVE1YEAR"}), {}, {}}},
        {"Deposits Analysis", "analysis_deposits", K::Children, &AppState::AnalysisDepositsList,
         {"TBL_ANALYSIS_DEPOSITS", amountSum({"CR_FROM_BANKS", "CR_OTHER"}), {}, {}}},
        {"Intt. Susp. Analysis", "intt_suspense", K::Accounts, &AppState::InttSuspenseList,
         {"TBL_INTEREST_SUSPENSE",
          amountSum({"CR_OPENING_BAL", "CR_INTSUSPENSE_AMT"}, {"CR_RECOVERY_AMT", "CR_WRITTEN_OFF"}), {}, {}}},
        {"Bills & LC Analysis", "bills_lc", K::Accounts, &AppState::BillsLcList,
         {"TBL_BLCREDIT_ANALYSIS", amountSum({"CR_DIRECTORS", "CR_GOVERNMENT", "CR_BANKFIN", "CR_OTHERS"}), "Type", "O"}},
        {"Writt. of Loans Analysis", "written_loan", K::Children, &AppState::WrittenLoanList,
         {"TBL_WRITTEN_OFF_LOAN", amountSum({"CR_OPENING_BAL", "CR_WRITTEN_AMT"}, {"CR_RECOVERY_AMT"}), {}, {}}},
        {"Fixed Assets Analysis(Asset)", "fixed_assets", K::Accounts, &AppState::FixedAssetsList,
         {"TBL_ASSETS_ENTRIES", amountSum({"CR_OPEN_BALANCE", "CR_ADDITION"}, {"CR_DISPOSAL"}), {}, {}}},
        {"Fixed Assets Analysis(Liabilities)", "fixed_liabilities", K::Accounts, &AppState::FixedLiabilitiesList,
         {"TBL_ASSETS_ENTRIES", amountSum({"DP_OPEN_BALANCE", "DP_CHARGE"}, {"DP_DISPOSAL"}), {}, {}}},
        {"Maturity Grouping Loans", "mat_loans", K::Children, &AppState::MatLoansList,
         {"TBL_MATURITY", amountSum(MaturityBuckets), "STR_MATURITY_FOR", "L"}},
        {"Maturity Grouping Deposits", "mat_deposits", K::Children, &AppState::MatDepositsList,
         {"TBL_MATURITY", amountSum(MaturityBuckets), "STR_MATURITY_FOR", "D"}},
        {"Maturity Grouping Bills", "mat_bills", K::Children, &AppState::MatBillsList,
         {"TBL_MATURITY", amountSum(MaturityBuckets), "STR_MATURITY_FOR", "B"}},
    };
    return all;
}

// Reports a refused statement itself, so callers only have to return false.
bool execute(const QString &sql, const QVariantList &params)
{
    DbConnection &db = appState().db;
    if (db.execute(sql, params))
        return true;
    reportDbFailure(db.lastError());
    return false;
}

// The statement totals of every office on the date, keyed by office code in
// upper case; nullopt after a refused query (shown).
std::optional<QHash<QString, Money>> statementTotals(const StatementSide &side, const QDate &date)
{
    // Table and column names are spliced into the text; only the date and the kind value are
    // bound. For Maturity Grouping Loans the query filters TBL_MATURITY on the date and
    // STR_MATURITY_FOR = "L", grouped by office.
    QString sql = QStringLiteral("SELECT STR_BRANCH_CODE, %1 FROM %2 WHERE DT_CLOSING_DATE = ?").arg(side.sum, side.table);
    QVariantList params{date};
    if (!side.kindColumn.isEmpty()) {
        sql += QStringLiteral(" AND %1 = ?").arg(side.kindColumn);
        params << side.kind;
    }
    sql += QStringLiteral(" GROUP BY STR_BRANCH_CODE");
    Recordset rs;
    if (!OpenRecordset(rs, sql, params))
        return std::nullopt;
    QHash<QString, Money> out;
    for (; !rs.eof(); rs.moveNext()) {
        // An office whose sum is NULL gets no entry, so the lookup in checkEntries gives it the
        // default Money, as for an office with no rows.
        if (!rs.field(1).isNull())
            out.insert(rs.field(0).toString().toUpper(), Money::fromMinor(rs.field(1).toLongLong()));
    }
    return out;
}

} // namespace

// Several sets may share a table: TBL_CLOSING_ENTRIES gives A/L and I/E, split on the upper-cased
// first letter of the account code. The office column differs by table, e.g. STR_OTHER_BRANCH_CODE
// for adjusting and suspense rows. The label is what is written to str_data_head.
const QVector<DataSet> &dataSets()
{
    static const QVector<DataSet> all = {
        // Account codes are compared without regard to case, as every code is.
        {"TBL_CLOSING_ENTRIES", "A/L", "STR_BRANCH_CODE", "upper(substr(STR_ACCOUNT_CODE, 1, 1))", {"A", "L"}},
        {"TBL_CLOSING_ENTRIES", "I/E", "STR_BRANCH_CODE", "upper(substr(STR_ACCOUNT_CODE, 1, 1))", {"I", "E"}},
        {"TBL_ADJ_ENTRIES", "Adj. Credit", "STR_OTHER_BRANCH_CODE", "STR_ADJUST_TYPE", {"Cr"}},
        {"TBL_ADJ_ENTRIES", "Adj. Debit", "STR_OTHER_BRANCH_CODE", "STR_ADJUST_TYPE", {"Dr"}},
        {"TBL_LOAN_SECURITIES", "Loans & Adv.", "STR_BRANCH_CODE", {}, {}},
        {"TBL_SUSPENSE_ENTRIES", "Susp.Analysis", "STR_OTHER_BRANCH_CODE", {}, {}},
        {"TBL_ANALYSIS_DEPOSITS", "Dep. Analysis", "STR_BRANCH_CODE", {}, {}},
        {"TBL_INTEREST_SUSPENSE", "Int. Susp.", "STR_BRANCH_CODE", {}, {}},
        {"TBL_BLCREDIT_ANALYSIS", "Bills & LC", "STR_BRANCH_CODE", {}, {}},
        {"TBL_WRITTEN_OFF_LOAN", "Writ. Off Loan", "STR_BRANCH_CODE", {}, {}},
        {"TBL_ASSETS_ENTRIES", "Fixed Assets", "STR_OTHER_BR_CODE", {}, {}},
        {"TBL_MATURITY", "Mat. Loans & Adv.", "STR_BRANCH_CODE", "STR_MATURITY_FOR", {"L"}},
        {"TBL_MATURITY", "Mat. Deposits", "STR_BRANCH_CODE", "STR_MATURITY_FOR", {"D"}},
        {"TBL_MATURITY", "Mat. Bills", "STR_BRANCH_CODE", "STR_MATURITY_FOR", {"B"}},
    };
    return all;
}

bool countData(const QDate &closingDate)
{
    DbConnection &db = appState().db;
    // Every early return below leaves this transaction uncommitted.
    Transaction tx(db);
    if (!tx.isActive()) {
        reportDbFailure(db.lastError());
        return false;
    }
    // Only the last run's counts are kept, whatever its date.
    if (!execute(QStringLiteral("DELETE FROM data_summary"), {}))
        return false;

    // These offices, in code order, decide who gets summary rows and in what order they are
    // written.
    Recordset offices;
    if (!OpenRecordset(offices, QStringLiteral("SELECT DISTINCT STR_BRANCH_CODE FROM TBL_CLOSING_ENTRIES "
                                               "WHERE DT_CLOSING_DATE = ? ORDER BY STR_BRANCH_CODE"),
                       {closingDate}))
        return false;

    // With no offices nothing is counted, but the delete above is still committed, so data_summary
    // ends up empty.
    if (!offices.isEmpty()) {
        Recordset catalogue;
        // Table names are compared exactly with DataSet::table, so a catalogue name in other
        // letter case is not counted.
        if (!OpenRecordset(catalogue, QStringLiteral("SELECT tbl_name FROM Backup_Summary")))
            return false;
        // The catalogue's tables that are counted, in its order; a table
        // listed twice is counted once.
        QStringList tables;
        for (; !catalogue.eof(); catalogue.moveNext()) {
            const QString name = catalogue.text(QStringLiteral("tbl_name"));
            const bool known = std::any_of(dataSets().begin(), dataSets().end(),
                                           [&](const DataSet &s) { return s.table == name; });
            if (known && !tables.contains(name))
                tables << name;
        }

        // One grouped count per data set: office (upper case) -> rows.
        QVector<QHash<QString, qint64>> counts(dataSets().size());
        // One grouped count per data set whose table is catalogued. The kind values are bound
        // after the date, one per entry of kinds; a set with no kind column counts every row of
        // the office and date.
        for (int i = 0; i < dataSets().size(); ++i) {
            const DataSet &set = dataSets()[i];
            if (!tables.contains(set.table))
                continue;
            QString sql = QStringLiteral("SELECT %1, COUNT(*) FROM %2 WHERE DT_CLOSING_DATE = ?")
                              .arg(set.officeColumn, set.table);
            QVariantList params{closingDate};
            if (!set.kindColumn.isEmpty()) {
                sql += QStringLiteral(" AND %1 IN (%2)").arg(set.kindColumn,
                                                             SqlPlaceholders(set.kinds.size()));
                for (const QString &k : set.kinds)
                    params << k;
            }
            sql += QStringLiteral(" GROUP BY %1").arg(set.officeColumn);
            Recordset rs;
            if (!OpenRecordset(rs, sql, params))
                return false;
            for (; !rs.eof(); rs.moveNext())
                counts[i][rs.field(0).toString().toUpper()] += rs.field(1).toLongLong();
        }

        const QString insert = QStringLiteral("INSERT INTO data_summary (str_branch_code, str_data_head, "
                                              "DT_CLOSING_DATE, n_record_count) VALUES (?, ?, ?, ?)");
        // Rows are written per office, then per counted table in catalogue order, then per data
        // set of that table in dataSets() order. An office with no rows in a set gets 0 from
        // value(). The office code is written as the closing entries spell it.
        for (; !offices.eof(); offices.moveNext()) {
            const QString office = offices.field(0).toString();
            for (const QString &table : tables) {
                for (int i = 0; i < dataSets().size(); ++i) {
                    const DataSet &set = dataSets()[i];
                    if (set.table != table)
                        continue;
                    if (!execute(insert, {office, set.label, closingDate, counts[i].value(office.toUpper())}))
                        return false;
                }
            }
        }
    }
    if (!tx.commit()) {
        reportDbFailure(db.lastError());
        return false;
    }
    return true;
}

QStringList statementNames()
{
    QStringList out;
    for (const Statement &s : statements())
        out << s.name;
    return out;
}

// Expects a position inside statements(); unlike checkEntries it does not check the range.
LedgerCheck ledgerCheck(int position)
{
    const Statement &s = statements().at(position);
    return LedgerCheck(s.name, s.column, s.kind, appState().*s.list);
}

// Reads both figures first, then the offices, and only then opens the transaction that replaces
// tbl_entry_check. A failure in any read leaves the last check's rows untouched.
bool checkEntries(int position, const QDate &closingDate)
{
    // An out-of-range position, such as -1 from an empty combo box, gives false without a message.
    if (position < 0 || position >= statements().size())
        return false;
    const Statement &statement = statements()[position];

    // The ledger side first: a list that can't be used stops the check
    // before anything is emptied.
    const LedgerCheck check = ledgerCheck(position);
    const LedgerCheck::OfficeFigures ledger = check.readByOffice(closingDate);
    if (!ledger.ok) {
        // A failed read has been told as it was met.
        if (!ledger.problem.isEmpty())
            Messages::inform(ledger.problem, Messages::Icon::Warning);
        return false;
    }
    const auto totals = statementTotals(statement.side, closingDate);
    if (!totals)
        return false;

    Recordset offices;
    // The inner join drops any office whose controlling code names no row of TBL_BRANCH.
    if (!OpenRecordset(offices, QStringLiteral(
            "SELECT c.STR_BRANCH_NAME AS CONTROLING_BRANCH_NAME, c.N_BRANCH_TYPEID, b.STR_BRANCH_CODE, "
            "b.STR_BRANCH_NAME AS BRANCH_NAME FROM TBL_BRANCH b "
            "INNER JOIN TBL_BRANCH c ON b.STR_CTRL_BRANCH_CODE = c.STR_BRANCH_CODE "
            "WHERE b.N_BRANCH_TYPEID IN (%1)").arg(BranchType::sqlList(BranchType::All))))
        return false;

    DbConnection &db = appState().db;
    Transaction tx(db);
    if (!tx.isActive()) {
        reportDbFailure(db.lastError());
        return false;
    }
    if (!execute(QStringLiteral("DELETE FROM tbl_entry_check"), {}))
        return false;
    const QString insert = QStringLiteral(
        "INSERT INTO tbl_entry_check (DT_CLOSING_DATE, CONTROLING_BRANCH_NAME, n_branch_typeid, str_branch_code, "
        "BRANCH_NAME, f48_figure, analysis_figure) VALUES (?, ?, ?, ?, ?, ?, ?)");
    for (; !offices.eof(); offices.moveNext()) {
        const QString office = offices.text(QStringLiteral("STR_BRANCH_CODE"));
        const QString key = office.toUpper();
        // Both figures are looked up by the upper-case code; an office missing from either side
        // gets the default Money.
        if (!execute(insert, {closingDate, offices.text(QStringLiteral("CONTROLING_BRANCH_NAME")),
                              offices.field(QStringLiteral("N_BRANCH_TYPEID")), office,
                              offices.text(QStringLiteral("BRANCH_NAME")), QVariant::fromValue(ledger.values.value(key)),
                              QVariant::fromValue(totals->value(key))}))
            return false;
    }
    if (!tx.commit()) {
        reportDbFailure(db.lastError());
        return false;
    }
    return true;
}

QString existingDataSql()
{
    return QStringLiteral("SELECT * FROM Qexistingdata WHERE DT_CLOSING_DATE = ? "
                          "ORDER BY str_branch_code, n_data_order");
}

QString dataSummarySql()
{
    // Offices the last run did not count have no date and come in whatever the date.
    return QStringLiteral("SELECT * FROM Qdata_summary WHERE DT_CLOSING_DATE = ? OR DT_CLOSING_DATE IS NULL "
                          "ORDER BY str_branch_code");
}

// Offices come sorted by type, highest first, then by code.
QString entryCheckSql()
{
    return QStringLiteral("SELECT * FROM Qentry_check WHERE DT_CLOSING_DATE = ? "
                          "ORDER BY n_branch_typeid DESC, str_branch_code");
}

} // namespace ExistingData
