/*
 * Tests the shared helpers for windows: the numeric key filter, date-box checking, clearing of
 * tagged controls, and the grid helpers for totals, account presence and sub-totals. Each test
 * builds its own boxes or AmountGrid, and where messages matter it reads them from a MessageLog.
 * NumericKeyFilter returns the key it lets through and 0 for one it rejects;
 * InstallNumericKeyFilter applies that filter to a live box.
 */
#include "core/entry/amountgrid.h"
#include "core/window/modgeneral.h"
#include "testsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

class tst_sharedprocs : public QObject
{
    Q_OBJECT
private slots:
    void numericKeyFilter_data();
    void numericKeyFilter();
    void numericBoxSwallowsOtherKeys();
    void validateDateBox();
    void gridColumnTotal();
    void clearTaggedControls();
    void gridHasAccounts();
    void showSubTotal();
};

void tst_sharedprocs::numericKeyFilter_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    // Digits pass through unchanged; each row is named after its digit, for example "digit 7".
    for (char c = '0'; c <= '9'; ++c)
        QTest::newRow(qPrintable(QString("digit %1").arg(c))) << int(c) << int(c);
    QTest::newRow("point") << int('.') << int('.');
    QTest::newRow("minus") << int('-') << int('-');
    // Backspace (8) and Enter (13) pass; the rejected keys below map to 0.
    QTest::newRow("backspace") << 8 << 8;
    QTest::newRow("enter") << 13 << 13;
    QTest::newRow("letter") << int('a') << 0;
    QTest::newRow("plus") << int('+') << 0;
    QTest::newRow("comma") << int(',') << 0;
    QTest::newRow("blank") << int(' ') << 0;
    QTest::newRow("escape") << 27 << 0;
}

void tst_sharedprocs::numericKeyFilter()
{
    QFETCH(int, key);
    QFETCH(int, result);
    QCOMPARE(NumericKeyFilter(key), result);
}

void tst_sharedprocs::numericBoxSwallowsOtherKeys()
{
    QLineEdit box;
    InstallNumericKeyFilter(&box);
    // The letters a, b and x and the blank are dropped from "1a2.b-3 x", leaving "12.-3".
    QTest::keyClicks(&box, "1a2.b-3 x");
    // Each key is judged alone: a second "." or a "-" after digits passes.
    QCOMPARE(box.text(), QStringLiteral("12.-3"));
    // Backspace drops "3", giving "12.-", Left puts the cursor before "-", and typing 9 gives
    // "12.9-".
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClicks(&box, "9");
    QCOMPARE(box.text(), QStringLiteral("12.9-"));
}

void tst_sharedprocs::validateDateBox()
{
    MessageLog log;
    QLineEdit box;
    // Eight bare digits are accepted and rewritten as dd/MM/yyyy.
    box.setText("31122014");
    QVERIFY(ValidateDateBox(&box));
    QCOMPARE(box.text(), QStringLiteral("31/12/2014"));
    box.setText("1/1/2014");
    QVERIFY(ValidateDateBox(&box));
    QCOMPARE(box.text(), QStringLiteral("1/1/2014"));
    QCOMPARE(log.count(), 0);
    // 31 February is refused: the box is emptied and "Wrong date entry" is shown under the title
    // "Orvalen".
    box.setText("31/02/2026");
    QVERIFY(!ValidateDateBox(&box));
    QCOMPARE(box.text(), QString());
    QCOMPARE(log.last(), QStringLiteral("Wrong date entry"));
    QCOMPARE(log.shown().last().title, QStringLiteral("Orvalen"));
    // A box holding only blanks passes and is left empty.
    box.setText("   ");
    QVERIFY(ValidateDateBox(&box));
    QCOMPARE(box.text(), QString());
}

