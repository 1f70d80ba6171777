/*
 * Keeps tests from going on over bad data and from touching the machine's ODBC setup. A failed
 * seed or query, or a message box that no test answers, records a QTest failure and throws
 * TestStopped up to runTests, which returns 1. A namespace-scope sandbox points ODBC and HOME at a
 * temporary folder before main. MessageLog and PickerAnswers swap in their own handlers and
 * restore the handler they found. TestDatabase gives each test a fresh folder and database on the
 * application's connection.
 */
#include "testsupport.h"

#include "core/db/appstate.h"
#include "core/db/connection.h"
#include "core/db/dbconnection.h"
#include "core/db/programfolder.h"
#include "core/window/branchpicker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <exception>

namespace {
// What stops a test (a failed seed, an unanswered box), thrown to the test program's main.
struct TestStopped
{
};

// Whatever a test runs, unixODBC reads and writes a throw-away configuration
// of this process, never the user's or the machine's, whatever the
// environment named, and the home folder is the same throw-away folder,
// also where none was set: a test that needs other files sets them itself
// before its first ODBC call.
struct OdbcSandbox
{
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/orvalen-odbc-XXXXXX")};
    OdbcSandbox()
    {
        qputenv("ODBCSYSINI", QFile::encodeName(dir.path()));
        qputenv("ODBCINI", QFile::encodeName(dir.filePath(QStringLiteral("user-odbc.ini"))));
        qputenv("HOME", QFile::encodeName(dir.path()));
    }
};
// This object is built during static initialization, before main, so every ODBC call in the
// program already sees these variables.
const OdbcSandbox odbcSandbox;

bool isInside(const QString &path, const QString &folder)
{
    const QString inner = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString outer = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The added slash keeps out a sibling that shares the prefix: /tmp/ab is not inside /tmp/a.
    return inner == outer || inner.startsWith(outer + u'/');
}

[[noreturn]] void stopTest(const QString &message)
{
    // The failure is recorded with QTest first, so it is reported even though the throw skips the
    // rest of the test.
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    throw TestStopped();
}

[[noreturn]] void stopTest(const char *what, const QString &why)
{
    stopTest(QStringLiteral("%1 failed, so the test stops: %2").arg(QLatin1String(what), why));
}

// A real box would wait for an answer no test gives.
Messages::Answer unanswered(const Messages::Request &r)
{
    // Not while the test is already stopping: a second throw would abort it unreported.
    if (std::uncaught_exceptions() > 0)
        return r.escapeButton;
    stopTest(QStringLiteral("A message box that no test answers was shown, so the test stops: ") + r.text);
}

// For example, an insert with the values 1 and null reads "INSERT … [1, NULL]: " followed by the
// connection's last error.
QString statementAndError(DbConnection &db, const QString &sql, const QVariantList &params)
{
    QStringList values;
    for (const QVariant &v : params)
        values << (v.isNull() ? QStringLiteral("NULL") : v.toString());
    return QStringLiteral("%1 [%2]: %3").arg(sql, values.join(QStringLiteral(", ")), db.lastError().text());
}
} // namespace

QString sandboxFolder()
{
    return odbcSandbox.dir.path();
}

QString sandboxEscape(const QString &folder)
{
    QStringList outside;
    for (const char *name : {"ODBCSYSINI", "ODBCINI", "HOME"}) {
        const QString value = qEnvironmentVariable(name);
        if (value.isEmpty())
            outside << QStringLiteral("%1 is not set").arg(QLatin1String(name));
        else if (!isInside(value, folder))
            outside << QStringLiteral("%1 names %2").arg(QLatin1String(name), value);
    }
    if (outside.isEmpty())
        return QString();
    return QStringLiteral("%1, outside %2").arg(outside.join(QStringLiteral(", ")), folder);
}

void failSeed(const QString &why)
{
    stopTest("A seed", why);
}

void seed(DbConnection &db, const QString &sql, const QVariantList &params)
{
    if (!db.execute(sql, params))
        failSeed(statementAndError(db, sql, params));
}

QSqlQuery runQuery(const QString &sql, const QVariantList &params)
{
    DbConnection &db = appState().db;
    QSqlQuery q;
    if (!db.run(q, sql, params))
        stopTest("A query", statementAndError(db, sql, params));
    return q;
}

int runTests(QObject *tests, int argc, char **argv)
{
    // For the whole run, every box that a test's own handler does not answer reaches unanswered;
    // the seam puts the previous handler back whether qExec returns or throws.
    const Seam answers(Messages::setHandler, Messages::Handler(unanswered));
    try {
        return QTest::qExec(tests, argc, argv);
    } catch (const TestStopped &) {
        return 1;   // shown by stopTest; QTest has ended its log
    }
}

MessageLog::MessageLog()
{
    // A box with only an Ok button is answered Ok without using up a queued answer. Any other box
    // takes the next queued answer, where a key means the request's own default or escape button,
    // and takes defaultAnswer once the queue is empty.
    m_before = Messages::setHandler([this](const Messages::Request &r) {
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
    Messages::setHandler(std::move(m_before));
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
    // Every opening returns the same row, as set by the constructor or by answer.
    m_before = BranchPicker::setHandler([this] {
        ++m_opened;
        return m_row;
    });
}

PickerAnswers::~PickerAnswers()
{
    BranchPicker::setHandler(std::move(m_before));
}

TestDatabase::TestDatabase()
{
    // The application's state is reset so the connection opens fresh on the folder that the member
    // seams have already set. The destructor resets it again, before those seams put the old
    // folder and resolver back.
    appState().reset();
    // Creating the file asks first; this test says yes.
    MessageLog log;
    // A failure is only warned about, together with the texts of the boxes shown, so checking
    // isOpen is left to the test.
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
    seed(appState().db, sql, params);
    // Always true, since seed stops the test instead of returning when a statement fails.
    return true;
}

QVariant TestDatabase::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = runQuery(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

int TestDatabase::count(const QString &table, const QString &where, const QVariantList &params)
{
    // The table and the condition are pasted into the text, and only the values are bound:
    // count("T", "A = ?", {1}) runs SELECT count(*) FROM T WHERE A = ? with 1.
    QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return scalar(sql, params).toInt();
}

QStringList tableRows(const QString &table, const QString &order, const QString &columns)
{
    QSqlQuery q = runQuery(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(columns, table, order));
    QStringList out;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
        out << values.join(u' ');
    }
    return out;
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
    // Values go in the table's column order; an empty accountFor is stored as NULL.
    db.exec(QStringLiteral("INSERT INTO TBL_ACCOUNT VALUES (?, ?, ?, ?, ?, ?)"),
            {code, name, level, parent, transactional,
             accountFor.isEmpty() ? QVariant() : QVariant(accountFor)});
}
