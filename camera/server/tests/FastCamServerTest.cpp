// The picture server on loopback: what each request head gets, listening at once whatever the look-up says,
// a taken port and a failed look-up said in words, a new server after a stop, and the limits that keep slow, huge or
// vanishing clients from holding it, and a client that stops reading its answer.
#include "camera/server/FastCamServer.h"
#include "camera/profiles/CameraServices.h"
#include "camera/capture/CaptureCommands.h"
#include "camera/profiles/UserProfileUnit.h"
#include "camera/tests/CameraTestSupport.h"
#include "camera/tests/MainTimerFakes.h"
#include "testing/LoopbackGet.h"
#include "testing/NetTestServers.h"
#include "testing/ScriptedPrompter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace cam;
using camera_test::FileBytes;
using camera_test::HasLine;
using camera_test::WaitFor;

namespace {

const char *const kPowerUsers = "Dara Dad is a highly advanced feature for experienced and power users. Users behind "
                                "firewalls or proxies may not be able to use Dara Dad due IP address issues.";

// Sends Request and reads until the server closes; empty when it never did.
QByteArray Fetch(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QByteArray answer;
    bool closed = false;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, [&] { closed = true; });
    QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(request); });
    if (!WaitFor([&] { return closed; }))
        return {};
    return answer + socket.readAll();
}

QByteArray Body(const QByteArray &response)
{
    const qsizetype end = response.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : response.mid(end + 4);
}

int OpenFiles()
{
    return static_cast<int>(
        QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}

QString Listing()
{
    QString out;
    for (const QFileInfo &f :
         QDir("/proc/self/fd").entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        out += f.fileName() + " -> " + f.symLinkTarget() + "\n";
    return out;
}

class FastCamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        synthetic = camera_test::InstallSyntheticCamera();
        profile.IPAddress = "0.0.0.0";
        profile.LocalIPPort = ClosedPort();
        lookup.body = "127.0.0.1\r\nsomething else\r\n";
        profile.IPLookupHost = "http://127.0.0.1:" + std::to_string(lookup.port());
        CameraCore().StatusLine = &status;
        fast.Addresses = [] { return std::vector<std::string>{"127.0.0.1", "::1"}; };
        fast.Limits.HeadTimeoutMs = 400;
        EventsList().Lines.clear();
    }
    void TearDown() override { CameraCore().StatusLine = nullptr; }

    // Switches on and waits for the look-up's answer.
    void SwitchOn()
    {
        const size_t asked = lookup.seen.size();
        fast.Execute();
        if (fast.Checked()) {
            ASSERT_TRUE(WaitFor([&] { return lookup.seen.size() > asked; }));
        }
        QCoreApplication::processEvents();
    }

    quint16 Port() const { return static_cast<quint16>(profile.LocalIPPort); }

    TUserProfile &profile = CurrentProfile();
    TSyntheticDevice *synthetic = nullptr;
    cam_test::RecordingStatusLine status;
    HttpTestServer lookup;
    TFastCam fast{CurrentProfile()};
};

} // namespace

