// The load state the entry windows keep: what counts as typed, where typing
// began, what the last load showed, and how long a Yes holds. Each case is a
// run of steps as the windows take them, and the state they leave.
#include "core/entry/loadstate.h"

#include <QTest>

using LoadPlan::Place;

namespace {
// Both places fall on the same date and differ only in office, so any place change these rows test
// is a change of office.
const Place a{"00301", QDate(2014, 12, 31), {}};
const Place b{"00302", QDate(2014, 12, 31), {}};
// describe() reports only these two cells, always x before y; a cell with another name can be
// typed but never shows in the state string.
const QStringList cells{"x", "y"};

// Any word other than a or b becomes a place with that office and no date, so "here c" stands at
// office c with no date.
Place placeNamed(const QString &name)
{
    return name == u"a" ? a : name == u"b" ? b : Place{name, std::nullopt, {}};
}

// Place::same alone is not taken as proof: the office text must also match before a place prints
// as a or b. An empty office with no date prints "-", and any other place prints its office in
// brackets, e.g. "[00303]", with the date left out.
QString nameOf(const Place &p)
{
    if (p.same(a) && p.office == a.office)
        return QStringLiteral("a");
    if (p.same(b) && p.office == b.office)
        return QStringLiteral("b");
    return p.office.isEmpty() && !p.date ? QStringLiteral("-") : u'[' + p.office + u']';
}

// Steps, ';' between them: "here a", "load a x=100", "on", "off", "forget",
// "type x 7" ("type x": emptied), "untype x", "drop", "keep b y".
void run(LoadState &s, Place &here, const QString &steps)
{
    // Empty steps are skipped, so a trailing ';' is harmless; each step is split on spaces and its
    // first word picks the action.
    for (const QString &step : steps.split(u';', Qt::SkipEmptyParts)) {
        const QStringList w = step.split(u' ', Qt::SkipEmptyParts);
        const QString &verb = w.at(0);
        if (verb == u"here") {
            here = placeNamed(w.at(1));
        } else if (verb == u"load") {
            // Each word after the place is split at its first '=', so "x=100" shows "100" for x;
            // "load a" with no pairs loads an empty hash.
            QHash<QString, QString> shown;
            for (const QString &f : w.mid(2))
                shown.insert(f.section(u'=', 0, 0), f.section(u'=', 1));
            s.loaded(placeNamed(w.at(1)), shown);
        } else if (verb == u"on" || verb == u"off") {
            s.setOnScreen(verb == u"on");
        } else if (verb == u"forget") {
            s.forgetLoad();
        } else if (verb == u"type") {
            // With no amount given, w.value(2) yields a default QString, which is how "type x"
            // empties a cell.
            s.type(w.at(1), w.value(2));
        } else if (verb == u"untype") {
            s.untype(w.at(1));
        } else if (verb == u"drop") {
            s.dropTyped();
        } else if (verb == u"keep") {
            s.keepFor(placeNamed(w.at(1)), w.mid(2));
        } else {
            // Any unknown verb fails the test with the step text.
            QTest::qFail(qPrintable("no such step: " + step), __FILE__, __LINE__);
        }
    }
}

// "typed x=7 y= for a; shown x=100; last a on; kept b:y; at b x:K"
QString describe(const LoadState &s)
{
    QStringList typed, shown, fates;
    for (const QString &c : cells) {
        // Only typed cells get a fate, worked out at b with nothing stored there; any fate other
        // than Keep prints as S.
        if (s.isTyped(c)) {
            typed << c + u'=' + s.typedText(c);
            fates << c + u':'
                    + (s.fateAt(c, std::nullopt, b) == LoadPlan::Fate::Keep ? QStringLiteral("K") : QStringLiteral("S"));
        }
        // Passing no stored figure lets cellFor report only what the last load showed for the
        // cell.
        if (const auto seen = s.cellFor(c, c, std::nullopt).shown)
            shown << c + u'=' + *seen;
    }
    // The request toward a is read only for where typing began, the last load and any Yes still
    // held.
    const LoadPlan::Request r = s.request(a);
    QString out = QStringLiteral("typed %1").arg(typed.join(u' '));
    if (!typed.isEmpty())
        out += QStringLiteral(" for ") + nameOf(r.from);
    // "last -" means no load is held, and " on" is added only while the state says the load is on
    // screen.
    out += QStringLiteral("; shown %1; last %2%3").arg(shown.join(u' '), r.last ? nameOf(*r.last) : QStringLiteral("-"),
                                                       s.isOnScreen() ? QStringLiteral(" on") : QString());
    if (r.keptFor)
        out += QStringLiteral("; kept %1:%2").arg(nameOf(*r.keptFor), r.keptNamed.join(u','));
    if (!fates.isEmpty())
        out += QStringLiteral("; at b ") + fates.join(u' ');
    return out;
}
} // namespace

class tst_loadstate : public QObject
{
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void requestCarriesTheState();
};

