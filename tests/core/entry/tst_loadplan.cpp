// The load plan: what a load keeps of the amounts typed, and whether the
// clerk is asked, told or not troubled at all. Every edge of the rule as one
// table; the windows' tests check only that each kind of window follows it.
#include "core/entry/loadplan.h"
#include "core/entry/loadstate.h"
#include "loadcells.h"

#include <QTest>

using namespace LoadPlan;

namespace {
// "00301 31/12/2014", "00301" (no date), or "" (none).
std::optional<Place> placeOf(const QString &text)
{
    if (text.isNull())
        return std::nullopt;
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    Place p;
    p.office = parts.value(0);
    if (parts.size() > 1)
        p.date = QDate::fromString(parts[1], QStringLiteral("dd/MM/yyyy"));
    return p;
}

QString fatesText(const QList<Fate> &fates)
{
    QString out;
    for (Fate f : fates)
        out += f == Fate::Keep ? u'K' : f == Fate::Show ? u'S' : u'D';
    return out;
}
} // namespace

Q_DECLARE_METATYPE(LoadPlan::Ask)

class tst_loadplan : public QObject
{
    Q_OBJECT
private slots:
    void plan_data();
    void plan();
    void sameAmount_data();
    void sameAmount();
    void stateKeepsWhatWasTyped();
};

