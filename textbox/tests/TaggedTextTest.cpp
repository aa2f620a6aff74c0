/*
 * Checks the tagged text format by reading strings into paragraphs or whole boxes and comparing
 * the records, or the text written back, with exact expectations. Reading turns tags into style
 * overrides, run formats, links and embedded objects and measures the characters with a
 * fixed-width measurer, so widths and heights can be worked out by hand. Objects are named in the
 * text by their index in the fake page's registry, and table cells live in that page and not in a
 * box. Boxes made on the same host therefore share cells, which round trips and partial reads rely
 * on. Further tests cover the write modes, identifier remapping, collections, background records,
 * malformed text and spell-check scheduling.
 */
#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "platform/ByteStream.h"
#include "platform/Prompter.h"
#include "testing/FakePageView.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestBox.h"
#include "textbox/TextMeasurer.h"
#include "textbox/VekTableModel.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekTransfer.h"
#include "textbox/uVekbox.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// The page's control registry as a list of objects (index = registry index), tables with widget-free cells, and
// every embedded object 30 by 20 pixels.
class FakeHost : public testing_support::FakePageView {
public:
    // Only references are kept, so the document and the measurer must outlive the host.
    FakeHost(TVekset &doc, TextMeasurer &m) : doc_(doc), m_(m) {}

    // Another name for the list the base class already has; adding to one is adding to the other.
    std::vector<TVekoggetto *> &registry = objects;
    bool tablesHaveCells = true;

    int ControlIndexOf(TVekoggetto &object) override
    {
        // The position in the list is the number that $FF tags carry, so entries must not be
        // reordered or removed while a text refers to them.
        for (std::size_t i = 0; i < registry.size(); ++i)
            if (registry[i] == &object)
                return static_cast<int>(i);
        // Tells the caller that the object is no control of this page.
        return -1;
    }
    TVekTableCells *TableOf(TVekoggetto &table) override { return tableModel(table); }
    VekTableModel *tableModel(TVekoggetto &table)
    {
        // Switching the flag off makes a table look like one whose cells cannot be reached, while
        // its row and column counts remain.
        if (!tablesHaveCells || table.Kind != tabellaHtml)
            return nullptr;
        // The cell model is made on first use and kept under the table's address. Later calls get
        // the same model, so cell text read through one box is still there for the next.
        auto &t = tables_[&table];
        if (!t)
            t = std::make_unique<VekTableModel>(table, &doc_, m_, this);
        return t.get();
    }

private:
    TVekset &doc_;
    TextMeasurer &m_;
    std::map<const TVekoggetto *, std::unique_ptr<VekTableModel>> tables_;
};

// Widths that show a font's underline, bold and link-colour bits, so the font a character was measured with
// can be read from its width.
class FontCodingMeasurer : public FixedTextMeasurer {
public:
    int CharWidth(const TMyFont &f, unsigned char c) override
    {
        // The parts occupy separate decimal places: a size 10 character that is bold, underlined
        // and green measures 10 + 1000 + 100 + 10000 = 11110.
        return FixedTextMeasurer::CharWidth(f, c) + (f.Style.has(fsUnderline) ? 100 : 0) +
               (f.Style.has(fsBold) ? 1000 : 0) + (f.Color == RGBColor(0, 255, 0) ? 10000 : 0);
    }
};

std::string textOf(const plat::MemoryStream &s)
{
    return s.data();
}

class TaggedText : public ::testing::Test {
protected:
    // The order of these members matters: host is built from doc and m, and box from all three,
    // and they are destroyed in reverse.
    TVekset doc;
    FixedTextMeasurer m;
    FakeHost host{doc, m};
    TVekboxModel box{&doc, m, &host};
    TVekoggetto *picture = nullptr; // registry 0: a picture on the page
    TVekoggetto *table = nullptr;   // registry 1: a 2 x 2 table
    TVekoggetto *field = nullptr;   // registry 2: a form field named "Email"
    TVekoggetto *small = nullptr;   // registry 3: a 1 x 1 table

    void SetUp() override
    {
        auto s = doc.Objects().NewObject(stileParagrafo);
        s->InitNew();
        s->SetName("Heading");
        vek::StyleEdit(*s).SetFontName("Times New Roman");
        vek::StyleEdit(*s).SetSize(12);
        vek::StyleEdit(*s).SetColor(0x0000FF);
        // The texts below name this style as S2. A different number stops the set-up, and with it
        // the test, before misleading failures appear.
        ASSERT_EQ(doc.Objects().Register(std::move(s))->Number, 2);

        // The order of these four calls fixes the indexes used in the texts: $FF000000 is the
        // picture and $FF000003 the 1 x 1 table.
        picture = add(immagineNew);
        table = add(tabellaHtml, 2, 2);
        field = add(inputStat);
        vek::FieldEdit(*field).SetName("Email");
        small = add(tabellaHtml, 1, 1);
        // Room for 60 characters of size 10, which keeps the short test texts on one line.
        box.LayoutWidth = 600;
    }

    // Makes an object, registers it in the document and appends it to the page's list; its index
    // there is the number of earlier add calls. The row and column counts matter for tables only
    // and must fit in a byte.
    TVekoggetto *add(TOggettiHel kind, int rows = 0, int cols = 0)
    {
        auto o = doc.Objects().NewObject(kind);
        o->InitNew();
        if (kind == tabellaHtml) {
            vek::TableEdit(*o).SetRowCount(static_cast<std::uint8_t>(rows));
            vek::TableEdit(*o).SetColCount(static_cast<std::uint8_t>(cols));
        }
        TVekoggetto *raw = doc.Objects().Register(std::move(o));
        host.registry.push_back(raw);
        // The document owns the object from Register on; the pointer is for comparing and editing.
        return raw;
    }

    // Replaces the body of the box; the two null streams stand for no header and no footer.
    void load(TVekboxModel &b, const std::string &text, int mode = 0)
    {
        plat::MemoryStream s(text);
        b.LoadText(mode, &s, nullptr, nullptr);
    }
    std::string write(TVekboxModel &b)
    {
        plat::MemoryStream out;
        b.WriteBodyText(out);
        return textOf(out);
    }
    // Reads and writes with a fresh box, so nothing left in the fixture's box can hide a loss. The
    // host is shared, however: cells of a table named in the text are overwritten by it.
    std::string roundTrip(const std::string &text)
    {
        TVekboxModel b(&doc, m, &host);
        b.LayoutWidth = 600;
        load(b, text);
        return write(b);
    }
    // Reads a single paragraph that belongs to no paragraph list, using box just for the document,
    // measurer and host. The optional outputs give the reader's return value and the stream
    // position, which would otherwise be lost with the local stream.
    std::unique_ptr<TVekparag> readOne(const std::string &text, int mode = 0, bool *result = nullptr,
                                       std::int64_t *position = nullptr, const TVekRemap &remap = {})
    {
        auto p = std::make_unique<TVekparag>(&box);
        plat::MemoryStream s(text);
        const bool r = p->ReadTaggedEx(s, mode, remap);
        if (result)
            *result = r;
        if (position)
            *position = s.position();
        return p;
    }
    std::string cellText(TVekoggetto *t, int r, int c)
    {
        // A bar follows each paragraph, so a cell with one empty paragraph gives "|" and a cell
        // without paragraphs gives an empty string.
        std::string all;
        for (auto &p : host.tableModel(*t)->Cell(r, c).Paragraphs)
            all += p->Text + "|";
        return all;
    }
};

