// The main timer: the modes the FTP toggle chooses, the ticks of each mode with their texts, the camera cycler's
// walk through its entries, the capture requests, the dial-up events with the redial rule, and a day of ticks
// that come a little early or late, in which every listed minute fires once.
#include "camera/tests/MainTimerFakes.h"

#include "camera/profiles/Schedules.h"

#include <random>
#include <set>

using namespace cam;
using namespace cam_test;
using Strings = std::vector<std::string>;

namespace {

// CyclerEmpty means the switch is on but the list holds nothing; the tests below expect the same
// outcome for it as for CyclerOff, with the profile's switch cleared by the toggle.
enum Cycler { CyclerOff, CyclerWithList, CyclerEmpty };

void SetCycler(TUserProfile &profile, Cycler cycler)
{
    // Both fields are written for each state, so no list from an earlier setting can survive under
    // a switch that is now on.
    profile.CameraCycler = cycler != CyclerOff;
    profile.CamCyclerList = cycler == CyclerWithList ? TStrings{"Cam B=beta"} : TStrings{};
}

} // namespace

using MainTimerToggle = MainTimerFixture;

// With dial-up on the toggle always ends in "off"; only the dial-up schedule decides the mode.
TEST_F(MainTimerToggle, DialUpOnSwitchesUploadOffWhateverElseIsSet)
{
    for (bool dialEntries : {false, true})
        for (Cycler cycler : {CyclerOff, CyclerWithList, CyclerEmpty})
            for (int uploadType : {0, 1})
                for (bool uploadEntries : {false, true}) {
                    // A new profile and timer for each of the 24 combinations, because the toggle
                    // writes its decision back into the profile and a reused one would carry it
                    // into the next round.
                    TUserProfile p;
                    TMainTimer t(p, host, dialer);
                    // The new timer takes the fixture's clock; without it the first schedule tick
                    // could not be computed as 17750 ms.
                    t.Now = timer.Now;
                    p.FTPUploadInterval = 30;
                    p.RasEnabled = true;
                    p.RasConnection = "Home ISP";
                    // An entry is a day and four digits, and a further 0 marks it as switched off.
                    // "Tue09000" is therefore 09:00 switched off, and a list with nothing else
                    // counts as having no entries.
                    p.RasTimersList = dialEntries ? TStrings{"Mon0800", "Tue09000"} : TStrings{"Tue09000"};
                    SetCycler(p, cycler);
                    p.FTPUploadType = uploadType;
                    p.TimersList = uploadEntries ? TStrings{"Mon1200"} : TStrings{};
                    p.FTPUploadEnable = false;
                    status.Texts.clear();
                    t.FtpToggle();
                    // The label shows the combination when a check fails: dial entries present,
                    // CyclerEmpty, type 0 and upload entries present print as { 1, 2, 0, 1 }.
                    const std::string what =
                        ::testing::PrintToString(std::vector<int>{dialEntries, cycler, uploadType, uploadEntries});
                    EXPECT_EQ(t.Tag, dialEntries ? 0 : 1) << what;
                    // 10:15:42.250: the first schedule tick falls on 10:16:00.
                    EXPECT_EQ(t.TimerMain.interval(), dialEntries ? 17750 : 1000) << what;
                    // The timer runs here although upload is off, because the dial-up schedule
                    // still needs its minute ticks. Without a switched-on dial-up entry there is
                    // nothing to wait for and it stays stopped.
                    EXPECT_EQ(t.TimerMain.enabled(), dialEntries) << what;
                    // Dial-up itself is switched off in the profile when its schedule has no
                    // switched-on entry.
                    EXPECT_EQ(p.RasEnabled, dialEntries) << what;
                    EXPECT_FALSE(t.FtpToggleChecked) << what;
                    EXPECT_FALSE(p.FTPUploadEnable) << what;
                    EXPECT_FALSE(p.CameraCycler) << what;
                    EXPECT_EQ(status.Texts, Strings{"FTP Upload OFF|-1"}) << what;
                }
}

