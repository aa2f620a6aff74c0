/*
 * Holds the working state of the upload page and writes its edits into the profile returned by
 * Profile(). Load fills the state, then SetBox, SetUploadType, SetConnection and Leave take the
 * user's changes one control at a time, raising Modified where they store a value themselves. Two
 * copies of the server list run side by side: the blocks of text lines in FTPServerList and the
 * plain names in ServerNames, with SelectedServer an index into the names. NewServer and
 * DeleteServer change both and then go through SelectServer, which brings the indexes back in
 * step. UpdateUploadControls derives the enabled states from the cycler box and the upload type,
 * so it runs after either box changes.
 */
#include "camera/options/UploadOptions.h"
#include "camera/profiles/Passwords.h"

#include "camera/capture/CapturePipeline.h"
#include "camera/profiles/FormUtils.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/profiles/ProfileText.h"
#include "platform/Prompter.h"

#include <QFileInfo>
#include <QString>

namespace cam {

// Compares whole lines, so "</Office>" or "<Office 2>" does not match a search for "Office". The
// result counts lines of the profile's list, not servers: with a twelve-line block for "Default"
// in front, "<Office>" is found at 12.
int TUploadOptions::FindBlock(const std::string &name) const
{
    const TStrings &list = Profile().FTPServerList;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == "<" + name + ">")
            return static_cast<int>(i);
    return -1;
}

// Fills the page from the profile and may repair the profile on the way. The order matters:
// CyclerBox and UploadBox must be settled before UpdateUploadControls reads them.
void TUploadOptions::Load()
{
    TUserProfile &p = Profile();
    UploadBox = !p.RasEnabled && p.FTPUploadEnable;
    // Only 0 (easy) and 1 (custom) have a radio button. Another number, say 7, becomes 0, and the
    // page counts as modified because the profile now differs.
    if (p.FTPUploadType != 0 && p.FTPUploadType != 1) {
        p.FTPUploadType = 0;
        Modified = true;
    }
    ServerNames.clear();
    ListServerNames(p, ServerNames);
    // Stays -1 when the default server is not among the names; with a repeated name the last one
    // wins.
    SelectedServer = -1;
    for (std::size_t i = 0; i < ServerNames.size(); ++i)
        if (ServerNames[i] == p.FTPDefaultServer)
            SelectedServer = static_cast<int>(i);
    BlockLine = FindBlock(p.FTPDefaultServer);
    if (p.FTPFileName().empty())
        p.SetFTPFileName(DefaultImageName());
    ProxyBox = p.ProxyServerUse() && !p.ProxyServer().empty();
    CyclerBox = p.CameraCycler && !Dialog->Current.CamCyclerList.empty();
    Controls.CyclerSettings = CyclerBox;
    // The box is ticked before UpdateUploadControls runs, so that method finds nothing to force
    // and loading does not store FTPUploadEnable.
    if (CyclerBox)
        UploadBox = true;
    UpdateUploadControls();
    Controls.DialSettings = p.ConnectionType == 1;
    FastCamUrl.clear();
    if (p.IPAddress != "0.0.0.0")
        UpdateFastCamUrl(std::to_string(p.LocalIPPort));
    TOptionPage::Load();
}

// While the cycler is on, uploading is part of it: the four upload controls are disabled and
// upload is forced on and stored. Otherwise the type picks which of the two groups is open, and a
// type other than 1 opens the easy one.
void TUploadOptions::UpdateUploadControls()
{
    TUserProfile &p = Profile();
    if (CyclerBox) {
        Controls.TypeButtons = Controls.Easy = Controls.Custom = Controls.Upload = false;
        if (!UploadBox) {
            UploadBox = true;
            StoreFlag(p.FTPUploadEnable, true);
        }
        return;
    }
    Controls.Upload = Controls.TypeButtons = true;
    Controls.Custom = p.FTPUploadType == 1;
    Controls.Easy = !Controls.Custom;
}

// Takes the cycler box from whether its list has entries and passes it through SetBox, which
// stores the switch and works out the control states from the UploadBox set just before.
void TUploadOptions::RefreshUploadBox()
{
    const TUserProfile &p = Profile();
    UploadBox = !p.RasEnabled && p.FTPUploadEnable;
    CyclerBox = !p.CamCyclerList.empty();
    SetBox(bCycler, CyclerBox);
}