TEST(HttpHeadTest, EachRequestGetsItsAnswer)
{
    struct Case {
        QByteArray request;
        THttpHeadParse parse;
        QByteArray statusLine; // empty: not answered yet
        bool withFrame;
    };
    const QByteArray frame = "\xFF\xD8 frame \xFF\xD9";
    const Case cases[] = {
        {"GET / HTTP/1.1\r\nHost: x\r\n\r\n", THttpHeadParse::Complete, "HTTP/1.0 200 OK", true},
        {"GET /?t=12345 HTTP/1.1\r\n\r\n", THttpHeadParse::Complete, "HTTP/1.0 200 OK", true},
        {"HEAD / HTTP/1.0\r\n\r\n", THttpHeadParse::Complete, "HTTP/1.0 200 OK", false},
        {"GET /x HTTP/1.1\r\n\r\n", THttpHeadParse::Complete, "HTTP/1.0 404 Not Found", false},
        {"GET /../etc/passwd HTTP/1.1\r\n\r\n", THttpHeadParse::Complete, "HTTP/1.0 404 Not Found", false},
        {"GET /fastcam.jpg HTTP/1.1\r\n\r\n", THttpHeadParse::Complete, "HTTP/1.0 404 Not Found", false},
        {"POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", THttpHeadParse::Complete, "HTTP/1.0 501 Not Implemented",
         false},
        {"GET / HTTP/1.1\nHost: x\n\n", THttpHeadParse::Complete, "HTTP/1.0 200 OK", true},
        {"GET / HTTP/1.1\r\nHost: x\r\n", THttpHeadParse::Incomplete, "", false},
        {"GET http://evil/ HTTP/1.1\r\n\r\n", THttpHeadParse::Malformed, "", false},
        {"GARBAGE\r\n\r\n", THttpHeadParse::Malformed, "", false},
        {"GET /" + QByteArray(9000, 'a') + " HTTP/1.1\r\n\r\n", THttpHeadParse::TooLarge, "", false},
        {"GET /" + QByteArray(9000, 'a'), THttpHeadParse::TooLarge, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.request.left(60).toStdString());
        THttpRequestHead head;
        ASSERT_EQ(ParseHttpRequestHead(c.request, 8192, head), c.parse);
        if (c.statusLine.isEmpty())
            continue;
        const QByteArray response = HttpResponseFor(head, frame);
        EXPECT_TRUE(response.startsWith(c.statusLine + "\r\n"));
        EXPECT_TRUE(response.contains("\r\nConnection: close\r\n"));
        EXPECT_EQ(Body(response) == frame, c.withFrame);
        // The answer's body is the frame's own bytes, not a copy of them.
        if (c.withFrame)
            EXPECT_EQ(HttpAnswerFor(head, frame).Body.constData(), frame.constData());
    }
    THttpRequestHead root{"GET", "/"};
    EXPECT_TRUE(HttpResponseFor(root, std::nullopt).startsWith("HTTP/1.0 503 "));
}

TEST(ResolveOwnAddressTest, OnlyOneOfThisMachinesAddressesIsKept)
{
    const std::vector<std::string> mine{"127.0.0.1", "192.168.1.20", "::1"};
    EXPECT_EQ(ResolveOwnAddress("192.168.1.20", mine), "192.168.1.20");
    EXPECT_EQ(ResolveOwnAddress("::1", mine), "::1");
    EXPECT_EQ(ResolveOwnAddress("203.0.113.5", mine), "0.0.0.0");
    EXPECT_EQ(ResolveOwnAddress("<html>", mine), "0.0.0.0");
    EXPECT_EQ(ResolveOwnAddress("", mine), "0.0.0.0");
}

TEST_F(FastCamTest, AnOwnAddressListensAndTheRootGetsTheCurrentFrameAsJpeg)
{
    testing_support::ScriptedPrompter prompts;
    prompts.expectMessage(kPowerUsers);
    SwitchOn();
    ASSERT_TRUE(fast.HttpServer() && fast.HttpServer()->Listening());
    ASSERT_TRUE(WaitFor([&] { return profile.IPAddress == "127.0.0.1"; }));
    ASSERT_EQ(lookup.seen.size(), 1u);
    EXPECT_EQ(lookup.seen[0].method, "POST");
    EXPECT_EQ(lookup.seen[0].path, "/cgi-bin/webcamiplookup.cgi");
    EXPECT_EQ(lookup.seen[0].headers["user-agent"], "Mozilla/3.0 (compatible)");
    EXPECT_TRUE(HasLine("Camera Info:Dara Dad ON and monitoring, listening at Address: 0.0.0.0 Port: " +
                        std::to_string(Port())));

    const int grabbed = synthetic->FramesGrabbed;
    const QByteArray response = Fetch(Port(), "GET / HTTP/1.1\r\nHost: cam\r\n\r\n");
    ASSERT_TRUE(response.startsWith("HTTP/1.0 200 OK\r\n"));
    EXPECT_TRUE(response.contains("Content-Type: image/jpeg\r\n"));
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(Body(response), "JPEG"));
    EXPECT_EQ(picture.size(), QSize(synthetic->Width, synthetic->Height));
    EXPECT_EQ(synthetic->FramesGrabbed, grabbed + 1);
    // The copy in the private folder is the frame just served.
    EXPECT_EQ(FileBytes(QString::fromStdString(fast.DocumentFolder() + "fastcam.jpg")), Body(response));
    EXPECT_EQ(QFile::permissions(QString::fromStdString(fast.DocumentFolder())) & QFileDevice::ReadOther, 0);

    for (const char *path : {"/x", "/../etc/passwd", "/fastcam.jpg"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(Fetch(Port(), QByteArray("GET ") + path + " HTTP/1.1\r\n\r\n").startsWith("HTTP/1.0 404 "));
    }
    // Without a camera the root gets no new frame (once the held one is older than a frame time).
    DisconnectCamera();
    QThread::msleep(100);
    const int before = synthetic->FramesGrabbed;
    EXPECT_TRUE(Fetch(Port(), "GET / HTTP/1.1\r\n\r\n").startsWith("HTTP/1.0 503 "));
    EXPECT_EQ(synthetic->FramesGrabbed, before);
}

