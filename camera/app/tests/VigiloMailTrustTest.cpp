// Vigilo started through its start-up function, its security alert mailed to an aiosmtpd server on 127.0.0.1 that
// requires STARTTLS with a certificate of a home network's own authority. An alert asks nobody: its mail is not
// sent and the events say what to do. The security options' Email page trusts the server the two ways an FTP
// server is trusted: "Send Test Mail" offers its certificate for trust (a changed one with No as the default), or
// "CA certificates file" names the authority; then the alert's mail goes.
#include "camera/app/VigiloProgram.h"

#include "camera/app/VigiloFeatures.h"
#include "camera/app/VigiloWindow.h"
#include "camera/app/tests/VigiloDriving.h"
#include "camera/motion/MotionOptsView.h"
#include "camera/tests/CameraTestSupport.h"
#include "platform/Services.h"
#include "testing/NetTestServers.h"
#include "testing/ScriptedPrompter.h"
#include "testing/WidgetEvents.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace cam;
using vigilo_test::Retype;
using vigilo_test::ShowTabOf;

namespace {

constexpr int kMailWaitMs = 20000;

class VigiloMailTrust : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(MakeAuthorityCertificate(folder.path(), authority, home.certificate, home.key, why)) << why;
        ASSERT_TRUE(server.start(why, home)) << why;
        fingerprint = PemFingerprint(home.certificate);
        InstallVigiloProgram(plat::services(), true);
        ASSERT_NO_FATAL_FAILURE(vigilo_test::MovingCameraWithoutUpload());
        TMotionSettings &s = SecuritySettings();
        s.EmailHost = server.host();
        s.EmailTo = "guard@example.com";
        s.Email = true;
        s.EmailAttachImage = false;
        s.EmailUser.clear();
        s.EmailCAFile.clear();
        s.EmailCertificate.clear();
        s.Upload = s.PlaySound = false;
        s.ActionDelay = 1;
        s.Threshold = 15;
        s.WatchAreaLeft = 0, s.WatchAreaTop = 0, s.WatchAreaRight = 320, s.WatchAreaBottom = 240;
        EventsList().Lines.clear();
        window = std::make_unique<TVigiloWindow>(std::vector<std::string>{"/nowizard"});
        joins = JoinVigiloWindow(*window);
        ASSERT_TRUE(testing_support::ShowActive(*window));
        // The start's work after the first paint (the camera, a security mode left on) is done before the test's.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->StartTag() == 1; }, kMailWaitMs));
    }
    void TearDown() override
    {
        if (window)
            window->close();
        joins = {};
        window.reset();
    }

    // Security mode switched on from the Tools menu, an alert raised by the camera's motion, and switched off again
    // once the alert's mail has ended one way or the other.
    void Alert()
    {
        const std::size_t before = EventsList().Lines.size();
        ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window->menuBar(), "&Tools", "Sec&urity Mode On/Off"));
        TVigiloFeatures &f = window->Features();
        ASSERT_TRUE(f.Security.Checked());
        ASSERT_TRUE(vigilo_test::TickUntilAlert(f));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Security.MailBusy; }, kMailWaitMs));
        ASSERT_GT(EventsList().Lines.size(), before);
        window->Action("actToolsSecurity")->trigger();
        EXPECT_FALSE(f.Security.Checked()) << camera_test::EventLines();
    }

    // Security Cam Settings from the Settings menu; Edit runs on its Email page, then OK with the mouse.
    void EditMailSettings(const std::function<void(TMotionOptsFrm &)> &edit)
    {
        bool ran = false;
        vigilo_test::WhenShown<TMotionOptsFrm>(
            [&](TMotionOptsFrm &form) {
                ShowTabOf(*form.Tabs, form.TestMailButton);
                edit(form);
                QTest::mouseClick(form.OkButton, Qt::LeftButton);
            },
            ran);
        ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window->menuBar(), "&Settings", "Security &Cam Settings"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran && !QApplication::activeModalWidget(); }, kMailWaitMs));
    }

    QTemporaryDir folder;
    SmtpTestOptions home;
    QString authority;
    SmtpTestServer server;
    std::string fingerprint;
    std::unique_ptr<TVigiloWindow> window;
    TVigiloJoins joins;
};

} // namespace

