// The dial-up settings without widgets: the dial-up timer's switch against upload, the retries edit's rules,
// the connection choice and what depends on it, the password kept scrambled, and the schedules.
#include "camera/tests/FakeDialUp.h"

#include "camera/dialup/DialUpOptions.h"
#include "camera/profiles/FtpServerList.h"
#include "testing/ScriptedPrompter.h"

#include <gtest/gtest.h>

using namespace cam;
using cam_test::FakeDialUp;

namespace {

// Checks the dial-up settings logic by calling it directly and then reading the profile, with the
// fake backend in place of the system. The options work on the same profile that the wrapper
// refers to, so whatever a call stores shows at once in `profile`. The members are declared in the
// order they depend on each other: the wrapper keeps references to the profile and the backend,
// and the options are built on the wrapper. `Changed` stays set once a call sets it, so tests that
// need a fresh answer clear it first.
struct DialUpOptionsFixture : ::testing::Test {
    DialUpOptionsFixture()
    {
        // Differs from the fake's "Home ISP" in letter case alone, so a case-sensitive lookup
        // would leave nothing selected.
        profile.RasConnection = "home isp";
        profile.RasRetries = 5;
    }
    TUserProfile profile;
    FakeDialUp backend;
    TRasWrapper ras{profile, backend};
    TDialUpOptions options{profile, ras};
};

} // namespace

using DialUpOptions = DialUpOptionsFixture;

TEST_F(DialUpOptions, SwitchingTheTimerOnSwitchesUploadOffAndSaysSo)
{
    profile.FTPUploadEnable = true;
    {
        // Kept in its own block so that this script ends before the second prompter below is
        // created.
        testing_support::ScriptedPrompter prompts;
        prompts.expect(
            {.text = kDialUpTimerNotice, .icon = plat::MsgIcon::Information, .buttons = plat::MsgButtons::Ok});
        options.SetTimerEnabled(true);
    }
    EXPECT_TRUE(profile.RasEnabled);
    EXPECT_FALSE(profile.FTPUploadEnable);
    EXPECT_TRUE(options.Changed);

    // Off again: no box, and upload stays as the user leaves it.
    profile.FTPUploadEnable = true;
    testing_support::ScriptedPrompter quiet;
    options.SetTimerEnabled(false);
    EXPECT_FALSE(profile.RasEnabled);
    EXPECT_TRUE(profile.FTPUploadEnable);
}

// Refused text brings back the entered text and keeps the focus, while a number out of range is
// moved to the nearer limit and let go: "25" becomes 20 and "0" becomes 1. `Changed` follows the
// stored number, so "5" over 5 leaves it unset.
TEST_F(DialUpOptions, RetriesEditTable)
{
    struct Case {
        std::string Entered, Now, Shown;
        bool KeepFocus;
        int Stored;
        bool Changed;
    };
    const Case cases[] = {
        {"5", "abc", "5", true, 5, false}, // letters (pasted) are refused
        {"5", "", "5", true, 5, false},    // an emptied box is put back
        {"5", "-3", "5", true, 5, false},  // no sign
        {"5", "25", "20", false, 20, true},
        {"5", "0", "1", false, 1, true},
        {"5", " 7 ", "7", false, 7, true},
        {"5", "5", "5", false, 5, false},
        {"5", "99999999999", "5", true, 5, false}, // beyond 32 bits
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Entered + " -> [" + c.Now + "]");
        profile.RasRetries = 5;
        // One options object serves all the rows; without this the "25" row would leave `Changed`
        // set for the later rows that expect False.
        options.Changed = false;
        const TDialUpOptions::TLeave result = options.LeaveRetries(c.Entered, c.Now);
        EXPECT_EQ(result.Shown, c.Shown);
        EXPECT_EQ(result.KeepFocus, c.KeepFocus);
        EXPECT_EQ(profile.RasRetries, c.Stored);
        EXPECT_EQ(options.Changed, c.Changed);
    }
    // Backspace has to pass the key filter or typed digits could not be deleted. A space is
    // refused as a key, yet " 7 " in the table is accepted on leaving, since pasted text does not
    // come through the keys.
    for (char key : std::string("0123456789\b"))
        EXPECT_TRUE(TDialUpOptions::RetriesKeyAccepted(key)) << int(key);
    for (char key : std::string("aZ -+.\t"))
        EXPECT_FALSE(TDialUpOptions::RetriesKeyAccepted(key)) << int(key);
    // The arrows stay within 1 to 20 too.
    profile.RasRetries = 20;
    // The argument is the wanted number, not a difference: 21 is held at 20, and 0 gives 1
    // although the profile stands at 20.
    options.RetriesStep(21);
    EXPECT_EQ(profile.RasRetries, 20);
    options.RetriesStep(0);
    EXPECT_EQ(profile.RasRetries, 1);
}

