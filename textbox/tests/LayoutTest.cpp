/*
 * Checks how a box breaks its paragraphs into lines, aligns and stacks them, and what it tells its
 * observer when its size changes. The fixture writes the characters' widths, heights and ascents
 * straight into the paragraphs and the host supplies the sizes of embedded objects, so expected
 * positions can be worked out by hand. A test fills paragraphs, lays the box out once with
 * LayoutAll or ReformatAt, and only then lays out a range, which takes no width of its own. Random
 * edits compare such range layouts with full ones on a twin box. The closing tests cover the Qt
 * font measurer and the table's percentage flag.
 */
#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "testing/FakePageView.h"
#include "textbox/TextMeasurer.h"
#include "textbox/VekTableLayout.h"
#include "textbox/uVekbox.h"

#include <QFont>
#include <QFontInfo>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A table that only records the widths it was fitted to.
class FakeTable : public TVekTableCells {
public:
    explicit FakeTable(TVekboxModel &anyBox) : anyBox_(anyBox) {}
    int RowCount() const override { return 0; }
    int ColCount() const override { return 0; }
    TVekboxModel &Cell(int, int) override
    {
        // ADD_FAILURE marks the test as failed but does not stop it, so a valid reference must
        // still be returned. The box given to the constructor serves for that and must outlive
        // this table.
        ADD_FAILURE() << "the layout asked a table for a cell";
        return anyBox_;
    }
    void LoadCells(TVekboxModel &, plat::MemoryStream &, const TVekRemap &, int) override {}
    // One entry is added per call, so comparing the whole vector also proves how often the layout
    // fitted the table.
    void SetAvailableWidth(int available) override { fittedTo.push_back(available); }
    std::vector<int> fittedTo;

private:
    TVekboxModel &anyBox_;
};

// Embedded objects have fixed sizes; a table is as wide as the room it gets, up to its own width.
class FakeHost : public testing_support::FakePageView {
public:
    std::map<const TVekoggetto *, std::unique_ptr<FakeTable>> tables;

    TVekTableCells *TableOf(TVekoggetto &table) override
    {
        auto it = tables.find(&table);
        return it == tables.end() ? nullptr : it->second.get();
    }
    ObjectSize SizeEmbedded(TVekoggetto &object, int available, bool readOnly) override
    {
        ObjectSize s = FakePageView::SizeEmbedded(object, available, readOnly);
        // The lower limit of 1 keeps a table visible when margins use up the room: a table of 500
        // gets 300 in a room of 300, but 1 in a room of -20.
        if (object.Kind == tabellaHtml)
            s.Width = std::min(s.Width, std::max(available, 1));
        return s;
    }
};

// A box that counts what it tells its widget.
class WatchedBox : public TVekboxModel, private TVekboxObserver {
public:
    WatchedBox(TVekset *document, TextMeasurer &measurer, TVekPageModel *page, bool embedded)
        : TVekboxModel(document, measurer, page, embedded)
    {
        // The box is its own observer. The private base keeps the callbacks out of the tests'
        // reach, and the conversion to it is allowed here because this is inside the class.
        Observer = this;
    }
    int widthChanges = 0;
    // The signed sum of the reported changes: growing by 20 and then shrinking by 5 leaves 15,
    // while heightChanges counts 2.
    int heightDelta = 0;
    int heightChanges = 0;

private:
    void ContentWidthChanged() override { ++widthChanges; }
    void ContentHeightChanged(int delta) override
    {
        heightDelta += delta;
        ++heightChanges;
    }
};

// An empty {} in append gives these defaults, the same height and ascent that add uses and the
// same width as a character whose widthOf entry was not changed.
struct CharSpec {
    int width = 10, height = 20, ascent = 15;
};

class LayoutFixture : public ::testing::Test {
protected:
    TVekset doc;
    FixedTextMeasurer measurer;
    FakeHost host;
    // Indexed by character code. The widths are copied into the character records when add runs,
    // so a test must change an entry before it adds the text.
    std::array<int, 256> widthOf{};

    LayoutFixture() { widthOf.fill(10); }

    std::unique_ptr<WatchedBox> makeBox(bool embedded = false)
    {
        return std::make_unique<WatchedBox>(&doc, measurer, &host, embedded);
    }

    // A paragraph of the default style with no margins; characters as wide as widthOf says, 20 high, ascent 15.
    static TVekparag &addParagraph(TVekboxModel &box, TVekoggetto *style)
    {
        auto p = std::make_unique<TVekparag>(&box);
        p->Style.SetBaseStyle(style);
        // The side margins become the paragraph's own values, but no top margin is set. That is
        // why the first paragraph of a main box starts at 8 in the tests that do not set one.
        p->Style.SetLeftMargin(0);
        p->Style.SetRightMargin(0);
        p->TextHeight = 20;
        p->Chars.emplace_back(); // the paragraph-end record
        // The vector holds pointers, so the returned reference stays valid when later paragraphs
        // are added or inserted.
        box.Paragraphs.push_back(std::move(p));
        return *box.Paragraphs.back();
    }
    TVekparag &add(TVekboxModel &box, const std::string &text)
    {
        TVekparag &p = addParagraph(box, doc.Styles().DefaultStyle(0));
        // Going through unsigned char keeps the index within 0 to 255 where plain char is signed.
        for (unsigned char c : text)
            append(p, static_cast<char>(c), {widthOf[c], 20, 15});
        return p;
    }
    static void append(TVekparag &p, char c, CharSpec spec) { insert(p, p.Length(), c, spec); }
    // Text and Chars must change together at the same index. Chars has one entry more than Text,
    // the paragraph-end record; inserting at Length() lands just before it and keeps it last.
    static void insert(TVekparag &p, int at, char c, CharSpec spec)
    {
        TVekCharInfo info;
        info.Width = info.DrawWidth = spec.width;
        info.Height = spec.height;
        info.Ascent = spec.ascent;
        p.Text.insert(p.Text.begin() + at, c);
        p.Chars.insert(p.Chars.begin() + at, info);
    }
    static void appendObject(TVekparag &p, TVekoggetto *object)
    {
        TVekCharInfo info;
        // The index is taken before the push_back, so it is the one the object is about to get.
        // The character's own sizes stay unset, because the layout has to fill them in from the
        // host.
        info.ObjectIndex = static_cast<int>(p.Objects.size());
        p.Objects.push_back(object);
        p.Text.push_back(' ');
        p.Chars.insert(p.Chars.end() - 1, info);
    }

