// The dial-up wrapper on a scripted facility: what a dial does when the line is already up, refused or started,
// how a dropped line is noticed and ended, which connection events reach the main window, and that the profile's
// current user name and password (and nothing of the password in a line) go with each dial.
#include "camera/tests/CameraTestSupport.h"
#include "camera/tests/FakeDialUp.h"

#include "camera/profiles/FtpServerList.h"
#include "platform/Services.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace cam;
using cam_test::FakeDialUp;
using Strings = std::vector<std::string>;

namespace {

// Member order matters: the profile and the scripted facility come before the wrapper because it
// is built from them. The two hooks only record their calls, so a test reads from posted and
// ftpQuits what would have gone to the main window and the FTP client.
struct RasWrapperFixture : ::testing::Test {
    RasWrapperFixture()
    {
        // With manual timers the 5 s status check runs only when Advance moves the clock, so no
        // test waits for or depends on real time.
        plat::services().Get<plat::TimerDriver>().SetManual(true);
        profile.RasConnection = "Home ISP";
        profile.RasUserName = "camuser";
        // The profile holds the scrambled form, while the fake is expected to receive the plain
        // text, so the wrapper has to unscramble it at dial time.
        profile.RasPassword = ScramblePassword("s3cret-pw");
        ras.PostEvent = [this](int state, int error) { posted.push_back({state, error}); };
        ras.QuitFtp = [this] { ++ftpQuits; };
        // The events list outlives a fixture, so lines left by an earlier test would spoil the
        // comparisons.
        EventsList().Lines.clear();
    }
    void Advance(int ms) { plat::services().Get<plat::TimerDriver>().Advance(ms); }

    TUserProfile profile;
    FakeDialUp backend;
    TRasWrapper ras{profile, backend};
    std::vector<std::pair<int, int>> posted;
    int ftpQuits = 0;
};

} // namespace

using RasWrapperDial = RasWrapperFixture;

