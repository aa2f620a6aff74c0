// Vigilo started through its start-up function on the synthetic camera, uploading every second to pyftpdlib
// servers on 127.0.0.1 over a kept connection. What the user changes with the mouse and the keys (a port or
// "Require an encrypted connection (TLS)" in FTP Settings, FTP On/Off, Terminate Upload) ends that connection
// with a quit, and the next picture goes where the settings say, or nowhere in clear. A server certificate no
// authority vouches for is trusted through Upload Now's question or an authorities file named in FTP Settings.
#include "camera/app/VigiloProgram.h"

#include "camera/capture/CaptureCommands.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/options/OptionsView.h"
#include "camera/options/UploadOptionsView.h"
#include "camera/app/VigiloWindow.h"
#include "camera/tests/CameraTestSupport.h"
#include "camera/profiles/uEventsList.h"
#include "foundation/SecretStore.h"
#include "platform/Services.h"
#include "testing/FtpTestServer.h"
#include "testing/NetTestServers.h"
#include "testing/ScriptedPrompter.h"
#include "testing/WidgetEvents.h"
#include "camera/app/tests/VigiloDriving.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QFile>
#include <QTemporaryDir>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSslCertificate>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace cam;

using namespace vigilo_test;

namespace {

constexpr int kWaitMs = 20000;

int Count(const std::vector<std::string> &verbs, const std::string &verb)
{
    return static_cast<int>(std::count(verbs.begin(), verbs.end(), verb));
}

// The SHA-256 fingerprint of the certificate in the PEM file, as the program shows it.
// The verbs a server read after its first QUIT.
std::vector<std::string> AfterQuit(const FtpTestServer &server)
{
    const std::vector<std::string> verbs = server.verbs();
    const auto quit = std::find(verbs.begin(), verbs.end(), "QUIT");
    return quit == verbs.end() ? std::vector<std::string>{} : std::vector<std::string>(quit + 1, verbs.end());
}

// What the window shows of the FTP connection agrees with Connected: the status bar's connection glyph as last
// painted on the screen, Terminate Upload, and Upload Now in the Tools menu, on the tool bar and in the tray's menu.
bool ShowsConnection(TVigiloWindow &window, bool connected)
{
    const QRect panel = window.Status()->PanelRect(3);
    const QPoint at = window.Status()->mapTo(&window, panel.topLeft());
    const QImage shown =
        window.screen()->grabWindow(window.winId(), at.x(), at.y(), panel.width(), panel.height()).toImage();
    bool glyph = false;
    for (int y = 0; y < shown.height() && !glyph; ++y)
        for (int x = 0; x < shown.width() && !glyph; ++x)
            glyph = shown.pixelColor(x, y) == QColor(30, 90, 200); // the glyph's blue
    QWidget *button = window.MainToolbar()->widgetForAction(window.Action("tbn_actToolsUploadCapture"));
    return glyph == connected && window.Action("actToolsFTPTerminate")->isEnabled() == connected &&
           window.Action("actToolsUploadCapture")->isEnabled() != connected && button->isEnabled() != connected &&
           window.Action("popTrayUploadItem")->isEnabled() != connected;
}

class VigiloKeptConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallVigiloProgram(plat::services(), true);
        prompts = std::make_unique<testing_support::ScriptedPrompter>();
        std::string error;
        ASSERT_TRUE(first.start(error, {{"cam", "secret"}})) << error;
        TUserProfile &p = CurrentProfile();
        p.FTPDefaultServer = "Default";
        camera_test::UploadToLoopback(first.port());
        p.ConnectAtStart = true;
        p.SetFTPRequireEncryption(false);
        p.CameraCycler = false;
        p.FTPUploadEnable = true;
        p.FTPUploadType = 0;
        p.FTPUploadInterval = 1;
        EventsList().Lines.clear();
    }
    void Open()
    {
        window = std::make_unique<TVigiloWindow>(std::vector<std::string>{"/nowizard"});
        joins = JoinVigiloWindow(*window);
        ASSERT_TRUE(testing_support::ShowActive(*window));
    }
    // The window open, its interval upload having sent a picture and kept its connection.
    void OpenUploading()
    {
        ASSERT_NO_FATAL_FAILURE(Open());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return Count(first.verbs(), "STOR") >= 1 && window->Client.Connected(); }, kWaitMs));
        ASSERT_EQ(Count(first.verbs(), "QUIT"), 0);
    }
    // Upload Now on the tool bar, with the mouse.
    void UploadNow()
    {
        QWidget *button = window->MainToolbar()->widgetForAction(window->Action("tbn_actToolsUploadCapture"));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }, kWaitMs));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void Close()
    {
        if (window)
            window->close();
        joins = {};
        window.reset();
    }
    void TearDown() override { Close(); }

    std::unique_ptr<testing_support::ScriptedPrompter> prompts;
    FtpTestServer first;
    std::unique_ptr<TVigiloWindow> window;
    TVigiloJoins joins;
};

} // namespace

