// The FTP client and the upload requests against a real server (pyftpdlib on loopback): what each request
// reports, the server's refusals, socket failures, the time-out, the abort of a transfer, the keep-alive rule,
// the proxy login and a change of host.
#include "camera/upload/FtpClient.h"
#include "camera/upload/FtpRequests.h"
#include "camera/profiles/FtpServerList.h"
#include "camera/profiles/uEventsList.h"
#include "testing/FtpTestServer.h"
#include "testing/NetTestServers.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <gtest/gtest.h>

using namespace cam;

namespace {

class FtpSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(server.start(error, {{"cam", "secret"}, {"cam@far.example.invalid", "secret"}})) << error;
        UsePort(server.port());
    }

    void UsePort(quint16 port)
    {
        profile.SetFTPServer("127.0.0.1");
        profile.SetFTPPort(std::to_string(port));
        profile.SetFTPUserName("cam");
        profile.SetFTPPassword(ScramblePassword("secret"));
        profile.FTPTimeout = 10;
        profile.FTPDefaultServer = "Home";
        client.OnRequestDone = [this](const TFtpRequestDone &d) {
            ended.push_back(d);
            loop.quit();
        };
    }

    // The next request-done event, waiting for it at most 20 seconds.
    TFtpRequestDone Next()
    {
        if (ended.empty()) {
            QTimer bound;
            bound.setSingleShot(true);
            QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
            bound.start(20000);
            loop.exec();
        }
        if (ended.empty()) {
            ADD_FAILURE() << "no request ended";
            return {};
        }
        TFtpRequestDone d = ended.front();
        ended.pop_front();
        return d;
    }

    void ExpectDone(TFtpRequest kind, int error, int status)
    {
        const TFtpRequestDone d = Next();
        EXPECT_EQ(d.Request, kind) << d.LastResponse;
        EXPECT_EQ(d.Error, error) << static_cast<int>(kind) << " " << d.LastResponse;
        EXPECT_EQ(d.StatusCode, status) << static_cast<int>(kind) << " " << d.LastResponse;
    }

    void Login()
    {
        up.ConnectFtpServer();
        ExpectDone(TFtpRequest::Connect, 0, 230);
    }

    std::string LocalFile(const std::string &name, const QByteArray &bytes)
    {
        QFile f(local.filePath(QString::fromStdString(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName().toStdString();
    }

    bool Sent(const std::string &line) const
    {
        const auto lines = server.commands();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    FtpTestServer server;
    QTemporaryDir local;
    TUserProfile profile;
    TFtpClient client;
    TFtpUploader up{client, profile};
    std::deque<TFtpRequestDone> ended;
    QEventLoop loop;
};

QByteArray Pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

QByteArray ServerFile(const FtpTestServer &server, const QString &name)
{
    QFile f(server.root() + "/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// A whole upload's requests in turn, with the kind and code each reports, on a server that knows EPSV and on
// one that only knows PASV.
TEST_F(FtpSession, EachRequestReportsItsKindAndTheServersCode)
{
    for (const bool epsv : {true, false}) {
        SCOPED_TRACE(epsv ? "EPSV" : "PASV only");
        FtpTestServer other;
        FtpTestServer *srv = &server;
        if (!epsv) {
            std::string error;
            ASSERT_TRUE(other.start(error, {{"cam", "secret"}}, false)) << error;
            srv = &other;
            UsePort(other.port());
        }
        QDir().mkpath(srv->root() + "/photos");
        profile.SetFTPDirectory("photos");
        const QByteArray picture = Pattern(300 * 1024 + 17);

        Login();
        EXPECT_TRUE(up.RunFtpRequest(0, &TFtpClient::Pwd));
        ExpectDone(TFtpRequest::Pwd, 0, 257);
        EXPECT_EQ(client.DirResult(), "/");
        EXPECT_TRUE(up.RunFtpRequest(0, &TFtpClient::Cwd));
        ExpectDone(TFtpRequest::Cwd, 0, 250);
        EXPECT_TRUE(up.RunFtpRequest(0, &TFtpClient::TypeSet));
        ExpectDone(TFtpRequest::TypeSet, 0, 200);
        up.SendFile("somewhere/t_cam.jpg", LocalFile("cam.jpg", picture));
        const TFtpRequestDone stored = Next();
        EXPECT_EQ(stored.Request, TFtpRequest::Put);
        EXPECT_EQ(stored.Error, 0);
        EXPECT_EQ(stored.StatusCode, 226);
        EXPECT_EQ(stored.BytesSent, picture.size());
        EXPECT_EQ(stored.BytesTotal, picture.size());
        EXPECT_EQ(ServerFile(*srv, "photos/t_cam.jpg"), picture);

        up.ListHostFiles();
        ExpectDone(TFtpRequest::Nlst, 0, 226);
        QFile listing(QString::fromStdString(up.ListingFile()));
        ASSERT_TRUE(listing.open(QIODevice::ReadOnly));
        EXPECT_EQ(listing.readAll().trimmed(), "t_cam.jpg");
        // A file of our own, not a fixed name in the shared temporary folder that others could read or plant.
        EXPECT_FALSE(up.ListingFile().ends_with("~WC.TMP"));
        EXPECT_FALSE(listing.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther));

        up.RenameHostFile("cam.jpg", "t_cam.jpg");
        ExpectDone(TFtpRequest::Rename, 0, 250);
        EXPECT_EQ(ServerFile(*srv, "photos/cam.jpg"), picture);
        up.DeleteHostFile("cam.jpg");
        ExpectDone(TFtpRequest::Dele, 0, 250);
        EXPECT_FALSE(QFile::exists(srv->root() + "/photos/cam.jpg"));
        up.QuitUnlessKept(true);
        ExpectDone(TFtpRequest::Quit, 0, 221);
        EXPECT_FALSE(client.Connected());

        const std::vector<std::string> verbs = srv->verbs();
        EXPECT_EQ(std::count(verbs.begin(), verbs.end(), "PASV"), epsv ? 0 : 2);
        EXPECT_EQ(std::count(verbs.begin(), verbs.end(), "EPSV"), epsv ? 2 : 1); // asked once, then no more
        const std::vector<std::string> lines = srv->commands();
        // The features are asked before the log-in; this server lists UTF8.
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
                  (std::vector<std::string>{"FEAT", "OPTS UTF8 ON", "USER cam"}));
        for (const char *line : {"TYPE I", "STOR t_cam.jpg", "NLST", "RNFR t_cam.jpg", "RNTO cam.jpg", "DELE cam.jpg"})
            EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
    }
    const std::vector<std::string> &events = EventsList().Lines;
    EXPECT_NE(std::find(events.begin(), events.end(), "Upload Info:Connecting to 127.0.0.1 server..."), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "Upload Info:Sending cam.jpg to (Home) server..."), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "Upload Info:Scanning host files for rename..."), events.end());
}

// The profile keeps names in Windows-1252. A server that lists UTF8 in its features gets them, the log-in included,
// in UTF-8 (Windows-1252 bytes there were a missing folder and a refused user), and its listing is read back as the
// profile's bytes, leaving out names the profile could not hold; an older server gets the profile's bytes as
// always. Either way the picture lands in the folder of the same letters.
TEST_F(FtpSession, NamesCrossInUtf8WhereTheServerListsIt)
{
    for (const bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "UTF8 listed" : "no UTF8");
        FtpTestServer srv;
        FtpTestServer::Options options;
        options.utf8 = utf8;
        std::string error;
        ASSERT_TRUE(srv.start(error, {{"j\u00fcrgen", "gro\u00dfe Stra\u00dfe"}}, options)) << error;
        UsePort(srv.port());
        profile.SetFTPUserName("j\xfcrgen");
        profile.SetFTPPassword(ScramblePassword("gro\xdf"
                                                "e Stra\xdf"
                                                "e"));
        profile.SetFTPDirectory("/caf\xe9");
        const QString folder = srv.root() + QString::fromUtf8("/caf\u00e9");
        ASSERT_TRUE(QDir().mkpath(folder));

        Login();
        EXPECT_EQ(client.Utf8(), utf8);
        EXPECT_TRUE(up.RunFtpRequest(0, &TFtpClient::Cwd));
        ExpectDone(TFtpRequest::Cwd, 0, 250);
        EXPECT_TRUE(up.RunFtpRequest(0, &TFtpClient::Pwd));
        ExpectDone(TFtpRequest::Pwd, 0, 257);
        EXPECT_EQ(client.DirResult(), "/caf\xe9");
        up.SendFile("\xfc"
                    "ber.jpg",
                    LocalFile("cam.jpg", "picture"));
        ExpectDone(TFtpRequest::Put, 0, 226);
        QFile stored(folder + QString::fromUtf8("/\u00fcber.jpg"));
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        EXPECT_EQ(stored.readAll(), "picture");
        if (utf8) {
            QFile other(folder + QString::fromUtf8("/\u65e5\u672c.jpg"));
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
            up.ListHostFiles();
            ExpectDone(TFtpRequest::Nlst, 0, 226);
            QFile listing(QString::fromStdString(up.ListingFile()));
            ASSERT_TRUE(listing.open(QIODevice::ReadOnly));
            EXPECT_EQ(listing.readAll(), "\xfc"
                                         "ber.jpg\r\n")
                << "the name no profile can hold is left out";
        }
        up.RenameHostFile("\xe4rger.jpg", "\xfc"
                                          "ber.jpg");
        ExpectDone(TFtpRequest::Rename, 0, 250);
        up.DeleteHostFile("\xe4rger.jpg");
        ExpectDone(TFtpRequest::Dele, 0, 250);
        EXPECT_FALSE(QFile::exists(folder + QString::fromUtf8("/\u00e4rger.jpg")));
        up.QuitUnlessKept(true);
        ExpectDone(TFtpRequest::Quit, 0, 221);

        // The log shows the letters of the bytes each server read: its own encoding's.
        const std::vector<std::string> lines = srv.commands();
        EXPECT_EQ(lines.at(0), "FEAT");
        EXPECT_EQ(lines.at(1), utf8 ? "OPTS UTF8 ON" : "USER j\u00fcrgen");
        for (const char *line :
             {"USER j\u00fcrgen", "PASS gro\u00dfe Stra\u00dfe", "CWD /caf\u00e9", "STOR \u00fcber.jpg",
              "RNFR \u00fcber.jpg", "RNTO \u00e4rger.jpg", "DELE \u00e4rger.jpg"})
            EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
    }
}

