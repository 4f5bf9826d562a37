#pragma once

// A database file with one busy year of books: 200,000 advertisements in 2020 and 1,000,000
// consumption lines booked against them, made once per run.

#include <QString>

namespace benchstats {

constexpr int Year = 2020;
constexpr int Advertisements = 200000;
constexpr int ConsumptionLines = 1000000;

// The path of the generated ZQ.db (user "dba", password "wmz"); made on the first call.
QString yearDatabase();

} // namespace benchstats
