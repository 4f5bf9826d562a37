/*
 * Turns the UTF-8 text of a filter or computed expression into a typed tree of nodes and evaluates
 * that tree against a row context. The parser looks one token ahead: next() replaces m_tok, and
 * the parse methods call one another from the weakest binding (or) down to names, literals and
 * calls. Types are checked while nodes are built, so a finished tree has a known type at its root.
 * Any failure sets m_failed, after which the lexer yields End tokens and the null results unwind
 * to Expression::parse, which reports the message recorded first.
 */
#include "datawindow/expression.h"

#include "datawindow/expression_tree.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cstring>

namespace rt {

using namespace exprdetail;

namespace {

// today() and now() change with the clock and not with the rows: an aggregate over them cannot be kept
// for a generation of the rows.
bool readsClock(const Node &n)
{
    // The name tested is that of the function table's entry, not the word typed, so the spelling
    // in the source does not matter here.
    if (n.op == Op::Call && n.function && (n.function->name == "today" || n.function->name == "now"))
        return true;
    // A clock call at any depth counts, as in max(if(d > today(), 1, 0) for all).
    for (const auto &k : n.kids)
        if (readsClock(*k))
            return true;
    return false;
}

// Beyond the nesting limit, a left-deep chain (1+1+1+…) could still make a deep tree; the evaluator
// recurses over the tree, so its depth is bounded as well.
constexpr int MaxTreeDepth = 400;

// Changes the letters A to Z and nothing else, without a locale, so the bytes of a multi-byte
// UTF-8 character pass through untouched.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The size test comes first because the loop indexes b by the length of a.
bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

// Numbers of different kinds compare with each other, and so do date-like values; otherwise both
// types must be the same. Two Null types are refused, although they are equal.
bool comparable(ExprType a, ExprType b)
{
    if (isNumeric(a) && isNumeric(b))
        return true;
    if (isDateLike(a) && isDateLike(b))
        return true;
    return a == b && a != ExprType::Null;
}

enum class Tok { End, Number, Text, Ident, LParen, RParen, Comma, Eq, Ne, Lt, Le, Gt, Ge, Plus, Minus, Star, Slash };

// `text` is a view into the parser's source, so it stays valid after next() has replaced the
// token; `value` and `pattern` belong to the token and must be moved out before that. `pos` is a
// byte offset from zero.
struct Token
{
    Tok kind = Tok::End;
    std::string_view text; // Ident and Number: the source; Text: unused (see `value`)
    std::string value;     // Text: the literal with its escapes resolved
    // Text holding ~%, ~_ or ~~: the literal as a Like pattern, those three escapes kept, so that an
    // escaped wildcard matches only itself.
    std::string pattern;
    bool escapedWildcard = false;
    std::size_t pos = 0;
};

// Keeps a view of the source and a reference to the resolver, so both must outlive the parser.
// When a parse method starts, m_tok is the first token of its construct; when it succeeds, m_tok
// is the first token after it.
class Parser
{
public:
    Parser(std::string_view src, const ExprResolver &resolver) : m_src(src), m_resolver(resolver) {}

    std::unique_ptr<Node> parseAll()
    {
        // Loads the first token; the parse methods below expect one in m_tok.
        next();
        auto node = parseOr();
        // Tested before the node, because the lexer can fail while looking past a complete
        // operand: in 1 'abc the literal 1 is built, but the open quote behind it has already set
        // m_failed.
        if (m_failed)
            return nullptr;
        if (node && m_tok.kind != Tok::End)
            return fail("unexpected text after the expression");
        return node;
    }

    QString error() const { return m_error; }

private:
    // Returns null so that callers can write return fail(…). The position is that of the current
    // token, which may stand after the cause: for 1 + 'a' both operands are read before the types
    // are checked, so the End token at offset 7 gives position 8.
    std::unique_ptr<Node> fail(const char *message)
    {
        // A later failure does not overwrite the message. The position counts UTF-8 bytes from
        // one, so a Chinese character of three bytes in front of the error moves it by three.
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 at position %2").arg(QLatin1String(message)).arg(m_tok.pos + 1);
        m_failed = true;
        return nullptr;
    }

    // ---- lexer ---------------------------------------------------------------------------------
    static bool identStart(unsigned char c)
    {
        // Every byte of a multi-byte UTF-8 character is 0x80 or above, so a Chinese column name is
        // read as one identifier without decoding it.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
    }
    static bool identChar(unsigned char c)
    {
        // Digits, $ and # may continue a name but not start one.
        return identStart(c) || (c >= '0' && c <= '9') || c == '$' || c == '#';
    }

