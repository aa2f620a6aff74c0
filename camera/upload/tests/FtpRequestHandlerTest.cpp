// Whole capture uploads, from the pipeline's grab to the server's folder, against pyftpdlib on loopback: the
// requests in order, the shift of the last five pictures for every starting state of the server (also on one
// that refuses to rename onto a file), the login and folder prompts, a host that cannot be found, a silent
// server, a closed port, kept connections, a connection the server dropped while idle, and closing.
#include "camera/upload/FtpRequestHandler.h"
#include "camera/profiles/CameraServices.h"
#include "camera/capture/CaptureCommands.h"
#include "camera/capture/CapturePipeline.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/gallery/GalleryUpload.h"
#include "camera/motion/SecurityMode.h"
#include "camera/tests/CameraTestSupport.h"
#include "platform/Prompter.h"
#include "platform/Timer.h"
#include "testing/FtpTestServer.h"
#include "testing/NetTestServers.h"
#include "testing/ScriptedPrompter.h"
#include "testing/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <gtest/gtest.h>

using namespace cam;
using camera_test::FileBytes;
using camera_test::HasLine;

namespace {

class UploadTest : public ::testing::Test {
protected:
    // A certificate this process trusts, made before any fixture's client copies the TLS defaults.
    static void SetUpTestSuite()
    {
        static QTemporaryDir folder;
        std::string error;
        if (!MakeTrustedTestCertificate(folder.path(), tls().certificate, tls().key, error))
            tlsError() = error.empty() ? "no certificate" : error;
    }
    static FtpTestServer::Options &tls()
    {
        static FtpTestServer::Options options;
        return options;
    }
    static std::string &tlsError()
    {
        static std::string error;
        return error;
    }

    void SetUp() override
    {
        CaptureHooks().Device = std::make_unique<TSyntheticDevice>();
        profile.DeviceName = "Synthetic camera";
        profile.SaveFileType = 8;
        profile.SetFTPUserName("cam");
        profile.SetFTPPassword(ScramblePassword("secret"));
        profile.SetFTPFileName("webcam.jpg");
        profile.SetFTPRename(true);
        profile.SetFTPDirectory("");
        profile.FTPTimeout = 10;
        profile.FTPDefaultServer = "Home";
        profile.FTPThumbnailWidth = 40;
        profile.FTPThumbnailHeight = 30;
        handler.OnUploadEnded = [this] {
            ++ended;
            loop.quit();
        };
        EventsList().Lines.clear();
    }

    void Serve(const FtpTestServer::Options &options = {})
    {
        std::string error;
        ASSERT_TRUE(server.start(error, {{"cam", "secret"}}, options)) << error;
        UsePort(server.port());
    }

    void UsePort(quint16 port)
    {
        profile.SetFTPServer("127.0.0.1");
        profile.SetFTPPort(std::to_string(port));
    }

    // One capture upload through the pipeline, waited for; false when it did not end within 20 seconds.
    bool Upload()
    {
        const int before = ended;
        if (!pipe.CaptureAndDeliver(ctUpload))
            return false;
        return WaitForEnd(before);
    }

    bool WaitForEnd(int before)
    {
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
        bound.start(20000);
        while (ended == before && bound.isActive())
            loop.exec();
        return ended > before;
    }

    QByteArray Sent(bool thumbnail) const
    {
        return FileBytes(
            QString::fromStdString(pipe.TempFolder() + (thumbnail ? "webcam_tmp_thumb.jpg" : "webcam_tmp.jpg")));
    }

    // The server's command lines without the passive-mode requests.
    std::vector<std::string> Commands() const
    {
        std::vector<std::string> lines = server.commands();
        lines.erase(
            std::remove_if(lines.begin(), lines.end(), [](const std::string &l) { return l == "EPSV" || l == "PASV"; }),
            lines.end());
        return lines;
    }

    long Count(const std::string &verb) const
    {
        const auto verbs = server.verbs();
        return std::count(verbs.begin(), verbs.end(), verb);
    }

    QString Root() const { return server.root(); }

