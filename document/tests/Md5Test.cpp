// MD5 against the RFC 1321 suite and OpenSSL for every input kind and length, and the salted letter digest of the
// document header's check code.
#include "document/Md5unit.h"

#include "platform/ByteStream.h"
#include "testing/TestEnv.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>

namespace {

// Writes two lower-case digits per byte, high half first, so 0x3C becomes "3c". The default length
// is the 16 bytes of an MD5 digest.
std::string hex(const std::uint8_t *d, std::size_t n = 16)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += digits[d[i] >> 4];
        s += digits[d[i] & 15];
    }
    return s;
}

// The independent reference for the random inputs. EVP_Digest sets n to the digest's real length,
// 16 for MD5, so only that part of the larger buffer is turned into text.
std::string openSslMd5(const std::string &bytes)
{
    std::uint8_t out[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    EVP_Digest(bytes.data(), bytes.size(), out, &n, EVP_md5(), nullptr);
    return hex(out, n);
}

std::string md5OfString(const std::string &s)
{
    std::uint8_t out[16];
    TMD5 md5;
    md5.InputType = TSourceType::SourceString;
    md5.InputString = s;
    md5.InputLength = 12345; // replaced by the string's length
    md5.OutputArray = out;
    md5.ComputeDigest();
    // The wrong length set above must have been overwritten by the call, which proves that string
    // input does not depend on what the caller left in InputLength.
    EXPECT_EQ(md5.InputLength, static_cast<int>(s.size()));
    return hex(out);
}

} // namespace

TEST(Md5, Rfc1321Suite)
{
    const std::pair<std::string, std::string> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto &[input, digest] : suite) {
        EXPECT_EQ(md5OfString(input), digest) << input;
        // The one-call form has to give the same digest as the object filled field by field.
        EXPECT_EQ(hex(TMD5::Digest(input).data()), digest) << input;
    }
}

// Every length around the padding boundaries and well past the original 4151-byte limit, through every input
// kind, and fed in uneven pieces.
TEST(Md5, AgreesWithOpenSslForEveryInputKind)
{
    // A fixed seed gives the same bytes and piece sizes on every run, so a failing length can be
    // repeated.
    std::mt19937 rng(5);
    const std::string &dir = testing_support::testRoot();
    std::vector<std::size_t> lengths;
    // MD5 adds one marker byte and an 8-byte length, so 55 bytes still fit one 64-byte block (55 +
    // 1 + 8 = 64) and 56 need a second. The range up to 130 crosses this step twice, at 55/56 and
    // at 119/120.
    for (std::size_t n = 0; n <= 130; ++n)
        lengths.push_back(n);
    for (std::size_t n : {4095u, 4096u, 4097u, 4151u, 4152u, 8192u, 100000u, 1u << 20})
        lengths.push_back(n);
    for (const std::size_t n : lengths) {
        std::string data(n, '\0');
        for (auto &c : data)
            c = static_cast<char>(rng());
        const std::string expected = openSslMd5(data);
        SCOPED_TRACE(n);
        EXPECT_EQ(md5OfString(data), expected);

        std::uint8_t out[16];
        TMD5 bytes;
        bytes.InputType = TSourceType::SourceByteArray;
        bytes.InputArray = reinterpret_cast<const std::uint8_t *>(data.data());
        bytes.InputLength = static_cast<int>(n);
        bytes.OutputArray = out;
        bytes.ComputeDigest();
        EXPECT_EQ(hex(out), expected);

        TMD5 pieces;
        pieces.Init();
        // For n = 0 the loop never runs, so StoreDigest directly after Init must give the digest
        // of the empty input.
        for (std::size_t at = 0; at < n;) {
            // Pieces are 1 to 200 bytes, cut to what is left. They end at changing places inside
            // the 64-byte blocks, so a partly filled block has to be carried from one Update to
            // the next.
            const std::size_t step = std::min<std::size_t>(n - at, 1 + rng() % 200);
            pieces.Update(reinterpret_cast<const std::uint8_t *>(data.data()) + at, step);
            at += step;
        }
        pieces.StoreDigest(out);
        EXPECT_EQ(hex(out), expected);

        // Of the short lengths only 0 and 97 pass, and the eight long ones all do, which makes ten
        // file writes instead of one per length.
        if (n % 97 == 0 || n > 4000) {
            plat::MemoryStream(data).saveToFile(dir + "/md5.bin");
            TMD5 file;
            file.InputType = TSourceType::SourceFile;
            file.InputFilePath = dir + "/md5.bin";
            file.OutputArray = out;
            file.ComputeDigest();
            EXPECT_EQ(hex(out), expected);
        }
    }
}

