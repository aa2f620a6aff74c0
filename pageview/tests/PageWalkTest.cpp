#include "document/VekObjects.h"
#include "document/uVekset.h"
#include "pageview/uVekpar.h"
#include "platform/ByteStream.h"
#include "testing/DocumentBuilder.h"
#include "testing/FakePageView.h"
#include "textbox/TextMeasurer.h"
#include "textbox/VekTableModel.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// A page whose box holds two tables, the second inside a cell of the first:
//   "Alpha beta." | table 1x2 [ "x1" | "c2", table 1x1 [ "deep word" ] ] | "omega"
// Registry index = position in `objects`; tables get widget-free cells.
class WalkPage : public ::testing::Test {
protected:
    TVekset doc;
    FixedTextMeasurer m;
    testing_support::FakePageView host;
    std::map<const TVekoggetto *, std::unique_ptr<VekTableModel>> cells;
    TVekboxModel box{&doc, m, &host};
    TVekoggetto *outer = nullptr, *inner = nullptr;

    void SetUp() override
    {
        outer = table(1, 2);
        inner = table(1, 1);
        host.tables = [this](TVekoggetto &t) -> TVekTableCells * {
            auto &c = cells[&t];
            if (!c)
                c = std::make_unique<VekTableModel>(t, &doc, m, &host);
            return c.get();
        };
        box.LayoutWidth = 600;
        load("<Z S0 >Alpha beta.<Z S1 ><$FF000000><Z S0 >x1<T><Z S0 >c2<Z S1 ><$FF000001><Z S0 >deep word<T><T>"
             "<Z S0 >omega");
    }

    TVekoggetto *table(int rows, int cols)
    {
        auto o = doc.Objects().NewObject(tabellaHtml);
        o->InitNew();
        vek::TableEdit(*o).SetRowCount(rows);
        vek::TableEdit(*o).SetColCount(cols);
        TVekoggetto *raw = doc.Objects().Register(std::move(o));
        host.objects.push_back(raw);
        return raw;
    }
    void load(const std::string &body, const std::string &header = {})
    {
        plat::MemoryStream s(body + '\0');
        plat::MemoryStream h(header + '\0');
        box.LoadText(0, &s, header.empty() ? nullptr : &h, nullptr);
    }
    TVekboxModel &cell(TVekoggetto *t, int r, int c) { return host.tables(*t)->Cell(r, c); }

    static std::vector<std::string> texts(TVekParWalk &walk)
    {
        std::vector<std::string> out;
        while (walk.Next())
            out.push_back(walk.Paragraph()->Text);
        return out;
    }
};

TEST_F(WalkPage, VisitsEveryParagraphAndTheCellsOfNestedTablesInReadingOrder)
{
    TVekParWalk walk(box, &host, 0);
    EXPECT_EQ(texts(walk), (std::vector<std::string>{"Alpha beta.", " ", "x1", "c2", " ", "deep word", "omega"}));
    EXPECT_FALSE(walk.Next());
    EXPECT_EQ(walk.Paragraph(), nullptr);
    EXPECT_EQ(walk.LastBox(), &box);
    EXPECT_EQ(walk.LastParIndex(), 2);
    // Without a page that answers for tables, their cells are not entered.
    TVekParWalk flat(box, nullptr, 0);
    EXPECT_EQ(texts(flat), (std::vector<std::string>{"Alpha beta.", " ", "omega"}));
}

TEST_F(WalkPage, OnlyModeFiveEntersHeadersAndTheirTables)
{
    load("<Z S0 >body", "<Z S0 >head<Z S1 ><$FF000001><Z S0 >head cell<T>");
    ASSERT_EQ(box.HeaderCount, 2);
    TVekParWalk body(box, &host, 0);
    EXPECT_EQ(texts(body), std::vector<std::string>{"body"});
    TVekParWalk all(box, &host, TVekParWalk::AllParagraphs);
    EXPECT_EQ(texts(all), (std::vector<std::string>{"head", " ", "head cell", "body"}));
}

TEST_F(WalkPage, AWalkStartedInsideNestedCellsRecordsTheTablesAndGoesOnFromThere)
{
    TVekParWalk walk(box, &host, 0);
    TVekboxModel &deep = cell(inner, 0, 0);
    ASSERT_TRUE(walk.StartAt(deep, 0));
    ASSERT_EQ(walk.Path.size(), 2u);
    EXPECT_EQ(walk.Path[0].Parent, &box);
    EXPECT_EQ(walk.Path[0].ParaIndex, 1);
    EXPECT_EQ(walk.Path[0].CharIndex, 0);
    EXPECT_EQ(walk.Path[0].Table, outer);
    EXPECT_EQ(walk.Path[0].Col, 1);
    EXPECT_EQ(walk.Path[1].Parent, &cell(outer, 0, 1));
    EXPECT_EQ(walk.Path[1].ParaIndex, 1);
    EXPECT_EQ(walk.Path[1].Table, inner);
    EXPECT_EQ(texts(walk), (std::vector<std::string>{"deep word", "omega"}));

    // A box that is not on the page, or a paragraph outside the box, leaves the walk where it was.
    TVekParWalk fresh(box, &host, 0);
    TVekboxModel stranger(&doc, m, &host);
    EXPECT_FALSE(fresh.StartAt(stranger, 0));
    EXPECT_FALSE(fresh.StartAt(deep, 5));
    EXPECT_TRUE(fresh.Path.empty());
    EXPECT_EQ(texts(fresh).front(), "Alpha beta.");
}

