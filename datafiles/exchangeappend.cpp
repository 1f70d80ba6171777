// Appending a folder: the receiving office replaces the sender's slices
// with the files' rows, checked as they are read, in one transaction.
#include "dataexchange_p.h"

#include "core/db/dbconnection.h"
#include "core/db/recordset.h"
#include "core/values/columnvalues.h"
#include "core/values/dates.h"
#include "core/values/messages.h"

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

// An office whose closing entries a main branch's file carries.
struct Carried
{
    QString code;
    bool mustMatch = false;   // replaced only if the file holds exactly what is here
    QStringList before;       // "account, figure" of the rows here
    QStringList carried;      // the same of the file's rows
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
    Run(DbConnection &db, const QString &codeBox, const QDate &date, const QString &root)
        : db(db), codeBox(codeBox), date(date), root(root)
    {
    }

    DbConnection &db;
    QString codeBox;
    QDate date;
    QString root;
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
    QStringList notCatalogued;      // tables of appended folders this catalogue lacks, each once

    Statement *statement(const QString &sql)
    {
        auto &s = statements[sql];
        if (!s)
            s = std::make_unique<Statement>(handle, sql);
        return s->isValid() ? s.get() : nullptr;
    }

    bool readCatalogueOnce()
    {
        if (catalogueRead)
            return true;
        if (!readCatalogue(db, &catalogue))
            return false;
        for (const CatalogueRow &row : std::as_const(catalogue))
            fileNames << fileName(row.table, date);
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

    void readFolderNames();
    bool listed() const { return !m_listPath.isEmpty(); }
    bool readFolderList();
    bool matchFilesToCatalogue();
    bool hasFiles() const { return !m_files.isEmpty(); }
    bool beginTransaction();
    bool replaceSlices();
    bool commit();

private:
    QString pathOf(const QString &name) const;
    bool emptyTable(const Work &work);
    bool appendFile(const Work &work);
    Run::TablePlan *planFor(const QString &table, const QString &path, const QStringList &columns);
    bool removeSlice(Statement &remove, const QByteArray &code);
    bool readKeptOffices();
    bool removeKeptSlices(Statement &remove, CarriedOffices *seen);
    Carried *carriedOffice(const FileValue &code, const Work &work, Statement &remove, CarriedOffices &seen, int line);
    bool readHeldFigures(const QString &table, const QByteArray &code, QStringList *figures);
    bool carriedFiguresMatch(CarriedOffices &seen, const QString &path);
    bool refuseUnnamedDataFiles();
    bool refuseUnlisted(const QString &file);
    bool stop(const QString &message);
    bool refuse(const QString &file, const QString &why);
    bool fail(const QSqlError &error);

    Run &m_run;
    const QString m_office;
    AppendResult &m_result;
    const QByteArray m_own;    // the sender's code
    const QByteArray m_iso;    // the closing date as stored
    QHash<QString, QStringList> m_names;   // the folder's files, by name case-folded
    QString m_listPath;
    QHash<QString, Listed> m_listed;
    QList<Work> m_files;
    QStringList m_notCatalogued;   // listed tables with rows that this catalogue lacks
    std::optional<Transaction> m_tx;
    QStringList m_kept;
    bool m_keptRead = false;
    int m_appended = 0;
};

} // namespace

struct Appender::Private : Run
{
    using Run::Run;
};

