/*
 * Turns the steps of an upload into single requests of one shared FTP client. A method first fills
 * the client's fields (host, names, log-in) and then starts the request through RunFtpRequest,
 * which sets the time-out going and reports a refused start. How a started request ends is told by
 * the client's OnRequestDone, so a caller waits for that event before the next step. A snapshot of
 * the profile taken at connecting decides later whether an open connection may still be used or
 * must be quit first.
 */
#include "camera/upload/FtpRequests.h"
#include "camera/profiles/Passwords.h"

#include "camera/profiles/FtpServerList.h"
#include "camera/profiles/ProfileText.h"
#include "camera/profiles/uEventsList.h"
#include "camera/upload/FtpNames.h"

#include <QDir>
#include <QString>

namespace cam {

namespace {

void ReportStep(const std::string &text)
{
    SetStatusText(text, kFtpStatusPanel, -1);
    AddToEventsList({"Upload Info:" + text});
}

// The part after the last slash of either kind: "somewhere/t_cam.jpg" gives "t_cam.jpg", a name
// without a slash comes back whole, and one ending in a slash gives "".
std::string FileNamePart(const std::string &name)
{
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

} // namespace

TFtpUploader::TFtpUploader(TFtpClient &client, TUserProfile &profile) : Client(client), Profile(profile)
{
    TimerTimeout.setEnabled(false);
    TimerTimeout.setOnTimer([this] { TimerTimeoutTimer(); });
    listing_.setFileTemplate(QDir::tempPath() + "/ftplist-XXXXXX.txt");
    // Opening creates the file and settles its unique name; if that fails, listingFile_ stays
    // empty.
    if (listing_.open()) {
        listingFile_ = listing_.fileName().toStdString();
        listing_.close(); // the client writes it by name; the file stays ours until we go
    }
    // The handler holds this uploader, so the client must not report progress after the uploader
    // is gone. Whoever replaces OnProgress also loses the restart of the time-out during
    // transfers.
    Client.OnProgress = [this](std::int64_t bytes, std::int64_t, bool &) { FtpClientProgress(bytes); };
}

// Leaves the timer off with a full interval set (FTPTimeout 10 gives 10000 ms); the caller decides
// whether to switch it on.
void TFtpUploader::ArmTimeout()
{
    TimerTimeout.setEnabled(false);
    TimerTimeout.setInterval(Profile.FTPTimeout * 1000);
}

// True means only that the request was started, not that the server accepted it.
bool TFtpUploader::RunFtpRequest(int requestCode, void (TFtpClient::*request)())
{
    ArmTimeout();
    TimerTimeout.setEnabled(requestCode != kFtpAbortRequestCode);
    try {
        (Client.*request)();
    } catch (const EFtpClientError &error) {
        ReportFtpException(error);
        return false;
    }
    return true;
}

void TFtpUploader::ReportFtpException(const std::exception &error)
{
    const std::string what = error.what();
    // The events line and the status text part the two as the log does.
    const std::string said = "Upload Error:" + what + " - LastResponse=" + Client.LastResponse();
    SetStatusText(said, kFtpStatusPanel, -1);
    AddToEventsList({said});
    WriteEventsLog({"Upload Error:" + what, "LastResponse=" + Client.LastResponse()}, false);
}

void TFtpUploader::ConnectFtpServer()
{
    // Tag 0 marks a connection made from the profile, 100 one made with explicit values;
    // FollowsProfile turns down all but 0.
    Client.Tag = 0;
    bool proxy = Profile.ProxyServerUse();
    if (proxy) {
        Client.ProxyServer = Profile.ProxyServer();
        if (Client.ProxyServer.empty()) {
            proxy = false;
            Profile.SetProxyServerUse(false);
        }
    }
    Client.ConnectionType = proxy ? TFtpConnectionType::Proxy : TFtpConnectionType::Direct;
    Client.Port = Profile.FTPPort();
    Client.Timeout = Profile.FTPTimeout;
    if (Client.Connected() && !FollowsProfile()) {
        Client.HostName = Profile.FTPServer();
        // Forced, since the keep-alive rule could otherwise hold the old connection open. The
        // client takes one request at a time, so connecting has to wait for a later call, after
        // the quit has ended.
        QuitUnlessKept(true);
        return;
    }
    std::string why;
    const std::optional<std::string> password = TryRecallPassword(Profile.FTPPassword(), why);
    if (!password && !Client.Connected()) {
        // Logging in with no password would only cost a failed log-in on the server: the upload is skipped.
        const std::string text = "The FTP password for " + Profile.FTPServer() +
                                 " is kept in the desktop's keyring, which cannot give it (" + why +
                                 "): the upload is skipped. Enter the password again in FTP Settings";
        SetStatusText("Upload Error:" + text, kFtpStatusPanel, 15);
        AddToEventsList({"Upload Error:" + text});
        return;
    }
    Client.HostName = Profile.FTPServer();
    Client.UserName = Profile.FTPUserName();
    // Without a recalled password this is reached only while connected, and the client then keeps
    // the one it has.
    Client.PassWord = password.value_or(Client.PassWord);
    Client.HostDirName = Profile.FTPDirectory();
    Client.RequireEncryption = Profile.FTPRequireEncryption();
    Client.TrustedCertificate = TrustedFingerprint(Profile);
    Client.CaFile = ProfileCodec().DecodeUtf8(CurrentServerValue(Profile, kCaFileKey));
    if (!Client.Connected()) {
        // Noted as the connection starts, so a profile edit made from here on shows up as a
        // difference in FollowsProfile.
        NoteProfileSettings();
        ReportStep("Connecting to " + Client.HostName + " server...");
        RunFtpRequest(0, &TFtpClient::Connect);
    } else {
        ReportStep("Main FTP client already connected to " + Client.HostName);
    }
}

void TFtpUploader::ConnectFtpServerTo(const std::string &host, const std::string &user, const std::string &dir,
                                      const std::string &password)
{
    Client.Tag = 100;
    Client.HostName = host;
    Client.UserName = user;
    Client.PassWord = RecallPassword(password);
    Client.HostDirName = dir;
    // The certificate and authorities set for the profile's server must not vouch for this other
    // host.
    Client.TrustedCertificate.clear();
    Client.CaFile.clear();
    if (!Client.Connected()) {
        ReportStep("Threaded FTP client connecting to " + host + " server...");
        RunFtpRequest(0, &TFtpClient::Connect);
    } else {
        ReportStep("Threaded client already connected to " + host);
    }
}

TFtpUploader::TServerSettings TFtpUploader::ProfileSettings() const
{
    // The values go by position into TServerSettings, whose first eight fields are all strings: a
    // swapped pair would still compile. The host is lower-cased, so "LocalHost" and "localhost"
    // count as the same server.
    return {QString::fromStdString(Profile.FTPServer()).toLower().toStdString(),
            Profile.FTPPort(),
            Profile.FTPUserName(),
            Profile.FTPPassword(),
            Profile.FTPDirectory(),
            Profile.ProxyServer(),
            TrustedFingerprint(Profile),
            CurrentServerValue(Profile, kCaFileKey),
            Profile.FTPRequireEncryption(),
            Profile.ProxyServerUse()};
}

void TFtpUploader::NoteProfileSettings()
{
    connectedWith_ = ProfileSettings();
}

bool TFtpUploader::FollowsProfile() const
{
    return Client.Tag == 0 && connectedWith_ == ProfileSettings();
}

void TFtpUploader::QuitUnlessKept(bool force)
{
    if (!Client.Connected())
        return;
    // With uploads on and no camera cycler, an interval of 15 keeps the connection and 16 quits
    // it; force quits in both cases.
    if (KeepsConnectionOpen(Profile, FtpUploadOn, force))
        return;
    RunFtpRequest(0, &TFtpClient::Quit);
}

bool TFtpUploader::KeepConnection() const
{
    // The cam:: is needed: inside the class the plain name finds this method, not the free
    // function.
    return cam::KeepConnection(Profile, FtpUploadOn);
}

void TFtpUploader::SendFile(const std::string &hostName, const std::string &localName)
{
    Client.HostFileName = FileNamePart(hostName);
    // A connection with explicit values is used as it is; one from the profile must still match
    // it. Otherwise this call only connects or quits, and the caller has to ask for the store
    // again.
    Client.LocalFileName = localName;
    // A kept connection made with other settings than the profile's now is not used: connecting quits it first.
    if (Client.Connected() && (Client.Tag != 0 || FollowsProfile())) {
        RunFtpRequest(0, &TFtpClient::Put);
        ShowSendingStatus(Client.HostFileName);
    } else {
        ConnectFtpServer();
    }
}

void TFtpUploader::ShowSendingStatus(const std::string &name)
{
    // A copy, because StripTempPrefix changes its argument: "t_cam.jpg" is shown as "cam.jpg"
    // while the store keeps the temporary name.
    std::string shown = name;
    StripTempPrefix(shown);
    ReportStep("Sending " + shown + " to (" + Profile.FTPDefaultServer + ") server...");
}

void TFtpUploader::ListHostFiles()
{
    // A name left from an earlier store would be listed instead of the current folder.
    Client.HostFileName.clear();
    ReportStep("Scanning host files for rename...");
    Client.LocalFileName = listingFile_;
    RunFtpRequest(0, &TFtpClient::Nlst);
}

// The new name comes first. For a rename the client reads the old name from HostFileName (RNFR)
// and the new one from LocalFileName (RNTO), which is no local file here.
void TFtpUploader::RenameHostFile(const std::string &newName, const std::string &oldName)
{
    Client.HostFileName = oldName;
    Client.LocalFileName = newName;
    RunFtpRequest(0, &TFtpClient::Rename);
}

void TFtpUploader::DeleteHostFile(const std::string &name)
{
    Client.HostFileName = name;
    RunFtpRequest(0, &TFtpClient::Dele);
}

void TFtpUploader::TimerTimeoutTimer()
{
    // Switches the timer off, so one stalled request is reported once.
    ArmTimeout();
    const std::string text = "Upload terminated by application due to timeout. Please try again.";
    SetStatusText(text, kFtpStatusPanel, 14);
    AddToEventsList({"Upload Error:" + text});
    if (AbortUpload)
        AbortUpload();
    else
        RunFtpRequest(kFtpAbortRequestCode, &TFtpClient::Abort);
}

// The limit is on silence, not on the whole transfer: with FTPTimeout 10, a store of a minute goes
// through as long as no two reports lie 10 seconds apart.
void TFtpUploader::FtpClientProgress(std::int64_t bytes)
{
    // Started again rather than stopped: a transfer that stalls after its first bytes still ends.
    ArmTimeout();
    TimerTimeout.setEnabled(true);
    SetStatusText("Working " + std::to_string(bytes) + " bytes...", kFtpProgressPanel, 39);
}

} // namespace cam
