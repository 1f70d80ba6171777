#pragma once

#include "core/db/replacerows.h"
#include "core/values/money.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// The ledger of closing figures (TBL_CLOSING_ENTRIES) as the closing-entry
// windows read and write it: one figure per branch, closing date and
// transactional account; a missing row means zero.
namespace ClosingLedger {

// The head office lists the accounts kept for 'HO' and 'CO'; every other
// office those kept for 'CO' and 'BO'.
inline constexpr char HeadOffice[] = "00018";
bool isHeadOffice(const QString &branch);

struct Account
{
    QString parent;
    QString code;
    QString name;
};

// The transactional accounts of one class ('A', 'L', 'I' or 'E') that the
// branch's kind of office keeps, by parent code and then code. False when
// the query failed (the user has been told).
bool accounts(QChar accountClass, const QString &branch, QList<Account> &out);

// The saved figures of the classes (e.g. "AL") for a branch and date, by
// account code folded to upper case. False when the query failed (told).
bool figures(const QString &branch, const QDate &date, const QString &classes, QHash<QString, Money> &out);

// The account's parent code and an account's name, for the sub-totals.
std::optional<QString> parentOf(const QString &code);
std::optional<QString> nameOf(const QString &code);

struct Figure
{
    QString code;
    Money amount;
};

// Replaces the branch's and date's rows of the classes with one row per
// positive figure, in the order given, stamped with the user and the moment.
// With copyGovtSecurities the investment head IH6 of the branch and date
// then holds the stored figure of account A0201 (or no row). One
// transaction: on a failure the rows stored before stay and the user is told.
// With shown (the figures of the classes as the window loaded them), nothing
// is written when the stored figures are no longer those: Changed.
SaveOutcome save(const QString &branch, const QDate &date, const QString &classes, const QList<Figure> &figures,
                 const QString &user, const QDateTime &at, bool copyGovtSecurities,
                 const std::optional<QHash<QString, Money>> &shown = std::nullopt);

} // namespace ClosingLedger
