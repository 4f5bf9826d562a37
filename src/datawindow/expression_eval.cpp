// The evaluator: walks the typed tree for one row. It allocates nothing once the nodes' text buffers
// have grown to the size of the texts they build. The runtime functions live here too, in one table.

#include "datawindow/expression_tree.h"

#include "platform/functions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rt::exprdetail {

namespace {

using Int128 = __int128;
constexpr std::int64_t MsPerDay = 86400000;
// Both bounds are inclusive. evaluate() takes its direct day comparison only between them and
// sends any other day through the ordinary comparison.
constexpr std::int64_t FirstFourDigitDay = 2086303; // 1000-01-01
constexpr std::int64_t LastFourDigitDay = 5373484;  // 9999-12-31

bool fits64(Int128 v) { return v >= Int128(INT64_MIN) && v <= Int128(INT64_MAX); }

bool isNumber(const ExprCell &c)
{
    return c.type == ExprType::Long || c.type == ExprType::Decimal || c.type == ExprType::Double;
}

// Non-numeric cells give 0, so callers test isNumber or the cell's type first. A Long beyond 2^53
// may lose its lowest digits here, which is why compareCells and arithmetic keep Long and Decimal
// pairs in integers.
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

// Results too large for 64 raw bits become a Double instead of wrapping, so callers must accept
// either type back. For example, raw 33750 gives the Decimal 3.375.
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
        // Converting a double outside the 64-bit range is undefined in C++, so the bound sits just
        // inside the real limit of about 9.223e18. NaN and the infinities stop here too.
        if (!std::isfinite(c.d) || c.d >= 9.2e18 || c.d <= -9.2e18)
            return false;
        out = std::int64_t(c.d);
        return true;
    default: return false;
    }
}

// Puts a Date on the millisecond scale of a DateTime, as midnight of its day. Without the clamp
// the multiplication could overflow; at the limit it gives 8.64e16, well inside 64 bits.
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
    // C++ division rounds toward zero, but a moment before day 0 belongs to the day below. For -1
    // ms the quotient is 0 and the remainder -1, so the day becomes -1. The time-of-day sums in
    // callTime and callDateTime rely on this to stay non-negative.
    std::int64_t jd = c.i / MsPerDay;
    if (c.i % MsPerDay < 0)
        --jd;
    return jd;
}

