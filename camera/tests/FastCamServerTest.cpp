// The picture server on loopback: what each request head gets, the look-up answer that decides whether it
// listens, a taken port, a new server after a stop, and the limits that keep slow, huge or vanishing clients
// from holding it.
#include "camera/FastCamServer.h"
#include "camera/CaptureCommands.h"
#include "camera/UserProfileUnit.h"
#include "camera/tests/CameraTestSupport.h"
#include "testing/NetTestServers.h"
#include "testing/ScriptedPrompter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

using namespace cam;
using camera_test::FileBytes;
using camera_test::HasLine;

namespace {

// Tests the picture server end to end over loopback sockets, plus its request parser and address
// check on their own. The fixture points the address look-up at a local HTTP server and the
// capture at a synthetic camera, then SwitchOn starts the feature and waits for the look-up to be
// asked and the server to listen. Tests act as clients through Fetch or raw sockets and judge the
// reply, the profile, the events list and the open descriptors. The test's sockets move only while
// events are processed, so waits go through WaitFor. The message texts are matched against the
// boxes shown.
const char *kBehindRouter = "Dara Dad was unable to resolve your machine's internet IP Address. You \r\nmight be using "
                            "a firewall or proxy server. If you are not using a firewall or \r\nproxy server, check "
                            "your internet connection setting and try again.";
const char *kPowerUsers = "Dara Dad is a highly advanced feature for experienced and power users. \r\nUsers behind "
                          "firewalls or proxies may not be able to use Dara Dad due IP address \r\nissues.";

// Handles events in slices of up to 20 ms. A blocking wait would stall the sockets of this thread
// and the condition would not come true. The condition is tested before the deadline, so one met
// in the last slice still counts.
template <typename F> bool WaitFor(F done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Sends Request and reads until the server closes; empty when it never did.
QByteArray Fetch(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QByteArray answer;
    bool closed = false;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, [&] { closed = true; });
    // Hooking up after connectToHost loses nothing: the connection completes in the event loop,
    // which first runs in the WaitFor below.
    QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(request); });
    if (!WaitFor([&] { return closed; }))
        return {};
    // Picks up bytes that were still in the socket's buffer when the connection closed.
    return answer + socket.readAll();
}

// What follows the first blank line, or empty without one. In "HTTP/1.0 200 OK\r\n\r\nabc" the
// blank line is found at 15, so the body starts at 19 and is "abc".
QByteArray Body(const QByteArray &response)
{
    const qsizetype end = response.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : response.mid(end + 4);
}

