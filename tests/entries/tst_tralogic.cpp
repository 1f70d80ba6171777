/*
 * Qt Test cases for TRA entry logic, each run against a new TestDatabase made in init and deleted
 * in cleanup. They cover the input checks and number and amount parsing in TraEntries, saving and
 * reading rows of TBL_tra, and reference figures summed from TBL_CLOSING_ENTRIES. They also cover
 * how inputs become LoadPlan places and back, and the wording TraWords builds from those places.
 * The helpers below build a known-good TraInput and variants with one member replaced by index.
 * Data rows name members by that index, so every members array here must list TraInput's members
 * in the same order, 0 to 7. MessageLog instances capture reported messages, so tests can assert
 * how many appeared and what the last one said.
 */
#include "core/db/appstate.h"
#include "core/values/dates.h"
#include "entries/traentries.h"
#include "testsupport.h"

#include <QTest>

// Needed so QTest::addColumn and QFETCH can carry TraField and LoadPlan::Ask values in data rows.
Q_DECLARE_METATYPE(TraField)
Q_DECLARE_METATYPE(LoadPlan::Ask)

namespace {
// An input that check accepts, as checks asserts before every row. Its key parts match key()'s
// defaults: type "1", dates 31/12, 15/12 and 20/12/2014, Tr type "10", branch "00105" and TRA No.
// 123, with amount 600.
TraInput goodInput()
{
    return {"1", "31/12/2014", "15/12/2014", "20/12/2014", "10", "00105", "123", "600"};
}

// The good input with one member (in TraInput's order) changed.
TraInput changed(int field, const QString &value)
{
    // field must be 0 to 7, indexing the array below. For example, changed(6, "45") gives the good
    // input with TRA No. "45".
    TraInput in = goodInput();
    QString *members[] = {&in.traType, &in.closingDate, &in.originatingDate, &in.respondingDate,
                          &in.trType, &in.branch, &in.traNo, &in.amount};
    *members[field] = value;
    return in;
}

// key() is the key of the good input. key(124) differs only in TRA No., and key(123, "50") only in
// Tr type, so each names a separate row.
TraKey key(qint64 no = 123, const QString &trType = "10")
{
    return {"1", QDate(2014, 12, 31), QDate(2014, 12, 15), QDate(2014, 12, 20), trType, "00105", no};
}
} // namespace

// Each test body opens its own MessageLog, so log counts cover only that test's messages.
class tst_tralogic : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    // Qt pairs each name_data slot with the slot of the same name and runs that slot once per row
    // it adds.
    void checks_data();
    void checks();
    void traNumber_data();
    void traNumber();
    void amountForms_data();
    void amountForms();
    void saveReplacesKeyByOneRow();
    void failedSaveKeepsStoredRow();
    void referenceFigures();
    void missingPartsReachNoQuery();
    void entryPlaces_data();
    void entryPlaces();
    void entryWords_data();
    void entryWords();
    void readWords_data();
    void readWords();
    void readNamesEntriesApart_data();
    void readNamesEntriesApart();

private:
    // Owned here; a new one is made in init and deleted in cleanup, so rows written by one test
    // are not seen by the next.
    TestDatabase *m_db = nullptr;
};

void tst_tralogic::init()
{
    m_db = new TestDatabase;
}

