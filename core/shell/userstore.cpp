/*
 * Reads, checks and writes the users table. load fills a list that checkLogin then searches,
 * comparing names case-folded and trying the two hashes of each matching row. save hashes the
 * password twice. Then, in one transaction, it deletes every row whose name folds equal and
 * inserts the new row.
 */
#include "userstore.h"

#include "passwordhash.h"

#include "core/db/appstate.h"
#include "core/db/dbconnection.h"
#include "core/db/dbfailure.h"
#include "core/db/recordset.h"

#include <QSqlError>
#include <QSqlQuery>

namespace UserStore {

bool sameName(const QString &a, const QString &b)
{
    return a.toCaseFolded() == b.toCaseFolded();
}

bool load(QList<UserRecord> *users, QSqlError *failure)
{
    // The list is cleared first and again on failure, so a caller never sees a partial list.
    users->clear();
    DbConnection &db = appState().db;
    QSqlQuery q;
    const auto failed = [&](const QSqlError &error) {
        users->clear();
        if (failure)
            *failure = error;
        else
            reportDbFailure(error);
        return false;
    };
    // rowid breaks ties between equal names, so the order stays stable.
    if (!db.run(q, QStringLiteral("SELECT rowid, UserName, Password, PasswordCaseless FROM TBL_USERS "
                                  "ORDER BY UserName, rowid")))
        return failed(db.lastError());
    while (q.next())
        users->append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    if (q.lastError().isValid())
        return failed(q.lastError());
    return true;
}

LoginResult checkLogin(const QList<UserRecord> &users, const QString &name, const QString &password)
{
    LoginResult result;
    bool known = false;
    for (const UserRecord &u : users) {
        if (!sameName(u.userName, name))
            continue;
        known = true;
        // An exact match returns at once. A match of the case-folded hash only marks WrongCase,
        // and the loop goes on, since a later row of the same name may still match exactly.
        if (PasswordHash::verify(password, u.password))
            return {Check::Accepted, u.userName};
        if (PasswordHash::verify(password.toCaseFolded(), u.passwordCaseless))
            result.check = Check::WrongCase;
    }
    if (!known) {
        // An unknown name takes as long to refuse as a known one with a
        // wrong password, so the answer's time tells no one which names exist.
        int count = PasswordHash::iterations();
        if (!users.isEmpty())
            count = users.first().password.section(QLatin1Char('$'), 1, 1).toInt();
        const QString nobody = PasswordHash::unmatchable(count > 0 ? count : PasswordHash::iterations());
        // Two verifications, as a known name with a wrong password costs. Their results are
        // ignored.
        PasswordHash::verify(password, nobody);
        PasswordHash::verify(password.toCaseFolded(), nobody);
    }
    return result;
}

bool save(const QString &name, const QString &password, QString *whyNot, DbFailure::Place place)
{
    // Hashing takes a moment: done before the write begins.
    const QString hash = PasswordHash::make(password);
    const QString caseless = PasswordHash::make(password.toCaseFolded());

    DbConnection &db = appState().db;
    Transaction transaction(db);
    auto fail = [&] {
        // Taken before the rollback, which could replace the connection's last error.
        const QSqlError error = db.lastError();
        transaction.rollback();
        if (whyNot)
            *whyNot = DbFailure::after(QString(), db, error, place);
        return false;
    };
    if (!transaction.isActive())
        return fail();

    QList<qint64> replaced;
    {
        QSqlQuery q;
        if (!db.run(q, QStringLiteral("SELECT rowid, UserName FROM TBL_USERS")))
            return fail();
        // Names are matched with sameName, not in SQL. The ids are gathered first and deleted
        // after the select's scope ends.
        while (q.next())
            if (sameName(q.value(1).toString(), name))
                replaced << q.value(0).toLongLong();
    }
    for (const qint64 rowId : replaced)
        if (!db.execute(QStringLiteral("DELETE FROM TBL_USERS WHERE rowid = ?"), {rowId}))
            return fail();
    if (!db.execute(QStringLiteral("INSERT INTO TBL_USERS (UserName, Password, PasswordCaseless) VALUES (?, ?, ?)"),
                    {name, hash, caseless}))
        return fail();
    if (!transaction.commit())
        return fail();
    return true;
}

} // namespace UserStore