TEST_F(RasWrapperDial, WhatOneDialDoesTable)
{
    struct Case {
        const char *Name;
        Strings ActiveNames;
        std::string Refusal;
        // The facility may hand out a connection handle and still refuse; that half-made
        // connection then has to be deactivated.
        bool HandleOnRefusal;
        Strings Lines;
        bool Activated;
        Strings Deactivated;
        bool Connected;
        // Stays at -1 when an active line made dialling needless; a dial that was attempted leaves
        // 0, even if refused.
        int DialState;
        // Path of the line this wrapper dialled and must later end; empty when the line was found
        // already up or the dial failed.
        std::string ConnectionAfter;
    };
    const std::string refused = "The modem or device of the connection is missing or busy";
    const Case cases[] = {
        {"already active",
         {"Home ISP"},
         "",
         false,
         {"Ras Info:Dialup Connection already active"},
         false,
         {},
         true,
         -1,
         ""},
        {"active under another case",
         {"Work VPN", "HOME isp"},
         "",
         false,
         {"Ras Info:Dialup Connection already active"},
         false,
         {},
         true,
         -1,
         ""},
        {"another connection active",
         {"Work VPN"},
         "",
         false,
         {"Ras Info:Dialing Home ISP..."},
         true,
         {},
         false,
         0,
         "/active/1"},
        {"nothing active", {}, "", false, {"Ras Info:Dialing Home ISP..."}, true, {}, false, 0, "/active/1"},
        {"start refused", {}, refused, false, {"Ras Error:" + refused}, true, {}, false, 0, ""},
        {"start refused after a handle was given",
         {},
         refused,
         true,
         {"Ras Error:" + refused, "Ras Info:Dialup connection disconnected by the user"},
         true,
         {"/active/1"},
         false,
         0,
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each row gets a new fake and wrapper, so the first handle is /active/1 every time. The
        // wrapper is declared second and so is destroyed first, while the fake it uses still
        // exists.
        FakeDialUp fake;
        TRasWrapper wrapper(profile, fake);
        for (const std::string &name : c.ActiveNames)
            fake.Active.push_back({"/active/other-" + name, name});
        fake.RefusalError = c.Refusal;
        fake.HandleOnRefusal = c.HandleOnRefusal;
        EventsList().Lines.clear();

        wrapper.Dial();

        EXPECT_EQ(EventsList().Lines, c.Lines);
        EXPECT_EQ(fake.Activations.size(), c.Activated ? 1u : 0u);
        EXPECT_EQ(fake.Deactivated, c.Deactivated);
        EXPECT_EQ(wrapper.Connected, c.Connected);
        EXPECT_EQ(wrapper.DialState, c.DialState);
        EXPECT_EQ(wrapper.Connection, c.ConnectionAfter);
        // A line found active belongs to whoever brought it up: hanging up leaves it alone.
        wrapper.HangUp();
        // One more deactivation is expected only if the dial left a connection: 0 + 1 for a plain
        // dial, 0 + 0 for a line found active, 1 + 0 when the refusal had already ended its
        // handle.
        EXPECT_EQ(fake.Deactivated.size(), c.Deactivated.size() + (c.ConnectionAfter.empty() ? 0 : 1));
    }
}

TEST_F(RasWrapperDial, DroppedLineIsEndedByTheOtherSideAndTheFtpConnectionIsForcedShut)
{
    ras.Dial();
    backend.Report("/active/1", kRasConnected);
    ASSERT_EQ(posted, (std::vector<std::pair<int, int>>{{kRasConnected, 0}}));
    // The report only posts an event, and the fixture merely records it, so the test itself takes
    // the step that marks the line connected and starts the status timer.
    ras.MarkConnected();
    EXPECT_TRUE(ras.StatusTimer.enabled());

    Advance(5000);
    EXPECT_EQ(ftpQuits, 0) << "a healthy line is left alone";
    backend.StatusCode = kDialUpStatusGone;
    EventsList().Lines.clear();
    // The tick at 5000 ms has passed, so the next is due at 10000: 4999 brings the clock to 9999
    // and the last millisecond fires it.
    Advance(4999);
    EXPECT_TRUE(EventsList().Lines.empty()) << "checked every 5 s, not sooner";
    Advance(1);

    EXPECT_EQ(EventsList().Lines, Strings{"Ras Info:Dialup connection disconnected by the other side"});
    EXPECT_EQ(ftpQuits, 1);
    // The handle is released even though the far end dropped the line.
    EXPECT_EQ(backend.Deactivated, Strings{"/active/1"});
    EXPECT_FALSE(ras.Connected);
    EXPECT_FALSE(ras.StatusTimer.enabled());
    EXPECT_TRUE(ras.Connection.empty());
    // Ended once: the next ticks find nothing to check.
    Advance(20000);
    EXPECT_EQ(ftpQuits, 1);
}

TEST_F(RasWrapperDial, AnotherFailingStatusIsReportedWithItsCodeAndKeepsTheLine)
{
    ras.Dial();
    ras.MarkConnected();
    backend.StatusCode = kDialUpErrorNoDevice;
    EventsList().Lines.clear();
    // The events line carries the code before the text, here 633, while LastError keeps the text
    // alone. Unlike the gone status, this one leaves the line and its timer in place.
    Advance(5000);
    EXPECT_EQ(EventsList().Lines, Strings{"Ras Error:633: The modem or device of the connection is missing or busy"});
    EXPECT_EQ(ras.LastError, "The modem or device of the connection is missing or busy");
    EXPECT_EQ(ras.Connection, "/active/1");
    EXPECT_TRUE(ras.StatusTimer.enabled());
}

TEST_F(RasWrapperDial, OnlyTheDialledLineSpeaksToTheMainWindow)
{
    ras.Dial();
    // Of the three reports just the second is posted: the first names a path that was not dialled,
    // the third arrives after HangUp.
    backend.Report("/active/other", kRasDisconnected, kDialUpErrorHungUp);
    backend.Report("/active/1", kRasDisconnected, kRasLineBusy);
    ras.HangUp();
    // The line we hung up ourselves reports its end too: the main window must not take it for a drop and redial.
    backend.Report("/active/1", kRasDisconnected, 0);
    EXPECT_EQ(posted, (std::vector<std::pair<int, int>>{{kRasDisconnected, kRasLineBusy}}));
}

// The dial parameters are read from the profile at each dial, so what the settings dialog changed is what the
// next dial uses; the password shows in no line, no error and no log.
TEST_F(RasWrapperDial, EachDialTakesTheProfilesCurrentUserAndPassword)
{
    profile.LogFile = true;
    ras.Dial();
    ras.HangUp();
    profile.RasUserName = "other";
    profile.RasPassword = ScramblePassword("n3w-pw");
    ras.Dial();
    // Set after the second dial, so that only the third is refused; its password is still passed
    // on, which lets the checks cover the error path as well.
    backend.RefusalError = "Access was denied: the user name or password was not accepted";
    ras.HangUp();
    ras.Dial();
    ASSERT_EQ(backend.Activations.size(), 3u);
    EXPECT_EQ(backend.Activations[0].UserName, "camuser");
    EXPECT_EQ(backend.Activations[0].Password, "s3cret-pw");
    EXPECT_EQ(backend.Activations[1].UserName, "other");
    EXPECT_EQ(backend.Activations[1].Password, "n3w-pw");
    EXPECT_EQ(backend.Activations[2].Password, "n3w-pw");

    const QByteArray log = camera_test::FileBytes(QString::fromStdString(EventsLogFile()));
    for (const std::string &line : EventsList().Lines) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
        EXPECT_EQ(line.find("n3w-pw"), std::string::npos) << line;
    }
    EXPECT_EQ(ras.LastError.find("n3w-pw"), std::string::npos);
    EXPECT_FALSE(log.contains("s3cret") || log.contains("n3w-pw"));
}

