// The caret moves of a box without a widget, the links and controls found at positions, and what the move keys
// do to the caret and the selection.
#include "document/uVekset.h"
#include "platform/ByteStream.h"
#include "testing/FakePageView.h"
#include "textbox/TextMeasurer.h"
#include "textbox/uVekbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A placed or wanted position, printed as (paragraph, character).
struct Place {
    // Both count from zero. The character is a caret position before the character of that index,
    // so it may equal the paragraph's length: {1, 23} is the end of the 23 characters of paragraph
    // 1.
    int para, ch;
};

// GoogleTest finds this operator through the type's namespace and uses it to print both values
// when a comparison fails.
std::ostream &operator<<(std::ostream &out, const Place &p)
{
    return out << "(" << p.para << ", " << p.ch << ")";
}

bool operator==(const Place &a, const Place &b)
{
    return a.para == b.para && a.ch == b.ch;
}

// Sets the two indices and nothing else. Coordinates, line and paragraph pointer keep their
// defaults until the box resolves the position.
TVekTextPos posAt(Place p)
{
    TVekTextPos pos;
    pos.ParaIndex = p.para;
    pos.CharIndex = p.ch;
    return pos;
}

// Drops the resolved details, so that two positions can be compared by their place in the text
// alone.
Place placeOf(const TVekTextPos &pos)
{
    return {pos.ParaIndex, pos.CharIndex};
}

// The position resolved as the box resolves it, to compare a move's result with.
TVekTextPos resolvedAt(const TVekboxModel &box, Place p)
{
    TVekTextPos pos = posAt(p);
    box.ResolvePosition(pos);
    return pos;
}

// Writes the id as eight hexadecimal digits, the form the body text uses to open a link:
// 0x6F000001 gives "<$6F000001>". That is eleven characters and the terminator, which fits the 16
// bytes.
std::string linkTag(ObjectId id)
{
    char tag[16];
    std::snprintf(tag, sizeof tag, "<$%08X>", static_cast<unsigned>(id));
    return tag;
}

// Every character 10 pixels wide and lines 20 high; a paragraph's lines start 10 pixels in (its left margin), and
// a 120-pixel box leaves 100 pixels for them, so a line holds at most nine characters. The box:
//   0 header  "head"
//   1 body    "one two " / "three " / "four five"          three lines: starts 0, 8, 14
//   2 body    "ab, cd" + "ef gh" linked to a link object   two lines: "ab, cdef " / "gh"
//   3 body    a table 100 pixels wide, alone               one line
//   4 body    empty
//   5 body    "x", a 30-pixel picture linked to a page-local object, "y"
//   6 footer  "foot"
class CaretFixture : public ::testing::Test {
protected:
    TVekset doc;
    FixedTextMeasurer measurer;
    testing_support::FakePageView host;
    // These three are owned by the document, which add() hands them to; the fixture keeps plain
    // pointers to compare with.
    TVekoggetto *table = nullptr;
    TVekoggetto *picture = nullptr;
    TVekoggetto *link = nullptr;
    // Owned here and not registered with the document, so that the page view is the one way to
    // reach it by its id.
    std::unique_ptr<TVekoggetto> localLink;
    static constexpr ObjectId LocalLinkId = 0x6F000001;
    // Declared last so that it is destroyed first, while the document, the measurer, the page view
    // and the local link it was given still exist.
    std::unique_ptr<TVekboxModel> box;

    void SetUp() override
    {
        // One width for all codes from 32 to 255 makes positions easy to work out by hand:
        // character n of a line starts at x = 10 + 10 * n as long as no object stands before it.
        for (int c = 32; c < 256; ++c)
            measurer.SetWidth(static_cast<unsigned char>(c), 10);
        measurer.SetMetrics(20, 15);
        table = add(tabellaHtml);
        picture = add(immagineNew);
        link = add(internetLink);
        // The order counts: the body text names the table as $FF000000 and the picture as
        // $FF000001, by their places in this list. Swapping them would turn paragraph 3 into a
        // picture and put the table in paragraph 5.
        host.objects = {table, picture};
        // The table is as wide as the 100 pixels a line has. The picture is three characters wide,
        // so in paragraph 5 the "y" starts at x = 10 + 10 + 30 = 50.
        host.sizes[table] = {100, 40};
        host.sizes[picture] = {30, 20};
        localLink = doc.Objects().NewObject(speclink);
        localLink->InitNew();
        // The page view answers for this id with a plain pointer, while localLink goes on owning
        // the object.
        host.locals[LocalLinkId] = localLink.get();

        // Each "<Z S0 >" begins a paragraph, and "<%>" ends the link opened by the tag before it.
        // The link in paragraph 2 starts in the middle of "cdef", so that the word cases can show
        // that a link's edge is no word boundary.
        const std::string body = "<Z S0 >one two three four five"
                                 "<Z S0 >ab, cd" +
                                 linkTag(link->Id()) +
                                 "ef gh<%>"
                                 "<Z S0 ><$FF000000><@>"
                                 "<Z S0 >"
                                 "<Z S0 >x" +
                                 linkTag(LocalLinkId) + "<$FF000001><%>y";
        box = load(body, "<Z S0 >head", "<Z S0 >foot");
    }

    // Makes an object, initialises it and gives it to the document. The returned pointer does not
    // own it and is good for as long as the document keeps the object.
    TVekoggetto *add(TOggettiHel kind)
    {
        auto o = doc.Objects().NewObject(kind);
        o->InitNew();
        return doc.Objects().Register(std::move(o));
    }