void tst_tralogic::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void tst_tralogic::checks_data()
{
    // 0 is traType and 7 is amount, matching the members array in checks.
    QTest::addColumn<int>("field");        // the TraInput member changed, in order
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<TraField>("focus");
    QTest::newRow("type empty") << 0 << "" << "Provide TRA Type code." << TraField::TraType;
    QTest::newRow("type 3") << 0 << "3" << "Invalid TRA Type." << TraField::TraType;
    QTest::newRow("type blank") << 0 << " " << "Invalid TRA Type." << TraField::TraType;
    QTest::newRow("closing empty") << 1 << "" << "Provide closing date." << TraField::ClosingDate;
    QTest::newRow("closing not a date") << 1 << "31/02/2014" << "Wrong date entry" << TraField::ClosingDate;
    QTest::newRow("originating empty") << 2 << "" << "Provide originating date." << TraField::ClosingDate;
    QTest::newRow("originating not a date") << 2 << "abc" << "Wrong date entry" << TraField::OriginatingDate;
    QTest::newRow("responding empty") << 3 << "" << "Provide responding date." << TraField::ClosingDate;
    QTest::newRow("tr type empty") << 4 << "" << "Provide Transaction Type code." << TraField::TrType;
    QTest::newRow("tr type 20") << 4 << "20" << "Invalid Tr Type." << TraField::TrType;
    QTest::newRow("tr type letters") << 4 << "ab" << "Invalid Tr Type." << TraField::TrType;
    QTest::newRow("branch empty") << 5 << "" << "Provide branch code." << TraField::Branch;
    QTest::newRow("tra no empty") << 6 << "" << "Provide TRA No." << TraField::TraNo;
    QTest::newRow("tra no minus") << 6 << "-" << "Invalid TRA No." << TraField::TraNo;
    QTest::newRow("tra no point") << 6 << "." << "Invalid TRA No." << TraField::TraNo;
    QTest::newRow("tra no letters") << 6 << "12ab" << "Invalid TRA No." << TraField::TraNo;
    // Nineteen digits, one above the largest TRA number the message names, so it is refused as too
    // large rather than as invalid.
    QTest::newRow("tra no too large") << 6 << "1000000000000000000"
                                      << "The TRA No. is too large: it must be a TRA number (a whole number from 0 "
                                         "to 999999999999999999)."
                                      << TraField::TraNo;
    QTest::newRow("amount empty") << 7 << "" << "Provide Amount." << TraField::Amount;
    // Zero and a lone minus count as no amount, so they are refused with "Provide" rather than
    // "Invalid".
    QTest::newRow("amount zero") << 7 << "0.00" << "Provide Amount." << TraField::Amount;
    QTest::newRow("amount minus") << 7 << "-" << "Provide Amount." << TraField::Amount;
    QTest::newRow("amount two points") << 7 << "1.2.3" << "Invalid Amount." << TraField::Amount;
    QTest::newRow("amount trailing minus") << 7 << "5-" << "Invalid Amount." << TraField::Amount;
    // Sixteen nines are refused with the same "Invalid Amount." message as a malformed amount.
    QTest::newRow("amount too large") << 7 << "9999999999999999" << "Invalid Amount." << TraField::Amount;
}

void tst_tralogic::checks()
{
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(TraField, focus);
    // The baseline passes, so any refusal below comes from the one member changed.
    QVERIFY(!TraEntries::check(goodInput()));
    TraInput in = goodInput();
    // Kept local, unlike changed(), so the loop below can clear the members after the changed one.
    QString *members[] = {&in.traType, &in.closingDate, &in.originatingDate, &in.respondingDate,
                          &in.trType, &in.branch, &in.traNo, &in.amount};
    *members[field] = value;
    const auto refusal = TraEntries::check(in);
    QVERIFY(refusal);
    QCOMPARE(refusal->message, message);
    QCOMPARE(refusal->focus, focus);
    // The first failure wins: with everything after it empty too, the same refusal.
    for (int i = field + 1; i < 8; ++i)
        members[i]->clear();
    // Clearing later members must not move the refusal to them, which shows check tests members in
    // this order.
    QCOMPARE(TraEntries::check(in)->message, message);
}

void tst_tralogic::traNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("number");    // -1: not a TRA number
    QTest::newRow("plain") << "123" << qint64(123);
    QTest::newRow("leading zeros") << "007" << qint64(7);
    QTest::newRow("zero") << "0" << qint64(0);
    QTest::newRow("minus") << "-" << qint64(-1);
    QTest::newRow("point") << "." << qint64(-1);
    QTest::newRow("negative") << "-5" << qint64(-1);
    QTest::newRow("decimal") << "1.5" << qint64(-1);
    QTest::newRow("letters") << "1a" << qint64(-1);
    // Quotes, blanks and letters make the text no TRA number, whatever digits it starts with.
    QTest::newRow("quote") << "1' OR '1'='1" << qint64(-1);
    // Nineteen digits whose value passes 999999999999999999, so it is refused.
    QTest::newRow("too long") << "1234567890123456789" << qint64(-1);
    // Twenty digits, beyond qint64, are refused rather than wrapped.
    QTest::newRow("beyond any whole number") << "99999999999999999999" << qint64(-1);
    // The number decides, not how many digits it is written with.
    QTest::newRow("nineteen digits, a small number") << "0000000000000000123" << qint64(123);
    // Data files carry every number the window takes.
    QTest::newRow("eighteen digits") << "100000000000000000" << qint64(100000000000000000LL);
    QTest::newRow("the largest") << "999999999999999999" << qint64(999999999999999999LL);
}

