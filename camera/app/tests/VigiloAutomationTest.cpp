// The window as the automation objects reach it, against a pyftpdlib server on 127.0.0.1: UploadFile answers at
// once and the file arrives under its own name, a missing file comes back as the upload-error event, Upload Now
// runs without the capture alert, and an item added to the View menu is a real menu action that calls its handler.
#include "camera/app/VigiloAutomation.h"
#include "camera/app/VigiloWindow.h"
#include "camera/app/tests/VigiloDriving.h"

#include "camera/capture/CaptureCommands.h"
#include "camera/profiles/CameraServices.h"
#include "camera/profiles/FtpServerList.h"
#include "testing/FtpTestServer.h"
#include "testing/TestEnv.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace cam;
using com::ComPtr;

namespace {

class TErrorSink : public com::TComObject<orvex::IZintraAppEvents> {
public:
    QStringList errors;
    std::vector<int> done;
    std::vector<bool> visible;
    HRESULT OnUploadRequestDone(std::int32_t t, std::int32_t, std::int32_t) override
    {
        done.push_back(t);
        return com::S_OK;
    }
    HRESULT OnUploadError(const QString &m) override
    {
        errors << m;
        return com::S_OK;
    }
    HRESULT OnDeviceConnected(const QString &, std::int32_t) override { return com::S_OK; }
    HRESULT OnStatusBarProgress(std::int32_t) override { return com::S_OK; }
    HRESULT OnEventsListUpdate(const QString &) override { return com::S_OK; }
    HRESULT OnCapture(const QString &, std::int32_t) override { return com::S_OK; }
    HRESULT OnBackgroundCapture(std::int32_t) override { return com::S_OK; }
    HRESULT OnAppVisible(bool v) override
    {
        visible.push_back(v);
        return com::S_OK;
    }
    HRESULT OnDeviceDisconnect(const QString &, std::int32_t) override { return com::S_OK; }
};

class TClicks : public com::TComObject<orvex::IIntfClickHandler> {
public:
    std::vector<int> tags;
    HRESULT Click(std::int32_t tag) override
    {
        tags.push_back(tag);
        return com::S_OK;
    }
};

TEST(VigiloAutomation, UploadFileSendsTheFileAndAMissingOneComesBackAsAnError)
{
    FtpTestServer server;
    std::string error;
    ASSERT_TRUE(server.start(error, {{"cam", "secret"}})) << error;
    CaptureHooks().Device = std::make_unique<TSyntheticDevice>();
    TUserProfile &p = CurrentProfile();
    p.DeviceName = "Synthetic camera";
    p.SetFTPServer("127.0.0.1");
    p.SetFTPPort(std::to_string(server.port()));
    p.SetFTPUserName("cam");
    p.SetFTPPassword(ScramblePassword("secret"));
    p.SetFTPDirectory("");
    p.FTPTimeout = 10;

    TVigiloWindow window({});
    ASSERT_TRUE(vigilo_test::ShowAndStart(window));
    orvex::IZintraApp2 &app = *window.Automation->Server().App();
    auto sink = com::MakeCom<orvex::IZintraAppEvents, TErrorSink>();
    auto *events = static_cast<TErrorSink *>(sink.Get());
    ComPtr<com::IConnectionPoint> point;
    ComPtr<orvex::IZintraApp2>(&app).As<com::IConnectionPointContainer>()->FindConnectionPoint(
        orvex::IZintraAppEvents::IID, point.Put());
    std::uint32_t cookie = 0;
    ASSERT_EQ(point->Advise(sink.Get(), &cookie), com::S_OK);

    const std::string local = testing_support::testRoot() + "/report.txt";
    QFile file(QString::fromStdString(local));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("camera report\n");
    file.close();
    bool answered = false;
    ASSERT_EQ(app.UploadFile(QString::fromStdString(local), &answered), com::S_OK);
    EXPECT_TRUE(answered);
    const QString remote = server.root() + "/report.txt";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Handler.Uploading() && QFile::exists(remote); }, 20000));
    QFile sent(remote);
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    EXPECT_EQ(sent.readAll(), "camera report\n");
    EXPECT_FALSE(events->done.empty()) << "the request ends arrive as events";

    ASSERT_EQ(app.UploadFile("/no/such/file.jpg", &answered), com::S_OK);
    EXPECT_TRUE(answered) << "True at once, whatever becomes of the file";
    EXPECT_TRUE(events->errors.isEmpty()) << "the failure comes later, not from inside the call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events->errors.isEmpty(); }, 60000));
    EXPECT_EQ(events->errors.front(), "Cannot open /no/such/file.jpg");
    EXPECT_EQ(EventsList().Lines.back(), "Upload Error:Cannot open /no/such/file.jpg");

    // Hidden to the tray and shown again: the add-ins hear both.
    window.hide();
    window.show();
    EXPECT_EQ(events->visible, (std::vector<bool>{false, true}));
    point->Unadvise(cookie);
}

