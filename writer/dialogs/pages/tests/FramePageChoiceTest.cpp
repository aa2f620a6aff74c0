// "Page in frame:" without widgets: the choice a frame opens with, what the radio items and the page list make of
// it, the list's search, and what Ok does to the frame.
#include "writer/dialogs/pages/FramePageChoice.h"
#include "document/uVekogge.h"
#include "testing/DocumentBuilder.h"

#include <gtest/gtest.h>

#include <functional>

using testing_support::DocumentBuilder;

namespace {

// Each case opens the choice for a frame, acts on it and compares the state. OkAction depends on
// where the choice ends compared with the opening, not on how many steps led there, so a detour
// that returns gives Keep.
TEST(FramePageChoice, ChoicesAndWhatOkDoesToTheFrame)
{
    DocumentBuilder b;
    // The titles are in alphabetical order as well as in page order, which lets the test use a
    // page number as the expected row.
    b.page("Main");  // 0, the frame set's main page
    b.page("Other"); // 1
    b.page("Third"); // 2
    using Kind = TFramePageChoice::Kind;
    using Action = TFramePageChoice::Action;
    struct Case {
        const char *name;
        // The page the frame refers to, or -1 for none. When showsNew is true it wins over this
        // number: 2 with a new page shown still opens as New with page -1.
        int framePage;
        bool showsNew;
        // Left empty in the cases that test the opening state alone.
        std::function<void(TFramePageChoice &)> act;
        Kind choice;
        int page;
        Action ok;
    } cases[] = {
        {"a frame showing another page opens on it", 1, false, {}, Kind::Existing, 1, Action::Keep},
        {"a frame showing the main page opens on master", 0, false, {}, Kind::Master, 0, Action::Keep},
        {"a frame showing a new page opens on new", -1, true, {}, Kind::New, -1, Action::Keep},
        {"a page number with a new page shown is new", 2, true, {}, Kind::New, -1, Action::Keep},
        {"master for a new page", -1, true, [](TFramePageChoice &c) { c.Choose(Kind::Master); }, Kind::Master, 0,
         Action::ShowPage},
        {"new for a shown page", 1, false, [](TFramePageChoice &c) { c.Choose(Kind::New); }, Kind::New, -1,
         Action::ShowNew},
        {"a click on the main page is master", 1, false, [](TFramePageChoice &c) { c.PageClicked(0); }, Kind::Master, 0,
         Action::ShowPage},
        {"a click on another page", 0, false, [](TFramePageChoice &c) { c.PageClicked(2); }, Kind::Existing, 2,
         Action::ShowPage},
        {"back to the page at opening changes nothing", 1, false,
         [](TFramePageChoice &c) {
             // Master moves the page from 1 to 0, then the click on page 1 makes it Existing
             // again. That equals the opening, so Ok has nothing to do.
             c.Choose(Kind::Master);
             c.PageClicked(1);
         },
         Kind::Existing, 1, Action::Keep},
        {"existing after new takes the page at opening again", 1, false,
         [](TFramePageChoice &c) {
             // New sets the page to -1, yet Existing finds page 1 again, so the page at opening
             // must be remembered apart from the current one.
             c.Choose(Kind::New);
             c.Choose(Kind::Existing);
         },
         Kind::Existing, 1, Action::Keep},
        {"existing for a new page with nothing chosen keeps it", -1, true,
         [](TFramePageChoice &c) { c.Choose(Kind::Existing); }, Kind::Existing, -1, Action::Keep},
        {"the search finds by a longer text anywhere in the title", 0, false,
         [](TFramePageChoice &c) { EXPECT_TRUE(c.Search("hir")); }, Kind::Existing, 2, Action::ShowPage},
        {"the search finds the next title starting with a short text", 1, false,
         [](TFramePageChoice &c) { EXPECT_TRUE(c.Search("m")); }, Kind::Master, 0, Action::ShowPage},
        {"a search that finds nothing keeps the choice", 1, false,
         [](TFramePageChoice &c) { EXPECT_FALSE(c.Search("nowhere")); }, Kind::Existing, 1, Action::Keep},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFramePageChoice choice(&b.doc);
        choice.Reload();
        // The last argument is the frame set's main page. It decides between Master and Existing:
        // a frame page of 0 equals it and opens as Master, while 1 does not.
        choice.Load(c.framePage, c.showsNew, 0);
        // Calling an empty std::function would throw, so the opening cases skip this step.
        if (c.act)
            c.act(choice);
        EXPECT_EQ(choice.Choice, c.choice);
        EXPECT_EQ(choice.Page, c.page);
        EXPECT_EQ(choice.OkAction(), c.ok);
        // A new page has no row in the list, so -1 is expected there.
        EXPECT_EQ(choice.Row(), c.page < 0 ? -1 : c.page) << "the list is by title: Main, Other, Third";
    }
}

// The reload is decided by comparing the number of pages with the number at the last reading,
// which spares rebuilding the list each time it is asked for.
TEST(FramePageChoice, TheListIsReadAgainOnlyWhenThePagesCountChanged)
{
    DocumentBuilder b;
    b.page("Beta");
    b.page("Alpha");
    TFramePageChoice choice(&b.doc);
    choice.Reload();
    ASSERT_EQ(choice.Pages.Items.size(), 2u);
    // Alpha is page 1 but row 0: rows follow the titles, so a row must not be taken for a page
    // number.
    EXPECT_EQ(choice.Pages.Items[0].Caption, "Alpha");
    EXPECT_FALSE(choice.ReloadIfChanged());
    b.page("Gamma");
    EXPECT_TRUE(choice.ReloadIfChanged());
    EXPECT_EQ(choice.Pages.Items.size(), 3u);
    // The reload has to remember the new count of 3; otherwise this second call would read the
    // list again.
    EXPECT_FALSE(choice.ReloadIfChanged());
}

} // namespace
