// The wizard's steps without its window: the profile it reads, the servers, the kinds and their pages, the fields,
// the page made from the fixture profile against the golden pages, and the closing questions.
#include "tessel/WizardModel.h"
#include "tessel/tests/PageTestSupport.h"
#include "tessel/tests/WizardFixture.h"

#include "camera/profiles/UserProfileUnit.h"
#include "testing/ScriptedPrompter.h"

#include <QFile>

#include <filesystem>
#include <gtest/gtest.h>

using namespace tessel;
using testing_support::ScriptedPrompter;

namespace {

// An unreadable file gives a text of its own instead of an error, so a page that was never written
// shows up as a plain mismatch against its golden text.
std::string FileBytes(const std::string &path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<unreadable>");
}

// Each test starts from a freshly written fixture profile. A test that needs another one, or none,
// replaces or removes the file before it makes its model.
class WizardTest : public ::testing::Test {
protected:
    void SetUp() override { tessel_test::WriteFixtureProfile(); }
};

// What the window shows after each click, as one line.
std::string State(const TWizardModel &m)
{
    // The panel's number is the index here, so these words must stay in the order of TPanel's
    // enumerators.
    static const char *panels[] = {"start", "page", "buddies", "done"};
    std::string s = panels[static_cast<int>(m.Panel())];
    s += m.BackEnabled ? " back" : " -";
    s += m.NextEnabled ? " next" : " -";
    s += m.UploadVisible ? " upload" : " -";
    s += m.CaptionBold ? " bold" : " plain";
    // The start step leaves the header word out, so its line has five words, "start - next -
    // plain", while later steps have six, such as "page back next - bold header".
    if (m.Step > 0)
        s += m.HeaderFieldsVisible ? " header" : " noheader";
    return s;
}

} // namespace

// The blocks are written as Default, Alpha, beta, and the names come back sorted without regard to
// case; plain byte order would put "Default" before "beta".
TEST_F(WizardTest, ReadsTheProfileAndItsServersWithoutWritingIt)
{
    // Taken before the model exists and compared after the inner block has destroyed it, so a
    // write on destruction would be caught too.
    const std::string before = FileBytes(cam::DefaultProfileFile());
    {
        TWizardModel m;
        m.FormShow();
        EXPECT_EQ(m.Content.Width, 320);
        EXPECT_EQ(m.Content.Height, 240);
        // The profile counts seconds and the page milliseconds: 30 becomes 30000.
        EXPECT_EQ(m.Content.PeriodMs, 30000);
        // The password holding "<x>" gives no server name.
        EXPECT_EQ(m.ServerNames, (std::vector<std::string>{"Alpha", "beta", "Default"}));
        EXPECT_EQ(m.Server, "Alpha");
        EXPECT_EQ(m.Target.Host, "ftp.alpha.example");
        EXPECT_EQ(m.Target.UserName, "al");
        EXPECT_EQ(m.Target.Password, "pa<x>ss");
        EXPECT_EQ(m.Target.Port, "2121");
        EXPECT_EQ(m.Folder, "www");
        EXPECT_EQ(m.Content.ImageAddress, "http://cam.example.org/webcam.jpg");
        EXPECT_TRUE(m.ChooseServer("beta"));
        // The block "beta" has an empty ImageName, for which the model puts in "webcam.jpg".
        EXPECT_EQ(m.Content.ImageAddress, "webcam.jpg");
        EXPECT_EQ(m.Folder, "");

        ScriptedPrompter prompter;
        prompter.expectMessage("Unable to locate user information \"gamma\". Try to reopen the wizard.");
        EXPECT_FALSE(m.ChooseServer("gamma"));
        // A failed choice leaves the server chosen before it in place.
        EXPECT_EQ(m.Server, "beta");
    }
    EXPECT_EQ(FileBytes(cam::DefaultProfileFile()), before);
    EXPECT_FALSE(std::filesystem::exists(cam::DefaultProfileFile() + ".bad"));
}

// With no file to read, the model still offers one server name, and showing the form does not
// create the profile.
TEST_F(WizardTest, AMissingProfileLeavesTheDefaultServer)
{
    std::filesystem::remove(cam::DefaultProfileFile());
    TWizardModel m;
    m.FormShow();
    EXPECT_EQ(m.ServerNames, (std::vector<std::string>{"Default"}));
    EXPECT_EQ(m.Server, "Default");
    EXPECT_FALSE(std::filesystem::exists(cam::DefaultProfileFile()));
}

