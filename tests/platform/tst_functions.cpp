/*
 * Checks the free text, date, clock and number functions of rt. Positions and lengths in texts are
 * counted in bytes of code page 936, where an ASCII character takes one byte and a Chinese one
 * two, and positions start at 1. Null input gives null output, as a null QString or date or an
 * empty optional, while unusable but non-null text gives 0 or an invalid date or time. One test
 * chains several functions into a table look-up, which depends on their byte counts agreeing with
 * each other.
 */
#include "platform/functions.h"

#include <QtTest>

using rt::Value;

class TestFunctions : public QObject
{
    Q_OBJECT

private slots:
    void stringOfValues();
    void datesAndTimes();
    void dayNumberStartsOnSunday();
    void clockCanBeFixed();
    void numbersFromTexts_data();
    void numbersFromTexts();
    void byteCounts_data();
    void byteCounts();
    void partsCountBytes_data();
    void partsCountBytes();
    void nullInNullOut();
    void codeTableLookUp();
    void tildeEscape_data();
    void tildeEscape();
};

void TestFunctions::stringOfValues()
{
    QCOMPARE(rt::String(Value(QDate(2011, 3, 1))), QStringLiteral("2011-03-01"));
    QCOMPARE(rt::String(Value(QDateTime(QDate(2011, 3, 1), QTime(9, 5, 0)))), QStringLiteral("2011-03-01 09:05:00"));
    QCOMPARE(rt::String(Value(QTime(14, 5, 9))), QStringLiteral("14:05:09"));
    QCOMPARE(rt::String(Value(*rt::Decimal::parse(u"15.00"))), QStringLiteral("15"));
    QCOMPARE(rt::String(2011), QStringLiteral("2011"));
    QCOMPARE(rt::String(Value(QTime(14, 5, 9)), QStringLiteral("hh:mm:ss")), QStringLiteral("14:05:09"));
    QCOMPARE(rt::String(Value(*rt::Decimal::parse(u"15")), QStringLiteral("0.00")), QStringLiteral("15.00"));
    // The round trip the date picker makes of its time text.
    QCOMPARE(rt::String(rt::Time(rt::Right(QStringLiteral("2011-03-01 08:07:06"), 8))), QStringLiteral("08:07:06"));
}

void TestFunctions::datesAndTimes()
{
    QCOMPARE(rt::Date(QStringLiteral("2011-03-01")), QDate(2011, 3, 1));
    // Blanks around the text, slashes and single-digit parts are accepted, but both separators
    // must be the same, as the mixed one below shows.
    QCOMPARE(rt::Date(QStringLiteral(" 2011/3/1 ")), QDate(2011, 3, 1));
    QCOMPARE(rt::Date(QStringLiteral("2010") + QStringLiteral("-12-31")), QDate(2010, 12, 31));
    QVERIFY(rt::Date(QStringLiteral("2011-02-29")).isNull());
    // A date text must end after the day; a time behind it makes the whole text invalid instead of
    // being ignored.
    QVERIFY(rt::Date(QStringLiteral("2011-03-01 10:00:00")).isNull());
    // The year needs its century; a two-digit year is not completed.
    QVERIFY(rt::Date(QStringLiteral("11-03-01")).isNull());
    QVERIFY(rt::Date(QStringLiteral("2011-03/01")).isNull());
    QVERIFY(rt::Date(QStringLiteral("")).isNull());
    QCOMPARE(rt::Date(2012, 2, 29), QDate(2012, 2, 29));
    QVERIFY(!rt::Date(2011, 2, 29).isValid());
    QVERIFY(rt::IsDate(QStringLiteral("2012-02-29")));
    QVERIFY(!rt::IsDate(QStringLiteral("2011-02-29")));
    QVERIFY(!rt::IsDate(QString()));

    QCOMPARE(rt::Time(QStringLiteral("14:05:09")), QTime(14, 5, 9));
    QCOMPARE(rt::Time(QStringLiteral("14:05")), QTime(14, 5, 0));
    // The digit after the point is a fraction of a second, so .5 means 500 milliseconds.
    QCOMPARE(rt::Time(QStringLiteral("14:05:09.5")), QTime(14, 5, 9, 500));
    QVERIFY(!rt::Time(QStringLiteral("24:00:00")).isValid());
    QVERIFY(!rt::Time(QStringLiteral("14-05-09")).isValid());
    QCOMPARE(rt::DateTime(QStringLiteral("2011-03-01 14:05:09")), QDateTime(QDate(2011, 3, 1), QTime(14, 5, 9)));
    // A missing time means midnight, but a wrong one, as in the next line, spoils the whole
    // result.
    QCOMPARE(rt::DateTime(QStringLiteral("2011-03-01")), QDateTime(QDate(2011, 3, 1), QTime(0, 0)));
    QVERIFY(!rt::DateTime(QStringLiteral("2011-03-01 25:00")).isValid());
    QCOMPARE(rt::Day(QDate(2011, 3, 5)), std::optional<int>(5));
    QCOMPARE(rt::Month(QDate(2011, 3, 5)), std::optional<int>(3));
    QCOMPARE(rt::Year(QDate(2011, 3, 5)), std::optional<int>(2011));
}

