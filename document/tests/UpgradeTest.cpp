/*
 * Checks how a page's old tagged text is rewritten into the current tags, and what one object
 * takes over when another is assigned to it. An old text is put into a page, the upgrade rewrites
 * it in place, and the result is compared byte for byte with a string put together from small tag
 * builders. Cases that run through the fixture share one document within a test, so pictures,
 * tables and elements made earlier keep their slots and numbers. Objects named by a tag, and
 * remaps of old numbers, have to be in the document before the page is upgraded, because the tags
 * are resolved at that moment.
 */
#include "document/VekRecords.h"
#include "document/uVekset.h"
#include "platform/ByteStream.h"
#include "testing/ScriptedPrompter.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

using testing_support::ScriptedPrompter;

namespace {

// Gives an empty string both for no stream and for an empty one, so tests that care about the
// difference look at PrimaryMemory() themselves.
std::string text(const TVekoggetto &o)
{
    return o.PrimaryMemory() ? o.PrimaryMemory()->data() : std::string();
}

// The page of these tests shows its text in 0x336699 (red 0x99) and its links in blue.
const std::string Start = "<Z S0 C0000FF >";

// The run tag the upgrade writes, built here from the tag grammar.
std::string run(const std::string &color = "996633", const std::string &font = "Arial", int size = 10, int style = 0)
{
    // Colours in tags are red, green, blue, while the record keeps red in its lowest byte: the
    // page colour 0x336699 is written as 996633, the default here. Style adds 1 for bold and 2 for
    // italic, so 3 is both.
    return "<Y c" + color + " F\"" + font + "\" s" + std::to_string(size) + " y" + std::to_string(style) + " p0 >";
}
// Alignment is 0 left, 1 right, 2 centred, 3 justified. S1 replaces S0 for a paragraph inside a
// table cell, and the indent is left out when it is 0: para(2, 40) gives "<Z S0 A2 l40 C0000FF >".
std::string para(int align, int indent = 0, bool inTable = false)
{
    return std::string(inTable ? "<Z S1 " : "<Z S0 ") + "A" + std::to_string(align) + " " +
           (indent > 0 ? "l" + std::to_string(indent) + " " : "") + "C0000FF >";
}
const std::string R = run();
// The six digits of an object number in a "<$" tag.
std::string hex(int number)
{
    // Eight hex digits and the closing zero are the most a 32-bit number can need, so 16 bytes are
    // enough. The digits are lower case: number 10 becomes "00000a".
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06x", static_cast<unsigned>(number));
    return buf;
}
// The zero byte that ends a page text. It is built by count because a string made from the literal
// "\0" would stop at the zero and be empty.
const std::string Z(1, '\0');

// Every test gets a new document. The helpers return plain pointers to objects the document owns,
// so they must not be deleted or used after it.
class Upgrade : public ::testing::Test {
protected:
    TVekset doc;

    // Makes a page as an old document holds it: old text, old version number and the two colours
    // the upgrade writes into its tags. The link colour 0xFF0000 becomes the C0000FF of the
    // paragraph tags. The page is registered last, when its record is complete.
    TVekoggetto *addPage(const std::string &oldText, std::uint8_t version = 1)
    {
        auto p = doc.Objects().NewObject(testoHtml);
        p->InitNew();
        p->NewPrimary().writeBytes(oldText);
        p->Record.setU8(rec::page::TextVersion, version);
        p->Record.setI32(rec::page::TextColor, 0x336699);
        p->Record.setI32(rec::page::LinkColor, 0xFF0000);
        return doc.Objects().Register(std::move(p));
    }
    TVekoggetto *add(TOggettiHel kind, std::uint8_t subtype)
    {
        auto o = doc.Objects().NewObject(kind);
        o->InitNew();
        // Set after InitNew so that the subtype asked for is the one that remains.
        o->SetSubtype(subtype);
        return doc.Objects().Register(std::move(o));
    }
    TVekoggetto *addPicture(const std::string &title, std::int16_t w, std::int16_t h)
    {
        TVekoggetto *pic = add(immagine, rec::picture::Gif);
        pic->Record.setStr(rec::picture::Title, rec::picture::TitleLen, title);
        pic->Record.setI16(rec::picture::Width, w);
        pic->Record.setI16(rec::picture::Height, h);
        // A value other than 0, so that the assignment test can see it arrive in the placed
        // picture's vertical alignment.
        pic->Record.setU8(89, 3); // placement in the line
        return pic;
    }
    // Rows times columns is the number of cell ends the upgrade accepts before the table is over:
    // 2 by 1 takes two.
    TVekoggetto *addTable(std::uint8_t rows, std::uint8_t columns, std::uint8_t align)
    {
        TVekoggetto *t = add(tabellaHtml, rec::table::Live);
        t->Record.setU8(93, rows);
        t->Record.setU8(94, columns);
        t->Record.setU8(rec::table::Align, align);
        return t;
    }
    // Adds one more page to the shared document on each call, and also checks that the upgrade
    // marks the page as version 2, so a case cannot pass on a page left as it was.
    std::string upgraded(const std::string &oldText)
    {
        TVekoggetto *page = addPage(oldText);
        page->UpgradePageText();
        EXPECT_EQ(page->Record.u8(rec::page::TextVersion), 2);
        return text(*page);
    }
};

// Both texts are std::string because they hold zero bytes; the comparison covers their full
// length, including what follows a zero.
struct Case {
    const char *name;
    std::string input;
    std::string expected;
};

// The upgrade comes in as a function because this helper stands outside the fixture and cannot
// reach its document. A failing case is named by the trace and does not stop the ones after it.
void runCases(const std::vector<Case> &cases, const std::function<std::string(const std::string &)> &upgrade)
{
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(upgrade(c.input), c.expected);
    }
}

} // namespace