// Counts this process's descriptors through /proc, including the one open for reading the folder.
// That one is in every count, so differences stay right. QDir::System keeps entries such as
// sockets, whose links lead to no ordinary file.
int OpenFiles()
{
    return static_cast<int>(
        QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}

// Number and target of each descriptor, printed when the count is too high, to show what was left
// open.
QString Listing()
{
    QString out;
    for (const QFileInfo &f :
         QDir("/proc/self/fd").entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        out += f.fileName() + " -> " + f.symLinkTarget() + "\n";
    return out;
}

// Gives each test a synthetic camera, a local look-up server and a switched-off TFastCam. The
// profile is the live one and outlasts a test, so SetUp puts back the address and port the tests
// depend on.
class FastCamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        synthetic = camera_test::InstallSyntheticCamera();
        profile.IPAddress = "0.0.0.0";
        profile.LocalIPPort = ClosedPort();
        // The address is the first line of the answer; the second is there to show that what
        // follows it is ignored.
        lookup.body = "127.0.0.1\r\nsomething else\r\n";
        fast.LookupHost = "http://127.0.0.1:" + std::to_string(lookup.port());
        // A fixed list in place of the machine's real addresses, so the outcome does not depend on
        // where the test runs.
        fast.Addresses = [] { return std::vector<std::string>{"127.0.0.1", "::1"}; };
        // Short enough that clients which never finish their request are dropped well within
        // WaitFor's 5 seconds.
        fast.Limits.HeadTimeoutMs = 400;
        EventsList().Lines.clear();
    }

    // Switches on and waits for the look-up's answer.
    void SwitchOn()
    {
        // Taken before Execute because a test may switch on twice; the wait is for a look-up
        // beyond those already seen.
        const size_t asked = lookup.seen.size();
        fast.Execute();
        ASSERT_TRUE(WaitFor([&] { return lookup.seen.size() > asked; }));
        QCoreApplication::processEvents();
        // The result is ignored on purpose: some tests expect no listening, and for them this just
        // gives the answer 500 ms to take effect.
        WaitFor([&] { return fast.HttpServer() && fast.HttpServer()->Listening(); }, 500);
    }

    quint16 Port() const { return static_cast<quint16>(profile.LocalIPPort); }

    TUserProfile &profile = CurrentProfile();
    TSyntheticDevice *synthetic = nullptr;
    HttpTestServer lookup;
    // Declared after lookup, so it is destroyed first and the look-up server outlives it.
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
    // The start and end markers of a JPEG around plain text; the bytes are compared, not decoded.
    // The space after \xD8 ends the escape, since the "f" of "frame" would be read as another hex
    // digit.
    const QByteArray frame = "\xFF\xD8 frame \xFF\xD9";
    // The last two rows pass the 8192 limit with and without the end of the head: an unfinished
    // head that is already too long has to be TooLarge, not Incomplete, or the server would go on
    // collecting it.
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
        // Compared with the flag rather than checked for emptiness, so an error reply may have a
        // body of its own as long as it is not the frame.
        EXPECT_EQ(Body(response) == frame, c.withFrame);
    }
    THttpRequestHead root{"GET", "/"};
    // The same root request with no frame to give: 503, not an empty 200.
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
    EXPECT_EQ(profile.IPAddress, "127.0.0.1");
    ASSERT_EQ(lookup.seen.size(), 1u);
    EXPECT_EQ(lookup.seen[0].method, "POST");
    EXPECT_EQ(lookup.seen[0].path, "/cgi-bin/webcamiplookup.cgi");
    EXPECT_EQ(lookup.seen[0].headers["user-agent"], "Mozilla/3.0 (compatible)");
    EXPECT_TRUE(HasLine("Camera Info:Dara Dad ON and monitoring, listening at Address: 127.0.0.1 Port: " +
                        std::to_string(Port())));

    // Compared as a difference, because frames may have been grabbed before the request.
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
    // Other users of the machine must not be able to read the folder that holds the served
    // pictures.
    EXPECT_EQ(QFile::permissions(QString::fromStdString(fast.DocumentFolder())) & QFileDevice::ReadOther, 0);

    // The last path names a file that does exist in the document folder, which shows that the
    // server does not hand out files by name.
    for (const char *path : {"/x", "/../etc/passwd", "/fastcam.jpg"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(Fetch(Port(), QByteArray("GET ") + path + " HTTP/1.1\r\n\r\n").startsWith("HTTP/1.0 404 "));
    }
    // Without a camera the root gets no new frame.
    DisconnectCamera();
    const int before = synthetic->FramesGrabbed;
    EXPECT_TRUE(Fetch(Port(), "GET / HTTP/1.1\r\n\r\n").startsWith("HTTP/1.0 503 "));
    EXPECT_EQ(synthetic->FramesGrabbed, before);
}

TEST_F(FastCamTest, AnAddressBehindARouterGivesTheInformationBoxAndNoListening)
{
    profile.IPAddress = "10.0.0.2"; // known from before: no first-time box
    lookup.body = "203.0.113.5\n";
    testing_support::ScriptedPrompter prompts;
    prompts.expectMessage(kBehindRouter);
    SwitchOn();
    // The switch stays on although nothing listens; only the address decided against it, and the
    // profile keeps its earlier one.
    EXPECT_TRUE(fast.Checked());
    ASSERT_NE(fast.HttpServer(), nullptr);
    EXPECT_FALSE(fast.HttpServer()->Listening());
    EXPECT_EQ(profile.IPAddress, "10.0.0.2");
}