TEST_F(WizardTest, StepsThroughEachKindsPages)
{
    struct Case {
        int kind;
        // Each letter pairs with the state at the same index, so both lists must have the same
        // length. The extra clicks test the ends: in "NNNBBB" the third N stays on "done" and the
        // last B stays on "start". Kind 2 needs one more click each way for its "buddies" panel.
        const char *clicks; // N next, B back
        std::vector<std::string> states;
    } cases[] = {
        {0,
         "NNNBBB",
         {"page back next - bold header", "done back - upload bold header", "done back - upload bold header",
          "page back next - bold header", "start - next - plain", "start - next - plain"}},
        {1,
         "NNB",
         {"page back next - bold noheader", "done back - upload bold noheader", "page back next - bold noheader"}},
        {2,
         "NNNNBBB",
         {"page back next - bold header", "buddies back next - bold header", "done back - upload bold header",
          "done back - upload bold header", "buddies back next - bold header", "page back next - bold header",
          "start - next - plain"}},
    };
    for (const Case &c : cases) {
        TWizardModel m;
        m.FormShow();
        EXPECT_EQ(State(m), "start - next - plain");
        m.ChooseKind(c.kind);
        for (std::size_t i = 0; c.clicks[i]; ++i) {
            c.clicks[i] == 'N' ? m.Next() : m.Back();
            EXPECT_EQ(State(m), c.states[i]) << "kind " << c.kind << " click " << i;
        }
        // Away from the start step this compares the caption with itself, so it only tests walks
        // that end back at the start, those of kinds 0 and 2.
        EXPECT_EQ(m.CaptionLine, m.Step == 0 ? LoadStr(kStartText) : m.CaptionLine);
    }
    TWizardModel m;
    m.ChooseKind(1);
    m.Next();
    EXPECT_EQ(m.CaptionLine, "Pop-Up HTML Page");
    EXPECT_FALSE(m.ButtonBoxVisible);
}

TEST_F(WizardTest, KindsDaraDadAndPageNamesSetTheImageAndName)
{
    TWizardModel m;
    m.FormShow();
    // "beta" is chosen because it has no image name: kind 1 then has to replace "webcam.jpg" with
    // the full address, which is the one in Alpha's block. Choosing the kind also clears
    // AddButton.
    ASSERT_TRUE(m.ChooseServer("beta"));
    EXPECT_EQ(m.Content.ImageAddress, "webcam.jpg");
    m.Content.AddButton = true;
    m.ChooseKind(1);
    EXPECT_EQ(m.Content.ImageAddress, "http://cam.example.org/webcam.jpg");
    EXPECT_EQ(m.Content.PageName, "webcam_pop.html");
    EXPECT_FALSE(m.Content.AddButton);
    {
        ScriptedPrompter prompter;
        prompter.expectMessage("You must have Dara Dad configured to use Dara Dad Image. \nTo setup Dara Dad, go to "
                               "the menu Settings > FTP Settings > Dara Dad tab.");
        m.SetDaraDad(true);
    }
    EXPECT_EQ(m.Content.ImageAddress, "http://192.0.2.7:8080");
    m.SetDaraDad(false);
    EXPECT_EQ(m.Content.ImageAddress, "http://cam.example.org/webcam.jpg");

    m.ChooseKind(0);
    // Editing raises no box; the name is judged on leaving the field, where the "*" brings the
    // error and the name falls back to kind 0's "webcam.html". An emptied field gives that name at
    // once, and "mine" gets its ".html" only on leaving.
    m.EditPageName("cam*.html");
    {
        ScriptedPrompter prompter;
        prompter.expect(
            {.kind = ScriptedPrompter::Kind::Message, .text = LoadStr(kBadNameText), .icon = plat::MsgIcon::Error});
        m.LeavePageName();
    }
    EXPECT_EQ(m.Content.PageName, "webcam.html");
    m.EditPageName("");
    EXPECT_EQ(m.Content.PageName, "webcam.html");
    m.EditPageName("mine");
    m.LeavePageName();
    EXPECT_EQ(m.Content.PageName, "mine.html");
}