    void next()
    {
        // After a failure only End tokens follow, which stops the operator loops of the parse
        // methods.
        if (m_failed) {
            m_tok = Token{};
            return;
        }
        std::size_t i = m_pos;
        while (i < m_src.size() && (m_src[i] == ' ' || m_src[i] == '\t' || m_src[i] == '\r' || m_src[i] == '\n'))
            ++i;
        Token t;
        t.pos = i;
        if (i >= m_src.size()) {
            m_pos = i;
            m_tok = std::move(t);
            return;
        }
        const auto c = static_cast<unsigned char>(m_src[i]);
        // Completes a token of one or two bytes and moves m_pos behind it.
        auto single = [&](Tok k, std::size_t len) {
            t.kind = k;
            t.text = m_src.substr(i, len);
            m_pos = i + len;
        };
        // NUL stands for "no next byte". It cannot be mistaken for source text, because
        // Expression::parse refuses a source that holds one.
        const char n1 = i + 1 < m_src.size() ? m_src[i + 1] : '\0';
        switch (c) {
        case '(': single(Tok::LParen, 1); break;
        case ')': single(Tok::RParen, 1); break;
        case ',': single(Tok::Comma, 1); break;
        case '=': single(Tok::Eq, 1); break;
        case '+': single(Tok::Plus, 1); break;
        case '-': single(Tok::Minus, 1); break;
        case '*': single(Tok::Star, 1); break;
        case '/': single(Tok::Slash, 1); break;
        case '<':
            // The two-byte operators are tried first; otherwise <> would become a Lt and a Gt
            // token.
            if (n1 == '>') single(Tok::Ne, 2);
            else if (n1 == '=') single(Tok::Le, 2);
            else single(Tok::Lt, 1);
            break;
        case '>':
            if (n1 == '=') single(Tok::Ge, 2);
            else single(Tok::Gt, 1);
            break;
        case '\'':
        case '"': {
            const char quote = char(c);
            std::size_t k = i + 1;
            bool closed = false;
            while (k < m_src.size()) {
                const char ch = m_src[k];
                // "~" takes the next character literally, even the closing quote: 'it~'s' gives
                // it's. A "~" that is the last byte of the source has nothing to escape and is
                // kept as it is, and the text then ends unterminated.
                if (ch == '~' && k + 1 < m_src.size()) {
                    // The escaped character may be several bytes long; take all of them.
                    std::size_t len = 1;
                    const auto b = static_cast<unsigned char>(m_src[k + 1]);
                    // The lead byte of a UTF-8 character tells its length: 0xE4, for example,
                    // starts one of three bytes.
                    if (b >= 0xC0)
                        len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
                    const char escaped = m_src[k + 1];
                    // The literal '50~%' gets the value 50% and the pattern 50~%. For other
                    // escapes the "~" is dropped from both, so the two stay equal and the flag
                    // stays off.
                    if (escaped == '%' || escaped == '_' || escaped == '~') {
                        t.escapedWildcard = true;
                        t.pattern.push_back('~');
                    }
                    t.value.append(m_src.substr(k + 1, len));
                    t.pattern.append(m_src.substr(k + 1, len));
                    k += 1 + len;
                    continue;
                }
                if (ch == quote) {
                    closed = true;
                    ++k;
                    break;
                }
                t.value.push_back(ch);
                t.pattern.push_back(ch);
                ++k;
            }
            if (!closed) {
                // The unfinished token is made current just for fail(), so that the error points
                // at the opening quote. The End token set afterwards lets the parse methods
                // unwind.
                m_tok = t;
                fail("unterminated text");
                m_tok = Token{};
                return;
            }
            t.kind = Tok::Text;
            m_pos = k;
            break;
        }
        default:
            // A number may start or end with its point, as in .5 or 5., but a point alone is an
            // unexpected character. A sign is no part of the token; parseUnary handles it.
            if ((c >= '0' && c <= '9') || (c == '.' && n1 >= '0' && n1 <= '9')) {
                std::size_t k = i;
                while (k < m_src.size() && m_src[k] >= '0' && m_src[k] <= '9')
                    ++k;
                if (k < m_src.size() && m_src[k] == '.') {
                    ++k;
                    while (k < m_src.size() && m_src[k] >= '0' && m_src[k] <= '9')
                        ++k;
                }
                // A name character directly after the digits is refused instead of starting a new
                // token, so 12ab is an error, and so is 1e5: exponents are not read.
                if (k < m_src.size() && identChar(static_cast<unsigned char>(m_src[k]))) {
                    m_tok = t;
                    fail("bad number");
                    m_tok = Token{};
                    return;
                }
                t.kind = Tok::Number;
                t.text = m_src.substr(i, k - i);
                m_pos = k;
            } else if (identStart(c)) {
                std::size_t k = i;
                while (k < m_src.size() && identChar(static_cast<unsigned char>(m_src[k])))
                    ++k;
                // Words such as and, like or for are plain Ident tokens too.
                t.kind = Tok::Ident;
                t.text = m_src.substr(i, k - i);
                m_pos = k;
            } else {
                m_tok = t;
                fail("unexpected character");
                m_tok = Token{};
                return;
            }
        }
        m_tok = std::move(t);
    }

