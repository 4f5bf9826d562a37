/*
 * Lays out the model's bands for one viewport, then draws them or finds what lies under a point.
 * DwPainter::page is the centre: it turns a first row and a viewport into a list of placed bands
 * in pixels, and paint, itemAt and rowsOnPage all work from that list. From paint the path goes
 * through paintBand to paintItem, which asks itemText and colorOf for the content of the band's
 * row. Nothing is cached between calls, so each one lays the page out again. lastFirstRow adds up
 * the same heights backwards and must change together with page.
 */
#include "datawindow/paint.h"

#include "datawindow/celltext.h"

#include <QPainter>
#include <QPalette>
#include <QApplication>

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

// Heights under 4 units round down to 0 pixels, and page() then leaves the band out; only the
// detail band gets a minimum.
int bandPx(const DwModelBand &band) { return band.height > 0 ? dwUnitsToPxY(band.height) : 0; }

// Distance from a point to a segment, for hitting lines.
double segmentDistance(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
    // t is the position along the segment of the point nearest to p, held between the ends by the
    // clamp. For p (5,4) and a segment from (0,0) to (10,0), t is 0.5, the nearest point (5,0) and
    // the distance 4. A segment of no length uses its start, which avoids dividing by zero.
    double t = len2 > 0 ? ((p - a).x() * ab.x() + (p - a).y() * ab.y()) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = a + t * ab;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

void drawBorder(QPainter &p, const QRect &r, int border)
{
    // Codes 0 and 3 draw nothing; positive codes without a case of their own fall to the plain
    // box.
    if (border <= 0 || border == 3)
        return;
    const QPalette pal = QApplication::palette();
    p.save();
    p.setBrush(Qt::NoBrush);
    switch (border) {
    case 1:   // shadow box
        p.setPen(Qt::black);
        p.drawRect(r.adjusted(0, 0, -2, -2));
        p.drawLine(r.left() + 2, r.bottom(), r.right(), r.bottom());
        p.drawLine(r.right(), r.top() + 2, r.right(), r.bottom());
        break;
    case 4:   // underline
        p.setPen(Qt::black);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        break;
    case 5:   // lowered
    case 6: { // raised
        const QColor dark = pal.color(QPalette::Dark);
        const QColor light = pal.color(QPalette::Light);
        p.setPen(border == 5 ? dark : light);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(border == 5 ? light : dark);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        break;
    }
    default:  // box
        p.setPen(Qt::black);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        break;
    }
    p.restore();
}

// The row a computed field is evaluated on: its band's, or the first row for bands without one.
long computeRow(long bandRow, long rowCount) { return bandRow >= 1 ? bandRow : std::min(rowCount, 1L); }

// How far a text box may grow on the line it stands on without reaching another object of its band:
// a right-aligned text grows to the left, a left-aligned one to the right, a centred one both ways
// alike. Objects that hold the box inside them (a frame behind it) do not stop it.
QRect roomInBand(const DwModel &model, const DwItem &item, const DwModelBand &band, const QRect &box,
                 int bandWidth, int scrollX)
{
    // Limits in window pixels, with right exclusive; the comparisons between items below stay in
    // units.
    int left = -scrollX;
    int right = bandWidth - scrollX;
    const int x1 = item.x;
    const int x2 = item.x + item.width;
    for (int index : band.items) {
        const DwItem &o = model.items[index];
        if (&o == &item || !o.visible || o.kind == DwItem::Kind::Graph)
            continue;
        const int ox1 = o.kind == DwItem::Kind::Line ? std::min(o.x, o.x2) : o.x;
        const int ox2 = o.kind == DwItem::Kind::Line ? std::max(o.x, o.x2) : o.x + o.width;
        const int oy1 = o.kind == DwItem::Kind::Line ? std::min(o.y, o.y2) : o.y;
        const int oy2 = o.kind == DwItem::Kind::Line ? std::max(o.y, o.y2) : o.y + o.height;
        // Objects wholly above or below the text are no obstacle, and touching edges do not count
        // as overlap.
        if (oy2 <= item.y || oy1 >= item.y + item.height || (ox1 <= x1 && ox2 >= x2))
            continue;
        if (ox1 < x1)
            left = std::max(left, dwUnitsToPxX(std::min(ox2, x1)) - scrollX + 2);
        // Two pixels are kept free. With no scrolling, a box ending at 640 units beside an object
        // starting at 1280 may grow to 1280 × 7/32 - 2 = 278. An object that already overlaps the
        // box stops growth at the box's own edge.
        if (ox2 > x2)
            right = std::min(right, dwUnitsToPxX(std::max(ox1, x2)) - scrollX - 2);
    }
    // The room is never narrower than the box itself, however close a neighbour stands.
    left = std::min(left, box.left());
    right = std::max(right, box.right() + 1);
    if (item.align & Qt::AlignRight)
        return QRect(QPoint(left, box.top()), QPoint(box.right(), box.bottom()));
    if (item.align & Qt::AlignHCenter) {
        // The smaller side decides, so the text keeps its centre: 30 pixels free on the left and
        // 10 on the right give 10 on each.
        const int grow = std::min(box.left() - left, right - 1 - box.right());
        return box.adjusted(-grow, 0, grow, 0);
    }
    return QRect(QPoint(box.left(), box.top()), QPoint(right - 1, box.bottom()));
}

} // namespace