void TestFunctions::dayNumberStartsOnSunday()
{
    // 6 March 2011 was a Sunday, so the loop expects 1 for it and reaches 7 on Saturday the 12th.
    const QDate sunday(2011, 3, 6);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(rt::DayNumber(sunday.addDays(i)), std::optional<int>(i + 1));
}

void TestFunctions::clockCanBeFixed()
{
    rt::setClockForTesting([] { return QDateTime(QDate(2011, 3, 5), QTime(14, 5, 9)); });
    QCOMPARE(rt::Today(), QDate(2011, 3, 5));
    QCOMPARE(rt::String(rt::Now(), QStringLiteral("hh:mm:ss")), QStringLiteral("14:05:09"));
    // An empty function brings back the system clock. The check after it allows a few seconds
    // because the two clocks are read one after the other.
    rt::setClockForTesting({});
    QVERIFY(qAbs(rt::CurrentDateTime().secsTo(QDateTime::currentDateTime())) < 5);
}

void TestFunctions::numbersFromTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected");
    // QTest wants the type of each cell to match its column, so the numbers are written as qint64;
    // a bare 12 would be an int.
    QTest::newRow("digits") << "12" << qint64(12);
    QTest::newRow("blanks around") << " 2011 " << qint64(2011);
    QTest::newRow("negative") << "-3" << qint64(-3);
    // The fraction is cut off, not rounded to 13.
    QTest::newRow("fraction dropped") << "12.7" << qint64(12);
    QTest::newRow("letters") << "abc" << qint64(0);
    QTest::newRow("trailing letters") << "12a" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    // A number beyond the 64-bit range gives 0 like any other unreadable text, not the nearest
    // limit.
    QTest::newRow("too large") << "99999999999999999999" << qint64(0);
    QTest::newRow("cell number") << rt::Mid(QStringLiteral("cell12"), 5) << qint64(12);
}

void TestFunctions::numbersFromTexts()
{
    QFETCH(QString, text);
    QFETCH(qint64, expected);
    QCOMPARE(rt::Long(text), std::optional<std::int64_t>(expected));
    // The cast loses nothing, since the expected values in the table all fit an int.
    QCOMPARE(rt::Integer(text), std::optional<int>(int(expected)));
}

void TestFunctions::byteCounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::newRow("ASCII") << "abc" << 3;
    // Two Chinese characters at two bytes each and three letters make 7.
    QTest::newRow("Chinese") << "广告abc" << 7;
    QTest::newRow("full-width colon") << "当前时间：" << 10;
    // The euro sign is the exception among the non-ASCII characters here: code page 936 gives it a
    // single byte.
    QTest::newRow("euro is one byte") << "€1" << 2;
    QTest::newRow("empty") << "" << 0;
}

void TestFunctions::byteCounts()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QCOMPARE(rt::ByteLength(text), bytes);
    QCOMPARE(rt::Len(text), std::optional<int>(bytes));
    // cp936Length reads UTF-8 yet must report the code page length, the same number as for the
    // QString. The view does not own its bytes, so the array is kept in a variable.
    const QByteArray utf8 = text.toUtf8();
    QCOMPARE(rt::cp936Length(std::string_view(utf8.constData(), std::size_t(utf8.size()))), std::size_t(bytes));
}

