#pragma once

#include <QString>

struct sqlite3;

namespace startup {

// The five tables and the indexes of the books, in one place for the database maker and the tests.
bool createSchema(sqlite3 *db, QString *error = nullptr);

// Made on every connection of the program: the page cache for the statistics, and the statistics
// indexes added to a file that lacks them (quietly skipped on a read-only file or when they cannot
// be written).
void prepareConnection(sqlite3 *db);

// The database user and password of the data source, installed into the engine's catalogue.
inline const QString DatabaseUser = QStringLiteral("dba");

} // namespace startup
