// The evaluator: walks the typed tree for one row. It allocates nothing once the nodes' text buffers
// have grown to the size of the texts they build.

#include "datawindow/expression_tree.h"

#include "platform/functions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rt::exprdetail {

namespace {

using Int128 = __int128;
constexpr std::int64_t MsPerDay = 86400000;
constexpr std::int64_t FirstFourDigitDay = 2086303; // 1000-01-01
constexpr std::int64_t LastFourDigitDay = 5373484;  // 9999-12-31

bool fits64(Int128 v) { return v >= Int128(INT64_MIN) && v <= Int128(INT64_MAX); }

bool isNumber(const ExprCell &c)
{
    return c.type == ExprType::Long || c.type == ExprType::Decimal || c.type == ExprType::Double;
}

double toDouble(const ExprCell &c)
{
    switch (c.type) {
    case ExprType::Long: return double(c.i);
    case ExprType::Decimal: return double(c.i) / double(Decimal::One);
    case ExprType::Double: return c.d;
    default: return 0;
    }
}

// A Long or Decimal in Decimal's raw units (four places).
Int128 toRaw(const ExprCell &c)
{
    return c.type == ExprType::Decimal ? Int128(c.i) : Int128(c.i) * Decimal::One;
}

ExprCell decimalOrDouble(Int128 raw)
{
    if (fits64(raw))
        return ExprCell::decimal(Decimal::fromRaw(std::int64_t(raw)));
    return ExprCell::doubleValue(double(raw) / double(Decimal::One));
}

// Whole number of a numeric cell, truncated; false when it has none (null, NaN, out of range).
bool toWhole(const ExprCell &c, std::int64_t &out)
{
    switch (c.type) {
    case ExprType::Long: out = c.i; return true;
    case ExprType::Decimal: out = c.i / Decimal::One; return true;
    case ExprType::Double:
        if (!std::isfinite(c.d) || c.d >= 9.2e18 || c.d <= -9.2e18)
            return false;
        out = std::int64_t(c.d);
        return true;
    default: return false;
    }
}

std::int64_t dateTimeOf(const ExprCell &c)
{
    if (c.type == ExprType::Date)
        return std::clamp<std::int64_t>(c.i, -1000000000, 1000000000) * MsPerDay;
    return c.i;
}

std::int64_t julianDayOf(const ExprCell &c)
{
    if (c.type == ExprType::Date)
        return c.i;
    std::int64_t jd = c.i / MsPerDay;
    if (c.i % MsPerDay < 0)
        --jd;
    return jd;
}

// -1, 0, 1, or 2 when the two cannot be ordered (a NaN, or kinds that do not compare).
int compareCells(const ExprCell &a, const ExprCell &b)
{
    if (isNumber(a) && isNumber(b)) {
        if (a.type == ExprType::Double || b.type == ExprType::Double) {
            const double x = toDouble(a), y = toDouble(b);
            if (x < y) return -1;
            if (x > y) return 1;
            return x == y ? 0 : 2;
        }
        if (a.type == ExprType::Long && b.type == ExprType::Long)
            return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
        const Int128 x = toRaw(a), y = toRaw(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.type == ExprType::Text && b.type == ExprType::Text) {
        const int r = a.textView().compare(b.textView());
        return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    if ((a.type == ExprType::Date || a.type == ExprType::DateTime)
        && (b.type == ExprType::Date || b.type == ExprType::DateTime)) {
        if (a.type == ExprType::Date && b.type == ExprType::Date)
            return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
        const std::int64_t x = dateTimeOf(a), y = dateTimeOf(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.type == b.type && (a.type == ExprType::Time || a.type == ExprType::Bool))
        return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
    return 2;
}

ExprCell arithmetic(Op op, const ExprCell &a, const ExprCell &b)
{
    if (!isNumber(a) || !isNumber(b))
        return {};
    if (op == Op::Div) {
        const double y = toDouble(b);
        if (y == 0)
            return {};
        return ExprCell::doubleValue(toDouble(a) / y);
    }
    if (a.type == ExprType::Double || b.type == ExprType::Double) {
        const double x = toDouble(a), y = toDouble(b);
        switch (op) {
        case Op::Add: return ExprCell::doubleValue(x + y);
        case Op::Sub: return ExprCell::doubleValue(x - y);
        default: return ExprCell::doubleValue(x * y);
        }
    }
    if (a.type == ExprType::Long && b.type == ExprType::Long) {
        std::int64_t r;
        bool overflow;
        switch (op) {
        case Op::Add: overflow = __builtin_add_overflow(a.i, b.i, &r); break;
        case Op::Sub: overflow = __builtin_sub_overflow(a.i, b.i, &r); break;
        default: overflow = __builtin_mul_overflow(a.i, b.i, &r); break;
        }
        if (!overflow)
            return ExprCell::longValue(r);
        const double x = double(a.i), y = double(b.i);
        return ExprCell::doubleValue(op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y);
    }
    switch (op) {
    case Op::Add: return decimalOrDouble(toRaw(a) + toRaw(b));
    case Op::Sub: return decimalOrDouble(toRaw(a) - toRaw(b));
    default: {
        if (a.type == ExprType::Long || b.type == ExprType::Long)
            return decimalOrDouble(Int128(a.i) * Int128(b.i)); // one side is raw already
        const Int128 p = Int128(a.i) * Int128(b.i);
        const Int128 half = Decimal::One / 2;
        return decimalOrDouble(p >= 0 ? (p + half) / Decimal::One : -((-p + half) / Decimal::One));
    }
    }
}

ExprCell negate(const ExprCell &a)
{
    switch (a.type) {
    case ExprType::Long:
        return a.i == INT64_MIN ? ExprCell::doubleValue(-double(a.i)) : ExprCell::longValue(-a.i);
    case ExprType::Decimal:
        return a.i == INT64_MIN ? ExprCell::doubleValue(-toDouble(a)) : ExprCell::decimal(Decimal::fromRaw(-a.i));
    case ExprType::Double:
        return ExprCell::doubleValue(-a.d);
    default:
        return {};
    }
}

ExprCell coerce(const ExprCell &c, ExprType type)
{
    if (c.type == type || c.isNull())
        return c;
    if (type == ExprType::Decimal && c.type == ExprType::Long)
        return decimalOrDouble(toRaw(c));
    if (type == ExprType::Double && isNumber(c))
        return ExprCell::doubleValue(toDouble(c));
    if (type == ExprType::DateTime && c.type == ExprType::Date)
        return ExprCell::dateTime(std::clamp<std::int64_t>(c.i, -1000000000, 1000000000), 0);
    return c;
}

std::size_t utf8Length(unsigned char lead)
{
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

QString qtext(const ExprCell &c) { return QString::fromUtf8(c.text, qsizetype(c.size)); }

ExprCell textResult(const Node &n, std::string_view s)
{
    (void)n;
    return ExprCell::textValue(s);
}

ExprCell bufferResult(const Node &n) { return ExprCell::textValue(n.buffer); }

// A context that stands on another row of the same view, for aggregates.
class RowContext : public ExprContext
{
public:
    RowContext(const ExprContext &base, std::int64_t row) : m_base(base), m_row(row) {}
    ExprCell cell(int column) const override { return m_base.cellAt(m_row, column); }
    std::int64_t currentRow() const override { return m_row; }
    std::int64_t rowCount() const override { return m_base.rowCount(); }
    ExprCell cellAt(std::int64_t row, int column) const override { return m_base.cellAt(row, column); }

private:
    const ExprContext &m_base;
    std::int64_t m_row;
};

ExprCell aggregate(const Node &n, const ExprContext &ctx)
{
    const std::int64_t count = ctx.rowCount();
    std::int64_t first = 1, last = count;
    if (n.groupLevel > 0 && !ctx.groupRange(n.groupLevel, first, last))
        return {};
    first = std::max<std::int64_t>(first, 1);
    last = std::min(last, count);
    const Node &arg = *n.kids[0];

    Int128 rawSum = 0;
    double doubleSum = 0;
    bool sawDecimal = false, sawDouble = false;
    std::int64_t counted = 0;
    ExprCell best;
    for (std::int64_t row = first; row <= last; ++row) {
        const RowContext rc(ctx, row);
        const ExprCell v = evaluate(arg, rc);
        if (v.isNull())
            continue;
        ++counted;
        switch (n.agg) {
        case Agg::Count:
            break;
        case Agg::Sum:
        case Agg::Avg:
            if (v.type == ExprType::Double) {
                sawDouble = true;
                doubleSum += v.d;
            } else if (isNumber(v)) {
                sawDecimal = sawDecimal || v.type == ExprType::Decimal;
                rawSum += toRaw(v);
            }
            break;
        case Agg::Max:
        case Agg::Min: {
            const int c = best.isNull() ? 0 : compareCells(v, best);
            if (best.isNull() || (n.agg == Agg::Max ? c == 1 : c == -1)) {
                best = v;
                if (v.type == ExprType::Text) {
                    // The row's text may not outlive the next row.
                    n.buffer.assign(v.text, v.size);
                    best = ExprCell::textValue(n.buffer);
                }
            }
            break;
        }
        }
    }
    switch (n.agg) {
    case Agg::Count:
        return ExprCell::longValue(counted);
    case Agg::Sum:
        if (sawDouble || n.type == ExprType::Double)
            return ExprCell::doubleValue(double(rawSum) / double(Decimal::One) + doubleSum);
        if (!sawDecimal && n.type == ExprType::Long) {
            const Int128 whole = rawSum / Decimal::One;
            if (fits64(whole))
                return ExprCell::longValue(std::int64_t(whole));
            return ExprCell::doubleValue(double(whole));
        }
        return decimalOrDouble(rawSum);
    case Agg::Avg: {
        if (counted == 0)
            return {};
        if (sawDouble || n.type == ExprType::Double)
            return ExprCell::doubleValue((double(rawSum) / double(Decimal::One) + doubleSum) / double(counted));
        const Int128 half = counted / 2;
        return decimalOrDouble(rawSum >= 0 ? (rawSum + half) / counted : -((-rawSum + half) / counted));
    }
    case Agg::Max:
    case Agg::Min:
        return coerce(best, n.type);
    }
    return {};
}

ExprCell roundOrTruncate(const ExprCell &x, const ExprCell &placesCell, bool round)
{
    std::int64_t places;
    if (!isNumber(x) || !toWhole(placesCell, places))
        return {};
    if (x.type == ExprType::Double) {
        places = std::clamp<std::int64_t>(places, 0, 15);
        const double scale = std::pow(10.0, double(places));
        const double v = x.d * scale;
        return ExprCell::doubleValue((round ? std::round(v) : std::trunc(v)) / scale);
    }
    const Int128 raw = toRaw(x);
    if (places >= Decimal::Places)
        return decimalOrDouble(raw);
    places = std::max<std::int64_t>(places, 0);
    Int128 step = 1;
    for (std::int64_t k = places; k < Decimal::Places; ++k)
        step *= 10;
    const Int128 a = raw >= 0 ? raw : -raw;
    Int128 q = round ? (a + step / 2) / step : a / step;
    q *= step;
    return decimalOrDouble(raw >= 0 ? q : -q);
}

ExprCell call(const Node &n, const ExprContext &ctx)
{
    const auto &k = n.kids;
    auto arg = [&](std::size_t i) { return evaluate(*k[i], ctx); };
    switch (n.fn) {
    case Fn::String: {
        const ExprCell v = arg(0);
        if (v.isNull())
            return {};
        n.buffer.clear();
        if (n.format) {
            n.format->append(v, n.buffer);
        } else if (k.size() == 2) {
            const ExprCell f = arg(1);
            if (f.isNull())
                return {};
            DisplayFormat(f.textView()).append(v, n.buffer);
        } else {
            appendGeneral(v, n.buffer);
        }
        return bufferResult(n);
    }
    case Fn::GetRow:
        return ExprCell::longValue(ctx.currentRow());
    case Fn::RowCount:
        return ExprCell::longValue(ctx.rowCount());
    case Fn::Mod: {
        const ExprCell a = arg(0), b = arg(1);
        if (!isNumber(a) || !isNumber(b))
            return {};
        if (a.type == ExprType::Double || b.type == ExprType::Double) {
            const double y = toDouble(b);
            if (y == 0)
                return {};
            return ExprCell::doubleValue(std::fmod(toDouble(a), y));
        }
        if (a.type == ExprType::Long && b.type == ExprType::Long) {
            if (b.i == 0)
                return {};
            return ExprCell::longValue(b.i == -1 ? 0 : a.i % b.i);
        }
        const Int128 y = toRaw(b);
        if (y == 0)
            return {};
        return decimalOrDouble(toRaw(a) % y);
    }
    case Fn::Rgb: {
        std::int64_t c[3];
        for (std::size_t i = 0; i < 3; ++i) {
            if (!toWhole(arg(i), c[i]))
                return {};
            c[i] = std::clamp<std::int64_t>(c[i], 0, 255);
        }
        return ExprCell::longValue(c[0] + 256 * c[1] + 65536 * c[2]);
    }
    case Fn::Today:
        return ExprCell::date(rt::Today().toJulianDay());
    case Fn::Now:
        return ExprCell::time(rt::Now().msecsSinceStartOfDay());
    case Fn::Date: {
        if (k.size() == 3) {
            std::int64_t y, m, d;
            if (!toWhole(arg(0), y) || !toWhole(arg(1), m) || !toWhole(arg(2), d))
                return {};
            if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31)
                return {};
            const QDate date{int(y), int(m), int(d)};
            return date.isValid() ? ExprCell::date(date.toJulianDay()) : ExprCell();
        }
        const ExprCell v = arg(0);
        if (v.type == ExprType::Text) {
            const QDate date = rt::Date(qtext(v));
            return date.isValid() ? ExprCell::date(date.toJulianDay()) : ExprCell();
        }
        if (v.type == ExprType::Date || v.type == ExprType::DateTime)
            return ExprCell::date(julianDayOf(v));
        return {};
    }
    case Fn::Time: {
        if (k.size() == 3) {
            std::int64_t h, m, s;
            if (!toWhole(arg(0), h) || !toWhole(arg(1), m) || !toWhole(arg(2), s))
                return {};
            if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
                return {};
            return ExprCell::time((h * 3600 + m * 60 + s) * 1000);
        }
        const ExprCell v = arg(0);
        if (v.type == ExprType::Text) {
            const QTime t = rt::Time(qtext(v));
            return t.isValid() ? ExprCell::time(t.msecsSinceStartOfDay()) : ExprCell();
        }
        if (v.type == ExprType::DateTime)
            return ExprCell::time(v.i - julianDayOf(v) * MsPerDay);
        if (v.type == ExprType::Time)
            return v;
        return {};
    }
    case Fn::DateTime: {
        const ExprCell v = arg(0);
        if (v.type == ExprType::Text) {
            const QDateTime dt = rt::DateTime(qtext(v));
            return dt.isValid() ? ExprCell::dateTime(dt.date().toJulianDay(), dt.time().msecsSinceStartOfDay())
                                : ExprCell();
        }
        if (v.type != ExprType::Date && v.type != ExprType::DateTime)
            return {};
        std::int64_t ms = v.type == ExprType::DateTime ? v.i - julianDayOf(v) * MsPerDay : 0;
        if (k.size() == 2) {
            const ExprCell t = arg(1);
            if (t.type != ExprType::Time)
                return {};
            ms = t.i;
        }
        return ExprCell::dateTime(std::clamp<std::int64_t>(julianDayOf(v), -1000000000, 1000000000), ms);
    }
    case Fn::Year:
    case Fn::Month:
    case Fn::Day:
    case Fn::DayNumber: {
        const ExprCell v = arg(0);
        if (v.type != ExprType::Date && v.type != ExprType::DateTime)
            return {};
        const std::int64_t jd = julianDayOf(v);
        if (n.fn == Fn::DayNumber)
            return ExprCell::longValue(((jd % 7 + 7) % 7 + 1) % 7 + 1);
        int y, m, d;
        civilFromJulianDay(jd, y, m, d);
        return ExprCell::longValue(n.fn == Fn::Year ? y : n.fn == Fn::Month ? m : d);
    }
    case Fn::Len: {
        const ExprCell v = arg(0);
        if (v.type != ExprType::Text)
            return {};
        return ExprCell::longValue(std::int64_t(cp936Length(v.textView())));
    }
    case Fn::Left:
    case Fn::Right: {
        const ExprCell v = arg(0);
        std::int64_t bytes;
        if (v.type != ExprType::Text || !toWhole(arg(1), bytes))
            return {};
        const std::string_view s = v.textView();
        if (bytes <= 0)
            return ExprCell::textValue({});
        if (n.fn == Fn::Left)
            return textResult(n, s.substr(0, utf8OffsetOfCp936(s, std::size_t(bytes), false)));
        const std::size_t total = cp936Length(s);
        if (std::uint64_t(bytes) >= total)
            return v;
        return textResult(n, s.substr(utf8OffsetOfCp936(s, total - std::size_t(bytes), true)));
    }
    case Fn::Mid: {
        const ExprCell v = arg(0);
        std::int64_t start, bytes = INT64_MAX;
        if (v.type != ExprType::Text || !toWhole(arg(1), start) || (k.size() == 3 && !toWhole(arg(2), bytes)))
            return {};
        if (start < 1 || bytes <= 0)
            return ExprCell::textValue({});
        const std::string_view s = v.textView();
        const std::size_t from = utf8OffsetOfCp936(s, std::size_t(std::min<std::int64_t>(start - 1, INT32_MAX)), true);
        const std::string_view rest = s.substr(from);
        return textResult(n, rest.substr(0, utf8OffsetOfCp936(rest, std::size_t(bytes), false)));
    }
    case Fn::Pos: {
        const ExprCell v = arg(0), f = arg(1);
        std::int64_t start = 1;
        if (v.type != ExprType::Text || f.type != ExprType::Text || (k.size() == 3 && !toWhole(arg(2), start)))
            return {};
        if (f.size == 0)
            return ExprCell::longValue(0);
        const std::string_view s = v.textView();
        const std::size_t from =
            utf8OffsetOfCp936(s, std::size_t(std::clamp<std::int64_t>(start - 1, 0, INT32_MAX)), true);
        const std::size_t at = s.find(f.textView(), from);
        if (at == std::string_view::npos)
            return ExprCell::longValue(0);
        return ExprCell::longValue(std::int64_t(cp936Length(s.substr(0, at))) + 1);
    }
    case Fn::Trim: {
        const ExprCell v = arg(0);
        if (v.type != ExprType::Text)
            return {};
        return textResult(n, trimBlanks(v.textView()));
    }
    case Fn::Upper:
    case Fn::Lower: {
        const ExprCell v = arg(0);
        if (v.type != ExprType::Text)
            return {};
        n.buffer.assign(v.text, v.size);
        for (char &c : n.buffer) {
            if (n.fn == Fn::Upper && c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
            else if (n.fn == Fn::Lower && c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        }
        return bufferResult(n);
    }
    case Fn::Long:
    case Fn::Integer: {
        const ExprCell v = arg(0);
        if (v.type == ExprType::Text) {
            std::optional<std::int64_t> r;
            if (n.fn == Fn::Long)
                r = rt::Long(qtext(v));
            else if (const std::optional<int> i = rt::Integer(qtext(v)))
                r = *i;
            return r ? ExprCell::longValue(*r) : ExprCell();
        }
        std::int64_t w;
        if (!toWhole(v, w))
            return {};
        if (n.fn == Fn::Integer && (w > INT32_MAX || w < INT32_MIN))
            return {};
        return ExprCell::longValue(w);
    }
    case Fn::Abs: {
        const ExprCell v = arg(0);
        if (!isNumber(v))
            return {};
        if (v.type == ExprType::Double)
            return ExprCell::doubleValue(std::fabs(v.d));
        return v.i < 0 ? negate(v) : v;
    }
    case Fn::Round:
    case Fn::Truncate:
        return roundOrTruncate(arg(0), arg(1), n.fn == Fn::Round);
    case Fn::IsNull:
        return ExprCell::boolean(arg(0).isNull());
    case Fn::IsDate: {
        const ExprCell v = arg(0);
        if (v.type != ExprType::Text)
            return {};
        return ExprCell::boolean(rt::IsDate(qtext(v)));
    }
    }
    return {};
}

} // namespace

bool likeMatch(std::string_view text, std::string_view pattern)
{
    std::size_t t = 0, p = 0;
    std::size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '%') {
            starP = ++p;
            starT = t;
            continue;
        }
        if (p < pattern.size() && pattern[p] == '_') {
            t = std::min(text.size(), t + utf8Length(static_cast<unsigned char>(text[t])));
            ++p;
            continue;
        }
        if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
            continue;
        }
        if (starP == std::string_view::npos)
            return false;
        // Let the last % take one more whole character and try again from there.
        starT = std::min(text.size(), starT + utf8Length(static_cast<unsigned char>(text[starT])));
        t = starT;
        p = starP;
    }
    while (p < pattern.size() && pattern[p] == '%')
        ++p;
    return p == pattern.size();
}

ExprCell evaluate(const Node &n, const ExprContext &ctx)
{
    switch (n.op) {
    case Op::Literal:
        return n.literal;
    case Op::Column:
        return ctx.cell(n.column);
    case Op::Neg:
        return negate(evaluate(*n.kids[0], ctx));
    case Op::Not: {
        const ExprCell c = evaluate(*n.kids[0], ctx);
        if (c.type != ExprType::Bool)
            return {};
        return ExprCell::boolean(c.i == 0);
    }
    case Op::And:
    case Op::Or: {
        // Three-valued: a false operand decides And, a true one decides Or, null otherwise stays null.
        const bool isAnd = n.op == Op::And;
        bool sawNull = false;
        for (const auto &k : n.kids) {
            const ExprCell c = evaluate(*k, ctx);
            if (c.type != ExprType::Bool)
                sawNull = true;
            else if ((c.i != 0) != isAnd)
                return ExprCell::boolean(!isAnd);
        }
        return sawNull ? ExprCell() : ExprCell::boolean(isAnd);
    }
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
        return arithmetic(n.op, evaluate(*n.kids[0], ctx), evaluate(*n.kids[1], ctx));
    case Op::Concat: {
        n.buffer.clear();
        for (const auto &k : n.kids) {
            const ExprCell c = evaluate(*k, ctx);
            if (c.type != ExprType::Text)
                return {};
            n.buffer.append(c.text, c.size);
        }
        return bufferResult(n);
    }
    case Op::Eq:
    case Op::Ne:
    case Op::Lt:
    case Op::Le:
    case Op::Gt:
    case Op::Ge: {
        if (n.dayCompare) {
            const ExprCell d = evaluate(*n.kids[0]->kids[0], ctx);
            if (d.isNull())
                return {};
            const std::int64_t day = julianDayOf(d);
            if (day >= FirstFourDigitDay && day <= LastFourDigitDay) {
                const int c = day < n.day ? -1 : day > n.day ? 1 : 0;
                switch (n.op) {
                case Op::Eq: return ExprCell::boolean(c == 0);
                case Op::Ne: return ExprCell::boolean(c != 0);
                case Op::Lt: return ExprCell::boolean(c < 0);
                case Op::Le: return ExprCell::boolean(c <= 0);
                case Op::Gt: return ExprCell::boolean(c > 0);
                default: return ExprCell::boolean(c >= 0);
                }
            }
        }
        const ExprCell a = evaluate(*n.kids[0], ctx);
        if (a.isNull())
            return {};
        const ExprCell b = evaluate(*n.kids[1], ctx);
        if (b.isNull())
            return {};
        const int c = compareCells(a, b);
        if (c == 2)
            return ExprCell::boolean(false);
        switch (n.op) {
        case Op::Eq: return ExprCell::boolean(c == 0);
        case Op::Ne: return ExprCell::boolean(c != 0);
        case Op::Lt: return ExprCell::boolean(c < 0);
        case Op::Le: return ExprCell::boolean(c <= 0);
        case Op::Gt: return ExprCell::boolean(c > 0);
        default: return ExprCell::boolean(c >= 0);
        }
    }
    case Op::Like: {
        const ExprCell a = evaluate(*n.kids[0], ctx);
        if (a.type != ExprType::Text)
            return {};
        const std::string_view s = a.textView();
        const std::string_view fixed = n.storage;
        switch (n.likeKind) {
        case LikeKind::Exact: return ExprCell::boolean(s == fixed);
        case LikeKind::Prefix: return ExprCell::boolean(s.substr(0, fixed.size()) == fixed);
        case LikeKind::Suffix:
            return ExprCell::boolean(s.size() >= fixed.size() && s.substr(s.size() - fixed.size()) == fixed);
        case LikeKind::Contains: return ExprCell::boolean(s.find(fixed) != std::string_view::npos);
        case LikeKind::Any: return ExprCell::boolean(true);
        case LikeKind::General: break;
        }
        const ExprCell b = evaluate(*n.kids[1], ctx);
        if (b.type != ExprType::Text)
            return {};
        return ExprCell::boolean(likeMatch(s, b.textView()));
    }
    case Op::If: {
        const ExprCell c = evaluate(*n.kids[0], ctx);
        const bool yes = c.type == ExprType::Bool && c.i != 0;
        return coerce(evaluate(*n.kids[yes ? 1 : 2], ctx), n.type);
    }
    case Op::Call:
        return call(n, ctx);
    case Op::Aggregate:
        return aggregate(n, ctx);
    }
    return {};
}

} // namespace rt::exprdetail