    TVekoggetto *newObject(TOggettiHel kind, ObjectSize size, int verticalAlign = 4)
    {
        auto o = doc.Objects().NewObject(kind);
        o->InitNew();
        // Only this kind gets an alignment. The other kinds ignore the argument, so the rows that
        // pass 3 or 5 with inputStat check that the layout falls back to the middle.
        if (kind == immagineNew)
            vek::PlacedPictureEdit(*o).SetAlign(static_cast<vek::VerticalAlign>(verticalAlign));
        // Registering hands the ownership to the document. The returned pointer is also the key
        // under which the host finds the size, so the size has to be entered before the first
        // layout.
        TVekoggetto *raw = doc.Objects().Register(std::move(o));
        host.sizes[raw] = size;
        return raw;
    }
    FakeTable &tableFor(TVekoggetto *table, TVekboxModel &box)
    {
        auto &slot = host.tables[table];
        // The entry must exist before the layout runs, since TableOf answers null for a table it
        // does not find. A second call for the same table destroys the first FakeTable and any
        // reference to it.
        slot = std::make_unique<FakeTable>(box);
        return *slot;
    }

    static std::vector<int> starts(const TVekparag &p)
    {
        std::vector<int> s;
        for (const auto &l : p.Lines)
            s.push_back(l.Start);
        return s;
    }
    static std::vector<int> counts(const TVekparag &p)
    {
        std::vector<int> s;
        for (const auto &l : p.Lines)
            s.push_back(l.Count);
        return s;
    }
};

using Layout = LayoutFixture;

} // namespace

// ---- breaking lines

TEST_F(Layout, LinesBreakAtBlanksAndACharacterThatExactlyFillsTheLineWraps)
{
    struct Case {
        const char *text;
        int width;
        std::vector<int> starts;
    };
    // A blank that would fill the line stays only where there is no earlier blank to break at, as
    // in the fourth row. In the last two rows the line ends after the earlier blank instead: "aaaa
    // " is kept and "bbbb" moves down together with the blank behind it.
    const Case cases[] = {
        {"aaaa bbbb", 100, {0}},          // 90 pixels: 10 left over
        {"aaaa bbbbb", 100, {0, 5}},      // the last b would leave 0: it wraps with its word
        {"aaaa bbbbb", 101, {0}},         // one pixel more and it fits
        {"aaaaaaaaa bbbb", 100, {0, 10}}, // the blank that fills the line stays on it
        // The blank that did not fit follows the moved word and is a break candidate on the new line.
        {"aaaa bbbb cccccc", 100, {0, 5, 10}},
        {"aa  bb", 40, {0, 3}}, // the second blank starts the next line
    };
    for (const auto &c : cases) {
        auto box = makeBox();
        TVekparag &p = add(*box, c.text);
        box->LayoutAll(c.width);
        EXPECT_EQ(starts(p), c.starts) << c.text << " at " << c.width;
        EXPECT_EQ(box->ContentWidth, c.width) << c.text;
        // Each line must start where the one before it ended, so there are neither gaps nor
        // overlaps between lines.
        int next = 0;
        for (const auto &l : p.Lines) {
            EXPECT_EQ(l.Start, next);
            next += l.Count;
        }
        EXPECT_EQ(next, p.Length()) << "every character lies on exactly one line: " << c.text;
    }

    auto box = makeBox();
    TVekparag &p = add(*box, "aaaa bbbbb");
    box->LayoutAll(100);
    ASSERT_EQ(p.Lines.size(), 2u);
    // The trailing blank counts as used width: "aaaa " is five characters of 10.
    EXPECT_EQ(p.Lines[0].UsedWidth, 50);
    EXPECT_EQ(p.Lines[1].UsedWidth, 50);
    EXPECT_EQ(p.Lines[0].Top, 0);
    EXPECT_EQ(p.Lines[1].Top, 20);
    EXPECT_EQ(p.Lines[1].Ascent, 15);
    EXPECT_EQ(p.Lines[1].Height, 20);
}

TEST_F(Layout, AnOverlongWordOverflowsItsLineAndWidensTheContentUntilItGoes)
{
    auto box = makeBox();
    TVekparag &p = add(*box, "ab cdefghijklmn op");
    // This paragraph stays outside the later range call, yet the content width found there has to
    // hold for the whole box.
    add(*box, "short");
    box->LayoutAll(100);
    EXPECT_EQ(starts(p), (std::vector<int>{0, 3, 16}));
    EXPECT_EQ(p.Lines[1].Count, 13); // the word and the blank after it
    EXPECT_EQ(p.Lines[1].UsedWidth, 130);
    EXPECT_EQ(p.WidestLine, 130);
    EXPECT_EQ(box->ContentWidth, 130);

    // Right and centred: the overflowing line runs on to the right instead of off the left edge.
    for (std::uint8_t align : {1, 2}) {
        p.Style.SetAlignment(align);
        box->LayoutAll(100);
        EXPECT_EQ(p.Lines[1].AlignOffset, 0) << int(align);
        // The first line holds "ab " and uses 30 of 100, which leaves 70 for right alignment and
        // half of that for centred. The second line uses 130, so its free space would be -30 and
        // is taken as 0.
        EXPECT_EQ(p.Lines[0].AlignOffset, align == 1 ? 70 : 35);
    }

    // Deleting the long word and laying out that paragraph alone narrows the content again.
    p.Text.erase(3, 13);
    // The same 13 positions go from both arrays; the paragraph-end record behind them stays. What
    // is left, "ab op", needs only 50, so the content falls back to the layout width of 100.
    p.Chars.erase(p.Chars.begin() + 3, p.Chars.begin() + 16);
    // The layouts above have already reported changes, so the counter starts again to show that
    // this one call reports once.
    box->widthChanges = 0;
    box->RelayoutParagraphsOnly(0, 0);
    EXPECT_EQ(box->ContentWidth, 100);
    EXPECT_EQ(box->widthChanges, 1);
}

