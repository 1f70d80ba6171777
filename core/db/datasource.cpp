#include "datasource.h"

#include "programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sql.h>
#include <sqlext.h>
#include <odbcinst.h>

#include <pwd.h>
#include <unistd.h>

// Exported by libodbcinst but left out of its public header: the folder of
// the system odbc.ini, fixed for the process when first asked (ODBCSYSINI or
// the built-in default).
extern "C" char *odbcinst_system_file_path(char *buffer);

namespace DataSource {

namespace {

constexpr SQLUSMALLINT FetchFirstUser = 31;     // SQL_FETCH_FIRST_USER
constexpr SQLUSMALLINT FetchFirstSystem = 32;   // SQL_FETCH_FIRST_SYSTEM
constexpr SQLUSMALLINT FetchNext = 1;           // SQL_FETCH_NEXT
constexpr int NameBufferSize = 1024;
constexpr int ValueBufferSize = 4096;
const char *const IniFile = "odbc.ini";

// The installer's mode is process-wide: every use puts it back to "both",
// the mode in which the driver manager looks names up.
class ConfigMode
{
public:
    explicit ConfigMode(UWORD mode) { SQLSetConfigMode(mode); }
    ~ConfigMode() { SQLSetConfigMode(ODBC_BOTH_DSN); }
    ConfigMode(const ConfigMode &) = delete;
    ConfigMode &operator=(const ConfigMode &) = delete;
};

QString installerError()
{
    QStringList parts;
    for (WORD i = 1; i <= 8; ++i) {
        DWORD code = 0;
        char message[SQL_MAX_MESSAGE_LENGTH] = {};
        WORD length = 0;
        const RETCODE rc = SQLInstallerError(i, &code, message, sizeof message, &length);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            break;
        parts << QString::fromLocal8Bit(message).trimmed();
    }
    parts.removeAll(QString());
    return parts.isEmpty() ? QStringLiteral("the ODBC installer refused the write") : parts.join(QStringLiteral("; "));
}

// One value of the data source, in the installer's current mode.
QString profileValue(const char *entry)
{
    char buffer[ValueBufferSize] = {};
    const int n = SQLGetPrivateProfileString(name().toLatin1().constData(), entry, "", buffer,
                                             sizeof buffer, IniFile);
    if (n <= 0)
        return QString();
    return QFile::decodeName(QByteArray(buffer, qstrnlen(buffer, sizeof buffer)));
}

QString databasePath()
{
    return QFileInfo(ProgramFolder::databaseFile()).absoluteFilePath();
}

// Writes the entry into the odbc.ini of one mode and reads it back.
bool writeEntry(UWORD mode, const QString &iniFile, QString *whyNot)
{
    // unixODBC refuses to add a data source to an ini file that is not there yet.
    QFile file(iniFile);
    if (!file.exists()) {
        if (!file.open(QIODevice::Append)) {
            *whyNot = QStringLiteral("%1 cannot be created: %2")
                          .arg(QDir::toNativeSeparators(iniFile), file.errorString());
            return false;
        }
        file.close();
    }

    const QByteArray dsn = name().toLatin1();
    const QByteArray drv = driver().toLatin1();
    const QString database = databasePath();
    ConfigMode scope(mode);
    // Removes an entry of the same name in any letter case first.
    if (!SQLWriteDSNToIni(dsn.constData(), drv.constData())
        || !SQLWritePrivateProfileString(dsn.constData(), "Database", QFile::encodeName(database).constData(),
                                         IniFile)) {
        *whyNot = QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(iniFile), installerError());
        return false;
    }
    if (profileValue("Driver") != driver() || profileValue("Database") != database) {
        *whyNot = QStringLiteral("%1 does not keep what was written to it").arg(QDir::toNativeSeparators(iniFile));
        return false;
    }
    return true;
}

} // namespace

QString name()
{
    return QStringLiteral("DSNZPT");
}

QString driver()
{
    return QStringLiteral("SQLite3");
}

QString systemIniFile()
{
    char buffer[ValueBufferSize] = {};
    const char *folder = odbcinst_system_file_path(buffer);
    return QDir(QFile::decodeName(folder)).filePath(QString::fromLatin1(IniFile));
}

QString userIniFile()
{
    // As unixODBC finds it: ODBCINI when set, else the account's home folder.
    const QByteArray env = qgetenv("ODBCINI");
    if (!env.isEmpty())
        return QFile::decodeName(env);
    QString home = QStringLiteral("/home");
    if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_dir)
        home = QFile::decodeName(pw->pw_dir);
    return QDir(home).filePath(QStringLiteral(".odbc.ini"));
}