TEST_F(MainTimerToggle, SwitchingOnChoosesTheModeFromCyclerAndUploadType)
{
    // The rows follow one order of precedence. A cycler with entries wins and gives Tag 2 whatever
    // the upload type; otherwise type 1 with a switched-on minute gives Tag 0, the schedule;
    // whatever remains gives Tag 1, the plain interval.
    struct Case {
        Cycler cycler;
        int uploadType;
        bool uploadEntries;
        int tag, interval;
        const char *status;
        // Type 1 without a switched-on minute falls back to the interval and is rewritten to 0,
        // while the cycler rows leave the type as it was.
        int uploadTypeAfter;
        bool cyclerAfter;
    };
    const Case cases[] = {
        {CyclerOff, 0, false, 1, 30000, "Easy FTP Upload ON", 0, false},
        {CyclerOff, 0, true, 1, 30000, "Easy FTP Upload ON", 0, false},
        {CyclerOff, 1, false, 1, 30000, "Easy FTP Upload ON", 0, false},
        {CyclerOff, 1, true, 0, 17750, "Custom FTP Upload ON", 1, false},
        {CyclerWithList, 0, false, 2, 180000, "Camera Cycler FTP Upload ON", 0, true},
        {CyclerWithList, 0, true, 2, 180000, "Camera Cycler FTP Upload ON", 0, true},
        {CyclerWithList, 1, false, 2, 180000, "Camera Cycler FTP Upload ON", 1, true},
        {CyclerWithList, 1, true, 2, 180000, "Camera Cycler FTP Upload ON", 1, true},
        {CyclerEmpty, 0, false, 1, 30000, "Easy FTP Upload ON", 0, false},
        {CyclerEmpty, 0, true, 1, 30000, "Easy FTP Upload ON", 0, false},
        {CyclerEmpty, 1, false, 1, 30000, "Easy FTP Upload ON", 0, false},
        {CyclerEmpty, 1, true, 0, 17750, "Custom FTP Upload ON", 1, false},
    };
    for (const Case &c : cases) {
        TUserProfile p;
        TMainTimer t(p, host, dialer);
        t.Now = timer.Now;
        p.FTPUploadInterval = 30;
        p.CamCyclerInterval = 180;
        SetCycler(p, c.cycler);
        p.FTPUploadType = c.uploadType;
        // "Sun0000" also ends in 0 but has only the four digits of midnight, so it is switched on;
        // "Mon12000" has the fifth digit and does not count. The second list therefore holds no
        // usable minute.
        p.TimersList = c.uploadEntries ? TStrings{"Mon12000", "Sun0000"} : TStrings{"Mon12000"};
        status.Texts.clear();
        t.FtpToggle();
        const std::string what = ::testing::PrintToString(std::vector<int>{c.cycler, c.uploadType, c.uploadEntries});
        EXPECT_EQ(t.Tag, c.tag) << what;
        EXPECT_EQ(t.TimerMain.interval(), c.interval) << what;
        EXPECT_TRUE(t.TimerMain.enabled()) << what;
        EXPECT_TRUE(t.FtpToggleChecked) << what;
        EXPECT_TRUE(p.FTPUploadEnable) << what;
        EXPECT_EQ(p.FTPUploadType, c.uploadTypeAfter) << what;
        EXPECT_EQ(p.CameraCycler, c.cyclerAfter) << what;
        EXPECT_EQ(status.Texts, Strings{std::string(c.status) + "|-1"}) << what;
    }
}

TEST_F(MainTimerToggle, SwitchingOffAbortsAndTheTimerStopsAtItsNextTick)
{
    profile.CameraCycler = true;
    profile.CamCyclerList = {"Cam B=beta"};
    host.Security = true;
    // The first press switches upload on, and since security is on it has to end that first.
    timer.FtpToggle();
    EXPECT_EQ(host.Calls, Strings{"end-security"});
    host.Connected = true;
    // Cleared between the presses so that the second one is judged by its own calls alone.
    host.Calls.clear();
    timer.FtpToggle();
    EXPECT_EQ(host.Calls, (Strings{"read-server", "abort"}));
    EXPECT_EQ(timer.Tag, kIntervalMode);
    EXPECT_FALSE(profile.CameraCycler);
    EXPECT_FALSE(profile.FTPUploadEnable);
    EXPECT_EQ(status.Texts.back(), "FTP Upload OFF|-1");
    // Switching off does not stop the timer itself. The next tick finds upload off, stops the
    // timer and leaves no event line, which the lines below check.
    EXPECT_TRUE(timer.TimerMain.running());
    Advance(180000);
    EXPECT_FALSE(timer.TimerMain.running());
    EXPECT_TRUE(Events().empty());
}