TEST_F(Layout, ACharacterWiderThanAnEmptyLineStandsAlone)
{
    // Set before any text is added, because add copies the widths.
    widthOf['W'] = 150;
    widthOf['E'] = 100;
    struct Case {
        const char *text;
        std::vector<int> starts, counts;
        int contentWidth;
    };
    const Case cases[] = {
        {"ab W cd", {0, 3, 4}, {3, 1, 3}, 150},
        {"ab W", {0, 3}, {3, 1}, 150}, // the last character: no empty line after it
        {"W", {0}, {1}, 150},
        {"WW", {0, 1}, {1, 1}, 150},
        {"ab E cd", {0, 3, 4}, {3, 1, 3}, 100}, // exactly as wide as the line: alone, not wider
    };
    for (const auto &c : cases) {
        auto box = makeBox();
        TVekparag &p = add(*box, c.text);
        box->LayoutAll(100);
        EXPECT_EQ(starts(p), c.starts) << c.text;
        EXPECT_EQ(counts(p), c.counts) << c.text;
        EXPECT_EQ(box->ContentWidth, c.contentWidth) << c.text;
    }
    // With no room at all every character stands alone.
    auto box = makeBox();
    TVekparag &p = add(*box, "abc");
    // The margins take 120 of the 100 pixels. The negative room must not stop the line breaking
    // from moving on, so each line takes at least one character.
    p.Style.SetLeftMargin(60);
    p.Style.SetRightMargin(60);
    box->LayoutAll(100);
    EXPECT_EQ(counts(p), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(box->ContentWidth, 130); // margins 120 + 10 over a room of -20
}

// ---- alignment and justification

TEST_F(Layout, JustificationSpreadsTheFreeSpaceOverTheFirstBlanksAndLeavesTheLastLine)
{
    auto box = makeBox();
    TVekparag &p = add(*box, "a b c d e f");
    p.Style.SetAlignment(3);
    // Eight characters use 80 of the 87 pixels, and the "e" would bring them to 90. The line
    // therefore ends after the blank at 7.
    box->LayoutAll(87); // "a b c d " leaves 7 pixels over the blanks at 1, 3 and 5 (7 is the line's last)
    ASSERT_EQ(starts(p), (std::vector<int>{0, 8}));
    std::vector<int> drawn;
    for (const auto &c : p.Chars)
        drawn.push_back(c.DrawWidth);
    // 7 pixels over 3 blanks make 2 each with 1 left over, which goes to the first blank: 13, 12,
    // 12. The twelfth value belongs to the paragraph-end record, which has no width.
    EXPECT_EQ(drawn, (std::vector<int>{10, 13, 10, 12, 10, 12, 10, 10, 10, 10, 10, 0}));
    EXPECT_EQ(p.Lines[0].UsedWidth, 87);
    EXPECT_EQ(p.Lines[0].AlignOffset, 0);
    EXPECT_EQ(p.Lines[1].UsedWidth, 30); // the last line keeps its free space
    EXPECT_EQ(p.Lines[1].AlignOffset, 0);

    // A wider layout makes it one (last) line: the shares are gone.
    box->LayoutAll(200);
    // Each layout has to start again from Width. If DrawWidth kept its earlier value, the blanks
    // would still be 13 and 12 wide on a line that is no longer stretched.
    for (int i = 0; i < p.Length(); ++i)
        EXPECT_EQ(p.Chars[static_cast<std::size_t>(i)].DrawWidth, 10) << i;
}

TEST_F(Layout, AlignmentOffsetsAreTheFreeSpaceOrHalfOfIt)
{
    struct Case {
        std::uint8_t alignment;
        int width, offset;
    };
    // The text uses 30. At 100 the free space is 70, so right alignment gives 70 and centred 35;
    // at 101 half of 71 is rounded down to 35. The justified row gets 0 because its only line is
    // also its last.
    const Case cases[] = {{0, 100, 0}, {1, 100, 70}, {2, 100, 35}, {2, 101, 35}, {3, 100, 0}};
    for (const auto &c : cases) {
        auto box = makeBox();
        TVekparag &p = add(*box, "abc");
        p.Style.SetAlignment(c.alignment);
        p.Style.SetLeftMargin(5);
        // The 5 added here is taken up by the left margin, so the room for text equals the width
        // in the table of cases.
        box->LayoutAll(c.width + 5);
        ASSERT_EQ(p.Lines.size(), 1u);
        EXPECT_EQ(p.Lines[0].AlignOffset, c.offset) << int(c.alignment) << " " << c.width;
        EXPECT_EQ(p.Lines[0].Left, 5);
        EXPECT_EQ(p.Lines[0].UsedWidth, 30);
    }
}

// ---- heights and embedded objects

TEST_F(Layout, EmbeddedObjectsTakeTheirControlSizeAndAnAscentFromTheirVerticalAlignment)
{
    struct Case {
        TOggettiHel kind;
        int align;
        int objectAscent, lineAscent, lineHeight;
    };
    // Text: height 20, ascent 15 (descent 5); the object is 30 x 40.
    const Case cases[] = {
        {immagineNew, 3, 0, 15, 55},  // top: hangs below the baseline
        {immagineNew, 4, 20, 20, 40}, // middle
        {immagineNew, 5, 40, 40, 45}, // bottom: stands on the baseline
        {immagineNew, 0, 20, 20, 40}, // anything else counts as middle
        {inputStat, 3, 20, 20, 40},   // not a picture: always middle
        {inputStat, 5, 20, 20, 40},
    };
    for (const auto &c : cases) {
        auto box = makeBox();
        TVekoggetto *object = newObject(c.kind, {30, 40}, c.align);
        TVekparag &p = add(*box, "ab");
        p.Style.SetFirstIndent(7);
        p.Style.SetLeftMargin(3);
        appendObject(p, object);
        // All rows share one host, so the widths recorded for earlier objects must go before this
        // row's layout is checked.
        host.sizedFor.clear();
        box->LayoutAll(200);
        const TVekCharInfo &info = p.Chars[2];
        EXPECT_EQ(info.Width, 30);
        EXPECT_EQ(info.DrawWidth, 30);
        EXPECT_EQ(info.Height, 40);
        EXPECT_EQ(info.Ascent, c.objectAscent) << c.kind << " " << c.align;
        EXPECT_EQ(p.Lines[0].Ascent, c.lineAscent) << c.kind << " " << c.align;
        EXPECT_EQ(p.Lines[0].Height, c.lineHeight) << c.kind << " " << c.align;
        EXPECT_EQ(host.sizedFor, (std::vector<int>{200 - 3 - 7})); // the first line's room
    }

    // A table is fitted to the room of its line before it is sized.
    auto box = makeBox();
    TVekoggetto *table = newObject(tabellaHtml, {500, 60});
    FakeTable &cells = tableFor(table, *box);
    TVekparag &p = addParagraph(*box, doc.Styles().DefaultStyle(0));
    p.Style.SetLeftMargin(20);
    appendObject(p, table);
    box->LayoutAll(300);
    // The room is 300 less the left margin of 20. The host then cuts the table's own width of 500
    // down to the same 280, and the ascent is half the height of 60, as for other objects in the
    // middle.
    EXPECT_EQ(cells.fittedTo, (std::vector<int>{280}));
    EXPECT_EQ(p.Chars[0].Width, 280);
    EXPECT_EQ(p.Chars[0].Ascent, 30);
}

TEST_F(Layout, AFixedLineHeightReplacesTheMeasuredOne)
{
    // Only a positive value is taken as a fixed height, and it may also be smaller than the text,
    // as 12 is. Zero and negative values leave the measured 20.
    for (int fixed : {30, 12, 0, -32000}) {
        auto box = makeBox();
        TVekparag &p = add(*box, "aaaa bbbb cccc");
        p.Style.SetLineHeight(fixed);
        box->LayoutAll(60);
        ASSERT_EQ(p.Lines.size(), 3u);
        const int h = fixed > 0 ? fixed : 20;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(p.Lines[i].Height, h) << fixed;
            // Line tops count from the paragraph and not from the box: the first is 0 although the
            // paragraph itself starts at 8.
            EXPECT_EQ(p.Lines[i].Top, static_cast<int>(i) * h) << fixed;
        }
        // Bottom is the last pixel row that belongs to the paragraph, hence the -1; the next
        // paragraph starts one below it.
        EXPECT_EQ(p.Bottom, p.Top + 3 * h - 1);
    }
}

