// The LZRW1/KH block coder and the compression container: hand-built blocks, the container layout read back by a
// small independent reader of the format, round trips over a sweep of sizes and kinds of data, Advise, and every
// error text of the container.
#include "document/LZRW1.h"

#include "platform/ByteStream.h"
#include "testing/TestEnv.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Zero bytes survive the conversion because the length comes from the iterators, not from a
// terminator.
std::string str(const Bytes &b)
{
    return std::string(b.begin(), b.end());
}

// ---- Inputs

std::string textLike(std::size_t n, unsigned seed)
{
    static const char *words[] = {"the ", "page ", "<Z S0 >",     "protected ", "document ",
                                  "of ",  "and ",  "\r\n",        "Quillmere ", "text ",
                                  "a ",   "link ", "<$00000012>", "picture ",   "table "};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n)
        s += words[rng() % std::size(words)];
    // The loop stops at or past n, so this cuts the last word to reach the exact size; for n = 0
    // the loop adds nothing.
    s.resize(n);
    return s;
}

// Builds runs of 1 to 5000 equal bytes with values 0 to 3. Neighbouring runs may draw the same
// value and merge, so a run can be longer than 5000, and many exceed the 4095 bytes the compressor
// puts into one run item.
std::string runHeavy(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n)
        s.append(1 + rng() % 5000, static_cast<char>(rng() % 4));
    s.resize(n);
    return s;
}

// Fills n bytes with the low byte of successive generator outputs. Neither runs nor useful repeats
// are to be expected, so this is the input that drives the fast coder to stored blocks.
std::string randomData(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto &c : s)
        c = static_cast<char>(rng());
    return s;
}

// ---- An independent reader of the fast container, written from the format table.

std::uint16_t be16(const std::string &s, std::size_t at)
{
    return static_cast<std::uint16_t>((static_cast<std::uint8_t>(s.at(at)) << 8) |
                                      static_cast<std::uint8_t>(s.at(at + 1)));
}

// Expands one block without any TLZR code, so that a mistake shared by compressor and decompressor
// still shows. The first byte is a flag: 0x80 means the rest is the plain piece, any other value
// means control words and items follow. A block of zero or one byte expands to nothing.
std::string referenceBlock(const std::string &block)
{
    std::string out;
    if (block.size() < 2)
        return out;
    if (static_cast<std::uint8_t>(block[0]) == 0x80)
        return block.substr(1);
    std::size_t i = 1;
    while (i < block.size()) {
        // Each control word describes the next 16 items from its top bit down: a clear bit is a
        // literal byte, a set bit is a copy or a run. 0xA000, for instance, announces an item, a
        // literal and an item.
        const unsigned control = be16(block, i);
        i += 2;
        // The block may end before all 16 bits are used; there is no item count, so the end of the
        // data is what stops the loop and the remaining bits mean nothing.
        for (int bit = 15; bit >= 0 && i < block.size(); --bit) {
            if (!(control & (1u << bit))) {
                out += block[i++];
                continue;
            }
            const unsigned item = be16(block, i);
            // A copy has its distance in the upper 12 bits. Distance 0 would point at nothing, so
            // that value is free to mark a run, which takes four bytes instead of two.
            if ((item >> 4) == 0) {
                // The 12-bit count sits in the second and third byte of the item and is stored
                // less 16. The bytes 00 0F EF 'z' give 0xFEF = 4079, plus 16 = 4095 times 'z'.
                const unsigned count = (static_cast<unsigned>(be16(block, i + 1)) & 0xFFF) + 16;
                out.append(count, block.at(i + 3));
                i += 4;
            } else {
                // The low four bits hold the length less 3, so a copy covers 3 to 18 bytes. 0x0023
                // is distance 2 and length 6.
                const unsigned offset = item >> 4, length = (item & 15) + 3;
                EXPECT_LE(offset, out.size());
                // Copying byte by byte matters when the length exceeds the distance: the copy then
                // reads bytes it has just written. After "ab", distance 2 and length 6 yield
                // "abababab"; a block copy of the old contents would not.
                for (unsigned k = 0; k < length; ++k)
                    out += out[out.size() - offset];
                i += 2;
            }
        }
    }
    return out;
}

// Walks a whole fast container: four magic bytes, a 32-bit uncompressed size, then blocks, each
// behind its 16-bit length. The size field is not used to find the end; it is compared with the
// output afterwards.
std::string referenceInflate(const std::string &container)
{
    EXPECT_EQ(container.substr(0, 4), "WRZL");
    const std::uint32_t size = plat::getU32(reinterpret_cast<const unsigned char *>(container.data() + 4));
    std::string out;
    std::size_t at = 8;
    for (;;) {
        const std::uint16_t length = plat::getU16(reinterpret_cast<const unsigned char *>(container.data() + at));
        const std::string block = container.substr(at + 2, length);
        at += 2 + length;
        const std::string piece = referenceBlock(block);
        // Storing a piece costs one flag byte, so the compressor has no reason to emit a block
        // more than one byte longer than its piece. The empty piece meets the limit exactly, with
        // a one-byte block.
        EXPECT_LE(block.size(), piece.size() + 1);
        out += piece;
        // A piece shorter than 32768 bytes marks the end. Input that is an exact multiple of 32768
        // therefore needs an empty block behind its last full piece, or this loop would look for
        // another block that is not there.
        if (piece.size() < 32768)
            break;
    }
    // Checks that nothing trails the last block.
    EXPECT_EQ(at, container.size());
    EXPECT_EQ(out.size(), size);
    return out;
}

