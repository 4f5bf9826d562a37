/*
 * Supplies the text, date, time and number functions, built on Qt types. Texts are parsed by small
 * readers that move an index forward and require the whole text to be used up. Positions and
 * lengths in Len, Left, Right, Mid and Pos are counted in bytes of code page 936, found by walking
 * the UTF-16 text with forEachChar, so a character is not cut in half. Null input mostly gives a
 * null, invalid or empty optional result. The one piece of shared state is the replaceable clock
 * behind CurrentDateTime, Today and Now.
 */
#include "platform/functions.h"

#include "platform/format.h"

#include <QStringView>

namespace rt {

namespace {

// Returns a reference to the static, so setClockForTesting can replace it; an empty function means
// the system clock.
std::function<QDateTime()> &clockOverride()
{
    static std::function<QDateTime()> clock;
    return clock;
}

// Reads a run of 1..maxDigits decimal digits at `i`.
bool readNumber(QStringView s, qsizetype &i, int maxDigits, int &value)
{
    // A digit beyond maxDigits stays unread, and the caller's test for a separator or the end then
    // refuses it, as in "2024-003-01".
    int n = 0;
    value = 0;
    while (i < s.size() && n < maxDigits && s[i] >= u'0' && s[i] <= u'9') {
        value = value * 10 + (s[i].unicode() - '0');
        ++i;
        ++n;
    }
    return n > 0;
}

// Strips U+0020 only, not tabs or other white space. The result is a view into the caller's text,
// which must outlive it.
QStringView trimBlanks(QStringView s)
{
    while (!s.isEmpty() && s.front() == u' ')
        s = s.mid(1);
    while (!s.isEmpty() && s.back() == u' ')
        s.chop(1);
    return s;
}

// Takes a four-digit year, then month and day of one or two digits, with the same separator twice:
// "2024/3/5" is read, "2024/3-5" is not. A day that does not exist, such as 2024-02-30, comes back
// as an invalid QDate.
QDate parseDate(QStringView s)
{
    qsizetype i = 0;
    int y, m, d;
    if (!readNumber(s, i, 4, y) || i != 4 || i >= s.size())
        return {};
    const QChar sep = s[i];
    if (sep != u'-' && sep != u'/' && sep != u'.')
        return {};
    ++i;
    if (!readNumber(s, i, 2, m) || i >= s.size() || s[i] != sep)
        return {};
    ++i;
    if (!readNumber(s, i, 2, d) || i != s.size())
        return {};
    return QDate(y, m, d);
}

// Hours and minutes are required; seconds, and a fraction after them, may be left out. Values out
// of range, such as 25:00, give an invalid QTime.
QTime parseTime(QStringView s)
{
    qsizetype i = 0;
    int h, m, sec = 0, ms = 0;
    if (!readNumber(s, i, 2, h) || i >= s.size() || s[i] != u':')
        return {};
    ++i;
    if (!readNumber(s, i, 2, m))
        return {};
    if (i < s.size()) {
        if (s[i] != u':')
            return {};
        ++i;
        if (!readNumber(s, i, 2, sec))
            return {};
        if (i < s.size()) {
            if (s[i] != u'.')
                return {};
            ++i;
            int frac = 0, digits = 0;
            while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
                // Digits past milliseconds are read but dropped: ".1239" gives 123.
                if (digits < 3) {
                    frac = frac * 10 + (s[i].unicode() - '0');
                    ++digits;
                }
                ++i;
            }
            if (digits == 0 || i != s.size())
                return {};
            // Scales a short fraction to milliseconds: ".5" is 5, then 50, then 500.
            while (digits++ < 3)
                frac *= 10;
            ms = frac;
        }
    }
    return QTime(h, m, sec, ms);
}

// The code points of a text with their UTF-16 index and code-page byte offset.
struct CharPos
{
    qsizetype index;   // UTF-16 index
    qsizetype length;  // UTF-16 units (1 or 2)
    int byte;          // 0-based byte offset in code page 936
    int width;         // 1 or 2 bytes
};

// Calls f for each code point until f returns false. For "a中b" the byte offsets passed are 0, 1
// and 3.
template<typename F>
void forEachChar(QStringView text, F f)
{
    int byte = 0;
    for (qsizetype i = 0; i < text.size();) {
        char32_t cp = text[i].unicode();
        qsizetype len = 1;
        if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
            len = 2;
        }
        const int w = cp936Width(cp);
        if (!f(CharPos{i, len, byte, w}))
            return;
        byte += w;
        i += len;
    }
}

} // namespace

