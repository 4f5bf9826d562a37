#pragma once

// The parsed form of an expression, shared by the parser and the evaluator only.

#include "datawindow/expression.h"
#include "platform/format.h"

#include <memory>
#include <string>
#include <vector>

namespace rt::exprdetail {

enum class Op : std::uint8_t {
    Literal, Column,
    Neg, Not, And, Or,          // And/Or hold any number of operands
    Add, Sub, Mul, Div, Concat, // Concat holds any number of operands
    Eq, Ne, Lt, Le, Gt, Ge, Like,
    If, Call, Aggregate,
};

enum class Fn : std::uint8_t {
    String, GetRow, RowCount, Mod, Rgb, Today, Now, Date, Time, DateTime, Year, Month, Day, DayNumber,
    Len, Left, Right, Mid, Pos, Trim, Upper, Lower, Long, Integer, Abs, Round, Truncate, IsNull, IsDate,
};

enum class Agg : std::uint8_t { Sum, Count, Avg, Max, Min };

// How a Like with a constant pattern is matched.
enum class LikeKind : std::uint8_t { General, Exact, Prefix, Suffix, Contains, Any };

struct Node
{
    Op op = Op::Literal;
    ExprType type = ExprType::Null;
    Fn fn = Fn::String;
    Agg agg = Agg::Sum;
    LikeKind likeKind = LikeKind::General;
    int column = -1;     // Column
    int groupLevel = 0;  // Aggregate: 0 = for all
    int depth = 1;       // one more than the deepest operand
    // String(date, 'yyyy-mm-dd') compared with a date text: the text's day, compared as a day number.
    bool dayCompare = false;
    std::int64_t day = 0;
    ExprCell literal;    // Literal (texts point into `storage`)
    std::string storage; // literal text, or the fixed part of a constant Like pattern
    std::unique_ptr<DisplayFormat> format; // String(x, 'constant format')
    std::vector<std::unique_ptr<Node>> kids;
    mutable std::string buffer; // where this node's computed text lives until it is evaluated again
};

ExprCell evaluate(const Node &node, const ExprContext &ctx);
bool likeMatch(std::string_view text, std::string_view pattern);

} // namespace rt::exprdetail
