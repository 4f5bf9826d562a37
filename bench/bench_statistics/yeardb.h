#pragma once

// A database file with one busy year of books: 200,000 advertisements in 2020 and 1,000,000
// consumption lines booked against them, made once per run (or kept in PENNADEX_BENCH_DB, a file
// name: made there when it does not exist, reused when it does).

#include <QString>

namespace benchstats {

constexpr int Year = 2020;
constexpr int Advertisements = 200000;
constexpr int ConsumptionLines = 1000000;

// The path of the generated ZQ.db (user "dba", password "wmz"); made on the first call.
QString yearDatabase();

// Closes the windows the benchmarks opened, while the application object still lives.
void closeWindows();

} // namespace benchstats
