/*
 * Stateless helpers that turn cell values into text and typed text back into values through
 * formatValue() and a fresh EditMask per call. Null values show as an empty text, and a number too
 * wide for its field shows as a row of "#".
 */
#include "datawindow/celltext.h"

#include "platform/format.h"

#include <QFontMetrics>

#include <algorithm>

namespace rt {

int dwMaskDecimals(const QString &mask)
{
    return EditMask(mask, ExprType::Decimal).decimals();
}

QString dwFormatValue(const Value &v, const QString &format)
{
    if (v.isNull())
        return {};
    // A blank format counts as "[general]", so a column without one still shows its value.
    const QString text = formatValue(v, format.trimmed().isEmpty() ? QStringLiteral("[general]") : format);
    return text.isNull() ? QString() : text;
}

QString dwMaskFormat(const QString &mask, ExprType type, const Value &v)
{
    return v.isNull() ? QString() : EditMask(mask, type).format(v);
}

std::optional<Value> dwMaskParse(const QString &mask, ExprType type, const QString &text)
{
    return EditMask(mask, type).parse(text);
}

QString dwFitNumber(const QString &text, const QFontMetrics &metrics, int room, int width)
{
    if (metrics.horizontalAdvance(text) <= room)
        return text;
    // Both floors of 1 matter: one keeps the division defined, the other shows at least one mark.
    // A width of 50 with a 7-pixel "#" gives 50 / 7 = 7 marks.
    const int hash = std::max(1, metrics.horizontalAdvance(u'#'));
    return QString(std::max(1, width / hash), u'#');
}

QString dwTypeName(ExprType type)
{
    switch (type) {
    case ExprType::Long: return QStringLiteral("整数");
    case ExprType::Decimal:
    case ExprType::Double: return QStringLiteral("数值");
    case ExprType::Date: return QStringLiteral("日期");
    case ExprType::DateTime: return QStringLiteral("日期时间");
    case ExprType::Time: return QStringLiteral("时间");
    case ExprType::Bool: return QStringLiteral("是非");
    case ExprType::Null:
    case ExprType::Text: break;
    }
    return QStringLiteral("文本");
}

} // namespace rt
