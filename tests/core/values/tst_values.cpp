/*
 * Tests the value helpers as plain functions: Money's parsing, formats, conversions and
 * overflow-checked sums, the date box's checks with the storage forms, and the office code rules.
 * Each _data slot fills a table that the slot of the same name runs row by row. Money counts
 * hundredths held as qint64 minor units, with at most fifteen digits before the point; the tables
 * probe where reading stops, how halves round and where values stop fitting.
 */
#include "core/values/columnvalues.h"
#include "core/values/dates.h"
#include "core/values/money.h"

#include <QTest>

#include <limits>

class tst_values : public QObject
{
    Q_OBJECT
private slots:
    void moneyParse_data();
    void moneyParse();
    void moneyFormats_data();
    void moneyFormats();
    void moneyArithmeticIsExact();
    void moneyFromDouble_data();
    void moneyFromDouble();
    void moneyFromWhole_data();
    void moneyFromWhole();
    void moneySumsAreChecked();
    void moneyShownAs_data();
    void moneyShownAs();
    void dateBox_data();
    void dateBox();
    void dateStorage();
    void officeCodes_data();
    void officeCodes();
};

void tst_values::moneyParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("minor");
    QTest::addColumn<bool>("ok");
    QTest::newRow("empty") << "" << 0LL << true;
    QTest::newRow("blanks") << "   " << 0LL << true;
    QTest::newRow("integer") << "1500" << 150000LL << true;
    QTest::newRow("one decimal") << "1200.5" << 120050LL << true;
    QTest::newRow("two decimals") << "0.75" << 75LL << true;
    QTest::newRow("leading point") << ".5" << 50LL << true;
    QTest::newRow("trailing point") << "7." << 700LL << true;
    QTest::newRow("negative") << "-12.30" << -1230LL << true;
    QTest::newRow("plus") << "+3" << 300LL << true;
    // Reading stops at the first character that is not a digit, sign, point or blank, and what was
    // read so far counts; with no digits the result is 0 and success is still reported.
    QTest::newRow("letters after") << "12abc" << 1200LL << true;
    QTest::newRow("letters only") << "abc" << 0LL << true;
    QTest::newRow("minus only") << "-" << 0LL << true;
    // A second point stops reading: 1.2.3 counts as 1.2, that is 120 minor units.
    QTest::newRow("two points") << "1.2.3" << 120LL << true;
    QTest::newRow("exponent stops") << "1e3" << 100LL << true;
    // Spaces, tabs and line ends are skipped anywhere, even after the sign, but a no-break space
    // or a comma ends the number.
    QTest::newRow("blanks inside") << " 1 2 3 . 4 5 " << 12345LL << true;
    QTest::newRow("tabs and line ends inside") << "1\t2\r\n3" << 12300LL << true;
    QTest::newRow("blank after the sign") << "- 5" << -500LL << true;
    QTest::newRow("no-break space stops") << QStringLiteral("1\u00a02") << 100LL << true;
    QTest::newRow("comma stops") << "1,000" << 100LL << true;
    // Rounding to two decimals goes half away from zero: 0.005 gives 1 and -0.005 gives -1, while
    // 0.0049999 gives 0.
    QTest::newRow("half up") << "0.005" << 1LL << true;
    QTest::newRow("below half") << "0.0049999" << 0LL << true;
    QTest::newRow("negative half away") << "-0.005" << -1LL << true;
    // Fifteen digits before the point is the most that fits; leading zeros don't count, so
    // nineteen characters ending in 12 still give 1200.
    QTest::newRow("fifteen digits") << "999999999999999.99" << 99999999999999999LL << true;
    QTest::newRow("leading zeros") << "0000000000000000012" << 1200LL << true;
    // Sixteen digits fail with 0; so does -999999999999999.995, which reaches sixteen digits only
    // by rounding.
    QTest::newRow("sixteen digits") << "1234567890123456" << 0LL << false;
    QTest::newRow("rounded up to sixteen digits") << "-999999999999999.995" << 0LL << false;
}

void tst_values::moneyParse()
{
    QFETCH(QString, text);
    QFETCH(qint64, minor);
    QFETCH(bool, ok);
    bool parsedOk = false;
    QCOMPARE(Money::parse(text, &parsedOk).minor(), minor);
    QCOMPARE(parsedOk, ok);
}

