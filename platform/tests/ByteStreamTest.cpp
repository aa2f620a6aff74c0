/*
 * Checks the byte streams over memory, files and shared buffers: the byte order of typed values,
 * what happens at the end of the data, and reads and writes at offsets. Most cases write known
 * bytes, go back or reopen, and compare what they read with the source. The file cases work in the
 * test root, and a FileStream's block ends before the next stream opens the same path.
 */
#include "platform/ByteStream.h"
#include "testing/TestEnv.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace plat;

TEST(ByteStream, TypedValuesAreLittleEndianAndRoundTrip)
{
    MemoryStream s;
    s.writeU8(0xAB);
    s.writeI16(-2);
    s.writeU16(0x1234);
    s.writeI32(-20000);
    s.writeU32(0xDEADBEEF);
    s.writeI64(-5);
    s.writeF64(2.5);
    s.writeBytes("xyz");
    // The 13 bytes are 1 + 2 + 2 + 4 + 4, from the first five writes. -2 is FFFE and so lies as FE
    // FF; -20000 is FFFFB1E0 and lies as E0 B1 FF FF.
    const std::string expectedHead("\xAB\xFE\xFF\x34\x12\xE0\xB1\xFF\xFF\xEF\xBE\xAD\xDE", 13);
    EXPECT_EQ(s.data().substr(0, 13), expectedHead);

    s.setPosition(0);
    EXPECT_EQ(s.readU8(), 0xAB);
    EXPECT_EQ(s.readI16(), -2);
    EXPECT_EQ(s.readU16(), 0x1234);
    EXPECT_EQ(s.readI32(), -20000);
    EXPECT_EQ(s.readU32(), 0xDEADBEEFu);
    EXPECT_EQ(s.readI64(), -5);
    EXPECT_EQ(s.readF64(), 2.5);
    EXPECT_EQ(s.readBytes(3), "xyz");
    EXPECT_EQ(s.remaining(), 0);
}

TEST(ByteStream, ShortReadsFailWithoutMovingPastTheEnd)
{
    MemoryStream s(std::string("\x01\x02\x03", 3));
    // One byte is left at position 2, and a 16-bit value needs two.
    s.setPosition(2);
    EXPECT_THROW(s.readU16(), StreamError);
    s.setPosition(0);
    // A huge length from a file is refused before anything is allocated.
    EXPECT_THROW(s.readBytes(std::size_t(1) << 40), StreamError);
    EXPECT_EQ(s.position(), 0);
    char buf[8];
    // Unlike the typed reads, a raw read gives what there is, 3 of 8 bytes, and then 0 at the end
    // without throwing.
    EXPECT_EQ(s.read(buf, 8), 3u);
    EXPECT_EQ(s.read(buf, 8), 0u);
    EXPECT_THROW(s.seek(-1, SeekOrigin::Begin), StreamError);
}

TEST(ByteStream, WritingPastTheEndGrowsAndSetSizeTruncates)
{
    MemoryStream s;
    // The position may lie past the end; the write fills the gap with four zeros, which makes 5
    // bytes. Cutting to 2 then pulls the position back from 5 to 2.
    s.setPosition(4);
    s.writeU8(7);
    EXPECT_EQ(s.size(), 5);
    EXPECT_EQ(s.data(), std::string("\0\0\0\0\x07", 5));
    s.setSize(2);
    EXPECT_EQ(s.position(), 2);
    EXPECT_EQ(s.size(), 2);
}

TEST(ByteStream, CopyFromZeroCopiesTheWholeSource)
{
    MemoryStream src(std::string(200000, 'q'));
    src.setPosition(100);
    MemoryStream dst;
    // A count of 0 takes the source from its start, not from position 100, which would give 199900
    // bytes.
    EXPECT_EQ(dst.copyFrom(src, 0), 200000);
    EXPECT_EQ(dst.data(), src.data());
    src.setPosition(10);
    MemoryStream part;
    part.copyFrom(src, 5);
    EXPECT_EQ(part.data(), "qqqqq");
    EXPECT_THROW(part.copyFrom(src, 1 << 20), StreamError);
}

TEST(ByteStream, FileStreamReadsWritesAndReportsMissingFiles)
{
    const std::string path = testing_support::testRoot() + "/f.bin";
    {
        FileStream f(path, FileMode::Create);
        f.writeU32(42);
        f.writeBytes("tail");
        f.flush();
        EXPECT_EQ(f.size(), 8);
    }
    {
        FileStream f(path, FileMode::OpenReadWrite);
        EXPECT_EQ(f.readU32(), 42u);
        EXPECT_EQ(f.readRest(), "tail");
        // Leaves only the four bytes of 42, which is 2A 00 00 00 in the file.
        f.setSize(4);
        EXPECT_EQ(f.size(), 4);
    }
    MemoryStream m;
    m.loadFromFile(path);
    EXPECT_EQ(m.data(), std::string("\x2A\0\0\0", 4));
    EXPECT_THROW(FileStream(testing_support::testRoot() + "/none", FileMode::OpenRead), FileOpenError);
    EXPECT_THROW(FileStream(testing_support::testRoot(), FileMode::OpenRead), FileOpenError);
}

TEST(ByteStream, ByteReaderChecksEveryRead)
{
    ByteReader r(std::string_view("\x10\x00\x20\x00\x00\x00zz", 8));
    EXPECT_EQ(r.readU16(), 0x10);
    EXPECT_EQ(r.readU32(), 0x20u);
    // Six of the eight bytes are read, so two remain. The failed read of three must not use them
    // up, or the next line would not get "zz".
    EXPECT_THROW(r.readBytes(3), StreamError);
    EXPECT_EQ(r.readBytes(2), "zz");
    EXPECT_THROW(r.readU8(), StreamError);
    EXPECT_THROW(r.seek(9), StreamError);
}

