/*
 * Reads and writes the offices of TBL_BRANCH, their type names in TBL_BRANCH_TYPE and the
 * main-branch links of TBL_MAIN_BRANCH for the branches window. loadTree builds the office tree
 * from the head offices down. It calls OpenChildBranches for each office it expands and keeps one
 * set of case-folded codes, so each office appears once. save and remove each run in one
 * transaction; on any failed step they roll back and report through tellNotSaved. Wherever this
 * code drops repeated codes, it compares them after fold, so "ab1" and "AB1" count as one.
 */
#include "branchstore.h"

#include "core/db/appstate.h"
#include "core/db/branchtypes.h"
#include "core/db/dbfailure.h"
#include "core/db/recordset.h"
#include "core/db/replacerows.h"
#include "core/values/columnvalues.h"
#include "core/values/messages.h"

#include <QSet>

#include <algorithm>

namespace BranchStore {

QString newCodeRefusal(const QString &code)
{
    using namespace OfficeCode;
    // The second argument is false here: the code is examined as the code of a new office.
    const Finding found = examine(code, false);
    const QString ask = QStringLiteral("Provide a branch code of %1.").arg(newCodeRule());
    // Blank and Invisible fall through to the general sentence after the switch. Length gets only
    // the rule, and FolderName gets the reason first.
    switch (found.fault) {
    case Fault::None: return QString();
    case Fault::Length: return ask;
    case Fault::FolderName:
        return QStringLiteral("The office's data files go in a folder named after its code, so a branch code cannot "
                              "hold %1. ")
                   .arg(described(found))
            + ask;
    case Fault::Blank:
    case Fault::Invisible: break;
    }
    return QStringLiteral("A branch code cannot hold %1. ").arg(described(found)) + ask;
}

namespace {

QString fold(const QString &code)
{
    // The form used for every duplicate check in this file, so codes differing only in letter case
    // count as the same office.
    return code.toCaseFolded();
}

// Adds the children of node and, depth first, the children of those that are
// not branch offices.
bool addChildren(BranchNode &node, QSet<QString> &shown)
{
    Recordset rs;
    // A failed query stops the whole walk: the caller sees false and stops adding offices.
    if (!OpenChildBranches(rs, node.code))
        return false;
    for (; !rs.eof(); rs.moveNext()) {
        BranchNode child;
        child.code = rs.text(QStringLiteral("STR_BRANCH_CODE"));
        child.name = rs.text(QStringLiteral("STR_BRANCH_NAME"));
        child.type = int(rs.integer(QStringLiteral("N_BRANCH_TYPEID")));
        // A code met twice (a repeated code, or an office under itself)
        // would never end: each office is shown once.
        if (shown.contains(fold(child.code)))
            continue;
        shown.insert(fold(child.code));
        // A branch office is added without a look at its children. Any other type is expanded
        // first, so the child is appended with its whole subtree below it. On a failure deeper
        // down it is not appended at all.
        if (child.type != BranchType::BranchOffice && !addChildren(child, shown))
            return false;
        node.children.append(child);
    }
    return true;
}

// Runs a query that selects STR_BRANCH_CODE and STR_BRANCH_NAME. An empty list means either no
// office matches or the query did not open.
QList<OfficeItem> offices(const QString &sql)
{
    QList<OfficeItem> out;
    Recordset rs;
    if (!OpenRecordset(rs, sql))
        return out;
    for (; !rs.eof(); rs.moveNext())
        out.append({rs.text(QStringLiteral("STR_BRANCH_CODE")), rs.text(QStringLiteral("STR_BRANCH_NAME"))});
    return out;
}

// After the transaction has ended: no lock of this program's own is taken for another's.
void tellNotSaved(Transaction &tx, const QString &what, DbFailure::Place place)
{
    DbConnection &db = appState().db;
    // The error is taken before the rollback, which runs on the same connection, so the message
    // describes the step that failed.
    const QSqlError error = db.lastError();
    tx.rollback();
    Messages::critical(DbFailure::after(what, db, error, place));
}

} // namespace

const QStringList &typeNames()
{
    // The position is the type id stored in N_BRANCH_TYPEID, so this order must match the stored
    // ids. SeedBranchTypes writes exactly these pairs.
    static const QStringList names{
        QStringLiteral("BRANCH OFFICE (BO)"),    QStringLiteral("LOCAL OFFICE (LO)"),
        QStringLiteral("CORPORATE BRANCH (CO)"), QStringLiteral("REGIONAL OFFICE (RO)"),
        QStringLiteral("PRINCIPAL OFFICE (PO)"), QStringLiteral("HEAD OFFICE (HO)"),
        QStringLiteral("GM OFFICE (GO)"),
    };
    return names;
}

bool seedHeadOffice()
{
    // The head office names itself as its controlling office. OpenChildBranches leaves head
    // offices out, so it never appears beneath itself.
    const QString code = QString::fromLatin1(HeadOfficeCode);
    return InsertRowsIfEmpty(QStringLiteral("TBL_BRANCH"),
                             QStringLiteral("INSERT INTO TBL_BRANCH (STR_BRANCH_CODE, STR_BRANCH_NAME, "
                                            "N_BRANCH_TYPEID, STR_CTRL_BRANCH_CODE) VALUES (?, ?, ?, ?)"),
                             {{code, QStringLiteral("HEAD OFFICE"), int(BranchType::HeadOffice), code}});
}

bool SeedBranchTypes()
{
    QList<QVariantList> rows;
    // Row id is the index: 0 for "BRANCH OFFICE (BO)" up to 6 for "GM OFFICE (GO)".
    for (int id = 0; id < typeNames().size(); ++id)
        rows.append({id, typeNames().at(id)});
    return InsertRowsIfEmpty(QStringLiteral("TBL_BRANCH_TYPE"),
                             QStringLiteral("INSERT INTO TBL_BRANCH_TYPE (N_BRANCH_TYPEID, STR_BRANCH_TYPENAME) "
                                            "VALUES (?, ?)"),
                             rows);
}

bool OpenChildBranches(Recordset &rs, const QString &ctrlCode)
{
    // The type filter keeps every head office out of any child list, including the self-controlled
    // one that seedHeadOffice adds.
    return OpenRecordset(rs,
                         QStringLiteral("SELECT STR_BRANCH_CODE, STR_BRANCH_NAME, STR_CTRL_BRANCH_CODE, N_BRANCH_TYPEID "
                                        "FROM TBL_BRANCH WHERE STR_CTRL_BRANCH_CODE = ? AND N_BRANCH_TYPEID <> ? "
                                        "ORDER BY N_BRANCH_TYPEID, STR_BRANCH_CODE"),
                         {ctrlCode, int(BranchType::HeadOffice)});
}

QList<BranchNode> loadTree()
{
    QList<BranchNode> roots;
    Recordset rs;
    // Head offices are taken in insertion order, not by code.
    if (!OpenRecordset(rs, QStringLiteral("SELECT STR_BRANCH_CODE, STR_BRANCH_NAME, N_BRANCH_TYPEID FROM TBL_BRANCH "
                                          "WHERE N_BRANCH_TYPEID = ? ORDER BY rowid"),
                       {int(BranchType::HeadOffice)}))
        return roots;
    // Every head office code is marked before any child is read. A head office found among another
    // office's children is then skipped instead of being shown twice.
    QSet<QString> shown;
    for (; !rs.eof(); rs.moveNext()) {
        BranchNode head;
        head.code = rs.text(QStringLiteral("STR_BRANCH_CODE"));
        head.name = rs.text(QStringLiteral("STR_BRANCH_NAME"));
        head.type = BranchType::HeadOffice;
        shown.insert(fold(head.code));
        roots.append(head);
    }
    for (BranchNode &head : roots) {
        Recordset children;
        // On a failed query the heads already filled keep their children; later heads are returned
        // without any.
        if (!OpenChildBranches(children, head.code))
            break;
        for (; !children.eof(); children.moveNext()) {
            BranchNode child;
            child.code = children.text(QStringLiteral("STR_BRANCH_CODE"));
            child.name = children.text(QStringLiteral("STR_BRANCH_NAME"));
            child.type = int(children.integer(QStringLiteral("N_BRANCH_TYPEID")));
            if (shown.contains(fold(child.code)))
                continue;
            shown.insert(fold(child.code));
            // Every child of a head office has its children looked up.
            if (!addChildren(child, shown))
                return roots;
            head.children.append(child);
        }
    }
    return roots;
}

QList<OfficeItem> controllingOffices()
{
    return offices(QStringLiteral("SELECT STR_BRANCH_CODE, STR_BRANCH_NAME FROM TBL_BRANCH "
                                  "WHERE N_BRANCH_TYPEID IN (%1) ORDER BY STR_BRANCH_CODE")
                       .arg(BranchType::sqlList(BranchType::Controlling)));
}

QList<OfficeItem> keepableOffices()
{
    // The IS NOT NULL filter matters: in SQL a NULL in a NOT IN subquery makes the condition never
    // true, and the list would come back empty.
    return offices(QStringLiteral("SELECT STR_BRANCH_CODE, STR_BRANCH_NAME FROM TBL_BRANCH "
                                  "WHERE N_BRANCH_TYPEID IN (%1) AND STR_BRANCH_CODE NOT IN "
                                  "(SELECT STR_CTRL_BR_CODE FROM TBL_MAIN_BRANCH WHERE STR_CTRL_BR_CODE IS NOT NULL) "
                                  "ORDER BY STR_BRANCH_CODE")
                       .arg(BranchType::sqlList(BranchType::Keepable)));
}

bool exists(const QString &code, bool *ok)
{
    Recordset rs;
    // Only the first argument tells whether the code is stored. Pass ok to tell a missing office
    // from a failed query, since both return false.
    const bool opened = OpenRecordset(rs, QStringLiteral("SELECT STR_BRANCH_CODE FROM TBL_BRANCH WHERE STR_BRANCH_CODE = ?"),
                                      {code});
    if (ok)
        *ok = opened;
    return opened && rs.recordCount() > 0;
}

std::optional<BranchRecord> load(const QString &code, QList<OfficeItem> *kept)
{
    Recordset rs;
    if (!OpenRecordset(rs, QStringLiteral("SELECT * FROM TBL_BRANCH WHERE STR_BRANCH_CODE = ?"), {code})
        || rs.recordCount() == 0)
        return std::nullopt;
    BranchRecord r;
    r.code = rs.text(QStringLiteral("STR_BRANCH_CODE"));
    r.name = rs.text(QStringLiteral("STR_BRANCH_NAME"));
    const QVariant type = rs.field(QStringLiteral("N_BRANCH_TYPEID"));
    // A null type becomes -1, the same value as a fresh BranchRecord.
    r.type = type.isNull() ? -1 : type.toInt();
    r.ctrlCode = rs.text(QStringLiteral("STR_CTRL_BRANCH_CODE"));
    // rs is reused for the links. The LEFT JOIN keeps a link whose kept office is gone, with an
    // empty name. GROUP BY M.rowid gives one row per link even if the joined code is stored twice.
    // ORDER BY M.rowid returns the links in the order save inserted them.
    if (!OpenRecordset(rs, QStringLiteral("SELECT M.STR_CTRL_BR_CODE AS CODE, B.STR_BRANCH_NAME AS NAME "
                                          "FROM TBL_MAIN_BRANCH M LEFT JOIN TBL_BRANCH B "
                                          "ON B.STR_BRANCH_CODE = M.STR_CTRL_BR_CODE "
                                          "WHERE M.STR_MAIN_BR_CODE = ? GROUP BY M.rowid ORDER BY M.rowid"),
                       {code}))
        return std::nullopt;
    for (; !rs.eof(); rs.moveNext()) {
        r.kept << rs.text(QStringLiteral("CODE"));
        // kept is appended to, not cleared, so the caller's existing entries stay in front.
        if (kept)
            kept->append({rs.text(QStringLiteral("CODE")), rs.text(QStringLiteral("NAME"))});
    }
    return r;
}

bool save(const BranchRecord &record, bool adding)
{
    DbConnection &db = appState().db;
    Transaction tx(db);
    bool ok = tx.isActive();
    int updated = 0;
    // When editing, the UPDATE reports how many rows it changed. When adding, updated stays 0.
    if (ok && !adding)
        ok = db.execute(QStringLiteral("UPDATE TBL_BRANCH SET STR_BRANCH_NAME = ?, N_BRANCH_TYPEID = ?, "
                                       "STR_CTRL_BRANCH_CODE = ? WHERE STR_BRANCH_CODE = ?"),
                        {record.name, record.type, record.ctrlCode, record.code}, &updated);
    // The INSERT runs when adding and also when the edited row no longer exists, so saving such an
    // office stores it again.
    if (ok && updated == 0)
        ok = db.execute(QStringLiteral("INSERT INTO TBL_BRANCH (STR_BRANCH_CODE, STR_BRANCH_NAME, N_BRANCH_TYPEID, "
                                       "STR_CTRL_BRANCH_CODE) VALUES (?, ?, ?, ?)"),
                        {record.code, record.name, record.type, record.ctrlCode});
    // The links are replaced whole: every link of this main branch is deleted, then the current
    // list is inserted.
    if (ok)
        ok = db.execute(QStringLiteral("DELETE FROM TBL_MAIN_BRANCH WHERE STR_MAIN_BR_CODE = ?"), {record.code});
    QSet<QString> linked;
    for (int i = 0; ok && i < record.kept.size(); ++i) {
        const QString &kept = record.kept.at(i);
        // A kept code repeated in the list, in any letter case, is linked only once.
        if (linked.contains(fold(kept)))
            continue;
        linked.insert(fold(kept));
        ok = db.execute(QStringLiteral("INSERT INTO TBL_MAIN_BRANCH (STR_MAIN_BR_CODE, STR_CTRL_BR_CODE) VALUES (?, ?)"),
                        {record.code, kept});
    }
    if (ok)
        ok = tx.commit();
    // Any failed step, including the commit, undoes the whole transaction.
    if (!ok)
        tellNotSaved(tx, QStringLiteral("The branch was not saved; the rows stored before are kept."),
                     DbFailure::Place::Save);
    return ok;
}

bool remove(const QString &code)
{
    DbConnection &db = appState().db;
    Transaction tx(db);
    // The && chain stops at the first failed step, and that failure leads to the rollback below.
    // The second DELETE removes both the office's own links and the links in which another main
    // branch keeps it.
    bool ok = tx.isActive()
        && db.execute(QStringLiteral("DELETE FROM TBL_BRANCH WHERE STR_BRANCH_CODE = ?"), {code})
        && db.execute(QStringLiteral("DELETE FROM TBL_MAIN_BRANCH WHERE STR_MAIN_BR_CODE = ? OR STR_CTRL_BR_CODE = ?"),
                      {code, code});
    if (ok)
        ok = tx.commit();
    if (!ok)
        tellNotSaved(tx, QStringLiteral("The branch was not deleted."), DbFailure::Place::Delete);
    return ok;
}

} // namespace BranchStore
