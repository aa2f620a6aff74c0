/*
 * Checks the conversions between Windows-1252 bytes, UTF-8, QString and single code points, then
 * the case functions that work on those bytes, and last the stored form of link addresses. The
 * tests feed literals to free functions and share no state, so they may run in any order.
 * Conversions are mostly checked both ways, since text that is read and written again has to come
 * back unchanged.
 */
#include "platform/Win1252.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(Win1252, EveryByteSurvivesARoundTripThroughUtf8AndQString)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    // A byte that lost its mapping would come back as "?" and differ from the original at its own
    // place.
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all), '?'), all);
    EXPECT_EQ(fromQString(toQString(all), '?'), all);
}

TEST(Win1252, TheHighControlRangeMapsToTypographicCharacters)
{
    struct Case {
        unsigned char byte;
        char32_t unicode;
    };
    // Bytes such as 0x81 and 0x9D, which have no character of their own, map to the control of the
    // same number, so no byte is lost.
    const Case cases[] = {{0x80, 0x20AC}, {0x85, 0x2026}, {0x8A, 0x0160}, {0x92, 0x2019}, {0x94, 0x201D},
                          {0x96, 0x2013}, {0x99, 0x2122}, {0x9F, 0x0178}, {0x81, 0x0081}, {0x9D, 0x009D},
                          {0xE9, 0x00E9}, {0x41, 0x0041}};
    for (const auto &c : cases) {
        EXPECT_EQ(cp1252ToUnicode(c.byte), c.unicode) << int(c.byte);
        EXPECT_EQ(unicodeToCp1252(c.unicode), c.byte) << int(c.byte);
    }
    // Cutting either code point to eight bits would give 0, a valid byte; -1 keeps "no byte" apart
    // from it.
    EXPECT_EQ(unicodeToCp1252(0x0100), -1);
    EXPECT_EQ(unicodeToCp1252(0x1F600), -1);
}

TEST(Win1252, Utf8WithoutAByteOrMalformedBecomesTheReplacement)
{
    EXPECT_EQ(utf8ToCp1252("\xE2\x82\xAC", '?'), "\x80");      // euro sign
    EXPECT_EQ(utf8ToCp1252("a\xC4\x80z", '?'), "a?z");         // U+0100
    EXPECT_EQ(utf8ToCp1252("\xF0\x9F\x98\x80", '?'), "?");     // emoji
    EXPECT_EQ(utf8ToCp1252("\xC3", '?'), "?");                 // cut short
    // Each of the two bytes is replaced by itself, while the three-byte surrogate below gives a
    // single replacement.
    EXPECT_EQ(utf8ToCp1252("\xC0\xAF", '?'), "??");            // overlong
    EXPECT_EQ(utf8ToCp1252("\xED\xA0\x80", '_'), "_");         // surrogate
}

TEST(Win1252, CaseFoldingCoversTheAccentedLetters)
{
    // The pairs are not all 0x20 apart: 0xFF goes with 0x9F and 0x9A with 0x8A. The signs 0xF7 and
    // 0xD7 are 0x20 apart but are no letters, so they stay.
    EXPECT_EQ(upperCase("abc\xE9\xFF\x9A\xF7"), "ABC\xC9\x9F\x8A\xF7");
    EXPECT_EQ(lowerCase("ABC\xC9\x9F\x8A\xD7"), "abc\xE9\xFF\x9A\xD7");
    EXPECT_EQ(upperAscii("ab\xE9"), "AB\xE9");
    EXPECT_TRUE(sameText("Quillmere_E", "QUILLMERE_e"));
    EXPECT_TRUE(sameText("\xE9t\xE9", "\xC9T\xC9"));
    EXPECT_LT(compareText("abc", "ABD"), 0);
    EXPECT_GT(compareText("abcd", "ABC"), 0);
}

// A link's address keeps what the code page holds as its bytes and the rest as escapes of UTF-8, and reads back
// whole; an address an earlier version stored as UTF-8 reads as it was meant.
TEST(Win1252, LinkAddressesHoldAnyFileName)
{
    const struct {
        const char *address, *stored;
    } cases[] = {
        {"pellio://My Garden книга.vek|2", "pellio://My Garden %D0%BA%D0%BD%D0%B8%D0%B3%D0%B0.vek|2"},
        {"pellio://庭の本.vek|0", "pellio://%E5%BA%AD%E3%81%AE%E6%9C%AC.vek|0"},
        {"pellio://Jard\u00edn \u00e9t\u00e9.vek|1", "pellio://Jard\xEDn \xE9t\xE9.vek|1"},
        {"run:..\\tools\\\u20ac 100%.exe", "run:..\\tools\\\x80 100%.exe"},
        {"pellio://a%20b%e9.vek", "pellio://a%20b%e9.vek"},
        {"pellio://\U0001F600.vek", "pellio://%F0%9F%98%80.vek"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(addressToCp1252(c.address), c.stored) << c.address;
        EXPECT_EQ(addressFromCp1252(c.stored), c.address) << c.stored;
    }
    EXPECT_EQ(addressFromCp1252("pellio://My Garden книга.vek|2"), "pellio://My Garden книга.vek|2");
    EXPECT_EQ(addressFromCp1252("pellio://caf\xC3\xA9.vek"), "pellio://caf\u00e9.vek");
    // %D0 opens a two-byte sequence, but ".vek" stands between it and %BA, so the escapes remain
    // as text.
    EXPECT_EQ(addressFromCp1252("pellio://%D0.vek%BA"), "pellio://%D0.vek%BA") << "a cut sequence stays";
}
