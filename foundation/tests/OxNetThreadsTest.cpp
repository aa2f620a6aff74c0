/*
 * Runs the web and mail workers against servers on the local machine and checks both ends: what
 * arrived at the server, and what came back as an OnDone call or a message box. A test starts its
 * workers, then mostly waits in settle until the shared worker registry is empty; that wait also
 * processes the events through which results reach the GUI thread. Only then are the logs
 * compared. One test drains the registry early instead, to cut off a running request.
 */
#include "foundation/OxNetThreads.h"
#include "testing/NetTestServers.h"
#include "testing/ScriptedPrompter.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using testing_support::ScriptedPrompter;

namespace {

constexpr int Bound = 20000; // ms; generous, only a failing test waits this long

// What an OnDone saw: the flag, and whether it ran on the GUI thread with no worker left running.
struct DoneLog {
    std::vector<bool> calls;
    // Both flags start true and are only ANDed, so a single bad call leaves its mark for good,
    // while a case with no call at all passes them; the calls themselves have to be compared too.
    bool onGuiThread = true;
    bool threadsGone = true;
    plat::TWorkerDone handler()
    {
        // The lambda keeps a pointer to this log, so the log has to outlive the worker that holds
        // the handler.
        return [this](bool ok) {
            calls.push_back(ok);
            onGuiThread = onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            threadsGone = threadsGone && plat::workerThreads().Count() == 0;
        };
    }
};

bool settle()
{
    return QTest::qWaitFor([] { return plat::workerThreads().Count() == 0; }, Bound);
}

} // namespace

TEST(OxWebThread, PostsTheFormWithItsHeadersAndCallsOnDoneOnlyForSuccess)
{
    struct Case {
        int status;
        std::vector<bool> calls;
    };
    // An answer with a status other than success leaves OnDone uncalled, hence the empty lists;
    // false is kept for requests that got no answer, as tested below.
    for (const Case &c : {Case{200, {true}}, Case{204, {true}}, Case{302, {}}, Case{404, {}}, Case{500, {}}}) {
        SCOPED_TRACE(c.status);
        HttpTestServer server;
        server.status = c.status;
        DoneLog done;
        TOxWebThread::Start(server.url(), done.handler(), std::string("name=Ann\r\nage=7\r\n"));
        ASSERT_TRUE(settle());
        EXPECT_EQ(done.calls, c.calls);
        EXPECT_TRUE(done.onGuiThread);
        EXPECT_TRUE(done.threadsGone);
        // One request: a redirect is not followed.
        ASSERT_EQ(server.seen.size(), 1u);
        const HttpSeen &r = server.seen[0];
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.path, "/form");
        EXPECT_EQ(r.headers.at("user-agent"), "Quillmere[]");
        EXPECT_EQ(r.headers.at("content-type"), "application/octet-stream");
        EXPECT_EQ(r.body, "name=Ann\r\nage=7\r\n");
    }
}

TEST(OxWebThread, WithoutOnDoneTheBoxShowsTheAddressAndTheStatus)
{
    for (int status : {404, 200, 302}) {
        HttpTestServer server;
        server.status = status;
        ScriptedPrompter prompter;
        // Set before the wait, because the box opens while settle processes events. For 404 the
        // text is the address followed by " [404]"; 200 gets a box as well.
        prompter.expectMessage(server.url("/page?q=1") + " [" + std::to_string(status) + "]");
        TOxWebThread::Start(server.url("/page?q=1"), nullptr);
        ASSERT_TRUE(settle());
        ASSERT_EQ(server.seen.size(), 1u);
        EXPECT_EQ(server.seen[0].method, "GET");
        EXPECT_EQ(server.seen[0].path, "/page?q=1");
        EXPECT_EQ(server.seen[0].headers.at("user-agent"), "Quillmere[]");
        EXPECT_EQ(server.seen[0].headers.count("content-type"), 0u);
        EXPECT_TRUE(prompter.finished());
    }
}

TEST(OxWebThread, NoAnswerIsReportedAsFailed)
{
    const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/form";
    for (const std::string &url :
         {closed, std::string("file:///etc/passwd"), std::string("ftp://127.0.0.1/x"), std::string("not an address")}) {
        SCOPED_TRACE(url);
        DoneLog done;
        TOxWebThread::Start(url, done.handler(), std::string("x"));
        ASSERT_TRUE(settle());
        EXPECT_EQ(done.calls, std::vector<bool>{false});
    }
    // Without OnDone the user learns why, in place of a status.
    ScriptedPrompter prompter;
    prompter.expect({.text = std::nullopt});
    TOxWebThread::Start("gopher://127.0.0.1/", nullptr);
    ASSERT_TRUE(settle());
    ASSERT_EQ(prompter.seen().size(), 1u);
    EXPECT_EQ(prompter.seen()[0].text, "gopher://127.0.0.1/ [not a web address]");
    EXPECT_EQ(prompter.seen()[0].icon, plat::MsgIcon::Information);
}

TEST(OxWebThread, ARequestStillRunningAtTheEndIsAbortedAndCallsNothing)
{
    // A server that accepts and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    DoneLog done;
    TOxWebThread::Start("http://127.0.0.1:" + std::to_string(silent.serverPort()) + "/", done.handler());
    plat::workerThreads().Drain(std::chrono::milliseconds(100));
    EXPECT_EQ(plat::workerThreads().Count(), 0u);
    // Runs any callback still queued for the GUI thread, so that the empty log shows that none was
    // sent, not that it was merely late.
    QCoreApplication::processEvents();
    EXPECT_TRUE(done.calls.empty());
}

TEST(OxMailThread, SendsTheMailAndReportsTheOutcome)
{
    SmtpTestServer server;
    std::string why;
    ASSERT_TRUE(server.start(why)) << why;
    DoneLog done;
    TOxMailThread::Start("me@example.org", "you@example.org", server.host(), "Email from: (a.vek)",
                         "name=Ann\r\n.dot\r\nage=7", done.handler());
    ASSERT_TRUE(settle());
    EXPECT_EQ(done.calls, std::vector<bool>{true});
    EXPECT_TRUE(done.onGuiThread);
    const auto mails = server.mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0]["from"].toString(), "me@example.org");
    EXPECT_EQ(mails[0]["to"].toArray(), QJsonArray({"you@example.org"}));
    // The blank line ends the headers. The line that starts with a dot arrives with its single
    // dot, although SMTP doubles a leading dot in transit, and the body, passed without a final
    // line break, ends with one.
    EXPECT_TRUE(QByteArray::fromBase64(mails[0]["data"].toString().toLatin1())
                    .endsWith("\r\n\r\nname=Ann\r\n.dot\r\nage=7\r\n"));

    // Unreachable host, a broken server name, an injected header: OnDone comes, with failed.
    DoneLog failed;
    const std::string closed = "127.0.0.1:" + std::to_string(ClosedPort());
    TOxMailThread::Start("me@example.org", "you@example.org", closed, "s", "b", failed.handler());
    TOxMailThread::Start("me@example.org", "you@example.org", "127.0.0.1:x", "s", "b", failed.handler());
    TOxMailThread::Start("me@example.org", "you@example.org", server.host(), "s\r\nBcc: x@y", "b", failed.handler());
    ASSERT_TRUE(settle());
    // Parentheses make three elements of false, where braces would list the elements. The three
    // workers run side by side, but equal values make the order of finishing irrelevant.
    EXPECT_EQ(failed.calls, std::vector<bool>(3, false));
    // Still the one mail from above: the subject with a line break in it was not delivered.
    EXPECT_EQ(server.mails().size(), 1u);
}
