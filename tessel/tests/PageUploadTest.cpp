// The wizard's upload against pyftpdlib on 127.0.0.1 (and a scripted server for replies pyftpdlib never gives):
// the commands the server saw and the progress lines, for each kind, a refused login retried and cancelled, a
// missing folder replaced, a refused store, a silent server, a stalled transfer and "Terminate Upload".
#include "tessel/WizardModel.h"
#include "tessel/tests/WizardFixture.h"

#include "testing/FtpTestServer.h"
#include "testing/NetTestServers.h"
#include "camera/upload/FtpClient.h"
#include "testing/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <deque>
#include <gtest/gtest.h>
#include <memory>

using namespace tessel;
using testing_support::ScriptedPrompter;

namespace {

// Answers each command line with the next reply of its script; records the lines.
class ScriptedFtpServer : public QTcpServer {
public:
    explicit ScriptedFtpServer(std::deque<std::string> replies) : replies_(std::move(replies))
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *s = nextPendingConnection();
            s->write("220 scripted\r\n");
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                while (s->canReadLine()) {
                    lines.push_back(s->readLine().trimmed().toStdString());
                    if (!replies_.empty()) {
                        s->write(QByteArray::fromStdString(replies_.front() + "\r\n"));
                        replies_.pop_front();
                    }
                }
            });
        });
    }
    std::vector<std::string> lines;

private:
    std::deque<std::string> replies_;
};

class PageUploadTest : public ::testing::Test {
protected:
    // The wizard on the fixture's "Local" server at Port, with the folder Dir and the password Password.
    // With RequireEncryption the block carries the line that requires an encrypted log-in.
    std::unique_ptr<TWizardModel> Wizard(quint16 port, const std::string &dir, const std::string &password = "secret",
                                         const std::string &user = "cam", bool requireEncryption = false)
    {
        cam::TStrings block =
            tessel_test::ServerBlock("Local", "127.0.0.1", user, password, dir, std::to_string(port), "");
        if (requireEncryption)
            block.insert(block.end() - 1, "RequireEncryption=1");
        block.insert(block.end() - 1, blockExtra.begin(), blockExtra.end());
        tessel_test::WriteFixtureProfile(block, "Local");
        QDir(QString::fromStdString(HtmlFolder())).removeRecursively(); // each wizard starts without pages
        auto m = std::make_unique<TWizardModel>();
        m->FormShow();
        // The program's own time-out (30 s): a TLS hand-shake with the loopback server on a busy machine can take
        // seconds. The tests of the time-out itself set a short one.
        m->OnChanged = [this, w = m.get()] {
            if (progress.empty() || progress.back() != w->Progress)
                progress.push_back(w->Progress);
        };
        m->OnBeep = [this] { ++beeps; };
        return m;
    }

    bool StartServer(const FtpTestServer::Options &options = {})
    {
        std::string error;
        const bool ok = server.start(error, {{"cam", "secret"}}, options);
        EXPECT_TRUE(ok) << error;
        return ok;
    }

    // Runs one upload to its end: waits for the end, however long a busy machine makes it, within the time-out's
    // bounds.
    void Upload(TWizardModel &m)
    {
        progress.clear();
        m.Upload();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m.Uploader().Running(); }, 4 * m.Uploader().TimeoutMs + 20000));
    }

    // The progress lines without the byte counts (their number depends on the socket).
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> out;
        for (const std::string &p : progress)
            if (!p.empty() && p.rfind("Progress: Working ", 0) != 0)
                out.push_back(p);
        return out;
    }

    bool SawWorking() const
    {
        for (const std::string &p : progress)
            if (p.rfind("Progress: Working ", 0) == 0)
                return true;
        return false;
    }

    std::vector<std::string> Verbs() const
    {
        std::vector<std::string> out;
        for (const std::string &v : server.verbs())
            if (v != "EPSV" && v != "PASV")
                out.push_back(v);
        return out;
    }

    FtpTestServer server;
    // Lines the server's block holds besides its values.
    cam::TStrings blockExtra;
    std::vector<std::string> progress;
    int beeps = 0;
};

std::string ServerFile(const FtpTestServer &server, const QString &name)
{
    QFile f(server.root() + "/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<none>");
}

std::string WithoutCr(std::string text)
{
    std::erase(text, '\r');
    return text;
}

