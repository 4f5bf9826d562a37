/*
 * Converts between a field's value and the text shown in or typed into an edit control, both
 * directions steered by one mask. The constructor settles the kind of mask and, for numbers, the
 * digit counts and grouping; format and parse branch on that kind and change nothing in the
 * object. Numbers are written and read here character by character. Dates and times are shown
 * through the DisplayFormat built from the same mask, while parse cuts the mask into codes with
 * splitMask on every such call and walks the text along them.
 */
#include "platform/format.h"

namespace rt {

namespace {

bool hasLetter(const QString &mask, QLatin1Char letter)
{
    return mask.contains(letter, Qt::CaseInsensitive);
}

// One code of a date or time mask: the letter and how many times it is written.
struct MaskCode
{
    QChar letter; // y m d h s (lower case), or 0 for a literal
    int width;
    QString literal;
};

// Cuts a mask into runs of one code letter and stretches of literal text. A second pass tells
// minutes from months, because that needs the neighbours on both sides: "yyyy-mm-dd hh:mm" ends as
// y4, "-", m2, "-", d2, " ", h2, ":", n2.
std::vector<MaskCode> splitMask(const QString &mask)
{
    std::vector<MaskCode> codes;
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask[i].toLower();
        if (c == u'y' || c == u'm' || c == u'd' || c == u'h' || c == u's') {
            int width = 0;
            while (i < mask.size() && mask[i].toLower() == c) {
                ++width;
                ++i;
            }
            codes.push_back({c, width, {}});
        } else {
            if (!codes.empty() && codes.back().letter.isNull())
                codes.back().literal += mask[i];
            else
                codes.push_back({QChar(), 0, QString(mask[i])});
            ++i;
        }
    }
    // "mm" after an hour or before a second is minutes; it is stored as 'n'.
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i].letter != u'm')
            continue;
        // The nearest codes are sought past the literals, so the colon in "hh:mm" does not hide
        // the h. A side without a code stays a null QChar and matches neither letter.
        QChar before, after;
        for (std::size_t k = i; k-- > 0;)
            if (!codes[k].letter.isNull()) { before = codes[k].letter; break; }
        for (std::size_t k = i + 1; k < codes.size(); ++k)
            if (!codes[k].letter.isNull()) { after = codes[k].letter; break; }
        if (before == u'h' || after == u's')
            codes[i].letter = u'n';
    }
    return codes;
}

} // namespace

EditMask::EditMask(const QString &mask, std::optional<ExprType> columnType) : m_mask(mask), m_format(mask)
{
    // The letter m is not consulted, since it may stand for month or minutes.
    const bool dateCodes = hasLetter(mask, QLatin1Char('y')) || hasLetter(mask, QLatin1Char('d'));
    const bool timeCodes = hasLetter(mask, QLatin1Char('h')) || hasLetter(mask, QLatin1Char('s'));
    // A given column type outranks the letters of the mask.
    if (columnType) {
        switch (*columnType) {
        case ExprType::Date: m_kind = Kind::Date; break;
        case ExprType::DateTime: m_kind = Kind::DateTime; break;
        case ExprType::Time: m_kind = Kind::Time; break;
        case ExprType::Text: m_kind = Kind::Text; break;
        default: m_kind = Kind::Number; break;
        }
    } else if (dateCodes && timeCodes) {
        m_kind = Kind::DateTime;
    } else if (dateCodes) {
        m_kind = Kind::Date;
    } else if (timeCodes) {
        m_kind = Kind::Time;
    } else {
        m_kind = Kind::Number;
    }
    if (m_kind == Kind::Number) {
        // "###,###.00" counts to six integer digits and two decimals, with grouping on.
        bool fraction = false;
        for (const QChar c : mask) {
            if (c == u'.')
                fraction = true;
            else if (c == u'#' || c == u'0')
                ++(fraction ? m_decimals : m_integerDigits);
            else if (c == u',' && !fraction)
                m_grouping = true;
        }
        // The fraction text built in format has Decimal::Places digits, so more decimals could not
        // be shown.
        m_decimals = std::min(m_decimals, Decimal::Places);
    }
}

QString EditMask::format(const Value &value) const
{
    if (value.isNull())
        return QString();
    switch (m_kind) {
    case Kind::Text:
        return value.kind() == Value::Kind::Text ? value.text() : m_format.format(value);
    case Kind::Date:
    case Kind::Time:
    case Kind::DateTime:
        return m_format.format(value);
    case Kind::Number:
        break;
    }
    if (!value.isNumber())
        return QString();
    // Unlike a display format the field always shows a digit before the point: "0.50", not ".50".
    const Decimal d = value.toDecimal().rounded(m_decimals);
    // The value is already rounded here, so -0.001 with two decimals has become zero and shows no
    // minus sign.
    const std::int64_t raw = d.raw();
    // Negating in unsigned arithmetic also works for the smallest int64, whose positive
    // counterpart does not fit in the signed type.
    const std::uint64_t u = raw < 0 ? std::uint64_t(0) - std::uint64_t(raw) : std::uint64_t(raw);
    const QString whole = QString::number(u / std::uint64_t(Decimal::One));
    QString out;
    if (raw < 0)
        out += u'-';
    for (qsizetype k = 0; k < whole.size(); ++k) {
        // A comma goes wherever the digits still to come are a multiple of three: "1234567" gets
        // one before the 2 and one before the 5.
        if (m_grouping && k > 0 && (whole.size() - k) % 3 == 0)
            out += u',';
        out += whole[k];
    }
    if (m_decimals > 0) {
        // The padding keeps the leading zeros of the fraction; without it .05 would come out as
        // .5.
        QString frac = QString::number(u % std::uint64_t(Decimal::One)).rightJustified(Decimal::Places, u'0');
        out += u'.';
        out += frac.left(m_decimals);
    }
    return out;
}

