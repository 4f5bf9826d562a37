/*
 * Turns text and doubles into four-place fixed-point numbers, rounds, multiplies and prints them,
 * and converts cell values between kinds. A Decimal is one 64-bit count of ten-thousandths, so 1.5
 * is held as 15000, and each rounding here goes half away from zero. The Value accessors look at
 * the kind held and answer zero or an invalid date or time where it does not fit.
 */
#include "platform/value.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

constexpr std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Adds half a step and lets the division cut off the rest. Division truncates towards zero, so a
// negative value is rounded by its magnitude: at two places the step is 100 and -12350 becomes
// -12400. Callers clamp places to 0..4 first.
std::int64_t roundRaw(std::int64_t raw, int places)
{
    const std::int64_t step = pow10(Decimal::Places - places);
    if (step == 1)
        return raw;
    const std::int64_t half = step / 2;
    const std::int64_t q = raw >= 0 ? (raw + half) / step : -((-raw + half) / step);
    return q * step;
}

} // namespace

Decimal Decimal::fromDouble(double value)
{
    return fromRaw(std::int64_t(std::llround(value * double(One))));
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    qsizetype i = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    std::int64_t whole = 0;
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool sawDigit = false;
    bool sawPoint = false;
    int roundDigit = -1;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.' && !sawPoint) {
            sawPoint = true;
            continue;
        }
        // isDigit also accepts the digits of other scripts; the second test leaves only 0 to 9. A
        // second point is refused here too.
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
        sawDigit = true;
        const int d = c.unicode() - '0';
        if (!sawPoint) {
            // Leaves room for the next digit and the scaling: whole ends at 922337203685469 at
            // most, so whole * One + frac fits 64 bits.
            if (whole > (INT64_MAX / One - 9) / 10)
                return std::nullopt;
            whole = whole * 10 + d;
        } else if (fracDigits < Places) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (roundDigit < 0) {
            // Only the fifth decimal decides the rounding: 1.23456 gives 12345, then 12346 before
            // the sign is applied.
            roundDigit = d;
        }
    }
    if (!sawDigit)
        return std::nullopt;
    // Scales a short fraction up to four places: for 1.5, 5 becomes 5000.
    frac *= pow10(Places - fracDigits);
    std::int64_t raw = whole * One + frac;
    if (roundDigit >= 5)
        ++raw;
    return fromRaw(negative ? -raw : raw);
}

QString Decimal::toString(int places) const
{
    places = std::clamp(places, 0, Places);
    // Rounding comes before the sign test, so -0.004 at two places prints 0.00 without a minus.
    const std::int64_t r = roundRaw(m_raw, places);
    const std::int64_t absRaw = r < 0 ? -r : r;
    QString out = r < 0 ? QStringLiteral("-") : QString();
    out += QString::number(absRaw / One);
    if (places > 0) {
        const std::int64_t frac = (absRaw % One) / pow10(Places - places);
        out += u'.';
        out += QStringLiteral("%1").arg(frac, places, 10, QLatin1Char('0'));
    }
    return out;
}

QString Decimal::toGeneralString() const
{
    QString s = toString(Places);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

Decimal Decimal::rounded(int places) const
{
    return fromRaw(roundRaw(m_raw, std::clamp(places, 0, Places)));
}

// The raw product carries the scale twice, so one One is divided out: 1.5 * 0.0001 is 15000 * 1,
// rounded to 2, which is 0.0002.
Decimal operator*(Decimal a, Decimal b)
{
    // Products of money amounts stay well inside 128 bits; round back to four places.
    const __int128 p = __int128(a.m_raw) * b.m_raw;
    const __int128 half = Decimal::One / 2;
    const __int128 q = p >= 0 ? (p + half) / Decimal::One : -((-p + half) / Decimal::One);
    return Decimal::fromRaw(std::int64_t(q));
}

std::int64_t Value::toLong() const
{
    // kind() is the variant's index, so each std::get fits only while the enum and the variant
    // keep the same order.
    switch (kind()) {
    case Kind::Long: return std::get<std::int64_t>(m_v);
    case Kind::Decimal: return std::get<Decimal>(m_v).raw() / Decimal::One;
    case Kind::Double: return std::int64_t(std::get<double>(m_v));
    default: return 0;
    }
}

Decimal Value::toDecimal() const
{
    switch (kind()) {
    case Kind::Long: return Decimal::fromInt(std::get<std::int64_t>(m_v));
    case Kind::Decimal: return std::get<Decimal>(m_v);
    case Kind::Double: return Decimal::fromDouble(std::get<double>(m_v));
    default: return {};
    }
}

double Value::toDouble() const
{
    switch (kind()) {
    case Kind::Long: return double(std::get<std::int64_t>(m_v));
    case Kind::Decimal: return std::get<Decimal>(m_v).toDouble();
    case Kind::Double: return std::get<double>(m_v);
    default: return 0.0;
    }
}

QDate Value::date() const
{
    if (kind() == Kind::Date)
        return std::get<QDate>(m_v);
    if (kind() == Kind::DateTime)
        return std::get<QDateTime>(m_v).date();
    return {};
}

QDateTime Value::dateTime() const
{
    if (kind() == Kind::DateTime)
        return std::get<QDateTime>(m_v);
    if (kind() == Kind::Date)
        return QDateTime(std::get<QDate>(m_v), QTime(0, 0));
    return {};
}

// A plain date gives an invalid time here, although dateTime() reads it as midnight.
QTime Value::time() const
{
    if (kind() == Kind::Time)
        return std::get<QTime>(m_v);
    if (kind() == Kind::DateTime)
        return std::get<QDateTime>(m_v).time();
    return {};
}

} // namespace rt
