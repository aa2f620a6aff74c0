// The stored page order's lines: decoded field by field, written back, and split at every kind of line break.
#include "document/uVekorderedTreeModel.h"

#include <gtest/gtest.h>

// Checks the text form of the page order in two steps: a whole text is split into lines, and one
// line is decoded to level, code and caption, then encoded again.
TEST(OrderText, LinesDecodeAndEncode)
{
    const struct {
        const char *line;
        bool decoded;
        int level;
        std::int64_t code;
        // Only the first two commas separate fields, so a caption may hold commas of its own.
        const char *caption;
        // Not always equal to the input: codes -2 and -3 write their caption back, but code 5
        // writes "x" in its place.
        const char *encoded;
    } cases[] = {
        {"a0,-2,Book.vek", true, 0, TreeNodeLine::RootCode, "Book.vek", "a0,-2,Book.vek"},
        {"a1,-3,Chapter, with a comma", true, 1, TreeNodeLine::ChapterCode, "Chapter, with a comma",
         "a1,-3,Chapter, with a comma"},
        {"a2,5,x", true, 2, 5, "x", "a2,5,x"},
        {"a2,5,Title kept in the line", true, 2, 5, "Title kept in the line", "a2,5,x"},
        {"aX,Y,plain", true, 1, 1, "plain", "a1,1,x"}, // level and code default to 1
        {"a3", true, 3, 1, "", "a3,1,x"},
        {"b0,-2,root", false, 0, 0, "", ""},
        {"", false, 0, 0, "", ""},
    };
    for (const auto &c : cases) {
        const auto node = DecodeTreeNodeLine(c.line);
        ASSERT_EQ(node.has_value(), c.decoded) << c.line;
        // A rejected line has no node to read, so the other values in its row are never compared.
        if (!node)
            continue;
        EXPECT_EQ(node->Level, c.level) << c.line;
        EXPECT_EQ(node->Code, c.code) << c.line;
        EXPECT_EQ(node->Caption, c.caption) << c.line;
        EXPECT_EQ(EncodeTreeNodeLine(*node), c.encoded) << c.line;
    }
}

TEST(OrderText, EveryLineBreakEndsALine)
{
    // "\r\n" counts as one break, and the break at the end adds no empty line.
    EXPECT_EQ(OrderTextLines("a0,-2,r\r\na1,3,x\na1,-3,c\ra2,4,x\r\n"),
              (std::vector<std::string>{"a0,-2,r", "a1,3,x", "a1,-3,c", "a2,4,x"}));
    // Two breaks in a row do give an empty line, and the last line needs no break.
    EXPECT_EQ(OrderTextLines("a0,-2,r\r\n\r\na1,3,x"), (std::vector<std::string>{"a0,-2,r", "", "a1,3,x"}));
    EXPECT_TRUE(OrderTextLines("").empty());
}