// -1, 0, 1, or 2 when the two cannot be ordered (a NaN, or kinds that do not compare).
int compareCells(const ExprCell &a, const ExprCell &b)
{
    if (isNumber(a) && isNumber(b)) {
        // One Double operand moves the whole comparison to doubles. If neither is smaller and they
        // are not equal, one of them is NaN, and that is reported as 2.
        if (a.type == ExprType::Double || b.type == ExprType::Double) {
            const double x = toDouble(a), y = toDouble(b);
            if (x < y) return -1;
            if (x > y) return 1;
            return x == y ? 0 : 2;
        }
        // Long pairs need no scaling. The mixed case below goes through 128 bits because a large
        // Long times 10000 does not fit in 64.
        if (a.type == ExprType::Long && b.type == ExprType::Long)
            return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
        const Int128 x = toRaw(a), y = toRaw(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.type == ExprType::Text && b.type == ExprType::Text) {
        // Compares byte by byte, which for UTF-8 is code point order. It is case-sensitive and
        // follows no locale.
        const int r = a.textView().compare(b.textView());
        return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    if ((a.type == ExprType::Date || a.type == ExprType::DateTime)
        && (b.type == ExprType::Date || b.type == ExprType::DateTime)) {
        if (a.type == ExprType::Date && b.type == ExprType::Date)
            return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
        // With one Date and one DateTime, the Date counts as midnight, so a DateTime at noon is
        // greater than the Date of the same day.
        const std::int64_t x = dateTimeOf(a), y = dateTimeOf(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.type == b.type && (a.type == ExprType::Time || a.type == ExprType::Bool))
        return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
    return 2;
}

// A null or non-numeric operand makes the result null. Otherwise Double wins over Decimal and
// Decimal over Long, except that division always answers a Double.
ExprCell arithmetic(Op op, const ExprCell &a, const ExprCell &b)
{
    if (!isNumber(a) || !isNumber(b))
        return {};
    // Division comes before the type cases so that two Longs do not divide as integers: 7 / 2 is
    // 3.5. A zero divisor gives null, not infinity.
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
    // Long results stay exact while they fit. On overflow the operation is repeated in doubles, so
    // the cell's type can differ from its operands' type.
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
        // Only the Decimal side carries the factor 10000, so the plain product is already in raw
        // units: 3 * 1.5 is 3 * 15000 = 45000, which is 4.5.
        if (a.type == ExprType::Long || b.type == ExprType::Long)
            return decimalOrDouble(Int128(a.i) * Int128(b.i)); // one side is raw already
        // Both factors carry the factor 10000, so one of them has to be divided out again: 1.5 *
        // 2.25 is 15000 * 22500 = 337500000, then 33750, which is 3.375. Halves round away from
        // zero, and the negative branch mirrors the positive one because integer division
        // truncates toward zero.
        const Int128 p = Int128(a.i) * Int128(b.i);
        const Int128 half = Decimal::One / 2;
        return decimalOrDouble(p >= 0 ? (p + half) / Decimal::One : -((-p + half) / Decimal::One));
    }
    }
}

// The smallest 64-bit value has no positive counterpart, and negating it would overflow, so that
// one value becomes a Double. callAbs relies on this as well.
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

// Widens a value to the type its node promises: Long to Decimal, a number to Double, Date to
// DateTime. Nulls and other combinations pass through unchanged.
ExprCell coerce(const ExprCell &c, ExprType type)
{
    if (c.type == type || c.isNull())
        return c;
    // A Long too large for Decimal's raw units comes out as a Double, so even here the requested
    // type is not guaranteed.
    if (type == ExprType::Decimal && c.type == ExprType::Long)
        return decimalOrDouble(toRaw(c));
    if (type == ExprType::Double && isNumber(c))
        return ExprCell::doubleValue(toDouble(c));
    // Uses the same day limits as dateTimeOf, so a Date converted here and one compared there land
    // on the same moment.
    if (type == ExprType::DateTime && c.type == ExprType::Date)
        return ExprCell::dateTime(std::clamp<std::int64_t>(c.i, -1000000000, 1000000000), 0);
    return c;
}

// Reads the length of a character from its lead byte alone. A stray continuation byte counts as 1,
// so a walk always moves forward. The length can reach past the end of a cut-off text, hence the
// min() in likeMatch.
std::size_t utf8Length(unsigned char lead)
{
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Removes only the ASCII space; tabs, line breaks and full-width blanks stay. The result is a view
// into the argument.
std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

QString qtext(const ExprCell &c) { return QString::fromUtf8(c.text, qsizetype(c.size)); }

// The cell points into the node's buffer, so it holds only until the same node builds its next
// text. Nodes have separate buffers, so the texts of two operands can be held side by side.
ExprCell bufferResult(const Node &n) { return ExprCell::textValue(n.buffer); }

// A context that stands on another row of the same view, for aggregates.
class RowContext : public ExprContext
{
public:
    // Keeps only a reference to the base, so it must not outlive the call it is made for. It does
    // not override rowsGeneration, so the inherited 0 applies and an aggregate evaluated through
    // it stores nothing.
    RowContext(const ExprContext &base, std::int64_t row) : m_base(base), m_row(row) {}
    ExprCell cell(int column) const override { return m_base.cellAt(m_row, column); }
    std::int64_t currentRow() const override { return m_row; }
    std::int64_t rowCount() const override { return m_base.rowCount(); }
    ExprCell cellAt(std::int64_t row, int column) const override { return m_base.cellAt(row, column); }

private:
    const ExprContext &m_base;
    std::int64_t m_row;
};

ExprCell aggregateOver(const Node &n, const ExprContext &ctx, std::int64_t first, std::int64_t last);

// Sums, counts and group totals are taken once per generation of the rows and range, not once per
// paint: a repaint at the end of a long list asks for the same totals again and again.
ExprCell aggregate(const Node &n, const ExprContext &ctx)
{
    const std::int64_t count = ctx.rowCount();
    // Group level 0 means the whole view. For a group, groupRange overwrites both ends, and an
    // object without that group gives null.
    std::int64_t first = 1, last = count;
    if (n.groupLevel > 0 && !ctx.groupRange(n.groupLevel, first, last))
        return {};
    // The range comes from the context, so it is cut to the existing rows before cellAt sees it.
    // With no rows this leaves 1 to 0, and the loop in aggregateOver does not run.
    first = std::max<std::int64_t>(first, 1);
    last = std::min(last, count);
    const std::uint64_t generation = ctx.rowsGeneration();
    // The cache is bypassed when the context offers no generation, when the argument is marked
    // volatile, and when the range is empty. It is also bypassed when the row numbers would not
    // fit the 32-bit halves of the key.
    if (generation == 0 || n.volatileArg || first > last || last > 0xffffffffLL)
        return aggregateOver(n, ctx, first, last);
    if (!n.aggCache)
        n.aggCache = std::make_unique<Node::AggCache>();
    Node::AggCache &cache = *n.aggCache;
    // A changed generation drops the results of every range at once, since each of them may have
    // read a changed row.
    if (cache.generation != generation) {
        cache.generation = generation;
        cache.byRange.clear();
    }
    // First and last each fill one half of the key, so different ranges cannot collide. Rows 3 to
    // 7 give 3 * 2^32 + 7.
    const std::uint64_t key = (std::uint64_t(first) << 32) | std::uint64_t(last);
    auto it = cache.byRange.find(key);
    if (it == cache.byRange.end()) {
        // The argument's own evaluation must not see a half-made entry of this cache.
        const ExprCell v = aggregateOver(n, ctx, first, last);
        // The cell's text points into the node's buffer, which the next range overwrites, so the
        // entry keeps its own copy of the characters.
        Node::AggResult r;
        r.value = v;
        if (v.type == ExprType::Text && !v.isNull())
            r.text.assign(v.text, v.size);
        // A small group table per screen is the usual case; an unusual caller walking every group
        // of a huge list does not grow this without bound.
        if (cache.byRange.size() > 4096)
            cache.byRange.clear();
        it = cache.byRange.emplace(key, std::move(r)).first;
    }
    // The stored cell still carries the old text pointer, so a text is pointed at the entry's own
    // string. That string lives until the cache is cleared.
    ExprCell out = it->second.value;
    if (out.type == ExprType::Text && !out.isNull())
        out = ExprCell::textValue(it->second.text);
    return out;
}

ExprCell aggregateOver(const Node &n, const ExprContext &ctx, std::int64_t first, std::int64_t last)
{
    const Node &arg = *n.kids[0];

    // Longs and Decimals add up exactly in raw units, while Doubles go into a separate sum joined
    // at the end. A scaled 64-bit value needs about 77 bits, which leaves room in 128 bits for
    // billions of rows.
    Int128 rawSum = 0;
    double doubleSum = 0;
    bool sawDecimal = false, sawDouble = false;
    std::int64_t counted = 0;
    ExprCell best;
    for (std::int64_t row = first; row <= last; ++row) {
        // A column by itself is read straight from the row, the usual sum(金额 for all).
        const ExprCell v = arg.op == Op::Column ? ctx.cellAt(row, arg.column) : evaluate(arg, RowContext(ctx, row));
        // Nulls are not counted, so they affect neither Count nor the divisor of Avg.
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
                // Remembers whether a Decimal took part, because toRaw puts Longs on the same
                // scale and the sum itself no longer shows the difference.
                sawDecimal = sawDecimal || v.type == ExprType::Decimal;
                rawSum += toRaw(v);
            }
            break;
        case Agg::Max:
        case Agg::Min: {
            // Only a strict win replaces the best value. On a tie, or on the 2 that means
            // unordered, the earlier value stays.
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
        // With no rows, or nothing but nulls, Count gives 0 and Sum gives zero, while Avg, Max and
        // Min give null.
        return ExprCell::longValue(counted);
    case Agg::Sum:
        // The exact part is scaled down before the doubles are added: a Decimal 1.5 and a Double
        // 2.25 give 15000 / 10000 + 2.25 = 3.75.
        if (sawDouble || n.type == ExprType::Double)
            return ExprCell::doubleValue(double(rawSum) / double(Decimal::One) + doubleSum);
        // Each Long was multiplied by 10000 on the way in, so this division leaves no remainder. A
        // total beyond 64 bits is answered as a Double.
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
        // Rounds the average to four places, halves away from zero. For the Longs 1, 2 and 2 the
        // raw sum is 50000, and (50000 + 1) / 3 = 16667, which is 1.6667.
        const Int128 half = counted / 2;
        return decimalOrDouble(rawSum >= 0 ? (rawSum + half) / counted : -((-rawSum + half) / counted));
    }
    case Agg::Max:
    case Agg::Min:
        return coerce(best, n.type);
    }
    return {};
}

// Shared by round() and truncate(). Null comes back when the number is not numeric or the places
// have no whole value. Negative places count as 0.
ExprCell roundOrTruncate(const ExprCell &x, const ExprCell &placesCell, bool round)
{
    std::int64_t places;
    if (!isNumber(x) || !toWhole(placesCell, places))
        return {};
    if (x.type == ExprType::Double) {
        places = std::clamp<std::int64_t>(places, 0, 15);
        // Scales up, drops the fraction and scales back: truncate(2.75, 1) goes 27.5, 27, 2.7.
        // Places are capped at 15, about the decimal precision of a double.
        const double scale = std::pow(10.0, double(places));
        const double v = x.d * scale;
        return ExprCell::doubleValue((round ? std::round(v) : std::trunc(v)) / scale);
    }
    const Int128 raw = toRaw(x);
    // A Decimal has four places, so nothing is left to cut. A Long still leaves here as a Decimal,
    // in line with typeRound.
    if (places >= Decimal::Places)
        return decimalOrDouble(raw);
    places = std::max<std::int64_t>(places, 0);
    // The step is one unit of the last kept place, in raw units. For round(2.345, 2) it is 100,
    // and (23450 + 50) / 100 = 235, times 100 is 23500, which is 2.35.
    Int128 step = 1;
    for (std::int64_t k = places; k < Decimal::Places; ++k)
        step *= 10;
    // Works on the absolute value and puts the sign back at the end, so halves round away from
    // zero and truncation goes toward zero for negative numbers too.
    const Int128 a = raw >= 0 ? raw : -raw;
    Int128 q = round ? (a + step / 2) / step : a / step;
    q *= step;
    return decimalOrDouble(raw >= 0 ? q : -q);
}

// ---- Runtime functions: for each, the type rule the parser applies and what it computes per row.
// A piece of an argument's text (left, right, mid, trim) is a view into that text, made without a copy;
// a text built anew lives in the call node's buffer.

ExprCell arg(const Node &n, const ExprContext &ctx, std::size_t i) { return evaluate(*n.kids[i], ctx); }

// Answers Null for an argument that was not given, so the type rules can ask about any position
// without checking the count first.
ExprType argType(const Args &a, std::size_t i) { return i < a.size() ? a[i]->type : ExprType::Null; }
bool textArg(const Args &a, std::size_t i) { return argType(a, i) == ExprType::Text; }
bool numberArg(const Args &a, std::size_t i) { return isNumeric(argType(a, i)); }
// An optional argument: absent, or of the kind asked for.
bool absentOr(const Args &a, std::size_t i, bool ok) { return ok || i >= a.size(); }

// Turns a type rule's check into its answer: the result type, or nullopt when the arguments do not
// fit.
std::optional<ExprType> typed(bool ok, ExprType type) { return ok ? std::optional(type) : std::nullopt; }

std::optional<ExprType> noArgumentsLong(const Args &) { return ExprType::Long; }
std::optional<ExprType> textToText(const Args &a) { return typed(textArg(a, 0), ExprType::Text); }
std::optional<ExprType> textToLong(const Args &a) { return typed(textArg(a, 0), ExprType::Long); }
std::optional<ExprType> textToBool(const Args &a) { return typed(textArg(a, 0), ExprType::Bool); }
std::optional<ExprType> dateToLong(const Args &a) { return typed(isDateLike(argType(a, 0)), ExprType::Long); }
std::optional<ExprType> textOrNumberToLong(const Args &a)
{
    return typed(textArg(a, 0) || numberArg(a, 0), ExprType::Long);
}
bool threeNumbers(const Args &a) { return numberArg(a, 0) && numberArg(a, 1) && numberArg(a, 2); }

// The first argument may have any type, because string() formats whatever it gets. Only the
// optional format has to be a text.
std::optional<ExprType> typeString(const Args &a) { return typed(absentOr(a, 1, textArg(a, 1)), ExprType::Text); }

ExprCell callString(const Node &n, const ExprContext &ctx)
{
    const ExprCell v = arg(n, ctx, 0);
    if (v.isNull())
        return {};
    n.buffer.clear();
    // A format already held by the node is used as it is. Otherwise the second argument is
    // evaluated and a DisplayFormat built from it for each row, so a format can vary by row. A
    // null format makes the result null.
    if (n.format) {
        n.format->append(v, n.buffer);
    } else if (n.kids.size() == 2) {
        const ExprCell f = arg(n, ctx, 1);
        if (f.isNull())
            return {};
        DisplayFormat(f.textView()).append(v, n.buffer);
    } else {
        appendGeneral(v, n.buffer);
    }
    return bufferResult(n);
}

ExprCell callGetRow(const Node &, const ExprContext &ctx) { return ExprCell::longValue(ctx.currentRow()); }
ExprCell callRowCount(const Node &, const ExprContext &ctx) { return ExprCell::longValue(ctx.rowCount()); }

// The declared result type is the wider of the two operands, and callMod picks its branch by the
// actual cells in the same order: Double, Long, then Decimal.
std::optional<ExprType> typeMod(const Args &a)
{
    return typed(numberArg(a, 0) && numberArg(a, 1), widerNumber(argType(a, 0), argType(a, 1)));
}

ExprCell callMod(const Node &n, const ExprContext &ctx)
{
    const ExprCell a = arg(n, ctx, 0), b = arg(n, ctx, 1);
    if (!isNumber(a) || !isNumber(b))
        return {};
    if (a.type == ExprType::Double || b.type == ExprType::Double) {
        const double y = toDouble(b);
        if (y == 0)
            return {};
        // As in the integer branches, the remainder takes the sign of the dividend, and a zero
        // divisor has already given null.
        return ExprCell::doubleValue(std::fmod(toDouble(a), y));
    }
    if (a.type == ExprType::Long && b.type == ExprType::Long) {
        if (b.i == 0)
            return {};
        // The remainder by -1 is always 0, but computing it for the smallest 64-bit value would
        // overflow, so it is answered directly.
        return ExprCell::longValue(b.i == -1 ? 0 : a.i % b.i);
    }
    const Int128 y = toRaw(b);
    if (y == 0)
        return {};
    // Both sides are in raw units, so the remainder is too: mod(-7.5, 2) is -75000 % 20000 =
    // -15000, which is -1.5.
    return decimalOrDouble(toRaw(a) % y);
}

std::optional<ExprType> typeRgb(const Args &a) { return typed(threeNumbers(a), ExprType::Long); }

ExprCell callRgb(const Node &n, const ExprContext &ctx)
{
    std::int64_t c[3];
    for (std::size_t i = 0; i < 3; ++i) {
        if (!toWhole(arg(n, ctx, i), c[i]))
            return {};
        // Components outside 0 to 255 are pulled to the nearest end, so one cannot spill into its
        // neighbour's byte.
        c[i] = std::clamp<std::int64_t>(c[i], 0, 255);
    }
    // Red sits in the lowest byte: rgb(255, 128, 0) is 255 + 256 * 128 = 33023.
    return ExprCell::longValue(c[0] + 256 * c[1] + 65536 * c[2]);
}

std::optional<ExprType> typeToday(const Args &) { return ExprType::Date; }
ExprCell callToday(const Node &, const ExprContext &) { return ExprCell::date(rt::Today().toJulianDay()); }

std::optional<ExprType> typeNow(const Args &) { return ExprType::Time; }
ExprCell callNow(const Node &, const ExprContext &) { return ExprCell::time(rt::Now().msecsSinceStartOfDay()); }

// The three whole numbers of date(y, m, d) and time(h, m, s); false when one has none.
bool threeWholes(const Node &n, const ExprContext &ctx, std::int64_t (&out)[3])
{
    for (std::size_t i = 0; i < 3; ++i)
        if (!toWhole(arg(n, ctx, i), out[i]))
            return false;
    return true;
}

std::optional<ExprType> typeDate(const Args &a)
{
    // The function table admits one to three arguments, so the two-argument form has to be refused
    // here.
    if (a.size() == 3)
        return typed(threeNumbers(a), ExprType::Date);
    return typed(a.size() == 1 && (textArg(a, 0) || isDateLike(argType(a, 0))), ExprType::Date);
}

ExprCell callDate(const Node &n, const ExprContext &ctx)
{
    if (n.kids.size() == 3) {
        std::int64_t p[3];
        if (!threeWholes(n, ctx, p))
            return {};
        const auto [y, m, d] = p;
        // The range check comes before the conversion to int, where a huge number would be cut to
        // a different one. Dates such as 30 February pass it and are caught by isValid.
        if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31)
            return {};
        const QDate date{int(y), int(m), int(d)};
        return date.isValid() ? ExprCell::date(date.toJulianDay()) : ExprCell();
    }
    const ExprCell v = arg(n, ctx, 0);
    if (v.type == ExprType::Text) {
        const QDate date = rt::Date(qtext(v));
        return date.isValid() ? ExprCell::date(date.toJulianDay()) : ExprCell();
    }
    // A DateTime loses its time of day and keeps the day it falls on. A null argument reaches none
    // of these branches and stays null.
    if (v.type == ExprType::Date || v.type == ExprType::DateTime)
        return ExprCell::date(julianDayOf(v));
    return {};
}

