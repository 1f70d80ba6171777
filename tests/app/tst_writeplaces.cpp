// Every place that writes the database, met by another program that is
// changing it or reading it: past the moment it waits, each says its own lead
// and what it kept, and between them the failure table's cause, SQLite's code
// and the way on for that place; and nothing of the database has changed.
// Once that program has let go, the same write goes through and changes the
// tables the place writes, and only those: so each row's comparison is one
// that the place's write would fail.
#include "core/db/appstate.h"
#include "core/db/databasefile.h"
#include "core/db/replacerows.h"
#include "core/shell/users.h"
#include "core/window/frmsearch.h"
#include "datafiles/datedeletion.h"
#include "datafiles/foximport.h"
#include "masterdata/accountstore.h"
#include "masterdata/branchstore.h"
#include "masterdata/headstore.h"
#include "masterdata/reportnotesstore.h"
#include "statements/fixedassets.h"
#include "statements/writtenoff.h"
#include "testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <functional>
#include <sqlite3.h>

namespace {

struct Place
{
    const char *name;
    std::function<void()> write;
    QString lead;       // the place's own, before the table's words
    QString again;      // what its way on names to do again
    QString tail;       // what it kept, after them
    QStringList writes; // the tables its write changes, once nothing holds it back
};

const QList<Place> &places()
{
    static const QList<Place> all{
        {"a branch saved", [] { BranchStore::save({"00106", "Dilkusha", 0, "00018", {}}, true); },
         "The branch was not saved; the rows stored before are kept.", "save again", {}, {"TBL_BRANCH"}},
        {"a branch deleted", [] { BranchStore::remove("00105"); }, "The branch was not deleted.", "delete again", {}, {"TBL_BRANCH"}},
        {"an account added", [] { AccountStore::add({"A0199", "Cash", 2, "A1", "Y", "CO"}); },
         "The account was not saved; nothing was changed.", "save again", {}, {"TBL_ACCOUNT"}},
        {"a head saved", [] { HeadStore::save(*HeadStore::description("frmAdjustmentHead"), {"ADH9", "Other", "Cr"}); },
         "The head was not saved; the heads stored before are kept.", "save again", {}, {"TBL_ADJ_HEAD"}},
        {"a report note added", [] { ReportNotesStore::add({1, "A0101", "Cash", {}, {}, "Dr"}); },
         "The note was not saved.", "save again", {}, {"tbl_report_notes"}},
        {"a report note changed", [] { ReportNotesStore::replace(1, "A0101", {1, "A0101", "Cash", {}, {}, "Cr"}); },
         "The note was not changed; the row stored before is kept.", "save again", {}, {"tbl_report_notes"}},
        {"a report note deleted", [] { ReportNotesStore::remove(1, "A0101"); }, "The note was not deleted.",
         "delete again", {}, {"tbl_report_notes"}},
        {"a statement's rows saved",
         [] {
             ReplaceRows("DELETE FROM TBL_ADJ_ENTRIES WHERE STR_BRANCH_CODE = ?", {"00105"},
                         "INSERT INTO TBL_ADJ_ENTRIES VALUES (?, ?, ?, ?, ?, ?)",
                         {{"00105", "ADH2", "Cr", QDate(2014, 12, 31), "00105", 5}});
         },
         "The record was not saved; the figures stored before are kept.", "save again", {}, {"TBL_ADJ_ENTRIES"}},
        {"a window's first rows", [] { AccountStore::seedRootsIfEmpty(); },
         "The first rows of this window's list could not be written; nothing was changed.", "open the window again",
         {}, {"TBL_ACCOUNT"}},
        {"last year's figures carried forward", [] { WrittenOff::carryForward(QDate(2008, 12, 31)); },
         "The opening balances were not carried forward; the figures stored before are kept.", "press Append again",
         {}, {"TBL_WRITTEN_OFF_LOAN"}},
        {"last year's fixed assets imported", [] { FixedAssets::importPreviousYear(); },
         "The previous year's figures were not imported; nothing was changed.", "press Append again", {}, {"TBL_ASSETS_ENTRIES"}},
        {"a user saved",
         [] {
             Users w;
             w.findChild<QLineEdit *>("txtUserName")->setText("Karim");
             w.findChild<QLineEdit *>("txtPassword")->setText("Secret");
             w.findChild<QLineEdit *>("txtConfirmPassword")->setText("Secret");
             w.CmdSave_Click();
         },
         "The user was not saved; the stored user is unchanged.", "save again", {}, {"TBL_USERS"}},
        {"a branch picked", [] { frmSearch(nullptr).select(); },
         "The pick is taken, but it could not be marked in the branch list.", "pick the branch again", {}, {"TBL_BRANCH"}},
        {"a closing date deleted", [] { DateDeletion::run(DateDeletion::Mode::DateWise, QDate(2014, 12, 31), {}); },
         {}, "delete again", "Nothing has been deleted.", {"TBL_CLOSING_ENTRIES"}},
        {"the older table imported", [] { FoxImport::run(); }, {}, "import again", "Nothing has been imported.", {"TBL_CLOSING_ENTRIES"}},
    };
    return all;
}

// Every table's rows, each table's in an order of their own: two looks are
// equal when no row of any table was added, removed or changed between them.
QMap<QString, QStringList> everyTable()
{
    QMap<QString, QStringList> all;
    QSqlQuery tables = runQuery("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        QStringList rows = tableRows('"' + table + '"', "1");
        rows.sort();
        all.insert(table, rows);
    }
    return all;
}

QStringList tablesChanged(const QMap<QString, QStringList> &before, const QMap<QString, QStringList> &after)
{
    QStringList changed;
    for (auto t = after.cbegin(); t != after.cend(); ++t)
        if (before.value(t.key()) != t.value())
            changed << t.key();
    return changed;
}

} // namespace

