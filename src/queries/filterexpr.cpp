#include "queries/filterexpr.h"

#include "platform/functions.h"

#include <array>
#include <utility>

namespace queries {

namespace {

struct Operator
{
    const char16_t *label;
    const char16_t *token;
};

constexpr std::array<Operator, 9> Operators{{
    {u"等于", u"    = "},
    {u"大于", u"    > "},
    {u"大于等于", u"   >= "},
    {u"小于", u"    < "},
    {u"小于等于", u"   <= "},
    {u"不等于", u"   <> "},
    {u"左匹配", u" LLike "},
    {u"右匹配", u" RLike "},
    {u"包含", u" LRLike "},
}};

// The six comparison tokens and the Like token: what may stand after a column in a written filter.
constexpr std::array<const char16_t *, 7> WrittenTokens{
    u"    = ", u"    > ", u"   >= ", u"    < ", u"   <= ", u"   <> ", u" Like "};

const QString LabelAnd = QStringLiteral(" 且 ");
const QString LabelOr = QStringLiteral(" 或 ");

bool isMatchToken(const QString &t)
{
    return t == token::LLike || t == token::RLike || t == token::LRLike;
}

// An order comparison: a number compares as a number there, whatever its display format.
bool isOrderToken(const QString &t)
{
    return t == u"    > " || t == u"    < " || t == u"   >= " || t == u"   <= ";
}

// The quoted form of a value: the tilde escape of "'" and "~"; under a match operator the value's own
// "%" and "_" are escaped too, so that they match only themselves and the reader tells them from the
// signs the operator adds.
QString quoted(const QString &value, const QString &matchToken)
{
    QString body = rt::TildeEscape(value, u'\'');
    if (isMatchToken(matchToken)) {
        body.replace(u'%', QStringLiteral("~%"));
        body.replace(u'_', QStringLiteral("~_"));
        if (matchToken == token::RLike || matchToken == token::LRLike)
            body.prepend(u'%');
        if (matchToken == token::LLike || matchToken == token::LRLike)
            body.append(u'%');
    }
    return u'\'' + body + u'\'';
}

} // namespace

QString of_eqdata(const QString &label)
{
    const QString l = rt::Trim(label);
    if (l.isNull())
        return {};
    for (const Operator &op : Operators)
        if (l == QStringView(op.label))
            return QString::fromUtf16(op.token);
    return {};
}

QString of_eqlabel(const QString &t)
{
    for (const Operator &op : Operators)
        if (t == QStringView(op.token))
            return QString::fromUtf16(op.label);
    return {};
}

ValueKind valueKind(const QString &coltype)
{
    const QString head = coltype.left(4).toLower();
    if (head == u"char")
        return ValueKind::Text;
    if (head == u"date")
        return ValueKind::Date;
    return ValueKind::Number;
}

bool readsAsNumber(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && text[i] == u'-')
        ++i;
    const qsizetype intStart = i;
    while (i < n && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    if (i == intStart)
        return false;
    if (i < n && text[i] == u'.') {
        ++i;
        const qsizetype fracStart = i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        if (i == fracStart)
            return false;
    }
    return i == n;
}

BuiltFilter buildFilter(const QList<ConditionRow> &rows, const QString &labelSoFar)
{
    BuiltFilter out;
    QString filter = QStringLiteral("");
    QString label = labelSoFar.isNull() ? QStringLiteral("") : labelSoFar;
    // Joining a null text gives null: a row without a token empties the filter, one without a label
    // or shown value empties the readable label.
    bool filterNull = false;
    bool labelNull = false;

    const int count = int(rows.size());
    for (int r = 0; r < count; ++r) {
        const ConditionRow &row = rows[r];
        if (row.colname.isEmpty())
            continue;
        const bool last = r == count - 1;
        if (row.logic.isEmpty() && !last)
            continue;

        const QString connectorLabel =
            row.logic.isEmpty() ? QStringLiteral("") : (row.logic == token::And ? LabelAnd : LabelOr);
        const QString opToken = of_eqdata(row.eq);
        const QString logic = row.logic.isNull() ? QStringLiteral("") : row.logic;
        const QString &value = row.colfilterdata;
        const ValueKind kind = valueKind(row.coltype);
        const bool hasFormat = !row.format.isEmpty();

        const auto refuse = [&](Refusal why) {
            out.refusedRow = r + 1;
            out.refusal = why;
            return out;
        };
        // "" is a value (备注 等于 ""), but a match of nothing would match every text.
        if (value.isNull() || (value.isEmpty() && isMatchToken(opToken)))
            return refuse(Refusal::MissingValue);

        if (row.collabel.isNull() || row.eq.isNull() || row.coldata.isNull())
            labelNull = true;
        else
            label += row.collabel + u' ' + row.eq + u' ' + row.coldata + connectorLabel;

        if (opToken.isNull()) {
            filterNull = true;
            continue;
        }
        const QString written = isMatchToken(opToken) ? token::Like : opToken;
        // The one unquoted shape: a number compared as a number, only ever with a plain number.
        const bool asNumber = kind == ValueKind::Number && (!hasFormat || isOrderToken(opToken));
        QString condition;
        if (asNumber) {
            if (isMatchToken(opToken) || !readsAsNumber(value))
                return refuse(Refusal::NotANumber);
            condition = u'(' + row.colname + written + value + u')';
        } else if (hasFormat) {
            condition = QStringLiteral("(String(") + row.colname + QStringLiteral(",'") + row.format + QStringLiteral("')") + written
                        + quoted(value, opToken) + u')';
        } else if (kind == ValueKind::Text) {
            condition = u'(' + row.colname + written + quoted(value, opToken) + u')';
        } else {
            condition = QStringLiteral("(String(") + row.colname + QStringLiteral(",'yyyy-mm-dd')") + written + quoted(value, opToken)
                        + u')';
        }
        filter += condition + logic;
    }

    if (filter.endsWith(token::And) || filter.endsWith(token::Or))
        filter.chop(5);
    if (label.endsWith(LabelAnd) || label.endsWith(LabelOr))
        label.chop(3);
    out.filter = filterNull ? QStringLiteral("") : filter;
    out.label = labelNull ? QStringLiteral("") : label;
    return out;
}

namespace {

class Reader
{
public:
    explicit Reader(const QString &text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }

