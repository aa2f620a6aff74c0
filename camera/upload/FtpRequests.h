// The requests an upload is made of, started the way the upload handling needs them: each arms the FTP time-out,
// reports its step in the status line and the events list, and turns a request the client cannot start into an
// "Upload Error:" line. Also the keep-alive decision at the end of an upload and the time-out itself.
#pragma once

#include "camera/upload/FtpClient.h"
#include "camera/profiles/UserProfileUnit.h"
#include "platform/Timer.h"

#include <QTemporaryFile>

#include <exception>
#include <functional>
#include <string>

namespace cam {

// The request code that marks the abort: it does not arm the time-out.
inline constexpr int kFtpAbortRequestCode = 20;

class TFtpUploader {
public:
    TFtpUploader(TFtpClient &client, TUserProfile &profile);

    TFtpClient &Client;
    TUserProfile &Profile;
    // The FTP time-out: FTPTimeout seconds for every request but the abort; a transfer that reports progress
    // starts its time again.
    plat::Timer TimerTimeout;
    // The "FTP Upload" toggle.
    bool FtpUploadOn = false;
    // What the time-out ends with; unset: the client's abort.
    std::function<void()> AbortUpload;

    // Arms the time-out and starts Request; false (after ReportFtpException) when the client refused it.
    bool RunFtpRequest(int requestCode, void (TFtpClient::*request)());
    void ReportFtpException(const std::exception &error);

    // Connects with the profile's current server; a connection to another host is quit first (the quit's
    // completion connects again).
    void ConnectFtpServer();
    // Connects with explicit values; Password is scrambled.
    void ConnectFtpServerTo(const std::string &host, const std::string &user, const std::string &dir,
                            const std::string &password);
    void QuitUnlessKept(bool force);
    bool KeepConnection() const;
    // The open connection was made with the profile's server settings as they are now (host, port, log-in,
    // folder, encryption, trusted certificate and authorities, proxy): a kept connection that does not is never
    // used again, since a picture must not go to the old port, cross in clear once encryption is required, or go
    // to a server whose certificate the user no longer trusts.
    bool FollowsProfile() const;
    // The connection now goes on with the profile's settings as they are (the log-in or folder the user gave
    // while an upload waited for them).
    void NoteProfileSettings();

    // Stores LocalName under the file-name part of HostName; connects first when needed, and quits a kept
    // connection to another host than the profile's (the upload handling stores after the connection).
    void SendFile(const std::string &hostName, const std::string &localName);
    void ShowSendingStatus(const std::string &name);
    // Lists the server folder's names into ListingFile().
    void ListHostFiles();
    const std::string &ListingFile() const { return listingFile_; }
    void RenameHostFile(const std::string &newName, const std::string &oldName);
    void DeleteHostFile(const std::string &name);

    void TimerTimeoutTimer();
    // "Working N bytes..." in the progress panel; the time-out starts again.
    void FtpClientProgress(std::int64_t bytes);

private:
    void ArmTimeout();
    // What a connection is made with; the password in its stored form.
    struct TServerSettings {
        std::string Host, Port, User, Password, Dir, Proxy, Certificate, CaFile;
        bool RequireEncryption = false, UseProxy = false;
        bool operator==(const TServerSettings &) const = default;
    };
    TServerSettings ProfileSettings() const;
    TServerSettings connectedWith_;
    // A private file of our own: a fixed name in the shared temporary folder could be read by others or be a
    // link planted by them.
    QTemporaryFile listing_;
    std::string listingFile_;
};

// The status line's panels the uploads write to.
inline constexpr int kFtpStatusPanel = 4;
inline constexpr int kFtpProgressPanel = 5;

} // namespace cam