TEST(ByteStream, FilesReadAndWriteAtOffsetsAndCopyRanges)
{
    const std::string a = testing_support::testRoot() + "/a.bin";
    const std::string b = testing_support::testRoot() + "/b.bin";
    std::string bytes(3 * 1024 * 1024 + 7, '\0');
    // The second term breaks the repeat that i * 7 has every 256 bytes, so data taken from 256
    // bytes too far on would not match.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    MemoryStream(bytes).saveToFile(a);
    FileStream src(a, FileMode::OpenRead);
    EXPECT_EQ(src.readAt(10, 5), bytes.substr(10, 5));
    EXPECT_EQ(src.position(), 0); // offsets do not move the position
    EXPECT_THROW(src.readAt(static_cast<std::int64_t>(bytes.size()) - 2, 5), StreamError);

    // Pieces: three buffers filled from one offset in one call.
    std::string p1(4, '\0'), gap(100, '\0'), p2(2 * 1024 * 1024, '\0');
    // The pieces follow each other without gaps: the third starts at 1000 + 4 + 100 = 1104.
    src.readPiecesAt(1000, {{p1.data(), p1.size()}, {gap.data(), gap.size()}, {p2.data(), p2.size()}});
    EXPECT_EQ(p1, bytes.substr(1000, 4));
    EXPECT_EQ(p2, bytes.substr(1104, p2.size()));
    std::string late(10, '\0');
    EXPECT_THROW(src.readPiecesAt(static_cast<std::int64_t>(bytes.size()) - 3, {{late.data(), late.size()}}),
                 StreamError);

    FileStream dst(b, FileMode::Create);
    dst.writeAt(0, "head");
    // Copies from offset 5 of the source to offset 4 here, behind "head", so the size becomes 4 +
    // (size - 5) = size - 1.
    dst.copyRangeFrom(src, 5, 4, static_cast<std::int64_t>(bytes.size()) - 5);
    EXPECT_EQ(dst.size(), static_cast<std::int64_t>(bytes.size()) - 1);
    EXPECT_EQ(dst.readAt(4, bytes.size() - 5), bytes.substr(5));
    EXPECT_EQ(dst.readAt(0, 4), "head");

    // Written pieces: more than one call takes (empty ones among them) land one after the other from the offset.
    std::vector<std::string_view> pieces;
    std::string expected;
    // Every fifth piece is empty, 600 of the 3000. The last one starts at 2999 * 997 = 2990003 and
    // so still lies within the 3145735 bytes.
    for (std::size_t i = 0; i < 3000; ++i) {
        const std::string_view piece = std::string_view(bytes).substr(i * 997, i % 5 == 0 ? 0 : i % 300);
        pieces.push_back(piece);
        expected += piece;
    }
    dst.writePiecesAt(10, pieces);
    EXPECT_EQ(dst.readAt(10, expected.size()), expected);
    EXPECT_EQ(dst.readAt(0, 4), "head");
}

// Streams over parts of one shared buffer: each reads its own part, and a change to one (by any way of writing or
// taking its string) never shows in the buffer or in the streams beside it.
TEST(SharedBytesStream, ViewsReadTheirPartAndChangesStayTheirOwn)
{
    auto shared = std::make_shared<SharedBytes>(10);
    std::memcpy(shared->data(), "abcdefghij", 10);
    const std::vector<std::pair<const char *, std::function<void(MemoryStream &)>>> changes = {
        {"write", [](MemoryStream &s) { s.writeBytes("XY"); }}, {"setSize", [](MemoryStream &s) { s.setSize(1); }},
        {"data", [](MemoryStream &s) { s.data()[0] = 'X'; }},   {"takeData", [](MemoryStream &s) { s.takeData(); }},
        {"clear", [](MemoryStream &s) { s.clear(); }},
    };
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        // `left` covers 0 to 3 and `middle` 3 to 6, so both hold the "d"; a change to it in the
        // shared buffer would show in `left`.
        MemoryStream left(shared, 0, 4), middle(shared, 3, 4), right(shared, 7, 3);
        EXPECT_EQ(middle.view(), "defg");
        EXPECT_EQ(middle.size(), 4);
        char two[2];
        middle.setPosition(2);
        EXPECT_EQ(middle.read(two, 2), 2u);
        EXPECT_EQ(std::string(two, 2), "fg");
        EXPECT_EQ(middle.read(two, 2), 0u);
        // Puts the write case on that shared "d" instead of at the end of the part.
        middle.setPosition(0);
        change(middle);
        EXPECT_EQ(std::string(shared->data(), 10), "abcdefghij");
        EXPECT_EQ(left.view(), "abcd");
        EXPECT_EQ(right.data(), "hij");
    }
}

TEST(SharedBytesStream, PartOutsideTheBufferIsRefused)
{
    auto shared = std::make_shared<SharedBytes>(8);
    // An offset of 9 is refused even for an empty part, and 4 + 5 = 9 runs past the 8 bytes.
    // Offset 8 with length 0 is the last one allowed.
    EXPECT_THROW(MemoryStream(shared, 9, 0), StreamError);
    EXPECT_THROW(MemoryStream(shared, 4, 5), StreamError);
    EXPECT_THROW(MemoryStream(nullptr, 0, 0), StreamError);
    EXPECT_NO_THROW(MemoryStream(shared, 8, 0));
}
