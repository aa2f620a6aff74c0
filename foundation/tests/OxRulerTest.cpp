/*
 * Checks the ruler's calculations and its background tile without any widget on screen. The scale
 * tests set up a TOxRulerModel, ask Scale for ticks and numbers and compare them with tables
 * worked out for 96 pixels per inch. The rest covers which sides a ruler may be aligned to, where
 * the first background tile starts, and how a tile mixes picture and colour.
 */
#include "foundation/OxRuler.h"

#include "foundation/ColorIdents.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

std::vector<int> numberValues(const TOxRulerScale &s)
{
    std::vector<int> v;
    for (const TOxRulerNumber &n : s.Numbers)
        v.push_back(n.Value);
    return v;
}

std::vector<int> numberPositions(const TOxRulerScale &s)
{
    std::vector<int> v;
    for (const TOxRulerNumber &n : s.Numbers)
        v.push_back(n.Pos);
    return v;
}

} // namespace

// At 96 pixels per inch (the tests' screen).
TEST(RulerScale, TicksAndNumbersByUnit)
{
    ASSERT_EQ(PixelsPerInch(), 96);
    struct Case {
        TUnitOfMeasure unit;
        int divisions; // 0: the unit's own
        int start, size;
        int ticks;
        std::vector<int> positions, values;
    };
    // In the first row a millimetre is 96 / 25.4 = 3.78 pixels, so 10, 20, 30 and 40 fall at 37,
    // 75, 113 and 151, cut to whole pixels, and the 52nd tick is at 196. A start of 20 shifts the
    // positions, not the values.
    const Case cases[] = {
        // A tick per millimetre (3.78 pixels), numbered every 10; 40 is the last whose next number still fits.
        {umMillimeters, 0, 0, 200, 52, {37, 75, 113, 151}, {10, 20, 30, 40}},
        {umMillimeters, 0, 20, 200, 52, {57, 95, 133, 171}, {10, 20, 30, 40}},
        {umCentimetres, 0, 0, 200, 52, {37, 75, 113, 151}, {1, 2, 3, 4}},
        // Whole pixels per tick for the inch-based units: 96 div 12 = 8.
        {umInches, 0, 0, 300, 37, {96, 192}, {1, 2}},
        {umPoints, 0, 0, 300, 37, {96, 192}, {72, 144}},
        {umPica, 0, 0, 300, 37, {96, 192}, {12, 24}},
        // 100 pixels a unit; at 200 the band's end the second number would not fit.
        {umPixel, 0, 0, 200, 19, {}, {}},
        {umPixel, 0, 0, 201, 19, {100}, {100}},
        // Fewer than 2 divisions are drawn as 2: a tick every 50 pixels, every second one numbered.
        {umPixel, 1, 0, 300, 5, {100}, {100}},
    };
    for (const Case &c : cases) {
        TOxRulerModel m;
        m.SetUnitOfMeasure(c.unit);
        // After the unit, since a change of unit sets the divisions too.
        if (c.divisions)
            m.SetDivisions(c.divisions);
        m.SetWindowStartOfs(c.start);
        m.SetWindowSize(c.size);
        const TOxRulerScale s = m.Scale({});
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " size " << c.size);
        EXPECT_EQ(int(s.Ticks.size()), c.ticks);
        EXPECT_EQ(numberPositions(s), c.positions);
        EXPECT_EQ(numberValues(s), c.values);
        ASSERT_FALSE(s.Ticks.empty());
        EXPECT_GT(s.Ticks.front().Pos, c.start) << "no tick at the band's start";
        // The band's last pixel stays free as well: with 200 pixels and a tick every 10 the last
        // one is at 190.
        EXPECT_LT(s.Ticks.back().Pos, c.start + c.size - 1);
    }
}

