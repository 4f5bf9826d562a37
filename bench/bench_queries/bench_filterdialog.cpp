// The filter dialog opened on the advertisement list and one column chosen: the dialog lifts the
// list's filter, builds the column catalogue, the operator picks a column and the value list of that
// column is built from every row; then 取消 puts the list back. The reference is SQLite listing the
// same distinct values of the same column in the order of their first row, from the same file;
// `ratio` is ours ÷ SQLite (medians of the iterations, both measured alternately in each one).
//
// BM_valuelist_rows/N runs the same over the first N rows: the value list is built in one pass, so
// `us_per_row` stays flat as N grows instead of growing with the number of values listed.

#include "queries/w_filter.h"
#include "datawindow/dataobject.h"
#include "datawindow/datastore.h"
#include "datawindow/datawindow.h"
#include "platform/message.h"
#include "platform/transaction.h"
#include "platform/window.h"
#include "support/books.h"
#include "support/benchdb.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int Rows = 100000;

const benchsupport::BenchDb &database()
{
    benchsupport::ensureApplication();
    static const benchsupport::BenchDb db(Rows, 0);
    static const bool connected = db.connect();
    if (!connected)
        qFatal("cannot connect the benchmark database");
    return db;
}

// The advertisement list as the list sheet shows it, over the first `limit` rows of 广告.
struct List
{
    bool connected = (database(), true);   // the application object before the first widget
    rt::DataStore store;
    QWidget window;
    rt::DataWindow *dw = nullptr;

    explicit List(int limit)
    {
        QFile file(QStringLiteral(":/dataobjects/dw_gg_lb.json"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("dw_gg_lb is not among the resources");
        QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        QJsonObject source = json.value(QStringLiteral("source")).toObject();
        source.insert(QStringLiteral("sql"),
                      source.value(QStringLiteral("sql")).toString() + QStringLiteral(" LIMIT %1").arg(limit));
        json.insert(QStringLiteral("source"), source);
        QString error;
        auto object = rt::DataObject::fromJson(QJsonDocument(json).toJson(), &error);
        if (!object)
            qFatal("dw_gg_lb: %s", qPrintable(error));
        store.SetDataObject(std::shared_ptr<const rt::DataObject>(std::move(object)));
        dw = new rt::DataWindow(&window);
        dw->SetDataStore(&store);
        dw->SetTransObject(rt::sqlca);
        if (dw->Retrieve() != limit)
            qFatal("retrieve: %s", qPrintable(store.lastError()));
    }
};

// Opens the dialog on the list, chooses `column` in the first condition row, leaves by 取消.
// Returns the length of the value list built.
long openAndChoose(rt::DataWindow *dw, const QString &column, double *listSeconds = nullptr)
{
    long values = -1;
    rt::ResponseWindowHook previous = rt::SetResponseWindowHook([&](rt::Window *w) {
        auto *f = qobject_cast<queries::w_filter *>(w);
        if (!f)
            return;
        f->dw_filter->SetItem(1, QStringLiteral("filter_colname"), rt::Value(column));
        const auto t0 = std::chrono::steady_clock::now();
        f->dw_filter_itemchanged(1, rt::DwObject(f->dw_filter, QStringLiteral("filter_colname")), column);
        if (listSeconds)
            *listSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        values = f->idw_coldata->RowCount();
        f->cb_cancel_clicked();
    });
    rt::OpenWithParm(win::w_filter, static_cast<QObject *>(dw));
    rt::SetResponseWindowHook(previous);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return values;
}

// SQLite's distinct values of the column over the first `limit` rows, in the order of their first row.
long reference(const QString &column, int limit)
{
    const QString value = column == u"登记时间" ? QStringLiteral("strftime('%Y-%m-%d', 登记时间)") : column;
    const QString sql = QStringLiteral("SELECT v FROM (SELECT %1 AS v, rowid AS r FROM 广告 LIMIT %2) "
                                       "WHERE v IS NOT NULL AND v <> '' GROUP BY v ORDER BY min(r)")
                            .arg(value)
                            .arg(limit);
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(rt::sqlca.handle(), utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK)
        qFatal("reference: %s", sqlite3_errmsg(rt::sqlca.handle()));
    long n = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_text(stmt, 0));
        ++n;
    }
    sqlite3_finalize(stmt);
    return n;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void run(benchmark::State &state, const QString &column, int limit, bool withReference)
{
    List list(limit);
    std::vector<double> ours, theirs;
    long values = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        values = openAndChoose(list.dw, column);
        const auto t1 = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        ours.push_back(seconds);
        if (withReference) {
            const auto r0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(reference(column, limit));
            theirs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - r0).count());
        }
    }
    if (values < 0)
        state.SkipWithError("the dialog did not open");
    state.counters["values"] = double(values);
    state.counters["ms"] = median(ours) * 1000;
    if (withReference) {
        state.counters["sqlite_ms"] = median(theirs) * 1000;
        state.counters["ratio"] = median(ours) / median(theirs);
    }
    state.counters["us_per_row"] = median(ours) * 1e6 / limit;
}