std::optional<ExprType> typeTime(const Args &a)
{
    if (a.size() == 3)
        return typed(threeNumbers(a), ExprType::Time);
    const ExprType t = argType(a, 0);
    return typed(a.size() == 1 && (t == ExprType::Text || t == ExprType::DateTime || t == ExprType::Time),
                 ExprType::Time);
}

ExprCell callTime(const Node &n, const ExprContext &ctx)
{
    if (n.kids.size() == 3) {
        std::int64_t p[3];
        if (!threeWholes(n, ctx, p))
            return {};
        const auto [h, m, s] = p;
        if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
            return {};
        // The parts become milliseconds since midnight: 13, 30, 15 gives (46800 + 1800 + 15) *
        // 1000 = 48615000.
        return ExprCell::time((h * 3600 + m * 60 + s) * 1000);
    }
    const ExprCell v = arg(n, ctx, 0);
    if (v.type == ExprType::Text) {
        const QTime t = rt::Time(qtext(v));
        return t.isValid() ? ExprCell::time(t.msecsSinceStartOfDay()) : ExprCell();
    }
    // Subtracting the start of the day leaves the time of day. Because julianDayOf rounds down,
    // the result lies between 0 and 86399999 even for days before day 0.
    if (v.type == ExprType::DateTime)
        return ExprCell::time(v.i - julianDayOf(v) * MsPerDay);
    if (v.type == ExprType::Time)
        return v;
    return {};
}

