/*
 * Checks rt::Expression, the language of filters, Like patterns and computed fields, without a
 * window or a real data store. Table takes the store's place: it supplies the resolver with which
 * a text is parsed and is itself the context from which the parsed expression reads its rows.
 * Parsing works from the column types and either refuses the text or gives an expression.
 * Evaluation then depends on the table's current row, which filter() and value() set and put back
 * to 1. Tests go through these two helpers or parse directly, and the larger ones take their cases
 * from a matching _data method.
 */
#include "datawindow/expression.h"
#include "platform/functions.h"

#include <QtTest>

namespace rt {
// Readable values in failure messages.
char *toString(const Value &v)
{
    // QCOMPARE finds this through its argument's namespace and frees the result with delete[], so
    // it must be a fresh buffer as qstrdup makes. The kind comes first because a long 3 and a text
    // 3 print alike.
    return qstrdup(qPrintable(QStringLiteral("%1:%2").arg(int(v.kind())).arg(String(v))));
}
} // namespace rt

using namespace Qt::StringLiterals;
using rt::Decimal;
using rt::ExprCell;
using rt::ExprType;
using rt::Value;

namespace {

// A few rows of advertisements, held as the data store holds them: values converted to cells once.
class Table : public rt::ExprContext
{
public:
    Table(std::vector<std::pair<std::string, ExprType>> columns, std::vector<std::vector<Value>> rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows))
    {
        // m_texts gets its final size before a cell is made from it. fromValue is handed a string
        // inside m_texts, and these strings must stay where they are once the cells have been made
        // with them.
        m_texts.resize(m_rows.size());
        m_cells.resize(m_rows.size());
        for (std::size_t r = 0; r < m_rows.size(); ++r) {
            m_texts[r].resize(m_rows[r].size());
            for (std::size_t c = 0; c < m_rows[r].size(); ++c)
                m_cells[r].push_back(ExprCell::fromValue(m_rows[r][c], m_texts[r][c]));
        }
    }

    rt::ExprResolver resolver() const { return rt::makeResolver(m_columns); }

    ExprCell cell(int column) const override { return cellAt(current, column); }
    std::int64_t currentRow() const override { return current; }
    std::int64_t rowCount() const override { return std::int64_t(m_rows.size()); }
    // Rows count from 1 and columns from 0, so row 1, column 0 is m_cells[0][0]. The caller keeps
    // the row within 1 to rowCount().
    ExprCell cellAt(std::int64_t row, int column) const override
    {
        return m_cells[std::size_t(row - 1)][std::size_t(column)];
    }
    // Knows one level of groups. Both ends count as inside: with groups 1 to 2 and 3 to 5, current
    // row 4 gives 3 and 5. Without groups, for another level or for a row in no group it answers
    // false and leaves first and last alone.
    bool groupRange(int level, std::int64_t &first, std::int64_t &last) const override
    {
        if (level != 1 || groups.empty())
            return false;
        for (const auto &g : groups)
            if (current >= g.first && current <= g.second) {
                first = g.first;
                last = g.second;
                return true;
            }
        return false;
    }

    // The rows (1-based) for which the filter is true, or {-1} when it is refused.
    QList<int> filter(const QString &expression)
    {
        const auto e = rt::Expression::parse(expression, resolver());
        if (!e)
            return {-1};
        QList<int> shown;
        // The loop runs on the member itself, because isTrue reads its row through this context. A
        // condition that comes out null is not true, so its row is left out.
        for (current = 1; current <= rowCount(); ++current)
            if (e->isTrue(*this))
                shown << int(current);
        current = 1;
        return shown;
    }

    // Tells two empty results apart: nullopt when the expression is refused, a null Value when it
    // is accepted and comes out null.
    std::optional<Value> value(const QString &expression, std::int64_t row = 1)
    {
        const auto e = rt::Expression::parse(expression, resolver());
        if (!e)
            return std::nullopt;
        current = row;
        const Value v = e->evaluateValue(*this);
        current = 1;
        return v;
    }

    std::int64_t current = 1;
    std::vector<std::pair<std::int64_t, std::int64_t>> groups;

private:
    std::vector<std::pair<std::string, ExprType>> m_columns;
    std::vector<std::vector<Value>> m_rows;
    std::vector<std::vector<std::string>> m_texts;
    std::vector<std::vector<ExprCell>> m_cells;
};

QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

Decimal money(double v) { return Decimal::fromDouble(v); }

