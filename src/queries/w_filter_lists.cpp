// The column catalogue (read once from the caller's description) and the value list (the distinct
// values of one column of the caller's rows).

#include "queries/w_filter.h"

#include "datawindow/datastore.h"
#include "datawindow/datawindow.h"
#include "platform/format.h"
#include "platform/functions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace queries {

void w_filter::of_getcol()
{
    if (!idw_befilter || !idw_collabel)
        return;
    const auto describe = [&](const QString &request) { return rt::Trim(idw_befilter->Describe(request)); };
    const int li_colcount = rt::Integer(idw_befilter->Describe(QStringLiteral("DataWindow.Column.Count"))).value_or(0);

    for (int li_i = 1; li_i <= li_colcount; ++li_i) {
        const QString ls_colname = describe(u'#' + QString::number(li_i) + QStringLiteral(".name"));
        // A header text with a tag is listed under its tag, else under its caption; a column without
        // a header text ("!") is not listed.
        QString ls_collabel = describe(ls_colname + QStringLiteral("_t.tag"));
        if (ls_collabel.isEmpty() || ls_collabel == u"?")
            ls_collabel = describe(ls_colname + QStringLiteral("_t.text"));
        if (ls_collabel == u"!")
            continue;
        const QString ls_coldatatype = describe(ls_colname + QStringLiteral(".coltype"));
        const QString ls_editstyle = describe(ls_colname + QStringLiteral(".edit.style"));
        QString ls_editformat = describe(ls_colname + QStringLiteral(".format"));
        if (ls_editformat == u"[general]")
            ls_editformat = QStringLiteral("");

        const long li_row = idw_collabel->InsertRow(0);
        idw_collabel->SetItem(li_row, QStringLiteral("col_name"), textValue(ls_colname));
        idw_collabel->SetItem(li_row, QStringLiteral("col_label"), textValue(ls_collabel));
        idw_collabel->SetItem(li_row, QStringLiteral("col_type"), textValue(ls_coldatatype));
        idw_collabel->SetItem(li_row, QStringLiteral("col_editstyle"), textValue(ls_editstyle));
        idw_collabel->SetItem(li_row, QStringLiteral("col_editformat"), textValue(ls_editformat));
        if (ls_editstyle == u"dddw") {
            idw_collabel->SetItem(li_row, QStringLiteral("col_dddwdispcol"),
                                  textValue(describe(ls_colname + QStringLiteral(".dddw.displaycolumn"))));
            idw_collabel->SetItem(li_row, QStringLiteral("col_dddwdatacol"),
                                  textValue(describe(ls_colname + QStringLiteral(".dddw.datacolumn"))));
        }
        if (ls_editstyle == u"ddlb")
            idw_collabel->SetItem(li_row, QStringLiteral("col_ddlbvalues"),
                                  textValue(describe(ls_colname + QStringLiteral(".values"))));
    }
    m_collabelRow = idw_collabel->RowCount() > 0 ? 1 : 0;
}

namespace {

// The display text of a stored value in a code table ("display\tvalue/…"): the first occurrence of
// the value text decides; when it follows a TAB, the entry's display text is everything between the
// "/" before it (or the table's start) and that TAB.
QString codeTableDisplay(const QString &values, const QString &data)
{
    if (data.isEmpty())
        return data;
    const qsizetype at = values.indexOf(data);
    if (at <= 0 || values[at - 1] != u'\t')
        return data;
    const QString before = values.left(at - 1);
    const qsizetype slash = before.lastIndexOf(u'/');
    return slash < 0 ? before : before.mid(slash + 1);
}

} // namespace

namespace {

// The distinct display texts in the order first met, each with the value text of the row that
// produced it. Texts are kept as UTF-8 bytes in one pool and found through an open-addressing table
// of their hashes, so n rows cost n look-ups and no QString or allocation per row.
class DistinctTexts
{
public:
    // Room for `rows` distinct texts from the start: a table that never grows is never copied, and
    // the pages of a large one that few values reach are never touched.
    explicit DistinctTexts(std::size_t rows)
    {
        m_entries.reserve(rows);
        m_pending.reserve(Batch);
        std::size_t size = 1024;
        while (size < 2 * rows)
            size *= 2;
        resize(size);
    }

