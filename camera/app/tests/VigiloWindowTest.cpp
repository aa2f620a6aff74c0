// The camera program's main window offscreen on the synthetic camera: the first showing (its startup work after
// the first paint, preview, status, the setup wizard hook once), a profile named on the command line or opened from
// the File menu (and one that cannot be read refused), closing maximised, a command that throws, the status bar's
// click zones and drawing codes, the Servers menu, the profile pages handed to the device, and the device choice
// after a driver error.
#include "camera/app/VigiloWindow.h"

#include "camera/profiles/CameraServices.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/capture/CaptureCommands.h"
#include "camera/motion/MotionOptsView.h"
#include "camera/capture/SaveFilters.h"
#include "camera/app/VigiloFeatures.h"
#include "camera/tests/CameraTestSupport.h"
#include "foundation/tests/Rendered.h"
#include "platform/Shell.h"
#include "testing/NetTestServers.h"
#include "camera/app/tests/VigiloDriving.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace cam;
using camera_test::HasLine;

namespace {

TStrings ServerBlock(const std::string &name, const std::string &host)
{
    return {"<" + name + ">", "Location=" + host, "Username=u", "Password=",         "Dir=/",          "Port=21",
            "Rename=0",       "Proxy=",           "UseProxy=0", "ImageName=cam.jpg", "</" + name + ">"};
}

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

class VigiloWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto device = std::make_unique<TSyntheticDevice>();
        synthetic = device.get();
        CaptureHooks().Device = std::move(device);
        TUserProfile &p = CurrentProfile();
        p.DeviceName = "Synthetic camera";
        p.ConnectAtStart = true;
        p.Preview = true;
        p.BorderVisible = true;
        p.BorderWidth = 1;
        p.CaptureWidth = 0;
        p.CaptureHeight = 0;
        p.SetFTPServer("ftp.example.test");
        p.SetupWizardAsked = false;
    }

    std::unique_ptr<TVigiloWindow> Open(const std::vector<std::string> &args = {})
    {
        auto window = std::make_unique<TVigiloWindow>(args);
        window->Hooks.SetupWizard = [this] { ++wizardRuns; };
        EXPECT_TRUE(vigilo_test::ShowAndStart(*window)) << "the start work ran";
        return window;
    }

    testing_support::ScriptedPrompter prompter;
    TSyntheticDevice *synthetic = nullptr;
    int wizardRuns = 0;
};

} // namespace

TEST_F(VigiloWindowTest, TheWindowOpensOnTheSyntheticCameraWithItsPreviewAndStatus)
{
    auto window = Open();
    EXPECT_EQ(window->StartTag(), 1);
    EXPECT_TRUE(IsCameraConnected());
    EXPECT_EQ(window->PreviewImage().size(), QSize(synthetic->Width, synthetic->Height));
    // The profile keeps the pictures' own size, border or not (the page wizard sizes its pictures by it).
    EXPECT_EQ(CurrentProfile().CaptureWidth, synthetic->Width);
    EXPECT_EQ(CurrentProfile().CaptureHeight, synthetic->Height);
    const int grabbed = synthetic->FramesGrabbed;
    // The live preview keeps grabbing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return synthetic->FramesGrabbed > grabbed; }, 60000));
    EXPECT_EQ(window->PanelText(5), "Synthetic camera");
    // The mode text came first; the connection's steps followed it.
    EXPECT_EQ(window->PanelText(4), "Camera connected is Synthetic camera");
    EXPECT_EQ(window->windowTitle().toStdString(), "Brindle VerEda 3.5");
    EXPECT_EQ(wizardRuns, 0); // a server is set
    SaveRendering(window->grab().toImage(), "vigilo_window_offscreen");
}

// The stage says "no camera connected" only when none is: with the live preview off (the start value of every
// profile but a fresh home's first) the connected camera's picture stands there, still, where the start's logo
// stayed while the camera was connected and uploading. Disconnect Camera brings the logo back.
TEST_F(VigiloWindowTest, TheStageShowsTheCameraWhetherThePreviewIsLiveOrNot)
{
    for (const bool live : {true, false}) {
        SCOPED_TRACE(live ? "live preview" : "no live preview");
        CurrentProfile().Preview = live;
        auto window = Open();
        ASSERT_TRUE(IsCameraConnected());
        ASSERT_TRUE(testing_support::ShowActive(*window));
        // Below the moving bar: the synthetic picture's own blue, where the logo is black.
        const auto shown = [&] { return window->PreviewImage().pixelColor(4, synthetic->Height - 4); };
        EXPECT_EQ(shown(), QColor(0x20, 0x40, 0x80));
        EXPECT_EQ(window->PreviewImage().size(), QSize(synthetic->Width, synthetic->Height));
        ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window->menuBar(), "&File", "&Disconnect Camera"));
        EXPECT_FALSE(IsCameraConnected());
        EXPECT_EQ(shown(), QColor(Qt::black));
    }
}