void tst_values::moneyFormats_data()
{
    QTest::addColumn<qint64>("minor");
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("grouped");
    // fixed always shows two decimals, plain drops trailing zeros and a bare point, and grouped
    // adds commas between thousands.
    QTest::newRow("zero") << 0LL << "0.00" << "0" << "0.00";
    QTest::newRow("whole") << 150000LL << "1500.00" << "1500" << "1,500.00";
    QTest::newRow("one decimal") << 120050LL << "1200.50" << "1200.5" << "1,200.50";
    QTest::newRow("cents") << 5LL << "0.05" << "0.05" << "0.05";
    QTest::newRow("negative") << -123456789LL << "-1234567.89" << "-1234567.89" << "-1,234,567.89";
    QTest::newRow("negative small") << -50LL << "-0.50" << "-0.5" << "-0.50";
}

void tst_values::moneyFormats()
{
    QFETCH(qint64, minor);
    QFETCH(QString, fixed);
    QFETCH(QString, plain);
    QFETCH(QString, grouped);
    const Money m = Money::fromMinor(minor);
    QCOMPARE(m.toFixed(), fixed);
    QCOMPARE(m.toPlain(), plain);
    QCOMPARE(m.toGrouped(), grouped);
    // The plain form must parse back to the same amount.
    QCOMPARE(Money::parse(m.toPlain()), m);
}

void tst_values::moneyArithmeticIsExact()
{
    // Sums of minor units are exact: 0.1 + 0.2 is 0.30 and a thousand cents make exactly 10.
    QCOMPARE(Money::parse("0.1") + Money::parse("0.2"), Money::parse("0.30"));
    Money sum;
    for (int i = 0; i < 1000; ++i)
        sum += Money::parse("0.01");
    QCOMPARE(sum, Money::parse("10"));
    QCOMPARE((Money::parse("100") - Money::parse("99.99")).toFixed(), QStringLiteral("0.01"));
}

void tst_values::moneyFromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("minor");
    QTest::addColumn<bool>("ok");
    // 1.005 held as a double lies just below 1.005, yet 101 is expected, so that residue must not
    // round it down; -2.675 rounds away from zero to -268.
    QTest::newRow("binary residue") << 1.005 << 101LL << true;
    QTest::newRow("negative half") << -2.675 << -268LL << true;
    QTest::newRow("sum residue") << (0.1 + 0.2) << 30LL << true;
    QTest::newRow("plain") << 1234.5 << 123450LL << true;
    // Near 10^15 doubles lie 0.125 apart, so -999999999999999.875 is exact; in hundredths it is
    // -99999999999999987.5, rounded away from zero to -99999999999999988.
    QTest::newRow("fifteen digits") << -999999999999999.875 << -99999999999999988LL << true;
    QTest::newRow("sixteen digits") << 1e15 << 0LL << false;
    QTest::newRow("far beyond") << -2e17 << 0LL << false;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 0LL << false;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0LL << false;
}

void tst_values::moneyFromDouble()
{
    QFETCH(double, value);
    QFETCH(qint64, minor);
    QFETCH(bool, ok);
    // The flag starts opposite to the expected value, so the test proves fromDouble writes it
    // either way.
    bool converted = !ok;
    QCOMPARE(Money::fromDouble(value, &converted).minor(), minor);
    QCOMPARE(converted, ok);
}

void tst_values::moneyFromWhole_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<qint64>("minor");
    QTest::addColumn<bool>("ok");
    QTest::newRow("plain") << 1500LL << 150000LL << true;
    QTest::newRow("negative") << -75LL << -7500LL << true;
    // Units are multiplied by 100: 999999999999999 becomes 99999999999999900, while
    // 1000000000000000 has sixteen digits and fails.
    QTest::newRow("fifteen digits") << 999999999999999LL << 99999999999999900LL << true;
    QTest::newRow("sixteen digits") << 1000000000000000LL << 0LL << false;
    // 92233720368547759 times 100 is 9223372036854775900, past qint64's largest
    // 9223372036854775807, so the product must be refused rather than wrap.
    QTest::newRow("paise would wrap round") << 92233720368547759LL << 0LL << false;
    QTest::newRow("lowest") << std::numeric_limits<qint64>::min() << 0LL << false;
}

