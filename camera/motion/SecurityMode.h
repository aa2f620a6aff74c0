// The security mode: the arming count-down, the detection tick that compares consecutive frames inside the watch
// area, the alert (its picture, sound, upload and mail) and the series of pictures after it. Window-less: the
// camera, the clock, the upload, the sound and the mail are hooks, and the three timers follow the services'
// timer driver.
#pragma once

#include "camera/motion/MotionSettings.h"
#include "camera/profiles/UserProfileUnit.h"
#include "platform/DelphiMath.h"
#include "platform/Timer.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <functional>
#include <string>

namespace cam {

// The watch area (left, top, right, bottom as coordinates) as a rectangle inside a Width x Height frame.
QRect WatchRect(int left, int top, int right, int bottom, int width, int height);

// The change between two frames: for each channel the frames' absolute differences inside Watch are measured as
// (sum over the area of (difference + 1) - 1) / (Width x Height), and the three results are added. A frame of
// no pixels, frames of different sizes or an empty area measure 0. Sums are 64-bit.
std::int64_t MotionMeasure(const QImage &previous, const QImage &current, const QRect &watch);

// The alert mail as it is to go out.
struct TAlertMail {
    std::string Host, To, Subject, Message;
    std::string Attachment; // the picture's path, or empty
    std::string From;       // the sender; empty: the recipient
    std::string User;       // the server's log-in; empty: none
    std::string Password;   // in the clear, for the server only
    // Besides the system's authorities: a PEM file of authorities, and the one certificate trusted (fingerprint).
    std::string CaFile, TrustedCertificate;
};

struct TSecurityHooks {
    // A camera is connected now, or after connecting the default one.
    std::function<bool()> EnsureCamera;
    // A frame (null when the grab failed).
    std::function<QImage()> GrabFrame;
    std::function<plat::DateTime()> Now;
    // The FTP upload is free for the next picture; hands one picture to it (kind 2, its own name).
    std::function<bool()> UploadFree;
    std::function<void(const std::string &localName)> SendFile;
    std::function<void(const std::string &soundFile)> PlaySound;
    // Starts sending; Done(true) when the server took it, Done(false, why) otherwise. False when it could not
    // start.
    std::function<bool(const TAlertMail &mail, std::function<void(bool ok, const std::string &error)> done)> SendMail;
    // The live preview: shown while security mode runs.
    std::function<void(bool on)> SetPreview;
    // The switch's look: armed or not.
    std::function<void(bool armed)> SwitchLook;
};

class TSecurityMode {
public:
    TSecurityMode(TUserProfile &profile, TMotionSettings &settings);

    // The folder the alert pictures go to, with its trailing "/".
    std::string SecurityFolder;
    TSecurityHooks Hooks;

    // actToolsSecurityExecute: toggles; False when switching on failed (no camera).
    bool Execute();
    bool Checked() const { return checked_; }
    // Ends the mode from any state: all three timers stop.
    void EndSecurityMode();

    // The timers' handlers (public so a window can tick them by hand too).
    void TimerCountDownTimer();
    void TimerTimer();
    void TimerDurationTimer();
    bool MotionDetected() const;
    void RaiseSecurityAlert();
    void SendAlertEmail();

    std::uint32_t MotionTick = 0;
    int ArmCountdown = 0;
    int AlertPicturesLeft = 0;
    bool AlertActive = false;
    bool MailBusy = false;
    QImage Current, Held;

    plat::Timer Timer, TimerCountDown, TimerDuration;

    static std::string AlertFileName() { return "webcamalert.jpg"; }

private:
    void ResetLook();
    bool SaveJpeg(const QImage &picture, const std::string &name);
    void Send(const std::string &fileName);
    plat::DateTime Now() const;
    TUserProfile &Profile;
    TMotionSettings &Settings;
    bool checked_ = false;
};

} // namespace cam