std::string LocalFile(const std::string &name)
{
    QFile f(QString::fromStdString(HtmlFolder() + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<none>");
}

} // namespace

// The wizard's folder and user name are kept in Windows-1252; a server that keeps its names in UTF-8 and says so
// gets them in UTF-8, and the page lands in the folder of those letters.
TEST_F(PageUploadTest, APageReachesAFolderAndAUserNamedInUtf8OnTheServer)
{
    std::string error;
    ASSERT_TRUE(server.start(error, {{"j\u00fcrgen", "secret"}})) << error;
    ASSERT_TRUE(QDir(server.root()).mkpath(QString::fromUtf8("caf\u00e9")));
    auto m = Wizard(server.port(), "caf\xe9", "secret", "j\xfcrgen");
    ScriptedPrompter prompter;
    Upload(*m);
    EXPECT_EQ(m->Uploader().End(), TUploadEnd::Succeeded) << (Lines().empty() ? "" : Lines().back());
    EXPECT_EQ(ServerFile(server, QString::fromUtf8("caf\u00e9/webcam.html")), WithoutCr(LocalFile("webcam.html")));
}

TEST_F(PageUploadTest, StandardPageGoesToTheFolderAsOneFile)
{
    ASSERT_TRUE(StartServer());
    QDir(server.root()).mkpath("www");
    auto m = Wizard(server.port(), "www");
    ScriptedPrompter prompter;
    Upload(*m);
    EXPECT_EQ(m->Uploader().End(), TUploadEnd::Succeeded);
    EXPECT_EQ(Verbs(),
              (std::vector<std::string>{"FEAT", "OPTS", "USER", "PASS", "PWD", "CWD", "TYPE", "STOR", "QUIT"}));
    EXPECT_EQ(server.commands()[6], "TYPE A");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Progress: Connecting to 127.0.0.1...",
                                                 "Progress: Connected to 127.0.0.1", "Progress: Sending webcam.html...",
                                                 "Progress: Upload to 127.0.0.1 successful!"}));
    EXPECT_TRUE(SawWorking());
    // Sent as text, the page arrives with the server's own line ends.
    EXPECT_EQ(ServerFile(server, "www/webcam.html"), WithoutCr(LocalFile("webcam.html")));
    EXPECT_EQ(m->UploadCaption, "&Upload Successful");
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(m->UploadEnabled);
    EXPECT_FALSE(m->TerminateVisible);
    EXPECT_FALSE(m->Uploader().Connected());
}

TEST_F(PageUploadTest, PopupPageSendsItsLinkPageAndTellsWhereWithoutAFolder)
{
    ASSERT_TRUE(StartServer());
    auto m = Wizard(server.port(), "");
    m->ChooseKind(1);
    ScriptedPrompter prompter;
    prompter.expectMessage(FillTemplate(LoadStr(kPopupNote), {"webcam_pop.html", ""}));
    Upload(*m);
    EXPECT_EQ(Verbs(),
              (std::vector<std::string>{"FEAT", "OPTS", "USER", "PASS", "PWD", "TYPE", "STOR", "STOR", "QUIT"}));
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"Progress: Connecting to 127.0.0.1...", "Progress: Connected to 127.0.0.1",
                                        "Progress: Sending webcam_pop.html...", "Progress: Sending pop_link.html...",
                                        "Progress: Upload to 127.0.0.1 successful!"}));
    EXPECT_EQ(ServerFile(server, "pop_link.html"), WithoutCr(LocalFile("pop_link.html")));
    EXPECT_EQ(ServerFile(server, "webcam_pop.html"), WithoutCr(LocalFile("webcam_pop.html")));
    EXPECT_TRUE(prompter.finished());
}

