/*
 * Checks the mail client in two stages. The table tests call the pure steps directly: parsing a
 * server's reply, splitting a server name from its port, checking a mail's fields and building the
 * text sent as the mail's data. The live tests then send whole mails to a local test server and
 * read back what it recorded. Send reports a failure by returning false and putting the reason in
 * the caller's error string. The TLS tests share a fixture that makes a certificate pair before
 * each test, and each server is given the pair it presents, the log-in it wants and the log-in
 * methods it leaves out.
 */
#include "foundation/SmtpClient.h"
#include "testing/NetTestServers.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <string>

using namespace net;

TEST(SmtpReplyParser, ReadsWholeRepliesAndRefusesBrokenOnes)
{
    // For a complete reply, consumed counts its bytes with the line ends, so that a caller can cut
    // the reply off its buffer and keep the rest.
    struct Case {
        std::string bytes;
        SmtpParse result;
        int code;
        std::size_t lines;
        std::size_t consumed;
    };
    // A hyphen after the code announces another line and a space ends the reply: the second case
    // takes 11 + 10 + 10 = 31 bytes and leaves "next" alone. A missing line end only means that
    // more bytes are needed, except in the last case, where a line already longer than
    // MaxReplyLine is refused without waiting for its end. The code must stay the same through the
    // reply.
    const Case cases[] = {
        {"220 ready\r\n", SmtpParse::Complete, 220, 1, 11},
        {"250-first\r\n250-AUTH\r\n250 last\r\nnext", SmtpParse::Complete, 250, 3, 31},
        {"250\n", SmtpParse::Complete, 250, 1, 4},
        {"354 go on", SmtpParse::Incomplete, 0, 0, 0},
        {"250-first\r\n", SmtpParse::Incomplete, 0, 0, 0},
        {"", SmtpParse::Incomplete, 0, 0, 0},
        {"25 short\r\n", SmtpParse::Malformed, 0, 0, 0},
        {"abc text\r\n", SmtpParse::Malformed, 0, 0, 0},
        {"250-first\r\n251 other code\r\n", SmtpParse::Malformed, 0, 0, 0},
        {"250_text\r\n", SmtpParse::Malformed, 0, 0, 0},
        {"250 " + std::string(MaxReplyLine + 10, 'x'), SmtpParse::Malformed, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 40));
        SmtpReply reply;
        std::size_t used = 0;
        ASSERT_EQ(ParseSmtpReply(c.bytes, reply, used), c.result);
        // The reply and the count are compared only for a complete parse; the zeros in the other
        // rows are fillers.
        if (c.result == SmtpParse::Complete) {
            EXPECT_EQ(reply.code, c.code);
            EXPECT_EQ(reply.lines.size(), c.lines);
            EXPECT_EQ(used, c.consumed);
        }
    }
    std::string endless;
    // The loop runs one step past the limit, so MaxReplyLines + 1 continuation lines stand before
    // the end line. The reply is well formed otherwise, so only its number of lines can make it
    // malformed.
    for (std::size_t i = 0; i <= MaxReplyLines; ++i)
        endless += "250-more\r\n";
    SmtpReply reply;
    std::size_t used = 0;
    EXPECT_EQ(ParseSmtpReply(endless + "250 end\r\n", reply, used), SmtpParse::Malformed);
}

