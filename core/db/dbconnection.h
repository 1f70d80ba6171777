#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <QVariantList>

class QSqlQuery;

// The one connection to the application's database file. Every query and
// update of every window runs on it, with values always bound, never pasted.
class DbConnection
{
public:
    DbConnection();
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    // Opens (and, when it does not exist, creates) the SQLite file; a
    // connection already open is closed first.
    bool open(const QString &fileName);
    void close();
    bool isOpen() const;
    QString fileName() const { return m_fileName; }
    QSqlDatabase handle() const;
    QSqlError lastError() const { return m_lastError; }

    // Runs one statement with bound values; false on failure (lastError()
    // tells why). Nothing is shown: the caller decides what the user sees.
    bool execute(const QString &sql, const QVariantList &params = {}, int *rowsAffected = nullptr);

    // Prepares and runs a query with bound values into q (for readers that
    // stream their rows); false on failure.
    bool run(QSqlQuery &q, const QString &sql, const QVariantList &params = {});

    bool begin();
    // Begins a transaction that takes the database's write lock at once,
    // waiting for another program's the moment the start waits (see
    // MomentaryWait). A transaction that reads before it writes is refused
    // at once where another program is writing: SQLite does not wait where
    // waiting could deadlock.
    bool beginWrite();
    bool commit();
    bool rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Values as the database stores them: Money as minor units, dates as ISO text.
    static QVariant toDb(const QVariant &value);

private:
    friend class Transaction;
    QString m_name;
    QString m_fileName;
    QSqlError m_lastError;
    bool m_inTransaction = false;
};

// While it lives, another program holding the database is waited for a
// moment (DatabaseFile::busyWait()), not as long as the driver waits
// otherwise: the start opens the database so, and so a transaction that
// writes begins.
class MomentaryWait
{
public:
    explicit MomentaryWait(const QSqlDatabase &db);
    ~MomentaryWait();
    MomentaryWait(const MomentaryWait &) = delete;
    MomentaryWait &operator=(const MomentaryWait &) = delete;

    // False, with the reason, when the wait could not be set.
    bool isSet() const { return m_set; }
    QSqlError error() const { return m_error; }

private:
    QSqlDatabase m_db;
    int m_usual = 0;
    bool m_set = false;
    QSqlError m_error;
};

// "number, four blanks, description": the text every failed query shows.
QString dbFailureText(const QSqlError &error);
// Shows dbFailureText through the message facade.
void reportDbFailure(const QSqlError &error);

// Begins on construction and rolls back on destruction unless committed, so
// a save that returns early never leaves half its rows behind.
class Transaction
{
public:
    enum class Lock { OnFirstWrite, Now };
    // Lock::Now takes the write lock as it begins (DbConnection::beginWrite).
    explicit Transaction(DbConnection &db, Lock lock = Lock::OnFirstWrite);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isActive() const { return m_active; }
    bool commit();
    void rollback();

private:
    DbConnection &m_db;
    bool m_active = false;
};