// ---- round trips

TEST_F(TaggedText, StoredTextIsWrittenBackByteForByte)
{
    // The texts are already in the form the writer produces, so any difference is a loss or an
    // addition. A 2 x 2 table needs four <T> ends, row by row; a table inside a cell ends its own
    // cells before the outer cell ends. A link may follow another directly, with a single <%>
    // after the last.
    const std::vector<std::pair<const char *, std::string>> cases = {
        {"plain", "<Z S0 >plain text"},
        {"another style", "<Z S2 >abc"},
        {"escapes", "<Z S0 >a&lt;b&amp;c&gt; &lt;&lt;"},
        {"empty paragraph", "<Z S0 >"},
        {"paragraphs", "<Z S0 >one<Z S2 >two<Z S0 ><Z S0 >four"},
        {"runs", "<Z S0 >ab<Y c0000FF >cd<Y s14 y1 >ef<Y >gh"},
        {"run font name", "<Z S0 >x<Y F\"Courier New\" >y"},
        {"run with all attributes", "<Z S0 >x<Y c102030 F\"Courier New\" s12 y15 p2 >y"},
        {"run at the first character", "<Z S0 ><Y s14 >abc"},
        {"link", "<Z S0 >a<$00000005>link<%>b"},
        {"links of every kind", "<Z S0 ><$00000001>p<$01000002>i<$02000003>z<$03000004>g<$6f000005>l<%>"},
        {"adjacent links", "<Z S0 >a<$00000005>b<$00000006>c<%>"},
        {"run inside a link", "<Z S0 >a<$01000003>b<Y c0000FF >c<%>d"},
        {"run and link together", "<Z S0 >a<Y c0000FF ><$01000003>b<%>c"},
        {"embedded object", "<Z S0 >a<$FF000000>b"},
        {"linked object", "<Z S0 >a<$00000005><$FF000000><%>b"},
        {"object in a run", "<Z S0 >a<Y s14 ><$FF000000>b"},
        {"table with cells", "<Z S1 ><$FF000001><Z S1 >cell1<T><Z S1 ><T><Z S0 >x<Z S0 >y<T><Z S1 >d<T><Z S0 >after"},
        {"table inside a cell",
         "<Z S1 ><$FF000001><Z S1 ><$FF000003><Z S0 >inner<T><T><Z S1 >b<T><Z S1 >c<T><Z S1 >d<T><Z S0 >after"},
        {"object and link inside a cell",
         "<Z S1 ><$FF000001><Z S1 >a<$FF000002><T><Z S1 ><$00000005>b<%><T><Z S1 ><T><Z S1 ><T>"},
        {"other characters kept", "<Z S0 >\xE9\xA0\x80@{}\"'"},
    };
    for (const auto &[name, text] : cases)
        EXPECT_EQ(roundTrip(text), text) << name;
    // The round trip alone could also pass if entities were kept undecoded, so the text in memory
    // is checked too.
    EXPECT_EQ(readOne("<Z S0 >a&lt;b&amp;c&gt;")->Text, "a<b&c>");
}

TEST_F(TaggedText, EveryAttributeIsWrittenInItsOrderAloneAndTogether)
{
    // Paragraph attributes in the tag's order, each differing from style 0 (Arial 10, black, margins 10, unit
    // millimetres, link colour blue, link size -1).
    const std::vector<std::string> paragraph = {"c112233 ", "F\"Courier New\" ",
                                                "s12 ",     "y5 ",
                                                "p1 ",      "P200 ",
                                                "A3 ",      "N6 ",
                                                "M5 ",      "L20 ",
                                                "I-8 ",     "l40 ",
                                                "r30 ",     "t5 ",
                                                "b6 ",      "C00FF00 ",
                                                "S14 ",     "Y4 "};
    std::string all;
    for (const auto &a : paragraph) {
        // Each attribute is tried alone so that a failure points to one key; the collected string
        // then tests the order and the blanks between keys.
        EXPECT_EQ(roundTrip("<Z S0 " + a + ">x"), "<Z S0 " + a + ">x") << a;
        all += a;
    }
    EXPECT_EQ(roundTrip("<Z S0 " + all + ">x"), "<Z S0 " + all + ">x");

    const std::vector<std::string> run = {"c112233 ", "F\"Courier New\" ", "s12 ", "y5 ", "p1 "};
    std::string allRun;
    for (const auto &a : run) {
        // A run is written relative to its paragraph, which has no overrides here, so the same
        // values come out as for the style.
        EXPECT_EQ(roundTrip("<Z S0 >a<Y " + a + ">b"), "<Z S0 >a<Y " + a + ">b") << a;
        allRun += a;
    }
    EXPECT_EQ(roundTrip("<Z S0 >a<Y " + allRun + ">b"), "<Z S0 >a<Y " + allRun + ">b");

    // Values equal to the style's are not overrides and are not written again.
    EXPECT_EQ(roundTrip("<Z S0 c000000 s10 l10 >x"), "<Z S0 >x");
    // Out of order a key is not read.
    EXPECT_EQ(roundTrip("<Z S0 s12 c112233 >x"), "<Z S0 s12 >x");
}

TEST_F(TaggedText, AParagraphReadsIntoItsStyleAndRecords)
{
    bool result = false;
    // The s suffix keeps the NUL in the string; a plain literal would end before it.
    auto p = readOne("<Z S2 >abc\0"s, 0, &result);
    EXPECT_TRUE(result);
    EXPECT_EQ(p->Style.BaseStyle, doc.Objects().GetObject(stileParagrafo, 2));
    EXPECT_EQ(p->Text, "abc");
    // Three characters and one end record, which gives the position behind the last character its
    // own measures.
    EXPECT_EQ(p->Chars.size(), 4u);
    EXPECT_EQ(p->TextHeight, 24); // Times New Roman 12
    ASSERT_EQ(p->Lines.size(), 1u);
    EXPECT_EQ(p->Lines[0].Height, 24);

    // Two paragraphs: the first read stops at the second paragraph's tag.
    std::int64_t pos = -1;
    p = readOne("<Z S0 >a<Z S0 >b", 0, &result, &pos);
    // False means that the reader stopped at another paragraph's tag and can be called again on
    // the same stream.
    EXPECT_FALSE(result);
    EXPECT_EQ(p->Text, "a");
    // Seven characters of tag and one of text: position 8 is the "<" of the second tag, left
    // unread for the next call.
    EXPECT_EQ(pos, 8);

    // Text before the first tag is not read; a style that does not exist is style 0.
    p = readOne("junk<Z S77 >x", 0, &result);
    EXPECT_EQ(p->Text, "x");
    EXPECT_EQ(p->Style.BaseStyle, doc.Objects().GetObject(stileParagrafo, 0));

    // The end of a cell ends the paragraph, with the stream behind it.
    p = readOne("<Z S0 >ab<T><Z S0 >c", 0, &result, &pos);
    EXPECT_TRUE(result);
    // 7 + 2 + 3: the <T> is consumed, unlike the tag of a following paragraph.
    EXPECT_EQ(pos, 12);

    // An empty paragraph has its end record measured with the paragraph font, and so has its line.
    p = readOne("<Z S0 s15 >", 0, &result);
    ASSERT_EQ(p->Chars.size(), 1u);
    // The measurer gives twice the size as height and one and a half times as ascent: 30 and 22
    // for size 15, the half being cut off.
    EXPECT_EQ(p->Chars[0].Height, 30);
    EXPECT_EQ(p->Chars[0].Ascent, 22);
    EXPECT_EQ(p->Lines[0].Height, 30);
}

