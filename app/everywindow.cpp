/*
 * Registers the windows of the core shell and of each feature folder into one WindowRegistry,
 * calling each folder's registration function in turn, core windows first.
 */
#include "everywindow.h"

#include "core/shell/corewindows.h"
#include "datafiles/datafiles.h"
#include "entries/entries.h"
#include "masterdata/masterdata.h"
#include "maturity/maturity.h"
#include "reports/reports.h"
#include "statements/statements.h"

void registerEveryWindow(WindowRegistry &registry)
{
    registerCoreWindows(registry);
    registerMasterdataWindows(registry);
    registerEntriesWindows(registry);
    registerStatementsWindows(registry);
    registerMaturityWindows(registry);
    registerReportsWindows(registry);
    registerDatafilesWindows(registry);
}