void tst_tralogic::traNumber()
{
    QFETCH(QString, text);
    QFETCH(qint64, number);
    const auto n = TraEntries::traNumber(text);
    // value_or(-1) folds "no number" into the -1 the table uses, which no accepted text can give,
    // since accepted numbers run from 0 up.
    QCOMPARE(n.value_or(-1), number);
}

void tst_tralogic::amountForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("plain");
    QTest::newRow("whole") << "600" << true;
    QTest::newRow("negative decimals") << "-12.5" << true;
    QTest::newRow("leading point") << ".5" << true;
    // Blanks inside are accepted as a plain form. Only repeated points and misplaced minus signs
    // are refused in these rows.
    QTest::newRow("blanks inside") << "1 500" << true;
    QTest::newRow("two points") << "1.2.3" << false;
    QTest::newRow("minus inside") << "12-3" << false;
    QTest::newRow("double minus") << "--5" << false;
}

void tst_tralogic::amountForms()
{
    QFETCH(QString, text);
    QFETCH(bool, plain);
    QCOMPARE(TraEntries::isPlainAmount(text), plain);
}

void tst_tralogic::saveReplacesKeyByOneRow()
{
    MessageLog log;
    // The first two saves share one key, so the second replaces the first rather than adding a
    // row.
    QCOMPARE(TraEntries::save(key(), Money::parse("600")), SaveOutcome::Saved);
    QCOMPARE(TraEntries::save(key(), Money::parse("-250.55")), SaveOutcome::Saved);      // negative amounts are stored
    QCOMPARE(TraEntries::save(key(124), Money::parse("1")), SaveOutcome::Saved);
    QCOMPARE(TraEntries::save(key(123, "50"), Money::parse("2")), SaveOutcome::Saved);
    // Four saves over three distinct keys leave three rows.
    QCOMPARE(m_db->count("TBL_tra"), 3);
    std::optional<Money> stored;
    // A true result means the query ran, and stored is then set to the row's amount or to empty.
    QVERIFY(TraEntries::storedAmount(key(), &stored));
    QCOMPARE(stored, std::optional<Money>(Money::parse("-250.55")));
    // -250.55 is kept as the whole number -25055, in hundredths.
    QCOMPARE(m_db->scalar("SELECT amount FROM TBL_tra WHERE tra_no = 123 AND tr_type = '10'").toLongLong(), -25055);
    // Stored in the table's own forms: ISO dates, whole TRA number, amount in paise.
    QCOMPARE(m_db->scalar("SELECT DT_CLOSING_DATE || '|' || Originating_date || '|' || Responding_date || '|' || "
                          "typeof(tra_no) FROM TBL_tra WHERE tra_no = 124").toString(),
             QStringLiteral("2014-12-31|2014-12-15|2014-12-20|integer"));
    // A key with no row still answers true but leaves stored empty.
    QVERIFY(TraEntries::storedAmount(key(999), &stored));
    QVERIFY(!stored);
    // "010" reads as 10: it names the credit entry, and is stored so.
    TraInput in = goodInput();
    // "010" passes check, and keyOf normalises it to "10", the same key as the good input.
    in.trType = "010";
    QVERIFY(!TraEntries::check(in));
    QCOMPARE(TraEntries::keyOf(in)->trType, QStringLiteral("10"));
    // None of the saves or reads above may log a message.
    QCOMPARE(log.count(), 0);
}