TEST_F(Layout, AnEmptyParagraphHasOneLineOfItsTextHeight)
{
    for (int textHeight : {17, 0}) {
        auto box = makeBox();
        TVekparag &p = add(*box, "");
        p.TextHeight = textHeight;
        p.Style.SetTopMargin(3);
        p.Style.SetBottomMargin(4);
        const int next = box->LayoutAll(100);
        ASSERT_EQ(p.Lines.size(), 1u);
        // A text height of 0 means that none is known, and the line then gets 20.
        const int h = textHeight ? textHeight : 20;
        EXPECT_EQ(p.Lines[0].Count, 0);
        EXPECT_EQ(p.Lines[0].Height, h);
        EXPECT_EQ(p.Top, 0); // a top margin of its own: no 8 pixels
        // LayoutAll returns the first free row below the last paragraph. With a text height of 17
        // that is 3 + 17 + 4 = 24, so Bottom is 23 and the content height, which leaves out the
        // last bottom margin, is 20.
        EXPECT_EQ(next, 3 + h + 4);
        EXPECT_EQ(p.Bottom, next - 1);
        EXPECT_EQ(box->ContentHeight(), next - 4);
    }
}

// ---- margins, the first top and stacking

TEST_F(Layout, ParagraphsStackFromTheFirstTopWithTheirMarginsInside)
{
    auto box = makeBox();
    TVekparag &first = add(*box, "aaaa bbbb");
    TVekparag &second = add(*box, "cc");
    second.Style.SetTopMargin(6);
    second.Style.SetBottomMargin(9);
    box->LayoutAll(60);
    EXPECT_EQ(first.Top, 8); // no top margin of its own
    EXPECT_EQ(first.Bottom, 8 + 40 - 1);
    // There is no gap between paragraphs. Margins lie inside Top to Bottom: the first covers 8 to
    // 47, the second starts at 48 and ends at 48 + 35 - 1 = 82, and the content height is 83 - 9 =
    // 74.
    EXPECT_EQ(second.Top, first.Bottom + 1);
    EXPECT_EQ(second.Bottom, second.Top + 6 + 20 + 9 - 1);
    EXPECT_EQ(box->ContentHeight(), second.Bottom + 1 - 9);

    // Once the first paragraph has a top margin of its own, the 8 pixels above it go and the
    // margin counts inside the paragraph instead.
    first.Style.SetTopMargin(5);
    box->LayoutAll(60);
    EXPECT_EQ(first.Top, 0);
    EXPECT_EQ(first.Bottom, 5 + 40 - 1);
}