// ASCII and the euro sign take one byte, everything else two, including characters the code page
// lacks. cp936Length and utf8OffsetOfCp936 repeat this rule on UTF-8 and have to stay in step with
// it.
int cp936Width(char32_t codePoint)
{
    return (codePoint < 0x80 || codePoint == 0x20AC) ? 1 : 2;
}

int ByteLength(QStringView text)
{
    int n = 0;
    forEachChar(text, [&](const CharPos &c) { n += c.width; return true; });
    return n;
}

// Expects well-formed UTF-8, because the length of a character is judged from its lead byte alone.
std::size_t cp936Length(std::string_view utf8)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            ++n;
            ++i;
            continue;
        }
        const std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        // U+20AC is E2 82 AC.
        n += (len == 3 && utf8.substr(i, 3) == "\xE2\x82\xAC") ? 1 : 2;
        i += len;
    }
    return n;
}

// Finds the UTF-8 offset at which the given number of code-page bytes is used up. If that falls
// inside a character, roundUp decides whether it is included: for "a中b" and 2 bytes the result is
// 1 without roundUp and 4 with it.
std::size_t utf8OffsetOfCp936(std::string_view utf8, std::size_t bytes, bool roundUp)
{
    std::size_t n = 0;
    std::size_t i = 0;
    while (i < utf8.size() && n < bytes) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        std::size_t len = 1, w = 1;
        if (b >= 0x80) {
            len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            w = (len == 3 && utf8.substr(i, 3) == "\xE2\x82\xAC") ? 1 : 2;
        }
        if (n + w > bytes && !roundUp)
            break;
        n += w;
        i = std::min(utf8.size(), i + len);
    }
    return i;
}

QString String(const Value &value)
{
    return DisplayFormat().format(value);
}

QString String(const Value &value, const QString &format)
{
    return DisplayFormat(format).format(value);
}

QDate Date(const QString &text)
{
    if (text.isNull())
        return {};
    return parseDate(trimBlanks(text));
}

QDate Date(int year, int month, int day)
{
    return QDate(year, month, day);
}

QDate Date(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.date() : QDate();
}

QTime Time(const QString &text)
{
    if (text.isNull())
        return {};
    return parseTime(trimBlanks(text));
}

QTime Time(int hour, int minute, int second)
{
    return QTime(hour, minute, second);
}

QTime Time(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.time() : QTime();
}

