// The graph canvas drawn with Qt Charts. Everything Qt Charts is used for stays in this file.

#include "datawindow/graph.h"
#include "platform/controls.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QPointer>
#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>

namespace rt {

namespace {

// A marker within this many pixels of the pointer is the line graph's point under it.
constexpr double LinePointRadius = 6.0;

QString shareText(Decimal part, Decimal total)
{
    if (total.raw() == 0)
        return QStringLiteral("0.00%");
    // Hundredths of a percent, rounded half away from zero, from the exact amounts.
    const __int128 num = __int128(part.raw()) * 10000;
    const __int128 q = num >= 0 ? (num * 2 + total.raw()) / (2 * __int128(total.raw()))
                                : -((-num * 2 + total.raw()) / (2 * __int128(total.raw())));
    const auto hundredths = std::int64_t(q);
    return Decimal::fromRaw(hundredths * 100).toString(2) + u'%';
}

// Twenty colours that stay apart from each other on white (no two closer than a CIE76 distance of
// 20), for series and slices in their order; past twenty the colours come round again with lines
// dashed and fills hatched, so every series still looks different from every other.
struct SeriesLook
{
    QColor colour;
    Qt::PenStyle line = Qt::SolidLine;
    Qt::BrushStyle fill = Qt::SolidPattern;
};

SeriesLook seriesLook(int index)
{
    static const QRgb colours[] = {0x1f77b4, 0xd62728, 0x2ca02c, 0xff7f0e, 0x9467bd, 0x8c564b, 0xe377c2,
                                   0x7f7f7f, 0xbcbd22, 0x17becf, 0x334400, 0x1100cc, 0x005555, 0x771155,
                                   0x886600, 0x99aaff, 0x444455, 0xccaa99, 0xaabbaa, 0xff7777};
    static const Qt::PenStyle lines[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    static const Qt::BrushStyle fills[] = {Qt::SolidPattern, Qt::BDiagPattern, Qt::FDiagPattern, Qt::DiagCrossPattern,
                                           Qt::CrossPattern};
    constexpr int count = int(std::size(colours));
    const int round = (std::max(0, index) / count) % int(std::size(lines));
    return {QColor(colours[std::max(0, index) % count]), lines[round], fills[round]};
}

QFont graphFont(int pixelSize, bool bold)
{
    QFont f;
    rt::SetFontFace(f, QStringLiteral("Arial"));
    f.setPixelSize(std::max(9, pixelSize));
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

// The chart's own hover effects are not used: a move over the view ends with the hosting control's
// mouse-move event (which watches the view), never passed on to the scene's items or to the control
// a second time.
class ChartView final : public QChartView
{
public:
    using QChartView::QChartView;

    std::function<void()> resized;
    // A wheel turned over the view; true when it was used.
    std::function<bool(QWheelEvent *)> wheel;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QChartView::resizeEvent(event);
        if (resized)
            resized();
    }

    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::Wheel && wheel && wheel(static_cast<QWheelEvent *>(event)))
            return true;
        return QChartView::event(event);
    }
};

class ChartCanvas final : public GraphCanvas
{
public:
    explicit ChartCanvas(QWidget *parent)
        : m_view(new ChartView(parent)), m_widget(m_view)
    {
        // Text sizes follow the graph's size, which is only known once the control is laid out.
        m_view->resized = [this] { applySizes(); };
        // A legend taller than its share of the graph scrolls, by this bar or the wheel over it.
        m_legendBar = new QScrollBar(Qt::Vertical, m_view);
        m_legendBar->hide();
        QObject::connect(m_legendBar, &QScrollBar::valueChanged, m_view, [this](int value) {
            if (m_legendContent)
                m_legendContent->setY(-value);
        });
        m_view->wheel = [this](QWheelEvent *event) {
            if (!m_legendBar->isVisible() || !m_legendPane
                || !m_view->mapFromScene(m_legendPane->sceneBoundingRect()).boundingRect().contains(event->position().toPoint()))
                return false;
            QCoreApplication::sendEvent(m_legendBar, event);
            return true;
        };
        m_chart = m_view->chart();   // the view's own first chart, which it lets go of when given another
        newChart();
        m_view->setRenderHint(QPainter::Antialiasing);
        m_view->setBackgroundBrush(Qt::white);
        m_view->setFrameShape(QFrame::NoFrame);
        // The pointer belongs to the view itself, where the hosting control watches it.
        m_view->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_view->setMouseTracking(true);
    }