    void Seed(const QString &name, const QByteArray &bytes) const
    {
        QFile f(Root() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    TUserProfile &profile = CurrentProfile();
    FtpTestServer server;
    TFtpClient client;
    TFtpUploader up{client, profile};
    TFtpRequestHandler handler{up};
    TCapturePipeline pipe{CurrentProfile(), handler};
    QEventLoop loop;
    int ended = 0;
};

} // namespace

// History, rename and thumbnail on, the server holding the picture and its first copy: every request in turn.
TEST_F(UploadTest, ACaptureUploadRunsItsRequestsInOrder)
{
    Serve();
    QDir().mkpath(Root() + "/pics");
    profile.SetFTPDirectory("pics");
    profile.FTPSaveCache = true;
    profile.FTPThumbnail = true;
    Seed("pics/webcam.jpg", "old main");
    Seed("pics/webcam_1.jpg", "older main");
    ASSERT_TRUE(Upload());
    EXPECT_EQ(Commands(), (std::vector<std::string>{
                              "FEAT", "OPTS UTF8 ON", "USER cam", "PASS secret", "PWD", "CWD pics", "NLST", "TYPE I",
                              "RNFR webcam_1.jpg", "RNTO webcam_2.jpg", "RNFR webcam.jpg", "RNTO webcam_1.jpg",
                              "STOR t_webcam.jpg", "RNFR t_webcam.jpg", "RNTO webcam.jpg", "STOR t_webcam_thumb.jpg",
                              "RNFR t_webcam_thumb.jpg", "RNTO webcam_thumb.jpg", "QUIT"}));
    EXPECT_EQ(FileBytes(Root() + "/pics/webcam.jpg"), Sent(false));
    EXPECT_EQ(FileBytes(Root() + "/pics/webcam_thumb.jpg"), Sent(true));
    EXPECT_EQ(FileBytes(Root() + "/pics/webcam_1.jpg"), "old main");
    EXPECT_EQ(FileBytes(Root() + "/pics/webcam_2.jpg"), "older main");
    EXPECT_TRUE(HasLine("Upload Info:Root Directory is /"));
    EXPECT_FALSE(handler.Uploading());
    EXPECT_FALSE(client.Connected());
}

// The user requires encryption for the server: one without TLS gets no user name and no password, the upload ends
// with the reason in the status bar and the events; one with TLS gets the log-in encrypted and the picture.
TEST_F(UploadTest, AServerThatMustEncryptNeverGetsTheLogInInClear)
{
    struct Bar : TStatusLine {
        std::vector<std::string> Texts;
        int PanelCount() const override { return 6; }
        void SetPanel(int panel, const std::string &text, int) override
        {
            if (panel == kFtpStatusPanel)
                Texts.push_back(text);
        }
    } bar;
    CameraCore().StatusLine = &bar;
    const auto unhook = qScopeGuard([] { CameraCore().StatusLine = nullptr; });
    ASSERT_EQ(tlsError(), "");
    std::string error;
    const std::string refusal = "The server 127.0.0.1 does not offer an encrypted connection, which its settings "
                                "require: the user name and password were not sent";
    profile.SetFTPRequireEncryption(true);
    for (const bool offersTls : {false, true}) {
        SCOPED_TRACE(offersTls ? "TLS" : "no TLS");
        FtpTestServer one;
        ASSERT_TRUE(one.start(error, {{"cam", "secret"}}, offersTls ? tls() : FtpTestServer::Options{})) << error;
        UsePort(one.port());
        EventsList().Lines.clear();
        bar.Texts.clear();
        ASSERT_TRUE(Upload());
        EXPECT_FALSE(handler.Uploading());
        const std::vector<std::string> verbs = one.verbs();
        const bool loggedIn = std::find(verbs.begin(), verbs.end(), "USER") != verbs.end();
        EXPECT_EQ(loggedIn, offersTls) << ::testing::PrintToString(EventsList().Lines);
        EXPECT_EQ(std::find(verbs.begin(), verbs.end(), "PASS") != verbs.end(), offersTls);
        EXPECT_EQ(std::find(bar.Texts.begin(), bar.Texts.end(), refusal) != bar.Texts.end(), !offersTls);
        EXPECT_EQ(camera_test::AnyLineStartsWith("Upload Error:" + refusal), !offersTls);
        if (offersTls) {
            EXPECT_EQ(std::vector<std::string>(verbs.begin(), verbs.begin() + 3),
                      (std::vector<std::string>{"AUTH", "PBSZ", "PROT"}));
            EXPECT_EQ(FileBytes(one.root() + "/webcam.jpg"), Sent(false));
        }
    }
}

// Every starting state of the server's folder, with and without the temporary name and the thumbnail: what
// name holds which picture afterwards. The same on a server that refuses to rename onto an existing file, where
// the name in the way is deleted and the rename repeated once.
TEST_F(UploadTest, TheLastFivePicturesShiftWhateverTheServerHolds)
{
    for (const bool refusing : {false, true}) {
        FtpTestServer::Options options;
        options.refuseRenameOntoFile = refusing;
        FtpTestServer srv;
        std::string error;
        ASSERT_TRUE(srv.start(error, {{"cam", "secret"}}, options)) << error;
        UsePort(srv.port());
        profile.FTPSaveCache = true;
        EventsList().Lines.clear();
        for (const int held : {-1, 0, 4, 5}) // none, F, F to F_4, F to F_5
            for (const bool rename : {false, true})
                for (const bool thumbnail : {false, true}) {
                    SCOPED_TRACE((refusing ? "refusing server, " : "") + std::string("held ") + std::to_string(held) +
                                 (rename ? ", rename" : "") + (thumbnail ? ", thumbnail" : ""));
                    QDir(srv.root()).removeRecursively();
                    QDir().mkpath(srv.root());
                    profile.SetFTPRename(rename);
                    profile.FTPThumbnail = thumbnail;
                    auto name = [](const QString &base, int k) {
                        return k == 0 ? base + ".jpg" : QString("%1_%2.jpg").arg(base).arg(k);
                    };
                    for (int k = 0; k <= held; ++k)
                        for (const QString &base : {QString("webcam"), QString("webcam_thumb")}) {
                            QFile f(srv.root() + "/" + name(base, k));
                            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                            f.write((base + " old " + QString::number(k)).toUtf8());
                        }
                    ASSERT_TRUE(Upload());
                    QStringList expected;
                    for (const QString &base : {QString("webcam"), QString("webcam_thumb")}) {
                        const bool shifted = base == "webcam" || thumbnail;
                        const int last = shifted ? std::min(held + 1, 5) : held;
                        for (int k = shifted ? 1 : 0; k <= last; ++k) {
                            expected << name(base, k);
                            EXPECT_EQ(FileBytes(srv.root() + "/" + name(base, k)),
                                      (base + " old " + QString::number(shifted ? k - 1 : k)).toUtf8())
                                << name(base, k).toStdString();
                        }
                        if (shifted)
                            expected << name(base, 0);
                    }
                    expected.sort();
                    EXPECT_EQ(QDir(srv.root()).entryList(QDir::Files, QDir::Name), expected);
                    EXPECT_EQ(FileBytes(srv.root() + "/webcam.jpg"), Sent(false));
                    if (thumbnail) {
                        EXPECT_EQ(FileBytes(srv.root() + "/webcam_thumb.jpg"), Sent(true));
                    }
                    EXPECT_FALSE(camera_test::AnyLineStartsWith("Upload Error:"));
                }
        // Without the history a picture already on the server is in the way of the temporary name's rename.
        profile.FTPSaveCache = false;
        profile.SetFTPRename(true);
        profile.FTPThumbnail = false;
        ASSERT_TRUE(Upload());
        EXPECT_EQ(FileBytes(srv.root() + "/webcam.jpg"), Sent(false));
        EXPECT_FALSE(QFile::exists(srv.root() + "/t_webcam.jpg"));
        const auto verbs = srv.verbs();
        EXPECT_EQ(std::count(verbs.begin(), verbs.end(), "DELE") > 0, refusing);
    }
}

// A server that refuses every rename: the name in the way is deleted once, the rename tried once more, then the
// upload ends with an error line; the picture stays under its temporary name.
TEST_F(UploadTest, ARenameRefusedTwiceEndsTheUploadAndKeepsThePicture)
{
    Serve({.refuseRenameOntoFile = true});
    Seed("webcam.jpg", "old");
    profile.FTPSaveCache = false;
    // The deleted name comes back before the retry, so the server refuses that too.
    std::function<void(int, int, int)> recreate = [this](int kind, int, int) {
        if (kind == static_cast<int>(TFtpRequest::Dele))
            Seed("webcam.jpg", "back");
    };
    handler.OnUploadRequestDone = recreate;
    ASSERT_TRUE(Upload());
    EXPECT_EQ(FileBytes(Root() + "/t_webcam.jpg"), Sent(false));
    EXPECT_EQ(Count("DELE"), 1);
    EXPECT_EQ(Count("RNTO"), 2);
    EXPECT_TRUE(HasLine("Upload Error:Could not rename t_webcam.jpg to webcam.jpg on 127.0.0.1"));
    EXPECT_EQ(server.verbs().back(), "QUIT");
}

TEST_F(UploadTest, AWrongPasswordAsksForTheLoginAndCancelEndsTheUpload)
{
    Serve();
    profile.SetFTPPassword(ScramblePassword("wrong"));
    std::vector<int> asked;
    handler.LoginRetryWizard = [&](int kind) {
        asked.push_back(kind);
        return static_cast<int>(plat::IdCancel);
    };
    ASSERT_TRUE(Upload());
    EXPECT_EQ(asked, std::vector<int>{5});
    EXPECT_TRUE(HasLine("Upload Info:File upload cancelled by user"));
    EXPECT_TRUE(std::any_of(EventsList().Lines.begin(), EventsList().Lines.end(), [](const std::string &l) {
        return l.starts_with("Upload Error:530") && l.ends_with(" - Login Incorrect - Retry user information - Rq:5");
    }));
    EXPECT_EQ(Count("STOR"), 0);

    // Corrected in the wizard: the login is retried on the same connection and the upload goes through.
    handler.LoginRetryWizard = [&](int kind) {
        asked.push_back(kind);
        profile.SetFTPPassword(ScramblePassword("secret"));
        return static_cast<int>(plat::IdOk);
    };
    profile.SetFTPPassword(ScramblePassword("wrong"));
    ASSERT_TRUE(Upload());
    EXPECT_EQ(asked, (std::vector<int>{5, 5}));
    EXPECT_EQ(FileBytes(Root() + "/webcam.jpg"), Sent(false));
}

TEST_F(UploadTest, AMissingFolderIsAskedForUntilAnAnswerComes)
{
    Serve();
    QDir().mkpath(Root() + "/pics");
    profile.SetFTPDirectory("missing");
    testing_support::ScriptedPrompter prompter;
    const std::string offer = "The folder \"missing\" is not on 127.0.0.1. Do you want to create it?";
    prompter.expectMessage(offer, plat::IdNo);
    prompter.expect({.kind = testing_support::ScriptedPrompter::Kind::Input,
                     .caption = "Folder Not Found",
                     .text = "Root is /",
                     .inputAnswer = ""});
    prompter.expectInput("pics");
    ASSERT_TRUE(Upload());
    EXPECT_TRUE(prompter.finished());
    EXPECT_EQ(FileBytes(Root() + "/pics/webcam.jpg"), Sent(false));
    EXPECT_EQ(profile.FTPDirectory(), "pics");
    EXPECT_TRUE(
        HasLine("Upload Error:550 No such file or directory. - Please enter the folder to upload files on 127.0.0.1"));

    profile.SetFTPDirectory("missing");
    prompter.expectMessage(offer, plat::IdNo);
    prompter.expectInput(std::nullopt);
    ASSERT_TRUE(Upload());
    EXPECT_TRUE(HasLine("Upload Info:File upload cancelled by user"));
    EXPECT_EQ(Count("STOR"), 1);
    EXPECT_EQ(server.verbs().back(), "QUIT");
}

// A folder that was never made on the server is offered to be made: Yes makes it and the picture lands in it.
TEST_F(UploadTest, AMissingFolderIsMadeWhenTheUserSaysYes)
{
    Serve();
    profile.SetFTPDirectory("new-pics");
    testing_support::ScriptedPrompter prompter;
    prompter.expectMessage("The folder \"new-pics\" is not on 127.0.0.1. Do you want to create it?", plat::IdYes);
    ASSERT_TRUE(Upload());
    EXPECT_TRUE(prompter.finished());
    EXPECT_EQ(Count("MKD"), 1);
    EXPECT_EQ(FileBytes(Root() + "/new-pics/webcam.jpg"), Sent(false));
    EXPECT_EQ(profile.FTPDirectory(), "new-pics");
}

namespace {

// Answers every input box only after the FTP time-out has passed three times over on the manual clock; the offer
// to make a missing folder is declined.
class SlowPrompter : public plat::Prompter {
public:
    SlowPrompter(int waitMs, std::string answer) : waitMs_(waitMs), answer_(std::move(answer)) {}
    int message(const plat::MessageRequest &) override { return plat::IdNo; }
    std::optional<std::string> input(const plat::InputRequest &) override
    {
        plat::services().Get<plat::TimerDriver>().Advance(waitMs_);
        ++asked;
        return answer_;
    }
    std::vector<std::string> files(const plat::FileRequest &) override { return {}; }
    std::optional<std::string> folder(const plat::FolderRequest &) override { return std::nullopt; }
    int asked = 0;

private:
    int waitMs_;
    std::string answer_;
};

} // namespace

// The user may take longer than FTPTimeout to answer: the upload waits for the answer and goes on.
TEST_F(UploadTest, TheTimeOutWaitsWhileTheUserAnswers)
{
    Serve();
    QDir().mkpath(Root() + "/pics");
    profile.SetFTPDirectory("missing");
    plat::services().Get<plat::TimerDriver>().SetManual(true);
    SlowPrompter slow(3 * profile.FTPTimeout * 1000, "pics");
    plat::ScopedPrompter scope(slow);
    ASSERT_TRUE(Upload());
    EXPECT_EQ(slow.asked, 1);
    EXPECT_FALSE(HasLine("Upload Error:Upload terminated by application due to timeout. Please try again."));
    EXPECT_EQ(FileBytes(Root() + "/pics/webcam.jpg"), Sent(false));
}

TEST_F(UploadTest, AHostThatCannotBeFoundIsAskedForAndKept)
{
    Serve();
    profile.SetFTPServer("no-such-host.invalid");
    testing_support::ScriptedPrompter prompter;
    prompter.expect({.kind = testing_support::ScriptedPrompter::Kind::Input,
                     .caption = "Host Server Not Found",
                     .text = "Please enter the name of your upload server",
                     .inputAnswer = "127.0.0.1"});
    ASSERT_TRUE(Upload());
    EXPECT_EQ(profile.FTPServer(), "127.0.0.1");
    EXPECT_EQ(FileBytes(Root() + "/webcam.jpg"), Sent(false));
}

// An upload started from outside the program asks nobody: the log-in is not offered to be retried, the offer to make
// a missing folder and the question for another server are answered as cancelled, and the upload's end hears the
// server's refusal and what it would have asked; the profile keeps its settings. One that goes through hears "".
TEST_F(UploadTest, AnUploadStartedFromOutsideAsksNobodyAndItsEndHearsWhy)
{
    Serve();
    const struct {
        const char *fault;
        std::function<void()> make;
        std::vector<std::string> heard; // in the failure, in order
    } cases[] = {
        {"none", [] {}, {}},
        {"wrong password",
         [&] { profile.SetFTPPassword(ScramblePassword("wrong")); },
         {"530 ", " - Rq:5; the upload would have shown the setup wizard's login page"}},
        {"missing folder",
         [&] { profile.SetFTPDirectory("missing"); },
         {"550 No such file or directory.",
          R"(; the upload would have shown the message "The folder "missing" is not on 127.0.0.1. Do you want to create it?")"}},
        {"unknown server",
         [&] { profile.SetFTPServer("no-such-host.invalid"); },
         {R"(the upload would have shown the question "Please enter the name of your upload server")"}},
    };
    testing_support::ScriptedPrompter prompter; // any question fails the test
    handler.LoginRetryWizard = [](int) {
        ADD_FAILURE() << "the login wizard was opened";
        return static_cast<int>(plat::IdCancel);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        profile.SetFTPServer("127.0.0.1");
        profile.SetFTPPassword(ScramblePassword("secret"));
        profile.SetFTPDirectory("");
        QFile::remove(Root() + "/webcam.jpg");
        c.make();
        const std::string settings = profile.FTPServer() + " " + profile.FTPDirectory() + " " + profile.FTPPassword();
        std::vector<std::string> ends;
        handler.RemoteCaller = [&ends]() -> std::function<void(const std::string &)> {
            return [&ends](const std::string &failure) { ends.push_back(failure); };
        };
        const int before = ended;
        ASSERT_TRUE(pipe.CaptureAndDeliver(ctUpload));
        // Only the upload that starts while the call runs is the caller's.
        handler.RemoteCaller = nullptr;
        ASSERT_TRUE(WaitForEnd(before));
        ASSERT_EQ(ends.size(), 1u);
        std::size_t at = 0;
        for (const std::string &part : c.heard) {
            at = ends[0].find(part, at);
            ASSERT_NE(at, std::string::npos) << "\"" << part << "\" in " << ends[0];
        }
        EXPECT_EQ(c.heard.empty(), ends[0].empty()) << ends[0];
        EXPECT_EQ(QFile::exists(Root() + "/webcam.jpg"), c.heard.empty());
        EXPECT_EQ(profile.FTPServer() + " " + profile.FTPDirectory() + " " + profile.FTPPassword(), settings);
    }
    EXPECT_TRUE(prompter.seen().empty());
}

// A server that accepts the connection and never says a word: the upload ends at FTPTimeout.
TEST_F(UploadTest, ASilentServerTimesOut)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    UsePort(silent.serverPort());
    profile.FTPTimeout = 5;
    auto &clock = plat::services().Get<plat::TimerDriver>();
    clock.SetManual(true);
    handler.AlertUploadFree = false;
    ASSERT_TRUE(pipe.CaptureAndDeliver(ctUpload));
    QEventLoop wait;
    QObject::connect(&silent, &QTcpServer::newConnection, &wait, &QEventLoop::quit);
    QTimer::singleShot(10000, &wait, &QEventLoop::quit);
    if (!silent.hasPendingConnections())
        wait.exec();
    clock.Advance(4999);
    EXPECT_TRUE(handler.Uploading());
    clock.Advance(1);
    EXPECT_FALSE(handler.Uploading());
    EXPECT_TRUE(HasLine("Upload Error:Upload terminated by application due to timeout. Please try again."));
    EXPECT_TRUE(handler.AlertUploadFree);
}

TEST_F(UploadTest, AClosedPortEndsTheUploadWithAHint)
{
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    UsePort(port);
    ASSERT_TRUE(Upload());
    EXPECT_TRUE(HasLine("Upload Info:Please verify the upload settings, such as Port number (Default is 21)"));
    EXPECT_TRUE(std::any_of(EventsList().Lines.begin(), EventsList().Lines.end(), [](const std::string &l) {
        return l.starts_with("Upload Error:") && l.ends_with(" - Rq:5 - Stat:500 - Err:10061");
    }));
    EXPECT_FALSE(handler.Uploading());
}

// Uploads every few seconds keep their connection: one login for all, a listing and the shift each time.
TEST_F(UploadTest, KeptConnectionsLogInOnce)
{
    Serve();
    up.FtpUploadOn = true;
    profile.FTPUploadInterval = 5;
    profile.FTPUploadType = 0;
    profile.FTPSaveCache = true;
    std::vector<QByteArray> sent;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(Upload()) << i;
        sent.push_back(Sent(false));
        EXPECT_TRUE(client.Connected());
    }
    EXPECT_EQ(Count("USER"), 1);
    EXPECT_EQ(Count("NLST"), 20);
    EXPECT_EQ(Count("QUIT"), 0);
    EXPECT_EQ(FileBytes(Root() + "/webcam.jpg"), sent[19]);
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(FileBytes(Root() + QString("/webcam_%1.jpg").arg(k)), sent[19 - k]) << k;
    EXPECT_FALSE(QFile::exists(Root() + "/webcam_6.jpg"));
}

