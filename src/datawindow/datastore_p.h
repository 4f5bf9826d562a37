#pragma once

// The inside of a data store: rows as compact blocks of 8-byte cells in an arena, texts as UTF-8 in
// the same arena, dates as day numbers. Nothing here is seen outside the store's own sources.

#include "datawindow/dataobject.h"
#include "datawindow/datastore.h"
#include "datawindow/expression.h"
#include "platform/largememory.h"
#include "platform/transaction.h"

#include <QHash>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <future>
#include <new>
#include <map>
#include <memory>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace rt {

class Transaction;

namespace dsdetail {

// One cell. Which member holds the value follows from the column's kind:
// Char → s (a length-prefixed UTF-8 block in the arena); Decimal → i (raw, four places); Long → i;
// Number → d; Date → i (Julian day); DateTime → i (day * 86400000 + msecs); Time → i (msecs).
union Cell {
    std::int64_t i;
    double d;
    const char *s;
};
static_assert(sizeof(Cell) == 8);

// Bump allocation in chunks that never move, so cells may point at texts. Freed as a whole, or
// rewound so that the next rows reuse the same chunks.
//
// Once an arena holds 32 MB, its next chunk is allocated and faulted in on a thread of its own while
// the current one fills: the system's zeroing of fresh pages, a fifth of reading a million rows, then
// happens beside the read instead of inside it.
class Arena
{
public:
    Arena() = default;
    Arena(Arena &&) noexcept = default;
    Arena &operator=(Arena &&) noexcept = default;
    ~Arena() = default;   // waits for a chunk still being made ahead, and frees it

    void *allocate(std::size_t bytes)
    {
        bytes = (bytes + 7) & ~std::size_t(7);
        if (m_left < bytes)
            nextChunk(bytes);
        void *p = m_ptr;
        m_ptr += bytes;
        m_left -= bytes;
        return p;
    }
    // A text block: 4-byte length, then the bytes.
    const char *text(const char *utf8, std::size_t size)
    {
        auto *p = static_cast<char *>(allocate(size + 4));
        const auto n = std::uint32_t(size);
        std::memcpy(p, &n, 4);
        copy(p + 4, utf8, size);
        return p;
    }
    // Most texts are short: two overlapping copies of a fixed size each, inside the text, cost less
    // than a call of the general copy.
    static void copy(char *to, const char *from, std::size_t size)
    {
        if (size >= 16 && size <= 32) {
            std::memcpy(to, from, 16);
            std::memcpy(to + size - 16, from + size - 16, 16);
        } else if (size >= 8 && size < 16) {
            std::memcpy(to, from, 8);
            std::memcpy(to + size - 8, from + size - 8, 8);
        } else if (size >= 4 && size < 8) {
            std::memcpy(to, from, 4);
            std::memcpy(to + size - 4, from + size - 4, 4);
        } else if (size < 4) {
            for (std::size_t i = 0; i < size; ++i)
                to[i] = from[i];
        } else {
            std::memcpy(to, from, size);
        }
    }
    // Forgets everything allocated; the chunks stay for what comes next.
    void rewind()
    {
        m_current = 0;
        m_ptr = m_chunks.empty() ? nullptr : m_chunks[0].data.get();
        m_left = m_chunks.empty() ? 0 : m_chunks[0].size;
    }
    std::size_t bytes() const { return m_total; }

private:
    static constexpr std::size_t Huge = std::size_t(2) << 20;
    static constexpr std::size_t Largest = std::size_t(8) << 20;   // the size chunks grow to
    static constexpr std::size_t AheadFrom = std::size_t(32) << 20;   // the size from which a chunk is made ahead

    using Free = FreeLarge;
    struct Chunk
    {
        std::unique_ptr<std::byte[], Free> data;
        std::size_t size = 0;
    };

    void nextChunk(std::size_t bytes)
    {
        while (m_current + 1 < m_chunks.size()) {
            Chunk &c = m_chunks[++m_current];
            if (c.size >= bytes) {
                m_ptr = c.data.get();
                m_left = c.size;
                return;
            }
        }
        std::size_t size = std::max(bytes, m_next);
        if (size > m_next)   // one large block: whole huge pages
            size = (size + Huge - 1) & ~(Huge - 1);
        Chunk chunk;
        if (m_ahead.valid() && m_aheadSize >= size)
            chunk = m_ahead.get();
        else
            chunk = Chunk{allocateChunk(size), size};
        m_chunks.push_back(std::move(chunk));
        m_current = m_chunks.size() - 1;
        m_ptr = m_chunks.back().data.get();
        m_left = m_chunks.back().size;
        m_total += m_chunks.back().size;
        if (m_next < Largest)
            m_next *= 2;
        // A store that has grown large is likely to go on growing; a smaller one keeps no chunk ahead.
        if (!m_ahead.valid() && m_total >= AheadFrom) {
            try {
                m_ahead = std::async(std::launch::async,
                                     [size = m_next] {
                                         Chunk c{allocateChunk(size), size};
                                         faultIn(c.data.get(), size);
                                         return c;
                                     });
                m_aheadSize = m_next;
            } catch (const std::system_error &) {
                // No thread to spare: the next chunk is made when it is needed.
            }
        }
    }

