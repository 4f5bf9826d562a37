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
    const int hash = std::max(1, metrics.horizontalAdvance(u'#'));
    return QString(std::max(1, width / hash), u'#');
}

} // namespace rt