// Lets this process write files of at most `bytes` bytes while it lives.
class FileSizeLimit {
public:
    // Lowers the limit for the whole process, so everything that writes files larger than this
    // while the object lives is affected, not just the code under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // Going over the limit raises SIGXFSZ, whose default action ends the process. With the
        // signal ignored, the write call fails with an error instead, which is what the test needs
        // to see.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old_;
        // Only the soft limit is lowered. The hard limit stays as it was, so an unprivileged
        // process can raise the soft limit again in the destructor.
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    // The limit is lifted before the old signal handling returns, so there is no moment with the
    // small limit in force and the signal deadly again.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    // A copy would restore the limit and the signal handler a second time, possibly while the
    // other object still counts on them.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    // The limits found at construction, hard and soft, to be put back unchanged.
    struct rlimit old_ {};
    void (*previous_)(int) = nullptr;
};

// ---- Container helpers

std::string compress(const std::string &input, TCompressMode mode)
{
    plat::MemoryStream in(input), out;
    Tlzrw1 c;
    c.UseStream = true;
    c.CompressMode = mode;
    c.InputStream = &in;
    c.OutputStream = &out;
    const std::int64_t written = c.Compress();
    EXPECT_EQ(written, out.size());
    return out.data();
}

// Sets no CompressMode, since the container's magic selects the coder. Exceptions are passed on,
// which lets a caller wrap this in errorOf to read the error text.
std::string decompress(const std::string &container)
{
    plat::MemoryStream in(container), out;
    Tlzrw1 c;
    c.UseStream = true;
    c.InputStream = &in;
    c.OutputStream = &out;
    const std::int64_t written = c.Decompress();
    EXPECT_EQ(written, out.size());
    return out.data();
}

// Makes the eight bytes in front of the first block. The magic must have at least four characters,
// as exactly four are taken; the resize adds four bytes that putU32 then overwrites.
std::string header(const char *magic, std::uint32_t size)
{
    std::string h(magic, 4);
    h.resize(8);
    plat::putU32(reinterpret_cast<unsigned char *>(h.data() + 4), size);
    return h;
}

// Puts the two-byte length in front of a hand-made block. The length counts the flag byte and must
// fit 16 bits.
std::string block(const Bytes &bytes)
{
    std::string b(2, '\0');
    plat::putU16(reinterpret_cast<unsigned char *>(b.data()), static_cast<std::uint16_t>(bytes.size()));
    return b + str(bytes);
}

// The text of the ELzrw1Exception that `f` raises, or "" when it raises nothing.
std::string errorOf(const std::function<void()> &f)
{
    // Just the one exception family is caught. A plat::StreamError that Tlzrw1 failed to turn into
    // its own text would pass through and fail the test, so the error tests check that translation
    // too.
    try {
        f();
    } catch (const ELzrw1Exception &e) {
        return e.what();
    }
    return {};
}

// A memory stream that fails on request.
class FaultyStream : public plat::MemoryStream {
public:
    using plat::MemoryStream::MemoryStream;
    // Each switch breaks one operation: the first three throw plat::StreamError, while shortWrite
    // makes write report 0 bytes without throwing.
    bool failSize = false, failSeek = false, failRead = false, shortWrite = false;
    // A negative value means the real size is reported; 0 or more replaces it without changing the
    // data behind it.
    std::int64_t reportedSize = -1;
    std::size_t readLimit = SIZE_MAX; // bytes it lets through before reads come back empty

    std::int64_t size() const override
    {
        if (failSize)
            throw plat::StreamError("Stream size error");
        return reportedSize >= 0 ? reportedSize : plat::MemoryStream::size();
    }
    std::int64_t seek(std::int64_t offset, plat::SeekOrigin origin) override
    {
        if (failSeek)
            throw plat::StreamError("Stream seek error");
        return plat::MemoryStream::seek(offset, origin);
    }
    std::size_t read(void *buffer, std::size_t n) override
    {
        if (failRead)
            throw plat::StreamError("Stream read error");
        // Clips the request to what is left of the allowance. The subtraction cannot wrap as long
        // as readLimit is set before the first read, because readSoFar then stays at or below it.
        // Once the allowance is used up, reads return 0 like a stream that has ended, while size()
        // still promises more.
        n = std::min(n, readLimit - readSoFar);
        const std::size_t got = plat::MemoryStream::read(buffer, n);
        readSoFar += got;
        return got;
    }
    std::size_t write(const void *buffer, std::size_t n) override
    {
        return shortWrite ? 0 : plat::MemoryStream::write(buffer, n);
    }

private:
    std::size_t readSoFar = 0;
};

} // namespace

// ---- TLZR blocks