TEST_F(TaggedText, CharacterRecordsCarryMeasuresRunsAndLinks)
{
    // A and V are 10 wide each but 17 as a pair, so the V gets 17 - 10 = 7.
    m.SetPairWidth('A', 'V', 17); // kerned pair
    auto p = readOne("<Z S0 >AV<Y s14 >x<Y p1 >y<Y p2 >z<$00000005>w<%>v");
    ASSERT_EQ(p->Text, "AVxyzwv");
    ASSERT_EQ(p->Chars.size(), 8u);
    // FormatIndex is set on the character where a run begins and is -1 on those that continue it.
    // To find the font of a character one has to look back to the last index that is not -1.
    struct Expect {
        int width, height, ascent, format;
        ObjectId link;
    };
    const Expect want[] = {
        {10, 20, 15, -1, -1}, {7, 20, 15, -1, -1}, // the pair's width less the first character's
        {14, 28, 21, 0, -1},                       // size 14
        {10, 30, 15, 1, -1},                       // lowered: half the height more
        {10, 20, 25, 2, -1},                       // raised: half the height more above the baseline
        {10, 20, 25, -1, 5},                       // linked, still in the raised run
        {10, 20, 25, -1, -1},
    };
    // Covers the seven text characters; the end record has no row in the table.
    for (std::size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p->Chars[i].Width, want[i].width);
        EXPECT_EQ(p->Chars[i].DrawWidth, want[i].width);
        EXPECT_EQ(p->Chars[i].Height, want[i].height);
        EXPECT_EQ(p->Chars[i].Ascent, want[i].ascent);
        EXPECT_EQ(p->Chars[i].FormatIndex, want[i].format);
        EXPECT_EQ(p->Chars[i].LinkId, want[i].link);
        EXPECT_EQ(p->Chars[i].ObjectIndex, -1);
    }
    // The link was closed before the last character, so it must not reach the end record.
    EXPECT_EQ(p->Chars.back().LinkId, -1);
    EXPECT_EQ(p->Formats.size(), 3u);

    // An embedded object is a blank with the object's size.
    p = readOne("<Z S0 >a<$00000005><$FF000000>b");
    // The object takes one position in Text, which keeps Text and Chars in step. It can carry a
    // link like any other character.
    ASSERT_EQ(p->Text, "a b");
    EXPECT_EQ(p->Chars[1].ObjectIndex, 0);
    EXPECT_EQ(p->Chars[1].Width, 30);
    EXPECT_EQ(p->Chars[1].Height, 20);
    EXPECT_EQ(p->Chars[1].LinkId, 5);
    ASSERT_EQ(p->Objects.size(), 1u);
    EXPECT_EQ(p->Objects[0], picture);
    // Entities are decoded; characters below 32 are dropped; unknown tags are ignored.
    p = readOne("<Z S0 >&eacute;&#65;a\tb\r\nc<B>d<@>e&amp;");
    // The literal is split after \xE9 because the following A, a and b would otherwise be read as
    // further hexadecimal digits of the escape.
    EXPECT_EQ(p->Text, "\xE9"
                       "Aabcde&");
}

TEST_F(TaggedText, LinkedCharactersTakeTheLinkColourStyleAndSize)
{
    // Reads fonts back from widths. With underline as link style, b gets 10 + 100 + 10000; c is
    // underlined already, so the two cancel and 10010 remains; d is bold as well and gives 11110.
    // Behind the link, e keeps only the bold of its run, 1010.
    FontCodingMeasurer fm;
    TVekboxModel b(&doc, fm, &host);
    auto widthsOf = [&](const std::string &text) {
        TVekparag p(&b);
        plat::MemoryStream s(text);
        p.ReadTagged(s, 0);
        std::vector<int> w;
        // Leaves out the end record, which stands for no character of the text.
        for (std::size_t i = 0; i + 1 < p.Chars.size(); ++i)
            w.push_back(p.Chars[i].Width);
        return w;
    };
    // Link colour green (+10000), link style underline (+100) exclusive-or the run's style.
    EXPECT_EQ(widthsOf("<Z S0 C00FF00 Y4 >a<$00000005>b<Y y4 >c<Y y1 >d<%>e"),
              (std::vector<int>{10, 10110, 10010, 11110, 1010}));
    // The link size applies when it is above 0: 0 and -1 leave the character's own size.
    EXPECT_EQ(widthsOf("<Z S0 S14 >a<$00000005>b<Y s20 >c<%>d"), (std::vector<int>{10, 14, 14, 20}));
    // With link size 0 the linked b keeps 10 and c the 20 of its run; in the case before, with
    // link size 14, both were 14.
    EXPECT_EQ(widthsOf("<Z S0 S0 >a<$00000005>b<Y s20 >c<%>d"), (std::vector<int>{10, 10, 20, 20}));
    // -1 must be readable as a signed number, although it has the same effect as leaving the key
    // out.
    EXPECT_EQ(widthsOf("<Z S0 S-1 >a<$00000005>b<%>c"), (std::vector<int>{10, 10, 10}));
}

TEST_F(TaggedText, RunTagsTakeAbsentValuesFromTheParagraphUnlessTwoComeInARow)
{
    auto p = readOne("<Z S0 c0000FF >a<Y c00FF00 s14 >b<Y s16 >c<Y y1 ><Y s18 >d");
    // Four run tags but three formats, since the last two stand together without a character
    // between them.
    ASSERT_EQ(p->Formats.size(), 3u);
    // The second run's colour returns to the paragraph's.
    EXPECT_EQ(p->Formats[1]->GetColor(), RGBColor(0, 0, 255));
    // Only the size was named in this tag; the green of the run before must not leak into it.
    EXPECT_EQ(p->Formats[1]->GetSize(), 16);
    // Two in a row: one format, the first tag's bold kept with the second's size.
    EXPECT_EQ(p->Formats[2]->GetStyle(), TFontStyles{fsBold});
    EXPECT_EQ(p->Formats[2]->GetSize(), 18);
    EXPECT_EQ(p->Chars[3].FormatIndex, 2);
    // i and g switch italic and bold before y replaces the bits; the writer never writes them.
    p = readOne("<Z S0 y4 >a<Y i1 g1 >b<Y i1 y8 >c");
    // Underline comes from the paragraph, italic and bold from i1 and g1. In the next run y8
    // replaces the whole set, so the italic switched on just before is gone.
    EXPECT_EQ(p->Formats[0]->GetStyle(), (TFontStyles{fsUnderline, fsItalic, fsBold}));
    EXPECT_EQ(p->Formats[1]->GetStyle(), TFontStyles{fsStrikeOut});
    // Two tags in a row are merged into one format and so come back as a single tag.
    EXPECT_EQ(roundTrip("<Z S0 >a<Y c0000FF ><Y s14 >b"), "<Z S0 >a<Y c0000FF s14 >b");
}

TEST_F(TaggedText, FontNamesAreReadUpTo32Characters)
{
    // 26 capitals and 14 small letters, eight more than are kept.
    const std::string name40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    auto p = readOne("<Z S0 F\"" + name40 + "\" >x<Y F\"" + name40 + "\" >y");
    EXPECT_EQ(p->Style.GetFontName(), name40.substr(0, 32));
    EXPECT_EQ(p->Formats[0]->GetFontName(), name40.substr(0, 32));
}

