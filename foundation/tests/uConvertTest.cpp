/*
 * Checks ConvertMeasure, which turns a length in one of six units into another in single
 * precision. Conversions to and from pixels depend on a program-wide resolution, so the fixture
 * saves it before each test and puts it back afterwards. Known lengths come first, then rules that
 * hold over all pairs of units, such as zero staying zero and round trips coming back. The rest
 * covers unknown units, other resolutions and the fallback results when the arithmetic fails.
 */
#include "foundation/uConvert.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// Loops over this list twice cover all 36 pairs. A unit added to the enumeration belongs here too,
// and the test of outside values takes 6 as the first number that is no unit.
constexpr TUnitOfMeasure kUnits[] = {umCentimetres, umMillimeters, umInches, umPoints, umPica, umPixel};

// Restores the captured screen resolution that a test changes.
class ConvertMeasureTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = PixelsPerInch(); }
    void TearDown() override { SetPixelsPerInch(saved_); }

private:
    int saved_ = 96;
};

} // namespace

TEST_F(ConvertMeasureTest, TheScreenHas96PixelsPerInch)
{
    // The pixel rows of the next test are worked out for this resolution.
    EXPECT_EQ(PixelsPerInch(), 96);
}

TEST_F(ConvertMeasureTest, EveryHubGivesTheExpectedLength)
{
    struct Case {
        TUnitOfMeasure from, to;
        float value, expected;
    };
    // Values follow from 72 points, 12 picas, 25.4 mm and 96 pixels to the inch. One centimetre to
    // points, for example, is 10 mm / 25.4 * 72 = 28.346457.
    const Case cases[] = {
        // A pica is 6 points, 1/12 inch.
        {umInches, umPica, 1.0f, 12.0f},
        {umPica, umPoints, 1.0f, 6.0f},
        {umPica, umInches, 12.0f, 1.0f},
        {umPica, umPixel, 1.0f, 8.0f},
        {umPoints, umPica, 3.0f, 0.5f},
        {umInches, umPoints, 1.0f, 72.0f},
        {umPoints, umInches, 36.0f, 0.5f},
        // Metric through millimetres.
        {umCentimetres, umMillimeters, 1.0f, 10.0f},
        {umMillimeters, umCentimetres, 10.0f, 1.0f},
        {umInches, umMillimeters, 1.0f, 25.4f},
        {umInches, umCentimetres, 1.0f, 2.54f},
        {umCentimetres, umInches, 2.54f, 1.0f},
        {umMillimeters, umPoints, 25.4f, 72.0f},
        {umMillimeters, umPica, 25.4f, 12.0f},
        {umPoints, umMillimeters, 1.0f, 0.35277778f},
        {umCentimetres, umPoints, 1.0f, 28.346457f},
        // Pixels at 96 per inch.
        {umInches, umPixel, 1.0f, 96.0f},
        {umPoints, umPixel, 72.0f, 96.0f},
        {umMillimeters, umPixel, 25.4f, 96.0f},
        {umCentimetres, umPixel, 2.54f, 96.0f},
        {umPixel, umInches, 96.0f, 1.0f},
        {umPixel, umPoints, 96.0f, 72.0f},
        {umPixel, umPica, 96.0f, 12.0f},
        {umPixel, umMillimeters, 96.0f, 25.4f},
        {umPixel, umCentimetres, 96.0f, 2.54f},
        // Negative lengths (indents) convert like positive ones.
        {umInches, umCentimetres, -1.0f, -2.54f},
        {umPixel, umPoints, -4.0f, -3.0f},
    };
    // EXPECT_FLOAT_EQ accepts a difference of four units in the last place, which leaves room for
    // rounding in lengths such as 2.54.
    for (const auto &c : cases)
        EXPECT_FLOAT_EQ(ConvertMeasure(c.from, c.to, c.value), c.expected) << c.from << "->" << c.to << " " << c.value;
    // The stored rulers count on these exactly.
    EXPECT_EQ(ConvertMeasure(umInches, umPica, 1.0f), 12.0f);
    EXPECT_EQ(ConvertMeasure(umPica, umPoints, 1.0f), 6.0f);
    EXPECT_EQ(ConvertMeasure(umInches, umPixel, 1.0f), 96.0f);
}

TEST_F(ConvertMeasureTest, ZeroStaysZeroAndSameUnitStaysPut)
{
    for (auto from : kUnits) {
        for (auto to : kUnits) {
            EXPECT_EQ(ConvertMeasure(from, to, 0.0f), 0.0f) << from << "->" << to;
            // Negative zero compares equal to zero, so only the sign bit shows that the sign
            // survived.
            EXPECT_TRUE(std::signbit(ConvertMeasure(from, to, -0.0f))) << from << "->" << to;
        }
        // The same unit must give back exactly the same value. A detour through another unit could
        // round 3.3 or push a very large value out of range.
        for (float v : {1.0f, 3.3f, -12.7f, 0.1f, 1e30f, 1e-30f})
            EXPECT_EQ(ConvertMeasure(from, from, v), v) << from << " " << v;
    }
}

