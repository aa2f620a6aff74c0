// The alert mail: header values kept to one line, the picture attached, and a whole alert sent through a real
// SMTP server on loopback whose received attachment is the alert picture byte for byte.
#include "camera/motion/AlertMail.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/motion/SecurityMode.h"
#include "camera/tests/CameraTestSupport.h"
#include "testing/NetTestServers.h"
#include "testing/TestEnv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace cam;

// Follows an alert's mail from its settings to the bytes a server receives. One test fills a
// TAlertMail by hand and runs it through MakeAlertMail and BuildSmtpData, so the text can be
// checked without a connection. The others make TSecurityMode raise the alert itself, with
// SendAlertMail set as its mail hook and a local test server at the far end. Such a mail is sent
// while the event loop runs, so these tests must process events until MailBusy clears before they
// read the server's mails or the events list.
TEST(AlertMailTest, HeaderValuesLoseLineBreaksAndThePictureIsAttached)
{
    const std::string picture = testing_support::testRoot() + "/alert.jpg";
    QFile file(QString::fromStdString(picture));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xFF\xD8 not much of a picture \xFF\xD9");
    file.close();

    // The recipient and the subject each carry a line break followed by what would be a header of
    // its own. Five fields are given and the sender is not among them, which the From check below
    // relies on.
    TAlertMail alert{"mail.example.com", "guard@example.com\r\nBcc: all@example.com", "Alert\r\nX-Evil: 1",
                     "Motion.\n.A line with a dot\n", picture};
    net::SmtpMail mail;
    std::string error;
    ASSERT_TRUE(MakeAlertMail(alert, mail, error)) << error;
    EXPECT_EQ(mail.To, "guard@example.comBcc: all@example.com");
    // With no sender given, the recipient's cleaned address stands in as From.
    EXPECT_EQ(mail.From, mail.To);
    EXPECT_EQ(mail.Subject, "AlertX-Evil: 1");
    ASSERT_EQ(mail.Attachments.size(), 1u);
    EXPECT_EQ(mail.Attachments[0].FileName, "alert.jpg");
    EXPECT_EQ(mail.Attachments[0].Bytes, "\xFF\xD8 not much of a picture \xFF\xD9");
    // The sender's address holds a blank now: the client refuses it rather than send a forged header.
    EXPECT_FALSE(net::CheckSmtpMail(mail).empty());

    // A fixed time at offset zero keeps the built text the same on each run. In SMTP a line
    // holding a single dot ends the message, so a line that begins with a dot gets a second one:
    // ".A line" goes out as "..A line", and the bare line feeds become CR LF.
    const std::string data = net::BuildSmtpData(mail, QDateTime(QDate(2024, 1, 2), QTime(3, 4), QTimeZone(0)));
    EXPECT_NE(data.find("\r\n..A line with a dot\r\n"), std::string::npos);
    EXPECT_NE(data.find("Content-Disposition: attachment; filename=\"alert.jpg\"\r\n\r\n" +
                        QByteArray("\xFF\xD8 not much of a picture \xFF\xD9").toBase64().toStdString() + "\r\n"),
              std::string::npos);

    // The picture is read while the mail is being made, so a missing file fails here and not later
    // during sending.
    alert.Attachment = testing_support::testRoot() + "/missing.jpg";
    EXPECT_FALSE(MakeAlertMail(alert, mail, error));
}

