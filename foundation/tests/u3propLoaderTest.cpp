/*
 * Checks how property lists are read and written, and the loader built on them. A list is a
 * four-byte count of lines followed by a name line and a text line for each property. A loader
 * takes its definitions first, because values are kept only for names already defined, and a list
 * it refuses leaves its state as it was. The last tests cover plain functions that make unused
 * property names and turn kinds and colours into text and back.
 */
#include "foundation/u3propLoader.h"

#include "foundation/tests/PropListFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>

using plat::MemoryStream;

TEST(PropertyListStream, ParseTable)
{
    struct Case {
        const char *what;
        std::string data;
        std::vector<std::pair<std::string, std::string>> expected;
        bool error = false;
    };
    // The count is of lines, not pairs, and is only an upper limit: 6 over four lines still gives
    // both pairs, while 2 stops after the first. A name without a text line is dropped. Each line
    // needs at least one byte, so the three bytes "\n\n\n" allow a count of 3 (one pair of empty
    // strings, the third line dropped) but not 4.
    const std::vector<Case> cases = {
        {"count 6 over 4 lines", le32(6) + "a\r\n1\r\nb\r\n2\r\n", {{"a", "1"}, {"b", "2"}}},
        {"fewer lines counted", le32(2) + "a\r\n1\r\nb\r\n2\r\n", {{"a", "1"}}},
        {"odd last line", le32(3) + "a\r\n1\r\nb", {{"a", "1"}}},
        {"lone LF and CR", le32(4) + "a\n1\rb\r\n2", {{"a", "1"}, {"b", "2"}}},
        {"count 0", le32(0) + "a\r\n1\r\n", {}},
        {"no lines", le32(2), {}, true},
        {"negative count", le32(-4) + "a\r\n1\r\n", {}, true},
        {"huge count", le32(0x7FFFFFFF) + "a\r\n1\r\n", {}, true},
        {"one more than the bytes could hold", le32(4) + "\n\n\n", {}, true},
        {"as many as the bytes could hold", le32(3) + "\n\n\n", {{"", ""}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStream in(c.data);
        if (c.error) {
            EXPECT_THROW(ReadPropertyListStream(in), PropertyListError);
            EXPECT_EQ(in.position(), 4u) << "nothing read after the count";
            continue;
        }
        const auto got = ReadPropertyListStream(in);
        // Must stop the test on a mismatch, because the loop indexes c.expected by the size of
        // got.
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].Name, c.expected[i].first);
            EXPECT_EQ(got[i].Text, c.expected[i].second);
        }
    }
    // The explicit length keeps the zero byte in the string. Two bytes cannot hold the count, so
    // the stream's own error comes out.
    MemoryStream shortStream(std::string("\x02\x00", 2));
    EXPECT_THROW(ReadPropertyListStream(shortStream), plat::StreamError) << "the count must be there";
}

TEST(PropertyLoader, DefinitionsThenValues)
{
    TOxPropLoader loader;
    // Eight lines make four definitions of a name and a kind number. A kind that is not a number
    // gives pkNone but keeps the entry, so Odd still counts.
    MemoryStream defs(le32(8) + "Title\r\n1\r\nBack\r\n3\r\nTarget\r\n6\r\nOdd\r\nnot a number\r\n");
    loader.LoadDefinitions(defs);
    ASSERT_EQ(loader.Props().size(), 4u);
    EXPECT_EQ(loader.Props()[1]->Name, "Back");
    EXPECT_EQ(loader.Props()[1]->Kind, pkColor);
    EXPECT_EQ(loader.Props()[3]->Kind, pkNone);

    // Names match whatever their case, so TITLE fills Title. Target gets no line here and keeps
    // its empty value.
    MemoryStream values(le32(6) + "TITLE\r\nHello\r\nunknown\r\nx\r\nback\r\n#FF0000\r\n");
    loader.LoadValues(values);
    EXPECT_EQ(loader.FindProp("title")->Value, "Hello");
    EXPECT_EQ(loader.FindProp("Back")->Value, "#FF0000");
    EXPECT_EQ(loader.FindProp("unknown"), nullptr) << "values of undefined names are ignored";
    EXPECT_EQ(loader.FindProp("target")->Value, "");

    // Unlike ReadPropertyListStream, LoadDefinitions does not throw when the count itself is cut
    // short.
    MemoryStream tooShort(std::string("\x02\x00\x00", 3));
    loader.LoadDefinitions(tooShort);
    EXPECT_EQ(loader.Props().size(), 4u) << "fewer than four bytes change nothing";
    MemoryStream bad(le32(-2) + "x\r\ny\r\n");
    EXPECT_THROW(loader.LoadValues(bad), PropertyListError);
    EXPECT_EQ(loader.FindProp("title")->Value, "Hello");
    // A refused list of definitions keeps the ones held.
    MemoryStream badDefinitions(le32(0x7FFFFFFF) + "Other\r\n1\r\n");
    EXPECT_THROW(loader.LoadDefinitions(badDefinitions), PropertyListError);
    ASSERT_EQ(loader.Props().size(), 4u);
    EXPECT_EQ(loader.FindProp("title")->Value, "Hello");
}

