// What the exchange tells the clerk, from what the append found: the ways
// on it offers follow from the facts of this database alone, and a run's
// report names every folder once, a few in its text and all in its details.
#include "datafiles/exchangewords.h"

#include <QTest>

using namespace ExchangeWords;

namespace {
// The closing date of every row; the expected texts show it as 31/12/2014, and the folder names
// carry it as _31_12_2014.
const QDate closing(2014, 12, 31);
} // namespace

// Four data-driven tests, each fed its rows by the _data slot of the same name, which QTest runs
// first.
class tst_exchangewords : public QObject
{
    Q_OBJECT
private slots:
    void refusals_data();
    void refusals();
    void carriedWays_data();
    void carriedWays();
    void runReport_data();
    void runReport();
    void clearing_data();
    void clearing();
};

// Each row pairs a refusal cause with the whole sentence expected for it. Every sentence opens
// with the same lead naming the file that refusals() sets.
void tst_exchangewords::refusals_data()
{
    using C = Refusal::Cause;
    // The cause is carried as an int and cast back to Refusal::Cause in refusals().
    QTest::addColumn<int>("cause");
    QTest::addColumn<QString>("said");
    const QString file = "The data file TBL_MATURITY_31_12_2014.txt cannot be appended: ";
    QTest::newRow("a listed file missing")
        << int(C::ListedFileMissing) << file + "it is missing from the folder, whose list CONTENTS.txt names it with 7 rows";
    QTest::newRow("a file of a table listed as emptied")
        << int(C::EmptiedFilePresent)
        << file + "the folder's list CONTENTS.txt gives the table TBL_MATURITY no rows, so the file is not one the "
                  "folder was made with";
    QTest::newRow("a file other than its entry")
        << int(C::NotAsListed)
        << file + "it differs from its entry in the folder's list CONTENTS.txt, so it is not the file the folder was "
                  "made with. Copy the folder here again whole from the sending office, or have it created again there";
    // The office, table and date in this text are the ones refusals() puts on the Refusal, 00106
    // and 30/06/2014. The missing-file row likewise takes its 7 rows from r.count.
    QTest::newRow("another office's slice") << int(C::OtherSlice) << file + "it carries the table TBL_MATURITY of office 00106 for 30/06/2014";
    QTest::newRow("rows of another office") << int(C::RowsOfAnother) << file + "it holds rows of another office or closing date";
    QTest::newRow("a half-written file")
        << int(C::HalfWritten)
        << file + "a run of Create Data File that was stopped before its end left it half written, so the folder is "
                  "unfinished. Create the folder again at the sending office (Create Data File, office 00105, "
                  "31/12/2014), and append the new one";
}

// A single Refusal is filled with every field, whatever its cause, so each cause can draw on those
// its sentence names. The half-written row also names the sender 00105 and the closing date passed
// to refusal().
void tst_exchangewords::refusals()
{
    QFETCH(int, cause);
    QFETCH(QString, said);
    Refusal r{Refusal::Cause(cause)};
    r.file = "TBL_MATURITY_31_12_2014.txt";
    r.table = "TBL_MATURITY";
    r.code = "00106";
    r.count = 7;
    r.date = QDate(2014, 6, 30);
    // nothingAppended() is expected to add a full stop to the refusal and then a line naming the
    // folder that was not appended.
    QCOMPARE(nothingAppended(refusal(r, "00105", closing), "Data_file_00105_31_12_2014"),
             said + ".\nNothing was appended from the folder Data_file_00105_31_12_2014.");
}

void tst_exchangewords::carriedWays_data()
{
    // carriedWays() turns these letters into flags on a CarriedOffice, in any order. "mbo", for
    // instance, sets senderMayKeep, branch and keepsOthers, and leaves the office known.
    QTest::addColumn<QString>("facts");   // m: the sender may keep; k: keepable; b: a branch; o: keeps others; u: unknown here
    QTest::addColumn<QString>("keptBy");
    QTest::addColumn<QString>("office");
    QTest::addColumn<QString>("ways");
    // The way on for the rows that have no other: %1 takes the carried office's code.
    const QString again = "Office 00105 can create the folder again without them, once it no longer keeps %1 in Branches";
    // With "mk" and no keeper, the sender may take the office straight away. The next row adds
    // keeper 00110, which must give it up first.
    QTest::newRow("a GM office kept by no one") << "mk" << "" << "00107" << "Key 00107 under 00105 in Branches";
    QTest::newRow("a GM office kept by another main branch")
        << "mk" << "00110" << "00107" << "In Branches, take 00107 off the offices 00110 keeps and key it under 00105";
    QTest::newRow("not in Branches")
        << "mu" << "" << "00107" << "Enter 00107 in Branches as a regional, principal or GM office and key it under 00105";
    // Same facts as the row above, but the four-digit code 0107 turns the answer into the fallback
    // text.
    QTest::newRow("not in Branches, a code no new office takes") << "mu" << "" << "0107" << again.arg("0107");
    QTest::newRow("a branch") << "mb" << "" << "00107" << "Delete the data of 00107 for 31/12/2014 first (Delete Data, Branch Wise)";
    QTest::newRow("a branch that keeps others") << "mbo" << "" << "00107" << again.arg("00107");
    // Without 'm' the sender may keep no one, so even a keepable GM office gets the fallback text.
    QTest::newRow("a sender that may keep no one, a GM office")
        << "k" << "" << "00107" << again.arg("00107");
}