// ---- partial writes and modes

TEST_F(TaggedText, APartialWriteKeepsTheRunAndTheLinkInForce)
{
    // The positions are a0 b1 c2 d3 e4 f5 g6 h7 i8 j9 k10; the ranges below refer to them.
    auto p = readOne("<Z S0 >ab<Y c0000FF s14 >cdef<Y >g<$00000005>hij<%>k");
    // The end comes before the start, as in WriteTaggedRange, and is exclusive: range(5, 4) is the
    // single character e.
    auto range = [&](int end, int start, int mode = 0) {
        plat::MemoryStream out;
        const int last = p->WriteTaggedRange(out, mode, end, start);
        // Without a table in the text the returned length is that of the whole output; with cells
        // it counts just the piece behind the last ones.
        EXPECT_EQ(last, static_cast<int>(out.size()));
        return textOf(out);
    };
    // The run began before the range, so its tag would be missing. The writer puts the complete
    // font in its place, including the values that equal the style.
    EXPECT_EQ(range(5, 4), "<Z S0 ><Y c0000FF F\"Arial\" s14 y0 p0 >e");
    EXPECT_EQ(range(4, 2), "<Z S0 ><Y c0000FF s14 >cd"); // the run starts at the range
    // The range starts inside both the run and the link and stops before the link's end, so the
    // run's values and the link tag are repeated at the front and a <%> is added.
    EXPECT_EQ(range(10, 8), "<Z S0 ><Y c000000 F\"Arial\" s10 y0 p0 ><$00000005>ij<%>");
    // An end of -1 means the end of the paragraph; an end beyond it, as in range(99, 0), has the
    // same effect.
    EXPECT_EQ(range(-1, 9), "<Z S0 ><Y c000000 F\"Arial\" s10 y0 p0 ><$00000005>j<%>k");
    EXPECT_EQ(range(1, 0), "<Z S0 >a");
    EXPECT_EQ(range(99, 0), "<Z S0 >ab<Y c0000FF s14 >cdef<Y >g<$00000005>hij<%>k");
    // Undo of a deletion writes everything whatever the range.
    EXPECT_EQ(range(5, 4, 3), range(-1, 0));
    // Reading the partial text back gives the characters in their run.
    plat::MemoryStream s(range(5, 4));
    TVekparag q(&box);
    q.ReadTagged(s, 0);
    EXPECT_EQ(q.Text, "e");
    EXPECT_EQ(q.Formats[0]->GetSize(), 14);
    EXPECT_EQ(q.Formats[0]->GetColor(), RGBColor(0, 0, 255));
}

TEST_F(TaggedText, ALinkOpenAtTheEndIsClosed)
{
    EXPECT_EQ(roundTrip("<Z S0 >a<$00000005>bc"), "<Z S0 >a<$00000005>bc<%>");
    // A link does not run on into the next paragraph: the <%> is written before the new paragraph
    // tag and d stays unlinked.
    EXPECT_EQ(roundTrip("<Z S0 >a<$00000005>bc<Z S0 >d"), "<Z S0 >a<$00000005>bc<%><Z S0 >d");
}

