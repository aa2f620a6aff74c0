// The lengths of a paragraph style: stored in pixels of the screen (96 per inch), shown and typed in the style's
// own unit. One place converts both ways so that a unit switch shows the same lengths and a typed length is
// stored as the nearest whole pixel count.
#pragma once

#include "document/VekObjects.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace styles {

// The six lengths of the style record, in the order of their boxes.
enum TStyleLength : int { LeftMargin, RightMargin, SpaceBefore, SpaceAfter, LineHeight, FirstLine };
constexpr int kLengthCount = 6;
// The stored length of each box: the boxes follow the record's order.
constexpr vek::StyleLength StoredLength(int box)
{
    return static_cast<vek::StyleLength>(box);
}
static_assert(StoredLength(SpaceBefore) == vek::StyleLength::Top &&
              StoredLength(FirstLine) == vek::StyleLength::FirstIndent);
// The line height of a style whose lines are as high as their text.
constexpr std::int16_t kAutoLineHeight = -32000;
constexpr int kUnitCount = 6; // centimetres, millimetres, inches, points, picas, pixels

// Pixels shown in Unit (a unit outside the list shows pixels).
double PixelsToUnit(int pixels, int unit);
// A typed length in Unit as the nearest whole pixel count, held within a 16-bit field.
std::int16_t UnitToPixels(double value, int unit);
// The pixel height of a font of Points, made positive, to the nearest whole number.
std::int16_t PointsToPixelHeight(int points);

} // namespace styles