// A window with nothing moving to show rests: no timer fires and nothing is painted again, so an idle program
// costs no processor time. The live preview is what wakes it, at its rate (the first case, which also shows that
// the count sees a timer firing). Real time passes while the program is watched, but only as a bound: a busy machine
// makes fewer wakes, never more.
TEST_F(VigiloWindowTest, AnIdleWindowWakesOnlyForTheLivePreview)
{
    const struct {
        const char *what;
        const char *menu, *item; // what the user chose before the window was left alone
        bool live;
    } cases[] = {
        {"the live preview on", nullptr, nullptr, true},
        {"the live preview switched off", "&View", "Live &Preview", false},
        {"the camera disconnected", "&File", "&Disconnect Camera", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto window = Open();
        ASSERT_TRUE(testing_support::ShowActive(*window));
        if (c.menu) {
            ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window->menuBar(), c.menu, c.item));
        }
        QTest::qWait(300); // the menu's closing and the stage's last paint
        const int grabbed = synthetic->FramesGrabbed;
        const camera_test::WakeCount woken;
        QTest::qWait(1500);
        if (c.live) {
            EXPECT_GT(synthetic->FramesGrabbed, grabbed);
            EXPECT_GT(woken.TimerEvents(), 0) << woken.Said();
        } else {
            EXPECT_EQ(synthetic->FramesGrabbed, grabbed);
            EXPECT_EQ(woken.TimerEvents(), 0) << woken.Said();
            EXPECT_EQ(woken.Paints, 0) << woken.Said();
        }
    }
}

TEST_F(VigiloWindowTest, TheSetupWizardRunsOnceAfterTheFirstShowingWhenNoServerIsSet)
{
    CurrentProfile().SetFTPServer("");
    TVigiloWindow window({});
    window.Hooks.SetupWizard = [&] {
        ++wizardRuns;
        EXPECT_TRUE(window.isVisible()); // after the window is up
    };
    EXPECT_EQ(wizardRuns, 0);
    window.show();
    Settle();
    window.hide();
    window.show();
    Settle();
    EXPECT_EQ(wizardRuns, 1);

    // Cancelled or not, the next start does not bring it back; and a scripted start skips it from the outset.
    {
        auto next = Open();
        EXPECT_EQ(wizardRuns, 1);
    }
    CurrentProfile().SetupWizardAsked = false;
    {
        auto scripted = Open({"/nowizard"});
        EXPECT_EQ(wizardRuns, 1);
        EXPECT_FALSE(CurrentProfile().SetupWizardAsked);
    }
}

// Counts a widget's paint events as they arrive.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget &widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

TEST_F(VigiloWindowTest, TheStartupWorkWaitsForTheWindowsFirstPaint)
{
    // The first-run wizard and the camera's connection come after the window is on screen, not before it.
    CurrentProfile().SetFTPServer("");
    TVigiloWindow window({});
    PaintCount painted(window);
    int paintsAtWizard = -1;
    bool connectedAtWizard = true;
    window.Hooks.SetupWizard = [&] {
        paintsAtWizard = painted.paints;
        connectedAtWizard = IsCameraConnected();
    };
    ASSERT_TRUE(vigilo_test::ShowAndStart(window)) << "the start work ran";
    EXPECT_GT(paintsAtWizard, 0);
    EXPECT_FALSE(connectedAtWizard);
    EXPECT_TRUE(IsCameraConnected());
    EXPECT_EQ(window.StartTag(), 1);
}

// The secure-socket library (Qt's TLS plugin, libssl and libcrypto, the system's certificates) is loaded by the first
// connection to a server, not by a start that connects to none.
TEST_F(VigiloWindowTest, TheStartLoadsNoTlsLibraryBeforeTheFirstConnection)
{
    const auto tlsLoaded = [] {
        QFile maps("/proc/self/maps");
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libssl");
    };
    ASSERT_FALSE(tlsLoaded());
    CurrentProfile().SetFTPServer("ftp.example.invalid");
    TVigiloWindow window({});
    ASSERT_TRUE(vigilo_test::ShowAndStart(window)) << "the start work ran";
    EXPECT_FALSE(tlsLoaded());
}