TEST_F(VigiloKeptConnection, ANewPortQuitsTheKeptConnectionAndTheNextPictureGoesToTheNewPort)
{
    ASSERT_NO_FATAL_FAILURE(OpenUploading());
    FtpTestServer second;
    std::string error;
    ASSERT_TRUE(second.start(error, {{"cam", "secret"}})) << error;
    EditFtpSettings(*window, [&](TUploadOptionsFrm &page) {
        ShowTabOf(*page.TabControl, page.txtFTPPort);
        Retype(page.txtFTPPort, QString::number(second.port()));
    });
    ASSERT_EQ(CurrentProfile().FTPPort(), std::to_string(second.port()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(second.verbs(), "STOR") >= 1; }, kWaitMs));
    EXPECT_EQ(Count(first.verbs(), "QUIT"), 1);
    EXPECT_EQ(Count(AfterQuit(first), "STOR"), 0);
}

TEST_F(VigiloKeptConnection, RequiringEncryptionQuitsTheKeptConnectionAndNoPictureCrossesInClear)
{
    ASSERT_NO_FATAL_FAILURE(OpenUploading());
    EditFtpSettings(*window, [&](TUploadOptionsFrm &page) {
        ShowTabOf(*page.TabControl, page.chkFTPRequireEncryption);
        QTest::mouseClick(page.chkFTPRequireEncryption, Qt::LeftButton, {},
                          QPoint(6, page.chkFTPRequireEncryption->height() / 2));
    });
    ASSERT_TRUE(CurrentProfile().FTPRequireEncryption());
    // The kept connection quits; the next one asks for encryption, which this server does not offer, and ends
    // there: the events say so and the server reads nothing more.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Count(first.verbs(), "QUIT") == 1 &&
                   camera_test::AnyLineContains("does not offer an encrypted connection, which its settings require");
        },
        kWaitMs));
    EXPECT_EQ(AfterQuit(first), std::vector<std::string>{});
}

TEST_F(VigiloKeptConnection, FtpOffAndTerminateQuitTheKeptConnection)
{
    ASSERT_NO_FATAL_FAILURE(OpenUploading());
    struct Case {
        const char *name;
        std::function<void()> act;
    };
    QToolBar *toolbar = window->MainToolbar();
    const std::vector<Case> cases = {
        {"FTP On/Off on the tool bar",
         [&] {
             QWidget *button = toolbar->widgetForAction(window->Action("tbn_actToolsFTPToggle"));
             ASSERT_NE(button, nullptr);
             QTest::mouseClick(button, Qt::LeftButton);
             EXPECT_FALSE(window->Action("actToolsFTPToggle")->isChecked());
         }},
        {"Terminate Upload from the Tools menu",
         [&] {
             prompts->expect({.text = "Are you sure you want to terminate the current transfer? Changes to files on "
                                      "the web server may not be complete.",
                              .result = plat::IdYes});
             ASSERT_TRUE(
                 testing_support::ChooseFromMenuBar(*window->menuBar(), "&Tools", "Te&rminate Upload"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!window->Action("actToolsFTPToggle")->isChecked()) {
            // Back on, and a picture sent over a connection kept again, for the next case.
            const int stores = Count(first.verbs(), "STOR");
            window->Action("actToolsFTPToggle")->trigger();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return Count(first.verbs(), "STOR") > stores && window->Client.Connected() &&
                           !window->Handler.Uploading();
                },
                kWaitMs));
        }
        const int quits = Count(first.verbs(), "QUIT");
        c.act();
        EXPECT_TRUE(QTest::qWaitFor([&] { return Count(first.verbs(), "QUIT") > quits; }, kWaitMs));

    }
}

