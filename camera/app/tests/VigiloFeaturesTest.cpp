// The window's security mode, picture server, gallery and movie tool bar offscreen on the synthetic camera: the
// set-up dialog at the first switch-on and what switching on puts aside, the options command, the server switch
// against a loopback look-up service, the gallery beside the stage with its commands, and the movie bar with
// its recording, playback and the functions it puts aside.
#include "camera/app/VigiloFeatures.h"
#include "camera/profiles/CameraServices.h"
#include "camera/capture/CaptureCommands.h"
#include "camera/profiles/FormUtils.h"
#include "camera/gallery/GalleryView.h"
#include "camera/options/ImageOptionsView.h"
#include "camera/motion/MotionOptsView.h"
#include "camera/app/VigiloAutomation.h"
#include "camera/app/VigiloWindow.h"
#include "camera/tests/CameraTestSupport.h"
#include "foundation/tests/Rendered.h"
#include "testing/NetTestServers.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QScrollArea>
#include <QSlider>
#include <QTcpSocket>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace cam;
using camera_test::HasLine;
using camera_test::WaitFor;
using com::ComPtr;

namespace {

// Handles events in several passes because one handled event can post another, such as a layout
// request after a resize. It doesn't wait for time to pass, so it suits queued work but not
// anything that takes a while; tests use WaitFor for that.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void SavePicture(const QString &path, QColor colour)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(path));
}

// The profile, the security settings and the event lines are shared by the whole process and
// outlive each test, so SetUp puts back the values the tests rely on. A test changes settings
// first and calls Open afterwards when the window has to start with them.
class VigiloFeaturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pointer lets a test read the camera's size and set its motion; the fixture doesn't
        // delete it.
        synthetic = camera_test::InstallSyntheticCamera();
        TUserProfile &p = CurrentProfile();
        p.ConnectAtStart = true;
        // The preview starts off so that the security test can see it switched on with the mode
        // and off again afterwards.
        p.Preview = false;
        p.SetFTPServer("ftp.example.test");
        // The path ends in a slash, so tests append bare file names to it. The folder is emptied
        // each time because the gallery tests count its entries exactly.
        grabs = QString::fromStdString(ProgramFolder()) + "Grabs/";
        QDir(grabs).removeRecursively();
        QDir().mkpath(grabs);
        // A relative name stands for a folder below the program's own, so this is the same folder
        // as the full path in grabs.
        p.GrabFolder = "Grabs";
        TMotionSettings &s = SecuritySettings();
        // An empty mail host is what makes the first switch-on run the set-up dialog. Tests that
        // want to arm directly fill in a host beforehand.
        s.EmailHost.clear();
        s.EmailTo = "you@example.com";
        // The countdown starts from this value: the panel first says 10 seconds, and ten calls of
        // the countdown handler arm the mode.
        s.ActionDelay = 10;
        s.Email = s.Upload = s.PlaySound = false;
        EventsList().Lines.clear();
    }

    // The caller owns the window. As a local of the test it is destroyed before the fixture's
    // members, so the prompter is still there while the window goes.
    std::unique_ptr<TVigiloWindow> Open()
    {
        auto window = std::make_unique<TVigiloWindow>(std::vector<std::string>{});
        window->resize(900, 640);
        window->show();
        window->activateWindow();
        // Keyboard focus works only in an active window, and the Delete and Return key tests
        // depend on it. This is an EXPECT because ASSERT can't be used in a function that returns
        // a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        Settle();
        return window;
    }

    testing_support::ScriptedPrompter prompter;
    TSyntheticDevice *synthetic = nullptr;
    QString grabs;
};

} // namespace

// --- security mode ------------------------------------------------------------------------------------------