TEST_F(WizardTest, MakesTheGoldenPagesFromTheProfile)
{
    TWizardModel m;
    m.FormShow();
    ScriptedPrompter prompter;
    // The answers are used up in order: background, text colour, then a cancelled text colour. The
    // third dialog opens with 0x000080, which shows that the second answer was kept.
    prompter.expectColor(0xF0E0D0).expectColor(0x000080).expectColor(std::nullopt);
    m.PickBackground();
    m.PickTextColor();
    m.PickTextColor(); // cancelled: the colour stays
    EXPECT_EQ(prompter.seen()[1].color, 0x000000u);
    EXPECT_EQ(prompter.seen()[2].color, 0x000080u);

    m.ChooseKind(0);
    m.Content.AddButton = true;
    ASSERT_TRUE(m.MakePage());
    EXPECT_EQ(FileBytes(HtmlFolder() + "webcam.html"), tessel_test::Golden("standard.html", ""));

    m.ChooseKind(1);
    // One call writes two files for this kind, the pop-up page and the page linking to it.
    ASSERT_TRUE(m.MakePage());
    EXPECT_EQ(FileBytes(HtmlFolder() + "webcam_pop.html"), tessel_test::Golden("popup.html", ""));
    EXPECT_EQ(FileBytes(HtmlFolder() + "pop_link.html"), tessel_test::Golden("pop_link.html", ""));

    m.ChooseKind(2);
    m.Content.OwnName = "Dara";
    m.Content.Buddies[0] = {"Ann", "http://ann.example.org/webcam.jpg"};
    m.Content.Buddies[1] = {"Ben", "http://ben.example.org/webcam.jpg"};
    // This row has a name but no address, and it stands between filled rows, so the golden page
    // also covers an entry that follows a gap.
    m.Content.Buddies[2] = {"Nameless row left out", ""};
    m.Content.Buddies[3] = {"Cy", "http://cy.example.org/webcam.jpg"};
    ASSERT_TRUE(m.MakePage());
    EXPECT_EQ(FileBytes(HtmlFolder() + "webcam.html"), tessel_test::Golden("buddies.html", ""));

    std::string shown;
    // Set before the click, since Next hands the code over at once for kind 3 and finishes without
    // leaving step 0.
    m.OnShowCode = [&](const std::string &code) { shown = code; };
    m.ChooseKind(0);
    m.Content.AddButton = true;
    m.ChooseKind(3);
    m.Next();
    EXPECT_TRUE(m.Done);
    EXPECT_EQ(m.Step, 0);
    EXPECT_EQ(shown, tessel_test::Golden("codeview.txt", ""));
}

TEST_F(WizardTest, ANameFromTheFieldNeverLeavesTheHtmlFolder)
{
    TWizardModel m;
    m.FormShow();
    m.EditPageName("../../escape.html"); // typed, the field never left
    ScriptedPrompter prompter;
    prompter.expect({.kind = ScriptedPrompter::Kind::Message, .text = LoadStr(kBadNameText)});
    // MakePage checks the name itself, since LeavePageName never ran; it reports the bad name,
    // falls back to the default and still makes the page.
    ASSERT_TRUE(m.MakePage());
    EXPECT_EQ(m.Content.PageName, "webcam.html");
    EXPECT_TRUE(std::filesystem::exists(HtmlFolder() + "webcam.html"));
    EXPECT_FALSE(std::filesystem::exists(HtmlFolder() + "../../escape.html"));
}

TEST_F(WizardTest, ASaveThatFailsSaysSoAndKeepsTheOldPage)
{
    TWizardModel m;
    m.FormShow();
    // "Html" is a file: the folder cannot be made.
    std::filesystem::remove_all(HtmlFolder());
    // A plain file takes the folder's name, which is only possible once the folder itself has been
    // removed.
    QFile blocker(QString::fromStdString(cam::ProgramFolder() + "Html"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScriptedPrompter prompter;
    prompter.expectMessage("Unable to save the webcam.html web file.");
    EXPECT_FALSE(m.MakePage());
    // Done stays false after a failed save, so closing the wizard would still ask.
    EXPECT_FALSE(m.Done);
}

TEST_F(WizardTest, AsksBeforeClosingWhenNothingWasMade)
{
    struct Case {
        bool done;
        int answer;
        bool closes;
    } cases[] = {{false, plat::IdNo, false}, {false, plat::IdYes, true}, {true, 0, true}};
    // The finished case scripts no question, and its answer of 0 is never used.
    for (const Case &c : cases) {
        TWizardModel m;
        m.Done = c.done;
        ScriptedPrompter prompter;
        if (!c.done)
            prompter.expectMessage("Are you sure you want to exit?", c.answer);
        EXPECT_EQ(m.CanClose(), c.closes);
    }
}

TEST_F(WizardTest, WithoutAServerTheUploadButtonTurnsOff)
{
    // The profile's default names a block that is not there.
    tessel_test::WriteFixtureProfile(tessel_test::ServerBlock("Only", "h", "u", "p", "", "21", ""), "Gone");
    // The prompter must be in place before FormShow, which already raises the message about the
    // missing block.
    ScriptedPrompter prompter;
    prompter.expectMessage("Unable to locate user information \"Gone\". Try to reopen the wizard.");
    TWizardModel m;
    m.FormShow();
    EXPECT_EQ(m.ServerNames, (std::vector<std::string>{"Only"}));
    EXPECT_EQ(m.Server, "");
    // With no server chosen, Upload makes no page but still sets Done, so the wizard can then
    // close without its question.
    m.Upload();
    EXPECT_FALSE(m.UploadEnabled);
    EXPECT_TRUE(m.Done);
    EXPECT_FALSE(std::filesystem::exists(HtmlFolder() + "webcam.html"));
}
