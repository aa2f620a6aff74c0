// The link commands that need no link dialog, offscreen in the writer window: links made from the selected text,
// the "(continue...)" paragraph and the click-zone items' errors, checked on the links the text then holds.
#include "document/VekKinds.h"
#include "document/VekObjects.h"
#include "document/uVekogge.h"
#include "document/uVekset.h"
#include "frames/uVekCornice.h"
#include "testing/BoxSelection.h"
#include "testing/DocumentBuilder.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "textbox/uVekTextAttributes.h"
#include "textbox/uVekboxView.h"
#include "edit/uVekTextEdit.h"
#include "write/VeksetEditor.h"
#include "writer/app/u3MainForm.h"
#include "writer/app/EditingCommands.h"
#include "writer/app/LinkCommandRules.h"
#include "writer/app/LinkCommands.h"

#include <QAction>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace writerapp;
using testing_support::DocumentBuilder;
using testing_support::ScriptedPrompter;

// The fixture saves a small book to disk, opens it in a real main form and works the link commands
// there through their actions or click handlers. What a command did is read back from the current
// edit box's model. A test calls open first, because host(), links() and box() all go through
// form.
class LinkCommands : public ::testing::Test {
protected:
    ScriptedPrompter prompts;
    std::unique_ptr<TMainForm> form;

    void open(const std::vector<std::string> &bodies)
    {
        DocumentBuilder b;
        // Bodies become pages in order: three bodies give Cover, P1 and P2, which the tests
        // address as pages 0, 1 and 2.
        for (std::size_t i = 0; i < bodies.size(); ++i)
            b.page(i == 0 ? "Cover" : "P" + std::to_string(i), bodies[i]);
        const std::string book = testing_support::testRoot() + "/links.vek";
        ASSERT_TRUE(TVeksetEditor(b.doc).SaveToFile(book));
        form = CreateMainForm({book});
        form->SettleSteps = 0;
        form->resize(900, 600);
        form->show();
    }
    void TearDown() override
    {
        // A test may have destroyed the form itself, as the scheme test does after its last case,
        // so form can be null here.
        if (form)
            form->SetModified(false);
        form.reset();
    }
    TInsiemeCornici &host() { return *form->EditorHost(); }
    TLinkCommands &links() { return *form->Links; }
    TVekbox &box()
    {
        // Looked up on each call, so that after SetMainPageNumber the tests work on the box that
        // is current then.
        TVekbox *b = testing_support::CurrentEditBox(host());
        EXPECT_NE(b, nullptr);
        return *b;
    }
    // The window's controls follow, as they do for a selection made in the focused box.
    void select(int para, int from, int to)
    {
        testing_support::SelectInBox(box(), para, from, to);
        form->Editing().UpdateTextControls();
    }
    // The link of the characters From to To of a paragraph.
    TVekoggetto *linkAt(int para, int from, int to)
    {
        // Asking for a link moves the selection, so a test that goes on to run a command has to
        // select again first.
        select(para, from, to);
        return TVekTextEditor(box().Model()).GetLink();
    }
};

TEST_F(LinkCommands, TheSelectedTextBecomesALinkWhoseKindFollowsItsScheme)
{
    struct Case {
        std::string address;
        unsigned char subtype;
    };
    const Case cases[] = {
        {"mailto:ann@example.org", static_cast<int>(vek::LinkType::Mail)},
        {"http://example.org/a", static_cast<int>(vek::LinkType::Web)},
        {"pellio:other.vek", static_cast<int>(vek::LinkType::Document)},
        {"ftp://example.org", static_cast<int>(vek::LinkType::Other)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        open({c.address + " and more"});
        const int length = static_cast<int>(c.address.size());
        select(0, 0, length);
        links().Collegamentoautoreferente1->trigger();
        TVekoggetto *link = linkAt(0, 0, length);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->Kind, internetLink);
        EXPECT_EQ(link->Subtype(), c.subtype);
        // As many characters are compared as the case gives, so an address stored with something
        // after it would still match.
        EXPECT_EQ(vek::Link(*link).Address().substr(0, c.address.size()), c.address);
        EXPECT_EQ(linkAt(0, length + 1, length + 4), nullptr) << "the rest stays plain";
        form->SetModified(false);
        // The form goes before the next case, whose open writes the same links.vek again.
        form.reset();
    }
}

TEST_F(LinkCommands, ContinueLinksTheNextLivePageOrPageZeroAfterTheBox)
{
    open({"Cover words.", "Middle words.", "Last words."});
    TVekset &doc = form->Document();

    host().SetMainPageNumber(1);
    // The caret stands inside the page's one paragraph, yet the new text is looked for in
    // paragraph 1: the words are not split.
    select(0, 3, 3);
    links().Linktofollowingpage1->trigger();
    select(1, 0, 13);
    EXPECT_EQ(TVekTextEditor(box().Model()).GetSelText(), ContinueText);
    // From page 1 the link must be page 2's own object, compared by pointer.
    EXPECT_EQ(TVekTextEditor(box().Model()).GetLink(), doc.Objects().GetObject(testoHtml, 2));

    host().SetMainPageNumber(2);
    select(0, 0, 0);
    // Page 2 is the last one, so the message is expected, but the paragraph is still made and its
    // link leads to page 0.
    prompts.expectMessage(NoFollowingPageText());
    links().Linktofollowingpage1->trigger();
    select(1, 0, 13);
    EXPECT_EQ(TVekTextEditor(box().Model()).GetSelText(), ContinueText);
    EXPECT_EQ(TVekTextEditor(box().Model()).GetLink(), doc.Objects().GetObject(testoHtml, 0));
}

TEST_F(LinkCommands, ZoneItemsWithoutAZoneSayWhichProblemAndTheAnchorItemWaitsForAnAnchor)
{
    open({"Words."});
    EXPECT_FALSE(links().Definiscicollancora1->isEnabled());
    select(0, 0, 0);
    prompts.expectMessage(ZoneProblem2Text);
    links().DefCollSpecZoneClick();
    prompts.expectMessage(ZoneProblem3Text);
    // The item was found disabled above, so its handler is called directly instead of through the
    // action.
    links().Definiscicollancora1Click();
    links().SetLastAnchorNumber(1);
    EXPECT_TRUE(links().Definiscicollancora1->isEnabled());
}