TEST_F(Layout, AnEmbeddedBoxAddsItsExtraIndentAndSizesItselfToItsContent)
{
    auto box = makeBox(true);
    box->ExtraIndent = 4;
    TVekparag &p = add(*box, "aaaa bbbb");
    p.Style.SetLeftMargin(10);
    p.Style.SetRightMargin(6);
    p.Style.SetTopMargin(3);
    p.Style.SetFirstIndent(2);
    // ReformatAt takes only a position, so the width has to be in LayoutWidth before the call.
    box->LayoutWidth = 80;
    box->ReformatAt(5, 7);
    EXPECT_EQ(p.Top, 3 + 4);
    ASSERT_EQ(p.Lines.size(), 2u);
    // The extra indent is added to both side margins, 14 on the left and 10 on the right. The
    // first indent of 2 moves only the first line.
    EXPECT_EQ(p.Lines[0].Left, 14 + 2);
    EXPECT_EQ(p.Lines[0].UsedWidth, 50); // a room of 80 - 14 - 10 - 2 = 54
    EXPECT_EQ(p.Lines[1].Left, 14);
    EXPECT_EQ(box->BoxLeft, 5);
    EXPECT_EQ(box->BoxTop, 7);
    EXPECT_EQ(box->BoxWidth, 80);
    // The parts are the paragraph's Top of 7, its top margin of 3, two lines of 20 and the extra
    // indent of 4 below them.
    EXPECT_EQ(box->BoxHeight, 7 + 3 + 40 + 4);

    // A page's main box has no extra indent.
    auto main = makeBox(false);
    main->ExtraIndent = 4;
    TVekparag &q = add(*main, "aaaa bbbb");
    q.Style.SetLeftMargin(10);
    main->LayoutAll(80);
    EXPECT_EQ(q.Lines[0].Left, 10);
    EXPECT_EQ(q.Top, 8);

    // Growing the embedded box's content: the box grows to the new bottom, also when only a range is laid out.
    box->BoxHeight = 0;
    append(p, ' ', {});
    for (char c : std::string("cccc"))
        append(p, c, {});
    box->RelayoutParagraphsOnly(0, 0);
    EXPECT_EQ(p.Lines.size(), 3u);
    EXPECT_EQ(box->BoxHeight, p.Bottom + 1);
}

TEST_F(Layout, ANumberedParagraphIgnoresANegativeFirstIndent)
{
    for (std::uint8_t numbering : {0, 6}) {
        auto box = makeBox();
        TVekparag &p = add(*box, "aaaa bbbb cccc dddd");
        p.Style.SetLeftMargin(20);
        p.Style.SetFirstIndent(-10);
        p.Style.SetNumbering(numbering);
        box->LayoutAll(120);
        ASSERT_GE(p.Lines.size(), 2u);
        EXPECT_EQ(p.Lines[0].Left, numbering ? 20 : 10);
        EXPECT_EQ(p.Lines[1].Left, 20);
        // The room follows the indent: 100 or 110 pixels, so "aaaa bbbb " fits only unnumbered.
        EXPECT_EQ(p.Lines[0].Count, numbering ? 5 : 10) << int(numbering);
    }
}

// ---- relaying out a range gives what a full layout gives

namespace {

struct Snapshot {
    std::vector<std::string> paragraphs;
    int contentWidth = 0, contentHeight = 0;
};

// Writes everything the layout computes for a paragraph into one string, so a failed comparison
// prints both layouts in full. A new layout result must be added here, or the random test will not
// compare it.
Snapshot snapshot(const TVekboxModel &box)
{
    Snapshot s;
    for (const auto &p : box.Paragraphs) {
        std::ostringstream o;
        o << "top " << p->Top << " bottom " << p->Bottom << " width " << p->Width << " widest " << p->WidestLine
          << " |";
        for (const auto &l : p->Lines)
            o << " [" << l.Start << "+" << l.Count << " a" << l.Ascent << " h" << l.Height << " t" << l.Top << " o"
              << l.AlignOffset << " l" << l.Left << " u" << l.UsedWidth << "]";
        o << " |";
        // The paragraph-end record is left out. Writing the limit as i + 1 < size() also copes
        // with an empty array, where size() - 1 would wrap round to a huge number.
        for (std::size_t i = 0; i + 1 < p->Chars.size(); ++i)
            o << " " << p->Chars[i].DrawWidth << "/" << p->Chars[i].Width;
        s.paragraphs.push_back(o.str());
    }
    s.contentWidth = box.ContentWidth;
    s.contentHeight = box.ContentHeight();
    return s;
}

// One random edit, applied alike to two boxes.
struct Edit {
    enum Kind { Insert, Delete, Restyle, Split, Join, InsertRange } kind = Insert;
    // The meaning depends on the kind: for Delete, count is a number of characters; for
    // InsertRange it is the number of further paragraphs after the first. Split uses only at, and
    // Join takes in the paragraph after this one.
    int paragraph = 0, at = 0, count = 0;
    std::vector<std::pair<char, CharSpec>> chars;
    int objectSlot = -1; // insert: the object of this slot instead of the first character
    std::map<std::string, int> style;
};

} // namespace

class LayoutRanges : public LayoutFixture {
protected:
    std::vector<TVekoggetto *> objects;

    // Must run before any random edit is drawn, because the slot is chosen with a remainder by
    // objects.size(), which must not be 0.
    void makeObjects()
    {
        objects.push_back(newObject(immagineNew, {25, 30}, 3));
        objects.push_back(newObject(immagineNew, {120, 16}, 5));
        objects.push_back(newObject(inputStat, {40, 24}));
        TVekoggetto *table = newObject(tabellaHtml, {90, 50});
        host.tables[table] = nullptr; // sized by the host; no table control
        objects.push_back(table);
    }

    static CharSpec randomChar(std::mt19937 &rng)
    {
        CharSpec c;
        const int kind = static_cast<int>(rng() % 20);
        // About one character in twenty is 60 to 179 wide, often wider than the whole line; the
        // others are 1 to 14. This brings overlong words and characters standing alone into the
        // random runs.
        c.width = kind == 0 ? 60 + static_cast<int>(rng() % 120) : 1 + static_cast<int>(rng() % 14);
        c.height = 8 + static_cast<int>(rng() % 24);
        // The ascent runs from 0 up to the full height, so lines mix characters with no ascent and
        // characters with no descent.
        c.ascent = static_cast<int>(rng() % static_cast<unsigned>(c.height + 1));
        return c;
    }
    static char randomLetter(std::mt19937 &rng) { return rng() % 5 == 0 ? ' ' : static_cast<char>('a' + rng() % 26); }