TEST(SmtpServerName, TakesAnOptionalPort)
{
    struct Case {
        const char *text;
        bool ok;
        const char *host;
        int port;
    };
    // Without a port, 25 is used. An IPv6 address needs brackets to carry a port, since in a bare
    // "::1" the last colon belongs to the address. A port must be a whole number from 1 to 65535,
    // so 0, 65536, "12x" and an empty port are refused, as is text after the closing bracket other
    // than a port.
    const Case cases[] = {
        {"mail.example.org", true, "mail.example.org", 25},
        {"mail.example.org:2525", true, "mail.example.org", 2525},
        {"[::1]:587", true, "::1", 587},
        {"[::1]", true, "::1", 25},
        {"::1", true, "::1", 25},
        {"", false, "", 0},
        {":25", false, "", 0},
        {"host:", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:12x", false, "", 0},
        {"[::1", false, "", 0},
        {"[::1]x", false, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto server = ParseSmtpServer(c.text);
        // This must stop the test on a mismatch, because the lines below dereference the optional.
        ASSERT_EQ(server.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(server->host, c.host);
            EXPECT_EQ(server->port, c.port);
        }
    }
}

TEST(SmtpMailCheck, RefusesAnythingThatWouldBreakOutOfItsHeader)
{
    const SmtpMail good{"me@example.org", "you@example.org", "Email from: (a.vek)", "x"};
    EXPECT_EQ(CheckSmtpMail(good), "");
    // A line break in an address or subject would start a new header or command, so it is refused
    // and not removed. A lone line feed counts as well as a full CR LF, and a space is enough to
    // make an address invalid.
    const std::pair<SmtpMail, const char *> bad[] = {
        {{"", "you@example.org", "s", ""}, "no sender address"},
        {{"me@example.org", "", "s", ""}, "no recipient address"},
        {{"me@example.org\r\nBcc: x@y", "you@example.org", "s", ""}, "invalid sender address"},
        {{"me@example.org", "you@example.org>\r\nRCPT TO:<x@y", "s", ""}, "invalid recipient address"},
        {{"me@example.org", "you @example.org", "s", ""}, "invalid recipient address"},
        {{"me@example.org", "you@example.org", "hi\r\nBcc: x@y", ""}, "invalid subject"},
        {{"me@example.org", "you@example.org", "hi\nBcc: x@y", ""}, "invalid subject"},
    };
    for (const auto &[mail, why] : bad)
        EXPECT_EQ(CheckSmtpMail(mail), why) << mail.From << " / " << mail.To << " / " << mail.Subject;
}

TEST(SmtpData, HeadersBodyLineEndsAndDotStuffing)
{
    // The zone is given in seconds east of UTC: 3600 becomes +0100 in the Date header.
    const QDateTime date(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone(3600));
    // The body mixes the three line ends LF, CR LF and a lone CR, and each comes out as CR LF. A
    // line that begins with a dot gets one more, so ".hidden" becomes "..hidden" and "..two"
    // becomes "...two". The last line has no end of its own and gets one, so that the closing dot
    // stands on a line by itself.
    const std::string data = BuildSmtpData(
        {"me@example.org", "you@example.org", "Email from: (a.vek)", "name=Ann\n.hidden\r\n..two\rlast"}, date);
    EXPECT_EQ(data, "From: me@example.org\r\n"
                    "To: you@example.org\r\n"
                    "Subject: Email from: (a.vek)\r\n"
                    "Date: Tue, 05 Mar 2024 14:07:09 +0100\r\n"
                    "MIME-Version: 1.0\r\n"
                    "Content-Type: text/plain; charset=UTF-8\r\n"
                    "Content-Transfer-Encoding: 7bit\r\n"
                    "\r\n"
                    "name=Ann\r\n"
                    "..hidden\r\n"
                    "...two\r\n"
                    "last\r\n"
                    ".\r\n");
    // A zone west of UTC that is not a whole hour: 9000 seconds are 2 hours 30 minutes, written
    // -0230 with one sign for both parts.
    const std::string west =
        BuildSmtpData({"a@b", "c@d", "", ""}, QDateTime(QDate(2024, 12, 1), QTime(0, 0), QTimeZone(-9000)));
    EXPECT_NE(west.find("\r\nDate: Sun, 01 Dec 2024 00:00:00 -0230\r\n"), std::string::npos) << west;
}

TEST(SmtpData, EngineTextIsSentAsUtf8WithAnEncodedSubject)
{
    // "Café" and "Grüße" in Windows-1252.
    const std::string data = BuildSmtpData({"a@b", "c@d", "Caf\xE9",
                                            "Gr\xFC\xDF"
                                            "e"},
                                           QDateTime::currentDateTime());
    // A header holds plain ASCII only, so the subject is turned into UTF-8 first and then into a
    // Base64 encoded word.
    EXPECT_NE(data.find("Subject: =?UTF-8?B?" + QByteArray("Caf\xC3\xA9").toBase64().toStdString() + "?=\r\n"),
              std::string::npos);
    EXPECT_NE(data.find("Content-Transfer-Encoding: 8bit\r\n"), std::string::npos);
    // The literal is split before the "e" because a hex escape would take that letter as another
    // of its digits.
    EXPECT_NE(data.find("\r\n\r\nGr\xC3\xBC\xC3\x9F"
                        "e\r\n.\r\n"),
              std::string::npos);
}

TEST(SmtpClientLive, TheServerReceivesSenderRecipientSubjectAndBody)
{
    SmtpTestServer server;
    std::string why;
    ASSERT_TRUE(server.start(why)) << why;
    SmtpClient client;
    std::string error;
    // The line with a single dot would end the mail early if it were sent as it is, and "last
    // line" would be lost.
    const std::string body = "name=Ann\r\n.starts with a dot\r\n.\r\nlast line";
    ASSERT_TRUE(client.Send({"me@example.org", "you@example.org", "Email from: (a.vek)", body}, server.host(), error))
        << error;
    EXPECT_EQ(error, "");
    const auto mails = server.mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0]["from"].toString(), "me@example.org");
    EXPECT_EQ(mails[0]["to"].toArray(), QJsonArray({"you@example.org"}));
    const QByteArray data = QByteArray::fromBase64(mails[0]["data"].toString().toLatin1());
    EXPECT_TRUE(data.contains("\r\nSubject: Email from: (a.vek)\r\n")) << data.toStdString();
    EXPECT_TRUE(data.startsWith("From: me@example.org\r\n"));
    EXPECT_TRUE(data.contains("\r\nTo: you@example.org\r\n"));
    // The dots are back to their original number on the server's side, and only the line end after
    // the last line has been added.
    EXPECT_TRUE(data.endsWith("\r\n\r\nname=Ann\r\n.starts with a dot\r\n.\r\nlast line\r\n")) << data.toStdString();
}

