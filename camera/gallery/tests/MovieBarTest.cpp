// The movie bar on the synthetic camera: showing it puts upload and security aside while a camera is connected,
// recording goes into the gallery folder under the typed name made ".avi", Record after Play closes the player,
// the player shows the frames in order at the movie's pace and stops once, an invalid name becomes webcam.avi, and a
// missing recording or an existing file is asked about.
#include "camera/gallery/MovieBar.h"
#include "camera/capture/CaptureCommands.h"
#include "camera/profiles/FormUtils.h"
#include "camera/tests/CameraTestSupport.h"
#include "camera/tests/MovieTestSupport.h"
#include "camera/upload/FtpRequestHandler.h"
#include "platform/JpegWriter.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

using namespace cam;
using camera_test::HasLine;
using camera_test::Plain;
using camera_test::Probe;

namespace {

void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class MovieBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CaptureHooks().Device = std::make_unique<TSyntheticDevice>();
        root = testing_support::testRoot();
        QDir().mkpath(QString::fromStdString(root + "/prog/Grabs"));
        pipe.ProgramFolderPath = root + "/prog/";
        profile.GrabFolder = "Grabs";
        profile.DeviceName = "Synthetic camera";
        bar.Hooks.SwitchOffUploadAndSecurity = [this] { uploadAndSecurityOn = false; };
        bar.Hooks.EnableOtherFunctions = [this](bool enabled) { othersEnabled = enabled; };
        bar.Hooks.ShowMoviePlayer = [this](bool show) { playerShown = show; };
        EventsList().Lines.clear();
    }

    TUserProfile &profile = CurrentProfile();
    std::string root;
    TFtpClient client;
    TFtpUploader up{client, CurrentProfile()};
    TFtpRequestHandler handler{up};
    TCapturePipeline pipe{CurrentProfile(), handler};
    TMovieBar bar{pipe};
    bool uploadAndSecurityOn = true, othersEnabled = true, playerShown = false;
};

} // namespace

