/*
 * Turns cell values into display text under a pattern of up to four sections separated by
 * semicolons. Building a format splits the pattern and compiles each section three times, as a
 * date, a number and a text pattern, because the type of the value is not known until append is
 * called. Append then chooses a section by null and sign, and the compiled reading by type; a
 * value whose type does not suit the codes falls back to the general form. Output is UTF-8 and is
 * added to the caller's string, which is not cleared first.
 */
#include "platform/format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace rt {

namespace {

constexpr std::int64_t MsPerDay = 86400000;
// Julian day of 1900-01-01: the date shown when a time is given a format with date codes.
constexpr std::int64_t JulianDay1900 = 2415021;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Collects the digits from the last to the first and writes them out reversed. The width counts
// digits, not the sign, so -5 at width 2 gives "-05"; a longer number is not cut, and zero gives
// one digit even at width 0.
void appendPadded(std::string &out, std::int64_t v, int width)
{
    char buf[24];
    bool neg = v < 0;
    // Negated as unsigned, because the lowest 64-bit value has no positive counterpart in the
    // signed type.
    std::uint64_t u = neg ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
    int n = 0;
    do {
        buf[n++] = char('0' + u % 10);
        u /= 10;
    } while (u && n < 22);
    if (neg)
        out.push_back('-');
    for (int i = n; i < width; ++i)
        out.push_back('0');
    while (n)
        out.push_back(buf[--n]);
}

// Writes the last two digits, so 7 gives "07" and 123 gives "23". The value must not be negative;
// callers reduce it beforehand.
void appendTwo(std::string &out, int v)
{
    out.push_back(char('0' + (v / 10) % 10));
    out.push_back(char('0' + v % 10));
}

// ExprCell's date-times and times are kept in range by their producers, but a format must not trust that.
std::int64_t clampDay(std::int64_t jd) { return std::clamp<std::int64_t>(jd, -1000000000, 1000000000); }

void splitDateTime(std::int64_t v, std::int64_t &jd, std::int64_t &ms)
{
    jd = v / MsPerDay;
    ms = v % MsPerDay;
    // Division truncates toward zero, so a moment before day 0 needs a correction: -1 first gives
    // day 0 and -1 ms, then day -1 and 86399999 ms. The callers rely on ms lying between 0 and
    // 86399999.
    if (ms < 0) {
        ms += MsPerDay;
        --jd;
    }
}

const char *const MonthNames[] = {"January", "February", "March", "April", "May", "June", "July",
                                  "August", "September", "October", "November", "December"};
const char *const DayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Unquoted characters of a section stay codes; quoted ones and non-ASCII bytes are plain literals.
struct Unit
{
    bool literal;
    std::string text;
};

// A backslash takes the whole UTF-8 character after it, and quotes run to the closing quote or to
// the end of the section. A backslash with nothing after it is kept as an ordinary character. An
// unquoted unit holds exactly one byte, which is what lets the compilers look at text[0] alone.
std::vector<Unit> splitUnits(std::string_view s)
{
    std::vector<Unit> units;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\\' && i + 1 < s.size()) {
            std::size_t len = 1;
            const auto b = static_cast<unsigned char>(s[i + 1]);
            // The lead byte tells the length of the character: 年 is E5 B9 B4, and E5 means three
            // bytes. The length is then limited to what is left, for a pattern cut off inside a
            // character.
            if (b >= 0xC0)
                len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            len = std::min(len, s.size() - i - 1);
            units.push_back({true, std::string(s.substr(i + 1, len))});
            i += len;
        } else if (c == '"') {
            const std::size_t end = s.find('"', i + 1);
            const std::size_t stop = end == std::string_view::npos ? s.size() : end;
            units.push_back({true, std::string(s.substr(i + 1, stop - i - 1))});
            i = stop;
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            // Bytes of an unescaped character become separate units, but they are appended again
            // in the same order, so the character comes out whole.
            units.push_back({true, std::string(1, c)});
        } else {
            units.push_back({false, std::string(1, c)});
        }
    }
    return units;
}

bool isCode(const Unit &u, char c) { return !u.literal && lower(u.text[0]) == c; }

// MonthOrMinute exists only while compileDate runs; its second pass replaces it with Month or
// Minute.
enum class DateCode : std::uint8_t { Literal, Year, Month, Minute, MonthOrMinute, Day, Hour, Second, Fraction, AmPm };