// A run tag is written only when a character or object needs it and the state differs from the
// last run written. Style changes by themselves therefore leave nothing behind.
TEST_F(Upgrade, CharactersStylesFontsAndSizes)
{
    // In the case of a change undone, x is written in bold size 10; size 5, bold off, size 2 and
    // bold on then lead back to the same state, so y follows without a tag. Sizes 1 to 7 become 8,
    // 10, 12, 14, 19, 27 and 34 points; any other digit, or none, keeps the size in force.
    const std::vector<Case> cases = {
        {"plain text starts with the page's colours", "abc" + Z, Start + R + "abc" + Z},
        {"empty old text", Z, Start + Z},
        {"control characters dropped", "a\tb\r\nc\x01\x1F" + Z, Start + R + "abc" + Z},
        {"references and high characters copied", "a&amp;b&lt;&#232;\xE8>" + Z,
         Start + R + "a&amp;b&lt;&#232;\xE8>" + Z},
        {"bold", "<B>x</B>y" + Z, Start + run("996633", "Arial", 10, 1) + "x" + R + "y" + Z},
        {"italic", "<I>x</I>y" + Z, Start + run("996633", "Arial", 10, 2) + "x" + R + "y" + Z},
        {"bold and italic", "<B><I>x" + Z, Start + run("996633", "Arial", 10, 3) + "x" + Z},
        {"no change, no new run", "x<B></B>y</I>z" + Z, Start + R + "xyz" + Z},
        {"changes without characters leave no run", "<B></B>" + Z, Start + Z},
        {"a change undone before the next character", "<B>x<FONT SIZE=5></B><FONT SIZE=2><B>y" + Z,
         Start + run("996633", "Arial", 10, 1) + "xy" + Z},
        {"pre", "<PRE>x</PRE>y" + Z, Start + run("996633", "Courier New") + "x" + R + "y" + Z},
        {"teletype", "<TT>x</TT>y" + Z, Start + run("996633", "Courier New") + "x" + R + "y" + Z},
        {"font colour", "<FONT COLOR=#FF8000>x" + Z, Start + run("FF8000") + "x" + Z},
        {"font colour lower case", "<FONT COLOR=#a0b0c0>x" + Z, Start + run("A0B0C0") + "x" + Z},
        {"font colour cut short: missing digits are 0", "<FONT COLOR=#12>x" + Z, Start + run("120000") + "x" + Z},
        {"font colour without digits", "<FONT COLOR>x" + Z, Start + run("000000") + "x" + Z},
        {"size 1", "<FONT SIZE=1>x" + Z, Start + run("996633", "Arial", 8) + "x" + Z},
        {"size 2", "<FONT SIZE=2>x" + Z, Start + R + "x" + Z},
        {"size 3", "<FONT SIZE=3>x" + Z, Start + run("996633", "Arial", 12) + "x" + Z},
        {"size 4", "<FONT SIZE=4>x" + Z, Start + run("996633", "Arial", 14) + "x" + Z},
        {"size 5", "<FONT SIZE=5>x" + Z, Start + run("996633", "Arial", 19) + "x" + Z},
        {"size 6", "<FONT SIZE=6>x" + Z, Start + run("996633", "Arial", 27) + "x" + Z},
        {"size 7", "<FONT SIZE=7>x" + Z, Start + run("996633", "Arial", 34) + "x" + Z},
        {"size 8 and 0 are no sizes", "<FONT SIZE=7><FONT SIZE=8><FONT SIZE=0>x" + Z,
         Start + run("996633", "Arial", 34) + "x" + Z},
        {"size tag cut before its digit", "<FONT SIZE=7><FONT SIZE>x" + Z,
         Start + run("996633", "Arial", 34) + "x" + Z},
        {"font tag of another attribute dropped", "<FONT FACE=X>x" + Z, Start + R + "x" + Z},
        {"state carried across the text", "<B>a<FONT SIZE=5>b</B>c" + Z,
         Start + run("996633", "Arial", 10, 1) + "a" + run("996633", "Arial", 19, 1) + "b" +
             run("996633", "Arial", 19) + "c" + Z},
    };
    runCases(cases, [this](const std::string &in) { return upgraded(in); });
}