TEST_F(MainTimerToggle, AKeptConnectionAnnouncesTheFirstUpload)
{
    // An interval of 10 seconds is short enough for the connection to be kept between uploads; at
    // the 30 seconds used in the mode table no announcement is expected.
    profile.FTPUploadInterval = 10;
    profile.FTPUploadEnable = true;
    timer.ApplyUploadSettings(); // the toggle is set against the profile's switch and pressed: upload goes on
    // The announcement has to come before the mode text, so that the mode text is the one left
    // standing.
    EXPECT_EQ(status.Texts, (Strings{"Upload timer will fire in 10 seconds, stand by...|13", "Easy FTP Upload ON|-1"}));
    EXPECT_EQ(FtpToggleImages(true, true).Action, 8);
    EXPECT_EQ(FtpToggleImages(false, false).Action, 8);
    EXPECT_EQ(FtpToggleImages(false, true).Menu, 8);
}

using MainTimerTicks = MainTimerFixture;

TEST_F(MainTimerTicks, IntervalTicksUploadAndSkipWhileAnUploadIsUnderWay)
{
    timer.FtpToggle();
    // Drops what the toggle itself recorded, so the checks below see only the tick.
    ClearRecords();
    Advance(30000);
    EXPECT_EQ(status.Texts, Strings{"Upload interval 30 sec timer event occuring at 12/15/2003 10:16:12 AM|13"});
    EXPECT_EQ(Events(), Strings{"Timer Info:Upload interval 30 sec timer event occuring at 12/15/2003 10:16:12 AM"});
    EXPECT_EQ(host.Calls, (Strings{"select:" + profile.FTPDefaultServer, "deliver:1"}));

    // A busy client loses this tick: the skip is written to the events and no server is selected.
    host.Busy = true;
    ClearRecords();
    Advance(30000);
    EXPECT_EQ(Events(), Strings{"Timer Info:Skipped Upload interval 30 sec timer event because FTP Upload was busy"});
    EXPECT_TRUE(host.Calls.empty());

    host.Busy = false;
    ClearRecords();
    Advance(30000);
    // Two calls are one selection and one delivery. The skipped upload is not made up for, which
    // would give more.
    EXPECT_EQ(host.Calls.size(), 2u);
}

// A tick that finds no device undoes the toggle completely: timer stopped, interval back at one
// minute, profile switch cleared and button released.
TEST_F(MainTimerTicks, NoCaptureDeviceStopsTheTimerAndUpload)
{
    timer.FtpToggle();
    host.Devices = 0;
    ClearRecords();
    Advance(30000);
    EXPECT_FALSE(timer.TimerMain.running());
    EXPECT_EQ(timer.TimerMain.interval(), 60000);
    EXPECT_FALSE(profile.FTPUploadEnable);
    EXPECT_FALSE(timer.FtpToggleChecked);
    EXPECT_TRUE(host.Calls == Strings{"read-server"});
    // Ten minutes would hold twenty ticks of 30 seconds, so the silence shows that the timer does
    // not start again by itself.
    Advance(600000);
    EXPECT_TRUE(Events().empty());
}

TEST_F(MainTimerTicks, ScheduleTicksFallOnFullMinutesAndFireListedMinutesWhenIdle)
{
    profile.FTPUploadType = 1;
    // One entry for each outcome: 10:17 fires, 10:18 is switched off by its last 0, and 10:19 is
    // listed but meets a busy client. The clock stands on Monday, 15 December 2003.
    profile.TimersList = {"Mon1017", "Mon10180", "Mon1019"};
    timer.FtpToggle();
    ClearRecords();
    // From 10:15:42.250 this reaches 10:15:59.999, one millisecond before the first tick. That
    // tick lands on 10:16:00 and finds no entry; the following ones come a minute apart.
    Advance(17749);
    EXPECT_TRUE(host.Calls.empty());
    Advance(1); // 10:16:00
    EXPECT_TRUE(host.Calls.empty());
    Advance(60000); // 10:17:00
    EXPECT_EQ(status.Texts, Strings{"Scheduled Upload timer event occuring at 12/15/2003 10:17:00 AM|13"});
    EXPECT_EQ(Events(), Strings{"Timer Info:Scheduled Upload timer event occuring at 12/15/2003 10:17:00 AM"});
    EXPECT_EQ(host.Calls, (Strings{"select:" + profile.FTPDefaultServer, "deliver:1"}));
    ClearRecords();
    Advance(60000); // 10:18, switched off
    EXPECT_TRUE(Events().empty());
    // An open connection counts as busy for a schedule tick. Unlike the interval and cycler ticks,
    // it passes over the minute without writing a skip line.
    host.Connected = true;
    Advance(60000); // 10:19, but the client is busy
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(host.Calls.empty());
}