std::optional<ExprType> typeDateTime(const Args &a)
{
    // A text is accepted only as the sole argument. A separate time can be added only to a date or
    // datetime.
    return typed((isDateLike(argType(a, 0)) || (a.size() == 1 && textArg(a, 0)))
                     && absentOr(a, 1, argType(a, 1) == ExprType::Time),
                 ExprType::DateTime);
}

ExprCell callDateTime(const Node &n, const ExprContext &ctx)
{
    const ExprCell v = arg(n, ctx, 0);
    if (v.type == ExprType::Text) {
        const QDateTime dt = rt::DateTime(qtext(v));
        return dt.isValid() ? ExprCell::dateTime(dt.date().toJulianDay(), dt.time().msecsSinceStartOfDay())
                            : ExprCell();
    }
    if (v.type != ExprType::Date && v.type != ExprType::DateTime)
        return {};
    // Without a second argument a DateTime keeps its own time and a Date gets midnight. A second
    // argument replaces the time of day and does not add to it.
    std::int64_t ms = v.type == ExprType::DateTime ? v.i - julianDayOf(v) * MsPerDay : 0;
    if (n.kids.size() == 2) {
        const ExprCell t = arg(n, ctx, 1);
        if (t.type != ExprType::Time)
            return {};
        ms = t.i;
    }
    return ExprCell::dateTime(std::clamp<std::int64_t>(julianDayOf(v), -1000000000, 1000000000), ms);
}

