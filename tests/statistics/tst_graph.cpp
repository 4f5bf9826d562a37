// The graph presentation on its own: numbering of categories and series, and the canvas's hit test
// checked against what it actually paints.

#include "datawindow/graph.h"

#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <array>
#include <cmath>
#include <QWidget>

using rt::Decimal;
using rt::GraphData;
using rt::GraphSettings;
using rt::Value;

namespace {

// The parse result is used unchecked, so the text must be a valid decimal number. Going through
// text keeps amounts such as 0.05 exact, which a double would not.
Value money(const char *text) { return Value(*Decimal::parse(QString::fromUtf8(text))); }

// Without a series both its column and its caption are empty. The legend goes to the left of a pie
// and below the other graphs, and the legend tests rely on the latter when they look for entries
// under the plot.
GraphSettings settings(GraphSettings::Type type, bool hasSeries)
{
    GraphSettings s;
    s.type = type;
    s.category = QStringLiteral("c");
    s.series = hasSeries ? QStringLiteral("s") : QString();
    s.values = QStringLiteral("v");
    s.title = QStringLiteral("标题");
    s.categoryLabel = QStringLiteral("月份");
    s.seriesLabel = hasSeries ? QStringLiteral("收支项目") : QString();
    s.valuesLabel = QStringLiteral("金额");
    s.legend = type == GraphSettings::Type::Pie ? GraphSettings::Legend::Left : GraphSettings::Legend::Bottom;
    return s;
}

// Income and expenditure over months 3, 5 and 12; expenditure has no point in month 12.
GraphData monthsData()
{
    // The rows are out of order on purpose, so that the numbering has to come from sorting. They
    // fill five of the six places of two series by three months.
    return GraphData::fromRows({{Value(12), Value("广告收入"), money("300")},
                                {Value(3), Value("消耗支出"), money("300.15")},
                                {Value(3), Value("广告收入"), money("1500.1")},
                                {Value(5), Value("消耗支出"), money("450.5")},
                                {Value(5), Value("广告收入"), money("800")}},
                               true, QString());
}

// The CIE76 distance of two colours: about 2 is the least an eye tells apart; 20 is plainly different.
double colourDistance(const QColor &a, const QColor &b)
{
    // Turns a screen colour into CIE Lab, where equal distances look about equally different. The
    // colour is made linear, converted to XYZ relative to the white point, and then to lightness
    // and two colour axes.
    auto lab = [](const QColor &c) {
        // Undoes the sRGB gamma, since the matrix below is only valid for linear light. Very dark
        // values use the straight part of the curve.
        auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        const double r = linear(c.redF()), g = linear(c.greenF()), bl = linear(c.blueF());
        // The cube root is too steep near zero, so small values follow a straight line. For 0 it
        // gives 16/116, which makes the lightness of black 116 * 16/116 - 16 = 0.
        auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
        const double x = f((0.4124 * r + 0.3576 * g + 0.1805 * bl) / 0.95047);
        const double y = f(0.2126 * r + 0.7152 * g + 0.0722 * bl);
        const double z = f((0.0193 * r + 0.1192 * g + 0.9505 * bl) / 1.08883);
        return std::array<double, 3>{116 * y - 16, 500 * (x - y), 200 * (y - z)};
    };
    const auto p = lab(a);
    const auto q = lab(b);
    // The straight distance in the three coordinates. Black at (0, 0, 0) and white at about (100,
    // 0, 0) are 100 apart.
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

// A canvas of the statistics sheets' graph size, on a window being shown.
struct ShownCanvas
{
    // Declared before the canvas and so destroyed after it: the canvas goes while the window that
    // is parent to its widget still exists.
    QWidget host;
    std::unique_ptr<rt::GraphCanvas> canvas;
    ShownCanvas()
    {
        host.resize(656, 372);
        canvas = rt::MakeChartCanvas(&host);
        canvas->widget()->setGeometry(host.rect());
        // Showing only asks for the window, so a test still has to wait for its exposure before it
        // grabs an image.
        host.show();
    }
};

// Makes one row for each name, all of the same amount. For a line or column graph the name is the
// series and the month the category; for a pie the name is the category, as each category is a
// slice.
std::vector<GraphData::Row> namedRows(int count, bool asSeries)
{
    std::vector<GraphData::Row> rows;
    for (int i = 0; i < count; ++i) {
        // Adding the index to the first character steps through neighbouring code points, which
        // gives each row a different name.
        const Value name(QStringLiteral("客户%1").arg(QChar(u'甲' + i)));
        // The month runs from 1 to 12 and starts again, so row 11 falls in month 12 and row 12 in
        // month 1.
        rows.push_back({asSeries ? Value(i % 12 + 1) : name, asSeries ? name : Value(), money("100")});
    }
    return rows;
}

} // namespace

class TestGraph : public QObject
{
    Q_OBJECT

private slots:
    void numbering()
    {
        const GraphData d = monthsData();
        QCOMPARE(d.categoryCount(), 3);
        // Numbers count from 1 and months sort as numbers. Sorted as text, "12" would come before
        // "3".
        QCOMPARE(d.categoryName(1), QStringLiteral("3"));
        QCOMPARE(d.categoryName(2), QStringLiteral("5"));
        QCOMPARE(d.categoryName(3), QStringLiteral("12"));
        // A number below 1 or above the count gives an empty name and no failure.
        QCOMPARE(d.categoryName(0), QString());
        QCOMPARE(d.categoryName(4), QString());
        QCOMPARE(d.seriesCount(), 2);
        QCOMPARE(d.seriesName(1), QStringLiteral("广告收入"));   // guang before xiao
        QCOMPARE(d.seriesName(2), QStringLiteral("消耗支出"));
        // The first argument is the series and the second the category, so this is the income of
        // month 3.
        QCOMPARE(d.value(1, 1), *Decimal::parse(u"1500.1"));
        QCOMPARE(d.value(2, 1), *Decimal::parse(u"300.15"));
        QVERIFY(d.hasPoint(1, 3));
        QVERIFY(!d.hasPoint(2, 3));
        // A missing point reads as zero. hasPoint() is what tells it from a real amount of zero.
        QCOMPARE(d.value(2, 3), Decimal());
        QVERIFY(!d.hasPoint(3, 1));
    }