// The server drops a kept connection that stayed idle too long; the next upload logs in again.
TEST_F(UploadTest, AConnectionDroppedWhileIdleIsOpenedAgain)
{
    Serve({.idleTimeout = 1});
    up.FtpUploadOn = true;
    profile.FTPUploadInterval = 5;
    profile.FTPUploadType = 0;
    profile.FTPSaveCache = true;
    ASSERT_TRUE(Upload());
    QElapsedTimer idle;
    idle.start();
    while (client.Connected() && idle.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_FALSE(client.Connected());
    ASSERT_TRUE(Upload());
    EXPECT_EQ(FileBytes(Root() + "/webcam.jpg"), Sent(false));
    EXPECT_EQ(Count("USER"), 2);
    EXPECT_FALSE(camera_test::AnyLineStartsWith("Upload Error:"));
}

// Closing quits a kept connection and waits for the answer before the line is hung up; a server that never
// answers the quit holds the close up for FTPTimeout at most.
TEST_F(UploadTest, ClosingWaitsForTheQuitBoundedByTheTimeout)
{
    for (const bool mute : {false, true}) {
        SCOPED_TRACE(mute ? "mute quit" : "answered quit");
        FtpTestServer srv;
        std::string error;
        ASSERT_TRUE(srv.start(error, {{"cam", "secret"}}, {.muteQuit = mute})) << error;
        UsePort(srv.port());
        up.FtpUploadOn = true;
        profile.FTPUploadInterval = 5;
        profile.FTPUploadType = 0;
        profile.FTPTimeout = 2;
        ASSERT_TRUE(Upload());
        ASSERT_TRUE(client.Connected());
        int hangUps = 0;
        handler.HangUp = [&] { ++hangUps; };
        QElapsedTimer took;
        took.start();
        EXPECT_EQ(handler.Close(), !mute);
        // The time-out's 2 s bound it; a close held for good (the fault) never ends. Far above the 2 s, so that a
        // busy machine's slow answer does not reach it.
        EXPECT_LT(took.elapsed(), 60000);
        EXPECT_EQ(srv.verbs().back(), "QUIT");
        EXPECT_EQ(hangUps, 1);
        handler.HangUp = nullptr;
    }
}

// A single file and a gallery picture go under their own names without history or thumbnail; on a connection
// that would be kept, the single file keeps it and the gallery picture always quits.
TEST_F(UploadTest, SingleFilesAndGalleryPicturesGoUnderTheirOwnNames)
{
    Serve();
    up.FtpUploadOn = true;
    profile.FTPUploadInterval = 5;
    profile.FTPUploadType = 0;
    profile.FTPSaveCache = true;
    profile.FTPThumbnail = true;
    const QString local = QString::fromStdString(testing_support::testRoot()) + "/alert.jpg";
    {
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alert picture");
    }
    struct Case {
        int kind;
        const char *remote;
        bool keptAfter;
    };
    for (const Case &c : {Case{ukSingleFile, "alert.jpg", true}, Case{ukGallery, "gallery.jpg", false}}) {
        SCOPED_TRACE(c.kind);
        handler.AlertUploadFree = false;
        const int before = ended;
        handler.StartFileUpload(c.remote, local.toStdString(), c.kind);
        ASSERT_TRUE(WaitForEnd(before));
        EXPECT_EQ(FileBytes(Root() + "/" + c.remote), "alert picture");
        EXPECT_EQ(client.Connected(), c.keptAfter);
        EXPECT_TRUE(handler.AlertUploadFree);
    }
    EXPECT_EQ(Count("NLST"), 0);
    EXPECT_EQ(Count("RNFR"), 0);
    EXPECT_EQ(Count("USER"), 1);
    EXPECT_EQ(Count("QUIT"), 1);
}

// The user ends a slow transfer and its connection; the next upload connects again and goes through.
TEST_F(UploadTest, TerminatingAsksFirstAndEndsTheTransfer)
{
    Serve({.throttle = 16 * 1024});
    const QString local = QString::fromStdString(testing_support::testRoot()) + "/big.jpg";
    {
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1024 * 1024, 'x'));
    }
    testing_support::ScriptedPrompter prompter;
    prompter.expectMessage("Are you sure you want to terminate the current transfer? Changes to files on the web "
                           "server may not be complete.",
                           plat::IdYes);
    const int before = ended;
    handler.StartFileUpload("big.jpg", local.toStdString(), ukSingleFile);
    QElapsedTimer waited;
    waited.start();
    while (Count("STOR") == 0 && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(Count("STOR"), 1);
    handler.Terminate();
    EXPECT_EQ(ended, before + 1);
    EXPECT_FALSE(handler.Uploading());
    EXPECT_TRUE(HasLine("Upload Info:Upload terminated by user"));
    EXPECT_TRUE(prompter.finished());
    ASSERT_TRUE(Upload());
    EXPECT_EQ(FileBytes(Root() + "/webcam.jpg"), Sent(false));
}