// Bands come from top to bottom with the footer last, pinned to the lower edge. Rows are added
// while their top lies above the footer, so the last one may be cut off.
std::vector<DwPlacedBand> DwPainter::page(const DwPaintState &state) const
{
    std::vector<DwPlacedBand> out;
    int y = 0;
    if (const int h = bandPx(m_model.header); h > 0) {
        out.push_back({&m_model.header, 0, 0, h});
        y = h;
    }
    const int footerPx = bandPx(m_model.footer);
    const int bottom = state.viewport.height() - footerPx;
    const long n = m_rows.rowCount();
    // At least one pixel, so that y advances with each row and the loop can reach the bottom
    // instead of placing every remaining row.
    const int detailPx = std::max(1, bandPx(m_model.detail));
    const int levels = int(m_model.trailers.size());
    long r = std::max(1L, state.firstRow);
    for (; r <= n && y < bottom; ++r) {
        out.push_back({&m_model.detail, r, y, detailPx});
        y += detailPx;
        if (levels == 0)
            continue;
        // One past the innermost level means no group ends after this row, and the trailer loop
        // does not run.
        int breakLevel = levels + 1;
        if (r == n) {
            breakLevel = 1;
        } else {
            for (int level = 1; level <= levels; ++level) {
                if (!m_rows.sameGroup(level, r, r + 1)) {
                    breakLevel = level;
                    break;
                }
            }
        }
        // Trailers close from the innermost group outwards. With three levels and a change at
        // level 2, those of levels 3 and 2 follow the row; after the last row all three do.
        for (int level = levels; level >= breakLevel && y < bottom; --level) {
            const DwModelBand &t = m_model.trailers[level - 1];
            if (const int h = bandPx(t); h > 0) {
                out.push_back({&t, r, y, h});
                y += h;
            }
        }
    }
    // The summary appears only once all rows are placed and room is left. An empty store gets it
    // straight below the header.
    if (r > n && y < bottom) {
        if (const int h = bandPx(m_model.summary); h > 0)
            out.push_back({&m_model.summary, n, y, h});
    }
    if (footerPx > 0)
        out.push_back({&m_model.footer, 0, state.viewport.height() - footerPx, footerPx});
    return out;
}

