#pragma once

#include <QList>
#include <QString>
#include <optional>

// One row of TBL_ACCOUNT.
struct AccountRow
{
    QString code;
    QString name;
    int level = 0;
    QString parent;
    QString status;       // 'Y' transactional, 'N' group
    QString accountFor;   // 'HO', 'BO', 'CO'; empty for the roots
};

// A node of the chart as the tree shows it: the roots first, then every
// account whose parent is already shown, level by level, in code order.
struct AccountNode
{
    QString code;
    QString text;
    QString parent;   // empty for a root
};

// The chart of accounts in TBL_ACCOUNT: the four roots, the tree, the code
// proposal for a new group account, the checks before a save and the save.
namespace AccountStore {

// A1, L1, I1, E1 and their fixed texts.
const QList<AccountRow> &roots();
bool isRoot(const QString &code);

// Seeds the four roots when the table is empty; false on a database failure
// (already shown to the user).
bool seedRootsIfEmpty();

// Every row in code order; nullopt on a database failure (shown).
std::optional<QList<AccountRow>> loadAll();

// The nodes of the tree built from the rows: roots first, then levels 2 to 7.
// A row whose parent is not shown (or whose code is shown already) is left
// out, since it has no place in a tree of unique codes.
QList<AccountNode> treeNodes(const QList<AccountRow> &rows);

// "Name (CODE)", the text of a non-root node.
QString nodeText(const QString &name, const QString &code);

// The row of a code; nullopt when there is none or the query failed.
std::optional<AccountRow> find(const QString &code);

// Group accounts ('N') directly under a parent; -1 on a failure (shown).
int groupChildCount(const QString &parent);

// The proposed code of a new group account at newLevel under parent when it
// has groupChildren group accounts already; empty when nothing is proposed.
QString proposeCode(const QString &parent, int newLevel, int groupChildren);

// Whether code is built from parent as a group code at level: two or more
// digits after a root, three after the accounts of levels 2 to 4.
bool isGroupCodeOf(const QString &code, const QString &parent, int level);

// The checks before a save, in order. Empty message when the entry passes.
struct Check
{
    enum class Focus { None, Tree, Code, Name };
    QString message;
    Focus focus = Focus::None;
    bool ok() const { return message.isEmpty(); }
};
Check validate(const QString &levelText, const QString &code, const QString &parentCode,
               const QString &name, bool transactional);

// True when the four characters after the class letter read as a number.
bool readsAsNumber(const QString &text);

enum class SaveResult { Saved, CodeExists, Missing, Root, Failed };

// Adds a new account; refuses a code that exists. One transaction.
SaveResult add(const AccountRow &row);
// Rewrites the row of row.code (one row, even if the code was stored twice);
// a root is never rewritten. One transaction.
SaveResult update(const AccountRow &row);

} // namespace AccountStore