    // Builds a box of its own on the fixture's document, measurer and page view. Without a header
    // the body starts at paragraph 0 instead of 1, which is why the cases on smaller boxes count
    // from 0.
    std::unique_ptr<TVekboxModel> load(const std::string &body, const std::string &header = {},
                                       const std::string &footer = {})
    {
        auto b = std::make_unique<TVekboxModel>(&doc, measurer, &host);
        // The streams end with this call while the box lives on, so LoadText must have finished
        // reading them when it returns. Each text gets an explicit zero byte at its end.
        plat::MemoryStream text(body + '\0'), head(header + '\0'), foot(footer + '\0');
        // An empty string stands for no header or no footer and is passed as null. An empty header
        // paragraph has to be asked for with "<Z S0 >".
        b->LoadText(0, &text, header.empty() ? nullptr : &head, footer.empty() ? nullptr : &foot);
        b->LayoutAll(120);
        return b;
    }
};

// Names the moves so that a table row can hold one. A new move needs an entry here and a case in
// run().
enum Move {
    CharLeft,
    CharRight,
    LineUp,
    LineDown,
    PageUp,
    PageDown,
    WordLeft,
    WordRight,
    WordStart, // word left with word boundaries (double-click)
    WordEnd,   // word right with word boundaries
    ParaUp,
    ParaDown,
    LineStart,
    LineEnd,
    BodyStart,
    BodyEnd,
    TextStart,
    TextEnd,
};

// Calls the box method behind a move. The last four moves go to a fixed place and ignore the
// starting position. There is no default case, so a compiler can warn about a move left out; the
// return after the switch serves values outside the enumeration.
TVekTextPos run(TVekboxModel &box, Move move, const TVekTextPos &from)
{
    switch (move) {
    case CharLeft: return box.CharLeftPos(from);
    case CharRight: return box.CharRightPos(from);
    case LineUp: return box.LineUpPos(from);
    case LineDown: return box.LineDownPos(from);
    case PageUp: return box.PageUpPos(from);
    case PageDown: return box.PageDownPos(from);
    case WordLeft: return box.WordLeftPos(from);
    case WordRight: return box.WordRightPos(from);
    case WordStart: return box.WordLeftPos(from, true);
    case WordEnd: return box.WordRightPos(from, true);
    case ParaUp: return box.ParaUpPos(from);
    case ParaDown: return box.ParaDownPos(from);
    case LineStart: return box.LineStartPos(from);
    case LineEnd: return box.LineEndPos(from);
    case BodyStart: return box.BodyStartPos();
    case BodyEnd: return box.BodyEndPos();
    case TextStart: return box.TextStartPos();
    case TextEnd: return box.TextEndPos();
    }
    return from;
}

// One row of a move table: the start, the place the caret must reach and the exit the box must
// report. The exit tells a move that stayed because it hit the edge of the box from one that
// simply ended there.
struct MoveCase {
    const char *what;
    Move move;
    Place from, to;
    TVekCellExit exit;
};

// Runs every case from a CellExit no move sets, so that each must set its own; the result must be the resolved
// position of the place wanted.
void check(TVekboxModel &box, const std::vector<MoveCase> &cases)
{
    constexpr auto notSet = static_cast<TVekCellExit>(99);
    for (const MoveCase &c : cases) {
        // Set again for every case, or an exit left by the case before could pass for the one this
        // move should have set.
        box.CellExit = notSet;
        // The start is resolved first because the moves by line work from the x on the screen,
        // which bare indices do not have.
        const TVekTextPos to = run(box, c.move, resolvedAt(box, c.from));
        EXPECT_EQ(placeOf(to), c.to) << c.what;
        EXPECT_EQ(box.CellExit, c.exit) << c.what;
        // Comparing the line and the coordinates as well catches a move that returns the right
        // indices but keeps the layout details of the place it started from.
        const TVekTextPos wanted = resolvedAt(box, c.to);
        EXPECT_EQ(to.Paragraph, wanted.Paragraph) << c.what;
        EXPECT_EQ(to.LineIndex, wanted.LineIndex) << c.what;
        EXPECT_EQ(to.X, wanted.X) << c.what;
        EXPECT_EQ(to.Y, wanted.Y) << c.what;
        EXPECT_EQ(to.Height, wanted.Height) << c.what;
    }
}

using CaretMoves = CaretFixture;

} // namespace

// The cases below are written as plain numbers that hold for this layout. If a change in loading
// or wrapping moves a line start, this test names the cause, where the others would just show
// wrong positions.
TEST_F(CaretMoves, TheFixtureIsLaidOutAsTheCasesExpect)
{
    ASSERT_EQ(box->Paragraphs.size(), 7u);
    EXPECT_EQ(box->HeaderCount, 1);
    EXPECT_EQ(box->FooterCount, 1);
    // Collects the index of each line's first character, which shows where a paragraph wraps.
    const auto starts = [&](int i) {
        std::vector<int> s;
        for (const TVekline &l : box->Paragraphs[static_cast<std::size_t>(i)]->Lines)
            s.push_back(l.Start);
        return s;
    };
    EXPECT_EQ(box->Paragraphs[1]->Text, "one two three four five");
    // "one two " has eight characters, and adding "three" would make thirteen, more than the nine
    // a line holds. "three " takes six, and "four five" fills the last line with exactly nine.
    EXPECT_EQ(starts(1), (std::vector<int>{0, 8, 14}));
    EXPECT_EQ(box->Paragraphs[2]->Text, "ab, cdef gh");
    EXPECT_EQ(starts(2), (std::vector<int>{0, 9}));
    EXPECT_TRUE(box->IsTableParagraph(3));
    // A table counts as one character, so its paragraph has two caret positions: 0 before the
    // table and 1 after it.
    EXPECT_EQ(box->Paragraphs[3]->Length(), 1);
    EXPECT_EQ(box->Paragraphs[4]->Length(), 0);
    // An object shows as a blank in Text, so "x y" is three characters and the picture is the one
    // at index 1. Code that looks for real blanks has to ask for the object as well.
    EXPECT_EQ(box->Paragraphs[5]->Text, "x y");
    EXPECT_EQ(box->Paragraphs[5]->ObjectAt(1), picture);
    EXPECT_EQ(box->Paragraphs[5]->Chars[1].DrawWidth, 30);
    for (const auto &p : box->Paragraphs)
        for (const TVekline &l : p->Lines)
            EXPECT_EQ(l.Left + l.AlignOffset, 10);
}