TEST_F(VigiloFeaturesTest, TheFirstSwitchOnRunsTheSetUpWizardAndACancelLeavesSecurityOff)
{
    auto window = Open();
    TVigiloFeatures &f = window->Features();
    const TUserProfile &p = CurrentProfile();
    int asked = 0;
    // The hook stands in for running the dialog, so nothing blocks. Its result is the user's
    // answer: false is a cancel, true is OK.
    f.RunSecurityOptions = [&](TMotionOptsFrm &form) {
        ++asked;
        EXPECT_EQ(form.Mode(), TMotionOptsFrm::kWizardMode);
        // The whole picture less its margins, the recipient filled in, the camera's picture to drag on.
        const TWatchArea area = form.WatchArea->Area;
        // The margins are 5 at the left and top and 2 at the right and bottom. A capture size of
        // 320 x 240 would give 5, 5, 318, 238.
        EXPECT_EQ(area, (TWatchArea{5, 5, p.CaptureWidth - 2, p.CaptureHeight - 2}));
        EXPECT_EQ(form.WizardRecipient->text(), "you@example.com");
        EXPECT_EQ(form.WatchArea->Picture().size(), QSize(synthetic->Width, synthetic->Height));
        return false;
    };
    window->Action("actToolsSecurity")->trigger();
    // The checks inside the hook count for nothing if it is never called, so the number of calls
    // is checked as well.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(f.Security.Checked());
    // Triggering a checkable action flips its check mark by itself, so after a cancel the mark has
    // to be taken back to match the mode.
    EXPECT_FALSE(window->Action("actToolsSecurity")->isChecked());
    EXPECT_FALSE(f.Security.TimerCountDown.enabled());
    // The host is still empty, so a cancelled set-up leaves the condition for asking again in
    // place.
    EXPECT_TRUE(SecuritySettings().EmailHost.empty());
}

TEST_F(VigiloFeaturesTest, SwitchingOnArmsAndPutsUploadTheMovieBarAsideAndOffEndsEverything)
{
    auto window = Open();
    TVigiloFeatures &f = window->Features();
    f.RunSecurityOptions = [](TMotionOptsFrm &form) {
        form.WizardHost->setText("smtp.example.test");
        form.WizardRecipient->setText("guard@example.test");
        return true;
    };
    // The periodic upload is switched on first so that security mode has something to put aside
    // and, later, to give back.
    window->Action("actToolsFTPToggle")->trigger();
    ASSERT_TRUE(window->Timer.FtpToggleChecked);

    window->Action("actToolsSecurity")->trigger();
    EXPECT_TRUE(f.Security.Checked());
    EXPECT_TRUE(window->Action("actToolsSecurity")->isChecked());
    EXPECT_EQ(SecuritySettings().EmailHost, "smtp.example.test");
    EXPECT_EQ(SecuritySettings().EmailTo, "guard@example.test");
    // A user who typed a mail server and a recipient into the wizard gets the alert mailed, with its picture.
    EXPECT_TRUE(SecuritySettings().Email);
    EXPECT_TRUE(SecuritySettings().EmailAttachImage);
    EXPECT_TRUE(f.Security.TimerCountDown.enabled());
    EXPECT_EQ(window->PanelText(4), "Armimg Security Mode in 10 seconds...");
    EXPECT_TRUE(window->Action("actViewPreview")->isChecked());
    EXPECT_FALSE(window->Timer.FtpToggleChecked);
    EXPECT_EQ(window->PanelIcon(0), 10);
    EXPECT_EQ(window->MainToolbar()->findChild<QToolButton *>("tbn_actToolsSecurity")->text(), "Security");

    // Armed and detecting, then switched off: every timer stops and the look goes back.
    for (int i = 0; i < 10; ++i)
        f.Security.TimerCountDownTimer();
    // The handler is called ten times by hand instead of waiting ten seconds. The tenth call ends
    // the countdown from 10, and only then does the detecting timer run.
    EXPECT_TRUE(f.Security.Timer.enabled());
    window->Action("actToolsSecurity")->trigger();
    EXPECT_FALSE(f.Security.Checked());
    EXPECT_FALSE(f.Security.Timer.enabled() || f.Security.TimerCountDown.enabled() ||
                 f.Security.TimerDuration.enabled());
    // What the mode put aside is given back and said: the periodic upload was on, the preview was off.
    EXPECT_EQ(window->PanelText(4), "Security mode off: the periodic upload is on again");
    EXPECT_TRUE(window->Timer.FtpToggleChecked);
    EXPECT_FALSE(window->Action("actViewPreview")->isChecked());
    EXPECT_EQ(window->MainToolbar()->findChild<QToolButton *>("tbn_actToolsSecurity")->text(), " VerEda ");

    // The movie bar holds the camera and keeps the switch disabled; should security mode come on all the same
    // (the status bar's icon runs the switch too), the bar is closed.
    f.ToggleMovieBar();
    ASSERT_TRUE(f.Movies.BarVisible);
    EXPECT_FALSE(window->Action("actToolsSecurity")->isEnabled());
    // The toggle is called directly because the action is disabled while the bar is shown and
    // can't stand for the click here.
    f.SecurityToggle();
    EXPECT_TRUE(f.Security.Checked());
    EXPECT_FALSE(f.Movies.BarVisible);
    EXPECT_TRUE(window->Action("actToolsSecurity")->isEnabled());
    // Security mode must be off again here, or the next trigger would switch it off instead of on.
    f.SecurityToggle();
    ASSERT_FALSE(f.Security.Checked());

    // Upload switched on ends security mode.
    window->Action("actToolsSecurity")->trigger();
    ASSERT_TRUE(f.Security.Checked());
    // This is the reverse of the start of the test: there the mode put the upload aside, here the
    // upload ends the mode, and the countdown must stop with it.
    window->Action("actToolsFTPToggle")->trigger();
    EXPECT_FALSE(f.Security.Checked());
    EXPECT_FALSE(f.Security.TimerCountDown.enabled());
}