    // Left uninitialised: every byte is written before use. Large chunks sit on huge pages, so that a
    // million rows cost a few hundred page faults instead of tens of thousands.
    static std::unique_ptr<std::byte[], Free> allocateChunk(std::size_t size)
    {
        return std::unique_ptr<std::byte[], Free>(static_cast<std::byte *>(allocateLarge(size)));
    }

    std::vector<Chunk> m_chunks;
    std::size_t m_current = 0;
    std::byte *m_ptr = nullptr;
    std::size_t m_left = 0;
    std::size_t m_next = 64 * 1024;
    std::size_t m_total = 0;
    std::future<Chunk> m_ahead;   // the next chunk, being made on another thread
    std::size_t m_aheadSize = 0;
};

inline std::string_view textOf(const char *block)
{
    std::uint32_t n = 0;
    std::memcpy(&n, block, 4);
    return {block + 4, n};
}

// The values as read of a row that has been changed since: cells and null bits.
struct Original
{
    Cell *cells;
    std::uint64_t *nulls;
};

// A row: this header, then `n` cells, `w` words of null bits and `w` words of changed-item bits.
struct Row
{
    Original *original;       // null while the row holds its values as read (or is new)
    DwItemStatus status;
    bool filtered;            // in the filter buffer
};

struct ColInfo
{
    ColumnKind kind = ColumnKind::Char;
    int width = 0;
    int scale = 0;
    bool updatable = false;
    bool key = false;
    ExprType exprType = ExprType::Text;
};

class Rows;
struct PendingUndo;

constexpr std::int64_t MsPerDay = 86400000;
// Whole units whose value x 10^4 still fits the 64-bit raw of an amount; beyond them an amount is
// not one the program can hold.
constexpr std::int64_t MaxAmount = 922337203685477;
constexpr double MaxAmountDouble = 922337203685477.0;

// The last day read, by its text: rows read in the order they were entered mostly share it.
struct DayMemo
{
    char text[10] = {};
    std::int64_t jd = -1;
};

// Date, date-time and time texts into cells (Julian day, day * 86400000 + msecs, msecs); false when
// `t` is not one. readDateTime takes only what may count as a stored date (yyyy-mm-dd, then nothing
// or a time after ' ' or 'T'); parseDateTime also what an operator or a script may give. `memo`
// spares rows that share a day reading it again.
bool parseDateTime(std::string_view t, ColumnKind kind, std::int64_t &out, DayMemo *memo = nullptr);
bool readDateTime(std::string_view t, ColumnKind kind, std::int64_t &out, DayMemo *memo = nullptr);

} // namespace dsdetail

struct DataStore::Impl
{
    using Row = dsdetail::Row;
    using Cell = dsdetail::Cell;

    std::shared_ptr<DataObject> object;
    std::vector<dsdetail::ColInfo> cols;
    int ncols = 0;
    int words = 0;             // 64-bit words per bit set

    Transaction *trans = nullptr;
    QString error;

    dsdetail::Arena arena;
    dsdetail::Arena readTexts;     // the texts of the rows as read, written by the thread that reads them
    std::vector<Row *> all;        // primary and filter buffers together, in their order
    std::vector<Row *> view;       // the primary buffer
    std::vector<Row *> filtered;   // the filter buffer
    std::vector<Row *> deleted;    // the delete buffer
    bool anyFiltered = false;      // some row of `all` may be in the filter buffer

    // What the last Retrieve read with, while the rows are still exactly those it read (no row or
    // value changed since; filtering does not count, as a read applies the filter again).
    bool readCurrent = false;
    Transaction::ChangeMark readMark;
    QList<Value> readArgs;

    QString filterText;
    std::shared_ptr<Expression> filter;
    QString sortSpec;

    // Parsed expressions by their text; a null entry remembers that the text does not parse.
    mutable std::unordered_map<std::string, std::shared_ptr<Expression>> expressions;

    // Group boundaries over the rows in view, worked out when first asked after a change.
    mutable std::uint64_t generation = 1;
    mutable std::uint64_t groupsGeneration = 0;
    mutable std::vector<std::vector<std::uint32_t>> groupFirst;   // per level: first row (0-based) of each row's group
    mutable std::vector<std::vector<std::uint32_t>> groupLast;

    struct Child
    {
        std::unique_ptr<DataStore> store;
        bool retrieved = false;
    };
    std::map<int, Child> children;   // by column index