class tst_writeplaces : public QObject
{
    Q_OBJECT
private slots:
    void anotherProgramUsingIt_data();
    void anotherProgramUsingIt();
};

void tst_writeplaces::anotherProgramUsingIt_data()
{
    QTest::addColumn<int>("place");
    // A program changing the database stops the write as it begins; one
    // reading it lets the write run, and stops only its commit.
    QTest::addColumn<bool>("reading");
    for (int i = 0; i < places().size(); ++i) {
        QTest::addRow("%s, changing", places()[i].name) << i << false;
        QTest::addRow("%s, reading", places()[i].name) << i << true;
    }
}

void tst_writeplaces::anotherProgramUsingIt()
{
    QFETCH(int, place);
    QFETCH(bool, reading);
    const Place &p = places()[place];
    TestDatabase db;
    QVERIFY(db.isOpen());
    seedBranch(db, "00105", "Motijheel", 0);
    db.exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('A0101', '00105', '2014-12-31', 1500, 'Karim', "
            "'2015-01-02 10:00:00')");
    db.exec("INSERT INTO tbl_report_notes (note, str_account_code, head_group_name, cr_dr) VALUES (1, 'A0101', 'Cash', "
            "'Dr')");
    db.exec("INSERT INTO TBL_WRITTEN_OFF_LOAN_2007 VALUES ('00105', '2007-12-31', 100, 20, 5, 0)");
    db.exec("INSERT INTO TBL_ASSETS_ENTRIES_2007 VALUES ('00105', '00105', 'ASH1', 900, 100, 0, 50)");
    db.exec("CREATE TABLE soa0607 (branch_cd TEXT, A0101 REAL)");
    db.exec("INSERT INTO soa0607 VALUES ('00105', 1500)");
    const QMap<QString, QStringList> before = everyTable();
    const Seam<int> moment(DatabaseFile::setBusyWaitForTests, 50, -1);
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(db.file()).constData(), &other), SQLITE_OK);
    const char *hold = reading ? "BEGIN; SELECT count(*) FROM TBL_BRANCH" : "BEGIN IMMEDIATE";
    QCOMPARE(sqlite3_exec(other, hold, nullptr, nullptr, nullptr), SQLITE_OK);
    MessageLog log;
    p.write();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QCOMPARE(tablesChanged(before, everyTable()), QStringList());
    QStringList said;
    if (!p.lead.isEmpty())
        said << p.lead;
    if (reading)
        said << "Another program is reading the database, and a change can be written only once it has finished."
             << "5    database is locked" << "Close that program, or let it finish reading, and " + p.again + ".";
    else
        said << "Another program has the database open and is changing it." << "5    database is locked"
             << "Close that program, or let it finish, and " + p.again + ".";
    if (!p.tail.isEmpty())
        said << p.tail;
    QCOMPARE(log.texts(), QStringList{said.join("\n\n")});

    p.write();
    QCOMPARE(tablesChanged(before, everyTable()), p.writes);
}

QTEST_MAIN(tst_writeplaces)
#include "tst_writeplaces.moc"
