// The about box, the tips window and the mail settings on screen (offscreen): the splash closing on a click, the
// info box scrolling its text, Alt+V, the tips' buttons and stored choice, the mail settings' edits; each window
// is saved as a picture under the build folder.
#include "foundation/tests/Rendered.h"
#include "foundation/uOptionStore.h"
#include "objects/uMyyForms.h"
#include "testing/TestEnv.h"
#include "writer/shared/u3FormTips.h"
#include "writer/shared/u3abouts.h"
#include "writer/shared/u3email.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// No file is there, so the box finds no version record and its label keeps the default "3.0".
const std::string kNoProgram = "/nonexistent/program";

TEST(AboutBox, SplashShowsThePictureAndClosesOnAClick)
{
    // The second argument chooses the look: false gives the splash with its picture and no button,
    // true the plain look the other two tests use.
    TFabout splash(kNoProgram, false);
    splash.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
    EXPECT_TRUE(splash.Image2->isVisible());
    EXPECT_FALSE(splash.BOk->isVisible());
    EXPECT_FALSE(splash.Shape1->isVisible());
    EXPECT_EQ(splash.labelv->text(), "3.0");
    SaveRendering(splash.grab().toImage(), "about-splash");

    // A click on the product logo of the splash closes it rather than scrolling.
    QTest::mouseClick(splash.ImagePellio, Qt::LeftButton);
    EXPECT_FALSE(splash.isVisible());
    // The click must not have started the scroll timer on a window that is already hidden.
    EXPECT_FALSE(splash.Timer1.isActive());
}

TEST(AboutBox, InfoBoxScrollsItsTextAfterALogoClick)
{
    TFabout box(kNoProgram, true);
    box.ShowAsInfoBox();
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_TRUE(box.BOk->isVisible());
    EXPECT_TRUE(box.Shape1->isVisible());
    EXPECT_FALSE(box.Image2->isVisible());

    QTest::mouseClick(box.ImageCorvane, Qt::LeftButton);
    ASSERT_TRUE(box.isVisible()) << "the press on a logo must not reach the box, which closes on a click";
    EXPECT_TRUE(box.Timer1.isActive());
    EXPECT_EQ(box.Timer1.interval(), 18);
    EXPECT_FALSE(box.ImagePellio->isVisible());
    // Calls the timer's handler directly instead of waiting for its 18 ms ticks. At two pixels a
    // step, 48 steps move the text up by 96 pixels, far enough for it to be seen in the picture.
    for (int i = 0; i < 8 * 6; ++i)
        box.Timer1Timer();
    const QImage shot = box.grab().toImage();
    SaveRendering(shot, "about-scrolling");
    // Counts dark pixels within Image4's area only, so labels elsewhere in the box cannot make the
    // check pass.
    EXPECT_GT(DarkPixels(shot, box.Image4->geometry()), 50) << "text scrolls through the picture area";

    // To its end: the timer stops and the logo is back.
    for (int i = 0; i < 1000 && box.Timer1.isActive(); ++i)
        box.Timer1Timer();
    // The loop above stops after 1000 steps at the latest, so a timer that never ended would fail
    // here rather than hang.
    EXPECT_FALSE(box.Timer1.isActive());
    EXPECT_TRUE(box.ImagePellio->isVisible());

    QTest::mouseClick(box.BOk, Qt::LeftButton);
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_FALSE(box.isVisible());
}

TEST(AboutBox, AltVShowsTheHiddenPictureUntilReleased)
{
    TFabout box(kNoProgram, true);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // Alt is held down throughout; V goes down and up.
    const auto key = [&box](QEvent::Type type, int k) {
        // Each event carries the Alt modifier, because V counts only with Alt held. It is sent
        // straight to the box, whichever child has the focus, and is handled before sendEvent
        // returns, so it can live on the stack.
        QKeyEvent e(type, k, Qt::AltModifier);
        QApplication::sendEvent(&box, &e);
    };
    // Pressing Alt by itself does not count. The first V raises the count to one and shows
    // nothing, the second shows the picture, and the release of V hides it though Alt is still
    // down.
    key(QEvent::KeyPress, Qt::Key_Alt);
    key(QEvent::KeyPress, Qt::Key_V);
    key(QEvent::KeyRelease, Qt::Key_V);
    EXPECT_FALSE(box.ImageOx->isVisible());
    key(QEvent::KeyPress, Qt::Key_V);
    EXPECT_TRUE(box.ImageOx->isVisible());
    key(QEvent::KeyRelease, Qt::Key_V);
    EXPECT_FALSE(box.ImageOx->isVisible());
    key(QEvent::KeyPress, Qt::Key_V);
    EXPECT_FALSE(box.ImageOx->isVisible()) << "a third Alt+V no longer shows it";
}

