#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Recordset;

// One office of the tree, with the offices shown beneath it.
struct BranchNode
{
    QString code;
    QString name;
    int type = 0;
    QList<BranchNode> children;
};

// An office as the branches window edits it: its row of TBL_BRANCH and the
// offices it keeps as a main branch.
struct BranchRecord
{
    QString code;
    QString name;
    int type = -1;
    QString ctrlCode;
    QStringList kept;
};

// One entry of the office lists: its code and name.
struct OfficeItem
{
    QString code;
    QString name;
};

// The offices, their types and the main-branch links (TBL_BRANCH,
// TBL_BRANCH_TYPE, TBL_MAIN_BRANCH). No widget here: the branches window
// shows what these answer.
namespace BranchStore {

inline constexpr char HeadOfficeCode[] = "00018";

// Why a new office may not take the code, naming what is at fault; empty
// when it may.
QString newCodeRefusal(const QString &code);

// The seven type names; the index of a name is its type id.
const QStringList &typeNames();

// Adds the head office when TBL_BRANCH is empty; false when a query failed.
bool seedHeadOffice();
// Adds the seven type rows when TBL_BRANCH_TYPE is empty.
bool SeedBranchTypes();

// Opens into rs the offices controlled by ctrlCode (head offices excepted),
// by type and then by code.
bool OpenChildBranches(Recordset &rs, const QString &ctrlCode);

// The tree from the head offices down. Below the first level the children of
// a branch office (type 0) are not looked up. An office whose chain of
// controlling offices does not lead to a head office is not in it.
QList<BranchNode> loadTree();

// Candidates for the controlling office (types 3, 4, 5), by code.
QList<OfficeItem> controllingOffices();
// Offices a main branch may keep (types 3, 4, 6) that no main branch keeps yet.
QList<OfficeItem> keepableOffices();

bool exists(const QString &code, bool *ok = nullptr);
// The stored office with its kept offices (code and name; the name is empty
// for a kept office that no longer exists); nullopt when absent or on failure.
std::optional<BranchRecord> load(const QString &code, QList<OfficeItem> *kept = nullptr);

// Writes the office (a new row when adding, else over the stored row) and
// replaces its main-branch links, in one transaction. On failure nothing is
// changed, the user is told, and the answer is false.
bool save(const BranchRecord &record, bool adding);

// Removes the office, the links of which it is the main branch and the links
// in which it is kept, in one transaction.
bool remove(const QString &code);

} // namespace BranchStore
