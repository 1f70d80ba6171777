#include "traentries.h"

#include "core/db/recordset.h"
#include "core/entry/entrywindow.h"
#include "core/values/columnvalues.h"
#include "core/values/dates.h"

#include <QRegularExpression>

namespace {
const QString KeyWhere = QStringLiteral(
    "tra_type = ? AND DT_CLOSING_DATE = ? AND Originating_date = ? AND Responding_date = ? "
    "AND tr_type = ? AND tra_no = ? AND str_branch_code = ?");

QVariantList keyParams(const TraKey &k)
{
    return {k.traType, k.closingDate, k.originatingDate, k.respondingDate, k.trType, k.traNo, k.branch};
}

// The same refusal for every date box: empty, or not a date.
std::optional<TraRefusal> checkDate(const QString &text, TraField box, const QString &missing)
{
    if (text.isEmpty())
        return TraRefusal{TraField::ClosingDate, missing};
    if (!Dates::boxDate(text))
        return TraRefusal{box, QStringLiteral("Wrong date entry")};
    return std::nullopt;
}

bool ledgerFigure(const QString &branch, const QDate &date, const QString &account, Money *figure)
{
    Recordset rs;
    if (!OpenRecordset(rs, QStringLiteral("SELECT CR_ACCOUNT_FIGURE FROM TBL_CLOSING_ENTRIES WHERE STR_BRANCH_CODE = ? "
                                          "AND DT_CLOSING_DATE = ? AND STR_ACCOUNT_CODE = ?"),
                       {branch, date, account}))
        return false;
    *figure = rs.eof() ? Money() : rs.money(QStringLiteral("CR_ACCOUNT_FIGURE"));
    return true;
}
} // namespace

std::optional<TraEntries::TypeInfo> TraEntries::typeInfo(const QString &traType)
{
    if (traType == u"1")
        return TypeInfo{QStringLiteral("Profit & Loss"), QStringLiteral("Liability"), QStringLiteral("L2642"),
                        QStringLiteral("Asset"), QStringLiteral("A0919")};
    if (traType == u"2")
        return TypeInfo{QStringLiteral("KTW Interest"), QStringLiteral("Income"), QStringLiteral("I0126"),
                        QStringLiteral("Expense"), QStringLiteral("E1110")};
    return std::nullopt;
}

TraEntries::TypeInfo TraEntries::referenceOf(const QString &traType)
{
    return *typeInfo(traType == u"1" ? QStringLiteral("1") : QStringLiteral("2"));
}

QString TraEntries::trTypeName(const QString &trType)
{
    if (trType == u"10")
        return QStringLiteral("Credit");
    if (trType == u"50")
        return QStringLiteral("Debit");
    return QString();
}

std::optional<qint64> TraEntries::traNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*([0-9]{1,18})\\s*$"));
    const auto m = digits.match(text);
    bool ok = false;
    const qint64 number = m.hasMatch() ? m.captured(1).toLongLong(&ok) : 0;
    // What other offices' data files can carry, and no more.
    if (!ok || !WholeNumbers::fits(WholeNumbers::Kind::TraNumber, number))
        return std::nullopt;
    return number;
}

bool TraEntries::isPlainAmount(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    QString compact = text;
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    bool ok = false;
    Money::parse(text, &ok);
    return ok && number.match(compact).hasMatch();
}

QString TraEntries::trTypeKey(const QString &text)
{
    const Money value = Money::parse(text);
    if (value == Money::fromMinor(1000))
        return QStringLiteral("10");
    if (value == Money::fromMinor(5000))
        return QStringLiteral("50");
    return text;
}

