#include "platform/Win1252.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(Win1252, EveryByteSurvivesARoundTripThroughUtf8AndQString)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
    EXPECT_EQ(fromQString(toQString(all)), all);
}

TEST(Win1252, TheHighControlRangeMapsToTypographicCharacters)
{
    struct Case {
        unsigned char byte;
        char32_t unicode;
    };
    const Case cases[] = {{0x80, 0x20AC}, {0x85, 0x2026}, {0x8A, 0x0160}, {0x92, 0x2019}, {0x94, 0x201D},
                          {0x96, 0x2013}, {0x99, 0x2122}, {0x9F, 0x0178}, {0x81, 0x0081}, {0x9D, 0x009D},
                          {0xE9, 0x00E9}, {0x41, 0x0041}};
    for (const auto &c : cases) {
        EXPECT_EQ(cp1252ToUnicode(c.byte), c.unicode) << int(c.byte);
        EXPECT_EQ(unicodeToCp1252(c.unicode), c.byte) << int(c.byte);
    }
    EXPECT_EQ(unicodeToCp1252(0x0100), -1);
    EXPECT_EQ(unicodeToCp1252(0x1F600), -1);
}

TEST(Win1252, Utf8WithoutAByteOrMalformedBecomesTheReplacement)
{
    EXPECT_EQ(utf8ToCp1252("\xE2\x82\xAC"), "\x80");          // euro sign
    EXPECT_EQ(utf8ToCp1252("a\xC4\x80z"), "a?z");              // U+0100
    EXPECT_EQ(utf8ToCp1252("\xF0\x9F\x98\x80"), "?");          // emoji
    EXPECT_EQ(utf8ToCp1252("\xC3"), "?");                      // cut short
    EXPECT_EQ(utf8ToCp1252("\xC0\xAF"), "??");                 // overlong
    EXPECT_EQ(utf8ToCp1252("\xED\xA0\x80", '_'), "_");         // surrogate
}

TEST(Win1252, CaseFoldingCoversTheAccentedLetters)
{
    EXPECT_EQ(upperCase("abc\xE9\xFF\x9A\xF7"), "ABC\xC9\x9F\x8A\xF7");
    EXPECT_EQ(lowerCase("ABC\xC9\x9F\x8A\xD7"), "abc\xE9\xFF\x9A\xD7");
    EXPECT_EQ(upperAscii("ab\xE9"), "AB\xE9");
    EXPECT_TRUE(sameText("Quillmere_E", "QUILLMERE_e"));
    EXPECT_TRUE(sameText("\xE9t\xE9", "\xC9T\xC9"));
    EXPECT_LT(compareText("abc", "ABD"), 0);
    EXPECT_GT(compareText("abcd", "ABC"), 0);
}
