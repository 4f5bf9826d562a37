// Reading a result set into a store's rows.
//
// A large read runs on two threads: one steps the statement and copies each row's values into a batch,
// the calling one turns the batches into rows. SQLite's work and the store's then overlap, and a
// million rows take little longer than SQLite takes to give them. The first 32,768 rows are read on the
// calling thread alone, so that the reads of most sheets start no thread.

#include "datawindow/datastore_p.h"
#include "platform/transaction.h"
#include "platform/utf8.h"

#include <sqlite3.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace rt::dsdetail {

namespace {

// One value as it came from the database.
struct Incoming
{
    int type = SQLITE_NULL;
    std::int64_t i = 0;
    double d = 0;
    std::string_view bytes;   // of a text or a blob
};

// Rows of values packed as they came: per value its type byte, then 8 bytes of an integer or a real, or
// a 4-byte length and the bytes of a text or a blob.
class Batch
{
public:
    // Large enough that handing a batch over costs little beside building its rows.
    static constexpr std::size_t MaxRows = 8192;
    static constexpr std::size_t MaxBytes = std::size_t(4) << 20;

    std::size_t rows() const { return m_rows; }

    // Copies rows from `st` while it stands on one and the batch has room; the last step's result.
    // a number there is taken as the text SQLite makes of it.
    int fill(sqlite3_stmt *st, const std::vector<char> &asText, int rc)
    {
        const int ncols = int(asText.size());
        m_rows = 0;
        // Kept in locals: written through char pointers, members would be reloaded at every value.
        char *out = m_data.get();
        char *end = out + m_capacity;
        const auto room = [&](std::size_t bytes) {
            if (std::size_t(end - out) < bytes) {
                const std::size_t used = std::size_t(out - m_data.get());
                grow(used + bytes);
                out = m_data.get() + used;
                end = m_data.get() + m_capacity;
            }
        };
        const auto put = [&out](int type, const void *value) {
            *out = char(type);
            std::memcpy(out + 1, value, 8);
            out += 9;
        };
        for (; rc == SQLITE_ROW && m_rows < MaxRows && std::size_t(out - m_data.get()) < MaxBytes;
             rc = sqlite3_step(st), ++m_rows) {
            room(9 * std::size_t(ncols));
            for (int c = 0; c < ncols; ++c) {
                // One call for the value, then the value's own: each column call does checks of its own.
                sqlite3_value *value = sqlite3_column_value(st, c);
                const int type = sqlite3_value_type(value);
                // A number in a column held as text is taken as the text SQLite makes of it.
                const int as = asText[std::size_t(c)] && type != SQLITE_NULL && type != SQLITE_BLOB ? SQLITE_TEXT : type;
                switch (as) {
                case SQLITE_INTEGER: {
                    const std::int64_t v = sqlite3_value_int64(value);
                    put(type, &v);
                    break;
                }
                case SQLITE_FLOAT: {
                    const double v = sqlite3_value_double(value);
                    put(type, &v);
                    break;
                }
                case SQLITE_TEXT:
                case SQLITE_BLOB: {
                    // A blob's bytes as they are: asking for them as text would make it a text.
                    const void *p = as == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(value))
                                                      : sqlite3_value_blob(value);
                    const auto n = std::uint32_t(p ? sqlite3_value_bytes(value) : 0);
                    room(5 + std::size_t(n) + 9 * std::size_t(ncols - c));
                    *out = char(as);
                    std::memcpy(out + 1, &n, 4);
                    Arena::copy(out + 5, static_cast<const char *>(p), n);
                    out += 5 + std::size_t(n);
                    break;
                }
                default:
                    *out++ = char(SQLITE_NULL);
                    break;
                }
            }
        }
        return rc;
    }