    ~ChartCanvas() override { delete m_widget.data(); }

    QWidget *widget() override { return m_widget.data(); }

    void draw(const GraphSettings &settings, const GraphData &data) override
    {
        newChart();
        m_bars = nullptr;
        m_pie = nullptr;
        m_lines.clear();
        m_type = settings.type;
        m_data = data;
        m_shapesValid = false;
        m_legendBar->setValue(0);

        m_chart->setTitle(settings.title);
        // Qt Charts puts a legend below the graph on one line and elides every entry to fit: with a
        // dozen customers nothing is readable. Below the graph the legend is drawn here, in rows.
        m_ownLegend = settings.legend == GraphSettings::Legend::Bottom && settings.type != GraphSettings::Type::Pie;
        m_chart->legend()->setVisible(settings.legend != GraphSettings::Legend::None && !m_ownLegend);
        switch (settings.legend) {
        case GraphSettings::Legend::Left: m_chart->legend()->setAlignment(Qt::AlignLeft); break;
        case GraphSettings::Legend::Right: m_chart->legend()->setAlignment(Qt::AlignRight); break;
        case GraphSettings::Legend::Top: m_chart->legend()->setAlignment(Qt::AlignTop); break;
        default: m_chart->legend()->setAlignment(Qt::AlignBottom); break;
        }

        if (settings.type == GraphSettings::Type::Pie)
            drawPie(data);
        else
            drawAxes(settings, data);
        applySizes();
        layOut();
    }

    void pointAt(QPointF pos, int &series, int &dataPoint) const override
    {
        series = dataPoint = 0;
        layOut();
        switch (m_type) {
        case GraphSettings::Type::Column: barAt(pos, series, dataPoint); break;
        case GraphSettings::Type::Pie: sliceAt(pos, series, dataPoint); break;
        case GraphSettings::Type::Line: markerAt(pos, series, dataPoint); break;
        }
    }

    QPointF pointPosition(int series, int dataPoint) const override
    {
        if (!m_data.hasPoint(series, dataPoint))
            return {};
        layOut();
        switch (m_type) {
        case GraphSettings::Type::Column: return barRect(series, dataPoint).center();
        case GraphSettings::Type::Pie: {
            const QPieSlice *slice = sliceFor(dataPoint);
            if (!slice)
                return {};
            const double mid = (slice->startAngle() + slice->angleSpan() / 2) * M_PI / 180.0;
            const double r = pieRadius() * 0.6;
            const QPointF c = pieCentre();
            return {c.x() + r * std::sin(mid), c.y() - r * std::cos(mid)};
        }
        case GraphSettings::Type::Line: return markerPosition(series, dataPoint);
        }
        return {};
    }

    QPointF backgroundPosition() const override
    {
        layOut();
        // Just inside the chart's top left corner: no bar, slice or marker reaches there.
        const QRectF plot = m_chart->plotArea();
        return toView(QPointF(plot.left() / 2 + 1, plot.top() / 2 + 1));
    }

    QStringList sliceLabels() const override
    {
        QStringList labels;
        if (m_pie)
            for (const QPieSlice *slice : m_pie->slices())
                labels << slice->label();
        return labels;
    }

    std::vector<LegendEntry> legendEntries() const override
    {
        layOut();
        std::vector<LegendEntry> entries;
        if (m_ownLegend) {
            for (const OwnEntry &e : m_legend) {
                QRectF r = e.label->mapRectToScene(e.label->boundingRect());
                if (e.box)
                    r = r.united(e.box->mapRectToScene(e.box->rect()));
                entries.push_back({e.label->text(), QRectF(toView(r.topLeft()), toView(r.bottomRight())),
                                   e.box ? e.box->brush().color() : QColor()});
            }
        } else if (m_chart->legend()->isVisible()) {
            for (const QLegendMarker *marker : m_chart->legend()->markers())
                if (marker->isVisible())
                    entries.push_back({marker->label(), QRectF(), marker->brush().color()});
        }
        return entries;
    }

