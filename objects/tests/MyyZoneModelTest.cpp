// Click zones without widgets: the slots of a picture's record as they are numbered, the zone clipboard content
// and its refusals, placing, scaling and hit testing, the picture's hint, and the image painter.
#include "foundation/Picture.h"
#include "objects/uMyyImagePainter.h"
#include "objects/uMyyZoneModel.h"
#include "platform/ByteStream.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The 30 slots written byte by byte from the format table, independent of the code under test.
std::string slotBytes(const std::vector<std::pair<int, ClickZoneRecord>> &used)
{
    // Starts from zeros so that a slot left free differs from a zeroed record only in its link:
    // the loop below writes 0xFFFFFFFF there and leaves the rectangle at zero.
    std::string out(MaxZones * 16, '\0');
    for (int s = 0; s < MaxZones; ++s)
        plat::putU32(reinterpret_cast<unsigned char *>(out.data()) + s * 16, 0xFFFFFFFFu);
    // Each record takes 16 bytes: the link at 0, four zero bytes, then left, top, width and height
    // as 16-bit values from offset 8. The casts keep the two's complement bits, so a width of -5
    // is stored as 0xFFFB and the tests can build negative sizes.
    for (const auto &[slot, z] : used) {
        auto *p = reinterpret_cast<unsigned char *>(out.data()) + slot * 16;
        plat::putU32(p, static_cast<std::uint32_t>(z.Link));
        plat::putU32(p + 4, 0);
        plat::putU16(p + 8, static_cast<std::uint16_t>(z.Left));
        plat::putU16(p + 10, static_cast<std::uint16_t>(z.Top));
        plat::putU16(p + 12, static_cast<std::uint16_t>(z.Width));
        plat::putU16(p + 14, static_cast<std::uint16_t>(z.Height));
    }
    return out;
}

ClickZoneRecord zone(std::int32_t link, int l, int t, int w, int h)
{
    return ClickZoneRecord::Make(link, {l, t, w, h});
}

TEST(ZoneSlots, LoadBackToFrontAndStoreRenumberedFromTheTopmost)
{
    // The link 0 of b is a used zone all the same, since a free slot is marked by 0xFFFFFFFF.
    // Slots 0, 5 and 29 leave gaps, which storing has to close.
    const ClickZoneRecord a = zone(0x6F000001, 1, 2, 3, 4), b = zone(0, 10, 20, 30, 40), c = zone(7, 5, 5, 50, 60);
    const auto loaded = ReadZoneSlots(slotBytes({{0, a}, {5, b}, {29, c}}));
    ASSERT_EQ(loaded.size(), 3u);
    // Slot 29 is the bottom zone, slot 0 the topmost.
    EXPECT_EQ(loaded[0].Slot, 29);
    EXPECT_EQ(loaded[0].Zone, c);
    EXPECT_EQ(loaded[1].Slot, 5);
    EXPECT_EQ(loaded[2].Slot, 0);
    EXPECT_EQ(loaded[2].Zone, a);

    // WriteZoneSlots expects the order ReadZoneSlots returns, bottom zone first. Here that is c,
    // b, a, so a goes back to slot 0, b moves from 5 to 1 and c from 29 to 2.
    std::vector<ClickZoneRecord> backToFront;
    for (const auto &l : loaded)
        backToFront.push_back(l.Zone);
    const std::string stored = WriteZoneSlots(backToFront);
    EXPECT_EQ(stored.substr(0, 3 * 16), slotBytes({{0, a}, {1, b}, {2, c}}).substr(0, 3 * 16))
        << "the topmost zone takes slot 0, the stacking order kept";
    ASSERT_EQ(stored.size(), 480u);
    for (int s = 3; s < MaxZones; ++s) {
        const ClickZoneRecord free = ClickZoneRecord::FromBytes(std::string_view(stored).substr(s * 16));
        EXPECT_TRUE(free.IsFree()) << s;
        EXPECT_EQ(free.Rect(), ZoneRect{}) << "a free slot has a zero rectangle";
    }
    EXPECT_EQ(ReadZoneSlots(stored).size(), 3u);
}