TEST_F(VigiloFeaturesTest, MotionBeforeTheWindowsCameraRaisesTheAlertWithTheCamerasPicture)
{
    TMotionSettings &s = SecuritySettings();
    s.EmailHost = "smtp.example.test"; // set up before
    // With a delay of 1, a single call of the countdown handler is enough to arm the mode.
    s.ActionDelay = 1;
    s.RecordTime = 2;
    s.Threshold = 15;
    // The watch area is set to span 320 x 240, so motion anywhere within that size counts.
    s.WatchAreaLeft = 0, s.WatchAreaTop = 0, s.WatchAreaRight = 320, s.WatchAreaBottom = 240;
    const QString alert = QString::fromStdString(ProgramFolder()) + "Security/webcamalert.jpg";
    const struct {
        const char *what;
        int motionPerFrame;
        bool alert;
    } cases[] = {{"a still picture", 0, false}, {"a moving picture", 60, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A file left by an earlier run or case would make the existence check below meaningless,
        // and the same goes for old event lines.
        QFile::remove(alert);
        EventsList().Lines.clear();
        synthetic->MotionPerFrame = c.motionPerFrame;
        auto window = Open();
        TVigiloFeatures &f = window->Features();
        window->Action("actToolsSecurity")->trigger();
        ASSERT_TRUE(f.Security.Checked());
        f.Security.TimerCountDownTimer();
        ASSERT_TRUE(f.Security.Timer.enabled());
        EXPECT_EQ(window->PanelText(4), "Security Mode Armed and Detecting");
        // The detection handler is also called by hand, so the result doesn't hang on real timer
        // intervals. The same four ticks must raise the alert with motion and leave it alone
        // without.
        for (int tick = 0; tick < 4; ++tick)
            f.Security.TimerTimer();
        EXPECT_EQ(f.Security.AlertActive, c.alert);
        EXPECT_EQ(camera_test::AnyLineStartsWith("Security:Security Alert occurred at "), c.alert);
        // This is an ASSERT so that the picture is not decoded when it is missing.
        ASSERT_EQ(QFile::exists(alert), c.alert);
        if (c.alert) {
            // Decoding the file proves more than its existence: an unreadable picture loads as a
            // null image of size 0 x 0 and fails here.
            EXPECT_EQ(QImage(alert).size(), QSize(synthetic->Width, synthetic->Height));
        }
        // The mode is ended before the window goes, and the next case opens a new window of its
        // own.
        window->Action("actToolsSecurity")->trigger();
        EXPECT_FALSE(f.Security.Checked());
    }
}

TEST_F(VigiloFeaturesTest, SecurityCamSettingsShowsTheOptionsAndStoresThemOnOk)
{
    auto window = Open();
    TVigiloFeatures &f = window->Features();
    TMotionSettings &s = SecuritySettings();
    s.WatchAreaRight = 0; // never chosen: the whole picture
    s.Threshold = 15;
    const struct {
        bool ok;
        // The order of the cases matters. The cancel comes first and must leave 15; OK then stores
        // 3, which would stay in the shared settings and spoil a cancel case run after it.
        int threshold;
    } cases[] = {{false, 15}, {true, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ok);
        f.RunSecurityOptions = [&](TMotionOptsFrm &form) {
            EXPECT_EQ(form.Mode(), TMotionOptsFrm::kNormalMode);
            EXPECT_EQ(form.WatchArea->Area.Right, CurrentProfile().CaptureWidth - 2);
            // The value is typed in both cases, so the hook's result alone decides whether it
            // reaches the settings.
            form.Threshold->setValue(3);
            return c.ok;
        };
        window->Action("SecurityCamSettings1")->trigger();
        EXPECT_EQ(s.Threshold, c.threshold);
    }
    EXPECT_EQ(window->MenuTitled("&Settings")->actions().contains(window->Action("SecurityCamSettings1")), true);
}

// --- the picture server -------------------------------------------------------------------------------------

TEST_F(VigiloFeaturesTest, TheServerSwitchListensAtOnceAndShowsInTheStatusBar)
{
    auto window = Open();
    TVigiloFeatures &f = window->Features();
    CurrentProfile().IPAddress = "127.0.0.1";
    CurrentProfile().IPLookupHost.clear(); // offline: no look-up at all
    // The server has to bind this port at once, so the number is obtained at run time rather than
    // fixed in the test.
    CurrentProfile().LocalIPPort = ClosedPort();
    EXPECT_EQ(window->PanelIcon(2), 51);

    window->Action("actToolsFastCam")->trigger();
    // The server pointer is tested before it is used, so a server that was not created fails the
    // check instead of crashing the test.
    ASSERT_TRUE(f.FastCam.HttpServer() && f.FastCam.HttpServer()->Listening());
    EXPECT_EQ(window->PanelText(4), "Dara Dad ON and waiting");
    EXPECT_TRUE(window->FastCamOn);
    EXPECT_EQ(window->PanelIcon(2), 39);

    // Disconnecting the camera switches it off.
    window->Action("actFileDisconnectCamera")->trigger();
    EXPECT_FALSE(f.FastCam.Checked());
    EXPECT_FALSE(window->FastCamOn);
    EXPECT_EQ(window->PanelIcon(2), 51);
    EXPECT_TRUE(HasLine("Camera Info:Dara Dad OFF"));
}

// --- the gallery --------------------------------------------------------------------------------------------

TEST_F(VigiloFeaturesTest, TheGalleryShowsBesideTheStageAndItsCommandsActOnTheSelection)
{
    SavePicture(grabs + "a.jpg", Qt::red);
    SavePicture(grabs + "b.png", Qt::blue);
    // This file has a picture's extension in capitals but no picture in it. It must still be
    // listed, since the gallery goes by the name, and fail only when it is opened.
    QFile broken(grabs + "c.JPG");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    CurrentProfile().GalleryVisible = false;
    // The value 0 is none of the edges used in these tests (1 to 5). Showing the gallery must
    // settle on the right edge and store that as 4, as checked below.
    CurrentProfile().GalleryAlignment = 0;
    CurrentProfile().GalleryFilter = 1;
    auto window = Open();
    TVigiloFeatures &f = window->Features();
    EXPECT_FALSE(f.GalleryDock()->isVisible());
    for (const char *name : {"actToolsGalleryUpload", "actToolsGalleryViewImage", "actToolsGalleryDelete"})
        EXPECT_FALSE(window->Action(name)->isEnabled()) << name;

    window->Action("actViewGallery")->trigger();
    ASSERT_TRUE(f.GalleryDock()->isVisible());
    EXPECT_EQ(window->dockWidgetArea(f.GalleryDock()), Qt::RightDockWidgetArea);
    EXPECT_EQ(CurrentProfile().GalleryAlignment, 4);
    ASSERT_EQ(f.GalleryList()->count(), 3);
    EXPECT_GT(f.GalleryDock()->geometry().left(), window->Stage()->geometry().left());

    // View Image opens the picture in the viewer; an unreadable one gets the box instead.
    f.GalleryList()->setCurrentRow(0);
    EXPECT_TRUE(window->Action("actToolsGalleryViewImage")->isEnabled());
    QSize viewed;
    // The hook replaces running the viewer and copies out just the picture's size, so nothing of
    // the viewer is needed after the call. The cast relies on this command opening a
    // TThumbViewerFrm.
    f.RunViewer = [&](QDialog &viewer) { viewed = static_cast<TThumbViewerFrm &>(viewer).Picture().size(); };
    window->Action("actToolsGalleryViewImage")->trigger();
    EXPECT_EQ(viewed, QSize(64, 48));
    const int broken_row = 1; // ".jpg" files first ("c.JPG" among them), then ".png"
    ASSERT_EQ(QFileInfo(f.GalleryList()->item(broken_row)->text()).fileName(), "c.JPG");
    f.GalleryList()->setCurrentRow(broken_row);
    // The message has to be announced before the command that shows it, and the text must match
    // the program's wording exactly, spelling included.
    prompter.expectMessage("Unabled to load \"" + (grabs + "c.JPG").toStdString() + "\".");
    window->Action("actToolsGalleryViewImage")->trigger();
    EXPECT_TRUE(prompter.finished());
    SaveRendering(window->grab().toImage(), "vigilo_gallery");

    // Del deletes only while the list has the focus.
    window->Stage()->setFocus();
    QTest::keyClick(window->Stage(), Qt::Key_Delete);
    window->Action("actToolsGalleryDelete")->trigger();
    EXPECT_EQ(f.GalleryList()->count(), 3);
    EXPECT_TRUE(QFile::exists(grabs + "c.JPG"));
    f.GalleryList()->setFocus();
    QTest::keyClick(f.GalleryList(), Qt::Key_Delete);
    EXPECT_EQ(f.GalleryList()->count(), 2);
    // Deleting takes the file off the disk as well as the entry off the list.
    EXPECT_FALSE(QFile::exists(grabs + "c.JPG"));

    // A picture the pipeline saves into the gallery folder shows up at once.
    CurrentProfile().UpdateGallery = true;
    window->Action("actToolsGrabCapture")->trigger();
    // Two entries were left after the deletion, and the grabbed picture makes three.
    EXPECT_EQ(f.GalleryList()->count(), 3);

    // Hidden and shown again it keeps its entries; Refresh reads the folder again.
    window->Action("actViewGallery")->trigger();
    EXPECT_FALSE(f.GalleryDock()->isVisible());
    EXPECT_FALSE(CurrentProfile().GalleryVisible);
    // The file is removed behind the gallery's back while it is hidden. The count staying at 3
    // proves that showing it doesn't read the folder again, and the 2 after Refresh proves that
    // Refresh does.
    QFile::remove(grabs + "b.png");
    window->Action("actViewGallery")->trigger();
    EXPECT_EQ(f.GalleryList()->count(), 3);
    window->Action("actViewGalleryRefresh")->trigger();
    EXPECT_EQ(f.GalleryList()->count(), 2);
}

TEST_F(VigiloFeaturesTest, TheGalleryTakesItsPlaceAndSizeFromTheProfileAndStoresThemOnClosing)
{
    const struct {
        int alignment;
        Qt::DockWidgetArea area;
    } cases[] = {{1, Qt::TopDockWidgetArea},
                 {2, Qt::BottomDockWidgetArea},
                 {3, Qt::LeftDockWidgetArea},
                 {5, Qt::RightDockWidgetArea}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.alignment);
        // The settings are written anew in each pass because closing the window of the pass before
        // stored its own alignment in the same profile.
        TUserProfile &p = CurrentProfile();
        p.GalleryVisible = true;
        p.AutoLoadGallery = true;
        p.GalleryAlignment = c.alignment;
        SavePicture(grabs + "a.jpg", Qt::green);
        auto window = Open();
        TVigiloFeatures &f = window->Features();
        EXPECT_EQ(window->dockWidgetArea(f.GalleryDock()), c.area);
        // The loading may finish after Open has returned, so the count is waited for rather than
        // read once.
        EXPECT_TRUE(WaitFor([&] { return f.GalleryList()->count() == 1; })); // loaded at start
        // Closing only hides the window; the pointer still owns it, so the features can be
        // examined afterwards.
        window->close();
        // Closing the program's window must not be taken for the user hiding the gallery, or it
        // would be gone at the next start.
        EXPECT_TRUE(p.GalleryVisible);
        EXPECT_TRUE(f.Gallery.Gallery.Files.empty()); // cleared on closing
        // Both 4 and 5 mean the right edge, and closing stores the edge the dock is really at: 5
        // comes back as 4, while 1, 2 and 3 stay as they were.
        EXPECT_EQ(p.GalleryAlignment, c.alignment == 5 ? 4 : c.alignment);
    }
}