TEST_F(MovieBarTest, ShowingTheBarPutsTheOtherCaptureFunctionsAside)
{
    struct Case {
        const char *what;
        std::string defaultCamera;
        bool connected;
    };
    const Case cases[] = {{"default camera connects", "Synthetic camera", true}, {"no default camera", "", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DisconnectCamera();
        profile.DeviceName = c.defaultCamera;
        uploadAndSecurityOn = true;
        othersEnabled = true;
        bar.ToggleBar();
        ASSERT_TRUE(bar.BarVisible);
        EXPECT_EQ(IsCameraConnected(), c.connected);
        EXPECT_FALSE(uploadAndSecurityOn);
        EXPECT_EQ(othersEnabled, !c.connected);
        EXPECT_EQ(bar.RecordEnabled, c.connected);
        EXPECT_EQ(bar.FileName, "webcam.avi");
        bar.ToggleBar();
        EXPECT_FALSE(bar.BarVisible);
        EXPECT_TRUE(othersEnabled);
    }
}

// A name with another extension records that name with ".avi" in the gallery folder; Stop ends it; Play shows
// it; Record after Play closes the player first.
TEST_F(MovieBarTest, RecordStopPlayAndRecordAgain)
{
    bar.ToggleBar();
    bar.FileName = "holiday.jpg";
    bar.Record();
    const std::string movie = root + "/prog/Grabs/holiday.avi";
    EXPECT_EQ(profile.StreamFile, "holiday.avi");
    EXPECT_EQ(Capture().Properties.StreamFile, movie);
    EXPECT_TRUE(bar.StopEnabled);
    EXPECT_FALSE(bar.PlayEnabled);
    RunFor(400);
    bar.Stop();
    EXPECT_FALSE(bar.StopEnabled);
    EXPECT_TRUE(bar.PlayEnabled);
    const auto probe = Probe(QString::fromStdString(movie));
    ASSERT_TRUE(probe.Ran) << probe.Error;
    EXPECT_EQ(probe.Fields.at("codec_name"), "mjpeg");

    bar.Play();
    EXPECT_EQ(bar.StopTag, 1);
    EXPECT_TRUE(playerShown);
    EXPECT_TRUE(bar.Player.Active());
    EXPECT_TRUE(bar.StopEnabled);
    EXPECT_EQ(bar.Player.FileName(), movie);

    // Recording again over the same name: the player lets go of the file, the user confirms the overwrite.
    testing_support::ScriptedPrompter prompter;
    prompter.expectMessage("holiday.avi already exists. Overwrite it?", plat::IdYes);
    bar.Record();
    EXPECT_FALSE(bar.Player.Active());
    EXPECT_FALSE(playerShown);
    EXPECT_EQ(bar.Player.FileName(), "");
    EXPECT_EQ(bar.StopTag, 0);
    EXPECT_TRUE(Capture().Recorder().Recording());
    bar.Stop();
    EXPECT_FALSE(Capture().Recorder().Recording());
    const auto again = Probe(QString::fromStdString(movie));
    EXPECT_TRUE(again.Ran) << again.Error;
}

// A recording that reaches its size limit ends by itself; the bar is then as after Stop.
TEST_F(MovieBarTest, ARecordingThatStopsByItselfFreesTheBar)
{
    bar.ToggleBar();
    Capture().Recorder().Limits.MaxFileBytes = 12000;
    bar.Record();
    ASSERT_TRUE(bar.StopEnabled);
    for (int i = 0; i < 300 && Capture().Recorder().Recording(); ++i)
        RunFor(10);
    EXPECT_FALSE(Capture().Recorder().Recording());
    EXPECT_FALSE(bar.StopEnabled);
    EXPECT_TRUE(bar.PlayEnabled);
    EXPECT_TRUE(bar.RecordEnabled);
    EXPECT_TRUE(camera_test::AnyLineStartsWith("Camera Info:Recording stopped: the movie reached"));
    const auto probe = Probe(QString::fromStdString(Capture().Properties.StreamFile));
    EXPECT_TRUE(probe.Ran) << probe.Error;
}

TEST_F(MovieBarTest, AnExistingFileIsKeptOnNo)
{
    bar.ToggleBar();
    const std::string movie = root + "/prog/Grabs/webcam.avi";
    QFile f(QString::fromStdString(movie));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();
    testing_support::ScriptedPrompter prompter;
    prompter.expectMessage("webcam.avi already exists. Overwrite it?", plat::IdNo);
    bar.Record();
    EXPECT_FALSE(Capture().Recorder().Recording());
    EXPECT_EQ(camera_test::FileBytes(QString::fromStdString(movie)), "keep me");
}

// A missing movie folder is asked for, the chooser opening on the default "Grabs" (made when missing, so that it
// has a folder to choose); Cancel resets it to "Grabs" and records nothing.
TEST_F(MovieBarTest, AMissingFolderCancelledRecordsNothing)
{
    bar.ToggleBar();
    profile.GrabFolder = root + "/gone";
    QDir(QString::fromStdString(root + "/prog/Grabs")).removeRecursively();
    testing_support::ScriptedPrompter prompter;
    prompter.expectFolder(std::nullopt);
    bar.Record();
    EXPECT_TRUE(QFileInfo(QString::fromStdString(root + "/prog/Grabs")).isDir());
    EXPECT_EQ(profile.GrabFolder, "Grabs");
    EXPECT_FALSE(Capture().Recorder().Recording());
}

TEST_F(MovieBarTest, AnInvalidNameBecomesWebcamAvi)
{
    for (const char *name : {"a/b", "what?", "x:y.avi", "<movie>"}) {
        SCOPED_TRACE(name);
        bar.FileName = name;
        testing_support::ScriptedPrompter prompter;
        prompter.expectMessage(kInvalidFileNameMessage);
        EXPECT_FALSE(bar.FileNameExit());
        EXPECT_EQ(bar.FileName, "webcam.avi");
    }
    bar.FileName = "fine name.avi";
    EXPECT_TRUE(bar.FileNameExit());
}

TEST_F(MovieBarTest, PlayingARecordingThatHasGoneAwayIsReported)
{
    Capture().Properties.StreamFile = root + "/prog/Grabs/lost.avi";
    testing_support::ScriptedPrompter prompter;
    prompter.expectMessage("lost.avi has either moved or has been deleted.");
    bar.Play();
    EXPECT_FALSE(bar.Player.Active());
    EXPECT_EQ(bar.StopTag, 0);
}

// Ten frames at 25 per second, shown in order from the first to the last at the movie's pace: the whole takes no less
// than the movie's 0.4 s and OnStop comes once; a damaged file does not play and says why. The clock decides the
// frame (a late tick skips frames rather than slowing the movie down), so on a busy machine some frames between the
// first and the last may go unshown; on a quiet one all ten show.
TEST(MoviePlayer, PlaysAtTheMoviesPaceFromTheFirstFrameToTheLastAndStopsOnce)
{
    const std::string path = testing_support::testRoot() + "/ten.avi";
    {
        TAviWriter writer(path, 32, 24, 25);
        for (int i = 0; i < 10; ++i)
            writer.AddFrame(plat::EncodeJpeg(Plain(32, 24, QColor(i * 25, 0, 0)), {}));
    }
    const auto probe = Probe(QString::fromStdString(path));
    ASSERT_TRUE(probe.Ran) << probe.Error;
    EXPECT_EQ(probe.Fields.at("nb_read_frames"), "10");
    TMoviePlayer player;
    std::vector<int> shown;
    int stops = 0;
    player.OnFrame = [&](const QImage &frame) { shown.push_back(frame.pixelColor(16, 12).red()); };
    player.OnStop = [&] { ++stops; };
    player.SetFileName(path);
    ASSERT_EQ(player.FrameCount(), 10);
    QElapsedTimer clock;
    clock.start();
    player.SetActive(true);
    EXPECT_TRUE(player.Active());
    ASSERT_TRUE(QTest::qWaitFor([&] { return stops > 0; }, 60000));
    // A lower bound only: a busy machine makes the movie later, never sooner.
    const qint64 took = clock.elapsed();
    EXPECT_FALSE(player.Active());
    RunFor(100); // a second stop would come with the timer's next tick
    EXPECT_EQ(stops, 1);
    EXPECT_GE(took, 380);
    // Each shown picture is one of the frames (its red is 25 per frame, JPEG-rounded), later than the one before.
    std::vector<int> frames;
    for (const int red : shown) {
        const int frame = (red + 12) / 25;
        EXPECT_NEAR(red, frame * 25, 8) << red;
        frames.push_back(frame);
    }
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), 0);
    EXPECT_EQ(frames.back(), 9);
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()) &&
                std::adjacent_find(frames.begin(), frames.end()) == frames.end())
        << ::testing::PrintToString(frames);

    // Part of the movie, then stopped by hand.
    shown.clear();
    player.StartFrame = 3;
    player.StopFrame = 4;
    player.SetActive(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stops == 2; }, 60000));
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_FALSE(player.Active());

    EventsList().Lines.clear();
    const std::string bad = testing_support::testRoot() + "/bad.avi";
    QFile f(QString::fromStdString(bad));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("RIFF\x04\0\0\0AVI ", 12));
    f.close();
    player.SetFileName(bad);
    player.SetActive(true);
    EXPECT_FALSE(player.Active());
    EXPECT_EQ(stops, 2);
    EXPECT_TRUE(camera_test::AnyLineStartsWith("Camera Error:"));
}
