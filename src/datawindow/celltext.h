#pragma once

// The texts the control shows and takes: display formats and edit masks applied to cell values.

#include "datawindow/expression.h"
#include "platform/value.h"

#include <QString>

#include <optional>

class QFontMetrics;

namespace rt {

// A value in a display format ("[general]" or "" for the default form); "" for null.
QString dwFormatValue(const Value &value, const QString &format);
// The text an edit-mask field shows for a value ("1,234.50" for the money mask); "" for null.
QString dwMaskFormat(const QString &mask, ExprType type, const Value &value);
// The value of a text typed into a mask field: null for a blank text, nullopt when it does not fit.
std::optional<Value> dwMaskParse(const QString &mask, ExprType type, const QString &text);
// The name of a column type as the operator's notices give it ("日期时间", "整数").
QString dwTypeName(ExprType type);
// The places after the point of a numeric mask (2 for "###,###.00").
int dwMaskDecimals(const QString &mask);

// What a number shows in a field: its text where it fits within `room` pixels, else as many "#" as
// the field's own `width` holds, so that no digit is ever cut off.
QString dwFitNumber(const QString &text, const QFontMetrics &metrics, int room, int width);

} // namespace rt
