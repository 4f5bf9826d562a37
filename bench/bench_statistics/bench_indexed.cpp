// The four statistics over one year of a busy file whose lines lie in booking order, as the program
// reads them (its own connection, its data objects, the statistics indexes), against SQLite alone
// running the plain statements of the four graphs on the same file without those indexes. `ratio` is
// ours ÷ SQLite of the medians; the rows of the two must agree.

#include "support/books.h"

#include "datawindow/datastore.h"
#include "platform/transaction.h"
#include "startup/schema.h"

#include <QDateTime>
#include <QFile>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The graphs' statements in their plain form: a range on 登记时间, a join on 广告编号, a group per
// month, customer or item.
const std::map<QString, QByteArray> PlainStatements = {
    {QStringLiteral("dw_sztj"),
     "SELECT COALESCE(SUM(CAST(ROUND(广告.金额 * 100) AS INTEGER)), 0) / 100.0 AS 金额, CAST(substr(广告.登记时间, 6, 2) AS "
     "INTEGER) AS 月份, '广告收入' AS compute_0003 FROM 广告 WHERE 广告.登记时间 >= date(:ks) AND 广告.登记时间 < date(:js, "
     "'+1 day') GROUP BY substr(广告.登记时间, 1, 7) UNION ALL SELECT COALESCE(SUM(CAST(ROUND(广告消耗.金额 * 100) AS "
     "INTEGER)), 0) / 100.0, CAST(substr(广告.登记时间, 6, 2) AS INTEGER), '消耗支出' FROM 广告 JOIN 广告消耗 ON "
     "广告消耗.广告编号 = 广告.广告编号 WHERE 广告.登记时间 >= date(:ks) AND 广告.登记时间 < date(:js, '+1 day') GROUP BY "
     "substr(广告.登记时间, 1, 7)"},
    {QStringLiteral("dw_xhtj"),
     "SELECT COALESCE(SUM(CAST(ROUND(广告消耗.金额 * 100) AS INTEGER)), 0) / 100.0 AS 金额, 广告消耗.消耗名称 AS "
     "广告消耗_消耗名称 FROM 广告 JOIN 广告消耗 ON 广告消耗.广告编号 = 广告.广告编号 WHERE 广告.登记时间 >= date(:ks) AND "
     "广告.登记时间 < date(:js, '+1 day') GROUP BY 广告消耗.消耗名称"},
    {QStringLiteral("dw_lrtj"),
     "SELECT (COALESCE(SUM(收入), 0) - COALESCE(SUM(支出), 0)) / 100.0 AS 利润, 月份 FROM (SELECT "
     "CAST(ROUND(广告.金额 * 100) AS INTEGER) AS 收入, (SELECT SUM(CAST(ROUND(广告消耗.金额 * 100) AS INTEGER)) FROM "
     "广告消耗 WHERE 广告消耗.广告编号 = 广告.广告编号) AS 支出, substr(广告.登记时间, 1, 7) AS 年月, "
     "CAST(substr(广告.登记时间, 6, 2) AS INTEGER) AS 月份 FROM 广告 WHERE 广告.登记时间 >= date(:ks) AND 广告.登记时间 < "
     "date(:js, '+1 day')) GROUP BY 年月"},
    {QStringLiteral("dw_khtj"),
     "SELECT COALESCE(SUM(CAST(ROUND(广告.金额 * 100) AS INTEGER)), 0) / 100.0 AS 金额, 广告.所属客户 AS 所属客户, "
     "CAST(substr(广告.登记时间, 6, 2) AS INTEGER) AS 月份 FROM 广告 WHERE 广告.登记时间 >= date(:ks) AND 广告.登记时间 < "
     "date(:js, '+1 day') GROUP BY 广告.所属客户, substr(广告.登记时间, 1, 7)"},
};

// Works on its own copy, so the caller's samples stay in the order they were measured. The result
// is the element at size/2 after sorting: seven samples give the fourth smallest, {1, 2, 3, 4}
// gives 3 and not an average, and an empty vector gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The same file without the statistics indexes, as a file of the program before them looks; made
// once beside the cached file.
QString withoutStatisticsIndexes(const QString &file)
{
    const QString plain = file + QStringLiteral(".plain");
    // The final name only comes into being through the rename at the end, so a file found under it
    // has been through all the steps below.
    if (QFile::exists(plain))
        return plain;
    const QString partial = plain + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a remnant of an interrupted run has to go first.
    QFile::remove(partial);
    if (!QFile::copy(file, partial))
        std::abort();
    // The copy takes over the permissions of its source, and booksFile leaves that read-only; the
    // owner needs write access back before an index can be dropped.
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3 *db = nullptr;
    sqlite3_open(partial.toUtf8().constData(), &db);
    sqlite3_stmt *list = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND name IN ('广告_统计', '广告消耗_统计', '广告消耗_名称')",
                       -1, &list, nullptr);
    // The names are gathered and the query finalized before the first drop, because SQLite refuses
    // DROP INDEX while a SELECT is still running on the same connection.
    std::vector<QByteArray> names;
    while (sqlite3_step(list) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(list, 0)));
    sqlite3_finalize(list);
    for (const QByteArray &name : names)
        sqlite3_exec(db, ("DROP INDEX \"" + name + "\"").constData(), nullptr, nullptr, nullptr);
    // The connection is closed before the rename, so that SQLite holds nothing open under the old
    // name.
    sqlite3_close(db);
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::rename(partial, plain);
    return plain;
}

