// Converting a 1600 x 1200 bitmap file into a JPEG file at quality 25, as the insert-image dialog does on the
// way in: our conversion (read the bitmap, encode, replace the file) against the cjpeg program run once per
// picture on the same BMP file, as a user would run it. Both sides must write the same bytes (but for the
// header's density).
#include "PeerProgram.h"
#include "RatioReporter.h"
#include "foundation/Picture.h"
#include "foundation/uAImage.h"

#include <QImage>
#include <QTemporaryDir>
#include <string>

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

bool RunCjpeg(const Setup &s)
{
    return bench_support::RunProgram(
        {"cjpeg", "-quality", std::to_string(kQuality), "-baseline", "-outfile", s.peer, s.bmp});
}

// The JPEG after its JFIF header: cjpeg copies a bitmap's pixels-per-metre into the header's density, which is
// the only place the two files may differ.
std::string AfterJfifHeader(const std::string &jpeg)
{
    if (jpeg.size() < 6 || static_cast<unsigned char>(jpeg[2]) != 0xFF || static_cast<unsigned char>(jpeg[3]) != 0xE0)
        return jpeg;
    const std::size_t length = static_cast<unsigned char>(jpeg[4]) * 256u + static_cast<unsigned char>(jpeg[5]);
    return jpeg.size() < 4 + length ? jpeg : jpeg.substr(4 + length);
}

bool SameOutput(benchmark::State &state)
{
    const Setup &s = Shared();
    const std::string a = AfterJfifHeader(ReadWholeFile(s.ours)), b = AfterJfifHeader(ReadWholeFile(s.peer));
    if (a.empty() || a != b) {
        state.SkipWithError("the two JPEG files differ");
        return false;
    }
    return true;
}

void BmpToJpeg_Ours(benchmark::State &state)
{
    const Setup &s = Shared();
    RunCjpeg(s);
    for (auto _ : state)
        ConvertOurs(s);
    if (SameOutput(state))
        state.counters["bytes"] = static_cast<double>(ReadWholeFile(s.ours).size());
}

void BmpToJpeg_PeerCjpeg(benchmark::State &state)
{
    const Setup &s = Shared();
    ConvertOurs(s);
    for (auto _ : state)
        if (!RunCjpeg(s)) {
            state.SkipWithError("cjpeg failed (package libjpeg-turbo-progs)");
            return;
        }
    if (SameOutput(state))
        state.counters["bytes"] = static_cast<double>(ReadWholeFile(s.peer).size());
}

} // namespace

BENCHMARK(BmpToJpeg_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BmpToJpeg_PeerCjpeg)->Unit(benchmark::kMillisecond);

PM_BENCHMARK_MAIN_WITH_RATIOS()