// Covers the steps by character, line and page. The character steps stop at the first and last
// body paragraph, so header and footer are out of their reach, and a start inside either is first
// brought to the nearer end of the body.
TEST_F(CaretMoves, CharactersAndLines)
{
    // Line moves go by x. {1, 17} is the fourth character of its line, x = 40, and the fourth
    // character of the line above is 8 + 3 = 11. Page moves hold on to the first x: from {1, 22},
    // x = 90, the way up crosses "three ", which ends earlier. The goal is still x = 90, past the
    // end of "one two ", hence 7; taking over the x of character 13 on the way would give 5.
    check(
        *box,
        {
            {"one character left", CharLeft, {1, 3}, {1, 2}, ceNone},
            {"left from a wrap point", CharLeft, {1, 8}, {1, 7}, ceNone},
            {"left across a paragraph end", CharLeft, {2, 0}, {1, 23}, ceNone},
            {"left at the start of the body leaves the box", CharLeft, {1, 0}, {1, 0}, ceLeftOut},
            {"a position in the header counts as the body's start", CharLeft, {0, 2}, {1, 0}, ceLeftOut},
            {"left into the table paragraph before", CharLeft, {4, 0}, {3, 1}, ceLeftIntoTable},
            {"left over the table inside its paragraph", CharLeft, {3, 1}, {3, 0}, ceLeftIntoTable},
            {"one character right", CharRight, {1, 3}, {1, 4}, ceNone},
            {"right across a paragraph end", CharRight, {1, 23}, {2, 0}, ceNone},
            {"right into the table paragraph after", CharRight, {2, 11}, {3, 0}, ceRightIntoTable},
            {"right over the table inside its paragraph", CharRight, {3, 0}, {3, 1}, ceRightIntoTable},
            {"right out of a table paragraph meets no table", CharRight, {3, 1}, {4, 0}, ceNone},
            {"right at the end of the body leaves the box, not into the footer", CharRight, {5, 3}, {5, 3}, ceRightOut},
            {"a position in the footer counts as the body's end", CharRight, {6, 1}, {5, 3}, ceRightOut},

            // Lines keep the x: the character whose cell holds it.
            {"up within a paragraph", LineUp, {1, 17}, {1, 11}, ceNone},
            {"up into the last line of the paragraph before", LineUp, {2, 1}, {1, 15}, ceNone},
            {"up from a wrapped paragraph's second line", LineUp, {2, 10}, {2, 1}, ceNone},
            {"up past the end of a wrapped line: before its last character", LineUp, {1, 22}, {1, 13}, ceNone},
            {"up onto an empty paragraph", LineUp, {5, 2}, {4, 0}, ceNone},
            {"up into a table paragraph", LineUp, {4, 0}, {3, 0}, ceUpIntoTable},
            {"up on the first line of the body leaves the box, not into the header", LineUp, {1, 3}, {1, 3}, ceUpOut},
            {"down within a paragraph", LineDown, {1, 4}, {1, 12}, ceNone},
            {"down from a wrap point", LineDown, {1, 8}, {1, 14}, ceNone},
            {"down into the next paragraph", LineDown, {1, 20}, {2, 6}, ceNone},
            {"down past the end of a last line: the paragraph end", LineDown, {2, 3}, {2, 11}, ceNone},
            {"down into a table paragraph", LineDown, {2, 10}, {3, 0}, ceDownIntoTable},
            {"down out of a table paragraph meets no table", LineDown, {3, 1}, {4, 0}, ceNone},
            {"down past a picture", LineDown, {4, 0}, {5, 0}, ceNone},
            {"down on the last line of the body leaves the box, not into the footer",
             LineDown,
             {5, 1},
             {5, 1},
             ceDownOut},

            // Eleven lines at the first x; a table or the edge of the body ends the run.
            {"page down stops at a table paragraph", PageDown, {1, 0}, {3, 0}, ceDownIntoTable},
            {"page up stops at a table paragraph", PageUp, {5, 0}, {3, 0}, ceUpIntoTable},
            {"page up reaching the first line stays there without leaving", PageUp, {2, 10}, {1, 1}, ceNone},
            {"page up keeps the first x over a shorter line", PageUp, {1, 22}, {1, 7}, ceNone},
            {"page down reaching the last line stays there without leaving", PageDown, {4, 0}, {5, 0}, ceNone},
            {"page up on the first line leaves the box", PageUp, {1, 2}, {1, 2}, ceUpOut},
            {"page down on the last line leaves the box", PageDown, {5, 2}, {5, 2}, ceDownOut},
        });
}