TEST(ZoneSlots, BadOrShortDataIsSkippedNeverRead)
{
    // A negative size cannot be a zone; a block cut short holds only the slots it has whole.
    const std::string bytes =
        slotBytes({{0, zone(1, 0, 0, -5, 10)}, {1, zone(2, 0, 0, 10, 10)}, {29, zone(3, 0, 0, 1, 1)}});
    // Keeps 39 bytes: slots 0 and 1 whole and 7 bytes of slot 2. Slot 0 is dropped for its width
    // of -5, and slot 29 would begin at byte 464, past the cut, so slot 1 alone is left.
    const auto loaded = ReadZoneSlots(std::string_view(bytes).substr(0, 16 * 2 + 7));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].Slot, 1);
    EXPECT_TRUE(ReadZoneSlots({}).empty());
}

TEST(ZoneSlots, OnlyThirtyZonesFindSlots)
{
    // The argument is the number of zones already there: with 29 one more fits, with 30 none does.
    EXPECT_TRUE(CanAddZone(29));
    EXPECT_FALSE(CanAddZone(30)) << "the 31st zone is refused";
    std::vector<ClickZoneRecord> many;
    // The links run from 0 for the bottom zone to 30 for the topmost, so the link tells which
    // zones got a slot. Loading returns slot 0 last, hence the check on back().
    for (int i = 0; i < 31; ++i)
        many.push_back(zone(i, i, 0, 1, 1));
    const auto loaded = ReadZoneSlots(WriteZoneSlots(many));
    ASSERT_EQ(loaded.size(), 30u);
    EXPECT_EQ(loaded.back().Zone.Link, 30) << "the topmost zone keeps slot 0";
}

TEST(ZoneClipboard, RoundTripAndRefusals)
{
    // The left of -3 is deliberate: a negative position must survive the round trip, while a
    // negative size is refused below.
    const ClickZoneRecord z = zone(0x6F000002, -3, 4, 40, 50);
    const std::string data = ZoneClipData(z);
    // Four bytes of tag, then the 16-byte record.
    ASSERT_EQ(data.size(), 20u);
    EXPECT_EQ(plat::getU32(reinterpret_cast<const unsigned char *>(data.data())), 2u);
    EXPECT_EQ(ParseZoneClipData(data), z);

    struct Case {
        const char *what;
        std::string bytes;
    };
    std::string wrongTag = data;
    wrongTag[0] = 3;
    std::string negative = ZoneClipData(zone(1, 0, 0, 10, 10));
    // Offset 4 + 14 skips the tag and reaches the record's height; 0xFFF0 reads as -16 in a signed
    // 16-bit field.
    plat::putU16(reinterpret_cast<unsigned char *>(negative.data()) + 4 + 14, 0xFFF0);
    const Case refused[] = {
        {"empty", ""},
        {"tag only", data.substr(0, 4)},
        {"record cut short", data.substr(0, 19)},
        {"first int32 not 2", wrongTag},
        {"negative height", negative},
    };
    for (const Case &c : refused)
        EXPECT_FALSE(ParseZoneClipData(c.bytes).has_value()) << c.what;
    EXPECT_EQ(ParseZoneClipData(data + "trailing"), z) << "bytes after the record are not read";
}

TEST(ZoneGeometry, NewZonesAreKeptInsideFromBeyondTheEdges)
{
    // The arguments are the mouse's x and y, then the width and height of the area. Each axis is
    // corrected by itself: at (40, 80) in 100 by 50, x stays 40 and y becomes 50 - 10 = 40.
    EXPECT_FALSE(NewZonePlace(-1, 5, 100, 50).has_value()) << "no mouse position: the zone stays where it is made";
    EXPECT_EQ(NewZonePlace(40, 20, 100, 50), (ZonePlace{40, 20}));
    EXPECT_EQ(NewZonePlace(150, 20, 100, 50), (ZonePlace{90, 20})) << "right of the edge: width - 10";
    EXPECT_EQ(NewZonePlace(40, 80, 100, 50), (ZonePlace{40, 40}));
    EXPECT_EQ(NewZonePlace(100, 50, 100, 50), (ZonePlace{100, 50})) << "on the edge itself is not beyond it";
}

