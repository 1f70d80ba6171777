/*
 * Loads and saves the single configuration row: the two closing dates, and the sixteen account
 * lists described by listFields. Dates are stored as ISO text but shown in display form.
 * listProblem turns a list's fault into a message that names the list by its caption, and save
 * replaces the stored rows through ReplaceRows.
 */
#include "configurationstore.h"

#include "core/db/appstate.h"
#include "core/db/ledgercheck.h"
#include "core/db/recordset.h"
#include "core/entry/entrywindow.h"
#include "core/values/dates.h"
#include "core/values/messages.h"

namespace ConfigurationStore {

namespace {

QString shownDate(const QVariant &stored)
{
    // A null date shows as an empty box. Stored text that does not parse as ISO is shown as it is.
    if (stored.isNull())
        return {};
    const QString text = stored.toString();
    const QDate d = Dates::fromIso(text);
    return d.isValid() ? Dates::toDisplay(d) : text;
}

// The caption as the user reads it: one "&", no trailing colon.
QString plainCaption(const char *caption)
{
    // Example: "Loans && Advances head :" becomes "Loans & Advances head", since the chop leaves a
    // trailing space that trimmed() removes.
    QString c = QString::fromUtf8(caption);
    c.replace(QStringLiteral("&&"), QStringLiteral("&"));
    if (c.endsWith(u':'))
        c.chop(1);
    return c.trimmed();
}

} // namespace

const QList<ListField> &listFields()
{
    // Only the three lists compared with "=" (adjcr, adjdr, suspense) require exactly one code.
    // The order here sets the column order used by save and the order of Row::lists.
    static const QList<ListField> fields{
        {"adjcr", "TxtAdjCr", "Adjusting a/c credit head :", true},
        {"adjdr", "TxtAdjDr", "Adjusting a/c debit head :", true},
        {"loansadvances", "TxtLoansAdvances", "Loans && Advances head :", false},
        {"suspense", "TxtSuspense", "Suspense a/c head :", true},
        {"borrowgen", "TxtBorrwoGen", "Borrowing Gen. head :", false},
        {"borrowsec", "TxtBorrwoSec", "Borrowing Sec. head :", false},
        {"analysis_deposits", "TxtDepositsAnalysis", "Deposits head :", false},
        {"investment", "TxtInvesment", "Investment head :", false},
        {"intt_suspense", "TxtIntSuspense", "Interest Suspense head :", false},
        {"bills_lc", "TxtBillsLC", "Bills && LC head :", false},
        {"written_loan", "TxtWritten", "Written off Loan head :", false},
        {"fixed_assets", "TxtFixedAsset", "Fixed Asset head(Assets) :", false},
        {"fixed_liabilities", "TxtFixedLiabilities", "Fixed Asset head(Liabilities) :", false},
        {"mat_loans", "TxtMatLoans", "Maturity Gr. L. && A. head :", false},
        {"mat_deposits", "TxtMatDeposits", "Maturity Gr. Deposits head :", false},
        {"mat_bills", "TxtMatBills", "Mat. Gr. Bills P. && D. head :", false},
    };
    return fields;
}

std::optional<Row> load()
{
    Recordset rs;
    // Only the first row is read, even when the table holds more.
    if (!OpenRecordset(rs, QStringLiteral("SELECT * FROM TBL_CONFIGURATION")) || rs.recordCount() < 1)
        return std::nullopt;
    Row row;
    row.closingDate = shownDate(rs.field(QStringLiteral("closingdate")));
    row.prevClosingDate = shownDate(rs.field(QStringLiteral("prevclosingdate")));
    for (const ListField &f : listFields())
        row.lists << rs.text(QString::fromLatin1(f.column));
    return row;
}

QString listProblem(int index, const QString &text)
{
    // index must be a valid position in listFields(), since at() is not bounds-checked.
    const ListField &f = listFields().at(index);
    QString why = ConfigList::problem(text, f.exactlyOne);
    if (why.isEmpty())
        return {};
    // A list compared with "=" is told what it must hold, however it is wrong.
    if (f.exactlyOne && !text.trimmed().isEmpty())
        why = QStringLiteral("must hold exactly one account code in single quotes");
    const QString example = f.exactlyOne ? QStringLiteral("'L2609'") : QStringLiteral("'L2609','L2610'");
    // Example: "Suspense a/c head: the list must hold exactly one account code in single quotes,
    // for example 'L2609'."
    return QStringLiteral("%1: the list %2, for example %3.").arg(plainCaption(f.caption), why, example);
}

bool save(const Row &row)
{
    const auto closing = Dates::boxDate(row.closingDate);
    const auto previous = Dates::boxDate(row.prevClosingDate);
    // The closing date is required. The previous date may be left blank, but if anything is typed
    // it must be a valid date.
    if (!closing || (!row.prevClosingDate.trimmed().isEmpty() && !previous)) {
        Messages::inform(QStringLiteral("Wrong date entry"));
        return false;
    }
    QStringList columns{QStringLiteral("closingdate"), QStringLiteral("prevclosingdate")};
    QVariantList values{Dates::toIso(*closing), previous ? QVariant(Dates::toIso(*previous)) : QVariant()};
    for (int i = 0; i < listFields().size(); ++i) {
        columns << QString::fromLatin1(listFields().at(i).column);
        // value(i) yields an empty text for a missing list, so a short Row still fills all sixteen
        // columns.
        values << row.lists.value(i).toUpper();
    }
    const QString insert = QStringLiteral("INSERT INTO TBL_CONFIGURATION (%1) VALUES (%2)")
                               .arg(columns.join(QStringLiteral(", ")),
                                    SqlPlaceholders(columns.size()));
    // The DELETE and the INSERT go through ReplaceRows together. The table is cleared first, so it
    // ends up holding this one row.
    return ReplaceRows(QStringLiteral("DELETE FROM TBL_CONFIGURATION"), {}, insert, {values});
}

} // namespace ConfigurationStore