// Two kinds of word move are tested here. The plain one travels: it passes blanks, crosses
// paragraph ends and reports exits. The one with boundaries finds the run around a position, stays
// in its paragraph and reports no exit, even on a table.
TEST_F(CaretMoves, WordsParagraphsAndEnds)
{
    // Word right from inside "three" would go on to 14, over the blank, while the boundary move
    // from {1, 10} stops at 13. At a paragraph end no character follows, so the boundary move
    // takes the last one: {1, 23} looks at the final "e" and finds 19 as the start. Going left
    // from {2, 4} first passes the blank at 3 and then takes the comma at 2. A paragraph end is a
    // stop of its own: {2, 0} leads to {1, 23}, not to the word before it.
    check(*box, {
                    {"word left to the start of this word", WordLeft, {1, 10}, {1, 8}, ceNone},
                    {"word left from a word's start to the previous one", WordLeft, {1, 8}, {1, 4}, ceNone},
                    {"word left to the body's first word", WordLeft, {1, 4}, {1, 0}, ceNone},
                    {"word left at the start of the body leaves the box", WordLeft, {1, 0}, {1, 0}, ceLeftOut},
                    {"word left across a paragraph end", WordLeft, {2, 0}, {1, 23}, ceNone},
                    {"punctuation is a word of its own", WordLeft, {2, 4}, {2, 2}, ceNone},
                    {"letters before punctuation", WordLeft, {2, 2}, {2, 0}, ceNone},
                    {"a picture is a word of its own", WordLeft, {5, 2}, {5, 1}, ceNone},
                    {"word left into a table paragraph", WordLeft, {4, 0}, {3, 1}, ceLeftIntoTable},
                    {"word right to the next word's start", WordRight, {1, 0}, {1, 4}, ceNone},
                    {"word right from inside a word", WordRight, {1, 5}, {1, 8}, ceNone},
                    {"word right from the last word to the paragraph end", WordRight, {1, 19}, {1, 23}, ceNone},
                    {"word right across a paragraph end", WordRight, {1, 23}, {2, 0}, ceNone},
                    {"word right stops before punctuation", WordRight, {2, 0}, {2, 2}, ceNone},
                    {"word right from punctuation over its blank", WordRight, {2, 2}, {2, 4}, ceNone},
                    {"word right stops before a picture", WordRight, {5, 0}, {5, 1}, ceNone},
                    {"word right over a picture", WordRight, {5, 1}, {5, 2}, ceNone},
                    {"word right into a table paragraph", WordRight, {2, 11}, {3, 0}, ceRightIntoTable},
                    {"word right at the end of the body leaves the box", WordRight, {5, 3}, {5, 3}, ceRightOut},

                    // Word boundaries for a double click: the run of the character at the position, in its paragraph.
                    {"bounds: start of the word", WordStart, {1, 10}, {1, 8}, ceNone},
                    {"bounds: end of the word, without the blank after it", WordEnd, {1, 10}, {1, 13}, ceNone},
                    {"bounds: a blank is a run of its own", WordStart, {1, 3}, {1, 3}, ceNone},
                    {"bounds: the blank's end", WordEnd, {1, 3}, {1, 4}, ceNone},
                    {"bounds at a paragraph end: the last word", WordStart, {1, 23}, {1, 19}, ceNone},
                    {"bounds at a paragraph end: its end", WordEnd, {1, 23}, {1, 23}, ceNone},
                    {"bounds across a link's start", WordStart, {2, 7}, {2, 4}, ceNone},
                    {"bounds of punctuation", WordEnd, {2, 2}, {2, 3}, ceNone},
                    {"bounds never leave the paragraph", WordStart, {2, 0}, {2, 0}, ceNone},
                    {"bounds of a picture: its start", WordStart, {5, 1}, {5, 1}, ceNone},
                    {"bounds of a picture: its end", WordEnd, {5, 1}, {5, 2}, ceNone},
                    {"bounds in an empty paragraph", WordEnd, {4, 0}, {4, 0}, ceNone},
                    {"bounds on a table meet no table", WordEnd, {3, 0}, {3, 1}, ceNone},

                    {"paragraph up to this paragraph's start", ParaUp, {1, 5}, {1, 0}, ceNone},
                    {"paragraph up from a start to the previous start", ParaUp, {2, 0}, {1, 0}, ceNone},
                    {"paragraph up onto an empty paragraph", ParaUp, {5, 0}, {4, 0}, ceNone},
                    {"paragraph up into a table paragraph", ParaUp, {4, 0}, {3, 0}, ceUpIntoTable},
                    {"paragraph up at the start of the body leaves the box", ParaUp, {1, 0}, {1, 0}, ceUpOut},
                    {"paragraph down to the next paragraph's start", ParaDown, {1, 5}, {2, 0}, ceNone},
                    {"paragraph down into a table paragraph", ParaDown, {2, 3}, {3, 0}, ceDownIntoTable},
                    {"paragraph down out of a table paragraph meets no table", ParaDown, {3, 0}, {4, 0}, ceNone},
                    {"paragraph down in the last paragraph: its end", ParaDown, {5, 1}, {5, 3}, ceNone},
                    {"paragraph down at the end of the body leaves the box", ParaDown, {5, 3}, {5, 3}, ceDownOut},

                    {"line start", LineStart, {1, 11}, {1, 8}, ceNone},
                    {"line start at a wrap point stays: it belongs to this line", LineStart, {1, 8}, {1, 8}, ceNone},
                    {"line start from the header: the body's start", LineStart, {0, 2}, {1, 0}, ceNone},
                    {"line end of a wrapped line: before its last character", LineEnd, {1, 11}, {1, 13}, ceNone},
                    {"line end of the first line", LineEnd, {1, 3}, {1, 7}, ceNone},
                    {"line end of a last line: the paragraph end", LineEnd, {1, 15}, {1, 23}, ceNone},
                    {"line end of a paragraph's second line", LineEnd, {2, 9}, {2, 11}, ceNone},
                    {"line end of an empty paragraph", LineEnd, {4, 0}, {4, 0}, ceNone},

                    {"body start: the first body paragraph, not the header", BodyStart, {5, 2}, {1, 0}, ceNone},
                    {"body end: the last body paragraph, not the footer", BodyEnd, {1, 2}, {5, 3}, ceNone},
                    {"text start: the header's start", TextStart, {5, 2}, {0, 0}, ceNone},
                    {"text end: the footer's end", TextEnd, {1, 2}, {6, 4}, ceNone},
                });
}

