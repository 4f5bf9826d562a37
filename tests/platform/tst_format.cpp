/*
 * Checks how values turn into text and back: display formats through formatValue, edit masks
 * through EditMask, and the calendar arithmetic against QDate. The format and mask tests are table
 * driven: QTest runs the slot ending in _data first, then the slot it is named after once for each
 * row. Values are built by two small helpers, and a toString overload lets QCOMPARE print them
 * when a row fails. Formatting and parsing with a mask are tested apart, because parsing can also
 * refuse a text or yield null.
 */
#include "platform/format.h"

#include <QtTest>

using rt::Decimal;
using rt::EditMask;
using rt::Value;

namespace rt {
// QCOMPARE finds this overload through the namespace of Value and frees the result with delete[],
// so the text has to come from qstrdup. The kind number stands in front because two values of
// different kinds can share one text, such as a decimal 15 and a whole number 15.
char *toString(const Value &v)
{
    return qstrdup(qPrintable(QStringLiteral("%1:%2").arg(int(v.kind())).arg(formatValue(v, QString()))));
}
} // namespace rt

namespace {
// Going through text keeps the decimal exact: 2.005 stays 2.005, which a double could not hold.
// The parse result is dereferenced unchecked, so text must be a valid number.
Value money(const char *text) { return Value(*Decimal::parse(QString::fromLatin1(text))); }
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return {QDate(y, mo, d), QTime(h, mi, s)}; }
} // namespace

class TestDwFormat : public QObject
{
    Q_OBJECT

private slots:
    void displayFormats_data();
    void displayFormats();
    void nullValues();
    void calendarConversionRoundTrips();
    void maskFormat_data();
    void maskFormat();
    void maskParse_data();
    void maskParse();
};