void tst_tralogic::failedSaveKeepsStoredRow()
{
    MessageLog log;
    QCOMPARE(TraEntries::save(key(), Money::parse("600")), SaveOutcome::Saved);
    // This trigger makes every later insert into TBL_tra abort, so the second save fails inside
    // the database.
    m_db->exec("CREATE TRIGGER no_insert BEFORE INSERT ON TBL_tra BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QCOMPARE(TraEntries::save(key(), Money::parse("700")), SaveOutcome::Failed);
    QVERIFY(log.last().startsWith("The record was not saved"));
    // The row from the first save survives the refused insert with 60000 (600 in hundredths), and
    // the key is not left empty.
    QCOMPARE(m_db->scalar("SELECT amount FROM TBL_tra").toLongLong(), 60000);
}

void tst_tralogic::referenceFigures()
{
    MessageLog log;
    // Columns are an account code, branch, ISO closing date and amount in hundredths, then two
    // further values the test never reads.
    m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('L2642','00105','2014-12-31',100000,'u','2015-01-01')");
    m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('A0919','00105','2014-12-31',40000,'u','2015-01-01')");
    m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('I0126','00105','2014-12-31',70050,'u','2015-01-01')");
    // Same code as the first row but branch 00106, so it must not add its 5 to branch 00105's
    // figures.
    m_db->exec("INSERT INTO TBL_CLOSING_ENTRIES VALUES ('L2642','00106','2014-12-31',5,'u','2015-01-01')");
    Money first, second;
    // Type "1" takes L2642 as the first figure (100000, i.e. 1000) and A0919 as the second (40000,
    // i.e. 400).
    QVERIFY(TraEntries::referenceFigures("00105", "31/12/2014", "1", &first, &second));
    QCOMPARE(first, Money::parse("1000"));
    QCOMPARE(second, Money::parse("400"));
    // Type "2" takes I0126 as the first figure (70050, i.e. 700.50), and the second stays zero.
    QVERIFY(TraEntries::referenceFigures("00105", "31/12/2014", "2", &first, &second));
    QCOMPARE(first, Money::parse("700.50"));
    QCOMPARE(second, Money());                 // no E1110 row
    // Any type but "1" reads the accounts of type "2".
    QVERIFY(TraEntries::referenceFigures("00105", "31/12/2014", "3", &first, &second));
    QCOMPARE(first, Money::parse("700.50"));
    // No rows carry that closing date, so the figure is zero, not an error.
    QVERIFY(TraEntries::referenceFigures("00105", "30/06/2014", "1", &first, &second));
    QCOMPARE(first, Money());
    QCOMPARE(log.count(), 0);
}

void tst_tralogic::missingPartsReachNoQuery()
{
    MessageLog log;
    // With the database closed, any query would fail and say so.
    appState().db.close();
    Money first = Money::parse("1"), second = Money::parse("1");
    // An empty date returns true and zeroes both outputs without querying, as the zero log count
    // at the end confirms.
    QVERIFY(TraEntries::referenceFigures("00105", "", "1", &first, &second));
    QVERIFY(first.isZero() && second.isZero());
    // An empty branch is answered the same way, with no query.
    QVERIFY(TraEntries::referenceFigures("", "31/12/2014", "1", &first, &second));
    TraInput in = goodInput();
    in.respondingDate.clear();
    // keyOf gives no key when a key part is missing or invalid, so nothing can be saved or looked
    // up for such input.
    QVERIFY(!TraEntries::keyOf(in));
    in = goodInput();
    in.traNo = "-";
    QVERIFY(!TraEntries::keyOf(in));
    QCOMPARE(log.count(), 0);
    // A query that does run against a closed database reports and answers false.
    std::optional<Money> stored;
    QVERIFY(!TraEntries::storedAmount(key(), &stored));
    // Exactly one message: only this storedAmount call reached the closed database.
    QCOMPARE(log.count(), 1);
}

void tst_tralogic::entryPlaces_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    // The text keyBoxesOf returns for the changed member, after normalising.
    QTest::addColumn<QString>("keyBox");     // the box as the entry names it again
    QTest::addColumn<bool>("same");          // the same entry as the good input
    QTest::newRow("as typed") << 6 << "123" << "123" << true;
    QTest::newRow("leading zeros") << 6 << "0123" << "123" << true;
    // Dates written with dashes or dots mean the same date, so the place equals the good input's
    // and the box comes back with slashes.
    QTest::newRow("a date written with dashes") << 2 << "15-12-2014" << "15/12/2014" << true;
    QTest::newRow("a closing date written with dots") << 1 << "31.12.2014" << "31/12/2014" << true;
    QTest::newRow("tr type 010") << 4 << "010" << "10" << true;
    QTest::newRow("branch with blanks") << 5 << " 00105 " << "00105" << true;
    QTest::newRow("another TRA No.") << 6 << "124" << "124" << false;
    QTest::newRow("another date") << 2 << "16/12/2014" << "16/12/2014" << false;
    QTest::newRow("another type") << 0 << "2" << "2" << false;
    QTest::newRow("another tr type") << 4 << "50" << "50" << false;
    QTest::newRow("another branch") << 5 << "00106" << "00106" << false;
    // An empty or malformed key part is kept as typed, and the place differs from the good
    // input's.
    QTest::newRow("no TRA No.") << 6 << "" << "" << false;
    QTest::newRow("not a number, kept as typed") << 6 << "-" << "-" << false;
    QTest::newRow("not a date, kept as typed") << 1 << "31/02/2014" << "31/02/2014" << false;
    // The leading control character is dropped, so "1" comes back and the place equals the good
    // input's.
    QTest::newRow("separator typed") << 0 << QString(QChar(0x1f)) + "1" << "1" << true;
}