// The furthest first row to scroll to: it counts back from the last row, adding each row's height
// and the trailers behind it, until the space is full. With 50 rows of 20 pixels, 160 pixels
// between header and footer and no trailers or summary, rows 43 to 50 fit and the answer is 43. If
// not even the last row fits, first stays at n + 1 and the result is n.
long DwPainter::lastFirstRow(int viewportHeight) const
{
    const long n = m_rows.rowCount();
    if (n <= 1)
        return 1;
    const int avail = viewportHeight - bandPx(m_model.header) - bandPx(m_model.footer);
    const int detailPx = std::max(1, bandPx(m_model.detail));
    const int levels = int(m_model.trailers.size());
    int used = bandPx(m_model.summary);
    long first = n + 1;
    for (long r = n; r >= 1; --r) {
        int h = detailPx;
        for (int level = 1; level <= levels; ++level) {
            if (r == n || !m_rows.sameGroup(level, r, r + 1)) {
                for (int l = level; l <= levels; ++l)
                    h += bandPx(m_model.trailers[l - 1]);
                break;
            }
        }
        if (used + h > avail)
            break;
        used += h;
        first = r;
    }
    return std::min(n, first);
}

long DwPainter::rowsOnPage(const DwPaintState &state) const
{
    long count = 0;
    for (const DwPlacedBand &b : page(state))
        if (b.band == &m_model.detail && b.top + b.height <= state.viewport.height())
            ++count;
    return count;
}

// Measured over the visible items of all bands and without regard to scrolling; units are
// converted once at the end.
int DwPainter::contentWidth() const
{
    int right = 0;
    for (const DwItem &item : m_model.items) {
        if (!item.visible)
            continue;
        const int r = item.kind == DwItem::Kind::Line ? std::max(item.x, item.x2) : item.x + item.width;
        right = std::max(right, r);
    }
    return dwUnitsToPxX(right);
}

QRect DwPainter::itemRect(const DwItem &item, const DwPlacedBand &band, int scrollX) const
{
    if (item.kind == DwItem::Kind::Line) {
        const int x1 = dwUnitsToPxX(std::min(item.x, item.x2)) - scrollX;
        const int x2 = dwUnitsToPxX(std::max(item.x, item.x2)) - scrollX;
        const int y1 = band.top + dwUnitsToPxY(std::min(item.y, item.y2));
        const int y2 = band.top + dwUnitsToPxY(std::max(item.y, item.y2));
        // QRect's two-point form includes both corners, so even a flat line has a box, here one
        // pixel larger each way.
        return QRect(QPoint(x1, y1), QPoint(x2, y2)).adjusted(0, 0, 1, 1);
    }
    return QRect(dwUnitsToPxX(item.x) - scrollX, band.top + dwUnitsToPxY(item.y), dwUnitsToPxX(item.width),
                 dwUnitsToPxY(item.height));
}

// The band is reported through placed even when no object is hit, and placed is reset when the
// point is in no band. The returned pointer refers to the model's items and lasts only while they
// are unchanged.
const DwItem *DwPainter::itemAt(const DwPaintState &state, const QPoint &pos, DwPlacedBand *placed) const
{
    for (const DwPlacedBand &b : page(state)) {
        if (pos.y() < b.top || pos.y() >= b.top + b.height)
            continue;
        if (placed)
            *placed = b;
        // Later objects are drawn over earlier ones, so the last one under the pointer is the one hit.
        for (auto it = b.band->items.rbegin(); it != b.band->items.rend(); ++it) {
            const DwItem &item = m_model.items[*it];
            if (!item.visible)
                continue;
            if (item.kind == DwItem::Kind::Line) {
                const QPointF a(dwUnitsToPxX(item.x) - state.scrollX, b.top + dwUnitsToPxY(item.y));
                const QPointF e(dwUnitsToPxX(item.x2) - state.scrollX, b.top + dwUnitsToPxY(item.y2));
                // Thin lines are hit within 3 pixels of the segment itself, so a point inside a
                // diagonal's bounding box but far from the stroke misses.
                if (segmentDistance(pos, a, e) <= 3)
                    return &item;
                continue;
            }
            if (itemRect(item, b, state.scrollX).contains(pos))
                return &item;
        }
        return nullptr;
    }
    if (placed)
        *placed = {};
    return nullptr;
}

