/*
 * Each timer tick is handed to the handler that Tag selects, and a handler that finds work due
 * queues a capture request, which the event loop later carries out through the host. The handlers
 * and the toggle rewrite Tag, the interval and some of the profile's flags, so one tick can hand
 * over to another mode for the next. Switching on or off goes through FtpToggle, which picks the
 * mode before it changes its own flags. Dial-up events come in separately: a connection queues an
 * upload when the client is idle, a drop runs the redial rule.
 */
#include "camera/capture/MainTimer.h"

#include "camera/upload/FtpNames.h"
#include "camera/profiles/Schedules.h"
#include "camera/profiles/uEventsList.h"

#include <QMetaObject>

namespace cam {

namespace {

constexpr int kStatusPanel = 4;
constexpr int kInfoCode = 13;
constexpr int kPlainCode = -1;
constexpr int kMinuteMs = 60000;
constexpr std::size_t kMaxErrorText = 256;

// The menu item search: the first caption holding Text (exactly, letter case counts); an empty text is found
// nowhere.
int FindCaption(const std::vector<std::string> &captions, const std::string &text)
{
    // find gives position 0 for an empty text, so without this test the first caption would match.
    if (text.empty())
        return -1;
    for (std::size_t i = 0; i < captions.size(); ++i)
        if (captions[i].find(text) != std::string::npos)
            return static_cast<int>(i);
    return -1;
}

} // namespace

std::string CaptureRequestName(int request)
{
    // The names stand in the order of the TCaptureRequest values, which index them; a new request
    // needs its name at the same place and the upper bound moved.
    static const char *const names[] = {"Dialup", "Upload", "Grab/Save", "Camera Cycler"};
    return request >= crDialup && request <= crCameraCycler ? names[request] : "";
}

std::string UploadTypeName(int uploadType)
{
    return uploadType == 1 ? "Custom " : "Easy ";
}

TToggleImages FtpToggleImages(bool checked, bool largeIcons)
{
    if (checked)
        return {largeIcons ? 8 : 7, 7};
    return {largeIcons ? 9 : 8, 8};
}

// Profile, host and dialer are held by reference and must outlive the timer. It starts disabled;
// the toggle's choice of mode starts it.
TMainTimer::TMainTimer(TUserProfile &profile, TMainTimerHost &host, TDialer &dialer)
    : Profile(profile), Host(host), Dialer(dialer)
{
    TimerMain.setEnabled(false);
    TimerMain.setOnTimer([this] { TimerMainTimer(); });
}

bool TMainTimer::KeepConnection() const
{
    return cam::KeepConnection(Profile, FtpToggleChecked);
}

std::string TMainTimer::NowText() const
{
    return plat::FormatDateTime("c", Now());
}

void TMainTimer::TimerInfo(const std::string &text, int code)
{
    SetStatusText(text, kStatusPanel, code);
    AddToEventsList({"Timer Info:" + text});
}

void TMainTimer::TimerMainTimer()
{
    if (Host.DeviceCount() <= 0) {
        TimerMain.setEnabled(false);
        TimerMain.setInterval(kMinuteMs);
        if (Profile.FTPUploadEnable)
            FtpToggle();
        return;
    }
    switch (Tag) {
    case kScheduleMode: ScheduleTick(); break;
    case kIntervalMode: IntervalTick(); break;
    case kCyclerMode: CyclerTick(); break;
    default: TimerMain.setEnabled(false); break;
    }
}

void TMainTimer::AlignToMinute()
{
    // Each tick aims at the next full minute of the wall clock rather than a fixed 60 seconds on: a timer that
    // fires a little late every time would otherwise drift past a whole minute and never check it.
    TimerMain.setInterval(MsToNextMinute());
    TimerMain.setEnabled(true);
}

int TMainTimer::MsToNextMinute() const
{
    const plat::DateTime now = Now();
    // At 12:00:42.250 this is 18 * 1000 - 250 = 17750 ms. On an exact minute it is the full 60000,
    // so the result is not 0 for a normal clock time.
    return (60 - now.second) * 1000 - now.millisecond;
}

void TMainTimer::ScheduleTick()
{
    // The next tick is set before anything else, because the branches below may return early,
    // replace the interval or stop the timer.
    AlignToMinute();
    if (Profile.RasEnabled && !Profile.RasConnection.empty()) {
        FireScheduledEvent(crDialup, Profile.RasTimersList);
    } else if (Profile.FTPUploadEnable) {
        if (StartCameraCycler())
            return;
        // This may already set interval mode for the next tick; the upload schedule is still
        // checked once on this one.
        ChooseUploadMode();
        FireScheduledEvent(crUpload, Profile.TimersList);
    } else {
        TimerMain.setEnabled(false);
    }
}

void TMainTimer::FireScheduledEvent(int request, const TStrings &list)
{
    // A tick that comes early or twice in one minute must not fire that minute again.
    const plat::DateTime now = Now();
    const std::string minute = plat::FormatDateTime("yyyymmddhhnn", now);
    if (minute == checkedMinute_)
        return;
    // Marked before the tests below, so a minute that was due while the client held a connection
    // is passed over, not tried again. The date is part of the text, so the same time on another
    // day counts as new.
    checkedMinute_ = minute;
    if (!IsScheduleDue(list, now) || !FtpIdle())
        return;
    PostCaptureRequest(request);
    TimerInfo("Scheduled " + CaptureRequestName(request) + " timer event occuring at " + NowText(), kInfoCode);
    TimerMain.setEnabled(true);
}

void TMainTimer::IntervalTick()
{
    if (!Profile.FTPUploadEnable) {
        if (!StartCameraCycler())
            TimerMain.setEnabled(false);
        return;
    }
    // Set anew on every tick, so a changed FTPUploadInterval takes effect from the next one
    // without pressing the toggle.
    TimerMain.setInterval(Profile.FTPUploadInterval * 1000);
    const std::string seconds = std::to_string(Profile.FTPUploadInterval);
    // A capture posted while the last one is still being stored would rewrite the file on its way out.
    if (Host.UploadBusy()) {
        TimerInfo("Skipped Upload interval " + seconds + " sec timer event because FTP Upload was busy", kInfoCode);
        return;
    }
    TimerInfo("Upload interval " + seconds + " sec timer event occuring at " + NowText(), kInfoCode);
    PostCaptureRequest(crUpload);
}

void TMainTimer::CyclerTick()
{
    if (Profile.RasEnabled && !Profile.RasConnection.empty()) {
        if (Profile.FTPUploadEnable)
            FtpToggle();
        // Set after the toggle, since SelectTimerMode chooses interval mode when no dial-up entry
        // is enabled. The next schedule tick then sorts out what is left to do.
        Tag = kScheduleMode;
        return;
    }
    if (!Profile.CameraCycler || Profile.CamCyclerList.empty()) {
        ChooseUploadMode();
        return;
    }
    // The index runs one past the end after the last entry, and the list may have become shorter
    // since. With three entries the turns are 0, 1, 2, and then 3 is brought back to 0.
    if (CyclerIndex < 0 || static_cast<std::size_t>(CyclerIndex) >= Profile.CamCyclerList.size())
        CyclerIndex = 0;
    ReadCyclerEntry();
    // The turn moves on even when the client is busy below, so a skipped entry waits for the next
    // round.
    ++CyclerIndex;
    const std::string seconds = std::to_string(TimerMain.interval() / 1000);
    if (FtpIdle()) {
        TimerInfo("Camera Cycler " + seconds + " sec timer event occuring at " + NowText(), kPlainCode);
        PostCaptureRequest(crCameraCycler);
    } else {
        TimerInfo("Skipped Camera Cycler " + seconds + " sec timer event because FTP Upload was busy", kPlainCode);
    }
}

void TMainTimer::ReadCyclerEntry()
{
    // An entry reads "camera=server": "Porch=Home" gives camera "Porch" and server "Home". Without
    // "=" the whole entry is the camera and the server becomes "Default". The camera is matched as
    // part of a caption, so "Cam 1" also finds "Cam 10" if that comes first.
    const std::string &entry = Profile.CamCyclerList[static_cast<std::size_t>(CyclerIndex)];
    const std::size_t equals = entry.find('=');
    const std::string camera = entry.substr(0, equals);
    const std::string server = equals == std::string::npos ? std::string() : entry.substr(equals + 1);
    CyclerCamera = FindCaption(Host.CameraCaptions(), camera);
    if (CyclerCamera < 0)
        CyclerCamera = Host.DefaultCameraIndex();
    CyclerServer = FindCaption(Host.ServerNames(), server) >= 0 ? server : "Default";
}

// Changes nothing when it returns false. On success it sets mode and interval but does not enable
// the timer; SelectTimerMode does that itself.
bool TMainTimer::StartCameraCycler()
{
    if (!Profile.CameraCycler || Profile.CamCyclerList.empty())
        return false;
    TimerMain.setInterval(Profile.CamCyclerInterval * 1000);
    Tag = kCyclerMode;
    return true;
}

void TMainTimer::ChooseUploadMode()
{
    if (Profile.FTPUploadType == 1 && CountEnabledScheduleEntries(Profile.TimersList) > 0) {
        Tag = kScheduleMode;
        TimerMain.setInterval(MsToNextMinute());
        return;
    }
    // The fallback is written to the profile too, so a custom upload without enabled entries stays
    // an interval upload afterwards.
    Profile.FTPUploadType = 0;
    Tag = kIntervalMode;
    TimerMain.setInterval(Profile.FTPUploadInterval * 1000);
}

void TMainTimer::SelectTimerMode()
{
    if (Profile.RasEnabled) {
        if (CountEnabledScheduleEntries(Profile.RasTimersList) > 0) {
            Tag = kScheduleMode;
            AlignToMinute();
        } else {
            Tag = kIntervalMode;
            Profile.RasEnabled = false;
        }
        return;
    }
    // FtpToggle calls this before it changes the toggle, so a checked toggle means upload is being
    // switched off. The next interval tick finds upload and cycler off and stops the timer.
    if (FtpToggleChecked) {
        Tag = kIntervalMode;
        return;
    }
    if (StartCameraCycler()) {
        TimerMain.setEnabled(true);
        return;
    }
    // Cleared because the cycler could not start; otherwise the toggle's status text would still
    // name it.
    Profile.CameraCycler = false;
    if (Profile.FTPUploadType != 1 || CountEnabledScheduleEntries(Profile.TimersList) == 0)
        Profile.FTPUploadType = 0;
    if (Profile.FTPUploadType == 0) {
        Tag = kIntervalMode;
        TimerMain.setInterval(Profile.FTPUploadInterval * 1000);
        TimerMain.setEnabled(true);
    } else {
        Tag = kScheduleMode;
        AlignToMinute();
    }
}

void TMainTimer::FtpToggle()
{
    // With dial-up on, the toggle always switches upload off: the timer then serves the dial-up schedule.
    const bool wasOn = FtpToggleChecked || Profile.RasEnabled;
    // Must come after wasOn is taken, since it can clear RasEnabled, and before FtpToggleChecked
    // changes, since it reads the old state.
    SelectTimerMode();
    if (wasOn) {
        Profile.CameraCycler = false;
        Profile.FTPUploadEnable = false;
        FtpToggleChecked = false;
        Host.ReadCurrentServer();
        if (Host.FtpConnected())
            Host.AbortUpload();
    } else {
        Profile.FTPUploadEnable = true;
        FtpToggleChecked = true;
        if (KeepConnection())
            SetStatusText("Upload timer will fire in " + std::to_string(Profile.FTPUploadInterval) +
                              " seconds, stand by...",
                          kStatusPanel, kInfoCode);
    }
    std::string status;
    if (FtpToggleChecked) {
        if (Host.SecurityOn())
            Host.EndSecurity();
        status = (Profile.CameraCycler ? std::string("Camera Cycler ") : UploadTypeName(Profile.FTPUploadType)) +
                 "FTP Upload ON";
    } else {
        status = "FTP Upload OFF";
    }
    Host.ToggleShown(FtpToggleChecked);
    SetStatusText(status, kStatusPanel, kPlainCode);
}

void TMainTimer::ApplyUploadSettings()
{
    // The toggle is set to the opposite so that pressing it lands on the wanted state: with
    // FTPUploadEnable true it goes from unchecked to checked. With dial-up on, the press switches
    // upload off either way.
    FtpToggleChecked = !Profile.FTPUploadEnable;
    FtpToggle();
}

void TMainTimer::EditUploadTimer()
{
    Host.EditSchedule(kUploadSchedule, Profile.TimersList);
    // Checked whether or not the editor was cancelled. Only the mode changes here; the next
    // interval tick sets the interval.
    if (CountEnabledScheduleEntries(Profile.TimersList) == 0 && !Profile.RasEnabled && Profile.FTPUploadEnable)
        Tag = kIntervalMode;
}

void TMainTimer::EditDialupTimer()
{
    Host.EditSchedule(kDialUpSchedule, Profile.RasTimersList);
    if (CountEnabledScheduleEntries(Profile.RasTimersList) == 0)
        Profile.RasEnabled = false;
}

void TMainTimer::PostCaptureRequest(int request)
{
    // requests_ is the context object: Qt runs the call in its thread and drops calls still queued
    // when it is destroyed, so none reaches a timer that is gone.
    QMetaObject::invokeMethod(
        &requests_, [this, request] { CaptureRequest(request); }, Qt::QueuedConnection);
}

void TMainTimer::CaptureRequest(int request)
{
    switch (request) {
    case crDialup:
        if (!Profile.RasConnection.empty())
            Dialer.Dial();
        else
            Profile.RasEnabled = false;
        break;
    case crUpload: UploadToServer(Profile.FTPDefaultServer); break;
    case crGrabSave: GrabCapture(0); break;
    case crCameraCycler:
        // CyclerCamera and CyclerServer are read now, not when the request was queued. A camera
        // that fails to connect loses this upload; the cycler goes on at its next tick.
        if (Host.ConnectedCameraIndex() != CyclerCamera) {
            if (Host.ConnectCamera(CyclerCamera))
                UploadToServer(CyclerServer);
        } else {
            UploadToServer(CyclerServer);
        }
        break;
    default: break;
    }
}

void TMainTimer::UploadToServer(const std::string &name)
{
    Host.SelectServer(name);
    if (KeepConnection())
        Host.CaptureAndDeliver(1);
    else if (FtpIdle()) // "Upload Now" is enabled only while the client is idle
        GrabCapture(1);
}

void TMainTimer::GrabCapture(int captureType)
{
    // Upload Now adds nothing to a kept connection that is open: its next tick uploads on it. With none open (a
    // certificate still to be trusted, a server down) it is the user's one way to the question or the reason.
    if (captureType == 1 && KeepConnection() && !FtpIdle())
        return;
    Host.CaptureAndDeliver(captureType);
}

void TMainTimer::DialupEvent(int state, int error)
{
    if (state == kRasConnected) {
        RedialCount = 0;
        Dialer.MarkConnected();
        if (FtpIdle()) {
            AddToEventsList({"Ras Info:Dialup connected to " + Dialer.EntryName()});
            PostCaptureRequest(crUpload);
        }
    } else if (state == kRasDisconnected) {
        AddToEventsList({"Ras Info:" + Dialer.ErrorText(error).substr(0, kMaxErrorText)});
        // Busy and no answer redial whatever the profile says; other errors only with RasRetry on
        // and RasForceDrop off.
        if (error == kRasLineBusy || error == kRasNoAnswer || (!Profile.RasForceDrop && Profile.RasRetry)) {
            RedialStep();
        } else {
            Dialer.HangUp();
            RedialCount = 0;
        }
    }
}

void TMainTimer::RedialStep()
{
    // The line is dropped before each new attempt and also when giving up. With RasRetries at 3,
    // three drops in a row dial again as attempts 1 to 3; the fourth only hangs up and resets the
    // count.
    Dialer.HangUp();
    if (RedialCount < Profile.RasRetries) {
        Dialer.Dial();
        ++RedialCount;
        AddToEventsList({"Ras Info:Dialup  redial attempt: " + std::to_string(RedialCount)});
    } else {
        RedialCount = 0;
    }
}

} // namespace cam