// The calls are made while the table is built, so one slot can compare results of functions with
// different parameters. Positions are turned into text to fit the same column.
void TestFunctions::partsCountBytes_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("expected");
    const QString s = QStringLiteral("a广告b"); // bytes: a=1, 广=2-3, 告=4-5, b=6
    QTest::newRow("Left whole characters") << rt::Left(s, 3) << "a广";
    // Two bytes would cover a and the first half of 广; half a character is left out, so only a
    // remains.
    QTest::newRow("Left inside a character stops before it") << rt::Left(s, 2) << "a";
    QTest::newRow("Left zero") << rt::Left(s, 0) << "";
    QTest::newRow("Left beyond") << rt::Left(s, 99) << s;
    QTest::newRow("Right whole characters") << rt::Right(s, 3) << "告b";
    // The last four bytes begin at byte 3, the second half of 广, so the result starts with 告 at
    // byte 4.
    QTest::newRow("Right inside a character starts after it") << rt::Right(s, 4) << "告b";
    QTest::newRow("Right beyond") << rt::Right(s, 99) << s;
    QTest::newRow("Mid from a character") << rt::Mid(s, 2, 2) << "广";
    // Byte 3 lies inside 广, so the start moves on to byte 4 and the length of 2 is counted from
    // there, which takes in the whole of 告.
    QTest::newRow("Mid from its second byte") << rt::Mid(s, 3, 2) << "告";
    QTest::newRow("Mid to the end") << rt::Mid(s, 4) << "告b";
    QTest::newRow("Mid length inside a character") << rt::Mid(s, 1, 2) << "a";
    QTest::newRow("Mid past the end") << rt::Mid(s, 7, 1) << "";
    // Positions start at 1; a start of 0 or less gives an empty text and is not moved up to the
    // first byte.
    QTest::newRow("Mid start 0") << rt::Mid(s, 0, 1) << "";
    QTest::newRow("Mid start negative") << rt::Mid(s, -1, 1) << "";
    // Only the ordinary blank is trimmed: the tabs stay, and so does the full-width blank in the
    // next row.
    QTest::newRow("Trim blanks only") << rt::Trim(QStringLiteral("  \ta b\t  ")) << "\ta b\t";
    QTest::newRow("Trim full-width blank stays") << rt::Trim(QStringLiteral("　a ")) << "　a";
    QTest::newRow("Upper") << rt::Upper(QStringLiteral("abc广")) << "ABC广";
    QTest::newRow("Lower") << rt::Lower(QStringLiteral("ABC")) << "abc";
    QTest::newRow("Pos in bytes") << QString::number(*rt::Pos(s, QStringLiteral("告"))) << "4";
    QTest::newRow("Pos not found") << QString::number(*rt::Pos(s, QStringLiteral("x"))) << "0";
    // The search begins at byte 2, but the result still counts from the start of the text, hence
    // 3.
    QTest::newRow("Pos from a start") << QString::number(*rt::Pos(QStringLiteral("abab"), QStringLiteral("ab"), 2)) << "3";
    QTest::newRow("Pos start inside a character") << QString::number(*rt::Pos(s, QStringLiteral("告"), 3)) << "4";
    QTest::newRow("Pos start past the text") << QString::number(*rt::Pos(s, QStringLiteral("b"), 7)) << "0";
    // The searched text is empty but not null, so the answer is 0 and the optional can be
    // dereferenced.
    QTest::newRow("Pos of empty") << QString::number(*rt::Pos(s, QString(""))) << "0";
}

void TestFunctions::partsCountBytes()
{
    QFETCH(QString, result);
    QFETCH(QString, expected);
    QCOMPARE(result, expected);
}