TEST_F(VigiloWindowTest, AProfileNamedOnTheCommandLineIsCurrentBeforeTheLayoutIsRestored)
{
    const std::string file = testing_support::testRoot() + "/Other.wcp";
    {
        TUserProfile other;
        other.Left = 30, other.Top = 40, other.Width = 700, other.Height = 500;
        other.ProfileInTitle = true;
        other.SetFTPServer("ftp.example.test");
        TStorageCfg(file).Save(other);
    }
    auto window = Open({file});
    EXPECT_EQ(CurrentProfile().FileName(), file);
    EXPECT_EQ(window->size(), QSize(700, 500));
    EXPECT_EQ(window->windowTitle().toStdString(), "Brindle VerEda 3.5 - User: Other");

    // A file that does not exist leaves the current profile and says so.
    auto second = std::make_unique<TVigiloWindow>(std::vector<std::string>{"/nowhere/Missing.wcp"});
    EXPECT_EQ(CurrentProfile().FileName(), file);
    EXPECT_TRUE(HasLine("Error:Cannot open the profile /nowhere/Missing.wcp"));
}

// A profile file holding values the settings object refuses over the bus (written by hand, or by another program):
// each goes back to its start value with an events line naming it, so that FTP On uploads rather than showing on
// while nothing goes out.
TEST_F(VigiloWindowTest, AProfileFileIsCheckedAsTheBusChecksIts)
{
    const std::string file = testing_support::testRoot() + "/OutOfRange.wcp";
    {
        TUserProfile other;
        other.SaveEnabled = false;
        other.SetFTPServer("ftp.example.test");
        other.FTPUploadEnable = true;
        other.FTPUploadInterval = -1;
        other.SetFTPPort("99999");
        other.LocalIPPort = 0;
        other.FTPTimeout = 30;
        TStorageCfg(file).Save(other);
    }
    auto window = Open({file});
    ASSERT_EQ(CurrentProfile().FileName(), file);
    const struct {
        std::string Line;
        bool Kept;
    } cases[] = {
        {"Error:Profile \"" + file + "\": FTPUploadInterval -1 is not taken (FTPUploadInterval takes a value from 1 "
                                      "to 32767): the default 30 is used",
         CurrentProfile().FTPUploadInterval == 30},
        {"Error:Profile \"" + file + "\": FTPPort \"99999\" is not taken", CurrentProfile().FTPPort() == "21"},
        {"Error:Profile \"" + file + "\": LocalIPPort 0 is not taken", CurrentProfile().LocalIPPort == 8080},
    };
    for (const auto &c : cases) {
        // Said once: the file is read once (a second read of the same file repeated every line).
        EXPECT_EQ(camera_test::CountLinesContaining(c.Line), 1) << c.Line << "\n" << camera_test::EventLines();
        EXPECT_TRUE(c.Kept) << c.Line;
    }
    EXPECT_FALSE(camera_test::AnyLineContains("FTPTimeout")) << "a value in range is no news";
    // The interval upload runs at the default's pace.
    EXPECT_TRUE(window->Timer.FtpToggleChecked);
    EXPECT_EQ(window->Timer.TimerMain.interval(), 30000);
}

// The Edit menu's two schedule editors each say which timer's list they show.
TEST_F(VigiloWindowTest, EachScheduleEditorNamesItsOwnList)
{
    auto window = Open();
    ASSERT_TRUE(testing_support::ShowActive(*window));
    const struct {
        const char *Item, *Said, *NotSaid;
    } cases[] = {
        {"&Upload Schedule Timer", "every scheduled event of the upload timer.", "dial-up"},
        {"&Dialup Schedule Timer", "every scheduled event of the dial-up timer.", "upload timer"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Item);
        QString said;
        const auto shown = testing_support::WhenModalShown<QDialog>(
            window.get(),
            [&](QDialog &editor) {
                for (QLabel *label : editor.findChildren<QLabel *>())
                    said += label->text();
                editor.reject();
            },
            "Timer Schedule Editor");
        ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window->menuBar(), "&Edit", c.Item));
        ASSERT_TRUE(QTest::qWaitFor(shown, 20000));
        EXPECT_TRUE(said.contains(c.Said)) << said.toStdString();
        EXPECT_FALSE(said.contains(c.NotSaid)) << said.toStdString();
    }
}

