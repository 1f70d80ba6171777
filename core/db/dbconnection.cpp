#include "dbconnection.h"

#include "databasefile.h"
#include "dbfailure.h"
#include "appstate.h"

#include "core/values/dates.h"
#include "core/values/money.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>

#include <sqlite3.h>

namespace {
QAtomicInt connectionCounter;

std::function<void(int)> &pauseFunction()
{
    static std::function<void(int)> f;
    return f;
}

// A statement run for its effect, its failure with SQLite's own code (the
// driver's transaction calls give only a kind of failure).
bool exec(const QSqlDatabase &db, const QString &sql, QSqlError *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    *error = q.lastError();
    return false;
}
} // namespace

DbConnection::DbConnection()
    : m_name(QStringLiteral("orvalen-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

DbConnection::~DbConnection()
{
    close();
}

bool DbConnection::open(const QString &fileName)
{
    close();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(fileName);
        if (!db.open()) {
            m_lastError = db.lastError();
        } else {
            m_fileName = fileName;
            sqlite3 *handle = sqlite();
            if (handle)
                sqlite3_busy_handler(handle, &DbConnection::waitAMoment, this);
            QSqlQuery q(db);
            // A file that is not a database only shows itself on the first read.
            const bool ok = handle && q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"))
                && q.exec(QStringLiteral("PRAGMA synchronous=FULL")) && q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"))
                && q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            if (!handle)
                m_lastError = QSqlError(QStringLiteral("The database connection is not an SQLite connection."),
                                        QString(), QSqlError::ConnectionError, QStringLiteral("-1"));
            else
                m_lastError = ok ? QSqlError() : q.lastError();
            if (!ok) {
                db.close();
                m_fileName.clear();
            }
        }
    }
    if (m_fileName.isEmpty()) {
        QSqlDatabase::removeDatabase(m_name);
        return false;
    }
    return true;
}

void DbConnection::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (m_inTransaction)
            db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_inTransaction = false;
    m_fileName.clear();
}

// Another program's lock is waited for a moment, the same moment wherever it
// is met: as a window opens the database, as a save or an append begins and
// as it commits past a program still reading. A transaction is one run: its
// statements share that moment, so that a run of many meets the lock no
// later than one statement would, and then stops. How long is asked each
// time, so that a test may shorten it.
int DbConnection::waitAMoment(void *connection, int attempt)
{
    auto *self = static_cast<DbConnection *>(connection);
    if (attempt == 0 && !self->m_inTransaction)
        self->m_waited = 0;
    if (self->m_waited >= DatabaseFile::busyWait())
        return 0;
    const int pause = attempt < 10 ? 2 : 20;
    if (pauseFunction())
        pauseFunction()(pause);
    else
        QThread::msleep(pause);
    self->m_waited += pause;
    return 1;
}

void DbConnection::setPauseForTests(std::function<void(int milliseconds)> pause)
{
    pauseFunction() = std::move(pause);
}

bool DbConnection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase DbConnection::handle() const
{
    return QSqlDatabase::database(m_name, false);
}

sqlite3 *DbConnection::sqlite() const
{
    if (!QSqlDatabase::contains(m_name))
        return nullptr;
    const QVariant v = handle().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

QVariant DbConnection::toDb(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Money>())
        return QVariant::fromValue<qint64>(value.value<Money>().minor());
    if (value.metaType() == QMetaType::fromType<QDate>())
        return Dates::toIso(value.toDate());
    if (value.metaType() == QMetaType::fromType<QDateTime>())
        return Dates::toIsoTimestamp(value.toDateTime());
    return value;
}

bool DbConnection::run(QSqlQuery &q, const QString &sql, const QVariantList &params)
{
    if (!isOpen()) {
        m_lastError = QSqlError(QStringLiteral("The database is not open."), QString(),
                                QSqlError::ConnectionError, QStringLiteral("-1"));
        return false;
    }
    q = QSqlQuery(handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        m_lastError = q.lastError();
        return false;
    }
    for (const QVariant &p : params)
        q.addBindValue(toDb(p));
    if (!q.exec()) {
        m_lastError = q.lastError();
        return false;
    }
    m_lastError = QSqlError();
    return true;
}

bool DbConnection::execute(const QString &sql, const QVariantList &params, int *rowsAffected)
{
    QSqlQuery q;
    if (!run(q, sql, params))
        return false;
    if (rowsAffected)
        *rowsAffected = q.numRowsAffected();
    return true;
}

bool DbConnection::begin()
{
    if (!isOpen() || m_inTransaction)
        return false;
    // The run's moment begins.
    m_waited = 0;
    if (!exec(handle(), QStringLiteral("BEGIN IMMEDIATE"), &m_lastError))
        return false;
    m_inTransaction = true;
    return true;
}

bool DbConnection::commit()
{
    if (!m_inTransaction)
        return false;
    if (!exec(handle(), QStringLiteral("COMMIT"), &m_lastError))
        return false;
    m_inTransaction = false;
    return true;
}

bool DbConnection::rollback()
{
    if (!m_inTransaction)
        return false;
    m_inTransaction = false;
    QSqlError error;
    // SQLite may have rolled back already (a full disk, say): nothing is left to undo.
    if (!exec(handle(), QStringLiteral("ROLLBACK"), &error) && sqlite() && !sqlite3_get_autocommit(sqlite())) {
        m_lastError = error;
        return false;
    }
    return true;
}

QString dbFailureText(const QSqlError &error)
{
    QString number = error.nativeErrorCode();
    if (number.isEmpty())
        number = QString::number(int(error.type()));
    QString description = error.databaseText();
    if (description.isEmpty())
        description = error.driverText();
    return number + QStringLiteral("    ") + description;
}

void reportDbFailure(const QSqlError &error)
{
    DbFailure::Step::report(appState().db, error);
}

Transaction::Transaction(DbConnection &db) : m_db(db), m_active(db.begin())
{
}

Transaction::~Transaction()
{
    rollback();
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    m_active = false;
    if (m_db.commit())
        return true;
    // The commit's own error (a full disk, say) is the cause to report: the
    // rollback after it, refused when SQLite has rolled back already, must
    // not take its place.
    const QSqlError cause = m_db.lastError();
    m_db.rollback();
    m_db.m_lastError = cause;
    return false;
}

void Transaction::rollback()
{
    if (m_active) {
        m_active = false;
        m_db.rollback();
    }
}