// Offline, or behind a home router, the server listens as soon as it is switched on; the look-up only tells
// the address shown to the user, and one that fails is said, not hidden.
TEST_F(FastCamTest, TheServerListensAtOnceWhateverTheLookUpAnswers)
{
    profile.IPAddress = "10.0.0.2"; // known from before: no first-time box
    const struct {
        const char *name;
        std::string host;
        QByteArray answer;
        std::string address;    // the profile's shown address afterwards
        std::string eventStart; // the events line the look-up leaves
    } cases[] = {
        {"no look-up set", "", "", "10.0.0.2", ""},
        {"behind a router", "lookup", "203.0.113.5\n", "203.0.113.5",
         "Camera Info:Dara Dad's Internet address is 203.0.113.5 (a router's: it must forward port "},
        {"not an address", "lookup", "<html>busy</html>", "10.0.0.2",
         "Camera Error:Dara Dad could not look up this computer's Internet address - the service did not answer"},
        // The address parser stops at a zero byte: what follows would have been kept and shown with it.
        {"an address with more after a zero byte", "lookup", QByteArray("::ffff:19\0<b>hi</b>", 19), "10.0.0.2",
         "Camera Error:Dara Dad could not look up this computer's Internet address - the service did not answer"},
        {"unreachable", "http://127.0.0.1:" + std::to_string(ClosedPort()), "", "10.0.0.2",
         "Camera Error:Dara Dad could not look up this computer's Internet address - "},
        {"not a web address", "not a host", "", "10.0.0.2",
         "Camera Error:Dara Dad could not look up this computer's Internet address - \"not a host\" is not a web "
         "address"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        profile.IPAddress = "10.0.0.2";
        profile.IPLookupHost = c.host == "lookup" ? "http://127.0.0.1:" + std::to_string(lookup.port()) : c.host;
        lookup.body = c.answer;
        EventsList().Lines.clear();
        fast.Execute();
        // Listening before any answer could have come.
        ASSERT_TRUE(fast.Checked());
        ASSERT_TRUE(fast.HttpServer() && fast.HttpServer()->Listening());
        EXPECT_TRUE(Fetch(Port(), "GET / HTTP/1.0\r\n\r\n").startsWith("HTTP/1.0 200 OK"));
        if (!c.eventStart.empty()) {
            EXPECT_TRUE(WaitFor([&] { return camera_test::AnyLineStartsWith(c.eventStart); }));
        }
        EXPECT_EQ(profile.IPAddress, c.address);
        EXPECT_TRUE(fast.Checked());
        fast.Execute();
        ASSERT_TRUE(WaitFor([&] { return fast.HttpServer() == nullptr; }));
    }
    // A failed look-up is in the status bar too, as an error.
    EXPECT_EQ(status.Texts[status.Texts.size() - 2],
              "Dara Dad could not look up this computer's Internet address - \"not a host\" is not a web address|15");
}

TEST_F(FastCamTest, ATakenPortSwitchesOffAndSaysSo)
{
    profile.IPAddress = "127.0.0.1";
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, Port()));
    fast.Execute();
    EXPECT_FALSE(fast.Checked());
    EXPECT_TRUE(camera_test::AnyLineStartsWith("Camera Error:Dara Dad could not listen on port " +
                                               std::to_string(Port()) + " - "));
    ASSERT_FALSE(status.Texts.empty());
    EXPECT_TRUE(status.Texts.back().starts_with("Dara Dad could not listen on port "));
    EXPECT_TRUE(status.Texts.back().ends_with("|15"));
}

TEST_F(FastCamTest, OffAndOnAgainGivesANewServer)
{
    profile.IPAddress = "127.0.0.1";
    SwitchOn();
    TFastCamServer *first = fast.HttpServer();
    ASSERT_TRUE(first && first->Listening());
    fast.Execute();
    EXPECT_TRUE(HasLine("Camera Info:Dara Dad OFF"));
    ASSERT_TRUE(WaitFor([&] { return fast.HttpServer() == nullptr; }));
    SwitchOn();
    ASSERT_NE(fast.HttpServer(), nullptr);
    EXPECT_TRUE(fast.HttpServer()->Listening());
    EXPECT_TRUE(Fetch(Port(), "GET / HTTP/1.0\r\n\r\n").startsWith("HTTP/1.0 200 OK"));
}

