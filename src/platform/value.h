#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <compare>
#include <cstdint>
#include <optional>
#include <variant>

namespace rt {

// Fixed-point decimal with four places: money is summed and compared exactly, never as a binary double.
class Decimal
{
public:
    static constexpr int Places = 4;
    static constexpr std::int64_t One = 10000;

    constexpr Decimal() = default;
    static constexpr Decimal fromRaw(std::int64_t raw) { Decimal d; d.m_raw = raw; return d; }
    static constexpr Decimal fromInt(std::int64_t whole) { return fromRaw(whole * One); }
    static Decimal fromDouble(double value);
    // Plain decimal notation: optional sign, digits, optional point and digits. Extra places are rounded.
    static std::optional<Decimal> parse(QStringView text);

    constexpr std::int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(One); }
    // Rounded half away from zero to `places` (0..4) and written with exactly that many places.
    QString toString(int places) const;
    // The shortest plain form: no trailing zeros, no point for whole numbers.
    QString toGeneralString() const;
    Decimal rounded(int places) const;

    friend constexpr Decimal operator+(Decimal a, Decimal b) { return fromRaw(a.m_raw + b.m_raw); }
    friend constexpr Decimal operator-(Decimal a, Decimal b) { return fromRaw(a.m_raw - b.m_raw); }
    friend constexpr Decimal operator-(Decimal a) { return fromRaw(-a.m_raw); }
    friend Decimal operator*(Decimal a, Decimal b);
    friend constexpr auto operator<=>(Decimal a, Decimal b) = default;
    Decimal &operator+=(Decimal b) { m_raw += b.m_raw; return *this; }

private:
    std::int64_t m_raw = 0;
};

// One cell or expression value. Null is its own state: a comparison with null is never true.
class Value
{
public:
    enum class Kind { Null, Text, Long, Decimal, Double, Date, DateTime, Time, Bool };

    Value() = default;
    Value(const QString &text) : m_v(text) {}
    Value(const char *text) : m_v(QString::fromUtf8(text)) {}
    Value(std::int64_t number) : m_v(number) {}
    Value(int number) : m_v(std::int64_t(number)) {}
    Value(Decimal number) : m_v(number) {}
    Value(double number) : m_v(number) {}
    Value(QDate date) : m_v(date) {}
    Value(const QDateTime &dateTime) : m_v(dateTime) {}
    Value(QTime time) : m_v(time) {}
    Value(bool flag) : m_v(flag) {}

    Kind kind() const { return Kind(m_v.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumber() const { return kind() == Kind::Long || kind() == Kind::Decimal || kind() == Kind::Double; }

    const QString &text() const { return std::get<QString>(m_v); }
    std::int64_t toLong() const;       // numbers truncated; 0 for anything else
    Decimal toDecimal() const;         // numbers; 0 for anything else
    double toDouble() const;           // numbers; 0 for anything else
    QDate date() const;                // date or the date of a date-time
    QDateTime dateTime() const;        // date-time, or a date at 00:00:00
    QTime time() const;                // time, or the time of a date-time
    bool toBool() const { return kind() == Kind::Bool && std::get<bool>(m_v); }

    friend bool operator==(const Value &, const Value &) = default;

private:
    std::variant<std::monostate, QString, std::int64_t, Decimal, double, QDate, QDateTime, QTime, bool> m_v;
};

} // namespace rt