// A server that uses UTF-8 names its current folder: as the profile's bytes when the profile can hold it, else no
// folder and the reason in ErrorMessage (the folder is only shown; the upload goes on).
TEST_F(FtpSession, AFolderNameTheProfileCannotHoldIsToldNotShown)
{
    const struct {
        std::string reply, dir, why;
    } cases[] = {
        {"257 \"/caf\u00e9\" is the current directory.", "/caf\xe9", ""},
        {"257 \"/caf\xe9\" is the current directory.", "",
         "The name of the server's current folder is not UTF-8, which the server said it uses"},
        {"257 \"/\u65e5\u672c\" is the current directory.", "",
         "The name of the server's current folder has letters the profile's code page cannot hold: U+65E5 U+672C"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply);
        FtpTestServer srv;
        FtpTestServer::Options options;
        options.pwdReply = c.reply;
        std::string error;
        ASSERT_TRUE(srv.start(error, {{"cam", "secret"}}, options)) << error;
        UsePort(srv.port());
        Login();
        EXPECT_TRUE(up.RunFtpRequest(0, &TFtpClient::Pwd));
        ExpectDone(TFtpRequest::Pwd, 0, 257);
        EXPECT_EQ(client.DirResult(), c.dir);
        EXPECT_EQ(client.ErrorMessage(), c.why);
        EXPECT_TRUE(up.RunFtpRequest(0, &TFtpClient::TypeSet));
        ExpectDone(TFtpRequest::TypeSet, 0, 200);
        client.Drop();
    }
}

