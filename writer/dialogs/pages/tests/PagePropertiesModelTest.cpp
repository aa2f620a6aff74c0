// The page properties' fields against the page record: header and footer references, the password button's
// text, the alias rules, the slides only once their tab was opened, and a whole record after Ok.
#include "writer/dialogs/pages/PagePropertiesModel.h"
#include "document/VekHeader.h"
#include "document/VekObjects.h"
#include "document/tests/RecordBytes.h"
#include "document/uVekebookpass.h"
#include "document/uVekogge.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"

#include <gtest/gtest.h>

using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;

namespace {

using Edge = TFpropTestoModel::Edge;

// Home, Banner and Legal become pages 0, 1 and 2. The references are set to -1, so each test
// starts from global header and footer, no next slide and no frames.
struct PagePropsFixture : ::testing::Test {
    DocumentBuilder b;
    TVekoggetto *page = nullptr, *head = nullptr, *foot = nullptr;
    TFpropTestoModel model{&b.doc};

    void SetUp() override
    {
        page = b.page("Home");
        head = b.page("Banner");
        foot = b.page("Legal");
        vek::PageEdit(*page).SetHeaderPage(-1);
        vek::PageEdit(*page).SetFooterPage(-1);
        vek::PageEdit(*page).SetNextSlide(-1);
        vek::PageEdit(*page).SetFrameSet(-1);
        model.Page = page;
    }
};

// One stored number carries both the choice and the page: -2 is none, -1 is global, and 0 or more
// is a page defined here. "Here" without a page therefore cannot be stored as such and comes back
// as Global at the next Load.
TEST_F(PagePropsFixture, HeaderAndFooterReferences)
{
    struct Case {
        const char *name;
        Edge edge;
        ObjectId chosen;
        std::int32_t stored;
    } cases[] = {{"none", Edge::None, -1, -2},
                 {"global", Edge::Global, -1, -1},
                 {"defined here with a page", Edge::Here, 2, 2},
                 {"defined here without a page stores global", Edge::Here, -1, -1}};
    for (const Case &c : cases) {
        ASSERT_TRUE(model.Load());
        model.Header = c.edge;
        model.HeaderPage = c.chosen;
        model.Ok();
        EXPECT_EQ(vek::Page(*page).HeaderPage(), c.stored) << c.name;
        ASSERT_TRUE(model.Load());
        // Reads the stored number the opposite way, to state what Load should show for it.
        const Edge shown = c.stored == -2 ? Edge::None : c.stored == -1 ? Edge::Global : Edge::Here;
        EXPECT_EQ(model.Header, shown) << c.name;
    }
}

// The result of Ok tells the caller whether the page must be shown again. It is false after a
// plain Load and true once the footer goes from -1 to -2.
TEST_F(PagePropsFixture, OnlyAChangedHeaderOrFooterAsksToShowThePageAgain)
{
    ASSERT_TRUE(model.Load());
    EXPECT_FALSE(model.Ok());
    model.Footer = Edge::None;
    EXPECT_TRUE(model.Ok());
    EXPECT_EQ(vek::Page(*page).FooterPage(), -2);
    EXPECT_EQ(vek::Page(*page).HeaderPage(), -1);

    // Stands in for the page chooser. With a global header there is no page to preselect, so the
    // preset has to be -1.
    model.Hooks.ChoosePage = [&](ObjectId preset) -> std::optional<ObjectId> {
        EXPECT_EQ(preset, -1);
        return head->Id();
    };
    ASSERT_TRUE(model.Load());
    // Browsing sets both the page and the choice to Here; with the page alone, Ok would still
    // store the header as global.
    EXPECT_TRUE(model.BrowseHeader());
    EXPECT_EQ(model.Header, Edge::Here);
    EXPECT_TRUE(model.Ok());
    EXPECT_EQ(vek::Page(*page).HeaderPage(), head->Id());
}

// The number in the record selects a password slot, and the button shows it when a password is
// found there. 130 is 128 + 2 and leads to slot 2 just as 2 does.
TEST_F(PagePropsFixture, PasswordButtonShowsTheSlotAndItsPassword)
{
    // The password is kept under the store name of this document and not in the page, so it has to
    // exist before Load looks for it.
    SetPagePassword(2, b.doc.PrivateFolder().PasswordStoreName(), "opensesame");
    struct Case {
        std::uint8_t protection;
        const char *caption;
        bool shown;
    } cases[] = {{130, "Pass: #2 (opensesame)", true},
                 {2, "Pass: #2 (opensesame)", true},
                 {255, "Pass: [none]", false},
                 {0, "Pass: [none]", false},
                 {131, "Pass: [none]", false}};
    for (const Case &c : cases) {
        vek::PageEdit(*page).SetProtection(c.protection);
        ASSERT_TRUE(model.Load());
        EXPECT_EQ(model.PasswordText, c.caption) << int(c.protection);
        EXPECT_EQ(model.PasswordShown, c.shown) << int(c.protection);
        // Load just reads: showing "[none]" must not change the number in the record.
        EXPECT_EQ(vek::Page(*page).Protection(), c.protection);
    }
}

// Blanks alone count as no alias, and the ending is compared without regard to case. A wrong
// ending brings a warning but the name is stored all the same. The long name is cut to 40
// characters, which removes its ".htm", so the warning shows that the ending is tested after the
// cut.
TEST_F(PagePropsFixture, AliasRules)
{
    struct Case {
        const char *typed;
        const char *stored;
        bool warned;
    } cases[] = {
        {"   ", "", false},
        {"about.htm", "about.htm", false},
        {"About.HTML", "About.HTML", false},
        {"about.txt", "about.txt", true},
        {"a-very-long-name-that-goes-beyond-forty-chars.htm", "a-very-long-name-that-goes-beyond-forty-", true}};
    for (const Case &c : cases) {
        ASSERT_TRUE(model.Load());
        model.Alias = c.typed;
        ScriptedPrompter prompter;
        if (c.warned)
            prompter.expectMessage("The file name should end in .htm or .html");
        model.Ok();
        EXPECT_EQ(vek::Page(*page).ExportName(), c.stored) << c.typed;
    }
    // A cleared alias (length byte 255) opens empty.
    recordbytes::SetByte(page->Record, 247, 255); // the alias's length byte: no string at all
    ASSERT_TRUE(model.Load());
    EXPECT_EQ(model.Alias, "");
}

// One message is scripted for three calls, so a warning that came again with each further letter
// would find no answer waiting.
TEST_F(PagePropsFixture, CoverPageAliasWarningComesOnce)
{
    ASSERT_TRUE(model.Load());
    ScriptedPrompter prompter;
    prompter.expectMessage("Please use instead \"Hypertext >Current hypertext properties\", second tab, \"Cover file "
                           "name (Html)\" to change the file name for the Cover page / Home page, and keep this box "
                           "blank!!");
    model.AliasTyped("i", false);
    model.AliasTyped("i", true);
    model.AliasTyped("in", true);
}

// The expected record is a copy of the page's record with just the intended changes applied.
// Comparing whole records also catches a field that Ok should have left alone. The second half
// opens the slides tab and shows that the same model then writes it.
TEST_F(PagePropsFixture, GoldenRecordAfterOk)
{
    TVekoggetto *picture = b.picture("sky");
    vek::PageEdit(*page).SetSlideDelay(4);
    vek::PageEdit(*page).SetNextSlide(foot->Id());
    ASSERT_TRUE(model.Load());
    // Derived from the record: a next slide is set, so changing the page counts as switched on.
    EXPECT_TRUE(model.ChangePage);
    EXPECT_EQ(model.Seconds, 4);
    model.Title = "Welcome";
    model.Alias = "welcome.html";
    // The top byte is not part of the stored colour: 0xFF123456 is expected as 0x123456.
    model.BackColor = 0xFF123456;
    model.TextColor = 0x000001;
    model.LinkColor = 0x0000FF;
    model.VisitedColor = 0x800080;
    // A picture already in the document goes in as the first argument; the second one, for a new
    // picture that is handed over, stays null.
    model.SetBackPicture(picture, nullptr);
    model.FixedBackground = true;
    model.AvoidSingleFrame = true;
    // Typed as text and stored as the number 3. The order text below is no number, so no change of
    // the order appears in the expected record.
    model.GroupText = "3";
    model.OrderText = "oops"; // kept as it was
    // The record keeps the opposite sense: false here is expected as SetOutOfSequence(true).
    model.InSequence = false;
    model.Footer = Edge::Here;
    model.FooterPage = foot->Id();
    model.Seconds = 9; // the slides tab was never opened: not written
    bool headWritten = false;
    model.WriteHeadHtml = [&](TVekoggetto &p) { headWritten = &p == page; };
    // The copy has to be taken before Ok, otherwise it would already contain what is being tested.
    TVekRecord expected = page->Record;
    model.Ok();
    vek::PageEdit(expected, testoHtml).SetTitle("Welcome");
    vek::PageEdit(expected, testoHtml)
        .MarkTitle(vek::TitleGiver::Author); // the author's title stays on a protected page
    vek::PageEdit(expected, testoHtml).SetExportName("welcome.html");
    vek::PageEdit(expected, testoHtml).SetBackColor(0x123456);
    vek::PageEdit(expected, testoHtml).SetTextColor(1);
    vek::PageEdit(expected, testoHtml).SetLinkColor(0xFF);
    vek::PageEdit(expected, testoHtml).SetVisitedColor(0x800080);
    vek::PageEdit(expected, testoHtml).SetBackPicture(picture->Number);
    vek::PageEdit(expected, testoHtml).SetFixedBackground(true);
    vek::PageEdit(expected, testoHtml).SetNoSingleFrame(true);
    vek::PageEdit(expected, testoHtml).SetGroup(3);
    vek::PageEdit(expected, testoHtml).SetOutOfSequence(true);
    vek::PageEdit(expected, testoHtml).SetFooterPage(foot->Id());
    EXPECT_TRUE(page->Record == expected);
    EXPECT_TRUE(headWritten);

    // Opening the tab is what allows its fields to be written. The 9 seconds entered earlier are
    // still in the model and reach the record now.
    model.OpenTab(TFpropTestoModel::Tab::More);
    model.ChangePage = false;
    model.Ok();
    // Switching the change off stores -1 as the next slide, replacing the reference to the footer
    // page set at the start.
    EXPECT_EQ(vek::Page(*page).NextSlide(), -1);
    EXPECT_EQ(vek::Page(*page).SlideDelay(), 9);
}

// A new picture stays with the model until Ok, so a cancelled dialog adds nothing to the document.
// The second part covers a model without a Page.
TEST_F(PagePropsFixture, ANewPictureIsRegisteredOnlyOnOkAndAMissingPageIsAnError)
{
    ASSERT_TRUE(model.Load());
    auto fresh = b.doc.Objects().NewObject(immagine);
    fresh->InitNew();
    // The slot count shows whether a picture was registered: it must be the same right after
    // SetBackPicture.
    const int before = b.doc.Objects().SlotCount(immagine);
    model.SetBackPicture(nullptr, std::move(fresh));
    EXPECT_EQ(b.doc.Objects().SlotCount(immagine), before);
    model.Ok();
    const std::int32_t number = vek::Page(*page).BackPicture();
    ASSERT_GE(number, 0);
    // After Ok the number in the page leads to the very object the model holds, so the picture was
    // moved into the document and not copied.
    EXPECT_EQ(b.doc.Objects().GetObject(immagine, number), model.BackPicture());

    // Page is left null. Load reports this with a message and returns false, and the caller must
    // not go on with the fields.
    TFpropTestoModel empty(&b.doc);
    ScriptedPrompter prompter;
    prompter.expectMessage("OggettoTesto NIL");
    EXPECT_FALSE(empty.Load());
}

} // namespace