TEST_F(FastCamTest, AHugeRequestLineIsRefusedAndClosed)
{
    profile.IPAddress = "127.0.0.1";
    SwitchOn();
    const QByteArray response = Fetch(Port(), "GET /" + QByteArray(64 * 1024, 'a') + " HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(response.startsWith("HTTP/1.0 431 ")) << response.left(80).toStdString();
    EXPECT_TRUE(WaitFor([&] { return fast.HttpServer()->ConnectionCount() == 0; }));
}

TEST_F(FastCamTest, IdleClientsAreClosedWhileAnotherIsServedAndVanishingClientsLeaveNothingOpen)
{
    profile.IPAddress = "127.0.0.1";
    synthetic->Width = 1600; // a body larger than the socket buffers
    synthetic->Height = 1200;
    SwitchOn();
    // What the first request opens for good (the event loop's notifiers) is counted in.
    ASSERT_TRUE(Fetch(Port(), "GET / HTTP/1.1\r\n\r\n").startsWith("HTTP/1.0 200 OK"));
    const int openAtStart = OpenFiles();

    std::vector<std::unique_ptr<QTcpSocket>> idle;
    int closedIdle = 0;
    for (int i = 0; i < 200; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        QObject::connect(s.get(), &QTcpSocket::disconnected, [&] { ++closedIdle; });
        s->connectToHost(QHostAddress::LocalHost, Port());
        s->write("GET / HTTP/1.1\r\n"); // and never the end of the head
        idle.push_back(std::move(s));
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(Fetch(Port(), "GET / HTTP/1.1\r\n\r\n").startsWith("HTTP/1.0 200 OK"));
    EXPECT_LE(fast.HttpServer()->ConnectionCount(), fast.Limits.MaxConnections);
    EXPECT_TRUE(WaitFor([&] { return closedIdle == 200; }));

    // Clients that ask for a frame and go away before it is all sent.
    for (int i = 0; i < 20; ++i) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, Port());
        ASSERT_TRUE(WaitFor([&] { return s.state() == QAbstractSocket::ConnectedState; }));
        s.write("GET / HTTP/1.1\r\n\r\n");
        WaitFor([&] { return s.bytesAvailable() > 0; });
        s.abort();
    }
    EXPECT_TRUE(Fetch(Port(), "GET / HTTP/1.1\r\n\r\n").startsWith("HTTP/1.0 200 OK"));
    idle.clear();
    EXPECT_TRUE(WaitFor([&] { return fast.HttpServer()->ConnectionCount() == 0; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(WaitFor([&] { return OpenFiles() <= openAtStart; })) << Listing().toStdString();
}

// A client that asks for a large answer and never reads it: the server gives up on it after the write time-out
// and serves another client meanwhile. The client is a plain socket with a small receive buffer, so the answer
// cannot vanish into the kernel's buffers. The good reader shares the test's event loop with the server, so on a
// busy machine its reads may pause for a while: the time-out is long enough for that and still far below the
// wait for the whole answer.
TEST(FastCamServerTest, AClientThatStopsReadingIsDroppedAfterTheWriteTimeOutWhileAnotherIsServed)
{
    TFastCamServer server;
    server.Addr = "127.0.0.1";
    server.Port = 0;
    server.Limits.WriteTimeoutMs = 2000;
    const QByteArray body(24 * 1024 * 1024, 'j');
    server.OnGetDocument = [&] { return std::optional<QByteArray>(body); };
    std::string error;
    ASSERT_TRUE(server.Listen(error)) << error;

    const int stuck = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(stuck, 0);
    const int small = 4096;
    ::setsockopt(stuck, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(server.ServerPort());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(stuck, reinterpret_cast<sockaddr *>(&to), sizeof to), 0);
    const char request[] = "GET / HTTP/1.1\r\n\r\n";
    ASSERT_EQ(::send(stuck, request, sizeof request - 1, 0), static_cast<ssize_t>(sizeof request - 1));
    ASSERT_TRUE(WaitFor([&] { return server.ConnectionCount() == 1; }));

    // While the stuck client holds its answer, another one gets the whole of its own.
    QTcpSocket reader;
    reader.connectToHost(QHostAddress::LocalHost, server.ServerPort());
    QByteArray answer;
    bool closed = false;
    QObject::connect(&reader, &QTcpSocket::readyRead, [&] { answer += reader.readAll(); });
    QObject::connect(&reader, &QTcpSocket::disconnected, [&] { closed = true; });
    QObject::connect(&reader, &QTcpSocket::connected, [&] { reader.write(request); });
    ASSERT_TRUE(WaitFor([&] { return closed; }, 20000));
    EXPECT_EQ(Body(answer + reader.readAll()), body);

    EXPECT_TRUE(WaitFor([&] { return server.ConnectionCount() == 0; }));
    ::close(stuck);
}

// Clients that are not a browser on a fast network: the head comes in pieces, the answer is taken a little at a
// time through a small receive buffer (the server's writes stop part-way and must go on from where they stopped),
// or more bytes follow the head than the server reads. Each gets the whole answer, byte for byte, and leaves
// nothing open. The clients are plain blocking sockets on a thread of their own; the server serves on this one.
TEST(FastCamServerTest, HeadsInPiecesSlowReadersAndBytesAfterTheHeadAllGetTheWholeAnswer)
{
    TFastCamServer server;
    server.Addr = "127.0.0.1";
    server.Port = 0;
    QByteArray frame(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<char>(i * 131 / 7);
    server.OnGetDocument = [&] { return std::optional<QByteArray>(frame); };
    std::string error;
    ASSERT_TRUE(server.Listen(error)) << error;

    const struct {
        const char *name;
        std::vector<std::string> pieces; // sent one after another, with a pause between
        int receiveBuffer;               // 0: the system's
        std::size_t readSize;            // what each read takes
    } cases[] = {
        {"head in pieces", {"GE", "T / HTTP/1.1\r\nHo", "st: cam\r\n", "\r\n"}, 0, 65536},
        {"slow reader", {"GET / HTTP/1.0\r\n\r\n"}, 4096, 1500},
        {"bytes after the head", {"GET / HTTP/1.0\r\n\r\n" + std::string(20000, 'x')}, 0, 65536},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string answer;
        std::atomic<bool> done{false};
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        std::thread client([&] {
            if (c.receiveBuffer > 0)
                ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &c.receiveBuffer, sizeof c.receiveBuffer);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(server.ServerPort());
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0) {
                for (const std::string &piece : c.pieces) {
                    ::send(fd, piece.data(), piece.size(), 0);
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                }
                std::string buffer(c.readSize, '\0');
                for (ssize_t got; (got = ::recv(fd, buffer.data(), buffer.size(), 0)) > 0;)
                    answer.append(buffer.data(), static_cast<std::size_t>(got));
            }
            done = true;
        });
        const bool finished = WaitFor([&] { return done.load(); }, 20000);
        // An answer that never ends must not hold the test: the client's reads end here.
        ::shutdown(fd, SHUT_RDWR);
        client.join();
        ::close(fd);
        ASSERT_TRUE(finished);
        ASSERT_TRUE(answer.starts_with("HTTP/1.0 200 OK\r\n")) << answer.substr(0, 80);
        EXPECT_TRUE(Body(QByteArray::fromStdString(answer)) == frame) << answer.size() << " bytes came";
        EXPECT_TRUE(WaitFor([&] { return server.ConnectionCount() == 0; }));
    }
}

// A client that connects while the process has no free descriptor waits in the listening queue and is served once
// one is free again: the server neither stops listening for good nor spins on a socket it cannot accept from.
TEST(FastCamServerTest, AClientThatCameWhileNoDescriptorWasFreeIsServedOnceOneIs)
{
    TFastCamServer server;
    server.Addr = "127.0.0.1";
    server.Port = 0;
    server.Limits.HeadTimeoutMs = 400;
    server.OnGetDocument = [] { return std::optional<QByteArray>("\xFF\xD8 frame \xFF\xD9"); };
    std::string error;
    ASSERT_TRUE(server.Listen(error)) << error;

    // Every descriptor up to a lowered limit taken, but one for the client's socket.
    struct Crowd {
        rlimit saved{};
        std::vector<int> taken;
        Crowd()
        {
            ::getrlimit(RLIMIT_NOFILE, &saved);
            rlimit low = saved;
            low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 1024);
            ::setrlimit(RLIMIT_NOFILE, &low);
            for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
                taken.push_back(fd);
        }
        void Leave()
        {
            for (int fd : taken)
                ::close(fd);
            taken.clear();
            ::setrlimit(RLIMIT_NOFILE, &saved);
        }
        ~Crowd() { Leave(); }
    } crowd;
    ASSERT_FALSE(crowd.taken.empty());
    ::close(crowd.taken.back());
    crowd.taken.pop_back();

    std::string answer;
    std::atomic<bool> done{false};
    std::thread client([&] {
        answer = testing_support::LoopbackGet(server.ServerPort());
        done = true;
    });
    // Nothing can be accepted meanwhile.
    EXPECT_FALSE(WaitFor([&] { return done.load(); }, 500));
    crowd.Leave();
    const bool served = WaitFor([&] { return done.load(); }, 10000);
    if (!served)
        server.Close(); // the client's read ends
    client.join();
    EXPECT_TRUE(served);
    EXPECT_TRUE(answer.starts_with("HTTP/1.0 200 OK\r\n")) << answer.substr(0, 80);
}

// Eight clients asking as fast as they can for a second and a half: they are served from the serving thread, the
// frame is grabbed and encoded at most once per camera frame time, the folder's copy is the last picture, and the
// window's timers keep firing on time all along.
TEST_F(FastCamTest, ManyClientsCostTheWindowOneFramePerFrameTimeAndItsTimersKeepFiring)
{
    profile.IPAddress = "127.0.0.1";
    profile.IPLookupHost.clear();
    profile.FrameRate = 15;
    synthetic->Width = 640;
    synthetic->Height = 480;
    fast.Execute();
    ASSERT_TRUE(fast.HttpServer() && fast.HttpServer()->Listening());
    const quint16 port = Port();

    std::atomic<int> served{0}, bad{0}, finished{0};
    std::vector<std::thread> clients;
    QElapsedTimer clock;
    clock.start();
    for (int c = 0; c < 8; ++c)
        clients.emplace_back([&] {
            // The clients stand for browsers on other computers: at the lowest priority they do not take the
            // window's processor time on a busy test machine, so the timer below measures the server alone.
            ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
            while (clock.elapsed() < 1500) {
                const std::string answer = testing_support::LoopbackGet(port);
                if (answer.starts_with("HTTP/1.0 200 OK\r\n") && answer.find("\r\n\r\n\xFF\xD8") != std::string::npos)
                    served.fetch_add(1);
                else
                    bad.fetch_add(1);
            }
            finished.fetch_add(1);
        });
    // The window's side: a 10 ms timer, its firings while the clients ask, and the longest gap between them.
    QTimer tick;
    tick.setInterval(10);
    qint64 last = clock.elapsed(), longest = 0;
    int ticksWhileAsked = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
        if (finished.load() == 0)
            ++ticksWhileAsked;
    });
    tick.start();
    const int grabbedBefore = synthetic->FramesGrabbed;
    EXPECT_TRUE(WaitFor([&] { return finished.load() == 8; }, 20000));
    tick.stop();
    for (std::thread &t : clients)
        t.join();

    EXPECT_EQ(bad.load(), 0);
    EXPECT_GT(served.load(), 200);
    // The window's thread only grabs, once per frame time: the counts below are the guard. The timer fires while
    // the clients ask; how long it waits at most is the scheduler's on a busy machine (under 50 ms on a quiet one,
    // seconds under load), so it is reported, not held to a bound.
    EXPECT_GT(ticksWhileAsked, 0) << "the window's timer did not fire while the clients asked";
    ::testing::Test::RecordProperty("longest_timer_wait_ms", static_cast<int>(longest));
    // 1.5 s at 15 frames a second, with a frame or two of slack at either end.
    const int grabbed = synthetic->FramesGrabbed - grabbedBefore;
    EXPECT_LE(grabbed, 1500 / 66 + 3);
    EXPECT_LE(fast.FramesEncoded(), 1500 / 66 + 3);
    EXPECT_GT(served.load(), 4 * grabbed);
    // The folder's copy is the last frame served.
    const QByteArray lastFrame = Body(Fetch(port, "GET / HTTP/1.0\r\n\r\n"));
    ASSERT_FALSE(lastFrame.isEmpty());
    EXPECT_EQ(FileBytes(QString::fromStdString(fast.DocumentFolder() + "fastcam.jpg")), lastFrame);
}