// An entry is taken by what its boxes mean, and names its boxes again.
void tst_tralogic::entryPlaces()
{
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(QString, keyBox);
    QFETCH(bool, same);
    // The place depends on what the boxes mean, not on how they were typed.
    const LoadPlan::Place place = TraEntries::placeOf(changed(field, value));
    QCOMPARE(place.same(TraEntries::placeOf(goodInput())), same);
    // place.date holds the closing date as Dates::boxDate reads it, even when that box is not a
    // valid date.
    QCOMPARE(place.date, Dates::boxDate(changed(field, value).closingDate));
    const TraInput back = TraEntries::keyBoxesOf(place);
    // Only the seven key boxes are listed, so field must not be 7 in this table.
    const QString boxes[] = {back.traType, back.closingDate, back.originatingDate, back.respondingDate,
                             back.trType, back.branch, back.traNo};
    QCOMPARE(boxes[field], keyBox);
    // Places carry no amount, so the rebuilt input has an empty Amount box.
    QCOMPARE(back.amount, QString());
    // Named again, the boxes name the same entry.
    QVERIFY(TraEntries::placeOf(back).same(place));
}

void tst_tralogic::entryWords_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("entry");
    // For example, the first row expects "The amount 99 typed for TRA No. 44 ... is not saved.
    // Then", with "Then" passed through as the tail.
    QTest::addColumn<QString>("typed");       // the start of a question about 99 typed for it
    QTest::addColumn<QString>("changed");     // Save, the entry shown
    QTest::addColumn<QString>("unseen");      // Save, the entry not shown
    QTest::newRow("every part") << 6 << "44" << "TRA No. 44 of branch 00105 on 31/12/2014"
                                << "The amount 99 typed for TRA No. 44 of branch 00105 on 31/12/2014 is not saved. Then"
                                << "The amount stored for TRA No. 44 of branch 00105 on 31/12/2014 has changed since it "
                                   "was shown (saved in another window, appended or deleted), and nothing was saved. "
                                   "Press Enter in the TRA No. box to see it."
                                << "The amount stored for TRA No. 44 of branch 00105 on 31/12/2014 is not on screen, and "
                                   "nothing was saved. Press Enter in the TRA No. box to see it.";
    // Without a branch, the name drops "of branch ...".
    QTest::newRow("no branch") << 5 << "" << "TRA No. 123 on 31/12/2014"
                               << "The amount 99 typed for TRA No. 123 on 31/12/2014 is not saved. Then"
                               << "The amount stored for TRA No. 123 on 31/12/2014 has changed since it was shown "
                                  "(saved in another window, appended or deleted), and nothing was saved. Press Enter "
                                  "in the TRA No. box to see it."
                               << "The amount stored for TRA No. 123 on 31/12/2014 is not on screen, and nothing was "
                                  "saved. Press Enter in the TRA No. box to see it.";
    // Without a closing date, the name drops "on ..." and no stored-changed wording is checked.
    QTest::newRow("no closing date") << 1 << "" << "TRA No. 123 of branch 00105"
                                     << "The amount 99 typed for TRA No. 123 of branch 00105 is not saved. Then"
                                     << QString() << QString();
    // Without a TRA No., entry gives an empty name, and the question says "without a TRA No."
    // instead.
    QTest::newRow("no TRA No.") << 6 << "" << QString() << "The amount 99 typed without a TRA No. is not saved. Then"
                                << QString() << QString();
}