// The day of a date or datetime argument; false for anything else.
bool dayOf(const Node &n, const ExprContext &ctx, std::int64_t &jd)
{
    const ExprCell v = arg(n, ctx, 0);
    if (v.type != ExprType::Date && v.type != ExprType::DateTime)
        return false;
    jd = julianDayOf(v);
    return true;
}

// year, month and day share this body. The date is split into all three parts, and the template
// argument picks the one to return.
template <int Part> // 0 year, 1 month, 2 day
ExprCell callDatePart(const Node &n, const ExprContext &ctx)
{
    std::int64_t jd;
    if (!dayOf(n, ctx, jd))
        return {};
    int ymd[3];
    civilFromJulianDay(jd, ymd[0], ymd[1], ymd[2]);
    return ExprCell::longValue(ymd[Part]);
}

ExprCell callDayNumber(const Node &n, const ExprContext &ctx)
{
    std::int64_t jd;
    if (!dayOf(n, ctx, jd))
        return {};
    // Day number 0 was a Monday, and the shift makes Sunday 1 and Saturday 7. For 2000-01-01, day
    // 2451545, the remainder is 5, and (5 + 1) % 7 + 1 is 7, a Saturday. The inner + 7 keeps
    // negative day numbers in range.
    return ExprCell::longValue(((jd % 7 + 7) % 7 + 1) % 7 + 1);
}