    void namesInPinyinOrder()
    {
        // The surnames read Zhang, Li, Wang and A, so the pinyin order is A, Li, Wang, Zhang. By
        // character code the order would be Zhang, Li, Wang, A, which is why sorting by code
        // cannot pass.
        const GraphData d = GraphData::fromRows({{Value("张三"), {}, money("1")},
                                                 {Value("李四"), {}, money("2")},
                                                 {Value("王五"), {}, money("3")},
                                                 {Value("阿明"), {}, money("4")},
                                                 {Value("李四"), {}, money("0.05")}},
                                                false, QStringLiteral("金额"));
        QCOMPARE(d.categoryCount(), 4);
        QCOMPARE(d.categoryName(1), QStringLiteral("阿明"));
        QCOMPARE(d.categoryName(2), QStringLiteral("李四"));
        QCOMPARE(d.categoryName(3), QStringLiteral("王五"));
        QCOMPARE(d.categoryName(4), QStringLiteral("张三"));
        // Without a series column the rows all belong to one series, which takes its name from the
        // last argument.
        QCOMPARE(d.seriesCount(), 1);
        QCOMPARE(d.seriesName(1), QStringLiteral("金额"));
        // Rows of the same category add up, exactly.
        QCOMPARE(d.value(1, 2), *Decimal::parse(u"2.05"));
    }

    void emptyRows()
    {
        const GraphData d = GraphData::fromRows({}, false, QStringLiteral("利润"));
        QCOMPARE(d.categoryCount(), 0);
        // The series name given does not bring a series into being when there are no rows.
        QCOMPARE(d.seriesCount(), 0);
        QVERIFY(!d.hasPoint(1, 1));
    }

