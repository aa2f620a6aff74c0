// The V4L2 camera over a made-up kernel: which nodes become devices, connecting and taking YUYV and MJPEG
// frames, refusals of the kernel (busy, invalid, no buffers) with nothing left open, a camera that vanishes while
// connected, frames that cannot be read, and the source settings.
#include "camera/tests/FakeV4l2Kernel.h"

#include "camera/profiles/CameraServices.h"
#include "camera/capture/CaptureCommands.h"
#include "platform/JpegWriter.h"

#include <functional>
#include <gtest/gtest.h>

using namespace cam;
using testing_support::FakeCamera;
using testing_support::FakeV4l2Kernel;

namespace {

// Rows of YUYV pixels with no colour: each byte is a luma value, written twice per pair with neutral chroma.
std::string GreyYuyv(const std::vector<std::vector<unsigned char>> &rows, int padding)
{
    // A row takes two bytes per pixel plus the padding: {235, 235, 16, 16} with padding 4 becomes
    // 8 + 4 = 12 bytes. Pixels are written in pairs, so the last value of a row of odd length is
    // dropped.
    std::string out;
    for (const auto &row : rows) {
        for (std::size_t x = 0; x + 1 < row.size(); x += 2)
            out += {static_cast<char>(row[x]), '\x80', static_cast<char>(row[x + 1]), '\x80'};
        // The filler is not a neutral value, so a reader that ignored the row stride would show it
        // as wrong pixels in the next row.
        out.append(static_cast<std::size_t>(padding), '\x55');
    }
    return out;
}

// The fake kernel is built first and handed to the device later, so a test can still change the
// cameras before they are enumerated. Ownership moves from pending to the device, while the raw
// pointer stays behind for scripting the cameras and counting what is open.
class V4l2Test : public ::testing::Test {
protected:
    // Lays out three nodes of which two can stream. The metadata node carries the same card name
    // as the desk camera and differs only in its capabilities. Some tests call this again to start
    // each case with a new kernel.
    void SetUp() override
    {
        auto owned = std::make_unique<FakeV4l2Kernel>();
        kernel = owned.get();
        FakeCamera desk{.Path = "/dev/video0", .Card = "Desk Cam"};
        desk.Sizes = {{640, 480}, {4, 2}};
        desk.RowPadding = 4;
        FakeCamera metadata{.Path = "/dev/video1", .Card = "Desk Cam", .Caps = V4L2_CAP_META_CAPTURE};
        FakeCamera door{.Path = "/dev/video2", .Card = "Door Cam", .Formats = {V4L2_PIX_FMT_MJPEG}};
        door.Sizes = {{8, 8}};
        kernel->Cameras = {desk, metadata, door};
        pending = std::move(owned);
    }
    // Creates the device at the first call, which consumes pending. After that the same device is
    // returned until a test resets it, and a new one needs a fresh SetUp() first.
    TV4l2Device &Device()
    {
        if (!device)
            device = std::make_unique<TV4l2Device>(std::move(pending));
        return *device;
    }
    // Refers into the kernel's camera list, so it is valid only while the kernel's owner lives and
    // the list is not replaced.
    FakeCamera &Desk() { return kernel->Cameras[0]; }
    void ExpectNothingLeftOpen() const
    {
        EXPECT_EQ(kernel->OpenFds(), 0);
        EXPECT_EQ(kernel->Mappings, 0);
    }
    // Turns a thrown TCaptureError into its code so that a refusal can be compared with an errno
    // value; 0 means the call went through. Exceptions of other types are not caught and fail the
    // test.
    int FailureCode(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const TCaptureError &e) {
            return e.Code;
        }
        return 0;
    }

    // Not owned: it points at the object held by pending or by the device that took it, and
    // dangles once that owner is gone.
    FakeV4l2Kernel *kernel = nullptr;
    std::unique_ptr<FakeV4l2Kernel> pending;
    std::unique_ptr<TV4l2Device> device;
};

} // namespace

