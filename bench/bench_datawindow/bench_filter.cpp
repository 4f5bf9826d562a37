// Filter of 100,000 advertisements with the three-condition filter of the filter dialog, against
// SQLite evaluating the same predicate as a WHERE over an in-memory copy of the table. Both sides
// select the same rows; they run alternately in every iteration and the counter `ratio` is ours ÷ SQLite.

#include "runtime/dwexpr.h"
#include "runtime/dwformat.h"
#include "startup/schema.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int Rows = 100000;

const char *const FilterExpression =
    "(广告名称 Like '%abc%') And (金额    > 100)  Or (String(登记时间,'yyyy-mm-dd')    = '2011-03-01')";
// The same predicate for SQLite: GLOB is the case-exact match that Like is here.
const char *const ReferenceSql =
    "SELECT rowid FROM 广告 WHERE (广告名称 GLOB '*abc*') AND (金额 > 100) "
    "OR (strftime('%Y-%m-%d', 登记时间) = '2011-03-01')";

void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// 100,000 rows of 广告 in an in-memory database; names, amounts and times spread so that each
// condition of the filter matters.
sqlite3 *makeDatabase()
{
    sqlite3 *db = nullptr;
    check(sqlite3_open(":memory:", &db), db);
    QString error;
    if (!startup::createSchema(db, &error))
        throw std::runtime_error(error.toStdString());
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt *ins = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO 广告 VALUES (?1, ?2, ?3, ?4, ?5, ?6)", -1, &ins, nullptr), db);
    std::mt19937 rng(20110301);
    const char *words[] = {"春季", "促销", "abc", "招聘", "xyz", "Abc", "新品", "广告"};
    for (int i = 0; i < Rows; ++i) {
        char id[32], amount[32], when[32];
        std::snprintf(id, sizeof id, "A%06d", i);
        std::string name;
        for (int w = 0; w < 3; ++w)
            name += words[rng() % 8];
        std::snprintf(amount, sizeof amount, "%u.%02u", unsigned(rng() % 300), unsigned(rng() % 100));
        const int day = int(rng() % 365);
        const int y = 2011, m = 1 + day / 31 % 12, d = 1 + day % 28;
        std::snprintf(when, sizeof when, "%04d-%02d-%02d %02u:%02u:%02u", y, m, d, unsigned(rng() % 24),
                      unsigned(rng() % 60), unsigned(rng() % 60));
        const std::string customer = "客户" + std::to_string(rng() % 50);
        sqlite3_bind_text(ins, 1, id, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, customer.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(ins, 4, std::atof(amount));
        sqlite3_bind_text(ins, 5, when, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 6, "", -1, SQLITE_STATIC);
        check(sqlite3_step(ins), db);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    return db;
}

// The rows as a data store holds them after Retrieve: texts as UTF-8 in one block, amounts as
// decimals, times parsed once into day and milliseconds.
class ReadRows : public rt::ExprContext
{
public:
    explicit ReadRows(sqlite3 *db)
    {
        sqlite3_stmt *st = nullptr;
        check(sqlite3_prepare_v2(db, "SELECT 广告编号, 广告名称, 所属客户, 金额, 登记时间, 备注 FROM 广告", -1, &st,
                                 nullptr),
              db);
        std::vector<std::size_t> offsets;
        while (sqlite3_step(st) == SQLITE_ROW) {
            Row r;
            for (int c : {0, 1, 2, 5}) {
                const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                const int n = sqlite3_column_bytes(st, c);
                r.text[c == 5 ? 3 : c] = {m_arena.size(), std::size_t(n)};
                m_arena.append(t, std::size_t(n));
            }
            r.amount = rt::Decimal::fromDouble(sqlite3_column_double(st, 3)).raw();
            int y, mo, d, h, mi, s;
            std::sscanf(reinterpret_cast<const char *>(sqlite3_column_text(st, 4)), "%d-%d-%d %d:%d:%d", &y, &mo,
                        &d, &h, &mi, &s);
            r.day = rt::julianDayFromCivil(y, mo, d);
            r.msecs = (h * 3600 + mi * 60 + s) * 1000;
            m_rows.push_back(r);
        }
        sqlite3_finalize(st);
    }

    static rt::ExprResolver resolver()
    {
        return rt::makeResolver({{"广告编号", rt::ExprType::Text},
                                 {"广告名称", rt::ExprType::Text},
                                 {"所属客户", rt::ExprType::Text},
                                 {"金额", rt::ExprType::Decimal},
                                 {"登记时间", rt::ExprType::DateTime},
                                 {"备注", rt::ExprType::Text}});
    }

    rt::ExprCell cell(int column) const override { return cellAt(m_current, column); }
    std::int64_t currentRow() const override { return m_current; }
    std::int64_t rowCount() const override { return std::int64_t(m_rows.size()); }
    rt::ExprCell cellAt(std::int64_t row, int column) const override
    {
        const Row &r = m_rows[std::size_t(row - 1)];
        switch (column) {
        case 3: return rt::ExprCell::decimal(rt::Decimal::fromRaw(r.amount));
        case 4: return rt::ExprCell::dateTime(r.day, r.msecs);
        default: {
            const Span &s = r.text[column == 5 ? 3 : column];
            return rt::ExprCell::textValue(std::string_view(m_arena).substr(s.offset, s.size));
        }
        }
    }

    // SetFilter + Filter: parse once, then sort every row into shown or filtered out.
    std::size_t filter(const char *expression, std::vector<std::int64_t> &shown)
    {
        const auto e = rt::Expression::parse(std::string_view(expression), resolver());
        if (!e)
            throw std::runtime_error("the filter does not parse");
        shown.clear();
        for (m_current = 1; m_current <= rowCount(); ++m_current)
            if (e->isTrue(*this))
                shown.push_back(m_current);
        return shown.size();
    }

private:
    struct Span
    {
        std::size_t offset, size;
    };
    struct Row
    {
        Span text[4];
        std::int64_t amount;
        std::int64_t day;
        std::int64_t msecs;
    };
    std::string m_arena;
    std::vector<Row> m_rows;
    std::int64_t m_current = 1;
};

std::size_t sqliteFilter(sqlite3 *db, sqlite3_stmt *st, std::vector<std::int64_t> &shown)
{
    shown.clear();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        shown.push_back(sqlite3_column_int64(st, 0));
    check(rc, db);
    sqlite3_reset(st);
    return shown.size();
}

void BM_Filter_100k_vs_SqliteWhere(benchmark::State &state)
{
    sqlite3 *db = makeDatabase();
    ReadRows rows(db);
    sqlite3_stmt *st = nullptr;
    check(sqlite3_prepare_v2(db, ReferenceSql, -1, &st, nullptr), db);
    std::vector<std::int64_t> ours, reference;
    if (rows.filter(FilterExpression, ours) != sqliteFilter(db, st, reference) || ours != reference) {
        state.SkipWithError("the two sides select different rows");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0, referenceSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(rows.filter(FilterExpression, ours));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(sqliteFilter(db, st, reference));
        const auto t2 = Clock::now();
        const double o = std::chrono::duration<double>(t1 - t0).count();
        oursSeconds += o;
        referenceSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(o);
    }
    const double n = double(state.iterations());
    state.counters["ratio"] = oursSeconds / referenceSeconds;
    state.counters["ours_ms"] = oursSeconds / n * 1e3;
    state.counters["sqlite_ms"] = referenceSeconds / n * 1e3;
    state.counters["rows_shown"] = double(ours.size());
    sqlite3_finalize(st);
    sqlite3_close(db);
}

} // namespace

BENCHMARK(BM_Filter_100k_vs_SqliteWhere)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The one main of bench_datawindow: the other files of this folder only register their benchmarks.
BENCHMARK_MAIN();
