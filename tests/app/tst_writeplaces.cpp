// Every place that writes the database, met by another program that is
// changing it: past the moment it waits, each says its own lead and what it
// kept, and between them the failure table's cause, SQLite's code and the
// way on for that place.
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
#include <QPushButton>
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
};

const QList<Place> &places()
{
    static const QList<Place> all{
        {"a branch saved", [] { BranchStore::save({"00106", "Dilkusha", 0, "00018", {}}, true); },
         "The branch was not saved; the rows stored before are kept.", "save again", {}},
        {"a branch deleted", [] { BranchStore::remove("00105"); }, "The branch was not deleted.", "delete again", {}},
        {"an account added", [] { AccountStore::add({"A0199", "Cash", 2, "A1", "Y", "CO"}); },
         "The account was not saved; nothing was changed.", "save again", {}},
        {"a head saved", [] { HeadStore::save(*HeadStore::description("frmAdjustmentHead"), {"ADH9", "Other", "Cr"}); },
         "The head was not saved; the heads stored before are kept.", "save again", {}},
        {"a report note added", [] { ReportNotesStore::add({1, "A0101", "Cash", {}, {}, "Dr"}); },
         "The note was not saved.", "save again", {}},
        {"a report note changed", [] { ReportNotesStore::replace(1, "A0101", {1, "A0101", "Cash", {}, {}, "Cr"}); },
         "The note was not changed; the row stored before is kept.", "save again", {}},
        {"a report note deleted", [] { ReportNotesStore::remove(1, "A0101"); }, "The note was not deleted.",
         "delete again", {}},
        {"a statement's rows saved",
         [] {
             ReplaceRows("DELETE FROM TBL_ADJ_ENTRIES WHERE STR_BRANCH_CODE = ?", {"00105"},
                         "INSERT INTO TBL_ADJ_ENTRIES VALUES (?, ?, ?, ?, ?, ?)",
                         {{"00105", "ADH2", "Cr", QDate(2014, 12, 31), "00105", 5}});
         },
         "The record was not saved; the figures stored before are kept.", "save again", {}},
        {"a window's first rows", [] { AccountStore::seedRootsIfEmpty(); },
         "The first rows of this window's list could not be written; nothing was changed.", "open the window again",
         {}},
        {"last year's figures carried forward", [] { WrittenOff::carryForward(QDate(2008, 12, 31)); },
         "The opening balances were not carried forward; the figures stored before are kept.", "press Append again",
         {}},
        {"last year's fixed assets imported", [] { FixedAssets::importPreviousYear(); },
         "The previous year's figures were not imported; nothing was changed.", "press Append again", {}},
        {"a user saved",
         [] {
             Users w;
             w.findChild<QLineEdit *>("txtUserName")->setText("Karim");
             w.findChild<QLineEdit *>("txtPassword")->setText("Secret");
             w.findChild<QLineEdit *>("txtConfirmPassword")->setText("Secret");
             w.CmdSave_Click();
         },
         "The user was not saved; the stored user is unchanged.", "save again", {}},
        {"a branch picked", [] { frmSearch(nullptr).select(); },
         "The pick is taken, but it could not be marked in the branch list.", "pick the branch again", {}},
        {"a closing date deleted", [] { DateDeletion::run(DateDeletion::Mode::DateWise, QDate(2014, 12, 31), {}); },
         {}, "delete again", "Nothing has been deleted."},
        {"the older table imported", [] { FoxImport::run(); }, {}, "import again", "Nothing has been imported."},
    };
    return all;
}

} // namespace

class tst_writeplaces : public QObject
{
    Q_OBJECT
private slots:
    void anotherProgramChangingIt_data();
    void anotherProgramChangingIt();
};

void tst_writeplaces::anotherProgramChangingIt_data()
{
    QTest::addColumn<int>("place");
    for (int i = 0; i < places().size(); ++i)
        QTest::newRow(places()[i].name) << i;
}

void tst_writeplaces::anotherProgramChangingIt()
{
    QFETCH(int, place);
    const Place &p = places()[place];
    TestDatabase db;
    QVERIFY(db.isOpen());
    seedBranch(db, "00105", "Motijheel", 0);
    db.exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('A0101', '00105', '2014-12-31', 1500, 'Karim', "
            "'2015-01-02 10:00:00')");
    db.exec("INSERT INTO tbl_report_notes (note, str_account_code, head_group_name, cr_dr) VALUES (1, 'A0101', 'Cash', "
            "'Dr')");
    db.exec("INSERT INTO TBL_WRITTEN_OFF_LOAN_2007 VALUES ('00105', '2007-12-31', 100, 20, 5, 0)");
    db.exec("CREATE TABLE soa0607 (branch_cd TEXT, A0101 REAL)");
    db.exec("INSERT INTO soa0607 VALUES ('00105', 1500)");
    const QStringList before = tableRows("TBL_CLOSING_ENTRIES", "STR_ACCOUNT_CODE");
    const Seam<int> moment(DatabaseFile::setBusyWaitForTests, 50, -1);
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(db.file()).constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    MessageLog log;
    p.write();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QStringList said;
    if (!p.lead.isEmpty())
        said << p.lead;
    said << "Another program has the database open and is changing it." << "5    database is locked"
         << "Close that program, or let it finish, and " + p.again + ".";
    if (!p.tail.isEmpty())
        said << p.tail;
    QCOMPARE(log.texts(), QStringList{said.join("\n\n")});
    QCOMPARE(tableRows("TBL_CLOSING_ENTRIES", "STR_ACCOUNT_CODE"), before);
}

QTEST_MAIN(tst_writeplaces)
#include "tst_writeplaces.moc"