TEST(ZoneGeometry, ScalingFollowsTheResizeInThousandths)
{
    struct Case {
        ZoneRect zone;
        int ow, oh, nw, nh;
        ZoneRect expected;
    };
    // The factor is truncated before it is applied, and the product again. From 300 to 100 it is
    // 100 * 1000 / 300 = 333, and 30 * 333 / 1000 gives 9, where scaling directly would give 10.
    // An old size of zero has no factor, but a new size of zero is a valid factor of 0.
    const Case cases[] = {
        {{10, 5, 20, 10}, 100, 50, 200, 100, {20, 10, 40, 20}}, // twice the size doubles everything
        {{10, 5, 20, 10}, 200, 100, 100, 50, {5, 2, 10, 5}},    // halved, truncated
        {{30, 30, 30, 30}, 300, 300, 100, 100, {9, 9, 9, 9}},   // factor 333/1000, truncated
        {{10, 5, 20, 10}, 0, 50, 200, 100, {10, 5, 20, 10}},    // no displayed width: left as it is
        {{10, 5, 20, 10}, 100, 0, 200, 100, {10, 5, 20, 10}},   {{10, 5, 20, 10}, 100, 50, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScaleZone(c.zone, c.ow, c.oh, c.nw, c.nh), c.expected) << c.ow << "x" << c.oh;
}

TEST(ZoneGeometry, TheTopmostZoneUnderAPointIsHit)
{
    // The zones overlap from 20 to 49 on both axes, so (30, 30) lies in both. The second one
    // covers 20 to 69, which leaves (70, 70) just outside.
    const std::vector<ZoneRect> zones{{0, 0, 50, 50}, {20, 20, 50, 50}};
    EXPECT_EQ(ZoneAt(zones, 30, 30), 1) << "the last zone lies on top";
    EXPECT_EQ(ZoneAt(zones, 5, 5), 0);
    EXPECT_EQ(ZoneAt(zones, 70, 70), -1) << "right and bottom edges lie outside";
    EXPECT_EQ(ZoneAt({}, 0, 0), -1);
}

TEST(ImageHint, DescriptionTitleAndComment)
{
    struct Case {
        const char *description, *title, *comment, *expected;
    };
    // A bar in the description separates the short hint from the long one, and the title is
    // appended to each part. ShortHint returns what stands before the bar, or the whole text
    // without one.
    const Case cases[] = {
        {"", "Bridge", "", "Bridge"},
        {"Page two", "Bridge", "", "Page two - Bridge"},
        {"Page two|Goes to page two", "Bridge", "", "Page two - Bridge|Goes to page two - Bridge"},
        {"", "Bridge", "note", "Bridge\r\n----------\r\nnote"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ImageHint(c.description, c.title, c.comment), c.expected) << c.description;
    EXPECT_EQ(ShortHint("a - b|long"), "a - b");
    EXPECT_EQ(ShortHint("plain"), "plain");
}

TEST(ImagePainter, StretchesThePictureAndOutlinesZonesOnlyWhenAsked)
{
    QImage source(10, 5, QImage::Format_RGB32);
    source.fill(Qt::red);
    TPicture picture;
    picture.AssignImage(source);
    QImage out(40, 20, QImage::Format_RGB32);
    out.fill(Qt::white);
    {
        // The block ends the painter before the pixels are read and before a second painter opens
        // on the same image.
        QPainter p(&out);
        PaintPlacedImage(p, &picture, QRect(0, 0, 40, 20));
    }
    EXPECT_EQ(out.pixel(39, 19), QColor(Qt::red).rgb()) << "stretched over the whole target";

    // The factor is target over displayed size, 40 / 20 = 2, so this zone should be outlined as 20
    // by 10 pixels from the top left corner.
    const std::vector<ZoneRect> zones{{0, 0, 10, 5}};
    TMyyImagePaintOptions options;
    options.ZoneOutlines = &zones;
    options.Displayed = QSize(20, 10); // the zone is measured at half the target's size
    {
        // The image is not cleared in between: the red of the first painting has to show through,
        // which proves that a null picture leaves the background alone.
        QPainter p(&out);
        PaintPlacedImage(p, nullptr, QRect(0, 0, 40, 20), options);
    }
    // Counts black pixels from the first column up to, but not including, the last, so the check
    // does not depend on which pixels of the line are black.
    const auto blackInRow = [&](int y, int from, int to) {
        int n = 0;
        for (int x = from; x < to; ++x)
            n += out.pixel(x, y) == QColor(Qt::black).rgb();
        return n;
    };
    EXPECT_GT(blackInRow(0, 0, 20), 0) << "the zone's top edge, scaled to the target";
    EXPECT_EQ(blackInRow(0, 21, 40), 0) << "nothing beyond the zone";
    // Row 10 is the first below the scaled zone, which covers rows 0 to 9.
    EXPECT_EQ(out.pixel(19, 10), QColor(Qt::red).rgb()) << "no picture: nothing drawn but the outline";
}

} // namespace
