#pragma once

// The text form of a multi-condition filter, as the filter dialog writes it onto a list's data window
// and reads it back the next time it opens:
//
//   (广告名称 Like '%abc%') And (金额    > 100)  Or (String(登记时间,'yyyy-mm-dd')    = '2011-03-01')
//
// Every operator token in the text is 6 characters wide and every connector 5, spaces included.
// The reader parses quoted literals, so a value holding a connector, ")" or a quote reads back as it
// was written. Under a match operator a value's own "%" and "_" are written as "~%" and "~_", so that
// they match only themselves. A number column with a display format is compared as a number under
// 大于, 小于, 大于等于 and 小于等于, (金额    > 100.00), and as its formatted text otherwise.

#include <QList>
#include <QString>

#include <optional>

namespace queries {

// One condition row of the dialog, field by field as d_filter holds it (a null QString is null).
struct ConditionRow
{
    QString colname;        // filter_colname: the caller's column
    QString collabel;       // filter_collabel
    QString coltype;        // filter_coltype: char(50), decimal(2), datetime …
    QString eq;             // filter_eq: the operator label (等于 …)
    QString coldata;        // filter_coldata: the value as shown
    QString colfilterdata;  // filter_colfilterdata: the value the filter compares with
    QString logic;          // filter_logic: " And ", "  Or " or nothing
    QString format;         // filter_format: the column's display format, "" for none
};

namespace token {
inline const QString And = QStringLiteral(" And ");
inline const QString Or = QStringLiteral("  Or ");
inline const QString Like = QStringLiteral(" Like ");
inline const QString LLike = QStringLiteral(" LLike ");
inline const QString RLike = QStringLiteral(" RLike ");
inline const QString LRLike = QStringLiteral(" LRLike ");
} // namespace token

// Operator label → token (the label's outer spaces ignored); null for a label outside the nine.
QString of_eqdata(const QString &label);
// Token → label, matched exactly; null for anything else (the bare Like token included).
QString of_eqlabel(const QString &token);

enum class ValueKind { Text, Date, Number };
// By the first four characters of the lower-cased type; a null type is a number.
ValueKind valueKind(const QString &coltype);
// An optional "-", digits, and at most one "." followed by digits.
bool readsAsNumber(const QString &text);

// Why a counted row cannot be written.
enum class Refusal { None, MissingValue, NotANumber };

struct BuiltFilter
{
    QString filter;         // "" when no row counts
    QString label;          // the readable label appended to what the dialog held
    // The first counted row (1-based) whose value was never entered (null; "" is a value but under a
    // match operator, where it would match every text), or which
    // compares a number as a number with a value that does not read as one; 0 when every counted
    // row is sound. Nothing is built then.
    int refusedRow = 0;
    Refusal refusal = Refusal::None;
};

// Builds the filter and the readable label from the condition rows, in row order. `labelSoFar` is the
// label the dialog held before (the label is appended to it).
BuiltFilter buildFilter(const QList<ConditionRow> &rows, const QString &labelSoFar = QString());

// One condition read back from a filter text: the operator already turned back into its dialog token
// (a match operator's "%" signs removed from the value).
struct ParsedCondition
{
    QString colname;
    QString token;          // "    = " … " LLike ", " RLike ", " LRLike "; the Like token when no
                            // "%" of its own stands at either end (a text the writer never writes)
    QString value;          // unescaped
    QString logic;          // " And ", "  Or " or "" after the last condition
};

// Reads the conditions of a filter text. Stops at the first condition it cannot read: `complete` tells
// whether the whole text was read. An empty text gives no conditions.
QList<ParsedCondition> parseFilter(const QString &filter, bool *complete = nullptr);

// The account search of the account list: 账号='…' with the tilde escape, no blank outside the quotes.
QString accountFilter(const QString &account);

} // namespace queries