namespace {

// The names of the user's or the system's data sources, in the order the
// driver manager returns them; blank names are skipped.
QStringList dataSourceNames(SQLUSMALLINT first)
{
    QStringList names;
    SQLHENV env = SQL_NULL_HENV;
    if (SQLAllocEnv(&env) != SQL_SUCCESS)
        return names;
    SQLUSMALLINT direction = first;
    for (;;) {
        SQLCHAR dsn[NameBufferSize] = {};
        SQLCHAR description[NameBufferSize] = {};
        SQLSMALLINT dsnLength = 0;
        SQLSMALLINT descriptionLength = 0;
        const SQLRETURN rc = SQLDataSources(env, direction, dsn, NameBufferSize, &dsnLength, description,
                                            NameBufferSize, &descriptionLength);
        if (rc != SQL_SUCCESS)
            break;
        direction = FetchNext;
        const int length = qBound(0, int(dsnLength), NameBufferSize - 1);
        const QString found = QString::fromLocal8Bit(reinterpret_cast<const char *>(dsn), length);
        if (!found.trimmed().isEmpty())
            names << found;
    }
    SQLFreeEnv(env);
    return names;
}

// unixODBC creates the user's odbc.ini, empty, whenever it looks into it:
// where there is none, there is no user entry to look for.
bool userIniExists()
{
    return QFileInfo::exists(userIniFile());
}

// The spelling of the first entry of our name in any letter case, the one
// the driver manager reads; empty when there is none.
QString entryIn(const QStringList &names)
{
    for (const QString &n : names)
        if (n.compare(name(), Qt::CaseInsensitive) == 0)
            return n;
    return QString();
}

} // namespace

QStringList SystemDSNs()
{
    return dataSourceNames(FetchFirstSystem);
}

Registration ensureRegistered(QString *whyNot)
{
    // The entry the file is looked up in: a user's before the system's.
    const QString user = userIniExists() ? entryIn(dataSourceNames(FetchFirstUser)) : QString();
    const QString found = user.isEmpty() ? entryIn(SystemDSNs()) : user;
    // Exactly, with case: "dsnzpt" is registered again as "DSNZPT".
    if (found == name())
        return Registration::Present;
    if (user.isEmpty())
        return Create_dsn(whyNot);
    // A user's entry in another case would still hide a system one: it is
    // replaced where it stands.
    QString userWhy;
    if (writeEntry(ODBC_USER_DSN, userIniFile(), &userWhy))
        return Registration::User;
    if (whyNot)
        *whyNot = QStringLiteral("The data source %1 cannot be registered.\n%2\n"
                                 "The entry [%3] in %4 is used as it stands.")
                      .arg(name(), userWhy, user, QDir::toNativeSeparators(userIniFile()));
    return Registration::Failed;
}

Registration Create_dsn(QString *whyNot)
{
    QString systemWhy;
    if (writeEntry(ODBC_SYSTEM_DSN, systemIniFile(), &systemWhy))
        return Registration::System;
    QString userWhy;
    if (writeEntry(ODBC_USER_DSN, userIniFile(), &userWhy))
        return Registration::User;
    if (whyNot)
        *whyNot = QStringLiteral("The data source %1 cannot be registered.\n%2\n%3")
                      .arg(name(), systemWhy, userWhy);
    return Registration::Failed;
}

QString databaseFile(QString *whyNot)
{
    // The user's entry before the system's, one file at a time: unixODBC
    // reads no user file it cannot write when asked for both at once.
    QString file;
    QString driverName;
    if (userIniExists()) {
        ConfigMode scope(ODBC_USER_DSN);
        file = profileValue("Database");
        driverName = profileValue("Driver");
    }
    if (file.isEmpty() && driverName.isEmpty()) {
        ConfigMode scope(ODBC_SYSTEM_DSN);
        file = profileValue("Database");
        driverName = profileValue("Driver");
    }
    if (!file.isEmpty())
        return QFileInfo(file).absoluteFilePath();
    if (whyNot) {
        if (driverName.isEmpty())
            *whyNot = QStringLiteral("The data source %1 is not registered, so the database cannot be found.")
                          .arg(name());
        else
            *whyNot = QStringLiteral("The data source %1 names no database file (its Database entry is empty).")
                          .arg(name());
    }
    return QString();
}

} // namespace DataSource