struct DateToken
{
    DateCode code;
    int width;           // letters in the code; for AmPm 1 = "a/p", 2 = "am/pm"
    bool upper = false;  // AmPm: case of the pattern
    std::string text;    // Literal
};

struct NumberPattern
{
    bool present = false; // the section has a digit region
    std::string prefix, suffix;
    // Zeros before the point give intMin, zeros after it decMin, and zeros and '#' after it
    // together decMax. "#,##0.0#" has intMin 1, decMin 1, decMax 2 and grouping on.
    int intMin = 0;
    int decMin = 0;
    int decMax = 0;
    bool grouping = false;
    bool percent = false;
};

struct TextToken
{
    bool placeholder;
    std::string text;
};

} // namespace

// The date, number and text members are three readings of the same characters, and several can be
// filled at once. The presence flags tell which readings contain codes, and append checks them
// before it uses one.
struct DisplayFormat::Section
{
    bool general = false;
    std::string literalText; // the section with every code shown as written
    std::vector<DateToken> date;
    bool hasDateCodes = false;
    bool twelveHour = false;
    NumberPattern number;
    std::vector<TextToken> text;
    bool hasTextCodes = false;

    bool hasAnyCodes() const { return hasDateCodes || number.present || hasTextCodes; }
};

namespace {

using Section = DisplayFormat::Section;

// The first pass makes tokens of code runs and literals; the second decides what each run of m
// means, which needs the codes on both sides of it.
void compileDate(Section &sec, const std::vector<Unit> &units)
{
    auto pushLiteral = [&](const std::string &t) {
        if (!sec.date.empty() && sec.date.back().code == DateCode::Literal)
            sec.date.back().text += t;
        else
            sec.date.push_back({DateCode::Literal, 0, false, t});
    };
    for (std::size_t i = 0; i < units.size();) {
        const Unit &u = units[i];
        if (u.literal) {
            pushLiteral(u.text);
            ++i;
            continue;
        }
        const char c = lower(u.text[0]);
        // Compares the units from i onward with a lower-case word; a quoted unit or too few units
        // left means no match.
        auto matches = [&](const char *word) {
            const std::size_t n = std::strlen(word);
            if (i + n > units.size())
                return false;
            for (std::size_t k = 0; k < n; ++k)
                if (units[i + k].literal || lower(units[i + k].text[0]) != word[k])
                    return false;
            return true;
        };
        // Tested ahead of the single letters, since the m in "am/pm" would otherwise be taken as a
        // month. The marker switches the whole section to twelve hours, including an hour code
        // that stands before it.
        if (c == 'a' && (matches("am/pm") || matches("a/p"))) {
            const int width = matches("am/pm") ? 2 : 1;
            sec.date.push_back({DateCode::AmPm, width, u.text[0] == 'A', {}});
            sec.twelveHour = true;
            sec.hasDateCodes = true;
            i += width == 2 ? 5 : 3;
            continue;
        }
        DateCode code = DateCode::Literal;
        switch (c) {
        case 'y': code = DateCode::Year; break;
        case 'm': code = DateCode::MonthOrMinute; break;
        case 'd': code = DateCode::Day; break;
        case 'h': code = DateCode::Hour; break;
        case 's': code = DateCode::Second; break;
        case 'f': code = DateCode::Fraction; break;
        default: break;
        }
        if (code == DateCode::Literal) {
            pushLiteral(u.text);
            ++i;
            continue;
        }
        int width = 0;
        while (i < units.size() && isCode(units[i], c)) {
            ++width;
            ++i;
        }
        sec.date.push_back({code, width, false, {}});
        sec.hasDateCodes = true;
    }
    // "mm" is minutes right after an hour or right before a second, a month otherwise.
    for (std::size_t i = 0; i < sec.date.size(); ++i) {
        if (sec.date[i].code != DateCode::MonthOrMinute)
            continue;
        // Literals are skipped when looking for neighbours. In "yyyy-mm-dd hh:mm:ss" the first mm
        // stands between a year and a day and is the month, while the second follows the hour and
        // is the minute. In "mm:ss" the second that comes after decides.
        DateCode before = DateCode::Literal, after = DateCode::Literal;
        for (std::size_t k = i; k-- > 0;)
            if (sec.date[k].code != DateCode::Literal) { before = sec.date[k].code; break; }
        for (std::size_t k = i + 1; k < sec.date.size(); ++k)
            if (sec.date[k].code != DateCode::Literal) { after = sec.date[k].code; break; }
        sec.date[i].code = (before == DateCode::Hour || after == DateCode::Second) ? DateCode::Minute
                                                                                   : DateCode::Month;
    }
}

// The digit region starts at the first unquoted 0, # or point and ends at the first unit that
// cannot belong to it. Everything before becomes the prefix and everything after the suffix, so
// "$#,##0.00 net" has the prefix "$" and the suffix " net". Without a region, present stays false.
void compileNumber(Section &sec, const std::vector<Unit> &units)
{
    NumberPattern &np = sec.number;
    std::size_t start = units.size();
    for (std::size_t i = 0; i < units.size(); ++i)
        if (isCode(units[i], '0') || isCode(units[i], '#') || isCode(units[i], '.')) {
            start = i;
            break;
        }
    auto appendLiteral = [&](std::string &to, const Unit &u) {
        // An unquoted percent sign both scales the value and is shown; a quoted one is only shown.
        if (isCode(u, '%'))
            np.percent = true;
        to += u.text;
    };
    for (std::size_t i = 0; i < std::min(start, units.size()); ++i)
        appendLiteral(np.prefix, units[i]);
    if (start == units.size())
        return;
    np.present = true;
    bool inFraction = false;
    std::size_t i = start;
    for (; i < units.size(); ++i) {
        const Unit &u = units[i];
        if (u.literal)
            break;
        const char c = u.text[0];
        if (c == '.') {
            if (inFraction)
                break;
            inFraction = true;
        } else if (c == '0') {
            if (inFraction) {
                ++np.decMin;
                ++np.decMax;
            } else {
                ++np.intMin;
            }
        } else if (c == '#') {
            // A # in the integer part adds nothing, because significant integer digits are shown
            // however few places the pattern has.
            if (inFraction)
                ++np.decMax;
        } else if (c == ',') {
            if (!inFraction)
                np.grouping = true;
        } else {
            break;
        }
    }
    // Never more decimals than a double can mean; keeps the digit buffers small.
    np.decMax = std::min(np.decMax, 30);
    // Has to follow the cap on decMax, so that the minimum does not exceed the maximum.
    np.decMin = std::min(np.decMin, np.decMax);
    np.intMin = std::min(np.intMin, 40);
    for (; i < units.size(); ++i)
        appendLiteral(np.suffix, units[i]);
}

// Each @ becomes its own placeholder for one character, and the literals between are merged.
// "@@-@@" gives two placeholders, the text "-" and two more placeholders.
void compileText(Section &sec, const std::vector<Unit> &units)
{
    for (const Unit &u : units) {
        if (isCode(u, '@')) {
            sec.text.push_back({true, {}});
            sec.hasTextCodes = true;
        } else if (!sec.text.empty() && !sec.text.back().placeholder) {
            sec.text.back().text += u.text;
        } else {
            sec.text.push_back({false, u.text});
        }
    }
}

Section compileSection(std::string_view raw)
{
    Section sec;
    // Strip leading bracketed attributes: colours, and the general keyword.
    std::string_view s = raw;
    // Attributes are dropped from the front only: "[red]0.00" compiles as "0.00". A bracket that
    // is not closed stays in the section as text.
    while (!s.empty() && s.front() == '[') {
        const std::size_t close = s.find(']');
        if (close == std::string_view::npos)
            break;
        std::string word(s.substr(1, close - 1));
        std::transform(word.begin(), word.end(), word.begin(), lower);
        if (word == "general")
            sec.general = true;
        s.remove_prefix(close + 1);
    }
    const std::vector<Unit> units = splitUnits(s);
    for (const Unit &u : units)
        sec.literalText += u.text;
    // The general keyword counts only when nothing follows it. With more text behind it, the flag
    // is cleared and the section is compiled from that text.
    if (sec.general && units.empty())
        return sec;
    sec.general = false;
    compileDate(sec, units);
    compileNumber(sec, units);
    compileText(sec, units);
    return sec;
}

// ---- numbers ------------------------------------------------------------------------------------

using Int128 = __int128;

// The absolute digits of a number rounded to `places`: integer digits and exactly `places` decimals.
void scaledDigits(Int128 mantissa, int scale, int places, std::string &intPart, std::string &frac)
{
    if (mantissa < 0)
        mantissa = -mantissa;
    // Adds half a step before dividing, so halves round away from zero, the sign having been
    // removed above. With mantissa 123456, scale 4 and places 2 the step is 100, and 123506 / 100
    // gives 1235, that is 12.35.
    if (places < scale) {
        Int128 step = 1;
        for (int k = places; k < scale; ++k)
            step *= 10;
        mantissa = (mantissa + step / 2) / step;
        scale = places;
    }
    char buf[64];
    int n = 0;
    do {
        buf[n++] = char('0' + int(mantissa % 10));
        mantissa /= 10;
    } while (mantissa != 0 && n < 60);
    std::string digits;
    while (n)
        digits.push_back(buf[--n]);
    // Keeps at least one digit in front of the fraction: mantissa 5 at scale 2 is padded to "005"
    // and split into "0" and "05".
    while (int(digits.size()) <= scale)
        digits.insert(digits.begin(), '0');
    intPart.assign(digits, 0, digits.size() - std::size_t(scale));
    frac.assign(digits, digits.size() - std::size_t(scale));
    frac.append(std::size_t(places - scale), '0');
}

void doubleDigits(double v, int places, std::string &intPart, std::string &frac)
{
    // The largest finite double has 309 integer digits; with the point and the 30 decimals that
    // compileNumber allows, it fits this buffer.
    char buf[400];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", places, std::fabs(v));
    std::string_view s(buf, std::size_t(std::clamp(n, 0, int(sizeof buf) - 1)));
    const std::size_t dot = s.find('.');
    intPart.assign(s.substr(0, dot));
    frac.assign(dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1));
}

