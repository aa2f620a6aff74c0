#include "foundation/uConvert.h"

#include "platform/Services.h"

#include <cmath>

namespace {

// The pixels per inch of pixel lengths: 96 on this platform; a test may set another in its own services.
struct ScreenResolution : plat::Service {
    int pixelsPerInch = 96;
};

constexpr long double kInchesPerMillimetre = 1.0L / 25.4L;
constexpr long double kMillimetresPerInch = 25.4L;
constexpr long double kPointsPerInch = 72.0L;
constexpr long double kInchesPerPoint = 1.0L / 72.0L;
// A pica in this system is 6 points (1/12 inch), not the printer's 12: stored documents and rulers count on it.
constexpr long double kPointsPerPica = 6.0L;
constexpr long double kPicasPerPoint = 1.0L / 6.0L;
constexpr long double kMillimetresPerCentimetre = 10.0L;
constexpr long double kCentimetresPerMillimetre = 0.1L;

// The smallest magnitude that no longer rounds to a finite single (halfway between the largest single and 2^128).
constexpr long double kSingleOverflow = 0x1.ffffffp+127L;

bool validUnit(TUnitOfMeasure unit)
{
    return unit >= umCentimetres && unit <= umPixel;
}

// Storing the extended result in a single is where an overflow would fail.
bool fitsSingle(long double value)
{
    return std::isfinite(value) && std::fabs(value) < kSingleOverflow;
}

float toSingle(long double value, float onFailure)
{
    return fitsSingle(value) ? static_cast<float>(value) : onFailure;
}

// From the points hub to any unit but pixels.
long double fromPoints(long double points, TUnitOfMeasure to)
{
    switch (to) {
    case umInches: return points * kInchesPerPoint;
    case umPica: return points * kPicasPerPoint;
    default: return points;
    }
}

} // namespace

int PixelsPerInch()
{
    return plat::services().Get<ScreenResolution>().pixelsPerInch;
}

void SetPixelsPerInch(int pixelsPerInch)
{
    plat::services().Get<ScreenResolution>().pixelsPerInch = pixelsPerInch;
}

float ConvertMeasure(TUnitOfMeasure From, TUnitOfMeasure To, float Value)
{
    if (Value == 0.0f || !validUnit(From) || !validUnit(To) || !std::isfinite(Value))
        return Value;
    const long double value = Value;
    // Looked up only where pixels take part: the lookup takes the services' lock.
    const long double pixelsPerInch = From == umPixel || To == umPixel ? PixelsPerInch() : 0;

    switch (From) {
    case umCentimetres:
    case umMillimeters: {
        const long double mm = From == umCentimetres ? value * kMillimetresPerCentimetre : value;
        switch (To) {
        case umCentimetres: return toSingle(mm * kCentimetresPerMillimetre, Value);
        case umMillimeters: return toSingle(mm, Value);
        case umPixel: // an overflowing product has always given 1.0 here, unlike every other conversion
            return toSingle(mm * kInchesPerMillimetre * pixelsPerInch, 1.0f);
        default: return toSingle(fromPoints(mm * kInchesPerMillimetre * kPointsPerInch, To), Value);
        }
    }
    case umInches:
    case umPoints:
    case umPica: {
        const long double points = From == umInches ? value * kPointsPerInch
                                   : From == umPica ? value * kPointsPerPica
                                                    : value;
        switch (To) {
        case umCentimetres:
        case umMillimeters: {
            const long double mm = points * kInchesPerPoint * kMillimetresPerInch;
            return toSingle(To == umCentimetres ? mm * kCentimetresPerMillimetre : mm, Value);
        }
        case umPixel: return toSingle(points * kInchesPerPoint * pixelsPerInch, Value);
        default: return toSingle(fromPoints(points, To), Value);
        }
    }
    case umPixel:
        switch (To) {
        case umPixel: return Value;
        case umCentimetres:
        case umMillimeters: {
            // A division by a zero pixels-per-inch fails; the value then stays as it was.
            const long double mm = value / pixelsPerInch * kMillimetresPerInch;
            return toSingle(To == umCentimetres ? mm * kCentimetresPerMillimetre : mm, Value);
        }
        default: return toSingle(fromPoints(value / pixelsPerInch * kPointsPerInch, To), Value);
        }
    }
    return Value;
}