TEST_F(ConvertMeasureTest, RoundTripsComeBackWithinSinglePrecision)
{
    for (auto from : kUnits)
        for (auto to : kUnits)
            for (float v : {1.0f, 0.5f, 2.54f, 7.25f, 123.456f, -42.0f, 1e-3f, 8.5e5f}) {
                const float there = ConvertMeasure(from, to, v);
                const float back = ConvertMeasure(to, from, there);
                // The tolerance grows with the value, so 1e-3 and 8.5e5 are held to the same
                // relative precision. For 123.456 it is about 0.000025.
                EXPECT_NEAR(back, v, std::fabs(v) * 2e-7f) << from << "->" << to << " " << v;
            }
}

TEST_F(ConvertMeasureTest, UnitsOutsideTheEnumerationLeaveTheValue)
{
    const TUnitOfMeasure outside[] = {static_cast<TUnitOfMeasure>(6), static_cast<TUnitOfMeasure>(-1),
                                      static_cast<TUnitOfMeasure>(255)};
    for (auto bad : outside) {
        for (auto good : kUnits) {
            // One unknown unit on either side is enough to return the value unconverted.
            EXPECT_EQ(ConvertMeasure(bad, good, 2.5f), 2.5f);
            EXPECT_EQ(ConvertMeasure(good, bad, 2.5f), 2.5f);
            EXPECT_EQ(ConvertMeasure(bad, good, 0.0f), 0.0f);
        }
        EXPECT_EQ(ConvertMeasure(bad, bad, -7.0f), -7.0f);
    }
}

TEST_F(ConvertMeasureTest, TheCapturedResolutionIsUsedForPixels)
{
    // The resolution counts at the time of the call: an inch, or 72 points, is now 120 pixels.
    SetPixelsPerInch(120);
    EXPECT_FLOAT_EQ(ConvertMeasure(umInches, umPixel, 1.0f), 120.0f);
    EXPECT_FLOAT_EQ(ConvertMeasure(umPixel, umPoints, 120.0f), 72.0f);
    EXPECT_FLOAT_EQ(ConvertMeasure(umMillimeters, umPixel, 25.4f), 120.0f);
}

TEST_F(ConvertMeasureTest, FailedArithmeticGivesTheFallbackResults)
{
    // The millimetre-to-pixel product does not fit a single: 1.0.
    EXPECT_EQ(ConvertMeasure(umMillimeters, umPixel, FLT_MAX), 1.0f);
    // -1e38 cm is -1e39 mm, beyond the single range of about 3.4e38. The fallback is a positive
    // 1.0 even for a negative length.
    EXPECT_EQ(ConvertMeasure(umCentimetres, umPixel, -1e38f), 1.0f);
    // Any other result too large for a single leaves the value as it was.
    EXPECT_EQ(ConvertMeasure(umInches, umPoints, FLT_MAX), FLT_MAX);
    EXPECT_EQ(ConvertMeasure(umCentimetres, umMillimeters, 1e38f), 1e38f);
    // This overflows too, as -1e38 * 8, but picas keep the value where the metric units give 1.0.
    EXPECT_EQ(ConvertMeasure(umPica, umPixel, -1e38f), -1e38f);
    // Not a number or infinite: returned as given.
    EXPECT_TRUE(std::isnan(ConvertMeasure(umInches, umPoints, std::numeric_limits<float>::quiet_NaN())));
    // Infinite input is not treated as an overflow, or this pair of units would give 1.0.
    EXPECT_EQ(ConvertMeasure(umMillimeters, umPixel, std::numeric_limits<float>::infinity()),
              std::numeric_limits<float>::infinity());

    // A division by no pixels per inch fails: the value stays.
    SetPixelsPerInch(0);
    EXPECT_EQ(ConvertMeasure(umPixel, umMillimeters, 50.0f), 50.0f);
    EXPECT_EQ(ConvertMeasure(umPixel, umCentimetres, 50.0f), 50.0f);
    EXPECT_EQ(ConvertMeasure(umPixel, umPoints, 50.0f), 50.0f);
    EXPECT_EQ(ConvertMeasure(umPixel, umInches, 50.0f), 50.0f);
    // Towards pixels the resolution is a factor, not a divisor, so zero is a regular result and no
    // fallback applies.
    EXPECT_EQ(ConvertMeasure(umMillimeters, umPixel, 50.0f), 0.0f);
}
