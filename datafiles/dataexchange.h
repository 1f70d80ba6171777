#pragma once

#include "core/db/dbfailure.h"
#include "datafile.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

class DbConnection;

// What the sending and the receiving office share: the catalogue of exchanged
// tables (Backup_Summary), the slice of a table that belongs to one office and
// closing date, the offices a main branch keeps, and the names of the folders
// and files that carry the slices.
namespace DataExchange {

// The head office, whose closing entries travel without its kept offices.
inline constexpr char16_t headOffice[] = u"00018";
inline constexpr char16_t closingEntries[] = u"TBL_CLOSING_ENTRIES";

// Where this office writes its folders: the program folder's "OVL_Data_File".
QString outgoingRoot();
// Where received folders are put: "OVL_Data_File" in the user's home folder.
QString incomingRoot();
// Tests point the receiving side elsewhere; an empty path restores the default.
void setIncomingRoot(const QString &path);

QString dateTag(const QDate &date);                                  // "31_12_2014"
QString folderName(const QString &office, const QDate &date);        // "Data_file_00105_31_12_2014"
QString fileName(const QString &table, const QDate &date);           // "TBL_MATURITY_31_12_2014.txt"
// The folder's list of the tables its creation run wrote: "CONTENTS.txt", a
// data file whose rows are each table's name, rows and file checksum (an
// emptied table with 0 rows and no file). Folders of earlier builds have none.
QString contentsFileName();

// An entry of folder whose name matches name without regard to case, or an
// empty text (always for a name that holds '/'). Received folders come from other machines, so the letter case
// of their names is not to be relied on.
QString findNoCase(const QString &folder, const QString &name, bool wantFolder);

struct CatalogueRow
{
    qint64 rowId = 0;
    QString table;        // as stored: the closing-entries row is singled out only when spelt in capitals
};
// The catalogue in its stored order; false after the failure was shown.
bool readCatalogue(DbConnection &db, QList<CatalogueRow> *rows);

// The offices a main branch keeps, in code order, then the branch itself.
bool keptOffices(DbConnection &db, const QString &office, QStringList *offices);

// The offices whose rows of table make up office's slice: the kept-office
// list for the closing entries (unless the window's code box holds the head
// office), the office alone otherwise.
bool sliceOffices(DbConnection &db, const QString &table, const QString &office, const QString &codeBox,
                  QStringList *offices);

// " WHERE STR_BRANCH_CODE IN (?, ?) AND DT_CLOSING_DATE = ?"; params
// receives the offices and the date.
QString sliceWhere(const QStringList &offices, const QDate &date, QVariantList *params);
// A table or column name from the catalogue, quoted as an SQL identifier.
QString quotedTable(const QString &table);

// What a column of an exchanged table may hold: named per table (a
// catalogued table the list does not know goes by its declared type).
ValueKind columnKind(const QString &table, const QString &column, const QString &declaredType);
// The rules for the given columns of table as this database declares it:
// their kinds, and a null only where the column allows one (never an
// office code or a closing date), and their declared types. False after a
// failure was shown.
bool columnRules(DbConnection &db, const QString &table, const QStringList &columns, QList<ColumnRule> *rules,
                 QStringList *declaredTypes = nullptr);

// Rows of table for one office (its own code only) and date; -1 after a failure was shown.
int countRows(DbConnection &db, const QString &table, const QString &office, const QDate &date);

// ---- Sending side -------------------------------------------------------

// Whether name is one a receiver never lists or reads: a name beginning with
// ".", which no data-file folder has. An All run clears an appended folder
// out of the list under ".cleared-<folder>" before it deletes it; Create
// Data File makes each folder beside its place in the same root, under
// ".Data_file_<office>_<dd_mm_yyyy>.creating", and the earlier folder that
// the new one replaces waits to be removed under
// ".Data_file_<office>_<dd_mm_yyyy>.replaced". What a stopped run left there
// the next run of the office and date removes first.
bool isWorkingFolder(const QString &name);

struct TableOutcome
{
    qint64 catalogueRow = 0;
    QString table;
    bool written = false;   // its file is in the office's folder, which this run put in place
};

// What went wrong for an office in a run of Create Data File: what was met,
// for the one step that words it (ExchangeWords). Up to Database, the office
// got no folder of this run; the others come after its folder took its place.
enum class CreateCause {
    None,
    Row,          // a row no window could hold: table, path (its file), problem
    OfficeCode,   // an office code no window stores: code
    Leftover,     // a stopped run's unfinished folder could not be removed: path, problem
    Aside,        // an earlier folder set aside could not be removed: path, problem
    Folder,       // no folder could be made in the root: path (the root), problem
    File,         // a data file could not be written: path, problem
    List,         // the folder's list could not be written: path, problem
    Sync,         // the folder could not be made durable: path, problem
    Place,        // the new folder could not take its place: path, problem
    Database,     // the database failed: database
    // The folder is in place, but:
    PlaceNotSynced,   // the folder holding it could not be made durable: path (that folder), problem
    Earlier,          // the earlier folder, set aside, could not be removed: path (where it is), problem
};

struct CreateResult
{
    QString office;
    bool ok = false;                     // false: cause says what went wrong; nothing was shown
    bool folder = false;                 // this run's folder is in place
    QList<TableOutcome> tables;          // the tables reached, in the catalogue's order
    CreateCause cause = CreateCause::None;
    QString path, table, problem, code;
    // The office's folder is as this run found it (there or not): every
    // failure before the new folder took its place.
    bool earlierKept = true;
    // Database: the failure, classified as it was met; none where a read
    // the append shares showed it already.
    std::optional<DbFailure::Failure> database;

