#pragma once

#include "dataexchange.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// What the exchange tells the clerk, worded in one place: the creation and
// the append of folders find outcomes, and these words say them.
namespace ExchangeWords {

// A code as a data file shows it: in quotes, a control character escaped.
QString shownCode(const QString &code);

// Why an office code no window stores cannot travel. At the sender: office's
// own code, or the code of an office it keeps (code). At the receiver: the
// code of the folder's name (line 0) or of a line of a file, of a folder
// office sent.
QString unstorableAtSender(const QString &office, const QString &code, const QDate &date);
QString unstorableAtReceiver(const QString &office, const QString &code, qint64 line);

// ---- The append ----------------------------------------------------------

// What the append found that refuses a folder, as it found it.
struct Refusal
{
    enum class Cause {
        FolderCode,          // the folder's name gives a code no window stores (code)
        ListNotAFile,        // the list is a folder, a pipe ... (detail: what it is)
        ListUnreadable,      // detail: why
        ListNamesNoTable,    // an earlier version's first run of Create, stopped
        HalfWritten,         // an earlier version's run of Create, stopped (file: the ".part")
        ListedFileMissing,   // count: the rows the list gives it
        EmptiedFilePresent,  // the list gives table no rows
        NotListed,           // a data file the list does not name
        Unsound,             // the file cannot be read as it should (detail: the reader's why)
        OtherSlice,          // the file is of another table, office or date (table, code, date)
        NoSliceColumns,
        ColumnsDiffer,       // detail: how
        RowsOfAnother,       // rows of another office or closing date
        RowRepeated,         // detail: the rows and their key
        NotAsListed,         // the file differs from its entry in the list
        RowCode,             // count: the line; code: the office code no window stores
        CarriedOfficeHeld,   // code: the office carried; detail: the ways on (carriedWays)
    };
    Cause cause;
    QString file{};     // the file's name; none where the folder as a whole is refused
    QString code{};
    QString table{};
    QString detail{};
    qint64 count = 0;
    QDate date{};
};

// Why the folder of sender for date is refused, a clause: "the data file
// X cannot be appended: ...".
QString refusal(const Refusal &refusal, const QString &sender, const QDate &date);
// "<Cause>.\nNothing was appended from the folder <folder>."
QString nothingAppended(const QString &cause, const QString &folder);

// What this database allows so that the closing entries of office, carried
// by the folder of main branch sender, are taken: the facts looked up here.
struct CarriedOffice
{
    QString office;
    QString sender;
    QDate date;
    bool senderMayKeep = false;   // the sender is a branch that may keep offices here
    bool known = false;           // the office is in Branches here
    bool keepable = false;        // a regional, principal or GM office
    bool branch = false;          // a branch (Delete Data, Branch Wise, takes it)
    QString keptBy;               // the main branch that keeps it here, if any
    bool keepsOthers = false;     // it keeps offices of its own here
};
QString carriedWays(const CarriedOffice &facts);

// The question before a run appends folders that have no list.
QString unlistedQuestion(const QStringList &folders, QString *details);

// A kept office's own folder, appended but for its closing entries.
QString keptOfficeLine(const QString &folder, const QString &office, const QString &mainBranch);

// What a run's last message adds: the folders of results that were not
// appended, each with why, the folders whose closing entries were left for
// their main branch, and the offices whose closing entries a main branch's
// folder deleted without carrying them; the first few of a long list, the
// whole of it in *details. Empty when there is nothing to add.
QString runReport(const QList<DataExchange::AppendResult> &results, const QDate &date, QString *details);

// What a completion message adds for tables a run did not append because
// this database does not exchange them; empty when there are none.
QString notCataloguedNote(const QStringList &tables);

// Why an office got no folder of a Create Data File run for date, as its own
// box says it; empty where nothing is to be said (it got its folder, or had
// none to get, or a failure was shown already).
QString notCreated(const DataExchange::CreateResult &result, const QDate &date);

// A PO/RO run's last message: the count of offices and of those whose
// closing entries had rows (complete), then which offices got a folder in
// this run and which did not, with why; the first few of a long list, the
// whole of it in *details.
QString createRun(qsizetype offices, int complete, const QList<DataExchange::CreateResult> &results,
                  const QDate &date, QString *details);
// A PO/RO run that a failure of the database stopped at the last of results:
// why, then what the run had done before it.
QString createStopped(const QList<DataExchange::CreateResult> &results, const QDate &date, QString *details);

// A branch-wise run whose record in the catalogue's status columns failed.
QString statusNotRecorded(const DbFailure::Failure &failure);

} // namespace ExchangeWords
