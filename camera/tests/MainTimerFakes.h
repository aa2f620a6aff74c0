// The main timer's surroundings for tests: a window and pipeline that record what they are asked, a dialer
// likewise, a wall clock that follows the manual timer driver (with a jitter a test may script), and the status
// line the timer writes to.
#pragma once

#include "camera/profiles/CameraServices.h"
#include "camera/capture/MainTimer.h"
#include "platform/Timer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace cam_test {

struct FakeHost : cam::TMainTimerHost {
    int Devices = 2;
    bool Connected = false;
    bool Busy = false;
    bool ConnectOk = true;
    bool Security = false;
    int DefaultCamera = 0;
    int ConnectedCamera = 0;
    std::vector<std::string> Cameras{"Cam A (USB)", "Cam B (USB)", "Cam C (USB)"};
    std::vector<std::string> Servers{"Alpha", "beta", "Default"};
    // What the schedule editor leaves in the list it is given.
    std::function<void(cam::TStrings &)> Editor;
    // Every request, in order: "select:Alpha", "deliver:1", "connect:2", "read-server", "abort", "end-security".
    std::vector<std::string> Calls;
    // The pipeline behind CaptureAndDeliver; unset: nothing but the record.
    std::function<void(int)> Deliver;

    int DeviceCount() const override { return Devices; }
    bool FtpConnected() const override { return Connected; }
    bool UploadBusy() const override { return Busy; }
    std::vector<std::string> CameraCaptions() const override { return Cameras; }
    std::vector<std::string> ServerNames() const override { return Servers; }
    int DefaultCameraIndex() const override { return DefaultCamera; }
    int ConnectedCameraIndex() const override { return ConnectedCamera; }
    bool ConnectCamera(int index) override
    {
        Calls.push_back("connect:" + std::to_string(index));
        if (ConnectOk)
            ConnectedCamera = index;
        return ConnectOk;
    }
    void SelectServer(const std::string &name) override { Calls.push_back("select:" + name); }
    void CaptureAndDeliver(int captureType) override
    {
        Calls.push_back("deliver:" + std::to_string(captureType));
        if (Deliver)
            Deliver(captureType);
    }
    void ReadCurrentServer() override { Calls.push_back("read-server"); }
    void AbortUpload() override { Calls.push_back("abort"); }
    bool SecurityOn() const override { return Security; }
    void EndSecurity() override
    {
        Calls.push_back("end-security");
        Security = false;
    }
    bool EditSchedule(std::uint8_t /*mode*/, cam::TStrings &list) override
    {
        if (Editor)
            Editor(list);
        return static_cast<bool>(Editor);
    }
};

struct FakeDialer : cam::TDialer {
    std::string Entry = "Home ISP";
    // "dial", "hang-up", "connected".
    std::vector<std::string> Calls;
    std::function<void()> OnDial;
    void Dial() override
    {
        Calls.push_back("dial");
        if (OnDial)
            OnDial();
    }
    void HangUp() override { Calls.push_back("hang-up"); }
    void MarkConnected() override { Calls.push_back("connected"); }
    std::string EntryName() const override { return Entry; }
    std::string ErrorText(int code) const override { return "Error " + std::to_string(code) + " text"; }
};

struct RecordingStatusLine : cam::TStatusLine {
    std::vector<std::string> Texts; // "text|code" of panel 4
    int PanelCount() const override { return 6; }
    void SetPanel(int panel, const std::string &text, int code) override
    {
        if (panel == 4)
            Texts.push_back(text + "|" + std::to_string(code));
    }
};

inline plat::DateTime ToDateTime(const QDateTime &moment)
{
    plat::DateTime out;
    out.year = moment.date().year();
    out.month = moment.date().month();
    out.day = moment.date().day();
    out.hour = moment.time().hour();
    out.minute = moment.time().minute();
    out.second = moment.time().second();
    out.millisecond = moment.time().msec();
    return out;
}

// A timer, its host and dialer, the manual timer driver and a wall clock that starts at Start and moves with the
// driver (plus Jitter, read at every look at the clock).
class MainTimerFixture : public ::testing::Test {
protected:
    MainTimerFixture()
    {
        driver.SetManual(true);
        cam::CameraCore().StatusLine = &status;
        timer.Now = [this] { return ToDateTime(Wall()); };
        profile.FTPUploadInterval = 30;
        profile.CamCyclerInterval = 180;
    }
    ~MainTimerFixture() override { cam::CameraCore().StatusLine = nullptr; }

    QDateTime Wall() const { return Start.addMSecs(driver.Now() + (Jitter ? Jitter() : 0)); }
    // Moves time on and carries out the capture requests posted on the way.
    void Advance(int ms)
    {
        driver.Advance(ms);
        QCoreApplication::sendPostedEvents();
    }
    void RunPosted() { QCoreApplication::sendPostedEvents(); }
    const std::vector<std::string> &Events() { return cam::CameraCore().Events.Lines; }
    void ClearRecords()
    {
        host.Calls.clear();
        dialer.Calls.clear();
        status.Texts.clear();
        cam::CameraCore().Events.Lines.clear();
    }

    // Monday 15 December 2003, 10:15:42.250.
    QDateTime Start{QDate(2003, 12, 15), QTime(10, 15, 42, 250)};
    std::function<int()> Jitter;
    plat::TimerDriver &driver = plat::services().Get<plat::TimerDriver>();
    RecordingStatusLine status;
    FakeHost host;
    FakeDialer dialer;
    cam::TUserProfile profile;
    cam::TMainTimer timer{profile, host, dialer};
};

} // namespace cam_test
