// The advertisement list of five busy years, 1,000,000 advertisements in the generated books.
//
// BM_ListSheetOpen_1M: opening 广告业务查询 through the sheet's own open and activation path, timed
// until the sheet has been shown, against one raw SQLite read of the same rows (`ratio`, medians).
// `reads` counts the list's SELECTs per opening; `peak_mb` is the heap peak of the opening, and
// `peak_ratio` the peak of reading the list a second time into the open sheet ÷ the heap one copy of
// the rows holds.
//
// BM_Paint_End_1M: repainting the last screen of the list, summary band included, against repainting a
// screen from the middle (`ratio`, medians).

#include "bench_common.h"
#include "bench_heap.h"

#include "datawindow/dataobject.h"
#include "datawindow/datastore.h"
#include "datawindow/datawindow.h"
#include "platform/transaction.h"
#include "platform/window_frame.h"
#include "queries/w_gg_lb.h"
#include "startup/schema.h"
#include "support/books.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Ads = 1000000;

double since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

const QByteArray &listSelect()
{
    static const QByteArray sql = rt::DataStore(QStringLiteral("dw_gg_lb")).dataObject()->sql.toUtf8();
    return sql;
}

bool connectMillion()
{
    benchsupport::ensureApplication();
    static const QString path = benchsupport::booksFile(benchsupport::FiveBusyYears);
    return rt::sqlca.ConnectFile(path, startup::DatabaseUser, QStringLiteral("wmz")) == 0;
}

// Counts the statements that read the list.
int listReads = 0;
int traceStatement(unsigned, void *, void *stmt, void *)
{
    const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(stmt));
    if (sql && std::strcmp(sql, listSelect().constData()) == 0)
        ++listReads;
    return 0;
}

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_ListSheetOpen_1M(benchmark::State &state)
{
    if (!connectMillion()) {
        state.SkipWithError("cannot connect the benchmark file");
        return;
    }
    {
        rt::MdiFrame frame;
        frame.resize(1400, 900);
        frame.show();
        settle();
        sqlite3_trace_v2(rt::sqlca.handle(), SQLITE_TRACE_STMT, traceStatement, nullptr);
        auto open = [&] {
            rt::OpenSheet(win::w_gg_lb, &frame, -1, rt::Original);
            settle();
            return win::w_gg_lb.get();
        };
        // One opening and one raw read first, so that neither side pays for a cold page cache.
        if (queries::w_gg_lb *sheet = open())
            rt::Close(sheet);
        settle();
        benchmark::DoNotOptimize(benchdw::rawRead(rt::sqlca.handle(), listSelect().constData()));

        std::vector<double> ours, reference, again;
        double peakMb = 0, peakRatio = 0;
        int reads = 0;
        for (auto _ : state) {
            listReads = 0;
            benchheap::Watch heap;
            auto t0 = Clock::now();
            queries::w_gg_lb *sheet = open();
            const double a = since(t0);
            reads = listReads;
            peakMb = heap.peakMb();
            if (!sheet || sheet->dw_1->RowCount() != Ads) {
                state.SkipWithError("the sheet did not show every advertisement");
                break;
            }
            const long long held = benchheap::now() - heap.base;
            heap.restart();
            const auto r0 = Clock::now();
            sheet->dw_1->Retrieve();
            again.push_back(since(r0));
            peakRatio = double(heap.peakBytes()) / double(held);
            rt::Close(sheet);
            settle();

            t0 = Clock::now();
            benchmark::DoNotOptimize(benchdw::rawRead(rt::sqlca.handle(), listSelect().constData()));
            const double b = since(t0);
            ours.push_back(a);
            reference.push_back(b);
            state.SetIterationTime(a);
        }
        sqlite3_trace_v2(rt::sqlca.handle(), 0, nullptr, nullptr);
        state.counters["ours_ms"] = median(ours) * 1000;
        state.counters["sqlite_ms"] = median(reference) * 1000;
        state.counters["ratio"] = median(ours) / median(reference);
        state.counters["reads"] = reads;
        state.counters["second_read_ms"] = median(again) * 1000;
        state.counters["peak_mb"] = peakMb;
        state.counters["peak_ratio"] = peakRatio;
    }
    settle();
    benchdw::adDatabase().connect();   // the other benchmarks of this program read the smaller file
}
BENCHMARK(BM_ListSheetOpen_1M)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

double paintSeconds(rt::DataWindow &dw, QImage &image)
{
    const auto t0 = Clock::now();
    QPainter p(&image);
    dw.viewport()->render(&p);
    p.end();
    return since(t0);
}

void BM_Paint_End_1M(benchmark::State &state)
{
    if (!connectMillion()) {
        state.SkipWithError("cannot connect the benchmark file");
        return;
    }
    {
        QImage image(QSize(1000, 700), QImage::Format_RGB32);
        rt::DataWindow dw;
        dw.resize(image.size());
        dw.SetDataObject(QStringLiteral("dw_gg_lb"));
        dw.SetTransObject(rt::sqlca);
        if (dw.Retrieve() != Ads) {
            state.SkipWithError("Retrieve failed");
            return;
        }
        dw.show();
        settle();
        std::vector<double> middle, end;
        for (auto _ : state) {
            dw.ScrollToRow(Ads / 2);
            settle();
            const double m = paintSeconds(dw, image);
            dw.ScrollToRow(Ads);
            settle();
            const double e = paintSeconds(dw, image);
            middle.push_back(m);
            end.push_back(e);
            state.SetIterationTime(e);
        }
        state.counters["middle_ms"] = median(middle) * 1000;
        state.counters["end_ms"] = median(end) * 1000;
        state.counters["ratio"] = median(end) / median(middle);
    }
    settle();
    benchdw::adDatabase().connect();   // the other benchmarks of this program read the smaller file
}
BENCHMARK(BM_Paint_End_1M)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
