#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// Another program on a database file: a connection of its own, outside the
// application's, that keeps what it takes (a write lock, the database for
// itself, an open read) until it lets go or goes.
class AnotherProgram
{
public:
    // What it holds, as that program runs it.
    static const char *const Writer;      // it is changing the database
    static const char *const Reader;      // it is reading the database
    static const char *const Exclusive;   // it keeps the database for itself

    explicit AnotherProgram(const QString &file);
    ~AnotherProgram();
    AnotherProgram(const AnotherProgram &) = delete;
    AnotherProgram &operator=(const AnotherProgram &) = delete;

    bool isOpen() const { return m_db != nullptr; }
    // Runs sql (one of the above, or any other); false, with the failure
    // warned about, when it could not.
    bool hold(const QString &sql);
    // Commits what it holds: a change of its own is then in the database.
    bool finish();
    // Ends what it holds, changing nothing.
    void letGo();

private:
    sqlite3 *m_db = nullptr;
};

// What the clerk is told of another program holding one of the above,
// met past the moment it is waited for: the cause, SQLite's code and the
// way on, ending in what to do again ("save again"). Saved: after the lead
// of a Save that failed.
QString toldOfAnotherProgram(const QString &holds, const QString &again);
QString notSavedBeside(const QString &holds);

// How a data tag names what another program holds: "a reader", "a writer", "exclusively".
const char *whoHolds(const QString &holds);
// A row for each lock held before Save and before the Enter of a step that
// reads (when: "save" or read; "before the <step>'s Enter"), with what the
// clerk is told (said: empty for nothing). Only a program that keeps the
// database for itself stops a read. The columns are holds, when, said.
void addAnotherProgramRows(const QString &read, const char *step);