TEST_F(VigiloWindowTest, ClosingMaximisedKeepsTheNormalGeometryAndStoresTheState)
{
    TUserProfile &p = CurrentProfile();
    p.Left = 10, p.Top = 20, p.Width = 640, p.Height = 480;
    auto window = Open();
    window->showMaximized();
    window->resize(1000, 740); // what a maximised window may measure
    Settle();
    window->close();
    EXPECT_EQ(p.Width, 640);
    EXPECT_EQ(p.Height, 480);
    EXPECT_EQ(p.WindowState, 2);
    EXPECT_FALSE(IsCameraConnected()); // closing disconnects

    p.WindowState = 0;
    auto normal = Open();
    normal->resize(600, 420);
    normal->close();
    EXPECT_EQ(p.Width, 600);
    EXPECT_EQ(p.WindowState, 0);
}

TEST_F(VigiloWindowTest, ACommandThatThrowsBecomesAnErrorLineAndALogEntry)
{
    auto window = Open();
    window->Hooks.SetupWizard = [] { throw std::runtime_error("wizard broke"); };
    window->Action("actHelpSetupWizard")->trigger();
    EXPECT_TRUE(HasLine("Error:\"Application Exception\" wizard broke"));
    QFile log(QString::fromStdString(EventsLogFile()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)); // written whatever LogFile says
    EXPECT_TRUE(log.readAll().contains("\"Application Exception\" wizard broke\n"));
    EXPECT_TRUE(window->isVisible()); // the program goes on
}