// An expression takes precedence over the stored code. The fallback covers an unset colour, a null
// or non-numeric result and a code dwColor does not know.
QColor DwPainter::colorOf(const DwColorSpec &def, long row, const QColor &fallback) const
{
    if (!def.set)
        return fallback;
    if (!def.expression.isEmpty()) {
        const Value v = m_rows.evaluate(def.expression, row);
        if (v.isNull() || !v.isNumber())
            return fallback;
        return dwColor(v.toLong(), fallback);
    }
    return dwColor(def.code, fallback);
}

// A repeated value is hidden only inside a group: row 1 and the first row after a change at the
// innermost level show theirs even when it equals the one above.
bool DwPainter::suppressed(const DwItem &item, long row) const
{
    if (item.column < 0 || !m_model.columns[item.column].suppress || row <= 1)
        return false;
    if (!m_model.trailers.empty() && !m_rows.sameGroup(int(m_model.trailers.size()), row - 1, row))
        return false;
    return m_rows.value(row, item.column) == m_rows.value(row - 1, item.column);
}

QString DwPainter::itemText(const DwItem &item, const DwPlacedBand &band) const
{
    switch (item.kind) {
    case DwItem::Kind::Text:
        return item.text;
    case DwItem::Kind::Column:
        if (item.column < 0 || band.row < 1 || band.band->kind != DwBandKind::Detail)
            return {};
        return suppressed(item, band.row) ? QString() : m_rows.displayText(band.row, item.column);
    case DwItem::Kind::Compute: {
        if (item.expression.isEmpty())
            return {};
        const Value v = m_rows.evaluate(item.expression, computeRow(band.row, m_rows.rowCount()));
        const QString text = item.format.isEmpty() ? dwFormatValue(v, QStringLiteral("[general]"))
                                                   : dwFormatValue(v, item.format);
        // A computed field that was evaluated answers a non-null string even when empty; a null
        // one is left to fields without an expression.
        return text.isNull() ? QStringLiteral("") : text;
    }
    default:
        return {};
    }
}

// paintItem asks this only after itemText returned some text, so a column item has a valid index
// by then. A computed field is evaluated a second time here.
bool DwPainter::showsNumber(const DwItem &item, const DwPlacedBand &band) const
{
    if (item.kind == DwItem::Kind::Column) {
        const ExprType type = m_model.columns[item.column].exprType;
        return type == ExprType::Long || type == ExprType::Decimal || type == ExprType::Double;
    }
    return item.kind == DwItem::Kind::Compute
           && m_rows.evaluate(item.expression, computeRow(band.row, m_rows.rowCount())).isNumber();
}

void DwPainter::paint(QPainter &p, const DwPaintState &state) const
{
    const QColor back = colorOf(m_model.background, 0, QApplication::palette().color(QPalette::Base));
    // A transparent background falls back to the base colour, so the viewport is always filled
    // before the bands are drawn.
    p.fillRect(QRect(QPoint(0, 0), state.viewport), back.alpha() == 0 ? QApplication::palette().color(QPalette::Base) : back);
    for (const DwPlacedBand &b : page(state))
        paintBand(p, b, state);
}

void DwPainter::paintBand(QPainter &p, const DwPlacedBand &b, const DwPaintState &state) const
{
    const QRect bandRect(0, b.top, state.viewport.width(), b.height);
    const bool detail = b.band == &m_model.detail;
    const bool selected = detail && state.isSelected && state.isSelected(b.row);
    p.save();
    // Keeps objects taller than their band from drawing into the neighbouring ones.
    p.setClipRect(bandRect);
    if (selected) {
        p.fillRect(bandRect, QApplication::palette().color(QPalette::Highlight));
    } else {
        const QColor c = colorOf(b.band->color, b.row, QColor());
        if (c.isValid() && c.alpha() > 0)
            p.fillRect(bandRect, c);
    }
    for (int index : b.band->items) {
        const DwItem &item = m_model.items[index];
        if (item.visible)
            paintItem(p, item, b, state, selected);
    }
    if (m_model.grid && (detail || b.band == &m_model.header)) {
        // The grid's lines: one under every row and one at the right of every column.
        p.setPen(QColor(192, 192, 192));
        p.drawLine(0, b.top + b.height - 1, contentWidth() - state.scrollX, b.top + b.height - 1);
        for (int index : b.band->items) {
            const DwItem &item = m_model.items[index];
            if (!item.visible || (item.kind != DwItem::Kind::Column && item.kind != DwItem::Kind::Compute
                                  && item.kind != DwItem::Kind::Text))
                continue;
            // One pixel clear of the box: an item at 0 with a width of 320 units covers pixels 0
            // to 69 and its line stands at 71.
            const int x = dwUnitsToPxX(item.x + item.width) - state.scrollX + 1;
            p.drawLine(x, b.top, x, b.top + b.height - 1);
        }
    }
    p.restore();
}

