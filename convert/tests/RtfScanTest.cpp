// The RTF scanner: control words with their numbers, text with its escapes and special words, skipped groups.
#include "convert/uVektortfScan.h"

#include <gtest/gtest.h>

using namespace rtf;
using namespace std::literals;

namespace {

// Flattens a word list into one string, so a single comparison checks names, numbers and order. A
// word whose param is NoNumber prints its name alone: b without a number followed by fs 24 gives
// "b;fs=24;".
std::string words(const WordList &list)
{
    std::string out;
    for (const auto &w : list)
        out += w.name + (w.param == NoNumber ? std::string() : "=" + std::to_string(w.param)) + ";";
    return out;
}

TEST(RtfScan, ControlWordsWithTheirNumbersAndWhereTheyStop)
{
    struct Case {
        const char *what, *rtf, *words, *rest;
    };
    // The rest column pins where the scan stops. In "\bin3 {}\x" the blank ends the number and the
    // next three bytes "{}\" are skipped as data, so the backslash starts no control word and "x"
    // remains.
    const Case cases[] = {
        {"numbers, negative numbers and none", "\\b\\fs24\\li-360 x", "b;fs=24;li=-360;", "x"},
        {"line breaks between words, one blank eaten", "\\b\r\n\\i  x", "b;i;", " x"},
        {"a line break ends a word and the blank after it is text", "\\loch\n x", "loch;", " x"},
        {"a control symbol stops", "\\b\\'e9", "b;", "\\'e9"},
        {"an escaped brace stops", "\\b\\{", "b;", "\\{"},
        {"a text word stops", "\\b\\emdash x", "b;", "\\emdash x"},
        {"a word only starting like a text word does not stop", "\\tabsnoovrlp\\b x", "tabsnoovrlp;b;", "x"},
        {"stops after sect", "\\sect\\b x", "sect;", "\\b x"},
        {"a run of minus signs is no number", "\\fs--5 x", "fs;", "x"},
        {"an overflowing number is clamped", "\\fs99999999999999999999 x", "fs=1000000000;", "x"},
        {"a lone backslash at the end", "\\b\\", "b;", "\\"},
        {"the data of bin is stepped over", "\\bin3 {}\\x", "bin=3;", "x"},
        {"bin counts beyond the end stay inside", "\\bin99 ab", "bin=99;", ""},
    };
    for (const auto &k : cases) {
        Cursor c{k.rtf, 0};
        WordList list;
        ReadControlWords(c, list);
        EXPECT_EQ(words(list), k.words) << k.what;
        EXPECT_EQ(std::string(c.data.substr(c.pos)), k.rest) << k.what;
    }
}

TEST(RtfScan, TextWithEscapesAndSpecialWords)
{
    struct Case {
        const char *what;
        // A string_view, unlike the plain pointers of the other fields, because one case holds a
        // raw zero byte that would end a C string early.
        std::string_view rtf;
        const char *text, *rest;
    };
    // Decoded bytes are escaped like raw ones: \'3c becomes "&lt;", so a hex escape cannot form a
    // tag in the tagged text. In the cut escape the missing second digit counts as 0, giving 0xE0.
    const Case cases[] = {
        {"hex character", "caf\\'e9!", "caf\xe9!", ""},
        {"tagged-text escapes, also when decoded", "a<b>&\\'3c\\'26", "a&lt;b&gt;&amp;&lt;&amp;", ""},
        {"escaped braces and backslash", "\\{x\\}\\\\", "{x}\\", ""},
        {"optional hyphen dropped, non-breaking hyphen and space", "co\\-op\\_x\\~y", "coop-x y", ""},
        {"dashes and quotes", "\\emdash \\endash \\lquote\\rquote \\ldblquote\\rdblquote \\bullet x",
         "\x97\x96\x91\x92\x93\x94\x95x", ""},
        {"tab is six blanks", "a\\tab b", "a      b", ""},
        {"line breaks are dropped", "a\r\nb", "ab", ""},
        {"an unknown word stops", "ab\\b c", "ab", "\\b c"},
        {"a word starting with tab stops", "ab\\tabsnoovrlp c", "ab", "\\tabsnoovrlp c"},
        {"braces stop", "ab{c", "ab", "{c"},
        {"a zero byte, raw or decoded, is dropped", "a\0b\\'00c"sv, "abc", ""},
        {"a cut hex escape stays inside", "a\\'e", "a\xe0", ""},
    };
    for (const auto &k : cases) {
        Cursor c{k.rtf, 0};
        int counter = 1;
        EXPECT_EQ(ReadText(c, counter), k.text) << k.what;
        EXPECT_EQ(std::string(c.data.substr(c.pos)), k.rest) << k.what;
    }
}

TEST(RtfScan, FootnoteMarksCountOn)
{
    // Each \chftn writes the counter and a blank, then counts up: 3 and 4 are written and 5 is
    // left for the next call. \chatn writes nothing and leaves the counter alone.
    Cursor c{"\\chftn a\\chftn b\\chatn c", 0};
    int counter = 3;
    EXPECT_EQ(ReadText(c, counter), "3 a4 bc");
    EXPECT_EQ(counter, 5);
}

TEST(RtfScan, SkippingGroups)
{
    struct Case {
        const char *what, *rtf, *rest;
    };
    // A backslash takes the next character with it, so in "{a\\}" the pair is used up and the
    // brace still closes the group.
    const Case cases[] = {
        {"nested groups", "{a{b}c}rest", "rest"},
        {"escaped braces do not count", "{a\\}b\\{c}rest", "rest"},
        {"an escaped backslash escapes nothing", "{a\\\\}rest", "rest"},
        {"bin data with braces is stepped over", "{\\bin2 }}x}rest", "rest"},
        {"an open group ends at the end", "{a{b", ""},
    };
    for (const auto &k : cases) {
        Cursor c{k.rtf, 0};
        SkipOneGroup(c);
        EXPECT_EQ(std::string(c.data.substr(c.pos)), k.rest) << k.what;
    }
}

TEST(RtfScan, HexBytesAndParameterLookUp)
{
    EXPECT_EQ(HexByte('e', '9'), 0xE9);
    EXPECT_EQ(HexByte('E', 'F'), 0xEF);
    // A character that is no hex digit counts as 0, so 'g' and '1' give 0x01.
    EXPECT_EQ(HexByte('g', '1'), 1);
    const WordList list{{"b", NoNumber}, {"fs", 20}, {"fs", 30}};
    // With duplicates the first entry wins: 20, not 30.
    EXPECT_EQ(ParamOf("fs", list), 20);
    EXPECT_EQ(ParamOf("b", list), NoNumber);
    // Absent differs from NoNumber, so a caller can tell a missing word from one present without a
    // number.
    EXPECT_EQ(ParamOf("i", list), Absent);
}

} // namespace