void tst_exchangewords::carriedWays()
{
    QFETCH(QString, facts);
    QFETCH(QString, keptBy);
    QFETCH(QString, office);
    QFETCH(QString, ways);
    CarriedOffice f;
    f.office = office;
    f.sender = "00105";
    f.date = closing;
    f.senderMayKeep = facts.contains('m');
    // Here 'u' is the only letter that clears a flag: a facts string without it leaves the office
    // known.
    f.known = !facts.contains('u');
    f.keepable = facts.contains('k');
    f.branch = facts.contains('b');
    f.keepsOthers = facts.contains('o');
    f.keptBy = keptBy;
    QCOMPARE(ExchangeWords::carriedWays(f), ways);
}

// inPart is true when a list passes five names. With 9 refused, for example, the text names five
// of them and the details name all nine.
void tst_exchangewords::runReport_data()
{
    QTest::addColumn<int>("refused");   // folders refused
    QTest::addColumn<int>("kept");      // kept offices' folders appended but for their closing entries
    QTest::addColumn<bool>("inPart");
    QTest::newRow("nothing to add") << 0 << 0 << false;
    QTest::newRow("one of each") << 1 << 1 << false;
    QTest::newRow("refused named in part") << 9 << 1 << true;
    QTest::newRow("kept named in part") << 0 << 9 << true;
}

// The refused folders come first, then the kept ones, numbered from 10001. One more appended
// folder carries a cause that must not be reported.
void tst_exchangewords::runReport()
{
    QFETCH(int, refused);
    QFETCH(int, kept);
    QFETCH(bool, inPart);
    QList<DataExchange::AppendResult> results;
    for (int i = 0; i < refused + kept; ++i) {
        DataExchange::AppendResult r;
        r.folder = QStringLiteral("/in/Data_file_%1_31_12_2014").arg(10001 + i);
        // With refused 9 and kept 1, folders 10001 to 10009 are refused and 10010 is appended but
        // kept under 10100.
        r.status = i < refused ? DataExchange::AppendStatus::Refused : DataExchange::AppendStatus::Appended;
        if (i < refused)
            r.cause = "it is incomplete";
        else
            r.keptUnder = "10100";
        results << r;
    }
    // An appended folder's cause is no refusal.
    DataExchange::AppendResult appended;
    appended.folder = "/in/Data_file_10200_31_12_2014";
    appended.status = DataExchange::AppendStatus::Appended;
    appended.cause = "not a refusal";
    results << appended;

    QString details;
    const QString text = ExchangeWords::runReport(results, closing, &details);
    // The text is empty only when nothing was refused or kept. The extra appended folder alone
    // adds nothing.
    QCOMPARE(text.isEmpty(), refused + kept == 0);
    QCOMPARE(text.contains("not a refusal"), false);
    // The details are filled only when some list is cut short.
    QCOMPARE(!details.isEmpty(), inPart);
    if (refused > 0)
        QVERIFY2(text.startsWith(refused == 1 ? QStringLiteral("1 folder was not appended:\n")
                                              : QStringLiteral("%1 folders were not appended:\n").arg(refused)),
                 qPrintable(text));
    for (int i = 0; i < refused + kept; ++i) {
        const QString name = QStringLiteral("Data_file_%1_31_12_2014").arg(10001 + i);
        // Each folder once: in the text while the list is short, always in the details.
        QCOMPARE(text.count(name + ": "), !inPart || i < 5 || (i >= refused && i - refused < 5) ? 1 : 0);
        if (inPart)
            QCOMPARE(details.count(name + ": "), 1);
    }
    if (kept > 0)
        QVERIFY2(text.contains(kept == 1 ? QStringLiteral("The closing entries of 1 folder were not appended:\n")
                                         : QStringLiteral("The closing entries of %1 folders were not appended:\n").arg(kept)),
                 qPrintable(text));
    // A cut list ends by pointing to the details, where all its folders are.
    if (inPart)
        QVERIFY(text.contains("others (all "));
}