void tst_values::moneyFromWhole()
{
    QFETCH(qint64, units);
    QFETCH(qint64, minor);
    QFETCH(bool, ok);
    bool converted = !ok;
    QCOMPARE(Money::fromWhole(units, &converted).minor(), minor);
    QCOMPARE(converted, ok);
}

void tst_values::moneySumsAreChecked()
{
    // 999999999999999.99 is 99999999999999999 minor units; 92 of them make 9199999999999999908,
    // which fits a qint64, while 93 make 9299999999999999907, which does not.
    const Money max = Money::parse("999999999999999.99");
    MoneySum sum;
    for (int i = 0; i < 92; ++i)
        sum.add(max);
    QVERIFY(sum.fits());
    QCOMPARE(sum.result()->toFixed(), QStringLiteral("91999999999999999.08"));
    // The next one no longer fits: the sum says so instead of wrapping round.
    sum.add(max);
    QVERIFY(!sum.fits());
    // Once overflowed the sum stays without a result; subtracting the amount that overflowed it
    // does not bring one back.
    QVERIFY(!sum.result());
    sum.subtract(max);
    QVERIFY(!sum.result());

    // add and subtract give an empty result when the exact answer leaves qint64: the largest plus
    // 1 is past it, and -9223372036854775807 minus 2 is one below the lowest,
    // -9223372036854775808.
    const Money top = Money::fromMinor(std::numeric_limits<qint64>::max());
    QVERIFY(!Money::add(top, Money::fromMinor(1)));
    QVERIFY(!Money::subtract(-top, Money::fromMinor(2)));
    QCOMPARE(Money::add(Money::parse("0.1"), Money::parse("0.2")), Money::parse("0.3"));
    QCOMPARE(Money::subtract(Money::parse("100"), Money::parse("99.99")), Money::parse("0.01"));
}

void tst_values::moneyShownAs_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "125000.5" << "125000.5";
    // Trailing zeros after the point are kept as typed, while blanks, a plus sign, leading zeros
    // and anything after the number are dropped, and a third decimal is rounded, as 100.555 shows
    // as 100.56.
    QTest::newRow("two decimals") << "0.50" << "0.50";
    QTest::newRow("zeros after the second decimal") << "100.550" << "100.550";
    QTest::newRow("negative") << "-75" << "-75";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("third decimal") << "100.555" << "100.56";
    QTest::newRow("blanks") << "1 000" << "1000";
    QTest::newRow("leading blank") << " 12" << "12";
    QTest::newRow("letters after") << "12abc" << "12";
    QTest::newRow("two points") << "1.2.3" << "1.2";
    // A lone minus counts as zero and is shown as 0.
    QTest::newRow("lone minus") << "-" << "0";
    QTest::newRow("plus sign") << "+5" << "5";
    QTest::newRow("leading zeros") << "00101" << "101";
    QTest::newRow("negative, leading zeros") << "-007.5" << "-7.5";
    QTest::newRow("zero before the point") << "0.5" << "0.5";
    // Too large to count: kept for the check before saving to name.
    QTest::newRow("sixteen digits") << "1234567890123456" << "1234567890123456";
}

void tst_values::moneyShownAs()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QCOMPARE(Money::shownAs(typed), shown);
    // What is shown counts what the text counted.
    QCOMPARE(Money::parse(shown), Money::parse(typed));
}

