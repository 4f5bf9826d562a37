#pragma once

// Laying out and painting one screen of a data window: the header pinned at the top, the detail band
// once per row from the first row in view, group trailers after the last row of each group, the
// summary after the last row, the footer pinned at the bottom. Only the rows that reach the screen
// are touched, so a screen of a million rows costs what a screen of ten does.

#include "datawindow/model.h"

#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace rt {

// What the painter needs of the rows: their number, their cells and expressions over them.
class DwRowSource
{
public:
    virtual ~DwRowSource() = default;
    virtual long rowCount() const = 0;
    virtual Value value(long row, int column) const = 0;
    virtual Value evaluate(const QString &expression, long row) const = 0;
    // True when rows a and b (both in view) belong to the same group at every level up to `level`.
    virtual bool sameGroup(int level, long a, long b) const = 0;
    // The text a column shows in a row when it is not being edited.
    virtual QString displayText(long row, int column) const = 0;
};

// One band placed on the screen.
struct DwPlacedBand
{
    const DwModelBand *band = nullptr;
    long row = 0;       // detail: its row; trailer: the group's last row; others: 0
    int top = 0;        // viewport pixels
    int height = 0;
};

struct DwPaintState
{
    long firstRow = 1;              // the row at the top of the detail area
    int scrollX = 0;                // pixels scrolled to the right
    QSize viewport;
    long currentRow = 0;
    int currentColumn = -1;         // column index being edited (skipped when painting)
    std::function<bool(long)> isSelected;
};

class DwPainter
{
public:
    DwPainter(const DwModel &model, const DwRowSource &rows) : m_model(model), m_rows(rows) {}

    // The bands that reach the screen, top to bottom.
    std::vector<DwPlacedBand> page(const DwPaintState &state) const;
    // The largest first row that still fills the screen (the vertical scroll range).
    long lastFirstRow(int viewportHeight) const;
    // How many rows fit on a screen from `firstRow`.
    long rowsOnPage(const DwPaintState &state) const;
    int contentWidth() const;       // pixels

    void paint(QPainter &painter, const DwPaintState &state) const;

    // The box of an item within a placed band, in viewport pixels.
    QRect itemRect(const DwItem &item, const DwPlacedBand &band, int scrollX) const;
    // The topmost visible item under a viewport point, and the placed band it lies in.
    const DwItem *itemAt(const DwPaintState &state, const QPoint &pos, DwPlacedBand *band) const;

    // The text an item shows in a band (columns: their display text; computed fields: their value).
    QString itemText(const DwItem &item, const DwPlacedBand &band) const;

private:
    void paintBand(QPainter &p, const DwPlacedBand &band, const DwPaintState &state) const;
    void paintItem(QPainter &p, const DwItem &item, const DwPlacedBand &band, const DwPaintState &state,
                   bool selected) const;
    QColor colorOf(const DwColorSpec &def, long row, const QColor &fallback) const;
    bool suppressed(const DwItem &item, long row) const;
    bool showsNumber(const DwItem &item, const DwPlacedBand &band) const;

    const DwModel &m_model;
    const DwRowSource &m_rows;
};

} // namespace rt
