// The camera program's main timer: it decides when to capture and upload (a weekly schedule checked every minute,
// a fixed upload interval, or the camera cycler), posts capture requests that the main window carries out, and
// follows the dial-up connection's events with the redial rule. The FTP on/off toggle starts it and chooses its
// mode. Window-less: the window, the capture-and-upload pipeline and the dialer come in through small interfaces.
#pragma once

#include "camera/profiles/UserProfileUnit.h"
#include "platform/DelphiMath.h"
#include "platform/Timer.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cam {

// What a capture request asks for (the posted message's parameter).
enum TCaptureRequest : int { crDialup = 0, crUpload = 1, crGrabSave = 2, crCameraCycler = 3 };
// "Dialup", "Upload", "Grab/Save", "Camera Cycler"; empty for other values.
std::string CaptureRequestName(int request);
// "Easy " for the interval upload (0), "Custom " for the scheduled one (1).
std::string UploadTypeName(int uploadType);

// The timer's modes (its Tag); any other value stops it at its next tick.
inline constexpr int kScheduleMode = 0;
inline constexpr int kIntervalMode = 1;
inline constexpr int kCyclerMode = 2;

// The connection states the dial-up events report.
inline constexpr int kRasConnected = 8192;
inline constexpr int kRasDisconnected = 8193;
// Line busy and no answer: always redialled.
inline constexpr int kRasLineBusy = 676;
inline constexpr int kRasNoAnswer = 678;

// What the timer needs of the main window and of the capture-and-upload pipeline.
class TMainTimerHost {
public:
    virtual ~TMainTimerHost() = default;
    // The capture control's number of devices.
    virtual int DeviceCount() const = 0;
    // The FTP client holds a connection; scheduled and cycler events wait for it to be idle.
    virtual bool FtpConnected() const = 0;
    // A capture and upload is under way (from the capture to the last reply).
    virtual bool UploadBusy() const = 0;
    // The captions of the Cameras and Servers menus' items.
    virtual std::vector<std::string> CameraCaptions() const = 0;
    virtual std::vector<std::string> ServerNames() const = 0;
    virtual int DefaultCameraIndex() const = 0;
    virtual int ConnectedCameraIndex() const = 0;
    virtual bool ConnectCamera(int index) = 0;
    // Makes the server block of that name current.
    virtual void SelectServer(const std::string &name) = 0;
    // Starts the pipeline: 0 grab and save, 1 upload.
    virtual void CaptureAndDeliver(int captureType) = 0;
    virtual void ReadCurrentServer() = 0;
    virtual void AbortUpload() = 0;
    // Security mode, which switching FTP upload on ends.
    virtual bool SecurityOn() const { return false; }
    virtual void EndSecurity() {}
    // The toggle's checked state changed: the window shows it on its buttons and menus.
    virtual void ToggleShown(bool /*checked*/) {}
    // The schedule editor on List (changed in place on OK); True on OK.
    // Mode: kUploadSchedule or kDialUpSchedule, the list's timer.
    virtual bool EditSchedule(std::uint8_t /*mode*/, TStrings & /*list*/) { return false; }
};

// The dial-up connection as the timer uses it.
class TDialer {
public:
    virtual ~TDialer() = default;
    virtual void Dial() = 0;
    virtual void HangUp() = 0;
    // The connection reported itself connected: the dialer marks it and starts its own status watch.
    virtual void MarkConnected() = 0;
    virtual std::string EntryName() const = 0;
    // The system's text for a dial-up error code.
    virtual std::string ErrorText(int code) const = 0;
};

// The images of the toggle's action (and tool button) and of its Settings menu item.
struct TToggleImages {
    int Action, Menu;
};
TToggleImages FtpToggleImages(bool checked, bool largeIcons);

class TMainTimer {
public:
    TMainTimer(TUserProfile &profile, TMainTimerHost &host, TDialer &dialer);

    TUserProfile &Profile;
    TMainTimerHost &Host;
    TDialer &Dialer;
    // The wall clock the schedules and the status texts read.
    std::function<plat::DateTime()> Now = &plat::DateTime::now;

    plat::Timer TimerMain;
    int Tag = kScheduleMode;
    // The "FTP On/Off" toggle.
    bool FtpToggleChecked = false;
    std::int32_t RedialCount = 0;
    std::int32_t CyclerIndex = 0;
    int CyclerCamera = -1;
    std::string CyclerServer;

    void TimerMainTimer();
    // "FTP On/Off".
    void FtpToggle();
    // Applying the profile's upload page: the toggle is set against FTPUploadEnable and pressed, which starts the
    // timer at program start and after the options change.
    void ApplyUploadSettings();
    // "Upload Schedule Timer" and "Dialup Schedule Timer" of the Edit menu.
    void EditUploadTimer();
    void EditDialupTimer();

    // Queues a capture request; it is carried out from the event loop, so a tick never waits for an upload.
    void PostCaptureRequest(int request);
    void CaptureRequest(int request);
    void UploadToServer(const std::string &name);
    // "Take Picture" (0) and "Upload Now" (1).
    void GrabCapture(int captureType);
    // The dial-up connection's event: the state and the error code.
    void DialupEvent(int state, int error);

    // The first schedule tick falls on the next full minute.
    void AlignToMinute();

private:
    int MsToNextMinute() const;
    bool FtpIdle() const { return !Host.FtpConnected(); }
    bool KeepConnection() const;
    bool StartCameraCycler();
    void ChooseUploadMode();
    void SelectTimerMode();
    void FireScheduledEvent(int request, const TStrings &list);
    void ScheduleTick();
    void IntervalTick();
    void CyclerTick();
    void ReadCyclerEntry();
    void RedialStep();
    void TimerInfo(const std::string &text, int code);
    std::string NowText() const;

    // The minute a schedule was last checked in, so that no minute is checked (and fires) twice.
    std::string checkedMinute_;
    QObject requests_;
};

} // namespace cam
