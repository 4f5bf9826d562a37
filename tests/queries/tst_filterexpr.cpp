// The filter text: what the dialog writes from its condition rows and reads back into them.

#include "queries/filterexpr.h"

#include <QTest>

using namespace Qt::StringLiterals;
using queries::ConditionRow;

namespace {

// The connectors are stored and compared with their blanks; both come to five characters, with the
// second blank before Or making up for the shorter word.
const QString And = QStringLiteral(" And ");
const QString Or = QStringLiteral("  Or ");

// Builds a row whose label equals its column name and whose shown value equals its filter value.
// Tests that need them to differ change the row afterwards. Without a logic argument the connector
// is null, and without a format the format is empty but not null.
ConditionRow row(const QString &col, const QString &type, const QString &eq, const QString &value,
                 const QString &logic = QString(), const QString &format = QStringLiteral(""))
{
    return ConditionRow{col, col, type, eq, value, value, logic, format};
}

// The worked example on the advertisement list.
QList<ConditionRow> workedExample()
{
    // One row of each kind the writer distinguishes: text under a match, a plain number, and a
    // date that goes through String().
    return {row(QStringLiteral("广告名称"), QStringLiteral("char(150)"), QStringLiteral("包含"), QStringLiteral("abc"), And),
            row(QStringLiteral("金额"), QStringLiteral("decimal(2)"), QStringLiteral("大于"), QStringLiteral("100"), Or),
            row(QStringLiteral("登记时间"), QStringLiteral("datetime"), QStringLiteral("等于"),
                QStringLiteral("2011-03-01"), QString(), QStringLiteral("yyyy-mm-dd"))};
}

} // namespace

// Tests the two directions against each other: buildFilter turns condition rows into filter text
// and label, or names the row it refuses, and parseFilter turns the text back into column,
// operator token, value and connector. of_eqdata and of_eqlabel translate between the labels on
// the rows and the tokens in the parsed conditions. The tests work on plain values and need no
// dialog.
class TestFilterExpr : public QObject
{
    Q_OBJECT

private slots:
    void workedExample_writesToTheByte()
    {
        const queries::BuiltFilter built = queries::buildFilter(workedExample());
        // Refused rows are numbered from 1, so 0 means that none was refused.
        QCOMPARE(built.refusedRow, 0);
        // The match operator wraps the value in percent signs, the number stays without quotes,
        // and the date is compared as text in its display format.
        QCOMPARE(built.filter, QStringLiteral("(广告名称 Like '%abc%') And (金额    > 100)  Or "
                                              "(String(登记时间,'yyyy-mm-dd')    = '2011-03-01')"));
        QCOMPARE(built.label, QStringLiteral("广告名称 包含 abc 且 金额 大于 100 或 登记时间 等于 2011-03-01"));
    }

    void workedExample_readsBackAsThreeConditions()
    {
        bool complete = false;
        // complete is set only when the whole text was understood, so it is checked before the
        // conditions are.
        const auto conditions = queries::parseFilter(queries::buildFilter(workedExample()).filter, &complete);
        QVERIFY(complete);
        QCOMPARE(conditions.size(), 3);
        QCOMPARE(conditions[0].colname, QStringLiteral("广告名称"));
        // The text contains just Like; the reader finds the operator from the percent signs at
        // both ends.
        QCOMPARE(queries::of_eqlabel(conditions[0].token), QStringLiteral("包含"));
        QCOMPARE(conditions[0].value, QStringLiteral("abc"));
        QCOMPARE(conditions[0].logic, And);
        QCOMPARE(conditions[1].colname, QStringLiteral("金额"));
        QCOMPARE(queries::of_eqlabel(conditions[1].token), QStringLiteral("大于"));
        QCOMPARE(conditions[1].value, QStringLiteral("100"));
        QCOMPARE(conditions[1].logic, Or);
        QCOMPARE(conditions[2].colname, QStringLiteral("登记时间"));
        QCOMPARE(queries::of_eqlabel(conditions[2].token), QStringLiteral("等于"));
        QCOMPARE(conditions[2].value, QStringLiteral("2011-03-01"));
        // The last condition reports an empty connector, since nothing follows it.
        QCOMPARE(conditions[2].logic, QStringLiteral(""));
    }