TEST_F(MainTimerTicks, CyclerWalksItsEntriesWrapsAndSkipsWhenBusy)
{
    profile.CameraCycler = true;
    // An entry is a camera and a server joined by an equals sign. The four cover a normal pair, an
    // unknown camera, an unknown server and an entry with no server; the last two both resolve to
    // "Default".
    profile.CamCyclerList = {"Cam B=beta", "Cam Z=Alpha", "Cam C=Nowhere", "Cam A"};
    host.DefaultCamera = 2;
    timer.FtpToggle();
    ClearRecords();
    struct Step {
        bool busy;
        int camera;
        const char *server;
        Strings calls;
    };
    const Step steps[] = {
        {false, 1, "beta", {"connect:1", "select:beta", "deliver:1"}},
        {false, 2, "Alpha", {"connect:2", "select:Alpha", "deliver:1"}}, // unknown camera: the default one
        {true, 2, "Default", {}},                                        // skipped, but the walk goes on
        {false, 0, "Default", {"connect:0", "select:Default", "deliver:1"}},
        {false, 1, "beta", {"connect:1", "select:beta", "deliver:1"}}, // wrapped
    };
    for (const Step &s : steps) {
        // The flag is set before the tick it is meant for, and CyclerCamera and CyclerServer are
        // checked even on the skipped step because the walk advances before the upload is refused.
        host.Connected = s.busy;
        host.Calls.clear();
        Advance(180000);
        EXPECT_EQ(timer.CyclerCamera, s.camera);
        EXPECT_EQ(timer.CyclerServer, s.server);
        EXPECT_EQ(host.Calls, s.calls) << s.server;
    }
    const Strings lines = Events();
    // Five ticks give five lines, the skipped one included, so lines[2] belongs to the busy step.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Timer Info:Camera Cycler 180 sec timer event occuring at 12/15/2003 10:18:42 AM");
    EXPECT_EQ(lines[2], "Timer Info:Skipped Camera Cycler 180 sec timer event because FTP Upload was busy");
    // The fifth tick falls 900 seconds after 10:15:42, at 10:30:42. The last status text carries
    // -1 here, where interval and schedule ticks leave 13.
    EXPECT_EQ(status.Texts.back(), "Camera Cycler 180 sec timer event occuring at 12/15/2003 10:30:42 AM|-1");
}

TEST_F(MainTimerTicks, ACyclerCameraThatWillNotConnectUploadsNothing)
{
    profile.CameraCycler = true;
    profile.CamCyclerList = {"Cam C=beta", "Cam A=beta"};
    // Connecting fails for the whole test. The first entry therefore ends after "connect:2", with
    // no server selected, while the second needs no connecting and still uploads.
    host.ConnectOk = false;
    timer.FtpToggle();
    host.Calls.clear();
    Advance(180000);
    EXPECT_EQ(host.Calls, Strings{"connect:2"});
    host.Calls.clear();
    Advance(180000); // Cam A is the connected one already
    EXPECT_EQ(host.Calls, (Strings{"select:beta", "deliver:1"}));
}

using MainTimerRequests = MainTimerFixture;