// Five rows chosen for their edges: a time at midnight and one at the last second of a day, an
// amount of exactly 100, names that differ in case, quotes, a tilde and a percent sign in the
// remarks, and nulls in rows 3 and 5. Expected row numbers below are positions in this list, so
// changing a row or its place changes many tests.
Table advertisements()
{
    return Table({{"广告编号", ExprType::Text},
                  {"广告名称", ExprType::Text},
                  {"所属客户", ExprType::Text},
                  {"金额", ExprType::Decimal},
                  {"登记时间", ExprType::DateTime},
                  {"备注", ExprType::Text},
                  {"编号", ExprType::Long}},
                 {
                     {"A001", "abc广告", "客户甲", money(150), at(2011, 3, 1, 10, 30), "50%", 1},
                     {"A002", "xyz", "客户乙", money(80.5), at(2011, 3, 1), "it's", 2},
                     {"A003", "abcd", "客户甲", money(100), at(2011, 2, 28, 23, 59, 59), Value(), 3},
                     {"A004", "ABC", "客户丙", money(200), at(2011, 3, 2, 8), "a~b", 4},
                     {"A005", Value(), "客户丙", Value(), Value(), "say \"hi\"", 5},
                 });
}

} // namespace

class TestDwExpr : public QObject
{
    Q_OBJECT

private slots:
    void filters_data();
    void filters();
    void likePatterns_data();
    void likePatterns();
    void refused_data();
    void refused();
    void hostileInputIsRefused_data();
    void hostileInputIsRefused();
    void longConditionChainsStayShallow();
    void dateTextComparisonMatchesTextOrder();
    void tildeEscapeRoundTrip_data();
    void tildeEscapeRoundTrip();
    void computed_data();
    void computed();
    void stripesFollowTheRowsShown();
    void aggregates();
    void resultTypes();
};

