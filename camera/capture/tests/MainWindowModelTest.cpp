// The main window's decisions without widgets: status bar zones, hints and colours, the Servers menu's order, the
// profile's settings handed to the device page by page, the caption, the layout kept at closing, the stage's
// centring and the device error line.
#include "camera/capture/MainWindowModel.h"
#include "platform/ProgramFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace cam;

namespace {

// One server block as the profile keeps it.
TStrings ServerBlock(const std::string &name, const std::string &host)
{
    // The opening and closing lines carry the same name, so blocks can be put one after another in
    // a single list and still be told apart.
    return {"<" + name + ">", "Location=" + host, "Username=u", "Password=",         "Dir=/",          "Port=21",
            "Rename=0",       "Proxy=",           "UseProxy=0", "ImageName=cam.jpg", "</" + name + ">"};
}

} // namespace

TEST(StatusBarZones, ClicksActOnlyOnTheFourIconRanges)
{
    // Each zone takes in both its ends: 2 to 18, 22 to 38, 42 to 58 and 62 to 78. The other rows
    // probe the gaps between them, both sides of the row of icons and a negative position.
    const struct {
        int x;
        TStatusClick click;
    } cases[] = {
        {0, TStatusClick::None},          {1, TStatusClick::None},          {2, TStatusClick::Security},
        {18, TStatusClick::Security},     {19, TStatusClick::None},         {21, TStatusClick::None},
        {22, TStatusClick::FtpToggle},    {38, TStatusClick::FtpToggle},    {40, TStatusClick::None},
        {42, TStatusClick::FastCam},      {58, TStatusClick::FastCam},      {60, TStatusClick::None},
        {62, TStatusClick::FtpTerminate}, {78, TStatusClick::FtpTerminate}, {79, TStatusClick::None},
        {200, TStatusClick::None},        {-5, TStatusClick::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StatusClickAt(c.x), c.click) << "x " << c.x;
}

TEST(StatusBarZones, HintsFollowThePointerAndTheTerminateIconOnlyWhileConnected)
{
    EXPECT_EQ(StatusHintAt(10, false), "VerEda Mode ON/OFF");
    EXPECT_EQ(StatusHintAt(30, false), "Toggles FTP Upload ON/OFF");
    EXPECT_EQ(StatusHintAt(50, true), "Toggles Dara Dad ON/OFF");
    EXPECT_EQ(StatusHintAt(70, true), "Terminates current FTP upload session");
    // The same position gives a hint only while connected, since otherwise there is no session to
    // end. The gap at 40 stays empty even when connected.
    EXPECT_EQ(StatusHintAt(70, false), "");
    EXPECT_EQ(StatusHintAt(40, true), "");
    EXPECT_EQ(StatusHintAt(300, true), "");
}

TEST(StatusBarZones, DrawingCodesGiveTheirColoursAndAnyOtherCodeThePanelFace)
{
    // Codes 12 and 16 sit on either side of the three drawing codes and must give the plain panel
    // face, with icon -1 and no bold type.
    const struct {
        int code;
        bool face;
        QColor background, text;
        int icon;
    } cases[] = {
        {13, false, QColor(0, 0, 255), Qt::white, 13},
        {14, false, QColor(255, 255, 0), Qt::black, 14},
        {15, false, QColor(255, 0, 0), Qt::white, 15},
        {-1, true, {}, {}, -1},
        {0, true, {}, {}, -1},
        {12, true, {}, {}, -1},
        {16, true, {}, {}, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const TPanelStyle style = StatusPanelStyle(c.code);
        EXPECT_EQ(style.Face, c.face);
        EXPECT_EQ(style.Icon, c.icon);
        EXPECT_EQ(style.Bold, !c.face);
        // For the panel face the table holds no colours, so there is nothing to compare.
        if (!c.face) {
            EXPECT_EQ(style.Background, c.background);
            EXPECT_EQ(style.Text, c.text);
        }
    }
}

TEST(ServersMenu, NamesAreSortedWithoutCaseAndListedOnce)
{
    TUserProfile p;
    // A new profile may bring servers of its own; clearing them leaves just the blocks added here.
    p.FTPServerList.clear();
    for (const char *name : {"Default", "beta", "Alpha", "BETA"}) {
        const TStrings block = ServerBlock(name, "h");
        p.FTPServerList.insert(p.FTPServerList.end(), block.begin(), block.end());
    }
    // "beta" and "BETA" are one name when case is ignored, and the spelling met first is the one
    // shown.
    EXPECT_EQ(ServerMenuNames(p), (std::vector<std::string>{"Alpha", "beta", "Default"}));
    p.FTPServerList.clear();
    EXPECT_TRUE(ServerMenuNames(p).empty());
}

// Each page hands exactly its own properties to the device, and values outside a rule leave the device's value.
TEST(ApplyProfileToProperties, EachPageAssignsItsOwnPropertiesByTheirRules)
{
    TUserProfile p;
    p.AudioBits = 12; // neither 8 nor 16
    p.AudioChannels = 2;
    p.AudioSampleRate = 0;
    // From here on accepted and refused values are mixed on purpose: HAlign 1 is taken while
    // VAlign 5 is not, and a zero scale, frame rate or interval leaves the device as it was.
    p.AutoStretch = 2;
    p.HAlign = 1;
    p.VAlign = 5;
    p.ScalePercent = 0;
    p.FrameRate = 0;
    p.PreviewRate = 25;
    p.FTPUploadInterval = 0;
    p.SetFTPUserName("cam");
    p.BorderVisible = true;
    p.BorderWidth = 2;
    p.CaptionFont.Color = 0x00FF00;
    p.StreamFile = "/v/movie.avi";

    // An untouched set of properties gives the values that refused settings must leave in place.
    const TCaptureProperties start;
    const struct {
        int page;
        // The names are compared as a list, so their order counts as well as their presence.
        std::vector<std::string> names;
    } cases[] = {
        {kGeneralPage, {"BorderVisible", "BorderWidth"}},
        {kUploadPage, {"FTPRename", "FTPUserName", "ProxyServer"}},
        {kStillVideoPage,
         {"CaptureAudio", "StreamFile", "TimeLimit", "CaptionHeight", "CaptionLeft", "CaptionTop", "CaptionWidth",
          "ClipCaption", "Font", "ForeColor", "ShadowText", "Preview", "PreviewRate", "SaveJPGChromFactor",
          "SaveJPGLumFactor", "SaveJPGProgressive"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        // New properties for each page, so that one page cannot profit from what another has
        // assigned.
        TCaptureProperties props;
        EXPECT_EQ(ApplyProfileToProperties(p, c.page, props), c.names);
    }

    TCaptureProperties all;
    const std::vector<std::string> names = ApplyProfileToProperties(p, kAllPages, all);
    // A refused setting must be missing from the returned names too, not merely leave its value
    // unchanged; the list tells the caller what was assigned.
    for (const char *left : {"AudioBits", "AudioSampleRate", "AutoStretch", "VAlign", "ScalePercent", "FrameRate",
                             "Interval", "FTPPassword"})
        EXPECT_EQ(std::count(names.begin(), names.end(), left), 0) << left;
    EXPECT_EQ(all.AudioBits, start.AudioBits);
    EXPECT_EQ(all.AudioChannels, 2);
    EXPECT_EQ(all.HAlign, 1);
    EXPECT_EQ(all.VAlign, start.VAlign);
    EXPECT_EQ(all.ScalePercent, start.ScalePercent);
    EXPECT_EQ(all.FrameRate, start.FrameRate);
    EXPECT_EQ(all.Interval, start.Interval);
    EXPECT_EQ(all.PreviewRate, 25);
    // The caption font's colour in the profile becomes the device's ForeColor.
    EXPECT_EQ(all.ForeColor, TColor(0x00FF00));
    EXPECT_EQ(all.FTPUserName, "cam");
    EXPECT_TRUE(all.BorderVisible);

    p.AudioBits = 16;
    p.FTPUploadInterval = 30;
    // Applied a second time to the same properties: 16 bits now pass the rule, and the interval
    // goes from 30 seconds in the profile to 30000 milliseconds on the device.
    ApplyProfileToProperties(p, kAllPages, all);
    EXPECT_EQ(all.AudioBits, 16);
    EXPECT_EQ(all.Interval, 30000);
}

TEST(MainWindowCaption, TheProfileNameFollowsTheTitleOnlyWhenAsked)
{
    TUserProfile p;
    // The caption takes only the file's base name, without folder or extension.
    p.SetFileName("/nowhere/DefaultPro.wcp");
    EXPECT_EQ(MainWindowCaption(p), "Brindle VerEda 3.5");
    p.ProfileInTitle = true;
    EXPECT_EQ(MainWindowCaption(p), "Brindle VerEda 3.5 - User: DefaultPro");
    p.SecurityOn = true;
    EXPECT_EQ(ModeStatusText(p), "Security Mode ON");
    p.SecurityOn = false;
    EXPECT_EQ(ModeStatusText(p), "VerEda Mode ON");
}

TEST(WindowLayout, ClosingMaximisedKeepsTheNormalGeometryAndStoresTheState)
{
    TUserProfile p;
    p.Left = 10, p.Top = 20, p.Width = 640, p.Height = 480;
    TWindowLayout now = LayoutFromProfile(p);
    // State 2 is the maximised window. Its 1024 by 768 must not replace the stored 640 by 480, or
    // the window would have no normal size to return to.
    now.Left = 0, now.Top = 0, now.Width = 1024, now.Height = 768, now.State = 2;
    now.GalleryVisible = false;
    StoreLayout(p, now);
    EXPECT_EQ(LayoutFromProfile(p).Width, 640);
    EXPECT_EQ(p.Left, 10);
    EXPECT_EQ(p.WindowState, 2);
    EXPECT_FALSE(p.GalleryVisible);

    now.State = 0;
    // In state 0 the geometry is stored as well, so reading the layout back gives exactly what was
    // handed in.
    StoreLayout(p, now);
    EXPECT_EQ(LayoutFromProfile(p), now);
}

TEST(WindowLayout, GeometryAndToolbarPlaceCountOnlyWhenFullySet)
{
    TUserProfile p;
    // One zero side is enough for the size to count as not set.
    p.Width = 640, p.Height = 0;
    EXPECT_FALSE(HasStoredGeometry(p));
    p.Height = 480;
    EXPECT_TRUE(HasStoredGeometry(p));
    // A toolbar place with a zero in it also counts as not set; both coordinates must be given
    // before it is used.
    p.MainToolbarLeft = 1, p.MainToolbarTop = 0;
    EXPECT_FALSE(HasStoredToolbarPlace(p));
    p.MainToolbarTop = 1;
    EXPECT_TRUE(HasStoredToolbarPlace(p));
}

TEST(Stage, AControlIsCentredWhereItFitsElseHeldAtTheScrollMargin)
{
    const struct {
        QSize stage, control;
        QPoint at;
    } cases[] = {
        {{640, 480}, {320, 240}, {160, 120}}, {{641, 481}, {320, 240}, {160, 120}}, // rounds toward zero
        {{320, 240}, {320, 240}, {0, 0}},     {{300, 480}, {320, 240}, {8, 120}},   {{640, 200}, {320, 240}, {160, 8}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CenterInStage(c.stage, c.control), c.at);
}

TEST(DeviceError, TheLineNamesTheCodeAndMarksDriverErrors)
{
    EXPECT_EQ(DeviceErrorLine(5, "Busy"), "Camera Error:Busy - ErrorCode=5");
    // Only the higher code gets the driver remark, after the same text that an ordinary code has.
    EXPECT_EQ(DeviceErrorLine(418, "Odd"), "Camera Error:Odd - ErrorCode=418 Driver specific error.");
}

// Help > Contents opens the help pages installed with the program in the browser; without them, the maker's site.
TEST(HelpContents, TheInstalledPagesElseTheMakersSite)
{
    // This has to run before the page is written below; once the file exists, the fallback address
    // can no longer be seen.
    EXPECT_EQ(HelpContentsAddress(), MakerWebSite() + "help") << "the test's resources hold no help";
    const std::string page = plat::resourceFolder("help") + "vigilo/index.html";
    // The folder must exist first, because opening a file for writing does not create its parent
    // folders.
    std::filesystem::create_directories(std::filesystem::path(page).parent_path());
    std::ofstream(page) << "<title>Vigilo Help</title>";
    EXPECT_EQ(HelpContentsAddress(), page);
}