    // A word is a keyword just where the grammar asks for one. parsePrimary takes any identifier
    // as a name, so a column called group can still be used as an operand.
    bool isKeyword(const char *word) const { return m_tok.kind == Tok::Ident && equalsNoCase(m_tok.text, word); }

    // ---- tree building -------------------------------------------------------------------------
    struct DepthGuard
    {
        // Counts the parser's own recursion, not the depth of the tree, and gives its level back
        // on every return path. A parenthesis takes two levels, one here in parsePrimary and one
        // in the parseOr inside it: the innermost parseOr of ((1)) runs at depth 5.
        Parser &p;
        explicit DepthGuard(Parser &parser) : p(parser) { ++p.m_depth; }
        ~DepthGuard() { --p.m_depth; }
        bool tooDeep() const { return p.m_depth > Expression::MaxDepth; }
    };

    // Gives null when the node would be too deep, so callers must test the result before they set
    // further fields on it.
    std::unique_ptr<Node> make(Op op, ExprType type, std::vector<std::unique_ptr<Node>> kids)
    {
        auto n = std::make_unique<Node>();
        n->op = op;
        n->type = type;
        n->kids = std::move(kids);
        return finish(std::move(n));
    }

    // Records the node's depth and refuses one that is too deep.
    std::unique_ptr<Node> finish(std::unique_ptr<Node> n)
    {
        // A leaf has depth 1 and a parent one more than its deepest child. In 1+1+1+… each further
        // term adds a level, so 400 terms pass and the 401st is refused, although the parser reads
        // them in a loop without recursing.
        int depth = 1;
        for (const auto &k : n->kids)
            depth = std::max(depth, k->depth + 1);
        if (depth > MaxTreeDepth)
            return fail("expression nested too deeply");
        n->depth = depth;
        return n;
    }

    std::unique_ptr<Node> binary(Op op, ExprType type, std::unique_ptr<Node> a, std::unique_ptr<Node> b)
    {
        std::vector<std::unique_ptr<Node>> kids;
        kids.push_back(std::move(a));
        kids.push_back(std::move(b));
        return make(op, type, std::move(kids));
    }

    // A chain of And (or Or, or text +) is one node with many operands, so a long filter stays shallow.
    std::unique_ptr<Node> chain(Op op, ExprType type, std::unique_ptr<Node> a, std::unique_ptr<Node> b)
    {
        // Appends to the left operand if it already is such a chain: a and b and c becomes one And
        // with three operands. A chain in parentheses on the right is not merged and stays a node
        // of its own. finish() runs again because the new operand may be the deepest.
        if (a->op == op) {
            a->kids.push_back(std::move(b));
            return finish(std::move(a));
        }
        return binary(op, type, std::move(a), std::move(b));
    }

    std::unique_ptr<Node> parseOr()
    {
        // Contents of parentheses, call arguments and aggregate arguments all come back through
        // here, so this guard counts each of those nestings.
        DepthGuard guard(*this);
        if (guard.tooDeep())
            return fail("expression nested too deeply");
        auto left = parseAnd();
        while (left && isKeyword("or")) {
            next();
            auto right = parseAnd();
            if (!right)
                return nullptr;
            if (left->type != ExprType::Bool || right->type != ExprType::Bool)
                return fail("Or needs two conditions");
            left = chain(Op::Or, ExprType::Bool, std::move(left), std::move(right));
        }
        return left;
    }

    // Binds tighter than or, since parseOr takes its operands from here: a or b and c means a or
    // (b and c).
    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseNot();
        while (left && isKeyword("and")) {
            next();
            auto right = parseNot();
            if (!right)
                return nullptr;
            if (left->type != ExprType::Bool || right->type != ExprType::Bool)
                return fail("And needs two conditions");
            left = chain(Op::And, ExprType::Bool, std::move(left), std::move(right));
        }
        return left;
    }

    // The operand is a further not or a whole comparison: not a = 1 negates a = 1, while not a and
    // b means (not a) and b.
    std::unique_ptr<Node> parseNot()
    {
        if (isKeyword("not")) {
            DepthGuard guard(*this);
            if (guard.tooDeep())
                return fail("expression nested too deeply");
            next();
            auto operand = parseNot();
            if (!operand)
                return nullptr;
            if (operand->type != ExprType::Bool)
                return fail("Not needs a condition");
            std::vector<std::unique_ptr<Node>> kids;
            kids.push_back(std::move(operand));
            return make(Op::Not, ExprType::Bool, std::move(kids));
        }
        return parseComparison();
    }

