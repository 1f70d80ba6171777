#pragma once

#include "core/db/replacerows.h"
#include "core/entry/loadplan.h"
#include "core/entry/loadwords.h"
#include "core/values/money.h"

#include <QDate>
#include <QString>
#include <optional>

// What the TRA window's boxes hold, as typed.
struct TraInput
{
    QString traType;
    QString closingDate;
    QString originatingDate;
    QString respondingDate;
    QString trType;
    QString branch;
    QString traNo;
    QString amount;
};

// One TRA entry's key: every column of TBL_tra but the amount.
struct TraKey
{
    QString traType;
    QDate closingDate;
    QDate originatingDate;
    QDate respondingDate;
    QString trType;
    QString branch;
    qint64 traNo = 0;
    bool operator==(const TraKey &) const = default;
};

// The box a refused entry sends the user back to.
enum class TraField { TraType, ClosingDate, OriginatingDate, RespondingDate, TrType, Branch, TraNo, Amount };

struct TraRefusal
{
    TraField focus;
    QString message;
};

// The TRA entries (TBL_tra): the checks of an entry, its stored amount, the
// two ledger figures its TRA type is compared with, and the save.
class TraEntries
{
public:
    // A TRA type's name and the two ledger accounts shown beside an entry.
    struct TypeInfo
    {
        QString name;
        QString caption1;
        QString account1;
        QString caption2;
        QString account2;
    };
    // "1" or "2"; nothing for any other text.
    static std::optional<TypeInfo> typeInfo(const QString &traType);
    // The accounts the figures are read from: type "1" its own, any other
    // text those of type "2".
    static TypeInfo referenceOf(const QString &traType);
    // "Credit" for "10", "Debit" for "50", empty otherwise.
    static QString trTypeName(const QString &trType);

    // A TRA number is a whole number of digits, as large as a TRA number
    // may be; "-", "." or "1.5" are not.
    static std::optional<qint64> traNumber(const QString &text);
    // Why a TRA No. is refused: empty for a TRA number, notANumber for text
    // that is no number of digits, what a TRA number may be for one too large.
    static QString traNumberRefusal(const QString &text, const QString &notANumber);
    // An amount written as one number ("-12.5", "1 500"), not "1.2.3" or "5-".
    static bool isPlainAmount(const QString &text);
    // The transaction type as stored: "10" or "50" when it reads as that number.
    static QString trTypeKey(const QString &text);

    // The checks before a save, in order; the first failure, or nothing.
    static std::optional<TraRefusal> check(const TraInput &in);
    // The key the boxes name; nothing while a date or the TRA number is missing.
    static std::optional<TraKey> keyOf(const TraInput &in);
    // The entry the boxes name as the load state holds it: the branch, the
    // closing date and the rest of the key, each part as the key takes it
    // (the text as typed where it is not one). The amount is no part of it.
    static LoadPlan::Place placeOf(const TraInput &in);
    // The key boxes' texts of such an entry (no amount).
    static TraInput keyBoxesOf(const LoadPlan::Place &place);

    // The two reference figures of the branch and closing date (0 where the
    // ledger holds no row, or while the branch or the date is missing).
    // False when a query failed (already reported).
    static bool referenceFigures(const QString &branch, const QString &closingDate, const QString &traType,
                                 Money *first, Money *second);
    // The stored amount of an entry (nothing when none is stored). False
    // when the query failed (already reported).
    static bool storedAmount(const TraKey &key, std::optional<Money> *amount);
    // Replaces the key's rows by one row, in one transaction. With shown (the
    // stored amount as the window loaded it, nothing for none), nothing is
    // written when the key no longer holds that amount: Changed.
    static SaveOutcome save(const TraKey &key, const Money &amount,
                            const std::optional<std::optional<Money>> &shown = std::nullopt);
};

// What the TRA window says, from values alone.
namespace TraWords {
// "TRA No. 44 of branch 00105 on 31/12/2014"; empty without a TRA No. Named
// beside another entry, the parts of its key the name leaves out and that
// differ follow: "... on 31/12/2014 (TRA type 1)".
QString entry(const LoadPlan::Place &place, const std::optional<LoadPlan::Place> &beside = std::nullopt);
// "The amount 99 typed for TRA No. 44 of branch 00105 on 31/12/2014 is not
// saved. " and then what follows; "typed without a TRA No." where none was
// named. Beside: the other entry the words name.
QString notSaved(const QString &amount, const LoadPlan::Place &typedFor, const QString &then,
                 const std::optional<LoadPlan::Place> &beside = std::nullopt);
// What reading the entry `to` says over the amount typed, and the box that
// says it: the message of Tell, the question of GoOn; nothing otherwise.
LoadWords::Question read(LoadPlan::Ask ask, const QString &amount, const LoadPlan::Place &typedFor,
                         const LoadPlan::Place &to, const std::optional<Money> &stored);
// Save found another amount stored for the entry than the one shown (or
// one, for an entry it never showed). Beside: the entry shown last, which
// the words tell this one apart from.
QString storedChanged(const LoadPlan::Place &entry, bool shown,
                      const std::optional<LoadPlan::Place> &beside = std::nullopt);
} // namespace TraWords