// What automation puts reaches the window: the progress bar shows over the device panel and takes its position
// within 0 to 100; a new grab folder fills the gallery from it, the alignment moves the list to another edge and
// the width resizes it there. Moving the list keeps it shown.
TEST_F(VigiloFeaturesTest, AutomationMovesTheProgressBarAndTheGallery)
{
    TUserProfile &p = CurrentProfile();
    p.GalleryVisible = true;
    // Without loading at the start, the entries counted below can come only from the new grab
    // folder.
    p.AutoLoadGallery = false;
    p.GalleryAlignment = 4;
    auto window = Open();
    TVigiloFeatures &f = window->Features();
    orvex::IZintraApp2 &app = *window->Automation->Server().App();

    auto *bar = window->findChild<QProgressBar *>("prgBar");
    ASSERT_NE(bar, nullptr);
    // The variable starts as true so that reading false proves the call wrote its answer.
    bool shown = true;
    ASSERT_EQ(app.get_ProgressBar(&shown), com::S_OK);
    EXPECT_FALSE(shown);
    ASSERT_EQ(app.put_ProgressBar(true), com::S_OK);
    app.get_ProgressBar(&shown);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(bar->isVisible());
    // The bar's top left corner is converted to window coordinates, the ones the status bar's
    // geometry is in, before the two are compared.
    EXPECT_TRUE(window->Status()->geometry().contains(bar->mapTo(window.get(), QPoint(0, 0))));
    // The values cover one inside the range and one beyond each end: 40 stays 40, 250 is held at
    // 100 and -3 is raised to 0.
    for (const auto &[put, expected] : std::vector<std::pair<int, int>>{{40, 40}, {250, 100}, {-3, 0}}) {
        app.ProgressBarPosition(put);
        EXPECT_EQ(bar->value(), expected) << put;
    }
    app.put_ProgressBar(false);
    EXPECT_FALSE(bar->isVisible());

    // Declared after the window, this reference is released before the window and its automation
    // are destroyed.
    ComPtr<orvex::ISettings> settings;
    ASSERT_EQ(app.get_Settings(settings.Put()), com::S_OK);
    const QString other = grabs + "other/";
    QDir().mkpath(other);
    SavePicture(other + "a.jpg", Qt::red);
    SavePicture(other + "b.jpg", Qt::blue);
    ASSERT_EQ(settings->put_GrabFolder(other), com::S_OK);
    // The count is read with no event handling in between, so the setter itself must have filled
    // the list.
    EXPECT_EQ(f.GalleryList()->count(), 2);

    ASSERT_EQ(settings->put_GalleryAlignment(3), com::S_OK);
    EXPECT_EQ(window->dockWidgetArea(f.GalleryDock()), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(f.GalleryDock()->isVisible()) << "moved, not hidden";
    // The move to the left edge must be laid out before the width is put, since the resize works
    // on the dock where it then stands.
    Settle();
    ASSERT_EQ(settings->put_GalleryWidth(90), com::S_OK);
    Settle();
    // The width that was put and the dock's own may differ by a few pixels. The accepted ranges,
    // 82 to 98 here and 122 to 138 below, don't overlap, so the second check proves a real resize.
    EXPECT_NEAR(f.GalleryDock()->width(), 90, 8);
    ASSERT_EQ(settings->put_GalleryWidth(130), com::S_OK);
    Settle();
    EXPECT_NEAR(f.GalleryDock()->width(), 130, 8);
}

// --- the movie tool bar -------------------------------------------------------------------------------------

TEST_F(VigiloFeaturesTest, TheMovieBarRecordsPlaysAndGivesEverythingBackWhenClosed)
{
    SecuritySettings().EmailHost = "smtp.example.test"; // set up before
    auto window = Open();
    TVigiloFeatures &f = window->Features();
    ASSERT_TRUE(IsCameraConnected());
    EXPECT_FALSE(f.MovieToolbar()->isVisible());
    window->Action("actToolsSecurity")->trigger();
    ASSERT_TRUE(f.Security.Checked());

    // Showing the bar switches security mode off and keeps it off while the bar holds the camera.
    window->Action("actToolsVideoCapture")->trigger();
    ASSERT_TRUE(f.MovieToolbar()->isVisible());
    EXPECT_FALSE(f.Security.Checked());
    EXPECT_FALSE(f.Security.TimerCountDown.enabled());
    EXPECT_TRUE(window->Action("actToolsVideoCapture")->isChecked());
    EXPECT_TRUE(window->Action("actViewAviToolBar")->isChecked());
    for (const char *name : {"actToolsUploadCapture", "actToolsGrabCapture", "actFilePageWizard", "actToolsFTPToggle",
                             "actToolsSecurity", "SettingsMenuImageItem", "SettingsMenuFTPItem"})
        EXPECT_FALSE(window->Action(name)->isEnabled()) << name;
    EXPECT_EQ(f.MovieFileName()->text(), "webcam.avi");
    EXPECT_EQ(f.MovieDevices()->currentText(), "Synthetic camera");
    EXPECT_TRUE(window->Action("actAviRecord")->isEnabled());
    EXPECT_FALSE(window->Action("actAviStop")->isEnabled());

    // An invalid name is refused and becomes webcam.avi.
    f.MovieFileName()->setFocus();
    f.MovieFileName()->setText("bad:name");
    prompter.expect({.text = kInvalidFileNameMessage, .icon = plat::MsgIcon::Error});
    QTest::keyClick(f.MovieFileName(), Qt::Key_Return);
    EXPECT_TRUE(prompter.finished());
    EXPECT_EQ(f.MovieFileName()->text(), "webcam.avi");

    // The typed extension is not kept: clip.mpg is recorded as clip.avi, and that is also the name
    // stored in the profile.
    f.MovieFileName()->setText("clip.mpg");
    QTest::keyClick(f.MovieFileName(), Qt::Key_Return);
    window->Action("actAviRecord")->trigger();
    EXPECT_TRUE(window->Action("actAviStop")->isEnabled());
    EXPECT_FALSE(window->Action("actAviPlay")->isEnabled());
    // Recording needs real time for frames to come in, and the wait keeps the event loop running
    // meanwhile.
    QTest::qWait(600);
    window->Action("actAviStop")->trigger();
    EXPECT_TRUE(window->Action("actAviPlay")->isEnabled());
    ASSERT_TRUE(QFile::exists(grabs + "clip.avi"));
    EXPECT_EQ(CurrentProfile().StreamFile, "clip.avi");

    window->Action("actAviPlay")->trigger();
    EXPECT_TRUE(f.PlayerView()->isVisible());
    EXPECT_EQ(f.PlayerView()->geometry(), window->Stage()->viewport()->rect());
    // The first frame comes only once playback is under way, so the test waits for it before
    // taking the rendering.
    EXPECT_TRUE(WaitFor([&] { return !f.PlayerView()->Frame().isNull(); }));
    SaveRendering(window->grab().toImage(), "vigilo_movie_bar");

    // Record after Play closes the player first.
    prompter.expectMessage("clip.avi already exists. Overwrite it?", plat::IdNo);
    window->Action("actAviRecord")->trigger();
    EXPECT_FALSE(f.PlayerView()->isVisible());
    EXPECT_FALSE(f.Movies.Player.Active());

    window->Action("actViewAviToolBar")->trigger();
    EXPECT_FALSE(f.MovieToolbar()->isVisible());
    EXPECT_FALSE(window->Action("actToolsVideoCapture")->isChecked());
    for (const char *name : {"actToolsGrabCapture", "actFilePageWizard", "actToolsFTPToggle", "actToolsSecurity",
                             "SettingsMenuImageItem", "SettingsMenuFTPItem"})
        EXPECT_TRUE(window->Action(name)->isEnabled()) << name;
}

// A fresh install has no "Grabs" folder yet: the first Record makes the program's own folder and records there,
// rather than asking for a folder. A folder the user chose that has gone is still asked for.
TEST_F(VigiloFeaturesTest, TheFirstRecordMakesTheDefaultFolderAndAsksOnlyForAChosenOneThatIsGone)
{
    // SetUp has just made this folder; removing it again gives the state of a fresh install.
    QDir(grabs).removeRecursively();
    auto window = Open();
    TVigiloFeatures &f = window->Features();
    ASSERT_TRUE(IsCameraConnected());
    // Here the tool bar buttons are clicked with the mouse, so the path from button to action is
    // tested too, unlike in the tests that trigger the actions.
    QWidget *makeMovie = window->MainToolbar()->widgetForAction(window->Action("tbn_actToolsVideoCapture"));
    ASSERT_NE(makeMovie, nullptr);
    QTest::mouseClick(makeMovie, Qt::LeftButton);
    ASSERT_TRUE(f.MovieToolbar()->isVisible());
    QWidget *record = f.MovieToolbar()->widgetForAction(window->Action("actAviRecord"));
    QWidget *stop = f.MovieToolbar()->widgetForAction(window->Action("actAviStop"));
    ASSERT_NE(record, nullptr);
    ASSERT_NE(stop, nullptr);

    QTest::mouseClick(record, Qt::LeftButton); // the scripted prompter fails on a folder chooser
    EXPECT_TRUE(prompter.finished());
    EXPECT_TRUE(window->Action("actAviStop")->isEnabled());
    QTest::qWait(300);
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(grabs + "webcam.avi"));
    // The profile keeps the short relative name; making the folder must not turn it into a full
    // path.
    EXPECT_EQ(CurrentProfile().GrabFolder, "Grabs");

    const QString chosen = QString::fromStdString(ProgramFolder()) + "Chosen";
    CurrentProfile().GrabFolder = chosen.toStdString();
    // The empty answer is a folder chooser that the user dismisses. With no folder to record into,
    // recording must not start, so Stop stays disabled.
    prompter.expectFolder(std::nullopt);
    QTest::mouseClick(record, Qt::LeftButton);
    EXPECT_TRUE(prompter.finished());
    EXPECT_FALSE(window->Action("actAviStop")->isEnabled());
}

