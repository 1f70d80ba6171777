#pragma once

#include "core/values/money.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

// A configuration list in its stored form: quoted account codes separated
// by commas ("'L2609','L2610'").
namespace ConfigList {
// The codes of a well-formed list; nullopt for an empty or malformed one.
std::optional<QStringList> parse(const QString &stored);
// The list as shown beside a statement: every "'" removed.
QString display(const QString &stored);
// Why a list is refused, or an empty text when it is well formed.
// exactlyOne: the list is compared with "=", so it must hold one code.
QString problem(const QString &stored, bool exactlyOne);
} // namespace ConfigList

// One ledger check: the figure a statement must agree with, read from the
// closing entries of a set of offices on one closing date. It knows its
// accounts (from its configuration list, bound as values) and whether it
// sums them or reads one row.
class LedgerCheck
{
public:
    enum class Kind {
        OneAccount,        // the listed account's own figure (a list of one code)
        Accounts,          // sum over the listed accounts
        Children,          // sum over the transactional children of the listed parents
        FirstChildRow,     // the first figure among the children of the listed parents
    };

    LedgerCheck() = default;
    LedgerCheck(QString name, QString column, Kind kind, QString storedList);
    // A check fixed to accounts of its own, without a configuration list.
    static LedgerCheck fixed(QString name, Kind kind, QStringList accounts);

    QString name() const { return m_name; }
    Kind kind() const { return m_kind; }
    QString storedList() const { return m_stored; }
    QStringList accounts() const { return m_accounts; }

    // Empty when the list can be used; otherwise the message a window shows
    // before it refuses to save.
    QString problem() const;

    // The ledger is read as every read is (OpenRecordset): a failed query
    // has been told, as the failure table words it; a malformed list is
    // not read, and problem says why for the window to show.
    struct Figure
    {
        bool ok = false;       // false: the list is malformed or the query failed
        bool found = false;    // false: no ledger row (the figure then is 0)
        Money value;
        QString problem;
    };
    Figure read(const QStringList &branches, const QDate &closingDate) const;
    Figure read(const QString &branch, const QDate &closingDate) const { return read(QStringList{branch}, closingDate); }

    // The figure of every office that has ledger rows for the accounts on
    // the date, keyed by office code in upper case; offices without rows are
    // absent. ok false: the list is malformed (problem) or the query failed.
    struct OfficeFigures
    {
        bool ok = false;
        QMap<QString, Money> values;
        QString problem;
    };
    OfficeFigures readByOffice(const QDate &closingDate) const;

private:
    QString accountTest(QVariantList *params) const;

    QString m_name;
    QString m_column;
    Kind m_kind = Kind::Accounts;
    QString m_stored;
    QStringList m_accounts;
    bool m_fixed = false;
};