TEST_F(PageUploadTest, ARefusedLoginIsRetriedAndTheNewLoginKept)
{
    ASSERT_TRUE(StartServer());
    auto m = Wizard(server.port(), "", "wrong");
    int asked = 0;
    m->Uploader().OnAskLogin = [&](const TLoginQuestion &question) -> std::optional<TLogin> {
        ++asked;
        EXPECT_EQ(question.KeyringFault, "") << "the server refused: no keyring fault";
        return TLogin{"cam", "secret"};
    };
    ScriptedPrompter prompter;
    Upload(*m);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(m->Uploader().End(), TUploadEnd::Succeeded);
    const std::vector<std::string> seen = server.commands();
    ASSERT_GE(seen.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 6),
              (std::vector<std::string>{"FEAT", "OPTS UTF8 ON", "USER cam", "PASS wrong", "USER cam", "PASS secret"}));
    EXPECT_EQ(progress.back(), "Progress: Upload to 127.0.0.1 successful!");

    // The next upload of the run logs in with what was entered.
    prompter.expectMessage("Do you want to overwrite webcam.html?", plat::IdYes);
    Upload(*m);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(m->Uploader().End(), TUploadEnd::Succeeded);
}

TEST_F(PageUploadTest, ACancelledLoginEndsWithoutSuccess)
{
    ASSERT_TRUE(StartServer());
    auto m = Wizard(server.port(), "", "wrong");
    m->Uploader().OnAskLogin = [](const TLoginQuestion &) { return std::optional<TLogin>(); };
    ScriptedPrompter prompter;
    Upload(*m);
    EXPECT_EQ(m->Uploader().End(), TUploadEnd::Cancelled);
    EXPECT_EQ(progress.back(), "Progress: Upload cancelled by the user");
    EXPECT_EQ(server.verbs().back(), "QUIT");
    for (const std::string &p : progress)
        EXPECT_EQ(p.find("successful"), std::string::npos) << p;
    EXPECT_EQ(m->UploadCaption, "&Upload Web Page");
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(m->UploadEnabled);
}

TEST_F(PageUploadTest, AMissingFolderIsAskedForAndKeptForTheNextUpload)
{
    ASSERT_TRUE(StartServer());
    QDir(server.root()).mkpath("made");
    auto m = Wizard(server.port(), "missing");
    {
        ScriptedPrompter prompter;
        prompter.expectMessage("The folder \"missing\" is not on 127.0.0.1. Do you want to create it?", plat::IdNo);
        prompter.expect({.kind = ScriptedPrompter::Kind::Input,
                         .caption = "Folder Not Found",
                         .text = "Current Dir is /",
                         .inputAnswer = "made"});
        Upload(*m);
    }
    EXPECT_EQ(m->Uploader().End(), TUploadEnd::Succeeded);
    EXPECT_EQ(m->Folder, "made");
    EXPECT_NE(ServerFile(server, "made/webcam.html"), "<none>");

    ScriptedPrompter prompter;
    prompter.expectMessage("Do you want to overwrite webcam.html?", plat::IdYes);
    Upload(*m);
    EXPECT_EQ(m->Uploader().End(), TUploadEnd::Succeeded);
    EXPECT_EQ(server.commands().back(), "QUIT");
    int cwds = 0;
    for (const std::string &line : server.commands())
        cwds += line.rfind("CWD ", 0) == 0;
    EXPECT_EQ(cwds, 3); // missing, made, then made again
}

TEST_F(PageUploadTest, AMissingFolderIsMadeWhenTheUserSaysYes)
{
    ASSERT_TRUE(StartServer());
    auto m = Wizard(server.port(), "fresh");
    ScriptedPrompter prompter;
    prompter.expectMessage("The folder \"fresh\" is not on 127.0.0.1. Do you want to create it?", plat::IdYes);
    Upload(*m);
    EXPECT_TRUE(prompter.finished());
    EXPECT_EQ(m->Uploader().End(), TUploadEnd::Succeeded);
    EXPECT_NE(ServerFile(server, "fresh/webcam.html"), "<none>");
}

TEST_F(PageUploadTest, ACancelledFolderPromptEndsWithoutSuccess)
{
    ASSERT_TRUE(StartServer());
    auto m = Wizard(server.port(), "missing");
    ScriptedPrompter prompter;
    prompter.expectMessage("The folder \"missing\" is not on 127.0.0.1. Do you want to create it?", plat::IdNo);
    prompter.expectInput(std::nullopt);
    Upload(*m);
    EXPECT_EQ(m->Uploader().End(), TUploadEnd::Cancelled);
    EXPECT_EQ(progress.back(), "Progress: Upload cancelled by the user");
    EXPECT_EQ(beeps, 0);
}

