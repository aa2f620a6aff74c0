/*
 * Sends one or two saved files to an FTP server as a chain of requests. Start fills client_ and
 * launches Connect through runFtpRequest; the client reports back to requestDone, which hands the
 * result to requestSucceeded or requestFailed, and these start the next request or end the upload.
 * running_ tells whether an upload is under way, and reports that arrive without it are ignored.
 * target_ is a working copy that a new login or folder changes. Both finish and StopUpload stop
 * the timer and drop the connection before OnEnded is raised.
 */
#include "tessel/PageUpload.h"

#include "camera/profiles/CertificateTrust.h"
#include "camera/profiles/ProfileText.h"
#include "platform/Prompter.h"
#include "platform/Timer.h"

namespace tessel {

using cam::TFtpClient;
using cam::TFtpRequest;

namespace {

constexpr const char *kCancelled = "Upload cancelled by the user";
constexpr const char *kFailed = "Upload Failed. Please try again.";
constexpr const char *kTimedOut = "Upload terminated by application due to timeout. Please try again.";

} // namespace

TPageUpload::TPageUpload() : timer_(std::make_unique<plat::Timer>())
{
    // The timer stays off until runFtpRequest arms it. Its handler and both client callbacks
    // capture this, so the object has to stay at one address.
    timer_->setEnabled(false);
    timer_->setInterval(TimeoutMs);
    timer_->setOnTimer([this] { timedOut(); });
    client_.OnRequestDone = [this](const cam::TFtpRequestDone &done) { requestDone(done); };
    client_.OnProgress = [this](std::int64_t bytes, std::int64_t, bool &) {
        if (!running_)
            return;
        // Bytes are moving: the request gets its whole time again, so only a transfer that stalls times out.
        timer_->setEnabled(false);
        // With the usual 30000 ms, a transfer of two minutes goes on as long as a block arrives at
        // least every 30 seconds.
        timer_->setEnabled(true);
        progress("Working " + std::to_string(bytes) + " bytes...");
    };
}

TPageUpload::~TPageUpload()
{
    // The callbacks are taken off before Drop, so that nothing it reports can reach an object
    // being destroyed.
    client_.OnRequestDone = nullptr;
    client_.OnProgress = nullptr;
    client_.Drop();
}

void TPageUpload::progress(const std::string &message)
{
    if (OnProgress)
        OnProgress(message);
}

// Nothing here resumes the timer: the next runFtpRequest arms it again. Every path after a prompt
// must therefore start a request or end the upload, or it would hang without a time-out.
void TPageUpload::pauseTimer()
{
    timer_->setEnabled(false);
}

void TPageUpload::Start(const TUploadTarget &target, const std::string &localFolder,
                        const std::vector<std::string> &files)
{
    target_ = target;
    localFolder_ = localFolder;
    files_ = files;
    linkPageSent_ = false;
    // Cleared along with linkPageSent_, so that the outcome of an earlier upload cannot decide how
    // this one is reported.
    quitFor_ = TUploadEnd::Succeeded;
    end_ = TUploadEnd::Running;
    // A connection left from before (an ended upload keeps none) is closed first.
    client_.Drop();
    if (!target_.PasswordFault.empty()) {
        // Set before the login window opens: a StopUpload while it is shown clears the flag, and
        // the check after the answer then leaves the ended upload alone.
        running_ = true;
        const bool asked = askLogin();
        if (!running_)
            return;
        if (!asked) {
            // There is no connection yet, so the upload finishes directly instead of going through
            // a Quit request.
            finish(TUploadEnd::Cancelled, kCancelled);
            return;
        }
    }
    client_.HostName = target.Host;
    client_.Port = target.Port.empty() ? std::string("21") : target.Port;
    // User name and password come from target_, not from the parameter, because askLogin stores
    // its answer in target_.
    client_.UserName = target_.UserName;
    client_.PassWord = target_.Password;
    client_.ProxyServer = target.Proxy;
    client_.ConnectionType = target.UseProxy ? cam::TFtpConnectionType::Proxy : cam::TFtpConnectionType::Direct;
    client_.RequireEncryption = target.RequireEncryption;
    client_.TrustedCertificate = target.TrustedCertificate;
    client_.CaFile = target.CaFile;
    // "A" is FTP's ASCII type; the TypeSet request puts it into effect before the first file is
    // sent.
    client_.TransferType = 'A';
    running_ = true;
    progress("Connecting to " + target.Host + "...");
    runFtpRequest(&TFtpClient::Connect);
}

bool TPageUpload::askLogin()
{
    const TLoginQuestion question{target_.Host, target_.UserName, target_.PasswordFault};
    // Without a handler the question counts as cancelled, so the caller ends the upload rather
    // than waiting for an answer.
    const std::optional<TLogin> login = OnAskLogin ? OnAskLogin(question) : std::nullopt;
    if (!login)
        return false;
    target_.UserName = login->UserName;
    target_.Password = login->Password;
    // The fault is cleared because the password is now known; left in place, it would make the
    // next Start with this target ask again.
    target_.PasswordFault.clear();
    return true;
}

// Starts one request with a full time-out. The interval is read from TimeoutMs each time, so a
// changed value counts from the next request on. The timer is armed before the call, which lets a
// request that ends the upload at once also switch it off.
void TPageUpload::runFtpRequest(void (TFtpClient::*request)())
{
    timer_->setInterval(TimeoutMs);
    timer_->setEnabled(false);
    timer_->setEnabled(true);
    try {
        (client_.*request)();
    } catch (const cam::EFtpClientError &e) {
        // The client could not start the request (a line break in a name, an unusable port): nothing will answer,
        // so the upload ends here rather than at the time-out.
        finish(TUploadEnd::Failed, std::string("Unable to perform task. ") + e.what() + " StatusCode: (" +
                                       std::to_string(client_.StatusCode()) + ")");
    } catch (const std::exception &e) {
        // The timer keeps running after this box, so an upload that gets no further reply still
        // ends by time-out.
        plat::prompter().message({kWizardTitle, std::string(e.what()) + "\nLastResponse=" + client_.LastResponse(),
                                  plat::MsgIcon::Warning, plat::MsgButtons::Ok});
    }
}

void TPageUpload::requestDone(const cam::TFtpRequestDone &done)
{
    // Late reports from a connection that stop has dropped are ignored here; without this check
    // they could start a new request on an ended upload.
    if (!running_ || done.Request == TFtpRequest::Abort)
        return;
    if (done.Error == 0)
        requestSucceeded(done);
    else
        requestFailed(done);
}

void TPageUpload::sendFile(const std::string &name)
{
    client_.HostFileName = name;
    // The name is appended as it stands, so localFolder_ must end with a slash.
    client_.LocalFileName = localFolder_ + name;
    progress("Sending " + name + "...");
    runFtpRequest(&TFtpClient::Put);
}

// Picks the request that follows a successful one: Connect, Pwd, Cwd when a folder is set,
// TypeSet, Put for each file, Quit. User and Pass come in only after a refused login, and Mkd only
// after a missing folder.
void TPageUpload::requestSucceeded(const cam::TFtpRequestDone &done)
{
    switch (done.Request) {
    case TFtpRequest::Connect:
        progress("Connected to " + target_.Host);
        runFtpRequest(&TFtpClient::Pwd);
        return;
    case TFtpRequest::User:
        // 331 asks for the password and 230 means logged in. Another reply starts nothing, and the
        // time-out ends the upload.
        if (done.StatusCode == 331)
            runFtpRequest(&TFtpClient::Pass);
        else if (done.StatusCode == 230) // a server that wants no password
            runFtpRequest(&TFtpClient::Pwd);
        return;
    case TFtpRequest::Pass:
        if (done.StatusCode == 230)
            runFtpRequest(&TFtpClient::Pwd);
        return;
    case TFtpRequest::Pwd:
        // An empty folder means the files go to the directory the server chose at login, so Cwd is
        // left out.
        if (target_.Folder.empty()) {
            runFtpRequest(&TFtpClient::TypeSet);
        } else {
            client_.HostDirName = target_.Folder;
            runFtpRequest(&TFtpClient::Cwd);
        }
        return;
    case TFtpRequest::Cwd:
        // Any other reply starts nothing: the time-out ends the upload.
        if (done.StatusCode == 250)
            runFtpRequest(&TFtpClient::TypeSet);
        return;
    case TFtpRequest::Mkd:
        progress("Made the folder " + target_.Folder);
        // HostDirName still holds the folder set before Mkd, so the retried Cwd enters the folder
        // just made.
        runFtpRequest(&TFtpClient::Cwd);
        return;
    case TFtpRequest::TypeSet:
        if (!files_.empty())
            sendFile(files_.front());
        return;
    case TFtpRequest::Put:
        // linkPageSent_ also tells the two Put replies apart. With two files, the first reply
        // finds it false, sets it and sends files_[1]; the second finds it true and quits. With
        // one file the first reply quits.
        if (files_.size() > 1 && !linkPageSent_) {
            linkPageSent_ = true;
            if (OnLinkPageSent)
                OnLinkPageSent();
            sendFile(files_[1]);
        } else {
            quitFtpSession(TUploadEnd::Succeeded);
        }
        return;
    case TFtpRequest::Quit:
        // OnSucceeded comes before finish, because finish calls stop, which clears linkPageSent_.
        if (quitFor_ == TUploadEnd::Succeeded) {
            progress("Upload to " + target_.Host + " successful!");
            if (OnSucceeded)
                OnSucceeded(linkPageSent_);
            finish(TUploadEnd::Succeeded, {});
        } else {
            // The quit closes a cancelled or refused upload: its message stays, and nothing reports success.
            finish(quitFor_, {});
        }
        return;
    default: return;
    }
}

void TPageUpload::requestFailed(const cam::TFtpRequestDone &done)
{
    const TFtpRequest r = done.Request;
    // 530 is FTP's "not logged in". During the login it leads to a new question, and a further
    // refusal comes back here, until the server accepts or the user cancels.
    if (done.Error == 530 && (r == TFtpRequest::Connect || r == TFtpRequest::User || r == TFtpRequest::Pass)) {
        // No time-out runs while the user types.
        pauseTimer();
        const bool asked = askLogin();
        if (!running_)
            return;
        if (!asked) {
            quitFtpSession(TUploadEnd::Cancelled, kCancelled);
            return;
        }
        client_.HostName = target_.Host;
        client_.UserName = target_.UserName;
        client_.PassWord = target_.Password;
        // The login is repeated with User on the open connection, not with a new Connect.
        runFtpRequest(&TFtpClient::User);
        return;
    }
    // A 530 after the login steps is not cured by another login here; the session is closed
    // politely and ends as Failed.
    if (done.Error == 530) {
        quitFtpSession(TUploadEnd::Failed, kFailed);
        return;
    }
    if (done.Error == cam::kFtpEncryptionRefused) {
        finish(TUploadEnd::Failed, client_.ErrorMessage() + ". " + kFailed);
        return;
    }
    if (done.Error == cam::kFtpCertificateUntrusted) {
        certificateRefused();
        return;
    }
    if (done.Error == 550 && r == TFtpRequest::Cwd) {
        pauseTimer();
        // The folder may simply not have been made yet: that is offered first.
        const int answer = plat::prompter().message(
            {kWizardTitle,
             "The folder \"" + target_.Folder + "\" is not on " + target_.Host + ". Do you want to create it?",
             plat::MsgIcon::Question, plat::MsgButtons::YesNoCancel});
        if (!running_)
            return;
        // Yes makes the folder, No asks for another name, and Cancel or closing the box ends the
        // upload.
        if (answer == plat::IdYes) {
            client_.HostDirName = target_.Folder;
            runFtpRequest(&TFtpClient::Mkd);
            return;
        }
        if (answer != plat::IdNo) {
            quitFtpSession(TUploadEnd::Cancelled, kCancelled);
            return;
        }
        // The folder goes to the server in the code page the wizard's folder box keeps.
        const std::optional<std::string> folder = cam::AskProfileText(
            {"Folder Not Found", "Current Dir is " + client_.DirResult(), target_.Folder, false}, "This name");
        if (!running_)
            return;
        if (!folder) {
            quitFtpSession(TUploadEnd::Cancelled, kCancelled);
            return;
        }
        // Stored in target_ too, so that the next question and the owner reading Target see the
        // new name. If this folder is missing as well, the failed Cwd asks again.
        target_.Folder = *folder;
        client_.HostDirName = *folder;
        runFtpRequest(&TFtpClient::Cwd);
        return;
    }
    // A refused store, or any other failure: said plainly, never silently.
    finish(TUploadEnd::Failed, kFailed);
}

void TPageUpload::certificateRefused()
{
    // The fingerprints are collected before finish drops the connection they came from.
    const cam::TCertificateRefusal refusal{target_.Host, client_.UntrustedFingerprint(), client_.TrustedBefore()};
    // The wizard keeps no profile: trusting a certificate is Vigilo's, and trying again would meet the same one.
    if (!refusal.Changed()) {
        finish(TUploadEnd::Failed, "The certificate of " + target_.Host +
                                       " is not trusted: nothing was sent. Trust it with Vigilo's Upload Now, or "
                                       "name the authority that signed it in Vigilo's FTP Settings.");
        return;
    }
    // The upload is ended before the box opens, so no timer runs and no upload counts as running
    // while the user reads it.
    finish(TUploadEnd::Failed, "The certificate of " + target_.Host +
                                   " has changed since it was trusted: nothing was sent.");
    // Both fingerprints do not fit the progress line; the user who started the upload is told them.
    plat::prompter().message({kWizardTitle,
                              cam::RefusalWords(refusal, {}) +
                                  "\n\nNothing was sent. If the server shows the new fingerprint, trust it with "
                                  "Vigilo's Upload Now.",
                              plat::MsgIcon::Warning, plat::MsgButtons::Ok});
}

// Closes the session with Quit and keeps the outcome in quitFor_ until the reply arrives. The
// upload still counts as running meanwhile, so the time-out guards the Quit too.
void TPageUpload::quitFtpSession(TUploadEnd end, const std::string &message)
{
    quitFor_ = end;
    if (!message.empty())
        progress(message);
    runFtpRequest(&TFtpClient::Quit);
}

void TPageUpload::finish(TUploadEnd end, const std::string &message)
{
    // First of all, so that running_ is already false when the handlers run: OnEnded may call
    // Start without the new upload being stopped afterwards.
    stop();
    end_ = end;
    if (!message.empty())
        progress(message);
    if (OnEnded)
        OnEnded(end);
}

void TPageUpload::timedOut()
{
    timer_->setEnabled(false);
    timer_->setInterval(TimeoutMs);
    if (running_)
        finish(TUploadEnd::TimedOut, kTimedOut);
}

void TPageUpload::StopUpload()
{
    // Remembered because stop clears the flag. An idle upload still has its connection dropped,
    // but no message or OnEnded follows.
    const bool wasRunning = running_;
    stop();
    if (!wasRunning)
        return;
    end_ = TUploadEnd::Stopped;
    // The line still told the last step ("Connecting to ..."): it tells the end instead.
    progress("Upload to " + target_.Host + " stopped. The files on the server may be incomplete.");
    if (OnEnded)
        OnEnded(end_);
}

// Shared by finish and StopUpload. It tells nobody; messages, end_ and OnEnded are left to the
// caller.
void TPageUpload::stop()
{
    timer_->setEnabled(false);
    running_ = false;
    linkPageSent_ = false;
    client_.Drop();
}

} // namespace tessel
