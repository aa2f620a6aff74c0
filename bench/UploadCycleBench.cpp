// The upload cycle of a webcam picture, 20 times over to one pyftpdlib server on loopback: a session that logs
// in, changes to its folder, stores the picture under a temporary "t_" name, renames it to the final name and
// quits. Ours runs the upload state machine on our FTP client; the peer is the same sessions written plainly with
// blocking sockets in this process (PlainFtp.h), and a second line one `curl -T` per cycle with the rename as
// post-transfer RNFR/RNTO commands (a process start per cycle that ours does not pay). Each side has its own
// folder; the bytes stored under the final name are compared with the local picture.
#include "FtpSideBench.h"
#include "PlainFtp.h"
#include "RatioReporter.h"

#include "camera/upload/FtpRequestHandler.h"
#include "camera/profiles/FtpServerList.h"
#include "testing/FtpTestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr int kCycles = 20;
constexpr int kPictureSize = 100 * 1024;

struct Fixture {
    FtpTestServer server;
    QTemporaryDir local;
    QString picture;
    QByteArray bytes;
    bool ok = false;

    Fixture()
    {
        std::string error;
        if (!server.start(error, {{"cam", "secret"}})) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return;
        }
        bytes.resize(kPictureSize);
        for (int k = 0; k < kPictureSize; ++k)
            bytes[k] = static_cast<char>((k * 131 + k / 89) & 0xFF);
        picture = local.filePath("pic.jpg");
        QFile f(picture);
        ok = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    bool stored(const QString &side) const
    {
        const QDir dir(server.root() + "/" + side);
        QFile f(dir.filePath("pic.jpg"));
        return dir.entryList(QDir::Files) == QStringList{"pic.jpg"} && f.open(QIODevice::ReadOnly) &&
               f.readAll() == bytes;
    }
};

Fixture &TheFixture()
{
    static Fixture fixture;
    return fixture;
}

bool CyclesWithOurs(const Fixture &fx)
{
    cam::TUserProfile profile;
    profile.SetFTPServer("127.0.0.1");
    profile.SetFTPPort(std::to_string(fx.server.port()));
    profile.SetFTPUserName("cam");
    profile.SetFTPPassword(cam::ScramblePassword("secret"));
    profile.SetFTPDirectory("ours");
    profile.SetFTPFileName("pic.jpg");
    profile.SetFTPRename(true);
    profile.FTPTimeout = 30;
    cam::TFtpClient client;
    cam::TFtpUploader up(client, profile);
    cam::TFtpRequestHandler handler(up);
    QEventLoop loop;
    int ended = 0;
    bool failed = false;
    handler.OnUploadEnded = [&] {
        ++ended;
        loop.quit();
    };
    handler.OnUploadRequestDone = [&](int, int, int error) { failed = failed || error != 0; };
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, [&] {
        failed = true;
        loop.quit();
    });
    bound.start(120000);
    for (int i = 0; i < kCycles && !failed; ++i) {
        handler.StartCaptureUpload("t_pic.jpg", fx.picture.toStdString());
        while (ended <= i && !failed)
            loop.exec();
    }
    return !failed && ended == kCycles;
}

bool CyclesWithCurl(const Fixture &fx)
{
    for (int i = 0; i < kCycles; ++i) {
        QProcess curl;
        // Active mode: in passive mode curl 7.88 waits up to a second before some data connections.
        curl.start("curl", {"-sS", "-P", "127.0.0.1", "--user", "cam:secret", "-T", fx.picture, "-Q", "-RNFR t_pic.jpg",
                            "-Q", "-RNTO pic.jpg", QString("ftp://127.0.0.1:%1/peer/t_pic.jpg").arg(fx.server.port())});
        if (!curl.waitForFinished(60000) || curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0)
            return false;
    }
    return true;
}

// The same sessions written plainly with sockets (PlainFtp.h), in this process as ours: the picture read from its
// file, log in, CWD, TYPE I, a passive STOR under the temporary name, RNFR/RNTO, QUIT.
bool CyclesWithPlainClient(const Fixture &fx)
{
    for (int i = 0; i < kCycles; ++i) {
        std::ifstream in(fx.picture.toStdString(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        plainftp::Session session;
        if (!session.open(fx.server.port(), "cam", "secret") || session.command("CWD plain") != 250 ||
            session.command("TYPE I") != 200 || !session.store("t_pic.jpg", bytes) ||
            session.command("RNFR t_pic.jpg") != 350 || session.command("RNTO pic.jpg") != 250 ||
            session.command("QUIT") != 221)
            return false;
    }
    return true;
}

// Only the final name, holding the picture.
bool Stored(const Fixture &fx, const QString &side)
{
    return fx.stored(side);
}

void BM_UploadCycle_Ours(benchmark::State &state)
{
    bench_support::UploadIntoSide(state, TheFixture(), "ours", CyclesWithOurs, Stored, kCycles * kPictureSize);
}
void BM_UploadCycle_PeerPlainClient(benchmark::State &state)
{
    bench_support::UploadIntoSide(state, TheFixture(), "plain", CyclesWithPlainClient, Stored, kCycles * kPictureSize);
}
void BM_UploadCycle_PeerCurl(benchmark::State &state)
{
    bench_support::UploadIntoSide(state, TheFixture(), "peer", CyclesWithCurl, Stored, kCycles * kPictureSize);
}

BENCHMARK(BM_UploadCycle_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_UploadCycle_PeerPlainClient)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_UploadCycle_PeerCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench_support::runWithRatios(argc, argv);
}
