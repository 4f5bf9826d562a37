#pragma once

// The busy year of books the statistics benchmarks read (bench/support/books.h): 200,000
// advertisements in 2020 and 1,000,000 consumption lines, written in booking order. PENNADEX_BENCH_DB
// names another file to read instead.

#include "support/books.h"

#include <QString>

namespace benchstats {

constexpr int Year = benchsupport::BusyYear.lastYear;

// The path of the year's ZQ.db (user "dba", password "wmz"); made on the first call when not cached.
QString yearDatabase();

// Closes the windows the benchmarks opened, while the application object still lives.
void closeWindows();

} // namespace benchstats
