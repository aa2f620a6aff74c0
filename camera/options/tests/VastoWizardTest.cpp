// The setup wizard without widgets: the buttons at every step forwards and back, the first-run question, what
// OK writes (and what it leaves), login mode, and the links of its texts.
#include "camera/options/VastoWizard.h"
#include "camera/profiles/FtpServerList.h"
#include "testing/ScriptedPrompter.h"

#include <gtest/gtest.h>

using namespace cam;
using testing_support::ScriptedPrompter;

namespace {

// The table below expects kNext while the step is 0 to 4 and kFinish from step 5 on, where the
// button carries kWizardResultOk itself.
const TWizardButton kNext{"&Next >", false, kWizardResultNone, true, true};
const TWizardButton kFinish{"&Finish", true, kWizardResultOk, true, true};

// GoogleTest builds a new fixture for each test, so one test's changes to the profile do not reach
// another. The password goes in scrambled because the wizard unscrambles what the profile holds.
// With mark at 0 closing asks nothing; tests of the first-run question set it to 1.
struct WizardFixture : ::testing::Test {
    WizardFixture()
    {
        profile.SetFTPServer("ftp.example.com");
        profile.SetFTPDirectory("/cam");
        profile.SetFTPUserName("jsmith");
        profile.SetFTPPassword(ScramblePassword("secret"));
        profile.DeviceName = "Old camera";
    }
    TUserProfile profile;
    int mark = 0;
};

} // namespace

using SetupWizard = WizardFixture;

TEST_F(SetupWizard, NextAndBackTable)
{
    TVastoWizard w(profile, mark);
    w.Show({"Cam A", "Cam B"}, 1);
    EXPECT_EQ(w.Step, 0);
    EXPECT_EQ(w.Next, kNext);
    EXPECT_FALSE(w.Back.Enabled);
    EXPECT_EQ(w.CameraIndex, 1);

    // One press and the state expected after it. The rows form one continuous walk through a
    // single wizard, so inserting or removing a row shifts what the later ones must expect.
    struct Press {
        char Button; // 'N'ext or 'B'ack
        int Step;
        TWizardButton Next;
        bool BackEnabled;
        int Result;
    };
    const Press presses[] = {
        {'N', 1, kNext, true, kWizardResultNone},   {'N', 2, kNext, true, kWizardResultNone},
        {'B', 1, kNext, true, kWizardResultNone},   {'B', 0, kNext, false, kWizardResultNone},
        {'B', 0, kNext, false, kWizardResultNone}, // Back at the welcome text stays there
        {'N', 1, kNext, true, kWizardResultNone},   {'N', 2, kNext, true, kWizardResultNone},
        {'N', 3, kNext, true, kWizardResultNone},   {'N', 4, kNext, true, kWizardResultNone},
        {'N', 5, kFinish, true, kWizardResultNone}, {'B', 4, kNext, true, kWizardResultNone},
        {'N', 5, kFinish, true, kWizardResultNone}, {'N', 6, kFinish, true, kWizardResultOk},
    };
    int i = 0;
    for (const Press &p : presses) {
        // Failures name the row counted from 1: row 10 is the press that first turns Next into
        // Finish, and row 13 goes from step 5 to 6 and returns kWizardResultOk.
        SCOPED_TRACE(++i);
        const int result = p.Button == 'N' ? w.NextPressed() : w.BackPressed();
        EXPECT_EQ(w.Step, p.Step);
        EXPECT_EQ(w.Next, p.Next);
        EXPECT_EQ(w.Back.Enabled, p.BackEnabled);
        EXPECT_EQ(result, p.Result);
    }
}