TEST(Lzrw1KhBlock, DecodesHandBuiltItems)
{
    struct Case {
        const char *what;
        Bytes block;
        std::string expected;
    };
    // The third-last long example, "run, literal, overlapping copy", reads as follows: control
    // 0xA000, a run of 4 + 16 = 20 'r', the literal 'q', then 0x0053, distance 5 and length 6. The
    // copy starts at the fifth byte from the end, takes "rrrrq" and continues with the 'r' it has
    // just written, giving "rrrrqr".
    const Case cases[] = {
        {"stored", {0x80, 'a', 'b', 'c'}, "abc"},
        {"literals", {0x40, 0x00, 0x00, 'h', 'i'}, "hi"},
        {"overlapping copy", {0x40, 0x20, 0x00, 'a', 'b', 0x00, 0x23}, "abababab"},
        {"copy of distance 1", {0x40, 0x40, 0x00, 'x', 0x00, 0x1F}, std::string(19, 'x')},
        {"longest run", {0x40, 0x80, 0x00, 0x00, 0x0F, 0xEF, 'z'}, std::string(4095, 'z')},
        {"run, literal, overlapping copy",
         {0x40, 0xA0, 0x00, 0x00, 0x00, 0x04, 'r', 'q', 0x00, 0x53},
         std::string(20, 'r') + "q" + "rrrrqr"},
        {"any flag but 0x80 is compressed", {0x00, 0x00, 0x00, 'o', 'k'}, "ok"},
        {"one byte is empty", {0x80}, ""},
        {"nothing is empty", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Bytes out(TLZR::MaxPiece);
        const int n = TLZR::DecompressBlock(c.block.data(), out.data(), static_cast<int>(c.block.size()));
        // A negative result must stop the test here, since the next line uses n as an offset into
        // the buffer.
        ASSERT_GE(n, 0);
        EXPECT_EQ(std::string(out.begin(), out.begin() + n), c.expected);
    }
}

TEST(Lzrw1KhBlock, RefusesDamagedBlocks)
{
    struct Case {
        const char *what;
        Bytes block;
        int capacity;
    };
    // Three kinds of damage must give -1: a distance reaching back before the output (0x0033 asks
    // for 3 with 2 bytes written), an item or control word cut off by the end of the block, and
    // output beyond the capacity. The limits are missed by one where possible: a run of 4095 into
    // 4094, or 1 + 18 bytes into 18. Nine runs of 4095 make 36855 bytes, more than a piece may
    // hold.
    const Case cases[] = {
        {"copy before the start", {0x40, 0x20, 0x00, 'a', 'b', 0x00, 0x33}, TLZR::MaxPiece},
        {"copy cut short", {0x40, 0x40, 0x00, 'a', 0x00}, TLZR::MaxPiece},
        {"run cut short", {0x40, 0x80, 0x00, 0x00, 0x0F, 0xEF}, TLZR::MaxPiece},
        {"control word cut short", {0x40, 0x00}, TLZR::MaxPiece},
        {"run beyond the capacity", {0x40, 0x80, 0x00, 0x00, 0x0F, 0xEF, 'z'}, 4094},
        {"copy beyond the capacity", {0x40, 0x40, 0x00, 'x', 0x00, 0x1F}, 18},
        {"literal beyond the capacity", {0x40, 0x00, 0x00, 'a', 'b'}, 1},
        {"stored beyond the capacity", {0x80, 'a', 'b', 'c'}, 2},
        {"nine longest runs in one piece",
         {0x40, 0xFF, 0x80, 0, 0x0F, 0xEF, 1, 0, 0x0F, 0xEF, 1, 0, 0x0F, 0xEF, 1, 0, 0x0F, 0xEF, 1, 0,
          0x0F, 0xEF, 1,    0, 0x0F, 0xEF, 1, 0, 0x0F, 0xEF, 1, 0, 0x0F, 0xEF, 1, 0, 0x0F, 0xEF, 1},
         TLZR::MaxPiece},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The buffer is exactly as large as the capacity passed on, so a write beyond it would
        // leave the allocation and show up under a memory checker.
        Bytes out(static_cast<std::size_t>(c.capacity));
        EXPECT_EQ(TLZR::DecompressBlock(c.block.data(), out.data(), static_cast<int>(c.block.size()), c.capacity), -1);
    }
}

TEST(Lzrw1KhBlock, TenThousandEqualBytesBecomeRunsOfAtMost4095)
{
    TLZR lzr;
    const Bytes piece(10000, 'q');
    // The output buffer is given OutputSlack bytes more than the piece, as in the other
    // CompressBlock tests here; the coded form may need more room than the input.
    Bytes out(piece.size() + TLZR::OutputSlack);
    const int n = lzr.CompressBlock(piece.data(), out.data(), static_cast<int>(piece.size()));
    // 10000 splits into 4095 + 4095 + 1810. The last count is stored as 1810 - 16 = 1794 = 0x702,
    // and control word 0xE000 has its three top bits set for the three runs.
    const Bytes expected{0x40, 0xE0, 0x00, 0x00, 0x0F, 0xEF, 'q', 0x00, 0x0F, 0xEF, 'q', 0x00, 0x07, 0x02, 'q'};
    EXPECT_EQ(Bytes(out.begin(), out.begin() + n), expected);
}

// Sixteen items fill a control word; the seventeenth opens the next one right after them.
TEST(Lzrw1KhBlock, ControlWordsComeEverySixteenItems)
{
    TLZR lzr;
    // 32 different characters, so the first half offers nothing to copy and must come out as 32
    // literals under two all-zero control words.
    const std::string distinct = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef";
    const std::string piece = distinct + distinct;
    Bytes out(piece.size() + TLZR::OutputSlack);
    const int n = lzr.CompressBlock(reinterpret_cast<const std::uint8_t *>(piece.data()), out.data(),
                                    static_cast<int>(piece.size()));
    // The repeated half lies at distance 32. A copy holds at most 18 bytes, so it becomes 0x020F
    // (18 bytes) and 0x020B (14 bytes) under control word 0xC000. Strings with zero bytes are
    // built with an explicit length, as a plain literal would end at the first one.
    const std::string expected = std::string("\x40\x00\x00", 3) + distinct.substr(0, 16) + std::string(2, '\0') +
                                 distinct.substr(16) + "\xC0" + std::string(1, '\0') + "\x02\x0F\x02\x0B";
    EXPECT_EQ(std::string(out.begin(), out.begin() + n), expected);
}

TEST(Lzrw1KhBlock, IncompressiblePiecesAreStoredOneByteLonger)
{
    TLZR lzr;
    const std::string piece = randomData(5000, 1);
    Bytes out(piece.size() + TLZR::OutputSlack);
    const int n = lzr.CompressBlock(reinterpret_cast<const std::uint8_t *>(piece.data()), out.data(), 5000);
    // As literals alone, 5000 bytes would need 313 control words, 5627 bytes with the flag. The
    // stored form needs 5001.
    ASSERT_EQ(n, 5001);
    EXPECT_EQ(out[0], 0x80);
    EXPECT_EQ(std::string(out.begin() + 1, out.begin() + n), piece);
}

TEST(Lzrw1KhBlock, NoMemoryForTheHashTable)
{
    // The return type has to be spelled out: the body only throws, so it would otherwise be
    // deduced as void and the lambda could not serve as an allocator.
    const auto none = [](std::size_t) -> std::unique_ptr<std::uint16_t[]> { throw std::bad_alloc(); };
    try {
        TLZR lzr(none);
        // Reached only if the constructor swallows the failed allocation; without it the test
        // would pass when nothing is thrown.
        FAIL() << "no exception";
    } catch (const ELzrw1KHCompressor &e) {
        EXPECT_STREQ(e.what(), "LZRW1KH : no memory for HASH table");
    }
}

// ---- Container layout

TEST(Lzrw1Container, EmptyInputIsTheHeaderAndOneEmptyStoredBlock)
{
    const std::string c = compress("", TCompressMode::Fast);
    // The three bytes are the length 1, low byte first, and the flag 0x80 of a stored block with
    // no data.
    EXPECT_EQ(c, header("WRZL", 0) + std::string("\x01\x00\x80", 3));
    EXPECT_EQ(decompress(c), "");
}

TEST(Lzrw1Container, FullPieceIsFollowedByAnEmptyBlock)
{
    const std::string input = textLike(32768, 2);
    const std::string c = compress(input, TCompressMode::Fast);
    ASSERT_EQ(c.substr(c.size() - 3), std::string("\x01\x00\x80", 3));
    const std::uint16_t first = plat::getU16(reinterpret_cast<const unsigned char *>(c.data() + 8));
    // Eight header bytes and two length bytes come before the first block, and the empty block
    // takes three. If the sum matches, there is nothing between the two blocks.
    EXPECT_EQ(10u + first + 3u, c.size());
    EXPECT_EQ(referenceInflate(c), input);
}

TEST(Lzrw1Container, IncompressibleDataIsStoredPieceByPiece)
{
    const std::string input = randomData(70000, 3);
    const std::string c = compress(input, TCompressMode::Fast);
    // 32768 + 32768 + 4464 bytes, each stored with its flag byte behind its length.
    EXPECT_EQ(c.size(), 8u + 3 * 2 + 70000 + 3);
    // Offset 10 is the first block's flag, behind the 8-byte header and the 2-byte length; the
    // plain data starts at 11. The last piece has 4464 bytes and is short, so no empty block
    // follows.
    EXPECT_EQ(static_cast<std::uint8_t>(c[10]), 0x80);
    EXPECT_EQ(c.substr(11, 32768), input.substr(0, 32768));
    EXPECT_EQ(referenceInflate(c), input);
}

TEST(Lzrw1Container, UncompressedSizeIsTheWholeStreamWhateverItsPosition)
{
    plat::MemoryStream in(std::string("0123456789")), out;
    // Starting at 4 leaves fewer bytes to code than the header announces. The size field still
    // says 10, so decompressing the result has to end in the mismatch error.
    in.setPosition(4);
    Tlzrw1 c;
    c.UseStream = true;
    c.CompressMode = TCompressMode::Fast;
    c.InputStream = &in;
    c.OutputStream = &out;
    c.Compress();
    EXPECT_EQ(out.data().substr(0, 8), header("WRZL", 10));
    EXPECT_EQ(errorOf([&] { decompress(out.data()); }),
              "Lzrw1 (decompression LZRW1/KH) : Original and compressed sizes do not match !");
}

// Every coder over every size that matters (around 4 KB windows, 32 KB pieces, Advise's 96 KB boundary, 1 MB)
// and three kinds of data.
TEST(Lzrw1Container, RoundTripsTheSizeSweep)
{
    const std::size_t sizes[] = {0, 1, 2, 3, 4095, 4096, 32767, 32768, 32769, 98303, 98304, 1 << 20};
    // The three makers share one signature, so a new kind of data needs just another entry here.
    const std::pair<const char *, std::string (*)(std::size_t, unsigned)> kinds[] = {
        {"text", textLike}, {"runs", runHeavy}, {"random", randomData}};
    for (const auto &[kind, make] : kinds) {
        for (const std::size_t n : sizes) {
            SCOPED_TRACE(::testing::Message() << kind << " " << n);
            // The size doubles as the seed, which makes a failing case repeatable from the trace
            // alone.
            const std::string input = make(n, static_cast<unsigned>(n));
            const std::string fast = compress(input, TCompressMode::Fast);
            // Comparing inside ASSERT_TRUE keeps a failure from printing two strings of up to a
            // megabyte. The fast container goes through both readers; the reference reader does
            // not know the "!HZL" format, so that one is checked by round trip.
            ASSERT_TRUE(referenceInflate(fast) == input);
            ASSERT_TRUE(decompress(fast) == input);
            const std::string good = compress(input, TCompressMode::Good);
            ASSERT_EQ(good.substr(0, 4), "!HZL");
            ASSERT_TRUE(decompress(good) == input);
            const std::string automatic = compress(input, TCompressMode::Auto);
            ASSERT_TRUE(decompress(automatic) == input);
        }
    }
}

TEST(Lzrw1Container, LzhContainerIsReadWhateverTheMode)
{
    const std::string input = textLike(5000, 4);
    const std::string good = compress(input, TCompressMode::Good);
    plat::MemoryStream in(good), out;
    Tlzrw1 c;
    c.UseStream = true;
    // The mode disagrees with the container on purpose: Decompress must go by the magic "!HZL" and
    // leave this setting out of account.
    c.CompressMode = TCompressMode::Fast;
    c.InputStream = &in;
    c.OutputStream = &out;
    c.Decompress();
    EXPECT_EQ(out.data(), input);
}

TEST(Lzrw1Container, OneTooLargeSizeFieldFailsAfterWritingAllBlocks)
{
    const std::string input = textLike(40000, 5);
    std::string c = compress(input, TCompressMode::Fast);
    // The data makes two blocks, 32768 and 7232 bytes, and both stay intact; only the announced
    // size is one too large. The mismatch can be known only after the last block, so the full
    // output is already written when the error comes.
    plat::putU32(reinterpret_cast<unsigned char *>(c.data() + 4), 40001);
    plat::MemoryStream in(c), out;
    Tlzrw1 z;
    z.UseStream = true;
    z.InputStream = &in;
    z.OutputStream = &out;
    EXPECT_EQ(errorOf([&] { z.Decompress(); }),
              "Lzrw1 (decompression LZRW1/KH) : Original and compressed sizes do not match !");
    EXPECT_EQ(out.data(), input);
}

// A stream of full blocks that never ends is stopped by the size it announced, not by the memory it could take.
TEST(Lzrw1Container, OutputStopsAtTheAnnouncedSize)
{
    // 65536 is two full pieces, so the limit falls exactly on a block boundary and the third of
    // the 1000 blocks is the one that must not be written.
    std::string c = header("WRZL", 65536);
    // Eight runs in 35 bytes expand to a full 32768. The last count, 0xFF7 = 4087 plus 16 = 4103,
    // is above the 4095 the compressor uses, yet the 12-bit field can hold it and the decoder
    // accepts it.
    const Bytes fullRuns{0x40, 0xFF, 0x00, 0, 0x0F, 0xEF, 1, 0, 0x0F, 0xEF, 1, 0, 0x0F, 0xEF, 1, 0, 0x0F, 0xEF, 1, 0,
                         0x0F, 0xEF, 1,    0, 0x0F, 0xEF, 1, 0, 0x0F, 0xEF, 1, 0, 0x0F, 0xF7, 1}; // 7 x 4095 + 4103
    for (int i = 0; i < 1000; ++i)
        c += block(fullRuns);
    plat::MemoryStream in(c), out;
    Tlzrw1 z;
    z.UseStream = true;
    z.InputStream = &in;
    z.OutputStream = &out;
    EXPECT_EQ(errorOf([&] { z.Decompress(); }),
              "Lzrw1 (decompression LZRW1/KH) : Original and compressed sizes do not match !");
    EXPECT_EQ(out.data().size(), 65536u);

    // Here the announced size itself is above MaxOutputSize. The refusal has to come before the
    // first block is written, hence the empty output. Using z again also shows that a failed
    // Decompress leaves the object usable.
    plat::MemoryStream in2(header("WRZL", 0x7FFFFFF0) + block(fullRuns)), out2;
    z.InputStream = &in2;
    z.OutputStream = &out2;
    z.MaxOutputSize = 1 << 20;
    EXPECT_EQ(errorOf([&] { z.Decompress(); }),
              "Lzrw1 (decompression LZRW1/KH) : Original and compressed sizes do not match !");
    EXPECT_TRUE(out2.data().empty());
}

// ---- Advise

TEST(Lzrw1Advise, SmallInputsAreGoodAndLargeOnesAreSampled)
{
    struct Case {
        std::string input;
        bool fast;
    };
    // The first two inputs are one byte apart around the boundary of 98304 and of the same kind,
    // so the differing answers come from the sampling and not from the data.
    const Case cases[] = {
        {runHeavy(98303, 1), false},    // small: Good without sampling
        {runHeavy(98304, 1), true},     // runs compress far below 40 %
        {randomData(300000, 2), false}, // random data does not
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.size());
        plat::MemoryStream in(c.input);
        // A position other than 0 makes it visible that Advise puts the stream back where it found
        // it.
        in.setPosition(123);
        Tlzrw1 z;
        z.UseStream = true;
        z.CompressMode = TCompressMode::Auto;
        z.InputStream = &in;
        // True stands for the fast coder.
        EXPECT_EQ(z.Advise(), c.fast);
        EXPECT_EQ(in.position(), 123);
        if (c.input.size() <= 98303) {
            EXPECT_EQ(z.CompressMode, TCompressMode::Good);
        }
    }
}

