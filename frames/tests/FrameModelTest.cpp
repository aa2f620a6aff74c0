// Frame records and trees without widgets: the sharing of a frame's space (the 400-pixel example among others), the
// older 48-byte record, trees read from records with every size, length and depth checked, and the FRAMESET text
// and frame-set block written from a tree.
#include "document/EngineServices.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "foundation/ColorIdents.h"
#include "frames/tests/FrameRecords.h"
#include "frames/uVekCorniceModel.h"
#include "frames/uVekCorniceWrite.h"
#include "platform/ByteStream.h"
#include "testing/DocumentBuilder.h"

#include <gtest/gtest.h>

namespace {

using testing_support::DocumentBuilder;
using testing_support::le32;
using testing_support::record;

TFrameRecord sized(std::uint8_t kind, std::int32_t percent, std::int32_t pixels)
{
    TFrameRecord r;
    r.SizeKindValue = kind;
    r.SizePercent = percent;
    r.SizePixels = pixels;
    return r;
}

TEST(FrameModelTest, ThreeColumnsOfPixelsPercentAndRestShareFourHundredPixels)
{
    TFrameRecord px = sized(TFrameRecord::Pixels, 0, 100), pc = sized(TFrameRecord::Percent, 50, 20),
                 rest = sized(TFrameRecord::Rest, 0, 20);
    const std::vector<int> sizes = ArrangeChildSizes({{0, &px}, {0, &pc}, {0, &rest}}, QSize(400, 300), 3);
    EXPECT_EQ(sizes, (std::vector<int>{100, 197, 97}));
    EXPECT_EQ(px.SizePercent, 25); // 100 x 100 div 394
    EXPECT_EQ(px.SizePixels, 100);
}

TEST(FrameModelTest, SharingCoversCrowdedAndDegenerateFrames)
{
    struct Case {
        const char *what;
        std::vector<TFrameRecord> children;
        int edgeMode;
        QSize frame;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // Pixel frames needing more than there is shrink in proportion: 300 + 300 in 200 - 3.
        {"crowded", {sized(1, 0, 300), sized(1, 0, 300)}, 1, {100, 200}, {98, 98}},
        // Percents above what is left: the rest frame keeps 1 percent, the percent frames share the remainder
        // (148.5 each, rounded to even) and no frame reaches past the parent.
        {"over 100 percent", {sized(0, 80, 0), sized(0, 80, 0), sized(2, 0, 0)}, 0, {306, 50}, {148, 148, 3}},
        // A frame narrower than its bars divides nothing by zero.
        {"no room", {sized(1, 0, 50), sized(0, 50, 0), sized(2, 0, 0)}, 0, {4, 50}, {0, 0, 0}},
        // Percent children whose percents add up to nothing get nothing.
        {"zero percents", {sized(0, 0, 0), sized(0, 0, 0)}, 0, {103, 50}, {0, 0}},
        // Neither rows nor columns: no sizes.
        {"other mode", {sized(0, 50, 0), sized(2, 0, 0)}, 3, {100, 100}, {-1, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TFrameRecord> records = c.children;
        std::vector<TChildSizing> sizing;
        for (TFrameRecord &r : records)
            sizing.push_back({c.edgeMode, &r});
        EXPECT_EQ(ArrangeChildSizes(sizing, c.frame, 3), c.expected);
    }
    // Sizes read from a file cannot overflow the arithmetic.
    TFrameRecord huge = sized(1, 0, INT32_MAX), other = sized(0, INT32_MAX, 0);
    const std::vector<int> sizes = ArrangeChildSizes({{0, &huge}, {0, &other}}, QSize(500, 10), 3);
    EXPECT_GE(sizes[0], 0);
    EXPECT_LE(sizes[0], 497);
}

TEST(FrameModelTest, SizeFromBoundsIsTheShareOfTheParentLessItsBars)
{
    TFrameRecord r;
    SizeFromBounds(r, 0, QSize(97, 40), QSize(400, 300), 3, 3);
    EXPECT_EQ(r.SizePixels, 97);
    EXPECT_EQ(r.SizePercent, 24); // 97 x 100 div 394
    SizeFromBounds(r, 1, QSize(97, 40), QSize(400, 5), 3, 3);
    EXPECT_EQ(r.SizePixels, 40);
    EXPECT_EQ(r.SizePercent, 24); // a parent no larger than its bars: the percent stays
    SizeFromBounds(r, 2, QSize(97, 40), QSize(400, 300), 3, 3);
    EXPECT_EQ(r.SizePercent, 100);
}

TEST(FrameModelTest, ARecordWritesAndReadsBackByteForByte)
{
    const std::string bytes = record(7, -1, "Pag3", 1, 3, 2, 33, 120, 0, 1, 0, 5);
    TFrameRecord r;
    r.Read(bytes);
    EXPECT_EQ(r.Write(), bytes);
    EXPECT_EQ(r.Name(), "Pag3");
    EXPECT_EQ(r.SizePixels, 120);
    EXPECT_EQ(r.BarColor, 0xC0C0C0);

    TFrameRecord fresh;
    EXPECT_EQ(fresh.Write().size(), 58u);
    EXPECT_EQ(fresh.ParentId, -1);
    EXPECT_EQ(fresh.Page, -1);
    EXPECT_EQ(fresh.SizePercent, 100);
    EXPECT_EQ(fresh.BarColor, clBtnFace);
    fresh.SetName("A name much longer than nineteen");
    EXPECT_EQ(fresh.Name(), "A name much longer ");
}

TEST(FrameModelTest, A48ByteRecordReadsWithTheDefaultsOfOlderDocuments)
{
    std::string old = record(1, -1, "Old", 0, 4, 1, 60, 99, 1, 1, 1, 9).substr(0, 48);
    std::optional<TFrameNode> tree = ReadFrameTree(old, 48);
    ASSERT_TRUE(tree);
    const TFrameRecord &r = tree->Record;
    EXPECT_EQ(r.Name(), "Old");
    EXPECT_EQ(r.Page, 4);
    EXPECT_EQ(r.SizePercent, 60);
    EXPECT_EQ(r.SizeKindValue, TFrameRecord::Percent);
    EXPECT_EQ(r.SizePixels, 20);
    EXPECT_EQ(r.BorderStyle, 0);
    EXPECT_EQ(r.BorderWidth, 0); // both old border flags clear
    EXPECT_EQ(r.BarColor, clBtnFace);

    old[TFrameRecord::LegacyBPos] = 1;
    tree = ReadFrameTree(old, 48);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->Record.BorderWidth, 3);
    EXPECT_EQ(tree->Record.LegacyBorderB, 0);
}

TEST(FrameModelTest, TreesFollowTheParentIdsDepthFirst)
{
    // Every record a child of the first: one frame with that many children, in stream order.
    const std::string flat =
        record(1, -1, "top", 1, -1) + record(2, 1, "a", 0, 5) + record(3, 1, "b", 2, 6) + record(4, 1, "c", 3, 7);
    std::optional<TFrameNode> tree = ReadFrameTree(flat, 58);
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->Children.size(), 3u);
    EXPECT_EQ(tree->Children[2].Record.Name(), "c");

    // A subtree, then a sibling of its parent; a record that belongs to nobody ends the tree.
    const std::string nested = record(1, -1, "top", 1, -1) + record(2, 1, "a", 0, -1) + record(5, 2, "a1", 1, 5) +
                               record(6, 2, "a2", 5, 6) + record(3, 1, "b", 3, 7) + record(9, 42, "stray", 0, 8);
    tree = ReadFrameTree(nested, 58);
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->Children.size(), 2u);
    EXPECT_EQ(tree->Children[0].Children.size(), 2u);
    EXPECT_EQ(tree->Children[1].Record.Name(), "b");
}

