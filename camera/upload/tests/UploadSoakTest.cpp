// A long run of interval uploads on one kept connection to a throttled server, with the last five pictures
// kept and thumbnails on: nothing may pile up (temporary names on the server, open files here) and every
// picture the server holds must be whole.
#include "camera/capture/CaptureCommands.h"
#include "camera/capture/CapturePipeline.h"
#include "camera/profiles/CameraServices.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/tests/CameraTestSupport.h"
#include "camera/upload/FtpRequestHandler.h"
#include "testing/FtpTestServer.h"

#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

using namespace cam;

namespace {

// Counts what this process holds open by listing its entries under /proc/self/fd. QDir::System is
// needed because descriptors of sockets and pipes are links to no real file, which QDir leaves out
// otherwise. The listing opens the folder itself, but it does so in both counts that are compared.
int OpenDescriptors()
{
    return static_cast<int>(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size());
}

} // namespace

TEST(UploadSoak, ThreeHundredIntervalUploadsLeaveWholePicturesAndNoLeftovers)
{
    FtpTestServer server;
    std::string error;
    ASSERT_TRUE(server.start(error, {{"cam", "secret"}}, {.throttle = 512 * 1024})) << error;

    CaptureHooks().Device = std::make_unique<TSyntheticDevice>();
    TUserProfile &profile = camera_test::UploadToLoopback(server.port());
    profile.SetFTPRename(true);
    profile.FTPTimeout = 30;
    profile.FTPSaveCache = true;
    profile.FTPThumbnail = true;
    profile.FTPThumbnailWidth = 64;
    profile.FTPThumbnailHeight = 48;
    profile.FTPUploadType = 0;
    profile.FTPUploadInterval = 5;

    TFtpClient client;
    TFtpUploader up(client, profile);
    up.FtpUploadOn = true;
    TFtpRequestHandler handler(up);
    TCapturePipeline pipe(profile, handler);
    QEventLoop loop;
    int ended = 0;
    // An upload may end before the loop runs, when quit() has no effect; the count is what tells
    // the wait below that it is over.
    handler.OnUploadEnded = [&] {
        ++ended;
        loop.quit();
    };
    // Adds 1 for each line that starts with the error text and 0 for the others.
    int errors = 0;
    EventsList().OnEventsListUpdate = [&](const std::string &line) { errors += line.starts_with("Upload Error:"); };

    const QString root = server.root();
    int descriptorsAfterWarmUp = 0;
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(pipe.CaptureAndDeliver(ctUpload)) << i;
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
        bound.start(20000);
        // The loop can return for the upload's end or for the timer, so both are looked at again
        // each time. With i = 0 it waits until ended is 1 or 20 seconds have gone.
        while (ended <= i && bound.isActive())
            loop.exec();
        ASSERT_EQ(ended, i + 1) << "upload " << i << " did not end";
        // The final names never show a picture half written.
        ASSERT_FALSE(QImage(root + "/webcam.jpg").isNull()) << i;
        ASSERT_FALSE(QImage(root + "/webcam_thumb.jpg").isNull()) << i;
        // Twenty uploads go by before the first count, so that descriptors opened once and then
        // kept are not taken for a leak.
        if (i == 19)
            descriptorsAfterWarmUp = OpenDescriptors();
    }
    EXPECT_EQ(errors, 0);
    EXPECT_LE(OpenDescriptors(), descriptorsAfterWarmUp + 2);
    const QStringList files = QDir(root).entryList(QDir::Files, QDir::Name);
    // The current picture and the five kept ones make six, each with its thumbnail: 12.
    EXPECT_EQ(files.size(), 12) << files.join(' ').toStdString();
    for (const QString &name : files) {
        EXPECT_FALSE(name.startsWith("t_")) << name.toStdString();
        EXPECT_FALSE(QImage(root + "/" + name).isNull()) << name.toStdString();
    }
    const auto verbs = server.verbs();
    // One login for the whole run shows that the connection was kept; a reconnect would send USER
    // again.
    EXPECT_EQ(std::count(verbs.begin(), verbs.end(), "USER"), 1);
    // 300 pictures and 300 thumbnails; an upload sent twice would raise the count.
    EXPECT_EQ(std::count(verbs.begin(), verbs.end(), "STOR"), 600);
}
