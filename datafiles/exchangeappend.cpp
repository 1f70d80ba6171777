// Appending a folder: the receiving office replaces the sender's slices
// with the files' rows, checked as they are read, in one transaction.
#include "dataexchange_p.h"

#include "core/db/branchtypes.h"
#include "core/db/databasefile.h"
#include "core/db/dbconnection.h"
#include "core/db/dbfailure.h"
#include "core/db/recordset.h"
#include "core/db/regularfile.h"
#include "core/values/columnvalues.h"
#include "core/values/dates.h"
#include "core/values/messages.h"
#include "exchangewords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

namespace DataExchange {

namespace {

using Cause = ExchangeWords::Refusal::Cause;

// An office whose closing entries a main branch's file carries.
struct Carried
{
    QString code;
    bool mustMatch = false;   // replaced only if the file holds exactly what is here
    QStringList before;       // "account, figure" of the rows here
    QStringList carried;      // the same of the file's rows
    qint64 removed = 0;       // rows here the file replaces
    bool inFile = false;      // the file has rows of it
};

QString figureKey(const QByteArray &account, const QString &figure)
{
    return QString::fromUtf8(account).toUpper() + QChar(0x1f) + figure;
}

QString fileFigure(const FileValue &v)
{
    return v.type == FileValue::Integer ? QString::number(v.integer) : v.shown();
}

// Deletes one office's rows of table for a date.
QString sliceDelete(const QString &table)
{
    return QStringLiteral("DELETE FROM %1 WHERE STR_BRANCH_CODE = ? AND DT_CLOSING_DATE = ?").arg(quotedTable(table));
}

QString text(sqlite3_stmt *st, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, column)),
                             sqlite3_column_bytes(st, column));
}

bool sameCode(const FileValue &v, const QByteArray &code)
{
    return v.type == FileValue::Text && qstrnicmp(v.bytes, v.size, code.constData(), code.size()) == 0;
}

// The offices other than the sender that one file carries, as first seen.
struct CarriedOffices
{
    QList<Carried> offices;
    QHash<QString, int> at;   // by code, case-folded
};

// A table whose slice the folder replaces.
struct Work
{
    QString table;
    QString path;            // none for an emptied table
    const Listed *entry;     // none in a folder without a list
};

// What one run (one code box, one date, one root) reads and prepares once:
// the catalogue, each table's columns and rules, and the statements.
struct Run
{
    Run(DbConnection &db, const QString &codeBox, const QDate &date, const QString &root, bool collect)
        : db(db), codeBox(codeBox), date(date), root(root), collect(collect)
    {
    }

    DbConnection &db;
    QString codeBox;
    QDate date;
    QString root;
    bool collect;   // refusals and failures go into the results, not on screen
    sqlite3 *handle = nullptr;
    bool catalogueRead = false;
    QList<CatalogueRow> catalogue;
    QStringList fileNames;   // of the catalogue's tables for the date
    struct TablePlan
    {
        QStringList columns;   // the file's columns the plan is for
        QList<ColumnRule> rules;
        Statement *remove = nullptr;
        Statement *insert = nullptr;
        int codeCol = -1, dateCol = -1, accountCol = -1, figureCol = -1;
    };
    QHash<QString, TablePlan> plans;   // by table
    std::map<QString, std::unique_ptr<Statement>> statements;
    QSet<QString> chosenUnlisted;   // folders without a list the clerk chose to append
    AppendResult failure;           // what stopped prepare
    QStringList notCatalogued;      // tables of appended folders this catalogue lacks, each once

    // Prepared once for the run; one that could not be (the database held
    // by another program, say) is tried again when next asked for.
    Statement *statement(const QString &sql)
    {
        auto &s = statements[sql];
        if (!s || !s->isValid())
            s = std::make_unique<Statement>(handle, sql);
        return s->isValid() ? s.get() : nullptr;
    }

    bool open(QSqlError *error)
    {
        if (!handle)
            handle = sqliteHandle(db);
        if (!handle)
            *error = notSqlite();
        return handle;
    }