    // Only the keys present are set; a property without a key keeps its earlier value. An unknown
    // key is passed over silently, so a new one needs a branch here as well as in randomStyle.
    static void applyStyle(TVekparag &p, const std::map<std::string, int> &style)
    {
        for (const auto &[key, value] : style) {
            if (key == "left")
                p.Style.SetLeftMargin(value);
            else if (key == "right")
                p.Style.SetRightMargin(value);
            else if (key == "top")
                p.Style.SetTopMargin(value);
            else if (key == "bottom")
                p.Style.SetBottomMargin(value);
            else if (key == "indent")
                p.Style.SetFirstIndent(value);
            else if (key == "align")
                p.Style.SetAlignment(static_cast<std::uint8_t>(value));
            else if (key == "numbering")
                p.Style.SetNumbering(static_cast<std::uint8_t>(value));
            else if (key == "line")
                p.Style.SetLineHeight(value);
            else if (key == "textHeight")
                p.TextHeight = value;
        }
    }

    static std::map<std::string, int> randomStyle(std::mt19937 &rng)
    {
        std::map<std::string, int> s;
        const auto r = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        if (r(2))
            s["left"] = r(40);
        if (r(2))
            s["right"] = r(40);
        // Two times in three the value drawn is a plain 0. A top margin of 0 set on the paragraph
        // is a different case from one that was never set, and both have to come up.
        if (r(3) == 0)
            s["top"] = r(3) ? 0 : r(12);
        if (r(3) == 0)
            s["bottom"] = r(12);
        if (r(2))
            s["indent"] = r(50) - 25;
        if (r(2))
            s["align"] = r(4);
        if (r(3) == 0)
            s["numbering"] = r(2) ? 6 : 0;
        if (r(4) == 0)
            s["line"] = r(3) ? 0 : 10 + r(30);
        if (r(5) == 0)
            s["textHeight"] = r(3) ? 0 : 5 + r(20);
        return s;
    }

    void insertChars(TVekparag &p, const Edit &e)
    {
        for (std::size_t k = 0; k < e.chars.size(); ++k) {
            const int at = e.at + static_cast<int>(k);
            insert(p, at, e.chars[k].first, e.chars[k].second);
            // The object takes the place of the first character: its letter becomes a blank, and
            // the record points to the entry added to Objects. An object edit with no characters
            // would insert nothing.
            if (k == 0 && e.objectSlot >= 0) {
                p.Text[static_cast<std::size_t>(at)] = ' ';
                p.Chars[static_cast<std::size_t>(at)].ObjectIndex = static_cast<int>(p.Objects.size());
                p.Objects.push_back(objects[static_cast<std::size_t>(e.objectSlot)]);
            }
        }
    }

    Edit randomEdit(std::mt19937 &rng, const TVekboxModel &box)
    {
        Edit e;
        const int n = static_cast<int>(box.Paragraphs.size());
        e.paragraph = static_cast<int>(rng() % static_cast<unsigned>(n));
        const TVekparag &p = *box.Paragraphs[static_cast<std::size_t>(e.paragraph)];
        const int roll = static_cast<int>(rng() % 12);
        const int len = p.Length();
        // The remainder by len + 1 allows the position behind the last character and also works
        // for an empty paragraph.
        e.at = static_cast<int>(rng() % static_cast<unsigned>(len + 1));
        if (roll < 4) {
            e.kind = Edit::Insert;
            const int count = 1 + static_cast<int>(rng() % (rng() % 4 == 0 ? 40 : 4));
            for (int k = 0; k < count; ++k)
                e.chars.emplace_back(randomLetter(rng), randomChar(rng));
            if (rng() % 6 == 0)
                e.objectSlot = static_cast<int>(rng() % objects.size());
        } else if (roll < 7) {
            e.kind = Edit::Delete;
            // Never more than what lies behind the position. At the end of the paragraph the count
            // is 0, and the range is then laid out again unchanged.
            e.count = std::min(len - e.at, 1 + static_cast<int>(rng() % 12));
        } else if (roll < 9) {
            e.kind = Edit::Restyle;
            e.style = randomStyle(rng);
        } else if (roll < 10) {
            e.kind = Edit::Split;
        } else if (roll < 11 && n > 1) {
            e.kind = Edit::Join;
            // Kept at n - 2 or below so that a following paragraph exists. With a single paragraph
            // this roll falls through to InsertRange.
            e.paragraph = std::min(e.paragraph, n - 2);
        } else {
            // Edits in several paragraphs laid out again as one range.
            e.kind = Edit::InsertRange;
            e.count = 1 + static_cast<int>(rng() % 3);
            e.chars.emplace_back(randomLetter(rng), randomChar(rng));
            e.chars.emplace_back(' ', randomChar(rng));
        }
        return e;
    }

    // Applies the edit and lays out only what it changed.
    void applyIncrementally(TVekboxModel &box, const Edit &e)
    {
        auto &ps = box.Paragraphs;
        TVekparag &p = *ps[static_cast<std::size_t>(e.paragraph)];
        switch (e.kind) {
        case Edit::Insert:
            insertChars(p, e);
            box.RelayoutParagraphsOnly(e.paragraph, e.paragraph);
            break;
        case Edit::Delete:
            p.Text.erase(static_cast<std::size_t>(e.at), static_cast<std::size_t>(e.count));
            p.Chars.erase(p.Chars.begin() + e.at, p.Chars.begin() + e.at + e.count);
            box.RelayoutParagraphsOnly(e.paragraph, e.paragraph);
            break;
        case Edit::Restyle:
            applyStyle(p, e.style);
            box.RelayoutParagraphsOnly(e.paragraph, e.paragraph);
            break;
        case Edit::Split: {
            // Read before the split, while the paragraph still has its old extent. The layout
            // needs the old end, here as the first row below it, to know how far the following
            // paragraphs move. The reference p survives the insertion because the vector moves
            // only pointers.
            const int oldBottom = p.Bottom + 1;
            split(box, e);
            box.RelayoutRange(e.paragraph, e.paragraph + 1, oldBottom, p.Top);
            break;
        }
        case Edit::Join: {
            // The old end is that of the second paragraph, which join destroys, so it cannot be
            // read afterwards.
            const int oldBottom = ps[static_cast<std::size_t>(e.paragraph) + 1]->Bottom + 1;
            join(box, e);
            box.RelayoutRange(e.paragraph, e.paragraph, oldBottom, p.Top);
            break;
        }
        case Edit::InsertRange: {
            const int last = std::min(e.paragraph + e.count, static_cast<int>(ps.size()) - 1);
            for (int i = e.paragraph; i <= last; ++i) {
                TVekparag &q = *ps[static_cast<std::size_t>(i)];
                Edit one = e;
                // The position was drawn for the first paragraph and may lie beyond the end of a
                // shorter one.
                one.at = std::min(e.at, q.Length());
                insertChars(q, one);
            }
            box.RelayoutParagraphsOnly(e.paragraph, last);
            break;
        }
        }
    }