    std::unique_ptr<Node> parseComparison()
    {
        auto left = parseAdditive();
        // Comparisons group from the left, so a = b = c compares the Bool result of a = b with c,
        // and c must then be a condition as well.
        while (left) {
            Op op;
            switch (m_tok.kind) {
            case Tok::Eq: op = Op::Eq; break;
            case Tok::Ne: op = Op::Ne; break;
            case Tok::Lt: op = Op::Lt; break;
            case Tok::Le: op = Op::Le; break;
            case Tok::Gt: op = Op::Gt; break;
            case Tok::Ge: op = Op::Ge; break;
            default:
                if (!isKeyword("like"))
                    return left;
                op = Op::Like;
            }
            next();
            auto right = parseAdditive();
            if (!right)
                return nullptr;
            if (op == Op::Like) {
                if (left->type != ExprType::Text || right->type != ExprType::Text)
                    return fail("Like compares texts");
                left = makeLike(std::move(left), std::move(right));
            } else {
                if (!comparable(left->type, right->type))
                    return fail("comparison of values of different kinds");
                // Must be worked out before the operands are moved into the new node. The pattern
                // is recognised just with the formatted date on the left and the literal on the
                // right; the other way round stays a comparison of texts.
                const std::optional<std::int64_t> day = dateTextDay(*left, *right);
                left = binary(op, ExprType::Bool, std::move(left), std::move(right));
                if (left && day) {
                    // The two operands stay in the node; the flag and the day number are added to
                    // them.
                    left->dayCompare = true;
                    left->day = *day;
                }
            }
        }
        return left;
    }

    // The filter compares a date column as its yyyy-mm-dd text with a text literal. For four-digit
    // years that text orders as the date does, so a literal that is itself such a text is compared
    // as a day number, with no text made per row.
    static std::optional<std::int64_t> dateTextDay(const Node &left, const Node &right)
    {
        // Only string(x, 'constant format') calls hold a format.
        if (left.op != Op::Call || !left.format || left.kids.size() != 2
            || !isDateLike(left.kids[0]->type) || right.op != Op::Literal || right.type != ExprType::Text)
            return std::nullopt;
        // The format's letters may be in either case, but its layout must be exactly this one.
        if (!equalsNoCase(left.format->pattern(), "yyyy-mm-dd"))
            return std::nullopt;
        const std::string_view t = right.literal.textView();
        // With the length and both dashes checked, the digit groups start at 0, 5 and 8. For
        // 2000-01-01 they give 2000, 1 and 1, and the day number 2451545.
        if (t.size() != 10 || t[4] != '-' || t[7] != '-')
            return std::nullopt;
        int parts[3] = {0, 0, 0};
        const std::size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
        for (int k = 0; k < 3; ++k)
            for (std::size_t i = starts[k]; i < starts[k] + lengths[k]; ++i) {
                if (t[i] < '0' || t[i] > '9')
                    return std::nullopt;
                parts[k] = parts[k] * 10 + (t[i] - '0');
            }
        const QDate date(parts[0], parts[1], parts[2]);
        // A text such as 2023-02-30 names no day and so stays a text comparison. Years below 1000
        // are left to the text comparison as well.
        if (parts[0] < 1000 || !date.isValid())
            return std::nullopt;
        return date.toJulianDay();
    }

    // A constant pattern is read once: a plain text, a text after, before or inside a "%", or (with
    // "_" or a "%" inside) a pattern matched per row. "~" in front of "%", "_" or "~" makes it literal.
    std::unique_ptr<Node> makeLike(std::unique_ptr<Node> left, std::unique_ptr<Node> right)
    {
        // General remains for a pattern that is not a literal, and for a literal without escapes
        // that has inner wildcards. `fixed` stays empty in both cases.
        LikeKind kind = LikeKind::General;
        std::string fixed;
        if (right->op == Op::Literal) {
            // likePattern is filled just for a literal with an escaped wildcard or an escaped "~".
            // In other literals a "~" is an ordinary character by now and must not be read as an
            // escape again.
            const bool escapes = !right->likePattern.empty();
            const std::string_view p = escapes ? std::string_view(right->likePattern) : right->literal.textView();
            // The pattern's characters with the escapes resolved, and where its wildcards stand.
            std::string text;
            std::vector<std::size_t> percents;
            bool underscore = false;
            for (std::size_t i = 0; i < p.size(); ++i) {
                if (escapes && p[i] == '~' && i + 1 < p.size()) {
                    // An escaped character goes into the text without being noted as a wildcard.
                    // '50~%%' gives the text 50%% with one wildcard, at index 3, and so becomes a
                    // Prefix match for 50%.
                    text.push_back(p[++i]);
                    continue;
                }
                // Positions are indexes into `text`, not into `p`, because the escapes have been
                // removed from it.
                if (p[i] == '%')
                    percents.push_back(text.size());
                else if (p[i] == '_')
                    underscore = true;
                text.push_back(p[i]);
            }
            const bool lead = !percents.empty() && percents.front() == 0;
            // The size test keeps a lone "%" from counting as both the leading and the trailing
            // wildcard, which would make `outer` larger than the text.
            const bool trail = !percents.empty() && percents.back() == text.size() - 1 && (!lead || text.size() > 1);
            const std::size_t outer = std::size_t(lead) + std::size_t(trail);
            if (percents.empty() && !underscore) {
                kind = LikeKind::Exact;
                fixed = std::move(text);
            } else if (!underscore && percents.size() == outer) {
                // For %ab% the text has four bytes and `outer` is 2, so substr(1, 2) leaves ab and
                // the kind is Contains. For %% nothing is left, and the kind is Any.
                fixed = text.substr(lead ? 1 : 0, text.size() - outer);
                kind = lead && trail ? (fixed.empty() ? LikeKind::Any : LikeKind::Contains)
                       : lead         ? LikeKind::Suffix
                                      : LikeKind::Prefix;
                // A lone "%" counts as leading and would otherwise be a Suffix match for an empty
                // text. An escaped one does not get here, since it has no wildcard and is Exact.
                if (text == "%")
                    kind = LikeKind::Any;
            } else if (escapes) {
                kind = LikeKind::Pattern;
                // The "~" marks are kept here, because the resolved text no longer shows which of
                // its wildcards are literal.
                fixed = p;
            }
        }
        auto n = binary(Op::Like, ExprType::Bool, std::move(left), std::move(right));
        if (n) {
            n->likeKind = kind;
            n->storage = std::move(fixed);
        }
        return n;
    }

