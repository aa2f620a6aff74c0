// The upload page without its widgets: upload switches and interval, the camera cycler's effect on the upload
// controls, the FTP server editor (New, Delete, choosing a server), the connection kind and proxy, and the
// local web server's port with the Internet address look-up. Edits go into the options dialog's working copy.
#pragma once

#include "camera/options/OptionsDialog.h"

#include <string>
#include <vector>

namespace cam {

// A port box left with a number no port has; the box gets its last text back.
inline constexpr char kPortOutOfRange[] = "A port is a number from 1 to 65535.";
// Digits, at most five, giving a number from 1 to 65535.
bool IsPortNumber(const std::string &text);
inline constexpr char kKeepAliveNotice[] =
    "Upload intervals of 15 seconds or less keep the FTP connection open between uploads, and manual "
    "uploading is disabled while the connection is kept.";
inline constexpr char kLookingUpIP[] = "Looking up the Internet IP Address, one moment...";

class TUploadOptions : public TOptionPage {
public:
    // The boxes and edits by their tag.
    enum Box {
        bUpload = 0,
        bThumbnail = 1,
        bLocalSave = 2,
        bRename = 3,
        bProxy = 4,
        bCycler = 5,
        bCache = 6,
        bRequireEncryption = 7
    };
    enum Edit {
        eServer = 0,
        eUserName = 1,
        ePassword = 2,
        eDirectory = 3,
        eFileName = 4,
        eTimeout = 5,
        ePort = 6,
        eProxy = 7,
        eThumbHeight = 8,
        eThumbWidth = 9,
        eInterval = 10,
        eLocalPort = 12,
        eLookupHost = 13,
        eCaFile = 14
    };
    static constexpr TRange IntervalRange = ranges::Interval;
    static constexpr TRange ThumbRange = ranges::Thumb;
    static constexpr TRange TimeoutRange = ranges::Timeout;
    // The FTP server's port and Dara Dad's own.
    static constexpr TRange PortRange = ranges::Port;

    // What the check boxes show (they may differ from the options: dial-up leaves upload unchecked).
    bool UploadBox = false, CyclerBox = false, ProxyBox = false;
    // The enabled states the upload controls follow.
    struct TControls {
        bool Upload = true, TypeButtons = true, Easy = true, Custom = false, CyclerSettings = false,
             DialSettings = false;
    };
    TControls Controls;
    std::vector<std::string> ServerNames;
    int SelectedServer = -1;
    // The first line of the selected server's block, -1 when none.
    int BlockLine = -1;
    bool NoticeShown = false;
    // The address box of the local web server.
    std::string FastCamUrl;

    void Load() override;
    void SetBox(int tag, bool on);
    void SetUploadType(int type);
    void SetConnection(int type);
    TLeave Leave(int tag, const std::string &now);

    // The server editor: choose by name (the boxes then show the working copy's FTP options), "New" (asks for
    // a name through the Prompter), "Delete" (asks first; "Default" stays).
    void SelectServer(const std::string &name);
    bool NewServer();
    bool DeleteServer();
    // The selected server's file of authorities, chosen with the file chooser; false when none was chosen.
    bool ChooseCaFile();
    // The selected server's trusted certificate is trusted no more.
    void ForgetCertificate();

    // The local web server's address box for the port text shown.
    void UpdateFastCamUrl(const std::string &portText);
    // The look-up started: the address box says so.
    void LookupStarted() { FastCamUrl = kLookingUpIP; }
    // The look-up answered (or failed): the program's address is copied (no change of the page) and, when
    // known, the page tells how to use it; a failed look-up (Error its reason) says so and shows no address.
    void LookupDone(const std::string &portText, const std::string &error = {});

    // After the dial-up settings or the cycler dialog: the box states again.
    void RefreshUploadBox();
    void UpdateUploadControls();

private:
    int FindBlock(const std::string &name) const;
    // A port box's text: digits in PortRange; digits out of it are told with kPortOutOfRange.
    bool PortTaken(const std::string &text) const;
};

} // namespace cam
