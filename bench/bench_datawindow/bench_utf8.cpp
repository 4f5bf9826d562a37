// BM_Utf8_ListTexts: the UTF-8 check over the four texts of the advertisement list's first 100,000
// rows (its code, name, customer and remark, as the generated books hold them), one text at a time as
// a retrieve checks them, against the byte-at-a-time check (`ratio`, medians; `ns_per_text`).

#include "platform/utf8.h"
#include "support/books.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The texts one after another in one buffer, as a row's lie in a page of the database.
struct Texts
{
    std::string bytes;
    std::vector<std::string_view> views;
};

const Texts &listTexts()
{
    static const Texts texts = [] {
        Texts out;
        std::vector<std::size_t> ends;
        sqlite3 *db = nullptr;
        const QByteArray path = benchsupport::booksFile(benchsupport::BusyYear).toUtf8();
        sqlite3_stmt *st = nullptr;
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
            && sqlite3_prepare_v2(db, "SELECT 广告编号, 广告名称, 所属客户, 备注 FROM 广告 LIMIT 100000", -1, &st, nullptr)
                   == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int c = 0; c < 4; ++c) {
                    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                    out.bytes.append(t ? t : "", std::size_t(sqlite3_column_bytes(st, c)));
                    ends.push_back(out.bytes.size());
                }
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        std::size_t begin = 0;
        for (const std::size_t end : ends) {
            out.views.emplace_back(out.bytes.data() + begin, end - begin);
            begin = end;
        }
        return out;
    }();
    return texts;
}

double seconds(bool (*check)(std::string_view))
{
    const auto t0 = Clock::now();
    int valid = 0;
    for (const std::string_view text : listTexts().views)
        valid += check(text);
    benchmark::DoNotOptimize(valid);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_Utf8_ListTexts(benchmark::State &state)
{
    if (listTexts().views.empty()) {
        state.SkipWithError("cannot read the advertisements");
        return;
    }
    seconds(rt::isValidUtf8);
    std::vector<double> ours, reference;
    for (auto _ : state) {
        const double a = seconds(rt::isValidUtf8);
        ours.push_back(a);
        reference.push_back(seconds(rt::isValidUtf8Bytewise));
        state.SetIterationTime(a);
    }
    const double texts = double(listTexts().views.size());
    state.counters["ratio"] = median(ours) / median(reference);
    state.counters["ns_per_text"] = median(ours) * 1e9 / texts;
    state.counters["bytewise_ns_per_text"] = median(reference) * 1e9 / texts;
}
BENCHMARK(BM_Utf8_ListTexts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace
