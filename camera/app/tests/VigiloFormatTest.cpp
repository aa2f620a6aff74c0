// The camera's frame size as the user sets it in the running program, started as `main` starts it: Video Format
// from the picture's pop-up, a size chosen in its list with the mouse and OK. The pictures then have that size, in
// the live picture and in the picture server's JPEG; a camera that gives another size than the one chosen is
// named in a box, and the dialog shows the size the camera gives.
#include "camera/app/VigiloProgram.h"

#include "camera/capture/CaptureCommands.h"
#include "camera/capture/CaptureDialogsView.h"
#include "camera/capture/V4l2Device.h"
#include "camera/profiles/UserProfileUnit.h"
#include "camera/app/VigiloWindow.h"
#include "camera/app/tests/VigiloDriving.h"
#include "camera/tests/FakeV4l2Kernel.h"
#include "foundation/tests/Rendered.h"
#include "testing/LoopbackGet.h"
#include "testing/ScriptedPrompter.h"
#include "testing/WidgetEvents.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace cam;

namespace {

// What the Video Format dialog showed: its sizes and the one it showed as the camera's.
struct TFormatShown {
    QStringList sizes;
    QString current;
};

// Video Format as the user reaches it: a right click on the picture, the item of the pop-up, Size chosen in the list
// with the mouse (when it is not the one shown), OK. An empty Size only looks and cancels.
TFormatShown ChooseVideoFormat(TVigiloWindow &window, const QString &size)
{
    TFormatShown shown;
    const auto ran = testing_support::WhenModalShown<TVideoSettingsDlg>(&window, [&](TVideoSettingsDlg &dlg) {
        for (int i = 0; i < dlg.cbSize->count(); ++i)
            shown.sizes << dlg.cbSize->itemText(i);
        shown.current = dlg.cbSize->currentText();
        const int at = dlg.cbSize->findText(size);
        if (at >= 0 && at != dlg.cbSize->currentIndex()) {
            // The list opened with a click, the size clicked in it a moment later (a release right after the list
            // opened is taken for the end of the click that opened it).
            QTest::mouseClick(dlg.cbSize, Qt::LeftButton);
            QAbstractItemView *list = dlg.cbSize->view();
            EXPECT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 60000));
            const QPoint row = list->visualRect(list->model()->index(at, 0)).center();
            QTest::mouseMove(list->viewport(), row);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row, QApplication::doubleClickInterval() + 100);
            EXPECT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }, 60000));
        }
        EXPECT_EQ(dlg.cbSize->currentText(), size.isEmpty() ? shown.current : size);
        QTest::mouseClick(size.isEmpty() ? dlg.btnCancel : dlg.btnOK, Qt::LeftButton);
    });
    auto *picture = window.findChild<QLabel *>("CapturePRO");
    EXPECT_NE(picture, nullptr);
    if (!picture)
        return shown;
    testing_support::ClickInWindow(*picture, Qt::RightButton, QPoint(10, 10));
    EXPECT_TRUE(QTest::qWaitFor([] { return testing_support::OpenPopupMenu() != nullptr; }, 60000));
    QMenu *pop = testing_support::OpenPopupMenu();
    EXPECT_TRUE(pop && testing_support::ChooseFromMenu(*pop, "Video &Format"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran() && !QApplication::activeModalWidget(); }, 10000));
    return shown;
}

quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The picture the server answers "/" with, as a browser on another computer gets it: the window's loop runs
// meanwhile, since the frame is grabbed there.
QImage ServedPicture(quint16 port)
{
    std::atomic<bool> done{false};
    std::string answer;
    std::thread browser([&] {
        answer = testing_support::LoopbackGet(port);
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 20000));
    browser.join();
    const std::size_t body = answer.find("\r\n\r\n");
    if (!answer.starts_with("HTTP/1.0 200 OK") || body == std::string::npos)
        return {};
    return QImage::fromData(QByteArray::fromStdString(answer.substr(body + 4)), "JPEG");
}