TEST(SmtpClientLive, FailuresAreReportedWithTheirReason)
{
    SmtpClient client;
    client.Timeout = std::chrono::milliseconds(10000);
    std::string error;
    EXPECT_FALSE(client.Send({"me@example.org", "you@example.org", "s", "b"},
                             "127.0.0.1:" + std::to_string(ClosedPort()), error));
    // Only a part of the message is compared, so the wording around it is free.
    EXPECT_NE(error.find("no connection"), std::string::npos) << error;
    EXPECT_FALSE(client.Send({"me@example.org", "you@example.org", "s", "b"}, "127.0.0.1:99999", error));
    EXPECT_EQ(error, "invalid mail server \"127.0.0.1:99999\"");
    // The address is valid and means port 25, yet the reason given is the subject, whether or not
    // anything listens there.
    EXPECT_FALSE(client.Send({"me@example.org", "you@example.org", "s\r\nBcc: x@y", "b"}, "127.0.0.1", error));
    EXPECT_EQ(error, "invalid subject");
}

// A server that offers STARTTLS and a log-in, as every mail provider does: the mail goes encrypted, logged in with
// PLAIN or LOGIN, whichever the server offers; a wrong password, a server without encryption and a certificate the
// system does not trust each stop the mail with their reason, and no password crosses an unencrypted connection.
class SmtpClientTls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running without its certificate.
        ASSERT_TRUE(folder.isValid());
        std::string why;
        ASSERT_TRUE(MakeTrustedTestCertificate(folder.path(), certificate, key, why)) << why;
    }
    bool Send(SmtpTestServer &server, const std::string &user, const std::string &password, std::string &error)
    {
        // A new client for each call, so no user name or password carries over from one mail to
        // the next.
        SmtpClient client;
        client.Timeout = std::chrono::milliseconds(20000);
        client.User = user;
        client.Password = password;
        return client.Send({"cam@example.org", "me@example.org", "Alert", "Motion"}, server.host(), error);
    }
    // The folder is deleted with the fixture, after the test body has ended, so files in it last
    // as long as the servers that use them.
    QTemporaryDir folder;
    QString certificate, key;
};