    // Applies the edit without any layout.
    void applyOnly(TVekboxModel &box, const Edit &e)
    {
        auto &ps = box.Paragraphs;
        TVekparag &p = *ps[static_cast<std::size_t>(e.paragraph)];
        switch (e.kind) {
        case Edit::Insert: insertChars(p, e); break;
        case Edit::Delete:
            p.Text.erase(static_cast<std::size_t>(e.at), static_cast<std::size_t>(e.count));
            p.Chars.erase(p.Chars.begin() + e.at, p.Chars.begin() + e.at + e.count);
            break;
        case Edit::Restyle: applyStyle(p, e.style); break;
        case Edit::Split: split(box, e); break;
        case Edit::Join: join(box, e); break;
        case Edit::InsertRange: {
            const int last = std::min(e.paragraph + e.count, static_cast<int>(ps.size()) - 1);
            for (int i = e.paragraph; i <= last; ++i) {
                TVekparag &q = *ps[static_cast<std::size_t>(i)];
                Edit one = e;
                one.at = std::min(e.at, q.Length());
                insertChars(q, one);
            }
            break;
        }
        }
    }

    static void split(TVekboxModel &box, const Edit &e)
    {
        auto &ps = box.Paragraphs;
        TVekparag &p = *ps[static_cast<std::size_t>(e.paragraph)];
        auto q = std::make_unique<TVekparag>(&box);
        q->Style.Assign(p.Style);
        q->TextHeight = p.TextHeight;
        // The whole list is copied, so the object indices in the moved records stay valid without
        // renumbering. Both halves may then list objects that none of their characters use.
        q->Objects = p.Objects;
        q->Text = p.Text.substr(static_cast<std::size_t>(e.at));
        // Copied before the first half is cut. The old paragraph-end record moves along, so the
        // first half needs a new one: "abcd" split at 1 gives "bcd" with four records and "a" with
        // two.
        q->Chars.assign(p.Chars.begin() + e.at, p.Chars.end());
        p.Text.resize(static_cast<std::size_t>(e.at));
        p.Chars.resize(static_cast<std::size_t>(e.at));
        p.Chars.emplace_back();
        ps.insert(ps.begin() + e.paragraph + 1, std::move(q));
    }
    static void join(TVekboxModel &box, const Edit &e)
    {
        auto &ps = box.Paragraphs;
        TVekparag &p = *ps[static_cast<std::size_t>(e.paragraph)];
        TVekparag &q = *ps[static_cast<std::size_t>(e.paragraph) + 1];
        const int offset = static_cast<int>(p.Objects.size());
        p.Objects.insert(p.Objects.end(), q.Objects.begin(), q.Objects.end());
        // The first paragraph's end record has to go, or it would end up in the middle of the
        // text. The second paragraph's own end record arrives as the last one of the loop.
        p.Chars.pop_back();
        for (auto c : q.Chars) {
            // The second paragraph's objects now stand behind those of the first: with two objects
            // there, index 0 becomes 2. A negative index marks a plain character and stays as it
            // is.
            if (c.ObjectIndex >= 0)
                c.ObjectIndex += offset;
            p.Chars.push_back(c);
        }
        p.Text += q.Text;
        // The objects now belong to the first paragraph's list, so the one about to be destroyed
        // must no longer hold them.
        q.Objects.clear();
        ps.erase(ps.begin() + e.paragraph + 1);
    }
};

