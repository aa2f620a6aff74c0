// The security mode on the manual timer driver with scripted frames: the change measure, arming, one alert per
// lasting motion with its series of pictures, the end of an alert with or without upload, and the alert mail's
// questions, refusals and one-at-a-time rule.
#include "camera/motion/SecurityMode.h"
#include "camera/profiles/CameraServices.h"
#include "camera/tests/CameraTestSupport.h"
#include "camera/tests/MainTimerFakes.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace cam;

namespace {

QImage Uniform(int w, int h, int grey)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(grey, grey, grey));
    return image;
}

} // namespace

TEST(MotionMeasureTest, TheChangeOfEachCaseIsMeasuredOverTheWholePicturesSize)
{
    struct Case {
        const char *what;
        int w, h, before, after;
        QRect watch;
        std::int64_t measure;
    };
    const Case cases[] = {
        {"no change", 64, 48, 90, 90, QRect(0, 0, 64, 48), 0},
        {"uniform 1", 64, 48, 10, 11, QRect(0, 0, 64, 48), 3},
        {"uniform 7, either direction", 64, 48, 17, 10, QRect(0, 0, 64, 48), 21},
        {"uniform 255", 64, 48, 0, 255, QRect(0, 0, 64, 48), 765},
        {"a quarter of the picture watched", 640, 480, 0, 100, QRect(0, 0, 320, 240), 75},
        {"a small area sees little", 640, 480, 0, 255, QRect(10, 10, 10, 10), 0},
        {"4K without overflow", 3840, 2160, 0, 255, QRect(0, 0, 3840, 2160), 765},
        {"width 0", 0, 48, 0, 255, QRect(0, 0, 64, 48), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MotionMeasure(Uniform(c.w, c.h, c.before), Uniform(c.w, c.h, c.after), c.watch), c.measure);
    }
    // 24-bit frames, and a pair of mixed formats, measure the same as 32-bit ones.
    const QImage a = Uniform(64, 48, 17), b = Uniform(64, 48, 10);
    EXPECT_EQ(MotionMeasure(a.convertToFormat(QImage::Format_RGB888), b.convertToFormat(QImage::Format_RGB888),
                            QRect(0, 0, 64, 48)),
              21);
    EXPECT_EQ(MotionMeasure(a, b.convertToFormat(QImage::Format_RGB888), QRect(0, 0, 64, 48)), 21);
    // Each colour counts on its own, in both formats: only red, then only blue, changing.
    const auto filled = [](QRgb colour, QImage::Format format) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        return image.convertToFormat(format);
    };
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
        EXPECT_EQ(
            MotionMeasure(filled(qRgb(0, 40, 40), format), filled(qRgb(255, 40, 40), format), QRect(0, 0, 64, 48)),
            255);
        EXPECT_EQ(MotionMeasure(filled(qRgb(40, 40, 0), format), filled(qRgb(40, 40, 30), format), QRect(0, 0, 64, 48)),
                  30);
    }
    // Pictures of different sizes are no motion (the camera changed its resolution).
    EXPECT_EQ(MotionMeasure(Uniform(64, 48, 0), Uniform(32, 24, 255), QRect(0, 0, 32, 24)), 0);
}

// One changed pixel, red and blue up by 100, at every place of the last row of frames whose width is no multiple
// of the measure's runs of bytes: in the watched area it counts once in each of its two channels (2; counted in
// one channel, the two would round to 1), outside it not at all, the row's last pixels too.
TEST(MotionMeasureTest, OnePixelCountsInItsOwnChannelsAtEveryPlaceOfTheRow)
{
    struct Case {
        int w;
        QRect watch;
    };
    const Case cases[] = {
        {13, QRect(0, 0, 13, 16)},   {47, QRect(0, 0, 47, 16)},   {97, QRect(0, 0, 97, 16)},
        {203, QRect(0, 0, 203, 16)}, {203, QRect(3, 0, 199, 16)}, {130, QRect(2, 0, 128, 16)},
    };
    for (const Case &c : cases)
        for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
            QImage before(c.w, 16, QImage::Format_RGB32);
            before.fill(qRgb(50, 50, 50));
            const QImage still = before.convertToFormat(format);
            for (int x = 0; x < c.w; ++x) {
                SCOPED_TRACE(testing::Message() << "width " << c.w << ", format " << format << ", x " << x);
                QImage after = before;
                after.setPixel(x, 15, qRgb(150, 50, 150));
                EXPECT_EQ(MotionMeasure(still, after.convertToFormat(format), c.watch),
                          c.watch.contains(x, 15) ? 2 : 0);
            }
        }
}

TEST(WatchRectTest, TheStoredAreaIsClampedToTheFrame)
{
    EXPECT_EQ(WatchRect(5, 5, 638, 478, 640, 480), QRect(5, 5, 633, 473));
    EXPECT_EQ(WatchRect(-20, -1, 9000, 9000, 640, 480), QRect(0, 0, 640, 480));
    EXPECT_TRUE(WatchRect(50, 50, 40, 60, 640, 480).isEmpty());
    EXPECT_TRUE(WatchRect(700, 0, 800, 50, 640, 480).isEmpty());
}

