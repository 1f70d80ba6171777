#pragma once

#include "core/db/dbfailure.h"

#include <QList>
#include <QString>

class QSqlError;

// The users table behind the login and the Users window. Names count as the
// same user when their case-folded forms are equal (non-ASCII letters too,
// which SQLite's NOCASE leaves alone), so matching is done here, not in SQL.
struct UserRecord
{
    qint64 rowId = 0;
    QString userName;          // as typed when saved
    QString password;          // hash of the password as typed
    QString passwordCaseless;  // hash of its case-folded form
};

namespace UserStore {

bool sameName(const QString &a, const QString &b);

// Every user, ordered by name. False after the failure message has been
// shown; or, where failure is given, with the error there and nothing shown.
bool load(QList<UserRecord> *users, QSqlError *failure = nullptr);

enum class Check {
    Accepted,     // name and password right
    WrongCase,    // the password differs from the stored one only in letter case
    Refused,      // no such user, or a wrong password
};
struct LoginResult
{
    Check check = Check::Refused;
    QString storedName;   // the name as stored, when accepted
};
LoginResult checkLogin(const QList<UserRecord> &users, const QString &name, const QString &password);

// Adds the user, or replaces the stored user of the same name (in any letter
// case) by one with the name as typed now: one transaction. On failure
// nothing changes and whyNot tells why, in the failure table's words for
// place (what the clerk does again).
bool save(const QString &name, const QString &password, QString *whyNot,
          DbFailure::Place place = DbFailure::Place::Save);

} // namespace UserStore
