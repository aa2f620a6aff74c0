// Fetching the camera picture over HTTP on loopback: 3,000 GET / requests over 8 connections at a time (each on
// its own connection, as the server closes after every answer), against the camera program's own picture server
// (the Fast Cam switch on a connected camera: its serving thread, the frame grabbed and encoded once per camera
// frame time on this, the window's, thread) and against lighttpd serving the same JPEG file as its index. Both
// servers run at once and the rounds alternate between them; every body must equal the expected JPEG.
#include "CameraPicture.h"
#include "RatioReporter.h"
#include "camera/CaptureCommands.h"
#include "camera/CaptureDevice.h"
#include "camera/FastCamServer.h"
#include "camera/ImagXUtils.h"
#include "camera/UserProfileUnit.h"
#include "platform/JpegWriter.h"
#include "testing/LoopbackGet.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRequests = 3000;
constexpr int kConnections = 8;
constexpr auto kTimeCap = std::chrono::seconds(20);

const QImage &Picture()
{
    static const QImage picture = bench_support::CameraPicture();
    return picture;
}

// The picture as the program encodes it with the profile's settings.
const std::string &Jpeg()
{
    static const std::string bytes = plat::EncodeJpeg(Picture(), cam::JpegOptionsFromProfile(cam::CurrentProfile()));
    return bytes;
}

quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// One GET / on a new connection; the body, or empty on any failure.
std::string Fetch(quint16 port)
{
    const std::string response = testing_support::LoopbackGet(port);
    const std::size_t end = response.find("\r\n\r\n");
    return end == std::string::npos || response.compare(0, 12, "HTTP/1.0 200") != 0 ? std::string()
                                                                                    : response.substr(end + 4);
}

// The request loop; false (with the reason) when a body differed or the time cap passed. This thread runs its
// event loop meanwhile, as the camera program's window does.
bool RequestLoop(quint16 port, std::string &error)
{
    std::atomic<int> next{0}, bad{0}, finished{0};
    const auto deadline = std::chrono::steady_clock::now() + kTimeCap;
    std::vector<std::thread> clients;
    for (int c = 0; c < kConnections; ++c)
        clients.emplace_back([&] {
            while (next.fetch_add(1) < kRequests) {
                if (std::chrono::steady_clock::now() > deadline || Fetch(port) != Jpeg())
                    bad.fetch_add(1);
            }
            finished.fetch_add(1);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] {}, Qt::QueuedConnection); // wakes the loop
        });
    while (finished.load() < kConnections)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    for (std::thread &t : clients)
        t.join();
    if (bad.load() > 0)
        error = std::to_string(bad.load()) + " of the answers were not the picture (or came after the time cap)";
    return bad.load() == 0;
}

// The camera program's picture server as the window runs it: a connected (synthetic) camera whose frame is the
// benchmark picture, and the Fast Cam switch turned on.
class OurServer {
public:
    OurServer()
    {
        cam::CaptureHooks().Device = std::make_unique<cam::TSyntheticDevice>();
        cam::TUserProfile &p = cam::CurrentProfile();
        p.DeviceName = "Synthetic camera";
        p.IPAddress = "127.0.0.1"; // known: no first-time box
        p.IPLookupHost.clear();
        p.LocalIPPort = FreePort();
        cam::ConnectDefaultCamera();
        fast_.GrabFrame = [] { return Picture(); };
        fast_.Execute();
    }
    ~OurServer()
    {
        if (fast_.Checked())
            fast_.Execute();
    }
    quint16 Port() const { return fast_.HttpServer() ? fast_.HttpServer()->ServerPort() : 0; }
    int FramesEncoded() const { return fast_.FramesEncoded(); }

private:
    cam::TFastCam fast_{cam::CurrentProfile()};
};

// lighttpd serving the same bytes as the index of its document folder.
class PeerServer {
public:
    PeerServer()
    {
        QFile jpeg(dir_.filePath("fastcam.jpg"));
        jpeg.open(QIODevice::WriteOnly);
        jpeg.write(Jpeg().data(), static_cast<qint64>(Jpeg().size()));
        jpeg.close();
        port_ = FreePort();
        QFile conf(dir_.filePath("lighttpd.conf"));
        conf.open(QIODevice::WriteOnly);
        conf.write(QString("server.document-root = \"%1\"\nserver.bind = \"127.0.0.1\"\nserver.port = %2\n"
                           "index-file.names = ( \"fastcam.jpg\" )\nmimetype.assign = ( \".jpg\" => \"image/jpeg\" )\n"
                           "server.errorlog = \"%1/error.log\"\n")
                       .arg(dir_.path())
                       .arg(port_)
                       .toUtf8());
        conf.close();
        lighttpd_.start("lighttpd", {"-D", "-f", conf.fileName()});
        if (!lighttpd_.waitForStarted(5000)) {
            port_ = 0;
            return;
        }
        const auto ready = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (Fetch(port_).empty() && std::chrono::steady_clock::now() < ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~PeerServer()
    {
        lighttpd_.terminate();
        lighttpd_.waitForFinished(5000);
    }
    quint16 Port() const { return port_; }

private:
    QTemporaryDir dir_;
    QProcess lighttpd_;
    quint16 port_ = 0;
};

// One round is 3,000 requests to each side, ours first, then lighttpd's; the counters are the requests per second
// of each side over all rounds and their ratio.
void BM_HttpFrame_Interleaved(benchmark::State &state)
{
    OurServer ours;
    PeerServer peer;
    if (ours.Port() == 0 || peer.Port() == 0) {
        state.SkipWithError(ours.Port() == 0 ? "our server did not listen"
                                             : "lighttpd did not start (scripts/setup installs it)");
        return;
    }
    double oursSeconds = 0, peerSeconds = 0;
    int rounds = 0;
    for (auto _ : state) {
        std::string error;
        for (quint16 port : {ours.Port(), peer.Port()}) {
            const auto start = std::chrono::steady_clock::now();
            if (!RequestLoop(port, error)) {
                const std::string why = (port == ours.Port() ? "ours: " : "lighttpd: ") + error;
                state.SkipWithError(why.c_str());
                return;
            }
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            (port == ours.Port() ? oursSeconds : peerSeconds) += seconds;
        }
        ++rounds;
    }
    state.counters["ours req/s"] = rounds * kRequests / oursSeconds;
    state.counters["lighttpd req/s"] = rounds * kRequests / peerSeconds;
    state.counters["ours/lighttpd"] = peerSeconds / oursSeconds;
    state.counters["frames encoded"] = ours.FramesEncoded();
}

BENCHMARK(BM_HttpFrame_Interleaved)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Every body decodes as the picture it was made from.
    QImage decoded;
    if (!decoded.loadFromData(QByteArray::fromStdString(Jpeg()), "JPEG") || decoded.size() != Picture().size())
        return 1;
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    return 0;
}