// The first run tag may be left out only if paragraph style 0 already shows the text the same way.
// Colour, font, size, bold and vertical position are each made to differ once, and each difference
// alone brings the tag back.
TEST_F(Upgrade, TheFirstRunTagComesWithTheFirstChangeUnlessStyleZeroShowsTheTextOtherwise)
{
    // The first paragraph names no font: its characters show as paragraph style 0 does, black Arial 10 here.
    struct PageCase {
        const char *name;
        // In the record's byte order, with red lowest.
        std::int32_t pageColor;
        // Alters paragraph style 0 before the upgrade, which compares the page's first characters
        // with it.
        std::function<void(TVekoggetto &style)> changeStyle;
        std::string input;
        std::string expected;
    };
    const auto none = [](TVekoggetto &) {};
    // Needed even on a black page once another run has been written: in "a<B>b</B>c" the a has no
    // tag, but c must name black Arial 10 again to end the bold.
    const std::string black = run("000000");
    const std::vector<PageCase> cases = {
        {"black text", 0, none, "abc" + Z, Start + "abc" + Z},
        {"black text, then bold", 0, none, "a<B>b</B>c" + Z,
         Start + "a" + run("000000", "Arial", 10, 1) + "b" + black + "c" + Z},
        {"black text, a change undone before the next character", 0, none, "a<B></B>b" + Z, Start + "ab" + Z},
        {"black text, a paragraph carries its run", 0, none, "a<LI>b" + Z, Start + "a" + para(0) + black + "b" + Z},
        {"text of another colour than the style's", 0x336699, none, "abc" + Z, Start + R + "abc" + Z},
        {"a style of the page's colour", 0x336699,
         [](TVekoggetto &style) { style.Record.setI32(rec::style::Color, 0x336699); }, "abc" + Z, Start + "abc" + Z},
        {"a style of another font", 0,
         [](TVekoggetto &style) { style.Record.setStr(rec::style::FontName, rec::style::FontNameLen, "Times"); },
         "abc" + Z, Start + black + "abc" + Z},
        {"a style of another size", 0, [](TVekoggetto &style) { style.Record.setI16(rec::style::Size, 12); }, "abc" + Z,
         Start + black + "abc" + Z},
        {"a bold style", 0, [](TVekoggetto &style) { style.Record.setU8(rec::style::Style, 1); }, "abc" + Z,
         Start + black + "abc" + Z},
        {"a raised style", 0, [](TVekoggetto &style) { style.Record.setU8(rec::style::VertPos, 2); }, "abc" + Z,
         Start + black + "abc" + Z},
    };
    for (const PageCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A document for each case, since a changed style 0 would otherwise still apply to the
        // cases after it.
        TVekset fresh;
        TVekoggetto *style = fresh.Objects().GetObject(stileParagrafo, 0);
        ASSERT_NE(style, nullptr);
        c.changeStyle(*style);
        // Built by hand because addPage works on the fixture's document and always uses the same
        // text colour.
        auto p = fresh.Objects().NewObject(testoHtml);
        p->InitNew();
        p->NewPrimary().writeBytes(c.input);
        p->Record.setU8(rec::page::TextVersion, 1);
        p->Record.setI32(rec::page::TextColor, c.pageColor);
        p->Record.setI32(rec::page::LinkColor, 0xFF0000);
        TVekoggetto *page = fresh.Objects().Register(std::move(p));
        page->UpgradePageText();
        EXPECT_EQ(text(*page), c.expected);
    }
}

