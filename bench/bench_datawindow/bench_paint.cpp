// Painting one screen of a grid costs the same whatever the number of rows: a grid of 100,000 rows
// against the same grid of 1,000, painted offscreen by turns. Counter `ratio` = 100,000 ÷ 1,000.

#include "datawindow/dataobject.h"
#include "datawindow/datastore.h"
#include "datawindow/datawindow.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// The external source means the rows come from ImportRows and no SELECT is involved. The x
// positions chain the columns: 9 + 384 + 9 puts 广告名称 at 402, and the summary's sum stands at 1650,
// under 金额. That sum spans all rows, not just those on screen.
const char *const gridObject = R"json({
  "name": "bench_grid", "presentation": "grid", "source": { "external": true },
  "columns": [
    { "name": "广告编号", "type": "char(50)", "tab": 10 },
    { "name": "广告名称", "type": "char(150)", "tab": 20 },
    { "name": "所属客户", "type": "char(50)", "tab": 30 },
    { "name": "金额", "type": "decimal(2)", "tab": 40 },
    { "name": "登记时间", "type": "datetime", "tab": 50, "format": "yyyy-mm-dd" },
    { "name": "备注", "type": "char(50)", "tab": 60 } ],
  "bands": {
    "header": { "height": 76, "objects": [
      { "type": "text", "name": "广告编号_t", "text": "广告编号", "x": 9, "y": 8, "width": 384, "height": 60 },
      { "type": "text", "name": "广告名称_t", "text": "广告名称", "x": 402, "y": 8, "width": 791, "height": 60 },
      { "type": "text", "name": "金额_t", "text": "金额", "x": 1650, "y": 8, "width": 379, "height": 60 } ] },
    "detail": { "height": 84, "color": "if(mod(getrow(),2)=1,rgb(255,255,255),rgb(192,192,192))", "objects": [
      { "type": "column", "name": "广告编号", "x": 9, "y": 8, "width": 384, "height": 68 },
      { "type": "column", "name": "广告名称", "x": 402, "y": 8, "width": 791, "height": 68 },
      { "type": "column", "name": "所属客户", "x": 1202, "y": 8, "width": 439, "height": 68 },
      { "type": "column", "name": "金额", "x": 1650, "y": 8, "width": 379, "height": 68, "align": "right" },
      { "type": "column", "name": "登记时间", "x": 2039, "y": 8, "width": 384, "height": 68 },
      { "type": "column", "name": "备注", "x": 2432, "y": 8, "width": 768, "height": 68 } ] },
    "summary": { "height": 68, "objects": [
      { "type": "compute", "name": "compute_1", "expression": "sum(金额 for all)", "format": "0.00",
        "x": 1650, "y": 0, "width": 379, "height": 60, "align": "right" } ] }
  } })json";

// Returns early when another benchmark of the program has already created the application, since
// Qt allows only one per process.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // Has to be set before the QApplication is constructed, which picks its platform plugin then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "bench_datawindow";
    static char *argv[] = {name, nullptr};
    // Never destroyed: at exit the SQL module's globals may already be gone when the application's
    // clean-up would reach for them (the other benchmarks of this program use QSqlDatabase).
    static QApplication *app = new QApplication(argc, argv);
    (void)app;
}

// One store with the window that shows it. The window is given the store's address, so the store
// is declared first and is destroyed last.
struct Grid
{
    rt::DataStore store;
    rt::DataWindow dw;
    QImage image{QSize(1000, 700), QImage::Format_RGB32};

    explicit Grid(int rows)
    {
        store.SetDataObject(std::shared_ptr<const rt::DataObject>(rt::DataObject::fromJson(gridObject)));
        QList<QList<rt::Value>> data;
        data.reserve(rows);
        const QDateTime when(QDate(2011, 3, 28), QTime(10, 20, 30));
        // Values follow the column order of gridObject. Row i = 1234 becomes A1234, 广告名称1234, 客户70
        // (1234 - 12 × 97) and amount 234; 备注 gets a default Value.
        for (int i = 0; i < rows; ++i)
            data.append({rt::Value(QStringLiteral("A%1").arg(i)), rt::Value(QStringLiteral("广告名称%1").arg(i)),
                         rt::Value(QStringLiteral("客户%1").arg(i % 97)), rt::Value(rt::Decimal::fromInt(i % 1000)),
                         rt::Value(when), rt::Value()});
        store.ImportRows(data);
        dw.SetDataStore(&store);
        dw.resize(image.size());
        dw.ScrollToRow(rows / 2);   // a screen from the middle: nothing before it may be touched
    }

    // Renders synchronously into the image, so the window need not be shown. The explicit end()
    // puts the painter's finishing work inside the measured time; its destructor would run only
    // after the clock is read.
    double paintSeconds()
    {
        const auto start = std::chrono::steady_clock::now();
        QPainter p(&image);
        dw.viewport()->render(&p);
        p.end();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

void BM_Paint_GridScreen_100000_vs_1000(benchmark::State &state)
{
    ensureApplication();
    Grid small(1000);
    Grid large(100000);
    // These two results are dropped, which keeps one-time costs of a first paint out of the
    // totals.
    small.paintSeconds();
    large.paintSeconds();
    double smallTotal = 0;
    double largeTotal = 0;
    // Painting both grids in each iteration spreads any drift in machine speed over both totals.
    for (auto _ : state) {
        smallTotal += small.paintSeconds();
        largeTotal += large.paintSeconds();
    }
    // Seconds to mean milliseconds: 0.5 s over 100 iterations gives 5.
    state.counters["ms_1000"] = smallTotal * 1000 / double(state.iterations());
    state.counters["ms_100000"] = largeTotal * 1000 / double(state.iterations());
    state.counters["ratio"] = smallTotal > 0 ? largeTotal / smallTotal : 0;
}
// The time the library itself reports covers the pair of paints; the counters tell the two grids
// apart.
BENCHMARK(BM_Paint_GridScreen_100000_vs_1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

// The other benchmarks of this program may bring their own main; this one gives way to it.
__attribute__((weak)) int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