// FTP On/Off ends the kept connection with a quit, and the window shows it: the connection glyph goes and Upload
// Now is offered again; with the mouse on the tool bar, from the Tools menu or with Ctrl+U, it reaches the server.
TEST_F(VigiloKeptConnection, AfterFtpOffUploadNowReachesTheServerFromTheToolBarTheMenuAndItsKey)
{
    ASSERT_NO_FATAL_FAILURE(OpenUploading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShowsConnection(*window, true); }, kWaitMs));
    QTest::mouseClick(window->MainToolbar()->widgetForAction(window->Action("tbn_actToolsFTPToggle")), Qt::LeftButton);
    ASSERT_FALSE(window->Action("actToolsFTPToggle")->isChecked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(first.verbs(), "QUIT") == 1; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShowsConnection(*window, false); }, kWaitMs));

    struct Route {
        const char *name;
        std::function<void()> click;
    };
    const std::vector<Route> routes = {
        {"the tool bar", [&] { UploadNow(); }},
        {"Ctrl+U",
         [&] {
             // The keys go to the window that has the focus.
             ASSERT_TRUE(testing_support::ShowActive(*window));
             QWidget *focused = QApplication::focusWidget();
             QTest::keyClick(focused ? focused : window.get(), Qt::Key_U, Qt::ControlModifier);
         }},
        {"the Tools menu",
         [&] { ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window->menuBar(), "&Tools", "&Upload Now")); }},
    };
    for (const Route &route : routes) {
        SCOPED_TRACE(route.name);
        const int stores = Count(first.verbs(), "STOR");
        const int quits = Count(first.verbs(), "QUIT");
        route.click();
        // Not kept with FTP off: the picture goes over a connection of its own, which ends with its quit.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return Count(first.verbs(), "STOR") == stores + 1 && Count(first.verbs(), "QUIT") == quits + 1 &&
                       !window->Handler.Uploading() && ShowsConnection(*window, false);
            },
            kWaitMs));
    }
}

// However a kept connection ends, the window follows it: Terminate Upload, the server closing it while it idles,
// and FTP On/Off with a QUIT the server never answers, which the time-out ends.
TEST_F(VigiloKeptConnection, TheWindowFollowsTheKeptConnectionsEndWhoeverEndsIt)
{
    struct Case {
        const char *name;
        FtpTestServer::Options options;
        std::function<void()> end;
    };
    FtpTestServer::Options idle, mute;
    idle.idleTimeout = 2;
    mute.muteQuit = true;
    const std::vector<Case> cases = {
        {"Terminate Upload from the Tools menu",
         {},
         [&] {
             prompts->expect({.text = "Are you sure you want to terminate the current transfer? Changes to files on "
                                      "the web server may not be complete.",
                              .result = plat::IdYes});
             ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window->menuBar(), "&Tools", "Te&rminate Upload"));
         }},
        {"the server, after two seconds idle", idle, [] {}},
        {"FTP On/Off, the QUIT unanswered", mute,
         [&] {
             QTest::mouseClick(window->MainToolbar()->widgetForAction(window->Action("tbn_actToolsFTPToggle")),
                               Qt::LeftButton);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FtpTestServer server;
        std::string error;
        ASSERT_TRUE(server.start(error, {{"cam", "secret"}}, c.options)) << error;
        TUserProfile &p = CurrentProfile();
        p.SetFTPPort(std::to_string(server.port()));
        p.FTPUploadEnable = true;
        // Kept, and long enough between pictures for the window to be seen between the end and the next one.
        p.FTPUploadInterval = 5;
        p.FTPTimeout = 2;
        ASSERT_NO_FATAL_FAILURE(Open());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return Count(server.verbs(), "STOR") == 1 && !window->Handler.Uploading() &&
                       ShowsConnection(*window, true);
            },
            kWaitMs));
        c.end();
        // Shown before the next picture's upload, which would show the state anew.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !window->Client.Busy() && ShowsConnection(*window, false); }, kWaitMs));
        EXPECT_EQ(Count(server.verbs(), "STOR"), 1);
        Close();
    }
}

