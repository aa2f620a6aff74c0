// Converting a 1600 x 1200 bitmap file into a JPEG file at quality 25, as the insert-image dialog does on the
// way in: our conversion (read the bitmap, encode, replace the file) against the same work done in the process
// with the calls a programmer would make: QImage reads the bitmap, libjpeg's own calls encode it, the file is
// replaced through a temporary file, fsync and rename as ours is. Both sides must write the same bytes. A second peer
// is QImage::save at the same quality, the one call a Qt programmer would make (its bytes differ; only its picture's
// size is checked).
#include "LibjpegPeer.h"
#include "PeerProgram.h"
#include "RatioReporter.h"
#include "foundation/Picture.h"
#include "foundation/uAImage.h"

#include <QImage>
#include <QTemporaryDir>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

using bench_support::ReadWholeFile;
constexpr int kQuality = 25;

// A photograph-like picture: smooth gradients with some detail, so the encoder has real work.
QImage Photo()
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x / 7 + (y * x) % 13) & 255, (y / 5 + x % 17) & 255, ((x + y) / 11) & 255);
    }
    return image;
}

struct Setup {
    QTemporaryDir dir;
    std::string bmp, ours, peer;
    Setup()
    {
        bmp = dir.filePath("photo.bmp").toStdString();
        ours = dir.filePath("ours.jpg").toStdString();
        peer = dir.filePath("peer.jpg").toStdString();
        Photo().save(QString::fromStdString(bmp), "BMP");
    }
};

Setup &Shared()
{
    static Setup s;
    return s;
}

void ConvertOurs(const Setup &s)
{
    TPicture source;
    source.LoadFromFile(s.bmp);
    WritePictureFile(s.ours, EncodeJpeg(source.Image(), kQuality));
}

bool ConvertLibjpeg(const Setup &s)
{
    const QImage picture = QImage(QString::fromStdString(s.bmp)).convertToFormat(QImage::Format_RGB32);
    const std::string bytes = bench_support::LibjpegEncode(picture, kQuality, kQuality);
    // Replaced as our side replaces a file: a temporary file beside it, fsync, rename.
    const std::string temporary = s.peer + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written =
        fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!written || ::rename(temporary.c_str(), s.peer.c_str()) != 0)
        return false;
    return !bytes.empty();
}

bool SameOutput(benchmark::State &state)
{
    const Setup &s = Shared();
    const std::string a = ReadWholeFile(s.ours), b = ReadWholeFile(s.peer);
    if (a.empty() || a != b) {
        state.SkipWithError("the two JPEG files differ");
        return false;
    }
    return true;
}

void BmpToJpeg_Ours(benchmark::State &state)
{
    const Setup &s = Shared();
    ConvertLibjpeg(s);
    for (auto _ : state)
        ConvertOurs(s);
    if (SameOutput(state))
        state.counters["bytes"] = static_cast<double>(ReadWholeFile(s.ours).size());
}

void BmpToJpeg_PeerLibjpeg(benchmark::State &state)
{
    const Setup &s = Shared();
    ConvertOurs(s);
    for (auto _ : state)
        ConvertLibjpeg(s);
    if (SameOutput(state))
        state.counters["bytes"] = static_cast<double>(ReadWholeFile(s.peer).size());
}

void BmpToJpeg_PeerQImageSave(benchmark::State &state)
{
    const Setup &s = Shared();
    const QString qt = QString::fromStdString(s.peer + ".qt.jpg");
    for (auto _ : state)
        QImage(QString::fromStdString(s.bmp)).save(qt, "JPEG", kQuality);
    if (QImage(qt).size() != QSize(1600, 1200))
        state.SkipWithError("QImage::save wrote no picture of the bitmap's size");
}

} // namespace

BENCHMARK(BmpToJpeg_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BmpToJpeg_PeerLibjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BmpToJpeg_PeerQImageSave)->Unit(benchmark::kMillisecond);

PM_BENCHMARK_MAIN_WITH_RATIOS()