TEST_F(TaggedText, ALinkIdentifierReadsCharactersThatAreNoDigitsAsZero)
{
    struct Case {
        const char *text;
        const char *written;
    };
    // In the second row the digits are 0000001x; the x counts as 0 and keeps its place, which
    // gives 00000010 and not 1. The last row is one digit short.
    const Case cases[] = {
        {"<Z S0 >a<$0000000g>b<%>c", "<Z S0 >a<$00000000>b<%>c"},
        {"<Z S0 >a<$$0000001x>b", "<Z S0 >a<$00000010>b<%>"},
        // A tag the text ends in is not acted on.
        {"<Z S0 >a<$000", "<Z S0 >a"},
        {"<Z S0 >a<$0000001>", "<Z S0 >a"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(roundTrip(c.text), c.written) << c.text;
}

TEST_F(TaggedText, ReparseModeWritesATableAsItsTagOnly)
{
    // Fills the cells in the host first, so that the later read in mode 1 has something it could
    // damage.
    load(box, "<Z S1 ><$FF000001><Z S1 >a<T><Z S1 >b<T><Z S1 >c<T><Z S1 >d<T><Z S0 >x");
    ASSERT_EQ(box.Paragraphs.size(), 2u);
    plat::MemoryStream out;
    box.Paragraphs[0]->WriteTagged(out, 1);
    box.Paragraphs[1]->WriteTagged(out, 1);
    EXPECT_EQ(textOf(out), "<Z S1 ><$FF000001><Z S0 >x");
    // Read in mode 1 the table keeps its cells and the next paragraph is not taken for one.
    out.setPosition(0);
    TVekparag p(&box);
    // False because the paragraph with x follows; a reader looking for cells would have taken it
    // as the first cell of the table.
    EXPECT_FALSE(p.ReadTagged(out, 1));
    EXPECT_EQ(p.Objects.at(0), table);
    EXPECT_EQ(cellText(table, 0, 0), "a|");
    // 7 characters of paragraph tag and 11 of object tag; the stream stands at the next paragraph.
    EXPECT_EQ(out.position(), 18);
}

TEST_F(TaggedText, JoinModeCarriesTheSecondParagraphsFont)
{
    auto first = readOne("<Z S0 >ab");
    auto second = readOne("<Z S2 c00FF00 >cd");
    plat::MemoryStream out;
    // The two writes go to one stream: the first gives a complete paragraph, the second in mode 2
    // a continuation whose paragraph tag is replaced by a run tag.
    first->WriteTagged(out, 1);
    second->WriteTagged(out, 2);
    // The whole font is spelled out because the joined paragraph has another style: Arial 10 would
    // show otherwise. The colour stands twice with the same value, so the result is green
    // whichever of the two is used.
    EXPECT_EQ(textOf(out), "<Z S0 >ab<Y c00FF00 F\"Times New Roman\" s12 y0 p0 c00FF00 >cd");
    out.setPosition(0);
    TVekparag joined(&box);
    EXPECT_TRUE(joined.ReadTagged(out, 0));
    EXPECT_EQ(joined.Text, "abcd");
    EXPECT_EQ(joined.Style.BaseStyle, doc.Objects().GetObject(stileParagrafo, 0));
    EXPECT_EQ(joined.Chars[2].FormatIndex, 0);
    // 12 is the size of style 2, carried over by the run tag, while the paragraph itself is based
    // on style 0.
    EXPECT_EQ(joined.Chars[2].Width, 12);
    EXPECT_EQ(joined.Chars[3].Width, 12);
    EXPECT_EQ(joined.Formats[0]->GetFontName(), "Times New Roman");
    EXPECT_EQ(joined.Formats[0]->GetColor(), RGBColor(0, 255, 0));
    // A table paragraph keeps its paragraph tag.
    load(box, "<Z S1 ><$FF000001><Z S1 >a<T><Z S1 >b<T><Z S1 >c<T><Z S1 >d<T>");
    plat::MemoryStream t;
    box.Paragraphs[0]->WriteTagged(t, 2);
    EXPECT_EQ(textOf(t), "<Z S1 ><$FF000001>");
}

TEST_F(TaggedText, UndoModeKeepsCellsOfTablesInsideTheRangeOnly)
{
    const std::string cellsA = "<Z S1 >a<T><Z S1 >b<T><Z S1 >c<T><Z S1 >d<T>";
    const std::string cellsB = "<Z S1 >e<T>";
    // The positions are x0, table 1, y2, small table 3, z4. Both tables stand in one paragraph, so
    // one range can hold the first and not the second.
    load(box, "<Z S0 >x<$FF000001>" + cellsA + "y<$FF000003>" + cellsB + "z");
    ASSERT_EQ(box.Paragraphs.size(), 1u);
    TVekparag &p = *box.Paragraphs[0];
    ASSERT_EQ(p.Text, "x y z");
    plat::MemoryStream out;
    // The range 0 to 2 holds the first table only. The text is written in full all the same, and
    // the table outside the range gets <@> in place of its cells.
    p.WriteTaggedRange(out, 3, 2, 0);
    EXPECT_EQ(textOf(out), "<Z S0 >x<$FF000001>" + cellsA + "y<$FF000003><@>z");
    plat::MemoryStream out2;
    const int last = p.WriteTaggedRange(out2, 3, 4, 2);
    EXPECT_EQ(textOf(out2), "<Z S0 >x<$FF000001><@>y<$FF000003>" + cellsB + "z");
    EXPECT_EQ(last, 1); // the piece after the last table's cells

    // Read back in mode 0, "<@>" leaves that table's cells as they are.
    host.tableModel(*small)->Cell(0, 0).Paragraphs[0]->Text = "kept";
    TVekboxModel b(&doc, m, &host);
    out.setPosition(0);
    // The new box shares the host, so the cells it reads or leaves untouched are those of the
    // fixture's tables.
    b.LoadText(0, &out, nullptr, nullptr);
    EXPECT_EQ(cellText(small, 0, 0), "kept|");
    EXPECT_EQ(cellText(table, 1, 1), "d|");
}

// ---- identifier remapping

TEST_F(TaggedText, StyleNumbersLinksAndControlIndexesAreRemapped)
{
    // Old and new lists belong together by position. The new list is shorter on purpose: the third
    // old identifier has no partner.
    const std::vector<ObjectId> oldIds = {MakeObjectId(stileParagrafo, 5), MakeObjectId(LocalIdKind, 1),
                                          MakeObjectId(LocalIdKind, 2)};
    const std::vector<ObjectId> newIds = {MakeObjectId(stileParagrafo, 2), MakeObjectId(LocalIdKind, 9)};
    const std::vector<int> oldIdx = {7, 8};
    const std::vector<int> newIdx = {2};
    // The remap holds pointers to the four lists, which have to stay alive while it is used.
    TVekRemap remap{&oldIdx, &newIdx, &oldIds, &newIds};
    // S5 becomes S2. Identifiers of LocalIdKind appear in the text with 6f in the top byte, and
    // $6f000003 is missing from the list altogether.
    auto p = readOne("<Z S5 >a<$6f000001>b<$6f000002>c<$6f000003>d<$00000004>e<%><$FF000007><$FF000008>"
                     "<$FF000000>",
                     0, nullptr, nullptr, remap);
    EXPECT_EQ(p->Style.BaseStyle, doc.Objects().GetObject(stileParagrafo, 2));
    // Two blanks for three object tags: index 8 has no control on the page, so it leaves no
    // character.
    EXPECT_EQ(p->Text, "abcde  ");
    EXPECT_EQ(p->Chars[1].LinkId, MakeObjectId(LocalIdKind, 9));
    EXPECT_EQ(p->Chars[2].LinkId, -1); // no new identifier at its place: no link
    EXPECT_EQ(p->Chars[3].LinkId, -1); // not in the list: no link
    EXPECT_EQ(p->Chars[4].LinkId, 4);  // not a page-local object: unchanged
    ASSERT_EQ(p->Objects.size(), 2u);
    EXPECT_EQ(p->Objects[0], field);   // 7 became 2; 8 has no new index and stays 8 (no control)
    EXPECT_EQ(p->Objects[1], picture); // not in the list: unchanged
    // Style numbers not in the list stay.
    p = readOne("<Z S2 >a", 0, nullptr, nullptr, remap);
    EXPECT_EQ(p->Style.BaseStyle, doc.Objects().GetObject(stileParagrafo, 2));
}

// ---- the mended rough edges

TEST_F(TaggedText, RunAttributesEqualToTheStyleButNotToTheParagraphAreWritten)
{
    // Black is the style's colour: the run's colour flag is off, but the paragraph is blue.
    const std::string text = "<Z S0 c0000FF >a<Y c000000 >b";
    load(box, text);
    const TVekFontStyle &run = *box.Paragraphs[0]->Formats[0];
    EXPECT_FALSE(run.ColorSet);
    // The writer must compare the run with the paragraph. Going by the flag alone would leave out
    // c000000, and b would turn blue on the next read.
    EXPECT_EQ(write(box), text);
    TVekboxModel again(&doc, m, &host);
    load(again, write(box));
    EXPECT_EQ(again.Paragraphs[0]->Formats[0]->GetColor(), 0);
    // The same for name, size, style and position.
    EXPECT_EQ(roundTrip("<Z S0 F\"Courier New\" s12 y1 p2 >a<Y F\"Arial\" s10 y0 p0 >b"),
              "<Z S0 F\"Courier New\" s12 y1 p2 >a<Y F\"Arial\" s10 y0 p0 >b");
}

TEST_F(TaggedText, EmptyCellsAreWrittenAsAnEmptyParagraphAndABareEndIsRead)
{
    // Three of the four cells consist of a bare <T>, without a paragraph tag before it.
    load(box, "<Z S1 ><$FF000001><T><Z S1 >b<T><T><T><Z S0 >after");
    ASSERT_EQ(box.Paragraphs.size(), 2u);
    EXPECT_EQ(box.Paragraphs[1]->Text, "after");
    VekTableModel &t = *host.tableModel(*table);
    ASSERT_EQ(t.Cell(0, 0).Paragraphs.size(), 1u);
    EXPECT_EQ(t.Cell(0, 0).Paragraphs[0]->Text, "");
    // A bare end still gives the cell one empty paragraph, based on style 1, so the cell has a
    // paragraph with a style to measure.
    EXPECT_EQ(t.Cell(0, 0).Paragraphs[0]->Style.BaseStyle, doc.Objects().GetObject(stileParagrafo, 1));
    // The text now has a fixed form with a paragraph tag in each cell; further round trips no
    // longer change it.
    EXPECT_EQ(write(box), "<Z S1 ><$FF000001><Z S1 ><T><Z S1 >b<T><Z S1 ><T><Z S1 ><T><Z S0 >after");
    // A cell with no paragraphs at all.
    t.Cell(1, 1).Paragraphs.clear();
    // The writer supplies the empty paragraph itself, so the number of <T> ends still matches the
    // four cells when the list is empty.
    EXPECT_EQ(write(box), "<Z S1 ><$FF000001><Z S1 ><T><Z S1 >b<T><Z S1 ><T><Z S1 ><T><Z S0 >after");
}

TEST_F(TaggedText, TheParagraphByteAndVerticalPositionAreWrittenWhole)
{
    // Values above 127 would turn negative in a signed byte; 200 would come back as -56.
    EXPECT_EQ(roundTrip("<Z S0 p130 P200 >x<Y p129 >y"), "<Z S0 p130 P200 >x<Y p129 >y");
    auto p = readOne("<Z S0 P255 >x");
    EXPECT_EQ(p->Style.GetAttrP(), 255);
}

TEST_F(TaggedText, HeaderAndFooterKeepTheirMarksAndTheirTablesCells)
{
    // The table with its four cells is one paragraph of the header, so together with "head" the
    // header counts two.
    plat::MemoryStream header("<Z S1 ><$FF000001><Z S0 >h1<T><Z S0 >h2<T><Z S0 >h3<T><Z S0 >h4<T><Z S0 >head"s + '\0');
    plat::MemoryStream body("<Z S0 >body"s + '\0');
    plat::MemoryStream footer("<Z S0 >foot<Z S0 >foot2"s + '\0');
    footer.setPosition(5); // read from the start whatever the position
    box.LoadText(0, &body, &header, &footer);
    ASSERT_EQ(box.Paragraphs.size(), 5u);
    EXPECT_EQ(box.HeaderCount, 2);
    EXPECT_EQ(box.FooterCount, 2);
    // 1 marks header, 0 body and 2 footer paragraphs. They share one list, in this order.
    const std::uint8_t marks[] = {1, 1, 0, 2, 2};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(box.Paragraphs[i]->Mark, marks[i]) << i;
    EXPECT_EQ(cellText(table, 0, 0), "h1|");
    EXPECT_EQ(cellText(table, 1, 1), "h4|");
    // The lock comes with the table standing in the header; its cells are still filled from the
    // header's text.
    EXPECT_TRUE(host.tableModel(*table)->Locked());
    // The body writer leaves out marked paragraphs, so header and footer do not end up in the
    // page's own text.
    EXPECT_EQ(write(box), "<Z S0 >body");

    TVektesto page;
    box.StoreText(page);
    ASSERT_NE(page.PrimaryMemory(), nullptr);
    // The stored form ends in a NUL, which the plain body writer does not add.
    EXPECT_EQ(page.PrimaryMemory()->data(), "<Z S0 >body"s + '\0');
    EXPECT_EQ(vek::Page(page).TextVersion(), 2);
}

TEST_F(TaggedText, ReparsingAParagraphRangeRemeasuresItAndKeepsItsObjects)
{
    plat::MemoryStream header("<Z S0 >head"s);
    plat::MemoryStream body("<Z S0 >one<Z S1 ><$FF000001><Z S1 >a<T><Z S1 >b<T><Z S1 >c<T><Z S1 >d<T>"
                            "<Z S0 >x<$FF000000>y"s);
    plat::MemoryStream footer("<Z S0 >foot"s);
    box.LoadText(0, &body, &header, &footer);
    ASSERT_EQ(box.Paragraphs.size(), 5u);
    // Changes the style records only; the widths of the characters are to follow when the range is
    // parsed again.
    box.Paragraphs[0]->Style.SetSize(20);
    box.Paragraphs[3]->Style.SetSize(16);
    // Position values the layout would normally set. The reparse replaces the records of the
    // paragraphs and has to carry these over at the outer edges.
    box.Paragraphs[0]->Top = 3;
    box.Paragraphs[4]->Bottom = 400;
    // Bounds outside the list are cut to it: -5 and 99 cover paragraphs 0 to 4.
    box.ReparseParagraphs(-5, 99);
    ASSERT_EQ(box.Paragraphs.size(), 5u);
    const std::uint8_t marks[] = {1, 0, 0, 0, 2};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(box.Paragraphs[i]->Mark, marks[i]) << i;
    EXPECT_EQ(box.Paragraphs[0]->Chars[0].Width, 20);
    EXPECT_EQ(box.Paragraphs[3]->Chars[0].Width, 16);
    EXPECT_EQ(box.Paragraphs[0]->Top, 3);
    EXPECT_EQ(box.Paragraphs[4]->Bottom, 400);
    // The same objects are expected, not copies: each is placed again in its new record although
    // it was already in use before the reparse.
    EXPECT_EQ(box.Paragraphs[2]->Objects.at(0), table);
    EXPECT_EQ(box.Paragraphs[3]->Objects.at(0), picture);
    EXPECT_EQ(cellText(table, 1, 0), "c|");
    // The s16 of the body paragraph is written; the size 20 went to the header and does not appear
    // here.
    EXPECT_EQ(write(box), "<Z S0 >one<Z S1 ><$FF000001><Z S1 >a<T><Z S1 >b<T><Z S1 >c<T><Z S1 >d<T>"
                          "<Z S0 s16 >x<$FF000000>y");
}

// ---- embedded objects

TEST_F(TaggedText, AnObjectIsPlacedOnceAndUnknownIndexesAreSkipped)
{
    // The picture is placed at its first tag and the second tag leaves no blank. Index AA is far
    // beyond the four registered controls.
    auto p = readOne("<Z S0 >a<$FF000000>b<$FF000000>c<$FF0000AA>d");
    EXPECT_EQ(p->Text, "a bcd");
    EXPECT_EQ(p->Objects.size(), 1u);
    // A table named again inside its own cells is not read into them again.
    load(box, "<Z S0 >x<$FF000003><Z S1 >a<$FF000003>b<T><Z S0 >y");
    ASSERT_EQ(box.Paragraphs.size(), 2u);
    // The inner tag names the table whose cell is being read. Accepting it would nest the table in
    // itself and make reading and writing endless.
    EXPECT_EQ(cellText(small, 0, 0), "ab|");
    EXPECT_EQ(box.Paragraphs[1]->Text, "y");
}

TEST_F(TaggedText, CellsOfATableWithoutCellControlsAreSkipped)
{
    host.tablesHaveCells = false;
    // The four cell ends still have to be counted off, or the contents of the cells would become
    // body text. After the fourth <T> the z belongs to the paragraph again.
    load(box, "<Z S0 >x<$FF000001><Z S1 >a<T><Z S1 ><$FF000000>b<T><Z S1 >c<T><Z S1 >d<T>z<Z S0 >next");
    ASSERT_EQ(box.Paragraphs.size(), 2u);
    // The picture inside the second cell is skipped along with the cell, so there is one blank,
    // for the table.
    EXPECT_EQ(box.Paragraphs[0]->Text, "x z");
    EXPECT_EQ(box.Paragraphs[1]->Text, "next");
    // Written without cells, the table says so.
    EXPECT_EQ(write(box), "<Z S0 >x<$FF000001><@>z<Z S0 >next");
}

// ---- collections

TEST_F(TaggedText, CollectionsDescendIntoTableCells)
{
    auto localObject = doc.Objects().NewObject(inputStat);
    localObject->InitNew();
    vek::FieldEdit(*localObject).SetName("Target");
    // This object is not registered in the document; the page finds it by its identifier, which
    // the text names as $6f000001. The test keeps ownership, so localObject must live to the end.
    host.locals[MakeObjectId(LocalIdKind, 1)] = localObject.get();
    auto pic = doc.Objects().NewObject(immagine);
    pic->InitNew();
    TVekoggetto *background = doc.Objects().Register(std::move(pic));
    // The value joins a top byte of 03 and the picture's number in one integer.
    vek::TableEdit(*table).SetBackPicture(static_cast<std::int32_t>(0x03000000 | background->Number));

    load(box, "<Z S0 >a<$FF000000>b<$6f000001>cd<%><Z S1 ><$FF000001><Z S2 >x<$FF000002>y<T><T><T><T>");
    ASSERT_EQ(box.Paragraphs.size(), 2u);
    TVekparag &text = *box.Paragraphs[0];
    TVekparag &tab = *box.Paragraphs[1];

    std::vector<int> indexes;
    // Here the start comes before the end, the reverse of WriteTaggedRange; -1 again stands for
    // the end.
    text.CollectControlIndexes(indexes, 0, -1);
    tab.CollectControlIndexes(indexes, 0, -1);
    // Index 2 is the field, which stands in a cell of the table, so the search goes into cells.
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2}));
    indexes.clear();
    text.CollectControlIndexes(indexes, 0, 1);
    // The range holds only the a; the picture behind it at position 1 is excluded.
    EXPECT_TRUE(indexes.empty());
    // The doubled 2 checks that all occurrences go; 0 and 5 are not used by the table paragraph
    // and stay.
    indexes = {0, 1, 2, 5, 2};
    tab.RemoveControlIndexes(indexes);
    EXPECT_EQ(indexes, (std::vector<int>{0, 5}));

    std::vector<TVekoggetto *> objects, pictures, locals;
    text.CollectObjects(objects, pictures, 0, -1, locals);
    tab.CollectObjects(objects, pictures, 0, -1, locals);
    // The repeated call shows the difference between the lists: objects gets table and field a
    // second time, while the background picture is entered once.
    tab.CollectObjects(objects, pictures, 0, -1, locals);
    EXPECT_EQ(objects, (std::vector<TVekoggetto *>{picture, table, field, table, field}));
    EXPECT_EQ(pictures, (std::vector<TVekoggetto *>{background}));
    EXPECT_EQ(locals, (std::vector<TVekoggetto *>{localObject.get()}));
    objects.clear();
    locals.clear();
    text.CollectObjects(objects, pictures, 2, 3, locals); // "b" only
    EXPECT_TRUE(objects.empty());
    EXPECT_TRUE(locals.empty());

    std::vector<TVekoggetto *> styles;
    text.CollectStyles(styles);
    tab.CollectStyles(styles);
    // Style 2 occurs only inside a cell. Styles met several times, such as style 1 in the empty
    // cells, are listed once.
    EXPECT_EQ(styles, (std::vector<TVekoggetto *>{doc.Objects().GetObject(stileParagrafo, 0),
                                                  doc.Objects().GetObject(stileParagrafo, 1),
                                                  doc.Objects().GetObject(stileParagrafo, 2)}));

    std::vector<std::pair<std::string, TVekoggetto *>> elements;
    box.CollectFormElements(elements);
    ASSERT_EQ(elements.size(), 2u);
    // Names come back in lower case. The linked object counts as a form element too, and stands
    // before the field because its link comes earlier in the text.
    EXPECT_EQ(elements[0], std::make_pair("target"s, localObject.get()));
    EXPECT_EQ(elements[1], std::make_pair("email"s, field));
}

