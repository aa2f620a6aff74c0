// The setup wizard and the about box on screen: the pages in turn with their buttons, the links of the texts,
// leaving the first-run wizard early, finishing and the login mode; the about box with and without a licence.
#include "camera/tests/CameraTestSupport.h"

#include "camera/profiles/FtpServerList.h"
#include "camera/options/Splash.h"
#include "camera/options/SplashView.h"
#include "camera/options/VastoWizardView.h"
#include "foundation/tests/Rendered.h"
#include "platform/Shell.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"
#include "testing/WidgetEvents.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace cam;
using testing_support::ScriptedPrompter;

namespace {

// Runs the setup wizard against a synthetic camera and a profile with a known FTP login, and the
// about box against a licence file written into the test folder. The fixture hands the same
// profile and mark to each wizard, and the tests read both again after it closes to see what was
// kept. Links the wizard opens are collected in opened. A form has to be shown before its pages
// are asked for, because a child of a hidden window is never visible.
struct WizardViewFixture : ::testing::Test {
    WizardViewFixture()
    {
        camera_test::InstallSyntheticCamera();
        profile.SetFTPServer("ftp.example.com");
        profile.SetFTPUserName("jsmith");
        // The profile takes the password in its scrambled form, so the plain text is scrambled
        // first.
        profile.SetFTPPassword(ScramblePassword("secret"));
        // Replaces the desktop's opener with a recorder that reports success, so a link in the
        // wizard starts no browser.
        plat::services().Get<plat::ShellService>().Open = [this](const std::string &address) {
            opened.push_back(address);
            return true;
        };
    }
    // The page the user sees: the welcome text at step 0, else the one page shown.
    std::vector<std::string> VisiblePages(TVastoWizardFrm &form)
    {
        std::vector<std::string> shown;
        // Counting starts at 1 because step 0 has no panel; an empty result on a shown form
        // therefore means the welcome text.
        for (int step = 1; step <= kWizardLastStep; ++step)
            if (form.Page(step)->isVisible())
                shown.push_back(form.Page(step)->objectName().toStdString());
        return shown;
    }

    TUserProfile profile;
    // Passed to the wizard, which changes it: 1 makes it ask before it is left early, and a
    // confirmed exit sets it to 0.
    int mark = 0;
    std::vector<std::string> opened;
};

} // namespace

using SetupWizardView = WizardViewFixture;