    // In its stored order, read once for the run.
    bool readCatalogueOnce(QSqlError *error)
    {
        if (catalogueRead)
            return true;
        if (!open(error))
            return false;
        Statement *read = statement(QStringLiteral("SELECT rowid, tbl_name FROM Backup_Summary ORDER BY rowid"));
        catalogue.clear();
        if (!read || !read->each([this](sqlite3_stmt *st) { catalogue.append({sqlite3_column_int64(st, 0), text(st, 1)}); })) {
            *error = sqliteError(handle);
            catalogue.clear();
            return false;
        }
        fileNames.clear();
        for (const CatalogueRow &r : std::as_const(catalogue))
            fileNames << fileName(r.table, date);
        catalogueRead = true;
        return true;
    }
};

// One office's folder on its way in, step by step. A step that returns
// false has stopped the append: the cause is shown, the transaction rolled
// back and the result's status set.
class FolderAppend
{
public:
    FolderAppend(Run &run, const QString &office, AppendResult &result)
        : m_run(run), m_office(office), m_result(result), m_own(office.toUtf8()), m_iso(Dates::toIso(run.date).toUtf8())
    {
    }

    bool refuseUnstorableCode(Cause cause);
    void readFolderNames();
    bool listed() const { return !m_listPath.isEmpty(); }
    bool readFolderList();
    bool matchFilesToCatalogue();
    bool hasFiles() const { return !m_files.isEmpty(); }
    bool refuseParts();
    bool beginTransaction();
    bool readMainBranch();
    bool replaceSlices();
    void commit();
    bool fail(const QSqlError &error);

private:
    QString pathOf(const QString &name) const;
    bool emptyTable(const Work &work);
    // Check: the rows are checked as an append checks them, and nothing here changes.
    enum class Take { Append, Check };
    bool takeFile(const Work &work, Take take);
    Run::TablePlan *planFor(const QString &table, const QString &path, const QStringList &columns);
    bool removeSlice(Statement &remove, const QByteArray &code, qint64 *removed = nullptr);
    bool readKeptOffices();
    bool removeKeptSlices(Statement &remove, CarriedOffices *seen);
    void noteEmptied(const CarriedOffices &seen);
    Carried *carriedOffice(const FileValue &code, const Work &work, Statement &remove, CarriedOffices &seen, int line);
    bool readHeldFigures(const QString &table, const QByteArray &code, QStringList *figures);
    bool carriedFiguresMatch(CarriedOffices &seen, const QString &path);
    bool waysToTake(const QString &office, QString *text);
    bool lookUp(const QString &sql, const QString &code, QVariant *value);
    bool refuseUnnamedDataFiles();
    bool refuseUnlisted(const QString &file);
    bool stop(const ExchangeWords::Refusal &refusal);
    void say(const QString &why);

    Run &m_run;
    const QString m_office;
    AppendResult &m_result;
    const QByteArray m_own;    // the sender's code
    const QByteArray m_iso;    // the closing date as stored
    QHash<QString, QStringList> m_names;   // the folder's files, by name case-folded
    QString m_listPath;
    QStringList m_parts;       // half-written files a stopped run left, by name
    QHash<QString, Listed> m_listed;
    QList<Work> m_files;
    QStringList m_notCatalogued;   // listed tables with rows that this catalogue lacks
    std::optional<Transaction> m_tx;
    QStringList m_kept;
    bool m_keptRead = false;
    QString m_mainBranch;      // the main branch this database keeps the sender under, if any
    bool m_closingLeft = false;   // its closing entries were checked and left for m_mainBranch
    int m_appended = 0;
    QStringList m_emptied;     // kept offices whose closing entries went without any in the file
};

} // namespace

struct Appender::Private : Run
{
    using Run::Run;
};

namespace {

// The sender's own code, as Branches here holds it or the folder's name
// gives it (cause): one no window stores refuses the folder, as it does
// among the rows.
bool FolderAppend::refuseUnstorableCode(Cause cause)
{
    if (isStoredOfficeCode(m_office))
        return true;
    return stop({.cause = cause, .code = m_office});
}

// The folder's names are read once; each table's file is matched by name
// without regard to case (the exact spelling first).
void FolderAppend::readFolderNames()
{
    const QString &folder = m_result.folder;
    const QString list = contentsFileName().toCaseFolded();
    QString listNotAFile;
    if (DIR *dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (entry->d_name[0] == '.' && (entry->d_name[1] == 0 || (entry->d_name[1] == '.' && entry->d_name[2] == 0)))
                continue;
            if (entry->d_type == DT_DIR || (entry->d_type == DT_UNKNOWN && QFileInfo(folder + u'/' + name).isDir())) {
                // A folder is no table's file; one in the list's place is a damaged list.
                if (name.toCaseFolded() == list)
                    listNotAFile = folder + u'/' + name;
                continue;
            }
            if (entry->d_name[0] == '.')
                continue;
            m_names[name.toCaseFolded()] << name;
            if (name.endsWith(DataFileWriter::temporarySuffix(), Qt::CaseInsensitive))
                m_parts << name;
        }
        ::closedir(dir);
    }
    m_parts.sort();
    m_listPath = pathOf(contentsFileName());
    if (m_listPath.isEmpty())
        m_listPath = listNotAFile;
}

