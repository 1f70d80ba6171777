#include "testsupport.h"

#include "core/db/appstate.h"
#include "core/db/connection.h"
#include "core/db/programfolder.h"
#include "core/window/branchpicker.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

namespace {
// Whatever a test runs, unixODBC reads and writes a throw-away configuration
// of this process, never the machine's. A test that sets its own (a child
// process of a registration test) keeps it.
struct OdbcSandbox
{
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/orvalen-odbc-XXXXXX")};
    OdbcSandbox()
    {
        if (!qEnvironmentVariableIsSet("ODBCSYSINI"))
            qputenv("ODBCSYSINI", QFile::encodeName(dir.path()));
        if (!qEnvironmentVariableIsSet("ODBCINI"))
            qputenv("ODBCINI", QFile::encodeName(dir.filePath(QStringLiteral("user-odbc.ini"))));
    }
};
const OdbcSandbox odbcSandbox;
} // namespace

MessageLog::MessageLog()
{
    Messages::setHandler([this](const Messages::Request &r) {
        m_shown.append(r);
        if (r.buttons == Messages::Buttons::Ok)
            return Messages::Answer::Ok;
        if (!m_answers.isEmpty()) {
            const auto next = m_answers.takeFirst();
            if (const Key *key = std::get_if<Key>(&next))
                return *key == Key::Enter ? r.defaultButton : r.escapeButton;
            return std::get<Messages::Answer>(next);
        }
        return defaultAnswer;
    });
}

MessageLog::~MessageLog()
{
    Messages::setHandler({});
}

QStringList MessageLog::texts() const
{
    QStringList out;
    for (const auto &r : m_shown)
        out << r.text;
    return out;
}

PickerAnswers::PickerAnswers(const QStringList &row)
    : m_row(row)
{
    BranchPicker::setHandler([this] {
        ++m_opened;
        return m_row;
    });
}

PickerAnswers::~PickerAnswers()
{
    BranchPicker::setHandler({});
}

TestDatabase::TestDatabase()
{
    appState().reset();
    // Creating the file asks first; this test says yes.
    MessageLog log;
    if (!OpenConnectionTo(ProgramFolder::databaseFile()))
        qWarning("TestDatabase: the database could not be created in %s: %s", qPrintable(m_dir.path()),
                 qPrintable(log.texts().join(u' ')));
}

TestDatabase::~TestDatabase()
{
    appState().reset();
}

bool TestDatabase::isOpen() const
{
    return appState().db.isOpen();
}

QString TestDatabase::file() const
{
    return ProgramFolder::databaseFile();
}

bool TestDatabase::exec(const QString &sql, const QVariantList &params)
{
    if (!appState().db.execute(sql, params)) {
        qWarning("TestDatabase::exec failed: %s: %s", qPrintable(sql),
                 qPrintable(appState().db.lastError().text()));
        return false;
    }
    return true;
}

QVariant TestDatabase::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery q;
    if (!appState().db.run(q, sql, params) || !q.next())
        return {};
    return q.value(0);
}

int TestDatabase::count(const QString &table, const QString &where, const QVariantList &params)
{
    QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return scalar(sql, params).toInt();
}

void seedBranch(TestDatabase &db, const QString &code, const QString &name, int type, const QString &ctrl)
{
    db.exec(QStringLiteral("INSERT INTO TBL_BRANCH (STR_BRANCH_CODE, STR_BRANCH_NAME, N_BRANCH_TYPEID, "
                           "STR_CTRL_BRANCH_CODE, SELECTION) VALUES (?, ?, ?, ?, ' ')"),
            {code, name, type, ctrl});
}

void seedAccount(TestDatabase &db, const QString &code, const QString &name, int level,
                 const QString &parent, const QString &transactional, const QString &accountFor)
{
    db.exec(QStringLiteral("INSERT INTO TBL_ACCOUNT VALUES (?, ?, ?, ?, ?, ?)"),
            {code, name, level, parent, transactional,
             accountFor.isEmpty() ? QVariant() : QVariant(accountFor)});
}
