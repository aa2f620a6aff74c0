// The slide chain after a page: read from the page records (loops, missing pages and negative seconds end it),
// edited, and written back on Ok, including the ends of a shortened or emptied chain.
#include "writer/dialogs/pages/SlidesModel.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "testing/DocumentBuilder.h"

#include <gtest/gtest.h>

using testing_support::DocumentBuilder;

namespace {

// Writes straight into the page record, past the model, so a test can set up chains the dialog
// itself would not build. A next of -1 means no page follows.
void link(TVekoggetto *page, int seconds, std::int32_t next)
{
    vek::PageEdit(*page).SetSlideDelay(static_cast<std::int16_t>(seconds));
    vek::PageEdit(*page).SetNextSlide(next);
}

// The model is declared after the builder because it takes the address of the builder's document.
// Its StartPage can only be set in SetUp, once the pages exist.
struct SlidesFixture : ::testing::Test {
    DocumentBuilder b;
    TVekoggetto *start = nullptr, *a = nullptr, *bb = nullptr, *c = nullptr;
    TFslidesModel model{&b.doc};

    void SetUp() override
    {
        start = b.page("Start");
        a = b.page("A");
        bb = b.page("B");
        c = b.page("C");
        for (TVekoggetto *p : {start, a, bb, c})
            link(p, 3, -1);
        model.StartPage = start;
    }
    std::vector<std::string> captions() const
    {
        std::vector<std::string> out;
        for (const TSlide &s : model.Slides)
            out.push_back(s.Caption + ":" + s.Time);
        return out;
    }
    // Appended: with a slide selected, a page goes before it.
    void add(TVekoggetto *page, int seconds)
    {
        model.Selected = -1;
        // The index is looked up in the model's page list, so Show or PageList.Reload must have
        // run since the page was created.
        model.PageIndex = model.PageList.IndexOfId(page->Id());
        model.AddSeconds = seconds;
        model.AddSelectedPage();
    }
};

TEST_F(SlidesFixture, ThreeSlidesAreWrittenAsAChainAndTheLastKeepsItsSeconds)
{
    // C's own 7 differs from the 9 typed for it below, which shows that Ok leaves the last page's
    // seconds alone.
    link(c, 7, -1);
    ASSERT_TRUE(model.Show());
    EXPECT_TRUE(model.Slides.empty());
    add(a, 4);
    add(bb, 6);
    add(c, 9);
    model.Ok();
    EXPECT_EQ(NextSlide(*start), a->Id());
    EXPECT_EQ(SlideSeconds(*start), 3);
    EXPECT_EQ(SlideSeconds(*a), 4);
    EXPECT_EQ(NextSlide(*a), bb->Id());
    EXPECT_EQ(SlideSeconds(*bb), 6);
    EXPECT_EQ(NextSlide(*bb), c->Id());
    EXPECT_EQ(SlideSeconds(*c), 7);
    EXPECT_EQ(NextSlide(*c), -1);

    // Shown again, the chain lists the three (the last with 0 seconds: it leads nowhere).
    TFslidesModel again(&b.doc);
    again.StartPage = start;
    again.Show();
    // captions() reads the fixture's model, so the freshly read slides are copied into it.
    model.Slides = again.Slides;
    EXPECT_EQ(captions(), (std::vector<std::string>{"A:4", "B:6", "C:0"}));
}

TEST_F(SlidesFixture, ShorteningOrEmptyingTheListEndsTheChain)
{
    struct Case {
        const char *name;
        // 0 is only a marker here; the loop below turns it into the start page's id.
        std::int32_t cNext; // where the old end went: nowhere, or back to the start
        bool empty;
    } cases[] = {{"removing C ends at B", -1, false},
                 {"a loop back moves to B", 0, false},
                 {"emptying ends at the start page", -1, true}};
    for (const Case &k : cases) {
        // Ok rewrites the records at the end of each round, so every case relinks the whole chain.
        link(start, 3, a->Id());
        link(a, 4, bb->Id());
        link(bb, 6, c->Id());
        link(c, 9, k.cNext == 0 ? start->Id() : -1);
        ASSERT_TRUE(model.Show()) << k.name;
        // The loop back to the start page adds no fourth slide.
        ASSERT_EQ(model.Slides.size(), 3u) << k.name;
        if (k.empty) {
            while (!model.Slides.empty()) {
                model.Selected = 0;
                model.RemoveSelected();
            }
        } else {
            model.Selected = 2;
            model.RemoveSelected();
            // Removing the last slide moves the selection to the new last one, from 2 to 1.
            EXPECT_EQ(model.Selected, 1) << k.name;
        }
        model.Ok();
        if (k.empty) {
            EXPECT_EQ(NextSlide(*start), -1) << k.name;
        } else {
            // B inherits whatever C pointed to: -1, or the start page's id in the loop case.
            EXPECT_EQ(NextSlide(*bb), k.cNext == 0 ? start->Id() : -1) << k.name;
            EXPECT_EQ(NextSlide(*a), bb->Id()) << k.name;
        }
    }
}

TEST_F(SlidesFixture, TheWalkStopsAtNegativeSecondsLoopsAndMissingPages)
{
    struct Case {
        const char *name;
        std::function<void()> arrange;
        std::vector<std::string> listed;
    } cases[] = {
        {"negative start seconds show nothing", [&] { link(start, -1, a->Id()); }, {}},
        {"a page with negative seconds ends the list with 0",
         [&] {
             link(start, 3, a->Id());
             link(a, 4, bb->Id());
             // B still points to C, but its negative seconds end the walk, so B is listed with 0
             // and C is not.
             link(bb, -1, c->Id());
         },
         {"A:4", "B:0"}},
        {"a missing page ends the list",
         [&] {
             link(start, 3, a->Id());
             // 77 must not be the id of any page in the document.
             link(a, 4, 77);
         },
         {"A:4"}},
        {"a loop that misses the start page ends where it repeats",
         [&] {
             link(start, 3, a->Id());
             link(a, 4, bb->Id());
             // The walk never returns to the start page here, so comparing with that page alone
             // would not end it; A is already listed, and that stops it.
             link(bb, 6, a->Id());
         },
         {"A:4", "B:6"}},
    };
    for (const Case &k : cases) {
        for (TVekoggetto *p : {start, a, bb, c})
            link(p, 3, -1);
        k.arrange();
        ASSERT_TRUE(model.Show()) << k.name;
        EXPECT_EQ(captions(), k.listed) << k.name;
    }
    // StartPage is left unset, and Show then returns false; an empty chain still returns true.
    TFslidesModel none(&b.doc);
    EXPECT_FALSE(none.Show());
}

TEST_F(SlidesFixture, AddingMovingAndDropping)
{
    model.Show();
    add(start, 5); // the current page cannot follow itself first
    EXPECT_TRUE(model.Slides.empty());
    add(a, 5);
    add(bb, 5);
    add(c, 5);
    // The 8 is discarded: A still shows 5 in the next list.
    add(a, 8); // already a slide: only selected
    EXPECT_EQ(model.Selected, 0);
    EXPECT_EQ(model.Slides.size(), 3u);

    model.MoveSlide(2, 0);
    EXPECT_EQ(captions(), (std::vector<std::string>{"C:5", "A:5", "B:5"}));
    // The target is the slide's final index: C leaves C, A, B and lands at 2, behind A and B. The
    // selection follows it.
    model.MoveSlide(0, 2);
    EXPECT_EQ(captions(), (std::vector<std::string>{"A:5", "B:5", "C:5"}));
    EXPECT_EQ(model.Selected, 2);
    model.MoveUp();
    EXPECT_EQ(captions(), (std::vector<std::string>{"A:5", "C:5", "B:5"}));
    // The text stays in the slide as typed, but reads as 1 second.
    model.SetSelectedTime("x");
    EXPECT_EQ(model.SelectedSeconds(), 1);

    TVekoggetto *d = b.page("D");
    // D was created after Show, so the list needs a reload before its index can be found.
    model.PageList.Reload();
    model.PageIndex = model.PageList.IndexOfId(d->Id());
    model.AddSeconds = 2;
    model.DropPage(0);
    EXPECT_EQ(captions(), (std::vector<std::string>{"D:2", "A:5", "C:x", "B:5"}));
    model.Ok();
    EXPECT_EQ(SlideSeconds(*a), 5);
    // C is not last in the chain, so its time is written, with x becoming 1.
    EXPECT_EQ(SlideSeconds(*c), 1); // a time that is not a number
}

TEST_F(SlidesFixture, AllByNumberAndByTitle)
{
    TVekoggetto *apple = b.page("apple");
    model.Show();
    model.AddSeconds = 2;
    model.AddAllByNumber();
    EXPECT_EQ(captions(), (std::vector<std::string>{"A:2", "B:2", "C:2", "apple:2"}));
    // Each fill replaces the list, giving five slides rather than nine. Title order ignores case,
    // placing apple between A and B.
    model.AddAllByTitle();
    // The start page is skipped only where it would come first.
    EXPECT_EQ(captions(), (std::vector<std::string>{"A:2", "apple:2", "B:2", "C:2", "Start:2"}));
    model.StartPage = apple;
    // apple is the last page by number, and the five slides from the title fill are cleared.
    model.AddAllByNumber();
    EXPECT_TRUE(model.Slides.empty());
}

} // namespace
