/*
 * Converts style lengths between whole screen pixels and the listed units, treating an unknown
 * unit as pixels.
 */
#include "writer/dialogs/styles/StyleMeasures.h"

#include "foundation/uConvert.h"

#include <algorithm>
#include <cmath>

namespace styles {

namespace {

TUnitOfMeasure unitOf(int unit)
{
    return unit >= 0 && unit < kUnitCount ? static_cast<TUnitOfMeasure>(unit) : umPixel;
}

std::int16_t toField(double pixels)
{
    // NaN and infinity have no defined rounding, so they become 0; other values are rounded and
    // held in range, so 40000 is stored as 32767.
    if (!std::isfinite(pixels))
        return 0;
    return static_cast<std::int16_t>(std::clamp(std::lround(pixels), -32767L, 32767L));
}

} // namespace

double PixelsToUnit(int pixels, int unit)
{
    return ConvertMeasure(umPixel, unitOf(unit), static_cast<float>(pixels));
}

std::int16_t UnitToPixels(double value, int unit)
{
    if (value == 0)
        return 0; // the converter gives zero back unchanged, and so do we
    return toField(ConvertMeasure(unitOf(unit), umPixel, static_cast<float>(value)));
}

std::int16_t PointsToPixelHeight(int points)
{
    return toField(std::fabs(static_cast<double>(ConvertMeasure(umPoints, umPixel, static_cast<float>(points)))));
}

} // namespace styles