    // What the tables say is so: the run's folder is in place, or it had
    // nothing to be refused for (an office without rows gets none).
    bool tablesHold() const { return folder || ok; }
    // Complete, as a PO/RO run counts: its folder is in place with its
    // closing entries.
    bool closingEntriesWritten() const;
};

// Writes office's folder for date under root, whole or not at all: every
// catalogued table's slice with rows as a file, read back, checked and
// synced, and last its list of every table of the run (an emptied one with
// 0 rows), made where no receiver reads and then put in the place of the
// office's earlier folder in one step. Until then the earlier folder is as
// it was. An office without rows gets no folder, unless it had one (which
// then lists every table with 0 rows, so that the receiver empties them).
// What a stopped run left beside the folder goes first. The office's slices
// are read as one snapshot. Nothing is shown: the result says what happened.
CreateResult createOfficeFiles(DbConnection &db, const QString &office, const QString &codeBox,
                               const QDate &date, const QString &root = outgoingRoot());

// Records a branch-wise run in the catalogue's status columns, in one
// transaction, where its tables hold (an office refused leaves them as they
// were: "No" says it has no rows); false, with the failure classified in
// *failure when given, nothing shown.
bool recordStatus(DbConnection &db, const CreateResult &result, const QDate &date, const QString &codeBox,
                  DbFailure::Failure *failure = nullptr);

// The offices whose controlling office is poro, in code order.
bool officesUnder(DbConnection &db, const QString &poro, QStringList *offices);

// ---- Receiving side -----------------------------------------------------

enum class AppendStatus {
    NoFolder,
    Empty,      // a folder without a file of any catalogued table: nothing appended
    Appended,
    Refused,
    Failed,
    NotChosen,  // a folder without a list that the clerk did not choose to append: nothing appended
};

struct AppendResult
{
    AppendStatus status = AppendStatus::NoFolder;
    QString folder;        // the folder found
    int tables = 0;        // files appended
    QStringList notCatalogued;   // tables the folder carries that this database does not exchange
    // Refused or Failed: why, as a box says it (naming the folder; empty
    // where a failure was shown already), and as a run's summary names it
    // after the folder's name.
    QString why;
    QString cause;
    // Appended but for its closing entries: the main branch this database
    // keeps the office under, whose folder alone brings them. Set only once
    // the folder is appended.
    QString keptUnder;
    // Offices this database keeps under the sender whose closing entries
    // the folder deleted without carrying any of them.
    QStringList emptiedKept;
};

// Where a run's office codes come from: this database's Branches (Branch
// Wise, PO/RO Wise), or the names of the folders received (All). A code no
// window stores is refused for what holds it: the office here, or the folder.
enum class CodeFrom { Branches, FolderNames };

// Appends office's folder for date from root: every catalogued table with a
// file has its slice replaced by the file's rows, all tables in one
// transaction, which takes the database's write lock as it begins (another
// program's is waited for a moment). The files are read as streams and
// checked as they go (every value against the kind of its column, no key of
// the table's window twice, every office carried a code a window could
// store); one unsound file refuses the whole folder, with a message, and the
// transaction is rolled back: nothing is appended. A main branch's closing
// entries replace those of every office this database keeps under it,
// carried or not. The closing entries of another office that the file
// carries replace that office's only when this database holds none of its
// rows for the date, or the very same figures; otherwise the folder is
// refused, naming the office and what can be done here. A folder with a
// list is appended only whole: a listed file missing, or other than its
// entry, refuses it; a table listed with 0 rows has the sender's slice
// emptied; the file of a listed table this catalogue lacks is not read (the
// result names the table). What an earlier version's stopped Create left (a
// list that names no table yet, a half-written ".part" file) refuses the
// folder for that cause. The closing entries of an office this database
// keeps under a main branch come with that branch's folder alone: in the
// office's own folder they are checked and left, whatever else the run
// holds, and the result names the main branch. A folder without a list is
// appended, as an earlier version's folders are (every table with a file),
// only when the clerk answers Yes to the question prepare asks. Running it
// twice leaves the database as running it once.
AppendResult appendOffice(DbConnection &db, const QString &office, const QString &codeBox, const QDate &date,
                          const QString &root = incomingRoot(), CodeFrom from = CodeFrom::Branches);

// The appends of one run (one code box, one closing date, one root), each as
// appendOffice does it, with the catalogue, the tables' columns and the
// statements read and prepared once for the run. Lives no longer than the
// run: the connection stays open meanwhile.
class Appender
{
public:
    // collect: a run of several folders, whose refusals and failures are
    // not shown as they come but given in the results, for the run's one
    // summary.
    Appender(DbConnection &db, const QString &codeBox, const QDate &date, const QString &root = incomingRoot(),
             bool collect = false);
    ~Appender();
    Appender(const Appender &) = delete;
    Appender &operator=(const Appender &) = delete;