void appendGrouped(std::string &out, const std::string &digits, bool grouping)
{
    for (std::size_t k = 0; k < digits.size(); ++k) {
        // Counts the digits still to come, so "1234567" gets its commas before the 2 and before
        // the 5. Zeros added to reach intMin are grouped as well.
        if (grouping && k > 0 && (digits.size() - k) % 3 == 0)
            out.push_back(',');
        out.push_back(digits[k]);
    }
}

// value = mantissa / 10^scale, or the double `dv` when isDouble.
void appendNumber(const NumberPattern &np, bool showSign, Int128 mantissa, int scale, bool isDouble,
                  double dv, std::string &out)
{
    std::string intPart, frac;
    bool negative;
    if (isDouble) {
        // Scaled before rounding, so 0.256 under "0%" becomes 25.6 and is shown as "26%"; rounding
        // first would lose those digits.
        if (np.percent)
            dv *= 100;
        negative = dv < 0;
        doubleDigits(dv, np.decMax, intPart, frac);
    } else {
        if (np.percent)
            mantissa *= 100;
        negative = mantissa < 0;
        scaledDigits(mantissa, scale, np.decMax, intPart, frac);
    }
    // The digits arrive rounded to decMax places, and zeros beyond decMin are then removed: 1.5
    // under "0.0##" goes from "500" to "5".
    while (int(frac.size()) > np.decMin && frac.back() == '0')
        frac.pop_back();
    // Leading zeros are all removed and then put back up to intMin. One half is ".50" under "#.00"
    // and "0.50" under "0.00".
    const std::size_t firstNonZero = intPart.find_first_not_of('0');
    intPart.erase(0, firstNonZero == std::string::npos ? intPart.size() : firstNonZero);
    const bool allZero = intPart.empty() && frac.find_first_not_of('0') == std::string::npos;
    if (int(intPart.size()) < np.intMin)
        intPart.insert(0, std::size_t(np.intMin) - intPart.size(), '0');
    // The sign is left out when rounding has left only zeros, so -0.001 under "0.00" is "0.00" and
    // not "-0.00". It stands before the prefix, as in "-$5".
    if (showSign && negative && !allZero)
        out.push_back('-');
    out += np.prefix;
    appendGrouped(out, intPart, np.grouping);
    // No digits means no point: 3 under "0.##" is "3".
    if (!frac.empty()) {
        out.push_back('.');
        out += frac;
    }
    out += np.suffix;
}