    // Calls take(values) for every row in the batch, `values` holding ncols values.
    template<typename Take>
    void forEachRow(int ncols, std::vector<Incoming> &values, Take &&take) const
    {
        const char *p = m_data.get();
        for (std::size_t r = 0; r < m_rows; ++r) {
            for (int c = 0; c < ncols; ++c) {
                Incoming &v = values[std::size_t(c)];
                v.type = static_cast<unsigned char>(*p++);
                switch (v.type) {
                case SQLITE_INTEGER: std::memcpy(&v.i, p, 8); p += 8; break;
                case SQLITE_FLOAT: std::memcpy(&v.d, p, 8); p += 8; break;
                case SQLITE_TEXT:
                case SQLITE_BLOB: {
                    std::uint32_t n = 0;
                    std::memcpy(&n, p, 4);
                    v.bytes = std::string_view(p + 4, n);
                    p += 4 + std::size_t(n);
                    break;
                }
                default: break;
                }
            }
            take(values.data());
        }
    }

private:
    void grow(std::size_t bytes)
    {
        // By half again, from a small start: a batch holds what its rows need and little more.
        const std::size_t capacity = std::max({std::size_t(256) << 10, bytes, m_capacity + m_capacity / 2});
        std::unique_ptr<char[]> data(new char[capacity]);
        if (m_capacity)
            std::memcpy(data.get(), m_data.get(), m_capacity);
        m_data = std::move(data);
        m_capacity = capacity;
    }

    std::unique_ptr<char[]> m_data;
    std::size_t m_capacity = 0;
    std::size_t m_rows = 0;
};

// The batches between the thread that steps the statement and the one that builds the rows.
class BatchQueue
{
public:
    // One being filled while the other is built: the building side is the faster one.
    static constexpr int Batches = 2;

    BatchQueue()
    {
        for (auto &b : m_batches)
            m_empty.push_back(&b);
    }
    Batch *firstBatch() { return &m_batches[0]; }

    // The stepping side: a batch to fill, or null once the building side has stopped.
    Batch *takeEmpty()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopped || !m_empty.empty(); });
        if (m_stopped)
            return nullptr;
        Batch *b = m_empty.front();
        m_empty.pop_front();
        return b;
    }
    void putFull(Batch *b, int rc)
    {
        {
            std::lock_guard lock(m_mutex);
            m_full.push_back(b);
            m_rc = rc;
        }
        m_changed.notify_all();
    }
    void fail(std::exception_ptr e)
    {
        {
            std::lock_guard lock(m_mutex);
            m_error = std::move(e);
            m_failed = true;
        }
        m_changed.notify_all();
    }

    // The building side: the next full batch, or null after the last one (rc then holds the last
    // step's result). Rethrows what stopped the stepping side.
    Batch *takeFull(int &rc)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_failed || !m_full.empty() || m_rc != SQLITE_ROW; });
        if (m_failed)
            std::rethrow_exception(m_error);
        rc = m_rc;
        if (m_full.empty())
            return nullptr;
        Batch *b = m_full.front();
        m_full.pop_front();
        return b;
    }
    void putEmpty(Batch *b)
    {
        {
            std::lock_guard lock(m_mutex);
            m_empty.push_back(b);
        }
        m_changed.notify_all();
    }
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
    }

private:
    Batch m_batches[Batches];
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch *> m_empty, m_full;
    int m_rc = SQLITE_ROW;
    bool m_stopped = false;
    bool m_failed = false;
    std::exception_ptr m_error;
};

// Builds the store's rows from the values read, one path per kind of column. The values a column
// cannot hold are noted, to be kept as stored once the statement is done with.
class RowBuilder
{
public:
    // A value the store keeps beside a cell: the cell reads as null (or as a mended text).
    struct Odd
    {
        Cell *cell;
        bool mendedText;
        int type;
        std::int64_t i;
        double d;
        std::string bytes;
    };

    RowBuilder(const DataStore::Impl &d, Arena &arena, Arena &texts, std::vector<Row *> &rows)
        : m_d(d), m_arena(arena), m_texts(texts), m_rows(rows)
    {
        for (int c = 0; c < d.ncols; ++c) {
            const ColumnKind kind = d.cols[std::size_t(c)].kind;
            auto group = std::find_if(m_columnsByKind.begin(), m_columnsByKind.end(),
                                      [kind](const auto &g) { return g.first == kind; });
            if (group == m_columnsByKind.end())
                group = m_columnsByKind.insert(group, {kind, {}});
            group->second.push_back(c);
        }
    }

    // A row's cells are read kind by kind, so that the branch on the kind goes the same way for all
    // the cells of one kind in turn.
    void take(const Incoming *values)
    {
        Row *r = m_d.newRow(m_arena, DwItemStatus::NotModified);
        Cell *cells = m_d.cells(r);
        std::uint64_t *nulls = m_d.nulls(r);
        for (const auto &[kind, columns] : m_columnsByKind)
            for (int c : columns)
                if (values[c].type != SQLITE_NULL)
                    read(kind, cells[c], nulls, c, values[c]);
        m_rows.push_back(r);
    }