    QRectF plotArea() const override
    {
        layOut();
        const QRectF plot = m_chart->plotArea();
        return QRectF(toView(plot.topLeft()), toView(plot.bottomRight()));
    }

    int titlePixelSize() const override { return m_chart->titleFont().pixelSize(); }

private:
    // An entry of the legend drawn below the graph; the items are owned by m_chart.
    struct OwnEntry
    {
        QString text;
        QGraphicsRectItem *box = nullptr;   // None for the series caption.
        QGraphicsSimpleTextItem *label = nullptr;
    };

    // An entry with no brush is the series caption, which has no marker.
    void addLegendEntry(const QString &text, const QBrush &marker = QBrush())
    {
        OwnEntry e;
        e.text = text;
        if (marker.style() != Qt::NoBrush) {
            e.box = new QGraphicsRectItem(m_legendContent);
            e.box->setBrush(marker);
            e.box->setPen(QPen(marker.color().darker(130), 1));
        }
        e.label = new QGraphicsSimpleTextItem(text, m_legendContent);
        e.label->setBrush(Qt::black);
        m_legend.push_back(e);
    }

    // Fonts from the graph's height, and the legend's rows from its width.
    void applySizes()
    {
        if (!m_chart)
            return;
        const int h = std::max(1, m_view->height());
        m_chart->setTitleFont(graphFont(h / 22, true));
        const QFont small = graphFont(h / 36, false);
        const QFont axisTitle = graphFont(h / 32, false);
        m_chart->legend()->setFont(small);
        for (QAbstractAxis *axis : m_chart->axes()) {
            axis->setLabelsFont(small);
            axis->setTitleFont(axisTitle);
        }
        if (m_pie)
            for (QPieSlice *slice : m_pie->slices())
                slice->setLabelFont(small);
        placeLegend(small);
    }