TEST_F(TaggedText, TransferStreamsOfBothModesCarryTheBackgroundPicturesOfTables)
{
    auto pic = doc.Objects().NewObject(immagine);
    pic->InitNew();
    TVekoggetto *background = doc.Objects().Register(std::move(pic));
    vek::TableEdit(*table).SetBackPicture(static_cast<std::int32_t>(0x03000000 | background->Number));
    load(box, "<Z S0 >a<Z S1 ><$FF000001><Z S2 >x<$FF000002>y<T><T><T><T>");
    ASSERT_EQ(box.Paragraphs.size(), 2u);
    // Selects from the start of the first paragraph to the end of the second, so the table is
    // fully inside.
    box.SetSelectionEnds(testing_support::TextPos(0, 0), testing_support::TextPos(1, box.Paragraphs[1]->Length()));
    for (const int local : {0, 1}) {
        SCOPED_TRACE(local ? "local" : "full");
        plat::MemoryStream out;
        box.TextAttributes().SaveSelection(out, local);
        transfer::Refusal why;
        // The result is empty when the data is refused, hence the check before it is used.
        const auto read = transfer::Read(out.data(), &doc, why);
        ASSERT_TRUE(read.has_value());
        bool carried = false;
        // The picture appears nowhere in the text. It can be among the shared objects only because
        // saving follows the table's background reference.
        for (const auto &o : read->SharedObjects)
            carried = carried || o->Kind == immagine;
        EXPECT_TRUE(carried) << "the table's background picture travels with it";
    }
}