// Stores one check box. Plain fields go through StoreFlag; the settings reached by a getter and a
// setter cannot be passed by reference, so they are compared by hand, and Modified rises only on a
// real change. The upload and cycler boxes also renew the control states, as each bears on them.
void TUploadOptions::SetBox(int tag, bool on)
{
    TUserProfile &p = Profile();
    switch (tag) {
    case bUpload:
        UploadBox = on;
        StoreFlag(p.FTPUploadEnable, on);
        UpdateUploadControls();
        break;
    case bThumbnail: StoreFlag(p.FTPThumbnail, on); break;
    case bLocalSave: StoreFlag(p.LocalSaveOnUpload, on); break;
    case bRename:
        if (p.FTPRename() != on) {
            p.SetFTPRename(on);
            Modified = true;
        }
        break;
    case bRequireEncryption:
        if (p.FTPRequireEncryption() != on) {
            p.SetFTPRequireEncryption(on);
            Modified = true;
        }
        break;
    case bProxy:
        ProxyBox = on;
        if (p.ProxyServerUse() != on) {
            p.SetProxyServerUse(on);
            Modified = true;
        }
        break;
    case bCycler:
        CyclerBox = on;
        StoreFlag(p.CameraCycler, on);
        Controls.CyclerSettings = on;
        UpdateUploadControls();
        break;
    case bCache: StoreFlag(p.FTPSaveCache, on); break;
    default: break;
    }
}

void TUploadOptions::SetUploadType(int type)
{
    Controls.Easy = type == 0;
    Controls.Custom = type == 1;
    StoreInt(Profile().FTPUploadType, type);
}

void TUploadOptions::SetConnection(int type)
{
    Controls.DialSettings = type == 1;
    StoreInt(Profile().ConnectionType, type);
}

// The length is checked before converting, so the number can be no larger than 99999 and cannot
// overflow. "65535" passes, "65536" fails the range, and "123456" becomes -1, which lies below the
// range.
bool IsPortNumber(const std::string &text)
{
    const int n = !IsAllDigits(text) || text.size() > 5 ? -1 : StrToIntOrMinusOne(text);
    return n >= TUploadOptions::PortRange.Low && n <= TUploadOptions::PortRange.High;
}

bool TUploadOptions::PortTaken(const std::string &text) const
{
    if (!IsAllDigits(text))
        return false;
    // Digits, but no port: said, or the box would only jump back.
    if (!IsPortNumber(text)) {
        plat::prompter().message({"", kPortOutOfRange, plat::MsgIcon::Error, plat::MsgButtons::Ok});
        return false;
    }
    return true;
}