TEST_F(V4l2Test, NodesThatStreamVideoAreTheDevices)
{
    // Device numbers count only the usable nodes: number 1 is /dev/video2, because /dev/video1
    // delivers metadata and is skipped. A number past the end gives an empty name, and -1 stands
    // for no connection.
    EXPECT_EQ(Device().DeviceCount(), 2);
    EXPECT_EQ(Device().DeviceName(0), "Desk Cam");
    EXPECT_EQ(Device().DeviceName(1), "Door Cam");
    EXPECT_EQ(Device().DeviceName(2), "");
    EXPECT_EQ(Device().DeviceIndex(), -1);
    ExpectNothingLeftOpen();

    // A node that cannot be opened is passed over; a machine without nodes has no camera.
    kernel = nullptr;
    // These kernels go straight into their own devices, so the fixture's pointer is not needed any
    // more.
    auto busy = std::make_unique<FakeV4l2Kernel>();
    busy->Cameras = {FakeCamera{.Path = "/dev/video0", .Card = "Busy", .OpenError = EACCES}};
    EXPECT_EQ(TV4l2Device(std::move(busy)).DeviceCount(), 0);
    EXPECT_EQ(TV4l2Device(std::make_unique<FakeV4l2Kernel>()).DeviceCount(), 0);

    // Without a camera the program still has the synthetic device.
    EXPECT_NE(dynamic_cast<TSyntheticDevice *>(MakeCaptureDevice(std::make_unique<FakeV4l2Kernel>()).get()), nullptr);
    auto one = std::make_unique<FakeV4l2Kernel>();
    one->Cameras = {FakeCamera{.Path = "/dev/video0", .Card = "Desk Cam"}};
    EXPECT_NE(dynamic_cast<TV4l2Device *>(MakeCaptureDevice(std::move(one)).get()), nullptr);
}

TEST_F(V4l2Test, AYuyvFrameWithPaddedRowsIsTakenAndItsBufferGoesBack)
{
    Device().Properties.ResX = 4;
    Device().Properties.ResY = 2;
    Device().Run(ccConnect, 0);
    EXPECT_EQ(Device().DeviceIndex(), 0);
    EXPECT_EQ(Device().PixelFormat(), static_cast<std::uint32_t>(V4L2_PIX_FMT_YUYV));
    EXPECT_EQ(Device().FrameSize(), QSize(4, 2));
    // One mapping for each of the four stream buffers; the six frames below therefore need at
    // least two buffers twice.
    EXPECT_EQ(kernel->Mappings, 4);
    EXPECT_EQ(Device().FrameSizes(), (std::vector<QSize>{{640, 480}, {4, 2}}));

    // Luma 235 is white and 16 is black in video range, so they must come out as 255 and 0. The
    // two rows differ, which shows whether the second one is read from the right offset: byte 12,
    // after 8 bytes of pixels and 4 of padding.
    const std::string frame = GreyYuyv({{235, 235, 16, 16}, {16, 235, 16, 235}}, 4);
    // More frames than buffers: each buffer must have gone back to the camera.
    for (int i = 0; i < 6; ++i)
        Desk().Frames.push_back(frame);
    for (int i = 0; i < 6; ++i)
        ASSERT_NO_THROW(Device().Run(ccGrabFrame, -1)) << i;
    const QImage img = Device().Frame();
    ASSERT_EQ(img.size(), QSize(4, 2));
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(3, 0), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(0, 1), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(3, 1), qRgb(255, 255, 255));

    Device().Run(ccDisconnect, -1);
    EXPECT_EQ(Device().DeviceIndex(), -1);
    ExpectNothingLeftOpen();
}