void tst_loadplan::plan_data()
{
    QTest::addColumn<QString>("last");      // the last load; null: none
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("cells");
    // p: preview (a branch named); u: stored unknown; c: never carried; k: a
    // Yes kept them for `to` naming ADH1; f: typing began at `to` (else elsewhere)
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("fates");     // K keep, S show stored, D dropped
    QTest::addColumn<Ask>("ask");
    QTest::addColumn<QString>("replaced");
    QTest::addColumn<QString>("missing");

    const QString a = QStringLiteral("00301 31/12/2014");
    const QString b = QStringLiteral("00302 31/12/2014");
    // Another office or date.
    QTest::newRow("another: nothing stored, the typing stays, asked")
        << a << b << QStringList{"ADH1|7|5|-"} << "" << "K" << Ask::Keep << "" << "";
    QTest::newRow("another: every typed row stored there, none stays, go on?")
        << a << b << QStringList{"ADH1|7|5|9", "ADH2|8|-|1"} << "" << "SS" << Ask::GoOn << "ADH1,ADH2" << "";
    QTest::newRow("another: some stay, the others named")
        << a << b << QStringList{"ADH1|7|5|9", "ADH2|8|-|-"} << "" << "SK" << Ask::Keep << "ADH1" << "";
    QTest::newRow("another: typed equal to what is stored there loses nothing")
        << a << b << QStringList{"ADH1|100|50|100.00"} << "" << "S" << Ask::Nothing << "" << "";
    QTest::newRow("another: a deletion is not one for another office")
        << a << b << QStringList{"ADH1||5|9", "ADH2||5|-"} << "" << "SS" << Ask::Nothing << "" << "";
    QTest::newRow("another: no load before, typing stays where nothing is stored")
        << QString() << a << QStringList{"ADH1|7|-|-"} << "" << "K" << Ask::Keep << "" << "";
    QTest::newRow("another: no load before, every row stored: go on?")
        << QString() << a << QStringList{"ADH1|7|-|9"} << "" << "S" << Ask::GoOn << "ADH1" << "";
    QTest::newRow("another date of the same office")
        << a << "00301 31/12/2015" << QStringList{"ADH1|7|5|9"} << "" << "S" << Ask::GoOn << "ADH1" << "";
    // Rows the new office does not list.
    QTest::newRow("missing rows, others stay")
        << a << b << QStringList{"ADH1 of 00201|8|-|-|x", "ADH1|7|-|-"} << "" << "DK" << Ask::Keep << ""
        << "ADH1 of 00201";
    QTest::newRow("missing rows, none stays")
        << a << b << QStringList{"ADH1 of 00201|8|-|-|x", "ADH2 of 00202|9|-|-|x"} << "" << "DD" << Ask::GoOn
        << "" << "ADH1 of 00201,ADH2 of 00202";
    QTest::newRow("a deletion on a row not listed goes unnamed")
        << a << b << QStringList{"ADH1 of 00201||5|-|x"} << "" << "D" << Ask::Nothing << "" << "";
    // The same office and date again.
    QTest::newRow("again: unchanged, the typing stays unasked")
        << a << a << QStringList{"ADH1|7|5|5", "ADH2|8|-|-"} << "" << "KK" << Ask::Nothing << "" << "";
    QTest::newRow("again: office in other letter case")
        << "ab301 31/12/2014" << "AB301  31/12/2014" << QStringList{"ADH1|7|5|5"} << "" << "K" << Ask::Nothing << ""
        << "";
    QTest::newRow("again: one changed, the others asked for")
        << a << a << QStringList{"ADH1|7|5|6", "ADH2|8|-|-"} << "" << "SK" << Ask::Keep << "ADH1" << "";
    QTest::newRow("again: the only one changed, told")
        << a << a << QStringList{"ADH1|7|5|6"} << "" << "S" << Ask::Tell << "ADH1" << "";
    QTest::newRow("again: a figure stored since under typing")
        << a << a << QStringList{"ADH1|7|-|6"} << "" << "S" << Ask::Tell << "ADH1" << "";
    // A deletion is typing too: No brings the figure back, so the clerk is asked.
    QTest::newRow("again: one emptied, another changed under it, asked")
        << a << a << QStringList{"ADH1||5|5", "ADH2|7|5|6"} << "" << "KS" << Ask::Keep << "ADH2" << "";
    QTest::newRow("again: typed as stored beside a changed one, told")
        << a << a << QStringList{"ADH1|5|5|5", "ADH2|7|5|6"} << "" << "KS" << Ask::Tell << "ADH2" << "";
    QTest::newRow("again: a deletion over an unchanged figure stays")
        << a << a << QStringList{"ADH1||5|5"} << "" << "K" << Ask::Nothing << "" << "";
    QTest::newRow("again: a deletion over a changed figure, told")
        << a << a << QStringList{"ADH1||5|6"} << "" << "S" << Ask::Tell << "ADH1" << "";
    QTest::newRow("again: the figure deleted meanwhile, typing named")
        << a << a << QStringList{"ADH1|7|5|-"} << "" << "S" << Ask::Tell << "ADH1" << "";
    QTest::newRow("again: changed to the amount typed loses nothing")
        << a << a << QStringList{"ADH1|7|5|7.00"} << "" << "S" << Ask::Nothing << "" << "";
    QTest::newRow("again: a row no longer listed, the others asked for")
        << a << a << QStringList{"A0102|7|-|-|x", "A0101|99|1500|1500"} << "" << "DK" << Ask::Keep << "" << "A0102";
    QTest::newRow("again: the only row typed no longer listed, go on?")
        << a << a << QStringList{"A0102|7|-|-|x"} << "" << "D" << Ask::GoOn << "" << "A0102";
    // A Yes given for the place holds for the rows it named, not for others.
    QTest::newRow("kept: the rows named, nothing asked again")
        << a << b << QStringList{"ADH1|7|-|9", "ADH2|8|-|-"} << "k" << "SK" << Ask::Nothing << "ADH1" << "";
    QTest::newRow("kept: another row changed after the Yes, asked again")
        << a << b << QStringList{"ADH1|7|-|9", "ADH2|8|-|1"} << "k" << "SS" << Ask::GoOn << "ADH1,ADH2" << "";
    QTest::newRow("kept: a row no longer listed after the Yes, asked again")
        << a << b << QStringList{"ADH1|7|-|9", "ADH3|8|-|-|x"} << "k" << "SD" << Ask::GoOn << "ADH1" << "ADH3";
    // A branch named only: its figures come with its date.
    QTest::newRow("preview: the office typing began under, asked at its date")
        << QString() << "00301" << QStringList{"ADH1|7|-|-"} << "pu" << "K" << Ask::Nothing << "" << "";
    QTest::newRow("preview: another office, asked now")
        << QString() << "00302" << QStringList{"ADH1|7|-|-"} << "pu" << "K" << Ask::Keep << "" << "";
    QTest::newRow("preview: only a deletion, another office, nothing to ask")
        << QString() << "00302" << QStringList{"ADH1||-|-"} << "pu" << "K" << Ask::Nothing << "" << "";
    QTest::newRow("preview: rows missing under the office typing began under")
        << QString() << "00301" << QStringList{"ADH1 of 00201|7|-|-|x"} << "pu" << "D" << Ask::GoOn << ""
        << "ADH1 of 00201";
    QTest::newRow("preview: the place on screen again, changed: told by its date's load")
        << a << a << QStringList{"ADH1|7|5|6", "ADH2|8|-|-"} << "p" << "SK" << Ask::Nothing << "ADH1" << "";
    QTest::newRow("where typing began, before its figures were read: nothing lost, nothing asked")
        << QString() << a << QStringList{"ADH1|7|-|-"} << "f" << "K" << Ask::Nothing << "" << "";
    QTest::newRow("where typing began, figures stored under it")
        << QString() << a << QStringList{"ADH1|7|-|9", "ADH2|8|-|-"} << "f" << "SK" << Ask::Keep << "ADH1" << "";
    // A window whose typing never stays for another entry.
    QTest::newRow("never carried: nothing stored there, still go on?")
        << a << b << QStringList{"amount|7|5|-"} << "c" << "S" << Ask::GoOn << "amount" << "";
    QTest::newRow("never carried: the same entry unchanged stays")
        << a << a << QStringList{"amount|300|250.00|250.00"} << "c" << "K" << Ask::Nothing << "" << "";
    QTest::newRow("nothing typed") << a << b << QStringList{} << "" << "" << Ask::Nothing << "" << "";
}

