#pragma once

#include <QString>

struct sqlite3;

namespace newdb {

// A year of sample books for 2026: customers, consumption items, advertisements spread over the
// months and consumption lines against them. Deterministic, so every demo database is the same.
bool fillDemo(sqlite3 *db, QString *error);

} // namespace newdb