TEST(AlertMailTest, AnAlertsMailReachesTheServerWithThePictureAttached)
{
    SmtpTestServer server;
    std::string why;
    ASSERT_TRUE(server.start(why)) << why;

    TUserProfile profile;
    TMotionSettings settings("\\Software\\Test\\Motion", 1);
    settings.Upload = false;
    settings.Email = true;
    settings.EmailAttachImage = true;
    settings.EmailHost = server.host();
    settings.EmailTo = "guard@example.com";
    settings.EmailFrom = "camera@home.example.net";
    settings.EmailSubject = "Motion!";
    // The lone dot would end the message early if it were sent as it stands. The check on the
    // received data expects one dot again, since the receiving side takes the doubled one off.
    settings.EmailMessage = "Something moved.\n.\nThat dot was alone.";
    TSecurityMode mode(profile, settings);
    mode.SecurityFolder = testing_support::testRoot() + "/Security/";
    mode.Hooks.SendMail = SendAlertMail;
    // No camera runs here, so the current picture is set by hand; the alert saves it as
    // webcamalert.jpg in SecurityFolder and attaches that file.
    mode.Current = QImage(64, 48, QImage::Format_RGB32);
    mode.Current.fill(Qt::darkCyan);
    mode.RaiseSecurityAlert();

    // If ten seconds pass the loop just ends, and the missing event line then fails the test.
    QDeadlineTimer deadline(10000);
    while (mode.MailBusy && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(camera_test::HasLine("Security:Security Alert email sent to guard@example.com"));
    const auto mails = server.mails();
    ASSERT_EQ(mails.size(), 1u);
    // The sender is the mail settings' own, and the mail carries an identity of its sender's domain.
    EXPECT_EQ(mails[0]["from"].toString(), "camera@home.example.net");
    const QByteArray data = QByteArray::fromBase64(mails[0]["data"].toString().toLatin1());
    EXPECT_TRUE(data.startsWith("From: camera@home.example.net\r\n")) << data.left(400).toStdString();
    // Thirty-six characters are a UUID's 32 hex digits and four hyphens; the part after the @ is
    // taken from the sender's address.
    const QRegularExpression id("\r\nMessage-ID: <[0-9a-f-]{36}@home\\.example\\.net>\r\n");
    EXPECT_TRUE(QRegularExpression(id).match(QString::fromLatin1(data)).hasMatch()) << data.left(400).toStdString();
    EXPECT_TRUE(data.contains("\r\nSomething moved.\r\n.\r\nThat dot was alone.\r\n"));
    const QByteArray marker = "filename=\"webcamalert.jpg\"\r\n\r\n";
    const qsizetype start = data.indexOf(marker);
    ASSERT_GE(start, 0);
    // The attachment runs up to the next boundary line. A hyphen is not in the standard base64
    // alphabet, so the search cannot stop inside the data, and fromBase64 skips the line breaks
    // within it.
    const qsizetype end = data.indexOf("\r\n--", start);
    const QByteArray attached = QByteArray::fromBase64(data.mid(start + marker.size(), end - start - marker.size()));
    EXPECT_EQ(attached, camera_test::FileBytes(QString::fromStdString(mode.SecurityFolder + "webcamalert.jpg")));
    // Two empty arrays would also compare equal, so the comparison above needs this check.
    EXPECT_FALSE(attached.isEmpty());
}

// A mail provider's server: STARTTLS and a log-in. The alert goes encrypted, logged in with the mail settings'
// user name and password (kept scrambled in the settings); a wrong password is said in the events.
TEST(AlertMailTest, TheAlertLogsInOverAnEncryptedConnection)
{
    // Declared ahead of the server, so the folder with the certificate and key is removed after
    // the server is gone.
    QTemporaryDir folder;
    QString certificate, key;
    std::string why;
    ASSERT_TRUE(MakeTrustedTestCertificate(folder.path(), certificate, key, why)) << why;
    SmtpTestServer server;
    ASSERT_TRUE(server.start(why, {certificate, key, "camera@home.example.net", "mail-secret"})) << why;

    TUserProfile profile;
    TMotionSettings settings("\\Software\\Test\\Motion", 1);
    settings.Upload = false;
    settings.EmailAttachImage = false;
    settings.EmailHost = server.host();
    settings.EmailTo = "guard@example.com";
    settings.EmailUser = "camera@home.example.net";
    // The settings hold the scrambled form while the server was started with the plain password,
    // so the log-in succeeds if the sender unscrambles it first.
    settings.EmailPassword = ScramblePassword("mail-secret");
    TSecurityMode mode(profile, settings);
    mode.SecurityFolder = testing_support::testRoot() + "/Security/";
    mode.Hooks.SendMail = SendAlertMail;
    mode.Current = QImage(64, 48, QImage::Format_RGB32);
    mode.Current.fill(Qt::darkCyan);
    const auto alertAndWait = [&] {
        mode.RaiseSecurityAlert();
        QDeadlineTimer deadline(20000);
        while (mode.MailBusy && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    alertAndWait();
    ASSERT_TRUE(camera_test::HasLine("Security:Security Alert email sent to guard@example.com"));
    ASSERT_EQ(server.mails().size(), 1u);
    EXPECT_TRUE(server.mails()[0]["tls"].toBool());
    EXPECT_EQ(server.mails()[0]["login"].toString(), "camera@home.example.net");

    // The mode works on this same settings object, so the next alert picks up the new password
    // without a new TSecurityMode.
    settings.EmailPassword = ScramblePassword("wrong");
    alertAndWait();
    // Still the one mail from the first alert: the refused log-in delivered nothing.
    EXPECT_EQ(server.mails().size(), 1u);
    bool said = false;
    for (const std::string &line : EventsList().Lines)
        said = said || line.find("the log-in was refused") != std::string::npos;
    EXPECT_TRUE(said) << EventsList().Lines.back();
}