TEST_F(CaretMoves, WordsKnowTheLettersAndBlanksOfTheCodePageAndObjects)
{
    // "caffè", a no-break space, "l'ora": an accented letter belongs to its word, the no-break space is a blank
    // and an apostrophe a word of its own.
    auto words = load("<Z S0 >caff\xE8\xA0l'ora");
    // The indices are one byte each: the word takes 0 to 4, the no-break space 5, "l" 6, the
    // apostrophe 7 and "ora" 8 to 10. Going right from 0 passes the blank and lands on 6, while
    // the boundary move stops at 5.
    check(*words, {
                      {"over an accented word and the no-break space", WordRight, {0, 0}, {0, 6}, ceNone},
                      {"up to the apostrophe", WordRight, {0, 6}, {0, 7}, ceNone},
                      {"over the apostrophe", WordRight, {0, 7}, {0, 8}, ceNone},
                      {"back over the no-break space and the accented word", WordLeft, {0, 6}, {0, 0}, ceNone},
                      {"bounds of the accented word", WordEnd, {0, 1}, {0, 5}, ceNone},
                  });
    // Two objects side by side are two words.
    auto objects = load("<Z S0 >a<$FF000001><$FF000000><@>b");
    ASSERT_EQ(objects->Paragraphs[0]->Length(), 4);
    // The four characters are "a", the picture, the table and "b". The table shares its paragraph
    // here, so this is not a table paragraph and passing over the table reports ceNone.
    check(*objects, {
                        {"one object at a time", WordRight, {0, 1}, {0, 2}, ceNone},
                        {"back over one object", WordLeft, {0, 3}, {0, 2}, ceNone},
                        {"bounds of the second object", WordStart, {0, 2}, {0, 2}, ceNone},
                    });
}

// With nothing but a table in the body, both ends of the text lie beside it. Moves to an end then
// report the way into the table, and moves past an end report leaving the box.
TEST_F(CaretMoves, ATableThatStartsOrEndsTheBodyIsEnteredFromTheEnds)
{
    auto tableBox = load("<Z S0 ><$FF000000><@>");
    ASSERT_EQ(tableBox->Paragraphs.size(), 1u);
    ASSERT_TRUE(tableBox->IsTableParagraph(0));
    // The exit follows the side the table is met from: the start of the body enters it to the
    // right and the end enters it to the left. Line moves leave at once, because the paragraph has
    // a single line and no neighbours.
    check(*tableBox, {
                         {"body start: into the table's first cell", BodyStart, {0, 1}, {0, 0}, ceRightIntoTable},
                         {"body end: into its last cell", BodyEnd, {0, 0}, {0, 1}, ceLeftIntoTable},
                         {"text start", TextStart, {0, 1}, {0, 0}, ceRightIntoTable},
                         {"text end", TextEnd, {0, 0}, {0, 1}, ceLeftIntoTable},
                         {"right over the table", CharRight, {0, 0}, {0, 1}, ceRightIntoTable},
                         {"right after the table leaves", CharRight, {0, 1}, {0, 1}, ceRightOut},
                         {"left before the table leaves", CharLeft, {0, 0}, {0, 0}, ceLeftOut},
                         {"up leaves", LineUp, {0, 1}, {0, 1}, ceUpOut},
                         {"down leaves", LineDown, {0, 0}, {0, 0}, ceDownOut},
                     });
}

// Tests two ways of having no body: a box that never loaded a text, and one that has a header and
// nothing else. No move may index a body paragraph that does not exist.
TEST_F(CaretMoves, ABoxWithoutBodyParagraphsKeepsThePosition)
{
    auto empty = std::make_unique<TVekboxModel>(&doc, measurer, &host);
    auto headerOnly = load("<Z S0 >", "<Z S0 >head");
    // Cuts the loaded body paragraph off the list, which leaves the header as the sole paragraph.
    // The header count has to match the shortened list, since BodyCount() is asserted to be zero
    // right after.
    headerOnly->Paragraphs.resize(1);
    headerOnly->HeaderCount = 1;
    ASSERT_EQ(headerOnly->BodyCount(), 0);
    for (TVekboxModel *b : {empty.get(), headerOnly.get()}) {
        const char *which = b == empty.get() ? "empty box" : "header only";
        const TVekTextPos somewhere = posAt({0, 2});
        // These moves have a starting position to fall back on and must return it unchanged. The
        // start is left unresolved, as an empty box has no paragraph to resolve it against.
        for (Move move : {CharLeft, CharRight, LineUp, LineDown, PageUp, PageDown, WordLeft, WordRight, WordStart,
                          WordEnd, ParaUp, ParaDown, LineStart, LineEnd}) {
            // A real exit is planted first, so a move that returns early without clearing it is
            // caught.
            b->CellExit = ceDownIntoTable;
            EXPECT_EQ(placeOf(run(*b, move, somewhere)), (Place{0, 2})) << which << " " << move;
            EXPECT_EQ(b->CellExit, ceNone) << which << " " << move;
        }
        // These two take no starting position, so they have none to give back. They return an
        // unplaced position instead, with no paragraph and a height of -1.
        for (Move move : {BodyStart, BodyEnd}) {
            const TVekTextPos to = run(*b, move, somewhere);
            EXPECT_EQ(to.Paragraph, nullptr) << which << " " << move;
            EXPECT_EQ(to.Height, -1) << which << " " << move;
            EXPECT_EQ(b->CellExit, ceNone) << which << " " << move;
        }
    }
    // The whole text includes header and footer, so its ends differ between the two boxes: the
    // empty one has no place at all, while the other ends after the four characters of "head".
    EXPECT_EQ(empty->TextStartPos().Height, -1);
    EXPECT_EQ(empty->TextEndPos().Height, -1);
    EXPECT_EQ(placeOf(headerOnly->TextEndPos()), (Place{0, 4})) << "the text is the header's";
}