void TestDwExpr::filters_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QList<int>>("rows");

    QTest::newRow("worked example: (a and b) or c")
        << "(广告名称 Like '%abc%') And (金额    > 100)  Or (String(登记时间,'yyyy-mm-dd')    = '2011-03-01')"
        << QList<int>{1, 2};
    // Row 1 has 150, so the And fails and row 4 alone stays. Read from left to right, the
    // condition would end in 金额 < 100, which neither row 1 nor row 4 meets, and nothing would
    // show.
    QTest::newRow("And binds tighter than Or")
        << "(广告编号    = 'A004')  Or (广告编号    = 'A001') And (金额    < 100)" << QList<int>{4};
    QTest::newRow("parentheses group an Or")
        << "((广告编号    = 'A004')  Or (广告编号    = 'A001')) And (金额    < 160)" << QList<int>{1};
    QTest::newRow("booking search") << " 广告编号 ='A001'" << QList<int>{1};
    QTest::newRow("account search") << "所属客户='客户甲'" << QList<int>{1, 3};

    // The six shapes of a condition: text, date, number, and the String form with a format.
    QTest::newRow("text =") << "(广告编号    = 'A002')" << QList<int>{2};
    QTest::newRow("text trailing blank counts") << "(广告编号    = 'A002 ')" << QList<int>{};
    QTest::newRow("text case counts") << "(广告名称    = 'abc')" << QList<int>{};
    QTest::newRow("text exact") << "(广告名称    = 'ABC')" << QList<int>{4};
    // Row 3 has a null remark. Comparing null gives null, not true, so the row is absent even from
    // an unequal test.
    QTest::newRow("text <>, null excluded") << "(备注   <> 'x')" << QList<int>{1, 2, 4, 5};
    QTest::newRow("text > orders by text") << "(广告编号    > 'A003')" << QList<int>{4, 5};
    QTest::newRow("date =, whatever the time")
        << "(String(登记时间,'yyyy-mm-dd')    = '2011-03-01')" << QList<int>{1, 2};
    QTest::newRow("date >=") << "(String(登记时间,'yyyy-mm-dd')   >= '2011-03-01')" << QList<int>{1, 2, 4};
    QTest::newRow("date <, last second of the day before")
        << "(String(登记时间,'yyyy-mm-dd')    < '2011-03-01')" << QList<int>{3};
    QTest::newRow("number >") << "(金额    > 100)" << QList<int>{1, 4};
    QTest::newRow("number <=") << "(金额   <= 100)" << QList<int>{2, 3};
    QTest::newRow("number <>, null excluded") << "(金额   <> 100)" << QList<int>{1, 2, 4};
    QTest::newRow("number with decimals") << "(金额    = 80.5)" << QList<int>{2};
    QTest::newRow("negative number") << "(金额    > -1)" << QList<int>{1, 2, 3, 4};
    QTest::newRow("long column against decimal") << "(编号    < 2.5)" << QList<int>{1, 2};
    QTest::newRow("formatted number compares as text")
        << "(String(金额,'0.00')    = '80.50')" << QList<int>{2};
    // The texts are 150.00, 80.50, 100.00 and 200.00. As text each sorts before 9, although each
    // number is greater than 9.
    QTest::newRow("formatted number order is text order")
        << "(String(金额,'0.00')    > '9')" << QList<int>{};
    QTest::newRow("formatted text column") << "(String(广告编号,'[general]')    = 'A003')" << QList<int>{3};

    QTest::newRow("Like at the start") << "(广告名称 Like 'abc%')" << QList<int>{1, 3};
    QTest::newRow("Like at the end") << "(广告名称 Like '%广告')" << QList<int>{1};
    QTest::newRow("Like anywhere") << "(广告名称 Like '%bc%')" << QList<int>{1, 3};
    QTest::newRow("Like is case-exact") << "(广告名称 Like '%BC%')" << QList<int>{4};
    // 广告 takes two underscores, so _ stands for a character and not for a byte.
    QTest::newRow("Like with _ as one character") << "(广告名称 Like 'abc__')" << QList<int>{1};
    QTest::newRow("Like with _ inside") << "(广告名称 Like '_b%d')" << QList<int>{3};
    QTest::newRow("Like % alone, null excluded") << "(广告名称 Like '%')" << QList<int>{1, 2, 3, 4};
    QTest::newRow("Like without wildcard is equality") << "(广告名称 Like 'abc')" << QList<int>{};
    QTest::newRow("= with a % is plain equality") << "(备注    = '50%')" << QList<int>{1};

    QTest::newRow("~' in single quotes") << "(备注    = 'it~'s')" << QList<int>{2};
    QTest::newRow("' plain in double quotes") << "(备注    = \"it's\")" << QList<int>{2};
    QTest::newRow("~~ in single quotes") << "(备注    = 'a~~b')" << QList<int>{4};
    QTest::newRow("~~ in double quotes") << "(备注    = \"a~~b\")" << QList<int>{4};
    QTest::newRow("~\" in double quotes") << "(备注    = \"say ~\"hi~\"\")" << QList<int>{5};
    QTest::newRow("\" plain in single quotes") << "(备注    = 'say \"hi\"')" << QList<int>{5};
    QTest::newRow("Like with escaped quote") << "(备注 Like '%~'%')" << QList<int>{2};

    QTest::newRow("keywords in any case")
        << "(广告名称 LIKE 'abc%') aNd (金额 > 100) OR (STRING(登记时间,'YYYY-MM-DD') = '2011-03-02')"
        << QList<int>{1, 4};
    QTest::newRow("Not") << "Not (广告编号 = 'A001')" << QList<int>{2, 3, 4, 5};
    // Row 5 has a null amount. Not keeps null as null, so row 5 shows neither here nor under the
    // plain condition.
    QTest::newRow("Not of null is not true") << "Not (金额 > 100)" << QList<int>{2, 3};
    QTest::newRow("null Or true is true") << "(金额 > 100) Or (广告编号 = 'A005')" << QList<int>{1, 4, 5};
    QTest::newRow("null And false is false, never true") << "(金额 > 0) And (备注 = 'x')" << QList<int>{};
    QTest::newRow("isnull") << "isnull(金额)" << QList<int>{5};
    QTest::newRow("date functions") << "year(登记时间) = 2011 and month(登记时间) = 3 and day(登记时间) > 1"
                                    << QList<int>{4};
    QTest::newRow("date compare") << "登记时间 >= datetime(date('2011-03-01'))" << QList<int>{1, 2, 4};
    // Row 1 gives 150 * 2 - 1 = 299, which is just not greater; row 4 gives 399.
    QTest::newRow("arithmetic") << "金额 * 2 - 1 > 299" << QList<int>{4};
    QTest::newRow("text functions") << "left(广告名称, 3) = 'abc' and len(广告名称) > 4" << QList<int>{1};
    QTest::newRow("blanks and line breaks between tokens") << "\n 金额\t>\r\n100 " << QList<int>{1, 4};
}