    void operators_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("token");
        QTest::newRow("等于") << QStringLiteral("等于") << QStringLiteral("    = ");
        QTest::newRow("大于") << QStringLiteral("大于") << QStringLiteral("    > ");
        QTest::newRow("大于等于") << QStringLiteral("大于等于") << QStringLiteral("   >= ");
        QTest::newRow("小于") << QStringLiteral("小于") << QStringLiteral("    < ");
        QTest::newRow("小于等于") << QStringLiteral("小于等于") << QStringLiteral("   <= ");
        QTest::newRow("不等于") << QStringLiteral("不等于") << QStringLiteral("   <> ");
        // The three match tokens tell the operators apart inside the program. In the filter text
        // each is written as " Like ", with the percent signs showing which one was meant.
        QTest::newRow("左匹配") << QStringLiteral("左匹配") << QStringLiteral(" LLike ");
        QTest::newRow("右匹配") << QStringLiteral("右匹配") << QStringLiteral(" RLike ");
        QTest::newRow("包含") << QStringLiteral("包含") << QStringLiteral(" LRLike ");
    }
    void operators()
    {
        QFETCH(QString, label);
        QFETCH(QString, token);
        QCOMPARE(queries::of_eqdata(label), token);
        // Blanks around a label are ignored, in contrast to tokens.
        QCOMPARE(queries::of_eqdata(u"  "_s + label + u' '), token);
        QCOMPARE(queries::of_eqlabel(token), label);
        QVERIFY(queries::of_eqlabel(token.trimmed()).isNull());   // tokens match exactly, spaces included
    }

    // Unknown input gives null in both directions, not an empty string or a default operator.
    void operators_unknown()
    {
        QVERIFY(queries::of_eqdata(QStringLiteral("近似")).isNull());
        QVERIFY(queries::of_eqdata(QString()).isNull());
        // " Like " alone is not a token: without the wildcards it does not say which of the three
        // match operators is meant.
        QVERIFY(queries::of_eqlabel(QStringLiteral(" Like ")).isNull());
    }

    void shapes_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("eq");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text 包含") << u"广告名称"_s << u"char(150)"_s << u""_s << u"包含"_s << u"abc"_s
                                 << u"(广告名称 Like '%abc%')"_s;
        QTest::newRow("text 左匹配") << u"广告名称"_s << u"char(150)"_s << u""_s << u"左匹配"_s << u"abc"_s
                                  << u"(广告名称 Like 'abc%')"_s;
        QTest::newRow("text 右匹配") << u"广告名称"_s << u"char(150)"_s << u""_s << u"右匹配"_s << u"abc"_s
                                  << u"(广告名称 Like '%abc')"_s;
        // A quote becomes ~' and a tilde becomes ~~, so the value it's ~ok is written as it~'s
        // ~~ok.
        QTest::newRow("text quote") << u"备注"_s << u"char(50)"_s << u""_s << u"等于"_s << u"it's ~ok"_s
                                    << u"(备注    = 'it~'s ~~ok')"_s;
        // Under "=" a percent sign has no special meaning and is written without an escape.
        QTest::newRow("text 50%") << u"备注"_s << u"char(50)"_s << u""_s << u"等于"_s << u"50%"_s
                                  << u"(备注    = '50%')"_s;
        // The type name is recognised in capitals too; otherwise the value would be refused as not
        // being a number.
        QTest::newRow("CHAR upper") << u"备注"_s << u"CHAR(50)"_s << u""_s << u"不等于"_s << u"x"_s
                                    << u"(备注   <> 'x')"_s;
        QTest::newRow("number") << u"金额"_s << u"decimal(2)"_s << u""_s << u"大于等于"_s << u"-12.50"_s
                                << u"(金额   >= -12.50)"_s;
        QTest::newRow("long") << u"编号"_s << u"long"_s << u""_s << u"小于"_s << u"7"_s << u"(编号    < 7)"_s;
        // A type that is not known to be text or date is written as a number, without quotes.
        QTest::newRow("null type is a number") << u"编号"_s << QString() << u""_s << u"小于等于"_s << u"7"_s
                                               << u"(编号   <= 7)"_s;
        // Dates are compared as text even under the order operators. With year, month and day in
        // that order, text order is date order.
        QTest::newRow("date") << u"登记时间"_s << u"date"_s << u""_s << u"等于"_s << u"2011-03-01"_s
                              << u"(String(登记时间,'yyyy-mm-dd')    = '2011-03-01')"_s;
        // A null format falls back to yyyy-mm-dd like an empty one.
        QTest::newRow("datetime no format") << u"登记时间"_s << u"datetime"_s << QString() << u"大于"_s
                                            << u"2011-03-01"_s
                                            << u"(String(登记时间,'yyyy-mm-dd')    > '2011-03-01')"_s;
        // With a display format, equality is tested on the formatted text, so the number is
        // quoted.
        QTest::newRow("number with format") << u"金额"_s << u"decimal(2)"_s << u"0.00"_s << u"等于"_s
                                            << u"15.00"_s << u"(String(金额,'0.00')    = '15.00')"_s;
        // The match looks at the formatted text as well, since String() wraps the column before
        // Like is applied.
        QTest::newRow("text with format") << u"广告编号"_s << u"char(50)"_s << u"@@@"_s << u"包含"_s
                                          << u"A"_s << u"(String(广告编号,'@@@') Like '%A%')"_s;
        // The value's own percent sign is escaped as ~%, and the one added by 左匹配 is not.
        QTest::newRow("match keeps own %") << u"备注"_s << u"char(50)"_s << u""_s << u"左匹配"_s << u"%x"_s
                                           << u"(备注 Like '~%x%')"_s;
        // Three percent signs with different roles: the wildcard in front, the escaped value ~%,
        // and the wildcard behind.
        QTest::newRow("包含 %") << u"备注"_s << u"char(50)"_s << u""_s << u"包含"_s << u"%"_s
                              << u"(备注 Like '%~%%')"_s;
        QTest::newRow("包含 50%") << u"备注"_s << u"char(50)"_s << u""_s << u"包含"_s << u"50%"_s
                                << u"(备注 Like '%50~%%')"_s;
        QTest::newRow("match keeps own _") << u"备注"_s << u"char(50)"_s << u""_s << u"右匹配"_s << u"a_b"_s
                                           << u"(备注 Like '%a~_b')"_s;
        // Escaping "_" here would change the value, because "=" compares it as it stands.
        QTest::newRow("_ under 等于 is plain") << u"备注"_s << u"char(50)"_s << u""_s << u"等于"_s << u"a_b"_s
                                             << u"(备注    = 'a_b')"_s;
        // An empty text still gives a condition, with nothing between the quotes.
        QTest::newRow("empty text") << u"备注"_s << u"char(50)"_s << u""_s << u"等于"_s << u""_s
                                    << u"(备注    = '')"_s;
        // An empty date is allowed too, because it is compared as text.
        QTest::newRow("empty date") << u"登记时间"_s << u"datetime"_s << u"yyyy-mm-dd"_s << u"不等于"_s << u""_s
                                    << u"(String(登记时间,'yyyy-mm-dd')   <> '')"_s;
        // A number with a display format orders as a number; equality keeps its formatted text.
        QTest::newRow("formatted number 大于") << u"金额"_s << u"decimal(2)"_s << u"0.00"_s << u"大于"_s
                                             << u"100.00"_s << u"(金额    > 100.00)"_s;
        QTest::newRow("formatted number 小于") << u"金额"_s << u"decimal(2)"_s << u"0.00"_s << u"小于"_s
                                             << u"3.25"_s << u"(金额    < 3.25)"_s;
        QTest::newRow("formatted number 大于等于") << u"金额"_s << u"decimal(2)"_s << u"0.00"_s << u"大于等于"_s
                                               << u"-1"_s << u"(金额   >= -1)"_s;
        QTest::newRow("formatted number 小于等于") << u"金额"_s << u"decimal(2)"_s << u"0.00"_s << u"小于等于"_s
                                               << u"12.50"_s << u"(金额   <= 12.50)"_s;
        QTest::newRow("formatted number 不等于") << u"金额"_s << u"decimal(2)"_s << u"0.00"_s << u"不等于"_s
                                              << u"12.50"_s << u"(String(金额,'0.00')   <> '12.50')"_s;
        QTest::newRow("formatted long 大于") << u"编号"_s << u"long"_s << u"0"_s << u"大于"_s << u"7"_s
                                           << u"(编号    > 7)"_s;
    }
    void shapes()
    {
        QFETCH(QString, column);
        QFETCH(QString, type);
        QFETCH(QString, format);
        QFETCH(QString, eq);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // The single row needs no connector, as it is the last one.
        const auto built = queries::buildFilter({row(column, type, eq, value, QString(), format)});
        QCOMPARE(built.refusedRow, 0);
        QCOMPARE(built.filter, expected);
    }

    // Which rows count: a column always; a connector unless it is the last row.
    void counting_data()
    {
        QTest::addColumn<QList<ConditionRow>>("rows");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("label");
        const auto a = [](const QString &logic) {
            return row(u"备注"_s, u"char(50)"_s, u"等于"_s, u"a"_s, logic);
        };
        const auto b = [](const QString &logic) {
            return row(u"金额"_s, u"decimal(2)"_s, u"大于"_s, u"1"_s, logic);
        };
        // Looks like the row a dialog appends: an operator by default and nothing else.
        ConditionRow noColumn;
        noColumn.eq = u"等于"_s;
        QTest::newRow("no rows") << QList<ConditionRow>{} << u""_s << u""_s;
        QTest::newRow("one row") << QList<ConditionRow>{a({})} << u"(备注    = 'a')"_s << u"备注 等于 a"_s;
        // The 或 of the second row would have nothing to its right, so it is left out of the filter
        // and the label.
        QTest::newRow("last row's connector removed")
            << QList<ConditionRow>{a(And), b(Or)} << u"(备注    = 'a') And (金额    > 1)"_s
            << u"备注 等于 a 且 金额 大于 1"_s;
        // Last means the last row that counts. The row without a column is skipped, which makes b
        // the last one, and its connector is removed.
        QTest::newRow("new last row without column")
            << QList<ConditionRow>{a(And), b(Or), noColumn} << u"(备注    = 'a') And (金额    > 1)"_s
            << u"备注 等于 a 且 金额 大于 1"_s;
        // Row 2 is complete but has no connector to row 3, so it is left out and row 1 is joined
        // directly to row 3. No refusal is reported for it.
        QTest::newRow("middle row without connector left out")
            << QList<ConditionRow>{a(And), b({}), a({})} << u"(备注    = 'a') And (备注    = 'a')"_s
            << u"备注 等于 a 且 备注 等于 a"_s;
        // Rows that do not count are no error: the result is an empty filter without a refused
        // row.
        QTest::newRow("only row without column") << QList<ConditionRow>{noColumn} << u""_s << u""_s;
        QTest::newRow("or binds after and")
            << QList<ConditionRow>{b(Or), a({})} << u"(金额    > 1)  Or (备注    = 'a')"_s
            << u"金额 大于 1 或 备注 等于 a"_s;
    }
    void counting()
    {
        QFETCH(QList<ConditionRow>, rows);
        QFETCH(QString, filter);
        QFETCH(QString, label);
        const auto built = queries::buildFilter(rows);
        QCOMPARE(built.refusedRow, 0);
        QCOMPARE(built.filter, filter);
        QCOMPARE(built.label, label);
    }

    // The second argument is a label to continue. With no conditions to add, it comes back
    // unchanged.
    void labelIsAppended()
    {
        const auto built = queries::buildFilter({}, u"earlier"_s);
        QCOMPARE(built.filter, u""_s);
        QCOMPARE(built.label, u"earlier"_s);
    }

    void nullShownValueEmptiesTheLabelOnly()
    {
        ConditionRow r = row(u"备注"_s, u"char(50)"_s, u"等于"_s, u"a"_s);
        // The filter is built from the other value field, so it is complete. The label cannot show
        // the condition and comes out empty as a whole.
        r.coldata = QString();
        const auto built = queries::buildFilter({r});
        QCOMPARE(built.filter, u"(备注    = 'a')"_s);
        QCOMPARE(built.label, u""_s);
    }

    // A counted row that cannot be written is refused instead of silently dropping the whole filter.
    void refused_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("eq");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("why");
        // Passed as int through the data table; 0 is the value for a row that is accepted.
        const int missing = int(queries::Refusal::MissingValue);
        const int notANumber = int(queries::Refusal::NotANumber);
        // Null means that no value was ever entered, and this is refused for every type, text
        // included.
        QTest::newRow("null value") << u"char(50)"_s << u""_s << u"等于"_s << QString() << missing;
        QTest::newRow("null date") << u"datetime"_s << u"yyyy-mm-dd"_s << u"等于"_s << QString() << missing;
        QTest::newRow("empty text is a value") << u"char(50)"_s << u""_s << u"等于"_s << u""_s << 0;
        // Under 包含 an empty value would be written as '%%', which matches whatever text is there.
        QTest::newRow("empty text under a match") << u"char(50)"_s << u""_s << u"包含"_s << u""_s << missing;
        // For a number, empty is reported as not being a number, not as missing.
        QTest::newRow("empty number") << u"decimal(2)"_s << u""_s << u"等于"_s << u""_s << notANumber;
        QTest::newRow("letters in a number") << u"decimal(2)"_s << u""_s << u"等于"_s << u"12a"_s << notANumber;
        // A decimal point needs digits on both sides, so "1." is refused here and ".5" below.
        QTest::newRow("point without digits") << u"decimal(2)"_s << u""_s << u"等于"_s << u"1."_s << notANumber;
        QTest::newRow("no leading digit") << u"decimal(2)"_s << u""_s << u"等于"_s << u".5"_s << notANumber;
        QTest::newRow("two signs") << u"long"_s << u""_s << u"等于"_s << u"--1"_s << notANumber;
        // Blanks are not trimmed from a number before it is checked.
        QTest::newRow("blank") << u"long"_s << u""_s << u"等于"_s << u" 1"_s << notANumber;
        QTest::newRow("thousands") << u"decimal(2)"_s << u""_s << u"等于"_s << u"1,000"_s << notANumber;
        // The whole value has to be a number; starting with a digit is not enough.
        QTest::newRow("injection") << u"decimal(2)"_s << u""_s << u"等于"_s << u"1) Or (1 = 1"_s << notANumber;
        // Equality on a formatted column compares text, so the value is quoted and need not be a
        // number.
        QTest::newRow("formatted number 等于 is quoted") << u"decimal(2)"_s << u"0.00"_s << u"等于"_s << u"12a"_s << 0;
        QTest::newRow("formatted number 大于 is a number") << u"decimal(2)"_s << u"0.00"_s << u"大于"_s << u"12a"_s
                                                         << notANumber;
        // The thousands separator belongs to the display format, but under an order operator the
        // value is written as a number, where a comma is not accepted.
        QTest::newRow("formatted thousands 小于") << u"decimal(2)"_s << u"#,##0.00"_s << u"小于"_s << u"1,000.00"_s
                                                << notANumber;
        QTest::newRow("negative decimal") << u"decimal(2)"_s << u""_s << u"等于"_s << u"-0.5"_s << 0;
    }
    void refused()
    {
        QFETCH(QString, type);
        QFETCH(QString, format);
        QFETCH(QString, eq);
        QFETCH(QString, value);
        QFETCH(int, why);
        // A good row in front, so that the tested row is number 2 and the count from 1 is visible
        // in refusedRow.
        const ConditionRow first = row(u"备注"_s, u"char(50)"_s, u"等于"_s, u"a"_s, And);
        const auto built = queries::buildFilter({first, row(u"金额"_s, type, eq, value, {}, format)});
        QCOMPARE(int(built.refusal), why);
        QCOMPARE(built.refusedRow, why ? 2 : 0);
        // A refusal leaves the filter empty altogether; the good first row is not written on its
        // own. An accepted value is read back from index 1, the second condition.
        if (why)
            QCOMPARE(built.filter, u""_s);
        else
            QCOMPARE(queries::parseFilter(built.filter).value(1).value, value);
    }

    // Everything the writer writes reads back to the same column, operator, value and connector.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("value");
        // Values that contain the text's own syntax: quotes, tildes, connectors, parentheses,
        // wildcards and String(). Each has to survive writing and reading without ending its
        // condition early.
        const QStringList awkward{u"it's"_s, u"'"_s, u"''"_s, u"~"_s, u"~'"_s, u"a~~b"_s, u"x And y"_s,
                                  u"x  Or y"_s, u" And "_s, u"a)b"_s, u")"_s, u"(x"_s, u"广告 测试"_s,
                                  u"中文'~)"_s, u"50%"_s, u"%x"_s, u"x%"_s, u"%"_s, u"%%"_s, u"a~%b"_s,
                                  u"  "_s, u"\""_s, u"String(x,'y')"_s, u"a,b"_s, u"_"_s, u"a_b"_s,
                                  u"%_"_s, u"~_"_s};
        // Every value goes through three kinds of column: plain text, a date and formatted text.
        // The last two put a second quoted string, the format, in front of the value.
        for (const QString &v : awkward) {
            QTest::newRow(qPrintable(u"text "_s + v)) << u"char(50)"_s << u""_s << v;
            QTest::newRow(qPrintable(u"date "_s + v)) << u"datetime"_s << u"yyyy-mm-dd"_s << v;
            QTest::newRow(qPrintable(u"format "_s + v)) << u"char(50)"_s << u"@@@"_s << v;
        }
        // Kept out of the list above, because an empty value is not allowed under the match
        // operators.
        QTest::newRow("text, empty") << u"char(50)"_s << u""_s << u""_s;
        QTest::newRow("number") << u"decimal(2)"_s << u""_s << u"-12.50"_s;
        // Puts both forms into one filter: equality writes String(金额,'0.00') style text and the
        // order operators write the bare number.
        QTest::newRow("formatted number") << u"decimal(2)"_s << u"0.00"_s << u"15.00"_s;
    }
    void roundTrip()
    {
        QFETCH(QString, type);
        QFETCH(QString, format);
        QFETCH(QString, value);
        // Number columns offer no match operators; under them an empty value is refused.
        const bool number = queries::valueKind(type) == queries::ValueKind::Number || value.isEmpty();
        const QStringList labels = number ? QStringList{u"等于"_s, u"大于"_s, u"大于等于"_s, u"小于"_s,
                                                        u"小于等于"_s, u"不等于"_s}
                                          : QStringList{u"等于"_s, u"大于"_s, u"大于等于"_s, u"小于"_s,
                                                        u"小于等于"_s, u"不等于"_s, u"左匹配"_s, u"右匹配"_s,
                                                        u"包含"_s};
        // Each operator once, chained with both connectors, the value both first and last.
        QList<ConditionRow> rows;
        // Even positions get " And " and odd ones "  Or ", so both connectors occur in one text.
        // The columns are named c0, c1 and so on, which shows up any condition that is lost or out
        // of order.
        for (int i = 0; i < labels.size(); ++i)
            rows << row(u"c"_s + QString::number(i), type, labels[i], value, i % 2 ? Or : And, format);
        // The last row must have no connector for the comparison below, because the writer would
        // drop it anyway.
        rows.last().logic = QString();
        const auto built = queries::buildFilter(rows);
        QCOMPARE(built.refusedRow, 0);

        bool complete = false;
        const auto back = queries::parseFilter(built.filter, &complete);
        // Prints the text on failure, since the test name alone does not show what the reader
        // stopped at.
        QVERIFY2(complete, qPrintable(built.filter));
        QCOMPARE(back.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(back[i].colname, rows[i].colname);
            QCOMPARE(queries::of_eqlabel(back[i].token), rows[i].eq);
            QCOMPARE(back[i].value, value);
            // QCOMPARE treats null and empty strings as equal, so the difference is checked on its
            // own.
            QCOMPARE(back[i].value.isNull(), value.isNull());
            QCOMPARE(back[i].logic, rows[i].logic.isNull() ? u""_s : rows[i].logic);
        }
    }

    // count is the number of conditions read before the reader stopped. A text it cannot finish
    // still returns those, with complete set to false.
    void reader_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<int>("count");
        // An empty text is fully understood and holds no conditions, so it does not count as a
        // failure.
        QTest::newRow("empty") << u""_s << true << 0;
        QTest::newRow("50% stays 等于") << u"(备注    = '50%')"_s << true << 1;
        // The account filter has no parentheses around its condition, so this reader does not take
        // it.
        QTest::newRow("account search") << u"账号='a'"_s << false << 0;
        QTest::newRow("unknown token") << u"(金额 == 1)"_s << false << 0;
        // The parenthesis belongs to the open quote, so the condition has no end and is not
        // returned.
        QTest::newRow("unclosed quote") << u"(备注    = 'a)"_s << false << 0;
        // The connector promises another condition. The first one is kept, but the text is not
        // complete.
        QTest::newRow("dangling connector") << u"(金额    > 1) And "_s << false << 1;
        QTest::newRow("second condition bad") << u"(金额    > 1) And x"_s << false << 1;
        // After a closing parenthesis only a connector or the end of the text is accepted.
        QTest::newRow("trailing text") << u"(金额    > 1)x"_s << false << 1;
    }
    void reader()
    {
        QFETCH(QString, filter);
        QFETCH(bool, complete);
        QFETCH(int, count);
        // Starts at the opposite of the expected answer, so the test fails if the reader leaves it
        // unset.
        bool ok = !complete;
        const auto conditions = queries::parseFilter(filter, &ok);
        QCOMPARE(ok, complete);
        QCOMPARE(conditions.size(), count);
    }

    // A formatted number under an order operator reads back into the same row from either form: the
    // number written today and the formatted text written before.
    void reader_formattedNumberBothForms_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("as a number") << u"(金额    > 100.00)"_s;
        QTest::newRow("as formatted text") << u"(String(金额,'0.00')    > '100.00')"_s;
    }
    void reader_formattedNumberBothForms()
    {
        QFETCH(QString, filter);
        bool complete = false;
        const auto c = queries::parseFilter(filter, &complete);
        QVERIFY(complete);
        QCOMPARE(c.size(), 1);
        QCOMPARE(c[0].colname, u"金额"_s);
        QCOMPARE(queries::of_eqlabel(c[0].token), u"大于"_s);
        QCOMPARE(c[0].value, u"100.00"_s);
    }

    void reader_percentOnlyMatchesUnderLike()
    {
        const auto c = queries::parseFilter(u"(备注    = '50%')"_s);
        // value(0) gives an empty condition when nothing was read, so a failure shows up as a
        // wrong label and not as an access past the end.
        QCOMPARE(queries::of_eqlabel(c.value(0).token), u"等于"_s);
        QCOMPARE(c.value(0).value, u"50%"_s);
        // The escaped quote does not close the value; the quote after the b does.
        const auto tilde = queries::parseFilter(u"(备注    = 'a~'b')"_s);
        QCOMPARE(tilde.value(0).value, u"a'b"_s);
    }

    // A separate and simpler form than the dialog's: no parentheses and no padding around "=", but
    // the same escapes inside the quotes.
    void accountFilter_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("filter");
        QTest::newRow("plain") << u"amdin"_s << u"账号='amdin'"_s;
        // The quote becomes ~' and the tilde ~~, as in the dialog's conditions.
        QTest::newRow("quote and tilde") << u"a'b~c"_s << u"账号='a~'b~~c'"_s;
        // Blanks are part of the account and are not trimmed, even when there is nothing else.
        QTest::newRow("blanks kept") << u"  "_s << u"账号='  '"_s;
    }
    void accountFilter()
    {
        QFETCH(QString, account);
        QFETCH(QString, filter);
        QCOMPARE(queries::accountFilter(account), filter);
    }
};

// Strings and lists are all that is tested, so no window system is needed.
QTEST_GUILESS_MAIN(TestFilterExpr)
#include "tst_filterexpr.moc"
