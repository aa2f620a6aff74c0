// Vigilo started through its start-up function, its two wizards driven with the mouse and the keys against
// loopback peers: the setup wizard's server on a port of its own takes the first upload, and the security
// wizard's mail log-in lets the first alert through a server that wants one.
#include "camera/app/VigiloProgram.h"

#include "camera/capture/CaptureCommands.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/motion/MotionOptsView.h"
#include "camera/profiles/Passwords.h"
#include "camera/options/UploadOptions.h"
#include "camera/options/VastoWizardView.h"
#include "camera/app/VigiloFeatures.h"
#include "camera/app/VigiloWindow.h"
#include "camera/app/tests/VigiloDriving.h"
#include "camera/tests/CameraTestSupport.h"
#include "platform/Services.h"
#include "testing/FtpTestServer.h"
#include "testing/NetTestServers.h"
#include "testing/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace cam;
using vigilo_test::Retype;

namespace {

void Click(QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

// A step that fails leaves the wizard: the menu item that opened it returns, and the test ends.
struct LeaveAtEnd {
    QDialog &dialog;
    ~LeaveAtEnd()
    {
        if (dialog.isVisible())
            dialog.done(QDialog::Rejected);
    }
};

bool HasBlockLine(const std::string &line)
{
    for (const std::string &l : CurrentProfile().FTPServerList)
        if (l == line)
            return true;
    return false;
}

} // namespace

TEST(VigiloWizards, TheSetupWizardsPortIsKeptForTheServerAndTheUploadReachesIt)
{
    FtpTestServer server;
    std::string error;
    ASSERT_TRUE(server.start(error, {{"cam", "secret"}})) << error;
    InstallVigiloProgram(plat::services(), true);
    testing_support::ScriptedPrompter prompts;
    TUserProfile &p = CurrentProfile();
    p.DeviceName = "Synthetic camera";
    p.SaveFileType = 8;
    p.FTPUploadEnable = false;
    p.SetFTPServer("ftp.example.test");
    p.SetFTPPort("21");
    p.SetFTPDirectory("");
    p.SetFTPFileName("webcam.jpg");
    p.FTPTimeout = 10;
    TVigiloWindow window({"/nowizard"});
    TVigiloJoins joins = JoinVigiloWindow(window);
    ASSERT_TRUE(testing_support::ShowActive(window));
    const std::string port = std::to_string(server.port());

    bool ran = false;
    vigilo_test::WhenShown<TVastoWizardFrm>(
        [&](TVastoWizardFrm &wizard) {
            const LeaveAtEnd leave{wizard};
            Click(wizard.btnNext);
            ASSERT_TRUE(wizard.txtFTPPort->isVisible());
            Retype(wizard.txtFTPServer, "127.0.0.1");
            // Tab from the server reaches the port; a number no port has keeps the wizard on its page.
            ASSERT_TRUE(wizard.txtFTPPort->hasFocus());
            for (const char *refused : {"70000", "0", "21x"}) {
                SCOPED_TRACE(refused);
                Retype(wizard.txtFTPPort, refused);
                prompts.expectMessage(kPortOutOfRange);
                Click(wizard.btnNext);
                EXPECT_TRUE(prompts.finished());
                EXPECT_TRUE(wizard.Page(1)->isVisible());
                EXPECT_TRUE(wizard.txtFTPPort->hasFocus());
            }
            Retype(wizard.txtFTPPort, QString::fromStdString(port));
            // Tab goes from box to box: the texts between them, links and all, take no keys (a folder or a
            // password typed after a Tab was lost in a text that showed no focus).
            EXPECT_EQ(QApplication::focusWidget(), wizard.txtFTPDirectory);
            Click(wizard.btnNext);
            ASSERT_TRUE(wizard.Page(2)->isVisible());
            Retype(wizard.txtFTPUserName, "cam");
            ASSERT_EQ(QApplication::focusWidget(), wizard.txtFTPPassword);
            QTest::keyClicks(wizard.txtFTPPassword, "secret");
            for (int step = 2; step <= kWizardLastStep; ++step)
                Click(wizard.btnNext); // the connection, the camera, the last page, Finish
        },
        ran);
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window.menuBar(), "&Help", "&Setup Wizard..."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran && !QApplication::activeModalWidget(); }, 20000));

    // Kept in the server's block, as FTP Settings keeps it.
    EXPECT_EQ(p.FTPServer(), "127.0.0.1");
    EXPECT_EQ(p.FTPPort(), port);
    EXPECT_TRUE(HasBlockLine("Port=" + port));
    EXPECT_TRUE(HasBlockLine("Location=127.0.0.1"));

    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window.menuBar(), "&Tools", "&Upload Now"));
    const QString root = server.root();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !window.Handler.Uploading() && QFile::exists(root + "/webcam.jpg"); }, 20000))
        << camera_test::EventLines();
    EXPECT_FALSE(camera_test::AnyLineContains("Host not found"));
    window.close();
}

