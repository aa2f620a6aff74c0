// Recording through the capture commands on the synthetic camera: two seconds at 15 frames per second make a
// movie of about 30 frames that ffprobe and our reader count alike; the size limit and a nearly full disk end a
// recording cleanly with a readable file and a "Camera Info:" line; a recording needs a camera and a folder.
#include "camera/capture/MovieRecorder.h"
#include "camera/capture/AviMovie.h"
#include "camera/capture/CaptureCommands.h"
#include "camera/tests/CameraTestSupport.h"
#include "camera/tests/MovieTestSupport.h"
#include "testing/TestEnv.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

using namespace cam;
using camera_test::AnyLineStartsWith;
using camera_test::HasLine;
using camera_test::Plain;
using camera_test::Probe;

namespace {

class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto device = std::make_unique<TSyntheticDevice>();
        synthetic = device.get();
        CaptureHooks().Device = std::move(device);
        EventsList().Lines.clear();
        path = testing_support::testRoot() + "/movie.avi";
    }

    void Connect()
    {
        int index = 0;
        ASSERT_TRUE(ConnectCamera(index));
    }

    static void RunFor(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // ffprobe and our reader agree on the file; the frame count.
    static int CheckedFrames(const std::string &file)
    {
        const auto probe = Probe(QString::fromStdString(file));
        EXPECT_TRUE(probe.Ran) << probe.Error;
        if (!probe.Ran)
            return -1;
        EXPECT_EQ(probe.Error, "");
        EXPECT_EQ(probe.Fields.at("codec_name"), "mjpeg");
        const int frames = TAviReader::Open(file)->FrameCount();
        EXPECT_EQ(probe.Fields.at("nb_read_frames"), std::to_string(frames));
        return frames;
    }

    TSyntheticDevice *synthetic = nullptr;
    std::string path;
};

} // namespace

TEST_F(RecordingTest, TwoSecondsAtFifteenFramesMakeAboutThirtyFrames)
{
    Connect();
    Capture().Properties.StreamFile = path;
    Capture().Properties.FrameRate = 15;
    QElapsedTimer wall;
    wall.start();
    ASSERT_TRUE(RunCaptureCommand(ccCaptureVideo, Capture().DeviceIndex()));
    EXPECT_TRUE(Capture().Recorder().Recording());
    RunFor(2000);
    ASSERT_TRUE(RunCaptureCommand(ccEndCapture, -1));
    const qint64 recordedAtMost = wall.elapsed();
    EXPECT_FALSE(Capture().Recorder().Recording());

    // The clock decides the count: at least two seconds' worth, and no more than the time that really passed
    // between the two commands allows (a loaded machine can run the loop late).
    const int frames = CheckedFrames(path);
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, recordedAtMost * 15 / 1000 + 2);
    const auto reader = TAviReader::Open(path);
    EXPECT_EQ(reader->Width(), synthetic->Width);
    EXPECT_NEAR(reader->FramesPerSecond(), 15.0, 0.01);
    EXPECT_TRUE(HasLine("Camera Info:Performing Video Capture..."));
    EXPECT_TRUE(HasLine("Camera Info:Ending Video Capture..."));
    EXPECT_TRUE(HasLine("Camera Info:Movie saved to " + path + ": " + std::to_string(frames) +
                        " frames at 15 frames per second (video only, no sound is recorded)"));
}

// A disconnection while recording finishes the file first.
TEST_F(RecordingTest, DisconnectingFinishesTheMovie)
{
    Connect();
    Capture().Properties.StreamFile = path;
    ASSERT_TRUE(RunCaptureCommand(ccCaptureVideo, 0));
    RunFor(300);
    DisconnectCamera();
    EXPECT_FALSE(Capture().Recorder().Recording());
    EXPECT_GE(CheckedFrames(path), 1);
}

TEST_F(RecordingTest, ARecordingNeedsACameraAndAFileThatCanBeMade)
{
    Capture().Properties.StreamFile = path;
    EXPECT_FALSE(RunCaptureCommand(ccCaptureVideo, -1));
    EXPECT_TRUE(AnyLineStartsWith("Camera Error:"));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));

    Connect();
    EventsList().Lines.clear();
    Capture().Properties.StreamFile = testing_support::testRoot() + "/no/such/folder/movie.avi";
    EXPECT_FALSE(RunCaptureCommand(ccCaptureVideo, 0));
    EXPECT_TRUE(AnyLineStartsWith("Camera Error:"));
    EXPECT_FALSE(Capture().Recorder().Recording());
    // Ending when nothing records is harmless.
    EXPECT_TRUE(RunCaptureCommand(ccEndCapture, -1));
}

// The limits, frame by frame: the file stays below its size limit, the disk keeps its reserve, and the movie
// written so far is whole.
TEST_F(RecordingTest, LimitsEndTheRecordingCleanly)
{
    struct Case {
        const char *what;
        std::uint64_t maxBytes, free;
        std::string line;
    };
    const Case cases[] = {
        {"size limit", 40000, std::uint64_t(1) << 40,
         "Camera Info:Recording stopped: the movie reached the largest file size of 0 MB"},
        {"full disk", std::uint64_t(1) << 30, (std::uint64_t(64) << 20) + 30000,
         "Camera Error:Recording stopped: the disk is almost full"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EventsList().Lines.clear();
        TMovieRecorder recorder;
        recorder.Limits.MaxFileBytes = c.maxBytes;
        std::uint64_t written = 0;
        recorder.FreeBytes = [&](const std::string &) { return c.free - written; };
        int stops = 0;
        recorder.OnStopped = [&] { ++stops; };
        recorder.Start(path, {160, 120}, 15);
        int added = 0;
        // Noise keeps each frame a few kilobytes.
        QImage frame(160, 120, QImage::Format_RGB32);
        while (added < 1000) {
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 160; ++x)
                    frame.setPixel(x, y,
                                   qRgb((x * 7 + y * 13 + added * 31) % 251, (x * y + added) % 253, (x ^ y) & 255));
            if (!recorder.AddFrame(frame))
                break;
            ++added;
            written = QFileInfo(QString::fromStdString(path)).size();
        }
        EXPECT_GT(added, 0);
        EXPECT_LT(added, 1000);
        EXPECT_EQ(stops, 1);
        EXPECT_FALSE(recorder.Recording());
        EXPECT_TRUE(HasLine(c.line));
        EXPECT_LT(static_cast<std::uint64_t>(QFileInfo(QString::fromStdString(path)).size()), c.maxBytes);
        EXPECT_EQ(CheckedFrames(path), added);
        EXPECT_FALSE(recorder.AddFrame(frame));
    }
}
