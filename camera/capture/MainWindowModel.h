// What the camera program's main window decides without widgets: the status bar's click zones, hints and panel
// colours, the Servers menu's names, the profile's settings handed to the capture device page by page, the
// window's caption and mode text, its layout kept in the profile, and the stage's centring rule.
#pragma once

#include "camera/capture/CaptureDevice.h"
#include "camera/profiles/UserProfileUnit.h"

#include <QColor>
#include <QPoint>
#include <QSize>

#include <array>
#include <string>
#include <vector>

namespace cam {

// The application title: window caption, tray hint.
inline constexpr const char *kVigiloTitle = "Brindle VerEda 3.5";

// The status bar's six panels, left to right.
inline constexpr std::array<int, 6> kStatusPanelWidths{20, 20, 20, 20, 350, 300};

// What a left click on the status bar does, by its x alone.
enum class TStatusClick { None, Security, FtpToggle, FastCam, FtpTerminate };
TStatusClick StatusClickAt(int x);
// The status bar's hint with the pointer at x; empty outside the icons (and over the terminate icon while no
// FTP connection is up).
std::string StatusHintAt(int x, bool ftpConnected);

// How panel 4 is drawn for a drawing code: 13 information, 14 warning, 15 error; any other code is plain text on
// the panel's face (Face set, colours unused).
struct TPanelStyle {
    bool Face = true;
    QColor Background, Text;
    bool Bold = false;
    // The small image drawn before the text; -1 none.
    int Icon = -1;
};
TPanelStyle StatusPanelStyle(int code);

// The FTP server names as the Servers menu lists them: sorted without regard to case, each once.
std::vector<std::string> ServerMenuNames(const TUserProfile &profile);

// The option pages ApplyProfileToCapture is called with.
inline constexpr int kAllPages = -1;
inline constexpr int kGeneralPage = 0;
inline constexpr int kUploadPage = 1;
inline constexpr int kStillVideoPage = 2;

// The page's options go to the device's properties, each by its rule (a value outside the rule leaves the
// property as it is). The result names the properties assigned, in order, so callers and tests see what changed.
std::vector<std::string> ApplyProfileToProperties(const TUserProfile &profile, int page, TCaptureProperties &props);
bool PageApplies(int page, int which);

// The window caption: the title, with " - User: " and the profile file's base name when ProfileInTitle is on.
std::string MainWindowCaption(const TUserProfile &profile);
// Panel 4's mode text: "Security Mode ON" or "VerEda Mode ON".
std::string ModeStatusText(const TUserProfile &profile);

// The window's layout as the profile keeps it.
struct TWindowLayout {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    // 0 normal, 1 minimised, 2 maximised.
    int State = 0;
    int ToolbarLeft = 0, ToolbarTop = 0;
    bool ToolbarVisible = true;
    int GalleryWidth = 145, GalleryHeight = 0, GalleryAlignment = 0;
    bool GalleryVisible = true;
    bool operator==(const TWindowLayout &) const = default;
};
// The geometry counts only when Width and Height are both set; the tool bar's place only when both are >= 1.
bool HasStoredGeometry(const TUserProfile &profile);
bool HasStoredToolbarPlace(const TUserProfile &profile);
TWindowLayout LayoutFromProfile(const TUserProfile &profile);
// At closing: the normal geometry is kept when the window is maximised (only the state is stored then).
void StoreLayout(TUserProfile &profile, const TWindowLayout &layout);

// Where a control goes on the stage: centred where it fits, else at the scroll bar's margin of 8.
QPoint CenterInStage(QSize stage, QSize control);

// The events line of a device error: "Camera Error:" text " - ErrorCode=" code, with " Driver specific error."
// after code 418.
std::string DeviceErrorLine(int code, const std::string &text);
inline constexpr int kDriverSpecificError = 418;

// The maker's web site the help commands open: the registry value "WebSite" of the program key, else ours; it
// always ends with "/".
std::string MakerWebSite();
// What Help > Contents opens in the browser: the help pages installed with the program, else the maker's web
// site followed by "help".
std::string HelpContentsAddress();

} // namespace cam