// A paragraph tag is followed at once by the run in force, even if no character comes after it, as
// the text ending in BLOCKQUOTE shows.
TEST_F(Upgrade, ParagraphsAlignmentAndIndent)
{
    // The alignment of a DIV is read from its 12th character: in "<DIV ALIGN=R>" that is the R,
    // while "<DIV>" is too short and gives left. Each UL adds 40 to the indent and each closing
    // one takes 40 away, but not below 0: the nested lists go 40, 80, 40, 0 and stay at 0 for the
    // surplus closing tag, which still starts a paragraph.
    const std::vector<Case> cases = {
        {"center", "a<CENTER>b" + Z, Start + R + "a" + para(2) + R + "b" + Z},
        {"div right", "<DIV ALIGN=RIGHT>x" + Z, Start + para(1) + R + "x" + Z},
        {"div exactly to its R", "<DIV ALIGN=R>x" + Z, Start + para(1) + R + "x" + Z},
        {"div left", "<CENTER><DIV ALIGN=LEFT>x" + Z, Start + para(2) + R + para(0) + R + "x" + Z},
        {"div too short for its 12th character", "<CENTER><DIV>x" + Z, Start + para(2) + R + para(0) + R + "x" + Z},
        {"list item", "<LI>x" + Z, Start + para(0) + R + "x" + Z},
        {"line break and other B tags", "a<BR>b<BLOCKQUOTE>" + Z,
         Start + R + "a" + para(0) + R + "b" + para(0) + R + Z},
        {"paragraph carries the run", "<B>a<LI>b" + Z,
         Start + run("996633", "Arial", 10, 1) + "a" + para(0) + run("996633", "Arial", 10, 1) + "b" + Z},
        {"nested lists and the indent floor", "<UL>a<UL>b</UL>c</UL>d</UL>e" + Z,
         Start + para(0, 40) + R + "a" + para(0, 80) + R + "b" + para(0, 40) + R + "c" + para(0) + R + "d" + para(0) +
             R + "e" + Z},
        {"alignment and indent together", "<CENTER><UL>x" + Z, Start + para(2) + R + para(2, 40) + R + "x" + Z},
    };
    runCases(cases, [this](const std::string &in) { return upgraded(in); });
}

// Covers what leaves no trace in the new text and where reading stops. Tags of the current form
// are dropped too when they stand in an old text, so they cannot reach the result as markup.
TEST_F(Upgrade, DroppedTagsAndTheEndOfTheText)
{
    // The result ends in exactly one zero byte however the old text ended: at its zero, inside an
    // unfinished tag, or without any zero. What lies behind the first zero is not taken over.
    const std::vector<Case> cases = {
        {"current tags of a hostile old text are dropped", "<Z S5 >a<Y c000000 >b<T>c<D>d<HTML><!-- c -->e<R><@>" + Z,
         Start + R + "abcde" + Z},
        {"closing tags without meaning", "</CENTER></DIV></FONT></LI>x" + Z, Start + R + "x" + Z},
        {"a tag without its > ends the text", "ab<B" + Z + "cd", Start + R + "ab" + Z},
        {"the zero byte ends the text", "ab" + Z + "<B>cd" + Z, Start + R + "ab" + Z},
        {"no zero byte", "<B>ab", Start + run("996633", "Arial", 10, 1) + "ab" + Z},
        {"a zero byte inside a tag", "a<B" + Z + ">b", Start + R + "a" + Z},
        {"link end", "<$00000003>x<%>y<%junk>" + Z, Start + R + "<$00000003>x<%>y<%>" + Z},
    };
    runCases(cases, [this](const std::string &in) { return upgraded(in); });
}

