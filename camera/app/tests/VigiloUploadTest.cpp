// The window against a pyftpdlib server on 127.0.0.1: Upload Now goes through the pipeline and the upload machine
// to the server under the profile's name; an interval upload keeps its connection, and closing the window ends it;
// a folder the server lacks is asked for again.
#include "camera/app/VigiloProgram.h"
#include "camera/app/VigiloWindow.h"
#include "camera/app/tests/VigiloDriving.h"

#include "camera/capture/CaptureCommands.h"
#include "camera/profiles/CameraServices.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/tests/CameraTestSupport.h"
#include "testing/FtpTestServer.h"
#include "testing/RealPrompts.h"
#include "testing/ScriptedPrompter.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>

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

// The profile keeps the folder and the user name in Windows-1252; the server keeps its names in UTF-8 and says so.
// Upload Now logs in as that user and stores the picture in that folder (in the profile's bytes the server found
// no such folder and refused the user).
TEST(VigiloUpload, UploadNowReachesAFolderAndAUserNamedInUtf8OnTheServer)
{
    FtpTestServer server;
    std::string error;
    ASSERT_TRUE(server.start(error, {{"j\u00fcrgen", "secret"}})) << error;
    const QString folder = server.root() + QString::fromUtf8("/caf\u00e9");
    ASSERT_TRUE(QDir().mkpath(folder));
    CaptureHooks().Device = std::make_unique<TSyntheticDevice>();
    TUserProfile &p = camera_test::UploadToLoopback(server.port());
    p.SetFTPUserName("j\xfcrgen");
    p.SetFTPDirectory("/caf\xe9");

    TVigiloWindow window({});
    ASSERT_TRUE(vigilo_test::ShowAndStart(window));
    window.Action("actToolsUploadCapture")->trigger();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !window.Handler.Uploading() && QFile::exists(folder + "/webcam.jpg"); }, 20000))
        << "events: " << (EventsList().Lines.empty() ? std::string() : EventsList().Lines.back());
    EXPECT_EQ(QImage(folder + "/webcam.jpg").size(), QSize(320, 240));
    const std::vector<std::string> lines = server.commands();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "CWD /caf\u00e9"), lines.end());
}

// A server whose disk is full makes the store's temporary file and refuses its data: the empty "t_webcam.jpg" left
// there is deleted, and the events say why the picture was not sent. No question is asked (the scripted prompter
// fails the test on any).
TEST(VigiloUpload, AFailedStoreLeavesNoTemporaryFileOnTheServer)
{
    FtpTestServer::Options options;
    options.fullDisk = true;
    FtpTestServer server;
    std::string error;
    ASSERT_TRUE(server.start(error, {{"cam", "secret"}}, options)) << error;
    CaptureHooks().Device = std::make_unique<TSyntheticDevice>();
    TUserProfile &p = camera_test::UploadToLoopback(server.port());
    p.SetFTPRename(true);
    testing_support::ScriptedPrompter prompts;

    TVigiloWindow window({});
    ASSERT_TRUE(vigilo_test::ShowAndStart(window));
    QWidget *button = window.MainToolbar()->widgetForAction(window.Action("tbn_actToolsUploadCapture"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }, 20000));
    QTest::mouseClick(button, Qt::LeftButton);
    const auto verbs = [&] { return server.verbs(); };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::vector<std::string> v = verbs();
            return !window.Handler.Uploading() && !v.empty() && v.back() == "QUIT";
        },
        20000));
    const std::vector<std::string> v = verbs();
    const auto stor = std::find(v.begin(), v.end(), "STOR");
    ASSERT_NE(stor, v.end());
    EXPECT_NE(std::find(stor, v.end(), "DELE"), v.end());
    EXPECT_EQ(QDir(server.root()).entryList(QDir::Files), QStringList{});
    EXPECT_TRUE(camera_test::AnyLineContains("Insufficient storage space")) << camera_test::EventLines();
}

// The server lacks the profile's folder and the user, asked whether to make it, says No and types another into the
// program's own "Folder Not Found" box, with real keys: a folder the profile's code page cannot hold is refused with
// the letters named, the upload stops and the profile keeps its folder (it used to become "/?ód?" without a word and
// be asked for on the server); one it holds is kept and the picture goes there.
TEST(VigiloUpload, AFolderTypedForAMissingOneIsKeptAsTypedOrRefusedWithTheLettersNamed)
{
    FtpTestServer server;
    std::string error;
    ASSERT_TRUE(server.start(error, {{"cam", "secret"}})) << error;
    ASSERT_TRUE(QDir(server.root()).mkdir("pictures"));
    InstallVigiloProgram(plat::services(), true);
    TUserProfile &p = camera_test::UploadToLoopback(server.port());
    TVigiloWindow window({"/nowizard"});
    ASSERT_TRUE(vigilo_test::ShowAndStart(window));
    const struct {
        const char *typed;
        const char *lacking; // nothing: kept
        std::string folder;  // the profile's afterwards
    } cases[] = {{"/Łódź", "Ł ź", "/missing"}, {"/pictures", nullptr, "/pictures"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        p.SetFTPDirectory("/missing");
        testing_support::RealPrompts answers({QString::fromUtf8(c.typed)});
        answers.reply = [](const std::string &text) {
            return text.ends_with("Do you want to create it?") ? QMessageBox::No : QMessageBox::NoButton;
        };
        window.Action("actToolsUploadCapture")->trigger();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return answers.typedAll() && !window.Handler.Uploading() && !QApplication::activeModalWidget(); },
            20000))
            << answers.said();
        const std::vector<std::string> said = answers.messages();
        EXPECT_EQ(p.FTPDirectory(), c.folder);
        if (c.lacking) {
            ASSERT_EQ(said.size(), 2u) << answers.said();
            EXPECT_TRUE(said[1].starts_with("The profile cannot hold these letters: " + std::string(c.lacking) + "."))
                << said[1];
            EXPECT_TRUE(said[1].ends_with(" Nothing was changed.")) << said[1];
        } else {
            EXPECT_EQ(said.size(), 1u) << answers.said();
            EXPECT_TRUE(QFile::exists(server.root() + "/pictures/webcam.jpg"));
        }
    }
    window.close();
}
