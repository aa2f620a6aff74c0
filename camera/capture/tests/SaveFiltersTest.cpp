// The save filters: every one keeps the picture's size and format, the ones with an exact meaning do exactly
// that, and an index outside the table leaves the picture alone.
#include "camera/capture/SaveFilters.h"

#include <QImage>
#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace cam;

namespace {

// Builds the same picture at each call, because the generator starts from a fixed seed; the tests
// rely on this when they compare a filtered copy with a fresh Sample(). Neither 37 nor 23 is a
// multiple of 15, so the mosaic check also meets cut-off blocks at the right and bottom edges.
QImage Sample()
{
    QImage img(37, 23, QImage::Format_RGB32);
    std::mt19937 rng(11);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x * 7 & 255, (y * 11 + rng() % 30) & 255, rng() % 256));
    // A known dark grey in the corner, since the Replace Colors check below expects exactly this
    // pixel to turn yellow.
    img.setPixel(0, 0, qRgb(10, 10, 10));
    return img;
}

QImage Filtered(int index)
{
    QImage img = Sample();
    ApplyFilter(img, index);
    return img;
}

} // namespace

TEST(SaveFilters, EveryFilterKeepsSizeAndFormatAndNamesAreTheTable)
{
    ASSERT_EQ(SaveFilterNames().size(), 26u);
    EXPECT_EQ(SaveFilterNames()[0], "None");
    EXPECT_EQ(SaveFilterNames()[19], "Replace Colors");
    EXPECT_EQ(SaveFilterNames()[25], "Twist");
    for (int i = 0; i < kSaveFilterCount; ++i) {
        const QImage img = Filtered(i);
        EXPECT_EQ(img.size(), Sample().size()) << i;
        EXPECT_EQ(img.format(), Sample().format()) << i;
        // Index 0 is "None" and must return the picture unchanged, so only the later filters have
        // to make a difference.
        if (i > 0) {
            EXPECT_NE(img, Sample()) << SaveFilterNames()[static_cast<std::size_t>(i)];
        }
        EXPECT_EQ(Filtered(i), img) << "the same frame gives the same picture: " << i;
    }
    for (int outside : {0, -1, 26, 1000})
        EXPECT_EQ(Filtered(outside), Sample()) << outside;
}

TEST(SaveFilters, FiltersWithAnExactMeaningDoExactlyThat)
{
    const QImage src = Sample();
    QImage twice = Filtered(13);
    ApplyFilter(twice, 13);
    EXPECT_EQ(twice, src); // Negative twice
    twice = Filtered(9);
    ApplyFilter(twice, 9);
    EXPECT_EQ(twice, src); // Flip twice
    // Flip mirrors top to bottom: with 23 rows, the new pixel (0, 0) is the old (0, 22).
    EXPECT_EQ(Filtered(9).pixel(0, 0), src.pixel(0, src.height() - 1));

    const QImage yellow = Filtered(19);
    EXPECT_EQ(yellow.pixel(0, 0), qRgb(255, 255, 0));

    std::set<int> levels;
    const QImage poster = Filtered(18);
    for (int y = 0; y < poster.height(); ++y)
        for (int x = 0; x < poster.width(); ++x)
            levels.insert(qRed(poster.pixel(x, y)));
    EXPECT_LE(levels.size(), 3u);

    const QImage bright = Filtered(4), eroded = Filtered(8), mosaic = Filtered(11);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            EXPECT_GE(qGreen(bright.pixel(x, y)), qGreen(src.pixel(x, y)));
            EXPECT_LE(qGreen(eroded.pixel(x, y)), qGreen(src.pixel(x, y)));
            // Integer division finds the top left corner of the 15 x 15 block: x = 22 gives 15,
            // and the last column, 36, gives 30.
            EXPECT_EQ(mosaic.pixel(x, y), mosaic.pixel(x / 15 * 15, y / 15 * 15));
        }
}