TEST_F(SetupWizard, FirstRunCancelAsksAndAfterYesNeverAgain)
{
    mark = 1;
    TVastoWizard w(profile, mark);
    w.Show({}, -1);
    w.NextPressed();
    {
        // The answers come in this order: No and Cancel both keep the wizard open, and Yes lets it
        // close. The block ends this prompter before another is made below.
        ScriptedPrompter prompts;
        prompts.expect({.caption = kWizardCaption,
                        .text = kWizardExitQuestion,
                        .icon = plat::MsgIcon::Question,
                        .buttons = plat::MsgButtons::YesNoCancel,
                        .result = plat::IdNo});
        prompts.expect({.text = kWizardExitQuestion, .result = plat::IdCancel});
        prompts.expect({.text = kWizardExitQuestion, .result = plat::IdYes});
        EXPECT_FALSE(w.CloseQuery());
        EXPECT_EQ(w.Step, 1) << "kept open on the same page";
        EXPECT_FALSE(w.CloseQuery());
        EXPECT_TRUE(w.CloseQuery());
    }
    // The wizard works on the caller's mark, not on a copy, so Yes clears it here and the second
    // wizard below, given the same variable, starts with 0.
    EXPECT_EQ(mark, 0);
    w.Closed(kWizardResultCancel);
    EXPECT_EQ(profile.FTPServer(), "ftp.example.com");

    // The next wizard of the run closes without asking (the scripted prompter fails on any prompt).
    ScriptedPrompter none;
    TVastoWizard again(profile, mark);
    again.Show({}, -1);
    EXPECT_TRUE(again.CloseQuery());
}

TEST_F(SetupWizard, FinishingClearsTheMarkSoNothingIsAsked)
{
    mark = 1;
    TVastoWizard w(profile, mark);
    w.Show({"Cam A"}, -1);
    // Five presses go from step 0 to step 5 and the sixth finishes. The mark is checked before
    // CloseQuery is called, which shows that the finishing press itself clears it.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w.NextPressed(), kWizardResultNone);
    EXPECT_EQ(w.NextPressed(), kWizardResultOk);
    EXPECT_EQ(mark, 0);
    ScriptedPrompter none;
    EXPECT_TRUE(w.CloseQuery());
}

TEST_F(SetupWizard, OkWritesTheFiveValuesEvenFromUnvisitedPages)
{
    // ConnectionType is what the profile holds beforehand, Stored what it must hold after OK. A 5
    // is written back as 0 unless the modem choice is clicked, which makes it 1.
    struct Case {
        int ConnectionType;
        bool ClickModem;
        int Stored;
    };
    for (const Case c :
         {Case{0, false, 0}, Case{1, false, 1}, Case{5, false, 0}, Case{5, true, 1}, Case{1, false, 1}}) {
        SCOPED_TRACE(c.ConnectionType);
        // The profile carries over from case to case, so each round starts from what the last OK
        // wrote. The copy kept here shows that unscrambling and scrambling again gives the same
        // stored text.
        const std::string scrambled = profile.FTPPassword();
        profile.ConnectionType = c.ConnectionType;
        TVastoWizard w(profile, mark);
        w.Show({"Cam A", "Cam B"}, -1);
        EXPECT_EQ(w.CameraIndex, 0) << "no default camera: the first";
        EXPECT_EQ(w.Password, "secret");
        EXPECT_EQ(w.DialSettingsEnabled(), c.ConnectionType == 1);
        if (c.ClickModem)
            w.ConnectionClicked(1);
        EXPECT_EQ(w.DialSettingsEnabled(), c.ConnectionType == 1 || c.ClickModem);
        w.Closed(kWizardResultOk);
        EXPECT_EQ(profile.FTPServer(), "ftp.example.com");
        EXPECT_EQ(profile.FTPDirectory(), "/cam");
        EXPECT_EQ(profile.FTPUserName(), "jsmith");
        EXPECT_EQ(UnscramblePassword(profile.FTPPassword()), "secret");
        EXPECT_EQ(profile.FTPPassword(), scrambled) << "scrambled again the same way";
        EXPECT_EQ(profile.ConnectionType, c.Stored);
        EXPECT_EQ(profile.DeviceName, "Cam A");
    }
}

