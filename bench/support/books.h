#pragma once

// The books of a busy business as its file really grows: customers and consumption items, then
// advertisements registered one after another over the years, each consumption line booked days or
// weeks after its advertisement, so that the lines of one advertisement lie far apart in the file,
// between the lines of many others. Made once per shape and generator version and kept under /tmp
// (or PENNADEX_BENCH_CACHE), so that repeated benchmark runs reuse the file.

#include <QString>
#include <QTemporaryDir>

namespace rt {
class Transaction;
}

namespace benchsupport {

struct BooksShape
{
    int advertisements;
    int lines;
    int years;     // the advertisements are registered over these whole calendar years …
    int lastYear;  // … ending with this one
};

// One busy year, and five such years ending with the same year.
inline constexpr BooksShape BusyYear{200000, 1000000, 1, 2020};
inline constexpr BooksShape FiveBusyYears{1000000, 5000000, 5, 2020};

// The cached file of that shape (user "dba", password "wmz"), made on first use. It is read-only:
// connections to it never change it; a benchmark that writes works on a BooksCopy.
QString booksFile(const BooksShape &shape);

// A writable copy of the cached file in a temporary folder of its own, removed with the object.
class BooksCopy
{
public:
    explicit BooksCopy(const BooksShape &shape);
    QString folder() const { return m_dir.path(); }
    QString path() const { return m_dir.filePath(QStringLiteral("ZQ.db")); }
    // Connects a transaction object (by default the shared sqlca) to the copy; false on failure.
    bool connect(rt::Transaction &transaction) const;
    bool connect() const;

private:
    QTemporaryDir m_dir;
};

} // namespace benchsupport