// KeyMoveTarget works out where a key leads from a given position. The caret and the selection are
// not looked at here; the tests on ApplyKeyMove cover those.
TEST_F(CaretMoves, EachMoveKeyTakesItsStepAndCtrlTheLargerOne)
{
    struct Case {
        TVekKeyMove key;
        bool ctrl;
        Place to;
    };
    // The third character of "three ", at x = 30. Up leads to 0 + 2 = 2 in the line above and Down
    // to 14 + 2 = 16 in the line below. Page Down passes paragraph 2 and is stopped by the table
    // in paragraph 3.
    const Place from{1, 10};
    const Case cases[] = {
        {TVekKeyMove::PageUp, false, {1, 2}}, {TVekKeyMove::PageDown, false, {3, 0}},
        {TVekKeyMove::End, false, {1, 13}},   {TVekKeyMove::End, true, {5, 3}},
        {TVekKeyMove::Home, false, {1, 8}},   {TVekKeyMove::Home, true, {1, 0}},
        {TVekKeyMove::Left, false, {1, 9}},   {TVekKeyMove::Left, true, {1, 8}},
        {TVekKeyMove::Up, false, {1, 2}},     {TVekKeyMove::Up, true, {1, 0}},
        {TVekKeyMove::Right, false, {1, 11}}, {TVekKeyMove::Right, true, {1, 14}},
        {TVekKeyMove::Down, false, {1, 16}},  {TVekKeyMove::Down, true, {2, 0}},
    };
    for (const Case &c : cases) {
        const TVekTextPos to = box->KeyMoveTarget(c.key, c.ctrl, resolvedAt(*box, from));
        EXPECT_EQ(placeOf(to), c.to) << static_cast<int>(c.key) << (c.ctrl ? " with Ctrl" : "");
    }
}

// ---- the selection the move keys make

namespace {

// Starts each test with the caret at {1, 4}, before "two", and with nothing selected. The keys
// then go through ApplyKeyMove, which moves the caret and the selection in one step.
class KeyboardSelection : public CaretFixture {
protected:
    void SetUp() override
    {
        // The base sets up the box, so it has to run before the caret can be placed.
        CaretFixture::SetUp();
        box->PlaceCaret(posAt({1, 4}));
    }
    // Note the order: here Shift comes before Ctrl, while ApplyKeyMove takes Ctrl before Shift.
    // press(key, true) therefore means Shift alone, and press(key, false, true) means Ctrl alone.
    TVekKeyMoveResult press(TVekKeyMove key, bool shift = false, bool ctrl = false)
    {
        return box->ApplyKeyMove(key, ctrl, shift);
    }
    // The earlier end of the selection in the text, whichever way it was made. The box's member
    // SelStart is something else: the anchor, which is the later end after selecting backwards.
    Place selStart() const
    {
        const auto [para, ch] = box->GetSelStart();
        return {para, ch};
    }
    // The later end in the text. After selecting backwards it is the anchor, and the caret stands
    // at the other end.
    Place selEnd() const
    {
        const auto [para, ch] = box->GetSelEnd();
        return {para, ch};
    }
};

} // namespace

TEST_F(KeyboardSelection, ShiftRightThreeTimesThenShiftLeftOnceSelectsTwoCharacters)
{
    // The caret goes from 4 to 7, and the step back takes it to 6. Shift with the opposite arrow
    // shortens the selection at its moving end instead of starting another one.
    for (int i = 0; i < 3; ++i)
        press(TVekKeyMove::Right, true);
    press(TVekKeyMove::Left, true);
    EXPECT_TRUE(box->SelectionExists);
    EXPECT_TRUE(box->KeyboardSelecting);
    EXPECT_EQ(selStart(), (Place{1, 4}));
    EXPECT_EQ(selEnd(), (Place{1, 6}));
    EXPECT_EQ(placeOf(box->SelStart), (Place{1, 4})) << "the anchor stays";
    EXPECT_EQ(placeOf(box->Caret), (Place{1, 6})) << "the caret stands at the moving end";

    // The same the other way: the anchor stays the later end.
    box->PlaceCaret(posAt({1, 4}));
    // From 4 to 1 and back to 2. In text order the selection runs from 2 to 4, while SelStart
    // still holds 4 and SelEnd holds 2.
    for (int i = 0; i < 3; ++i)
        press(TVekKeyMove::Left, true);
    press(TVekKeyMove::Right, true);
    EXPECT_EQ(selStart(), (Place{1, 2}));
    EXPECT_EQ(selEnd(), (Place{1, 4}));
    EXPECT_EQ(placeOf(box->SelStart), (Place{1, 4}));
    EXPECT_EQ(placeOf(box->SelEnd), (Place{1, 2}));
}

TEST_F(KeyboardSelection, RightArrowWithASelectionPutsTheCaretAtItsEndWithoutMovingFurther)
{
    press(TVekKeyMove::Right, true);
    press(TVekKeyMove::Right, true);
    // The key is spent on ending the selection: the caret lands on 6, where the selection ended,
    // and not on 7. The result spans the old highlight from 4 to 6, which has to be painted again.
    const TVekKeyMoveResult r = press(TVekKeyMove::Right);
    EXPECT_EQ(placeOf(box->Caret), (Place{1, 6}));
    EXPECT_FALSE(box->SelectionExists);
    EXPECT_FALSE(box->KeyboardSelecting);
    EXPECT_EQ(placeOf(box->SelStart), (Place{1, 6}));
    EXPECT_EQ(placeOf(box->SelEnd), (Place{1, 6}));
    EXPECT_TRUE(r.Redraw) << "the old highlight goes";
    EXPECT_EQ(placeOf(r.From), (Place{1, 4}));
    EXPECT_EQ(placeOf(r.To), (Place{1, 6}));
    EXPECT_EQ(box->Caret.X, resolvedAt(*box, {1, 6}).X) << "the caret is placed";

    // A selection that ends the body: the move that would leave the box is dropped with its exit.
    box->PlaceCaret(posAt({5, 1}));
    // Selects from 1 to the end of the last body paragraph. Right from that end would leave the
    // box, but with a selection it must collapse first, so the caller must not see an exit.
    press(TVekKeyMove::End, true);
    press(TVekKeyMove::Right);
    EXPECT_EQ(placeOf(box->Caret), (Place{5, 3}));
    EXPECT_EQ(box->CellExit, ceNone);
    // Without a selection the same key leaves.
    press(TVekKeyMove::Right);
    EXPECT_EQ(placeOf(box->Caret), (Place{5, 3}));
    EXPECT_EQ(box->CellExit, ceRightOut);
}