    void settingsFromJson()
    {
        QString error;
        const auto s = GraphSettings::fromJson(
            QJsonObject{{"name", "gr_1"}, {"type", "line"}, {"category", "月份"}, {"series", "所属客户"},
                        {"values", "金额"}, {"legend", "left"}},
            &error);
        QVERIFY2(s, qPrintable(error));
        QCOMPARE(s->type, GraphSettings::Type::Line);
        QCOMPARE(s->legend, GraphSettings::Legend::Left);
        // A key that is not known makes the whole object fail, and the message names it, so a
        // misspelt setting is not passed over in silence.
        QVERIFY(!GraphSettings::fromJson(QJsonObject{{"category", "a"}, {"values", "b"}, {"colour", 1}}, &error));
        QVERIFY(error.contains("colour"));
        // An unknown type is refused and not replaced by a default. This call and the next also
        // show that the error argument may be left out.
        QVERIFY(!GraphSettings::fromJson(QJsonObject{{"category", "a"}, {"values", "b"}, {"type", "3d"}}));
        // The category is required.
        QVERIFY(!GraphSettings::fromJson(QJsonObject{{"values", "b"}}));
    }

    void hitTest_data()
    {
        QTest::addColumn<int>("type");
        // The enumeration travels as an int, a type the data table knows without further
        // registration, and is cast back in the test.
        QTest::newRow("column") << int(GraphSettings::Type::Column);
        QTest::newRow("line") << int(GraphSettings::Type::Line);
        QTest::newRow("pie") << int(GraphSettings::Type::Pie);
    }
    // Every data point is found where it is painted, and nothing is found on the background.
    void hitTest()
    {
        QFETCH(int, type);
        const auto t = GraphSettings::Type(type);
        const bool pie = t == GraphSettings::Type::Pie;
        // The pie has one series with three slices, the other graphs two series over three months
        // with one point missing.
        const GraphData data = pie ? GraphData::fromRows({{Value("纸张"), {}, money("100.15")},
                                                          {Value("印刷"), {}, money("200.3")},
                                                          {Value("人工"), {}, money("1.3")}},
                                                         false, QString())
                                   : monthsData();
        QWidget host;
        host.resize(656, 372);
        auto canvas = rt::MakeChartCanvas(&host);
        canvas->widget()->setGeometry(host.rect());
        host.show();
        // The image and the positions are only meaningful once the window is really on the screen
        // and has its final size.
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        canvas->draw(settings(t, !pie), data);
        // Lets pending layout and paint events run, so that the image grabbed next matches the
        // positions asked for afterwards.
        QCoreApplication::processEvents();

        const QImage image = canvas->widget()->grab().toImage();
        int found = 0;
        for (int s = 1; s <= data.seriesCount(); ++s)
            for (int n = 1; n <= data.categoryCount(); ++n) {
                const QPointF p = canvas->pointPosition(s, n);
                if (!data.hasPoint(s, n)) {
                    // A place without data has no position, and a null point is how the canvas
                    // says so.
                    QVERIFY(p.isNull());
                    continue;
                }
                // Starting from -1 shows that pointAt() really writes both results, also when it
                // finds nothing and has to report 0.
                int hs = -1, hn = -1;
                // The position goes back into the hit test and must return the numbers it was
                // asked for with.
                canvas->pointAt(p, hs, hn);
                QCOMPARE(hs, s);
                QCOMPARE(hn, n);
                // Something other than the white background is painted there.
                const QRgb rgb = image.pixel(p.toPoint());
                QVERIFY2(rgb != qRgb(255, 255, 255), qPrintable(QStringLiteral("series %1 point %2").arg(s).arg(n)));
                ++found;
            }
        // Guards against a loop that skipped its checks: the pie has 1 * 3 points and the months 2
        // * 3 - 1 = 5.
        QCOMPARE(found, pie ? 3 : 5);

        int hs = -1, hn = -1;
        // A spot without a point is reported as series 0 and category 0, which no real point has,
        // since numbers start at 1.
        canvas->pointAt(canvas->backgroundPosition(), hs, hn);
        QCOMPARE(hs, 0);
        QCOMPARE(hn, 0);
        QCOMPARE(image.pixel(canvas->backgroundPosition().toPoint()), qRgb(255, 255, 255));
    }

