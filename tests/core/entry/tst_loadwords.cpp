// What a load's question says and which box asks it: one row per decision
// the plan takes, worded from the request alone.
#include "core/entry/loadplan.h"
#include "core/entry/loadwords.h"
#include "loadcells.h"

#include <QTest>

using namespace LoadPlan;

namespace {
// "00301@31/12/2014", "00301@" (no date), "@31/12/2014" (no office); null: none.
std::optional<Place> placeOf(const QString &text)
{
    // Text before '@' is the office, and the date is read only when text follows '@': "00301@" has
    // no date, and "@" has neither office nor date.
    if (text.isNull())
        return std::nullopt;
    Place p;
    p.office = text.section(u'@', 0, 0);
    if (const QString d = text.section(u'@', 1); !d.isEmpty())
        p.date = QDate::fromString(d, QStringLiteral("dd/MM/yyyy"));
    return p;
}
} // namespace

// Box is a column type in question_data, so QTest needs it registered as a metatype.
Q_DECLARE_METATYPE(LoadWords::Box)

class tst_loadwords : public QObject
{
    Q_OBJECT
private slots:
    void question_data();
    void question();
    void saveQuestions_data();
    void saveQuestions();
    void names_data();
    void names();
    void rowNames_data();
    void rowNames();
};