ExprCell callLen(const Node &n, const ExprContext &ctx)
{
    const ExprCell v = arg(n, ctx, 0);
    if (v.type != ExprType::Text)
        return {};
    // Counts in the same CP936 units that left, right, mid and pos use, not in UTF-8 bytes, so
    // their results can be combined.
    return ExprCell::longValue(std::int64_t(cp936Length(v.textView())));
}

std::optional<ExprType> typeLeftRight(const Args &a) { return typed(textArg(a, 0) && numberArg(a, 1), ExprType::Text); }

// left() and right(): that many CP936 bytes from one end, never splitting a character.
template <bool FromLeft>
ExprCell callSide(const Node &n, const ExprContext &ctx)
{
    const ExprCell v = arg(n, ctx, 0);
    std::int64_t bytes;
    if (v.type != ExprType::Text || !toWhole(arg(n, ctx, 1), bytes))
        return {};
    // Asking for nothing gives an empty text, not null. It also keeps a negative count from
    // turning into a huge unsigned one below.
    if (bytes <= 0)
        return ExprCell::textValue({});
    const std::string_view s = v.textView();
    // In left, right, mid and pos the flag passed to utf8OffsetOfCp936 is false when the offset
    // ends a piece and true when it starts one.
    if (FromLeft)
        return ExprCell::textValue(s.substr(0, utf8OffsetOfCp936(s, std::size_t(bytes), false)));
    const std::size_t total = cp936Length(s);
    // Returning the whole text here also keeps the subtraction below from wrapping around, since
    // both values are unsigned.
    if (std::uint64_t(bytes) >= total)
        return v;
    return ExprCell::textValue(s.substr(utf8OffsetOfCp936(s, total - std::size_t(bytes), true)));
}

std::optional<ExprType> typeMid(const Args &a)
{
    return typed(textArg(a, 0) && numberArg(a, 1) && absentOr(a, 2, numberArg(a, 2)), ExprType::Text);
}

ExprCell callMid(const Node &n, const ExprContext &ctx)
{
    const ExprCell v = arg(n, ctx, 0);
    // Without a third argument the length stays at its maximum, so the piece runs to the end of
    // the text.
    std::int64_t start, bytes = INT64_MAX;
    if (v.type != ExprType::Text || !toWhole(arg(n, ctx, 1), start)
        || (n.kids.size() == 3 && !toWhole(arg(n, ctx, 2), bytes)))
        return {};
    if (start < 1 || bytes <= 0)
        return ExprCell::textValue({});
    const std::string_view s = v.textView();
    // The start is 1-based, so one is taken off to get an offset. The end of the piece is then
    // measured from this cut, not from the beginning of the text.
    const std::size_t from = utf8OffsetOfCp936(s, std::size_t(std::min<std::int64_t>(start - 1, INT32_MAX)), true);
    const std::string_view rest = s.substr(from);
    return ExprCell::textValue(rest.substr(0, utf8OffsetOfCp936(rest, std::size_t(bytes), false)));
}

std::optional<ExprType> typePos(const Args &a)
{
    return typed(textArg(a, 0) && textArg(a, 1) && absentOr(a, 2, numberArg(a, 2)), ExprType::Long);
}

ExprCell callPos(const Node &n, const ExprContext &ctx)
{
    const ExprCell v = arg(n, ctx, 0), f = arg(n, ctx, 1);
    std::int64_t start = 1;
    if (v.type != ExprType::Text || f.type != ExprType::Text || (n.kids.size() == 3 && !toWhole(arg(n, ctx, 2), start)))
        return {};
    // An empty search text counts as not found, whereas find() alone would report a match at the
    // starting offset.
    if (f.size == 0)
        return ExprCell::longValue(0);
    const std::string_view s = v.textView();
    // A start below 1 is treated as 1.
    const std::size_t from =
        utf8OffsetOfCp936(s, std::size_t(std::clamp<std::int64_t>(start - 1, 0, INT32_MAX)), true);
    // The search runs on the UTF-8 bytes. In valid UTF-8 a match cannot begin in the middle of a
    // character, so the position found is a character boundary.
    const std::size_t at = s.find(f.textView(), from);
    if (at == std::string_view::npos)
        return ExprCell::longValue(0);
    // The position is counted from the beginning of the whole text, not from the start argument,
    // so it can be passed straight to mid().
    return ExprCell::longValue(std::int64_t(cp936Length(s.substr(0, at))) + 1);
}

