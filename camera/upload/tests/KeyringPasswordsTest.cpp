// The passwords in the desktop's keyring: the test runs on a private session bus with an unlocked GNOME Keyring
// (keyring.sh). A password given to the camera goes into the keyring and the profile file keeps only a marker; an
// upload logs in with the password the marker stands for; an entry gone from the keyring is said, not guessed.
#include "camera/profiles/CameraServices.h"
#include "camera/capture/CaptureCommands.h"
#include "camera/capture/CapturePipeline.h"
#include "camera/upload/FtpRequestHandler.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/profiles/Passwords.h"
#include "camera/tests/CameraTestSupport.h"
#include "foundation/SecretService.h"
#include "testing/FtpTestServer.h"
#include "testing/TestEnv.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace cam;

namespace {

class KeyringPasswords : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) << "runs under keyring.sh";
        secrets::InstallSecretService();
        EventsList().Lines.clear();
    }
    void TearDown() override { plat::services().Get<secrets::SecretStoreService>().Keyring.reset(); }
};

// A marker is "{keyring:" with a lower-case UUID and "}" exactly; any other stored text is a scrambled password.
TEST(KeyringMarkers, OnlyTheMarkersOwnShapeIsAMarker)
{
    const std::string uuid = "0f1e2d3c-4b5a-6978-8a9b-acbdcedf0123";
    EXPECT_TRUE(IsKeyringMarker("{keyring:" + uuid + "}"));
    for (const std::string &other : std::vector<std::string>{
             std::string(), "{keyring:" + uuid, "keyring:" + uuid + "}", "{keyring:" + uuid + "}x",
          "{keyring:0F1E2D3C-4b5a-6978-8a9b-acbdcedf0123}", "{keyring:0f1e2d3c04b5a-6978-8a9b-acbdcedf0123}",
          "{keyring:0f1e2d3c-4b5a-6978-8a9b-acbdcedf012}", "{keyring:0f1e2d3c-4b5a-6978-8a9b-acbdcedf012g}",
          "{Keyring:" + uuid + "}", ScramblePassword("{keyring:" + uuid + "}")})
        EXPECT_FALSE(IsKeyringMarker(other)) << other;
}

TEST_F(KeyringPasswords, TheKeyringKeepsThePasswordAndTheFileAMarker)
{
    const std::string marker = KeepPassword("s3cret pass", "", "Vigilo FTP password for test");
    ASSERT_TRUE(IsKeyringMarker(marker)) << marker;
    EXPECT_EQ(RecallPassword(marker), "s3cret pass");
    // The same password keeps its marker; a new one gets an entry of its own, and the old entry still answers
    // (a cancelled options dialog goes back to it).
    EXPECT_EQ(KeepPassword("s3cret pass", marker, "Vigilo FTP password for test"), marker);
    const std::string changed = KeepPassword("changed", marker, "Vigilo FTP password for test");
    ASSERT_TRUE(IsKeyringMarker(changed));
    EXPECT_NE(changed, marker);
    EXPECT_EQ(RecallPassword(changed), "changed");
    EXPECT_EQ(RecallPassword(marker), "s3cret pass");
    // A password scrambled before the keyring ran moves into it when it is kept again.
    EXPECT_TRUE(IsKeyringMarker(KeepPassword("old", ScramblePassword("old"), "Vigilo FTP password for test")));

    // What the profile file holds: the marker, not the password in any form.
    std::filesystem::create_directories(ProgramFolder() + "User");
    const std::string file = ProgramFolder() + "User/Keyring.wcp";
    std::unique_ptr<TUserProfile> p = TUserProfile::CreateFromFile(file, 1);
    p->SaveEnabled = true;
    p->SetFTPPassword(changed);
    p->RasPassword = KeepPassword("dial me", "", "Vigilo dial-up password for test");
    ASSERT_TRUE(p->Save());
    QFile saved(QString::fromStdString(p->FileName()));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    for (const std::string &secret : {std::string("changed"), std::string("dial me")}) {
        EXPECT_FALSE(bytes.contains(QByteArray::fromStdString(secret)));
        EXPECT_FALSE(bytes.contains(QByteArray::fromStdString(ScramblePassword(secret))));
    }
    EXPECT_TRUE(bytes.contains(QByteArray::fromStdString(changed)));

    // An emptied password keeps nothing; a marker whose entry is gone from the keyring is said.
    EXPECT_EQ(KeepPassword("", changed, "Vigilo FTP password for test"), "");
    secrets::RunningKeyring()->Clear("org.corvane.vigilo.Password", {{"id", changed.substr(9, changed.size() - 10)}});
    EXPECT_EQ(RecallPassword(changed), "");
    ASSERT_FALSE(EventsList().Lines.empty());
    EXPECT_EQ(EventsList().Lines.back().rfind("Error:A password kept in the desktop's keyring cannot be read", 0), 0u);

    // Without a keyring the password is scrambled into the file as before.
    plat::services().Get<secrets::SecretStoreService>().Keyring.reset();
    EXPECT_EQ(KeepPassword("plain", "", "x"), ScramblePassword("plain"));
}

TEST_F(KeyringPasswords, AnUploadLogsInWithThePasswordFromTheKeyring)
{
    FtpTestServer server;
    std::string error;
    ASSERT_TRUE(server.start(error, {{"cam", "from the keyring"}})) << error;
    CaptureHooks().Device = std::make_unique<TSyntheticDevice>();
    TUserProfile &profile = camera_test::UploadToLoopback(server.port());
    profile.SetFTPPassword(KeepPassword("from the keyring", "", "Vigilo FTP password for 127.0.0.1"));
    ASSERT_TRUE(IsKeyringMarker(profile.FTPPassword()));

    TFtpClient client;
    TFtpUploader up{client, profile};
    TFtpRequestHandler handler{up};
    TCapturePipeline pipe{profile, handler};
    QEventLoop loop;
    bool ended = false;
    handler.OnUploadEnded = [&] {
        ended = true;
        loop.quit();
    };
    ASSERT_TRUE(pipe.CaptureAndDeliver(ctUpload));
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    if (!ended)
        loop.exec();
    ASSERT_TRUE(ended);
    const std::vector<std::string> commands = server.commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "PASS from the keyring"), commands.end());
    EXPECT_TRUE(QFile::exists(server.root() + "/webcam.jpg"));
}

} // namespace
