#pragma once

#include "core/db/connection.h"
#include "core/db/programfolder.h"
#include "core/db/replacerows.h"
#include "core/values/messages.h"
#include "core/window/branchpicker.h"
#include "seam.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class DbConnection;

// ---- Seeds and message boxes ----------------------------------------------
//
// A test that seeds its data and goes on when a seed failed tests other data
// than it says. A failed seed therefore fails the running test at once,
// naming the statement, and stops the test program: it throws past QTest,
// which reports it and ends its log, to the program's main, which returns a
// failure after every object of the test has gone (their temporary folders
// with them). The main that QTEST_MAIN makes does so in every test that
// includes this file; a test with a main of its own calls runTests.
//
// Under runTests a message box that no test answers (no MessageLog or
// handler of the test's own) stops the test in the same way, naming its
// text, instead of waiting for a click that never comes. A test of the real
// box sets the empty handler for its length:
//     const Seam realBox(Messages::setHandler, Messages::Handler());

// Fails the running test with why and stops the test program.
[[noreturn]] void failSeed(const QString &why);
// Runs one seed statement with bound values on db, or fails as failSeed.
void seed(DbConnection &db, const QString &sql, const QVariantList &params = {});
// Runs a query with bound values on the application's connection, positioned
// before its first row. A query that fails stops the test as a failed seed
// does, naming the statement: a check over a broken query tests nothing.
QSqlQuery runQuery(const QString &sql, const QVariantList &params = {});
// QTest::qExec(tests, argc, argv), ending in a failure when a seed failed.
int runTests(QObject *tests, int argc, char **argv);

// ---- The sandbox ---------------------------------------------------------
//
// Every test program that links this support runs with ODBCSYSINI, ODBCINI
// and HOME in a temporary folder of its own (set before main), so that no
// test reads or writes the user's or the machine's ODBC files.

// That folder.
QString sandboxFolder();
// Which of ODBCSYSINI, ODBCINI and HOME is unset or names a path outside
// folder, said in one line; empty when all three lie inside. A child process
// that registers the data source checks it before its first ODBC call.
QString sandboxEscape(const QString &folder);

// Qt's own QTEST_MAIN, with runTests in place of QTest::qExec.
#undef QTEST_MAIN
#define QTEST_MAIN(TestObject)                                             \
    int main(int argc, char *argv[])                                       \
    {                                                                      \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>(); \
        QTEST_MAIN_SETUP()                                                 \
        TestObject tc;                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                         \
        return runTests(&tc, argc, argv);                                  \
    }

// Answers the message facade for a test and keeps every message shown,
// until it goes: then the handler it found answers again.
class MessageLog
{
public:
    MessageLog();
    ~MessageLog();
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    // Answers for the next Yes/No questions, in order; then defaultAnswer.
    void answer(Messages::Answer a) { m_answers.append(a); }
    void answerYes() { answer(Messages::Answer::Yes); }
    void answerNo() { answer(Messages::Answer::No); }
    // Enter on the question: its default button.
    void answerEnter() { m_answers.append(Key::Enter); }
    // Esc on the question: its escape button.
    void answerEscape() { m_answers.append(Key::Escape); }
    Messages::Answer defaultAnswer = Messages::Answer::Yes;

    const QList<Messages::Request> &shown() const { return m_shown; }
    QStringList texts() const;
    QString last() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    int count() const { return int(m_shown.size()); }
    void clear() { m_shown.clear(); }

private:
    QList<Messages::Request> m_shown;
    enum class Key { Enter, Escape };
    QList<std::variant<Messages::Answer, Key>> m_answers;
    Messages::Handler m_before;
};

// Answers the branch picker for a test in place of its dialog, and counts how
// often it was opened, until it goes: then the handler it found answers
// again. By default the user cancels it.
class PickerAnswers
{
public:
    explicit PickerAnswers(const QStringList &row = {QString()});
    ~PickerAnswers();
    PickerAnswers(const PickerAnswers &) = delete;
    PickerAnswers &operator=(const PickerAnswers &) = delete;

    // What every later opening returns: the row picked, its code first; {""} is Cancel.
    void answer(const QStringList &row) { m_row = row; }
    int opened() const { return m_opened; }

private:
    QStringList m_row;
    int m_opened = 0;
    BranchPicker::Handler m_before;
};

// Changes the store once, as the next save begins: after the window's own
// look before the save, before the look inside the save's transaction.
class ChangeAsSaveBegins
{
public:
    explicit ChangeAsSaveBegins(std::function<void()> change)
        : m_ran(std::make_shared<bool>(false)),
          m_seam(setBeforeSaveTransactionForTests, [ran = m_ran, change = std::move(change)] {
              if (!*ran) {
                  *ran = true;
                  change();
              }
          })
    {
    }
    bool ran() const { return *m_ran; }

private:
    std::shared_ptr<bool> m_ran;
    Seam<std::function<void()>> m_seam;
};

// A fresh program folder with a new database built from the schema, open on
// the application's connection for the length of a test.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();

    bool isOpen() const;
    QString folder() const { return m_dir.path(); }
    QString file() const;

    // Runs one seed statement with bound values, as seed() does: true, or
    // the test stops.
    bool exec(const QString &sql, const QVariantList &params = {});
    // First column of the first row of a query (null when no row); a query
    // that fails stops the test, as runQuery.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    int count(const QString &table, const QString &where = QString(), const QVariantList &params = {});

private:
    QTemporaryDir m_dir;
    // The program folder and the data source are the test's own while it
    // lives: no test reads or writes the machine's ODBC configuration.
    Seam<const QString &> m_folder{ProgramFolder::setPath, m_dir.path(), ProgramFolder::path()};
    Seam<DataSourceResolver> m_dataSource{setDataSourceResolver,
                                          [](QString *) { return ProgramFolder::databaseFile(); }};
};

// The rows of a table on the application's connection in the order given,
// one line a row: the columns' values joined by blanks, a null as "null".
QStringList tableRows(const QString &table, const QString &order, const QString &columns = QStringLiteral("*"));

// Seeds a branch row.
void seedBranch(TestDatabase &db, const QString &code, const QString &name, int type,
                const QString &ctrl = QStringLiteral("00018"));
// Seeds an account row.
void seedAccount(TestDatabase &db, const QString &code, const QString &name, int level,
                 const QString &parent, const QString &transactional, const QString &accountFor = QString());