TEST(Md5, MissingFileReachesTheCaller)
{
    std::uint8_t out[16];
    TMD5 md5;
    md5.InputType = TSourceType::SourceFile;
    md5.InputFilePath = testing_support::testRoot() + "/none.bin";
    md5.OutputArray = out;
    EXPECT_THROW(md5.ComputeDigest(), plat::StreamError);
}

TEST(SaltedDigest, LettersOfTheDigest)
{
    std::array<std::uint8_t, 16> digest{};
    // Multiplying by 17 puts i in both halves of the byte, so each byte gives a doubled letter,
    // whichever half is written first.
    for (int i = 0; i < 16; ++i)
        digest[i] = static_cast<std::uint8_t>(i * 17); // 0x00, 0x11, ... 0xFF
    // Unequal halves show the order: the low half 12 comes first as M, then the high half 3 as D.
    digest[1] = 0x3C;
    EXPECT_EQ(BytesToLetters(digest).substr(0, 6), "AAMDCC");
    EXPECT_EQ(BytesToLetters(digest).substr(30), "PP");
    // The zero byte becomes 0x01, whose low half gives B and whose high half gives A.
    ReplaceNulBytes(digest);
    EXPECT_EQ(BytesToLetters(digest).substr(0, 2), "BA");
}

// Golden values of the program's salt (writer and reader must keep computing exactly these), among them a text
// whose digest has a zero byte (byte 9 of "Document 0"), which comes out as "BA".
TEST(SaltedDigest, GoldenCases)
{
    // Empty text gives an empty result, not 32 letters.
    EXPECT_EQ(SaltedDigest(""), "");
    EXPECT_EQ(SaltedDigest("a"), "IBFHBMJOIKCNGGMGMDLGIPBNCGJOEIIF");
    EXPECT_EQ(SaltedDigest("PMXCopyright 2004"), "KMFHJHFLBMHMIAJHNGCFAMPHLFKPCEHH");
    EXPECT_EQ(SaltedDigest("Quillmere \xE8"), "EOCHBAHGGDJGKPHKJCBCHDHEPHJPMMIM");
    const std::string zeroByte = SaltedDigest("Document 0");
    EXPECT_EQ(zeroByte, "GNJKAJBJFEGMKKONBNBAODPHPOCNMGFJ");
    // Each byte takes two letters, so byte 9 stands at letters 18 and 19.
    EXPECT_EQ(zeroByte.substr(18, 2), "BA");
    EXPECT_EQ(SaltedDigest("Document 23"), "HHPIKLBJOPAJCGFBBAPOHKOGPOCHGHMA");
}

TEST(SaltedDigest, IsAlwaysThirtyTwoLettersFromAToP)
{
    std::mt19937 rng(9);
    for (int i = 0; i < 300; ++i) {
        // The length starts at 1 because empty text has no letters and would fail the size check.
        std::string text(1 + rng() % 200, '\0');
        for (auto &c : text)
            c = static_cast<char>(rng());
        const std::string d = SaltedDigest(text);
        ASSERT_EQ(d.size(), 32u);
        for (char c : d)
            ASSERT_TRUE(c >= 'A' && c <= 'P') << d;
        // Only a pair starting at an even index is one byte. "AA" across two neighbouring bytes is
        // allowed, hence the step of 2.
        for (std::size_t k = 0; k < 32; k += 2)
            ASSERT_FALSE(d[k] == 'A' && d[k + 1] == 'A') << d;
    }
}
