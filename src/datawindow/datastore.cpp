/*
 * Holds the rows of a data object in memory and serves item access, import, filter, sort, groups
 * and expressions over them. Each row is one arena block reached by pointer: "all" has the rows
 * that are not deleted, "view" and "filtered" split it by a flag in the row, and "deleted" stands
 * apart. A data object must be set before rows can be added, and SetFilter and SetSort just store
 * a definition that Filter and Sort then apply. Changes to rows end in changedRows, which raises
 * the generation that cached group ranges depend on and tells the subscribers.
 */
#include "datawindow/datastore.h"

#include "datawindow/datastore_p.h"
#include "platform/parallel.h"
#include "platform/transaction.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <string>

namespace rt {

using dsdetail::Arena;
using dsdetail::Cell;
using dsdetail::Row;

namespace {

// The rows an expression runs over, as the evaluator asks for them.
class RowsContext : public ExprContext
{
public:
    // Both references must outlive the context. Pass true for groups just when rows is the store's
    // view and ensureGroups has run, since groupRange looks up the group arrays by position in the
    // view.
    RowsContext(const DataStore::Impl &d, const std::vector<Row *> &rows, bool groups)
        : m_d(d), m_rows(rows), m_groups(groups)
    {
    }
    // Counts from 0. An index equal to the number of rows means no current row, which Evaluate
    // uses for row 0.
    void setRow(std::size_t index) { m_index = index; }

    ExprCell cell(int column) const override
    {
        if (m_index >= m_rows.size())
            return {};
        return m_d.exprCell(m_rows[m_index], column);
    }
    // Expressions count rows from 1; 0 says there is no current row.
    std::int64_t currentRow() const override { return m_index < m_rows.size() ? std::int64_t(m_index) + 1 : 0; }
    std::int64_t rowCount() const override { return std::int64_t(m_rows.size()); }
    ExprCell cellAt(std::int64_t row, int column) const override
    {
        // A row outside the list reads as null, so an expression may look before the first or past
        // the last row.
        if (row < 1 || row > std::int64_t(m_rows.size()))
            return {};
        return m_d.exprCell(m_rows[std::size_t(row - 1)], column);
    }
    bool groupRange(int level, std::int64_t &first, std::int64_t &last) const override
    {
        if (!m_groups || level < 1 || level > int(m_d.groupFirst.size()) || m_index >= m_rows.size())
            return false;
        // The group arrays hold positions from 0, while the evaluator wants rows from 1, with last
        // included.
        first = std::int64_t(m_d.groupFirst[std::size_t(level - 1)][m_index]) + 1;
        last = std::int64_t(m_d.groupLast[std::size_t(level - 1)][m_index]) + 1;
        return true;
    }
    // Only the rows in view have a generation: any other set of rows is one a caller is still sorting out.
    std::uint64_t rowsGeneration() const override { return &m_rows == &m_d.view ? m_d.generation : 0; }

private:
    const DataStore::Impl &m_d;
    // A reference and not a copy: rowsGeneration tells the view from other lists by its address.
    const std::vector<Row *> &m_rows;
    bool m_groups;
    std::size_t m_index = 0;
};

bool sameCell(const DataStore::Impl &d, const Row *a, const Row *b, int c)
{
    // Two nulls are the same, a null and a value are not. Groups need this, since rows with a null
    // key belong together.
    const bool na = d.isNull(a, c), nb = d.isNull(b, c);
    if (na || nb)
        return na == nb;
    const Cell &x = d.cells(a)[c];
    const Cell &y = d.cells(b)[c];
    switch (d.cols[std::size_t(c)].kind) {
    case ColumnKind::Char: return dsdetail::textOf(x.s) == dsdetail::textOf(y.s);
    case ColumnKind::Number: return x.d == y.d;
    default: return x.i == y.i;
    }
}

// -1, 0, 1 with null first.
int compareCells(const DataStore::Impl &d, const Row *a, const Row *b, int c)
{
    const bool na = d.isNull(a, c), nb = d.isNull(b, c);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    const Cell &x = d.cells(a)[c];
    const Cell &y = d.cells(b)[c];
    switch (d.cols[std::size_t(c)].kind) {
    case ColumnKind::Char: {
        // Texts compare by their UTF-8 bytes, without regard to locale: "Z" comes before "a".
        const int r = dsdetail::textOf(x.s).compare(dsdetail::textOf(y.s));
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    case ColumnKind::Number: return x.d < y.d ? -1 : (x.d > y.d ? 1 : 0);
    // The other kinds are kept as integers whose order is the order of the values, so dates, times
    // and decimals need no conversion.
    default: return x.i < y.i ? -1 : (x.i > y.i ? 1 : 0);
    }
}

} // namespace

// --- Impl --------------------------------------------------------------------------------------------

DataStore::Impl::Impl() = default;

namespace dsdetail {

// A copy of every row block and of the four buffers. Texts and values as read live in the arena,
// which only grows until the rows are replaced, and replacing them drops the undo.
struct PendingUndo final : TransactionParticipant
{
    DataStore::Impl *store = nullptr;
    std::vector<Row *> all, view, filtered, deleted;
    // The bytes of the rows in "all", then of those in "deleted", without gaps. The view and the
    // filtered rows are part of "all" and need no copy of their own.
    std::vector<std::byte> blocks;
    std::size_t rowBytes = 0;

