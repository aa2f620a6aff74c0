// The contents dialog's lines: "Linear" in the order the list shows (after sorting by another column too), all
// pages or the selected ones only; the predefined order with chapters and levels; and the anchor number's text.
#include "writer/dialogs/pages/ContentsModel.h"
#include "document/uVekogge.h"
#include "testing/DocumentBuilder.h"

#include <gtest/gtest.h>

using testing_support::DocumentBuilder;

namespace {

std::vector<std::string> linesOf(const TFindiceModel &m)
{
    std::vector<std::string> out;
    for (const TVekOutlineLine &l : m.Lines)
        out.push_back(l.Text + "|" + (l.Object ? l.Object->DisplayName() : "-"));
    return out;
}

TEST(ContentsModel, LinearFollowsTheShownOrderWithOrWithoutSelectedOnly)
{
    DocumentBuilder b;
    b.page("delta", "a somewhat longer text than the others");
    TVekoggetto *alpha = b.page("alpha", "x");
    b.page("charlie", "yy");
    TVekoggetto *bravo = b.page("bravo", "zzz zzz zzz");
    TFindiceModel model(&b.doc);
    model.Load();

    struct Case {
        const char *name;
        int column;
        bool selectedOnly;
        std::vector<std::string> lines;
    } cases[] = {
        {"by title, all", 0, false, {"1.|alpha", "1.|bravo", "1.|charlie", "1.|delta"}},
        {"by title, selected", 0, true, {"1.|alpha", "1.|bravo"}},
        {"by size descending, all", -2, false, {"1.|delta", "1.|bravo", "1.|charlie", "1.|alpha"}},
        {"by size descending, selected", -2, true, {"1.|bravo", "1.|alpha"}},
    };
    model.Selected = {alpha->Id(), bravo->Id()};
    for (const Case &c : cases) {
        model.SortBy(c.column);
        model.SelectedOnly = c.selectedOnly;
        model.Ok();
        EXPECT_EQ(linesOf(model), c.lines) << c.name;
    }
    model.Selected.clear();
    model.Ok();
    EXPECT_TRUE(model.Lines.empty()); // selected only, none selected
}

TEST(ContentsModel, PredefinedOrderGivesChapterLinesAndLevels)
{
    DocumentBuilder b;
    TVekoggetto *intro = b.page("Intro");
    TVekoggetto *first = b.page("First steps");
    TVekoggetto *more = b.page("More");
    TFindiceModel model(&b.doc);
    model.Load();
    // A chapter after the pages, then two of the pages dragged into it (each becomes its first child).
    model.Tree.Editable = true;
    model.Tree.Select(model.Tree.TopNodes().front().get());
    TVekOrderNode *chapter = model.Tree.AddChapter("Part one");
    ASSERT_NE(chapter, nullptr);
    for (TVekoggetto *page : {first, more})
        ASSERT_TRUE(model.Tree.Drop(model.Tree.SelectObjectId(page->Id()), chapter));
    model.Active = TFindiceModel::Tab::Predefined;
    model.Ok();
    EXPECT_EQ(linesOf(model),
              (std::vector<std::string>{"1.Intro|Intro", "1.Part one|-", "2.More|More", "2.First steps|First steps"}));
    EXPECT_EQ(model.Lines[0].Object, intro);
    EXPECT_EQ(model.Lines[1].Object, nullptr);
}

TEST(ContentsModel, AnchorNumberText)
{
    struct Case {
        const char *text;
        int value;
    } cases[] = {{"12", 12}, {"-40000", -40000}, {"2147483647", 2147483647}, {"abc", 0}, {"", 0}, {"99999999999", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(TFancoraModel::Parse(c.text), c.value) << c.text;
}

} // namespace