TEST(VigiloAutomation, AddedMenuItemsAreMenuActionsAndTheAddInsButtonFollowsItsMenu)
{
    CaptureHooks().Device = std::make_unique<TSyntheticDevice>();
    TVigiloWindow window({});
    TVigiloAutomation &automation = *window.Automation;
    orvex::IZintraApp2 &app = *automation.Server().App();
    EXPECT_FALSE(automation.AddInsMenu()->menuAction()->isVisible()) << "no add-in, no AddIns button";

    ComPtr<orvex::IIntfMenuItem> view, item;
    ASSERT_EQ(app.Menu("View", view.Put()), com::S_OK);
    ASSERT_TRUE(view);
    std::int32_t count = 0;
    view->get_SubItemCount(&count);
    EXPECT_GE(count, 5) << "extender puts its viewer at the View menu's index 5, which must exist";
    ASSERT_EQ(view->InsertSubItem(1, item.Put()), com::S_OK);
    item->put_Caption("Tas&k Message Viewer");
    item->put_Tag(7);
    item->put_ShortCut("Shift+Ctrl+Alt+F12");
    auto clicks = com::MakeCom<orvex::IIntfClickHandler, TClicks>();
    item->SetClickHandler(clicks.Get());

    QMenu *viewMenu = nullptr;
    for (QAction *a : window.menuBar()->actions())
        if (a->text() == "&View")
            viewMenu = a->menu();
    ASSERT_TRUE(viewMenu);
    ASSERT_EQ(viewMenu->actions().size(), count + 1);
    QAction *action = viewMenu->actions().at(1);
    EXPECT_EQ(action->text(), "Tas&k Message Viewer");
    EXPECT_EQ(action->shortcut(), QKeySequence("Shift+Ctrl+Alt+F12"));
    action->trigger();
    EXPECT_EQ(static_cast<TClicks *>(clicks.Get())->tags, std::vector<int>{7});

    // A program item clicked through its wrapper runs the window's own command.
    ComPtr<orvex::IIntfMenuItem> toolbar;
    app.Menu("View|Main", toolbar.Put());
    ASSERT_TRUE(toolbar);
    const bool before = window.Action("actViewMainToolBar")->isChecked();
    toolbar->Click();
    EXPECT_NE(window.Action("actViewMainToolBar")->isChecked(), before);

    item->DeleteMenu();
    EXPECT_EQ(viewMenu->actions().size(), count);
}

TEST(VigiloAutomation, UploadNowRunsWithoutTheCaptureAlertAndRestoresIt)
{
    CaptureHooks().Device = std::make_unique<TSyntheticDevice>();
    CurrentProfile().DeviceName = "Synthetic camera";
    TVigiloWindow window({});
    ASSERT_TRUE(vigilo_test::ShowAndStart(window));
    ASSERT_TRUE(IsCameraConnected());
    // With the alert on, a capture asks first; the test's prompter fails the test on any question it was not told
    // to expect, so an upload that asked would fail here.
    CurrentProfile().CaptureAlert = true;
    CurrentProfile().SetFTPServer("127.0.0.1");
    CurrentProfile().SetFTPPort("1"); // nothing listens: the capture runs, the delivery fails later
    CurrentProfile().FTPTimeout = 2;
    ASSERT_EQ(window.Automation->Server().App()->UploadNow(), com::S_OK);
    EXPECT_TRUE(CurrentProfile().CaptureAlert);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Handler.Uploading(); }, 10000));
}

// CaptureFrame puts a bare name into the picture folder and answers False when the file was not written;
// ConnectToDevice with a number no camera has fails without disconnecting the working camera or opening the
// camera choice.
TEST(VigiloAutomation, CaptureFrameAndConnectToDeviceSayWhatTheyDid)
{
    auto device = std::make_unique<TSyntheticDevice>();
    device->Count = 2;
    device->Names = {"Synthetic camera", "Second camera"};
    CaptureHooks().Device = std::move(device);
    TUserProfile &p = CurrentProfile();
    p.DeviceName = "Synthetic camera";
    const QString pictures = QString::fromStdString(testing_support::testRoot()) + "/automation-pictures";
    QDir(pictures).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(pictures + "/taken.jpg.d"));
    p.GrabFolder = pictures.toStdString();
    TVigiloWindow window({});
    ASSERT_TRUE(vigilo_test::ShowAndStart(window));
    ASSERT_TRUE(IsCameraConnected());
    orvex::IZintraApp2 &app = *window.Automation->Server().App();

    bool saved = false;
    ASSERT_EQ(app.CaptureFrame("taken.jpg", &saved), com::S_OK);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(QFileInfo(pictures + "/taken.jpg").isFile());
    // A name a folder already holds cannot be written: False, not success.
    ASSERT_EQ(app.CaptureFrame("taken.jpg.d", &saved), com::S_OK);
    EXPECT_FALSE(saved);

    const int connected = Capture().DeviceIndex();
    for (int wrong : {-1, 2, 99}) {
        SCOPED_TRACE(wrong);
        bool ok = true;
        ASSERT_EQ(app.ConnectToDevice(wrong, &ok), com::S_OK);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(IsCameraConnected());
        EXPECT_EQ(Capture().DeviceIndex(), connected);
    }
    bool ok = false;
    ASSERT_EQ(app.ConnectToDevice(1, &ok), com::S_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Capture().DeviceIndex(), 1);
}

} // namespace
