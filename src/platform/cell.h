#pragma once

// A cell value as the expression evaluator and the display formats see it: a plain view of one value
// that owns nothing, so a million rows can be filtered or formatted without a copy per cell.

#include "platform/value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// The static type of a column or of an expression node; also the run-time kind of a cell.
enum class ExprType : std::uint8_t { Null, Bool, Long, Decimal, Double, Text, Date, DateTime, Time };

// One value as the evaluator sees it: a plain struct, cheap to copy, never owning anything.
// Text points at UTF-8 bytes that stay valid until the context moves on to another row (for column
// values) or until the same expression is evaluated again (for computed texts).
// Dates are Julian day numbers, times milliseconds since midnight, date-times
// day * 86400000 + milliseconds, decimals the raw value of rt::Decimal (four places).
struct ExprCell
{
    ExprType type = ExprType::Null;
    union {
        std::int64_t i;   // Bool (0/1), Long, Decimal raw, Date, DateTime, Time
        double d;         // Double
    };
    const char *text = nullptr; // Text: UTF-8, not NUL-terminated
    std::size_t size = 0;

    ExprCell() : i(0) {}

    bool isNull() const { return type == ExprType::Null; }
    std::string_view textView() const { return {text, size}; }

    static ExprCell null() { return {}; }
    static ExprCell boolean(bool b) { ExprCell c; c.type = ExprType::Bool; c.i = b ? 1 : 0; return c; }
    static ExprCell longValue(std::int64_t v) { ExprCell c; c.type = ExprType::Long; c.i = v; return c; }
    static ExprCell decimal(Decimal v) { ExprCell c; c.type = ExprType::Decimal; c.i = v.raw(); return c; }
    static ExprCell doubleValue(double v) { ExprCell c; c.type = ExprType::Double; c.d = v; return c; }
    static ExprCell textValue(std::string_view utf8)
    {
        ExprCell c; c.type = ExprType::Text; c.text = utf8.data(); c.size = utf8.size(); return c;
    }
    static ExprCell date(std::int64_t julianDay) { ExprCell c; c.type = ExprType::Date; c.i = julianDay; return c; }
    static ExprCell dateTime(std::int64_t julianDay, std::int64_t msecsOfDay)
    {
        ExprCell c; c.type = ExprType::DateTime; c.i = julianDay * 86400000 + msecsOfDay; return c;
    }
    static ExprCell time(std::int64_t msecsOfDay) { ExprCell c; c.type = ExprType::Time; c.i = msecsOfDay; return c; }

    // Conversions to and from rt::Value. A Value text is converted to UTF-8 into `storage`, which must
    // outlive the cell.
    static ExprCell fromValue(const Value &v, std::string &storage);
    Value toValue() const;
};

} // namespace rt