TEST_F(VigiloWindowTest, StatusBarClicksRunTheCommandOfTheIconUnderThePointer)
{
    auto window = Open();
    // The switches' own work stays out of the way: the security set-up is cancelled, the look-up goes nowhere.
    window->Features().RunSecurityOptions = [](TMotionOptsFrm &) { return false; };
    CurrentProfile().IPLookupHost = "http://127.0.0.1:" + std::to_string(ClosedPort());
    CurrentProfile().LocalIPPort = ClosedPort();
    CurrentProfile().IPAddress = "127.0.0.1";
    std::vector<std::string> ran;
    // The terminate command runs only while a connection is up (its update rule); enabled here so that the clicks
    // can be seen reaching it, with the prompt it asks answered No.
    EXPECT_FALSE(window->Action("actToolsFTPTerminate")->isEnabled());
    window->Action("actToolsFTPTerminate")->setEnabled(true);
    prompter.expectMessage("Are you sure you want to terminate the current transfer? Changes to files on the "
                           "web server may not be complete.",
                           plat::IdNo);
    prompter.expectMessage("Are you sure you want to terminate the current transfer? Changes to files on the "
                           "web server may not be complete.",
                           plat::IdNo);
    for (const char *name : {"actToolsSecurity", "actToolsFTPToggle", "actToolsFastCam", "actToolsFTPTerminate"})
        QObject::connect(window->Action(name), &QAction::triggered, [&ran, name] { ran.push_back(name); });
    const struct {
        int x;
        const char *action; // nullptr: nothing
    } cases[] = {
        {2, "actToolsSecurity"},
        {18, "actToolsSecurity"},
        {22, "actToolsFTPToggle"},
        {38, "actToolsFTPToggle"},
        {40, nullptr},
        {42, "actToolsFastCam"},
        {58, "actToolsFastCam"},
        {60, nullptr},
        {62, "actToolsFTPTerminate"},
        {78, "actToolsFTPTerminate"},
        {200, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        ran.clear();
        QTest::mouseClick(window->Status(), Qt::LeftButton, {}, QPoint(c.x, 15));
        if (c.action)
            EXPECT_EQ(ran, std::vector<std::string>{c.action});
        else
            EXPECT_TRUE(ran.empty());
    }
    ran.clear();
    QTest::mouseClick(window->Status(), Qt::RightButton, {}, QPoint(30, 5));
    EXPECT_TRUE(ran.empty());
    // Two clicks on the Dara Dad icon switched it on and off again.
    EXPECT_FALSE(window->FastCamOn);
}

TEST_F(VigiloWindowTest, TheModePanelIsPaintedByItsDrawingCode)
{
    auto window = Open();
    window->resize(900, 600);
    Settle();
    const QRect panel = window->Status()->PanelRect(4);
    const QPoint probe(panel.right() - 6, panel.center().y()); // right of any text
    const QColor face = window->Status()->palette().color(QPalette::Button);
    const struct {
        int code;
        QColor colour;
    } cases[] = {{13, QColor(0, 0, 255)}, {14, QColor(255, 255, 0)}, {15, QColor(255, 0, 0)}, {-1, face}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        SetStatusText("Some step", 4, c.code);
        const QImage shot = window->Status()->grab().toImage();
        EXPECT_EQ(QColor(shot.pixel(probe)).rgb(), c.colour.rgb());
        if (c.code == 15)
            SaveRendering(shot, "vigilo_status_error");
    }
}

TEST_F(VigiloWindowTest, TheServersMenuListsTheServersSortedAndChecksTheCurrentOne)
{
    TUserProfile &p = CurrentProfile();
    p.FTPServerList.clear();
    for (const char *name : {"Default", "beta", "Alpha"}) {
        const TStrings block = ServerBlock(name, std::string("host-") + name);
        p.FTPServerList.insert(p.FTPServerList.end(), block.begin(), block.end());
    }
    p.FTPDefaultServer = "beta";
    auto window = Open();
    window->ApplyProfileToCapture(kUploadPage);
    EXPECT_EQ(window->ServerMenuCaptions(), (std::vector<std::string>{"Alpha", "beta", "Default"}));
    EXPECT_EQ(window->CheckedServer(), "beta");

    // Choosing Alpha makes its block current.
    for (QAction *item : window->findChild<QMenu *>("SettingsMenuServersItem")->actions())
        if (item->text() == "Alpha")
            item->trigger();
    EXPECT_EQ(p.FTPDefaultServer, "Alpha");
    EXPECT_EQ(p.FTPServer(), "host-Alpha");
    EXPECT_EQ(window->CheckedServer(), "Alpha");

    // A renamed server keeps the count: the items take the new captions in place.
    for (std::string &line : p.FTPServerList)
        if (line == "<beta>" || line == "</beta>")
            line.replace(line.find("beta"), 4, "Gamma");
    window->BuildServersMenu();
    EXPECT_EQ(window->ServerMenuCaptions(), (std::vector<std::string>{"Alpha", "Default", "Gamma"}));
    EXPECT_EQ(window->CheckedServer(), "Alpha");
}

TEST_F(VigiloWindowTest, EachPageGivesTheDeviceOnlyItsOwnSettingsAndPageTwoLeavesTheUploadAlone)
{
    auto window = Open();
    TUserProfile &p = CurrentProfile();
    p.AudioBits = 12;
    p.FTPUploadInterval = 0;
    p.SetFTPUserName("newuser");
    p.FTPUploadEnable = true;
    const bool toggle = window->Timer.FtpToggleChecked;
    const bool timerOn = window->Timer.TimerMain.enabled();
    const int duration = window->TimerDurationMs;
    const std::string userBefore = Capture().Properties.FTPUserName;

    window->PropertyLog.clear();
    window->ApplyProfileToCapture(kStillVideoPage);
    for (const std::string &name : window->PropertyLog)
        EXPECT_TRUE(name != "FTPUserName" && name != "Interval" && name != "AudioBits") << name;
    EXPECT_EQ(Capture().Properties.FTPUserName, userBefore);
    EXPECT_EQ(window->Timer.FtpToggleChecked, toggle);
    EXPECT_EQ(window->Timer.TimerMain.enabled(), timerOn);
    EXPECT_EQ(window->TimerDurationMs, duration);

    const int bitsBefore = Capture().Properties.AudioBits;
    window->ApplyProfileToCapture(kAllPages);
    EXPECT_EQ(Capture().Properties.AudioBits, bitsBefore);
    EXPECT_EQ(Capture().Properties.FTPUserName, "newuser");
    EXPECT_EQ(window->TimerDurationMs, 0);
    EXPECT_TRUE(window->Timer.FtpToggleChecked); // upload switched on by the profile
    EXPECT_TRUE(window->Action("actToolsFTPToggle")->isChecked());
}

TEST_F(VigiloWindowTest, ADriverErrorOffersTheDeviceChoiceAndConnectsTheChosenOne)
{
    synthetic->Count = 2;
    synthetic->Names = {"Synthetic camera", "Second camera"};
    auto window = Open();
    std::vector<std::string> offered;
    CaptureHooks().ChooseCamera = [&](const std::vector<std::string> &names) {
        offered = names;
        return 1;
    };
    window->DeviceError(418, "Driver hiccup");
    EXPECT_TRUE(HasLine("Camera Error:Driver hiccup - ErrorCode=418 Driver specific error."));
    EXPECT_EQ(offered, synthetic->Names);
    EXPECT_EQ(Capture().DeviceIndex(), 1);
    EXPECT_EQ(window->CameraCaptions(), synthetic->Names);

    // Another code only reports; code 0 is no error at all.
    offered.clear();
    const std::size_t lines = EventsList().Lines.size();
    window->DeviceError(0, "nothing");
    EXPECT_EQ(EventsList().Lines.size(), lines);
    window->DeviceError(5, "Busy");
    EXPECT_TRUE(HasLine("Camera Error:Busy - ErrorCode=5"));
    EXPECT_TRUE(offered.empty());

    // A cancelled choice leaves the connection as it is.
    CaptureHooks().ChooseCamera = [](const std::vector<std::string> &) { return -1; };
    window->DeviceError(418, "Again");
    EXPECT_EQ(Capture().DeviceIndex(), 1);
}

TEST_F(VigiloWindowTest, MakeHtmlStartsThePageWizardOrAsksForTheSetupWizardFirst)
{
    std::vector<std::string> started;
    plat::services().Get<plat::ShellService>().Start = [&](const std::string &program,
                                                           const std::vector<std::string> &arguments) {
        started.push_back(program);
        EXPECT_TRUE(arguments.empty());
        return true;
    };
    auto window = Open();
    window->Action("actFilePageWizard")->trigger();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(started[0].ends_with("/tessel"));

    const std::string ask =
        "You will first need to setup your upload settings. Do you want to launch the setup wizard?";
    CurrentProfile().SetFTPServer("");
    prompter.expectMessage(ask, plat::IdNo).expectMessage(ask, plat::IdYes);
    window->Action("actFilePageWizard")->trigger();
    EXPECT_EQ(wizardRuns, 0);
    window->Action("actFilePageWizard")->trigger();
    EXPECT_EQ(wizardRuns, 1);
    EXPECT_EQ(started.size(), 1u);
}

// Help > Contents opens the help pages installed with the program in the browser; without them, as the web link,
// the maker's site (a setting, ours by default) through the shell.
TEST_F(VigiloWindowTest, TheHelpCommandsOpenTheInstalledPagesElseTheMakersSite)
{
    std::vector<std::string> opened;
    plat::services().Get<plat::ShellService>().Open = [&](const std::string &address) {
        opened.push_back(address);
        return true;
    };
    auto window = Open();
    window->Action("actHelpContents")->trigger();
    window->Action("HelpMenuWebLinkItem")->trigger();
    WriteProgramRegistryValue("", "WebSite", "https://cams.example/site", false, 0);
    window->Action("actHelpContents")->trigger();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://www.brindle.example/help", "https://www.brindle.example/",
                                                "https://cams.example/site/help"}));
    ::setenv("PM_RESOURCES", PM_SHIPPED_DIR, 1);
    window->Action("actHelpContents")->trigger();
    EXPECT_EQ(opened.back(), std::string(PM_SHIPPED_DIR) + "/help/vigilo/index.html");
}