    // Groups from the left, so 10 - 3 - 2 is (10 - 3) - 2. A text and a number are not joined: 1 +
    // 'a' is refused and no conversion takes place.
    std::unique_ptr<Node> parseAdditive()
    {
        auto left = parseMultiplicative();
        while (left && (m_tok.kind == Tok::Plus || m_tok.kind == Tok::Minus)) {
            const bool plus = m_tok.kind == Tok::Plus;
            next();
            auto right = parseMultiplicative();
            if (!right)
                return nullptr;
            if (plus && left->type == ExprType::Text && right->type == ExprType::Text) {
                left = chain(Op::Concat, ExprType::Text, std::move(left), std::move(right));
            } else if (isNumeric(left->type) && isNumeric(right->type)) {
                const ExprType type = widerNumber(left->type, right->type);
                left = binary(plus ? Op::Add : Op::Sub, type, std::move(left), std::move(right));
            } else {
                return fail(plus ? "+ joins two texts or adds two numbers" : "- needs two numbers");
            }
        }
        return left;
    }

    std::unique_ptr<Node> parseMultiplicative()
    {
        auto left = parseUnary();
        while (left && (m_tok.kind == Tok::Star || m_tok.kind == Tok::Slash)) {
            const bool mul = m_tok.kind == Tok::Star;
            next();
            auto right = parseUnary();
            if (!right)
                return nullptr;
            if (!isNumeric(left->type) || !isNumeric(right->type))
                return fail("* and / need numbers");
            // A division is Double even between two whole numbers, so 7 / 2 does not lose its half
            // to the operand type.
            const ExprType type = mul ? widerNumber(left->type, right->type) : ExprType::Double;
            left = binary(mul ? Op::Mul : Op::Div, type, std::move(left), std::move(right));
        }
        return left;
    }

    // A sign binds tighter than * and /, so -a * b is (-a) * b. A plus sign checks its operand but
    // leaves no node behind.
    std::unique_ptr<Node> parseUnary()
    {
        if (m_tok.kind == Tok::Minus || m_tok.kind == Tok::Plus) {
            DepthGuard guard(*this);
            if (guard.tooDeep())
                return fail("expression nested too deeply");
            const bool minus = m_tok.kind == Tok::Minus;
            next();
            auto operand = parseUnary();
            if (!operand)
                return nullptr;
            if (!isNumeric(operand->type))
                return fail("a sign needs a number");
            if (!minus)
                return operand;
            // Read before the operand is moved away.
            const ExprType type = operand->type;
            std::vector<std::unique_ptr<Node>> kids;
            kids.push_back(std::move(operand));
            return make(Op::Neg, type, std::move(kids));
        }
        return parsePrimary();
    }

    std::unique_ptr<Node> literal(ExprCell value)
    {
        auto n = std::make_unique<Node>();
        n->op = Op::Literal;
        n->type = value.type;
        n->literal = value;
        return finish(std::move(n));
    }

