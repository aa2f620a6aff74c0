// The window against a pyftpdlib server on 127.0.0.1: Upload Now goes through the pipeline and the upload machine
// to the server under the profile's name; an interval upload keeps its connection, and closing the window ends it.
#include "camera/app/VigiloWindow.h"
#include "camera/app/tests/VigiloDriving.h"

#include "camera/capture/CaptureCommands.h"
#include "camera/profiles/CameraServices.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/tests/CameraTestSupport.h"
#include "testing/FtpTestServer.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace cam;

TEST(VigiloUpload, UploadNowSendsThePictureAndAKeptIntervalConnectionEndsWhenTheWindowCloses)
{
    FtpTestServer server;
    std::string error;
    ASSERT_TRUE(server.start(error, {{"cam", "secret"}})) << error;
    CaptureHooks().Device = std::make_unique<TSyntheticDevice>();
    TUserProfile &p = camera_test::UploadToLoopback(server.port());
    p.SetFTPRename(true);

    TVigiloWindow window({});
    ASSERT_TRUE(vigilo_test::ShowAndStart(window));
    ASSERT_TRUE(IsCameraConnected());
    window.Action("actToolsUploadCapture")->trigger();
    const QString root = server.root();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !window.Handler.Uploading() && QFile::exists(root + "/webcam.jpg"); }, 20000));
    EXPECT_EQ(QImage(root + "/webcam.jpg").size(), QSize(320, 240));         // the whole picture, decodable
    EXPECT_EQ(QDir(root).entryList(QDir::Files), QStringList{"webcam.jpg"}); // no temporary name left
    EXPECT_TRUE(window.Action("actToolsUploadCapture")->isEnabled());

    ASSERT_FALSE(window.Client.Connected()); // Upload Now quits when done
    EXPECT_EQ(server.verbs().back(), "QUIT");

    // With interval uploads on, the connection stays open between pictures, and closing quits it.
    p.FTPUploadEnable = true;
    p.FTPUploadType = 0;
    p.FTPUploadInterval = 15;
    window.ApplyProfileToCapture(kUploadPage);
    ASSERT_TRUE(window.Timer.FtpToggleChecked);
    window.CaptureAndDeliver(ctUpload);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Handler.Uploading(); }, 20000));
    EXPECT_TRUE(window.Client.Connected());
    EXPECT_NE(server.verbs().back(), "QUIT");
    window.close();
    EXPECT_FALSE(window.Client.Connected());
    EXPECT_EQ(server.verbs().back(), "QUIT");
}
