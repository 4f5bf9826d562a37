// Update of 10,000 pending inserts of 广告 from a data store, against a raw prepared-statement loop
// inserting the same rows in one transaction. Both commit; both run on the same connection by turns,
// and the rows are removed again between the sides, outside the timing. Counter `ratio` = ours ÷ raw.

#include "bench_common.h"

#include "datawindow/datastore.h"
#include "platform/transaction.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Inserts = 10000;

// One row to insert, used by both sides. The amount stands last here but is column 4 in both
// inserts, so the initialiser in newAds follows this order and not the table's.
struct NewAd
{
    std::string id, name, customer, when, note;
    double amount;
};

std::vector<NewAd> newAds()
{
    std::vector<NewAd> ads;
    for (int i = 0; i < Inserts; ++i) {
        char id[32], when[32];
        std::snprintf(id, sizeof id, "U%06d", i);
        // Days stop at 28, so every date exists in any month: i = 59 gives 2012-12-04 10:59:00.
        std::snprintf(when, sizeof when, "2012-%02d-%02d 10:%02d:00", 1 + i % 12, 1 + i % 28, i % 60);
        // Names repeat after 97 rows and customers after 200; every third note is empty. Amounts
        // run from 0 to 99.99, with i = 1234 giving 12.34.
        ads.push_back({id, "新春促销灯箱" + std::to_string(i % 97), "客户" + std::to_string(i % 200), when,
                       i % 3 ? "待结算" : "", double(i % 100000) / 100.0});
    }
    return ads;
}

void removeNewAds(sqlite3 *db)
{
    // The half-open range covers every key that starts with U, which is the prefix newAds gives
    // its ids.
    sqlite3_exec(db, "DELETE FROM 广告 WHERE 广告编号 >= 'U' AND 广告编号 < 'V'", nullptr, nullptr, nullptr);
}

void rawInsert(sqlite3 *db, const std::vector<NewAd> &ads)
{
    // Takes the write lock at once and puts all inserts into one transaction, so SQLite doesn't
    // commit after each row.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO 广告 (广告编号, 广告名称, 所属客户, 金额, 登记时间, 备注) VALUES (?, ?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    for (const NewAd &a : ads) {
        // SQLITE_STATIC makes SQLite use the string's memory without copying it, so ads must stay
        // unchanged until the statement is done with it. An empty note is bound as empty text, not
        // as NULL.
        sqlite3_bind_text(st, 1, a.id.data(), int(a.id.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, a.name.data(), int(a.name.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 3, a.customer.data(), int(a.customer.size()), SQLITE_STATIC);
        sqlite3_bind_double(st, 4, a.amount);
        sqlite3_bind_text(st, 5, a.when.data(), int(a.when.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 6, a.note.data(), int(a.note.size()), SQLITE_STATIC);
        sqlite3_step(st);
        // A stepped statement must be reset before it takes new bindings. Old bindings survive the
        // reset, but all six are set again on each pass.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void fillStore(rt::DataStore &ds, const std::vector<NewAd> &ads)
{
    // The store is reused across iterations, so it is emptied before the new rows go in.
    ds.Reset();
    for (const NewAd &a : ads) {
        // The returned row number addresses the SetItem calls; columns 1 to 6 take the values in
        // the same order as the raw statement's parameters.
        const long r = ds.InsertRow(0);
        ds.SetItem(r, 1, rt::Value(QString::fromStdString(a.id)));
        ds.SetItem(r, 2, rt::Value(QString::fromStdString(a.name)));
        ds.SetItem(r, 3, rt::Value(QString::fromStdString(a.customer)));
        ds.SetItem(r, 4, rt::Value(rt::Decimal::fromDouble(a.amount)));
        ds.SetItem(r, 5, rt::Value(QString::fromStdString(a.when)));
        ds.SetItem(r, 6, rt::Value(QString::fromStdString(a.note)));
    }
}

void BM_Update_10kInserts_vs_RawLoop(benchmark::State &state)
{
    benchdw::adDatabase();
    sqlite3 *db = rt::sqlca.handle();
    const std::vector<NewAd> ads = newAds();
    rt::DataStore ds;
    ds.SetDataObject(benchdw::adObject());
    ds.SetTransObject(rt::sqlca);
    double ours = 0, reference = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fillStore(ds, ads);
        state.ResumeTiming();
        auto t0 = Clock::now();
        const int rc = ds.Update();
        // Timed with Update because rawInsert's time includes its COMMIT too. It also has to end
        // the transaction first, as BEGIN fails on a connection that already has one open.
        rt::sqlca.Commit();
        const double a = std::chrono::duration<double>(Clock::now() - t0).count();
        if (rc != 1)
            state.SkipWithError(ds.lastError().toUtf8().constData());
        // Both sides insert the same ids, so each must start from a table without them.
        removeNewAds(db);

        t0 = Clock::now();
        rawInsert(db, ads);
        const double b = std::chrono::duration<double>(Clock::now() - t0).count();
        removeNewAds(db);
        ours += a;
        reference += b;
        state.SetIterationTime(a);
    }
    state.counters["ours_ms"] = ours * 1000 / double(state.iterations());
    state.counters["raw_ms"] = reference * 1000 / double(state.iterations());
    state.counters["ratio"] = ours / reference;
}
BENCHMARK(BM_Update_10kInserts_vs_RawLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
