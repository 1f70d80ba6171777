/*
 * Opens a second SQLite connection to a database file and holds a transaction on it, so that a
 * test can see how the program under test behaves when the database is locked. hold runs one of
 * the three begin texts, finish commits, and letGo rolls back any open transaction; the destructor
 * calls letGo before closing, so no lock outlives the object. The free functions build the message
 * text expected for each kind of hold and add one data row per hold for a save and for a read
 * step.
 */
#include "anotherprogram.h"

#include <QFile>
#include <QTest>
#include <QtGlobal>

#include <sqlite3.h>

// These texts are compared as strings in the message functions below, so they also serve to tell
// which hold a data row uses.
const char *const AnotherProgram::Writer = "BEGIN IMMEDIATE";
// A plain BEGIN takes no lock until something is read, so the SELECT is what makes the reader hold
// a shared lock.
const char *const AnotherProgram::Reader = "BEGIN; SELECT count(*) FROM sqlite_master";
const char *const AnotherProgram::Exclusive = "BEGIN EXCLUSIVE";

AnotherProgram::AnotherProgram(const QString &file)
{
    // SQLite may hand back a handle even when opening fails, so the handle is closed and then set
    // to null; hold and finish then return false.
    if (sqlite3_open(QFile::encodeName(file).constData(), &m_db) != SQLITE_OK) {
        qWarning("another program could not open %s", qPrintable(file));
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

AnotherProgram::~AnotherProgram()
{
    // Rolls back before closing, so the lock ends with the object.
    letGo();
    sqlite3_close(m_db);
}

bool AnotherProgram::hold(const QString &sql)
{
    if (!m_db)
        return false;
    char *error = nullptr;
    // Any error text from sqlite3_exec is allocated by SQLite and must be freed with sqlite3_free,
    // which accepts null.
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    qWarning("another program could not run %s: %s", qPrintable(sql), error ? error : "");
    sqlite3_free(error);
    return false;
}

bool AnotherProgram::finish()
{
    return m_db && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void AnotherProgram::letGo()
{
    // sqlite3_get_autocommit returns zero only while a transaction is open, so ROLLBACK runs only
    // when there is something to undo.
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

QString toldOfAnotherProgram(const QString &holds, const QString &again)
{
    QString cause = QStringLiteral("Another program has the database open and is changing it.");
    QString wayOn = QStringLiteral("Close that program, or let it finish, and %1.");
    if (holds == QLatin1String(AnotherProgram::Reader)) {
        cause = QStringLiteral("Another program is reading the database, and a change can be written only once it "
                               "has finished.");
        wayOn = QStringLiteral("Close that program, or let it finish reading, and %1.");
    } else if (holds == QLatin1String(AnotherProgram::Exclusive)) {
        cause = QStringLiteral("Another program keeps the database locked for itself, so that no other program may "
                               "read or change it.");
        wayOn = QStringLiteral("Close that program, and %1.");
    }
    // The result has three paragraphs separated by blank lines; the middle one is the same for
    // every hold.
    return QStringList{cause, QStringLiteral("5    database is locked"), wayOn.arg(again)}.join(QStringLiteral("\n\n"));
}

QString notSavedBeside(const QString &holds)
{
    return QStringLiteral("The record was not saved; the figures stored before are kept.\n\n")
        + toldOfAnotherProgram(holds, QStringLiteral("save again"));
}

const char *whoHolds(const QString &holds)
{
    if (holds == QLatin1String(AnotherProgram::Exclusive))
        return "exclusively";
    return holds == QLatin1String(AnotherProgram::Reader) ? "a reader" : "a writer";
}

void addAnotherProgramRows(const QString &read, const char *step)
{
    for (const QString holds : {AnotherProgram::Reader, AnotherProgram::Writer, AnotherProgram::Exclusive}) {
        const bool exclusive = holds == QLatin1String(AnotherProgram::Exclusive);
        // Each hold adds two rows, holding the hold's text, the step and the expected message; for
        // the read step, only an exclusive hold expects a message and the other holds expect an
        // empty text.
        QTest::addRow("%s before Save", whoHolds(holds)) << holds << QStringLiteral("save") << notSavedBeside(holds);
        QTest::addRow("%s before the %s's Enter", whoHolds(holds), step)
            << holds << read << (exclusive ? toldOfAnotherProgram(holds, QStringLiteral("try again")) : QString());
    }
}