    // Before anything of the run is appended, with the offices of the run:
    // one question, No by default, names the folders of offices that have
    // no list (and a file of some table). Only if the clerk answers Yes are
    // they appended; otherwise append() leaves them out as NotChosen, and
    // so it does a folder without a list that no question named. False
    // after a failure, which the result of failure() gives.
    bool prepare(const QStringList &offices);
    AppendResult append(const QString &office, CodeFrom from = CodeFrom::Branches);
    // The tables that folders appended so far carry and this database's
    // catalogue does not list, each once: their files were not read.
    QStringList notCatalogued() const;

    // What stopped prepare: a failure of the database, worded for the append.
    AppendResult failure() const;

private:
    bool askAboutUnlisted(const QStringList &offices);


    struct Private;
    std::unique_ptr<Private> d;
};

// The folders in root whose names are longer than two characters, by name,
// but for working folders (isWorkingFolder).
QStringList receivedFolders(const QString &root = incomingRoot());
// The office code of a folder's name: what stands between "Data_file_" and
// the date; characters 11 to 15 of a name that does not end with a date.
QString officeOfFolder(const QString &name);

// What the clearing after an All run did with a folder of the root.
struct Clearing
{
    enum class Outcome {
        Deleted,
        NotAppended,   // left where it is: the run did not append it
        NotSetAside,   // appended, and still in the root's list: problem
        NotDeleted,    // appended and out of the root's list, at aside, but not deleted whole: problem
    };
    QString folder;   // its path in the root
    Outcome outcome = Outcome::NotAppended;
    QString aside;
    QString problem;
};

// As an All run begins: removes what a stopped clearing left hidden (see
// clearAppendedFolders), also when the run finds nothing to append. What
// cannot go stays hidden, where no run reads it.
void removeStoppedClearing(const QString &root = incomingRoot());

// After an All run: deletes the folders of root that the run appended
// (named as listed in root; a link is removed, never followed), and leaves
// every other folder. Each leaves the root's list in one step (renamed to a
// hidden name) before it is deleted, so that a run stopped half way leaves
// nothing a later run reads. The outcome of every folder of the root, in
// the root's order.
QList<Clearing> clearAppendedFolders(const QStringList &appended, const QString &root = incomingRoot());

} // namespace DataExchange
