// Uploading 200 files of 100 KB to one pyftpdlib server on loopback: our FTP client (one login, binary type
// once, one passive store per file, then quit) against one curl process that uploads all 200 in one invocation
// over one login, in active mode so that it does not wait before its data connections, and the same session
// written plainly with blocking sockets in this process (PlainFtp.h). Each side writes to its own
// folder; the stored bytes are compared with the local files.
#include "FtpSideBench.h"
#include "PlainFtp.h"
#include "RatioReporter.h"

#include "camera/upload/FtpClient.h"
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
#include <vector>

namespace {

constexpr int kFiles = 200;
constexpr int kFileSize = 100 * 1024;

struct Fixture {
    FtpTestServer server;
    QTemporaryDir local;
    std::vector<QString> files;
    std::vector<QByteArray> contents;
    bool ok = false;

    Fixture()
    {
        std::string error;
        if (!server.start(error, {{"cam", "secret"}})) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return;
        }
        for (int i = 0; i < kFiles; ++i) {
            QByteArray bytes(kFileSize, '\0');
            for (int k = 0; k < kFileSize; ++k)
                bytes[k] = static_cast<char>((k * 31 + i * 7 + k / 97) & 0xFF);
            const QString name = local.filePath(QString("pic%1.jpg").arg(i, 3, 10, QChar('0')));
            QFile f(name);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                return;
            files.push_back(name);
            contents.push_back(bytes);
        }
        ok = true;
    }

    bool sameAsLocal(const QString &side) const
    {
        for (int i = 0; i < kFiles; ++i) {
            QFile f(server.root() + "/" + side + "/" + QFileInfo(files[i]).fileName());
            if (!f.open(QIODevice::ReadOnly) || f.readAll() != contents[i])
                return false;
        }
        return true;
    }
};

Fixture &TheFixture()
{
    static Fixture fixture;
    return fixture;
}

// One session: connect, CWD, TYPE I, the stores in turn, QUIT; false on any error.
bool UploadWithOurClient(const Fixture &fx)
{
    cam::TFtpClient client;
    client.HostName = "127.0.0.1";
    client.Port = std::to_string(fx.server.port());
    client.UserName = "cam";
    client.PassWord = "secret";
    client.HostDirName = "ours";
    QEventLoop loop;
    bool failed = false;
    std::size_t next = 0;
    auto store = [&] {
        client.LocalFileName = fx.files[next].toStdString();
        client.HostFileName = QFileInfo(fx.files[next]).fileName().toStdString();
        ++next;
        client.Put();
    };
    client.OnRequestDone = [&](const cam::TFtpRequestDone &done) {
        if (done.Error != 0) {
            failed = true;
            loop.quit();
            return;
        }
        switch (done.Request) {
        case cam::TFtpRequest::Connect: client.Cwd(); break;
        case cam::TFtpRequest::Cwd: client.TypeSet(); break;
        case cam::TFtpRequest::TypeSet:
        case cam::TFtpRequest::Put:
            if (next < fx.files.size())
                store();
            else
                client.Quit();
            break;
        default: loop.quit();
        }
    };
    QTimer bound;
    QObject::connect(&bound, &QTimer::timeout, &loop, [&] {
        failed = true;
        loop.quit();
    });
    bound.start(120000);
    client.Connect();
    loop.exec();
    return !failed && next == fx.files.size();
}

bool UploadWithCurl(const Fixture &fx)
{
    QStringList names;
    for (const QString &f : fx.files)
        names << f;
    QProcess curl;
    // Active mode (-P): in passive mode curl 7.88 waits up to a second before some data connections (its poll
    // timeout while the EPSV answer is on its way); either way one data connection is made per file.
    curl.start("curl", {"-sS", "-P", "127.0.0.1", "--user", "cam:secret", "-T", "{" + names.join(',') + "}",
                        QString("ftp://127.0.0.1:%1/peer/").arg(fx.server.port())});
    return curl.waitForFinished(120000) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
}

// The same session written plainly with sockets (PlainFtp.h), in this process as ours: log in, CWD, TYPE I, each
// file read and stored over a passive data connection, QUIT.
bool UploadWithPlainClient(const Fixture &fx)
{
    plainftp::Session session;
    if (!session.open(fx.server.port(), "cam", "secret") || session.command("CWD plain") != 250 ||
        session.command("TYPE I") != 200)
        return false;
    for (const QString &file : fx.files) {
        std::ifstream in(file.toStdString(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!session.store(QFileInfo(file).fileName().toStdString(), bytes))
            return false;
    }
    return session.command("QUIT") == 221;
}

bool SameAsLocal(const Fixture &fx, const QString &side)
{
    return fx.sameAsLocal(side);
}

void BM_Upload200Files_Ours(benchmark::State &state)
{
    bench_support::UploadIntoSide(state, TheFixture(), "ours", UploadWithOurClient, SameAsLocal, kFiles * kFileSize);
}
void BM_Upload200Files_PeerCurl(benchmark::State &state)
{
    bench_support::UploadIntoSide(state, TheFixture(), "peer", UploadWithCurl, SameAsLocal, kFiles * kFileSize);
}
void BM_Upload200Files_PeerPlainClient(benchmark::State &state)
{
    bench_support::UploadIntoSide(state, TheFixture(), "plain", UploadWithPlainClient, SameAsLocal, kFiles * kFileSize);
}

BENCHMARK(BM_Upload200Files_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Upload200Files_PeerCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Upload200Files_PeerPlainClient)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench_support::runWithRatios(argc, argv);
}