namespace {

// The folder's names are read once; each table's file is matched by name
// without regard to case (the exact spelling first).
void FolderAppend::readFolderNames()
{
    const QString &folder = m_result.folder;
    if (DIR *dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (entry->d_type == DT_DIR || entry->d_name[0] == '.'
                || (entry->d_type == DT_UNKNOWN && QFileInfo(folder + u'/' + name).isDir()))
                continue;   // a folder is no table's file
            m_names[name.toCaseFolded()] << name;
        }
        ::closedir(dir);
    }
    m_listPath = pathOf(contentsFileName());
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
    QString why;
    if (readList(m_listPath, m_office, m_run.date, &m_listed, &why))
        return true;
    return stop(QStringLiteral("The list of data files %1 of the folder cannot be read: %2.\n"
                               "Nothing was appended from the folder %3.")
                    .arg(QFileInfo(m_listPath).fileName(), why, QFileInfo(m_result.folder).fileName()));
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
            return refuse(name, QStringLiteral("it is missing from the folder, whose list %1 names it with %2 rows")
                                    .arg(contentsFileName())
                                    .arg(entry->rows));
        if (entry->rows == 0 && !path.isEmpty())
            return refuse(path, QStringLiteral("the folder's list %1 gives the table %2 no rows, so the file is "
                                               "not one the folder was made with")
                                    .arg(contentsFileName(), table));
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
    if (file.endsWith(QStringLiteral(".part"), Qt::CaseInsensitive))
        return refuse(file, QStringLiteral("a run of Create Data File that was stopped before its end left it half "
                                           "written, and the folder's list %1 does not name it. Create the folder "
                                           "again at the sending office, or delete this file")
                                .arg(contentsFileName()));
    return refuse(file, QStringLiteral("the folder's list %1 does not name it, so the file is not one the folder "
                                       "was made with")
                            .arg(contentsFileName()));
}

// The files are read as they are inserted, inside the office's
// transaction: a fault found late rolls the whole folder back.
bool FolderAppend::beginTransaction()
{
    if (!m_run.handle)
        m_run.handle = sqliteHandle(m_run.db);
    if (!m_run.handle)
        return fail(notSqlite());
    m_tx.emplace(m_run.db);
    if (!m_tx->isActive())
        return fail(m_run.db.lastError());
    return true;
}

bool FolderAppend::replaceSlices()
{
    for (const Work &work : std::as_const(m_files)) {
        if (!(work.path.isEmpty() ? emptyTable(work) : appendFile(work)))
            return false;
        ++m_appended;
    }
    return true;
}

bool FolderAppend::commit()
{
    if (!m_tx->commit()) {
        reportDbFailure(m_run.db.lastError());
        return false;
    }
    m_result.status = AppendStatus::Appended;
    m_result.tables = m_appended;
    m_result.notCatalogued = m_notCatalogued;
    for (const QString &table : std::as_const(m_notCatalogued))
        if (!m_run.notCatalogued.contains(table, Qt::CaseInsensitive))
            m_run.notCatalogued << table;
    return true;
}

bool FolderAppend::removeSlice(Statement &remove, const QByteArray &code)
{
    remove.bindText(1, code);
    remove.bindText(2, m_iso);
    return remove.step();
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
    return !slicesKeptOffices(work.table, m_run.codeBox) || removeKeptSlices(*remove, nullptr);
}

bool FolderAppend::readKeptOffices()
{
    if (!m_keptRead && !keptOffices(m_run.db, m_office, &m_kept)) {
        m_tx->rollback();   // the failed query has been shown
        return false;
    }
    m_keptRead = true;
    return true;
}

// A main branch's closing entries replace those of every office this
// database keeps under it, carried or not: a kept office sends no folder of
// its own, so what the main branch no longer carries is gone.
bool FolderAppend::removeKeptSlices(Statement &remove, CarriedOffices *seen)
{
    if (!readKeptOffices())
        return false;
    for (const QString &office : std::as_const(m_kept)) {
        if (office.compare(m_office, Qt::CaseInsensitive) == 0)
            continue;
        if (!removeSlice(remove, office.toUtf8()))
            return fail(remove.error());
        if (seen && !seen->at.contains(office.toCaseFolded())) {
            seen->at.insert(office.toCaseFolded(), int(seen->offices.size()));
            seen->offices << Carried{office, false, {}, {}};
        }
    }
    return true;
}

