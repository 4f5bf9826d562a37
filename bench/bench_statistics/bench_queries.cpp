// Each statistics data object over a busy year, retrieved by our data store and by the sheet's graph
// control, against SQLite alone running the same statement on the same file; `ratio` is ours ÷ SQLite
// of the medians.

#include "yeardb.h"

#include "datawindow/dataobject.h"
#include "datawindow/datastore.h"
#include "datawindow/datawindow.h"
#include "datawindow/graph.h"
#include "platform/transaction.h"
#include "startup/schema.h"

#include <QDate>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Sorts a copy and takes the element at size/2, so the nine samples used here give the fifth
// smallest; no samples give 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Connects the shared transaction once; later benchmarks find it connected and return at once. A
// failure aborts the program, as no benchmark here can run without the file.
void connect()
{
    if (rt::sqlca.IsConnected())
        return;
    if (rt::sqlca.ConnectFile(benchstats::yearDatabase(), startup::DatabaseUser, QStringLiteral("wmz")) != 0) {
        std::fprintf(stderr, "connect: %s\n", qPrintable(rt::sqlca.SQLErrText));
        std::abort();
    }
}

// SQLite alone: prepare, bind the two days as our layer passes them, step through every row and read
// every column, finalize.
long sqliteAlone(const QByteArray &sql, const QByteArray &ks, const QByteArray &js)
{
    // Runs on the handle of the shared transaction, so it reads through the same connection and
    // page cache as the data store.
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(rt::sqlca.handle(), sql.constData(), int(sql.size()), &stmt, nullptr);
    // The days go to the first and second parameter, so the statement must name the start day
    // before the end day. The arrays outlive the statement, which is what SQLITE_STATIC requires.
    sqlite3_bind_text(stmt, 1, ks.constData(), int(ks.size()), SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, js.constData(), int(js.size()), SQLITE_STATIC);
    long rows = 0;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // Each value is fetched in its own kind, text or number, and DoNotOptimize keeps the
            // otherwise unused reads in place.
            if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
            else
                benchmark::DoNotOptimize(sqlite3_column_double(stmt, c));
        }
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

// Times three ways of fetching the same year: the data store, bare SQLite and the graph control.
// All three must return the same number of rows in each iteration, or the benchmark is given up.
void retrieveYear(benchmark::State &state, const char *object)
{
    connect();
    rt::InstallGraphPresentation();
    rt::DataStore store;
    rt::DataWindow dw;
    // A fixed size keeps the control's drawing area the same for each data object.
    dw.resize(656, 372);
    // The two calls report success differently: the store is compared with 1, the control is
    // tested for being non-zero.
    if (store.SetDataObject(QString::fromLatin1(object)) != 1 || !dw.SetDataObject(QString::fromLatin1(object))) {
        state.SkipWithError("data object not loaded");
        return;
    }
    store.SetTransObject(rt::sqlca);
    dw.SetTransObject(rt::sqlca);
    // The text comes from the loaded data object itself, so SQLite runs the very statement the
    // store uses and not a copy that could drift from it.
    const QByteArray sql = store.dataObject()->sql.toUtf8();
    const QDate ks(benchstats::Year, 1, 1);
    const QDate js(benchstats::Year, 12, 31);
    const QByteArray ksText = QDateTime(ks, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    const QByteArray jsText = QDateTime(js, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();

    // The three reads take turns at going first, so that none profits from the others' caches.
    std::vector<double> ours, alone, control;
    long rows = 0;
    int turn = 0;
    for (auto _ : state) {
        double t[3] = {};
        long counts[3] = {};
        for (int k = 0; k < 3; ++k) {
            // Turn 0 runs 0, 1, 2; turn 1 runs 1, 2, 0; turn 2 runs 2, 0, 1. Over nine iterations
            // each reader leads three times.
            const int which = (turn + k) % 3;
            const auto t0 = Clock::now();
            if (which == 0)
                counts[0] = store.Retrieve(ks, js);
            else if (which == 1)
                counts[1] = sqliteAlone(sql, ksText, jsText);
            else
                counts[2] = dw.Retrieve(ks, js);
            t[which] = std::chrono::duration<double>(Clock::now() - t0).count();
        }
        ++turn;
        rows = counts[1];
        // SQLite's count is the reference, and zero rows fail as well. Only the counts are
        // compared here, not the values, and the check lies outside the timed spans.
        if (rows <= 0 || counts[0] != rows || counts[2] != rows) {
            state.SkipWithError("row counts differ");
            return;
        }
        ours.push_back(t[0]);
        alone.push_back(t[1]);
        control.push_back(t[2]);
        // The reported time is the data store's alone; the control and SQLite appear only as
        // counters.
        state.SetIterationTime(t[0]);
    }
    const double m = median(ours);
    const double r = median(alone);
    const double c = median(control);
    // ratio: the data store's Retrieve; control_ratio: the sheet's graph control, drawing included.
    state.counters["ratio"] = r > 0 ? m / r : 0;
    state.counters["control_ratio"] = r > 0 ? c / r : 0;
    state.counters["ours_ms"] = m * 1e3;
    state.counters["control_ms"] = c * 1e3;
    state.counters["sqlite_ms"] = r * 1e3;
    state.counters["rows"] = double(rows);
}

void BM_dw_sztj(benchmark::State &state) { retrieveYear(state, "dw_sztj"); }
void BM_dw_xhtj(benchmark::State &state) { retrieveYear(state, "dw_xhtj"); }
void BM_dw_lrtj(benchmark::State &state) { retrieveYear(state, "dw_lrtj"); }
void BM_dw_khtj(benchmark::State &state) { retrieveYear(state, "dw_khtj"); }

} // namespace

// Manual time is needed for SetIterationTime to count. Nine is a multiple of three, which keeps
// the rotation of the three readers even.
BENCHMARK(BM_dw_sztj)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_dw_xhtj)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_dw_lrtj)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_dw_khtj)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