void TestDwExpr::filters()
{
    QFETCH(QString, expression);
    QFETCH(QList<int>, rows);
    Table t = advertisements();
    QCOMPARE(t.filter(expression), rows);
}

// One pattern against a few texts: which of them it matches. The writer of the filter dialog marks
// a value's own "%" and "_" with "~", so an escaped wildcard must match only itself.
void TestDwExpr::likePatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("matched");
    const QStringList words{u"abc"_s, u"xabc"_s, u"abcx"_s, u"xabcx"_s, u"ab"_s};
    QTest::newRow("at the start") << u"abc%"_s << words << QStringList{u"abc"_s, u"abcx"_s};
    QTest::newRow("at the end") << u"%abc"_s << words << QStringList{u"abc"_s, u"xabc"_s};
    QTest::newRow("anywhere") << u"%abc%"_s << words << QStringList{u"abc"_s, u"xabc"_s, u"abcx"_s, u"xabcx"_s};
    QTest::newRow("exactly") << u"abc"_s << words << QStringList{u"abc"_s};
    QTest::newRow("_ is one character") << u"_abc_"_s << words << QStringList{u"xabcx"_s};

    const QStringList signs{u"%"_s, u"50%"_s, u"50"_s, u"5050"_s, u"a_b"_s, u"axb"_s, u"~"_s, u"a~b"_s, u""_s};
    QTest::newRow("~% alone is a percent sign") << u"~%"_s << signs << QStringList{u"%"_s};
    QTest::newRow("contains ~%") << u"%~%%"_s << signs << QStringList{u"%"_s, u"50%"_s};
    QTest::newRow("contains 50~%") << u"%50~%%"_s << signs << QStringList{u"50%"_s};
    QTest::newRow("starts with 50~%") << u"50~%%"_s << signs << QStringList{u"50%"_s};
    QTest::newRow("ends with ~%") << u"%~%"_s << signs << QStringList{u"%"_s, u"50%"_s};
    QTest::newRow("contains ~_") << u"%~_%"_s << signs << QStringList{u"a_b"_s};
    QTest::newRow("~_ between letters") << u"a~_b"_s << signs << QStringList{u"a_b"_s};
    QTest::newRow("~_ with a real _") << u"_~__"_s << signs << QStringList{u"a_b"_s};
    // The tilde escape is taken once. Were the quoted text unescaped first and read as a pattern
    // after, %~~% would become %~%, which matches texts ending in a percent sign.
    QTest::newRow("~~ is a tilde") << u"%~~%"_s << signs << QStringList{u"~"_s, u"a~b"_s};
    QTest::newRow("% alone, empty text too") << u"%"_s << signs << signs;
    QTest::newRow("~% with a real % inside") << u"5%~%"_s << signs << QStringList{u"50%"_s};
    // Before a character with no special meaning the tilde drops out, so the pattern asks for
    // texts that contain 中. That character takes several bytes in UTF-8 and must be kept whole.
    QTest::newRow("several characters after ~") << u"%~中%"_s << QStringList{u"中文"_s, u"文"_s}
                                                 << QStringList{u"中文"_s};
}

void TestDwExpr::likePatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, matched);
    std::vector<std::vector<Value>> rows;
    for (const QString &text : texts)
        rows.push_back({Value(text)});
    Table t({{"t", ExprType::Text}}, std::move(rows));
    QList<int> shown = t.filter(u"t Like '"_s + pattern + u"'"_s);
    QStringList got;
    // filter() answers -1 for a refused pattern. Naming it keeps a refusal from passing as a
    // pattern that matches nothing.
    for (int r : shown)
        got << (r > 0 ? texts[r - 1] : u"<refused>"_s);
    QCOMPARE(got, matched);
}

