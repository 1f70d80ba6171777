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
        StoredCode,          // the office is kept here under a code no window stores (code): no folder is looked for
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
// The box of a refused folder: the cause, then that nothing of the folder
// was appended; the cause alone where no folder was looked for.
QString nothingAppended(const QString &cause, const QString &folder);
// A failure of the database met appending folder: the box's text, and the
// cause as a run's summary names it after the folder's name.
QString appendFailed(const DbFailure::Words &words, const QString &folder);
QString appendFailedCause(const DbFailure::Words &words);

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
// A run's last message: said (with saidDetails), then runReport's lines.
QString runEnd(const QString &said, const QString &saidDetails, const QList<DataExchange::AppendResult> &results,
               const QDate &date, QString *details);
// A run that a failure of the database stopped at failed: why, what it had
// appended before, and what it had left.
QString appendStopped(const DataExchange::AppendResult &failed, const QList<DataExchange::AppendResult> &before,
                      const QDate &date, QString *details);

// A run's first words, counted from its results: a PO/RO Wise run's offices
// and the folders it appended; an All run's folders appended. Each followed
// by the tables it did not append because this database does not exchange
// them.
QString poroAppended(qsizetype offices, const QList<DataExchange::AppendResult> &results,
                     const QStringList &notCatalogued);
QString allAppended(const QList<DataExchange::AppendResult> &results, const QStringList &notCatalogued);
// What a completion message adds for tables a run did not append because
// this database does not exchange them; empty when there are none.
QString notCataloguedNote(const QStringList &tables);

// What an All run's clearing did: the folders it could not delete, then
// those it did not append (or that all went); *details holds whole lists
// that the text names in part. *failed when a folder could not be deleted.
QString clearing(const QList<DataExchange::Clearing> &outcomes, QString *details, bool *failed);

// What Branch wise's box says of an office after a Create Data File run for
// date: why it got no folder, or what went wrong once its folder was in
// place; empty where nothing is to be said (it got its folder, or had none
// to get, or a failure was shown already).
QString createBox(const DataExchange::CreateResult &result, const QDate &date);

// A PO/RO run's last message: the count of offices and of those complete
// (their folder in place with their closing entries), then which offices got
// a folder in this run, which did not, with why, and what went wrong once a
// folder was in place; the first few of a long list, the whole of it in
// *details.
QString createRun(qsizetype offices, const QList<DataExchange::CreateResult> &results, const QDate &date,
                  QString *details);
// A PO/RO run that a failure of the database stopped at the last of results:
// why, then what the run had done before it.
QString createStopped(const QList<DataExchange::CreateResult> &results, const QDate &date, QString *details);

// A branch-wise run whose record in the catalogue's status columns failed.
QString statusNotRecorded(const DbFailure::Failure &failure);

} // namespace ExchangeWords