// What the server refuses comes back as its code in Error, the connection stays usable.
TEST_F(FtpSession, RefusalsComeBackAsTheServersCodes)
{
    profile.SetFTPPassword(ScramblePassword("wrong"));
    up.ConnectFtpServer();
    const TFtpRequestDone login = Next();
    EXPECT_EQ(login.Request, TFtpRequest::Connect);
    EXPECT_EQ(login.Error, 530);
    EXPECT_EQ(login.LastResponse.substr(0, 3), "530");
    EXPECT_EQ(client.ErrorMessage(), login.LastResponse);
    // The retry after a 530 asks again on the same connection.
    client.PassWord = "secret";
    EXPECT_TRUE(up.RunFtpRequest(0, &TFtpClient::User));
    ExpectDone(TFtpRequest::User, 0, 331);
    EXPECT_TRUE(up.RunFtpRequest(0, &TFtpClient::Pass));
    ExpectDone(TFtpRequest::Pass, 0, 230);

    {
        QFile f(server.root() + "/old.jpg");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
        QFile g(server.root() + "/new.jpg");
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write("new");
    }
    struct Case {
        const char *what;
        std::function<void()> start;
        TFtpRequest kind;
        int error, status;
    };
    const Case cases[] = {
        {"CWD into a missing folder",
         [&] {
             client.HostDirName = "missing";
             up.RunFtpRequest(0, &TFtpClient::Cwd);
         },
         TFtpRequest::Cwd, 550, 550},
        {"rename of a missing file", [&] { up.RenameHostFile("x.jpg", "nothing.jpg"); }, TFtpRequest::Rename, 550, 550},
        {"delete of a missing file", [&] { up.DeleteHostFile("nothing.jpg"); }, TFtpRequest::Dele, 550, 550},
        // This server lets a rename replace an existing file; the client reports the success it was given.
        {"rename onto an existing file", [&] { up.RenameHostFile("old.jpg", "new.jpg"); }, TFtpRequest::Rename, 0, 250},
        {"listing of a missing folder",
         [&] {
             client.HostFileName = "missing";
             client.LocalFileName = up.ListingFile();
             up.RunFtpRequest(0, &TFtpClient::Nlst);
         },
         TFtpRequest::Nlst, 550, 550},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.start();
        ExpectDone(c.kind, c.error, c.status);
        EXPECT_TRUE(client.Connected());
    }
    EXPECT_EQ(ServerFile(server, "old.jpg"), "new");
    EXPECT_FALSE(QFile::exists(server.root() + "/new.jpg"));
}