// No authority of the system vouches for the home server: the alert's mail is not sent and the events say how to
// trust it. "Send Test Mail" then asks, Yes sends the test mail and shows the certificate trusted, OK keeps it, and
// the next alert's mail goes.
TEST_F(VigiloMailTrust, AnAlertSaysWhatToDoAndTheMailGoesOnceTheTestMailTrustedTheServer)
{
    {
        testing_support::ScriptedPrompter prompts; // an alert asks nothing
        ASSERT_NO_FATAL_FAILURE(Alert());
    }
    EXPECT_TRUE(server.mails().empty());
    EXPECT_TRUE(camera_test::AnyLineContains("The certificate of the mail server 127.0.0.1 is not trusted"))
        << camera_test::EventLines();
    EXPECT_TRUE(camera_test::AnyLineContains("Its SHA-256 fingerprint is " + fingerprint +
                                             ". To trust it, use Send Test Mail in Settings > Security Cam Settings > "
                                             "Email and answer Yes, or name the authority that signed it in \"CA "
                                             "certificates file\" there."))
        << camera_test::EventLines();

    std::string asked, told;
    EditMailSettings([&](TMotionOptsFrm &form) {
        EXPECT_EQ(form.MailCertificate->text(), QString());
        const auto trusted = testing_support::WhenModalShown<QMessageBox>(
            &form,
            [&](QMessageBox &box) {
                asked = box.text().toStdString();
                QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton);
            },
            "Untrusted Certificate");
        const auto sent = testing_support::WhenModalShown<QMessageBox>(
            &form,
            [&](QMessageBox &box) {
                told = box.text().toStdString();
                QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
            },
            "Test Mail");
        QTest::mouseClick(form.TestMailButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return trusted() && sent(); }, kMailWaitMs));
        EXPECT_EQ(form.MailCertificate->text().toStdString(), fingerprint);
    });
    EXPECT_NE(asked.find("the mail server 127.0.0.1. Its SHA-256 fingerprint is\n" + fingerprint), std::string::npos)
        << asked;
    EXPECT_EQ(told, "The test mail was sent to guard@example.com through " + server.host() + ".");
    ASSERT_EQ(server.mails().size(), 1u);
    EXPECT_TRUE(server.mails()[0]["tls"].toBool());
    EXPECT_EQ(SecuritySettings().EmailCertificate, fingerprint);

    testing_support::ScriptedPrompter prompts;
    ASSERT_NO_FATAL_FAILURE(Alert());
    ASSERT_EQ(server.mails().size(), 2u) << camera_test::EventLines();
    EXPECT_TRUE(camera_test::AnyLineContains("Security:Security Alert email sent to guard@example.com"));
}

// The other way: the home network's authority typed into "CA certificates file"; the alert's mail goes without a
// question.
TEST_F(VigiloMailTrust, TheAuthorityNamedInTheCaFileLetsTheAlertsMailThrough)
{
    EditMailSettings([&](TMotionOptsFrm &form) { Retype(form.MailCaFile, authority); });
    EXPECT_EQ(SecuritySettings().EmailCAFile, authority.toStdString());
    testing_support::ScriptedPrompter prompts;
    ASSERT_NO_FATAL_FAILURE(Alert());
    ASSERT_EQ(server.mails().size(), 1u) << camera_test::EventLines();
    EXPECT_TRUE(server.mails()[0]["tls"].toBool());
}

// The certificate trusted for the mail server is not the one it offers now: the alert's mail is not sent and the
// events name the change with both fingerprints; "Send Test Mail" names it as changed, No is its default, and
// Enter keeps the old trust and sends nothing.
TEST_F(VigiloMailTrust, AChangedCertificateIsNamedAsChangedAndEnterRefusesIt)
{
    std::string before, why;
    ASSERT_TRUE(ForeignFingerprint(before, why)) << why;
    SecuritySettings().EmailCertificate = before;
    {
        testing_support::ScriptedPrompter prompts;
        ASSERT_NO_FATAL_FAILURE(Alert());
    }
    EXPECT_TRUE(server.mails().empty());
    EXPECT_TRUE(camera_test::AnyLineContains("The certificate of the mail server 127.0.0.1 has changed since it was "
                                             "trusted"))
        << camera_test::EventLines();
    EXPECT_TRUE(camera_test::AnyLineContains("the trusted one's SHA-256 fingerprint is " + before +
                                             ", the one offered now is " + fingerprint))
        << camera_test::EventLines();

    std::string asked, caption;
    QMessageBox::StandardButton byDefault = QMessageBox::NoButton;
    EditMailSettings([&](TMotionOptsFrm &form) {
        // Whatever box comes first is read and answered with Enter, and so is any box after it: a wrong question
        // fails the test rather than waiting for an answer.
        const auto refused = testing_support::WhenModalShown<QMessageBox>(&form, [&](QMessageBox &box) {
            asked = box.text().toStdString();
            caption = box.windowTitle().toStdString();
            byDefault = box.standardButton(box.defaultButton());
            testing_support::WhenModalShown<QMessageBox>(
                &form, [](QMessageBox &next) { QTest::keyClick(&next, Qt::Key_Return); });
            QTest::keyClick(&box, Qt::Key_Return);
        });
        QTest::mouseClick(form.TestMailButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return refused() && form.TestMailButton->isEnabled(); }, kMailWaitMs));
        EXPECT_EQ(form.MailCertificate->text().toStdString(), before);
    });
    EXPECT_EQ(caption, "Changed Certificate");
    EXPECT_NE(asked.find("Trusted (SHA-256):\n" + before + "\nOffered now (SHA-256):\n" + fingerprint),
              std::string::npos)
        << asked;
    EXPECT_EQ(byDefault, QMessageBox::No);
    EXPECT_TRUE(server.mails().empty());
    EXPECT_EQ(SecuritySettings().EmailCertificate, before);
}
