/*
 * Turns values into display text and typed text back into values. The choice in dwFormatValue
 * depends on the format first and the value's kind second; dwMaskFormat treats numbers itself and
 * passes the rest to it. In the other direction, dwMaskParse separates an emptied field, which
 * gives a null value, from unusable text, which gives no value. Grouping uses a literal comma and
 * a literal point, whatever the system's locale.
 */
#include "runtime/dwtext.h"

#include <QLocale>
#include <QRegularExpression>

namespace rt {

namespace {

QString general(const Value &v)
{
    switch (v.kind()) {
    case Value::Kind::Null: return {};
    case Value::Kind::Text: return v.text();
    case Value::Kind::Long: return QString::number(v.toLong());
    case Value::Kind::Decimal: return v.toDecimal().toGeneralString();
    // Fifteen significant digits hide binary rounding noise: 0.1 shows as 0.1, where seventeen
    // would show 0.10000000000000001.
    case Value::Kind::Double: return QString::number(v.toDouble(), 'g', 15);
    case Value::Kind::Date: return v.date().toString(u"yyyy-MM-dd");
    case Value::Kind::DateTime: return v.dateTime().toString(u"yyyy-MM-dd HH:mm:ss");
    case Value::Kind::Time: return v.time().toString(u"HH:mm:ss");
    case Value::Kind::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    return {};
}

// Expects bare digits, without sign or point. A comma goes before a digit when the count of digits
// from there to the end divides by three: "1234567" gets one with 6 left and one with 3 left,
// giving "1,234,567". The i > 0 test keeps "123" from starting with a comma.
QString grouped(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

QString number(const Value &v, int places, bool group)
{
    const QString text = v.toDecimal().toString(places);
    if (!group)
        return text;
    // The sign is set aside because grouped would count it as a digit and turn "-123" into
    // "-,123". The text "-1234.50" splits into "1234" and ".50" and is joined again as
    // "-1,234.50".
    const bool negative = text.startsWith(u'-');
    const QString body = negative ? text.mid(1) : text;
    const qsizetype point = body.indexOf(u'.');
    const QString whole = point < 0 ? body : body.left(point);
    return (negative ? QStringLiteral("-") : QString()) + grouped(whole) + (point < 0 ? QString() : body.mid(point));
}

} // namespace

// Counts only # and 0 after the first point, so "#,##0.00" gives 2 and a mask without a point
// gives 0.
int dwMaskDecimals(const QString &mask)
{
    const qsizetype point = mask.indexOf(u'.');
    if (point < 0)
        return 0;
    int places = 0;
    for (qsizetype i = point + 1; i < mask.size(); ++i)
        if (mask[i] == u'#' || mask[i] == u'0')
            ++places;
    return places;
}

QString dwFormatValue(const Value &v, const QString &format)
{
    if (v.isNull())
        return {};
    const QString f = format.trimmed();
    if (f.isEmpty() || f.compare(u"[general]", Qt::CaseInsensitive) == 0)
        return general(v);
    // A format made only of stars hides the value: the stars themselves are shown, as many as the
    // format has, so the value's length does not show either.
    if (!f.isEmpty() && f.count(u'*') == f.size())
        return f;
    if (v.isNumber() && (f.contains(u'0') || f.contains(u'#')))
        return number(v, dwMaskDecimals(f), f.contains(u','));
    if (v.kind() == Value::Kind::Date || v.kind() == Value::Kind::DateTime || v.kind() == Value::Kind::Time) {
        // A time alone has no date, and QDateTime needs a valid one to format, so a fixed day is
        // lent to it.
        const QDateTime dt = v.kind() == Value::Kind::Time ? QDateTime(QDate(2000, 1, 1), v.time()) : v.dateTime();
        QString out = f;
        // The order matters because "mm" means both month and minute. Next to a colon it is
        // replaced as minutes first; what is left becomes the month. For 5 March 2024, 14:07:09,
        // "yyyy-mm-dd hh:mm:ss" first becomes "2024-mm-dd 14:07:09" and then "2024-03-05
        // 14:07:09".
        out.replace(QStringLiteral("yyyy"), dt.toString(u"yyyy"), Qt::CaseInsensitive);
        out.replace(QRegularExpression(QStringLiteral("hh"), QRegularExpression::CaseInsensitiveOption), dt.toString(u"HH"));
        out.replace(QStringLiteral("ss"), dt.toString(u"ss"), Qt::CaseInsensitive);
        out.replace(QStringLiteral("mm:"), dt.toString(u"mm") + u':', Qt::CaseInsensitive);
        out.replace(QStringLiteral(":mm"), u':' + dt.toString(u"mm"), Qt::CaseInsensitive);
        out.replace(QStringLiteral("mm"), dt.toString(u"MM"), Qt::CaseInsensitive);
        out.replace(QStringLiteral("dd"), dt.toString(u"dd"), Qt::CaseInsensitive);
        // A single capital M or D counts only when no Latin letter touches it, so "M月D日" becomes
        // "3月5日" without a leading zero.
        out.replace(QRegularExpression(QStringLiteral("(?<![A-Za-z])M(?![A-Za-z])")), QString::number(dt.date().month()));
        out.replace(QRegularExpression(QStringLiteral("(?<![A-Za-z])D(?![A-Za-z])")), QString::number(dt.date().day()));
        return out;
    }
    return general(v);
}

QString dwMaskFormat(const QString &mask, ExprType type, const Value &v)
{
    if (v.isNull())
        return {};
    // Unlike dwFormatValue, this formats a number by the mask even if the mask has no # or 0; it
    // then shows no decimals.
    if (v.isNumber() && (type == ExprType::Decimal || type == ExprType::Long || type == ExprType::Double))
        return number(v, dwMaskDecimals(mask), mask.contains(u','));
    return dwFormatValue(v, mask);
}

std::optional<Value> dwMaskParse(const QString &mask, ExprType type, const QString &text)
{
    const QString t = text.trimmed();
    // An untouched time mask still holds its colons: "  :  :  " trims to ":  :", which counts as
    // empty and not as an error.
    if (t.isEmpty() || t == u":  :" || t == u"::")
        return Value();
    if (mask.compare(u"hh:mm:ss", Qt::CaseInsensitive) == 0) {
        const QTime time = QTime::fromString(t, u"HH:mm:ss");
        if (!time.isValid())
            return std::nullopt;
        return Value(time);
    }
    if (mask.contains(u'#') || mask.contains(u'0')) {
        QString plain = t;
        // Takes out the grouping commas that number puts in, so "1,234.50" is parsed as "1234.50".
        plain.remove(u',');
        const auto d = Decimal::parse(plain);
        if (!d)
            return std::nullopt;
        // Dividing the scaled raw value by One cuts the fraction off without rounding: 12.7
        // becomes 12 and -12.7 becomes -12.
        if (type == ExprType::Long)
            return Value(std::int64_t(d->raw() / Decimal::One));
        return Value(*d);
    }
    // Returns the text as typed, not the trimmed copy, so blanks at either end are kept.
    return Value(text);
}

} // namespace rt