// The size asked of the driver is the size chosen (with none chosen, the one the driver holds, where 1 x 1 used to be
// asked); what the program then uses and reports is the size the driver answers, whatever it was asked.
TEST_F(V4l2Test, TheChosenSizeIsAskedForAndTheDriversAnswerIsTheSizeUsed)
{
    // The first three sizes set the scene: what the user chose, what the driver already holds and
    // what it answers instead of the request. The last two are the expected results: the size sent
    // to the driver and the size the program works with.
    struct Case {
        const char *what;
        QSize chosen, held, answers;
        QSize asked, used;
    };
    // An empty pair of braces is an invalid QSize, whose width and height are -1; that is how
    // "none chosen" reaches Properties. In the last case 640 x 480 is requested, the driver
    // answers 4 x 2, and frames are then read as 4 x 2.
    const std::vector<Case> cases{
        {"an offered size", {4, 2}, {}, {}, {4, 2}, {4, 2}},
        {"none chosen", {}, {4, 2}, {}, {4, 2}, {4, 2}},
        {"a driver that keeps its own", {640, 480}, {}, {4, 2}, {640, 480}, {4, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own kernel, as the request log and the held size would otherwise
        // carry over. Resetting the device as well makes Device() pick up the new pending kernel
        // instead of returning the old device.
        SetUp();
        device.reset();
        Desk().Held = c.held;
        Desk().Answers = c.answers;
        Device().Properties.ResX = c.chosen.width();
        Device().Properties.ResY = c.chosen.height();
        EXPECT_TRUE(Device().FrameSize().isEmpty()) << "no size before a connection";
        Device().Run(ccConnect, 0);
        // Compares the whole log, so a second request with another size would fail as well.
        EXPECT_EQ(Desk().Asked, std::vector<QSize>{c.asked});
        EXPECT_EQ(Device().FrameSize(), c.used);
        Desk().Frames.push_back(GreyYuyv({{16, 16, 16, 16}, {16, 16, 16, 16}}, 4));
        Device().Run(ccGrabFrame, -1);
        EXPECT_EQ(Device().Frame().size(), c.used);
        Device().Run(ccDisconnect, -1);
        // The size belongs to the connection and must not outlive it.
        EXPECT_TRUE(Device().FrameSize().isEmpty());
    }
}

TEST_F(V4l2Test, AnMjpegFrameIsDecoded)
{
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(qRgb(220, 20, 20));
    // Camera 2 of the kernel is device 1, as the metadata node between them is not counted.
    kernel->Cameras[2].Frames.push_back(plat::EncodeJpeg(red, {.LuminanceQuality = 100, .ChrominanceQuality = 100}));
    Device().Run(ccConnect, 1);
    EXPECT_EQ(Device().PixelFormat(), static_cast<std::uint32_t>(V4L2_PIX_FMT_MJPEG));
    Device().Run(ccGrabFrame, -1);
    const QRgb p = Device().Frame().pixel(4, 4);
    // JPEG is lossy even at quality 100, so the colour only has to be close. The picture is one
    // flat colour, so the choice of pixel does not matter.
    EXPECT_NEAR(qRed(p), 220, 6);
    EXPECT_NEAR(qGreen(p), 20, 6);
    EXPECT_NEAR(qBlue(p), 20, 6);
}

TEST_F(V4l2Test, ARefusedConnectionLeavesNothingOpen)
{
    // Each case makes one step of connecting fail and names the code that must reach the caller.
    // The later the step, the more there is to undo: a refused stream start comes when the buffers
    // have already been granted.
    struct Case {
        const char *what;
        std::function<void(FakeCamera &)> setUp;
        int code;
    };
    const std::vector<Case> cases{
        {"busy at open", [](FakeCamera &c) { c.OpenError = EBUSY; }, EBUSY},
        {"format refused", [](FakeCamera &c) { c.Failing[VIDIOC_S_FMT] = EINVAL; }, EINVAL},
        {"buffers busy", [](FakeCamera &c) { c.Failing[VIDIOC_REQBUFS] = EBUSY; }, EBUSY},
        {"no buffers", [](FakeCamera &c) { c.BufferCount = 0; }, ENOMEM},
        {"no format of ours", [](FakeCamera &c) { c.Formats = {V4L2_PIX_FMT_GREY}; }, EINVAL},
        {"stream refused", [](FakeCamera &c) { c.Failing[VIDIOC_STREAMON] = EIO; }, EIO},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        device.reset();
        // The refusal has to hit the connection and not the enumeration; a camera that cannot be
        // opened while the nodes are listed would not become a device at all.
        Device(); // enumerates before the camera turns awkward
        c.setUp(Desk());
        // The code is compared exactly, so a refusal replaced by a general error would fail here
        // too.
        EXPECT_EQ(FailureCode([&] { Device().Run(ccConnect, 0); }), c.code);
        EXPECT_EQ(Device().DeviceIndex(), -1);
        ExpectNothingLeftOpen();
    }
}

TEST_F(V4l2Test, ACameraThatVanishesIsLeftDisconnectedAndReported)
{
    // This test goes through the program's shared capture hooks, because the commands and not the
    // device do the reporting. Since pending is used up here, Device() must not be called in this
    // test.
    CaptureHooks().Device = std::make_unique<TV4l2Device>(std::move(pending));
    EventsList().Lines.clear();

    int index = 0;
    ASSERT_TRUE(ConnectCamera(index));
    // A frame is waiting, so the failure comes from the missing camera and not from a lack of
    // frames.
    Desk().Frames.push_back(GreyYuyv({{16, 16}}, 0));
    Desk().Gone = true;
    // At this level a failure is a false result and lines in the event list, not an exception.
    EXPECT_FALSE(RunCaptureCommand(ccGrabFrame, -1));
    EXPECT_FALSE(IsCameraConnected());
    ExpectNothingLeftOpen();
    ASSERT_GE(EventsList().Lines.size(), 2u);
    // The message is the last but one line, as one more line is logged after it. The text is
    // compared letter by letter, including its spelling.
    EXPECT_EQ(EventsList().Lines[EventsList().Lines.size() - 2],
              "Camera Error:Unable to perform \"Grabing Frame.\" Please make sure a camera is connected and try "
              "again.  !");
    // The hooks are global, so the device is taken out again before another test runs; kernel is
    // invalid from here on.
    CaptureHooks().Device.reset();
}

TEST_F(V4l2Test, AFrameThatCannotBeReadKeepsTheConnection)
{
    Device().Properties.ResX = 4;
    Device().Properties.ResY = 2;
    Device().Run(ccConnect, 0);
    // No frame in time, a frame longer than its buffer, one too short, one the driver marks bad.
    EXPECT_EQ(FailureCode([&] { Device().Run(ccGrabFrame, -1); }), ETIMEDOUT);
    // A whole frame here is 2 x 12 = 24 bytes, so 1000 bytes are too many and 3 too few. The two
    // grabs below take them in that order.
    Desk().Frames = {std::string(1000, '\x10'), std::string(3, '\x10')};
    EXPECT_EQ(FailureCode([&] { Device().Run(ccGrabFrame, -1); }), EIO);
    EXPECT_EQ(FailureCode([&] { Device().Run(ccGrabFrame, -1); }), EIO);
    Desk().FrameFlags = V4L2_BUF_FLAG_ERROR;
    Desk().Frames = {GreyYuyv({{16, 16, 16, 16}, {16, 16, 16, 16}}, 4)};
    EXPECT_EQ(FailureCode([&] { Device().Run(ccGrabFrame, -1); }), EIO);
    // No good frame has arrived yet, so the picture must still be null and not hold part of a bad
    // one.
    EXPECT_TRUE(Device().Frame().isNull());
    // Every buffer went back: four more good frames come through.
    Desk().FrameFlags = 0;
    for (int i = 0; i < 4; ++i)
        Desk().Frames.push_back(GreyYuyv({{235, 235, 235, 235}, {235, 235, 235, 235}}, 4));
    // Three bad frames were delivered above. Had their buffers been kept, only one of the four
    // would be left for these grabs.
    for (int i = 0; i < 4; ++i)
        ASSERT_NO_THROW(Device().Run(ccGrabFrame, -1)) << i;
    EXPECT_EQ(Device().Frame().pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(Device().DeviceIndex(), 0);
}

TEST_F(V4l2Test, SourceSettingsAreListedAndChanged)
{
    Desk().Controls = {
        {.Id = V4L2_CID_BRIGHTNESS, .Name = "Brightness", .Maximum = 255, .Default = 128, .Value = 100},
        {.Id = V4L2_CID_AUTOGAIN, .Name = "Gain, Automatic", .Maximum = 1, .Value = 1, .IsBoolean = true}};
    // The result is the number of settings the camera offers: 0 while nothing is connected, 2
    // afterwards.
    EXPECT_EQ(Device().VideoSourceDlg(), 0);
    Device().Run(ccConnect, 0);
    EXPECT_EQ(Device().VideoSourceDlg(), 2);
    const auto controls = Device().SourceControls();
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0].Name, "Brightness");
    EXPECT_EQ(controls[0].Value, 100);
    EXPECT_TRUE(controls[1].IsBoolean);

    Device().SetSourceControl(V4L2_CID_BRIGHTNESS, 200);
    EXPECT_EQ(Desk().Controls[0].Value, 200);
    // 999 is above the control's maximum of 255. The refusal is reported as ERANGE and must not
    // end the connection.
    EXPECT_EQ(FailureCode([&] { Device().SetSourceControl(V4L2_CID_BRIGHTNESS, 999); }), ERANGE);
    EXPECT_EQ(Device().DeviceIndex(), 0);
}

TEST_F(V4l2Test, TheSourceDialogChangesOnlyWhatWasEditedAndReportsARefusal)
{
    Desk().Controls = {{.Id = V4L2_CID_BRIGHTNESS, .Name = "Brightness", .Maximum = 255, .Value = 100},
                       {.Id = V4L2_CID_CONTRAST, .Name = "Contrast", .Maximum = 255, .Value = 30}};
    CaptureHooks().Device = std::make_unique<TV4l2Device>(std::move(pending));
    int index = 0;
    ASSERT_TRUE(ConnectCamera(index));
    // Stands in for the dialog. The first argument is a position in the list of controls, so 0 is
    // Brightness; the comma expression then returns true, which counts as OK.
    CaptureHooks().EditVideoSettings = [](TVideoSettings &s) { return s.SetControl(0, 60), true; };
    EXPECT_TRUE(ShowVideoDialog(vdSource));
    EXPECT_EQ(Desk().Controls[0].Value, 60);
    EXPECT_EQ(Desk().Controls[1].Value, 30);

    EventsList().Lines.clear();
    // From here on the fake refuses to set a control, so an attempt to send even an unchanged
    // value would show up in the event list.
    Desk().Failing[VIDIOC_S_CTRL] = EBUSY;
    // Brightness stays 60 and the camera would refuse any change: nothing is sent, nothing reported.
    EXPECT_TRUE(ShowVideoDialog(vdSource));
    EXPECT_TRUE(EventsList().Lines.empty());
    CaptureHooks().EditVideoSettings = [](TVideoSettings &s) { return s.SetControl(1, 90), true; };
    // The dialog still counts as accepted when the camera refuses the new Contrast value; the
    // refusal appears only in the event list.
    EXPECT_TRUE(ShowVideoDialog(vdSource));
    ASSERT_EQ(EventsList().Lines.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the line.
    EXPECT_EQ(EventsList().Lines[0].rfind("Camera Error:Unable to perform \"Show Video Source.\"", 0), 0u);
    EXPECT_TRUE(IsCameraConnected());
    // Both hooks outlive the test, so the device and the scripted editor are removed for the tests
    // that follow.
    CaptureHooks().Device.reset();
    CaptureHooks().EditVideoSettings = nullptr;
}