// ---- background record

TEST_F(TaggedText, TheBackgroundRecordFindsAddsOrKeepsItsPicture)
{
    auto makePicture = [](TVekset &d, const std::string &bytes) {
        auto p = d.Objects().NewObject(immagine);
        p->InitNew();
        // The bytes are the picture's content, by which an equal picture can be recognised.
        p->NewPrimary().writeBytes(bytes);
        return p;
    };
    TVekoggetto *inDoc = doc.Objects().Register(makePicture(doc, "GIF89a-one"));
    TVektesto page;

    // An equal picture of the document is used.
    box.BackColor = 0x123456;
    box.BackPicture = inDoc;
    plat::MemoryStream saved;
    box.SaveBackground(saved);
    // Writing leaves the stream at its end; without the rewind the read would find nothing and
    // change nothing.
    saved.setPosition(0);
    TVekboxModel other(&doc, m, &host);
    other.LoadBackground(saved, &page);
    EXPECT_EQ(other.BackColor, 0x123456);
    // The same pointer means that the document's picture was found by its content and no second
    // copy was registered.
    EXPECT_EQ(other.BackPicture, inDoc);
    EXPECT_EQ(vek::Page(page).BackPicture(), inDoc->Number);
    EXPECT_EQ(vek::Page(page).BackColor(), 0x123456);

    // A picture from elsewhere is added to the document.
    TVekset elsewhere;
    auto foreign = makePicture(elsewhere, "GIF89a-two");
    plat::MemoryStream s2;
    // Written by hand in the record's layout: a 32-bit colour followed by the snapshot of the
    // picture.
    s2.writeI32(0x00FF00);
    foreign->SaveToStream(s2);
    s2.setPosition(0);
    TVekboxModel third(&doc, m, &host);
    third.LoadBackground(s2, &page);
    ASSERT_NE(third.BackPicture, nullptr);
    EXPECT_TRUE(third.BackPicture->Registered);
    EXPECT_EQ(doc.Objects().GetObject(immagine, third.BackPicture->Number), third.BackPicture);
    EXPECT_EQ(vek::Page(page).BackPicture(), third.BackPicture->Number);

    // Without a document it is kept by the box, unnumbered.
    s2.setPosition(0);
    // This box has neither document nor host, so there is nothing to register a picture in.
    TVekboxModel loose(nullptr, m);
    loose.LoadBackground(s2, &page);
    ASSERT_NE(loose.BackPicture, nullptr);
    EXPECT_FALSE(loose.BackPicture->Registered);
    // The page refers to pictures by number, and an unregistered one has none, so the page gets
    // -1.
    EXPECT_EQ(vek::Page(page).BackPicture(), -1);

    // Colour only; an empty stream changes nothing; a cut snapshot leaves no picture.
    plat::MemoryStream colourOnly;
    colourOnly.writeI32(0x0000FF);
    colourOnly.setPosition(0);
    third.LoadBackground(colourOnly, &page);
    EXPECT_EQ(third.BackColor, 0x0000FF);
    // A record that ends after the colour means no picture, so the one loaded into this box
    // earlier is dropped.
    EXPECT_EQ(third.BackPicture, nullptr);
    plat::MemoryStream empty;
    third.LoadBackground(empty, &page);
    EXPECT_EQ(third.BackColor, 0x0000FF);
    // 40 bytes leave the colour whole but break off inside the picture's snapshot.
    plat::MemoryStream cut(s2.data().substr(0, 40));
    third.LoadBackground(cut, &page);
    EXPECT_EQ(third.BackPicture, nullptr);
    EXPECT_EQ(vek::Page(page).BackPicture(), -1);
}

