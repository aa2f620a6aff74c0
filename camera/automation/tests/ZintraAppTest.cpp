// The application object on a fake window: events to several sinks, the image buffer, menus by path, the bounds,
// the upload without the capture alert, the gallery action, and the add-ins collection on its list.
#include "camera/tests/FakeAutomationHost.h"
#include "camera/automation/AutomationServer.h"
#include "camera/profiles/UserProfileUnit.h"
#include "camera/profiles/uEventsList.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace cam;
using com::ComPtr;
using orvex::IZintraAppEvents;

namespace {

// A sink that records its events as text, and may throw from every event.
class TRecordingSink : public com::TComObject<IZintraAppEvents> {
public:
    TRecordingSink(std::vector<std::string> &log, bool throws) : log_(log), throws_(throws) {}
    HRESULT OnUploadRequestDone(std::int32_t t, std::int32_t s, std::int32_t e) override
    {
        return Note("Done " + std::to_string(t) + " " + std::to_string(s) + " " + std::to_string(e));
    }
    HRESULT OnUploadError(const QString &m) override { return Note("UploadError " + m.toStdString()); }
    HRESULT OnDeviceConnected(const QString &n, std::int32_t i) override { return Note("Connected"); }
    HRESULT OnStatusBarProgress(std::int32_t p) override { return Note("Progress"); }
    HRESULT OnEventsListUpdate(const QString &m) override { return Note("Line " + m.toStdString()); }
    HRESULT OnCapture(const QString &f, std::int32_t t) override { return Note("Capture " + f.toStdString()); }
    HRESULT OnBackgroundCapture(std::int32_t t) override { return Note("Background"); }
    HRESULT OnAppVisible(bool v) override { return Note(v ? "Visible" : "Hidden"); }
    HRESULT OnDeviceDisconnect(const QString &n, std::int32_t i) override { return Note("Disconnect"); }

private:
    // The throw leaves the event method as a plain C++ exception, with no SafeCall around it, so
    // the code that fires the events has to stop it. It comes before the push, so a throwing sink
    // logs nothing.
    HRESULT Note(const std::string &text)
    {
        if (throws_)
            throw std::runtime_error("sink broke");
        log_.push_back(text);
        return com::S_OK;
    }
    std::vector<std::string> &log_;
    bool throws_;
};

class AppFixture : public ::testing::Test {
protected:
    ComPtr<com::IConnectionPoint> Point()
    {
        auto container = ComPtr<orvex::IZintraApp2>(server.App()).As<com::IConnectionPointContainer>();
        ComPtr<com::IConnectionPoint> point;
        EXPECT_EQ(container->FindConnectionPoint(IZintraAppEvents::IID, point.Put()), com::S_OK);
        return point;
    }
    // The order of these members matters: the server is built over the host, and app refers to an
    // object that the server hands out.
    cam_test::TFakeHost host;
    TAutomationServer server{host, {"/nonexistent"}};
    orvex::IZintraApp2 &app = *server.App();
};

TEST_F(AppFixture, AThrowingSinkKeepsNoOtherFromItsEvents)
{
    std::vector<std::string> firstLog, secondLog;
    auto first = com::MakeCom<IZintraAppEvents, TRecordingSink>(firstLog, true);
    auto second = com::MakeCom<IZintraAppEvents, TRecordingSink>(secondLog, false);
    auto point = Point();
    std::uint32_t c1 = 0, c2 = 0;
    // The sink that throws is advised first: if its exception ended the firing, events sent in
    // that order would not reach the second sink.
    ASSERT_EQ(point->Advise(first.Get(), &c1), com::S_OK);
    ASSERT_EQ(point->Advise(second.Get(), &c2), com::S_OK);

    // A line from a client reaches the events list and comes back to every sink as an event.
    ASSERT_EQ(app.AddToEventsList("Timer Info:tick"), com::S_OK);
    server.Fire()->FireUploadRequestDone(2, 226, 0);
    server.Fire()->FireAppVisible(false);
    EXPECT_EQ(secondLog, (std::vector<std::string>{"Line Timer Info:tick", "Done 2 226 0", "Hidden"}));
    EXPECT_EQ(EventsList().Lines.back(), "Timer Info:tick");

    EXPECT_EQ(point->Unadvise(c2), com::S_OK);
    app.AddToEventsList("Timer Info:after");
    EXPECT_EQ(secondLog.size(), 3u);
}

TEST_F(AppFixture, ImageBufferIsABitmapFileOrTheLineAboutNoFrame)
{
    QByteArray bmp;
    // A missing frame is no failure for the caller: it gets S_OK and an empty array, and the
    // reason goes to the events list.
    ASSERT_EQ(app.get_ImageBuffer(&bmp), com::S_OK);
    EXPECT_TRUE(bmp.isEmpty());
    EXPECT_EQ(EventsList().Lines.back(), "Error:ImageBuffer is Unassinged. Capture Source hDib=0.");

    // An odd width exercises the row padding: a BMP row is filled up to a multiple of 4 bytes, so
    // with 3 bytes a pixel 33 * 3 = 99 would become 100.
    host.frame = QImage(33, 17, QImage::Format_RGB32);
    host.frame.fill(QColor(200, 40, 10));
    ASSERT_EQ(app.get_ImageBuffer(&bmp), com::S_OK);
    // The two BMP headers take 14 + 40 = 54 bytes. This is an ASSERT because the lines below read
    // header bytes by index.
    ASSERT_GE(bmp.size(), 54);
    EXPECT_EQ(bmp.left(2), "BM");
    const auto *b = reinterpret_cast<const unsigned char *>(bmp.constData());
    // Bytes 2 to 5 of a BMP file hold its size, lowest byte first.
    EXPECT_EQ(b[2] | b[3] << 8 | b[4] << 16 | b[5] << 24, bmp.size()) << "the header's size is the whole file";
    QBuffer buffer(&bmp);
    QImageReader reader(&buffer, "BMP");
    const QImage back = reader.read();
    ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(back.size(), QSize(33, 17));
    // The far corner comes out right only when the pixel data is complete, and three different
    // channel values would show red and blue swapped.
    EXPECT_EQ(back.pixelColor(32, 16), QColor(200, 40, 10));
}

TEST_F(AppFixture, MenuPathsAndTheMissingPathLine)
{
    ComPtr<orvex::IIntfMenuItem> item;
    ASSERT_EQ(app.Menu("View", item.Put()), com::S_OK);
    ASSERT_TRUE(item);
    QString caption;
    item->get_Caption(&caption);
    EXPECT_EQ(caption, "&View");

    // The item found before is still held here, and the miss must leave the pointer empty although
    // the call itself succeeds.
    ASSERT_EQ(app.Menu("&Nothing", item.Put()), com::S_OK);
    EXPECT_FALSE(item);
    EXPECT_EQ(EventsList().Lines.back(), "Automation Error:&Nothing does not exist!");
    bool exists = true;
    app.MenuExists("&Nothing", &exists);
    EXPECT_FALSE(exists);
    app.MenuExists("View|Preview", &exists);
    EXPECT_TRUE(exists);
    // A path may carry the captions' "&" or not.
    exists = false;
    app.MenuExists("&View|&Preview", &exists);
    EXPECT_TRUE(exists);
}

TEST_F(AppFixture, BoundsPutsWithTheSameValueDoNothing)
{
    // The fake window starts at left 10 and height 480, so these two puts ask for what is there.
    // Width 700 and top 5 differ and set the bounds once each, keeping the other sides.
    app.put_Height(480);
    app.put_Left(10);
    EXPECT_EQ(host.boundsSet, 0);
    app.put_Width(700);
    app.put_Top(5);
    EXPECT_EQ(host.boundsSet, 2);
    EXPECT_EQ(host.bounds, QRect(10, 5, 700, 480));
    std::int32_t handle = 1;
    app.get_hWnd(&handle);
    EXPECT_EQ(handle, 0);
}

TEST_F(AppFixture, UploadNowRunsWithoutTheAlertAndRestoresItEvenWhenTheCaptureThrows)
{
    CurrentProfile().CaptureAlert = true;
    std::vector<bool> alertDuring;
    // The hook runs in the middle of the capture, the moment when the alert must be off. Its
    // second call throws, so the restoring has to work on the way out of an exception too.
    host.onCapture = [&](int type) {
        alertDuring.push_back(CurrentProfile().CaptureAlert);
        EXPECT_EQ(type, 1);
        if (alertDuring.size() == 2)
            throw std::runtime_error("camera unplugged");
    };
    EXPECT_EQ(app.UploadNow(), com::S_OK);
    EXPECT_TRUE(CurrentProfile().CaptureAlert);
    const auto hr = app.UploadNow();
    EXPECT_TRUE(com::Failed(hr));
    EXPECT_EQ(com::ErrorText(&app, hr).toStdString(), "camera unplugged");
    EXPECT_TRUE(CurrentProfile().CaptureAlert) << "the alert comes back after a failed capture too";
    EXPECT_EQ(alertDuring, (std::vector<bool>{false, false}));
}

TEST_F(AppFixture, GalleryPutRunsTheActionOnlyForAChange)
{
    // The gallery is hidden at first, so false is no change; of the two puts of true that follow,
    // only the first runs the action.
    app.put_Gallery(false);
    EXPECT_TRUE(host.log.empty());
    app.put_Gallery(true);
    app.put_Gallery(true);
    EXPECT_EQ(host.log, (std::vector<std::string>{"Gallery shown"}));
    bool shown = false;
    app.get_Gallery(&shown);
    EXPECT_TRUE(shown);
}

TEST_F(AppFixture, DeviceNamesKeepThePreviousListWhenNoDeviceIsLeft)
{
    QStringList names;
    host.devices = {"Door Cam", "Desk Cam"};
    app.get_DeviceNames(&names);
    EXPECT_EQ(names, (QStringList{"Door Cam", "Desk Cam"}));
    host.devices.clear();
    app.get_DeviceNames(&names);
    EXPECT_EQ(names, (QStringList{"Door Cam", "Desk Cam"}));
}

TEST_F(AppFixture, BrowseCancelledLeavesThePath)
{
    QString path = "/start";
    bool ok = true;
    // The path goes in and comes out: it is replaced only when a folder was chosen, and ok tells
    // which case it was. The fake dialog counts as cancelled until browseAnswer is set.
    app.BrowseForFolderDlg(&path, "Pick", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(path, "/start");
    host.browseAnswer = "/chosen";
    app.BrowseForFolderDlg(&path, "Pick", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(path, "/chosen");
}

TEST_F(AppFixture, AfterShutdownCallsFailInsteadOfReachingTheWindow)
{
    // This reference keeps the application object alive past Shutdown, as a client's would, so the
    // later call still has an object to reach and that object must refuse it.
    ComPtr<orvex::IZintraApp2> kept(server.App());
    server.Shutdown();
    bool visible = false;
    const auto hr = kept->get_Visible(&visible);
    EXPECT_TRUE(com::Failed(hr));
    EXPECT_EQ(com::ErrorText(kept.Get(), hr).toStdString(), "The program is closing");
}

TEST_F(AppFixture, SettingsAndAddInsAreMadeOnceAndKept)
{
    ComPtr<orvex::ISettings> s1, s2;
    app.get_Settings(s1.Put());
    app.get_Settings(s2.Put());
    EXPECT_TRUE(s1);
    // The pointers are compared: the second call must give the very same object, not another with
    // equal contents.
    EXPECT_EQ(s1, s2);
    EXPECT_TRUE(s1.As<orvex::ISettings2>());
    ComPtr<orvex::IAddIns> a1, a2;
    app.get_AddIns(a1.Put());
    app.get_AddIns(a2.Put());
    EXPECT_EQ(a1, a2);
    std::int32_t count = -1;
    a1->get_Count(&count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(ComPtr<orvex::IZintraApp2>(server.App()).As<orvex::IZintraApp>());
}

} // namespace