ExprCell callTrim(const Node &n, const ExprContext &ctx)
{
    const ExprCell v = arg(n, ctx, 0);
    if (v.type != ExprType::Text)
        return {};
    return ExprCell::textValue(trimBlanks(v.textView()));
}

// Upper and lower change ASCII letters only.
template <char From, char To>
ExprCell callCase(const Node &n, const ExprContext &ctx)
{
    const ExprCell v = arg(n, ctx, 0);
    if (v.type != ExprType::Text)
        return {};
    // Copies first because the argument may be a view into a cell or another node's buffer, which
    // must not be changed.
    n.buffer.assign(v.text, v.size);
    for (char &c : n.buffer)
        if (c >= From && c <= char(From + 25))
            c = char(c - From + To);
    return bufferResult(n);
}

// long() and integer(): a text read as a whole number, or a number truncated; integer() keeps to 32 bits.
template <bool ThirtyTwoBits>
ExprCell callWhole(const Node &n, const ExprContext &ctx)
{
    const ExprCell v = arg(n, ctx, 0);
    if (v.type == ExprType::Text) {
        std::optional<std::int64_t> r;
        // A text the runtime conversion cannot read gives null. So does a number without a whole
        // value, further down.
        if (!ThirtyTwoBits)
            r = rt::Long(qtext(v));
        else if (const std::optional<int> i = rt::Integer(qtext(v)))
            r = *i;
        return r ? ExprCell::longValue(*r) : ExprCell();
    }
    std::int64_t w;
    if (!toWhole(v, w))
        return {};
    // integer() answers null for a number beyond 32 bits and does not cut it down. Fractions have
    // already been dropped by toWhole, so 12.9 gives 12.
    if (ThirtyTwoBits && (w > INT32_MAX || w < INT32_MIN))
        return {};
    return ExprCell::longValue(w);
}

std::optional<ExprType> typeAbs(const Args &a) { return typed(numberArg(a, 0), argType(a, 0)); }

ExprCell callAbs(const Node &n, const ExprContext &ctx)
{
    const ExprCell v = arg(n, ctx, 0);
    if (!isNumber(v))
        return {};
    if (v.type == ExprType::Double)
        return ExprCell::doubleValue(std::fabs(v.d));
    // Works for Long and Decimal alike, since both keep their sign in the same integer field.
    return v.i < 0 ? negate(v) : v;
}

std::optional<ExprType> typeRound(const Args &a)
{
    // A Long argument is declared Decimal as well, matching what roundOrTruncate returns for it.
    return typed(numberArg(a, 0) && numberArg(a, 1),
                 argType(a, 0) == ExprType::Double ? ExprType::Double : ExprType::Decimal);
}

template <bool Round>
ExprCell callRound(const Node &n, const ExprContext &ctx)
{
    return roundOrTruncate(arg(n, ctx, 0), arg(n, ctx, 1), Round);
}

std::optional<ExprType> typeIsNull(const Args &) { return ExprType::Bool; }
// Unlike most functions here it turns a null argument into a definite true, so it can be used
// inside And and Or without making them null.
ExprCell callIsNull(const Node &n, const ExprContext &ctx) { return ExprCell::boolean(arg(n, ctx, 0).isNull()); }

ExprCell callIsDate(const Node &n, const ExprContext &ctx)
{
    const ExprCell v = arg(n, ctx, 0);
    if (v.type != ExprType::Text)
        return {};
    return ExprCell::boolean(rt::IsDate(qtext(v)));
}

// A new runtime function is one line here: name, fewest and most arguments, type rule, implementation.
constexpr Function functionTable[] = {
    {"string", 1, 2, typeString, callString, true},
    {"getrow", 0, 0, noArgumentsLong, callGetRow},
    {"rowcount", 0, 0, noArgumentsLong, callRowCount},
    {"mod", 2, 2, typeMod, callMod},
    {"rgb", 3, 3, typeRgb, callRgb},
    {"today", 0, 0, typeToday, callToday},
    {"now", 0, 0, typeNow, callNow},
    {"date", 1, 3, typeDate, callDate},
    {"time", 1, 3, typeTime, callTime},
    {"datetime", 1, 2, typeDateTime, callDateTime},
    {"year", 1, 1, dateToLong, callDatePart<0>},
    {"month", 1, 1, dateToLong, callDatePart<1>},
    {"day", 1, 1, dateToLong, callDatePart<2>},
    {"daynumber", 1, 1, dateToLong, callDayNumber},
    {"len", 1, 1, textToLong, callLen},
    {"left", 2, 2, typeLeftRight, callSide<true>},
    {"right", 2, 2, typeLeftRight, callSide<false>},
    {"mid", 2, 3, typeMid, callMid},
    {"pos", 2, 3, typePos, callPos},
    {"trim", 1, 1, textToText, callTrim},
    {"upper", 1, 1, textToText, callCase<'a', 'A'>},
    {"lower", 1, 1, textToText, callCase<'A', 'a'>},
    {"long", 1, 1, textOrNumberToLong, callWhole<false>},
    {"integer", 1, 1, textOrNumberToLong, callWhole<true>},
    {"abs", 1, 1, typeAbs, callAbs},
    {"round", 2, 2, typeRound, callRound<true>},
    {"truncate", 2, 2, typeRound, callRound<false>},
    {"isnull", 1, 1, typeIsNull, callIsNull},
    {"isdate", 1, 1, textToBool, callIsDate},
};

} // namespace

