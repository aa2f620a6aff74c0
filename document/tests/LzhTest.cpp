// The LZH coder: bit streams worked out by hand from the initial Huffman tree and the static position code, round
// trips that pass the frequency rebuild, and a decoder that stops at the end of its input.
#include "document/lzh.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

struct Coded {
    TLZH::Status status;
    std::string bytes;
    std::int64_t count = 0;
};

TLZH::ReadFn reader(const std::string &src, std::size_t &at, std::size_t chunk = 1 << 20)
{
    return [&src, &at, chunk](std::uint8_t *buf, std::size_t n) {
        n = std::min({n, src.size() - at, chunk});
        std::copy(src.begin() + static_cast<std::ptrdiff_t>(at), src.begin() + static_cast<std::ptrdiff_t>(at + n),
                  buf);
        at += n;
        return n;
    };
}

TLZH::WriteFn writer(std::string &dst)
{
    return [&dst](const std::uint8_t *buf, std::size_t n) {
        dst.append(reinterpret_cast<const char *>(buf), n);
        return n;
    };
}

Coded encode(const std::string &input)
{
    TLZH lzh;
    Coded c;
    std::size_t at = 0;
    c.status = lzh.Encode(writer(c.bytes), reader(input, at), c.count);
    return c;
}

Coded decode(const std::string &stream, std::int64_t size, std::size_t chunk = 1 << 20)
{
    TLZH lzh;
    Coded c;
    std::size_t at = 0;
    c.status = lzh.Decode(size, writer(c.bytes), reader(stream, at, chunk));
    return c;
}

} // namespace

// "A" is leaf 65 at depth 9 of the initial tree: 111001101, then zero bits to the byte. Three blanks are a match of
// 3 (symbol 256, depth 8: 10001100) at distance 1 into the blanks the ring buffer starts with: position 0 is the
// 3-bit code 000 and six zero bits.
TEST(Lzh, HandWorkedStreams)
{
    const std::pair<std::string, std::string> cases[] = {
        {"A", std::string("\xE6\x80", 2)},
        {"   ", std::string("\x8C\x00\x00", 3)},
    };
    for (const auto &[plain, stream] : cases) {
        const Coded e = encode(plain);
        EXPECT_EQ(e.status, TLZH::Status::Ok);
        EXPECT_EQ(e.count, static_cast<std::int64_t>(plain.size()));
        EXPECT_EQ(e.bytes, stream) << plain;
        const Coded d = decode(stream, static_cast<std::int64_t>(plain.size()));
        EXPECT_EQ(d.status, TLZH::Status::Ok);
        EXPECT_EQ(d.bytes, plain);
    }
}

TEST(Lzh, EmptyInputCodesToNothing)
{
    const Coded e = encode("");
    EXPECT_EQ(e.status, TLZH::Status::Ok);
    EXPECT_TRUE(e.bytes.empty());
    EXPECT_EQ(decode("", 0).status, TLZH::Status::Ok);
}

// More bytes wanted than the bits hold: decoding stops at the end of the input instead of reading zeros.
TEST(Lzh, StopsAtTheEndOfItsInput)
{
    EXPECT_EQ(decode(std::string("\xE6\x80", 2), 2).status, TLZH::Status::ReadFailed);
    EXPECT_EQ(decode("", 1).status, TLZH::Status::ReadFailed);
    EXPECT_EQ(decode(std::string(1000, '\0'), 1 << 30).status, TLZH::Status::ReadFailed);
    const std::string text(5000, 'z');
    const Coded e = encode(text);
    const Coded d = decode(e.bytes.substr(0, e.bytes.size() - 1), 5000);
    EXPECT_EQ(d.status, TLZH::Status::ReadFailed);
}

TEST(Lzh, MatchPastTheSizeIsAnOverrun)
{
    EXPECT_EQ(decode(std::string("\x8C\x00\x00", 3), 2).status, TLZH::Status::Overrun);
}

TEST(Lzh, ShortWriteIsReported)
{
    TLZH lzh;
    std::int64_t count = 0;
    std::size_t at = 0;
    const std::string input(100000, 'x');
    const TLZH::WriteFn refuse = [](const std::uint8_t *, std::size_t) -> std::size_t { return 0; };
    EXPECT_EQ(lzh.Encode(refuse, reader(input, at), count), TLZH::Status::WriteFailed);
    const Coded e = encode(input);
    at = 0;
    EXPECT_EQ(lzh.Decode(100000, refuse, reader(e.bytes, at)), TLZH::Status::WriteFailed);
}

// Long inputs of every kind pass the frequency rebuild (the root reaches 0x8000 every 32 K symbols) many times;
// input delivered a byte at a time decodes the same.
TEST(Lzh, RoundTripsAcrossFrequencyRebuilds)
{
    std::mt19937 rng(17);
    std::string skewed(400000, '\0');
    for (auto &c : skewed)
        c = static_cast<char>(rng() % 100 < 90 ? 'e' : rng() % 256);
    std::string random(70000, '\0');
    for (auto &c : random)
        c = static_cast<char>(rng());
    std::string text;
    while (text.size() < 300000)
        text += "<Z S0 >The page " + std::to_string(rng() % 1000) + " of the document\r\n";
    for (const std::string *input : {&skewed, &random, &text}) {
        const Coded e = encode(*input);
        ASSERT_EQ(e.status, TLZH::Status::Ok);
        ASSERT_EQ(e.count, static_cast<std::int64_t>(input->size()));
        const Coded d = decode(e.bytes, static_cast<std::int64_t>(input->size()));
        ASSERT_EQ(d.status, TLZH::Status::Ok);
        ASSERT_EQ(d.bytes, *input);
    }
    const Coded e = encode(text.substr(0, 20000));
    EXPECT_EQ(decode(e.bytes, 20000, 1).bytes, text.substr(0, 20000));
    EXPECT_LT(e.bytes.size(), 20000u / 3);
}

namespace {
class NoTables : public TLZH {
protected:
    TablesPtr AllocateTables() override { return nullptr; }
};
} // namespace

TEST(Lzh, NoMemoryForTheTables)
{
    NoTables lzh;
    std::int64_t count = 0;
    std::size_t at = 0;
    std::string out;
    const std::string in = "abc";
    try {
        lzh.Encode(writer(out), reader(in, at), count);
        FAIL() << "no exception";
    } catch (const ElzhException &e) {
        EXPECT_STREQ(e.what(), "LZH : Cannot get memory for dictionary tables");
    }
}