void tst_values::dateBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QDate>("date");
    // Box dates are day first: eight digits read as ddmmyyyy, seven as a two-digit day, one-digit
    // month and four-digit year, so 3112014 gives 31/01/2014.
    QTest::newRow("eight digits") << "31122014" << true << "31/12/2014" << QDate(2014, 12, 31);
    QTest::newRow("seven digits") << "3112014" << true << "31/01/2014" << QDate(2014, 1, 31);
    // Text already holding slashes is kept as typed, without padding 1/1/2014 to two-digit fields.
    QTest::newRow("slashes kept") << "31/12/2014" << true << "31/12/2014" << QDate(2014, 12, 31);
    QTest::newRow("short slashes kept") << "1/1/2014" << true << "1/1/2014" << QDate(2014, 1, 1);
    QTest::newRow("day first") << "02/03/2014" << true << "02/03/2014" << QDate(2014, 3, 2);
    QTest::newRow("dashes rewritten") << "31-12-2014" << true << "31/12/2014" << QDate(2014, 12, 31);
    QTest::newRow("trimmed") << "  31122014 " << true << "31/12/2014" << QDate(2014, 12, 31);
    // Empty and blank texts are valid, giving empty text and no date, whereas all-zero dates are
    // refused.
    QTest::newRow("empty") << "" << true << "" << QDate();
    QTest::newRow("blanks") << "    " << true << "" << QDate();
    // Dashes become slashes only where 31-12-2014 has them; elsewhere, as in 3-1-2014, the text is
    // refused.
    QTest::newRow("dashes by position") << "3-1-2014" << false << "" << QDate();
    QTest::newRow("day 32") << "32122014" << false << "" << QDate();
    QTest::newRow("31 February") << "31/02/2026" << false << "" << QDate();
    QTest::newRow("zeros") << "00/00/0000" << false << "" << QDate();
    QTest::newRow("zeros digits") << "00000000" << false << "" << QDate();
    QTest::newRow("letters") << "abcdefgh" << false << "" << QDate();
    QTest::newRow("month 13") << "01/13/2014" << false << "" << QDate();
    QTest::newRow("two-digit year") << "1/1/14" << false << "" << QDate();
    QTest::newRow("leap day") << "29022016" << true << "29/02/2016" << QDate(2016, 2, 29);
    QTest::newRow("no leap day") << "29/02/2015" << false << "" << QDate();
}

void tst_values::dateBox()
{
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QFETCH(QString, shown);
    QFETCH(QDate, date);
    const Dates::BoxCheck check = Dates::checkBoxText(typed);
    QCOMPARE(check.valid, valid);
    QCOMPARE(check.text, shown);
    // The date is read back from the text checkBoxText gave, so a refused entry, whose text is
    // empty, must yield no date.
    const auto parsed = Dates::boxDate(check.text);
    QCOMPARE(parsed.has_value(), date.isValid());
    if (parsed)
        QCOMPARE(*parsed, date);
}

void tst_values::dateStorage()
{
    // Storage uses yyyy-MM-dd and timestamps with a space before the time; display is day first
    // with zero-padded fields; fromIso refuses the display form.
    QCOMPARE(Dates::toIso(QDate(2014, 12, 31)), QStringLiteral("2014-12-31"));
    QCOMPARE(Dates::fromIso(QStringLiteral("2014-12-31")), QDate(2014, 12, 31));
    QCOMPARE(Dates::toDisplay(QDate(2014, 1, 5)), QStringLiteral("05/01/2014"));
    QCOMPARE(Dates::toIsoTimestamp(QDateTime(QDate(2014, 1, 5), QTime(7, 8, 9))),
             QStringLiteral("2014-01-05 07:08:09"));
    QVERIFY(!Dates::fromIso(QStringLiteral("31/12/2014")).isValid());
}