// Make Movie puts the periodic upload aside while the movie bar holds the camera, Upload Now with it even once the
// connection has ended; closing the bar gives it back, on and stored so, and the pictures go out again.
TEST_F(VigiloKeptConnection, ClosingTheMovieBarSwitchesTheUploadOnAgain)
{
    ASSERT_NO_FATAL_FAILURE(OpenUploading());
    QWidget *makeMovie = window->MainToolbar()->widgetForAction(window->Action("tbn_actToolsVideoCapture"));
    ASSERT_NE(makeMovie, nullptr);
    QTest::mouseClick(makeMovie, Qt::LeftButton);
    EXPECT_FALSE(window->Action("actToolsFTPToggle")->isChecked());
    EXPECT_FALSE(CurrentProfile().FTPUploadEnable);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Count(first.verbs(), "QUIT") == 1 && !window->Client.Connected(); }, kWaitMs));
    EXPECT_FALSE(window->Action("actToolsUploadCapture")->isEnabled()) << "the movie bar holds it, connection or not";

    const int stores = Count(first.verbs(), "STOR");
    QTest::mouseClick(makeMovie, Qt::LeftButton);
    EXPECT_TRUE(window->Action("actToolsFTPToggle")->isChecked());
    EXPECT_TRUE(CurrentProfile().FTPUploadEnable);
    EXPECT_TRUE(camera_test::HasLine("Upload Info:Movie bar closed: the periodic upload is on again"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Count(first.verbs(), "STOR") > stores; }, kWaitMs));
}

// A password kept in a keyring where none runs: each upload is skipped with the reason in the events, rather than
// logging in with an empty password that the server counts as a failed log-in.
TEST_F(VigiloKeptConnection, APasswordTheKeyringCannotGiveSkipsTheUploadBeforeAnyLogIn)
{
    ASSERT_EQ(secrets::RunningKeyring(), nullptr) << "runs where no keyring answers";
    CurrentProfile().SetFTPPassword("{keyring:01234567-89ab-cdef-0123-456789abcdef}");
    // A log-in that failed would open the log-in retry: it is cancelled here, so the test ends either way.
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    cancel.start(20);
    ASSERT_NO_FATAL_FAILURE(Open());
    const auto skipped = [] {
        const auto &lines = EventsList().Lines;
        return std::count_if(lines.begin(), lines.end(), [](const std::string &line) {
            return line.starts_with("Upload Error:") && line.find("the upload is skipped") != line.npos;
        });
    };
    // Two interval uploads in a row skipped; the server heard nothing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return skipped() >= 2 || !first.verbs().empty(); }, kWaitMs));
    EXPECT_EQ(first.verbs(), std::vector<std::string>{});
    EXPECT_TRUE(camera_test::AnyLineContains("The FTP password for 127.0.0.1 is kept in the desktop's keyring, "
                                             "which cannot give it"));
}