    void placeLegend(const QFont &font)
    {
        if (!m_ownLegend || m_legend.empty()) {
            m_chart->setMargins(m_baseMargins);
            m_legendBar->hide();
            return;
        }
        const QFontMetricsF fm(font);
        const double lineHeight = std::ceil(fm.height() * 1.3);
        const double box = std::round(fm.height() * 0.7);
        const double boxGap = std::round(box / 2);
        const double entryGap = std::round(fm.height());
        const double width = std::max(1, m_view->viewport()->width());
        const double height = std::max(1, m_view->viewport()->height());

        // Entries flow left to right and wrap; each row is centred under the graph.
        struct Placed
        {
            OwnEntry *entry;
            QString text;
            double width;
        };
        auto flow = [&](double available) {
            std::vector<std::vector<Placed>> rows(1);
            double rowWidth = 0;
            for (OwnEntry &e : m_legend) {
                const double lead = e.box ? box + boxGap : 0;
                // Only a name wider than the whole graph is cut.
                const QString text = fm.elidedText(e.text, Qt::ElideRight, available - lead);
                const double w = lead + fm.horizontalAdvance(text);
                if (!rows.back().empty() && rowWidth + entryGap + w > available) {
                    rows.emplace_back();
                    rowWidth = 0;
                }
                rowWidth += (rows.back().empty() ? 0 : entryGap) + w;
                rows.back().push_back({&e, text, w});
            }
            return rows;
        };
        double available = std::max(1.0, width - m_baseMargins.left() - m_baseMargins.right());
        std::vector<std::vector<Placed>> rows = flow(available);
        // The legend takes at most a third of the graph, so that the plot keeps its size however many
        // series there are; beyond that it scrolls, with its bar beside the rows.
        const double most = std::max(lineHeight, std::floor(height / 3 / lineHeight) * lineHeight);
        const bool scrolls = lineHeight * double(rows.size()) > most;
        const int barWidth = m_legendBar->sizeHint().width();
        if (scrolls) {
            available = std::max(1.0, available - barWidth);
            rows = flow(available);
        }
        const double contentHeight = lineHeight * double(rows.size());
        const double legendHeight = std::min(contentHeight, most);

        QMargins margins = m_baseMargins;
        margins.setBottom(m_baseMargins.bottom() / 2 + int(std::ceil(legendHeight)) + 4);
        m_chart->setMargins(margins);

        const double top = std::round(height - m_baseMargins.bottom() / 2.0 - legendHeight);
        m_legendPane->setRect(0, 0, width, legendHeight);
        m_legendPane->setPos(0, top);
        double y = 0;
        for (const std::vector<Placed> &row : rows) {
            double total = 0;
            for (const Placed &p : row)
                total += p.width;
            total += entryGap * double(row.size() - 1);
            double x = std::round(m_baseMargins.left() + (available - total) / 2);
            for (const Placed &p : row) {
                OwnEntry &e = *p.entry;
                double tx = x;
                if (e.box) {
                    e.box->setRect(x, std::round(y + (lineHeight - box) / 2), box, box);
                    tx += box + boxGap;
                }
                e.label->setFont(font);
                e.label->setText(p.text);
                e.label->setPos(tx, std::round(y + (lineHeight - fm.height()) / 2));
                x += p.width + entryGap;
            }
            y += lineHeight;
        }

        if (scrolls) {
            m_legendBar->setRange(0, int(std::ceil(contentHeight - legendHeight)));
            m_legendBar->setPageStep(int(legendHeight));
            m_legendBar->setSingleStep(int(lineHeight));
            const QPointF at = toView(QPointF(width - m_baseMargins.right() / 2.0 - barWidth, top));
            m_legendBar->setGeometry(int(at.x()), int(at.y()), barWidth, int(legendHeight));
            m_legendBar->show();
        } else {
            m_legendBar->setRange(0, 0);
            m_legendBar->hide();
        }
        m_legendContent->setY(-m_legendBar->value());
    }

    // Every drawing starts on a chart of its own: Qt Charts leaves the items of removed axes in the
    // scene until the event loop deletes them, and they would show through.
    void newChart()
    {
        QChart *old = m_chart;
        m_chart = new QChart;   // Owned by the view.
        m_chart->setAnimationOptions(QChart::NoAnimation);
        m_chart->setBackgroundBrush(Qt::white);
        m_chart->setBackgroundRoundness(0);
        m_chart->setBackgroundPen(Qt::NoPen);
        m_chart->setDropShadowEnabled(false);
        m_view->setChart(m_chart);
        delete old;   // The view let go of it.
        m_legend.clear();
        // The legend's rows move inside a pane that shows only its own part of them.
        m_legendPane = new QGraphicsRectItem(m_chart);
        m_legendPane->setPen(Qt::NoPen);
        m_legendPane->setFlag(QGraphicsItem::ItemClipsChildrenToShape);
        m_legendContent = new QGraphicsRectItem(m_legendPane);
        m_legendContent->setPen(Qt::NoPen);
        m_baseMargins = m_chart->margins();
    }

