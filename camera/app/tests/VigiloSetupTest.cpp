// The dial-up line, the setup wizard and the about box joined to the main window: a dial through the main timer's
// dialer and the connected event arriving as a posted event, the first-run wizard with its mark, the login retry
// and the Help menu's "&About...".
#include "camera/app/VigiloSetup.h"
#include "camera/app/VigiloWindow.h"

#include "camera/capture/CaptureCommands.h"
#include "camera/options/SplashView.h"
#include "camera/options/VastoWizardView.h"
#include "camera/tests/CameraTestSupport.h"
#include "camera/tests/FakeDialUp.h"
#include "testing/ScriptedPrompter.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace cam;
using camera_test::HasLine;

namespace {

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Runs Act on the next modal dialog of type T once it is shown.
template <typename T> void WhenModal(std::function<void(T &)> act)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            if (auto *found = dynamic_cast<T *>(dialog)) {
                poll->stop();
                poll->deleteLater();
                act(*found);
            }
    });
    poll->start(10);
}

struct VigiloSetupFixture : ::testing::Test {
    VigiloSetupFixture()
    {
        camera_test::InstallSyntheticCamera();
        CurrentProfile().SetFTPServer("ftp.example.test");
        CurrentProfile().SetupWizardAsked = false;
        CurrentProfile().RasConnection = "Home ISP";
    }
    std::unique_ptr<TVigiloSetup> Join(TVigiloWindow &window)
    {
        auto owned = std::make_unique<cam_test::FakeDialUp>();
        backend = owned.get();
        return std::make_unique<TVigiloSetup>(window, std::move(owned));
    }
    testing_support::ScriptedPrompter prompter;
    cam_test::FakeDialUp *backend = nullptr;
};

} // namespace

using VigiloSetup = VigiloSetupFixture;

TEST_F(VigiloSetup, TheTimersDialGoesOutAndTheConnectedEventArrivesPosted)
{
    TVigiloWindow window({});
    const auto setup = Join(window);
    window.Timer.Dialer.Dial();
    ASSERT_EQ(backend->Activations.size(), 1u);
    EXPECT_TRUE(HasLine("Ras Info:Dialing Home ISP..."));

    backend->Report("/active/1", kRasConnected);
    EXPECT_FALSE(setup->Ras().Connected) << "posted, not handled on the spot";
    Settle();
    EXPECT_TRUE(setup->Ras().Connected);
    EXPECT_TRUE(setup->Ras().StatusTimer.enabled());
    EXPECT_TRUE(HasLine("Ras Info:Dialup connected to Home ISP"));

    window.Timer.Dialer.HangUp();
    EXPECT_EQ(backend->Deactivated, std::vector<std::string>{"/active/1"});
    EXPECT_TRUE(HasLine("Ras Info:Dialup connection disconnected by the user"));
}

TEST_F(VigiloSetup, TheFirstRunWizardCarriesTheMarkAndYesClearsIt)
{
    CurrentProfile().SetFTPServer("");
    TVigiloWindow window({});
    const auto setup = Join(window);
    bool asked = false;
    WhenModal<TVastoWizardFrm>([&](TVastoWizardFrm &wizard) {
        EXPECT_EQ(wizard.Wizard().FirstRunMark, 1);
        prompter.expect({.text = kWizardExitQuestion, .result = plat::IdYes});
        QTest::mouseClick(wizard.btnCancel, Qt::LeftButton);
        asked = true;
    });
    window.show();
    Settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked; }, 60000));
    EXPECT_EQ(window.Action("actHelpSetupWizard")->property("Tag").toInt(), 0);

    // From the Help menu the wizard asks nothing when left.
    WhenModal<TVastoWizardFrm>([](TVastoWizardFrm &wizard) { QTest::mouseClick(wizard.btnCancel, Qt::LeftButton); });
    window.Action("actHelpSetupWizard")->trigger();
    EXPECT_TRUE(CurrentProfile().FTPServer().empty());
}

// While the first-run wizard waits for its user the program rests: the camera is held back until the wizard is
// closed, and neither the wizard nor the window behind it arms a timer or paints again. Real time passes while it
// is watched, only as a bound: a busy machine makes fewer wakes, never more.
TEST_F(VigiloSetup, TheProgramRestsWhileTheFirstRunWizardWaits)
{
    // A fresh home's first profile: its camera connected at the start and shown live.
    CurrentProfile().SetFTPServer("");
    CurrentProfile().ConnectAtStart = true;
    CurrentProfile().Preview = true;
    TVigiloWindow window({});
    const auto setup = Join(window);
    bool watched = false;
    WhenModal<TVastoWizardFrm>([&](TVastoWizardFrm &wizard) {
        QTest::qWait(300); // the wizard's first paint
        {
            const camera_test::WakeCount woken;
            QTest::qWait(1500);
            EXPECT_EQ(woken.TimerEvents(), 0) << woken.Said();
            EXPECT_EQ(woken.Paints, 0) << woken.Said();
        }
        EXPECT_FALSE(IsCameraConnected());
        prompter.expect({.text = kWizardExitQuestion, .result = plat::IdYes});
        QTest::mouseClick(wizard.btnCancel, Qt::LeftButton);
        watched = true;
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched; }, 60000));
    EXPECT_TRUE(QTest::qWaitFor([] { return IsCameraConnected(); }, 10000)) << "the camera once the wizard is closed";
}

TEST_F(VigiloSetup, ARefusedLoginOpensTheWizardOnItsLoginPage)
{
    TVigiloWindow window({});
    const auto setup = Join(window);
    WhenModal<TVastoWizardFrm>([](TVastoWizardFrm &wizard) {
        EXPECT_TRUE(wizard.Wizard().LoginMode);
        wizard.txtFTPUserName->setText("second-try");
        QTest::mouseClick(wizard.btnBack, Qt::LeftButton); // "OK"
    });
    ASSERT_TRUE(window.Handler.LoginRetryWizard);
    EXPECT_EQ(window.Handler.LoginRetryWizard(0), plat::IdOk);
    EXPECT_EQ(CurrentProfile().FTPUserName(), "second-try");
}

TEST_F(VigiloSetup, TheHelpMenuOpensTheAboutBox)
{
    TVigiloWindow window({});
    const auto setup = Join(window);
    ASSERT_NE(setup->AboutAction(), nullptr);
    EXPECT_EQ(setup->AboutAction()->text(), "&About...");
    bool seen = false;
    WhenModal<TSplashScreen>([&](TSplashScreen &about) {
        EXPECT_EQ(about.windowTitle(), "About VerEda 3.5.0.0");
        seen = true;
        QTest::mouseClick(about.Button1, Qt::LeftButton);
    });
    setup->AboutAction()->trigger();
    EXPECT_TRUE(seen);
}