TEST(RulerScale, MarkKindSetsTheSideTicksGrowFromAndWhereNumbersStand)
{
    TOxRulerModel m; // millimetres: tick 5 is a half unit, tick 10 a whole one
    struct Case {
        TMarkKind kind;
        // Position, start and end across the ruler, dark or not: {18, 15, 8, true} runs from 15 up
        // to 8 at position 18. Half ticks go 2 pixels past the middle, whole ones to the band's
        // far edge.
        TOxRulerTick plain, half, whole;
        // For posA this is the band's inset, 3; for posB it leaves 5 pixels below the number: 20 -
        // 8 - 5 = 7.
        int numberTop;
    };
    // Thickness 20, band inset 3, numbers 8 pixels high; the middle is 10.
    const Case cases[] = {
        {posA, {3, 15, 10, false}, {18, 15, 8, true}, {37, 15, 3, true}, 3},
        {posB, {3, 4, 10, false}, {18, 4, 12, true}, {37, 4, 16, true}, 7},
    };
    for (const Case &c : cases) {
        const TOxRulerScale s = m.Scale({20, 3, c.kind, 8});
        SCOPED_TRACE(c.kind == posA ? "posA" : "posB");
        ASSERT_GE(s.Ticks.size(), 10u);
        EXPECT_EQ(s.Ticks[0], c.plain);
        EXPECT_EQ(s.Ticks[4], c.half);
        EXPECT_EQ(s.Ticks[9], c.whole);
        ASSERT_FALSE(s.Numbers.empty());
        EXPECT_EQ(s.Numbers[0], (TOxRulerNumber{37, c.numberTop, 10}));
    }
}

TEST(RulerAlign, EachOrientationKeepsToItsSides)
{
    EXPECT_TRUE(RulerAcceptsAlign(rbHorizontal, TAlign::alTop));
    EXPECT_TRUE(RulerAcceptsAlign(rbHorizontal, TAlign::alBottom));
    EXPECT_FALSE(RulerAcceptsAlign(rbHorizontal, TAlign::alLeft));
    EXPECT_FALSE(RulerAcceptsAlign(rbHorizontal, TAlign::alClient));
    EXPECT_TRUE(RulerAcceptsAlign(rbVertical, TAlign::alRight));
    EXPECT_FALSE(RulerAcceptsAlign(rbVertical, TAlign::alTop));
    EXPECT_TRUE(RulerAcceptsAlign(rbVertical, TAlign::alNone));
}

TEST(RulerBackground, TilesStartAtOrBeforeTheCornerOnTheAlignedGrid)
{
    struct Case {
        QPoint corner, alignTo, start;
    };
    // Grid lines run through -alignTo, 16 apart. For corner (20, 17) and alignTo (5, 3) the lines
    // in x are -5, 11, 27, so the tile starts at 11, and in y -3, 13, 29, so at 13. Negative
    // corners round down too: -9 gives -16, not 0.
    const Case cases[] = {
        {{0, 0}, {0, 0}, {0, 0}},     {{0, 0}, {5, 3}, {-5, -3}},     {{20, 17}, {5, 3}, {11, 13}},
        {{3, 0}, {-20, 0}, {-12, 0}}, {{-9, -1}, {0, 0}, {-16, -16}},
    };
    for (const Case &c : cases) {
        const QPoint start = TileStart(c.corner, QSize(16, 16), c.alignTo);
        EXPECT_EQ(start, c.start) << c.corner.x() << "," << c.corner.y() << " aligned to " << c.alignTo.x();
    }
}

TEST(RulerBackground, TransparentTileShowsTheColourWhereThePictureHasItsKeyColour)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(QColor(0, 255, 0)); // the key: its bottom-left pixel
    picture.setPixel(1, 1, qRgb(10, 20, 30));
    TOxBackground b;
    b.SetPicture(picture);
    EXPECT_EQ(b.Tile(clRed).pixel(0, 0), qRgb(0, 255, 0)) << "opaque unless asked";
    b.SetTransparent(true);
    EXPECT_EQ(b.Tile(clRed).pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(b.Tile(clRed).pixel(1, 1), qRgb(10, 20, 30));
    EXPECT_EQ(b.Tile(clBlue).pixel(3, 3), qRgb(0, 0, 255)) << "a new colour makes a new tile";
    // The bottom-left pixel now has the colour of (1, 1), so that colour becomes the key: (1, 1)
    // turns blue and the former key at (0, 0) stays green.
    picture.setPixel(0, 3, qRgb(10, 20, 30));
    b.SetPicture(picture);
    EXPECT_EQ(b.Tile(clBlue).pixel(1, 1), qRgb(0, 0, 255)) << "a new picture, a new key";
    EXPECT_EQ(b.Tile(clBlue).pixel(0, 0), qRgb(0, 255, 0));

    // Without a picture the colour fills the rectangle.
    TOxBackground none;
    QImage out(10, 10, QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    none.Paint(p, QRect(2, 2, 5, 5), clRed, {});
    p.end();
    EXPECT_EQ(out.pixel(2, 2), qRgb(255, 0, 0));
    // A rectangle of 5 pixels from 2 covers 2 to 6, so 6 is the last coloured pixel and 7 stays
    // black.
    EXPECT_EQ(out.pixel(6, 6), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(7, 7), qRgb(0, 0, 0));
}