QString FolderAppend::pathOf(const QString &name) const
{
    QStringList found = m_names.value(name.toCaseFolded());
    if (found.isEmpty())
        return QString();
    found.sort();
    return m_result.folder + u'/' + (found.contains(name) ? name : found.first());
}

// A folder with a list travels whole: each listed file must be there and
// be the one listed; a table listed with 0 rows was emptied by the sender.
bool FolderAppend::readFolderList()
{
    if (!listed())
        return true;
    const QString name = QFileInfo(m_listPath).fileName();
    if (const QString kind = RegularFile::otherKind(m_listPath); !kind.isEmpty())
        return stop({.cause = Cause::ListNotAFile, .file = name, .detail = kind});
    QString why;
    if (!readList(m_listPath, m_office, m_run.date, &m_listed, &why))
        return stop({.cause = Cause::ListUnreadable, .file = name, .detail = why});
    // An earlier version's run of Create wrote it first, naming nothing until
    // it was done: whatever else the folder holds, the run never finished.
    if (m_listed.isEmpty())
        return stop({.cause = Cause::ListNamesNoTable, .file = name});
    return true;
}

bool FolderAppend::matchFilesToCatalogue()
{
    const QList<CatalogueRow> &catalogue = m_run.catalogue;
    for (qsizetype i = 0; i < catalogue.size(); ++i) {
        const QString &table = catalogue[i].table;
        const QString &name = m_run.fileNames[i];
        const QString path = pathOf(name);
        if (!listed()) {
            if (!path.isEmpty())   // without a file the table keeps what this database holds
                m_files.append({table, path, nullptr});
            continue;
        }
        const auto entry = m_listed.constFind(table.toCaseFolded());
        if (entry == m_listed.cend()) {
            if (path.isEmpty())
                continue;   // not a table of the sender's run
            return refuseUnlisted(path);
        }
        if (entry->rows > 0 && path.isEmpty())
            return stop({.cause = Cause::ListedFileMissing, .file = name, .table = table, .count = entry->rows});
        if (entry->rows == 0 && !path.isEmpty())
            return stop({.cause = Cause::EmptiedFilePresent, .file = QFileInfo(path).fileName(), .table = table});
        m_files.append({table, path, &*entry});
    }
    if (!listed())
        return true;
    // A table the sender exchanges and this database does not: its file is
    // the folder's, and is left unread.
    QSet<QString> catalogued;
    for (const CatalogueRow &row : catalogue)
        catalogued.insert(row.table.toCaseFolded());
    for (auto entry = m_listed.cbegin(); entry != m_listed.cend(); ++entry)
        if (!catalogued.contains(entry.key()) && entry->rows > 0)
            m_notCatalogued << entry->table;
    m_notCatalogued.sort();
    return refuseUnnamedDataFiles();
}

// A data file its run did not write, whatever its name or table: a run that
// stopped half way, or a file put into the folder since. A file of another
// kind (a note, say) is no table's, and is left where it is.
bool FolderAppend::refuseUnnamedDataFiles()
{
    QSet<QString> named{m_listPath};
    for (const Work &work : std::as_const(m_files))
        named.insert(work.path);
    for (const QString &table : std::as_const(m_notCatalogued))
        named.insert(pathOf(fileName(table, m_run.date)));
    QStringList others;
    for (const QStringList &spellings : std::as_const(m_names))
        for (const QString &name : spellings)
            if (const QString path = m_result.folder + u'/' + name; !named.contains(path))
                others << path;
    others.sort();
    for (const QString &path : std::as_const(others))
        if (DataFileReader::isDataFile(path))
            return refuseUnlisted(path);
    return true;
}

