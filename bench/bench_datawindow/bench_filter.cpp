// SetFilter + Filter of 100,000 retrieved advertisements in a data store with the three-condition
// filter of the filter dialog, against SQLite evaluating the same predicate as a WHERE over an
// in-memory copy of the table. Both sides select the same rows; they run alternately in every
// iteration and the counter `ratio` is ours ÷ SQLite.

#include "datawindow/datastore.h"
#include "platform/transaction.h"
#include "startup/schema.h"

#include <QTemporaryDir>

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
// The same predicate for SQLite: GLOB is the case-exact match that Like is here, and the date is
// compared as the text it is stored as.
const char *const ReferenceSql =
    "SELECT rowid FROM 广告 WHERE (广告名称 GLOB '*abc*') AND (金额 > 100) "
    "OR (substr(登记时间, 1, 10) = '2011-03-01')";

void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

const char *const Password = "bench";

// 100,000 rows of 广告 in a database file; names, amounts and times spread so that each condition
// of the filter matters.
void makeDatabase(const QString &path)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    QString error;
    if (!startup::createSchema(db, &error)
        || !rt::Transaction::InstallUser(db, startup::DatabaseUser, QString::fromLatin1(Password)))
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
    sqlite3_close(db);
}

// The reference's in-memory copy of the file.
sqlite3 *memoryCopy(const QString &path)
{
    sqlite3 *file = nullptr, *mem = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &file), file);
    check(sqlite3_open(":memory:", &mem), mem);
    sqlite3_backup *b = sqlite3_backup_init(mem, "main", file, "main");
    sqlite3_backup_step(b, -1);
    check(sqlite3_backup_finish(b), mem);
    sqlite3_close(file);
    return mem;
}

// SetFilter + Filter on the data store; the rows in view.
long storeFilter(rt::DataStore &ds)
{
    if (ds.SetFilter(QString::fromUtf8(FilterExpression)) != 1 || ds.Filter() != 1)
        throw std::runtime_error("the filter was refused");
    return ds.RowCount();
}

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

// The rows in view must be the rows SQLite selects, in the same order.
bool sameRows(const rt::DataStore &ds, sqlite3 *db, const std::vector<std::int64_t> &rowids)
{
    if (std::size_t(ds.RowCount()) != rowids.size())
        return false;
    sqlite3_stmt *st = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT 广告编号 FROM 广告 WHERE rowid = ?1", -1, &st, nullptr), db);
    bool same = true;
    for (std::size_t i = 0; i < rowids.size() && same; ++i) {
        sqlite3_bind_int64(st, 1, rowids[i]);
        same = sqlite3_step(st) == SQLITE_ROW
               && QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))
                      == ds.GetItemString(long(i) + 1, QStringLiteral("广告编号"));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    return same;
}

void BM_Filter_Example_100000_vs_TextCompare(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("filter.db"));
    makeDatabase(path);
    if (rt::sqlca.ConnectFile(path, startup::DatabaseUser, QString::fromLatin1(Password)) != 0) {
        state.SkipWithError("cannot connect");
        return;
    }
    sqlite3 *db = memoryCopy(path);
    {
        // The advertisement grid of the maintenance sheet: the six columns of 广告.
        rt::DataStore ds(QStringLiteral("dw_gggl"));
        ds.SetTransObject(rt::sqlca);
        sqlite3_stmt *st = nullptr;
        check(sqlite3_prepare_v2(db, ReferenceSql, -1, &st, nullptr), db);
        std::vector<std::int64_t> reference;
        sqliteFilter(db, st, reference);
        if (ds.Retrieve() != Rows) {
            state.SkipWithError("Retrieve failed");
        } else if (storeFilter(ds); !sameRows(ds, db, reference)) {
            state.SkipWithError("the two sides select different rows");
        } else {
            using Clock = std::chrono::steady_clock;
            double oursSeconds = 0, referenceSeconds = 0;
            for (auto _ : state) {
                const auto t0 = Clock::now();
                benchmark::DoNotOptimize(storeFilter(ds));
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
            state.counters["rows_shown"] = double(ds.RowCount());
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    rt::sqlca.Disconnect();
}

} // namespace

BENCHMARK(BM_Filter_Example_100000_vs_TextCompare)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The one main of bench_datawindow: the other files of this folder only register their benchmarks.
BENCHMARK_MAIN();
