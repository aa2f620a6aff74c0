// A form's submission carried out: a GET goes to the desktop's opener as one address, a POST reaches a loopback
// web server with the form's text, a mail reaches a loopback mail server under the document's name, and a failed
// POST is heard as failed.
#include "foundation/uOptionStore.h"
#include "objects/uMyyForms.h"
#include "platform/Shell.h"
#include "testing/NetTestServers.h"

#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Send = TFormSubmission::Send;

TEST(FormSend, AGetGoesToTheShellAsOneAddress)
{
    std::vector<std::string> opened;
    // The opener is replaced so that the address is recorded instead of reaching the desktop;
    // returning true reports it as opened.
    plat::services().Get<plat::ShellService>().Open = [&](const std::string &address) {
        opened.push_back(address);
        return true;
    };
    // The blank and the semicolon must not split or change the address: one string goes in and the
    // same string comes out.
    SendFormSubmission({Send::Shell, "http://example.org/find?q=a+b&x=%26;rm -rf", {}, {}}, "doc.vek");
    EXPECT_EQ(opened, (std::vector<std::string>{"http://example.org/find?q=a+b&x=%26;rm -rf"}));
}

TEST(FormSend, APostReachesTheServerWithTheFormsTextAndIsHeardAsDoneOrFailed)
{
    HttpTestServer server;
    struct Case {
        int status;
        std::optional<bool> heard; // nothing: OnDone is not called
    };
    // A 404 is an answer, yet OnDone stays silent for it; true is heard for 200 and false only
    // when the server cannot be reached, as below.
    for (const Case c : {Case{200, true}, Case{404, std::nullopt}}) {
        SCOPED_TRACE(c.status);
        server.status = c.status;
        // Emptied for each status, so that the count of one request below belongs to this round
        // alone.
        server.seen.clear();
        std::optional<bool> heard;
        bool ended = false;
        SendFormSubmission({Send::Post, server.url("/form"), "name=Ada\r\nage=\r\n", {}}, "doc.vek",
                           [&](bool ok) { heard = ok; });
        // For 200 the wait needs both the request and the report. For 404 no report will come, so
        // the request alone ends it.
        ended = QTest::qWaitFor([&] { return !server.seen.empty() && (heard || !c.heard); }, 10000);
        ASSERT_TRUE(ended);
        QTest::qWait(50); // a late OnDone would show here
        ASSERT_EQ(server.seen.size(), 1u);
        EXPECT_EQ(server.seen[0].method, "POST");
        EXPECT_EQ(server.seen[0].body, "name=Ada\r\nage=\r\n");
        EXPECT_EQ(heard, c.heard);
    }

    std::optional<bool> heard;
    SendFormSubmission({Send::Post, "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/form", "a=1", {}}, "doc.vek",
                       [&](bool ok) { heard = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.has_value(); }, 10000));
    EXPECT_FALSE(*heard) << "no server: the POST failed";
}

TEST(FormSend, AMailReachesTheServerUnderTheDocumentsNameFromTheSenderAskedFor)
{
    SmtpTestServer server;
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    // An empty sender is what makes the submission ask for the mail settings; the loopback server
    // is set as the outgoing one.
    WriteOption("email1", "");
    WriteOption("smtp1", server.host());
    int asked = 0;
    // Stands in for the settings dialog: it only writes the sender, and the mail must then go out
    // under that address without a second call.
    MailSettings().Ask = [&] {
        ++asked;
        WriteOption("email1", "reader@example.org");
    };
    std::optional<bool> heard;
    SendFormSubmission({Send::Mail, "author@example.org", "name%3dAda%0d", {}}, "guide.vek",
                       [&](bool ok) { heard = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.has_value(); }, 20000));
    EXPECT_TRUE(*heard);
    EXPECT_EQ(asked, 1) << "without a sender the mail settings are asked for first";
    // The report to the sender and the server's own list are separate, so the arrival is waited
    // for by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.mails().empty(); }, 10000));
    const QJsonObject mail = server.mails().front();
    EXPECT_EQ(mail["from"].toString(), "reader@example.org");
    // The test server hands the message over in base64, which must be undone before its text can
    // be searched.
    const QString data = QString::fromUtf8(QByteArray::fromBase64(mail["data"].toString().toLatin1()));
    EXPECT_TRUE(data.contains("Subject: Email from: (guide.vek)")) << data.toStdString();
    // The escapes of the form's text reach the reader of the mail as they are; nothing on the way
    // turns %3d back into an equals sign.
    EXPECT_TRUE(data.contains("name%3dAda%0d")) << data.toStdString();
}

} // namespace