TEST_F(SetupWizard, TypedValuesAreTrimmedAndTheChosenCameraStored)
{
    TVastoWizard w(profile, mark);
    w.Show({"Cam A", "Cam B"}, 0);
    w.Server = "  ftp.other.org ";
    w.Directory = " /pub/cam ";
    w.UserName = " anna ";
    w.Password = " pw ";
    w.CameraIndex = 1;
    w.Closed(kWizardResultOk);
    EXPECT_EQ(profile.FTPServer(), "ftp.other.org");
    EXPECT_EQ(profile.FTPDirectory(), "/pub/cam");
    EXPECT_EQ(profile.FTPUserName(), "anna");
    EXPECT_EQ(UnscramblePassword(profile.FTPPassword()), "pw");
    EXPECT_EQ(profile.DeviceName, "Cam B");

    // No camera: the note shows and the device stays.
    TVastoWizard none(profile, mark);
    // The profile still says "Cam B" from the first wizard, so an OK that wrote an empty name
    // would fail the last check.
    none.Show({}, -1);
    EXPECT_TRUE(none.NoCameraNoteVisible());
    none.Closed(kWizardResultOk);
    EXPECT_EQ(profile.DeviceName, "Cam B");
}

TEST_F(SetupWizard, LoginModeHasOkAndCancelOnlyAndLeavesTheDeviceAlone)
{
    TVastoWizard w(profile, mark, true);
    w.Show({"Cam A"}, 0);
    EXPECT_FALSE(w.Cancel.Visible);
    // In login mode the two buttons change roles: Next becomes Cancel and Back becomes OK.
    // NextPressed and BackPressed then return those results and neither moves Step.
    EXPECT_EQ(w.Next, (TWizardButton{"Cancel", false, kWizardResultCancel, true, true}));
    EXPECT_EQ(w.Back, (TWizardButton{"OK", true, kWizardResultOk, true, true}));
    // The camera handed to Show is dropped, yet the note about having no camera stays hidden
    // although the list is empty.
    EXPECT_TRUE(w.Cameras.empty());
    EXPECT_FALSE(w.NoCameraNoteVisible());
    EXPECT_EQ(w.NextPressed(), kWizardResultCancel);
    EXPECT_EQ(w.BackPressed(), kWizardResultOk);
    EXPECT_EQ(w.Step, 0);
    w.UserName = "fixed";
    w.Closed(kWizardResultOk);
    EXPECT_EQ(profile.FTPUserName(), "fixed");
    EXPECT_EQ(profile.DeviceName, "Old camera");
}

TEST_F(SetupWizard, LinksOfTheTexts)
{
    TVastoWizard w(profile, mark);
    w.Show({}, -1);
    using L = TVastoWizard::TLink;
    ScriptedPrompter prompts;
    prompts.expect({.text = kWizardCaseNote, .icon = plat::MsgIcon::None, .buttons = plat::MsgButtons::Ok});
    prompts.expect({.text = kWizardCaseNote});
    EXPECT_EQ(w.LinkClicked(0, "https://www.example.com/"), L::Shell);
    EXPECT_EQ(w.LinkClicked(2, "mailto:help@example.com"), L::Shell);
    // A link's effect depends on the number passed with it: "case" works for 2 and 3 but not for
    // 1, and "next" for 0 but not for 5.
    EXPECT_EQ(w.LinkClicked(2, "case"), L::CaseNote);
    EXPECT_EQ(w.LinkClicked(3, "case"), L::CaseNote);
    EXPECT_EQ(w.LinkClicked(0, "next"), L::Next);
    EXPECT_EQ(w.LinkClicked(0, "Options"), L::Nothing);
    EXPECT_EQ(w.LinkClicked(1, "case"), L::Nothing);
    EXPECT_EQ(w.LinkClicked(5, "next"), L::Nothing);
}
