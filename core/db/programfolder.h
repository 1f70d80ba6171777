#pragma once

#include <QString>

// The program folder: the executable's folder, which holds "database/",
// "Report Files/" and the folders the application writes (backups, data files).
namespace ProgramFolder {

QString path();
// Tests and tools point the application at another folder.
void setPath(const QString &folder);

QString databaseFile();        // <program>/database/zpt.db
QString reportFilesDir();      // <program>/Report Files
QString file(const QString &relative);

// True when the folder can be written: the application keeps its database,
// backups and data files there. whyNot explains a refusal.
bool isWritable(QString *whyNot = nullptr);

} // namespace ProgramFolder
