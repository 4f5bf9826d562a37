#pragma once

// Display formats ("[general]", "yyyy-mm-dd", "0.00", "###,###.00", "YYYY年M月D日", "*********" …) and
// the edit masks of the edit controls. A format is compiled once and then applied to many values.

#include "platform/cell.h"
#include "platform/value.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Calendar arithmetic on the Julian day numbers that ExprCell carries (proleptic Gregorian).
void civilFromJulianDay(std::int64_t julianDay, int &year, int &month, int &day);
std::int64_t julianDayFromCivil(int year, int month, int day);

// The pattern language of display formats, case-insensitive for its codes:
//   dates and times  y yy yyyy, m mm mmm mmmm (month, or minutes after h or before s), d dd ddd dddd,
//                    h hh, s ss, f…ffffff (fractions), am/pm and a/p (12-hour clock)
//   numbers          0 (digit), # (digit if any), , (thousands), . (point), % (per cent)
//   texts            @ (one character)
// Anything else is shown as written; \x and "…" quote literally; [colour] prefixes are ignored.
// Sections separated by ";": numbers positive;negative;zero;null, dates and texts value;null.
// "[general]" (or an empty pattern) is the default form: numbers plain with no thousands separator,
// dates yyyy-mm-dd, date-times yyyy-mm-dd hh:mm:ss, times hh:mm:ss, texts unchanged.
class DisplayFormat
{
public:
    DisplayFormat(); // [general]
    explicit DisplayFormat(std::string_view utf8Pattern);
    explicit DisplayFormat(const QString &pattern);

    bool isGeneral() const { return m_general; }
    const std::string &pattern() const { return m_pattern; }

    // Appends the value's text (UTF-8). For null without a null section nothing is appended and the
    // result is false.
    bool append(const ExprCell &value, std::string &out) const;
    // The same for a Value; a null value without a null section gives a null QString.
    QString format(const Value &value) const;

    struct Section;

private:
    std::string m_pattern;
    bool m_general = true;
    std::shared_ptr<const std::vector<Section>> m_sections; // shared: a compiled format never changes
};

// One-off conveniences.
QString formatValue(const Value &value, const QString &pattern);
// The default text of a value ("[general]"), appended as UTF-8.
void appendGeneral(const ExprCell &value, std::string &out);

// An edit mask as the edit controls use it: "###,###.00" (money), "##", "####" (whole numbers),
// "hh:mm:ss" (time), "yyyy-mm-dd" (date). What a mask accepts is decided by its pattern; a text mask
// (column type Text) accepts any text up to the mask's length.
class EditMask
{
public:
    enum class Kind { Number, Date, Time, DateTime, Text };

    explicit EditMask(const QString &mask, std::optional<ExprType> columnType = std::nullopt);

    Kind kind() const { return m_kind; }
    const QString &mask() const { return m_mask; }
    int integerDigits() const { return m_integerDigits; } // Number: digits before the point
    int decimals() const { return m_decimals; }           // Number: digits after the point
    bool grouping() const { return m_grouping; }          // Number: thousands separators shown

    // The text the field shows for a value: "1,234.50", "0.50", "7", "14:05:09"; "" for null.
    QString format(const Value &value) const;
    // The value of a typed text: a null Value for an empty (or blank) text, nullopt when the text does
    // not fit the mask (too many digits, a bad time, a stray character).
    std::optional<Value> parse(const QString &text) const;

private:
    QString m_mask;
    Kind m_kind = Kind::Number;
    int m_integerDigits = 0;
    int m_decimals = 0;
    bool m_grouping = false;
    DisplayFormat m_format;
};

} // namespace rt