TEST(Lzrw1Advise, ThresholdDecides)
{
    const std::string input = textLike(200000, 3);
    plat::MemoryStream in(input);
    Tlzrw1 z;
    z.UseStream = true;
    z.InputStream = &in;
    // The threshold is a percentage that the sample's compressed size has to stay below. Text
    // passes easily at 100, and no sample can pass at 0, so the same input gives both answers.
    z.Threshold = 100;
    EXPECT_TRUE(z.Advise());
    z.Threshold = 0;
    EXPECT_FALSE(z.Advise());
}

// ---- Every error text

namespace {

// Makes each buffer request fail without exhausting memory, for the texts that Compress,
// Decompress and Advise give in that case.
class NoBuffers : public Tlzrw1 {
protected:
    std::vector<std::uint8_t> AllocateBuffer(std::size_t) override { throw std::bad_alloc(); }
};

// File input comes from a stream the test prepares.
class SeamInput : public Tlzrw1 {
public:
    // When left empty, the real file is opened as in the base class.
    std::function<std::unique_ptr<plat::Stream>()> make;

protected:
    std::unique_ptr<plat::Stream> OpenInputFile(const std::string &path) override
    {
        return make ? make() : Tlzrw1::OpenInputFile(path);
    }
};

using Spoil = std::function<void(FaultyStream &in, FaultyStream &out)>;

// Runs one operation on prepared streams and returns its error text, or "" if it succeeds. Taking
// z by rvalue reference lets a derived object such as NoBuffers() be passed in whole; by value it
// would be sliced to Tlzrw1 and its override lost.
std::string streamError(const std::string &input, bool compressing, TCompressMode mode = TCompressMode::Fast,
                        const Spoil &spoil = nullptr, Tlzrw1 &&z = Tlzrw1())
{
    FaultyStream in(input), out;
    // The faults are set before the streams reach Tlzrw1, so they apply from its first call on. An
    // empty function leaves both streams sound.
    if (spoil)
        spoil(in, out);
    z.UseStream = true;
    z.CompressMode = mode;
    z.InputStream = &in;
    z.OutputStream = &out;
    return errorOf([&] {
        if (compressing)
            z.Compress();
        else
            z.Decompress();
    });
}

// 50000 bytes make two blocks, 32768 and 17232, so the decoder has real output to write.
std::string validFast()
{
    return compress(textLike(50000, 8), TCompressMode::Fast);
}
std::string validLzh()
{
    return compress(textLike(50000, 8), TCompressMode::Good);
}

} // namespace

