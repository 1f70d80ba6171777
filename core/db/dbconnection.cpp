#include "dbconnection.h"

#include "databasefile.h"

#include "core/values/dates.h"
#include "core/values/messages.h"
#include "core/values/money.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlQuery>

namespace {
QAtomicInt connectionCounter;
}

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
            // Another program holding the file is waited for a moment here,
            // so that the window opening it does not freeze; later work waits
            // as long as the driver does (but see beginWrite).
            bool ok = false;
            {
                const MomentaryWait wait(db);
                QSqlQuery q(db);
                // A file that is not a database only shows itself on the first read.
                ok = wait.isSet() && q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"))
                    && q.exec(QStringLiteral("PRAGMA synchronous=FULL"))
                    && q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"))
                    && q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
                m_lastError = !wait.isSet() ? wait.error() : ok ? QSqlError() : q.lastError();
            }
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

bool DbConnection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase DbConnection::handle() const
{
    return QSqlDatabase::database(m_name, false);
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
    QSqlDatabase db = handle();
    if (!db.transaction()) {
        m_lastError = db.lastError();
        return false;
    }
    m_inTransaction = true;
    return true;
}

bool DbConnection::beginWrite()
{
    if (!isOpen() || m_inTransaction)
        return false;
    const MomentaryWait wait(handle());
    QSqlQuery q(handle());
    if (!wait.isSet() || !q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        m_lastError = wait.isSet() ? q.lastError() : wait.error();
        return false;
    }
    m_inTransaction = true;
    return true;
}

bool DbConnection::commit()
{
    if (!m_inTransaction)
        return false;
    QSqlDatabase db = handle();
    if (!db.commit()) {
        m_lastError = db.lastError();
        return false;
    }
    m_inTransaction = false;
    return true;
}

bool DbConnection::rollback()
{
    if (!m_inTransaction)
        return false;
    m_inTransaction = false;
    QSqlDatabase db = handle();
    if (!db.rollback()) {
        m_lastError = db.lastError();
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
    Messages::inform(dbFailureText(error));
}

MomentaryWait::MomentaryWait(const QSqlDatabase &db) : m_db(db)
{
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("PRAGMA busy_timeout")) && q.next()) {
        m_usual = q.value(0).toInt();
        m_set = q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(DatabaseFile::busyWait()));
    }
    if (!m_set)
        m_error = q.lastError();
}

MomentaryWait::~MomentaryWait()
{
    if (m_set) {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(m_usual));
    }
}

Transaction::Transaction(DbConnection &db, Lock lock)
    : m_db(db), m_active(lock == Lock::Now ? db.beginWrite() : db.begin())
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