// The direction depends on the key and not on Ctrl or on the way the selection was made. Keys that
// point back go to its earlier end, the others to its later end.
TEST_F(KeyboardSelection, WithoutShiftASelectionCollapsesToTheEndTheKeyPointsTo)
{
    struct Case {
        TVekKeyMove key;
        bool ctrl;
        bool toStart;
    };
    const Case cases[] = {
        {TVekKeyMove::PageUp, false, true}, {TVekKeyMove::Home, false, true},      {TVekKeyMove::Home, true, true},
        {TVekKeyMove::Left, false, true},   {TVekKeyMove::Left, true, true},       {TVekKeyMove::Up, false, true},
        {TVekKeyMove::Up, true, true},      {TVekKeyMove::PageDown, false, false}, {TVekKeyMove::End, false, false},
        {TVekKeyMove::End, true, false},    {TVekKeyMove::Right, false, false},    {TVekKeyMove::Right, true, false},
        {TVekKeyMove::Down, false, false},  {TVekKeyMove::Down, true, false},
    };
    for (const Case &c : cases) {
        // Both directions give the same range with the caret at opposite ends. A collapse that
        // simply kept the caret or went to the anchor would pass one of them and fail the other.
        for (const bool backwards : {false, true}) {
            // (1, 9) to (1, 11), made forwards or backwards.
            box->PlaceCaret(posAt(backwards ? Place{1, 11} : Place{1, 9}));
            press(backwards ? TVekKeyMove::Left : TVekKeyMove::Right, true);
            press(backwards ? TVekKeyMove::Left : TVekKeyMove::Right, true);
            ASSERT_TRUE(box->SelectionExists);
            // CollapsesToStart is asked without Ctrl, so the rows for a key with and without Ctrl
            // must agree.
            EXPECT_EQ(TVekboxModel::CollapsesToStart(c.key), c.toStart) << static_cast<int>(c.key);
            press(c.key, false, c.ctrl);
            const Place wanted = c.toStart ? Place{1, 9} : Place{1, 11};
            EXPECT_EQ(placeOf(box->Caret), wanted)
                << static_cast<int>(c.key) << (c.ctrl ? " with Ctrl" : "") << (backwards ? " backwards" : "");
            EXPECT_FALSE(box->SelectionExists);
        }
    }
}

// KeyboardSelecting tells whether Shift extends what is there. When it is false, the old range is
// dropped and the caret becomes the anchor, so {1, 0} to {2, 3} shrinks to the single character
// from 0 to 1.
TEST_F(KeyboardSelection, ShiftWithoutAKeyboardSelectionStartsANewOneFromTheCaret)
{
    // A selection set from outside (select all, the mouse before it ended) is no keyboard selection.
    box->SetSelectionEnds(posAt({1, 0}), posAt({2, 3}));
    ASSERT_FALSE(box->KeyboardSelecting);
    ASSERT_EQ(placeOf(box->Caret), (Place{1, 0}));
    const TVekKeyMoveResult r = press(TVekKeyMove::Right, true);
    EXPECT_EQ(selStart(), (Place{1, 0}));
    EXPECT_EQ(selEnd(), (Place{1, 1}));
    EXPECT_TRUE(box->KeyboardSelecting);
    EXPECT_TRUE(r.Redraw);
    EXPECT_EQ(placeOf(r.From), (Place{1, 0}));
    EXPECT_EQ(placeOf(r.To), (Place{1, 1}));
}

// From {1, 4} the first Down keeps the fifth column and reaches 8 + 4 = 12, the second 14 + 4 =
// 18. The result of each key reports the stretch between the old and the new moving end, so that
// the caller need not repaint the whole selection.
TEST_F(KeyboardSelection, ExtendingMovesOnlySelEndAndRedrawsTheDifference)
{
    TVekKeyMoveResult r = press(TVekKeyMove::Down, true);
    EXPECT_EQ(placeOf(r.From), (Place{1, 4}));
    EXPECT_EQ(placeOf(r.To), (Place{1, 12}));
    r = press(TVekKeyMove::Down, true);
    EXPECT_EQ(placeOf(r.From), (Place{1, 12})) << "only what the second move added";
    EXPECT_EQ(placeOf(r.To), (Place{1, 18}));
    EXPECT_EQ(r.To.X, resolvedAt(*box, {1, 18}).X);
    EXPECT_EQ(selStart(), (Place{1, 4}));
    EXPECT_EQ(selEnd(), (Place{1, 18}));

    // Back onto the anchor: nothing is selected, and the next Shift move starts from there.
    press(TVekKeyMove::Up, true);
    press(TVekKeyMove::Up, true);
    // An anchor and a moving end at the same place count as no selection, but the caret remains
    // there and serves as the anchor of the next one.
    EXPECT_FALSE(box->SelectionExists);
    EXPECT_EQ(placeOf(box->Caret), (Place{1, 4}));
    press(TVekKeyMove::Left, true);
    EXPECT_EQ(selStart(), (Place{1, 3}));
    EXPECT_EQ(selEnd(), (Place{1, 4}));

    // Shift over a paragraph end and Ctrl+Shift by words.
    box->PlaceCaret(posAt({1, 22}));
    // The first press goes from 22 to the paragraph end at 23, the second to {2, 0}, and the third
    // over "ab" to the comma at {2, 2}. The paragraph end takes a press of its own.
    press(TVekKeyMove::Right, true, true);
    press(TVekKeyMove::Right, true, true);
    press(TVekKeyMove::Right, true, true);
    EXPECT_EQ(selStart(), (Place{1, 22}));
    EXPECT_EQ(selEnd(), (Place{2, 2}));
}