TEST_F(SetupWizardView, PagesInTurnWithTheirButtonsAndAPictureOfEach)
{
    TVastoWizardFrm form(profile, mark);
    // The form must be active, not just shown, for the focus changes further down to take effect.
    ASSERT_TRUE(testing_support::ShowActive(form));
    EXPECT_EQ(form.windowTitle(), "Setup Wizard");
    EXPECT_EQ(form.size(), QSize(517, 356));
    EXPECT_TRUE(VisiblePages(form).empty());
    EXPECT_FALSE(form.btnBack->isEnabled());
    // The synthetic camera is the one entry, and it is already selected, so Finish has a device
    // name to store.
    EXPECT_EQ(form.lbCameras->count(), 1);
    EXPECT_EQ(form.lbCameras->currentRow(), 0);
    EXPECT_FALSE(form.lblNoCamera->isVisible());
    SaveRendering(form.grab().toImage(), "camera_setup_wizard_0");

    // The "next" link of the welcome text acts as the button.
    emit form.lblWelcome->linkActivated("next");
    EXPECT_EQ(VisiblePages(form), std::vector<std::string>{"Panel1"});
    EXPECT_EQ(form.Page(1)->pos(), QPoint(136, 8));
    EXPECT_EQ(form.txtFTPServer->text(), "ftp.example.com");
    SaveRendering(form.grab().toImage(), "camera_setup_wizard_1");
    // The link has already led to page 1, so each click here shows the page whose number is step,
    // and no other page stays visible.
    for (int step = 2; step <= kWizardLastStep; ++step) {
        QTest::mouseClick(form.btnNext, Qt::LeftButton);
        EXPECT_EQ(VisiblePages(form), std::vector<std::string>{"Panel" + std::to_string(step)});
        SaveRendering(form.grab().toImage(), ("camera_setup_wizard_" + std::to_string(step)).c_str());
    }
    // The last page turns the button into the default "&Finish"; one step back, on Panel4, both
    // the caption and the default state have to be undone.
    EXPECT_EQ(form.btnNext->text(), "&Finish");
    EXPECT_TRUE(form.btnNext->isDefault());
    QTest::mouseClick(form.btnBack, Qt::LeftButton);
    EXPECT_EQ(VisiblePages(form), std::vector<std::string>{"Panel4"});
    EXPECT_EQ(form.btnNext->text(), "&Next >");
    EXPECT_FALSE(form.btnNext->isDefault());

    // Addresses go to the desktop's opener.
    emit form.lblWelcome->linkActivated("https://www.brindle.example/");
    EXPECT_EQ(opened, std::vector<std::string>{"https://www.brindle.example/"});

    // Blanks typed around a value go when the edit is left; Finish writes it.
    QTest::mouseClick(form.btnBack, Qt::LeftButton);
    // Two steps back from Panel4 reach Panel2, the page that holds the login edits; an edit can
    // take the focus only while it is visible.
    QTest::mouseClick(form.btnBack, Qt::LeftButton);
    form.txtFTPUserName->setFocus();
    form.txtFTPUserName->setText("  anna ");
    // Moving the focus to the password is what makes the user name edit be left, and so trims "
    // anna " to "anna".
    form.txtFTPPassword->setFocus();
    EXPECT_EQ(form.txtFTPUserName->text(), "anna");
    // Clicks through the remaining pages without counting them; the click on the last page is
    // Finish, which hides the form and ends the loop.
    while (form.isVisible())
        QTest::mouseClick(form.btnNext, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(profile.FTPUserName(), "anna");
    EXPECT_EQ(profile.DeviceName, "Synthetic camera");
}

TEST_F(SetupWizardView, LeavingTheFirstRunWizardEarlyAsksAndNoKeepsItOnItsPage)
{
    // Set before the wizard is built, so that it starts as the first-run wizard.
    mark = 1;
    TVastoWizardFrm form(profile, mark);
    form.show();
    QTest::mouseClick(form.btnNext, Qt::LeftButton);
    {
        ScriptedPrompter prompts;
        // The answers are used in order: No goes to the Escape key and keeps Panel1, Yes goes to
        // the Cancel button and closes the form.
        prompts.expect({.text = kWizardExitQuestion, .result = plat::IdNo});
        prompts.expect({.text = kWizardExitQuestion, .result = plat::IdYes});
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(VisiblePages(form), std::vector<std::string>{"Panel1"});
        QTest::mouseClick(form.btnCancel, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(mark, 0);
    EXPECT_EQ(profile.FTPUserName(), "jsmith");
}

TEST_F(SetupWizardView, LoginModeShowsTheLoginPageWithOkAndCancel)
{
    // A name the wizard could not have found by itself, so the check after OK shows that login
    // mode leaves the device alone.
    profile.DeviceName = "Old camera";
    TVastoWizardFrm form(profile, mark, true);
    form.setWindowTitle(kLoginWizardCaption);
    form.show();
    EXPECT_FALSE(form.btnCancel->isVisible());
    // Login mode gives the two buttons other roles: btnBack accepts and btnNext rejects, while
    // btnCancel is hidden. The clicks below look reversed for that reason.
    EXPECT_EQ(form.btnNext->text(), "Cancel");
    EXPECT_EQ(form.btnBack->text(), "OK");
    EXPECT_TRUE(form.btnBack->isEnabled());
    EXPECT_EQ(VisiblePages(form), std::vector<std::string>{"Panel2"});
    EXPECT_EQ(form.lbCameras->count(), 0);
    SaveRendering(form.grab().toImage(), "camera_setup_wizard_login");
    form.txtFTPUserName->setText("jsmith2");
    QTest::mouseClick(form.btnBack, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(profile.FTPUserName(), "jsmith2");
    EXPECT_EQ(profile.DeviceName, "Old camera");

    // A second form on the same profile: the text typed before Cancel must not replace the
    // "jsmith2" stored by the first.
    TVastoWizardFrm cancelled(profile, mark, true);
    cancelled.show();
    cancelled.txtFTPUserName->setText("ignored");
    QTest::mouseClick(cancelled.btnNext, Qt::LeftButton);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(profile.FTPUserName(), "jsmith2");
}

TEST_F(SetupWizardView, TheModemChoiceOpensTheDialUpSettings)
{
    profile.ConnectionType = 1;
    TVastoWizardFrm form(profile, mark);
    int opened = 0;
    form.DialSettings = [&](TUserProfile &p) {
        // The addresses are compared because the hook must get the wizard's own profile; settings
        // made in a copy would be lost.
        EXPECT_EQ(&p, &profile);
        ++opened;
    };
    form.show();
    EXPECT_TRUE(form.optDialup->isChecked());
    EXPECT_TRUE(form.btnDialSettings->isEnabled());
    // Three clicks lead from the welcome text to Panel3 before the connection buttons are used.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(form.btnNext, Qt::LeftButton);
    QTest::mouseClick(form.optLan, Qt::LeftButton);
    EXPECT_FALSE(form.btnDialSettings->isEnabled());
    QTest::mouseClick(form.optDialup, Qt::LeftButton);
    QTest::mouseClick(form.btnDialSettings, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
}

TEST(AboutBox, ShowsTheLicenceBesideTheProgramOrTheNoteAndClosesAtOnce)
{
    const std::string folder = testing_support::testRoot() + "/";
    // The pass without a licence has to come first, since the second pass writes the file into the
    // same folder.
    for (bool withLicence : {false, true}) {
        SCOPED_TRACE(withLicence);
        if (withLicence) {
            // The file object ends with this block, which flushes and closes it before
            // PrepareAbout reads the text.
            QFile f(QString::fromStdString(folder + kLicenseFileName));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("VerEda licence\n\xC2\xA9 Brindle Software\n");
        }
        TSplashScreen form(nullptr, true);
        PrepareAbout(form, folder);
        EXPECT_EQ(form.windowTitle(), "About VerEda 3.5.0.0");
        EXPECT_EQ(form.size(), QSize(516, 316));
        EXPECT_TRUE(form.lblAbout->text().startsWith("VerEda 3.5.0.0\n"));
        EXPECT_EQ(form.Memo1->toPlainText(), withLicence
                                                 ? QString::fromUtf8("VerEda licence\n\xC2\xA9 Brindle Software\n")
                                                 : QString("Could not locate ReadMe.txt"));
        EXPECT_TRUE(form.Memo1->isReadOnly());
        form.show();
        EXPECT_TRUE(form.Panel->isVisible());
        if (withLicence)
            SaveRendering(form.grab().toImage(), "camera_about_box");
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible()) << "closed at once with OK";
        form.show();
        EXPECT_TRUE(form.close()) << "and with the close box";
    }
}

TEST(AboutBox, AsTheSplashItStaysUntilItsTimerHasRun)
{
    // With false the form is a splash, and it refuses to close while its timer is running;
    // stopping the timer below stands for the time having passed.
    TSplashScreen splash(nullptr, false);
    splash.show();
    EXPECT_FALSE(splash.close());
    EXPECT_TRUE(splash.isVisible());
    splash.Timer.stop();
    EXPECT_TRUE(splash.close());
}

TEST(AboutBox, LicenceBytesThatAreNoUtf8AreReadAsWindows1252)
{
    const std::string folder = testing_support::testRoot() + "/";
    // Truncate removes the text of the call before, and closing the file puts the bytes on disk
    // before they are loaded.
    const auto licence = [&](const char *bytes) {
        QFile f(QString::fromStdString(folder + kLicenseFileName));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        return LoadLicenseText(folder);
    };
    EXPECT_EQ(licence("\xA9 1999\x85"), std::optional<std::string>("\xC2\xA9 1999\xE2\x80\xA6"));
    // A file cut inside a character is no UTF-8 either: its last bytes are kept, not dropped.
    EXPECT_EQ(licence("Li\xEF\xBB"), std::optional<std::string>("Li\xC3\xAF\xC2\xBB"));
    // Here C2 A9 is one complete UTF-8 character, so the bytes come back unchanged instead of
    // being converted a second time.
    EXPECT_EQ(licence("\xC2\xA9 1999"), std::optional<std::string>("\xC2\xA9 1999"));
    EXPECT_EQ(LoadLicenseText(folder + "missing/"), std::nullopt);
    // A file of gigabytes at its name is not read whole into the box (sparse: no disk is used).
    QFile huge(QString::fromStdString(folder + kLicenseFileName));
    // The cast comes before the shift because 2 << 30 is 2147483648, one more than a 32-bit int
    // can hold.
    ASSERT_TRUE(huge.resize(qint64(2) << 30));
    EXPECT_EQ(LoadLicenseText(folder), std::nullopt);
}