TEST_F(MainTimerRequests, EachRequestReachesItsHandler)
{
    struct Case {
        int request;
        std::string rasConnection;
        bool ftpConnected, toggleOn;
        // At 10 seconds with the toggle on, an open connection is a kept one that the request may
        // use; at 30 it means an upload is under way and only the server selection goes through.
        int interval;
        Strings calls, dialerCalls;
    };
    profile.FTPDefaultServer = "Alpha";
    const Case cases[] = {
        {crDialup, "Home ISP", false, false, 30, {}, {"dial"}},
        {crDialup, "", false, false, 30, {}, {}},
        {crUpload, "", false, false, 30, {"select:Alpha", "deliver:1"}, {}},
        {crUpload, "", true, false, 30, {"select:Alpha"}, {}},             // "Upload Now" is disabled
        {crUpload, "", true, true, 10, {"select:Alpha", "deliver:1"}, {}}, // the kept connection is used
        {crGrabSave, "", true, true, 10, {"deliver:0"}, {}},
        {crCameraCycler, "", false, false, 30, {"select:", "deliver:1"}, {}}, // no cycler entry read yet
        {7, "Home ISP", false, false, 30, {}, {}},
    };
    for (const Case &c : cases) {
        host.Calls.clear();
        dialer.Calls.clear();
        // Set again for each case, because a dial request without a connection name switches
        // dial-up off.
        profile.RasEnabled = true;
        profile.RasConnection = c.rasConnection;
        profile.FTPUploadInterval = c.interval;
        host.Connected = c.ftpConnected;
        timer.FtpToggleChecked = c.toggleOn;
        // With the cycler's camera equal to the connected one, the cycler request asks for no
        // connection and its calls start with the selection.
        timer.CyclerCamera = host.ConnectedCamera;
        timer.PostCaptureRequest(c.request);
        EXPECT_TRUE(host.Calls.empty()); // carried out from the event loop, not inside the tick
        RunPosted();
        EXPECT_EQ(host.Calls, c.calls) << c.request;
        EXPECT_EQ(dialer.Calls, c.dialerCalls) << c.request;
        EXPECT_EQ(profile.RasEnabled, c.request != crDialup || !c.rasConnection.empty()) << c.request;
    }
}

// Upload Now waits only for a kept connection that is open; with the connection to be kept but none open (an
// untrusted certificate, a server down) it uploads, so that the user is asked or told why.
TEST_F(MainTimerRequests, UploadNowWaitsForNothingButAnOpenKeptConnection)
{
    profile.FTPUploadInterval = 10;
    // Four grabs give three deliveries: with the toggle off, with the toggle on but nothing open,
    // then none while the kept connection is open, and last the grab with 0, which does not wait
    // for it.
    timer.GrabCapture(1);
    timer.FtpToggleChecked = true;
    timer.GrabCapture(1);
    host.Connected = true;
    timer.GrabCapture(1);
    timer.GrabCapture(0);
    EXPECT_EQ(host.Calls, (Strings{"deliver:1", "deliver:1", "deliver:0"}));
}

TEST_F(MainTimerRequests, ScheduleEditsLeaveModesThatStillHaveEntries)
{
    profile.FTPUploadEnable = true;
    profile.TimersList = {"Mon0800"};
    timer.Tag = kScheduleMode;
    // The editor stands in for the dialog by changing the list in place. The only minute left is
    // switched off, so the schedule mode has nothing to fire and gives way to the interval.
    host.Editor = [](TStrings &list) { list = {"Mon08000"}; };
    timer.EditUploadTimer();
    EXPECT_EQ(timer.Tag, kIntervalMode);

    profile.RasEnabled = true;
    profile.RasTimersList = {"Mon0800"};
    // Adding an entry must leave dial-up on; emptying the list afterwards switches it off.
    host.Editor = [](TStrings &list) { list.push_back("Tue0900"); };
    timer.EditDialupTimer();
    EXPECT_TRUE(profile.RasEnabled);
    host.Editor = [](TStrings &list) { list.clear(); };
    timer.EditDialupTimer();
    EXPECT_FALSE(profile.RasEnabled);
}

using MainTimerDialup = MainTimerFixture;

TEST_F(MainTimerDialup, LineBusyRedialsUpToTheRetriesThenStops)
{
    profile.RasRetries = 3;
    // With three retries, failures one to three redial, the fourth only hangs up and resets the
    // count, and the fifth starts again at attempt 1.
    for (int i = 0; i < 5; ++i)
        timer.DialupEvent(kRasDisconnected, 676);
    EXPECT_EQ(Events(), (Strings{"Ras Info:Error 676 text", "Ras Info:Dialup  redial attempt: 1",
                                 "Ras Info:Error 676 text", "Ras Info:Dialup  redial attempt: 2",
                                 "Ras Info:Error 676 text", "Ras Info:Dialup  redial attempt: 3",
                                 "Ras Info:Error 676 text", // the fourth failure gives up
                                 "Ras Info:Error 676 text", "Ras Info:Dialup  redial attempt: 1"}));
    EXPECT_EQ(dialer.Calls,
              (Strings{"hang-up", "dial", "hang-up", "dial", "hang-up", "dial", "hang-up", "hang-up", "dial"}));
}