// ---- dates --------------------------------------------------------------------------------------

void appendDate(const Section &sec, std::int64_t jd, std::int64_t ms, std::string &out)
{
    int y, m, d;
    civilFromJulianDay(clampDay(jd), y, m, d);
    const int hour = int(ms / 3600000), minute = int(ms / 60000 % 60), second = int(ms / 1000 % 60);
    const int milli = int(ms % 1000);
    for (const DateToken &t : sec.date) {
        switch (t.code) {
        case DateCode::Literal:
            out += t.text;
            break;
        case DateCode::Year:
            // Two letters give the last two digits, with the remainder made positive for years
            // below zero. Four or more pad to four digits, and one or three write the year without
            // padding.
            if (t.width == 2)
                appendTwo(out, ((y % 100) + 100) % 100);
            else
                appendPadded(out, y, t.width >= 4 ? 4 : 1);
            break;
        case DateCode::Month:
        case DateCode::MonthOrMinute:
            if (t.width >= 4)
                out += MonthNames[m - 1];
            else if (t.width == 3)
                out.append(MonthNames[m - 1], 3);
            else
                appendPadded(out, m, t.width);
            break;
        case DateCode::Day:
            if (t.width >= 4 || t.width == 3) {
                // The second remainder keeps the index within 0 to 6 for negative days. For Julian
                // day 2440588, which is 1970-01-01, it gives 4, a Thursday.
                const int dow = int(((clampDay(jd) + 1) % 7 + 7) % 7); // 0 = Sunday
                if (t.width >= 4)
                    out += DayNames[dow];
                else
                    out.append(DayNames[dow], 3);
            } else {
                appendPadded(out, d, t.width);
            }
            break;
        case DateCode::Hour: {
            int h = hour;
            if (sec.twelveHour) {
                // Hours 0 and 12 are both shown as 12, and 13 becomes 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            appendPadded(out, h, std::min(t.width, 2));
            break;
        }
        case DateCode::Minute:
            appendPadded(out, minute, std::min(t.width, 2));
            break;
        case DateCode::Second:
            appendPadded(out, second, std::min(t.width, 2));
            break;
        case DateCode::Fraction: {
            char buf[8];
            // Milliseconds are extended to six digits and cut to the width of the code: 45 ms is
            // "045000", so "fff" shows "045" and "f" shows "0".
            std::snprintf(buf, sizeof buf, "%03d000", milli);
            out.append(buf, std::size_t(std::min(t.width, 6)));
            break;
        }
        case DateCode::AmPm: {
            const bool pm = hour >= 12;
            char first = pm ? 'p' : 'a';
            if (t.upper)
                first = char(first - 'a' + 'A');
            out.push_back(first);
            if (t.width == 2)
                out.push_back(t.upper ? 'M' : 'm');
            break;
        }
        }
    }
}

// Each placeholder takes the next UTF-8 character. Once the text is used up, further placeholders
// add nothing while literals are still written: "abc" under "@@-@@" is "ab-c". Characters beyond
// the last placeholder are not shown.
void appendText(const Section &sec, std::string_view text, std::string &out)
{
    std::size_t pos = 0;
    for (const TextToken &t : sec.text) {
        if (!t.placeholder) {
            out += t.text;
            continue;
        }
        if (pos >= text.size())
            continue;
        std::size_t len = 1;
        const auto b = static_cast<unsigned char>(text[pos]);
        if (b >= 0xC0)
            len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        len = std::min(len, text.size() - pos);
        out.append(text.substr(pos, len));
        pos += len;
    }
}

bool isNumberType(ExprType t) { return t == ExprType::Long || t == ExprType::Decimal || t == ExprType::Double; }

} // namespace