void tst_tralogic::entryWords()
{
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(QString, entry);
    QFETCH(QString, typed);
    QFETCH(QString, changed);
    QFETCH(QString, unseen);
    // The global-scope prefix reaches the helper, which the local QString named changed hides
    // here.
    const LoadPlan::Place place = TraEntries::placeOf(::changed(field, value));
    QCOMPARE(TraWords::entry(place), entry);
    QCOMPARE(TraWords::notSaved("99", place, "Then"), typed);
    // A default-constructed Place names no entry, so it gets an empty name.
    QCOMPARE(TraWords::entry(LoadPlan::Place{}), QString());   // not an entry: named as none
    // storedChanged is checked only where the row gives text. true means the entry is on screen,
    // false that it is not.
    if (!changed.isEmpty()) {
        QCOMPARE(TraWords::storedChanged(place, true), changed);
        QCOMPARE(TraWords::storedChanged(place, false), unseen);
    }
}

void tst_tralogic::readWords_data()
{
    QTest::addColumn<LoadPlan::Ask>("ask");
    QTest::addColumn<QString>("typedFor");   // the TRA No. the amount 99 was typed for
    QTest::addColumn<QString>("stored");     // for TRA No. 45, read now; empty: none
    QTest::addColumn<QString>("said");
    const QString notSaved = "The amount 99 typed for TRA No. 44 of branch 00105 on 31/12/2014 is not saved. ";
    // With Ask::Nothing the text is empty whatever the amounts.
    QTest::newRow("nothing to say") << LoadPlan::Ask::Nothing << "44" << "250" << QString();
    QTest::newRow("another entry, stored") << LoadPlan::Ask::GoOn << "44" << "250"
                                           << notSaved + "TRA No. 45 of branch 00105 on 31/12/2014 has 250.00 stored, "
                                                         "which is shown in its place. Go on?";
    QTest::newRow("another entry, none stored") << LoadPlan::Ask::GoOn << "44" << ""
                                                << notSaved + "TRA No. 45 of branch 00105 on 31/12/2014 has no amount "
                                                              "stored, so the Amount box is emptied. Go on?";
    QTest::newRow("typed without a TRA No.") << LoadPlan::Ask::GoOn << "" << "250"
                                             << "The amount 99 typed without a TRA No. is not saved. TRA No. 45 of "
                                                "branch 00105 on 31/12/2014 has 250.00 stored, which is shown in its "
                                                "place. Go on?";
    // Told, the entry read is named, wherever the amount was typed.
    QTest::newRow("changed under the typing") << LoadPlan::Ask::Tell << "44" << "260.5"
                                              << "The amount stored for TRA No. 45 of branch 00105 on 31/12/2014 has "
                                                 "changed since it was shown: 260.50 is stored now, and is shown in "
                                                 "place of the amount 99 typed.";
    QTest::newRow("deleted under the typing") << LoadPlan::Ask::Tell << "44" << ""
                                              << "The amount stored for TRA No. 45 of branch 00105 on 31/12/2014 has "
                                                 "changed since it was shown: none is stored now, so the amount 99 "
                                                 "typed is emptied.";
}

void tst_tralogic::readWords()
{
    QFETCH(LoadPlan::Ask, ask);
    QFETCH(QString, typedFor);
    QFETCH(QString, stored);
    QFETCH(QString, said);
    // An empty stored column stands for no row, so read is given an empty optional.
    const std::optional<Money> figure = stored.isEmpty() ? std::nullopt : std::optional(Money::parse(stored));
    // The amount was typed for the entry with TRA No. typedFor, and the entry read has TRA No. 45.
    // Every other part matches the good input.
    const LoadWords::Question q = TraWords::read(ask, "99", TraEntries::placeOf(changed(6, typedFor)),
                                                 TraEntries::placeOf(changed(6, "45")), figure);
    QCOMPARE(q.text, said);
    // Told or asked whether to go on: No to the question leaves the entry as it was.
    QCOMPARE(q.box, ask == LoadPlan::Ask::Tell   ? LoadWords::Box::Inform
                    : ask == LoadPlan::Ask::GoOn ? LoadWords::Box::ConfirmDiscard
                                                 : LoadWords::Box::None);
}

