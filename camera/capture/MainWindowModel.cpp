// The main window's widget-free decisions.
#include "camera/capture/MainWindowModel.h"

#include "camera/profiles/FtpServerList.h"
#include "camera/profiles/UserProfileUnit.h"
#include "platform/ShippedFolders.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>

namespace cam {

namespace {

// Both ends belong to the zone, so From 2 and To 18 cover 17 pixels.
struct TIconZone {
    int From, To;
    TStatusClick Click;
};

// The four state icons take x 2 .. 18 of their 20-pixel panels; the pixels between them do nothing.
constexpr std::array<TIconZone, 4> kIconZones{{{2, 18, TStatusClick::Security},
                                               {22, 38, TStatusClick::FtpToggle},
                                               {42, 58, TStatusClick::FastCam},
                                               {62, 78, TStatusClick::FtpTerminate}}};

// Folding goes through QString, which reads the bytes as UTF-8, so letters beyond ASCII fold too;
// lowering byte by byte would miss them.
std::string LowerCase(const std::string &text)
{
    return QString::fromStdString(text).toLower().toStdString();
}

} // namespace

// The first zone holding x wins, so the table's zones must not overlap. For example, 18 is still
// Security, 20 lies in the gap and gives None, and 22 is FtpToggle.
TStatusClick StatusClickAt(int x)
{
    for (const TIconZone &zone : kIconZones)
        if (x >= zone.From && x <= zone.To)
            return zone.Click;
    return TStatusClick::None;
}

std::string StatusHintAt(int x, bool ftpConnected)
{
    // Asking StatusClickAt keeps the hint and the click on the same zones. With no connection, x
    // 70 gives an empty hint although StatusClickAt still answers FtpTerminate.
    switch (StatusClickAt(x)) {
    case TStatusClick::Security: return "VerEda Mode ON/OFF";
    case TStatusClick::FtpToggle: return "Toggles FTP Upload ON/OFF";
    case TStatusClick::FastCam: return "Toggles Dara Dad ON/OFF";
    case TStatusClick::FtpTerminate: return ftpConnected ? "Terminates current FTP upload session" : "";
    case TStatusClick::None: break;
    }
    return "";
}

TPanelStyle StatusPanelStyle(int code)
{
    // The braces fill TPanelStyle by position (Face, Background, Text, Bold, Icon), so reordering
    // its fields would change these lines' meaning. The code doubles as the Icon number; the
    // default keeps Face true and Icon -1.
    switch (code) {
    case 13: return {false, QColor(0, 0, 255), Qt::white, true, 13};
    case 14: return {false, QColor(255, 255, 0), Qt::black, true, 14};
    case 15: return {false, QColor(255, 0, 0), Qt::white, true, 15};
    default: return {};
    }
}

std::vector<std::string> ServerMenuNames(const TUserProfile &profile)
{
    TStrings names;
    ListServerNames(profile, names);
    // The sort must be stable: names differing only in case stay in the profile's order, which
    // decides the spelling that survives below.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string &a, const std::string &b) { return LowerCase(a) < LowerCase(b); });
    // std::unique drops only neighbours, so it needs the sort above and the same folding. "Beta",
    // "alpha", "ALPHA" sort to "alpha", "ALPHA", "Beta" and end as "alpha", "Beta".
    names.erase(std::unique(names.begin(), names.end(),
                            [](const std::string &a, const std::string &b) { return LowerCase(a) == LowerCase(b); }),
                names.end());
    return names;
}

bool PageApplies(int page, int which)
{
    return page == kAllPages || page == which;
}

std::vector<std::string> ApplyProfileToProperties(const TUserProfile &p, int page, TCaptureProperties &props)
{
    std::vector<std::string> set;
    // A refused value touches neither the property nor the list. An allowed one is listed even
    // when the property already held it, so a name in the result means assigned, not necessarily
    // different.
    auto assign = [&set](const char *name, auto &target, const auto &value, bool allowed = true) {
        if (!allowed)
            return;
        target = value;
        set.emplace_back(name);
    };
    // These options belong to no single page: a call for one page leaves them alone, and only
    // kAllPages sends them.
    if (page == kAllPages) {
        // A depth of 24, for example, is refused: the device keeps its former AudioBits and the
        // name is absent from the result.
        assign("AudioBits", props.AudioBits, int(p.AudioBits), p.AudioBits == 8 || p.AudioBits == 16);
        assign("AudioChannels", props.AudioChannels, int(p.AudioChannels),
               p.AudioChannels == 1 || p.AudioChannels == 2);
        assign("AudioSampleRate", props.AudioSampleRate, int(p.AudioSampleRate), p.AudioSampleRate > 0);
        assign("AutoIncrement", props.AutoIncrement, p.AutoIncrement);
        assign("AutoSave", props.AutoSave, p.AutoSave);
        assign("AutoStretch", props.AutoStretch, int(p.AutoStretch), p.AutoStretch < 2);
        assign("HAlign", props.HAlign, int(p.HAlign), p.HAlign < 2);
        assign("ResX", props.ResX, int(p.ResX));
        assign("ResY", props.ResY, int(p.ResY));
        assign("ScaleHeight", props.ScaleHeight, int(p.ScaleHeight));
        assign("ScalePercent", props.ScalePercent, int(p.ScalePercent), p.ScalePercent > 0);
        assign("ScaleWidth", props.ScaleWidth, int(p.ScaleWidth));
        assign("VAlign", props.VAlign, int(p.VAlign), p.VAlign < 2);
        assign("Yield", props.Yield, p.Yield);
    }
    if (PageApplies(page, kStillVideoPage)) {
        assign("CaptureAudio", props.CaptureAudio, p.CaptureAudio);
        assign("FrameRate", props.FrameRate, int(p.FrameRate), p.FrameRate > 0);
        assign("StreamFile", props.StreamFile, p.StreamFile);
        assign("TimeLimit", props.TimeLimit, int(p.TimeLimit));
        assign("CaptionHeight", props.CaptionHeight, int(p.CaptionHeight));
        assign("CaptionLeft", props.CaptionLeft, int(p.CaptionLeft));
        assign("CaptionTop", props.CaptionTop, int(p.CaptionTop));
        assign("CaptionWidth", props.CaptionWidth, int(p.CaptionWidth));
        assign("ClipCaption", props.ClipCaption, p.ClipCaption);
        assign("Font", props.Font, p.CaptionFont);
        // The text colour has no setting of its own here; it is taken from the same CaptionFont
        // that was just assigned to Font.
        assign("ForeColor", props.ForeColor, p.CaptionFont.Color);
        assign("ShadowText", props.ShadowText, p.ShadowText);
        assign("Preview", props.Preview, p.Preview);
        assign("PreviewRate", props.PreviewRate, int(p.PreviewRate), p.PreviewRate > 0);
        assign("SaveJPGChromFactor", props.SaveJPGChromFactor, int(p.SaveJPGChromFactor));
        assign("SaveJPGLumFactor", props.SaveJPGLumFactor, int(p.SaveJPGLumFactor));
        assign("SaveJPGProgressive", props.SaveJPGProgressive, p.SaveJPGProgressive);
    }
    if (PageApplies(page, kUploadPage)) {
        // The password stays with the profile and the upload; the device is never given it.
        assign("FTPRename", props.FTPRename, p.FTPRename());
        assign("FTPUserName", props.FTPUserName, p.FTPUserName());
        assign("ProxyServer", props.ProxyServer, p.ProxyServer());
        // The profile's figure is multiplied by 1000, so 5 becomes 5000. Zero is refused and
        // leaves the device's former interval standing.
        assign("Interval", props.Interval, int(p.FTPUploadInterval * 1000), p.FTPUploadInterval > 0);
    }
    if (PageApplies(page, kGeneralPage)) {
        assign("BorderVisible", props.BorderVisible, p.BorderVisible);
        assign("BorderWidth", props.BorderWidth, int(p.BorderWidth));
    }
    return set;
}

std::string MainWindowCaption(const TUserProfile &profile)
{
    if (!profile.ProfileInTitle)
        return kVigiloTitle;
    QString base = QFileInfo(QString::fromStdString(profile.FileName())).fileName();
    // Only this ending is cut, in either case, so other dots survive: "studio.old.WCP" becomes
    // "studio.old", and a name with another extension is shown whole.
    if (base.endsWith(".wcp", Qt::CaseInsensitive))
        base.chop(4);
    return std::string(kVigiloTitle) + " - User: " + base.toStdString();
}

std::string ModeStatusText(const TUserProfile &profile)
{
    // "ON" follows either name, because the text says which of the two modes is active, not
    // whether security is on.
    return std::string(profile.SecurityOn ? "Security Mode " : "VerEda Mode ") + "ON";
}

bool HasStoredGeometry(const TUserProfile &profile)
{
    // Left and Top are not tested, since 0 or a negative coordinate can be a real place on a
    // desktop with several screens.
    return profile.Width != 0 && profile.Height != 0;
}

bool HasStoredToolbarPlace(const TUserProfile &profile)
{
    // A zero in either coordinate means no stored place, which is also what TWindowLayout's
    // defaults yield once stored.
    return profile.MainToolbarTop >= 1 && profile.MainToolbarLeft >= 1;
}

// Values are copied unchecked, zeros included; HasStoredGeometry and HasStoredToolbarPlace tell
// whether they count. A field added to the layout must be added both here and in StoreLayout, or
// it is lost between runs.
TWindowLayout LayoutFromProfile(const TUserProfile &p)
{
    TWindowLayout l;
    l.Left = p.Left;
    l.Top = p.Top;
    l.Width = p.Width;
    l.Height = p.Height;
    l.State = p.WindowState;
    l.ToolbarLeft = p.MainToolbarLeft;
    l.ToolbarTop = p.MainToolbarTop;
    l.ToolbarVisible = p.MainToolbarVisible;
    l.GalleryWidth = p.GalleryWidth;
    l.GalleryHeight = p.GalleryHeight;
    l.GalleryAlignment = p.GalleryAlignment;
    l.GalleryVisible = p.GalleryVisible;
    return l;
}

void StoreLayout(TUserProfile &p, const TWindowLayout &l)
{
    // A maximised window's size would overwrite the one to restore to. With 800 x 600 in the
    // profile, closing maximised at 1920 x 1080 leaves 800 x 600 and stores only State 2.
    if (l.State != 2) {
        p.Left = l.Left;
        p.Top = l.Top;
        p.Width = l.Width;
        p.Height = l.Height;
    }
    p.WindowState = l.State;
    p.MainToolbarLeft = l.ToolbarLeft;
    p.MainToolbarTop = l.ToolbarTop;
    p.MainToolbarVisible = l.ToolbarVisible;
    p.GalleryWidth = l.GalleryWidth;
    p.GalleryHeight = l.GalleryHeight;
    p.GalleryAlignment = l.GalleryAlignment;
    p.GalleryVisible = l.GalleryVisible;
}

QPoint CenterInStage(QSize stage, QSize control)
{
    constexpr int kScrollMargin = 8;
    // Each axis is decided on its own: a 320 x 600 control on a 640 x 480 stage goes to left 160,
    // top 8. An exact fit gives 0, and an odd remainder rounds down.
    const int left = stage.width() >= control.width() ? (stage.width() - control.width()) / 2 : kScrollMargin;
    const int top = stage.height() >= control.height() ? (stage.height() - control.height()) / 2 : kScrollMargin;
    return {left, top};
}

std::string DeviceErrorLine(int code, const std::string &text)
{
    std::string line = "Camera Error:" + text + " - ErrorCode=" + std::to_string(code);
    // The wording is added to the code rather than replacing it, so the line still carries
    // "ErrorCode=418" before it.
    if (code == kDriverSpecificError)
        line += " Driver specific error.";
    return line;
}

std::string HelpContentsAddress()
{
    const std::string page = plat::shippedHelpPage("vigilo");
    // An empty page means no installed help was found. Joining "help" directly relies on
    // MakerWebSite ending with a slash.
    return page.empty() ? MakerWebSite() + "help" : page;
}

std::string MakerWebSite()
{
    std::string site = ReadProgramRegistryString("", "WebSite", "https://www.brindle.example/");
    // The default passed above does not cover an empty string coming back, and site.back() below
    // is undefined on one.
    if (site.empty())
        site = "https://www.brindle.example/";
    // Callers append a page name directly, so the slash is added only where it is lacking and
    // never doubled.
    if (site.back() != '/')
        site += '/';
    return site;
}

} // namespace cam