    // Picks the narrowest exact type: 12 becomes Long, 12.5 Decimal, and 0.12345, with more places
    // than Decimal holds, Double. The lexer has already made sure that the text holds digits and
    // at most one point.
    std::unique_ptr<Node> numberLiteral(std::string_view text)
    {
        const std::size_t dot = text.find('.');
        const std::string_view whole = text.substr(0, dot);
        const std::string_view frac = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
        std::string_view digits = whole;
        // Leading zeros must not use up the digit limits below. One digit is kept, so 000 becomes
        // 0; for .5 the whole part is empty and counts as 0.
        while (digits.size() > 1 && digits.front() == '0')
            digits.remove_prefix(1);
        // Whole numbers stay exact as long as they fit, decimals with up to four places as well.
        if (frac.size() <= std::size_t(Decimal::Places) && digits.size() <= 14) {
            std::int64_t w = 0;
            for (char c : digits)
                w = w * 10 + (c - '0');
            // A number that ends in its point, such as 5., has no decimals and is a Long too.
            if (frac.empty())
                return literal(ExprCell::longValue(w));
            std::int64_t f = 0;
            // Pads the decimals with zeros to the full number of places: with four places 12.5
            // gives w = 12 and f = 5000. At most 14 whole digits and four places make 18 digits,
            // which fit in 64 bits.
            for (std::size_t k = 0; k < std::size_t(Decimal::Places); ++k)
                f = f * 10 + (k < frac.size() ? frac[k] - '0' : 0);
            return literal(ExprCell::decimal(Decimal::fromRaw(w * Decimal::One + f)));
        }
        // Eighteen digits stay below 10^18 and fit in 64 bits; from 19 digits on the number
        // becomes a Double.
        if (frac.empty() && digits.size() <= 18) {
            std::int64_t w = 0;
            for (char c : digits)
                w = w * 10 + (c - '0');
            return literal(ExprCell::longValue(w));
        }
        // strtod needs a terminating NUL, which a view into the source does not have, hence the
        // copy.
        return literal(ExprCell::doubleValue(std::strtod(std::string(text).c_str(), nullptr)));
    }

    std::unique_ptr<Node> parsePrimary()
    {
        switch (m_tok.kind) {
        case Tok::Number: {
            const std::string_view text = m_tok.text;
            next();
            return numberLiteral(text);
        }
        case Tok::Text: {
            auto n = std::make_unique<Node>();
            n->op = Op::Literal;
            n->type = ExprType::Text;
            // The order matters: the text is moved into the node first, and the literal is made
            // from the node's own storage, which lives as long as the node. Both moves must come
            // before next(), which replaces the token.
            n->storage = std::move(m_tok.value);
            n->literal = ExprCell::textValue(n->storage);
            if (m_tok.escapedWildcard)
                n->likePattern = std::move(m_tok.pattern);
            next();
            return finish(std::move(n));
        }
        case Tok::LParen: {
            DepthGuard guard(*this);
            if (guard.tooDeep())
                return fail("expression nested too deeply");
            next();
            // The inner node is returned as it is, so parentheses use up parser depth but add
            // nothing to the tree.
            auto inner = parseOr();
            if (!inner)
                return nullptr;
            if (m_tok.kind != Tok::RParen)
                return fail("missing )");
            next();
            return inner;
        }
        case Tok::Ident: {
            const std::string_view name = m_tok.text;
            next();
            // A name followed by "(" is a call, even with blanks between them, and is never looked
            // up as a column.
            if (m_tok.kind == Tok::LParen) {
                DepthGuard guard(*this);
                if (guard.tooDeep())
                    return fail("expression nested too deeply");
                return parseCall(name);
            }
            return columnOrConstant(name);
        }
        case Tok::End:
            return fail("expression ends too early");
        default:
            return fail("unexpected symbol");
        }
    }

    std::unique_ptr<Node> columnOrConstant(std::string_view name)
    {
        // Columns are asked first, so a column called true hides the constant. Without a resolver,
        // true and false are the only names known. A negative index means that the resolver
        // refuses the name.
        if (m_resolver) {
            if (const std::optional<ExprColumn> col = m_resolver(name)) {
                if (col->index < 0)
                    return fail("unknown column");
                auto n = std::make_unique<Node>();
                n->op = Op::Column;
                n->column = col->index;
                // A column whose type is not known is treated as text.
                n->type = col->type == ExprType::Null ? ExprType::Text : col->type;
                return finish(std::move(n));
            }
        }
        if (equalsNoCase(name, "true"))
            return literal(ExprCell::boolean(true));
        if (equalsNoCase(name, "false"))
            return literal(ExprCell::boolean(false));
        return fail("unknown column");
    }

    std::unique_ptr<Node> parseCall(std::string_view name)
    {
        static const struct { const char *name; Agg agg; } aggregates[] = {
            {"sum", Agg::Sum}, {"count", Agg::Count}, {"avg", Agg::Avg}, {"max", Agg::Max}, {"min", Agg::Min},
        };
        // Aggregates are looked up before the function table, because their argument list has its
        // own syntax with for all or for group.
        for (const auto &a : aggregates)
            if (equalsNoCase(name, a.name))
                return parseAggregate(a.agg);

        // if is handled apart from the table, since its type follows from its two branches.
        const bool isIf = equalsNoCase(name, "if");
        const Function *function = nullptr;
        for (const Function &f : functions())
            if (equalsNoCase(name, f.name)) {
                // The node will keep this pointer, so the function table must outlive the parsed
                // expressions.
                function = &f;
                break;
            }
        if (!function && !isIf)
            return fail("unknown function");
        next(); // (
        Args args;
        // An empty list is allowed here and left to the count check below. After a comma an
        // argument must follow, since parseOr refuses a ")".
        if (m_tok.kind != Tok::RParen) {
            for (;;) {
                auto arg = parseOr();
                if (!arg)
                    return nullptr;
                args.push_back(std::move(arg));
                if (m_tok.kind == Tok::Comma) {
                    next();
                    continue;
                }
                break;
            }
        }
        if (m_tok.kind != Tok::RParen)
            return fail("missing ) after the arguments");
        next();
        const int count = int(args.size());
        // `function` may be null when isIf holds, so its limits are read just in the other case.
        if (isIf ? count != 3 : count < function->minArgs || count > function->maxArgs)
            return fail("wrong number of arguments");
        if (isIf)
            return makeIf(std::move(args));
        return makeCall(*function, std::move(args));
    }

