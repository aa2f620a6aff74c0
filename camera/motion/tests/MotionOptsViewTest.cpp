// The security camera options dialog on screen: its boxes carry every setting there and back, a mouse drag on
// the picture stores the watch area and draws it in red, the sound button asks for a wave file, and the wizard
// walks its pages with Next held back until a server is typed and a Cancel that asks first.
#include "camera/motion/MotionOptsView.h"
#include "camera/profiles/FtpServerList.h"

#include "foundation/tests/Rendered.h"
#include "testing/ScriptedPrompter.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace cam;

namespace {

// Drives the real dialog with simulated keys and mouse clicks and reads the outcome from its
// boxes, its drawing and the settings it stores. The usual path is LoadFrom to fill the form, some
// input, then StoreTo into a settings object that is compared. The same form class runs in two
// modes, as tabs or as wizard pages, and both share the watch area widget. Tests that drag need a
// picture set and the window shown first, and questions to the user are answered by a script
// queued before the click that asks them.
QImage Picture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 40));
    return picture;
}

// Positions are relative to the widget, and the events go straight to it, so a drag may end beyond
// the picture. The halfway move makes the widget handle an unfinished drag before the final point
// arrives.
void Drag(QWidget *on, QPoint from, QPoint to)
{
    QTest::mousePress(on, Qt::LeftButton, {}, from);
    QTest::mouseMove(on, (from + to) / 2);
    QTest::mouseMove(on, to);
    QTest::mouseRelease(on, Qt::LeftButton, {}, to);
}

// Leaves some room around pure red. The test picture's own colour, 40, 90, 40, fails on its red
// part alone.
bool IsRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

} // namespace