// Refusals happen while parsing, before a row is read. Kinds are checked from the column types, so
// a mismatch cannot pass as a filter that merely finds nothing. Numbers, texts and dates are not
// converted for a comparison; the expression has to say so itself, with String() for example.
void TestDwExpr::refused_data()
{
    QTest::addColumn<QString>("expression");
    QTest::newRow("number column against text") << "(金额    > '100')";
    QTest::newRow("text column against number") << "(广告编号    = 100)";
    QTest::newRow("date column against text") << "(登记时间    = '2011-03-01')";
    QTest::newRow("text Like number") << "(广告编号 Like 1)";
    QTest::newRow("number Like text") << "(金额 Like '1%')";
    QTest::newRow("missing )") << "(金额    > 100";
    QTest::newRow("extra )") << "(金额    > 100))";
    QTest::newRow("missing operand") << "(金额    > )";
    QTest::newRow("dangling Or") << "(金额 > 100)  Or ";
    QTest::newRow("unknown column") << "(价格 > 100)";
    QTest::newRow("unknown function") << "foo(金额) > 1";
    QTest::newRow("unterminated text") << "(广告编号 = 'A001)";
    // ~' is a quote inside the text, so the text runs on past the bracket and does not close.
    QTest::newRow("unterminated after ~") << "(广告编号 = 'A001~')";
    QTest::newRow("empty") << "";
    QTest::newRow("blanks only") << "   ";
    QTest::newRow("And of numbers") << "1 And 2";
    QTest::newRow("text + number") << "广告编号 + 1 = 'x'";
    QTest::newRow("if of mixed kinds") << "if(金额 > 1, 1, 'a') = 1";
    QTest::newRow("wrong argument count") << "mod(金额) = 1";
    QTest::newRow("aggregate without for") << "sum(金额) > 1";
    QTest::newRow("aggregate in aggregate") << "sum(sum(金额 for all) for all) > 1";
    QTest::newRow("number glued to a name") << "金额 > 100abc";
    QTest::newRow("stray character") << "金额 > 100 ;";
    // The quote ends the text after O, and what follows is no operator. tildeEscapeRoundTrip shows
    // the form that is accepted.
    QTest::newRow("apostrophe in an unescaped search") << " 广告编号 ='O'Brien'";
}

void TestDwExpr::refused()
{
    QFETCH(QString, expression);
    Table t = advertisements();
    QString why;
    QVERIFY(!rt::Expression::parse(expression, t.resolver(), &why));
    QVERIFY(!why.isEmpty());
}

void TestDwExpr::hostileInputIsRefused_data()
{
    // Raw bytes and not QString, because ill-formed UTF-8 would already be replaced in a QString
    // before the parser saw it.
    QTest::addColumn<QByteArray>("source");
    QTest::newRow("1 MB") << QByteArray("金额 > ") + QByteArray(1024 * 1024, '1');
    QTest::newRow("1 MB text") << QByteArray("广告编号 = '") + QByteArray(1024 * 1024, 'a') + "'";
    // A parser that calls itself for each level would use up the stack here, so depth needs a
    // limit. The rows with Not, signs and nested calls reach the same depth by other rules of the
    // language.
    QTest::newRow("10,000 parentheses") << QByteArray(10000, '(') + "金额 > 1" + QByteArray(10000, ')');
    QTest::newRow("10,000 Not") << QByteArray("Not ").repeated(10000) + "金额 > 1";
    QTest::newRow("10,000 signs") << QByteArray(10000, '-') + "1 > 0";
    QTest::newRow("10,000 nested calls") << QByteArray("abs(").repeated(10000) + "1" + QByteArray(10000, ')') + " > 0";
    // At about 40,000 bytes this is shorter than the chains of over 60,000 bytes that
    // longConditionChainsStayShallow expects to be accepted, so length alone cannot be the reason
    // for refusing it.
    QTest::newRow("20,000 additions") << QByteArray("1+").repeated(20000) + "1 > 0";
    QTest::newRow("invalid UTF-8") << QByteArray("广告编号 = '\xff\xfe'");
    QTest::newRow("truncated UTF-8") << QByteArray("广告编号 = 'a' and \xe5\xb9");
    // c0 a7 is a two-byte spelling of 27 hex, the single quote. Were it decoded, a quote could
    // stand inside the text without being seen as one.
    QTest::newRow("overlong UTF-8") << QByteArray("广告编号 = '\xc0\xa7'");
    QTest::newRow("surrogate in UTF-8") << QByteArray("广告编号 = '\xed\xa0\x80'");
    QTest::newRow("NUL byte") << QByteArray("广告编号 = 'a") + QByteArray(1, '\0') + "b'";
    QTest::newRow("NUL at the end") << QByteArray("金额 > 1") + QByteArray(1, '\0');
}

void TestDwExpr::hostileInputIsRefused()
{
    QFETCH(QByteArray, source);
    Table t = advertisements();
    // The length is passed on explicitly, so bytes after a NUL count as input.
    QVERIFY(!rt::Expression::parse(std::string_view(source.constData(), std::size_t(source.size())), t.resolver()));
}