// Runs one text with a tag of every kind of object through the upgrade: remapped, unknown, free,
// missing and ordinary ones, each with its own expected result.
TEST_F(Upgrade, ObjectTags)
{
    // A file link of the old kind 2 moved to kind 3 by the load.
    add(genLink, rec::file::Live);
    // The file added above took number 0, so this one is number 1. The tag "<$02000000>" must
    // therefore become "<$03000001>", with both kind and number taken from the remap.
    TVekoggetto *file = add(genLink, rec::file::Live);
    doc.Objects().RecordRemap(MakeObjectId(zipLink, 0), file->Id());
    // Pictures: one of kind 5 and an old image map that the load made a picture.
    TVekoggetto *pic = addPicture("Sunset", 120, 80);
    TVekoggetto *map = addPicture("Map", 300, 200);
    doc.Objects().RecordRemap(MakeObjectId(mappaClic, 4), map->Id());
    // A picture slot that exists but is free: its tag has to stay as it is, like that of number
    // 0x63, which does not exist.
    TVekoggetto *freePic = add(immagine, rec::picture::Free);
    // Old page elements among the form fields, and a real form field.
    TVekoggetto *oldElement = add(inputStat, 12);
    oldElement->NewPrimary().writeBytes("element data");
    oldElement->NewSecondary().writeBytes("attributes");
    TVekoggetto *field = add(inputStat, rec::field::Edit);

    // Link 7 of old kind 2 has no remap and ends as "<$00000000>". The image map 6/4 goes through
    // its remap to a picture. The capital A in the next to last link comes back in lower case
    // because that tag is written anew.
    const std::string in = "a<$02000000>f<%><$02000007>g<%><$05" + hex(pic->Number) + "><$06000004><$05" +
                           hex(freePic->Number) + "><$05000063><$14" + hex(oldElement->Number) + "><$14" +
                           hex(field->Number) + "><$0100000A>l<%><$$00000002>" + Z;
    TVekoggetto *page = addPage(in);
    // Both kinds start empty, so the objects counted after the upgrade are its own work and their
    // numbers begin at 0.
    ASSERT_EQ(doc.Objects().SlotCount(immagineNew), 0);
    ASSERT_EQ(doc.Objects().SlotCount(shortObj), 0);
    page->UpgradePageText();

    ASSERT_EQ(doc.Objects().SlotCount(immagineNew), 2);
    ASSERT_EQ(doc.Objects().SlotCount(shortObj), 1);
    // Placed pictures are numbered in the order of their tags in the text: the picture first, then
    // the former image map.
    TVekoggetto *placedPic = doc.Objects().GetObject(immagineNew, 0);
    TVekoggetto *placedMap = doc.Objects().GetObject(immagineNew, 1);
    TVekoggetto *element = doc.Objects().GetObject(shortObj, 0);
    EXPECT_EQ(text(*page), Start + R + "a<$03000001>f<%><$00000000>g<%><$10000000><$10000001><$05" +
                               hex(freePic->Number) + "><$05000063><$0b000000><$14" + hex(field->Number) +
                               "><$0100000a>l<%><$00000002>" + Z);

    EXPECT_EQ(placedPic->Kind, immagineNew);
    EXPECT_TRUE(placedPic->Registered);
    // A placed picture refers to its source by number and starts with the source's title and size;
    // the source itself stays a picture.
    EXPECT_EQ(placedPic->Record.i32(rec::placed::Picture), pic->Number);
    EXPECT_EQ(placedPic->Record.str(rec::placed::Name, rec::placed::NameLen), "Sunset");
    EXPECT_EQ(placedMap->Record.i32(rec::placed::Picture), map->Number);
    EXPECT_EQ(placedMap->Record.i16(rec::placed::Width), 300);

    EXPECT_EQ(element->Kind, shortObj);
    EXPECT_TRUE(element->Registered);
    EXPECT_EQ(element->Subtype(), 12);
    EXPECT_EQ(text(*element), "element data");
    EXPECT_EQ(element->Secondary()->data(), "attributes");
    // The element's data and attributes have moved to the new object, and the old slot among the
    // form fields is given up. The real form field keeps both its slot and its tag.
    EXPECT_TRUE(oldElement->IsFree());
    EXPECT_EQ(oldElement->PrimaryMemory(), nullptr);
    EXPECT_FALSE(field->IsFree());
    EXPECT_EQ(pic->Kind, immagine);
}

TEST_F(Upgrade, EveryOldElementSubtypeBecomesAnElementAndAPendingRunComesFirst)
{
    // Goes one step beyond each end of the range that is converted: 9 and 15 must stay form
    // fields, 10 to 14 become elements.
    for (std::uint8_t subtype = 9; subtype <= 15; ++subtype) {
        SCOPED_TRACE(subtype);
        TVekoggetto *f = add(inputStat, subtype);
        // Elements from earlier turns stay in the shared document, so only the growth by one can
        // be checked.
        const int elementsBefore = doc.Objects().SlotCount(shortObj);
        const std::string out = upgraded("<B><$14" + hex(f->Number) + ">" + Z);
        const bool converted = subtype >= 10 && subtype <= 14;
        EXPECT_EQ(doc.Objects().SlotCount(shortObj), elementsBefore + (converted ? 1 : 0));
        // A new element takes the last slot, so its number is the count after the upgrade less
        // one.
        const std::string tag =
            converted ? "<$0b" + hex(doc.Objects().SlotCount(shortObj) - 1) + ">" : "<$14" + hex(f->Number) + ">";
        // An object counts like a character here: the pending bold run is written before its tag.
        EXPECT_EQ(out, Start + run("996633", "Arial", 10, 1) + tag + Z);
        EXPECT_EQ(f->IsFree(), converted);
    }
}