// Days are counted from 1970-01-01 internally (Julian day 2440588), after H. Hinnant's algorithms.
void civilFromJulianDay(std::int64_t julianDay, int &year, int &month, int &day)
{
    // Counts in years that begin in March, so the leap day is the last of its year and month
    // lengths follow one formula. Day 2440588 gives z 719468, era 4, doe 135080, yoe 369, doy 306
    // and mp 10, which is 1 January; the months up to February then add one to the year, giving
    // 1970.
    const std::int64_t z = clampDay(julianDay) - 2440588 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// The inverse of civilFromJulianDay within its clamped range. The month must be 1 to 12, but the
// day is simply added, so day 0 gives the last day of the month before.
std::int64_t julianDayFromCivil(int year, int month, int day)
{
    const std::int64_t y = std::int64_t(year) - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 2440588;
}

// The plain form of each type, with no pattern involved. Null adds nothing, and a date-time calls
// this function again for its date and its time.
void appendGeneral(const ExprCell &value, std::string &out)
{
    switch (value.type) {
    case ExprType::Null:
        break;
    case ExprType::Bool:
        out += value.i ? "true" : "false";
        break;
    case ExprType::Long:
        appendPadded(out, value.i, 1);
        break;
    case ExprType::Decimal: {
        const std::int64_t raw = value.i;
        std::uint64_t u = raw < 0 ? std::uint64_t(0) - std::uint64_t(raw) : std::uint64_t(raw);
        // The sign is written on its own because the whole part can be zero: -0.5 would lose its
        // minus if the sign came from that part.
        if (raw < 0)
            out.push_back('-');
        appendPadded(out, std::int64_t(u / std::uint64_t(Decimal::One)), 1);
        int frac = int(u % std::uint64_t(Decimal::One));
        if (frac) {
            int places = Decimal::Places;
            // Removes trailing zeros and lowers the width in step, so that leading zeros survive.
            // With four places, a fraction of 500 becomes 5 with two places left and is written
            // "05". The test for a non-zero fraction guarantees that the loop ends.
            while (frac % 10 == 0) {
                frac /= 10;
                --places;
            }
            out.push_back('.');
            appendPadded(out, frac, places);
        }
        break;
    }
    case ExprType::Double: {
        double d = value.d;
        // Negative zero compares equal to zero, so this assignment replaces it with the positive
        // one.
        if (d == 0)
            d = 0; // no "-0"
        char buf[64];
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // double, whatever the locale.
        const auto r = std::to_chars(buf, buf + sizeof buf, d);
        out.append(buf, r.ptr);
        break;
    }
    case ExprType::Text:
        out.append(value.text, value.size);
        break;
    case ExprType::Date: {
        int y, m, d;
        civilFromJulianDay(value.i, y, m, d);
        appendPadded(out, y, 4);
        out.push_back('-');
        appendTwo(out, m);
        out.push_back('-');
        appendTwo(out, d);
        break;
    }
    case ExprType::DateTime: {
        std::int64_t jd, ms;
        splitDateTime(value.i, jd, ms);
        appendGeneral(ExprCell::date(jd), out);
        out.push_back(' ');
        appendGeneral(ExprCell::time(ms), out);
        break;
    }
    case ExprType::Time: {
        // Wraps into a single day, also from below zero: -1 becomes 86399999 and is shown as
        // 23:59:59.
        const std::int64_t ms = ((value.i % MsPerDay) + MsPerDay) % MsPerDay;
        appendTwo(out, int(ms / 3600000));
        out.push_back(':');
        appendTwo(out, int(ms / 60000 % 60));
        out.push_back(':');
        appendTwo(out, int(ms / 1000 % 60));
        break;
    }
    }
}

DisplayFormat::DisplayFormat() = default;

DisplayFormat::DisplayFormat(std::string_view utf8Pattern) : m_pattern(utf8Pattern)
{
    std::string_view p = utf8Pattern;
    while (!p.empty() && p.front() == ' ')
        p.remove_prefix(1);
    while (!p.empty() && p.back() == ' ')
        p.remove_suffix(1);
    // A pattern that is empty or all blanks leaves m_sections unset, and append then uses the
    // general form for everything but null.
    if (p.empty())
        return;
    // Sections are split at unquoted ";".
    auto sections = std::make_shared<std::vector<Section>>();
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= p.size(); ++i) {
        // Steps over the escaped character as well, so "\;" does not split the pattern and an
        // escaped quote does not open a quoted run.
        if (i < p.size() && p[i] == '\\') {
            ++i;
            continue;
        }
        if (i < p.size() && p[i] == '"')
            quoted = !quoted;
        if (i == p.size() || (p[i] == ';' && !quoted)) {
            sections->push_back(compileSection(p.substr(start, std::min(i, p.size()) - start)));
            start = i + 1;
        }
    }
    // Covers only a pattern that is one general section; a general section among several is
    // handled by append when it is chosen.
    m_general = sections->size() == 1 && (*sections)[0].general;
    m_sections = std::move(sections);
}