    bool take(QStringView expected)
    {
        if (!QStringView(m_text).mid(m_pos).startsWith(expected))
            return false;
        m_pos += expected.size();
        return true;
    }

    // A literal after its opening quote, up to the closing one: its text and, per character, whether
    // it was written with a tilde in front.
    bool literal(QString &text, QList<bool> &escaped)
    {
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos++];
            if (c == u'\'')
                return true;
            if (c == u'~' && m_pos < m_text.size()) {
                text += m_text[m_pos++];
                escaped << true;
            } else {
                text += c;
                escaped << false;
            }
        }
        return false;
    }

    // Everything up to (not including) `stop`; false when it does not occur.
    bool until(QChar stop, QString &out)
    {
        const qsizetype at = m_text.indexOf(stop, m_pos);
        if (at < 0)
            return false;
        out = m_text.mid(m_pos, at - m_pos);
        m_pos = at;
        return true;
    }

    bool condition(ParsedCondition &c)
    {
        if (!take(u"("))
            return false;
        if (take(u"String(")) {
            QString format;
            QList<bool> unused;
            if (!until(u',', c.colname) || !take(u",'") || !literal(format, unused) || !take(u")"))
                return false;
        } else if (!until(u' ', c.colname)) {
            return false;
        }
        if (c.colname.isEmpty())
            return false;

        QString written;
        for (const char16_t *t : WrittenTokens)
            if (take(QStringView(t))) {
                written = QString::fromUtf16(t);
                break;
            }
        if (written.isNull())
            return false;

        QString value = QStringLiteral("");   // '' is the empty text, not a missing one
        QList<bool> escaped;
        if (take(u"'")) {
            if (!literal(value, escaped) || !take(u")"))
                return false;
        } else {
            if (!until(u')', value) || !take(u")"))
                return false;
        }

        c.token = written;
        if (written == token::Like) {
            // Only the signs the match operator added stand unescaped at the ends.
            const bool lead = !value.isEmpty() && value.front() == u'%' && !escaped.front();
            const bool trail = value.size() > (lead ? 1 : 0) && value.back() == u'%' && !escaped.back();
            if (lead && trail) {
                c.token = token::LRLike;
                value = value.mid(1, value.size() - 2);
            } else if (lead) {
                c.token = token::RLike;
                value = value.mid(1);
            } else if (trail) {
                c.token = token::LLike;
                value.chop(1);
            }
        }
        c.value = value;

        if (take(token::And))
            c.logic = token::And;
        else if (take(token::Or))
            c.logic = token::Or;
        else
            c.logic = QStringLiteral("");
        return true;
    }

private:
    const QString &m_text;
    qsizetype m_pos = 0;
};

} // namespace

QList<ParsedCondition> parseFilter(const QString &filter, bool *complete)
{
    QList<ParsedCondition> out;
    Reader reader(filter);
    bool ok = true;
    while (!reader.atEnd()) {
        ParsedCondition c;
        if (!reader.condition(c)) {
            ok = false;
            break;
        }
        out << c;
        if (c.logic.isEmpty()) {
            ok = reader.atEnd();
            break;
        }
    }
    if (ok && !out.isEmpty() && !out.back().logic.isEmpty())
        ok = false;   // a connector with nothing after it
    if (complete)
        *complete = ok;
    return out;
}

QString accountFilter(const QString &account)
{
    return QStringLiteral("账号='") + rt::TildeEscape(account, u'\'') + u'\'';
}

} // namespace queries