void tst_exchangewords::clearing_data()
{
    // Per folder of the root: d deleted, n not appended, s not set aside, w set aside but not deleted whole;
    // c not appended, a copy of the first folder under its name in other letter case.
    QTest::addColumn<QString>("outcomes");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("failed");
    // %1 takes the folder's index in the row, so index 0 gives Data_file_10000 and index 8 gives
    // Data_file_10008.
    const QString notSetAside = "The folder /in/Data_file_1000%1_31_12_2014 has been appended, but could not be "
                                "deleted: Permission denied. It stays where it is, and the next All run appends it "
                                "again; delete it by hand to have it gone.";
    const QString notDeleted = "The folder /in/Data_file_1000%1_31_12_2014 has been appended and set aside as "
                               "/in/.cleared-Data_file_1000%1_31_12_2014, where no run reads it, but could not be "
                               "deleted whole: Permission denied. Delete what is left of it by hand.";
    // A root whose folders were all deleted and an empty root both give the success text, with
    // failed false.
    QTest::newRow("all deleted") << "dd" << "All folder append successfully" << false;
    QTest::newRow("none in the root") << "" << "All folder append successfully" << false;
    QTest::newRow("one not appended")
        << "dnd" << "Br/PO/RO code : 10001_31_12_2014 not append in database" << false;
    // Named whole: its office and date are those of the folder appended.
    QTest::newRow("a copy of an appended folder not appended")
        << "dnc" << "Br/PO/RO code : 10001_31_12_2014 , data_file_10000_31_12_2014 not append in database" << false;
    // A folder that could not go is named, and the run goes on with the others.
    QTest::newRow("one not set aside, one not appended")
        << "sn" << notSetAside.arg(0) + "\n\nBr/PO/RO code : 10001_31_12_2014 not append in database" << true;
    // In "sdw", folder 0 could not be set aside and folder 2 was set aside but not deleted. Both
    // are named, one blank line apart, and the deleted folder 1 is not mentioned.
    QTest::newRow("two that could not go") << "sdw" << notSetAside.arg(0) + "\n\n" + notDeleted.arg(2) << true;
    QStringList nine;
    for (int i = 0; i < 9; ++i)
        nine << notSetAside.arg(i);
    // Nine folders that could not go: the first five are named, and 9 − 5 = 4 others point to the
    // details.
    QTest::newRow("nine that could not go, named in part")
        << "sssssssss" << QStringList(nine.mid(0, 5)).join("\n\n") + "\n\n... and 4 others (all 9 under Show Details)"
        << true;
}

// What the clearing after an All run did, folder by folder: what could not
// go first, then what the run did not append, or all gone.
void tst_exchangewords::clearing()
{
    QFETCH(QString, outcomes);
    QFETCH(QString, said);
    QFETCH(bool, failed);
    using Outcome = DataExchange::Clearing::Outcome;
    QList<DataExchange::Clearing> cleared;
    for (int i = 0; i < outcomes.size(); ++i) {
        // emplace_back returns a reference to the new Clearing, which is then filled in place.
        DataExchange::Clearing &c = cleared.emplace_back();
        c.folder = QStringLiteral("/in/Data_file_1000%1_31_12_2014").arg(i);
        const char o = outcomes[i].toLatin1();
        // 'c' swaps the path for the first folder's name in lower case, so it names the same
        // office and date as folder 10000.
        if (o == 'c')
            c.folder = "/in/data_file_10000_31_12_2014";
        // Any letter other than d, n, c or s falls to NotDeleted, which is the 'w' case.
        c.outcome = o == 'd' ? Outcome::Deleted : o == 'n' || o == 'c' ? Outcome::NotAppended
                  : o == 's' ? Outcome::NotSetAside : Outcome::NotDeleted;
        if (o == 's' || o == 'w')
            c.problem = "Permission denied";
        if (o == 'w')
            c.aside = QStringLiteral("/in/.cleared-Data_file_1000%1_31_12_2014").arg(i);
    }
    QString details;
    // wasFailed starts out as the opposite of the expected value, so the compare below passes only
    // if clearing() sets it.
    bool wasFailed = !failed;
    QCOMPARE(ExchangeWords::clearing(cleared, &details, &wasFailed), said);
    QCOMPARE(wasFailed, failed);
    // Each folder's "could not be deleted" line goes to the details only when the text is cut, so
    // the nine-folder row expects 9 and every other row expects 0.
    QCOMPARE(details.count("could not be deleted"), said.contains("others (all ") ? outcomes.size() : 0);
}

// QTEST_MAIN supplies main(), which creates the application object and runs every private slot.
QTEST_MAIN(tst_exchangewords)
#include "tst_exchangewords.moc"