// A server whose certificate no authority vouches for (a home NAS's own): the events say in words that it is not
// trusted and give its fingerprint, which the user can compare with the one the server shows; no log-in goes out.
TEST_F(VigiloKeptConnection, AnUntrustedCertificateIsSaidInWordsWithItsFingerprint)
{
    OwnCertificateFtpServer nas;
    std::string error;
    ASSERT_TRUE(nas.start(error, {{"cam", "secret"}})) << error;
    CurrentProfile().SetFTPPort(std::to_string(nas.server.port()));
    const std::string fingerprint = PemFingerprint(nas.options.certificate);

    ASSERT_NO_FATAL_FAILURE(Open());
    const std::string said = "Upload Error:The certificate of the server 127.0.0.1 is not trusted (";
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera_test::AnyLineStartsWith(said); }, kWaitMs));
    EXPECT_TRUE(camera_test::AnyLineContains(". Its SHA-256 fingerprint is " + fingerprint));
    // The interval's upload asks nobody (the scripted prompter fails on any question): it is skipped, and says how
    // the certificate can be trusted.
    EXPECT_TRUE(camera_test::AnyLineStartsWith("Upload Info:The upload is skipped. To trust this certificate"));
    for (const std::string &line : nas.server.commands())
        EXPECT_NE(line.rfind("PASS", 0), 0u) << "the password stays home";
}

// The advice an interval upload gives on an untrusted certificate is taken: while the connection is to be kept and
// none is open, Upload Now (the tool bar's button, then Ctrl+U) asks the trust question and uploads on a Yes; with the
// server down it reaches the server's address and says so, rather than doing nothing.
TEST_F(VigiloKeptConnection, UploadNowActsWhileTheKeptConnectionCannotBeOpened)
{
    auto nas = std::make_unique<OwnCertificateFtpServer>();
    std::string error;
    ASSERT_TRUE(nas->start(error, {{"cam", "secret"}})) << error;
    CurrentProfile().SetFTPPort(std::to_string(nas->server.port()));
    CurrentProfile().FTPUploadInterval = 5;
    prompts.reset(); // the program's own boxes, answered with the mouse
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return camera_test::AnyLineStartsWith("Upload Info:The upload is skipped. To trust this certificate"); },
        kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Handler.Uploading(); }, kWaitMs));

    std::string asked;
    const auto yes = testing_support::WhenModalShown<QMessageBox>(window.get(), [&](QMessageBox &box) {
        asked = box.text().toStdString();
        QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton);
    });
    ASSERT_NO_FATAL_FAILURE(UploadNow());
    ASSERT_TRUE(QTest::qWaitFor([&] { return yes() && Count(nas->server.verbs(), "STOR") >= 1; }, kWaitMs)) << asked;
    EXPECT_NE(asked.find("Trust this certificate for 127.0.0.1?"), std::string::npos) << asked;
    EXPECT_EQ(CurrentServerValue(CurrentProfile(), kCertificateKey), PemFingerprint(nas->options.certificate));

    // The server gone: Ctrl+U, once the kept connection has noticed, tries and says what happened.
    nas.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Action("actToolsUploadCapture")->isEnabled(); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Handler.Uploading(); }, kWaitMs));
    EventsList().Lines.clear();
    QTest::keyClick(window.get(), Qt::Key_U, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return camera_test::AnyLineStartsWith("Upload Error:"); }, kWaitMs));
}