TEST(Lzrw1Errors, StreamTexts)
{
    struct Case {
        const char *text;
        std::function<std::string()> trigger;
    };
    // The cut inputs stop at successive points: inside the magic, inside the size field, inside a
    // block length, and inside a block that announces 9 bytes and brings 4. The text names the
    // coder once the failure lies in the coded data; before that it has no suffix.
    const Case cases[] = {
        {"Lzrw1 : Error writing to output stream !",
         [] { return streamError("data", true, TCompressMode::Fast, [](auto &, auto &o) { o.shortWrite = true; }); }},
        {"Lzrw1 : Error writing to output stream !",
         [] { return streamError("data", true, TCompressMode::Good, [](auto &, auto &o) { o.shortWrite = true; }); }},
        {"Lzrw1 : Error writing to output stream !",
         [] {
             return streamError(validFast(), false, TCompressMode::Fast, [](auto &, auto &o) { o.shortWrite = true; });
         }},
        {"Lzrw1 : Error reading from input stream !", [] { return streamError("WRZ", false); }},
        {"Lzrw1 : Error reading from input stream !", [] { return streamError("WRZL\x05", false); }},
        {"Lzrw1 : Error reading from input stream !", [] { return streamError(header("WRZL", 5) + "\x05", false); }},
        {"Lzrw1 : Error reading from input stream ! (LZRW1/KH)",
         [] { return streamError(header("WRZL", 5) + std::string("\x09\x00\x80", 3) + "abc", false); }},
        {"Lzrw1 : Error reading from input stream ! (LZRW1/KH)",
         [] {
             return streamError(textLike(1000, 1), true, TCompressMode::Fast,
                                [](auto &i, auto &) { i.failRead = true; });
         }},
        {"Lzrw1 : Error reading from input stream ! (LZH)",
         [] { return streamError(validLzh().substr(0, 200), false); }},
        {"Lzrw1 : Error reading from input stream ! (LZH)",
         [] {
             return streamError(textLike(1000, 1), true, TCompressMode::Good,
                                [](auto &i, auto &) { i.failRead = true; });
         }},
        {"Lzrw1 (de)compression : Failed to get memory for I/O buffers !",
         [] { return streamError("data", true, TCompressMode::Fast, nullptr, NoBuffers()); }},
        {"Lzrw1 (de)compression : Failed to get memory for I/O buffers !",
         [] { return streamError(validFast(), false, TCompressMode::Fast, nullptr, NoBuffers()); }},
        {"Lzrw1 compression : Failed to obtain the size of the input stream !",
         [] { return streamError("data", true, TCompressMode::Fast, [](auto &i, auto &) { i.failSize = true; }); }},
        {"Lzrw1 compression : Failed to obtain the size of the input stream !",
         [] {
             // A size of 2^31 would fit an unsigned 32-bit field but is still refused. Four real
             // bytes are enough for the test, since just the reported size matters.
             return streamError("data", true, TCompressMode::Fast,
                                [](auto &i, auto &) { i.reportedSize = std::int64_t{1} << 31; });
         }},
        {"Lzrw1 (de)compression : Failed to initialize input stream !",
         [] { return streamError("data", true, TCompressMode::Fast, [](auto &i, auto &) { i.failSeek = true; }); }},
        {"Lzrw1 (de)compression : Failed to initialize output stream !",
         [] {
             return streamError(validFast(), false, TCompressMode::Fast, [](auto &, auto &o) { o.failSeek = true; });
         }},
        {"Lzrw1 (de)compression : Failed to initialize input stream !",
         [] {
             // Built by hand because streamError sets both streams, and this case needs the input
             // stream left unset.
             Tlzrw1 z;
             z.UseStream = true;
             return errorOf([&] { z.Decompress(); });
         }},
        {"Lzrw1 decompression : input stream contains no valid header !", [] { return streamError("LZRW", false); }},
        {"Lzrw1 (decompression LZRW1/KH) : Original and compressed sizes do not match !",
         [] {
             // The copy reaches 3 back with 2 bytes written. The container has no text of its own
             // for a damaged block; it reports the size mismatch.
             return streamError(header("WRZL", 5) + block({0x40, 0x20, 0x00, 'a', 'b', 0x00, 0x33}), false);
         }},
        {"Lzrw1 (LZH decompression) : Original and compressed sizes do not match !",
         [] {
             // The stream ends in a match of 12 bytes; one byte less to produce cannot hold it.
             std::string input;
             for (int i = 0; i < 100; ++i)
                 input += "abcdefgh";
             std::string c = compress(input, TCompressMode::Good);
             plat::putU32(reinterpret_cast<unsigned char *>(c.data() + 4), 799);
             return streamError(c, false);
         }},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.trigger(), c.text);
}