TEST(FrameModelTest, OutsideBytesThatFormNoSoundTreeAreRefused)
{
    const std::string two = record(1, -1, "top", 1, -1) + record(2, 1, "a", 0, 5);
    std::string chain = record(1, -1, "top", 1, -1);
    for (int i = 0; i <= kMaxFrameDepth; ++i)
        chain += record(1, 1, "loop", 0, -1); // each its own parent's child: deeper and deeper
    struct Case {
        const char *what;
        std::string bytes;
        std::int64_t size;
    };
    const Case cases[] = {
        {"empty", "", 58},
        {"unknown size", two, 57},
        {"zero size", two, 0},
        {"negative size", two, -58},
        {"huge size", two, 1 << 30},
        {"last record cut short", two.substr(0, two.size() - 1), 58},
        {"shorter than one record", two.substr(0, 40), 48},
        {"too deep", chain, 58},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(ReadFrameTree(c.bytes, c.size)) << c.what;

    EXPECT_TRUE(ReadFrameLayoutStream(FrameLayoutHeader() + two));
    EXPECT_FALSE(ReadFrameLayoutStream(le32(0x1235) + le32(58) + two));
    EXPECT_FALSE(ReadFrameLayoutStream(le32(0x1234) + le32(59) + two));
    EXPECT_FALSE(ReadFrameLayoutStream(le32(0x1234)));
}

// Two columns: the left one split into a pixel row and a rest row, the right one a percent column.
const std::string kTree = record(1, -1, "Pag0", 0, -1, 0, 100, 20, 1, 0, 1, 2) + record(2, 1, "Left", 0, -1, 0, 60) +
                          record(3, 2, "Top", 1, 4, 1, 0, 80, 0, 1, 1, 3) +
                          record(4, 2, "Rest \"x\" <b>", 5, 5, 2, 0, 20, 1, 0, 0, 3) +
                          record(5, 1, "Right", 3, 6, 0, 40, 20, 1, 1, 1, 3);

TEST(FrameModelTest, TheFramesetTextOfATreeIsExactAndItsNamesEscaped)
{
    TNonVisCornice tree;
    ASSERT_TRUE(tree.ReadFrameRecord(kTree, 58));
    plat::MemoryStream out;
    std::int64_t count = 0;
    tree.WriteHtmlFrameset(out, nullptr, count, nullptr);
    const std::string expected = "<FRAMESET COLS=60%,40% BORDER=2 FRAMESPACING=2 >\r\n"
                                 "<FRAMESET NAME=\"Left\" COLS=80,* BORDER=3 FRAMESPACING=3 >\r\n"
                                 "<FRAME NAME=\"Top\" SRC=\"$00000004\" SCROLLING=no >\r\n"
                                 "<FRAME NAME=\"Rest &quot;x&quot; &lt;b&gt;\" SRC=\"$00000005\" SCROLLING=auto "
                                 "FRAMEBORDER=no NORESIZE>\r\n"
                                 "</FRAMESET>\r\n"
                                 "<FRAME NAME=\"Right\" SRC=\"$00000006\" SCROLLING=auto >\r\n"
                                 "</FRAMESET>\r\n";
    EXPECT_EQ(out.data(), expected);
    EXPECT_EQ(count, static_cast<std::int64_t>(expected.size()));
}

TEST(FrameModelTest, AnExportNamesThePagesAndCollectsThem)
{
    DocumentBuilder b;
    b.page("zero");
    b.page("one");
    TNonVisCornice tree(&b.doc);
    ASSERT_TRUE(
        tree.ReadFrameRecord(record(1, -1, "t", 4, -1) + record(2, 1, "a", 1, 1) + record(3, 1, "b", 5, 9), 58));
    plat::MemoryStream out;
    std::int64_t count = 0;
    std::vector<TVekoggetto *> pages;
    tree.WriteHtmlFrameset(
        out, [](ObjectId id) { return "page" + std::to_string(NumberOfId(id)) + ".htm"; }, count, &pages);
    EXPECT_NE(out.data().find("SRC=\"page1.htm\""), std::string::npos);
    EXPECT_NE(out.data().find("SRC=\"page9.htm\""), std::string::npos);
    ASSERT_EQ(pages.size(), 1u); // page 9 is not in the document
    EXPECT_EQ(pages[0], b.doc.Objects().GetObject(testoHtml, 1));
    EXPECT_EQ(out.data().substr(0, 16), "<FRAMESET ROWS=1");
}

TEST(FrameModelTest, TheFrameSetBlockIsTheMapsFramesetTextOrTheBlockItWasLoadedWith)
{
    DocumentBuilder b;
    TVekoggetto *map = b.make(mappaFrame);
    vek::FrameSetEdit(*map).SetModelValue(58);
    DocumentBuilder::setData(map, kTree);
    map->FrameSetBlock = "as loaded";
    const std::string block = FrameSetBlockOf(*map);
    EXPECT_EQ(block.substr(0, 23), "<FRAMESET COLS=60%,40% ");
    EXPECT_EQ(block.substr(block.size() - 13), "</FRAMESET>\r\n");

    vek::FrameSetEdit(*map).SetModelValue(1 << 20); // a size no tree has: the block stays as it was
    EXPECT_EQ(FrameSetBlockOf(*map), "as loaded");
    vek::FrameSetEdit(*map).SetModelValue(58);
    DocumentBuilder::setData(map, kTree.substr(0, 100));
    EXPECT_EQ(FrameSetBlockOf(*map), "as loaded");

    InstallFrameSetBlockWriter(Engine());
    ASSERT_TRUE(Engine().FrameSetBlocks);
}

} // namespace