    void pieLabels_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("one item") << QStringList{"100.15"} << QStringList{"100.00%"};
        QTest::newRow("quarters") << QStringList{"25", "75"} << QStringList{"25.00%", "75.00%"};
        // Each share is rounded to hundredths of a percent: 1 of 3 is 33.333 and becomes 33.33, 2
        // of 3 is 66.667 and becomes 66.67.
        QTest::newRow("thirds") << QStringList{"1", "2"} << QStringList{"33.33%", "66.67%"};
        // 1 of 20000 is exactly 0.005 percent and 19999 of 20000 is 99.995, and both round up.
        // Each label is rounded by itself, so together they may exceed 100.
        QTest::newRow("half a hundredth rounds up") << QStringList{"1", "19999"} << QStringList{"0.01%", "100.00%"};
    }
    void pieLabels()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QStringList, labels);
        std::vector<GraphData::Row> rows;
        // The index in the name makes the slices sort in the order of the amounts, which is also
        // the order of the expected labels.
        for (qsizetype i = 0; i < amounts.size(); ++i)
            rows.push_back({Value(QStringLiteral("项目%1").arg(i)), {}, Value(*Decimal::parse(amounts[i]))});
        // This canvas has no parent and is never shown, so the labels must be worked out without
        // painting.
        auto canvas = rt::MakeChartCanvas();
        canvas->draw(settings(GraphSettings::Type::Pie, false), GraphData::fromRows(rows, false, QString()));
        QCOMPARE(canvas->sliceLabels(), labels);
    }

    // An empty graph, with or without a series column, draws its frame as a drawn one does: the
    // category axis along the bottom of the plot, and nothing in the corner above the value axis.
    void emptyGraphDrawsItsAxes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("hasSeries");
        QTest::newRow("column, series") << int(GraphSettings::Type::Column) << true;
        QTest::newRow("column, one series") << int(GraphSettings::Type::Column) << false;
        QTest::newRow("line, series") << int(GraphSettings::Type::Line) << true;
    }
    void emptyGraphDrawsItsAxes()
    {
        QFETCH(int, type);
        QFETCH(bool, hasSeries);
        ShownCanvas shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
        rt::GraphCanvas *canvas = shown.canvas.get();
        // A default GraphData has neither categories nor series, so whatever is drawn comes from
        // the settings alone.
        canvas->draw(settings(GraphSettings::Type(type), hasSeries), GraphData());
        QCoreApplication::processEvents();
        const QImage image = canvas->widget()->grab().toImage();
        const QRect plot = canvas->plotArea().toAlignedRect();
        // The checks below look at strips and corners measured from the plot, which says little
        // unless the plot has a reasonable size.
        QVERIFY(plot.width() > 300 && plot.height() > 100);
        // Counts the pixels of an area that are visibly darker than white. The limit of 250 leaves
        // out the faintest traces of smoothed edges.
        auto inked = [&](const QRect &area) {
            int n = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    n += qGray(image.pixel(x, y)) < 250 ? 1 : 0;
            return n;
        };
        // The strip is three pixels high, from one above the bottom row of the plot to one below
        // it, so an axis that is a pixel off is still found. Ink over more than half the width
        // means a line and not just tick marks or labels.
        QVERIFY(inked(QRect(plot.left(), plot.bottom() - 1, plot.width(), 3)) > plot.width() / 2);
        // The margins of 20 and 10 pixels keep the corner clear of what belongs to the edge of the
        // plot.
        QCOMPARE(inked(QRect(0, 0, plot.left() - 20, plot.top() - 10)), 0);
    }

    // Every series of a line or column graph and every slice of a pie has a colour of its own, far
    // from all the others: a dozen customers, the demo's eight consumption items.
    void everySeriesHasAColourOfItsOwn_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("count");
        QTest::newRow("line, 14 customers") << int(GraphSettings::Type::Line) << 14;
        QTest::newRow("column, 2 series") << int(GraphSettings::Type::Column) << 2;
        QTest::newRow("pie, 8 items") << int(GraphSettings::Type::Pie) << 8;
    }
    void everySeriesHasAColourOfItsOwn()
    {
        QFETCH(int, type);
        QFETCH(int, count);
        const bool pie = type == int(GraphSettings::Type::Pie);
        ShownCanvas shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
        rt::GraphCanvas *canvas = shown.canvas.get();
        // The same flag decides where the names go and whether the graph has a series column, so
        // the two cannot disagree.
        canvas->draw(settings(GraphSettings::Type(type), !pie), GraphData::fromRows(namedRows(count, !pie), !pie, QString()));
        QList<QColor> colours;
        // An entry without a valid colour, such as the caption in front of the names, is passed
        // over, which leaves one colour for each name.
        for (const auto &e : canvas->legendEntries())
            if (e.colour.isValid())
                colours << e.colour;
        QCOMPARE(colours.size(), count);
        // Compares every pair once. With 14 customers that makes 14 * 13 / 2 = 91 pairs.
        for (qsizetype i = 0; i < colours.size(); ++i)
            for (qsizetype j = 0; j < i; ++j)
                QVERIFY2(colourDistance(colours[i], colours[j]) >= 20,
                         qPrintable(colours[i].name() + u' ' + colours[j].name()));
    }

    // A pie of one slice is one disc of one colour, with no edge drawn up to twelve o'clock.
    void oneSlicePieHasNoSeam()
    {
        ShownCanvas shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
        rt::GraphCanvas *canvas = shown.canvas.get();
        // The second item has the amount 0 and so no visible slice. In pinyin order it comes first
        // (yin before zhi), which makes the item with the amount 5 category 2, the one asked for
        // below.
        canvas->draw(settings(GraphSettings::Type::Pie, false),
                     GraphData::fromRows({{Value("纸张"), {}, money("5")}, {Value("印刷"), {}, money("0")}}, false, QString()));
        QCoreApplication::processEvents();
        const QImage image = canvas->widget()->grab().toImage();
        // The middle of the slice lies at three fifths of the radius below the centre.
        const QPointF middle = canvas->pointPosition(1, 2);
        const QPointF centre = canvas->plotArea().center();
        // The middle of a full circle starting at twelve o'clock lies straight below the centre.
        // If it is 90 pixels down, the radius is 90 / 0.6 = 150.
        const double radius = (middle.y() - centre.y()) / 0.6;
        // With a tiny or negative radius the samples below would miss the line they are meant to
        // follow.
        QVERIFY(radius > 40);
        const QColor fill = image.pixelColor(middle.toPoint());
        QVERIFY(fill != QColor(Qt::white));
        // Walks from a tenth of the radius to just short of the rim, straight up from the centre,
        // where a slice's first and last edges would meet. Three columns are looked at so that a
        // line one pixel to the side is noticed.
        for (double t = 0.1; t < 0.95; t += 0.05)
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint at(int(centre.x()) + dx, int(centre.y() - t * radius));
                // A distance below 3 allows for tiny differences in painting but not for a visible
                // edge line.
                QVERIFY2(colourDistance(image.pixelColor(at), fill) < 3, qPrintable(QString::number(t)));
            }
    }

    // A graph drawn over another shows nothing of the one before.
    void redrawLeavesNothingBehind()
    {
        const GraphSettings column = settings(GraphSettings::Type::Column, true);
        QWidget host;
        host.resize(656, 372);
        auto once = rt::MakeChartCanvas(&host);
        auto twice = rt::MakeChartCanvas(&host);
        once->widget()->setGeometry(host.rect());
        // The two canvases lie on top of each other. That does no harm, since grab() renders each
        // widget by itself.
        twice->widget()->setGeometry(host.rect());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Begins with the empty graph and then one of a single month and a small amount, so axes,
        // scale and legend all differ from the final graph.
        twice->draw(column, GraphData());
        twice->draw(column, GraphData::fromRows({{Value(1), Value("广告收入"), money("7")}}, true, QString()));
        // Lets the earlier graph reach the screen, so there is something that could be left over.
        QCoreApplication::processEvents();
        twice->draw(column, monthsData());
        once->draw(column, monthsData());
        QCoreApplication::processEvents();
        // The images must agree in every pixel, so a leftover label, a changed scale or a shifted
        // plot would show.
        QCOMPARE(twice->widget()->grab().toImage(), once->widget()->grab().toImage());
    }

    // On a line graph only the markers count, not the segments between them.
    void lineSegmentIsNoPoint()
    {
        QWidget host;
        host.resize(656, 372);
        auto canvas = rt::MakeChartCanvas(&host);
        canvas->widget()->setGeometry(host.rect());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        canvas->draw(settings(GraphSettings::Type::Line, true), monthsData());
        // Income in months 3 and 5, two neighbouring markers that are joined by a segment.
        const QPointF a = canvas->pointPosition(1, 1);
        const QPointF b = canvas->pointPosition(1, 2);
        int hs = -1, hn = -1;
        // Halfway between the markers lies on the segment but far from both ends, so no category
        // may be reported.
        canvas->pointAt((a + b) / 2, hs, hn);
        QCOMPARE(hn, 0);
        // A click need not be exact: 3 pixels off in both directions, about 4.2 in all, still hits
        // the marker, while 9 pixels to the side does not.
        canvas->pointAt(a + QPointF(3, 3), hs, hn);
        QCOMPARE(hs, 1);
        QCOMPARE(hn, 1);
        canvas->pointAt(a + QPointF(9, 0), hs, hn);
        QCOMPARE(hn, 0);
    }

    // A customer graph of the sheet's size: every name is shown in full, inside the graph, below the
    // plot and on no other entry, in series order after the series caption.
    void legendShowsEveryNameInFull()
    {
        const QStringList names{"华信商贸有限公司", "金桥房地产开发公司", "绿源食品有限公司", "东方眼镜店",
                                "新世纪家电城", "明德教育培训学校", "悦来酒店", "安康大药房", "锦绣服饰",
                                "顺风汽车销售服务公司", "青禾茶业", "恒通通信器材店", "博雅文化传媒",
                                "远航物流"};
        std::vector<GraphData::Row> rows;
        // Fourteen names over twelve months: the last two go back to months 1 and 2, but remain
        // series of their own.
        for (qsizetype i = 0; i < names.size(); ++i)
            rows.push_back({Value(int(i % 12) + 1), Value(names[i]), money("100")});
        const GraphData data = GraphData::fromRows(rows, true, QString());
        GraphSettings s = settings(GraphSettings::Type::Line, true);
        s.seriesLabel = QStringLiteral("所属用户");

        QWidget host;
        host.resize(656, 372);
        auto canvas = rt::MakeChartCanvas(&host);
        canvas->widget()->setGeometry(host.rect());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        canvas->draw(s, data);
        QCoreApplication::processEvents();

        const std::vector<rt::GraphCanvas::LegendEntry> legend = canvas->legendEntries();
        // The caption is the first entry and gets a full-width colon after the label.
        QStringList expected{QStringLiteral("所属用户：")};
        // The expected names come from the data and not from the list above, because the data puts
        // the series in an order of its own.
        for (int i = 1; i <= data.seriesCount(); ++i)
            expected << data.seriesName(i);
        QStringList shown;
        for (const auto &e : legend)
            shown << e.text;
        QCOMPARE(shown, expected);

        const QRectF widget(QPointF(0, 0), QSizeF(canvas->widget()->size()));
        const QRectF plot = canvas->plotArea();
        // The legend may not squeeze the plot: at a height of 372 pixels more than 124 must remain
        // for it.
        QVERIFY(plot.height() > widget.height() / 3);
        for (std::size_t i = 0; i < legend.size(); ++i) {
            const QRectF &r = legend[i].rect;
            QVERIFY2(widget.contains(r), qPrintable(legend[i].text));
            QVERIFY2(r.top() > plot.bottom(), qPrintable(legend[i].text));
            // Comparing with the entries before is enough, as each pair is then met once.
            for (std::size_t j = 0; j < i; ++j)
                QVERIFY2(!r.intersects(legend[j].rect), qPrintable(legend[i].text + u'/' + legend[j].text));
        }
    }


    // Four hundred customers with names of a real length: the graph keeps the control's size and a
    // plot of its own, every point is found where it is drawn, and the legend scrolls to the last name.
    void manySeriesKeepThePlot()
    {
        const char *const places[] = {"杭州", "宁波", "温州", "绍兴", "嘉兴", "湖州", "金华", "台州", "丽水", "衢州"};
        const char *const cores[] = {"华信", "金桥", "绿源", "东方", "新世纪", "明德", "悦来", "安康", "锦绣", "顺风",
                                     "青禾", "恒通", "天成", "宏达", "聚福", "鸿运", "博雅", "瑞丰", "永盛", "百合"};
        const char *const kinds[] = {"商贸有限公司", "房地产开发公司"};
        std::vector<GraphData::Row> rows;
        // The three indices together give each customer a name of its own, 10 * 20 * 2 = 400. For
        // i = 213 they are place 3, core 21 % 20 = 1 and kind 1.
        for (int i = 0; i < 400; ++i) {
            const Value name(QString::fromUtf8(places[i % 10]) + QString::fromUtf8(cores[i / 10 % 20])
                             + QString::fromUtf8(kinds[i / 200]));
            // The amounts run from 1 to 399 * 12 + 12 = 4800 without repeating, so neighbouring
            // series differ by 12 in the same month.
            for (int month = 1; month <= 12; ++month)
                rows.push_back({Value(month), name, money(QByteArray::number(i * 12 + month).constData())});
        }
        const GraphData data = GraphData::fromRows(rows, true, QString());
        QCOMPARE(data.seriesCount(), 400);
        GraphSettings s = settings(GraphSettings::Type::Line, true);
        s.seriesLabel = QStringLiteral("所属用户");
        ShownCanvas shown;
        rt::GraphCanvas &canvas = *shown.canvas;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
        canvas.draw(s, data);
        QCoreApplication::processEvents();

        // A legend of this length must not make the widget grow beyond its window.
        QCOMPARE(canvas.widget()->size(), shown.host.size());
        const QRectF widget(QPointF(0, 0), QSizeF(canvas.widget()->size()));
        const QRectF plot = canvas.plotArea();
        QVERIFY(plot.height() > widget.height() / 3);
        // Samples the first, middle and last series and months instead of all 4800 points.
        for (int series : {1, 2, 200, 399, 400})
            for (int n : {1, 6, 12}) {
                const QPointF p = canvas.pointPosition(series, n);
                // A marker may sit exactly on the edge of the plot, so one pixel of tolerance is
                // allowed on each side.
                QVERIFY(plot.adjusted(-1, -1, 1, 1).contains(p));
                int hs = -1, hn = -1;
                canvas.pointAt(p, hs, hn);
                // Markers a pixel apart lie on one another: the one found is drawn at the same place.
                QVERIFY(hs >= 1 && hs <= series);
                QCOMPARE(hn, n);
                // When another series is returned for a shared spot, its own position must be
                // exactly the one asked for.
                QCOMPARE(canvas.pointPosition(hs, hn), p);
            }

        std::vector<rt::GraphCanvas::LegendEntry> legend = canvas.legendEntries();
        // One caption and 400 names, so the entry at index i belongs to series i.
        QCOMPARE(int(legend.size()), 401);
        for (int i = 1; i <= 400; ++i)
            QCOMPARE(legend[std::size_t(i)].text, data.seriesName(i));
        QVERIFY(legend.front().rect.top() > plot.bottom());
        // Entries scrolled out of view are still listed, with a position outside the widget. This
        // shows that there is something to scroll to.
        QVERIFY(!widget.contains(legend.back().rect));
        auto *bar = canvas.widget()->findChild<QScrollBar *>();
        QVERIFY(bar && bar->isVisible());
        bar->setValue(bar->maximum());
        // The entries have to be fetched again, as the vector still holds the positions from
        // before the scrolling.
        legend = canvas.legendEntries();
        QVERIFY(widget.contains(legend.back().rect));
        QVERIFY(legend.back().rect.top() > plot.bottom());
        QVERIFY(plot.height() > widget.height() / 3);
    }

    // A graph drawn before its control is laid out, as the sheet's empty graph is, takes the title size
    // of its final size.
    void titleSizeFollowsTheControl()
    {
        const GraphSettings s = settings(GraphSettings::Type::Line, true);
        QWidget early;
        auto empty = rt::MakeChartCanvas(&early);
        // Drawn while far too small, and never drawn again afterwards: the later change of
        // geometry alone must bring the title to its final size.
        empty->widget()->resize(60, 40);
        empty->draw(s, GraphData());
        early.resize(656, 372);
        empty->widget()->setGeometry(early.rect());
        early.show();

        QWidget late;
        // The reference has its final size before anything is drawn on it.
        late.resize(656, 372);
        auto filled = rt::MakeChartCanvas(&late);
        filled->widget()->setGeometry(late.rect());
        late.show();
        QVERIFY(QTest::qWaitForWindowExposed(&early));
        QVERIFY(QTest::qWaitForWindowExposed(&late));
        filled->draw(s, monthsData());
        QCoreApplication::processEvents();
        // Keeps the comparison below from passing with two titles that are both too small to read.
        QVERIFY(filled->titlePixelSize() > 9);
        QCOMPARE(empty->titlePixelSize(), filled->titlePixelSize());
    }
};

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestGraph)
#include "tst_graph.moc"