// ---- hostile text

TEST_F(TaggedText, ValuesWithoutTheirBlankShowTruncatedLine)
{
    struct Case {
        const char *text;
        plat::MsgIcon icon;
        const char *textRead; // nullptr: no paragraph
    };
    // The icon depends on the kind of value: a number that does not end in time gives Error, an
    // unclosed font name Information. A broken style number in the paragraph tag gives no
    // paragraph at all.
    const Case cases[] = {
        {"<Z S0 c1234567890123 >x", plat::MsgIcon::Error, "x"},
        {"<Z S0 s123456789012345 >x", plat::MsgIcon::Error, "x"},
        {"<Z S0 F\"Arial >x", plat::MsgIcon::Information, "x"},
        {"<Z S0 >a<Y s123456789012345 >b", plat::MsgIcon::Error, "ab"},
        {"<Z S0 >a<Y F\"Arial", plat::MsgIcon::Information, "a"},
        {"<Z S12345678901234 >x", plat::MsgIcon::Error, nullptr},
        {"<Z S12", plat::MsgIcon::Error, nullptr},
        {"<Z S0 >abc<Y c0000FF", plat::MsgIcon::Error, "abc"}, // digits at the end
        // A ">" does not end a value: without a blank the value runs on and is truncated.
        {"<Z S0 s14>ab", plat::MsgIcon::Error, "ab"},
        {"<Z S0 >a<Y s14>b", plat::MsgIcon::Error, "ab"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        testing_support::ScriptedPrompter prompts;
        // Has to be set up before the load, which shows the message while it reads.
        prompts.expectMessage("Truncated line!");
        TVekboxModel b(&doc, m, &host);
        load(b, c.text);
        // One broken value gives one message; reading goes on after it without asking again.
        ASSERT_EQ(prompts.seen().size(), 1u);
        EXPECT_EQ(prompts.seen()[0].icon, c.icon);
        if (!c.textRead) {
            EXPECT_TRUE(b.Paragraphs.empty());
            continue;
        }
        ASSERT_EQ(b.Paragraphs.size(), 1u);
        EXPECT_EQ(b.Paragraphs[0]->Text, c.textRead);
        // A truncated value is dropped rather than used in part, so colour, size and font are
        // those of style 0.
        EXPECT_EQ(b.Paragraphs[0]->Style.GetColor(), 0);
        EXPECT_EQ(b.Paragraphs[0]->Style.GetSize(), 10);
        EXPECT_FALSE(b.Paragraphs[0]->Style.FontNameSet);
    }
}

TEST_F(TaggedText, CutAndMalformedTextReadsWhatIsThereAndStops)
{
    struct Case {
        std::string text;
        std::vector<std::string> paragraphs;
    };
    // Blocks opened by D, F or R are skipped up to the matching small letter, contents included.
    // An entity cut off by the end of the text still yields a character: a blank for "&" and an A
    // for "&#". Text in front of the first usable paragraph tag is lost.
    const Case cases[] = {
        {"<Z S0 >abc<Y c0000FF ", {"abc"}},    // a tag without ">"
        {"<Z S0 >abc<D foo>skipped", {"abc"}}, // a skipped block without its end
        {"<Z S0 >ab<D x>hidden<d>cd<F>f<f>e<R y>r<r>", {"abcde"}},
        {"<Z S0 >a<$FF00", {"a"}},         // a cut object tag
        {"<Z S0 >a<$0000", {"a"}},         // a cut link
        {"<Z S0 >a<$0000zz00>b", {"ab"}},  // not hexadecimal
        {"<Z S0 >a<$09000001>b", {"ab"}},  // a link of another kind
        {"<Z S0 >ab\0<Z S0 >cd"s, {"ab"}}, // a NUL ends the text
        {"<Z S0 >a&", {"a "}},
        {"<Z S0 >a&#", {"aA"}},
        {"abc", {}}, // no tag at all
        {"<", {}},
        {"<Z", {}},
        {"<Z S0 ", {""}},
        {"<Z S-3 >x", {"x"}},
        {"<Z >x<Z S0 >y", {"y"}}, // a paragraph tag without S is skipped
        {"<Y s12 >x<Z S0 >y", {"y"}},
        {"<Z S0 >a<T", {"a"}},
        {"<Z S0 >a<%", {"a"}},
        {"<Z S1 ><$FF000001><Z S1 >a<T><Z S1 >b", {" "}}, // cells cut short
        {"<Z S1 ><$FF000001><Z S0 >a", {" "}},
        {"<Z S0 >x<$FF000001>", {"x "}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TVekboxModel b(&doc, m, &host);
        b.LayoutWidth = 600;
        load(b, c.text);
        std::vector<std::string> got;
        for (auto &p : b.Paragraphs) {
            got.push_back(p->Text);
            // The rule that holds for any paragraph, however broken its source: one record per
            // character and one for the end.
            EXPECT_EQ(p->Chars.size(), p->Text.size() + 1);
            EXPECT_EQ(p->Lines.size(), 1u);
        }
        EXPECT_EQ(got, c.paragraphs);
        // What is written is read back and written the same.
        const std::string once = write(b);
        EXPECT_EQ(roundTrip(once), once);
    }
}

} // namespace

TEST_F(TaggedText, AnUpdateStopsTheSpellCheckAndItsOutermostEndSchedulesOne)
{
    // A main box schedules only once it holds its text; reading the text is itself an update.
    load(box, "<Z S0 >one<Z S0 >two");
    // At least one, because the number of updates inside a load is not fixed by this test.
    EXPECT_GE(host.spellStops, 1);
    EXPECT_TRUE(host.spellSchedules.empty());
    // Set by hand here, since loading the text did not lead to a schedule.
    box.TextLoaded = true;
    // Drops the stops counted during the load so that the next checks count from zero.
    host.spellStops = 0;
    {
        TVekboxModel::UpdateScope outer(box);
        // The nested scope only raises the depth; the stop was sent when the outer one began, so
        // the count stays at one.
        TVekboxModel::UpdateScope inner(box);
        EXPECT_EQ(host.spellStops, 1);
    }
    EXPECT_EQ(host.spellStops, 1);
    // The scopes end in reverse order. The inner end leaves the update open, and the outer one
    // makes the single entry.
    EXPECT_EQ(host.spellSchedules, std::vector<int>{0});
    // An embedded box (a cell) schedules without a loaded text; an unbalanced end schedules nothing.
    TVekboxModel cell(&doc, m, &host, true);
    cell.BeginUpdate();
    cell.EndUpdate();
    // One end too many: the depth must not fall below zero, and the list grows by one entry, not
    // two.
    cell.EndUpdate();
    EXPECT_EQ(host.spellSchedules, (std::vector<int>{0, 0}));
}
