/*
 * Validates, keys, names and saves the rows of TBL_tra, each keyed by TRA type, three dates,
 * transaction type, branch and TRA number. The window's box texts (TraInput) go through check,
 * which returns the first refusal in a fixed order, and keyOf turns them into a typed TraKey for
 * storedAmount and save. placeOf packs the same boxes into one string for the load state, and
 * keyBoxesOf unpacks it; TraWords builds its messages from such places. referenceFigures reads the
 * ledger figures of the TRA type's two accounts for a branch and closing date.
 */
#include "traentries.h"

#include "core/db/recordset.h"
#include "core/values/columnvalues.h"
#include "core/values/dates.h"

#include <QRegularExpression>

namespace {
// KeyWhere's placeholders and keyParams' values share one order; the INSERT in save lists branch
// before tra_no, so its values follow that order instead.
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

// A missing row reads as zero; only a failed query returns false, and then figure is left as it
// was.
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
    // Any text but "1" maps to "2", so the dereference always has a value.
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

namespace {
// The digits of a TRA No., blanks around them ignored; nothing for any other text.
std::optional<QString> digitsOf(const QString &text)
{
    // Anchored: one run of ASCII digits with optional blanks on either side, so a sign, point or
    // inner blank fails the match.
    static const QRegularExpression digits(QStringLiteral("^\\s*([0-9]+)\\s*$"));
    const auto m = digits.match(text);
    return m.hasMatch() ? std::optional(m.captured(1)) : std::nullopt;
}
} // namespace

std::optional<qint64> TraEntries::traNumber(const QString &text)
{
    const auto digits = digitsOf(text);
    bool ok = false;
    // toLongLong fails on a digit run too long for qint64, so that text is refused as well as one
    // the fits check rejects; " 044 " reads as 44.
    const qint64 number = digits ? digits->toLongLong(&ok) : 0;
    // What other offices' data files can carry, and no more.
    if (!ok || !WholeNumbers::fits(WholeNumbers::Kind::TraNumber, number))
        return std::nullopt;
    return number;
}

QString TraEntries::traNumberRefusal(const QString &text, const QString &notANumber)
{
    // Three outcomes: a valid number gives empty text, text that is not a digit run gives the
    // caller's message, and a digit run too large, such as twenty nines, gives the size message.
    if (traNumber(text))
        return QString();
    if (!digitsOf(text))
        return notANumber;
    return QStringLiteral("The TRA No. is too large: it must be %1.")
        .arg(WholeNumbers::described(WholeNumbers::Kind::TraNumber));
}

bool TraEntries::isPlainAmount(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    // Both tests must pass: Money::parse on the text as typed and the pattern on the text with
    // every blank removed. So "1 500" passes as 1500, while "1.2.3", "5-" and empty text fail the
    // pattern.
    QString compact = text;
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    bool ok = false;
    Money::parse(text, &ok);
    return ok && number.match(compact).hasMatch();
}

QString TraEntries::trTypeKey(const QString &text)
{
    // Compared as money, so a text that reads as one of these numbers in another form keys as "10"
    // or "50"; any other text stays as typed, and trTypeName then finds no name for it.
    const Money value = Money::parse(text);
    if (value == Money::fromMinor(1000))
        return QStringLiteral("10");
    if (value == Money::fromMinor(5000))
        return QStringLiteral("50");
    return text;
}

std::optional<TraRefusal> TraEntries::check(const TraInput &in)
{
    // Each refusal carries the box to return to; the order decides which message is shown when
    // several checks would fail.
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
    if (const QString refused = traNumberRefusal(in.traNo, QStringLiteral("Invalid TRA No.")); !refused.isEmpty())
        return TraRefusal{TraField::TraNo, refused};
    // A zero amount that parses is reported as missing; text that fails to parse falls through to
    // the plain-amount check.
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
    // The checks in check are not repeated here, so any date or TRA number that fails to convert
    // gives no key; the Tr type is kept in its key form.
    const auto closing = Dates::boxDate(in.closingDate);
    const auto originating = Dates::boxDate(in.originatingDate);
    const auto responding = Dates::boxDate(in.respondingDate);
    const auto number = traNumber(in.traNo);
    if (!closing || !originating || !responding || !number)
        return std::nullopt;
    return TraKey{in.traType, *closing, *originating, *responding, trTypeKey(in.trType), in.branch, *number};
}

namespace {
// The parts of an entry after its branch, in the order of its key boxes.
enum Part { TraType, ClosingDate, OriginatingDate, RespondingDate, TrType, TraNo };
// Joins the parts in placeOf; it is removed from every part before the join, so the split in
// keyBoxesOf returns exactly the six parts joined.
const QChar PartSeparator(0x1f);

// A date box as an entry takes it: the date it means, or the text as typed.
QString datePart(const QString &text)
{
    const auto date = Dates::boxDate(text);
    return date ? Dates::toDisplay(*date) : text;
}
} // namespace

LoadPlan::Place TraEntries::placeOf(const TraInput &in)
{
    // Parts take their key form where one exists, so boxes naming the same entry give the same
    // place: "007" as the TRA No. becomes "7", and a valid date becomes its display form.
    const auto number = traNumber(in.traNo);
    QStringList parts{in.traType, datePart(in.closingDate), datePart(in.originatingDate), datePart(in.respondingDate),
                      trTypeKey(in.trType), number ? QString::number(*number) : in.traNo};
    for (QString &p : parts)
        p.remove(PartSeparator);
    // The branch is trimmed here; the place's date is the parsed closing date, or nothing when the
    // box holds no date.
    return {in.branch.trimmed(), Dates::boxDate(in.closingDate), parts.join(PartSeparator)};
}

TraInput TraEntries::keyBoxesOf(const LoadPlan::Place &place)
{
    // Parts come in Part order; value() gives empty text for a missing part, and the amount is
    // always empty.
    const QStringList parts = place.entry.split(PartSeparator);
    return {parts.value(TraType), parts.value(ClosingDate), parts.value(OriginatingDate), parts.value(RespondingDate),
            parts.value(TrType), place.office, parts.value(TraNo), QString()};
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
    // The second account is read only after the first read succeeds; either failure returns false
    // with the figures read so far.
    return ledgerFigure(branch, *date, ref.account1, first) && ledgerFigure(branch, *date, ref.account2, second);
}

bool TraEntries::storedAmount(const TraKey &key, std::optional<Money> *amount)
{
    // Cleared first, so a key with no row yields nothing rather than an earlier value.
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
    // The delete removes every row with the entry's key, then one row with the new amount is
    // inserted, so a successful save leaves the key's rows replaced by this one row.
    RowReplace entry{QStringLiteral("DELETE FROM TBL_tra WHERE ") + KeyWhere, keyParams(key),
                     QStringLiteral("INSERT INTO TBL_tra (tra_type, DT_CLOSING_DATE, Originating_date, Responding_date, "
                                    "tr_type, str_branch_code, tra_no, amount) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {{key.traType, key.closingDate, key.originatingDate, key.respondingDate, key.trType, key.branch,
                       key.traNo, QVariant::fromValue(amount)}}};
    // Without shown, no comparison is made. Otherwise the amount stored now is compared with the
    // one shown, where nothing stored equals nothing shown, and a failed read gives Failed rather
    // than Changed.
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

namespace TraWords {

namespace {
// The parts of an entry's key its name leaves out, that differ from another
// entry's: "TRA type 1, responding date 20/12/2014".
QString partsApart(const LoadPlan::Place &place, const LoadPlan::Place &other)
{
    // Compares the texts as placeOf stored them, so dates and numbers compare in key form: TRA
    // types "1" and "2" give "TRA type 1", and an empty part here gives "no TRA type".
    const TraInput a = TraEntries::keyBoxesOf(place);
    const TraInput b = TraEntries::keyBoxesOf(other);
    QStringList parts;
    auto part = [&](const QString &what, const QString &mine, const QString &theirs) {
        if (mine != theirs)
            parts << (mine.isEmpty() ? QStringLiteral("no ") + what : what + u' ' + mine);
    };
    part(QStringLiteral("TRA type"), a.traType, b.traType);
    // The name shows a closing date that is one.
    if (place.date == other.date)
        part(QStringLiteral("closing date"), a.closingDate, b.closingDate);
    part(QStringLiteral("originating date"), a.originatingDate, b.originatingDate);
    part(QStringLiteral("responding date"), a.respondingDate, b.respondingDate);
    part(QStringLiteral("Tr. type"), a.trType, b.trType);
    return parts.join(QStringLiteral(", "));
}
} // namespace

QString entry(const LoadPlan::Place &place, const std::optional<LoadPlan::Place> &beside)
{
    // Without a TRA No. the entry has no name, and notSaved then uses its own wording.
    const QString traNo = TraEntries::keyBoxesOf(place).traNo;
    if (traNo.isEmpty())
        return QString();
    QString name = QStringLiteral("TRA No. ") + traNo;
    if (!place.office.isEmpty())
        name += QStringLiteral(" of ") + LoadWords::place(place.office, std::nullopt);
    name += LoadWords::onDate(place.date);
    // The parenthesis is added only when some part differs, so an entry shown beside one with the
    // same unnamed parts gets no suffix.
    if (beside)
        if (const QString apart = partsApart(place, *beside); !apart.isEmpty())
            name += QStringLiteral(" (") + apart + u')';
    return name;
}

QString notSaved(const QString &amount, const LoadPlan::Place &typedFor, const QString &then,
                 const std::optional<LoadPlan::Place> &beside)
{
    const QString origin = entry(typedFor, beside);
    return origin.isEmpty() ? QStringLiteral("The amount %1 typed without a TRA No. is not saved. %2").arg(amount, then)
                            : QStringLiteral("The amount %1 typed for %2 is not saved. %3").arg(amount, origin, then);
}

LoadWords::Question read(LoadPlan::Ask ask, const QString &amount, const LoadPlan::Place &typedFor,
                         const LoadPlan::Place &to, const std::optional<Money> &stored)
{
    // Tell only informs, naming the stored amount that replaces the typed one or saying the box is
    // emptied; GoOn asks before the typed amount is dropped; Nothing and Keep give an empty
    // question.
    switch (ask) {
    case LoadPlan::Ask::Tell:
        return {LoadWords::Box::Inform,
                stored ? QStringLiteral("The amount stored for %1 has changed since it was shown: %2 is stored now, and "
                                        "is shown in place of the amount %3 typed.")
                             .arg(entry(to), stored->toFixed(), amount)
                       : QStringLiteral("The amount stored for %1 has changed since it was shown: none is stored now, "
                                        "so the amount %2 typed is emptied.")
                             .arg(entry(to), amount)};
    case LoadPlan::Ask::GoOn: {
        // Two entries named: each by what tells it from the other.
        const QString then = stored ? QStringLiteral("has %1 stored, which is shown in its place").arg(stored->toFixed())
                                    : QStringLiteral("has no amount stored, so the Amount box is emptied");
        return {LoadWords::Box::ConfirmDiscard,
                notSaved(amount, typedFor, QStringLiteral("%1 %2. Go on?").arg(entry(to, typedFor), then), to)};
    }
    case LoadPlan::Ask::Nothing:
    case LoadPlan::Ask::Keep:
        break;
    }
    return {};
}

// For an entry that was shown, beside is dropped from its name; for one never shown, beside names
// the entry shown last, so the two can be told apart.
QString storedChanged(const LoadPlan::Place &place, bool shown, const std::optional<LoadPlan::Place> &beside)
{
    // Here the entry is read again from its TRA number, not its date. An
    // entry never shown cannot have changed since it was shown.
    return QStringLiteral("The amount stored for %1 %2, and nothing was saved. Press Enter in the TRA No. box to see it.")
        .arg(entry(place, shown ? std::nullopt : beside),
             shown ? QStringLiteral("has changed since it was shown (%1)").arg(LoadWords::changedElsewhere())
                   : QStringLiteral("is not on screen"));
}

} // namespace TraWords