// Requests the client cannot start are "Upload Error:" lines and no request-done event.
TEST_F(FtpSession, RequestsThatCannotStartAreReportedNotSent)
{
    Login();
    up.SendFile("cam.jpg", local.filePath("absent.jpg").toStdString());
    up.RenameHostFile("b.jpg\r\nDELE important.jpg", "a.jpg");
    up.ConnectFtpServerTo("127.0.0.1", "cam", "", ScramblePassword("secret")); // already connected: only a line
    EXPECT_TRUE(up.RunFtpRequest(0, &TFtpClient::Pwd));
    EXPECT_FALSE(up.RunFtpRequest(0, &TFtpClient::TypeSet)); // busy
    ExpectDone(TFtpRequest::Pwd, 0, 257);
    EXPECT_TRUE(ended.empty());

    const std::vector<std::string> &events = EventsList().Lines;
    const auto errors = std::count_if(events.begin(), events.end(),
                                      [](const std::string &l) { return l.rfind("Upload Error:", 0) == 0; });
    EXPECT_EQ(errors, 3);
    EXPECT_NE(std::find(events.begin(), events.end(), "Upload Info:Threaded client already connected to 127.0.0.1"),
              events.end());
    for (const std::string &line : server.commands())
        EXPECT_TRUE(line.find("DELE") == std::string::npos && line.find("STOR") == std::string::npos) << line;
}

TEST_F(FtpSession, SocketFailuresCarryTheirCodes)
{
    struct Case {
        const char *host;
        quint16 port;
        int error;
    };
    const Case cases[] = {
        {"127.0.0.1", ClosedPort(), kFtpConnectionRefused},
        {"no-such-host.invalid", 21, kFtpHostNotFound},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host);
        profile.SetFTPServer(c.host);
        profile.SetFTPPort(std::to_string(c.port));
        up.ConnectFtpServer();
        ExpectDone(TFtpRequest::Connect, c.error, 500);
        EXPECT_FALSE(client.Connected());
        EXPECT_FALSE(client.ErrorMessage().empty());
    }
}

// A server that accepts and never answers: the time-out ends the attempt and drops the connection.
TEST_F(FtpSession, ASilentServerEndsByTheTimeout)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    profile.SetFTPPort(std::to_string(silent.serverPort()));
    profile.FTPTimeout = 5;
    auto &clock = plat::services().Get<plat::TimerDriver>();
    clock.SetManual(true);
    up.ConnectFtpServer();
    QEventLoop wait;
    QObject::connect(&silent, &QTcpServer::newConnection, &wait, &QEventLoop::quit);
    QTimer::singleShot(20000, &wait, &QEventLoop::quit);
    wait.exec();
    ASSERT_TRUE(client.Connected());

    clock.Advance(4999);
    EXPECT_TRUE(ended.empty());
    EXPECT_TRUE(client.Connected());
    clock.Advance(1);
    ExpectDone(TFtpRequest::Abort, 0, 0);
    EXPECT_FALSE(client.Connected());
    EXPECT_FALSE(up.TimerTimeout.enabled());
    const std::vector<std::string> &events = EventsList().Lines;
    EXPECT_EQ(events.back(), "Upload Error:Upload terminated by application due to timeout. Please try again.");
}