std::optional<Value> EditMask::parse(const QString &text) const
{
    QString t = text;
    // Blank positions of a mask may be shown as spaces or underscores.
    t.replace(u'_', u' ');
    const QString trimmed = t.trimmed();
    // Text keeps what was typed, including the underscores and outer blanks removed for the other
    // kinds.
    if (m_kind == Kind::Text)
        return Value(text);
    {
        // An untouched date or time field still holds its separators, so "__:__:__" means null.
        // For a number, a lone "-" goes on and is refused for want of a digit.
        bool onlySeparators = true;
        for (const QChar c : trimmed)
            if (c.isDigit()) {
                onlySeparators = false;
                break;
            }
        if (trimmed.isEmpty() || (onlySeparators && m_kind != Kind::Number))
            return Value();
    }
    if (m_kind == Kind::Number) {
        QString digits;
        qsizetype i = 0;
        bool negative = false;
        if (trimmed[0] == u'-' || trimmed[0] == u'+') {
            negative = trimmed[0] == u'-';
            ++i;
        }
        int whole = 0, frac = 0;
        bool point = false, sawDigit = false;
        for (; i < trimmed.size(); ++i) {
            const QChar c = trimmed[i];
            if (c == u',' && m_grouping && !point)
                continue;
            // With no decimals in the mask the point falls through to the digit test and is
            // refused.
            if (c == u'.' && !point && m_decimals > 0) {
                point = true;
                digits += c;
                continue;
            }
            if (c < u'0' || c > u'9')
                return std::nullopt;
            sawDigit = true;
            if (point) {
                // Surplus decimals are refused, not rounded away.
                if (++frac > m_decimals)
                    return std::nullopt;
            } else if (whole > 0 || c != u'0') {
                // Leading zeros do not use up integer places: "007" counts as one digit.
                ++whole;
            }
            digits += c;
        }
        // A mask without integer positions sets no limit on them.
        if (!sawDigit || (m_integerDigits > 0 && whole > m_integerDigits))
            return std::nullopt;
        const std::optional<Decimal> d = Decimal::parse(digits);
        if (!d)
            return std::nullopt;
        const Decimal v = negative ? -*d : *d;
        // No fraction can have been read here, so the division is exact.
        if (m_decimals == 0)
            return Value(std::int64_t(v.raw() / Decimal::One));
        return Value(v);
    }
    // Dates and times: each code takes its digits, each literal must be there.
    int year = 1900, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    // Codes absent from the mask keep these defaults, so "yyyy-mm" gives the first day of the
    // month.
    qsizetype i = 0;
    for (const MaskCode &code : splitMask(m_mask)) {
        if (code.letter.isNull()) {
            for (const QChar c : code.literal) {
                // A blank in the mask may be missing from the text; any other literal has to
                // match.
                if (i < t.size() && t[i] == c)
                    ++i;
                else if (c != u' ')
                    return std::nullopt;
            }
            continue;
        }
        while (i < t.size() && t[i] == u' ')
            ++i;
        // A code takes fewer digits than its width if a literal follows: "2024-3-5" fits
        // "yyyy-mm-dd". A year may have four digits even under "yy".
        const int maxDigits = code.letter == u'y' ? 4 : 2;
        int n = 0, v = 0;
        while (i < t.size() && n < maxDigits && t[i] >= u'0' && t[i] <= u'9') {
            v = v * 10 + (t[i].unicode() - '0');
            ++n;
            ++i;
        }
        // A half-filled field such as "2024-03-__" ends here.
        if (n == 0)
            return std::nullopt;
        switch (code.letter.unicode()) {
        // Under "yy", 24 becomes 2024; under "yyyy" it stays the year 24.
        case 'y': year = (n <= 2 && code.width == 2) ? 2000 + v : v; break;
        case 'm': month = v; break;
        case 'd': day = v; break;
        case 'h': hour = v; break;
        case 'n': minute = v; break;
        case 's': second = v; break;
        default: break;
        }
    }
    if (!t.mid(i).trimmed().isEmpty())
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (hour > 23 || minute > 59 || second > 59 || !time.isValid())
        return std::nullopt;
    // The date is checked only for the kinds that return one.
    switch (m_kind) {
    case Kind::Date:
        if (!date.isValid())
            return std::nullopt;
        return Value(date);
    case Kind::Time:
        return Value(time);
    default:
        if (!date.isValid())
            return std::nullopt;
        return Value(QDateTime(date, time));
    }
}

} // namespace rt
