// The capture dialogs on screen, driven as a user would: choosing a default camera (OK with another entry,
// Cancel), and a video dialog whose OK writes the controls back while Cancel leaves the settings alone.
#include "camera/profiles/CameraServices.h"
#include "camera/capture/CaptureCommands.h"
#include "camera/capture/CaptureDialogsView.h"
#include "foundation/tests/Rendered.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace cam;

namespace {

// Runs Act on the modal dialog of type T once it is showing.
template <typename T> void WhenShown(std::function<void(T &)> act)
{
    // The call that opens a modal dialog blocks until it closes, so the action is queued first and
    // runs inside the dialog's own event loop. WhenShown must therefore come before the opening
    // call, and the action must close the dialog. The lambda copies act because this function has
    // returned by then.
    QTimer::singleShot(0, [act] {
        auto *dialog = dynamic_cast<T *>(QApplication::activeModalWidget());
        // The cast gives null when no modal dialog is up or it is of another type, and the action
        // is then not run.
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

class CaptureDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto device = std::make_unique<TSyntheticDevice>();
        device->Count = 3;
        device->Names = {"Desk Cam", "Door Cam", "Garden Cam"};
        CaptureHooks().Device = std::move(device);
        InstallCaptureDialogs(&window);
    }
    void TearDown() override
    {
        // The hooks are global and outlive the fixture, while the window given to the dialogs is
        // destroyed with it.
        CaptureHooks().ChooseCamera = nullptr;
        CaptureHooks().EditVideoSettings = nullptr;
    }
    QWidget window;
};

} // namespace

TEST_F(CaptureDialogsTest, TheChosenCameraIsConnectedAndCancelConnectsNone)
{
    WhenShown<TDefaultCameraDlg>([](TDefaultCameraDlg &dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Select a default camera");
        EXPECT_EQ(dlg.lbCameras->count(), 3);
        EXPECT_EQ(dlg.SelectedIndex(), 0);
        EXPECT_TRUE(dlg.lblExplain->text().contains("<b><font color=\"maroon\">default camera</font></b>"));
        // The first entry is preselected, so another row is chosen to tell a real choice from the
        // default.
        dlg.lbCameras->setCurrentRow(2);
        SaveRendering(dlg.grab().toImage(), "default_camera");
        QTest::mouseClick(dlg.btnOK, Qt::LeftButton);
    });
    // An index of -1 makes ConnectCamera ask the user, and the chosen row comes back through the
    // same variable.
    int index = -1;
    ASSERT_TRUE(ConnectCamera(index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(CurrentProfile().DeviceName, "Garden Cam");

    DisconnectCamera();
    WhenShown<TDefaultCameraDlg>([](TDefaultCameraDlg &dlg) { QTest::mouseClick(dlg.btnCancel, Qt::LeftButton); });
    EXPECT_EQ(ChooseCameraDialog(), -1);
}

TEST_F(CaptureDialogsTest, OkWritesTheVideoSettingsBackAndCancelDoesNot)
{
    int index = 0;
    ASSERT_TRUE(ConnectCamera(index));
    Capture().Properties.SaveJPGLumFactor = 10;
    Capture().Properties.FrameRate = 15;
    // Cancel goes first, while the stored factor is still 10; after an accepted 30 a cancelled
    // round could no longer be told apart by that value.
    for (bool ok : {false, true}) {
        WhenShown<TVideoSettingsDlg>([ok](TVideoSettingsDlg &dlg) {
            EXPECT_EQ(dlg.windowTitle(), "Video Compression");
            dlg.seLumFactor->setValue(30);
            dlg.chkProgressive->setChecked(true);
            ok ? dlg.accept() : dlg.reject();
        });
        // True in both rounds, since it reports that the dialog was shown; whether the user
        // confirmed is seen in the properties alone.
        ASSERT_TRUE(ShowVideoDialog(vdCompression));
        EXPECT_EQ(Capture().Properties.SaveJPGLumFactor, ok ? 30 : 10);
        EXPECT_EQ(Capture().Properties.SaveJPGProgressive, ok);
    }
    WhenShown<TVideoSettingsDlg>([](TVideoSettingsDlg &dlg) {
        EXPECT_EQ(dlg.cbSize->count(), 3);
        EXPECT_EQ(dlg.cbSize->currentText(), "320 x 240");
        dlg.cbSize->setCurrentIndex(2);
        dlg.seFrameRate->setValue(99); // the box keeps to its range
        SaveRendering(dlg.grab().toImage(), "video_format");
        dlg.accept();
    });
    ASSERT_TRUE(ShowVideoDialog(vdFormat));
    EXPECT_EQ(QSize(Capture().Properties.ResX, Capture().Properties.ResY), QSize(640, 480));
    // The accepted size has reached the device as well as the settings, so the camera was
    // reconnected by the dialog's OK.
    EXPECT_EQ(Capture().FrameSize(), QSize(640, 480));
    // The box cut 99 to its maximum before OK, so the limit is what gets stored, neither 99 nor
    // the earlier 15.
    EXPECT_EQ(Capture().Properties.FrameRate, kMaxRate);
    EXPECT_TRUE(IsCameraConnected());
}