TEST_F(MainTimerDialup, ErrorsRedialOrHangUpByTheProfile)
{
    struct Case {
        int error;
        bool forceDrop, retry;
        bool redials;
    };
    // Errors 676 and 678 redial whichever way the two switches stand in these rows. The others
    // redial only with RasRetry on and RasForceDrop off, so 631 with both on hangs up.
    const Case cases[] = {
        {676, true, false, true},   {678, true, false, true}, {678, false, false, true}, {631, false, true, true},
        {631, false, false, false}, {631, true, true, false}, {691, false, true, true},  {691, true, false, false},
    };
    profile.RasRetries = 2;
    for (const Case &c : cases) {
        dialer.Calls.clear();
        profile.RasForceDrop = c.forceDrop;
        profile.RasRetry = c.retry;
        // One attempt of the two is used up, so a redial is still allowed and raises the count to
        // 2; hanging up for good sets it to 0.
        timer.RedialCount = 1;
        timer.DialupEvent(kRasDisconnected, c.error);
        EXPECT_EQ(dialer.Calls, c.redials ? (Strings{"hang-up", "dial"}) : Strings{"hang-up"}) << c.error;
        EXPECT_EQ(timer.RedialCount, c.redials ? 2 : 0) << c.error;
    }
}

TEST_F(MainTimerDialup, ConnectedUploadsWhenTheClientIsIdle)
{
    profile.FTPDefaultServer = "beta";
    timer.RedialCount = 2;
    timer.DialupEvent(kRasConnected, 0);
    // The upload after connecting is a posted request, so nothing reaches the host until the
    // posted work has run.
    RunPosted();
    EXPECT_EQ(timer.RedialCount, 0);
    EXPECT_EQ(dialer.Calls, Strings{"connected"});
    EXPECT_EQ(Events(), Strings{"Ras Info:Dialup connected to Home ISP"});
    EXPECT_EQ(host.Calls, (Strings{"select:beta", "deliver:1"}));

    ClearRecords();
    // With the client already connected the dialer is still told, but neither an event line nor an
    // upload follows. State 8 adds nothing to either record.
    host.Connected = true;
    timer.DialupEvent(kRasConnected, 0);
    timer.DialupEvent(8, 0); // a state in between
    RunPosted();
    EXPECT_EQ(dialer.Calls, Strings{"connected"});
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(host.Calls.empty());
}

// The wall clock and the timer disagree by up to half a second either way at every tick, as a loaded machine's
// timers do; each listed minute still fires exactly once and the switched-off one never.
TEST_F(MainTimerTicks, ADayOfJitteredTicksFiresEachListedMinuteOnce)
{
    // The fixed seed repeats the same sequence of offsets on each run, so a failure can be
    // reproduced.
    std::mt19937 random(28);
    std::uniform_int_distribution<int> spread(-500, 500);
    int jitter = 0;
    // Captured by reference, so each new value drawn in the loop shifts the clock at once.
    Jitter = [&] { return jitter; };
    Start = QDateTime(QDate(2003, 12, 14), QTime(23, 58, 17, 400)); // Sunday evening
    profile.FTPUploadType = 1;
    // Neighbouring minutes, both sides of two midnights, and a switched-off 09:30 just before a
    // listed 09:31: the places where an early or late tick could fire twice, miss a minute or take
    // the wrong one.
    profile.TimersList = {"Mon0000", "Mon0001", "Mon09300", "Mon0931", "Mon1200", "Mon2359", "Tue0000", "Sun2359"};
    std::vector<std::string> fired;
    // Records the wall clock in the form of a list entry. A delivery made while the clock still
    // showed 09:30 would be noted as Mon0930 and fail the comparison.
    host.Deliver = [&](int) { fired.push_back(plat::FormatDateTime("dddhhnn", ToDateTime(Wall()))); };
    timer.FtpToggle();
    // Twenty-four hours and five minutes after Sunday 23:58:17 is Tuesday 00:03:17, just past the
    // last listed minute.
    const std::int64_t end = 24LL * 3600 * 1000 + 5 * 60 * 1000;
    while (driver.Now() < end) {
        jitter = spread(random);
        Advance(250);
    }
    EXPECT_EQ(fired, (Strings{"Sun2359", "Mon0000", "Mon0001", "Mon0931", "Mon1200", "Mon2359", "Tue0000"}));
    EXPECT_EQ(timer.Tag, kScheduleMode);
}
