/*
 * Runs the security mode as a small state machine on three timers: a count-down arms it, a
 * detection tick compares pairs of frames, and a series timer takes pictures after an alert.
 * Execute starts the count-down, whose end enables the detection timer; a detected change raises
 * the alert, which saves, sounds, uploads, starts the series and mails. AlertActive blocks new
 * alerts until the series has run out. Current is the latest frame, shared by detection, the alert
 * picture and the series, while Held keeps the first frame of a pair. Camera, upload, sound and
 * mail are reached through Hooks, which the owner fills in.
 */
#include "camera/motion/SecurityMode.h"
#include "camera/profiles/Passwords.h"

#include "camera/profiles/FtpServerList.h"
#include "camera/profiles/ImagXUtils.h"
#include "camera/profiles/uEventsList.h"
#include "platform/HookSlots.h"
#include "platform/JpegWriter.h"
#include "platform/Prompter.h"
#include "platform/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>

namespace cam {

namespace {

constexpr int kStatusPanel = 4;
constexpr int kCodePlain = -1;
constexpr int kCodeDetecting = 13;
constexpr int kCodeAlert = 14;
// Keeps the 32-bit tick from overflowing. Tick 2000000001 is odd: it compares, resets to 0 and is
// counted on to 1, so Held survives and the next tick compares with the same frame again.
constexpr std::uint32_t kTickWrap = 2000000000u;

void Status(const std::string &text, int code)
{
    SetStatusText(text, kStatusPanel, code);
}

std::string ArmingText(int seconds)
{
    return "Armimg Security Mode in " + std::to_string(seconds) + " seconds...";
}

// Asks until an answer is given; nothing when the user cancels.
std::optional<std::string> AskUntilGiven(const std::string &caption)
{
    while (true) {
        // The answer goes into the mail as typed (the mail carries UTF-8); it is not kept.
        plat::InputRequest ask{caption, "Please select the " + caption, ""};
        ask.utf8 = true;
        std::optional<std::string> answer = plat::prompter().input(ask);
        if (!answer || !answer->empty())
            return answer;
    }
}

} // namespace

// Each edge is clamped into the frame on its own: 0, 0, 400, 50 in a 320 x 240 frame gives a 320 x
// 50 rectangle. The inner max keeps the upper bound from going below 0, which std::clamp does not
// allow. Swapped or equal edges give an empty rectangle.
QRect WatchRect(int left, int top, int right, int bottom, int width, int height)
{
    const int l = std::clamp(left, 0, std::max(width, 0));
    const int t = std::clamp(top, 0, std::max(height, 0));
    const int r = std::clamp(right, 0, std::max(width, 0));
    const int b = std::clamp(bottom, 0, std::max(height, 0));
    if (r <= l || b <= t)
        return {};
    return QRect(l, t, r - l, b - t);
}

// The handlers capture this, so the object must stay at its address while its timers can fire.
// TimerDuration gets its interval only when an alert starts the series, from the profile.
TSecurityMode::TSecurityMode(TUserProfile &profile, TMotionSettings &settings) : Profile(profile), Settings(settings)
{
    Timer.setEnabled(false);
    Timer.setInterval(500);
    Timer.setOnTimer([this] { TimerTimer(); });
    TimerCountDown.setEnabled(false);
    TimerCountDown.setInterval(1000);
    TimerCountDown.setOnTimer([this] { TimerCountDownTimer(); });
    TimerDuration.setEnabled(false);
    TimerDuration.setOnTimer([this] { TimerDurationTimer(); });
}

plat::DateTime TSecurityMode::Now() const
{
    return Hooks.Now ? Hooks.Now() : plat::DateTime::now();
}

bool TSecurityMode::Execute()
{
    checked_ = !checked_;
    // The camera is needed only for switching on; switching off must work without one. On failure
    // the toggle is taken back before the profile's flags are touched.
    if (checked_ && !plat::CallSlot("TSecurityHooks::EnsureCamera", Hooks.EnsureCamera)) {
        checked_ = false;
        ResetLook();
        return false;
    }
    Profile.SecurityOn = checked_;
    Profile.WebCamMode = checked_ ? 1 : 0;
    if (checked_)
        plat::CallSlot("TSecurityHooks::SetPreview", Hooks.SetPreview, true);
    // Switching off, and finding a timer or an alert still running, both end the mode, so a second
    // count-down never starts beside a running one.
    if (!checked_ || Timer.enabled() || TimerCountDown.enabled() || AlertActive) {
        checked_ = false;
        EndSecurityMode();
        return true;
    }
    plat::CallSlot("TSecurityHooks::SwitchLook", Hooks.SwitchLook, true);
    Status(ArmingText(Settings.ActionDelay), kCodePlain);
    ArmCountdown = Settings.ActionDelay;
    TimerCountDown.setEnabled(true);
    return true;
}

// Brings timers, counters and look back to rest and may be called in any state. MailBusy is left
// alone, because a mail under way still reports through its callback.
void TSecurityMode::EndSecurityMode()
{
    MotionTick = 0;
    Held = QImage();
    TimerCountDown.setEnabled(false);
    Timer.setEnabled(false);
    TimerDuration.setEnabled(false);
    AlertPicturesLeft = Settings.RecordTime;
    AlertActive = false;
    ArmCountdown = Settings.ActionDelay;
    plat::CallSlot("TSecurityHooks::SetPreview", Hooks.SetPreview, false);
    ResetLook();
}

void TSecurityMode::ResetLook()
{
    plat::CallSlot("TSecurityHooks::SwitchLook", Hooks.SwitchLook, false);
    Status("Security Mode OFF", kCodePlain);
}

// With an ActionDelay of 10, nine ticks show 9 down to 1 and the tenth arms, ten seconds after the
// start.
void TSecurityMode::TimerCountDownTimer()
{
    --ArmCountdown;
    // A delay of 0 (or less) arms at the first tick rather than counting down forever.
    if (ArmCountdown > 0) {
        Status(ArmingText(ArmCountdown), kCodePlain);
        return;
    }
    // Tick 0 makes the first frame after arming a held one, so nothing from before is compared.
    MotionTick = 0;
    Held = QImage();
    ArmCountdown = Settings.ActionDelay;
    TimerCountDown.setEnabled(false);
    Timer.setEnabled(true);
    Status("Security Mode Armed and Detecting", kCodeDetecting);
}

void TSecurityMode::TimerTimer()
{
    // Without a camera the mode switches itself off: checked_ is true here, so Execute toggles it
    // to false and stops this timer.
    if (!plat::CallSlot("TSecurityHooks::EnsureCamera", Hooks.EnsureCamera)) {
        if (checked_)
            Execute();
        return;
    }
    // Grabbed during an alert too, since the series saves whatever Current holds.
    Current = plat::CallSlot("TSecurityHooks::GrabFrame", Hooks.GrabFrame);
    // Frames are compared in pairs: the one of an even tick with the one of the odd tick after it.
    if (MotionTick % 2 == 0)
        Held = Current;
    else if (!AlertActive && MotionDetected()) {
        // Set before the call, because RaiseSecurityAlert starts the series only while this is
        // true.
        AlertActive = true;
        RaiseSecurityAlert();
    }
    if (MotionTick > kTickWrap)
        MotionTick = 0;
    ++MotionTick;
    // An even count here means a pair has just been finished, so its first frame is released. At
    // 500 ms a tick, that makes one comparison a second.
    if (MotionTick % 2 == 0)
        Held = QImage();
}

bool TSecurityMode::MotionDetected() const
{
    if (Held.isNull() || Current.isNull())
        return false;
    const QRect area = WatchRect(Settings.WatchAreaLeft, Settings.WatchAreaTop, Settings.WatchAreaRight,
                                 Settings.WatchAreaBottom, Current.width(), Current.height());
    // The measure is divided by the whole frame, so a small area weighs little: in a 320 x 240
    // frame, a 50 x 50 area differing by 100 everywhere gives about 3 per channel, 9 in all, below
    // a Threshold of 15. A Threshold of 0 fires even on identical frames.
    return MotionMeasure(Held, Current, area) >= Settings.Threshold;
}

// Encoding and writing failures go to the events list and return false, so callers skip the upload
// and the timers keep running.
bool TSecurityMode::SaveJpeg(const QImage &picture, const std::string &name)
{
    QDir().mkpath(QString::fromStdString(SecurityFolder));
    try {
        const std::string bytes = plat::EncodeJpeg(picture, JpegOptionsFromProfile(Profile));
        plat::replaceFileWith(name, bytes, {.createMode = 0666});
        return true;
    } catch (const plat::ReplaceError &e) {
        AddToEventsList({"Camera Error:Could not save " + name + " - " + e.reason()});
    } catch (const plat::StreamError &e) {
        AddToEventsList({"Camera Error:Could not save " + name + " - " + e.what()});
    } catch (const plat::JpegError &e) {
        AddToEventsList({"Camera Error:Could not save " + name + " - " + e.what()});
    }
    return false;
}

// A picture that finds the upload busy is not queued; it just stays on disk.
void TSecurityMode::Send(const std::string &fileName)
{
    if (!plat::CallSlot("TSecurityHooks::UploadFree", Hooks.UploadFree))
        return;
    if (!Hooks.SendFile) {
        plat::ReportEmptyHook("TSecurityHooks::SendFile");
        return;
    }
    AddToEventsList({"Security:Sending Security Mode image (" + fileName + ")"});
    Hooks.SendFile(fileName);
}

// Called by hand while AlertActive is false, it does everything but start the series.
void TSecurityMode::RaiseSecurityAlert()
{
    TimerDuration.setEnabled(false);
    AlertPicturesLeft = Settings.RecordTime;
    const std::string text = "Security Alert occurred at " + plat::FormatDateTime("c", Now());
    Status(text, kCodeAlert);
    AddToEventsList({"Security:" + text});
    const std::string alertFile = SecurityFolder + AlertFileName();
    // A failed grab leaves Current null; it is then neither encoded nor uploaded, but sound,
    // series and mail still follow.
    const bool saved = !Current.isNull() && SaveJpeg(Current, alertFile);
    if (Settings.PlaySound && QFile::exists(QString::fromStdString(Settings.SoundFile)))
        plat::CallSlot("TSecurityHooks::PlaySound", Hooks.PlaySound, Settings.SoundFile);
    if (Settings.Upload && saved)
        Send(alertFile);
    // The series runs with or without upload, so the alert always ends and detection resumes.
    if (AlertActive) {
        // The interval is in seconds, and 0 or less becomes 1 so that the timer gets a usable
        // period.
        const int seconds = Profile.FTPUploadInterval > 0 ? Profile.FTPUploadInterval : 1;
        TimerDuration.setInterval(seconds * 1000);
        TimerDuration.setEnabled(true);
    }
    // Comes last because it may stop to ask the user for a server or recipient; the series timer
    // is already set by then.
    if (Settings.Email)
        SendAlertEmail();
}

// RecordTime counts ticks, not seconds: with 5, five ticks each take a picture and the sixth ends
// the alert. A tick counts down even when nothing was saved or uploaded, so the series cannot
// hang.
void TSecurityMode::TimerDurationTimer()
{
    if (AlertPicturesLeft > 0) {
        if (Settings.Upload && !Current.isNull()) {
            const std::string name =
                SecurityFolder + "webcamalert-" + plat::FormatDateTime("mmddyy-hhmm-ss", Now()) + ".jpg";
            if (SaveJpeg(Current, name))
                Send(name);
        }
        --AlertPicturesLeft;
        return;
    }
    AlertPicturesLeft = Settings.RecordTime;
    AlertActive = false;
    TimerDuration.setEnabled(false);
    // Starts a new pair, so a frame held during the alert is not compared with one after it.
    MotionTick = 0;
    Held = QImage();
    Timer.setEnabled(true);
}

void TSecurityMode::SendAlertEmail()
{
    // One mail at a time: an alert raised while another mail is still going out is logged but not
    // mailed.
    if (MailBusy) {
        AddToEventsList({":Security alert email busy..."});
        return;
    }
    AddToEventsList({"Security:Sending Security alert email..."});
    TAlertMail mail;
    mail.Host = MailText(Settings.EmailHost);
    mail.To = MailText(Settings.EmailTo);
    mail.From = MailText(Settings.EmailFrom);
    mail.User = MailText(Settings.EmailUser);
    // The setting holds the password scrambled; only this mail's copy is in the clear.
    mail.Password = RecallPassword(Settings.EmailPassword);
    mail.CaFile = Settings.EmailCAFile;
    mail.TrustedCertificate = Settings.EmailCertificate;
    // Answers hold for this mail only; a cancelled question drops the mail.
    for (auto [field, caption] :
         {std::pair{&mail.Host, " Email Server Name"}, std::pair{&mail.To, " Email Recipient"}}) {
        if (!field->empty())
            continue;
        std::optional<std::string> answer = AskUntilGiven(caption);
        if (!answer) {
            AddToEventsList({"Security:Security alert email cancelled"});
            return;
        }
        *field = *answer;
    }
    mail.Subject = MailText(Settings.EmailSubject);
    mail.Message = MailText(Settings.EmailMessage);
    const std::string alertFile = SecurityFolder + AlertFileName();
    if (Settings.EmailAttachImage && QFile::exists(QString::fromStdString(alertFile)))
        mail.Attachment = alertFile;
    // Checked before MailBusy is set, so an empty hook cannot block later mails.
    if (!Hooks.SendMail) {
        plat::ReportEmptyHook("TSecurityHooks::SendMail");
        ReportError("Security Error:", "The security alert email could not be sent - SMTP Connect error");
        return;
    }
    // Set before the call, since the callback may run before SendMail returns; setting it
    // afterwards would then leave it true for good.
    MailBusy = true;
    // The callback can run after this function has returned and mail is gone, so it carries its
    // own copy of the address. It also captures this, so the object must outlive the sending.
    const std::string to = mail.To;
    const bool started = Hooks.SendMail(mail, [this, to](bool ok, const std::string &error) {
        MailBusy = false;
        if (ok)
            AddToEventsList({"Security:Security Alert email sent to " + to});
        else
            ReportError("Security Error:", "The security alert email could not be sent - SMTP error - " + error);
    });
    // A mail that could not start is reported here, and the flag is cleared so the next alert can
    // try again.
    if (!started) {
        MailBusy = false;
        ReportError("Security Error:", "The security alert email could not be sent - SMTP Connect error");
    }
}

} // namespace cam