// Without Shift and without a selection there is no highlight to change, so no redraw is asked
// for. The exit stays in the box for the caller to read after each key.
TEST_F(KeyboardSelection, AMoveWithoutSelectionPlacesTheCaretAndTellsTheExit)
{
    TVekKeyMoveResult r = press(TVekKeyMove::Down, false, true);
    EXPECT_FALSE(r.Redraw);
    EXPECT_EQ(placeOf(box->Caret), (Place{2, 0}));
    EXPECT_EQ(box->Caret.Y, resolvedAt(*box, {2, 0}).Y);
    EXPECT_EQ(box->CellExit, ceNone);
    r = press(TVekKeyMove::Down, false, true);
    // The caret rests before the table while the exit says to go inside; the box itself does not
    // enter the cells.
    EXPECT_EQ(placeOf(box->Caret), (Place{3, 0}));
    EXPECT_EQ(box->CellExit, ceDownIntoTable) << "the widget enters the table";
    press(TVekKeyMove::Home, false, true);
    EXPECT_EQ(placeOf(box->Caret), (Place{1, 0}));
    // The caret already stands on the first body line, so Up keeps it in place and the exit is the
    // sign that the key asked for more.
    press(TVekKeyMove::Up);
    EXPECT_EQ(box->CellExit, ceUpOut);
}

// ---- links and controls

TEST_F(CaretMoves, LinkAtReadsTheCharacterAtThePositionOrTheLastOneAtAParagraphEnd)
{
    // At a paragraph end there is no character after the caret, so the last one answers: position
    // 11 reads character 10, which is linked. Indices that fit no paragraph or character must give
    // NoObject instead of reading outside the lists.
    const struct {
        const char *what;
        Place at;
        ObjectId link;
    } cases[] = {
        {"before the link", {2, 5}, NoObject},
        {"the link's first character", {2, 6}, link->Id()},
        {"the link's blank", {2, 8}, link->Id()},
        {"at the paragraph end: its last character", {2, 11}, link->Id()},
        {"an empty paragraph", {4, 0}, NoObject},
        {"a linked picture", {5, 1}, LocalLinkId},
        {"after it", {5, 2}, NoObject},
        {"no such paragraph", {9, 0}, NoObject},
        {"a negative paragraph", {-1, 0}, NoObject},
        {"a negative character", {2, -1}, NoObject},
    };
    for (const auto &c : cases)
        EXPECT_EQ(box->LinkAt(posAt(c.at)), c.link) << c.what;

    // An id is looked up among the document's objects or, for a page-local one, through the page
    // view. An id neither of them knows gives null, as does NoObject.
    EXPECT_EQ(box->LinkObject(link->Id()), link);
    EXPECT_EQ(box->LinkObject(LocalLinkId), localLink.get()) << "page-local links through the page";
    EXPECT_EQ(box->LinkObject(LocalLinkId + 1), nullptr);
    EXPECT_EQ(box->LinkObject(NoObject), nullptr);
    // Shares the document but gets no page view, so the registered link is still found and the
    // local one is not.
    TVekboxModel alone(&doc, measurer);
    EXPECT_EQ(alone.LinkObject(LocalLinkId), nullptr) << "a box without a page has no local objects";
    EXPECT_EQ(alone.LinkObject(link->Id()), link);
}

TEST_F(CaretMoves, AControlIsFoundByItsCornerOrBySearchingEveryParagraph)
{
    // Gives the point where a character is drawn. A missing corner is reported with EXPECT and
    // replaced by {0, 0}, because GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value.
    const auto corner = [&](int para, int ch) {
        const auto c = box->CharacterCorner(para, ch);
        EXPECT_TRUE(c.has_value());
        return c.value_or(std::pair{0, 0});
    };
    const auto [pictureX, pictureY] = corner(5, 1);
    const auto [tableX, tableY] = corner(3, 0);
    const auto [elsewhereX, elsewhereY] = corner(1, 2);
    // Made but neither registered nor placed in a text, so no character of the box can hold it.
    std::unique_ptr<TVekoggetto> stranger = doc.Objects().NewObject(immagineNew);
    const struct {
        const char *what;
        const TVekoggetto *object;
        int x, y;
        bool found;
        Place at;
    } cases[] = {
        {"a picture where it stands", picture, pictureX, pictureY, true, {5, 1}},
        {"a table where it stands", table, tableX, tableY, true, {3, 0}},
        {"out of view: searched everywhere", picture, -20000, pictureY, true, {5, 1}},
        {"standing elsewhere: searched everywhere", picture, elsewhereX, elsewhereY, true, {5, 1}},
        {"an object no character holds", stranger.get(), pictureX, pictureY, false, {-1, 0}},
        {"no object", nullptr, pictureX, pictureY, false, {-1, 0}},
    };
    for (const auto &c : cases) {
        TVekTextPos pos;
        EXPECT_EQ(box->FindControlPosition(c.object, c.x, c.y, pos), c.found) << c.what;
        EXPECT_EQ(pos.ParaIndex, c.at.para) << c.what;
        // After a miss the paragraph of -1 is the whole answer, so the rest of the position is
        // compared for hits alone.
        if (c.found) {
            EXPECT_EQ(placeOf(pos), c.at) << c.what;
            EXPECT_EQ(pos.X, resolvedAt(*box, c.at).X) << c.what;
        }
    }

    // Finds the character that holds the object and resolves that character's link. The picture's
    // link is the page-local one, so this goes through the page view. Null covers both an object
    // without a link and one that is not in the box.
    EXPECT_EQ(box->ControlLinkObject(picture, pictureX, pictureY), localLink.get());
    EXPECT_EQ(box->ControlLinkObject(table, tableX, tableY), nullptr) << "a table without a link";
    EXPECT_EQ(box->ControlLinkObject(stranger.get(), -20000, 0), nullptr);
}