// A security alert hands its picture to the upload as one file under its own name; the next picture waits until
// that upload has ended.
TEST_F(UploadTest, AnAlertPictureGoesUpAsOneFileUnderItsOwnName)
{
    Serve();
    TMotionSettings settings("\\Software\\Test\\Motion", 1);
    settings.Upload = true;
    settings.Email = false;
    settings.PlaySound = false;
    TSecurityMode mode(profile, settings);
    mode.SecurityFolder = testing_support::testRoot() + "/Security/";
    mode.Hooks.UploadFree = [this] { return handler.AlertUploadFree; };
    mode.Hooks.SendFile = [this](const std::string &local) {
        handler.AlertUploadFree = false;
        handler.StartFileUpload(QFileInfo(QString::fromStdString(local)).fileName().toStdString(), local, ukSingleFile);
    };
    mode.Current = QImage(64, 48, QImage::Format_RGB32);
    mode.Current.fill(Qt::darkRed);
    mode.AlertActive = true;
    const int before = ended;
    mode.RaiseSecurityAlert();
    EXPECT_FALSE(handler.AlertUploadFree);
    ASSERT_TRUE(WaitForEnd(before));
    const QByteArray local = FileBytes(QString::fromStdString(mode.SecurityFolder + "webcamalert.jpg"));
    ASSERT_FALSE(local.isEmpty());
    EXPECT_EQ(FileBytes(Root() + "/webcamalert.jpg"), local);
    EXPECT_EQ(Count("RNFR"), 0);
    EXPECT_TRUE(handler.AlertUploadFree);
    EXPECT_TRUE(
        camera_test::HasLine("Security:Sending Security Mode image (" + mode.SecurityFolder + "webcamalert.jpg)"));
}