TEST(WordSeparators, AreTheFourPunctuationRangesOfAscii)
{
    std::string separators;
    for (int c = 0; c < 256; ++c)
        if (IsWordSeparator(static_cast<unsigned char>(c)))
            separators += static_cast<char>(c);
    EXPECT_EQ(separators, " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
}

TEST(FindInParagraph, FoldsCaseOverTheCodePageAndKeepsWholeWords)
{
    struct Case {
        std::string paragraph, text;
        int from;
        bool matchCase, wholeWords;
        int expected;
        int codePage = 1252;
    };
    const std::vector<Case> cases = {
        {"See the end.", "end", 0, false, true, 8},                             // a full stop ends a word
        {"endless end", "end", 0, false, true, 8},                              // not the start of a longer word
        {"the_end", "end", 0, false, true, 4},                                  // "_" separates
        {"end2 end", "end", 0, false, true, 5},                                 // a digit does not
        {"a\tend", "end", 0, false, true, -1},                                  // nor a control character
        {"endless", "end", 0, false, false, 0},                                 // parts of words without the option
        {"The END", "end", 0, false, false, 4},                                 // case folded
        {"The END", "end", 0, true, false, -1},                                 // unless it must match
        {"\xC9t\xC9", "\xE9t\xE9", 0, false, true, 0},                          // accented letters fold too
        {"\xCC\xEE\xE9 \xF1\xE0\xE4", "\xEC\xEE\xC9", 0, false, true, 0, 1251}, // "Мой" found as "моЙ"
        {"\xFF\xE1\xEB\xEE\xEA\xEE", "\xDF\xC1", 0, false, false, 0, 1251},     // "яблоко" as "ЯБ"
        {"\xFF\xE1", "\xDF\xC1", 0, false, false, -1, 1252},                    // "ÿá" is no "ßÁ"
        {"end end", "end", 1, false, true, 4},                                  // from a position on
        {"end", "end", 4, false, false, -1},                                    // past the end
        {"end", "", 0, false, false, -1},                                       // nothing to find
    };
    for (const Case &c : cases)
        EXPECT_EQ(FindInParagraph(c.paragraph, c.text, c.from, c.matchCase, c.wholeWords, c.codePage), c.expected)
            << c.paragraph << " / " << c.text;
}

TEST_F(WalkPage, SearchSelectsTheMatchInTheBoxThatHoldsIt)
{
    TVekTextSearch search(box, &host, TVekTextSearch::WholeWords);
    TVekFoundText found;
    ASSERT_TRUE(search.FindText("beta", found));
    EXPECT_EQ(found.Box, &box);
    EXPECT_EQ(found.ParaIndex, 0);
    EXPECT_EQ(found.Start, 6);
    EXPECT_TRUE(box.SelectionExists);
    EXPECT_EQ(box.GetSelStart(), std::make_pair(0, 6));
    EXPECT_EQ(box.GetSelEnd(), std::make_pair(0, 10));

    // The next one lies in a cell of the table inside a cell: selected there.
    ASSERT_TRUE(search.FindText("WORD", found));
    TVekboxModel &deep = cell(inner, 0, 0);
    EXPECT_EQ(found.Box, &deep);
    EXPECT_EQ(deep.GetSelStart(), std::make_pair(0, 5));
    EXPECT_EQ(deep.GetSelEnd(), std::make_pair(0, 9));

    // No further match: an empty selection at the start of the last paragraph reached.
    EXPECT_FALSE(search.FindText("word", found));
    EXPECT_FALSE(box.SelectionExists);
    EXPECT_EQ(box.GetSelStart(), std::make_pair(2, 0));
    EXPECT_EQ(search.LastBox(), &box);
}

TEST_F(WalkPage, SearchStartsAfterThePositionAndHonoursCase)
{
    TVekTextSearch matching(box, &host, TVekTextSearch::MatchCase);
    TVekFoundText found;
    EXPECT_FALSE(matching.FindText("alpha", found));
    TVekTextSearch folding(box, &host, 0);
    ASSERT_TRUE(folding.StartAt(box, 0, 1));
    // "Alpha" at 0 lies before the start; the next "a" ends "Alpha", then "beta.".
    ASSERT_TRUE(folding.FindText("a", found));
    EXPECT_EQ(found.Start, 4);
    ASSERT_TRUE(folding.FindText("a", found));
    EXPECT_EQ(found.Start, 9);
    // A search that starts in a cell goes on from there to the rest of the page.
    ASSERT_TRUE(folding.StartAt(cell(outer, 0, 1), 0, 0));
    ASSERT_TRUE(folding.FindText("o", found));
    EXPECT_EQ(found.Box, &cell(inner, 0, 0));
    ASSERT_TRUE(folding.FindText("o", found));
    EXPECT_EQ(found.Box, &box);
    EXPECT_EQ(found.ParaIndex, 2);
}

TEST(DocumentWalk, AWalkOverEveryPageOfADocumentVisitsEveryParagraphAndCell)
{
    testing_support::DocumentBuilder b;
    TVekoggetto *table = b.make(tabellaHtml);
    const vek::TableEdit tableFields(*table);
    tableFields.SetRowCount(2);
    tableFields.SetColCount(1);
    const std::vector<TVekoggetto *> pages = {
        b.page("One", "first"),
        b.page("Two"),
        b.page("Three", "third"),
    };
    testing_support::DocumentBuilder::setText(pages[1], "");
    pages[1]->PrimaryMemory()->data() = "<Z S0 >second<Z S1 ><$" + testing_support::hex(table->Id()) +
                                        "><Z S0 >cell a<T><Z S0 >cell b<Z S0 >cell b2<T><Z S0 >after" + '\0';

    std::vector<std::string> visited;
    FixedTextMeasurer m;
    for (TVekoggetto *stored : pages) {
        // The page as a page view would hold it: a working copy whose tables have cells.
        std::unique_ptr<TVektesto> copy = stored->CreateWorkingPage(0, false, nullptr, nullptr);
        ASSERT_NE(copy, nullptr);
        testing_support::FakePageView view;
        view.objects = copy->Work().EmbeddedObjects;
        std::map<const TVekoggetto *, std::unique_ptr<VekTableModel>> cells;
        view.tables = [&](TVekoggetto &t) -> TVekTableCells * {
            auto &c = cells[&t];
            if (!c)
                c = std::make_unique<VekTableModel>(t, &b.doc, m, &view);
            return c.get();
        };
        TVekboxModel box(&b.doc, m, &view);
        box.LayoutWidth = 600;
        box.LoadText(0, copy->PrimaryMemory(), nullptr, nullptr);
        TVekParWalk walk(box, &view, 0);
        while (walk.Next())
            visited.push_back(walk.Paragraph()->Text);
    }
    EXPECT_EQ(visited,
              (std::vector<std::string>{"first", "second", " ", "cell a", "cell b", "cell b2", "after", "third"}));
}

// ---- the background spelling's snapshot

class Repaints : public TVekboxObserver {
public:
    std::vector<std::pair<int, int>> rows;
    void InvalidateRows(int top, int bottom) override { rows.emplace_back(top, bottom); }
};

TEST_F(WalkPage, TheSnapshotGivesUncheckedParagraphsAndMarksMisspellingsWithinThem)
{
    load("<Z S0 >Helo wrld<Z S0 ><Z S1 ><$FF000001><Z S0 >cel txt<T><Z S0 >done here");
    box.LayoutAll(600);
    box.Paragraphs[3]->SpellMarks = std::string(9, ' '); // checked before
    Repaints repaints;
    box.Observer = &repaints;
    TParInfoForThread info(box, &host, TParInfoForThread::UncheckedOnly);

    EXPECT_EQ(info.NextText(), "Helo wrld");
    EXPECT_EQ(info.Paragraph->SpellMarks, "         ");
    info.Misspelling(0, 4);
    info.Misspelling(5, 4);
    info.Misspelling(7, 3); // reaches past the text
    info.Misspelling(-1, 2);
    EXPECT_EQ(box.Paragraphs[0]->SpellMarks, "!!!! !!!!");
    info.ParagraphChecked();
    ASSERT_EQ(repaints.rows.size(), 1u);
    EXPECT_EQ(repaints.rows[0], std::make_pair(box.Paragraphs[0]->Top, box.Paragraphs[0]->Bottom));

    // The empty paragraph is passed over; the table's blank is checked but not repainted; then its cell.
    EXPECT_EQ(info.NextText(), " ");
    info.ParagraphChecked();
    EXPECT_EQ(repaints.rows.size(), 1u);
    EXPECT_EQ(info.NextText(), "cel txt");
    EXPECT_EQ(info.ParagraphBox, &cell(inner, 0, 0));
    info.Misspelling(0, 3);
    EXPECT_EQ(cell(inner, 0, 0).Paragraphs[0]->SpellMarks, "!!!    ");
    // The paragraph checked before is passed over in mode 0: the check is done.
    EXPECT_EQ(info.NextText(), "");
    EXPECT_EQ(info.Paragraph, nullptr);
    info.Misspelling(0, 1); // nothing to mark any more
    EXPECT_EQ(box.Paragraphs[3]->SpellMarks, std::string(9, ' '));

    // Mode 1 checks every paragraph again, its marks back to blanks.
    TParInfoForThread all(box, &host, TParInfoForThread::Everything);
    EXPECT_EQ(all.NextText(), "Helo wrld");
    EXPECT_EQ(box.Paragraphs[0]->SpellMarks, std::string(9, ' '));
    all.NextText();
    all.NextText();
    EXPECT_EQ(all.NextText(), "done here");
    box.Observer = nullptr;
}

} // namespace