void TestDwFormat::displayFormats_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    // [general]: plain numbers without separators, dates in their fixed text forms.
    QTest::newRow("general decimal") << money("1234.5") << "[general]" << "1234.5";
    // The general form drops trailing zeros of the fraction, and the point with them when nothing
    // is left behind it.
    QTest::newRow("general whole decimal") << money("15.00") << "[general]" << "15";
    QTest::newRow("general negative decimal") << money("-0.05") << "[general]" << "-0.05";
    QTest::newRow("general long") << Value(std::int64_t(1234567)) << "[general]" << "1234567";
    // The capital letter shows that the keyword is matched regardless of case.
    QTest::newRow("general double") << Value(0.1) << "[General]" << "0.1";
    QTest::newRow("general date") << Value(QDate(2011, 3, 1)) << "[general]" << "2011-03-01";
    QTest::newRow("general date-time") << Value(at(2011, 3, 1, 9, 5, 7)) << "[general]" << "2011-03-01 09:05:07";
    QTest::newRow("general time") << Value(QTime(14, 5, 9)) << "[general]" << "14:05:09";
    QTest::newRow("general text") << Value("广告 a") << "[general]" << "广告 a";
    QTest::newRow("empty format is general") << money("2.50") << "" << "2.5";

    // The time part is cut off, not rounded: one second before midnight still gives the same day.
    QTest::newRow("yyyy-mm-dd of a date-time") << Value(at(2011, 3, 1, 23, 59, 59)) << "yyyy-mm-dd" << "2011-03-01";
    QTest::newRow("yyyy-mm-dd of a date") << Value(QDate(1999, 12, 31)) << "yyyy-mm-dd" << "1999-12-31";
    QTest::newRow("hh:mm:ss of a time") << Value(QTime(7, 8, 9)) << "hh:mm:ss" << "07:08:09";
    QTest::newRow("hh:mm:ss of a date-time") << Value(at(2011, 3, 1, 14, 5, 9)) << "hh:mm:ss" << "14:05:09";
    // A single M or D gives no leading zero, and the Chinese characters between the codes are
    // copied as they stand.
    QTest::newRow("YYYY年M月D日") << Value(QDate(2011, 3, 5)) << "YYYY年M月D日" << "2011年3月5日";
    QTest::newRow("YYYY年M月D日 two digits") << Value(QDate(2011, 12, 25)) << "YYYY年M月D日" << "2011年12月25日";
    QTest::newRow("yyyymmdd hhmmss") << Value(at(2011, 3, 5, 14, 5, 9)) << "yyyymmdd hhmmss" << "20110305 140509";
    QTest::newRow("hhmmss of a time") << Value(QTime(14, 5, 9)) << "hhmmss" << "140509";
    // The letter m has two meanings, settled by its place: after the year it is the month (3),
    // after h it is the minutes (05). The am/pm marker turns hour 14 into 2.
    QTest::newRow("12-hour clock") << Value(at(2011, 3, 5, 14, 5)) << "yy/m/d h:mm am/pm" << "11/3/5 2:05 pm";
    // Hour 0 reads as 12 on this clock, and the marker takes its case from the format.
    QTest::newRow("midnight on the 12-hour clock") << Value(at(2011, 3, 5)) << "h:mm AM/PM" << "12:00 AM";
    QTest::newRow("names") << Value(QDate(2011, 3, 5)) << "dddd, mmmm d (ddd mmm)" << "Saturday, March 5 (Sat Mar)";
    // Without the quotes the d of the word would be read as a day code.
    QTest::newRow("quoted letters stay") << Value(QDate(2011, 3, 5)) << "\"day\" d" << "day 5";

    QTest::newRow("0.00") << money("15") << "0.00" << "15.00";
    // An exact tie goes away from zero, 2.005 to 2.01. The double row below has no tie, since its
    // stored value lies just under 2.675.
    QTest::newRow("0.00 rounds half away") << money("2.005") << "0.00" << "2.01";
    QTest::newRow("0.00 negative") << money("-3.456") << "0.00" << "-3.46";
    // The sign is decided after rounding: -0.001 becomes zero at two places, so no minus is left.
    QTest::newRow("0.00 tiny negative shows no sign") << money("-0.001") << "0.00" << "0.00";
    QTest::newRow("0.00 of a long") << Value(std::int64_t(7)) << "0.00" << "7.00";
    QTest::newRow("0.00 of a double") << Value(2.675) << "0.00" << "2.67"; // 2.675 is 2.67499… as a double
    QTest::newRow("###,###.00") << money("1234567.891") << "###,###.00" << "1,234,567.89";
    QTest::newRow("###,###.00 small") << money("1234.5") << "###,###.00" << "1,234.50";
    // A # before the point prints nothing for a missing digit, hence .50; a 0 in that place forces
    // the digit, as in the zero row below.
    QTest::newRow("###,###.00 below one") << money("0.5") << "###,###.00" << ".50";
    QTest::newRow("###,###.00 negative") << money("-1234.5") << "###,###.00" << "-1,234.50";
    QTest::newRow("#,##0.00 zero") << money("0") << "#,##0.00" << "0.00";
    QTest::newRow("#.## drops zeros") << money("3.10") << "#.##" << "3.1";
    // The second section receives the value without its sign, so the brackets alone mark it as
    // negative.
    QTest::newRow("negative section") << money("-1234.5") << "#,##0.00;(#,##0.00)" << "(1,234.50)";
    // With three sections, the third is taken for zero and may consist of literal text only.
    QTest::newRow("zero section") << money("0") << "0.00;-0.00;\"零\"" << "零";
    // The per cent sign multiplies by 100 before rounding: 0.256 becomes 25.6 and then 26.
    QTest::newRow("per cent") << Value(0.256) << "0%" << "26%";
    QTest::newRow("literal suffix") << money("12.5") << "0.00元" << "12.50元";
    QTest::newRow("escaped code") << Value(std::int64_t(5)) << "\\#0" << "#5";
    QTest::newRow("colour ignored") << money("1") << "[red]0.00" << "1.00";

    // The mask has a fixed width of nine, whatever the text holds, so neither an empty nor a
    // 60-character text shows its length.
    QTest::newRow("password of a text") << Value("secret") << "*********" << "*********";
    QTest::newRow("password of an empty text") << Value("") << "*********" << "*********";
    QTest::newRow("password of a long text") << Value(QString(60, u'x')) << "*********" << "*********";
    QTest::newRow("text placeholders") << Value("1234567") << "@@@-@@@@" << "123-4567";
    // Each @ takes one character, not one byte, so a Chinese character fills a single place.
    QTest::newRow("text placeholders take characters") << Value("广告甲") << "@-@@" << "广-告甲";
    // A format made for another kind of value is not an error; this row and the next two fall back
    // to the general form.
    QTest::newRow("number format on a text keeps it") << Value("abc") << "0.00" << "abc";
    QTest::newRow("number format on a date keeps general") << Value(QDate(2011, 3, 1)) << "0.00" << "2011-03-01";
    QTest::newRow("date format on a number keeps general") << money("15") << "yyyy-mm-dd" << "15";
}