// The gallery's Upload Selected: the picture goes under its own file name and the connection is quit even when
// uploads would keep it; while a kept connection is open the gallery refuses with the busy text.
TEST_F(UploadTest, AGalleryUploadGoesUnderItsNameAndEndsWithQuit)
{
    Serve();
    up.FtpUploadOn = true;
    profile.FTPUploadInterval = 5;
    profile.FTPUploadType = 0;
    const QString local = QString::fromStdString(testing_support::testRoot()) + "/garden.jpg";
    {
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("garden picture");
    }
    TGallery gallery;
    gallery.Files = {local.toStdString()};
    gallery.Selected = 0;
    TGalleryModel model(gallery, profile);

    int before = ended;
    ASSERT_TRUE(UploadGallerySelection(model, handler));
    ASSERT_TRUE(WaitForEnd(before));
    EXPECT_EQ(FileBytes(Root() + "/garden.jpg"), "garden picture");
    EXPECT_EQ(server.verbs().back(), "QUIT");
    EXPECT_FALSE(client.Connected());

    // A single file keeps the connection: the gallery waits for it.
    before = ended;
    handler.StartFileUpload("alert.jpg", local.toStdString(), ukSingleFile);
    ASSERT_TRUE(WaitForEnd(before));
    ASSERT_TRUE(client.Connected());
    const std::string busy = "The upload client is currently busy, please try again in a several seconds.";
    testing_support::ScriptedPrompter prompter;
    prompter.expectMessage(busy);
    EXPECT_FALSE(UploadGallerySelection(model, handler));
    EXPECT_TRUE(HasLine("Upload Info:" + busy));
}