std::optional<TraRefusal> TraEntries::check(const TraInput &in)
{
    if (in.traType.isEmpty())
        return TraRefusal{TraField::TraType, QStringLiteral("Provide TRA Type code.")};
    if (!typeInfo(in.traType))
        return TraRefusal{TraField::TraType, QStringLiteral("Invalid TRA Type.")};
    if (auto r = checkDate(in.closingDate, TraField::ClosingDate, QStringLiteral("Provide closing date.")))
        return r;
    if (auto r = checkDate(in.originatingDate, TraField::OriginatingDate, QStringLiteral("Provide originating date.")))
        return r;
    if (auto r = checkDate(in.respondingDate, TraField::RespondingDate, QStringLiteral("Provide responding date.")))
        return r;
    if (in.trType.isEmpty())
        return TraRefusal{TraField::TrType, QStringLiteral("Provide Transaction Type code.")};
    if (trTypeName(trTypeKey(in.trType)).isEmpty())
        return TraRefusal{TraField::TrType, QStringLiteral("Invalid Tr Type.")};
    if (in.branch.isEmpty())
        return TraRefusal{TraField::Branch, QStringLiteral("Provide branch code.")};
    if (in.traNo.isEmpty())
        return TraRefusal{TraField::TraNo, QStringLiteral("Provide TRA No.")};
    if (!traNumber(in.traNo))
        return TraRefusal{TraField::TraNo, QStringLiteral("Invalid TRA No.")};
    bool ok = false;
    const Money amount = Money::parse(in.amount, &ok);
    if (ok && amount.isZero())
        return TraRefusal{TraField::Amount, QStringLiteral("Provide Amount.")};
    // The amount stored must be the amount checked: a text that is not one
    // number is refused before anything is deleted.
    if (!isPlainAmount(in.amount))
        return TraRefusal{TraField::Amount, QStringLiteral("Invalid Amount.")};
    return std::nullopt;
}

std::optional<TraKey> TraEntries::keyOf(const TraInput &in)
{
    const auto closing = Dates::boxDate(in.closingDate);
    const auto originating = Dates::boxDate(in.originatingDate);
    const auto responding = Dates::boxDate(in.respondingDate);
    const auto number = traNumber(in.traNo);
    if (!closing || !originating || !responding || !number)
        return std::nullopt;
    return TraKey{in.traType, *closing, *originating, *responding, trTypeKey(in.trType), in.branch, *number};
}

bool TraEntries::referenceFigures(const QString &branch, const QString &closingDate, const QString &traType,
                                  Money *first, Money *second)
{
    *first = Money();
    *second = Money();
    const auto date = Dates::boxDate(closingDate);
    if (branch.isEmpty() || !date)
        return true;   // the ledger holds nothing for a missing branch or date
    const TypeInfo ref = referenceOf(traType);
    return ledgerFigure(branch, *date, ref.account1, first) && ledgerFigure(branch, *date, ref.account2, second);
}

bool TraEntries::storedAmount(const TraKey &key, std::optional<Money> *amount)
{
    amount->reset();
    Recordset rs;
    if (!OpenRecordset(rs, QStringLiteral("SELECT amount FROM TBL_tra WHERE ") + KeyWhere, keyParams(key)))
        return false;
    if (!rs.eof())
        *amount = rs.money(QStringLiteral("amount"));
    return true;
}

SaveOutcome TraEntries::save(const TraKey &key, const Money &amount, const std::optional<std::optional<Money>> &shown)
{
    RowReplace entry{QStringLiteral("DELETE FROM TBL_tra WHERE ") + KeyWhere, keyParams(key),
                     QStringLiteral("INSERT INTO TBL_tra (tra_type, DT_CLOSING_DATE, Originating_date, Responding_date, "
                                    "tr_type, str_branch_code, tra_no, amount) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {{key.traType, key.closingDate, key.originatingDate, key.respondingDate, key.trType, key.branch,
                       key.traNo, QVariant::fromValue(amount)}}};
    auto recheck = [&]() -> Recheck {
        if (!shown)
            return Recheck::Same;
        std::optional<Money> now;
        if (!storedAmount(key, &now))
            return Recheck::Failed;
        return now == *shown ? Recheck::Same : Recheck::Changed;
    };
    return ReplaceRowsIfUnchanged({entry}, recheck);
}
