// The column catalogue (read once from the caller's description) and the value list (the distinct
// values of one column of the caller's rows).

#include "queries/w_filter.h"

#include "datawindow/datastore.h"
#include "datawindow/datawindow.h"
#include "platform/format.h"
#include "platform/functions.h"
#include "platform/largememory.h"
#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// Storage for a few large arrays of one list, on huge pages where the system offers them.
template <class T>
using Large = std::unique_ptr<T[], rt::FreeLarge>;

template <class T>
Large<T> allocateLarge(std::size_t count, bool zeroed)
{
    const std::size_t bytes = std::max<std::size_t>(count, 1) * sizeof(T);
    void *p = rt::allocateLarge(bytes);
    if (zeroed)
        std::memset(p, 0, bytes);
    return Large<T>(static_cast<T *>(p));
}

// A 32-bit hash of a text, never 0 (0 marks "no text"): a short text takes two loads and two
// multiplications, a longer one a multiplication more per 16 bytes.
std::uint64_t load64(const char *p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
std::uint64_t load32(const char *p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
std::uint64_t mix(std::uint64_t a, std::uint64_t b)
{
    const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
    return std::uint64_t(r) ^ std::uint64_t(r >> 64);
}
std::uint32_t hashText(std::string_view t)
{
    constexpr std::uint64_t K0 = 0xa0761d6478bd642full, K1 = 0xe7037ed1a0b428dbull, K2 = 0x8ebc6af09c88c6e3ull;
    const char *p = t.data();
    const std::size_t n = t.size();
    std::uint64_t h = K2 ^ n, a = 0, b = 0;
    if (n > 16) {
        std::size_t i = 0;
        for (; n - i > 16; i += 16)
            h = mix(load64(p + i) ^ K0, load64(p + i + 8) ^ h);
        a = load64(p + n - 16);
        b = load64(p + n - 8);
    } else if (n >= 8) {
        a = load64(p);
        b = load64(p + n - 8);
    } else if (n >= 4) {
        a = load32(p);
        b = load32(p + n - 4);
    } else if (n > 0) {
        a = (std::uint64_t(std::uint8_t(p[0])) << 16) | (std::uint64_t(std::uint8_t(p[n / 2])) << 8) | std::uint8_t(p[n - 1]);
    }
    const std::uint64_t r = mix(mix(a ^ K0, b ^ K1 ^ h), K2);
    const auto h32 = std::uint32_t(r ^ (r >> 32));
    return h32 ? h32 : 1;
}

// A text of the list: up to 12 bytes in place (most values are that short, and the list then needs
// not go back to the rows for them), a longer one as a view of bytes that stay put.
class Text
{
public:
    static constexpr std::size_t Inline = 12;
    void set(std::string_view t)
    {
        m_size = std::uint32_t(t.size());
        if (t.size() > Inline) {
            const char *at = t.data();
            std::memcpy(m_bytes, &at, sizeof at);
        } else if (!t.empty()) {
            std::memcpy(m_bytes, t.data(), t.size());
        }
    }
    std::string_view view() const
    {
        if (m_size <= Inline)
            return {m_bytes, m_size};
        const char *at;
        std::memcpy(&at, m_bytes, sizeof at);
        return {at, m_size};
    }
    std::size_t size() const { return m_size; }

private:
    char m_bytes[Inline];
    std::uint32_t m_size;
};
static_assert(sizeof(Text) == 16);

// Marks in `first` every entry i of `texts` (hash[i] 0: no text) that no entry before it equals.
// The entries are split by their hash over a few threads, each with its own small table, so that a
// million texts are found in tables that stay in the cores' caches.
void markFirst(const Text *texts, const std::uint32_t *hash, std::size_t n, std::uint8_t *first)
{
    const int parts = rt::parallelThreads(n, std::size_t(1) << 16);
    std::memset(first, 0, n);
    rt::runParts(parts, [&](int p) {
        // A slot holds an entry's number (from 1) and its hash, so that a probe seldom has to look
        // at an entry's bytes and the table grows without them.
        // Filled to at most 5/8 before it grows; the texts of a part are about n / parts.
        std::size_t size = 1024;
        while (5 * size < 8 * (n / std::size_t(parts) + n / std::size_t(parts) / 32))
            size *= 2;
        Large<std::uint64_t> table = allocateLarge<std::uint64_t>(size, true);
        std::size_t used = 0;
        const auto grow = [&] {
            Large<std::uint64_t> bigger = allocateLarge<std::uint64_t>(2 * size, true);
            const std::size_t mask = 2 * size - 1;
            for (std::size_t k = 0; k < size; ++k)
                if (const std::uint64_t slot = table[k]) {
                    std::size_t i = std::uint32_t(slot >> 32) & mask;
                    while (bigger[i] != 0)
                        i = (i + 1) & mask;
                    bigger[i] = slot;
                }
            table = std::move(bigger);
            size *= 2;
        };
        const auto mine = [&](std::uint32_t h) {
            return (h != 0) & (int((std::uint64_t(h) * std::uint64_t(parts)) >> 32) == p);
        };
        // Entries are taken in small batches whose slots are fetched ahead, so that a long list does
        // not wait for memory once per entry in a row.
        constexpr std::size_t Batch = 16;
        std::size_t batch[Batch];
        std::size_t pending = 0;
        const auto enter = [&] {
            const std::size_t mask = size - 1;
            for (std::size_t b = 0; b < pending; ++b) {
                const std::size_t e = batch[b];
                const std::uint32_t h = hash[e];
                std::size_t i = h & mask;
                bool known = false;
                for (;; i = (i + 1) & mask) {
                    const std::uint64_t slot = table[i];
                    if (slot == 0)
                        break;
                    if (std::uint32_t(slot >> 32) == h && texts[std::uint32_t(slot) - 1].view() == texts[e].view()) {
                        known = true;
                        break;
                    }
                }
                if (!known) {
                    table[i] = (std::uint64_t(h) << 32) | std::uint64_t(e + 1);
                    first[e] = 1;
                    ++used;
                }
            }
            pending = 0;
        };
        // The entries of this part are picked out a block at a time without a branch per entry.
        constexpr std::size_t Block = 256;
        std::uint32_t picked[Block];
        for (std::size_t from = 0; from < n; from += Block) {
            std::size_t count = 0;
            for (std::size_t e = from, end = std::min(n, from + Block); e < end; ++e) {
                picked[count] = std::uint32_t(e);
                count += mine(hash[e]);
            }
            for (std::size_t k = 0; k < count; ++k) {
                const std::size_t e = picked[k];
                if (8 * (used + pending + 1) > 5 * size) {
                    enter();
                    grow();
                }
                __builtin_prefetch(&table[hash[e] & (size - 1)]);
                batch[pending++] = e;
                if (pending == Batch)
                    enter();
            }
        }
        enter();
    });
}

// Entry numbers in order.
struct Entries
{
    Large<std::uint32_t> at;
    std::size_t size = 0;
    std::uint32_t operator[](std::size_t j) const { return at[j]; }
};

// The entries of `texts` that are the first of their text, in order.
Entries firstOfEach(const Text *texts, const std::uint32_t *hash, std::size_t n)
{
    Large<std::uint8_t> first = allocateLarge<std::uint8_t>(n, false);
    markFirst(texts, hash, n, first.get());
    const int parts = rt::parallelParts(n, std::size_t(1) << 18);
    std::vector<std::size_t> start(std::size_t(parts) + 1, 0);
    rt::runParts(parts, [&](int p) {
        std::size_t count = 0;
        for (std::size_t e = rt::partBegin(n, parts, p), end = rt::partBegin(n, parts, p + 1); e < end; ++e)
            count += first[e];
        start[std::size_t(p) + 1] = count;
    });
    for (int p = 0; p < parts; ++p)
        start[std::size_t(p) + 1] += start[std::size_t(p)];
    Entries out{allocateLarge<std::uint32_t>(start.back(), false), start.back()};
    rt::runParts(parts, [&](int p) {
        std::uint32_t *at = out.at.get() + start[std::size_t(p)];
        for (std::size_t e = rt::partBegin(n, parts, p), end = rt::partBegin(n, parts, p + 1); e < end; ++e)
            if (first[e])
                *at++ = std::uint32_t(e);
    });
    return out;
}

// Computed texts last only while they are handed over: they are kept here, in blocks that never move.
class TextPool
{
public:
    std::string_view keep(std::string_view t)
    {
        if (t.size() > m_left) {
            const std::size_t size = std::max(t.size(), Block);
            m_blocks.emplace_back(new char[size]);
            m_at = m_blocks.back().get();
            m_left = size;
        }
        if (!t.empty())
            std::memcpy(m_at, t.data(), t.size());
        const std::string_view kept(m_at, t.size());
        m_at += t.size();
        m_left -= t.size();
        return kept;
    }

private:
    static constexpr std::size_t Block = std::size_t(1) << 20;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_at = nullptr;
    std::size_t m_left = 0;
};

std::string utf8(const QString &s)
{
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), std::size_t(b.size()));
}

} // namespace

