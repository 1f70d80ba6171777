#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The deletion of one closing date's rows from every catalogued table, for
// all offices, one branch with the offices it keeps, or the branches under a
// PO/RO with the offices those keep.
namespace DateDeletion {

enum class Mode { DateWise, BranchWise, PoroWise };

// The closing dates of the ledger, earliest first; nullopt when the query
// failed (the failure has been shown).
std::optional<QList<QDate>> closingDates();

// The name of the office when the code is a branch (Branch Wise) or a
// controlling office (the other modes); a null name when it is not one;
// nullopt when the query failed.
std::optional<QString> officeName(const QString &code, Mode mode);

// The offices whose rows a Branch Wise or PO/RO Wise run deletes: the
// offices of the code, then the offices they keep; the code alone when that
// finds none. nullopt when a query failed.
std::optional<QStringList> officeList(const QString &code, Mode mode);

struct TableResult
{
    QString table;
    bool deleted = false;   // rows were found and deleted
};

// Deletes the date's rows (of the offices, except Date Wise) from every
// catalogued table, all in one transaction. nullopt when something failed:
// the user has been told, and nothing was deleted.
std::optional<QList<TableResult>> run(Mode mode, const QDate &date, const QString &code);

} // namespace DateDeletion