    void drawAxes(const GraphSettings &settings, const GraphData &data)
    {
        auto *categoryAxis = new QBarCategoryAxis;
        for (int n = 1; n <= data.categoryCount(); ++n)
            categoryAxis->append(data.categoryName(n));
        categoryAxis->setTitleText(settings.categoryLabel);
        categoryAxis->setGridLineVisible(false);

        auto *valueAxis = new QValueAxis;
        double lo = 0;
        double hi = 0;
        for (int s = 1; s <= data.seriesCount(); ++s)
            for (int n = 1; n <= data.categoryCount(); ++n)
                if (data.hasPoint(s, n)) {
                    lo = std::min(lo, data.value(s, n).toDouble());
                    hi = std::max(hi, data.value(s, n).toDouble());
                }
        if (lo == hi)
            hi = lo + 1;
        valueAxis->setRange(lo, hi);
        valueAxis->applyNiceNumbers();
        valueAxis->setLabelFormat(QStringLiteral("%.15g"));
        valueAxis->setGridLineVisible(false);
        valueAxis->setMinorGridLineVisible(false);
        valueAxis->setTitleText(settings.valuesLabel);

        m_chart->addAxis(categoryAxis, Qt::AlignBottom);
        m_chart->addAxis(valueAxis, Qt::AlignLeft);
        auto attach = [&](QAbstractSeries *series) {
            m_chart->addSeries(series);
            series->attachAxis(categoryAxis);
            series->attachAxis(valueAxis);
        };

        // Qt Charts lays out only the axes a series uses: an empty graph without a series caption
        // would show its category axis title in a corner and no axis.
        if (data.isEmpty()) {
            auto *frame = new QLineSeries;
            attach(frame);
            for (QLegendMarker *marker : m_chart->legend()->markers(frame))
                marker->setVisible(false);
        }

        // The series label has no axis to carry it in two dimensions: it leads the legend instead.
        if (!settings.seriesLabel.isEmpty() && !settings.series.isEmpty()) {
            auto *caption = new QLineSeries;
            caption->setName(settings.seriesLabel + QStringLiteral("："));
            caption->setColor(Qt::transparent);
            attach(caption);
            for (QLegendMarker *marker : m_chart->legend()->markers(caption))
                marker->setPen(QPen(Qt::transparent));
            if (m_ownLegend)
                addLegendEntry(caption->name());
        }

        if (settings.type == GraphSettings::Type::Column) {
            m_bars = new QBarSeries;
            for (int s = 1; s <= data.seriesCount(); ++s) {
                auto *set = new QBarSet(data.seriesName(s));
                for (int n = 1; n <= data.categoryCount(); ++n)
                    set->append(data.value(s, n).toDouble());
                m_bars->append(set);
            }
            attach(m_bars);
            for (qsizetype i = 0; i < m_bars->barSets().size(); ++i) {
                QBarSet *set = m_bars->barSets().at(i);
                const SeriesLook look = seriesLook(int(i));
                set->setBrush(QBrush(look.colour, look.fill));
                set->setPen(QPen(look.colour.darker(130), 1));
                if (m_ownLegend)
                    addLegendEntry(set->label(), set->brush());
            }
        } else {
            for (int s = 1; s <= data.seriesCount(); ++s) {
                auto *line = new QLineSeries;
                line->setName(data.seriesName(s));
                line->setPointsVisible(true);
                for (int n = 1; n <= data.categoryCount(); ++n)
                    if (data.hasPoint(s, n))
                        line->append(n - 1, data.value(s, n).toDouble());
                attach(line);
                const SeriesLook look = seriesLook(s - 1);
                QPen pen = line->pen();
                pen.setColor(look.colour);
                pen.setStyle(look.line);
                line->setPen(pen);
                line->setBrush(look.colour);   // the point markers
                m_lines.push_back(line);
                if (m_ownLegend)
                    addLegendEntry(line->name(), QBrush(look.colour, look.fill));
            }
        }

        // The origin line of the value axis, across every category.
        if (data.categoryCount() > 0) {
            auto *origin = new QLineSeries;
            origin->append(-0.5, 0);
            origin->append(data.categoryCount() - 0.5, 0);
            origin->setPen(QPen(Qt::black, 1));
            attach(origin);
            for (QLegendMarker *marker : m_chart->legend()->markers(origin))
                marker->setVisible(false);
        }
    }