bool FolderAppend::refuseUnlisted(const QString &file)
{
    return stop({.cause = Cause::NotListed, .file = QFileInfo(file).fileName()});
}

// A half-written file: an earlier version's Create made its folder in
// place, and a run of it that was stopped left the file beside the others,
// under whatever list was there. Whatever else the folder holds, it is not
// the whole output of one run.
bool FolderAppend::refuseParts()
{
    if (m_parts.isEmpty())
        return true;
    return stop({.cause = Cause::HalfWritten, .file = m_parts.first()});
}

// The files are read as they are inserted, inside the office's
// transaction: a fault found late rolls the whole folder back.
bool FolderAppend::beginTransaction()
{
    QSqlError error;
    if (!m_run.open(&error))
        return fail(error);
    m_tx.emplace(m_run.db);
    if (!m_tx->isActive())
        return fail(m_run.db.lastError());
    return true;
}

// Read inside the transaction, as the rows it replaces are.
bool FolderAppend::readMainBranch()
{
    Statement *main = m_run.statement(QStringLiteral("SELECT STR_MAIN_BR_CODE FROM TBL_MAIN_BRANCH "
                                                     "WHERE STR_CTRL_BR_CODE = ? ORDER BY STR_MAIN_BR_CODE"));
    if (!main)
        return fail(sqliteError(m_run.handle));
    main->bindText(1, m_own);
    m_mainBranch.clear();
    if (!main->each([this](sqlite3_stmt *st) {
            if (m_mainBranch.isEmpty())
                m_mainBranch = text(st, 0);
        }))
        return fail(main->error());
    return true;
}

// The closing entries of an office kept here under a main branch come with
// that branch's folder alone, which replaces them, carried or not: taken
// from the office's own folder too, they would stand or fall by which of
// the two folders came last. Decided by this database, so every run and
// every mode does the same; the folder's other tables are the office's own.
bool FolderAppend::replaceSlices()
{
    for (const Work &work : std::as_const(m_files)) {
        const bool keep = !m_mainBranch.isEmpty() && isClosingEntries(work.table);
        if (!(keep ? work.path.isEmpty() || takeFile(work, Take::Check)
                   : work.path.isEmpty() ? emptyTable(work)
                                         : takeFile(work, Take::Append)))
            return false;
        m_closingLeft = m_closingLeft || keep;
        if (!keep)
            ++m_appended;
    }
    return true;
}

void FolderAppend::commit()
{
    if (!m_tx->commit()) {
        fail(m_run.db.lastError());
        return;
    }
    m_result.status = AppendStatus::Appended;
    m_result.tables = m_appended;
    if (m_closingLeft)
        m_result.keptUnder = m_mainBranch;
    m_result.notCatalogued = m_notCatalogued;
    m_result.emptiedKept = m_emptied;
    for (const QString &table : std::as_const(m_notCatalogued))
        if (!m_run.notCatalogued.contains(table, Qt::CaseInsensitive))
            m_run.notCatalogued << table;
}

bool FolderAppend::removeSlice(Statement &remove, const QByteArray &code, qint64 *removed)
{
    remove.bindText(1, code);
    remove.bindText(2, m_iso);
    if (!remove.step())
        return false;
    if (removed)
        *removed = sqlite3_changes64(m_run.handle);
    return true;
}

// Emptied by the sender: its own rows go, as a file without rows would
// take them (a main branch's closing entries with those of the offices it
// keeps here).
bool FolderAppend::emptyTable(const Work &work)
{
    Statement *remove = m_run.statement(sliceDelete(work.table));
    if (!remove)
        return fail(sqliteError(m_run.handle));
    if (!removeSlice(*remove, m_own))
        return fail(remove->error());
    if (!slicesKeptOffices(work.table, m_run.codeBox))
        return true;
    CarriedOffices seen;
    if (!removeKeptSlices(*remove, &seen))
        return false;
    noteEmptied(seen);
    return true;
}

