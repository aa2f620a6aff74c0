// Fetching the camera picture over HTTP on loopback: 3,000 GET / requests over 8 connections at a time (each on
// its own connection, as the server closes after every answer), against the camera program's own picture server
// (the Fast Cam switch on a connected camera: its serving thread, the frame grabbed and encoded once per camera
// frame time on this, the window's, thread) and against lighttpd serving the same JPEG file as its index, with
// frames of 640 x 480 and of 320 x 240. Both servers run at once and the rounds alternate between them, each
// round's first side taking turns; every body must equal the expected JPEG. The end prints the median and range of
// the round-by-round rate ratios of each frame size.
#include "CameraPicture.h"
#include "RatioReporter.h"
#include "camera/capture/CaptureCommands.h"
#include "camera/capture/CaptureDevice.h"
#include "camera/server/FastCamServer.h"
#include "camera/profiles/ImagXUtils.h"
#include "camera/profiles/UserProfileUnit.h"
#include "platform/JpegWriter.h"
#include "testing/LoopbackGet.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRequests = 3000;
constexpr int kConnections = 8;
constexpr auto kTimeCap = std::chrono::seconds(20);

// The frame of the given width (640 or 320, at 4:3) and the same as the program encodes it with the profile's
// settings.
struct TFrame {
    QImage Picture;
    std::string Jpeg;
};

const TFrame &Frame(int width)
{
    static const auto frames = [] {
        std::map<int, TFrame> made;
        for (int w : {640, 320}) {
            QImage picture = bench_support::CameraPicture();
            if (w != picture.width())
                picture = picture.scaled(w, w * 3 / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // A real sensor's noise, which the shared picture's fine grain lacks: its JPEG has the size of a camera's.
            for (int y = 0; y < picture.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
                for (int x = 0; x < picture.width(); ++x) {
                    const unsigned h =
                        ((static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u)) * 2654435761u;
                    const auto noisy = [h](int value, int shift) {
                        return std::clamp(value + static_cast<int>((h >> shift) & 63) - 32, 0, 255);
                    };
                    line[x] = qRgb(noisy(qRed(line[x]), 26), noisy(qGreen(line[x]), 19), noisy(qBlue(line[x]), 12));
                }
            }
            made[w].Jpeg = plat::EncodeJpeg(picture, cam::JpegOptionsFromProfile(cam::CurrentProfile()));
            made[w].Picture = std::move(picture);
        }
        return made;
    }();
    return frames.at(width);
}

// Each round's rate ratio (ours / lighttpd's, above 1 when ours serves more) by frame width, over all repetitions.
std::map<int, std::vector<double>> &RoundRatios()
{
    static std::map<int, std::vector<double>> ratios;
    return ratios;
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
bool RequestLoop(quint16 port, const std::string &expected, std::string &error)
{
    std::atomic<int> next{0}, bad{0}, finished{0};
    const auto deadline = std::chrono::steady_clock::now() + kTimeCap;
    std::vector<std::thread> clients;
    for (int c = 0; c < kConnections; ++c)
        clients.emplace_back([&] {
            while (next.fetch_add(1) < kRequests) {
                if (std::chrono::steady_clock::now() > deadline || Fetch(port) != expected)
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
    explicit OurServer(int width)
    {
        cam::CaptureHooks().Device = std::make_unique<cam::TSyntheticDevice>();
        cam::TUserProfile &p = cam::CurrentProfile();
        p.DeviceName = "Synthetic camera";
        p.IPAddress = "127.0.0.1"; // known: no first-time box
        p.IPLookupHost.clear();
        p.LocalIPPort = FreePort();
        cam::ConnectDefaultCamera();
        fast_.GrabFrame = [width] { return Frame(width).Picture; };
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
    explicit PeerServer(const std::string &bytes)
    {
        QFile jpeg(dir_.filePath("fastcam.jpg"));
        jpeg.open(QIODevice::WriteOnly);
        jpeg.write(bytes.data(), static_cast<qint64>(bytes.size()));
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

// One round is 3,000 requests to each side, the first side taking turns; the counters are the requests per
// second of each side over all rounds and their ratio; each round's own ratio is kept for the summary at the end.
void BM_HttpFrame_Interleaved(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0));
    const std::string &expected = Frame(width).Jpeg;
    OurServer ours(width);
    PeerServer peer(expected);
    if (ours.Port() == 0 || peer.Port() == 0) {
        state.SkipWithError(ours.Port() == 0 ? "our server did not listen"
                                             : "lighttpd did not start (scripts/setup installs it)");
        return;
    }
    double oursSeconds = 0, peerSeconds = 0;
    int rounds = 0;
    for (auto _ : state) {
        std::string error;
        double seconds[2] = {0, 0}; // ours, lighttpd's
        for (int turn = 0; turn < 2; ++turn) {
            const int side = (turn + rounds) % 2;
            const quint16 port = side == 0 ? ours.Port() : peer.Port();
            const auto start = std::chrono::steady_clock::now();
            if (!RequestLoop(port, expected, error)) {
                const std::string why = (side == 0 ? "ours: " : "lighttpd: ") + error;
                state.SkipWithError(why.c_str());
                return;
            }
            seconds[side] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        oursSeconds += seconds[0];
        peerSeconds += seconds[1];
        RoundRatios()[width].push_back(seconds[1] / seconds[0]);
        ++rounds;
    }
    state.counters["ours req/s"] = rounds * kRequests / oursSeconds;
    state.counters["lighttpd req/s"] = rounds * kRequests / peerSeconds;
    state.counters["ours/lighttpd"] = peerSeconds / oursSeconds;
    state.counters["frame bytes"] = static_cast<double>(expected.size());
    state.counters["frames encoded"] = ours.FramesEncoded();
}

BENCHMARK(BM_HttpFrame_Interleaved)
    ->ArgName("width")
    ->Arg(640)
    ->Arg(320)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Every body decodes as the picture it was made from.
    for (int width : {640, 320}) {
        QImage decoded;
        if (!decoded.loadFromData(QByteArray::fromStdString(Frame(width).Jpeg), "JPEG") ||
            decoded.size() != Frame(width).Picture.size())
            return 1;
    }
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nround-by-round rate ratios, ours / lighttpd (above 1: ours serves more)\n");
    for (auto &[width, ratios] : RoundRatios()) {
        std::sort(ratios.begin(), ratios.end());
        const std::size_t n = ratios.size();
        const double median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
        std::printf("  %d x %d: %zu rounds, median %.2f, range %.2f to %.2f\n", width, width * 3 / 4, n, median,
                    ratios.front(), ratios.back());
    }
    return 0;
}