    std::vector<Odd> &odd() { return m_odd; }

private:
    static void held(std::uint64_t *nulls, int c) { nulls[c >> 6] &= ~(std::uint64_t(1) << (c & 63)); }

    // One value that is not null, the odd ones included.
    void read(ColumnKind kind, Cell &cell, std::uint64_t *nulls, int c, const Incoming &v)
    {
        const int type = v.type;
        bool ok = true;
        bool mended = false;
        switch (kind) {
        case ColumnKind::Char:
            if (type != SQLITE_BLOB && isValidUtf8(v.bytes)) {
                cell.s = m_texts.text(v.bytes.data(), v.bytes.size());
            } else {
                // Shown with replacement characters; found by the bytes as stored.
                const QByteArray m = QString::fromUtf8(v.bytes.data(), qsizetype(v.bytes.size())).toUtf8();
                cell.s = m_texts.text(m.constData(), std::size_t(m.size()));
                mended = true;
            }
            break;
        case ColumnKind::Decimal:
            if (type == SQLITE_INTEGER) {
                ok = v.i >= -MaxAmount && v.i <= MaxAmount;
                cell.i = ok ? v.i * Decimal::One : 0;
            } else if (type == SQLITE_FLOAT) {
                ok = v.d >= -MaxAmountDouble && v.d <= MaxAmountDouble;   // false for NaN and the infinities
                cell.i = ok ? std::llround(v.d * double(Decimal::One)) : 0;
            } else {
                ok = false;
            }
            break;
        case ColumnKind::Long:
            if (type == SQLITE_INTEGER) {
                ok = v.i >= INT32_MIN && v.i <= INT32_MAX;
                cell.i = ok ? v.i : 0;
            } else if (type == SQLITE_FLOAT) {
                ok = v.d >= double(INT32_MIN) && v.d <= double(INT32_MAX) && v.d == std::trunc(v.d);
                cell.i = ok ? std::int64_t(v.d) : 0;
            } else {
                ok = false;
            }
            break;
        case ColumnKind::Number:
            ok = type == SQLITE_INTEGER || (type == SQLITE_FLOAT && std::isfinite(v.d));
            cell.d = ok ? (type == SQLITE_INTEGER ? double(v.i) : v.d) : 0;
            break;
        case ColumnKind::Date:
        case ColumnKind::DateTime:
        case ColumnKind::Time:
            ok = type == SQLITE_TEXT && readDateTime(v.bytes, kind, cell.i, &m_day);
            if (!ok)
                cell.i = 0;
            break;
        }
        // A value the column's type cannot hold reads as null, as a mistyped cell would.
        if (ok)
            held(nulls, c);
        if (!ok || mended)
            m_odd.push_back(Odd{&cell, mended, type, v.i, v.d, std::string(v.bytes)});
    }

    const DataStore::Impl &m_d;
    Arena &m_arena;
    Arena &m_texts;   // the texts as read, apart from the row blocks so that a pass over the rows stays dense
    std::vector<Row *> &m_rows;
    std::vector<std::pair<ColumnKind, std::vector<int>>> m_columnsByKind;
    DayMemo m_day;   // rows read in the order they were entered share their days
    std::vector<Odd> m_odd;
};