    // Texts are taken in small batches: their bytes go to the pool at once and the table slot of
    // each is fetched ahead, so that a list of a million values does not wait for memory a million
    // times in a row. A text already met is dropped from the pool again.
    void add(std::string_view display, std::string_view value)
    {
        const std::uint64_t full = std::hash<std::string_view>{}(display);
        Entry e{std::uint32_t(full ^ (full >> 32)), std::uint32_t(m_pool.size()), std::uint32_t(display.size()),
                std::uint32_t(m_pool.size()), std::uint32_t(value.size())};
        m_pool.append(display);
        if (value.data() != display.data() || value.size() != display.size()) {
            e.value = std::uint32_t(m_pool.size());
            m_pool.append(value);
        }
        if (2 * (m_entries.size() + m_pending.size() + 1) > m_size)
            resize(2 * m_size);
        __builtin_prefetch(&m_slots[e.hash & (m_size - 1)]);
        m_pending.push_back(e);
        if (m_pending.size() == Batch)
            flush();
    }

    // The entries in order, once every text has been added.
    std::size_t size()
    {
        flush();
        return m_entries.size();
    }
    std::string_view display(std::size_t i) const { return text(m_entries[i].display, m_entries[i].displaySize); }
    std::string_view value(std::size_t i) const
    {
        const Entry &e = m_entries[i];
        // The same bytes when the value text is the display text, so that the list holds them once.
        return e.value == e.display && e.valueSize == e.displaySize ? display(i) : text(e.value, e.valueSize);
    }

private:
    static constexpr std::size_t Batch = 16;

    struct Entry
    {
        std::uint32_t hash;
        std::uint32_t display, displaySize, value, valueSize;   // places in the pool
    };
    // A text of the pool; never null, so that an empty value text stays a text.
    std::string_view text(std::uint32_t at, std::uint32_t size) const
    {
        return size ? std::string_view(m_pool.data() + at, size) : std::string_view("", 0);
    }

    // Enters the pending texts in their order; each one's bytes move down over those dropped before it.
    void flush()
    {
        if (m_pending.empty())
            return;
        std::uint32_t write = m_pending.front().display;
        const std::size_t mask = m_size - 1;
        for (Entry e : m_pending) {
            const std::string_view display = text(e.display, e.displaySize);
            std::size_t i = e.hash & mask;
            bool known = false;
            for (;; i = (i + 1) & mask) {
                const std::uint64_t slot = m_slots[i];
                if (slot == 0)
                    break;
                if (std::uint32_t(slot >> 32) == e.hash) {
                    const Entry &k = m_entries[std::uint32_t(slot) - 1];
                    if (text(k.display, k.displaySize) == display) {
                        known = true;
                        break;
                    }
                }
            }
            if (known)
                continue;
            const std::uint32_t bytes = e.displaySize + (e.value != e.display ? e.valueSize : 0);
            if (write != e.display) {
                std::memmove(m_pool.data() + write, m_pool.data() + e.display, bytes);
                e.value = e.value != e.display ? write + e.displaySize : write;
                e.display = write;
            }
            write += bytes;
            m_slots[i] = (std::uint64_t(e.hash) << 32) | std::uint64_t(m_entries.size() + 1);
            m_entries.push_back(e);
        }
        m_pool.resize(write);
        m_pending.clear();
    }

    // A slot holds an entry's number (from 1) and its 32-bit hash, so that a probe seldom has to
    // look at an entry's bytes and the table grows without them.
    // A large table sits on huge pages where the system offers them: its slots are reached at
    // random, and small pages would cost a page fault and a TLB miss for nearly every one.
    static std::uint64_t *allocateSlots(std::size_t size)
    {
        const std::size_t bytes = size * sizeof(std::uint64_t);
        constexpr std::size_t Huge = std::size_t(2) << 20;
        void *p = nullptr;
#ifdef MADV_HUGEPAGE
        if (bytes >= Huge && bytes % Huge == 0 && (p = std::aligned_alloc(Huge, bytes)))
            madvise(p, bytes, MADV_HUGEPAGE);
#endif
        if (!p)
            p = std::malloc(bytes);
        if (!p)
            throw std::bad_alloc();
        std::memset(p, 0, bytes);
        return static_cast<std::uint64_t *>(p);
    }
    void resize(std::size_t size)
    {
        Slots table(allocateSlots(size));
        const std::size_t mask = size - 1;
        for (std::size_t k = 0; k < m_size; ++k) {
            const std::uint64_t slot = m_slots[k];
            if (slot == 0)
                continue;
            std::size_t i = std::uint32_t(slot >> 32) & mask;
            while (table[i] != 0)
                i = (i + 1) & mask;
            table[i] = slot;
        }
        m_slots = std::move(table);
        m_size = size;
    }
    struct Free
    {
        void operator()(std::uint64_t *p) const { std::free(p); }
    };
    using Slots = std::unique_ptr<std::uint64_t[], Free>;

