// The page wizard's upload: the saved page (and the pop-up kind's link page) sent to one FTP server through a chain
// of requests, each started when the one before ends, each guarded by a time-out, with a new login after a refused
// one (and before any, when the keyring cannot give the password) and a new folder after a missing one, every step
// told in the progress line.
#pragma once

#include "camera/upload/FtpClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {
class Timer;
}

namespace tessel {

// The program's title, also the caption of its boxes.
inline constexpr const char *kWizardTitle = "Brindle VerEda HTML Wizard";

struct TUploadTarget {
    std::string Host, UserName, Password, Port = "21", Proxy;
    bool UseProxy = false;
    // The log-in goes only over an encrypted connection.
    bool RequireEncryption = false;
    // The certificate the user trusts for the server (its fingerprint) and a file of authorities, as Vigilo keeps
    // them in the server's block; the authorities file as this machine names it.
    std::string TrustedCertificate, CaFile;
    // Why the keyring that keeps the password cannot give it (not running, locked, the item gone); empty when the
    // password is known. The log-in is then asked for before connecting, not tried with an empty password.
    std::string PasswordFault;
    std::string Folder;
};

struct TLogin {
    std::string UserName, Password;
};

// Why the login window is shown: the server refused the log-in sent (KeyringFault empty), or, before any log-in,
// the keyring could not give the password of UserName on Host (KeyringFault says why).
struct TLoginQuestion {
    std::string Host, UserName, KeyringFault;
};

// How an upload ended.
enum class TUploadEnd { Running, Succeeded, Cancelled, Failed, TimedOut, Stopped };

class TPageUpload {
public:
    TPageUpload();
    ~TPageUpload();
    TPageUpload(const TPageUpload &) = delete;
    TPageUpload &operator=(const TPageUpload &) = delete;

    // Milliseconds a request may take (30 seconds unless a test sets less); restarted by every request and by
    // every block of bytes moved.
    int TimeoutMs = 30000;

    // Sends Files (names in LocalFolder) to Target; the second file, when there is one, is the pop-up kind's link
    // page. Returns at once; the end comes as OnEnded.
    void Start(const TUploadTarget &target, const std::string &localFolder, const std::vector<std::string> &files);
    // Stops the timer and closes the connection at once; a running upload ends as Stopped, and the progress line
    // says so.
    void StopUpload();
    bool Running() const { return running_; }
    bool Connected() const { return client_.Connected(); }
    TUploadEnd End() const { return end_; }

    // The target as it stands now: a login entered after a refused one and a folder entered after a missing one
    // are kept for the next upload of the run.
    const TUploadTarget &Target() const { return target_; }

    // The text of the progress line ("Progress: " + message).
    std::function<void(const std::string &message)> OnProgress;
    // The login window: the user name and password to log in with, or nothing when cancelled.
    std::function<std::optional<TLogin>(const TLoginQuestion &question)> OnAskLogin;
    // The link page is being sent (the wizard unchecks its button box).
    std::function<void()> OnLinkPageSent;
    // The upload ended (any way): the window shows the upload button again.
    std::function<void(TUploadEnd end)> OnEnded;
    // The upload succeeded: the upload button's caption, a beep, and for the pop-up kind the note.
    std::function<void(bool linkPageSent)> OnSucceeded;

    cam::TFtpClient &Client() { return client_; }

private:
    // The login window: True, the target holding the new log-in, unless the user cancelled.
    bool askLogin();
    void runFtpRequest(void (cam::TFtpClient::*request)());
    void requestDone(const cam::TFtpRequestDone &done);
    void requestSucceeded(const cam::TFtpRequestDone &done);
    void requestFailed(const cam::TFtpRequestDone &done);
    // The server's certificate refused: said in the progress line, and a certificate other than the one trusted for
    // the server named as changed, with both fingerprints, in a box.
    void certificateRefused();
    void sendFile(const std::string &name);
    void quitFtpSession(TUploadEnd end, const std::string &progress = {});
    void finish(TUploadEnd end, const std::string &progress);
    void stop();
    void timedOut();
    void progress(const std::string &message);
    void pauseTimer();

    cam::TFtpClient client_;
    std::unique_ptr<plat::Timer> timer_;
    TUploadTarget target_;
    std::string localFolder_;
    std::vector<std::string> files_;
    bool running_ = false;
    bool linkPageSent_ = false;
    // What the quit under way ends: a finished upload, a cancelled prompt or a refused request.
    TUploadEnd quitFor_ = TUploadEnd::Succeeded;
    TUploadEnd end_ = TUploadEnd::Running;
};

} // namespace tessel