// The sender's rows of the table give way to the file's, each value checked
// as it is read; the rows of another office only as carriedOffice allows.
bool FolderAppend::appendFile(const Work &work)
{
    DataFileReader reader;
    if (!reader.open(work.path))
        return refuse(work.path, reader.error());
    const DataFileHeader &header = reader.header();
    if (header.table.compare(work.table, Qt::CaseInsensitive) != 0
        || header.office.compare(m_office, Qt::CaseInsensitive) != 0 || header.date != m_run.date)
        return refuse(work.path, QStringLiteral("it carries the table %1 of office %2 for %3")
                                     .arg(header.table, header.office, Dates::toDisplay(header.date)));
    Run::TablePlan *plan = planFor(work.table, work.path, header.columns);
    if (!plan)
        return false;
    reader.setRules(plan->rules);
    if (plan->codeCol < 0 || plan->dateCol < 0)
        return refuse(work.path, QStringLiteral("it has no office or closing-date column"));
    const bool keptToo = slicesKeptOffices(work.table, m_run.codeBox);
    Statement &remove = *plan->remove;
    Statement &insert = *plan->insert;
    // The sender's own rows go, and a main branch's kept offices'; another
    // office's only when it is seen.
    if (!removeSlice(remove, m_own))
        return fail(remove.error());
    CarriedOffices seen;
    if (keptToo && !removeKeptSlices(remove, &seen))
        return false;

    RowKeys keys(work.table, header.columns);
    QList<FileValue> key(keys.columns().size());
    const int columns = int(header.columns.size());
    while (reader.next()) {
        const FileValue &code = reader.value(plan->codeCol);
        const FileValue &day = reader.value(plan->dateCol);
        const bool ownRow = sameCode(code, m_own);
        if (day.size != m_iso.size() || std::memcmp(day.bytes, m_iso.constData(), size_t(m_iso.size())) != 0
            || (!ownRow && !keptToo))
            return refuse(work.path, QStringLiteral("it holds rows of another office or closing date"));
        for (qsizetype k = 0; k < key.size(); ++k)
            key[k] = reader.value(keys.columns()[k]);
        if (const qint64 first = keys.add(reader.lineNumber(), key.constData()))
            return refuse(work.path, keys.repeated(QStringLiteral("line"), reader.lineNumber(), first, key.constData())
                                         + QStringLiteral(". Office %1 must create the folder again").arg(m_office));
        if (!ownRow) {
            Carried *c = carriedOffice(code, work, remove, seen, reader.lineNumber());
            if (!c)
                return false;
            if (c->mustMatch) {
                const QByteArray account = plan->accountCol >= 0
                    ? QByteArray(reader.value(plan->accountCol).bytes, reader.value(plan->accountCol).size)
                    : QByteArray();
                c->carried << figureKey(account, plan->figureCol >= 0 ? fileFigure(reader.value(plan->figureCol))
                                                                      : QString());
            }
        }
        for (int i = 0; i < columns; ++i)
            insert.bind(i + 1, reader.value(i));
        if (!insert.step())
            return fail(insert.error());
    }
    if (reader.failed())
        return refuse(work.path, reader.error());
    if (work.entry && (header.rows != work.entry->rows || reader.checksum() != work.entry->checksum))
        return refuse(work.path, QStringLiteral("it differs from its entry in the folder's list %1, so it is not the "
                                                "file the folder was made with")
                                     .arg(contentsFileName()));
    return carriedFiguresMatch(seen, work.path);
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
        refuse(path, problem);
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
    // Every window reads an office code as five characters.
    if (!isOfficeCode(c.code)) {
        refuse(work.path,
               QStringLiteral("line %1 holds the office code %2, and an office code has five characters, none of them "
                              "blank. Office %3 must correct it and create the folder again")
                   .arg(line)
                   .arg(code.shown(), m_office));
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
    if (!removeSlice(remove, codeBytes)) {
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
    bool row = false;
    for (;;) {
        if (!held->step(&row))
            return fail(held->error());
        if (!row)
            return true;
        sqlite3_stmt *st = held->get();
        const QByteArray account(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                                 sqlite3_column_bytes(st, 0));
        const QString figure = sqlite3_column_type(st, 1) == SQLITE_NULL
            ? QStringLiteral("no value")
            : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        *figures << figureKey(account, figure);
    }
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
        if (c.before != c.carried)
            return refuse(path, QStringLiteral("it carries the closing entries of office %1, which this database does "
                                               "not keep under office %2 and holds other figures for on %3. Key %1 "
                                               "under %2 in Branches, or delete the data of %1 for %3 first")
                                    .arg(c.code, m_office, Dates::toDisplay(m_run.date)));
    }
    return true;
}

// Stops the append with message, the folder refused: nothing of it stays.
bool FolderAppend::stop(const QString &message)
{
    if (m_tx)
        m_tx->rollback();
    Messages::inform(message, Messages::Icon::Warning);
    m_result.status = AppendStatus::Refused;
    return false;
}

bool FolderAppend::refuse(const QString &file, const QString &why)
{
    return stop(refusal(m_result.folder, file, why));
}

bool FolderAppend::fail(const QSqlError &error)
{
    if (m_tx)
        m_tx->rollback();
    reportDbFailure(error);
    return false;
}

} // namespace