void TestDwExpr::longConditionChainsStayShallow()
{
    // A filter of many conditions is one flat chain, not a deep tree.
    QStringList conditions;
    // None of X0 to X1999 exists, so with Or the last condition alone decides and row 3 shows;
    // with And nothing does.
    for (int i = 0; i < 2000; ++i)
        conditions << QStringLiteral("(广告编号    = 'X%1')").arg(i);
    conditions << QStringLiteral("(广告编号    = 'A003')");
    Table t = advertisements();
    QCOMPARE(t.filter(conditions.join(QStringLiteral("  Or "))), QList<int>{3});
    QCOMPARE(t.filter(conditions.join(QStringLiteral(" And "))), QList<int>{});
    QCOMPARE(t.value(QStringLiteral("'a'") + QStringLiteral(" + 'b'").repeated(3000)).value().text().size(), 3001);
}

void TestDwExpr::dateTextComparisonMatchesTextOrder()
{
    // String(date,'yyyy-mm-dd') against a literal is compared without making the text; joining ''
    // forces the text, and both must agree for every operator and every kind of literal.
    Table t({{"登记时间", ExprType::DateTime}, {"日期", ExprType::Date}},
            {{at(999, 12, 31), QDate(999, 12, 31)},
             {at(2011, 2, 28, 23, 59, 59), QDate(2011, 2, 28)},
             {at(2011, 3, 1), QDate(2011, 3, 1)},
             {at(2011, 3, 1, 23, 59, 59), QDate(2011, 3, 1)},
             {at(2011, 3, 2), QDate(2011, 3, 2)},
             {at(10000, 1, 1), QDate(10000, 1, 1)},
             {Value(), Value()}});
    // The years 999 and 10000 are the hard cases: as text, 10000-01-01 sorts before 2011-03-01
    // although the date is later. The literals add a missing zero, a day that does not exist, a
    // trailing blank and an empty text, none of which can be compared simply as a date.
    for (const char *column : {"登记时间", "日期"})
        for (const char *op : {"=", "<>", "<", "<=", ">", ">="})
            for (const char *literal : {"2011-03-01", "2011-3-01", "2011-02-30", "2011-03-01 ", "0999-12-31", ""}) {
                const QString fast = QStringLiteral("String(%1,'yyyy-mm-dd') %2 '%3'").arg(column, op, literal);
                const QString slow = QStringLiteral("String(%1,'yyyy-mm-dd') + '' %2 '%3'").arg(column, op, literal);
                QCOMPARE(t.filter(fast), t.filter(slow));
            }
    // Two equal answers could both be wrong or both be refusals, so one result is pinned: rows 3
    // and 4 share the day and differ in time.
    QCOMPARE(t.filter(QStringLiteral("String(登记时间,'yyyy-mm-dd') = '2011-03-01'")), (QList<int>{3, 4}));
}

void TestDwExpr::tildeEscapeRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "abc";
    QTest::newRow("apostrophe") << "O'Brien";
    QTest::newRow("double quote") << "say \"hi\"";
    QTest::newRow("tilde") << "a~b";
    // The escape must double the tilde as well as mark the quote; otherwise the two characters
    // together would read as one escaped quote.
    QTest::newRow("tilde before quote") << "~'";
    QTest::newRow("trailing tilde") << "50%~";
    QTest::newRow("all together") << "~~''\"\"~";
    QTest::newRow("Chinese") << "广告'甲'~乙";
    QTest::newRow("empty") << "";
}

void TestDwExpr::tildeEscapeRoundTrip()
{
    // Every text a script writes into a filter or Find with the tilde escape compares as itself.
    QFETCH(QString, text);
    // The second row differs by one letter, so a condition that is true of everything fails the
    // test.
    Table t({{"col_data", ExprType::Text}}, {{Value(text)}, {Value(text + QStringLiteral("x"))}});
    for (const QChar quote : {QChar(u'\''), QChar(u'"')}) {
        const QString expr = QStringLiteral("col_data = ") + quote + rt::TildeEscape(text, quote) + quote;
        QCOMPARE(t.filter(expr), QList<int>{1});
    }
}