void tst_loadwords::question_data()
{
    QTest::addColumn<QString>("last");      // the last load; null: none
    QTest::addColumn<QString>("from");      // where typing began
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("flags");     // p: a branch named only; u: stored unknown
    QTest::addColumn<LoadWords::Box>("box");
    QTest::addColumn<QString>("text");

    using B = LoadWords::Box;
    const QString a = QStringLiteral("00301@31/12/2014");
    const QString b = QStringLiteral("00302@31/12/2014");
    // This ending is used by every row that moves the load from a to b and names the new place in
    // its question.
    const QString goOnB = QStringLiteral(" Go on with branch 00302 on 31/12/2014?");
    // The stored 5 equals the 5 shown, so the plan asks nothing: no box and no text.
    QTest::newRow("nothing asked") << a << a << a << QStringList{"ADH1|7|5|5"} << "" << B::None << "";
    QTest::newRow("tell: the same place, the only figure changed")
        << a << a << a << QStringList{"ADH1|7|5|6"} << "" << B::Inform
        << "The figures stored for branch 00301 on 31/12/2014 have changed since they were shown, for ADH1: what is "
           "stored now is shown in place of what was typed there.";
    // ADH3 has nothing stored and so stays, which turns the notice into a question about keeping
    // the others.
    QTest::newRow("keep again: the same place, others stay")
        << a << a << a << QStringList{"ADH1|7|5|6", "ADH2|8|-|6", "ADH3|9|-|-"} << "" << B::ConfirmKeep
        << "The figures stored for branch 00301 on 31/12/2014 have changed since they were shown, for ADH1 and ADH2: "
           "what is stored now is shown in place of what was typed there. Keep the other amounts typed?";
    // Each of the three rows has a figure stored at b, so none can stay and the only choice is to
    // go on.
    QTest::newRow("go on elsewhere")
        << a << a << b << QStringList{"ADH1|7|5|9", "ADH2|8|-|1", "ADH3|2|-|3"} << "" << B::ConfirmDiscard
        << "The amounts typed for branch 00301 on 31/12/2014 are not saved, and none of them can stay for branch 00302 "
           "on 31/12/2014: the figures stored for ADH1, ADH2 and ADH3 on 31/12/2014 are shown in place of what was "
           "typed there."
               + goOnB;
    // When typing began at the place being loaded, the question leaves out where it goes and ends
    // with a bare "Go on?".
    QTest::newRow("go on here: typing began where the load goes")
        << QString() << b << b << QStringList{"ADH1|7|-|9"} << "" << B::ConfirmDiscard
        << "The amounts typed for branch 00302 on 31/12/2014 are not saved, and none of them can stay: the figures "
           "stored for ADH1 on 31/12/2014 are shown in place of what was typed there. Go on?";
    QTest::newRow("keep elsewhere")
        << a << a << b << QStringList{"ADH1|7|5|-"} << "" << B::ConfirmKeep
        << "The amounts typed for branch 00301 on 31/12/2014 are not saved. Keep them for branch 00302 on 31/12/2014?";
    // Because from and to name the same place, the question says "Keep the others?" without naming
    // the branch again.
    QTest::newRow("keep here: some replaced")
        << QString() << b << b << QStringList{"ADH1|7|-|9", "ADH2|8|-|-"} << "" << B::ConfirmKeep
        << "The amounts typed for branch 00302 on 31/12/2014 are not saved. Branch 00302 has figures stored for ADH1 "
           "on 31/12/2014: they are shown in place of what was typed there. Keep the others?";
    // A Yes kept them for 00302: back at 00301 they come from there, never
    // from the place they go to.
    QTest::newRow("back where typing began, go on")
        << b << a << a << QStringList{"ADH1|7|-|9"} << "" << B::ConfirmDiscard
        << "The amounts kept for branch 00302 on 31/12/2014 are not saved, and none of them can stay for branch 00301 "
           "on 31/12/2014: the figures stored for ADH1 on 31/12/2014 are shown in place of what was typed there. Go "
           "on with branch 00301 on 31/12/2014?";
    // The last load was at b, so the amounts are called "kept for" b, while the question names a,
    // the place both from and to point at.
    QTest::newRow("back where typing began, keep")
        << b << a << a << QStringList{"ADH1|7|-|9", "ADH2|8|-|-"} << "" << B::ConfirmKeep
        << "The amounts kept for branch 00302 on 31/12/2014 are not saved. Branch 00301 has figures stored for ADH1 on "
           "31/12/2014: they are shown in place of what was typed there. Keep the others for branch 00301 on "
           "31/12/2014?";
    QTest::newRow("missing rows, none stays")
        << a << a << b << QStringList{"ADH1 of 00201|8|-|-|x", "ADH2 of 00202|9|-|-|x"} << "" << B::ConfirmDiscard
        << "The amounts typed for branch 00301 on 31/12/2014 are not saved, and none of them can stay for branch 00302 "
           "on 31/12/2014: it has no row for ADH1 of 00201 and ADH2 of 00202."
               + goOnB;
    // Missing and replaced rows share one sentence, joined by ';', with the missing rows first.
    QTest::newRow("missing and replaced rows, none stays")
        << a << a << b << QStringList{"ADH1 of 00201|8|-|-|x", "ADH2|9|-|1"} << "" << B::ConfirmDiscard
        << "The amounts typed for branch 00301 on 31/12/2014 are not saved, and none of them can stay for branch 00302 "
           "on 31/12/2014: it has no row for ADH1 of 00201; the figures stored for ADH2 on 31/12/2014 are shown in "
           "place of what was typed there."
               + goOnB;
    // When some rows stay, each reason gets its own sentence: the missing rows are dropped and the
    // replaced ones are shown as stored.
    QTest::newRow("missing and replaced rows, others stay")
        << a << a << b << QStringList{"ADH1 of 00201|8|-|-|x", "ADH2|9|-|1", "ADH3|4|-|-"} << "" << B::ConfirmKeep
        << "The amounts typed for branch 00301 on 31/12/2014 are not saved. Branch 00302 has no row for ADH1 of 00201: "
           "what was typed there is dropped. Branch 00302 has figures stored for ADH2 on 31/12/2014: they are shown in "
           "place of what was typed there. Keep the others for branch 00302 on 31/12/2014?";
    QTest::newRow("missing rows at the same place again")
        << a << a << a << QStringList{"ADH1 of 00201|8|-|-|x", "ADH2|9|-|-"} << "" << B::ConfirmKeep
        << "The amounts typed for branch 00301 on 31/12/2014 are not saved. Branch 00301 has no row for ADH1 of 00201: "
           "what was typed there is dropped. Keep the others?";
    // With p and u and no date on the new place, the question names the branch alone.
    QTest::newRow("a branch named, no date")
        << a << a << "00302@" << QStringList{"ADH1|7|5|-"} << "pu" << B::ConfirmKeep
        << "The amounts typed for branch 00301 on 31/12/2014 are not saved. Keep them for branch 00302?";
    // An empty office where typing began is worded "typed before a branch was named", whatever
    // date it has.
    QTest::newRow("typed before any branch, kept")
        << QString() << "@31/12/2014" << a << QStringList{"ADH1|7|-|-"} << "" << B::ConfirmKeep
        << "The amounts typed before a branch was named are not saved. Keep them for branch 00301 on 31/12/2014?";
    // A start with neither office nor date gets the same wording as one with only a date.
    QTest::newRow("typed before any branch, go on")
        << QString() << "@" << a << QStringList{"ADH1|7|-|2"} << "" << B::ConfirmDiscard
        << "The amounts typed before a branch was named are not saved, and none of them can stay for branch 00301 on "
           "31/12/2014: the figures stored for ADH1 on 31/12/2014 are shown in place of what was typed there. Go on "
           "with branch 00301 on 31/12/2014?";
}

// Unlike the plan test, from is taken straight from its column, and carries stays at the Request
// default.
void tst_loadwords::question()
{
    QFETCH(QString, last);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, cells);
    QFETCH(QString, flags);
    QFETCH(LoadWords::Box, box);
    QFETCH(QString, text);
    Request r;
    r.last = placeOf(last);
    r.from = *placeOf(from);
    r.to = *placeOf(to);
    r.preview = flags.contains(u'p');
    r.storedKnown = !flags.contains(u'u');
    for (const QString &c : std::as_const(cells))
        r.cells << cellOf(c);
    // The question is worded from the request together with the plan built from that same request.
    const LoadWords::Question q = LoadWords::question(r, plan(r));
    QCOMPARE(q.text, text);
    QCOMPARE(q.box, box);
}