Appender::Appender(DbConnection &db, const QString &codeBox, const QDate &date, const QString &root)
    : d(std::make_unique<Private>(db, codeBox, date, root))
{
}

Appender::~Appender() = default;

AppendResult appendOffice(DbConnection &db, const QString &office, const QString &codeBox, const QDate &date,
                          const QString &root)
{
    Appender appender(db, codeBox, date, root);
    if (!appender.askAboutUnlisted({office})) {
        AppendResult failed;
        failed.status = AppendStatus::Failed;
        return failed;
    }
    return appender.append(office);
}

// Nothing in the database decides it (a restore would forget it): the clerk
// does, once for the run, before anything is appended.
bool Appender::askAboutUnlisted(const QStringList &offices)
{
    QStringList unlisted;
    for (const QString &office : offices) {
        AppendResult result;
        result.folder = findNoCase(d->root, folderName(office, d->date), true);
        if (result.folder.isEmpty() || unlisted.contains(result.folder))
            continue;
        if (!d->readCatalogueOnce())
            return false;
        FolderAppend folder(*d, office, result);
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
    const bool one = names.size() == 1;
    const Messages::NamedList named = Messages::nameList(names);
    const QString question
        = QStringLiteral("%1 %2 %3 no list of data files %4. A folder made by an earlier version of Orvalen never had "
                         "one; a folder that has lost its list may be missing files, whose figures would then stay "
                         "as they are in this database.\n\n")
              .arg(one ? QStringLiteral("The folder") : QStringLiteral("The folders"), named.text,
                   one ? QStringLiteral("has") : QStringLiteral("have"), contentsFileName())
        + (one ? QStringLiteral("Append it all the same? No leaves it unappended.")
               : QStringLiteral("Append them all the same? No leaves them unappended."));
    if (Messages::confirmDiscard(question, QString(), named.details))
        d->chosenUnlisted = QSet<QString>(unlisted.cbegin(), unlisted.cend());
    return true;
}

QStringList Appender::notCatalogued() const
{
    return d->notCatalogued;
}

AppendResult Appender::append(const QString &office)
{
    AppendResult result;
    // The sender's spelling first: it is the one found almost always.
    result.folder = findNoCase(d->root, folderName(office, d->date), true);
    if (result.folder.isEmpty())
        return result;
    result.status = AppendStatus::Failed;
    if (!d->readCatalogueOnce())
        return result;
    FolderAppend folder(*d, office, result);
    folder.readFolderNames();
    if (!folder.readFolderList() || !folder.matchFilesToCatalogue())
        return result;
    if (!folder.hasFiles()) {
        result.status = AppendStatus::Empty;
        return result;
    }
    if (!folder.listed() && !d->chosenUnlisted.contains(result.folder)) {
        result.status = AppendStatus::NotChosen;
        return result;
    }
    if (folder.beginTransaction() && folder.replaceSlices())
        folder.commit();
    return result;
}

} // namespace DataExchange