void TestDwExpr::computed_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("row");
    QTest::addColumn<Value>("expected");

    QTest::newRow("getrow") << "getrow()" << 3 << Value(3);
    QTest::newRow("today line") << "\"今天：\" + string(today(),'YYYY年M月D日')" << 1 << Value("今天：2011年3月5日");
    QTest::newRow("String of a date-time, default") << "String(登记时间)" << 1 << Value("2011-03-01 10:30:00");
    QTest::newRow("String of a decimal, default") << "String(金额)" << 2 << Value("80.5");
    QTest::newRow("String with money format") << "String(金额 * 10000,'###,###.00')" << 2 << Value("805,000.00");
    // The format "50%" read from a column: a literal 5, one digit, per cent.
    QTest::newRow("String with a format from a column") << "String(金额, 备注)" << 1 << Value("515000%");
    QTest::newRow("joining null gives null") << "'备注：' + 备注" << 3 << Value();
    QTest::newRow("String of null is null") << "String(金额)" << 5 << Value();
    // 80.5 * 3 + 0.1 = 241.6. The raw form counts ten-thousandths, hence 2416000.
    QTest::newRow("decimal arithmetic is exact") << "金额 * 3 + 0.1" << 2 << Value(Decimal::fromRaw(2416000));
    QTest::newRow("division") << "金额 / 4" << 2 << Value(20.125);
    QTest::newRow("division by zero is null") << "金额 / 0" << 1 << Value();
    QTest::newRow("mod by zero is null") << "mod(编号, 0)" << 1 << Value();
    // The sign follows the left operand: -7 = -2 * 3 - 1.
    QTest::newRow("mod of a negative") << "mod(-7, 3)" << 1 << Value(std::int64_t(-1));
    QTest::newRow("overflow goes to double") << "9223372036854775807 + 1" << 1 << Value(9223372036854775808.0);
    // The smallest long is written as a subtraction because its digits without the sign do not fit
    // a long. Its negation, 2 to the power 63, does not fit either and goes to double.
    QTest::newRow("negating the smallest long") << "-(-9223372036854775807 - 1)" << 1 << Value(9223372036854775808.0);
    QTest::newRow("if picks its branch") << "if(金额 > 100, '高', '低')" << 2 << Value("低");
    QTest::newRow("if on null takes else") << "if(金额 > 100, '高', '低')" << 5 << Value("低");
    // Three letters of one byte and two characters of two bytes, not the three that UTF-8 uses: 3
    // + 2 * 2 = 7.
    QTest::newRow("Len counts bytes") << "len(广告名称)" << 1 << Value(std::int64_t(7));
    // By bytes a is 1, 广 is 2 and 3, 告 is 4 and 5, b is 6. Start 3 falls inside 广, whose second
    // half is dropped, and the result holds 告 whole.
    QTest::newRow("Mid inside a character") << "mid('a广告b', 3, 2)" << 1 << Value("告");
    QTest::newRow("Left before a character") << "left('广告', 3)" << 1 << Value("广");
    QTest::newRow("Right after a character") << "right('a广告', 3)" << 1 << Value("告");
    QTest::newRow("Pos in bytes") << "pos('a广告b', 'b')" << 1 << Value(std::int64_t(6));
    QTest::newRow("trim blanks only") << "'[' + trim('  a\tb  ') + ']'" << 1 << Value("[a\tb]");
    QTest::newRow("upper") << "upper(广告编号 + 'x')" << 1 << Value("A001X");
    QTest::newRow("long of text") << "long(mid('cell12', 5)) + 1" << 1 << Value(std::int64_t(13));
    // 2011 is not a leap year, and a date that does not exist is null.
    QTest::newRow("date from parts") << "date(2011, 2, 29)" << 1 << Value();
    QTest::newRow("daynumber, 1 = Sunday") << "daynumber(date('2011-03-06'))" << 1 << Value(std::int64_t(1));
    // The half moves away from zero on both sides: 2.125 gives 2.13 and -2.125 gives -2.13, raw
    // 21300 and -21300.
    QTest::newRow("round half away") << "round(2.125, 2)" << 1 << Value(Decimal::fromRaw(21300));
    QTest::newRow("round of negative") << "round(-2.125, 2)" << 1 << Value(Decimal::fromRaw(-21300));
}

void TestDwExpr::computed()
{
    QFETCH(QString, expression);
    QFETCH(int, row);
    QFETCH(Value, expected);
    rt::setClockForTesting([] { return at(2011, 3, 5, 14, 5, 9); });
    Table t = advertisements();
    const std::optional<Value> v = t.value(expression, row);
    // The override is taken away before the checks, because a failing QVERIFY2 or QCOMPARE returns
    // at once and would leave the fixed time to the tests that follow.
    rt::setClockForTesting({});
    QVERIFY2(v.has_value(), qPrintable(expression));
    QCOMPARE(*v, expected);
}

