/*
 * Checks the behaviour of DataStore: reading, typed access, editing, filtering, sorting,
 * searching, totals, importing and change notices. Tests that need SQL build a Fixture, which
 * fills a test database and ties a store to the shared transaction rt::sqlca, while the others
 * take an Imported store holding the same five rows in memory. Each test makes its own stores, so
 * edits in one do not reach the next. Rows and columns count from 1, so most expected values
 * follow from a row's position in Ads or in the lines that fillLines adds.
 */
#include "datawindow/dataobject.h"
#include "datawindow/datastore.h"
#include "platform/functions.h"
#include "platform/transaction.h"
#include "support/testdb.h"

#include <QTest>

using rt::DataStore;
using rt::Decimal;
using rt::DwBuffer;
using rt::DwItemStatus;
using rt::Value;

// Lets a Value travel through the QTest data tables: addColumn<Value> and QFETCH need its type
// known to the meta-type system.
Q_DECLARE_METATYPE(rt::Value)

namespace {

// The time defaults to midnight, so at(2024, 9, 1) is what a date without a time is expected to
// become.
QDateTime at(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s));
}

// Ads is matched to these names by position, both in the database insert and in ImportRows, so a
// column moved here must move in every row of Ads too.
const QStringList AdColumns = {"广告编号", "广告名称", "所属客户", "金额", "登记时间", "备注"};

// Five advertisements: amounts stored as the database keeps them (integer, real), one null.
const QList<QList<Value>> Ads = {{"A001", "春季招牌", "甲公司", 100, "2024-03-01 09:30:00", "首单"},
                                 {"A002", "夏季灯箱", "乙公司", 12.5, "2024-06-15 00:00:00", Value()},
                                 {"A003", "秋季海报", "甲公司", Value(), "2024-09-01", "it's ~ here"},
                                 {"A004", "冬季横幅", "丙公司", 1000000.25, "2024-12-31 23:59:59", ""},
                                 {"A005", "年终展架", "乙公司", 3, "2025-01-02 08:00:00", "末"}};

void fillAds(testsupport::TestDb &db)
{
    db.insert(QStringLiteral("广告"), AdColumns, Ads);
}

// The same rows without a database, for what does not read or write one.
struct Imported
{
    // The definition is loaded before the constructor body runs, because ImportRows needs the
    // column types to convert the values of Ads.
    DataStore ds{QStringLiteral("test_ds_ad")};
    Imported()
    {
        // QCOMPARE would only return from the constructor and let the test go on with a
        // half-filled store; qFatal ends the run.
        if (ds.ImportRows(Ads) != 5)
            qFatal("%s", qPrintable(ds.lastError()));
    }
};

// The members' order matters: ds is declared after db and so is destroyed first, while the
// database it read from still exists.
struct Fixture
{
    testsupport::TestDb db;
    DataStore ds;

    explicit Fixture(const QString &object = QStringLiteral("test_ds_ad"))
    {
        if (!db.connect())
            qFatal("no database");
        fillAds(db);
        if (ds.SetDataObject(object) != 1)
            qFatal("%s", qPrintable(ds.lastError()));
        // The store reads through this one shared transaction object, so a test that disconnects
        // rt::sqlca cuts off its store as well.
        ds.SetTransObject(rt::sqlca);
    }
};

// The joined amounts add up to 10 + 5 + 7 + 2.5 = 24.5; the 99 of Z999 would show in any total if
// the join let it through. The A001 lines are split by the A002 line on purpose of the group
// tests: a group is a run of neighbouring rows, not all rows with one key.
void fillLines(testsupport::TestDb &db)
{
    // Lines of A001, A002, A001 again, and one of a missing advertisement (left out by the join).
    db.insert(QStringLiteral("广告消耗"), {"编号", "广告编号", "消耗名称", "金额"},
              {{1, "A001", "印刷", 10}, {2, "A001", "制作", 5}, {3, "A002", "印刷", 7},
               {4, "A001", "安装", 2.5}, {5, "Z999", "印刷", 99}});
}

} // namespace

// QTest runs each private slot as a test. A slot whose name ends in _data is not a test itself: it
// fills the table for the slot of the same name, which then runs once for each row and picks up
// its values with QFETCH.
class TestDataStore : public QObject
{
    Q_OBJECT

private slots:
    void retrieveReadsTypedValues()
    {
        Fixture f;
        QCOMPARE(f.ds.Retrieve(), 5L);
        QCOMPARE(f.ds.RowCount(), 5L);
        QCOMPARE(f.ds.GetItemString(1, "广告名称"), QStringLiteral("春季招牌"));
        QCOMPARE(f.ds.GetItemDecimal(1, "金额"), Decimal::fromInt(100));
        // The raw form counts ten-thousandths: 12.5 is 125000 and 1000000.25 is 10000002500.
        // Comparing raw values shows that the amounts read from real columns carry no
        // floating-point remainder.
        QCOMPARE(f.ds.GetItemDecimal(2, "金额"), Decimal::fromRaw(125000));
        QCOMPARE(f.ds.GetItemDecimal(4, "金额"), Decimal::fromRaw(10000002500));
        QVERIFY(f.ds.GetItemNumber(3, "金额").isNull());
        QCOMPARE(f.ds.GetItemDateTime(1, "登记时间"), at(2024, 3, 1, 9, 30));
        // Reading a date-time as a date drops the time, here 23:59:59, without rounding up to the
        // next day.
        QCOMPARE(f.ds.GetItemDate(4, "登记时间"), QDate(2024, 12, 31));
        QCOMPARE(f.ds.GetItemDateTime(3, "登记时间"), at(2024, 9, 1));   // a date alone is midnight
        QCOMPARE(f.ds.GetItemString(1, "登记时间"), QStringLiteral("2024-03-01 09:30:00"));
        QCOMPARE(f.ds.GetItemString(2, "金额"), QStringLiteral("12.5"));
        QCOMPARE(f.ds.GetItemString(3, "备注"), QStringLiteral("it's ~ here"));
        // Null is a null text; a row that does not exist an empty one.
        QVERIFY(f.ds.GetItemString(2, "备注").isNull());
        // Row 4 holds an empty remark, which must stay distinct from the null of row 2. Since
        // QString's == treats null and empty as equal, the difference only shows through isNull,
        // here and for row 0 below.
        QVERIFY(!f.ds.GetItemString(4, "备注").isNull());
        QCOMPARE(f.ds.GetItemString(0, "备注"), QStringLiteral(""));
        QVERIFY(!f.ds.GetItemString(0, "备注").isNull());
        QCOMPARE(f.ds.GetItemString(9, "备注"), QStringLiteral(""));
        QCOMPARE(f.ds.GetItem(1, 1), Value("A001"));
        // An unknown column gives a null value, the same answer as a null item, so callers cannot
        // tell the two apart by the value alone.
        QVERIFY(f.ds.GetItem(1, "没有").isNull());
        QCOMPARE(f.ds.GetRowStatus(1), DwItemStatus::NotModified);
        QCOMPARE(f.ds.ModifiedCount(), 0L);
    }