TEST(Lzrw1Errors, FileTexts)
{
    const std::string &dir = testing_support::testRoot();
    const std::string in = dir + "/in.bin", out = dir + "/out.lzw", missing = dir + "/missing.bin";
    // Each call overwrites the same in.bin and returns its path. As it is evaluated as an
    // argument, the file is ready before the run starts.
    auto file = [&](const std::string &bytes) -> const std::string & {
        plat::MemoryStream(bytes).saveToFile(in);
        return in;
    };
    // UseStream is left at its default, so the two file names are what counts here.
    auto run = [&](bool compressing, const std::string &input, const std::string &output) {
        Tlzrw1 z;
        z.CompressMode = TCompressMode::Fast;
        z.InputFile = input;
        z.OutputFile = output;
        return errorOf([&] {
            if (compressing)
                z.Compress();
            else
                z.Decompress();
        });
    };
    EXPECT_EQ(run(true, missing, out), "Lzrw1 (de)compression : Failed to open input file : " + missing);
    // The input "x" has no valid header either, yet the output error is expected: the output is
    // opened before the header is examined.
    EXPECT_EQ(run(false, file("x"), dir + "/no/such/dir/out"),
              "Lzrw1 (de)compression : Failed to open output file : " + dir + "/no/such/dir/out");
    EXPECT_EQ(run(false, file("WR"), out), "Lzrw1 : Error reading from input file : " + in);
    EXPECT_EQ(run(false, file(header("WRZL", 5) + "\x09"), out), "Lzrw1 : Error reading from input file : " + in);
    EXPECT_EQ(run(false, file(header("WRZL", 5) + std::string("\x09\x00\x80", 3)), out),
              "Lzrw1 : Error reading from input file : " + in + " (LZRW1/KH)");
    EXPECT_EQ(run(false, file(validLzh().substr(0, 100)), out),
              "Lzrw1 : Error reading from input file : " + in + " (LZH)");
    // In this text the file name comes first, unlike the others, where it ends the message or
    // stands before the coder's name.
    EXPECT_EQ(run(false, file("nothing like a header"), out),
              in + " : Lzrw1 decompression : this file has no valid header !");

    // A file too large for the header's size field.
    {
        const std::string big = dir + "/big.bin";
        const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        // Extending an empty file this way leaves a hole on file systems that support it, so the 2
        // GiB take up hardly any disk space.
        ASSERT_EQ(::ftruncate(fd, off_t{1} << 31), 0);
        ::close(fd);
        EXPECT_EQ(run(true, big, out), "Lzrw1 compression : Failed to obtain the size of : " + big);
        Tlzrw1 z;
        z.InputFile = big;
        EXPECT_EQ(errorOf([&] { z.Advise(); }), "Lzrw1 advise : can not get the size of : " + big);
        ::unlink(big.c_str());
    }

    // A write refused by the file size limit: the target keeps what it had.
    {
        plat::MemoryStream(std::string("old")).saveToFile(out);
        // The input must be written before the limit takes effect, as its 5000 bytes are over 1000
        // too. Stored, it would give a container of 5011 bytes, so the output cannot fit.
        const std::string input = file(randomData(5000, 1));
        std::string text;
        {
            // The inner scope ends the limit right after the run, before anything else touches
            // files.
            FileSizeLimit limit(1000);
            text = run(true, input, out);
        }
        EXPECT_EQ(text, "Lzrw1 : Error writing to output file : " + out);
        plat::MemoryStream kept;
        kept.loadFromFile(out);
        // The old content must survive a failed write, so a change that truncates the target
        // before the new data is complete would break this.
        EXPECT_EQ(kept.data(), "old");
    }

    // And a file round trip in both coders.
    for (const TCompressMode mode : {TCompressMode::Fast, TCompressMode::Good}) {
        // In the fast coder this is three full pieces and a last one of 1696 bytes.
        const std::string input = textLike(100000, 6);
        Tlzrw1 z;
        z.CompressMode = mode;
        z.InputFile = file(input);
        z.OutputFile = out;
        const std::int64_t written = z.Compress();
        // The same object reads back what it wrote; just the file names change between the two
        // calls.
        z.InputFile = out;
        z.OutputFile = dir + "/back.bin";
        EXPECT_EQ(z.Decompress(), 100000);
        plat::MemoryStream back;
        back.loadFromFile(dir + "/back.bin");
        EXPECT_EQ(back.data(), input);
        plat::MemoryStream packed;
        packed.loadFromFile(out);
        // Compress returns the size of the finished file, header included, while Decompress
        // returns the number of expanded bytes.
        EXPECT_EQ(packed.size(), written);
    }
}

