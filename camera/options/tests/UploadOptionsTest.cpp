// The upload page's rules without widgets: the server editor's lines, the boxes the cycler and dial-up force,
// the edits' checks, the short-interval notice once, and what the address look-up shows.
#include "camera/options/UploadOptions.h"
#include "camera/profiles/FtpServerList.h"
#include "testing/ScriptedPrompter.h"

#include <gtest/gtest.h>

using namespace cam;
using testing_support::ScriptedPrompter;

namespace {

// Tests the upload page's rules on the model alone, with a ScriptedPrompter giving the answers a
// user would. A test sets up current, calls Open to build a dialog and load the page from it, then
// edits through the page and reads the result in the dialog's working copy. Because the page
// outlives the dialogs, its own state, such as Modified, carries over from one Open to the next
// within a test.
struct UploadPage : ::testing::Test {
    TUserProfile current;
    std::unique_ptr<TOptionsDialog> dialog;
    TUploadOptions page;

    // Values meant to be loaded must be in current before this call. Each call replaces the
    // dialog, so the page's plain pointer has to be set again before Load uses it.
    void Open()
    {
        dialog = std::make_unique<TOptionsDialog>(current, opUpload);
        page.Dialog = dialog.get();
        page.Load();
    }
    // Refers to the list inside the present dialog's working copy, so the reference must not be
    // kept across another Open.
    TStrings &List() { return dialog->Working->FTPServerList; }
};

} // namespace

TEST_F(UploadPage, NewAndDeleteServers)
{
    Open();
    const std::size_t before = List().size();
    ScriptedPrompter prompts;
    // The empty name is not accepted and the question comes again, so a single NewServer call uses
    // up both inputs.
    prompts.expectInput("").expectInput("Home");
    ASSERT_TRUE(page.NewServer());
    const TStrings added(List().begin() + static_cast<long>(before), List().end());
    EXPECT_EQ(added, (TStrings{"<Home>", "Location=", "Username=", "Password=", "Dir=", "Port=21", "Rename=1",
                               "Proxy=", "UseProxy=0", "ImageName=webcam.jpg", "RequireEncryption=0", "</Home>"}));
    EXPECT_EQ(dialog->Working->FTPDefaultServer, "Home");
    EXPECT_EQ(page.ServerNames.back(), "Home");
    // BlockLine is the index of the block's opening line: the new block was appended, so it starts
    // at the old size of the list.
    EXPECT_EQ(page.BlockLine, static_cast<int>(before));

    // Names are compared without regard to case, so "HOME" clashes with "Home".
    prompts.expectInput("HOME").expectMessage("\"HOME\" already is a listed name. Please select a different name.");
    EXPECT_FALSE(page.NewServer());
    // No value stands for a cancelled question: NewServer returns false and shows no message.
    prompts.expectInput(std::nullopt);
    EXPECT_FALSE(page.NewServer());

    page.SelectServer("Default");
    prompts.expectMessage("You cannot delete the \"Default\" server name.");
    EXPECT_FALSE(page.DeleteServer());

    // Deleting the first selects the new first.
    page.SelectServer("Default");
    page.SelectedServer = 0;
    page.ServerNames = {"Default", "Home"};
    prompts.expectInput("Work");
    page.NewServer();
    std::rotate(List().begin(), List().begin() + static_cast<long>(before), List().end()); // Home, Work, Default
    // The rotation went round the page, so its names must be put in the same order by hand.
    page.ServerNames = {"Home", "Work", "Default"};
    page.SelectServer("Home");
    prompts.expect(
        {.text = "Do you really want to remove \"Home\"?", .buttons = plat::MsgButtons::YesNo, .result = plat::IdYes});
    ASSERT_TRUE(page.DeleteServer());
    EXPECT_EQ(page.ServerNames, (TStrings{"Work", "Default"}));
    EXPECT_EQ(page.SelectedServer, 0);
    EXPECT_EQ(dialog->Working->FTPDefaultServer, "Work");
    EXPECT_EQ(List().front(), "<Work>");
    // Home's lines are gone, leaving Work and Default. A new block has 12 lines and so has
    // Default's, which makes 24, or twice before.
    EXPECT_EQ(List().size(), 2 * before);
}

