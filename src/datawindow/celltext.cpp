#include "datawindow/celltext.h"

#include "platform/format.h"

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

} // namespace rt
