// The options dialog from the main window: each command opens its page on the live profile, OK after a change
// saves and applies that page's options to the device, Cancel leaves them.
#include "camera/app/VigiloOptions.h"
#include "camera/app/VigiloWindow.h"

#include "camera/ImageOptionsView.h"
#include "camera/OptionsView.h"
#include "camera/UploadOptionsView.h"
#include "camera/tests/CameraTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace cam;

TEST(VigiloOptions, EachCommandOpensItsPageAndOkAppliesIt)
{
    camera_test::InstallSyntheticCamera();
    TVigiloWindow window({});
    TVigiloOptions options(window, nullptr);
    const struct {
        const char *action;
        const char *caption;
        bool change;
    } cases[] = {{"actToolsOptions", "Program Options", true},
                 {"actToolsOptions", "Program Options", false},
                 {"SettingsMenuFTPItem", "Upload Settings", true},
                 {"SettingsMenuImageItem", "Image Settings", true}};
    for (const auto &c : cases) {
        QAction *action = window.Action(c.action);
        ASSERT_TRUE(action) << c.action;
        std::string caption;
        options.RunDialog = [&](TOptionsDlg &dlg) {
            dlg.show();
            QApplication::processEvents();
            caption = dlg.windowTitle().toStdString();
            if (c.change) {
                if (auto *gen = dynamic_cast<TGenOptionsFrm *>(dlg.Page()))
                    gen->Boxes[TGenOptions::BorderVisible]->click();
                if (auto *up = dynamic_cast<TUploadOptionsFrm *>(dlg.Page()))
                    up->chkFTPThumbnail->click();
                if (auto *img = dynamic_cast<TImageOptionsFrm *>(dlg.Page()))
                    img->chkUseCaption->click();
            }
            dlg.btnOk->click();
            return dlg.result();
        };
        window.PropertyLog.clear();
        action->trigger();
        EXPECT_EQ(caption, c.caption) << c.action;
        EXPECT_EQ(window.PropertyLog.empty(), !c.change) << c.action;
    }
}
