#include "platform/units.h"

#include <cmath>

namespace rt {

// Rounded to the nearest pixel or unit, halves away from zero, so that a round trip stays put.
int PixelsToUnits(int pixels, ConvertType type)
{
    switch (type) {
    case XPixelsToUnits:
        return int(std::lround(pixels * 32.0 / 7.0));
    case YPixelsToUnits:
        return pixels * 4;
    case XUnitsToPixels:
    case YUnitsToPixels:
        return UnitsToPixels(pixels, type);
    }
    return pixels;
}

int UnitsToPixels(int units, ConvertType type)
{
    switch (type) {
    case XUnitsToPixels:
    case XPixelsToUnits:
        return int(std::lround(units * 7.0 / 32.0));
    case YUnitsToPixels:
    case YPixelsToUnits:
        return int(std::lround(units / 4.0));
    }
    return units;
}

} // namespace rt