// Read inside the transaction, as the rows it replaces are.
bool FolderAppend::readKeptOffices()
{
    if (m_keptRead)
        return true;
    Statement *kept = m_run.statement(QStringLiteral("SELECT STR_CTRL_BR_CODE FROM TBL_MAIN_BRANCH "
                                                     "WHERE STR_MAIN_BR_CODE = ? ORDER BY STR_CTRL_BR_CODE"));
    if (!kept)
        return fail(sqliteError(m_run.handle));
    kept->bindText(1, m_own);
    m_kept.clear();
    if (!kept->each([this](sqlite3_stmt *st) { m_kept << text(st, 0); }))
        return fail(kept->error());
    m_kept << m_office;
    m_keptRead = true;
    return true;
}

// A main branch's closing entries replace those of every office this
// database keeps under it, carried or not: a kept office's come with its
// main branch's folder alone, so what the main branch no longer carries is
// gone.
bool FolderAppend::removeKeptSlices(Statement &remove, CarriedOffices *seen)
{
    if (!readKeptOffices())
        return false;
    for (const QString &office : std::as_const(m_kept)) {
        if (office.compare(m_office, Qt::CaseInsensitive) == 0)
            continue;
        Carried c{office, false, {}, {}, 0, false};
        if (!removeSlice(remove, office.toUtf8(), &c.removed))
            return fail(remove.error());
        if (!seen->at.contains(office.toCaseFolded())) {
            seen->at.insert(office.toCaseFolded(), int(seen->offices.size()));
            seen->offices << c;
        }
    }
    return true;
}

// Kept offices whose figures here went, and the file brought none of theirs.
void FolderAppend::noteEmptied(const CarriedOffices &seen)
{
    for (const Carried &c : seen.offices)
        if (c.removed > 0 && !c.inFile && !m_emptied.contains(c.code, Qt::CaseInsensitive))
            m_emptied << c.code;
}

// The sender's rows of the table give way to the file's, each value checked
// as it is read; the rows of another office only as carriedOffice allows. A
// check reads the file as an append does, and changes nothing here.
bool FolderAppend::takeFile(const Work &work, Take take)
{
    const bool check = take == Take::Check;
    DataFileReader reader;
    const QString name = QFileInfo(work.path).fileName();
    if (!reader.open(work.path))
        return stop({.cause = Cause::Unsound, .file = name, .detail = reader.error()});
    const DataFileHeader &header = reader.header();
    if (header.table.compare(work.table, Qt::CaseInsensitive) != 0
        || header.office.compare(m_office, Qt::CaseInsensitive) != 0 || header.date != m_run.date)
        return stop({.cause = Cause::OtherSlice,
                     .file = name,
                     .code = header.office,
                     .table = header.table,
                     .date = header.date});
    Run::TablePlan *plan = planFor(work.table, work.path, header.columns);
    if (!plan)
        return false;
    reader.setRules(plan->rules);
    if (plan->codeCol < 0 || plan->dateCol < 0)
        return stop({.cause = Cause::NoSliceColumns, .file = name});
    const bool keptToo = !check && slicesKeptOffices(work.table, m_run.codeBox);
    Statement &remove = *plan->remove;
    Statement &insert = *plan->insert;
    // The sender's own rows go, and a main branch's kept offices'; another
    // office's only when it is seen.
    if (!check && !removeSlice(remove, m_own))
        return fail(remove.error());
    CarriedOffices seen;
    if (keptToo && !removeKeptSlices(remove, &seen))
        return false;

    RowKeys keys(work.table, header.columns);
    const int columns = int(header.columns.size());
    while (reader.next()) {
        const FileValue &code = reader.value(plan->codeCol);
        const FileValue &day = reader.value(plan->dateCol);
        const bool ownRow = sameCode(code, m_own);
        if (day.size != m_iso.size() || std::memcmp(day.bytes, m_iso.constData(), size_t(m_iso.size())) != 0
            || (!ownRow && !keptToo))
            return stop({.cause = Cause::RowsOfAnother, .file = name});
        if (const qint64 first = keys.add(reader.lineNumber(), reader.values()))
            return stop({.cause = Cause::RowRepeated,
                         .file = name,
                         .detail = keys.repeated(QStringLiteral("line"), reader.lineNumber(), first, reader.values())});
        if (!ownRow) {
            Carried *c = carriedOffice(code, work, remove, seen, reader.lineNumber());
            if (!c)
                return false;
            c->inFile = true;
            if (c->mustMatch) {
                const QByteArray account = plan->accountCol >= 0
                    ? QByteArray(reader.value(plan->accountCol).bytes, reader.value(plan->accountCol).size)
                    : QByteArray();
                c->carried << figureKey(account, plan->figureCol >= 0 ? fileFigure(reader.value(plan->figureCol))
                                                                      : QString());
            }
        }
        if (check)
            continue;
        for (int i = 0; i < columns; ++i)
            insert.bind(i + 1, reader.value(i));
        if (!insert.step())
            return fail(insert.error());
    }
    if (reader.failed())
        return stop({.cause = Cause::Unsound, .file = name, .detail = reader.error()});
    if (work.entry && (header.rows != work.entry->rows || reader.checksum() != work.entry->checksum))
        return stop({.cause = Cause::NotAsListed, .file = name});
    if (!carriedFiguresMatch(seen, work.path))
        return false;
    noteEmptied(seen);
    return true;
}

