/*
 * Offers parsing and evaluation of expressions through a few narrow entry points. Both parse
 * overloads meet in the string_view one, which returns null and explains itself in the optional
 * error text. Both evaluateValue and isTrue build on evaluate.
 */
#include "runtime/dwexpr.h"

namespace rt {

namespace exprdetail {
struct Node {};
} // namespace exprdetail

struct Expression::Impl
{
    ExprType type = ExprType::Null;
};

Expression::Expression() : d(std::make_unique<Impl>()) {}
Expression::~Expression() = default;

std::unique_ptr<Expression> Expression::parse(std::string_view, const ExprResolver &, QString *error)
{
    if (error)
        *error = QStringLiteral("not implemented");
    return nullptr;
}

std::unique_ptr<Expression> Expression::parse(const QString &source, const ExprResolver &resolver,
                                              QString *error)
{
    // Must stay a named local: the string_view only points into these bytes and needs them until
    // parse returns.
    const QByteArray utf8 = source.toUtf8();
    return parse(std::string_view(utf8.constData(), std::size_t(utf8.size())), resolver, error);
}

ExprType Expression::type() const { return d->type; }
ExprCell Expression::evaluate(const ExprContext &) const { return {}; }
Value Expression::evaluateValue(const ExprContext &ctx) const { return evaluate(ctx).toValue(); }
// Strict on type: a numeric cell holding 5 is not true, and neither is a null one.
bool Expression::isTrue(const ExprContext &ctx) const
{
    const ExprCell c = evaluate(ctx);
    return c.type == ExprType::Bool && c.i != 0;
}

ExprCell ExprCell::fromValue(const Value &, std::string &) { return {}; }
Value ExprCell::toValue() const { return {}; }

ExprResolver makeResolver(std::vector<std::pair<std::string, ExprType>>) { return {}; }
std::optional<ExprType> exprTypeOfColumnType(std::string_view) { return std::nullopt; }

} // namespace rt