namespace {

class SecurityTest : public cam_test::MainTimerFixture {
protected:
    SecurityTest()
    {
        settings.ActionDelay = 2;
        settings.RecordTime = 5;
        settings.Threshold = 15;
        settings.Upload = true;
        settings.Email = true;
        settings.EmailAttachImage = true;
        settings.PlaySound = false;
        settings.EmailHost = "127.0.0.1:2525";
        settings.EmailTo = "guard@example.com";
        settings.WatchAreaLeft = 0;
        settings.WatchAreaTop = 0;
        settings.WatchAreaRight = 10000;
        settings.WatchAreaBottom = 10000;
        profile.FTPUploadInterval = 5;
        folder = testing_support::testRoot() + "/prog/Security/";
        mode.SecurityFolder = folder;
        mode.Hooks.Now = [this] { return cam_test::ToDateTime(Wall()); };
        mode.Hooks.EnsureCamera = [this] { return Camera; };
        mode.Hooks.GrabFrame = [this] {
            // Moving: every frame differs from the one before by 40 in each channel.
            if (Moving)
                grey = grey == 40 ? 80 : 40;
            return Uniform(80, 60, grey);
        };
        mode.Hooks.UploadFree = [this] { return UploadFree; };
        mode.Hooks.SendFile = [this](const std::string &name) { Sent.push_back(name); };
        mode.Hooks.SendMail = [this](const TAlertMail &mail, std::function<void(bool, const std::string &)> done) {
            Mails.push_back(mail);
            Pending = std::move(done);
            return true;
        };
        ClearRecords();
    }

    int CountLines(const std::string &prefix)
    {
        return static_cast<int>(std::count_if(Events().begin(), Events().end(),
                                              [&](const std::string &l) { return l.starts_with(prefix); }));
    }
    QStringList SeriesFiles()
    {
        return QDir(QString::fromStdString(folder)).entryList({"webcamalert-*.jpg"}, QDir::Files);
    }
    void Arm()
    {
        ASSERT_TRUE(mode.Execute());
        Advance(2000);
        ASSERT_TRUE(mode.Timer.enabled());
    }

    TMotionSettings settings{"\\Software\\Test\\Motion", 1};
    TSecurityMode mode{profile, settings};
    std::string folder;
    bool Camera = true, Moving = false, UploadFree = true;
    int grey = 40;
    std::vector<std::string> Sent;
    std::vector<TAlertMail> Mails;
    std::function<void(bool, const std::string &)> Pending;
};

} // namespace

TEST_F(SecurityTest, ArmingCountsDownThenDetects)
{
    ASSERT_TRUE(mode.Execute());
    EXPECT_TRUE(profile.SecurityOn);
    EXPECT_EQ(profile.WebCamMode, 1);
    Advance(1000);
    Advance(1000);
    EXPECT_EQ(status.Texts, (std::vector<std::string>{"Armimg Security Mode in 2 seconds...|-1",
                                                      "Armimg Security Mode in 1 seconds...|-1",
                                                      "Security Mode Armed and Detecting|13"}));
    Advance(10000); // a still picture raises nothing
    EXPECT_EQ(CountLines("Security:Security Alert"), 0);
    mode.Execute();
    EXPECT_FALSE(mode.Timer.enabled());
    EXPECT_FALSE(profile.SecurityOn);
    EXPECT_EQ(status.Texts.back(), "Security Mode OFF|-1");
}

TEST_F(SecurityTest, LastingMotionGivesOneAlertOneMailAndTheSeriesThenDetectionResumes)
{
    Arm();
    Moving = true;
    Advance(30000);
    EXPECT_EQ(CountLines("Security:Security Alert occurred at "), 1);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(folder + "webcamalert.jpg")));
    EXPECT_EQ(SeriesFiles().size(), 5);
    ASSERT_EQ(Sent.size(), 6u);
    EXPECT_EQ(Sent[0], folder + "webcamalert.jpg");
    ASSERT_EQ(Mails.size(), 1u);
    EXPECT_EQ(Mails[0].Host, "127.0.0.1:2525");
    EXPECT_EQ(Mails[0].To, "guard@example.com");
    EXPECT_EQ(Mails[0].Attachment, folder + "webcamalert.jpg");
    Pending(true, "");
    EXPECT_TRUE(camera_test::HasLine("Security:Security Alert email sent to guard@example.com"));
    // After the series the alert ends and the motion raises the next one.
    Advance(5000);
    EXPECT_EQ(CountLines("Security:Security Alert occurred at "), 2);
    EXPECT_EQ(Mails.size(), 2u);
}