void tst_sharedprocs::gridColumnTotal()
{
    AmountGrid grid;
    grid.setColumns({{"Code", 6}, {"Amount", 10, Qt::AlignRight, AmountGrid::Kind::Amount}});
    grid.setRows({{"a", {"a", ""}}, {"b", {"b", ""}}, {"c", {"c", ""}}, {"d", {"d", ""}}});
    // Rows 0 and 2 hold numbers, row 1 is blank and row 3 holds "x"; only 10 + 2.5 is summed,
    // giving 12.5.
    grid.setText(0, 1, "10");
    grid.setText(2, 1, "2.5");
    grid.setText(3, 1, "x");
    QCOMPARE(GridColumnTotal(&grid, 1), Money::parse("12.5"));
    grid.setRows({});
    // A grid with no rows totals to a default Money.
    QCOMPARE(GridColumnTotal(&grid, 1), Money());
}

void tst_sharedprocs::clearTaggedControls()
{
    QWidget window;
    auto *tagged = new QLineEdit("x", &window);
    // A tag of "2" as text and 2 as a number both count; tag 1 and an untagged box are kept.
    tagged->setProperty("tag", "2");
    auto *untagged = new QLineEdit("y", &window);
    untagged->setProperty("tag", 1);
    auto *plain = new QLineEdit("z", &window);
    auto *label = new QLabel("name", &window);
    label->setProperty("tag", 2);
    auto *combo = new QComboBox(&window);
    combo->addItems({"D", "C"});
    combo->setCurrentIndex(1);
    combo->setProperty("tag", 2);
    // Tagged labels lose their text, and a tagged combo loses its selection (index -1) but keeps
    // its two items.
    ClearTaggedControls(&window);
    QCOMPARE(tagged->text(), QString());
    QCOMPARE(untagged->text(), QStringLiteral("y"));
    QCOMPARE(plain->text(), QStringLiteral("z"));
    QCOMPARE(label->text(), QString());
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->count(), 2);
}

void tst_sharedprocs::gridHasAccounts()
{
    MessageLog log;
    AmountGrid grid;
    grid.setColumns({{"Sl", 4}, {"Code", 6}, {"Amount", 10, Qt::AlignRight, AmountGrid::Kind::Amount}});
    // A grid with no rows is refused with a message; once a row is added it passes without a
    // second message.
    QVERIFY(!GridHasAccounts(&grid));
    QCOMPARE(log.last(), QStringLiteral("There is no account head"));
    grid.setRows({{"k", {"1", "ADH1", ""}}});
    QVERIFY(GridHasAccounts(&grid));
    QCOMPARE(log.count(), 1);
}

void tst_sharedprocs::showSubTotal()
{
    TestDatabase db;
    // A0601 and A0602 are seeded under A108; A0701 is not seeded at all.
    seedAccount(db, "A108", "Contra", 2, "A1", "N");
    seedAccount(db, "A0601", "Contra one", 3, "A108", "Y", "CO");
    seedAccount(db, "A0602", "Contra two", 3, "A108", "Y", "CO");
    seedAccount(db, "A1090", "Group below", 3, "A108", "N", "CO");
    AmountGrid grid;
    grid.setColumns({{"Code", 6}, {"Name", 20}, {"Amount", 10, Qt::AlignRight, AmountGrid::Kind::Amount}});
    grid.setRows({{"A0601", {"A0601", "one", ""}}, {"A0602", {"A0602", "two", ""}}, {"A0701", {"A0701", "x", ""}}});
    grid.setText(0, 2, "1200.25");
    grid.setText(1, 2, "300.25");
    grid.setText(2, 2, "999");
    MessageLog log;
    // Column 0 holds the codes and column 2 the amounts; 1200.25 + 300.25 = 1500.5, and A0701's
    // 999 is left out.
    ShowSubTotal({"A108", "A109"}, &grid, "Contra Accounts", 0, 2);
    // The double blank after "of" is part of the expected text.
    QCOMPARE(log.last(), QStringLiteral("Sub Total of  Contra Accounts : 1500.5"));
    log.clear();
    // When no grid row falls under the given heads, no message is shown.
    ShowSubTotal({"A999"}, &grid, "Nothing", 0, 2);
    QCOMPARE(log.count(), 0);
}

QTEST_MAIN(tst_sharedprocs)
#include "tst_sharedprocs.moc"