// Pairs two connections to the same rows: `program` on the cached file with its indexes, `plain`
// on the copy without them. The destructor closes only the raw SQLite handle; the transaction is
// left to its own destructor.
struct Books
{
    explicit Books(const benchsupport::BooksShape &shape)
    {
        const QString file = benchsupport::booksFile(shape);
        if (program.ConnectFile(file, startup::DatabaseUser, QStringLiteral("wmz")) != 0) {
            std::fprintf(stderr, "connect: %s\n", qPrintable(program.SQLErrText));
            std::abort();
        }
        // Comes after ConnectFile, since it works on the handle that the connection provides.
        startup::prepareConnection(program.handle());
        sqlite3_open_v2(withoutStatisticsIndexes(file).toUtf8().constData(), &plain, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Books() { sqlite3_close_v2(plain); }
    rt::Transaction program;
    sqlite3 *plain = nullptr;
};

// Opens the pair for a shape on first use and keeps it until the program ends, so the benchmarks
// of one shape share their connections. The key is the advertisement count alone: two shapes with
// the same count would get the same pair, so shapes used here must differ in it.
Books &books(const benchsupport::BooksShape &shape)
{
    static std::map<int, std::unique_ptr<Books>> open;
    std::unique_ptr<Books> &b = open[shape.advertisements];
    if (!b)
        b = std::make_unique<Books>(shape);
    return *b;
}

using Row = std::vector<QString>;

// A value as both sides compare it: texts as they are, numbers to the cent.
QString cell(sqlite3_stmt *stmt, int c)
{
    // The type is asked for before the value is read, as SQLite leaves it undefined after a
    // conversion. A number is scaled and rounded, so 12.34 becomes "1234" and month 3 becomes
    // "300"; storeRows must apply the same scaling for the two sides to match.
    if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)));
    if (sqlite3_column_type(stmt, c) == SQLITE_NULL)
        return QString();
    return QString::number(std::llround(sqlite3_column_double(stmt, c) * 100));
}

// SQLite alone: prepare, bind the two days, step through every row reading every column, finalize.
long plainStatement(sqlite3 *db, const QByteArray &sql, const QByteArray &ks, const QByteArray &js,
                    std::vector<Row> *rows)
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
    // A named parameter has one index however often it occurs, so these two binds also fill the
    // second half of the UNION, provided that :ks appears first in the text. SQLITE_STATIC is
    // enough because both byte arrays outlive the statement.
    sqlite3_bind_text(stmt, 1, ks.constData(), int(ks.size()), SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, js.constData(), int(js.size()), SQLITE_STATIC);
    long count = 0;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        Row row;
        for (int c = 0; c < columns; ++c) {
            // With `rows` given the values are kept for comparison. Without it, as in the timed
            // calls, they are only read, and DoNotOptimize keeps the compiler from removing those
            // reads.
            if (rows)
                row.push_back(cell(stmt, c));
            else if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
            else
                benchmark::DoNotOptimize(sqlite3_column_double(stmt, c));
        }
        if (rows)
            rows->push_back(std::move(row));
        ++count;
    }
    sqlite3_finalize(stmt);
    return count;
}