// A server whose block requires encryption and that offers none gets neither the user name nor the password, and
// the progress line says why.
TEST_F(PageUploadTest, AServerThatMustEncryptButCannotGetsNoLogIn)
{
    ASSERT_TRUE(StartServer());
    auto m = Wizard(server.port(), "", "secret", "cam", true);
    ScriptedPrompter prompter;
    Upload(*m);
    EXPECT_EQ(m->Uploader().End(), TUploadEnd::Failed);
    EXPECT_EQ(progress.back(), "Progress: The server 127.0.0.1 does not offer an encrypted connection, which its "
                               "settings require: the user name and password were not sent. Upload Failed. Please "
                               "try again.");
    EXPECT_EQ(Verbs(), std::vector<std::string>{}) << "the server without TLS never logs AUTH";
    EXPECT_EQ(ServerFile(server, "webcam.html"), "<none>");
}

// The server's own certificate as Vigilo keeps it for the server: trusted by its fingerprint, or through the file of
// the authority that signed it; without either line the page does not go and the progress line says why, and a
// certificate other than the one trusted is named as changed.
TEST_F(PageUploadTest, TheCertificateTrustedForTheServerLetsThePageThrough)
{
    QTemporaryDir ownFolder, homeFolder;
    FtpTestServer::Options own, signedByHome;
    QString authority;
    std::string error;
    ASSERT_TRUE(MakeTestCertificate(ownFolder.path(), own.certificate, own.key, error)) << error;
    ASSERT_TRUE(
        MakeAuthorityCertificate(homeFolder.path(), authority, signedByHome.certificate, signedByHome.key, error))
        << error;
    QFile pem(own.certificate);
    ASSERT_TRUE(pem.open(QIODevice::ReadOnly));
    const std::string fingerprint = cam::CertificateFingerprint(QSslCertificate(pem.readAll()));
    struct Case {
        const char *name;
        const FtpTestServer::Options &server;
        cam::TStrings lines;
        TUploadEnd end;
        std::string said; // the last progress line
        bool box = false; // a box names the change
    };
    const std::string sent = "Progress: Upload to 127.0.0.1 successful!";
    const Case cases[] = {
        {"its own certificate, untrusted", own, {}, TUploadEnd::Failed,
         "Progress: The certificate of 127.0.0.1 is not trusted: nothing was sent. Trust it with Vigilo's Upload "
         "Now, or name the authority that signed it in Vigilo's FTP Settings."},
        {"its own certificate, trusted", own, {"Certificate=" + fingerprint}, TUploadEnd::Succeeded, sent},
        {"another certificate than the trusted one", signedByHome, {"Certificate=" + fingerprint}, TUploadEnd::Failed,
         "Progress: The certificate of 127.0.0.1 has changed since it was trusted: nothing was sent.",
         true},
        {"signed by the authority of the file", signedByHome, {"CAFile=" + authority.toStdString()},
         TUploadEnd::Succeeded, sent},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FtpTestServer nas;
        ASSERT_TRUE(nas.start(error, {{"cam", "secret"}}, c.server)) << error;
        blockExtra = c.lines;
        auto m = Wizard(nas.port(), "");
        ScriptedPrompter prompter;
        if (c.box)
            prompter.expect({.caption = kWizardTitle, .icon = plat::MsgIcon::Warning});
        Upload(*m);
        EXPECT_EQ(m->Uploader().End(), c.end);
        EXPECT_EQ(QFile::exists(nas.root() + "/webcam.html"), c.end == TUploadEnd::Succeeded);
        EXPECT_EQ(Lines().empty() ? std::string() : Lines().back(), c.said);
        if (c.box && !prompter.seen().empty())
            EXPECT_NE(prompter.seen()[0].text.find("has changed since it was trusted: the trusted one's SHA-256 "
                                                   "fingerprint is " + fingerprint),
                      std::string::npos)
                << prompter.seen()[0].text;
    }
}

TEST_F(PageUploadTest, ARefusedStoreIsShownAsAFailure)
{
    FtpTestServer::Options options;
    options.refuseStor = true;
    ASSERT_TRUE(StartServer(options));
    auto m = Wizard(server.port(), "");
    ScriptedPrompter prompter;
    Upload(*m);
    EXPECT_EQ(m->Uploader().End(), TUploadEnd::Failed);
    EXPECT_EQ(progress.back(), "Progress: Upload Failed. Please try again.");
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(m->UploadEnabled);
}

