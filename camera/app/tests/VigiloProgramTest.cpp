// Vigilo started as `main` starts it, on the synthetic camera: the services filled by the program's one start-up
// function, the real main window joined to its dialogs offscreen, prompts scripted. Every hook slot of the
// libraries it links is then filled (an empty one is named); "Video &Display" of the image settings opens the
// video settings and the camera choice lists the cameras.
#include "camera/app/VigiloProgram.h"

#include "camera/CaptureCommands.h"
#include "camera/CaptureDialogsView.h"
#include "camera/ImageOptionsView.h"
#include "camera/OptionsView.h"
#include "camera/UserProfileUnit.h"
#include "camera/app/VigiloWindow.h"
#include "camera/tests/CameraTestSupport.h"
#include "foundation/tests/Rendered.h"
#include "platform/Services.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenuBar>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace cam;

namespace {

class VigiloProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallVigiloProgram(plat::services(), true);
        prompts = std::make_unique<testing_support::ScriptedPrompter>();
        TUserProfile &p = CurrentProfile();
        p.DeviceName = "Synthetic camera";
        p.ConnectAtStart = true;
        p.Preview = true;
        p.SetFTPServer("ftp.example.test");
        window = std::make_unique<TVigiloWindow>(std::vector<std::string>{});
        joins = JoinVigiloWindow(*window);
        window->show();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    void TearDown() override
    {
        joins = {};
        window.reset();
    }

    std::unique_ptr<testing_support::ScriptedPrompter> prompts;
    std::unique_ptr<TVigiloWindow> window;
    TVigiloJoins joins;
};

} // namespace

TEST_F(VigiloProgram, StartFillsEveryHookSlotOfItsLibraries)
{
    std::string listed;
    for (const std::string &name : plat::EmptySlots(VigiloProgramSlots()))
        listed += name + "\n";
    EXPECT_EQ(listed, "");
}

TEST_F(VigiloProgram, VideoDisplayOpensTheVideoSettings)
{
    QAction *action = window->Action("SettingsMenuImageItem");
    ASSERT_TRUE(action);
    std::string opened;
    joins.Options->RunDialog = [&](TOptionsDlg &dlg) {
        dlg.show();
        QApplication::processEvents();
        auto *image = dynamic_cast<TImageOptionsFrm *>(dlg.Page());
        EXPECT_TRUE(image);
        if (!image)
            return 0;
        EXPECT_EQ(image->btnDlgVideoDisplay->text().toStdString(), "Video &Display");
        EXPECT_TRUE(image->btnDlgVideoDisplay->isEnabled());
        QTimer::singleShot(0, [&] {
            auto *video = dynamic_cast<TVideoSettingsDlg *>(QApplication::activeModalWidget());
            if (video) {
                opened = video->windowTitle().toStdString();
                EXPECT_TRUE(video->chkPreview);
                video->reject();
            }
        });
        image->btnDlgVideoDisplay->click();
        dlg.btnCancel->click();
        return dlg.result();
    };
    action->trigger();
    EXPECT_FALSE(opened.empty());
}

TEST_F(VigiloProgram, TheCameraChoiceListsTheCameras)
{
    std::vector<std::string> listed;
    QTimer::singleShot(0, [&] {
        auto *choice = dynamic_cast<TDefaultCameraDlg *>(QApplication::activeModalWidget());
        if (!choice)
            return;
        for (int i = 0; i < choice->lbCameras->count(); ++i)
            listed.push_back(choice->lbCameras->item(i)->text().toStdString());
        choice->reject();
    });
    EXPECT_EQ(ChooseCameraDialog(), -1);
    EXPECT_EQ(listed, std::vector<std::string>{"Synthetic camera"});
}

// A right click on the capture picture offers the capture pop-up: connect and disconnect, then the four video
// dialogs the connected camera has (the synthetic one has no source settings); "Video &Display" opens the video
// settings.
TEST_F(VigiloProgram, TheCapturePopupOffersTheVideoDialogs)
{
    auto *picture = window->findChild<QLabel *>("CapturePRO");
    ASSERT_NE(picture, nullptr);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), picture->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(picture, &click);
    auto *pop = window->findChild<QMenu *>("popCapPro");
    ASSERT_NE(pop, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pop->isVisible(); }, 2000));
    std::vector<std::string> items;
    for (QAction *a : pop->actions())
        if (!a->isSeparator())
            items.push_back(a->text().toStdString() + (a->isEnabled() ? "" : " (off)"));
    EXPECT_EQ(items, (std::vector<std::string>{"&Connect Default Camera (off)", "&Disconnect Camera", "Video &Format",
                                               "Video &Display", "Video &Source (off)", "Video Co&mpression"}));
    SaveRendering(pop->grab().toImage(), "vigilo_capture_popup");
    SaveRendering(window->grab().toImage(), "vigilo_window_with_capture_popup");
    pop->close();
    std::string opened;
    QTimer::singleShot(0, [&] {
        if (auto *video = dynamic_cast<TVideoSettingsDlg *>(QApplication::activeModalWidget())) {
            opened = video->windowTitle().toStdString();
            video->reject();
        }
    });
    window->findChild<QAction *>("popCapProDisplayItem")->trigger();
    EXPECT_FALSE(opened.empty());
}

// Take Picture with no grab folder asks for one; cancelling that says so and beeps, and takes no picture.
TEST_F(VigiloProgram, CancellingTheFolderOfTakePictureBeeps)
{
    TUserProfile &p = CurrentProfile();
    p.GrabFolder = testing_support::testRoot() + "/no-such-folder";
    p.CaptureAlert = false;
    prompts->expectFolder(std::nullopt);
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window->menuBar(), "&Tools", "&Take Picture"));
    QApplication::processEvents();
    EXPECT_TRUE(prompts->finished());
    EXPECT_EQ(prompts->beeps(), 1);
    EXPECT_TRUE(camera_test::HasLine("Camera Info:Capturing frame cancelled"));
}
