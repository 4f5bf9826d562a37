// Retrieve of 100,000 rows of 广告 into a data store, against the raw SQLite C API stepping the same
// SELECT and reading every column, and against QSqlQueryModel fetching every row of it. Each
// iteration times both sides by turns; counter `ratio` is ours ÷ reference.

#include "bench_common.h"

#include "datawindow/datastore.h"
#include "platform/transaction.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from)
{
    // Converts the clock's ticks to fractional seconds. The steady clock can't jump when the
    // system time is set, so differences are never negative.
    return std::chrono::duration<double>(Clock::now() - from).count();
}

void BM_Retrieve_100k_vs_SqliteRaw(benchmark::State &state)
{
    // Called for its effect alone: the store and the raw read below both go through rt::sqlca,
    // which is not connected anywhere in this function.
    benchdw::adDatabase();
    rt::DataStore ds;
    ds.SetDataObject(benchdw::adObject());
    ds.SetTransObject(rt::sqlca);
    double ours = 0, reference = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        const long rows = ds.Retrieve();
        const double a = seconds(t0);
        t0 = Clock::now();
        // DoNotOptimize keeps the compiler from dropping the result of the raw read as unused.
        benchmark::DoNotOptimize(benchdw::rawRead(rt::sqlca.handle(), benchdw::AdSelect));
        const double b = seconds(t0);
        if (rows != benchdw::AdRows)
            state.SkipWithError("Retrieve failed");
        ours += a;
        reference += b;
        // Only our side is reported as the iteration's time; the reference reaches the output
        // through the counters alone.
        state.SetIterationTime(a);
    }
    // Summed seconds become mean milliseconds: 0.5 s over 5 iterations gives 100 ms.
    state.counters["ours_ms"] = ours * 1000 / double(state.iterations());
    state.counters["sqlite_ms"] = reference * 1000 / double(state.iterations());
    state.counters["ratio"] = ours / reference;
}
// MinTime counts the manual time, so the run lasts longer than 2 s by what the reference takes.
BENCHMARK(BM_Retrieve_100k_vs_SqliteRaw)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Retrieve_100k_vs_QSqlQueryModel(benchmark::State &state)
{
    benchsupport::ensureApplication();
    const auto &file = benchdw::adDatabase();
    {
        // The inner block ends the life of this handle before removeDatabase below, since Qt warns
        // about a connection that is still in use when it is removed.
        QSqlDatabase qdb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_retrieve"));
        qdb.setDatabaseName(file.path());
        if (!qdb.open()) {
            state.SkipWithError("QSQLITE did not open the file");
            return;
        }
        rt::DataStore ds;
        ds.SetDataObject(benchdw::adObject());
        ds.SetTransObject(rt::sqlca);
        double ours = 0, reference = 0;
        for (auto _ : state) {
            auto t0 = Clock::now();
            const long rows = ds.Retrieve();
            const double a = seconds(t0);
            t0 = Clock::now();
            // Declared outside the model's block because the count must outlive the model, whose
            // destruction falls within the timed span.
            long fetched = 0;
            {
                QSqlQueryModel model;
                model.setQuery(QString::fromUtf8(benchdw::AdSelect), qdb);
                // The SQLite driver reports no result size, so the model loads rows in batches and
                // rowCount covers only those fetched so far. Without this loop the reference would
                // read just the first batch.
                while (model.canFetchMore())
                    model.fetchMore();
                fetched = model.rowCount();
            }
            const double b = seconds(t0);
            if (rows != benchdw::AdRows || fetched != benchdw::AdRows)
                state.SkipWithError("a side did not read every row");
            ours += a;
            reference += b;
            state.SetIterationTime(a);
        }
        state.counters["ours_ms"] = ours * 1000 / double(state.iterations());
        state.counters["qsqlquerymodel_ms"] = reference * 1000 / double(state.iterations());
        state.counters["ratio"] = ours / reference;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_retrieve"));
}
BENCHMARK(BM_Retrieve_100k_vs_QSqlQueryModel)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