    // Both branches must fit one type fixed at parse time: equal types stay, mixed numbers take
    // the wider one, and mixed date-like values become DateTime.
    std::unique_ptr<Node> makeIf(Args args)
    {
        if (args[0]->type != ExprType::Bool)
            return fail("if needs a condition first");
        const ExprType a = args[1]->type, b = args[2]->type;
        ExprType type;
        if (a == b)
            type = a;
        else if (isNumeric(a) && isNumeric(b))
            type = widerNumber(a, b);
        else if (isDateLike(a) && isDateLike(b))
            type = ExprType::DateTime;
        else
            return fail("if gives values of different kinds");
        return make(Op::If, type, std::move(args));
    }

    std::unique_ptr<Node> makeCall(const Function &function, Args args)
    {
        // The types are checked before the arguments are moved into the node.
        const std::optional<ExprType> type = function.type(args);
        if (!type)
            return fail("wrong kind of argument");
        std::unique_ptr<DisplayFormat> format;
        // A constant format is read once here instead of for each row. A computed one leaves
        // `format` null, and dateTextDay then does not apply to the call.
        if (function.formatArgument && args.size() == 2 && args[1]->op == Op::Literal)
            format = std::make_unique<DisplayFormat>(args[1]->literal.textView());
        auto n = make(Op::Call, *type, std::move(args));
        if (n) {
            n->function = &function;
            n->format = std::move(format);
        }
        return n;
    }

    std::unique_ptr<Node> parseAggregate(Agg agg)
    {
        // The flag covers the whole argument, however deep: sum(if(max(a for all) > 1, a, 0) for
        // all) is refused, while two aggregates side by side are allowed.
        if (m_inAggregate)
            return fail("an aggregate inside an aggregate");
        next(); // (
        m_inAggregate = true;
        auto arg = parseOr();
        // Cleared before the result is tested, so that the flag does not depend on how the
        // argument ended.
        m_inAggregate = false;
        if (!arg)
            return nullptr;
        // parseOr stops at for by itself, since the word is no operator.
        if (!isKeyword("for"))
            return fail("an aggregate needs for all or for group");
        next();
        // Level 0 stands for all rows; groups count from 1.
        int level = 0;
        if (isKeyword("all")) {
            next();
        } else if (isKeyword("group")) {
            next();
            // Three digits at most keep the level at 999 or below, so the sum in the loop cannot
            // overflow. 1.5 is refused here, and 0 by the test after the loop.
            if (m_tok.kind != Tok::Number || m_tok.text.size() > 3 || m_tok.text.find('.') != std::string_view::npos)
                return fail("a group level is a whole number");
            for (char c : m_tok.text)
                level = level * 10 + (c - '0');
            if (level < 1)
                return fail("a group level is a whole number");
            next();
        } else {
            return fail("an aggregate needs for all or for group");
        }
        if (m_tok.kind != Tok::RParen)
            return fail("missing ) after the aggregate");
        next();
        ExprType type = arg->type;
        switch (agg) {
        case Agg::Sum:
            if (!isNumeric(type))
                return fail("sum needs numbers");
            break;
        case Agg::Avg:
            if (!isNumeric(type))
                return fail("avg needs numbers");
            // The mean of whole numbers is a Decimal, so its fraction is not cut off; a Double
            // argument stays Double.
            type = type == ExprType::Double ? ExprType::Double : ExprType::Decimal;
            break;
        case Agg::Count:
            // Any type of argument can be counted, even a condition.
            type = ExprType::Long;
            break;
        case Agg::Max:
        case Agg::Min:
            if (type == ExprType::Bool)
                return fail("max and min need values that have an order");
            break;
        }
        std::vector<std::unique_ptr<Node>> kids;
        kids.push_back(std::move(arg));
        auto n = make(Op::Aggregate, type, std::move(kids));
        if (n) {
            n->agg = agg;
            n->groupLevel = level;
            // `arg` has been moved into the node by now, so the argument is read from there.
            n->volatileArg = readsClock(*n->kids[0]);
        }
        return n;
    }