void TestFunctions::nullInNullOut()
{
    const QString null;
    // Functions that return text pass null on as a null QString; isNull is checked because a
    // comparison with an empty text would not tell the two apart.
    QVERIFY(rt::Trim(null).isNull());
    QVERIFY(rt::Left(null, 3).isNull());
    QVERIFY(rt::Right(null, 3).isNull());
    QVERIFY(rt::Mid(null, 1, 3).isNull());
    QVERIFY(rt::Upper(null).isNull());
    QVERIFY(!rt::Len(null).has_value());
    QVERIFY(!rt::Pos(null, QStringLiteral("a")).has_value());
    QVERIFY(!rt::Long(null).has_value());
    QVERIFY(!rt::Integer(null).has_value());
    QVERIFY(rt::String(Value()).isNull());
    QVERIFY(rt::Date(null).isNull());
    QVERIFY(!rt::DayNumber(QDate()).has_value());
    // Empty texts are not null.
    QVERIFY(!rt::Trim(QStringLiteral("   ")).isNull());
    QCOMPARE(rt::Len(QStringLiteral("")), std::optional<int>(0));
}

void TestFunctions::codeTableLookUp()
{
    // The code-table walk of the filter's value list: find the display text before "<TAB>value/".
    const QString table = QStringLiteral("甲\t1/乙方\t2/丙\t3/");
    // For "2", Pos gives byte 11 and byte 10 is the tab, so before becomes the first nine bytes,
    // ending in 乙方. The loop then takes ever longer tails until one begins with the slash at byte
    // 5, and returns what follows it.
    auto displayOf = [&](const QString &value) {
        const int at = *rt::Pos(table, value);
        // Pos gives 0 for a value not in the table, and a hit at byte 1 has no room for a tab
        // before it. Testing at first keeps both away from Mid and Left; such a value is returned
        // unchanged.
        if (at <= 1 || rt::Mid(table, at - 1, 1) != QStringLiteral("\t"))
            return value;
        const QString before = rt::Left(table, at - 2);
        // The tail grows by bytes. When i ends inside a character, Right gives the shorter
        // whole-character tail again, so that round is only a repeat.
        for (int i = 1; i <= *rt::Len(before); ++i) {
            const QString tail = rt::Right(before, i);
            if (rt::Left(tail, 1) == QStringLiteral("/"))
                return rt::Right(tail, *rt::Len(tail) - 1);
        }
        // The first entry has no slash before it, so the loop runs out and the whole of before is
        // the display text: 甲 for "1".
        return before;
    };
    QCOMPARE(displayOf(QStringLiteral("1")), QStringLiteral("甲"));
    QCOMPARE(displayOf(QStringLiteral("2")), QStringLiteral("乙方"));
    QCOMPARE(displayOf(QStringLiteral("3")), QStringLiteral("丙"));
    QCOMPARE(displayOf(QStringLiteral("9")), QStringLiteral("9"));
}

void TestFunctions::tildeEscape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("quote");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << "abc" << QChar(u'\'') << "abc";
    QTest::newRow("apostrophe") << "it's" << QChar(u'\'') << "it~'s";
    // The tilde itself is doubled, so one that belongs to the text cannot be taken for the start
    // of an escape.
    QTest::newRow("tilde") << "a~b" << QChar(u'\'') << "a~~b";
    // Only the given quote character is escaped; the other kind passes through unchanged.
    QTest::newRow("double quote left alone in ' ") << "say \"hi\"" << QChar(u'\'') << "say \"hi\"";
    QTest::newRow("double quote in \"") << "say \"hi\"" << QChar(u'"') << "say ~\"hi~\"";
    QTest::newRow("apostrophe left alone in \"") << "it's~" << QChar(u'"') << "it's~~";
    QTest::newRow("empty") << "" << QChar(u'\'') << "";
}

void TestFunctions::tildeEscape()
{
    QFETCH(QString, text);
    QFETCH(QChar, quote);
    QFETCH(QString, escaped);
    QCOMPARE(rt::TildeEscape(text, quote), escaped);
    // Unescaping takes no quote argument, so it must restore the text whichever quote was used to
    // escape it.
    QCOMPARE(rt::TildeUnescape(escaped), text);
}

QTEST_GUILESS_MAIN(TestFunctions)
#include "tst_functions.moc"
