/*
 * Converts between rt::Value and the evaluator's ExprCell in both directions. Dates and times
 * become plain integers on the way in and are rebuilt on the way out. A text cell only points into
 * the caller's string, while toValue() makes a QString of its own.
 */
#include "platform/cell.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace rt {

ExprCell ExprCell::fromValue(const Value &v, std::string &storage)
{
    switch (v.kind()) {
    case Value::Kind::Null: return {};
    case Value::Kind::Text:
        // Reusing `storage` for another text invalidates the cell made from it before.
        storage = v.text().toStdString();
        return textValue(storage);
    case Value::Kind::Long: return longValue(v.toLong());
    case Value::Kind::Decimal: return decimal(v.toDecimal());
    case Value::Kind::Double: return doubleValue(v.toDouble());
    case Value::Kind::Date:
        // An invalid date has no usable day number and becomes null.
        return v.date().isValid() ? date(v.date().toJulianDay()) : ExprCell();
    case Value::Kind::DateTime: {
        const QDateTime dt = v.dateTime();
        if (!dt.isValid())
            return {};
        return dateTime(dt.date().toJulianDay(), dt.time().msecsSinceStartOfDay());
    }
    case Value::Kind::Time:
        return v.time().isValid() ? time(v.time().msecsSinceStartOfDay()) : ExprCell();
    case Value::Kind::Bool: return boolean(v.toBool());
    }
    return {};
}

Value ExprCell::toValue() const
{
    switch (type) {
    case ExprType::Null: return {};
    case ExprType::Bool: return Value(i != 0);
    case ExprType::Long: return Value(i);
    case ExprType::Decimal: return Value(Decimal::fromRaw(i));
    case ExprType::Double: return Value(d);
    case ExprType::Text: return Value(QString::fromUtf8(text, qsizetype(size)));
    case ExprType::Date: return Value(QDate::fromJulianDay(i));
    case ExprType::DateTime: {
        std::int64_t jd = i / 86400000, ms = i % 86400000;
        // Division truncates towards zero, so a negative remainder borrows a day: i = -1 gives day
        // -1 and 86399999 ms.
        if (ms < 0) {
            ms += 86400000;
            --jd;
        }
        return Value(QDateTime(QDate::fromJulianDay(jd), QTime::fromMSecsSinceStartOfDay(int(ms))));
    }
    // Wraps into one day: 90000000 becomes 3600000 (01:00), and -1 becomes 86399999.
    case ExprType::Time: return Value(QTime::fromMSecsSinceStartOfDay(int(((i % 86400000) + 86400000) % 86400000)));
    }
    return {};
}

} // namespace rt
