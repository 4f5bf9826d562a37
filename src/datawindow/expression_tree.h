#pragma once

// The parsed form of an expression, shared by the parser and the evaluator only.

#include "datawindow/expression.h"
#include "platform/format.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace rt::exprdetail {

enum class Op : std::uint8_t {
    Literal, Column,
    Neg, Not, And, Or,          // And/Or hold any number of operands
    Add, Sub, Mul, Div, Concat, // Concat holds any number of operands
    Eq, Ne, Lt, Le, Gt, Ge, Like,
    If, Call, Aggregate,
};

enum class Agg : std::uint8_t { Sum, Count, Avg, Max, Min };

// How a Like with a constant pattern is matched.
// Pattern: a constant pattern with "_" or an inner "%" and tilde escapes, matched per row from storage.
enum class LikeKind : std::uint8_t { General, Exact, Prefix, Suffix, Contains, Any, Pattern };

struct Function;

struct Node
{
    Op op = Op::Literal;
    ExprType type = ExprType::Null;
    const Function *function = nullptr; // Call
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
    std::string likePattern; // a text literal with ~%, ~_ or ~~: as a Like pattern, those escapes kept
    std::unique_ptr<DisplayFormat> format; // String(x, 'constant format')
    std::vector<std::unique_ptr<Node>> kids;
    mutable std::string buffer; // where this node's computed text lives until it is evaluated again

    // Aggregate: results by row range, for one generation of the rows (a text result keeps its text).
    struct AggResult
    {
        ExprCell value;
        std::string text;
    };
    struct AggCache
    {
        std::uint64_t generation = 0;
        std::unordered_map<std::uint64_t, AggResult> byRange;
    };
    mutable std::unique_ptr<AggCache> aggCache;
    bool volatileArg = false;   // Aggregate: the argument reads the clock, so nothing is kept
};

using Args = std::vector<std::unique_ptr<Node>>;

// A runtime function, found by name when the expression is parsed; the call node keeps a pointer to it.
struct Function
{
    std::string_view name; // lower case; matched ASCII case-insensitively
    int minArgs, maxArgs;
    // The type of a call with these arguments, or nullopt when one of them is of the wrong kind.
    std::optional<ExprType> (*type)(const Args &args);
    ExprCell (*call)(const Node &n, const ExprContext &ctx);
    // A literal second argument is a display format, read once at parse time into the node.
    bool formatArgument = false;
};

// Every runtime function (the aggregates and if are syntax, not functions).
std::span<const Function> functions();

inline bool isNumeric(ExprType t) { return t == ExprType::Long || t == ExprType::Decimal || t == ExprType::Double; }
inline bool isDateLike(ExprType t) { return t == ExprType::Date || t == ExprType::DateTime; }

inline ExprType widerNumber(ExprType a, ExprType b)
{
    if (a == ExprType::Double || b == ExprType::Double)
        return ExprType::Double;
    if (a == ExprType::Decimal || b == ExprType::Decimal)
        return ExprType::Decimal;
    return ExprType::Long;
}

ExprCell evaluate(const Node &node, const ExprContext &ctx);
// "%" any run of characters, "_" one character; with `escapes`, "~" makes the next character literal.
bool likeMatch(std::string_view text, std::string_view pattern, bool escapes = false);

} // namespace rt::exprdetail