    std::string m_pool;
    std::vector<Entry> m_entries;
    std::vector<Entry> m_pending;
    Slots m_slots;
    std::size_t m_size = 0;
};

std::string utf8(const QString &s)
{
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), std::size_t(b.size()));
}

} // namespace

// One pass over the caller's rows. The value text of every row comes from one expression parsed
// once (String(column, format) or the column itself) as UTF-8; a code table's or a drop-down
// child's display text is worked out once per distinct value, not per row.
void w_filter::of_getdata()
{
    if (!idw_befilter || !idw_collabel || !idw_coldata)
        return;
    if (m_collabelRow <= 0 || idw_collabel->RowCount() == 0)
        return;
    const QString ls_colname = dw_filter->GetItemString(dw_filter->GetRow(), QStringLiteral("filter_colname"));
    const long li_row = catalogueRowOf(ls_colname);
    if (li_row == 0)
        return;
    m_collabelRow = li_row;

    const auto catalogue = [&](const char *column) {
        return rt::Trim(idw_collabel->GetItemString(li_row, QString::fromUtf8(column)));
    };
    const QString ls_coldatatype = catalogue("col_type");
    const QString ls_editformat = catalogue("col_editformat");
    const QString ls_editstyle = catalogue("col_editstyle");
    idw_coldata->Reset();

    const QString head = rt::Lower(ls_coldatatype).left(4);
    const bool hasFormat = !ls_editformat.isEmpty();

    // Display texts by value text: a code table's entry, or the drop-down child's display column.
    const bool ddlb = ls_editstyle == u"ddlb";
    const bool dddw = ls_editstyle == u"dddw";
    const QString ls_ddlbvalues = ddlb ? catalogue("col_ddlbvalues") : QString();
    std::unordered_map<std::string, std::string> display;
    if (dddw) {
        rt::DataStore *ldw_data = nullptr;
        idw_befilter->GetChild(ls_colname, ldw_data);
        if (ldw_data) {
            const QString ls_dddwdispcol = catalogue("col_dddwdispcol");
            const QString ls_dddwdatacol = catalogue("col_dddwdatacol");
            for (long r = 1, n = ldw_data->RowCount(); r <= n; ++r) {
                const QString key = ldw_data->GetItemString(r, ls_dddwdatacol);
                if (!key.isNull())
                    display.try_emplace(utf8(key), utf8(ldw_data->GetItemString(r, ls_dddwdispcol)));
            }
        }
    }
    const auto displayOf = [&](std::string_view value) -> std::string_view {
        if (!ddlb && !dddw)
            return value;
        auto it = display.find(std::string(value));
        if (it != display.end())
            return it->second;
        if (dddw)
            return {};   // no child row holds it: not offered
        const QString shown = codeTableDisplay(ls_ddlbvalues, QString::fromUtf8(value.data(), qsizetype(value.size())));
        return display.emplace(std::string(value), utf8(shown)).first->second;
    };

    // The value text as the filter compares it: a text column as stored, a date as its date text,
    // a number in the runtime's number text; each through the column's display format when it has one.
    const QString formatLiteral = u'\'' + rt::TildeEscape(hasFormat ? ls_editformat : QStringLiteral("yyyy-mm-dd"), u'\'') + u'\'';
    QString valueText;
    if (head == u"char")
        valueText = hasFormat ? QStringLiteral("String(") + ls_colname + u',' + formatLiteral + u')' : ls_colname;
    else if (head == u"date" || hasFormat)
        valueText = QStringLiteral("String(") + ls_colname + u',' + formatLiteral + u')';
    else
        valueText = QStringLiteral("String(") + ls_colname + u')';

    rt::DataStore *caller = idw_befilter->store();
    DistinctTexts values(caller ? std::size_t(caller->RowCount()) : 0);
    const long visited = caller ? caller->ForEachText(valueText, [&](long, std::string_view ls_filterdata) {
        const std::string_view ls_data = displayOf(ls_filterdata);
        if (!ls_data.empty())
            values.add(ls_data, ls_filterdata);
    })
                                : -1;
    if (visited < 0)
        return;
    const std::size_t n = values.size();
    if (n > 0)
        idw_coldata->ImportTexts(n, 2, [&](std::size_t i, int c) { return c == 0 ? values.display(i) : values.value(i); });
    // Whatever the list offers can be typed too: the value field is as long as its widest entry.
    std::size_t widest = ValueFieldBytes;
    for (std::size_t i = 0; i < n; ++i)
        widest = std::max(widest, rt::cp936Length(values.display(i)));
    if (int(widest) != m_valueLimit) {
        dw_filter->Modify(QStringLiteral("filter_coldata.dddw.limit=") + QString::number(widest));
        m_valueLimit = int(widest);
    }
}

} // namespace queries
