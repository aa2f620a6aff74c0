// Fetching the camera picture over HTTP on loopback: a fixed number of GET / requests over 8 connections at a
// time (each on its own connection, as the server closes after every answer), against our picture server and
// against lighttpd serving the same JPEG file as its index. Every body must equal the expected JPEG. Ours runs
// twice: with a prepared frame, and encoding the frame for each request as the camera does.
#include "CameraPicture.h"
#include "RatioReporter.h"
#include "camera/FastCamServer.h"
#include "platform/JpegWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRequests = 400;
constexpr int kConnections = 8;
constexpr auto kTimeCap = std::chrono::seconds(20);

const QImage &Picture()
{
    static const QImage picture = bench_support::CameraPicture();
    return picture;
}

const std::string &Jpeg()
{
    static const std::string bytes = plat::EncodeJpeg(Picture(), plat::JpegOptions{});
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
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return {};
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string response;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0) {
        static const char request[] = "GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        if (::send(fd, request, sizeof request - 1, 0) == static_cast<ssize_t>(sizeof request - 1)) {
            char buffer[65536];
            ssize_t got;
            while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
                response.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    const std::size_t end = response.find("\r\n\r\n");
    return end == std::string::npos || response.compare(0, 12, "HTTP/1.0 200") != 0 ? std::string()
                                                                                    : response.substr(end + 4);
}

// The request loop; false (with the reason) when a body differed or the time cap passed.
bool RequestLoop(quint16 port, std::string &error)
{
    std::atomic<int> next{0}, bad{0};
    const auto deadline = std::chrono::steady_clock::now() + kTimeCap;
    std::vector<std::thread> clients;
    for (int c = 0; c < kConnections; ++c)
        clients.emplace_back([&] {
            while (next.fetch_add(1) < kRequests) {
                if (std::chrono::steady_clock::now() > deadline || Fetch(port) != Jpeg())
                    bad.fetch_add(1);
            }
        });
    for (std::thread &t : clients)
        t.join();
    if (bad.load() > 0)
        error = std::to_string(bad.load()) + " of the answers were not the picture (or came after the time cap)";
    return bad.load() == 0;
}

// Our server on a thread of its own with its event loop, as the camera's GUI thread would run it.
class OurServer {
public:
    explicit OurServer(bool encodePerRequest)
    {
        thread_.start();
        context_.moveToThread(&thread_);
        QMetaObject::invokeMethod(
            &context_,
            [this, encodePerRequest] {
                server_ = std::make_unique<cam::TFastCamServer>();
                server_->Addr = "127.0.0.1";
                server_->Port = 0;
                server_->OnGetDocument = [encodePerRequest]() -> std::optional<QByteArray> {
                    return QByteArray::fromStdString(encodePerRequest ? plat::EncodeJpeg(Picture(), plat::JpegOptions{})
                                                                      : Jpeg());
                };
                std::string error;
                if (server_->Listen(error))
                    port_ = server_->ServerPort();
            },
            Qt::BlockingQueuedConnection);
    }
    ~OurServer()
    {
        QMetaObject::invokeMethod(
            &context_, [this] { server_.reset(); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    quint16 Port() const { return port_; }

private:
    QThread thread_;
    QObject context_;
    std::unique_ptr<cam::TFastCamServer> server_;
    quint16 port_ = 0;
};

void Ours(benchmark::State &state, bool encodePerRequest)
{
    OurServer server(encodePerRequest);
    if (server.Port() == 0) {
        state.SkipWithError("our server did not listen");
        return;
    }
    for (auto _ : state) {
        std::string error;
        if (!RequestLoop(server.Port(), error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["requests/s"] = benchmark::Counter(kRequests, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_HttpFrame_Ours(benchmark::State &state)
{
    Ours(state, false);
}

void BM_HttpFrameGrab_Ours(benchmark::State &state)
{
    Ours(state, true);
}

// lighttpd serving the same bytes as the index of its document folder.
void BM_HttpFrame_Peer(benchmark::State &state)
{
    QTemporaryDir dir;
    QFile jpeg(dir.filePath("fastcam.jpg"));
    jpeg.open(QIODevice::WriteOnly);
    jpeg.write(Jpeg().data(), static_cast<qint64>(Jpeg().size()));
    jpeg.close();
    const quint16 port = FreePort();
    QFile conf(dir.filePath("lighttpd.conf"));
    conf.open(QIODevice::WriteOnly);
    conf.write(QString("server.document-root = \"%1\"\nserver.bind = \"127.0.0.1\"\nserver.port = %2\n"
                       "index-file.names = ( \"fastcam.jpg\" )\nmimetype.assign = ( \".jpg\" => \"image/jpeg\" )\n"
                       "server.errorlog = \"%1/error.log\"\n")
                   .arg(dir.path())
                   .arg(port)
                   .toUtf8());
    conf.close();
    QProcess lighttpd;
    lighttpd.start("lighttpd", {"-D", "-f", conf.fileName()});
    if (!lighttpd.waitForStarted(5000)) {
        state.SkipWithError("lighttpd did not start (scripts/setup installs it)");
        return;
    }
    const auto ready = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Fetch(port).empty() && std::chrono::steady_clock::now() < ready)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (auto _ : state) {
        std::string error;
        if (!RequestLoop(port, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["requests/s"] = benchmark::Counter(kRequests, benchmark::Counter::kIsIterationInvariantRate);
    lighttpd.terminate();
    lighttpd.waitForFinished(5000);
}

BENCHMARK(BM_HttpFrame_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_HttpFrameGrab_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_HttpFrame_Peer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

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