    std::map<int, std::function<void()>> subscribers;
    int nextSubscriber = 1;

    // Update statements, prepared once per store and connection.
    struct StatementCache
    {
        sqlite3 *db = nullptr;
        Statement insert;
        Statement remove;
        std::map<std::vector<int>, Statement> updates;   // by the columns written and compared
    };
    std::unique_ptr<StatementCache> statements;

    // The rows as they were before this store's first Update in the open write transaction; the
    // transaction puts them back when it does not commit. Gone with the rows it copied.
    std::shared_ptr<dsdetail::PendingUndo> undo;
    // Called by Update before it marks rows saved; nothing when no write transaction stays open.
    void keepUndo();
    void discardUndo() { undo.reset(); }

    // Values other programs stored that the program cannot hold. They read as null (a text that is not
    // UTF-8 as its mended form), and the row is still found by the value as stored: a null cell whose
    // payload is k > 0 stands for stored[k - 1], a mended text for the entry under its block.
    struct StoredDeleter
    {
        void operator()(sqlite3_value *v) const;
    };
    std::vector<std::unique_ptr<sqlite3_value, StoredDeleter>> stored;
    std::unordered_map<const char *, std::size_t> storedTexts;
    // The value as stored behind a cell as read, or null when the cell holds it itself.
    sqlite3_value *asStored(const Cell &cell, bool null, int c) const;

    Impl();

    // --- row blocks ---
    Cell *cells(Row *r) const { return reinterpret_cast<Cell *>(r + 1); }
    const Cell *cells(const Row *r) const { return reinterpret_cast<const Cell *>(r + 1); }
    std::uint64_t *nulls(Row *r) const { return reinterpret_cast<std::uint64_t *>(cells(r) + ncols); }
    const std::uint64_t *nulls(const Row *r) const
    {
        return reinterpret_cast<const std::uint64_t *>(cells(r) + ncols);
    }
    std::uint64_t *changed(Row *r) const { return nulls(r) + words; }
    const std::uint64_t *changed(const Row *r) const { return nulls(r) + words; }
    static bool bit(const std::uint64_t *bits, int i) { return (bits[i >> 6] >> (i & 63)) & 1u; }
    static void setBit(std::uint64_t *bits, int i, bool on)
    {
        if (on)
            bits[i >> 6] |= std::uint64_t(1) << (i & 63);
        else
            bits[i >> 6] &= ~(std::uint64_t(1) << (i & 63));
    }
    bool isNull(const Row *r, int c) const { return bit(nulls(r), c); }

    Row *newRow(dsdetail::Arena &a, DwItemStatus status) const;
    Row *initRow(void *at, DwItemStatus status) const;   // a new row in storage of the row's size
    void keepOriginal(Row *r);
    const Cell *originalCells(const Row *r) const { return r->original ? r->original->cells : cells(r); }
    const std::uint64_t *originalNulls(const Row *r) const { return r->original ? r->original->nulls : nulls(r); }

    // --- values ---
    Value valueOf(const Cell &cell, bool null, int c) const;
    ExprCell exprCell(const Cell &cell, bool null, int c) const;
    ExprCell exprCell(const Row *r, int c) const { return exprCell(cells(r)[c], isNull(r, c), c); }
    // Converts a value to a cell of column c (texts into `arena`). False when the value cannot be one.
    bool toCell(const Value &v, int c, Cell &cell, bool &null, dsdetail::Arena &a) const;

    // --- helpers ---
    void setObject(std::shared_ptr<DataObject> obj);
    void clearRows();
    void changedRows();            // after any change: new generation, subscribers told, rows no longer as read
    Row *rowAt(long row, DwBuffer buffer) const;
    int column(const QString &name) const;   // 0-based, -1 when none
    ExprResolver resolver() const;
    std::shared_ptr<Expression> expression(const QString &text, QString *error = nullptr) const;
    void applyFilter(std::vector<Row *> &candidates);
    void rebuildBuffers();
    void appendRows(std::vector<Row *> &rowsIn);   // filtered, then added after every row held
    void ensureGroups() const;
    void retrieveChildren();
    int sortRows(const QString &def);
};

namespace dsdetail {

// Steps `st`, standing on its first row when rc is SQLITE_ROW, to its end and builds a row of `d`'s
// for each: row blocks in `arena`, the texts read in `texts`, and the values the columns cannot hold
// kept in `stored`/`storedTexts`. The last step's result.
int readRows(const DataStore::Impl &d, sqlite3 *db, sqlite3_stmt *st, int rc, Arena &arena, Arena &texts,
             std::vector<Row *> &rows, std::vector<std::unique_ptr<sqlite3_value, DataStore::Impl::StoredDeleter>> &stored,
             std::unordered_map<const char *, std::size_t> &storedTexts);

} // namespace dsdetail

} // namespace rt