    void retrieveWithArgumentsAndFailures()
    {
        Fixture f(QStringLiteral("test_ds_lines"));
        fillLines(f.db);
        QCOMPARE(f.ds.Retrieve(Value("A001")), 3L);
        QCOMPARE(f.ds.GetItemNumber(3, "编号"), Value(std::int64_t(4)));
        // A query that matches nothing is a success with 0 rows; -1 is kept for a read that could
        // not be done.
        QCOMPARE(f.ds.Retrieve(Value("none")), 0L);
        QCOMPARE(f.ds.Retrieve(), -1L);   // the argument is missing
        // A failed read keeps the rows that were there.
        QCOMPARE(f.ds.Retrieve(Value("A002")), 1L);
        rt::sqlca.Disconnect();
        QCOMPARE(f.ds.Retrieve(Value("A001")), -1L);
        // The one row is that of A002, read before the connection was closed.
        QCOMPARE(f.ds.RowCount(), 1L);

        DataStore external(QStringLiteral("test_ds_external"));
        external.SetTransObject(rt::sqlca);
        QCOMPARE(external.Retrieve(), -1L);
    }

    // Retrieve replaces every row and drops what was pending.
    void retrieveDropsPendingChanges()
    {
        Fixture f;
        QCOMPARE(f.ds.Retrieve(), 5L);
        // One change of each kind is left pending: an edited item, a deleted row and a new row.
        QCOMPARE(f.ds.SetItem(1, "广告名称", Value("改")), 1);
        QCOMPARE(f.ds.DeleteRow(2), 1);
        f.ds.InsertRow(0);
        QCOMPARE(f.ds.Retrieve(), 5L);
        QCOMPARE(f.ds.GetItemString(1, "广告名称"), QStringLiteral("春季招牌"));
        QCOMPARE(f.ds.DeletedCount(), 0L);
        QCOMPARE(f.ds.ModifiedCount(), 0L);
    }

    void insertRowWithInitialValues()
    {
        // "today" is the program's clock, which tests can fix.
        const QDateTime fixed(QDate(2011, 3, 28), QTime(10, 20, 30));
        // The clock is fixed before any store inserts a row, since the initial values are taken
        // from it at that moment.
        rt::setClockForTesting([fixed] { return fixed; });
        // A failing QCOMPARE returns early, so the clock is put back by a guard; otherwise the
        // fixed time would leak into the tests that follow.
        const auto restore = qScopeGuard([] { rt::setClockForTesting({}); });
        Fixture f;
        QCOMPARE(f.ds.Retrieve(), 5L);
        // Row 0 means "append": five rows were read, so the new one is the sixth.
        QCOMPARE(f.ds.InsertRow(0), 6L);
        // The initial value is the day alone: 10:20:30 of the fixed clock becomes midnight in the
        // date-time column.
        QCOMPARE(f.ds.GetItemDateTime(6, "登记时间"), QDateTime(fixed.date(), QTime(0, 0)));
        QVERIFY(f.ds.GetItem(6, "广告编号").isNull());
        // Initial values do not count as edits, so the row stays New until SetItem makes it
        // NewModified.
        QCOMPARE(f.ds.GetRowStatus(6), DwItemStatus::New);
        // A positive number inserts before that row, which pushes A002 from row 2 to row 3.
        QCOMPARE(f.ds.InsertRow(2), 2L);
        QCOMPARE(f.ds.GetItemString(3, "广告编号"), QStringLiteral("A002"));
        QCOMPARE(f.ds.RowCount(), 7L);
        QCOMPARE(f.ds.InsertRow(-1), -1L);
        QCOMPARE(f.ds.SetItem(2, "广告编号", Value("B1")), 1);
        QCOMPARE(f.ds.GetRowStatus(2), DwItemStatus::NewModified);
        // Changes are tracked for each item as well as for the row: column 1 was set, column 2 was
        // not.
        QCOMPARE(f.ds.GetItemStatus(2, 1), DwItemStatus::DataModified);
        QCOMPARE(f.ds.GetItemStatus(2, 2), DwItemStatus::NotModified);
        // A new row leaves no pending delete behind.
        QCOMPARE(f.ds.DeleteRow(2), 1);
        QCOMPARE(f.ds.DeletedCount(), 0L);
        // Row 1 came from the database, so unlike the new row above it moves to the Delete buffer,
        // where its values can still be read.
        QCOMPARE(f.ds.DeleteRow(1), 1);
        QCOMPARE(f.ds.DeletedCount(), 1L);
        QCOMPARE(f.ds.GetItemString(1, "广告编号"), QStringLiteral("A002"));
        QCOMPARE(f.ds.GetItem(1, "广告编号", DwBuffer::Delete), Value("A001"));
        QCOMPARE(f.ds.DeleteRow(0), -1);
        QCOMPARE(f.ds.DeleteRow(99), -1);

        DataStore ext(QStringLiteral("test_ds_external"));
        QCOMPARE(ext.InsertRow(0), 1L);
        // Initial values work without a database too: a number given in the definition, and the
        // day from the fixed clock.
        QCOMPARE(ext.GetItemNumber(1, "col_n"), Value(std::int64_t(7)));
        QCOMPARE(ext.GetItemDate(1, "col_day"), fixed.date());
    }

