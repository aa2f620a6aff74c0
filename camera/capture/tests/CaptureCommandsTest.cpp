// Capture commands over the synthetic device: the lines a connection reports and their order, the failure
// report, connecting the connected camera, device counts of -1, 0 and 2, the default camera by exact name, and
// a YUYV frame made by hand.
#include "camera/capture/CaptureCommands.h"
#include "camera/profiles/CameraServices.h"
#include "testing/ScriptedPrompter.h"

#include <gtest/gtest.h>

using namespace cam;

namespace {

// Each test gets its own synthetic device through the global capture hooks, and the hook calls and
// event lines that a test checks are collected from there.
class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto device = std::make_unique<TSyntheticDevice>();
        // The hooks take ownership of the device in the move below, so the plain pointer must be
        // fetched first; it lets a test change the device after it is installed.
        synthetic = device.get();
        synthetic->Count = 2;
        synthetic->Names = {"Desk Cam", "Door Cam"};
        CaptureHooks().Device = std::move(device);
        // Each call is recorded with its argument, so a test can check both what was shown and how
        // often the hook ran.
        CaptureHooks().ShowStageLogo = [this](bool show) { logo.push_back(show); };
        EventsList().Lines.clear();
    }
    TSyntheticDevice *synthetic = nullptr;
    std::vector<bool> logo;
};

} // namespace

TEST_F(CaptureTest, AConnectionReportsItsStepsInOrderAndRemembersTheCamera)
{
    int index = 1;
    ASSERT_TRUE(ConnectCamera(index));
    EXPECT_EQ(EventsList().Lines, (std::vector<std::string>{"Camera Info:Connecting to Door Cam camera...",
                                                            "Camera Info:Connecting to device...",
                                                            "Camera Info:Camera connected is Door Cam"}));
    EXPECT_EQ(CurrentProfile().DeviceName, "Door Cam");
    EXPECT_EQ(logo, (std::vector<bool>{false}));
    // The same camera again: nothing happens.
    EventsList().Lines.clear();
    // False here means that no new connection was made, not that the camera was lost: the grab
    // below still works.
    EXPECT_FALSE(ConnectCamera(index));
    EXPECT_TRUE(EventsList().Lines.empty());
    // Grabbing reports no line of its own.
    EXPECT_TRUE(RunCaptureCommand(ccGrabFrame, -1));
    EXPECT_TRUE(EventsList().Lines.empty());
    EXPECT_EQ(Capture().Frame().size(), QSize(320, 240));
}

// The synthetic camera gives the size asked of it when it offers it, its own with none asked, and otherwise the
// offered size nearest to it, which the connection tells.
TEST_F(CaptureTest, TheSyntheticCameraGivesTheSizeAskedOrTellsTheOneItGives)
{
    // told holds the lines about the picture size that connecting must report; it stays empty when
    // the asked size is given or none was asked.
    struct Case {
        QSize asked, given;
        std::vector<std::string> told;
    };
    // A default QSize is -1 by -1, so the first case puts -1 in both ResX and ResY, which counts
    // as no size asked. In the last case 800 x 600 is not offered, and 640 x 480 is the nearest
    // size that is.
    const std::vector<Case> cases{
        {{}, {320, 240}, {}},
        {{640, 480}, {640, 480}, {}},
        {{160, 120}, {160, 120}, {}},
        {{800, 600}, {640, 480}, {"Camera Info:The camera gives pictures of 640 x 480, not the 800 x 600 asked for."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked.width());
        // Run again by hand so that each case has a fresh device and an empty event list. Index 0
        // on a camera still connected would make ConnectCamera return false, and lines from an
        // earlier case would be counted again.
        SetUp();
        Capture().Properties.ResX = c.asked.width();
        Capture().Properties.ResY = c.asked.height();
        int index = 0;
        ASSERT_TRUE(ConnectCamera(index));
        std::vector<std::string> told;
        // Connecting reports its steps too, so the lines about the picture size are picked out
        // before comparing.
        for (const std::string &line : EventsList().Lines)
            if (line.find("pictures of") != std::string::npos)
                told.push_back(line);
        EXPECT_EQ(told, c.told);
        // The size is known as soon as the camera is connected; the grab that follows must then
        // deliver a picture of that same size.
        EXPECT_EQ(Capture().FrameSize(), c.given);
        ASSERT_TRUE(RunCaptureCommand(ccGrabFrame, -1));
        EXPECT_EQ(Capture().Frame().size(), c.given);
    }
}

TEST_F(CaptureTest, ARefusedConnectionIsReportedAndChangesNothing)
{
    // The stored name differs from the camera being tried, Door Cam at index 1, so a name written
    // too early would show.
    CurrentProfile().DeviceName = "Desk Cam";
    synthetic->Failing = {ccConnect};
    int index = 1;
    EXPECT_FALSE(ConnectCamera(index));
    EXPECT_FALSE(IsCameraConnected());
    EXPECT_EQ(CurrentProfile().DeviceName, "Desk Cam");
    // A refused connection brings the stage logo up, where a successful one hides it, and does so
    // once.
    EXPECT_EQ(logo, (std::vector<bool>{true}));
    const auto &lines = EventsList().Lines;
    // Asserted rather than expected, because the checks below index into the list.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "Camera Error:Unable to perform \"Connecting to device....\" Please make sure a camera is "
                        "connected and try again.  !");
    // Searching backwards from position 0 can match at the start alone, so this tests the
    // beginning of the line and leaves its ending open.
    EXPECT_EQ(lines[3].rfind("Camera Error:You may have to disconnect", 0), 0u);
}