TEST(PropertyLoader, SaveAndLoadRoundTrip)
{
    MemoryStream out;
    WritePropertyListStream(out, {{"title", "Hello world"}, {"back", "#00FF7F"}, {"empty", ""}});
    // An empty value still takes a line of its own. Without it the following names and values
    // would swap places.
    EXPECT_EQ(out.data(), le32(6) + "title\r\nHello world\r\nback\r\n#00FF7F\r\nempty\r\n\r\n");
    TOxPropLoader loader;
    MemoryStream defs(le32(6) + "Title\r\n1\r\nBack\r\n3\r\nEmpty\r\n1\r\n");
    loader.LoadDefinitions(defs);
    // The stream is read back from its start, where the count lies.
    out.setPosition(0);
    loader.LoadValues(out);
    EXPECT_EQ(loader.FindProp("title")->Value, "Hello world");
    EXPECT_EQ(loader.FindProp("back")->Value, "#00FF7F");
    EXPECT_EQ(loader.FindProp("empty")->Value, "");
}

TEST(PropertyLoader, NameSanitising)
{
    struct Case {
        const char *typed;
        std::vector<std::string> taken;
        const char *expected;
    };
    // A character that does not fit becomes an underscore, including a leading digit, so the 2 of
    // "2nd" is replaced. Taken names are compared without case and the lowest free number is
    // added: with size, size1 and size3 taken, SIZE becomes SIZE2.
    const Case cases[] = {
        {"Size", {}, "Size"},           {"Size", {"size"}, "Size1"}, {"SIZE", {"size", "size1", "size3"}, "SIZE2"},
        {"2nd value", {}, "_nd_value"}, {"", {}, "NewProperty"},     {"", {"newproperty"}, "NewProperty1"},
        {"_ok9", {}, "_ok9"},           {"caf\xe9-x", {}, "caf__x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MakePropName(c.typed, c.taken), c.expected) << c.typed;
}

TEST(PropertyLoader, KindsAndColourTexts)
{
    EXPECT_EQ(PropKindName(3), "Color");
    EXPECT_EQ(PropKindName(8), "File from internal archive");
    EXPECT_EQ(PropKindName(9), "External file or http://");
    EXPECT_EQ(PropKindName(0), "");
    EXPECT_EQ(PropKindName(10), "");
    EXPECT_EQ(PropKindOf("7"), 7);
    // The whole text must be a number; the leading 7 is not enough.
    EXPECT_EQ(PropKindOf("7x"), 0);
    EXPECT_EQ(PropKindOf(""), 0);
    EXPECT_EQ(PropColorText(RGBColor(0xAB, 0x0C, 0xFF)), "#AB0CFF");
    EXPECT_EQ(PropColorOf("#AB0CFF"), RGBColor(0xAB, 0x0C, 0xFF));
    // The short three-digit form is not understood and gives black.
    EXPECT_EQ(PropColorOf("#abc"), RGBColor(0, 0, 0));
    EXPECT_EQ(PropColorText(PropColorOf("#1a2b3c")), "#1A2B3C");
}