TEST_F(VigiloFeaturesTest, WithoutACameraTheMovieBarLeavesEveryFunctionEnabledOnABlackStage)
{
    CurrentProfile().DeviceName.clear(); // no default camera
    CurrentProfile().ConnectAtStart = false;
    auto window = Open();
    TVigiloFeatures &f = window->Features();
    ASSERT_FALSE(IsCameraConnected());
    // The colour is read before the bar is shown, so that the last check can tell whether closing
    // the bar restores it.
    const QColor stage = window->Stage()->palette().color(QPalette::Dark);
    window->Action("actToolsVideoCapture")->trigger();
    ASSERT_TRUE(f.MovieToolbar()->isVisible());
    EXPECT_FALSE(IsCameraConnected());
    EXPECT_EQ(window->Stage()->palette().color(QPalette::Dark), QColor(Qt::black));
    // With a camera connected the bar disables these same actions because it holds the camera;
    // with none there is nothing to hold, so they stay enabled.
    for (const char *name : {"actToolsGrabCapture", "actFilePageWizard", "actToolsFTPToggle", "actToolsSecurity",
                             "SettingsMenuImageItem", "SettingsMenuFTPItem"})
        EXPECT_TRUE(window->Action(name)->isEnabled()) << name;
    EXPECT_FALSE(window->Action("actAviRecord")->isEnabled()); // nothing to record from
    // The same action closes the bar again, and the stage must go back from black to its earlier
    // colour.
    window->Action("actToolsVideoCapture")->trigger();
    EXPECT_EQ(window->Stage()->palette().color(QPalette::Dark), stage);
}
