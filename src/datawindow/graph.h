#pragma once

// The graph presentation of a data object: a column, pie or line graph drawn from a category column,
// an optional series column and a value column.
//
// The graph is kept in three layers so that the drawing library can be replaced (Qt Charts is
// deprecated in later Qt releases): GraphSettings (what the data object's "graph" object says),
// GraphData (the rows turned into numbered categories and series) and GraphCanvas (the drawing and
// its hit test). DataWindow reaches all of it through DwGraphView, installed by
// InstallGraphPresentation().

#include "platform/value.h"

#include <QColor>
#include <QJsonObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace rt {

class DataWindow;

// The part of a graph under the pointer, as ObjectAtPointer answers it.
enum GraphPart { GraphPartNone = 0, GraphPartGraph = 1, GraphPartData = 2 };

// The "graph" object of a data object:
//   { "name": "gr_1", "type": "column" | "pie" | "line",
//     "category": column, "series": column (optional), "values": column,
//     "title": …, "categorylabel": …, "serieslabel": …, "valueslabel": …,
//     "legend": "bottom" | "left" | "right" | "top" | "none",
//     "x": …, "y": …, "width": …, "height": … }   (units; the graph fills the control)
struct GraphSettings
{
    enum class Type { Column, Pie, Line };
    enum class Legend { None, Bottom, Left, Right, Top };

    QString name = QStringLiteral("gr_1");
    Type type = Type::Column;
    QString category;
    QString series;       // "" for a graph of one series
    QString values;
    QString title;
    QString categoryLabel;
    QString seriesLabel;
    QString valuesLabel;
    Legend legend = Legend::Bottom;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // Unknown keys, a missing column or an unknown type are refused with a message.
    static std::optional<GraphSettings> fromJson(const QJsonObject &json, QString *error = nullptr);
};

// The rows of a graph, numbered as the graph operations answer: categories and series in ascending
// order of their values (numbers numerically, texts in Chinese pinyin order), both from 1; only
// categories that rows carry. Rows with the same category and series add up.
class GraphData
{
public:
    struct Row
    {
        Value category;
        Value series;   // ignored when the graph has no series column
        Value value;
    };

    GraphData() = default;
    // `singleSeries`: the name of the one series of a graph without a series column.
    static GraphData fromRows(const std::vector<Row> &rows, bool hasSeries, const QString &singleSeries);

    int categoryCount() const { return int(m_categories.size()); }
    int seriesCount() const { return int(m_series.size()); }
    // "" outside 1..count.
    QString categoryName(int category) const;
    QString seriesName(int series) const;
    // Data point n of series s is the series' value at category n; none where no row carries it.
    bool hasPoint(int series, int dataPoint) const;
    Decimal value(int series, int dataPoint) const;   // 0 where there is no point
    bool isEmpty() const { return m_categories.isEmpty(); }

private:
    QStringList m_categories;
    QStringList m_series;
    std::vector<std::optional<Decimal>> m_values;   // series-major: (s − 1) × categories + (n − 1)
};

// Texts of graph values: the general number form ("3200", "1500.5"), plain texts as they are.
QString GraphValueText(const Value &value);
// Ascending order of category and series values; texts through the zh_CN collator (pinyin order).
bool GraphValueLess(const Value &a, const Value &b);

// A drawing surface for GraphData. Positions are pixels of widget().
class GraphCanvas
{
public:
    virtual ~GraphCanvas() = default;
    virtual QWidget *widget() = 0;
    virtual void draw(const GraphSettings &settings, const GraphData &data) = 0;
    // The series and data point drawn at `pos` (0 and 0 where none): a bar or a slice that contains
    // it, or on a line graph the nearest marker within a few pixels.
    virtual void pointAt(QPointF pos, int &series, int &dataPoint) const = 0;
    // Where data point n of series s lies: the centre of its bar, the middle of its slice, its marker.
    // A null point when there is none.
    virtual QPointF pointPosition(int series, int dataPoint) const = 0;
    // A point over the graph's background, on no data point.
    virtual QPointF backgroundPosition() const = 0;
    // The shares written on the slices of a pie, in category order ("25.00%"); empty for other graphs.
    virtual QStringList sliceLabels() const = 0;
    // The legend as drawn: each entry's text as shown (elided where it does not fit), the box it
    // takes, markers included, and its marker's colour (none for the series caption).
    struct LegendEntry
    {
        QString text;
        QRectF rect;
        QColor colour;
    };
    virtual std::vector<LegendEntry> legendEntries() const = 0;
    virtual QRectF plotArea() const = 0;
    virtual int titlePixelSize() const = 0;
};

// The Qt Charts canvas.
std::unique_ptr<GraphCanvas> MakeChartCanvas(QWidget *parent = nullptr);

// Makes DataWindow draw "graph" data objects; safe to call more than once.
void InstallGraphPresentation();
// The canvas of a control showing a graph (nullptr otherwise): where its points are drawn.
GraphCanvas *GraphCanvasOf(const DataWindow &dw);

} // namespace rt
