// The options dialog from the main window: each command opens its page on the live profile, OK after a change
// saves and applies that page's options to the device, Cancel leaves them.
#include "camera/app/VigiloOptions.h"
#include "camera/app/VigiloWindow.h"

#include "camera/options/ImageOptionsView.h"
#include "camera/options/OptionsView.h"
#include "camera/options/UploadOptionsView.h"
#include "camera/tests/CameraTestSupport.h"
#include "testing/NetTestServers.h"
#include "testing/ScriptedPrompter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace cam;

// RunDialog stands in for showing the dialog to a user: the lambda shows it, clicks and returns
// its result, so trigger() comes back with the case finished. PropertyLog then tells whether
// anything reached the window.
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
        // The lambda holds references to this round's caption and c, so it is replaced in each
        // round before the next trigger.
        options.RunDialog = [&](TOptionsDlg &dlg) {
            dlg.show();
            QApplication::processEvents();
            caption = dlg.windowTitle().toStdString();
            // The casts pick the click by page type; a cast that does not match gives null and is
            // skipped.
            if (c.change) {
                if (auto *gen = dynamic_cast<TGenOptionsFrm *>(dlg.Page()))
                    gen->Boxes[TGenOptions::BorderVisible]->click();
                if (auto *up = dynamic_cast<TUploadOptionsFrm *>(dlg.Page()))
                    up->chkFTPThumbnail->click();
                if (auto *img = dynamic_cast<TImageOptionsFrm *>(dlg.Page()))
                    img->chkUseCaption->click();
            }
            // OK is clicked in the unchanged case too, which shows that OK alone applies nothing.
            dlg.btnOk->click();
            return dlg.result();
        };
        // The window is shared by the cases: entries left by the first would fail the second,
        // which expects an empty log.
        window.PropertyLog.clear();
        action->trigger();
        EXPECT_EQ(caption, c.caption) << c.action;
        EXPECT_EQ(window.PropertyLog.empty(), !c.change) << c.action;
    }
}

// The page's look-up button through the window's own hook and server switch: the look-up ends (answered or
// failed) with the dialog still open and the page shows what came of it.
TEST(VigiloOptions, TheLookUpButtonEndsWithTheAddressOrTheReason)
{
    camera_test::InstallSyntheticCamera();
    HttpTestServer lookup;
    lookup.body = "198.51.100.7\r\n";
    TVigiloWindow window({});
    TVigiloOptions options(window, nullptr);
    CurrentProfile().IPAddress = "0.0.0.0";
    CurrentProfile().LocalIPPort = 8080;
    const struct {
        // An owned string, because two rows build it from a port known only at run time.
        std::string host;
        const char *shown;     // the address box afterwards
        const char *boxStarts; // the box that tells
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(lookup.port()), "http://198.51.100.7:8080",
         "It appears you can use Dara Dad"},
        {"http://127.0.0.1:" + std::to_string(ClosedPort()), "",
         "Dara Dad could not look up this computer's Internet address: "},
        {"", "", "Dara Dad could not look up this computer's Internet address: no look-up service is set."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host);
        // A fresh prompter for each case, so seen()[0] is this case's box.
        testing_support::ScriptedPrompter prompts;
        prompts.expect({.kind = testing_support::ScriptedPrompter::Kind::Message});
        std::string shown;
        options.RunDialog = [&](TOptionsDlg &dlg) {
            dlg.show();
            QApplication::processEvents();
            auto *up = dynamic_cast<TUploadOptionsFrm *>(dlg.Page());
            EXPECT_NE(up, nullptr);
            // ASSERT_NE cannot be used in a lambda that returns a value, so the null page is left
            // by hand.
            if (!up)
                return 0;
            up->txtIPLookupHost->setText(QString::fromStdString(c.host));
            up->btnIPLookUp->click();
            // The button being enabled again marks the end of the look-up; the address read
            // earlier could be the old one.
            EXPECT_TRUE(camera_test::WaitFor([&] { return up->btnIPLookUp->isEnabled(); }));
            shown = up->txtFastCamUrl->text().toStdString();
            // Cancel, not OK: the later rows expect an empty address box although the first found
            // an address.
            dlg.btnCancel->click();
            return dlg.result();
        };
        window.Action("SettingsMenuFTPItem")->trigger();
        EXPECT_EQ(shown, c.shown);
        // Stops here when no box was seen, as the next line indexes the first.
        ASSERT_EQ(prompts.seen().size(), 1u);
        EXPECT_TRUE(prompts.seen()[0].text.starts_with(c.boxStarts)) << prompts.seen()[0].text;
    }
}
