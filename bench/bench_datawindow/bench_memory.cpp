// Peak heap held for 100,000 rows of 广告: a data store after Retrieve against QSqlQueryModel after
// fetching every row of the same SELECT. The program's allocations are counted here (malloc and
// friends are wrapped around the C library's own), so both sides are measured the same way:
// counters `peak_mb` (ours), `qsqlquerymodel_peak_mb` and `ratio` = ours ÷ QSqlQueryModel.

#include "bench_common.h"

#include "datawindow/datastore.h"
#include "platform/transaction.h"

#include <QSqlDatabase>
#include <QSqlQueryModel>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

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

namespace {

struct Watch
{
    long long base;
    Watch() : base(heapNow.load())
    {
        heapPeak.store(base);
        watching.store(true);
    }
    double peakMb() const { return double(heapPeak.load() - base) / (1024.0 * 1024.0); }
    ~Watch() { watching.store(false); }
};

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
        auto readModel = [&] {
            QSqlQueryModel model;
            model.setQuery(QString::fromUtf8(benchdw::AdSelect), qdb);
            while (model.canFetchMore())
                model.fetchMore();
            return model.rowCount();
        };
        auto readStore = [] {
            rt::DataStore ds;
            ds.SetDataObject(benchdw::adObject());
            ds.SetTransObject(rt::sqlca);
            return ds.Retrieve();
        };
        // Both connections read the table once first, so that neither side pays for a cold page cache.
        readModel();
        readStore();
        double ours = 0, reference = 0;
        for (auto _ : state) {
            {
                Watch w;
                if (readStore() != benchdw::AdRows)
                    state.SkipWithError("Retrieve failed");
                ours = w.peakMb();
            }
            {
                Watch w;
                if (readModel() != benchdw::AdRows)
                    state.SkipWithError("QSqlQueryModel did not read every row");
                reference = w.peakMb();
            }
        }
        state.counters["peak_mb"] = ours;
        state.counters["qsqlquerymodel_peak_mb"] = reference;
        state.counters["ratio"] = ours / reference;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_memory"));
}
BENCHMARK(BM_Memory_DataStore100k_vs_QSqlQueryModel)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