TEST_F(FastCamTest, AnUnreachableLookupOrATakenPortSwitchesOff)
{
    profile.IPAddress = "127.0.0.1";
    {
        // Holds the profile's port before the server tries it. The block's end closes it, so the
        // second half fails through the look-up alone.
        QTcpServer taken;
        ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, Port()));
        SwitchOn();
        EXPECT_FALSE(fast.Checked());
        EXPECT_TRUE(camera_test::AnyLineStartsWith("Camera Error:Dara Dad could not listen"));
    }
    fast.LookupHost = "not a host";
    testing_support::ScriptedPrompter prompts;
    prompts.expectMessage("Unable to perform look up. Please make sure you are online.");
    // Called directly because no request reaches the local look-up server here, and SwitchOn would
    // fail waiting for one.
    fast.Execute();
    EXPECT_FALSE(fast.Checked());
}

TEST_F(FastCamTest, OffAndOnAgainGivesANewServer)
{
    profile.IPAddress = "127.0.0.1";
    SwitchOn();
    TFastCamServer *first = fast.HttpServer();
    ASSERT_TRUE(first && first->Listening());
    // Execute toggles: on a running server this second call switches it off.
    fast.Execute();
    EXPECT_TRUE(HasLine("Camera Info:Dara Dad OFF"));
    // The old server goes away through the event loop, not inside Execute, so the test waits for
    // it before switching on again.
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
    // Beyond the refusal, the connection has to leave the server's count, or such requests would
    // use up its places.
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
    // Taken after a first complete request, so that what is compared at the end is what the
    // clients below left behind.
    const int openAtStart = OpenFiles();

    std::vector<std::unique_ptr<QTcpSocket>> idle;
    int closedIdle = 0;
    for (int i = 0; i < 200; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        QObject::connect(s.get(), &QTcpSocket::disconnected, [&] { ++closedIdle; });
        s->connectToHost(QHostAddress::LocalHost, Port());
        // Written before the connection is up; the socket keeps the bytes and sends them once
        // connected.
        s->write("GET / HTTP/1.1\r\n"); // and never the end of the head
        idle.push_back(std::move(s));
    }
    QCoreApplication::processEvents();
    // A complete request gets its picture while the 200 unfinished ones are still around.
    EXPECT_TRUE(Fetch(Port(), "GET / HTTP/1.1\r\n\r\n").startsWith("HTTP/1.0 200 OK"));
    EXPECT_LE(fast.HttpServer()->ConnectionCount(), fast.Limits.MaxConnections);
    EXPECT_TRUE(WaitFor([&] { return closedIdle == 200; }));

    // Clients that ask for a frame and go away before it is all sent.
    for (int i = 0; i < 20; ++i) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, Port());
        ASSERT_TRUE(WaitFor([&] { return s.state() == QAbstractSocket::ConnectedState; }));
        s.write("GET / HTTP/1.1\r\n\r\n");
        // Waits for the first bytes so that abort cuts the connection in the middle of the
        // picture. The result is not checked, as the abort follows either way.
        WaitFor([&] { return s.bytesAvailable() > 0; });
        s.abort();
    }
    EXPECT_TRUE(Fetch(Port(), "GET / HTTP/1.1\r\n\r\n").startsWith("HTTP/1.0 200 OK"));
    idle.clear();
    EXPECT_TRUE(WaitFor([&] { return fast.HttpServer()->ConnectionCount() == 0; }));
    // Objects given to deleteLater may outlast plain processEvents calls, so their deletion is
    // forced here, before the descriptors are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Not equality, since a descriptor open at the first count may have closed by now.
    EXPECT_TRUE(WaitFor([&] { return OpenFiles() <= openAtStart; })) << Listing().toStdString();
}