// The certificate trusted for the server is not the one it offers now (renewed, or someone in between): the interval's
// upload asks nobody (the scripted prompter fails on any question), sends no log-in and is skipped, and the events
// name the change with both fingerprints.
TEST_F(VigiloKeptConnection, AnIntervalUploadSkipsAChangedCertificateAndSaysItChanged)
{
    std::string before, error;
    ASSERT_TRUE(ForeignFingerprint(before, error)) << error;
    OwnCertificateFtpServer nas;
    ASSERT_TRUE(nas.start(error, {{"cam", "secret"}})) << error;
    CurrentProfile().SetFTPPort(std::to_string(nas.server.port()));
    const std::string now = PemFingerprint(nas.options.certificate);
    SetCurrentServerValue(CurrentProfile(), kCertificateKey, before);

    ASSERT_NO_FATAL_FAILURE(Open());
    const std::string skipped = "Upload Info:The upload is skipped: the certificate of 127.0.0.1 has changed since it "
                                "was trusted.";
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera_test::AnyLineStartsWith(skipped); }, kWaitMs));
    EXPECT_TRUE(camera_test::AnyLineContains("the trusted one's SHA-256 fingerprint is " + before +
                                             ", the one offered now is " + now));
    EXPECT_FALSE(camera_test::AnyLineContains("is not trusted"));
    for (const std::string &line : nas.server.commands())
        EXPECT_NE(line.rfind("PASS", 0), 0u) << "the password stays home";
    EXPECT_EQ(CurrentServerValue(CurrentProfile(), kCertificateKey), before);
}

// Upload Now meets the NAS's own certificate: the real question gives its fingerprint, and Yes keeps it with the
// server's settings and sends the picture. Another certificate on the same address is named as changed, with both
// fingerprints and what a change can mean; No is the default, so Enter refuses it and nothing goes. FTP Settings
// shows the one trusted, and Forget drops it.
TEST_F(VigiloKeptConnection, UploadNowOffersToTrustTheServersCertificateAndTrustsOnlyThatOne)
{
    QTemporaryDir folder, otherFolder;
    FtpTestServer::Options options, other;
    std::string error;
    ASSERT_TRUE(MakeTestCertificate(folder.path(), options.certificate, options.key, error)) << error;
    ASSERT_TRUE(MakeTestCertificate(otherFolder.path(), other.certificate, other.key, error)) << error;
    auto nas = std::make_unique<FtpTestServer>();
    ASSERT_TRUE(nas->start(error, {{"cam", "secret"}}, options)) << error;
    CurrentProfile().SetFTPPort(std::to_string(nas->port()));
    CurrentProfile().FTPUploadEnable = false; // Upload Now only
    prompts.reset();                          // the program's own boxes, answered with the mouse
    const std::string fingerprint = PemFingerprint(options.certificate);
    ASSERT_NO_FATAL_FAILURE(Open());

    std::string asked, caption;
    QMessageBox::StandardButton byDefault = QMessageBox::NoButton;
    auto answer = [&](QMessageBox::StandardButton button) {
        asked.clear();
        return testing_support::WhenModalShown<QMessageBox>(window.get(), [&, button](QMessageBox &box) {
            asked = box.text().toStdString();
            caption = box.windowTitle().toStdString();
            byDefault = box.standardButton(box.defaultButton());
            if (button == QMessageBox::NoButton)
                QTest::keyClick(&box, Qt::Key_Return);
            else
                QTest::mouseClick(box.button(button), Qt::LeftButton);
        });
    };
    const auto yes = answer(QMessageBox::Yes);
    ASSERT_NO_FATAL_FAILURE(UploadNow());
    ASSERT_TRUE(QTest::qWaitFor([&] { return yes() && Count(nas->verbs(), "STOR") >= 1; }, kWaitMs));
    EXPECT_NE(asked.find("Its SHA-256 fingerprint is\n" + fingerprint), std::string::npos) << asked;
    EXPECT_NE(asked.find("Trust this certificate for 127.0.0.1?"), std::string::npos) << asked;
    EXPECT_EQ(CurrentServerValue(CurrentProfile(), kCertificateKey), fingerprint);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Handler.Uploading() && !window->Client.Busy(); }, kWaitMs));
    EXPECT_TRUE(QFile::exists(nas->root() + "/webcam.jpg"));

    other.port = nas->port();
    nas.reset();
    FtpTestServer impostor;
    ASSERT_TRUE(impostor.start(error, {{"cam", "secret"}}, other)) << error;
    const auto enter = answer(QMessageBox::NoButton);
    ASSERT_NO_FATAL_FAILURE(UploadNow());
    ASSERT_TRUE(QTest::qWaitFor([&] { return enter() && !window->Handler.Uploading(); }, kWaitMs));
    const std::string changed = PemFingerprint(other.certificate);
    EXPECT_EQ(caption, "Changed Certificate");
    EXPECT_NE(asked.find("The certificate of the server 127.0.0.1 has changed since it was trusted."),
              std::string::npos)
        << asked;
    EXPECT_NE(asked.find("Trusted (SHA-256):\n" + fingerprint + "\nOffered now (SHA-256):\n" + changed),
              std::string::npos)
        << asked;
    EXPECT_NE(asked.find("may have been renewed, or someone between this computer and the server"), std::string::npos)
        << asked;
    EXPECT_EQ(byDefault, QMessageBox::No);
    EXPECT_TRUE(camera_test::AnyLineContains("has changed since it was trusted"));
    EXPECT_TRUE(camera_test::AnyLineContains("Upload Info:File upload cancelled by user"));
    for (const std::string &line : impostor.commands())
        EXPECT_NE(line.rfind("PASS", 0), 0u) << "the password stays home";
    EXPECT_EQ(Count(impostor.verbs(), "STOR"), 0);
    EXPECT_EQ(CurrentServerValue(CurrentProfile(), kCertificateKey), fingerprint);

    EditFtpSettings(*window, [&](TUploadOptionsFrm &page) {
        ShowTabOf(*page.TabControl, page.btnForgetCertificate);
        EXPECT_EQ(page.txtFTPCertificate->text().toStdString(), fingerprint);
        QTest::mouseClick(page.btnForgetCertificate, Qt::LeftButton);
        EXPECT_EQ(page.txtFTPCertificate->text(), QString());
    });
    EXPECT_EQ(CurrentServerValue(CurrentProfile(), kCertificateKey), "");
}