void tst_loadplan::plan()
{
    QFETCH(QString, last);
    QFETCH(QString, to);
    QFETCH(QStringList, cells);
    QFETCH(QString, flags);
    QFETCH(QString, fates);
    QFETCH(Ask, ask);
    QFETCH(QString, replaced);
    QFETCH(QString, missing);
    Request r;
    r.from = placeOf(flags.contains(u'f') ? to : QStringLiteral("00301 31/12/2014")).value();
    if (!flags.contains(u'f'))
        r.from.date = QDate(2014, 1, 1);
    r.last = placeOf(last);
    r.to = *placeOf(to);
    r.preview = flags.contains(u'p');
    r.storedKnown = !flags.contains(u'u');
    r.carries = !flags.contains(u'c');
    if (flags.contains(u'k')) {
        r.keptFor = r.to;
        r.keptNamed = QStringList{"ADH1"};
    }
    for (const QString &c : cells)
        r.cells << cellOf(c);
    const Plan p = LoadPlan::plan(r);
    QCOMPARE(fatesText(p.fates), fates);
    QCOMPARE(p.ask, ask);
    QCOMPARE(p.replaced.join(u','), replaced);
    QCOMPARE(p.missing.join(u','), missing);
    // Each cell's fate is the rule's, whatever the question.
    for (int i = 0; i < r.cells.size(); ++i)
        QCOMPARE(fate(r.cells[i], p.again, r.storedKnown, r.carries), p.fates[i]);
}

void tst_loadplan::sameAmount_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("as written") << "100" << "100.00" << true;
    QTest::newRow("leading zeros") << "00101" << "101" << true;
    QTest::newRow("other amount") << "100" << "100.01" << false;
    QTest::newRow("empty and zero") << "" << "0" << false;
    QTest::newRow("both empty") << "" << "" << true;
    QTest::newRow("too large for an amount is not zero") << "12345678901234567890" << "0" << false;
    QTest::newRow("too large, compared as typed") << "12345678901234567890" << "12345678901234567890" << true;
}

void tst_loadplan::sameAmount()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(LoadPlan::sameAmount(a, b), same);
    QCOMPARE(LoadPlan::sameAmount(b, a), same);
}

// The state the windows keep: typing the figure shown is no change; a
// deletion made for one office does not stand at another; typing keeps the
// place it began at through a Yes and the load that follows.
void tst_loadplan::stateKeepsWhatWasTyped()
{
    const Place a{"00301", QDate(2014, 12, 31), {}};
    const Place b{"00302", QDate(2014, 12, 31), {}};
    const QString adh1 = LoadState::cell("ADH1", 4);
    const QString adh2 = LoadState::cell("ADH2", 4);
    LoadState s;
    Place here = a;
    s.setHere([&] { return here; });
    s.loaded(a, {{adh1, "100"}});
    s.type(adh1, "100.00");
    QVERIFY(!s.isTyped(adh1));
    s.type(adh1, "");
    QVERIFY(s.isTyped(adh1));
    QCOMPARE(s.fateAt(adh1, std::nullopt, b), Fate::Show);   // emptied for 00301: 00302 shows its own
    QCOMPARE(s.fateAt(adh1, QString("100"), a), Fate::Keep);  // 00301 again: the deletion stands
    s.type(adh2, "7");
    QCOMPARE(s.typedFor().office, QString("00301"));
    // A Yes keeps them for 00302; they were still typed for 00301.
    s.keepFor(b, {});
    here = b;
    s.loaded(b, {});
    QVERIFY(!s.request(b).keptFor);
    QCOMPARE(s.typedFor().office, QString("00301"));
    // 00302 again, a figure stored there since under the amount kept: changed since shown there.
    Request r = s.request(b);
    r.cells << s.cellFor(adh2, "ADH2", QString("9"));
    const Plan p = LoadPlan::plan(r);
    QVERIFY(p.again);
    QCOMPARE(p.ask, Ask::Tell);
    // Dropped, typing begins anew where the window stands.
    s.dropTyped();
    s.type(adh2, "8");
    QCOMPARE(s.typedFor().office, QString("00302"));
}

QTEST_APPLESS_MAIN(tst_loadplan)
#include "tst_loadplan.moc"
