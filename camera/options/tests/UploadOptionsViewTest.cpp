// "Upload Settings" on screen: the cycler and dial-up states of the upload box, the address look-up answering
// late, and the local save and cycler dialogs opened from the page, each rendered.
#include "camera/options/UploadOptionsView.h"
#include "foundation/tests/Rendered.h"
#include "testing/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace cam;
using testing_support::ScriptedPrompter;

namespace {

// Opens the options dialog on its upload page and checks that the widgets follow the page's rules,
// also after a late answer or a nested dialog. Tests reach the widgets through UploadPageOf, which
// gives null if the dialog shows a page of another kind. Hooks on the dialog and the page replace
// the address look-up, the device list and the running of nested dialogs, and must be set before
// the click that uses them.
TUploadOptionsFrm *UploadPageOf(TOptionsDlg &dlg)
{
    return dynamic_cast<TUploadOptionsFrm *>(dlg.Page());
}

} // namespace

TEST(UploadOptionsView, CaptionSizeTabsAndTheCyclerBox)
{
    TUserProfile current;
    current.FTPUploadEnable = false;
    TOptionsDlg dlg(current, opUpload);
    dlg.show();
    QApplication::processEvents();
    TUploadOptionsFrm *page = UploadPageOf(dlg);
    ASSERT_TRUE(page);
    EXPECT_EQ(dlg.windowTitle(), "Upload Settings");
    EXPECT_FALSE(page->Modified());
    // Each tab is brought to the front before the dialog is grabbed, as a tab widget draws its
    // current page alone.
    for (int i = 0; i < page->TabControl->count(); ++i) {
        page->TabControl->setCurrentIndex(i);
        SaveRendering(dlg.grab().toImage(), ("camera_options_upload_" + std::to_string(i)).c_str());
    }
    page->TabControl->setCurrentIndex(0);
    EXPECT_TRUE(page->grpEasyFTP->isEnabled());
    page->chkCameraCycler->click();
    // One click on the cycler has to check the upload box as well and lock it, together with both
    // FTP groups, since the cycler cannot run without uploading.
    EXPECT_TRUE(page->chkFTPUploadEnable->isChecked());
    EXPECT_FALSE(page->chkFTPUploadEnable->isEnabled());
    EXPECT_FALSE(page->grpEasyFTP->isEnabled());
    EXPECT_FALSE(page->grpCustomFTP->isEnabled());
    EXPECT_FALSE(page->optFTPEasyUpload->isEnabled());
    EXPECT_TRUE(page->btnCycler->isEnabled());
    EXPECT_TRUE(dlg.Working().FTPUploadEnable);
}

TEST(UploadOptionsView, DialUpShowsUploadUnchecked)
{
    TUserProfile current;
    current.FTPUploadEnable = true;
    // This is what makes the upload box appear unchecked although uploading is on in the profile.
    current.RasEnabled = true;
    current.ConnectionType = 1;
    TOptionsDlg dlg(current, opUpload);
    dlg.show();
    QApplication::processEvents();
    TUploadOptionsFrm *page = UploadPageOf(dlg);
    EXPECT_FALSE(page->chkFTPUploadEnable->isChecked());
    EXPECT_TRUE(page->optDialup->isChecked());
    EXPECT_TRUE(page->btnDialSettings->isEnabled());
    // Showing the box unchecked must not write back, or merely opening the page would switch
    // uploading off.
    EXPECT_TRUE(dlg.Working().FTPUploadEnable) << "only the box";
}

TEST(UploadOptionsView, ALateLookUpStillShowsTheAddress)
{
    TUserProfile current;
    current.IPAddress = "0.0.0.0";
    current.LocalIPPort = 8080;
    TOptionsDlg dlg(current, opUpload);
    dlg.Hooks.LookUpIP = [&](const std::string &, std::function<void(const std::string &)> done) {
        // The hook returns at once and answers 200 ms later, so done is captured by value. The
        // address goes into the profile before done is called, because the page reads it from
        // there.
        QTimer::singleShot(200, [&current, done] {
            current.IPAddress = "198.51.100.7";
            done({});
        });
    };
    dlg.show();
    QApplication::processEvents();
    TUploadOptionsFrm *page = UploadPageOf(dlg);
    ScriptedPrompter prompts;
    // Scripted before the click, because the message comes up while the event loop runs in the
    // wait below.
    prompts.expect({.kind = ScriptedPrompter::Kind::Message});
    page->btnIPLookUp->click();
    EXPECT_EQ(page->txtFastCamUrl->text(), "Looking up the Internet IP Address, one moment...");
    // The button stays disabled while a look-up is under way, which also gives the test its sign
    // that the answer has come.
    EXPECT_FALSE(page->btnIPLookUp->isEnabled());
    // Keeps the event loop running, without which the timer could not fire, and goes on as soon as
    // the button is enabled; 3000 ms leaves ample room for the 200 ms answer.
    QTRY_VERIFY_WITH_TIMEOUT(page->btnIPLookUp->isEnabled(), 3000);
    EXPECT_EQ(page->txtFastCamUrl->text(), "http://198.51.100.7:8080");
    EXPECT_TRUE(prompts.finished());
}