    void drawPie(const GraphData &data)
    {
        m_pie = new QPieSeries;
        Decimal total;
        int filled = 0;
        for (int n = 1; n <= data.categoryCount(); ++n) {
            total += data.value(1, n);
            filled += data.value(1, n).raw() != 0 ? 1 : 0;
        }
        for (int n = 1; n <= data.categoryCount(); ++n) {
            auto *slice = new QPieSlice(shareText(data.value(1, n), total), data.value(1, n).toDouble());
            slice->setLabelVisible(true);
            const SeriesLook look = seriesLook(n - 1);
            slice->setBrush(QBrush(look.colour, look.fill));
            // Slices are parted by white edges; a slice that fills the whole pie, or one with nothing
            // in it, has no edge, which would show as a white seam at twelve o'clock.
            const bool edged = filled > 1 && data.value(1, n).raw() != 0;
            slice->setPen(edged ? QPen(Qt::white, 1) : QPen(Qt::NoPen));
            m_pie->append(slice);
        }
        m_chart->addSeries(m_pie);
        // The legend lists the categories, the slices carry their shares.
        const QList<QLegendMarker *> markers = m_chart->legend()->markers(m_pie);
        for (qsizetype i = 0; i < markers.size(); ++i)
            markers[i]->setLabel(data.categoryName(int(i) + 1));
    }

    // Qt Charts lays out lazily; the hit test needs the geometry of what is drawn now.
    void layOut() const
    {
        if (m_chart->size() != m_view->viewport()->size())
            m_chart->resize(m_view->viewport()->size());
        if (QGraphicsLayout *layout = m_chart->layout())
            layout->activate();
    }

    QPointF toView(QPointF chartPos) const
    {
        return m_view->mapFromScene(m_chart->mapToScene(chartPos));
    }

    // Where each point is drawn, (s − 1) × categories + (n − 1): a bar's box, a marker's centre as an
    // empty box at it; computed once for the layout in force, since a mouse move asks for all of them.
    const std::vector<QRectF> &shapes() const
    {
        const QRectF plot = m_chart->plotArea();
        if (m_shapesValid && plot == m_shapesPlot && m_view->size() == m_shapesView)
            return m_shapes;
        m_shapes.assign(std::size_t(m_data.seriesCount() * m_data.categoryCount()), QRectF());
        for (int s = 1; s <= m_data.seriesCount(); ++s)
            for (int n = 1; n <= m_data.categoryCount(); ++n) {
                if (!m_data.hasPoint(s, n))
                    continue;
                QRectF &shape = m_shapes[std::size_t((s - 1) * m_data.categoryCount() + n - 1)];
                if (m_bars)
                    shape = computeBarRect(s, n);
                else if (int(m_lines.size()) >= s)
                    shape = QRectF(computeMarker(s, n), QSizeF(0, 0));
            }
        m_shapesPlot = plot;
        m_shapesView = m_view->size();
        m_shapesValid = true;
        return m_shapes;
    }

    const QRectF &shape(int series, int dataPoint) const
    {
        return shapes()[std::size_t((series - 1) * m_data.categoryCount() + dataPoint - 1)];
    }

    QRectF barRect(int series, int dataPoint) const { return shape(series, dataPoint); }
    QPointF markerPosition(int series, int dataPoint) const { return shape(series, dataPoint).topLeft(); }

    QRectF computeBarRect(int series, int dataPoint) const
    {
        // Each category spans one unit of the domain; its bars share half of it, side by side.
        const double sets = m_data.seriesCount();
        const double width = m_bars->barWidth();
        const double category = dataPoint - 1;
        const double left = category - width / 2 + (series - 1) / sets * width;
        const double right = category - width / 2 + series / sets * width;
        const double v = m_data.value(series, dataPoint).toDouble();
        const QPointF a = toView(m_chart->mapToPosition(QPointF(left, v), m_bars));
        const QPointF b = toView(m_chart->mapToPosition(QPointF(right, 0), m_bars));
        return QRectF(a, b).normalized();
    }

    void barAt(QPointF pos, int &series, int &dataPoint) const
    {
        if (!m_bars)
            return;
        const std::vector<QRectF> &all = shapes();
        const int categories = m_data.categoryCount();
        for (int s = 1; s <= m_data.seriesCount(); ++s)
            for (int n = 1; n <= categories; ++n)
                if (all[std::size_t((s - 1) * categories + n - 1)].contains(pos) && m_data.hasPoint(s, n)) {
                    series = s;
                    dataPoint = n;
                    return;
                }
    }