// ABOR in the middle of a store: the store reports nothing, the abort reports success, the server never got the
// whole file and the connection goes on working.
TEST_F(FtpSession, AbortDuringAStoreKeepsTheConnection)
{
    Login();
    const QByteArray big = Pattern(8 * 1024 * 1024);
    bool aborted = false;
    client.OnProgress = [&](std::int64_t, std::int64_t total, bool &) {
        EXPECT_EQ(total, big.size());
        if (!aborted) {
            aborted = true;
            up.RunFtpRequest(kFtpAbortRequestCode, &TFtpClient::Abort);
        }
    };
    up.SendFile("big.bin", LocalFile("big.bin", big));
    const TFtpRequestDone abort = Next();
    EXPECT_EQ(abort.Request, TFtpRequest::Abort);
    EXPECT_EQ(abort.Error, 0);
    EXPECT_EQ(abort.StatusCode / 100, 2) << abort.LastResponse; // 226 after a 426, or 225 when none was running
    EXPECT_TRUE(aborted);
    EXPECT_FALSE(up.TimerTimeout.enabled());
    EXPECT_TRUE(client.Connected());
    EXPECT_TRUE(Sent("ABOR"));
    EXPECT_LT(ServerFile(server, "big.bin").size(), big.size());

    client.OnProgress = nullptr;
    EXPECT_TRUE(up.RunFtpRequest(0, &TFtpClient::Pwd));
    ExpectDone(TFtpRequest::Pwd, 0, 257);
    EXPECT_TRUE(ended.empty());
}

// At the end of an upload the connection is quit unless the short-interval rule keeps it.
TEST_F(FtpSession, TheKeepAliveRuleDecidesWhetherTheConnectionIsQuit)
{
    struct Case {
        int interval;
        bool cycler, uploadOn, force, kept;
    };
    const Case cases[] = {
        {15, false, true, false, true},   {16, false, true, false, false}, {15, true, true, false, false},
        {15, false, false, false, false}, {15, false, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " cycler " << c.cycler << " on " << c.uploadOn << " force "
                                        << c.force);
        profile.FTPUploadInterval = c.interval;
        profile.CameraCycler = c.cycler;
        up.FtpUploadOn = c.uploadOn;
        if (!client.Connected())
            Login();
        const auto before = server.verbs();
        const auto quitsBefore = std::count(before.begin(), before.end(), "QUIT");
        up.QuitUnlessKept(c.force);
        if (c.kept) {
            EXPECT_TRUE(client.Connected());
            EXPECT_FALSE(client.Busy());
        } else {
            ExpectDone(TFtpRequest::Quit, 0, 221);
            EXPECT_FALSE(client.Connected());
        }
        const auto verbs = server.verbs();
        EXPECT_EQ(std::count(verbs.begin(), verbs.end(), "QUIT") - quitsBefore, c.kept ? 0 : 1);
    }
}

// A kept connection to one host is quit when the profile names another, also when the next upload would store
// at once, and the next connect goes to the new host.
TEST_F(FtpSession, AHostChangeQuitsTheOldConnectionFirst)
{
    Login();
    profile.SetFTPServer("LocalHost");
    up.SendFile("cam.jpg", LocalFile("cam.jpg", "picture"));
    ExpectDone(TFtpRequest::Quit, 0, 221);
    EXPECT_FALSE(Sent("STOR cam.jpg"));
    EXPECT_EQ(client.HostName, "LocalHost");
    EXPECT_FALSE(client.Connected());
    up.ConnectFtpServer();
    ExpectDone(TFtpRequest::Connect, 0, 230);
    EXPECT_EQ(client.ConnectionType, TFtpConnectionType::Direct);
    // The same host in other letters is no change.
    profile.SetFTPServer("localhost");
    up.ConnectFtpServer();
    EXPECT_TRUE(client.Connected());
    EXPECT_EQ(EventsList().Lines.back(), "Upload Info:Main FTP client already connected to localhost");
    const auto verbs = server.verbs();
    EXPECT_EQ(std::count(verbs.begin(), verbs.end(), "USER"), 2);
    EXPECT_EQ(std::count(verbs.begin(), verbs.end(), "QUIT"), 1);
}