TEST(VigiloWizards, TheSecurityWizardAsksForTheMailLogInAndTheFirstAlertLogsIn)
{
    // A mail provider's server: encrypted, and no mail without a log-in.
    SmtpTestOptions provider{.user = "camera", .password = "pa55word"};
    QTemporaryDir folder;
    std::string why;
    ASSERT_TRUE(MakeTrustedTestCertificate(folder.path(), provider.certificate, provider.key, why)) << why;
    SmtpTestServer server;
    ASSERT_TRUE(server.start(why, provider)) << why;
    InstallVigiloProgram(plat::services(), true);
    testing_support::ScriptedPrompter prompts;
    ASSERT_NO_FATAL_FAILURE(vigilo_test::MovingCameraWithoutUpload());
    TMotionSettings &s = SecuritySettings();
    s.EmailHost.clear(); // never set up: the first switch-on runs the wizard
    s.EmailUser.clear();
    s.EmailPassword.clear();
    s.Upload = s.PlaySound = false;
    s.ActionDelay = 1;
    s.Threshold = 15;
    TVigiloWindow window({"/nowizard"});
    TVigiloJoins joins = JoinVigiloWindow(window);
    ASSERT_TRUE(testing_support::ShowActive(window));

    bool ran = false;
    vigilo_test::WhenShown<TMotionOptsFrm>(
        [&](TMotionOptsFrm &wizard) {
            const LeaveAtEnd leave{wizard};
            ASSERT_EQ(wizard.Mode(), TMotionOptsFrm::kWizardMode);
            ASSERT_TRUE(wizard.WizardUser && wizard.WizardUser->isVisible());
            Retype(wizard.WizardHost, QString::fromStdString(server.host()));
            Retype(wizard.WizardUser, "camera");
            Retype(wizard.WizardPassword, "pa55word");
            Click(wizard.NextButton);
            Retype(wizard.WizardRecipient, "guard@example.com");
            Click(wizard.NextButton);
            Click(wizard.NextButton); // "&Finish"
        },
        ran);
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window.menuBar(), "&Tools", "Sec&urity Mode On/Off"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran && !QApplication::activeModalWidget(); }, 20000));
    EXPECT_EQ(s.EmailUser, "camera");
    EXPECT_EQ(RecallPassword(s.EmailPassword), "pa55word");
    EXPECT_NE(s.EmailPassword, "pa55word"); // never kept plain

    TVigiloFeatures &f = window.Features();
    ASSERT_TRUE(f.Security.Checked());
    ASSERT_TRUE(vigilo_test::TickUntilAlert(f));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.mails().empty(); }, 20000)) << camera_test::EventLines();
    EXPECT_EQ(server.mails()[0]["login"].toString(), "camera");
    EXPECT_FALSE(camera_test::AnyLineContains("Authentication required"));
    window.Action("actToolsSecurity")->trigger();
    window.close();
}
