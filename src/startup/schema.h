#pragma once

#include <QString>

struct sqlite3;

namespace startup {

// The five tables and two indexes of the books, in one place for the database maker and the tests.
bool createSchema(sqlite3 *db, QString *error = nullptr);

// The database user and password of the data source, installed into the engine's catalogue.
inline const QString DatabaseUser = QStringLiteral("dba");

} // namespace startup