void DwPainter::paintItem(QPainter &p, const DwItem &item, const DwPlacedBand &b, const DwPaintState &state,
                          bool selected) const
{
    const QRect r = itemRect(item, b, state.scrollX);
    // A line's box comes from its ends and ignores the pen width, so lines are not skipped on that
    // basis.
    if (!r.intersects(QRect(QPoint(0, 0), state.viewport)) && item.kind != DwItem::Kind::Line)
        return;
    const long row = b.row;
    switch (item.kind) {
    case DwItem::Kind::Rectangle: {
        const QColor fill = colorOf(item.background, row, QColor());
        const QColor line = colorOf(item.color, row, Qt::black);
        // Pen widths are in units: 14 gives 3 pixels, 4 would round to 0 and is raised to 1, and 0
        // means no outline.
        p.setPen(item.penWidth > 0 ? QPen(line, std::max(1, dwUnitsToPxX(item.penWidth))) : QPen(Qt::NoPen));
        p.setBrush(fill.isValid() && fill.alpha() > 0 ? QBrush(fill) : QBrush(Qt::NoBrush));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        return;
    }
    case DwItem::Kind::Line: {
        const QColor line = colorOf(item.color, row, Qt::black);
        p.setPen(QPen(line, std::max(1, dwUnitsToPxX(item.penWidth))));
        p.drawLine(QPoint(dwUnitsToPxX(item.x) - state.scrollX, b.top + dwUnitsToPxY(item.y)),
                   QPoint(dwUnitsToPxX(item.x2) - state.scrollX, b.top + dwUnitsToPxY(item.y2)));
        return;
    }
    case DwItem::Kind::Picture:
        if (!item.pixmap.isNull())
            p.drawPixmap(r, item.pixmap);
        return;
    case DwItem::Kind::Graph:
        return;
    default:
        break;
    }
    const QColor fill = colorOf(item.background, row, QColor());
    // On a selected row the item's fill is left out so that the highlight shows through.
    if (!selected && fill.isValid() && fill.alpha() > 0)
        p.fillRect(r, fill);
    drawBorder(p, r, item.border);
    if (item.kind == DwItem::Kind::Column && row == state.currentRow && item.column == state.currentColumn)
        return;   // the editor stands here
    const QString text = itemText(item, b);
    if (text.isEmpty())
        return;
    // The font has to be set before the width test below, since the painter's metrics follow its
    // current font.
    p.setFont(item.font);
    p.setPen(selected ? QApplication::palette().color(QPalette::HighlightedText)
                      : colorOf(item.color, row, Qt::black));
    QRect box = r.adjusted(1, 0, -1, 0);
    QString shown = text;
    // A number too wide for its field takes the free room beside it, else shows as "###": cutting
    // off its leading digits would show a different number.
    if (p.fontMetrics().horizontalAdvance(text) > box.width() && showsNumber(item, b)) {
        // The band reaches to the right edge of the viewport or of the content, whichever is
        // further. This needs the scroll offset added, because roomInBand subtracts it again.
        const QRect room = roomInBand(m_model, item, *b.band, box,
                                      std::max(state.viewport.width() + state.scrollX, contentWidth()), state.scrollX);
        shown = dwFitNumber(text, p.fontMetrics(), room.width(), box.width());
        // Unchanged text is drawn in the wider room; a replacement stays in the field's own box.
        if (shown == text)
            box = room;
    }
    p.drawText(box, int(item.align | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
}

} // namespace rt
