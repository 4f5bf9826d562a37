/*
 * Turns a JSON description of a graph into checked settings, and sums data rows into a grid of
 * series by category that is then read by 1-based numbers. Parsing stops at the first problem and
 * reports it through an optional error text. Building the grid sorts the distinct categories and
 * series with one ordering, then finds each row's cell by binary search with that same ordering,
 * so sorting and lookup have to change together. Cells that no row reached stay empty, which keeps
 * them apart from a sum of zero.
 */
#include "datawindow/graph.h"

#include "platform/functions.h"

#include <QCollator>
#include <QJsonValue>
#include <QLocale>

#include <algorithm>

namespace rt {

namespace {

// A missing key counts as success and leaves `out` alone, so the caller's initial value serves as
// the default. A JSON null is present but not a string, so it is refused.
bool readText(const QJsonObject &json, const char *key, QString &out, QString *error)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined())
        return true;
    if (!v.isString()) {
        if (error)
            *error = QStringLiteral("graph: \"%1\" must be a text").arg(QLatin1String(key));
        return false;
    }
    out = v.toString();
    return true;
}

bool readInt(const QJsonObject &json, const char *key, int &out, QString *error)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined())
        return true;
    if (!v.isDouble()) {
        if (error)
            *error = QStringLiteral("graph: \"%1\" must be a number").arg(QLatin1String(key));
        return false;
    }
    out = v.toInt();
    return true;
}

// Built once on first use and then shared by all text comparisons. Numeric mode compares digit
// runs as numbers, so "2" sorts before "10".
const QCollator &pinyinCollator()
{
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Chinese, QLocale::China));
        c.setNumericMode(true);
        return c;
    }();
    return collator;
}

// Kinds with the same rank are compared by value in GraphValueLess; different ranks never are, so
// nulls come first and any number sorts before any date.
int kindRank(const Value &v)
{
    switch (v.kind()) {
    case Value::Kind::Null: return 0;
    case Value::Kind::Long:
    case Value::Kind::Decimal:
    case Value::Kind::Double:
    case Value::Kind::Bool: return 1;
    case Value::Kind::Date:
    case Value::Kind::DateTime: return 2;
    case Value::Kind::Time: return 3;
    case Value::Kind::Text: return 4;
    }
    return 5;
}

// Values of one column group by exact equality; the order is GraphValueLess.
template<typename Less>
std::vector<Value> sortedDistinct(std::vector<Value> values, Less less)
{
    std::sort(values.begin(), values.end(), less);
    // unique drops only neighbouring duplicates, so the sort has to come first: 3, 1, 3 becomes 1,
    // 3, 3 and then 1, 3.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// Gives the first position whose element is not less than `v`, without testing for equality, so
// `v` should be a value the list was built from. The result is -1 only when every element sorts
// before `v`.
qsizetype indexOf(const std::vector<Value> &sorted, const Value &v)
{
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), v, GraphValueLess);
    return it == sorted.end() ? -1 : qsizetype(it - sorted.begin());
}

} // namespace

std::optional<GraphSettings> GraphSettings::fromJson(const QJsonObject &json, QString *error)
{
    static const QStringList known = {
        QStringLiteral("name"), QStringLiteral("type"), QStringLiteral("category"), QStringLiteral("series"),
        QStringLiteral("values"), QStringLiteral("title"), QStringLiteral("categorylabel"),
        QStringLiteral("serieslabel"), QStringLiteral("valueslabel"), QStringLiteral("legend"),
        QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"), QStringLiteral("height")};
    // A misspelt key fails here instead of silently leaving a default in place. A new setting
    // needs its key in this list as well as a read below.
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!known.contains(it.key())) {
            if (error)
                *error = QStringLiteral("graph: unknown key \"%1\"").arg(it.key());
            return std::nullopt;
        }
    }

    GraphSettings s;
    QString type = QStringLiteral("column");
    QString legend = QStringLiteral("bottom");
    // The || chain stops at the first failed read, so `error` keeps the message for that key.
    if (!readText(json, "name", s.name, error) || !readText(json, "type", type, error)
        || !readText(json, "category", s.category, error) || !readText(json, "series", s.series, error)
        || !readText(json, "values", s.values, error) || !readText(json, "title", s.title, error)
        || !readText(json, "categorylabel", s.categoryLabel, error)
        || !readText(json, "serieslabel", s.seriesLabel, error)
        || !readText(json, "valueslabel", s.valuesLabel, error) || !readText(json, "legend", legend, error)
        || !readInt(json, "x", s.x, error) || !readInt(json, "y", s.y, error)
        || !readInt(json, "width", s.width, error) || !readInt(json, "height", s.height, error))
        return std::nullopt;

    if (type == QLatin1String("column"))
        s.type = Type::Column;
    else if (type == QLatin1String("pie"))
        s.type = Type::Pie;
    else if (type == QLatin1String("line"))
        s.type = Type::Line;
    else {
        if (error)
            *error = QStringLiteral("graph: unknown type \"%1\"").arg(type);
        return std::nullopt;
    }

    static const QList<std::pair<QString, Legend>> legends = {
        {QStringLiteral("none"), Legend::None}, {QStringLiteral("bottom"), Legend::Bottom},
        {QStringLiteral("left"), Legend::Left}, {QStringLiteral("right"), Legend::Right},
        {QStringLiteral("top"), Legend::Top}};
    const auto found = std::find_if(legends.begin(), legends.end(), [&](const auto &p) { return p.first == legend; });
    if (found == legends.end()) {
        if (error)
            *error = QStringLiteral("graph: unknown legend \"%1\"").arg(legend);
        return std::nullopt;
    }
    s.legend = found->second;

    // Tests for empty text rather than missing keys, so an explicit "" is refused too. "series"
    // may stay empty.
    if (s.name.isEmpty() || s.category.isEmpty() || s.values.isEmpty()) {
        if (error)
            *error = QStringLiteral("graph: \"name\", \"category\" and \"values\" are required");
        return std::nullopt;
    }
    return s;
}

