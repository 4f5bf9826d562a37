// Peak heap of reading 100,000 rows of 广告 a second time into the same object: a data store's
// Retrieve against QSqlQueryModel fetching every row of the same SELECT again. The program's
// allocations are counted here (malloc and friends are wrapped around the C library's own), so both
// sides are measured the same way: counters `peak_mb` (ours), `qsqlquerymodel_peak_mb`, `held_mb`
// after one read, and `ratio` = ours ÷ QSqlQueryModel.

#include "bench_common.h"
#include "bench_heap.h"

#include "datawindow/datastore.h"
#include "platform/transaction.h"

#include <QSqlDatabase>
#include <QSqlQueryModel>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <utility>

extern "C" {
void *__libc_malloc(std::size_t);
void *__libc_calloc(std::size_t, std::size_t);
void *__libc_realloc(void *, std::size_t);
void *__libc_memalign(std::size_t, std::size_t);
void __libc_free(void *);
}

namespace {

std::atomic<long long> heapNow{0};
std::atomic<long long> heapPeak{0};
std::atomic<bool> watching{false};

inline void counted(void *p)
{
    if (!p)
        return;
    const long long now = heapNow.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed)
                          + static_cast<long long>(malloc_usable_size(p));
    if (watching.load(std::memory_order_relaxed)) {
        long long peak = heapPeak.load(std::memory_order_relaxed);
        while (now > peak && !heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
        }
    }
}

inline void released(void *p)
{
    if (p)
        heapNow.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}

} // namespace

extern "C" {
void *malloc(std::size_t n)
{
    void *p = __libc_malloc(n);
    counted(p);
    return p;
}
void free(void *p)
{
    released(p);
    __libc_free(p);
}
void *calloc(std::size_t n, std::size_t size)
{
    void *p = __libc_calloc(n, size);
    counted(p);
    return p;
}
void *realloc(void *old, std::size_t n)
{
    const long long before = old ? static_cast<long long>(malloc_usable_size(old)) : 0;
    void *p = __libc_realloc(old, n);
    if (p || n == 0)
        heapNow.fetch_sub(before, std::memory_order_relaxed);
    counted(p);
    return p;
}
void *memalign(std::size_t alignment, std::size_t n)
{
    void *p = __libc_memalign(alignment, n);
    counted(p);
    return p;
}
void *aligned_alloc(std::size_t alignment, std::size_t n)
{
    return memalign(alignment, n);
}
int posix_memalign(void **out, std::size_t alignment, std::size_t n)
{
    void *p = memalign(alignment, n);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
}

namespace benchheap {

long long now()
{
    return heapNow.load();
}

Watch::Watch() : base(heapNow.load())
{
    restart();
}

void Watch::restart()
{
    heapPeak.store(heapNow.load());
    watching.store(true);
}

long long Watch::peakBytes() const
{
    return heapPeak.load() - base;
}

Watch::~Watch()
{
    watching.store(false);
}

} // namespace benchheap

namespace {

using benchheap::Watch;

void BM_Memory_DataStore100k_vs_QSqlQueryModel(benchmark::State &state)
{
    benchsupport::ensureApplication();
    const auto &file = benchdw::adDatabase();
    {
        QSqlDatabase qdb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_memory"));
        qdb.setDatabaseName(file.path());
        if (!qdb.open()) {
            state.SkipWithError("QSQLITE did not open the file");
            return;
        }
        // Each side reads the list and then reads it again into the same object, as a sheet does
        // when the operator refreshes it: the peak is that of the second read, with the first rows held.
        auto readModel = [&](double *firstMb) {
            Watch w;
            QSqlQueryModel model;
            model.setQuery(QString::fromUtf8(benchdw::AdSelect), qdb);
            while (model.canFetchMore())
                model.fetchMore();
            if (firstMb)
                *firstMb = double(benchheap::now() - w.base) / (1024.0 * 1024.0);
            w.restart();
            model.setQuery(QString::fromUtf8(benchdw::AdSelect), qdb);
            while (model.canFetchMore())
                model.fetchMore();
            return std::pair(model.rowCount(), w.peakMb());
        };
        auto readStore = [](double *firstMb) {
            Watch w;
            rt::DataStore ds;
            ds.SetDataObject(benchdw::adObject());
            ds.SetTransObject(rt::sqlca);
            ds.Retrieve();
            if (firstMb)
                *firstMb = double(benchheap::now() - w.base) / (1024.0 * 1024.0);
            w.restart();
            const long rows = ds.Retrieve();
            return std::pair(rows, w.peakMb());
        };
        // Both connections read the table once first, so that neither side pays for a cold page cache.
        readModel(nullptr);
        readStore(nullptr);
        double ours = 0, reference = 0, oursOnce = 0, referenceOnce = 0;
        for (auto _ : state) {
            const auto [rows, peak] = readStore(&oursOnce);
            if (rows != benchdw::AdRows)
                state.SkipWithError("Retrieve failed");
            ours = peak;
            const auto [modelRows, modelPeak] = readModel(&referenceOnce);
            if (modelRows != benchdw::AdRows)
                state.SkipWithError("QSqlQueryModel did not read every row");
            reference = modelPeak;
        }
        state.counters["held_mb"] = oursOnce;
        state.counters["qsqlquerymodel_held_mb"] = referenceOnce;
        state.counters["peak_mb"] = ours;
        state.counters["qsqlquerymodel_peak_mb"] = reference;
        state.counters["ratio"] = ours / reference;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_memory"));
}
BENCHMARK(BM_Memory_DataStore100k_vs_QSqlQueryModel)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