TEST_F(CaptureTest, DeviceCountsBelowOneMeanNoCamera)
{
    // The entry put in beforehand shows that a failed fill leaves the caller's list as it was.
    std::vector<std::string> names{"kept"};
    for (int count : {-1, 0}) {
        synthetic->Count = count;
        testing_support::ScriptedPrompter prompts;
        prompts.expectMessage("VerEda 3.5 did not detect any camera devices connected to the computer. Please make "
                              "sure a camera is hooked to the computer.");
        EXPECT_FALSE(CheckCameraDevices()) << count;
        EXPECT_FALSE(FillDeviceNames(names));
        EXPECT_EQ(names, (std::vector<std::string>{"kept"}));
    }
    synthetic->Count = 2;
    EXPECT_TRUE(CheckCameraDevices());
    ASSERT_TRUE(FillDeviceNames(names));
    // A successful fill replaces the old content: "kept" is gone instead of standing before the
    // two cameras.
    EXPECT_EQ(names, (std::vector<std::string>{"Desk Cam", "Door Cam"}));
}

TEST_F(CaptureTest, TheDefaultCameraIsFoundByItsExactNameAndChosenOtherwise)
{
    CurrentProfile().DeviceName = "door cam";
    // The comparison is case-sensitive, so "door cam" does not find "Door Cam", and -1 stands for
    // not found.
    EXPECT_EQ(DefaultCameraIndex(), -1);
    CurrentProfile().DeviceName = "Door Cam";
    EXPECT_EQ(DefaultCameraIndex(), 1);

    CurrentProfile().DeviceName = "";
    std::vector<std::string> offered;
    CaptureHooks().ChooseCamera = [&](const std::vector<std::string> &names) {
        offered = names;
        return 0;
    };
    ASSERT_TRUE(ConnectDefaultCamera());
    EXPECT_EQ(offered.size(), 2u);
    EXPECT_EQ(Capture().DeviceIndex(), 0);
    // The chooser answers -1 when the user picks nothing, and ConnectCamera must then give up
    // without touching the device.
    CaptureHooks().ChooseCamera = [](const std::vector<std::string> &) { return -1; };
    // Without this the camera connected above would still be there and the last check would fail.
    DisconnectCamera();
    int index = -1;
    EXPECT_FALSE(ConnectCamera(index));
    EXPECT_FALSE(IsCameraConnected());
}

TEST(Yuyv, AHandMadeFrameConverts)
{
    // Two pixels: Y0 U Y1 V. White and black with no colour, then a frame too short and an odd width.
    const std::string frame{'\xEB', '\x80', '\x10', '\x80'};
    // Brightness uses the video range: 0xEB is 235 and becomes 255, 0x10 is 16 and becomes 0. Both
    // pixels share one U and V pair, here 128, which adds no colour.
    const QImage img = YuyvToImage(frame, 2, 1);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(1, 0), qRgb(0, 0, 0));
    const std::string red{'\x51', '\x5A', '\x51', '\xF0'}; // BT.601 red
    // The BT.601 formula gives red near 254 and the other two near 0, so the limits leave room for
    // rounding.
    const QRgb r = YuyvToImage(red, 2, 1).pixel(0, 0);
    EXPECT_GT(qRed(r), 240);
    EXPECT_LT(qGreen(r), 15);
    EXPECT_LT(qBlue(r), 15);
    // Two bytes a pixel make 8 bytes for 2 x 2, but the frame has 4, so the result is a null image
    // and not a partly filled one.
    EXPECT_TRUE(YuyvToImage(frame, 2, 2).isNull());
    // Colour is stored per pair of pixels, so a width of 1 is refused although there are bytes
    // enough.
    EXPECT_TRUE(YuyvToImage(frame, 1, 1).isNull());
}