void TestDwFormat::displayFormats()
{
    QFETCH(Value, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(rt::formatValue(value, format), expected);
}

void TestDwFormat::nullValues()
{
    // Null has no text unless the format gives it one.
    for (const char *f : {"[general]", "0.00", "yyyy-mm-dd", "*********", "#,##0;(#,##0)"})
        QVERIFY2(rt::formatValue(Value(), QString::fromUtf8(f)).isNull(), f);
    // A number format keeps its null text in the fourth section, a date format in the second.
    QCOMPARE(rt::formatValue(Value(), QStringLiteral("0;-0;0;\"无\"")), QStringLiteral("无"));
    QCOMPARE(rt::formatValue(Value(), QStringLiteral("yyyy-mm-dd;\"未登记\"")), QStringLiteral("未登记"));
}

void TestDwFormat::calendarConversionRoundTrips()
{
    // The dates cover the first day of year 1, the start of the Gregorian calendar, the end of
    // February in a common century year (1900) and a leap one (2000), and the last four-digit day.
    // QDate applies Gregorian rules to the early dates as well.
    for (const QDate d : {QDate(1, 1, 1), QDate(1582, 10, 15), QDate(1900, 2, 28), QDate(2000, 2, 29),
                          QDate(2011, 3, 1), QDate(9999, 12, 31)}) {
        int y, m, dd;
        rt::civilFromJulianDay(d.toJulianDay(), y, m, dd);
        QCOMPARE(QDate(y, m, dd), d);
        QCOMPARE(rt::julianDayFromCivil(y, m, dd), d.toJulianDay());
    }
}

void TestDwFormat::maskFormat_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<Value>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("money") << "###,###.00" << money("1234.5") << "1,234.50";
    // Unlike the display format with the same pattern, a mask shows a digit before the point, so
    // 0.5 gives 0.50 here and .50 there.
    QTest::newRow("money zero shows a digit") << "###,###.00" << money("0") << "0.00";
    QTest::newRow("money below one") << "###,###.00" << money("0.5") << "0.50";
    QTest::newRow("money rounds") << "###,###.00" << money("12.345") << "12.35";
    QTest::newRow("money negative") << "###,###.00" << money("-1234.5") << "-1,234.50";
    // QString compares null and empty as equal, so this row accepts either.
    QTest::newRow("money null") << "###,###.00" << Value() << "";
    QTest::newRow("month") << "##" << Value(std::int64_t(7)) << "7";
    QTest::newRow("year") << "####" << Value(std::int64_t(2011)) << "2011";
    QTest::newRow("time") << "hh:mm:ss" << Value(QTime(14, 5, 9)) << "14:05:09";
    QTest::newRow("date") << "yyyy-mm-dd" << Value(QDate(2011, 3, 1)) << "2011-03-01";
}

void TestDwFormat::maskFormat()
{
    QFETCH(QString, mask);
    QFETCH(Value, value);
    QFETCH(QString, expected);
    QCOMPARE(EditMask(mask).format(value), expected);
}

// ok separates a refused text from an accepted one that means null; both have a null expected
// value, but only the refused rows leave it unread.
void TestDwFormat::maskParse_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<Value>("expected");
    QTest::newRow("money with separators") << "###,###.00" << "1,234.5" << true << money("1234.5");
    QTest::newRow("money plain") << "###,###.00" << "999999.99" << true << money("999999.99");
    QTest::newRow("money negative") << "###,###.00" << "-12.3" << true << money("-12.3");
    // Six digits just fill the six places before the point; the zeros then vanish in the value.
    QTest::newRow("money leading zeros") << "###,###.00" << "000123" << true << money("123");
    QTest::newRow("money blanks around") << "###,###.00" << "  15  " << true << money("15");
    QTest::newRow("money empty is null") << "###,###.00" << "" << true << Value();
    // A surplus decimal is refused, not rounded, although formatting with this mask does round.
    QTest::newRow("money too many decimals") << "###,###.00" << "1.234" << false << Value();
    // Seven digits against six places before the point.
    QTest::newRow("money too many digits") << "###,###.00" << "1234567" << false << Value();
    QTest::newRow("money letters") << "###,###.00" << "12a" << false << Value();
    QTest::newRow("money two points") << "###,###.00" << "1.2.3" << false << Value();
    QTest::newRow("money sign only") << "###,###.00" << "-" << false << Value();
    // A mask without a point yields a whole number, not a decimal, and refuses a typed point.
    QTest::newRow("month") << "##" << "12" << true << Value(std::int64_t(12));
    QTest::newRow("month one digit") << "##" << "7" << true << Value(std::int64_t(7));
    QTest::newRow("month three digits") << "##" << "123" << false << Value();
    QTest::newRow("month with point") << "##" << "1.5" << false << Value();
    QTest::newRow("year") << "####" << "2011" << true << Value(std::int64_t(2011));
    QTest::newRow("time") << "hh:mm:ss" << "14:05:09" << true << Value(QTime(14, 5, 9));
    QTest::newRow("time single digits") << "hh:mm:ss" << "9:5:1" << true << Value(QTime(9, 5, 1));
    QTest::newRow("time hour 24") << "hh:mm:ss" << "24:00:00" << false << Value();
    QTest::newRow("time minute 60") << "hh:mm:ss" << "14:60:00" << false << Value();
    // Blanks around the separators are what an untouched field holds, so they count as no entry. A
    // partly filled time, as in the next row, is refused.
    QTest::newRow("time blank mask is null") << "hh:mm:ss" << "  :  :  " << true << Value();
    QTest::newRow("time missing part") << "hh:mm:ss" << "14:05" << false << Value();
    QTest::newRow("time trailing text") << "hh:mm:ss" << "14:05:09x" << false << Value();
    QTest::newRow("date") << "yyyy-mm-dd" << "2012-02-29" << true << Value(QDate(2012, 2, 29));
    QTest::newRow("date not in the calendar") << "yyyy-mm-dd" << "2011-02-29" << false << Value();
}

void TestDwFormat::maskParse()
{
    QFETCH(QString, mask);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    const std::optional<Value> v = EditMask(mask).parse(text);
    // QCOMPARE leaves the slot on a mismatch, so the dereference below is reached only when parse
    // returned a value.
    QCOMPARE(v.has_value(), ok);
    if (ok) {
        QFETCH(Value, expected);
        QCOMPARE(*v, expected);
    }
}

QTEST_GUILESS_MAIN(TestDwFormat)
#include "tst_format.moc"
