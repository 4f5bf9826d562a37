#pragma once

// Window units, the unit of every position and size the windows are designed in:
// x px = units × 7/32, y px = units / 4 (at 96 dpi; Qt's scaling covers high-dpi screens).

#include <QPoint>
#include <QRect>
#include <QSize>

namespace rt {

enum ConvertType { XPixelsToUnits, YPixelsToUnits, XUnitsToPixels, YUnitsToPixels };

int PixelsToUnits(int pixels, ConvertType type);
int UnitsToPixels(int units, ConvertType type);

inline int xPixels(int units) { return UnitsToPixels(units, XUnitsToPixels); }
inline int yPixels(int units) { return UnitsToPixels(units, YUnitsToPixels); }
inline int xUnits(int pixels) { return PixelsToUnits(pixels, XPixelsToUnits); }
inline int yUnits(int pixels) { return PixelsToUnits(pixels, YPixelsToUnits); }

inline QRect unitsToPixels(int x, int y, int width, int height)
{
    return QRect(xPixels(x), yPixels(y), xPixels(width), yPixels(height));
}
inline QSize unitsToPixels(QSize units) { return QSize(xPixels(units.width()), yPixels(units.height())); }
inline QPoint unitsToPixels(QPoint units) { return QPoint(xPixels(units.x()), yPixels(units.y())); }
inline QSize pixelsToUnits(QSize pixels) { return QSize(xUnits(pixels.width()), yUnits(pixels.height())); }
inline QPoint pixelsToUnits(QPoint pixels) { return QPoint(xUnits(pixels.x()), yUnits(pixels.y())); }

} // namespace rt