// The temporary UTF-8 string lives until the delegated constructor returns. Sections copy their
// text into strings of their own and keep no view into it.
DisplayFormat::DisplayFormat(const QString &pattern) : DisplayFormat(std::string_view(pattern.toStdString())) {}

// Returns false only for a null that has no section to show it, and out is then left untouched. In
// every other case the text, possibly empty, has been appended.
bool DisplayFormat::append(const ExprCell &value, std::string &out) const
{
    static const std::vector<Section> none;
    const std::vector<Section> &sections = m_sections ? *m_sections : none;
    const std::size_t count = sections.size();
    if (value.isNull()) {
        // Numbers keep null in their fourth section; dates and texts in a second one, which a null
        // can only be told from a number's negative section by having no codes of its own.
        if (count >= 4 || (count == 2 && !sections[1].hasAnyCodes())) {
            // Null under "yyyy-mm-dd;none" shows "none". Under "0;(0)" the second section has a
            // digit code, so it belongs to negative numbers and null returns false.
            out += sections[count >= 4 ? 3 : 1].literalText;
            return true;
        }
        return false;
    }
    if (m_general || count == 0) {
        appendGeneral(value, out);
        return true;
    }
    if (isNumberType(value.type)) {
        Int128 mantissa = 0;
        int scale = 0;
        bool isDouble = false;
        double dv = 0;
        int sign = 0;
        if (value.type == ExprType::Long) {
            mantissa = value.i;
            sign = value.i > 0 ? 1 : value.i < 0 ? -1 : 0;
        } else if (value.type == ExprType::Decimal) {
            mantissa = value.i;
            scale = Decimal::Places;
            sign = value.i > 0 ? 1 : value.i < 0 ? -1 : 0;
        } else {
            isDouble = true;
            dv = value.d;
            // Infinity and NaN have no digits to fit into a pattern, so they are written in the
            // general form.
            if (!std::isfinite(dv)) {
                appendGeneral(value, out);
                return true;
            }
            sign = dv > 0 ? 1 : dv < 0 ? -1 : 0;
        }
        std::size_t index = 0;
        bool showSign = true;
        // A negative number with its own section loses the minus, since that section supplies the
        // notation: -5 under "0;(0)" is "(5)". Zero uses the third section if there is one, and
        // the first otherwise. The sign is taken before rounding, so -0.001 under "0.00;(0.00)" is
        // "(0.00)".
        if (sign < 0 && count >= 2) {
            index = 1;
            showSign = false;
        } else if (sign == 0 && count >= 3) {
            index = 2;
        }
        const Section &sec = sections[index];
        // Codes of another kind, such as "yyyy" for a number, give the general form, so the value
        // is not hidden. A section without any codes replaces the value with its literal text.
        if (sec.general || (!sec.number.present && sec.hasAnyCodes())) {
            appendGeneral(value, out);
        } else if (!sec.number.present) {
            out += sec.literalText;
        } else {
            if (!showSign) {
                mantissa = -mantissa;
                dv = -dv;
            }
            appendNumber(sec.number, showSign, mantissa, scale, isDouble, dv, out);
        }
        return true;
    }
    // Sign has no meaning for the remaining types, so only the first section applies to them.
    const Section &sec = sections[0];
    if (sec.general) {
        appendGeneral(value, out);
        return true;
    }
    switch (value.type) {
    case ExprType::Date:
    case ExprType::DateTime:
    case ExprType::Time: {
        if (!sec.hasDateCodes) {
            if (sec.hasAnyCodes())
                appendGeneral(value, out);
            else
                out += sec.literalText;
            return true;
        }
        std::int64_t jd = 0, ms = 0;
        if (value.type == ExprType::Date)
            jd = value.i;
        else if (value.type == ExprType::DateTime)
            splitDateTime(value.i, jd, ms);
        else {
            // A time has no day of its own, so date codes in the pattern need a substitute; the
            // milliseconds are wrapped as in appendGeneral.
            jd = JulianDay1900;
            ms = ((value.i % MsPerDay) + MsPerDay) % MsPerDay;
        }
        appendDate(sec, jd, ms, out);
        return true;
    }
    case ExprType::Text:
        if (sec.hasTextCodes)
            appendText(sec, value.textView(), out);
        else if (sec.hasAnyCodes())
            appendGeneral(value, out);
        else
            out += sec.literalText;
        return true;
    default:
        appendGeneral(value, out);
        return true;
    }
}

QString DisplayFormat::format(const Value &value) const
{
    // A text cell is only a pointer and a size, so storage has to stay alive until append has read
    // the cell.
    std::string storage, out;
    const ExprCell cell = ExprCell::fromValue(value, storage);
    if (!append(cell, out))
        return QString();
    return QString::fromStdString(out);
}

// Compiles the pattern on every call; for many values under one pattern, build a DisplayFormat
// once and call its format.
QString formatValue(const Value &value, const QString &pattern)
{
    return DisplayFormat(pattern).format(value);
}

} // namespace rt