// Steps `st`, standing on its first row when rc is SQLITE_ROW, to its end, and gives every row to
// `builder`; the last step's result. Past the first batch the stepping runs on a thread of its own
// while this one builds; nothing else may use the connection meanwhile.
int stepAndBuild(sqlite3 *db, sqlite3_stmt *st, int rc, const DataStore::Impl &d, RowBuilder &builder)
{
    const int ncols = d.ncols;
    std::vector<char> asText;
    for (const auto &c : d.cols)
        asText.push_back(c.kind == ColumnKind::Char);
    BatchQueue queue;
    std::vector<Incoming> values(std::size_t(std::max(ncols, 1)));
    const auto build = [&](const Batch &b) { b.forEachRow(ncols, values, [&](const Incoming *v) { builder.take(v); }); };
    sqlite3_mutex *mutex = sqlite3_db_mutex(db);
    // One batch stepped and built on this thread: the first ones always, all of them without a thread
    // to spare or with a library built for one thread only.
    const auto stepHere = [&] {
        Batch *b = queue.firstBatch();
        sqlite3_mutex_enter(mutex);
        rc = b->fill(st, asText, rc);
        sqlite3_mutex_leave(mutex);
        build(*b);
    };
    // The first rows are read on this thread alone, so that a read of some thousand rows, such as a
    // statistics sheet's, starts no thread: starting it and handing over would cost more than it saves.
    constexpr std::size_t AloneRows = 4 * Batch::MaxRows;
    std::size_t alone = 0;
    do {
        stepHere();
        alone += queue.firstBatch()->rows();
    } while (rc == SQLITE_ROW && alone < AloneRows);
    if (rc != SQLITE_ROW)
        return rc;
    if (!sqlite3_threadsafe()) {
        while (rc == SQLITE_ROW)
            stepHere();
        return rc;
    }
    std::thread stepper;
    try {
        stepper = std::thread([&queue, &asText, st, mutex, rc] {
            try {
                int last = rc;
                sqlite3_mutex_enter(mutex);
                while (last == SQLITE_ROW) {
                    Batch *b = queue.takeEmpty();
                    if (!b)
                        break;
                    last = b->fill(st, asText, last);
                    queue.putFull(b, last);
                }
                sqlite3_mutex_leave(mutex);
            } catch (...) {
                sqlite3_mutex_leave(mutex);
                queue.fail(std::current_exception());
            }
        });
    } catch (const std::system_error &) {
        while (rc == SQLITE_ROW)
            stepHere();
        return rc;
    }
    // The stepping thread is told to stop and waited for however this one leaves.
    struct Join
    {
        BatchQueue &queue;
        std::thread &thread;
        ~Join()
        {
            queue.stop();
            thread.join();
        }
    } join{queue, stepper};
    while (Batch *b = queue.takeFull(rc)) {
        build(*b);
        queue.putEmpty(b);
    }
    return rc;
}

// The values as stored behind the odd cells, made again from their bytes once the read is over.
void keepStored(sqlite3 *db, std::vector<RowBuilder::Odd> &odd,
                std::vector<std::unique_ptr<sqlite3_value, DataStore::Impl::StoredDeleter>> &stored,
                std::unordered_map<const char *, std::size_t> &storedTexts)
{
    if (odd.empty())
        return;
    Statement select(db, u"SELECT ?1");
    sqlite3_stmt *st = select.get();
    if (!st)
        return;
    for (const RowBuilder::Odd &o : odd) {
        sqlite3_reset(st);
        switch (o.type) {
        case SQLITE_INTEGER: sqlite3_bind_int64(st, 1, o.i); break;
        case SQLITE_FLOAT: sqlite3_bind_double(st, 1, o.d); break;
        case SQLITE_TEXT: sqlite3_bind_text(st, 1, o.bytes.data(), int(o.bytes.size()), SQLITE_TRANSIENT); break;
        default:
            if (o.bytes.empty())
                sqlite3_bind_zeroblob(st, 1, 0);
            else
                sqlite3_bind_blob(st, 1, o.bytes.data(), int(o.bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        sqlite3_value *copy = sqlite3_step(st) == SQLITE_ROW ? sqlite3_value_dup(sqlite3_column_value(st, 0)) : nullptr;
        if (!copy)
            continue;
        stored.emplace_back(copy);
        if (o.mendedText)
            storedTexts.emplace(o.cell->s, stored.size() - 1);
        else
            o.cell->i = std::int64_t(stored.size());
    }
}

} // namespace

int readRows(const DataStore::Impl &d, sqlite3 *db, sqlite3_stmt *st, int rc, Arena &arena, Arena &texts,
             std::vector<Row *> &rows, std::vector<std::unique_ptr<sqlite3_value, DataStore::Impl::StoredDeleter>> &stored,
             std::unordered_map<const char *, std::size_t> &storedTexts)
{
    RowBuilder builder(d, arena, texts, rows);
    rc = stepAndBuild(db, st, rc, d, builder);
    if (rc == SQLITE_DONE)
        keepStored(db, builder.odd(), stored, storedTexts);
    return rc;
}

} // namespace rt::dsdetail