// Renders the store's rows as `cell` renders SQLite's, so that the two can be compared as strings.
// Rows and columns of the data store count from 1, hence the loops up to and including the limits.
std::vector<Row> storeRows(const rt::DataStore &store, int columns)
{
    std::vector<Row> rows;
    for (long r = 1; r <= store.RowCount(); ++r) {
        Row row;
        for (int c = 1; c <= columns; ++c) {
            const rt::Value v = store.GetItem(r, c);
            if (v.isNull())
                row.push_back(QString());
            else if (v.kind() == rt::Value::Kind::Text)
                row.push_back(v.text());
            else
                row.push_back(QString::number(std::llround(v.toDouble() * 100)));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Runs one comparison: load the data object, check its rows against the plain statement, then time
// both in turn and publish the medians. A data object that does not load or rows that differ end
// it before any timing.
void indexed(benchmark::State &state, const benchsupport::BooksShape &shape, const char *object)
{
    Books &b = books(shape);
    const QString name = QString::fromLatin1(object);
    rt::DataStore store;
    if (store.SetDataObject(name) != 1) {
        state.SkipWithError("data object not loaded");
        return;
    }
    store.SetTransObject(b.program);
    // `at` throws for a name without a plain statement, so a new data object needs an entry in the
    // map first.
    const QByteArray plain = PlainStatements.at(name);
    const QDate ks(shape.lastYear, 1, 1);
    const QDate js(shape.lastYear, 12, 31);
    // The statement passes these through date(), which drops the time. For 2020 the range is from
    // 2020-01-01 up to but excluding 2021-01-01, so all of 31 December counts.
    const QByteArray ksText = QDateTime(ks, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    const QByteArray jsText = QDateTime(js, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();

    // Same rows, before anything is timed.
    std::vector<Row> expected;
    plainStatement(b.plain, plain, ksText, jsText, &expected);
    store.Retrieve(ks, js);
    // The width comes from the plain rows, so the data object's leading columns must stand in the
    // same order as the plain statement's.
    std::vector<Row> got = storeRows(store, int(expected.empty() ? 0 : expected.front().size()));
    // Neither side promises an order, since the plain statements group without ORDER BY; sorting
    // makes the comparison independent of it.
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    // An empty result counts as a failure too, because two empty sets would agree without proving
    // anything.
    if (expected.empty() || got != expected) {
        state.SkipWithError("the statistics differ from the plain statement's rows");
        return;
    }

    // The two take turns at going first, so that neither profits from the other's caches.
    std::vector<double> ours, alone;
    int turn = 0;
    for (auto _ : state) {
        double t[2] = {};
        for (int k = 0; k < 2; ++k) {
            // Even turns run 0 then 1, odd turns 1 then 0. `t` is indexed by `which`, not by `k`,
            // so each time lands with its own side whatever the order.
            const int which = (turn + k) % 2;
            const auto t0 = Clock::now();
            if (which == 0)
                benchmark::DoNotOptimize(store.Retrieve(ks, js));
            else
                benchmark::DoNotOptimize(plainStatement(b.plain, plain, ksText, jsText, nullptr));
            t[which] = std::chrono::duration<double>(Clock::now() - t0).count();
        }
        ++turn;
        ours.push_back(t[0]);
        alone.push_back(t[1]);
        // Only our Retrieve is reported as the benchmark's time; SQLite's share shows up in the
        // counters alone.
        state.SetIterationTime(t[0]);
    }
    const double m = median(ours);
    const double r = median(alone);
    // The samples are in seconds: medians of 0.006 and 0.004 give a ratio of 1.5, shown as 6 ms
    // and 4 ms.
    state.counters["ratio"] = r > 0 ? m / r : 0;
    state.counters["ours_ms"] = m * 1e3;
    state.counters["sqlite_ms"] = r * 1e3;
    state.counters["rows"] = double(expected.size());
}

void BM_Indexed_dw_sztj(benchmark::State &state) { indexed(state, benchsupport::BusyYear, "dw_sztj"); }
void BM_Indexed_dw_xhtj(benchmark::State &state) { indexed(state, benchsupport::BusyYear, "dw_xhtj"); }
void BM_Indexed_dw_lrtj(benchmark::State &state) { indexed(state, benchsupport::BusyYear, "dw_lrtj"); }
void BM_Indexed_dw_khtj(benchmark::State &state) { indexed(state, benchsupport::BusyYear, "dw_khtj"); }
// These ask for the shape's last year only, whatever span the file covers, so the date range has
// to leave out the rows of other years.
void BM_Indexed_FiveYears_dw_sztj(benchmark::State &state) { indexed(state, benchsupport::FiveBusyYears, "dw_sztj"); }
void BM_Indexed_FiveYears_dw_xhtj(benchmark::State &state) { indexed(state, benchsupport::FiveBusyYears, "dw_xhtj"); }
void BM_Indexed_FiveYears_dw_lrtj(benchmark::State &state) { indexed(state, benchsupport::FiveBusyYears, "dw_lrtj"); }
void BM_Indexed_FiveYears_dw_khtj(benchmark::State &state) { indexed(state, benchsupport::FiveBusyYears, "dw_khtj"); }

} // namespace

// Manual time makes the library use the value from SetIterationTime instead of the whole loop,
// which also contains SQLite's run. The fixed, odd count gives the median a true middle sample.
BENCHMARK(BM_Indexed_dw_sztj)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_Indexed_dw_xhtj)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_Indexed_dw_lrtj)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_Indexed_dw_khtj)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
// Five iterations put the median at the third smallest sample; ours goes first in three of them.
BENCHMARK(BM_Indexed_FiveYears_dw_sztj)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Indexed_FiveYears_dw_xhtj)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Indexed_FiveYears_dw_lrtj)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Indexed_FiveYears_dw_khtj)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
