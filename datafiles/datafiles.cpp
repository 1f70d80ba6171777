#include "datafiles.h"

#include "core/windowregistry.h"
#include "frmdata_extract.h"
#include "frmdata_file.h"

void registerDatafilesWindows(WindowRegistry &registry)
{
    registry.add(QStringLiteral("frmData_File"), [] { return new frmData_File; });
    registry.add(QStringLiteral("frmData_extract"), [] { return new frmData_extract; });
}