// Takes the text of a box the user has left, stores it under its tag and returns what the box
// should do next. The text boxes hand LeaveText a setter, the number boxes hand LeaveNumber the
// field itself, and the two ports are checked here.
TLeave TUploadOptions::Leave(int tag, const std::string &now)
{
    TUserProfile &p = Profile();
    switch (tag) {
    case eServer: return LeaveText(now, [&p](const std::string &t) { p.SetFTPServer(t); });
    case eUserName: return LeaveText(now, [&p](const std::string &t) { p.SetFTPUserName(t); });
    case ePassword: {
        const auto keep = [&p](const std::string &t) {
            // The label names the server as the profile holds it at this moment, so a server name
            // edited earlier is already part of it.
            p.SetFTPPassword(KeepPassword(t, p.FTPPassword(), "Vigilo FTP password for " + p.FTPServer()));
        };
        const TLeave leave = LeaveText(now, keep);
        // The same password typed again still moves one kept scrambled in the file into a keyring that runs now.
        const std::string before = p.FTPPassword();
        if (!leave.Stored && !Trimmed(now).empty()) {
            // Modified rises only when the stored form came out different, so leaving the box
            // untouched does not by itself mark the page as changed.
            keep(Trimmed(now));
            Modified = Modified || p.FTPPassword() != before;
        }
        return leave;
    }
    case eDirectory: return LeaveText(now, [&p](const std::string &t) { p.SetFTPDirectory(t); });
    case eFileName:
        // The extension typed is replaced by the profile's own: with a default of ".jpg",
        // "cam.png" is kept as "cam.jpg".
        return LeaveFileName(now, [&p](const std::string &t) { p.SetFTPFileName(ChangeFileExt(t, p.DefaultFileExt)); });
    case eTimeout: return LeaveNumber(now, TimeoutRange, p.FTPTimeout);
    case eThumbHeight: return LeaveNumber(now, ThumbRange, p.FTPThumbnailHeight, ThumbRange.Low);
    case eThumbWidth: return LeaveNumber(now, ThumbRange, p.FTPThumbnailWidth, ThumbRange.Low);
    case eInterval: {
        const TLeave leave = LeaveNumber(now, IntervalRange, p.FTPUploadInterval);
        // The limit includes 15. NoticeShown keeps the message to one showing for this page
        // object, however often the interval is changed.
        if (leave.Stored && p.FTPUploadInterval <= 15 && !NoticeShown) {
            NoticeShown = true;
            plat::prompter().message({"", kKeepAliveNotice, plat::MsgIcon::Information, plat::MsgButtons::Ok});
        }
        return leave;
    }
    case ePort: {
        const std::string text = Trimmed(now);
        // Unchanged text is let through before the check, so merely passing through the box brings
        // up no message about a port already there.
        if (Unchanged(text))
            return {now};
        if (!PortTaken(text))
            return Refuse();
        p.SetFTPPort(text);
        return Accept(text);
    }
    case eProxy: {
        const TLeave leave = LeaveText(now, [&p](const std::string &t) { p.SetProxyServer(t); });
        // A proxy cannot be used without an address, so clearing the text also unticks the proxy
        // box and its stored switch.
        if (leave.Stored && Trimmed(now).empty())
            SetBox(bProxy, false);
        return leave;
    }
    case eLookupHost: return LeaveText(now, [&p](const std::string &t) { p.IPLookupHost = t; });
    case eCaFile:
        return LeaveText(now, [&p](const std::string &t) { SetCurrentServerValue(p, kCaFileKey, t); });
    case eLocalPort: {
        const std::string text = Trimmed(now);
        if (Unchanged(text))
            return {now};
        if (!PortTaken(text))
            return Refuse();
        // This port is kept as a number, the FTP port as text. PortTaken has already ruled out the
        // -1 of a failed conversion.
        p.LocalIPPort = StrToIntOrMinusOne(text);
        UpdateFastCamUrl(text);
        return Accept(text);
    }
    default: return {now};
    }
}

void TUploadOptions::SelectServer(const std::string &name)
{
    TUserProfile &p = Profile();
    // The cam:: prefix reaches the free function; the bare name would call this method again. When
    // it declines the name, the page keeps its selection and stays unmodified.
    if (!cam::SelectServer(p, name))
        return;
    BlockLine = FindBlock(name);
    for (std::size_t i = 0; i < ServerNames.size(); ++i)
        if (ServerNames[i] == name)
            SelectedServer = static_cast<int>(i);
    ProxyBox = p.ProxyServerUse();
    Modified = true;
}

// Returns true only when a different file was stored. Cancelling, a path that cannot be kept and
// choosing the same file again all leave the profile as it was.
bool TUploadOptions::ChooseCaFile()
{
    TUserProfile &p = Profile();
    // Kept as the profile keeps its texts; the chooser speaks in this machine's paths.
    const std::string stored = CurrentServerValue(p, kCaFileKey);
    const QFileInfo now(ProfileText(stored));
    const std::vector<std::string> chosen = plat::prompter().files(
        {plat::FileRequest::Kind::Open, "CA certificates file", "Certificates (*.pem *.crt)|*.pem;*.crt|All files|*",
         stored.empty() ? std::string() : now.path().toStdString(), now.fileName().toStdString(), ""});
    if (chosen.empty())
        return false;
    // A file whose path the code page cannot hold is refused aloud: kept as other letters it would name no file.
    const plat::CodePageText kept = ProfileBytes(QString::fromStdString(chosen.front()));
    if (!kept.ok()) {
        ShowLettersRefused(kept.lacking, "The file was not chosen.");
        return false;
    }
    if (kept.bytes == stored)
        return false;
    SetCurrentServerValue(p, kCaFileKey, kept.bytes);
    Modified = true;
    return true;
}

void TUploadOptions::ForgetCertificate()
{
    TUserProfile &p = Profile();
    if (CurrentServerValue(p, kCertificateKey).empty())
        return;
    TrustFingerprint(p, "");
    Modified = true;
}