// One pass over the caller's rows. The value text of every row comes from one expression parsed
// once (String(column, format) or the column itself) as UTF-8; a text column's values stay views of
// its cells, whose rows do not change while the list is made. The distinct values are found first;
// a code table's or a drop-down child's display text is worked out once per distinct value, and the
// distinct display texts are found among those, each with the value text of its first row.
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
    const bool ddlb = ls_editstyle == u"ddlb";
    const bool dddw = ls_editstyle == u"dddw";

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
    if (!caller)
        return;
    const std::size_t rows = std::size_t(caller->RowCount());
    Large<Text> values = allocateLarge<Text>(rows, false);
    Large<std::uint32_t> hashes = allocateLarge<std::uint32_t>(rows, false);
    TextPool computed;
    // Without a code table or child an empty value shows as nothing and is not offered.
    const bool shownAsStored = !ddlb && !dddw;
    std::atomic<std::size_t> longest{0};   // bytes of the longest value
    const long visited = caller->ForEachText(
        valueText,
        [&](const rt::DataStore::TextRun &run) {
            std::size_t most = 0;
            for (std::size_t k = 0; k < run.count; ++k) {
                const std::string_view t = run.texts[k];
                const bool listed = t.data() && !(shownAsStored && t.empty());
                values[run.first + k].set(listed && !run.lasting && t.size() > Text::Inline ? computed.keep(t) : t);
                hashes[run.first + k] = listed ? hashText(t) : 0;
                most = std::max(most, t.size());
            }
            for (std::size_t seen = longest.load(); most > seen && !longest.compare_exchange_weak(seen, most);)
                ;
        },
        true);
    if (visited < 0)
        return;
    Entries listed = firstOfEach(values.get(), hashes.get(), rows);

    // Display texts by value text: a code table's entry, or the drop-down child's display column.
    std::vector<std::string_view> shown;
    std::unordered_map<std::string, std::string> display;   // with `displays`, the bytes `shown` refers to
    std::vector<Text> displays;
    if (!shownAsStored) {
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
        const QString ls_ddlbvalues = ddlb ? catalogue("col_ddlbvalues") : QString();
        displays.resize(listed.size);
        std::vector<std::uint32_t> displayHashes(listed.size);
        std::size_t most = 0;
        for (std::size_t j = 0; j < listed.size; ++j) {
            const std::string_view value = values[listed[j]].view();
            std::string_view d;   // no child row holds the value: not offered
            auto it = display.find(std::string(value));
            if (it != display.end())
                d = it->second;
            else if (ddlb)
                d = display
                        .emplace(std::string(value),
                                 utf8(codeTableDisplay(ls_ddlbvalues, QString::fromUtf8(value.data(), qsizetype(value.size())))))
                        .first->second;
            displays[j].set(d);
            displayHashes[j] = d.empty() ? 0 : hashText(d);
            most = std::max(most, d.size());
        }
        longest = most;
        const Entries firstShown = firstOfEach(displays.data(), displayHashes.data(), listed.size);
        shown.resize(firstShown.size);
        for (std::size_t j = 0; j < firstShown.size; ++j) {
            shown[j] = displays[firstShown[j]].view();
            listed.at[j] = listed[firstShown[j]];
        }
        listed.size = firstShown.size;
    }

    const std::size_t n = listed.size;
    const auto displayOf = [&](std::size_t j) { return shown.empty() ? values[listed[j]].view() : shown[j]; };
    if (n > 0)
        idw_coldata->ImportTexts(n, 2, [&](std::size_t first, std::size_t count, std::string_view *out) {
            for (std::size_t k = 0; k < count; ++k) {
                out[2 * k] = displayOf(first + k);
                out[2 * k + 1] = values[listed[first + k]].view();
            }
        });
    // Whatever the list offers can be typed too: the value field is as long as its widest entry
    // (a text takes no more bytes in the code page than in UTF-8).
    std::size_t widest = ValueFieldBytes;
    for (std::size_t j = 0; j < n && longest > widest; ++j)
        if (const std::string_view d = displayOf(j); d.size() > widest)
            widest = std::max(widest, rt::cp936Length(d));
    if (int(widest) != m_valueLimit) {
        dw_filter->Modify(QStringLiteral("filter_coldata.dddw.limit=") + QString::number(widest));
        m_valueLimit = int(widest);
    }
}

} // namespace queries