TEST_F(LayoutRanges, RelayingOutTheChangedRangeGivesTheSameLayoutAsAFullLayout)
{
    makeObjects();
    for (unsigned seed = 1; seed <= 400; ++seed) {
        // Everything random in a run comes from this one generator, so in the same build the seed
        // named in a failure message brings back the same document and edits.
        std::mt19937 rng(seed);
        const bool embedded = seed % 4 == 0;
        // Widths start at 30 while the side margins can reach 39 each, so some paragraphs have no
        // room at all.
        const int width = 30 + static_cast<int>(rng() % 300);
        auto ranged = makeBox(embedded);
        auto full = makeBox(embedded);
        for (auto *box : {ranged.get(), full.get()})
            box->ExtraIndent = embedded ? 3 : 0;
        // The same random document in both boxes.
        const int paragraphs = 1 + static_cast<int>(rng() % 10);
        for (int i = 0; i < paragraphs; ++i) {
            Edit e;
            e.kind = Edit::Insert;
            const int len = static_cast<int>(rng() % (rng() % 3 == 0 ? 200 : 30));
            for (int k = 0; k < len; ++k)
                e.chars.emplace_back(randomLetter(rng), randomChar(rng));
            // An object replaces the first character, so an empty paragraph cannot get one.
            if (len > 0 && rng() % 4 == 0)
                e.objectSlot = static_cast<int>(rng() % objects.size());
            e.style = randomStyle(rng);
            for (auto *box : {ranged.get(), full.get()}) {
                TVekparag &p = addParagraph(*box, doc.Styles().DefaultStyle(0));
                insertChars(p, e);
                applyStyle(p, e.style);
            }
        }
        ranged->LayoutAll(width);
        full->LayoutAll(width);
        for (int step = 0; step < 30; ++step) {
            // Drawn once and applied to both boxes. Drawing it separately for each would advance
            // the generator and give them different edits.
            const Edit e = randomEdit(rng, *ranged);
            // The old values must be read and the counters cleared before the edit is applied,
            // since they are compared with what this one step reports.
            const int oldBottom = ranged->Paragraphs.back()->Bottom;
            const int oldWidth = ranged->ContentWidth;
            ranged->heightDelta = ranged->widthChanges = 0;
            applyIncrementally(*ranged, e);
            applyOnly(*full, e);
            full->LayoutAll(width);

            const Snapshot a = snapshot(*ranged), b = snapshot(*full);
            ASSERT_EQ(a.paragraphs.size(), b.paragraphs.size());
            for (std::size_t i = 0; i < a.paragraphs.size(); ++i)
                ASSERT_EQ(a.paragraphs[i], b.paragraphs[i])
                    << "seed " << seed << " step " << step << " edit " << e.kind << " paragraph " << i;
            ASSERT_EQ(a.contentWidth, b.contentWidth) << "seed " << seed << " step " << step;
            ASSERT_EQ(a.contentHeight, b.contentHeight) << "seed " << seed << " step " << step;
            // What the widget was told adds up to what changed.
            EXPECT_EQ(ranged->heightDelta, ranged->Paragraphs.back()->Bottom - oldBottom) << "seed " << seed;
            // At most one report per edit, and none when the width ends up as it was.
            EXPECT_EQ(ranged->widthChanges, ranged->ContentWidth != oldWidth ? 1 : 0) << "seed " << seed;
            if (embedded && ranged->ContentWidth != oldWidth) {
                EXPECT_EQ(ranged->BoxWidth, ranged->ContentWidth) << "seed " << seed;
            }
        }
    }
}

TEST_F(Layout, NothingIsLaidOutAgainWhileTheBoxIsUpdating)
{
    auto box = makeBox();
    TVekparag &p = add(*box, "aaaa");
    box->LayoutAll(100);
    append(p, 'b', {});
    box->BeginUpdate();
    box->RelayoutParagraphsOnly(0, 0);
    // The paragraph has five characters by now, but its line still covers the four of the last
    // layout.
    EXPECT_EQ(p.Lines[0].Count, 4);
    box->EndUpdate();
    box->RelayoutParagraphsOnly(0, 0);
    EXPECT_EQ(p.Lines[0].Count, 5);
    EXPECT_EQ(box->UpdateCount, 0);
}

// ---- the real fonts

TEST(QtMeasurer, ArialResolvesToAFontWithPlausibleMetricsAndTheCacheIsStable)
{
    // QFontInfo names the font really used, not the one asked for. The test therefore needs a
    // system that resolves Arial to Liberation Sans, and it fails here first where another font is
    // chosen.
    EXPECT_EQ(QFontInfo(QFont("Arial")).family(), "Liberation Sans");
    QtTextMeasurer m;
    TMyFont arial;
    arial.Name = "Arial";
    arial.Size = 10;
    TMyFont times = arial;
    times.Name = "Times New Roman";
    times.Style = TFontStyles{fsBold};
    times.Size = 14;

    const TextMetrics t = m.Metrics(arial);
    EXPECT_GT(t.Height, 0);
    EXPECT_GT(t.Ascent, 0);
    EXPECT_LT(t.Ascent, t.Height);
    EXPECT_GT(m.CharWidth(arial, 'W'), m.CharWidth(arial, 'i'));
    EXPECT_GT(m.CharWidth(arial, 'i'), 0);
    // Kerning may draw the two letters together, so the pair can be narrower than the sum but must
    // not be wider.
    EXPECT_LE(m.PairWidth(arial, 'A', 'V'), m.CharWidth(arial, 'A') + m.CharWidth(arial, 'V'));
    EXPECT_GT(m.Metrics(times).Height, t.Height);

    // The same answers again, also after another font came between, and from a fresh measurer.
    const int w = m.CharWidth(arial, 'W'), av = m.PairWidth(arial, 'A', 'V');
    // Asking for the other font in between makes the measurer switch. The repeated questions below
    // would show it if values of one font were returned for the other.
    const int tw = m.CharWidth(times, 'W');
    EXPECT_EQ(m.CharWidth(arial, 'W'), w);
    EXPECT_EQ(m.PairWidth(arial, 'A', 'V'), av);
    EXPECT_EQ(m.Metrics(arial).Height, t.Height);
    EXPECT_EQ(m.CharWidth(times, 'W'), tw);
    // It has answered nothing yet and is asked in a different order, so equal results show that a
    // width does not depend on earlier questions.
    QtTextMeasurer fresh;
    EXPECT_EQ(fresh.CharWidth(times, 'W'), tw);
    EXPECT_EQ(fresh.PairWidth(arial, 'A', 'V'), av);
}

// The table's width flag is read as the export and the table's dialog read it: only 1 makes the width a
// percentage, so a page shows a table as wide as its exported page does.
TEST(TableFormat, OnlyAFlagOfOneMakesTheWidthAPercentage)
{
    const auto flagged = [](bool on) {
        TVekRecord r;
        vek::TableEdit(r, tabellaHtml).SetPercentWidth(on);
        return r;
    };
    const struct {
        const char *what;
        TVekRecord record;
        bool percent;
    } cases[] = {
        {"set", flagged(true), true},
        {"clear", flagged(false), false},
        {"a cleared record's 255", TVekRecord(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TVekTableFormat::FromRecord(c.record).WidthInPercent, c.percent);
        // The two arguments differ so that the result shows which one was used: 600 when the width
        // is a percentage, 500 when it is not.
        EXPECT_EQ(TVekTableFormat::FromRecord(c.record).TableWidthFor(600, 500), c.percent ? 600 : 500);
    }
}