// Through a proxy the login names the server after the user; a proxy switch without a proxy goes direct and is
// switched off in the profile.
TEST_F(FtpSession, AProxyLoginNamesTheServerAfterTheUser)
{
    profile.SetProxyServerUse(true);
    profile.SetProxyServer("");
    up.ConnectFtpServer();
    ExpectDone(TFtpRequest::Connect, 0, 230);
    EXPECT_FALSE(profile.ProxyServerUse());
    EXPECT_EQ(client.ConnectionType, TFtpConnectionType::Direct);
    up.QuitUnlessKept(true);
    ExpectDone(TFtpRequest::Quit, 0, 221);

    profile.SetProxyServerUse(true);
    profile.SetProxyServer("127.0.0.1:" + std::to_string(server.port()));
    profile.SetFTPServer("far.example.invalid");
    profile.SetFTPPort("21");
    up.ConnectFtpServer();
    ExpectDone(TFtpRequest::Connect, 0, 230);
    EXPECT_EQ(client.ConnectionType, TFtpConnectionType::Proxy);
    EXPECT_TRUE(Sent("USER cam@far.example.invalid"));
}

namespace {

// A client's request-done events as they come, each waited for at most 20 seconds.
class TEndedRequests {
public:
    explicit TEndedRequests(TFtpClient &client)
    {
        client.OnRequestDone = [this](const TFtpRequestDone &d) {
            ended_.push_back(d);
            loop_.quit();
        };
    }
    TFtpRequestDone Next()
    {
        if (ended_.empty()) {
            QTimer::singleShot(20000, &loop_, &QEventLoop::quit);
            loop_.exec();
        }
        EXPECT_FALSE(ended_.empty());
        TFtpRequestDone d = ended_.empty() ? TFtpRequestDone{} : ended_.front();
        if (!ended_.empty())
            ended_.pop_front();
        return d;
    }

private:
    std::deque<TFtpRequestDone> ended_;
    QEventLoop loop_;
};

} // namespace