TEST_F(DialUpOptions, ConnectionChoiceAndWhatDependsOnIt)
{
    options.Fill();
    EXPECT_EQ(options.Connections, (TStrings{"Home ISP", "Work VPN"}));
    EXPECT_EQ(options.Selected, 0) << "found under another letter case";
    EXPECT_TRUE(options.SelectionDependentEnabled());

    options.ChooseConnection(0);
    EXPECT_FALSE(options.Changed) << "the same name in another case is no change";
    EXPECT_EQ(profile.RasConnection, "home isp");
    options.ChooseConnection(1);
    EXPECT_TRUE(options.Changed);
    EXPECT_EQ(profile.RasConnection, "Work VPN");

    // Written past the options, so `Fill` has to run again before `Selected` can drop to -1.
    profile.RasConnection = "Gone";
    options.Fill();
    EXPECT_EQ(options.Selected, -1);
    EXPECT_FALSE(options.SelectionDependentEnabled());
    // Properties does nothing without a choice.
    options.EditConnection();
    EXPECT_TRUE(backend.EditedIds.empty());

    options.ChooseConnection(1);
    // Added behind the options' back: the list grows from two names to three only if
    // `EditConnection` reads the entries again.
    backend.Entries.push_back({"Zeta", "uuid-zeta", ""});
    options.EditConnection();
    EXPECT_EQ(backend.EditedIds, TStrings{"uuid-work"});
    EXPECT_EQ(options.Connections.size(), 3u) << "listed again after the editor";
    EXPECT_EQ(options.Selected, 1);
}

TEST_F(DialUpOptions, EditsStoreOnlyChangesAndThePasswordScrambled)
{
    // The new text is trimmed before it is compared, so " cam " equals the entered "cam" and
    // nothing is marked.
    options.LeaveUserName("cam", " cam ");
    EXPECT_FALSE(options.Changed);
    options.LeaveUserName("cam", "newcam ");
    EXPECT_EQ(profile.RasUserName, "newcam");
    options.LeavePassword("", " pw1 ");
    EXPECT_NE(profile.RasPassword, "pw1");
    EXPECT_EQ(UnscramblePassword(profile.RasPassword), "pw1");
    EXPECT_TRUE(options.Changed);
}

TEST_F(DialUpOptions, SchedulesMarkChangedOnOkAndAnEmptiedScheduleSwitchesTheTimerOff)
{
    options.AddSchedule = [](TStrings &list) {
        list.push_back("Mon0800");
        return true;
    };
    // Captured by reference, so setting it to 0 later changes what the same editor reports. The
    // list it returns is the same both times, which shows that the count, not the length of the
    // list, switches the timer off.
    int enabled = 1;
    options.EditSchedule = [&](TStrings &list, int &count) {
        list = {"Mon08000"};
        count = enabled;
        return true;
    };
    options.CreateSchedule();
    EXPECT_EQ(profile.RasTimersList, TStrings{"Mon0800"});
    EXPECT_TRUE(options.Changed);

    profile.RasEnabled = true;
    options.ViewSchedule();
    EXPECT_TRUE(profile.RasEnabled);
    enabled = 0;
    options.ViewSchedule();
    EXPECT_FALSE(profile.RasEnabled);
    // A cancelled editor changes nothing.
    options.Changed = false;
    options.EditSchedule = [](TStrings &, int &) { return false; };
    options.ViewSchedule();
    EXPECT_FALSE(options.Changed);
}