TEST_F(CaptureTest, VideoDialogsAreOfferedAsTheConnectedDeviceSays)
{
    // With no camera connected even compression, kind 3, is refused.
    for (int kind : {0, 1, 2, 3})
        EXPECT_FALSE(CanShowVideoDialog(kind)) << kind;
    int index = 0;
    ASSERT_TRUE(ConnectCamera(index));
    // The synthetic device offers format and display, no source; compression is always there.
    const std::vector<std::pair<int, bool>> offered{{-1, false}, {0, true}, {1, true},
                                                    {2, false},  {3, true}, {4, false}};
    int shown = 0;
    // The comma expression counts the call and then answers false, as a cancelled dialog does.
    // ShowVideoDialog still returns true below, so its result tells whether a dialog was shown,
    // not whether it was confirmed.
    CaptureHooks().EditVideoSettings = [&](TVideoSettings &) { return ++shown, false; };
    for (auto [kind, can] : offered) {
        EXPECT_EQ(CanShowVideoDialog(kind), can) << kind;
        EXPECT_EQ(ShowVideoDialog(kind), can) << kind;
    }
    // Kinds 0, 1 and 3 reached the hook; the refused kinds, with -1 and 4 outside the range, never
    // opened anything.
    EXPECT_EQ(shown, 3);
}

TEST_F(CaptureTest, AConfirmedFormatReconnectsAtTheNewSizeACancelledOneChangesNothing)
{
    int index = 1;
    ASSERT_TRUE(ConnectCamera(index));
    Capture().Properties.ResX = 320;
    Capture().Properties.ResY = 240;
    const TCaptureProperties before = Capture().Properties;
    std::vector<QSize> offered;
    // The hook changes the selection and then cancels, so the test proves that edits are made on a
    // separate object and dropped unless confirmed.
    CaptureHooks().EditVideoSettings = [&](TVideoSettings &s) {
        offered = s.Sizes;
        s.SizeIndex = 2;
        return false;
    };
    EventsList().Lines.clear();
    ShowVideoDialog(vdFormat);
    EXPECT_EQ(offered, (std::vector<QSize>{{160, 120}, {320, 240}, {640, 480}}));
    EXPECT_EQ(Capture().Properties, before);
    EXPECT_TRUE(EventsList().Lines.empty());

    CaptureHooks().EditVideoSettings = [](TVideoSettings &s) { return s.SizeIndex = 2, true; };
    ShowVideoDialog(vdFormat);
    EXPECT_EQ(QSize(Capture().Properties.ResX, Capture().Properties.ResY), QSize(640, 480));
    // A new size reconnects the same device with a single line, without the two lines naming the
    // camera that ConnectCamera adds.
    EXPECT_EQ(EventsList().Lines, (std::vector<std::string>{"Camera Info:Connecting to device..."}));
    EXPECT_EQ(Capture().DeviceIndex(), 1);
    ASSERT_TRUE(RunCaptureCommand(ccGrabFrame, -1));
    EXPECT_EQ(Capture().Frame().size(), QSize(640, 480));
    EXPECT_EQ(QSize(CurrentProfile().ResX, CurrentProfile().ResY), QSize(640, 480)) << "the next start's size";

    // The same size again needs no reconnection; compression only changes the saving settings.
    EventsList().Lines.clear();
    ShowVideoDialog(vdFormat);
    CaptureHooks().EditVideoSettings = [](TVideoSettings &s) {
        s.SaveJPGLumFactor = 25;
        s.SaveJPGProgressive = true;
        return true;
    };
    ShowVideoDialog(vdCompression);
    EXPECT_TRUE(EventsList().Lines.empty());
    EXPECT_EQ(Capture().Properties.SaveJPGLumFactor, 25);
    EXPECT_TRUE(Capture().Properties.SaveJPGProgressive);
}

TEST(VideoSettings, ASizeTheDeviceDoesNotNameIsOfferedFirstAndSourceValuesKeepToTheirSteps)
{
    TSyntheticDevice device;
    device.Properties.ResX = 800;
    device.Properties.ResY = 600;
    const TVideoSettings format(device, vdFormat);
    // The current 800 x 600 is not among the three sizes the device names, so it is put in front
    // as a fourth; otherwise the selection would have nothing to point at.
    EXPECT_EQ(format.Sizes.front(), QSize(800, 600));
    EXPECT_EQ(format.SizeIndex, 0);
    EXPECT_EQ(format.Sizes.size(), 4u);

    TVideoSettings source(device, vdSource);
    source.Controls = {{.Id = 1, .Minimum = -10, .Maximum = 20, .Step = 5, .Default = 0, .Value = 0}};
    const std::vector<std::pair<int, int>> values{{7, 5}, {-11, -10}, {99, 20}, {-3, -5}, {20, 20}};
    // Steps count from the minimum: -10, -5, 0 and so on to 20. Asking 7 is 17 above the minimum,
    // 3.4 steps, and is kept as 5; -11 and 99 lie outside and end at the nearest limit.
    for (auto [asked, kept] : values) {
        source.SetControl(0, asked);
        EXPECT_EQ(source.Controls[0].Value, kept) << asked;
    }
    // The last value kept was 20, so the 0 below can come from the default alone.
    source.ResetControls();
    EXPECT_EQ(source.Controls[0].Value, 0);
}