// A table start saves the alignment in force and sets the table's own in a paragraph before the
// table tag. Each cell end becomes "<T>" and a new paragraph with the saved alignment, plain
// characters and no indent. Only a cell end that leaves the outermost table returns to S0.
TEST_F(Upgrade, TablesStackTheirAlignmentAndEndTheirCells)
{
    TVekoggetto *outer = addTable(2, 1, 1); // two cells, right
    TVekoggetto *inner = addTable(1, 1, 3); // one cell, justified
    TVekoggetto *odd = addTable(1, 1, 9);   // stored alignment 9 reads as centred
    const std::string o = "<$08" + hex(outer->Number) + ">", in = "<$08" + hex(inner->Number) + ">";
    // Traced for the nested case: the centred text saves 2, the outer table sets 1 and saves that
    // when the inner one sets 3. The inner table's single cell end gives back 1, still inside a
    // table; the outer table's two cell ends give 2, first as S1 and then as S0. With more cell
    // ends than cells, the surplus ones are dropped.
    const std::vector<Case> cases = {
        {"two cells, alignment restored", "<CENTER>a" + o + "b<TE>c<TF>d" + Z,
         Start + para(2) + R + "a" + para(1) + R + o + "b<T>" + para(2, 0, true) + R + "c<T>" + para(2) + R + "d" + Z},
        {"a cell end resets characters and indent", "<UL>" + o + "<B><FONT SIZE=6>b<TE>c<TF>" + Z,
         Start + para(0, 40) + R + para(1, 40) + R + o + run("996633", "Arial", 27, 1) + "b<T>" + para(0, 0, true) + R +
             "c<T>" + para(0) + R + Z},
        {"nested table: a cell end takes the alignment before its table",
         "<CENTER>" + o + "a" + in + "b<TF>c<TE>d<TF>e" + Z,
         Start + para(2) + R + para(1) + R + o + "a" + para(3, 0, true) + R + in + "b<T>" + para(1, 0, true) + R +
             "c<T>" + para(2, 0, true) + R + "d<T>" + para(2) + R + "e" + Z},
        {"other stored alignments read as centred", "<$08" + hex(odd->Number) + ">x<TF>" + Z,
         Start + para(2) + R + "<$08" + hex(odd->Number) + ">x<T>" + para(0) + R + Z},
        {"cell ends outside a table are dropped", "a<TE>b<TF>c" + Z, Start + R + "abc" + Z},
        {"more cell ends than cells", o + "<TF><TF><TF><TE>x" + Z,
         Start + para(1) + R + o + "<T>" + para(0, 0, true) + R + "<T>" + para(0) + R + "x" + Z},
        {"a missing table is only a tag", "<$08000063>x<TF>y" + Z, Start + R + "<$08000063>xy" + Z},
    };
    runCases(cases, [this](const std::string &input) { return upgraded(input); });
}

// Very deep nesting must neither fail nor lose text: 5,000 tables opened inside one another, then
// 10,000 cell ends in both spellings.
TEST_F(Upgrade, HostileTablesStayBounded)
{
    // Rows and columns are single bytes, so this is the largest table a record can describe.
    TVekoggetto *big = addTable(255, 255, 1);
    const std::string t = "<$08" + hex(big->Number) + ">";
    std::string in;
    for (int i = 0; i < 5000; ++i)
        in += t;
    for (int i = 0; i < 5000; ++i)
        in += "<TF>";
    for (int i = 0; i < 5000; ++i)
        in += "<TE>";
    in += "end";
    const std::string out = upgraded(in);
    // Every table ends one cell at a time: all cell ends are kept, and the text runs to its end.
    EXPECT_EQ(out.substr(out.size() - 4), std::string("end") + Z);
    std::size_t cellEnds = 0;
    // Each search starts one byte after the last find, which counts every cell end once because
    // "<T>" cannot overlap itself.
    for (std::size_t p = out.find("<T>"); p != std::string::npos; p = out.find("<T>", p + 1))
        ++cellEnds;
    EXPECT_EQ(cellEnds, 10000u);
    // The stack kept the outermost tables; the last of them gives back the alignment the text had before.
    EXPECT_NE(out.find("<T><Z S1 A0 C0000FF >" + R + "end"), std::string::npos);
}

// Version 0 counts as old too. A page is left alone, version number included, if it is already
// version 2, still encoded, without text or not a page at all.
TEST_F(Upgrade, OnlyVersionOnePagesWithReadableTextAreUpgraded)
{
    struct Page {
        const char *name;
        TOggettiHel kind;
        std::uint8_t version;
        // With 130 the text in memory is readable and can be upgraded; with 3 it is still encoded,
        // and rewriting it would destroy it.
        std::uint8_t protection;
        std::string body;
        bool upgraded;
    };
    const Page pages[] = {
        {"version 1", testoHtml, 1, 0, "<B>x", true},
        {"version 0", testoHtml, 0, 0, "<B>x", true},
        {"shown in plain text", testoHtml, 1, 130, "<B>x", true},
        {"version 2", testoHtml, 2, 0, "<B>x", false},
        {"still encoded", testoHtml, 1, 3, "<B>x", false},
        {"no text", testoHtml, 1, 0, "", false},
        {"not a page", shortObj, 1, 0, "<B>x", false},
    };
    for (const auto &p : pages) {
        SCOPED_TRACE(p.name);
        auto o = doc.Objects().NewObject(p.kind);
        o->InitNew();
        o->NewPrimary().writeBytes(p.body);
        o->Record.setU8(rec::page::TextVersion, p.version);
        o->Record.setU8(rec::page::Protection, p.protection);
        o->UpgradePageText();
        // An upgraded text always differs from its source here, if only by the paragraph tag at
        // its start, so a comparison with the old body tells whether the upgrade ran.
        EXPECT_EQ(text(*o) != p.body, p.upgraded);
        EXPECT_EQ(o->Record.u8(rec::page::TextVersion), p.upgraded ? 2 : p.version);
    }
    auto empty = doc.Objects().NewObject(testoHtml);
    empty->Record.setU8(rec::page::TextVersion, 1);
    // Unlike the "no text" case, which has an empty stream, this page has no stream, and the
    // upgrade must not create one.
    empty->ClearPrimary();
    empty->UpgradePageText();
    EXPECT_EQ(empty->PrimaryMemory(), nullptr);
    EXPECT_EQ(empty->Record.u8(rec::page::TextVersion), 1);
}