// What the table's files need is made once a run, for the columns they
// carry.
Run::TablePlan *FolderAppend::planFor(const QString &table, const QString &path, const QStringList &columns)
{
    Run::TablePlan &plan = m_run.plans[table];
    if (plan.columns == columns && plan.insert)
        return &plan;
    plan = Run::TablePlan();
    QList<TableColumn> target;
    QSqlError error;
    if (!tableColumns(m_run.handle, table, &target, &error)) {
        fail(error);
        return nullptr;
    }
    QString problem;
    if (!rulesFor(table, target, columns, &plan.rules, nullptr, &problem)) {
        stop({.cause = Cause::ColumnsDiffer, .file = QFileInfo(path).fileName(), .detail = problem});
        return nullptr;
    }
    QStringList quotedColumns;
    for (const QString &c : columns)
        quotedColumns << quotedTable(c);
    plan.remove = m_run.statement(sliceDelete(table));
    plan.insert = m_run.statement(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(quotedTable(table), quotedColumns.join(QStringLiteral(", ")),
                                           SqlPlaceholders(columns.size())));
    if (!plan.remove || !plan.insert) {
        plan = Run::TablePlan();
        fail(sqliteError(m_run.handle));
        return nullptr;
    }
    plan.codeCol = columnIndex(columns, QStringLiteral("STR_BRANCH_CODE"));
    plan.dateCol = columnIndex(columns, QStringLiteral("DT_CLOSING_DATE"));
    plan.accountCol = columnIndex(columns, QStringLiteral("STR_ACCOUNT_CODE"));
    plan.figureCol = columnIndex(columns, QStringLiteral("CR_ACCOUNT_FIGURE"));
    plan.columns = columns;
    return &plan;
}

// The office of a row that is not the sender's. The first of its rows has
// its figures here read when they must match, and its rows here removed.
Carried *FolderAppend::carriedOffice(const FileValue &code, const Work &work, Statement &remove,
                                     CarriedOffices &seen, int line)
{
    const QByteArray codeBytes(code.bytes, code.size);
    const QString key = QString::fromUtf8(codeBytes).toCaseFolded();
    if (const auto at = seen.at.constFind(key); at != seen.at.cend())
        return &seen.offices[*at];
    Carried c;
    c.code = QString::fromUtf8(codeBytes);
    // What the sender's windows hold travels, an older code of four
    // characters too; a code no window could store refuses the folder.
    if (!isStoredOfficeCode(c.code)) {
        stop({.cause = Cause::RowCode, .file = QFileInfo(work.path).fileName(), .code = c.code, .count = line});
        return nullptr;
    }
    if (!readKeptOffices())
        return nullptr;
    if (!m_kept.contains(c.code, Qt::CaseInsensitive)) {
        // Not kept under the sender here: its rows are replaced only if
        // there are none, or the same.
        if (!readHeldFigures(work.table, codeBytes, &c.before))
            return nullptr;
        c.mustMatch = !c.before.isEmpty();
    }
    if (!removeSlice(remove, codeBytes, &c.removed)) {
        fail(remove.error());
        return nullptr;
    }
    seen.at.insert(key, int(seen.offices.size()));
    seen.offices << c;
    return &seen.offices.last();
}

