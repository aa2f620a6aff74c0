// Saving a 640 x 480 camera picture as a JPEG file with separate luminance and chrominance qualities: our encoder
// against the same libjpeg calls made directly in the process on the same rows (what a programmer holding the
// frame would write: the library scales its tables from one quality at a time, so luminance is scaled first and
// kept), both writing the file; the two files must hold the same bytes. A second peer is `QImage::save` at the
// luminance quality, the call a Qt programmer would make (its one quality for both tables gives other bytes, so
// only its picture's size is checked).
#include "CameraPicture.h"
#include "LibjpegPeer.h"
#include "RatioReporter.h"
#include "platform/JpegWriter.h"

#include <QImage>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int kLuminance = 80, kChrominance = 60;

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string &path, const char *data, std::size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(data, static_cast<std::streamsize>(size));
}

struct Setup {
    QTemporaryDir dir;
    QImage picture = bench_support::CameraPicture();
    std::string ours = dir.filePath("ours.jpg").toStdString();
    std::string peer = dir.filePath("peer.jpg").toStdString();
    QString qt = dir.filePath("qt.jpg");
};

Setup &Shared()
{
    static Setup s;
    return s;
}

void SaveOurs(const Setup &s)
{
    const std::string bytes =
        plat::EncodeJpeg(s.picture, {.LuminanceQuality = kLuminance, .ChrominanceQuality = kChrominance});
    WriteFile(s.ours, bytes.data(), bytes.size());
}

// The library's own calls on the frame's rows, then the file written.
bool SaveLibjpeg(const Setup &s)
{
    const std::string bytes = bench_support::LibjpegEncode(s.picture, kLuminance, kChrominance);
    WriteFile(s.peer, bytes.data(), bytes.size());
    return !bytes.empty();
}

bool SameOutput(benchmark::State &state)
{
    const Setup &s = Shared();
    const std::string a = ReadFile(s.ours), b = ReadFile(s.peer);
    if (a.empty() || a != b) {
        state.SkipWithError("the two JPEG files differ");
        return false;
    }
    return true;
}

void SaveJpeg_Ours(benchmark::State &state)
{
    const Setup &s = Shared();
    SaveLibjpeg(s);
    for (auto _ : state)
        SaveOurs(s);
    if (SameOutput(state))
        state.counters["bytes"] = static_cast<double>(ReadFile(s.ours).size());
}

void SaveJpeg_PeerLibjpeg(benchmark::State &state)
{
    const Setup &s = Shared();
    SaveOurs(s);
    for (auto _ : state)
        SaveLibjpeg(s);
    if (SameOutput(state))
        state.counters["bytes"] = static_cast<double>(ReadFile(s.peer).size());
}

void SaveJpeg_PeerQImageSave(benchmark::State &state)
{
    const Setup &s = Shared();
    for (auto _ : state)
        s.picture.save(s.qt, "JPEG", kLuminance);
    if (QImage(s.qt).size() != s.picture.size())
        state.SkipWithError("QImage::save wrote no picture of the frame's size");
    state.counters["bytes"] = static_cast<double>(ReadFile(s.qt.toStdString()).size());
}

} // namespace

BENCHMARK(SaveJpeg_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveJpeg_PeerLibjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveJpeg_PeerQImageSave)->Unit(benchmark::kMillisecond);

PM_BENCHMARK_MAIN_WITH_RATIOS()