void BM_filterdialog_choose(benchmark::State &state, const char *column)
{
    run(state, QString::fromUtf8(column), Rows, true);
}
void BM_valuelist_rows(benchmark::State &state)
{
    run(state, QStringLiteral("广告名称"), int(state.range(0)), false);
}

// The value list of 广告编号, a distinct value in every row, over 1,000,000 advertisements and over the
// first 100,000 of them; timed from the column's choice until the list is built.
bool connectMillion()
{
    database();
    static const QString path = benchsupport::booksFile(benchsupport::FiveBusyYears);
    return rt::sqlca.ConnectFile(path, QStringLiteral("dba"), QStringLiteral("wmz")) == 0;
}

double valueListSeconds(List &list, long *values)
{
    double seconds = 0;
    *values = openAndChoose(list.dw, QStringLiteral("广告编号"), &seconds);
    return seconds;
}

double distinctSeconds()
{
    const auto t0 = std::chrono::steady_clock::now();
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(rt::sqlca.handle(), "SELECT DISTINCT 广告编号 FROM 广告", -1, &stmt, nullptr);
    long n = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_text(stmt, 0));
        ++n;
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(n);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ValueList_Distinct_1M_vs_100k(benchmark::State &state)
{
    if (!connectMillion()) {
        state.SkipWithError("cannot connect the benchmark file");
        return;
    }
    std::vector<double> large, small;
    long largeValues = 0, smallValues = 0;
    {
        List million(1000000);
        List tenth(100000);
        for (auto _ : state) {
            large.push_back(valueListSeconds(million, &largeValues));
            small.push_back(valueListSeconds(tenth, &smallValues));
            state.SetIterationTime(large.back());
        }
    }
    if (largeValues != 1000000 || smallValues != 100000)
        state.SkipWithError("the value lists are not complete");
    state.counters["ms_1M"] = median(large) * 1000;
    state.counters["ms_100k"] = median(small) * 1000;
    state.counters["ratio"] = median(large) / median(small);
}

void BM_ValueList_Distinct_1M_vs_SQLite(benchmark::State &state)
{
    if (!connectMillion()) {
        state.SkipWithError("cannot connect the benchmark file");
        return;
    }
    std::vector<double> ours, theirs;
    long values = 0;
    {
        List million(1000000);
        distinctSeconds();
        for (auto _ : state) {
            ours.push_back(valueListSeconds(million, &values));
            theirs.push_back(distinctSeconds());
            state.SetIterationTime(ours.back());
        }
    }
    if (values != 1000000)
        state.SkipWithError("the value list is not complete");
    state.counters["ms"] = median(ours) * 1000;
    state.counters["sqlite_ms"] = median(theirs) * 1000;
    state.counters["ratio"] = median(ours) / median(theirs);
}

} // namespace

// Names of many distinct values, 200 customers, amounts, and days of a year.
BENCHMARK_CAPTURE(BM_filterdialog_choose, ad_name, "广告名称")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_filterdialog_choose, customer, "所属客户")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_filterdialog_choose, amount, "金额")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_filterdialog_choose, date, "登记时间")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_valuelist_rows)
    ->Arg(Rows / 8)
    ->Arg(Rows / 4)
    ->Arg(Rows / 2)
    ->Arg(Rows)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Last: they connect sqlca to the file of a million advertisements.
BENCHMARK(BM_ValueList_Distinct_1M_vs_100k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ValueList_Distinct_1M_vs_SQLite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