// "account, figure" of the closing entries that this database holds for
// the office and date.
bool FolderAppend::readHeldFigures(const QString &table, const QByteArray &code, QStringList *figures)
{
    Statement *held = m_run.statement(QStringLiteral("SELECT STR_ACCOUNT_CODE, CR_ACCOUNT_FIGURE FROM %1 "
                                                     "WHERE STR_BRANCH_CODE = ? AND DT_CLOSING_DATE = ?")
                                          .arg(quotedTable(table)));
    if (!held)
        return fail(sqliteError(m_run.handle));
    held->bindText(1, code);
    held->bindText(2, m_iso);
    if (!held->each([figures](sqlite3_stmt *st) {
            const QByteArray account(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                                     sqlite3_column_bytes(st, 0));
            const QString figure = sqlite3_column_type(st, 1) == SQLITE_NULL ? QStringLiteral("no value") : text(st, 1);
            *figures << figureKey(account, figure);
        }))
        return fail(held->error());
    return true;
}

// An office not kept under the sender, whose figures are held here, takes
// the file's rows only when they are the very same figures.
bool FolderAppend::carriedFiguresMatch(CarriedOffices &seen, const QString &path)
{
    for (Carried &c : seen.offices) {
        if (!c.mustMatch)
            continue;
        std::sort(c.before.begin(), c.before.end());
        std::sort(c.carried.begin(), c.carried.end());
        if (c.before == c.carried)
            continue;
        QString ways;
        if (!waysToTake(c.code, &ways))
            return false;
        return stop(
            {.cause = Cause::CarriedOfficeHeld, .file = QFileInfo(path).fileName(), .code = c.code, .detail = ways});
    }
    return true;
}

// One value of the first row sql gives for code: null when there is none.
bool FolderAppend::lookUp(const QString &sql, const QString &code, QVariant *value)
{
    Statement *look = m_run.statement(sql);
    if (!look)
        return fail(sqliteError(m_run.handle));
    look->bindText(1, code.toUtf8());
    bool row = false;
    if (!look->step(&row))
        return fail(look->error());
    *value = QVariant();
    if (row) {
        sqlite3_stmt *st = look->get();
        *value = sqlite3_column_type(st, 0) == SQLITE_INTEGER
            ? QVariant(sqlite3_column_int64(st, 0))
            : QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                                         sqlite3_column_bytes(st, 0)));
        sqlite3_reset(st);
    }
    return true;
}

// What this database can do so that the closing entries of office a main
// branch's file carries are taken: the facts, looked up here.
bool FolderAppend::waysToTake(const QString &office, QString *text)
{
    QVariant type, senderType, mainBranch, keeps;
    const QString typeOf = QStringLiteral("SELECT N_BRANCH_TYPEID FROM TBL_BRANCH WHERE STR_BRANCH_CODE = ?");
    if (!lookUp(typeOf, office, &type) || !lookUp(typeOf, m_office, &senderType)
        || !lookUp(QStringLiteral("SELECT STR_MAIN_BR_CODE FROM TBL_MAIN_BRANCH WHERE STR_CTRL_BR_CODE = ?"), office,
                   &mainBranch)
        || !lookUp(QStringLiteral("SELECT count(*) FROM TBL_MAIN_BRANCH WHERE STR_MAIN_BR_CODE = ?"), office, &keeps))
        return false;
    ExchangeWords::CarriedOffice facts;
    facts.office = office;
    facts.sender = m_office;
    facts.date = m_run.date;
    facts.senderMayKeep = !senderType.isNull() && BranchType::Branches.contains(senderType.toInt());
    facts.known = !type.isNull();
    facts.keepable = facts.known && BranchType::Keepable.contains(type.toInt());
    facts.branch = facts.known && BranchType::Branches.contains(type.toInt());
    facts.keptBy = mainBranch.toString();
    facts.keepsOthers = keeps.toLongLong() > 0;
    *text = ExchangeWords::carriedWays(facts);
    return true;
}

// Stops the append for what it found, the folder refused: nothing of it stays.
bool FolderAppend::stop(const ExchangeWords::Refusal &refusal)
{
    if (m_tx)
        m_tx->rollback();
    m_result.status = AppendStatus::Refused;
    m_result.cause = ExchangeWords::refusal(refusal, m_office, m_run.date);
    say(ExchangeWords::nothingAppended(m_result.cause, QFileInfo(m_result.folder).fileName()));
    return false;
}