TEST_F(RasWrapperDial, ListingAndTheEntryEditorReportFailuresAsRasErrors)
{
    TStrings names{"stale"};
    ras.ListEntries(names);
    EXPECT_EQ(names, (Strings{"Home ISP", "Work VPN"}));

    ras.EditPhonebookEntry("work vpn");
    EXPECT_EQ(backend.EditedIds, Strings{"uuid-work"});
    ras.EditPhonebookEntry("Gone");
    EXPECT_EQ(EventsList().Lines.back(), "Ras Error:The connection is not in the system's list of connections: Gone");

    backend.EditorMissing = true;
    ras.NewPhonebookEntry();
    EXPECT_EQ(EventsList().Lines.back(), "Ras Error:The connection editor is not installed");
    EXPECT_EQ(ras.LastError, "The connection editor is not installed");

    // A failed listing empties the names rather than leaving the previous ones to be taken for
    // current.
    backend.ListError = "The network service is not running";
    ras.ListEntries(names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(EventsList().Lines.back(), "Ras Error:The network service is not running");
    // Without a list of active lines nothing is found active, and the reason is kept.
    EXPECT_TRUE(ras.FindActiveConnection("Home ISP").empty());
    EXPECT_EQ(ras.LastError, "The network service is not running");
}

TEST(RasWrapperEnd, TheLineIsHungUpWhenTheWrapperEnds)
{
    TUserProfile profile;
    profile.RasConnection = "Home ISP";
    FakeDialUp backend;
    int quits = 0;
    {
        // The inner block ends the wrapper while the fake and the counter live on, so what its
        // destructor did can be checked afterwards.
        TRasWrapper ras(profile, backend);
        ras.QuitFtp = [&] { ++quits; };
        ras.Dial();
    }
    EXPECT_EQ(backend.Deactivated, Strings{"/active/1"});
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(backend.OnStateChange) << "no event reaches a wrapper that is gone";
}