    // Brings the rows back after a rollback; after a commit the copy is simply dropped. Either way
    // the store's undo is cleared, so that the next write transaction can take a new one.
    void transactionEnded(bool committed) override
    {
        DataStore::Impl &s = *store;
        const auto self = std::exchange(s.undo, nullptr);   // keeps this alive to the end
        if (committed)
            return;
        s.all = all;
        s.view = view;
        s.filtered = filtered;
        s.deleted = deleted;
        const std::byte *p = blocks.data();
        // Walks the saved lists in the order in which keepUndo wrote them. Each row goes back to
        // its old address, which still exists even for a row deleted since, because the arena
        // frees no single row.
        for (const auto *buffer : {&all, &deleted})
            for (Row *r : *buffer) {
                std::memcpy(static_cast<void *>(r), p, rowBytes);
                p += rowBytes;
            }
        s.changedRows();
    }
};

} // namespace dsdetail

// Must run before the first change inside a write transaction. Later calls return at once because
// undo is set, so a rollback goes back to the state before the first change and not the latest
// one.
void DataStore::Impl::keepUndo()
{
    if (undo || !trans || !trans->InWriteTransaction())
        return;
    auto u = std::make_shared<dsdetail::PendingUndo>();
    u->store = this;
    u->all = all;
    u->view = view;
    u->filtered = filtered;
    u->deleted = deleted;
    // A row is its header, one cell for each column and two bit sets, nulls and changed. With 70
    // columns, words is 2 and the bits take 32 bytes.
    u->rowBytes = sizeof(Row) + std::size_t(ncols) * sizeof(Cell) + std::size_t(words) * 16;
    u->blocks.resize((all.size() + deleted.size()) * u->rowBytes);
    std::byte *p = u->blocks.data();
    for (const auto *buffer : {&all, &deleted})
        for (const Row *r : *buffer) {
            std::memcpy(p, static_cast<const void *>(r), u->rowBytes);
            p += u->rowBytes;
        }
    // Kept by the store to see that a copy exists, and enlisted so that the transaction can report
    // its end.
    undo = u;
    trans->Enlist(u);
}

// The arena owns the row. Nothing frees it singly; it goes when the arena is replaced.
Row *DataStore::Impl::newRow(Arena &a, DwItemStatus status) const
{
    return initRow(a.allocate(sizeof(Row) + std::size_t(ncols) * sizeof(Cell) + std::size_t(words) * 16), status);
}

// Works on memory the caller provides, which must have room for the whole row; ImportTexts uses it
// to lay many rows into one block.
Row *DataStore::Impl::initRow(void *at, DwItemStatus status) const
{
    const std::size_t size = sizeof(Row) + std::size_t(ncols) * sizeof(Cell) + std::size_t(words) * 16;
    auto *r = static_cast<Row *>(at);
    // Zeroing also means no original, not filtered and no column changed. The null bits are then
    // set apart from this.
    std::memset(static_cast<void *>(r), 0, size);
    r->status = status;
    // Every cell starts null; the bits past the last column are never read.
    std::memset(reinterpret_cast<Cell *>(r + 1) + ncols, 0xff, std::size_t(words) * 8);
    return r;
}

// Must be called before a cell is overwritten. The first change to a row keeps its values and
// later ones find them there. New rows have nothing in the database to compare with and keep none.
void DataStore::Impl::keepOriginal(Row *r)
{
    if (r->original || r->status == DwItemStatus::New || r->status == DwItemStatus::NewModified)
        return;
    auto *o = static_cast<dsdetail::Original *>(arena.allocate(sizeof(dsdetail::Original)));
    o->cells = static_cast<Cell *>(arena.allocate(std::size_t(ncols) * sizeof(Cell)));
    o->nulls = static_cast<std::uint64_t *>(arena.allocate(std::size_t(words) * 8));
    // Copies the cells as they are. Texts are shared with the row, since a text block does not
    // change once written.
    std::memcpy(static_cast<void *>(o->cells), cells(r), std::size_t(ncols) * sizeof(Cell));
    std::memcpy(o->nulls, nulls(r), std::size_t(words) * 8);
    r->original = o;
}

Value DataStore::Impl::valueOf(const Cell &cell, bool null, int c) const
{
    // The null bit decides; what the cell holds is not looked at then.
    if (null)
        return {};
    switch (cols[std::size_t(c)].kind) {
    case ColumnKind::Char: {
        const std::string_view t = dsdetail::textOf(cell.s);
        return Value(QString::fromUtf8(t.data(), qsizetype(t.size())));
    }
    case ColumnKind::Decimal: return Value(Decimal::fromRaw(cell.i));
    case ColumnKind::Long: return Value(std::int64_t(cell.i));
    case ColumnKind::Number: return Value(cell.d);
    case ColumnKind::Date: return Value(QDate::fromJulianDay(cell.i));
    case ColumnKind::DateTime:
        // A date and time is one count of milliseconds from Julian day 0. 210866806800000 divided
        // by 86400000 gives day 2440588, 1970-01-01, and the remainder 3600000 is 01:00.
        return Value(QDateTime(QDate::fromJulianDay(cell.i / 86400000),
                               QTime::fromMSecsSinceStartOfDay(int(cell.i % 86400000))));
    case ColumnKind::Time: return Value(QTime::fromMSecsSinceStartOfDay(int(cell.i)));
    }
    return {};
}

// Unlike valueOf this copies no text: the result points into the row's text block and lasts no
// longer than the store's rows. A null cell gives an empty ExprCell.
ExprCell DataStore::Impl::exprCell(const Cell &cell, bool null, int c) const
{
    if (null)
        return {};
    ExprCell e;
    e.type = cols[std::size_t(c)].exprType;
    switch (cols[std::size_t(c)].kind) {
    case ColumnKind::Char: {
        const std::string_view t = dsdetail::textOf(cell.s);
        e.text = t.data();
        e.size = t.size();
        break;
    }
    case ColumnKind::Number: e.d = cell.d; break;
    default: e.i = cell.i; break;
    }
    return e;
}

// Drops everything tied to the old definition before taking the new one: rows have the old layout,
// and parsed expressions hold old column numbers. It does not tell subscribers; the callers do so
// with changedRows.
void DataStore::Impl::setObject(std::shared_ptr<DataObject> obj)
{
    clearRows();
    children.clear();
    expressions.clear();
    statements.reset();
    filterText.clear();
    filter.reset();
    object = std::move(obj);
    cols.clear();
    ncols = object ? int(object->columns.size()) : 0;
    // One 64-bit word holds 64 columns: 64 columns need 1 word, 65 need 2. There is at least one
    // even without columns.
    words = std::max(1, (ncols + 63) / 64);
    if (!object)
        return;
    for (const DwColumn &c : object->columns) {
        dsdetail::ColInfo ci;
        ci.kind = c.kind;
        ci.width = c.width;
        ci.scale = c.scale;
        ci.updatable = c.updatable;
        ci.key = c.key;
        ci.exprType = exprTypeOf(c.kind);
        cols.push_back(ci);
    }
    // The sort order comes from the definition, whereas the filter starts empty.
    sortSpec = object->sort;
    for (int i = 0; i < ncols; ++i) {
        const DwColumn &c = object->columns[i];
        if (c.edit.kind != DwEditStyle::Kind::DropDownDataWindow)
            continue;
        auto child = std::make_unique<DataStore>();
        // A child gets its own store, and its SetDataObject builds that one's children in turn. If
        // the definition does not load, the column simply has no child.
        if (child->SetDataObject(c.edit.dataObject) == 1) {
            if (trans)
                child->SetTransObject(*trans);
            children[i].store = std::move(child);
        }
    }
}

// Forgets the rows but keeps the definition, the filter and the sort order.
void DataStore::Impl::clearRows()
{
    // First of all, since the undo holds pointers to rows in the arena that is replaced below.
    discardUndo();
    all.clear();
    view.clear();
    filtered.clear();
    deleted.clear();
    anyFiltered = false;
    stored.clear();
    storedTexts.clear();
    // From here on every row pointer and every text taken from the old arena is invalid, so the
    // lists above must be empty by now.
    arena = Arena();
    readTexts = Arena();
    ++generation;
}

void DataStore::Impl::changedRows()
{
    ++generation;
    // The rows no longer stand as they were read. Filter saves this flag and puts it back, because
    // it only shows or hides rows.
    readCurrent = false;
    // A subscriber may unsubscribe while being told; walk a copy.
    const auto subs = subscribers;
    for (const auto &[id, fn] : subs)
        if (fn)
            fn();
}

// Rows count from 1 in every buffer. A row out of range gives null, which callers must test.
Row *DataStore::Impl::rowAt(long row, DwBuffer buffer) const
{
    const std::vector<Row *> &v = buffer == DwBuffer::Primary ? view : (buffer == DwBuffer::Filter ? filtered : deleted);
    if (row < 1 || std::size_t(row) > v.size())
        return nullptr;
    return v[std::size_t(row - 1)];
}

// Gives the position from 0, or -1 for an unknown name or a store without a definition. Blanks
// around the name are ignored.
int DataStore::Impl::column(const QString &name) const
{
    return object ? object->columnIndex(name.trimmed()) : -1;
}

// Turns names into column numbers while an expression is parsed. The numbers fit the present
// definition alone, which is why setObject empties the expression cache.
ExprResolver DataStore::Impl::resolver() const
{
    return [this](std::string_view name) -> std::optional<ExprColumn> {
        const int c = object ? object->columnIndex(QString::fromUtf8(name.data(), qsizetype(name.size()))) : -1;
        if (c < 0)
            return std::nullopt;
        return ExprColumn{c, cols[std::size_t(c)].exprType};
    };
}

std::shared_ptr<Expression> DataStore::Impl::expression(const QString &text, QString *error) const
{
    // A lone surrogate would be turned into a replacement character by toUtf8 and slip past the
    // parser's own check of its text.
    if (!text.isValidUtf16()) {
        if (error)
            *error = QStringLiteral("expression is not valid text");
        return nullptr;
    }
    const QByteArray utf8 = text.toUtf8();
    std::string key(utf8.constData(), std::size_t(utf8.size()));
    // Failures are cached too, as null pointers. The parser's own message is given the first time;
    // asking again for the same text gives the general one.
    auto it = expressions.find(key);
    if (it != expressions.end()) {
        if (!it->second && error)
            *error = QStringLiteral("the expression does not parse");
        return it->second;
    }
    std::shared_ptr<Expression> e = Expression::parse(std::string_view(key), resolver(), error);
    // A long-running store meets few distinct texts; keep the cache from growing without bound.
    if (expressions.size() > 512)
        expressions.clear();
    expressions.emplace(std::move(key), e);
    return e;
}

// Splits "all" by the filtered flags, which must be up to date. Both lists keep the order of
// "all".
void DataStore::Impl::rebuildBuffers()
{
    view.clear();
    filtered.clear();
    if (!anyFiltered) {
        // Nothing hidden: no row needs to be looked at, which on a long list is most of the cost.
        view.assign(all.begin(), all.end());
        return;
    }
    for (Row *r : all)
        (r->filtered ? filtered : view).push_back(r);
}

// Sets the flags and nothing else; the rows move between lists when the caller calls
// rebuildBuffers or, for new rows, sorts them in by flag. Candidates are either "all" itself or a
// batch not yet added.
void DataStore::Impl::applyFilter(std::vector<Row *> &candidates)
{
    const bool everyRow = &candidates == &all;
    if (!filter) {
        // If every row is meant and none is hidden, the flags are clear already and the loop is
        // saved.
        if (anyFiltered || !everyRow)
            for (Row *r : candidates)
                r->filtered = false;
        if (everyRow)
            anyFiltered = false;
        return;
    }
    // The expression sees just the candidates as its rows, so a row number or row count inside a
    // filter on new rows refers to the batch. Groups are not offered here.
    RowsContext ctx(*this, candidates, false);
    bool hid = false;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        ctx.setRow(i);
        candidates[i]->filtered = !filter->isTrue(ctx);
        hid = hid || candidates[i]->filtered;
    }
    // A full pass knows the exact answer. A batch can only add to it: if it hides nothing, older
    // hidden rows still count.
    anyFiltered = everyRow ? hid : anyFiltered || hid;
}

// Adds rows that are already built in the store's arena, at the end of the list and without
// sorting.
void DataStore::Impl::appendRows(std::vector<Row *> &rowsIn)
{
    // New rows are in view already; only a filter can hide them.
    if (filter)
        applyFilter(rowsIn);
    // Reserving the exact size would move the whole list for each small batch. At least doubling
    // it keeps the cost of many appends low.
    if (all.capacity() < all.size() + rowsIn.size())
        all.reserve(std::max(all.size() + rowsIn.size(), 2 * all.capacity()));
    all.insert(all.end(), rowsIn.begin(), rowsIn.end());
    if (!filter) {
        if (view.capacity() < view.size() + rowsIn.size())
            view.reserve(std::max(view.size() + rowsIn.size(), 2 * view.capacity()));
        view.insert(view.end(), rowsIn.begin(), rowsIn.end());
    } else {
        for (Row *r : rowsIn)
            (r->filtered ? filtered : view).push_back(r);
    }
    // The children are read before the subscribers are told, so that a subscriber can already use
    // them.
    retrieveChildren();
    changedRows();
}

void DataStore::Impl::ensureGroups() const
{
    // The ranges are worked out again when the generation has moved on. Code that changes the view
    // must therefore raise it, or callers get ranges of rows that are gone.
    if (groupsGeneration == generation)
        return;
    groupsGeneration = generation;
    const int levels = object ? int(object->groups.size()) : 0;
    groupFirst.assign(std::size_t(levels), {});
    groupLast.assign(std::size_t(levels), {});
    const std::size_t n = view.size();
    // Not reset between levels: a break of an outer group is also a break of every group inside
    // it.
    std::vector<char> breaks(n, 0);   // a group of the current level (or above) starts at row i
    for (int l = 0; l < levels; ++l) {
        const DwGroup &g = object->groups[l];
        std::vector<int> byCols;
        for (const QString &b : g.by)
            byCols.push_back(object->columnIndex(b));
        std::shared_ptr<Expression> expr;
        std::vector<Value> keys;
        if (!g.expression.isEmpty()) {
            expr = expression(g.expression);
            keys.resize(n);
            if (expr) {
                RowsContext ctx(*this, view, false);
                for (std::size_t i = 0; i < n; ++i) {
                    ctx.setRow(i);
                    keys[i] = expr->evaluateValue(ctx);
                }
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (i == 0) {
                breaks[i] = 1;
                continue;
            }
            if (breaks[i])
                continue;
            bool differs = false;
            // A row is compared with the one before it alone. If a key comes back further down, it
            // starts a new group, so the rows should be sorted by the group columns.
            for (int c : byCols)
                if (!sameCell(*this, view[i], view[i - 1], c))
                    differs = true;
            if (!g.expression.isEmpty() && !(keys[i] == keys[i - 1]))
                differs = true;
            breaks[i] = differs;
        }
        auto &first = groupFirst[std::size_t(l)];
        auto &last = groupLast[std::size_t(l)];
        first.resize(n);
        last.resize(n);
        std::uint32_t start = 0;
        // Forward for the first rows, then backward for the last ones. Breaks at rows 0 and 2 of
        // five rows give first = 0, 0, 2, 2, 2 and last = 1, 1, 4, 4, 4.
        for (std::size_t i = 0; i < n; ++i) {
            if (breaks[i])
                start = std::uint32_t(i);
            first[i] = start;
        }
        std::uint32_t end = n ? std::uint32_t(n - 1) : 0;
        for (std::size_t i = n; i-- > 0;) {
            last[i] = end;
            if (breaks[i] && i > 0)
                end = std::uint32_t(i - 1);
        }
    }
}

// Reads each child at most once. Called whenever rows are added, so a child that had no connection
// at first gets its turn later.
void DataStore::Impl::retrieveChildren()
{
    for (auto &[col, child] : children) {
        if (child.retrieved || !child.store)
            continue;
        const DataObject *o = child.store->dataObject();
        // There is nothing to read from a database here, so the child counts as done.
        if (!o || o->external) {
            child.retrieved = true;
            continue;
        }
        if (!child.store->transObject() && trans)
            child.store->SetTransObject(*trans);
        // Without a connection yet the child waits for the parent's next read or row.
        if (child.store->transObject() && child.store->transObject()->IsConnected()) {
            // Marked before the read, so that neither a failure nor a call made during the read
            // starts it again.
            child.retrieved = true;
            child.store->Retrieve();
        }
    }
}

// Takes a list such as "name A, #2 D": a name or a column number from 1, then an optional
// direction, ascending if left out. The whole list is parsed before a row moves, so -1 means the
// order is unchanged. Telling the subscribers is left to the caller.
int DataStore::Impl::sortRows(const QString &def)
{
    struct Key
    {
        int column;
        bool descending;
    };
    std::vector<Key> keys;
    for (const QString &part : def.split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(u' ');
        if (words.isEmpty() || words.size() > 2)
            return -1;
        int c = -1;
        if (words[0].startsWith(u'#')) {
            bool ok = false;
            c = words[0].mid(1).toInt(&ok) - 1;
            if (!ok || c < 0 || c >= ncols)
                return -1;
        } else {
            c = column(words[0]);
        }
        if (c < 0)
            return -1;
        bool desc = false;
        if (words.size() == 2) {
            if (words[1].compare(u"D", Qt::CaseInsensitive) == 0)
                desc = true;
            else if (words[1].compare(u"A", Qt::CaseInsensitive) != 0)
                return -1;
        }
        keys.push_back({c, desc});
    }
    // An empty definition is valid and leaves the rows in their present order.
    if (keys.empty())
        return 1;
    // Sorts the hidden rows too, so they stand in the right place when a filter shows them again.
    // Being stable, it keeps the former order of rows with equal keys.
    std::stable_sort(all.begin(), all.end(), [&](const Row *a, const Row *b) {
        for (const Key &k : keys) {
            const int r = compareCells(*this, a, b, k.column);
            // Descending turns the whole comparison round, so nulls, first in ascending order,
            // come last.
            if (r != 0)
                return k.descending ? r > 0 : r < 0;
        }
        return false;
    });
    rebuildBuffers();
    return 1;
}

// --- the definition ----------------------------------------------------------------------------------

DataStore::DataStore() : d(std::make_unique<Impl>()) {}

DataStore::DataStore(const QString &dataObjectName) : DataStore()
{
    SetDataObject(dataObjectName);
}

DataStore::~DataStore() = default;

int DataStore::SetDataObject(const QString &name)
{
    QString error;
    auto obj = DataObject::load(name, &error);
    if (!obj) {
        // A name that does not load leaves the store without a definition and without rows, not
        // with the old ones. The error is stored after that and can be read with lastError.
        d->setObject(nullptr);
        d->error = error;
        d->changedRows();
        return -1;
    }
    d->setObject(std::move(obj));
    d->error.clear();
    d->changedRows();
    return 1;
}

int DataStore::SetDataObject(std::shared_ptr<const DataObject> object)
{
    if (!object) {
        d->setObject(nullptr);
        d->changedRows();
        return -1;
    }
    // The store works on its own copy, so a Modify here does not reach the caller's object.
    d->setObject(std::make_shared<DataObject>(*object));
    d->changedRows();
    return 1;
}

QString DataStore::DataObjectName() const
{
    return d->object ? d->object->name : QString();
}

const DataObject *DataStore::dataObject() const
{
    return d->object.get();
}

QString DataStore::lastError() const
{
    return d->error;
}

// Keeps a pointer and not a copy, so the transaction must live as long as the store uses it.
int DataStore::SetTransObject(Transaction &transaction)
{
    d->trans = &transaction;
    d->readCurrent = false;
    d->statements.reset();
    // A child that was given a connection of its own keeps it.
    for (auto &[col, child] : d->children)
        if (child.store && !child.store->transObject())
            child.store->SetTransObject(transaction);
    return 1;
}

Transaction *DataStore::transObject() const
{
    return d->trans;
}

// --- rows --------------------------------------------------------------------------------------------

long DataStore::InsertRow(long before)
{
    // Inserts in front of the row "before"; 0 or a number past the end appends. With three rows in
    // view, 2 makes the new row number 2 and 9 makes it number 4. A negative number is refused.
    if (!d->object || before < 0) {
        d->error = QStringLiteral("InsertRow: no data object or a bad row");
        return -1;
    }
    Row *r = d->newRow(d->arena, DwItemStatus::New);
    for (int c = 0; c < d->ncols; ++c) {
        const Value init = d->object->columns[c].initialValue();
        bool null = true;
        Cell cell{};
        // An initial value that is missing or does not fit leaves the cell null, as newRow made
        // it. The status stays New, since the user has entered nothing yet.
        if (!init.isNull() && d->toCell(init, c, cell, null, d->arena)) {
            d->cells(r)[c] = cell;
            Impl::setBit(d->nulls(r), c, null);
        }
    }
    long row;
    if (before == 0 || std::size_t(before) > d->view.size()) {
        d->all.push_back(r);
        d->view.push_back(r);
        row = long(d->view.size());
    } else {
        Row *at = d->view[std::size_t(before - 1)];
        // Positions in "all" and in the view differ once rows are hidden, so the place is found by
        // the row itself.
        d->all.insert(std::find(d->all.begin(), d->all.end(), at), r);
        d->view.insert(d->view.begin() + (before - 1), r);
        row = before;
    }
    d->retrieveChildren();
    d->changedRows();
    return row;
}

int DataStore::DeleteRow(long row)
{
    Row *r = d->rowAt(row, DwBuffer::Primary);
    if (!r) {
        d->error = QStringLiteral("DeleteRow: no row %1").arg(row);
        return -1;
    }
    // The row leaves both lists but its memory stays in the arena, so the deleted list can go on
    // pointing to it.
    d->view.erase(d->view.begin() + (row - 1));
    d->all.erase(std::find(d->all.begin(), d->all.end(), r));
    // A row the database never saw has nothing to delete there.
    if (r->status != DwItemStatus::New && r->status != DwItemStatus::NewModified)
        d->deleted.push_back(r);
    d->changedRows();
    return 1;
}

int DataStore::RowsMove(long start, long end, DwBuffer from, DataStore &target, long before, DwBuffer to)
{
    std::vector<Row *> &source = from == DwBuffer::Primary ? d->view : from == DwBuffer::Filter ? d->filtered : d->deleted;
    // Rows can only be moved within this store, because they lie in its arena and have its column
    // layout. start and end count from 1 and both belong to the range.
    if (&target != this || start < 1 || end < start || std::size_t(end) > source.size()) {
        d->error = QStringLiteral("RowsMove: rows %1 to %2 cannot be moved").arg(start).arg(end);
        return -1;
    }
    // Copied first: source refers to one of the lists that are changed below.
    const std::vector<Row *> moving(source.begin() + (start - 1), source.begin() + end);
    if (from == DwBuffer::Delete)
        d->deleted.erase(d->deleted.begin() + (start - 1), d->deleted.begin() + end);
    else
        std::erase_if(d->all, [&](Row *r) { return std::find(moving.begin(), moving.end(), r) != moving.end(); });
    if (to == DwBuffer::Delete) {
        for (Row *r : moving)
            if (r->status != DwItemStatus::New && r->status != DwItemStatus::NewModified)
                d->deleted.push_back(r);
    } else {
        // Before the row in view at `before`, wherever it stands among the filtered rows.
        auto at = d->all.end();
        // A row that is itself being moved cannot mark the place, since it has left the list by
        // now. In that case, or without a valid row number, the rows go to the end.
        if (to == DwBuffer::Primary && before >= 1 && std::size_t(before) <= d->view.size()
            && std::find(moving.begin(), moving.end(), d->view[std::size_t(before - 1)]) == moving.end())
            at = std::find(d->all.begin(), d->all.end(), d->view[std::size_t(before - 1)]);
        for (Row *r : moving)
            r->filtered = to == DwBuffer::Filter;
        d->all.insert(at, moving.begin(), moving.end());
    }
    d->rebuildBuffers();
    d->changedRows();
    return 1;
}

// The definition, the filter and the sort order stay.
int DataStore::Reset()
{
    d->clearRows();
    d->changedRows();
    return 1;
}

long DataStore::ImportRows(const QList<QList<Value>> &rows)
{
    if (!d->object)
        return -1;
    // Convert everything first, so that a bad value adds nothing.
    std::vector<Row *> made;
    made.reserve(std::size_t(rows.size()));
    // Holds the converted rows until all of them fit. If one fails, this arena goes with them and
    // the store's own has not grown.
    Arena scratch;
    for (const QList<Value> &values : rows) {
        // A row may have fewer values than there are columns, and the rest stay null. More values
        // than columns are an error.
        if (values.size() > d->ncols) {
            d->error = QStringLiteral("ImportRows: more values than columns");
            return -1;
        }
        Row *r = d->newRow(scratch, DwItemStatus::NotModified);
        for (int c = 0; c < values.size(); ++c) {
            Cell cell{};
            bool null = true;
            if (!d->toCell(values[c], c, cell, null, scratch)) {
                d->error = QStringLiteral("ImportRows: a value does not fit column %1").arg(c + 1);
                return -1;
            }
            d->cells(r)[c] = cell;
            Impl::setBit(d->nulls(r), c, null);
        }
        made.push_back(r);
    }
    // Move the rows into the store's arena (texts again, so that the scratch arena can go).
    std::vector<Row *> rowsIn;
    rowsIn.reserve(made.size());
    for (Row *s : made) {
        Row *r = d->newRow(d->arena, DwItemStatus::NotModified);
        // Copies the cells and the null bits, which follow them directly. The changed bits behind
        // those stay clear, as the rows count as unmodified.
        std::memcpy(static_cast<void *>(d->cells(r)), d->cells(s), std::size_t(d->ncols) * sizeof(Cell) + std::size_t(d->words) * 8);
        for (int c = 0; c < d->ncols; ++c)
            if (d->cols[std::size_t(c)].kind == ColumnKind::Char && !d->isNull(r, c)) {
                const std::string_view t = dsdetail::textOf(d->cells(r)[c].s);
                // The copied cell still points into the scratch arena, which ends with this call.
                d->cells(r)[c].s = d->arena.text(t.data(), t.size());
            }
        rowsIn.push_back(r);
    }
    d->appendRows(rowsIn);
    return long(rowsIn.size());
}

namespace {

// A text block (4-byte length, then the bytes) written at `at`, and the bytes it takes in the arena.
std::size_t textBlockBytes(std::size_t size)
{
    // Rounds up to a multiple of 8 so that the next block stays aligned: 5 bytes of text take 16,
    // and 4 bytes or none take 8.
    return (size + 4 + 7) & ~std::size_t(7);
}
// Returns the address of the length and not of the characters, which is the form a cell stores.
// The counting pass of ImportTexts must use textBlockBytes for the same texts, or the blocks would
// overlap.
const char *writeTextBlock(std::byte *at, std::string_view t)
{
    const auto n = std::uint32_t(t.size());
    std::memcpy(at, &n, 4);
    if (!t.empty())
        std::memcpy(at + 4, t.data(), t.size());
    return reinterpret_cast<const char *>(at);
}

// Room for `n` items before the vector's memory is first touched, on huge pages where the system
// offers them and faulted in on several threads: the fresh pages of a list of a million rows then
// cost a few faults, not thousands in a row.
void reserveLarge(std::vector<Row *> &v, std::size_t n)
{
    // Just reserves; the size stays as it was and the caller resizes afterwards.
    if (v.capacity() >= n)
        return;
    v.reserve(n);
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t Huge = std::uintptr_t(2) << 20;
    // Only whole huge pages can be advised, so the start is rounded up and the end down. If no
    // whole page remains, the plain reserve is enough.
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(v.data() + v.size()) + Huge - 1) & ~(Huge - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(v.data() + v.capacity()) & ~(Huge - 1);
    if (end <= begin)
        return;
    madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
    const std::size_t pages = (end - begin) / Huge;
    // No more parts than pages, so that each part has at least one page to touch.
    const int parts = std::min(int(pages), parallelParts(n, std::size_t(1) << 16));
    runParts(parts, [&](int p) {
        const std::uintptr_t from = begin + partBegin(pages, parts, p) * Huge;
        const std::uintptr_t to = begin + partBegin(pages, parts, p + 1) * Huge;
        faultIn(reinterpret_cast<void *>(from), to - from);
    });
#endif
}

} // namespace

// Makes two passes, one to count bytes and one to write. The callback is thus asked twice for the
// same rows and must give the same texts both times. With many rows it is called on several
// threads at once.
long DataStore::ImportTexts(std::size_t rows, int columns, const TextsOfRows &texts)
{
    if (!d->object || columns < 1 || columns > d->ncols)
        return -1;
    for (int c = 0; c < columns; ++c)
        if (d->cols[std::size_t(c)].kind != ColumnKind::Char) {
            d->error = QStringLiteral("ImportTexts: column %1 is not a text column").arg(c + 1);
            return -1;
        }
    if (rows == 0)
        return 0;
    const std::size_t rowBytes = sizeof(Row) + std::size_t(d->ncols) * sizeof(Cell) + std::size_t(d->words) * 16;
    const std::size_t width = std::size_t(columns);
    constexpr std::size_t Run = 256;
    // The same bytes given for two columns of a row are held once: a text block never changes.
    const auto shared = [width](const std::string_view *run, std::size_t k) {
        // The first column of a row is never compared with the last one of the row before it. A
        // null text, which has no data pointer, is not shared either.
        return k % width > 0 && run[k].data() && run[k - 1].data() == run[k].data() && run[k - 1].size() == run[k].size();
    };
    // One block of the arena holds every new row and text. Each part of the rows fills its own
    // stretch of it, so the bytes of each part are counted first. Meanwhile two more parts make room
    // for the rows in the buffers: without a filter the new rows go straight in, with one they are
    // filtered first.
    const int parts = parallelParts(rows, std::size_t(1) << 16);
    std::vector<std::size_t> start(std::size_t(parts) + 1, 0);
    std::vector<Row *> rowsIn;
    const bool direct = !d->filter;
    const int extra = parts > 1 ? 2 : 0;   // a short list makes room on the calling thread
    const auto makeRoom = [&](int which) {
        // Without a filter, 0 stands for "all" and 1 for the view, so each can grow on its own
        // thread. With a filter there is one list to prepare and the second call does nothing.
        std::vector<Row *> &buffer = !direct ? rowsIn : which == 0 ? d->all : d->view;
        if (direct || which == 0) {
            reserveLarge(buffer, buffer.size() + rows);
            // The new slots are null pointers until the second pass fills them, so the lists must
            // not be read in between.
            buffer.resize(buffer.size() + rows);
        }
    };
    if (!extra) {
        makeRoom(0);
        makeRoom(1);
    }
    runParts(parts + extra, [&](int p) {
        if (p >= parts) {
            makeRoom(p - parts);
            return;
        }
        std::vector<std::string_view> run(Run * width);
        std::size_t bytes = 0;
        for (std::size_t at = partBegin(rows, parts, p), end = partBegin(rows, parts, p + 1); at < end; at += Run) {
            const std::size_t count = std::min(Run, end - at);
            // An entry the callback leaves untouched keeps a null data pointer and becomes a null
            // cell. The clearing also removes texts of the run before.
            std::fill_n(run.begin(), count * width, std::string_view());
            texts(at, count, run.data());
            bytes += count * rowBytes;
            // A null takes no space beyond its cell. An empty text that is not null still gets a
            // block of 8 bytes.
            for (std::size_t k = 0; k < count * width; ++k)
                if (run[k].data() && !shared(run.data(), k))
                    bytes += textBlockBytes(run[k].size());
        }
        // Stored one place further on, so that the sums below turn sizes into starts: parts of 100
        // and 200 bytes give 0, 100 and 300.
        start[std::size_t(p) + 1] = bytes;
    });
    for (int p = 0; p < parts; ++p)
        start[std::size_t(p) + 1] += start[std::size_t(p)];
    auto *block = static_cast<std::byte *>(d->arena.allocate(start.back()));
    // The new rows take the last slots of each list. Each part writes to its own slots and its own
    // stretch of the block, so no lock is needed.
    Row **allAt = direct ? d->all.data() + (d->all.size() - rows) : rowsIn.data();
    Row **viewAt = direct ? d->view.data() + (d->view.size() - rows) : nullptr;
    runParts(parts, [&](int p) {
        std::vector<std::string_view> run(Run * width);
        std::byte *m = block + start[std::size_t(p)];
        for (std::size_t at = partBegin(rows, parts, p), end = partBegin(rows, parts, p + 1); at < end; at += Run) {
            const std::size_t count = std::min(Run, end - at);
            std::fill_n(run.begin(), count * width, std::string_view());
            texts(at, count, run.data());
            // The texts may lie apart in memory (in some other store's rows): they are fetched a few
            // rows ahead.
            constexpr std::size_t Ahead = 32;
            // The pointer may be null for a null text; a prefetch does not fault on that.
            for (std::size_t k = 0; k < std::min(Ahead, count) * width; ++k)
                __builtin_prefetch(run[k].data());
            for (std::size_t k = 0; k < count; ++k) {
                for (std::size_t c = 0; k + Ahead < count && c < width; ++c)
                    __builtin_prefetch(run[(k + Ahead) * width + c].data());
                Row *r = d->initRow(m, DwItemStatus::NotModified);
                // The texts of a row follow straight behind it, and the next row behind them. The
                // steps must add up to what the first pass counted.
                m += rowBytes;
                Cell *cells = d->cells(r);
                for (std::size_t c = 0; c < width; ++c) {
                    const std::string_view t = run[k * width + c];
                    if (!t.data())
                        continue;
                    if (shared(run.data(), k * width + c)) {
                        // The neighbour's cell was filled one step earlier, so several equal
                        // columns in a row all end at the same block.
                        cells[c].s = cells[c - 1].s;
                    } else {
                        cells[c].s = writeTextBlock(m, t);
                        m += textBlockBytes(t.size());
                    }
                    Impl::setBit(d->nulls(r), int(c), false);
                }
                allAt[at + k] = r;
                if (viewAt)
                    viewAt[at + k] = r;
            }
        }
    });
    if (!direct) {
        // appendRows filters, adds the rows, reads the children and tells the subscribers. On the
        // direct path the rows are in the lists already and the last two steps are left.
        d->appendRows(rowsIn);
    } else {
        d->retrieveChildren();
        d->changedRows();
    }
    return long(rows);
}

long DataStore::RowCount() const
{
    return long(d->view.size());
}

long DataStore::FilteredCount() const
{
    return long(d->filtered.size());
}

long DataStore::DeletedCount() const
{
    return long(d->deleted.size());
}

// Counts hidden rows as well as those in view. Inserted rows without an entry and deleted rows are
// not part of it.
long DataStore::ModifiedCount() const
{
    long n = 0;
    for (const Row *r : d->all)
        if (r->status == DwItemStatus::DataModified || r->status == DwItemStatus::NewModified)
            ++n;
    return n;
}

// Takes the present values as the stored ones: a new row becomes an unmodified one, the kept
// originals are let go and the deleted rows are forgotten.
int DataStore::ResetUpdate()
{
    for (Row *r : d->all) {
        r->original = nullptr;
        r->status = DwItemStatus::NotModified;
        std::memset(d->changed(r), 0, std::size_t(d->words) * 8);
    }
    d->deleted.clear();
    d->changedRows();
    return 1;
}

// --- items -------------------------------------------------------------------------------------------

int DataStore::SetItem(long row, const QString &column, const Value &value)
{
    const int c = d->column(column);
    if (c < 0) {
        d->error = QStringLiteral("SetItem: no column \"%1\"").arg(column);
        return -1;
    }
    return SetItem(row, c + 1, value);
}

int DataStore::SetItem(long row, int column, const Value &value)
{
    Row *r = d->rowAt(row, DwBuffer::Primary);
    const int c = column - 1;
    if (!r || c < 0 || c >= d->ncols) {
        d->error = QStringLiteral("SetItem: no row %1 or column %2").arg(row).arg(column);
        return -1;
    }
    Cell cell{};
    bool null = true;
    // The value is converted before the row is touched, so one that does not fit leaves row and
    // status as they were.
    if (!d->toCell(value, c, cell, null, d->arena)) {
        d->error = QStringLiteral("SetItem: the value does not fit column %1").arg(d->object->columns[c].name);
        return -1;
    }
    // Must come before the cell is written, or the new value would be kept as the original.
    d->keepOriginal(r);
    d->cells(r)[c] = cell;
    Impl::setBit(d->nulls(r), c, null);
    Impl::setBit(d->changed(r), c, true);
    // A new row becomes NewModified and an unmodified one DataModified; the two modified states
    // stay. Setting the value a cell already has counts as a change too.
    if (r->status == DwItemStatus::New)
        r->status = DwItemStatus::NewModified;
    else if (r->status == DwItemStatus::NotModified)
        r->status = DwItemStatus::DataModified;
    d->changedRows();
    return 1;
}

Value DataStore::GetItem(long row, const QString &column, DwBuffer buffer, bool original) const
{
    const int c = d->column(column);
    return c < 0 ? Value() : GetItem(row, c + 1, buffer, original);
}

// Row and column count from 1. A bad row or column gives a null value and sets no error, so it
// looks like an empty cell. With original set, the values from before the change are read.
Value DataStore::GetItem(long row, int column, DwBuffer buffer, bool original) const
{
    const Row *r = d->rowAt(row, buffer);
    const int c = column - 1;
    if (!r || c < 0 || c >= d->ncols)
        return {};
    if (original)
        return d->valueOf(d->originalCells(r)[c], Impl::bit(d->originalNulls(r), c), c);
    return d->valueOf(d->cells(r)[c], d->isNull(r, c), c);
}

namespace {

QString defaultText(const Value &v)
{
    switch (v.kind()) {
    case Value::Kind::Null: return {};
    case Value::Kind::Text: return v.text();
    case Value::Kind::Long: return QString::number(v.toLong());
    case Value::Kind::Decimal: return v.toDecimal().toGeneralString();
    // 15 digits hide the rounding of binary fractions: 0.1 + 0.2 is shown as 0.3.
    case Value::Kind::Double: return QString::number(v.toDouble(), 'g', 15);
    case Value::Kind::Date: return v.date().toString(QStringLiteral("yyyy-MM-dd"));
    case Value::Kind::DateTime: return v.dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Value::Kind::Time: return v.time().toString(QStringLiteral("HH:mm:ss"));
    case Value::Kind::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    return {};
}

} // namespace

QString DataStore::GetItemString(long row, const QString &column) const
{
    const int c = d->column(column);
    // For an unknown column, a row below 1 gives the empty text and other rows give a null text.
    return c < 0 ? (row < 1 ? QStringLiteral("") : QString()) : GetItemString(row, c + 1);
}

QString DataStore::GetItemString(long row, int column) const
{
    if (!d->rowAt(row, DwBuffer::Primary))
        return QStringLiteral("");   // no such row: the empty text, not null
    return defaultText(GetItem(row, column));
}

Value DataStore::GetItemNumber(long row, const QString &column) const
{
    const Value v = GetItem(row, column);
    if (v.isNumber() || v.isNull())
        return v;
    // Text is accepted if it reads as a decimal number once the blanks around it are gone. Other
    // text, and kinds such as dates, give null.
    if (v.kind() == Value::Kind::Text) {
        if (auto dec = Decimal::parse(v.text().trimmed()))
            return Value(*dec);
    }
    return {};
}

Decimal DataStore::GetItemDecimal(long row, const QString &column) const
{
    return GetItemNumber(row, column).toDecimal();
}

QDate DataStore::GetItemDate(long row, const QString &column) const
{
    const Value v = GetItem(row, column);
    // The first ten characters are enough, so "2024-05-01 10:30:00" gives its date. Text in
    // another form gives an invalid date.
    if (v.kind() == Value::Kind::Text)
        return QDate::fromString(v.text().trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    return v.date();
}

QDateTime DataStore::GetItemDateTime(long row, const QString &column) const
{
    return GetItem(row, column).dateTime();
}

QTime DataStore::GetItemTime(long row, const QString &column) const
{
    return GetItem(row, column).time();
}

DwItemStatus DataStore::GetItemStatus(long row, int column, DwBuffer buffer) const
{
    const Row *r = d->rowAt(row, buffer);
    if (!r)
        return DwItemStatus::NotModified;
    // Column 0 asks for the row. For a single column the answer comes from its changed bit, so it
    // is either DataModified or NotModified, even in a new row.
    if (column == 0)
        return r->status;
    const int c = column - 1;
    if (c < 0 || c >= d->ncols)
        return DwItemStatus::NotModified;
    return Impl::bit(d->changed(r), c) ? DwItemStatus::DataModified : DwItemStatus::NotModified;
}

DwItemStatus DataStore::GetRowStatus(long row, DwBuffer buffer) const
{
    return GetItemStatus(row, 0, buffer);
}

// --- filter, find, sort ------------------------------------------------------------------------------

int DataStore::SetFilter(const QString &expression)
{
    // A blank text removes the filter. As with a new one, rows already here keep their place until
    // Filter is called, while rows appended later follow the new setting at once.
    if (expression.trimmed().isEmpty()) {
        d->filterText.clear();
        d->filter.reset();
        return 1;
    }
    if (!d->object)
        return -1;
    QString error;
    auto e = d->expression(expression, &error);
    if (e && e->type() != ExprType::Bool) {
        // A value that is not a condition would hide every row: refuse it like a syntax error.
        error = QStringLiteral("the expression is not a condition");
        e.reset();
    }
    // A refused expression leaves the former filter in force.
    if (!e) {
        d->error = QStringLiteral("SetFilter: %1").arg(error);
        return -1;
    }
    d->filterText = expression;
    d->filter = std::move(e);
    return 1;
}

int DataStore::Filter()
{
    if (!d->object)
        return -1;
    const bool asRead = d->readCurrent;
    // The order matters: flags first, then the lists made from them, then the subscribers, who may
    // read the rows.
    d->applyFilter(d->all);
    d->rebuildBuffers();
    d->changedRows();
    d->readCurrent = asRead;   // the same rows, shown or hidden by another filter
    return 1;
}

QString DataStore::FilterText() const
{
    return d->filterText.isEmpty() ? QStringLiteral("?") : d->filterText;
}

// Returns the row found, 0 if none matches, and -1 without a definition or if the expression is
// not a valid condition.
long DataStore::Find(const QString &expression, long start, long end) const
{
    if (!d->object)
        return -1;
    auto e = d->expression(expression);
    if (!e || e->type() != ExprType::Bool)
        return -1;
    const long n = long(d->view.size());
    if (n == 0)
        return 0;
    // Both ends are brought into range, and start after end means searching backward: with 5 rows,
    // 10 to 1 looks at rows 5 down to 1.
    start = std::clamp(start, 1L, n);
    end = std::clamp(end, 1L, n);
    RowsContext ctx(*d, d->view, !d->object->groups.isEmpty());
    if (!d->object->groups.isEmpty())
        d->ensureGroups();
    const long step = start <= end ? 1 : -1;
    // The end is tested after the row is looked at, so that it is included in both directions.
    for (long r = start;; r += step) {
        ctx.setRow(std::size_t(r - 1));
        if (e->isTrue(ctx))
            return r;
        if (r == end)
            break;
    }
    return 0;
}

int DataStore::SetSort(const QString &def)
{
    // Not checked here; a wrong definition shows when Sort returns -1.
    d->sortSpec = def;
    d->readCurrent = false;   // a read would order its rows by the new definition
    return 1;
}

int DataStore::Sort()
{
    const int rc = d->sortRows(d->sortSpec);
    if (rc == 1)
        d->changedRows();
    return rc;
}

// --- computed values and groups ----------------------------------------------------------------------

Value DataStore::Evaluate(const QString &expression, long row) const
{
    if (!d->object)
        return {};
    auto e = d->expression(expression);
    if (!e)
        return {};
    // Row 0 is allowed and means without a current row.
    if (row < 0 || std::size_t(row) > d->view.size())
        return {};
    d->ensureGroups();
    RowsContext ctx(*d, d->view, true);
    // For row 0 the index is put past the last row: columns then read as null and the current row
    // is 0, while the expression can still reach all rows by number.
    ctx.setRow(row == 0 ? d->view.size() : std::size_t(row - 1));
    return e->evaluateValue(ctx);
}

// Hands out the texts in runs of up to 256 rows and returns the number of rows, or -1 if the
// expression gives no text. With inParallel set, a plain column may be delivered from several
// threads and out of order, so "each" must allow for that. Other expressions run on the calling
// thread, in order.
long DataStore::ForEachText(const QString &expression, const std::function<void(const TextRun &)> &each, bool inParallel) const
{
    if (!d->object)
        return -1;
    constexpr std::size_t Run = 256;
    const std::size_t n = d->view.size();
    // A text column by itself is read straight from its cells.
    if (const int c = d->column(expression); c >= 0 && d->cols[std::size_t(c)].kind == ColumnKind::Char) {
        const int parts = inParallel ? parallelParts(n, std::size_t(1) << 16) : 1;
        runParts(parts, [&](int p) {
            std::string_view run[Run];
            for (std::size_t at = partBegin(n, parts, p), end = partBegin(n, parts, p + 1); at < end; at += Run) {
                const std::size_t count = std::min(Run, end - at);
                // A row's cell and null bits are fetched some rows ahead, its text (found in the
                // cell) half as far: rows lie apart in memory.
                constexpr std::size_t Ahead = 64;
                for (std::size_t k = 0; k < count; ++k) {
                    if (at + k + Ahead < end) {
                        const Row *ahead = d->view[at + k + Ahead];
                        __builtin_prefetch(&d->cells(ahead)[c]);
                        __builtin_prefetch(d->nulls(ahead) + (c >> 6));
                    }
                    if (at + k + Ahead / 2 < end)
                        __builtin_prefetch(d->cells(d->view[at + k + Ahead / 2])[c].s);
                    const Row *r = d->view[at + k];
                    // A null gives a view without a data pointer, which tells it from an empty
                    // text.
                    run[k] = d->isNull(r, c) ? std::string_view() : dsdetail::textOf(d->cells(r)[c].s);
                }
                // The last field is true here, where the views point into the rows themselves, and
                // false below, where they point into a buffer that the next run overwrites.
                each(TextRun{at, count, run, true});
            }
        });
        return long(n);
    }
    auto e = d->expression(expression);
    if (!e || e->type() != ExprType::Text)
        return -1;
    const bool groups = !d->object->groups.isEmpty();
    if (groups)
        d->ensureGroups();
    RowsContext ctx(*d, d->view, groups);
    // A result lasts only until the next row is evaluated: a run's texts are gathered in one buffer.
    std::string bytes;
    // Offsets and not pointers, because the buffer may move while it grows. The views are made
    // once the run is complete.
    std::size_t offset[Run], size[Run];
    std::string_view run[Run];
    for (std::size_t at = 0; at < n; at += Run) {
        const std::size_t count = std::min(Run, n - at);
        bytes.clear();
        for (std::size_t k = 0; k < count; ++k) {
            ctx.setRow(at + k);
            const ExprCell v = e->evaluate(ctx);
            offset[k] = v.isNull() ? std::string::npos : bytes.size();
            size[k] = v.size;
            if (!v.isNull() && v.size)
                bytes.append(v.text, v.size);
        }
        for (std::size_t k = 0; k < count; ++k)
            run[k] = offset[k] == std::string::npos ? std::string_view() : std::string_view(bytes.data() + offset[k], size[k]);
        each(TextRun{at, count, run, false});
    }
    return long(n);
}

// Finds the computed object by name and evaluates its expression for the row. An unknown name or
// another kind of object gives null.
Value DataStore::ComputeValue(const QString &name, long row) const
{
    const DwObjectDef *o = d->object ? d->object->object(name) : nullptr;
    if (!o || o->type != u"compute")
        return {};
    return Evaluate(o->expression, row);
}

int DataStore::GroupCount() const
{
    return d->object ? int(d->object->groups.size()) : 0;
}

bool DataStore::GroupRange(long row, int level, long &first, long &last) const
{
    // Level and row count from 1, and so do the results. On false, first and last are left alone.
    if (!d->object || level < 1 || level > d->object->groups.size() || row < 1 || std::size_t(row) > d->view.size())
        return false;
    d->ensureGroups();
    first = long(d->groupFirst[std::size_t(level - 1)][std::size_t(row - 1)]) + 1;
    last = long(d->groupLast[std::size_t(level - 1)][std::size_t(row - 1)]) + 1;
    return true;
}

bool DataStore::IsGroupEnd(long row, int level) const
{
    long first = 0, last = 0;
    return GroupRange(row, level, first, last) && last == row;
}

// --- children ------------------------------------------------------------------------------------------

int DataStore::GetChild(const QString &column, DataStore *&child)
{
    DataStore *c = this->child(column);
    if (!c)
        return -1;
    child = c;
    return 1;
}

DataStore *DataStore::child(const QString &column)
{
    const int c = d->column(column);
    // An unknown column is -1, which is no key here, so it ends as not found.
    auto it = d->children.find(c);
    return it == d->children.end() ? nullptr : it->second.store.get();
}

// --- definition properties ---------------------------------------------------------------------------

QString DataStore::Describe(const QString &request) const
{
    if (!d->object)
        return QStringLiteral("!");
    const QString r = request.trimmed();
    // The filter and the sort in force are kept by the store and not in the definition, so they
    // are answered before the data object is asked. This works for a request that consists of this
    // one property.
    if (r.compare(u"DataWindow.Table.Filter", Qt::CaseInsensitive) == 0)
        return FilterText();
    if (r.compare(u"DataWindow.Table.Sort", Qt::CaseInsensitive) == 0)
        return d->sortSpec.isEmpty() ? QStringLiteral("?") : d->sortSpec;
    // Evaluate('expression', row)
    if (r.startsWith(u"evaluate(", Qt::CaseInsensitive) && r.endsWith(u')')) {
        const QString inner = r.mid(9, r.size() - 10);
        // The last comma separates the row, so commas in the expression do no harm: evaluate('if(a
        // > 1, 2, 3)', 4) gives the expression if(a > 1, 2, 3) and row 4.
        const qsizetype comma = inner.lastIndexOf(u',');
        QString expr = inner.left(comma).trimmed();
        bool ok = false;
        const long row = inner.mid(comma + 1).trimmed().toLong(&ok);
        if (comma < 0 || !ok || expr.size() < 2 || (expr.front() != u'\'' && expr.front() != u'"')
            || expr.back() != expr.front())
            return QStringLiteral("!");
        expr = expr.mid(1, expr.size() - 2);
        const Value v = Evaluate(expr, row);
        return defaultText(v);
    }
    return d->object->describe(r);
}

QString DataStore::Modify(const QString &request)
{
    if (!d->object)
        return QStringLiteral("no data object");
    const QString r = request.trimmed();
    // Anchored at the start, so the filter is recognised as the first thing in a request, and
    // everything after the equals sign is its value. An unquoted filter may thus contain blanks.
    static const QRegularExpression filterKey(QStringLiteral("^DataWindow\\.Table\\.Filter\\s*=\\s*"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = filterKey.match(r); m.hasMatch()) {
        QString v;
        if (!UnquoteModifyValue(r.mid(m.capturedLength()), v))
            return QStringLiteral("Line 1 Column %1: unterminated string.").arg(r.size());
        // Column 25 is where the value starts when "DataWindow.Table.Filter=" is written without
        // blanks.
        return SetFilter(v) == 1 ? QString() : QStringLiteral("Line 1 Column 25: invalid filter.");
    }
    const QString err = d->object->modify(r);
    // A failed request changed nothing, so nobody is told.
    if (err.isEmpty())
        d->changedRows();
    return err;
}

// --- columns ---------------------------------------------------------------------------------------

int DataStore::ColumnCount() const
{
    return d->ncols;
}

// Counts from 1; an unknown name gives 0.
int DataStore::ColumnIndex(const QString &name) const
{
    return d->column(name) + 1;
}

QString DataStore::ColumnName(int column) const
{
    if (!d->object || column < 1 || column > d->ncols)
        return {};
    return d->object->columns[column - 1].name;
}

// The caller must keep the number, which is the only way to unsubscribe. Numbers go up and are not
// used again.
int DataStore::subscribe(std::function<void()> changed)
{
    const int id = d->nextSubscriber++;
    d->subscribers[id] = std::move(changed);
    return id;
}

void DataStore::unsubscribe(int id)
{
    // An unknown number has no effect. changedRows walks a copy, so a function removed during a
    // round may still be called once in that round; what it uses must live that long.
    d->subscribers.erase(id);
}

} // namespace rt