QString GraphValueText(const Value &value)
{
    return value.isNull() ? QString() : String(value);
}

bool GraphValueLess(const Value &a, const Value &b)
{
    const int ra = kindRank(a);
    const int rb = kindRank(b);
    if (ra != rb)
        return ra < rb;
    switch (ra) {
    case 1:
        // One Double operand moves the comparison to double; otherwise both sides are compared as
        // Decimal, so integers and decimals avoid binary rounding.
        if (a.kind() == Value::Kind::Double || b.kind() == Value::Kind::Double)
            return a.toDouble() < b.toDouble();
        return a.toDecimal() < b.toDecimal();
    case 2: return a.dateTime() < b.dateTime();
    case 3: return a.time() < b.time();
    case 4: {
        const int c = pinyinCollator().compare(a.text(), b.text());
        // Texts the collator holds equal still differ; keep them apart in a fixed order.
        return c != 0 ? c < 0 : a.text() < b.text();
    }
    // Two nulls land here and neither is less, as std::sort requires of equivalent values.
    default: return false;
    }
}

GraphData GraphData::fromRows(const std::vector<Row> &rows, bool hasSeries, const QString &singleSeries)
{
    std::vector<Value> categories;
    std::vector<Value> series;
    categories.reserve(rows.size());
    for (const Row &r : rows) {
        categories.push_back(r.category);
        if (hasSeries)
            series.push_back(r.series);
    }
    categories = sortedDistinct(std::move(categories), GraphValueLess);
    series = sortedDistinct(std::move(series), GraphValueLess);

    // Labels are made only after sorting, so numeric categories keep number order: 2 stays before
    // 10, although their texts would sort the other way.
    GraphData d;
    for (const Value &c : categories)
        d.m_categories << GraphValueText(c);
    if (hasSeries) {
        for (const Value &s : series)
            d.m_series << GraphValueText(s);
    } else if (!rows.empty()) {
        d.m_series << singleSeries;
    }

    const qsizetype nc = d.m_categories.size();
    // One block of `nc` cells per series. With 3 categories, the second series' third category is
    // at 1 * 3 + 2 = 5, which the accessors reach as series 2, data point 3.
    d.m_values.assign(std::size_t(nc * d.m_series.size()), std::nullopt);
    for (const Row &r : rows) {
        const qsizetype c = indexOf(categories, r.category);
        const qsizetype s = hasSeries ? indexOf(series, r.series) : 0;
        auto &slot = d.m_values[std::size_t(s * nc + c)];
        // Rows sharing a category and series add up. The first one turns the empty slot into a
        // value, so a point whose sum is 0 still exists.
        slot = slot.value_or(Decimal()) + r.value.toDecimal();
    }
    return d;
}

// Numbers start at 1, and one out of range gives an empty text, just as a null category does.
QString GraphData::categoryName(int category) const
{
    return category >= 1 && category <= categoryCount() ? m_categories.at(category - 1) : QString();
}

QString GraphData::seriesName(int series) const
{
    return series >= 1 && series <= seriesCount() ? m_series.at(series - 1) : QString();
}

bool GraphData::hasPoint(int series, int dataPoint) const
{
    // Both bounds matter: with 3 categories, data point 4 of series 1 would otherwise read the
    // first cell of series 2.
    if (series < 1 || series > seriesCount() || dataPoint < 1 || dataPoint > categoryCount())
        return false;
    return m_values[std::size_t((series - 1) * categoryCount() + dataPoint - 1)].has_value();
}

Decimal GraphData::value(int series, int dataPoint) const
{
    // A missing point gives a default Decimal, so callers that must tell it from a real zero ask
    // hasPoint first.
    if (!hasPoint(series, dataPoint))
        return {};
    return *m_values[std::size_t((series - 1) * categoryCount() + dataPoint - 1)];
}

} // namespace rt
