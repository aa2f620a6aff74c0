// The upload's state machine: every request the FTP client ends decides the next one (folder, listing, binary
// type, the shift of the last five pictures, the store under the temporary name and its rename, the thumbnail,
// then quit or keep the connection), and every refusal ends in a prompt and a new attempt, a bounded repair of a
// rename, or the end of the upload, each reported in the events list. Prompts, the dial-up hang-up and the
// add-ins' event are hooks, so it runs without a window.
#pragma once

#include "camera/profiles/CertificateTrust.h"
#include "camera/profiles/uEventsList.h"
#include "camera/upload/FtpRequests.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cam {

// What an upload carries (the add-ins see these numbers): a capture with history and thumbnail, one file
// (security pictures, automation), or a gallery picture (always quit at the end).
enum TUploadKind { ukCapture = 0, ukSingleFile = 2, ukGallery = 1000 };

class TFtpRequestHandler {
public:
    // Takes over the client's request-done event and the uploader's time-out action.
    explicit TFtpRequestHandler(TFtpUploader &uploader);
    TFtpRequestHandler(const TFtpRequestHandler &) = delete;
    TFtpRequestHandler &operator=(const TFtpRequestHandler &) = delete;

    TFtpUploader &Up;
    TFtpClient &Client;
    TUserProfile &Profile;

    // A capture upload: the picture LocalName under RemoteName (the profile's name, "t_" in front with
    // FTPRename); with FTPThumbnail its thumbnail (LocalName with "_thumb") follows, with FTPSaveCache the last
    // five pictures are shifted first. The pipeline hands every picture captured for the server here.
    void StartCaptureUpload(const std::string &remoteName, const std::string &localName);
    // One file under its own name, no history or thumbnail (ukSingleFile or ukGallery).
    void StartFileUpload(const std::string &remoteName, const std::string &localName, int kind);
    // An upload runs: from its start until it is finished, kept, aborted or failed.
    bool Uploading() const { return uploading_; }

    void FtpClientRequestDone(const TFtpRequestDone &done);
    // Ends the running request and the upload.
    void AbortUpload();
    // The user's Terminate command: asks first, then ends the upload and the connection.
    void Terminate();
    // Ends the connection with a quit, a kept one too: a running upload is aborted first; a quit already under way
    // is left to end it. FTP switched off, a profile switch and Terminate end it so.
    void EndConnection();
    // The profile's server settings were changed: a kept connection made with the old ones ends now, one that an
    // upload uses ends with that upload.
    void ServerSettingsChanged();
    // The window closing: ends a running request, quits and waits for the server's answer, at most FTPTimeout
    // seconds, so a dial-up connection is hung up only after the quit. True when the connection ended cleanly.
    bool Close();

    // The login retry (the setup wizard on its login page): plat::IdOk after the user changed the profile's
    // login, else the upload ends. Unset: cancelled.
    std::function<int(int requestKind)> LoginRetryWizard;
    // Hangs up a dial-up connection when one is up; called when a quit has ended.
    std::function<void()> HangUp;
    // The add-ins' event at the end of every request.
    std::function<void(int requestKind, int statusCode, int error)> OnUploadRequestDone;
    // Raised when an upload is over, whichever way.
    std::function<void()> OnUploadEnded;

    // Asked as an upload starts: for one a call from outside the program starts (over the bus), what hears the
    // upload's end, with why it failed ("" when it went through); null for the user's and the timers' uploads.
    // Such an upload asks nobody: each of its questions is answered as cancelled and named in its failure, the
    // login is not offered to be retried.
    std::function<std::function<void(const std::string &failure)>()> RemoteCaller;

    // The next upload is one the user asked for at the window: a server certificate it meets that no authority
    // vouches for may be offered for trust. An upload of a timer or of a remote call never asks: it is skipped
    // with the reason in the events.
    bool UserStarted = false;
    int UploadKind = ukCapture;
    bool UploadedTempName = false;
    // The connection stays open after this upload; the next capture starts with a listing.
    bool KeepAliveActive = false;
    // The security mode may hand over its next picture.
    bool AlertUploadFree = true;
    // History names found on the server (F, F_1 .. F_4 and the thumbnail's), sorted.
    std::vector<std::string> HostMainNames, HostThumbNames;

private:
    struct Rename {
        std::string From, To;
        bool Retried = false;
    };

    void Done(const TFtpRequestDone &done);
    void Failed(const TFtpRequestDone &done);
    void FolderReady();
    void BinaryType();
    void BuildHistoryLists();
    // The next step of a capture upload: shift the main names, store, shift the thumbnail names, store it, end.
    void Advance();
    void SendMain(bool thumbnail);
    void StartRename(Rename rename);
    // The pending rename (again).
    void RetryRename();
    void RenameRefused();
    void FinishUpload();
    void ResetUploadState();
    void EndUpload();
    // Runs Ask now or, when a prompt is open, after it; the time-out does not run while one is open.
    void Prompt(std::function<void()> ask);
    void AskFolder(const std::string &dirResult);
    // The server's certificate refused: asked to trust it when the user started the upload, else skipped; a
    // certificate other than the one trusted for the server is named as changed.
    void CertificateRefused();
    void AskTrust(const TCertificateRefusal &refusal);
    void Cancelled();
    // The end of an upload after a refused or failed request on a live connection: a failed store of the picture's
    // temporary file first deletes what it left on the server (empty when the disk there is full), where the server
    // allows.
    void FinishAfterFailure(const TFtpRequestDone &done);
    void QuitConnection();
    bool Request(void (TFtpClient::*request)());

    std::string mainRemote_, mainLocal_;
    bool mainStored_ = false, thumbStored_ = false, sendingThumb_ = false;
    std::deque<Rename> mainPlan_, thumbPlan_;
    std::optional<Rename> pending_;
    bool uploading_ = false;
    // Counts the uploads started: an answer given after its upload ended (and another began) is for none.
    unsigned long uploadsStarted_ = 0;
    // This upload was started by the user at the window (UserStarted when it began).
    bool askTrust_ = false;
    // This upload was started from outside the program: it hears the end (RemoteCaller when it began); what its
    // questions would have asked, and the events since it began, whose first error is its failure.
    std::function<void(const std::string &failure)> remote_;
    std::string refused_;
    // Names What among the questions an upload started from outside would have asked.
    void Refused(const std::string &what);
    TEventsWatch events_;
    // A quit of our own (the end of an upload or the window closing), not one before a change of host.
    bool finishing_ = false;
    // The delete of a failed store's temporary file is under way.
    bool removingTemp_ = false;
    bool closing_ = false, quitDone_ = false;
    // EndConnection's quit follows the abort it started.
    bool quitAfterAbort_ = false;
    // An upload asked for while the client still ended an abort.
    std::function<void()> deferredStart_;
    std::deque<std::function<void()>> prompts_;
    bool prompting_ = false;
};

} // namespace cam