TEST(UploadOptionsView, LocalSaveAndCyclerDialogsFromThePage)
{
    TUserProfile current;
    current.CamCyclerList = {"Cam A=Default"};
    current.CameraCycler = true;
    TOptionsDlg dlg(current, opUpload);
    // The cycler dialog gets its camera names and the default camera from these hooks, so no real
    // device is needed.
    dlg.Hooks.DeviceNames = [] { return std::vector<std::string>{"Cam A", "Cam B"}; };
    dlg.Hooks.DefaultCamera = [] { return 0; };
    dlg.show();
    QApplication::processEvents();
    TUploadOptionsFrm *page = UploadPageOf(dlg);
    EXPECT_TRUE(page->chkCameraCycler->isChecked());

    // Takes the place of running the dialog modally, which would block the test: it shows the
    // dialog, checks it and returns the result as if OK had been pressed.
    page->RunLocalSave = [](TStillFrameOptionsFrm &d) {
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(d.windowTitle(), "Local Save Image Settings");
        SaveRendering(d.grab().toImage(), "camera_local_save");
        return int(QDialog::Accepted);
    };
    page->btnOptions->click();
    EXPECT_TRUE(page->Modified()) << "OK marks the page even without a change";

    page->RunCycler = [](TCameraCyclerFrm &d) {
        d.show();
        // The one row comes from "Cam A=Default" in the profile; two clicks on the add button make
        // it three.
        EXPECT_EQ(d.Cameras.size(), 1u);
        QTest::mouseClick(d.btnAddTimer, Qt::LeftButton);
        QTest::mouseClick(d.btnAddTimer, Qt::LeftButton);
        EXPECT_EQ(d.Cameras.size(), 3u);
        QApplication::processEvents();
        SaveRendering(d.grab().toImage(), "camera_cycler");
        ScriptedPrompter prompts;
        // Each deletion asks for confirmation, so three rows need three answers of Yes.
        for (int i = 0; i < 3; ++i)
            prompts.expect({.result = plat::IdYes});
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(d.btnDeleteTimer, Qt::LeftButton);
        EXPECT_TRUE(d.Cameras.empty());
        EXPECT_FALSE(d.btnDeleteTimer->isEnabled());
        return int(QDialog::Accepted);
    };
    page->btnCycler->click();
    // Accepting the emptied dialog clears the stored list, and with no rows left the page must
    // uncheck the cycler too.
    EXPECT_TRUE(dlg.Working().CamCyclerList.empty());
    EXPECT_FALSE(page->chkCameraCycler->isChecked()) << "no rows: no cycler";
}

// "Require an encrypted connection" belongs to the server chosen in the list: it shows that server's line, a
// click writes into that server's block (a block from before the line gets it), and the other server keeps its own.
TEST(UploadOptionsView, TheEncryptionBoxFollowsTheChosenServer)
{
    TUserProfile current;
    // A second server block behind the default one, without a RequireEncryption line, so that the
    // click below has to add the line and not just change it.
    current.FTPServerList.insert(current.FTPServerList.end(),
                                 {"<Old>", "Location=old.example", "Username=u", "Password=", "Dir=", "Port=21",
                                  "Rename=1", "Proxy=", "UseProxy=0", "ImageName=o.jpg", "</Old>"});
    TOptionsDlg dlg(current, opUpload);
    dlg.show();
    QApplication::processEvents();
    TUploadOptionsFrm *page = UploadPageOf(dlg);
    ASSERT_TRUE(page);
    page->TabControl->setCurrentIndex(1);
    EXPECT_FALSE(page->chkFTPRequireEncryption->isChecked());
    // Choosing a server in the list loads its block into the edits; the missing line reads as
    // unchecked.
    page->cbFTPServerList->setCurrentIndex(page->cbFTPServerList->findText("Old"));
    EXPECT_EQ(page->txtFTPServer->text(), "old.example");
    EXPECT_FALSE(page->chkFTPRequireEncryption->isChecked());
    page->chkFTPRequireEncryption->click();
    EXPECT_TRUE(dlg.Working().FTPRequireEncryption());
    EXPECT_TRUE(page->Modified());
    // A reference, not a copy, so the check after the next change of server sees the list as it is
    // then.
    const TStrings &list = dlg.Working().FTPServerList;
    // The new line goes directly before the closing tag; behind it, the line would belong to no
    // server.
    EXPECT_EQ(TStrings(list.end() - 2, list.end()), (TStrings{"RequireEncryption=1", "</Old>"}));
    SaveRendering(dlg.grab().toImage(), "camera_options_upload_encryption");

    page->cbFTPServerList->setCurrentIndex(page->cbFTPServerList->findText("Default"));
    EXPECT_FALSE(page->chkFTPRequireEncryption->isChecked());
    // Index 10 is the encryption line of the default server's block, which stands first in the
    // list; the click made for "Old" must not have changed it.
    EXPECT_EQ(list[10], "RequireEncryption=0");
    page->cbFTPServerList->setCurrentIndex(page->cbFTPServerList->findText("Old"));
    // Coming back shows the box checked again, so the state was read from the block and not left
    // over from the click.
    EXPECT_TRUE(page->chkFTPRequireEncryption->isChecked());
}
