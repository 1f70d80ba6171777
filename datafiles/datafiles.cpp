#include "datafiles.h"

#include "databasecopy.h"
#include "foximport.h"
#include "frmdata_extract.h"
#include "frmdata_file.h"
#include "frmrestore.h"
#include "frmtruncate.h"

#include "core/shell/login.h"
#include "core/shell/maincommands.h"
#include "core/window/windowregistry.h"

void registerDatafilesWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("frmData_File"), [] { return new frmData_File; });
    registry.add(QStringLiteral("frmData_extract"), [] { return new frmData_extract; });
    registry.add(QStringLiteral("frmtruncate"), [] { return new frmtruncate; });
    registry.add(QStringLiteral("frmrestore"), [] { return new frmrestore; });
    // The main window runs these two straight from its menu.
    setDatabaseBackupCommand([] { DatabaseCopy::backup(); });
    setFoxDataImportCommand([] { FoxImport::run(); });
    // A database SQLite finds damaged at the login, or one a stopped
    // restore left missing, can be restored there.
    setLoginRestoreOffer({&frmrestore::restoreBeforeLogin, &frmrestore::backups, &DatabaseCopy::backupFolder});
}