class VigiloFormat : public ::testing::Test {
protected:
    void SetUp() override
    {
        prompts = vigilo_test::InstallOnSyntheticCamera();
        TUserProfile &p = CurrentProfile();
        // The picture server knows its address: no look-up, no box.
        p.IPAddress = "127.0.0.1";
        p.IPLookupHost.clear();
        p.LocalIPPort = FreePort();
    }
    void Start()
    {
        window = std::make_unique<TVigiloWindow>(std::vector<std::string>{});
        joins = JoinVigiloWindow(*window);
        ASSERT_TRUE(vigilo_test::ShowAndStart(*window));
        ASSERT_TRUE(IsCameraConnected());
    }
    void TearDown() override
    {
        joins = {};
        window.reset();
        prompts.reset();
    }
    // Fast Cam switched on from the Tools menu.
    void FastCamOn()
    {
        ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window->menuBar(), "&Tools", "F&ast Cam On/Off"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->Action("actToolsFastCam")->isChecked(); }, 60000));
    }

    std::unique_ptr<testing_support::ScriptedPrompter> prompts;
    std::unique_ptr<TVigiloWindow> window;
    TVigiloJoins joins;
};

} // namespace

// 640 x 480 chosen used to be kept by the dialog while the synthetic camera went on at 320 x 240.
TEST_F(VigiloFormat, TheSizeChosenIsTheSizeOfThePictures)
{
    Start();
    EXPECT_EQ(window->PreviewImage().size(), QSize(320, 240)) << "the camera's own size in a new profile";
    const TFormatShown first = ChooseVideoFormat(*window, "640 x 480");
    EXPECT_EQ(first.sizes, (QStringList{"160 x 120", "320 x 240", "640 x 480"}));
    EXPECT_EQ(first.current, "320 x 240");

    EXPECT_TRUE(QTest::qWaitFor([&] { return window->PreviewImage().size() == QSize(640, 480); }, 60000))
        << "the live picture is " << window->PreviewImage().width() << " wide";
    EXPECT_EQ(window->PanelText(4), "Camera connected is Synthetic camera") << "not still connecting";
    FastCamOn();
    EXPECT_EQ(ServedPicture(static_cast<quint16>(CurrentProfile().LocalIPPort)).size(), QSize(640, 480));
    EXPECT_EQ(ChooseVideoFormat(*window, {}).current, "640 x 480");
    EXPECT_EQ(QSize(CurrentProfile().ResX, CurrentProfile().ResY), QSize(640, 480)) << "the next start's size";
    SaveRendering(window->grab().toImage(), "vigilo_window_640x480");

    // Back to the smallest: the server's next picture follows.
    ChooseVideoFormat(*window, "160 x 120");
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->PreviewImage().size() == QSize(160, 120); }, 60000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return ServedPicture(static_cast<quint16>(CurrentProfile().LocalIPPort)).size() == QSize(160, 120); },
        5000));
}

// A camera whose driver lists 640 x 480 but answers every request with 320 x 240: the size asked of the driver is
// the one chosen, the box says the camera kept its size, and the pictures, the dialog and the profile follow the
// size the camera gives.
TEST_F(VigiloFormat, ACameraThatKeepsItsSizeIsNamedAndItsSizeIsShown)
{
    auto kernel = std::make_unique<testing_support::FakeV4l2Kernel>();
    testing_support::FakeV4l2Kernel &driver = *kernel;
    testing_support::FakeCamera desk{.Path = "/dev/video0", .Card = "Desk Cam"};
    desk.Sizes = {{320, 240}, {640, 480}};
    desk.Answers = {320, 240};
    driver.Cameras = {desk};
    CaptureHooks().Device = MakeCaptureDevice(std::move(kernel));
    CurrentProfile().DeviceName = "Desk Cam";
    CurrentProfile().Preview = false; // the made-up driver sends frames only when the test gives them
    Start();
    const std::vector<QSize> askedBefore = driver.Cameras[0].Asked;

    prompts->expect({.caption = "Video Format",
                    .text = "The camera gives pictures of 320 x 240, not the 640 x 480 asked for.",
                    .icon = plat::MsgIcon::Information});
    EXPECT_EQ(ChooseVideoFormat(*window, "640 x 480").current, "320 x 240");
    EXPECT_TRUE(prompts->finished());
    std::vector<QSize> asked = driver.Cameras[0].Asked;
    asked.erase(asked.begin(), asked.begin() + static_cast<std::ptrdiff_t>(askedBefore.size()));
    EXPECT_EQ(asked, std::vector<QSize>{QSize(640, 480)});
    EXPECT_EQ(Capture().FrameSize(), QSize(320, 240));
    EXPECT_EQ(ChooseVideoFormat(*window, {}).current, "320 x 240");
    EXPECT_EQ(QSize(CurrentProfile().ResX, CurrentProfile().ResY), QSize(320, 240));

    driver.Cameras[0].Frames.push_back(std::string(320 * 240 * 2, '\x80'));
    FastCamOn();
    EXPECT_EQ(ServedPicture(static_cast<quint16>(CurrentProfile().LocalIPPort)).size(), QSize(320, 240));
}