    // The source and resolver are borrowed; m_pos is the byte after the current token, which
    // itself starts at m_tok.pos.
    std::string_view m_src;
    const ExprResolver &m_resolver;
    std::size_t m_pos = 0;
    Token m_tok;
    int m_depth = 0;
    bool m_failed = false;
    bool m_inAggregate = false;
    QString m_error;
};

} // namespace

// parse() sets the root before it hands out an expression; type(), evaluate() and isTrue() rely on
// that and do not test for null.
struct Expression::Impl
{
    std::unique_ptr<Node> root;
};

Expression::Expression() : d(std::make_unique<Impl>()) {}

// Defined here because the unique_ptr needs the complete Impl to delete it.
Expression::~Expression() = default;

// Gives null and a reason when the source is refused; `error` may be null and is left untouched on
// success. The source is needed just during the call, as the tree keeps its own copies of text
// literals and refers to columns by index.
std::unique_ptr<Expression> Expression::parse(std::string_view source, const ExprResolver &resolver, QString *error)
{
    auto refuse = [&](const QString &why) -> std::unique_ptr<Expression> {
        if (error)
            *error = why;
        return nullptr;
    };
    // The limit counts UTF-8 bytes and is tested first, before the source is scanned.
    if (source.size() > MaxLength)
        return refuse(QStringLiteral("expression too long"));
    // No filter or Find text holds a NUL: one is refused with the invalid bytes.
    if (!isValidUtf8(source) || source.find('\0') != std::string_view::npos)
        return refuse(QStringLiteral("expression is not valid text"));
    Parser parser(source, resolver);
    std::unique_ptr<Node> root = parser.parseAll();
    if (!root)
        return refuse(parser.error().isEmpty() ? QStringLiteral("empty expression") : parser.error());
    std::unique_ptr<Expression> e(new Expression);
    e->d->root = std::move(root);
    return e;
}

// Error positions refer to the UTF-8 form, so they can differ from indexes into the QString.
std::unique_ptr<Expression> Expression::parse(const QString &source, const ExprResolver &resolver, QString *error)
{
    // toUtf8 would replace a lone surrogate and hide it from the check of the text.
    if (!source.isValidUtf16()) {
        if (error)
            *error = QStringLiteral("expression is not valid text");
        return nullptr;
    }
    const QByteArray utf8 = source.toUtf8();
    return parse(std::string_view(utf8.constData(), std::size_t(utf8.size())), resolver, error);
}

ExprType Expression::type() const { return d->root->type; }

// The qualified name is needed: inside the class a plain evaluate would find the member function
// and not the one that walks the tree.
ExprCell Expression::evaluate(const ExprContext &ctx) const { return exprdetail::evaluate(*d->root, ctx); }

Value Expression::evaluateValue(const ExprContext &ctx) const { return evaluate(ctx).toValue(); }

// Null and values that are not conditions count as false, so a filter drops a row whose condition
// gives no answer.
bool Expression::isTrue(const ExprContext &ctx) const
{
    const ExprCell c = exprdetail::evaluate(*d->root, ctx);
    return c.type == ExprType::Bool && c.i != 0;
}

// The resolver owns the list, and the index it gives is the position in it; the rows must number
// their columns in the same order.
ExprResolver makeResolver(std::vector<std::pair<std::string, ExprType>> columns)
{
    return [columns = std::move(columns)](std::string_view name) -> std::optional<ExprColumn> {
        // An exact spelling anywhere in the list wins over an earlier one that differs in case:
        // with Name and name in it, name finds the second. Among equal matches the first counts.
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].first == name)
                return ExprColumn{int(i), columns[i].second};
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (equalsNoCase(columns[i].first, name))
                return ExprColumn{int(i), columns[i].second};
        return std::nullopt;
    };
}

// Blanks and case are ignored, so "Char (10)" is read as char(10). An unknown type gives nullopt
// and leaves the decision to the caller.
std::optional<ExprType> exprTypeOfColumnType(std::string_view columnType)
{
    std::string t;
    for (char c : columnType)
        if (c != ' ')
            t.push_back(lowerAscii(c));
    // Prefixes serve the types that may carry a length or a scale, such as decimal(2). The others
    // are compared whole; date as a prefix would also match datetime.
    auto starts = [&](std::string_view p) { return t.compare(0, p.size(), p) == 0; };
    if (starts("char") || starts("varchar") || starts("string"))
        return ExprType::Text;
    if (starts("decimal") || starts("numeric"))
        return ExprType::Decimal;
    if (t == "datetime" || t == "timestamp")
        return ExprType::DateTime;
    if (t == "date")
        return ExprType::Date;
    if (t == "time")
        return ExprType::Time;
    if (t == "long" || t == "int" || t == "integer" || t == "ulong")
        return ExprType::Long;
    if (t == "number" || t == "real" || t == "double")
        return ExprType::Double;
    return std::nullopt;
}

} // namespace rt