TEST_F(VigiloWindowTest, DeviceStatusGoesToItsPanelAndTheEventsList)
{
    auto window = Open();
    const struct {
        int code;
        std::string text;
        int panel;             // -1: no panel text
        std::string panelText; // what that panel then shows
        std::string line;      // empty: no line
    } cases[] = {
        {301, "Stopped", -1, "", "Camera Info:Stopped"},
        {411, "Recording", 4, "Press the stop button to end video capture", ""},
        {200, "Format changed", 5, "Format changed", "Camera Info:Format changed"},
        {200, "", 5, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EventsList().Lines.clear();
        window->DeviceStatus(c.code, c.text);
        if (c.panel >= 0) {
            EXPECT_EQ(window->PanelText(c.panel), c.panelText);
        }
        const std::vector<std::string> lines = c.line.empty() ? std::vector<std::string>{} : std::vector{c.line};
        EXPECT_EQ(EventsList().Lines, lines);
    }
}

TEST_F(VigiloWindowTest, TheToolbarLookFollowsTheProfileAndAskingForTheShownLookWritesNothing)
{
    TUserProfile &p = CurrentProfile();
    p.ToolbarLgIcon = true;
    auto window = Open();
    auto *upload = window->MainToolbar()->findChild<QToolButton *>("tbn_actToolsUploadCapture");
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(upload->height(), 50);
    EXPECT_GE(upload->width(), 68);
    EXPECT_GE(upload->width(), upload->fontMetrics().horizontalAdvance("Upload Now")); // the caption fits
    EXPECT_EQ(upload->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(upload->text(), "Upload Now");

    p.ToolbarLgIcon = false; // changed behind the window's back
    window->SetLargeToolbarIcons(true);
    EXPECT_FALSE(p.ToolbarLgIcon);

    window->SetLargeToolbarIcons(false);
    EXPECT_FALSE(window->LargeToolbarShown());
    EXPECT_EQ(upload->size(), QSize(23, 21));
    EXPECT_EQ(upload->toolButtonStyle(), Qt::ToolButtonIconOnly);
    window->SetLargeToolbarIcons(true);
    EXPECT_TRUE(p.ToolbarLgIcon);

    // A button runs its command.
    std::vector<std::string> started;
    plat::services().Get<plat::ShellService>().Start = [&](const std::string &program,
                                                           const std::vector<std::string> &) {
        started.push_back(program);
        return true;
    };
    window->MainToolbar()->findChild<QToolButton *>("tbn_actFilePageWizard")->click();
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(VigiloWindowTest, TheSaveFilterMenuListsEveryFilterOnceAndAChoiceSetsTheProfile)
{
    CurrentProfile().FilterIndex = 3;
    auto window = Open();
    window->hide();
    window->show(); // a second showing builds nothing more
    Settle();
    const QList<QAction *> items = window->findChild<QMenu *>("EditMenuFiltersItem")->actions();
    ASSERT_EQ(items.size(), kSaveFilterCount);
    EXPECT_EQ(items.front()->text(), "None");
    EXPECT_EQ(items.back()->text(), "Twist");
    EXPECT_EQ(items.back()->objectName(), "EditMenuFiltersItem25");
    EXPECT_TRUE(items[3]->isChecked());
    items[7]->trigger();
    EXPECT_EQ(CurrentProfile().FilterIndex, 7);
    EXPECT_TRUE(items[7]->isChecked());
    EXPECT_FALSE(items[3]->isChecked());
}

// Take Picture into a folder that cannot take the file (here a folder already holds the picture's name, as a full
// disk or a read-only share would refuse it): no "successful", but the failure in the status bar, the events and a
// box, since the user asked for the picture.
TEST_F(VigiloWindowTest, TakePictureThatCannotBeSavedSaysSoAndNotSuccessful)
{
    const QString folder = QString::fromStdString(
        camera_test::RefusingGrabFolder(QString::fromStdString(testing_support::testRoot()) + "/refusing-grabs"));
    ASSERT_TRUE(QFileInfo(folder + "/webcam.jpg").isDir());
    auto window = Open();
    EventsList().Lines.clear();
    const std::string target = folder.toStdString() + "/webcam.jpg";
    prompter.expect({.kind = testing_support::ScriptedPrompter::Kind::Message});
    window->Action("actToolsGrabCapture")->trigger();
    Settle();
    ASSERT_EQ(prompter.seen().size(), 1u);
    EXPECT_TRUE(prompter.seen()[0].text.starts_with("Could not save " + target + " - ")) << prompter.seen()[0].text;
    EXPECT_TRUE(window->PanelText(4).starts_with("Could not save " + target)) << window->PanelText(4);
    EXPECT_TRUE(camera_test::AnyLineStartsWith("Camera Error:Could not save " + target));
    EXPECT_FALSE(camera_test::AnyLineStartsWith("Camera Info:Capturing frame successful"));
    SaveRendering(window->grab().toImage(), "vigilo_failed_save");
}

namespace {

// A profile cut off half-way, as a full disk or a crash leaves it, made from one that names a server.
std::string BrokenProfile(const std::string &name)
{
    std::string file = testing_support::testRoot() + "/" + name;
    TUserProfile whole;
    whole.SetFTPServer("ftp.example.test");
    TStorageCfg(file).Save(whole);
    QFile broken(QString::fromStdString(file));
    EXPECT_TRUE(broken.open(QIODevice::ReadWrite));
    const QByteArray bytes = broken.readAll();
    EXPECT_TRUE(broken.resize(bytes.size() / 2));
    return file;
}

} // namespace

// The last profile cannot be read: the user is told that the settings were lost and where the old file was kept,
// before the first-run wizard asks for them again.
TEST_F(VigiloWindowTest, AnUnreadableLastProfileIsToldBeforeTheWizard)
{
    const std::string file = BrokenProfile("Broken.wcp");
    FreeSingletonUserProfile();
    WriteProgramRegistryValue("", "CurrentUser", file, false, 0);
    prompter.expect({.kind = testing_support::ScriptedPrompter::Kind::Message});
    TVigiloWindow window({});
    std::size_t boxesBeforeWizard = 99;
    window.Hooks.SetupWizard = [&] {
        ++wizardRuns;
        boxesBeforeWizard = prompter.seen().size();
    };
    window.show();
    Settle();
    ASSERT_EQ(prompter.seen().size(), 1u);
    const std::string &text = prompter.seen()[0].text;
    EXPECT_TRUE(text.starts_with("Your settings could not be read")) << text;
    EXPECT_NE(text.find("kept as \"" + file + ".bad\""), std::string::npos) << text;
    EXPECT_EQ(wizardRuns, 1);
    EXPECT_EQ(boxesBeforeWizard, 1u);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(file + ".bad")));
}

// A file named on the command line that is no profile is not opened: the start goes on with the profile in use,
// and says why at the first showing.
TEST_F(VigiloWindowTest, AFileNamedOnTheCommandLineThatIsNoProfileIsToldAndTheProfileInUseStays)
{
    const std::string file = BrokenProfile("Broken.wcp");
    const QByteArray bytes = camera_test::FileBytes(QString::fromStdString(file));
    CurrentProfile().SetFTPServer("ftp.in-use.test");
    const std::string why = "Profile \"" + file + "\" not opened: it is cut short";
    prompter.expectMessage(why + ". VerEda goes on with the profile \"" + DefaultProfileFile() + "\".");
    auto window = Open({file});
    EXPECT_TRUE(prompter.finished());
    EXPECT_NE(CurrentProfile().FileName(), file);
    EXPECT_EQ(CurrentProfile().FTPServer(), "ftp.in-use.test");
    EXPECT_EQ(wizardRuns, 0);
    EXPECT_EQ(camera_test::CountLinesContaining(file), 1);
    EXPECT_TRUE(HasLine("Error:" + why));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file + ".bad")));
    window.reset();
    SaveCurrentProfile();
    EXPECT_EQ(camera_test::FileBytes(QString::fromStdString(file)), bytes) << "the file is left as it was";
}

