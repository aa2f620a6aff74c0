// Vigilo started through its start-up function on the synthetic camera, uploading every second to pyftpdlib
// servers on 127.0.0.1 over a kept connection. What the user changes with the mouse and the keys (a port or
// "Require an encrypted connection (TLS)" in FTP Settings, FTP On/Off, Terminate Upload) ends that connection
// with a quit, and the next picture goes where the settings say, or nowhere in clear.
#include "camera/app/VigiloProgram.h"

#include "camera/CaptureCommands.h"
#include "camera/FtpServerList.h"
#include "camera/OptionsView.h"
#include "camera/UploadOptionsView.h"
#include "camera/app/VigiloWindow.h"
#include "camera/tests/CameraTestSupport.h"
#include "camera/uEventsList.h"
#include "platform/Services.h"
#include "testing/FtpTestServer.h"
#include "testing/ScriptedPrompter.h"
#include "testing/WidgetEvents.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace cam;

namespace {

constexpr int kWaitMs = 20000;

int Count(const std::vector<std::string> &verbs, const std::string &verb)
{
    return static_cast<int>(std::count(verbs.begin(), verbs.end(), verb));
}

// The verbs a server read after its first QUIT.
std::vector<std::string> AfterQuit(const FtpTestServer &server)
{
    const std::vector<std::string> verbs = server.verbs();
    const auto quit = std::find(verbs.begin(), verbs.end(), "QUIT");
    return quit == verbs.end() ? std::vector<std::string>{} : std::vector<std::string>(quit + 1, verbs.end());
}

// Runs Act on the modal dialog of type T once it shows: a menu item's dialog runs its own loop.
template <class T>
void WhenShown(std::function<void(T &)> act, bool &ran)
{
    auto *poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act), &ran] {
        auto *dialog = dynamic_cast<T *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        ran = true;
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        act(*dialog);
    });
    poll->start();
}

// The tab of Tabs that holds Field, chosen with the mouse.
void ShowTabOf(QTabWidget &tabs, QWidget *field)
{
    for (int i = 0; i < tabs.count(); ++i)
        if (tabs.widget(i)->isAncestorOf(field))
            QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(i).center());
}

// A click into the box, its text replaced by typing, Tab to leave it.
void Retype(QLineEdit *edit, const QString &text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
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
        p.DeviceName = "Synthetic camera";
        p.ConnectAtStart = true;
        p.SaveFileType = 8;
        p.FTPDefaultServer = "Default";
        p.SetFTPServer("127.0.0.1");
        p.SetFTPPort(std::to_string(first.port()));
        p.SetFTPUserName("cam");
        p.SetFTPPassword(ScramblePassword("secret"));
        p.SetFTPFileName("webcam.jpg");
        p.SetFTPRename(false);
        p.SetFTPDirectory("");
        p.SetFTPRequireEncryption(false);
        p.FTPSaveCache = p.FTPThumbnail = p.CameraCycler = false;
        p.FTPTimeout = 10;
        p.FTPUploadEnable = true;
        p.FTPUploadType = 0;
        p.FTPUploadInterval = 1;
        EventsList().Lines.clear();
        window = std::make_unique<TVigiloWindow>(std::vector<std::string>{"/nowizard"});
        joins = JoinVigiloWindow(*window);
        ASSERT_TRUE(testing_support::ShowActive(*window));
        // The interval upload has sent a picture and kept its connection.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return Count(first.verbs(), "STOR") >= 1 && window->Client.Connected(); }, kWaitMs));
        ASSERT_EQ(Count(first.verbs(), "QUIT"), 0);
    }
    void TearDown() override
    {
        if (window)
            window->close();
        joins = {};
        window.reset();
    }

    // FTP Settings from the Settings menu; Edit runs on its upload page, then OK with the mouse.
    void EditFtpSettings(const std::function<void(TUploadOptionsFrm &)> &edit)
    {
        bool ran = false;
        WhenShown<TOptionsDlg>(
            [&](TOptionsDlg &dialog) {
                auto *page = dynamic_cast<TUploadOptionsFrm *>(dialog.Page());
                if (page)
                    edit(*page);
                QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
            },
            ran);
        ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window->menuBar(), "&Settings", "F&TP Settings"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran && !QApplication::activeModalWidget(); }, kWaitMs));
    }

    std::unique_ptr<testing_support::ScriptedPrompter> prompts;
    FtpTestServer first;
    std::unique_ptr<TVigiloWindow> window;
    TVigiloJoins joins;
};

} // namespace

TEST_F(VigiloKeptConnection, ANewPortQuitsTheKeptConnectionAndTheNextPictureGoesToTheNewPort)
{
    FtpTestServer second;
    std::string error;
    ASSERT_TRUE(second.start(error, {{"cam", "secret"}})) << error;
    EditFtpSettings([&](TUploadOptionsFrm &page) {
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
    EditFtpSettings([&](TUploadOptionsFrm &page) {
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
