// The graph presentation as DataWindow hosts it: reads the rows of the control's store, draws them on
// a canvas and answers the graph operations for the pointer.

#include "datawindow/dataobject.h"
#include "datawindow/datastore.h"
#include "datawindow/datawindow.h"
#include "datawindow/graph.h"

#include <QCursor>
#include <QHash>
#include <QWidget>

namespace rt {

namespace {

class DwGraph;

// The graph of each control, for callers that need to know where a point is drawn.
QHash<const DataWindow *, DwGraph *> &graphs()
{
    // Keyed by the control's address. The map owns nothing: DwGraph's constructor adds an entry
    // and its destructor takes it out.
    static QHash<const DataWindow *, DwGraph *> all;
    return all;
}

class DwGraph final : public DwGraphView
{
public:
    explicit DwGraph(DataWindow &dw) : m_dw(dw), m_canvas(MakeChartCanvas(&dw)) { graphs().insert(&dw, this); }
    ~DwGraph() override
    {
        // A later DwGraph for the same control replaces this entry, so it is removed only while it
        // still points here; otherwise destroying the old graph would unregister the new one.
        if (graphs().value(&m_dw) == this)
            graphs().remove(&m_dw);
    }
    DwGraph(const DwGraph &) = delete;
    DwGraph &operator=(const DwGraph &) = delete;

    GraphCanvas *canvas() const { return m_canvas.get(); }

    QWidget *widget() override { return m_canvas->widget(); }

    // The settings come first because the column names in them decide which items are read.
    // Without a store or a category no rows are collected, but the canvas is still told to draw.
    void refresh() override
    {
        m_settings = settings();
        std::vector<GraphData::Row> rows;
        const DataStore *store = m_dw.store();
        const bool hasSeries = !m_settings.series.isEmpty();
        if (store && !m_settings.category.isEmpty()) {
            const long count = store->RowCount();
            // A negative count would turn into a huge size_t, hence the clamp.
            rows.reserve(std::size_t(std::max(0L, count)));
            for (long r = 1; r <= count; ++r)
                rows.push_back({store->GetItem(r, m_settings.category),
                                hasSeries ? store->GetItem(r, m_settings.series) : Value(),
                                store->GetItem(r, m_settings.values)});
        }
        // A graph of one series names it after its value column in the legend.
        m_data = GraphData::fromRows(rows, hasSeries, m_settings.values);
        m_canvas->draw(m_settings, m_data);
    }

    int ObjectAtPointer(const QString &graph, int &series, int &dataPoint) const override
    {
        // Zeroed before the early returns, so the caller reads no stale numbers when the name
        // differs or the pointer is outside.
        series = dataPoint = 0;
        if (graph.compare(m_settings.name, Qt::CaseInsensitive) != 0)
            return GraphPartNone;
        QWidget *w = m_canvas->widget();
        const QPoint pos = w->mapFromGlobal(QCursor::pos());
        if (!w->rect().contains(pos))
            return GraphPartNone;
        m_canvas->pointAt(pos, series, dataPoint);
        // A point number still 0 after pointAt means the pointer is over the graph but on no data
        // point.
        return dataPoint ? GraphPartData : GraphPartGraph;
    }

    QString CategoryName(const QString &graph, int category) const override
    {
        return graph.compare(m_settings.name, Qt::CaseInsensitive) == 0 ? m_data.categoryName(category) : QString();
    }

    double GetData(const QString &graph, int series, int dataPoint) const override
    {
        if (graph.compare(m_settings.name, Qt::CaseInsensitive) != 0)
            return 0;
        return m_data.value(series, dataPoint).toDouble();
    }

private:
    // Default settings stand in both for a missing data object and for graph text that does not
    // parse; only the second logs a warning.
    GraphSettings settings() const
    {
        const DataObject *object = m_dw.dataObject();
        if (!object)
            return {};
        QString error;
        const auto parsed = GraphSettings::fromJson(object->graph, &error);
        if (!parsed)
            qWarning("%s: %s", qPrintable(object->name), qPrintable(error));
        return parsed.value_or(GraphSettings());
    }

    DataWindow &m_dw;
    std::unique_ptr<GraphCanvas> m_canvas;
    GraphSettings m_settings;
    // Filled by refresh(). CategoryName and GetData answer from this copy, so a change in the
    // store shows only after the next refresh().
    GraphData m_data;
};

} // namespace

// Null when the control has no graph. The canvas belongs to the DwGraph and goes away with it, so
// callers should not keep the pointer.
GraphCanvas *GraphCanvasOf(const DataWindow &dw)
{
    const DwGraph *graph = graphs().value(&dw);
    return graph ? graph->canvas() : nullptr;
}

void InstallGraphPresentation()
{
    DataWindow::SetGraphFactory([](DataWindow &dw) -> std::unique_ptr<DwGraphView> {
        return std::make_unique<DwGraph>(dw);
    });
}

} // namespace rt