TEST_F(PageUploadTest, RefusalsPyftpdlibNeverGivesEndAsTheChainSays)
{
    // A 530 after the folder request quits without success; a folder reply other than 250 starts nothing, so the
    // time-out ends the upload.
    struct Case {
        std::deque<std::string> replies;
        TUploadEnd end;
        const char *last;
        const char *lastCommand;
    } cases[] = {
        {{"502 no TLS here", "331 pw", "230 in", "530 Not logged in.", "221 bye"},
         TUploadEnd::Failed,
         "Progress: Upload Failed. Please try again.",
         "QUIT"},
        {{"502 no TLS here", "331 pw", "230 in", "257 \"/\" is current", "200 fine"},
         TUploadEnd::TimedOut,
         "Progress: Upload terminated by application due to timeout. Please try again.",
         "CWD www"},
    };
    for (Case &c : cases) {
        ScriptedFtpServer fake(c.replies);
        auto m = Wizard(fake.serverPort(), "www");
        m->Uploader().TimeoutMs = 700;
        ScriptedPrompter prompter;
        Upload(*m);
        EXPECT_EQ(m->Uploader().End(), c.end);
        EXPECT_EQ(progress.back(), c.last);
        ASSERT_FALSE(fake.lines.empty());
        EXPECT_EQ(fake.lines.back(), c.lastCommand);
        EXPECT_EQ(beeps, 0);
    }
}

TEST_F(PageUploadTest, SilenceAndAStalledTransferEndByTheTimeout)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    FtpTestServer::Options options;
    options.stallAfter = 64;
    ASSERT_TRUE(StartServer(options));
    for (const quint16 port : {silent.serverPort(), server.port()}) {
        auto m = Wizard(port, "");
        m->Uploader().TimeoutMs = 800;
        ScriptedPrompter prompter;
        Upload(*m);
        EXPECT_EQ(m->Uploader().End(), TUploadEnd::TimedOut) << port;
        EXPECT_EQ(progress.back(), "Progress: Upload terminated by application due to timeout. Please try again.");
        EXPECT_TRUE(m->UploadEnabled);
        EXPECT_FALSE(m->Uploader().Connected());
        // The stalled transfer had moved bytes before it stopped: bytes moving never turn the time-out off.
        EXPECT_EQ(SawWorking(), port == server.port());
    }
    EXPECT_EQ(server.verbs().back(), "STOR");
}

TEST_F(PageUploadTest, TerminateUploadAsksAndAborts)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    auto m = Wizard(silent.serverPort(), "");
    ScriptedPrompter prompter;
    progress.clear();
    m->Upload();
    EXPECT_TRUE(m->TerminateVisible);
    EXPECT_FALSE(m->UploadEnabled);
    prompter.expectMessage("Do you wish to terminate the current upload session?", plat::IdNo);
    m->TerminateUpload();
    EXPECT_TRUE(m->Uploader().Running());
    prompter.expectMessage("Do you wish to terminate the current upload session?", plat::IdYes);
    m->TerminateUpload();
    EXPECT_FALSE(m->Uploader().Running());
    EXPECT_EQ(m->Uploader().End(), TUploadEnd::Stopped);
    // The line tells the stop, not the step it was at, and nothing after it claims success.
    QTest::qWait(100);
    EXPECT_EQ(progress.back(), "Progress: Upload to 127.0.0.1 stopped. The files on the server may be incomplete.");
    EXPECT_EQ(m->UploadCaption.find("Successful"), std::string::npos);
    EXPECT_FALSE(m->TerminateVisible);
    EXPECT_TRUE(m->UploadEnabled);
    EXPECT_FALSE(m->AnimationRunning);

    // Closing while connected asks first: No keeps the wizard and its upload, Yes stops it.
    prompter.expectMessage("Do you want to overwrite webcam.html?", plat::IdYes);
    m->Upload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m->Uploader().Connected(); }, 60000));
    prompter.expectMessage("The Upload client is still connected, do you want to exit?", plat::IdNo);
    EXPECT_FALSE(m->CanClose());
    EXPECT_TRUE(m->Uploader().Running());
    prompter.expectMessage("The Upload client is still connected, do you want to exit?", plat::IdYes);
    EXPECT_TRUE(m->CanClose());
    EXPECT_FALSE(m->Uploader().Running());
}