void tst_tralogic::readNamesEntriesApart_data()
{
    // The amount 99 was typed for the good input with TRA No. 45; the entry
    // read differs in the parts given (member of TraInput = text).
    QTest::addColumn<QStringList>("parts");
    // When the base names match, the parts that differ are appended in parentheses to both names.
    QTest::addColumn<QString>("typedFor");   // how the question names the entry typed for
    QTest::addColumn<QString>("read");       // and the entry read
    const QString name = "TRA No. 45 of branch 00105 on 31/12/2014";
    // For example, "0=2" sets the read entry's traType to "2", giving " (TRA type 1)" against "
    // (TRA type 2)".
    QTest::newRow("another TRA type") << QStringList{"0=2"} << name + " (TRA type 1)" << name + " (TRA type 2)";
    QTest::newRow("another Tr. type") << QStringList{"4=50"} << name + " (Tr. type 10)" << name + " (Tr. type 50)";
    QTest::newRow("another originating date") << QStringList{"2=16/12/2014"}
                                              << name + " (originating date 15/12/2014)"
                                              << name + " (originating date 16/12/2014)";
    // The typed date "21-12-2014" is shown as 21/12/2014, its normalised form.
    QTest::newRow("another responding date") << QStringList{"3=21-12-2014"}
                                             << name + " (responding date 20/12/2014)"
                                             << name + " (responding date 21/12/2014)";
    QTest::newRow("two parts") << QStringList{"0=2", "3=21/12/2014"}
                               << name + " (TRA type 1, responding date 20/12/2014)"
                               << name + " (TRA type 2, responding date 21/12/2014)";
    // An emptied part shows as "no Tr. type" rather than as a blank.
    QTest::newRow("a part emptied") << QStringList{"4="} << name + " (Tr. type 10)" << name + " (no Tr. type)";
    // Without a date the name shows none: the closing dates tell them apart.
    QTest::newRow("closing dates that are no dates")
        << QStringList{"1=31/02/2014", "@1=30/02/2014"} << "TRA No. 45 of branch 00105 (closing date 30/02/2014)"
        << "TRA No. 45 of branch 00105 (closing date 31/02/2014)";
    // Told apart by what the name shows, the other parts that differ still follow.
    QTest::newRow("another TRA No. and type") << QStringList{"6=46", "0=2"} << name + " (TRA type 1)"
                                              << "TRA No. 46 of branch 00105 on 31/12/2014 (TRA type 2)";
}

// A question naming the entry typed for and the entry read never gives the
// two one name.
void tst_tralogic::readNamesEntriesApart()
{
    QFETCH(QStringList, parts);
    QFETCH(QString, typedFor);
    QFETCH(QString, read);
    // Both entries start as the good input with TRA No. 45, and the parts below change one of
    // them.
    TraInput typedIn = changed(6, "45");
    TraInput readIn = typedIn;
    for (const QString &p : std::as_const(parts)) {
        // "@": a part of the entry typed for.
        TraInput &in = p.startsWith(u'@') ? typedIn : readIn;
        // Parts without "@" change the entry read.
        const QString part = p.startsWith(u'@') ? p.mid(1) : p;
        QString *members[] = {&in.traType, &in.closingDate, &in.originatingDate, &in.respondingDate,
                              &in.trType, &in.branch, &in.traNo, &in.amount};
        *members[part.section(u'=', 0, 0).toInt()] = part.section(u'=', 1);
    }
    const LoadPlan::Place from = TraEntries::placeOf(typedIn);
    const LoadPlan::Place to = TraEntries::placeOf(readIn);
    // This guards the table: a row whose parts left the places equal would test nothing.
    QVERIFY(!from.same(to));
    // Both forms of the question are checked: with an amount stored, and with none.
    QCOMPARE(TraWords::read(LoadPlan::Ask::GoOn, "99", from, to, Money::parse("260")).text,
             QStringLiteral("The amount 99 typed for %1 is not saved. %2 has 260.00 stored, which is shown in its "
                            "place. Go on?")
                 .arg(typedFor, read));
    QCOMPARE(TraWords::read(LoadPlan::Ask::GoOn, "99", from, to, std::nullopt).text,
             QStringLiteral("The amount 99 typed for %1 is not saved. %2 has no amount stored, so the Amount box is "
                            "emptied. Go on?")
                 .arg(typedFor, read));
}

// This generates main for the test class. The class is declared in this file, so the moc output
// included below is needed for Q_OBJECT.
QTEST_MAIN(tst_tralogic)
#include "tst_tralogic.moc"
