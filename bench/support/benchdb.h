#pragma once

// Large databases for the benchmarks: N advertisements and M consumption lines of plausible shape
// (Chinese names, amounts with cents, registration times over a year), made reproducibly.

#include <QString>
#include <QTemporaryDir>

#include <memory>

struct sqlite3;

namespace rt {
class Transaction;
}

namespace benchsupport {

// Fills a database that already has the schema with `ads` rows of 广告 (广告编号 "A000000" …) and
// `lines` rows of 广告消耗 spread over them, in one transaction. The same seed gives the same rows.
void fillBooks(sqlite3 *db, int ads, int lines, unsigned seed = 2011);

// A database file of its own (schema, engine user "dba" / "wmz", the rows), removed with the object.
class BenchDb
{
public:
    BenchDb(int ads, int lines, unsigned seed = 2011);
    QString path() const { return m_dir.filePath(QStringLiteral("ZQ.db")); }
    // Connects a transaction object (by default the shared sqlca) to the file; false on failure.
    bool connect(rt::Transaction &transaction) const;
    bool connect() const;

private:
    QTemporaryDir m_dir;
};

// The one application object of a benchmark program: a QApplication on the offscreen platform,
// made on first use (widgets and the SQL plugins both need one).
void ensureApplication();

} // namespace benchsupport