TEST_F(SmtpClientTls, TheMailGoesEncryptedAndLoggedInWithWhatTheServerOffers)
{
    struct Case {
        const char *what;
        std::vector<std::string> without;
    };
    for (const Case &c : {Case{"PLAIN", {}}, Case{"LOGIN only", {"PLAIN"}}}) {
        SCOPED_TRACE(c.what);
        SmtpTestServer server;
        std::string why;
        // The password holds a space, a colon and a percent sign, which must arrive unchanged with
        // either log-in method.
        ASSERT_TRUE(server.start(why, {certificate, key, "cam", "p4ss w:rd%", false, c.without})) << why;
        std::string error;
        ASSERT_TRUE(Send(server, "cam", "p4ss w:rd%", error)) << error;
        const auto mails = server.mails();
        ASSERT_EQ(mails.size(), 1u);
        EXPECT_TRUE(mails[0]["tls"].toBool());
        EXPECT_EQ(mails[0]["login"].toString(), "cam");
    }
    // Without a user name the mail still goes encrypted, and no log-in is tried.
    SmtpTestServer open;
    std::string why;
    ASSERT_TRUE(open.start(why, {certificate, key})) << why;
    std::string error;
    ASSERT_TRUE(Send(open, "", "", error)) << error;
    ASSERT_EQ(open.mails().size(), 1u);
    EXPECT_TRUE(open.mails()[0]["tls"].toBool());
    EXPECT_TRUE(open.mails()[0]["login"].isNull());
}

TEST_F(SmtpClientTls, WhatStopsTheMailIsSaid)
{
    std::string why, error;
    SmtpTestServer server;
    ASSERT_TRUE(server.start(why, {certificate, key, "cam", "right"})) << why;
    EXPECT_FALSE(Send(server, "cam", "wrong", error));
    // rfind with position 0 tests for a prefix; the server's own words after the code may vary.
    EXPECT_EQ(error.rfind("the log-in was refused: the server answered 535", 0), 0u) << error;
    EXPECT_FALSE(Send(server, "", "", error)) << "the server wants a log-in";
    // Neither the wrong password nor the missing log-in left a mail behind.
    EXPECT_TRUE(server.mails().empty());

    // A server that would take the password unencrypted never gets it.
    SmtpTestServer plain;
    // Empty certificate and key paths make a server that does not offer STARTTLS.
    ASSERT_TRUE(plain.start(why, {{}, {}, "cam", "secret", true})) << why;
    EXPECT_FALSE(Send(plain, "cam", "secret", error));
    EXPECT_EQ(error, "the server offers no encryption (STARTTLS), and the password is not sent in the clear");

    // A certificate no authority of this system vouches for.
    QTemporaryDir other;
    QString strangerCert, strangerKey;
    // Unlike the fixture's pair, this one is not made trusted, so the encrypted connection itself
    // must fail, before the correct password could matter.
    ASSERT_TRUE(MakeTestCertificate(other.path(), strangerCert, strangerKey, why)) << why;
    SmtpTestServer stranger;
    ASSERT_TRUE(stranger.start(why, {strangerCert, strangerKey, "cam", "secret"})) << why;
    EXPECT_FALSE(Send(stranger, "cam", "secret", error));
    EXPECT_EQ(error.rfind("no encrypted connection to the server: ", 0), 0u) << error;
    EXPECT_TRUE(stranger.mails().empty());
}