    void setItemConverts_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<Value>("value");
        QTest::addColumn<int>("result");
        // For a refused value, "stored" is what row 1 of Ads already holds, for example 100 in the
        // amount column.
        QTest::addColumn<Value>("stored");
        QTest::newRow("text") << "广告名称" << Value("新") << 1 << Value("新");
        QTest::newRow("number into text") << "广告名称" << Value(12) << 1 << Value("12");
        // 12.3456 becomes 12.35: the column keeps two places and rounds, where cutting off would
        // give 12.34.
        QTest::newRow("decimal rounded to its places") << "金额" << Value(Decimal::fromRaw(123456)) << 1
                                                       << Value(Decimal::fromRaw(123500));
        QTest::newRow("decimal from text") << "金额" << Value("  15.5 ") << 1 << Value(Decimal::fromRaw(155000));
        // 0.1 has no exact binary form, yet it must arrive as exactly 1000 ten-thousandths.
        QTest::newRow("decimal from double") << "金额" << Value(0.1) << 1 << Value(Decimal::fromRaw(1000));
        // An empty text is accepted for a number column and stored as null, whereas letters are
        // refused.
        QTest::newRow("empty text into decimal") << "金额" << Value("") << 1 << Value();
        QTest::newRow("letters into decimal") << "金额" << Value("12a") << -1 << Value(Decimal::fromInt(100));
        // 2024 is a leap year, so 29 February exists; the "not a date" row below uses the same day
        // in 2023, which has none.
        QTest::newRow("date-time from text") << "登记时间" << Value("2024-02-29 10:11:12") << 1
                                             << Value(at(2024, 2, 29, 10, 11, 12));
        QTest::newRow("date into date-time") << "登记时间" << Value(QDate(2024, 5, 6)) << 1 << Value(at(2024, 5, 6));
        QTest::newRow("not a date") << "登记时间" << Value("2023-02-29") << -1 << Value(at(2024, 3, 1, 9, 30));
        // A time carries no day, so there is no date-time to make of it, while a date alone can be
        // completed with midnight.
        QTest::newRow("time into date-time") << "登记时间" << Value(QTime(1, 2)) << -1 << Value(at(2024, 3, 1, 9, 30));
        QTest::newRow("null") << "备注" << Value() << 1 << Value();
    }
    void setItemConverts()
    {
        QFETCH(QString, column);
        QFETCH(Value, value);
        QFETCH(int, result);
        QFETCH(Value, stored);
        Imported f;
        QCOMPARE(f.ds.SetItem(1, column, value), result);
        QCOMPARE(f.ds.GetItem(1, column), stored);
        // A refused value must leave no trace: neither the item nor the row's status may change.
        QCOMPARE(f.ds.GetRowStatus(1), result == 1 ? DwItemStatus::DataModified : DwItemStatus::NotModified);
        QCOMPARE(f.ds.SetItem(9, column, value), -1);
        QCOMPARE(f.ds.SetItem(1, QStringLiteral("没有"), value), -1);
    }

    void originalValuesKept()
    {
        Imported f;
        f.ds.SetItem(2, "备注", Value("一"));
        f.ds.SetItem(2, "备注", Value("二"));
        QCOMPARE(f.ds.GetItem(2, "备注"), Value("二"));
        // The last argument asks for the original value. After two edits it is still the null that
        // was imported, not the "一" set in between.
        QVERIFY(f.ds.GetItem(2, "备注", DwBuffer::Primary, true).isNull());
        QCOMPARE(f.ds.GetItem(2, "广告编号", DwBuffer::Primary, true), Value("A002"));
        // Two edits of one row count as one modified row.
        QCOMPARE(f.ds.ModifiedCount(), 1L);
    }

    void filterAndFilterInForce()
    {
        Fixture f;
        QCOMPARE(f.ds.Describe("DataWindow.Table.Filter"), QStringLiteral("?"));
        QCOMPARE(f.ds.Retrieve(), 5L);
        const QString filter = QStringLiteral(" 所属客户 = '甲公司'  Or 金额 > 500");
        // SetFilter only checks and stores the text; the rows move when Filter runs.
        QCOMPARE(f.ds.SetFilter(filter), 1);
        QCOMPARE(f.ds.Filter(), 1);
        // A001 and A003 match by customer and A004 by its amount. A003 has a null amount, which
        // must not spoil the half of the Or that is true.
        QCOMPARE(f.ds.RowCount(), 3L);
        QCOMPARE(f.ds.FilteredCount(), 2L);
        QCOMPARE(f.ds.GetItemString(3, "广告编号"), QStringLiteral("A004"));
        // The text comes back exactly as it was given, with its leading blank, double blank and
        // mixed case.
        QCOMPARE(f.ds.Describe("DataWindow.Table.Filter"), filter);
        QCOMPARE(f.ds.GetItem(1, "广告编号", DwBuffer::Filter), Value("A002"));

        // A filter that does not parse, or compares a text with a number, leaves the one in force.
        QCOMPARE(f.ds.SetFilter("所属客户 = "), -1);
        QCOMPARE(f.ds.SetFilter("所属客户 > 5"), -1);
        QCOMPARE(f.ds.SetFilter("没有 = 1"), -1);
        // A value that is no condition would hide every row.
        QCOMPARE(f.ds.SetFilter("金额"), -1);
        // Find holds its expression to the same rule and answers -1, which differs from 0 for "no
        // row found".
        QCOMPARE(f.ds.Find("金额", 1, f.ds.RowCount()), -1L);
        QCOMPARE(f.ds.Describe("DataWindow.Table.Filter"), filter);
        QCOMPARE(f.ds.Filter(), 1);
        QCOMPARE(f.ds.RowCount(), 3L);

        // Retrieve reads every row again and applies the filter in force.
        f.db.insert(QStringLiteral("广告"), AdColumns, {{"A006", "新", "甲公司", 1, "2025-01-03 00:00:00", Value()}});
        // The added A006 belongs to 甲公司 and joins the three rows in view; A002 and A005 are hidden
        // again.
        QCOMPARE(f.ds.Retrieve(), 4L);
        QCOMPARE(f.ds.FilteredCount(), 2L);
        QCOMPARE(f.ds.Describe("DataWindow.Table.Filter"), filter);

        // Rows come back in their order when the filter is lifted.
        QCOMPARE(f.ds.SetFilter(""), 1);
        QCOMPARE(f.ds.Describe("DataWindow.Table.Filter"), QStringLiteral("?"));
        QCOMPARE(f.ds.Filter(), 1);
        QCOMPARE(f.ds.RowCount(), 6L);
        // Checks the order as well as the number: A002 and A005 must return to their old places,
        // not to the end.
        for (long r = 1; r <= 6; ++r)
            QCOMPARE(f.ds.GetItemString(r, "广告编号"), QStringLiteral("A00%1").arg(r));

        // Rows changed while filtered out stay pending.
        f.ds.SetFilter("金额 > 50");
        f.ds.Filter();
        // Only A001 (100) and A004 (1000000.25) exceed 50, so row 1 is A001, which is also row 1
        // once the filter is lifted.
        f.ds.SetItem(1, "备注", Value("x"));
        f.ds.SetFilter("");
        f.ds.Filter();
        QCOMPARE(f.ds.ModifiedCount(), 1L);
        QCOMPARE(f.ds.GetItemString(1, "备注"), QStringLiteral("x"));
    }

    // What a script may hand over from a pasted or corrupted text: refused with −1, never a crash,
    // and the filter in force stays as it was.
    void hostileFilterIsRefused_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::newRow("1 MB number") << QStringLiteral("金额 > ") + QString(1024 * 1024, u'1');
        QTest::newRow("1 MB text") << QStringLiteral("备注 = '") + QString(1024 * 1024, u'a') + u'\'';
        // The parentheses balance and the condition inside is a valid one, so what must be refused
        // is the depth of the nesting, not the syntax.
        QTest::newRow("10,000 parentheses") << QString(10000, u'(') + QStringLiteral("金额 > 1") + QString(10000, u')');
        QTest::newRow("10,000 Not") << QStringLiteral("Not ").repeated(10000) + QStringLiteral("金额 > 1");
        // Half of a surrogate pair is not valid UTF-16 and stands for no character.
        QTest::newRow("lone high surrogate") << QStringLiteral("备注 = '") + QChar(0xD800) + u'\'';
        QTest::newRow("lone low surrogate") << QStringLiteral("备注 = 'a") + QChar(0xDC00) + QStringLiteral("' or 金额 > 1");
        QTest::newRow("NUL inside a text") << QStringLiteral("备注 = 'a") + QChar(0) + QStringLiteral("b'");
        // The text before the NUL is a valid condition, so a reader that stopped at the NUL would
        // wrongly accept this one.
        QTest::newRow("NUL at the end") << QStringLiteral("金额 > 1") + QChar(0);
    }
    void hostileFilterIsRefused()
    {
        QFETCH(QString, expression);
        Imported f;
        const QString inForce = QStringLiteral("所属客户 = '甲公司'");
        QCOMPARE(f.ds.SetFilter(inForce), 1);
        QCOMPARE(f.ds.SetFilter(expression), -1);
        QCOMPARE(f.ds.Find(expression, 1, f.ds.RowCount()), -1L);
        QCOMPARE(f.ds.FilterText(), inForce);
        // The filter is applied only after the refusals: two rows in view, A001 and A003, show
        // that the earlier condition is the one that still works, not just the text that is
        // reported.
        QCOMPARE(f.ds.Filter(), 1);
        QCOMPARE(f.ds.RowCount(), 2L);
    }

    void filterShapes_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("text equal") << "广告编号 ='A002'" << QStringList{"A002"};
        // Dates written as yyyy-mm-dd sort as texts in the order of the days, so comparing texts
        // selects the range, both ends included.
        QTest::newRow("date text") << "String(登记时间,'yyyy-mm-dd') >= '2024-06-15' and String(登记时间,'yyyy-mm-dd') <= '2024-12-31'"
                                   << QStringList{"A002", "A003", "A004"};
        QTest::newRow("like") << "广告名称 like '%季%'" << QStringList{"A001", "A002", "A003", "A004"};
        // Inside a quoted text ~' stands for a quote and ~~ for one tilde, so this matches the
        // remark "it's ~ here".
        QTest::newRow("tilde escapes") << "备注 = 'it~'s ~~ here'" << QStringList{"A003"};
        // A002 has a null remark and drops out even of a "not equal"; the empty remark of A004 is
        // a real value and stays.
        QTest::newRow("null never true") << "备注 <> '首单'" << QStringList{"A003", "A004", "A005"};
        // Read as (客户 and 金额) or 编号, this keeps A002 (12.5) and A001. If "or" bound tighter, A001
        // would be lost, as its customer is another.
        QTest::newRow("and before or") << "所属客户 = '乙公司' and 金额 > 5 or 广告编号 = 'A001'"
                                       << QStringList{"A001", "A002"};
    }
    void filterShapes()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, kept);
        Imported f;
        QCOMPARE(f.ds.SetFilter(filter), 1);
        QCOMPARE(f.ds.Filter(), 1);
        QStringList got;
        for (long r = 1; r <= f.ds.RowCount(); ++r)
            got << f.ds.GetItemString(r, "广告编号");
        QCOMPARE(got, kept);
    }

    void find()
    {
        Imported f;
        QCOMPARE(f.ds.Find("所属客户 = '乙公司'", 1, f.ds.RowCount()), 2L);
        // Rows 2 and 5 match. Starting at 3 passes over the first of them.
        QCOMPARE(f.ds.Find("所属客户 = '乙公司'", 3, 5), 5L);
        QCOMPARE(f.ds.Find("所属客户 = '乙公司'", 5, 1), 5L);   // backwards
        // An end before the start turns the search backwards; rows 4 and 3 do not match, which
        // gives 0 and not an error.
        QCOMPARE(f.ds.Find("所属客户 = '乙公司'", 4, 3), 0L);
        QCOMPARE(f.ds.Find("所属客户 = '丁公司'", 1, 5), 0L);
        // An end beyond the last row is allowed and searches as far as there are rows.
        QCOMPARE(f.ds.Find("金额 = 12.5", 1, 99), 2L);
        QVERIFY(f.ds.Find("所属客户 = ", 1, 5) < 0);
        QVERIFY(f.ds.Find("所属客户 = 1", 1, 5) < 0);
        // Find runs over the rows in view only.
        f.ds.SetFilter("广告编号 <> 'A002'");
        f.ds.Filter();
        // With A002 hidden, the other match, A005, moves up from row 5 to row 4; the answer is a
        // row number in the current view.
        QCOMPARE(f.ds.Find("所属客户 = '乙公司'", 1, f.ds.RowCount()), 4L);
        DataStore empty(QStringLiteral("test_ds_external"));
        // The usual call of 1 to RowCount() gives 1 to 0 on an empty store, which must mean "not
        // found" rather than a failure.
        QCOMPARE(empty.Find("col_name = 'a'", 1, 0), 0L);
    }

    // Totals are kept between changes, never past one: after every kind of change each total and
    // group total equals a sum taken afresh over the rows shown.
    void keptTotalsFollowEveryChange()
    {
        Fixture f(QStringLiteral("test_ds_list"));
        fillLines(f.db);
        QCOMPARE(f.ds.Retrieve(), 4L);
        // Adds up the amounts item by item, without the store's own totals, and skips nulls; an
        // empty range gives 0.
        const auto fresh = [&](long first, long last) {
            Decimal sum = Decimal::fromInt(0);
            for (long r = first; r <= last; ++r)
                if (!f.ds.GetItem(r, "金额").isNull())
                    sum = sum + f.ds.GetItemDecimal(r, "金额");
            return sum;
        };
        // Compares the grand total, every row's group total and the count with fresh figures. A
        // failed QVERIFY2 leaves only this lambda, so the test is marked failed but the steps go
        // on; the step name in the message tells which one it was.
        const auto check = [&](const char *step) {
            const long n = f.ds.RowCount();
            QVERIFY2(f.ds.ComputeValue("compute_2", 0).toDecimal() == fresh(1, n), step);
            for (long r = 1; r <= n; ++r) {
                // GroupRange fills in the first and last row of the group around row r, and the
                // group total must equal the sum over just that range.
                long first = 0, last = 0;
                QVERIFY2(f.ds.GroupRange(r, 1, first, last), step);
                QVERIFY2(f.ds.ComputeValue("compute_1", r).toDecimal() == fresh(first, last), step);
            }
            long amounts = 0;
            for (long r = 1; r <= n; ++r)
                amounts += f.ds.GetItem(r, "金额").isNull() ? 0 : 1;
            // count skips null amounts, so the comparison counts the filled ones rather than the
            // rows.
            QVERIFY2(f.ds.Evaluate("count(金额 for all)", 0).toLong() == amounts, step);
        };
        // The steps build on each other and their order matters. The amounts start as 10, 5, 7,
        // 2.5; the edits make them 10, 40.25, null, 2.5; deleting row 1 and inserting 1.5 as row 2
        // leaves 40.25, 1.5, null, 2.5, of which the filter shows only 40.25.
        const QList<std::pair<const char *, std::function<void()>>> steps{
            {"as read", [] {}},
            {"an amount edited", [&] { f.ds.SetItem(2, "金额", Value(QStringLiteral("40.25"))); }},
            {"an amount emptied", [&] { f.ds.SetItem(3, "金额", Value()); }},
            {"a row deleted", [&] { f.ds.DeleteRow(1); }},
            {"a row inserted", [&] {
                 const long r = f.ds.InsertRow(2);
                 f.ds.SetItem(r, "广告编号", Value(QStringLiteral("A001")));
                 f.ds.SetItem(r, "金额", Value(QStringLiteral("1.5")));
             }},
            {"filtered", [&] { f.ds.SetFilter("金额 > 3"); f.ds.Filter(); }},
            {"filter lifted", [&] { f.ds.SetFilter(""); f.ds.Filter(); }},
            {"read again after another program changed the lines", [&] {
                 // The store is not told of this change. Its total can only become right if
                 // reading again discards what it kept, even though the number of rows stays 4.
                 f.db.exec(QStringLiteral("UPDATE 广告消耗 SET 金额 = 100 WHERE 编号 = 3"));
                 QCOMPARE(f.ds.Retrieve(), 4L);
             }},
            {"read again without a change", [&] { QCOMPARE(f.ds.Retrieve(), 4L); }},
        };
        for (const auto &[name, change] : steps) {
            check(name);   // asked once before the change, so that a kept total would be stale
            change();
            check(name);
        }
        // The reads dropped the pending edits, so the total is that of the database: 10 + 5 + 100
        // + 2.5 = 117.5.
        QCOMPARE(f.ds.ComputeValue("compute_2", 0).toDecimal(), Decimal::fromRaw(1175000));
    }

    // Totals, subtotals, groups and stripes are worked out over the rows shown.
    void totalsGroupsAndStripesFollowTheRowsShown()
    {
        Fixture f(QStringLiteral("test_ds_list"));
        fillLines(f.db);
        QCOMPARE(f.ds.Retrieve(), 4L);   // the line of a missing advertisement is not joined
        QCOMPARE(f.ds.ComputeValue("compute_2", 0).toDecimal(), Decimal::fromRaw(245000));
        // Groups: A001 (1, 2), A002 (3), A001 (4).
        long first = 0, last = 0;
        QVERIFY(f.ds.GroupRange(2, 1, first, last));
        QCOMPARE(first, 1L);
        QCOMPARE(last, 2L);
        QVERIFY(f.ds.IsGroupEnd(2, 1));
        QVERIFY(!f.ds.IsGroupEnd(1, 1));
        QVERIFY(f.ds.IsGroupEnd(3, 1) && f.ds.IsGroupEnd(4, 1));
        QCOMPARE(f.ds.ComputeValue("compute_1", 1).toDecimal(), Decimal::fromInt(15));
        QCOMPARE(f.ds.ComputeValue("compute_1", 3).toDecimal(), Decimal::fromInt(7));
        // The second run of A001 has its own total of 2.5 and is not added to the 15 of the first
        // run.
        QCOMPARE(f.ds.ComputeValue("compute_1", 4).toDecimal(), Decimal::fromRaw(25000));
        const QString stripes = f.ds.dataObject()->band(u"detail")->color.expression;
        // The stripe depends on the row number: even rows get 192 in all three parts of the colour
        // value, odd rows 255, which makes 16777215.
        QCOMPARE(f.ds.Evaluate(stripes, 2).toLong(), 192 + 192 * 256 + 192 * 65536);
        QCOMPARE(f.ds.Evaluate(stripes, 3).toLong(), 16777215);

        f.ds.SetFilter("金额 > 6");
        f.ds.Filter();
        QCOMPARE(f.ds.RowCount(), 2L);
        // Only the 10 of A001 and the 7 of A002 exceed 6, so the total falls from 24.5 to 17, and
        // the first group's from 15 to 10.
        QCOMPARE(f.ds.ComputeValue("compute_2", 0).toDecimal(), Decimal::fromInt(17));
        QVERIFY(f.ds.GroupRange(2, 1, first, last));
        QCOMPARE(first, 2L);
        QCOMPARE(f.ds.ComputeValue("compute_1", 1).toDecimal(), Decimal::fromInt(10));
        // The line now in row 2 was in row 3 before, so its stripe changes with its place in the
        // view.
        QCOMPARE(f.ds.Evaluate(stripes, 2).toLong(), 192 + 192 * 256 + 192 * 65536);
        QCOMPARE(f.ds.Evaluate("getrow()", 2).toLong(), 2);
        // Row 3 existed before the filter, but a group is only found for rows in view.
        QVERIFY(!f.ds.GroupRange(3, 1, first, last));

        // Groups follow the rows in their new order too.
        f.ds.SetFilter("");
        f.ds.Filter();
        QCOMPARE(f.ds.SetSort("广告编号 A, 编号 D"), 1);
        QCOMPARE(f.ds.Sort(), 1);
        QCOMPARE(f.ds.GetItemNumber(1, "编号"), Value(std::int64_t(4)));
        QVERIFY(f.ds.GroupRange(1, 1, first, last));
        QCOMPARE(last, 3L);
        QCOMPARE(f.ds.ComputeValue("compute_1", 3).toDecimal(), Decimal::fromRaw(175000));
        // An unknown column is not noticed by SetSort but by Sort, unlike SetFilter, which refuses
        // it at once.
        QCOMPARE(f.ds.SetSort("没有 A"), 1);
        QCOMPARE(f.ds.Sort(), -1);
    }

    void dropDownChildIsRetrievedOnce()
    {
        Fixture f;
        f.db.insert(QStringLiteral("客户信息"), {"客户名称", "联系电话"}, {{"甲公司", "1"}, {"乙公司", "2"}});
        DataStore *child = nullptr;
        QCOMPARE(f.ds.GetChild("所属客户", child), 1);
        QVERIFY(child);
        // The child store can be fetched early, but it has no rows until its parent reads.
        QCOMPARE(child->RowCount(), 0L);   // not read before its parent
        QCOMPARE(f.ds.Retrieve(), 5L);
        QCOMPARE(child->RowCount(), 2L);
        QCOMPARE(child->Find("客户名称 = '乙公司'", 1, child->RowCount()), 2L);
        f.db.insert(QStringLiteral("客户信息"), {"客户名称"}, {{"丙公司"}});
        QCOMPARE(f.ds.Retrieve(), 5L);
        QCOMPARE(child->RowCount(), 2L);   // read once only
        DataStore *none = nullptr;
        // A column without a drop-down gives -1 and leaves the caller's pointer as it was.
        QCOMPARE(f.ds.GetChild("备注", none), -1);
        QVERIFY(!none);

        // A parent that gets its first row by InsertRow reads its children then.
        DataStore fresh(QStringLiteral("test_ds_ad"));
        fresh.SetTransObject(rt::sqlca);
        fresh.InsertRow(0);
        // Another store has a child of its own and reads it afresh, so it sees the third customer
        // that the first store's child does not.
        QCOMPARE(fresh.child("所属客户")->RowCount(), 3L);
    }

    void importRowsAndReset()
    {
        DataStore ds(QStringLiteral("test_ds_external"));
        // The second row is one value short and gives its date and time as texts: missing values
        // are allowed, and texts are converted to the column's type.
        QCOMPARE(ds.ImportRows({{"a", 1, QDate(2024, 1, 2), QTime(3, 4, 5), 1.5}, {"b", Value(), "2024-02-03", "23:59:59"}}),
                 2L);
        QCOMPARE(ds.RowCount(), 2L);
        QCOMPARE(ds.GetItemTime(2, "col_time"), QTime(23, 59, 59));
        QCOMPARE(ds.GetItemDate(2, "col_day"), QDate(2024, 2, 3));
        QCOMPARE(ds.GetItemNumber(1, "col_num"), Value(1.5));
        QCOMPARE(ds.GetRowStatus(1), DwItemStatus::NotModified);
        // A value that does not fit adds nothing.
        QCOMPARE(ds.ImportRows({{"c"}, {"d", "x"}}), -1L);
        // "x" is no number for col_n. The row before it, "c", would fit but is not kept either: an
        // import goes in whole or not at all.
        QCOMPARE(ds.RowCount(), 2L);
        ds.SetFilter("col_n = 1");
        QCOMPARE(ds.ImportRows({{"e", 1}, {"f", 2}}), 2L);
        // Both rows count as imported, but "f" goes to the filtered ones. Row "b" has a null col_n
        // and stays in view, because the rows already held are not filtered again until Filter
        // runs.
        QCOMPARE(ds.RowCount(), 3L);   // the filter in force applies to the imported rows
        // With this, each of the three buffers holds something for Reset to empty.
        ds.DeleteRow(1);
        QCOMPARE(ds.Reset(), 1);
        QCOMPARE(ds.RowCount() + ds.FilteredCount() + ds.DeletedCount(), 0L);
        QCOMPARE(ds.ModifiedCount(), 0L);
    }

    // A read that fails after tens of thousands of rows, while another thread steps the statement,
    // says why and keeps none of the rows it began; the next read is whole again.
    void readFailingAfterManyRows()
    {
        testsupport::TestDb db;
        // Makes the keys A00000 to A39999. The remark is not given and stays null, so the CASE in
        // the query does not call json() for any row yet.
        db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 39999) "
                               "INSERT INTO 广告 (广告编号, 广告名称, 金额, 登记时间) "
                               "SELECT printf('A%05d', i), '名' || i, i, '2026-01-02 08:00:00' FROM n"));
        QVERIFY(db.connect());
        QString error;
        // json() of a remark that is not JSON stops the statement at that row.
        const auto object = std::shared_ptr<const rt::DataObject>(rt::DataObject::fromJson(
            R"j({ "name": "t", "source": { "sql": "SELECT 广告编号, CASE WHEN 备注 = '坏' THEN json('坏') ELSE 备注 END FROM 广告 ORDER BY 广告编号" },
                 "columns": [ { "name": "广告编号", "type": "char(50)" }, { "name": "备注", "type": "char(50)" } ] })j",
            &error));
        QVERIFY2(object, qPrintable(error));
        rt::DataStore ds;
        ds.SetDataObject(object);
        ds.SetTransObject(rt::sqlca);
        QCOMPARE(ds.Retrieve(), 40000L);

        // In key order this is row 39001, so 39000 sound rows are read before the statement fails.
        db.exec(QStringLiteral("UPDATE 广告 SET 备注 = '坏' WHERE 广告编号 = 'A39000'"));
        QCOMPARE(ds.Retrieve(), -1L);
        QVERIFY2(ds.lastError().contains(QStringLiteral("JSON"), Qt::CaseInsensitive), qPrintable(ds.lastError()));
        // Neither the rows begun nor the 40000 of the earlier read remain. A read that fails
        // before it starts, as with a closed connection, keeps the old rows instead.
        QCOMPARE(ds.RowCount(), 0L);

        db.exec(QStringLiteral("UPDATE 广告 SET 备注 = NULL WHERE 广告编号 = 'A39000'"));
        QCOMPARE(ds.Retrieve(), 40000L);
        QCOMPARE(ds.GetItemString(40000, QStringLiteral("广告编号")), QStringLiteral("A39999"));
    }

    // Texts imported in bulk are the rows ImportRows makes of the same values: nulls, empty texts,
    // one text given for two columns, rows after those held, a filter in force. The long list is
    // built in parts on several threads and keeps its order.
    void importTextsHoldsWhatImportRowsHolds()
    {
        QString error;
        const auto object = std::shared_ptr<const rt::DataObject>(rt::DataObject::fromJson(
            R"j({ "name": "t", "source": { "external": true }, "columns": [
                 { "name": "a", "type": "char(60)" }, { "name": "b", "type": "char(60)" },
                 { "name": "n", "type": "long" } ] })j",
            &error));
        QVERIFY2(object, qPrintable(error));
        constexpr std::size_t Rows = 150000;
        // The prefixes have different lengths in bytes, so with the number added the texts fall on
        // both sides of sixteen bytes.
        const char *const heads[] = {"", "ab", "长的前缀", "一段超过十六个字节的前缀文本"};
        std::vector<std::string> a(Rows), b(Rows);
        // The two periods have no common factor, so there are rows with a null in a only, in b
        // only, and in both.
        const auto isNull = [](std::size_t i, int c) { return c == 0 ? i % 11 == 3 : i % 13 == 5; };
        for (std::size_t i = 0; i < Rows; ++i) {
            // Every seventeenth text is empty, and the number starts again after 40000 rows, so
            // the same texts recur far apart.
            a[i] = i % 17 == 0 ? std::string() : heads[i % 4] + std::to_string(i % 40000);
            b[i] = i % 3 == 0 ? a[i] : "乙" + std::to_string(i);
        }
        // A null is a view whose data() is null; an empty text is a view of length 0 into a real
        // string, whose data() is not. The views point into a and b, which must stay unchanged
        // while they are in use.
        const auto textOf = [&](std::size_t i, int c) -> std::string_view {
            if (isNull(i, c))
                return {};
            // Every other row gives column b the very bytes of column a.
            return c == 0 || i % 2 == 0 ? std::string_view(a[i]) : std::string_view(b[i]);
        };
        // Writes the rows one after another, two texts each: column c of row first + k goes to
        // out[k * 2 + c]. It only reads shared data and keeps nothing between calls, so parts can
        // be asked for in any order.
        const auto fill = [&](std::size_t first, std::size_t count, std::string_view *out) {
            for (std::size_t k = 0; k < count; ++k)
                for (int c = 0; c < 2; ++c)
                    out[k * 2 + std::size_t(c)] = textOf(first + k, c);
        };
        QList<QList<Value>> values;
        for (std::size_t i = 0; i < Rows; ++i) {
            QList<Value> row;
            for (int c = 0; c < 2; ++c) {
                const std::string_view t = textOf(i, c);
                // The test is on data(), not on the size; testing for an empty view would turn the
                // empty texts into nulls.
                row << (t.data() ? Value(QString::fromUtf8(t.data(), qsizetype(t.size()))) : Value());
            }
            values << row;
        }
        // Runs once without a filter and once with one. A null is never true in a condition, so
        // the filter moves the rows whose a is null, such as index 3 and 14, out of view.
        for (const QString &filter : {QString(), QStringLiteral("a <> 'ab7'")}) {
            DataStore bulk, one;
            bulk.SetDataObject(object);
            one.SetDataObject(object);
            for (DataStore *ds : {&bulk, &one}) {
                // One row is held beforehand, so the imports must append; the filter is set after
                // it and meets only the new rows.
                QCOMPARE(ds->ImportRows({{"先", "前", 1}}), 1L);
                if (!filter.isEmpty())
                    QCOMPARE(ds->SetFilter(filter), 1);
            }
            // The answer counts all rows taken in, those hidden by the filter included.
            QCOMPARE(bulk.ImportTexts(Rows, 2, fill), long(Rows));
            QCOMPARE(one.ImportRows(values), long(Rows));
            QCOMPARE(bulk.RowCount(), one.RowCount());
            QCOMPARE(bulk.FilteredCount(), one.FilteredCount());
            for (long r = 1; r <= bulk.RowCount(); ++r)
                for (int c = 1; c <= 3; ++c)
                    if (bulk.GetItem(r, c) != one.GetItem(r, c) || bulk.GetRowStatus(r) != DwItemStatus::NotModified)
                        QFAIL(qPrintable(QStringLiteral("row %1, column %2 (filter %3)").arg(r).arg(c).arg(filter)));
            // A text held once for two columns is still two items.
            const long shared = 4;   // a row whose b was given a's bytes, in view with either filter
            // Row 1 is the one held before, so row 4 is index 2: even, hence given a's bytes, and
            // ahead of index 3, the first that the filter hides. Changing b must leave a as it
            // was.
            QCOMPARE(bulk.SetItem(shared, "b", Value("新")), 1);
            QCOMPARE(bulk.GetItemString(shared, "a"), one.GetItemString(shared, "a"));
            QCOMPARE(bulk.GetItemString(shared, "b"), QStringLiteral("新"));
        }
        DataStore bad;
        bad.SetDataObject(object);
        QCOMPARE(bad.ImportTexts(2, 3, fill), -1L);   // n is no text column
        // The object has only three columns, so four cannot be filled.
        QCOMPARE(bad.ImportTexts(2, 4, fill), -1L);
        QCOMPARE(bad.RowCount(), 0L);
    }

    void describeAndModifyThroughTheStore()
    {
        Fixture f(QStringLiteral("test_ds_lines"));
        QCOMPARE(f.ds.Describe("DataWindow.Column.Count"), QStringLiteral("4"));
        QCOMPARE(f.ds.Describe("#3.name"), QStringLiteral("消耗名称"));
        // "!" answers a request for something that does not exist, while "?" stands for a property
        // without a value.
        QCOMPARE(f.ds.Describe("没有.name"), QStringLiteral("!"));
        // An empty answer from Modify means success. ~t in the quoted value becomes a tab, as the
        // next check shows.
        QCOMPARE(f.ds.Modify("消耗名称.Values='甲~t1/'"), QString());
        QCOMPARE(f.ds.Describe("消耗名称.values"), QStringLiteral("甲\t1/"));
        QCOMPARE(f.ds.Modify("DataWindow.Table.Filter='金额 > 1'"), QString());
        QCOMPARE(f.ds.Describe("DataWindow.Table.Filter"), QStringLiteral("金额 > 1"));
        // Another store of the same object keeps the definition as written.
        DataStore other(QStringLiteral("test_ds_lines"));
        // Modify changes this store's own definition only; a store opened later from the same
        // object must not see it.
        QCOMPARE(other.Describe("消耗名称.values"), QStringLiteral("印刷\t印刷/制作\t制作/"));
        QCOMPARE(f.ds.ColumnCount(), 4);
        QCOMPARE(f.ds.ColumnIndex("金额"), 4);
        QCOMPARE(f.ds.ColumnName(1), QStringLiteral("编号"));
    }

    // The filter set through Modify: the quoted value is read with its tilde escapes, as every other
    // quoted Modify value is.
    void modifyOfTheFilter_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("filter");   // "" = refused, the filter in force kept
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("plain") << "DataWindow.Table.Filter='金额 > 50'" << "金额 > 50" << QStringList{"A001", "A004"};
        QTest::newRow("escaped quotes") << "DataWindow.Table.Filter='所属客户 = ~'乙公司~''" << "所属客户 = '乙公司'"
                                        << QStringList{"A002", "A005"};
        // Double quotes mark a text in a filter as single ones do, and need no tilde inside a
        // value in single quotes.
        QTest::newRow("double quotes inside") << "DataWindow.Table.Filter='所属客户 = \"丙公司\"'"
                                              << "所属客户 = \"丙公司\"" << QStringList{"A004"};
        // Two readings follow each other. Modify turns ~~' into ~' and ~~~~ into ~~, which is the
        // filter text; the filter then reads ~' as a quote and ~~ as one tilde, which gives "it's
        // ~ here".
        QTest::newRow("escaped tilde of the filter") << "DataWindow.Table.Filter=\"备注 = 'it~~'s ~~~~ here'\""
                                                     << "备注 = 'it~'s ~~ here'" << QStringList{"A003"};
        // Property names are matched without regard to case.
        QTest::newRow("blanks around =") << "datawindow.table.filter = '广告编号 = ~'A001~''" << "广告编号 = 'A001'"
                                         << QStringList{"A001"};
        // An empty value is accepted and lifts the filter. The expected text is "?", Describe's
        // answer for no filter, because "" is taken as the mark of a refusal in this table.
        QTest::newRow("none") << "DataWindow.Table.Filter=''" << "?"
                              << QStringList{"A001", "A002", "A003", "A004", "A005"};
        QTest::newRow("unterminated") << "DataWindow.Table.Filter='金额 > 50" << "" << QStringList{"A001", "A003"};
        QTest::newRow("not a condition") << "DataWindow.Table.Filter='金额'" << "" << QStringList{"A001", "A003"};
    }
    void modifyOfTheFilter()
    {
        QFETCH(QString, request);
        QFETCH(QString, filter);
        QFETCH(QStringList, kept);
        Imported f;
        const QString inForce = QStringLiteral("所属客户 = '甲公司'");
        QCOMPARE(f.ds.SetFilter(inForce), 1);
        const QString answer = f.ds.Modify(request);
        // Modify must answer with a message exactly when the request is refused.
        QCOMPARE(answer.isEmpty(), !filter.isEmpty());
        QCOMPARE(f.ds.Describe("DataWindow.Table.Filter"), filter.isEmpty() ? inForce : filter);
        QCOMPARE(f.ds.Filter(), 1);
        QStringList got;
        for (long r = 1; r <= f.ds.RowCount(); ++r)
            got << f.ds.GetItemString(r, "广告编号");
        QCOMPARE(got, kept);
    }

    void subscribersHearOfChanges()
    {
        Fixture f;
        int told = 0;
        const int id = f.ds.subscribe([&] { ++told; });
        // Five rows arrive but the subscriber is called once: the three operations up to the check
        // give three calls, not one for each row.
        f.ds.Retrieve();
        f.ds.SetItem(1, "备注", Value("y"));
        f.ds.InsertRow(0);
        QCOMPARE(told, 3);
        f.ds.unsubscribe(id);
        // Reset is a change too; the count staying at 3 shows that the id given to unsubscribe
        // ended the notices.
        f.ds.Reset();
        QCOMPARE(told, 3);
    }
};

// Makes a main() with a QCoreApplication, so the tests run without a display. The moc file is
// included because the Q_OBJECT class is defined in a .cpp file and its generated code needs the
// class definition above it.
QTEST_GUILESS_MAIN(TestDataStore)
#include "tst_datastore.moc"