// Asks again while the name is blank and ends on Cancel or on a name already listed. The new block
// must be in the profile and the name in ServerNames before SelectServer runs, as it looks for
// both.
bool TUploadOptions::NewServer()
{
    std::string name;
    while (name.empty()) {
        // The name is a line of the profile's server list: a letter its code page lacks is refused as typed.
        const std::optional<std::string> answer = AskProfileText({"New Server", "Select a new server name", ""});
        if (!answer)
            return false;
        name = Trimmed(*answer);
    }
    const QString wanted = ProfileText(name);
    for (const std::string &existing : ServerNames)
        if (ProfileText(existing).compare(wanted, Qt::CaseInsensitive) == 0) {
            plat::prompter().message({"", "\"" + name + "\" already is a listed name. Please select a different name.",
                                      plat::MsgIcon::Information, plat::MsgButtons::Ok});
            return false;
        }
    TUserProfile &p = Profile();
    p.FTPDefaultServer = name;
    for (const std::string &line :
         {"<" + name + ">", std::string("Location="), std::string("Username="), std::string("Password="),
          std::string("Dir="), std::string("Port=21"), std::string("Rename=1"), std::string("Proxy="),
          std::string("UseProxy=0"), "ImageName=" + DefaultImageName(), std::string("RequireEncryption=0"),
          "</" + name + ">"})
        p.FTPServerList.push_back(line);
    ServerNames.push_back(name);
    SelectServer(name);
    return true;
}

bool TUploadOptions::DeleteServer()
{
    if (SelectedServer < 0 || SelectedServer >= static_cast<int>(ServerNames.size()))
        return false;
    const std::string name = ServerNames[static_cast<std::size_t>(SelectedServer)];
    if (name == "Default") {
        plat::prompter().message(
            {"", "You cannot delete the \"Default\" server name.", plat::MsgIcon::Information, plat::MsgButtons::Ok});
        return false;
    }
    if (plat::prompter().message({"", "Do you really want to remove \"" + name + "\"?", plat::MsgIcon::Question,
                                  plat::MsgButtons::YesNo}) != plat::IdYes)
        return false;
    TStrings &list = Profile().FTPServerList;
    const int first = FindBlock(name);
    if (first >= 0) {
        int last = first;
        while (last < static_cast<int>(list.size()) && list[static_cast<std::size_t>(last)] != "</" + name + ">")
            ++last;
        // A block without its closing line ends at the list's end.
        list.erase(list.begin() + first, last < static_cast<int>(list.size()) ? list.begin() + last + 1 : list.end());
    }
    const int at = SelectedServer;
    ServerNames.erase(ServerNames.begin() + at);
    // The name before the deleted one is chosen: of three, deleting index 2 selects 1. Deleting
    // index 0 selects 0 again, now the former second name.
    SelectedServer = ServerNames.empty() ? -1 : (at > 0 ? at - 1 : 0);
    if (SelectedServer >= 0)
        SelectServer(ServerNames[static_cast<std::size_t>(SelectedServer)]);
    Modified = true;
    return true;
}

void TUploadOptions::UpdateFastCamUrl(const std::string &portText)
{
    const std::string &address = Profile().IPAddress;
    if (address != "0.0.0.0")
        FastCamUrl = "http://" + address + ":" + portText;
}

void TUploadOptions::LookupDone(const std::string &portText, const std::string &error)
{
    if (!error.empty()) {
        FastCamUrl.clear();
        plat::prompter().message({"", "Dara Dad could not look up this computer's Internet address: " + error + ".",
                                  plat::MsgIcon::Warning, plat::MsgButtons::Ok});
        return;
    }
    TUserProfile &p = Profile();
    p.IPAddress = Dialog->Current.IPAddress;
    UpdateFastCamUrl(portText);
    // UpdateFastCamUrl does nothing without an address, so the text saying that a look-up is
    // running would stay in the box unless it is cleared here.
    if (p.IPAddress == "0.0.0.0") {
        FastCamUrl.clear();
        return;
    }
    plat::prompter().message(
        {"",
         "It appears you can use Dara Dad from your computer. All you need to do to use Dara Dad for your images "
         "is to change your image source tag (ie. " +
             p.FTPFileName() + ") in your webpage to the location below.",
         plat::MsgIcon::Information, plat::MsgButtons::Ok});
}

} // namespace cam