TEST_F(UploadPage, CyclerAndDialUpDecideTheUploadBox)
{
    // The first four columns go into the profile, the other four are what the page must show after
    // Load. The type buttons follow boxEnabled and so have no column.
    const struct {
        bool ras, upload, cycler, cyclerLines;
        bool box, boxEnabled, easy, custom;
    } cases[] = {
        {false, true, false, false, true, true, true, false},
        {true, true, false, false, false, true, true, false},  // dial-up shows upload unchecked
        {false, false, true, true, true, false, false, false}, // the cycler forces upload on
        {false, false, true, false, false, true, true, false}, // no cycler lines: no cycler
    };
    for (const auto &c : cases) {
        current.RasEnabled = c.ras;
        current.FTPUploadEnable = c.upload;
        current.CameraCycler = c.cycler;
        current.CamCyclerList = c.cyclerLines ? TStrings{"Cam=Default"} : TStrings{};
        // The same page serves all the cases, so the flag is cleared for each of them.
        page.Modified = false;
        Open();
        EXPECT_EQ(page.UploadBox, c.box) << c.ras << c.cycler;
        EXPECT_EQ(page.Controls.Upload, c.boxEnabled);
        EXPECT_EQ(page.Controls.Easy, c.easy);
        EXPECT_EQ(page.Controls.Custom, c.custom);
        EXPECT_EQ(page.Controls.TypeButtons, c.boxEnabled);
    }
    // Checking the cycler on the page stores upload on.
    current.CameraCycler = false;
    current.FTPUploadEnable = false;
    // Loads the page with both settings off, so that what is checked below can come only from
    // SetBox.
    Open();
    page.SetBox(TUploadOptions::bCycler, true);
    EXPECT_TRUE(page.UploadBox);
    EXPECT_TRUE(dialog->Working->FTPUploadEnable);
    EXPECT_TRUE(dialog->Working->CameraCycler);
    EXPECT_FALSE(page.Controls.Easy || page.Controls.Custom || page.Controls.TypeButtons || page.Controls.Upload);
    EXPECT_TRUE(page.Controls.CyclerSettings);
}

TEST_F(UploadPage, EditsTable)
{
    Open();
    // Input is either corrected or refused. A width of 900 is lowered to 500 and a timeout of 5
    // raised to 10, and the focus may go; a width of 3, the port "2x1" and the name "a|b" bring
    // back the remembered "80" and hold the focus.
    const struct {
        int tag;
        const char *typed;
        const char *shown;
        bool keepFocus;
    } cases[] = {
        {TUploadOptions::eThumbWidth, "3", "80", true},
        {TUploadOptions::eThumbWidth, "900", "500", false},
        {TUploadOptions::eTimeout, "5", "10", false},
        {TUploadOptions::ePort, "2x1", "80", true},
        {TUploadOptions::eFileName, "cam.png", "cam.png", false},
        {TUploadOptions::eFileName, "a|b", "80", true},
    };
    for (const auto &c : cases) {
        page.Remembered = "80";
        ScriptedPrompter prompts;
        // Of these cases just the forbidden character brings up a message, so an answer is
        // scripted for that one alone.
        if (std::string(c.typed) == "a|b")
            prompts.expect({.kind = ScriptedPrompter::Kind::Message});
        const TLeave leave = page.Leave(c.tag, c.typed);
        EXPECT_EQ(leave.Shown, c.shown) << c.typed;
        EXPECT_EQ(leave.KeepFocus, c.keepFocus) << c.typed;
    }
    EXPECT_EQ(dialog->Working->FTPThumbnailWidth, 500);
    // The edit goes on showing "cam.png" while the stored name ends in ".jpg"; the refused "a|b"
    // after it leaves the stored name alone.
    EXPECT_EQ(dialog->Working->FTPFileName(), "cam.jpg") << "the default extension";

    // Cleared proxy text unchecks its box.
    page.SetBox(TUploadOptions::bProxy, true);
    page.Remembered = "proxy:8080";
    page.Leave(TUploadOptions::eProxy, "  ");
    EXPECT_FALSE(page.ProxyBox);
    EXPECT_FALSE(dialog->Working->ProxyServerUse());

    // The short-interval notice comes once in the page's life.
    ScriptedPrompter prompts;
    // One notice is scripted for two short intervals: 10 uses it up, and 12 is stored without
    // another.
    prompts.expect({.text = kKeepAliveNotice});
    page.Remembered = "60";
    EXPECT_EQ(page.Leave(TUploadOptions::eInterval, "10").Shown, "10");
    page.Remembered = "10";
    page.Leave(TUploadOptions::eInterval, "12");
    EXPECT_EQ(dialog->Working->FTPUploadInterval, 12);
}

TEST_F(UploadPage, LookupShowsTheAddressOnlyWhenKnown)
{
    current.IPAddress = "0.0.0.0";
    current.LocalIPPort = 8080;
    Open();
    EXPECT_EQ(page.FastCamUrl, "");
    page.LookupStarted();
    page.LookupDone("8080");
    EXPECT_EQ(page.FastCamUrl, "");

    // The look-up's result is placed in the caller's profile, not in the working copy; LookupDone
    // fetches it from there and copies it over.
    current.IPAddress = "203.0.113.9";
    ScriptedPrompter prompts;
    prompts.expect({.kind = ScriptedPrompter::Kind::Message});
    page.Modified = false;
    page.LookupDone("8080");
    EXPECT_EQ(page.FastCamUrl, "http://203.0.113.9:8080");
    EXPECT_EQ(dialog->Working->IPAddress, "203.0.113.9");
    // An address that was looked up is no edit by the user, so it must not mark the page as
    // changed.
    EXPECT_FALSE(page.Modified);
    ASSERT_EQ(prompts.seen().size(), 1u);
    EXPECT_NE(prompts.seen()[0].text.find("(ie. webcam.jpg)"), std::string::npos);
}
