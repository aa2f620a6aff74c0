// Fetching the camera picture over HTTP on loopback: 3,000 GET / requests over 8 connections at a time (each on
// its own connection, as the server closes after every answer), against Vigilo's own picture server and against
// lighttpd serving the picture Vigilo serves as its index, with frames of 640 x 480 and of 320 x 240. Vigilo runs as
// its main starts it (its services, its window joined to its dialogs) on the synthetic camera, the frame size asked
// of the camera by the profile as the Video Format dialog leaves it, Fast Cam switched on with its action: the
// serving thread answers, the frame grabbed from the camera on the window's thread (this one) and encoded once per
// camera frame time. The camera looks at a still scene with a sensor's grain (the benchmarks' camera picture at the
// size the connection settled on), so that its JPEG has the size of a real camera's and every frame encodes to the
// same bytes. Both servers run at once and the rounds alternate between them, each round's first side taking turns;
// every body of both must equal that JPEG, which must be of the size asked. The end prints the median and range of
// the round-by-round rate ratios of each frame size.
#include "CameraPicture.h"
#include "RatioReporter.h"
#include "camera/app/VigiloProgram.h"
#include "camera/app/VigiloFeatures.h"
#include "camera/app/VigiloWindow.h"
#include "camera/capture/CaptureCommands.h"
#include "camera/capture/CaptureDevice.h"
#include "camera/server/FastCamServer.h"
#include "camera/profiles/UserProfileUnit.h"
#include "platform/Services.h"
#include "platform/ServicesEnd.h"
#include "testing/LoopbackGet.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRequests = 3000;
constexpr int kConnections = 8;
constexpr auto kTimeCap = std::chrono::seconds(20);

// The size a JPEG's frame header gives; empty when the bytes are no whole JPEG (start and end markers).
QSize JpegSize(const std::string &bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8 || b[n - 2] != 0xFF || b[n - 1] != 0xD9)
        return {};
    for (std::size_t at = 2; at + 9 <= n && b[at] == 0xFF;) {
        const unsigned marker = b[at + 1];
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
            return {b[at + 7] << 8 | b[at + 8], b[at + 5] << 8 | b[at + 6]};
        at += 2 + (static_cast<std::size_t>(b[at + 2]) << 8 | b[at + 3]);
    }
    return {};
}

// The synthetic camera (its devices, its connection's choice of size, its grabs) looking at the benchmarks' camera
// picture with a sensor's noise, scaled to the size its connection settled on.
class TSceneCamera : public cam::TSyntheticDevice {
public:
    QImage Frame() const override
    {
        if (TSyntheticDevice::Frame().isNull())
            return {};
        const QSize size = FrameSize();
        QImage &scene = scenes_[{size.width(), size.height()}];
        if (scene.isNull())
            scene = Scene(size);
        return scene;
    }

private:
    static QImage Scene(QSize size)
    {
        QImage picture = bench_support::CameraPicture();
        if (size != picture.size())
            picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
        return picture;
    }
    mutable std::map<std::pair<int, int>, QImage> scenes_;
};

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

// One GET / from another thread while this one runs its event loop, as the window's thread grabs the frame.
std::string FetchServed(quint16 port)
{
    std::atomic<bool> done{false};
    std::string body;
    std::thread client([&] {
        body = Fetch(port);
        done = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] {}, Qt::QueuedConnection); // wakes the loop
    });
    while (!done.load())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    client.join();
    return body;
}

// The request loop; false (with the reason) when a body was not good or the time cap passed. This thread runs its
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

// Vigilo as its main starts it, in services of its own and a settings folder of its own, on the synthetic camera
// looking at the scene, at Size: the profile asks the camera for it as the Video Format dialog leaves it, the live picture is off (the
// server's requests are the only grabs), the server's address is known (no look-up), and Fast Cam is switched on
// with its action once the window's start work has connected the camera.
class OurServer {
public:
    explicit OurServer(QSize size) : scope_(services_)
    {
        qputenv("VIGILO_HOME", home_.filePath("vigilo").toUtf8());
        qputenv("XDG_CONFIG_HOME", home_.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", home_.filePath("data").toUtf8());
        cam::InstallVigiloProgram(services_, true);
        cam::CaptureHooks().Device = std::make_unique<TSceneCamera>();
        cam::TUserProfile &p = cam::CurrentProfile();
        p.DeviceName = "Synthetic camera";
        p.ConnectAtStart = true;
        p.Preview = false;
        p.ResX = size.width();
        p.ResY = size.height();
        p.GalleryVisible = false;
        p.AutoLoadGallery = false;
        p.SetFTPServer("ftp.example.test"); // no first-run wizard
        p.IPAddress = "127.0.0.1";
        p.IPLookupHost.clear();
        p.LocalIPPort = FreePort();
        window_ = std::make_unique<cam::TVigiloWindow>(std::vector<std::string>{});
        joins_ = cam::JoinVigiloWindow(*window_);
        window_->show();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (window_->StartTag() != 1 && std::chrono::steady_clock::now() < until)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (cam::IsCameraConnected())
            window_->Action("actToolsFastCam")->trigger();
    }
    ~OurServer()
    {
        if (window_->Features().FastCam.Checked())
            window_->Action("actToolsFastCam")->trigger();
        joins_ = {};
        window_.reset();
        plat::EndServices();
    }
    quint16 Port() const
    {
        const cam::TFastCamServer *server = window_->Features().FastCam.HttpServer();
        return server && server->Listening() ? server->ServerPort() : 0;
    }
    int FramesEncoded() const { return window_->Features().FastCam.FramesEncoded(); }

private:
    QTemporaryDir home_;
    plat::Services services_;
    plat::ScopedServices scope_;
    std::unique_ptr<cam::TVigiloWindow> window_;
    cam::TVigiloJoins joins_;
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
    const QSize size(width, width * 3 / 4);
    OurServer ours(size);
    if (ours.Port() == 0) {
        state.SkipWithError("our server did not listen");
        return;
    }
    // lighttpd serves the camera's picture as Vigilo serves it, as a page that refreshes a copy of it would.
    const std::string expected = FetchServed(ours.Port());
    if (JpegSize(expected) != size || QImage::fromData(QByteArray::fromStdString(expected), "JPEG").size() != size) {
        state.SkipWithError("the camera's picture is not of the size asked for");
        return;
    }
    PeerServer peer(expected);
    if (peer.Port() == 0) {
        state.SkipWithError("lighttpd did not start (scripts/setup installs it)");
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