QDateTime DateTime(QDate date, QTime time)
{
    // One invalid half makes the whole result invalid, which is how DateTime(text) reports a bad
    // date or time part.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QDateTime DateTime(const QString &text)
{
    if (text.isNull())
        return {};
    const QStringView s = trimBlanks(text);
    // The first blank parts date from time; further blanks between them are trimmed off.
    const qsizetype blank = s.indexOf(u' ');
    if (blank < 0)
        return DateTime(parseDate(s));
    return DateTime(parseDate(s.left(blank)), parseTime(trimBlanks(s.mid(blank))));
}

bool IsDate(const QString &text)
{
    return Date(text).isValid();
}

bool IsTime(const QString &text)
{
    return Time(text).isValid();
}

std::optional<int> DayNumber(QDate date)
{
    if (!date.isValid())
        return std::nullopt;
    // The remainder turns Sunday's 7 into 0, so Sunday is 1, Monday 2 and Saturday 7.
    return date.dayOfWeek() % 7 + 1; // Qt: 1 = Monday … 7 = Sunday
}

std::optional<int> Day(QDate date)
{
    return date.isValid() ? std::optional<int>(date.day()) : std::nullopt;
}

std::optional<int> Month(QDate date)
{
    return date.isValid() ? std::optional<int>(date.month()) : std::nullopt;
}

std::optional<int> Year(QDate date)
{
    return date.isValid() ? std::optional<int>(date.year()) : std::nullopt;
}

// Today and Now each take a fresh reading, so calling both around midnight can mix two days; one
// call here gives a matching pair.
QDateTime CurrentDateTime()
{
    const auto &clock = clockOverride();
    return clock ? clock() : QDateTime::currentDateTime();
}

QDate Today()
{
    return CurrentDateTime().date();
}

QTime Now()
{
    return CurrentDateTime().time();
}

void setClockForTesting(std::function<QDateTime()> clock)
{
    clockOverride() = std::move(clock);
}

// Null gives nullopt, while a text that is no number, or is too large, gives 0.
std::optional<std::int64_t> Long(const QString &text)
{
    if (text.isNull())
        return std::nullopt;
    const QStringView s = trimBlanks(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    const qsizetype digitsStart = i;
    std::int64_t v = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        // Tested before multiplying, so that v * 10 + 9 still fits in int64.
        if (v > (INT64_MAX - 9) / 10)
            return 0;
        v = v * 10 + (s[i].unicode() - '0');
    }
    if (i == digitsStart)
        return 0;
    // A fractional part is dropped; anything else makes the text no number.
    if (i < s.size() && s[i] == u'.') {
        // "-12.9" becomes -12; ".5" has already returned 0 because it has no digit before the
        // point.
        ++i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
            ++i;
    }
    if (i != s.size())
        return 0;
    return negative ? -v : v;
}

std::optional<int> Integer(const QString &text)
{
    const std::optional<std::int64_t> v = Long(text);
    if (!v)
        return std::nullopt;
    // Out of int range gives 0, as unreadable text does in Long.
    if (*v > INT32_MAX || *v < INT32_MIN)
        return 0;
    return int(*v);
}

QString Trim(const QString &text)
{
    if (text.isNull())
        return {};
    return trimBlanks(text).toString();
}

QString Upper(const QString &text)
{
    // Null stays null here, and an empty text is not turned into null.
    return text.isNull() ? QString() : text.toUpper();
}

QString Lower(const QString &text)
{
    return text.isNull() ? QString() : text.toLower();
}

std::optional<int> Len(const QString &text)
{
    if (text.isNull())
        return std::nullopt;
    return ByteLength(text);
}

QString Left(const QString &text, int bytes)
{
    if (text.isNull())
        return {};
    qsizetype end = 0;
    forEachChar(text, [&](const CharPos &c) {
        // A character that would pass the limit ends the walk: Left("a中b", 2) is "a", and 3 gives
        // "a中".
        if (c.byte + c.width > bytes)
            return false;
        end = c.index + c.length;
        return true;
    });
    return text.left(end);
}

QString Right(const QString &text, int bytes)
{
    if (text.isNull())
        return {};
    const int total = ByteLength(text);
    if (bytes <= 0)
        return QStringLiteral("");
    // If the start falls inside a character, Mid skips that character, so Right("a中b", 2) is just
    // "b". The lower bound of 1 returns the whole text when more bytes are asked for than it has.
    return Mid(text, std::max(1, total - bytes + 1), bytes);
}

QString Mid(const QString &text, int start, int bytes)
{
    if (text.isNull())
        return {};
    if (start < 1 || bytes <= 0)
        return QStringLiteral("");
    const std::int64_t first = std::int64_t(start) - 1;
    std::int64_t stop = 0;
    qsizetype from = -1, end = -1;
    forEachChar(text, [&](const CharPos &c) {
        if (c.byte < first)
            return true; // before the start, or its first byte is: never split a character
        if (from < 0) {
            from = end = c.index;
            // The byte count runs from the first character taken, not from the requested start.
            // The 64-bit sum cannot overflow even for a very large count.
            stop = c.byte + std::int64_t(bytes);
        }
        if (c.byte + c.width > stop)
            return false;
        end = c.index + c.length;
        return true;
    });
    if (from < 0)
        return QStringLiteral("");
    return text.mid(from, end - from);
}

std::optional<int> Pos(const QString &text, const QString &find, int start)
{
    if (text.isNull() || find.isNull())
        return std::nullopt;
    if (find.isEmpty())
        return 0;
    const std::int64_t first = std::int64_t(std::max(start, 1)) - 1;
    // A start past the end leaves this at the text's size, where a non-empty search text is not
    // found.
    qsizetype fromIndex = text.size();
    forEachChar(text, [&](const CharPos &c) {
        if (c.byte < first)
            return true;
        fromIndex = c.index;
        return false;
    });
    const qsizetype found = text.indexOf(find, fromIndex);
    if (found < 0)
        return 0;
    // Turns the UTF-16 index back into a 1-based byte position: "b" in "a中b" has three bytes
    // before it and gives 4.
    return ByteLength(QStringView(text).left(found)) + 1;
}

QString TildeEscape(const QString &text, QChar quote)
{
    if (text.isNull())
        return {};
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        // The tilde is escaped too, so that TildeUnescape can restore the text exactly.
        if (c == u'~' || c == quote)
            out += u'~';
        out += c;
    }
    return out;
}

QString TildeUnescape(const QString &text)
{
    if (text.isNull())
        return {};
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after a tilde is copied unexamined, so "~~" gives one tilde. A tilde at
        // the very end has nothing to escape and is kept.
        if (text[i] == u'~' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

} // namespace rt