void tst_loadwords::saveQuestions_data()
{
    // unseen: rows hidden for want of a ledger figure (first deleted, then
    // replaced); unlisted: accounts the window does not list, then offices
    // it no longer keeps.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QString>("text");
    // Every expected text that is not empty starts with this sentence, so an office passed with a
    // trailing space comes out trimmed.
    const QString stored = QStringLiteral("Branch 00301 has figures stored on 31/12/2014 for ");
    // With both lists empty there is nothing to ask, and the text is empty.
    QTest::newRow("unseen, none") << "unseen" << QStringList() << QStringList() << "";
    QTest::newRow("unseen, deleted")
        << "unseen" << QStringList{"L2609 Interest Reserve 0.00"} << QStringList()
        << stored + "L2609 Interest Reserve 0.00. They are not on screen, because the ledger holds no figure for them, "
                    "and Save deletes them. Save, Confirm?";
    QTest::newRow("unseen, replaced")
        << "unseen" << QStringList() << QStringList{"A 1.11 and B 2.22"}
        << stored + "A 1.11 and B 2.22. They are not on screen, because the ledger holds no figure for them, and Save "
                    "replaces them with the figures on screen. Save, Confirm?";
    // With both lists filled, all names are joined into one list, and the verbs then split them
    // into those deleted and those replaced.
    QTest::newRow("unseen, both")
        << "unseen" << QStringList{"L1 0.50"} << QStringList{"L2 1.00", "L3 2.00"}
        << stored + "L1 0.50, L2 1.00 and L3 2.00. They are not on screen, because the ledger holds no figure for "
                    "them, and Save deletes those of L1 0.50 and replaces those of L2 1.00 and L3 2.00 with the "
                    "figures on screen. Save, Confirm?";
    QTest::newRow("unlisted, none") << "unlisted" << QStringList() << QStringList() << "";
    QTest::newRow("unlisted, accounts")
        << "unlisted" << QStringList{"A0802 1000.00", "A0803 7.77"} << QStringList()
        << stored + "accounts this window does not list: A0802 1000.00 and A0803 7.77. They are not on screen, and "
                    "Save deletes them. Save, Confirm?";
    QTest::newRow("unlisted, offices not kept")
        << "unlisted" << QStringList() << QStringList{"ADH1 of 00302 43.21"}
        << stored + "offices it no longer keeps: ADH1 of 00302 43.21. They are not on screen, and Save deletes them. "
                    "Save, Confirm?";
    // With both groups present, the second is brought in with ", and for" after the first group's
    // names.
    QTest::newRow("unlisted, both")
        << "unlisted" << QStringList{"A0802 1000.00"} << QStringList{"ADH1 of 00302 43.21"}
        << stored + "accounts this window does not list: A0802 1000.00, and for offices it no longer keeps: ADH1 of "
                    "00302 43.21. They are not on screen, and Save deletes them. Save, Confirm?";
}

// Both calls get office 00301 and 31 December 2014; unlistedRows also takes "accounts" as the word
// for the first group.
void tst_loadwords::saveQuestions()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QString, text);
    const QDate date(2014, 12, 31);
    QCOMPARE(kind == u"unseen" ? LoadWords::unseenRows(QStringLiteral("00301 "), date, first, second)
                               : LoadWords::unlistedRows(QStringLiteral("00301"), date, QStringLiteral("accounts"),
                                                         first, second),
             text);
}

// Names are joined with commas, and the last two with " and ": three give "A, B and C", and none
// gives an empty string.
void tst_loadwords::names_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("joined");
    QTest::newRow("none") << QStringList() << "";
    QTest::newRow("one") << QStringList{"A"} << "A";
    QTest::newRow("two") << QStringList{"A", "E"} << "A and E";
    QTest::newRow("three") << QStringList{"A", "B", "C"} << "A, B and C";
}

void tst_loadwords::names()
{
    QFETCH(QStringList, names);
    QFETCH(QString, joined);
    QCOMPARE(LoadWords::names(names), joined);
}

// Each row is a code and the text the grid shows for it; the expected list is the name each row
// gets in messages.
void tst_loadwords::rowNames_data()
{
    // Each row: "name|as the grid shows it".
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("named");
    // A code on one row keeps its code.
    QTest::newRow("one code on two rows")
        << QStringList{"L2401|Outstanding L2401 Inland Bills Lodged", "L2402|Outstanding L2402 Foreign Bills Lodged",
                       "L2401|Margin L2401 Inland Bills Lodged"}
        << QStringList{"Outstanding L2401 Inland Bills Lodged", "L2402", "Margin L2401 Inland Bills Lodged"};
    // Codes are compared as the store compares them.
    QTest::newRow("one code in two cases") << QStringList{"L2401|Outstanding L2401", "l2401|Margin l2401"}
                                           << QStringList{"Outstanding L2401", "Margin l2401"};
}

// A grid's rows as messages name them: no two rows by the same words where
// the grid tells them apart.
void tst_loadwords::rowNames()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, named);
    QList<LoadWords::RowName> in;
    // Each row is split at its first '|' into the code and the grid text, in RowName's field
    // order.
    for (const QString &r : std::as_const(rows))
        in.append({r.section(u'|', 0, 0), r.section(u'|', 1)});
    QCOMPARE(LoadWords::rowNames(in), named);
}

QTEST_APPLESS_MAIN(tst_loadwords)
#include "tst_loadwords.moc"