TEST(MotionOptsViewTest, EverySettingGoesIntoItsBoxAndComesBackOnStore)
{
    TMotionSettings in("\\Software\\Test\\MotionView", 2);
    // The numbers lie inside their boxes' ranges, such as 7 within 0 to 30 and 33 within 1 to 999,
    // so no box alters them on the way. The zero picture count shows that a zero is carried as a
    // value and not replaced.
    in.Threshold = 7, in.ActionDelay = 33, in.RecordTime = 0;
    in.PlaySound = false, in.Upload = true, in.Email = false, in.EmailAttachImage = true;
    in.SoundFile = "/sounds/bell.wav";
    in.EmailHost = "mail.example.test", in.EmailSubject = "Motion!", in.EmailTo = "me@example.test";
    in.EmailMessage = "line one\nline two";
    in.EmailUser = "camera@example.test", in.EmailPassword = ScramblePassword("mail secret");
    in.EmailCAFile = "/home/me/home-authority.pem", in.EmailCertificate = "AB:CD:EF";
    in.WatchAreaLeft = 4, in.WatchAreaTop = 6, in.WatchAreaRight = 80, in.WatchAreaBottom = 60;

    TMotionOptsFrm form(TMotionOptsFrm::kNormalMode);
    form.LoadFrom(in);
    EXPECT_EQ(form.windowTitle(), "Security Camera Options");
    ASSERT_NE(form.Tabs, nullptr);
    ASSERT_EQ(form.Tabs->count(), 3);
    EXPECT_EQ(form.Tabs->tabText(0), "General");
    EXPECT_EQ(form.Tabs->tabText(1), "Email");
    EXPECT_EQ(form.Tabs->tabText(2), "Watch Area");
    EXPECT_EQ(form.Threshold->value(), 7);
    EXPECT_EQ(form.Host->text(), "mail.example.test");
    // The log-in in the clear for its owner, the password's box hiding what is typed.
    EXPECT_EQ(form.MailUser->text(), "camera@example.test");
    EXPECT_EQ(form.MailPassword->text(), "mail secret");
    EXPECT_EQ(form.MailPassword->echoMode(), QLineEdit::Password);
    // The trusted certificate is shown, not typed: only Send Test Mail trusts one.
    EXPECT_EQ(form.MailCertificate->text(), "AB:CD:EF");
    EXPECT_TRUE(form.MailCertificate->isReadOnly());
    EXPECT_TRUE(form.ForgetMailCertificate->isEnabled());

    // A separate object receives the values, so the input stays unchanged for the comparison and
    // for the reloads further down.
    TMotionSettings out("\\Software\\Test\\MotionView", 2);
    form.StoreTo(out);
    // The first entry spells out std::tuple and so fixes the element type; the braced entries
    // after it convert to that type.
    for (const auto &[name, a, b] : {std::tuple{"Threshold", in.Threshold, out.Threshold},
                                     {"ActionDelay", in.ActionDelay, out.ActionDelay},
                                     {"RecordTime", in.RecordTime, out.RecordTime},
                                     {"WatchAreaLeft", in.WatchAreaLeft, out.WatchAreaLeft},
                                     {"WatchAreaTop", in.WatchAreaTop, out.WatchAreaTop},
                                     {"WatchAreaRight", in.WatchAreaRight, out.WatchAreaRight},
                                     {"WatchAreaBottom", in.WatchAreaBottom, out.WatchAreaBottom}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(a, b);
    }
    // Attaching the image stays on while mail itself is off: the form keeps the two switches
    // independent.
    EXPECT_EQ(std::tuple(out.PlaySound, out.Upload, out.Email, out.EmailAttachImage),
              std::tuple(false, true, false, true));
    EXPECT_EQ(std::tuple(out.SoundFile, out.EmailHost, out.EmailSubject, out.EmailTo, out.EmailMessage),
              std::tuple(in.SoundFile, in.EmailHost, in.EmailSubject, in.EmailTo, in.EmailMessage));
    // Without a keyring the password is kept scrambled, as before.
    EXPECT_EQ(out.EmailUser, "camera@example.test");
    EXPECT_EQ(out.EmailPassword, ScramblePassword("mail secret"));
    EXPECT_EQ(std::tuple(out.EmailCAFile, out.EmailCertificate), std::tuple(in.EmailCAFile, in.EmailCertificate));

    // Forget drops the trusted certificate, and so does another server name typed in: a trust is one server's.
    for (const bool retype : {false, true}) {
        SCOPED_TRACE(retype ? "another server" : "Forget");
        // Loaded afresh in each round, because the round before has emptied the certificate box
        // and disabled the Forget button.
        form.LoadFrom(in);
        if (retype) {
            // One typed letter is enough to count as another server. It comes as a key press
            // because LoadFrom fills this box too, and that must leave the certificate in place,
            // as checked further up.
            form.Host->setFocus();
            QTest::keyClick(form.Host, Qt::Key_X);
        } else {
            QTest::mouseClick(form.ForgetMailCertificate, Qt::LeftButton);
        }
        EXPECT_EQ(form.MailCertificate->text(), QString());
        EXPECT_FALSE(form.ForgetMailCertificate->isEnabled());
        // In the first round the output still holds the certificate from the earlier store, so
        // StoreTo has to write the empty text over it and not skip it.
        form.StoreTo(out);
        EXPECT_EQ(out.EmailCertificate, "");
    }
}

TEST(MotionOptsViewTest, TheBoxesKeepTheirRanges)
{
    // The delay is 1 to 999 and the picture count 0 to 20: what lies outside is held at the edge.
    TMotionOptsFrm form(TMotionOptsFrm::kNormalMode);
    const struct {
        QSpinBox *box;
        int typed, kept;
    } cases[] = {
        {form.ActionDelay, 0, 1}, {form.ActionDelay, 5000, 999}, {form.RecordTime, 25, 20}, {form.RecordTime, -3, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // QSpinBox::setValue limits the value to the box's range, so reading it back shows both
        // ends: 5000 comes back as 999 and -3 as 0.
        c.box->setValue(c.typed);
        EXPECT_EQ(c.box->value(), c.kept);
    }
    EXPECT_EQ(form.Threshold->minimum(), 0);
    EXPECT_EQ(form.Threshold->maximum(), 30);
}

TEST(MotionOptsViewTest, ADragOnThePictureStoresTheWatchAreaAndDrawsItInRed)
{
    TMotionOptsFrm form(TMotionOptsFrm::kNormalMode);
    TMotionSettings s("\\Software\\Test\\MotionView", 2);
    form.LoadFrom(s);
    // The picture's size is the limit for the stored area. A drag to 400, 300 is therefore held at
    // 320, 240, while points inside are stored as they were clicked, one widget pixel to one
    // picture pixel.
    form.SetPicture(Picture(320, 240));
    // The watch area sits on the third tab, which must be the current one for the widget to be
    // visible when the mouse events and the drawing come.
    form.Tabs->setCurrentIndex(2);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    const struct {
        const char *what;
        QPoint from, to;
        TWatchArea stored;
    } cases[] = {
        {"a plain drag", {30, 40}, {200, 150}, {30, 40, 200, 150}},
        {"dragged back up", {200, 150}, {30, 40}, {30, 40, 200, 150}},
        {"past the picture's corner", {250, 200}, {400, 300}, {250, 200, 320, 240}},
        {"three pixels wide near the corner", {1, 1}, {4, 90}, {1, 1, 10, 90}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Drag(form.WatchArea, c.from, c.to);
        // The release ends the drag even when it happens outside the picture; otherwise later
        // mouse moves would go on changing the area.
        EXPECT_FALSE(form.WatchArea->Dragging());
        form.StoreTo(s);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments. In the last case the right edge rises from 4 to 10, the same coordinate
        // minimum as in WatchAreaFromDrag.
        EXPECT_EQ((TWatchArea{s.WatchAreaLeft, s.WatchAreaTop, s.WatchAreaRight, s.WatchAreaBottom}), c.stored);
    }
    // The loop ended on a narrow area in the corner, so a wide one is drawn again. The sample at
    // 30, 90 then lies on its left side, between 40 and 150, and the one at 100, 40 on its top
    // side, between 30 and 200.
    Drag(form.WatchArea, {30, 40}, {200, 150});
    const QImage drawn = form.WatchArea->grab().toImage();
    EXPECT_TRUE(IsRed(drawn.pixel(30, 90)));   // the left edge
    EXPECT_TRUE(IsRed(drawn.pixel(100, 40)));  // the top edge
    EXPECT_FALSE(IsRed(drawn.pixel(100, 90))); // inside: the picture
    EXPECT_FALSE(IsRed(drawn.pixel(10, 10)));  // outside
    SaveRendering(form.grab().toImage(), "camera_security_options");
}

TEST(MotionOptsViewTest, TheSoundButtonAsksForAWaveFileAndACancelKeepsTheOldOne)
{
    testing_support::ScriptedPrompter prompter;
    TMotionOptsFrm form(TMotionOptsFrm::kNormalMode);
    TMotionSettings s("\\Software\\Test\\MotionView", 2);
    s.SoundFile = "/sounds/old.wav";
    form.LoadFrom(s);
    // The answers are used in the order they are queued: the first click gets a file, and the
    // second gets an empty list, which stands for a cancelled file dialog.
    prompter.expect({.kind = testing_support::ScriptedPrompter::Kind::Files, .filesAnswer = {"/sounds/new.wav"}});
    prompter.expectFiles({});
    QTest::mouseClick(form.SoundButton, Qt::LeftButton);
    form.StoreTo(s);
    EXPECT_EQ(s.SoundFile, "/sounds/new.wav");
    QTest::mouseClick(form.SoundButton, Qt::LeftButton);
    form.StoreTo(s);
    EXPECT_EQ(s.SoundFile, "/sounds/new.wav");
    // Both queued answers were used, so the second click did ask and the kept name is not just the
    // result of a dead button.
    EXPECT_TRUE(prompter.finished());
}

TEST(MotionOptsViewTest, TheWizardWaitsForAServerThenWalksToFinish)
{
    TMotionOptsFrm form(TMotionOptsFrm::kWizardMode);
    TMotionSettings s("\\Software\\Test\\MotionView", 2);
    // An empty host makes the wizard start with Next disabled. The recipient is filled in so that
    // its arrival on the second page can be checked.
    s.EmailHost.clear();
    s.EmailTo = "you@example.com";
    form.LoadFrom(s);
    form.SetPicture(Picture(160, 120));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), "Security Camera Wizard");
    // The wizard has no tab widget at all, so code that works in both modes must not use Tabs
    // without a check.
    EXPECT_EQ(form.Tabs, nullptr);
    EXPECT_FALSE(form.OkButton->isVisible());
    EXPECT_TRUE(form.CancelButton->isVisible());

    // Page, Back enabled, Next enabled, Next's caption, after each step.
    auto state = [&] {
        // The stacked widget counts from zero, so one is added to give page numbers 1 to 3. The
        // widgets are read at each call, so one lambda serves after each step.
        return std::tuple(form.WizardPages->currentIndex() + 1, form.BackButton->isEnabled(),
                          form.NextButton->isEnabled(), form.NextButton->text().toStdString());
    };
    EXPECT_EQ(state(), std::tuple(1, false, false, std::string("&Next >")));
    // Next becomes enabled from the typing alone, while the focus is still in the box.
    QTest::keyClicks(form.WizardHost, "smtp.example.test");
    EXPECT_EQ(state(), std::tuple(1, false, true, std::string("&Next >")));
    SaveRendering(form.grab().toImage(), "camera_security_wizard");
    // The links on the first page say where each mail program keeps its server's name.
    auto *intro = form.findChild<QLabel *>("WizardIntro");
    ASSERT_NE(intro, nullptr);
    for (const auto &[link, hint] :
         {std::pair{"netscape", "Netscape users see menu Edit > Preferences > Mail & Newsgroups > Mail Servers"},
          {"outlook", "MS Outlook users see menu Tools > Accounts > Mail > Servers > (Account Name) > Properties"},
          {"eudora", "Eudora users see menu Tools > Options > Sending Mail > SMTP Server"}}) {
        // The signal is emitted directly, which spares finding each link's place in the label. The
        // hint is set within the emit, so it can be read at once.
        emit intro->linkActivated(link);
        EXPECT_EQ(form.WizardHint->text().toStdString(), hint);
    }
    QTest::mouseClick(form.NextButton, Qt::LeftButton);
    EXPECT_EQ(state(), std::tuple(2, true, true, std::string("&Next >")));
    EXPECT_EQ(form.WizardRecipient->text(), "you@example.com");
    form.WizardRecipient->setText("guard@example.test");
    QTest::mouseClick(form.NextButton, Qt::LeftButton);
    EXPECT_EQ(state(), std::tuple(3, true, true, std::string("&Finish")));
    // Going back from the last page must also turn the caption from Finish to Next again and keep
    // the dialog open.
    QTest::mouseClick(form.BackButton, Qt::LeftButton);
    EXPECT_EQ(state(), std::tuple(2, true, true, std::string("&Next >")));
    EXPECT_TRUE(form.isVisible());
    QTest::mouseClick(form.NextButton, Qt::LeftButton);
    // The drag has to wait for the third page, where the watch area is shown. Its points lie
    // inside the 160 by 120 picture, so they are stored unchanged.
    Drag(form.WatchArea, {20, 20}, {100, 80});
    QTest::mouseClick(form.NextButton, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);

    // Storing works after the dialog has closed, since the boxes still hold their contents. In
    // this mode the host and the recipient come from the wizard's own boxes.
    form.StoreTo(s);
    EXPECT_EQ(s.EmailHost, "smtp.example.test");
    EXPECT_EQ(s.EmailTo, "guard@example.test");
    EXPECT_EQ((TWatchArea{s.WatchAreaLeft, s.WatchAreaTop, s.WatchAreaRight, s.WatchAreaBottom}),
              (TWatchArea{20, 20, 100, 80}));
}

TEST(MotionOptsViewTest, CancellingTheWizardAsksFirstAndNoKeepsItOpen)
{
    testing_support::ScriptedPrompter prompter;
    TMotionOptsFrm form(TMotionOptsFrm::kWizardMode);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Both answers must be queued before the first click, as the question is asked while the click
    // is being handled. This one is also checked for its caption and its Yes and No buttons.
    prompter.expect({.caption = "Security Camera Wizard",
                     .text = TMotionWizard::CancelQuestion(),
                     .buttons = plat::MsgButtons::YesNo,
                     .result = plat::IdNo});
    prompter.expect({.text = TMotionWizard::CancelQuestion(), .result = plat::IdYes});
    QTest::mouseClick(form.CancelButton, Qt::LeftButton);
    // After No the dialog remains usable, so the same button can ask a second time.
    EXPECT_TRUE(form.isVisible());
    QTest::mouseClick(form.CancelButton, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_TRUE(prompter.finished());

    // The options dialog itself closes on Cancel without a question.
    TMotionOptsFrm options(TMotionOptsFrm::kNormalMode);
    // The script is used up by now, so no answer is waiting for a further question.
    options.show();
    QTest::mouseClick(options.CancelButton, Qt::LeftButton);
    EXPECT_FALSE(options.isVisible());
}