// A failure of the database, worded by the one table: its cause in the
// clerk's words first, then SQLite's code, then what to do.
bool FolderAppend::fail(const QSqlError &error)
{
    if (m_tx)
        m_tx->rollback();
    m_result.status = AppendStatus::Failed;
    // About as much room as the folder's files take is what the append needs.
    qint64 needed = 0;
    for (const QFileInfo &f : QDir(m_result.folder).entryInfoList(QDir::Files))
        needed += f.size();
    const DbFailure::Words words
        = DbFailure::words(DbFailure::classify(error, m_run.db.fileName(), needed), DbFailure::Place::Append);
    m_result.cause = ExchangeWords::appendFailedCause(words);
    say(ExchangeWords::appendFailed(words, QFileInfo(m_result.folder).fileName()));
    return false;
}

// A run of one folder shows why at once; a run of several gives it in its summary.
void FolderAppend::say(const QString &why)
{
    m_result.why = why;
    if (!m_run.collect)
        Messages::inform(why, Messages::Icon::Warning);
}

} // namespace

Appender::Appender(DbConnection &db, const QString &codeBox, const QDate &date, const QString &root, bool collect)
    : d(std::make_unique<Private>(db, codeBox, date, root, collect))
{
}

Appender::~Appender() = default;

AppendResult appendOffice(DbConnection &db, const QString &office, const QString &codeBox, const QDate &date,
                          const QString &root, CodeFrom from)
{
    Appender appender(db, codeBox, date, root);
    if (!appender.prepare({office}))
        return appender.failure();
    return appender.append(office, from);
}

bool Appender::prepare(const QStringList &offices)
{
    return askAboutUnlisted(offices);
}

// Nothing in the database decides it (a restore would forget it): the clerk
// does, once for the run, before anything is appended.
bool Appender::askAboutUnlisted(const QStringList &offices)
{
    QStringList unlisted;
    for (const QString &office : offices) {
        // Refused whatever the answer.
        if (!isStoredOfficeCode(office))
            continue;
        AppendResult result;
        result.folder = findNoCase(d->root, folderName(office, d->date), true);
        if (result.folder.isEmpty() || unlisted.contains(result.folder))
            continue;
        FolderAppend folder(*d, office, result);
        if (QSqlError error; !d->readCatalogueOnce(&error)) {
            folder.fail(error);
            d->failure = result;
            return false;
        }
        folder.readFolderNames();
        // A folder without a file of any table appends nothing: no question.
        if (!folder.listed() && folder.matchFilesToCatalogue() && folder.hasFiles())
            unlisted << result.folder;
    }
    if (unlisted.isEmpty())
        return true;
    QStringList names;
    for (const QString &path : std::as_const(unlisted))
        names << QFileInfo(path).fileName();
    QString details;
    const QString question = ExchangeWords::unlistedQuestion(names, &details);
    if (Messages::confirmDiscard(question, QString(), details))
        d->chosenUnlisted = QSet<QString>(unlisted.cbegin(), unlisted.cend());
    return true;
}

AppendResult Appender::failure() const
{
    return d->failure;
}

QStringList Appender::notCatalogued() const
{
    return d->notCatalogued;
}

AppendResult Appender::append(const QString &office, CodeFrom from)
{
    AppendResult result;
    FolderAppend folder(*d, office, result);
    // A code of Branches names the office whether a folder is found or not:
    // one that cannot name a folder is refused before a path is made of it.
    if (from == CodeFrom::Branches && !folder.refuseUnstorableCode(Cause::StoredCode))
        return result;
    // The sender's spelling first: it is the one found almost always.
    result.folder = findNoCase(d->root, folderName(office, d->date), true);
    if (result.folder.isEmpty())
        return result;
    result.status = AppendStatus::Failed;
    if (QSqlError error; !d->readCatalogueOnce(&error)) {
        folder.fail(error);
        return result;
    }
    if (!folder.refuseUnstorableCode(Cause::FolderCode))
        return result;
    folder.readFolderNames();
    if (!folder.readFolderList() || !folder.refuseParts() || !folder.matchFilesToCatalogue())
        return result;
    if (!folder.hasFiles()) {
        result.status = AppendStatus::Empty;
        return result;
    }
    if (!folder.listed() && !d->chosenUnlisted.contains(result.folder)) {
        result.status = AppendStatus::NotChosen;
        return result;
    }
    if (folder.beginTransaction() && folder.readMainBranch() && folder.replaceSlices())
        folder.commit();
    return result;
}

} // namespace DataExchange
