/*
 * Runs an upload as a chain of FTP requests: the end of each comes back through
 * FtpClientRequestDone, and Done or Failed chooses what follows. A new connection passes through
 * login, folder, an optional listing and the binary type. A capture then shifts its old copies by
 * renames and stores the picture and its thumbnail, with Advance picking the step from the plans
 * and the stored flags. uploading_ admits one upload at a time until EndUpload clears it.
 * Questions to the user are queued by Prompt.
 */
#include "camera/upload/FtpRequestHandler.h"
#include "camera/profiles/Passwords.h"

#include "camera/upload/FtpNames.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/profiles/ImagXUtils.h"
#include "camera/profiles/ProfileText.h"
#include "camera/profiles/uEventsList.h"
#include "platform/DelphiMath.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace cam {

namespace {

constexpr int kCodeInfo = 13;
constexpr int kCodeWarning = 14;
constexpr char kCancelledText[] = "File upload cancelled by user";

void Status(const std::string &text, int code)
{
    SetStatusText(text, kFtpStatusPanel, code);
}

std::string Kind(TFtpRequest request)
{
    return std::to_string(static_cast<int>(request));
}

// Both separators count, since local and remote names pass through here: "pics/cam.jpg" gives
// "cam.jpg".
std::string FileNamePart(const std::string &name)
{
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

} // namespace

TFtpRequestHandler::TFtpRequestHandler(TFtpUploader &uploader)
    : Up(uploader), Client(uploader.Client), Profile(uploader.Profile)
{
    // Both callbacks hold a bare this, so the handler must stay in place as long as the client or
    // the uploader can call them.
    Client.OnRequestDone = [this](const TFtpRequestDone &done) { FtpClientRequestDone(done); };
    Up.AbortUpload = [this] { AbortUpload(); };
}

// A request that cannot start has no end to carry the upload on, so the upload is aborted here. A
// caller that gets false has nothing left to clean up.
bool TFtpRequestHandler::Request(void (TFtpClient::*request)())
{
    if (Up.RunFtpRequest(0, request))
        return true;
    AbortUpload();
    return false;
}

void TFtpRequestHandler::StartCaptureUpload(const std::string &remoteName, const std::string &localName)
{
    StartFileUpload(remoteName, localName, ukCapture);
}

// Takes one of four ways: refuse while an upload runs, wait while the client still ends a request,
// go straight to the transfer on a kept connection, or begin with a connection to the server.
void TFtpRequestHandler::StartFileUpload(const std::string &remoteName, const std::string &localName, int kind)
{
    if (uploading_) {
        AddToEventsList(
            {"Upload Info:The previous upload is still running: " + FileNamePart(localName) + " is not sent"});
        return;
    }
    uploading_ = true;
    // Numbers the upload, so that an answer to the login question can tell whether its own upload
    // is still the running one.
    ++uploadsStarted_;
    // Who started the upload is copied now: a question may come much later, when UserStarted and
    // RemoteCaller already speak of another start.
    askTrust_ = UserStarted;
    remote_ = RemoteCaller ? RemoteCaller() : nullptr;
    refused_.clear();
    // A fresh watch, because EndUpload reports its first error to a remote caller and an error of
    // an earlier upload must not show up there.
    events_ = TEventsWatch();
    if (Client.Busy()) {
        // The client still ends an aborted request: the upload starts when it has.
        deferredStart_ = [this, remoteName, localName, kind, asks = askTrust_, caller = remote_] {
            // uploading_ stayed true during the wait, which kept other uploads out. It has to fall
            // before the call below, or StartFileUpload would refuse the very upload that waited.
            uploading_ = false;
            // The inner call reads UserStarted and RemoteCaller again, so the values of the
            // original start are put in for its duration and the present ones come back
            // afterwards.
            const bool before = std::exchange(UserStarted, asks);
            auto remoteCaller = std::exchange(RemoteCaller, [caller] { return caller; });
            StartFileUpload(remoteName, localName, kind);
            UserStarted = before;
            RemoteCaller = std::move(remoteCaller);
        };
        return;
    }
    finishing_ = false;
    UploadKind = kind;
    mainRemote_ = remoteName;
    mainLocal_ = localName;
    mainStored_ = thumbStored_ = sendingThumb_ = false;
    mainPlan_.clear();
    thumbPlan_.clear();
    pending_.reset();
    if (Client.Connected() && !Client.Busy() && Up.FollowsProfile()) {
        // A kept connection: it is logged in and in the right folder already.
        if (kind == ukCapture && KeepAliveActive && Profile.FTPSaveCache) {
            // The copies on the server may have changed since the last upload, so the folder is
            // listed again. The end of the listing leads through BuildHistoryLists and the type
            // request to Advance.
            Up.ListHostFiles();
            // A client that is not busy now has no request under way whose end could move the
            // upload on. Without this test uploading_ would stay true and block later uploads; the
            // other starts are followed by the same test.
            if (!Client.Busy())
                AbortUpload();
        } else if (kind == ukCapture) {
            Advance();
        } else {
            SendMain(false);
        }
        return;
    }
    sendingThumb_ = false;
    // The names were kept in mainRemote_ and mainLocal_ as well, because SendMain passes them
    // again once the folder and the type are set.
    Up.SendFile(remoteName, localName);
    if (!Client.Busy())
        AbortUpload();
}

void TFtpRequestHandler::FtpClientRequestDone(const TFtpRequestDone &done)
{
    // The time-out is stopped before the result is handled. Done and Failed may start the next
    // request, and stopping it after them would take away that request's own time-out.
    Up.TimerTimeout.setEnabled(false);
    Up.TimerTimeout.setInterval(Profile.FTPTimeout * 1000);
    if (done.Error == 0)
        Done(done);
    else
        Failed(done);
    if (OnUploadRequestDone)
        OnUploadRequestDone(static_cast<int>(done.Request), done.StatusCode, done.Error);
    // The quit is looked at before the waiting upload: a quit that starts here makes the client
    // busy, so the upload below is held back until that quit has ended.
    if (done.Request == TFtpRequest::Abort && quitAfterAbort_) {
        quitAfterAbort_ = false;
        if (Client.Connected() && !Client.Busy())
            QuitConnection();
    }
    // An upload asked for meanwhile starts once the abort, or the quit that followed it, has ended.
    if ((done.Request == TFtpRequest::Abort || done.Request == TFtpRequest::Quit) && deferredStart_ &&
        !Client.Busy()) {
        // Moved out and cleared before the call, since start() runs StartFileUpload, which may put
        // a new waiting upload in the same place.
        std::function<void()> start = std::move(deferredStart_);
        deferredStart_ = nullptr;
        start();
    }
}

// Takes the step that follows a request that succeeded. The login comes either as Open, User and
// Pass or as one Connect; both ways meet at Pwd, and from there FolderReady and the type request
// lead to the transfer.
void TFtpRequestHandler::Done(const TFtpRequestDone &done)
{
    switch (done.Request) {
    case TFtpRequest::Open:
        Status("Opening " + Client.HostName + " (" + Profile.FTPDefaultServer + ") server...", -1);
        if (done.StatusCode == 220)
            Request(&TFtpClient::User);
        break;
    case TFtpRequest::User:
        if (done.StatusCode == 331)
            Request(&TFtpClient::Pass);
        break;
    case TFtpRequest::Pass:
        if (done.StatusCode == 230)
            Request(&TFtpClient::Pwd);
        break;
    case TFtpRequest::Connect:
        Status("Connected to " + Client.HostName + " (" + Profile.FTPDefaultServer + ") server...", -1);
        Request(&TFtpClient::Pwd);
        break;
    case TFtpRequest::Pwd:
        // A folder name the profile cannot hold is not shown: the client says why instead.
        AddToEventsList({"Upload Info:" + (Client.DirResult().empty() && !Client.ErrorMessage().empty()
                                               ? Client.ErrorMessage()
                                               : "Root Directory is " + Client.DirResult())});
        // An empty folder name means the upload stays in the folder the login opened.
        if (!Client.HostDirName.empty())
            Request(&TFtpClient::Cwd);
        else
            FolderReady();
        break;
    case TFtpRequest::Cwd:
        // Any success goes on: a server answering 200 or 257 rather than 250 is in the folder all the same.
        FolderReady();
        break;
    case TFtpRequest::Mkd:
        AddToEventsList({"Upload Info:Made the folder " + Client.HostDirName + " on " + Client.HostName});
        // Making a folder does not enter it, so the change of folder refused before is asked for
        // once more.
        Request(&TFtpClient::Cwd);
        break;
    case TFtpRequest::Nlst:
        SetStatusText("", kFtpProgressPanel, -1);
        // The rename plans come before the type request, because the end of that request calls
        // Advance, which works from them.
        BuildHistoryLists();
        BinaryType();
        break;
    case TFtpRequest::TypeSet:
        if (UploadKind == ukCapture)
            Advance();
        else
            SendMain(false);
        break;
    case TFtpRequest::Put: {
        SetStatusText("", kFtpProgressPanel, -1);
        std::string name = FileNamePart(Client.HostFileName);
        // A capture stored as "t_cam.jpg" leaves "cam.jpg" in name, and the rename below gives it
        // that name. The new picture thus takes its final name only after its store has succeeded.
        UploadedTempName = UploadKind == ukCapture && StripTempPrefix(name) != 0;
        const std::string text =
            "Sent " + name + " to " + Client.HostName + " (" + Profile.FTPDefaultServer + ") server";
        Status(text, kCodeInfo);
        AddToEventsList({"Upload Info:" + text + " at " + plat::FormatDateTime("c", plat::DateTime::now())});
        if (UploadKind != ukCapture) {
            AlertUploadFree = true;
            FinishUpload();
            break;
        }
        (sendingThumb_ ? thumbStored_ : mainStored_) = true;
        // The stored flag is set before the rename. When the rename ends, Advance goes on to the
        // thumbnail or to the finish and does not send the same file again.
        if (UploadedTempName)
            StartRename({"t_" + name, name});
        else
            Advance();
        break;
    }
    case TFtpRequest::Rename:
        // Must be cleared here: while pending_ is set, a refused rename or delete is handled as
        // part of this one.
        pending_.reset();
        if (UploadKind == ukCapture)
            Advance();
        else
            FinishUpload();
        break;
    case TFtpRequest::Dele:
        SetStatusText("", kFtpProgressPanel, -1);
        // A delete serves two purposes. With removingTemp_ set it cleared away the rest of a
        // failed store and the upload ends; otherwise it made room for the rename held in
        // pending_.
        if (std::exchange(removingTemp_, false)) {
            FinishUpload();
            break;
        }
        // The name in the way of a refused rename is gone: the rename once more.
        if (pending_)
            RetryRename();
        break;
    case TFtpRequest::Quit:
        HostMainNames.clear();
        HostThumbNames.clear();
        if (HangUp)
            HangUp();
        if (uploading_ && !finishing_ && !closing_) {
            // The quit of a kept connection to the host the profile named before: the upload goes on to the
            // new one.
            Up.ConnectFtpServer();
            if (!Client.Busy())
                AbortUpload();
            break;
        }
        // This quit was meant as an end. quitDone_ releases the wait in Close, and finishing_
        // falls so that the quit of a later upload is judged afresh.
        finishing_ = false;
        quitDone_ = true;
        ResetUploadState();
        KeepAliveActive = false;
        AlertUploadFree = true;
        // An upload asked for during the quit starts next and ends in its own time.
        if (!deferredStart_)
            EndUpload();
        break;
    default: break;
    }
}

// Sorts a failure by its code. 530 leads to a new login, 550 to a question, a retry or the end of
// the upload, and the rest is reported with advice where there is some. Which ending follows
// depends on whether the connection is still there.
void TFtpRequestHandler::Failed(const TFtpRequestDone &done)
{
    // The temporary file of a failed store could not be deleted: the failure was said already.
    if (done.Request == TFtpRequest::Dele && std::exchange(removingTemp_, false)) {
        if (Client.Connected())
            FinishUpload();
        else
            AbortUpload();
        return;
    }
    const std::string message = Client.ErrorMessage();
    const std::string kind = Kind(done.Request);
    if (done.Error == 530) {
        Status(message, kCodeWarning);
        AddToEventsList({"Upload Error:" + message, "Login Incorrect - Retry user information", "Rq:" + kind});
        // Outside the login requests a 530 asks nothing and ends the upload.
        if (done.Request != TFtpRequest::User && done.Request != TFtpRequest::Pass &&
            done.Request != TFtpRequest::Connect) {
            FinishUpload();
            return;
        }
        const int requestKind = static_cast<int>(done.Request);
        Prompt([this, requestKind, upload = uploadsStarted_] {
            int answer = plat::IdCancel;
            // With a remote caller the wizard is not opened: its page is noted for the failure
            // text, and the answer stays at cancel.
            if (remote_)
                Refused("the setup wizard's login page");
            else if (LoginRetryWizard)
                answer = LoginRetryWizard(requestKind);
            // The upload ended while the user answered (a profile switch ends it): nothing is left to log in to,
            // and an upload begun since is not this answer's to cancel.
            if (!uploading_ || uploadsStarted_ != upload)
                return;
            if (answer == plat::IdOk) {
                Client.HostName = Profile.FTPServer();
                Client.UserName = Profile.FTPUserName();
                Client.PassWord = RecallPassword(Profile.FTPPassword());
                Up.NoteProfileSettings();
                if (Request(&TFtpClient::User))
                    Status("", -1);
            } else {
                Cancelled();
                FinishUpload();
            }
        });
        return;
    }
    if (done.Error == 550) {
        switch (done.Request) {
        case TFtpRequest::Cwd:
            Status(message, kCodeWarning);
            AddToEventsList(
                {"Upload Error:" + message, "Please enter the folder to upload files on " + Client.HostName});
            // The root is copied now, because the question may have to wait behind one that is
            // still open.
            Prompt([this, root = Client.DirResult()] { AskFolder(root); });
            return;
        case TFtpRequest::Nlst: BinaryType(); return; // the upload goes on without the history
        case TFtpRequest::Rename:
            if (pending_) {
                RenameRefused();
                return;
            }
            break;
        case TFtpRequest::Dele:
            // The name in the way could not be deleted, perhaps because it was not there. The
            // rename is still tried once more; Retried is set by then, so a second refusal ends
            // it.
            if (pending_) {
                RetryRename();
                return;
            }
            break;
        default: break;
        }
        Status(message, kCodeInfo);
        AddToEventsList({"Upload Error:" + message, "Rq:" + kind});
        FinishAfterFailure(done);
        return;
    }
    // A delete refused with another code is treated like a 550, as long as the connection lives.
    if (done.Request == TFtpRequest::Dele && pending_ && Client.Connected()) {
        RetryRename();
        return;
    }
    AlertUploadFree = true;
    Status(message, kCodeWarning);
    AddToEventsList({"Upload Error:" + message, "Rq:" + kind, "Stat:" + std::to_string(done.StatusCode),
                     "Err:" + std::to_string(done.Error)});
    KeepAliveActive = false;
    if (done.Error == kFtpCertificateUntrusted) {
        CertificateRefused();
        return;
    }
    // Most cases here add advice and go on to the ending below. A host that is not found while
    // connecting is different: it asks for another name, connects again and returns.
    if (done.StatusCode == 500) {
        if (done.Error == kFtpConnectionRefused) {
            AddToEventsList({"Upload Info:Please verify the upload settings, such as Port number (Default is 21)"});
        } else if (done.Error == kFtpHostUnreachable || done.Error == 11004) {
            const std::string text = "Upload Info:Please make sure you are online.";
            Status(text, kCodeInfo);
            AddToEventsList({"Upload Error:" + text});
        } else if ((done.Error == kFtpHostNotFound || done.Error == 11002) &&
                   (done.Request == TFtpRequest::Connect || done.Request == TFtpRequest::Open)) {
            AddToEventsList({"Upload Info:" + message, "Please enter the name of your upload server"});
            Prompt([this] {
                const std::optional<std::string> host = AskProfileText(
                    {"Host Server Not Found", "Please enter the name of your upload server", Client.HostName});
                if (!host) {
                    Cancelled();
                    AbortUpload();
                    return;
                }
                Client.HostName = *host;
                // The profile takes the new name as well as the client, since ResetUploadState
                // later fills the server record from the profile.
                Profile.SetFTPServer(*host);
                Up.ConnectFtpServer();
                if (!Client.Busy())
                    AbortUpload();
            });
            return;
        }
    }
    // A refusal on a live connection ends the upload the ordinary way (quit, or keep); a lost one is aborted.
    if (Client.Connected())
        FinishAfterFailure(done);
    else
        AbortUpload();
}

// A failed store of a capture may leave a partial "t_" file on the server, so that file is deleted
// before the upload finishes. Other failures go straight to FinishUpload.
void TFtpRequestHandler::FinishAfterFailure(const TFtpRequestDone &done)
{
    if (done.Request == TFtpRequest::Put && UploadKind == ukCapture && !removingTemp_ &&
        FileNamePart(Client.HostFileName).starts_with("t_")) {
        // Set before the delete starts: its end, good or bad, then comes back as the end of the
        // upload and is not taken for a step of a rename.
        removingTemp_ = true;
        Up.DeleteHostFile(Client.HostFileName);
        if (Client.Busy())
            return;
        // No delete is running, so the flag must not stay behind and claim the next one.
        removingTemp_ = false;
    }
    FinishUpload();
}

// Yes makes the folder, No asks for another name, and any other answer cancels the upload.
void TFtpRequestHandler::AskFolder(const std::string &root)
{
    // The folder may simply not have been made yet: that is offered first.
    const int answer = plat::prompter().message(
        {"Folder Not Found",
         "The folder \"" + Client.HostDirName + "\" is not on " + Client.HostName + ". Do you want to create it?",
         plat::MsgIcon::Question, plat::MsgButtons::YesNoCancel});
    if (answer == plat::IdYes) {
        if (Request(&TFtpClient::Mkd))
            Status("", -1);
        return;
    }
    if (answer != plat::IdNo) {
        Cancelled();
        FinishUpload();
        return;
    }
    std::optional<std::string> folder;
    // An empty name is asked for again; leaving the question without an answer ends the loop and
    // the upload.
    do {
        folder = AskProfileText({"Folder Not Found", "Root is " + root, Client.HostDirName});
    } while (folder && folder->empty());
    if (!folder) {
        Cancelled();
        FinishUpload();
        return;
    }
    // Client and profile both take the folder. If the server refuses this one too, the 550 of the
    // new request brings the user back to this question.
    Client.HostDirName = *folder;
    Profile.SetFTPDirectory(*folder);
    Up.NoteProfileSettings();
    if (Request(&TFtpClient::Cwd))
        Status("", -1);
}

// Without a user to ask, the upload is skipped with a hint in the events list. Otherwise the
// refusal is copied by value for the later question, as the client may hold other values by then,
// and Qt drops the timer call if the client is destroyed first.
void TFtpRequestHandler::CertificateRefused()
{
    const TCertificateRefusal refusal{Client.HostName, Client.UntrustedFingerprint(), Client.TrustedBefore()};
    // Only the profile's own server may be trusted through its settings; a question from a timer would wait for
    // someone at the screen, and the uploads behind it with it.
    if (!askTrust_ || refusal.Fingerprint.empty() || Client.Tag != 0) {
        if (refusal.Changed())
            AddToEventsList({"Upload Info:The upload is skipped: the certificate of " + refusal.Host +
                             " has changed since it was trusted. If the server shows the new fingerprint, upload "
                             "with Upload Now and answer Yes to trust it"});
        else
            AddToEventsList({"Upload Info:The upload is skipped. To trust this certificate, upload with Upload Now "
                             "and answer Yes, or name the authority that signed it in FTP Settings"});
        AbortUpload();
        return;
    }
    // Asked from the event loop: the refusal comes from inside the socket's own error signal, and a connection
    // made again from there is undone by the socket when the signal returns.
    QTimer::singleShot(0, &Client, [this, refusal] { Prompt([this, refusal] { AskTrust(refusal); }); });
}

void TFtpRequestHandler::AskTrust(const TCertificateRefusal &refusal)
{
    if (plat::prompter().message(TrustQuestion(refusal)) != plat::IdYes) {
        Cancelled();
        AbortUpload();
        return;
    }
    TrustFingerprint(Profile, refusal.Fingerprint);
    // Compares addresses, not contents: a copy of the current profile takes the fingerprint but is
    // not saved from here.
    if (&Profile == &CurrentProfile())
        SaveCurrentProfile();
    AddToEventsList({"Upload Info:The certificate with the SHA-256 fingerprint " + refusal.Fingerprint +
                     " is trusted for " + refusal.Host +
                     (refusal.Changed() ? " in place of the one with " + refusal.Trusted : std::string())});
    // The refused connection cannot be continued, so the upload begins again with a new one, now
    // with the fingerprint stored.
    Up.ConnectFtpServer();
    if (!Client.Busy())
        AbortUpload();
}

void TFtpRequestHandler::Cancelled()
{
    // Nobody answered an upload started from outside the program: its failure says what it would have asked.
    const std::string text =
        remote_ ? "File upload cancelled: nobody is asked during an upload started from outside" : kCancelledText;
    Status(text, kCodeInfo);
    AddToEventsList({"Upload Info:" + text});
}

// Two questions are kept as "first; second". StartFileUpload empties the text and EndUpload puts
// it into the failure given to the remote caller.
void TFtpRequestHandler::Refused(const std::string &what)
{
    refused_ += (refused_.empty() ? "" : "; ") + what;
}

// Runs questions one after another. An open question can let events through that raise the next
// one; that inner call just adds to the queue and returns, and the outer loop asks it later. A
// caller therefore cannot count on its question being answered on return.
void TFtpRequestHandler::Prompt(std::function<void()> ask)
{
    prompts_.push_back(std::move(ask));
    if (prompting_)
        return; // after the open one
    prompting_ = true;
    while (!prompts_.empty()) {
        // Taken out of the queue before it runs, since the question itself may lead to another
        // push.
        std::function<void()> next = std::move(prompts_.front());
        prompts_.pop_front();
        // No time-out while the user answers; the request the answer starts arms it again.
        Up.TimerTimeout.setEnabled(false);
        if (!remote_) {
            next();
            continue;
        }
        // Nobody is asked: each question is answered as cancelled and kept for the upload's failure.
        plat::RefusingPrompter refusing(
            [this](const std::string &what) { Refused(what); },
            [](const std::string &text, bool failure) {
                AddToEventsList({(failure ? "Upload Error:" : "Upload Info:") + text});
            });
        const plat::ScopedPrompter installed(refusing);
        next();
    }
    prompting_ = false;
}

// Reached once the folder is right. A gallery upload skips both the keep-alive mark and the
// listing, because it keeps no history and FinishUpload quits after it.
void TFtpRequestHandler::FolderReady()
{
    if (UploadKind == ukGallery) {
        BinaryType();
        return;
    }
    // The mark outlives this upload: on the kept connection StartFileUpload uses it to decide
    // whether to list the folder again.
    if (Up.KeepConnection())
        KeepAliveActive = true;
    if (UploadKind == ukCapture && Profile.FTPSaveCache) {
        Up.ListHostFiles();
        if (!Client.Busy())
            AbortUpload();
    } else {
        BinaryType();
    }
}

void TFtpRequestHandler::BinaryType()
{
    // The ways with and without a listing meet here, and the end of this request starts the
    // renames or the transfer.
    Request(&TFtpClient::TypeSet);
}

void TFtpRequestHandler::BuildHistoryLists()
{
    HostMainNames.clear();
    HostThumbNames.clear();
    mainPlan_.clear();
    thumbPlan_.clear();
    QFile file(QString::fromStdString(Up.ListingFile()));
    // Without a listing file the plans stay empty and the upload goes on with no renames.
    if (!file.open(QIODevice::ReadOnly))
        return;
    Status("Verifying host files for rename...", -1);
    const std::string listing = file.readAll().toStdString();
    auto plan = [&](const std::string &base, std::vector<std::string> &found, std::deque<Rename> &renames) {
        THistoryShift shift = PlanHistoryShift(listing, base);
        found = std::move(shift.Found);
        for (auto &[from, to] : shift.Renames)
            renames.push_back({std::move(from), std::move(to)});
    };
    const std::string main = Profile.FTPFileName();
    // One listing serves both plans. The thumbnail has a history of its own, built on the main
    // name with "_thumb" put in.
    plan(main, HostMainNames, mainPlan_);
    if (Profile.FTPThumbnail)
        plan(InsertBeforeExtension(main, "_thumb"), HostThumbNames, thumbPlan_);
}

// Called again after each rename and store of a capture. With cam.jpg and cam_1.jpg on the server
// it renames cam_1 to cam_2, then cam to cam_1, then sends the picture; the thumbnail follows the
// same way if the profile wants one, and then the upload finishes.
void TFtpRequestHandler::Advance()
{
    if (!mainStored_) {
        if (!mainPlan_.empty()) {
            // Taken off the plan before it starts: a retry works from pending_, so Advance moves
            // on to the next rename.
            Rename next = mainPlan_.front();
            mainPlan_.pop_front();
            StartRename(next);
        } else {
            SendMain(false);
        }
        return;
    }
    if (Profile.FTPThumbnail && !thumbStored_) {
        if (!thumbPlan_.empty()) {
            Rename next = thumbPlan_.front();
            thumbPlan_.pop_front();
            StartRename(next);
        } else {
            SendMain(true);
        }
        return;
    }
    FinishUpload();
}

void TFtpRequestHandler::SendMain(bool thumbnail)
{
    // Set before the store, because Done reads it to know which of the two files has arrived.
    sendingThumb_ = thumbnail;
    if (thumbnail)
        Up.SendFile(InsertBeforeExtension(mainRemote_, "_thumb"), InsertBeforeExtension(mainLocal_, "_thumb"));
    else
        Up.SendFile(mainRemote_, mainLocal_);
    if (!Client.Busy())
        AbortUpload();
}

void TFtpRequestHandler::StartRename(Rename rename)
{
    // From here until the rename ends or is given up, pending_ marks a refused rename or a
    // finished delete as belonging to it.
    pending_ = std::move(rename);
    RetryRename();
}

void TFtpRequestHandler::RetryRename()
{
    // The new name goes first and the old one second. pending_ must hold a rename when this is
    // called.
    Up.RenameHostFile(pending_->To, pending_->From);
    if (!Client.Busy())
        AbortUpload();
}

void TFtpRequestHandler::RenameRefused()
{
    if (!pending_->Retried) {
        // Only the name in the way goes, and only once; the file being renamed is never deleted.
        pending_->Retried = true;
        Up.DeleteHostFile(pending_->To);
        if (!Client.Busy())
            AbortUpload();
        return;
    }
    const std::string text = "Could not rename " + pending_->From + " to " + pending_->To + " on " + Client.HostName;
    pending_.reset();
    Status(text, kCodeWarning);
    AddToEventsList({"Upload Error:" + text});
    FinishUpload();
}

void TFtpRequestHandler::FinishUpload()
{
    pending_.reset();
    // Read before ResetUploadState, which sets UploadKind back to ukCapture. A profile whose
    // server settings have changed also quits, so the next upload does not go to the old host.
    const bool quit = UploadKind == ukGallery || !Up.KeepConnection() || !Up.FollowsProfile();
    // The kept connection needs no further request, so the upload ends at once.
    if (Client.Connected() && !quit) {
        ResetUploadState();
        EndUpload();
        return;
    }
    if (Client.Connected()) {
        // Must be set before the quit: without it Done would take the quit's end for a change of
        // host and connect again. With a quit under way, EndUpload is left to that end.
        finishing_ = true;
        if (Up.RunFtpRequest(0, &TFtpClient::Quit))
            return;
    }
    ResetUploadState();
    KeepAliveActive = false;
    AlertUploadFree = true;
    EndUpload();
}

void TFtpRequestHandler::ResetUploadState()
{
    // The profile's setters keep the server block in step; the record follows it rather than overwriting it, so
    // a folder or host the user entered during the upload stays.
    if (!Profile.CameraCycler)
        ReadCurrentServer(Profile, CurrentServerRecord());
    // Later steps tell the kinds of upload apart by this value, so a caller has to make its own
    // decision on it before the reset.
    UploadKind = ukCapture;
    HostMainNames.clear();
    HostThumbNames.clear();
    mainPlan_.clear();
    thumbPlan_.clear();
    mainStored_ = thumbStored_ = sendingThumb_ = false;
}

void TFtpRequestHandler::EndUpload()
{
    // An abort and the later end of a quit can both come here for one upload; the first reports it
    // and the second finds nothing to do.
    if (!uploading_)
        return;
    // Cleared before the callbacks below, so that one of them may start the next upload at once.
    // remote_ is taken out before its call for the same reason.
    uploading_ = false;
    if (auto caller = std::exchange(remote_, nullptr)) {
        // An empty text tells the caller that no error was noted and no question was refused.
        // Otherwise the first error comes first, and the questions nobody answered follow it.
        std::string failure = events_.FirstError();
        if (!refused_.empty())
            failure += (failure.empty() ? "The upload" : "; the upload") + std::string(" would have shown ") +
                       std::exchange(refused_, {}) + ", and an upload started from outside the program asks nobody";
        caller(failure);
    }
    if (OnUploadEnded)
        OnUploadEnded();
}

// Ends the upload now, without waiting for the server. The abort request may still be running on
// return, which is why StartFileUpload has to cope with a busy client.
void TFtpRequestHandler::AbortUpload()
{
    Up.TimerTimeout.setEnabled(false);
    Up.TimerTimeout.setInterval(Profile.FTPTimeout * 1000);
    if (Client.Busy() || Client.Connected())
        Up.RunFtpRequest(kFtpAbortRequestCode, &TFtpClient::Abort);
    pending_.reset();
    // Cleared so that a delete or rename of the next upload is not taken for one of this upload.
    removingTemp_ = false;
    ResetUploadState();
    KeepAliveActive = false;
    AlertUploadFree = true;
    EndUpload();
}

void TFtpRequestHandler::Terminate()
{
    const int answer = plat::prompter().message({"",
                                                 "Are you sure you want to terminate the current transfer? Changes "
                                                 "to files on the web server may not be complete.",
                                                 plat::MsgIcon::Question, plat::MsgButtons::YesNo});
    if (answer != plat::IdYes)
        return;
    // The transfer may have ended while the question was open; EndConnection goes by the state it
    // finds now.
    EndConnection();
    Status("Upload terminated by user", kCodeInfo);
    AddToEventsList({"Upload Info:Upload terminated by user"});
}

void TFtpRequestHandler::EndConnection()
{
    if (Client.Running() == TFtpRequest::Quit) {
        // The connection is ending with a quit already: an abort now would drop it before the server read the
        // QUIT. The upload it ends goes no further, not on to another host either.
        finishing_ = true;
        return;
    }
    if (uploading_ || Client.Busy()) {
        // The abort's end quits: a logged-in connection outlives its ABOR.
        quitAfterAbort_ = true;
        AbortUpload();
        if (Client.Busy())
            return;
        // No abort is running, so its end will not use up the flag. Left set, it would make a
        // later, unrelated abort quit the connection.
        quitAfterAbort_ = false;
    }
    if (Client.Connected())
        QuitConnection();
}

// Acts on an idle kept connection alone. A running upload is left to finish, and FinishUpload then
// makes the same test and quits.
void TFtpRequestHandler::ServerSettingsChanged()
{
    if (!uploading_ && !Client.Busy() && Client.Connected() && !Up.FollowsProfile())
        EndConnection();
}

void TFtpRequestHandler::QuitConnection()
{
    // Marks the quit as a final one, so that its end does not connect again for an upload.
    finishing_ = true;
    // If the quit cannot start, no end will come to clear finishing_, so it is taken back and the
    // connection is dropped directly.
    if (!Up.RunFtpRequest(0, &TFtpClient::Quit)) {
        finishing_ = false;
        Client.Drop();
    }
    KeepAliveActive = false;
}

bool TFtpRequestHandler::Close()
{
    // A waiting upload is forgotten first, or the end of the abort below would start it while the
    // program closes.
    deferredStart_ = nullptr;
    if (!Client.Connected() && !Client.Busy())
        return true;
    // Tells the end of a quit not to connect to another host while this runs.
    closing_ = true;
    quitDone_ = false;
    // One deadline covers both waits together. A time-out of 0 or less in the profile still gives
    // one second.
    const QDeadlineTimer deadline(std::max(1, Profile.FTPTimeout) * 1000);
    auto waitWhile = [&](const std::function<bool()> &busy) {
        // The events have to run here, because the ends of the abort and the quit arrive through
        // them.
        while (busy() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    };
    if (Client.Busy()) {
        AbortUpload();
        waitWhile([this] { return Client.Busy(); });
    }
    if (Client.Connected() && !Client.Busy()) {
        finishing_ = true;
        // The quit's end sets quitDone_ in Done; if it does not come, the deadline ends the wait.
        if (Up.RunFtpRequest(0, &TFtpClient::Quit))
            waitWhile([this] { return !quitDone_; });
    }
    Up.TimerTimeout.setEnabled(false);
    closing_ = false;
    // A server that never answered the quit still gets the line hung up: the program is going.
    if (!quitDone_ && HangUp)
        HangUp();
    // True when a quit ended properly, false when the deadline passed first or the quit could not
    // be started.
    return quitDone_;
}

} // namespace cam