// A certificate is trusted for the host and port it was trusted at. Another port or another name for the server,
// typed into FTP Settings, drops it: the next Upload Now asks again (answered No here) rather than uploading
// silently on the old trust, and FTP Settings shows no fingerprint.
TEST_F(VigiloKeptConnection, TrustGoesWhenTheServersNameOrPortChanges)
{
    QTemporaryDir folder;
    FtpTestServer::Options options;
    std::string error;
    ASSERT_TRUE(MakeTestCertificate(folder.path(), options.certificate, options.key, error)) << error;
    FtpTestServer trusted, samePairElsewhere;
    ASSERT_TRUE(trusted.start(error, {{"cam", "secret"}}, options)) << error;
    ASSERT_TRUE(samePairElsewhere.start(error, {{"cam", "secret"}}, options)) << error;
    const std::string fingerprint = PemFingerprint(options.certificate);
    CurrentProfile().FTPUploadEnable = false; // Upload Now only
    prompts.reset();                          // the program's own boxes, answered with the mouse
    const struct {
        const char *Change;
        std::function<void(TUploadOptionsFrm &)> Edit;
        FtpTestServer &Reached;
    } cases[] = {
        {"another port",
         [&](TUploadOptionsFrm &page) {
             ShowTabOf(*page.TabControl, page.txtFTPPort);
             Retype(page.txtFTPPort, QString::number(samePairElsewhere.port()));
         },
         samePairElsewhere},
        {"another name for the server",
         [&](TUploadOptionsFrm &page) {
             ShowTabOf(*page.TabControl, page.txtFTPServer);
             Retype(page.txtFTPServer, "localhost");
         },
         trusted},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Change);
        CurrentProfile().SetFTPServer("127.0.0.1");
        CurrentProfile().SetFTPPort(std::to_string(trusted.port()));
        TrustFingerprint(CurrentProfile(), fingerprint);
        ASSERT_NO_FATAL_FAILURE(Open());
        EditFtpSettings(*window, c.Edit);
        EXPECT_EQ(CurrentServerValue(CurrentProfile(), kCertificateKey), "");

        const int stores = Count(c.Reached.verbs(), "STOR");
        std::string asked;
        const auto no = testing_support::WhenModalShown<QMessageBox>(window.get(), [&](QMessageBox &box) {
            asked = box.text().toStdString();
            QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton);
        });
        ASSERT_NO_FATAL_FAILURE(UploadNow());
        ASSERT_TRUE(QTest::qWaitFor([&] { return (no() || Count(c.Reached.verbs(), "STOR") > stores) &&
                                                 !window->Handler.Uploading(); },
                                    kWaitMs));
        EXPECT_NE(asked.find("Its SHA-256 fingerprint is\n" + fingerprint), std::string::npos) << asked;
        EXPECT_EQ(Count(c.Reached.verbs(), "STOR"), stores) << "uploaded on a trust given for another server";
        Close();
    }
}

