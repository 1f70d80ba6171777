#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

class QSqlQuery;
struct sqlite3;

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
    // connection already open is closed first. Another program holding the
    // file is waited for a moment (DatabaseFile::busyWait()) by every
    // statement, the start's first read and a commit among them; by a
    // transaction once, however many statements it runs.
    bool open(const QString &fileName);
    void close();
    bool isOpen() const;
    QString fileName() const { return m_fileName; }
    QSqlDatabase handle() const;
    // SQLite's own handle under the connection; none when it is closed.
    sqlite3 *sqlite() const;
    QSqlError lastError() const { return m_lastError; }

    // Runs one statement with bound values; false on failure (lastError()
    // tells why). Nothing is shown: the caller decides what the user sees.
    bool execute(const QString &sql, const QVariantList &params = {}, int *rowsAffected = nullptr);

    // Prepares and runs a query with bound values into q (for readers that
    // stream their rows); false on failure.
    bool run(QSqlQuery &q, const QString &sql, const QVariantList &params = {});

    // Begins a transaction that takes the database's write lock at once,
    // so that another program's is waited for (see open) rather than met
    // half way: SQLite does not wait where a transaction that has read
    // would have to, since waiting could deadlock.
    bool begin();
    bool commit();
    bool rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Values as the database stores them: Money as minor units, dates as ISO text.
    static QVariant toDb(const QVariant &value);

    // For tests: each pause of a wait for another program's lock (its
    // milliseconds), in place of sleeping. An empty function sleeps again.
    static void setPauseForTests(std::function<void(int milliseconds)> pause);

private:
    friend class Transaction;
    static int waitAMoment(void *connection, int attempt);
    qint64 m_waited = 0;   // of this run's moment, in milliseconds
    QString m_name;
    QString m_fileName;
    QSqlError m_lastError;
    bool m_inTransaction = false;
};

// "number, four blanks, description": the text every failed query shows.
QString dbFailureText(const QSqlError &error);
// The one way a failed read of the application's database is told: as the
// failure table words it for the clerk's step (DbFailure::Step), a fault of
// a statement as dbFailureText says it.
void reportDbFailure(const QSqlError &error);

// Begins on construction and rolls back on destruction unless committed, so
// a save that returns early never leaves half its rows behind.
class Transaction
{
public:
    // Takes the write lock as it begins (DbConnection::begin).
    explicit Transaction(DbConnection &db);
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