void tst_values::officeCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("asNew");      // what is at fault in a new office's code; empty: taken
    QTest::addColumn<QString>("asStored");   // in one stored earlier
    const QString outside = "characters, more than the 20 a code may have";
    QTest::newRow("five digits") << "00105" << "" << "";
    QTest::newRow("letters, a dot, a hyphen and an underscore") << "A.b-_" << "" << "";
    // A new code needs exactly five characters, while one stored earlier may have up to 20; at 21
    // both are refused, in different words.
    QTest::newRow("an older code of four") << "0107" << "4 characters, not five" << "";
    QTest::newRow("one character") << "7" << "1 character, not five" << "";
    QTest::newRow("as many as the code box took") << "01234567890123456789" << "20 characters, not five" << "";
    QTest::newRow("one more than the code box took")
        << "012345678901234567890" << "21 characters, not five" << "21 " + outside;
    QTest::newRow("empty") << "" << "no character" << "no character";
    // Counted in characters, not UTF-16 units.
    QTest::newRow("five, one beyond UTF-16's first plane") << QString::fromUtf8("0010\xF0\x9D\x9F\x98") << "" << "";
    QTest::newRow("twenty beyond UTF-16's first plane")
        << QString::fromUtf8("\xF0\x9D\x9F\x98").repeated(20) << "20 characters, not five" << "";
    // Its last 16 bits are a slash's: a character is compared whole.
    QTest::newRow("a letter beyond UTF-16's first plane") << QString::fromUtf8("0010\xF0\x90\x80\xAF") << "" << "";
    QTest::newRow("a slash") << "10/07" << "'/', which no folder's name can hold" << "'/', which no folder's name can hold";
    // Each of these eight characters is reported in the same words for new and stored codes.
    for (const char *c : {"\\", ":", "*", "?", "\"", "<", ">", "|"}) {
        const QString said = QStringLiteral("'%1', which a folder's name cannot hold on a USB stick or a Windows share").arg(c);
        QTest::addRow("%s, which a stick refuses", c) << QStringLiteral("10%107").arg(c) << said << said;
    }
    // Blanks anywhere, trailing too, are faults; a no-break space is named by its code point, and
    // control characters, the byte-order mark, a lone surrogate half and an invisible tag are
    // named as invisible with theirs.
    QTest::newRow("a blank") << "00 05" << "a blank" << "a blank";
    QTest::newRow("a trailing blank") << "0105 " << "a blank" << "a blank";
    QTest::newRow("a no-break space") << QStringLiteral("00\u00A005") << "a blank (U+00A0)" << "a blank (U+00A0)";
    QTest::newRow("a tab") << "00\t05" << "an invisible character (U+0009)" << "an invisible character (U+0009)";
    // The length 5 keeps the NUL; "\0" and "05" are separate literals so the escape does not take
    // the following digits as octal.
    QTest::newRow("NUL") << QString::fromLatin1("00\0" "05", 5) << "an invisible character (U+0000)"
                         << "an invisible character (U+0000)";
    QTest::newRow("DEL") << "0010\x7f" << "an invisible character (U+007F)" << "an invisible character (U+007F)";
    QTest::newRow("a byte-order mark") << QStringLiteral("\uFEFF0040") << "an invisible character (U+FEFF)"
                                       << "an invisible character (U+FEFF)";
    // As with NUL, the literals are split after the hex escape, which would otherwise swallow the
    // hex digit that follows.
    QTest::newRow("a lone half of a surrogate pair")
        << QString::fromUtf16(u"00\xD800" "05") << "an invisible character (U+D800)" << "an invisible character (U+D800)";
    QTest::newRow("an invisible tag beyond UTF-16's first plane")
        << QString::fromUtf8("001\xF3\xA0\x80\x81" "5") << "an invisible character (U+E0001)"
        << "an invisible character (U+E0001)";
    // The first fault from the left is named, and character faults come before length, so 22
    // characters ending in a blank report the blank.
    QTest::newRow("the first fault from the left") << "1/2 3" << "'/', which no folder's name can hold"
                                                   << "'/', which no folder's name can hold";
    QTest::newRow("a character before the length") << "012345678901234567890 " << "a blank" << "a blank";
}

// One rule for every place that stores or uses a code, and the words that
// name what is at fault.
void tst_values::officeCodes()
{
    QFETCH(QString, code);
    QFETCH(QString, asNew);
    QFETCH(QString, asStored);
    // examine takes whether the code was stored earlier; described gives empty text when nothing
    // is at fault, and isOfficeCode and isStoredOfficeCode must agree with that.
    QCOMPARE(OfficeCode::described(OfficeCode::examine(code, false)), asNew);
    QCOMPARE(OfficeCode::described(OfficeCode::examine(code, true)), asStored);
    QCOMPARE(isOfficeCode(code), asNew.isEmpty());
    QCOMPARE(isStoredOfficeCode(code), asStored.isEmpty());
    QCOMPARE(OfficeCode::newCodeRule(), "five characters, without blanks, invisible characters or any of / \\ : * ? \" < > |");
}

// No QApplication is made, since these helpers need neither widgets nor an event loop.
QTEST_APPLESS_MAIN(tst_values)
#include "tst_values.moc"