TEST_F(SecurityTest, WithoutUploadTheAlertStillEndsAfterTheSeriesTicksAndSavesNoSeries)
{
    settings.Upload = false;
    settings.Email = false;
    Arm();
    Moving = true;
    Advance(1000);
    ASSERT_TRUE(mode.AlertActive);
    Moving = false;
    Advance(5 * 5000);
    EXPECT_TRUE(mode.AlertActive); // the sixth tick ends it
    Advance(5000);
    EXPECT_FALSE(mode.AlertActive);
    EXPECT_TRUE(mode.Timer.enabled());
    EXPECT_TRUE(SeriesFiles().isEmpty());
    EXPECT_TRUE(Sent.empty());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(folder + "webcamalert.jpg")));
}

TEST_F(SecurityTest, ABusyUploadKeepsThePictureButDoesNotSendIt)
{
    UploadFree = false;
    settings.Email = false;
    Arm();
    Moving = true;
    Advance(1000);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(folder + "webcamalert.jpg")));
    EXPECT_TRUE(Sent.empty());
    EXPECT_EQ(CountLines("Security:Sending Security Mode image"), 0);
}

TEST_F(SecurityTest, OneMailAtATimeAndACancelledQuestionDropsTheMail)
{
    mode.SendAlertEmail();
    ASSERT_EQ(Mails.size(), 1u);
    mode.SendAlertEmail();
    EXPECT_EQ(Mails.size(), 1u);
    EXPECT_TRUE(camera_test::HasLine(":Security alert email busy..."));
    Pending(false, "the server answered 550 no");
    // A mail that did not go is an error in the events and the status line, not only a line among others.
    EXPECT_TRUE(camera_test::HasLine(
        "Security Error:The security alert email could not be sent - SMTP error - the server answered 550 no"));
    ASSERT_FALSE(status.Texts.empty());
    EXPECT_EQ(status.Texts.back(),
              "The security alert email could not be sent - SMTP error - the server answered 550 no|15");

    settings.EmailHost.clear();
    {
        testing_support::ScriptedPrompter prompts;
        prompts.expectInput(std::string()); // an empty answer is asked again
        prompts.expectInput("mail.example.com");
        mode.SendAlertEmail();
        EXPECT_EQ(prompts.seen()[0].caption, " Email Server Name");
        EXPECT_EQ(prompts.seen()[0].text, "Please select the  Email Server Name");
    }
    ASSERT_EQ(Mails.size(), 2u);
    EXPECT_EQ(Mails[1].Host, "mail.example.com");
    EXPECT_TRUE(settings.EmailHost.empty()); // for this mail only
    Pending(true, "");
    {
        testing_support::ScriptedPrompter prompts;
        prompts.expectInput(std::nullopt);
        mode.SendAlertEmail();
    }
    EXPECT_EQ(Mails.size(), 2u);
    EXPECT_TRUE(camera_test::HasLine("Security:Security alert email cancelled"));
    EXPECT_FALSE(mode.MailBusy);
}

// The settings keep the mail's texts in the profile's code page (an older build's UTF-8 where it cannot hold them);
// the mail carries every one of them as its letters, in UTF-8.
TEST_F(SecurityTest, TheMailCarriesTheKeptTextsAsTheirLetters)
{
    settings.EmailHost = "courrier.example.com";
    settings.EmailTo = "garde@example.com";
    settings.EmailFrom = "cam\xe9ra@example.com";
    settings.EmailUser = "Andr\xe9";
    settings.EmailSubject = "Alerte : caf\xe9 \x80 5";
    settings.EmailMessage = "Тревога в саду";
    mode.SendAlertEmail();
    ASSERT_EQ(Mails.size(), 1u);
    EXPECT_EQ(Mails[0].Host, "courrier.example.com");
    EXPECT_EQ(Mails[0].To, "garde@example.com");
    EXPECT_EQ(Mails[0].From, "caméra@example.com");
    EXPECT_EQ(Mails[0].User, "André");
    EXPECT_EQ(Mails[0].Subject, "Alerte : café € 5");
    EXPECT_EQ(Mails[0].Message, "Тревога в саду");
    Pending(true, "");
}

TEST_F(SecurityTest, LosingTheCameraEndsTheModeAndTheTickCounterWraps)
{
    Arm();
    mode.MotionTick = 2000000001u;
    Advance(500);
    EXPECT_EQ(mode.MotionTick, 1u);
    Camera = false;
    Advance(500);
    EXPECT_FALSE(mode.Checked());
    EXPECT_FALSE(mode.Timer.enabled());
    EXPECT_FALSE(profile.SecurityOn);
}

TEST_F(SecurityTest, ADelayOfZeroArmsAtTheFirstTickAndNoCameraRefusesTheSwitch)
{
    Camera = false;
    EXPECT_FALSE(mode.Execute());
    EXPECT_FALSE(mode.Checked());
    Camera = true;
    settings.ActionDelay = 0;
    ASSERT_TRUE(mode.Execute());
    Advance(1000);
    EXPECT_TRUE(mode.Timer.enabled());
}