// A server that offers TLS (and, as a careful one does, then insists on it): the client encrypts the control
// connection before the log-in and the data connections with PROT P, and the picture arrives; a certificate that
// no authority of this system vouches for ends the connection before the password is sent.
TEST(FtpClientTls, TheLogInAndThePicturesGoEncryptedWhenTheServerOffersIt)
{
    QTemporaryDir folder;
    QString certificate, key;
    std::string error;
    ASSERT_TRUE(MakeTrustedTestCertificate(folder.path(), certificate, key, error)) << error;
    FtpTestServer server;
    FtpTestServer::Options options;
    options.certificate = certificate;
    options.key = key;
    ASSERT_TRUE(server.start(error, {{"cam", "secret"}}, options)) << error;

    TFtpClient client;
    TEndedRequests ended(client);
    const auto next = [&] { return ended.Next(); };
    client.HostName = "127.0.0.1";
    client.Port = std::to_string(server.port());
    client.UserName = "cam";
    client.PassWord = "secret";
    client.Connect();
    TFtpRequestDone d = next();
    ASSERT_EQ(d.Error, 0) << d.LastResponse << " " << client.ErrorMessage();
    EXPECT_TRUE(client.Encrypted());
    EXPECT_TRUE(client.DataProtected());

    const QString local = folder.filePath("picture.jpg");
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A large picture of many TLS records: the last of them must reach the server before the connection ends (the
    // server takes an end without the TLS close for the end of the file, so a cut-off copy would be stored).
    const QByteArray bytes = Pattern(2000000);
    file.write(bytes);
    file.close();
    client.LocalFileName = local.toStdString();
    client.HostFileName = "webcam.jpg";
    client.TypeSet();
    EXPECT_EQ(next().Error, 0);
    // A few times over, each on its own data connection: how far the server has read when the client ends one
    // varies from run to run.
    for (int round = 0; round < 3; ++round) {
        client.Put();
        d = next();
        EXPECT_EQ(d.Error, 0) << d.LastResponse << " " << client.ErrorMessage();
        QFile sent(server.root() + "/webcam.jpg");
        ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
        EXPECT_TRUE(sent.readAll() == bytes) << "round " << round << ": " << sent.size() << " bytes stored";
    }
    client.LocalFileName = folder.filePath("names.txt").toStdString();
    client.HostFileName.clear();
    client.Nlst();
    d = next();
    EXPECT_EQ(d.Error, 0) << d.LastResponse;
    client.Quit();
    next();
    const std::vector<std::string> commands = server.commands();
    ASSERT_GE(commands.size(), 7u);
    EXPECT_EQ(
        std::vector<std::string>(commands.begin(), commands.begin() + 7),
        (std::vector<std::string>{"AUTH TLS", "PBSZ 0", "PROT P", "FEAT", "OPTS UTF8 ON", "USER cam", "PASS secret"}));

    // A stranger's certificate: no log-in is tried.
    QTemporaryDir other;
    ASSERT_TRUE(MakeTestCertificate(other.path(), options.certificate, options.key, error)) << error;
    FtpTestServer stranger;
    ASSERT_TRUE(stranger.start(error, {{"cam", "secret"}}, options)) << error;
    client.Port = std::to_string(stranger.port());
    client.Connect();
    d = next();
    EXPECT_NE(d.Error, 0);
    EXPECT_FALSE(client.ErrorMessage().empty());
    for (const std::string &line : stranger.commands())
        EXPECT_NE(line.rfind("PASS", 0), 0u) << "the password stays home";
}

// A file of authorities named for the server that gives no certificate (missing, no PEM in it, or larger than any
// list of authorities: one of 2 GB used to be read whole at every connection, and ended in std::bad_alloc) would
// leave the server unchecked against what the user meant: the connection does not start, and the error names the
// file and why.
TEST(FtpClientTls, AnAuthoritiesFileWithoutACertificateStopsTheConnection)
{
    QTemporaryDir folder;
    QFile junk(folder.filePath("junk.pem"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a certificate\n");
    junk.close();
    // Sparse: the size is all there is to it.
    QFile huge(folder.filePath("huge.pem"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(2) << 30));
    huge.close();
    const struct {
        QString file;
        std::string why;
    } cases[] = {{folder.filePath("absent.pem"), "is not there"},
                 {junk.fileName(), "holds no certificate that can be read"},
                 {huge.fileName(), "holds 2147483648 bytes, more than the 4194304 it may hold"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        TFtpClient client;
        client.HostName = "127.0.0.1";
        client.CaFile = c.file.toStdString();
        try {
            client.Connect();
            ADD_FAILURE() << "the connection started";
        } catch (const EFtpClientError &error) {
            EXPECT_EQ(std::string(error.what()), "The CA certificates file \"" + c.file.toStdString() + "\" " + c.why);
        }
        EXPECT_FALSE(client.Busy());
        EXPECT_FALSE(client.Connected());
    }
}

// The file is read once for the name the setting gives it, not at every connection: a second connection under the
// same name does not read it again (its later text is not looked at), and another name is read.
TEST(FtpClientTls, TheAuthoritiesFileIsReadOncePerName)
{
    QTemporaryDir folder;
    FtpTestServer::Options options;
    QString authority;
    std::string error;
    ASSERT_TRUE(MakeAuthorityCertificate(folder.path(), authority, options.certificate, options.key, error)) << error;
    FtpTestServer server;
    ASSERT_TRUE(server.start(error, {{"cam", "secret"}}, options)) << error;
    TFtpClient client;
    TEndedRequests ended(client);
    const auto next = [&] { EXPECT_EQ(ended.Next().Error, 0); };
    client.HostName = "127.0.0.1";
    client.Port = std::to_string(server.port());
    client.UserName = "cam";
    client.PassWord = "secret";
    client.CaFile = authority.toStdString();
    client.Connect();
    next();
    client.Quit();
    next();
    QFile file(authority);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("no longer a certificate\n");
    file.close();
    ASSERT_TRUE(QFile::copy(authority, folder.filePath("other.pem")));
    EXPECT_NO_THROW(client.Connect()) << "the same name is not read again";
    next();
    client.Quit();
    next();
    client.CaFile = folder.filePath("other.pem").toStdString();
    EXPECT_THROW(client.Connect(), EFtpClientError) << "another name is read";
}