TEST(Lzrw1Errors, AdviseTexts)
{
    const std::string &dir = testing_support::testRoot();
    // Larger than 98304 bytes, so Advise has to take samples; a small input would be answered
    // without them and the buffer and read errors would not occur.
    const std::string big = textLike(200000, 1);
    // As in streamError, the rvalue reference keeps the override of a derived object.
    auto onStream = [&](const std::function<void(FaultyStream &)> &spoil, Tlzrw1 &&z = Tlzrw1()) {
        FaultyStream in(big);
        spoil(in);
        z.UseStream = true;
        z.InputStream = &in;
        return errorOf([&] { z.Advise(); });
    };
    EXPECT_EQ(onStream([](FaultyStream &) {}, NoBuffers()), "Lzrw1 advise : Error getting I/O buffers");
    EXPECT_EQ(onStream([](FaultyStream &s) { s.failSize = true; }), "Lzrw1 advise : can not get size of inputstream !");
    EXPECT_EQ(onStream([](FaultyStream &s) { s.failSeek = true; }),
              "Lzrw1 edvise : can not initialize the input stream!");
    // The stream still reports 200000 bytes but runs dry after 50000, so a later sample comes up
    // short.
    EXPECT_EQ(onStream([](FaultyStream &s) { s.readLimit = 50000; }), "Lzrw1 advise : input stream read error !");
    {
        // With no input stream set, the same text is expected as for a failing seek.
        Tlzrw1 z;
        z.UseStream = true;
        EXPECT_EQ(errorOf([&] { z.Advise(); }), "Lzrw1 edvise : can not initialize the input stream!");
    }
    {
        Tlzrw1 z;
        z.InputFile = dir + "/missing.bin";
        EXPECT_EQ(errorOf([&] { z.Advise(); }), "Lzrw1 advise : can open input file : " + dir + "/missing.bin");
    }
    {
        // No file of this name is created. The name is used for the message, while the data comes
        // from the stream that make returns.
        SeamInput z;
        z.InputFile = dir + "/shrinking.bin";
        z.make = [&] {
            auto s = std::make_unique<FaultyStream>(big);
            // Acts like a file that loses its tail after its size was taken: 200000 bytes
            // reported, 40000 delivered.
            s->readLimit = 40000;
            return std::unique_ptr<plat::Stream>(std::move(s));
        };
        EXPECT_EQ(errorOf([&] { z.Advise(); }), "Lzrw1 advise : read error on input file : " + dir + "/shrinking.bin");
    }
}
