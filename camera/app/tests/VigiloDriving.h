// Driving Vigilo's dialogs in tests the way the user does: a dialog that a menu item runs in its own loop is met
// when it shows, a tab chosen and a box retyped with the mouse and the keys, FTP Settings confirmed with OK, and
// security mode's alert raised by a moving camera.
#pragma once

#include "camera/app/VigiloProgram.h"
#include "camera/app/VigiloFeatures.h"
#include "camera/app/VigiloWindow.h"
#include "camera/capture/CaptureCommands.h"
#include "camera/capture/CaptureDevice.h"
#include "camera/options/OptionsView.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/tests/CameraTestSupport.h"
#include "camera/options/UploadOptionsView.h"
#include "camera/profiles/UserProfileUnit.h"
#include "platform/Services.h"
#include "testing/ScriptedPrompter.h"
#include "testing/WidgetEvents.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vigilo_test {

// The program installed as its main installs it, its profile on the synthetic camera, connected at the start with
// the live picture on and an FTP server named (no first-run wizard). The prompter returned is made after the
// program's own, so that a question the test does not expect fails it.
inline std::unique_ptr<testing_support::ScriptedPrompter> InstallOnSyntheticCamera()
{
    cam::InstallVigiloProgram(plat::services(), true);
    auto prompts = std::make_unique<testing_support::ScriptedPrompter>();
    cam::TUserProfile &p = cam::CurrentProfile();
    p.DeviceName = "Synthetic camera";
    p.ConnectAtStart = true;
    p.Preview = true;
    p.SetFTPServer("ftp.example.test");
    return prompts;
}

// Shows Window and waits for its start work (the first-run wizard, the camera's connection), which runs after its
// first paint: later on a busy machine. False when it did not run within ten seconds.
inline bool ShowAndStart(cam::TVigiloWindow &window)
{
    window.show();
    return QTest::qWaitFor([&] { return window.StartTag() == 1; }, 10000);
}

// Runs Act on the modal dialog of type T once it shows: a menu item's dialog runs its own loop.
template <class T> inline void WhenShown(std::function<void(T &)> act, bool &ran)
{
    auto *poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act), &ran] {
        auto *dialog = dynamic_cast<T *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        ran = true;
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        QApplication::processEvents();
        act(*dialog);
    });
    poll->start();
}

// The tab of Tabs that holds Field, chosen with the mouse.
inline void ShowTabOf(QTabWidget &tabs, QWidget *field)
{
    for (int i = 0; i < tabs.count(); ++i)
        if (tabs.widget(i)->isAncestorOf(field))
            QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(i).center());
    EXPECT_TRUE(QTest::qWaitFor([field] { return field->isVisible(); }, 60000));
}

// A click into the box, its text replaced by typing, Tab to leave it.
inline void Retype(QLineEdit *edit, const QString &text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    // The box takes the keys once it has the focus the click gave it.
    ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 60000));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// Letters as the keyboard of their own layout sends them into Widget: a press and a release carrying each letter,
// capitals with Shift (QTest::keyClicks carries Latin-1 only).
inline void TypeLetters(QWidget *widget, const QString &letters)
{
    for (const QChar ch : letters) {
        const auto key = ch == ' ' ? Qt::Key_Space : static_cast<Qt::Key>(ch.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(ch), ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

// Box shown (its tab chosen with the mouse when it is on one), clicked into and its text replaced by Letters typed.
inline void RetypeLetters(QWidget *box, const QString &letters)
{
    for (QWidget *w = box->parentWidget(); w; w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            ShowTabOf(*tabs, box);
            break;
        }
    auto *area = qobject_cast<QAbstractScrollArea *>(box);
    QTest::mouseClick(area ? area->viewport() : box, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, 60000));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    TypeLetters(box, letters);
}

// The synthetic camera as the profile's, moving in every frame (enough for an alert at threshold 15), and the FTP
// upload off: where security mode's tests start.
inline void MovingCameraWithoutUpload()
{
    auto *synthetic = dynamic_cast<cam::TSyntheticDevice *>(cam::CaptureHooks().Device.get());
    ASSERT_NE(synthetic, nullptr);
    synthetic->MotionPerFrame = 60;
    cam::TUserProfile &p = cam::CurrentProfile();
    p.DeviceName = "Synthetic camera";
    p.FTPUploadEnable = false;
}

// Security mode switched on: its count-down ended and its detection ticked until the motion raised the alert.
inline bool TickUntilAlert(cam::TVigiloFeatures &f)
{
    f.Security.TimerCountDownTimer();
    for (int tick = 0; tick < 4 && !f.Security.AlertActive; ++tick)
        f.Security.TimerTimer();
    return f.Security.AlertActive;
}

// FTP Settings from the Settings menu; Edit runs on its upload page, then OK (or Cancel) with the mouse.
inline void EditFtpSettings(cam::TVigiloWindow &window, const std::function<void(cam::TUploadOptionsFrm &)> &edit,
                            bool ok = true)
{
    bool ran = false;
    WhenShown<cam::TOptionsDlg>(
        [&](cam::TOptionsDlg &dialog) {
            auto *page = dynamic_cast<cam::TUploadOptionsFrm *>(dialog.Page());
            if (page)
                edit(*page);
            QTest::mouseClick(ok ? dialog.btnOk : dialog.btnCancel, Qt::LeftButton);
        },
        ran);
    ASSERT_TRUE(testing_support::ChooseFromMenuBar(*window.menuBar(), "&Settings", "F&TP Settings"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran && !QApplication::activeModalWidget(); }, 20000));
}

// Case's bytes written to a file of its name in Folder; the file's path.
inline std::string WriteUnreadableProfile(const QString &folder, const camera_test::TUnreadableProfile &c)
{
    QFile f(folder + "/" + c.Name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.Bytes);
    return f.fileName().toStdString();
}

// After Window refused to open File (bytes Bytes): the profile in use is still InUse with the server
// "ftp.example.test" and its upload on every hour, the events name File once, and File is left as it was.
inline void ExpectProfileKept(cam::TVigiloWindow &window, const std::string &inUse, const std::string &file,
                              const QByteArray &bytes)
{
    cam::TUserProfile &p = cam::CurrentProfile();
    EXPECT_EQ(p.FileName(), inUse);
    EXPECT_EQ(p.FTPServer(), "ftp.example.test");
    EXPECT_EQ(cam::CurrentServerRecord().Location, "ftp.example.test");
    EXPECT_TRUE(window.Action("actToolsFTPToggle")->isChecked());
    EXPECT_TRUE(window.Uploader.FtpUploadOn);
    EXPECT_TRUE(window.Timer.TimerMain.enabled());
    EXPECT_EQ(window.Timer.TimerMain.interval(), 3600 * 1000);
    EXPECT_EQ(camera_test::CountLinesContaining(file), 1);
    cam::SaveCurrentProfile();
    EXPECT_EQ(camera_test::FileBytes(QString::fromStdString(file)), bytes) << "the file is left as it was";
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file + ".bad")));
}

} // namespace vigilo_test
