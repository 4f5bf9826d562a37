#pragma once

// The data window expression language: filters, Find, computed fields and colour expressions.
// An expression is parsed once into a typed tree and then evaluated per row against a context that
// hands out cell values without copying them (texts as UTF-8 views, dates as day numbers).

#include "platform/cell.h"
#include "platform/value.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

// What the parser learns about a name it meets: the column's index for the context and its type.
struct ExprColumn
{
    int index = -1;
    ExprType type = ExprType::Text;
};

// Answers a column name (UTF-8, as written in the expression) or nullopt when there is no such column.
using ExprResolver = std::function<std::optional<ExprColumn>(std::string_view name)>;

// The rows an expression is evaluated over. Row numbers are 1-based positions in view.
class ExprContext
{
public:
    virtual ~ExprContext() = default;
    // The value of column `column` (an index the resolver gave) in the row being evaluated.
    virtual ExprCell cell(int column) const = 0;
    // getrow(): the row being evaluated, 1-based in view.
    virtual std::int64_t currentRow() const = 0;
    // For aggregates: how many rows are in view, and a value of any of them.
    virtual std::int64_t rowCount() const { return 0; }
    virtual ExprCell cellAt(std::int64_t row, int column) const { (void)row; (void)column; return {}; }
    // For `for group N`: the first and last row (1-based in view) of the current row's group at that
    // level. False when the object has no such group; the evaluator then answers null.
    virtual bool groupRange(int level, std::int64_t &first, std::int64_t &last) const
    {
        (void)level; (void)first; (void)last;
        return false;
    }
    // A number that changes whenever any row or value this context reads changes; aggregates over
    // its rows are kept while it stays the same. 0: nothing is kept.
    virtual std::uint64_t rowsGeneration() const { return 0; }
};

namespace exprdetail { struct Node; }

// A parsed expression. Not thread-safe: evaluation reuses buffers inside the tree, so one Expression
// is evaluated by one thread at a time (a data store evaluates its own filter on the GUI thread).
class Expression
{
public:
    // Longest source accepted and deepest nesting; anything beyond is refused, never a crash.
    static constexpr std::size_t MaxLength = 64 * 1024;
    static constexpr int MaxDepth = 200;

    // Parses `source` (UTF-8). Returns nullptr, with a reason in `error` when given, for a syntax
    // error, an unknown column or function, a comparison of a text with a number, invalid UTF-8,
    // a NUL byte, or input beyond the limits above.
    static std::unique_ptr<Expression> parse(std::string_view source, const ExprResolver &resolver,
                                             QString *error = nullptr);
    static std::unique_ptr<Expression> parse(const QString &source, const ExprResolver &resolver,
                                             QString *error = nullptr);

    ~Expression();
    Expression(const Expression &) = delete;
    Expression &operator=(const Expression &) = delete;

    ExprType type() const;

    // The value for the context's current row. Texts in the result are valid until the next call.
    ExprCell evaluate(const ExprContext &ctx) const;
    // The same, converted to an owning Value (for computed fields).
    Value evaluateValue(const ExprContext &ctx) const;
    // Filter and Find: true only when the result is the Boolean true (null and false are not).
    bool isTrue(const ExprContext &ctx) const;

private:
    Expression();
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A resolver over a fixed list of column names (matched exactly, ASCII letters case-insensitively).
ExprResolver makeResolver(std::vector<std::pair<std::string, ExprType>> columns);

// The expression type of a data object column type: "char(n)" → Text, "decimal(n)" → Decimal,
// "long"/"int"/"ulong" → Long, "number"/"real"/"double" → Double, "date", "datetime", "time".
// Unknown types give nullopt.
std::optional<ExprType> exprTypeOfColumnType(std::string_view columnType);

} // namespace rt