// Without a document there is nowhere to look up or place a picture, so its tag stays. The old
// file link needs only a remap, and as none can be found it becomes the empty link.
TEST_F(Upgrade, UnregisteredPageWithoutDocumentKeepsItsObjectTags)
{
    TVektesto page;
    page.Record.setU8(rec::page::TextVersion, 1);
    page.Record.setI32(rec::page::TextColor, 0x336699);
    page.Record.setI32(rec::page::LinkColor, 0xFF0000);
    page.NewPrimary().writeBytes("<$05000000><$02000001>x" + Z);
    page.UpgradePageText();
    EXPECT_EQ(text(page), Start + R + "<$05000000><$00000000>x" + Z);
}

// ---------------------------------------------------------------------------------------------------------------
// Assign

TEST_F(Upgrade, AssigningAPictureGivesAPictureOnAPage)
{
    // The zones are taken over if the picture has an image map number or its zone flag is set;
    // either is enough. Otherwise they are filled with 0xFF.
    struct Zones {
        const char *name;
        std::int32_t imageMap;
        std::uint8_t flag;
        bool copied;
    };
    const Zones zoneCases[] = {
        {"no image map", -1, 0, false},
        {"image map number", 4, 0, true},
        {"zone flag", -1, 1, true},
    };
    for (const auto &z : zoneCases) {
        SCOPED_TRACE(z.name);
        TVekoggetto *pic = addPicture("A rather long picture title beyond thirty-two chars", 640, 480);
        pic->Record.setI32(rec::picture::ImageMap, z.imageMap);
        pic->Record.setU8(rec::picture::ZonesValid, z.flag);
        // The pattern starts again at 0 after 255, so a block that is shifted or cut short shows
        // up in the comparison.
        for (std::size_t i = 0; i < 480; ++i)
            pic->Record.setU8(rec::picture::Zones + i, static_cast<std::uint8_t>(i));
        // Gives the source data of its own, without which the check that the placed object has
        // none would prove nothing.
        pic->SetPrimaryToDocumentFile();

        TVekoggetto placed;
        placed.Assign(*pic);
        const TVekRecord &r = placed.Record;
        EXPECT_EQ(placed.Kind, immagineNew);
        // The copy carries the number and document of its source but is not registered: it
        // occupies no slot.
        EXPECT_EQ(placed.Number, pic->Number);
        EXPECT_EQ(placed.Set, &doc);
        EXPECT_FALSE(placed.Registered);
        EXPECT_FALSE(placed.HasPrimary()); // a picture on a page has no data of its own
        EXPECT_EQ(r.i32(rec::placed::Picture), pic->Number);
        EXPECT_EQ(placed.Subtype(), rec::placed::Live);
        EXPECT_EQ(r.u8(rec::placed::VerticalAlign), 3);
        EXPECT_EQ(r.u8(14), 0);
        EXPECT_EQ(r.u8(23), 0);
        EXPECT_EQ(r.i16(rec::placed::Width), 640);
        EXPECT_EQ(r.i16(rec::placed::PictureWidth), 640);
        EXPECT_EQ(r.i16(rec::placed::Height), 480);
        EXPECT_EQ(r.i16(rec::placed::PictureHeight), 480);
        EXPECT_EQ(r.i32(rec::placed::Color), 0xFF0000);
        // The picture's title is longer than the name field and is cut to its first 32 characters.
        EXPECT_EQ(r.str(rec::placed::Name, rec::placed::NameLen), "A rather long picture title beyo");
        EXPECT_EQ(r.i32(rec::placed::SecondPicture), -1);
        EXPECT_EQ(r.i32(rec::placed::MouseOverPicture), -1);
        EXPECT_EQ(r.i32(69), -1);
        for (std::size_t i = 0; i < 480; ++i) {
            const std::uint8_t expected = z.copied ? static_cast<std::uint8_t>(i) : 0xFF;
            // Stops at the first wrong byte instead of reporting up to 480 of them.
            ASSERT_EQ(r.u8(rec::placed::Zones + i), expected) << i;
        }
        // The rest of the record is the picture's.
        EXPECT_EQ(r.view(61, 8), pic->Record.view(61, 8));
        EXPECT_EQ(r.view(553), pic->Record.view(553));
        EXPECT_EQ(pic->Kind, immagine);
    }
}