TEST(TipsWindow, SplashWithTipsAndTheChoiceStored)
{
    auto form = ShowTipsWindow("First tip about pages.\r\nSecond tip about links.\r\n");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->windowTitle(), "Loading in progress");
    EXPECT_EQ(form->Header->text(), "Welcome to Quillmere!");
    EXPECT_TRUE(form->ShowAtStart->isChecked());
    EXPECT_TRUE(form->Next->isEnabled());
    const QString first = form->TipText->text();
    // The opening tip is picked at random, so either one is right.
    EXPECT_TRUE(first == "First tip about pages." || first == "Second tip about links.") << first.toStdString();
    // Fixes the next pick at index 1, so the click has one predictable result whichever tip came
    // first.
    form->Model.Random = [](int) { return 1; };
    QTest::mouseClick(form->Next, Qt::LeftButton);
    EXPECT_EQ(form->TipText->text(), "Second tip about links.");
    SaveRendering(form->grab().toImage(), "tips");

    form->ShowAtStart->setChecked(false);
    QTest::mouseClick(form->CloseBtn, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ReadOption("tipOfTheDay"), "0");
}

TEST(TipsWindow, NoTipsLeavesNextDisabled)
{
    TTipForm form;
    bool helped = false;
    // F1 reaches the window's help through this callback, which the owner sets; the flag records
    // the call.
    form.ShowDialogHelp = [&helped] { helped = true; };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.TipText->text(), "No tips available !");
    EXPECT_FALSE(form.Next->isEnabled());
    QTest::keyClick(&form, Qt::Key_F1);
    EXPECT_TRUE(helped);
    QTest::mouseClick(form.CloseBtn, Qt::LeftButton);
    // The check box was not touched, so closing stores its ticked state as "1".
    EXPECT_EQ(ReadOption("tipOfTheDay"), "1");
}

TEST(MailSettings, EditsShowAndStoreTheOptions)
{
    // Written before the dialog exists, as it fills its edits from the stored options.
    WriteOption("email1", "jane@example.com");
    WriteOption("smtp1", "mail.example.com");
    {
        TFemail dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.windowTitle(), "Email configuration");
        EXPECT_EQ(dialog.Email->text(), "jane@example.com");
        EXPECT_EQ(dialog.Esmtp->text(), "mail.example.com");
        SaveRendering(dialog.grab().toImage(), "email-settings");
        dialog.Email->setText("changed@example.com");
        // Leaves without Button1, the one path here that writes the options, so the changed text
        // is dropped with the dialog.
        dialog.reject(); // closed without "&Ok"
    }
    EXPECT_EQ(ReadOption("email1"), "jane@example.com");
    {
        TFemail dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Both edits are stored on one click, the emptied one as empty text.
        dialog.Email->clear();
        dialog.Esmtp->setText("smtp.other.example");
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(ReadOption("email1"), "");
    EXPECT_EQ(ReadOption("smtp1"), "smtp.other.example");
}

TEST(MailSettings, FormButtonAsksForThemFirst)
{
    // Puts the dialog behind MailSettings().Ask, the hook through which other code asks for the
    // settings without knowing the window.
    InstallMailSettingsDialog();
    ASSERT_TRUE(MailSettings().Ask);
    // Ask blocks until its modal dialog closes, so the answer has to be queued beforehand. The
    // zero timer fires inside the dialog's own event loop, finds it as the active modal widget,
    // fills it in and clicks the button, which lets Ask return.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TFemail *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->Esmtp->setText("mail.example.com");
        dialog->Email->setText("jane@example.com");
        QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    });
    MailSettings().Ask();
    EXPECT_EQ(ReadOption("email1"), "jane@example.com");
    EXPECT_EQ(ReadOption("smtp1"), "mail.example.com");
}

} // namespace
