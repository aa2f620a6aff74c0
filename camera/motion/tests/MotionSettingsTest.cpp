// The security settings in the registry: start values on an empty key, stored zeros that stay zero, the value
// form, and the copy between two settings objects.
#include "camera/motion/MotionSettings.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

using namespace cam;

TEST(MotionSettingsTest, AnEmptyKeyGivesTheStartValuesAndSwitchesOff)
{
    TMotionSettings s;
    EXPECT_EQ(s.Threshold, 15);
    EXPECT_EQ(s.ActionDelay, 10);
    EXPECT_EQ(s.RecordTime, 5);
    EXPECT_EQ(s.WatchAreaLeft, 0);
    EXPECT_EQ(s.WatchAreaTop, 0);
    EXPECT_EQ(s.WatchAreaRight, 50);
    EXPECT_EQ(s.WatchAreaBottom, 50);
    EXPECT_FALSE(s.Email);
    EXPECT_FALSE(s.EmailAttachImage);
    EXPECT_FALSE(s.PlaySound);
    EXPECT_FALSE(s.Upload);
    EXPECT_EQ(s.EmailSubject, "VerEda Security Alert!");
    EXPECT_EQ(s.EmailMessage, "Brindle VerEda has detected motion.");
    EXPECT_EQ(s.EmailTo, kPlaceholderRecipient);
    EXPECT_EQ(s.SoundFile, "sysalert.wav");
    EXPECT_TRUE(s.EmailHost.empty());
}

TEST(MotionSettingsTest, StoredValuesZerosIncludedSurviveARestart)
{
    {
        TMotionSettings s;
        s.Threshold = 0;
        s.RecordTime = 0;
        s.ActionDelay = 999;
        s.Upload = true;
        s.EmailHost = "mail.example.com";
        s.WatchAreaRight = 0;
    } // saved at the end
    plat::RegKey key;
    ASSERT_TRUE(key.openKey(kMotionKey, false));
    EXPECT_EQ(key.readString("Threshold"), "0");
    EXPECT_EQ(key.readString("Upload"), "1");
    EXPECT_EQ(key.getValueNames().front(), "ActionDelay");

    TMotionSettings again;
    EXPECT_EQ(again.Threshold, 0);
    EXPECT_EQ(again.RecordTime, 0);
    EXPECT_EQ(again.ActionDelay, 999);
    EXPECT_EQ(again.WatchAreaRight, 0);
    EXPECT_EQ(again.WatchAreaBottom, 50);
    EXPECT_TRUE(again.Upload);
    EXPECT_FALSE(again.Email);
    EXPECT_EQ(again.EmailHost, "mail.example.com");
}

TEST(MotionSettingsTest, AssignCopiesEveryPropertyAndTheStorageKind)
{
    TMotionSettings from("\\Software\\Test\\From", 1);
    from.Threshold = 3;
    from.EmailTo = "a@example.com";
    from.WatchAreaBottom = 77;
    from.Email = false;
    TMotionSettings to("\\Software\\Test\\To", 0);
    to.Assign(from);
    EXPECT_EQ(to.Threshold, 3);
    EXPECT_EQ(to.EmailTo, "a@example.com");
    EXPECT_EQ(to.WatchAreaBottom, 77);
    EXPECT_FALSE(to.Email);
    EXPECT_EQ(to.StorageKind(), 1);
    EXPECT_EQ(&SecuritySettings(), &SecuritySettings());
}

// The mail's texts are kept in the profile's code page, which the hive file writes as the same letters. An older
// build kept them as UTF-8: read again, such a text becomes the code page's bytes where the code page holds its
// letters, and one it cannot hold stays as it was and reaches the mail as its letters. A Windows-1252 text that
// happens to be well-formed UTF-8 only through a control character ("Â€") stays Windows-1252.
TEST(MotionSettingsTest, AnOlderBuildsUtf8MailTextsReadAsTheirLetters)
{
    const struct {
        const char *stored; // the hive's bytes, as an older build or this one wrote them
        std::string kept;   // the field after reading
        const char *mailed; // the mail's UTF-8
    } cases[] = {
        {"Alerte : café crème", "Alerte : caf\xe9 cr\xe8me", "Alerte : café crème"},
        {"Тревога в саду", "Тревога в саду", "Тревога в саду"},
        {"Łódź", "Łódź", "Łódź"},
        {"Alerte : caf\xe9", "Alerte : caf\xe9", "Alerte : café"},
        {"Prix 5\xc2\x80", "Prix 5\xc2\x80", "Prix 5Â€"},
        {"Plain alert", "Plain alert", "Plain alert"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        {
            plat::Registry hive(plat::RegRoot::CurrentUser);
            hive.writeString(kMotionKey, "EmailSubject", c.stored);
        }
        TMotionSettings s;
        EXPECT_EQ(s.EmailSubject, c.kept);
        EXPECT_EQ(MailText(s.EmailSubject), c.mailed);
    }
}