void tst_loadstate::steps_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("state");
    // What counts as typed.
    QTest::newRow("the figure shown typed again is no change")
        << "load a x=100; type x 100.00" << "typed ; shown x=100; last a on";
    // Typing 7 makes x typed; typing 100 again matches the figure shown, so x counts as untyped
    // once more.
    QTest::newRow("typed back to the figure shown, no longer typed")
        << "load a x=100; type x 7; type x 100" << "typed ; shown x=100; last a on";
    QTest::newRow("emptied is typed") << "here a; load a x=100; type x" << "typed x= for a; shown x=100; last a on; at b x:S";
    QTest::newRow("keyed while another branch is named: not the figure on screen")
        << "here a; load a x=100; off; type x 100" << "typed x=100 for a; shown x=100; last a; at b x:K";
    QTest::newRow("keyed after a failed load")
        << "here a; load a x=100; forget; type x 100" << "typed x=100 for a; shown ; last -; at b x:K";
    // "on" without any load leaves isOnScreen false: the expected text has no " on".
    QTest::newRow("on screen only with a load") << "on; type x 5" << "typed x=5 for -; shown ; last -; at b x:K";
    QTest::newRow("untyped") << "type x 5; type y 6; untype x" << "typed y=6 for -; shown ; last -; at b y:K";
    // Where typing began.
    QTest::newRow("typing keeps the place it began at")
        << "here a; type x 1; here b; type y 2" << "typed x=1 y=2 for a; shown ; last -; at b x:K y:K";
    // The load at b comes while x is still typed, so typing stays tied to a even though the last
    // load is b.
    QTest::newRow("a load that keeps typing does not move it")
        << "here a; load a; type x 1; here b; load b; type y 2"
        << "typed x=1 y=2 for a; shown ; last b on; at b x:K y:K";
    QTest::newRow("all untyped, typing begins anew")
        << "here a; type x 1; untype x; here b; type y 2" << "typed y=2 for b; shown ; last -; at b y:K";
    QTest::newRow("dropped, typing begins anew")
        << "here a; type x 1; drop; here b; type y 2" << "typed y=2 for b; shown ; last -; at b y:K";
    // The last load, and another place.
    QTest::newRow("at the last load a figure stored under typing shows")
        << "load b x=5; type x 7" << "typed x=7 for -; shown x=5; last b on; at b x:S";
    QTest::newRow("forgotten load keeps typing")
        << "load a x=100; type x 7; forget" << "typed x=7 for -; shown ; last -; at b x:K";
    // How long a Yes holds.
    QTest::newRow("a Yes is kept") << "type x 1; keep b y" << "typed x=1 for -; shown ; last -; kept b:y; at b x:K";
    // The load at b ends the Yes but keeps the typing, so x is still typed, and now tied to no
    // place.
    QTest::newRow("a load ends a Yes") << "type x 1; keep b y; load b" << "typed x=1 for -; shown ; last b on; at b x:K";
    // A drop clears both the typing and the Yes, leaving no fates to print.
    QTest::newRow("a drop ends a Yes") << "type x 1; keep b y; drop" << "typed ; shown ; last -";
}

void tst_loadstate::steps()
{
    QFETCH(QString, steps);
    QFETCH(QString, state);
    LoadState s;
    Place here;
    // The lambda holds here by reference, so each "here" step in run changes the place the state
    // sees from then on.
    s.setHere([&] { return here; });
    run(s, here, steps);
    QCOMPARE(describe(s), state);
}

// The request a window starts from names what the state holds.
void tst_loadstate::requestCarriesTheState()
{
    LoadState s;
    // The office is given with spaces around it; lastLoad and isLastLoad find it as plain "00301",
    // so loaded trims the office.
    s.loaded(Place{" 00301 ", a.date, {}}, {{"x", "100"}});
    QVERIFY(s.isLastLoad("00301", *a.date));
    QCOMPARE(s.lastLoad()->office, QString("00301"));
    QVERIFY(s.request(b).storedKnown);
    // The request's second argument sets storedKnown; left out, it is true.
    QVERIFY(!s.request(b, false).storedKnown);
    QCOMPARE(s.request(b).to.office, b.office);
    // The cell keys on x but carries the name A0102: shown still comes from the last load's x,
    // while stored and listed come from the arguments.
    const LoadPlan::Cell gone = s.cellFor("x", "A0102", QString("9"), false);
    QCOMPARE(gone.name, QString("A0102"));
    QVERIFY(!gone.listed);
    QCOMPARE(gone.stored, std::optional<QString>("9"));
    QCOMPARE(gone.shown, std::optional<QString>("100"));
    // With the fourth argument left out, a cell counts as listed.
    QVERIFY(s.cellFor("y", "y", std::nullopt).listed);
}

QTEST_APPLESS_MAIN(tst_loadstate)
#include "tst_loadstate.moc"
