// "Image Settings" and "Image Properties" on screen: the larger dialog, Enable Caption and Preview, the blue
// preview in its 194 x 162 window, the device buttons by their captions, and the viewer's texts and copy.
#include "camera/options/ImageOptionsView.h"
#include "foundation/tests/Rendered.h"
#include "testing/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace cam;
using testing_support::ScriptedPrompter;

TEST(ImageOptionsView, LargerDialogCaptionPreviewAndTabs)
{
    TUserProfile current;
    current.UseCaption = true;
    current.Caption = "Front door";
    // This dialog serves only as a measure for the size. Events are processed after each show so
    // that the layouts have settled before the widths and heights are read.
    TOptionsDlg general(current, opGeneral);
    general.show();
    QApplication::processEvents();
    TOptionsDlg dlg(current, opImage);
    dlg.show();
    QApplication::processEvents();
    auto *page = dynamic_cast<TImageOptionsFrm *>(dlg.Page());
    ASSERT_TRUE(page);
    EXPECT_EQ(dlg.windowTitle(), "Image Settings");
    EXPECT_GT(dlg.width() * dlg.height(), general.width() * general.height());
    // Filling the widgets from the profile must not count as a change by the user.
    EXPECT_FALSE(page->Modified());
    for (int i = 0; i < page->TabControl->count(); ++i) {
        page->TabControl->setCurrentIndex(i);
        SaveRendering(dlg.grab().toImage(), ("camera_options_image_" + std::to_string(i)).c_str());
    }

    EXPECT_TRUE(page->btnPreview->isEnabled());
    // UseCaption starts as true, so the first click clears the box and the second sets it again;
    // the Preview button has to follow both times.
    page->chkUseCaption->click();
    EXPECT_FALSE(page->btnPreview->isEnabled());
    page->chkUseCaption->click();
    EXPECT_TRUE(page->btnPreview->isEnabled());

    // No camera: the caption on a blue picture.
    QSize client;
    QImage shown;
    // Runs the viewer without waiting for a user, so it has to be set before the click. The size
    // and the picture are copied out while the viewer is on screen and checked after the click has
    // returned.
    page->RunViewer = [&](TThumbViewerFrm &v) {
        v.show();
        QApplication::processEvents();
        client = v.size();
        shown = v.grab().toImage();
        SaveRendering(shown, "camera_caption_preview");
        EXPECT_EQ(v.windowTitle(), "Caption Preview");
        return int(QDialog::Accepted);
    };
    page->btnPreview->click();
    // The window is 18 pixels larger each way than the 176 x 144 preview picture.
    EXPECT_EQ(client, QSize(194, 162));
    EXPECT_EQ(QColor(shown.pixel(180, 80)), QColor(0, 0, 255));
}

TEST(ImageOptionsView, DeviceButtonsOpenTheDialogTheirCaptionNames)
{
    TUserProfile current;
    TOptionsDlg dlg(current, opImage);
    std::vector<int> opened;
    std::vector<std::string> logged;
    bool connected = true;
    // Each kind is reported as available, since click does nothing on a disabled button.
    dlg.Hooks.CanShowVideoDialog = [](int) { return true; };
    dlg.Hooks.ShowVideoDialog = [&](int kind) {
        opened.push_back(kind);
        return connected;
    };
    dlg.Hooks.LogEvent = [&](const std::string &line) { logged.push_back(line); };
    dlg.show();
    auto *page = dynamic_cast<TImageOptionsFrm *>(dlg.Page());
    page->btnDlgVideoDisplay->click();
    page->btnDlgVideoFormat->click();
    page->btnDlgVideoSource->click();
    EXPECT_EQ(opened, (std::vector<int>{1, 0, 2})) << "display is kind 1, format kind 0";
    // The hook holds connected by reference, so its next answer is false. The log then has this
    // one line, because the three clicks before it succeeded.
    connected = false;
    ScriptedPrompter prompts;
    prompts.expect({.text = kDeviceNotConnected});
    page->btnDlgVideoCompression->click();
    EXPECT_EQ(logged, std::vector<std::string>{kDeviceNotConnected});
}

TEST(ImageViewer, ShowsTheFileAndCopiesIt)
{
    // The folder and the files in it are deleted when dir goes out of scope.
    QTemporaryDir dir;
    const QString file = dir.filePath("cam.png");
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(file));
    TThumbViewerFrm viewer;
    ASSERT_TRUE(viewer.Load(file.toStdString()));
    EXPECT_EQ(viewer.windowTitle(), "Image Properties");
    EXPECT_EQ(viewer.lblDimensions->text(), "240h x 320w");
    // The expected size is read from the disk, as the length of a PNG depends on the encoder.
    EXPECT_EQ(viewer.lblFileSize->text(), QString::number(QFileInfo(file).size()) + " bytes");
    EXPECT_EQ(viewer.lblFileName->text(), "cam.png");
    viewer.show();
    SaveRendering(viewer.grab().toImage(), "camera_image_properties");
    ScriptedPrompter prompts;
    prompts.expect({.text = "Successfully copied \"cam.png\" to the clipboard."});
    viewer.btnCopy->click();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(320, 240));
    // A missing file must give false even after a good load.
    EXPECT_FALSE(viewer.Load(dir.filePath("none.png").toStdString()));
}