std::span<const Function> functions() { return functionTable; }

// Walks text and pattern together and remembers only the last %. On a mismatch that % takes one
// more character and matching resumes after it. Earlier ones need no second try, because they
// already took the shortest stretch that worked. With "abcb" and "a%b", the first b matches too
// early, c fails, and the % grows until the final b fits.
bool likeMatch(std::string_view text, std::string_view pattern, bool escapes)
{
    std::size_t t = 0, p = 0;
    std::size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        // An escaped byte is compared as itself; the bytes after it of a longer character are never
        // wildcards anyway.
        const bool escaped = escapes && p + 1 < pattern.size() && pattern[p] == '~';
        // An escape needs a byte after the tilde, so a tilde at the very end of the pattern is
        // compared as an ordinary character.
        if (!escaped && p < pattern.size() && pattern[p] == '%') {
            starP = ++p;
            starT = t;
            continue;
        }
        if (!escaped && p < pattern.size() && pattern[p] == '_') {
            // One underscore takes a whole UTF-8 character, not one byte. The min() keeps t inside
            // the text when its last character is cut off.
            t = std::min(text.size(), t + utf8Length(static_cast<unsigned char>(text[t])));
            ++p;
            continue;
        }
        if (p + std::size_t(escaped) < pattern.size() && pattern[p + std::size_t(escaped)] == text[t]) {
            p += 1 + std::size_t(escaped);
            ++t;
            continue;
        }
        // Without an earlier % there is nothing left to stretch, so the mismatch is final.
        if (starP == std::string_view::npos)
            return false;
        // Let the last % take one more whole character and try again from there.
        starT = std::min(text.size(), starT + utf8Length(static_cast<unsigned char>(text[starT])));
        t = starT;
        p = starP;
    }
    // The text is used up, and only % can match nothing, so anything else still left in the
    // pattern means no match.
    while (p < pattern.size() && pattern[p] == '%')
        ++p;
    return p == pattern.size();
}

// Runs the tree from the top down for one row, with null passed on as an empty cell. Returned
// texts can point into the context's data or into a node's buffer, so a caller that keeps one past
// the next evaluation must copy it.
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
        // Operands run from left to right and stop at the first one that decides. A null does not
        // stop the loop: null and false is false, null and true is null.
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
    // One operand that is not a text makes the whole result null. Each operand is copied before
    // the next is evaluated, so its view need not last longer.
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
        // Skips the left operand itself and evaluates the date inside it, comparing its day number
        // with the one stored in the node. This avoids building a text for each row.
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
        // A null on either side makes the comparison null, not false. The right side is not
        // evaluated when the left one is null.
        const ExprCell a = evaluate(*n.kids[0], ctx);
        if (a.isNull())
            return {};
        const ExprCell b = evaluate(*n.kids[1], ctx);
        if (b.isNull())
            return {};
        const int c = compareCells(a, b);
        // Values that cannot be ordered, such as a NaN, answer false for every operator, including
        // the not-equal one.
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
        // Every kind except General compares with the text stored in the node, so the right
        // operand is not evaluated for each row.
        const std::string_view fixed = n.storage;
        switch (n.likeKind) {
        case LikeKind::Exact: return ExprCell::boolean(s == fixed);
        case LikeKind::Prefix: return ExprCell::boolean(s.substr(0, fixed.size()) == fixed);
        case LikeKind::Suffix:
            // The size test has to come first. The subtraction is unsigned, and for a shorter text
            // substr would throw.
            return ExprCell::boolean(s.size() >= fixed.size() && s.substr(s.size() - fixed.size()) == fixed);
        case LikeKind::Contains: return ExprCell::boolean(s.find(fixed) != std::string_view::npos);
        case LikeKind::Any: return ExprCell::boolean(true);
        case LikeKind::Pattern: return ExprCell::boolean(likeMatch(s, fixed, true));
        case LikeKind::General: break;
        }
        // Only the General kind reaches this point, where the pattern is itself evaluated per row
        // and a pattern that is not a text gives null.
        const ExprCell b = evaluate(*n.kids[1], ctx);
        if (b.type != ExprType::Text)
            return {};
        return ExprCell::boolean(likeMatch(s, b.textView()));
    }
    case Op::If: {
        const ExprCell c = evaluate(*n.kids[0], ctx);
        // A null condition counts as not true and takes the else branch. Only the chosen branch is
        // evaluated.
        const bool yes = c.type == ExprType::Bool && c.i != 0;
        // The two branches may have different types, so the chosen value is widened to the node's
        // type. A Long branch in a Decimal If comes out as a Decimal.
        return coerce(evaluate(*n.kids[yes ? 1 : 2], ctx), n.type);
    }
    case Op::Call:
        return n.function->call(n, ctx);
    case Op::Aggregate:
        return aggregate(n, ctx);
    }
    return {};
}

} // namespace rt::exprdetail