void TestDwExpr::stripesFollowTheRowsShown()
{
    Table t = advertisements();
    const auto e = rt::Expression::parse(QStringLiteral("if(mod(getrow(),2)=1,rgb(255,255,255),rgb(192,192,192))"),
                                         t.resolver());
    QVERIFY(e);
    QCOMPARE(e->type(), ExprType::Long);
    // Odd rows are white, even rows grey: 192 * 65536 + 192 * 256 + 192 = 12632256.
    const std::int64_t expected[] = {16777215, 12632256, 16777215, 12632256, 16777215};
    for (t.current = 1; t.current <= 5; ++t.current)
        QCOMPARE(e->evaluate(t).i, expected[t.current - 1]);
}

void TestDwExpr::aggregates()
{
    Table t = advertisements();
    // 150 + 80.5 + 100 + 200: the null amount of row 5 is passed over. It does not count below
    // either, nor in the average, 530.5 / 4 = 132.625.
    QCOMPARE(t.value(QStringLiteral("sum(  金额  for all )")).value(), Value(money(530.5)));
    QCOMPARE(t.value(QStringLiteral("count(金额 for all)")).value(), Value(std::int64_t(4)));
    QCOMPARE(t.value(QStringLiteral("max(金额 for all)")).value(), Value(money(200)));
    QCOMPARE(t.value(QStringLiteral("min(广告名称 for all)")).value(), Value("ABC"));
    QCOMPARE(t.value(QStringLiteral("avg(金额 for all)")).value(), Value(Decimal::fromRaw(1326250)));
    QCOMPARE(t.value(QStringLiteral("sum(编号 * 2 for all)")).value(), Value(std::int64_t(30)));
    // Without groups there is no group total.
    QCOMPARE(t.value(QStringLiteral("sum(金额 for group 1)")).value(), Value());

    // Row 1 lies in the first group, 150 + 80.5; row 5 in the second, 100 + 200 and a null. The
    // row asked for picks the group.
    t.groups = {{1, 2}, {3, 5}};
    QCOMPARE(t.value(QStringLiteral("sum(  金额  for group 1 )"), 1).value(), Value(money(230.5)));
    QCOMPARE(t.value(QStringLiteral("sum(  金额  for group 1 )"), 5).value(), Value(money(300)));
    QCOMPARE(t.value(QStringLiteral("count(广告编号 for group 1)"), 4).value(), Value(std::int64_t(3)));

    // Over no rows a sum is zero but a maximum is null, as no value exists to be the largest.
    Table empty({{"金额", ExprType::Decimal}}, {});
    QCOMPARE(empty.value(QStringLiteral("sum(金额 for all)")).value(), Value(Decimal()));
    QCOMPARE(empty.value(QStringLiteral("max(金额 for all)")).value(), Value());
}

void TestDwExpr::resultTypes()
{
    Table t = advertisements();
    const auto r = t.resolver();
    // The type is known from parsing alone, without a row. With a long and a decimal branch, if()
    // takes the decimal type, whichever branch would be picked.
    const std::pair<const char *, ExprType> cases[] = {
        {"金额 > 1", ExprType::Bool},
        {"sum(金额 for all)", ExprType::Decimal},
        {"getrow()", ExprType::Long},
        {"'a' + 广告编号", ExprType::Text},
        {"金额 / 2", ExprType::Double},
        {"if(true, 编号, 金额)", ExprType::Decimal},
        {"today()", ExprType::Date},
    };
    for (const auto &[source, type] : cases) {
        const auto e = rt::Expression::parse(QString::fromUtf8(source), r);
        QVERIFY2(e, source);
        QCOMPARE(e->type(), type);
    }
    // The size in brackets and the case of the letters play no part; a type that has no
    // counterpart in expressions gives nullopt.
    QCOMPARE(rt::exprTypeOfColumnType("char(150)"), std::optional<ExprType>(ExprType::Text));
    QCOMPARE(rt::exprTypeOfColumnType("decimal(2)"), std::optional<ExprType>(ExprType::Decimal));
    QCOMPARE(rt::exprTypeOfColumnType("DateTime"), std::optional<ExprType>(ExprType::DateTime));
    QCOMPARE(rt::exprTypeOfColumnType("long"), std::optional<ExprType>(ExprType::Long));
    QCOMPARE(rt::exprTypeOfColumnType("blob"), std::optional<ExprType>());
}

// Needs no window system: QTEST_GUILESS_MAIN makes a QCoreApplication and no more.
QTEST_GUILESS_MAIN(TestDwExpr)
#include "tst_expression.moc"
