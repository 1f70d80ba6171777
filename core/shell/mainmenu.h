#pragma once

#include <QList>

// The main window's menu tree as data: one row per menu, item or separator,
// in the order they appear; `level` nests a row under the last row one level
// up (0 is the menu bar).
namespace MainMenu {

enum class Kind {
    Menu,       // has sub-items, no action of its own
    Separator,
    Window,     // shows a child window, after its pre-check
    Report,     // sets ReportTitle and ReportCode, then shows the report filter
    Command,    // one of the main window's own commands
};

// Master data a window needs; the item refuses to show it without.
enum class Check {
    None,
    LiabilitiesAndAssets,
    IncomeAndExpense,
    AdjustmentCredit,
    AdjustmentDebit,
    Suspense,
    Investment,
    FixedAsset,
};

enum class Command { None, Backup, Import, Exit, Help };

struct Entry
{
    int level = 0;
    const char *name = nullptr;     // object name of the QAction (and QMenu)
    const char *caption = nullptr;  // "&" marks the access key, "&&" shows "&"
    char key = 0;                   // Ctrl+key, 0 for none
    Kind kind = Kind::Menu;
    const char *window = nullptr;   // window name (Window items; frmFilter for reports)
    Check check = Check::None;
    int reportCode = 0;
    const char *title = nullptr;    // ReportTitle set by the item (reports, and one window item)
    Command command = Command::None;
};

const QList<Entry> &entries();

// Runs the check on the database; when the master data is missing it says
// which, and returns false. A failing query shows its own message.
bool passes(Check check);

} // namespace MainMenu