// A CA file named in FTP Settings that is no list of authorities (one of 2 GB gave std::bad_alloc out of the bus
// call that started the upload, and nothing in the events): the upload does not start, and the events say which file
// and why, apart from the server's last words.
TEST_F(VigiloKeptConnection, ACaFileTooLargeIsToldInTheEvents)
{
    QTemporaryDir folder;
    QFile huge(folder.filePath("huge.pem"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(2) << 30)); // sparse: no disk is used
    huge.close();
    CurrentProfile().FTPUploadEnable = false;
    ASSERT_NO_FATAL_FAILURE(Open());
    EditFtpSettings(*window, [&](TUploadOptionsFrm &page) {
        ShowTabOf(*page.TabControl, page.txtFTPCAFile);
        Retype(page.txtFTPCAFile, huge.fileName());
    });
    ASSERT_NO_FATAL_FAILURE(UploadNow());
    const std::string said = "Upload Error:The CA certificates file \"" + huge.fileName().toStdString() +
                             "\" holds 2147483648 bytes, more than the 4194304 it may hold - LastResponse=";
    EXPECT_TRUE(QTest::qWaitFor([&] { return camera_test::AnyLineContains(said); }, kWaitMs)) << said;
    EXPECT_EQ(Count(first.verbs(), "USER"), 0);
}

// A home network's own authority named in FTP Settings (typed into its box): a certificate it signed is trusted
// without a question, and the picture arrives.
TEST_F(VigiloKeptConnection, ACaFileNamedInFtpSettingsTrustsTheCertificatesItSigned)
{
    QTemporaryDir folder;
    FtpTestServer::Options options;
    QString authority;
    std::string error;
    ASSERT_TRUE(MakeAuthorityCertificate(folder.path(), authority, options.certificate, options.key, error)) << error;
    FtpTestServer nas;
    ASSERT_TRUE(nas.start(error, {{"cam", "secret"}}, options)) << error;
    CurrentProfile().SetFTPPort(std::to_string(nas.port()));
    CurrentProfile().FTPUploadEnable = false;
    ASSERT_NO_FATAL_FAILURE(Open());

    EditFtpSettings(*window, [&](TUploadOptionsFrm &page) {
        ShowTabOf(*page.TabControl, page.txtFTPCAFile);
        Retype(page.txtFTPCAFile, authority);
    });
    EXPECT_EQ(CurrentServerValue(CurrentProfile(), kCaFileKey), authority.toStdString());
    ASSERT_NO_FATAL_FAILURE(UploadNow()); // the scripted prompter fails on any question
    ASSERT_TRUE(QTest::qWaitFor([&] { return Count(nas.verbs(), "STOR") >= 1 && !window->Handler.Uploading(); },
                                kWaitMs));
    EXPECT_TRUE(QFile::exists(nas.root() + "/webcam.jpg"));
    EXPECT_FALSE(camera_test::AnyLineContains("is not trusted"));
}