// Streams in memory are copied in depth, so source and copy can be changed or destroyed
// independently. Data still in the document file are only referred to.
TEST_F(Upgrade, AssignCopiesMemoryStreamsAndSharesTheDocumentFile)
{
    TVekoggetto *element = add(shortObj, rec::element::TextElement);
    element->NewPrimary().writeBytes("primary");
    element->NewSecondary().writeBytes("secondary");
    element->Record.setI32(rec::element::Subject, 1234);

    TVekoggetto copy;
    // Content from before, which the assignment has to replace and not append to.
    copy.NewPrimary().writeBytes("old content");
    copy.Assign(*element);
    EXPECT_EQ(copy.Kind, shortObj);
    EXPECT_EQ(copy.Number, element->Number);
    EXPECT_EQ(copy.Set, &doc);
    EXPECT_EQ(copy.Record, element->Record);
    ASSERT_NE(copy.PrimaryMemory(), nullptr);
    ASSERT_NE(copy.Secondary(), nullptr);
    EXPECT_NE(copy.PrimaryMemory(), element->PrimaryMemory());
    EXPECT_NE(copy.Secondary(), element->Secondary());
    // The source is changed after the assignment: a shared buffer would show the new text in the
    // copy.
    element->PrimaryMemory()->data() = "changed";
    element->Secondary()->data() = "changed";
    EXPECT_EQ(text(copy), "primary");
    EXPECT_EQ(copy.Secondary()->data(), "secondary");

    // A source without streams leaves none behind.
    TVekoggetto *bare = add(shortObj, rec::element::Anchor);
    // Uses the same copy again on purpose, since it still holds both streams from the first
    // assignment.
    copy.Assign(*bare);
    EXPECT_FALSE(copy.HasPrimary());
    EXPECT_EQ(copy.Secondary(), nullptr);

    // A file held in the document file is shared, not read.
    TVekoggetto *file = add(genLink, rec::file::Live);
    file->SetPrimaryToDocumentFile();
    TVekoggetto fileCopy;
    fileCopy.Assign(*file);
    EXPECT_EQ(fileCopy.Kind, genLink);
    EXPECT_TRUE(fileCopy.PrimaryIsDocumentFile());
    EXPECT_EQ(fileCopy.PrimaryMemory(), nullptr);
}

TEST_F(Upgrade, AssigningAnOldImageMapReportsTheBug)
{
    auto map = doc.Objects().NewObject(mappaClic);
    // Set by hand because the object is not registered, which is what would give it a number.
    map->Number = 7;
    map->Record.setStr(rec::picture::Title, rec::picture::TitleLen, "old map");
    ScriptedPrompter prompts;
    // The message has to be announced before the assignment that shows it. After the message the
    // copy is still made in full: kind, number and record.
    prompts.expectMessage("mappaclic presente ancora! bug!");
    TVekoggetto copy;
    copy.Assign(*map);
    EXPECT_TRUE(prompts.finished());
    EXPECT_EQ(copy.Kind, mappaClic);
    EXPECT_EQ(copy.Number, 7);
    EXPECT_EQ(copy.Record, map->Record);
}

// The source page itself is upgraded in place and then copied, so both end with the same text and
// version.
TEST_F(Upgrade, AssignUpgradesARegisteredVersionOnePageFirst)
{
    TVekoggetto *pic = addPicture("P", 10, 10);
    TVekoggetto *page = addPage("<B>x<$05" + hex(pic->Number) + ">" + Z);
    TVektesto copy;
    copy.Assign(*page);
    const std::string expected = Start + run("996633", "Arial", 10, 1) + "x<$10000000>" + Z;
    EXPECT_EQ(page->Record.u8(rec::page::TextVersion), 2);
    EXPECT_EQ(text(*page), expected);
    EXPECT_EQ(copy.Record.u8(rec::page::TextVersion), 2);
    EXPECT_EQ(text(copy), expected);
    // The picture was placed once, for the source; the copy repeats that tag and does not place it
    // again.
    EXPECT_EQ(doc.Objects().SlotCount(immagineNew), 1);

    // An unregistered page is copied as it is.
    auto loose = doc.Objects().NewObject(testoHtml);
    // Kept out of the document: for such a page neither the source nor the copy is upgraded, and
    // both stay at version 1.
    loose->NewPrimary().writeBytes("<B>y" + Z);
    loose->Record.setU8(rec::page::TextVersion, 1);
    TVektesto looseCopy;
    looseCopy.Assign(*loose);
    EXPECT_EQ(text(*loose), "<B>y" + Z);
    EXPECT_EQ(text(looseCopy), "<B>y" + Z);
    EXPECT_EQ(looseCopy.Record.u8(rec::page::TextVersion), 1);
}