// File > Open Profile... with the mouse: a file that is no profile (random bytes, a profile cut short) is refused in a
// box that says why and names the profile the program goes on with; that profile keeps its server and its upload on
// with its timer, the file is left as it was, and the events say it once. A profile that reads becomes the one in
// use.
TEST_F(VigiloWindowTest, OpenProfileFromTheFileMenuRefusesAFileThatIsNoProfileAndTheUploadGoesOn)
{
    TUserProfile &p = CurrentProfile();
    p.FTPUploadType = 0;
    p.FTPUploadInterval = 3600;
    auto window = Open();
    window->Action("actToolsFTPToggle")->trigger();
    ASSERT_TRUE(window->Uploader.FtpUploadOn);
    const std::string inUse = DefaultProfileFile();
    ASSERT_EQ(p.FileName(), inUse);
    const QString folder = QString::fromStdString(testing_support::testRoot());
    for (const auto &c : camera_test::UnreadableProfiles()) {
        SCOPED_TRACE(c.Name);
        const std::string file = vigilo_test::WriteUnreadableProfile(folder, c);
        const std::string why = "Profile \"" + file + "\" not opened: " + c.Reason;
        prompter.expectFiles({file});
        prompter.expectMessage(why + ". VerEda goes on with the profile \"" + inUse + "\".");
        ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window->menuBar(), "&File", "Open &Profile..."));
        ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.finished(); }, 10000));
        EXPECT_EQ(&CurrentProfile(), &p);
        EXPECT_TRUE(HasLine("Error:" + why));
        vigilo_test::ExpectProfileKept(*window, inUse, file, c.Bytes);
    }

    // A profile that reads is opened: its server is the one in use.
    const std::string other = (folder + "/Other.wcp").toStdString();
    {
        TUserProfile saved;
        saved.SetFTPServer("ftp.other.test");
        TStorageCfg(other).Save(saved);
    }
    prompter.expectFiles({other});
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window->menuBar(), "&File", "Open &Profile..."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.finished(); }, 10000));
    EXPECT_EQ(p.FileName(), other);
    EXPECT_EQ(p.FTPServer(), "ftp.other.test");
}
