// A Monday of the camera program's timer on a fake clock, wired to a pipeline that takes its time over each upload
// and a modem that answers busy once: the dial-up schedule dials, redials and uploads when connected; the
// switched-off time never dials; later an interval upload whose slow uploads are skipped, never overlapped, until
// upload is switched off again.
#include "camera/tests/MainTimerFakes.h"

#include <algorithm>

using namespace cam;
using namespace cam_test;
using Strings = std::vector<std::string>;

namespace {

// The capture-and-upload pipeline: busy and connected from the capture to the end of the upload, which takes
// the next of Durations (in turn). Starting while busy is the fault this day must never show.
class SlowPipeline {
public:
    SlowPipeline(FakeHost &host, std::function<std::string()> clock) : host_(host), clock_(std::move(clock))
    {
        done_.setEnabled(false);
        done_.setOnTimer([this] { Finish(); });
        host_.Deliver = [this](int type) { Start(type); };
    }

    std::vector<int> Durations{20000};
    std::function<void()> OnFinished;
    Strings Uploads; // the wall-clock time of each upload's start
    int Overlaps = 0;

private:
    void Start(int type)
    {
        if (host_.Busy)
            ++Overlaps;
        Uploads.push_back(clock_());
        host_.Busy = host_.Connected = true;
        done_.setInterval(Durations[Uploads.size() % Durations.size()]);
        done_.setEnabled(true);
    }
    void Finish()
    {
        done_.setEnabled(false);
        host_.Busy = host_.Connected = false;
        if (OnFinished)
            OnFinished();
    }

    FakeHost &host_;
    std::function<std::string()> clock_;
    plat::Timer done_;
};

// The modem: each dial answers after three seconds with the next scripted error (0: connected).
class ScriptedModem {
public:
    ScriptedModem(FakeDialer &dialer, TMainTimer &timer) : timer_(timer)
    {
        answer_.setEnabled(false);
        answer_.setInterval(3000);
        answer_.setOnTimer([this] { Answer(); });
        dialer.OnDial = [this] { answer_.setEnabled(true); };
    }
    std::vector<int> Script;

private:
    void Answer()
    {
        answer_.setEnabled(false);
        const int error = next_ < Script.size() ? Script[next_++] : 678;
        if (error == 0)
            timer_.DialupEvent(kRasConnected, 0);
        else
            timer_.DialupEvent(kRasDisconnected, error);
    }
    TMainTimer &timer_;
    plat::Timer answer_;
    std::size_t next_ = 0;
};

Strings LinesWith(const Strings &lines, const std::string &part)
{
    Strings found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const std::string &line) { return line.find(part) != std::string::npos; });
    return found;
}

} // namespace

using MainTimerDay = MainTimerFixture;

TEST_F(MainTimerDay, DialUpMorningAndNoonThenAnEveningOfIntervalUploads)
{
    Start = QDateTime(QDate(2003, 12, 15), QTime(0, 0, 5));
    const auto clock = [this] { return Wall().toString("HH:mm:ss").toStdString(); };
    SlowPipeline pipeline(host, clock);
    ScriptedModem modem(dialer, timer);
    modem.Script = {676, 0, 0};
    // The line is hung up once the upload it was dialled for is done.
    pipeline.OnFinished = [this] {
        if (profile.RasEnabled)
            dialer.HangUp();
    };
    profile.FTPDefaultServer = "Alpha";
    profile.RasEnabled = true;
    profile.RasConnection = "Home ISP";
    profile.RasRetries = 2;
    profile.RasTimersList = {"Mon0800", "Mon1200", "Mon18000"};
    timer.ApplyUploadSettings();
    EXPECT_EQ(timer.Tag, kScheduleMode);

    const auto advanceTo = [this](int hour, int minute, int second) {
        const std::int64_t target = Start.msecsTo(QDateTime(Start.date(), QTime(hour, minute, second)));
        while (driver.Now() < target)
            Advance(static_cast<int>(std::min<std::int64_t>(1000, target - driver.Now())));
    };

    advanceTo(18, 29, 0);
    EXPECT_EQ(pipeline.Uploads, (Strings{"08:00:06", "12:00:03"}));
    EXPECT_EQ(dialer.Calls,
              (Strings{"dial", "hang-up", "dial", "connected", "hang-up", "dial", "connected", "hang-up"}));
    EXPECT_EQ(LinesWith(Events(), "Ras Info:"),
              (Strings{"Ras Info:Error 676 text", "Ras Info:Dialup  redial attempt: 1",
                       "Ras Info:Dialup connected to Home ISP", "Ras Info:Dialup connected to Home ISP"}));
    EXPECT_EQ(LinesWith(Events(), "Timer Info:"),
              (Strings{"Timer Info:Scheduled Dialup timer event occuring at 12/15/2003 8:00:00 AM",
                       "Timer Info:Scheduled Dialup timer event occuring at 12/15/2003 12:00:00 PM"}));
    EXPECT_EQ(host.Calls, (Strings{"read-server", "select:Alpha", "deliver:1", "select:Alpha", "deliver:1"}));

    // 18:30: dial-up off, upload every minute; every third upload takes a minute and a half.
    profile.RasEnabled = false;
    profile.FTPUploadInterval = 60;
    pipeline.Durations = {20000, 20000, 90000};
    advanceTo(18, 30, 0);
    ClearRecords();
    pipeline.Uploads.clear();
    timer.FtpToggle();
    EXPECT_EQ(status.Texts.back(), "Easy FTP Upload ON|-1");
    advanceTo(20, 30, 30);
    const std::size_t uploads = pipeline.Uploads.size();
    const std::size_t skipped =
        LinesWith(Events(), "Timer Info:Skipped Upload interval 60 sec timer event because FTP Upload was busy").size();
    EXPECT_EQ(uploads + skipped, 120u);
    EXPECT_GT(skipped, 0u);
    EXPECT_EQ(pipeline.Overlaps, 0);
    EXPECT_EQ(pipeline.Uploads.front(), "18:31:00");

    timer.FtpToggle();
    EXPECT_EQ(status.Texts.back(), "FTP Upload OFF|-1");
    const std::size_t lines = Events().size();
    advanceTo(23, 59, 59);
    EXPECT_FALSE(timer.TimerMain.running());
    EXPECT_EQ(pipeline.Uploads.size(), uploads);
    EXPECT_EQ(Events().size(), lines);
    EXPECT_EQ(std::count(dialer.Calls.begin(), dialer.Calls.end(), "dial"), 0);
}