    QPointF pieCentre() const
    {
        const QRectF plot = m_chart->plotArea();
        return toView(QPointF(plot.left() + plot.width() * m_pie->horizontalPosition(),
                              plot.top() + plot.height() * m_pie->verticalPosition()));
    }

    double pieRadius() const
    {
        const QRectF plot = m_chart->plotArea();
        return std::min(plot.width(), plot.height()) / 2 * m_pie->pieSize();
    }

    const QPieSlice *sliceFor(int dataPoint) const
    {
        const QList<QPieSlice *> slices = m_pie ? m_pie->slices() : QList<QPieSlice *>();
        return dataPoint >= 1 && dataPoint <= slices.size() ? slices.at(dataPoint - 1) : nullptr;
    }

    void sliceAt(QPointF pos, int &series, int &dataPoint) const
    {
        if (!m_pie)
            return;
        const QPointF d = pos - pieCentre();
        if (std::hypot(d.x(), d.y()) > pieRadius())
            return;
        // Angles as the pie counts them: degrees clockwise from twelve o'clock.
        double angle = std::atan2(d.x(), -d.y()) * 180.0 / M_PI;
        if (angle < 0)
            angle += 360.0;
        const QList<QPieSlice *> slices = m_pie->slices();
        for (qsizetype i = 0; i < slices.size(); ++i) {
            const QPieSlice *slice = slices.at(i);
            if (slice->angleSpan() > 0 && angle >= slice->startAngle()
                && angle < slice->startAngle() + slice->angleSpan()) {
                series = 1;
                dataPoint = int(i) + 1;
                return;
            }
        }
    }

    QPointF computeMarker(int series, int dataPoint) const
    {
        const QLineSeries *line = m_lines.at(std::size_t(series - 1));
        return toView(m_chart->mapToPosition(QPointF(dataPoint - 1, m_data.value(series, dataPoint).toDouble()),
                                             const_cast<QLineSeries *>(line)));
    }

    void markerAt(QPointF pos, int &series, int &dataPoint) const
    {
        // Of markers at the same distance the first series wins.
        double best = LinePointRadius * LinePointRadius + 1e-9;
        const std::vector<QRectF> &all = shapes();
        const int categories = m_data.categoryCount();
        for (int s = 1; s <= int(m_lines.size()); ++s)
            for (int n = 1; n <= categories; ++n) {
                const QPointF d = all[std::size_t((s - 1) * categories + n - 1)].topLeft() - pos;
                const double distance = d.x() * d.x() + d.y() * d.y();
                if (distance < best && m_data.hasPoint(s, n)) {
                    best = distance;
                    series = s;
                    dataPoint = n;
                }
            }
    }

    ChartView *m_view;
    // The same view, owned by this canvas; its parent may delete it first. Watched as a plain widget,
    // as it is still asked for while its destruction is under way.
    QPointer<QWidget> m_widget;
    QChart *m_chart = nullptr;   // Owned by m_view.
    GraphSettings::Type m_type = GraphSettings::Type::Column;
    GraphData m_data;
    QBarSeries *m_bars = nullptr;          // Owned by m_chart.
    QPieSeries *m_pie = nullptr;           // Owned by m_chart.
    std::vector<QLineSeries *> m_lines;    // Owned by m_chart.
    mutable std::vector<QRectF> m_shapes;
    mutable QRectF m_shapesPlot;
    mutable QSize m_shapesView;
    mutable bool m_shapesValid = false;
    bool m_ownLegend = false;
    std::vector<OwnEntry> m_legend;
    QGraphicsRectItem *m_legendPane = nullptr;      // Owned by m_chart.
    QGraphicsRectItem *m_legendContent = nullptr;   // Owned by m_legendPane.
    QScrollBar *m_legendBar = nullptr;              // Owned by m_view.
    QMargins m_baseMargins;
};

} // namespace

std::unique_ptr<GraphCanvas> MakeChartCanvas(QWidget *parent)
{
    return std::make_unique<ChartCanvas>(parent);
}

} // namespace rt
